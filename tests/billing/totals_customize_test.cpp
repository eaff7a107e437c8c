/*
** The Customize Invoice dialog in its modal loop with real keys: what it
** shows, the checks that keep it open, the terms that follow the invoice
** date, and what it stores.
*/
#include "billing/totals.h"

#include "billing/billing_profile.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "resources/ids/app.h"
#include "tests/billing/window_fixture.h"

#include <cstring>

using namespace storetest;
using namespace pipetest;

namespace {

// Runs the Customize Invoice dialog on the request held in state, which SetUp fills with an
// invoice dated 10 January 2024, due in 30 days with 2.5% off within 10. A test passes its steps
// to Run, which arms them, opens the dialog on state.req and returns its result: 1 when something
// was stored, 0 when nothing changed. The dialog edits that request in place, so the tests check
// state.req.rec and, through Introduction, the text behind its comment handle. The base SetUp has
// to come first, as it creates the window and the request used here.
class CustomizeTest : public PipingWindowTest {
protected:
    void SetUp() override
    {
        PipingWindowTest::SetUp();
        INVOICE& r = state.req.rec;
        // Number and dates fill eight bytes with no terminator, so they are copied and later
        // compared by length.
        std::memcpy(r.szNumber, "00000042", 8);
        std::memcpy(r.achInvoiceDate, "20240110", 8);
        std::memcpy(r.achDueDate, "20240209", 8);        /* Net 30 */
        std::memcpy(r.achDiscountDate, "20240120", 8);   /* 10 days */
        // In thousandths of a percent: 2500 is the 2.500 the dialog shows.
        r.lDiscountPercent = 2500;
        std::strcpy(r.szGreeting, "Dear Ann Lee,");
        r.bAddressPosition = 'L';
        // Bit 1 prints the number and bit 4 the terms; the due date is left off, so a test can
        // tell the buttons apart.
        r.bPrintFlags = 1 | 4;
    }
    int Run(std::vector<DialogStep> steps)
    {
        char szName[8];
        LoadString(0, IDS_CUSTOMIZEDIALOG, szName, sizeof szName);
        ArmScript(std::move(steps));
        return DialogBoxParam(0, szName, hwndTop, INVOICECUSTOMIZEDLG, reinterpret_cast<LPARAM>(&state.req));
    }
    // Replaces a field's text as a user would, by keys. The old text is cleared directly, but the
    // typed keys arrive only after the step has ended, so the new text cannot be read in the same
    // step.
    static void Retype(HWND hDlg, int nID, const char* text)
    {
        SetFocus(GetDlgItem(hDlg, nID));
        SetDlgItemText(hDlg, nID, "");
        TypeText(hDlg, text);
    }
    std::string Introduction()
    {
        // Zero or less means there is no introduction, and there is then no block to lock.
        if (state.req.h.hComment <= 0)
            return "";
        HLOCAL h = static_cast<HLOCAL>(state.req.h.hComment);
        const char* p = static_cast<const char*>(LocalLock(h));
        // Bounded by the size of the block, in case the text fills it without a terminator.
        std::string s(p, strnlen(p, LocalSize(h)));
        LocalUnlock(h);
        return s;
    }
};

TEST_F(CustomizeTest, TheDialogShowsTheInvoiceAndItsTerms)
{
    std::vector<std::string> seen;
    // Each flag starts as the opposite of what is expected, so a step that never ran fails the
    // checks.
    bool left = false, number = false, due = true, terms = false;
    EXPECT_EQ(Run({[&](HWND hDlg) {
                  // The order of these ids is the order of the expected texts below.
                  for (int id : {IDC_CUST_CLIENT, IDC_CUST_NUMBER, IDC_CUST_INVOICEDATE, IDC_CUST_DUEDATE,
                                 IDC_CUST_DISCOUNTDATE, IDC_CUST_PERCENT, IDC_CUST_TERMSPERCENT, IDC_CUST_DISCOUNTDAYS,
                                 IDC_CUST_DUEDAYS, IDC_CUST_GREETING})
                      seen.push_back(ItemText(hDlg, id));
                  left = IsDlgButtonChecked(hDlg, IDC_CUST_LEFT) == BST_CHECKED;
                  number = IsDlgButtonChecked(hDlg, IDC_CUST_PRINTNUMBER) == BST_CHECKED;
                  due = IsDlgButtonChecked(hDlg, IDC_CUST_PRINTDUE) == BST_CHECKED;
                  terms = IsDlgButtonChecked(hDlg, IDC_CUST_PRINTTERMS) == BST_CHECKED;
                  SaveWindowImage(hDlg, "customize.png");
                  PressKey(hDlg, VK_RETURN);
              }}),
              0)
        << "nothing changed";
    // The terms are worked out from the dates: 10 January to 20 January is 10 days, and to 9
    // February 30 days. The same discount reads 2.500 in its own field and 2.5 in the terms.
    EXPECT_EQ(seen, (std::vector<std::string>{"Acme", "00000042", "01/10/24", "02/09/24", "01/20/24", "2.500", "2.5",
                                              "10", "30", "Dear Ann Lee,"}));
    EXPECT_TRUE(left);
    EXPECT_TRUE(number);
    EXPECT_FALSE(due);
    EXPECT_TRUE(terms);
}

// Three wrong entries are each refused with a message and the focus put back in the field at
// fault, and each is corrected before the next. Only the last Enter closes the dialog.
TEST_F(CustomizeTest, AReservedNumberOrAnEarlyDateKeepsTheDialogOpen)
{
    /* Typed keys arrive once a step has ended: one field per step. */
    int rc = Run({
        [](HWND hDlg) { Retype(hDlg, IDC_CUST_NUMBER, "late fee"); },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        [](HWND hDlg) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CUST_NUMBER);
            Retype(hDlg, IDC_CUST_NUMBER, "Cr Memo");
        },
        [](HWND hDlg) { Retype(hDlg, IDC_CUST_DUEDATE, "01/05/24"); },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        [](HWND hDlg) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CUST_DUEDATE);
            Retype(hDlg, IDC_CUST_DUEDATE, "02/09/24");
        },
        [](HWND hDlg) { Retype(hDlg, IDC_CUST_DISCOUNTDATE, "01/09/24"); },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        [](HWND hDlg) {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CUST_DISCOUNTDATE);
            // The invoice date itself is accepted: the check refuses earlier dates only.
            Retype(hDlg, IDC_CUST_DISCOUNTDATE, "01/10/24");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Invoice # late fee is reserved for system use.",
                                                     "Due date cannot be before Invoice date.",
                                                     "Discount date cannot be before Invoice date."}));
    // "Cr Memo" has seven characters, so the eighth byte is the terminator; the length is given so
    // that it is compared too.
    EXPECT_EQ(std::string(state.req.rec.szNumber, 8), std::string("Cr Memo\0", 8));
    EXPECT_EQ(std::string(state.req.rec.achDiscountDate, 8), "20240110");
}

