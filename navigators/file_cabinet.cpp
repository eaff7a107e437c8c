/*
** The file cabinet "CC" and its drawer fronts "CD" (see file_cabinet.h).
**
** Scaling works in exact fractions: a scaled point is the model point times
** the scale plus the offset, truncated toward zero, computed over one
** common denominator so that no rounding of a floating value moves a line
** by a pixel at some sizes and not at others.
*/
#include "navigators/file_cabinet.h"

#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "navigators/navigator_parts.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/memory.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"

#include <cstring>

namespace {

/* The model: the outline (0-10), the three drawers (11-37, nine points
** each with v = 90, 220, 350) and three unused points. */
constexpr int kDrawerV[CABINET_DRAWERS] = {90, 220, 350};

// The array is wrapped in a struct because a function cannot return a bare array, and MakeModel
// has to return the points at compile time.
struct MODEL {
    POINT apt[CABINET_POINTS];
};

constexpr MODEL MakeModel()
{
    // Zero-filling matters: the loops below set points 0 to 37, so points 38 to 40 stay at (0, 0).
    // They are scaled with the rest, but nothing draws them.
    MODEL m = {};
    // One pen stroke draws the whole outline, so the edge between (280, 0) and (230, 50) is passed
    // twice. Reordering the points would draw false lines.
    const POINT outline[CABINET_OUTLINE_POINTS] = {{0, 50},    {50, 0},    {280, 0},  {230, 50},
                                                   {0, 50},    {0, 480},   {230, 480}, {280, 430},
                                                   {280, 0},   {230, 50},  {230, 480}};
    for (int i = 0; i < CABINET_OUTLINE_POINTS; ++i)
        m.apt[i] = outline[i];
    for (int n = 0; n < CABINET_DRAWERS; ++n) {
        const LONG v = kDrawerV[n];
        // Points 1 and 3 are opposite corners of the closed front, and point 4 minus point 3 is
        // the shift of an open one, (-21, +19). CabinetFrontRect relies on these positions, Paint
        // on 0-4 as one line and 5-8 as two pairs.
        const POINT drawer[9] = {{30, v},       {30, v - 10},  {200, v - 10}, {200, v + 100}, {179, v + 119},
                                 {180, v + 20}, {200, v},      {20, v + 10},  {40, v - 10}};
        for (int i = 0; i < 9; ++i)
            m.apt[CabinetDrawerPoint(n) + i] = drawer[i];
    }
    return m;
}

constexpr MODEL kModel = MakeModel();

// The line breaks split each caption in two when PaintFront draws it, because DrawText is called
// there without DT_SINGLELINE.
const char* const kCaptions[CABINET_DRAWERS] = {"Work\nForms", "Unpaid\nInvoices", "Paid\nInvoices"};
constexpr COLORREF kFrontColours[CABINET_DRAWERS] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
/* The drawer fronts' font: "Helv" at 8 points. */
constexpr int kFrontFontPoints = 8;

struct CABINET {
    HWND hwndFront[CABINET_DRAWERS];
    BOOL bOpen[CABINET_DRAWERS];
    int nFocus;                      /* the front that has (or last had) the focus, 0-2 */
    POINT apt[CABINET_POINTS];       /* the model scaled to the window */
    HFONT hfontFront;
};

/* ---- the cabinet ---- */

void PlaceFronts(CABINET* p)
{
    for (int n = 0; n < CABINET_DRAWERS; ++n) {
        RECT rc;
        CabinetFrontRect(p->apt, n, p->bOpen[n], &rc);
        MoveWindow(p->hwndFront[n], rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
}

// The points must be scaled before the fronts are placed, since CabinetFrontRect reads the scaled
// points and not the model.
void Rescale(HWND hwnd, CABINET* p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    CabinetScalePoints(rc.right, rc.bottom, p->apt);
    PlaceFronts(p);
}

void Paint(HWND hwnd, const CABINET* p)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    Polyline(hdc, p->apt, CABINET_OUTLINE_POINTS);
    for (int n = 0; n < CABINET_DRAWERS; ++n) {
        // A closed drawer needs no lines of its own; its front, a child window, stands on the
        // cabinet and draws itself.
        if (!p->bOpen[n])
            continue;
        /* The pulled-out drawer: its side and bottom edges (points 0-4)
        ** and the two lines that show its depth (5 to 6, 7 to 8). */
        const POINT* d = &p->apt[CabinetDrawerPoint(n)];
        Polyline(hdc, d, 5);
        MoveToEx(hdc, d[5].x, d[5].y, nullptr);
        LineTo(hdc, d[6].x, d[6].y);
        MoveToEx(hdc, d[7].x, d[7].y, nullptr);
        LineTo(hdc, d[8].x, d[8].y);
    }
    SelectObject(hdc, hOldPen);
    EndPaint(hwnd, &ps);
}

/* Marks drawer n open or closed; the drawing and the fronts follow. */
void SetDrawerOpen(HWND hwnd, CABINET* p, int n, BOOL bOpen)
{
    // The range test also absorbs bad message values, such as a CABINET_CLOSEDRAWER with 0, which
    // arrives here as -1. The equality test works because callers pass exactly TRUE or FALSE.
    if (n < 0 || n >= CABINET_DRAWERS || p->bOpen[n] == bOpen)
        return;
    p->bOpen[n] = bOpen;
    // The background is erased too, otherwise the lines of a drawer just closed would stay on the
    // screen.
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceFronts(p);
}

void OpenDrawer(HWND hwnd, CABINET* p, int n)
{
    // The drawer is marked open before the parent is told, because SendMessage returns only when
    // the parent has finished handling the command. An open drawer makes the first call do
    // nothing, yet the command still goes out.
    SetDrawerOpen(hwnd, p, n, TRUE);
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, static_cast<WORD>(n + 1)));
}

