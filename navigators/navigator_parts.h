/*
** What the three card navigators (the address book, the rolodex and the pin
** board) share: their state block in the window's word 0, the list boxes
** and buttons they make with the subclass procedures, the messages they
** pass on to their owner, and the few drawing steps that give them one look.
**
** A navigator only navigates: its owner (the client, professional or
** activity window, its parent) fills and draws the list boxes, opens the
** records and keeps the selections. So WM_DRAWITEM and WM_MEASUREITEM of
** the lists, PM_LISTCLICK and the double click (as command 61) go to the
** owner; the navigator draws only its own owner-drawn buttons.
*/
#pragma once

#include "platform/window.h"
#include "platform/wintypes.h"

struct DRAWITEMSTRUCT;

/* The window word that holds a navigator's state block (a local handle). */
constexpr int NAV_STATE = 0;
constexpr int NAV_EXTRA = 2;

/* The procedures that a navigator's subclassed controls replaced. */
struct NAVPROCS {
    LONG lOldListProc;     /* the list boxes' (LISTSUBCLASSWNDPROC in their place) */
    LONG lOldButtonProc;   /* the buttons' (KEYSNOFOCUSWNDPROC in their place) */
};

/* Allocates a zero-filled state block of cb bytes and keeps it in the
** window's word 0; FALSE when no memory could be had (the message shown). */
BOOL NavCreateState(HWND hwnd, UINT cb);
/* The state, locked; nullptr when the window has none. Every lock is given
** back with NavUnlockState before the message handler returns. */
void* NavLockState(HWND hwnd);
void NavUnlockState(HWND hwnd);
/* Frees the block and clears the word. */
void NavFreeState(HWND hwnd);

/* The body of a navigator's window procedure: WM_CREATE goes to pfnCreate,
** the state is freed at WM_NCDESTROY, and every other message is handed,
** with the state locked, to pfnMessage, which sets *pbDone when it has
** answered; what it leaves, and every message of a window without state,
** goes to DefWindowProc. */
template <class STATE>
LRESULT NavDispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT (*pfnCreate)(HWND),
                    LRESULT (*pfnMessage)(HWND, STATE*, UINT, WPARAM, LPARAM, BOOL*))
{
    if (msg == WM_CREATE)
        return pfnCreate(hwnd);
    if (msg == WM_NCDESTROY)
        NavFreeState(hwnd);
    auto* p = static_cast<STATE*>(NavLockState(hwnd));
    if (!p)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    BOOL bDone = FALSE;
    LRESULT lResult = pfnMessage(hwnd, p, msg, wParam, lParam, &bDone);
    NavUnlockState(hwnd);
    return bDone ? lResult : DefWindowProc(hwnd, msg, wParam, lParam);
}

/* An owner-drawn, multiple-selection list box (vertical scroll bar,
** notify, extended selection, no integral height) with child id nId,
** subclassed with LISTSUBCLASSWNDPROC; 0 when it could not be made.
** dwMoreStyle adds styles (WS_HSCROLL for a list of columns). */
HWND NavCreateList(HWND hwnd, int nId, BOOL bVisible, NAVPROCS* pProcs, DWORD dwMoreStyle = 0);
/* An owner-drawn push button with child id nId and the caption, subclassed
** with KEYSNOFOCUSWNDPROC so that a click leaves the focus where it was. */
HWND NavCreateButton(HWND hwnd, int nId, LPCSTR szCaption, BOOL bVisible, NAVPROCS* pProcs);
/* The answer to PM_GETOLDPROC for one of the navigator's controls. */
LONG NavOldProc(const NAVPROCS* pProcs, HWND hwndControl);
/* Puts the controls' own procedures back (on WM_DESTROY). */
void NavRestoreProc(HWND hwndControl, const NAVPROCS* pProcs, BOOL bList);

/* Selects entry nIndex of a list alone, puts the caret on it and scrolls
** it to the top; an index outside the list only clears the selection. */
void NavShowItem(HWND hwndList, int nIndex);

/* The messages every navigator passes on to its owner: WM_DRAWITEM and
** WM_MEASUREITEM of its list boxes, PM_LISTCLICK, and the list boxes' double
** click (WM_COMMAND LBN_DBLCLK) as command 61. TRUE and *pResult when msg
** was one of them. */
BOOL NavPassToOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

/* The system font's character height and average width, measured on the
** window when the kit's figures are not set yet. */
void NavSystemFont(HWND hwnd, int* pcyChar, int* pcxChar);

/* A letter or digit typed into a navigator, upper-cased; 0 for any other
** character. */
char NavLetterOrDigit(WPARAM wChar);
/* TRUE while Ctrl is down. */
BOOL NavControlDown();

/* Fills a polygon with a brush of the colour and outlines it in the pen's. */
void NavPolygon(HDC hdc, const POINT* apt, int n, COLORREF crFill, COLORREF crLine);
/* A rectangle filled and outlined the same way. */
void NavBox(HDC hdc, int left, int top, int right, int bottom, COLORREF crFill, COLORREF crLine);
/* Text centred in a rectangle, transparent, in the colour, word-wrapped
** over several lines when bWrap. */
void NavCentredText(HDC hdc, LPCSTR szText, const RECT* prc, HFONT hfont, COLORREF crText, BOOL bWrap);
