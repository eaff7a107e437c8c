/*
** cardinex-report invoice NUMBER: an invoice by its number, as the program
** prints it. A finished invoice (unpaid or paid) prints as it stands; an
** invoice in process prints as a draft, as the invoice window's Print does:
** its totals computed over its items and the items attached to it for the
** layout (inside the tool's transaction, which is rolled back, so the
** office keeps them where they were). Margins of one inch, as automatic
** invoicing prints; --detail adds the invoice detail report.
*/
#include "tools/cardinex-report/report_tool.h"

#include "billing/totals.h"
#include "platform/memory.h"
#include "reports/invoice_layout.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "store/records.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* Where an invoice stands: its set, the request code that reads it there
** and the folder name field of the set's owner. */
struct INVOICEPLACE {
    LONG lSet;
    SHORT nCode;
    LONG lFolderName;
    const char* pszWhat;
};
const INVOICEPLACE aPlaces[] = {
    {SET_FM_WIPINVOICE, RQ_WIPINVOICE, FLD_WIPFOLDER_NAME, "in process"},
    {SET_FM_UNPAID, RQ_UNPAIDINVOICE, FLD_UNPAIDFOLDER_NAME, "unpaid"},
    {SET_FM_PAID, RQ_PAIDINVOICE, FLD_PAIDFOLDER_NAME, "paid"},
};

struct FOUND {
    LONG lAddress;
    const INVOICEPLACE* pPlace;
    char szClient[NAMEKEY_LEN];
};

/* The invoices whose number is pszNumber (letter case ignored): how many,
** the first of them in *pFound. -1 when the databases cannot be read. */
int FindInvoice(const char* pszNumber, FOUND* pFound)
{
    SHORT dbn = -1;
    BOOL bOpened = dbv_Open(SLOT_PAID) == DBV_OK;
    TASK* pTask = dbv_EngineTask(SLOT_PAID, &dbn);
    if (!pTask)
        return -1;
    char achWanted[8] = {};
    std::memcpy(achWanted, pszNumber, strnlen(pszNumber, sizeof achWanted));
    int n = 0;
    SHORT st;
    for (st = EngineFirstOfType(RT_INVOICE, pTask, dbn); st == ENGINE_S_OKAY;
         st = EngineNextOfType(RT_INVOICE, pTask, dbn)) {
        INVOICE inv {};
        LONG lAddress = 0;
        if (EngineReadRecord(&inv, pTask, dbn) != ENGINE_S_OKAY || EngineGetAddress(&lAddress, pTask, dbn) != 0)
            return -1;
        if (strncasecmp(inv.szNumber, achWanted, 8) != 0)
            continue;
        for (const INVOICEPLACE& place : aPlaces) {
            EngineSetAddress(lAddress, pTask, dbn);
            if (EngineFindOwner(place.lSet, pTask, dbn) != ENGINE_S_OKAY)
                continue;
            if (n++ == 0) {
                pFound->lAddress = lAddress;
                pFound->pPlace = &place;
                std::memset(pFound->szClient, 0, sizeof pFound->szClient);
                EngineReadOwnerField(place.lSet, place.lFolderName, pFound->szClient, pTask, dbn);
                pFound->szClient[NAMEKEY_LEN - 1] = '\0';
            }
            break;
        }
        /* The walk goes on after this invoice. */
        EngineSetAddress(lAddress, pTask, dbn);
    }
    if (bOpened)
        dbv_Close(SLOT_PAID);
    return st < 0 ? -1 : n;
}

