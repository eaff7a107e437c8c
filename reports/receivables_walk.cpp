/*
** The receivables reports' walk over clients, invoices and payments
** (receivables_walk.h).
*/
#include "reports/receivables_walk.h"

#include "forms/units.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "store/selection.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Gathers what the receivables reports print: the clients, marked or all, then each client's
// invoices and each invoice's payments, copied out of the client and invoice databases into
// vectors. The functions that read the engine share one RECEIVABLESWALK, holding the engine task,
// both database numbers and the count of records left out, so they may run only between
// ReceivablesBegin and ReceivablesEnd. LayOutClientReport keeps that order and leaves the drawing
// to the report's callbacks. The small functions at the end settle dates, aging columns,
// write-offs and discounts, and need no walk.
BOOL ReceivablesBegin(RECEIVABLESWALK* pWalk)
{
    *pWalk = RECEIVABLESWALK {};
    // -1 marks a database number as not yet known, so the check below catches one that
    // dbv_EngineTask did not fill in.
    pWalk->dbnFm = pWalk->dbnCli = -1;
    SHORT rc = dbv_Open(SLOT_UNPAID);
    if (rc != DBV_OK && rc != DBV_ALREADYOPEN)
        return FALSE;
    // Set only when this call opened the slot; one that was already open stays open when the walk
    // ends.
    pWalk->bOpenedFm = rc == DBV_OK;
    rc = dbv_Open(SLOT_CLI);
    if (rc != DBV_OK && rc != DBV_ALREADYOPEN) {
        // Works on a half-begun walk too: the record was cleared first, so only what has been
        // opened so far is closed.
        ReceivablesEnd(pWalk);
        return FALSE;
    }
    pWalk->bOpenedCli = rc == DBV_OK;
    pWalk->pTask = dbv_EngineTask(SLOT_UNPAID, &pWalk->dbnFm);
    dbv_EngineTask(SLOT_CLI, &pWalk->dbnCli);
    if (!pWalk->pTask || pWalk->dbnFm < 0 || pWalk->dbnCli < 0) {
        ReceivablesEnd(pWalk);
        return FALSE;
    }
    /* One read transaction: the report sees one state of the office, and
    ** the many small reads do not each begin and end one of their own. */
    pWalk->bTransaction = EngineBeginTransaction() == ENGINE_S_OKAY;
    return TRUE;
}

// Ends the transaction before closing the slots it read from. The flags are cleared on the way, so
// a second call neither commits nor closes again.
void ReceivablesEnd(RECEIVABLESWALK* pWalk)
{
    if (pWalk->bTransaction)
        EngineCommit();
    pWalk->bTransaction = FALSE;
    if (pWalk->bOpenedCli)
        dbv_Close(SLOT_CLI);
    if (pWalk->bOpenedFm)
        dbv_Close(SLOT_UNPAID);
    pWalk->bOpenedCli = pWalk->bOpenedFm = FALSE;
    pWalk->pTask = nullptr;
}

// Runs the callbacks in a fixed order: heading, one call per client, end. Each takes the vertical
// position reached so far and returns the next one. The outputs are zeroed first, so an early
// FALSE leaves no pages and a zero count.
BOOL LayOutClientReport(HDC hic, REPORTPAGE* pPage, BOOL bSelected, const CLIENTREPORTPROCS* pProcs, void* pContext,
                        HGLOBAL* phPages, int* pnPages, LONG* pnLeftOut)
{
    *phPages = 0;
    *pnPages = 0;
    *pnLeftOut = 0;
    RECEIVABLESWALK walk;
    if (!ReceivablesBegin(&walk))
        return FALSE;
    std::vector<std::string> clients;
    // How many clients were missed is unknown, so a failed list counts as one omission and the
    // report goes on with the names already read.
    if (!ReportClients(&walk, bSelected, &clients))
        walk.nLeftOut++;
    if (!ReportPageBegin(hic, pPage)) {
        ReceivablesEnd(&walk);
        return FALSE;
    }
    int y = pProcs->pfnHeading(pContext, pPage->nTop);
    for (const std::string& name : clients) {
        y = pProcs->pfnClient(pContext, &walk, name, y);
        // Once a page has failed, further clients are pointless; the end callback and
        // ReportPageFinish still run, and the latter gives the result.
        if (pPage->pages.bFailed)
            break;
    }
    y = pProcs->pfnEnd(pContext, y);
    // Comes after the end callback, since reads made there can still raise the count.
    ReportLeftOutLine(pPage, y, walk.nLeftOut, pProcs->pfnHeading, pContext);
    ReceivablesEnd(&walk);
    *pnLeftOut = walk.nLeftOut;
    return ReportPageFinish(pPage, phPages, pnPages);
}

