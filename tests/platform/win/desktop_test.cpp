/*
** What the desktop sees of our top-level windows, read from their Qt
** windows offscreen: titles, the kind of window and its caption buttons,
** whether the user can size it, its transient parent and modality, and
** where dialogs and message boxes open.
*/
#include <string>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/core/message_box.h"
#include "platform/dialog.h"
#include "platform/win/window_surface.h"
#include "tests/support/screen.h"
#include "tests/support/windows.h"

using namespace cx::platform;

namespace {

// Compares windows created through the platform's Win32-style calls with the QWindow behind each
// one. A modeless window can be examined directly, but a modal call returns only once its dialog
// has ended. RunModal therefore installs a message-filter hook, SEEHOOK, which copies the window's
// look into g_seen from inside the modal loop and then ends the dialog, and the test reads g_seen
// afterwards. g_seen holds one window per run and must be cleared before the next: SetUp clears it
// for each test, and a test with several runs does so itself.
QWindow* Native(HWND hwnd)
{
    QWidget* w = SurfaceWidget(hwnd);
    return w ? w->windowHandle() : nullptr;
}

RECT ScreenArea()
{
    // A RECT's right and bottom lie one past the last pixel, while QRect::right() is left + width
    // - 1. An area 800 wide at 0 must give 800, not 799, so the edges are computed from the size.
    QRect g = QGuiApplication::primaryScreen()->availableGeometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

/* What a modal window looked like to the desktop while its loop ran. */
struct SeenModal {
    // Doubles as the mark that a window was recorded: SEEHOOK does its work only while this is 0.
    HWND hwnd = 0;
    std::string title;
    // Kept only to be compared with the owner's QWindow.
    QWindow* transientParent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool bModalWindow = false;          /* Qt's modal window is this one */
    Qt::WindowFlags flags;
    // In screen coordinates, taken while the window still exists.
    RECT rc{};
};
SeenModal g_seen;
HOOKPROC g_pfnNext = nullptr;

/* In the first message of a modal loop: notes the active window's look,
** then ends it. */
LRESULT SEEHOOK(int nCode, WPARAM wParam, LPARAM lParam)
{
    // By the hook convention a negative code is not to be examined, only passed along the chain.
    if (nCode < 0)
        return DefHookProc(nCode, wParam, lParam, &g_pfnNext);
    // The hook is not handed the dialog's handle, but the modal window is the active one while its
    // loop runs.
    HWND hDlg = GetActiveWindow();
    // The hook runs for each message of the loop. The last condition lets only the first one
    // count, so later messages cannot overwrite the record.
    if ((nCode == MSGF_DIALOGBOX || nCode == MSGF_MESSAGEBOX) && hDlg && !g_seen.hwnd) {
        g_seen.hwnd = hDlg;
        if (QWindow* win = Native(hDlg)) {
            g_seen.title = win->title().toStdString();
            g_seen.transientParent = win->transientParent();
            g_seen.modality = win->modality();
            g_seen.bModalWindow = QGuiApplication::modalWindow() == win;
            g_seen.flags = win->flags();
        }
        GetWindowRect(hDlg, &g_seen.rc);
        // Nothing else would finish the loop: PLAINDLG handles no commands and the tests queue no
        // keys. The same call ends a message box.
        EndDialog(hDlg, IDOK);
    }
    return 0;
}

// TRUE for WM_INITDIALOG leaves the choice of the first focus to the dialog manager; FALSE for the
// rest asks for the default handling.
BOOL PLAINDLG(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

ResDialog Template(DWORD style, int x, int y)
{
    ResDialog t{};
    t.name = "PLAIN";
    t.style = style;
    t.x = static_cast<SHORT>(x);
    t.y = static_cast<SHORT>(y);
    // Dialog units, like x and y, so the size in pixels depends on the font.
    t.cx = 160;
    t.cy = 80;
    t.caption = "Client Options";
    t.fontFace = "";
    t.menu = "";
    t.className = "";
    return t;
}

class Desktop : public WindowTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the window system.
        ASSERT_TRUE(StartOffscreenWindowSystem());
        WindowTest::SetUp();
        g_seen = SeenModal{};
    }
    /* Runs a modal dialog or box with SEEHOOK in its loop. */
    template <class F> void RunModal(F run)
    {
        // The hook must be in place before run(), which blocks until SEEHOOK ends the window, and
        // must be gone afterwards, or it would stay active for later modal loops.
        g_pfnNext = SetWindowsHook(WH_MSGFILTER, SEEHOOK);
        run();
        UnhookWindowsHook(WH_MSGFILTER, SEEHOOK);
    }
};

} // namespace

