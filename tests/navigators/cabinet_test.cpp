/*
** The file cabinet and the folder window: the cabinet's scaling and its
** fronts driven by keys and clicks, and the folder window of each drawer on
** a real office, hosted by a parent of the tests' own that answers which
** drawer it is, as the drawer window does.
*/
#include "tests/navigators/navigator_test_support.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/private_messages.h"
#include "navigators/file_cabinet.h"
#include "navigators/folder_colours.h"
#include "navigators/folders.h"
#include "navigators/navigator_parts.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "platform/win/window_surface.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"
#include "tests/support/input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

namespace {

/* ---- the cabinet's model ---- */

TEST(CabinetModel, ScalesByTheWidthOnlyWhenTheWindowIsNarrowerThan28By48)
{
    // Expected places of three of the scaled points, 0, 2 and 5. Between them they fix the scale
    // and the offset along both axes: 0 and 5 lie on the left edge, 2 on the top edge.
    struct Case {
        int cx, cy;
        POINT outline0, outline2, outline5; /* model (0,50), (280,0), (0,480) */
    };
    // Results are truncated, not rounded. At 280 x 480 the scale is 480/481, so model y 50 becomes
    // 49.9 and is expected as 49, and model x 280 becomes 279.4, expected as 279. At 1000 x 481
    // the cabinet is 481 * 28 / 48 = 280.6 wide, so the offset is (1000 - 280.6) / 2 = 359.7, and
    // x 280 lands at 639.7, expected as 639.
    const Case cases[] = {
        /* Exactly 28:48 takes the height branch: scale 480/481, no offset. */
        {280, 480, {0, 49}, {279, 0}, {0, 479}},
        {2800, 4800, {0, 498}, {2794, 0}, {0, 4790}},
        /* Wide: scale 1 by the height, centred across (offset 359.7). */
        {1000, 481, {359, 50}, {639, 0}, {359, 480}},
        /* Tall: scale 1 by the width, centred down (offset 259.1). */
        {281, 1000, {0, 309}, {280, 259}, {0, 739}},
    };
    for (const Case& c : cases) {
        POINT apt[CABINET_POINTS];
        CabinetScalePoints(c.cx, c.cy, apt);
        EXPECT_EQ(apt[0].x, c.outline0.x) << c.cx << "x" << c.cy;
        EXPECT_EQ(apt[0].y, c.outline0.y) << c.cx << "x" << c.cy;
        EXPECT_EQ(apt[2].x, c.outline2.x) << c.cx << "x" << c.cy;
        EXPECT_EQ(apt[2].y, c.outline2.y) << c.cx << "x" << c.cy;
        EXPECT_EQ(apt[5].x, c.outline5.x) << c.cx << "x" << c.cy;
        EXPECT_EQ(apt[5].y, c.outline5.y) << c.cx << "x" << c.cy;
        /* The unused points stay at the offset, the drawers' in the outline. */
        EXPECT_EQ(apt[40].y, apt[2].y);
    }
}

// The number given to CabinetFrontRect counts from 0, while the drawer numbers and child ids used
// by the window tests count from 1. Closed fronts are 130 apart (tops 80, 210, 340). Opening moves
// a front 21 to the left and 19 down without changing its size of 171 x 110, so drawer 0 goes from
// (30, 80) to (9, 99).
TEST(CabinetModel, AnOpenDrawersFrontStandsInFrontOfThePulledOutDrawer)
{
    /* At 281 x 481 the scale is 1 and the offset under a pixel. */
    POINT apt[CABINET_POINTS];
    // 281 x 481 is just wider than 28:48, since 281 * 48 / 28 is 481.7. The height therefore sets
    // the scale, 481/481 = 1, and the offset is (281 - 280.6) / 2 = 0.2. Truncation removes that
    // fraction, so the rectangles below can be read as model coordinates.
    CabinetScalePoints(281, 481, apt);
    struct Case {
        int n;
        BOOL bOpen;
        RECT rc;
    };
    const Case cases[] = {
        {0, FALSE, {30, 80, 201, 190}},   {0, TRUE, {9, 99, 180, 209}},
        {1, FALSE, {30, 210, 201, 320}},  {2, FALSE, {30, 340, 201, 450}},
        {2, TRUE, {9, 359, 180, 469}},
    };
    for (const Case& c : cases) {
        RECT rc;
        CabinetFrontRect(apt, c.n, c.bOpen, &rc);
        EXPECT_EQ(rc.left, c.rc.left) << c.n << c.bOpen;
        EXPECT_EQ(rc.top, c.rc.top) << c.n << c.bOpen;
        EXPECT_EQ(rc.right, c.rc.right) << c.n << c.bOpen;
        EXPECT_EQ(rc.bottom, c.rc.bottom) << c.n << c.bOpen;
    }
}

// The frame is worked out from the size of the front, here 180 x 120: its left is 1 + 180/4 and
// its right 3/4 of the width. The points form a closed outline, which is why the last of the nine
// must repeat the first.
TEST(CabinetModel, TheHandleLiesInsideItsFrame)
{
    RECT rcFrame;
    POINT apt[9];
    DrawerFrontHandle(180, 120, &rcFrame, apt);
    /* left 1 + 45, top 80 + 6, right 135, bottom 114 */
    EXPECT_EQ(rcFrame.left, 46);
    EXPECT_EQ(rcFrame.top, 86);
    EXPECT_EQ(rcFrame.right, 135);
    EXPECT_EQ(rcFrame.bottom, 114);
    /* W 89, H 28: f 65, g 95, s 9, e 106, d 105 */
    EXPECT_EQ(apt[0].x, 65);
    EXPECT_EQ(apt[0].y, 95);
    EXPECT_EQ(apt[2].y, 99);
    EXPECT_EQ(apt[5].x, 115);
    EXPECT_EQ(apt[6].y, 105);
    EXPECT_EQ(apt[8].x, apt[0].x);
    EXPECT_EQ(apt[8].y, apt[0].y);
}

/* ---- the windows ---- */

constexpr char kParentClass[] = "CABPARENT";
// The cabinet's child id. It comes back as the wParam of the WM_COMMAND that the cabinet sends
// when a drawer is opened.
constexpr int kCabinetId = 12;

// What the parent answers and what it has heard. The two vectors are filled together, so entry i
// of one belongs to entry i of the other. SetUp replaces the whole record, so commands of one test
// do not reach the next.
struct PARENTLOG {
    WORD wKind = FOLDERKIND_WORKFORMS;
    std::vector<WPARAM> commands;
    std::vector<LPARAM> commandParams;
};
PARENTLOG g_parent;
HWND g_hwndChild = 0;

// Serves both the hidden frame and the drawer's parent, since OpenChild creates both from the same
// class. It passes size and focus on to the child and records commands without acting on them, so
// a test sees what was asked for but no drawer window or form opens as a result.
LRESULT CABPARENTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case FOLDERWND_QUERYKIND:
        return g_parent.wKind;
    case WM_SIZE:
        // WM_SIZE can arrive before the child exists or after it has been destroyed, so both the
        // handle and the window are checked before the child is moved.
        if (g_hwndChild && IsWindow(g_hwndChild))
            MoveWindow(g_hwndChild, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (g_hwndChild && IsWindow(g_hwndChild))
            SetFocus(g_hwndChild);
        return 0;
    case WM_COMMAND:
        g_parent.commands.push_back(wParam);
        g_parent.commandParams.push_back(lParam);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Puts a key press and release in Qt's queue instead of delivering them at once. A test calls this
// before it opens a popup menu, so that the keys are already waiting when the menu comes up. Qt
// takes ownership of posted events and deletes them after delivery.
void PostQtKey(HWND hwnd, int key)
{
    QWidget* w = cx::platform::SurfaceWidget(TopLevelOf(hwnd));
    QString text = key == Qt::Key_Return ? QString("\r") : QString();
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString()));
}