BOOL AnyClientSelected()
{
    return dbv_EnumStartSelections(LT_CLIENTS) != 0;
}

/* The names of the marked clients, in list order. */
static BOOL SelectedClients(std::vector<std::string>* pNames)
{
    // Nothing marked is a valid empty list, not a failure.
    if (!dbv_EnumStartSelections(LT_CLIENTS))
        return TRUE;
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLIENT));
    if (!h)
        return FALSE;
    SHORT more;
    // The result tells whether another record follows the one just delivered, so the last name
    // arrives together with 0 and must be stored before the test.
    do {
        more = dbv_EnumSelections(ENUM_NAMES, h, LT_CLIENTS);
        const char* b = static_cast<const char*>(LocalLock(h));
        pNames->push_back(RecordText(b + REQPLAIN_RECORD, NAMEKEY_LEN));
        LocalUnlock(h);
    } while (more);
    LocalFree(h);
    return TRUE;
}

BOOL ReportClients(RECEIVABLESWALK* pWalk, BOOL bSelected, std::vector<std::string>* pNames)
{
    pNames->clear();
    if (bSelected)
        return SelectedClients(pNames);
    /* Every client in key order, read from the key a batch at a time. */
    if (EngineFindKey(KEY_CLIENT, nullptr, pWalk->pTask, pWalk->dbnCli) < 0)
        return FALSE;
    constexpr LONG BATCH = 512;
    // Keys lie end to end at a fixed width: key i starts at i * NAMEKEY_LEN.
    std::vector<char> keys(static_cast<size_t>(BATCH) * NAMEKEY_LEN);
    for (;;) {
        LONG n = 0;
        SHORT st = EngineReadKeys(KEY_CLIENT, keys.data(), NAMEKEY_LEN, BATCH, &n, pWalk->pTask, pWalk->dbnCli);
        if (st < 0)
            return FALSE;
        // Names are stored before the status is tested, because the batch that reports the end can
        // still hold keys. With 1000 clients, 512 come first and then 488.
        for (LONG i = 0; i < n; i++)
            pNames->push_back(RecordText(&keys[static_cast<size_t>(i) * NAMEKEY_LEN], NAMEKEY_LEN));
        if (st != ENGINE_S_OKAY)
            return TRUE;
    }
}

