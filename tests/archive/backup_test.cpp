/*
** Backup and restore of whole offices: a made-up office backed up and
** restored record for record, a snapshot taken while the office is being
** written, the password kept, backups over several volumes, and every way a
** restore can fail leaving the office exactly as it was.
*/
#include "archive/backup.h"
#include "archive/restore.h"
#include "masters/password.h"
#include "platform/diskspace.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/records.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"
#include "tools/cardinex-db/generate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Generates two offices once per process and gives each test its own copy, which it may damage or
// replace freely. Results are judged in three ways: raw bytes show that a file was not touched,
// SQL queries show that two offices hold equal rows, and the engine reads and writes single
// records. BackupTest supplies the directories, the box recorder and the cleaning up; fixtures
// derived from it add a tiny disk and the command-line tool. Progress callbacks let a test act, or
// cancel by returning FALSE, at a chosen stage of a backup or restore.
std::string bytesOf(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void putBytes(const fs::path& p, const std::string& b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
}

std::vector<std::string> names(const fs::path& d)
{
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(d))
        v.push_back(e.path().filename().string());
    // Directory iteration has no defined order. Sorting lets tests compare the complete list, so
    // that a temporary file left behind shows up as an extra name.
    std::sort(v.begin(), v.end());
    return v;
}

/* "" when the offices of the two directories hold the same rows in every
** table (records, keys, set members, meta), else the first table that
** differs. */
std::string differences(const fs::path& a, const fs::path& b)
{
    sqlite3* db = nullptr;
    std::string out;
    sqlite3_open_v2((a / "cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string attach = "ATTACH '" + (b / "cardinex.db").string() + "' AS other";
    // The second office is attached to the same connection, so one query can see both. If
    // attaching fails, the queries below do not prepare and the first table is reported as
    // different.
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_schema WHERE type = 'table' ORDER BY name", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    // Without this, a database that could not be opened would give an empty table list, the loop
    // would compare nothing and the offices would seem equal.
    if (tables.size() < 28)
        out = "too few tables";
    for (const std::string& t : tables) {
        // Equal counts and a one-way EXCEPT are enough together when the rows of a table are
        // distinct. With rows {1, 2} against {1, 2, 3} the EXCEPT finds nothing, but the counts 2
        // and 3 differ; with {1, 2} against {1, 3} the counts agree and the EXCEPT finds 2.
        std::string q = "SELECT (SELECT count(*) FROM main." + t + ") = (SELECT count(*) FROM other." + t +
                        ") AND NOT EXISTS (SELECT * FROM main." + t + " EXCEPT SELECT * FROM other." + t + ")";
        sqlite3_stmt* c = nullptr;
        // A query that does not prepare or gives no row counts as a difference, and only the first
        // table found is kept in out.
        if (sqlite3_prepare_v2(db, q.c_str(), -1, &c, nullptr) != SQLITE_OK || sqlite3_step(c) != SQLITE_ROW ||
            sqlite3_column_int(c, 0) != 1)
            out = out.empty() ? t : out;
        sqlite3_finalize(c);
    }
    sqlite3_close(db);
    return out;
}

/* The company profile of an office, read through the engine. */
COMPANYPROFILE profileOf(const fs::path& dir)
{
    COMPANYPROFILE p;
    std::memset(&p, 0, sizeof p);
    TASK task {};
    EngineBeginTask(&task);
    EngineSetGlobalPath(dir.c_str(), &task);
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function returning a
    // profile cannot do. After a failure the caller gets the zeroed record.
    EXPECT_EQ(EngineOpenFirst(DB_GEN, "o", &task), ENGINE_S_OKAY);
    EXPECT_EQ(EngineFirstOfType(RT_COMPANYPROFILE, &task, 0), ENGINE_S_OKAY);
    EXPECT_EQ(EngineReadRecord(&p, &task, 0), ENGINE_S_OKAY);
    EngineEndTask(&task);
    return p;
}

// Changes fields of the profile in place. The whole record is read in a task of its own, change
// edits the copy, and a second task finds the same record again and writes everything back, so
// fields that change leaves alone keep their values.
void writeProfile(const fs::path& dir, const std::function<void(COMPANYPROFILE*)>& change)
{
    COMPANYPROFILE p = profileOf(dir);
    change(&p);
    TASK task {};
    EngineBeginTask(&task);
    EngineSetGlobalPath(dir.c_str(), &task);
    ASSERT_EQ(EngineOpenFirst(DB_GEN, "o", &task), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFirstOfType(RT_COMPANYPROFILE, &task, 0), ENGINE_S_OKAY);
    ASSERT_EQ(EngineWriteRecord(&p, &task, 0), ENGINE_S_OKAY);
    EngineEndTask(&task);
}

/* Adds an activity named name through the engine. */
void addActivity(const fs::path& dir, const char* name)
{
    ACTIVITY a;
    // Zeroes the fields that are not set here, so that no stray stack bytes reach the database.
    std::memset(&a, 0, sizeof a);
    std::snprintf(a.szName, sizeof a.szName, "%s", name);
    TASK task {};
    // Uses a task of its own from begin to end, because the snapshot test calls this from inside a
    // running backup.
    EngineBeginTask(&task);
    EngineSetGlobalPath(dir.c_str(), &task);
    ASSERT_EQ(EngineOpenFirst(DB_ACT, "o", &task), ENGINE_S_OKAY);
    ASSERT_EQ(EngineCreateRecord(RT_ACTIVITY, &a, &task, 0), ENGINE_S_OKAY);
    EngineEndTask(&task);
}

/* Made once: a small made-up office, and another one of other records. */
struct Offices {
    fs::path old, other;
};

// The static is filled by the first caller and shared by all tests after it, since generating
// thousands of forms for each test would be slow. Treat both directories as read-only: a test that
// wrote here would change the starting point of the others.
const Offices& offices()
{
    static Offices o = [] {
        Offices r;
        fs::path base = fs::path(scratch::root()) / "offices";
        fs::remove_all(base);
        r.old = base / "old";
        r.other = base / "other";
        GENERATEOPTIONS g;
        g.nClients = 150;
        g.nProfessionals = 8;
        g.nActivities = 12;
        g.nForms = 6000;
        GENERATECOUNTS counts {};
        fs::create_directories(r.old);
        fs::create_directories(r.other);
        EXPECT_EQ(GenerateOffice(r.old.c_str(), &g, &counts, false), 0);
        // Another seed and smaller counts make the records differ, so that a restore from one
        // office over the other can be recognised. The options not set again, 8 professionals and
        // 12 activities, carry over.
        g.nSeed = 7;
        g.nClients = 60;
        g.nForms = 2000;
        EXPECT_EQ(GenerateOffice(r.other.c_str(), &g, &counts, false), 0);
        return r;
    }();
    return o;
}

class BackupTest : public ::testing::Test {
protected:
    fs::path dir, office;
    BoxRecorder boxes;

    void SetUp() override
    {
        CxRegisterAppResources();
        dir = scratch::freshDirectory();
        office = dir / "office";
        fs::create_directories(office);
        // Only the database is copied. The cardinex.lock that tests later find beside it is
        // created by the backup or restore itself.
        fs::copy_file(offices().old / "cardinex.db", office / "cardinex.db");
        // A box that a test did not foresee is answered with Cancel, so it stops the operation.
        // The truncated archive relies on this when it is asked for disk 2.
        boxes.fallback = AnswerCancel;
        boxes.limit = 20;
        RecordBoxes(&boxes);
    }
    void TearDown() override
    {
        StopRecordingBoxes();
        // The free space function is global to the process; left in place, it would give the next
        // test a made-up disk size.
        PlatformSetFreeSpaceFunction(nullptr);
        // Drops a lock taken with OfficeLockHold even when the test stopped at a failed assertion
        // before releasing it.
        OfficeLockRelease();
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    /* A backup of the other office, as archive name. */
    std::string otherBackup(const char* name = "other.pac")
    {
        fs::path d = dir / "otheroffice";
        fs::create_directories(d);
        // Overwriting lets a test call this more than once, each time from an unchanged copy of
        // the other office.
        fs::copy_file(offices().other / "cardinex.db", d / "cardinex.db", fs::copy_options::overwrite_existing);
        EXPECT_EQ(BackupOffice(0, d.c_str(), path(name).c_str(), nullptr), BACKUP_DONE);
        return path(name);
    }
};

} // namespace

TEST_F(BackupTest, AnOfficeBackedUpAndRestoredIntoAFreshDirectoryIsEqualRecordForRecord)
{
    ASSERT_EQ(BackupOffice(0, office.c_str(), path("12-21-26.PAC").c_str(), nullptr), BACKUP_DONE);
    EXPECT_EQ(names(office), (std::vector<std::string> {"cardinex.db", "cardinex.lock"})) << "no snapshot left";
    // The archive holds the whole office, so its mode must be exactly 0600, with no access for
    // group or others.
    EXPECT_EQ(fs::status(path("12-21-26.PAC")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    fs::path fresh = dir / "fresh";
    fs::create_directories(fresh);
    ASSERT_EQ(RestoreOffice(0, path("12-21-26.PAC").c_str(), fresh.c_str(), nullptr), BACKUP_DONE);
    EXPECT_EQ(names(fresh), (std::vector<std::string> {"cardinex.db", "cardinex.lock"}));
    EXPECT_EQ(EngineCheckDirectory(fresh.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(differences(office, fresh), "");
    EXPECT_TRUE(boxes.shown.empty());

    /* And over an office with other records. */
    ASSERT_EQ(RestoreOffice(0, otherBackup().c_str(), fresh.c_str(), nullptr), BACKUP_DONE);
    // Equality with the other office shows that the restore replaces the records and does not
    // merge them with those already there.
    EXPECT_EQ(differences(offices().other, fresh), "");
}

TEST_F(BackupTest, TheSnapshotIsTheOfficeAsItWasWhenTheBackupBegan)
{
    /* Another program writes while the copy is being made. */
    struct Writer {
        fs::path office;
        int writes = 0;
    } w {office};
    BACKUPOPTIONS o {};
    o.pCtx = &w;
    // A lambda without captures converts to the plain function pointer the options need, so the
    // state travels through pCtx. Each snapshot report adds one activity, which puts a write
    // between two steps of the copy.
    o.pfnProgress = [](void* pCtx, int stage, int) -> BOOL {
        Writer* w = static_cast<Writer*>(pCtx);
        if (stage == BACKUP_STAGE_SNAPSHOT) {
            char name[32];
            std::snprintf(name, sizeof name, "Written meanwhile %d", w->writes++);
            addActivity(w->office, name);
        }
        return TRUE;
    };
    fs::path before = dir / "before";
    fs::create_directories(before);
    // The reference copy must be taken before the backup starts, because the callback changes the
    // office from then on.
    fs::copy_file(office / "cardinex.db", before / "cardinex.db");

    ASSERT_EQ(BackupOffice(0, office.c_str(), path("a.pac").c_str(), &o), BACKUP_DONE);
    // If no write happened during the copy, the comparisons below would prove nothing about a
    // snapshot.
    ASSERT_GE(w.writes, 1) << "written between the copy's steps";
    fs::path fresh = dir / "fresh";
    fs::create_directories(fresh);
    ASSERT_EQ(RestoreOffice(0, path("a.pac").c_str(), fresh.c_str(), nullptr), BACKUP_DONE);
    // Read together with the next check: the archive equals the office before the writes and
    // differs from the office after them.
    EXPECT_EQ(differences(before, fresh), "");
    EXPECT_NE(differences(office, fresh), "") << "the writes reached the office";
}

TEST_F(BackupTest, ARestoreKeepsThePasswordAndProtectionOfTheOffice)
{
    writeProfile(office, [](COMPANYPROFILE* p) {
        ASSERT_EQ(PasswordSet(p, "alpha"), 1);
        std::strcpy(p->szCompanyName, "Before");
    });
    ASSERT_EQ(BackupOffice(0, office.c_str(), path("a.pac").c_str(), nullptr), BACKUP_DONE);
    // Changes the password and the name after the backup. The restore must then bring back the
    // name "Before" from the archive but keep the password "beta" of the office.
    writeProfile(office, [](COMPANYPROFILE* p) {
        ASSERT_EQ(PasswordSet(p, "beta"), 1);
        std::strcpy(p->szCompanyName, "After");
    });
    ASSERT_EQ(RestoreOffice(0, path("a.pac").c_str(), office.c_str(), nullptr), BACKUP_DONE);
    COMPANYPROFILE p = profileOf(office);
    EXPECT_STREQ(p.szCompanyName, "Before") << "the rest of the profile is the backup's";
    EXPECT_TRUE(PasswordIsOn(&p));
    EXPECT_EQ(PasswordMatches(&p, "beta"), 1);
    EXPECT_EQ(PasswordMatches(&p, "alpha"), 0);

    /* Protection turned off since the backup stays off. */
    writeProfile(office, [](COMPANYPROFILE* p) { PasswordTurnOff(p); });
    // The archive still carries the profile protected with "alpha", so protection would come back
    // here if the restore took it from the backup.
    ASSERT_EQ(RestoreOffice(0, path("a.pac").c_str(), office.c_str(), nullptr), BACKUP_DONE);
    p = profileOf(office);
    EXPECT_FALSE(PasswordIsOn(&p));
}

TEST_F(BackupTest, EveryFailedRestoreLeavesTheOfficeExactlyAsItWas)
{
    std::string good = otherBackup();
    std::string archive = bytesOf(good);
    std::string original = bytesOf(office / "cardinex.db");

    /* An archive of one member "cardinex.db" holding the given bytes. */
    auto archiveOf = [&](const std::string& content, const char* member = "cardinex.db") {
        // Emptied on each call, so the directory holds only the member asked for. The archive
        // itself is always made.pac, and each call replaces the one before.
        fs::path d = dir / "member";
        fs::remove_all(d);
        fs::create_directories(d);
        putBytes(d / member, content);
        char entry[ARCHIVE_NAME_SIZE] = {};
        std::strcpy(entry, member);
        ARCHIVEOPTIONS o {};
        // The options keep only a pointer to the directory name, so the string has to be a named
        // variable that lives until CompressEx is done.
        std::string s = d.string();
        o.pszDirectory = s.c_str();
        EXPECT_EQ(CompressEx(0, entry, 1, path("made.pac").c_str(), &o), 1);
        return path("made.pac");
    };
    std::string damaged = bytesOf(offices().other / "cardinex.db");
    // Begins at 8192 so that the SQLite header at the start of the file stays intact and the
    // damage has to be found by a deeper check. The step of 4099 is 3 more than 4096, so the
    // changed byte moves within successive 4 KB blocks, and XOR with a nonzero value changes every
    // byte it touches.
    for (size_t i = 8192; i < damaged.size(); i += 4099)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);

    // One way for a restore to end without success. The archive is a function because several
    // cases write the same made.pac, so each must be built just before it is used. Empty texts
    // without a stop stage mean that some box must appear but its wording is left open.
    struct Case {
        const char* what;
        std::function<std::string()> archive;
        std::vector<std::string> texts;
        int stopAtStage = -1;   /* Cancel at this step */
    };
    const std::string failed = "Restore has failed.  Your database has not been changed.\nTry again or restore from "
                               "another backup.";
    const std::string notBackup =
        "This file is not a backup of Cardinex data, or it is damaged.  Your database has not been changed.";
    const Case cases[] = {
        {"not an archive", [&] { putBytes(path("x.pac"), std::string(200, 'x')); return path("x.pac"); },
         {"Not a Cardinex archive file.", failed}},
        {"no such file", [&] { return path("missing.pac"); }, {failed}},
        {"a truncated archive",
         [&] { putBytes(path("t.pac"), archive.substr(0, archive.size() / 2)); return path("t.pac"); },
         {"Please insert archive disk number 2.", failed}},
        {"changed data in the archive",
         [&] {
             std::string a = archive;
             // Flips one bit in every 997th byte from 4000 on. Whether decoding or the later check
             // notices first depends on where the bits fall, so this case names no exact text.
             for (size_t i = 4000; i < a.size(); i += 997)
                 a[i] = static_cast<char>(a[i] ^ 0x10);
             putBytes(path("c.pac"), a);
             return path("c.pac");
         },
         {}},
        {"a member that is not a database", [&] { return archiveOf("no database here, but long enough"); },
         {notBackup}},
        {"a damaged database", [&] { return archiveOf(damaged); }, {notBackup}},
        {"no office in the archive", [&] { return archiveOf(damaged, "db_cli.D01"); }, {notBackup}},
        {"Cancel while unpacking", [&] { return good; }, {}, RESTORE_STAGE_UNPACK},
        {"Cancel while checking", [&] { return good; }, {}, RESTORE_STAGE_CHECK},
        {"Cancel before the swap", [&] { return good; }, {}, RESTORE_STAGE_SWAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string a = c.archive();
        boxes.shown.clear();
        BACKUPOPTIONS o {};
        int stop = c.stopAtStage;
        o.pCtx = &stop;
        // Cancels when the reported stage equals stop. With -1 it lets every stage pass, so that
        // such a case has to fail by itself.
        o.pfnProgress = [](void* pCtx, int stage, int) -> BOOL { return stage != *static_cast<int*>(pCtx); };
        int rc = RestoreOffice(0, a.c_str(), office.c_str(), &o);
        EXPECT_EQ(rc, c.stopAtStage >= 0 ? BACKUP_CANCELLED : BACKUP_FAILED);
        // A cancelled restore must show no box at all, so its empty list is compared exactly; only
        // the case with changed data takes the other branch.
        if (!c.texts.empty() || c.stopAtStage >= 0)
            EXPECT_EQ(boxes.Texts(), c.texts);
        else
            EXPECT_FALSE(boxes.shown.empty()) << "changed data fail the check or the decoding";
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole databases. The same
        // office serves all the cases, so each must leave it intact for the next.
        EXPECT_TRUE(bytesOf(office / "cardinex.db") == original);
        EXPECT_EQ(names(office), (std::vector<std::string> {"cardinex.db", "cardinex.lock"}));
    }
}

TEST_F(BackupTest, ARestoreRefusesWhileAnotherProgramHasTheOffice)
{
    std::string a = otherBackup();
    std::string original = bytesOf(office / "cardinex.db");
    /* The program of another process holds the shared lock. */
    int fd = ::open((office / "cardinex.lock").c_str(), O_RDWR | O_CREAT, 0600);
    // An flock belongs to the open file description, not to the process, so this descriptor gets
    // in the way of the restore just as another program would. A shared lock is enough to make the
    // restore give up.
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(RestoreOffice(0, a.c_str(), office.c_str(), nullptr), BACKUP_BUSY);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string> {"The databases are in use by another program.  Your database "
                                                       "has not been changed.\nTry again when it has finished."});
    EXPECT_TRUE(bytesOf(office / "cardinex.db") == original);
    ::close(fd);

    /* This program's own lock lets its own restore through and is held on
    ** afterwards. */
    ASSERT_TRUE(OfficeLockHold(office.c_str()));
    EXPECT_EQ(RestoreOffice(0, a.c_str(), office.c_str(), nullptr), BACKUP_DONE);
    fd = ::open((office / "cardinex.lock").c_str(), O_RDWR);
    // Two attempts through a new descriptor pin down the kind of lock still held: exclusive is
    // refused, so there is a lock, and shared is granted, so it is only a shared one.
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "still shared by the program";
    EXPECT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0) << "and a backup may share it";
    ::close(fd);
}

TEST_F(BackupTest, ABackupOverSeveralVolumesRestores)
{
    /* Diskettes of 700 KB: each volume is a file of its own. */
    static int64_t cbDisk = 700000;
    // Reports the same 700000 bytes free at every call, so each volume finds an equally small disk
    // and the archive has to be split.
    PlatformSetFreeSpaceFunction([](const char*) { return cbDisk; });
    struct Volumes {
        static void name(void*, int n, LPCSTR archive, LPSTR out, int cch)
        {
            // n counts from 0 while the names count from 1: the second volume has n = 1 and
            // becomes a.pac.2.
            std::snprintf(out, static_cast<size_t>(cch), "%s.%d", archive, n + 1);
        }
    };
    // Replaces the Cancel set in SetUp, which would end the backup at the first request for
    // another disk.
    boxes.fallback = AnswerOkWhereOffered;
    BACKUPOPTIONS o {};
    o.archive.pfnVolumeName = Volumes::name;
    ASSERT_EQ(BackupOffice(0, office.c_str(), path("a.pac").c_str(), &o), BACKUP_DONE);
    // The first volume needs no prompt, so two boxes mean three volumes.
    size_t volumes = boxes.shown.size() + 1;
    EXPECT_GE(volumes, 3u);
    for (const ShownBox& b : boxes.shown)
        EXPECT_EQ(b.text, "Disk is full. Please insert new formatted blank disk.");
    EXPECT_TRUE(fs::exists(path("a.pac.2")));

    boxes.shown.clear();
    fs::path fresh = dir / "fresh";
    fs::create_directories(fresh);
    // Takes the same options as the backup, since the restore needs the naming function to find
    // the later volumes.
    ASSERT_EQ(RestoreOffice(0, path("a.pac").c_str(), fresh.c_str(), &o), BACKUP_DONE);
    EXPECT_EQ(boxes.shown.size(), volumes - 1) << "one prompt for each later disk";
    EXPECT_EQ(differences(office, fresh), "");

    /* Cancel at the third disk: no volume is left behind. */
    fs::remove(path("a.pac"));
    fs::remove(path("a.pac.2"));
    fs::remove(path("a.pac.3"));
    boxes.shown.clear();
    // OK accepts the second disk, Cancel refuses the third. By then two volumes have been written,
    // and both must be removed again.
    boxes.answers = {IDOK, IDCANCEL};
    // Refusing a disk counts as a failure, with a message, unlike a cancel from the progress
    // callback, which returns BACKUP_CANCELLED and shows nothing.
    EXPECT_EQ(BackupOffice(0, office.c_str(), path("a.pac").c_str(), &o), BACKUP_FAILED);
    EXPECT_FALSE(fs::exists(path("a.pac")));
    EXPECT_FALSE(fs::exists(path("a.pac.2")));
    EXPECT_EQ(boxes.Texts().back(), "Backup has failed.  No backup file was written.");
}

TEST_F(BackupTest, ABackupThatFailsOrIsCancelledLeavesNoArchive)
{
    // Stands for last time's backup under the same name: a cancelled run must neither delete it
    // nor overwrite it.
    putBytes(path("a.pac"), "an older backup");
    BACKUPOPTIONS o {};
    int stop = BACKUP_STAGE_PACK;
    o.pCtx = &stop;
    o.pfnProgress = [](void* pCtx, int stage, int) -> BOOL { return stage != *static_cast<int*>(pCtx); };
    EXPECT_EQ(BackupOffice(0, office.c_str(), path("a.pac").c_str(), &o), BACKUP_CANCELLED);
    // The callback reads stop through pCtx, so changing the variable moves the cancel to the
    // snapshot stage without touching the options.
    stop = BACKUP_STAGE_SNAPSHOT;
    EXPECT_EQ(BackupOffice(0, office.c_str(), path("a.pac").c_str(), &o), BACKUP_CANCELLED);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(bytesOf(path("a.pac")), "an older backup");

    /* No office to back up. */
    fs::path empty = dir / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(BackupOffice(0, empty.c_str(), path("b.pac").c_str(), nullptr), BACKUP_FAILED);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string> {"Backup has failed.  No backup file was written."});
    EXPECT_FALSE(fs::exists(path("b.pac")));
    EXPECT_EQ(names(office), (std::vector<std::string> {"cardinex.db", "cardinex.lock"}));
    // The lock file is made even where no office exists, but no empty database may appear.
    EXPECT_EQ(names(empty), std::vector<std::string> {"cardinex.lock"});
}

/* Full disks: a small tmpfs. */
class BackupFullDiskTest : public BackupTest {
protected:
    fs::path mnt;
    // Tells TearDown whether there is something to unmount, since it also runs after a skipped
    // SetUp.
    bool mounted = false;
    void SetUp() override
    {
        // Comes first because the mount point lies inside the directory that the base class
        // creates.
        BackupTest::SetUp();
        mnt = dir / "disk";
        fs::create_directories(mnt);
        // Mounting needs privileges that many test environments lack; the tests are then skipped
        // and not failed.
        mounted = ::mount("cx-disk", mnt.c_str(), "tmpfs", 0, "size=1m") == 0;
        if (!mounted)
            GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    void TearDown() override
    {
        // Detaches the disk even if a file on it is still open, and does so before the base class
        // cleans up.
        if (mounted)
            ::umount2(mnt.c_str(), MNT_DETACH);
        BackupTest::TearDown();
    }
};

TEST_F(BackupFullDiskTest, ABackupOntoAFullDiskLeavesNothingThere)
{
    /* The free space says there is room; the disk fills up. */
    PlatformSetFreeSpaceFunction([](const char*) { return int64_t {1} << 30; });
    // The disk holds 1 MB but claims 1 GB free, so no split into volumes is asked for and the
    // failure comes from a write in the middle of the archive.
    EXPECT_EQ(BackupOffice(0, office.c_str(), (mnt / "a.pac").c_str(), nullptr), BACKUP_FAILED);
    EXPECT_TRUE(names(mnt).empty());
    EXPECT_EQ(boxes.Texts().back(), "Backup has failed.  No backup file was written.");
    EXPECT_EQ(names(office), (std::vector<std::string> {"cardinex.db", "cardinex.lock"}));
}

TEST_F(BackupFullDiskTest, ARestoreOntoAFullDiskLeavesTheOfficeAsItWas)
{
    /* A new office fits; the office of the backup does not. */
    std::string a = otherBackup();
    TASK t {};
    // The empty office must be created and its bytes kept before the restore, as it takes up part
    // of the small disk and is what has to survive.
    ASSERT_EQ(EngineCreateDatabases(mnt.c_str()), ENGINE_S_OKAY);
    std::string original = bytesOf(mnt / "cardinex.db");
    PlatformSetFreeSpaceFunction([](const char*) { return int64_t {1} << 30; });
    EXPECT_EQ(RestoreOffice(0, a.c_str(), mnt.c_str(), nullptr), BACKUP_FAILED);
    EXPECT_EQ(boxes.Texts().back(),
              "Restore has failed.  Your database has not been changed.\nTry again or restore from another backup.");
    EXPECT_TRUE(bytesOf(mnt / "cardinex.db") == original);
    // The partly unpacked database must be gone as well; left there, it would keep the small disk
    // full.
    EXPECT_EQ(names(mnt), (std::vector<std::string> {"cardinex.db", "cardinex.lock"}));
    (void)t;
}

/* cardinex-db backup and restore, run as an administrator's cron job runs
** them. */
class BackupToolTest : public BackupTest {
protected:
    std::string tool;
    void SetUp() override
    {
        BackupTest::SetUp();
        char self[PATH_MAX] = {};
        // readlink does not terminate its result; the returned length is used and one byte of the
        // buffer is kept back. The tool is expected in the same directory as the test program.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string bin(self, n > 0 ? static_cast<size_t>(n) : 0);
        tool = bin.substr(0, bin.rfind('/')) + "/cardinex-db";
    }
    /* Exit status and what the tool printed. */
    std::pair<int, std::string> run(const std::string& args)
    {
        // The shell splits args into words and merges stderr into the pipe, so the messages of the
        // tool are part of the returned text.
        FILE* p = popen((tool + " " + args + " 2>&1").c_str(), "r");
        std::string out;
        char buf[1024];
        size_t got;
        while (p && (got = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, got);
        int status = p ? pclose(p) : -1;
        // -1 stands for a tool that did not exit normally, for example one ended by a signal, and
        // also for a failed popen.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
    /* Starts a restore and kills it after us microseconds. */
    void killedRestore(const std::string& archive, const fs::path& target, int us)
    {
        // Forks directly and does not go through popen, so that pid is the tool itself; otherwise
        // the signal would hit the shell and the restore could run on.
        pid_t pid = fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(tool.c_str(), tool.c_str(), "restore", archive.c_str(), target.c_str(), nullptr);
            // Reached only if execl fails. _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test program.
            _exit(127);
        }
        usleep(static_cast<useconds_t>(us));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waits until the process is really gone, so that its locks and open files no longer
        // affect the checks that follow.
        waitpid(pid, &status, 0);
    }
};

TEST_F(BackupToolTest, BacksUpAndRestoresFromTheCommandLine)
{
    auto r = run("backup " + office.string() + " " + path("nightly.PAC"));
    EXPECT_EQ(r.first, 0) << r.second;
    // Neither "new" nor "office" exists yet, so the tool has to create both levels.
    fs::path fresh = dir / "new" / "office";
    r = run("restore " + path("nightly.PAC") + " " + fresh.string());
    EXPECT_EQ(r.first, 0) << r.second;
    EXPECT_EQ(differences(office, fresh), "");

    /* While the program has the office open. */
    ASSERT_TRUE(OfficeLockHold(fresh.c_str()));
    r = run("backup " + fresh.string() + " " + path("again.PAC"));
    EXPECT_EQ(r.first, 0) << "a backup shares the office: " << r.second;
    r = run("restore " + path("nightly.PAC") + " " + fresh.string());
    EXPECT_EQ(r.first, 3);
    EXPECT_EQ(r.second, "cardinex-db: The databases are in use by another program. Your database has not been "
                        "changed. Try again when it has finished.\n");
    // The restore below must get past the lock, or it would end with 3 again before looking at the
    // archive.
    OfficeLockRelease();

    // Passes a database where an archive belongs: the exit status is then 1, apart from the 3 for
    // an office in use.
    r = run("restore " + office.string() + "/cardinex.db " + fresh.string());
    EXPECT_EQ(r.first, 1);
    EXPECT_NE(r.second.find("Not a Cardinex archive file."), std::string::npos) << r.second;
}

TEST_F(BackupToolTest, ARestoreKilledAtAnyMomentLeavesOneWholeOffice)
{
    std::string archive = otherBackup();
    fs::path target = dir / "target";
    auto reset = [&] {
        fs::remove_all(target);
        fs::create_directories(target);
        fs::copy_file(office / "cardinex.db", target / "cardinex.db");
    };
    /* How long a whole restore takes here. */
    reset();
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(run("restore " + archive + " " + target.string()).first, 0);
    int total = static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());

    int olds = 0, news = 0;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        reset();
        // Spreads the kills evenly from 0 to almost twice the measured time. If a restore takes
        // 120 ms, they come every 10 ms: i = 12 at 120 ms and i = 23 at 230 ms.
        killedRestore(archive, target, total * i / 12);   /* up to twice the time it needs */
        // The database must be sound before its rows are compared, whichever office it turns out
        // to be.
        ASSERT_EQ(EngineCheckDirectory(target.c_str(), nullptr, nullptr), 0);
        if (differences(office, target).empty())
            ++olds;
        else if (differences(offices().other, target).empty())
            ++news;
        else
            ADD_FAILURE() << "a mixture of the two offices: " << differences(office, target) << " / "
                          << differences(offices().other, target);
    }
    // Both outcomes must occur, or the kills all fell on one side of the swap and the loop showed
    // nothing about it.
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
    /* What a killed restore left is cleared by the next one. */
    ASSERT_EQ(run("restore " + archive + " " + target.string()).first, 0);
    // The last round is not followed by a reset, so this restore starts with whatever that kill
    // left in the directory.
    EXPECT_EQ(names(target), (std::vector<std::string> {"cardinex.db", "cardinex.lock"}));
}
