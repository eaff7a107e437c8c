/*
** The pin board "CI" (see pinboard.h).
**
** Drawn flat: a light board with cut corners on the window colour, a black
** border round the list, the red and the blue pin in the top corners and
** the page indicator as a white tag in the middle of the bottom edge, its
** lower right corner folded to show that it turns.
*/
#include "navigators/pinboard.h"

#include "navigators/navigator_parts.h"

#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr COLORREF rgbBoard = RGB(232, 232, 232);
constexpr int nHalfIcon = 16;
const char szPageFormat[] = "  Page %i of %i  ";

struct PINBOARD {
    int nRows;                   /* rows per page */
    int nPages;
    int nPage;                   /* the page shown, 0-based */
    HWND hwndList;
    HBRUSH hbrBoard;
    HPEN hpenBoard;
    HICON hIconLeft, hIconRight; /* "I5" and "I9" */
    RECT rcIndicator;
    RECT rcBorder;               /* the black border round the list */
    NAVPROCS procs;
    int cyChar, cxChar;
};

int BottomMargin(const PINBOARD* p)
{
    return p->cyChar + 3 > nHalfIcon ? p->cyChar + 3 : nHalfIcon;
}

void Layout(HWND hwnd, PINBOARD* p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    SetRect(&p->rcBorder, nHalfIcon, nHalfIcon, rc.right - nHalfIcon, rc.bottom - BottomMargin(p));
    int cx = p->rcBorder.right - p->rcBorder.left - 2, cy = p->rcBorder.bottom - p->rcBorder.top - 2;
    if (cx < 0)
        cx = 0;
    if (cy < 0)
        cy = 0;
    MoveWindow(p->hwndList, p->rcBorder.left + 1, p->rcBorder.top + 1, cx, cy, TRUE);
    p->nRows = cy / (p->cyChar + 2);
    if (p->nRows < 1)
        p->nRows = 1;

    /* The indicator: as wide as its longest text, in the bottom margin. */
    char sz[40];
    std::snprintf(sz, sizeof sz, szPageFormat, p->nPages > 99 ? p->nPages : 99, p->nPages > 99 ? p->nPages : 99);
    HDC hdc = GetDC(hwnd);
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SIZE size = {};
    GetTextExtentPoint(hdc, sz, static_cast<int>(std::strlen(sz)), &size);
    SelectObject(hdc, hOld);
    ReleaseDC(hwnd, hdc);
    int xMid = rc.right / 2;
    SetRect(&p->rcIndicator, xMid - size.cx / 2 - 4, p->rcBorder.bottom - 2, xMid + size.cx / 2 + 4,
            p->rcBorder.bottom - 2 + p->cyChar + 4);
}