// Fixture for the cabinet and the folder window. OpenChild builds the windows, the record helpers
// fill the office through database requests, and the folder helpers read the window's state back
// by messages. Records added before OpenFolders are there when the window opens; those added later
// reach it as changes, so the tests call Drain before looking.
class CabinetTest : public NavigatorTest {
protected:
    HMENU hmenuBar = 0;

    void SetUp() override
    {
        NavigatorTest::SetUp();
        g_parent = PARENTLOG{};
        g_hwndChild = 0;
        // The extra bytes hold the window procedures' own per-window data, so each class must be
        // registered with the size its procedure expects. CS_DBLCLKS is given to the fronts and
        // the folder window because Windows sends double-click messages only to classes that have
        // it.
        RegisterTestClass("CC", FILECABINETWNDPROC, CABINET_EXTRA, CS_HREDRAW | CS_VREDRAW);
        RegisterTestClass("CD", DRAWERFRONTWNDPROC, DRAWERFRONT_EXTRA, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
        RegisterTestClass("CH", FOLDERWNDPROC, FOLDERWND_EXTRA, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
        RegisterTestClass(kParentClass, CABPARENTPROC, 0, CS_HREDRAW | CS_VREDRAW);
    }
    void TearDown() override
    {
        // A test may already have destroyed the frame and cleared the handle, hence the check. The
        // globals set by OpenChild are put back to zero so that the next test starts without them.
        if (hwndFrame && IsWindow(hwndFrame))
            DestroyWindow(hwndFrame);
        hwndFrame = 0;
        g_hwndChild = 0;
        nSystemFontHeight = nSystemFontWidth = 0;
        NavigatorTest::TearDown();
    }

    /* A top-level parent with a client area cx x cy and the drawer's menu
    ** commands on its bar, standing for the frame; the child fills it. */
    HWND OpenChild(const char* szClass, int nId, int cx, int cy)
    {
        // Cleared first because creating the two parents can send WM_SIZE and focus messages
        // through CABPARENTPROC, which would otherwise act on the child of an earlier call.
        g_hwndChild = 0;
        hmenuBar = CreateMenu();
        HMENU hPopup = CreatePopupMenu();
        for (UINT id : {IDM_OPEN, IDM_DELETE, IDM_WIPREPORT, IDM_MAKEINVOICE, IDM_AUTOINVOICE})
            AppendMenu(hPopup, MF_STRING, id, "item");
        // The popup now belongs to the bar, and the bar to the frame it is given to, so destroying
        // the frame destroys the menus too. After that hmenuBar is stale until the next OpenChild.
        AppendMenu(hmenuBar, MF_POPUP, static_cast<UINT>(hPopup), "&Form");
        /* The frame that carries the menu stays hidden; the parent is a
        ** window of its own, so that pictures of it show its client area. */
        hwndFrame = CreateWindow(kParentClass, "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, hmenuBar, 1, nullptr);
        EXPECT_NE(hwndFrame, 0);
        RECT rc = {0, 0, cx, cy};
        // Grows the wanted client area by the border and caption, so that the client area and not
        // the whole window is cx x cy. The last argument is FALSE because this window has no menu;
        // the bar is on the hidden frame.
        AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
        g_owner.hwnd = CreateWindow(kParentClass, "Drawer", WS_OVERLAPPEDWINDOW, 20, 20, rc.right - rc.left,
                                    rc.bottom - rc.top, 0, 0, 1, nullptr);
        EXPECT_NE(g_owner.hwnd, 0);
        /* The system font's figures, as the frame takes them at start. */
        int cyChar, cxChar;
        // The font figures are stored before the child is created, so that its creation code
        // already finds them in the globals.
        NavSystemFont(g_owner.hwnd, &cyChar, &cxChar);
        nSystemFontHeight = static_cast<SHORT>(cyChar);
        nSystemFontWidth = static_cast<SHORT>(cxChar);
        // The child is sized from the client area the parent really got, because no child was
        // there to be resized when the parent received its first WM_SIZE.
        RECT rcClient;
        GetClientRect(g_owner.hwnd, &rcClient);
        g_hwndChild = CreateWindow(szClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rcClient.right,
                                   rcClient.bottom, g_owner.hwnd, static_cast<HMENU>(nId), 1, nullptr);
        EXPECT_NE(g_hwndChild, 0);
        g_owner.hwndNav = g_hwndChild;
        ShowWindow(g_owner.hwnd, SW_SHOWNORMAL);
        SetFocus(g_hwndChild);
        Drain();
        return g_hwndChild;
    }

    // Looks the item up by command id, which also searches the popups under the bar, so the bar's
    // handle is enough.
    BOOL Greyed(UINT id) { return (GetMenuState(hmenuBar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

    /* ---- records ---- */

    static SHORT Write(HLOCAL h)
    {
        SHORT r = dbv_Write(h);
        LocalFree(h);
        return r;
    }
    // Allocates a request whose first two bytes are the record code. LHND zeroes the rest, so
    // fields a test does not set are 0 and a name copied with a limit of 35 characters is followed
    // by a zero byte. The caller owns the block.
    static HLOCAL Block(WORD code, UINT cb)
    {
        HLOCAL h = LocalAlloc(LHND, cb);
        std::memcpy(LocalLock(h), &code, 2);
        LocalUnlock(h);
        return h;
    }
    // Writes the client first and the folder after it; if the client fails, no folder is written.
    // ASSERT leaves only this helper, so a calling test is marked as failed but goes on running.
    void AddFolder(WORD code, const char* client, BYTE colour = 0, BYTE flags = 0)
    {
        ASSERT_EQ(AddClient(client), 0) << client;
        HLOCAL h = Block(code, static_cast<UINT>(REQPLAIN_RECORD + sizeof(FOLDER)));
        auto* f = reinterpret_cast<FOLDER*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
        std::strncpy(f->szName, client, 35);
        f->bColour = colour;
        f->bFlags = flags;
        LocalUnlock(h);
        ASSERT_EQ(Write(h), 0) << client;
    }
    /* A client's Work Forms folder with n time forms by professionals
    ** "Pro 0", "Pro 1", ... */
    void AddWorkForms(const char* client, int n, BYTE flags = 0, BYTE colour = 0)
    {
        // The two helpers take colour and flags in opposite order: flags come first here, colour
        // first in AddFolder. With n = 0 the client gets a folder without forms.
        AddFolder(RQ_WIPFOLDER, client, colour, flags);
        for (int i = 0; i < n; ++i) {
            HLOCAL h = Block(RQ_WIPTIMEFORM, static_cast<UINT>(sizeof(REQTIMEFORM)));
            BYTE* b = static_cast<BYTE*>(LocalLock(h));
            std::strncpy(reinterpret_cast<char*>(b + REQMEMBER_OWNER), client, 35);
            auto* t = reinterpret_cast<TIMEFORM*>(b + REQMEMBER_RECORD);
            std::strncpy(t->c.szClient, client, 35);
            // The numbered names tell the forms apart when Pros reads them back, for example to
            // see which form a selection has stayed with.
            std::snprintf(t->c.szProLastName, sizeof t->c.szProLastName, "Pro %d", i);
            std::strcpy(t->c.szActivity, "Audit");
            t->lRate = 6000;
            t->lHours = t->lBillableHours = 60;
            // Dates are eight digits without a terminator, so they are copied by length and not as
            // strings.
            std::memcpy(t->achFromDate, "20261201", 8);
            std::memcpy(t->achToDate, "20261201", 8);
            LocalUnlock(h);
            ASSERT_EQ(Write(h), 0);
        }
    }
    // Writes the invoice alone; the test adds the client's folder beforehand with AddFolder. The
    // owner's name in front of the record ties the invoice to that folder.
    void AddUnpaid(const char* client, const char* number, LONG amount)
    {
        HLOCAL h = Block(RQ_UNPAIDINVOICE, static_cast<UINT>(REQMEMBER_RECORD + sizeof(INVOICE)));
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        std::strncpy(reinterpret_cast<char*>(b + REQMEMBER_OWNER), client, 35);
        auto* inv = reinterpret_cast<INVOICE*>(b + REQMEMBER_RECORD);
        // The number field is filled without a terminator when all eight places are used, as
        // "00000101" does. A shorter number leaves the zeros of the fresh block after it.
        std::memcpy(inv->szNumber, number, strnlen(number, 8));
        inv->lAmount = amount;
        std::memcpy(inv->achInvoiceDate, "20261101", 8);
        std::memcpy(inv->achDueDate, "20261201", 8);
        LocalUnlock(h);
        ASSERT_EQ(Write(h), 0);
    }

    /* ---- the folder window ---- */

    HWND hwndFolders = 0, hwndList = 0;

    void OpenFolders(WORD wKind = FOLDERKIND_WORKFORMS, int cx = 520, int cy = 420)
    {
        // The kind must be set before the window is created, because the folder window asks its
        // parent for it with FOLDERWND_QUERYKIND.
        g_parent.wKind = wKind;
        hwndFolders = OpenChild("CH", FOLDERWND_CHILDID, cx, cy);
        hwndList = GetDlgItem(hwndFolders, IDC_FOLDERITEMS);
    }
    // FOLDERWND_GETLIST packs two answers into one result: the list's handle in the low word and
    // the index of the front folder, from 0, in the high word.
    LONG Front() { return static_cast<SHORT>(HIWORD(SendMessage(hwndFolders, FOLDERWND_GETLIST, 0, 0))); }
    int ListCount() { return static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0)); }
    // Works out the layout again from the window's present size, font and front folder, so that
    // clicks and pixel checks follow the tabs instead of fixed coordinates. nCount must be the
    // number of folders in the drawer; it is not read from the window.
    FOLDERLAYOUT Layout(LONG nCount)
    {
        RECT rc;
        GetClientRect(hwndFolders, &rc);
        int cy, cx;
        NavSystemFont(hwndFolders, &cy, &cx);
        FOLDERLAYOUT l;
        FolderComputeLayout(rc.right, rc.bottom, cx, cy, GetSystemMetrics(SM_CYHSCROLL), nCount, Front(), &l);
        return l;
    }
    /* Clicks (or right-clicks) the tab of the folder nBehind places behind the front. */
    void ClickTab(int nBehind, LONG nCount, bool bRight = false)
    {
        // The layout is taken from the present front, so nBehind counts from there: with folder 0
        // in front of three, 2 means folder 2, and 0 is the front folder's own tab.
        FOLDERLAYOUT l = Layout(nCount);
        RECT rc;
        FolderTabRect(&l, nBehind, &rc);
        if (!bRight) {
            Click(hwndFolders, rc.left + 20, (rc.top + rc.bottom) / 2);
            return;
        }
        POINT pt = {rc.left + 20, (rc.top + rc.bottom) / 2};
        ClientToScreen(hwndFolders, &pt);
        HWND top = TopLevelOf(hwndFolders);
        // The right button is sent as raw input to the top-level window in screen coordinates, so
        // it takes the way of a real click to the child under the point. The release carries 0
        // because no button is down any more.
        cx::platform::PlatformRawMouse(top, WM_RBUTTONDOWN, pt, cx::platform::RAW_RBUTTON);
        cx::platform::PlatformRawMouse(top, WM_RBUTTONUP, pt, 0);
        Drain();
    }
    /* The professionals of the forms the item list shows, and of those selected. */
    std::vector<std::string> Pros(bool bSelectedOnly)
    {
        std::vector<std::string> out;
        // Reads the front folder's forms afresh from the database and uses each item's data as a
        // position in that list. This works for a plain folder only: the single item of a folder
        // in process carries LISTITEM_INPROCESS, which is no position.
        HGLOBAL h = dbv_BeginList(0, LT_WIPFORMS, Front(), SORT_NONE);
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
        for (int i = 0; l && i < ListCount(); ++i) {
            // LB_GETSEL answers a positive number for a selected item, 0 for an unselected one and
            // a negative number on error, so both of the latter are left out.
            if (bSelectedOnly && SendMessage(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
                continue;
            LONG pos = static_cast<LONG>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            auto* d = static_cast<const WIPFORMDATA*>(Level2Data(Level2Entry(l, pos)));
            out.emplace_back(d->f.szProfessional, strnlen(d->f.szProfessional, 21));
        }
        if (l)
            GlobalUnlock(h);
        return out;
    }
    /* Deletes the form that item i of the list shows. */
    void DeleteItem(const char* client, int i)
    {
        HGLOBAL h = dbv_BeginList(0, LT_WIPFORMS, Front(), SORT_NONE);
        auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
        LONG pos = static_cast<LONG>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        LONG lAddress = Level2Entry(l, pos)->lAddress;
        GlobalUnlock(h);
        HLOCAL b = Block(RQ_WIPTIMEFORM, static_cast<UINT>(sizeof(REQTIMEFORM)));
        BYTE* p = static_cast<BYTE*>(LocalLock(b));
        std::strncpy(reinterpret_cast<char*>(p + REQMEMBER_OWNER), client, 35);
        std::memcpy(p + REQMEMBER_ADDRESS, &lAddress, sizeof lAddress);
        LocalUnlock(b);
        ASSERT_EQ(dbv_Delete(b), 0);
        LocalFree(b);
    }
    // Copies entry n of a folder list before the list is unlocked. An n outside the list gives an
    // entry of zeros; a negative n becomes a huge DWORD and fails the same comparison. Such an
    // entry also has colour 0.
    LEVEL1ENTRY Folder(WORD wType, LONG n)
    {
        LEVEL1ENTRY e = {};
        HGLOBAL h = dbv_BeginList(0, wType, 0, SORT_NONE);
        auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
        if (l && static_cast<DWORD>(n) < l->nCount)
            e = Level1Entries(l)[n];
        if (l)
            GlobalUnlock(h);
        return e;
    }
};

/* ---- the cabinet window ---- */

TEST_F(CabinetTest, FocusMovesAmongTheFrontsAndWraps)
{
    HWND hwndCabinet = OpenChild("CC", kCabinetId, 180, 300);
    HWND f1 = GetDlgItem(hwndCabinet, 1), f2 = GetDlgItem(hwndCabinet, 2), f3 = GetDlgItem(hwndCabinet, 3);
    ASSERT_TRUE(f1 && f2 && f3);
    EXPECT_EQ(GetFocus(), f1);
    struct Step {
        WORD vk;
        WORD mods;
        HWND hwndAfter;
    };
    // The steps form a chain: each key goes to the front that the step before left with the focus,
    // so changing one row changes the start of the next. Page Down and Page Up move by one front,
    // as Down and Up do.
    const Step steps[] = {
        {VK_DOWN, 0, f2},  {VK_NEXT, 0, f3}, {VK_DOWN, 0, f1},       /* wraps to the first */
        {VK_UP, 0, f3},    {VK_PRIOR, 0, f2}, {VK_TAB, 0, f3},
        {VK_TAB, 0, f1},   {VK_TAB, RAW_SHIFT, f3}, {VK_HOME, 0, f1},
        {VK_END, 0, f3},
    };
    for (const Step& s : steps) {
        Key(GetFocus(), s.vk, s.mods);
        EXPECT_EQ(GetFocus(), s.hwndAfter) << "key " << s.vk;
    }
    /* The cabinet gives the focus back to the front that had it. */
    SetFocus(g_owner.hwnd);
    SetFocus(hwndCabinet);
    EXPECT_EQ(GetFocus(), f3);
    // Cleared first, so that the value checked below must have come from this message.
    dwHelpContext = 0;
    SendMessage(hwndCabinet, PM_HELPCONTEXT, 0, 0);
    EXPECT_EQ(dwHelpContext, HELP_FILECABINET);
}

TEST_F(CabinetTest, OpeningAFrontPullsItsDrawerOutAndTellsTheParent)
{
    HWND hwndCabinet = OpenChild("CC", kCabinetId, 281, 481);
    HWND f2 = GetDlgItem(hwndCabinet, 2);
    // Gives a front's top left corner in the cabinet's client coordinates, which at this size are
    // the model's own numbers, so the values match those in the model test above.
    auto Where = [&](HWND h) {
        RECT rc;
        GetWindowRect(h, &rc);
        POINT pt = {rc.left, rc.top};
        ScreenToClient(hwndCabinet, &pt);
        return pt;
    };
    POINT closed = Where(f2);
    EXPECT_EQ(closed.x, 30);
    EXPECT_EQ(closed.y, 210);
    /* Enter, Space, "+" and a double click each open it; the parent hears
    ** each time, with the drawer's number. */
    SetFocus(f2);
    Key(f2, VK_RETURN);
    POINT open = Where(f2);
    EXPECT_EQ(open.x, 9);
    EXPECT_EQ(open.y, 229);
    Key(f2, VK_SPACE);
    Type(f2, "+");
    // A double click must count as one opening. With Enter, Space and "+" that makes the four
    // commands expected next.
    ClickChild(f2, true);
    ASSERT_EQ(g_parent.commands.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_parent.commands[i], static_cast<WPARAM>(kCabinetId));
        EXPECT_EQ(HIWORD(g_parent.commandParams[i]), 2);
    }
    /* Closed again by its number; the open bits set all three. */
    SendMessage(hwndCabinet, CABINET_CLOSEDRAWER, 2, 0);
    EXPECT_EQ(Where(f2).y, 210);
    // Bit n - 1 stands for drawer n, so 1 | 4 opens drawers 1 and 3 and leaves 2 closed. Their
    // tops move down by 19, from 80 to 99 and from 340 to 359.
    SendMessage(hwndCabinet, CABINET_SETOPEN, 1 | 4, 0);
    EXPECT_EQ(Where(GetDlgItem(hwndCabinet, 1)).y, 99);
    EXPECT_EQ(Where(f2).y, 210);
    EXPECT_EQ(Where(GetDlgItem(hwndCabinet, 3)).y, 359);
    /* The fronts follow a resize. */
    MoveWindow(g_owner.hwnd, 20, 20, 700, 700, TRUE);
    Drain();
    RECT rc;
    GetClientRect(hwndCabinet, &rc);
    POINT apt[CABINET_POINTS];
    CabinetScalePoints(rc.right, rc.bottom, apt);
    RECT rcFront;
    CabinetFrontRect(apt, 1, FALSE, &rcFront);
    EXPECT_EQ(Where(f2).x, rcFront.left);
    EXPECT_EQ(Where(f2).y, rcFront.top);
    Screenshot("cabinet");
}

TEST_F(CabinetTest, AFrontIsPaintedInItsDrawersColourWithItsFocusRectangle)
{
    HWND hwndCabinet = OpenChild("CC", kCabinetId, 281, 481);
    HWND f1 = GetDlgItem(hwndCabinet, 1), f3 = GetDlgItem(hwndCabinet, 3);
    RECT rc;
    GetClientRect(f3, &rc);
    RECT rcFrame;
    POINT apt[9];
    DrawerFrontHandle(rc.right, rc.bottom, &rcFrame, apt);
    /* Inside the handle's bar, between its two ends. */
    int x = (apt[0].x + apt[4].x) / 2, y = (apt[3].y + apt[6].y) / 2;
    EXPECT_EQ(Pixel(f3, x, y), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(f1, x, y), RGB(255, 0, 0));
    /* The focus rectangle runs one pixel inside the front that has it. */
    SetFocus(f1);
    Drain();
    // Counts the pixels along row 1 that are not white, leaving out four at either end to keep
    // clear of the sides. A focus rectangle is dotted, so some marked pixels are enough for the
    // front with the focus, while the other front must have none.
    int nDark = 0;
    for (int i = 4; i < rc.right - 4; ++i)
        nDark += Pixel(f1, i, 1) != RGB(255, 255, 255);
    EXPECT_GT(nDark, 0);
    int nDark3 = 0;
    for (int i = 4; i < rc.right - 4; ++i)
        nDark3 += Pixel(f3, i, 1) != RGB(255, 255, 255);
    EXPECT_EQ(nDark3, 0);
}

/* ---- the folder window ---- */

TEST_F(CabinetTest, OneFolderShowsNoScrollBarAndMoreShowIt)
{
    AddWorkForms("Acme", 2);
    OpenFolders();
    HWND hwndScroll = GetDlgItem(hwndFolders, IDC_FOLDERSCROLL);
    EXPECT_FALSE(IsWindowVisible(hwndScroll));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwndFolders, IDC_FOLDERSTEP)));
    EXPECT_TRUE(IsWindowVisible(hwndList));
    EXPECT_EQ(ListCount(), 2);
    /* A second folder arrives: the bar shows. */
    AddWorkForms("Baker", 1);
    Drain();
    EXPECT_TRUE(IsWindowVisible(hwndScroll));
    // Baker sorts after Acme, so the front folder is still Acme. The count of 2 confirms it, as
    // Baker has one form.
    EXPECT_EQ(Front(), 0);
    EXPECT_EQ(ListCount(), 2);
}

TEST_F(CabinetTest, AnEmptyDrawerShowsItsTextAndNoChildren)
{
    struct Case {
        WORD wKind;
        const char* text;
    };
    for (const Case& c : {Case{FOLDERKIND_WORKFORMS, "No Work Forms on file."},
                          Case{FOLDERKIND_PAID, "No Paid Invoices on file."},
                          Case{FOLDERKIND_UNPAID, "No Unpaid Invoices on file."}}) {
        OpenFolders(c.wKind, 300, 200);
        EXPECT_FALSE(IsWindowVisible(hwndList)) << c.text;
        /* Something dark is drawn about the middle: the text. */
        int nDark = 0;
        // Samples a band about the centre (150, 100) of the 300 x 200 window. Any pixel unlike the
        // window colour counts, so the check depends neither on the font nor on the exact wording.
        for (int x = 40; x < 260; ++x)
            for (int y = 80; y < 120; ++y)
                nDark += Pixel(hwndFolders, x, y) != GetSysColor(COLOR_WINDOW);
        EXPECT_GT(nDark, 20) << c.text;
        if (c.wKind == FOLDERKIND_WORKFORMS)
            Screenshot("drawer-empty");
        EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 0);
        if (c.wKind == FOLDERKIND_WORKFORMS) {
            EXPECT_TRUE(Greyed(IDM_MAKEINVOICE));
            EXPECT_TRUE(Greyed(IDM_AUTOINVOICE));
            EXPECT_TRUE(Greyed(IDM_WIPREPORT));
        }
        // Each pass opens a new pair of windows, so both are destroyed here. The handles are
        // cleared so that TearDown does not destroy them again.
        DestroyWindow(g_owner.hwnd);
        DestroyWindow(hwndFrame);
        g_owner.hwnd = hwndFrame = 0;
        Drain();
    }
}

TEST_F(CabinetTest, AClickOnATabBringsThatFolderToTheFrontWithItsItems)
{
    // The three folders hold different numbers of forms, so the list count alone tells which
    // folder's items are shown.
    AddWorkForms("Acme", 1);
    AddWorkForms("Baker", 3);
    AddWorkForms("Carter", 2);
    OpenFolders();
    ASSERT_EQ(Front(), 0);
    ASSERT_EQ(ListCount(), 1);
    // The tab two places behind must be drawn at this window size, or the click below would have
    // nothing to hit.
    ASSERT_GE(Layout(3).nVisible, 2);
    ClickTab(2, 3);
    EXPECT_EQ(Front(), 2);
    EXPECT_EQ(ListCount(), 2);
    /* The step button goes back one. */
    ClickChild(GetDlgItem(hwndFolders, IDC_FOLDERSTEP));
    EXPECT_EQ(Front(), 1);
    EXPECT_EQ(ListCount(), 3);
    EXPECT_EQ(SendMessage(GetDlgItem(hwndFolders, IDC_FOLDERSCROLL), SBM_GETPOS, 0, 0), 1);
    Screenshot("drawer-work-forms");
}

TEST_F(CabinetTest, KeysStepThroughTheFoldersAndALetterFindsAClient)
{
    BYTE bColour = 0;
    for (const char* name : {"Acme", "Baker", "Carter", "Dunn", "Evans", "Ford"})
        AddWorkForms(name, 1, 0, bColour++);
    OpenFolders(FOLDERKIND_WORKFORMS, 520, 300);
    Screenshot("drawer-six-folders");
    ASSERT_EQ(GetFocus(), hwndList);
    // A page is as many folders as fit, but at least one, so that Page Down still moves in a very
    // low window.
    LONG nFit = Layout(6).nFit > 0 ? Layout(6).nFit : 1;
    struct Step {
        WORD vk;
        LONG nFront;
    };
    // These steps form a chain as well. Unlike the cabinet's fronts, the folders do not wrap: a
    // second Up at folder 0 stays there. Page Down goes from 0 by nFit folders but not past the
    // last, so nFit = 3 gives 3 and nFit = 8 gives 5.
    const Step steps[] = {
        {VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_LEFT, 1}, {VK_UP, 0}, {VK_UP, 0},
        {VK_END, 5},   {VK_HOME, 0}, {VK_NEXT, nFit < 5 ? nFit : 5},
    };
    for (const Step& s : steps) {
        Key(GetFocus(), s.vk, RAW_CONTROL);
        EXPECT_EQ(Front(), s.nFront) << "key " << s.vk;
    }
    Key(GetFocus(), VK_PRIOR, RAW_CONTROL);
    EXPECT_EQ(Front(), 0);
    /* A plain Down moves in the list, not among the folders. */
    Key(GetFocus(), VK_DOWN);
    EXPECT_EQ(Front(), 0);
    // A typed letter goes to the first client it fits: "d" finds Dunn, index 3. PM_FIND below does
    // the same with a longer beginning, "Ca" for Carter, index 2, and answers 1 when it has found
    // one.
    Type(GetFocus(), "d");
    EXPECT_EQ(Front(), 3);
    Type(GetFocus(), "z");     /* past the last: the last */
    EXPECT_EQ(Front(), 5);
    EXPECT_EQ(SendMessage(hwndFolders, PM_FIND, 1, reinterpret_cast<LPARAM>("Ca")), 1);
    EXPECT_EQ(Front(), 2);
}

TEST_F(CabinetTest, ADoubleClickOnAnItemAsksTheDrawerToOpenIt)
{
    AddWorkForms("Acme", 2);
    OpenFolders();
    // One and a half item heights down is the middle of the second item: with a height of 16 that
    // is y 24, inside 16 to 31. Item 1 must therefore be the one selected at the end.
    int cyItem = static_cast<int>(SendMessage(hwndList, LB_GETITEMHEIGHT, 0, 0));
    Click(hwndList, 30, cyItem + cyItem / 2, true);
    ASSERT_FALSE(g_parent.commands.empty());
    EXPECT_EQ(g_parent.commands.back(), IDM_OPEN);
    EXPECT_GT(SendMessage(hwndList, LB_GETSEL, 1, 0), 0);
}

TEST_F(CabinetTest, TheColourChosenIsSavedWithTheClientAndSeenAgain)
{
    AddWorkForms("Acme", 1);
    AddWorkForms("Baker", 1);
    OpenFolders();
    /* The first item (black) for the folder behind the front one. */
    PostQtKey(hwndFolders, Qt::Key_Down);
    PostQtKey(hwndFolders, Qt::Key_Return);
    ClickTab(1, 2, true);
    // The folder that was clicked takes the colour, not the front one, which stays at index 0. The
    // first menu item stands for colour 7, as the colour menu test below also checks.
    EXPECT_EQ(Folder(LT_WIPFOLDERS, 1).bColour, 7);
    EXPECT_EQ(Front(), 0);
    /* The tab is drawn black. */
    FOLDERLAYOUT l = Layout(2);
    RECT rc;
    FolderTabRect(&l, 1, &rc);
    // Taken near the right end of the tab, away from the client's name.
    EXPECT_EQ(Pixel(hwndFolders, rc.right - 4, (rc.top + rc.bottom) / 2), RGB(0, 0, 0));
    /* Ctrl+P on the front folder; the last item stores 0 ("none"). */
    for (int i = 0; i < 8; ++i)
        PostQtKey(hwndFolders, Qt::Key_Down);
    PostQtKey(hwndFolders, Qt::Key_Return);
    // Ctrl+P works on the front folder, so Baker has to be brought to the front before the key is
    // sent.
    SendMessage(hwndFolders, PM_FIND, 1, reinterpret_cast<LPARAM>("Baker"));
    Key(GetFocus(), 'P', RAW_CONTROL);
    EXPECT_EQ(Folder(LT_WIPFOLDERS, 1).bColour, 0);
    /* Seen again from the database in a new window and by the client. */
    DestroyWindow(g_owner.hwnd);
    DestroyWindow(hwndFrame);
    g_owner.hwnd = hwndFrame = 0;
    Drain();
    dbnEndRun();
    OpenFolders();
    EXPECT_EQ(Folder(LT_WIPFOLDERS, 1).bColour, 0);
    EXPECT_EQ(Folder(LT_WIPFOLDERS, 0).bColour, 0);
    // The request carries just the client's name as its key, and the database fills in the record
    // in the same block. This checks that the colour is kept with the client as well as with the
    // folder.
    HLOCAL h = Block(RQ_CLIENT, static_cast<UINT>(REQPLAIN_RECORD + sizeof(CLIENT)));
    std::strcpy(reinterpret_cast<char*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD), "Baker");
    LocalUnlock(h);
    ASSERT_EQ(dbv_Read(h), 0);
    SHORT nStored = reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD)->nWipFolderColour;
    EXPECT_EQ(nStored, 0);
    LocalUnlock(h);
    LocalFree(h);
}

