/*
** The application kit as the data store's host (see store_host.h).
*/
#include "kit/store_host.h"

#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/profile.h"
#include "store/host.h"

#include <cstdio>

namespace {

HWND FrameOwner()
{
    return hwndFrame;
}

void DataBaseDirectory(LPSTR out, int cch)
{
    char szPath[50 + 1] = {};
    GetDataBasePath(szPath);
    std::snprintf(out, static_cast<size_t>(cch), "%s", szPath);
}

/* The flag is written only when it changes, not at every change of data. */
void MarkModified()
{
    if (!bBackupFlag) {
        bBackupFlag = 1;
        SetBackupFlag();
    }
}

} // namespace

void KitInstallStoreHost()
{
    STOREHOST host = {};
    host.pfnMessageOwner = FrameOwner;
    host.pfnLocalAlloc = MerLocalAlloc;
    host.pfnGlobalAlloc = MerGlobalAlloc;
    host.pfnGlobalReAlloc = MerGlobalReAlloc;
    host.pfnDataBaseDirectory = DataBaseDirectory;
    host.pfnMarkModified = MarkModified;
    StoreSetHost(&host);
}
