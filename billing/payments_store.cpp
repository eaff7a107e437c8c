/*
** Payments, write-offs, credits and reversals on the records (payments.h).
**
** Every change runs inside one group of the data store. The entries are
** read afresh from their records inside the group, the rules of
** payment_rules.h decide every amount before the first write, and any step
** that fails ends the group with a rollback, so that no payment is ever
** recorded without its invoice's total or its move, or twice.
*/
#include "billing/payments.h"

#include "billing/billing_blocks.h"
#include "billing/totals.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/host.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#pragma pack(push, 1)
/* A block of the field layout by address holding a total (codes 133, 134). */
struct TOTALBLOCK {
    SHORT nCode;
    LONG lAddress;
    LONG lValue;
};
/* A block of the plain layout holding a folder record. */
struct PAYFOLDERBLOCK {
    SHORT nCode;
    FOLDER rec;
};
#pragma pack(pop)
static_assert(offsetof(TOTALBLOCK, lValue) == REQFIELDADDRESS_VALUE, "the value follows the address");
static_assert(offsetof(PAYFOLDERBLOCK, rec) == REQPLAIN_RECORD, "the record follows the code");

namespace {

/* ---- Blocks ------------------------------------------------------------------ */

/* Reads the unpaid invoice at the address (code 128, no introduction) into
** *pOut; the data store's result. */
SHORT ReadUnpaidInvoice(LONG lAddress, REQINVOICE* pOut)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_UNPAIDINVOICE;
    p->h.lAddress = lAddress;
    p->h.hComment = -1;
    LocalUnlock(h);
    SHORT st = dbv_Read(h);
    p = static_cast<REQINVOICE*>(LocalLock(h));
    *pOut = *p;
    LocalUnlock(h);
    LocalFree(h);
    return st;
}

/* Writes one payment record of the amount on the invoice, the rest of it
** as prepared. */
SHORT WritePayment(LONG lInvoice, LONG lAmount, const PAYMENT* pPrepared)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQPAYMENT));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<REQPAYMENT*>(LocalLock(h));
    p->nCode = RQ_PAYMENT;
    p->lInvoice = lInvoice;
    p->rec = *pPrepared;
    p->rec.lAmount = lAmount;
    LocalUnlock(h);
    SHORT st = dbv_Write(h);
    LocalFree(h);
    return st;
}

/* Writes an invoice's total payments (133) or write-offs (134). */
SHORT UpdateTotal(SHORT nCode, LONG lAddress, LONG lTotal)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(TOTALBLOCK));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<TOTALBLOCK*>(LocalLock(h));
    p->nCode = nCode;
    p->lAddress = lAddress;
    p->lValue = lTotal;
    LocalUnlock(h);
    SHORT st = dbv_Update(h);
    LocalFree(h);
    return st;
}

/* The folder entry at the index of list 512 copied into *pOut; FALSE when
** there is none. */
BOOL UnpaidFolderEntry(LONG nFolder, LEVEL1ENTRY* pOut)
{
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    auto* p = hList ? static_cast<LEVEL1LIST*>(GlobalLock(hList)) : nullptr;
    if (!p)
        return FALSE;
    BOOL bFound = nFolder >= 0 && static_cast<DWORD>(nFolder) < p->nCount;
    if (bFound)
        *pOut = Level1Entries(p)[nFolder];
    GlobalUnlock(hList);
    return bFound;
}

/* The folder's level-2 list of unpaid entries, locked; nullptr when it
** cannot be built. Unlock with GlobalUnlock(*phList). */
LEVEL2LIST* LockUnpaidMembers(LONG nFolder, HGLOBAL* phList)
{
    *phList = dbv_BeginList(0, LT_UNPAIDINVOICES, nFolder, SORT_NONE);
    return *phList ? static_cast<LEVEL2LIST*>(GlobalLock(*phList)) : nullptr;
}

