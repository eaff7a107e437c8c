/*
** The window system on its Qt surface, offscreen: real Qt input events
** sent to the windows' Qt widgets, pictures read back from their images,
** and a screenshot of a frame with a menu bar and MDI children.
*/
#include <cstdlib>
#include <thread>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "platform/core/keys.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/win/window_surface.h"
#include "resources/app.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"
#include "tests/support/windows.h"

using namespace cx::platform;

namespace {

// Takes a point in logical pixels from the window's top left corner and scales it by the image's
// device pixel ratio: at a ratio of 2, (60, 12) reads the image pixel (120, 24).
COLORREF Pixel(HWND top, int x, int y)
{
    const QImage* img = SurfaceImage(top);
    // A window without an image gives a value with its top byte set. RGB() leaves that byte zero,
    // so this can't equal an expected colour and the comparison fails.
    if (!img)
        return 0xFFFFFFFF;
    QColor c = img->pixelColor(static_cast<int>(x * img->devicePixelRatio()), static_cast<int>(y * img->devicePixelRatio()));
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

/* A window hook that answers WM_PAINT by filling the client area with one colour. */
auto SolidPainter(COLORREF color)
{
    // The colour is captured by value, because the hook is kept in g_hooks and runs long after
    // SolidPainter has returned. It returns true with *r set for WM_PAINT and false for every
    // other message.
    return [color](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH b = CreateSolidBrush(color);
        FillRect(hdc, &rc, b);
        // The brush was passed to FillRect and not selected into the device context, so it can be
        // deleted before EndPaint.
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        *r = 0;
        return true;
    };
}

// Turns a client point of hwnd into the coordinates that Pixel and SendMouse take, by way of the
// screen. With the top window at (20, 20), a point at (60, 75) on the screen becomes (40, 55). The
// result counts from the top window's outer rectangle, not from its client area.
POINT InTop(HWND top, HWND hwnd, POINT pt)
{
    ClientToScreen(hwnd, &pt);
    RECT r;
    GetWindowRect(top, &r);
    return POINT{pt.x - r.left, pt.y - r.top};
}

// Delivers one mouse event synchronously: the widget has handled it when sendEvent returns. A move
// sent this way carries no held button, so it is a hover; a drag has to build its own move events
// with the button held.
void SendMouse(HWND top, QEvent::Type type, POINT ptInTop, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* w = SurfaceWidget(top);
    ASSERT_NE(w, nullptr);
    QPointF local(ptInTop.x, ptInTop.y);
    // Qt reports the buttons as they are after the event, so a press includes its own button and a
    // release no longer does.
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void Click(HWND top, POINT ptInTop)
{
    // Both halves are sent, not posted. This suits targets that act without waiting in a loop of
    // their own; menus and drags need the release in the queue instead.
    SendMouse(top, QEvent::MouseButtonPress, ptInTop);
    SendMouse(top, QEvent::MouseButtonRelease, ptInTop);
}

// Queues the key instead of sending it, so that a modal loop started later, such as a menu's,
// finds it waiting. The text goes with the press alone; the release carries none.
void PostKey(HWND top, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* w = SurfaceWidget(top);
    // postEvent takes ownership of the event, which must therefore be on the heap and must not be
    // deleted here.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, mods, QString()));
}

/* The window system on Qt for the whole program, ended after the last test. */
class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PlatformStopWindowSystem(); }
};
// Registered during static initialization, before the tests are run. Google Test owns the
// environment and deletes it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class SurfaceTest : public WindowTest {
protected:
    // Runs before every test, while the window system is stopped once at the end of the program,
    // so a repeated start has to return true as well.
    void SetUp() override
    {
        ASSERT_TRUE(StartOffscreenWindowSystem());
        CxRegisterAppResources();
        WindowTest::SetUp();
    }
    /* Runs the queue until nothing is left to paint. */
    void Settle()
    {
        // The two queues can feed each other: a Qt event becomes window messages, and handling
        // those may ask Qt for more work. They are therefore emptied in turn, for a fixed five
        // rounds.
        for (int i = 0; i < 5; ++i) {
            Drain();
            QCoreApplication::processEvents();
        }
    }
};

/* ---- The screenshot scene ------------------------------------------------------ */

