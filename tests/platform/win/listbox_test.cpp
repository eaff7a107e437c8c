/*
** The list box: extended selection by mouse and keys, owner-drawn items
** drawn and measured by the owner, string lists, redraw suppression.
*/
#include <algorithm>

#include "tests/support/controls_test.h"
#include "platform/core/keys.h"

using namespace cx::platform;

namespace {

// The height the owner gives in answer to WM_MEASUREITEM; clicks and expected rectangles are
// worked out from it.
constexpr int kItemHeight = 18;

// Sets up a list box whose parent measures the items and keeps a copy of each draw request, so
// tests can check what was drawn, in which order and why.
class ListboxTest : public ControlsTest {
protected:
    HWND top = 0, list = 0;
    // Copies of the structures, because the pointer in the message is good only while the message
    // is being handled.
    std::vector<DRAWITEMSTRUCT> draws;

    void Make(DWORD style, int nItems)
    {
        top = Top();
        // The hook has to be in place before the control is made: a list box with owner-drawn
        // items of fixed height asks for that height while it is being created.
        g_recHook = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* pr) {
            if (msg == WM_MEASUREITEM) {
                reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kItemHeight;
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
        // Six rows of 18 give a height of 108, so items 0 to 5 show at first. The last argument is
        // the control's id, which comes back as CtlID.
        list = Control(kListboxClass, "", style, 10, 10, 200, kItemHeight * 6, top, 300);
        // An owner-drawn list without LBS_HASSTRINGS stores lParam as the item's data and not as
        // text, so item 3 carries 1003.
        for (int i = 0; i < nItems; ++i)
            SendMessage(list, LB_ADDSTRING, 0, 1000 + i);
        // Taking the focus causes drawing of its own. The queue is drained and both records are
        // cleared afterwards, so a test sees just what it sets off itself.
        SetFocus(list);
        Drain();
        g_log.clear();
        draws.clear();
    }

    std::vector<int> Selected()
    {
        int buf[64];
        // At most 64 indices are written. LB_ERR is negative and is raised to 0, which gives an
        // empty vector.
        LRESULT n = SendMessage(list, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(buf));
        return std::vector<int>(buf, buf + std::max<LRESULT>(n, 0));
    }
    // Aims at the middle of a row, so item 2 is clicked at y = 45. The row is counted from the top
    // of the view, so i is the item's index only while the list is not scrolled.
    void ClickItem(int i, WORD mods = 0) { Click(list, 20, i * kItemHeight + kItemHeight / 2, mods); }
};

// LBS_NOINTEGRALHEIGHT keeps the height as given, and WS_VSCROLL allows the scroll bar that comes
// and goes with the number of items.
constexpr DWORD kOwnerExtended = LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;

TEST_F(ListboxTest, ExtendedSelectionByMouse)
{
    Make(kOwnerExtended, 10);
    ClickItem(2);
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    // The plain click left the anchor at 2, so the range runs from 2 to 5.
    ClickItem(5, RAW_SHIFT);
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
    // Ctrl+click toggles a single item: 3 was selected and drops out, the others stay.
    ClickItem(3, RAW_CONTROL);
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{2, 4, 5}));
    /* Ctrl+click moved the anchor: Shift+click now ranges from 3. */
    ClickItem(1, RAW_SHIFT);
    Drain();
    // The new range from 3 to 1 replaces the old selection, so 4 and 5 go.
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    ClickItem(4);
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
    // Five clicks, each of which changed the selection, give five notifications.
    EXPECT_EQ(Notifications(LBN_SELCHANGE), 5);
}

TEST_F(ListboxTest, DraggingPastTheBottomGrowsTheSelectionStepByStep)
{
    Make(kOwnerExtended, 20);
    // The press at y = 20 hits item 1, which covers 18 to 35. The second point is at y = 148, 40
    // pixels below the client area of 108.
    POINT down{20, kItemHeight + 2}, below{20, kItemHeight * 6 + 40};
    // The raw mouse input takes screen positions, so both points are converted first.
    ClientToScreen(list, &down);
    ClientToScreen(list, &below);
    PlatformRawMouse(top, WM_LBUTTONDOWN, down, RAW_LBUTTON);
    Drain();                                            /* the press takes the mouse */
    PlatformRawMouse(top, WM_MOUSEMOVE, below, RAW_LBUTTON);
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5, 6}));    /* one past the last shown */
    // Item 6 lies just below the six rows, so the list scrolled by one to show it. One move
    // message makes one step, not a jump to the end.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    // Releasing the button ends the drag, so the mouse is not left captured for what follows.
    PlatformRawMouse(top, WM_LBUTTONUP, below, 0);
    Drain();
}

