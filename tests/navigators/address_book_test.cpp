/*
** The address book: its page arithmetic, and the window on a real office
** turned by clicks and keys, with what it asks of its owner.
*/
#include "tests/navigators/navigator_test_support.h"

#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "resources/ids/app.h"
#include "navigators/address_book.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "store/keylist.h"
#include "store/selection.h"
#include "tests/support/input.h"

#include <string>
#include <vector>

namespace {

// Checks the address book at two levels: the page arithmetic of AddressBookStep and
// AddressBookPairOf, and the window driven by clicks and keys over clients in a store. This
// function names a page by its letter and tab number, so that walks compare as lists; the pair C-D
// on tab 0 becomes "C0". The window tests call Open first and then read the owner's log of fill
// requests, which TakeFills empties, so each check covers the input since the last one.
std::string Where(ADDRESSPAGE page)
{
    switch (page.nTab) {
    case ADDRESS_FRONTCOVER: return "front";
    case ADDRESS_BACKCOVER: return "back";
    case ADDRESS_DIGITS: return "0-9";
    default: return std::string(1, page.cLetter) + std::to_string(page.nTab);
    }
}

TEST(AddressBookPages, TheArrowsWalkFromCoverToCoverAndBack)
{
    // Letters go in pairs and tabs in ranges of four, so a tab has two pairs: A0 and C0, then E1
    // and G1. The last tab takes six letters, U to Z, and so has three.
    const std::vector<std::string> forward = {"front", "0-9", "A0", "C0", "E1", "G1", "I2", "K2", "M3", "O3",
                                              "Q4",    "S4",  "U5", "W5", "Y5", "back"};
    ADDRESSPAGE page = {'0', ADDRESS_FRONTCOVER};
    std::vector<std::string> seen = {Where(page)};
    // A step that leaves the page unchanged marks the cover and ends the walk. The way takes 15
    // steps, so the limit of 20 is there to stop a walk that fails to end.
    for (int i = 0; i < 20; ++i) {
        page = AddressBookStep(page, +1);
        if (Where(page) == seen.back())
            break;
        seen.push_back(Where(page));
    }
    EXPECT_EQ(seen, forward);
    // Starts from the page the forward walk ended on, so the same stops must come back in reverse.
    std::vector<std::string> back = {Where(page)};
    for (int i = 0; i < 20; ++i) {
        page = AddressBookStep(page, -1);
        if (Where(page) == back.back())
            break;
        back.push_back(Where(page));
    }
    EXPECT_EQ(back, std::vector<std::string>(forward.rbegin(), forward.rend()));
}

TEST(AddressBookPages, ALetterOrDigitHasItsPairAndSide)
{
    struct Case {
        char c;
        const char* where;
        int side;
    };
    // Side 0 is the left page and 1 the right. D is the second letter of C-D, so it gives "C0" and
    // side 1. The digits split between 4 and 5, which is why both are tried. Z is letter 25
    // counted from 0, and 25 / 4 would be tab 6, but the last tab is 5.
    const Case cases[] = {{'A', "A0", 0}, {'B', "A0", 1}, {'D', "C0", 1}, {'E', "E1", 0}, {'L', "K2", 1},
                          {'Z', "Y5", 1}, {'0', "0-9", 0}, {'4', "0-9", 0}, {'5', "0-9", 1}, {'7', "0-9", 1}};
    for (const Case& c : cases) {
        ADDRESSPAGE page;
        // A value that is neither side, so a call that leaves it unset fails the check.
        int side = -1;
        ASSERT_TRUE(AddressBookPairOf(c.c, &page, &side)) << c.c;
        EXPECT_EQ(Where(page), c.where) << c.c;
        EXPECT_EQ(side, c.side) << c.c;
    }
    ADDRESSPAGE page;
    int side;
    EXPECT_FALSE(AddressBookPairOf('#', &page, &side));
    EXPECT_FALSE(AddressBookPairOf('a', &page, &side)) << "callers fold the case first";
}

// The window handles stay 0 until Open has run, so each test calls it before anything else.
class AddressBook : public NavigatorTest {
protected:
    HWND hwndBook = 0, hwndLeft = 0, hwndRight = 0;

