/*
** The company profile of the System menu ("&Profile info...", dialog
** "D25"): the office's name, address, phone and fax, kept in the company
** profile record of db_gen (request code 120). The record's password
** fields belong to the Security dialog (masters/logon.h) and are left as
** they are.
*/
#pragma once

#include "platform/wintypes.h"

constexpr DWORD HELP_PROFILEINFO = 10;

/* Runs the dialog (command 35); 1 when it wrote the record. */
int ProfileInfoDialog(HWND hwndOwner);
BOOL PROFILEINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Moves the fields (trimmed) into the dialog's copy of the record and marks
** the dialog modified when any of them differs from it. */
void ProfileInfoStore(HWND hDlg);
