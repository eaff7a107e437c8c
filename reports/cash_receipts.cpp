/*
** The layouts of the cash receipts and of the Reverse Payments report
** (cash_receipts.h).
**
** Cash receipts, at paper x: the invoice number at 1080 + a, the date at
** 2700, the check or card number (and under it the payer's name) at 3600,
** the expiry at 6120, the method at 7020, then right-aligned the money
** received at 9000, recognized at 10260 and written off at 11520. Each
** transaction takes two lines.
*/
#include "reports/cash_receipts.h"

#include "forms/units.h"
#include "reports/formats.h"
#include "reports/receivables_walk.h"
#include "reports/report_lines.h"
#include "resources/ids/app.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Lays out two payment reports from the invoice and payment records. For the cash receipts,
// LayOutClientReport gets procedures for the heading, a client and the end, which share one CR
// with the page, the current client and the running sums. Row classifies a transaction, prints it
// and adds it to the client's sums, which Client adds to the report totals at the subtotal.
// LayoutPayments needs no such table and loops over the selected invoices itself. The printing
// procedures take a y and return the y where printing goes on, so callers must keep the returned
// value.
void ClassifyReceipt(const PAYMENT* pPayment, RECEIPTKIND* pKind, RECEIPTMETHOD* pMethod)
{
    *pMethod = METHOD_NONE;
    if (!pPayment) {
        *pKind = RECEIPT_RECOGNIZED;
        return;
    }
    // Tested before the type names, so a write-off keeps METHOD_NONE and enters none of the method
    // totals.
    if (IsWriteOff(pPayment)) {
        *pKind = RECEIPT_WRITTENOFF;
        return;
    }
    *pKind = RECEIPT_RECEIVED;
    // The whole text must equal a resource string; a type that matches neither of the two counts
    // as METHOD_OTHER.
    std::string type = RecordText(pPayment->szType, sizeof pPayment->szType);
    if (type == ReportString(IDS_PAYMENT_FIRST + 1))
        *pMethod = METHOD_CASH;
    else if (type == ReportString(IDS_PAYMENT_FIRST))
        *pMethod = METHOD_CHECK;
    else
        *pMethod = METHOD_OTHER;
}