    void Open(int cx = 560, int cy = 300)
    {
        // The names put entries on both sides of the pairs tested. "baxter dental" checks that
        // case does not part it from the B names, "Ellis" is added before "Eastgate" to show that
        // the lists sort, and 3 and 7 fall on different digit pages.
        for (const char* name : {"Abbott & Stone", "Baker Hughes", "baxter dental", "Carter", "Dunn Family Trust",
                                 "Ellis", "Eastgate", "3M Office", "7 Eleven", "Young & Co", "Zeta Labs"})
            ASSERT_EQ(AddClient(name), 0) << name;
        hwndBook = OpenOwner("CA", LT_CLIENTS, cx, cy, "Client");
        // Both list handles come back in one value, the left in the low word and the right in the
        // high word. The control ids are checked below so that swapped halves would show.
        LRESULT lists = SendMessage(hwndBook, PM_GETLISTBOX, 0, 0);
        hwndLeft = static_cast<HWND>(LOWORD(lists));
        hwndRight = static_cast<HWND>(HIWORD(lists));
        ASSERT_EQ(GetDlgCtrlID(hwndLeft), IDC_ADDRESSLEFT);
        ASSERT_EQ(GetDlgCtrlID(hwndRight), IDC_ADDRESSRIGHT);
    }
    /* The fills since the last call, as "wanted/previous" letters. */
    std::vector<std::string> TakeFills()
    {
        std::vector<std::string> out;
        // The low word is the letter wanted and the high word the letter the list showed before,
        // with 0 written as "-". Turning from A-B to C-D thus gives "C/A" for the left list and
        // "D/B" for the right.
        for (LPARAM l : g_owner.log.fills) {
            std::string s(1, static_cast<char>(LOWORD(l)));
            s += "/";
            s += HIWORD(l) ? std::string(1, static_cast<char>(HIWORD(l))) : std::string("-");
            out.push_back(s);
        }
        g_owner.log.fills.clear();
        g_owner.log.fillLists.clear();
        return out;
    }
    HWND Child(int id) { return GetDlgItem(hwndBook, id); }
};

TEST_F(AddressBook, OpensAtAAndBAndTurnsPairsWithTheArrowsAndCtrlKeys)
{
    Open();
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"A/-", "B/-"}));
    EXPECT_EQ(ListKeys(hwndLeft), std::vector<std::string>{"Abbott & Stone"});
    EXPECT_EQ(ListKeys(hwndRight), (std::vector<std::string>{"Baker Hughes", "baxter dental"}));
    EXPECT_EQ(GetFocus(), hwndLeft);

    ClickChild(Child(IDC_ADDRESSNEXT));
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"C/A", "D/B"}));
    EXPECT_EQ(GetFocus(), hwndLeft) << "a click on an arrow leaves the focus in the list";
    Key(hwndLeft, VK_RIGHT, RAW_CONTROL);
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"E/C", "F/D"}));
    EXPECT_EQ(ListKeys(hwndLeft), (std::vector<std::string>{"Eastgate", "Ellis"}));
    Key(hwndLeft, VK_PRIOR, RAW_CONTROL);
    Key(hwndLeft, VK_UP, RAW_CONTROL);
    // Two keys were pressed since the last look, so there are two fills for each list: back from
    // E-F to C-D, then to A-B.
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"C/E", "D/F", "A/C", "B/D"}));
    ClickChild(Child(IDC_ADDRESSPREV));
    // The digit pages go by their first digit, '0' on the left and '5' on the right.
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"0/A", "5/B"}));
    EXPECT_EQ(ListKeys(hwndLeft), std::vector<std::string>{"3M Office"});
    EXPECT_EQ(ListKeys(hwndRight), std::vector<std::string>{"7 Eleven"});

    /* Before the digits lies the front cover: nothing to fill, nothing shown. */
    Key(hwndLeft, VK_LEFT, RAW_CONTROL);
    EXPECT_TRUE(TakeFills().empty());
    EXPECT_FALSE(IsWindowVisible(hwndLeft));
    EXPECT_FALSE(IsWindowVisible(Child(IDC_ADDRESSNEXT)));
    EXPECT_FALSE(IsWindowVisible(Child(IDC_ADDRESSTAB_FIRST)));
    EXPECT_EQ(GetFocus(), hwndBook) << "the book keeps the keys while its lists are hidden";
    Key(hwndBook, VK_UP, RAW_CONTROL);
    EXPECT_TRUE(TakeFills().empty()) << "nothing before the front cover";
    /* A click on the cover opens it at the digits. */
    Click(hwndBook, 200, 150);
    // The cover asked for no fill, so the lists' previous letters are still those of the digit
    // pages and each names itself.
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"0/0", "5/5"}));
    EXPECT_TRUE(IsWindowVisible(hwndRight));

    // Ctrl+End stops at the last letter pair, not at the cover, so one more page down is needed to
    // reach the back cover.
    Key(hwndLeft, VK_END, RAW_CONTROL);
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"Y/0", "Z/5"}));
    Key(hwndLeft, VK_NEXT, RAW_CONTROL);
    EXPECT_TRUE(TakeFills().empty());
    EXPECT_FALSE(IsWindowVisible(hwndRight)) << "the back cover";
    Key(hwndBook, VK_DOWN, RAW_CONTROL);
    EXPECT_TRUE(TakeFills().empty()) << "nothing after the back cover";
    Key(hwndBook, VK_HOME, RAW_CONTROL);
    // Ctrl+Home likewise goes to the digits and not to the front cover. The previous letters are Y
    // and Z, because the back cover filled nothing.
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"0/Y", "5/Z"}));
}

