/*
** The timer's clock arithmetic (see timer_clock.h).
*/
#include "forms/timer_clock.h"

#include "platform/geometry.h"

#include <limits>
#include <ctime>

namespace {

// Keeps a stopwatch as banked whole seconds plus a run in progress, and computes amounts,
// adjustments, control positions and font heights from plain numbers. The run functions get the
// time as an argument and keep their state in the caller's CLOCKRUN; the one variable shared here
// is the replaceable clock behind TimerNow. Readings within a run must come from the same clock,
// since only their differences count.
constexpr LONG kLongMax = std::numeric_limits<LONG>::max();

/* CLOCK_BOOTTIME counts on through a suspend; where it is missing the
** monotonic clock still never jumps. */
int64_t SystemClock()
{
    timespec ts{};
#ifdef CLOCK_BOOTTIME
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
#endif
        clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TimerClockFunction pfnClock = nullptr;

/* a + b for b >= 0, stopping at the largest LONG. */
LONG AddSeconds(LONG a, int64_t b)
{
    int64_t n = static_cast<int64_t>(a) + b;
    return n > kLongMax ? kLongMax : static_cast<LONG>(n);
}

/* The whole seconds of the current run; a reading earlier than the last
** one moves the start instead of shortening the run. */
int64_t RunSeconds(CLOCKRUN* pRun, int64_t llNow)
{
    if (!pRun->bRunning)
        return 0;
    // With start 1000, last 5000 and a reading of 3000, the start becomes -1000, so the run still
    // gives 4 seconds.
    if (llNow < pRun->llLast)
        pRun->llStart -= pRun->llLast - llNow;
    pRun->llLast = llNow;
    return (llNow - pRun->llStart) / 1000;
}

} // namespace

TimerClockFunction TimerSetClockFunction(TimerClockFunction fn)
{
    TimerClockFunction pfnOld = pfnClock;
    pfnClock = fn;
    return pfnOld;
}

int64_t TimerNow() { return pfnClock ? pfnClock() : SystemClock(); }

void ClockRunStart(CLOCKRUN* pRun, int64_t llNow)
{
    pRun->llStart = llNow;
    pRun->llLast = llNow;
    pRun->bRunning = TRUE;
}

void ClockRunStop(CLOCKRUN* pRun, int64_t llNow)
{
    // Must precede clearing bRunning, or RunSeconds would return 0. The run's fraction of a second
    // is dropped.
    pRun->lAccumulated = AddSeconds(pRun->lAccumulated, RunSeconds(pRun, llNow));
    pRun->bRunning = FALSE;
}

void ClockRunReset(CLOCKRUN* pRun, int64_t llNow)
{
    pRun->lAccumulated = 0;
    pRun->llStart = llNow;
    pRun->llLast = llNow;
}

LONG ClockRunSeconds(CLOCKRUN* pRun, int64_t llNow)
{
    // Also updates llLast, so even a display query needs a writable run. Only the result wraps:
    // 360005 seconds show as 5.
    return AddSeconds(pRun->lAccumulated, RunSeconds(pRun, llNow)) % CLOCK_WRAP_SECONDS;
}

double ClockAmount(LONG lSeconds, LONG lRate)
{
    // The cast comes first so the product cannot overflow a LONG; 5400 seconds at 2000 cents give
    // 30.00.
    return static_cast<double>(lSeconds) * lRate * (1.0 / 3600.0) * 0.01;
}

LONG AdjustTimerSeconds(LONG lAccumulated, LONG nMinutes, ADJUSTMODE eMode)
{
    LONG t = nMinutes < 0 ? 0 : nMinutes;
    if (eMode == ADJUST_DEDUCT) {
        t = -t;
        // Limits the deduction to the whole minutes present, so odd seconds survive: 150 seconds
        // less 5 minutes leaves 30.
        if (lAccumulated / 60 + t < 0)
            t = -(lAccumulated / 60);
    }
    if (eMode == ADJUST_SET)
        return t * 60;
    int64_t n = static_cast<int64_t>(lAccumulated) + static_cast<int64_t>(t) * 60;
    return n > kLongMax ? kLongMax : n < 0 ? 0 : static_cast<LONG>(n);
}

void ClockLayout(int w, int h, int cxRateText, int cxField, int cyText, CLOCKLAYOUT* pLayout)
{
    int u = h / 8;
    int c = (h % 8) / 2;
    // For h = 100, u is 12, c is 2 and y0 is 56; the buttons start at x = 14, 38 and 62, edge to
    // edge.
    int y0 = c + 5 * u - u / 2;
    pLayout->nUnit = u;
    for (int i = 0; i < 3; ++i) {
        int x = c + (1 + 2 * i) * u;
        SetRect(&pLayout->aButtons[i], x, y0, x + 2 * u, y0 + u);
    }
    int x = w / 3 + cxRateText;
    int y = y0 + 3 * u / 2 - cyText / 6;
    SetRect(&pLayout->rcRate, x, y, x + cxField, y + 4 * cyText / 3);
}

int SelectFontHeight(int cxSample, int cyText, int cxTarget, int cxSysChar)
{
    // A sample from three quarters of the target up to just below it fits.
    if (4 * cxSample >= 3 * cxTarget && cxSample < cxTarget)
        return 0;
    if (cxSample >= cxTarget)
        return cyText - 1 > 0 ? cyText - 1 : 0;
    int n = cyText + cxSysChar / 2;
    if (2 * cxSample < cxTarget)
        n += cxSysChar / 2;
    if (3 * cxSample < cxTarget)
        n += 2 * cxSysChar / 5;
    return n;
}
