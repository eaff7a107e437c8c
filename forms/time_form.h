/*
** The time form dialog (template "D10", caption "  Time"): a professional's
** time for a client, activity and project, with its rate, rounding method
** and minimum taken from the client, the professional or the activity by
** the billing option, and the billable hours and amount they give.
*/
#pragma once

#include "platform/wintypes.h"

/* Controls of "D10" besides those all form dialogs share. */
constexpr int IDC_TIME_RATE = 110;
constexpr int IDC_TIME_HOURS = 229;
constexpr int IDC_TIME_GETTIMER = 226;
constexpr int IDC_TIME_ROUNDING = 112;     /* text */
constexpr int IDC_TIME_MINIMUM = 111;      /* text */
constexpr int IDC_TIME_BILLABLE = 231;     /* text */
constexpr int IDC_TIME_AMOUNT = 232;       /* text */

/* The dialog procedure; created with MAKELPARAM(request block, mode). */
BOOL TIMEFORMDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Recomputes and shows the billable hours and amount from the rate, hours
** and minimum fields and the rounding method in force. A negative rate
** turns into negative hours; an amount that overflows shows "Numeric
** overflow.", resets rate and hours and sets the error latch. */
void ComputeBillableAmount(HWND hDlg);

/* Checks the date order and moves the fields into the request block,
** marking the form modified where a value changed. 0 when the dates are in
** the wrong order (nothing stored), else 1. */
int TimeFormStore(HWND hDlg);

/* The timer window ("C5") inside the work area, 0 when none is open. */
HWND FindTimerWindow();