/* The entry of a record: number, balance due, discount and T. */
void EntryFromRecord(const REQINVOICE* p, BOOL bWriteOff, PAYENTRY* e)
{
    const INVOICE* r = &p->rec;
    *e = PAYENTRY {};
    e->lAddress = p->h.lAddress;
    std::memcpy(e->szNumber, r->szNumber, 8);
    e->lBalanceDue = static_cast<LONG>(static_cast<long long>(r->lAmount) + r->lTax - r->lPayments - r->lWriteOffs);
    e->lDiscount = r->lDiscountAmount;
    std::memcpy(e->achDiscountDate, r->achDiscountDate, DATE_LEN);
    e->lTotal = bWriteOff ? r->lWriteOffs : r->lPayments;
}

/* The client's credit among all of the folder's unpaid entries: its address
** and total payments; FALSE when it has none. */
BOOL FindClientCredit(LONG nFolder, LONG* plAddress, LONG* plPayments)
{
    HGLOBAL hList = 0;
    LEVEL2LIST* l = LockUnpaidMembers(nFolder, &hList);
    if (!l)
        return FALSE;
    LONG lAddress = 0;
    for (LONG i = l->nHead; i >= 0 && !lAddress; i = Level2Entry(l, i)->nNext) {
        LEVEL2ENTRY* e = Level2Entry(l, i);
        if (IsCreditNumber(static_cast<const UNPAIDDATA*>(Level2Data(e))->szNumber))
            lAddress = e->lAddress;
    }
    GlobalUnlock(hList);
    REQINVOICE credit {};
    if (!lAddress || ReadUnpaidInvoice(lAddress, &credit) != DBV_OK)
        return FALSE;
    *plAddress = lAddress;
    *plPayments = credit.rec.lPayments;
    return TRUE;
}

/* The number of unpaid entries the folder still holds, -1 when unknown. */
LONG UnpaidMemberCount(LONG nFolder)
{
    HGLOBAL hList = 0;
    LEVEL2LIST* l = LockUnpaidMembers(nFolder, &hList);
    if (!l)
        return -1;
    LONG n = static_cast<LONG>(l->nCount);
    GlobalUnlock(hList);
    return n;
}

/* Applies F to one entry: the payment record, the invoice's total and,
** when nothing is left of it at the date, the move to the Paid Invoices
** drawer. */
SHORT ApplyToEntry(const PAYENTRY* e, SHORT nTotalCode, const PAYMENT* pPrepared, const char* pPayday)
{
    SHORT st = WritePayment(e->lAddress, e->lApplied, pPrepared);
    if (st == DBV_OK)
        st = UpdateTotal(nTotalCode, e->lAddress, e->lTotal);
    PAYENTRY after = *e;
    after.lBalanceDue = static_cast<LONG>(static_cast<long long>(e->lBalanceDue) - e->lApplied);
    if (st == DBV_OK && PaymentBalanceAt(&after, pPayday) == 0)
        st = MoveToPaidDrawer(e->lAddress, pPayday, TRUE);
    return st;
}

/* After a payment or a credit: an emptied folder is removed, inside the
** group. */
SHORT RemoveEmptiedFolder(LONG nFolder, BOOL* pbRemoved)
{
    *pbRemoved = FALSE;
    LONG n = UnpaidMemberCount(nFolder);
    if (n != 0)
        return n < 0 ? DBV_FAILED : DBV_OK;
    SHORT st = RemoveUnpaidFolder(nFolder);
    *pbRemoved = st == DBV_OK;
    return st;
}

/* After the group committed: the folder's list built afresh (the totals
** written by address do not reach it) and every window of the drawers told. */
void AnnounceApplied(LONG nFolder, BOOL bFolderRemoved)
{
    if (!bFolderRemoved) {
        dbv_EndList(LT_UNPAIDINVOICES, nFolder);
        dbv_BeginList(0, LT_UNPAIDINVOICES, nFolder, SORT_NONE);
    }
    dbv_InformRegisteredWindows(LT_UNPAIDFOLDERS, 0);
    dbv_InformRegisteredWindows(LT_UNPAIDINVOICES, 0);
    dbv_InformRegisteredWindows(LT_PAIDFOLDERS, 0);
    dbv_InformRegisteredWindows(LT_PAIDINVOICES, 0);
}

