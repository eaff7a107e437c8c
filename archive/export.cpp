/*
** Export of records, and what the export and import dialogs share
** (export.h).
*/
#include "archive/export.h"

#include "archive/archive_profile.h"
#include "forms/fields.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/professional_name.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* A block that every delivered record fits, with room for a client. */
constexpr UINT EXPORT_BLOCK = 1024;
/* The longest file name the dialog takes. */
constexpr int CCH_FILENAME = 261;
/* Records left out that the report names; the rest are counted. */
constexpr size_t NAMES_SHOWN = 10;

struct KINDINFO {
    WORD wListType;
    SHORT nSlot;
    WORD wFolderType;      /* the folder list of a level list, 0 for a simple list */
    UINT idsClass;         /* the class of the window that shows a simple list */
};

const KINDINFO aKinds[] = {
    {LT_NEWFORMS, SLOT_NFM, LT_NEWFORMFOLDER, 0},
    {LT_WIPFORMS, SLOT_WIP, LT_WIPFOLDERS, 0},
    {LT_CLIENTS, SLOT_CLI, 0, IDS_CLIENTSCLASS},
    {LT_PROFESSIONALS, SLOT_PRO, 0, IDS_PROFESSIONALSCLASS},
    {LT_ACTIVITIES, SLOT_ACT, 0, IDS_ACTIVITIESCLASS},
};

/* TRUE when a window of the class is open in the work area. */
BOOL WindowOfClassOpen(UINT idsClass)
{
    if (!hwndMDIClient)
        return FALSE;
    char szWanted[24], szClass[24];
    LoadString(hInst, idsClass, szWanted, sizeof szWanted);
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetClassName(h, szClass, sizeof szClass) && std::strcmp(szClass, szWanted) == 0)
            return TRUE;
    return FALSE;
}

/* Makes sure the kind's list exists for the walk: a master window keeps its
** list while it is open; without one the list is begun here for the export
** (TRUE: end it afterwards). A level list's folders are built when needed. */
BOOL BeginExportList(const KINDINFO& k)
{
    if (k.wFolderType) {
        dbv_BeginList(0, k.wFolderType, 0, SORT_NONE);
        return FALSE;
    }
    if (WindowOfClassOpen(k.idsClass))
        return FALSE;
    return dbv_BeginSimpleList(0, 0, k.wListType) != 0;
}

bool ValidKind(int kind)
{
    return kind >= TRANSFER_NEWFORMS && kind <= TRANSFER_ACTIVITIES;
}

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

