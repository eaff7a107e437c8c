/*
** Test support for the card navigators (see navigator_test_support.h).
*/
#include "tests/navigators/navigator_test_support.h"

#include "kit/globals.h"
#include "kit/private_messages.h"
#include "navigators/address_book.h"
#include "navigators/navigator_parts.h"
#include "navigators/pinboard.h"
#include "navigators/rolodex.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/loop.h"
#include "platform/memory.h"
#include "platform/metrics.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "platform/win/window_surface.h"
#include "resources/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"
#include "platform/cursor.h"
#include "tests/support/input.h"
#include "tests/support/windows.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <QImage>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

// The owner's window procedure is a plain function with no access to the fixture, so the state
// they share is kept here. SetUp and TearDown both reset it, so no log entry or window handle
// passes from one test to the next.
TESTOWNER g_owner;

namespace {

constexpr char kOwnerClass[] = "NAVOWNER";

/* What a list box shows: the page it was filled from and its letter. */
struct SHOWN {
    HGLOBAL hPage = 0;
    WORD letter = 0;
};
// Keyed by list box because one navigator can have several, as the address book has a left and a
// right one. The rows hold only positions, so drawing a row or reading its key needs the page
// recorded here.
std::map<HWND, SHOWN> g_shown;

std::string DataDir() { return scratch::shortDirectory("cx-cards"); }
// The data store calls this to learn where its databases are. The path is cut to fit cch and stays
// terminated.
void HostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", DataDir().c_str()); }

int ItemHeight()
{
    // Row height is the system font's character height plus 2, so 16 gives 18. Tests that size a
    // window for a given number of rows use the same sum and must change with it.
    int cy, cx;
    NavSystemFont(g_owner.hwnd, &cy, &cx);
    return cy + 2;
}

/* The key of a page entry as a user reads it: professionals as "last, first". */
std::string KeyText(HGLOBAL hPage, DWORD pos)
{
    // Returns an empty string when the page can't be locked or the position lies beyond its
    // entries. A professional's key is a 21-byte last name followed by a 15-byte first name, so
    // "Adams" and "Ann" give "Adams, Ann". The lengths are bounded because a full field need not
    // end in a null.
    auto* page = static_cast<KEYPAGE*>(GlobalLock(hPage));
    if (!page)
        return "";
    std::string s;
    if (pos < page->nCount) {
        const char* key = KeyPageEntries(page)[pos].szKey;
        if (g_owner.listType == LT_PROFESSIONALS) {
            s.assign(key, strnlen(key, 21));
            std::string first(key + 21, strnlen(key + 21, 15));
            if (!first.empty())
                s += ", " + first;
        } else {
            s.assign(key, strnlen(key, KEY_LEN));
        }
    }
    GlobalUnlock(hPage);
    return s;
}

/* The list box's selection into the marks of the letter it showed. */
void RecordSelections(HWND hwndList, WORD letter)
{
    // The letter's marks are all cleared first and then set again from the list box, so a row the
    // user has deselected loses its mark. The item data, not the row number, names the entry.
    dbv_SetSelection(SEL_DESELECTALL, static_cast<SHORT>(letter), 0, g_owner.listType);
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessage(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            dbv_SetSelection(SEL_SELECTONE, static_cast<SHORT>(letter),
                             static_cast<LONG>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)),
                             g_owner.listType);
}

/* Selects the items whose entries carry a mark. */
void ShowMarks(HWND hwndList, HGLOBAL hPage)
{
    // The counterpart of RecordSelections, called once the list box has been filled. Each row's
    // item data leads to its entry, and positions outside the page are skipped.
    auto* page = static_cast<KEYPAGE*>(GlobalLock(hPage));
    if (!page)
        return;
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        DWORD pos = static_cast<DWORD>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (pos < page->nCount && KeyPageEntries(page)[pos].bSelected)
            SendMessage(hwndList, LB_SETSEL, TRUE, i);
    }
    GlobalUnlock(hPage);
}

// Turns a list box to another letter. The old selection has to be recorded before
// dbv_BeginSimpleList refills the list, or it would be lost. A previous letter of 0 means there is
// no page to record. The new page is stored before the marks are shown, because selecting a row
// can cause it to be drawn, and drawing looks the page up.
void FillLetter(HWND hwndList, WORD letter, WORD previous)
{
    if (previous)
        RecordSelections(hwndList, previous);
    HGLOBAL hPage = dbv_BeginSimpleList(hwndList, letter, g_owner.listType);
    g_shown[hwndList] = {hPage, letter};
    ShowMarks(hwndList, hPage);
}

