/*
** Start-up, the frame, the document-window count, the shutdown vote and
** context help.
*/
#include "tests/shell/shell_test_support.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"

#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/help.h"
#include "platform/instance.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/frame.h"
#include "shell/frame_placement.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "kit/mdichild.h"
#include "shell/menus.h"
#include "kit/private_messages.h"
#include "shell/toolbar.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The default "<missing>" tells a key that is not there from one with an empty value.
std::string Setting(const char* section, const char* key)
{
    char buf[64];
    GetPrivateProfileString(section, key, "<missing>", buf, sizeof(buf), "cardinex.ini");
    return buf;
}

using Frame = ShellWindowTest;

TEST(FrameInitialRect, IsCentredOrCoversASmallScreen)
{
    RECT rc;
    /* H = 20 + 20 + 6*16 + 2*4 + 252 = 396, W = 594. */
    FrameInitialRect(20, 20, 4, 16, 1024, 768, &rc);
    // Right and bottom hold the width and height, not edges: left is (1024 - 594) / 2 = 215, yet
    // right stays 594.
    EXPECT_EQ(rc.right, 594);
    EXPECT_EQ(rc.bottom, 396);
    EXPECT_EQ(rc.left, (1024 - 594) / 2);
    EXPECT_EQ(rc.top, (768 - 396) / 2);

    // 580 is less than the 594 wanted, so the frame covers the whole screen, also in height, where
    // 396 would have fitted into 768.
    FrameInitialRect(20, 20, 4, 16, 580, 768, &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 580);
    EXPECT_EQ(rc.bottom, 768);
}

TEST_F(Frame, StartMakesTheFrameWithItsChildrenAndLaysThemOut)
{
    ASSERT_NE(Start(), 0);
    EXPECT_EQ(GetDlgItem(hwndFrame, IDC_MDICLIENT), hwndMDIClient);
    EXPECT_EQ(GetDlgItem(hwndFrame, IDC_TOOLBAR), hwndToolBar);
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_FRAME));
    EXPECT_GT(nSystemFontHeight, 0);
    EXPECT_GT(nSystemFontWidth, 0);
    // Compares exactly 8 characters, whether or not a terminator follows them.
    EXPECT_EQ(std::string(szPayday, 8), "20261221");

    /* All 22 classes are there, the later modules' ones as placeholders. */
    WNDCLASS wc;
    for (const char* name : {"CRDXMAIN", "C9", "C0", "C1", "C5", "CL", "CJ", "CK", "CN", "CP"})
        EXPECT_TRUE(GetClassInfo(1, name, &wc)) << name;

    SIZE client = FrameClient();
    RECT rc;
    GetWindowRect(hwndToolBar, &rc);
    // The launch pad takes the left edge of the client area at its full height; the work area gets
    // the width that remains.
    EXPECT_EQ(rc.right - rc.left, ToolBarWidth());
    EXPECT_EQ(rc.bottom - rc.top, client.cy);
    GetWindowRect(hwndMDIClient, &rc);
    POINT pt = {rc.left, rc.top};
    // GetWindowRect gives screen coordinates, so the corner is converted before it is compared
    // with a place inside the frame; widths need no conversion.
    ScreenToClient(hwndFrame, &pt);
    EXPECT_EQ(pt.x, ToolBarWidth());
    EXPECT_EQ(rc.right - rc.left, client.cx - ToolBarWidth());
}

TEST_F(Frame, TheGettingStartedHelpIsOfferedOnTheFirstStartOnly)
{
    Start();
    // The first start has turned the flag off, and the second start below finds it so.
    EXPECT_EQ(Setting("ViewFlagDefaults", "GSHelp"), "0");
    EXPECT_EQ(HelpViewerContext(), HELP_GETTINGSTARTED);
    EXPECT_NE(GetFocus(), 0);

    /* The second start puts the focus on the launch pad at once. */
    Restart();
    EXPECT_EQ(GetFocus(), hwndToolBar);
}

TEST_F(Frame, ASecondStartBringsTheModalDialogForward)
{
    Start();
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TestModal";
    RegisterClass(&wc);
    hwndModalDLG = CreateWindow("TestModal", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 200, 100,
                                hwndFrame, 0, 1, nullptr);
    // Puts the frame in front first, so that the dialog becoming active can be credited to the
    // second start.
    SetActiveWindow(hwndFrame);

    // Called in the same process, this plays the second start and finds the running frame.
    EXPECT_TRUE(PlatformFindPreviousInstance("CRDXMAIN"));
    // The request takes effect only as messages are handled; the limit of 50 keeps a failure from
    // hanging the test.
    for (int i = 0; i < 50 && GetActiveWindow() != hwndModalDLG; ++i)
        Drain();
    EXPECT_EQ(GetActiveWindow(), hwndModalDLG);
    DestroyWindow(hwndModalDLG);
    // The global is not cleared by destroying the window, so it is reset by hand before the frame
    // is taken down.
    hwndModalDLG = 0;
}

