/*
** The layout of the aged trial balance (aged_trial_balance.h).
**
** Columns, at paper x: the transaction date (itemized) or the client's
** name (summary) at 720, the due date at 1620 and the transaction text at
** 2520 (itemized), then right-aligned the balance at 5220 and the five age
** columns at 6480, 7740, 9000, 10260 and 11520.
**
** Each page begins with its heading; in the itemized form a page that
** breaks inside a client repeats the client's name under it.
*/
#include "reports/aged_trial_balance.h"

#include "forms/units.h"
#include "reports/formats.h"
#include "reports/receivables_walk.h"
#include "reports/report_lines.h"
#include "resources/ids/app.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lays out a receivables report by handing three callbacks to LayOutClientReport: one for the page
// heading, one for a client and one for the closing total. They share one ATB, passed as the
// context pointer, which holds the page, the current client and the running sums. Drawing
// functions take the y to start at and those that advance return the next free y, so the position
// travels through return values. Anything that may cross a page end goes through Need first.
// Itemized and summary forms do the same arithmetic and differ only in what they print.
constexpr int X_BALANCE = 5220;
constexpr int COLUMN_STEP = 1260;
constexpr int X_DUE = 1620;
constexpr int X_TEXT = 2520;

/* The x of money column i: 0 the balance, 1-5 the age columns. */
int MoneyX(int i)
{
    // The right edge of the column, since amounts are drawn with TA_RIGHT: column 0 gives 5220 and
    // column 5 gives 5220 + 5 * 1260 = 11520.
    return X_BALANCE + COLUMN_STEP * i;
}

// The state of one layout run. Both arrays of sums hold the balance at index 0 and age column n at
// 1 + n, in cents; adClient restarts for each client, while adTotal grows until the report total.
struct ATB {
    REPORTPAGE pg;
    const ATBREQUEST* r;
    int anPeriods[4];
    std::string client;          /* the client being printed */
    BOOL bClientStarted;         /* its name is on the page */
    double adClient[6];
    double adTotal[6];
    LONG nClients;
    std::vector<CLIENTINVOICE> invoices;   /* the client's, reused from client to client */
    std::vector<INVOICEPAYMENT> payments;
};

// Returns the y of the first body line: 6 lines below the start in the summary form, 7 in the
// itemized one, which needs an extra line for the client word above the date captions.
int Heading(ATB* t, int y)
{
    REPORTPAGE* p = &t->pg;
    int h = p->h, a = p->a;
    int xc = ReportCentre(p, TRUE);
    ReportFirstHeadingLine(p, y, TRUE);
    std::string title = ReportString(t->r->bItemized ? IDS_ITEMIZED : IDS_SUMMARY) + ReportString(IDS_AGEDTRIALBALANCE);
    ReportText(p, xc, y + h, title, TA_CENTER);
    if (t->r->bInclude == REPORTFLAG_SELECTED)
        ReportText(p, xc, y + 2 * h, ReportString(IDS_SELECTEDITEMSONLY), TA_CENTER);
    else if (t->r->bInclude == REPORTFLAG_ACTIVE)
        ReportText(p, xc, y + 2 * h, ReportString(IDS_ACTIVEITEMSONLY), TA_CENTER);
    // Three lines are taken whether or not the "selected" or "active" line was printed, so the
    // columns start at the same height.
    y += 3 * h;
    if (t->r->bItemized) {
        ReportText(p, REPORT_LEFT, y, t->r->szClientWord);
        y += h;
        ReportText(p, REPORT_LEFT + 2 * a, y, ReportString(IDS_ATB_TRANS));
        ReportText(p, X_DUE + 2 * a, y, ReportString(IDS_ATB_DUE));
    }
    std::string asOf = ReportString(IDS_ATB_ASOF) + DisplayDate(t->r->achReportDate) + ")";
    // 8370 is midway between the balance edge 5220 and the last edge 11520; the two rules below
    // stop short of the middle to leave room for this text.
    ReportText(p, 8370, y, asOf, TA_CENTER);
    int yRule = y + h / 3;
    ReportRule(p, X_BALANCE + a, 6480 + 7 * a, yRule);
    ReportRule(p, 10260 - 7 * a, REPORT_RIGHT, yRule);
    y += h;
    if (t->r->bItemized) {
        ReportText(p, REPORT_LEFT + 2 * a, y, ReportString(IDS_ATB_DATE));
        ReportText(p, X_DUE + 2 * a, y, ReportString(IDS_ATB_DATE));
        ReportText(p, X_TEXT + 2 * a, y, ReportString(IDS_ATB_TRANSACTION));
    } else {
        ReportText(p, REPORT_LEFT, y, t->r->szClientWord);
    }
    ReportText(p, MoneyX(0), y, ReportString(IDS_ATB_BALANCE), TA_RIGHT);
    ReportText(p, MoneyX(1), y, ReportString(IDS_ATB_CURRENT), TA_RIGHT);
    // Four periods make five age columns: column 1 is the current one, and period i heads column 2
    // + i.
    for (int i = 0; i < 4; i++)
        ReportText(p, MoneyX(2 + i), y, ReportString(IDS_ATB_OVER) + std::to_string(t->anPeriods[i]), TA_RIGHT);
    y += h;
    ReportRule(p, REPORT_LEFT, REPORT_RIGHT, y);
    return y + h;
}

