/*
** Test support for the window system: a window class whose procedure
** records every message and lets a test hook in per window, and helpers
** that feed raw input and run the queue dry.
*/
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/window_internal.h"
#include "platform/loop.h"
#include "platform/window.h"

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

/* Every message a "Rec" window gets, in order. */
extern std::vector<Logged> g_log;
/* Per-window hooks: answer a message instead of DefWindowProc (return true
** and set *pResult), else fall through. */
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
extern std::map<HWND, Hook> g_hooks;

LRESULT RECPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* A top-level (overlapped) or child window of class "Rec". */
    HWND Top(int x = 10, int y = 10, int cx = 400, int cy = 300, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND Child(HWND parent, WORD id, int x = 0, int y = 0, int cx = 50, int cy = 50, DWORD style = WS_CHILD | WS_VISIBLE);

    /* Dispatches every waiting message (paint and due timers included). */
    void Drain(int nMax = 1000);
    /* The messages logged so far with these numbers, in order. */
    std::vector<Logged> Only(std::initializer_list<UINT> msgs) const;
    void ClearLog() { g_log.clear(); }
};

/* Feeds a key press and release as the surface would. */
void RawKeyPress(HWND top, WORD vk, const char* text, WORD mods = 0);
