/*
** Windows that record: the class "Rec", whose procedure logs every message
** and lets a test answer one first (per window, or for every "Rec" window),
** the queue run dry, and the fixture of the tests built on them. It needs
** no screen: the window system's tests run it headless, the screen's tests
** start the window system first.
*/
#pragma once

#include "platform/core/window_internal.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

/* Every message a "Rec" window gets, in order. */
extern std::vector<Logged> g_log;
/* Answers a message before DefWindowProc: return true and set *pResult to
** take it, false to let it through. */
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
/* Hooks of single windows (tried first), and one for every "Rec" window. */
extern std::map<HWND, Hook> g_hooks;
extern Hook g_recHook;

LRESULT RECPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Dispatches at most nMax waiting messages (paint and due timers included);
** take, when given, may handle a message first (a dialog's keys) and
** answers true when it did. A WM_QUIT ends the run and is posted again for
** the loop that waits for it. */
void DrainQueue(int nMax, const std::function<bool(MSG*)>& take = nullptr);

/* The text of a window. */
std::string WindowText(HWND hwnd);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* A top-level (overlapped) or child window of class "Rec". */
    HWND Top(int x = 10, int y = 10, int cx = 400, int cy = 300, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND Child(HWND parent, WORD id, int x = 0, int y = 0, int cx = 50, int cy = 50, DWORD style = WS_CHILD | WS_VISIBLE);

    void Drain(int nMax = 1000) { DrainQueue(nMax); }
    /* The messages logged so far with these numbers, in order. */
    std::vector<Logged> Only(std::initializer_list<UINT> msgs) const;
    void ClearLog() { g_log.clear(); }

    /* The background brush of the class "Rec" (set before SetUp). */
    HBRUSH hbrRec = 0;
};
