/*
** The Apply Payment, Write off and Apply Credit dialogs and the Invoice
** dialog in their modal loops on the offscreen screen, driven with real
** keys over real databases, and the reversal's question.
*/
#include "billing/open_invoice.h"
#include "billing/payments.h"
#include "reports/cash_receipts.h"
#include "reports/preview.h"

#include "kit/column_layout.h"
#include "kit/globals.h"
#include "navigators/folders.h"
#include "kit/private_messages.h"
#include "platform/cursor.h"
#include "platform/metrics.h"
#include "platform/controls.h"
#include "platform/core/message_post.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "tests/billing/payments_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/windows.h"

#include <cstring>
#include <map>
#include <tuple>

using namespace storetest;

namespace paytest {
namespace {

// Gives the dialogs a plain owner window: it answers nothing itself and leaves every message to
// DefWindowProc.
LRESULT PAYTESTPARENTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Runs the real dialogs over the fixture's databases. A test adds invoices, marks the ones to be
// selected, arms a script of steps and starts the dialog; the steps type and read while the modal
// loop runs, and the test then checks the stored records through Look and PaymentsOf.
class PaymentDialogTest : public PaymentsTest {
protected:
    void SetUp() override
    {
        DialogTestStart();
        PaymentsTest::SetUp();
        // Posted and sent messages go through the platform's own implementations, and a handle
        // counts as a window as long as WndGet finds it.
        PlatformSetMessageSinks(cx::platform::PostMessageImpl, cx::platform::SendMessageImpl,
                                [](HWND h) -> BOOL { return cx::platform::WndGet(h) != nullptr; });
        // Answers the message boxes for which a test has queued no answer of its own.
        g_boxes.fallback = MessageBoxDefaultAnswer;
        // SetUp runs again for each test, and within one test between cases, but a window class
        // stays registered for the process, so it is registered once.
        static bool bRegistered = false;
        if (!bRegistered) {
            bRegistered = true;
            WNDCLASS wc {};
            wc.lpfnWndProc = PAYTESTPARENTPROC;
            wc.lpszClassName = "PaymentTestParent";
            RegisterClass(&wc);
        }
        hwndTop = CreateWindow("PaymentTestParent", "Unpaid Invoices", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                               300, 0, 0, 0, nullptr);
        BuiltInColLayout(&UNPAIDcolLayout, COLLAYOUT_UNPAID);
        // Nine bytes, to include the terminator. It is set again each time because a date typed in
        // the dialog is kept in szPayday and would otherwise reach the next test.
        std::memcpy(szPayday, "20240310", 9);
    }
    void TearDown() override
    {
        // The window goes before the fixture under it is taken down, the reverse of the order in
        // SetUp.
        DestroyWindow(hwndTop);
        PaymentsTest::TearDown();
    }
    // Returns the dialog's result: in these tests 1 after a payment, write-off or credit was
    // applied, 0 after Escape or a refused selection.
    int Run(UINT idCommand, std::vector<DialogStep> steps)
    {
        // The script has to be armed first, because the call below doesn't return until the dialog
        // has ended.
        ArmScript(std::move(steps));
        return RunPaymentDialogForFolder(hwndTop, idCommand, FolderOf(kClient));
    }
    /* Types into the control with the focus, after selecting what it holds. */
    static void Retype(HWND hDlg, int id, const char* text)
    {
        HWND h = GetDlgItem(hDlg, id);
        // Moving the focus also makes the control that had it lose it, and the date test relies on
        // that to have the typed date taken up.
        SetFocus(h);
        // Start 0 and end -1, packed into lParam, select the whole text, so the first character
        // typed replaces it.
        SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, -1));
        TypeText(h, text);
    }
    // Owner of the dialogs, created anew in SetUp and destroyed in TearDown.
    HWND hwndTop = 0;
};

