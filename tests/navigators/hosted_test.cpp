/*
** The navigators in the program's own client, professional and activity
** windows: the whole program started offscreen over a real office, with the
** view flags that choose the address book, the rolodex and the pin board,
** driven by keys and clicks.
*/
#include "tests/shell/shell_test_support.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "navigators/address_book.h"
#include "navigators/pinboard.h"
#include "navigators/rolodex.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "platform/win/window_surface.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "store/keylist.h"
#include "store/records.h"
#include "tests/support/input.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/* The child ids of the navigators in their record-list windows. */
constexpr int IDC_HOSTEDADDRESSBOOK = 10;
constexpr int IDC_HOSTEDROLODEX = 4;
constexpr int IDC_HOSTEDPINBOARD = 14;

std::string DataDir() { return scratch::shortDirectory("cx-hosted"); }

// Builds one plain record request and returns the result of dbv_Write. LHND gives zeroed memory,
// so whatever is not copied stays null: the name stops at cbName - 1 characters and the second
// name at 14, which keeps both fields terminated. With cbName 21 the name starts at byte 2 and the
// second name at byte 23.
SHORT Write(WORD code, UINT cbRecord, const char* name, size_t cbName, const char* second = "")
{
    HLOCAL h = LocalAlloc(LHND, static_cast<UINT>(REQPLAIN_RECORD + cbRecord));
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &code, 2);
    std::memcpy(b + 2, name, strnlen(name, cbName - 1));
    std::memcpy(b + 2 + cbName, second, strnlen(second, 14));
    LocalUnlock(h);
    SHORT r = dbv_Write(h);
    LocalFree(h);
    return r;
}