// The index is stored before the focus moves. The front then answers WM_SETFOCUS with
// CABINET_FOCUSIS, which stores the same number again.
void FocusFront(CABINET* p, int n)
{
    p->nFocus = n;
    SetFocus(p->hwndFront[n]);
}

LRESULT OnCreate(HWND hwnd)
{
    // Returning -1 from WM_CREATE makes the creation of the window fail.
    if (!NavCreateState(hwnd, sizeof(CABINET)))
        return -1;
    auto* p = static_cast<CABINET*>(NavLockState(hwnd));
    HDC hdc = GetDC(hwnd);
    int nLogPixels = GetDeviceCaps(hdc, LOGPIXELSY);
    ReleaseDC(hwnd, hdc);
    if (nLogPixels <= 0)
        nLogPixels = 96;
    // The negative height asks for a character height rather than a cell height. At 96 pixels per
    // inch 8 points give 8 * 96 / 72 = 10 pixels, truncated.
    p->hfontFront = CreateFont(-(kFrontFontPoints * nLogPixels / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                               "Helv");
    BOOL bMade = TRUE;
    for (int n = 0; n < CABINET_DRAWERS; ++n) {
        char szClass[8] = {};
        LoadString(hInst, IDS_DRAWERCLASS, szClass, sizeof szClass);
        // The size of 10 x 10 is only a placeholder until Rescale places the fronts. The id n + 1
        // must agree with IDC_WORKFORMSFRONT + n, from which FrontIndex derives the drawer.
        p->hwndFront[n] = CreateWindow(szClass, kCaptions[n], WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 10, 10, hwnd,
                                       static_cast<HMENU>(n + 1), hInst, nullptr);
        // One failure keeps bMade FALSE through the remaining rounds, so the cabinet exists with
        // all its fronts or not at all.
        bMade = bMade && p->hwndFront[n];
    }
    if (bMade)
        Rescale(hwnd, p);
    NavUnlockState(hwnd);
    return bMade ? 0 : -1;
}

LRESULT CabinetMessage(HWND hwnd, CABINET* p, UINT msg, WPARAM wParam, LPARAM, BOOL* pbDone)
{
    *pbDone = TRUE;
    switch (msg) {
    case WM_SIZE:
        Rescale(hwnd, p);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hwnd, p);
        return 0;
    case WM_SETFOCUS:
        FocusFront(p, p->nFocus);
        return 0;
    case WM_COMMAND:
        // Ids outside 1-3 are ignored. Id 2, for example, opens drawer index 1.
        if (wParam >= IDC_WORKFORMSFRONT && wParam <= IDC_PAIDFRONT)
            OpenDrawer(hwnd, p, static_cast<int>(wParam) - IDC_WORKFORMSFRONT);
        return 0;
    case CABINET_CLOSEDRAWER:
        SetDrawerOpen(hwnd, p, static_cast<int>(wParam) - 1, FALSE);
        return 0;
    case CABINET_SETOPEN:
        // A mask of 5 opens drawers 0 and 2 and closes drawer 1. The comparison with 0 turns bit
        // values such as 4 into plain TRUE, which SetDrawerOpen needs for its equality test. No
        // command goes to the parent, as OpenDrawer is not used.
        for (int n = 0; n < CABINET_DRAWERS; ++n)
            SetDrawerOpen(hwnd, p, n, (wParam & (1u << n)) != 0);
        return 0;
    case CABINET_MOVEFOCUS: {
        // A step back is taken as two steps forward modulo 3, so the remainder is never negative:
        // from front 0 it gives (0 + 2) % 3 = 2.
        int nStep = static_cast<SHORT>(wParam) < 0 ? CABINET_DRAWERS - 1 : 1;
        FocusFront(p, (p->nFocus + nStep) % CABINET_DRAWERS);
        return 0;
    }
    case CABINET_FOCUSIS:
        if (wParam < CABINET_DRAWERS)
            p->nFocus = static_cast<int>(wParam);
        return 0;
    case CABINET_FOCUSEND:
        FocusFront(p, static_cast<SHORT>(wParam) < 0 ? 0 : CABINET_DRAWERS - 1);
        return 0;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_FILECABINET;
        return 1;
    case WM_DESTROY:
        // WM_DESTROY reaches the cabinet before its child windows. Clearing the handle after the
        // deletion makes FrontFont return 0 from then on, and PaintFront falls back to the system
        // font.
        if (p->hfontFront)
            DeleteObject(p->hfontFront);
        p->hfontFront = 0;
        *pbDone = FALSE;
        return 0;
    default:
        *pbDone = FALSE;
        return 0;
    }
}

