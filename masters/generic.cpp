/*
** The record dialogs of clients, professionals and activities (generic.h).
**
** The record dialog is a child of its record window, the dialog window of
** kit/dialog_window.h, and reaches the window's data through it.
** The request block holds the record as the window opened it; the fields
** are moved into it when the user saves, when the window is closed from
** outside (PM_STOREFIELDS) and, for the pages, when a page ends with OK.
**
** The modified value of the window accumulates what changed: bit 0 for the
** record dialog's own fields, the result of every page that ended with a
** change, and 100 once a save found the name changed.
*/
#include "masters/generic.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "masters/project_dialog.h"
#include "masters/projects.h"
#include "masters/record_checks.h"
#include "masters/record_window.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

/* ---- Records and their blocks ---------------------------------------------- */

/* The request blocks of the three kinds: the code, then the record. */
struct CLIENTBLOCK {
    REQPLAIN h;
    CLIENT rec;
};
struct PROFESSIONALBLOCK {
    REQPLAIN h;
    PROFESSIONAL rec;
};
struct ACTIVITYBLOCK {
    REQPLAIN h;
    ACTIVITY rec;
};
static_assert(sizeof(CLIENTBLOCK) == 506 && sizeof(PROFESSIONALBLOCK) == 288 && sizeof(ACTIVITYBLOCK) == 140);

/* Entry limits of the record dialog's fields. */
constexpr int NAME_CHARS = 35;
constexpr int LASTNAME_CHARS = 20;
constexpr int FIRSTNAME_CHARS = 14;
constexpr int NOTES_CHARS = 80;

/* Help contexts. */
constexpr DWORD HELP_CLIENTNEW = 105, HELP_CLIENTOPEN = 106;
constexpr DWORD HELP_PROFESSIONALNEW = 201, HELP_PROFESSIONALOPEN = 225;
constexpr DWORD HELP_ACTIVITYNEW = 301, HELP_ACTIVITYOPEN = 322;
constexpr DWORD HELP_CLIENTOPTIONS = 107, HELP_PROFESSIONALOPTIONS = 202, HELP_ACTIVITYOPTIONS = 302;
constexpr DWORD HELP_CLIENTINFO = 108, HELP_PROFESSIONALINFO = 203;
constexpr DWORD HELP_PAYMENT = 109;

/* Results of the name check, as DialogErrorCheck reads them. */
constexpr SHORT NAME_BLANK = 4;
constexpr SHORT NAME_INVALID = 7;

/* The letters the record dialogs' own controls use, which the office's
** words must not take. */
constexpr char ACTIVITY_LETTERS[] = "NCO";
constexpr char CLIENT_LETTERS[] = "OIPNC";

/* Bytes of a record that the dialog clears for the next new record. */
static UINT RecordBytes(SHORT kind)
{
    switch (kind) {
    case RECORD_CLIENT: return sizeof(CLIENT);
    case RECORD_PROFESSIONAL: return sizeof(PROFESSIONAL);
    default: return sizeof(ACTIVITY);
    }
}

/* The request code of the kind's records. */
static SHORT RequestCode(SHORT kind)
{
    switch (kind) {
    case RECORD_CLIENT: return RQ_CLIENT;
    case RECORD_PROFESSIONAL: return RQ_PROFESSIONAL;
    default: return RQ_ACTIVITY;
    }
}


/* The fields of a record that the record dialog edits, in the block. */
struct NAMEFIELDS {
    char* pName;        /* the name, or the professional's last name */
    int cbName;
    char* pFirst;       /* the professional's first name, else nullptr */
    int cbFirst;
    char* pNotes;
    int cbNotes;
};

static NAMEFIELDS NameFields(SHORT kind, BYTE* pBlock)
{
    BYTE* pRec = pBlock + REQPLAIN_RECORD;
    switch (kind) {
    case RECORD_CLIENT: {
        auto* c = reinterpret_cast<CLIENT*>(pRec);
        return {c->szName, sizeof c->szName, nullptr, 0, c->szNotes, sizeof c->szNotes};
    }
    case RECORD_PROFESSIONAL: {
        auto* p = reinterpret_cast<PROFESSIONAL*>(pRec);
        return {p->szLastName, sizeof p->szLastName, p->szFirstName, sizeof p->szFirstName, p->szNotes,
                sizeof p->szNotes};
    }
    default: {
        auto* a = reinterpret_cast<ACTIVITY*>(pRec);
        return {a->szName, sizeof a->szName, nullptr, 0, a->szNotes, sizeof a->szNotes};
    }
    }
}

/* The field of the name, or of the professional's last name. */
static int NameFieldId(SHORT kind)
{
    switch (kind) {
    case RECORD_CLIENT: return IDC_GEN_CLIENTNAME;
    case RECORD_PROFESSIONAL: return IDC_GEN_LASTNAME;
    default: return IDC_GEN_ACTNAME;
    }
}

/* The office's word for the kind of record. */
static void KindWord(SHORT kind, LPSTR pszOut, int cchOut)
{
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    const char* pszWord = kind == RECORD_CLIENT         ? words.szClient
                          : kind == RECORD_PROFESSIONAL ? words.szProfessional
                                                        : words.szActivity;
    std::snprintf(pszOut, static_cast<size_t>(cchOut), "%s", pszWord);
}

