/*
** The logon at start-up and the Security dialog of the System menu.
**
** The logon (dialog "D37") asks whether the computer's date is right and,
** when protection is on, for the system password, with three tries. The
** Security dialog ("D32") turns protection on and off and changes the
** password. Both keep the company profile record's password fields through
** masters/password.h, so no password is ever stored or kept in a form that
** gives it back; a typed password lives only in its masked field and, while
** it is checked, in a buffer that is wiped at once.
*/
#pragma once

#include "platform/wintypes.h"

/* Help contexts of the two dialogs. */
constexpr DWORD HELP_LOGON = 12;            /* the date question only */
constexpr DWORD HELP_LOGONPASSWORD = 13;    /* with the password */
constexpr DWORD HELP_SECURITY = 11;

/* Results of LOGONDLG. */
constexpr int LOGON_CLOSED = 0;             /* closed, or the profile record is missing */
constexpr int LOGON_OK = 1;                 /* date confirmed, password right or not needed */
constexpr int LOGON_WRONGDATE = 2;          /* the user says the date is wrong */
constexpr int LOGON_REFUSED = 3;            /* the third wrong password */

/* Runs the logon; 1 when the program may go on, 0 when it must end (after
** telling the user how to correct the date, when that was the answer). */
int Logon(HWND hwnd);
BOOL LOGONDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Runs the Security dialog (command 36); 1 when it stored a change. */
int SecurityDialog(HWND hwndOwner);
BOOL SECURITYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