/* ---- the drawer fronts ---- */

HFONT FrontFont(HWND hwndFront)
{
    // The font belongs to the cabinet and is shared by the three fronts, so a caller must not
    // delete it. The result is 0 when the cabinet has no state or no font.
    HWND hwndCabinet = GetParent(hwndFront);
    auto* p = static_cast<CABINET*>(NavLockState(hwndCabinet));
    HFONT h = p ? p->hfontFront : 0;
    NavUnlockState(hwndCabinet);
    return h;
}

// Turns the child id 1-3 into 0-2. Any other id counts as 0, which keeps the result a valid index
// into the colour table.
int FrontIndex(HWND hwnd)
{
    int n = GetDlgCtrlID(hwnd) - IDC_WORKFORMSFRONT;
    return n >= 0 && n < CABINET_DRAWERS ? n : 0;
}

void PaintFront(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int w = rc.right, h = rc.bottom;

    char szCaption[32] = {};
    GetWindowText(hwnd, szCaption, sizeof szCaption);
    HGDIOBJ hOldFont = SelectObject(hdc, FrontFont(hwnd) ? FrontFont(hwnd) : GetStockObject(SYSTEM_FONT));
    int nOldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF crOld = SetTextColor(hdc, RGB(0, 0, 0));
    RECT rcCaption = {1, 1, w, 2 * h / 3};
    // DT_CALCRECT changes the rectangle it measures, so the measuring is done on a copy.
    RECT rcCalc = rcCaption;
    int cyText = DrawText(hdc, szCaption, -1, &rcCalc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // Centres the caption vertically in the upper two thirds. With h = 90 the space runs from 1 to
    // 60; a text 30 high moves down by (59 - 30) / 2 = 14. A text too tall for the space starts at
    // its top.
    if (cyText < rcCaption.bottom - rcCaption.top)
        rcCaption.top += (rcCaption.bottom - rcCaption.top - cyText) / 2;
    DrawText(hdc, szCaption, -1, &rcCaption, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SetTextColor(hdc, crOld);
    SetBkMode(hdc, nOldMode);
    SelectObject(hdc, hOldFont);

    RECT rcFrame;
    POINT aptHandle[9];
    DrawerFrontHandle(w, h, &rcFrame, aptHandle);
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    // With the null brush Rectangle draws only the frame and leaves the background inside it
    // alone.
    HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, rcFrame.left, rcFrame.top, rcFrame.right, rcFrame.bottom);
    HBRUSH hbr = static_cast<HBRUSH>(GetWindowWord(hwnd, 0));
    // The brush replaced here is the null brush; the one to restore at the end is already held in
    // hOldBrush.
    SelectObject(hdc, hbr ? static_cast<HGDIOBJ>(hbr) : GetStockObject(GRAY_BRUSH));
    Polygon(hdc, aptHandle, 9);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);

    // DrawFocusRect inverts pixels, so a second call over the first would remove it. The focus
    // messages therefore invalidate with erasing, and each paint starts from a clean background.
    if (GetFocus() == hwnd) {
        RECT rcFocus = {1, 1, w - 1, h - 1};
        DrawFocusRect(hdc, &rcFocus);
    }
    EndPaint(hwnd, &ps);
}