TEST_F(AddressBook, TypedLettersAndDigitsGoToTheirPageAndListAndTabsToTheirRange)
{
    Open();
    TakeFills();
    Type(hwndLeft, "7");
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"0/A", "5/B"}));
    EXPECT_EQ(GetFocus(), hwndRight) << "7 is on the right page";
    // The window takes a small letter although AddressBookPairOf refuses one, so it folds the case
    // before asking.
    Type(hwndRight, "d");
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"C/0", "D/5"}));
    EXPECT_EQ(GetFocus(), hwndRight);
    // C is on the pair already shown, so the focus moves to the left list and nothing is filled
    // again.
    Type(hwndRight, "c");
    EXPECT_TRUE(TakeFills().empty()) << "already on the pair";
    EXPECT_EQ(GetFocus(), hwndLeft);
    Key(hwndLeft, VK_TAB);
    EXPECT_EQ(GetFocus(), hwndRight);
    Key(hwndRight, VK_TAB);
    EXPECT_EQ(GetFocus(), hwndLeft);
    // A character without a page changes neither the pages nor the focus.
    Type(hwndLeft, "#");
    EXPECT_TRUE(TakeFills().empty());

    /* A tab goes to the first pair of its range; its tab is drawn in front. */
    HWND hwndTabMP = Child(IDC_ADDRESSTAB_FIRST + 3);
    ClickChild(hwndTabMP);
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"M/C", "N/D"}));
    EXPECT_EQ(GetFocus(), hwndLeft);
    RECT rc;
    GetClientRect(hwndTabMP, &rc);
    EXPECT_EQ(Pixel(hwndTabMP, rc.right / 2, 3), GetSysColor(COLOR_WINDOW)) << "the front tab is the page's white";
    HWND hwndTabAD = Child(IDC_ADDRESSTAB_FIRST);
    EXPECT_EQ(Pixel(hwndTabAD, rc.right / 2, 3), GetSysColor(COLOR_INACTIVECAPTION)) << "the others stand behind";
    Screenshot("address-book-m");

    Key(hwndLeft, VK_DOWN, RAW_CONTROL);
    Key(hwndLeft, VK_DOWN, RAW_CONTROL);
    // From M-N the first step reaches O-P, still within this tab's range, and the second reaches
    // Q-R, which belongs to the next tab.
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"O/M", "P/N", "Q/O", "R/P"}));
    EXPECT_EQ(Pixel(Child(IDC_ADDRESSTAB_FIRST + 4), rc.right / 2, 3), GetSysColor(COLOR_WINDOW))
        << "Q lies beyond M-P: the tab changed";
    EXPECT_EQ(Pixel(hwndTabMP, rc.right / 2, 3), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(AddressBook, ASelectionSurvivesTurningThePagesAndTheListsTalkToTheOwner)
{
    Open();
    /* A plain click selects and tells the owner which list was clicked. */
    RECT rcItem;
    // Entry 1 is the second on the page, "baxter dental"; its rectangle gives the height at which
    // to click.
    SendMessage(hwndRight, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rcItem));
    Click(hwndRight, 10, (rcItem.top + rcItem.bottom) / 2);
    EXPECT_EQ(SelectedKeys(hwndRight), std::vector<std::string>{"baxter dental"});
    ASSERT_FALSE(g_owner.log.clicks.empty());
    EXPECT_EQ(g_owner.log.clicks.back(), hwndRight);

    Key(hwndRight, VK_DOWN, RAW_CONTROL);
    EXPECT_TRUE(SelectedKeys(hwndRight).empty());
    Key(hwndRight, VK_UP, RAW_CONTROL);
    // The page was refilled in between, so the selection comes from the owner. A fill names the
    // previous letter, which lets the owner save that page's selection before the list is filled
    // anew.
    EXPECT_EQ(SelectedKeys(hwndRight), std::vector<std::string>{"baxter dental"})
        << "the owner kept the page's selection in the marks";

    /* A double click (and Enter) open the record: command 61 to the owner. */
    g_owner.log.commands.clear();
    // The rectangle measured earlier still fits, because the list is back on the same page.
    Click(hwndRight, 10, (rcItem.top + rcItem.bottom) / 2, true);
    Key(hwndRight, VK_RETURN);
    EXPECT_EQ(g_owner.log.commands, (std::vector<WPARAM>{61, 61}));
}

