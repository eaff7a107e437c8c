/*
** Moving records between the databases and export files
** (transfer_records.h).
*/
#include "archive/transfer_records.h"

#include "platform/files.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace {

/* A block that every delivered record fits, with room for a client. */
constexpr UINT EXPORT_BLOCK = 1024;

// What the export and import need to know of one kind: the list its records are enumerated from
// and the database slot to open before that.
struct KINDINFO {
    WORD wListType;
    SHORT nSlot;
    WORD wFolderType;      /* the folder list of a level list, 0 for a simple list */
};

// Indexed directly by the TRANSFER_ constants, so the rows must stay in the order 0 to 4: new
// forms, work forms, clients, professionals, activities. A kind must be range-checked before it is
// used as an index.
const KINDINFO aKinds[] = {
    {LT_NEWFORMS, SLOT_NFM, LT_NEWFORMFOLDER},
    {LT_WIPFORMS, SLOT_WIP, LT_WIPFOLDERS},
    {LT_CLIENTS, SLOT_CLI, 0},
    {LT_PROFESSIONALS, SLOT_PRO, 0},
    {LT_ACTIVITIES, SLOT_ACT, 0},
};

// The zero fill matters to the callers: they copy names in without a terminator and rely on the
// zero bytes behind them. Gives 0 when there is no memory; otherwise the caller owns the block and
// must free it.
HLOCAL NewBlock(SHORT nCode, UINT cb)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, cb);
    if (h) {
        std::memcpy(LocalLock(h), &nCode, sizeof nCode);
        LocalUnlock(h);
    }
    return h;
}

// One block serves the whole export, so it is wiped before each read. Otherwise a short record
// could keep the tail of a longer one, or an old comment handle that ExportRecord would free
// again. The block must be EXPORT_BLOCK bytes long.
void ClearBlock(HLOCAL h)
{
    std::memset(LocalLock(h), 0, EXPORT_BLOCK);
    LocalUnlock(h);
}

/* ---- Export ------------------------------------------------------------------------ */

/* What one export run keeps. */
struct EXPORTRUN {
    TRANSFEROUT* out;
    HLOCAL hBlock;
    const EXPORTHOOKS* pHooks;
    // Counts the records reported to the progress hook, left-out ones included. It stays 0 when no
    // progress hook is set, because the increment is part of that call.
    LONG nDone;
    BOOL bFailed;          /* a write failed */
    BOOL bCancelled;
};

/* Writes one delivered record; FALSE ends the export. */
BOOL ExportOne(EXPORTRUN* run)
{
    int rc = ExportRecord(run->hBlock, run->out);
    if (rc == 0) {
        run->bFailed = TRUE;
        return FALSE;
    }
    // A negative result means that the text format cannot carry the record. It is reported and the
    // export goes on. The hook's pointer comes from LocalLock and holds only for the call, and by
    // then ExportRecord has already released the record's comment.
    if (rc < 0 && run->pHooks->pfnLeftOut) {
        run->pHooks->pfnLeftOut(run->pHooks->pContext, static_cast<const BYTE*>(LocalLock(run->hBlock)));
        LocalUnlock(run->hBlock);
    }
    if (run->pHooks->pfnProgress && !run->pHooks->pfnProgress(run->pHooks->pContext, ++run->nDone)) {
        run->bCancelled = TRUE;
        return FALSE;
    }
    return TRUE;
}

/* The position of the client's folder among the project owners, -1 for none. */
LONG ProjectFolderOf(const char* pszClient)
{
    HGLOBAL hOwners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, SORT_NONE);
    if (!hOwners)
        return -1;
    // The closest key may belong to another client, so the position counts only when the
    // comparison below finds the names equal.
    LONG at = FindClosestKey(hOwners, pszClient, LT_PROJECTOWNERS);
    if (at >= 0 && KeyLstrcmpi(hOwners, at, pszClient, LT_PROJECTOWNERS) != 0)
        at = -1;
    return at;
}

