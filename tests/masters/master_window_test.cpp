/*
** The client, professional and activity windows, driven as a user drives
** them: opened from the launch pad, records made, found, opened, renamed and
** deleted with real keys and clicks, over a real office.
*/
#include "tests/masters/master_fixture.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "masters/master_window.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "tests/support/windows.h"
#include "store/selection.h"
#include "kit/mdichild.h"

using namespace rectest;

namespace {

using Names = std::vector<std::string>;

using MasterWindow = MasterWindowTest;

TEST_F(MasterWindow, TheLaunchPadOpensTheClientListInKeyOrder)
{
    for (const char* name : {"Carter", "adams", "Baker", "3M"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    HWND hwnd = OpenItem(2);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(WindowText(hwnd), "Client");
    EXPECT_EQ(Shown(hwnd), (Names{"3M", "adams", "Baker", "Carter"}));
    EXPECT_TRUE(TakeBoxTexts().empty());
    /* Alt+3 again brings the same window back rather than a second one. */
    EXPECT_EQ(OpenItem(2), hwnd);
    Shot("client_list.png");
}

TEST_F(MasterWindow, F5MakesANewClientThatTheListShowsAtOnce)
{
    HWND hwnd = OpenItem(2);
    ASSERT_TRUE(hwnd);
    Key(VK_F5);
    HWND hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord);
    EXPECT_EQ(WindowText(hwndRecord), "New Client");
    Type("Delmar Design");
    Shot("new_client.png");
    Press(VK_RETURN);
    EXPECT_TRUE(ReadClient("Delmar Design"));
    EXPECT_EQ(Shown(hwnd), (Names{"Delmar Design"}));
}

TEST_F(MasterWindow, FindAndTypedLettersGoToTheClosestName)
{
    for (const char* name : {"Adams", "Baker", "Barton", "Carter"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    HWND hwnd = OpenItem(2);
    ASSERT_TRUE(hwnd);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("bart"));
    EXPECT_EQ(Selected(hwnd), (Names{"Barton"}));
    /* A letter typed in the list goes to the first name of that letter. */
    Press('C');
    EXPECT_EQ(Selected(hwnd), (Names{"Carter"}));
    /* Past the last name: the last one. */
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Zeta"));
    EXPECT_EQ(Selected(hwnd), (Names{"Carter"}));
}

TEST_F(MasterWindow, EnterOpensTheSelectedClientsOnceEach)
{
    for (const char* name : {"Adams", "Baker", "Carter"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    HWND hwnd = OpenItem(2);
    ClickItem(hwnd, 0);
    ClickItem(hwnd, 2, true);
    EXPECT_EQ(Selected(hwnd), (Names{"Adams", "Carter"}));
    Press(VK_RETURN);
    HWND hwndCarter = ActiveRecordWindow();
    ASSERT_TRUE(hwndCarter);
    EXPECT_EQ(WindowText(hwndCarter), "Carter");
    int nWindows = NumberOfMDIChildren;
    /* Opening Carter again brings its window back. */
    /* Record windows may cover the list now: the keyboard picks Carter. */
    EXPECT_EQ(OpenItem(2), hwnd);
    Press(VK_END);
    EXPECT_EQ(Selected(hwnd), (Names{"Carter"}));
    Press(VK_RETURN);
    EXPECT_EQ(ActiveRecordWindow(), hwndCarter);
    EXPECT_EQ(NumberOfMDIChildren, nWindows);
}

} // namespace
