/*
** The timer window in the started program, offscreen: opened from the
** launch pad, driven with real clicks and keys, its time read back through
** PM_GETTIMERSECONDS and the launch pad's clock, its Adjust dialog run in
** its modal loop, its icon read back as pixels. The clock it measures with
** is the tests' own, moved by hand; the wall clock is moved apart from it.
*/
#include "tests/shell/shell_test_support.h"

#include "forms/timer.h"
#include "forms/timer_clock.h"
#include "kit/commands.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/datetime.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/mdi.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "platform/win/window_surface.h"
#include "resources/ids/app.h"
#include "shell/toolbar.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"

#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <string>
#include <thread>

namespace {

int64_t g_llNow = 0;                 /* the tests' monotonic clock, in ms */
int64_t FakeClock() { return g_llNow; }
int64_t g_llWall = 0;                /* the wall clock, in seconds */
int64_t FakeWall() { return g_llWall; }

class TimerWindow : public ShellWindowTest {
protected:
    HWND hwndTimer = 0;
    HWND hwndClock = 0;

    void SetUp() override
    {
        ShellWindowTest::SetUp();
        g_llNow = 1000000;
        g_llWall = 1798000000;
        TimerSetClockFunction(FakeClock);
        PlatformSetClockFunction(FakeWall);
    }
    void TearDown() override
    {
        ShellWindowTest::TearDown();
        TimerSetClockFunction(nullptr);
        PlatformSetClockFunction(nullptr);
        PlatformSetTimerLimit(32);
    }

