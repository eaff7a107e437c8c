/*
** Small helpers of the billing: filling request blocks, and its warnings.
*/
#pragma once

#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/memory.h"
#include "store/keylist.h"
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

/* The number of members of a folder's level-2 list (257, 1537, ...), the
** list built when it was not; 0 when it cannot be. */
inline DWORD BillingMemberCount(WORD wListType, LONG nFolder)
{
    HGLOBAL h = dbv_BeginList(0, wListType, nFolder, SORT_NONE);
    auto* l = h ? static_cast<LEVEL2LIST*>(GlobalLock(h)) : nullptr;
    DWORD n = l ? l->nCount : 0;
    if (l)
        GlobalUnlock(h);
    return n;
}
