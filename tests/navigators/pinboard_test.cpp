/*
** The pin board: its pages, and the window on a real office turned by
** clicks on the indicator and by keys, kept current by change notices.
*/
#include "tests/navigators/navigator_test_support.h"

#include "kit/private_messages.h"
#include "navigators/navigator_parts.h"
#include "navigators/pinboard.h"
#include "platform/controls.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "store/keylist.h"
#include "store/selection.h"
#include "tests/support/input.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(PinboardPages, CountAndIndicatorHalves)
{
    // The count is rounded up: 6 activities in rows of 5 need 2 pages and 11 need 3. No
    // activities, or no room for a row, still counts as one page.
    EXPECT_EQ(PinboardPageCount(0, 5), 1);
    EXPECT_EQ(PinboardPageCount(5, 5), 1);
    EXPECT_EQ(PinboardPageCount(6, 5), 2);
    EXPECT_EQ(PinboardPageCount(11, 5), 3);
    EXPECT_EQ(PinboardPageCount(7, 0), 1);
    // The middle of this rectangle is (150, 60). The points above and to the left of it belong to
    // the previous half, those below and to the right to the next.
    RECT rc = {100, 50, 200, 70};
    EXPECT_TRUE(PinboardIsPreviousHalf(&rc, POINT{101, 51}));
    EXPECT_TRUE(PinboardIsPreviousHalf(&rc, POINT{140, 55}));
    EXPECT_FALSE(PinboardIsPreviousHalf(&rc, POINT{199, 69}));
    EXPECT_FALSE(PinboardIsPreviousHalf(&rc, POINT{160, 65}));
}

// Fixture that opens a board with a chosen number of activities and rows, so that the expected
// page numbers can be worked out by hand.
class Pinboard : public NavigatorTest {
protected:
    HWND hwndBoard = 0, hwndList = 0;
    int cyChar = 0, cxChar = 0;

    void Open(int nActivities, int nRowsWanted)
    {
        char sz[40];
        for (int i = 0; i < nActivities; ++i) {
            // The names sort in the order they are written, so activity i stands at position i:
            // "Aa Activity" at 0, "Jj Activity" at 9. This works for up to 26 activities.
            std::snprintf(sz, sizeof sz, "%c%c Activity", 'A' + i, 'a' + i);
            ASSERT_EQ(AddActivity(sz), 0);
        }
        NavSystemFont(0, &cyChar, &cxChar);
        /* The list's height holds exactly the rows wanted. */
        int cy = nRowsWanted * (cyChar + 2) + 2 + 16 + (cyChar + 3 > 16 ? cyChar + 3 : 16);
        // With a character height of 16, four rows need 4 * 18 + 2 + 16 + 19 = 109 pixels. The row
        // height in this sum has to match the one the owner gives for WM_MEASUREITEM, or a
        // different number of rows would fit.
        hwndBoard = OpenOwner("CI", LT_ACTIVITIES, 320, cy);
        hwndList = static_cast<HWND>(SendMessage(hwndBoard, PM_GETLISTBOX, 0, 0));
        ASSERT_EQ(GetDlgCtrlID(hwndList), IDC_PINBOARDLIST);
        // The board is registered after the first activities have been written, so only later
        // writes reach it as change notices.
        dbv_RegisterWindow(hwndBoard, LT_ACTIVITIES);
    }
    /* The pages asked for since the last call, as "rows@first". */
    std::string TakePages()
    {
        // Every entry ends in a blank, so one request reads "4@0 " and none gives an empty string.
        // The log is cleared, so each call reports only what came after the one before.
        std::string out;
        for (LPARAM l : g_owner.log.pages)
            out += std::to_string(LOWORD(l)) + "@" + std::to_string(HIWORD(l)) + " ";
        g_owner.log.pages.clear();
        return out;
    }
    /* A point of the indicator, as fractions of its width and height. */
    void ClickIndicator(double fx, double fy)
    {
        RECT rc;
        GetClientRect(hwndBoard, &rc);
        RECT rcList;
        // The list's rectangle is in screen coordinates, so its bottom edge is converted to the
        // board's client area before the click is placed from it.
        GetWindowRect(hwndList, &rcList);
        POINT pt = {rcList.left, rcList.bottom};
        ScreenToClient(hwndBoard, &pt);
        /* The indicator straddles the border's bottom edge in the middle. */
        int cxInd = 16 * cxChar;
        // The indicator is centred on the board. With a width of 320 and characters 8 wide it is
        // 128 wide and starts at 96, so a fraction of 0.1 clicks at 108.
        int x = rc.right / 2 - cxInd / 2 + static_cast<int>(fx * cxInd);
        int y = pt.y + static_cast<int>(fy * (cyChar + 2));
        Click(hwndBoard, x, y);
    }
};

