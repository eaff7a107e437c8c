/*
** The professional and activity windows beside the client window: their
** own records, display names and titles; the selection commands, the count
** and the view commands; the frame's queries.
*/
#include "tests/masters/master_fixture.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"
#include "masters/master_window.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/windows.h"

using namespace rectest;

namespace {

using Names = std::vector<std::string>;
using MasterKinds = MasterWindowTest;

// Follows a professional from the new record window to the list and back. "Roe" has no first name
// and must show without a comma, next to "Smith, Ann" with one.
TEST_F(MasterKinds, AProfessionalIsMadeOpenedAndShownByDisplayName)
{
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Roe", "")), DBV_OK);
    HWND hwnd = OpenItem(3);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(WindowText(hwnd), "Professional");
    Key(VK_F5);
    HWND hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord);
    EXPECT_EQ(WindowText(hwndRecord), "New Professional");
    // Typing goes to whatever has the focus, so this also checks that a new record window starts
    // in the last name field and that Tab leads to the first name.
    Type("Smith");
    Press(VK_TAB);
    Type("Ann");
    Press(VK_RETURN);
    // The database and the list box are checked separately: the first shows that the record was
    // saved, the second that the open list window took it up by itself.
    EXPECT_EQ(ProfessionalNames(), (Names{"Roe", "Smith, Ann"}));
    EXPECT_EQ(Shown(hwnd), (Names{"Roe", "Smith, Ann"}));
    Shot("professional_list.png");

    /* Open titles the window with the display name. */
    OpenItem(3);
    // Find gets a lower case beginning of the name and must still mark "Smith, Ann", which Return
    // then opens.
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("smith"));
    Press(VK_RETURN);
    hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord);
    EXPECT_EQ(WindowText(hwndRecord), "Smith, Ann");
}

TEST_F(MasterKinds, ActivitiesAreAddedInARowAndRenamedWhileTheListFollows)
{
    HWND hwnd = OpenItem(4);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(WindowText(hwnd), "Activity");
    Key(VK_F5);
    HWND hwndRecord = ActiveRecordWindow();
    HWND hDlg = DialogOf(hwndRecord);
    /* Unchecking "Close after adding" keeps the window for the next one. */
    ClickAt(GetDlgItem(hDlg, IDC_GEN_CLOSEAFTER), 5, 5);
    Drain();
    // The names are entered out of order, so the sorted results below cannot come from the order
    // of entry. The leading hyphen in "-Urgent" must be kept and sorts before the letters.
    for (const char* name : {"Filing", "-Urgent", "Drafting"}) {
        // The focus is put back because Return follows each name. Nothing clears the field here,
        // so the window itself has to empty it after an add, or the names would run together.
        SetFocus(GetDlgItem(hDlg, IDC_GEN_ACTNAME));
        Type(name);
        Press(VK_RETURN);
        EXPECT_TRUE(IsWindow(hwndRecord));
    }
    EXPECT_EQ(ActivityNames(), (Names{"-Urgent", "Drafting", "Filing"}));
    EXPECT_EQ(Shown(hwnd), (Names{"-Urgent", "Drafting", "Filing"}));
    Press(VK_ESCAPE);

    OpenItem(4);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Filing"));
    Press(VK_RETURN);
    hDlg = DialogOf(ActiveRecordWindow());
    HWND hwndName = GetDlgItem(hDlg, IDC_GEN_ACTNAME);
    SetFocus(hwndName);
    // Selects the whole old name, so that the typed one replaces it.
    SendMessage(hwndName, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    Type("Archiving");
    Press(VK_RETURN);
    // The renamed entry must move, not just change its text: "Filing" stood last, and "Archiving"
    // belongs between "-Urgent" and "Drafting".
    EXPECT_EQ(Shown(hwnd), (Names{"-Urgent", "Archiving", "Drafting"}));
}

// Carries one selection through the commands and views. All three clients are marked, Home leaves
// Adams, Ctrl+click adds Carter, and these two must survive the change to the address book and
// back.
TEST_F(MasterKinds, SelectAllCountAndTheViewsKeepTheSelection)
{
    for (const char* name : {"Adams", "Baker", "Carter"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    HWND hwnd = OpenItem(2);
    // These are the queries the frame asks of the window. With records but no selection, finding
    // and selecting all are possible, while selecting a page is refused until the address book is
    // open further down.
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTION, 0, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYFIND, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTALL, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTPAGE, 0, 0), 0);
    Command(IDM_SELECTALL);
    EXPECT_EQ(Selected(hwnd).size(), 3u);
    Press(VK_HOME);   /* a plain Up, Down or click drops the other marks */
    EXPECT_EQ(Selected(hwnd), (Names{"Adams"}));
    // Item 2 is Carter, as items count from 0. The Ctrl key keeps Adams marked, so the count
    // dialog has to say 2.
    ClickItem(hwnd, 2, true);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTION, 0, 0), 1);

    std::string count;
    // The first step reads the number and the second closes the dialog; the other way round there
    // would be no dialog left to read. The local string may be captured by reference because the
    // script runs inside the Command call below.
    ArmScript({[&](HWND d) { count = ItemText(d, IDC_COUNT_COUNT); }, [](HWND d) { ClickAt(GetDlgItem(d, IDOK), 5, 5); }});
    Command(IDM_COUNT);
    EXPECT_EQ(count, "2");

    /* The address book takes the selection over, and gives it back. */
    Command(IDM_ADDRESSBOOK);
    EXPECT_TRUE(ViewBitFlags & VIEW_ADDRESSBOOK);
    HWND hwndBook = GetDlgItem(hwnd, IDC_ADDRESSBOOK);
    ASSERT_TRUE(hwndBook && IsWindowVisible(hwndBook));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDC_MASTERLISTVIEW)));
    // The low word of the answer is the left list box of the book.
    HWND hwndLeft = static_cast<HWND>(LOWORD(SendMessage(hwndBook, PM_GETLISTBOX, 0, 0)));
    // One entry on this side, and it is marked: the selection made in the list came over to the
    // book.
    EXPECT_EQ(SendMessage(hwndLeft, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwndLeft, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTPAGE, 0, 0), 1);
    Shot("client_address_book.png");
    Command(IDM_CLILISTBOX);
    EXPECT_FALSE(ViewBitFlags & VIEW_ADDRESSBOOK);
    // Carter comes back as well as Adams, although the left side of the book held just one entry.
    EXPECT_EQ(Selected(hwnd), (Names{"Adams", "Carter"}));
    Command(IDM_DESELECTALL);
    EXPECT_TRUE(Selected(hwnd).empty());
    /* The aged trial balance opens its dialog, where "Selected items"
    ** cannot be chosen with nothing selected. */
    std::string caption;
    // Starts as TRUE, so the FALSE expected below can only come from the step having run and read
    // the control.
    BOOL bSelectedAllowed = TRUE;
    ArmScript({[&](HWND d) {
        char sz[64];
        GetWindowText(d, sz, sizeof sz);
        caption = sz;
        // Read before the cancel that follows, while the dialog and its controls still exist.
        bSelectedAllowed = IsWindowEnabled(GetDlgItem(d, 481));
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    }});
    Command(IDM_AGEDTRIALBALANCE);
    EXPECT_EQ(caption, "Aged Trial Balance");
    EXPECT_FALSE(bSelectedAllowed);
    EXPECT_TRUE(TakeBoxTexts().empty());
}

