/*
** How a client's projects follow the client (projects.h).
**
** The owner's projects are reached through the key lists of db_prj: the list
** of project owners (LT_PROJECTOWNERS) finds the owner by its key, letter
** case ignored, and the owner's project list (LT_PROJECTS) gives the address
** of every project, which is all a project delete needs.
*/
#include "masters/projects.h"

#include "kit/memory.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/keylist.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

/* The request block that renames a project owner: the old key, then the new. */
struct RENAMEOWNERBLOCK {
    REQFIELDKEY h;
    char szNewKey[NAMEKEY_LEN];
};
static_assert(sizeof(RENAMEOWNERBLOCK) == REQFIELDKEY_VALUE + NAMEKEY_LEN);

/* The request block of a project owner. */
struct OWNERBLOCK {
    REQPLAIN h;
    PROJECTOWNER rec;
};

void FormatProvisionalKey(LPSTR szKey, HWND hDlg)
{
    std::memset(szKey, 0, NAMEKEY_LEN);
    std::snprintf(szKey, NAMEKEY_LEN, "@%u", static_cast<unsigned>(hDlg));
}

void GetProjectOwnerKey(LPSTR szKey, const MDIDLGDATA* pData)
{
    if (pData->nMode == RECORD_OPEN && pData->hOpeningName) {
        std::memset(szKey, 0, NAMEKEY_LEN);
        const char* pName = static_cast<const char*>(LocalLock(pData->hOpeningName));
        std::memcpy(szKey, pName, NAMEKEY_LEN - 1);
        LocalUnlock(pData->hOpeningName);
        return;
    }
    FormatProvisionalKey(szKey, pData->hDlg);
}

/* A zero-filled local block of the given size with the request code. */
static HLOCAL NewRequest(SHORT nCode, UINT cbBlock)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, cbBlock);
    if (h) {
        auto* p = static_cast<REQPLAIN*>(LocalLock(h));
        p->nCode = nCode;
        LocalUnlock(h);
    }
    return h;
}

SHORT UpdateProjectDataBase(const MDIDLGDATA* pData, const CLIENT* pClient)
{
    char szOld[NAMEKEY_LEN];
    GetProjectOwnerKey(szOld, pData);
    if (std::strncmp(szOld, pClient->szName, NAMEKEY_LEN) == 0)
        return DBV_OK;
    HLOCAL h = NewRequest(RQ_RENAMEPROJECTOWNER, sizeof(RENAMEOWNERBLOCK));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<RENAMEOWNERBLOCK*>(LocalLock(h));
    std::memcpy(p->h.szKey, szOld, NAMEKEY_LEN);
    std::memcpy(p->szNewKey, pClient->szName, NAMEKEY_LEN - 1);
    LocalUnlock(h);
    SHORT rc = dbv_Update(h);
    LocalFree(h);
    /* An owner that does not exist had no projects to move. */
    return rc == DBV_NOTFOUND ? DBV_OK : rc;
}

LONG FindProjectOwner(HGLOBAL hOwners, char* szKey)
{
    LONG pos = FindClosestKey(hOwners, szKey, LT_PROJECTOWNERS);
    if (pos < 0)
        return -1;
    auto* pList = static_cast<LEVEL1LIST*>(GlobalLock(hOwners));
    bool bSame = pos < static_cast<LONG>(pList->nCount) &&
                 strncasecmp(Level1Entries(pList)[pos].szName, szKey, NAMEKEY_LEN) == 0;
    if (bSame)
        std::memcpy(szKey, Level1Entries(pList)[pos].szName, NAMEKEY_LEN);
    GlobalUnlock(hOwners);
    return bSame ? pos : -1;
}

/* The addresses of the projects in an owner's list. */
static std::vector<LONG> ProjectAddresses(HGLOBAL hProjects)
{
    std::vector<LONG> addresses;
    auto* pList = static_cast<LEVEL2LIST*>(GlobalLock(hProjects));
    for (LONG i = 0; i < static_cast<LONG>(pList->nCount); ++i) {
        LONG lAddress = Level2Entry(pList, i)->lAddress;
        addresses.push_back(lAddress);
    }
    GlobalUnlock(hProjects);
    return addresses;
}

SHORT DeleteProjectDataBase(const MDIDLGDATA* pData, const CLIENT* pClient)
{
    char szKey[NAMEKEY_LEN] = {};
    if (pClient)
        std::memcpy(szKey, pClient->szName, NAMEKEY_LEN - 1);
    else
        FormatProvisionalKey(szKey, pData->hDlg);

    SHORT rcOpen = dbv_Open(SLOT_PRJ);
    SHORT rc = DBV_OK;
    HGLOBAL hOwners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, 255);
    LONG pos = hOwners ? FindProjectOwner(hOwners, szKey) : -1;
    if (pos >= 0) {
        HGLOBAL hProjects = dbv_BeginList(0, LT_PROJECTS, pos, 255);
        std::vector<LONG> addresses;
        if (hProjects)
            addresses = ProjectAddresses(hProjects);
        else
            rc = DBV_NOROOM;
        for (LONG lAddress : addresses) {
            HLOCAL h = NewRequest(RQ_PROJECT, sizeof(REQPROJECT));
            if (!h) {
                rc = DBV_NOROOM;
                break;
            }
            auto* p = static_cast<REQPROJECT*>(LocalLock(h));
            std::memcpy(p->h.szOwner, szKey, NAMEKEY_LEN);
            p->h.lAddress = lAddress;
            LocalUnlock(h);
            SHORT rcDelete = dbv_Delete(h);
            LocalFree(h);
            if (rcDelete != DBV_OK) {
                rc = rcDelete;
                break;
            }
        }
        /* The owner goes only when its projects went: an owner record left
        ** behind keeps the projects that could not be deleted reachable. */
        if (rc == DBV_OK) {
            HLOCAL h = NewRequest(RQ_PROJECTOWNER, sizeof(OWNERBLOCK));
            if (h) {
                auto* p = static_cast<OWNERBLOCK*>(LocalLock(h));
                std::memcpy(p->rec.szName, szKey, NAMEKEY_LEN);
                LocalUnlock(h);
                rc = dbv_Delete(h);
                LocalFree(h);
            } else {
                rc = DBV_NOROOM;
            }
        }
    }
    if (rcOpen == DBV_OK)
        dbv_Close(SLOT_PRJ);
    return rc;
}