    /* Starts the program and opens the timer with Alt+6. */
    void Open()
    {
        Start();
        SizeFrameClient(900, 640);
        Key('6', false, true);
        Drain();
        hwndTimer = ToolBarItemWindow(TOOLBAR_TIMER);
        ASSERT_NE(hwndTimer, 0);
        hwndClock = GetDlgItem(hwndTimer, IDC_CLOCK);
        ASSERT_NE(hwndClock, 0);
    }
    HWND Control(int id) const { return GetDlgItem(hwndClock, id); }
    std::string Text(int id) const
    {
        char sz[64] = {};
        GetWindowText(Control(id), sz, sizeof sz);
        return sz;
    }
    void Press(int id)
    {
        RECT rc;
        GetClientRect(Control(id), &rc);
        Click(Control(id), rc.right / 2, rc.bottom / 2);
        Drain();
    }
    /* Moves the clock on and delivers the tick as the queue would. */
    void Tick(int64_t llMs)
    {
        g_llNow += llMs;
        SendMessage(hwndClock, WM_TIMER, CLOCK_TICK_ID, 0);
        Drain();
    }
    LONG Seconds() const { return static_cast<LONG>(SendMessage(hwndTimer, PM_GETTIMERSECONDS, 0, 0)); }
    LONG Rate() const { return static_cast<LONG>(SendMessage(hwndTimer, PM_GETTIMERRATE, 0, 0)); }
    LONG PadSeconds() const { return GetWindowLong(hwndToolBarTime, 0); }
    /* Runs Adjust with the script's steps inside its dialog. */
    void Adjust(std::vector<DialogStep> steps)
    {
        ArmScript(std::move(steps));
        Press(IDC_CLOCKADJUST);
        EXPECT_EQ(StepsLeft(), 0u);
    }
};

TEST_F(TimerWindow, OpensStoppedAndTellsTheLaunchPad)
{
    Open();
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Start");
    EXPECT_EQ(Text(IDC_CLOCKADJUST), "Adjust...");
    EXPECT_EQ(Text(IDC_CLOCKRESET), "Reset");
    EXPECT_EQ(Text(IDC_CLOCKRATE), "0.00");
    EXPECT_EQ(Seconds(), 0);
    EXPECT_EQ(Rate(), 0);
    EXPECT_EQ(GetWindowWord(hwndToolBarTime, 4), 16);
    /* The clock is a centred square inside the window. */
    RECT rcTimer, rcClock;
    GetClientRect(hwndTimer, &rcTimer);
    GetWindowRect(hwndClock, &rcClock);
    EXPECT_EQ(rcClock.right - rcClock.left, rcClock.bottom - rcClock.top);
    EXPECT_GE(rcClock.right - rcClock.left, 10 * nSystemFontHeight);
    /* The focus goes to the clock's Start button, drawn as the default. */
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKSTART));
    EXPECT_EQ(GetWindowLong(Control(IDC_CLOCKSTART), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
}

TEST_F(TimerWindow, StartNinetySecondsStopKeepsNinetySeconds)
{
    Open();
    Press(IDC_CLOCKSTART);
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Stop");
    Tick(1000);
    EXPECT_EQ(GetWindowWord(hwndToolBarTime, 4), 32);   /* the colon blinks */
    Tick(1000);
    EXPECT_EQ(GetWindowWord(hwndToolBarTime, 4), 16);
    Tick(88000);
    EXPECT_EQ(PadSeconds(), 90);
    Press(IDC_CLOCKSTART);
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Start");
    g_llNow += 600000;                                  /* stopped: nothing counts */
    EXPECT_EQ(Seconds(), 90);
    EXPECT_EQ(PadSeconds(), 90);
}

TEST_F(TimerWindow, TheWallClockJumpingEitherWayChangesNothingAndASleepCountsOnce)
{
    Open();
    Press(IDC_CLOCKSTART);
    Tick(5000);
    g_llWall -= 3 * 3600;                              /* set back three hours */
    Tick(1000);
    EXPECT_EQ(Seconds(), 6);
    g_llWall += 5 * 3600;                              /* and forward five */
    Tick(1000);
    EXPECT_EQ(Seconds(), 7);
    /* Two hours asleep: the tick that was due comes once, late, and the
    ** one after a second later. */
    Tick(2 * 3600 * 1000);
    EXPECT_EQ(Seconds(), 7207);
    Tick(1000);
    EXPECT_EQ(Seconds(), 7208);
    EXPECT_EQ(PadSeconds(), 7208);
}

TEST_F(TimerWindow, RateAndKeyboardFollowTheClocksOrder)
{
    Open();
    /* Right, Down and Tab go round the controls; Left back. */
    Key(VK_RIGHT);
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKADJUST));
    EXPECT_EQ(GetWindowLong(Control(IDC_CLOCKADJUST), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLong(Control(IDC_CLOCKSTART), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    Key(VK_DOWN);
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKRESET));
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKRATE));
    Key(VK_RIGHT);                                     /* the rate field keeps its arrows */
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKRATE));
    Key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKRESET));
    Key(VK_TAB);
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKSTART));
    Key(VK_LEFT);
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKRATE));

    /* The rate is read when the field loses the focus. */
    SendMessage(Control(IDC_CLOCKRATE), EM_SETSEL, 0, MAKELONG(0, -1));
    TypeText(Control(IDC_CLOCKRATE), "60");
    Key(VK_RETURN);                                    /* Enter moves on from the field */
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKSTART));
    EXPECT_EQ(Text(IDC_CLOCKRATE), "60.00");
    EXPECT_EQ(Rate(), 6000);

    /* Enter presses the focused button. */
    Key(VK_RETURN);
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Stop");
    Tick(1800 * 1000);
    EXPECT_EQ(Seconds(), 1800);
    Key(VK_RETURN);
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Start");

    /* A rate no rate can hold is taken as none. */
    SetFocus(Control(IDC_CLOCKRATE));
    SetWindowText(Control(IDC_CLOCKRATE), "99999999999");
    Key(VK_TAB);
    EXPECT_EQ(Rate(), 0);
    EXPECT_EQ(Text(IDC_CLOCKRATE), "0.00");
}

TEST_F(TimerWindow, ResetWhileRunningCountsOnFromZero)
{
    Open();
    Press(IDC_CLOCKSTART);
    Tick(42000);
    Press(IDC_CLOCKRESET);
    EXPECT_EQ(Seconds(), 0);
    EXPECT_EQ(PadSeconds(), 0);
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Stop");
    Tick(3000);
    EXPECT_EQ(Seconds(), 3);
    /* The menu's Reset acts as the button. */
    SendMessage(hwndTimer, WM_COMMAND, IDM_TIMERRESET, 0);
    EXPECT_EQ(Seconds(), 0);
}

