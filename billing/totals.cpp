/*
** The totals of an invoice in process over its stored items, finalizing,
** and the reserved invoice numbers (totals.h), with no window and none of
** the application kit.
**
** The items of an invoice in process are members of the client's Work Forms
** folder (list 1537); computing the totals also attaches each of them to
** the invoice record (move 2), which is how a finalized invoice keeps them,
** and printing a draft detaches them again (move 5). The key list does not
** follow these two moves: the items stay in list 1537 while the invoice is
** in process, attached or not.
*/
#include "billing/totals.h"

#include "billing/billing_blocks.h"
#include "store/host.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstddef>
#include <cstring>

#pragma pack(push, 1)
/* A block of the field layout by key: code, key, a value of up to 4 bytes. */
struct FIELDBLOCK {
    SHORT nCode;
    char szKey[NAMEKEY_LEN];
    BYTE abValue[4];
};

/* A block of the plain layout holding a folder record. */
struct FOLDERBLOCK {
    SHORT nCode;
    FOLDER rec;
};
#pragma pack(pop)
static_assert(offsetof(FIELDBLOCK, abValue) == REQFIELDKEY_VALUE, "the value follows the key");
static_assert(offsetof(FOLDERBLOCK, rec) == REQPLAIN_RECORD, "the record follows the code");

/* ---- Helpers -------------------------------------------------------------- */

/* The addresses of a level-2 list in its sort order, in a new global block
** (*pn entries); 0 when the list is empty or no memory can be had. */
static HGLOBAL ListAddresses(HGLOBAL hList, LONG* pn)
{
    *pn = 0;
    auto* p = hList ? static_cast<LEVEL2LIST*>(GlobalLock(hList)) : nullptr;
    if (!p)
        return 0;
    HGLOBAL h = 0;
    if (p->nCount > 0)
        h = StoreGlobalAlloc(GMEM_MOVEABLE, p->nCount * sizeof(LONG));
    if (h) {
        auto* a = static_cast<LONG*>(GlobalLock(h));
        for (LONG i = p->nHead; i >= 0 && *pn < (LONG)p->nCount; i = Level2Entry(p, i)->nNext)
            a[(*pn)++] = Level2Entry(p, i)->lAddress;
        GlobalUnlock(h);
    }
    GlobalUnlock(hList);
    return h;
}

/* A new item block of code 115 for the client, naming the item at address
** and asking for no comment text. */
static HLOCAL NewItemBlock(const char* pszClient, LONG lAddress)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICEITEM));
    if (!h)
        return 0;
    auto* p = static_cast<REQINVOICEITEM*>(LocalLock(h));
    p->h.nCode = RQ_WIPITEM;
    CopyNameKey(p->h.szOwner, pszClient);
    p->h.lAddress = lAddress;
    p->h.hComment = -1;
    LocalUnlock(h);
    return h;
}

/* A copy of the invoice record in a block of its own; the introduction
** handle is the caller's (-1: keep the stored one). */
static HLOCAL NewInvoiceBlock(const REQINVOICE* pInvoice, BOOL bKeepIntroduction)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return 0;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    *p = *pInvoice;
    if (!bKeepIntroduction)
        p->h.hComment = -1;
    LocalUnlock(h);
    return h;
}

/* The database address of the stored invoice in process of the record's
** client, 0 when there is none. */
static LONG StoredInvoiceAddress(const REQINVOICE* pInvoice)
{
    if (pInvoice->h.lAddress)
        return pInvoice->h.lAddress;
    HLOCAL h = NewInvoiceBlock(pInvoice, FALSE);
    if (!h)
        return 0;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_WIPINVOICE;
    p->h.lAddress = 0;
    LocalUnlock(h);
    LONG lAddress = 0;
    if (dbv_Read(h) == DBV_OK) {
        p = static_cast<REQINVOICE*>(LocalLock(h));
        lAddress = p->h.lAddress;
        if (p->h.hComment > 0)
            LocalFree(static_cast<HLOCAL>(p->h.hComment));
        LocalUnlock(h);
    }
    LocalFree(h);
    return lAddress;
}

/* ---- Totals --------------------------------------------------------------- */

