/*
** The fixture of the tests of controls and dialogs: the recording windows
** of windows.h on the offscreen screen, with the button face behind them,
** real keyboard and mouse input, and the queue run through the dialog
** manager.
*/
#pragma once

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/metrics.h"
#include "tests/support/input.h"
#include "tests/support/screen.h"
#include "tests/support/windows.h"

#include <string>

/* A dialog template in memory at (x, y) of cx x cy dialog units, in the
** "Helv" 8 font, without menu or private class. */
ResDialog DialogTemplate(const char* name, DWORD style, SHORT x, SHORT y, SHORT cx, SHORT cy, const char* caption,
                         const ResControl* controls, WORD nControls);

class ControlsTest : public WindowTest {
protected:
    ControlsTest() { hbrRec = static_cast<HBRUSH>(COLOR_BTNFACE + 1); }
    void SetUp() override;

    /* An active top-level "Rec" window at (20, 20). */
    HWND Top(int cx = 480, int cy = 360, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    /* A control of a standard class as a child of hwndParent. */
    HWND Control(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, HWND hwndParent, WORD id);
    /* Runs the waiting messages; IsDialogMessage for hDlg when it is given. */
    void Drain(HWND hDlg = 0);
    void Key(HWND hwndTop, WORD vk, const char* text = "", WORD mods = 0) { PressKeyText(hwndTop, vk, text, mods); }
    void Type(HWND hwndTop, const char* text) { TypeText(hwndTop, text); }
    void Click(HWND hwnd, int x, int y, WORD mods = 0, bool bDouble = false) { ClickAt(hwnd, x, y, mods, bDouble); }
    /* WM_COMMAND notifications with this code in the log. */
    int Notifications(WORD code) const;
    static std::string Text(HWND hwnd) { return WindowText(hwnd); }
};
