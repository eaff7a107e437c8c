/*
** Import of records from a text file (archive/transfer_format.h): the
** file's records are appended to the databases in one bulk transaction,
** with the checks that a work form's names exist and the question before a
** record that exists already is overwritten.
*/
#pragma once

#include "archive/transfer_format.h"
#include "platform/wintypes.h"

/* Shows the import dialog "D27" for the kind (0 new forms, 2 clients and
** projects, 3 professionals, 4 activities); 1 when an import ran. Kind 31
** (KIND_RESTORE, archive/backup_dialog.h) is the restore: caption 135, the
** backups (*.PAC) of the backup directory listed, no overwrite choice, and
** the file chosen restored by RestoreFromFile; 1 when it restored. */
int ExecImport(HWND hwnd, int kind);
BOOL IMPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Imports the file: 1 when the import ran to its end (also when a format
** error ended it: what was read before stays), 0 when the user cancelled it,
** a write failed or it could not start (an empty file among them). Messages
** are owned by hDlg. */
int Imported(HWND hDlg, LPCSTR pszFile, int kind, BOOL bPrompt);
