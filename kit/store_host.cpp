/*
** The application kit as the data store's host (see store_host.h).
*/
#include "kit/store_host.h"

#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/profile.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "store/host.h"

#include <cstdio>
#include <cstring>

namespace {

HWND FrameOwner()
{
    return hwndFrame;
}

/* The settings may name the directory in the DOS style ("C:\CARDINEX\DB\",
** as the installer's first settings did); the engine opens POSIX paths, so
** such a name is mapped when its POSIX form fits the caller's buffer. */
void DataBaseDirectory(LPSTR out, int cch)
{
    char szPath[50 + 1] = {};
    GetDataBasePath(szPath);
    char szPosix[CX_MAX_PATH];
    BOOL bDos = szPath[0] != '/' && (std::strchr(szPath, '\\') || std::strchr(szPath, ':'));
    if (bDos && PlatformMapDosName(szPath, szPosix, sizeof szPosix) == ERROR_SUCCESS &&
        std::strlen(szPosix) + 1 < static_cast<size_t>(cch)) {
        std::snprintf(out, static_cast<size_t>(cch), "%s/", szPosix);
        return;
    }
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