TEST_F(CabinetTest, TheColourMenuDrawsTheLastItemAsNone)
{
    AddWorkForms("Acme", 1);
    OpenFolders();
    HDC hdcWin = GetDC(hwndFolders);
    HDC hdc = CreateCompatibleDC(hdcWin);
    // The bitmap is made to match the window's DC, not the memory DC: a new memory DC holds a
    // one-pixel monochrome bitmap, and a bitmap matching that would have no colours.
    HBITMAP hbm = CreateCompatibleBitmap(hdcWin, 80, 30);
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    // Draws one menu item into the bitmap by sending WM_DRAWITEM directly, so no menu has to be
    // open. It then counts the white and black pixels of the inner 68 x 18 area, leaving out a
    // margin of 6 where a border or selection mark may lie.
    auto DrawItem = [&](UINT id) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_MENU;
        dis.itemID = id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = hdc;
        dis.rcItem = {0, 0, 80, 30};
        dis.itemData = FolderColourOfCommand(id);
        SendMessage(hwndFolders, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        int nWhite = 0, nBlack = 0;
        for (int x = 6; x < 74; ++x)
            for (int y = 6; y < 24; ++y) {
                COLORREF c = GetPixel(hdc, x, y);
                nWhite += c == RGB(255, 255, 255);
                nBlack += c == RGB(0, 0, 0);
            }
        return std::pair<int, int>(nWhite, nBlack);
    };
    auto none = DrawItem(IDM_FOLDERCOLOUR_LAST);
    EXPECT_GT(none.first, none.second);   /* white, ... */
    EXPECT_GT(none.second, 0);            /* ... with its text */
    auto black = DrawItem(IDM_FOLDERCOLOUR_FIRST);
    EXPECT_EQ(black.first, 0);
    EXPECT_EQ(FolderColourOfCommand(IDM_FOLDERCOLOUR_FIRST), 7);
    EXPECT_EQ(FolderColourOfCommand(IDM_FOLDERCOLOUR_LAST), 0);
    // The old bitmap goes back first, because a bitmap cannot be deleted properly while it is
    // selected into a DC.
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
    ReleaseDC(hwndFolders, hdcWin);
}