static void Warn(HWND hwnd, LPCSTR pszText)
{
    MessageBox(hwnd, pszText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* ---- The record window's data ---------------------------------------------- */

static void FreeOpeningName(MDIDLGDATA* pData)
{
    if (pData->hOpeningName) {
        LocalFree(pData->hOpeningName);
        pData->hOpeningName = 0;
    }
}

/* Ends the record window: the opening name is released and the window,
** marked closing, closes without asking. */
static void CloseRecordWindow(HWND hDlg)
{
    if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
        FreeOpeningName(pData);
        UnlockDlgWindowData(hDlg);
    }
    CloseDlgWindow(hDlg);
}

/* ---- Layout ------------------------------------------------------------------ */

void GetDlgRect(HWND hDlg, int nID, RECT* prc)
{
    GetWindowRect(GetDlgItem(hDlg, nID), prc);
    POINT topLeft = {prc->left, prc->top};
    POINT bottomRight = {prc->right, prc->bottom};
    ScreenToClient(hDlg, &topLeft);
    ScreenToClient(hDlg, &bottomRight);
    *prc = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void PositionDlgControl(HWND hDlg, int nID, int dy)
{
    HWND hwndControl = GetDlgItem(hDlg, nID);
    if (!hwndControl)
        return;
    RECT rc;
    GetDlgRect(hDlg, nID, &rc);
    MoveWindow(hwndControl, rc.left, rc.top - dy, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

/* The width of a control's text in the control's font, "&" not counted. */
static int TextWidth(HWND hwndControl)
{
    char szText[64], szShown[64];
    GetWindowText(hwndControl, szText, sizeof szText);
    int n = 0;
    for (const char* p = szText; *p; ++p)
        if (*p != '&' || p[1] == '&')
            szShown[n++] = *p;
    szShown[n] = '\0';
    HDC hdc = GetDC(hwndControl);
    HGDIOBJ hFont = static_cast<HGDIOBJ>(SendMessage(hwndControl, WM_GETFONT, 0, 0));
    HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : 0;
    int cx = LOWORD(GetTextExtent(hdc, szShown, n));
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(hwndControl, hdc);
    return cx;
}

void ClientPositionLowerButtons(HWND hDlg)
{
    RECT rcDlg, rcSave, rcProject, rcCancel;
    GetClientRect(hDlg, &rcDlg);
    GetDlgRect(hDlg, IDOK, &rcSave);
    GetDlgRect(hDlg, IDC_GEN_PROJECTS, &rcProject);
    GetDlgRect(hDlg, IDCANCEL, &rcCancel);
    int cw = nSystemFontWidth > 0 ? nSystemFontWidth : LOWORD(GetDialogBaseUnits());
    int W = rcDlg.right - rcDlg.left;
    int w = rcSave.right - rcSave.left;
    /* The button's text with a character's margin on either side. */
    int t = TextWidth(GetDlgItem(hDlg, IDC_GEN_PROJECTS)) + 2 * cw;
    if (t >= w && t > W - 2 * w - 4 * cw)
        t = W - 2 * w - 4 * cw;
    int g = (W - 2 * w - t) / 4;
    int h = rcSave.bottom - rcSave.top;
    MoveWindow(GetDlgItem(hDlg, IDOK), g, rcSave.top, w, h, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDC_GEN_PROJECTS), 2 * g + w, rcProject.top, t, h, TRUE);
    MoveWindow(GetDlgItem(hDlg, IDCANCEL), 3 * g + w + t, rcCancel.top, w, h, TRUE);
}

/* Outside mode "new" the check box goes and everything below it moves up by
** the distance from its top to the Options button's top. */
static void HideCloseAfterAdding(HWND hDlg, SHORT kind)
{
    RECT rcCheck, rcOptions, rcWindow;
    GetDlgRect(hDlg, IDC_GEN_CLOSEAFTER, &rcCheck);
    GetDlgRect(hDlg, IDC_GEN_OPTIONS, &rcOptions);
    int dy = rcOptions.top - rcCheck.top;
    ShowWindow(GetDlgItem(hDlg, IDC_GEN_CLOSEAFTER), SW_HIDE);
    PositionDlgControl(hDlg, IDOK, dy);
    PositionDlgControl(hDlg, IDCANCEL, dy);
    PositionDlgControl(hDlg, IDC_GEN_OPTIONS, dy);
    if (kind == RECORD_CLIENT || kind == RECORD_PROFESSIONAL)
        PositionDlgControl(hDlg, IDC_GEN_INFO, dy);
    if (kind == RECORD_CLIENT) {
        PositionDlgControl(hDlg, IDC_GEN_PAYMENT, dy);
        PositionDlgControl(hDlg, IDC_GEN_PROJECTS, dy);
    }
    GetWindowRect(hDlg, &rcWindow);
    SetWindowPos(hDlg, 0, 0, 0, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top - dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/* A label or button that shows an office's word with ":" or "..." after it
** and an accelerator letter outside szExcluded; returns the letter. */
static char SetWordText(HWND hDlg, int nID, LPCSTR pszWord, LPCSTR pszAfter, LPCSTR pszExcluded)
{
    char szText[48];
    std::snprintf(szText, sizeof szText - 1, "%s%s", pszWord, pszAfter);
    char ch = SetAccKey(szText, pszExcluded);
    SetDlgItemText(hDlg, nID, szText);
    return ch;
}

/* ---- Opening ----------------------------------------------------------------- */

void InitGenericDlgEdits(HWND hDlg, SHORT kind, HLOCAL hBlock)
{
    auto* pBlock = static_cast<BYTE*>(LocalLock(hBlock));
    NAMEFIELDS f = NameFields(kind, pBlock);
    int idName = NameFieldId(kind);
    SendDlgItemMessage(hDlg, idName, EM_LIMITTEXT, kind == RECORD_PROFESSIONAL ? LASTNAME_CHARS : NAME_CHARS, 0);
    SendDlgItemMessage(hDlg, IDC_GEN_NOTES, EM_LIMITTEXT, NOTES_CHARS, 0);
    SetDlgItemText(hDlg, idName, f.pName);
    if (kind == RECORD_PROFESSIONAL) {
        SendDlgItemMessage(hDlg, IDC_GEN_FIRSTNAME, EM_LIMITTEXT, FIRSTNAME_CHARS, 0);
        SetDlgItemText(hDlg, IDC_GEN_FIRSTNAME, f.pFirst);
    }
    SetDlgItemText(hDlg, IDC_GEN_NOTES, f.pNotes);
    LocalUnlock(hBlock);
}

/* The labels that carry the office's words: the activity's label; the
** client's label and project button, the lower buttons laid out again. */
static void ShowKindWords(HWND hDlg, SHORT kind)
{
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    if (kind == RECORD_ACTIVITY) {
        SetWordText(hDlg, IDC_GEN_ACTLABEL, words.szActivity, ":", ACTIVITY_LETTERS);
    } else if (kind == RECORD_CLIENT) {
        char szExcluded[sizeof CLIENT_LETTERS + 1];
        std::strcpy(szExcluded, CLIENT_LETTERS);
        char ch = SetWordText(hDlg, IDC_GEN_CLIENTLABEL, words.szClient, ":", CLIENT_LETTERS);
        size_t n = std::strlen(szExcluded);
        szExcluded[n] = ch;
        szExcluded[n + (ch ? 1 : 0)] = '\0';
        SetWordText(hDlg, IDC_GEN_PROJECTS, words.szProject, "...", szExcluded);
        ClientPositionLowerButtons(hDlg);
    }
}

static BOOL GenericInitDialog(HWND hDlg)
{
    MDIDLGDATA* pData = LockDlgWindowData(hDlg);
    if (!pData)
        return TRUE;
    pData->hDlg = hDlg;
    SHORT kind = pData->nKind;

    /* 1. The office's words, with letters the dialog's own controls leave. */
    ShowKindWords(hDlg, kind);

    /* 2. A new record is added; any other shows without "Close after adding". */
    if (pData->nMode == RECORD_NEW) {
        char szAdd[16];
        LoadString(hInst, IDS_ADD, szAdd, sizeof szAdd);
        SetDlgItemText(hDlg, IDOK, szAdd);
        CheckDlgButton(hDlg, IDC_GEN_CLOSEAFTER, 1);
    } else {
        HideCloseAfterAdding(hDlg, kind);
    }
    if (pData->nMode == RECORD_OPEN && !pData->hOpeningName && pData->hData) {
        pData->hOpeningName = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, NAMEKEY_LEN);
        if (pData->hOpeningName) {
            auto* pBlock = static_cast<BYTE*>(LocalLock(pData->hData));
            std::memcpy(LocalLock(pData->hOpeningName), pBlock + REQPLAIN_RECORD, NAMEKEY_LEN);
            LocalUnlock(pData->hOpeningName);
            LocalUnlock(pData->hData);
        }
    }

    /* 3. The fields; nothing has changed yet. A block that the window
    ** allocated for a new record is zero-filled: it gets its code here. */
    if (pData->hData) {
        auto* pBlock = static_cast<REQPLAIN*>(LocalLock(pData->hData));
        pBlock->nCode = RequestCode(kind);
        LocalUnlock(pData->hData);
        InitGenericDlgEdits(hDlg, kind, pData->hData);
    }
    pData->nModified = 0;
    UnlockDlgWindowData(hDlg);
    bErrorReported = FALSE;
    return TRUE;
}

/* ---- Storing and checking ------------------------------------------------------ */

/* Reads a field trimmed into a record's text of cb bytes, the unused bytes
** zeroed; TRUE when the text differs from what the record held. */
static BOOL StoreText(HWND hDlg, int nID, char* pDest, int cb)
{
    char szText[128] = {};
    EditGetStrings(szText, cb, GetDlgItem(hDlg, nID));
    BOOL bChanged = std::strncmp(szText, pDest, static_cast<size_t>(cb)) != 0;
    std::memset(pDest, 0, static_cast<size_t>(cb));
    std::memcpy(pDest, szText, std::strlen(szText));
    return bChanged;
}

void DialogStore(HWND hDlg)
{
    MDIDLGDATA* pData = LockDlgWindowData(hDlg);
    if (!pData)
        return;
    if (pData->hData) {
        auto* pBlock = static_cast<BYTE*>(LocalLock(pData->hData));
        NAMEFIELDS f = NameFields(pData->nKind, pBlock);
        BOOL bChanged = StoreText(hDlg, NameFieldId(pData->nKind), f.pName, f.cbName);
        if (f.pFirst)
            bChanged |= StoreText(hDlg, IDC_GEN_FIRSTNAME, f.pFirst, f.cbFirst);
        bChanged |= StoreText(hDlg, IDC_GEN_NOTES, f.pNotes, f.cbNotes);
        if (bChanged)
            pData->nModified |= 1;
        LocalUnlock(pData->hData);
    }
    UnlockDlgWindowData(hDlg);
}

/* 0 for a name that may be saved, else NAME_BLANK or NAME_INVALID. */
static SHORT CheckName(SHORT kind, const char* pName)
{
    unsigned char ch = static_cast<unsigned char>(pName[0]);
    if (!ch)
        return NAME_BLANK;
    if (NameHoldsQuote(pName, NAMEKEY_LEN))
        return NAME_INVALID;
    bool bLetter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    bool bDigit = ch >= '0' && ch <= '9';
    if (kind == RECORD_CLIENT && !bLetter && !bDigit)
        return NAME_INVALID;
    if (kind == RECORD_PROFESSIONAL && !bLetter)
        return NAME_INVALID;
    return 0;
}

int DialogErrorCheck(HWND hwnd, SHORT rc, SHORT kind)
{
    if (rc == DBV_OK)
        return 0;
    UINT idText = rc == DBV_DUPLICATE ? IDS_DUPLICATE : rc == NAME_BLANK ? IDS_BLANK : rc == NAME_INVALID ? IDS_INVALIDCHAR : 0;
    if (idText) {
        char szText[128], szWord[32];
        LoadString(hInst, idText, szText, sizeof szText);
        KindWord(kind, szWord, sizeof szWord);
        std::strncat(szText, szWord, sizeof szText - std::strlen(szText) - 1);
        Warn(hwnd, szText);
    }
    return 1;
}

/* A result of the data store that leaves the record written. */
static bool Written(SHORT rc)
{
    return rc == DBV_OK || rc == DBV_LIMIT;
}

/* Renames a record: the block is written as a new record, a client's
** projects move to the new name, and the record under the opening name is
** deleted, all in one transaction, so that a failure anywhere leaves the
** record as it was under its old name. */
static SHORT RenameRecord(MDIDLGDATA* pData, BYTE* pBlock, const char* pOpeningName)
{
    if (!dbv_BeginBulk(0))
        return DBV_FAILED;
    SHORT rc = dbv_Write(pData->hData);
    if (Written(rc) && pData->nKind == RECORD_CLIENT) {
        SHORT rcProjects = UpdateProjectDataBase(pData, reinterpret_cast<CLIENT*>(pBlock + REQPLAIN_RECORD));
        if (rcProjects != DBV_OK)
            rc = rcProjects;
    }
    if (Written(rc)) {
        char szNewName[NAMEKEY_LEN];
        std::memcpy(szNewName, pBlock + REQPLAIN_RECORD, NAMEKEY_LEN);
        std::memcpy(pBlock + REQPLAIN_RECORD, pOpeningName, NAMEKEY_LEN);
        SHORT rcDelete = dbv_Delete(pData->hData);
        std::memcpy(pBlock + REQPLAIN_RECORD, szNewName, NAMEKEY_LEN);
        if (rcDelete != DBV_OK)
            rc = rcDelete;
    }
    SHORT rcEnd = dbv_EndBulk(Written(rc));
    if (Written(rc) && rcEnd != DBV_OK)
        rc = rcEnd;
    return rc;
}

/* Writes a new record; a client's projects move from the provisional key to
** its name in the same transaction. */
static SHORT AddRecord(MDIDLGDATA* pData, BYTE* pBlock)
{
    if (pData->nKind != RECORD_CLIENT)
        return dbv_Write(pData->hData);
    if (!dbv_BeginBulk(0))
        return DBV_FAILED;
    SHORT rc = dbv_Write(pData->hData);
    if (Written(rc)) {
        SHORT rcProjects = UpdateProjectDataBase(pData, reinterpret_cast<CLIENT*>(pBlock + REQPLAIN_RECORD));
        if (rcProjects != DBV_OK)
            rc = rcProjects;
    }
    SHORT rcEnd = dbv_EndBulk(Written(rc));
    if (Written(rc) && rcEnd != DBV_OK)
        rc = rcEnd;
    return rc;
}

/* What became of a save. */
enum SAVEOUTCOME { SAVE_STAYOPEN, SAVE_NEXT, SAVE_CLOSE };

static SAVEOUTCOME SaveRecord(HWND hDlg, MDIDLGDATA* pData)
{
    SHORT kind = pData->nKind;
    auto* pBlock = static_cast<BYTE*>(LocalLock(pData->hData));
    NAMEFIELDS f = NameFields(kind, pBlock);

    /* 2. The name must be given and begin as the kind asks. */
    SHORT rc = CheckName(kind, f.pName);
    if (rc == 0 && f.pFirst && NameHoldsQuote(f.pFirst, f.cbFirst))
        rc = NAME_INVALID;
    if (rc == 0 && pData->nMode == RECORD_OPEN) {
        char szOpening[NAMEKEY_LEN] = {};
        if (pData->hOpeningName) {
            std::memcpy(szOpening, LocalLock(pData->hOpeningName), NAMEKEY_LEN);
            LocalUnlock(pData->hOpeningName);
        }
        bool bRenamed;
        if (kind == RECORD_PROFESSIONAL)
            bRenamed = strncasecmp(f.pName, szOpening, static_cast<size_t>(f.cbName)) != 0 ||
                       strncasecmp(f.pFirst, szOpening + f.cbName, static_cast<size_t>(f.cbFirst)) != 0;
        else
            bRenamed = strncasecmp(f.pName, szOpening, NAMEKEY_LEN) != 0;

        /* 3. A saved record: renamed, changed or untouched. */
        if (bRenamed) {
            pData->nModified = MODIFIED_NAME;
            if (HasFormsOrInvoices(kind, szOpening)) {
                char szText[160], szName[48];
                RecordDisplayName(kind, szOpening, szName);
                std::snprintf(szText, sizeof szText, "%s", szName);
                LoadString(hInst, IDS_ACTIVEFORMS, szText + std::strlen(szText),
                           static_cast<int>(sizeof szText - std::strlen(szText)));
                Warn(hDlg, szText);
                pData->nModified = 1;
                LocalUnlock(pData->hData);
                return SAVE_STAYOPEN;
            }
            rc = RenameRecord(pData, pBlock, szOpening);
        } else if (pData->nModified >= 1) {
            /* A value of 100 left by a rename that failed, with the name
            ** since put back, still means the record changed. */
            rc = dbv_Update(pData->hData);
        }
    } else if (rc == 0) {
        /* 4. A new record. */
        rc = AddRecord(pData, pBlock);
    }
    if (rc == DBV_LIMIT)
        rc = DBV_OK;

    /* 5. The warning of a failure; the dialog stays open. */
    if (DialogErrorCheck(hDlg, rc, kind)) {
        LocalUnlock(pData->hData);
        if (rc == DBV_DUPLICATE || rc == NAME_BLANK || rc == NAME_INVALID)
            DlgFocusFieldLater(hDlg, NameFieldId(kind));
        return SAVE_STAYOPEN;
    }

    /* 6. The next new record, or the end of the window. */
    if (pData->nMode == RECORD_NEW && !IsDlgButtonChecked(hDlg, IDC_GEN_CLOSEAFTER)) {
        std::memset(pBlock + REQPLAIN_RECORD, 0, RecordBytes(kind));
        LocalUnlock(pData->hData);
        pData->nModified = 0;
        return SAVE_NEXT;
    }
    LocalUnlock(pData->hData);
    return SAVE_CLOSE;
}

static void GenericSave(HWND hDlg)
{
    DialogStore(hDlg);
    MDIDLGDATA* pData = LockDlgWindowData(hDlg);
    if (!pData)
        return;
    SAVEOUTCOME outcome = pData->hData ? SaveRecord(hDlg, pData) : SAVE_CLOSE;
    SHORT kind = pData->nKind;
    UnlockDlgWindowData(hDlg);
    if (outcome == SAVE_NEXT) {
        SetDlgItemText(hDlg, NameFieldId(kind), "");
        if (kind == RECORD_PROFESSIONAL)
            SetDlgItemText(hDlg, IDC_GEN_FIRSTNAME, "");
        SetDlgItemText(hDlg, IDC_GEN_NOTES, "");
        SetFocus(GetDlgItem(hDlg, NameFieldId(kind)));
    } else if (outcome == SAVE_CLOSE) {
        CloseRecordWindow(hDlg);
    }
}

static void GenericCancel(HWND hDlg)
{
    if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
        if (pData->nKind == RECORD_CLIENT && (pData->nMode == RECORD_NEW || pData->nMode == RECORD_NEWFROMFORM))
            DeleteProjectDataBase(pData, nullptr);
        UnlockDlgWindowData(hDlg);
    }
    CloseRecordWindow(hDlg);
}

/* Runs a page on the record's block and adds what it changed to the
** window's modified value. */
static void RunPage(HWND hDlg, UINT idTemplate, DLGPROC pfnPage)
{
    MDIDLGDATA* pData = LockDlgWindowData(hDlg);
    if (!pData || !pData->hData) {
        if (pData)
            UnlockDlgWindowData(hDlg);
        return;
    }
    HLOCAL hBlock = pData->hData;
    SHORT kind = pData->nKind;
    UnlockDlgWindowData(hDlg);
    int nResult = LoadGenericParamDialog(hDlg, idTemplate, pfnPage, MAKELPARAM(hBlock, kind));
    if (nResult > 0 && (pData = LockDlgWindowData(hDlg))) {
        pData->nModified = static_cast<SHORT>(pData->nModified | nResult);
        UnlockDlgWindowData(hDlg);
    }
}

BOOL GenericDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    WORD wNotify = HIWORD(lParam);
    if (nID == IDC_GEN_CLIENTNAME || nID == IDC_GEN_ACTNAME || nID == IDC_GEN_LASTNAME ||
        nID == IDC_GEN_FIRSTNAME || nID == IDC_GEN_NOTES) {
        HWND hwndField = GetDlgItem(hDlg, nID);
        if (wNotify == EN_KILLFOCUS) {
            char szText[128];
            EditGetStrings(szText, sizeof szText, hwndField);
        } else if (wNotify == EN_SETFOCUS) {
            SendMessage(hwndField, EM_SETSEL, 0, MAKELPARAM(0, 0));
        }
        return TRUE;
    }
    SHORT kind = RECORD_ACTIVITY;
    if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
        kind = pData->nKind;
        UnlockDlgWindowData(hDlg);
    }
    switch (nID) {
    case IDOK:
        GenericSave(hDlg);
        return TRUE;
    case IDCANCEL:
        GenericCancel(hDlg);
        return TRUE;
    case IDC_GEN_OPTIONS:
        RunPage(hDlg, kind == RECORD_ACTIVITY ? IDS_ACTOPTIONSDIALOG : IDS_OPTIONSDIALOG, GENERICOPTIONSDLG);
        return TRUE;
    case IDC_GEN_INFO:
        RunPage(hDlg, kind == RECORD_CLIENT ? IDS_CLIENTINFODIALOG : IDS_PROINFODIALOG, GENERICINFODLG);
        return TRUE;
    case IDC_GEN_PAYMENT:
        RunPage(hDlg, IDS_PAYMENTDIALOG, GENERICPAYMENTDLG);
        return TRUE;
    case IDC_GEN_PROJECTS:
        ProjectDialog(hDlg);
        return TRUE;
    }
    return FALSE;
}

static DWORD RecordHelpContext(SHORT kind, SHORT mode)
{
    bool bNew = mode != RECORD_OPEN;
    switch (kind) {
    case RECORD_CLIENT: return bNew ? HELP_CLIENTNEW : HELP_CLIENTOPEN;
    case RECORD_PROFESSIONAL: return bNew ? HELP_PROFESSIONALNEW : HELP_PROFESSIONALOPEN;
    default: return bNew ? HELP_ACTIVITYNEW : HELP_ACTIVITYOPEN;
    }
}

BOOL GENERICDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return GenericInitDialog(hDlg);
    case WM_COMMAND:
        return GenericDLGCommand(hDlg, wParam, lParam);
    case PM_STOREFIELDS:
        DialogStore(hDlg);
        return TRUE;
    case PM_FOCUSFIELD:
        if (wParam) {
            DlgFocusField(hDlg, static_cast<int>(wParam));
        } else if (!IsChild(hDlg, GetFocus())) {
            if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
                int nID = NameFieldId(pData->nKind);
                UnlockDlgWindowData(hDlg);
                SetFocus(GetDlgItem(hDlg, nID));
            }
        }
        return TRUE;
    case PM_HELPCONTEXT:
        if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
            dwHelpContext = RecordHelpContext(pData->nKind, pData->nMode);
            UnlockDlgWindowData(hDlg);
        }
        return TRUE;
    case PM_TERMINOLOGY:
        if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
            SHORT kind = pData->nKind;
            UnlockDlgWindowData(hDlg);
            ShowKindWords(hDlg, kind);
        }
        return TRUE;
    case WM_DESTROY:
        if (MDIDLGDATA* pData = LockDlgWindowData(hDlg)) {
            FreeOpeningName(pData);
            UnlockDlgWindowData(hDlg);
        }
        return FALSE;
    }
    return FALSE;
}

