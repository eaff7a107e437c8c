/*
** The record side of the Work Forms drawer (drawer_records.h).
**
** Each change collects what it will touch before it writes anything, so
** that its own writes cannot disturb the walk, and then runs as one group
** of the data store with the notices held back; the lists concerned are
** announced once the group is stored.
*/
#include "billing/drawer_records.h"

#include "billing/billing_blocks.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/cleanup.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

/* The in-process bits of a folder entry: an invoice in process, its
** window open. */
constexpr BYTE kInProcessBits = FOLDER_IN_PROCESS | FOLDER_WINDOW_OPEN;

/* Runs one operation of the store on a zero-filled block of cb bytes that
** fill() prepares; the block is freed afterwards. */
template <typename Fill>
SHORT WithBlock(UINT cb, SHORT (*pfnOperation)(HLOCAL), Fill fill)
{
    HLOCAL h = StoreLocalAlloc(LHND, cb);
    if (!h)
        return DBV_NOROOM;
    fill(static_cast<BYTE*>(LocalLock(h)));
    LocalUnlock(h);
    SHORT r = pfnOperation(h);
    LocalFree(h);
    return r;
}

/* Writes the client's in-process flag (request code 114). */
SHORT WriteInProcessFlag(const char* pszClient, BYTE bFlag)
{
    return WithBlock(REQFIELDKEY_VALUE + 1, dbv_Update, [&](BYTE* b) {
        PutBlockShort(b, RQ_WIPFOLDERFLAGS);
        CopyNameKey(reinterpret_cast<char*>(b + REQFIELDKEY_KEY), pszClient);
        b[REQFIELDKEY_VALUE] = bFlag;
    });
}

/* Deletes the client's Work Forms folder record (request code 107). */
SHORT DeleteFolderRecord(const char* pszClient)
{
    return WithBlock(REQPLAIN_RECORD + sizeof(FOLDER), dbv_Delete, [&](BYTE* b) {
        PutBlockShort(b, RQ_WIPFOLDER);
        CopyNameKey(reinterpret_cast<char*>(b + REQPLAIN_RECORD), pszClient);
    });
}

/* Deletes the client's stored invoice in process, read by its key without
** the introduction. DBV_NOTFOUND when there is none (a new invoice whose
** window ended before it was stored leaves the flag without a record). */
SHORT DeleteStoredInvoice(const char* pszClient)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_WIPINVOICE;
    CopyNameKey(p->h.szOwner, pszClient);
    p->h.hComment = -1;
    LocalUnlock(h);
    SHORT r = dbv_Read(h);
    if (r == DBV_OK) {
        p = static_cast<REQINVOICE*>(LocalLock(h));
        p->h.hComment = 0;
        LocalUnlock(h);
        r = dbv_Delete(h);
    }
    LocalFree(h);
    return r;
}

/* The member addresses of a folder's level-2 list, in array order. */
std::vector<LONG> MemberAddresses(WORD wListType, LONG nFolder)
{
    std::vector<LONG> a;
    HGLOBAL h = dbv_BeginList(0, wListType, nFolder, SORT_NONE);
    if (auto* l = h ? static_cast<LEVEL2LIST*>(GlobalLock(h)) : nullptr) {
        for (DWORD i = 0; i < l->nCount; ++i) {
            LONG lAddress = Level2Entry(l, static_cast<LONG>(i))->lAddress;   /* packed: copied first */
            a.push_back(lAddress);
        }
        GlobalUnlock(h);
    }
    return a;
}

/* Sets and clears bits of a folder entry of list 256 in memory. */
void ChangeFlags(LONG nFolder, BYTE bSet, BYTE bClear)
{
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return;
    if (nFolder >= 0 && static_cast<DWORD>(nFolder) < l->nCount) {
        LEVEL1ENTRY* e = Level1Entries(l) + nFolder;
        e->bFlags = static_cast<BYTE>((e->bFlags | bSet) & ~bClear);
    }
    GlobalUnlock(h);
}

/* The index of the client's folder in list 256, -1 when it has none. */
LONG FindFolder(const char* pszClient)
{
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    LONG at = h ? FindClosestKey(h, pszClient, LT_WIPFOLDERS) : -1;
    if (at >= 0 && KeyLstrcmpi(h, at, pszClient, LT_WIPFOLDERS) != 0)
        at = -1;
    return at;
}

SHORT DeleteForm(const DRAWERFORM& form)
{
    return WithBlock(sizeof(REQTIMEFORM), dbv_Delete, [&](BYTE* b) {
        PutBlockShort(b, form.nCode);
        CopyNameKey(reinterpret_cast<char*>(b + REQMEMBER_OWNER), form.szClient);
        PutBlockLong(b + REQMEMBER_ADDRESS, form.lAddress);
    });
}

} // namespace

std::vector<DRAWERFORM> DrawerMarkedForms()
{
    std::vector<DRAWERFORM> a;
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQTIMEFORM));
    if (h && dbv_EnumStartSelections(LT_WIPFORMS)) {
        for (SHORT more = 1; more;) {
            more = dbv_EnumSelections(ENUM_NAMES, h, LT_WIPFORMS);
            DRAWERFORM form = {};
            auto* p = static_cast<REQMEMBER*>(LocalLock(h));
            form.nCode = p->nCode;
            form.lAddress = p->lAddress;
            std::memcpy(form.szClient, p->szOwner, NAMEKEY_LEN);
            form.szClient[NAMEKEY_LEN - 1] = '\0';
            LocalUnlock(h);
            LONG nFolder = FindFolder(form.szClient);
            if (nFolder >= 0 && !DrawerFolderInProcess(nFolder))
                a.push_back(form);
        }
    }
    if (h)
        LocalFree(h);
    return a;
}

