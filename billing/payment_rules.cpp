/*
** The arithmetic of payments, write-offs and credits (payment_rules.h).
** Sums run in 64 bits so that no amount of the records can wrap.
*/
#include "billing/payment_rules.h"

#include "resources/ids/app.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Compares in lower case with the terminator included: "CREDIT" matches, while "Credit12" fails at
// the seventh character. The result is settled by that position at the latest, so the constant is
// not read past its end and a full 8-byte number needs no terminator.
BOOL IsCreditNumber(const char* pszNumber)
{
    static const char kCredit[] = "credit";
    for (int i = 0; i < 8; i++) {
        char c = pszNumber[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kCredit[i])
            return FALSE;
        if (c == '\0')
            return TRUE;
    }
    return FALSE;
}

// The sign decides before the number: an entry numbered "Credit" whose balance due is 0 counts as
// an invoice here. PaymentSelectionRule uses the result as an index into its counters.
int PaymentEntryKind(const PAYENTRY* pEntry)
{
    if (pEntry->lBalanceDue >= 0)
        return PAYKIND_INVOICE;
    return IsCreditNumber(pEntry->szNumber) ? PAYKIND_CREDIT : PAYKIND_CREDITMEMO;
}

long long PaymentBalanceAt(const PAYENTRY* pEntry, const char* pPayday)
{
    long long b = pEntry->lBalanceDue;
    // Stored dates are compared as bytes. The discount date itself still earns the discount: 10000
    // due with a discount of 200 gives 9800 on that day and 10000 the day after. A discount date
    // of zeros sorts before a real payment date, so nothing is taken off.
    if (std::memcmp(pPayday, pEntry->achDiscountDate, 8) <= 0)
        b -= pEntry->lDiscount;
    return b;
}

UINT PaymentSelectionRule(UINT idCommand, const PAYENTRY* aEntry, int nEntries)
{
    int aCount[3] = {0, 0, 0};
    for (int i = 0; i < nEntries; i++)
        aCount[PaymentEntryKind(&aEntry[i])]++;
    int nInvoices = aCount[PAYKIND_INVOICE], nCredits = aCount[PAYKIND_CREDIT], nMemos = aCount[PAYKIND_CREDITMEMO];
    switch (idCommand) {
    case PAYCMD_PAYMENT:
        // The order of the tests decides which reason is given when several apply. A single memo,
        // or credits without a memo, may take a payment.
        if (nInvoices > 0 && nCredits + nMemos > 0)
            return IDS_PAY_INVOICESANDCREDITS;
        if (nCredits > 0 && nMemos > 0)
            return IDS_PAY_CREDITANDMEMO;
        if (nMemos > 1)
            return IDS_PAY_TWOMEMOS;
        return 0;
    case PAYCMD_WRITEOFF:
        return nCredits + nMemos > 0 ? IDS_PAY_WRITEOFFCREDITS : 0;
    case PAYCMD_CREDIT:
        if (nInvoices != 1)
            return IDS_PAY_SINGLEINVOICE;
        if (nMemos > 1)
            return IDS_PAY_TWOMEMOS;
        if (nCredits + nMemos == 0)
            return IDS_PAY_NEEDCREDIT;
        return 0;
    default:
        return 0;
    }
}

BOOL SumBalances(const PAYENTRY* aEntry, int nEntries, const char* pPayday, LONG* plSum)
{
    long long sum = 0;
    *plSum = 0;
    for (int i = 0; i < nEntries; i++) {
        sum += PaymentBalanceAt(&aEntry[i], pPayday);
        // Checked after each addition, so a sum that leaves the range on the way is refused even
        // if later entries would bring it back: 2,000,000,000 + 200,000,000 - 500,000,000 fails at
        // the second entry.
        if (sum > INT_MAX || sum < -INT_MAX)
            return FALSE;
    }
    *plSum = static_cast<LONG>(sum);
    return TRUE;
}

