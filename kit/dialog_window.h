/*
** The dialog window (class "CJ"): a document window that hosts one
** modeless dialog, such as the work form window and the record windows of
** clients, professionals and activities.
**
** Whoever opens one fills a creation record and passes its address as the
** creation data of InitMDICreate (kit/mdichild.h). The window keeps what it
** needs in its window data, a local block whose handle is its extra word 0;
** the hosted dialog (a child of the window, so GetParent(hDlg) is the
** window) reads and changes the data block, the closing flag, the modified
** value and the opening name there (LockDlgWindowData).
**
** The window's life:
**   1. Creation: the window data, the icon, the dialog's data block (a new
**      zero-filled one, or the handle given), kind, mode and handlers; the
**      window is fixed-size (no maximize box, no sizing frame, a thin
**      border); the dialog is created from its template as a child (the
**      template must say WS_CHILD); the window takes the dialog's size and
**      the place the arrangement gives placement code 1, 2 or 3 for dialog
**      kinds 1 to 3 and 4 for any other kind.
**   2. Focus and activation: the dialog gets the focus and becomes
**      hwndActiveDLG, so that the message loop gives it the keyboard; the
**      frame's menu of the dialog kind is installed and the dialog is sent
**      PM_FOCUSFIELD with 0.
**   3. Commands go to the command handler; the frame's queries are answered
**      or passed to the dialog (selection queries, help context, a change of
**      the terminology words).
**   4. Closing from outside (its system menu, Ctrl+F4, the end of the
**      session): unless the dialog is ending the window itself, the dialog
**      is sent PM_STOREFIELDS; when the modified value is then not 0 the
**      user is asked "Save changes to <title>?": Yes sends the dialog IDOK,
**      No IDCANCEL, Cancel keeps the window; when nothing changed the dialog
**      is sent IDCANCEL. The dialog ends the window itself (CloseDlgWindow).
**   5. Destruction: hwndActiveDLG is cleared when it is this dialog; the
**      dialog is destroyed; the data block and the opening name are freed;
**      the destroy handler runs; the window data is freed and the window
**      leaves the count of document windows.
*/
#pragma once

#include "platform/dialog.h"
#include "platform/wintypes.h"

/* The window procedure of "CJ". */
LRESULT MDIDLGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The command handler of a dialog window: WM_COMMAND's command and lParam. */
typedef void (*DLGCOMMANDPROC)(HWND hwnd, WPARAM wCommand, LPARAM lParam);
/* The destroy handler: runs while the window is destroyed, after the dialog
** and its data block are gone and before the window data is freed. */
typedef void (*DLGDESTROYPROC)(HWND hwnd);

/* Dialog kinds: the record windows; any other kind is a dialog window of
** another module (the work form window uses its menu index, 6). The kind
** is also the index of the frame's menu that the window installs. */
constexpr SHORT DLGKIND_CLIENT = 1;
constexpr SHORT DLGKIND_PROFESSIONAL = 2;
constexpr SHORT DLGKIND_ACTIVITY = 3;

/* Modes of the record windows. */
constexpr SHORT DLGMODE_NEWFROMFORM = 59;  /* new, asked for from the work form window */
constexpr SHORT DLGMODE_NEW = 60;
constexpr SHORT DLGMODE_OPEN = 61;

/* Bytes of the opening name: the record's 36-byte name as it was when the
** window opened. */
constexpr int DLG_OPENINGNAME = 36;

/* The creation record, in order. */
struct MDIDLGCREATE {
    DLGPROC lpfnDlgProc;        /* the dialog procedure */
    UINT idsIcon;               /* string number of the window's icon name */
    UINT idsTemplate;           /* string number of the dialog template's name */
    int cbData;                 /* bytes of a zero-filled data block to allocate for the
                                ** dialog; 0 or less: hData is used instead */
    HLOCAL hData;               /* the data block when cbData is 0 or less (the window
                                ** owns it from then on and frees it when it ends) */
    SHORT nKind;                /* the dialog kind (DLGKIND_, or a menu index) */
    SHORT nMode;                /* the mode (DLGMODE_ for record windows) */
    DLGCOMMANDPROC lpfnCommand; /* WM_COMMAND of the window (menu commands); may be null */
    DLGDESTROYPROC lpfnDestroy; /* the destroy handler; may be null */
};

/* The window data, in order (a local block, the handle in extra word 0). */
struct MDIDLGDATA {
    DLGPROC lpfnDlgProc;        /* the dialog procedure instance */
    HWND hDlg;                  /* the dialog; 0 until it exists */
    HICON hIcon;                /* the window's icon, shown when minimized */
    HLOCAL hData;               /* the data block: the request block of the record shown */
    SHORT nKind;
    SHORT nMode;
    DLGCOMMANDPROC lpfnCommand;
    DLGDESTROYPROC lpfnDestroy;
    SHORT bClosing;             /* set by the dialog while it ends the window itself */
    SHORT nModified;            /* 0 unchanged, 1 to 99 changed, 100 or more the name changed */
    HLOCAL hOpeningName;        /* a DLG_OPENINGNAME-byte copy of the record's name as it
                                ** was when the window opened (record windows in mode 61),
                                ** 0 when there is none */
};

/* The slot in which a hosted dialog leaves its answer to a query that the
** window passes to it (PM_QUERYSELECTION, PM_QUERYSELECTALL): the window
** clears it, sends the query and answers what the dialog left there. */
extern LRESULT lDlgAnswer;

/* The window data of a dialog window, or of the dialog window that hosts
** the dialog hDlg: locked (unlock with UnlockDlgWindowData), or nullptr when
** the window has none (its data could not be allocated). */
MDIDLGDATA* LockDlgWindowData(HWND hwndOrDlg);
void UnlockDlgWindowData(HWND hwndOrDlg);

/* The hosted dialog ends its window: marks it closing and closes it. The
** window is destroyed before this returns, so the dialog procedure must not
** touch its window, its controls or the window data afterwards. */
void CloseDlgWindow(HWND hDlg);
