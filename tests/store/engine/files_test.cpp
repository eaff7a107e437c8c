/*
** Database files and transactions: files that are missing, damaged or of
** another schema fail to open and stay as they are; creation never
** overwrites; nested transactions; a full disk; databases closed and opened
** inside a transaction; numbering when a database in the middle closes.
*/
#include "fixture.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

using namespace enginetest;

namespace {

// Checks how the engine treats its office file and its transactions, using real files in a fresh
// directory for each test. Tests replace or damage the file, cap its size, or nest transactions,
// and then compare the engine's status with what is really on disk. Slurp and Spit handle the file
// as plain bytes, while a separate read-only SQLite connection counts the rows that are committed.
// The integrity check runs when a test ends, so a test that leaves the office damaged has to clear
// bCheckAtEnd.
std::string Slurp(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file, so callers
    // that must tell them apart use stat.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, even with something shorter. The temporary stream closes at the end
// of the statement, so the bytes are in the file on return.
void Spit(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A global because the engine's callback is a plain function without a context argument. The test
// that uses it sets it to 0 first.
int nCallbacks = 0;
SHORT CountCallback(SHORT, const char*)
{
    nCallbacks++;
    return 9;
}

// Adds a view from outside the engine: a connection of its own sees only what has been committed,
// while Keys also sees the pending work of the task.
class EngineFiles : public EngineTest {
protected:
    /* One number from db_cli, read through a connection of its own. */
    int QueryClients(const char* sql)
    {
        sqlite3* db = nullptr;
        // Read-only, so that asking about an office never creates or changes its file.
        sqlite3_open_v2(OfficeFile(dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        // A query that fails to prepare leaves s null; the step then returns an error, and the
        // result is -1 rather than a count.
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    }
    int CountClients() { return QueryClients("SELECT count(*) FROM db_cli_rec"); }
    // Counts the pages of the whole office file, which all seven databases share, not of db_cli
    // alone.
    LONG PageCount() { return QueryClients("PRAGMA page_count"); }

    // The wanted status can be a failure, as for a duplicate name. A mismatch is reported with the
    // name and the test goes on.
    void AddClient(SHORT dbn, const std::string& name, SHORT want = ENGINE_S_OKAY)
    {
        CLIENT c = Client(name.c_str());
        EXPECT_EQ(EngineCreateRecord(RT_CLIENT, &c, &task, dbn), want) << name;
    }
};

// Puts eight kinds of bad office file in place, one after another. Each must give the same status
// on opening and be left byte for byte as it was.
TEST_F(EngineFiles, DamagedFilesFailToOpenAndStayAsTheyAre)
{
    const std::string path = OfficeFile(dir);
    std::string good = Slurp(path);
    // Makes sure that half the file plus 100 bytes really is a cut version of it.
    ASSERT_GT(good.size(), 4096u);
    std::string newer = good;
    // Byte 63 is the lowest of the four bytes of the version, so adding 1 turns, say, version 1
    // into version 2.
    newer[63] = (char)(newer[63] + 1);   /* user_version, big-endian at offset 60 */
    struct Case {
        const char* what;
        std::string bytes;   /* what the office file is given */
        // Needed because a missing file and an empty one both have empty bytes in the table.
        bool bMissing;
    } cases[] = {
        {"missing", "", true},
        {"empty", "", false},
        {"truncated", good.substr(0, good.size() / 2 + 100), false},
        {"not a database", std::string(8192, 'x'), false},
        {"a text file", "Cardinex clients\r\nBaker\r\n", false},
        {"a newer schema", newer, false},
        {"another program's database", "", false},
        {"an office without db_cli", "", false},
    };
    {
        /* A SQLite file that is not ours. */
        std::string foreign = dir + "/foreign";
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE rec(rid, type, data); INSERT INTO rec VALUES (1, 2, 3)", nullptr, nullptr,
                     nullptr);
        // Closed before the file is read back, so that the copy is a complete database.
        sqlite3_close(db);
        // The last two cases are filled in by position, so the order of the table above must stay
        // in step with the indexes 6 and 7.
        cases[6].bytes = Slurp(foreign);
        /* Our office, with the other six databases only. */
        std::string six = dir + "/six";
        std::filesystem::create_directories(six);
        Spit(OfficeFile(six), good);
        DropDatabase(six, DB_CLI);
        cases[7].bytes = Slurp(OfficeFile(six));
    }
    for (const Case& c : cases) {
        // Clears away the file of the case before; without this the missing case would find it
        // still there.
        std::remove(path.c_str());
        if (!c.bMissing)
            Spit(path, c.bytes);
        ASSERT_EQ(EngineOpenFirst(DB_CLI, "o", &task), ENGINE_S_BADDATABASE) << c.what;
        struct stat st;
        if (c.bMissing) {
            EXPECT_NE(stat(path.c_str(), &st), 0) << c.what << ": the open created a file";
        } else {
            EXPECT_EQ(Slurp(path), c.bytes) << c.what << ": the open changed the file";
        }
        // A write-ahead log beside the file would show that the open had started to work on it.
        EXPECT_NE(stat((path + "-wal").c_str(), &st), 0) << c.what;
    }
    // The last case leaves an office without db_cli, which the check at the end of the test would
    // report.
    bCheckAtEnd = false;
    std::vector<std::string> problems = Problems(dir);
    // Exactly one problem, so the loss of one database is not blamed on the other six.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("db_cli: ", 0), 0u) << problems[0];
    /* The other databases of that office still open. */
    EXPECT_EQ(EngineOpenFirst(DB_ACT, "o", &task), ENGINE_S_OKAY);
    EngineCloseAll(&task);
}

// Puts something that is not a regular file at the office's path. The open has to return a status
// at all, as well as the right one.
TEST_F(EngineFiles, APipeOrADirectoryInPlaceOfTheOfficeIsRefusedWithoutReading)
{
    /* A FIFO with no writer would block a reading open or a read for ever. */
    const std::string path = OfficeFile(dir);
    for (int kind = 0; kind < 2; kind++) {
        SCOPED_TRACE(kind == 0 ? "fifo" : "directory");
        // Removes a file, a pipe or a directory alike, so the second round can replace the pipe of
        // the first.
        std::filesystem::remove_all(path);
        ASSERT_EQ(kind == 0 ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
        EXPECT_EQ(EngineOpenFirst(DB_CLI, "o", &task), ENGINE_S_BADDATABASE);
        std::vector<std::string> problems = Problems(dir);
        ASSERT_EQ(problems.size(), 1u);
        // The problem is reported once and under the name of the file, as no single database is at
        // fault.
        EXPECT_EQ(problems[0].rfind("cardinex.db: ", 0), 0u) << problems[0];
    }
    std::filesystem::remove_all(path);
    bCheckAtEnd = false;
}

TEST_F(EngineFiles, CreationNeverOverwritesAndNamesMustBeOurs)
{
    SHORT dbn = Open(DB_CLI);
    AddClient(dbn, "Baker");
    // Closed first, so that the bytes compared below include the client and are not still being
    // changed.
    EngineCloseAll(&task);
    std::string before = Slurp(OfficeFile(dir));
    EXPECT_EQ(EngineCreateDatabase(dir.c_str(), DB_CLI), ENGINE_S_EXISTS);
    // Creating all seven is refused just like creating one, and the file must be the same after
    // both.
    EXPECT_EQ(EngineCreateDatabases(dir.c_str()), ENGINE_S_EXISTS);
    EXPECT_EQ(Slurp(OfficeFile(dir)), before);
    EXPECT_EQ(EngineCreateDatabase(dir.c_str(), "db_xyz"), ENGINE_S_BADDATABASE);
    EXPECT_EQ(EngineOpenFirst("../db_cli", "o", &task), ENGINE_S_BADDATABASE);
    EXPECT_EQ(EngineOpenFirst(DB_CLI, "q", &task), ENGINE_S_BADMODE);
    EXPECT_EQ(EngineSetGlobalPath(std::string(5000, 'd').c_str(), &task), ENGINE_S_PATHTOOLONG);
    EXPECT_EQ(CountClients(), 1);
}

// Checks both directions: undoing an inner transaction keeps the outer work, and undoing the outer
// one also takes back inner work that was already committed.
TEST_F(EngineFiles, NestedTransactionsUndoOnlyTheirOwnWork)
{
    SHORT dbn = Open(DB_CLI);
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    AddClient(dbn, "Outer");
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    AddClient(dbn, "Inner kept");
    ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    AddClient(dbn, "Inner undone");
    ASSERT_EQ(EngineRollback(), ENGINE_S_OKAY);
    // One begin is still open: three were made, one ended by a commit and one by a rollback.
    EXPECT_EQ(EngineTransactionDepth(), 1);
    EXPECT_EQ(CountClients(), 0);   /* nothing is visible outside before the commit */
    ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), (std::vector<std::string>{"Inner kept", "Outer"}));
    EXPECT_EQ(CountClients(), 2);

    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    AddClient(dbn, "Gone");
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    AddClient(dbn, "Gone too");
    ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
    // Takes "Gone too" along although its own transaction was committed, because an inner commit
    // only hands its work to the outer transaction.
    ASSERT_EQ(EngineRollback(), ENGINE_S_OKAY);
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), (std::vector<std::string>{"Inner kept", "Outer"}));
    // Nothing is open any more, so both calls must say so instead of passing quietly.
    EXPECT_EQ(EngineCommit(), ENGINE_S_NOTRANSACTION);
    EXPECT_EQ(EngineRollback(), ENGINE_S_NOTRANSACTION);
}

TEST_F(EngineFiles, ADatabaseClosedInsideATransactionKeepsItsWorkPending)
{
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    SHORT dbn = Open(DB_CLI);
    AddClient(dbn, "Pending");
    ASSERT_EQ(EngineCloseOne(dbn, &task), ENGINE_S_OKAY);
    // Open uses this count to choose between EngineOpenFirst and EngineOpenMore and to work out
    // the number it returns. The engine's close does not lower it, so the test sets it back.
    nOpen = 0;
    dbn = Open(DB_CLI);   /* the same connection: it sees its own work */
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), std::vector<std::string>{"Pending"});
    ASSERT_EQ(EngineCloseOne(dbn, &task), ENGINE_S_OKAY);
    ASSERT_EQ(EngineEndTask(&task), ENGINE_S_OKAY);
    // Works even though the database is closed and the task has ended: the transaction outlives
    // both.
    ASSERT_EQ(EngineRollback(), ENGINE_S_OKAY);
    EXPECT_EQ(CountClients(), 0);

    ASSERT_EQ(EngineBeginTask(&task), ENGINE_S_OKAY);
    // The new task does not take over the path of the old one, so it is set again before anything
    // is opened.
    ASSERT_EQ(EngineSetGlobalPath(dir.c_str(), &task), ENGINE_S_OKAY);
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    nOpen = 0;
    dbn = Open(DB_CLI);
    AddClient(dbn, "Committed");
    ASSERT_EQ(EngineCloseAll(&task), ENGINE_S_OKAY);
    // The commit comes after the close, and the client must still reach the file.
    ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
    EXPECT_EQ(CountClients(), 1);
}