void FillPinboardPage(HWND hwndList, WORD rows, WORD first)
{
    /* What was selected on the page being left stays marked. */
    HGLOBAL hAll = dbv_BeginSimpleList(0, 0, g_owner.listType);
    // Letter 0 stands for the whole list, so positions here run across all pages. Rows are marked
    // or unmarked one by one, since clearing everything, as RecordSelections does for a letter,
    // would also drop the selections on the other pages. On the first fill the list is empty and
    // nothing is stored.
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        LONG pos = static_cast<LONG>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        BOOL bSel = SendMessage(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0;
        dbv_SetSelection(bSel ? SEL_SELECTONE : SEL_DESELECTONE, 0, pos, g_owner.listType);
    }
    auto* page = static_cast<KEYPAGE*>(GlobalLock(hAll));
    DWORD nCount = page ? page->nCount : 0;
    // Redrawing is off while the rows are replaced, so no half-filled list is painted. It is
    // switched on again below and the whole list is invalidated.
    SendMessage(hwndList, WM_SETREDRAW, FALSE, 0);
    SendMessage(hwndList, LB_RESETCONTENT, 0, 0);
    // The last page can be short: with first 8, 4 rows and 10 entries, only positions 8 and 9 are
    // added. If the lock failed nCount is 0, so the loop never touches the null page.
    for (DWORD pos = first; pos < nCount && pos < static_cast<DWORD>(first) + rows; ++pos) {
        // The position is passed in place of a string and becomes the row's item data, which the
        // drawing and selection code reads back.
        int i = static_cast<int>(SendMessage(hwndList, LB_ADDSTRING, 0, static_cast<LPARAM>(pos)));
        if (KeyPageEntries(page)[pos].bSelected)
            SendMessage(hwndList, LB_SETSEL, TRUE, i);
    }
    SendMessage(hwndList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwndList, nullptr, TRUE);
    if (page)
        GlobalUnlock(hAll);
    g_shown[hwndList] = {hAll, 0};
}

