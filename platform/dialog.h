/*
** The dialog manager: dialogs made from the templates of the resource
** module, modal (DialogBox) and modeless (CreateDialog), their keyboard
** interface (IsDialogMessage), the default dialog procedure and the helpers
** that reach a dialog's controls by id.
**
** A template is laid out in dialog units of its font: a horizontal unit is
** a quarter of the font's average character width, a vertical unit an
** eighth of its height. Each control of the template is created by class
** name, so the program's own registered classes ("CN", "CP", "CM") live in
** templates beside the standard controls.
**
** Dialog procedures answer TRUE for a message they handled and FALSE to
** leave it to the dialog manager; from WM_INITDIALOG they answer FALSE
** when they set the focus themselves. A dialog's window procedure is
** DefDlgProc, which calls the dialog procedure first.
**
** Keyboard interface (IsDialogMessage), in this order for a key:
**   1. a control that asks for the key (WM_GETDLGCODE) gets it;
**   2. Tab / Shift+Tab go to the next / previous WS_TABSTOP control;
**   3. the arrow keys move inside a group (WS_GROUP starts one) and
**      click radio buttons as they reach them;
**   4. Enter sends the command of the focused push button, else of the
**      default id (DM_SETDEFID; from the template's default push button,
**      else IDOK); Escape sends IDCANCEL;
**   5. a character the focused control does not take, or any Alt+letter,
**      chooses the control whose "&" letter it is; for a label or a group
**      box the focus goes to the next control after it. Letters are read
**      from the texts at the time of the key, so they may change at run
**      time.
** While the focus rests on a push button that button looks like the
** default one; elsewhere the default id's button does.
*/
#pragma once

#include "platform/core/resource.h"
#include "platform/core/wintypes.h"
#include "platform/loop.h"
#include "platform/messages.h"

typedef BOOL (*DLGPROC)(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Dialog messages. */
constexpr UINT DM_GETDEFID = 0x03D0;        /* 0; 0; MAKELONG(default id, DC_HASDEFID), 0 when none */
constexpr UINT DM_SETDEFID = 0x03D1;        /* the new default id; 0; TRUE. Restyles the old and new buttons */
constexpr UINT WM_NEXTDLGCTL = 0x03D2;      /* the control (lParam TRUE) or FALSE next / TRUE previous tab item;
                                               MAKELPARAM(TRUE when wParam is a window, 0); 0 */
constexpr WORD DC_HASDEFID = 0x534B;

/* The extra bytes a private dialog class must give its windows. */
constexpr int DLGWINDOWEXTRA = 30;

/* ---- Making dialogs ------------------------------------------------------- */

/* Runs a modal dialog from the named template: the owner (0: none) is
** disabled while it runs (and enabled again only when it was enabled
** before), every message of the program passes the message-filter hook
** with MSGF_DIALOGBOX before the dialog's keyboard interface, translation
** and dispatch, and the loop ends when the dialog calls EndDialog. Posted
** messages of other windows are dispatched meanwhile. lParamInit reaches
** WM_INITDIALOG. Returns the value given to EndDialog, or -1 when the
** template is missing or the dialog could not be made. */
int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC pfnDlg);
int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC pfnDlg, LPARAM lParamInit);
/* The same from a template in memory. */
int DialogBoxIndirectParam(HINSTANCE hInstance, const ResDialog* pTemplate, HWND hwndOwner, DLGPROC pfnDlg,
                           LPARAM lParamInit);

/* Makes a modeless dialog and returns it (0 on failure). A template with
** WS_CHILD makes a child of hwndParent (a document window may host it);
** otherwise hwndParent is the owner. The dialog is shown when the template
** says WS_VISIBLE; its keys reach it when the program's loop passes them
** to IsDialogMessage. */
HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndParent, DLGPROC pfnDlg);
HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndParent, DLGPROC pfnDlg,
                       LPARAM lParamInit);
