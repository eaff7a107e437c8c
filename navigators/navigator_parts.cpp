/*
** The parts the card navigators share (see navigator_parts.h).
*/
#include "navigators/navigator_parts.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/memory.h"
#include "platform/window.h"

#include <cstring>

// Gives a navigator window its state block, its subclassed controls, the routing of messages to
// its owner and its common drawing steps. A local handle in a window word is the only link from
// window to state: the block is created first, then locked and unlocked around its use, and freed
// last. The control makers save the replaced window procedures in a NAVPROCS, from which they are
// later looked up and put back. The drawing helpers return the device context with its former
// objects, colour and mode.
static const char szListBoxClass[] = "Listbox";
static const char szButtonClass[] = "Button";

/* ---- the state block ---- */

BOOL NavCreateState(HWND hwnd, UINT cb)
{
    // LHND makes the block movable and zero-filled, so the word holds a handle, not a pointer. A
    // failed allocation stores 0, which the lock, unlock and free routines take as no state.
    HLOCAL h = MerLocalAlloc(LHND, cb);
    SetWindowWord(hwnd, NAV_STATE, h);
    return h != 0;
}

void* NavLockState(HWND hwnd)
{
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, NAV_STATE));
    return h ? LocalLock(h) : nullptr;
}

void NavUnlockState(HWND hwnd)
{
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, NAV_STATE));
    if (h)
        LocalUnlock(h);
}

void NavFreeState(HWND hwnd)
{
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, NAV_STATE));
    // The word is cleared before the block goes, so a later NavLockState yields nullptr;
    // NavDispatch relies on this at WM_NCDESTROY.
    SetWindowWord(hwnd, NAV_STATE, 0);
    if (h)
        LocalFree(h);
}

/* ---- controls ---- */

HWND NavCreateList(HWND hwnd, int nId, BOOL bVisible, NAVPROCS* pProcs, DWORD dwMoreStyle)
{
    DWORD dwStyle = WS_CHILD | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT |
                    dwMoreStyle;
    if (bVisible)
        dwStyle |= WS_VISIBLE;
    // The 10 by 10 size is provisional; the navigator's layout moves the control.
    HWND hwndList = CreateWindow(szListBoxClass, "", dwStyle, 0, 0, 10, 10, hwnd, static_cast<HMENU>(nId), hInst,
                                 nullptr);
    if (!hwndList)
        return 0;
    // SetWindowLong returns the procedure it replaces. One slot serves all lists made with the
    // same pProcs, which works because they share a window class.
    LONG lOld = SetWindowLong(hwndList, GWL_WNDPROC, WndProcId(LISTSUBCLASSWNDPROC));
    if (pProcs)
        pProcs->lOldListProc = lOld;
    return hwndList;
}

HWND NavCreateButton(HWND hwnd, int nId, LPCSTR szCaption, BOOL bVisible, NAVPROCS* pProcs)
{
    DWORD dwStyle = WS_CHILD | BS_OWNERDRAW;
    if (bVisible)
        dwStyle |= WS_VISIBLE;
    HWND hwndButton = CreateWindow(szButtonClass, szCaption, dwStyle, 0, 0, 10, 10, hwnd, static_cast<HMENU>(nId),
                                   hInst, nullptr);
    if (!hwndButton)
        return 0;
    LONG lOld = SetWindowLong(hwndButton, GWL_WNDPROC, WndProcId(KEYSNOFOCUSWNDPROC));
    if (pProcs)
        pProcs->lOldButtonProc = lOld;
    return hwndButton;
}

LONG NavOldProc(const NAVPROCS* pProcs, HWND hwndControl)
{
    char szClass[16] = {};
    GetClassName(hwndControl, szClass, sizeof szClass);
    /* Class names are compared without regard to case. */
    for (char& c : szClass)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // Any class other than the list box gets the button procedure.
    return std::strcmp(szClass, "LISTBOX") == 0 ? pProcs->lOldListProc : pProcs->lOldButtonProc;
}

void NavRestoreProc(HWND hwndControl, const NAVPROCS* pProcs, BOOL bList)
{
    LONG lOld = bList ? pProcs->lOldListProc : pProcs->lOldButtonProc;
    // A zero lOld means no procedure was saved, as when creation failed, so nothing is put back.
    if (hwndControl && IsWindow(hwndControl) && lOld)
        SetWindowLong(hwndControl, GWL_WNDPROC, lOld);
}