TEST_F(Pinboard, TurnsPagesByKeysAndByTheIndicatorsHalves)
{
    Open(10, 4);
    EXPECT_EQ(TakePages(), "4@0 ");
    EXPECT_EQ(ListKeys(hwndList), (std::vector<std::string>{"Aa Activity", "Bb Activity", "Cc Activity", "Dd Activity"}));
    Key(hwndList, VK_NEXT);
    Key(hwndList, VK_NEXT);
    // Ten activities in fours give pages that start at 0, 4 and 8. The last request still asks for
    // 4 rows although only 2 activities are left.
    EXPECT_EQ(TakePages(), "4@4 4@8 ");
    EXPECT_EQ(ListKeys(hwndList), (std::vector<std::string>{"Ii Activity", "Jj Activity"}));
    Key(hwndList, VK_NEXT);
    Key(hwndList, VK_DOWN, RAW_CONTROL);
    EXPECT_EQ(TakePages(), "") << "never beyond the last page";
    // From position 8, Ctrl+Up goes to 4 and Ctrl+Home to 0. Page Up on the first page asks for
    // nothing, and Ctrl+End goes to 8, so four keys give three requests.
    Key(hwndList, VK_UP, RAW_CONTROL);
    Key(hwndList, VK_HOME, RAW_CONTROL);
    Key(hwndList, VK_PRIOR);
    Key(hwndList, VK_END, RAW_CONTROL);
    EXPECT_EQ(TakePages(), "4@4 4@0 4@8 ");

    ClickIndicator(0.1, 0.2);
    EXPECT_EQ(TakePages(), "4@4 ") << "the upper-left half goes back";
    ClickIndicator(0.9, 0.8);
    EXPECT_EQ(TakePages(), "4@8 ") << "the lower-right half goes on";
    // The click landed on the board itself, yet the list must have the focus afterwards so that
    // keys go on working.
    EXPECT_EQ(GetFocus(), hwndList);
    Screenshot("pinboard-page-3");
}

TEST_F(Pinboard, FewerActivitiesThanRowsMakeOnePageThatDoesNotTurn)
{
    Open(3, 5);
    EXPECT_EQ(TakePages(), "5@0 ");
    // With a single page, neither half of the indicator nor Page Down may ask the owner for rows.
    ClickIndicator(0.9, 0.8);
    ClickIndicator(0.1, 0.2);
    Key(hwndList, VK_NEXT);
    EXPECT_EQ(TakePages(), "");
    /* The board's colour and its indicator text. */
    EXPECT_EQ(Pixel(hwndBoard, 8, 60), RGB(232, 232, 232));
    Screenshot("pinboard-one-page");
}

TEST_F(Pinboard, TypedLettersFindAndSelectAndChangesRecountThePages)
{
    Open(8, 3);
    TakePages();
    Type(hwndList, "g");
    // The letter is typed in lower case but reaches the owner as a capital.
    ASSERT_EQ(g_owner.log.finds, std::vector<std::string>{"G"});
    // Gg stands at position 6, and pages of 3 start at 0, 3 and 6, so the board turns to the one
    // that starts at 6.
    EXPECT_EQ(TakePages(), "3@6 ") << "the owner showed the closest activity's page";
    EXPECT_EQ(SelectedKeys(hwndList), std::vector<std::string>{"Gg Activity"});

    /* A selection on a page is kept in the marks while the pages turn. */
    Key(hwndList, VK_PRIOR);
    Key(hwndList, VK_NEXT);
    EXPECT_EQ(SelectedKeys(hwndList), std::vector<std::string>{"Gg Activity"});
    TakePages();

    /* Three more activities: a fourth page; the page shown stays. */
    for (const char* name : {"Xa Activity", "Xb Activity", "Xc Activity", "Xd Activity"})
        ASSERT_EQ(AddActivity(name), 0);
    // The four writes bring the total to 12, which makes pages starting at 0, 3, 6 and 9. Their
    // notices are handled here.
    Drain();
    // The test looks for the page among the requests instead of comparing them all, so it doesn't
    // depend on how often the notices refill the list.
    EXPECT_NE(TakePages().find("3@6"), std::string::npos);
    Key(hwndList, VK_END, RAW_CONTROL);
    EXPECT_EQ(TakePages(), "3@9 ");
    // Xa sorts right after the first eight activities, at position 8, so the last page begins with
    // Xb at 9.
    EXPECT_EQ(ListKeys(hwndList), (std::vector<std::string>{"Xb Activity", "Xc Activity", "Xd Activity"}));
}

TEST_F(Pinboard, AResizeKeepsTheFirstRowShownAndTheMinimumFollowsTheFont)
{
    Open(12, 3);
    Key(hwndList, VK_NEXT);
    Key(hwndList, VK_NEXT);
    Key(hwndList, VK_NEXT);
    TakePages();
    // Three turns of 3 rows put position 9 at the top of the page. This is the row that has to
    // stay in view.
    ASSERT_EQ(ListKeys(hwndList).front(), "Jj Activity");
    /* Room for 6 rows: row 9 is on the second page of six. */
    RECT rc;
    GetClientRect(hwndBoard, &rc);
    int cy = 6 * (cyChar + 2) + 2 + 16 + (cyChar + 3 > 16 ? cyChar + 3 : 16);
    MoveWindow(hwndBoard, 0, 0, rc.right, cy, TRUE);
    Drain();
    // Position 9 divided by 6 rows gives page 1, which starts at 6, so Jj is found in row 9 - 6 =
    // 3.
    EXPECT_EQ(TakePages(), "6@6 ");
    EXPECT_EQ(ListKeys(hwndList).at(3), "Jj Activity");

    LRESULT lMin = SendMessage(hwndBoard, PM_MINSIZE, 0, 0);
    // The minimum grows with the font: characters 8 wide and 16 high give 32 + 136 = 168 by 32 +
    // 80 = 112.
    EXPECT_EQ(LOWORD(lMin), 2 * 16 + 17 * cxChar);
    EXPECT_EQ(HIWORD(lMin), 2 * 16 + 5 * cyChar);

    // The log is emptied so that the double click alone accounts for the command, which has to
    // arrive exactly once.
    g_owner.log.commands.clear();
    RECT rcItem;
    SendMessage(hwndList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcItem));
    Click(hwndList, 10, (rcItem.top + rcItem.bottom) / 2, true);
    EXPECT_EQ(g_owner.log.commands, std::vector<WPARAM>{61});
}

} // namespace
