/*
** The invoice information dialog on a real office: the first opening
** makes both settings records, the aging periods must not fall, and a save
** stores the late-fee terms, the introduction, the periods (keeping what
** follows each in the record) and the next invoice number.
*/
#include "masters/invoice_info.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "tests/masters/settings_test_support.h"

#include <cstdio>
#include <cstring>

namespace {

using InvoiceInfo = SettingsDialogTest;

// In the order of the periods in the record, so index i here belongs to aPeriods[i].
const int kPeriods[4] = {IDC_INVINFO_PERIOD1, IDC_INVINFO_PERIOD2, IDC_INVINFO_PERIOD3, IDC_INVINFO_PERIOD4};

// Works on plain numbers, so it needs neither a dialog nor a database and does without the
// fixture.
TEST(AgingPeriods, TheLastPairOutOfOrderIsNamed)
{
    struct Case {
        int periods[4];
        // The number, counted from 1, of the earlier period in the failing pair, or 0 when no
        // period falls.
        int failed;
    };
    // Equal neighbours are in order. When several pairs fall, the last one counts: in 90, 60, 30,
    // 120 both the first and the second pair fall and the answer is 2, and in 120, 90, 60, 30 all
    // three fall and the answer is 3.
    const Case cases[] = {
        {{30, 60, 90, 120}, 0}, {{30, 30, 30, 30}, 0}, {{0, 0, 0, 0}, 0}, {{30, 60, 45, 120}, 2},
        {{60, 30, 90, 120}, 1}, {{30, 60, 90, 80}, 3},  {{90, 60, 30, 120}, 2}, {{120, 90, 60, 30}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgingPeriodOutOfOrder(c.periods), c.failed) << c.periods[0] << " " << c.periods[1] << " "
                                                               << c.periods[2] << " " << c.periods[3];
}

// The records are made by opening the dialog and not by saving it: the script leaves with Escape
// and the call returns 0, yet both can be read afterwards. The invoice number is shown but not
// stored.
TEST_F(InvoiceInfo, TheFirstOpeningMakesBothRecordsAndShowsZeros)
{
    INVOICESETTINGS inv {};
    CLOSINGSETTINGS closing {};
    // Makes sure that the record is absent at the start; otherwise finding it later would say
    // nothing about the dialog.
    EXPECT_FALSE(ReadRecord(RQ_INVOICESETTINGS, &inv, sizeof inv));
    ArmScript({
        [](HWND hDlg) {
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_INVOICEINFO);
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_GRACE), "0");
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_LATEFEE), "0.000");
            for (int id : kPeriods)
                EXPECT_EQ(ItemText(hDlg, id), "0");
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_INTRO), "");
            // Without a stored number the dialog offers 1, padded to eight digits.
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_NUMBER), "00000001");
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(InvoiceInfoDialog(0), 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(ReadRecord(RQ_INVOICESETTINGS, &inv, sizeof inv));
    EXPECT_TRUE(ReadRecord(RQ_CLOSINGSETTINGS, &closing, sizeof closing));
    EXPECT_EQ(static_cast<int>(inv.nGraceDays), 0);
    EXPECT_EQ(static_cast<int>(closing.aPeriods[3].nDays), 0);
    // "<missing>" is what Setting gives for a key that is not there, so showing 00000001 has not
    // written it.
    EXPECT_EQ(Setting("InvoiceDefaults", "InvoiceNumber"), "<missing>");
}

// Each round types four periods, tries to save and then cancels. The message names the pair by its
// earlier period, and the focus goes to that same field.
TEST_F(InvoiceInfo, AFallingAgingPeriodIsRefusedWithTheFocusOnItsPair)
{
    struct Case {
        const char* periods[4];
        const char* message;
        int focus;
    };
    // The third row falls twice, from 90 to 60 and from 60 to 30, and the message must name the
    // later pair, periods 2 and 3.
    const Case cases[] = {
        {{"30", "60", "45", "120"}, "Aging period 2 cannot be larger than period 3.", IDC_INVINFO_PERIOD2},
        {{"60", "30", "90", "120"}, "Aging period 1 cannot be larger than period 2.", IDC_INVINFO_PERIOD1},
        {{"90", "60", "30", "120"}, "Aging period 2 cannot be larger than period 3.", IDC_INVINFO_PERIOD2},
        {{"30", "60", "90", "80"}, "Aging period 3 cannot be larger than period 4.", IDC_INVINFO_PERIOD3},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Filled in by the last step while the dialog is open and checked after it has closed.
        // Both start as false, so a step that did not run fails the test.
        bool bFocus = false, bOpen = false;
        ArmScript({
            [&c](HWND hDlg) { Retype(hDlg, IDC_INVINFO_PERIOD1, c.periods[0]); },
            [&c](HWND hDlg) { Retype(hDlg, IDC_INVINFO_PERIOD2, c.periods[1]); },
            [&c](HWND hDlg) { Retype(hDlg, IDC_INVINFO_PERIOD3, c.periods[2]); },
            [&c](HWND hDlg) { Retype(hDlg, IDC_INVINFO_PERIOD4, c.periods[3]); },
            [](HWND hDlg) { ClickItem(hDlg, IDOK); },
            [&](HWND hDlg) {
                bOpen = IsWindowVisible(hDlg);
                bFocus = Focused(hDlg, c.focus);
                PressKey(hDlg, VK_ESCAPE);
            },
        });
        EXPECT_EQ(InvoiceInfoDialog(0), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string> {c.message});
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_TRUE(bOpen) << c.message;
        EXPECT_TRUE(bFocus) << c.message;
        // Opening the dialog made this record with zeros. A first period of 0 shows that the
        // refused save stored nothing before it stopped, even though 30, 60 or 90 had been typed.
        CLOSINGSETTINGS closing {};
        ASSERT_TRUE(ReadRecord(RQ_CLOSINGSETTINGS, &closing, sizeof closing));
        EXPECT_EQ(static_cast<int>(closing.aPeriods[0].nDays), 0) << "nothing stored";
    }
}

