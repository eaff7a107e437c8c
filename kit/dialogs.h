/*
** The shell's modal dialogs from the string table: the template's name is
** a string (IDS_ABOUTDIALOG, "D42", is the About box), and the creation parameter
** reaches the dialog procedure's WM_INITDIALOG.
*/
#pragma once

#include "platform/dialog.h"
#include "platform/wintypes.h"

/* Runs the dialog with creation parameter 0; returns its result (-1 when
** the template cannot be found or made). */
int LoadGenericDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg);
/* The same with a creation parameter. */
int LoadGenericParamDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg, LPARAM lParam);
/* A report dialog: the owner is sent PM_SELECTIONS with 1 before it (it
** hands the items selected in its lists to the data store's selection) and
** with 0 after it (it releases them); returns the owner's answer to the
** second message. */
LRESULT LoadGenericReportDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg, LPARAM lParam);

/* Lets the program's waiting input through while a dialog's handler runs
** long work, so that the dialog's Cancel button can be pressed: each message
** goes to the dialog's keyboard interface or is dispatched, until none waits
** or *pbStop is set. A WM_QUIT is put back and sets *pbStop, so that the work
** stops and the program still ends. */
void DialogPumpInput(HWND hDlg, BOOL* pbStop);