TEST_F(CabinetTest, AFolderInProcessShowsItsInvoiceAndGreysTheCommands)
{
    AddWorkForms("Acme", 2);
    AddWorkForms("Baker", 2, FOLDER_IN_PROCESS);
    OpenFolders();
    EXPECT_FALSE(Greyed(IDM_MAKEINVOICE));
    ClickTab(1, 2);
    ASSERT_EQ(Front(), 1);
    // Baker has two forms, yet the list shows a single item standing for the invoice being made.
    // Its data is a marker and not a position in the form list.
    ASSERT_EQ(ListCount(), 1);
    EXPECT_EQ(static_cast<DWORD>(SendMessage(hwndList, LB_GETITEMDATA, 0, 0)), LISTITEM_INPROCESS);
    for (UINT id : {IDM_MAKEINVOICE, IDM_OPEN, IDM_DELETE})
        EXPECT_TRUE(Greyed(id)) << id;
    /* Its "invoice" can be chosen to act on, but not for payments (1). */
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 0);
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 1, 0), 0);
    /* Back to a plain folder: its forms, and Make invoice again. */
    Key(GetFocus(), VK_LEFT, RAW_CONTROL);
    EXPECT_EQ(ListCount(), 2);
    EXPECT_FALSE(Greyed(IDM_MAKEINVOICE));
    /* The drawer puts the front folder in process after making its invoice. */
    SendMessage(hwndFolders, FOLDERWND_INPROCESS, 0, 0);
    EXPECT_EQ(ListCount(), 1);
    EXPECT_TRUE(Greyed(IDM_MAKEINVOICE));
}

