/*
** The fixture of the tests of controls and dialogs (controls_test.h).
*/
#include "tests/support/controls_test.h"

// Prepares windows and dialogs for tests that give real input and then inspect what was recorded.
// A test creates a parent and its controls, sends keys or clicks, drains the queue, and only then
// counts notifications in the shared message log.
ResDialog DialogTemplate(const char* name, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, const char* caption,
                         const ResControl* controls, WORD nControls)
{
    ResDialog t{};
    t.name = name;
    t.style = style;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.fontFace = "Helv";
    t.fontSize = 8;
    t.menu = "";
    t.className = "";
    t.controls = controls;
    t.nControls = nControls;
    return t;
}

void ControlsTest::SetUp()
{
    // A failed ASSERT_TRUE returns from here, so the base set-up does not run without a window
    // system.
    ASSERT_TRUE(StartOffscreenWindowSystem());
    WindowTest::SetUp();
}

HWND ControlsTest::Top(int cx, int cy, DWORD style)
{
    HWND h = WindowTest::Top(20, 20, cx, cy, style);
    SetActiveWindow(h);
    return h;
}

HWND ControlsTest::Control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy,
                           HWND hwndParent, WORD id)
{
    HWND h = CreateWindow(cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, hwndParent,
                          static_cast<HMENU>(id), 0, nullptr);
    EXPECT_NE(h, 0) << cls;
    return h;
}

void ControlsTest::Drain(HWND hDlg)
{
    DrainQueue(2000, [hDlg](MSG* m) { return hDlg && IsDialogMessage(hDlg, m); });
}

int ControlsTest::Notifications(WORD code) const
{
    int n = 0;
    // A control puts its own handle in the low word of lParam and the code in the high word. Menu
    // and accelerator commands have a zero low word and are not counted.
    for (const Logged& l : g_log)
        if (l.msg == WM_COMMAND && HIWORD(l.lParam) == code && LOWORD(l.lParam) != 0)
            ++n;
    return n;
}
