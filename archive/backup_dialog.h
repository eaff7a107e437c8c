/*
** The program's backup and restore: the System menu's "&Backup..."
** (command 30) with the backup dialog "D26", the restore of a file chosen
** in the restore dialog (command 31), and the shutdown's backup offer.
**
** Both show how far they got on a line of their dialog and keep the dialog
** answering while they run, so its Cancel stops them (a restore only until
** it puts the restored databases in place). The modified flag ("Modified"
** of "BackupDefaults") is cleared only by a backup or restore that
** succeeded: after a failure the shutdown still offers a backup.
*/
#pragma once

#include "platform/wintypes.h"

/* The kinds of the export and import dialogs that are the backup and the
** restore. */
constexpr int KIND_BACKUP = 30;
constexpr int KIND_RESTORE = 31;

/* The longest name the dialogs take, terminator included. */
constexpr int CCH_BACKUPNAME = 261;

/* The proposed backup: the backup directory followed by today's date as
** MM-DD-YY and ".PAC" (out holds CCH_BACKUPNAME). */
void GetBackupFileName(LPSTR out);

/* Shows the backup dialog; 1 when a backup was made. */
int ExecBackup(HWND hwnd);
BOOL BACKUPDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Restores the databases from pszFile after the question 444, owned by
** the restore dialog hDlg, whose control idProgress (0: none) shows how far
** the restore got. 1 when the databases were restored (the dialog closes);
** 0 when the user said No or the restore failed (the databases are as they
** were and the dialog stays open). */
int RestoreFromFile(HWND hDlg, LPCSTR pszFile, int idProgress);

/* The restore dialog's Cancel while RestoreFromFile runs: TRUE when a
** restore was under way (it stops before the databases are touched). */
BOOL RestoreCancel();
