/*
** The nine menus: accelerator letters, switching with the active document
** window, check marks, terminology, the shared forms menu and the enabling
** of items by asking the active window.
*/
#include "tests/shell/shell_test_support.h"

#include "platform/keys.h"
#include "platform/profile.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "kit/column_layout.h"

#include <cstring>
#include <string>

namespace {

// Drives the frame as a user would and reads the menus back through their handles. The helpers
// turn menu queries into a text or a yes or no, and one table test runs SetAccKey without any
// frame. The other tests call Start, register document classes with UseRecordWindows or
// UseTestClass, then open documents, whose activation changes the menu in the bar. Handles are
// mostly fetched afresh after such a change, because a menu that falls out of use is destroyed.
std::string ItemText(HMENU hmenu, UINT id, UINT flags = MF_BYCOMMAND)
{
    char sz[80] = {};
    GetMenuString(hmenu, id, sz, sizeof(sz), flags);
    return sz;
}

// GetMenuState answers -1 for an item that is not there, and -1 has every bit set. Without the
// first test a missing item would count as checked.
bool Checked(HMENU hmenu, UINT id)
{
    UINT u = GetMenuState(hmenu, id, MF_BYCOMMAND);
    return u != static_cast<UINT>(-1) && (u & MF_CHECKED);
}

// False means either that the item is enabled or that the menu does not have it; Has tells the two
// apart.
bool Grayed(HMENU hmenu, UINT id)
{
    UINT u = GetMenuState(hmenu, id, MF_BYCOMMAND);
    return u != static_cast<UINT>(-1) && (u & MF_GRAYED);
}

// By command the search also goes down into the pop-ups, so a test can pass the whole bar and ask
// for an item deep inside it.
bool Has(HMENU hmenu, UINT id)
{
    return GetMenuState(hmenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// SetAccKey puts the & into the caller's buffer and returns the marked letter in the case the word
// has it, or 0 when no letter is left. "12 Steps" without S: the digits and the space are passed
// over, S is excluded, so t is marked.
TEST(SetAccKey, MarksTheFirstLetterThatIsNotExcluded)
{
    struct Case {
        const char* word;
        const char* excluded;
        const char* marked;
        char letter;
    };
    const Case cases[] = {
        {"Client", "EVRSWH", "&Client", 'C'},
        {"Patient", "EVRSWH", "&Patient", 'P'},
        {"Estate", "EVRSWH", "Es&tate", 't'},   /* E and S taken: the t */
        {"estate", "EVRSWH", "es&tate", 't'},   /* letter case is ignored */
        {"e-mail", "E", "e-&mail", 'm'},        /* a non-letter is passed over */
        {"12 Steps", "S", "12 S&teps", 't'},
        {"\xC9va", "", "\xC9&va", 'v'},         /* only A-Z count as letters */
        {"Shew", "SHEW", "Shew", 0},
        {"", "X", "", 0},
    };
    for (const Case& c : cases) {
        // The word grows by one in place, so the buffer needs room for the & and the closing zero:
        // "12 Steps" takes 10 bytes.
        char sz[32];
        std::strcpy(sz, c.word);
        EXPECT_EQ(SetAccKey(sz, c.excluded), c.letter) << c.word;
        EXPECT_STREQ(sz, c.marked) << c.word;
    }
}

using Menus = ShellWindowTest;

TEST_F(Menus, TheBarFollowsTheActiveDocumentWindow)
{
    Start();
    UseRecordWindows();

    HWND hwndClients = OpenDoc(IDS_CLIENTSCLASS);
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_CLIENTS));
    HWND hwndPros = OpenDoc(IDS_PROFESSIONALSCLASS);
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_PROFESSIONALS));

    SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndClients, 0);
    Drain();
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_CLIENTS));

    /* The "&Window" pop-up of the menu in the bar lists the windows. */
    HMENU hWindow = GetSubMenu(GetMenu(hwndFrame), 5);
    // The windows are numbered upwards from IDM_FIRSTCHILD, so two open documents give the first
    // two ids.
    EXPECT_TRUE(Has(hWindow, IDM_FIRSTCHILD));
    EXPECT_TRUE(Has(hWindow, IDM_FIRSTCHILD + 1));

    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndClients, 0);
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndPros, 0);
    Drain();
    // With no document left, the frame's own menu must come back.
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_FRAME));
}