// 150 on invoices of 100 and 80: the first is paid in full and moves to the paid ones, the second
// receives the remaining 50.
TEST_F(PaymentDialogTest, APaymentTypedInTheDialogPaysTheInvoicesInTurn)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    LONG b = AddInvoice(kClient, {"00000002", 8000});
    Mark(kClient, {a, b});
    std::string total, amount, type, caption;
    LRESULT items = 0;
    int rc = Run(PAYCMD_PAYMENT, {
        [&](HWND hDlg) {
            char sz[40];
            GetWindowText(hDlg, sz, sizeof sz);
            caption = sz;
            total = ItemText(hDlg, IDC_PAY_TOTAL);
            type = ItemText(hDlg, IDC_PAY_TYPE);
            items = SendDlgItemMessage(hDlg, IDC_PAY_LIST, LB_GETCOUNT, 0, 0);
            // The dialog opens with the focus on the amount, so the typing goes there without
            // choosing a control.
            TypeText(GetFocus(), "150");
            // Tab leaves the amount, which is when 150 is rewritten as 150.00; the next step reads
            // it.
            PressKey(GetFocus(), VK_TAB);
        },
        [&](HWND hDlg) {
            amount = ItemText(hDlg, IDC_PAY_AMOUNT);
            // The blanks are deliberate: the payment must be stored with 1044 alone.
            Retype(hDlg, IDC_PAY_NUMBER, "  1044  ");
        },
        [&](HWND hDlg) { Retype(hDlg, IDC_PAY_NAME, "Acme Ltd"); },
        [&](HWND hDlg) {
            SaveWindowImage(hDlg, "payments/apply-payment.png");
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    // A step left over would mean the dialog ended early and that some of the values compared
    // below were never read.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(caption, "Apply Payment");
    EXPECT_EQ(total, "180.00");
    EXPECT_EQ(type, "Check");
    EXPECT_EQ(items, 2);
    EXPECT_EQ(amount, "150.00");
    EXPECT_EQ(Look(a).where, "paid");
    EXPECT_EQ(Look(b).rec.lPayments, 5000);
    std::vector<PaymentSeen> p = PaymentsOf(b);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].method, "Check");
    EXPECT_EQ(p[0].number, "1044");
    EXPECT_EQ(p[0].name, "Acme Ltd");
    EXPECT_TRUE(g_boxes.shown.empty());
}

