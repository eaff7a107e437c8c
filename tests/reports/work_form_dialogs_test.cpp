/*
** The dialogs of the work-form reports: the form analysis's secondary sort
** (which two buttons, their words and letters), its checks and what it
** stores, and the work in process dialog's selection protocol with its
** drawer.
*/
#include "tests/reports/invoice_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/core/message_box.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "reports/preview.h"
#include "reports/report_dialog.h"
#include "reports/work_form_layout.h"
#include "reports/work_form_reports.h"
#include "resources/ids/app.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

/* A stand-in for the Work Forms drawer: it answers PM_QUERYSELECTION and
** its list (child 13) notes the PM_SELECTIONS it gets. */
LRESULT g_nDrawerSelection = 0;
// The wParam of each PM_SELECTIONS in order of arrival. It outlives a single dialog, so a test
// clears it before each run it wants to judge.
std::vector<WPARAM> g_listSelections;
// SetUp also makes the frame window from this procedure, so the window that owns the dialogs is
// the one that answers the selection query.
LRESULT DRAWERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == PM_QUERYSELECTION)
        return g_nDrawerSelection;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
LRESULT DRAWERLISTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == PM_SELECTIONS) {
        g_listSelections.push_back(wParam);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WorkFormDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        InvoiceTestStart("forms.pdf");
        UnitsSetToday(2024, 3, 15);
        // Window classes stay registered for the whole process, and registering a name twice
        // fails, so only the first test to run does it.
        static bool bRegistered = false;
        if (!bRegistered) {
            const struct {
                const char* pszName;
                WNDPROC pfn;
            } classes[] = {{"TestDrawer", DRAWERPROC}, {"TestDrawerList", DRAWERLISTPROC}};
            for (const auto& c : classes) {
                WNDCLASS wc {};
                wc.lpfnWndProc = c.pfn;
                wc.lpszClassName = c.pszName;
                RegisterClass(&wc);
            }
            // The page area inside the preview dialog is served by PREVIEWWNDPROC; its class has
            // to exist before a test opens a preview.
            WNDCLASS area {};
            area.lpfnWndProc = PREVIEWWNDPROC;
            area.cbWndExtra = 2;
            area.lpszClassName = "CM";
            RegisterClass(&area);
            bRegistered = true;
        }
        hwndFrame = CreateWindow("TestDrawer", "Cardinex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, 0, 0, 0,
                                 nullptr);
        // Comes last, so that a test's count of message boxes starts from zero.
        ClearBoxes();
    }
    void TearDown() override
    {
        DestroyWindow(hwndFrame);
        hwndFrame = 0;
        UnitsSetToday(0, 0, 0);
        InvoiceTestEnd();
    }
    static bool Shown(HWND hDlg, int id) { return IsWindowVisible(GetDlgItem(hDlg, id)) != 0; }
    // The top edge in screen coordinates, which grow downwards: of two controls the one with the
    // smaller value stands higher.
    static int Top(HWND hDlg, int id)
    {
        RECT rc;
        GetWindowRect(GetDlgItem(hDlg, id), &rc);
        return rc.top;
    }
};

// Runs the dialog once for each primary grouping. The grouping already used as primary is hidden,
// and the other two are shown with the first one checked. By client, for example, these are
// Professional with the letter R and Activity with Y, while Client is hidden.
TEST_F(WorkFormDialogs, TheSecondarySortOffersTheOtherTwoWordsWithLettersOfTheirOwn)
{
    const struct {
        int nPrimary;
        const char* pszCaption;
        int idFirst, idSecond, idHidden;
        const char *pszFirst, *pszSecond;
    } cases[] = {
        {GROUP_CLIENT, "Form Analysis by Client", IDC_FA_PROFESSIONAL, IDC_FA_ACTIVITY, IDC_FA_CLIENT, "P&rofessional",
         "Activit&y"},
        {GROUP_PROFESSIONAL, "Form Analysis by Professional", IDC_FA_CLIENT, IDC_FA_ACTIVITY, IDC_FA_PROFESSIONAL,
         "C&lient", "Activit&y"},
        {GROUP_ACTIVITY, "Form Analysis by Activity", IDC_FA_CLIENT, IDC_FA_PROFESSIONAL, IDC_FA_ACTIVITY, "C&lient",
         "P&rofessional"},
    };
    for (const auto& c : cases) {
        // The dialog is modal, so its step has to be armed before the report is run. The step ends
        // with Cancel, which lets the run return, and StepsLeft() then proves that the step was
        // reached and not passed over.
        ArmScript({[&](HWND hDlg) {
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            EXPECT_STREQ(sz, c.pszCaption);
            EXPECT_TRUE(Shown(hDlg, c.idFirst) && Shown(hDlg, c.idSecond)) << c.pszCaption;
            EXPECT_FALSE(Shown(hDlg, c.idHidden)) << c.pszCaption;
            EXPECT_EQ(ItemText(hDlg, c.idFirst), c.pszFirst);
            EXPECT_EQ(ItemText(hDlg, c.idSecond), c.pszSecond);
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, c.idFirst));
            EXPECT_FALSE(IsDlgButtonChecked(hDlg, c.idSecond));
            EXPECT_LT(Top(hDlg, c.idFirst), Top(hDlg, c.idSecond)) << "the first stands above the second";
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED))) << "nothing is selected";
            SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        }});
        RunFormAnalysisReport(hwndFrame, c.nPrimary);
        EXPECT_EQ(StepsLeft(), 0u);
    }
}