TEST_F(Menus, OnlyTheCurrentAndThePreviousMenuStayLoaded)
{
    Start();
    UseRecordWindows();
    OpenDoc(IDS_CLIENTSCLASS);
    // Kept now because GetLoadedMenu gives 0 for it later; only the old handle can show that the
    // menu was really destroyed and not just forgotten.
    HMENU hClients = GetLoadedMenu(MENU_CLIENTS);
    OpenDoc(IDS_PROFESSIONALSCLASS);
    OpenDoc(IDS_ACTIVITIESCLASS);
    EXPECT_EQ(GetLoadedMenu(MENU_CLIENTS), 0);
    EXPECT_FALSE(IsMenu(hClients));
    // Activities is current and Professionals the one before it. The frame's own menu stays loaded
    // besides these two.
    EXPECT_NE(GetLoadedMenu(MENU_PROFESSIONALS), 0);
    EXPECT_NE(GetLoadedMenu(MENU_ACTIVITIES), 0);
    EXPECT_NE(GetLoadedMenu(MENU_FRAME), 0);

    /* Back to the first one: it is loaded again. */
    SendMessage(hwndMDIClient, WM_MDIACTIVATE, g_testDocs[0], 0);
    Drain();
    EXPECT_NE(GetLoadedMenu(MENU_CLIENTS), 0);
    // Compared with a fresh lookup, not with hClients, since that handle died with the first copy.
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_CLIENTS));
}

TEST_F(Menus, TheTerminologyNamesThePopUpsAndItems)
{
    // Written before Start, so the frame menu already has these words when it is first looked at.
    // AddressBook names the client, Rolodex the professional and Pinboard the activity.
    WriteSettings("[LaunchPadDefaults]\nAddressBook=Patient\nRolodex=Estate\nPinboard=Procedure\n"
                  "Project=Program\n");
    Start();
    HMENU hFrameMenu = GetLoadedMenu(MENU_FRAME);
    HMENU hView = GetSubMenu(hFrameMenu, 0);
    EXPECT_EQ(ItemText(hView, 3, MF_BYPOSITION), "&Patient");
    EXPECT_EQ(ItemText(hView, 4, MF_BYPOSITION), "&Estate");
    EXPECT_EQ(ItemText(hView, 5, MF_BYPOSITION), "P&rocedure"); /* L, K, P and E are taken */

    UseRecordWindows();
    OpenDoc(IDS_CLIENTSCLASS);
    HMENU hClients = GetMenu(hwndFrame);
    EXPECT_EQ(ItemText(hClients, 0, MF_BYPOSITION), "&Patient");
    // Inside an item label the word gets no mark of its own; the letter stays the n of "analysis".
    EXPECT_EQ(ItemText(hClients, IDM_CLIENTANALYSIS), "Patient a&nalysis...");
    OpenDoc(IDS_PROFESSIONALSCLASS);
    // The same word has its E marked in the View pop-up, but here E and s are passed over and t is
    // marked. The letters already taken differ from menu to menu.
    EXPECT_EQ(ItemText(GetMenu(hwndFrame), 0, MF_BYPOSITION), "Es&tate");
    OpenDoc(IDS_ACTIVITIESCLASS);
    EXPECT_EQ(ItemText(GetMenu(hwndFrame), 0, MF_BYPOSITION), "&Procedure");
}

TEST_F(Menus, ViewOptionsAreCheckedEverywhereAndWritten)
{
    Start();
    HMENU hmenu = GetLoadedMenu(MENU_FRAME);
    EXPECT_TRUE(Checked(hmenu, IDM_TOOLBARCAPTIONS));
    EXPECT_TRUE(Checked(hmenu, IDM_TOOLBARKEYS));
    EXPECT_TRUE(Checked(hmenu, IDM_ROLODEX));
    EXPECT_FALSE(Checked(hmenu, IDM_PROLISTBOX));

    Command(IDM_TOOLBARCAPTIONS);
    Command(IDM_PROLISTBOX);
    EXPECT_FALSE(Checked(hmenu, IDM_TOOLBARCAPTIONS));
    EXPECT_TRUE(Checked(hmenu, IDM_PROLISTBOX));
    // Rolodex and list box exclude each other: choosing one takes the check mark from the other.
    EXPECT_FALSE(Checked(hmenu, IDM_ROLODEX));
    // Two bits go from 15, so 15 - 1 - 4 = 10, and the file holds that number as decimal text.
    EXPECT_EQ(ViewBitFlags, 15 & ~1 & ~4);
    char sz[16];
    GetPrivateProfileString("ViewFlagDefaults", "ViewFlags", "", sz, sizeof(sz), "cardinex.ini");
    EXPECT_STREQ(sz, "10");
}