TEST_F(Desktop, TheTitleIsTheWindowsText)
{
    HWND hwnd = CreateWindow("Rec", "Cardinex", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, 0, 0, 1, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // A QWidget has no windowHandle until its native window exists, so the window is shown first.
    // The assertion stops the test before a null pointer is used.
    ASSERT_NE(Native(hwnd), nullptr);
    EXPECT_EQ(Native(hwnd)->title().toStdString(), "Cardinex");
    // The byte 0x96 is what tells Windows-1252 from Latin-1: an en dash in the first, a control
    // character in the second. 0xE9 is the same letter in both.
    SetWindowText(hwnd, "Caf\xE9 \x96 Clients");            /* Windows-1252 text */
    EXPECT_EQ(Native(hwnd)->title(), QString::fromUtf8("Caf\u00E9 \u2013 Clients"));
    DestroyWindow(hwnd);
}

TEST_F(Desktop, DecorationsFollowTheStyle)
{
    struct Case {
        DWORD style;
        bool bOwned;
        Qt::WindowType type;
        // One flag serves both buttons because each case has both box styles or neither;
        // WS_OVERLAPPEDWINDOW includes the two.
        bool bMinMax;
        bool bSizable;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, false, Qt::Window, true, true},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, true, Qt::Dialog, false, false},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, true, Qt::Dialog, false, true},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, Qt::Dialog, true, false},
    };
    HWND owner = Top();
    for (const Case& c : cases) {
        HWND hwnd = CreateWindow("Rec", "W", c.style, 40, 40, 200, 120, c.bOwned ? owner : 0, 0, 1, nullptr);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        QWindow* win = Native(hwnd);
        ASSERT_NE(win, nullptr);
        Qt::WindowFlags f = win->flags();
        // The window type is a field of several bits, and Qt::Dialog contains the bit of
        // Qt::Window, so the field is masked out and compared whole.
        EXPECT_EQ(f & Qt::WindowType_Mask, c.type) << std::hex << c.style;
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.bMinMax) << std::hex << c.style;
        EXPECT_EQ(bool(f & Qt::WindowMaximizeButtonHint), c.bMinMax) << std::hex << c.style;
        // A window the user cannot size shows up in Qt as one whose minimum and maximum sizes are
        // equal.
        EXPECT_EQ(win->minimumSize() != win->maximumSize(), c.bSizable) << std::hex << c.style;
        EXPECT_EQ(win->transientParent(), c.bOwned ? Native(owner) : nullptr);
        /* The program still sizes a window the user cannot. */
        MoveWindow(hwnd, 40, 40, 260, 150, TRUE);
        EXPECT_EQ(SurfaceWidget(hwnd)->size(), QSize(260, 150));
        DestroyWindow(hwnd);
    }
}

TEST_F(Desktop, AModalDialogBlocksItsOwnerOnTheDesktop)
{
    HWND owner = Top(100, 80, 500, 400);
    ResDialog t = Template(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 10);
    RunModal([&] { DialogBoxIndirectParam(0, &t, owner, PLAINDLG, 0); });
    // With no handle recorded the other fields would hold only their defaults, and the checks
    // below would mean nothing.
    ASSERT_NE(g_seen.hwnd, 0);
    EXPECT_EQ(g_seen.title, "Client Options");
    EXPECT_EQ(g_seen.transientParent, Native(owner));
    EXPECT_EQ(g_seen.modality, Qt::WindowModal);
    EXPECT_TRUE(g_seen.bModalWindow);
    EXPECT_EQ(g_seen.flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);

    /* A modeless dialog blocks nobody. */
    t.style |= WS_VISIBLE;
    // A modal dialog is shown by its own call, but a modeless one appears only if its template has
    // WS_VISIBLE, hence the style added above.
    HWND hDlg = CreateDialogIndirectParam(0, &t, owner, PLAINDLG, 0);
    ASSERT_NE(Native(hDlg), nullptr);
    EXPECT_EQ(Native(hDlg)->modality(), Qt::NonModal);
    EXPECT_EQ(Native(hDlg)->transientParent(), Native(owner));
    DestroyWindow(hDlg);
}