/* A draft: the totals over the client's items in process, the items
** attached to the invoice meanwhile. FALSE when they cannot be had. */
BOOL ComputeDraft(REQINVOICE* pReq, const char* pszClient)
{
    HGLOBAL hFolders = dbv_BeginList(0, LT_ITEMFOLDERS, 0, SORT_NONE);
    if (!hFolders)
        return FALSE;
    LONG nFolder = FindClosestKey(hFolders, pszClient, LT_ITEMFOLDERS);
    if (nFolder < 0 || KeyLstrcmpi(hFolders, nFolder, pszClient, LT_ITEMFOLDERS) != 0)
        return TRUE;   /* no items in process: the invoice as it stands */
    HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, nFolder, SORT_ITEMSEQUENCE);
    if (!hItems)
        return FALSE;
    auto* pList = static_cast<LEVEL2LIST*>(GlobalLock(hItems));
    DWORD nItems = pList ? pList->nCount : 0;
    GlobalUnlock(hItems);
    if (nItems == 0)
        return TRUE;
    return InvoiceCalculateTotals(0, hItems, pReq) >= 0;
}

} // namespace

int ToolInvoice(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    static const char* const apszValued[] = {nullptr};
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    const char* pszNumber = nullptr;
    BOOL bDetail = FALSE;
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (std::strcmp(pszOption, "--detail") == 0)
            bDetail = TRUE;
        else if (std::strncmp(pszOption, "--", 2) != 0 && *pszOption && !pszNumber)
            pszNumber = pszOption;
        else
            return ToolUnknownOption("invoice", pszOption);
    }
    if (!pszNumber)
        return ToolError(TOOL_USAGE, "invoice needs the invoice's number");
    if (std::strlen(pszNumber) > 8)
        return ToolError(TOOL_USAGE, "invoice: %s is longer than an invoice number (8 characters)", pszNumber);

    FOUND found {};
    int n = FindInvoice(pszNumber, &found);
    if (n < 0)
        return ToolError(TOOL_FAILED, "the invoices cannot be read");
    if (n == 0)
        return ToolError(TOOL_FAILED, "no invoice has the number %s", pszNumber);
    if (n > 1)
        return ToolError(TOOL_FAILED, "%d invoices have the number %s", n, pszNumber);

    HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQINVOICE));
    if (!hBlock)
        return ToolError(TOOL_FAILED, "out of memory");
    auto* pReq = static_cast<REQINVOICE*>(LocalLock(hBlock));
    pReq->h.nCode = found.pPlace->nCode;
    std::memcpy(pReq->h.szOwner, found.szClient, sizeof pReq->h.szOwner);
    pReq->h.lAddress = found.lAddress;
    LocalUnlock(hBlock);
    SHORT st = dbv_Read(hBlock);
    pReq = static_cast<REQINVOICE*>(LocalLock(hBlock));
    REQINVOICE req = *pReq;
    LocalUnlock(hBlock);
    LocalFree(hBlock);
    std::string intro;
    if (req.h.hComment > 0) {
        HLOCAL hc = static_cast<HLOCAL>(req.h.hComment);
        if (const char* psz = static_cast<const char*>(LocalLock(hc))) {
            intro = psz;
            LocalUnlock(hc);
        }
        LocalFree(hc);
        req.h.hComment = 0;
    }
    if (st != DBV_OK)
        return ToolError(TOOL_FAILED, "invoice %s cannot be read", pszNumber);
    if (found.pPlace->nCode == RQ_WIPINVOICE && !ComputeDraft(&req, found.szClient))
        return ToolError(TOOL_FAILED, "the items of invoice %s cannot be read", pszNumber);

    INVOICEPRINT print {};
    print.pInvoice = &req.rec;
    print.lAddress = found.lAddress;
    print.pszIntroduction = intro.c_str();
    print.pszClient = found.szClient;
    print.lFirstTop = print.lTop = print.lBottom = 100;
    print.bDetail = bDetail;
    char szClientWord[16];
    ToolTerminology(szClientWord, print.szProfessional, print.szActivity, print.szProject);
    if (!LayoutInvoice(hic, &print, &pPages->hPages, &pPages->nPages))
        return ToolError(TOOL_FAILED, "invoice %s could not be laid out", pszNumber);
    return TOOL_OK;
}
