/*
** MDI (creation data, activation of both windows, menu switching, the
** window list, destruction, the MDI keys, icons, the system menu) and
** menus (building from templates, changing items, keyboard access).
*/
#include <cstring>

#include "platform/core/keys.h"
#include "platform/core/resource.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "tests/support/windows.h"
#include "tests/support/input.h"

using namespace cx::platform;

namespace {

// Positions count from 0 and include the separator: New 0, Open 1, the separator 2, Exit 3. Both
// menu bars use this pop-up, so its ids are the same in each.
const ResMenuItem kFile[] = {
    {"&New\tF5", 101, 0, nullptr, 0},
    {"&Open", 102, RES_MF_GRAYED, nullptr, 0},
    {"", 0, RES_MF_SEPARATOR, nullptr, 0},
    {"E&xit", 199, 0, nullptr, 0},
};
const ResMenuItem kSort[] = {{"&None", 131, RES_MF_CHECKED, nullptr, 0}};
const ResMenuItem kView[] = {{"&Find...\tF2", 80, 0, nullptr, 0}, {"&Sort", 0, RES_MF_POPUP, kSort, 1}};
// This pop-up takes the MDI window list. It has one item of its own, so any count above 1 comes
// from the list.
const ResMenuItem kWindow[] = {{"&Arrange icons", 40, 0, nullptr, 0}};
// The tests reach these pop-ups by position: File 0, View 1, Window 2. In the second bar Window is
// at 1.
const ResMenuItem kM1[] = {
    {"&File", 0, RES_MF_POPUP, kFile, 4},
    {"&View", 0, RES_MF_POPUP, kView, 2},
    {"&Window", 0, RES_MF_POPUP, kWindow, 1},
};
const ResMenuItem kM2[] = {
    {"&Client", 0, RES_MF_POPUP, kFile, 4},
    {"&Window", 0, RES_MF_POPUP, kWindow, 1},
};
const ResMenu kMenus[] = {{"M1", kM1, 3}, {"M2", kM2, 2}};
// Each table is a pointer followed by its count; the menus are the one table filled in here.
const ResourceModule kModule = {"test", nullptr, 0, kMenus, 2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

// The frame procedure has to name the MDI client to DefFrameProc, and a window procedure has no
// other way to get at the fixture's handle. It is 0 while the frame itself is being created.
HWND g_client = 0;

// Messages are logged before the default handling, so those that it sends on to other windows come
// later in the log.
LRESULT FRAMEPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    return DefFrameProc(hwnd, g_client, msg, wParam, lParam);
}

// Holds the value from the child created last.
LPARAM g_createData = 0;
LRESULT DOCPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The caller's value is two steps away: WM_CREATE brings a CREATESTRUCT, whose
        // lpCreateParams points to the MDICREATESTRUCT, whose lParam is the value given to
        // CreateMDIWindow.
        g_createData = static_cast<MDICREATESTRUCT*>(cs->lpCreateParams)->lParam;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

// Each test starts with a visible frame that has menu M1, an empty MDI client inside it and an
// empty log. The children are left to the tests, because their order of creation sets their ids
// and their places in the window list.
class MdiTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The module must be in place before LoadMenu, which looks for its template there. The old
        // one is kept for TearDown.
        old = PlatformSetResourceModule(&kModule);
        WNDCLASS wc{};
        wc.lpfnWndProc = FRAMEPROC;
        wc.lpszClassName = "Frame";
        RegisterClass(&wc);
        wc.lpfnWndProc = DOCPROC;
        wc.lpszClassName = "Doc";
        RegisterClass(&wc);
        // The template is called "M1": names are matched without regard to case.
        m1 = LoadMenu(0, "m1");
        ASSERT_NE(m1, 0);
        frame = CreateWindow("Frame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, m1, 0, nullptr);
        // The client gets the pop-up that will hold the window list and the id of the first child,
        // so children are numbered 200, 201 and so on.
        CLIENTCREATESTRUCT ccs{GetSubMenu(m1, 2), 200};
        // For a child window the menu argument carries its id, here 1.
        g_client = client = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 560, frame,
                                         static_cast<HMENU>(1), 0, &ccs);
        ASSERT_NE(client, 0);
        // Messages from creating the windows are handled and forgotten here, so that the tests see
        // just their own.
        Drain();
        ClearLog();
    }
    void TearDown() override
    {
        // The base class tears down first, while the test's resource module and client handle are
        // still set.
        WindowTest::TearDown();
        PlatformSetResourceModule(old);
        g_client = 0;
    }
    // The data argument reaches DOCPROC in WM_CREATE. The first child gets id 200.
    HWND Doc(const char* title, LPARAM data = 0)
    {
        return CreateMDIWindow("Doc", title, 0, 0, 0, 300, 200, client, 0, data);
    }
    std::string ItemText(HMENU h, int pos)
    {
        char buf[64];
        GetMenuString(h, static_cast<UINT>(pos), buf, sizeof buf, MF_BYPOSITION);
        return buf;
    }
    const ResourceModule* old = nullptr;
    HMENU m1 = 0;
    HWND frame = 0, client = 0;
};

