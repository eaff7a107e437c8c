/*
** Piping work forms into invoice items, record side (piping.h): the
** items made from the marked work forms, with no window and none of the
** application kit, so that automatic invoicing and the benchmarks run it
** as the pipe button does.
**
** A work form becomes an item by two steps of the data store: the item is
** written among the client's items in process (request code 115), and the
** form is moved under it (move 0), which takes it out of the client's work
** in process (list 257). A movement of many records is one group of the
** data store, with the notices held back until its last step.
*/
#include "billing/piping.h"

#include "billing/billing_blocks.h"
#include "billing/invoice_math.h"
#include "forms/units.h"
#include "platform/memory.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <algorithm>
#include <cstring>

/* Bytes of a request block that holds any work form. */
constexpr UINT FORMBLOCK_SIZE = sizeof(REQMEMBER) + sizeof(TIMEFORM);

/* The characters of an item's description. */
constexpr int DESCRIPTION_CHARS = 35;

/* A block of the field layout by key with a 4-byte value. */
#pragma pack(push, 1)
struct TAXRATEBLOCK {
    SHORT nCode;
    char szKey[NAMEKEY_LEN];
    LONG lRate;
};
#pragma pack(pop)
static_assert(sizeof(TAXRATEBLOCK) == REQFIELDKEY_VALUE + 4, "the value follows the key");

/* What piping and grouping take of one work form. */
struct FORMFIGURES {
    char cKind;             /* 'T', 'E', 'F' */
    BYTE bTaxable;
    double dCents;          /* its amount, unrounded for a time form */
    LONG lAmount;           /* its amount in cents */
    char szProject[NAMEKEY_LEN];
};

/* ---- Helpers -------------------------------------------------------------- */

/* The figures of the work form held in a block as the enumeration read it. */
static void ReadFormFigures(const BYTE* pBlock, FORMFIGURES* pf)
{
    auto* h = reinterpret_cast<const REQMEMBER*>(pBlock);
    const BYTE* rec = pBlock + REQMEMBER_RECORD;
    auto* c = reinterpret_cast<const FORMCOMMON*>(rec);
    std::memcpy(pf->szProject, c->szProject, NAMEKEY_LEN);
    pf->szProject[NAMEKEY_LEN - 1] = '\0';
    switch (h->nCode) {
    case RQ_WIPTIMEFORM: {
        auto* t = reinterpret_cast<const TIMEFORM*>(rec);
        pf->cKind = 'T';
        pf->bTaxable = t->bTaxable;
        pf->dCents = TimeFormCents(t->lRate, t->lBillableHours);
        pf->lAmount = TimeFormAmount(t->lRate, t->lBillableHours);
        break;
    }
    case RQ_WIPEXPENSEFORM: {
        auto* e = reinterpret_cast<const EXPENSEFORM*>(rec);
        pf->cKind = 'E';
        pf->bTaxable = e->bTaxable;
        pf->lAmount = e->lAmount;
        pf->dCents = pf->lAmount;
        break;
    }
    default: {
        auto* f = reinterpret_cast<const FIXEDFORM*>(rec);
        pf->cKind = 'F';
        pf->bTaxable = f->bTaxable;
        pf->lAmount = f->lAmount;
        pf->dCents = pf->lAmount;
        break;
    }
    }
}

/* The client's local sales tax rate (request code 116); 0 when it cannot
** be read. */
LONG InvoiceClientTaxRate(const char* pszClient)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(TAXRATEBLOCK));
    if (!h)
        return 0;
    auto* p = static_cast<TAXRATEBLOCK*>(LocalLock(h));
    p->nCode = RQ_CLIENTSALESTAX;
    CopyNameKey(p->szKey, pszClient);
    LocalUnlock(h);
    LONG lRate = 0;
    if (dbv_Read(h) == DBV_OK) {
        p = static_cast<TAXRATEBLOCK*>(LocalLock(h));
        lRate = p->lRate;
        LocalUnlock(h);
    }
    LocalFree(h);
    return lRate;
}

/* Frees the comment text that a read left in a member block. */
static void FreeBlockComment(HLOCAL hBlock)
{
    auto* p = static_cast<REQMEMBER*>(LocalLock(hBlock));
    if (p->hComment > 0)
        LocalFree(static_cast<HLOCAL>(p->hComment));
    p->hComment = 0;
    LocalUnlock(hBlock);
}