// Starts from a closing record that already has contents, to show that a save replaces the days of
// each period and leaves the rest of the record as it was.
TEST_F(InvoiceInfo, SavingStoresTheTermsThePeriodsTheIntroductionAndTheNextNumber)
{
    CLOSINGSETTINGS before {};
    std::strcpy(before.aPeriods[1].szReserved, "kept as it is");
    // Eight characters are copied without a terminator, and the check at the end compares exactly
    // eight.
    std::memcpy(before.achLastClosed, "20261130", 8);
    WriteRecord(RQ_CLOSINGSETTINGS, &before, sizeof before);
    // The setting holds the last number used and the dialog shows the next one, so INV0041 appears
    // as INV0042.
    WritePrivateProfileString("InvoiceDefaults", "InvoiceNumber", "INV0041", "cardinex.ini");
    // No caret position is -1, so the value tells at the end whether the focus ever reached the
    // number field.
    LONG lCaret = -1;
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_NUMBER), "INV0042");
            Retype(hDlg, IDC_INVINFO_GRACE, "015");
        },
        [](HWND hDlg) { Retype(hDlg, IDC_INVINFO_LATEFEE, "18.5"); },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_GRACE), "15");   /* left: rewritten as its number */
            Retype(hDlg, IDC_INVINFO_PERIOD1, "30");
        },
        [](HWND hDlg) {
            // The late fee is rewritten with three decimals when the field is left, so 18.5
            // becomes 18.500.
            EXPECT_EQ(ItemText(hDlg, IDC_INVINFO_LATEFEE), "18.500");
            Retype(hDlg, IDC_INVINFO_PERIOD2, "60");
        },
        [](HWND hDlg) { Retype(hDlg, IDC_INVINFO_PERIOD3, "90"); },
        [](HWND hDlg) { Retype(hDlg, IDC_INVINFO_PERIOD4, "120"); },
        [](HWND hDlg) { Retype(hDlg, IDC_INVINFO_INTRO, "  Thank you for your business.  "); },
        [&lCaret](HWND hDlg) {
            /* Shift+Tab back into the number: the caret stands at its start. */
            SetFocus(GetDlgItem(hDlg, IDOK));
            // Going back from the OK button lands on the invoice number, which the next step
            // confirms before it reads the caret.
            PressKey(hDlg, VK_TAB, RAW_SHIFT);
        },
        [&lCaret](HWND hDlg) {
            // EM_GETSEL returns the start of the selection in the low word and its end in the high
            // word. Zero means that both are 0; with all seven characters of INV0042 selected it
            // would be 7 * 65536 = 458752.
            if (Focused(hDlg, IDC_INVINFO_NUMBER))
                lCaret = static_cast<LONG>(SendDlgItemMessage(hDlg, IDC_INVINFO_NUMBER, EM_GETSEL, 0, 0));
            // Both ends are packed into the last argument: start 0 and end -1 select the whole
            // text, so the typing replaces the old number. Without it A-100 would go in before
            // INV0042.
            SendDlgItemMessage(hDlg, IDC_INVINFO_NUMBER, EM_SETSEL, 0, MAKELPARAM(0, -1));
            TypeText(hDlg, "A-100");
        },
        [](HWND hDlg) {
            SaveWindowImage(hDlg, "invoice-info.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(InvoiceInfoDialog(0), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.empty()) << boxes.size();
    EXPECT_EQ(lCaret, 0) << "the caret at the start, nothing selected";
    INVOICESETTINGS inv {};
    CLOSINGSETTINGS closing {};
    ASSERT_TRUE(ReadRecord(RQ_INVOICESETTINGS, &inv, sizeof inv));
    ASSERT_TRUE(ReadRecord(RQ_CLOSINGSETTINGS, &closing, sizeof closing));
    EXPECT_EQ(static_cast<int>(inv.nGraceDays), 15);
    // The percentage is kept as a whole number of thousandths: 18.5 * 1000 = 18500.
    EXPECT_EQ(static_cast<int>(inv.lLateFeePercent), 18500);
    EXPECT_STREQ(inv.szIntroduction, "Thank you for your business.");
    const int want[4] = {30, 60, 90, 120};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<int>(closing.aPeriods[i].nDays), want[i]) << i;
    // This text stands beside the second period, whose days have just changed from 0 to 60.
    EXPECT_STREQ(closing.aPeriods[1].szReserved, "kept as it is");
    EXPECT_EQ(std::memcmp(closing.achLastClosed, "20261130", 8), 0);
    // The reverse of the opening: A-100 was entered as the next number, so the last one used is
    // stored, one lower and with its width kept by a leading zero.
    EXPECT_EQ(Setting("InvoiceDefaults", "InvoiceNumber"), "A-099");
}

}  // namespace