TEST_F(CabinetTest, TheSelectionQueryAnswersForTheFrontAndTheOtherFolders)
{
    AddWorkForms("Acme", 2);
    AddWorkForms("Baker", 2);
    AddWorkForms("Carter", 1, FOLDER_WINDOW_OPEN | FOLDER_IN_PROCESS);
    OpenFolders();
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 0);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 3, 0), 0);
    SendMessage(hwndList, LB_SETSEL, TRUE, 1);
    // The wParam chooses what the query is about. With a form selected in the front folder 0, 2
    // and 3 all answer 1; the difference shows once another folder is in front, when 3 looks at
    // the front folder alone and 0 still finds the selection kept for Acme.
    for (WPARAM w : {0, 2, 3})
        EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, w, 0), 1) << w;
    /* The selection stays with Acme while Baker is in front. */
    Key(GetFocus(), VK_RIGHT, RAW_CONTROL);
    ASSERT_EQ(Front(), 1);
    // The list box itself holds the items of one folder at a time, so Acme's selection has to be
    // kept by the folder window and put back when Acme returns.
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 3, 0), 0);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 1);
    Key(GetFocus(), VK_LEFT, RAW_CONTROL);
    EXPECT_EQ(SendMessage(hwndList, LB_GETSEL, 1, 0), 1);
    /* A plain click drops what is kept elsewhere. */
    Key(GetFocus(), VK_RIGHT, RAW_CONTROL);
    int cyItem = static_cast<int>(SendMessage(hwndList, LB_GETITEMHEIGHT, 0, 0));
    // A real click, unlike LB_SETSEL, counts as a new choice by the user. That is why it clears
    // the selection kept for Acme, which the count of 0 on returning shows.
    Click(hwndList, 30, cyItem / 2);
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 1);
    Key(GetFocus(), VK_LEFT, RAW_CONTROL);
    EXPECT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 0);
    /* A folder whose invoice window is open has nothing to act on. */
    Key(GetFocus(), VK_END, RAW_CONTROL);
    ASSERT_EQ(Front(), 2);
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    // The item is selected and the folder is in process, but the open invoice window takes
    // precedence and the answer is 0. With FOLDER_IN_PROCESS alone, as for Baker in the test
    // before, it is 1.
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 0);
    /* 1025 answers the list and the front folder. */
    LRESULT l = SendMessage(hwndFolders, FOLDERWND_GETLIST, 0, 0);
    EXPECT_EQ(static_cast<HWND>(LOWORD(l)), hwndList);
    EXPECT_EQ(HIWORD(l), 2);
}

