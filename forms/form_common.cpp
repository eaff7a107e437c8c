/*
** What the time, expense and fixed-charge form dialogs share (see
** form_common.h): their state, the billing option radios and the defaults
** they load, the dates and comments, writing the form, and the messages
** every form dialog answers alike.
*/
#include "forms/form_common.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "forms/billable.h"
#include "forms/fields.h"
#include "forms/form_dialogs.h"
#include "forms/forms_profile.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/professional_name.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"

// Runs the shared life of a form dialog around one request block owned by the caller. FormBegin
// notes the block and mode and keeps a copy; the dialog then fills its controls from the block,
// and a chosen billing option loads defaults from a master record straight into it. On OK,
// FormSaveAmountForm checks the fields, has the dialog's own function store them and writes the
// block; FormEnd restores the copy on Cancel and closes the dialog. FormLock hides the differing
// record layouts behind one set of field pointers. The state is global, so just one form dialog
// can be open at a time.
char szPrevFromDate[9];
// Must stay the same size as szPrevFromDate, since StoreDate limits both copies by the size of
// that one.
char szPrevToDate[9];

// The caller's block: it is edited in place and not freed here.
HLOCAL hMemDialogData;
// How the dialog was opened. FORM_NEW means defaults are loaded and the record is added; other
// values mean a stored form that is updated.
SHORT nMenuID;
BYTE tempRounding;
// Decides whether FormWrite updates a stored form; a new form is written regardless.
BOOL nDlgModified;

/* The block as the dialog opened it, put back by Cancel. */
static HLOCAL hOpenedBlock;
/* Set while the dialog ends: a field that loses the focus then is not
** checked any more (a refused rate must not warn again on Cancel). */
static BOOL bEnding;

/* The comment handle that asks the data store to keep the stored comments. */
constexpr SHORT COMMENT_NOT_READ = -1;

/* ---- The block --------------------------------------------------------------- */

BOOL FormBegin(HWND hDlg, LPARAM lParam)
{
    // The handle travels in the low word and the mode in the high word: 0x00021234 means block
    // 0x1234 and mode 2.
    hMemDialogData = static_cast<HLOCAL>(LOWORD(lParam));
    nMenuID = static_cast<SHORT>(HIWORD(lParam));
    nDlgModified = FALSE;
    tempRounding = 0;
    bErrorReported = FALSE;
    hwndModalDLG = hDlg;
    bEnding = FALSE;
    UINT cb = LocalSize(hMemDialogData);
    // FormLock reads the request code through REQMEMBER, so a smaller block is refused before
    // anything looks inside. A size of 0, as for an invalid handle, fails here too.
    if (cb < sizeof(REQMEMBER))
        return FALSE;
    hOpenedBlock = MerLocalAlloc(LMEM_MOVEABLE, cb);
    // The copy serves Cancel alone. When there is no memory for it the dialog still opens, and
    // FormEnd skips the restore.
    if (hOpenedBlock) {
        std::memcpy(LocalLock(hOpenedBlock), LocalLock(hMemDialogData), cb);
        LocalUnlock(hOpenedBlock);
        LocalUnlock(hMemDialogData);
    }
    return TRUE;
}

// A successful call must be matched by FormUnlock, and the pointers in pFields are valid just
// until then. With a null pFields the block is locked and its address returned, nothing more.
BYTE* FormLock(FORMFIELDS* pFields)
{
    auto* b = static_cast<BYTE*>(LocalLock(hMemDialogData));
    if (!b || !pFields)
        return b;
    auto nCode = reinterpret_cast<REQMEMBER*>(b)->nCode;
    *pFields = {};
    // The last two digits of the code choose the layout, so codes that differ by a multiple of 100
    // share one: 112 and 212 would both give 12.
    switch (nCode % 100) {
    case RQ_NEWTIMEFORM % 100: {
        auto* p = reinterpret_cast<REQTIMEFORM*>(b);
        *pFields = {&p->rec.c, &p->rec.bTaxable, p->rec.achFromDate, p->rec.achToDate, &p->rec.cRateSource};
        break;
    }
    // An expense record has no billing option. Its pRateSource is null, which FormInitOption and
    // FormRememberOption read as 'N'.
    case RQ_NEWEXPENSEFORM % 100: {
        auto* p = reinterpret_cast<REQEXPENSEFORM*>(b);
        *pFields = {&p->rec.c, &p->rec.bTaxable, p->rec.achFromDate, p->rec.achToDate, nullptr};
        break;
    }
    // Any other code is taken as a fixed charge, so a further kind of form needs a case of its own
    // above.
    default: {
        auto* p = reinterpret_cast<REQFIXEDFORM*>(b);
        *pFields = {&p->rec.c, &p->rec.bTaxable, p->rec.achFromDate, p->rec.achToDate, &p->rec.cRateSource};
        break;
    }
    }
    return b;
}