/* ---- The pages ------------------------------------------------------------------ */

/* The page being shown (one at a time: they are modal). */
static HLOCAL hPageBlock;      /* the record's request block */
static SHORT nPageKind;        /* RECORD_ kind */
static int nDlgModified;       /* 1 once OK stored a change */

/* Begins a page: its block and kind, the latch cleared, the dialog current. */
static void BeginPage(HWND hDlg, LPARAM lParam)
{
    hPageBlock = static_cast<HLOCAL>(LOWORD(lParam));
    nPageKind = static_cast<SHORT>(HIWORD(lParam));
    nDlgModified = 0;
    bErrorReported = FALSE;
    hwndModalDLG = hDlg;
    CenterDialogBox(hDlg);
}

static BYTE* LockPageRecord()
{
    return static_cast<BYTE*>(LocalLock(hPageBlock)) + REQPLAIN_RECORD;
}

static void UnlockPageRecord()
{
    LocalUnlock(hPageBlock);
}

/* Stores a value of the record, noting a change. */
template <typename T>
static void StoreValue(T* pField, T value)
{
    T old;
    std::memcpy(&old, pField, sizeof old);
    if (old != value) {
        std::memcpy(pField, &value, sizeof value);
        nDlgModified = 1;
    }
}

template <typename T>
static T ReadValue(const T* pField)
{
    T value;
    std::memcpy(&value, pField, sizeof value);
    return value;
}

