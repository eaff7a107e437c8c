/*
** Buttons (clicks by mouse and by Space, automatic check boxes and radio
** groups, owner-drawn buttons) and combo boxes (selection by keys, the
** drop-down list, the editable field and its limit).
*/
#include "tests/support/controls_test.h"
#include "platform/core/keys.h"

using namespace cx::platform;

namespace {

using ButtonsTest = ControlsTest;

// The click count runs on through the test, 1, then 1 again, then 2, because the log is not
// cleared between the steps.
TEST_F(ButtonsTest, ClickAndSpaceClickAButton)
{
    HWND top = Top();
    HWND b = Control(kButtonClass, "&Go", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 26, top, 10);
    Click(b, 5, 5);
    Drain();
    EXPECT_EQ(Notifications(BN_CLICKED), 1);
    // Pressing the button with the mouse also gave it the focus.
    EXPECT_EQ(GetFocus(), b);
    /* A press that is released outside is no click. */
    POINT in{5, 5}, out{200, 200};
    ClientToScreen(b, &in);
    ClientToScreen(b, &out);
    // The point 200, 200 is far outside the 80 by 26 button. The button still hears the release
    // because it holds the capture from the press, and it must let go without a notification.
    PlatformRawMouse(top, WM_LBUTTONDOWN, in, RAW_LBUTTON);
    PlatformRawMouse(top, WM_MOUSEMOVE, out, RAW_LBUTTON);
    PlatformRawMouse(top, WM_LBUTTONUP, out, 0);
    Drain();
    EXPECT_EQ(Notifications(BN_CLICKED), 1);
    /* Space down and up, even synthesized, clicks. */
    SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
    // The key messages are sent straight to the button rather than queued, so the click is already
    // counted without a Drain.
    SendMessage(b, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(Notifications(BN_CLICKED), 2);
}

TEST_F(ButtonsTest, AutomaticRadioGroupAndCheckBox)
{
    HWND top = Top();
    // WS_GROUP starts a group that runs up to the next control with that style: r1, r2 and r3
    // here, then other alone, then the check box.
    HWND r1 = Control(kButtonClass, "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 100, 20, top, 1);
    HWND r2 = Control(kButtonClass, "Two", BS_AUTORADIOBUTTON, 10, 30, 100, 20, top, 2);
    HWND r3 = Control(kButtonClass, "Three", BS_AUTORADIOBUTTON, 10, 50, 100, 20, top, 3);
    HWND other = Control(kButtonClass, "Other", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 100, 20, top, 4);
    HWND cb = Control(kButtonClass, "Check", BS_AUTOCHECKBOX | WS_GROUP, 10, 90, 100, 20, top, 5);
    // Both groups start with a checked button, so the click on r3 must clear r1 and leave this one
    // as it is.
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
    Click(r3, 3, 3);
    Drain();
    EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(r3, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);   /* another group */
    Click(cb, 3, 3);
    Drain();
    EXPECT_EQ(SendMessage(cb, BM_GETCHECK, 0, 0), BST_CHECKED);
    Click(cb, 3, 3);
    Drain();
    EXPECT_EQ(SendMessage(cb, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // One click on r3 and two on the check box. Setting a check with BM_SETCHECK notifies nobody.
    EXPECT_EQ(Notifications(BN_CLICKED), 3);
}

TEST_F(ButtonsTest, OwnerDrawnButtonIsDrawnByTheParent)
{
    HWND top = Top();
    std::vector<DRAWITEMSTRUCT> draws;
    // Set before the button exists, so that no drawing request can come too early. It returns true
    // only for WM_DRAWITEM and leaves the rest to the usual procedure.
    g_recHook = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* pr) {
        if (msg != WM_DRAWITEM)
            return false;
        // Copied, because the structure behind lParam is good only while the message is being
        // handled.
        draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        *pr = TRUE;
        return true;
    };
    HWND b = Control(kButtonClass, "", BS_OWNERDRAW, 10, 10, 40, 40, top, 7);
    // Paints at once instead of waiting for WM_PAINT to come through the queue.
    UpdateWindow(b);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().CtlType, ODT_BUTTON);
    EXPECT_EQ(draws.back().itemAction, ODA_DRAWENTIRE);
    draws.clear();
    POINT pt{5, 5};
    ClientToScreen(b, &pt);
    PlatformRawMouse(top, WM_LBUTTONDOWN, pt, RAW_LBUTTON);
    Drain();
    /* The focus came (ODA_FOCUS) and the press (ODA_SELECT, selected). */
    bool bFocus = false, bPressed = false;
    // One press brings several drawing requests. The loop accepts them in any order, but the
    // action and its matching state bit must be in the same request.
    for (const DRAWITEMSTRUCT& d : draws) {
        bFocus |= d.itemAction == ODA_FOCUS && (d.itemState & ODS_FOCUS);
        bPressed |= d.itemAction == ODA_SELECT && (d.itemState & ODS_SELECTED);
    }
    EXPECT_TRUE(bFocus);
    EXPECT_TRUE(bPressed);
    PlatformRawMouse(top, WM_LBUTTONUP, pt, 0);
    Drain();
    EXPECT_EQ(Notifications(BN_CLICKED), 1);
    /* An owner-drawn button does not claim Enter the way push buttons do. */
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON), 0);
}

using ComboTest = ControlsTest;

TEST_F(ComboTest, DropDownListChangesByKeysAndByTheList)
{
    HWND top = Top();
    HWND c = Control(kComboBoxClass, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 10, 10, 160, 120, top, 40);
    for (const char* s : {"None", "Quarter hour", "Half hour", "Hour"})
        SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(c, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(c), "Quarter hour");
    SetFocus(c);
    // Drops what the set-up logged, so the counts below come from the keys alone.
    g_log.clear();
    // With the list closed the arrow changes the selection itself, from 1 to 2, and notifies the
    // parent.
    Key(top, VK_DOWN);
    Drain();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(CBN_SELCHANGE), 1);
    Key(top, VK_F4);                                    /* opens the list */
    Drain();
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    // In the open list the arrow moves from 2 to 3, and Enter makes that the choice.
    Key(top, VK_DOWN);
    Key(top, VK_RETURN, "\r");                          /* chooses and closes */
    Drain();
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Notifications(CBN_SELENDOK), 1);
    Key(top, VK_F4);
    // Moves the highlight to 2 in the open list; Escape then throws that away, so the selection is
    // still 3.
    Key(top, VK_UP);
    Key(top, VK_ESCAPE);                                /* closes unchanged */
    Drain();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 3);
    /* A click on an item of the open list chooses it. */
    Click(c, 5, 5);
    Drain();
    ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = 0;
    // The open list is found as a visible child of top next to the combo, not as a child of the
    // combo itself.
    for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != c && IsWindowVisible(h))
            list = h;
    ASSERT_NE(list, 0);
    int cy = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Half an item's height down is the middle of the first row, so the click chooses item 0.
    Click(list, 10, cy / 2);
    Drain();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboTest, EditableComboKeepsItsLimit)
{
    HWND top = Top();
    HWND c = Control(kComboBoxClass, "", CBS_DROPDOWN | WS_VSCROLL, 10, 10, 160, 120, top, 510);
    for (const char* s : {"Check", "Cash", "Credit card"})
        SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(c, CB_LIMITTEXT, 8, 0);
    SendMessage(c, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Text(c), "Check");
    SetFocus(c);
    g_log.clear();
    // Selects from 0 to the end, so the first typed character replaces "Check" and the limit
    // counts new text only.
    SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    Type(top, "Money order");
    Drain();
    // "Money order" has 11 characters; the first 8 are kept and the last three refused.
    EXPECT_EQ(Text(c), "Money or");
    // At least one notification for each of the 8 accepted characters; more are allowed.
    EXPECT_GE(Notifications(CBN_EDITCHANGE), 8);
    Key(top, VK_DOWN);                                  /* the list still answers the arrows */
    Drain();
    // Item 1 follows item 0, chosen before the typing, and its text replaces what was typed.
    EXPECT_EQ(Text(c), "Cash");
}

} // namespace