void DrawEntry(const DRAWITEMSTRUCT* pdis)
{
    HDC hdc = pdis->hDC;
    RECT rc = pdis->rcItem;
    // An item of -1 means an empty list that can still show the focus. DrawFocusRect inverts
    // pixels, so a second call on the same rectangle removes the first. That is why a pure focus
    // change draws it whether the focus is coming or going, and repaints nothing else.
    if (pdis->itemID == static_cast<UINT>(-1) || pdis->itemAction == ODA_FOCUS) {
        if (pdis->itemState & ODS_FOCUS || pdis->itemAction == ODA_FOCUS)
            DrawFocusRect(hdc, &rc);
        return;
    }
    BOOL bSel = (pdis->itemState & ODS_SELECTED) != 0;
    // A system colour index plus 1 is accepted as a brush handle, so there is no brush to create
    // or delete.
    FillRect(hdc, &rc, static_cast<HBRUSH>((bSel ? COLOR_HIGHLIGHT : COLOR_WINDOW) + 1));
    std::string text = KeyText(g_shown[pdis->hwndItem].hPage, pdis->itemData);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(bSel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    rc.left += 3;
    DrawText(hdc, text.c_str(), -1, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, hOld);
    // The focus frame uses the original item rectangle, because rc was moved 3 pixels to the right
    // for the text.
    if (pdis->itemState & ODS_FOCUS)
        DrawFocusRect(hdc, &pdis->rcItem);
}

// Plays the part of the program's list windows. Each request from the navigator is logged first
// and then answered from the data store, so a test can check both what was asked and what is
// shown.
LRESULT NAVOWNERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // Sizing and focus messages can arrive before the navigator has been created, hence the checks
    // of hwndNav here and below.
    case WM_SIZE:
        if (g_owner.hwndNav)
            MoveWindow(g_owner.hwndNav, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (g_owner.hwndNav)
            SetFocus(g_owner.hwndNav);
        return 0;
    // The low word is the letter to show and the high word the letter being left, or 0.
    case PM_FILLLIST:
        g_owner.log.fills.push_back(lParam);
        g_owner.log.fillLists.push_back(static_cast<HWND>(wParam));
        FillLetter(static_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    // Counts the entries of the whole list without filling any list box, which is why the window
    // passed is 0.
    case PM_PINBOARDCOUNT: {
        ++g_owner.log.nCounts;
        HGLOBAL hAll = dbv_BeginSimpleList(0, 0, g_owner.listType);
        auto* page = static_cast<KEYPAGE*>(GlobalLock(hAll));
        LRESULT n = page ? page->nCount : 0;
        if (page)
            GlobalUnlock(hAll);
        return n;
    }
    // The low word is the number of rows that fit and the high word the position of the first one,
    // so 4 and 8 ask for positions 8 to 11.
    case PM_LISTCREATED:
        g_owner.log.pages.push_back(lParam);
        FillPinboardPage(static_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case PM_FIND: {
        const char* text = reinterpret_cast<LPCSTR>(lParam);
        g_owner.log.finds.emplace_back(text);
        /* The pin board is asked to show the closest activity. */
        HGLOBAL hAll = dbv_BeginSimpleList(0, 0, g_owner.listType);
        // A negative position means nothing was found, and the navigator is then left as it is.
        // Otherwise PM_SHOWITEM makes the board turn to the entry, and the resulting
        // PM_LISTCREATED comes back to this procedure before the call returns.
        LONG pos = FindClosestKey(hAll, text, g_owner.listType);
        if (pos >= 0)
            SendMessage(g_owner.hwndNav, PM_SHOWITEM, static_cast<WPARAM>(pos), static_cast<BYTE>(text[0]));
        return 1;
    }
    case WM_COMMAND:
        // The whole wParam is kept, including any notification code in the high word, so tests
        // compare against the exact value.
        g_owner.log.commands.push_back(wParam);
        return 0;
    case PM_LISTCLICK:
        g_owner.log.clicks.push_back(static_cast<HWND>(wParam));
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(ItemHeight());
        return TRUE;
    case WM_DRAWITEM:
        DrawEntry(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void Register(const char* name, WNDPROC proc, int cbExtra)
{
    RegisterTestClass(name, proc, cbExtra, CS_HREDRAW | CS_VREDRAW);
}

} // namespace

void RegisterTestClass(const char* name, WNDPROC proc, int cbExtra, UINT style)
{
    // The instance is 1 here, in hInst and in the CreateWindow calls, so that the class is found
    // when a window is created. cbExtra reserves the bytes each navigator window keeps for its own
    // state.
    WNDCLASS wc = {};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = cbExtra;
    wc.hInstance = 1;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0) << name;
}

void NavigatorTest::SetUp()
{
    ASSERT_TRUE(StartOffscreenWindowSystem());
    CxRegisterAppResources();
    PlatformResetWindowSystem();
    hInst = 1;
    /* The settings of this test alone. */
    setenv("CARDINEX_WINDIR", scratch::freshDirectory().c_str(), 1);
    // The cache is dropped after the settings directory has changed, otherwise values read for an
    // earlier test could still be used.
    PlatformResetProfileCache();
    g_owner = TESTOWNER{};
    g_shown.clear();
    /* The navigators' classes as the program registers them. */
    Register("CA", ADDRESSBOOKWNDPROC, NAV_EXTRA);
    Register("C7", ROLODEXWNDPROC, NAV_EXTRA);
    Register("CI", PINBOARDWNDPROC, NAV_EXTRA);
    Register(kOwnerClass, NAVOWNERPROC, 0);

    // The host is set before the databases are used, since its callback tells the data store where
    // they are.
    STOREHOST host = {};
    host.pfnDataBaseDirectory = HostDirectory;
    StoreSetHost(&host);
    // Any earlier run is ended before the directory it used is deleted and new databases are
    // created there.
    dbnEndRun();
    std::filesystem::remove_all(DataDir());
    std::filesystem::create_directories(DataDir());
    ASSERT_EQ(EngineCreateDatabases(DataDir().c_str()), 0);
}

void NavigatorTest::TearDown()
{
    // A test may already have destroyed the window, so the handle is checked. Destroying the owner
    // also destroys the navigator, its child.
    if (g_owner.hwnd && IsWindow(g_owner.hwnd))
        DestroyWindow(g_owner.hwnd);
    // Waiting messages are dispatched while the data store still has its host, because the owner
    // answers them from the store.
    Drain();
    dbnEndRun();
    StoreSetHost(nullptr);
    PlatformResetWindowSystem();
    g_owner = TESTOWNER{};
    g_shown.clear();
}

// Fills a zeroed request with the code, then the name, then the optional second name just after
// the name's field. At most cbName - 1 and 14 characters are copied, so both fields keep a final
// null. A null second name leaves its field empty.
static SHORT WriteRecord(WORD code, UINT cbRecord, const char* name, size_t cbName, const char* second = nullptr)
{
    HLOCAL h = LocalAlloc(LHND, static_cast<UINT>(REQPLAIN_RECORD + cbRecord));
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &code, 2);
    std::memcpy(b + 2, name, strnlen(name, cbName - 1));
    if (second)
        std::memcpy(b + 2 + cbName, second, strnlen(second, 14));
    LocalUnlock(h);
    SHORT r = dbv_Write(h);
    LocalFree(h);
    return r;
}

SHORT NavigatorTest::AddClient(const char* name) { return WriteRecord(102, sizeof(CLIENT), name, 36); }
SHORT NavigatorTest::AddProfessional(const char* last, const char* first)
{
    return WriteRecord(101, sizeof(PROFESSIONAL), last, 21, first);
}
SHORT NavigatorTest::AddActivity(const char* name) { return WriteRecord(100, sizeof(ACTIVITY), name, 36); }

HWND NavigatorTest::OpenOwner(const char* szClass, WORD listType, int cx, int cy, const char* szText)
{
    // The list type is set before any window exists, because a navigator may ask for its entries
    // while it is being created.
    g_owner.listType = listType;
    RECT rc = {0, 0, cx, cy};
    // Enlarges the rectangle by the frame and caption so that the client area comes out as cx by
    // cy. Left and top become negative, so the window size has to be taken as differences.
    AdjustWindowRect(&rc, WS_OVERLAPPEDWINDOW, FALSE);
    g_owner.hwnd = CreateWindow(kOwnerClass, "Navigator", WS_OVERLAPPEDWINDOW, 20, 20, rc.right - rc.left,
                                rc.bottom - rc.top, 0, 0, 1, nullptr);
    EXPECT_NE(g_owner.hwnd, 0);
    RECT rcClient;
    // The navigator is given the client area the window really has, not the one asked for.
    GetClientRect(g_owner.hwnd, &rcClient);
    g_owner.hwndNav = CreateWindow(szClass, szText, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rcClient.right,
                                   rcClient.bottom, g_owner.hwnd, static_cast<HMENU>(10), 1, nullptr);
    EXPECT_NE(g_owner.hwndNav, 0);
    ShowWindow(g_owner.hwnd, SW_SHOWNORMAL);
    SetFocus(g_owner.hwndNav);
    // The navigator's opening requests are handled here, so they are already in the log when the
    // test goes on.
    Drain();
    return g_owner.hwndNav;
}

void NavigatorTest::Drain(int nMax) { DrainQueue(nMax); }

void NavigatorTest::Key(HWND hwnd, WORD vk, WORD mods)
{
    PressKey(hwnd, vk, mods);
    Drain();
}

void NavigatorTest::Type(HWND hwnd, const char* text)
{
    TypeText(hwnd, text);
    Drain();
}

void NavigatorTest::Click(HWND hwnd, int x, int y, bool bDouble)
{
    ClickAt(hwnd, x, y, 0, bDouble);
    Drain();
}

void NavigatorTest::ClickChild(HWND hwndChild, bool bDouble)
{
    RECT rc;
    GetClientRect(hwndChild, &rc);
    Click(hwndChild, rc.right / 2, rc.bottom / 2, bDouble);
}

// The list box holds positions and no text, so each key is read from the page last recorded for
// that list box.
std::vector<std::string> NavigatorTest::ListKeys(HWND hwndList)
{
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        out.push_back(KeyText(g_shown[hwndList].hPage,
                              static_cast<DWORD>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0))));
    return out;
}