/* The lines of a client's projects, after the client's line: its projects
** marked, read whole, written and unmarked, and the project lists of the
** other clients released. */
BOOL ExportProjects(EXPORTRUN* run, const char* pszClient)
{
    // A client without a project folder, or whose project list cannot be begun, is no failure: the
    // export goes on with the next client.
    LONG folder = ProjectFolderOf(pszClient);
    if (folder < 0 || !dbv_BeginList(0, LT_PROJECTS, folder, SORT_NONE))
        return TRUE;
    dbv_SetSelection(SEL_SELECTALL, static_cast<SHORT>(folder), 0, LT_PROJECTS);
    BOOL bGoOn = TRUE;
    SHORT bMore = dbv_EnumStartSelections(LT_PROJECTS);
    while (bMore && bGoOn) {
        ClearBlock(run->hBlock);
        // The result tells whether another record follows the one just delivered. The last record
        // therefore arrives together with 0 and is still written before the loop ends.
        bMore = dbv_EnumSelections(ENUM_READ, run->hBlock, LT_PROJECTS);
        auto* p = static_cast<BYTE*>(LocalLock(run->hBlock));
        // WriteTransferRecord chooses the line layout by this code, so it is set here to
        // RQ_PROJECT, and the owner is filled in from the client's name. Clearing the whole owner
        // field first leaves the name terminated and no rest of another name behind it.
        SHORT nCode = RQ_PROJECT;
        std::memcpy(p, &nCode, sizeof nCode);
        std::memset(p + REQMEMBER_OWNER, 0, NAMEKEY_LEN);
        std::memcpy(p + REQMEMBER_OWNER, pszClient, std::strlen(pszClient));
        LocalUnlock(run->hBlock);
        bGoOn = ExportOne(run);
    }
    // Reached after a cancel or a failed write too, so that the marks and the list memory of this
    // client's projects do not outlast the call.
    dbv_SetSelection(SEL_DESELECTALL, static_cast<SHORT>(folder), 0, LT_PROJECTS);
    dbv_ReleaseListMem(folder, LT_PROJECTS);
    return bGoOn;
}

/* Every marked (or every) record of the kind into the output. */
void ExportRecords(EXPORTRUN* run, int kind, WORD wListType)
{
    SHORT bMore = dbv_EnumStartSelections(wListType);
    while (bMore) {
        ClearBlock(run->hBlock);
        bMore = dbv_EnumSelections(ENUM_READ, run->hBlock, wListType);
        // The client's name is saved before the block is used again: ExportProjects reads the
        // projects into the same block. Copying one byte less than the zero-filled array holds
        // keeps the name terminated. Only the clients' kind uses it.
        char szClient[NAMEKEY_LEN] = {};
        std::memcpy(szClient, static_cast<BYTE*>(LocalLock(run->hBlock)) + REQPLAIN_RECORD, NAMEKEY_LEN - 1);
        LocalUnlock(run->hBlock);
        if (!ExportOne(run))
            return;
        if (kind == TRANSFER_CLIENTS && !ExportProjects(run, szClient))
            return;
    }
}

/* A temporary name beside the file that does not exist yet, created private. */
HFILE CreateTemporary(LPCSTR pszFile, std::string* pTemp)
{
    // Tries up to 99 names: for "a.txt" first "a.txt.~01", then "a.txt.~02". Only a name that is
    // already taken leads to the next one; another error, such as a directory that cannot be
    // written, would meet every name alike and ends the search.
    for (int n = 1; n < 100; ++n) {
        char sz[OFS_MAXPATHNAME + 8];
        std::snprintf(sz, sizeof sz, "%s.~%02d", pszFile, n);
        HFILE h = _lcreat(sz, CX_ATTR_PRIVATE | CX_ATTR_NEW);
        if (h != HFILE_ERROR) {
            *pTemp = sz;
            return h;
        }
        if (PlatformGetLastFileError() != ERROR_FILE_EXISTS)
            break;
    }
    return HFILE_ERROR;
}