TEST_F(MdiTest, ChildrenGetTheirCreationDataAndActivationTellsBothWindows)
{
    HWND one = Doc("One", 0x55);
    EXPECT_EQ(g_createData, 0x55);
    ASSERT_NE(one, 0);
    // The activation of One is dropped from the log, which leaves the two messages that creating
    // Two causes.
    ClearLog();
    HWND two = Doc("Two");
    auto act = Only({WM_MDIACTIVATE});
    ASSERT_EQ(act.size(), 2u);
    EXPECT_EQ(act[0].hwnd, one);                         /* the one losing first */
    EXPECT_EQ(act[0].wParam, FALSE);
    // Both windows get the same lParam: the window gaining activation in the low word, the one
    // losing it in the high word. wParam tells each which of the two it is.
    EXPECT_EQ(act[0].lParam, MAKELPARAM(two, one));
    EXPECT_EQ(act[1].hwnd, two);
    EXPECT_EQ(act[1].wParam, TRUE);
    EXPECT_EQ(act[1].lParam, MAKELPARAM(two, one));
    // The active child is in the low word; the high word says whether it is maximised.
    EXPECT_EQ(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), two);
    EXPECT_EQ(GetFocus(), two);
    EXPECT_EQ(GetDlgCtrlID(one), 200);
    EXPECT_EQ(GetDlgCtrlID(two), 201);

    /* The window list follows the children, the active one checked. */
    HMENU win = GetSubMenu(m1, 2);
    // One item of the pop-up's own, a separator and two children make 4, so the list's entries
    // start at position 2.
    ASSERT_EQ(GetMenuItemCount(win), 4);
    EXPECT_EQ(ItemText(win, 2), "&1 One");
    EXPECT_EQ(ItemText(win, 3), "&2 Two");
    EXPECT_TRUE(GetMenuState(win, 201, MF_BYCOMMAND) & MF_CHECKED);
    SetWindowText(one, "Uno");
    EXPECT_EQ(ItemText(win, 2), "&1 Uno");

    /* Choosing a list entry activates that child. */
    SendMessage(frame, WM_COMMAND, 200, 0);
    EXPECT_EQ(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), one);
}

TEST_F(MdiTest, SetMenuSwapsTheBarAndMovesTheWindowList)
{
    Doc("One");
    HMENU m2 = LoadMenu(0, "M2");
    HMENU win1 = GetSubMenu(m1, 2), win2 = GetSubMenu(m2, 1);
    // The low word is the new bar, the high word the pop-up in it that takes over the list. The
    // bar it replaces is returned.
    LRESULT old = SendMessage(client, WM_MDISETMENU, TRUE, MAKELPARAM(m2, win2));
    EXPECT_EQ(old, m1);
    EXPECT_EQ(GetMenu(frame), m2);
    EXPECT_EQ(GetMenuItemCount(win1), 1);               /* the list left the old pop-up */
    ASSERT_EQ(GetMenuItemCount(win2), 3);
    EXPECT_EQ(ItemText(win2, 2), "&1 One");
    /* Switching back keeps the list whole. */
    SendMessage(client, WM_MDISETMENU, TRUE, MAKELPARAM(m1, win1));
    EXPECT_EQ(GetMenuItemCount(win1), 3);
    EXPECT_EQ(GetMenuItemCount(win2), 1);
    DestroyMenu(m2);
}