void OpenFront(HWND hwnd)
{
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, 0));
}

/* TRUE when the key was one of the fronts'. */
BOOL FrontKey(HWND hwnd, WPARAM vk)
{
    HWND hwndCabinet = GetParent(hwnd);
    BOOL bShift = GetKeyState(VK_SHIFT) < 0;
    switch (vk) {
    case VK_TAB:
        // The step travels as a signed 16-bit value in wParam, which the cabinet casts back to
        // SHORT.
        SendMessage(hwndCabinet, CABINET_MOVEFOCUS, static_cast<WPARAM>(bShift ? -1 : 1), 0);
        return TRUE;
    case VK_DOWN:
    case VK_NEXT:
        SendMessage(hwndCabinet, CABINET_MOVEFOCUS, 1, 0);
        return TRUE;
    case VK_UP:
    case VK_PRIOR:
        SendMessage(hwndCabinet, CABINET_MOVEFOCUS, static_cast<WPARAM>(-1), 0);
        return TRUE;
    case VK_HOME:
        SendMessage(hwndCabinet, CABINET_FOCUSEND, static_cast<WPARAM>(-1), 0);
        return TRUE;
    case VK_END:
        SendMessage(hwndCabinet, CABINET_FOCUSEND, 1, 0);
        return TRUE;
    case VK_RETURN:
    case VK_SPACE:
    case VK_SELECT:
        OpenFront(hwnd);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

const POINT* CabinetModelPoints()
{
    return kModel.apt;
}

// The divisors 281 and 481 are one more than the largest coordinates, so in the limiting direction
// the last point stays inside the client area: x = 280 at W = 562 gives 560. For 562 x 481 the
// height decides, the scale is 1 and the outline runs from x = 140 to 420.
void CabinetScalePoints(int cx, int cy, POINT* apt)
{
    const long long W = cx, H = cy;
    for (int i = 0; i < CABINET_POINTS; ++i) {
        const long long x = kModel.apt[i].x, y = kModel.apt[i].y;
        // Cross-multiplying compares the proportions without a division, so a height of zero does
        // no harm. The 64-bit operands keep the products from overflowing.
        if (48 * W < 28 * H) {
            /* scale W / 281, y offset (H - 48 W / 28) / 2 */
            apt[i].x = static_cast<LONG>(x * W / 281);
            apt[i].y = static_cast<LONG>((56 * y * W + 281 * (28 * H - 48 * W)) / (281 * 56));
        } else {
            /* scale H / 481, x offset (W - 28 H / 48) / 2 */
            apt[i].x = static_cast<LONG>((96 * x * H + 481 * (48 * W - 28 * H)) / (481 * 96));
            apt[i].y = static_cast<LONG>(y * H / 481);
        }
    }
}

void CabinetFrontRect(const POINT* apt, int n, BOOL bOpen, RECT* prc)
{
    const POINT* d = &apt[CabinetDrawerPoint(n)];
    LONG x = d[1].x, y = d[1].y;
    // The extra 1 in the width takes in the pixel column of point 3, since a right edge is
    // exclusive. At scale 1 the first front is (30, 80)-(201, 190) closed and (9, 99)-(180, 209)
    // open.
    const LONG cx = d[3].x - d[1].x + 1, cy = d[3].y - d[1].y;
    if (bOpen) {
        /* In front of the pulled-out drawer: moved by point 4 minus point 3. */
        x += d[4].x - d[3].x;
        y += d[4].y - d[3].y;
    }
    *prc = {x, y, x + cx, y + cy};
}

void DrawerFrontHandle(int w, int h, RECT* prcFrame, POINT* apt)
{
    // For a front of 100 x 90 the frame is (26, 64)-(75, 86), below the caption's two thirds.
    const int left = 1 + w / 4, top = 2 * h / 3 + h / 20, right = w - w / 4, bottom = h - h / 20;
    *prcFrame = {left, top, right, bottom};
    const int W = right - left, H = bottom - top;
    // These are fractions of the frame, truncated. The same 100 x 90 front gives f = 36, g = 71, s
    // = 5, e = 59 and d = 79: a bar with a shallow notch in its top edge.
    const int f = left + 2 * W / 9, g = top + H / 3, s = W / 9, e = right - W / 3, d = bottom - H / 3;
    const POINT handle[9] = {{f, g}, {f + s, g}, {f + s, g + H / 6}, {e, g + H / 6}, {e, g},
                             {e + s, g}, {e + s, d}, {f, d}, {f, g}};
    std::memcpy(apt, handle, sizeof handle);
}

LRESULT FILECABINETWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NavDispatch<CABINET>(hwnd, msg, wParam, lParam, OnCreate, CabinetMessage);
}

LRESULT DRAWERFRONTWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The brush belongs to this window: it is kept in word 0 for PaintFront and deleted in
        // WM_DESTROY.
        SetWindowWord(hwnd, 0, CreateSolidBrush(kFrontColours[FrontIndex(hwnd)]));
        return 0;
    case WM_PAINT:
        PaintFront(hwnd);
        return 0;
    case WM_SETFOCUS:
        // The focus may come from a mouse click, without passing through FocusFront. Telling the
        // cabinet keeps nFocus right, so the next Tab starts from this front.
        SendMessage(GetParent(hwnd), CABINET_FOCUSIS, static_cast<WPARAM>(FrontIndex(hwnd)), 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        OpenFront(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (FrontKey(hwnd, wParam))
            return 0;
        break;
    case WM_CHAR:
        // The plus sign is taken as a character, not as a key, because the key that produces it
        // depends on the keyboard.
        if (wParam == '+') {
            OpenFront(hwnd);
            return 0;
        }
        break;
    case WM_DESTROY:
        if (HBRUSH hbr = static_cast<HBRUSH>(GetWindowWord(hwnd, 0)))
            DeleteObject(hbr);
        // With the word cleared, PaintFront would use the grey stock brush instead of a deleted
        // one.
        SetWindowWord(hwnd, 0, 0);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
