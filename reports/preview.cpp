/*
** The print preview (preview.h).
**
** The dialog covers the screen: the page area (class "CM") on the left, the
** page text and six buttons on the right. The page area keeps the preview
** record's handle in its window word and answers its five private
** messages; the dialog turns its buttons into those messages.
**
** The page itself is drawn by DrawPreviewPage (pages_gdi.h); at actual
** size one scroll step is one inch of the screen.
*/
#include "reports/preview.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/metafile.h"
#include "platform/geometry.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/pages.h"
#include "reports/pages_gdi.h"
#include "reports/print.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <initializer_list>

/* The buttons in their order on the screen and for the focus. */
static const int aButtons[] = {IDC_PREVIEWNEXT, IDC_PREVIEWPREVIOUS, IDC_PREVIEWVIEWPAGE,
                               IDC_PREVIEWZOOM, IDC_PREVIEWPRINT,    IDC_PREVIEWCLOSE};
constexpr int nButtons = static_cast<int>(sizeof aButtons / sizeof aButtons[0]);

// Null until PVM_INIT has stored the handle. When a record comes back the caller must LocalUnlock
// *ph; otherwise there is nothing to unlock.
static PREVIEWREC* LockRecord(HWND hwndArea, HLOCAL* ph)
{
    *ph = static_cast<HLOCAL>(GetWindowWord(hwndArea, 0));
    return *ph ? static_cast<PREVIEWREC*>(LocalLock(*ph)) : nullptr;
}

// Lends the page's handle; the array keeps it, so callers must not delete it. An index outside the
// array gives 0.
static HMETAFILE PageOf(const PREVIEWREC* pRec, int i)
{
    if (!pRec->hPages || i < 0 || i >= pRec->nPages)
        return 0;
    auto* aPages = static_cast<const HMETAFILE*>(GlobalLock(pRec->hPages));
    HMETAFILE hmf = aPages ? aPages[i] : 0;
    GlobalUnlock(pRec->hPages);
    return hmf;
}

static void SetPageText(HWND hDlg, const PREVIEWREC* pRec)
{
    char szFormat[32], szText[48];
    LoadString(hInst, IDS_PREVIEWPAGEOF, szFormat, sizeof szFormat);
    // nCurrent counts from 0 and is shown from 1. The resource text must take two ints, the page
    // and then the number of pages.
    std::snprintf(szText, sizeof szText, szFormat, pRec->nCurrent + 1, pRec->nPages);
    SetDlgItemText(hDlg, IDC_PREVIEWPAGE, szText);
}

/* ---- Placement and focus -------------------------------------------------- */

void PreviewPositionControls(HWND hDlg)
{
    RECT rc;
    GetClientRect(hDlg, &rc);
    int nWidth = rc.right, nHeight = rc.bottom;
    HDC hdc = GetDC(hDlg);
    TEXTMETRIC tm {};
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(hdc, &tm);
    SIZE size {};
    char szText[48];
    GetDlgItemText(hDlg, IDC_PREVIEWPAGE, szText, sizeof szText);
    // The column is sized for three-digit page numbers rather than for the current text, so it
    // keeps its width while paging.
    GetTextExtentPoint(hdc, "Page 999 of 999", 15, &size);
    SelectObject(hdc, hOld);
    ReleaseDC(hDlg, hdc);
    int f = tm.tmHeight;
    int nTextWidth = size.cx + f;
    int nTextHeight = f;
    MoveWindow(GetDlgItem(hDlg, IDC_PREVIEWPAGE), nWidth - nTextWidth, f, nTextWidth, nTextHeight, TRUE);
    RECT rcButton;
    // Only the Close button is measured and its size is given to all six. The rectangle is in
    // screen coordinates, so just its differences count.
    GetWindowRect(GetDlgItem(hDlg, IDC_PREVIEWCLOSE), &rcButton);
    int nButtonWidth = rcButton.right - rcButton.left;
    int nButtonHeight = rcButton.bottom - rcButton.top;
    // Seven equal gaps go above, between and below the six buttons. With a height of 600, f 16 and
    // buttons of 30 the gap is 388 / 7 = 55, and the buttons start at 87, 172 and so on to 512.
    int g = (nHeight - nTextHeight - nButtons * nButtonHeight - f) / (nButtons + 1);
    int y = f + nTextHeight;
    int x = nWidth - nTextWidth + (nTextWidth - nButtonWidth) / 2;
    for (int id : aButtons) {
        y += g;
        MoveWindow(GetDlgItem(hDlg, id), x, y, nButtonWidth, nButtonHeight, TRUE);
        y += nButtonHeight;
    }
    MoveWindow(GetDlgItem(hDlg, IDC_PREVIEWAREA), 0, 0, nWidth - nTextWidth - 1, nHeight, TRUE);
}