TEST_F(CabinetTest, TheUnpaidDrawerListsTheInvoicesOfTheFrontClient)
{
    AddFolder(RQ_UNPAIDFOLDER, "Acme", 5);
    AddUnpaid("Acme", "00000101", 12500);
    AddUnpaid("Acme", "00000102", 700);
    AddFolder(RQ_UNPAIDFOLDER, "Baker", 2);
    AddUnpaid("Baker", "00000103", 4200);
    AddFolder(RQ_UNPAIDFOLDER, "Carter", 4);
    AddUnpaid("Carter", "00000104", 99);
    OpenFolders(FOLDERKIND_UNPAID);
    // Four invoices are on file, but only the two of Acme, the front client, are listed.
    EXPECT_EQ(ListCount(), 2);
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 3, 0), 1);
    Screenshot("drawer-unpaid");
}

} // namespace

namespace {

TEST_F(CabinetTest, AFormDeletedElsewhereLeavesTheOtherSelectedFormsSelected)
{
    AddWorkForms("Acme", 3);
    OpenFolders();
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    SendMessage(hwndList, LB_SETSEL, TRUE, 2);
    /* A command records the selection, then deletes one of the forms. */
    SendMessage(hwndFolders, PM_SELECTIONS, 1, 0);
    DeleteItem("Acme", 0);
    Drain();
    EXPECT_EQ(Pros(false), (std::vector<std::string>{"Pro 1", "Pro 2"}));
    EXPECT_EQ(Pros(true), (std::vector<std::string>{"Pro 2"}));
}

TEST_F(CabinetTest, AFolderArrivingBeforeTheFrontOneKeepsItsSelection)
{
    AddWorkForms("Acme", 1);
    AddWorkForms("Baker", 3);
    OpenFolders();
    Key(GetFocus(), VK_RIGHT, RAW_CONTROL);
    ASSERT_EQ(Front(), 1);
    SendMessage(hwndList, LB_SETSEL, TRUE, 1);
    /* "Aaron" comes first: the front index stays and shows Acme now. */
    AddWorkForms("Aaron", 2);
    Drain();
    // The order is now Aaron, Acme, Baker. Index 1 used to be Baker and is now Acme, which the
    // single item shows, since Aaron has two forms and Baker three.
    EXPECT_EQ(Front(), 1);
    EXPECT_EQ(ListCount(), 1);
    Key(GetFocus(), VK_RIGHT, RAW_CONTROL);
    EXPECT_EQ(Front(), 2);
    // Baker has moved from index 1 to 2, so a selection kept by folder index would have turned up
    // at Acme. It has to be kept by client to be found here.
    EXPECT_EQ(Pros(true), (std::vector<std::string>{"Pro 1"}));
    /* The scroll bar's arrow steps back. */
    HWND hwndScroll = GetDlgItem(hwndFolders, IDC_FOLDERSCROLL);
    RECT rc;
    GetClientRect(hwndScroll, &rc);
    // Three pixels from the left edge is inside the bar's left arrow, at half its height.
    Click(hwndScroll, 3, rc.bottom / 2);
    EXPECT_EQ(Front(), 1);
}

} // namespace

