/*
** Export and Import of the client window's File menu inside the started
** program: the selected clients go to the file, and the file comes back
** into the window's list.
*/
#include "archive/transfer_format.h"
#include "kit/commands.h"
#include "kit/globals.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "tests/masters/master_fixture.h"
#include "tests/masters/records_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <strings.h>

using namespace rectest;

namespace {

using Names = std::vector<std::string>;
using MasterTransfer = MasterWindowTest;

/* Steps that click the dialog's file-name field, empty it and type. */
std::vector<DialogStep> TypeName(int id, const std::string& text)
{
    return {[id](HWND d) { ClickAt(GetDlgItem(d, id), 5, 5); },
            [id](HWND d) {
                HWND h = GetDlgItem(d, id);
                SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
                PressKey(h, VK_DELETE);
            },
            [id, text](HWND d) { TypeText(GetDlgItem(d, id), text.c_str()); }};
}

TEST_F(MasterTransfer, TheSelectedClientsGoToTheFileAndComeBack)
{
    for (const char* name : {"Adams", "Baker", "Carter"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    HWND hwnd = OpenItem(2);
    ASSERT_TRUE(hwnd);
    ClickItem(hwnd, 0);
    ClickItem(hwnd, 2, true);
    ASSERT_EQ(Selected(hwnd), (Names{"Adams", "Carter"}));

    const std::string dir = scratch::shortDirectory("cx-rec") + "/files";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/TWO.ASC";
    BOOL bSelected = FALSE;
    std::vector<DialogStep> steps = {[&](HWND d) { bSelected = IsDlgButtonChecked(d, IDC_EXP_SELECTED); }};
    for (DialogStep& s : TypeName(IDC_EXP_FILENAME, file))
        steps.push_back(s);
    steps.push_back([](HWND d) { PressKey(GetDlgItem(d, IDC_EXP_FILENAME), VK_RETURN); });
    ArmScript(steps);
    SendMessage(hwnd, WM_COMMAND, IDM_EXPORT, 0);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(bSelected);
    std::string text = scratch::readFile(file);
    EXPECT_NE(text.find("\"Adams\""), std::string::npos);
    EXPECT_NE(text.find("\"Carter\""), std::string::npos);
    EXPECT_EQ(text.find("\"Baker\""), std::string::npos);
    EXPECT_EQ(Selected(hwnd), (Names{"Adams", "Carter"})) << "the window keeps its selection";

    /* Back in under new names: the list shows them. */
    std::string renamed = text;
    for (size_t at; (at = renamed.find("\"Adams\"")) != std::string::npos;)
        renamed.replace(at, 7, "\"Young\"");
    for (size_t at; (at = renamed.find("\"Carter\"")) != std::string::npos;)
        renamed.replace(at, 8, "\"Zeller\"");
    scratch::writeFile(file, renamed);
    /* The import offers the name the export kept (in capitals, which the
    ** file system finds without regard to case). */
    std::string offered;
    ArmScript({[&](HWND d) { offered = ItemText(d, IDC_IMP_FILENAME); },
               [](HWND d) { PressKey(GetDlgItem(d, IDC_IMP_FILENAME), VK_RETURN); }});
    SendMessage(hwnd, WM_COMMAND, IDM_IMPORT, 0);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(offered.size(), file.size());
    EXPECT_EQ(strcasecmp(offered.c_str(), file.c_str()), 0);
    EXPECT_TRUE(TakeBoxTexts().empty());
    EXPECT_EQ(Shown(hwnd), (Names{"Adams", "Baker", "Carter", "Young", "Zeller"}));
    Shot("client_window_after_import.png");
}

} // namespace