TEST_F(MdiTest, DestroyingTheActiveChildActivatesTheNextAndTheLastSaysThereIsNone)
{
    HWND one = Doc("One");
    HWND two = Doc("Two");
    ClearLog();
    SendMessage(client, WM_MDIDESTROY, two, 0);
    EXPECT_FALSE(IsWindow(two));
    EXPECT_EQ(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), one);
    ClearLog();
    SendMessage(client, WM_MDIDESTROY, one, 0);
    auto act = Only({WM_MDIACTIVATE});
    // With no child left to gain activation, only the one losing it is told.
    ASSERT_EQ(act.size(), 1u);
    EXPECT_EQ(act[0].hwnd, one);
    EXPECT_EQ(act[0].wParam, FALSE);
    EXPECT_EQ(act[0].lParam, MAKELPARAM(0, one));      /* no successor */
    EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, 0), 0);
    // The separator goes with the last entry, which leaves "Arrange icons" alone.
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(m1, 2)), 1);

    /* Ids close up when a child in the middle goes. */
    HWND a = Doc("A"), b = Doc("B"), c = Doc("C");
    // The children had ids 200, 201 and 202; without B, C moves down from 202 to 201. This time
    // the child is destroyed directly, not through WM_MDIDESTROY, and the numbering must still
    // follow.
    DestroyWindow(b);
    EXPECT_EQ(GetDlgCtrlID(a), 200);
    EXPECT_EQ(GetDlgCtrlID(c), 201);
}

TEST_F(MdiTest, MdiKeysCloseAndCycleTheActiveChild)
{
    HWND one = Doc("One");
    HWND two = Doc("Two");
    SetFocus(two);
    Drain();
    // Both keys are queued before either is handled, so Ctrl+F4 must act on the child that is
    // active when its turn comes, not on the one active now.
    PressKeyText(frame, VK_F6, "", RAW_CONTROL);
    PressKeyText(frame, VK_F4, "", RAW_CONTROL);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        // The MDI keys must be offered here before translation and dispatch. A message that was
        // taken is finished and must not reach a window as well.
        if (TranslateMDISysAccel(client, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_FALSE(IsWindow(one));                        /* Ctrl+F6 went to One, Ctrl+F4 closed it */
    EXPECT_TRUE(IsWindow(two));
    EXPECT_EQ(LOWORD(SendMessage(client, WM_MDIGETACTIVE, 0, 0)), two);
}

TEST_F(MdiTest, MinimisedChildrenLineUpAtTheBottomAndRestore)
{
    HWND one = Doc("One");
    HWND two = Doc("Two");
    ShowWindow(one, SW_MINIMIZE);
    ShowWindow(two, SW_MINIMIZE);
    RECT rc1, rc2, rcc;
    GetWindowRect(one, &rc1);
    GetWindowRect(two, &rc2);
    GetWindowRect(client, &rcc);
    EXPECT_EQ(rc1.bottom, rcc.bottom);
    EXPECT_EQ(rc2.bottom, rcc.bottom);
    // The two icons share a bottom edge but must not lie on top of each other.
    EXPECT_NE(rc1.left, rc2.left);
    SendMessage(client, WM_MDIRESTORE, one, 0);
    EXPECT_FALSE(IsIconic(one));
    SendMessage(client, WM_MDIICONARRANGE, 0, 0);
    GetWindowRect(two, &rc2);
    // With One restored, Two is the only icon left, so arranging must put it at the client's left
    // edge.
    EXPECT_EQ(rc2.left, rcc.left);
}

TEST_F(MdiTest, MinimisedChildrenPaintTheirOwnIconOrTheClassIcon)
{
    /* "Doc" has no class icon: the window paints its icon itself. */
    HWND self = Doc("Timer");
    ShowWindow(self, SW_MINIMIZE);
    ClearLog();
    InvalidateRect(self, nullptr, TRUE);
    Drain();
    auto p = Only({WM_PAINT, WM_PAINTICON});
    // WM_PAINT alone is expected: a class without an icon must not lead to WM_PAINTICON as well.
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].msg, WM_PAINT);
    RECT rc;
    GetClientRect(self, &rc);
    EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON)); /* the icon's area */

    /* With a class icon the window hears WM_PAINTICON, and may put its own
    ** icon into the class just before the default drawing. */
    WNDCLASS wc{};
    wc.lpfnWndProc = DOCPROC;
    // The value is just a number to tell apart from the 9 set below; no icon is loaded for it.
    wc.hIcon = 5;
    wc.lpszClassName = "IconDoc";
    RegisterClass(&wc);
    HWND withIcon = CreateMDIWindow("IconDoc", "Dialog", 0, 0, 0, 200, 100, client, 0, 0);
    ShowWindow(withIcon, SW_MINIMIZE);
    ClearLog();
    InvalidateRect(withIcon, nullptr, TRUE);
    Drain();
    p = Only({WM_PAINT, WM_PAINTICON});
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].msg, WM_PAINTICON);
    // SetClassWord returns the value it replaces, so this also shows that the class still had its
    // first icon.
    EXPECT_EQ(SetClassWord(withIcon, GCW_HICON, 9), 5);
    EXPECT_EQ(GetClassWord(withIcon, GCW_HICON), 9);
    MSG m;
    // Drain had already dealt with the earlier painting, so a paint due now comes from the change
    // of icon. PM_NOREMOVE looks without handling it.
    EXPECT_TRUE(PeekMessage(&m, withIcon, WM_PAINT, WM_PAINT, PM_NOREMOVE)); /* repainted with the new icon */
}