void PlanPayment(BOOL bWriteOff, LONG lAmount, PAYENTRY* aEntry, int nEntries, const char* pPayday,
                 PAYOUTCOME* pOutcome)
{
    (void)bWriteOff;  /* the same rules; only which total T stands for differs */
    *pOutcome = PAYOUTCOME {};
    long long r = lAmount;
    for (int i = 0; i < nEntries; i++)
        aEntry[i].lApplied = 0;
    // A payment of 15000 over invoices with balances of 10000 and 8000 puts 10000 on the first and
    // 5000 on the second. Totals are updated in place but the balances due are not, so a second
    // run needs freshly filled entries.
    for (int i = 0; i < nEntries && r != 0; i++) {
        PAYENTRY* e = &aEntry[i];
        long long t = e->lTotal, b = PaymentBalanceAt(e, pPayday), f = 0;
        /* The rows go by the balance at the date, except that an invoice
        ** (balance due 0 or more) never counts as a credit memo: its
        ** discount may cover what is left of it, and a memo's rule would
        ** then take its payments back. */
        BOOL bCredit = b <= 0 && IsCreditNumber(e->szNumber);
        BOOL bMemo = !bCredit && b <= 0 && e->lBalanceDue < 0;
        if (bMemo) {
            pOutcome->bMemo = TRUE;
            if (r > 0) {
                // A payment raises a negative total to 0 at most: with T = -5000, a payment of
                // 2000 gives T = -3000, while 7000 applies 5000 and leaves 2000 for the next
                // entry.
                if (t + r < 0) {
                    f = r;
                    t += r;
                } else {
                    f = -t;
                    t = 0;
                }
            } else {
                // Neither value is positive, so the larger one is the smaller refund: b = -4000
                // and r = -6000 apply -4000 and leave -2000.
                f = std::max(b, r);
                t += f;
            }
        } else if (r > 0 && bCredit) {
            f = r;
            t += r;
            if (t > CREDIT_LIMIT)
                pOutcome->bCreditOverflow = TRUE;
        } else if (r > 0) {
            /* An invoice whose discount covers the rest of it takes nothing. */
            f = std::min(std::max(b, 0LL), r);
            t += f;
        } else if (t + r < 0) {
            // A refund takes back no more than the total holds: T = 3000 and r = -5000 apply -3000
            // and leave -2000.
            f = -t;
            t = 0;
        } else {
            f = r;
            t += r;
        }
        e->lApplied = static_cast<LONG>(f);
        e->lTotal = static_cast<LONG>(t);
        r -= f;
    }
    pOutcome->lLeft = static_cast<LONG>(r);
}

UINT PaymentRefusal(BOOL bWriteOff, const PAYOUTCOME* pOutcome)
{
    // Tested first, because a credit takes the whole payment and leaves nothing, so the tests on
    // lLeft alone would let the overflow pass.
    if (pOutcome->bCreditOverflow)
        return IDS_PAY_CREDITLIMIT;
    if (pOutcome->lLeft > 0) {
        if (bWriteOff)
            return IDS_PAY_WRITEOFFTOOMUCH;
        return pOutcome->bMemo ? IDS_PAY_NOPAYMENTTOMEMO : IDS_PAY_OVERPAYMENT;
    }
    if (pOutcome->lLeft < 0) {
        if (bWriteOff)
            return IDS_PAY_REVERSEWRITEOFF;
        return pOutcome->bMemo ? IDS_PAY_REFUNDMEMO : IDS_PAY_REFUNDTOOMUCH;
    }
    return 0;
}

BOOL PlanCredit(const PAYENTRY* aEntry, int nEntries, const char* pPayday, CREDITPLAN* pPlan)
{
    *pPlan = CREDITPLAN {-1, -1, -1, 0, 0};
    for (int i = 0; i < nEntries; i++) {
        long long b = PaymentBalanceAt(&aEntry[i], pPayday);
        if (b > 0)
            pPlan->iInvoice = i;
        else if (b < 0 && IsCreditNumber(aEntry[i].szNumber))
            pPlan->iCredit = i;
        else if (b < 0)
            pPlan->iMemo = i;
    }
    if (pPlan->iInvoice < 0)
        return FALSE;
    long long left = PaymentBalanceAt(&aEntry[pPlan->iInvoice], pPayday);
    // The memo is used up before the credit. An invoice of 10000 with a memo of -3000 and a credit
    // of -9000 takes 3000 from the memo and 7000 from the credit; both amounts are kept positive.
    if (pPlan->iMemo >= 0) {
        long long x = std::min(-PaymentBalanceAt(&aEntry[pPlan->iMemo], pPayday), left);
        pPlan->lFromMemo = static_cast<LONG>(x);
        left -= x;
    }
    if (pPlan->iCredit >= 0 && left > 0)
        pPlan->lFromCredit = static_cast<LONG>(std::min(-PaymentBalanceAt(&aEntry[pPlan->iCredit], pPayday), left));
    return TRUE;
}