/* After a failed step: the data store has shown its message for a full
** disk or a failure of its own, but not for a record it did not find;
** then the user is told that nothing was recorded. */
void ReportFailure(HWND hwndOwner, SHORT st)
{
    if (st != DBV_OK && st != DBV_NOROOM && st != DBV_FAILED && st != DBV_LIMIT)
        BillingWarn(hwndOwner, IDS_PAY_NOTAPPLIED);
}

/* Shows the refusal of the check, or asks about the overpayment; 1 to go on. */
int AnswerCheck(HWND hwndOwner, UINT idRefusal, LONG lLeft)
{
    if (idRefusal == 0)
        return 1;
    if (idRefusal != IDS_PAY_OVERPAYMENT) {
        BillingWarn(hwndOwner, idRefusal);
        return 0;
    }
    char szFormat[80], szText[120], szCaption[16];
    LoadString(0, IDS_PAY_OVERPAYMENT, szFormat, sizeof szFormat);
    std::snprintf(szText, sizeof szText, szFormat, lLeft / 100.0);
    LoadString(0, IDS_NUMBER_CREDIT, szCaption, sizeof szCaption);
    return MessageBox(hwndOwner, szText, szCaption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK ? 1 : 0;
}

/* The plan of a payment or write-off over the marked entries, with the
** refusal it meets (0 none). *phEntries holds the entries (may be 0). */
UINT PlanRequest(const PAYMENTREQUEST* pRequest, HGLOBAL* phEntries, int* pn, PAYOUTCOME* pOutcome,
                 LONG* plCredit, LONG* plCreditPayments)
{
    BOOL bWriteOff = pRequest->idCommand == PAYCMD_WRITEOFF;
    *phEntries = ReadPaymentEntries(pRequest->nFolder, bWriteOff, pn);
    auto* a = *phEntries ? static_cast<PAYENTRY*>(GlobalLock(*phEntries)) : nullptr;
    PlanPayment(bWriteOff, pRequest->lAmount, a, *pn, pRequest->achPayday, pOutcome);
    if (a)
        GlobalUnlock(*phEntries);
    *plCredit = 0;
    *plCreditPayments = 0;
    UINT id = PaymentRefusal(bWriteOff, pOutcome);
    /* What is left goes to the client's credit: it may not pass the limit
    ** there either. */
    if (id == IDS_PAY_OVERPAYMENT &&
        FindClientCredit(pRequest->nFolder, plCredit, plCreditPayments) &&
        static_cast<long long>(*plCreditPayments) + pOutcome->lLeft > CREDIT_LIMIT)
        id = IDS_PAY_CREDITLIMIT;
    return id;
}

/* Pass 1 inside its group. */
SHORT ApplyPlan(const PAYMENTREQUEST* pRequest, HGLOBAL hEntries, int n, const PAYOUTCOME* pOutcome, LONG lCredit,
                LONG lCreditPayments, BOOL* pbRemoved)
{
    BOOL bWriteOff = pRequest->idCommand == PAYCMD_WRITEOFF;
    PAYMENT prepared {};
    std::memcpy(prepared.szDate, pRequest->achPayday, DATE_LEN);
    if (bWriteOff) {
        LoadString(0, IDS_NUMBER_WRITEOFF, prepared.szType, sizeof prepared.szType);
    } else {
        std::memcpy(prepared.szType, pRequest->szMethod, sizeof prepared.szType - 1);
        std::memcpy(prepared.szNumber, pRequest->szNumber, sizeof prepared.szNumber - 1);
        std::memcpy(prepared.szExpiry, pRequest->szExpiry, sizeof prepared.szExpiry - 1);
        std::memcpy(prepared.szName, pRequest->szName, sizeof prepared.szName - 1);
    }
    SHORT nTotalCode = bWriteOff ? RQ_INVOICEWRITEOFFS : RQ_INVOICEPAYMENTS;
    SHORT st = DBV_OK;
    auto* a = hEntries ? static_cast<const PAYENTRY*>(GlobalLock(hEntries)) : nullptr;
    for (int i = 0; i < n && st == DBV_OK; i++)
        if (a[i].lApplied != 0)
            st = ApplyToEntry(&a[i], nTotalCode, &prepared, pRequest->achPayday);
    if (a)
        GlobalUnlock(hEntries);
    if (st == DBV_OK && pOutcome->lLeft > 0) {
        /* The overpayment: onto the client's credit, made when it has none. */
        if (!lCredit)
            lCredit = CreateCreditRecord("Credit", pRequest->achPayday, pRequest->nFolder);
        st = lCredit ? WritePayment(lCredit, pOutcome->lLeft, &prepared) : DBV_FAILED;
        if (st == DBV_OK)
            st = UpdateTotal(RQ_INVOICEPAYMENTS, lCredit, lCreditPayments + pOutcome->lLeft);
    }
    if (st == DBV_OK)
        st = RemoveEmptiedFolder(pRequest->nFolder, pbRemoved);
    return st;
}

} // namespace