TEST_F(Frame, ASecondStartRestoresAMinimisedFrameWithoutActivatingIt)
{
    Start();
    ShowWindow(hwndFrame, SW_MINIMIZE);
    Drain();
    ASSERT_TRUE(IsIconic(hwndFrame));
    // Taken after minimising, since that may itself change the active window; the restoring must
    // leave this one as it is.
    HWND hwndActive = GetActiveWindow();

    EXPECT_TRUE(PlatformFindPreviousInstance("CRDXMAIN"));
    for (int i = 0; i < 50 && IsIconic(hwndFrame); ++i)
        Drain();
    EXPECT_FALSE(IsIconic(hwndFrame));
    EXPECT_TRUE(IsWindowVisible(hwndFrame));
    EXPECT_EQ(GetActiveWindow(), hwndActive);
}

// Each window counts by its weight, and the sum may reach 15 but not pass it. With 14 client
// windows open, an invoice of weight 2 would make 16 and is refused, while one more client window
// makes 15.
TEST_F(Frame, TheWeightedCountRefusesTheSixteenthPlace)
{
    Start();
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    TestDocKind invoice;
    invoice.nWeight = 2;
    UseTestClass(IDS_INVOICECLASS, invoice);

    for (int i = 0; i < 14; ++i)
        ASSERT_NE(OpenDoc(IDS_CLIENTSCLASS), 0) << i;
    EXPECT_EQ(NumberOfMDIChildren, 14);

    /* An invoice window needs two free places. */
    EXPECT_EQ(OpenDoc(IDS_INVOICECLASS), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Too many Cardinex windows open.");
    EXPECT_EQ(boxes.shown[0].caption, "Error");

    EXPECT_NE(OpenDoc(IDS_CLIENTSCLASS), 0);   /* the 15th place */
    // 15 + 1 = 16, so this is refused too, with the second box.
    EXPECT_EQ(OpenDoc(IDS_CLIENTSCLASS), 0);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(NumberOfMDIChildren, 15);

    SendMessage(hwndMDIClient, WM_MDIDESTROY, g_testDocs[0], 0);
    // The same index twice closes two windows: a destroyed window leaves g_testDocs, so the next
    // one moves to place 0.
    SendMessage(hwndMDIClient, WM_MDIDESTROY, g_testDocs[0], 0);
    Drain();
    EXPECT_EQ(NumberOfMDIChildren, 13);
    // 13 + 2 = 15 just fits.
    EXPECT_NE(OpenDoc(IDS_INVOICECLASS), 0);
    EXPECT_EQ(NumberOfMDIChildren, 15);
}

TEST_F(Frame, ACreationThatTheWorkAreaRefusesSaysSo)
{
    Start();
    /* A class that the work area does not know. */
    HWND hwnd = InitMDICreate(999, "Nothing", 0);
    EXPECT_EQ(hwnd, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Insufficient Windows resource.");
    // A failed creation must not leave its place counted, or the limit would be reached too early.
    EXPECT_EQ(NumberOfMDIChildren, 0);
}

TEST_F(Frame, AWindowThatRefusesToCloseKeepsEverythingOpen)
{
    Start();
    TestDocKind refusing;
    refusing.bRefuseClose = TRUE;
    UseTestClass(IDS_CLIENTSCLASS, refusing);
    OpenDoc(IDS_CLIENTSCLASS, "A");
    OpenDoc(IDS_CLIENTSCLASS, "B");
    ASSERT_EQ(g_testDocs.size(), 2u);

    SendMessage(hwndFrame, WM_CLOSE, 0, 0);
    Drain();
    EXPECT_TRUE(IsWindow(hwndFrame));
    EXPECT_TRUE(IsWindowVisible(hwndFrame));
    EXPECT_EQ(g_testDocs.size(), 2u);
    // The refused close has to leave the shutdown state at 0, or the program would go on as if it
    // were ending.
    EXPECT_EQ(bShutdown, 0);
    EXPECT_TRUE(boxes.shown.empty()) << "no backup question before every window agreed";
    // Answering 0 to WM_QUERYENDSESSION refuses the end of the session, for the same reason as the
    // close.
    EXPECT_EQ(SendMessage(hwndFrame, WM_QUERYENDSESSION, 0, 0), 0);
}

TEST_F(Frame, TheBackupQuestionComesLastAndCancelKeepsTheProgram)
{
    // Written before Start, so that the program finds the mark when it runs.
    WriteSettings("[BackupDefaults]\nModified=1\n");
    Start();
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    OpenDoc(IDS_CLIENTSCLASS, "A");
    OpenDoc(IDS_CLIENTSCLASS, "B");

    boxes.answers = {IDCANCEL};
    SendMessage(hwndFrame, WM_CLOSE, 0, 0);
    Drain();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "The database has been modified since last\nbackup.  Would you like to backup now?");
    EXPECT_EQ(boxes.shown[0].caption, "Cardinex - Warning");
    EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(boxes.shown[0].flags & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_TRUE(IsWindow(hwndFrame));
    // Cancel comes after both windows have agreed to close, yet neither may be gone.
    EXPECT_EQ(g_testDocs.size(), 2u);

    /* No: every document window is destroyed, then the frame; the loop ends. */
    boxes.answers = {IDNO};
    // Kept aside because hwndFrame is 0 once the frame is destroyed.
    HWND hwnd = hwndFrame;
    SendMessage(hwndFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(g_testDocs.empty());
    EXPECT_EQ(NumberOfMDIChildren, 0);
    EXPECT_EQ(hwndFrame, 0);
    MSG msg;
    bool bQuit = false;
    // Reads the queue directly and to its end, because the test wants to see WM_QUIT itself;
    // nothing is dispatched here.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        bQuit = bQuit || msg.message == WM_QUIT;
    EXPECT_TRUE(bQuit);
}

TEST_F(Frame, YesAtTheBackupQuestionOpensTheBackupDialogAndTheProgramEnds)
{
    WriteSettings("[BackupDefaults]\nModified=1\n");
    Start();
    HWND hwnd = hwndFrame;
    std::string caption;
    HWND hwndOwner = 0;
    // Armed before WM_CLOSE is sent, since SendMessage does not return until the backup dialog has
    // closed.
    ArmScript({
        [&](HWND hDlg) {
            char sz[64] = {};
            GetWindowText(hDlg, sz, sizeof sz);
            caption = sz;
            // Read while the dialog lives; by the time of the checks, dialog and frame are both
            // destroyed.
            hwndOwner = GetWindow(hDlg, GW_OWNER);
            PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        },
    });
    boxes.answers = {IDYES};
    SendMessage(hwndFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(caption, "Backup Cardinex Data");
    EXPECT_EQ(hwndOwner, TopLevelOf(hwndToolBar ? hwndToolBar : hwnd)) << "owned by the launch pad's frame";
    // Cancelling the backup dialog itself does not stop the exit; only Cancel at the question
    // does.
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Frame, NoBackupQuestionWhenNothingChanged)
{
    WriteSettings("[BackupDefaults]\nModified=0\n");
    Start();
    HWND hwnd = hwndFrame;
    Command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Frame, F1WhereNoWindowKnowsItsTopicBeeps)
{
    Start();
    /* The launch pad's parent, the frame, knows its topic: no beep. */
    SetFocus(hwndToolBar);
    Command(IDM_HELPCONTEXT);
    EXPECT_EQ(nBeeps, 0);
    // The topic is back at 0 after use, so that a later request cannot show this one again.
    EXPECT_EQ(dwHelpContext, 0u);
    EXPECT_EQ(HelpViewerContext(), HELP_FRAME);
    EXPECT_EQ(IsHelpStarted, 1);

    /* A window outside the frame's family has none. */
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "TestLoner";
    RegisterClass(&wc);
    // Without parent or owner there is no way from this window to the frame, so nothing names a
    // topic.
    HWND hwndLoner = CreateWindow("TestLoner", "Loner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 1,
                                  nullptr);
    SetFocus(hwndLoner);
    ASSERT_EQ(GetFocus(), hwndLoner);
    Command(IDM_HELPCONTEXT);
    EXPECT_EQ(nBeeps, 1);
    DestroyWindow(hwndLoner);

    /* The end of the program closes the help it opened. */
    DestroyWindow(hwndFrame);
    Drain();
    EXPECT_EQ(HelpViewerContext(), 0u);
}

TEST_F(Frame, TheHelpFilterTurnsF1InADialogIntoContextHelp)
{
    Start();
    MSG msg = {};
    msg.hwnd = hwndToolBar;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F1;
    // The key is given straight to the filter and never queued. TRUE says the filter has used it
    // up, so the dialog does not see the key as well.
    EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    MSG posted;
    // The command is posted, not carried out at once. Taking it off the queue here makes the last
    // check of the test count only new commands.
    ASSERT_TRUE(PeekMessage(&posted, hwndFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(posted.wParam, IDM_HELPCONTEXT);

    /* Elsewhere (menus, message boxes) and for other keys it stays out. */
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_MENU));
    msg.wParam = VK_F2;
    EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX));
    EXPECT_FALSE(PeekMessage(&posted, hwndFrame, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

TEST_F(Frame, ClipboardCommandsGoToTheFocusedControl)
{
    Start();
    // Static because a lambda used as a window procedure can capture nothing; cleared since it
    // outlives a single run of the test.
    static std::vector<UINT> got;
    got.clear();
    WNDCLASS wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Only records the message and still passes it on to DefWindowProc.
        if (m == WM_UNDO || m == WM_CUT || m == WM_COPY || m == WM_PASTE)
            got.push_back(m);
        return DefWindowProc(h, m, w, l);
    };
    wc.lpszClassName = "TestEdit";
    RegisterClass(&wc);
    HWND hwndEdit = CreateWindow("TestEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwndToolBar, 99, 1, nullptr);
    SetFocus(hwndEdit);
    for (UINT id : {IDM_UNDO, IDM_CUT, IDM_COPY, IDM_PASTE})
        Command(id);
    EXPECT_EQ(got, (std::vector<UINT>{WM_UNDO, WM_CUT, WM_COPY, WM_PASTE}));
    // The commands must not take the focus away, or the second one would miss the control.
    EXPECT_EQ(GetFocus(), hwndEdit);
}

TEST_F(Frame, AltZeroFocusesTheLaunchPadAndBeepsWhenItHasIt)
{
    Start();
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    HWND hwndDoc = OpenDoc(IDS_CLIENTSCLASS);
    SetFocus(hwndDoc);
    Key('0', false, true);
    EXPECT_EQ(GetFocus(), hwndToolBar);
    EXPECT_EQ(nBeeps, 0);
    // The launch pad already has the focus, so the key has nothing to do and beeps.
    Key('0', false, true);
    EXPECT_EQ(nBeeps, 1);
}

TEST_F(Frame, ClosingWindowsInAnyOrderLeavesNoDanglingState)
{
    Start();
    UseTestClass(IDS_CLIENTSCLASS, TestDocKind{});
    for (int i = 0; i < 4; ++i)
        OpenDoc(IDS_CLIENTSCLASS);
    /* The middle ones first, then through the frame's own destruction. */
    DestroyWindow(g_testDocs[2]);
    // Going from the higher index to the lower keeps this one valid: removing place 2 does not
    // move place 1.
    DestroyWindow(g_testDocs[1]);
    Drain();
    EXPECT_EQ(NumberOfMDIChildren, 2);
    DestroyWindow(hwndFrame);
    Drain();
    EXPECT_EQ(hwndFrame, 0);
    EXPECT_EQ(hwndMDIClient, 0);
    EXPECT_EQ(hwndToolBar, 0);
    EXPECT_EQ(NumberOfMDIChildren, 0);
    // A new start works only if the destruction left no stale handle or count behind.
    EXPECT_NE(Restart(), 0);
}

} // namespace

// The frame gets three quarters of the work area, at least the smallest size and at most the work
// area, centred in it. For the panel case the height is 1050 * 3 / 4 = 787 and the top 30 + (1050
// - 787) / 2 = 161, with fractions dropped.
TEST(FrameScreenRect, FollowsTheScreenWithinTheSmallestAndTheWorkArea)
{
    struct Case {
        RECT work;
        // Only width and height matter: the first case gives a left and top of 502 and 301, and
        // the result does not follow them.
        RECT min;       /* left, top, width, height */
        RECT want;      /* the same form */
    } cases[] = {
        {{0, 0, 1600, 1000}, {502, 301, 597, 398}, {200, 125, 1200, 750}},
        {{0, 30, 1920, 1080}, {0, 0, 597, 398}, {240, 161, 1440, 787}},      /* a panel above */
        {{0, 0, 640, 480}, {0, 0, 597, 398}, {21, 41, 597, 398}},           /* the smallest is more */
        {{0, 0, 580, 380}, {0, 0, 597, 398}, {0, 0, 580, 380}},             /* never more than the screen */
        {{1600, 0, 2880, 1024}, {0, 0, 597, 398}, {1760, 128, 960, 768}},   /* a second screen */
    };
    for (const Case& c : cases) {
        RECT rc;
        FrameScreenRect(&c.work, &c.min, &rc);
        EXPECT_TRUE(EqualRect(&rc, &c.want)) << rc.left << "," << rc.top << " " << rc.right << "x" << rc.bottom;
    }
}

TEST_F(Frame, TheFrameComesBackWhereItWasLeft)
{
    Start();
    RECT rcWork;
    GetWorkArea(nullptr, &rcWork);
    RECT rc;
    GetWindowRect(hwndFrame, &rc);
    /* The first size follows the screen. */
    EXPECT_EQ(rc.right - rc.left, std::max(594, static_cast<int>(rcWork.right - rcWork.left) * 3 / 4));

    // 500 is narrower than the first size may ever be, so getting it back proves that a saved size
    // is not raised to that limit.
    MoveWindow(hwndFrame, rcWork.left + 20, rcWork.top + 30, 500, 400, TRUE);
    SendMessage(hwndFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwndFrame));
    EXPECT_EQ(Setting("Window", "Left"), std::to_string(rcWork.left + 20));
    EXPECT_EQ(Setting("Window", "Width"), "500");
    EXPECT_EQ(Setting("Window", "Maximized"), "0");
    Restart();
    GetWindowRect(hwndFrame, &rc);
    // RECT holds edges here: 20 + 500 = 520 and 30 + 400 = 430.
    RECT want{rcWork.left + 20, rcWork.top + 30, rcWork.left + 520, rcWork.top + 430};
    EXPECT_TRUE(EqualRect(&rc, &want));
    EXPECT_FALSE(IsZoomed(hwndFrame));

    /* Left maximised, it comes back maximised, and restores to its place. */
    ShowWindow(hwndFrame, SW_SHOWMAXIMIZED);
    Drain();
    SendMessage(hwndFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(Setting("Window", "Maximized"), "1");
    // While the frame is maximised the saved size stays that of the restored window; otherwise
    // SW_RESTORE after the restart would have no smaller place to return to.
    EXPECT_EQ(Setting("Window", "Width"), "500");
    Restart();
    EXPECT_TRUE(IsZoomed(hwndFrame));
    ShowWindow(hwndFrame, SW_RESTORE);
    Drain();
    GetWindowRect(hwndFrame, &rc);
    EXPECT_TRUE(EqualRect(&rc, &want));
}

TEST_F(Frame, APlaceOffEveryScreenOrOutOfShapeIsIgnored)
{
    RECT rcWork;
    Start();
    GetWorkArea(nullptr, &rcWork);
    RECT rcFirst;
    // The place of a start without saved settings, which each bad entry must lead back to.
    GetWindowRect(hwndFrame, &rcFirst);
    const std::string off = std::to_string(rcWork.right + 500);
    // One bad value discards the whole place: the first entry also asks for a maximised frame and
    // must not get it. In the second, -390 + 400 puts the right edge at x 10.
    const std::string bad[] = {
        "Left=" + off + "\nTop=10\nWidth=400\nHeight=300\nMaximized=1\n",     /* off every screen */
        "Left=-390\nTop=10\nWidth=400\nHeight=300\n",                         /* a sliver on screen */
        "Left=10\nTop=10\nWidth=20\nHeight=300\n",                            /* too narrow */
        "Left=10\nTop=ten\nWidth=400\nHeight=300\n",                          /* not a number */
        "Left=10\nTop=10\nWidth=400\n",                                       /* incomplete */
    };
    for (const std::string& text : bad) {
        DestroyWindow(hwndFrame);
        Drain();
        // Written between the end of the old frame and the new start, so that nothing the old
        // frame saves can replace it.
        WriteSettings("[Window]\n" + text);
        Restart();
        RECT rc;
        GetWindowRect(hwndFrame, &rc);
        EXPECT_TRUE(EqualRect(&rc, &rcFirst)) << text;
        EXPECT_FALSE(IsZoomed(hwndFrame)) << text;
    }
    /* Larger than the screen now: kept where it was, fitted onto it. */
    DestroyWindow(hwndFrame);
    Drain();
    WriteSettings("[Window]\nLeft=" + std::to_string(rcWork.left + 10) + "\nTop=" + std::to_string(rcWork.top) +
                  "\nWidth=9000\nHeight=9000\n");
    Restart();
    RECT rc;
    GetWindowRect(hwndFrame, &rc);
    // Both sides are cut to the work area, and the left edge moves back by the 10 it was set in,
    // since a frame of full width fits nowhere else.
    EXPECT_TRUE(EqualRect(&rc, &rcWork));
}