/* Runs the walk into the open temporary file; the run's outcome. */
void ExportInto(EXPORTRUN* run, HFILE hFile, int kind, BOOL bAll, BOOL bListKept)
{
    const KINDINFO& k = aKinds[kind];
    auto* out = new (std::nothrow) TRANSFEROUT;
    // Without an output buffer no block is asked for, so the single test of hBlock covers both
    // allocations; deleting a null pointer does nothing.
    HLOCAL hBlock = out ? LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, EXPORT_BLOCK) : 0;
    if (!hBlock) {
        delete out;
        run->bFailed = TRUE;
        return;
    }
    TransferOutInit(out, hFile);
    run->out = out;
    run->hBlock = hBlock;
    // Remembers whether this function began the simple list, so that it ends only its own and
    // leaves a list that the caller keeps (bListKept) as it is.
    BOOL bListBegun = FALSE;
    if (k.wFolderType)
        dbv_BeginList(0, k.wFolderType, 0, SORT_NONE);
    else if (!bListKept)
        bListBegun = dbv_BeginSimpleList(0, 0, k.wListType) != 0;
    // LT_ALLENTRIES is added for the enumeration only; the list is begun and ended under its plain
    // type.
    ExportRecords(run, kind, bAll ? static_cast<WORD>(k.wListType | LT_ALLENTRIES) : k.wListType);
    if (bListBegun)
        dbv_EndSimpleList(k.wListType);
    // Put writes only full buffers, so the end of the text is still in memory here. Of 5000 bytes,
    // 4096 went out during the walk and this call writes the other 904. If it fails, the run must
    // count as failed, or a truncated file would replace the old one.
    if (!run->bFailed && !run->bCancelled && !TransferOutFlush(out))
        run->bFailed = TRUE;
    LocalFree(hBlock);
    delete out;
}

/* ---- Import ---------------------------------------------------------------------------- */

/* The text of a field of a block, at most a name key long. */
std::string NameAt(const BYTE* p, size_t cb = NAMEKEY_LEN)
{
    // The length is bounded by the field's width because a name that fills its field has no
    // terminator.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), cb));
}

/* Reads a plain record by its name key into a scratch block: DBV_OK when it
** is there, and its name as stored in szStored (NAMEKEY_LEN bytes). */
SHORT ReadByName(SHORT nCode, const char* pszName, char* szStored = nullptr)
{
    const REQUESTINFO* info = RequestInfo(nCode);
    HLOCAL h = info ? NewBlock(nCode, info->cbBlock) : 0;
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    std::strncpy(reinterpret_cast<char*>(p + REQPLAIN_RECORD), pszName, NAMEKEY_LEN - 1);
    LocalUnlock(h);
    // The caller's spelling is only the search key. The block afterwards holds the record as
    // stored, which is where szStored is taken from.
    SHORT rc = dbv_Read(h);
    if (rc == DBV_OK && szStored) {
        p = static_cast<BYTE*>(LocalLock(h));
        std::memcpy(szStored, p + REQPLAIN_RECORD, NAMEKEY_LEN);
        szStored[NAMEKEY_LEN - 1] = '\0';
        LocalUnlock(h);
    }
    LocalFree(h);
    return rc;
}

/* The address of the client's project of that name, 0 when it has none. */
LONG FindProject(const char* pszClient, const char* pszProject)
{
    HLOCAL h = NewBlock(RQ_FINDPROJECT, sizeof(REQPROJECT));
    if (!h)
        return 0;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    std::strncpy(reinterpret_cast<char*>(p + REQMEMBER_OWNER), pszClient, NAMEKEY_LEN - 1);
    std::strncpy(reinterpret_cast<char*>(p + REQMEMBER_RECORD), pszProject, NAMEKEY_LEN - 1);
    SHORT none = -1;
    std::memcpy(p + REQMEMBER_COMMENT, &none, sizeof none);
    LocalUnlock(h);
    LONG address = 0;
    if (dbv_Read(h) == DBV_OK) {
        p = static_cast<BYTE*>(LocalLock(h));
        std::memcpy(&address, p + REQMEMBER_ADDRESS, sizeof address);
        LocalUnlock(h);
    }
    LocalFree(h);
    return address;
}

/* What one import run keeps. */
struct IMPORTRUN {
    const IMPORTHOOKS* pHooks;
    BOOL bPrompt;
    // Once set, ImportRecordsFromFile returns 0, but the records already stored are kept.
    BOOL bStopped;             /* stopped by the user, or a write failure */
    BOOL bProfessionalList;    /* the checks began the professionals' list */
};

/* TRUE when a professional with this last name exists. */
BOOL ProfessionalExists(IMPORTRUN* run, const char* pszLast)
{
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, LT_PROFESSIONALDROPDOWN);
    // Set even when no page came back, so that ImportRecordsFromFile ends the list unless its
    // caller keeps the drop-downs.
    run->bProfessionalList = TRUE;
    auto* page = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    if (!page)
        return FALSE;
    BOOL bFound = FALSE;
    KEYENTRY* e = KeyPageEntries(page);
    // Compares without regard to letter case and over the width of a last name at most. The scan
    // stops at the first match, so several professionals with the same last name count as one.
    for (DWORD i = 0; i < page->nCount && !bFound; ++i)
        bFound = strncasecmp(e[i].szKey, pszLast, sizeof(PROFESSIONAL::szLastName)) == 0;
    GlobalUnlock(hPage);
    return bFound;
}

