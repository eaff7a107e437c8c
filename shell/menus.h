/*
** The nine menus of the frame and how they follow the active document
** window and the office's terminology.
**
** Menus are loaded on demand by resource name and cached by index; the
** current and the previous one stay loaded besides the frame's own menu
** (index 0), older ones are destroyed. Every loaded menu carries the check
** marks of the view options and the terminology words in its texts
** (ManageMenus), refreshed for all of them by UpdateMenus.
*/
#pragma once

#include "kit/commands.h"
#include "kit/terminology.h"
#include "platform/wintypes.h"

/* Menu indexes and their resources "M1" to "M9". */
constexpr int MENU_FRAME = 0;          /* no document window active */
constexpr int MENU_CLIENTS = 1;
constexpr int MENU_PROFESSIONALS = 2;
constexpr int MENU_ACTIVITIES = 3;
constexpr int MENU_TIMER = 4;
constexpr int MENU_BILLING = 5;
constexpr int MENU_FORMS = 6;          /* a new work form, the work-forms drawer, an invoice window */
constexpr int MENU_UNPAID = 7;
constexpr int MENU_PAID = 8;
constexpr int MENU_COUNT = 9;

/* Records the resource names of the nine menus and the position of each
** one's "&Window" pop-up; loads nothing. */
void InitLoadMenu();

/* Switches the frame's menu for an MDI child that is activated (bActivate
** TRUE) or deactivated (FALSE; hwndOther the child activated in its place,
** or 0). On activation the menu of index nMenu is loaded when needed
** ("Menu Load Failure" when that fails), ManageMenus is applied for hwnd,
** and the menu used before the current one is destroyed unless it is the
** one activated, the current one or the frame's own. A deactivation with no
** successor switches back to the frame's menu; one with a successor leaves
** the switch to the successor (the answer is 0).
** Returns MAKELONG(menu, its "&Window" pop-up) for WM_MDISETMENU, or 0. */
DWORD ActivateMenu(int nMenu, BOOL bActivate, HWND hwndOther, HWND hwnd);

/* Check marks and terminology of one loaded menu (see the module notes).
** hwnd is the document window the menu is for (index 6 depends on it). */
void ManageMenus(int nMenu, HMENU hmenu, HWND hwnd);

/* ManageMenus for every loaded menu, then the frame's bar is drawn again.
** hwnd: the active document window, or 0. */
void UpdateMenus(HWND hwnd);

/* Unchecks every work-form sort command of a menu. */
void UnCheckSortMenuItems(HMENU hmenu);

/* Destroys every loaded menu except the one in the frame's menu bar. */
void ReleaseMenus();

/* The loaded menu of an index, 0 when it is not loaded. */
HMENU GetLoadedMenu(int nMenu);


/* The frame's handling of WM_INITMENUPOPUP: enables the items of a pop-up
** by asking the active document window (a missing window answers "no"). */
void MainInitMenu(HWND hwnd, HMENU hmenu, LPARAM lParam);