void FormUnlock()
{
    LocalUnlock(hMemDialogData);
}

/* ---- Billing option radios --------------------------------------------------- */

/* A name as a control's text: "&" doubled, so that it shows as itself. */
static void NameAsLabel(const char* pName, size_t cbName, LPSTR pszOut, size_t cchOut)
{
    size_t n = 0;
    // A step can write two characters and the terminator must still fit, hence the 3. The name may
    // fill its field without a terminator, so cbName ends the loop as well. "A&B" becomes "A&&B".
    for (size_t i = 0; i < cbName && pName[i] && n + 3 < cchOut; ++i) {
        if (pName[i] == '&')
            pszOut[n++] = '&';
        pszOut[n++] = pName[i];
    }
    pszOut[n] = '\0';
}

BOOL FormAssignRadioButton(HWND hDlg, LPCSTR szText, LPSTR szTaken, int nID)
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    // Without a name there is nothing to bill by: the radio disappears and the FALSE tells the
    // caller to give it no row.
    if (!szText || !szText[0]) {
        ShowWindow(hwnd, SW_HIDE);
        return FALSE;
    }
    char szLabel[2 * NAMEKEY_LEN + 2];
    std::snprintf(szLabel, sizeof szLabel - 1, "%s", szText);
    char ch = SetAccKey(szLabel, szTaken);
    // A letter that was assigned joins szTaken, so the next radio cannot get the same one. The
    // caller's buffer must have room for it.
    if (ch) {
        size_t n = std::strlen(szTaken);
        szTaken[n] = ch;
        szTaken[n + 1] = '\0';
    }
    SetWindowText(hwnd, szLabel);
    // Shows the radio without activating it, so the focus does not move while the dialog is being
    // set up.
    ShowWindow(hwnd, SW_SHOWNA);
    return TRUE;
}

/* A control's rectangle in its dialog's client coordinates. */
static RECT ItemRect(HWND hDlg, int nID)
{
    // GetWindowRect gives screen coordinates while MoveWindow expects a child's position relative
    // to its parent's client area, so both corners are converted.
    RECT rc {};
    GetWindowRect(GetDlgItem(hDlg, nID), &rc);
    POINT a {rc.left, rc.top}, b {rc.right, rc.bottom};
    ScreenToClient(hDlg, &a);
    ScreenToClient(hDlg, &b);
    return {a.x, a.y, b.x, b.y};
}