/* A form's names must exist: the client, and the professional (by last
** name), activity and project (the client's) where the form names one. The
** block with only the missing name left in its names, or FALSE when all
** exist. */
BOOL MissingName(IMPORTRUN* run, const BYTE* pBlock, BYTE* pMissing)
{
    FORMCOMMON c;
    std::memcpy(&c, pBlock + REQMEMBER_RECORD, sizeof c);
    // Starts empty and receives just the first name found missing, which shows the hook which one
    // it was. If both the client and the activity are unknown, only the client is reported.
    FORMCOMMON only {};
    std::string client = NameAt(reinterpret_cast<const BYTE*>(c.szClient));
    // The last name's field has a width of its own; with the default length the text could run on
    // into the field behind it.
    std::string last = NameAt(reinterpret_cast<const BYTE*>(c.szProLastName), sizeof c.szProLastName);
    std::string activity = NameAt(reinterpret_cast<const BYTE*>(c.szActivity));
    std::string project = NameAt(reinterpret_cast<const BYTE*>(c.szProject));
    // The client is looked up even when its name is empty, while the other names are checked only
    // when the form gives one. The project comes last because it is searched among the projects of
    // a client that must already be known to exist.
    if (ReadByName(RQ_CLIENT, client.c_str()) != DBV_OK)
        std::memcpy(only.szClient, c.szClient, sizeof c.szClient);
    else if (!last.empty() && !ProfessionalExists(run, last.c_str())) {
        std::memcpy(only.szProLastName, c.szProLastName, sizeof c.szProLastName);
        std::memcpy(only.szProFirstName, c.szProFirstName, sizeof c.szProFirstName);
    } else if (!activity.empty() && ReadByName(RQ_ACTIVITY, activity.c_str()) != DBV_OK)
        std::memcpy(only.szActivity, c.szActivity, sizeof c.szActivity);
    else if (!project.empty() && !FindProject(client.c_str(), project.c_str()))
        std::memcpy(only.szProject, c.szProject, sizeof c.szProject);
    else
        return FALSE;
    // The part before the record, request code included, is kept so that the hook can tell the
    // kind of form. pMissing needs room for REQMEMBER_RECORD + sizeof(FORMCOMMON) bytes.
    std::memcpy(pMissing, pBlock, REQMEMBER_RECORD);
    std::memcpy(pMissing + REQMEMBER_RECORD, &only, sizeof only);
    return TRUE;
}

// DBV_LIMIT counts as success beside DBV_OK, for single writes and for the commit at the end of an
// import.
bool Written(SHORT rc)
{
    return rc == DBV_OK || rc == DBV_LIMIT;
}

/* Writes a record after the one its write needs first (a project's owner
** record, the NEWFORM folder) when the data store finds it missing. */
SHORT WriteWithOwner(HLOCAL hBlock, SHORT nOwnerCode, UINT cbOwner, const char* pszOwner)
{
    // The record itself is tried first, so the owner is created only when DBV_NOTFOUND shows the
    // need. After that there is one more try; if the owner could not be written, its result is
    // returned instead.
    SHORT rc = dbv_Write(hBlock);
    if (rc != DBV_NOTFOUND)
        return rc;
    HLOCAL hOwner = NewBlock(nOwnerCode, cbOwner);
    if (!hOwner)
        return DBV_NOROOM;
    std::memcpy(static_cast<BYTE*>(LocalLock(hOwner)) + REQPLAIN_RECORD, pszOwner, std::strlen(pszOwner));
    LocalUnlock(hOwner);
    rc = dbv_Write(hOwner);
    LocalFree(hOwner);
    return Written(rc) ? dbv_Write(hBlock) : rc;
}