void Warn(HWND hDlg, const std::string& text)
{
    MessageBox(hDlg, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* ---- The progress line ------------------------------------------------------ */

/* Records between two looks at the dialog's input, and milliseconds between
** two updates of the line. */
constexpr LONG PROGRESS_STEP = 256;
constexpr DWORD PROGRESS_MS = 100;

struct PROGRESS {
    HWND hDlg;
    int idLine;
    UINT idsFormat;
    BOOL bCancelled;
    DWORD dwShown;
};
PROGRESS progress;

/* The name of a record left out, as the user knows it. */
std::string RecordName(const BYTE* pBlock)
{
    SHORT nCode;
    std::memcpy(&nCode, pBlock, sizeof nCode);
    char sz[2 * NAMEKEY_LEN + 8] = {};
    switch (TransferNewFormCode(nCode)) {
    case RQ_PROFESSIONAL:
        ProfessionalStringCat(sz, reinterpret_cast<const char*>(pBlock + REQPLAIN_RECORD));
        return sz;
    case RQ_CLIENT:
    case RQ_ACTIVITY:
        std::memcpy(sz, pBlock + REQPLAIN_RECORD, NAMEKEY_LEN - 1);
        return sz;
    case RQ_PROJECT: {
        std::string s(reinterpret_cast<const char*>(pBlock + REQMEMBER_RECORD), 0, NAMEKEY_LEN - 1);
        s = s.c_str();
        std::string owner(reinterpret_cast<const char*>(pBlock + REQMEMBER_OWNER), 0, NAMEKEY_LEN - 1);
        return s + LoadText(IDS_OVERWRITEOF) + owner.c_str();
    }
    default: {
        /* A work form: its client and activity. */
        const auto* c = reinterpret_cast<const FORMCOMMON*>(pBlock + REQMEMBER_RECORD);
        std::snprintf(sz, sizeof sz, "%.35s, %.35s", c->szClient, c->szActivity);
        return sz;
    }
    }
}

/* What one export run keeps. */
struct EXPORTRUN {
    HWND hDlg;
    TRANSFEROUT* out;
    HLOCAL hBlock;
    LONG nDone;
    BOOL bFailed;          /* a write failed */
    BOOL bCancelled;
    std::vector<std::string> aLeftOut;
    LONG nLeftOut;
};

/* Writes one delivered record; FALSE ends the export. */
BOOL ExportOne(EXPORTRUN* run)
{
    auto* p = static_cast<BYTE*>(LocalLock(run->hBlock));
    std::string name = RecordName(p);
    LocalUnlock(run->hBlock);
    int rc = ExportRecord(run->hBlock, run->out);
    if (rc == 0) {
        run->bFailed = TRUE;
        return FALSE;
    }
    if (rc < 0) {
        if (run->aLeftOut.size() < NAMES_SHOWN)
            run->aLeftOut.push_back(name);
        ++run->nLeftOut;
    }
    if (!TransferProgress(++run->nDone)) {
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
    LONG at = FindClosestKey(hOwners, pszClient, LT_PROJECTOWNERS);
    if (at >= 0 && KeyLstrcmpi(hOwners, at, pszClient, LT_PROJECTOWNERS) != 0)
        at = -1;
    return at;
}

/* The lines of a client's projects, after the client's line. */
BOOL ExportProjects(EXPORTRUN* run, const char* pszClient)
{
    LONG folder = ProjectFolderOf(pszClient);
    if (folder < 0)
        return TRUE;
    if (!dbv_BeginList(0, LT_PROJECTS, folder, SORT_NONE))
        return TRUE;
    dbv_SetSelection(SEL_SELECTALL, static_cast<SHORT>(folder), 0, LT_PROJECTS);
    BOOL bGoOn = TRUE;
    SHORT bMore = dbv_EnumStartSelections(LT_PROJECTS);
    while (bMore && bGoOn) {
        std::memset(LocalLock(run->hBlock), 0, EXPORT_BLOCK);
        LocalUnlock(run->hBlock);
        bMore = dbv_EnumSelections(ENUM_READ, run->hBlock, LT_PROJECTS);
        auto* p = static_cast<BYTE*>(LocalLock(run->hBlock));
        SHORT nCode = RQ_PROJECT;
        std::memcpy(p, &nCode, sizeof nCode);
        std::memset(p + REQMEMBER_OWNER, 0, NAMEKEY_LEN);
        std::memcpy(p + REQMEMBER_OWNER, pszClient, std::strlen(pszClient));
        LocalUnlock(run->hBlock);
        bGoOn = ExportOne(run);
    }
    dbv_SetSelection(SEL_DESELECTALL, static_cast<SHORT>(folder), 0, LT_PROJECTS);
    dbv_ReleaseListMem(folder, LT_PROJECTS);
    return bGoOn;
}

/* Every selected (or every) record of the kind into the output. */
void ExportRecords(EXPORTRUN* run, int kind, WORD wListType)
{
    SHORT bMore = dbv_EnumStartSelections(wListType);
    while (bMore) {
        std::memset(LocalLock(run->hBlock), 0, EXPORT_BLOCK);
        LocalUnlock(run->hBlock);
        bMore = dbv_EnumSelections(ENUM_READ, run->hBlock, wListType);
        char szClient[NAMEKEY_LEN] = {};
        auto* p = static_cast<BYTE*>(LocalLock(run->hBlock));
        std::memcpy(szClient, p + REQPLAIN_RECORD, NAMEKEY_LEN - 1);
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
    for (int n = 1; n < 100; ++n) {
        char sz[CCH_FILENAME + 8];
        std::snprintf(sz, sizeof sz, "%s.~%02d", pszFile, n);
        HFILE h = _lcreat(sz, CX_ATTR_PRIVATE | CX_ATTR_NEW);
        if (h != HFILE_ERROR) {
            *pTemp = sz;
            return h;
        }
        if (PlatformGetLastFileError() != ERROR_FILE_EXISTS && PlatformGetLastFileError() != ERROR_ACCESS_DENIED)
            break;
    }
    return HFILE_ERROR;
}

void ReportLeftOut(const EXPORTRUN& run)
{
    if (run.nLeftOut == 0)
        return;
    std::string text = LoadText(IDS_NOTEXPORTED);
    for (const std::string& name : run.aLeftOut)
        text += name + "\n";
    if (run.nLeftOut > static_cast<LONG>(run.aLeftOut.size())) {
        char sz[64];
        std::snprintf(sz, sizeof sz, LoadText(IDS_NOTEXPORTEDMORE).c_str(),
                      static_cast<long>(run.nLeftOut - static_cast<LONG>(run.aLeftOut.size())));
        text += sz;
    }
    Warn(run.hDlg, text);
}

/* The dialog's state while it is shown. */
struct EXPORTDLGSTATE {
    HWND hwndOwner;
    int kind;
};
EXPORTDLGSTATE exportState;

BOOL OnExportOk(HWND hDlg)
{
    char szFile[CCH_FILENAME + 1] = {};
    GetDlgItemText(hDlg, IDC_EXP_FILENAME, szFile, sizeof szFile);
    if (CheckForExistance(hDlg, szFile, TRUE) != 0)
        return TRUE;
    BOOL bAll = IsDlgButtonChecked(hDlg, IDC_EXP_ALL) != 0;
    if (!Exported(hDlg, exportState.hwndOwner, szFile, exportState.kind, bAll))
        return TRUE;
    for (char* p = szFile; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    SetExportFileName(szFile, exportState.kind);
    EndDialog(hDlg, 1);
    return TRUE;
}

} // namespace

/* ---- Shared with the import ---------------------------------------------------- */

void TransferProgressBegin(HWND hDlg, int idLine, UINT idsFormat)
{
    progress = {hDlg, idLine, idsFormat, FALSE, GetTickCount()};
}

BOOL TransferProgress(LONG nDone)
{
    if (!progress.hDlg || nDone % PROGRESS_STEP != 0)
        return !progress.bCancelled;
    DWORD now = GetTickCount();
    if (now - progress.dwShown >= PROGRESS_MS) {
        progress.dwShown = now;
        char sz[128];
        std::snprintf(sz, sizeof sz, LoadText(progress.idsFormat).c_str(), static_cast<long>(nDone));
        SetDlgItemText(progress.hDlg, progress.idLine, sz);
        UpdateWindow(progress.hDlg);
    }
    MSG msg;
    while (!progress.bCancelled && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(progress.hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    SetCursor(LoadCursor(0, IDC_WAIT));
    return !progress.bCancelled;
}

void TransferProgressEnd()
{
    if (progress.hDlg && IsWindow(progress.hDlg))
        SetDlgItemText(progress.hDlg, progress.idLine, "");
    progress = {};
}

BOOL TransferBusy(HWND hDlg)
{
    return hDlg && progress.hDlg == hDlg;
}

void TransferCancel()
{
    progress.bCancelled = TRUE;
}

int CheckForExistance(HWND hDlg, LPCSTR pszFile, BOOL bForWriting)
{
    OFSTRUCT ofs {};
    if (!pszFile || !*pszFile || OpenFile(pszFile, &ofs, OF_PARSE) == HFILE_ERROR) {
        Warn(hDlg, LoadText(IDS_BADFILENAME));
        return -1;
    }
    BOOL bExists = PlatformGetFileSize(pszFile) >= 0;
    if (bExists && bForWriting) {
        /* The old file stays until the new one is complete: the export
        ** renames its temporary file over it. */
        if (MessageBox(hDlg, LoadText(IDS_BACKUPEXISTS).c_str(), LoadText(IDS_WARNINGCAPTION).c_str(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return -1;
        return 0;
    }
    if (bExists)
        return 0;
    if (PlatformIsDirectory(pszFile)) {
        Warn(hDlg, LoadText(IDS_BADFILENAME));
        return -1;
    }
    char szDir[CCH_FILENAME + 1];
    GetFilePath(pszFile, szDir, sizeof szDir);
    BOOL bDirectory = !szDir[0] || PlatformIsDirectory(szDir);
    if (bDirectory && bForWriting)
        return 0;
    if (bDirectory) {
        Warn(hDlg, LoadText(IDS_FILENOTFOUND));
        return -1;
    }
    UINT err = GetFileAttributes(szDir) == INVALID_FILE_ATTRIBUTES ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    Warn(hDlg, LoadText(err == ERROR_PATH_NOT_FOUND ? IDS_BADPATH : IDS_DISKERROR));
    return -1;
}

void SetImpExpCaption(HWND hDlg, LPCSTR pszPrefix, int kind)
{
    std::string caption = pszPrefix;
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    switch (kind) {
    case TRANSFER_NEWFORMS: {
        TOOLBARPROFILE pad {};
        InitLoadToolBarProfile(&pad);
        caption += pad.szCaption[0];
        break;
    }
    case TRANSFER_WORKFORMS: caption += LoadText(IDS_FORMKIND); break;
    case TRANSFER_CLIENTS: caption += std::string(words.szClient) + LoadText(IDS_KINDJOIN) + words.szProject; break;
    case TRANSFER_PROFESSIONALS: caption += words.szProfessional; break;
    case TRANSFER_ACTIVITIES: caption += words.szActivity; break;
    default: break;
    }
    SetWindowText(hDlg, caption.c_str());
}

void InvalidFormat(HWND hDlg)
{
    Warn(hDlg, LoadText(IDS_BADIMPORTFORMAT));
}

int NotFoundMessage(HWND hDlg, LPCSTR pszName, BOOL bProject)
{
    std::string text = pszName;
    if (bProject) {
        TERMINOLOGY words {};
        GetTerminologyWords(&words);
        char sz[128];
        std::snprintf(sz, sizeof sz, LoadText(IDS_NOTFOUNDMISSING).c_str(), words.szProject);
        text += sz;
    } else {
        text += LoadText(IDS_FORMREJECTED);
    }
    return MessageBox(hDlg, text.c_str(), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

int InvalidCharMessage(HWND hDlg, int kind)
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    std::string text = LoadText(IDS_INVALIDCHAR) + (kind == TRANSFER_CLIENTS ? words.szClient : words.szProfessional);
    return MessageBox(hDlg, text.c_str(), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

static bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/' || ch == ':';
}

LPSTR StripPathName(LPCSTR pszFile, LPSTR out, int cchOut)
{
    const char* pName = pszFile;
    for (const char* p = pszFile; *p; ++p)
        if (IsSeparator(*p))
            pName = p + 1;
    std::snprintf(out, static_cast<size_t>(cchOut), "%s", pName);
    return out;
}

LPSTR GetFilePath(LPCSTR pszFile, LPSTR out, int cchOut)
{
    size_t n = 0;
    for (size_t i = 0; pszFile[i]; ++i)
        if (IsSeparator(pszFile[i]))
            n = i + 1;
    std::snprintf(out, static_cast<size_t>(cchOut), "%.*s", static_cast<int>(n), pszFile);
    return out;
}

LPSTR StripOneDir(LPCSTR pszDir, LPSTR out, int cchOut)
{
    std::string s = pszDir;
    if (!s.empty() && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    size_t at = s.find_last_of("\\/:");
    s = at == std::string::npos ? std::string() : s.substr(0, at + 1);
    std::snprintf(out, static_cast<size_t>(cchOut), "%s", s.c_str());
    return out;
}

/* ---- Export -------------------------------------------------------------------------- */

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
    return rc == TRANSFER_WRITTEN ? 1 : rc == TRANSFER_UNFAITHFUL ? -1 : 0;
}

int Exported(HWND hDlg, HWND hwndOwner, LPCSTR pszFile, int kind, BOOL bAll)
{
    if (!ValidKind(kind))
        return 0;
    const KINDINFO& k = aKinds[kind];
    WORD wListType = k.wListType;
    if (bAll)
        wListType |= LT_ALLENTRIES;
    else if (hwndOwner)
        SendMessage(hwndOwner, PM_SELECTIONS, 1, 0);

    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    int nResult = 0;
    /* One read transaction for the whole walk. */
    if (dbv_BeginBulk(0)) {
        dbv_Open(k.nSlot);
        if (kind == TRANSFER_CLIENTS)
            dbv_Open(SLOT_PRJ);
        EXPORTRUN run {};
        run.hDlg = hDlg;
        std::string temp;
        HFILE hFile = CreateTemporary(pszFile, &temp);
        HLOCAL hBlock = hFile != HFILE_ERROR ? MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, EXPORT_BLOCK) : 0;
        auto* out = hBlock ? new (std::nothrow) TRANSFEROUT : nullptr;
        if (hFile == HFILE_ERROR) {
            Warn(hDlg, LoadText(IDS_WRITEERROR));
        } else if (out) {
            TransferOutInit(out, hFile);
            run.out = out;
            run.hBlock = hBlock;
            BOOL bListBegun = BeginExportList(k);
            TransferProgressBegin(hDlg, IDC_EXP_PROGRESS, IDS_EXPORTPROGRESS);
            ExportRecords(&run, kind, wListType);
            TransferProgressEnd();
            if (bListBegun)
                dbv_EndSimpleList(k.wListType);
            if (!run.bFailed && !run.bCancelled && !TransferOutFlush(out))
                run.bFailed = TRUE;
        }
        if (hFile != HFILE_ERROR) {
            BOOL bClosed = _lclose(hFile) == 0;
            if (out && !run.bFailed && !run.bCancelled && bClosed && PlatformReplaceFile(temp.c_str(), pszFile)) {
                nResult = 1;
            } else {
                DeleteFile(temp.c_str());
                if (out && !run.bCancelled)
                    Warn(hDlg, LoadText(IDS_WRITEERROR));
            }
        }
        delete out;
        if (hBlock)
            LocalFree(hBlock);
        dbv_EndBulk(1);
        if (nResult)
            ReportLeftOut(run);
    }
    SetCursor(hcurOld);
    if (!bAll && hwndOwner)
        SendMessage(hwndOwner, PM_SELECTIONS, 0, 0);
    return nResult;
}

BOOL EXPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        hwndModalDLG = hDlg;
        CenterDialogBox(hDlg);
        char szFile[CCH_FILENAME] = {};
        GetExportFileName(szFile, exportState.kind);
        SendDlgItemMessage(hDlg, IDC_EXP_FILENAME, EM_LIMITTEXT, CCH_FILENAME - 1, 0);
        SetDlgItemText(hDlg, IDC_EXP_FILENAME, szFile);
        BOOL bSelected = exportState.hwndOwner && SendMessage(exportState.hwndOwner, PM_QUERYSELECTION, 0, 0) != 0;
        EnableWindow(GetDlgItem(hDlg, IDC_EXP_SELECTED), bSelected);
        CheckRadioButton(hDlg, IDC_EXP_SELECTED, IDC_EXP_ALL, bSelected ? IDC_EXP_SELECTED : IDC_EXP_ALL);
        char szCaption[64] = {};
        GetWindowText(hDlg, szCaption, sizeof szCaption);
        SetImpExpCaption(hDlg, szCaption, exportState.kind);
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDOK && !TransferBusy(hDlg))
            return OnExportOk(hDlg);
        if (wParam == IDCANCEL) {
            if (TransferBusy(hDlg))
                TransferCancel();
            else
                EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ExecExport(HWND hwnd, int kind)
{
    if (!ValidKind(kind))
        return 0;
    EXPORTDLGSTATE saved = exportState;
    exportState = {hwnd, kind};
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = LoadGenericParamDialog(hwnd, IDS_EXPORTDIALOG, EXPORTDLG, kind);
    hwndModalDLG = hwndModalBefore;
    exportState = saved;
    return nResult == 1 ? 1 : 0;
}
