/*
** The report dialogs' conventions on a dialog with the common controls:
** the options loaded without a record and from one, the selected-items
** choice only while it is allowed, what is stored back, and the focus
** convention of PM_FOCUSFIELD.
*/
#include "tests/reports/invoice_fixture.h"

#include "forms/fields.h"
#include "forms/units.h"
#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "reports/invoice_layout.h"
#include "reports/report_dialog.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Returns FALSE for every message, so the dialog gets only its default handling: nothing is filled
// in on opening and no button acts. What the controls show is therefore the work of the calls made
// in the tests.
BOOL REPORTTESTDLG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class ReportDialog : public ::testing::Test {
protected:
    // Today is fixed before any test loads the options, because the period falls back on it when
    // no record is stored. A failed ASSERT here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        InvoiceTestStart("report.pdf");
        UnitsSetToday(2024, 3, 15);
        m_hDlg = CreateDialog(0, "REPORTTEST", 0, REPORTTESTDLG);
        ASSERT_NE(m_hDlg, 0);
    }
    void TearDown() override
    {
        DestroyWindow(m_hDlg);
        UnitsSetToday(0, 0, 0);
        InvoiceTestEnd();
    }
    bool Checked(int id) { return IsDlgButtonChecked(m_hDlg, id) != 0; }

    HWND m_hDlg = 0;
};

TEST_F(ReportDialog, WithoutARecordOneCopyActiveSummaryAndToday)
{
    GetReportOptions(m_hDlg, REPORTOPT_PERIOD | REPORTOPT_DETAIL);
    EXPECT_EQ(ItemText(m_hDlg, IDC_REPORT_COPIES), "1");
    EXPECT_TRUE(Checked(IDC_REPORT_ACTIVE));
    EXPECT_FALSE(Checked(IDC_REPORT_ALL));
    EXPECT_TRUE(Checked(IDC_REPORT_SUMMARY));
    EXPECT_EQ(ItemText(m_hDlg, IDC_REPORT_FROM), "03/15/24");
    EXPECT_EQ(ItemText(m_hDlg, IDC_REPORT_TO), "03/15/24");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_hDlg, IDOK))) << "the PDF printer can print";
    // An entry of commas alone names no printer. The options are then loaded again before the
    // button is looked at.
    WriteProfileString("windows", "device", ",,,");
    GetReportOptions(m_hDlg, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_hDlg, IDOK))) << "no printer: Print is disabled";
}

TEST_F(ReportDialog, StoredOptionsComeBackAndSelectedOnlyWhileAllowed)
{
    GetReportOptions(m_hDlg, REPORTOPT_PERIOD | REPORTOPT_DETAIL);
    SetDlgItemText(m_hDlg, IDC_REPORT_COPIES, "3");
    // CheckRadioButton clears only the ids between its first and last, so Active and Summary are
    // also cleared one by one below; a leftover check would add its flag to the stored ones.
    CheckRadioButton(m_hDlg, IDC_REPORT_ALL, IDC_REPORT_SELECTED, IDC_REPORT_SELECTED);
    CheckDlgButton(m_hDlg, IDC_REPORT_ACTIVE, 0);
    CheckDlgButton(m_hDlg, IDC_REPORT_SUMMARY, 0);
    CheckDlgButton(m_hDlg, IDC_REPORT_ITEMIZED, 1);
    SetDlgItemText(m_hDlg, IDC_REPORT_FROM, "01/01/24");
    SetDlgItemText(m_hDlg, IDC_REPORT_TO, "02/29/24");
    StoreReportOptions(m_hDlg, REPORTOPT_PERIOD | REPORTOPT_DETAIL);
    REPORTOPTIONS ro;
    ASSERT_TRUE(ReadReportOptions(&ro));
    EXPECT_EQ(ro.nReportCopies, 3);
    // Equality, not a bit test: it also proves that the Active and Summary flags are gone.
    EXPECT_EQ(ro.bReportFlags, REPORTFLAG_SELECTED | REPORTFLAG_ITEMIZED);
    // Dates are stored as eight digits, year first, and read here by length, not up to a
    // terminator: "02/29/24" comes back as "20240229".
    EXPECT_EQ(std::string(ro.achFromDate, 8), "20240101");
    EXPECT_EQ(std::string(ro.achToDate, 8), "20240229");

    // A second dialog, so that the values can come only from the stored record and not from what
    // was typed into the first.
    HWND hDlg2 = CreateDialog(0, "REPORTTEST", 0, REPORTTESTDLG);
    GetReportOptions(hDlg2, REPORTOPT_PERIOD | REPORTOPT_DETAIL);
    EXPECT_EQ(ItemText(hDlg2, IDC_REPORT_COPIES), "3");
    EXPECT_TRUE(IsDlgButtonChecked(hDlg2, IDC_REPORT_SELECTED));
    EXPECT_TRUE(IsDlgButtonChecked(hDlg2, IDC_REPORT_ITEMIZED));
    EXPECT_EQ(ItemText(hDlg2, IDC_REPORT_FROM), "01/01/24");
    /* The window that opened the dialog has no selection. */
    EnableWindow(GetDlgItem(hDlg2, IDC_REPORT_SELECTED), FALSE);
    // The record still says selected items; with that button disabled the load has to fall back on
    // Active.
    GetReportOptions(hDlg2, REPORTOPT_PERIOD | REPORTOPT_DETAIL);
    EXPECT_FALSE(IsDlgButtonChecked(hDlg2, IDC_REPORT_SELECTED));
    EXPECT_TRUE(IsDlgButtonChecked(hDlg2, IDC_REPORT_ACTIVE));
    DestroyWindow(hDlg2);
}

TEST_F(ReportDialog, TheFocusConventionRestoresPrintAsDefaultAndClearsTheLatch)
{
    SendMessage(m_hDlg, DM_SETDEFID, IDC_REPORT_PREVIEW, 0);
    bErrorReported = TRUE;
    ReportSetFocus(m_hDlg, IDC_REPORT_COPIES);
    // DM_GETDEFID answers with the id in the low word and a marker in the high word, so only the
    // low word is compared.
    EXPECT_EQ(LOWORD(SendMessage(m_hDlg, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_hDlg, IDC_REPORT_COPIES));
    EXPECT_FALSE(bErrorReported);
}

} // namespace