/* Writes a project line's record under its client's name as stored:
** DBV_DUPLICATE with the existing project's address in the block, else the
** result of the write. */
SHORT WriteProject(HLOCAL hBlock, const char* pszClient)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    std::memset(p + REQMEMBER_OWNER, 0, NAMEKEY_LEN);
    std::memcpy(p + REQMEMBER_OWNER, pszClient, std::strlen(pszClient));
    std::string project = NameAt(p + REQMEMBER_RECORD);
    LocalUnlock(hBlock);
    // The search comes before the write. The address put into the block lets StoreRecord pass the
    // existing project's position to dbv_Update when the user agrees to overwrite it.
    if (LONG address = FindProject(pszClient, project.c_str())) {
        p = static_cast<BYTE*>(LocalLock(hBlock));
        std::memcpy(p + REQMEMBER_ADDRESS, &address, sizeof address);
        LocalUnlock(hBlock);
        return DBV_DUPLICATE;
    }
    return WriteWithOwner(hBlock, RQ_PROJECTOWNER, REQPLAIN_RECORD + sizeof(PROJECTOWNER), pszClient);
}

/* Asks the hook whether to go on after a missing name; FALSE stops. */
BOOL GoOnAfterMissing(IMPORTRUN* run, const BYTE* pBlock, BOOL bProject)
{
    const IMPORTHOOKS* h = run->pHooks;
    // Only IDCANCEL stops the import. With another answer, or without a hook, the record is
    // skipped and the next line is read.
    if (h->pfnNotFound && h->pfnNotFound(h->pContext, pBlock, bProject) == IDCANCEL)
        run->bStopped = TRUE;
    return !run->bStopped;
}

/* Stores one record read; FALSE stops the import. */
BOOL StoreRecord(IMPORTRUN* run, HLOCAL hBlock)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    SHORT nCode;
    std::memcpy(&nCode, p, sizeof nCode);
    LocalUnlock(hBlock);
    const IMPORTHOOKS* h = run->pHooks;
    SHORT rc;
    if (nCode == RQ_PROJECT) {
        p = static_cast<BYTE*>(LocalLock(hBlock));
        std::string client = NameAt(p + REQMEMBER_OWNER);
        BYTE abBlock[sizeof(REQPROJECT)];
        std::memcpy(abBlock, p, sizeof abBlock);
        LocalUnlock(hBlock);
        char szStored[NAMEKEY_LEN] = {};
        // The client must exist already, since a project line does not create one. The project is
        // then filed under the stored spelling of the name, not the one in the line.
        if (ReadByName(RQ_CLIENT, client.c_str(), szStored) != DBV_OK)
            return GoOnAfterMissing(run, abBlock, TRUE);
        rc = WriteProject(hBlock, szStored);
    } else if (nCode >= RQ_NEWTIMEFORM && nCode <= RQ_NEWFIXEDFORM) {
        BYTE abMissing[REQMEMBER_RECORD + sizeof(FORMCOMMON)];
        BOOL bMissing = MissingName(run, static_cast<const BYTE*>(LocalLock(hBlock)), abMissing);
        LocalUnlock(hBlock);
        if (bMissing)
            return GoOnAfterMissing(run, abMissing, FALSE);
        rc = WriteWithOwner(hBlock, RQ_NEWFORMFOLDER, REQPLAIN_RECORD + sizeof(FOLDER), NEWFORM_FOLDER);
    } else {
        rc = dbv_Write(hBlock);
    }
    if (rc == DBV_DUPLICATE) {
        // Without prompting, or without a hook, an existing record is overwritten unasked. IDNO
        // keeps the old record and goes on, IDCANCEL ends the import, and other answers fall
        // through to the update.
        if (run->bPrompt && h->pfnOverwrite) {
            int answer = h->pfnOverwrite(h->pContext, static_cast<const BYTE*>(LocalLock(hBlock)));
            LocalUnlock(hBlock);
            if (answer == IDCANCEL) {
                run->bStopped = TRUE;
                return FALSE;
            }
            if (answer == IDNO)
                return TRUE;
        }
        rc = dbv_Update(hBlock);
    }
    // Reached with the result of the write or, after a duplicate, of the update. A failure here
    // ends the import, unlike a missing name, which only skips the record.
    if (!Written(rc)) {
        if (h->pfnFailure)
            h->pfnFailure(h->pContext, IMPORT_WRITEFAILED);
        run->bStopped = TRUE;
        return FALSE;
    }
    return TRUE;
}

// Releases a block made by ImportRecord together with its comment. The handle must be read before
// the block goes, and only in the member layout: in a plain record those bytes are not a handle.
void FreeBlock(HLOCAL hBlock)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    SHORT nCode, hComment = 0;
    std::memcpy(&nCode, p, sizeof nCode);
    const REQUESTINFO* info = RequestInfo(nCode);
    if (info && info->eLayout == REQLAYOUT_MEMBER)
        std::memcpy(&hComment, p + REQMEMBER_COMMENT, sizeof hComment);
    LocalUnlock(hBlock);
    if (hComment > 0)
        LocalFree(static_cast<HLOCAL>(hComment));
    LocalFree(hBlock);
}