TEST_F(TimerWindow, AdjustSetsAddsAndDeducts)
{
    Open();
    /* Set to 01:30, whatever it held. */
    Press(IDC_CLOCKSTART);
    Tick(61000);
    Adjust({[](HWND hDlg) {
                EXPECT_EQ(ItemText(hDlg, IDC_TIMERCURRENT), "00:01");
                EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_ADJUSTADD));
                SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "1:30");
                CheckRadioButton(hDlg, IDC_ADJUSTADD, IDC_ADJUSTSET, IDC_ADJUSTSET);
            },
            [](HWND hDlg) { SendMessage(hDlg, WM_COMMAND, IDC_ADJUSTOK, 0); }});
    EXPECT_EQ(Seconds(), 5400);
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Start");           /* Adjust stopped the clock */
    EXPECT_EQ(GetFocus(), Control(IDC_CLOCKADJUST));

    /* 61 minutes 20 seconds less 02:00 leaves the 20 seconds. */
    Adjust({[](HWND hDlg) {
                SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "1:01");
                CheckRadioButton(hDlg, IDC_ADJUSTADD, IDC_ADJUSTSET, IDC_ADJUSTSET);
                SendMessage(hDlg, WM_COMMAND, IDC_ADJUSTOK, 0);
            }});
    Press(IDC_CLOCKSTART);
    Tick(20000);
    Press(IDC_CLOCKSTART);
    EXPECT_EQ(Seconds(), 3680);
    Adjust({[](HWND hDlg) {
                SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "2:00");
                CheckRadioButton(hDlg, IDC_ADJUSTADD, IDC_ADJUSTSET, IDC_ADJUSTDEDUCT);
                SendMessage(hDlg, WM_COMMAND, IDC_ADJUSTOK, 0);
            }});
    EXPECT_EQ(Seconds(), 20);

    /* A negative adjustment shows as 00:00 once the field is left; Cancel
    ** changes nothing. */
    Adjust({[](HWND hDlg) {
                SetFocus(GetDlgItem(hDlg, IDC_TIMERADJUSTMENT));
                SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "-1:00");
                SetFocus(GetDlgItem(hDlg, IDC_ADJUSTDEDUCT));
            },
            [](HWND hDlg) {
                EXPECT_EQ(ItemText(hDlg, IDC_TIMERADJUSTMENT), "00:00");
                SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "10:00");
                SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
            }});
    EXPECT_EQ(Seconds(), 20);
}

TEST_F(TimerWindow, PastOneHundredHoursTheDisplayWrapsAndTheSecondsAreKept)
{
    Open();
    Adjust({[](HWND hDlg) {
        SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "99:59");
        CheckRadioButton(hDlg, IDC_ADJUSTADD, IDC_ADJUSTSET, IDC_ADJUSTSET);
        SendMessage(hDlg, WM_COMMAND, IDC_ADJUSTOK, 0);
    }});
    EXPECT_EQ(Seconds(), 359940);
    Press(IDC_CLOCKSTART);
    Tick(59000);
    EXPECT_EQ(PadSeconds(), 359999);
    Tick(61000);
    EXPECT_EQ(PadSeconds(), 60);
    /* Deducting two minutes brings back 99:59: the hundred hours were kept. */
    Adjust({[](HWND hDlg) {
        EXPECT_EQ(ItemText(hDlg, IDC_TIMERCURRENT), "00:01");
        SetDlgItemText(hDlg, IDC_TIMERADJUSTMENT, "0:02");
        CheckRadioButton(hDlg, IDC_ADJUSTADD, IDC_ADJUSTSET, IDC_ADJUSTDEDUCT);
        SendMessage(hDlg, WM_COMMAND, IDC_ADJUSTOK, 0);
    }});
    EXPECT_EQ(Seconds(), 359940);
}