TEST_F(ListboxTest, ExtendedSelectionByKeys)
{
    Make(kOwnerExtended, 10);
    // The focus starts on item 0, so the first Down lands on item 1 and sets the anchor there.
    Key(top, VK_DOWN);                                  /* item 1 alone */
    Key(top, VK_DOWN, "", RAW_SHIFT);
    Key(top, VK_DOWN, "", RAW_SHIFT);                   /* 1..3 */
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    Key(top, VK_DOWN, "", RAW_CONTROL);
    Key(top, VK_DOWN, "", RAW_CONTROL);                 /* the focus moves alone */
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3}));
    // Two moves from item 3 put the focus on item 5, while the selection stayed as it was.
    EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 5);
    Key(top, VK_SPACE, " ", RAW_CONTROL);               /* Ctrl+Space adds it */
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 5}));
    // End without a modifier drops the old selection and takes the last of the ten items, index 9.
    Key(top, VK_END);
    Drain();
    EXPECT_EQ(Selected(), (std::vector<int>{9}));
    /* Changes made by messages are not reported. */
    int before = Notifications(LBN_SELCHANGE);
    // An index of -1 means the whole list, so all ten items become selected.
    SendMessage(list, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 10);
    EXPECT_EQ(Notifications(LBN_SELCHANGE), before);
}

TEST_F(ListboxTest, OwnerDrawsEveryVisibleItemWithItsState)
{
    Make(kOwnerExtended, 10);
    SendMessage(list, LB_SETSEL, TRUE, 1);
    ASSERT_EQ(draws.size(), 1u);                        /* drawn at once */
    EXPECT_EQ(draws[0].itemAction, ODA_SELECT);
    draws.clear();
    // UpdateWindow paints the invalid area before it returns, so the records can be read without
    // draining the queue.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    ASSERT_EQ(draws.size(), 6u);                        /* six items fit */
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].itemID, i);
        EXPECT_EQ(draws[i].itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(draws[i].itemData, 1000 + i);
        EXPECT_EQ(draws[i].rcItem.top, static_cast<int>(i) * kItemHeight);
        EXPECT_EQ(draws[i].CtlType, ODT_LISTBOX);
        EXPECT_EQ(draws[i].CtlID, 300u);
    }
    // Selecting item 1 by message did not move the focus, so item 0 has the focus without being
    // selected and item 1 is the reverse. The states are compared whole, so a stray flag would
    // fail here.
    EXPECT_EQ(draws[0].itemState, static_cast<UINT>(ODS_FOCUS));
    EXPECT_EQ(draws[1].itemState, static_cast<UINT>(ODS_SELECTED));
    /* Moving the focus: focus off the old item, selections, focus on. */
    draws.clear();
    // Down moves the focus from 0 to 1 and selects item 1 alone. Item 0 was not selected and item
    // 1 already was, so no selection needs redrawing and just the two focus changes are left.
    Key(top, VK_DOWN);
    Drain();
    ASSERT_EQ(draws.size(), 2u);                        /* item 1 was selected already */
    EXPECT_EQ(draws.front().itemAction, ODA_FOCUS);
    EXPECT_EQ(draws.front().itemID, 0u);
    EXPECT_EQ(draws.front().itemState & ODS_FOCUS, 0u);
    EXPECT_EQ(draws.back().itemAction, ODA_FOCUS);
    EXPECT_EQ(draws.back().itemID, 1u);
    EXPECT_NE(draws.back().itemState & ODS_FOCUS, 0u);
    /* The focus rectangle toggles in pairs: losing the focus draws it off. */
    draws.clear();
    // The focus is drawn off while SetFocus runs, so no Drain is needed before the check.
    SetFocus(0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].itemAction, ODA_FOCUS);
    EXPECT_EQ(draws[0].itemState & ODS_FOCUS, 0u);
}