// Settles the focus after buttons were enabled or disabled, since a disabled button cannot take
// keys. The page area keeps the focus if it has it; otherwise the first enabled button in the
// order of aButtons gets it, whichever button had it before.
void PreviewSetFocus(HWND hwndArea)
{
    if (GetFocus() == hwndArea)
        return;
    HWND hDlg = GetParent(hwndArea);
    for (int id : aButtons) {
        HWND hwnd = GetDlgItem(hDlg, id);
        if (hwnd && IsWindowEnabled(hwnd)) {
            // WM_NEXTDLGCTL rather than SetFocus lets the dialog manager move the default-button
            // border too.
            SendMessage(hDlg, WM_NEXTDLGCTL, static_cast<WPARAM>(hwnd), TRUE);
            return;
        }
    }
}

/* ---- The page area -------------------------------------------------------- */

static void AreaInit(HWND hwnd, HLOCAL hRecord)
{
    // From here on LockRecord finds the record. The window word holds the handle, not a pointer,
    // so the later messages lock the record for themselves.
    SetWindowWord(hwnd, 0, static_cast<WORD>(hRecord));
    auto* pRec = static_cast<PREVIEWREC*>(LocalLock(hRecord));
    pRec->nCurrent = 0;
    pRec->nOriginX = pRec->nOriginY = 0;
    pRec->nZoom = PREVIEW_WHOLEPAGE;
    HDC hdc = GetDC(hwnd);
    pRec->nPixelsX = GetDeviceCaps(hdc, LOGPIXELSX);
    pRec->nPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(hwnd, hdc);
    RECT rc;
    GetClientRect(hwnd, &rc);
    LONG lAreaWidth = TwipsFromPixels(rc.right, pRec->nPixelsX);
    LONG lAreaHeight = TwipsFromPixels(rc.bottom, pRec->nPixelsY);
    // A bar is made only for an axis on which the actual-size page exceeds the area, both in
    // twips. A page exactly as large as the area needs none.
    BOOL bHorz = pRec->lWidth > lAreaWidth;
    BOOL bVert = pRec->lHeight > lAreaHeight;
    int cyH = GetSystemMetrics(SM_CYHSCROLL), cxV = GetSystemMetrics(SM_CXVSCROLL);
    pRec->hwndHScroll = pRec->hwndVScroll = 0;
    if (bHorz) {
        // Created without WS_VISIBLE, so it stays hidden in whole-page mode until AreaMode shows
        // it. With both bars each is shortened by the other's thickness, which leaves the corner
        // free.
        pRec->hwndHScroll = CreateWindow(kScrollBarClass, "", WS_CHILD | SBS_HORZ, 0, rc.bottom - cyH,
                                         rc.right - (bVert ? cxV : 0), cyH, hwnd, static_cast<HMENU>(1),
                                         hInst, nullptr);
        SetScrollRange(pRec->hwndHScroll, SB_CTL, 0, PreviewScrollRange(pRec->lWidth), FALSE);
        SetScrollPos(pRec->hwndHScroll, SB_CTL, 0, FALSE);
    }
    if (bVert) {
        pRec->hwndVScroll = CreateWindow(kScrollBarClass, "", WS_CHILD | SBS_VERT, rc.right - cxV, 0, cxV,
                                         rc.bottom - (bHorz ? cyH : 0), hwnd, static_cast<HMENU>(2),
                                         hInst, nullptr);
        SetScrollRange(pRec->hwndVScroll, SB_CTL, 0, PreviewScrollRange(pRec->lHeight), FALSE);
        SetScrollPos(pRec->hwndVScroll, SB_CTL, 0, FALSE);
    }
    LocalUnlock(hRecord);
}

