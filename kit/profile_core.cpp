/*
** The profile core over the platform's private-profile functions (see
** profile_core.h). The file name is string IDS_INIFILE; sections, keys and
** text defaults are strings of the callers' choosing.
*/
#include "kit/profile_core.h"

#include "kit/globals.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>

/* Room for the longest default text (the help directory's 80). */
#define CCH_DEFAULT 80

/* The names of one key: file, section and key, loaded from the string table. */
struct PROFILEKEY {
    char szFile[16];
    char szSection[24];
    char szKey[32];
};

static void LoadProfileKey(PROFILEKEY* pk, UINT idSection, UINT idKey)
{
    LoadString(hInst, IDS_INIFILE, pk->szFile, sizeof(pk->szFile));
    LoadString(hInst, idSection, pk->szSection, sizeof(pk->szSection));
    LoadString(hInst, idKey, pk->szKey, sizeof(pk->szKey));
}

int ProfileReadText(UINT idSection, UINT idKey, UINT idDefault, LPCSTR lpszDefault, LPSTR out, int cch)
{
    PROFILEKEY pk;
    char szDefault[CCH_DEFAULT];
    LoadProfileKey(&pk, idSection, idKey);
    if (idDefault)
        LoadString(hInst, idDefault, szDefault, sizeof(szDefault));
    else
        std::snprintf(szDefault, sizeof(szDefault), "%s", lpszDefault);
    return GetPrivateProfileString(pk.szSection, pk.szKey, szDefault, out, cch, pk.szFile);
}

UINT ProfileReadNumber(UINT idSection, UINT idKey, int nDefault)
{
    PROFILEKEY pk;
    LoadProfileKey(&pk, idSection, idKey);
    return GetPrivateProfileInt(pk.szSection, pk.szKey, nDefault, pk.szFile);
}

int ProfileWriteText(UINT idSection, UINT idKey, LPCSTR lpszValue)
{
    PROFILEKEY pk;
    LoadProfileKey(&pk, idSection, idKey);
    return WritePrivateProfileString(pk.szSection, pk.szKey, lpszValue, pk.szFile) ? 1 : 0;
}

int ProfileWriteNumber(UINT idSection, UINT idKey, int nValue)
{
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%d", nValue);
    return ProfileWriteText(idSection, idKey, sz);
}

void ProfileCopyCut(LPSTR out, LPCSTR src, size_t cch)
{
    size_t n = strnlen(src, cch);
    if (n > cch - 1)
        n = cch - 1;
    std::memcpy(out, src, n);
    out[n] = '\0';
}
