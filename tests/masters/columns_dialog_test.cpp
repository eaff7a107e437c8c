/*
** The columns dialog: the lists and labels of each layout type, column
** numbers chosen once (hiding as often as wanted), the widths, and the
** layout written back to the settings by the caller.
*/
#include "masters/columns_dialog.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "tests/masters/settings_test_support.h"

namespace {

using Columns = SettingsDialogTest;

// The result is the list position, one more than the value kept in COLLAYOUT. Entry 0 hides the
// column and is stored as -1; entry 2 is "Column # 2" and is stored as 1.
LRESULT Sel(HWND hDlg, int nID)
{
    return SendDlgItemMessage(hDlg, nID, CB_GETCURSEL, 0, 0);
}

/* Chooses list entry n (0 "Do not display", i + 1 column i) with the keys. */
void Choose(HWND hDlg, int nID, int n)
{
    // Home puts the list on entry 0 whatever was selected before, so n presses of Down end on
    // entry n. With n = 2 the list shows "Column # 2" and the layout gets 1.
    SetFocus(GetDlgItem(hDlg, nID));
    PressKey(hDlg, VK_HOME);
    for (int i = 0; i < n; ++i)
        PressKey(hDlg, VK_DOWN);
}

// The words come from the settings, so they are written before the dialog opens. Therapist and
// Treatment find T taken and go on to h and r, Program can have P, and Patient, finding P used by
// Program, falls back to a.
TEST_F(Columns, TheNewWorkFormsOfferTheClientAndLabelTheWords)
{
    WritePrivateProfileString("LaunchPadDefaults", "Rolodex", "Therapist", "cardinex.ini");
    WritePrivateProfileString("LaunchPadDefaults", "Pinboard", "Treatment", "cardinex.ini");
    WritePrivateProfileString("LaunchPadDefaults", "Project", "Program", "cardinex.ini");
    WritePrivateProfileString("LaunchPadDefaults", "AddressBook", "Patient", "cardinex.ini");
    COLLAYOUT layout {};
    // No column profile is stored by this test, so the layout read here is the built-in one that
    // the selections below are compared with.
    GetColLayoutProfile(&layout, COLLAYOUT_NEWWIPS);
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_COL_EXPLAIN), "Number the columns in the order you would like them "
                                                        "displayed, and set the width of the text columns.");
            /* T, F and X are taken; each word gets a letter of its own. */
            EXPECT_EQ(ItemText(hDlg, IDC_COL_PROLABEL), "T&herapist:");
            EXPECT_EQ(ItemText(hDlg, IDC_COL_ACTLABEL), "T&reatment:");
            EXPECT_EQ(ItemText(hDlg, IDC_COL_PRJLABEL), "&Program:");
            EXPECT_EQ(ItemText(hDlg, IDC_COL_CLILABEL), "P&atient:");
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, IDC_COL_CLI)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_COL_TAX)));
            // Six columns can be numbered in this layout, and the entry that hides a column makes
            // seven.
            EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_COL_PRO, CB_GETCOUNT, 0, 0), 7);
            char sz[32] = {};
            // CB_GETLBTEXT takes no buffer size, so the array must hold the longest entry with its
            // terminator; "Do not display" needs 15 bytes.
            SendDlgItemMessage(hDlg, IDC_COL_PRO, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(sz));
            EXPECT_STREQ(sz, "Do not display");
            SendDlgItemMessage(hDlg, IDC_COL_PRO, CB_GETLBTEXT, 6, reinterpret_cast<LPARAM>(sz));
            EXPECT_STREQ(sz, "Column # 6");
            /* The built-in layout: professional 1, from 2, to 3, activity 4, client 0, project 5. */
            EXPECT_EQ(Sel(hDlg, IDC_COL_PRO), 2);
            // The from column is 2 counted from zero, which is entry 3; the client at 0 is entry 1
            // in the same way.
            EXPECT_EQ(Sel(hDlg, IDC_COL_FROM), 3);
            EXPECT_EQ(Sel(hDlg, IDC_COL_CLI), 1);
            EXPECT_EQ(ItemText(hDlg, IDC_COL_PROWIDTH), "35");
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_COLUMNS);
            SaveWindowImage(hDlg, "columns-workforms.png");
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    // The call runs the modal loop and comes back when the dialog ends. The script must therefore
    // be armed before it, and its last step must close the dialog.
    EXPECT_EQ(ColumnsDialog(0, &layout), 0);
    // The expectations inside the script count for nothing if its step never ran. An empty script
    // shows that it did.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(layout.nTaxCol, -1) << "the taxable column is not offered here";
}