BOOL Shown(HWND hwnd)
{
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

/* Asks the owner for the page shown. */
void FillPage(HWND hwnd, PINBOARD* p)
{
    LONG nFirst = static_cast<LONG>(p->nPage) * p->nRows;
    SendMessage(GetParent(hwnd), PM_LISTCREATED, p->hwndList,
                MAKELPARAM(static_cast<WORD>(p->nRows), static_cast<WORD>(nFirst)));
    InvalidateRect(hwnd, &p->rcIndicator, TRUE);
}

/* Counts the pages again, keeps the page when it still exists (else takes
** the last one) and asks for it. */
void Refresh(HWND hwnd, PINBOARD* p)
{
    int nCount = static_cast<int>(SendMessage(GetParent(hwnd), PM_PINBOARDCOUNT, 0, 0));
    p->nPages = PinboardPageCount(nCount, p->nRows);
    if (p->nPage >= p->nPages)
        p->nPage = p->nPages - 1;
    if (p->nPage < 0)
        p->nPage = 0;
    FillPage(hwnd, p);
}

void TurnTo(HWND hwnd, PINBOARD* p, int nPage)
{
    if (nPage < 0)
        nPage = 0;
    if (nPage > p->nPages - 1)
        nPage = p->nPages - 1;
    if (nPage == p->nPage)
        return;
    p->nPage = nPage;
    FillPage(hwnd, p);
}

BOOL OnKeyDown(HWND hwnd, PINBOARD* p, WPARAM vk)
{
    BOOL bCtrl = NavControlDown();
    switch (vk) {
    case VK_PRIOR: TurnTo(hwnd, p, p->nPage - 1); return TRUE;
    case VK_NEXT: TurnTo(hwnd, p, p->nPage + 1); return TRUE;
    case VK_UP:
        if (!bCtrl)
            return FALSE;
        TurnTo(hwnd, p, p->nPage - 1);
        return TRUE;
    case VK_DOWN:
        if (!bCtrl)
            return FALSE;
        TurnTo(hwnd, p, p->nPage + 1);
        return TRUE;
    case VK_HOME:
        if (!bCtrl)
            return FALSE;
        TurnTo(hwnd, p, 0);
        return TRUE;
    case VK_END:
        if (!bCtrl)
            return FALSE;
        TurnTo(hwnd, p, p->nPages - 1);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnChar(HWND hwnd, WPARAM wChar)
{
    char szFind[2] = {NavLetterOrDigit(wChar), 0};
    if (!szFind[0])
        return FALSE;
    SendMessage(GetParent(hwnd), PM_FIND, 1, reinterpret_cast<LPARAM>(szFind));
    return TRUE;
}

void Paint(HWND hwnd, PINBOARD* p)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, static_cast<HBRUSH>(COLOR_WINDOW + 1));

    /* The board: a frame with cut corners in the board colour. */
    const int c = 6;
    int l = 1, t = 1, r = rc.right - 2, b = rc.bottom - 2;
    POINT apt[10] = {{l + c, t}, {r - c, t}, {r, t + c}, {r, b - c}, {r - c, b},
                     {l + c, b}, {l, b - c}, {l, t + c}, {l + c, t}, {l + c, t}};
    HGDIOBJ hOldBrush = SelectObject(hdc, p->hbrBoard);
    HGDIOBJ hOldPen = SelectObject(hdc, p->hpenBoard);
    Polygon(hdc, apt, 10);

    /* The black border round the list. */
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, p->rcBorder.left, p->rcBorder.top, p->rcBorder.right, p->rcBorder.bottom);
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);

    /* The indicator, its lower right corner folded. */
    const RECT& ri = p->rcIndicator;
    int f = (ri.bottom - ri.top) / 2;
    POINT aptTag[5] = {{ri.left, ri.top}, {ri.right - 1, ri.top}, {ri.right - 1, ri.bottom - 1 - f},
                       {ri.right - 1 - f, ri.bottom - 1}, {ri.left, ri.bottom - 1}};
    NavPolygon(hdc, aptTag, 5, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
    POINT aptFold[3] = {{ri.right - 1, ri.bottom - 1 - f}, {ri.right - 1 - f, ri.bottom - 1 - f},
                        {ri.right - 1 - f, ri.bottom - 1}};
    NavPolygon(hdc, aptFold, 3, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOWTEXT));
    char sz[40];
    std::snprintf(sz, sizeof sz, szPageFormat, p->nPage + 1, p->nPages);
    RECT rcText = ri;
    rcText.right -= f / 2;
    NavCentredText(hdc, sz, &rcText, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), GetSysColor(COLOR_WINDOWTEXT),
                   FALSE);

    /* The pins in the top corners. */
    if (p->hIconLeft)
        DrawIcon(hdc, p->rcBorder.left - nHalfIcon, p->rcBorder.top - nHalfIcon, p->hIconLeft);
    if (p->hIconRight)
        DrawIcon(hdc, p->rcBorder.right - nHalfIcon, p->rcBorder.top - nHalfIcon, p->hIconRight);
    EndPaint(hwnd, &ps);
}

LRESULT OnCreate(HWND hwnd)
{
    if (!NavCreateState(hwnd, sizeof(PINBOARD)))
        return -1;
    auto* p = static_cast<PINBOARD*>(NavLockState(hwnd));
    NavSystemFont(hwnd, &p->cyChar, &p->cxChar);
    p->nPages = 1;
    p->hbrBoard = CreateSolidBrush(rgbBoard);
    p->hpenBoard = CreatePen(PS_SOLID, 1, rgbBoard);
    p->hIconLeft = LoadIcon(hInst, "I5");
    p->hIconRight = LoadIcon(hInst, "I9");
    p->hwndList = NavCreateList(hwnd, IDC_PINBOARDLIST, TRUE, &p->procs);
    BOOL bMade = p->hwndList != 0;
    if (bMade) {
        Layout(hwnd, p);
        if (Shown(hwnd))
            Refresh(hwnd, p);
    }
    NavUnlockState(hwnd);
    return bMade ? 0 : -1;
}