/* The first characters of a comment text as an item's description. */
static void DescriptionFromComment(HLOCAL hComment, char* pszDescription)
{
    std::memset(pszDescription, 0, NAMEKEY_LEN);
    if (hComment <= 0)
        return;
    auto* text = static_cast<const char*>(LocalLock(hComment));
    if (text)
        std::strncpy(pszDescription, text, strnlen(text, std::min<size_t>(DESCRIPTION_CHARS, LocalSize(hComment))));
    LocalUnlock(hComment);
}

/* ---- Pipe ------------------------------------------------------------------- */

/* Makes the item of one work form (held in hForm as read), writes it and
** moves the form under it. DBV_OK when the form now lies under its item;
** otherwise the data store's result, and nothing of the item remains. */
static SHORT PipeOneForm(INVOICESTATE* pState, HLOCAL hForm, HLOCAL hItem, LONG* plTaxRate)
{
    FORMFIGURES f {};
    auto* pForm = static_cast<BYTE*>(LocalLock(hForm));
    ReadFormFigures(pForm, &f);
    SHORT hFormComment = reinterpret_cast<REQMEMBER*>(pForm)->hComment;
    LocalUnlock(hForm);

    std::memset(LocalLock(hItem), 0, sizeof(REQINVOICEITEM));
    LocalUnlock(hItem);
    auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
    p->h.nCode = RQ_WIPITEM;
    CopyNameKey(p->h.szOwner, pState->szClientKey);
    p->rec.nSequence = static_cast<SHORT>(pState->nItems);
    p->rec.bCommentFlags = ITEMCOMMENT_FORM | ITEMCOMMENT_ALLOWFORM | ITEMCOMMENT_ALLOWNONE;
    if (f.szProject[0])
        p->rec.bCommentFlags |= ITEMCOMMENT_ALLOWPROJECT;
    p->rec.lAmount = f.lAmount;
    p->rec.lBillableAmount = f.lAmount;
    p->rec.bTaxable = f.bTaxable;
    p->rec.bKind = static_cast<BYTE>(f.cKind);
    char szDescription[NAMEKEY_LEN];
    DescriptionFromComment(hFormComment, szDescription);
    std::memcpy(p->rec.szDescription, szDescription, NAMEKEY_LEN);
    if (f.bTaxable) {
        if (*plTaxRate < 0)
            *plTaxRate = InvoiceClientTaxRate(pState->szClientKey);
        p->rec.lTaxRate = *plTaxRate;
        p->rec.lTax = ItemTax(*plTaxRate, f.lAmount);
    }
    /* The comments come from the form: the item stores no text. */
    p->h.hComment = 0;
    LocalUnlock(hItem);

    SHORT st = dbv_Write(hItem);
    if (st != DBV_OK && st != DBV_LIMIT)
        return st;
    p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
    LONG lItem = p->h.lAddress;
    LocalUnlock(hItem);
    st = dbv_MoveRecord(lItem, hForm, MOVE_FORMTOITEM);
    if (st != DBV_OK && st != DBV_LIMIT) {
        /* The item goes again, so that no item stands without its form. */
        dbv_Delete(hItem);
        return st;
    }
    pState->nItems++;
    return DBV_OK;
}

int InvPipeSelectedWips(INVOICESTATE* pState)
{
    if (!dbv_EnumStartSelections(LT_WIPFORMS))
        return 0;
    HLOCAL hForm = StoreLocalAlloc(LHND, FORMBLOCK_SIZE);
    HLOCAL hItem = StoreLocalAlloc(LHND, sizeof(REQINVOICEITEM));
    if (!hForm || !hItem || !dbv_BeginBulk(LN_NOTIFYOFF)) {
        if (hForm)
            LocalFree(hForm);
        if (hItem)
            LocalFree(hItem);
        return -1;
    }
    int nBefore = pState->nItems;
    LONG lTaxRate = -1;   /* read once, when the first taxable form comes */
    SHORT stGroup = DBV_OK;
    SHORT more;
    do {
        more = dbv_EnumSelections(ENUM_READ, hForm, LT_WIPFORMS);
        if (!more)
            dbv_BulkResume();
        SHORT st = PipeOneForm(pState, hForm, hItem, &lTaxRate);
        FreeBlockComment(hForm);
        /* A full disk ends the group; any other failure leaves that form
        ** in the work in process and the next one is tried. */
        if (st == DBV_NOROOM)
            stGroup = st;
    } while (more && stGroup == DBV_OK);
    SHORT end = dbv_EndBulk(stGroup == DBV_OK);
    LocalFree(hForm);
    LocalFree(hItem);
    if (stGroup != DBV_OK || end != DBV_OK) {
        pState->nItems = nBefore;
        return -1;
    }
    return pState->nItems - nBefore;
}
