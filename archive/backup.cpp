/*
** Backup of an office's databases and the office lock (backup.h).
**
** The snapshot. SQLite's online backup copies the office page by page; the
** source connection holds one read transaction around every step, so all
** steps read the same committed state of the write-ahead log whatever other
** programs commit meanwhile, and the copy never starts over. The copy goes
** to a temporary directory beside the databases (same file system, so
** it has the room the office has) and is written without a journal: it is
** thrown away whatever happens.
*/
#include "archive/backup.h"
#include "archive/backup_files.h"

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "resources/ids/app.h"

#include <sqlite3.h>

#include <cerrno>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSnapshotStep = 1024;   /* pages copied between two progress reports */

/* The lock the program holds for its life. */
int fdHeld = -1;
std::string dirHeld;

/* The relay's functions: the caller's, with the caller's context. */
int relayMessage(void* pCtx, int kind, UINT ids, HWND hwnd, LPCSTR pszText, LPCSTR pszCaption, UINT flags)
{
    const ARCHIVEOPTIONS& a = static_cast<ARCHIVERELAY*>(pCtx)->pBackup->archive;
    return a.pfnMessage(a.pCtx, kind, ids, hwnd, pszText, pszCaption, flags);
}

void relayVolumeName(void* pCtx, int nVolume, LPCSTR pszArchive, LPSTR pszOut, int cchOut)
{
    const ARCHIVEOPTIONS& a = static_cast<ARCHIVERELAY*>(pCtx)->pBackup->archive;
    a.pfnVolumeName(a.pCtx, nVolume, pszArchive, pszOut, cchOut);
}

void relayFileDone(void* pCtx, LPCSTR pszName, uint64_t cbSize, HFILE hfOut)
{
    const ARCHIVEOPTIONS& a = static_cast<ARCHIVERELAY*>(pCtx)->pBackup->archive;
    a.pfnFileDone(a.pCtx, pszName, cbSize, hfOut);
}

BOOL relayProgress(void* pCtx, uint64_t cbDone)
{
    ARCHIVERELAY* r = static_cast<ARCHIVERELAY*>(pCtx);
    uint64_t percent = r->cbTotal ? cbDone * 100 / r->cbTotal : 100;
    if (!BackupTell(r->pBackup, r->stage, percent > 100 ? 100 : static_cast<int>(percent)))
        r->bCancelled = true;
    return r->bCancelled ? FALSE : TRUE;
}

/* Copies the office file source into the new file copy as one consistent
** state. BACKUP_DONE, BACKUP_FAILED or BACKUP_CANCELLED. */
int snapshotOffice(const std::string& source, const std::string& copy, const BACKUPOPTIONS* o)
{
    if (!BackupIsOfficeFile(source))
        return BACKUP_FAILED;
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(source.c_str(), &src, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, 5000);
        rc = sqlite3_exec(src, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(copy.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    int result = rc == SQLITE_OK ? BACKUP_DONE : BACKUP_FAILED;
    if (result == BACKUP_DONE) {
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b)
            result = BACKUP_FAILED;
        while (b) {
            rc = sqlite3_backup_step(b, kSnapshotStep);
            if (rc == SQLITE_DONE)
                break;
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                sqlite3_sleep(20);
                continue;
            }
            if (rc != SQLITE_OK) {
                result = BACKUP_FAILED;
                break;
            }
            int total = sqlite3_backup_pagecount(b);
            int done = total - sqlite3_backup_remaining(b);
            if (!BackupTell(o, BACKUP_STAGE_SNAPSHOT, total ? static_cast<int>(100LL * done / total) : 100)) {
                result = BACKUP_CANCELLED;
                break;
            }
        }
        if (b && sqlite3_backup_finish(b) != SQLITE_OK && result == BACKUP_DONE)
            result = BACKUP_FAILED;
    }
    sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
    if (sqlite3_close(dst) != SQLITE_OK && result == BACKUP_DONE)
        result = BACKUP_FAILED;
    sqlite3_close(src);
    return result;
}

} // namespace

bool BackupTell(const BACKUPOPTIONS* o, int stage, int percent)
{
    return !o->pfnProgress || o->pfnProgress(o->pCtx, stage, percent);
}

void BackupRelayInit(ARCHIVERELAY* r, const BACKUPOPTIONS* o, int stage, uint64_t cbTotal)
{
    r->options = o->archive;
    r->pBackup = o;
    r->stage = stage;
    r->cbTotal = cbTotal;
    r->bCancelled = false;
    r->options.pCtx = r;
    r->options.pfnMessage = o->archive.pfnMessage ? relayMessage : nullptr;
    r->options.pfnVolumeName = o->archive.pfnVolumeName ? relayVolumeName : nullptr;
    r->options.pfnFileDone = o->archive.pfnFileDone ? relayFileDone : nullptr;
    r->options.pfnProgress = relayProgress;
}

/* ---- files and directories ------------------------------------------------ */