/* InvoiceCalculateTotals with the data store's result of a failure in *pst. */
static int CalculateTotals(HWND hwnd, HGLOBAL hItemList, REQINVOICE* pInvoice, SHORT* pst)
{
    *pst = DBV_OK;
    INVOICE* pRec = &pInvoice->rec;
    pRec->lAmount = pRec->lTax = pRec->lAdjustments = pRec->lDiscountAmount = 0;
    LONG nItems = 0;
    HGLOBAL hAddresses = ListAddresses(hItemList, &nItems);
    if (nItems == 0) {
        if (hAddresses)
            GlobalFree(hAddresses);
        return InvoiceCalculateTotals(hwnd, static_cast<const INVOICEITEM*>(nullptr), 0, pRec);
    }
    LONG lInvoice = StoredInvoiceAddress(pInvoice);
    HGLOBAL hItems = StoreGlobalAlloc(GMEM_MOVEABLE, nItems * sizeof(INVOICEITEM));
    HLOCAL hBlock = NewItemBlock(pInvoice->h.szOwner, 0);
    if (!lInvoice || !hItems || !hBlock || !dbv_BeginBulk(LN_NOTIFYOFF)) {
        *pst = !lInvoice ? DBV_NOTFOUND : DBV_NOROOM;
        if (hItems)
            GlobalFree(hItems);
        if (hBlock)
            LocalFree(hBlock);
        GlobalFree(hAddresses);
        return -1;
    }
    /* The items database stays open for the whole walk. */
    SHORT open = dbv_Open(SLOT_ITEMS);
    auto* aAddress = static_cast<const LONG*>(GlobalLock(hAddresses));
    auto* aItem = static_cast<INVOICEITEM*>(GlobalLock(hItems));
    SHORT st = DBV_OK;
    for (LONG i = 0; i < nItems && st == DBV_OK; i++) {
        auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hBlock));
        p->h.nCode = RQ_WIPITEM;
        p->h.lAddress = aAddress[i];
        p->h.hComment = -1;
        LocalUnlock(hBlock);
        st = dbv_Read(hBlock);
        BOOL bAttached = FALSE;
        if (st == DBV_NOTFOUND) {
            /* Attached already: a draft print that ended before it detached
            ** the items again. The item counts as it stands. */
            p = static_cast<REQINVOICEITEM*>(LocalLock(hBlock));
            p->h.nCode = RQ_INVOICEITEM;
            p->h.hComment = -1;
            LocalUnlock(hBlock);
            st = dbv_Read(hBlock);
            bAttached = st == DBV_OK;
        }
        if (st == DBV_OK) {
            p = static_cast<REQINVOICEITEM*>(LocalLock(hBlock));
            aItem[i] = p->rec;
            p->h.nCode = RQ_WIPITEM;
            CopyNameKey(p->h.szOwner, pInvoice->h.szOwner);
            LocalUnlock(hBlock);
            if (!bAttached)
                st = dbv_MoveRecord(lInvoice, hBlock, MOVE_ITEMTOINVOICE);
        }
    }
    if (open == DBV_OK || open == DBV_LIMIT)
        dbv_Close(SLOT_ITEMS);
    GlobalUnlock(hAddresses);
    SHORT end = dbv_EndBulk(st == DBV_OK);
    int rc = -1;
    *pst = st != DBV_OK ? st : end;
    if (*pst == DBV_OK)
        rc = InvoiceCalculateTotals(hwnd, aItem, nItems, pRec);
    GlobalUnlock(hItems);
    GlobalFree(hItems);
    GlobalFree(hAddresses);
    LocalFree(hBlock);
    return rc;
}

int InvoiceCalculateTotals(HWND hwnd, HGLOBAL hItemList, REQINVOICE* pInvoice)
{
    SHORT st;
    return CalculateTotals(hwnd, hItemList, pInvoice, &st);
}

SHORT InvoiceDisconnectGroups(INVOICESTATE* pState, HGLOBAL hItemList)
{
    LONG nItems = 0;
    HGLOBAL hAddresses = ListAddresses(hItemList, &nItems);
    if (!hAddresses)
        return DBV_OK;
    HLOCAL hBlock = NewItemBlock(pState->szClientKey, 0);
    if (!hBlock || !dbv_BeginBulk(LN_NOTIFYOFF)) {
        if (hBlock)
            LocalFree(hBlock);
        GlobalFree(hAddresses);
        return DBV_NOROOM;
    }
    SHORT open = dbv_Open(SLOT_ITEMS);
    auto* aAddress = static_cast<const LONG*>(GlobalLock(hAddresses));
    SHORT st = DBV_OK;
    for (LONG i = 0; i < nItems && st == DBV_OK; i++) {
        auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hBlock));
        p->h.nCode = RQ_WIPITEM;
        CopyNameKey(p->h.szOwner, pState->szClientKey);
        p->h.lAddress = aAddress[i];
        LocalUnlock(hBlock);
        st = dbv_MoveRecord(0, hBlock, MOVE_ITEMTOINPROCESS);
    }
    GlobalUnlock(hAddresses);
    if (open == DBV_OK || open == DBV_LIMIT)
        dbv_Close(SLOT_ITEMS);
    SHORT end = dbv_EndBulk(st == DBV_OK);
    LocalFree(hBlock);
    GlobalFree(hAddresses);
    return st != DBV_OK ? st : end;
}

/* ---- Finalizing ------------------------------------------------------------ */