/* The invoices of one folder, in set order, appended. */
static void FolderInvoices(RECEIVABLESWALK* pWalk, LONG lKey, LONG lSet, const char* pszClient, BOOL bPaid,
                           std::vector<CLIENTINVOICE>* pInvoices)
{
    TASK* t = pWalk->pTask;
    SHORT db = pWalk->dbnFm;
    char szKey[NAMEKEY_LEN] = {};
    // Copies at most NAMEKEY_LEN - 1 characters into a zeroed buffer, so the key stays terminated
    // and its unused bytes are zero.
    std::strncpy(szKey, pszClient, NAMEKEY_LEN - 1);
    // A client without this folder simply adds no invoices; that is not counted as left out.
    if (EngineFindKey(lKey, szKey, t, db) != ENGINE_S_OKAY || EngineMakeOwner(lSet, t, db) != ENGINE_S_OKAY)
        return;
    SHORT st;
    for (st = EngineFirstMember(lSet, t, db); st == ENGINE_S_OKAY; st = EngineNextMember(lSet, t, db)) {
        CLIENTINVOICE inv {};
        inv.bPaid = bPaid;
        // An unreadable invoice is counted and skipped; the loop still moves on to the next
        // member.
        if (EngineGetMember(lSet, &inv.lAddress, t, db) != ENGINE_S_OKAY ||
            EngineReadRecord(&inv.rec, t, db) != ENGINE_S_OKAY) {
            pWalk->nLeftOut++;
            continue;
        }
        pInvoices->push_back(inv);
    }
    /* A walk that broke off leaves out the invoices it did not reach. */
    if (st < 0)
        pWalk->nLeftOut++;
}

void ClientInvoices(RECEIVABLESWALK* pWalk, const char* pszClient, BOOL bPaidToo,
                    std::vector<CLIENTINVOICE>* pInvoices)
{
    pInvoices->clear();
    FolderInvoices(pWalk, KEY_UNPAIDFOLDER, SET_FM_UNPAID, pszClient, FALSE, pInvoices);
    if (bPaidToo)
        FolderInvoices(pWalk, KEY_PAIDFOLDER, SET_FM_PAID, pszClient, TRUE, pInvoices);
    // Sorts by the bytes of the number, so "10" comes before "9". Under equal numbers the paid
    // invoice goes first, and remaining ties keep their set order.
    std::stable_sort(pInvoices->begin(), pInvoices->end(), [](const CLIENTINVOICE& a, const CLIENTINVOICE& b) {
        int c = std::memcmp(a.rec.szNumber, b.rec.szNumber, sizeof a.rec.szNumber);
        if (c != 0)
            return c < 0;
        return a.bPaid && !b.bPaid;
    });
}

// lInvoice is the invoice's database address, as found in CLIENTINVOICE.lAddress.
void InvoicePayments(RECEIVABLESWALK* pWalk, LONG lInvoice, std::vector<INVOICEPAYMENT>* pPayments)
{
    pPayments->clear();
    TASK* t = pWalk->pTask;
    SHORT db = pWalk->dbnFm;
    if (EngineSetOwner(SET_FM_PAYMENTS, lInvoice, t, db) != ENGINE_S_OKAY)
        return;
    SHORT st;
    for (st = EngineFirstMember(SET_FM_PAYMENTS, t, db); st == ENGINE_S_OKAY;
         st = EngineNextMember(SET_FM_PAYMENTS, t, db)) {
        INVOICEPAYMENT p {};
        if (EngineGetMember(SET_FM_PAYMENTS, &p.lAddress, t, db) != ENGINE_S_OKAY ||
            EngineReadRecord(&p.rec, t, db) != ENGINE_S_OKAY) {
            pWalk->nLeftOut++;
            continue;
        }
        pPayments->push_back(p);
    }
    /* A walk that broke off leaves out the payments it did not reach. */
    if (st < 0)
        pWalk->nLeftOut++;
}

void SelectedPaidInvoices(std::vector<LONG>* pAddresses)
{
    pAddresses->clear();
    if (!dbv_EnumStartSelections(LT_PAIDINVOICES))
        return;
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQINVOICE));
    if (!h)
        return;
    SHORT more;
    do {
        more = dbv_EnumSelections(ENUM_NAMES, h, LT_PAIDINVOICES);
        const BYTE* b = static_cast<const BYTE*>(LocalLock(h));
        LONG lAddress = 0;
        // Copied bytewise, as the address sits at a byte offset that need not be aligned for a
        // LONG.
        std::memcpy(&lAddress, b + REQMEMBER_ADDRESS, sizeof lAddress);
        LocalUnlock(h);
        pAddresses->push_back(lAddress);
    } while (more);
    LocalFree(h);
}