static void SetMoneyText(HWND hDlg, int nID, LONG nCents)
{
    char sz[UNITS_NUMBER_TEXT];
    std::snprintf(sz, sizeof sz, "%.2f", static_cast<double>(nCents) / 100.0);
    SetDlgItemText(hDlg, nID, sz);
}

static void SetPercentText(HWND hDlg, int nID, LONG nThousandths)
{
    char sz[UNITS_NUMBER_TEXT];
    std::snprintf(sz, sizeof sz, "%.3f", static_cast<double>(nThousandths) / 1000.0);
    SetDlgItemText(hDlg, nID, sz);
}

static void LimitText(HWND hDlg, int nID, int nChars)
{
    SendDlgItemMessage(hDlg, nID, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}

/* A money field checked against its limit; TRUE when it fails (the warning
** shown once, the focus going back to the field). */
static BOOL CheckMoneyField(HWND hDlg, int nID, float fLimit, UINT idMessage)
{
    bErrorReported = DlgCheckAmount(hDlg, nID, fLimit, idMessage, !bErrorReported);
    if (bErrorReported)
        DlgFocusFieldLater(hDlg, nID);
    return bErrorReported;
}

static BOOL CheckPercentField(HWND hDlg, int nID)
{
    bErrorReported = DlgCheckPercentage(hDlg, nID, !bErrorReported);
    if (bErrorReported)
        DlgFocusFieldLater(hDlg, nID);
    return bErrorReported;
}

/* The answers every page gives the same way. */
static BOOL PageMessage(HWND hDlg, UINT msg, WPARAM wParam, DWORD dwHelp)
{
    switch (msg) {
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = dwHelp;
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

/* ---- Options ---- */

/* Where the options live in each kind of record. */
struct OPTIONFIELDS {
    LONG* pRate;
    LONG* pFixed;
    LONG* pExpense;            /* activities only, else nullptr */
    SHORT* pMinimum;
    BYTE* pRounding;
};

static OPTIONFIELDS OptionFields(BYTE* pRec)
{
    switch (nPageKind) {
    case RECORD_CLIENT: {
        auto* c = reinterpret_cast<CLIENT*>(pRec);
        return {&c->lRate, &c->lFixedAmount, nullptr, &c->nMinimumBillable, &c->bRounding};
    }
    case RECORD_PROFESSIONAL: {
        auto* p = reinterpret_cast<PROFESSIONAL*>(pRec);
        return {&p->lRate, &p->lFixedAmount, nullptr, &p->nMinimumBillable, &p->bRounding};
    }
    default: {
        auto* a = reinterpret_cast<ACTIVITY*>(pRec);
        return {&a->lRate, &a->lFixedAmount, &a->lExpenseAmount, &a->nMinimumBillable, &a->bRounding};
    }
    }
}

static void InitOptions(HWND hDlg)
{
    InitRoundingCombo(hDlg, IDC_GEN_ROUNDING);
    LimitText(hDlg, IDC_GEN_RATE, 8);
    LimitText(hDlg, IDC_GEN_MINIMUM, 5);
    LimitText(hDlg, IDC_GEN_FIXED, 9);
    LimitText(hDlg, IDC_GEN_EXPENSE, 9);
    OPTIONFIELDS o = OptionFields(LockPageRecord());
    SetMoneyText(hDlg, IDC_GEN_RATE, ReadValue(o.pRate));
    SetMoneyText(hDlg, IDC_GEN_FIXED, ReadValue(o.pFixed));
    if (o.pExpense)
        SetMoneyText(hDlg, IDC_GEN_EXPENSE, ReadValue(o.pExpense));
    char sz[UNITS_NUMBER_TEXT];
    std::snprintf(sz, sizeof sz, "%.2f", ReadValue(o.pMinimum) / 60.0);
    SetDlgItemText(hDlg, IDC_GEN_MINIMUM, sz);
    EditGetTime(GetDlgItem(hDlg, IDC_GEN_MINIMUM), FALSE);
    BYTE bRounding = *o.pRounding;
    SendDlgItemMessage(hDlg, IDC_GEN_ROUNDING, CB_SETCURSEL, bRounding < ROUNDING_METHODS ? bRounding : 0, 0);
    UnlockPageRecord();
}

void DialogOptionsStore(HWND hDlg)
{
    OPTIONFIELDS o = OptionFields(LockPageRecord());
    StoreValue(o.pRate, MoneyToCents(EditGetRate(GetDlgItem(hDlg, IDC_GEN_RATE))));
    StoreValue(o.pFixed, MoneyToCents(EditGetRate(GetDlgItem(hDlg, IDC_GEN_FIXED))));
    if (o.pExpense)
        StoreValue(o.pExpense, MoneyToCents(EditGetRate(GetDlgItem(hDlg, IDC_GEN_EXPENSE))));
    StoreValue(o.pMinimum, static_cast<SHORT>(EditGetTime(GetDlgItem(hDlg, IDC_GEN_MINIMUM), FALSE)));
    LRESULT nMethod = SendDlgItemMessage(hDlg, IDC_GEN_ROUNDING, CB_GETCURSEL, 0, 0);
    if (nMethod >= 0 && nMethod < ROUNDING_METHODS)
        StoreValue(o.pRounding, static_cast<BYTE>(nMethod));
    UnlockPageRecord();
}

BOOL GenericOptionsDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    switch (nID) {
    case IDC_GEN_RATE:
    case IDC_GEN_FIXED:
    case IDC_GEN_EXPENSE:
        if (HIWORD(lParam) == EN_KILLFOCUS)
            EditGetRate(GetDlgItem(hDlg, nID));
        return TRUE;
    case IDC_GEN_MINIMUM:
        if (HIWORD(lParam) == EN_KILLFOCUS)
            EditGetTime(GetDlgItem(hDlg, nID), FALSE);
        return TRUE;
    case IDOK:
        if (CheckMoneyField(hDlg, IDC_GEN_RATE, AMOUNT_LIMIT_9999, IDS_MAX_9999) ||
            CheckMoneyField(hDlg, IDC_GEN_FIXED, AMOUNT_LIMIT_999999, IDS_MAX_999999) ||
            (nPageKind == RECORD_ACTIVITY &&
             CheckMoneyField(hDlg, IDC_GEN_EXPENSE, AMOUNT_LIMIT_999999, IDS_MAX_999999)))
            return TRUE;
        DialogOptionsStore(hDlg);
        EndDialog(hDlg, nDlgModified);
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL GENERICOPTIONSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        BeginPage(hDlg, lParam);
        InitOptions(hDlg);
        return TRUE;
    case WM_COMMAND:
        return GenericOptionsDLGCommand(hDlg, wParam, lParam);
    }
    DWORD dwHelp = nPageKind == RECORD_CLIENT         ? HELP_CLIENTOPTIONS
                   : nPageKind == RECORD_PROFESSIONAL ? HELP_PROFESSIONALOPTIONS
                                                      : HELP_ACTIVITYOPTIONS;
    return PageMessage(hDlg, msg, wParam, dwHelp);
}

/* ---- Information ---- */

/* One text field of the information page and where it lives in the record. */
struct INFOFIELD {
    int nID;
    size_t offset;             /* of the text in the record */
    int nChars;                /* entry limit */
};

static const INFOFIELD aClientInfo[] = {
    {IDC_GEN_ADDRESS1, offsetof(CLIENT, szAddress1), 34},   {IDC_GEN_ADDRESS2, offsetof(CLIENT, szAddress2), 34},
    {IDC_GEN_ADDRESS3, offsetof(CLIENT, szAddress3), 34},   {IDC_GEN_CITY, offsetof(CLIENT, szCity), 20},
    {IDC_GEN_STATE, offsetof(CLIENT, szState), 2},          {IDC_GEN_ZIP, offsetof(CLIENT, szZip), 10},
    {IDC_GEN_COUNTRY, offsetof(CLIENT, szCountry), 20},     {IDC_GEN_PHONE, offsetof(CLIENT, szPhone), 13},
    {IDC_GEN_EXTENSION, offsetof(CLIENT, szExtension), 4},  {IDC_GEN_FAX, offsetof(CLIENT, szFax), 13},
    {IDC_GEN_CONTACTLAST, offsetof(CLIENT, szContactLast), 20},
    {IDC_GEN_CONTACTFIRST, offsetof(CLIENT, szContactFirst), 14},
    {IDC_GEN_GREETING, offsetof(CLIENT, szGreeting), 49},
};
static const INFOFIELD aProfessionalInfo[] = {
    {IDC_GEN_ADDRESS1, offsetof(PROFESSIONAL, szAddress1), 34},
    {IDC_GEN_ADDRESS2, offsetof(PROFESSIONAL, szAddress2), 34},
    {IDC_GEN_CITY, offsetof(PROFESSIONAL, szCity), 20},
    {IDC_GEN_STATE, offsetof(PROFESSIONAL, szState), 2},
    {IDC_GEN_ZIP, offsetof(PROFESSIONAL, szZip), 10},
    {IDC_GEN_PHONE, offsetof(PROFESSIONAL, szWorkPhone), 13},
    {IDC_GEN_EXTENSION, offsetof(PROFESSIONAL, szExtension), 4},
    {IDC_GEN_FAX, offsetof(PROFESSIONAL, szHomePhone), 13},
};

static const INFOFIELD* InfoFields(int* pnFields)
{
    if (nPageKind == RECORD_CLIENT) {
        *pnFields = static_cast<int>(sizeof aClientInfo / sizeof aClientInfo[0]);
        return aClientInfo;
    }
    *pnFields = static_cast<int>(sizeof aProfessionalInfo / sizeof aProfessionalInfo[0]);
    return aProfessionalInfo;
}

/* The state field keeps at most two characters, in upper case. */
static void NormaliseState(HWND hDlg)
{
    char sz[8] = {};
    EditGetStrings(sz, 3, GetDlgItem(hDlg, IDC_GEN_STATE));
    for (char* p = sz; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    SetDlgItemText(hDlg, IDC_GEN_STATE, sz);
}

static void InitInfo(HWND hDlg)
{
    int nFields;
    const INFOFIELD* aFields = InfoFields(&nFields);
    BYTE* pRec = LockPageRecord();
    for (int i = 0; i < nFields; ++i) {
        LimitText(hDlg, aFields[i].nID, aFields[i].nChars);
        char sz[64] = {};
        std::memcpy(sz, pRec + aFields[i].offset, static_cast<size_t>(aFields[i].nChars));
        SetDlgItemText(hDlg, aFields[i].nID, sz);
    }
    if (nPageKind == RECORD_CLIENT) {
        LimitText(hDlg, IDC_GEN_SALESTAX, 6);
        SetPercentText(hDlg, IDC_GEN_SALESTAX, ReadValue(&reinterpret_cast<CLIENT*>(pRec)->lSalesTaxRate));
    }
    UnlockPageRecord();
}

void DialogInfoStore(HWND hDlg)
{
    int nFields;
    const INFOFIELD* aFields = InfoFields(&nFields);
    BYTE* pRec = LockPageRecord();
    for (int i = 0; i < nFields; ++i) {
        if (aFields[i].nID == IDC_GEN_STATE)
            NormaliseState(hDlg);
        if (StoreText(hDlg, aFields[i].nID, reinterpret_cast<char*>(pRec + aFields[i].offset), aFields[i].nChars + 1))
            nDlgModified = 1;
    }
    if (nPageKind == RECORD_CLIENT) {
        LONG nTax = PercentageToThousandths(EditGetPercentage(GetDlgItem(hDlg, IDC_GEN_SALESTAX)));
        StoreValue(&reinterpret_cast<CLIENT*>(pRec)->lSalesTaxRate, nTax);
    }
    UnlockPageRecord();
}

BOOL GenericInfoDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    switch (nID) {
    case IDOK:
        if (nPageKind == RECORD_CLIENT && CheckPercentField(hDlg, IDC_GEN_SALESTAX))
            return TRUE;
        DialogInfoStore(hDlg);
        EndDialog(hDlg, nDlgModified);
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    case IDC_GEN_SALESTAX:
        if (HIWORD(lParam) == EN_KILLFOCUS)
            EditGetPercentage(GetDlgItem(hDlg, nID));
        return TRUE;
    case IDC_GEN_STATE:
        if (HIWORD(lParam) == EN_KILLFOCUS)
            NormaliseState(hDlg);
        return TRUE;
    }
    if (HIWORD(lParam) == EN_KILLFOCUS) {
        char sz[64];
        EditGetStrings(sz, sizeof sz, GetDlgItem(hDlg, nID));
        return TRUE;
    }
    return FALSE;
}

BOOL GENERICINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        BeginPage(hDlg, lParam);
        InitInfo(hDlg);
        return TRUE;
    case WM_COMMAND:
        return GenericInfoDLGCommand(hDlg, wParam, lParam);
    }
    return PageMessage(hDlg, msg, wParam, nPageKind == RECORD_CLIENT ? HELP_CLIENTINFO : HELP_PROFESSIONALINFO);
}

