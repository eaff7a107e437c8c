/*
** What every standard control answers alike: the font it is given with
** WM_SETFONT comes back from WM_GETFONT and a redraw asked with it repaints
** (a scroll bar keeps no font and stays as it is), being enabled or
** disabled repaints, and a control that shows its text repaints when it is
** relabelled.
*/
#include "tests/support/controls_test.h"

using namespace cx::platform;

namespace {

struct ControlCase {
    const char* cls;
    DWORD style;
    bool bKeepsFont;        /* WM_GETFONT gives back the WM_SETFONT font */
    bool bShowsText;        /* WM_SETTEXT keeps the text and repaints */
};

const ControlCase kCases[] = {
    {kEditClass, ES_AUTOHSCROLL, true, true},
    {kListboxClass, LBS_NOTIFY, true, false},
    {kComboBoxClass, CBS_DROPDOWNLIST | CBS_HASSTRINGS, true, false},
    {kButtonClass, BS_PUSHBUTTON, true, true},
    {kButtonClass, BS_AUTOCHECKBOX, true, true},
    {kStaticClass, SS_LEFT, true, true},
    {kScrollBarClass, SBS_HORZ, false, false},
};

using ControlDefaultsTest = ControlsTest;

/* TRUE when the client area waits to be painted. */
bool Dirty(HWND hwnd) { return GetUpdateRect(hwnd, nullptr, FALSE) != FALSE; }

TEST_F(ControlDefaultsTest, FontEnableAndTextOnEveryClass)
{
    HWND top = Top();
    HFONT hfont = CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    ASSERT_NE(hfont, 0);
    for (const ControlCase& c : kCases) {
        SCOPED_TRACE(std::string(c.cls) + " style " + std::to_string(c.style));
        HWND h = Control(c.cls, "", c.style, 10, 10, 120, 60, top, 5);
        ASSERT_NE(h, 0);
        EXPECT_EQ(SendMessage(h, WM_GETFONT, 0, 0), 0);
        SendMessage(h, WM_SETFONT, hfont, FALSE);
        EXPECT_EQ(SendMessage(h, WM_GETFONT, 0, 0), c.bKeepsFont ? static_cast<LRESULT>(hfont) : 0);

        UpdateWindow(h);
        ASSERT_FALSE(Dirty(h));
        SendMessage(h, WM_SETFONT, hfont, MAKELPARAM(TRUE, 0));
        EXPECT_EQ(Dirty(h), c.bKeepsFont);

        UpdateWindow(h);
        EnableWindow(h, FALSE);
        EXPECT_TRUE(Dirty(h));
        UpdateWindow(h);
        EnableWindow(h, TRUE);
        EXPECT_TRUE(Dirty(h));

        UpdateWindow(h);
        SetWindowText(h, "Label");
        if (c.bShowsText) {
            EXPECT_TRUE(Dirty(h));
            EXPECT_EQ(Text(h), "Label");
        }
        DestroyWindow(h);
    }
    DeleteObject(hfont);
}

} // namespace
