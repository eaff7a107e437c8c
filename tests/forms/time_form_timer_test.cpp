/*
** "&Get Timer" against the program's own timer window: the started
** program, offscreen, its timer opened from the launch pad, run for a while
** at a rate, and a time form taking the timer's whole minutes and rate.
*/
#include "tests/shell/shell_test_support.h"

#include "forms/form_common.h"
#include "forms/form_dialogs.h"
#include "forms/time_form.h"
#include "forms/timer.h"
#include "forms/timer_clock.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/toolbar.h"
#include "store/records.h"
#include "tests/masters/settings_test_support.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"

#include <cstring>

namespace {

int64_t g_llNow = 0;
int64_t FakeClock() { return g_llNow; }

class TimeFormTimer : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        g_llNow = 1000000;
        TimerSetClockFunction(FakeClock);
    }
    void TearDown() override
    {
        ShellWindowTest::TearDown();
        TimerSetClockFunction(nullptr);
    }
};

TEST_F(TimeFormTimer, GetTimerTakesTheRunningTimersMinutesAndRate)
{
    /* No office here: a form whose billing option is none reads no record. */
    WriteSettings("[FormDefaults]\nTimeFormProfile=8\n");
    Start();
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQTIMEFORM));
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));
    p->h.nCode = RQ_NEWTIMEFORM;
    std::strcpy(p->h.szOwner, NEWFORM_FOLDER);
    std::strcpy(p->rec.c.szClient, "Acme");
    LocalUnlock(h);

    /* No timer yet: the button is off. */
    ArmScript({[](HWND hDlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_TIME_GETTIMER)));
        PressKey(hDlg, VK_ESCAPE);
    }});
    EXPECT_EQ(RunWorkFormDialog(hwndFrame, h, FORM_NEW), 0);

    /* The timer at 60.00 an hour, run for 59 minutes and 59 seconds. */
    Key('6', false, true);
    Drain();
    HWND hwndTimer = ToolBarItemWindow(TOOLBAR_TIMER);
    ASSERT_NE(hwndTimer, 0);
    HWND hwndClock = GetDlgItem(hwndTimer, IDC_CLOCK);
    HWND hwndRate = GetDlgItem(hwndClock, IDC_CLOCKRATE);
    SetFocus(hwndRate);
    SendMessage(hwndRate, EM_SETSEL, 0, MAKELONG(0, -1));
    TypeText(hwndRate, "60");
    Key(VK_TAB);
    Drain();
    SendMessage(GetDlgItem(hwndClock, IDC_CLOCKSTART), BM_CLICK, 0, 0);
    Drain();
    g_llNow += 3599 * 1000;
    SendMessage(hwndClock, WM_TIMER, CLOCK_TICK_ID, 0);
    Drain();
    ASSERT_EQ(SendMessage(hwndTimer, PM_GETTIMERSECONDS, 0, 0), 3599);

    ArmScript({
        [](HWND hDlg) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDC_TIME_GETTIMER)));
            ClickItem(hDlg, IDC_TIME_GETTIMER);
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_HOURS), "00:59");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "60.00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), "$59.00");
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(hwndFrame, h, FORM_NEW), 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
    LocalFree(h);
}

}  // namespace