namespace {

using ScrollBarTest = ControlsTest;

TEST_F(ScrollBarTest, ControlReportsToItsParentAndKeepsItsPosition)
{
    HWND top = Top();
    HWND bar = Control(kScrollBarClass, "", SBS_HORZ, 10, 10, 200, 16, top, 1);
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 20, FALSE));
    SetScrollPos(bar, SB_CTL, 25, TRUE);                /* kept inside the range */
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
    // Neither value belongs to the range, so the checks show that both were written.
    int nMin = -1, nMax = -1;
    GetScrollRange(bar, SB_CTL, &nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 20);
    g_log.clear();
    // The bar is 200 wide, so 195 falls on the arrow at its right end.
    Click(bar, 195, 8);                                 /* the right arrow */
    Drain();
    auto scrolls = Only({WM_HSCROLL});
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].wParam, SB_LINERIGHT);
    // The high word of lParam names the control, which lets a parent with several bars tell them
    // apart.
    EXPECT_EQ(static_cast<HWND>(HIWORD(scrolls[0].lParam)), bar);
    EXPECT_EQ(scrolls[1].wParam, SB_ENDSCROLL);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);           /* the parent moves it, not the bar */
    // For SB_CTL the bar is a window of its own, so hiding it hides that window.
    ShowScrollBar(bar, SB_CTL, FALSE);
    EXPECT_FALSE(IsWindowVisible(bar));
}

} // namespace