namespace {

constexpr int X_INVOICE = 1080;
constexpr int X_DATE = 2700;
constexpr int X_NUMBER = 3600;
constexpr int X_EXPIRY = 6120;
constexpr int X_METHOD = 7020;
constexpr int X_RECEIVED = 9000;
constexpr int X_RECOGNIZED = 10260;
constexpr int X_WRITTENOFF = 11520;

struct CR {
    REPORTPAGE pg;
    const CRREQUEST* r;
    std::string client;
    // TRUE once the client's name is printed. Row prints the name while it is FALSE, Need repeats
    // the name on a new page while it is TRUE, and Client learns from it whether anything was
    // listed.
    BOOL bClientStarted;
    // Indexed by RECEIPTKIND, so the order of the enumerators must stay that of the columns in Row
    // and ThreeSums.
    double ad[3];                /* the client's received, recognized, written off */
    CRTOTALS tot;
    std::vector<CLIENTINVOICE> invoices;   /* the client's, reused from client to client */
    std::vector<INVOICEPAYMENT> payments;
};

// Takes eight line heights. With y = 0 and h = 100 the column titles stand at 500 and 600, the
// rule at 700, and the first body line comes at 800.
int Heading(CR* t, int y)
{
    REPORTPAGE* p = &t->pg;
    int h = p->h, a = p->a;
    int xc = ReportCentre(p, TRUE);
    ReportFirstHeadingLine(p, y, TRUE);
    ReportText(p, xc, y + h, ReportString(IDS_CASHRECEIPTS), TA_CENTER);
    std::string period = ReportString(IDS_CR_FROM) + " " + DisplayDate(t->r->achFrom) + " " +
                         ReportString(IDS_CR_TO) + " " + DisplayDate(t->r->achTo);
    ReportText(p, xc, y + 2 * h, period, TA_CENTER);
    // With REPORTFLAG_ALL this line stays blank; the lines below keep their places in each case.
    if (t->r->bInclude == REPORTFLAG_SELECTED)
        ReportText(p, xc, y + 3 * h, ReportString(IDS_SELECTEDITEMSONLY), TA_CENTER);
    else if (t->r->bInclude == REPORTFLAG_ACTIVE)
        ReportText(p, xc, y + 3 * h, ReportString(IDS_ACTIVEITEMSONLY), TA_CENTER);
    ReportText(p, REPORT_LEFT, y + 4 * h, t->r->szClientWord);
    int y6 = y + 5 * h;
    std::string payment = ReportString(IDS_ATB_PAYMENT), number = ReportString(IDS_CR_NUMBER);
    ReportText(p, X_INVOICE + a, y6, ReportString(IDS_ATB_INVOICE));
    ReportText(p, X_DATE, y6, payment);
    ReportText(p, X_NUMBER, y6, ReportString(IDS_CR_CHECKCARD) + number);
    ReportText(p, X_EXPIRY, y6, ReportString(IDS_CR_EXP));
    ReportText(p, X_METHOD, y6, payment);
    ReportText(p, X_RECEIVED - a, y6, payment, TA_RIGHT);
    ReportText(p, X_RECOGNIZED - a, y6, ReportString(IDS_ATB_DISCOUNT), TA_RIGHT);
    ReportText(p, X_WRITTENOFF - a, y6, ReportString(IDS_NUMBER_WRITEOFF), TA_RIGHT);
    int y7 = y6 + h;
    std::string date = ReportString(IDS_ATB_DATE), recognized = ReportString(IDS_CR_RECOGNIZED);
    ReportText(p, X_INVOICE + a, y7, number);
    ReportText(p, X_DATE + a, y7, date);
    ReportText(p, X_NUMBER, y7, ReportString(IDS_CR_NAME));
    ReportText(p, X_EXPIRY, y7, date);
    ReportText(p, X_METHOD, y7, ReportString(IDS_CR_METHOD));
    ReportText(p, X_RECEIVED, y7, ReportString(IDS_CR_RECEIVED), TA_RIGHT);
    ReportText(p, X_RECOGNIZED, y7, recognized, TA_RIGHT);
    ReportText(p, X_WRITTENOFF, y7, recognized, TA_RIGHT);
    ReportRule(p, REPORT_LEFT, REPORT_RIGHT, y7 + h);
    return y7 + 2 * h;
}

int HeadingOfContext(void* pContext, int y)
{
    return Heading(static_cast<CR*>(pContext), y);
}

/* Room for nLines lines; a new page gets its heading and, inside a client,
** the client's name and one line down. */
int Need(CR* t, int y, int nLines)
{
    // ReportNeed gets y by address, so after a page change the heading starts from the y it left
    // there.
    if (!ReportNeed(&t->pg, &y, nLines * t->pg.h))
        return y;
    y = Heading(t, y);
    if (t->bClientStarted) {
        ReportText(&t->pg, REPORT_LEFT, y, t->client);
        y += t->pg.h;
    }
    return y;
}

// The flag is set only after Need has returned. Set earlier, a page change here would print the
// name twice, once in Need and once below.
int ClientName(CR* t, int y, int nLines)
{
    y = Need(t, y, nLines);
    ReportText(&t->pg, REPORT_LEFT, y, t->client);
    t->bClientStarted = TRUE;
    return y + t->pg.h;
}

/* One listed transaction (pPayment nullptr: the discount of pInvoice). */
int Row(CR* t, int y, const INVOICE& inv, const PAYMENT* pPayment)
{
    RECEIPTKIND eKind;
    RECEIPTMETHOD eMethod;
    ClassifyReceipt(pPayment, &eKind, &eMethod);
    // The name waits for the first transaction, so that Client can pass over a client without any
    // in an active-only report.
    if (!t->bClientStarted)
        y = ClientName(t, y, eKind == RECEIPT_RECOGNIZED ? 3 : 4);
    y = Need(t, y, 3);
    // A discount has no payment record: its amount and date come from the invoice.
    LONG lAmount = pPayment ? pPayment->lAmount : inv.lDiscountAmount;
    const char* pDate = pPayment ? pPayment->szDate : inv.achPaidDate;
    LONG alColumns[3] = {0, 0, 0};
    // The kind is the column index. A write-off of 5000 cents gives {0, 0, 5000}; the loop below
    // then prints all three cells and adds each to its sum.
    alColumns[eKind] = lAmount;
    REPORTPAGE* p = &t->pg;
    ReportText(p, X_INVOICE + p->a, y, RecordText(inv.szNumber, sizeof inv.szNumber));
    ReportText(p, X_DATE, y, DisplayDate(pDate));
    // pPayment is nullptr only for RECEIPT_RECOGNIZED, which is handled first, so the last branch
    // may read the payment.
    if (eKind == RECEIPT_RECOGNIZED)
        ReportText(p, X_NUMBER, y, ReportString(IDS_ATB_DISCOUNT));
    else if (eKind == RECEIPT_WRITTENOFF)
        ReportText(p, X_NUMBER, y, ReportString(IDS_NUMBER_WRITEOFF));
    else
        ReportText(p, X_NUMBER, y, RecordText(pPayment->szNumber, sizeof pPayment->szNumber));
    if (pPayment) {
        ReportText(p, X_EXPIRY, y, RecordText(pPayment->szExpiry, sizeof pPayment->szExpiry));
        if (eKind == RECEIPT_RECEIVED)
            ReportText(p, X_METHOD, y, RecordText(pPayment->szType, sizeof pPayment->szType));
    }
    const int axColumns[3] = {X_RECEIVED, X_RECOGNIZED, X_WRITTENOFF};
    for (int i = 0; i < 3; i++) {
        ReportText(p, axColumns[i], y, ReportCents(alColumns[i], FMT_NO_COMMAS), TA_RIGHT);
        t->ad[i] += alColumns[i];
    }
    // METHOD_NONE matches no branch, which keeps discounts and write-offs out of the split by
    // method.
    if (eMethod == METHOD_CASH)
        t->tot.dCash += lAmount;
    else if (eMethod == METHOD_CHECK)
        t->tot.dCheck += lAmount;
    else if (eMethod == METHOD_OTHER)
        t->tot.dOther += lAmount;
    if (pPayment)
        ReportText(p, X_NUMBER, y + p->h, RecordText(pPayment->szName, sizeof pPayment->szName));
    t->tot.nTransactions++;
    // A discount has no payer's name to print but takes the same two lines.
    return y + 2 * p->h;
}

void ThreeRules(CR* t, int y)
{
    int a2 = 2 * t->pg.a;
    ReportRule(&t->pg, 7740 + a2, X_RECEIVED, y);
    ReportRule(&t->pg, X_RECEIVED + a2, X_RECOGNIZED, y);
    ReportRule(&t->pg, X_RECOGNIZED + a2, X_WRITTENOFF, y);
}

void ThreeSums(CR* t, int y, const double ad[3])
{
    ReportText(&t->pg, X_RECEIVED, y, ReportMoney(ad[0], FMT_NO_COMMAS), TA_RIGHT);
    ReportText(&t->pg, X_RECOGNIZED, y, ReportMoney(ad[1], FMT_NO_COMMAS), TA_RIGHT);
    ReportText(&t->pg, X_WRITTENOFF, y, ReportMoney(ad[2], FMT_NO_COMMAS), TA_RIGHT);
}

// Both ends belong to the period: a transaction dated on achFrom or on achTo is listed.
BOOL InPeriod(const CR* t, const char* pDate)
{
    return CompareStoredDates(pDate, t->r->achFrom) >= 0 && CompareStoredDates(pDate, t->r->achTo) <= 0;
}

// Goes through the client's invoices and lists, for each, the payments inside the period and then
// the earned discount. The client's sums reach the report totals only after the subtotal is
// printed.
int Client(CR* t, RECEIVABLESWALK* pWalk, int y)
{
    std::vector<CLIENTINVOICE>* pInvoices = &t->invoices;
    std::vector<INVOICEPAYMENT>* pPayments = &t->payments;
    int h = t->pg.h;
    // Left TRUE from the client before, the flag would make Row leave out this client's name.
    t->bClientStarted = FALSE;
    t->ad[0] = t->ad[1] = t->ad[2] = 0;
    ClientInvoices(pWalk, t->client.c_str(), TRUE, pInvoices);
    for (const CLIENTINVOICE& ci : *pInvoices) {
        InvoicePayments(pWalk, ci.lAddress, pPayments);
        for (const INVOICEPAYMENT& ip : *pPayments)
            if (InPeriod(t, ip.rec.szDate))
                y = Row(t, y, ci.rec, &ip.rec);
        // The discount counts on the day the invoice was paid, whatever the dates of its payments,
        // so it can be listed when none of them falls inside the period.
        if (ci.bPaid && EarnedDiscount(&ci.rec, nullptr) && InPeriod(t, ci.rec.achPaidDate))
            y = Row(t, y, ci.rec, nullptr);
        // After a failed page the client gets no subtotal and does not count in the report totals.
        if (t->pg.pages.bFailed)
            return y;
    }
    // Nothing was listed. An active-only report leaves the client out and uncounted; otherwise the
    // name is printed with a subtotal of zeros.
    if (!t->bClientStarted) {
        if (t->r->bInclude == REPORTFLAG_ACTIVE)
            return y;
        y = ClientName(t, y, 3);
    }
    t->tot.nClients++;
    // Keeps the rules and the subtotal under them on one page.
    y = Need(t, y, 2);
    ThreeRules(t, y);
    ReportText(&t->pg, REPORT_LEFT + 2 * t->pg.a, y + h, ReportString(IDS_SUBTOTAL));
    ThreeSums(t, y + h, t->ad);
    t->tot.dReceived += t->ad[0];
    t->tot.dRecognized += t->ad[1];
    t->tot.dWrittenOff += t->ad[2];
    // The subtotal stands at y + h, so two blank lines follow it before the next client.
    return y + 4 * h;
}

int ReportEnd(CR* t, int y)
{
    REPORTPAGE* p = &t->pg;
    int h = p->h;
    // Without this, a page change below would put the last client's name above the report totals.
    t->bClientStarted = FALSE;
    y += 4 * h;
    // Keeps the whole block together: from here the totals stand at y + h, the methods at y + 3h
    // to y + 5h and their sum at y + 7h, which fits in the 11 lines asked for.
    y = Need(t, y, 11);
    ThreeRules(t, y);
    y += h;
    ReportText(p, REPORT_LEFT + 2 * p->a, y, ReportString(IDS_REPORT_TOTAL));
    const double ad[3] = {t->tot.dReceived, t->tot.dRecognized, t->tot.dWrittenOff};
    ThreeSums(t, y, ad);
    ThreeRules(t, y + p->nHeight);
    ThreeRules(t, y + p->nHeight + 40);
    y += 2 * h;
    const WORD f5 = FMT_DOLLAR | FMT_NO_COMMAS;
    ReportText(p, X_METHOD, y, ReportString(IDS_PAYMENT_FIRST + 1));
    ReportText(p, X_RECEIVED, y, ReportMoney(t->tot.dCash, f5), TA_RIGHT);
    y += h;
    ReportText(p, X_METHOD, y, ReportString(IDS_PAYMENT_FIRST));
    ReportText(p, X_RECEIVED, y, ReportMoney(t->tot.dCheck, FMT_NO_COMMAS), TA_RIGHT);
    y += h;
    ReportText(p, X_METHOD, y, ReportString(IDS_PAYMENT_FIRST + 6));
    ReportText(p, X_RECEIVED, y, ReportMoney(t->tot.dOther, FMT_NO_COMMAS), TA_RIGHT);
    y += h;
    ReportRule(p, 7740, X_RECEIVED, y);
    y += h;
    // Agrees with the received total above, because Row adds each received amount both to the
    // client's first sum and to exactly one method.
    ReportText(p, X_RECEIVED, y, ReportMoney(t->tot.dCash + t->tot.dCheck + t->tot.dOther, f5), TA_RIGHT);
    ReportRule(p, 7740, X_RECEIVED, y + p->nHeight);
    ReportRule(p, 7740, X_RECEIVED, y + p->nHeight + 40);
    return y + h;
}

int ClientOfContext(void* pContext, RECEIVABLESWALK* pWalk, const std::string& client, int y)
{
    auto* t = static_cast<CR*>(pContext);
    // Kept in the shared state because Need prints the name again after a page change.
    t->client = client;
    return Client(t, pWalk, y);
}

int EndOfContext(void* pContext, int y)
{
    return ReportEnd(static_cast<CR*>(pContext), y);
}

} // namespace