static void AreaPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a record, because otherwise the area would stay
    // invalid and WM_PAINT would keep coming.
    HDC hdc = BeginPaint(hwnd, &ps);
    HLOCAL h;
    PREVIEWREC* pRec = LockRecord(hwnd, &h);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (pRec) {
        DrawPreviewPage(hdc, PageOf(pRec, pRec->nCurrent), pRec->lWidth, pRec->lHeight, pRec->nZoom == PREVIEW_ACTUALSIZE,
                        pRec->nOriginX, pRec->nOriginY, &rc);
        LocalUnlock(h);
    }
    // Drawn last, over the fresh fill: DrawFocusRect inverts, so a second one on the same pixels
    // would remove the first.
    if (GetFocus() == hwnd)
        DrawFocusRect(hdc, &rc);
    EndPaint(hwnd, &ps);
}

/* After a change of page: the buttons, the focus, the text and the page. */
static void AreaPageChanged(HWND hwnd, PREVIEWREC* pRec, BOOL bChanged)
{
    HWND hDlg = GetParent(hwnd);
    // A difference of 1 means that the last page is showing, such as index 4 of 5 pages.
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWNEXT), pRec->nPages - pRec->nCurrent != 1);
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWPREVIOUS), pRec->nCurrent != 0);
    // Has to follow the enabling, as it looks for an enabled button.
    PreviewSetFocus(hwnd);
    if (bChanged) {
        SetPageText(hDlg, pRec);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

static void AreaMode(HWND hwnd, PREVIEWREC* pRec, int nZoom)
{
    // Choosing the current mode again must not throw the scroll position back to the start.
    if (nZoom == pRec->nZoom)
        return;
    HWND hDlg = GetParent(hwnd);
    pRec->nZoom = nZoom;
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWZOOM), nZoom == PREVIEW_WHOLEPAGE);
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWVIEWPAGE), nZoom == PREVIEW_ACTUALSIZE);
    BOOL bShow = nZoom == PREVIEW_ACTUALSIZE;
    if (bShow) {
        // Actual size starts at the page's top-left corner, and the thumbs are set to 0 to match.
        // On the way back the origin is left alone, since the whole-page drawing does not use it.
        pRec->nOriginX = pRec->nOriginY = 0;
    }
    for (HWND hwndBar : {pRec->hwndHScroll, pRec->hwndVScroll}) {
        if (!hwndBar)
            continue;
        if (bShow)
            SetScrollPos(hwndBar, SB_CTL, 0, FALSE);
        ShowWindow(hwndBar, bShow ? SW_SHOW : SW_HIDE);
    }
    PreviewSetFocus(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

/* One scroll request on one axis; TRUE when the origin changed. */
static BOOL AreaScroll(HWND hwndBar, int* pnOrigin, int nStep, WPARAM code, int nThumb)
{
    if (!hwndBar)
        return FALSE;
    int nMin = 0, nMax = 0;
    GetScrollRange(hwndBar, SB_CTL, &nMin, &nMax);
    int nPos = GetScrollPos(hwndBar, SB_CTL);
    int nNew = nPos;
    switch (code) {
    case SB_LINEDOWN:
    // A page step is the same as a line step: one position, which is one inch.
    case SB_PAGEDOWN: nNew = nPos < nMax ? nPos + 1 : nPos; break;
    case SB_LINEUP:
    case SB_PAGEUP: nNew = nPos > 0 ? nPos - 1 : nPos; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNew = nThumb < 0 ? 0 : nThumb > nMax ? nMax : nThumb; break;
    case SB_TOP: nNew = 0; break;
    case SB_BOTTOM: nNew = nMax; break;
    // Other codes, such as SB_ENDSCROLL, move nothing.
    default: return FALSE;
    }
    // The page moves against the scroll direction: position 3 at 96 pixels per inch gives an
    // origin of -288.
    int nOrigin = -nNew * nStep;
    // A scroll bar control does not move its own thumb, so the new position is set here.
    SetScrollPos(hwndBar, SB_CTL, nNew, TRUE);
    if (nOrigin == *pnOrigin)
        return FALSE;
    *pnOrigin = nOrigin;
    return TRUE;
}

// Serves both the bars' messages and the keys. In whole-page mode the request is dropped. The
// origin pointer given to AreaScroll points into the record, so the record stays locked until that
// call is done.
static void AreaScrollMessage(HWND hwnd, BOOL bVertical, WPARAM code, int nThumb)
{
    HLOCAL h;
    PREVIEWREC* pRec = LockRecord(hwnd, &h);
    if (!pRec)
        return;
    BOOL bMoved = FALSE;
    if (pRec->nZoom == PREVIEW_ACTUALSIZE) {
        bMoved = bVertical ? AreaScroll(pRec->hwndVScroll, &pRec->nOriginY, pRec->nPixelsY, code, nThumb)
                           : AreaScroll(pRec->hwndHScroll, &pRec->nOriginX, pRec->nPixelsX, code, nThumb);
    }
    LocalUnlock(h);
    if (bMoved)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// The paging keys send the same messages as the buttons and respect their enabled state. The other
// keys act as scroll codes and so have an effect only at actual size.
static void AreaKey(HWND hwnd, WPARAM vk)
{
    HWND hDlg = GetParent(hwnd);
    switch (vk) {
    case VK_PRIOR:
        if (IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWPREVIOUS)))
            SendMessage(hwnd, PVM_PREVIOUS, 0, 0);
        break;
    case VK_NEXT:
        if (IsWindowEnabled(GetDlgItem(hDlg, IDC_PREVIEWNEXT)))
            SendMessage(hwnd, PVM_NEXT, 0, 0);
        break;
    case VK_HOME:
        // Home and End go to the corners of the current page, on both axes, not to the first or
        // last page.
        AreaScrollMessage(hwnd, FALSE, SB_TOP, 0);
        AreaScrollMessage(hwnd, TRUE, SB_TOP, 0);
        break;
    case VK_END:
        AreaScrollMessage(hwnd, FALSE, SB_BOTTOM, 0);
        AreaScrollMessage(hwnd, TRUE, SB_BOTTOM, 0);
        break;
    case VK_LEFT: AreaScrollMessage(hwnd, FALSE, SB_LINEUP, 0); break;
    case VK_RIGHT: AreaScrollMessage(hwnd, FALSE, SB_LINEDOWN, 0); break;
    case VK_UP: AreaScrollMessage(hwnd, TRUE, SB_LINEUP, 0); break;
    case VK_DOWN: AreaScrollMessage(hwnd, TRUE, SB_LINEDOWN, 0); break;
    }
}