HGLOBAL ReadPaymentEntries(LONG nFolder, BOOL bWriteOff, int* pnEntries)
{
    *pnEntries = 0;
    HGLOBAL hList = 0;
    LEVEL2LIST* l = LockUnpaidMembers(nFolder, &hList);
    if (!l)
        return 0;
    LONG nMarked = 0;
    for (LONG i = l->nHead; i >= 0; i = Level2Entry(l, i)->nNext)
        nMarked += Level2Entry(l, i)->bSelected ? 1 : 0;
    HGLOBAL h = nMarked > 0 ? StoreGlobalAlloc(GHND, static_cast<DWORD>(nMarked) * sizeof(LONG)) : 0;
    if (!h) {
        GlobalUnlock(hList);
        return 0;
    }
    /* The addresses first: reading the records may rebuild the list. */
    auto* aAddress = static_cast<LONG*>(GlobalLock(h));
    LONG n = 0;
    for (LONG i = l->nHead; i >= 0 && n < nMarked; i = Level2Entry(l, i)->nNext)
        if (Level2Entry(l, i)->bSelected)
            aAddress[n++] = Level2Entry(l, i)->lAddress;
    GlobalUnlock(hList);
    HGLOBAL hEntries = StoreGlobalAlloc(GHND, static_cast<DWORD>(n) * sizeof(PAYENTRY));
    auto* a = hEntries ? static_cast<PAYENTRY*>(GlobalLock(hEntries)) : nullptr;
    int nRead = 0;
    for (LONG i = 0; a && i < n; i++) {
        REQINVOICE inv {};
        if (ReadUnpaidInvoice(aAddress[i], &inv) == DBV_OK)
            EntryFromRecord(&inv, bWriteOff, &a[nRead++]);
    }
    GlobalUnlock(h);
    GlobalFree(h);
    if (!a)
        return 0;
    GlobalUnlock(hEntries);
    if (nRead == 0) {
        GlobalFree(hEntries);
        return 0;
    }
    *pnEntries = nRead;
    return hEntries;
}

int PaymentStoreRecords(HWND hwndOwner, const PAYMENTREQUEST* pRequest, int nPass, BOOL* pbFolderRemoved)
{
    BOOL bRemoved = FALSE;
    if (pbFolderRemoved)
        *pbFolderRemoved = FALSE;
    /* Nothing to apply: nothing to check or write. */
    if (pRequest->lAmount == 0)
        return 1;
    HGLOBAL hEntries = 0;
    int n = 0;
    PAYOUTCOME outcome {};
    LONG lCredit = 0, lCreditPayments = 0;
    UINT id = PlanRequest(pRequest, &hEntries, &n, &outcome, &lCredit, &lCreditPayments);
    if (nPass == PAYPASS_CHECK) {
        if (hEntries)
            GlobalFree(hEntries);
        return AnswerCheck(hwndOwner, id, outcome.lLeft);
    }
    /* The apply pass runs the rules itself and writes only an outcome
    ** that the check lets through. */
    SHORT st = id == 0 || id == IDS_PAY_OVERPAYMENT ? DBV_OK : DBV_INVALID;
    if (st == DBV_OK && !dbv_BeginBulk(LN_NOTIFYOFF))
        st = DBV_FAILED;
    else if (st == DBV_OK) {
        st = ApplyPlan(pRequest, hEntries, n, &outcome, lCredit, lCreditPayments, &bRemoved);
        SHORT end = dbv_EndBulk(st == DBV_OK);
        if (st == DBV_OK)
            st = end;
        ReportFailure(hwndOwner, st);
    }
    if (hEntries)
        GlobalFree(hEntries);
    if (st != DBV_OK)
        return 0;
    AnnounceApplied(pRequest->nFolder, bRemoved);
    if (pbFolderRemoved)
        *pbFolderRemoved = bRemoved;
    return 1;
}