TEST_F(ListboxTest, EmptyListDrawsItemMinusOneForTheFocus)
{
    Make(kOwnerExtended, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    ASSERT_EQ(draws.size(), 1u);
    // itemID is unsigned, so -1 arrives as the largest UINT. An owner must test for it before
    // using the id as an index.
    EXPECT_EQ(draws[0].itemID, static_cast<UINT>(-1));
    EXPECT_NE(draws[0].itemState & ODS_FOCUS, 0u);
    draws.clear();
    SetFocus(0);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].itemID, static_cast<UINT>(-1));
    EXPECT_EQ(draws[0].itemAction, ODA_FOCUS);
}

TEST_F(ListboxTest, RedrawOffDrawsNothingUntilOn)
{
    Make(kOwnerExtended, 3);
    // While redraw is off, neither the added items nor the selection of all of them may reach the
    // owner.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, i);
    SendMessage(list, LB_SETSEL, TRUE, -1);
    Drain();
    EXPECT_TRUE(draws.empty());
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    Drain();
    // The list now has 23 items, but one repaint covers just the six rows in view, not the changes
    // one by one.
    EXPECT_EQ(draws.size(), 6u);
}

TEST_F(ListboxTest, ScrollBarComesAndGoesWithTheItems)
{
    Make(kOwnerExtended, 3);
    // Reads the live window style, as the list sets and clears WS_VSCROLL itself when the bar
    // comes and goes.
    auto hasBar = [&] { return (GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0; };
    // Three items fit into six rows, so the style bit asked for at creation is already off.
    EXPECT_FALSE(hasBar());
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, i);
    EXPECT_TRUE(hasBar());
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(hasBar());
    // Filling the list a second time shows that emptying it did not lose the bar for good.
    for (int i = 0; i < 20; ++i)
        SendMessage(list, LB_ADDSTRING, 0, i);
    EXPECT_TRUE(hasBar());
}

TEST_F(ListboxTest, TopIndexAndHorizontalExtent)
{
    Make(kOwnerExtended | WS_HSCROLL, 20);
    SendMessage(list, LB_SETTOPINDEX, 8, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 8);
    SendMessage(list, LB_SETTOPINDEX, 19, 0);          /* cannot scroll past the last page */
    int top1 = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    // The exact value depends on how many rows fit beside a horizontal bar, so it is only required
    // to stay below 19.
    EXPECT_LT(top1, 19);
    SendMessage(list, LB_SETHORIZONTALEXTENT, 600, 0);
    EXPECT_EQ(SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0), 600);
    RECT rc;
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(top1), reinterpret_cast<LPARAM>(&rc));
    // An item is as wide as the horizontal extent, 600, although the control itself is only 200
    // wide.
    EXPECT_EQ(rc.right - rc.left, 600);
}

TEST_F(ListboxTest, StringListSortsAndFinds)
{
    top = Top();
    // This list is not owner-drawn, so it keeps strings, and lParam of LB_ADDSTRING points to
    // text. It does not go through Make, so the hook and the draw records play no part.
    list = Control(kListboxClass, "", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 10, 10, 150, 100, top, 301);
    for (const char* s : {"pear", "Apple", "banana", "apricot"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    char buf[32];
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buf));
    // Sorting ignores case: Apple, apricot, banana, pear. By character codes a capital would come
    // before all small letters.
    EXPECT_STREQ(buf, "Apple");
    // 0xFFFF is -1 in 16 bits and starts the search at the top. The search matches a beginning
    // without regard to case, so "BAN" finds banana at index 2.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 0xFFFF, reinterpret_cast<LPARAM>("BAN")), 2);
    // "ap" begins two items but is the whole of none, so the exact search fails.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, 0xFFFF, reinterpret_cast<LPARAM>("ap")), LB_ERR);
    SetFocus(list);
    Type(top, "a");                                     /* type-ahead: next "a" */
    Drain();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    // The search goes on after the current item, so the same letter moves from Apple to apricot.
    Type(top, "a");
    Drain();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, 0), LB_ERR);   /* single selection */
    /* Without LBS_NOINTEGRALHEIGHT the list holds whole items. */
    RECT rc;
    GetClientRect(list, &rc);
    // The height was asked for as 100; the list trims it so that no part of a row shows at the
    // bottom.
    EXPECT_EQ(rc.bottom % SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 0);
}

} // namespace