void FormPlaceBillingRadios(HWND hDlg, LPCSTR pszExcluded)
{
    FORMFIELDS f;
    FormLock(&f);
    char szClient[2 * NAMEKEY_LEN + 2], szActivity[2 * NAMEKEY_LEN + 2];
    char szPro[PRO_DISPLAYNAME], szProLabel[2 * PRO_DISPLAYNAME + 2];
    NameAsLabel(f.pCommon->szClient, sizeof f.pCommon->szClient, szClient, sizeof szClient);
    NameAsLabel(f.pCommon->szActivity, sizeof f.pCommon->szActivity, szActivity, sizeof szActivity);
    ProfessionalStringCat(szPro, f.pCommon->szProLastName);
    NameAsLabel(szPro, sizeof szPro, szProLabel, sizeof szProLabel);
    FormUnlock();

    /* The letters of the dialog's own controls, then those the names take. */
    char szTaken[32];
    // Holds back 4 of the 32 bytes. At most 27 letters and a terminator are copied, and the three
    // radios can add one letter each, giving 30 letters and a terminator.
    std::snprintf(szTaken, sizeof szTaken - 4, "%s", pszExcluded);
    // Measured before any radio moves; its top and height set the rows for all four.
    RECT rcFirst = ItemRect(hDlg, IDC_FORM_CLIENT);
    int cy = rcFirst.bottom - rcFirst.top;
    int y = rcFirst.top;
    const struct { int nID; const char* pszText; } aRadio[] = {
        {IDC_FORM_CLIENT, szClient}, {IDC_FORM_PROFESSIONAL, szProLabel}, {IDC_FORM_ACTIVITY, szActivity},
    };
    for (const auto& r : aRadio) {
        if (!FormAssignRadioButton(hDlg, r.pszText, szTaken, r.nID))
            continue;
        // Each radio keeps its own left edge and width; just the row changes. With a first top of
        // 40, a height of 12 and no professional, the client is at 40, the activity at 52 and None
        // at 64.
        RECT rc = ItemRect(hDlg, r.nID);
        MoveWindow(GetDlgItem(hDlg, r.nID), rc.left, y, rc.right - rc.left, cy, TRUE);
        y += cy;
    }
    // None needs no name, so it is not hidden and takes the row after the last radio shown.
    RECT rc = ItemRect(hDlg, IDC_FORM_NONE);
    MoveWindow(GetDlgItem(hDlg, IDC_FORM_NONE), rc.left, y, rc.right - rc.left, cy, TRUE);
}

/* A radio that FormPlaceBillingRadios showed (the dialog itself may not be
** visible yet). */
static BOOL RadioShown(HWND hDlg, int nID)
{
    // Tests the control's own style bit, which ShowWindow sets and clears. IsWindowVisible would
    // also require the parent to be visible.
    return (GetWindowLong(GetDlgItem(hDlg, nID), GWL_STYLE) & WS_VISIBLE) != 0;
}

// The reverse of FormCheckedOption. An unknown letter, or a zero byte in a record, leads to None.
int FormOptionRadio(char chOption)
{
    switch (chOption) {
    case 'C': return IDC_FORM_CLIENT;
    case 'P': return IDC_FORM_PROFESSIONAL;
    case 'A': return IDC_FORM_ACTIVITY;
    default: return IDC_FORM_NONE;
    }
}

char FormCheckedOption(HWND hDlg)
{
    if (IsDlgButtonChecked(hDlg, IDC_FORM_CLIENT))
        return 'C';
    if (IsDlgButtonChecked(hDlg, IDC_FORM_PROFESSIONAL))
        return 'P';
    if (IsDlgButtonChecked(hDlg, IDC_FORM_ACTIVITY))
        return 'A';
    // Also the answer when no radio is checked at all.
    return 'N';
}

// Returns the radio really checked, which may not be the one asked for, so callers should go on
// with the result.
int FormCheckOption(HWND hDlg, char chOption)
{
    int nID = FormOptionRadio(chOption);
    // A stored 'A' on a form without an activity name would check a radio nobody can see, so None
    // is checked instead.
    if (!RadioShown(hDlg, nID))
        nID = IDC_FORM_NONE;
    /* The four radios' ids are not a range of their own (107, 110, 111 and
    ** more lie between them), so each is set on its own. */
    for (int n : {IDC_FORM_CLIENT, IDC_FORM_PROFESSIONAL, IDC_FORM_ACTIVITY, IDC_FORM_NONE})
        CheckDlgButton(hDlg, n, n == nID ? BST_CHECKED : BST_UNCHECKED);
    return nID;
}

char FormDefaultOption(HWND hDlg, int nFormType)
{
    char ch;
    switch (FormDefaultButtonBit(GetFormDefaultBits(nFormType))) {
    case 1: ch = 'C'; break;
    case 2: ch = 'P'; break;
    case 4: ch = 'A'; break;
    default: ch = 'N'; break;
    }
    // A remembered option is of no use when this form lacks that name; it then becomes 'N' for
    // this form, while the remembered bits stay as they are.
    return RadioShown(hDlg, FormOptionRadio(ch)) ? ch : 'N';
}

