/*
** The time form dialog (see time_form.h).
**
** The dialog edits the caller's request block (REQTIMEFORM). Choosing a
** billing option copies the rate, rounding method and minimum of the
** client, professional or activity into the block and shows them; the
** rate and hours fields are checked and the amount recomputed whenever
** they lose the focus; saving checks the dates, moves every field into the
** block and writes the form.
*/
#include "forms/time_form.h"

#include <cstdio>
#include <cstring>

#include "forms/billable.h"
#include "forms/fields.h"
#include "forms/form_common.h"
#include "forms/form_dialogs.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"

/* The letters of the dialog's own controls: Rate, Hours, taXable, From,
** To, Comments, None, Get timer. The names of the billing options take
** others. */
constexpr char TIME_LETTERS[] = "RHXFTCNG";
/* Entry limits. */
constexpr int RATE_CHARS = 8;
constexpr int HOURS_CHARS = 6;
constexpr DWORD HELP_TIMEFORM = 602;

static REQTIMEFORM* LockTimeForm()
{
    return static_cast<REQTIMEFORM*>(LocalLock(hMemDialogData));
}

/* ---- The timer ----------------------------------------------------------------- */

HWND FindTimerWindow()
{
    char szClass[16], szTimer[16];
    if (!hwndMDIClient || !LoadString(hInst, IDS_TIMERCLASS, szTimer, sizeof szTimer))
        return 0;
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        szClass[0] = '\0';
        GetClassName(h, szClass, sizeof szClass);
        if (std::strcmp(szClass, szTimer) == 0)
            return h;
    }
    return 0;
}

/* "&Get Timer": the timer's whole minutes and, when it has one, its rate. */
static void GetTimer(HWND hDlg)
{
    HWND hwndTimer = FindTimerWindow();
    if (!hwndTimer)
        return;
    LONG nSeconds = static_cast<LONG>(SendMessage(hwndTimer, PM_GETTIMERSECONDS, 0, 0));
    LONG nRate = static_cast<LONG>(SendMessage(hwndTimer, PM_GETTIMERRATE, 0, 0));
    char sz[UNITS_DURATION_TEXT];
    TimerHoursField(nSeconds, sz, sizeof sz);
    SetDlgItemText(hDlg, IDC_TIME_HOURS, sz);
    if (nRate != 0)
        FormSetCents(hDlg, IDC_TIME_RATE, nRate);
    ComputeBillableAmount(hDlg);
}

/* ---- Showing the figures ----------------------------------------------------------- */

static void SetHoursText(HWND hDlg, int nID, LONG nMinutes, BOOL bThreeDigitHours)
{
    char sz[UNITS_DURATION_TEXT];
    FormatHoursField(nMinutes, bThreeDigitHours, sz, sizeof sz);
    SetDlgItemText(hDlg, nID, sz);
}

/* The minutes a duration text of the dialog holds. */
static LONG ReadHoursText(HWND hDlg, int nID, BOOL bThreeDigitHours)
{
    char sz[UNITS_DURATION_TEXT] = {}, szNormal[UNITS_DURATION_TEXT];
    GetDlgItemText(hDlg, nID, sz, sizeof sz);
    return ParseTimeText(sz, bThreeDigitHours, szNormal, sizeof szNormal);
}

/* The rate, rounding method and minimum of the block, as opening and a
** change of billing option show them. */
static void ShowRateOptions(HWND hDlg)
{
    REQTIMEFORM* p = LockTimeForm();
    LONG nRate = p->rec.lRate;
    BYTE bRounding = p->rec.bRounding < ROUNDING_METHODS ? p->rec.bRounding : ROUND_NONE;
    LONG nMinimum = p->rec.nMinimumBillable;
    LocalUnlock(hMemDialogData);

    FormSetCents(hDlg, IDC_TIME_RATE, nRate);
    char sz[64];
    LoadString(hInst, IDS_ROUNDING_FIRST + bRounding, sz, sizeof sz);
    SetDlgItemText(hDlg, IDC_TIME_ROUNDING, sz);
    tempRounding = bRounding;
    SetHoursText(hDlg, IDC_TIME_MINIMUM, nMinimum, FALSE);
}

