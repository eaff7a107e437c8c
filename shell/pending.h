/*
** The entry points through which the shell reaches dialogs and services
** that the program does not have yet, beside the command table. Each one
** says what it will do; until then it tells the user and reports that
** nothing was done.
*/
#pragma once

#include "platform/wintypes.h"
#include "kit/about.h"   /* ShowCreditsDialog: the launch pad's hidden key sequence */
#include "kit/dialog_window.h"

/* The backup of the databases; returns 1 when a backup was made. */
int RunBackup(HWND hwndOwner);
/* The logon at start-up; returns 1 when the user may go on. */
int RunLogon(HWND hwndOwner);
/* Replaces the logon for the shell's own tests, which start the frame
** without a database (nullptr: the real logon). */
typedef int (*LOGONPROC)(HWND hwndOwner);
void SetLogonProc(LOGONPROC pfn);

/* The work form window's dialog procedure and its menu commands, which the
** launch pad's "New Form" puts in the creation record of its dialog window;
** nullptr while the program has no work form window (the item then says
** that it is not available). */
DLGPROC WorkFormDialogProc();
DLGCOMMANDPROC WorkFormCommandProc();