BOOL FormInitOption(HWND hDlg, int nFormType, int nKind)
{
    // A stored form just gets its radio checked. Loading defaults here would overwrite the rate or
    // amount saved with it.
    if (nMenuID != FORM_NEW) {
        FORMFIELDS f;
        FormLock(&f);
        char chStored = f.pRateSource ? *f.pRateSource : 'N';
        FormUnlock();
        FormCheckOption(hDlg, chStored);
        return FALSE;
    }
    // The id that comes back is used for both the focus and the defaults, so the amount loaded
    // belongs to the radio that is checked.
    int nID = FormCheckOption(hDlg, FormDefaultOption(hDlg, nFormType));
    SetFocus(GetDlgItem(hDlg, nID));
    LoadFormDefaults(hDlg, nID, nKind);
    return TRUE;
}

void FormRememberOption(int nFormType)
{
    FORMFIELDS f;
    FormLock(&f);
    char chOption = f.pRateSource ? *f.pRateSource : 'N';
    FormUnlock();
    // The bits match the cases in FormDefaultOption; 8 has no case there and so comes back as 'N'.
    WORD bit = chOption == 'C' ? 1 : chOption == 'P' ? 2 : chOption == 'A' ? 4 : 8;
    SetFormDefaultBits(nFormType, bit);
}

/* ---- Defaults ------------------------------------------------------------------ */

/* The options of a master record that a form takes as its defaults. */
struct MASTERDEFAULTS {
    LONG nRate;
    SHORT nMinimum;
    BYTE bRounding;
    LONG nFixed;
    // Filled from an activity alone; clients and professionals leave it 0.
    LONG nExpense;
};

/* Reads the client, professional or activity that the control names, by
** the form's name of it. FALSE when it cannot be read. */
static BOOL ReadMasterDefaults(const FORMCOMMON* pCommon, int nControl, MASTERDEFAULTS* pOut)
{
    SHORT nCode;
    UINT cbRecord;
    switch (nControl) {
    case IDC_FORM_CLIENT: nCode = RQ_CLIENT; cbRecord = sizeof(CLIENT); break;
    case IDC_FORM_PROFESSIONAL: nCode = RQ_PROFESSIONAL; cbRecord = sizeof(PROFESSIONAL); break;
    case IDC_FORM_ACTIVITY: nCode = RQ_ACTIVITY; cbRecord = sizeof(ACTIVITY); break;
    default: return FALSE;
    }
    // Zeroed, so the record holds nothing but the key when the read starts.
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(REQPLAIN_RECORD + cbRecord));
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    reinterpret_cast<REQPLAIN*>(b)->nCode = nCode;
    BYTE* pRec = b + REQPLAIN_RECORD;
    // The key goes at the start of the record. For a professional, last and first name are copied
    // as one run, so the first name must directly follow the last name in FORMCOMMON.
    if (nCode == RQ_CLIENT)
        std::memcpy(pRec, pCommon->szClient, sizeof pCommon->szClient);
    else if (nCode == RQ_PROFESSIONAL)
        std::memcpy(pRec, pCommon->szProLastName, PRO_LASTNAME + PRO_FIRSTNAME);
    else
        std::memcpy(pRec, pCommon->szActivity, sizeof pCommon->szActivity);
    LocalUnlock(h);

    SHORT rc = dbv_Read(h);
    // DBV_LIMIT counts as success here, just as it does in FormWrite.
    BOOL bRead = rc == DBV_OK || rc == DBV_LIMIT;
    if (bRead) {
        // The block was unlocked for the read and may have moved, so the record's address is
        // worked out again.
        pRec = static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD;
        *pOut = {};
        if (nCode == RQ_CLIENT) {
            auto* c = reinterpret_cast<const CLIENT*>(pRec);
            *pOut = {c->lRate, c->nMinimumBillable, c->bRounding, c->lFixedAmount, 0};
        } else if (nCode == RQ_PROFESSIONAL) {
            auto* p = reinterpret_cast<const PROFESSIONAL*>(pRec);
            *pOut = {p->lRate, p->nMinimumBillable, p->bRounding, p->lFixedAmount, 0};
        } else {
            auto* a = reinterpret_cast<const ACTIVITY*>(pRec);
            *pOut = {a->lRate, a->nMinimumBillable, a->bRounding, a->lFixedAmount, a->lExpenseAmount};
        }
        LocalUnlock(h);
    }
    LocalFree(h);
    return bRead;
}