SHORT FindOrMakeDrawerFolder(const char* pszClient, SHORT nFolderCode, SHORT nColourCode)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(FOLDERBLOCK));
    if (!h)
        return DBV_NOROOM;
    auto* f = static_cast<FOLDERBLOCK*>(LocalLock(h));
    f->nCode = nFolderCode;
    CopyNameKey(f->rec.szName, pszClient);
    LocalUnlock(h);
    SHORT st = dbv_Read(h);
    if (st == DBV_NOTFOUND) {
        HLOCAL hColour = StoreLocalAlloc(LHND, sizeof(FIELDBLOCK));
        st = DBV_NOROOM;
        if (hColour) {
            auto* c = static_cast<FIELDBLOCK*>(LocalLock(hColour));
            c->nCode = nColourCode;
            CopyNameKey(c->szKey, pszClient);
            LocalUnlock(hColour);
            st = dbv_Read(hColour);
            if (st == DBV_OK) {
                c = static_cast<FIELDBLOCK*>(LocalLock(hColour));
                SHORT nColour;
                std::memcpy(&nColour, c->abValue, sizeof nColour);
                LocalUnlock(hColour);
                f = static_cast<FOLDERBLOCK*>(LocalLock(h));
                f->nCode = nFolderCode;
                f->rec.bColour = static_cast<BYTE>(nColour);
                f->rec.bFlags = 0;
                LocalUnlock(h);
                st = dbv_Write(h);
            }
            LocalFree(hColour);
        }
    }
    LocalFree(h);
    return st;
}

SHORT AddInvoiceToDrawer(REQINVOICE* pInvoice)
{
    BOOL bPaid = pInvoice->rec.lAmount == 0;
    SHORT st = bPaid ? FindOrMakeDrawerFolder(pInvoice->h.szOwner, RQ_PAIDFOLDER, RQ_PAIDCOLOUR)
                     : FindOrMakeDrawerFolder(pInvoice->h.szOwner, RQ_UNPAIDFOLDER, RQ_UNPAIDCOLOUR);
    if (st != DBV_OK)
        return st;
    if (bPaid)
        std::memcpy(pInvoice->rec.achPaidDate, pInvoice->rec.achInvoiceDate, DATE_LEN);
    HLOCAL h = NewInvoiceBlock(pInvoice, FALSE);
    if (!h)
        return DBV_NOROOM;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = RQ_WIPINVOICE;
    p->h.lAddress = StoredInvoiceAddress(pInvoice);
    LocalUnlock(h);
    if (bPaid)
        st = dbv_Update(h);
    if (st == DBV_OK)
        st = dbv_MoveRecord(0, h, bPaid ? MOVE_INPROCESSTOPAID : MOVE_INPROCESSTOUNPAID);
    LocalFree(h);
    return st;
}

SHORT InvoiceFinalizeRecords(HWND hwnd, INVOICESTATE* pState, HGLOBAL hItemList)
{
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        return DBV_FAILED;
    REQINVOICE* pInvoice = &pState->req;
    INVOICE saved = pInvoice->rec;
    pInvoice->h.lAddress = StoredInvoiceAddress(pInvoice);
    SHORT st = pInvoice->h.lAddress ? DBV_OK : DBV_NOTFOUND;
    /* Sums that overflowed ("Numeric overflow." shown) are not the
    ** invoice's amount: filing them would bill a wrong figure, and a sum
    ** left at 0 would even file the invoice as paid. Nothing is finalized. */
    if (st == DBV_OK && CalculateTotals(hwnd, hItemList, pInvoice, &st) == 0 && st == DBV_OK)
        st = DBV_FAILED;
    if (st == DBV_OK) {
        /* The record as the user left it, introduction included. */
        HLOCAL h = NewInvoiceBlock(pInvoice, TRUE);
        st = h ? DBV_OK : DBV_NOROOM;
        if (h) {
            auto* p = static_cast<REQINVOICE*>(LocalLock(h));
            p->h.nCode = RQ_WIPINVOICE;
            LocalUnlock(h);
            st = dbv_Update(h);
            LocalFree(h);
        }
    }
    if (st == DBV_OK) {
        dbv_BulkResume();
        st = AddInvoiceToDrawer(pInvoice);
    }
    SHORT end = dbv_EndBulk(st == DBV_OK);
    if (st == DBV_OK)
        st = end;
    if (st != DBV_OK) {
        /* Nothing happened: the in-memory record too is as before. */
        pInvoice->rec = saved;
        return st;
    }
    return DBV_OK;
}

/* ---- Numbers ------------------------------------------------------------------ */

BOOL IsInvoiceReserved(HWND hwnd, const char* pszNumber, BOOL bReport)
{
    static const UINT aReserved[] = {IDS_NUMBER_CREDIT, IDS_NUMBER_WRITEOFF, IDS_NUMBER_RETAINER, IDS_NUMBER_LATEFEE};
    for (UINT id : aReserved) {
        char szReserved[16];
        LoadString(0, id, szReserved, sizeof szReserved);
        if (!InvoiceNumbersEqual(pszNumber, szReserved))
            continue;
        if (bReport) {
            char szNumber[9], szText[80], szSuffix[40];
            std::memcpy(szNumber, pszNumber, 8);
            szNumber[8] = '\0';
            LoadString(0, IDS_INVOICENUMBER_PREFIX, szText, sizeof szText);
            LoadString(0, IDS_NUMBER_RESERVED, szSuffix, sizeof szSuffix);
            std::strncat(szText, szNumber, sizeof szText - std::strlen(szText) - 1);
            std::strncat(szText, szSuffix, sizeof szText - std::strlen(szText) - 1);
            MessageBox(hwnd, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
        }
        return TRUE;
    }
    return FALSE;
}
