/*
** The terminology dialog on its own (the frame's part is in the shell's
** tests): the eleven groups, Customized as soon as a word is typed, the
** defaults, blank words refused, and what is stored.
*/
#include "masters/terminology_dialog.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "tests/masters/settings_test_support.h"

#include <string>
#include <vector>

namespace {

using Terminology = SettingsDialogTest;

// Runs the terminology dialog under scripts of steps and checks its fields, its return value and
// the settings file afterwards. Each test arms its steps first, because TerminologyDialog returns
// when a step has closed it: 1 after saving, 0 after cancelling. Keys pressed in one step are
// checked in a later one, when the dialog has handled them. The order of this array is also the
// order of the expected word lists: client, professional, activity, project.
const int kWords[4] = {IDC_TERM_CLIENT, IDC_TERM_PROFESSIONAL, IDC_TERM_ACTIVITY, IDC_TERM_PROJECT};

std::vector<std::string> Words(HWND hDlg)
{
    std::vector<std::string> out;
    for (int id : kWords)
        out.push_back(ItemText(hDlg, id));
    return out;
}

std::string GroupShown(HWND hDlg)
{
    char sz[64] = {};
    // The selected index is fed back to fetch its text. The buffer starts zeroed, so a request
    // that copies nothing yields an empty string.
    LRESULT n = SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_GETCURSEL, 0, 0);
    SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(sz));
    return sz;
}

/* Chooses the group at an index with the keyboard from the top of the list. */
void ChooseGroup(HWND hDlg, int nGroup)
{
    PressKey(hDlg, 'G', RAW_ALT);   /* "&Group:" */
    // Home comes first so that the number of Down presses equals the index, whatever was selected
    // before: group 6 takes six presses, group 0 none.
    PressKey(hDlg, VK_HOME);
    for (int i = 0; i < nGroup; ++i)
        PressKey(hDlg, VK_DOWN);
}

TEST_F(Terminology, EachGroupShowsItsWords)
{
    struct Case {
        int group;
        const char* name;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {0, "Professional Services", {"Client", "Professional", "Activity", "Project"}},
        {1, "Accounting Services", {"Client", "Accountant", "Activity", "Project"}},
        {6, "Legal Services", {"Client", "Attorney", "Activity", "Matter"}},
        {7, "Medical Services", {"Patient", "Physician", "Procedure", "Program"}},
        {8, "Therapeutical Services", {"Patient", "Therapist", "Treatment", "Program"}},
        {9, "Writing Services", {"Client", "Writer", "Assignment", "Project"}},
        {10, "Customized", {"Pupil", "Tutor", "Lesson", "Course"}},   /* the words in force */
    };
    // AddressBook holds the client word, Rolodex the professional, Pinboard the activity and
    // Project the project. They are stored before the dialog opens, because Customized shows the
    // words in force.
    WritePrivateProfileString("LaunchPadDefaults", "AddressBook", "Pupil", "cardinex.ini");
    WritePrivateProfileString("LaunchPadDefaults", "Rolodex", "Tutor", "cardinex.ini");
    WritePrivateProfileString("LaunchPadDefaults", "Pinboard", "Lesson", "cardinex.ini");
    WritePrivateProfileString("LaunchPadDefaults", "Project", "Course", "cardinex.ini");
    // The group numbers checked in these tests fit 464 plus five times the list index: 464 for
    // index 0, 499 for index 7 and 514 for Customized at index 10.
    WritePrivateProfileString("LaunchPadDefaults", "TerminologyGroup", "514", "cardinex.ini");
    std::vector<DialogStep> steps;
    steps.push_back([](HWND hDlg) {
        EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_GETCOUNT, 0, 0), 11);
        EXPECT_EQ(GroupShown(hDlg), "Customized");
        EXPECT_EQ(Words(hDlg), (std::vector<std::string> {"Pupil", "Tutor", "Lesson", "Course"}));
        // The dialog answers by setting the global dwHelpContext; SendMessage returns after that,
        // so the value can be read at once.
        SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
        EXPECT_EQ(dwHelpContext, HELP_TERMINOLOGY);
    });
    for (const Case& c : cases) {
        // The steps hold references into cases, which must therefore outlive the dialog call
        // below.
        steps.push_back([&c](HWND hDlg) { ChooseGroup(hDlg, c.group); });
        steps.push_back([&c](HWND hDlg) {
            EXPECT_EQ(GroupShown(hDlg), c.name);
            EXPECT_EQ(Words(hDlg), c.words) << c.name;
        });
    }
    steps.push_back([](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); });
    ArmScript(steps);
    EXPECT_EQ(TerminologyDialog(0), 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(Setting("LaunchPadDefaults", "Rolodex"), "Tutor") << "Cancel stores nothing";
}

