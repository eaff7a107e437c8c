/*
** What backup.cpp and restore.cpp share (internal to them): the database
** directory as a POSIX path, their work directories beside the databases,
** the office lock, and the archive options that pass the archive's
** messages and volumes on to the caller's functions while reporting the
** archive's progress as a step of the backup or restore.
*/
#pragma once

#include "archive/backup.h"

#include <string>

/* The database directory named by pszDataDir (DOS-style or POSIX) as an
** absolute POSIX path; FALSE when it is not an existing directory. */
bool BackupDirectory(LPCSTR pszDataDir, std::string* pDir);

/* TRUE when path is a regular file that starts like an SQLite database
** (checked without following a link or waiting on a FIFO). */
bool BackupIsOfficeFile(const std::string& path);

/* Makes a new directory dir/prefixXXXXXX readable by its owner alone. */
bool BackupMakeWorkDirectory(const std::string& dir, const char* prefix, std::string* pWork);

/* Removes a work directory and the files in it ("" does nothing). */
void BackupRemoveWorkDirectory(const std::string& work);

/* Takes the office lock of dir, shared or exclusive, without waiting: BACKUP_DONE
** (*pfd the descriptor to give back, or -1 when the program's own lock is
** used), BACKUP_BUSY, or BACKUP_FAILED when there can be no lock file. */
int BackupLockOffice(const std::string& dir, bool bExclusive, int* pfd);
void BackupUnlockOffice(const std::string& dir, int fd);

/* Archive options that forward to the caller's and report progress. */
struct ARCHIVERELAY {
    ARCHIVEOPTIONS options;          /* what the archive code is given */
    const BACKUPOPTIONS* pBackup;    /* the caller's */
    int stage;                       /* the step the archive's progress belongs to */
    uint64_t cbTotal;                /* the bytes that make 100 % */
    bool bCancelled;                 /* the caller said stop */
};
void BackupRelayInit(ARCHIVERELAY* pRelay, const BACKUPOPTIONS* pBackup, int stage, uint64_t cbTotal);

/* Asks the caller's progress function; false when it says stop. */
bool BackupTell(const BACKUPOPTIONS* pBackup, int stage, int percent);
