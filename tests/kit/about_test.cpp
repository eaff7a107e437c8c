/*
** The About box and the credits dialog: their texts, closing with Enter,
** Escape and the system menu, and screenshots.
*/
#include "kit/about.h"

#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/dialog.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

namespace {

class AboutTest : public ::testing::Test {
protected:
    void SetUp() override { DialogTestStart(); }
};

TEST_F(AboutTest, AboutBoxShowsTheProductAndVersionCentredAndClosesWithEnter)
{
    bool bChecked = false;
    // The steps are armed before the box is shown because ShowAboutDialog returns only once the
    // box has closed. The first step reads the texts and the place, the second closes it.
    ArmScript({[&](HWND hDlg) {
        EXPECT_EQ(hwndModalDLG, hDlg);
        char caption[64];
        GetWindowText(hDlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "About Cardinex");
        EXPECT_EQ(ItemText(hDlg, 101), "Cardinex");
        EXPECT_EQ(ItemText(hDlg, 103), "Version 1.01");
        RECT rc;
        GetWindowRect(hDlg, &rc);
        // Halving whole numbers drops a remainder, so the centres may differ by one pixel.
        EXPECT_NEAR((rc.left + rc.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR((rc.top + rc.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
        bChecked = true;
    }, [](HWND hDlg) {
        SaveWindowImage(hDlg, "about.png");
        PressKey(hDlg, VK_RETURN);
    }});
    ShowAboutDialog(0);
    // The flag proves that the first step ran to its end; without it, expectations in a step that
    // never ran would pass unnoticed.
    EXPECT_TRUE(bChecked);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(hwndModalDLG, 0);
}

TEST_F(AboutTest, CreditsNameTheTeamAndCloseWithEscapeOrTheSystemMenu)
{
    ArmScript({[](HWND hDlg) {
        char caption[64];
        GetWindowText(hDlg, caption, sizeof caption);
        EXPECT_STREQ(caption, "Development Team");
        SaveWindowImage(hDlg, "credits.png");
        PressKey(hDlg, VK_ESCAPE);
    }});
    ShowCreditsDialog(0);
    EXPECT_EQ(StepsLeft(), 0u);
    // The close message is posted, not sent, so the step returns before the dialog handles it.
    // This also shows that the credits open a second time.
    ArmScript({[](HWND hDlg) { PostMessage(hDlg, WM_CLOSE, 0, 0); }});
    ShowCreditsDialog(0);
    EXPECT_EQ(StepsLeft(), 0u);
}

}  // namespace
