/*
** List-box selections into the data store's marks, with real clients and
** activities in real databases and a list view filled by the data store,
** selected by clicks.
*/
#include "tests/kit/kit_test_support.h"

#include "kit/globals.h"
#include "kit/list_selections.h"
#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstring>
#include <set>

namespace {

class ListSelectionsTest : public KitStoreTest {
protected:
    HWND OpenClients()
    {
        for (const char* n : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
            Write(102, n);
        g_owner.bFillFromStore = TRUE;
        g_owner.listType = LT_CLIENTS;
        HWND hwnd = OpenListOwner();
        SetFocus(hwnd);
        Drain();
        return hwnd;
    }

    void ClickItem(int i, WORD mods)
    {
        RECT rc;
        SendMessage(g_owner.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
        ClickMods(g_owner.hwndList, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, mods);
    }
};

TEST_F(ListSelectionsTest, TheClickedClientsBecomeTheMarksAndNothingElse)
{
    OpenClients();
    HWND hwndList = g_owner.hwndList;
    ASSERT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 5);
    ClickItem(1, 0);
    ClickItem(3, cx::platform::RAW_CONTROL);
    RecordListBoxSelections(hwndList, LT_CLIENTS, 0);
    EXPECT_EQ(Marked(LT_CLIENTS), (std::set<std::string>{"Bravo", "Delta"}));

    /* A new selection replaces the marks of the last. */
    ClickItem(4, 0);
    RecordListBoxSelections(hwndList, LT_CLIENTS, 0);
    EXPECT_EQ(Marked(LT_CLIENTS), (std::set<std::string>{"Echo"}));

    /* Nothing selected: no mark is left for a command to act on. */
    SendMessage(hwndList, LB_SETSEL, FALSE, -1);
    RecordListBoxSelections(hwndList, LT_CLIENTS, 0);
    EXPECT_TRUE(Marked(LT_CLIENTS).empty());
}

TEST_F(ListSelectionsTest, ForgettingClearsOnlyTheSelectedItemsMarks)
{
    OpenClients();
    HWND hwndList = g_owner.hwndList;
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTALL, 0, 0, LT_CLIENTS), 1);
    ClickItem(0, 0);
    ClickItem(2, cx::platform::RAW_SHIFT);
    ForgetListBoxSelections(hwndList, LT_CLIENTS, 0);
    EXPECT_EQ(Marked(LT_CLIENTS), (std::set<std::string>{"Delta", "Echo"}));
}

TEST_F(ListSelectionsTest, SpecialEntriesHaveNoMark)
{
    OpenClients();
    HWND hwndList = g_owner.hwndList;
    SendMessage(hwndList, LB_INSERTSTRING, 0, static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFF)));  /* "++ New ++" */
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    SendMessage(hwndList, LB_SETSEL, TRUE, 5);   /* Echo, one further down now */
    RecordListBoxSelections(hwndList, LT_CLIENTS, 0);
    EXPECT_EQ(Marked(LT_CLIENTS), (std::set<std::string>{"Echo"}));
}

TEST_F(ListSelectionsTest, ThePinBoardMarksItsSelectionAndLeavesOtherActivities)
{
    for (const char* n : {"Audit", "Briefing", "Court", "Drafting", "Editing", "Filing"})
        Write(100, n);
    ASSERT_NE(dbv_BeginSimpleList(0, 0, LT_ACTIVITIES), 0);
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 1, LT_ACTIVITIES), 1);   /* Briefing, on this page */
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 5, LT_ACTIVITIES), 1);   /* Filing, on another page */

    /* A pin board page: the first four activities. */
    HWND hwndList = CreateWindow("Listbox", "", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL, 0, 0, 100, 100,
                                 hwndFrame, static_cast<HMENU>(77), 1, nullptr);
    for (LPARAM i = 0; i < 4; ++i)
        SendMessage(hwndList, LB_ADDSTRING, 0, i);
    SendMessage(hwndList, LB_SETSEL, TRUE, 2);
    RecordPinboardSelections(hwndList);
    EXPECT_EQ(Marked(LT_ACTIVITIES), (std::set<std::string>{"Court", "Filing"}));
    DestroyWindow(hwndList);
    dbv_EndSimpleList(LT_ACTIVITIES);
}

} // namespace