BOOL ReadInvoiceAt(RECEIVABLESWALK* pWalk, LONG lAddress, INVOICE* pInvoice)
{
    LONG lType = 0;
    // The type is checked before the read, so that a record of another kind is never taken for an
    // INVOICE.
    if (EngineSetAddress(lAddress, pWalk->pTask, pWalk->dbnFm) != ENGINE_S_OKAY ||
        EngineGetRecordType(&lType, pWalk->pTask, pWalk->dbnFm) != ENGINE_S_OKAY || lType != RT_INVOICE ||
        EngineReadRecord(pInvoice, pWalk->pTask, pWalk->dbnFm) != ENGINE_S_OKAY) {
        pWalk->nLeftOut++;
        return FALSE;
    }
    return TRUE;
}

int CompareStoredDates(const char* pA, const char* pB)
{
    // Byte order equals date order only for text stored as year, month, day.
    return std::memcmp(pA, pB, DATE_LEN);
}

// Ignores case: "WriteOff" matches, "Write-off" does not.
BOOL IsWriteOff(const PAYMENT* pPayment)
{
    std::string type = RecordText(pPayment->szType, sizeof pPayment->szType);
    for (char& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type == "WRITEOFF";
}

BOOL EarnedDiscount(const INVOICE* pInvoice, const char* pAsOf)
{
    LONG lDiscount = pInvoice->lDiscountAmount;
    // Payment on the discount date itself still earns the discount.
    if (lDiscount == 0 || CompareStoredDates(pInvoice->achPaidDate, pInvoice->achDiscountDate) > 0)
        return FALSE;
    // With an as-of date, a discount earned by a later payment does not count yet; null means no
    // such limit.
    return !pAsOf || CompareStoredDates(pInvoice->achPaidDate, pAsOf) <= 0;
}

void GetAgingPeriods(int anPeriods[4])
{
    static const int aDefault[4] = {30, 60, 90, 120};
    CLOSINGSETTINGS cs;
    BOOL bRead = ReadSingleRecord(RQ_CLOSINGSETTINGS, &cs, sizeof cs);
    for (int i = 0; i < 4; i++) {
        SHORT n = cs.aPeriods[i].nDays;
        anPeriods[i] = bRead ? n : aDefault[i];
    }
}

// Each limit belongs to the column it closes. With 30, 60, 90, 120: 30 days or fewer, negative
// included, give column 0, 31 gives 1, and 121 gives 4. The limits must ascend, since the search
// stops at the first one not exceeded.
int AgeColumn(LONG nDaysPastDue, const int anPeriods[4])
{
    int nColumn = 0;
    while (nColumn < 4 && nDaysPastDue > anPeriods[nColumn])
        nColumn++;
    return nColumn;
}

std::string RecordText(const char* p, size_t n)
{
    // A field filled to its full width has no terminator, so the length is capped at n.
    return std::string(p, strnlen(p, n));
}

std::string DisplayDate(const char* pStored)
{
    if (IsEmptyDate(pStored))
        return std::string();
    char sz[UNITS_DATE_TEXT] = {};
    ConvertDate(sz, pStored, 20);
    return RecordText(sz, 8);
}

void ReportDateOrToday(const char* pszDate, char achStored[8])
{
    char sz[UNITS_DATE_TEXT] = {};
    // Eight leading digits are taken as already in stored form and copied unconverted, for example
    // "20240315".
    if (pszDate && std::strlen(pszDate) >= 8 && std::all_of(pszDate, pszDate + 8, [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        std::memcpy(achStored, pszDate, DATE_LEN);
        return;
    }
    if (pszDate && ParseDateText(pszDate, sz)) {
        ConvertDate(achStored, sz, 10);
        return;
    }
    // Missing or unparsable text falls back to today, so the caller gets a date in every case.
    GetTodaysDate(sz);
    ConvertDate(achStored, sz, 10);
}
