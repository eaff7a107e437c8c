/*
** The subclass procedures that give lists and controls their keyboard and
** mouse behaviour, and the edit-menu answers for the focused control.
**
** Each subclass procedure asks the control's parent for the procedure it
** replaced (PM_GETOLDPROC with the control in wParam) and passes on to it
** whatever it does not swallow. A dialog cannot answer a message with a
** value, so a dialog stores that procedure in OldDlgSubClassProc instead;
** DLGKEYSUBCLASSWNDPROC reads it from there.
*/
#pragma once

#include "platform/wintypes.h"

/* The previous procedure of a list subclassed inside a hosted dialog, as
** the dialog stores it when asked with PM_GETOLDPROC. */
extern LONG OldDlgSubClassProc;

/* The clock window's controls: WM_KILLFOCUS, WM_KEYDOWN and WM_CHAR go to
** the parent first; a non-zero answer swallows them. */
LRESULT KEYSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Lists inside hosted dialogs: WM_KEYDOWN, WM_CHAR and double clicks are
** also sent to the dialog; Delete posts command 62 to the dialog's window
** when that window answers PM_QUERYSELECTION with non-zero. */
LRESULT DLGKEYSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* The list box of a list view: the keys go to the list view first and are
** swallowed on a non-zero answer; Enter becomes the list view's double-click
** notification; Delete posts command 62 to the list view's owner when it
** answers PM_QUERYSELECTION with non-zero, and goes no further either way;
** a left click, Up or Down without Ctrl and Shift sends PM_LISTCLICK. */
LRESULT LISTSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* The invoice items list: a right-button press goes to the parent as
** PM_RBUTTONDOWN (wParam the control, lParam the position) and no further. */
LRESULT DRAGSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* The rolodex, address book and folders: WM_KEYDOWN and WM_KEYUP go to the
** parent first (a non-zero answer swallows them); a left click does not
** keep the focus: after the release it goes back to the window that had it
** before the press, or to the parent when that window is gone. */
LRESULT KEYSNOFOCUSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The answer to the frame's edit-menu queries (PM_QUERYCUT, PM_QUERYPASTE,
** PM_QUERYUNDO) for the control with the focus: for an edit control
** PM_QUERYPASTE 1, PM_QUERYUNDO its can-undo answer, PM_QUERYCUT 1 when its
** selection is not empty; 0 otherwise. */
LRESULT CutCopyPasteUndo(UINT msg);