namespace {

/* Applies one side of a credit: X paid on the invoice, named after the
** credit, and X taken back from the credit, named after the invoice. */
SHORT ApplyCreditSide(PAYENTRY* pInvoice, PAYENTRY* pCredit, LONG x, UINT idMethod, const char* pPayday)
{
    PAYMENT prepared {};
    std::memcpy(prepared.szDate, pPayday, DATE_LEN);
    LoadString(0, idMethod, prepared.szType, sizeof prepared.szType);
    std::memcpy(prepared.szNumber, pCredit->szNumber, 8);
    pInvoice->lApplied = x;
    pInvoice->lTotal += x;
    SHORT st = ApplyToEntry(pInvoice, RQ_INVOICEPAYMENTS, &prepared, pPayday);
    pInvoice->lBalanceDue -= x;
    std::memset(prepared.szNumber, 0, sizeof prepared.szNumber);
    std::memcpy(prepared.szNumber, pInvoice->szNumber, 8);
    pCredit->lApplied = -x;
    pCredit->lTotal -= x;
    if (st == DBV_OK)
        st = ApplyToEntry(pCredit, RQ_INVOICEPAYMENTS, &prepared, pPayday);
    pCredit->lBalanceDue += x;
    return st;
}

} // namespace

int CreditStoreRecords(HWND hwndOwner, LONG nFolder, const char* pPayday, BOOL bRefresh, BOOL* pbFolderRemoved)
{
    if (pbFolderRemoved)
        *pbFolderRemoved = FALSE;
    int n = 0;
    HGLOBAL hEntries = ReadPaymentEntries(nFolder, FALSE, &n);
    if (!hEntries)
        return 0;
    auto* a = static_cast<PAYENTRY*>(GlobalLock(hEntries));
    CREDITPLAN plan {};
    if (!PlanCredit(a, n, pPayday, &plan) || plan.lFromMemo + plan.lFromCredit <= 0) {
        GlobalUnlock(hEntries);
        GlobalFree(hEntries);
        BillingWarn(hwndOwner, IDS_PAY_NOTHINGDUE);
        return 0;
    }
    SHORT st = dbv_BeginBulk(LN_NOTIFYOFF) ? DBV_OK : DBV_FAILED;
    BOOL bRemoved = FALSE;
    if (st == DBV_OK) {
        if (plan.iMemo >= 0 && plan.lFromMemo > 0)
            st = ApplyCreditSide(&a[plan.iInvoice], &a[plan.iMemo], plan.lFromMemo, IDS_NUMBER_CREDITMEMO, pPayday);
        if (st == DBV_OK && plan.iCredit >= 0 && plan.lFromCredit > 0)
            st = ApplyCreditSide(&a[plan.iInvoice], &a[plan.iCredit], plan.lFromCredit, IDS_NUMBER_CREDIT, pPayday);
        if (st == DBV_OK && bRefresh)
            st = RemoveEmptiedFolder(nFolder, &bRemoved);
        SHORT end = dbv_EndBulk(st == DBV_OK);
        if (st == DBV_OK)
            st = end;
        ReportFailure(hwndOwner, st);
    }
    GlobalUnlock(hEntries);
    GlobalFree(hEntries);
    if (st != DBV_OK)
        return 0;
    if (bRefresh)
        AnnounceApplied(nFolder, bRemoved);
    if (pbFolderRemoved)
        *pbFolderRemoved = bRemoved;
    return 1;
}