BOOL DrawerFolderEntry(LONG nFolder, BYTE* pbFlags, char* pszClient)
{
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return FALSE;
    BOOL bFound = nFolder >= 0 && static_cast<DWORD>(nFolder) < l->nCount;
    if (bFound) {
        const LEVEL1ENTRY* e = Level1Entries(l) + nFolder;
        if (pbFlags)
            *pbFlags = e->bFlags;
        if (pszClient) {
            std::memcpy(pszClient, e->szName, NAMEKEY_LEN);
            pszClient[NAMEKEY_LEN - 1] = '\0';
        }
    }
    GlobalUnlock(h);
    return bFound;
}

BOOL DrawerFolderInProcess(LONG nFolder)
{
    BYTE bFlags = 0;
    return DrawerFolderEntry(nFolder, &bFlags, nullptr) && (bFlags & kInProcessBits) != 0;
}

SHORT RemoveInvoiceInProcess(LONG nFolder)
{
    BYTE bFlags = 0;
    char szClient[NAMEKEY_LEN] = {};
    if (!DrawerFolderEntry(nFolder, &bFlags, szClient) || !(bFlags & FOLDER_IN_PROCESS) ||
        (bFlags & FOLDER_WINDOW_OPEN))
        return REMOVE_NOTHING;
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        return REMOVE_FAILED;

    /* 1. The folder no longer counts as in process; a failure below rolls
    ** this back with the lists. */
    ChangeFlags(nFolder, 0, FOLDER_IN_PROCESS);
    /* 2. Every item dissolved: its forms back to the work in process. */
    BOOL bOk = TRUE;
    for (LONG lItem : MemberAddresses(LT_INVOICEITEMS, nFolder))
        if (dbv_ReverseMove(lItem, 0) != DBV_OK) {
            bOk = FALSE;
            break;
        }
    bOk = bOk && BillingMemberCount(LT_INVOICEITEMS, nFolder) == 0;
    /* 3. The invoice in process and the flag. */
    if (bOk) {
        SHORT r = DeleteStoredInvoice(szClient);
        bOk = r == DBV_OK || r == DBV_NOTFOUND;
    }
    bOk = bOk && WriteInProcessFlag(szClient, 0) == DBV_OK;
    /* 4. The item list is not needed any more. */
    if (bOk)
        dbv_EndList(LT_ITEMFOLDERS, nFolder);
    /* 5. A folder without work forms leaves the drawer, as when the invoice
    ** window cancels its invoice. */
    BOOL bFolderGone = FALSE;
    if (bOk && BillingMemberCount(LT_WIPFORMS, nFolder) == 0) {
        bOk = DeleteFolderRecord(szClient) == DBV_OK;
        bFolderGone = bOk;
    }
    SHORT r = dbv_EndBulk(bOk ? 1 : 0);
    if (!bOk || r != DBV_OK)
        return REMOVE_FAILED;
    if (bFolderGone)
        dbv_InformRegisteredWindows(LT_WIPFOLDERS, nFolder);
    else
        dbv_InformRegisteredWindows(LT_WIPFORMS, nFolder);
    return REMOVE_DONE;
}

LONG DeleteMarkedWorkForms()
{
    BOOL bOpened = dbv_Open(SLOT_WIP) == DBV_OK;
    std::vector<DRAWERFORM> aForms = DrawerMarkedForms();
    /* The clients that lose every work form lose their folder too; each
    ** client's forms come together, folder by folder. */
    std::vector<std::string> aFolders;
    for (size_t i = 0; i < aForms.size();) {
        size_t j = i;
        while (j < aForms.size() && std::strcmp(aForms[j].szClient, aForms[i].szClient) == 0)
            ++j;
        if (BillingMemberCount(LT_WIPFORMS, FindFolder(aForms[i].szClient)) == j - i)
            aFolders.push_back(aForms[i].szClient);
        i = j;
    }
    /* One group; the notices resume before its last step, so that the
    ** folder window hears of the last deletion and fills itself again. */
    size_t nSteps = aForms.size() + aFolders.size();
    BOOL bOk = nSteps == 0 || dbv_BeginBulk(LN_NOTIFYOFF) != 0;
    size_t nStep = 0;
    for (size_t i = 0; bOk && i < aForms.size(); ++i) {
        if (++nStep == nSteps)
            dbv_BulkResume();
        bOk = DeleteForm(aForms[i]) == DBV_OK;
    }
    for (size_t i = 0; bOk && i < aFolders.size(); ++i) {
        if (++nStep == nSteps)
            dbv_BulkResume();
        bOk = DeleteFolderRecord(aFolders[i].c_str()) == DBV_OK;
    }
    if (nSteps > 0) {
        SHORT r = dbv_EndBulk(bOk ? 1 : 0);
        bOk = bOk && r == DBV_OK;
    }
    if (bOpened)
        dbv_Close(SLOT_WIP);
    return bOk ? static_cast<LONG>(aForms.size()) : -1;
}

void SelectAllWorkForms()
{
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    DWORD n = l ? l->nCount : 0;
    if (l)
        GlobalUnlock(h);
    for (DWORD i = 0; i < n && i <= 0x7FFF; ++i)
        if (!DrawerFolderInProcess(static_cast<LONG>(i)))
            dbv_SetSelection(SEL_SELECTALL, static_cast<SHORT>(i), 0, LT_WIPFORMS);
}