BOOL LayoutCashReceipts(HDC hic, const CRREQUEST* pRequest, HGLOBAL* phPages, int* pnPages, CRTOTALS* pTotals)
{
    // The empty braces set all sums and counts to zero; the procedures only ever add to them.
    CR t {};
    t.r = pRequest;
    static const CLIENTREPORTPROCS procs = {HeadingOfContext, ClientOfContext, EndOfContext};
    BOOL bOk = LayOutClientReport(hic, &t.pg, pRequest->bInclude == REPORTFLAG_SELECTED, &procs, &t, phPages, pnPages,
                                  &t.tot.nLeftOut);
    // Filled in even when the layout failed, so the return value must be looked at before the
    // totals are used.
    if (pTotals)
        *pTotals = t.tot;
    return bOk;
}

/* ---- Reverse Payments ------------------------------------------------------ */

namespace {

constexpr int X_RP_DATE = 1700;
constexpr int X_RP_AMOUNT = 4200;
constexpr int X_RP_TYPE = 4400;
constexpr int X_RP_NUMBER = 5200;
constexpr int X_RP_EXPIRY = 7200;
constexpr int X_RP_NAME = 8100;

// Its context is the REPORTPAGE itself, not a CR. The column titles stand three lines below y and
// the first row four lines below it.
int PaymentsHeading(void* pContext, int y)
{
    auto* p = static_cast<REPORTPAGE*>(pContext);
    int h = p->h;
    ReportFirstHeadingLine(p, y, FALSE);
    ReportText(p, REPORT_CENTRE, y + h, ReportString(IDS_RP_HEADING), TA_CENTER);
    y += 3 * h;
    ReportText(p, REPORT_LEFT, y, ReportString(IDS_INVOICENUMBER_PREFIX));
    ReportText(p, X_RP_DATE, y, ReportString(IDS_RP_DATE));
    ReportText(p, X_RP_AMOUNT, y, ReportString(IDS_RP_AMOUNT), TA_RIGHT);
    ReportText(p, X_RP_TYPE, y, ReportString(IDS_RP_TYPE));
    ReportText(p, X_RP_NUMBER, y, ReportString(IDS_CR_NUMBER));
    ReportText(p, X_RP_EXPIRY, y, ReportString(IDS_CR_EXP));
    ReportText(p, X_RP_NAME, y, ReportString(IDS_CR_NAME));
    ReportRule(p, REPORT_LEFT, X_RP_NAME + 40 * p->A, y + p->nHeight);
    return y + h;
}

} // namespace