// The discount of 2 ends on 03/10/24. With the payment dated a day later the total rises from
// 98.00 to 100.00, so paying 98 leaves 2 due.
TEST_F(PaymentDialogTest, TheDateTypedBecomesThePaymentDateAndMovesTheTotal)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000, 0, 0, 0, 200, "20240310"});
    Mark(kClient, {a});
    std::string before, after;
    int rc = Run(PAYCMD_PAYMENT, {
        [&](HWND hDlg) {
            before = ItemText(hDlg, IDC_PAY_TOTAL);
            Retype(hDlg, IDC_PAY_DATE, "3/11/24");
        },
        [&](HWND hDlg) { Retype(hDlg, IDC_PAY_AMOUNT, "98"); },
        [&](HWND hDlg) {
            // Read only now, after the focus has moved from the date to the amount and the new
            // date has been applied.
            after = ItemText(hDlg, IDC_PAY_TOTAL);
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(before, "98.00");
    EXPECT_EQ(after, "100.00");
    // The typed date outlives the dialog as the current payment day.
    EXPECT_EQ(std::string(szPayday, 8), "20240311");
    Seen s = Look(a);
    EXPECT_EQ(s.where, "unpaid") << "the discount date had passed";
    // 10000 less the 9800 paid; on the discount date itself, the same payment would have settled
    // the invoice.
    EXPECT_EQ(s.rec.lAmount - s.rec.lPayments, 200);
    EXPECT_EQ(PaymentsOf(a)[0].date, "20240311");
}

// 10000000 is just past the limit. The dialog must show the message and stay open, with the
// database as it was.
TEST_F(PaymentDialogTest, AnAmountBeyondTheLimitKeepsTheDialogAndWritesNothing)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    Mark(kClient, {a});
    std::string before = Snapshot();
    bool stillOpen = false;
    int rc = Run(PAYCMD_PAYMENT, {
        [&](HWND) {
            TypeText(GetFocus(), "10000000");
            PressKey(GetFocus(), VK_RETURN);
        },
        [&](HWND hDlg) {
            // Recorded here and checked later, since the dialog no longer exists once Run returns.
            stillOpen = IsWindow(hDlg) && GetFocus() == GetDlgItem(hDlg, IDC_PAY_AMOUNT);
            // Nothing was applied, so the script has to close the dialog itself or the modal loop
            // would go on.
            PressKey(GetFocus(), VK_ESCAPE);
        },
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(stillOpen) << "the focus is back on the amount";
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_EQ(g_boxes.shown[0].text, "Maximum value is 9999999.99");
    EXPECT_EQ(Snapshot(), before);
}

// The other side of the limit: 9999999.99 must arrive as 999999999 cents, with every digit kept on
// the way from text to amount.
TEST_F(PaymentDialogTest, TheLargestAmountIsTakenToTheCent)
{
    LONG a = AddInvoice(kClient, {"00000001", 999999999});
    Mark(kClient, {a});
    EXPECT_EQ(Run(PAYCMD_PAYMENT, {[&](HWND) {
                  TypeText(GetFocus(), "9999999.99");
                  PressKey(GetFocus(), VK_RETURN);
              }}),
              1);
    EXPECT_TRUE(g_boxes.shown.empty());
    EXPECT_EQ(Look(a).where, "paid");
    EXPECT_EQ(PaymentsOf(a)[0].amount, 999999999);
}

// The script passes through two dialogs: the first step sees the payment dialog, the second the
// Invoice dialog opened over it, the third the payment dialog again.
TEST_F(PaymentDialogTest, ADoubleClickOnAnEntryOpensItsInvoice)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    LONG b = AddInvoice(kClient, {"00000002", 2500});
    Mark(kClient, {a, b});
    std::string caption, number;
    std::string before = Snapshot();
    int rc = Run(PAYCMD_PAYMENT, {
        [&](HWND hDlg) {
            HWND hwndList = GetDlgItem(hDlg, IDC_PAY_LIST);
            RECT rc;
            // Item 1 is the second row. Its rectangle is in the list's own coordinates, as ClickAt
            // is given them, and the click lands halfway down the row.
            SendMessage(hwndList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
            ClickAt(hwndList, rc.left + 10, (rc.top + rc.bottom) / 2, 0, true);
        },
        [&](HWND hInvoice) {
            char sz[40];
            GetWindowText(hInvoice, sz, sizeof sz);
            caption = sz;
            number = ItemText(hInvoice, IDC_OPENINV_NUMBER);
            // Closes only the Invoice dialog; the payment dialog below it needs the Escape of the
            // third step.
            PressKey(GetFocus(), VK_ESCAPE);
        },
        [&](HWND) { PressKey(GetFocus(), VK_ESCAPE); },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(caption, "Invoice");
    EXPECT_EQ(number, "00000002");
    // Looking at an invoice and then cancelling the payment writes nothing.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PaymentDialogTest, AnOverpaymentRefusedKeepsTheDialogOpen)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    Mark(kClient, {a});
    // One answer for each Return: the first box is refused, the second accepted.
    g_boxes.answers = {IDCANCEL, IDOK};
    int shownAfterFirst = 0;
    int rc = Run(PAYCMD_PAYMENT, {
        [&](HWND) {
            TypeText(GetFocus(), "120");
            PressKey(GetFocus(), VK_RETURN);
        },
        [&](HWND) {
            // One box shown and a step still running prove that Cancel brought the user back to
            // the dialog. The amount is still there, so Return alone tries again.
            shownAfterFirst = static_cast<int>(g_boxes.shown.size());
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(shownAfterFirst, 1);
    ASSERT_EQ(g_boxes.shown.size(), 2u);
    // 120 paid on an invoice of 100 leaves 20, which the box offers to add to the credit.
    EXPECT_EQ(g_boxes.shown[1].text, "$20.00 over payment.  Add to credit balance?");
    EXPECT_EQ(Look(a).where, "paid");
    EXPECT_EQ(PaymentsOf(a).size(), 1u) << "paid once, not twice";
}

// The refusal comes from the selection alone, so the scripts are empty: the dialog ends by itself
// after its message and returns 0.
TEST_F(PaymentDialogTest, ASelectionTheCommandRefusesEndsTheDialog)
{
    struct Case {
        UINT command;
        // A credit is written as an amount of 0 with payments of 500, so its balance is -500; a
        // memo has the negative amount itself.
        std::vector<InvoiceSpec> invoices;
        const char* message;
    } cases[] = {
        {PAYCMD_PAYMENT, {{"00000001", 100}, {"Credit", 0, 0, 500}},
         "Cannot select credits and invoices.\nUse apply credit option."},
        {PAYCMD_PAYMENT, {{"Credit", 0, 0, 500}, {"M1", -500}}, "Cannot select both credit memo and credit."},
        {PAYCMD_PAYMENT, {{"M1", -500}, {"M2", -100}}, "Cannot select more than one credit memo."},
        {PAYCMD_WRITEOFF, {{"00000001", 100}, {"M1", -500}}, "Cannot write-off credits."},
        {PAYCMD_CREDIT, {{"00000001", 100}, {"00000002", 100}, {"Credit", 0, 0, 500}},
         "A single invoice must be selected."},
        {PAYCMD_CREDIT, {{"00000001", 100}}, "In addition to an invoice, a credit or\ncredit memo must be selected."},
    };
    for (const Case& c : cases) {
        std::vector<LONG> all;
        for (const InvoiceSpec& spec : c.invoices)
            all.push_back(AddInvoice(kClient, spec));
        Mark(kClient, all);
        std::string before = Snapshot();
        // Makes the count of one below belong to this case alone.
        g_boxes.shown.clear();
        EXPECT_EQ(Run(c.command, {}), 0) << c.message;
        ASSERT_EQ(g_boxes.shown.size(), 1u) << c.message;
        EXPECT_EQ(g_boxes.shown[0].text, c.message);
        EXPECT_EQ(g_boxes.shown[0].flags & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(Snapshot(), before) << c.message;
        // Builds a fresh fixture for the next case, so that its folder holds only its own
        // invoices. The last SetUp is matched by the TearDown that the test framework runs.
        TearDown();
        SetUp();
    }
}

// Both dialogs on the same invoice in turn: 100 less a write-off of 10 leaves 90, and the credit
// of 20 brings that to 70.
TEST_F(PaymentDialogTest, WriteOffAndCreditDialogsApplyTheirOwnWay)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    LONG credit = AddInvoice(kClient, {"Credit", 0, 0, 2000});
    Mark(kClient, {a});
    std::string button;
    EXPECT_EQ(Run(PAYCMD_WRITEOFF, {[&](HWND hDlg) {
                  button = ItemText(hDlg, IDOK);
                  TypeText(GetFocus(), "10");
                  SaveWindowImage(hDlg, "payments/write-off.png");
                  PressKey(GetFocus(), VK_RETURN);
              }}),
              1);
    EXPECT_EQ(button, "Write off");
    EXPECT_EQ(Look(a).rec.lWriteOffs, 1000);
    EXPECT_EQ(PaymentsOf(a)[0].method, "Writeoff");

    // The selection now takes in the credit too, as PAYCMD_CREDIT needs one invoice together with
    // a credit or memo.
    Mark(kClient, {a, credit});
    std::string total;
    EXPECT_EQ(Run(PAYCMD_CREDIT, {[&](HWND hDlg) {
                  total = ItemText(hDlg, IDC_PAY_TOTAL);
                  SaveWindowImage(hDlg, "payments/apply-credit.png");
                  PressKey(GetFocus(), VK_RETURN);
              }}),
              1);
    // The balance of the whole selection: 9000 on the invoice less 2000 of credit.
    EXPECT_EQ(total, "70.00");
    EXPECT_EQ(Look(a).rec.lPayments, 2000);
    // The credit was used up entirely, so it moves to the paid ones like a settled invoice.
    EXPECT_EQ(Look(credit).where, "paid");
}

TEST_F(PaymentDialogTest, TheInvoiceDialogShowsACreditWithoutPrint)
{
    // The values follow one another as amount, tax, payments, write-offs, discount and discount
    // date; the checks below show each in its own field.
    LONG a = AddInvoice(kClient, {"00000001", 10000, 825, 3000, 500, 200, "20240310"});
    LONG credit = AddInvoice(kClient, {"Credit", 0, 0, 2000});
    std::map<int, std::string> seen;
    // Both start as TRUE, so the FALSE expected later can come only from the dialog.
    BOOL printEnabled = TRUE, paidLabel = TRUE;
    ArmScript({[&](HWND hDlg) {
        for (int id : {IDC_OPENINV_CLIENT, IDC_OPENINV_NUMBER, IDC_OPENINV_DATE, IDC_OPENINV_AMOUNT, IDC_OPENINV_TAX,
                       IDC_OPENINV_TOTAL, IDC_OPENINV_DUE, IDC_OPENINV_DISCOUNT, IDC_OPENINV_DISCOUNTDATE,
                       IDC_OPENINV_PAYMENTS, IDC_OPENINV_WRITEOFFS, IDC_OPENINV_PAID})
            seen[id] = ItemText(hDlg, id);
        paidLabel = IsWindowVisible(GetDlgItem(hDlg, IDC_OPENINV_PAIDLABEL));
        SaveWindowImage(hDlg, "payments/invoice.png");
        PressKey(GetFocus(), VK_RETURN);
    }});
    EXPECT_EQ(OpenInvoiceAt(hwndTop, a, DRAWER_UNPAID), 1);
    EXPECT_EQ(seen[IDC_OPENINV_CLIENT], "Acme");
    EXPECT_EQ(seen[IDC_OPENINV_NUMBER], "00000001");
    EXPECT_EQ(seen[IDC_OPENINV_DATE], "02/01/24");
    EXPECT_EQ(seen[IDC_OPENINV_AMOUNT], "$ 100.00");
    EXPECT_EQ(seen[IDC_OPENINV_TAX], "8.25");
    // Amount and tax together: 100.00 + 8.25.
    EXPECT_EQ(seen[IDC_OPENINV_TOTAL], "$ 108.25");
    EXPECT_EQ(seen[IDC_OPENINV_DUE], "03/02/24");
    EXPECT_EQ(seen[IDC_OPENINV_DISCOUNT], "2.00");
    EXPECT_EQ(seen[IDC_OPENINV_DISCOUNTDATE], "03/10/24");
    EXPECT_EQ(seen[IDC_OPENINV_PAYMENTS], "$ 30.00");
    EXPECT_EQ(seen[IDC_OPENINV_WRITEOFFS], "5.00");
    // Payments and write-offs together: 30.00 + 5.00.
    EXPECT_EQ(seen[IDC_OPENINV_PAID], "$ 35.00");
    EXPECT_FALSE(paidLabel) << "an unpaid invoice has no paid line";

    // The map is reused: this script overwrites the two entries checked after it, and the others
    // keep the first invoice's values.
    ArmScript({[&](HWND hDlg) {
        seen[IDC_OPENINV_AMOUNT] = ItemText(hDlg, IDC_OPENINV_AMOUNT);
        seen[IDC_OPENINV_PAYMENTS] = ItemText(hDlg, IDC_OPENINV_PAYMENTS);
        printEnabled = IsWindowEnabled(GetDlgItem(hDlg, IDC_OPENINV_PRINT));
        SaveWindowImage(hDlg, "payments/credit.png");
        PressKey(GetFocus(), VK_ESCAPE);
    }});
    // The result is 1 here after Escape as it was after Return, so it doesn't tell which key
    // closed the dialog.
    EXPECT_EQ(OpenInvoiceAt(hwndTop, credit, DRAWER_UNPAID), 1);
    EXPECT_EQ(seen[IDC_OPENINV_AMOUNT], "0.00") << "zero shows no dollar sign";
    EXPECT_EQ(seen[IDC_OPENINV_PAYMENTS], "$ 20.00");
    EXPECT_FALSE(printEnabled);
}

// Three runs over one paid invoice: cancelled in the report's dialog, refused at the question,
// then confirmed. Only the last may change the database, and the first must not even reach the
// question.
TEST_F(PaymentDialogTest, TheReversalAsksFirstAndNoChangesNothing)
{
    LONG a = AddInvoice(kClient, {"00000001", 10000});
    Mark(kClient, {a});
    // Pays the invoice in full without a dialog, so that there is a paid invoice to reverse.
    ASSERT_EQ(Pay(Request(kClient, 10000)), 1);
    // The list of paid folders is built first; the invoice list after it is asked for by folder
    // position, here 0, the only paid folder.
    ASSERT_NE(dbv_BeginList(0, LT_PAIDFOLDERS, 0, SORT_NONE), 0);
    HGLOBAL hPaid = dbv_BeginList(0, LT_PAIDINVOICES, 0, SORT_NONE);
    ASSERT_NE(hPaid, 0);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hPaid));
    ASSERT_EQ(l->nCount, 1u);
    // Selects the invoice directly in the locked list, standing in for a click in the drawer. The
    // entry may be touched only between GlobalLock and GlobalUnlock.
    Level2Entry(l, 0)->bSelected = 1;
    GlobalUnlock(hPaid);
    // Taken after the payment, so it stands for the paid state that Cancel and No have to
    // preserve.
    std::string before = Snapshot();
    /* Cancel in the Reverse Payments report's dialog ends it at once. */
    std::string count;
    ArmScript({[&](HWND d) {
        count = ItemText(d, IDC_PRINTPAYMENTS_COUNT);
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    }});
    ReverseMarkedPayments(hwndTop);
    EXPECT_EQ(count, "1 invoice(s) selected.");
    EXPECT_TRUE(g_boxes.shown.empty());
    EXPECT_EQ(Snapshot(), before);
    /* After the preview, the question; No changes nothing. The preview's
    ** page area is registered as the program's class table registers it. */
    WNDCLASS area {};
    area.lpfnWndProc = PREVIEWWNDPROC;
    area.cbWndExtra = 2;
    area.lpszClassName = "CM";
    RegisterClass(&area);
    // Arms one pass through the preview. The first step posts its command, so the step can return
    // before the preview opens; the second step then closes it with Cancel.
    auto preview = [] {
        ArmScript({[](HWND d) { PostMessage(d, WM_COMMAND, IDC_REPORT_PREVIEW, 0); },
                   [](HWND d) { SendMessage(d, WM_COMMAND, IDCANCEL, 0); }});
    };
    // Steps are used up as they run, so the script is armed again before each reversal.
    preview();
    g_boxes.answers = {IDNO};
    ReverseMarkedPayments(hwndTop);
    EXPECT_EQ(StepsLeft(), 0u);
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_EQ(g_boxes.shown[0].text, "All payments and write-offs to selected invoices will be reversed.  Are you sure?");
    EXPECT_EQ(g_boxes.shown[0].caption, "Warning");
    // MB_DEFBUTTON2 makes No the default, so a hasty Return reverses nothing.
    EXPECT_EQ(g_boxes.shown[0].flags & (MB_YESNO | MB_DEFBUTTON2), static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(Snapshot(), before);
    // The invoice is still selected, since the run answered with No changed nothing.
    preview();
    g_boxes.answers = {IDYES};
    ReverseMarkedPayments(hwndTop);
    EXPECT_EQ(Look(a).where, "unpaid");
    EXPECT_EQ(Look(a).rec.lPayments, 0);
}

/* A drawer window of the Unpaid Invoices drawer as the folder window sees
** it: the parent that answers which drawer it is, with the folder window
** (child 13) inside. */
LRESULT PAYDRAWERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The folder window learns from its parent which drawer it belongs to; without this answer it
    // could not tell that it shows unpaid invoices.
    if (msg == FOLDERWND_QUERYKIND)
        return FOLDERKIND_UNPAID;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Adds a drawer with a working folder window, so the selection comes from its list box instead of
// from Mark. A test fills the database first, then calls OpenDrawer, selects in hwndList and runs
// the dialog on the drawer.
class PaymentDrawerTest : public PaymentDialogTest {
protected:
    void SetUp() override
    {
        PaymentDialogTest::SetUp();
        // A flag of its own, apart from the one in the base SetUp, which guards a different class.
        static bool bRegistered = false;
        if (!bRegistered) {
            bRegistered = true;
            for (auto [name, proc, extra] : {std::tuple<const char*, WNDPROC, int>{"CH", FOLDERWNDPROC, FOLDERWND_EXTRA},
                                             {"PaymentTestDrawer", PAYDRAWERPROC, 0}}) {
                WNDCLASS wc {};
                wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
                wc.lpfnWndProc = proc;
                // The folder window needs its extra bytes reserved at registration; the drawer has
                // none.
                wc.cbWndExtra = extra;
                wc.hCursor = LoadCursor(0, IDC_ARROW);
                wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
                wc.lpszClassName = name;
                RegisterClass(&wc);
            }
        }
    }
    void TearDown() override
    {
        // hwndDrawer is 0 if the test never opened a drawer. Destroying the drawer takes the
        // folder window and its list along.
        if (hwndDrawer && IsWindow(hwndDrawer))
            DestroyWindow(hwndDrawer);
        PaymentDialogTest::TearDown();
    }
    void OpenDrawer()
    {
        // The folder list has to exist before the folder window is created over it.
        ASSERT_NE(dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_UNPAIDNUMBER), 0);
        hwndDrawer = CreateWindow("PaymentTestDrawer", "Unpaid Invoices", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 520,
                                  420, 0, 0, 0, nullptr);
        RECT rc;
        GetClientRect(hwndDrawer, &rc);
        // Fills the drawer's client area and carries the child number FOLDERWND_CHILDID by which
        // it can be found in its parent.
        hwndFolders = CreateWindow("CH", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rc.right, rc.bottom,
                                   hwndDrawer, static_cast<HMENU>(FOLDERWND_CHILDID), 0, nullptr);
        ASSERT_NE(hwndFolders, 0);
        hwndList = GetDlgItem(hwndFolders, IDC_FOLDERITEMS);
        // Lets the messages posted during creation run, so the tests find the list filled.
        DrainQueue(2000);
    }
    // The high word of the reply is the position of the front folder; the cast to SHORT keeps its
    // sign, so 0xFFFF reads as -1 and not 65535.
    LONG Front() { return static_cast<SHORT>(HIWORD(SendMessage(hwndFolders, FOLDERWND_GETLIST, 0, 0))); }
    HWND hwndDrawer = 0, hwndFolders = 0, hwndList = 0;
};

// Three unpaid invoices in two folders, one of them selected: the payment must reach that one and
// leave both its neighbour and the other client's alone.
TEST_F(PaymentDrawerTest, TheDrawersSelectionIsWhatThePaymentPays)
{
    AddClient("Baker");
    LONG b = AddInvoice("Baker", {"00000010", 4000});
    LONG a1 = AddInvoice(kClient, {"00000001", 10000});
    LONG a2 = AddInvoice(kClient, {"00000002", 2500});
    OpenDrawer();
    /* Acme is the front folder; only its second invoice is selected. */
    ASSERT_EQ(Front(), 0);
    // Two rows confirm that Acme is in front, as Baker has only one invoice.
    ASSERT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 2);
    SendMessage(hwndList, LB_SETSEL, TRUE, 1);
    std::string total;
    ArmScript({[&](HWND hDlg) {
        total = ItemText(hDlg, IDC_PAY_TOTAL);
        TypeText(GetFocus(), "25");
        PressKey(GetFocus(), VK_RETURN);
    }});
    // Given only the drawer, so the dialog has to find the folder and the selected rows by itself.
    RunPaymentDialog(hwndDrawer, PAYCMD_PAYMENT);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(total, "25.00");
    EXPECT_EQ(Look(a2).where, "paid");
    EXPECT_EQ(Look(a1).where, "unpaid");
    EXPECT_EQ(Look(a1).rec.lPayments, 0);
    EXPECT_EQ(Look(b).rec.lPayments, 0);
    // Messages still queued after the payment are handled before the list is counted.
    DrainQueue(2000);
    EXPECT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 1) << "the folder shows what is left";
    SaveWindowImage(hwndDrawer, "payments/drawer-after.png");
}

// The folders stand as Acme 0, Baker 1, Zeta 2. Paying Baker's only invoice removes its folder,
// and Acme must come forward; keeping position 1 would show Zeta instead.
TEST_F(PaymentDrawerTest, PayingAFoldersLastInvoiceBringsThePreviousFolderForward)
{
    AddClient("Baker");
    AddClient("Zeta");
    AddInvoice("Baker", {"00000010", 4000});
    AddInvoice(kClient, {"00000001", 10000});
    AddInvoice("Zeta", {"00000020", 700});
    OpenDrawer();
    ASSERT_EQ(SendMessage(hwndFolders, PM_FIND, 0, reinterpret_cast<LPARAM>("Baker")), 1);
    ASSERT_EQ(Front(), 1);
    SendMessage(hwndList, LB_SETSEL, TRUE, 0);
    ArmScript({[&](HWND) {
        TypeText(GetFocus(), "40");
        PressKey(GetFocus(), VK_RETURN);
    }});
    RunPaymentDialog(hwndDrawer, PAYCMD_PAYMENT);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(g_boxes.shown.empty());
    DrainQueue(2000);
    // -1 means that the client no longer has a folder among the unpaid ones.
    EXPECT_EQ(FolderOf("Baker"), -1);
    EXPECT_EQ(Front(), 0);
    char sz[40] = {};
    HGLOBAL hFolders = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(hFolders));
    // Copies 36 bytes into a zeroed buffer of 40, so the name is terminated even if it fills the
    // field.
    std::memcpy(sz, Level1Entries(l)[Front()].szName, 36);
    GlobalUnlock(hFolders);
    EXPECT_STREQ(sz, "Acme") << "the folder before the removed one";
}

} // namespace
} // namespace paytest
