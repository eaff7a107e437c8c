/*
** Small helpers of the billing for filling request blocks.
*/
#pragma once

#include "store/records.h"

#include <cstring>

/* Copies a name key (at most 35 characters) into a key field of
** NAMEKEY_LEN bytes, zero-filling the rest. */
inline void CopyNameKey(char* pDest, const char* pszKey)
{
    size_t n = strnlen(pszKey, NAMEKEY_LEN - 1);
    std::memcpy(pDest, pszKey, n);
    std::memset(pDest + n, 0, NAMEKEY_LEN - n);
}
