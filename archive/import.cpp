/*
** Import of records (import.h).
*/
#include "archive/import.h"

#include "archive/archive_profile.h"
#include "archive/export.h"
#include "forms/fields.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/professional_name.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/drives.h"
#include "platform/files.h"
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
#include <strings.h>

namespace {

constexpr int CCH_FILENAME = 261;

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

/* The text of a field of a block, at most a name key long. */
std::string NameAt(const BYTE* p, size_t cb = NAMEKEY_LEN)
{
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), cb));
}

HLOCAL NewBlock(SHORT nCode, UINT cb)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, cb);
    if (h) {
        std::memcpy(LocalLock(h), &nCode, sizeof nCode);
        LocalUnlock(h);
    }
    return h;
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
    HWND hDlg;
    int kind;
    BOOL bPrompt;
    BOOL bStopped;             /* Cancel, or a write failure */
    BOOL bProfessionalList;    /* the professionals' drop-down page was begun here */
};

/* TRUE when a professional with this last name exists. */
BOOL ProfessionalExists(IMPORTRUN* run, const char* pszLast)
{
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, LT_PROFESSIONALDROPDOWN);
    run->bProfessionalList = TRUE;
    auto* page = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    if (!page)
        return FALSE;
    BOOL bFound = FALSE;
    KEYENTRY* e = KeyPageEntries(page);
    for (DWORD i = 0; i < page->nCount && !bFound; ++i)
        bFound = strncasecmp(e[i].szKey, pszLast, PRO_LASTNAME) == 0;
    GlobalUnlock(hPage);
    return bFound;
}

/* 0 when the form's names exist; else the first that does not, as shown. */
std::string MissingName(IMPORTRUN* run, const FORMCOMMON* c)
{
    std::string client = NameAt(reinterpret_cast<const BYTE*>(c->szClient));
    if (ReadByName(RQ_CLIENT, client.c_str()) != DBV_OK)
        return client.empty() ? std::string(" ") : client;
    std::string last = NameAt(reinterpret_cast<const BYTE*>(c->szProLastName), sizeof c->szProLastName);
    if (!last.empty() && !ProfessionalExists(run, last.c_str())) {
        char sz[PRO_DISPLAYNAME];
        ProfessionalStringCat(sz, c->szProLastName);
        return sz;
    }
    std::string activity = NameAt(reinterpret_cast<const BYTE*>(c->szActivity));
    if (!activity.empty() && ReadByName(RQ_ACTIVITY, activity.c_str()) != DBV_OK)
        return activity;
    std::string project = NameAt(reinterpret_cast<const BYTE*>(c->szProject));
    if (!project.empty() && !FindProject(client.c_str(), project.c_str()))
        return project;
    return "";
}