int HeadingOfContext(void* pContext, int y)
{
    return Heading(static_cast<ATB*>(pContext), y);
}

/* Room for nLines lines at y; a new page gets its heading and, inside an
** itemized client, the client's name again. */
int Need(ATB* t, int y, int nLines)
{
    // While the lines still fit, y comes back unchanged. Otherwise ReportNeed has moved y to the
    // new page, and the heading must be drawn before anything else there.
    if (!ReportNeed(&t->pg, &y, nLines * t->pg.h))
        return y;
    y = Heading(t, y);
    if (t->r->bItemized && t->bClientStarted) {
        ReportText(&t->pg, REPORT_LEFT, y, t->client);
        y += 2 * t->pg.h;
    }
    return y;
}

/* The client's name before its first line (itemized). */
int ClientName(ATB* t, int y)
{
    // Four lines keep the name together with the first row: two for the name, one blank, one for
    // the row. bClientStarted is set only afterwards, or a page break here would print the name
    // twice.
    y = Need(t, y, 4);
    ReportText(&t->pg, REPORT_LEFT, y, t->client);
    t->bClientStarted = TRUE;
    return y + 2 * t->pg.h;
}

/* An amount under "Balance" and in age column nColumn (itemized rows). */
void RowAmounts(ATB* t, int y, double dCents, int nColumn)
{
    std::string s = ReportMoney(dCents, FMT_NO_COMMAS);
    ReportText(&t->pg, MoneyX(0), y, s, TA_RIGHT);
    ReportText(&t->pg, MoneyX(1 + nColumn), y, s, TA_RIGHT);
}

void SixAmounts(ATB* t, int y, const double ad[6])
{
    for (int i = 0; i < 6; i++)
        ReportText(&t->pg, MoneyX(i), y, ReportMoney(ad[i], FMT_NO_COMMAS), TA_RIGHT);
}

/* The six short rules over the money columns. */
void SixRules(ATB* t, int y)
{
    // Each rule begins just right of the previous column's edge (3960 is 5220 - 1260), which
    // leaves a gap between neighbouring rules.
    for (int i = 0; i < 6; i++)
        ReportRule(&t->pg, 3960 + 2 * t->pg.a + COLUMN_STEP * i, MoneyX(i), y);
}

BOOL StartsWith(const INVOICE& inv, UINT idWord)
{
    std::string word = ReportString(idWord);
    // The comparison is limited to the size of the number field, so a longer word cannot make it
    // read past the field.
    return std::strncmp(inv.szNumber, word.c_str(), std::min(word.size(), sizeof inv.szNumber)) == 0;
}

