/*
** The timer window ("C5") and its clock ("CB"): a stopwatch with Start/Stop,
** Adjust and Reset, an hourly rate and the running amount, drawn as a round
** clock face with the seven-segment display.
**
** The clock tells the timer window its time with PM_SETCLOCK (wParam the
** blink phase, lParam the displayed seconds) at once when it is made, on
** every tick, after each of its buttons and a last time with 0 seconds when
** it ends. The timer window keeps both for its icon and passes the notice
** on to the launch pad. PM_GETTIMERSECONDS and PM_GETTIMERRATE sent to the
** timer window answer the displayed seconds and the rate in cents.
*/
#pragma once

#include "platform/wintypes.h"

/* Window bytes: the timer window keeps the seconds (long at 0) and the
** blink phase (word at 4) for its icon; the clock its state (word at 0). */
constexpr int TIMERWND_EXTRA = 6;
constexpr int CLOCKWND_EXTRA = 2;

/* The clock's controls and its child id in the timer window. */
constexpr int IDC_CLOCKSTART = 1;
constexpr int IDC_CLOCKADJUST = 2;
constexpr int IDC_CLOCKRESET = 5;
constexpr int IDC_CLOCKRATE = 7;
constexpr int IDC_CLOCK = 11;

/* The one tick of a clock. */
constexpr UINT CLOCK_TICK_ID = 6;

/* Help contexts of the timer window and the "Adjust Timer" dialog. */
constexpr DWORD HELP_TIMER = 400;
constexpr DWORD HELP_ADJUSTTIMER = 401;

/* The timer's texts. */
extern const char szStartButton[];
extern const char szStopButton[];
extern const char szAdjustButton[];
extern const char szResetButton[];
extern const char szRateText[];
extern const char szClockState[2][8];    /* "Started", "Stopped" */
extern const COLORREF crClockState[2];  /* blue, red */
extern const char szTooMany[];

LRESULT TIMERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CLOCKWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The "Adjust Timer" dialog ("D38"); its creation parameter points at the
** accumulated seconds, which OK changes. */
BOOL ADJUSTTIMERDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The timer window's icon: the seven-segment time across the middle half of
** the icon, the rest in the workspace colour. */
void TimerPaint(HWND hwnd, HDC hdc);
