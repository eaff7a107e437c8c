/*
** Backup and restore of an office's databases: the code that the program's
** System menu, its shutdown offer and cardinex-db run alike.
**
** The seven databases are table sets of one SQLite file in the database
** directory, "cardinex.db" (docs/store-engine.md), so a backup is an archive
** holding that one file under that name.
**
** Backup reads the office as a consistent snapshot: SQLite's online backup
** copies it, inside one read transaction, into a temporary directory beside
** the databases, so that a program writing meanwhile neither stops it nor
** gets into the copy half-done. The snapshot is packed into the archive,
** which is written under a temporary name and takes its name only when it
** is complete (archive.h); the snapshot is removed in any case.
**
** Restore: restore.h.
**
** The office lock. Every program that uses an office holds a lock on the
** file "cardinex.lock" in its database directory: the application for as
** long as it runs (OfficeLockHold) and a backup while it reads, both shared;
** a restore takes it exclusively, so it refuses while the program or a
** backup has the office open, and the program waits at start while a restore
** runs. The lock is flock(2) on that file, which lives as long as the
** directory and is never part of a backup.
*/
#pragma once

#include "archive/archive.h"

#include <cstdint>

/* The office file, the only member of a backup. */
constexpr char BACKUP_OFFICE_FILE[] = "cardinex.db";
/* The lock file beside it. */
constexpr char BACKUP_LOCK_FILE[] = "cardinex.lock";

/* Results of BackupOffice and RestoreOffice. */
constexpr int BACKUP_DONE = 1;
constexpr int BACKUP_FAILED = 0;      /* after its message; nothing changed */
constexpr int BACKUP_CANCELLED = -1;  /* the progress function said stop; nothing changed */
constexpr int BACKUP_BUSY = -2;       /* restore: the office is in use (message shown) */

/* The steps that the progress function hears about. */
enum BackupStage {
    BACKUP_STAGE_SNAPSHOT,   /* copying the office */
    BACKUP_STAGE_PACK,       /* writing the archive */
    RESTORE_STAGE_UNPACK,    /* reading the archive */
    RESTORE_STAGE_CHECK,     /* checking what was unpacked */
    RESTORE_STAGE_SWAP,      /* putting it in place: no cancelling from here on */
};

/* Told how far a step is (0-100); FALSE cancels while cancelling is still
** possible. */
typedef BOOL (*BACKUPPROGRESSPROC)(void* pCtx, int stage, int percent);

/* What a backup or restore may be told. A zero structure asks for the
** defaults: message boxes owned by the window given, the table files the
** settings name, one archive file. */
struct BACKUPOPTIONS {
    ARCHIVEOPTIONS archive;          /* prompts, volumes and tables of the archive; its
                                        progress function is the backup's own */
    BACKUPPROGRESSPROC pfnProgress;
    void* pCtx;                      /* handed to pfnProgress */
};

/* Backs the office of the database directory pszDataDir up into the archive
** pszArchive. BACKUP_DONE, BACKUP_FAILED or BACKUP_CANCELLED; a backup that
** did not finish leaves no archive under that name (an older file there
** stays as it was). Options may be nullptr. */
int BackupOffice(HWND hwnd, LPCSTR pszDataDir, LPCSTR pszArchive, const BACKUPOPTIONS* pOptions);

/* Takes the shared office lock on pszDataDir for the rest of the program's
** life (a second call moves it to another directory), waiting while a
** restore holds it. FALSE when the directory holds no office or the lock
** file cannot be made (a read-only directory); the program then runs
** without it. */
BOOL OfficeLockHold(LPCSTR pszDataDir);
void OfficeLockRelease();

/* Shows string ids of the string table (or the options' message function
** answers it). */
void BackupReport(HWND hwnd, const BACKUPOPTIONS* pOptions, UINT ids);
