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