void OnDestroy(PINBOARD* p)
{
    NavRestoreProc(p->hwndList, &p->procs, TRUE);
    if (p->hbrBoard)
        DeleteObject(p->hbrBoard);
    if (p->hpenBoard)
        DeleteObject(p->hpenBoard);
    p->hbrBoard = p->hpenBoard = 0;
}

LRESULT PinboardMessage(HWND hwnd, PINBOARD* p, UINT msg, WPARAM wParam, LPARAM lParam, BOOL* pbDone)
{
    *pbDone = TRUE;
    LRESULT lResult = 0;
    if (NavPassToOwner(hwnd, msg, wParam, lParam, &lResult))
        return lResult;
    switch (msg) {
    case WM_SIZE: {
        /* Keep the first row that was shown on the page shown. */
        int nFirst = p->nPage * p->nRows;
        Layout(hwnd, p);
        p->nPage = nFirst / p->nRows;
        if (Shown(hwnd))
            Refresh(hwnd, p);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_SHOWWINDOW:
        if (wParam)
            Refresh(hwnd, p);
        return 0;
    case DBVCHANGED:
        Refresh(hwnd, p);
        return 0;
    case WM_PAINT:
        Paint(hwnd, p);
        return 0;
    case WM_SETFOCUS:
        SetFocus(p->hwndList);
        return 0;
    case WM_LBUTTONDOWN: {
        POINT pt = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        if (PtInRect(&p->rcIndicator, pt))
            TurnTo(hwnd, p, PinboardIsPreviousHalf(&p->rcIndicator, pt) ? p->nPage - 1 : p->nPage + 1);
        SetFocus(p->hwndList);
        return 0;
    }
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, p, wParam);
    case WM_CHAR:
        return OnChar(hwnd, wParam);
    case WM_KEYUP:
        return 0;
    case PM_SHOWITEM:
        /* The owner keeps the selection in the marks: the page is emptied
        ** first, so that asking for it records nothing over them. */
        if (wParam != 0xFFFF) {
            int nPage = static_cast<int>(wParam) / p->nRows;
            p->nPage = nPage < p->nPages ? nPage : p->nPages - 1;
        }
        SendMessage(p->hwndList, LB_RESETCONTENT, 0, 0);
        FillPage(hwnd, p);
        if (wParam != 0xFFFF)
            NavShowItem(p->hwndList, static_cast<int>(wParam) - p->nPage * p->nRows);
        return 0;
    case PM_GETLISTBOX:
        return p->hwndList;
    case PM_GETOLDPROC:
        return NavOldProc(&p->procs, static_cast<HWND>(wParam));
    case PM_MINSIZE:
        return MAKELONG(static_cast<WORD>(2 * nHalfIcon + 17 * p->cxChar),
                        static_cast<WORD>(2 * nHalfIcon + 5 * p->cyChar));
    case WM_DESTROY:
        OnDestroy(p);
        *pbDone = FALSE;
        return 0;
    default:
        *pbDone = FALSE;
        return 0;
    }
}

} // namespace

int PinboardPageCount(int nCount, int nRows)
{
    if (nRows < 1 || nCount <= nRows)
        return 1;
    return (nCount + nRows - 1) / nRows;
}

BOOL PinboardIsPreviousHalf(const RECT* prc, POINT pt)
{
    /* Below the diagonal from the lower left to the upper right corner is
    ** the lower-right half. */
    long w = prc->right - prc->left, h = prc->bottom - prc->top;
    return static_cast<long>(pt.x - prc->left) * h + static_cast<long>(pt.y - prc->top) * w < w * h;
}

LRESULT PINBOARDWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NavDispatch<PINBOARD>(hwnd, msg, wParam, lParam, OnCreate, PinboardMessage);
}
