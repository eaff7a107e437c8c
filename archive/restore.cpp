/*
** Restore of an office's databases (restore.h gives the steps).
**
** Crash safety. Until the rename of step 5 the office file has not been
** touched but for applying its own write-ahead log, which changes no data.
** The restored file reaches the disk (fsync) before the rename and the
** directory after it. The old office's log must be gone before the rename,
** or SQLite would apply it to the restored file: it is applied and removed
** by a checkpoint, and a log that cannot be applied (an office too damaged
** to open) is moved into the work directory first.
*/
#include "archive/restore.h"
#include "archive/backup_files.h"

#include "masters/password.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "resources/ids/app.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/records.h"

#include <sqlite3.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

/* Work directories of a restore or backup that was killed. */
constexpr const char* kWorkPrefixes[] = {".cx-restore-", ".cx-backup-"};

bool exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool syncPath(const std::string& path, bool bDirectory)
{
    int fd = open(path.c_str(), (bDirectory ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

/* Removes what restores and backups that were killed left in dir. Runs
** under the exclusive lock, so none of them is still at work. */
void removeLeftovers(const std::string& dir)
{
    DIR* dp = opendir(dir.c_str());
    if (!dp)
        return;
    std::vector<std::string> found;
    while (struct dirent* e = readdir(dp)) {
        for (const char* prefix : kWorkPrefixes)
            if (std::strncmp(e->d_name, prefix, std::strlen(prefix)) == 0)
                found.push_back(dir + "/" + e->d_name);
    }
    closedir(dp);
    for (const std::string& w : found) {
        struct stat st {};
        if (lstat(w.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            BackupRemoveWorkDirectory(w);
    }
}

/* Reads the company profile of the office in dir; FALSE when there is none
** or it cannot be read. */
bool readProfile(const std::string& dir, COMPANYPROFILE* pProfile)
{
    TASK task {};
    EngineBeginTask(&task);
    EngineSetGlobalPath(dir.c_str(), &task);
    bool ok = EngineOpenFirst(DB_GEN, "o", &task) == ENGINE_S_OKAY &&
              EngineFirstOfType(RT_COMPANYPROFILE, &task, 0) == ENGINE_S_OKAY &&
              EngineReadRecord(pProfile, &task, 0) == ENGINE_S_OKAY;
    EngineEndTask(&task);
    return ok;
}

/* Puts the kept password and protection into the profile of the office in
** dir. FALSE when it cannot be written. */
bool keepPassword(const std::string& dir, const PASSWORDSTATE* pKept)
{
    TASK task {};
    EngineBeginTask(&task);
    EngineSetGlobalPath(dir.c_str(), &task);
    COMPANYPROFILE profile;
    std::memset(&profile, 0, sizeof profile);
    bool ok = EngineOpenFirst(DB_GEN, "o", &task) == ENGINE_S_OKAY &&
              EngineFirstOfType(RT_COMPANYPROFILE, &task, 0) == ENGINE_S_OKAY &&
              EngineReadRecord(&profile, &task, 0) == ENGINE_S_OKAY;
    if (ok) {
        PasswordRestoreState(&profile, pKept);
        ok = EngineBeginTransaction() == ENGINE_S_OKAY;
        if (ok && EngineWriteRecord(&profile, &task, 0) != ENGINE_S_OKAY) {
            EngineRollback();
            ok = false;
        }
        ok = ok && EngineCommit() == ENGINE_S_OKAY;
    }
    PasswordWipe(&profile, sizeof profile);
    if (EngineEndTask(&task) != ENGINE_S_OKAY)
        ok = false;
    return ok;
}

/* Applies the office's write-ahead log to the office file and removes it;
** a log that cannot be applied is moved into work. FALSE when a log stays
** beside the office (another program has it open). */
bool settleLog(const std::string& office, const std::string& work)
{
    std::string wal = office + "-wal";
    std::string shm = office + "-shm";
    if (exists(wal) && BackupIsOfficeFile(office)) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(office.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    struct stat st {};
    if (lstat(wal.c_str(), &st) == 0 && st.st_size > 0 && rename(wal.c_str(), (work + "/old.db-wal").c_str()) != 0)
        return false;
    if (exists(wal) && unlink(wal.c_str()) != 0)
        return false;
    if (exists(shm))
        unlink(shm.c_str());
    return !exists(wal);
}

/* Steps 2 to 6 under the lock. */
int restoreLocked(HWND hwnd, LPCSTR pszArchive, const std::string& dir, const BACKUPOPTIONS* o)
{
    removeLeftovers(dir);
    std::string work;
    if (!BackupMakeWorkDirectory(dir, kWorkPrefixes[0], &work)) {
        BackupReport(hwnd, o, IDS_RESTOREFAILED);
        return BACKUP_FAILED;
    }
    std::string office = dir + "/" + BACKUP_OFFICE_FILE;
    std::string restored = work + "/" + BACKUP_OFFICE_FILE;
    int rc = BACKUP_DONE;

    /* 2. Unpack. The archive reports its own failures. */
    struct stat st {};
    ARCHIVERELAY relay;
    BackupRelayInit(&relay, o, RESTORE_STAGE_UNPACK, stat(pszArchive, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0);
    int n = DecompressEx(hwnd, pszArchive, work.c_str(), &relay.options);
    if (relay.bCancelled)
        rc = BACKUP_CANCELLED;
    else if (n <= 0) {
        BackupReport(hwnd, o, IDS_RESTOREFAILED);
        rc = BACKUP_FAILED;
    } else if (!BackupIsOfficeFile(restored)) {
        BackupReport(hwnd, o, IDS_NOTBACKUP);
        rc = BACKUP_FAILED;
    }

    /* 3. Check what was unpacked. */
    if (rc == BACKUP_DONE && !BackupTell(o, RESTORE_STAGE_CHECK, 0))
        rc = BACKUP_CANCELLED;
    if (rc == BACKUP_DONE && EngineCheckDirectory(work.c_str(), nullptr, nullptr) != 0) {
        BackupReport(hwnd, o, IDS_NOTBACKUP);
        rc = BACKUP_FAILED;
    }
    if (rc == BACKUP_DONE && !BackupTell(o, RESTORE_STAGE_CHECK, 100))
        rc = BACKUP_CANCELLED;

    /* 4. The current password and protection stay; an office that has no
    ** readable profile (none yet, or too damaged) keeps the backup's. */
    if (rc == BACKUP_DONE) {
        COMPANYPROFILE current;
        std::memset(&current, 0, sizeof current);
        if (exists(office) && readProfile(dir, &current)) {
            PASSWORDSTATE kept;
            PasswordSaveState(&current, &kept);
            if (!keepPassword(work, &kept))
                rc = BACKUP_FAILED;
            PasswordWipe(&kept, sizeof kept);
        }
        PasswordWipe(&current, sizeof current);
        /* The check's and the password's connections may leave a log of
        ** their own behind; the file alone is put in place. */
        if (rc == BACKUP_DONE && (!settleLog(restored, work) || !syncPath(restored, false)))
            rc = BACKUP_FAILED;
        if (rc == BACKUP_FAILED)
            BackupReport(hwnd, o, IDS_RESTOREFAILED);
    }
    if (rc == BACKUP_DONE && !BackupTell(o, RESTORE_STAGE_SWAP, 0))
        rc = BACKUP_CANCELLED;

    /* 5. The swap: one rename. */
    if (rc == BACKUP_DONE) {
        if (!settleLog(office, work)) {
            BackupReport(hwnd, o, IDS_BACKUPINUSE);
            rc = BACKUP_BUSY;
        } else if (rename(restored.c_str(), office.c_str()) != 0) {
            BackupReport(hwnd, o, IDS_RESTOREFAILED);
            rc = BACKUP_FAILED;
        } else {
            syncPath(dir, true);
            BackupTell(o, RESTORE_STAGE_SWAP, 100);
        }
    }

    /* 6. */
    BackupRemoveWorkDirectory(work);
    return rc;
}

} // namespace

int RestoreOffice(HWND hwnd, LPCSTR pszArchive, LPCSTR pszDataDir, const BACKUPOPTIONS* pOptions)
{
    const BACKUPOPTIONS kDefaults {};
    const BACKUPOPTIONS* o = pOptions ? pOptions : &kDefaults;
    std::string dir;
    if (!BackupDirectory(pszDataDir, &dir)) {
        BackupReport(hwnd, o, IDS_RESTOREFAILED);
        return BACKUP_FAILED;
    }
    char szArchive[CX_MAX_PATH];
    if (PlatformMapDosName(pszArchive, szArchive, sizeof szArchive) != ERROR_SUCCESS) {
        BackupReport(hwnd, o, IDS_RESTOREFAILED);
        return BACKUP_FAILED;
    }
    /* 1. */
    int fdLock = -1;
    int rc = BackupLockOffice(dir, true, &fdLock);
    if (rc != BACKUP_DONE) {
        BackupReport(hwnd, o, rc == BACKUP_BUSY ? IDS_BACKUPINUSE : IDS_RESTOREFAILED);
        return rc;
    }
    rc = restoreLocked(hwnd, szArchive, dir, o);
    BackupUnlockOffice(dir, fdLock);
    return rc;
}