// The three last names start with different letters far apart, so a selection that remembered only
// the cards in view would lose some of them when the list comes back.
TEST_F(MasterKinds, SwitchingFromTheRolodexToTheListKeepsTheSelectedProfessionals)
{
    for (const char* last : {"Abel", "Moss", "Zane"})
        ASSERT_EQ(WriteAndFree(ProfessionalBlock(last, "Kim")), DBV_OK);
    HWND hwnd = OpenItem(3);
    Command(IDM_SELECTALL);
    Command(IDM_ROLODEX);
    HWND hwndRolodex = GetDlgItem(hwnd, IDC_ROLODEX);
    ASSERT_TRUE(hwndRolodex && IsWindowVisible(hwndRolodex));
    Shot("professional_rolodex.png");
    /* Turning the cards keeps the marks of the letters left. */
    Press(VK_DOWN, RAW_CONTROL);
    Command(IDM_PROLISTBOX);
    EXPECT_EQ(Selected(hwnd), (Names{"Abel, Kim", "Moss, Kim", "Zane, Kim"}));
}

TEST_F(MasterKinds, DeletingAClientClosesItsRecordWindow)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Gone")), DBV_OK);
    HWND hwnd = OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Gone"));
    Press(VK_RETURN);
    HWND hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord);
    // The record window is the active one after Return. This brings the client list back to the
    // front, so that the Delete key goes to the list and not to the record's dialog.
    OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Gone"));
    ArmScript({[](HWND d) { ClickAt(GetDlgItem(d, IDOK), 5, 5); }});
    Press(VK_DELETE);
    EXPECT_FALSE(ReadClient("Gone"));
    // The record window must go together with its record, and without any box asking or warning
    // about it.
    EXPECT_FALSE(IsWindow(hwndRecord));
    EXPECT_TRUE(Shown(hwnd).empty());
    EXPECT_TRUE(TakeBoxTexts().empty());
}

TEST_F(MasterKinds, ClosingAWindowLeavesTheLaunchPadAndTheCount)
{
    // Counts are compared with this starting value and not with fixed numbers, since other
    // children may already be open.
    int nBefore = NumberOfMDIChildren;
    HWND hwnd = OpenItem(4);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(NumberOfMDIChildren, nBefore + 1);
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwnd, 0);
    Drain();
    EXPECT_EQ(NumberOfMDIChildren, nBefore);
    // Opening the same item once more shows that the closed window left nothing behind that would
    // stop a new one.
    HWND hwndAgain = OpenItem(4);
    EXPECT_TRUE(hwndAgain && IsWindow(hwndAgain));
}

} // namespace