static void AreaPrint(HWND hwnd, PREVIEWREC* pRec)
{
    HWND hDlg = GetParent(hwnd);
    // While the dialog is disabled its buttons cannot start a second print or close the preview,
    // which would free the pages being printed.
    EnableWindow(hDlg, FALSE);
    PrintMetaArray(pRec->hPages, pRec->nPages, pRec->nCopies, pRec->szTitle);
    EnableWindow(hDlg, TRUE);
    // The focus goes to the Print button once the dialog takes input again.
    SendMessage(hDlg, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(hDlg, IDC_PREVIEWPRINT)), TRUE);
}

// Runs the page area. The paging, mode and print messages lock the record here for their whole
// duration and hand it to a helper, while painting, scrolling and keys lock it further down.
// PVM_INIT must come before them: without a record they do nothing to the page.
LRESULT PREVIEWWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case PVM_INIT:
        AreaInit(hwnd, static_cast<HLOCAL>(lParam));
        return 0;
    case PVM_NEXT:
    case PVM_PREVIOUS:
    case PVM_MODE:
    case PVM_PRINT: {
        HLOCAL h;
        PREVIEWREC* pRec = LockRecord(hwnd, &h);
        if (!pRec)
            return 0;
        if (msg == PVM_MODE) {
            AreaMode(hwnd, pRec, wParam ? PREVIEW_ACTUALSIZE : PREVIEW_WHOLEPAGE);
        } else if (msg == PVM_PRINT) {
            AreaPrint(hwnd, pRec);
        } else {
            int nOld = pRec->nCurrent;
            if (msg == PVM_NEXT)
                pRec->nCurrent = pRec->nCurrent + 1 < pRec->nPages ? pRec->nCurrent + 1 : pRec->nPages - 1;
            else
                pRec->nCurrent = pRec->nCurrent > 0 ? pRec->nCurrent - 1 : 0;
            // With no pages PVM_NEXT computes nPages - 1 = -1, which is brought back to 0.
            if (pRec->nCurrent < 0)
                pRec->nCurrent = 0;
            AreaPageChanged(hwnd, pRec, pRec->nCurrent != nOld);
        }
        LocalUnlock(h);
        return 0;
    }
    case WM_PAINT:
        AreaPaint(hwnd);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The low word of lParam carries the thumb position. As a SHORT it keeps its sign, and
        // AreaScroll turns a negative one into 0.
        AreaScrollMessage(hwnd, msg == WM_VSCROLL, wParam, static_cast<SHORT>(LOWORD(lParam)));
        return 0;
    case WM_GETDLGCODE:
        // Without this the dialog manager would use the arrow keys to move the focus between
        // controls.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        AreaKey(hwnd, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        // A click does not focus a child window by itself, and AreaKey gets keys only while the
        // area has the focus.
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Repaints to draw or remove the focus rectangle. No erase is needed, as DrawPreviewPage
        // fills the area itself.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* ---- The dialog ----------------------------------------------------------- */

