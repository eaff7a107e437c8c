/*
** The list view "CL" in a document window of the tests' own: its list box,
** the keys and clicks it turns into its owner's searches and commands, and
** the messages it answers.
*/
#include "tests/kit/kit_test_support.h"

#include "kit/commands.h"
#include "kit/list_view.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/controls.h"
#include "tests/support/input.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "store/selection.h"

#include <algorithm>

namespace {

// Tests call Start and then OpenNames, drive the list through g_owner.hwndList, and check what
// reached the owner: its finds, its commands and the nListCreated and nListClicks counters.
class ListViewTest : public KitWindowTest {
protected:
    // The page is handed to g_owner before the owner window opens, because the list is already
    // filled when OpenListOwner returns. The names are in order, one for each letter, so an index
    // follows from its letter: Alpha is 0, Juliet 9, Zulu 25. Drain lets the focus change settle
    // before a test sends keys.
    HWND OpenNames()
    {
        g_owner.hPage = MakeKeyPage({"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel",
                                     "India", "Juliet", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa",
                                     "Quebec", "Romeo", "Sierra", "Tango", "Uniform", "Victor", "Whiskey",
                                     "X-ray", "Yankee", "Zulu"});
        HWND hwnd = OpenListOwner();
        SetFocus(hwnd);
        Drain();
        return hwnd;
    }
    /* The client-area middle of item i of the list. */
    POINT ItemPoint(int i)
    {
        // The rectangle depends on how far the list is scrolled, so take the point just before the
        // click that uses it.
        RECT rc;
        SendMessage(g_owner.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // Nothing clears the commands within a test, so expected counts add up from one step to the
    // next.
    int Count(WPARAM wCommand) const
    {
        return static_cast<int>(std::count(g_owner.commands.begin(), g_owner.commands.end(), wCommand));
    }
};

TEST_F(ListViewTest, ItMakesASubclassedListBoxAndHandsItToItsOwner)
{
    Start();
    OpenNames();
    HWND hwndList = g_owner.hwndList;
    ASSERT_NE(hwndList, 0);
    EXPECT_EQ(g_owner.nListCreated, 1);
    EXPECT_EQ(GetParent(hwndList), g_owner.hwndView);
    EXPECT_EQ(GetDlgCtrlID(hwndList), IDC_LISTVIEWLIST);
    char szClass[16] = {};
    GetClassName(hwndList, szClass, sizeof(szClass));
    EXPECT_STRCASEEQ(szClass, "Listbox");
    DWORD dwStyle = static_cast<DWORD>(GetWindowLong(hwndList, GWL_STYLE));
    // Each style is tested alone, so that a failure prints the missing bit in hex.
    for (DWORD bit : {WS_VISIBLE, WS_VSCROLL, LBS_NOTIFY, LBS_OWNERDRAWFIXED, LBS_EXTENDEDSEL, LBS_NOINTEGRALHEIGHT})
        EXPECT_EQ(dwStyle & bit, bit) << std::hex << bit;
    EXPECT_EQ(GetWindowLong(hwndList, GWL_WNDPROC), WndProcId(LISTSUBCLASSWNDPROC));
    EXPECT_NE(SendMessage(g_owner.hwndView, PM_GETOLDPROC, hwndList, 0), 0);
    EXPECT_EQ(SendMessage(g_owner.hwndView, PM_GETLISTBOX, 0, 0), static_cast<LRESULT>(hwndList));
    EXPECT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 26);

    /* The list fills the view and takes its focus. */
    RECT rcView, rcList;
    GetClientRect(g_owner.hwndView, &rcView);
    GetWindowRect(hwndList, &rcList);
    // The list's rectangle is in screen coordinates, so only its width and height can be compared.
    // The view's client rectangle starts at 0,0, which makes its right and bottom its size.
    EXPECT_EQ(rcList.right - rcList.left, rcView.right);
    EXPECT_EQ(rcList.bottom - rcList.top, rcView.bottom);
    EXPECT_EQ(GetFocus(), hwndList);

    /* A change notice asks the owner to fill it again. */
    SendMessage(g_owner.hwndView, DBVCHANGED, 2, 0);
    // The first fill was counted too, so one notice takes the counter from 1 to 2.
    EXPECT_EQ(g_owner.nListCreated, 2);
}

TEST_F(ListViewTest, ALetterOrDigitSearchesAndGoesNoFurther)
{
    Start();
    OpenNames();
    KeyText('K', "k");
    KeyText('7', "7");
    ASSERT_EQ(g_owner.finds.size(), 2u);
    EXPECT_EQ(g_owner.finds[0], "K") << "lower case becomes upper case";
    EXPECT_EQ(g_owner.finds[1], "7");
    EXPECT_EQ(SendMessage(g_owner.hwndList, LB_GETSELCOUNT, 0, 0), 0) << "the list did not search itself";
    // A hyphen is neither letter nor digit, so finds must stay at the two entries made above.
    KeyText(0xBD, "-");
    EXPECT_EQ(g_owner.finds.size(), 2u) << "other characters go on to the list";
}

TEST_F(ListViewTest, EnterAndADoubleClickOpen)
{
    Start();
    OpenNames();
    POINT pt = ItemPoint(2);
    // The last argument makes this a double click. Item 2 must end up selected as well, so that
    // the open command has an item to act on.
    ClickMods(g_owner.hwndList, pt.x, pt.y, 0, true);
    EXPECT_EQ(Count(IDM_OPEN), 1);
    EXPECT_EQ(SendMessage(g_owner.hwndList, LB_GETSEL, 2, 0) > 0, true);
    KeyText(VK_RETURN, "\r");
    EXPECT_EQ(Count(IDM_OPEN), 2);
}

TEST_F(ListViewTest, DeleteActsOnlyOnASelection)
{
    Start();
    OpenNames();
    HWND hwndList = g_owner.hwndList;
    // Moving the caret selects nothing, so Delete finds a current item but no selection. That is
    // the case that must stay without a command.
    SendMessage(hwndList, LB_SETCARETINDEX, 3, FALSE);
    KeyText(VK_DELETE, "");
    EXPECT_EQ(Count(IDM_DELETE), 0) << "nothing selected, nothing deleted";
    EXPECT_EQ(SendMessage(hwndList, LB_GETCARETINDEX, 0, 0), 3) << "the key is not passed on";

    POINT pt = ItemPoint(1);
    ClickMods(hwndList, pt.x, pt.y, 0);
    KeyText(VK_DELETE, "");
    EXPECT_EQ(Count(IDM_DELETE), 1) << "the owner is told to delete its selection";
}

TEST_F(ListViewTest, PlainClicksAndArrowsTellTheOwnerButCtrlAndShiftDoNot)
{
    Start();
    OpenNames();
    HWND hwndList = g_owner.hwndList;
    // The click counter runs on through the test: the plain click makes 1, the plain Down 2, and
    // the Ctrl click and Shift+Down leave it at 2.
    POINT pt = ItemPoint(0);
    ClickMods(hwndList, pt.x, pt.y, 0);
    EXPECT_EQ(g_owner.nListClicks, 1);
    KeyText(VK_DOWN, "");
    EXPECT_EQ(g_owner.nListClicks, 2);
    pt = ItemPoint(3);
    ClickMods(hwndList, pt.x, pt.y, RAW_CONTROL);
    EXPECT_EQ(g_owner.nListClicks, 2) << "Ctrl adds to the selection";
    // Down moved the selection from item 0 to item 1 alone, and the Ctrl click added item 3, which
    // makes two.
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 2);
    KeyText(VK_DOWN, "", RAW_SHIFT);
    EXPECT_EQ(g_owner.nListClicks, 2);
}

TEST_F(ListViewTest, ShowItemSelectsItAloneAtTheTop)
{
    Start();
    OpenNames();
    HWND hwndList = g_owner.hwndList;
    // Item 0 is selected first, so a count of 1 afterwards shows that PM_SHOWITEM dropped the old
    // selection.
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    SendMessage(g_owner.hwndView, PM_SHOWITEM, 9, 0);
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessage(hwndList, LB_GETSEL, 9, 0), 0);
    EXPECT_EQ(SendMessage(hwndList, LB_GETTOPINDEX, 0, 0), 9);
    // The index arrives as a 16-bit value, so 0xFFFF has to be taken as -1 and not as item 65535.
    SendMessage(g_owner.hwndView, PM_SHOWITEM, 0xFFFF, 0);
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 0) << "-1 selects none";
}

} // namespace
