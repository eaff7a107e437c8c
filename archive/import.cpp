/*
** Import of records (import.h).
*/
#include "archive/import.h"

#include "archive/archive_profile.h"
#include "archive/backup_dialog.h"
#include "archive/export.h"
#include "archive/transfer_records.h"
#include "forms/fields.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/profile.h"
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Runs the dialog that imports records or restores a backup, and gives the record reader the
// callbacks through which it asks and informs the user. ExecImport puts the kind into importState
// before the dialog exists, and the dialog procedure and its helpers work from there. OK leads to
// OnImportOk, which lists a directory for a wildcard and otherwise hands the full file name to
// RestoreFromFile or Imported. Imported passes the dialog's handle to the callbacks as their
// context and must have the progress line begun before the reader runs. The file-level state is
// saved and put back around each run.
constexpr int CCH_FILENAME = 261;

// A string longer than 255 bytes is cut; one that cannot be loaded gives empty text, as the buffer
// starts zeroed.
std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

/* The text of a field of a block, at most a name key long. */
std::string NameAt(const BYTE* p, size_t cb = NAMEKEY_LEN)
{
    // A field filled to its last byte has no terminator, so the length is bounded by cb.
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), cb));
}

/* The question before a record that exists is overwritten: IDYES, IDNO or
** IDCANCEL. */
int AskOverwrite(void* pContext, const BYTE* p)
{
    SHORT nCode;
    // The block is a plain byte pointer that need not be aligned for a SHORT, hence the copy. The
    // code decides which layout the name is read from.
    std::memcpy(&nCode, p, sizeof nCode);
    std::string name;
    if (nCode == RQ_PROFESSIONAL) {
        char sz[PRO_DISPLAYNAME];
        ProfessionalStringCat(sz, reinterpret_cast<const char*>(p + REQPLAIN_RECORD));
        name = sz;
    } else if (nCode == RQ_PROJECT) {
        // A project is shown together with its owner, which a plain record's block does not carry.
        name = NameAt(p + REQMEMBER_RECORD) + LoadText(IDS_OVERWRITEOF) + NameAt(p + REQMEMBER_OWNER);
    } else {
        name = NameAt(p + REQPLAIN_RECORD);
    }
    std::string text = LoadText(IDS_OVERWRITE) + name + LoadText(IDS_QUESTIONMARK);
    return MessageBox(static_cast<HWND>(reinterpret_cast<uintptr_t>(pContext)), text.c_str(),
                      LoadText(IDS_WARNINGCAPTION).c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
}

/* A name that is not found: a project's client, or the one name left in a
** form's block. */
int ReportNotFound(void* pContext, const BYTE* p, BOOL bProject)
{
    // The handle travels through the hook's untyped context; Imported made the pointer from it and
    // this turns it back.
    HWND hDlg = static_cast<HWND>(reinterpret_cast<uintptr_t>(pContext));
    if (bProject)
        return NotFoundMessage(hDlg, NameAt(p + REQMEMBER_OWNER).c_str(), TRUE);
    FORMCOMMON c;
    std::memcpy(&c, p + REQMEMBER_RECORD, sizeof c);
    std::string name;
    // The first filled name wins, in the order professional, client, activity, project. With the
    // client empty, activity "A" and project "B", the message names "A". The professional goes
    // first because its name has to be put together for display.
    if (c.szProLastName[0]) {
        char sz[PRO_DISPLAYNAME];
        ProfessionalStringCat(sz, c.szProLastName);
        name = sz;
    } else {
        for (const char* psz : {c.szClient, c.szActivity, c.szProject})
            if (psz[0] && name.empty())
                name = NameAt(reinterpret_cast<const BYTE*>(psz));
    }
    return NotFoundMessage(hDlg, name.c_str(), FALSE);
}

/* The kind of the import under way, for the invalid-character message. */
int nImportKind;

// A bad name gets the message that depends on the kind, so nImportKind must be set before the
// reader runs. Other codes count as a format error.
void ReportBadLine(void* pContext, int rc)
{
    HWND hDlg = static_cast<HWND>(reinterpret_cast<uintptr_t>(pContext));
    if (rc == TRANSFER_BADNAME)
        InvalidCharMessage(hDlg, nImportKind);
    else
        InvalidFormat(hDlg);
}

// Whatever is not a failed write is reported as a read error.
void ReportFailure(void* pContext, int what)
{
    HWND hDlg = static_cast<HWND>(reinterpret_cast<uintptr_t>(pContext));
    UINT ids = what == IMPORT_WRITEFAILED ? IDS_WRITEERROR : IDS_READERROR;
    MessageBox(hDlg, LoadText(ids).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The context is not needed, as TransferProgressBegin has already been given the dialog. FALSE
// tells the reader that Cancel was pressed.
BOOL ImportProgress(void*, LONG nDone)
{
    return TransferProgress(nDone);
}

/* ---- The dialog ------------------------------------------------------------------ */

struct IMPORTDLGSTATE {
    HWND hwndOwner;
    // A TRANSFER_* kind or KIND_RESTORE; it selects the captions, the first file name and what OK
    // does.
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
    // DlgDirList changes the text it is given, so it gets a copy. From "C:\DATA\*.ASC" it leaves
    // "*.ASC", which is kept for later directory changes. When the listing fails, the old pattern
    // stays.
    char szSpec[CCH_FILENAME + 8];
    std::snprintf(szSpec, sizeof szSpec, "%s", pszSpec);
    if (!DlgDirList(hDlg, szSpec, IDC_IMP_FILES, IDC_IMP_DIRECTORY, DDL_READWRITE))
        return FALSE;
    std::snprintf(importState.szPattern, sizeof importState.szPattern, "%s", szSpec);
    char szAll[8] = "*.*";
    // The first call has made the listed directory the current one, so a bare "*.*" is enough
    // here. The exclusive flag keeps plain files out of this list.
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
    // "C:\DATA\X.ASC" gives the directory "C:\DATA\" and the pattern "*.ASC"; a name without a dot
    // gives "*.*".
    std::string pattern = pDot ? std::string("*") + pDot : std::string("*.*");
    if (!ListDirectory(hDlg, (std::string(szDir) + pattern).c_str()))
        ListDirectory(hDlg, pattern.c_str());
}

/* The name typed or chosen, with the directory the dialog shows when it has
** none of its own. */
std::string FullName(HWND hDlg, const char* pszName)
{
    char szDir[CCH_FILENAME], szPath[CCH_FILENAME];
    // A name with a directory part is taken as it stands.
    if (GetFilePath(pszName, szPath, sizeof szPath)[0])
        return pszName;
    GetDlgItemText(hDlg, IDC_IMP_DIRECTORY, szDir, sizeof szDir);
    std::string dir = szDir;
    // "C:\DATA" gets a backslash, "/data" a slash, and "C:\" nothing more. An empty directory text
    // leaves the name bare.
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/')
        dir += dir.find('/') != std::string::npos && dir.find('\\') == std::string::npos ? "/" : "\\";
    return dir + pszName;
}

void OnImportOk(HWND hDlg)
{
    char szName[CCH_FILENAME + 1] = {};
    GetDlgItemText(hDlg, IDC_IMP_FILENAME, szName, sizeof szName);
    // A wildcard makes the text a listing request rather than a file: the lists are refilled, the
    // field shows the pattern and the dialog stays open.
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
    if (importState.kind == KIND_RESTORE) {
        if (RestoreFromFile(hDlg, file.c_str(), IDC_IMP_PROGRESS))
            EndDialog(hDlg, 1);
        return;
    }
    // New forms have the overwrite choice hidden, so they ask regardless of the check box.
    BOOL bPrompt = importState.kind == TRANSFER_NEWFORMS || IsDlgButtonChecked(hDlg, IDC_IMP_PROMPT) != 0;
    // On 0 the dialog stays open for another try. An import ended by a format error returns 1 and
    // closes it.
    if (!Imported(hDlg, file.c_str(), importState.kind, bPrompt))
        return;
    // The cast keeps characters above 127 from reaching toupper as negative values, which it does
    // not accept.
    for (char& ch : file)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // WM_INITDIALOG reads this name back for the same kind, so the next import starts from it.
    SetExportFileName(file.c_str(), importState.kind);
    EndDialog(hDlg, 1);
}

/* A directory or drive chosen in its list: list it. */
void OnDirectoryChosen(HWND hDlg)
{
    char szDir[CCH_FILENAME] = {};
    if (!DlgDirSelect(hDlg, szDir, IDC_IMP_DIRECTORIES))
        return;
    // The selected directory comes with its separator, so "SUB\" and "*.ASC" list "SUB\*.ASC",
    // relative to the current directory.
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
    // With the check box at 200 and OK at 230, dy is 30: both buttons move up by 30 and the dialog
    // loses 30 in height. It must be taken before OK is moved.
    int dy = rcOk.top - rcPrompt.top;
    for (int id : {IDOK, IDCANCEL}) {
        HWND h = GetDlgItem(hDlg, id);
        RECT rc;
        GetWindowRect(h, &rc);
        POINT pt = {rc.left, rc.top};
        // GetWindowRect answers in screen coordinates, but MoveWindow places a child in its
        // parent's client area.
        ScreenToClient(hDlg, &pt);
        MoveWindow(h, pt.x, pt.y - dy, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    RECT rcDlg;
    GetWindowRect(hDlg, &rcDlg);
    MoveWindow(hDlg, rcDlg.left, rcDlg.top, rcDlg.right - rcDlg.left, rcDlg.bottom - rcDlg.top - dy, TRUE);
}

} // namespace

int Imported(HWND hDlg, LPCSTR pszFile, int kind, BOOL bPrompt)
{
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    // Kept so that an import started while another is under way leaves the outer one its kind.
    int nKindBefore = nImportKind;
    nImportKind = kind;
    IMPORTHOOKS hooks = {reinterpret_cast<void*>(static_cast<uintptr_t>(hDlg)), ReportNotFound, AskOverwrite,
                         ReportBadLine, ReportFailure, ImportProgress};
    // From here to TransferProgressEnd the Cancel button stops the transfer instead of closing the
    // dialog.
    TransferProgressBegin(hDlg, IDC_IMP_PROGRESS, IDS_IMPORTPROGRESS);
    /* New forms are imported from the New Form window, which keeps the
    ** lists that the checks of their names use. */
    int rc = ImportRecordsFromFile(pszFile, kind, bPrompt, kind == TRANSFER_NEWFORMS, &hooks);
    TransferProgressEnd();
    nImportKind = nKindBefore;
    SetCursor(hcurOld);
    return rc;
}

BOOL IMPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        hwndModalDLG = hDlg;
        CenterDialogBox(hDlg);
        // Must come before the first listing, because DlgDirList changes the working directory.
        // WM_DESTROY puts it back.
        importState.hWorkingDirectory = PlatformSaveWorkingDirectory();
        char szFile[CCH_FILENAME] = {};
        if (importState.kind == KIND_RESTORE) {
            /* The restore: its caption, the backups of the backup directory. */
            SetWindowText(hDlg, LoadText(IDS_RESTORECAPTION).c_str());
            GetBackupPathName(szFile);
            // The bound leaves room for the terminator: after a path of 10 characters, 250 of the
            // 261 bytes may be filled.
            std::strncat(szFile, "*.PAC", sizeof szFile - std::strlen(szFile) - 1);
        } else {
            SetImpExpCaption(hDlg, LoadText(IDS_IMPORTCAPTION).c_str(), importState.kind);
            SetDlgItemText(hDlg, IDOK, LoadText(IDS_IMPORTBUTTON).c_str());
            GetExportFileName(szFile, importState.kind);
        }
        // One less than the buffers that take the name, for the terminator.
        SendDlgItemMessage(hDlg, IDC_IMP_FILENAME, EM_LIMITTEXT, CCH_FILENAME - 1, 0);
        ListFirst(hDlg, szFile);
        SetDlgItemText(hDlg, IDC_IMP_FILENAME, szFile);
        CheckDlgButton(hDlg, IDC_IMP_PROMPT, 1);
        if (importState.kind == TRANSFER_NEWFORMS || importState.kind == KIND_RESTORE)
            HidePrompt(hDlg);
        return TRUE;
    }
    case WM_COMMAND:
        // wParam is compared whole with the control's id; the notification code is in the high
        // word of lParam.
        switch (wParam) {
        case IDOK:
            // Input is handled while a transfer runs, so a second OK can arrive in the middle of
            // it and is dropped.
            if (!TransferBusy(hDlg)) {
                // Enter with the focus in the directory list opens the directory instead of
                // starting the import.
                if (GetFocus() == GetDlgItem(hDlg, IDC_IMP_DIRECTORIES))
                    OnDirectoryChosen(hDlg);
                else
                    OnImportOk(hDlg);
            }
            return TRUE;
        case IDCANCEL:
            // A running transfer is asked to stop first, then a restore; the dialog closes here
            // only when neither takes the request.
            if (TransferBusy(hDlg))
                TransferCancel();
            else if (!RestoreCancel())
                EndDialog(hDlg, 0);
            return TRUE;
        case IDC_IMP_FILES:
            if (HIWORD(lParam) == LBN_SELCHANGE || HIWORD(lParam) == LBN_DBLCLK) {
                char szName[CCH_FILENAME] = {};
                DlgDirSelect(hDlg, szName, IDC_IMP_FILES);
                SetDlgItemText(hDlg, IDC_IMP_FILENAME, FullName(hDlg, szName).c_str());
                // The name is already in the field at this point, which is where OnImportOk reads
                // it.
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
        // Clearing the handle keeps the directory from being put back twice.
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
    // Other kinds, the Work Forms drawer's among them, are refused before any state changes.
    if (kind != TRANSFER_NEWFORMS && kind != TRANSFER_CLIENTS && kind != TRANSFER_PROFESSIONALS &&
        kind != TRANSFER_ACTIVITIES && kind != KIND_RESTORE)
        return 0;
    // The whole state is saved, so a call made while another import dialog is open gives that one
    // its state back.
    IMPORTDLGSTATE saved = importState;
    importState = {};
    importState.hwndOwner = hwnd;
    importState.kind = kind;
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = LoadGenericParamDialog(hwnd, IDS_IMPORTDIALOG, IMPORTDLG, kind);
    // WM_DESTROY clears this handle, so an outer modal dialog has to be entered again.
    hwndModalDLG = hwndModalBefore;
    importState = saved;
    return nResult == 1 ? 1 : 0;
}