TEST_F(WorkFormDialogs, PrintOrPreviewChecksThePeriodAndTheCopiesAndStoresTheOptions)
{
    // All three steps work on the same dialog: a refused press leaves it open, and the next step
    // finds the focus on the field at fault. First the period is reversed (02/01 to 01/31), then
    // 26 copies are refused, and the third press is accepted.
    ArmScript({
        [](HWND hDlg) {
            SetDlgItemText(hDlg, IDC_REPORT_FROM, "02/01/24");
            SetDlgItemText(hDlg, IDC_REPORT_TO, "01/31/24");
            CheckRadioButton(hDlg, IDC_REPORT_SUMMARY, IDC_REPORT_ITEMIZED, IDC_REPORT_ITEMIZED);
            SendMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0);
        },
        [](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_REPORT_FROM)) << "from after to";
            SetDlgItemText(hDlg, IDC_REPORT_FROM, "01/01/24");
            SetDlgItemText(hDlg, IDC_REPORT_COPIES, "26");
            SendMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0);
        },
        [](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_REPORT_COPIES));
            SetDlgItemText(hDlg, IDC_REPORT_COPIES, "2");
            // With Professional as primary the dialog opens with Client checked as the secondary
            // sort, so Client's check has to go when Activity is chosen.
            CheckRadioButton(hDlg, IDC_FA_CLIENT, IDC_FA_ACTIVITY, IDC_FA_ACTIVITY);
            CheckDlgButton(hDlg, IDC_FA_CLIENT, 0);
            /* The preview is a modal dialog of its own, with a script of its own. */
            ArmScript({[](HWND hPreview) {
                char sz[64];
                GetWindowText(hPreview, sz, sizeof sz);
                EXPECT_STREQ(sz, "Cardinex: Form Analysis");
                EXPECT_EQ(ItemText(hPreview, IDC_PREVIEWPAGE), "Page 1 of 1");
                SendMessage(hPreview, WM_COMMAND, IDC_PREVIEWCLOSE, 0);
            }});
            // The preview runs inside this call, which is why its script is armed just above; its
            // step closes it again so that the call can return.
            SendMessage(hDlg, WM_COMMAND, IDC_REPORT_PREVIEW, 0);
        },
    });
    RunFormAnalysisReport(hwndFrame, GROUP_PROFESSIONAL);
    EXPECT_EQ(StepsLeft(), 0u);
    // One box for the reversed period and one for the 26 copies; the accepted press adds none.
    ASSERT_EQ(Boxes().size(), 2u);
    REPORTOPTIONS ro;
    ASSERT_TRUE(ReadReportOptions(&ro));
    EXPECT_EQ(ro.nReportCopies, 2);
    // Active was never touched in the steps, so it is the default that is stored beside the chosen
    // Itemized.
    EXPECT_EQ(ro.bReportFlags, REPORTFLAG_ACTIVE | REPORTFLAG_ITEMIZED);
    EXPECT_EQ(std::string(ro.achFromDate, 8), "20240101");
    EXPECT_EQ(std::string(ro.achToDate, 8), "20240131");
}

TEST_F(WorkFormDialogs, WorkInProcessAsksTheDrawerAndHasNoActiveItems)
{
    /* Stored: active items, which this dialog does not offer. */
    REPORTOPTIONS ro {};
    ro.bReportFlags = REPORTFLAG_ACTIVE | REPORTFLAG_SUMMARY;
    ASSERT_TRUE(WriteReportOptions(&ro, FALSE));
    // The list has to be a child of the frame under this id before the report runs, or the
    // selection messages would not reach it.
    HWND hwndList = CreateWindow("TestDrawerList", "", WS_CHILD, 0, 0, 10, 10, hwndFrame, 13, 0, nullptr);
    // The drawer answers first that nothing is selected, then that something is. Only the state of
    // the Selected button may differ between the two runs; the messages to the list are the same.
    for (LRESULT nSelection : {LRESULT(0), LRESULT(1)}) {
        g_nDrawerSelection = nSelection;
        g_listSelections.clear();
        ArmScript({[&](HWND hDlg) {
            char sz[32];
            GetWindowText(hDlg, sz, sizeof sz);
            EXPECT_STREQ(sz, "Work In Process");
            EXPECT_FALSE(Shown(hDlg, IDC_REPORT_ACTIVE));
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_REPORT_ALL)) << "active items became all items";
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(hDlg, IDC_REPORT_SELECTED)) != 0, nSelection != 0);
            // The braces make a list of one element with the value 1. At this point the dialog is
            // still open, so only the opening message has arrived.
            EXPECT_EQ(g_listSelections, std::vector<WPARAM>{1}) << "the list's selection is recorded";
            SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        }});
        RunWorkInProcessReport(hwndFrame);
        EXPECT_EQ(StepsLeft(), 0u);
        // The 0 arrives once the dialog has ended, even though it was cancelled. The outer
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        EXPECT_EQ(g_listSelections, (std::vector<WPARAM>{1, 0})) << "and forgotten after the dialog";
    }
    DestroyWindow(hwndList);
}

} // namespace