HWND g_sceneClient = 0;
// Set by SCENEFRAMEPROC the first time a menu item is selected while a Qt pop-up is visible. It
// also keeps the picture from being saved more than once until a test clears it.
bool g_popupSeen = false;

/* Saves the frame's image with the open pop-up menus drawn over it where
** they are on the screen. */
void SaveWithMenus(HWND frame, const char* name)
{
    const QImage* base = SurfaceImage(frame);
    if (!base)
        return;
    // A deep copy, because the menus are painted over it and the frame's own image must stay as it
    // is for later Pixel calls.
    QImage shot = base->copy();
    RECT rf;
    GetWindowRect(frame, &rf);
    // The callback is a plain function pointer and can't capture anything, so the picture and the
    // frame's rectangle travel together through the one LPARAM. Both are locals, which is enough
    // because EnumWindows finishes before they go out of scope.
    std::pair<QImage*, RECT*> target(&shot, &rf);
    EnumWindows([](HWND h, LPARAM p) -> BOOL {
        char cls[16];
        GetClassName(h, cls, sizeof cls);
        // "#32768" is the window class that Windows uses for pop-up menus.
        if (std::string(cls) == "#32768" && IsWindowVisible(h)) {
            auto* pair = reinterpret_cast<std::pair<QImage*, RECT*>*>(p);
            RECT r;
            GetWindowRect(h, &r);
            QPainter painter(pair->first);
            // Screen coordinates become picture coordinates by taking off the frame's corner: a
            // menu at (28, 63) over a frame at (20, 20) is drawn at (8, 43).
            painter.drawImage(QPoint(r.left - pair->second->left, r.top - pair->second->top), *SurfaceImage(h));
        }
        // TRUE keeps the enumeration going, so that open submenus are drawn as well as the first
        // menu.
        return TRUE;
    }, reinterpret_cast<LPARAM>(&target));
    shot.save(QString::fromStdString(scratch::root() + "/" + name), "PNG");
}
HMENU g_menuFrame = 0, g_menuDoc = 0;

// Logs each message before anything else, so that the tests can pick messages out with Only, and
// hands what it doesn't finish to DefFrameProc together with the MDI client. Until WM_CREATE has
// run, that client handle is still zero.
LRESULT SCENEFRAMEPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    // A low word of 0xFFFF means that the menu has been closed, so there is nothing to picture.
    // The message still goes on to DefFrameProc afterwards.
    if (msg == WM_MENUSELECT && LOWORD(lParam) != 0xFFFF && QApplication::activePopupWidget() &&
        QApplication::activePopupWidget()->isVisible() && !g_popupSeen) {
        g_popupSeen = true;
        SaveWithMenus(hwnd, "window-menu.png");
    }
    if (msg == WM_CREATE) {
        // The third pop-up of the frame's menu, at position 2, receives the list of open children,
        // whose identifiers start at 200. g_menuFrame has to be loaded before the frame is
        // created, since this runs inside CreateWindow.
        CLIENTCREATESTRUCT ccs{GetSubMenu(g_menuFrame, 2), 200};
        // Created with no size: DefFrameProc fits the client to the frame when WM_SIZE arrives.
        // The handle is set by the time the frame's CreateWindow returns, and the fixture relies
        // on that to create the children.
        g_sceneClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                     static_cast<HMENU>(1), 0, &ccs);
        return 0;
    }
    return DefFrameProc(hwnd, g_sceneClient, msg, wParam, lParam);
}

