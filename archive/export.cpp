/*
** Export of records, and what the export and import dialogs share
** (export.h).
*/
#include "archive/export.h"

#include "archive/archive_profile.h"
#include "archive/transfer_records.h"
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

/* The longest file name the dialog takes. */
constexpr int CCH_FILENAME = 261;
/* Records left out that the report names; the rest are counted. */
constexpr size_t NAMES_SHOWN = 10;

/* The class of the window that keeps the list of a kind of master record. */
UINT ListWindowClass(int kind)
{
    switch (kind) {
    case TRANSFER_CLIENTS: return IDS_CLIENTSCLASS;
    case TRANSFER_PROFESSIONALS: return IDS_PROFESSIONALSCLASS;
    case TRANSFER_ACTIVITIES: return IDS_ACTIVITIESCLASS;
    default: return 0;
    }
}

/* TRUE when a window of the class is open in the work area. */
BOOL WindowOfClassOpen(UINT idsClass)
{
    // Kinds without a list window reach here as class 0 from ListWindowClass, so for them the
    // answer is FALSE without a search. The same holds while there is no MDI client window.
    if (!hwndMDIClient || !idsClass)
        return FALSE;
    char szWanted[24], szClass[24];
    LoadString(hInst, idsClass, szWanted, sizeof szWanted);
    // Walks the direct children of the MDI client in Z order. The comparison is on the class name,
    // so whichever window of that class comes first decides.
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetClassName(h, szClass, sizeof szClass) && std::strcmp(szClass, szWanted) == 0)
            return TRUE;
    return FALSE;
}

// A range test: it relies on the TRANSFER_ constants being numbered without gaps from
// TRANSFER_NEWFORMS to TRANSFER_ACTIVITIES. A new kind has to lie within these bounds to be
// accepted by Exported and ExecExport.
bool ValidKind(int kind)
{
    return kind >= TRANSFER_NEWFORMS && kind <= TRANSFER_ACTIVITIES;
}

// The buffer starts zeroed, so a string that cannot be loaded comes back as "". Texts are cut to
// what fits in 256 bytes.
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

// State of the one transfer under way. A null hDlg means that none is running; TransferBusy and
// TransferProgress both depend on that.
struct PROGRESS {
    HWND hDlg;
    int idLine;
    UINT idsFormat;
    BOOL bCancelled;
    // Tick count of the last update of the line; TransferProgressBegin sets it to the start time,
    // so a transfer shorter than PROGRESS_MS shows nothing.
    DWORD dwShown;
};
PROGRESS progress;

