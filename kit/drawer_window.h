/*
** The drawer window (class "CE"): a document window that hosts the folder
** window (class "CH", child id 13) of one drawer of the file cabinet.
**
** Whoever opens one (the billing window) fills a creation record and passes
** its address as the creation data of InitMDICreate (kit/mdichild.h). The
** window keeps what it needs in its window data, a local block whose handle
** is its extra word 0.
**
** The window's life:
**   1. Creation: the window data from the creation record (the drawer's
**      global is set to the window), the icon, the folder window as a
**      visible child; the window takes its preferred size at the place the
**      arrangement gives placement code 5 (drawer type 0), 6 (type 2) or 7
**      (any other type).
**   2. The folder window fills the client area and has the focus. Draw-item
**      and command messages go to the drawer's handlers; the frame's
**      selection and find queries and PM_SELECTIONS are passed to the folder
**      window; WM_USER answers the drawer type.
**   3. Deactivation gives back the memory of the folder lists that no
**      window needs; activation installs the drawer's menu and takes the
**      focus.
**   4. Destruction: when the billing window is open it is told by a posted
**      WM_USER with this window, and it clears the drawer's global;
**      otherwise the global is cleared here. The window leaves the count of
**      document windows.
*/
#pragma once

#include "platform/window.h"
#include "platform/wintypes.h"

/* The window procedure of "CE". */
LRESULT MDIDRAWERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Drawer types: which drawer's folders the folder window shows. */
constexpr SHORT DRAWERTYPE_WORKFORMS = 0;
constexpr SHORT DRAWERTYPE_PAID = 1;
constexpr SHORT DRAWERTYPE_UNPAID = 2;

/* The folder window's child id. */
constexpr int IDC_FOLDERWINDOW = 13;

/* To the folder window: answers MAKELONG(its item list box, the front
** folder's index). */
constexpr UINT FM_GETFRONT = WM_USER + 1;
/* To the folder window: show the front folder in the invoice-in-process
** state. */
constexpr UINT FM_SETINPROCESS = WM_USER + 2;

/* The drawer's menu commands: WM_COMMAND's command. */
typedef void (*DRAWERCOMMANDPROC)(HWND hwndDrawer, WPARAM wCommand);
/* WM_DRAWITEM from the folder window's list: TRUE when it was drawn. */
typedef BOOL (*DRAWERDRAWITEMPROC)(HWND hwndDrawer, const DRAWITEMSTRUCT* pdis);

/* The creation record, in order. */
struct MDIDRAWERCREATE {
    HWND* phwndDrawer;              /* the global that holds the drawer's window */
    SHORT nMenu;                    /* the frame's menu of the drawer */
    UINT idsIcon;                   /* string number of the icon's name */
    DRAWERDRAWITEMPROC lpfnDrawItem;/* may be null: the folder window draws */
    DRAWERCOMMANDPROC lpfnCommand;  /* may be null */
    SHORT nDrawerType;              /* DRAWER_* */
};

/* The window data, in order (a local block, the handle in extra word 0). */
struct MDIDRAWERDATA {
    HWND* phwndDrawer;
    HWND hwndFolder;
    SHORT nMenu;
    HICON hIcon;
    DRAWERDRAWITEMPROC lpfnDrawItem;
    DRAWERCOMMANDPROC lpfnCommand;
    SHORT nDrawerType;
};

/* The drawer window's folder window, 0 when it has none. */
HWND DrawerFolderWindow(HWND hwndDrawer);

/* The drawer type of a drawer window, -1 for any other window. */
SHORT DrawerType(HWND hwndDrawer);

/* The front folder of a drawer window: its item list box (0 when there is
** none) and its index in the folder list (-1 when there is none). */
void DrawerFront(HWND hwndDrawer, HWND* phwndList, LONG* pnFront);