// Fills the disk by limiting the page count, first with single calls and then inside a group, and
// compares the keys with the committed rows each time.
TEST_F(EngineFiles, AFullDiskGivesItsStatusAndLeavesNoTrace)
{
    SHORT dbn = Open(DB_CLI);
    AddClient(dbn, "Before");
    std::vector<std::string> before = Keys(KEY_CLIENT, dbn);
    ASSERT_EQ(EngineSetMaxPageCount(1, &task, dbn), ENGINE_S_OKAY);   /* no growth at all */

    /* A call of its own. */
    SHORT status = ENGINE_S_OKAY;
    // Pages already in the file may have free space, so some records can still fit before the
    // status changes. The limit of 200 keeps the loop from running on.
    for (int i = 0; i < 200 && status == ENGINE_S_OKAY; i++) {
        CLIENT c = Client(("Filler " + std::to_string(i)).c_str());
        status = EngineCreateRecord(RT_CLIENT, &c, &task, dbn);
    }
    EXPECT_EQ(status, ENGINE_S_DISKFULL);
    std::vector<std::string> after = Keys(KEY_CLIENT, dbn);
    ASSERT_GE(after.size(), before.size());
    // The fillers that fitted were committed one by one and stay, so this is the number to return
    // to after the group fails.
    int kept = (int)after.size();
    EXPECT_EQ(CountClients(), kept);

    /* A group of calls with room for a few: the call that finds the disk
    ** full costs the whole group, which the group's commit reports. */
    ASSERT_EQ(EngineSetMaxPageCount(PageCount() + 3, &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
    status = ENGINE_S_OKAY;
    int added = 0;
    for (int i = 0; i < 500 && status == ENGINE_S_OKAY; i++) {
        // Each record has an inner transaction, so the failure happens two levels deep and must
        // still reach the outer one.
        ASSERT_EQ(EngineBeginTransaction(), ENGINE_S_OKAY);
        CLIENT c = Client(("Group " + std::to_string(i)).c_str());
        status = EngineCreateRecord(RT_CLIENT, &c, &task, dbn);
        if (status == ENGINE_S_OKAY) {
            ASSERT_EQ(EngineCommit(), ENGINE_S_OKAY);
            added++;
        } else {
            // Ending the inner level works normally; the loss of the group is only reported at the
            // outer level.
            EXPECT_EQ(EngineRollback(), ENGINE_S_OKAY);
        }
    }
    EXPECT_EQ(status, ENGINE_S_DISKFULL);
    EXPECT_GT(added, 0);
    CLIENT late = Client("Late");
    // The group is already lost, so a further record is refused with the same status instead of
    // starting afresh.
    EXPECT_EQ(EngineCreateRecord(RT_CLIENT, &late, &task, dbn), ENGINE_S_DISKFULL);
    EXPECT_EQ(EngineCommit(), ENGINE_S_DISKFULL);
    EXPECT_EQ(EngineTransactionDepth(), 0);
    // All the records counted in added are gone, although their inner commits returned success.
    EXPECT_EQ((int)Keys(KEY_CLIENT, dbn).size(), kept);
    EXPECT_EQ(CountClients(), kept);

    /* Room again: work goes on. */
    ASSERT_EQ(EngineSetMaxPageCount(0, &task, dbn), ENGINE_S_OKAY);
    AddClient(dbn, "After");
}

// Opened in the order 0, 1, 2; closing number 1 moves db_gen from 2 to 1. Code that keeps a number
// across a close would reach the wrong database.
TEST_F(EngineFiles, ClosingADatabaseInTheMiddleRenumbersTheOthers)
{
    SHORT act = Open(DB_ACT), cli = Open(DB_CLI), gen = Open(DB_GEN);
    EXPECT_EQ(act, 0);
    EXPECT_EQ(gen, 2);
    ASSERT_EQ(EngineCloseOne(cli, &task), ENGINE_S_OKAY);
    COMPANYPROFILE p = Zeroed<COMPANYPROFILE>();
    SETTEXT(p.szCompanyName, "Meadow & Co");
    EXPECT_EQ(EngineCreateRecord(RT_COMPANYPROFILE, &p, &task, 1), ENGINE_S_OKAY);   /* db_gen is 1 now */
    EXPECT_EQ(EngineCreateRecord(RT_COMPANYPROFILE, &p, &task, 2), ENGINE_S_BADDBN);
    EXPECT_EQ(EngineOpenMore(DB_ACT, &task), ENGINE_S_ALREADYOPEN);
    EXPECT_EQ(EngineOpenFirst(DB_CLI, "o", &task), ENGINE_S_ALREADYOPEN);
    // Opened again, db_cli goes to the end of the numbering, so db_gen keeps number 1, which the
    // reads below rely on.
    ASSERT_EQ(EngineOpenMore(DB_CLI, &task), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFirstOfType(RT_COMPANYPROFILE, &task, 1), ENGINE_S_OKAY);
    COMPANYPROFILE back = Zeroed<COMPANYPROFILE>();
    ASSERT_EQ(EngineReadRecord(&back, &task, 1), ENGINE_S_OKAY);
    EXPECT_STREQ(back.szCompanyName, "Meadow & Co");
}

TEST_F(EngineFiles, WorkSurvivesReopeningAndAnotherReader)
{
    SHORT dbn = Open(DB_CLI);
    // Added out of order, so the sorted result after reopening comes from the key and not from the
    // order of entry.
    for (const char* n : {"Carter", "Adams", "Baker"})
        AddClient(dbn, n);
    /* The integrity check reads while the database is open. */
    EXPECT_EQ(Problems(dir), std::vector<std::string>{});
    ASSERT_EQ(EngineCloseAll(&task), ENGINE_S_OKAY);
    nOpen = 0;
    dbn = Open(DB_CLI);
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), (std::vector<std::string>{"Adams", "Baker", "Carter"}));
}

