/*
** Timers: a small table of (window, id, interval, procedure, due time).
**
** A timer is due when its time has come; the queue then hands out one
** WM_TIMER for it (however many intervals passed) and, when the message is
** taken out, its next interval starts from now. So a loop that was busy
** for a long time sees one WM_TIMER, not a burst. Timers belong to their
** window and die with it.
*/
#include "platform/timer.h"

#include <algorithm>
#include <vector>

#include "platform/core/window_internal.h"

namespace cx::platform {

namespace {

struct Timer {
    HWND hwnd;
    UINT id;
    UINT uElapse;
    TIMERPROC pfn;
    DWORD due;
};

std::vector<Timer> g_timers;
UINT g_limit = 32;
UINT g_nextProgramId = 0x7F00;

} // namespace

void TimersPurgeWindow(HWND hwnd)
{
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                   g_timers.end());
}

int TimersNextDue(DWORD now)
{
    int best = -1;
    for (const Timer& t : g_timers) {
        int wait = static_cast<int>(t.due - now);
        if (wait < 0)
            wait = 0;
        if (best < 0 || wait < best)
            best = wait;
    }
    return best;
}

bool TimersTake(MSG* pMsg, HWND hwndFilter, bool bRemove, DWORD now)
{
    for (Timer& t : g_timers) {
        if (hwndFilter && t.hwnd != hwndFilter)
            continue;
        if (static_cast<int>(now - t.due) < 0)
            continue;
        if (t.hwnd && !WndGet(t.hwnd))
            continue;
        *pMsg = MSG{t.hwnd, WM_TIMER, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(t.pfn), now, {}};
        if (bRemove)
            t.due = now + t.uElapse;
        return true;
    }
    return false;
}

void TimersReset() { g_timers.clear(); }

bool TimerProcIsKnown(TIMERPROC pfn)
{
    return std::any_of(g_timers.begin(), g_timers.end(), [pfn](const Timer& t) { return t.pfn == pfn; });
}

} // namespace cx::platform

using namespace cx::platform;

UINT SetTimer(HWND hwnd, UINT idTimer, UINT uElapse, TIMERPROC pfn)
{
    EnsureStarted();
    if (hwnd && !WndGet(hwnd))
        return 0;
    uElapse = std::max<UINT>(uElapse, 1);
    DWORD now = GetTickCount();
    if (hwnd) {
        for (Timer& t : g_timers) {
            if (t.hwnd == hwnd && t.id == idTimer) {
                t.uElapse = uElapse;
                t.pfn = pfn;
                t.due = now + uElapse;
                return idTimer ? idTimer : 1;
            }
        }
    }
    if (g_timers.size() >= g_limit)
        return 0;
    if (!hwnd) {
        do {
            idTimer = g_nextProgramId++;
            if (g_nextProgramId > 0xFFF0)
                g_nextProgramId = 0x7F00;
        } while (std::any_of(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return !t.hwnd && t.id == idTimer; }));
    }
    g_timers.push_back(Timer{hwnd, idTimer, uElapse, pfn, now + uElapse});
    return hwnd && idTimer == 0 ? 1 : idTimer;
}

BOOL KillTimer(HWND hwnd, UINT idTimer)
{
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    if (it == g_timers.end())
        return FALSE;
    g_timers.erase(it);
    return TRUE;
}

void PlatformSetTimerLimit(UINT nTimers) { g_limit = nTimers; }
