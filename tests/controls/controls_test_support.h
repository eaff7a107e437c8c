/*
** Test support for the controls and dialogs: an offscreen screen whose
** top-level windows are images the GDI draws into, real keyboard and mouse
** input fed through the window system's raw input, a recording parent
** window, and a queue pump that runs the program's loop steps.
*/
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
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
/* Answers a message of a "Rec" window before the default: return true and
** set *pResult to take it. */
using RecHook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
extern RecHook g_recHook;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Top(int cx = 480, int cy = 360, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    /* A control of a standard class as a child of hwndParent. */
    HWND Control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND hwndParent, WORD id);
    /* Runs the waiting messages; IsDialogMessage for hDlg when it is given. */
    void Drain(HWND hDlg = 0);
    void Key(HWND hwndTop, WORD vk, const char* text = "", WORD mods = 0);
    void Type(HWND hwndTop, const char* text);
    void Click(HWND hwnd, int x, int y, WORD mods = 0, bool bDouble = false);
    /* The messages of these numbers in the log. */
    std::vector<Logged> Only(std::initializer_list<UINT> msgs) const;
    /* WM_COMMAND notifications with this code in the log. */
    int Notifications(WORD code) const;
    static std::string Text(HWND hwnd);
};

/* Saves a top-level window's image as a PNG into $CX_TEST_TMP (or the
** given directory); returns the path. */
std::string SaveScreenshot(HWND hwndTop, const char* name);
