/*
** Payments inside the started program: the Unpaid Invoices drawer opened
** from the cabinet, an invoice clicked, F7 and the amount typed; then the
** Paid Invoices drawer and Open on the paid invoice for its Invoice
** dialog.
*/
#include "tests/billing/drawers_fixture.h"

#include "billing/billing_window.h"
#include "billing/open_invoice.h"
#include "billing/payments.h"
#include "kit/commands.h"
#include "platform/controls.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/records.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"

#include <cstring>

namespace {

using PaymentsInProgram = DrawerWindowTest;

/* An unpaid invoice of Acme, its folder made when missing; its address. */
LONG AddUnpaid(const char* number, LONG amount)
{
    rectest::WriteAndFree(rectest::FolderBlock(RQ_UNPAIDFOLDER, kClient));
    HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE));
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_UNPAIDINVOICE;
    std::strcpy(p->h.szOwner, kClient);
    std::memcpy(p->rec.szNumber, number, 8);
    p->rec.lAmount = amount;
    std::memcpy(p->rec.achInvoiceDate, "20261101", 8);
    std::memcpy(p->rec.achDueDate, "20261201", 8);
    LocalUnlock(h);
    EXPECT_EQ(dbv_Write(h), DBV_OK);
    LONG a = static_cast<REQINVOICE*>(LocalLock(h))->h.lAddress;
    LocalUnlock(h);
    LocalFree(h);
    return a;
}

/* Where the invoice is: 128 unpaid, 129 paid, 0 neither; and its payments. */
WORD WhereIs(LONG lAddress, LONG* plPayments)
{
    for (WORD code : {RQ_UNPAIDINVOICE, RQ_PAIDINVOICE}) {
        HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE));
        auto* p = static_cast<REQINVOICE*>(LocalLock(h));
        p->h.nCode = static_cast<SHORT>(code);
        p->h.lAddress = lAddress;
        p->h.hComment = -1;
        LocalUnlock(h);
        SHORT st = dbv_Read(h);
        *plPayments = static_cast<REQINVOICE*>(LocalLock(h))->rec.lPayments;
        LocalUnlock(h);
        LocalFree(h);
        if (st == DBV_OK)
            return code;
    }
    return 0;
}

TEST_F(PaymentsInProgram, AnInvoiceIsPaidFromItsDrawerAndOpensFromThePaidOne)
{
    LONG a = AddUnpaid("00000031", 12000);
    LONG b = AddUnpaid("00000032", 3000);
    ASSERT_TRUE(OpenBilling());
    HWND hwndDrawer = OpenDrawer(2);
    ASSERT_TRUE(hwndDrawer);
    HWND hwndList = FrontList(hwndDrawer);
    ASSERT_EQ(SendMessage(hwndList, LB_GETCOUNT, 0, 0), 2);

    /* The first invoice clicked, F7, the amount typed and Enter. */
    Click(hwndList, 20, 4);
    ASSERT_EQ(SendMessage(hwndList, LB_GETSELCOUNT, 0, 0), 1);
    std::string total;
    ArmScript({[&](HWND hDlg) {
        total = ItemText(hDlg, IDC_PAY_TOTAL);
        TypeText(GetFocus(), "120");
        Shot("payments-in-program.png");
        PressKey(GetFocus(), VK_RETURN);
    }});
    Key(VK_F7);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(total, "120.00");
    LONG lPayments = 0;
    EXPECT_EQ(WhereIs(a, &lPayments), RQ_PAIDINVOICE);
    EXPECT_EQ(lPayments, 12000);
    EXPECT_EQ(WhereIs(b, &lPayments), RQ_UNPAIDINVOICE);
    EXPECT_EQ(lPayments, 0);
    Drain();
    EXPECT_EQ(SendMessage(FrontList(hwndDrawer), LB_GETCOUNT, 0, 0), 1) << "the drawer shows what is left";

    /* The Paid Invoices drawer: Open on the paid invoice. */
    HWND hwndPaid = OpenDrawer(3);
    ASSERT_TRUE(hwndPaid);
    HWND hwndPaidList = FrontList(hwndPaid);
    ASSERT_EQ(SendMessage(hwndPaidList, LB_GETCOUNT, 0, 0), 1);
    Click(hwndPaidList, 20, 4);
    std::string number, paid;
    BOOL paidLabel = FALSE;
    ArmScript({[&](HWND hDlg) {
        number = ItemText(hDlg, IDC_OPENINV_NUMBER);
        paid = ItemText(hDlg, IDC_OPENINV_PAIDDATE);
        paidLabel = IsWindowVisible(GetDlgItem(hDlg, IDC_OPENINV_PAIDLABEL));
        PressKey(GetFocus(), VK_ESCAPE);
    }});
    SendMessage(hwndPaid, WM_COMMAND, IDM_OPEN, 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(number, "00000031");
    EXPECT_FALSE(paid.empty());
    EXPECT_TRUE(paidLabel);
}

} // namespace
