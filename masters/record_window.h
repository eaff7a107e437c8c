/*
** The data of a record window: the document window that hosts one record
** dialog (masters/generic.h) and shares this block with it.
**
** The window keeps the block's handle in its extra word 0. The dialog reads
** and writes it through its parent: the request block it edits, the kind and
** the mode come from the window; the dialog keeps the closing flag, the
** modified value and the opening name.
*/
#pragma once

#include "platform/dialog.h"
#include "platform/wintypes.h"

/* Kinds of record windows. */
constexpr SHORT RECORD_CLIENT = 1;
constexpr SHORT RECORD_PROFESSIONAL = 2;
constexpr SHORT RECORD_ACTIVITY = 3;

/* Modes of a record window. */
constexpr SHORT RECORD_NEWFROMFORM = 59;   /* a new record asked for from the work form window */
constexpr SHORT RECORD_NEW = 60;
constexpr SHORT RECORD_OPEN = 61;

/* The modified value: 0 unchanged, 1 to 99 changed, 100 or more the name changed. */
constexpr SHORT MODIFIED_NAME = 100;

typedef void (*MDIDLGCOMMANDPROC)(HWND hwnd, WPARAM wCommand, LPARAM lParam);
typedef void (*MDIDLGDESTROYPROC)(HWND hwnd);

struct MDIDLGDATA {
    DLGPROC lpfnDlgProc;          /* the hosted dialog's procedure */
    HWND hDlg;                    /* the hosted dialog */
    HICON hIcon;                  /* the icon shown while minimised */
    HLOCAL hData;                 /* the request block of the record shown */
    SHORT nKind;                  /* RECORD_ kind, other values for other dialogs */
    SHORT nMode;                  /* RECORD_ mode */
    MDIDLGCOMMANDPROC lpfnCommand;/* the window's menu commands */
    MDIDLGDESTROYPROC lpfnDestroy;/* called when the window ends */
    SHORT bClosing;               /* set by the dialog while it ends the window */
    SHORT nModified;              /* the modified value */
    HLOCAL hOpeningName;          /* mode 61: 36 bytes, the name when the window opened */
};