namespace {

TEST_F(CabinetTest, TheLastFolderGoingLeavesTheEmptyDrawerText)
{
    AddWorkForms("Acme", 1);
    OpenFolders();
    ASSERT_EQ(ListCount(), 1);
    ASSERT_FALSE(Greyed(IDM_MAKEINVOICE));
    /* The drawer deletes the last form and then the folder record. */
    DeleteItem("Acme", 0);
    HLOCAL h = Block(RQ_WIPFOLDER, static_cast<UINT>(REQPLAIN_RECORD + sizeof(FOLDER)));
    // A folder is identified by its client's name alone, so no address is needed here as it is for
    // a form in DeleteItem.
    std::strcpy(reinterpret_cast<char*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD), "Acme");
    LocalUnlock(h);
    ASSERT_EQ(dbv_Delete(h), 0);
    LocalFree(h);
    Drain();
    EXPECT_FALSE(IsWindowVisible(hwndList));
    EXPECT_EQ(ListCount(), 0);
    EXPECT_TRUE(Greyed(IDM_MAKEINVOICE));
    EXPECT_TRUE(Greyed(IDM_AUTOINVOICE));
    // The list had the focus and is now hidden. The folder window has to take the focus itself, or
    // keys would go to a window that cannot be seen.
    EXPECT_EQ(GetFocus(), hwndFolders);
    EXPECT_EQ(SendMessage(hwndFolders, PM_QUERYSELECTION, 0, 0), 0);
    /* Keys and clicks on an empty drawer do nothing. */
    Key(hwndFolders, VK_RIGHT, RAW_CONTROL);
    Type(hwndFolders, "a");
    // With a count of 0 the layout has no tabs, so this click lands where a front tab would be and
    // must leave the front index at 0.
    ClickTab(0, 0);
    EXPECT_EQ(Front(), 0);
    /* A new folder brings the list back. */
    AddWorkForms("Baker", 2);
    // The change message has to be handled first. It must show the list, fill it with Baker's two
    // forms and enable the commands again, undoing what the empty drawer had set.
    Drain();
    EXPECT_TRUE(IsWindowVisible(hwndList));
    EXPECT_EQ(ListCount(), 2);
    EXPECT_FALSE(Greyed(IDM_MAKEINVOICE));
}

} // namespace
