/*
** The closing information dialog: the year-end date is required, moved to
** the end of its month, and must come after the last period closed.
*/
#include "masters/closing_info.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "tests/masters/settings_test_support.h"

#include <cstring>

namespace {

using ClosingInfo = SettingsDialogTest;

TEST_F(ClosingInfo, TheYearEndMustComeAfterTheLastPeriodClosed)
{
    CLOSINGSETTINGS before {};
    // A value the dialog does not edit, here to show at the end that saving keeps the rest of the
    // record.
    before.aPeriods[0].nDays = 30;
    // Dates are stored as eight digits, year first; only those eight bytes are copied and
    // compared, with no terminator.
    std::memcpy(before.achLastClosed, "20260630", 8);
    std::memcpy(before.achYearEnd, "20261231", 8);
    WriteRecord(RQ_CLOSINGSETTINGS, &before, sizeof before);
    struct Case {
        const char* typed;
        const char* message;    /* nullptr: accepted */
    };
    const Case refused[] = {
        {"", "Field cannot be blank."},
        {"13/45/26", "Invalid date."},
        {"06/30/26", "The year end date cannot the same as or\nbefore the last period closed."},
        {"06/01/26", "The year end date cannot the same as or\nbefore the last period closed."},   /* June's end */
        {"01/31/26", "The year end date cannot the same as or\nbefore the last period closed."},
    };
    for (const Case& c : refused) {
        boxes.clear();
        bool bFocus = false;
        // The first step types the date, the second presses OK and so brings up the message, and
        // the third notes where the focus went before Escape leaves the dialog. Capturing by
        // reference works because the dialog ends within this pass of the loop.
        ArmScript({
            [&c](HWND hDlg) {
                EXPECT_EQ(ItemText(hDlg, IDC_LASTCLOSED), "06/30/26");
                EXPECT_EQ(ItemText(hDlg, IDC_YEAREND), "12/31/26");
                Retype(hDlg, IDC_YEAREND, c.typed);
            },
            [](HWND hDlg) { ClickItem(hDlg, IDOK); },
            [&bFocus](HWND hDlg) {
                bFocus = Focused(hDlg, IDC_YEAREND);
                PressKey(hDlg, VK_ESCAPE);
            },
        });
        // The 0 comes from Escape; accepting a date gives 1, as further down.
        EXPECT_EQ(ClosingInfoDialog(0), 0) << c.typed;
        EXPECT_EQ(BoxTexts(), std::vector<std::string> {c.message}) << c.typed;
        EXPECT_TRUE(bFocus) << c.typed;
    }
    CLOSINGSETTINGS rec {};
    // Read after all five refusals, so a single one that had saved its date would show here.
    ASSERT_TRUE(ReadRecord(RQ_CLOSINGSETTINGS, &rec, sizeof rec));
    EXPECT_EQ(std::memcmp(rec.achYearEnd, "20261231", 8), 0);

    /* A later date is moved to the end of its month when the field is left. */
    boxes.clear();
    ArmScript({
        [](HWND hDlg) {
            // The dialog answers by setting dwHelpContext, which is why the global is checked and
            // not a result.
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_CLOSINGINFO);
            Retype(hDlg, IDC_YEAREND, "6/15/27");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_TAB); },   /* leaves the field */
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_YEAREND), "06/30/27");
            SaveWindowImage(hDlg, "closing-info.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(ClosingInfoDialog(0), 1);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(ReadRecord(RQ_CLOSINGSETTINGS, &rec, sizeof rec));
    EXPECT_EQ(std::memcmp(rec.achYearEnd, "20270630", 8), 0);
    // Only the year end may change; the period's 30 days and the last closing date must come
    // through as written.
    EXPECT_EQ(static_cast<int>(rec.aPeriods[0].nDays), 30);
    EXPECT_EQ(std::memcmp(rec.achLastClosed, "20260630", 8), 0);
}

TEST_F(ClosingInfo, WithoutARecordTheFirstYearEndMakesOne)
{
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_LASTCLOSED), "");
            Retype(hDlg, IDC_YEAREND, "12/1/26");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    // Enter is pressed with the field never left by Tab, and the record must still hold the
    // month's end: 12/1/26 is stored as 20261231.
    EXPECT_EQ(ClosingInfoDialog(0), 1);
    CLOSINGSETTINGS rec {};
    ASSERT_TRUE(ReadRecord(RQ_CLOSINGSETTINGS, &rec, sizeof rec));
    EXPECT_EQ(std::memcmp(rec.achYearEnd, "20261231", 8), 0);
}

}  // namespace