// Changes the block and not the controls, so the caller has to show the new values. nKind must
// match the kind of block that is open, because it chooses the layout written through.
void LoadFormDefaults(HWND hDlg, int nControl, int nKind)
{
    (void)hDlg;
    FORMFIELDS f;
    BYTE* b = FormLock(&f);
    if (!b)
        return;
    // Starts as zeros, which is what None loads: rate, rounding, minimum and fixed amount all
    // become 0. When a master record cannot be read, the block keeps its former values.
    MASTERDEFAULTS d {};
    BOOL bNone = nControl == IDC_FORM_NONE;
    if (nKind == FORMKIND_EXPENSE && nControl != IDC_FORM_ACTIVITY) {
        /* An expense form's amount only ever comes from its activity. */
    } else if (bNone || ReadMasterDefaults(f.pCommon, nControl, &d)) {
        if (nKind == FORMKIND_TIME) {
            auto* p = reinterpret_cast<REQTIMEFORM*>(b);
            p->rec.lRate = d.nRate;
            p->rec.bRounding = d.bRounding;
            p->rec.nMinimumBillable = d.nMinimum;
        } else if (nKind == FORMKIND_EXPENSE) {
            reinterpret_cast<REQEXPENSEFORM*>(b)->rec.lAmount = d.nExpense;
        } else {
            reinterpret_cast<REQFIXEDFORM*>(b)->rec.lAmount = d.nFixed;
        }
    }
    FormUnlock();
}

/* ---- Names, dates, comments --------------------------------------------------- */

void FormLabelWithWord(HWND hDlg, int nID, LPCSTR pszWord)
{
    char sz[24];
    // "Project" becomes "Project:". The buffer holds 23 characters, so a word longer than 22 loses
    // its colon.
    std::snprintf(sz, sizeof sz, "%s:", pszWord);
    SetDlgItemText(hDlg, nID, sz);
}

void FormShowProject(HWND hDlg)
{
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    FormLabelWithWord(hDlg, IDC_FORM_PRJLABEL, words.szProject);
    FORMFIELDS f;
    if (!FormLock(&f))
        return;
    // One byte longer than the name and zeroed, as a name that fills its field has no terminator.
    char sz[NAMEKEY_LEN + 1] = {};
    std::memcpy(sz, f.pCommon->szProject, NAMEKEY_LEN);
    SetDlgItemText(hDlg, IDC_FORM_PROJECT, sz);
    FormUnlock();
}

void FormShowDates(HWND hDlg)
{
    SendDlgItemMessage(hDlg, IDC_FORM_FROM, EM_LIMITTEXT, UNITS_DATE_CHARS, 0);
    SendDlgItemMessage(hDlg, IDC_FORM_TO, EM_LIMITTEXT, UNITS_DATE_CHARS, 0);
    // A new form starts with the dates last stored from a new form, kept as display text, so
    // several entries for one period need them typed once.
    if (nMenuID == FORM_NEW) {
        SetDlgItemText(hDlg, IDC_FORM_FROM, szPrevFromDate);
        SetDlgItemText(hDlg, IDC_FORM_TO, szPrevToDate);
        return;
    }
    FORMFIELDS f;
    if (!FormLock(&f))
        return;
    SetDlgDate(hDlg, IDC_FORM_FROM, f.pFromDate);
    SetDlgDate(hDlg, IDC_FORM_TO, f.pToDate);
    FormUnlock();
}

