/*
** Small helpers of the billing: filling request blocks, and its warnings.
*/
#pragma once

#include "platform/message_box.h"
#include "platform/strings.h"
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

/* Shows a string of the table as a warning (exclamation icon, the default
** caption), owned by hwnd. */
inline void BillingWarn(HWND hwnd, UINT idText)
{
    char sz[256];
    LoadString(0, idText, sz, sizeof sz);
    MessageBox(hwnd, sz, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
