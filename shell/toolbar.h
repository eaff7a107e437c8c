/*
** The launch pad: the vertical bar at the frame's left with six large items
** that open the system's main windows, its two scroll buttons, and the
** small clock that stands in for the timer item's icon.
**
** The captions of items 2, 3 and 4 are the office's words for client,
** professional and activity; the launch pad keeps them (as atoms) for the
** whole program, with the word for project beside them.
*/
#pragma once

#include "platform/wintypes.h"

/* The items, in their fixed order. */
constexpr int TOOLBAR_NEWFORM = 0;
constexpr int TOOLBAR_FILES = 1;
constexpr int TOOLBAR_CLIENT = 2;
constexpr int TOOLBAR_PROFESSIONAL = 3;
constexpr int TOOLBAR_ACTIVITY = 4;
constexpr int TOOLBAR_TIMER = 5;
constexpr int TOOLBAR_ITEMS = 6;

/* Child ids inside the launch pad. */
constexpr int IDC_TOOLBARUP = 7;
constexpr int IDC_TOOLBARDOWN = 8;
constexpr int IDC_TOOLBARTIME = 9;

/* Geometry (pixels). */
constexpr int TOOLBAR_ICON = 32;          /* icon size; also the item height without caption */
constexpr int TOOLBAR_MINWIDTH = 37;      /* item width without caption or key numbers */
constexpr int TOOLBAR_KEYSWIDTH = 42;     /* item width at least, with key numbers */
constexpr int TOOLBAR_GAP = 10;           /* between items; also launch pad width - item width */
constexpr int TOOLBAR_BUTTONHEIGHT = 25;  /* the scroll buttons */
constexpr int TOOLBAR_CLOCKSIZE = 36;

/* The launch pad's layout and selection. */
struct TOOLBARSTATE {
    int nCurToolBarSelectPos;      /* the selected item */
    int nCurToolBarScrollPos;      /* the first item shown */
    int nToolBarItemsPerScreen;    /* items that fit; 6 when all fit */
    int nMaxToolBarItemWidth;
    int nMaxToolBarItemHeight;
    int nTextToolBarWidth;         /* the widest caption */
    int nFontHeight;               /* height of the caption font */
    BOOL bScrollButtons;           /* the scroll buttons are shown */
};

/* ---- pure layout (no window needed) ---- */

/* Item width and height from the view flags, the caption font's height and
** the widest caption. */
void ToolBarItemSize(TOOLBARSTATE* ps, BYTE viewFlags);

/* The layout for a launch pad client height: scroll buttons, items per
** screen and a scroll position that keeps the last item in view. */
void ToolBarLayout(TOOLBARSTATE* ps, int cyClient);

/* The item under a launch pad point (y in client coordinates), or -1 when
** the point is below the last item. */
int ToolBarItemFromPoint(const TOOLBARSTATE* ps, int y);

/* Moves the selection and scroll position for a navigation key (VK_UP,
** VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END). FALSE for other keys. */
BOOL ToolBarNavigate(TOOLBARSTATE* ps, WORD vk);

/* Applies a WM_VSCROLL code (SB_*, with the thumb position). TRUE when the
** scroll position changed. */
BOOL ToolBarScroll(TOOLBARSTATE* ps, WPARAM code, int nPos);

/* The hidden credits sequence: feeds one WM_KEYDOWN; TRUE when it completes
** the sequence of three Shift+letters typed one after another. Any other
** key (Shift itself aside) starts the sequence again. */
BOOL ToolBarCreditsKey(int* pnMatched, WORD vk, BOOL bShift);

/* ---- the launch pad window ---- */

/* Window procedures of the classes "C9" (launch pad) and "C0" (its clock). */
LRESULT TOOLBARWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT TOOLBARTIMEWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The launch pad's state (for the frame's layout and for tests). */
const TOOLBARSTATE* ToolBarState();

/* The launch pad width that the frame gives it: item width + 10. */
int ToolBarWidth();

/* Commands 9 and 10 of the frame: toggle the captions or the key numbers,
** then lay the frame out again, update the menus and write the view flags. */
void ToolBarToggleView(BYTE flag);

/* The caption in use of an item (items 2, 3, 4 are the terminology words).
** Read from the settings when the launch pad has not loaded them yet. */
void ToolBarGetCaption(int nItem, LPSTR szOut, int cchOut);
/* Replaces the caption of item 2, 3 or 4 (a new terminology word) and the
** word for project; repaints the launch pad when captions are shown. */
void ToolBarSetTerminology(LPCSTR szClient, LPCSTR szProfessional, LPCSTR szActivity, LPCSTR szProject);
/* The word in use for project. */
void GetProjectWord(LPSTR szOut, int cchOut);

/* Opens an item: restores, raises and focuses its window when it exists,
** else creates it first (InitMDICreate with the caption as title). An item
** whose window class is not available beeps. */
void StartMDIChild(int nItem);
/* Selects an item (0 to 5) and opens it; other values are ignored. */
void SelectToolBarItem(int nItem);
/* An item's window ends: forget it; the launch pad takes the focus when no
** document window stays active. */
void EndToolBarMDIChild(HWND hwnd);
/* The window an item opened, 0 when none. */
HWND ToolBarItemWindow(int nItem);