/* The name of a record left out, as the user knows it. */
std::string RecordName(const BYTE* pBlock)
{
    SHORT nCode;
    // Copied out instead of read through a SHORT pointer, because a byte block promises no
    // alignment.
    std::memcpy(&nCode, pBlock, sizeof nCode);
    char sz[2 * NAMEKEY_LEN + 8] = {};
    switch (TransferNewFormCode(nCode)) {
    case RQ_PROFESSIONAL:
        ProfessionalStringCat(sz, reinterpret_cast<const char*>(pBlock + REQPLAIN_RECORD));
        return sz;
    case RQ_CLIENT:
    case RQ_ACTIVITY:
        // Copies at most NAMEKEY_LEN - 1 bytes into the zeroed buffer, so the name stays
        // terminated even when it fills its field.
        std::memcpy(sz, pBlock + REQPLAIN_RECORD, NAMEKEY_LEN - 1);
        return sz;
    // A project is named together with its owner, joined by the text IDS_OVERWRITEOF, since the
    // block carries both names.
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

/* The records an export leaves out: the first few by name, and a count. */
struct LEFTOUT {
    std::vector<std::string> aNames;
    LONG nCount;
};

// Callback for the export, with the LEFTOUT of Exported as its context. Names stop being collected
// at NAMES_SHOWN but nCount goes on, and ReportLeftOut needs the difference of the two.
void NoteLeftOut(void* pContext, const BYTE* pBlock)
{
    auto* p = static_cast<LEFTOUT*>(pContext);
    if (p->aNames.size() < NAMES_SHOWN)
        p->aNames.push_back(RecordName(pBlock));
    ++p->nCount;
}

// Hands the count to the shared progress line; the FALSE of a cancelled transfer passes through to
// the export code.
BOOL ExportProgress(void*, LONG nDone)
{
    return TransferProgress(nDone);
}

void ReportLeftOut(HWND hDlg, const LEFTOUT& left)
{
    if (left.nCount == 0)
        return;
    std::string text = LoadText(IDS_NOTEXPORTED);
    for (const std::string& name : left.aNames)
        text += name + "\n";
    // With 13 records left out, aNames holds 10 and nCount is 13, so the last line of the report
    // speaks of 3 more. The loaded text is the format and must take exactly one long.
    if (left.nCount > static_cast<LONG>(left.aNames.size())) {
        char sz[64];
        std::snprintf(sz, sizeof sz, LoadText(IDS_NOTEXPORTEDMORE).c_str(),
                      static_cast<long>(left.nCount - static_cast<LONG>(left.aNames.size())));
        text += sz;
    }
    Warn(hDlg, text);
}

/* The dialog's state while it is shown. */
struct EXPORTDLGSTATE {
    HWND hwndOwner;
    int kind;
};
// Input of the dialog procedure, set by ExecExport before the dialog is created, because
// WM_INITDIALOG already reads the kind and the owner.
EXPORTDLGSTATE exportState;

BOOL OnExportOk(HWND hDlg)
{
    char szFile[CCH_FILENAME + 1] = {};
    GetDlgItemText(hDlg, IDC_EXP_FILENAME, szFile, sizeof szFile);
    // Any result but 0 means that the user has already seen a message or answered No. The dialog
    // stays open so that the name can be changed.
    if (CheckForExistance(hDlg, szFile, TRUE) != 0)
        return TRUE;
    BOOL bAll = IsDlgButtonChecked(hDlg, IDC_EXP_ALL) != 0;
    if (!Exported(hDlg, exportState.hwndOwner, szFile, exportState.kind, bAll))
        return TRUE;
    // Runs after the export, which has used the name as typed; only the name remembered for the
    // next time is put in upper case.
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
    // Off the step only the cancel flag is looked at, which keeps the call cheap for each record.
    // With a step of 256, counts such as 256 and 512 go on to the display and the input below.
    if (!progress.hDlg || nDone % PROGRESS_STEP != 0)
        return !progress.bCancelled;
    DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x54 it is
    // 0x64, that is 100 ms, and the line is updated.
    if (now - progress.dwShown >= PROGRESS_MS) {
        progress.dwShown = now;
        char sz[128];
        std::snprintf(sz, sizeof sz, LoadText(progress.idsFormat).c_str(), static_cast<long>(nDone));
        SetDlgItemText(progress.hDlg, progress.idLine, sz);
        UpdateWindow(progress.hDlg);
    }
    // Handles the dialog's waiting input, so a click on Cancel gets to EXPORTDLG in the middle of
    // the export and TransferCancel sets the flag returned below. Input is looked at even when the
    // line was not due for an update.
    DialogPumpInput(progress.hDlg, &progress.bCancelled);
    // Handling input can change the cursor, so the wait cursor is set again before the work goes
    // on.
    SetCursor(LoadCursor(0, IDC_WAIT));
    return !progress.bCancelled;
}

void TransferProgressEnd()
{
    // The window is tested because input was handled during the transfer and the dialog may be
    // gone by now.
    if (progress.hDlg && IsWindow(progress.hDlg))
        SetDlgItemText(progress.hDlg, progress.idLine, "");
    // Clears hDlg and the cancel flag together: the dialog no longer counts as busy, and its
    // Cancel closes it again.
    progress = {};
}

BOOL TransferBusy(HWND hDlg)
{
    // The test of hDlg itself keeps a null handle from matching the null that stands for an idle
    // state.
    return hDlg && progress.hDlg == hDlg;
}

void TransferCancel()
{
    // Only leaves a note. The transfer stops when its next TransferProgress call returns FALSE, so
    // the code that runs it can still finish in order.
    progress.bCancelled = TRUE;
}

// Returns 0 when the transfer may go on and -1 after a message or a No. For writing, a missing
// file is fine if its directory exists; for reading, the file itself must exist.
int CheckForExistance(HWND hDlg, LPCSTR pszFile, BOOL bForWriting)
{
    OFSTRUCT ofs {};
    // OF_PARSE only examines the name and opens nothing, so a file of that name is not touched
    // here.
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
    // A name without a directory part gives an empty szDir, which means the current directory and
    // is accepted.
    BOOL bDirectory = !szDir[0] || PlatformIsDirectory(szDir);
    if (bDirectory && bForWriting)
        return 0;
    if (bDirectory) {
        Warn(hDlg, LoadText(IDS_FILENOTFOUND));
        return -1;
    }
    // The directory test has failed by now. If even its attributes cannot be read, the path is
    // reported as bad, otherwise as a disk error.
    UINT err = GetFileAttributes(szDir) == INVALID_FILE_ATTRIBUTES ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    Warn(hDlg, LoadText(err == ERROR_PATH_NOT_FOUND ? IDS_BADPATH : IDS_DISKERROR));
    return -1;
}

// pszPrefix is the caption so far; the kind's name is appended, taken from the user's own
// terminology where there is a word for it. Clients and projects travel as one kind, so that
// caption names both.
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

// Returns the button pressed, IDOK or IDCANCEL, so the caller can tell going on from stopping.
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
    // Every kind other than TRANSFER_CLIENTS gets the word for a professional.
    std::string text = LoadText(IDS_INVALIDCHAR) + (kind == TRANSFER_CLIENTS ? words.szClient : words.szProfessional);
    return MessageBox(hDlg, text.c_str(), nullptr, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

static bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/' || ch == ':';
}

LPSTR StripPathName(LPCSTR pszFile, LPSTR out, int cchOut)
{
    // Moves behind each separator in turn, so the last one wins: "C:\DATA\X.EXP" gives "X.EXP",
    // and a name ending in a separator gives "".
    const char* pName = pszFile;
    for (const char* p = pszFile; *p; ++p)
        if (IsSeparator(*p))
            pName = p + 1;
    std::snprintf(out, static_cast<size_t>(cchOut), "%s", pName);
    return out;
}

LPSTR GetFilePath(LPCSTR pszFile, LPSTR out, int cchOut)
{
    // n ends as the length up to and including the last separator. For "C:\DATA\X.EXP" it is 8 and
    // the result is "C:\DATA\"; without a separator it stays 0 and the result is "".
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
    // One trailing separator is dropped first, otherwise the search below would find it and remove
    // nothing. "C:\A\B\" becomes "C:\A\B" and then "C:\A\"; a single name without separators
    // becomes "".
    if (!s.empty() && (s.back() == '\\' || s.back() == '/'))
        s.pop_back();
    size_t at = s.find_last_of("\\/:");
    s = at == std::string::npos ? std::string() : s.substr(0, at + 1);
    std::snprintf(out, static_cast<size_t>(cchOut), "%s", s.c_str());
    return out;
}

/* ---- Export -------------------------------------------------------------------------- */

int Exported(HWND hDlg, HWND hwndOwner, LPCSTR pszFile, int kind, BOOL bAll)
{
    if (!ValidKind(kind))
        return 0;
    // Tells the owner that its selection is about to be used; the matching message with 0 follows
    // after the export, whatever its result. A return added between the two would leave the owner
    // without it.
    if (!bAll && hwndOwner)
        SendMessage(hwndOwner, PM_SELECTIONS, 1, 0);
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    LEFTOUT left {};
    EXPORTHOOKS hooks = {&left, NoteLeftOut, ExportProgress};
    TransferProgressBegin(hDlg, IDC_EXP_PROGRESS, IDS_EXPORTPROGRESS);
    int rc = ExportRecordsToFile(pszFile, kind, bAll, WindowOfClassOpen(ListWindowClass(kind)), &hooks);
    // Ends the progress before any message box, so the line is empty and the dialog no longer busy
    // while the user reads the report.
    TransferProgressEnd();
    SetCursor(hcurOld);
    // Results other than EXPORT_FAILED and EXPORT_DONE give no message; the function returns 0 and
    // OnExportOk leaves the dialog open.
    if (rc == EXPORT_FAILED)
        Warn(hDlg, LoadText(IDS_WRITEERROR));
    else if (rc == EXPORT_DONE)
        ReportLeftOut(hDlg, left);
    if (!bAll && hwndOwner)
        SendMessage(hwndOwner, PM_SELECTIONS, 0, 0);
    return rc == EXPORT_DONE ? 1 : 0;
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
        // Without an owner or a selection the "selected" button is disabled and "all" is checked,
        // so OK cannot ask for an empty choice.
        BOOL bSelected = exportState.hwndOwner && SendMessage(exportState.hwndOwner, PM_QUERYSELECTION, 0, 0) != 0;
        EnableWindow(GetDlgItem(hDlg, IDC_EXP_SELECTED), bSelected);
        CheckRadioButton(hDlg, IDC_EXP_SELECTED, IDC_EXP_ALL, bSelected ? IDC_EXP_SELECTED : IDC_EXP_ALL);
        char szCaption[64] = {};
        // The caption from the dialog's template serves as the prefix to which the kind is added.
        GetWindowText(hDlg, szCaption, sizeof szCaption);
        SetImpExpCaption(hDlg, szCaption, exportState.kind);
        return TRUE;
    }
    case WM_COMMAND:
        // OK is ignored during an export: TransferProgress handles input while records are being
        // written, and a second OK would start another export inside the first.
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
    // State and modal window handle are saved and put back, so a dialog that was already open
    // finds its own values again. WM_DESTROY sets hwndModalDLG to 0, which is why it has to be
    // restored here.
    EXPORTDLGSTATE saved = exportState;
    exportState = {hwnd, kind};
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = LoadGenericParamDialog(hwnd, IDS_EXPORTDIALOG, EXPORTDLG, kind);
    hwndModalDLG = hwndModalBefore;
    exportState = saved;
    // Only the 1 that OnExportOk passes to EndDialog counts as success; any other result, such as
    // that of a dialog that could not be created, becomes 0.
    return nResult == 1 ? 1 : 0;
}