TEST_F(Desktop, AMessageBoxHasItsCaptionAndBlocksItsOwner)
{
    HWND owner = Top(100, 80, 500, 400);
    HWND child = Child(owner, 5, 0, 0, 60, 300);
    for (UINT modal : {0u, MB_SYSTEMMODAL}) {
        // Without this the handle of the first pass would remain, SEEHOOK would skip the second
        // box, and nothing would end it.
        g_seen = SeenModal{};
        /* Owned through a child, as the shell's boxes often are. */
        RunModal([&] { MessageBox(child, "The database has been modified.", "Cardinex - Warning", MB_OK | modal); });
        ASSERT_NE(g_seen.hwnd, 0);
        EXPECT_EQ(g_seen.title, "Cardinex - Warning");
        EXPECT_EQ(g_seen.transientParent, Native(owner));
        EXPECT_EQ(g_seen.modality, modal ? Qt::ApplicationModal : Qt::WindowModal);
        /* Over the owner window, not the child it was given. */
        RECT rcOwner;
        GetWindowRect(owner, &rcOwner);
        EXPECT_TRUE(Inside(g_seen.rc, rcOwner));
        // Halving whole numbers can shift a centre by a pixel, so a difference of 1 is accepted.
        EXPECT_NEAR((g_seen.rc.left + g_seen.rc.right) / 2, (rcOwner.left + rcOwner.right) / 2, 1);
    }
}

TEST_F(Desktop, DialogsOpenOverTheirOwnerAndOnTheScreen)
{
    RECT rcScreen = ScreenArea();
    struct Case {
        RECT owner;                 /* screen rectangle of the owner */
        int x, y;                   /* the template's place, dialog units */
        bool bKept;                 /* the template's place is kept */
    } cases[] = {
        {{50, 50, 550, 450}, 10, 10, true},                     /* inside: where it asks */
        {{50, 50, 350, 250}, 200, 10, false},                   /* it would hang off the right edge */
        {{rcScreen.right - 200, 40, rcScreen.right + 200, 400}, 0, 0, false},  /* owner partly off screen */
    };
    for (const Case& c : cases) {
        HWND owner = Top(c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top);
        ResDialog t = Template(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, c.x, c.y);
        HWND hDlg = CreateDialogIndirectParam(0, &t, owner, PLAINDLG, 0);
        ASSERT_NE(hDlg, 0);
        RECT rc, rcOwner;
        GetWindowRect(hDlg, &rc);
        GetWindowRect(owner, &rcOwner);
        EXPECT_TRUE(Inside(rc, rcScreen)) << rc.left << "," << rc.top;
        if (c.bKept) {
            POINT pt{0, 0};
            ClientToScreen(owner, &pt);
            // The template's x counts from the owner's client area. Ten dialog units must land to
            // the right of its origin but within 40 pixels; the range is loose because the unit
            // depends on the font.
            EXPECT_GT(rc.left, pt.x);
            EXPECT_LT(rc.left, pt.x + 40);
        } else if (Inside(rcOwner, rcScreen)) {
            // Centring is checked only when the owner is wholly on screen. For the third case,
            // whose owner reaches 200 pixels past the right edge, being on the screen is enough.
            EXPECT_NEAR((rc.left + rc.right) / 2, (rcOwner.left + rcOwner.right) / 2, 1);
            EXPECT_NEAR((rc.top + rc.bottom) / 2, (rcOwner.top + rcOwner.bottom) / 2, 1);
        }
        /* The desktop got the same place. */
        EXPECT_EQ(SurfaceWidget(hDlg)->geometry(), QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
        // The dialog goes first, since destroying an owner also destroys the windows it owns and
        // would leave hDlg stale.
        DestroyWindow(hDlg);
        DestroyWindow(owner);
    }
}

TEST_F(Desktop, TheWorkAreaIsTheScreensAndPlacesOffItAreTold)
{
    RECT rc;
    EXPECT_TRUE(GetWorkArea(nullptr, &rc));
    RECT rcScreen = ScreenArea();
    EXPECT_TRUE(EqualRect(&rc, &rcScreen));
    // Only the first 50 of its 350 pixels of width are on the screen, which is enough for TRUE.
    RECT rcPart{rcScreen.right - 50, 10, rcScreen.right + 300, 200};
    EXPECT_TRUE(GetWorkArea(&rcPart, &rc));
    RECT rcOff{rcScreen.right + 100, 10, rcScreen.right + 400, 200};
    // This one starts 100 pixels past the edge. The answer is FALSE, yet rc must still hold the
    // work area afterwards.
    EXPECT_FALSE(GetWorkArea(&rcOff, &rc));
    EXPECT_TRUE(EqualRect(&rc, &rcScreen));
}

TEST_F(Desktop, APlacementTellsTheNormalRectangleOfAMaximisedWindow)
{
    HWND hwnd = Top(30, 40, 300, 200);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // Position plus size: 30 + 300 = 330 and 40 + 200 = 240.
    RECT want{30, 40, 330, 240};
    EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &want));
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The normal rectangle is the one the window would be restored to, so maximising must not
    // change it.
    EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &want));
    EXPECT_FALSE(GetWindowPlacement(0, &wp));
}