TEST_F(Menus, TheFormsMenuFitsTheWindowItServes)
{
    Start();
    TestDocKind forms;
    forms.nMenu = MENU_FORMS;
    UseTestClass(IDS_FORMCLASS, forms);
    UseTestClass(IDS_DRAWERWINDOWCLASS, forms);
    UseTestClass(IDS_INVOICECLASS, forms);

    /* A new work form: the client sort, import and export, no invoicing. */
    OpenDoc(IDS_FORMCLASS);
    HMENU hmenu = GetMenu(hwndFrame);
    ASSERT_EQ(hmenu, GetLoadedMenu(MENU_FORMS));
    // Found by position, the fourth entry of the third pop-up in the bar, so moving entries in the
    // menu resource breaks this lookup.
    HMENU hSort = GetSubMenu(GetSubMenu(hmenu, 2), 3);
    EXPECT_EQ(GetMenuItemID(hSort, 0), IDM_SORTCLIENT);
    EXPECT_EQ(ItemText(hSort, IDM_SORTCLIENT), "&Client");
    EXPECT_EQ(ItemText(hSort, IDM_SORTPROFESSIONAL), "&Professional");
    EXPECT_EQ(ItemText(hSort, IDM_SORTACTIVITY), "&Activity");
    EXPECT_EQ(ItemText(hSort, IDM_SORTPROJECT), "P&roject");   /* P is the professional's */
    EXPECT_FALSE(Has(hmenu, IDM_SORTTAXABLE));
    EXPECT_TRUE(Grayed(hmenu, IDM_NEW));
    EXPECT_TRUE(Grayed(hmenu, IDM_MAKEINVOICE));
    EXPECT_FALSE(Grayed(hmenu, IDM_IMPORT));
    // nSortCmd is itself a menu command id, so the checked sort can be looked up with it directly.
    EXPECT_TRUE(Checked(hmenu, static_cast<UINT>(NEWWIPScolLayout.nSortCmd)));

    /* The work-forms drawer: the taxable sort, invoicing, no import. */
    OpenDoc(IDS_DRAWERWINDOWCLASS);
    // hmenu and hSort are still good here: the one forms menu is changed in place for each window,
    // with its first sort item exchanged.
    EXPECT_EQ(GetMenuItemID(hSort, 0), IDM_SORTTAXABLE);
    EXPECT_FALSE(Has(hmenu, IDM_SORTCLIENT));
    EXPECT_FALSE(Grayed(hmenu, IDM_MAKEINVOICE));
    EXPECT_FALSE(Grayed(hmenu, IDM_NEW));
    EXPECT_TRUE(Grayed(hmenu, IDM_IMPORT));

    /* An invoice window: as the drawer, without invoicing and export. */
    OpenDoc(IDS_INVOICECLASS);
    EXPECT_EQ(GetMenuItemID(hSort, 0), IDM_SORTTAXABLE);
    EXPECT_TRUE(Grayed(hmenu, IDM_MAKEINVOICE));
    EXPECT_TRUE(Grayed(hmenu, IDM_EXPORT));
    EXPECT_TRUE(Grayed(hmenu, IDM_WIPREPORT));

    /* Exactly one sort stays checked whichever window it served before. */
    int nChecked = 0;
    for (int i = 0; i < GetMenuItemCount(hSort); ++i)
        nChecked += (GetMenuState(hSort, i, MF_BYPOSITION) & MF_CHECKED) ? 1 : 0;
    // A mark left behind by an earlier window would give 2, and one lost with the exchanged first
    // item would give 0.
    EXPECT_EQ(nChecked, 1);
}

TEST_F(Menus, ItemsAreEnabledByAskingTheActiveWindow)
{
    Start();
    TestDocKind clients;
    clients.nMenu = MENU_CLIENTS;
    UseTestClass(IDS_CLIENTSCLASS, clients);
    HWND hwndDoc = OpenDoc(IDS_CLIENTSCLASS);
    HMENU hRecord = GetSubMenu(GetMenu(hwndFrame), 0);

    // Sent by hand in place of opening the pop-up, which is when the frame works out what is
    // enabled. The 0 stands for the first pop-up of the bar and not the System menu.
    SendMessage(hwndFrame, WM_INITMENUPOPUP, hRecord, 0);
    EXPECT_TRUE(Grayed(hRecord, IDM_OPEN));
    EXPECT_TRUE(Grayed(hRecord, IDM_DELETE));

    KindOf(hwndDoc)->lQuerySelection = 1;
    // Sent again so that the items are worked out from the new answer.
    SendMessage(hwndFrame, WM_INITMENUPOPUP, hRecord, 0);
    EXPECT_FALSE(Grayed(hRecord, IDM_OPEN));
    EXPECT_FALSE(Grayed(hRecord, IDM_DELETE));
}

TEST_F(Menus, FindWhereTheMenuHasNoneBeeps)
{
    Start();
    TestDocKind timer;
    timer.nMenu = MENU_TIMER;
    UseTestClass(IDS_TIMERCLASS, timer);
    OpenDoc(IDS_TIMERCLASS);
    // Stops the test if another menu is in the bar, since a beep proves something only where Find
    // is missing.
    ASSERT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_TIMER));
    Key(VK_F2);
    EXPECT_EQ(nBeeps, 1);
}

} // namespace