/* ---- Payment terms ---- */

/* A days field rewritten as the whole number it reads as (0 for text that
** is not one); answers that number. */
static WORD NormaliseDays(HWND hDlg, int nID)
{
    BOOL bNumber = FALSE;
    UINT nDays = GetDlgItemInt(hDlg, nID, &bNumber, FALSE);
    if (!bNumber)
        nDays = 0;
    SetDlgItemInt(hDlg, nID, nDays, FALSE);
    return static_cast<WORD>(nDays);
}

static void InitPayment(HWND hDlg)
{
    LimitText(hDlg, IDC_GEN_DUEDAYS, 3);
    LimitText(hDlg, IDC_GEN_DISCOUNTDAYS, 3);
    LimitText(hDlg, IDC_GEN_DISCOUNT, 6);
    auto* c = reinterpret_cast<CLIENT*>(LockPageRecord());
    SetDlgItemInt(hDlg, IDC_GEN_DUEDAYS, static_cast<WORD>(ReadValue(&c->nDueDays)), FALSE);
    SetDlgItemInt(hDlg, IDC_GEN_DISCOUNTDAYS, static_cast<WORD>(ReadValue(&c->nDiscountDays)), FALSE);
    SetPercentText(hDlg, IDC_GEN_DISCOUNT, ReadValue(&c->lDiscountPercent));
    CheckDlgButton(hDlg, IDC_GEN_LATEFEES, c->bLateFeeExempt ? 0 : 1);
    UnlockPageRecord();
}