// The outputs are cleared before anything can fail, so an early FALSE leaves no page handle and a
// count of 0. Each invoice number is printed once, beside its first payment.
BOOL LayoutPayments(HDC hic, HGLOBAL* phPages, int* pnPages, LONG* pnLeftOut)
{
    *phPages = 0;
    *pnPages = 0;
    if (pnLeftOut)
        *pnLeftOut = 0;
    std::vector<LONG> selected;
    SelectedPaidInvoices(&selected);
    RECEIVABLESWALK walk;
    if (!ReceivablesBegin(&walk))
        return FALSE;
    REPORTPAGE pg {};
    if (!ReportPageBegin(hic, &pg)) {
        // The walk is already open here, so this exit has to end it as the normal one does.
        ReceivablesEnd(&walk);
        return FALSE;
    }
    int h = pg.h;
    int y = PaymentsHeading(&pg, pg.nTop);
    std::vector<INVOICEPAYMENT> payments;
    for (LONG lAddress : selected) {
        INVOICE inv;
        // An invoice that cannot be read takes no line; the others are still printed.
        if (!ReadInvoiceAt(&walk, lAddress, &inv))
            continue;
        InvoicePayments(&walk, lAddress, &payments);
        /* An invoice's payments stay together on one page. */
        int nRows = std::max<int>(1, static_cast<int>(payments.size()));
        // Three payments ask for 3 * h. An invoice without payments asks for one line, because its
        // number is printed all the same.
        if (ReportNeed(&pg, &y, nRows * h))
            y = PaymentsHeading(&pg, y);
        ReportText(&pg, REPORT_LEFT, y, RecordText(inv.szNumber, sizeof inv.szNumber));
        for (const INVOICEPAYMENT& ip : payments) {
            const PAYMENT& pay = ip.rec;
            ReportText(&pg, X_RP_DATE, y, DisplayDate(pay.szDate));
            ReportText(&pg, X_RP_AMOUNT, y, ReportCents(pay.lAmount, FMT_DOLLAR | FMT_ZERO_NC | FMT_NO_COMMAS),
                       TA_RIGHT);
            ReportText(&pg, X_RP_TYPE, y, RecordText(pay.szType, sizeof pay.szType));
            ReportText(&pg, X_RP_NUMBER, y, RecordText(pay.szNumber, sizeof pay.szNumber));
            ReportText(&pg, X_RP_EXPIRY, y, RecordText(pay.szExpiry, sizeof pay.szExpiry));
            ReportText(&pg, X_RP_NAME, y, RecordText(pay.szName, sizeof pay.szName));
            y += h;
        }
        // The loop did not move y, so the number's own line is stepped over here. From y = 1000
        // with h = 100, two payments put the next invoice at 1300 and none puts it at 1200, each
        // time after one blank line.
        if (payments.empty())
            y += h;
        y += h;
        if (pg.pages.bFailed)
            break;
    }
    // The heading procedure goes along for the case that this line needs a new page.
    ReportLeftOutLine(&pg, y, walk.nLeftOut, PaymentsHeading, &pg);
    ReceivablesEnd(&walk);
    if (pnLeftOut)
        *pnLeftOut = walk.nLeftOut;
    return ReportPageFinish(&pg, phPages, pnPages);
}