// Fixture that runs the whole program over new databases. The tests write their records after the
// program has started but before they open the window that lists them.
class Hosted : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        // The previous run is ended before its directory is deleted, because the tests share the
        // same directory path and each has to start with empty databases.
        dbnEndRun();
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        ASSERT_EQ(EngineCreateDatabases(DataDir().c_str()), 0);
        /* Captions, key numbers and all three navigators. */
        WriteSettings("[Database]\nPath=" + DataDir() + "\n[ViewFlagDefaults]\nViewFlags=31\n");
        // Start comes last because the program needs both the databases and the settings that name
        // their directory and the view flags.
        ASSERT_TRUE(Start());
    }
    void TearDown() override
    {
        ShellWindowTest::TearDown();
        dbnEndRun();
    }
    /* Opens launch pad item n with Alt and its key number. */
    HWND OpenItem(int n)
    {
        // Items count from 0 and keys from 1, so item 2 is opened with Alt+3. The handle returned
        // is whichever MDI child is active afterwards, which is why the callers go on to check for
        // the navigator inside it.
        Key(static_cast<WORD>('1' + n), false, true);
        return static_cast<HWND>(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0));
    }
    static int Count(HWND hwndList) { return static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0)); }
    static std::vector<int> Selection(HWND hwndList)
    {
        // LB_GETSEL gives a positive value for a selected row, 0 for an unselected one and a
        // negative one for an error, so only values above 0 count.
        std::vector<int> out;
        for (int i = 0; i < Count(hwndList); ++i)
            if (SendMessage(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                out.push_back(i);
        return out;
    }
    void Shot(const char* name)
    {
        // Pending painting is finished first, so the picture shows the window's present state.
        UpdateWindow(hwndFrame);
        Drain();
        SaveWindowImage(hwndFrame, (std::string("screens/") + name + ".png").c_str());
    }
};

TEST_F(Hosted, TheClientWindowPagesItsClientsInTheAddressBook)
{
    for (const char* name : {"Abbott & Stone", "Baker Hughes", "Carter", "Castillo Design", "Dunn", "7 Eleven"})
        ASSERT_EQ(Write(102, sizeof(CLIENT), name, 36), DBV_OK);
    HWND hwndClients = OpenItem(2);
    ASSERT_TRUE(hwndClients);
    HWND hwndBook = GetDlgItem(hwndClients, IDC_HOSTEDADDRESSBOOK);
    ASSERT_TRUE(hwndBook);
    EXPECT_TRUE(IsWindowVisible(hwndBook));
    HWND hwndLeft = GetDlgItem(hwndBook, IDC_ADDRESSLEFT), hwndRight = GetDlgItem(hwndBook, IDC_ADDRESSRIGHT);
    // The book opens on A and B with one client each: Abbott & Stone on the left and Baker Hughes
    // on the right.
    EXPECT_EQ(Count(hwndLeft), 1);
    EXPECT_EQ(Count(hwndRight), 1);
    Shot("hosted-address-book");

    SetFocus(hwndLeft);
    // The plain Down must not turn the page. Only the Ctrl+Down that follows does, from A and B to
    // C and D; two turns would have gone past C.
    Key(VK_DOWN, false, false);
    PressKey(hwndLeft, VK_DOWN, RAW_CONTROL);
    Drain();
    EXPECT_EQ(Count(hwndLeft), 2) << "Carter and Castillo Design on C";
    EXPECT_EQ(Count(hwndRight), 1);
    // A typed digit turns to the page that holds 7 Eleven. That page is on the right, so the focus
    // has to move there from the left list.
    TypeText(hwndLeft, "7");
    Drain();
    EXPECT_EQ(Count(hwndRight), 1);
    EXPECT_EQ(GetFocus(), hwndRight);

    /* Find turns to the name's page and selects it there. */
    SendMessage(hwndClients, PM_FIND, 1, reinterpret_cast<LPARAM>("Castillo"));
    Drain();
    // Row 1 is the second name on the C page, after Carter, so the beginning of a name is enough
    // to find it.
    EXPECT_EQ(Selection(hwndLeft), std::vector<int>{1});
    EXPECT_TRUE(SendMessage(hwndClients, PM_QUERYSELECTION, 0, 0));

    /* The list box and back: the selection goes with the view. */
    Command(IDM_CLILISTBOX);
    Drain();
    EXPECT_FALSE(IsWindowVisible(hwndBook));
    // The list view is child 15 of the client window, and the list box itself is child 1 of that
    // view.
    HWND hwndListView = GetDlgItem(hwndClients, 15);
    ASSERT_TRUE(hwndListView);
    // In the full list the rows are 7 Eleven 0, Abbott 1, Baker 2, Carter 3 and Castillo 4,
    // whereas the same client is row 1 on its page of the book.
    EXPECT_EQ(Selection(GetDlgItem(hwndListView, 1)), std::vector<int>{4}) << "after 7 Eleven and A to C";
    Command(IDM_ADDRESSBOOK);
    Drain();
    // The handles fetched at the start are used again here, so switching views has to hide and
    // show the book rather than create a new one.
    EXPECT_TRUE(IsWindowVisible(hwndBook));
    EXPECT_EQ(Selection(hwndLeft), std::vector<int>{1});

    /* Enter opens the client's record window. */
    SetFocus(hwndLeft);
    PressKey(hwndLeft, VK_RETURN);
    Drain();
    HWND hwndActive = static_cast<HWND>(SendMessage(hwndMDIClient, WM_MDIGETACTIVE, 0, 0));
    EXPECT_NE(hwndActive, hwndClients);
    char szTitle[64] = {};
    GetWindowText(hwndActive, szTitle, sizeof szTitle);
    EXPECT_STREQ(szTitle, "Castillo Design");
    Shot("hosted-address-book-record");
}

TEST_F(Hosted, TheProfessionalAndActivityWindowsHostTheRolodexAndThePinBoard)
{
    ASSERT_EQ(Write(101, sizeof(PROFESSIONAL), "Adams", 21, "Ann"), DBV_OK);
    ASSERT_EQ(Write(101, sizeof(PROFESSIONAL), "Brown", 21, "Bob"), DBV_OK);
    for (const char* name : {"Consulting", "Drafting", "Filing", "Meetings", "Research", "Travel", "Writing"})
        ASSERT_EQ(Write(100, sizeof(ACTIVITY), name, 36), DBV_OK);

    HWND hwndPros = OpenItem(3);
    ASSERT_TRUE(hwndPros);
    HWND hwndRolodex = GetDlgItem(hwndPros, IDC_HOSTEDROLODEX);
    ASSERT_TRUE(hwndRolodex);
    EXPECT_TRUE(IsWindowVisible(hwndRolodex));
    HWND hwndCards = GetDlgItem(hwndRolodex, IDC_ROLODEXLIST);
    EXPECT_EQ(Count(hwndCards), 1);
    PressKey(hwndCards, VK_DOWN, RAW_CONTROL);
    Drain();
    // The high word of the answer packs the current letter in its low byte and the part of the
    // rolodex in its high byte. One Ctrl+Down from A must give B.
    EXPECT_EQ(HIWORD(SendMessage(hwndRolodex, PM_GETLISTBOX, 0, 0)), MAKEWORD('B', ROLODEX_NEAR));
    EXPECT_EQ(Count(hwndCards), 1);
    Shot("hosted-rolodex");

    HWND hwndActs = OpenItem(4);
    ASSERT_TRUE(hwndActs);
    HWND hwndBoard = GetDlgItem(hwndActs, IDC_HOSTEDPINBOARD);
    ASSERT_TRUE(hwndBoard);
    EXPECT_TRUE(IsWindowVisible(hwndBoard));
    HWND hwndPage = GetDlgItem(hwndBoard, IDC_PINBOARDLIST);
    int nRows = Count(hwndPage);
    ASSERT_GT(nRows, 0);
    // The number of rows that fit depends on the font and the window size, so the expected second
    // page is calculated. With 4 rows it holds min(4, 3) = 3 activities, and with 3 rows it is
    // full at min(3, 4) = 3. If all seven fit, there is no second page to check.
    if (nRows < 7) {
        SetFocus(hwndPage);
        PressKey(hwndPage, VK_NEXT);
        Drain();
        EXPECT_EQ(Count(hwndPage), std::min(nRows, 7 - nRows));
    }
    Shot("hosted-pinboard");

    /* Back to the list box and to the pin board: the view follows the command. */
    Command(IDM_ACTLISTBOX);
    Drain();
    EXPECT_FALSE(IsWindowVisible(hwndBoard));
    // The flag bit has to change together with the visible window, so both are checked after each
    // command.
    EXPECT_FALSE(ViewBitFlags & VIEW_PINBOARD);
    Command(IDM_PINBOARD);
    Drain();
    EXPECT_TRUE(IsWindowVisible(hwndBoard));
    EXPECT_TRUE(ViewBitFlags & VIEW_PINBOARD);
}

} // namespace