// Draws eight rows of 22 pixels with the third one selected. That row covers y from 44 to 66, and
// the screenshot test reads its colour at y 55, so a change of the row height or the selected
// index has to be made there too.
void PaintList(HWND hwnd, HDC hdc)
{
    // Strings are in Windows-1252, where \x96 is the en dash.
    static const char* kNames[] = {"Abernathy & Cole, LLP", "Baxter Dental Group", "Castellano Design Studio",
                                   "Dunmore Accounting", "Ellison Family Therapy", "Fairview Consulting",
                                   "Greene \x96 Holloway Architects", "Harbor Point Legal"};
    RECT rc;
    GetClientRect(hwnd, &rc);
    SetBkMode(hdc, TRANSPARENT);
    int rowH = 22;
    for (int i = 0; i < 8; ++i) {
        RECT row{0, i * rowH, rc.right, (i + 1) * rowH};
        bool bSel = i == 2;
        if (bSel)
            FillRect(hdc, &row, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
        SetTextColor(hdc, GetSysColor(bSel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = row;
        text.left += 10;
        // DT_NOPREFIX keeps the ampersand in "Abernathy & Cole, LLP"; without it the character
        // would be taken as an underline mark.
        DrawText(hdc, kNames[i], -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

void PaintForm(HWND hwnd, HDC hdc)
{
    static const char* kLabels[] = {"Client:", "Professional:", "Activity:", "Date:", "Hours:"};
    static const char* kValues[] = {"Baxter Dental Group", "M. Okafor", "Consultation", "12/21/26", "1:30"};
    RECT rc;
    GetClientRect(hwnd, &rc);
    SetBkMode(hdc, TRANSPARENT);
    // One brush frames all five boxes and is deleted after the loop.
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    for (int i = 0; i < 5; ++i) {
        // Each line is 24 pixels high with a gap of 8 below it, so the first covers 16 to 40 and
        // the last 144 to 168.
        int y = 16 + i * 32;
        RECT l{14, y, 110, y + 24};
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        // Labels are aligned to the right and end at x 110, ten pixels before the boxes begin.
        DrawText(hdc, kLabels[i], -1, &l, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        RECT box{120, y, rc.right - 16, y + 24};
        FrameRect(hdc, &box, frame);
        RECT v = box;
        v.left += 6;
        DrawText(hdc, kValues[i], -1, &v, DT_SINGLELINE | DT_VCENTER);
    }
    DeleteObject(frame);
}

// Serves both the SceneDoc and the SceneTimer class. It switches the frame's menu as children are
// activated, and chooses what to paint by the window's title and state.
LRESULT SCENEDOCPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(Logged{hwnd, msg, wParam, lParam});
    switch (msg) {
    // In this form of the message wParam tells whether this child is being activated, and the low
    // word of lParam is the child that becomes active.
    case WM_MDIACTIVATE:
        // An activated child puts up the document menu. A deactivated one restores the frame's
        // menu only if no child follows it; otherwise the next child's own activation sets the
        // menu, and restoring it here would be a needless change in between.
        if (wParam)
            SendMessage(g_sceneClient, WM_MDISETMENU, TRUE, MAKELPARAM(g_menuDoc, GetSubMenu(g_menuDoc, 5)));
        else if (LOWORD(lParam) == 0)
            SendMessage(g_sceneClient, WM_MDISETMENU, TRUE, MAKELPARAM(g_menuFrame, GetSubMenu(g_menuFrame, 2)));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run for an icon too, although nothing is drawn for it. Without
        // them the update region would stay invalid and WM_PAINT would keep coming.
        HDC hdc = BeginPaint(hwnd, &ps);
        char title[64];
        GetWindowText(hwnd, title, sizeof title);
        // The title is the switch: "Client" gets the list, and any other child that is not
        // minimized gets the form.
        if (std::string(title) == "Client")
            PaintList(hwnd, hdc);
        else if (!IsIconic(hwnd))
            PaintForm(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefMDIChildProc(hwnd, msg, wParam, lParam);
    }
}

// Builds a frame with a minimized timer, a form and a list. The list is created last and so starts
// as the active child, which the tests below depend on.
class SceneTest : public SurfaceTest {
protected:
    void SetUp() override
    {
        SurfaceTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = SCENEFRAMEPROC;
        // A system colour index plus one stands for that colour's brush in a window class; the one
        // is added so that index 0 differs from having no brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hIcon = LoadIcon(0, "I1");
        wc.lpszClassName = "SceneFrame";
        ASSERT_NE(RegisterClass(&wc), 0);
        // The same structure is registered again for the child classes, and the fields not
        // assigned here keep the frame's values, such as the cursor and the background.
        wc.lpfnWndProc = SCENEDOCPROC;
        wc.hIcon = LoadIcon(0, "I3");
        wc.lpszClassName = "SceneDoc";
        ASSERT_NE(RegisterClass(&wc), 0);
        wc.hIcon = LoadIcon(0, "I5");
        wc.lpszClassName = "SceneTimer";
        ASSERT_NE(RegisterClass(&wc), 0);
        // Both menus are needed before the frame exists: its WM_CREATE looks up a submenu of the
        // first, and the children's activation uses the second.
        g_menuFrame = LoadMenu(0, "M1");
        g_menuDoc = LoadMenu(0, "M2");
        ASSERT_NE(g_menuFrame, 0);
        ASSERT_NE(g_menuDoc, 0);
        frame = CreateWindow("SceneFrame", "Cardinex", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 880, 600, 0,
                             g_menuFrame, 0, nullptr);
        ASSERT_NE(frame, 0);
        ShowWindow(frame, SW_SHOWNORMAL);
        // Minimized before the other two are created, so that it lies in the scene as an icon.
        timer = CreateMDIWindow("SceneTimer", "Timer", 0, 0, 0, 200, 200, g_sceneClient, 0, 0);
        ShowWindow(timer, SW_MINIMIZE);
        // The form spans x 300 to 720 in the client and the list 24 to 384, so the list covers the
        // left part of the form's caption. Tests that click or sample that caption count from its
        // right edge.
        form = CreateMDIWindow("SceneDoc", "New Form", 0, 300, 40, 420, 230, g_sceneClient, 0, 0);
        list = CreateMDIWindow("SceneDoc", "Client", WS_VSCROLL, 24, 16, 360, 250, g_sceneClient, 0, 0);
        SetScrollRange(list, SB_VERT, 0, 20, TRUE);
        SetScrollPos(list, SB_VERT, 3, TRUE);
        Settle();
    }
    // The base class finishes first, while the window procedures may still use these handles.
    // Clearing them then keeps one test's windows out of the next.
    void TearDown() override
    {
        SurfaceTest::TearDown();
        g_menuFrame = g_menuDoc = 0;
        g_sceneClient = 0;
    }
    HWND frame = 0, timer = 0, form = 0, list = 0;
};

TEST_F(SceneTest, AFrameWithAMenuBarAndMdiChildrenLooksFinished)
{
    const QImage* img = SurfaceImage(frame);
    ASSERT_NE(img, nullptr);
    ASSERT_TRUE(img->save(QString::fromStdString(scratch::root() + "/window-screenshot.png"), "PNG"));

    /* The active child's caption in the active colour, the other's not. */
    RECT rl, rf;
    GetWindowRect(list, &rl);
    GetWindowRect(form, &rf);
    RECT rt;
    GetWindowRect(frame, &rt);
    EXPECT_EQ(Pixel(frame, rl.left - rt.left + 60, rl.top - rt.top + 12), GetSysColor(COLOR_ACTIVECAPTION));
    // 140 pixels in from the right edge is x 580 in the client, well clear of the list that
    // overlaps the form on the left.
    EXPECT_EQ(Pixel(frame, rf.right - rt.left - 140, rf.top - rt.top + 12), GetSysColor(COLOR_INACTIVECAPTION));
    /* The menu bar is the document's menu, and the work area shows through. */
    EXPECT_EQ(GetMenu(frame), g_menuDoc);
    // The menu bar begins at the very top of the frame's image, with no caption above it.
    EXPECT_EQ(Pixel(frame, 2, 2), GetSysColor(COLOR_MENU));
    // To the right of the form, whose edge is at 720 in the client, so no child covers the point.
    EXPECT_EQ(Pixel(frame, 860, 300), GetSysColor(COLOR_APPWORKSPACE));
    /* The selected row of the list, painted through the GDI. */
    POINT row = InTop(frame, list, POINT{200, 2 * 22 + 11});
    EXPECT_EQ(Pixel(frame, row.x, row.y), GetSysColor(COLOR_HIGHLIGHT));
}

LRESULT REDCHILDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(hdc, &rc, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Counts red pixels inside the timer's rectangle twice, first as an icon and then restored. The
// second count shows that the child really paints, without which the zero of the first would prove
// nothing.
TEST_F(SceneTest, AMinimizedChildShowsItsIconAndNotItsChildren)
{
    /* The timer is an icon; a child of it that paints itself red all over
    ** must not show on the icon, and shows again once the timer is restored. */
    WNDCLASS wc{};
    wc.lpfnWndProc = REDCHILDPROC;
    wc.lpszClassName = "RedChild";
    ASSERT_NE(RegisterClass(&wc), 0);
    // At 400 by 400 the child is larger than the 200 by 200 timer, so it fills the timer's whole
    // client area once that is restored.
    HWND red = CreateWindow("RedChild", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 400, timer, 0, 0, nullptr);
    ASSERT_NE(red, 0);
    InvalidateRect(timer, nullptr, TRUE);
    Settle();
    // Both rectangles are read anew on each call, because restoring the timer changes its place
    // and size. Looking at every second pixel in each direction is enough to find a filled area
    // and saves three quarters of the reads.
    auto redPixels = [&] {
        RECT rw, rt;
        GetWindowRect(timer, &rw);
        GetWindowRect(frame, &rt);
        int n = 0;
        for (int y = rw.top; y < rw.bottom; y += 2)
            for (int x = rw.left; x < rw.right; x += 2)
                if (Pixel(frame, x - rt.left, y - rt.top) == RGB(255, 0, 0))
                    ++n;
        return n;
    };
    ASSERT_TRUE(IsIconic(timer));
    EXPECT_EQ(redPixels(), 0);
    ShowWindow(timer, SW_SHOWNORMAL);
    Settle();
    EXPECT_GT(redPixels(), 0);
}

TEST_F(SceneTest, AClickOnAnotherChildActivatesItAndTheMenuFollows)
{
    RECT rf, rt;
    GetWindowRect(form, &rf);
    GetWindowRect(frame, &rt);
    // Cleared just before the click, so that activations from building the scene are not counted.
    ClearLog();
    Click(frame, POINT{rf.right - rt.left - 150, rf.top - rt.top + 12}); /* its caption */
    Settle();
    EXPECT_EQ(LOWORD(SendMessage(g_sceneClient, WM_MDIGETACTIVE, 0, 0)), form);
    auto act = Only({WM_MDIACTIVATE});
    // One message goes to the child that loses the activation and one to the child that gains it,
    // in that order.
    ASSERT_EQ(act.size(), 2u);
    EXPECT_EQ(act[0].hwnd, list);
    EXPECT_EQ(act[1].hwnd, form);
    EXPECT_EQ(GetFocus(), form);
    /* Closing the last document windows puts the frame's menu back. */
    DestroyWindow(form);
    DestroyWindow(list);
    // The timer has to go as well: it shares SCENEDOCPROC, so while it is the active child the
    // document menu stays up.
    DestroyWindow(timer);
    EXPECT_EQ(GetMenu(frame), g_menuFrame);
}

TEST_F(SceneTest, TheMenuBarOpensWithAClickAndAnItemIsChosenWithTheKeys)
{
    std::vector<MenuItemView> items;
    int sel;
    // The item rectangles are used directly as points in the frame, the same coordinates that
    // SendMouse takes.
    ASSERT_TRUE(MenuBarView(frame, &items, &sel));
    RECT bar = items[0].rc; /* "&Client" */
    g_hooks.clear();
    ClearLog();
    SetFocus(list);
    Settle();
    POINT at{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
    // The press is sent, but the release and the keys are posted, so that they wait in the queue
    // for the menu's own loop. A sent release would be over before that loop starts.
    SendMouse(frame, QEvent::MouseButtonPress, at);
    QWidget* fw = SurfaceWidget(frame);
    QPointF local(at.x, at.y);
    QCoreApplication::postEvent(fw, new QMouseEvent(QEvent::MouseButtonRelease, local, fw->mapToGlobal(local),
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    // Down highlights the first item of the opened menu and Return chooses it.
    PostKey(frame, Qt::Key_Down, Qt::NoModifier, QString());
    PostKey(frame, Qt::Key_Return, Qt::NoModifier, "\r");
    // Cleared once the input is queued and before Settle runs the menu, so a true value afterwards
    // comes from this menu.
    g_popupSeen = false;
    Settle();
    auto cmds = Only({WM_COMMAND});
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, 60); /* "&New...\tF5", the first item */
    // The command goes to the frame, which owns the menu, although the list had the focus.
    EXPECT_EQ(cmds[0].hwnd, frame);
    EXPECT_FALSE(Only({WM_INITMENUPOPUP}).empty());
    EXPECT_TRUE(g_popupSeen);                 /* a Qt pop-up showed the menu meanwhile */
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(SurfaceTest, OwnerDrawnPopupsAreMeasuredAndDrawnByTheirOwnerInColumns)
{
    HWND owner = Top(0, 0, 400, 300);
    SetFocus(owner);
    Settle();
    // One rectangle for each identifier from 100 to 107, at index identifier minus 100. A redraw
    // overwrites the entry, so the last position drawn is the one compared.
    std::vector<RECT> drawn(8);
    std::vector<UINT> drawnIds;
    int measured = 0;
    g_hooks[owner] = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT* r) {
        if (m == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
            EXPECT_EQ(mis->CtlType, ODT_MENU);
            // The items are appended with 1100 + i as their data and 100 + i as their identifier,
            // so the two differ by 1000 throughout.
            EXPECT_EQ(mis->itemData, mis->itemID + 1000);
            mis->itemWidth = 60;
            mis->itemHeight = 20;
            ++measured;
            *r = TRUE;
            return true;
        }
        if (m == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            EXPECT_NE(dis->hDC, 0);
            // Keeps the index inside the eight entries of drawn.
            if (dis->itemID >= 100 && dis->itemID < 108) {
                drawn[dis->itemID - 100] = dis->rcItem;
                drawnIds.push_back(dis->itemID);
                HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
                FillRect(dis->hDC, &dis->rcItem, b);
                DeleteObject(b);
            }
            *r = TRUE;
            return true;
        }
        return false;
    };
    HMENU pop = CreatePopupMenu();
    // The fifth item, identifier 104, carries MF_MENUBREAK and so begins the second column.
    for (UINT i = 0; i < 8; ++i)
        AppendMenu(pop, MF_OWNERDRAW | (i == 4 ? MF_MENUBREAK : 0), 100 + i,
                   reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(1100 + i)));
    // The keys must be queued first, because TrackPopupMenu doesn't return until the menu is
    // closed. The first Down highlights item 0 and the sixth item 5, which gives identifier 105.
    for (int i = 0; i < 6; ++i)
        PostKey(owner, Qt::Key_Down, Qt::NoModifier, QString());
    PostKey(owner, Qt::Key_Return, Qt::NoModifier, "\r");
    BOOL id = TrackPopupMenu(pop, TPM_RETURNCMD, 100, 100, 0, owner, nullptr);
    EXPECT_EQ(id, 105);
    EXPECT_EQ(measured, 8);
    // At least eight, not exactly: moving the highlight can draw an item again.
    EXPECT_GE(drawnIds.size(), 8u);
    EXPECT_EQ(drawn[4].top, drawn[0].top);          /* the break starts a second column */
    EXPECT_GT(drawn[4].left, drawn[0].right - 1);
    EXPECT_EQ(drawn[1].top, drawn[0].bottom);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, owner, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)); /* returned, not posted */
    DestroyMenu(pop);
}

TEST_F(SceneTest, DraggingTheCaptionOrTheFrameMovesOrSizesAChildAndTheCloseButtonClosesIt)
{
    RECT r0, rt;
    GetWindowRect(list, &r0);
    GetWindowRect(frame, &rt);
    // Converts screen points to frame points. The frame itself stays in place throughout, so its
    // rectangle is read once.
    auto at = [&](int x, int y) { return POINT{x - rt.left, y - rt.top}; };
    /* Drag the caption by (40, 30): the loop reads the moves queued after the press. */
    SendMouse(frame, QEvent::MouseButtonPress, at(r0.left + 120, r0.top + 10));
    QWidget* fw = SurfaceWidget(frame);
    // Unlike SendMouse this queues the event and takes the held buttons as an argument, since a
    // drag needs moves that report the left button as down.
    auto post = [&](QEvent::Type type, POINT p, Qt::MouseButtons held) {
        QPointF local(p.x, p.y);
        QCoreApplication::postEvent(fw, new QMouseEvent(type, local, fw->mapToGlobal(local),
                                                        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                                        held, Qt::NoModifier));
    };
    post(QEvent::MouseMove, at(r0.left + 140, r0.top + 25), Qt::LeftButton);
    // The press was at (120, 10) from the list's corner and the last move is at (160, 40), a shift
    // of (40, 30).
    post(QEvent::MouseMove, at(r0.left + 160, r0.top + 40), Qt::LeftButton);
    post(QEvent::MouseButtonRelease, at(r0.left + 160, r0.top + 40), Qt::NoButton);
    Settle();
    RECT r1;
    GetWindowRect(list, &r1);
    EXPECT_EQ(r1.left - r0.left, 40);
    EXPECT_EQ(r1.top - r0.top, 30);
    EXPECT_EQ(r1.right - r1.left, r0.right - r0.left);

    /* Drag the bottom right corner far inwards: the size stops at the smallest one. */
    SendMouse(frame, QEvent::MouseButtonPress, at(r1.right - 2, r1.bottom - 2));
    // Following the pointer exactly would leave a window about 7 pixels wide, so the minimum
    // tracking size has to take over.
    post(QEvent::MouseMove, at(r1.left + 5, r1.top + 5), Qt::LeftButton);
    post(QEvent::MouseButtonRelease, at(r1.left + 5, r1.top + 5), Qt::NoButton);
    Settle();
    RECT r2;
    GetWindowRect(list, &r2);
    EXPECT_EQ(r2.left, r1.left);
    EXPECT_EQ(r2.right - r2.left, GetSystemMetrics(SM_CXMINTRACK));
    EXPECT_EQ(r2.bottom - r2.top, GetSystemMetrics(SM_CYMINTRACK));

    /* The close button. */
    ClearLog();
    POINT close = at(r2.right - 8, r2.top + 12);
    SendMouse(frame, QEvent::MouseButtonPress, close);
    // Posted after the press, so that the release is still in the queue when the button is being
    // tracked.
    post(QEvent::MouseButtonRelease, close, Qt::NoButton);
    Settle();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(LOWORD(SendMessage(g_sceneClient, WM_MDIGETACTIVE, 0, 0)), form);
}

/* ---- Input, cursor and painting ------------------------------------------------------ */

TEST_F(SurfaceTest, TheWaitCursorShowsAtOnceInsideALongHandler)
{
    HWND h = Top();
    Settle();
    Qt::CursorShape seen = Qt::ArrowCursor, seenWindow = Qt::ArrowCursor;
    g_hooks[h] = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_COMMAND)
            return false;
        // SetCursor returns the previous cursor, which is put back at the end of the handler.
        HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
        /* No event processing from here to the end of the work. */
        seen = SurfaceWidget(hwnd)->cursor().shape();
        // The native window's cursor is checked apart from the widget's: it is the one the
        // platform shows, and it must have changed without a pass through the event loop.
        seenWindow = SurfaceWidget(hwnd)->windowHandle()->cursor().shape();
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        // Spins without handling events, as a long calculation would.
        while (std::chrono::steady_clock::now() < until) {
        }
        SetCursor(old);
        return true;
    };
    // SendMessage calls the procedure directly, so both shapes are recorded when it returns.
    SendMessage(h, WM_COMMAND, 1, 0);
    EXPECT_EQ(seen, Qt::WaitCursor);
    EXPECT_EQ(seenWindow, Qt::WaitCursor);
    EXPECT_EQ(SurfaceWidget(h)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SurfaceTest, QtKeysBecomeKeysAndWindows1252Characters)
{
    HWND h = Top();
    SetFocus(h);
    Settle();
    ClearLog();
    PostKey(h, Qt::Key_E, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));   /* é */
    PostKey(h, Qt::Key_4, Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC")); /* € */
    PostKey(h, Qt::Key_Tab, Qt::NoModifier, "\t");
    // F1 has no text, which is why four key messages lead to only three characters.
    PostKey(h, Qt::Key_F1, Qt::NoModifier, QString());
    Settle();
    auto keys = Only({WM_KEYDOWN});
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].wParam, 'E');
    EXPECT_EQ(keys[2].wParam, VK_TAB);
    EXPECT_EQ(keys[3].wParam, VK_F1);
    auto chars = Only({WM_CHAR});
    ASSERT_EQ(chars.size(), 3u);
    // Windows-1252 codes and not Unicode: é is 0xE9 in both, but the euro sign is U+20AC in
    // Unicode and 0x80 here.
    EXPECT_EQ(chars[0].wParam, 0xE9);
    EXPECT_EQ(chars[1].wParam, 0x80); /* the euro sign's byte */
    EXPECT_EQ(chars[2].wParam, '\t');
}

TEST_F(SurfaceTest, PaintingGoesThroughTheGdiIntoTheImageClippedBySiblings)
{
    HWND top = Top(0, 0, 300, 200);
    HWND low = Child(top, 1, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND high = Child(top, 2, 60, 60, 100, 100, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    // The children overlap from 60 to 110 in both directions, and raising the second one settles
    // which of them shows there.
    BringWindowToTop(high);
    g_hooks[low] = SolidPainter(RGB(255, 0, 0));
    g_hooks[high] = SolidPainter(RGB(0, 0, 255));
    InvalidateRect(low, nullptr, TRUE);
    InvalidateRect(high, nullptr, TRUE);
    Settle();
    POINT p = InTop(top, low, POINT{5, 5});
    EXPECT_EQ(Pixel(top, p.x, p.y), RGB(255, 0, 0));
    p = InTop(top, low, POINT{80, 80}); /* under the higher sibling */
    EXPECT_EQ(Pixel(top, p.x, p.y), RGB(0, 0, 255));
    /* Repainting the lower one alone leaves the higher one on top. */
    InvalidateRect(low, nullptr, TRUE);
    // Paints the lower child at once and by itself. The higher one gets no paint afterwards that
    // could cover up a clipping error.
    UpdateWindow(low);
    EXPECT_EQ(Pixel(top, p.x, p.y), RGB(0, 0, 255));
}

TEST_F(SurfaceTest, AChildDrawnAtOnceStaysOnTopOfAParentThatHasNotPaintedYet)
{
    /* 2026-12-22: a push button that got the focus as its dialog was first
    ** shown drew itself at once and was then covered by the dialog's own
    ** first paint. */
    HWND top = Top(0, 0, 300, 200);
    HWND child = Child(top, 1, 20, 20, 80, 40);
    g_hooks[top] = SolidPainter(RGB(255, 255, 255));
    g_hooks[child] = SolidPainter(RGB(255, 0, 0));
    InvalidateRect(top, nullptr, TRUE);
    // Puts the child's paint before the parent's, which is still pending and only runs in Settle.
    UpdateWindow(child);
    Settle();
    POINT p = InTop(top, child, POINT{10, 10});
    EXPECT_EQ(Pixel(top, p.x, p.y), RGB(255, 0, 0));
    // A point outside the child, white only if the parent has painted. It shows that the red pixel
    // above survived that paint.
    p = InTop(top, top, POINT{5, 5});
    EXPECT_EQ(Pixel(top, p.x, p.y), RGB(255, 255, 255));
}

TEST_F(SurfaceTest, ClosingOrResizingTheQtWindowReachesTheWindowProcedure)
{
    HWND h = Top(0, 0, 300, 200);
    Settle();
    bool bRefuse = true;
    // bRefuse is captured by reference, so the same hook refuses the first close and lets the
    // second through.
    g_hooks[h] = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_CLOSE && bRefuse) {
            *r = 0;
            return true;
        }
        return false;
    };
    ClearLog();
    SurfaceWidget(h)->close();
    Settle();
    EXPECT_EQ(Only({WM_CLOSE}).size(), 1u);
    EXPECT_TRUE(IsWindow(h));                /* refused */
    // Qt's resize sets the size of the widget's contents, which is why the client width is
    // expected to be exactly 420.
    SurfaceWidget(h)->resize(420, 260);
    Settle();
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 420);
    auto sizes = Only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    // The last WM_SIZE counts, as there may be several on the way; its low word is the new client
    // width.
    EXPECT_EQ(LOWORD(sizes.back().lParam), 420);
    bRefuse = false;
    SurfaceWidget(h)->close();
    Settle();
    EXPECT_FALSE(IsWindow(h));
}

} // namespace