namespace {

TEST_F(ComboTest, OwnerDrawnComboIsMeasuredAndDrawnByItsParent)
{
    HWND top = Top();
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<DRAWITEMSTRUCT> draws;
    // Has to be in place before the combo is made, because the measuring requests arrive while it
    // is being created.
    g_recHook = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* pr) {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Copied before the height is filled in, so the list keeps the request as the combo
            // sent it. The 18 goes back through the caller's own structure.
            measures.push_back(*mis);
            mis->itemHeight = 18;
            *pr = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            *pr = TRUE;
            return true;
        }
        return false;
    };
    HWND c = Control(kComboBoxClass, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, 10, 10, 160, 120, top, 222);
    /* The items' height and the field's were both asked for. */
    bool bField = false, bItems = false;
    for (const MEASUREITEMSTRUCT& m : measures) {
        EXPECT_EQ(m.CtlType, ODT_COMBOBOX);
        EXPECT_EQ(m.CtlID, 222u);
        // An itemID of -1 asks for the height of the field, 0 for that of the list's items.
        bField |= m.itemID == static_cast<UINT>(-1);
        bItems |= m.itemID == 0;
    }
    EXPECT_TRUE(bField);
    EXPECT_TRUE(bItems);
    // An owner-drawn combo without CBS_HASSTRINGS keeps the LPARAM itself as item data and does
    // not read it as a string pointer, so plain numbers can be stored.
    for (DWORD d : {7u, 8u, 9u})
        SendMessage(c, CB_ADDSTRING, 0, static_cast<LPARAM>(d));
    SendMessage(c, CB_SETCURSEL, 1, 0);
    // Item 1 is the second one added, so its data is 8; the drawing request for the field must
    // carry the same value.
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 1, 0), 8);
    draws.clear();
    InvalidateRect(c, nullptr, TRUE);
    UpdateWindow(c);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().itemID, 1u);
    EXPECT_EQ(draws.back().itemData, 8u);
    EXPECT_NE(draws.back().itemState & ODS_COMBOBOXEDIT, 0u);
    EXPECT_EQ(draws.back().hwndItem, c);
    /* The open list draws its items through the same parent. */
    draws.clear();
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    Drain();
    int nListItems = 0;
    // Counts the rows of the list and leaves out the field, which has ODS_COMBOBOXEDIT set. The
    // rows must name the combo as hwndItem, not the list window, so the parent deals with one
    // control.
    for (const DRAWITEMSTRUCT& d : draws)
        nListItems += (d.CtlType == ODT_COMBOBOX && !(d.itemState & ODS_COMBOBOXEDIT) && d.hwndItem == c);
    EXPECT_EQ(nListItems, 3);
    SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
}

} // namespace