TEST_F(CustomizeTest, MovingTheInvoiceDateKeepsThePaymentTerms)
{
    std::string due, discount;
    int rc = Run({
        [](HWND hDlg) { Retype(hDlg, IDC_CUST_INVOICEDATE, "2/25/24"); },
        [](HWND hDlg) { PressKey(hDlg, VK_TAB); },
        [&](HWND hDlg) {
            due = ItemText(hDlg, IDC_CUST_DUEDATE);
            discount = ItemText(hDlg, IDC_CUST_DISCOUNTDATE);
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(rc, 1);
    // From 25 February, 4 days lead to the 29th and 26 more to 26 March.
    EXPECT_EQ(due, "03/26/24");        /* 30 days on, across a leap day */
    EXPECT_EQ(discount, "03/06/24");   /* 10 days on */
    EXPECT_EQ(std::string(state.req.rec.achInvoiceDate, 8), "20240225");
    EXPECT_EQ(std::string(state.req.rec.achDueDate, 8), "20240326");
    EXPECT_EQ(std::string(state.req.rec.achDiscountDate, 8), "20240306");
}

// Changes alignment, introduction and discount in one run. The first goes to the record and the
// profile, the second to the comment block, the third to the record alone.
TEST_F(CustomizeTest, TheStyleIsRememberedAndTheWholeIntroductionKept)
{
    std::string intro;
    for (int i = 0; i < 58; ++i)
        intro += "Ten chars.";
    ASSERT_EQ(intro.size(), 580u);
    int rc = Run({
        [&](HWND hDlg) {
            PressKey(hDlg, 'R', RAW_ALT);   /* "&Right aligned" */
            SetDlgItemText(hDlg, IDC_CUST_INTRO, intro.c_str());
        },
        [](HWND hDlg) { Retype(hDlg, IDC_CUST_PERCENT, "3"); },
        [](HWND hDlg) { PressKey(hDlg, VK_TAB); },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(state.req.rec.bAddressPosition, 'R');
    // The 3 typed is 3%, stored as 3000 thousandths.
    EXPECT_EQ(state.req.rec.lDiscountPercent, 3000);
    // The profile holds the record's print flags 1 and 4, plus 32 for the right-aligned address.
    EXPECT_EQ(GetInvoiceStyleProfile(), 1 | 4 | 32);
    // All 580 characters must come back, so a limit on the way that cut the text would show here.
    EXPECT_EQ(Introduction(), intro);
}

} // namespace
