/*
** Restore of an office's databases from a backup (backup.h).
**
** Restore never touches the office before it has a sound replacement:
**   1. it takes the office lock exclusively (BACKUP_BUSY while the program or
**      a backup has the office open);
**   2. it unpacks the archive into a new directory beside the databases;
**   3. it checks what it unpacked with the integrity check of
**      `cardinex-db check` (the archive format has no checksum of its own);
**   4. it puts the current password and protection into the restored company
**      profile, so that a restore never changes them;
**   5. it applies the office's write-ahead log to the office file, then
**      renames the restored file over it: one rename, so that a program
**      killed at any moment leaves the old office or the restored one,
**      complete, never a mixture;
**   6. it removes the directory with what is left.
** Any failure or a Cancel before step 5 removes the new directory and
** leaves the office's databases exactly as they were.
*/
#pragma once

#include "archive/backup.h"

/* Restores the archive pszArchive into the database directory pszDataDir
** (which must exist; it may hold no office yet). BACKUP_DONE,
** BACKUP_FAILED, BACKUP_CANCELLED or BACKUP_BUSY, each after its message
** unless cancelled. Options may be nullptr. */
int RestoreOffice(HWND hwnd, LPCSTR pszArchive, LPCSTR pszDataDir, const BACKUPOPTIONS* pOptions);
