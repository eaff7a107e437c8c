/*
** The application's own settings over the profile core (see profile.h):
** [ViewFlagDefaults], [Database] and [BackupDefaults]. Integer defaults and
** the "." of the two directory keys are the values given here; the names and
** text defaults are entries of the string table.
*/
#include "kit/profile.h"

#include "kit/column_layout.h"
#include "kit/globals.h"
#include "kit/profile_core.h"
#include "platform/strings.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>
#include <string>

/* Integer defaults. */
#define DEF_VIEWFLAGS 15
#define DEF_GSHELP 1
#define DEF_MODIFIED 1

/* Buffer sizes of the values, terminator included. */
#define CCH_PATH 50
#define CCH_HELPPATH 80
#define CCH_BACKUPPATH 64

/* ---- start-up, view and getting started ---- */

void InitLoadProfile()
{
    ViewBitFlags = static_cast<BYTE>(ProfileReadNumber(IDS_SECVIEWFLAGS, IDS_KEYVIEWFLAGS, DEF_VIEWFLAGS));
    GetColLayoutProfile(&NEWWIPScolLayout, COLLAYOUT_NEWWIPS);
    GetColLayoutProfile(&WIPScolLayout, COLLAYOUT_WIPS);
    GetColLayoutProfile(&UNPAIDcolLayout, COLLAYOUT_UNPAID);
    GetColLayoutProfile(&PAIDcolLayout, COLLAYOUT_PAID);
    IsHelpStarted = 0;
    dwHelpContext = 0;
    /* The help message filter is installed by the window system's start-up,
    ** which owns the hook chain (lpfnHelpHook, lpfnWindowsHook). */
}

int UpdateViewProfile()
{
    return ProfileWriteNumber(IDS_SECVIEWFLAGS, IDS_KEYVIEWFLAGS, ViewBitFlags);
}

int GetGettingStartedFlag()
{
    return static_cast<int>(ProfileReadNumber(IDS_SECVIEWFLAGS, IDS_KEYGSHELP, DEF_GSHELP));
}

int SetGettingStartedFlag()
{
    return ProfileWriteText(IDS_SECVIEWFLAGS, IDS_KEYGSHELP, "0");
}

/* ---- places ---- */

void GetDataBasePath(LPSTR out)
{
    ProfileReadText(IDS_SECDATABASE, IDS_KEYPATH, 0, ".", out, CCH_PATH);
}

void GetHelpFileName(LPSTR out, int size)
{
    char szDir[CCH_HELPPATH + 1];
    char szFile[16];
    if (!out || size <= 0)
        return;
    int n = ProfileReadText(IDS_SECDATABASE, IDS_KEYHELPPATH, 0, ".", szDir, CCH_HELPPATH);
    /* The value names a directory; one without its separator (the default
    ** ".") gets one, so that the file lands inside it. */
    if (n > 0 && !std::strchr("\\/:", szDir[n - 1])) {
        szDir[n] = std::strpbrk(szDir, "\\:") ? '\\' : '/';
        szDir[n + 1] = '\0';
    }
    LoadString(hInst, IDS_HELPFILE, szFile, sizeof(szFile));
    std::snprintf(out, static_cast<size_t>(size), "%s%s", szDir, szFile);
}

void GetBackupPathName(LPSTR out)
{
    ProfileReadText(IDS_SECBACKUP, IDS_KEYBPATH, IDS_DEFBPATH, nullptr, out, CCH_BACKUPPATH);
}

int SetBackupFilePath(LPCSTR fileName)
{
    const char* cut = std::strrchr(fileName, '\\');
    const char* slash = std::strrchr(fileName, '/');
    if (!cut || (slash && slash > cut))
        cut = slash;
    if (!cut)
        cut = std::strrchr(fileName, ':');
    if (!cut)
        return 0;
    std::string dir(fileName, static_cast<size_t>(cut - fileName) + 1);
    return ProfileWriteText(IDS_SECBACKUP, IDS_KEYBPATH, dir.c_str());
}

void GetBackupFlag()
{
    bBackupFlag = static_cast<SHORT>(ProfileReadNumber(IDS_SECBACKUP, IDS_KEYMODIFIED, DEF_MODIFIED));
}

int SetBackupFlag()
{
    return ProfileWriteNumber(IDS_SECBACKUP, IDS_KEYMODIFIED, bBackupFlag);
}
