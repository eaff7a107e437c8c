/*
** The pipe and return buttons of the invoice window and its total bar
** (piping.h). Returning dissolves an item (dbv_ReverseMove): its forms go
** back to the work in process and the item is deleted.
*/
#include "billing/piping.h"

#include "billing/invoice_math.h"
#include "forms/units.h"
#include "kit/list_selections.h"
#include "kit/memory.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstring>
#include <initializer_list>

/* The longest text of the total bar. */
constexpr int TOTAL_TEXT_CHARS = 40;

/* The client's list 1537, built when needed. */
static HGLOBAL ItemList(const INVOICESTATE* pState)
{
    // The result can be 0. InvoiceSumGroups, which gets it from both callers here, treats that as
    // an empty list.
    return dbv_BeginList(0, LT_INVOICEITEMS, pState->nWipIndex, SORT_NONE);
}

// Pipes the forms selected in the list box, then totals the client's items afresh and hands the
// focus to the item list, which is enabled first because a disabled window cannot take the focus.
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
    // Runs in three steps: mark the items, reverse each marked one inside a single bulk group,
    // then refresh windows and total. With bFromList FALSE the marks already in the data store are
    // used. When nothing is marked the group is skipped and the answer is still TRUE.
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    SHORT nFolder = static_cast<SHORT>(pState->nWipIndex);
    if (bFromList)
        RecordListBoxSelections(pState->hwndItems, LT_INVOICEITEMS, nFolder);
    BOOL bDone = TRUE;
    if (dbv_EnumStartSelections(LT_INVOICEITEMS)) {
        HLOCAL hItem = MerLocalAlloc(LHND, sizeof(REQINVOICEITEM));
        // The block is tested first, so no bulk group is open when the allocation fails.
        if (!hItem || !dbv_BeginBulk(LN_NOTIFYOFF)) {
            if (hItem)
                LocalFree(hItem);
            SetCursor(hOld);
            return FALSE;
        }
        if (pHeader)
            pHeader->bModified = TRUE;
        // Kept because the loop counts down item by item while the group can still be undone as a
        // whole.
        int nBefore = pState->nItems;
        SHORT st = DBV_OK;
        SHORT more;
        do {
            // The item is handled before more is tested, so the last one, delivered together with
            // a zero result, is reversed too.
            more = dbv_EnumSelections(ENUM_NAMES, hItem, LT_INVOICEITEMS);
            auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
            // The address is copied out while the block is locked, as the pointer must not be used
            // after LocalUnlock.
            LONG lItem = p->h.lAddress;
            LocalUnlock(hItem);
            st = dbv_ReverseMove(lItem, 0);
            if (st == DBV_OK)
                pState->nItems--;
        } while (more && st == DBV_OK);
        // The group is kept only if every move succeeded. Ending it can fail as well, so both
        // results are checked.
        SHORT end = dbv_EndBulk(st == DBV_OK);
        LocalFree(hItem);
        // With 5 items and a failure on the third move, nItems has gone from 5 to 3 and is set
        // back to 5 here.
        if (st != DBV_OK || end != DBV_OK) {
            pState->nItems = nBefore;
            bDone = FALSE;
        }
        // The group ran with LN_NOTIFYOFF, so both lists are announced here, once, after it has
        // ended.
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
        // Entries are chained by index and a negative index ends the chain. The walk stops at the
        // first overflow, since the sum means nothing from there on.
        for (LONG i = p->nHead; i >= 0 && !(wError & UNITS_ERROR_OVERFLOW); i = Level2Entry(p, i)->nNext) {
            auto* d = static_cast<const ITEMDATA*>(Level2Data(Level2Entry(p, i)));
            lSum = AddLongs(hwndBody, lSum, d->lTotal, &wError);
        }
        GlobalUnlock(hItemList);
    }
    InvoiceTotalText(lSum, (wError & UNITS_ERROR_OVERFLOW) != 0, szText, sizeof szText);
    if (pState->hwndTotal)
        SetWindowText(pState->hwndTotal, szText);
    // 0 reports an overflow, 1 a usable sum, which includes the 0 of an empty or missing list.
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
    // The text height also serves as the side margin of the rules: at height 16 and width 300 they
    // start at x 16 and stop just before 284.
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
    // One pixel inside the outer frame: a face of 0,6,300,30 gives 1,7,299,29.
    RECT rcInner {rcFace.left + 1, rcFace.top + 1, rcFace.right - 1, rcFace.bottom - 1};
    HBRUSH hWhite = CreateSolidBrush(RGB(255, 255, 255));
    FrameRect(hdc, &rcInner, hWhite);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    DrawText(hdc, szText, -1, &rcFace, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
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
        // Copying at most 40 characters leaves the last byte of the zeroed buffer as the
        // terminator. A null pointer sets an empty text.
        if (psz)
            std::strncpy(szText, psz, TOTAL_TEXT_CHARS);
        LRESULT r = DefWindowProc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(szText));
        // PaintTotal reads the text back from the window, so a repaint is requested once the new
        // text is stored.
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        PaintTotal(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero tells Windows that the background is dealt with, so no separate erase comes
        // before PaintTotal draws.
        return 1;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}