// The credit and late fee words are tested first; only other invoices show their number, and there
// a negative amount, without tax, makes it a credit memo.
std::string InvoiceText(const INVOICE& inv)
{
    if (StartsWith(inv, IDS_NUMBER_CREDIT))
        return ReportString(IDS_NUMBER_CREDIT);
    if (StartsWith(inv, IDS_NUMBER_LATEFEE))
        return ReportString(IDS_NUMBER_LATEFEE);
    std::string number = RecordText(inv.szNumber, sizeof inv.szNumber);
    LONG lAmount = inv.lAmount;
    return ReportString(lAmount < 0 ? IDS_NUMBER_CREDITMEMO : IDS_ATB_INVOICE) + " " + number;
}

// A write-off is recognised before the type is looked at. Only a type equal to the credit memo
// word shows its number; whatever else is a plain payment.
std::string PaymentText(const PAYMENT& pay)
{
    if (IsWriteOff(&pay))
        return ReportString(IDS_NUMBER_WRITEOFF);
    std::string type = RecordText(pay.szType, sizeof pay.szType);
    std::string crMemo = ReportString(IDS_NUMBER_CREDITMEMO);
    if (type == crMemo)
        return crMemo + " " + RecordText(pay.szNumber, sizeof pay.szNumber);
    return ReportString(IDS_ATB_PAYMENT);
}

/* Takes a transaction off the client's balance and the invoice's column,
** and prints its row when itemized. */
int Transaction(ATB* t, int y, const char* pDate, const std::string& text, LONG lAmount, int nColumn)
{
    // The sums change before the itemized test, so both forms reach the same figures. An invoice
    // of 10000 with a payment of 4000 leaves 6000, and the payment's row shows -4000.
    t->adClient[0] -= lAmount;
    t->adClient[1 + nColumn] -= lAmount;
    if (!t->r->bItemized)
        return y;
    y = Need(t, y, 2);
    ReportText(&t->pg, REPORT_LEFT, y, DisplayDate(pDate));
    ReportText(&t->pg, X_TEXT, y, text);
    RowAmounts(t, y, -static_cast<double>(lAmount), nColumn);
    return y + t->pg.h;
}

/* One client: its counted invoices with their transactions, then its line
** (summary) or subtotal (itemized). */
int Client(ATB* t, RECEIVABLESWALK* pWalk, int y)
{
    std::vector<CLIENTINVOICE>* pInvoices = &t->invoices;
    std::vector<INVOICEPAYMENT>* pPayments = &t->payments;
    const ATBREQUEST* r = t->r;
    int h = t->pg.h;
    t->bClientStarted = FALSE;
    for (double& d : t->adClient)
        d = 0;
    ClientInvoices(pWalk, t->client.c_str(), r->bItemized, pInvoices);
    BOOL bCounted = FALSE;
    for (const CLIENTINVOICE& ci : *pInvoices) {
        const INVOICE& inv = ci.rec;
        // Invoices dated after the report date do not count; one dated on that day does.
        if (CompareStoredDates(inv.achInvoiceDate, r->achReportDate) > 0)
            continue;
        // The name waits for the first counted invoice, so that a client without any can still be
        // left out below.
        if (!bCounted && r->bItemized)
            y = ClientName(t, y);
        bCounted = TRUE;
        // Age runs from the due date, not the invoice date. The column is then used for every
        // payment and discount of this invoice, whatever their own dates.
        int nColumn = AgeColumn(DateDifference(r->achReportDate, inv.achDueDate), t->anPeriods);
        // Widened to double before the tax is added, so the sum cannot overflow a LONG.
        double dTotal = static_cast<double>(inv.lAmount) + inv.lTax;
        t->adClient[0] += dTotal;
        t->adClient[1 + nColumn] += dTotal;
        if (r->bItemized) {
            // Two lines: the blank one that separates invoices, and the row itself.
            y = Need(t, y, 2);
            y += h;
            ReportText(&t->pg, REPORT_LEFT, y, DisplayDate(inv.achInvoiceDate));
            if (!StartsWith(inv, IDS_NUMBER_CREDIT) && !StartsWith(inv, IDS_NUMBER_LATEFEE))
                ReportText(&t->pg, X_DUE, y, DisplayDate(inv.achDueDate));
            ReportText(&t->pg, X_TEXT, y, InvoiceText(inv));
            RowAmounts(t, y, dTotal, nColumn);
            y += h;
        }
        InvoicePayments(pWalk, ci.lAddress, pPayments);
        for (const INVOICEPAYMENT& ip : *pPayments) {
            // A payment made after the report date is ignored, so the invoice still stands open by
            // that amount.
            if (CompareStoredDates(ip.rec.szDate, r->achReportDate) > 0)
                continue;
            y = Transaction(t, y, ip.rec.szDate, PaymentText(ip.rec), ip.rec.lAmount, nColumn);
        }
        if (ci.bPaid && EarnedDiscount(&inv, r->achReportDate))
            y = Transaction(t, y, inv.achPaidDate, ReportString(IDS_ATB_DISCOUNT), inv.lDiscountAmount, nColumn);
        // After a page failure the client is abandoned here: it is not counted and adds nothing to
        // the report total.
        if (t->pg.pages.bFailed)
            return y;
    }
    // With active items only, a client without a counted invoice disappears. Otherwise it is still
    // printed, with zero amounts, and counted.
    if (!bCounted && r->bInclude == REPORTFLAG_ACTIVE)
        return y;
    t->nClients++;
    if (r->bItemized) {
        if (!bCounted)
            y = ClientName(t, y);
        y = Need(t, y, 2);
        SixRules(t, y);
        y += h;
        ReportText(&t->pg, REPORT_LEFT + 2 * t->pg.a, y, ReportString(IDS_SUBTOTAL));
        SixAmounts(t, y, t->adClient);
        y += 3 * h;
    } else {
        y = Need(t, y, 2);
        ReportText(&t->pg, REPORT_LEFT, y, t->client);
        SixAmounts(t, y, t->adClient);
        y += 2 * h;
    }
    for (int i = 0; i < 6; i++)
        t->adTotal[i] += t->adClient[i];
    return y;
}

