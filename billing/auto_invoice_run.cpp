/*
** Automatic invoicing, record side (auto_invoice_run.h): the walk over the
** client folders of the Work Forms drawer and the invoice in process of one
** client, made as one transaction of the data store.
**
** One client's invoice, in this order inside its transaction: the invoice
** record written with its number, dates, terms and introduction; every
** work form of the client marked and piped, one item per form; the totals
** computed over the items (which attaches them to the invoice), a draft
** printed on request, the items detached again; the in-process flag set;
** the invoice record updated with its totals. A failed step rolls the
** whole client back and gives its number back.
**
** Work-form lists that the run builds for a client are released after it,
** so that a run over a large office holds no more lists at its end than it
** did at its start; lists that a window had built are left alone.
*/
#include "billing/auto_invoice_run.h"

#include "billing/billing_blocks.h"
#include "billing/invoice_records.h"
#include "billing/piping.h"
#include "billing/totals.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstring>
#include <string>

namespace {

/* What became of one client. */
enum CLIENTOUTCOME { CLIENT_INVOICED, CLIENT_RESERVED, CLIENT_FAILED };

/* The databases that one client's invoice touches, held open for the run:
** db_fm (the work-forms drawer and the items share it), the clients and
** the invoice settings. */
const SHORT aRunSlots[] = {SLOT_WIP, SLOT_CLI, SLOT_GEN};
constexpr int RUN_SLOTS = sizeof aRunSlots / sizeof aRunSlots[0];

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(0, ids, sz, sizeof sz);
    return sz;
}

BOOL Stored(SHORT st) { return st == DBV_OK || st == DBV_LIMIT; }