std::vector<std::string> NavigatorTest::SelectedKeys(HWND hwndList)
{
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (SendMessage(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            out.push_back(KeyText(g_shown[hwndList].hPage,
                                  static_cast<DWORD>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0))));
    return out;
}

COLORREF NavigatorTest::Pixel(HWND hwnd, int x, int y)
{
    // The owner is painted first so that the image is current. The point is then converted to the
    // owner's client area, because the image belongs to the top-level window.
    UpdateWindow(g_owner.hwnd);
    Drain();
    POINT pt = {x, y};
    MapWindowPoints(hwnd, g_owner.hwnd, &pt, 1);
    const QImage* img = cx::platform::SurfaceImage(g_owner.hwnd);
    // No RGB value has its top byte set, so this result can't be mistaken for a real colour.
    if (!img)
        return 0xFFFFFFFF;
    /* The image may be drawn at a higher resolution than the logical pixels. */
    qreal dpr = img->devicePixelRatio();
    // With a ratio of 2, the logical point (8, 60) is read at (16, 120). Without the scaling the
    // wrong pixel would be compared.
    QRgb c = img->pixel(static_cast<int>(pt.x * dpr), static_cast<int>(pt.y * dpr));
    // QRgb holds red above blue and COLORREF the reverse, so the parts are put together again.
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

std::string NavigatorTest::Screenshot(const char* name)
{
    return SaveWindowImage(g_owner.hwnd, (std::string("screens/") + name + ".png").c_str());
}