TEST_F(Terminology, TypingAWordTurnsTheGroupToCustomizedAndSavingStoresIt)
{
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(GroupShown(hDlg), "Professional Services");
            ChooseGroup(hDlg, 6);
        },
        [](HWND hDlg) {
            EXPECT_EQ(Words(hDlg), (std::vector<std::string> {"Client", "Attorney", "Activity", "Matter"}));
            // One word is changed and the other three stay as the Legal group set them, so the
            // file must end up with Client, Lawyer, Activity and Matter.
            Retype(hDlg, IDC_TERM_PROFESSIONAL, "Lawyer");
        },
        [](HWND hDlg) {
            EXPECT_EQ(GroupShown(hDlg), "Customized");
            SaveWindowImage(hDlg, "terminology.png");
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(TerminologyDialog(0), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Setting("LaunchPadDefaults", "AddressBook"), "Client");
    EXPECT_EQ(Setting("LaunchPadDefaults", "Rolodex"), "Lawyer");
    EXPECT_EQ(Setting("LaunchPadDefaults", "Pinboard"), "Activity");
    EXPECT_EQ(Setting("LaunchPadDefaults", "Project"), "Matter");
    EXPECT_EQ(Setting("LaunchPadDefaults", "TerminologyGroup"), "514");

    /* A group chosen and saved unchanged is stored by its own number. */
    ArmScript({
        [](HWND hDlg) { ChooseGroup(hDlg, 7); },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    // This second run starts from the customized words just stored, so it also shows that choosing
    // a group replaces them.
    EXPECT_EQ(TerminologyDialog(0), 1);
    EXPECT_EQ(Setting("LaunchPadDefaults", "TerminologyGroup"), "499");
    EXPECT_EQ(Setting("LaunchPadDefaults", "AddressBook"), "Patient");
}

TEST_F(Terminology, DefaultsBringBackTheFirstGroup)
{
    ArmScript({
        [](HWND hDlg) { ChooseGroup(hDlg, 8); },
        [](HWND hDlg) { PressKey(hDlg, 'D', RAW_ALT); },
        [](HWND hDlg) {
            EXPECT_EQ(GroupShown(hDlg), "Professional Services");
            EXPECT_EQ(Words(hDlg), (std::vector<std::string> {"Client", "Professional", "Activity", "Project"}));
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(TerminologyDialog(0), 1);
    EXPECT_EQ(Setting("LaunchPadDefaults", "TerminologyGroup"), "464");
}

TEST_F(Terminology, ABlankWordIsRefusedWithTheFocusOnTheFirst)
{
    bool bFocus = false;
    ArmScript({
        [](HWND hDlg) { Retype(hDlg, IDC_TERM_PROJECT, "   "); },
        [](HWND hDlg) { Retype(hDlg, IDC_TERM_PROFESSIONAL, ""); },
        [](HWND hDlg) { ClickItem(hDlg, IDOK); },
        [&bFocus](HWND hDlg) {
            // The focus has to be read inside the step, while the dialog exists; the flag carries
            // it out to the check below.
            bFocus = Focused(hDlg, IDC_TERM_PROFESSIONAL);
            EXPECT_EQ(ItemText(hDlg, IDC_TERM_PROJECT), "");   /* trimmed */
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(TerminologyDialog(0), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string> {"Field cannot be blank."});
    EXPECT_TRUE(bFocus);
    EXPECT_EQ(Setting("LaunchPadDefaults", "Rolodex"), "<missing>");
}

}  // namespace