/* The windows of the kind's lists hear of the import once. */
void InformWindows(int kind)
{
    switch (kind) {
    case TRANSFER_NEWFORMS: dbv_InformRegisteredWindows(LT_NEWFORMS, 0); break;
    case TRANSFER_CLIENTS:
        dbv_InformRegisteredWindows(LT_CLIENTS, 0);
        dbv_InformRegisteredWindows(LT_PROJECTS, 0);
        break;
    case TRANSFER_PROFESSIONALS: dbv_InformRegisteredWindows(LT_PROFESSIONALS, 0); break;
    default: dbv_InformRegisteredWindows(LT_ACTIVITIES, 0); break;
    }
}

// Work forms of the drawer are left out because they can only be exported; their lines are read
// back as new forms.
bool ImportKind(int kind)
{
    return kind == TRANSFER_NEWFORMS || kind == TRANSFER_CLIENTS || kind == TRANSFER_PROFESSIONALS ||
           kind == TRANSFER_ACTIVITIES;
}

} // namespace

int ExportRecord(HLOCAL hBlock, TRANSFEROUT* out)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    if (!p)
        return 0;
    SHORT nCode;
    std::memcpy(&nCode, p, sizeof nCode);
    const REQUESTINFO* info = RequestInfo(nCode);
    HLOCAL hComment = 0;
    std::string comment;
    if (info && info->eLayout == REQLAYOUT_MEMBER) {
        SHORT h;
        std::memcpy(&h, p + REQMEMBER_COMMENT, sizeof h);
        hComment = h > 0 ? static_cast<HLOCAL>(h) : 0;
        if (hComment) {
            // The comment is copied and its memory released here, so the export loop need not free
            // it. Clearing the handle in the block keeps the hook for left-out records from
            // meeting a released one.
            if (const char* psz = static_cast<const char*>(LocalLock(hComment))) {
                comment.assign(psz, strnlen(psz, COMMENT_BUFFER));
                LocalUnlock(hComment);
            }
            LocalFree(hComment);
            SHORT none = 0;
            std::memcpy(p + REQMEMBER_COMMENT, &none, sizeof none);
        }
    }
    int rc = WriteTransferRecord(out, p, hComment ? comment.c_str() : nullptr);
    LocalUnlock(hBlock);
    // ExportOne relies on these signs: 1 goes on, -1 reports the record as left out, 0 ends the
    // export.
    return rc == TRANSFER_WRITTEN ? 1 : rc == TRANSFER_UNFAITHFUL ? -1 : 0;
}

int ExportRecordsToFile(LPCSTR pszFile, int kind, BOOL bAll, BOOL bListKept, const EXPORTHOOKS* pHooks)
{
    if (kind < TRANSFER_NEWFORMS || kind > TRANSFER_ACTIVITIES)
        return EXPORT_FAILED;
    /* One read transaction for the whole walk. */
    if (!dbv_BeginBulk(0))
        return EXPORT_FAILED;
    dbv_Open(aKinds[kind].nSlot);
    if (kind == TRANSFER_CLIENTS)
        dbv_Open(SLOT_PRJ);
    EXPORTRUN run {};
    run.pHooks = pHooks;
    std::string temp;
    HFILE hFile = CreateTemporary(pszFile, &temp);
    int nResult = EXPORT_FAILED;
    if (hFile != HFILE_ERROR) {
        ExportInto(&run, hFile, kind, bAll, bListKept);
        BOOL bClosed = _lclose(hFile) == 0;
        // The file is closed before it is renamed, and a failed close counts as a failed export.
        // Until the rename succeeds, a file already under the target name stays untouched; in the
        // other cases the temporary file is deleted.
        if (!run.bFailed && !run.bCancelled && bClosed && PlatformReplaceFile(temp.c_str(), pszFile))
            nResult = EXPORT_DONE;
        else
            DeleteFile(temp.c_str());
        if (run.bCancelled)
            nResult = EXPORT_CANCELLED;
    }
    dbv_EndBulk(1);
    return nResult;
}

