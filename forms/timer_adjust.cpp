/*
** The "Adjust Timer" dialog ("D38"): adds an adjustment to the timer's
** accumulated time, deducts it, or sets the time to it.
*/
#include "forms/timer.h"

#include "forms/fields.h"
#include "forms/timer_clock.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"

#include <cstdio>

namespace {

/* The accumulated seconds of the clock being adjusted (the creation
** parameter); one such dialog is open at a time. */
LONG* plAdjusted = nullptr;

/* The adjustment typed, in minutes; a negative one shows and counts as
** 00:00. */
LONG ReadAdjustment(HWND hDlg)
{
    HWND hwndField = GetDlgItem(hDlg, IDC_TIMERADJUSTMENT);
    LONG nMinutes = EditGetTime(hwndField, FALSE);
    if (nMinutes < 0) {
        SetWindowText(hwndField, "00:00");
        nMinutes = 0;
    }
    return nMinutes;
}

void InitAdjust(HWND hDlg, LPARAM lParam)
{
    hwndModalDLG = hDlg;
    plAdjusted = reinterpret_cast<LONG*>(lParam);
    LONG lSeconds = plAdjusted ? *plAdjusted : 0;
    char sz[16];
    std::snprintf(sz, sizeof sz, "%02d:%02d", static_cast<int>(lSeconds / 3600 % 100),
                  static_cast<int>(lSeconds / 60 % 60));
    SetDlgItemText(hDlg, IDC_TIMERCURRENT, sz);
    SendDlgItemMessage(hDlg, IDC_TIMERADJUSTMENT, EM_LIMITTEXT, 5, 0);
    CheckRadioButton(hDlg, IDC_ADJUSTADD, IDC_ADJUSTSET, IDC_ADJUSTADD);
    CenterDialogBox(hDlg);
}

void ApplyAdjust(HWND hDlg)
{
    LONG nMinutes = ReadAdjustment(hDlg);
    ADJUSTMODE eMode = ADJUST_ADD;
    if (IsDlgButtonChecked(hDlg, IDC_ADJUSTDEDUCT))
        eMode = ADJUST_DEDUCT;
    else if (IsDlgButtonChecked(hDlg, IDC_ADJUSTSET))
        eMode = ADJUST_SET;
    if (plAdjusted)
        *plAdjusted = AdjustTimerSeconds(*plAdjusted, nMinutes, eMode);
}

} // namespace

BOOL ADJUSTTIMERDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitAdjust(hDlg, lParam);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDC_TIMERADJUSTMENT:
            if (HIWORD(lParam) == EN_KILLFOCUS)
                ReadAdjustment(hDlg);
            return TRUE;
        case IDC_ADJUSTOK:
            ApplyAdjust(hDlg);
            EndDialog(hDlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_ADJUSTTIMER;
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        plAdjusted = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