void NavShowItem(HWND hwndList, int nIndex)
{
    // Index -1 addresses all entries. Clearing comes before the range check, so a bad index leaves
    // nothing selected.
    SendMessage(hwndList, LB_SETSEL, FALSE, -1);
    if (nIndex < 0 || nIndex >= static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0)))
        return;
    SendMessage(hwndList, LB_SETSEL, TRUE, nIndex);
    SendMessage(hwndList, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), FALSE);
    SendMessage(hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0);
}

BOOL NavPassToOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hwndOwner = GetParent(hwnd);
    switch (msg) {
    case WM_DRAWITEM:
        // Button drawing is refused here and falls to the navigator's own handler.
        if (reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType != ODT_LISTBOX)
            return FALSE;
        *pResult = SendMessage(hwndOwner, msg, wParam, lParam);
        return TRUE;
    case WM_MEASUREITEM:
    case PM_LISTCLICK:
        *pResult = SendMessage(hwndOwner, msg, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        // The notification code is in the high word of lParam. Other codes, such as button clicks,
        // stay with the navigator.
        if (HIWORD(lParam) != LBN_DBLCLK)
            return FALSE;
        *pResult = SendMessage(hwndOwner, WM_COMMAND, IDM_OPEN, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

/* ---- input and measures ---- */

void NavSystemFont(HWND hwnd, int* pcyChar, int* pcxChar)
{
    if (nSystemFontHeight > 0 && nSystemFontWidth > 0) {
        *pcyChar = nSystemFontHeight;
        *pcxChar = nSystemFontWidth;
        return;
    }
    HDC hdc = GetDC(hwnd);
    HGDIOBJ hOld = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    // Zeroed so that a failed GetTextMetrics leads to the fallback figures 15 and 8.
    TEXTMETRIC tm = {};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(hwnd, hdc);
    *pcyChar = tm.tmHeight > 0 ? tm.tmHeight : 15;
    *pcxChar = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

char NavLetterOrDigit(WPARAM wChar)
{
    char ch = static_cast<char>(wChar);
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    // Accented letters fail both ranges and give 0; 'q' has become 'Q' by now.
    return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : 0;
}

BOOL NavControlDown()
{
    // The high bit marks a held key, which makes the SHORT negative.
    return GetKeyState(VK_CONTROL) < 0;
}

/* ---- drawing ---- */

void NavPolygon(HDC hdc, const POINT* apt, int n, COLORREF crFill, COLORREF crLine)
{
    HBRUSH hbr = CreateSolidBrush(crFill);
    HPEN hpen = CreatePen(PS_SOLID, 1, crLine);
    HGDIOBJ hOldBrush = SelectObject(hdc, hbr);
    HGDIOBJ hOldPen = SelectObject(hdc, hpen);
    Polygon(hdc, apt, n);
    // The old objects go back first, because a pen or brush must not be deleted while selected.
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hpen);
    DeleteObject(hbr);
}

void NavBox(HDC hdc, int left, int top, int right, int bottom, COLORREF crFill, COLORREF crLine)
{
    // Polygon draws through its corner points, so right and bottom are reduced by one to stay
    // exclusive: left 10, right 20 covers columns 10 to 19.
    POINT apt[4] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}};
    NavPolygon(hdc, apt, 4, crFill, crLine);
}

void NavCentredText(HDC hdc, LPCSTR szText, const RECT* prc, HFONT hfont, COLORREF crText, BOOL bWrap)
{
    HGDIOBJ hOld = SelectObject(hdc, hfont ? hfont : GetStockObject(SYSTEM_FONT));
    int nOldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF crOld = SetTextColor(hdc, crText);
    RECT rc = *prc;
    if (bWrap) {
        /* Measure the wrapped lines first, then centre them vertically. */
        RECT rcCalc = rc;
        // DT_CALCRECT draws nothing but alters its rectangle, hence the copy. With 100 units of
        // height and 40 of text, the top moves down 30.
        int cy = DrawText(hdc, szText, -1, &rcCalc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        rc.top += (rc.bottom - rc.top - cy) / 2;
        DrawText(hdc, szText, -1, &rc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        // DT_VCENTER takes effect only together with DT_SINGLELINE.
        DrawText(hdc, szText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SetTextColor(hdc, crOld);
    SetBkMode(hdc, nOldMode);
    SelectObject(hdc, hOld);
}