bool BackupDirectory(LPCSTR pszDataDir, std::string* pDir)
{
    char sz[CX_MAX_PATH];
    if (PlatformMapDosName(pszDataDir && *pszDataDir ? pszDataDir : ".", sz, sizeof sz) != ERROR_SUCCESS)
        return false;
    struct stat st {};
    if (stat(sz, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *pDir = sz;
    while (pDir->size() > 1 && pDir->back() == '/')
        pDir->pop_back();
    return true;
}

bool BackupIsOfficeFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    char ab[16] = {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read(fd, ab, sizeof ab) == static_cast<ssize_t>(sizeof ab) &&
              std::memcmp(ab, "SQLite format 3", 16) == 0;
    close(fd);
    return ok;
}

bool BackupMakeWorkDirectory(const std::string& dir, const char* prefix, std::string* pWork)
{
    std::string t = dir + "/" + prefix + "XXXXXX";
    if (!mkdtemp(t.data()))
        return false;
    *pWork = t;
    return true;
}

void BackupRemoveWorkDirectory(const std::string& work)
{
    if (work.empty())
        return;
    if (DIR* dp = opendir(work.c_str())) {
        while (struct dirent* e = readdir(dp)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                unlink((work + "/" + e->d_name).c_str());
        }
        closedir(dp);
    }
    rmdir(work.c_str());
}

void BackupReport(HWND hwnd, const BACKUPOPTIONS* o, UINT ids)
{
    char sz[256];
    LoadString(0, ids, sz, sizeof sz);
    const ARCHIVEOPTIONS* a = o ? &o->archive : nullptr;
    if (a && a->pfnMessage)
        a->pfnMessage(a->pCtx, ARCMSG_ERROR, ids, hwnd, sz, nullptr, MB_OK | MB_ICONEXCLAMATION);
    else
        MessageBox(hwnd, sz, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* ---- the office lock ------------------------------------------------------ */

int BackupLockOffice(const std::string& dir, bool bExclusive, int* pfd)
{
    *pfd = -1;
    if (fdHeld >= 0 && dirHeld == dir) {
        /* The program's own lock: a backup shares it, a restore turns it
        ** exclusive for as long as it runs. */
        if (bExclusive && flock(fdHeld, LOCK_EX | LOCK_NB) != 0)
            return BACKUP_BUSY;
        return BACKUP_DONE;
    }
    int fd = open((dir + "/" + BACKUP_LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
    if (fd < 0)
        return BACKUP_FAILED;
    if (flock(fd, (bExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        close(fd);
        return BACKUP_BUSY;
    }
    *pfd = fd;
    return BACKUP_DONE;
}

void BackupUnlockOffice(const std::string& dir, int fd)
{
    if (fd >= 0)
        close(fd);
    else if (fdHeld >= 0 && dirHeld == dir)
        flock(fdHeld, LOCK_SH);
}

BOOL OfficeLockHold(LPCSTR pszDataDir)
{
    OfficeLockRelease();
    std::string dir;
    if (!BackupDirectory(pszDataDir, &dir) || !BackupIsOfficeFile(dir + "/" + BACKUP_OFFICE_FILE))
        return FALSE;
    int fd = open((dir + "/" + BACKUP_LOCK_FILE).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
    if (fd < 0)
        return FALSE;
    /* A restore holds the lock only while it runs: wait for it. */
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    fdHeld = fd;
    dirHeld = dir;
    return TRUE;
}

void OfficeLockRelease()
{
    if (fdHeld >= 0)
        close(fdHeld);
    fdHeld = -1;
    dirHeld.clear();
}

/* ---- backup --------------------------------------------------------------- */

int BackupOffice(HWND hwnd, LPCSTR pszDataDir, LPCSTR pszArchive, const BACKUPOPTIONS* pOptions)
{
    const BACKUPOPTIONS kDefaults {};
    const BACKUPOPTIONS* o = pOptions ? pOptions : &kDefaults;
    std::string dir;
    if (!BackupDirectory(pszDataDir, &dir)) {
        BackupReport(hwnd, o, IDS_BACKUPFAILED);
        return BACKUP_FAILED;
    }
    int fdLock = -1;
    int rc = BackupLockOffice(dir, false, &fdLock);
    if (rc == BACKUP_BUSY) {
        BackupReport(hwnd, o, IDS_BACKUPINUSE);
        return BACKUP_FAILED;
    }
    /* Without a lock file (a read-only directory) the backup still reads a
    ** consistent snapshot; only a restore could not be kept out. */
    std::string work;
    if (!BackupMakeWorkDirectory(dir, ".cx-backup-", &work)) {
        BackupUnlockOffice(dir, fdLock);
        BackupReport(hwnd, o, IDS_BACKUPFAILED);
        return BACKUP_FAILED;
    }
    std::string copy = work + "/" + BACKUP_OFFICE_FILE;
    rc = snapshotOffice(dir + "/" + BACKUP_OFFICE_FILE, copy, o);
    BackupUnlockOffice(dir, fdLock);
    if (rc == BACKUP_DONE) {
        struct stat st {};
        ARCHIVERELAY relay;
        BackupRelayInit(&relay, o, BACKUP_STAGE_PACK, stat(copy.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0);
        LPCSTR apszSources[1] = {copy.c_str()};
        relay.options.apszSources = apszSources;
        char abName[ARCHIVE_NAME_SIZE] = {};
        std::memcpy(abName, BACKUP_OFFICE_FILE, sizeof BACKUP_OFFICE_FILE);
        if (CompressEx(hwnd, abName, 1, pszArchive, &relay.options) != 1)
            rc = relay.bCancelled ? BACKUP_CANCELLED : BACKUP_FAILED;
    }
    BackupRemoveWorkDirectory(work);
    if (rc == BACKUP_FAILED)
        BackupReport(hwnd, o, IDS_BACKUPFAILED);
    return rc;
}