TEST_F(AddressBook, ShowItemTurnsToTheKeysPageAndSelectsTheEntryAlone)
{
    Open();
    TakeFills();
    // Selects "Abbott & Stone" in the list directly, so the checks below can tell that the entry
    // shown ends up selected alone.
    SendMessage(hwndLeft, LB_SETSEL, TRUE, 0);
    /* "Ellis" is entry 1 of page E (after "Eastgate"). */
    SendMessage(hwndBook, PM_SHOWITEM, 1, 'e');
    Drain();
    // The "-" stands for a previous letter of 0: the owner is given no page to save, so the
    // selection on the list being left does not reach the marks.
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"E/-", "F/-"})) << "the owner's marks are not written over";
    EXPECT_EQ(SelectedKeys(hwndLeft), std::vector<std::string>{"Ellis"});
    EXPECT_EQ(GetFocus(), hwndLeft);
    SendMessage(hwndBook, PM_SHOWITEM, 0, 'Z');
    Drain();
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"Y/-", "Z/-"}));
    EXPECT_EQ(SelectedKeys(hwndRight), std::vector<std::string>{"Zeta Labs"});
    EXPECT_EQ(GetFocus(), hwndRight);
    /* Without an index it only turns; on the same pair it shows the marks
    ** afresh. */
    SendMessage(hwndBook, PM_SHOWITEM, 0xFFFF, '3');
    Drain();
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"0/-", "5/-"}));
    EXPECT_TRUE(SelectedKeys(hwndLeft).empty());
    // Marks "7 Eleven" in the store behind the window's back. The list shows it after a refill,
    // and asking for '4' on the same pair causes one for both lists, though '4' itself lies on the
    // left page.
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, '5', 0, LT_CLIENTS), 1);
    SendMessage(hwndBook, PM_SHOWITEM, 0xFFFF, '4');
    Drain();
    EXPECT_EQ(TakeFills(), (std::vector<std::string>{"0/-", "5/-"}));
    EXPECT_EQ(SelectedKeys(hwndRight), std::vector<std::string>{"7 Eleven"});
}

TEST_F(AddressBook, TheCoversShowTheTermAndTheBookHasAMinimumSize)
{
    Open();
    Screenshot("address-book-open");
    Key(hwndLeft, VK_HOME, RAW_CONTROL);
    // Ctrl+Home goes to the digits, so one page up more is needed to reach the front cover.
    Key(hwndLeft, VK_PRIOR, RAW_CONTROL);
    /* The cover is drawn in the accent colour, its label in the window's. */
    RECT rc;
    GetClientRect(hwndBook, &rc);
    // This point lies near the right edge, clear of the label; the next one, 30 pixels above the
    // middle, falls on the label.
    EXPECT_EQ(Pixel(hwndBook, rc.right - 60, rc.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(hwndBook, rc.right / 2, rc.bottom / 2 - 30), GetSysColor(COLOR_WINDOW));
    Screenshot("address-book-front-cover");
    /* Without a title the cover shows the client word in force. */
    TERMINOLOGY words = {"Patient", "Physician", "Procedure", "Program"};
    ASSERT_TRUE(WriteTerminologyProfile(&words, IDS_TERMGROUP_FIRST));
    SetWindowText(hwndBook, "");
    // The words must be stored and the title emptied before this message, so that the cover drawn
    // next takes the new client word.
    SendMessage(hwndBook, PM_TERMINOLOGY, 0, 0);
    Screenshot("address-book-front-cover-patient");
    Key(hwndBook, VK_END, RAW_CONTROL);
    Key(hwndBook, VK_NEXT, RAW_CONTROL);
    Screenshot("address-book-back-cover");

    // The least width is in the low word and the least height in the high word. The width must
    // also stay below the 560 that Open uses.
    LRESULT lMin = SendMessage(hwndBook, PM_MINSIZE, 0, 0);
    EXPECT_GT(LOWORD(lMin), 200);
    EXPECT_GT(HIWORD(lMin), 120);
    EXPECT_LT(LOWORD(lMin), 560);
}

} // namespace