TEST_F(TimerWindow, WithoutATickLeftTheClockSaysSoAndStaysStopped)
{
    Open();
    PlatformSetTimerLimit(0);
    Press(IDC_CLOCKSTART);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "No Windows' Timers available");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(Text(IDC_CLOCKSTART), "Start");
    g_llNow += 5000;
    EXPECT_EQ(Seconds(), 0);
}

TEST_F(TimerWindow, TheTickRunsOnWhileAModalDialogIsOpen)
{
    Open();
    Press(IDC_CLOCKSTART);
    /* Another dialog's modal loop (the Adjust template run on its own, so
    ** that the clock is not stopped): the real one-second tick comes. */
    LONG lOther = 0;
    LONG lSeen = -1;
    std::vector<DialogStep> steps;
    steps.push_back([](HWND) {
        g_llNow += 42000;
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    });
    for (int i = 0; i < 5; ++i)
        steps.push_back([](HWND) {});
    steps.push_back([&](HWND hDlg) {
        lSeen = GetWindowLong(hwndToolBarTime, 0);
        SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    ArmScript(steps);
    LoadGenericParamDialog(hwndFrame, IDS_ADJUSTTIMERDIALOG, ADJUSTTIMERDLG, reinterpret_cast<LPARAM>(&lOther));
    EXPECT_EQ(lSeen, 42);
}

TEST_F(TimerWindow, TheIconShowsTheTimeAndClosingClearsTheLaunchPad)
{
    Open();
    Press(IDC_CLOCKSTART);
    Tick(3 * 3600 * 1000 + 25 * 60 * 1000);
    ShowWindow(hwndTimer, SW_MINIMIZE);
    Drain();
    ASSERT_TRUE(IsIconic(hwndTimer));
    EXPECT_EQ(SendMessage(hwndTimer, PM_ARRANGEWEIGHT, 0, 0), 8);
    Tick(1000);
    EXPECT_EQ(GetWindowLong(hwndTimer, 0), 3 * 3600 + 25 * 60 + 1);
    UpdateWindow(hwndTimer);
    Drain();
    /* The top quarter of the icon is the workspace, the middle half holds
    ** lit segments. */
    RECT rcIcon, rcFrame;
    GetWindowRect(hwndTimer, &rcIcon);
    GetWindowRect(hwndFrame, &rcFrame);
    const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
    ASSERT_NE(pImage, nullptr);
    const QImage& image = *pImage;
    int x0 = rcIcon.left - rcFrame.left, y0 = rcIcon.top - rcFrame.top;
    int cx = rcIcon.right - rcIcon.left, cy = rcIcon.bottom - rcIcon.top;
    COLORREF crWork = GetSysColor(COLOR_APPWORKSPACE), crText = GetSysColor(COLOR_WINDOWTEXT);
    auto at = [&](int x, int y) {
        QRgb p = image.pixel(x0 + x, y0 + y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    (void)cy;
    EXPECT_EQ(at(cx / 2, 2), crWork);
    int nLit = 0;
    for (int y = 0; y < 36 / 2; ++y)
        for (int x = 2; x < cx - 2; ++x)
            nLit += at(x, 36 / 4 + y) == crText;
    EXPECT_GT(nLit, 20);

    /* Closing the timer ends its tick and leaves the launch pad at zero. */
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwndTimer, 0);
    Drain();
    EXPECT_EQ(ToolBarItemWindow(TOOLBAR_TIMER), 0);
    EXPECT_EQ(PadSeconds(), 0);
}

TEST_F(TimerWindow, ARunningTimerLooksFinished)
{
    Open();
    SetFocus(Control(IDC_CLOCKRATE));
    SetWindowText(Control(IDC_CLOCKRATE), "85");
    Key(VK_TAB);
    Press(IDC_CLOCKSTART);
    Tick((1 * 3600 + 47 * 60 + 12) * 1000);
    UpdateWindow(hwndFrame);
    Drain();
    const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
    ASSERT_NE(pImage, nullptr);
    EXPECT_TRUE(pImage->save(QCoreApplication::applicationDirPath() + "/timer-running.png"));
}

} // namespace