BOOL FormCheckDates(HWND hDlg)
{
    // Stops at the first field that fails, so the focus goes back to that one and the second is
    // not checked.
    for (int nID : {IDC_FORM_FROM, IDC_FORM_TO}) {
        bErrorReported = DlgCheckDate(hDlg, nID, !bErrorReported);
        if (bErrorReported) {
            DlgFocusFieldLater(hDlg, nID);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL FormCheckDateOrder(HWND hDlg)
{
    bErrorReported = DlgCheckFromToDates(hDlg, IDC_FORM_FROM, IDC_FORM_TO, !bErrorReported);
    if (bErrorReported) {
        // The order concerns both fields; the focus goes to the later date.
        DlgFocusFieldLater(hDlg, IDC_FORM_TO);
        return FALSE;
    }
    return TRUE;
}

void FormShowComments(HWND hDlg)
{
    auto* h = static_cast<REQMEMBER*>(LocalLock(hMemDialogData));
    // Just a positive value is a handle that may be locked; 0 means no comments and
    // COMMENT_NOT_READ is a marker.
    HLOCAL hComment = h->hComment > 0 ? static_cast<HLOCAL>(h->hComment) : 0;
    LocalUnlock(hMemDialogData);
    SendDlgItemMessage(hDlg, IDC_COMMENTS, EM_LIMITTEXT, COMMENT_CHARS, 0);
    if (const char* psz = hComment ? static_cast<const char*>(LocalLock(hComment)) : nullptr) {
        char sz[COMMENT_BLOCK] = {};
        // Copies at most 479 characters into 480 zeroed bytes, so the text stays terminated.
        std::strncpy(sz, psz, COMMENT_CHARS);
        LocalUnlock(hComment);
        SetDlgItemText(hDlg, IDC_COMMENTS, sz);
    }
}

/* Moves one date field into its stored date. */
static void StoreDate(HWND hDlg, int nID, char* pStored, char* pszPrev)
{
    char sz[UNITS_DATE_TEXT];
    BOOL bDate = EditGetDate(sz, GetDlgItem(hDlg, nID));
    // Just new forms feed the remembered dates; editing an old form does not change what the next
    // new one offers.
    if (nMenuID == FORM_NEW)
        std::snprintf(pszPrev, sizeof szPrevFromDate, "%s", sz);
    // Stays all zero bytes when the field holds no valid date, so clearing a field also clears the
    // stored date.
    char achNew[DATE_LEN] = {};
    if (bDate && sz[0])
        ConvertDate(achNew, sz, CONVERT_DISPLAY_TO_STORED);
    // Compared in stored form, so a date typed in another way but meaning the same day is no
    // change.
    if (std::memcmp(achNew, pStored, DATE_LEN) != 0) {
        std::memcpy(pStored, achNew, DATE_LEN);
        nDlgModified = TRUE;
    }
}

void FormStoreDatesAndComments(HWND hDlg)
{
    FORMFIELDS f;
    BYTE* b = FormLock(&f);
    if (!b)
        return;
    // The dates come first because the comments part below can return early.
    StoreDate(hDlg, IDC_FORM_FROM, f.pFromDate, szPrevFromDate);
    StoreDate(hDlg, IDC_FORM_TO, f.pToDate, szPrevToDate);

    auto* h = reinterpret_cast<REQMEMBER*>(b);
    SHORT hComment = h->hComment;
    if (hComment == COMMENT_NOT_READ) {
        /* The stored comments were not read: an empty field keeps them. */
        char sz[2] = {};
        // Room for a single character is enough to tell whether the field is empty.
        GetDlgItemText(hDlg, IDC_COMMENTS, sz, sizeof sz);
        if (!sz[0]) {
            FormUnlock();
            return;
        }
        // Text was typed over comments that were not read. The marker is no handle, so it must not
        // reach DlgCommentsStore, which would lock and free it.
        hComment = 0;
    }
    BOOL bChanged = FALSE;
    HLOCAL hKept = DlgCommentsStore(hDlg, static_cast<HLOCAL>(hComment), &bChanged);
    // Put into the block at once, because the former handle may have been freed by the call.
    h->hComment = static_cast<SHORT>(hKept);
    if (bChanged || h->hComment != hComment)
        nDlgModified = TRUE;
    FormUnlock();
}

BOOL FormFieldNotify(HWND hDlg, int nID, WORD wNotify)
{
    // Answers for every control, not just the dates: EndDialog takes the focus away, and the
    // dialog's own handler must not react to that.
    if (wNotify == EN_KILLFOCUS && bEnding)
        return TRUE;
    if (nID != IDC_FORM_FROM && nID != IDC_FORM_TO)
        return FALSE;
    if (wNotify == EN_KILLFOCUS) {
        char sz[UNITS_DATE_TEXT];
        // Called to normalise the shown date. Wrong text stays without a warning here;
        // FormCheckDates reports it on OK.
        EditGetDate(sz, GetDlgItem(hDlg, nID));
    }
    return TRUE;
}

void FormOpened(HWND hDlg, HBITMAP hbm)
{
    // Filling the controls is not a change by the user, so the flag is reset as the last part of
    // opening.
    nDlgModified = FALSE;
    bErrorReported = FALSE;
    CenterDialogBox(hDlg);
    PaintCaptionBitMap(hDlg, hbm);
}

/* ---- Writing and ending --------------------------------------------------------- */

BOOL FormSaveAmountForm(HWND hDlg, int (*pfnStore)(HWND hDlg))
{
    // Validity comes before order: pfnStore compares the two dates, which makes sense once each is
    // known to be a date or empty.
    if (!FormCheckDates(hDlg))
        return FALSE;
    // Reads IDC_FORM_AMOUNT, so a dialog that uses this function must give its amount field that
    // id.
    bErrorReported = DlgCheckAmount(hDlg, IDC_FORM_AMOUNT, AMOUNT_LIMIT_999999, IDS_MAX_999999, !bErrorReported);
    if (bErrorReported) {
        DlgFocusFieldLater(hDlg, IDC_FORM_AMOUNT);
        return FALSE;
    }
    // A store function that returns 0 has refused the form; nothing is written and the dialog
    // stays open.
    if (!pfnStore(hDlg) || bErrorReported)
        return FALSE;
    return FormWrite();
}

BOOL FormWrite()
{
    // Starts as success, so OK on an unchanged stored form closes the dialog without touching the
    // data store.
    SHORT rc = DBV_OK;
    if (nMenuID == FORM_NEW)
        rc = dbv_Write(hMemDialogData);
    else if (nDlgModified)
        rc = dbv_Update(hMemDialogData);
    return rc == DBV_OK || rc == DBV_LIMIT;
}

void FormEnd(HWND hDlg, int nResult)
{
    if (hOpenedBlock) {
        if (nResult == 0) {
            /* Cancel: what choosing a billing option loaded goes again. The
            ** comment handle is the caller's and stays as it was. */
            UINT cb = LocalSize(hMemDialogData);
            // The copy goes back just when the sizes still agree, so it cannot run past the end of
            // the caller's block.
            if (cb == LocalSize(hOpenedBlock)) {
                std::memcpy(LocalLock(hMemDialogData), LocalLock(hOpenedBlock), cb);
                LocalUnlock(hOpenedBlock);
                LocalUnlock(hMemDialogData);
            }
        }
        LocalFree(hOpenedBlock);
        hOpenedBlock = 0;
    }
    // Set before EndDialog, since closing moves the focus and so brings lost-focus notices that
    // FormFieldNotify has to swallow.
    bEnding = TRUE;
    EndDialog(hDlg, nResult);
}

BOOL FormMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, DWORD dwHelp, HBITMAP hbm)
{
    (void)lParam;
    switch (msg) {
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = dwHelp;
        return TRUE;
    case WM_ACTIVATE:
        // Set before painting, because PaintCaptionBitMap takes its colours from this flag.
        bDlgActive = LOWORD(wParam) != WA_INACTIVE;
        PaintCaptionBitMap(hDlg, hbm);
        return FALSE;
    case WM_PAINT:
    case WM_MOVE:
        PaintCaptionBitMap(hDlg, hbm);
        // FALSE lets the default handling of painting and moving go on as well.
        return FALSE;
    case WM_DESTROY:
        // Cleared just while it still names this dialog, so a window registered since then keeps
        // its place.
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

LONG FormFieldCents(HWND hDlg, int nID)
{
    // Many amounts have no exact binary value: 0.29 times 100 comes out just below 29. The small
    // shift EditGetRate adds keeps such a value from losing a cent.
    return MoneyToCents(EditGetRate(GetDlgItem(hDlg, nID)));
}

// Sets the text alone and leaves nDlgModified as it is, so a caller that loads a new amount must
// set the flag itself.
void FormSetCents(HWND hDlg, int nID, LONG nCents)
{
    char sz[UNITS_NUMBER_TEXT];
    FormatCentsField(nCents, sz, sizeof sz);
    SetDlgItemText(hDlg, nID, sz);
}
