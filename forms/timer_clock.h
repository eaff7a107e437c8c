/*
** The arithmetic of the timer's clock, without a window: the running time
** against a clock that never jumps, the amount at a rate, the adjustments
** of the "Adjust Timer" dialog, and the layout of the clock's controls.
**
** The running time is measured on a monotonic clock that goes on counting
** while the machine sleeps (CLOCK_BOOTTIME): setting the wall clock, or
** the wall clock jumping after a suspend, changes nothing, and a sleep in
** the middle of a run counts once, as the time that really went by. The
** clock is one function that tests replace (TimerSetClockFunction).
*/
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

/* The displayed time wraps at 100 hours. */
constexpr LONG CLOCK_WRAP_SECONDS = 360000;

/* Milliseconds of a monotonic clock, from any origin. */
typedef int64_t (*TimerClockFunction)(void);

/* Installs the clock; nullptr restores the system's. Returns the previous
** one (nullptr for the system's). */
TimerClockFunction TimerSetClockFunction(TimerClockFunction fn);

/* Now, on the installed clock, in milliseconds. */
int64_t TimerNow();

/* The time a clock has measured: the finished runs and the current one. */
struct CLOCKRUN {
    LONG lAccumulated;   /* seconds of the finished runs; keeps counting past 100 hours */
    int64_t llStart;     /* when the current run started (TimerNow) */
    int64_t llLast;      /* the latest reading of the clock during the run */
    BOOL bRunning;
};

/* A run starts now. */
void ClockRunStart(CLOCKRUN* pRun, int64_t llNow);

/* The run ends now: its whole seconds are added to the accumulated ones
** (which stop at the largest LONG rather than overflow). */
void ClockRunStop(CLOCKRUN* pRun, int64_t llNow);

/* Reset: no accumulated seconds, and a running clock runs on from now. */
void ClockRunReset(CLOCKRUN* pRun, int64_t llNow);

/* The displayed seconds: the accumulated seconds and the whole seconds of
** the current run, modulo 100 hours. A clock that reads earlier than it
** read before (a faulty source) does not take the run back: the run's
** start moves by as much, so the time stands still instead. */
LONG ClockRunSeconds(CLOCKRUN* pRun, int64_t llNow);

/* The amount in dollars of lSeconds at lRate cents an hour. */
double ClockAmount(LONG lSeconds, LONG lRate);

/* What OK of the "Adjust Timer" dialog does with nMinutes (negative counts
** as 0) to lAccumulated seconds. */
enum ADJUSTMODE { ADJUST_ADD, ADJUST_DEDUCT, ADJUST_SET };
LONG AdjustTimerSeconds(LONG lAccumulated, LONG nMinutes, ADJUSTMODE eMode);

/* The controls of a clock of w x h pixels (ClockSize): the three buttons in
** a row, and the rate field beside the text "Rate: " (cxRateText wide)
** under them, cxField wide ("0000.00 " in the fitted font) and 4/3 of the
** font's height cyText high. */
struct CLOCKLAYOUT {
    int nUnit;           /* u = h / 8 */
    RECT aButtons[3];    /* Start/Stop, Adjust, Reset */
    RECT rcRate;
};
void ClockLayout(int w, int h, int cxRateText, int cxField, int cyText, CLOCKLAYOUT* pLayout);

/* One step of SelectFont: the sample measures cxSample wide in a font of
** cyText height; the target width is cxTarget, cxSysChar the system font's
** average character width. Returns 0 to keep the font, else the height of
** the font to try next. */
int SelectFontHeight(int cxSample, int cyText, int cxTarget, int cxSysChar);
