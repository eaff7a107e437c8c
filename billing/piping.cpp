/*
** Piping work forms into invoice items, returning items to the work in
** process, and the total bar (piping.h).
**
** A work form becomes an item by two steps of the data store: the item is
** written among the client's items in process (request code 115), and the
** form is moved under it (move 0), which takes it out of the client's work
** in process (list 257). Returning dissolves an item (dbv_ReverseMove): its
** forms go back and the item is deleted. A movement of many records is one
** group of the data store, with the notices held back until its last step.
*/
#include "billing/piping.h"

#include "billing/billing_blocks.h"
#include "billing/invoice_math.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/list_selections.h"
#include "kit/memory.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/messages.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

/* Bytes of a request block that holds any work form. */
constexpr UINT FORMBLOCK_SIZE = sizeof(REQMEMBER) + sizeof(TIMEFORM);

/* The characters of an item's description. */
constexpr int DESCRIPTION_CHARS = 35;

/* The longest text of the total bar. */
constexpr int TOTAL_TEXT_CHARS = 40;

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
    HLOCAL h = MerLocalAlloc(LHND, sizeof(TAXRATEBLOCK));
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
    HLOCAL hForm = MerLocalAlloc(LHND, FORMBLOCK_SIZE);
    HLOCAL hItem = MerLocalAlloc(LHND, sizeof(REQINVOICEITEM));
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

/* The client's list 1537, built when needed. */
static HGLOBAL ItemList(const INVOICESTATE* pState)
{
    return dbv_BeginList(0, LT_INVOICEITEMS, pState->nWipIndex, SORT_NONE);
}

void InvoicePipeWips(HWND hwndBody, INVOICESTATE* pState)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    RecordListBoxSelections(pState->hwndWips, LT_WIPFORMS, static_cast<SHORT>(pState->nClientIndex));
    InvPipeSelectedWips(pState);
    /* Whatever was not piped keeps no mark. */
    dbv_SetSelection(SEL_DESELECTALL, static_cast<SHORT>(pState->nClientIndex), 0, LT_WIPFORMS);
    InvoiceSumGroups(hwndBody, pState, ItemList(pState));
    EnableWindow(pState->hwndItems, TRUE);
    SetFocus(pState->hwndItems);
    SetCursor(hOld);
}

/* ---- Return ------------------------------------------------------------------- */

BOOL InvoiceReturnGroups(HWND hwndBody, INVOICEHEADER* pHeader, INVOICESTATE* pState, BOOL bFromList)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    SHORT nFolder = static_cast<SHORT>(pState->nWipIndex);
    if (bFromList)
        RecordListBoxSelections(pState->hwndItems, LT_INVOICEITEMS, nFolder);
    BOOL bDone = TRUE;
    if (dbv_EnumStartSelections(LT_INVOICEITEMS)) {
        HLOCAL hItem = MerLocalAlloc(LHND, sizeof(REQINVOICEITEM));
        if (!hItem || !dbv_BeginBulk(LN_NOTIFYOFF)) {
            if (hItem)
                LocalFree(hItem);
            SetCursor(hOld);
            return FALSE;
        }
        if (pHeader)
            pHeader->bModified = TRUE;
        int nBefore = pState->nItems;
        SHORT st = DBV_OK;
        SHORT more;
        do {
            more = dbv_EnumSelections(ENUM_NAMES, hItem, LT_INVOICEITEMS);
            auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
            LONG lItem = p->h.lAddress;
            LocalUnlock(hItem);
            st = dbv_ReverseMove(lItem, 0);
            if (st == DBV_OK)
                pState->nItems--;
        } while (more && st == DBV_OK);
        SHORT end = dbv_EndBulk(st == DBV_OK);
        LocalFree(hItem);
        if (st != DBV_OK || end != DBV_OK) {
            pState->nItems = nBefore;
            bDone = FALSE;
        }
        dbv_InformRegisteredWindows(LT_WIPFORMS, pState->nClientIndex);
        dbv_InformRegisteredWindows(LT_INVOICEITEMS, pState->nWipIndex);
        InvoiceSumGroups(hwndBody, pState, ItemList(pState));
    }
    dbv_SetSelection(SEL_DESELECTALL, nFolder, 0, LT_INVOICEITEMS);
    EnableWindow(pState->hwndWips, TRUE);
    SetFocus(pState->hwndWips);
    SetCursor(hOld);
    return bDone;
}

/* ---- Total bar ------------------------------------------------------------------ */

int InvoiceSumGroups(HWND hwndBody, INVOICESTATE* pState, HGLOBAL hItemList)
{
    char szText[TOTAL_TEXT_CHARS + 1];
    LONG lSum = 0;
    WORD wError = 0;
    auto* p = hItemList ? static_cast<LEVEL2LIST*>(GlobalLock(hItemList)) : nullptr;
    if (p) {
        for (LONG i = p->nHead; i >= 0 && !(wError & UNITS_ERROR_OVERFLOW); i = Level2Entry(p, i)->nNext) {
            auto* d = static_cast<const ITEMDATA*>(Level2Data(Level2Entry(p, i)));
            lSum = AddLongs(hwndBody, lSum, d->lTotal, &wError);
        }
        GlobalUnlock(hItemList);
    }
    InvoiceTotalText(lSum, (wError & UNITS_ERROR_OVERFLOW) != 0, szText, sizeof szText);
    if (pState->hwndTotal)
        SetWindowText(pState->hwndTotal, szText);
    return (wError & UNITS_ERROR_OVERFLOW) ? 0 : 1;
}

static void PaintTotal(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    char szText[TOTAL_TEXT_CHARS + 1];
    GetWindowText(hwnd, szText, sizeof szText);
    HGDIOBJ hOldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int cyText = tm.tmHeight;

    /* Two rules 2 pixels apart, one text height in from either edge. */
    HPEN hDark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HGDIOBJ hOldPen = SelectObject(hdc, hDark);
    for (int y : {1, 3}) {
        MoveToEx(hdc, rc.left + cyText, y, nullptr);
        LineTo(hdc, rc.right - cyText, y);
    }
    /* The face: light grey inside a dark grey frame and a white inner frame. */
    RECT rcFace {rc.left, rc.top + 6, rc.right, rc.bottom};
    HBRUSH hFace = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(hdc, &rcFace, hFace);
    HBRUSH hFrame = CreateSolidBrush(RGB(128, 128, 128));
    FrameRect(hdc, &rcFace, hFrame);
    RECT rcInner {rcFace.left + 1, rcFace.top + 1, rcFace.right - 1, rcFace.bottom - 1};
    HBRUSH hWhite = CreateSolidBrush(RGB(255, 255, 255));
    FrameRect(hdc, &rcInner, hWhite);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    DrawText(hdc, szText, -1, &rcFace, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldFont);
    DeleteObject(hDark);
    DeleteObject(hFace);
    DeleteObject(hFrame);
    DeleteObject(hWhite);
    EndPaint(hwnd, &ps);
}

LRESULT INVOICETOTALWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETTEXT: {
        /* The bar keeps at most 40 characters. */
        char szText[TOTAL_TEXT_CHARS + 1] = {};
        auto* psz = reinterpret_cast<LPCSTR>(lParam);
        if (psz)
            std::strncpy(szText, psz, TOTAL_TEXT_CHARS);
        LRESULT r = DefWindowProc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(szText));
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        PaintTotal(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