// Provokes a duplicate, an unknown field and a database that cannot be opened. The caller gets
// each of them as a status, so the callback must stay silent.
TEST_F(EngineFiles, ErrorsThatCallsReturnDoNotReachTheCallbackToo)
{
    nCallbacks = 0;
    ASSERT_EQ(EngineSetErrorCallback(CountCallback, &task), ENGINE_S_OKAY);
    SHORT dbn = Open(DB_CLI);
    AddClient(dbn, "Baker");
    // Differs from "Baker" only in case, and the client key treats the two as the same name.
    AddClient(dbn, "BAKER", ENGINE_S_DUPLICATE);
    LONG value = 0;
    EXPECT_EQ(EngineReadField(77, &value, &task, dbn), ENGINE_S_BADFIELD);
    EXPECT_EQ(EngineOpenMore(DB_ACT, &task), ENGINE_S_OKAY);
    // Done through another connection while the task has the office open, so the next open meets a
    // loss that happened in the meantime.
    DropDatabase(dir, DB_PRO);
    EXPECT_EQ(EngineOpenMore(DB_PRO, &task), ENGINE_S_BADDATABASE);
    EXPECT_EQ(EngineCloseAll(&task), ENGINE_S_OKAY);
    EXPECT_EQ(nCallbacks, 0);
    bCheckAtEnd = false;   /* db_pro is gone on purpose */
}

} // namespace