int ReportTotal(ATB* t, int y)
{
    int h = t->pg.h;
    // Cleared so that a page break before the total does not repeat the last client's name.
    t->bClientStarted = FALSE;
    y += 4 * h;
    y = Need(t, y, 3);
    SixRules(t, y);
    y += h;
    ReportText(&t->pg, REPORT_LEFT + 2 * t->pg.a, y, ReportString(IDS_REPORT_TOTAL));
    SixAmounts(t, y, t->adTotal);
    SixRules(t, y + t->pg.nHeight);
    // A second set of rules 40 units below the first gives the total its double underline.
    SixRules(t, y + t->pg.nHeight + 40);
    return y + h;
}

int ClientOfContext(void* pContext, RECEIVABLESWALK* pWalk, const std::string& client, int y)
{
    auto* t = static_cast<ATB*>(pContext);
    // Must be set before Client runs, which looks up the invoices by this name and prints it, also
    // after page breaks.
    t->client = client;
    return Client(t, pWalk, y);
}

int EndOfContext(void* pContext, int y)
{
    return ReportTotal(static_cast<ATB*>(pContext), y);
}

} // namespace

BOOL LayoutAgedTrialBalance(HDC hic, const ATBREQUEST* pRequest, HGLOBAL* phPages, int* pnPages, ATBTOTALS* pTotals)
{
    // The braces zero the sums and the client count, which are only ever added to from here on.
    ATB t {};
    t.r = pRequest;
    // Needed before the layout starts, because both the headings and the choice of age column read
    // the periods.
    GetAgingPeriods(t.anPeriods);
    static const CLIENTREPORTPROCS procs = {HeadingOfContext, ClientOfContext, EndOfContext};
    LONG nLeftOut = 0;
    BOOL bOk = LayOutClientReport(hic, &t.pg, pRequest->bInclude == REPORTFLAG_SELECTED, &procs, &t, phPages, pnPages,
                                  &nLeftOut);
    // The totals are optional, and they are filled in even when the layout failed; they then cover
    // only the clients finished by that point.
    if (pTotals) {
        *pTotals = ATBTOTALS {};
        std::memcpy(pTotals->adTotal, t.adTotal, sizeof t.adTotal);
        pTotals->nClients = t.nClients;
        pTotals->nLeftOut = nLeftOut;
    }
    return bOk;
}