void DialogPaymentStore(HWND hDlg)
{
    auto* c = reinterpret_cast<CLIENT*>(LockPageRecord());
    StoreValue(&c->nDueDays, static_cast<SHORT>(NormaliseDays(hDlg, IDC_GEN_DUEDAYS)));
    StoreValue(&c->nDiscountDays, static_cast<SHORT>(NormaliseDays(hDlg, IDC_GEN_DISCOUNTDAYS)));
    StoreValue(&c->lDiscountPercent, PercentageToThousandths(EditGetPercentage(GetDlgItem(hDlg, IDC_GEN_DISCOUNT))));
    StoreValue(&c->bLateFeeExempt, static_cast<BYTE>(IsDlgButtonChecked(hDlg, IDC_GEN_LATEFEES) ? 0 : 1));
    UnlockPageRecord();
}

BOOL GenericPaymentDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    switch (nID) {
    case IDC_GEN_DUEDAYS:
    case IDC_GEN_DISCOUNTDAYS:
        if (HIWORD(lParam) == EN_KILLFOCUS)
            NormaliseDays(hDlg, nID);
        return TRUE;
    case IDC_GEN_DISCOUNT:
        if (HIWORD(lParam) == EN_KILLFOCUS)
            EditGetPercentage(GetDlgItem(hDlg, nID));
        return TRUE;
    case IDOK:
        if (CheckPercentField(hDlg, IDC_GEN_DISCOUNT))
            return TRUE;
        DialogPaymentStore(hDlg);
        EndDialog(hDlg, nDlgModified);
        return TRUE;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL GENERICPAYMENTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        BeginPage(hDlg, lParam);
        InitPayment(hDlg);
        return TRUE;
    case WM_COMMAND:
        return GenericPaymentDLGCommand(hDlg, wParam, lParam);
    }
    return PageMessage(hDlg, msg, wParam, HELP_PAYMENT);
}
