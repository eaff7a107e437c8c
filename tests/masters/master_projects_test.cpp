/*
** A client's projects through the project dialog of its record window:
** filed under the provisional key while the client is new, following the
** client when it is saved or renamed, gone when it is cancelled; the
** dialog's Add, Update and Delete with their refusals.
*/
#include "tests/masters/master_fixture.h"

#include "kit/commands.h"
#include "kit/private_messages.h"
#include "masters/project_dialog.h"
#include "masters/projects.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/windows.h"
#include "tests/support/screen.h"

#include <cstdio>

using namespace rectest;

namespace {

using Names = std::vector<std::string>;
using MasterProjects = MasterWindowTest;

void ClickButton(HWND hDlg, int nID) { ClickAt(GetDlgItem(hDlg, nID), 5, 5); }

/* Steps that type a project's name and press a button of the dialog. */
std::vector<DialogStep> Enter(const char* name, int nButton)
{
    // Four steps: click into the name field, clear it, type, press the button. Clearing matters
    // because the field may hold the selected project's name or a text that was refused before.
    // The name is captured as a pointer, so it must stay valid until the script has run, as string
    // literals do.
    return {[](HWND hDlg) { ClickAt(GetDlgItem(hDlg, IDC_PRJ_NAME), 5, 5); },
            [](HWND hDlg) {
                HWND hwndName = GetDlgItem(hDlg, IDC_PRJ_NAME);
                SendMessage(hwndName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
                PressKey(hwndName, VK_DELETE);
            },
            [name](HWND hDlg) { TypeText(GetDlgItem(hDlg, IDC_PRJ_NAME), name); },
            [nButton](HWND hDlg) { ClickButton(hDlg, nButton); }};
}

// Chains groups of steps into one script in the order given, because a dialog that stays open for
// several entries has to be served by a single script.
std::vector<DialogStep> Join(std::initializer_list<std::vector<DialogStep>> parts)
{
    std::vector<DialogStep> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

/* The provisional key of the record window's dialog. */
std::string ProvisionalKey(HWND hDlgRecord)
{
    // The key is "@" and the dialog's handle as a decimal number, so handle 1234 gives "@1234". It
    // depends on the handle's value only and can still be formed after the dialog has closed. It
    // takes the dialog inside the record window, not the record window itself.
    char sz[36];
    std::snprintf(sz, sizeof sz, "@%u", static_cast<unsigned>(hDlgRecord));
    return sz;
}

// Projects are added before their client exists, so they are checked twice: under the provisional
// key while the client is unsaved, and under "Acme" after Return.
TEST_F(MasterProjects, ProjectsOfANewClientFollowItWhenSavedAndDuplicatesAreRefused)
{
    OpenItem(2);
    Key(VK_F5);
    HWND hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord);
    HWND hDlg = DialogOf(hwndRecord);
    Type("Acme");
    int nDefault = 0;
    std::string caption, label;
    // The script adds "Design" and "Build", then tries "design", which is refused because case
    // does not tell projects apart, and a name with quotation marks, which is refused for its
    // characters. While "design" stands in the field, the dialog is asked for its default button.
    // The last steps select the first row, save a picture and close the dialog.
    ArmScript(Join({{[&](HWND d) {
                        caption = WindowText(d);
                        label = ItemText(d, IDC_PRJ_LABEL);
                    }},
                    Enter("Design", IDC_PRJ_ADD), Enter("Build", IDC_PRJ_ADD),
                    {[](HWND d) { TypeText(GetDlgItem(d, IDC_PRJ_NAME), "design"); },
                     [&](HWND d) { nDefault = LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)); },
                     [](HWND d) { ClickButton(d, IDC_PRJ_ADD); }},
                    Enter("The \"Big\" one", IDC_PRJ_ADD),
                    {[](HWND d) { ClickAt(GetDlgItem(d, IDC_PRJ_LIST), 10, 5); },
                     [](HWND d) { SaveWindowImage(d, "shots/project_dialog.png"); },
                     [](HWND d) { ClickButton(d, IDCANCEL); }}}));
    // The script is armed before this click, since the project dialog is opened and played through
    // while the queue is drained.
    ClickButton(hDlg, IDC_GEN_PROJECTS);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(caption, "Project");
    EXPECT_EQ(label, "&Project:");
    EXPECT_EQ(nDefault, IDC_PRJ_ADD);
    // Exactly two boxes in this order: the duplicate first, then the invalid character. The two
    // good names raise none.
    EXPECT_EQ(TakeBoxTexts(), (Names{"Cannot add a duplicate Project", "Invalid character in Project"}));
    EXPECT_EQ(ProjectsOf(ProvisionalKey(hDlg).c_str()), (Names{"Build", "Design"}));
    Shot("new_client_projects.png");

    // The click on the projects button may have moved the focus, and Return goes to the control
    // that has it, so the focus is set back to the name first.
    SetFocus(GetDlgItem(hDlg, IDC_GEN_CLIENTNAME));
    Press(VK_RETURN);
    EXPECT_TRUE(ReadClient("Acme"));
    EXPECT_EQ(ProjectsOf("Acme"), (Names{"Build", "Design"}));
    // The projects must have moved and not been copied: nothing may remain under the provisional
    // key.
    EXPECT_TRUE(ProjectsOf(ProvisionalKey(hDlg).c_str()).empty());
}