/* A copy of folder entry i of a folder list; FALSE when there is none. */
BOOL FolderEntry(WORD wListType, LONG i, LEVEL1ENTRY* pEntry)
{
    HGLOBAL h = dbv_BeginList(0, wListType, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return FALSE;
    BOOL bFound = i >= 0 && static_cast<DWORD>(i) < l->nCount;
    if (bFound)
        *pEntry = Level1Entries(l)[i];
    GlobalUnlock(h);
    return bFound;
}

LONG FolderCount(WORD wListType)
{
    HGLOBAL h = dbv_BeginList(0, wListType, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return -1;
    LONG n = static_cast<LONG>(l->nCount);
    GlobalUnlock(h);
    return n;
}

/* Sets bits of folder entry i's flag byte in list 256. */
void SetFolderFlags(LONG i, BYTE bSet)
{
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr;
    if (!l)
        return;
    if (i >= 0 && static_cast<DWORD>(i) < l->nCount)
        Level1Entries(l)[i].bFlags |= bSet;
    GlobalUnlock(h);
}

/* TRUE when folder i of a folder list has its member list built. */
BOOL MembersBuilt(WORD wFolderType, LONG i)
{
    LEVEL1ENTRY e;
    return FolderEntry(wFolderType, i, &e) && e.hMembers != 0;
}

/* A read of the invoice settings, which takes a key list's limit raised
** by building the folder lists: the data store shows its message then. */
void TakeListLimit()
{
    HLOCAL h = StoreLocalAlloc(LHND, REQPLAIN_RECORD + sizeof(INVOICESETTINGS));
    if (!h)
        return;
    SHORT nCode = RQ_INVOICESETTINGS;
    std::memcpy(LocalLock(h), &nCode, sizeof nCode);
    LocalUnlock(h);
    dbv_Read(h);
    LocalFree(h);
}

void FreeIntroduction(REQINVOICE* pInvoice)
{
    if (pInvoice->h.hComment > 0)
        LocalFree(static_cast<HLOCAL>(pInvoice->h.hComment));
    pInvoice->h.hComment = 0;
}

/* "Invoice created for " + client + " overflowed.  Results unpredictable." */
void WarnOverflow(HWND hwnd, const char* pszClient)
{
    std::string text = LoadText(IDS_AUTOINV_CREATED) + pszClient + LoadText(IDS_AUTOINV_OVERFLOWED);
    std::string caption = LoadText(IDS_WARNINGCAPTION);
    MessageBox(hwnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

/* The steps of one client's invoice inside its transaction; TRUE when
** every step succeeded. *pbOverflow is set when the totals overflowed. */
BOOL MakeInvoiceRecords(const AUTOINVOICEHOOKS* pHooks, INVOICESTATE* ps, BOOL* pbOverflow)
{
    LONG i = ps->nClientIndex;
    if (!Stored(InvoiceStoreCopy(dbv_Write, &ps->req)))
        return FALSE;

    /* Every work form of the client, one item each. */
    if (!dbv_SetSelection(SEL_SELECTALL, static_cast<SHORT>(i), 0, LT_WIPFORMS) || InvPipeSelectedWips(ps) < 0)
        return FALSE;

    /* The totals attach the items to the invoice; a draft is printed
    ** with them attached, and they are detached again. */
    HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, i, SORT_ITEMSEQUENCE);
    auto* l = hItems ? static_cast<LEVEL2LIST*>(GlobalLock(hItems)) : nullptr;
    DWORD nItems = l ? l->nCount : 0;
    if (l)
        GlobalUnlock(hItems);
    if (nItems > 0) {
        int rc = InvoiceCalculateTotals(pHooks->hwndOwner, hItems, &ps->req);
        if (rc < 0)
            return FALSE;
        if (rc == 0) {
            *pbOverflow = TRUE;
            WarnOverflow(pHooks->hwndOwner, ps->szClientKey);
        }
        if (pHooks->pfnPrintDraft)
            pHooks->pfnPrintDraft(pHooks->pCtx, &ps->req, ps->szClientKey);
        if (InvoiceDisconnectGroups(ps, hItems) != DBV_OK)
            return FALSE;
    }

    /* The client now has an invoice in process; the record takes its
    ** totals (its introduction stays as written). */
    SetFolderFlags(i, FOLDER_INPROCESS);
    if (!Stored(InvoiceWriteInProcessFlag(ps->szClientKey, 1)))
        return FALSE;
    REQINVOICE update = ps->req;
    update.h.hComment = -1;
    return Stored(InvoiceStoreCopy(dbv_Update, &update));
}

/* The invoice in process of the client of folder i (its entry e). */
CLIENTOUTCOME InvoiceClient(const AUTOINVOICEHOOKS* pHooks, INVOICESTATE* ps, LONG i, const LEVEL1ENTRY& e,
                            const char* pInvoiceDate, AUTOINVOICERESULT* pResult)
{
    ps->nClientIndex = ps->nWipIndex = static_cast<int>(i);
    ps->nItems = 0;
    std::memcpy(ps->szClientKey, e.szName, NAMEKEY_LEN);
    ps->szClientKey[NAMEKEY_LEN - 1] = '\0';
    ps->dwFolderAddress = static_cast<DWORD>(e.lAddress);

    /* The number is given out first, as a new invoice's is. */
    char szNumber[9] = {};
    pHooks->pfnGiveOutNumber(pHooks->pCtx, szNumber);
    std::memcpy(ps->szFirstNumber, szNumber, sizeof ps->szFirstNumber);
    InvoiceFillDefaults(ps, pInvoiceDate, szNumber, pHooks->wStyle);
    if (IsInvoiceReserved(pHooks->hwndOwner, szNumber, TRUE)) {
        FreeIntroduction(&ps->req);
        pResult->nReserved++;
        return CLIENT_RESERVED;
    }

    /* The lists this client's invoice builds, released after it. */
    BOOL bFormsBuilt = MembersBuilt(LT_WIPFOLDERS, i);
    BOOL bItemsBuilt = MembersBuilt(LT_ITEMFOLDERS, i);

    BOOL bOverflow = FALSE;
    BOOL bOk = dbv_BeginBulk(LN_NOTIFYOFF) != 0;
    if (bOk) {
        bOk = MakeInvoiceRecords(pHooks, ps, &bOverflow);
        bOk = Stored(dbv_EndBulk(bOk ? 1 : 0)) && bOk;
    }
    FreeIntroduction(&ps->req);
    /* No mark of this client may reach the next one's piping. */
    dbv_SetSelection(SEL_DESELECTALL, static_cast<SHORT>(i), 0, LT_WIPFORMS);
    if (!bFormsBuilt)
        dbv_EndList(LT_WIPFORMS, i);
    if (!bItemsBuilt)
        dbv_EndList(LT_INVOICEITEMS, i);
    if (!bOk) {
        if (pHooks->pfnGiveBackNumber)
            pHooks->pfnGiveBackNumber(pHooks->pCtx, ps);
        return CLIENT_FAILED;
    }
    pResult->nInvoiced++;
    if (bOverflow)
        pResult->nOverflowed++;
    return CLIENT_INVOICED;
}

} // namespace

int AutoInvoiceRun(const AUTOINVOICEHOOKS* pHooks, int nGroup, const char* pInvoiceDate, AUTOINVOICERESULT* pResult)
{
    AUTOINVOICERESULT result = {};
    /* Both folder lists are built first: an office of more clients than a
    ** folder list's limit then gets the data store's limit message once,
    ** here, and no client's transaction takes the limit for a failure. */
    LONG nFolders = FolderCount(LT_WIPFOLDERS);
    if (nFolders < 0 || FolderCount(LT_ITEMFOLDERS) < 0) {
        if (pResult)
            *pResult = result;
        return AUTOINVOICE_FAILED;
    }
    BOOL abOpened[RUN_SLOTS] = {};
    for (int s = 0; s < RUN_SLOTS; ++s)
        abOpened[s] = Stored(dbv_Open(aRunSlots[s]));
    TakeListLimit();
    /* No form marked in a window may be piped into a client's invoice. */
    dbv_SetSelection(SEL_DESELECTALL, -1, 0, LT_WIPFORMS);

    INVOICESTATE* ps = new INVOICESTATE {};
    int rc = AUTOINVOICE_DONE;
    for (LONG i = 0; i < nFolders; ++i) {
        LEVEL1ENTRY e;
        if (!FolderEntry(LT_WIPFOLDERS, i, &e))
            break;
        if (e.bFlags & (FOLDER_INPROCESS | FOLDER_WINDOWOPEN))
            continue;
        if (nGroup >= 0 && e.bColour != nGroup)
            continue;
        char szClient[NAMEKEY_LEN];
        std::memcpy(szClient, e.szName, NAMEKEY_LEN);
        szClient[NAMEKEY_LEN - 1] = '\0';
        if (pHooks->pfnProgress && !pHooks->pfnProgress(pHooks->pCtx, szClient, i, nFolders, result.nInvoiced)) {
            rc = AUTOINVOICE_STOPPED;
            break;
        }
        if (InvoiceClient(pHooks, ps, i, e, pInvoiceDate, &result) == CLIENT_FAILED) {
            rc = AUTOINVOICE_FAILED;
            break;
        }
    }
    FreeIntroduction(&ps->req);
    delete ps;
    for (int s = 0; s < RUN_SLOTS; ++s)
        if (abOpened[s])
            dbv_Close(aRunSlots[s]);
    if (pResult)
        *pResult = result;
    return rc;
}
