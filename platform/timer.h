/*
** Timers: WM_TIMER messages at an interval, synthesized by the queue when
** nothing else waits (after paint). However late the loop comes, one
** WM_TIMER per timer is due at a time.
*/
#pragma once

#include "platform/core/wintypes.h"

typedef void (*TIMERPROC)(HWND hwnd, UINT msg, UINT idTimer, DWORD dwTime);

/* Starts (or restarts, for the same window and id) a timer of uElapse
** milliseconds (at least 1). With pfn the WM_TIMER is handed to pfn by
** DispatchMessage instead of the window procedure. hwnd 0 makes a timer
** of the program, whose new id is returned. Returns the id, or 0 when no
** timer is left or the window is not valid. */
UINT SetTimer(HWND hwnd, UINT idTimer, UINT uElapse, TIMERPROC pfn);
/* Stops the timer and drops its due WM_TIMER; FALSE when there is none. */
BOOL KillTimer(HWND hwnd, UINT idTimer);

/* Test seam: the number of timers that may exist at once (default 32). */
void PlatformSetTimerLimit(UINT nTimers);
