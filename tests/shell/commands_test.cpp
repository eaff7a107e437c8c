/*
** The command table: every command the menus and the accelerators can send
** has a row, and a command whose module is not built tells the user which
** command it was instead of beeping.
*/
#include "tests/shell/shell_test_support.h"

#include "kit/commands.h"
#include "platform/message_box.h"
#include "platform/resource.h"
#include "resources/app.h"
#include "shell/commands.h"
#include "platform/window.h"
#include "tests/support/dialog_script.h"

#include <set>
#include <string>

namespace {

/* Every command number of a menu's items, pop-ups searched through. */
void CollectMenuCommands(const ResMenuItem* items, WORD nItems, const char* menu, std::set<std::pair<WORD, std::string>>* out)
{
    for (WORD i = 0; i < nItems; ++i) {
        if (items[i].flags & RES_MF_POPUP)
            CollectMenuCommands(items[i].items, items[i].nItems, menu, out);
        else if (items[i].id)
            out->insert({items[i].id, std::string(menu) + " \"" + items[i].text + "\""});
    }
}

TEST(CommandTable, EveryCommandOfTheMenusAndAcceleratorsHasARow)
{
    CxRegisterAppResources();
    std::set<std::pair<WORD, std::string>> commands;
    for (const char* name : {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"}) {
        const ResMenu* menu = ResourceFindMenu(name);
        ASSERT_NE(menu, nullptr) << name;
        CollectMenuCommands(menu->items, menu->nItems, name, &commands);
    }
    /* The sort items the menus put in at run time for the office's words. */
    for (UINT id : {IDM_SORTPROFESSIONAL, IDM_SORTACTIVITY, IDM_SORTCLIENT, IDM_SORTTAXABLE, IDM_SORTPROJECT})
        commands.insert({static_cast<WORD>(id), "a sort item of the terminology"});
    const ResAccelTable* accel = ResourceFindAccelerators("A1");
    ASSERT_NE(accel, nullptr);
    for (WORD i = 0; i < accel->nEntries; ++i)
        commands.insert({accel->entries[i].cmd, "accelerator A1"});
    ASSERT_GT(commands.size(), 60u) << "the walk found the menus' items";

    for (const auto& [id, where] : commands) {
        const COMMANDROW* row = FindCommandRow(id);
        ASSERT_NE(row, nullptr) << "command " << id << " of " << where << " has no row";
        EXPECT_NE(row->pfnCommand, nullptr) << id;
        EXPECT_TRUE(row->pszName && row->pszName[0]) << id;
    }

    /* One row per command. */
    std::set<UINT> seen;
    for (int i = 0; i < CommandRowCount(); ++i)
        EXPECT_TRUE(seen.insert(CommandRowAt(i)->idCommand).second) << "command " << CommandRowAt(i)->idCommand << " twice";
    EXPECT_EQ(FindCommandRow(IDM_FIRSTCHILD), nullptr) << "the \"&Window\" list is the MDI client's";
}

class Commands : public ShellWindowTest {};

TEST_F(Commands, ACommandWithoutItsModuleSaysSoByName)
{
    Start();
    int nMissing = 0;
    for (int i = 0; i < CommandRowCount(); ++i) {
        const COMMANDROW* row = CommandRowAt(i);
        if (row->pfnCommand != CommandNotAvailable)
            continue;
        ++nMissing;
        boxes.shown.clear();
        Command(row->idCommand);
        ASSERT_EQ(boxes.shown.size(), 1u) << row->pszName;
        EXPECT_EQ(boxes.shown[0].text, std::string(row->pszName) + " is not available in this version of Cardinex.");
        EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, MB_OK);
    }
    EXPECT_EQ(nBeeps, 0);
    (void)nMissing;   /* every command may have its module */
}

TEST_F(Commands, ClosePeriodOpensTheCloseWhichNeedsAYearEnd)
{
    Start();
    boxes.shown.clear();
    /* The shell's tests have no office: the closing settings cannot be
    ** read, so there is no year end either. */
    Command(IDM_CLOSEPERIOD);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "Your year ending date has not yet been set.\nSelect Closing info.");
}

TEST_F(Commands, BackupAndRestoreOpenTheirDialogs)
{
    Start();
    const struct {
        UINT idCommand;
        const char* caption;
    } cases[] = {{IDM_BACKUP, "Backup Cardinex Data"}, {IDM_RESTORE, "Restore Cardinex Data"}};
    for (const auto& c : cases) {
        std::string caption;
        ArmScript({
            [&](HWND hDlg) {
                char sz[64] = {};
                GetWindowText(hDlg, sz, sizeof sz);
                caption = sz;
                PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
            },
        });
        Command(c.idCommand);
        EXPECT_EQ(StepsLeft(), 0u);
        EXPECT_EQ(caption, c.caption);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