TEST_F(MdiTest, TheSystemMenuGraysWhatTheStateRulesOutAndKeepsWhatTheProgramDisabled)
{
    HWND one = Doc("One");
    HMENU sys = GetSystemMenu(one, FALSE);
    ASSERT_NE(sys, 0);
    // Asking again must give the same menu, or changes made through one handle would be lost to
    // the next caller.
    EXPECT_EQ(GetSystemMenu(one, FALSE), sys);
    // The child is neither minimised nor maximised, so there is nothing to restore, while
    // maximising is possible.
    EXPECT_TRUE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EnableMenuItem(sys, SC_MAXIMIZE, MF_GRAYED);
    // The window's state alone would allow maximising, so the gray seen here is the program's own
    // and must outlast the state's update.
    EXPECT_TRUE(GetMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    /* A fixed-size window: no sizing, no maximising. */
    LONG style = GetWindowLong(one, GWL_STYLE);
    // The menu is not opened after the style changes: the states read through the old handle must
    // already match.
    SetWindowLong(one, GWL_STYLE, (style & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) | WS_BORDER);
    EXPECT_TRUE(GetMenuState(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
    ShowWindow(one, SW_MINIMIZE);
    EXPECT_FALSE(GetMenuState(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    DestroyWindow(one);
    EXPECT_FALSE(IsMenu(sys));                          /* it went with its window */
}

TEST_F(MdiTest, MenusChangeAtRunTime)
{
    HMENU file = GetSubMenu(m1, 0);
    EXPECT_EQ(GetMenuItemID(file, 0), 101u);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);              /* the separator */
    // An item that opens a pop-up has no id, which is told by -1; a separator has id 0.
    EXPECT_EQ(GetMenuItemID(m1, 0), static_cast<UINT>(-1));
    EXPECT_TRUE(GetMenuState(m1, 102, MF_BYCOMMAND) & MF_GRAYED); /* found through the pop-up */
    EXPECT_EQ(GetMenuState(m1, 555, MF_BYCOMMAND), static_cast<UINT>(-1));
    // The check and enable calls return the state before the change: 0 for an unchecked item, then
    // MF_CHECKED once it is set. -1 means that there is no such item.
    EXPECT_EQ(CheckMenuItem(m1, 101, MF_CHECKED), 0);
    EXPECT_EQ(CheckMenuItem(m1, 101, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(m1, 102, MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(m1, 555, MF_GRAYED), -1);
    /* Sort items put at the top, one removed, a pop-up renamed. */
    HMENU sort = GetSubMenu(GetSubMenu(m1, 1), 1);
    // Both go in at position 0, so the later one ends up first: Client, Attorney, None.
    InsertMenu(sort, 0, MF_BYPOSITION | MF_STRING, 121, "&Attorney");
    InsertMenu(sort, 0, MF_BYPOSITION | MF_STRING, 130, "&Client");
    EXPECT_EQ(GetMenuItemID(sort, 0), 130u);
    EXPECT_EQ(GetMenuItemCount(sort), 3);
    // The search by id starts at the bar and goes down through View into Sort.
    EXPECT_TRUE(RemoveMenu(m1, 130, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemID(sort, 0), 121u);
    // With MF_POPUP the id argument is the pop-up's handle. Passing the one already there changes
    // the text alone, and the pop-up must survive it.
    EXPECT_TRUE(ModifyMenu(m1, 0, MF_BYPOSITION | MF_POPUP, file, "&Patient"));
    EXPECT_EQ(ItemText(m1, 0), "&Patient");
    EXPECT_EQ(GetSubMenu(m1, 0), file);
    /* Owner-drawn items keep their data. */
    HMENU pop = CreatePopupMenu();
    // For an owner-drawn item the last argument is the program's own value, not a string, hence
    // the number cast to a pointer.
    AppendMenu(pop, MF_OWNERDRAW, 100, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(7)));
    AppendMenu(pop, MF_OWNERDRAW | MF_MENUBREAK, 104, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(8)));
    EXPECT_TRUE(GetMenuState(pop, 104, MF_BYCOMMAND) & MF_MENUBREAK);
    /* Deleting a pop-up item frees the pop-up; destroying a bar menu takes it out of its window. */
    EXPECT_TRUE(DeleteMenu(m1, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sort));
    EXPECT_TRUE(DestroyMenu(m1));
    EXPECT_EQ(GetMenu(frame), 0);
    // The handle died with the first call, so a second one must fail.
    EXPECT_FALSE(DestroyMenu(m1));
    // This pop-up was not attached to a bar, so nothing else frees it.
    DestroyMenu(pop);
}

std::vector<int> g_filterCodes;
HOOKPROC g_prev = nullptr;
// Notes the code and passes the call on, so menu handling goes on as if no filter were there.
// g_prev must hold what SetWindowsHook returned.
LRESULT MENUFILTER(int code, WPARAM w, LPARAM l)
{
    g_filterCodes.push_back(code);
    return DefHookProc(code, w, l, &g_prev);
}

TEST_F(MdiTest, TheKeyboardOpensMenusAndChoosesItems)
{
    SetFocus(frame);
    Drain();
    g_filterCodes.clear();
    g_prev = SetWindowsHook(WH_MSGFILTER, MENUFILTER);
    ClearLog();
    /* Alt alone, Down opens "File" with "New" selected, Enter chooses it. */
    PlatformRawKey(frame, true, VK_MENU, "", false, RAW_ALT);
    PlatformRawKey(frame, false, VK_MENU, "", false, 0);
    PressKeyText(frame, VK_DOWN, "");
    PressKeyText(frame, VK_RETURN, "\r");
    /* Alt+V, Down, Right into "Sort", Enter on "None". */
    PressKeyText(frame, 'V', "v", RAW_ALT);
    PressKeyText(frame, VK_DOWN, "");
    PressKeyText(frame, VK_RIGHT, "");
    PressKeyText(frame, VK_RETURN, "\r");
    /* Alt+F then "x": the mnemonic chooses Exit at once. */
    PressKeyText(frame, 'F', "f", RAW_ALT);
    PressKeyText(frame, 'X', "x");
    /* F10, Right, Escape twice: nothing. */
    PressKeyText(frame, VK_F10, "");
    PressKeyText(frame, VK_RIGHT, "");
    PressKeyText(frame, VK_ESCAPE, "\x1b");
    PressKeyText(frame, VK_ESCAPE, "\x1b");
    // All the keys were queued up front; the menus take theirs from the queue while this runs.
    Drain();
    auto cmds = Only({WM_COMMAND});
    // Exactly three: the F10 round must add no command.
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].wParam, 101);
    EXPECT_EQ(cmds[1].wParam, 131);
    EXPECT_EQ(cmds[2].wParam, 199);
    auto inits = Only({WM_INITMENUPOPUP});
    // The pop-ups opened are File, View, Sort and File again. Each message has the pop-up in
    // wParam and its position in the low word of lParam.
    ASSERT_GE(inits.size(), 4u);
    EXPECT_EQ(inits[0].wParam, GetSubMenu(m1, 0));
    EXPECT_EQ(LOWORD(inits[0].lParam), 0);
    EXPECT_FALSE(Only({WM_MENUSELECT}).empty());
    // Without this check the loop below would pass even if the filter had not been called.
    EXPECT_FALSE(g_filterCodes.empty());
    for (int c : g_filterCodes)
        EXPECT_EQ(c, MSGF_MENU);
    // The hook is not part of the fixture, so it must be taken out here or later tests would run
    // through it.
    UnhookWindowsHook(WH_MSGFILTER, MENUFILTER);
}

TEST_F(MdiTest, AMnemonicWithNoItemBeepsAndGrayedItemsCannotBeChosen)
{
    SetFocus(frame);
    Drain();
    ClearLog();
    PressKeyText(frame, 'Q', "q", RAW_ALT);     /* no "Q" on the bar */
    PressKeyText(frame, 'F', "f", RAW_ALT);
    PressKeyText(frame, 'O', "o");             /* Open is grayed */
    // The grayed item leaves the menu open, so the first Escape closes File and the second leaves
    // the bar.
    PressKeyText(frame, VK_ESCAPE, "\x1b");
    PressKeyText(frame, VK_ESCAPE, "\x1b");
    Drain();
    EXPECT_TRUE(Only({WM_COMMAND}).empty());
    // "o" does match an item, though a grayed one, so it must not add a second WM_MENUCHAR.
    EXPECT_EQ(Only({WM_MENUCHAR}).size(), 1u);  /* asked about "q" once, then it beeps */
}

} // namespace
