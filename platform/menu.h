/*
** Menus: the menu bar of a top-level window, its pop-ups, the system menu
** of a child window with a caption, and pop-ups tracked anywhere.
**
** A menu is a 16-bit handle to a list of items. An item is a text (with an
** "&" before its mnemonic letter and an optional "\t" before a shortcut
** label), a separator, a pop-up (a menu of its own) or an owner-drawn item
** (measured with WM_MEASUREITEM and drawn with WM_DRAWITEM by the window
** that owns the menu). Items are found by command id (MF_BYCOMMAND, which
** searches pop-ups too) or by position (MF_BYPOSITION).
**
** Opening a menu (mouse, Alt or F10, Alt+letter) sends the owner
** WM_INITMENU, then WM_INITMENUPOPUP before each pop-up opens, and
** WM_MENUSELECT as the selection moves; a chosen item is posted to the
** owner as WM_COMMAND (WM_SYSCOMMAND for system-menu items). While a menu
** is open its messages pass the message-filter hook with MSGF_MENU.
*/
#pragma once

#include "platform/core/wintypes.h"
#include "platform/messages.h"

/* Item flags. MF_BYCOMMAND, MF_STRING, MF_ENABLED and MF_UNCHECKED are 0. */
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;          /* drawn gray, cannot be chosen */
constexpr UINT MF_DISABLED = 0x0002;        /* cannot be chosen, drawn normally */
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;           /* the id argument is the pop-up's HMENU */
constexpr UINT MF_MENUBARBREAK = 0x0020;    /* starts a new column, with a line */
constexpr UINT MF_MENUBREAK = 0x0040;       /* starts a new column (a new line on a bar) */
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;       /* the text argument is the item data */
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;            /* on the bar: moved to the right end */
constexpr UINT MF_MOUSESELECT = 0x8000;

/* Making and destroying menus. DestroyMenu destroys the pop-ups too; a
** menu still shown in a window's bar must be taken out first (SetMenu). */
HMENU CreateMenu();
HMENU CreatePopupMenu();
/* Builds a menu from the resource module's template of that name ("M3");
** 0 when there is none. Each call makes a new menu. */
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName);
BOOL DestroyMenu(HMENU hmenu);
BOOL IsMenu(HMENU hmenu);

/* Changing items. For MF_POPUP, idNewItem is the pop-up's HMENU (which the
** menu then owns); for MF_OWNERDRAW, lpNewItem is the item data. */
BOOL AppendMenu(HMENU hmenu, UINT uFlags, UINT idNewItem, LPCSTR lpNewItem);
/* Inserts before the item at uPosition (by command or position; -1 or a
** position past the end appends). */
BOOL InsertMenu(HMENU hmenu, UINT uPosition, UINT uFlags, UINT idNewItem, LPCSTR lpNewItem);
/* Replaces the item (its text, id, kind and state). */
BOOL ModifyMenu(HMENU hmenu, UINT uPosition, UINT uFlags, UINT idNewItem, LPCSTR lpNewItem);
/* Removes the item; DeleteMenu also destroys a pop-up it opens, RemoveMenu
** leaves the pop-up to the caller. */
BOOL DeleteMenu(HMENU hmenu, UINT uPosition, UINT uFlags);
BOOL RemoveMenu(HMENU hmenu, UINT uPosition, UINT uFlags);

/* Returns the previous MF_CHECKED state, or -1 when there is no such item. */
int CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck);
/* uEnable MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the previous
** MF_GRAYED|MF_DISABLED state, or -1 when there is no such item. */
int EnableMenuItem(HMENU hmenu, UINT uIDEnableItem, UINT uEnable);
/* The item's flags (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR,
** MF_POPUP, MF_OWNERDRAW, MF_MENUBREAK...), (UINT)-1 when there is none.
** For a pop-up the high byte holds the number of its items. */
UINT GetMenuState(HMENU hmenu, UINT uId, UINT uFlags);
int GetMenuItemCount(HMENU hmenu);          /* -1 for a bad menu */
/* The command id at a position; (UINT)-1 for a pop-up or no item, 0 for a separator. */
UINT GetMenuItemID(HMENU hmenu, int nPos);
HMENU GetSubMenu(HMENU hmenu, int nPos);    /* 0 when the item opens no pop-up */
/* Copies the item's text (with its "&" and "\t"); returns its length. */
int GetMenuString(HMENU hmenu, UINT uIDItem, LPSTR lpsz, int cchMax, UINT uFlags);

/* The menu bar of a top-level window. SetMenu draws the bar again; the
** window keeps its rectangle, so the client area shrinks when a bar
** appears (and the window hears WM_SIZE). 0 removes the bar. */
HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU hmenu);
/* Draws the bar again after its items changed. */
BOOL DrawMenuBar(HWND hwnd);
/* The window's system menu (restore, move, size, minimise, maximise,
** close, next), made on first use; bRevert TRUE puts back the standard
** one and answers 0. Items may be disabled by the program; the system
** grays those that the window's state or style rules out as well. */
HMENU GetSystemMenu(HWND hwnd, BOOL bRevert);
/* Shows a selected (TRUE) or plain item on the bar. */
BOOL HiliteMenuItem(HWND hwnd, HMENU hmenu, UINT uIDHiliteItem, UINT uHilite);

/* TrackPopupMenu flags. */
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;    /* the right button chooses items too */
constexpr UINT TPM_RETURNCMD = 0x0100;      /* answer the command instead of posting it */

/* Shows a pop-up at a screen point and tracks it until an item is chosen
** or the menu is dismissed; the owner gets the messages of a menu.
** Answers TRUE (the chosen command with TPM_RETURNCMD, 0 for none). */
BOOL TrackPopupMenu(HMENU hmenu, UINT uFlags, int x, int y, int nReserved, HWND hwndOwner, const RECT* prcNoDismiss);

/* The size of a check mark (MAKELONG(width, height)), for owner-drawn items. */
DWORD GetMenuCheckMarkDimensions();