/* The question before a record that exists is overwritten: IDYES, IDNO or
** IDCANCEL. */
int AskOverwrite(HWND hDlg, const BYTE* p, SHORT nCode)
{
    std::string name;
    if (nCode == RQ_PROFESSIONAL) {
        char sz[PRO_DISPLAYNAME];
        ProfessionalStringCat(sz, reinterpret_cast<const char*>(p + REQPLAIN_RECORD));
        name = sz;
    } else if (nCode == RQ_PROJECT) {
        name = NameAt(p + REQMEMBER_RECORD) + LoadText(IDS_OVERWRITEOF) + NameAt(p + REQMEMBER_OWNER);
    } else {
        name = NameAt(p + REQPLAIN_RECORD);
    }
    std::string text = LoadText(IDS_OVERWRITE) + name + LoadText(IDS_QUESTIONMARK);
    return MessageBox(hDlg, text.c_str(), LoadText(IDS_WARNINGCAPTION).c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

bool Written(SHORT rc)
{
    return rc == DBV_OK || rc == DBV_LIMIT;
}

/* Writes a project line's record: DBV_DUPLICATE with the existing project's
** address in the block, else the result of the write. */
SHORT WriteProject(HLOCAL hBlock, const char* pszClient)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    std::memset(p + REQMEMBER_OWNER, 0, NAMEKEY_LEN);
    std::memcpy(p + REQMEMBER_OWNER, pszClient, std::strlen(pszClient));
    std::string project = NameAt(p + REQMEMBER_RECORD);
    LocalUnlock(hBlock);
    if (LONG address = FindProject(pszClient, project.c_str())) {
        p = static_cast<BYTE*>(LocalLock(hBlock));
        std::memcpy(p + REQMEMBER_ADDRESS, &address, sizeof address);
        LocalUnlock(hBlock);
        return DBV_DUPLICATE;
    }
    SHORT rc = dbv_Write(hBlock);
    if (rc == DBV_NOTFOUND) {
        /* The client's first project: its owner record comes first. */
        HLOCAL hOwner = NewBlock(RQ_PROJECTOWNER, REQPLAIN_RECORD + sizeof(PROJECTOWNER));
        if (!hOwner)
            return DBV_NOROOM;
        std::memcpy(static_cast<BYTE*>(LocalLock(hOwner)) + REQPLAIN_RECORD, pszClient, std::strlen(pszClient));
        LocalUnlock(hOwner);
        rc = dbv_Write(hOwner);
        LocalFree(hOwner);
        if (Written(rc))
            rc = dbv_Write(hBlock);
    }
    return rc;
}

/* Writes a form line's record as a new form. */
SHORT WriteNewForm(HLOCAL hBlock)
{
    SHORT rc = dbv_Write(hBlock);
    if (rc == DBV_NOTFOUND) {
        HLOCAL hFolder = NewBlock(RQ_NEWFORMFOLDER, REQPLAIN_RECORD + sizeof(FOLDER));
        if (!hFolder)
            return DBV_NOROOM;
        std::memcpy(static_cast<BYTE*>(LocalLock(hFolder)) + REQPLAIN_RECORD, NEWFORM_FOLDER, sizeof NEWFORM_FOLDER);
        LocalUnlock(hFolder);
        rc = dbv_Write(hFolder);
        LocalFree(hFolder);
        if (Written(rc))
            rc = dbv_Write(hBlock);
    }
    return rc;
}

/* Stores one record read; FALSE stops the import. */
BOOL StoreRecord(IMPORTRUN* run, HLOCAL hBlock)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    SHORT nCode;
    std::memcpy(&nCode, p, sizeof nCode);
    LocalUnlock(hBlock);
    SHORT rc;
    if (nCode == RQ_PROJECT) {
        p = static_cast<BYTE*>(LocalLock(hBlock));
        std::string client = NameAt(p + REQMEMBER_OWNER);
        LocalUnlock(hBlock);
        char szStored[NAMEKEY_LEN] = {};
        if (ReadByName(RQ_CLIENT, client.c_str(), szStored) != DBV_OK) {
            if (NotFoundMessage(run->hDlg, client.c_str(), TRUE) == IDCANCEL)
                run->bStopped = TRUE;
            return !run->bStopped;
        }
        rc = WriteProject(hBlock, szStored);
    } else if (nCode >= RQ_NEWTIMEFORM && nCode <= RQ_NEWFIXEDFORM) {
        p = static_cast<BYTE*>(LocalLock(hBlock));
        FORMCOMMON c;
        std::memcpy(&c, p + REQMEMBER_RECORD, sizeof c);
        LocalUnlock(hBlock);
        std::string missing = MissingName(run, &c);
        if (!missing.empty()) {
            if (NotFoundMessage(run->hDlg, missing.c_str(), FALSE) == IDCANCEL)
                run->bStopped = TRUE;
            return !run->bStopped;
        }
        rc = WriteNewForm(hBlock);
    } else {
        rc = dbv_Write(hBlock);
    }
    if (rc == DBV_DUPLICATE) {
        if (run->bPrompt) {
            p = static_cast<BYTE*>(LocalLock(hBlock));
            int answer = AskOverwrite(run->hDlg, p, nCode);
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
    if (!Written(rc)) {
        MessageBox(run->hDlg, LoadText(IDS_WRITEERROR).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        run->bStopped = TRUE;
        return FALSE;
    }
    return TRUE;
}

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

/* The list types whose windows hear of an import of the kind. */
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

SHORT SlotOfKind(int kind)
{
    switch (kind) {
    case TRANSFER_NEWFORMS: return SLOT_NFM;
    case TRANSFER_CLIENTS: return SLOT_CLI;
    case TRANSFER_PROFESSIONALS: return SLOT_PRO;
    default: return SLOT_ACT;
    }
}

/* ---- The dialog ------------------------------------------------------------------ */

struct IMPORTDLGSTATE {
    HWND hwndOwner;
    int kind;
    HANDLE hWorkingDirectory;  /* the working directory before the dialog */
    char szPattern[CCH_FILENAME + 8]; /* the pattern the files list shows */
};
IMPORTDLGSTATE importState;

BOOL HasWildcard(const char* psz)
{
    return std::strpbrk(psz, "*?") != nullptr;
}

/* Lists a directory: the files that match the pattern, and the directories
** and drives. pszSpec names the directory and the pattern ("C:\*.ASC"); FALSE
** when the directory does not exist. */
BOOL ListDirectory(HWND hDlg, const char* pszSpec)
{
    char szSpec[CCH_FILENAME + 8];
    std::snprintf(szSpec, sizeof szSpec, "%s", pszSpec);
    if (!DlgDirList(hDlg, szSpec, IDC_IMP_FILES, IDC_IMP_DIRECTORY, DDL_READWRITE))
        return FALSE;
    std::snprintf(importState.szPattern, sizeof importState.szPattern, "%s", szSpec);
    char szAll[8] = "*.*";
    DlgDirList(hDlg, szAll, IDC_IMP_DIRECTORIES, 0, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE);
    return TRUE;
}

/* The first listing: the directory of the file name, its extension as the
** pattern; the current directory when that directory is gone. */
void ListFirst(HWND hDlg, const char* pszFile)
{
    char szDir[CCH_FILENAME], szName[CCH_FILENAME];
    GetFilePath(pszFile, szDir, sizeof szDir);
    StripPathName(pszFile, szName, sizeof szName);
    const char* pDot = std::strrchr(szName, '.');
    std::string pattern = pDot ? std::string("*") + pDot : std::string("*.*");
    if (!ListDirectory(hDlg, (std::string(szDir) + pattern).c_str()))
        ListDirectory(hDlg, pattern.c_str());
}

/* The name typed or chosen, with the directory the dialog shows when it has
** none of its own. */
std::string FullName(HWND hDlg, const char* pszName)
{
    char szDir[CCH_FILENAME], szPath[CCH_FILENAME];
    if (GetFilePath(pszName, szPath, sizeof szPath)[0])
        return pszName;
    GetDlgItemText(hDlg, IDC_IMP_DIRECTORY, szDir, sizeof szDir);
    std::string dir = szDir;
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/')
        dir += dir.find('/') != std::string::npos && dir.find('\\') == std::string::npos ? "/" : "\\";
    return dir + pszName;
}

void OnImportOk(HWND hDlg)
{
    char szName[CCH_FILENAME + 1] = {};
    GetDlgItemText(hDlg, IDC_IMP_FILENAME, szName, sizeof szName);
    if (HasWildcard(szName)) {
        if (!ListDirectory(hDlg, szName))
            MessageBox(hDlg, LoadText(IDS_BADPATH).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        else
            SetDlgItemText(hDlg, IDC_IMP_FILENAME, importState.szPattern);
        return;
    }
    std::string file = FullName(hDlg, szName);
    if (CheckForExistance(hDlg, file.c_str(), FALSE) != 0)
        return;
    BOOL bPrompt = importState.kind == TRANSFER_NEWFORMS || IsDlgButtonChecked(hDlg, IDC_IMP_PROMPT) != 0;
    if (!Imported(hDlg, file.c_str(), importState.kind, bPrompt))
        return;
    for (char& ch : file)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    SetExportFileName(file.c_str(), importState.kind);
    EndDialog(hDlg, 1);
}

/* A directory or drive chosen in its list: list it. */
void OnDirectoryChosen(HWND hDlg)
{
    char szDir[CCH_FILENAME] = {};
    if (!DlgDirSelect(hDlg, szDir, IDC_IMP_DIRECTORIES))
        return;
    ListDirectory(hDlg, (std::string(szDir) + importState.szPattern).c_str());
}

/* Hides the overwrite choice and shrinks the dialog by its height. */
void HidePrompt(HWND hDlg)
{
    HWND hwndPrompt = GetDlgItem(hDlg, IDC_IMP_PROMPT);
    RECT rcPrompt, rcOk;
    GetWindowRect(hwndPrompt, &rcPrompt);
    GetWindowRect(GetDlgItem(hDlg, IDOK), &rcOk);
    ShowWindow(hwndPrompt, SW_HIDE);
    int dy = rcOk.top - rcPrompt.top;
    for (int id : {IDOK, IDCANCEL}) {
        HWND h = GetDlgItem(hDlg, id);
        RECT rc;
        GetWindowRect(h, &rc);
        POINT pt = {rc.left, rc.top};
        ScreenToClient(hDlg, &pt);
        MoveWindow(h, pt.x, pt.y - dy, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    RECT rcDlg;
    GetWindowRect(hDlg, &rcDlg);
    MoveWindow(hDlg, rcDlg.left, rcDlg.top, rcDlg.right - rcDlg.left, rcDlg.bottom - rcDlg.top - dy, TRUE);
}

} // namespace

int ImportRecord(HWND hDlg, int kind, HLOCAL* phBlock, TRANSFERIN* in)
{
    *phBlock = 0;
    static TRANSFERRECORD record;
    int rc = ReadTransferRecord(in, kind, &record);
    if (rc == TRANSFER_BADFORMAT) {
        InvalidFormat(hDlg);
        return 0;
    }
    if (rc == TRANSFER_BADNAME) {
        InvalidCharMessage(hDlg, kind);
        return 0;
    }
    if (rc != TRANSFER_RECORD)
        return 0;
    const REQUESTINFO* info = RequestInfo(record.nCode);
    HLOCAL h = info ? MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, info->cbBlock) : 0;
    if (!h)
        return 0;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(p, record.ab, info->cbBlock);
    if (record.szComment[0] && info->eLayout == REQLAYOUT_MEMBER) {
        HLOCAL hComment = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, COMMENT_BUFFER);
        if (!hComment) {
            LocalUnlock(h);
            LocalFree(h);
            return 0;
        }
        std::memcpy(LocalLock(hComment), record.szComment, COMMENT_BUFFER);
        LocalUnlock(hComment);
        SHORT hc = static_cast<SHORT>(hComment);
        std::memcpy(p + REQMEMBER_COMMENT, &hc, sizeof hc);
    }
    LocalUnlock(h);
    *phBlock = h;
    return 1;
}

int Imported(HWND hDlg, LPCSTR pszFile, int kind, BOOL bPrompt)
{
    if (kind != TRANSFER_NEWFORMS && kind != TRANSFER_CLIENTS && kind != TRANSFER_PROFESSIONALS &&
        kind != TRANSFER_ACTIVITIES)
        return 0;
    HFILE hFile = _lopen(pszFile, OF_READ);
    if (hFile == HFILE_ERROR) {
        MessageBox(hDlg, LoadText(IDS_READERROR).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    auto* in = new (std::nothrow) TRANSFERIN;
    if (!in) {
        _lclose(hFile);
        return 0;
    }
    TransferInFile(in, hFile);
    /* An empty file ends the import at once. */
    if (PlatformGetFileSize(pszFile) <= 0 || !dbv_BeginBulk(LN_NOTIFYOFF)) {
        delete in;
        _lclose(hFile);
        return 0;
    }
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    dbv_Open(SlotOfKind(kind));
    if (kind == TRANSFER_NEWFORMS || kind == TRANSFER_CLIENTS)
        dbv_Open(SLOT_PRJ);

    IMPORTRUN run {hDlg, kind, bPrompt, FALSE, FALSE};
    TransferProgressBegin(hDlg, IDC_IMP_PROGRESS, IDS_IMPORTPROGRESS);
    LONG nDone = 0;
    HLOCAL hBlock = 0;
    while (ImportRecord(hDlg, kind, &hBlock, in)) {
        BOOL bGoOn = StoreRecord(&run, hBlock);
        FreeBlock(hBlock);
        if (!bGoOn)
            break;
        if (!TransferProgress(++nDone)) {
            run.bStopped = TRUE;
            break;
        }
    }
    TransferProgressEnd();
    BOOL bReadFailed = in->bFailed;
    delete in;
    _lclose(hFile);
    /* What was imported before the end stays. */
    SHORT rcCommit = dbv_EndBulk(1);
    InformWindows(kind);
    if (run.bProfessionalList && kind != TRANSFER_NEWFORMS)
        dbv_EndSimpleList(LT_PROFESSIONALDROPDOWN);
    SetCursor(hcurOld);
    if (bReadFailed)
        MessageBox(hDlg, LoadText(IDS_READERROR).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    return !run.bStopped && !bReadFailed && Written(rcCommit) ? 1 : 0;
}

BOOL IMPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        hwndModalDLG = hDlg;
        CenterDialogBox(hDlg);
        importState.hWorkingDirectory = PlatformSaveWorkingDirectory();
        SetImpExpCaption(hDlg, LoadText(IDS_IMPORTCAPTION).c_str(), importState.kind);
        SetDlgItemText(hDlg, IDOK, LoadText(IDS_IMPORTBUTTON).c_str());
        char szFile[CCH_FILENAME] = {};
        GetExportFileName(szFile, importState.kind);
        SendDlgItemMessage(hDlg, IDC_IMP_FILENAME, EM_LIMITTEXT, CCH_FILENAME - 1, 0);
        ListFirst(hDlg, szFile);
        SetDlgItemText(hDlg, IDC_IMP_FILENAME, szFile);
        CheckDlgButton(hDlg, IDC_IMP_PROMPT, 1);
        if (importState.kind == TRANSFER_NEWFORMS)
            HidePrompt(hDlg);
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            if (!TransferBusy(hDlg)) {
                if (GetFocus() == GetDlgItem(hDlg, IDC_IMP_DIRECTORIES))
                    OnDirectoryChosen(hDlg);
                else
                    OnImportOk(hDlg);
            }
            return TRUE;
        case IDCANCEL:
            if (TransferBusy(hDlg))
                TransferCancel();
            else
                EndDialog(hDlg, 0);
            return TRUE;
        case IDC_IMP_FILES:
            if (HIWORD(lParam) == LBN_SELCHANGE || HIWORD(lParam) == LBN_DBLCLK) {
                char szName[CCH_FILENAME] = {};
                DlgDirSelect(hDlg, szName, IDC_IMP_FILES);
                SetDlgItemText(hDlg, IDC_IMP_FILENAME, FullName(hDlg, szName).c_str());
                if (HIWORD(lParam) == LBN_DBLCLK && !TransferBusy(hDlg))
                    OnImportOk(hDlg);
            }
            return TRUE;
        case IDC_IMP_DIRECTORIES:
            if (HIWORD(lParam) == LBN_DBLCLK)
                OnDirectoryChosen(hDlg);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (importState.hWorkingDirectory) {
            PlatformRestoreWorkingDirectory(importState.hWorkingDirectory);
            importState.hWorkingDirectory = 0;
        }
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ExecImport(HWND hwnd, int kind)
{
    if (kind != TRANSFER_NEWFORMS && kind != TRANSFER_CLIENTS && kind != TRANSFER_PROFESSIONALS &&
        kind != TRANSFER_ACTIVITIES)
        return 0;
    IMPORTDLGSTATE saved = importState;
    importState = {};
    importState.hwndOwner = hwnd;
    importState.kind = kind;
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = LoadGenericParamDialog(hwnd, IDS_IMPORTDIALOG, IMPORTDLG, kind);
    hwndModalDLG = hwndModalBefore;
    importState = saved;
    return nResult == 1 ? 1 : 0;
}