HWND CreateDialogIndirectParam(HINSTANCE hInstance, const ResDialog* pTemplate, HWND hwndParent, DLGPROC pfnDlg,
                               LPARAM lParamInit);

/* Ends a modal dialog with nResult: its loop returns once the current
** message is handled, and the dialog is destroyed then. For a modeless
** dialog it only hides the dialog (the program destroys it). FALSE for a
** window that is not a dialog. */
BOOL EndDialog(HWND hDlg, int nResult);

/* The default window procedure of dialogs: calls the dialog procedure and
** does the rest (focus saved and restored on deactivation and activation,
** DM_GETDEFID/DM_SETDEFID, WM_NEXTDLGCTL, WM_CLOSE as IDCANCEL when a
** Cancel button is there and enabled, the background). Private dialog
** classes call it for the messages they leave. */
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The keyboard interface above for a message of the program's loop. TRUE
** when the message was for hDlg or one of its controls: it has then been
** handled (translated and dispatched as needed) and the loop goes on to
** the next message. */
BOOL IsDialogMessage(HWND hDlg, MSG* pMsg);

/* TRUE when the window is a dialog made by the dialog manager. */
BOOL IsDialogWindow(HWND hwnd);

/* ---- Controls of a dialog --------------------------------------------------- */
/* GetDlgItem and GetDlgCtrlID are in window.h. */

LRESULT SendDlgItemMessage(HWND hDlg, int nID, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND hDlg, int nID, LPCSTR lpszText);
/* Copies at most cchMax - 1 characters and a terminator; answers the count. */
int GetDlgItemText(HWND hDlg, int nID, LPSTR lpszBuf, int cchMax);
/* bSigned: as a signed number. */
BOOL SetDlgItemInt(HWND hDlg, int nID, UINT uValue, BOOL bSigned);
/* The number in the control's text (blanks around it allowed). A text that
** is not a number, or one out of range, answers 0 and *pbTranslated FALSE. */
UINT GetDlgItemInt(HWND hDlg, int nID, BOOL* pbTranslated /* out, may be nullptr */, BOOL bSigned);

BOOL CheckDlgButton(HWND hDlg, int nID, UINT uCheck);
/* Checks nIDCheck and unchecks the other buttons of nIDFirst..nIDLast. */
BOOL CheckRadioButton(HWND hDlg, int nIDFirst, int nIDLast, int nIDCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nID);

/* The next (bPrevious FALSE) or previous visible, enabled WS_TABSTOP control
** after hCtl, going round; hCtl 0 starts before the first. hCtl itself
** when no other control qualifies, 0 for no dialog or none at all. */
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
/* The next or previous visible, enabled control of hCtl's group (from a
** WS_GROUP control up to the next one), going round inside the group. */
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

/* Converts a rectangle from the dialog's units to pixels. */
BOOL MapDialogRect(HWND hDlg, RECT* prc);
/* The base units of the system font: MAKELONG(average width, height). */
LONG GetDialogBaseUnits();

/* Fills list box nIDListBox with the names that lpszPathSpec matches
** ("*.ASC", "C:\\DATA\\*.*", a directory or a drive) and the kinds uFileType
** asks for (DDL_*, LB_DIR). The directory part of that path becomes the
** current directory (of its drive, which becomes current) and is shown in
** the static nIDStaticPath when it is not 0; lpszPathSpec is left holding
** the file pattern alone (when it fits where the path was). FALSE, with nothing changed, when the directory
** does not exist. */
int DlgDirList(HWND hDlg, LPSTR lpszPathSpec, int nIDListBox, int nIDStaticPath, UINT uFileType);
/* The selected entry of such a list into lpszBuf (at least 128 bytes): a
** file name, a directory followed by "\\", or a drive followed by ":".
** TRUE for a directory or a drive, FALSE for a file or no selection. */
BOOL DlgDirSelect(HWND hDlg, LPSTR lpszBuf, int nIDListBox);
