/*
** The record side of a new invoice in process (invoice_records.h). Every
** block is allocated through the data store's host, so that the program
** shows its memory message and tools and benchmarks run the same code.
*/
#include "billing/invoice_records.h"

#include "billing/billing_blocks.h"
#include "billing/invoice_math.h"
#include "forms/units.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/host.h"
#include "store/records.h"

#include <cstdio>
#include <cstring>

/* Today as a stored date (8 digits, no terminator). */
static void TodayStored(char* pStored)
{
    int y = 0, m = 0, d = 0;
    UnitsGetToday(&y, &m, &d);
    char sz[12];
    std::snprintf(sz, sizeof sz, "%04d%02d%02d", y % 10000, m % 100, d % 100);
    std::memcpy(pStored, sz, DATE_LEN);
}

/* A text field of width n from a zero-terminated text: cut, zero-filled. */
static void PutTextField(char* pField, size_t n, const char* pszText)
{
    std::memset(pField, 0, n);
    std::memcpy(pField, pszText, strnlen(pszText, n - 1));
}

/* The client record by key; zero-filled when it cannot be read. */
static void ReadClient(const char* pszClient, CLIENT* pClient)
{
    std::memset(pClient, 0, sizeof *pClient);
    HLOCAL h = StoreLocalAlloc(LHND, REQPLAIN_RECORD + sizeof(CLIENT));
    if (!h)
        return;
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_CLIENT);
    CopyNameKey(reinterpret_cast<char*>(b + REQPLAIN_RECORD), pszClient);
    LocalUnlock(h);
    if (dbv_Read(h) == DBV_OK)
        std::memcpy(pClient, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, sizeof *pClient);
    LocalUnlock(h);
    LocalFree(h);
}

/* A copy of the standard introduction of the invoice settings in a block
** the Customize field fits, 0 when the settings cannot be read. */
static HLOCAL StandardIntroduction()
{
    HLOCAL h = StoreLocalAlloc(LHND, REQPLAIN_RECORD + sizeof(INVOICESETTINGS));
    if (!h)
        return 0;
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_INVOICESETTINGS);
    LocalUnlock(h);
    HLOCAL hIntro = 0;
    if (dbv_Read(h) == DBV_OK && (hIntro = StoreLocalAlloc(LHND, INVOICE_INTRO_BUFFER)) != 0) {
        const auto* s = reinterpret_cast<const INVOICESETTINGS*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
        std::memcpy(LocalLock(hIntro), s->szIntroduction, strnlen(s->szIntroduction, sizeof s->szIntroduction - 1));
        LocalUnlock(hIntro);
        LocalUnlock(h);
    }
    LocalFree(h);
    return hIntro;
}

void InvoiceFillDefaults(INVOICESTATE* ps, const char* pInvoiceDate, const char* pszNumber, WORD wStyle)
{
    REQINVOICE* p = &ps->req;
    HLOCAL hOldIntro = p->h.hComment > 0 ? static_cast<HLOCAL>(p->h.hComment) : 0;
    std::memset(p, 0, sizeof *p);
    p->h.nCode = RQ_WIPINVOICE;
    CopyNameKey(p->h.szOwner, ps->szClientKey);
    if (hOldIntro)
        LocalFree(hOldIntro);

    CLIENT client;
    ReadClient(ps->szClientKey, &client);
    std::memcpy(p->rec.szNumber, pszNumber, strnlen(pszNumber, sizeof p->rec.szNumber));

    /* Dates and terms. */
    if (pInvoiceDate)
        std::memcpy(p->rec.achInvoiceDate, pInvoiceDate, DATE_LEN);
    else
        TodayStored(p->rec.achInvoiceDate);
    std::memcpy(p->rec.achDueDate, p->rec.achInvoiceDate, DATE_LEN);
    AddDaysToDate(p->rec.achDueDate, client.nDueDays);
    std::memcpy(p->rec.achDiscountDate, p->rec.achInvoiceDate, DATE_LEN);
    AddDaysToDate(p->rec.achDiscountDate, client.nDiscountDays);
    p->rec.lDiscountPercent = client.lDiscountPercent;

    /* The client's greeting, else one made of the contact's names. */
    char szGreeting[sizeof client.szGreeting] = {};
    std::memcpy(szGreeting, client.szGreeting, sizeof client.szGreeting - 1);
    if (!szGreeting[0]) {
        char szFirst[sizeof client.szContactFirst] = {}, szLast[sizeof client.szContactLast] = {};
        std::memcpy(szFirst, client.szContactFirst, sizeof szFirst - 1);
        std::memcpy(szLast, client.szContactLast, sizeof szLast - 1);
        std::snprintf(szGreeting, sizeof szGreeting, "Dear %s %s,", szFirst, szLast);
    }
    PutTextField(p->rec.szGreeting, sizeof p->rec.szGreeting, szGreeting);

    p->h.hComment = static_cast<SHORT>(StandardIntroduction());
    p->rec.bAddressPosition = static_cast<BYTE>(GetLocationChar(wStyle));
    p->rec.bPrintFlags = static_cast<BYTE>(wStyle & STYLE_PRINT_BITS);
}

SHORT InvoiceWriteInProcessFlag(const char* pszClient, BYTE bFlag)
{
    const REQUESTINFO* pInfo = RequestInfo(RQ_WIPFOLDERFLAGS);
    HLOCAL h = StoreLocalAlloc(LHND, pInfo ? pInfo->cbBlock : REQFIELDKEY_VALUE + 1);
    if (!h)
        return DBV_NOROOM;
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_WIPFOLDERFLAGS);
    CopyNameKey(reinterpret_cast<char*>(b + REQFIELDKEY_KEY), pszClient);
    b[REQFIELDKEY_VALUE] = bFlag;
    LocalUnlock(h);
    SHORT r = dbv_Update(h);
    LocalFree(h);
    return r;
}

SHORT InvoiceStoreCopy(SHORT (*pfnOperation)(HLOCAL), REQINVOICE* pInvoice)
{
    HLOCAL h = StoreLocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return DBV_NOROOM;
    std::memcpy(LocalLock(h), pInvoice, sizeof(REQINVOICE));
    LocalUnlock(h);
    SHORT r = pfnOperation(h);
    std::memcpy(pInvoice, LocalLock(h), sizeof(REQINVOICE));
    LocalUnlock(h);
    LocalFree(h);
    return r;
}