static void DialogInit(HWND hDlg, HLOCAL hRecord)
{
    auto* pRec = static_cast<PREVIEWREC*>(LocalLock(hRecord));
    SetWindowPos(hDlg, 0, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER);
    SetWindowText(hDlg, pRec->szTitle);
    pRec->nCurrent = 0;
    SetPageText(hDlg, pRec);
    // These states match what AreaInit sets: the first page in whole-page view.
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWPREVIOUS), FALSE);
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWVIEWPAGE), FALSE);
    EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWNEXT), pRec->nPages > 1);
    if (!CanPrint())
        EnableWindow(GetDlgItem(hDlg, IDC_PREVIEWPRINT), FALSE);
    LocalUnlock(hRecord);
    // The area must be placed before PVM_INIT, because AreaInit measures it to decide on the
    // scroll bars and to position them.
    PreviewPositionControls(hDlg);
    SendDlgItemMessage(hDlg, IDC_PREVIEWAREA, PVM_INIT, 0, static_cast<LPARAM>(hRecord));
    PreviewSetFocus(GetDlgItem(hDlg, IDC_PREVIEWAREA));
}

BOOL PREVIEWDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        DialogInit(hDlg, static_cast<HLOCAL>(lParam));
        // FALSE tells the dialog manager to leave the focus where DialogInit put it.
        return FALSE;
    case WM_SIZE:
        PreviewPositionControls(hDlg);
        return TRUE;
    case WM_COMMAND: {
        HWND hwndArea = GetDlgItem(hDlg, IDC_PREVIEWAREA);
        switch (wParam) {
        case IDC_PREVIEWCLOSE: EndDialog(hDlg, IDCANCEL); return TRUE;
        case IDC_PREVIEWNEXT: SendMessage(hwndArea, PVM_NEXT, 0, 0); return TRUE;
        case IDC_PREVIEWPREVIOUS: SendMessage(hwndArea, PVM_PREVIOUS, 0, 0); return TRUE;
        case IDC_PREVIEWVIEWPAGE: SendMessage(hwndArea, PVM_MODE, PREVIEW_WHOLEPAGE, 0); return TRUE;
        case IDC_PREVIEWZOOM: SendMessage(hwndArea, PVM_MODE, PREVIEW_ACTUALSIZE, 0); return TRUE;
        case IDC_PREVIEWPRINT: SendMessage(hwndArea, PVM_PRINT, 0, 0); return TRUE;
        }
        return FALSE;
    }
    case PM_HELPCONTEXT: {
        HLOCAL h;
        PREVIEWREC* pRec = LockRecord(GetDlgItem(hDlg, IDC_PREVIEWAREA), &h);
        // Help asked for before the area has its record gets context 0.
        DWORD dw = pRec ? pRec->dwHelpContext : 0;
        if (pRec)
            LocalUnlock(h);
        dwHelpContext = dw;
        return TRUE;
    }
    }
    return FALSE;
}

// Shows the preview modally and takes over the record: the pages and the record are freed when the
// dialog ends, also when it could not be created, so the caller must not use hRecord or its page
// array afterwards.
int PreviewReport(HWND hwndOwner, HLOCAL hRecord)
{
    char szTemplate[8];
    LoadString(hInst, IDS_PREVIEWDIALOG, szTemplate, sizeof szTemplate);
    int nResult = DialogBoxParam(hInst, szTemplate, hwndOwner, PREVIEWDLG,
                                 static_cast<LPARAM>(hRecord));
    auto* pRec = static_cast<PREVIEWREC*>(LocalLock(hRecord));
    if (pRec) {
        // The array's handle lives in the record, so the pages have to go before the record is
        // freed.
        DeletePageArray(pRec->hPages, pRec->nPages);
        LocalUnlock(hRecord);
    }
    LocalFree(hRecord);
    return nResult;
}
