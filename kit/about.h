/*
** The About box of the Help menu (command 54, dialog "D42") and the
** credits dialog of the launch pad's hidden key sequence ("D43").
*/
#pragma once

#include "platform/wintypes.h"

/* Moves a window to the middle of the screen (the About box and the logon;
** the form dialogs have forms/fields.h's CenterDialogBox). */
void CenterOnScreen(HWND hwnd);

/* Runs the About box, centred on the screen. */
void ShowAboutDialog(HWND hwndOwner);
BOOL ABOUTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Runs the credits dialog ("Development Team"). */
void ShowCreditsDialog(HWND hwndOwner);
BOOL CREDITSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
