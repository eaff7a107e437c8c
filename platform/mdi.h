/*
** The multiple-document interface: the "MDICLIENT" class, whose window
** fills a frame's work area and holds its document windows (MDI children),
** and the default procedures of the frame and the children.
**
** The client keeps one child active. Activating another sends the one that
** loses WM_MDIACTIVATE(FALSE, MAKELPARAM(new, old)) and the one that gains
** WM_MDIACTIVATE(TRUE, MAKELPARAM(new, old)); when the last child goes the
** message says 0 for the new window. The children are listed in the
** frame's window pop-up (ids from the first child id up); choosing one
** activates it.
**
** Children are drawn by us: a caption with the system-menu box, the title
** and minimise, maximise (restore) and close buttons; a sizing frame or a
** thin border; minimised, a 32 x 32 icon with the title under it at the
** bottom of the client (the class icon, or the window paints it itself
** when its class has none).
*/
#pragma once

#include "platform/core/wintypes.h"
#include "platform/loop.h"
#include "platform/messages.h"

/* The lpParam of CreateWindow("MDICLIENT", ...). */
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;          /* the pop-up that lists the children; 0: none */
    UINT idFirstChild;          /* command id of the first child in that list */
};

/* The lParam of WM_MDICREATE. The child's WM_CREATE gets a CREATESTRUCT
** whose lpCreateParams points at this structure. */
struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    int x, y, cx, cy;           /* CW_USEDEFAULT: cascaded from the last child */
    DWORD style;                /* WS_MINIMIZE, WS_MAXIMIZE, WS_VSCROLL, WS_HSCROLL; caption and frame are always there */
    LPARAM lParam;              /* the program's creation data */
};

/* The frame's default procedure: the window list's commands, the size of
** the client when the frame does not lay it out itself, the focus going to
** the active child, and the menu of a maximised child. */
LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam);
/* The children's default procedure: activation on a click or a focus, the
** system menu's commands (minimise, maximise, restore, close, next), and
** the window list entry following the title. */
LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* The MDI keys of the active child: Ctrl+F4 closes it, Ctrl+F6 and
** Ctrl+Tab move to the next child (Shift for the previous), Alt+minus opens
** its system menu. TRUE when the message was one of them. */
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* pMsg);

/* Creates a child through the client (as WM_MDICREATE does). */
HWND CreateMDIWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int cx, int cy,
                     HWND hwndParent, HINSTANCE hInstance, LPARAM lParam);