int ImportRecord(TRANSFERIN* in, int kind, HLOCAL* phBlock, const IMPORTHOOKS* pHooks)
{
    *phBlock = 0;
    // Shared by all calls, so the function must not be entered again while it runs.
    // ReadTransferRecord zeroes it first, so nothing of the previous record remains.
    static TRANSFERRECORD record;
    int rc = ReadTransferRecord(in, kind, &record);
    if (rc == TRANSFER_BADFORMAT || rc == TRANSFER_BADNAME) {
        if (pHooks->pfnBadLine)
            pHooks->pfnBadLine(pHooks->pContext, rc);
        return 0;
    }
    if (rc != TRANSFER_RECORD)
        return 0;
    const REQUESTINFO* info = RequestInfo(record.nCode);
    HLOCAL h = info ? LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, info->cbBlock) : 0;
    if (!h)
        return 0;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    // Copies as many bytes as the request's own block has, so cbBlock must not exceed the 512
    // bytes of record.ab.
    std::memcpy(p, record.ab, info->cbBlock);
    if (record.szComment[0] && info->eLayout == REQLAYOUT_MEMBER) {
        HLOCAL hComment = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, COMMENT_BUFFER);
        if (!hComment) {
            LocalUnlock(h);
            LocalFree(h);
            return 0;
        }
        std::memcpy(LocalLock(hComment), record.szComment, COMMENT_BUFFER);
        LocalUnlock(hComment);
        // The block carries the handle as a SHORT and owns the comment from here on; FreeBlock
        // releases both.
        SHORT hc = static_cast<SHORT>(hComment);
        std::memcpy(p + REQMEMBER_COMMENT, &hc, sizeof hc);
    }
    LocalUnlock(h);
    *phBlock = h;
    return 1;
}

int ImportRecordsFromFile(LPCSTR pszFile, int kind, BOOL bPrompt, BOOL bKeepDropDowns, const IMPORTHOOKS* pHooks)
{
    if (!ImportKind(kind))
        return 0;
    HFILE hFile = _lopen(pszFile, OF_READ);
    if (hFile == HFILE_ERROR) {
        if (pHooks->pfnFailure)
            pHooks->pfnFailure(pHooks->pContext, IMPORT_READFAILED);
        return 0;
    }
    auto* in = new (std::nothrow) TRANSFERIN;
    /* An empty file ends the import at once. */
    if (!in || PlatformGetFileSize(pszFile) <= 0 || !dbv_BeginBulk(LN_NOTIFYOFF)) {
        // dbv_BeginBulk is the last of the three tests, so no bulk transaction is open on this
        // path.
        delete in;
        _lclose(hFile);
        return 0;
    }
    TransferInFile(in, hFile);
    SHORT slot = kind == TRANSFER_NEWFORMS ? SLOT_NFM : aKinds[kind].nSlot;
    dbv_Open(slot);
    // New forms need the projects too, because MissingName looks up the project a form names.
    if (kind == TRANSFER_NEWFORMS || kind == TRANSFER_CLIENTS)
        dbv_Open(SLOT_PRJ);

    IMPORTRUN run {pHooks, bPrompt, FALSE, FALSE};
    LONG nDone = 0;
    HLOCAL hBlock = 0;
    while (ImportRecord(in, kind, &hBlock, pHooks)) {
        BOOL bGoOn = StoreRecord(&run, hBlock);
        // The block is freed whether the record was stored, skipped or refused, before the result
        // is looked at.
        FreeBlock(hBlock);
        if (!bGoOn)
            break;
        if (pHooks->pfnProgress && !pHooks->pfnProgress(pHooks->pContext, ++nDone)) {
            run.bStopped = TRUE;
            break;
        }
    }
    // Saved now because the reader is deleted before the result is needed.
    BOOL bReadFailed = in->bFailed;
    delete in;
    _lclose(hFile);
    /* What was imported before the end stays. */
    SHORT rcCommit = dbv_EndBulk(1);
    // Notifications were switched off for the bulk run, so the windows are told here, once the
    // changes are committed.
    InformWindows(kind);
    if (run.bProfessionalList && !bKeepDropDowns)
        dbv_EndSimpleList(LT_PROFESSIONALDROPDOWN);
    if (bReadFailed && pHooks->pfnFailure)
        pHooks->pfnFailure(pHooks->pContext, IMPORT_READFAILED);
    return !run.bStopped && !bReadFailed && Written(rcCommit) ? 1 : 0;
}
