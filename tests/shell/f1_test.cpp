/*
** F1 inside a modal dialog: the help filter turns it into the context-help
** command of the frame, the dialog names its topic, and the help window
** opens there; a dialog without a topic of its own gets its owner's.
*/
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/dialog.h"
#include "platform/help.h"
#include "platform/loop.h"
#include "platform/win/help_viewer.h"
#include "platform/window.h"
#include "reports/print.h"
#include "kit/about.h"
#include "kit/globals.h"
#include "kit/help.h"
#include "kit/private_messages.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Plays the frame's part in context help. PM_HELPCONTEXT is answered through the global
// dwHelpContext, not through the return value, which is 0 either way.
LRESULT TESTFRAMEPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && wParam == 55) {
        MainContextHelp();
        return 0;
    }
    if (msg == PM_HELPCONTEXT) {
        dwHelpContext = HELP_FRAME;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class F1Help : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogTestStart();
        // A window class lasts as long as the process and a second registration of the same name
        // fails, so only the first test registers it.
        static bool bRegistered = false;
        if (!bRegistered) {
            WNDCLASS wc {};
            wc.lpfnWndProc = TESTFRAMEPROC;
            wc.lpszClassName = "TestHelpFrame";
            RegisterClass(&wc);
            bRegistered = true;
        }
        hwndFrame = CreateWindow("TestHelpFrame", "Cardinex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400, 0,
                                 0, 0, nullptr);
        // Installed once the frame exists, since F1 in a dialog ends in a command to hwndFrame;
        // TearDown removes the hook before it destroys the frame.
        lpfnWindowsHook = SetWindowsHook(WH_MSGFILTER, HELPMESSAGEFILTER);
    }
    void TearDown() override
    {
        UnhookWindowsHook(WH_MSGFILTER, HELPMESSAGEFILTER);
        QuitHelp("./cardinex.hlp");
        DestroyWindow(hwndFrame);
        hwndFrame = 0;
    }
};

TEST_F(F1Help, F1InAModalDialogOpensThatDialogsTopic)
{
    DWORD dwShown = 0;
    // The steps run inside the dialog's own modal loop. The second reads the topic while the
    // dialog is still open, then closes it; PrinterSetup returns only after that.
    ArmScript({
        [](HWND hDlg) { PressKey(hDlg, VK_F1); },
        [&](HWND hDlg) {
            dwShown = HelpViewerContext();
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    PrinterSetup(hwndFrame);
    // Nothing left means both steps ran; otherwise dwShown might just be its initial 0.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(dwShown, HELP_PRINTERSETUP);
    ASSERT_NE(HelpViewerWidget(), nullptr);
    EXPECT_TRUE(HelpViewerWidget()->windowTitle().endsWith("Printer setup"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(F1Help, ADialogWithoutATopicGetsTheMainWindowsTopic)
{
    DWORD dwShown = 0;
    ArmScript({
        [](HWND hDlg) { PressKey(hDlg, VK_F1); },
        [&](HWND hDlg) {
            dwShown = HelpViewerContext();
            PressKey(hDlg, VK_RETURN);
        },
    });
    ShowAboutDialog(hwndFrame);
    EXPECT_EQ(StepsLeft(), 0u);
    // The topic can come from TESTFRAMEPROC, which names HELP_FRAME when asked.
    EXPECT_EQ(dwShown, HELP_FRAME);
}

}  // namespace
