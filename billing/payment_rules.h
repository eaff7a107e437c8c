/*
** The arithmetic of payments, write-offs and credits over the unpaid
** entries a dialog lists: the kind of each entry, its balance at the
** payment date, the selection rules of the three commands, the sum of the
** listed balances, the application of an amount in list order and the
** application of a credit to an invoice.
**
** Nothing here reads or writes a record: the record side (payments.h)
** fills the entries from the data store, runs these rules once to check and
** once more to apply, and writes what they decided. Both runs see the same
** entries, so every refusal is known before anything is written.
*/
#pragma once

#include "platform/wintypes.h"

/* Kinds of unpaid entries. */
constexpr int PAYKIND_INVOICE = 0;      /* balance due 0 or more */
constexpr int PAYKIND_CREDIT = 1;       /* negative balance, numbered "Credit" */
constexpr int PAYKIND_CREDITMEMO = 2;   /* negative balance, any other number */

/* The commands of the Unpaid Invoices drawer that the rules serve. */
constexpr UINT PAYCMD_PAYMENT = 111;
constexpr UINT PAYCMD_WRITEOFF = 112;
constexpr UINT PAYCMD_CREDIT = 113;

/* A credit's total payments may not grow beyond this (cents). */
constexpr LONG CREDIT_LIMIT = 999999999;

/* One listed entry of a client's unpaid invoices. */
struct PAYENTRY {
    LONG lAddress;             /* database address of the invoice */
    char szNumber[9];          /* invoice number and a terminator */
    LONG lBalanceDue;          /* amount + tax - payments - write-offs */
    LONG lDiscount;            /* discount available */
    char achDiscountDate[8];   /* stored date, zeros when none */
    LONG lTotal;               /* T: total payments (payment, credit) or write-offs */
    LONG lApplied;             /* F: what the rules applied to it (set by the rules) */
};

/* What an application left. */
struct PAYOUTCOME {
    LONG lLeft;                /* R after the last entry */
    BOOL bCreditOverflow;      /* a credit's total would pass CREDIT_LIMIT */
    BOOL bMemo;                /* a credit memo was reached */
};

/* Which entries a credit is applied between, -1 for none. */
struct CREDITPLAN {
    int iInvoice;              /* the selected entry with a positive balance (the last one) */
    int iCredit;               /* the last selected credit */
    int iMemo;                 /* the last selected credit memo */
    LONG lFromMemo;            /* X taken from the memo */
    LONG lFromCredit;          /* X taken from the credit */
};

/* 1 when the first 8 characters of the number are "Credit", case ignored. */
BOOL IsCreditNumber(const char* pszNumber);

/* The kind, by the balance due without the discount and the number. */
int PaymentEntryKind(const PAYENTRY* pEntry);

/* The balance at the payment date (a stored date): the balance due, less
** the discount available when the date is on or before the discount date. */
long long PaymentBalanceAt(const PAYENTRY* pEntry, const char* pPayday);

/* The selection rule of a command over the listed entries: 0 when it
** holds, else the number of the string that says why not. */
UINT PaymentSelectionRule(UINT idCommand, const PAYENTRY* aEntry, int nEntries);

/* The sum of the entries' balances at the date into *plSum; FALSE (and 0)
** when it does not fit in 32 bits. */
BOOL SumBalances(const PAYENTRY* aEntry, int nEntries, const char* pPayday, LONG* plSum);

/*
** Applies R cents (negative: a refund or a reversing write-off) to the
** entries in their order, while something is left: sets each entry's
** lApplied (F) and lTotal (the new T) and reports what is left. bWriteOff
** applies to write-offs (the totals are write-offs) rather than payments.
*/
void PlanPayment(BOOL bWriteOff, LONG lAmount, PAYENTRY* aEntry, int nEntries, const char* pPayday,
                 PAYOUTCOME* pOutcome);

/*
** The answer of the check to an outcome: 0 when it may be applied as it
** is; IDS_PAY_OVERPAYMENT when a payment leaves money that can go to the
** client's credit (the caller asks); otherwise the string of the refusal.
*/
UINT PaymentRefusal(BOOL bWriteOff, const PAYOUTCOME* pOutcome);

/* The credit and credit memo taken against the selected invoice. FALSE
** when no selected entry has a positive balance at the date (nothing can
** be applied); the amounts are then 0. */
BOOL PlanCredit(const PAYENTRY* aEntry, int nEntries, const char* pPayday, CREDITPLAN* pPlan);
