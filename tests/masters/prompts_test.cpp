/*
** The list prompts on a real client list: Find hands back its trimmed
** text, the delete prompt counts the selected clients and deletes nothing
** unless "Delete" is chosen, the count prompt shows the count; each reports
** the help context of its list.
*/
#include "masters/prompts.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/selection.h"
#include "tests/masters/settings_test_support.h"

#include <cstring>

namespace {

using Prompts = SettingsDialogTest;

TEST_F(Prompts, FindHandsBackTheTrimmedTextOrNothing)
{
    char szFind[FIND_BUFFER];
    // Filled with x, so the terminating zero that the comparison needs has to come from
    // FindDialog.
    std::memset(szFind, 'x', sizeof szFind);
    ArmScript({
        [](HWND hDlg) {
            // The dialog answers by setting the global dwHelpContext, which is read straight after
            // the message.
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_FIND);
            TypeText(hDlg, "  Hollis and Dane of the Upper Hudson Valley");
        },
        [](HWND hDlg) {
            SaveWindowImage(hDlg, "find.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(FindDialog(0, szFind), 1);
    // The limit of 35 counts the two leading blanks, and trimming comes afterwards, so 33
    // characters remain and "Hudson" ends at "Huds".
    EXPECT_STREQ(szFind, "Hollis and Dane of the Upper Huds");   /* 35 typed, trimmed */

    std::strcpy(szFind, "kept");
    ArmScript({
        [](HWND hDlg) { TypeText(hDlg, "Zed"); },
        [](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); },
    });
    // Escape returns 0 and leaves the caller's buffer alone, so an earlier search text survives.
    EXPECT_EQ(FindDialog(0, szFind), 0);
    EXPECT_STREQ(szFind, "kept");
}

TEST_F(Prompts, DeleteAndCountShowTheSelectedItems)
{
    for (const char* name : {"Abbott", "Baker", "Carter", "Dunn"})
        ASSERT_EQ(WriteClient(name), DBV_OK);
    // The list has to be begun before anything can be selected in it, and is ended at the bottom
    // of the test. The second selection adds to the first, hence the count of 2.
    ASSERT_NE(dbv_BeginSimpleList(0, 0, LT_CLIENTS), 0);
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 1, LT_CLIENTS), 1);
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 3, LT_CLIENTS), 1);
    EXPECT_EQ(CountSelectedItems(LT_CLIENTS), 2);

    /* Enter is Cancel: nothing is to be deleted. */
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_DELETE_COUNT), "2");
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, 101u);
            SaveWindowImage(hDlg, "delete.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(DeletePrompt(0, LT_CLIENTS), 0);
    // The prompt only answers 1 or 0 and deletes nothing itself: the count prompt below still
    // finds two selected clients after this yes.
    ArmScript({[](HWND hDlg) { ClickItem(hDlg, IDOK); }});
    EXPECT_EQ(DeletePrompt(0, LT_CLIENTS), 1);

    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_COUNT_COUNT), "2");
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, 102u);
            SaveWindowImage(hDlg, "count.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    // The count is also the return value, here the two selected of four clients.
    EXPECT_EQ(CountItems(0, LT_CLIENTS), 2);
    EXPECT_EQ(StepsLeft(), 0u);

    ASSERT_EQ(dbv_SetSelection(SEL_DESELECTALL, 0, 0, LT_CLIENTS), 1);
    EXPECT_EQ(CountSelectedItems(LT_CLIENTS), 0);
    dbv_EndSimpleList(LT_CLIENTS);
}

// Needs no window, since both functions only map a list to a number. Lists expected to give 0 have
// no context for that prompt: projects for neither, the paid and unpaid lists only for the count.
// A folder list and its item list share their numbers.
TEST(PromptHelp, EachListHasItsContexts)
{
    struct Case {
        WORD list;
        DWORD del, count;
    };
    const Case cases[] = {
        {LT_ACTIVITIES, 307, 308},     {LT_PROFESSIONALS, 208, 209}, {LT_CLIENTS, 101, 102},
        {LT_WIPFOLDERS, 620, 622},     {LT_WIPFORMS, 620, 622},      {LT_NEWFORMFOLDER, 0, 622},
        {LT_NEWFORMS, 0, 622},         {LT_UNPAIDFOLDERS, 0, 705},   {LT_UNPAIDINVOICES, 0, 705},
        {LT_PAIDFOLDERS, 0, 802},      {LT_PAIDINVOICES, 0, 802},    {LT_PROJECTS, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeletePromptHelp(c.list), c.del) << c.list;
        EXPECT_EQ(CountPromptHelp(c.list), c.count) << c.list;
    }
}

}  // namespace