SHORT MoveToPaidDrawer(LONG lAddress, const char* pDate, BOOL bMove)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_UNPAIDINVOICE;
    p->h.lAddress = lAddress;
    p->h.hComment = -1;
    LocalUnlock(h);
    SHORT st = dbv_Read(h);
    char szClient[NAMEKEY_LEN + 1] = {};
    if (st == DBV_OK) {
        p = static_cast<REQINVOICE*>(LocalLock(h));
        std::memcpy(p->rec.achPaidDate, pDate, DATE_LEN);
        std::memcpy(szClient, p->h.szOwner, NAMEKEY_LEN);
        p->h.hComment = -1;
        LocalUnlock(h);
        st = dbv_Update(h);
    }
    if (st == DBV_OK && bMove)
        st = FindOrMakeDrawerFolder(szClient, RQ_PAIDFOLDER, RQ_PAIDCOLOUR);
    if (st == DBV_OK && bMove) {
        p = static_cast<REQINVOICE*>(LocalLock(h));
        p->h.nCode = RQ_UNPAIDINVOICE;
        LocalUnlock(h);
        st = dbv_MoveRecord(0, h, MOVE_UNPAIDTOPAID);
    }
    LocalFree(h);
    return st;
}

SHORT RemoveFolder(const LEVEL1ENTRY* pEntry, SHORT nCode)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(PAYFOLDERBLOCK));
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<PAYFOLDERBLOCK*>(LocalLock(h));
    p->nCode = nCode;
    std::memcpy(p->rec.szName, pEntry->szName, NAMEKEY_LEN);
    LocalUnlock(h);
    SHORT st = dbv_Delete(h);
    LocalFree(h);
    return st;
}

SHORT RemoveUnpaidFolder(LONG nFolder)
{
    LEVEL1ENTRY entry {};
    if (!UnpaidFolderEntry(nFolder, &entry))
        return DBV_NOTFOUND;
    return RemoveFolder(&entry, RQ_UNPAIDFOLDER);
}

LONG CreateCreditRecord(const char* pszNumber, const char* pDate, LONG nFolder)
{
    LEVEL1ENTRY entry {};
    if (!UnpaidFolderEntry(nFolder, &entry))
        return 0;
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return 0;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_UNPAIDINVOICE;
    std::memcpy(p->h.szOwner, entry.szName, NAMEKEY_LEN);
    std::memcpy(p->rec.szNumber, pszNumber, strnlen(pszNumber, sizeof p->rec.szNumber));
    std::memcpy(p->rec.achInvoiceDate, pDate, DATE_LEN);
    std::memcpy(p->rec.achDueDate, pDate, DATE_LEN);
    LocalUnlock(h);
    LONG lAddress = 0;
    if (dbv_Write(h) == DBV_OK) {
        p = static_cast<REQINVOICE*>(LocalLock(h));
        lAddress = p->h.lAddress;
        LocalUnlock(h);
    }
    LocalFree(h);
    return lAddress;
}

SHORT ReversePaidInvoices(const LONG* aAddress, int nInvoices)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return DBV_NOROOM;
    if (!dbv_BeginBulk(LN_NOTIFYOFF)) {
        LocalFree(h);
        return DBV_FAILED;
    }
    SHORT st = DBV_OK;
    for (int i = 0; i < nInvoices && st == DBV_OK; i++) {
        auto* p = static_cast<REQINVOICE*>(LocalLock(h));
        std::memset(p, 0, sizeof *p);
        p->h.nCode = RQ_PAIDINVOICE;
        p->h.lAddress = aAddress[i];
        LocalUnlock(h);
        /* Read with its introduction, which the reversal writes back. */
        st = dbv_Read(h);
        if (st == DBV_OK)
            st = dbv_ReversePayments(h);
        p = static_cast<REQINVOICE*>(LocalLock(h));
        if (p->h.hComment > 0)
            LocalFree(static_cast<HLOCAL>(p->h.hComment));
        p->h.hComment = 0;
        LocalUnlock(h);
    }
    LocalFree(h);
    SHORT end = dbv_EndBulk(st == DBV_OK);
    if (st != DBV_OK)
        return st;
    if (end == DBV_OK)
        AnnounceApplied(-1, TRUE);
    return end;
}