// Two dialogs run on one layout. The first is refused for a duplicate and cancelled, the second
// hides two columns, which may share the "Do not display" entry, and gives the freed number to the
// project.
TEST_F(Columns, AColumnNumberIsTakenOnceAndHidingAsOftenAsWanted)
{
    COLLAYOUT layout {};
    GetColLayoutProfile(&layout, COLLAYOUT_NEWWIPS);
    bool bFocus = false;
    ArmScript({
        [](HWND hDlg) { Choose(hDlg, IDC_COL_PRO, 2); },   /* professional: column 2 */
        [](HWND hDlg) { Choose(hDlg, IDC_COL_ACT, 2); },   /* activity: column 2 too */
        [](HWND hDlg) { ClickItem(hDlg, IDOK); },
        [&bFocus](HWND hDlg) {
            // After the refusal the dialog is still open, with the focus on the second list of the
            // pair, the one that repeated the number.
            bFocus = Focused(hDlg, IDC_COL_ACT);
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(ColumnsDialog(0, &layout), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string> {"Cannot have duplicate column numbers."});
    EXPECT_TRUE(bFocus);
    EXPECT_EQ(layout.nProCol, 1) << "read before the duplicate: kept";

    // The duplicate message of the first run is still recorded. Without clearing, the check for no
    // boxes after the second run would fail.
    boxes.clear();
    ArmScript({
        [](HWND hDlg) { Choose(hDlg, IDC_COL_PRO, 0); },
        [](HWND hDlg) { Choose(hDlg, IDC_COL_ACT, 0); },
        [](HWND hDlg) { Choose(hDlg, IDC_COL_PRJ, 2); },
        [](HWND hDlg) { Retype(hDlg, IDC_COL_PRJWIDTH, "07"); },
        [](HWND hDlg) { Retype(hDlg, IDC_COL_CLIWIDTH, "20"); },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_COL_PRJWIDTH), "7");   /* left: its number */
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(ColumnsDialog(0, &layout), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(layout.nProCol, -1);
    EXPECT_EQ(layout.nActCol, -1);
    // Entry 2 is stored as 1, the place the professional column held until it was hidden in this
    // run.
    EXPECT_EQ(layout.nPrjCol, 1);
    EXPECT_EQ(layout.nPrjWidth, 7);
    EXPECT_EQ(layout.nCliWidth, 20);
    // The from column was not touched and keeps its built-in 2, which collides with nothing once
    // project has 1.
    EXPECT_EQ(layout.nFromCol, 2);
    ASSERT_EQ(SetColLayoutProfile(&layout, COLLAYOUT_NEWWIPS), 1);
    EXPECT_EQ(Setting("ColumnDefaults", "NewWipColumnProfile"), "X0023X00020X001070123131");
}

// The client's own work forms offer the taxable column in the place of the client column, which
// stays hidden at -1. Paid and unpaid invoices share one set of lists and differ in the label of
// the date.
TEST_F(Columns, TheWorkFormsOfAClientOfferTaxableAndTheInvoicesTheirThreeColumns)
{
    COLLAYOUT wips {};
    GetColLayoutProfile(&wips, COLLAYOUT_WIPS);
    ArmScript({
        [](HWND hDlg) {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_COL_CLI)));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, IDC_COL_TAX)));
            EXPECT_EQ(ItemText(hDlg, IDC_COL_TAXLABEL), "Ta&xable:");
            Choose(hDlg, IDC_COL_TAX, 0);
        },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    EXPECT_EQ(ColumnsDialog(0, &wips), 1);
    EXPECT_EQ(wips.nTaxCol, -1);
    EXPECT_EQ(wips.nCliCol, -1);

    struct Case {
        SHORT type;
        const char* dateLabel;
    };
    // Each round reads a fresh layout, so the swap made for the paid invoices is not carried into
    // the unpaid ones.
    for (const Case& c : {Case {COLLAYOUT_PAID, "&Date paid:"}, Case {COLLAYOUT_UNPAID, "&Due date:"}}) {
        COLLAYOUT inv {};
        GetColLayoutProfile(&inv, c.type);
        ArmScript({
            [&c](HWND hDlg) {
                EXPECT_EQ(ItemText(hDlg, IDC_COL_DATELABEL), c.dateLabel);
                EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_COL_INVNUM, CB_GETCOUNT, 0, 0), 4);
                EXPECT_EQ(Sel(hDlg, IDC_COL_INVNUM), 1);
                EXPECT_EQ(Sel(hDlg, IDC_COL_AMOUNT), 3);
                if (c.type == COLLAYOUT_UNPAID)
                    SaveWindowImage(hDlg, "columns-invoices.png");
                // The invoice number goes from 1 to 3 and the next step takes the amount from 3 to
                // 1. Between the two steps both lists name column 3, yet the save must succeed,
                // because the numbers at that moment are 3, 2 and 1.
                Choose(hDlg, IDC_COL_INVNUM, 3);
            },
            [](HWND hDlg) { Choose(hDlg, IDC_COL_AMOUNT, 1); },
            [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        });
        EXPECT_EQ(ColumnsDialog(0, &inv), 1) << c.dateLabel;
        // Stored from zero, the swapped columns become 2 and 0, and the date between them keeps 1.
        EXPECT_EQ(inv.nInvNumCol, 2);
        EXPECT_EQ(inv.nInvDateCol, 1);
        EXPECT_EQ(inv.nAmountCol, 0);
        EXPECT_EQ(inv.nStatusCol, 3) << "never offered, never changed";
    }
}

}  // namespace
