/*
** The entry points through which the shell reaches dialogs and services
** that the program does not have yet. Each one says what it will do; until
** then it tells the user, or beeps, and reports that nothing was done.
*/
#pragma once

#include "platform/core/wintypes.h"

/* The backup of the databases; returns 1 when a backup was made. */
int RunBackup(HWND hwndOwner);
/* The credits dialog ("D43") of the launch pad's hidden key sequence. */
void ShowCreditsDialog(HWND hwndOwner);
/* The logon at start-up; returns 1 when the user may go on. */
int RunLogon(HWND hwndOwner);
/* The other frame commands whose dialog is still to come (backup aside):
** restore, close period, terminology, profile, security, closing and
** invoice information, About and Find. Returns 0: nothing was done. */
int RunFrameDialog(HWND hwndOwner, UINT idCommand);