void ComputeBillableAmount(HWND hDlg)
{
    /* 1, 2. The fields as they read. */
    double dRate = EditGetRate(GetDlgItem(hDlg, IDC_TIME_RATE));
    LONG nHours = EditGetTime(GetDlgItem(hDlg, IDC_TIME_HOURS), TRUE);
    LONG nMinimum = ReadHoursText(hDlg, IDC_TIME_MINIMUM, FALSE);
    BILLABLE b;
    int nResult = ComputeBillableAmount(dRate, nHours, nMinimum, tempRounding, &b);
    if (nResult == BILLABLE_RATELIMIT)
        return;

    /* 4. A negative rate shows as negative hours at the positive rate. */
    if (b.bSignMoved || nResult == BILLABLE_OVERFLOW) {
        FormSetCents(hDlg, IDC_TIME_RATE, b.nRate);
        SetHoursText(hDlg, IDC_TIME_HOURS, b.nHours, TRUE);
    }
    /* 7. An overflow: the figures were reset; the focus returns to the
    ** hours, which clears the latch again. */
    if (nResult == BILLABLE_OVERFLOW) {
        if (!bErrorReported) {
            char szText[64];
            LoadString(hInst, IDS_NUMERIC_OVERFLOW, szText, sizeof szText);
            MessageBox(hDlg, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
            DlgFocusFieldLater(hDlg, IDC_TIME_HOURS);
        }
        bErrorReported = TRUE;
    }
    /* 5, 8. The billable hours and amount. */
    SetHoursText(hDlg, IDC_TIME_BILLABLE, b.nBillable, TRUE);
    char sz[UNITS_NUMBER_TEXT + 2];
    FormatBillableAmount(b.nAmount, sz, sizeof sz);
    SetDlgItemText(hDlg, IDC_TIME_AMOUNT, sz);
}

/* ---- Storing ----------------------------------------------------------------- */

int TimeFormStore(HWND hDlg)
{
    if (!FormCheckDateOrder(hDlg))
        return 0;
    LONG nRate = FormFieldCents(hDlg, IDC_TIME_RATE);
    LONG nHours = EditGetTime(GetDlgItem(hDlg, IDC_TIME_HOURS), TRUE);
    LONG nBillable = ReadHoursText(hDlg, IDC_TIME_BILLABLE, TRUE);
    SHORT nMinimum = static_cast<SHORT>(ReadHoursText(hDlg, IDC_TIME_MINIMUM, FALSE));
    char chOption = FormCheckedOption(hDlg);
    BYTE bTaxable = IsDlgButtonChecked(hDlg, IDC_FORM_TAXABLE) ? 1 : 0;

    REQTIMEFORM* p = LockTimeForm();
    p->rec.lRate = FormNewValue(p->rec.lRate, nRate);
    p->rec.lHours = FormNewValue(p->rec.lHours, nHours);
    p->rec.lBillableHours = FormNewValue(p->rec.lBillableHours, nBillable);
    p->rec.nMinimumBillable = FormNewValue(p->rec.nMinimumBillable, nMinimum);
    p->rec.bRounding = FormNewValue(p->rec.bRounding, tempRounding);
    p->rec.cRateSource = FormNewValue(p->rec.cRateSource, chOption);
    p->rec.bTaxable = FormNewValue(p->rec.bTaxable, bTaxable);
    LocalUnlock(hMemDialogData);
    FormStoreDatesAndComments(hDlg);
    return 1;
}

/* "Save". */
static void TimeFormSave(HWND hDlg)
{
    /* 1. The dates; then the field being edited gets its own check by
    ** losing the focus to "Save". */
    if (!FormCheckDates(hDlg))
        return;
    SetFocus(GetDlgItem(hDlg, IDOK));
    if (bErrorReported)
        return;
    /* 2, 3. Into the block; the dialog stays open on any failed check. */
    if (!TimeFormStore(hDlg) || bErrorReported)
        return;
    /* 4. Written, the option remembered. */
    if (!FormWrite())
        return;
    FormRememberOption(FORMDEFAULTS_TIME);
    FormEnd(hDlg, 1);
}

/* ---- Opening ----------------------------------------------------------------- */

/* Returns FALSE when it set the focus itself. */
static BOOL TimeFormInit(HWND hDlg, LPARAM lParam)
{
    if (!FormBegin(hDlg, lParam)) {
        EndDialog(hDlg, 0);
        return TRUE;
    }
    /* 1. The radios, the project, the limits. */
    FormPlaceBillingRadios(hDlg, TIME_LETTERS);
    FormShowProject(hDlg);
    SendDlgItemMessage(hDlg, IDC_TIME_RATE, EM_LIMITTEXT, RATE_CHARS, 0);
    SendDlgItemMessage(hDlg, IDC_TIME_HOURS, EM_LIMITTEXT, HOURS_CHARS, 0);

    /* 2. The hours and the taxable flag. */
    REQTIMEFORM* p = LockTimeForm();
    LONG nHours = p->rec.lHours;
    BOOL bTaxable = p->rec.bTaxable != 0;
    LocalUnlock(hMemDialogData);
    SetHoursText(hDlg, IDC_TIME_HOURS, nHours, TRUE);
    CheckDlgButton(hDlg, IDC_FORM_TAXABLE, bTaxable ? BST_CHECKED : BST_UNCHECKED);

    /* 3. A stored form's option; a new form's default and its defaults. */
    BOOL bFocusSet = FormInitOption(hDlg, FORMDEFAULTS_TIME, FORMKIND_TIME);
    FormShowDates(hDlg);

    /* 4. Comments, rate, rounding method, minimum. */
    FormShowComments(hDlg);
    ShowRateOptions(hDlg);

    /* 5. The amounts; nothing changed yet. */
    EnableWindow(GetDlgItem(hDlg, IDC_TIME_GETTIMER), FindTimerWindow() != 0);
    ComputeBillableAmount(hDlg);
    FormOpened(hDlg, hbmpTimeForm);
    return !bFocusSet;
}

/* ---- Commands ------------------------------------------------------------------ */

static BOOL TimeFormCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    int nID = static_cast<int>(wParam);
    WORD wNotify = HIWORD(lParam);
    if (FormFieldNotify(hDlg, nID, wNotify))
        return TRUE;
    switch (nID) {
    case IDC_TIME_RATE:
        if (wNotify == EN_KILLFOCUS) {
            bErrorReported = DlgCheckAmount(hDlg, nID, AMOUNT_LIMIT_9999, IDS_MAX_9999, !bErrorReported);
            if (bErrorReported)
                DlgFocusFieldLater(hDlg, nID);
            else
                ComputeBillableAmount(hDlg);
        } else if (wNotify == EN_SETFOCUS) {
            SendDlgItemMessage(hDlg, nID, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        }
        return TRUE;
    case IDC_TIME_HOURS:
        if (wNotify == EN_KILLFOCUS)
            ComputeBillableAmount(hDlg);
        else if (wNotify == EN_SETFOCUS)
            SendDlgItemMessage(hDlg, nID, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
        return TRUE;
    case IDC_FORM_CLIENT:
    case IDC_FORM_PROFESSIONAL:
    case IDC_FORM_ACTIVITY:
    case IDC_FORM_NONE:
        if (wNotify == BN_CLICKED) {
            LoadFormDefaults(hDlg, nID, FORMKIND_TIME);
            ShowRateOptions(hDlg);
            nDlgModified = TRUE;
            ComputeBillableAmount(hDlg);
        }
        return TRUE;
    case IDC_TIME_GETTIMER:
        if (wNotify == BN_CLICKED)
            GetTimer(hDlg);
        return TRUE;
    case IDOK:
        TimeFormSave(hDlg);
        return TRUE;
    case IDCANCEL:
        FormEnd(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL TIMEFORMDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TimeFormInit(hDlg, lParam);
    case WM_COMMAND:
        return TimeFormCommand(hDlg, wParam, lParam);
    }
    return FormMessage(hDlg, msg, wParam, lParam, HELP_TIMEFORM, hbmpTimeForm);
}
