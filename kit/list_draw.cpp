/*
** The drawing of simple and column list entries (see list_draw.h).
*/
#include "kit/list_draw.h"

#include "forms/units.h"
#include "kit/column_layout.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "kit/professional_name.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/formats.h"
#include "resources/ids/app.h"
#include "store/keylist.h"

#include <cstring>

namespace {

constexpr char kNewEntry[] = "++ New ++";
constexpr char kNoneEntry[] = " ";
constexpr char kInProcessEntry[] = "  Invoice in Process";

/* Column slots of an entry. */
constexpr int kSlots = 6;
/* Widths in list-font characters of the fixed columns. */
constexpr int kDateChars = 10;        /* dates and invoice numbers */
constexpr int kAmountChars = 13;
constexpr int kDescriptionChars = 36; /* an invoice item's description */
constexpr int kSlotText = 48;

constexpr UINT kTextFormat = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kAmountFormat = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

/* The colours an entry is drawn in, and the ones they replaced. */
struct ENTRYCOLOURS {
    COLORREF crOldText;
    COLORREF crOldBack;
    int nOldMode;
};

BOOL IsSelected(const DRAWITEMSTRUCT* pdis)
{
    return (pdis->itemState & ODS_SELECTED) != 0;
}

HBRUSH WindowBrush()
{
    return hbrushWindow ? hbrushWindow : static_cast<HBRUSH>(COLOR_WINDOW + 1);
}

HBRUSH HighlightBrush()
{
    return static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
}

/* Step 1 of both kinds: an empty list, or a change of the focus alone.
** TRUE when that was all there was to draw. */
BOOL DrawEmptyOrFocus(const DRAWITEMSTRUCT* pdis)
{
    if (pdis->itemID == static_cast<UINT>(-1)) {
        FrameRect(pdis->hDC, &pdis->rcItem, WindowBrush());
        if (pdis->itemState & ODS_FOCUS)
            DrawFocusRect(pdis->hDC, &pdis->rcItem);
        return TRUE;
    }
    if (pdis->itemAction == ODA_FOCUS) {
        DrawFocusRect(pdis->hDC, &pdis->rcItem);
        return TRUE;
    }
    return FALSE;
}

/* Step 2: the background and the colours of the text (and of the
** pictures, which take the text colour over the background colour). */
ENTRYCOLOURS BeginEntry(const DRAWITEMSTRUCT* pdis)
{
    HDC hdc = pdis->hDC;
    BOOL bSelected = IsSelected(pdis);
    FillRect(hdc, &pdis->rcItem, bSelected ? HighlightBrush() : WindowBrush());
    ENTRYCOLOURS c;
    c.crOldText = SetTextColor(hdc, GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    c.crOldBack = SetBkColor(hdc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    c.nOldMode = SetBkMode(hdc, TRANSPARENT);
    return c;
}

/* The last step: the frame and focus rectangle of a list with the focus,
** and the device's colours put back. */
void EndEntry(const DRAWITEMSTRUCT* pdis, const ENTRYCOLOURS& c)
{
    HDC hdc = pdis->hDC;
    if (pdis->itemState & ODS_FOCUS) {
        FrameRect(hdc, &pdis->rcItem, IsSelected(pdis) ? HighlightBrush() : WindowBrush());
        DrawFocusRect(hdc, &pdis->rcItem);
    }
    SetBkMode(hdc, c.nOldMode);
    SetBkColor(hdc, c.crOldBack);
    SetTextColor(hdc, c.crOldText);
}

/* The text of a special entry, nullptr for an ordinary one. */
LPCSTR SpecialText(DWORD dwData, BOOL bInProcess)
{
    switch (dwData) {
    case LISTITEM_NEW: return kNewEntry;
    case LISTITEM_NONE: return kNoneEntry;
    case LISTITEM_INPROCESS: return bInProcess ? kInProcessEntry : nullptr;
    default: return nullptr;
    }
}

/* Copies a name field of nField bytes that may lack its terminator. */
void CopyField(LPSTR szOut, const char* pField, size_t nField)
{
    size_t n = strnlen(pField, nField);
    std::memcpy(szOut, pField, n);
    szOut[n] = 0;
}

void DisplayDate(LPSTR szOut, const char* pStored)
{
    szOut[0] = 0;
    if (IsEmptyDate(pStored))
        return;
    ConvertDate(szOut, pStored, CONVERT_STORED_TO_DISPLAY);
    szOut[UNITS_DATE_CHARS] = 0;
}

/* ---- column lists ---- */

/* One column slot of an entry: its text, its width in characters of the
** list font and how the text is drawn. */
struct SLOT {
    BOOL bUsed;
    char szText[kSlotText];
    int nChars;
    UINT uFormat;
};

/* The value for the slot a layout column names (-1: not shown). */
SLOT* Slot(SLOT* aSlots, SHORT nColumn)
{
    return nColumn >= 0 && nColumn < kSlots ? &aSlots[nColumn] : nullptr;
}

void PutText(SLOT* aSlots, SHORT nColumn, LPCSTR szText, int nChars, UINT uFormat = kTextFormat)
{
    SLOT* s = Slot(aSlots, nColumn);
    if (!s)
        return;
    s->bUsed = TRUE;
    size_t n = strnlen(szText, sizeof(s->szText) - 1);
    std::memcpy(s->szText, szText, n);
    s->szText[n] = 0;
    s->nChars = nChars;
    s->uFormat = uFormat;
}

void PutAmount(SLOT* aSlots, SHORT nColumn, LONG lCents)
{
    char sz[kSlotText];
    FormatAmount(lCents, FMT_NO_COMMAS, sz, sizeof(sz));
    PutText(aSlots, nColumn, sz, kAmountChars, kAmountFormat);
}

void PutDate(SLOT* aSlots, SHORT nColumn, const char* pStored)
{
    char sz[UNITS_DATE_TEXT];
    DisplayDate(sz, pStored);
    PutText(aSlots, nColumn, sz, kDateChars);
}

void PutName(SLOT* aSlots, SHORT nColumn, const char* pName, SHORT nWidth)
{
    char sz[KEY_LEN + 1];
    CopyField(sz, pName, KEY_LEN);
    PutText(aSlots, nColumn, sz, nWidth);
}

/* The picture of a form kind ('T', 'E', 'F') or an invoice item kind (the
** same and 'G' for a group; the high bit marks an item that is not
** billable); 0 for none. */
HBITMAP KindBitmap(BYTE bKind, BOOL bItem)
{
    if (bItem && (bKind & 0x80))
        return hbmpNonBillable;
    char ch = static_cast<char>(bKind & 0x7F);
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    switch (ch) {
    case 'T': return hbmpTimeForm;
    case 'E': return hbmpExpenseForm;
    case 'F': return hbmpFixedCharge;
    case 'G': return bItem ? hbmpGroup : 0;
    default: return 0;
    }
}

/* Fills the slots of a work form (new forms and the work forms of a client). */
void FormSlots(SLOT* a, LEVEL2ENTRY* e, WORD listType, const COLLAYOUT* p, HBITMAP* phbm)
{
    const FORMLISTDATA* f = static_cast<const FORMLISTDATA*>(Level2Data(e));
    *phbm = KindBitmap(static_cast<BYTE>(f->cKind), FALSE);
    char sz[PRO_DISPLAYNAME];
    ProfessionalStringCat(sz, f->szProfessional);
    PutText(a, p->nProCol, sz, p->nProWidth);
    PutDate(a, p->nFromCol, f->achFromDate);
    PutDate(a, p->nToCol, f->achToDate);
    PutName(a, p->nActCol, f->szActivity, p->nActWidth);
    PutName(a, p->nPrjCol, f->szProject, p->nPrjWidth);
    if (listType == LT_NEWFORMS) {
        const NEWFORMDATA* n = static_cast<const NEWFORMDATA*>(Level2Data(e));
        PutName(a, p->nCliCol, n->szClient, p->nCliWidth);
    } else {
        const WIPFORMDATA* w = static_cast<const WIPFORMDATA*>(Level2Data(e));
        char szTax[24] = {};
        LoadString(hInst, w->bTaxable ? IDS_TAXABLE : IDS_NONTAXABLE, szTax, sizeof(szTax));
        PutText(a, p->nTaxCol, szTax, p->nTaxWidth);
    }
}

/* An invoice: its number, a date and an amount. */
void InvoiceSlots(SLOT* a, const COLLAYOUT* p, const char* pNumber, const char* pDate, LONG lAmount)
{
    char sz[9];
    CopyField(sz, pNumber, 8);
    PutText(a, p->nInvNumCol, sz, kDateChars);
    PutDate(a, p->nInvDateCol, pDate);
    PutAmount(a, p->nAmountCol, lAmount);
}

void UnpaidSlots(SLOT* a, LEVEL2ENTRY* e, const COLLAYOUT* p)
{
    const UNPAIDDATA* u = static_cast<const UNPAIDDATA*>(Level2Data(e));
    /* The discount still to be had comes off the balance when the layout
    ** asks for it (its first field) and the discount date is not past. */
    LONG lDue = u->lBalanceDue;
    if (p->nProCol != 0 && std::memcmp(u->achDiscountDate, szPayday, UNITS_DATE_CHARS) >= 0)
        lDue -= u->lDiscountAmount;
    InvoiceSlots(a, p, u->szNumber, u->achDueDate, lDue);
}

void PaidSlots(SLOT* a, LEVEL2ENTRY* e, const COLLAYOUT* p)
{
    const PAIDDATA* d = static_cast<const PAIDDATA*>(Level2Data(e));
    InvoiceSlots(a, p, d->szNumber, d->achPaidDate, d->lAmountPaid);
}

void ItemSlots(SLOT* a, LEVEL2ENTRY* e, HBITMAP* phbm)
{
    const ITEMDATA* d = static_cast<const ITEMDATA*>(Level2Data(e));
    *phbm = KindBitmap(d->bKind, TRUE);
    PutAmount(a, 0, d->lTotal);
    PutName(a, 1, d->szDescription, kDescriptionChars);
}

/* Draws the text cut to what fits nChars characters into the rectangle. */
void DrawSlotText(HDC hdc, LPCSTR szText, int nChars, RECT* prc, UINT uFormat)
{
    int n = CalcStringLength(hdc, szText, nChars);
    if (n > 0)
        DrawText(hdc, szText, n, prc, uFormat);
}

void DrawKindBitmap(HDC hdc, HBITMAP hbm, int x, const RECT* prcItem, int* pxNext)
{
    BITMAP bm = {};
    if (!hbm || !GetObject(hbm, sizeof(bm), &bm))
        return;
    int y = prcItem->top + ((prcItem->bottom - prcItem->top) - bm.bmHeight) / 2;
    HDC hdcMem = CreateCompatibleDC(hdc);
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    MerBitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
    *pxNext = x + bm.bmWidth;
}

} // namespace

void DrawSimpleListItem(const DRAWITEMSTRUCT* pdis, HGLOBAL hPage, WORD listType, int nIndent)
{
    if (!pdis || DrawEmptyOrFocus(pdis))
        return;
    ENTRYCOLOURS c = BeginEntry(pdis);
    char szText[PRO_DISPLAYNAME + KEY_LEN] = {};
    if (LPCSTR szSpecial = SpecialText(pdis->itemData, FALSE)) {
        std::strcpy(szText, szSpecial);
    } else if (KEYPAGE* pPage = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr) {
        if (pdis->itemData < pPage->nCount) {
            const KEYENTRY* e = &KeyPageEntries(pPage)[pdis->itemData];
            if (listType == LT_PROFESSIONALS || listType == LT_PROFESSIONALDROPDOWN)
                ProfessionalStringCat(szText, e->szKey);
            else
                CopyField(szText, e->szKey, KEY_LEN);
        }
        GlobalUnlock(hPage);
    }
    RECT rc = pdis->rcItem;
    rc.left += nIndent * nSystemFontWidth;
    DrawText(pdis->hDC, szText, -1, &rc, kTextFormat);
    EndEntry(pdis, c);
}

void DrawComplexListItem(const DRAWITEMSTRUCT* pdis, HGLOBAL hList, WORD listType, const COLLAYOUT* pLayout)
{
    if (!pdis || DrawEmptyOrFocus(pdis))
        return;
    ENTRYCOLOURS c = BeginEntry(pdis);
    HDC hdc = pdis->hDC;
    TEXTMETRIC tm = {};
    GetTextMetrics(hdc, &tm);
    const int cw = tm.tmAveCharWidth;
    const int nGap = 2 * cw;
    RECT rcItem = pdis->rcItem;

    if (LPCSTR szSpecial = SpecialText(pdis->itemData, TRUE)) {
        RECT rc = rcItem;
        rc.left += nGap;
        DrawText(hdc, szSpecial, -1, &rc, kTextFormat);
        EndEntry(pdis, c);
        return;
    }

    LEVEL2LIST* pList = hList ? static_cast<LEVEL2LIST*>(GlobalLock(hList)) : nullptr;
    if (!pList || pdis->itemData >= pList->nCount) {
        if (pList)
            GlobalUnlock(hList);
        EndEntry(pdis, c);
        return;
    }
    LEVEL2ENTRY* e = Level2Entry(pList, static_cast<LONG>(pdis->itemData));
    SLOT aSlots[kSlots] = {};
    HBITMAP hbm = 0;
    static const COLLAYOUT noLayout = {0, -1, 0, -1, -1, -1, 0, -1, 0, -1, 0, -1, 0, -1, -1, -1, -1, 0};
    const COLLAYOUT* p = pLayout ? pLayout : &noLayout;
    switch (listType) {
    case LT_NEWFORMS:
    case LT_WIPFORMS:
        FormSlots(aSlots, e, listType, p, &hbm);
        break;
    case LT_UNPAIDINVOICES:
        UnpaidSlots(aSlots, e, p);
        break;
    case LT_PAIDINVOICES:
        PaidSlots(aSlots, e, p);
        break;
    case LT_INVOICEITEMS:
        ItemSlots(aSlots, e, &hbm);
        break;
    case LT_PROJECTS: {
        /* The project's name across the whole entry. */
        char sz[KEY_LEN + 1];
        CopyField(sz, static_cast<const PROJECTDATA*>(Level2Data(e))->szName, KEY_LEN);
        DrawText(hdc, sz, -1, &rcItem, kTextFormat);
        break;
    }
    default:
        break;
    }
    GlobalUnlock(hList);

    int x = rcItem.left + nGap;
    if (hbm) {
        int xAfter = x;
        DrawKindBitmap(hdc, hbm, rcItem.left + nSystemFontWidth, &rcItem, &xAfter);
        x = xAfter + nGap;
    }
    for (SLOT& s : aSlots) {
        if (!s.bUsed)
            continue;
        int cx = s.nChars == 1 ? tm.tmMaxCharWidth : s.nChars * cw;
        RECT rc = {x, rcItem.top, x + cx, rcItem.bottom};
        DrawSlotText(hdc, s.szText, s.nChars, &rc, s.uFormat);
        x += cx + nGap;
    }
    EndEntry(pdis, c);
}