TEST_F(MasterProjects, CancellingANewClientLeavesNoTraceOfItsProjects)
{
    OpenItem(2);
    Key(VK_F5);
    HWND hwndRecord = ActiveRecordWindow();
    HWND hDlg = DialogOf(hwndRecord);
    Type("Temp");
    ArmScript(Join({Enter("One", IDC_PRJ_ADD), Enter("Two", IDC_PRJ_ADD), {[](HWND d) { ClickButton(d, IDCANCEL); }}}));
    ClickButton(hDlg, IDC_GEN_PROJECTS);
    Drain();
    std::string key = ProvisionalKey(hDlg);
    // Shows that both projects were really stored, so that the empty list after the cancel means
    // they were removed.
    EXPECT_EQ(ProjectsOf(key.c_str()).size(), 2u);
    ClickButton(hDlg, IDCANCEL);
    Drain();
    Drain();
    EXPECT_FALSE(IsWindow(hwndRecord));
    EXPECT_TRUE(ProjectsOf(key.c_str()).empty());
    EXPECT_FALSE(ReadClient("Temp"));
}

// Baker has "Build" and "Design", Carter has "Audit". The test renames Baker's first project three
// times to tell apart a change of case, a clash within the client and a name used only by another
// client.
TEST_F(MasterProjects, UpdateRenamesInItsOwnCaseAndRefusesTheNameOfAnother)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Baker")), DBV_OK);
    AddProject("Baker", "Design");
    AddProject("Baker", "Build");
    /* Another client may have a project of the same name. */
    ASSERT_EQ(WriteAndFree(ClientBlock("Carter")), DBV_OK);
    AddProject("Carter", "Audit");
    HWND hwnd = OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Baker"));
    Press(VK_RETURN);
    HWND hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord);
    HWND hDlg = DialogOf(hwndRecord);
    std::string shownName;
    int nBefore = -1;
    // Clicks the top row. The list is sorted, so this is "Build" at first, and the script selects
    // it again before each further rename.
    auto selectFirst = [](HWND d) { ClickAt(GetDlgItem(d, IDC_PRJ_LIST), 10, 5); };
    // Update with nothing selected gives the first box. "BUILD" over "Build" is accepted, as a
    // project does not clash with itself. "design" clashes with Baker's own "Design" and gives the
    // second box. "Audit" is accepted although Carter has one, which leaves "Audit" and "Design".
    ArmScript(Join({{[&](HWND d) { nBefore = static_cast<int>(SendDlgItemMessage(d, IDC_PRJ_LIST, LB_GETCOUNT, 0, 0)); },
                     [](HWND d) { ClickButton(d, IDC_PRJ_UPDATE); }},
                    {selectFirst, [&](HWND d) { shownName = ItemText(d, IDC_PRJ_NAME); }},
                    Enter("BUILD", IDC_PRJ_UPDATE),
                    {selectFirst}, Enter("design", IDC_PRJ_UPDATE),
                    {selectFirst}, Enter("Audit", IDC_PRJ_UPDATE),
                    {[](HWND d) { ClickButton(d, IDCANCEL); }}}));
    ClickButton(hDlg, IDC_GEN_PROJECTS);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(nBefore, 2);
    EXPECT_EQ(shownName, "Build");
    EXPECT_EQ(TakeBoxTexts(), (Names{"Nothing Selected", "Cannot add a duplicate Project"}));
    EXPECT_EQ(ProjectsOf("Baker"), (Names{"Audit", "Design"}));
    EXPECT_EQ(ProjectsOf("Carter"), (Names{"Audit"}));
}

TEST_F(MasterProjects, DeleteRemovesTheSelectedProjectsAfterThePrompt)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Baker")), DBV_OK);
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        AddProject("Baker", name);
    HWND hwnd = OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Baker"));
    Press(VK_RETURN);
    HWND hDlg = DialogOf(ActiveRecordWindow());
    // The steps pass from one dialog to another: the first three work in the project dialog, the
    // fourth answers the prompt that Delete opens, and the last closes the project dialog once it
    // is back.
    ArmScript({[](HWND d) { ClickAt(GetDlgItem(d, IDC_PRJ_LIST), 10, 5); },
               [](HWND d) {
                   RECT rc {};
                   // Row 2 is "Gamma". Its rectangle is asked for, so the click does not depend on
                   // the row height, and Ctrl keeps "Alpha" selected. "Beta" between them must be
                   // left.
                   SendDlgItemMessage(d, IDC_PRJ_LIST, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc));
                   ClickAt(GetDlgItem(d, IDC_PRJ_LIST), 10, rc.top + 3, RAW_CONTROL);
               },
               [](HWND d) { ClickButton(d, IDC_PRJ_DELETE); },
               [](HWND d) { ClickAt(GetDlgItem(d, IDOK), 5, 5); },
               [](HWND d) { ClickButton(d, IDCANCEL); }});
    ClickButton(hDlg, IDC_GEN_PROJECTS);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(ProjectsOf("Baker"), (Names{"Beta"}));
}

// Projects are filed under the client's name, so a rename has to carry them to the new one.
TEST_F(MasterProjects, RenamingAClientKeepsItsProjectsAndEveryWindowFollows)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Oldname")), DBV_OK);
    AddProject("Oldname", "Design");
    HWND hwnd = OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Oldname"));
    Press(VK_RETURN);
    HWND hDlg = DialogOf(ActiveRecordWindow());
    HWND hwndName = GetDlgItem(hDlg, IDC_GEN_CLIENTNAME);
    SetFocus(hwndName);
    SendMessage(hwndName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    Type("Newname");
    Press(VK_RETURN);
    EXPECT_FALSE(ReadClient("Oldname"));
    EXPECT_EQ(ProjectsOf("Newname"), (Names{"Design"}));
    // The list window was open all along and is not opened again, so it must have replaced the old
    // name by itself.
    EXPECT_EQ(Shown(hwnd), (Names{"Newname"}));
}

} // namespace
