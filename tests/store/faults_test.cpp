/*
** Faults: a full disk, damaged or missing database files, and a process
** killed in the middle of bulk writes.
*/
#include "tests/store/store_fixture.h"

#include "store/engine/integrity.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

using namespace storetest;

namespace {

// Puts the store through failures and checks what it reports and what it leaves on disk. A page
// limit stands in for a full disk, altered copies of the database file for damage, and a forked
// child killed with SIGKILL for a crash. After a failure the tests compare the shown lists with
// the database or the file with its former bytes, and Check ends the run and has the engine
// examine the whole directory. Message boxes pile up in the fixture, so tests take them out with
// TakeBoxes.
class FaultsTest : public StoreTest {};

std::string FileBytes(const std::string& path)
{
    // Read in binary so that the bytes compare exactly. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/* Problems the integrity check finds in the data directory. */
std::vector<std::string> Check()
{
    // The run is ended before the directory is examined, so a caller cannot count on slots it had
    // open staying open after this.
    dbnEndRun();
    std::vector<std::string> problems;
    // The callback is a plain function, so the vector travels through the context pointer and is
    // cast back inside.
    EngineCheckDirectory(
        DataDir().c_str(),
        [](void* context, const char* database, const char* problem) {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
        },
        &problems);
    return problems;
}

TEST_F(FaultsTest, AFullDiskGivesEightAndLeavesNoTrace)
{
    // The list is built before the disk fills, so that the failed write has a shown list it could
    // wrongly enter.
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    ASSERT_EQ(dbv_Open(SLOT_CLI), DBV_OK);
    // The limit applies to the open database behind the slot, whose number is valid only after the
    // open above.
    ASSERT_EQ(EngineSetMaxPageCount(12, &CurrTask, dbnSlot[SLOT_CLI].dbnDataBase), 0);
    char name[40];
    SHORT r = DBV_OK;
    int written = 0;
    // The counter also steps past the write that failed. If number 40 fails, written ends at 41:
    // 40 clients are stored and the last good one is number 39, which is written - 2.
    for (; written < 5000 && r == DBV_OK; ++written) {
        std::snprintf(name, sizeof name, "Client number %05d with a long name", written);
        r = WriteAndFree(ClientBlock(name));
    }
    ASSERT_EQ(r, DBV_NOROOM) << "the bound was never reached";
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Insufficent Disk Space.  Free additional disk space and try again."});
    /* The failed client is nowhere: not in the database, not in the list. */
    HLOCAL h = ClientBlock(name);
    // The name buffer still holds the client that failed.
    EXPECT_EQ(dbv_Read(h), DBV_NOTFOUND);
    Free(h);
    EXPECT_EQ(PageKeys(page).size(), static_cast<size_t>(written - 1));
    /* The ones before it are all there. */
    std::snprintf(name, sizeof name, "Client number %05d with a long name", written - 2);
    h = ClientBlock(name);
    EXPECT_EQ(dbv_Read(h), DBV_OK);
    Free(h);
    dbv_Close(SLOT_CLI);
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(FaultsTest, ABulkGroupThatCannotCommitLeavesTheDatabaseAndTheListsAsBefore)
{
    // Stored before the group and the limit, so it must survive whatever happens to the group.
    ASSERT_EQ(WriteAndFree(ClientBlock("Before")), DBV_OK);
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    ASSERT_EQ(dbv_Open(SLOT_CLI), DBV_OK);
    ASSERT_EQ(EngineSetMaxPageCount(12, &CurrTask, dbnSlot[SLOT_CLI].dbnDataBase), 0);
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    char name[40];
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(name, sizeof name, "Bulk client %05d with a long name", i);
        // The loop does not stop at the first failure: the group has to stay usable, or fail
        // cleanly, under further writes.
        if (WriteAndFree(ClientBlock(name)) != DBV_OK)
            ++failures;
    }
    SHORT end = dbv_EndBulk(1);
    // The messages of the failed writes are only cleared here; their number depends on how many
    // writes failed.
    TakeBoxes();
    /* Either the group committed what fitted, or nothing of it remains;
    ** the list follows the database both ways. */
    EXPECT_GT(failures, 0);
    std::vector<std::string> keys = PageKeys(page);
    if (end == DBV_OK) {
        // The extra one is "Before". With 2950 failures, 50 bulk clients and "Before" make 51
        // keys.
        EXPECT_EQ(keys.size(), static_cast<size_t>(3000 - failures + 1));
    } else {
        EXPECT_EQ(end, DBV_NOROOM);
        EXPECT_EQ(keys, std::vector<std::string>{"Before"});
    }
    dbv_Close(SLOT_CLI);
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(FaultsTest, DamagedOrMissingDatabasesGiveNineAndAreNotTouched)
{
    const std::string path = DataDir() + "/cardinex.db";
    // The run is ended so that the file is read while the store is not working on it; these bytes
    // are the base for every case.
    dbnEndRun();
    const std::string good = FileBytes(path);
    ASSERT_FALSE(good.empty());
    std::string newer, noClients;
    {
        /* Copies of the good office: one whose schema claims a newer
        ** version, one without the table set of db_cli. */
        for (auto [sql, out] : {std::pair{"PRAGMA user_version = 999", &newer},
                                {"DROP TABLE db_cli_meta; DROP TABLE db_cli_rec;", &noClients}}) {
            // Each variant starts from a fresh copy of the good file, so the two changes never add
            // up.
            std::filesystem::copy_file(path, path + ".copy", std::filesystem::copy_options::overwrite_existing);
            sqlite3* db;
            ASSERT_EQ(sqlite3_open((path + ".copy").c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            sqlite3_close(db);
            *out = FileBytes(path + ".copy");
            std::filesystem::remove(path + ".copy");
        }
    }
    struct Case {
        const char* what;
        std::string bytes;   /* empty: no file */
        bool bOthersOpen;    /* only db_cli is missing */
    };
    const Case kCases[] = {
        {"missing", "", false},
        {"truncated", good.substr(0, good.size() / 3), false},
        {"not a database", std::string(4096, 'x'), false},
        {"newer schema", newer, false},
        {"no db_cli in the office", noClients, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Every case starts without a file, so what lies there afterwards is exactly the bytes of
        // the case, or nothing.
        std::filesystem::remove(path);
        if (!c.bytes.empty())
            std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(dbv_Open(SLOT_CLI), DBV_FAILED);
        std::vector<std::string> shown = TakeBoxes();
        ASSERT_EQ(shown.size(), 1u);
        // Only the first 27 characters, the length of the fixed wording, are compared; whatever
        // follows them is left open.
        EXPECT_EQ(shown[0].substr(0, 27), "Database corrupt or missing");
        /* On demand: the step reports 6 after the message and writes nothing. */
        EXPECT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_NOTFOUND);
        EXPECT_EQ(TakeBoxes().size(), 1u);
        // A slot that could not be opened must not keep a database number, or later calls would
        // use it.
        EXPECT_EQ(dbnSlot[SLOT_CLI].dbnDataBase, -1);
        if (c.bytes.empty())
            EXPECT_FALSE(std::filesystem::exists(path)) << "a missing file is not created";
        else
            EXPECT_EQ(FileBytes(path), c.bytes) << "nothing is overwritten";
        if (c.bOthersOpen) {
            // The file itself is sound in this case: only the tables of one database are gone, so
            // another slot must open normally.
            EXPECT_EQ(dbv_Open(SLOT_ACT), DBV_OK);
            EXPECT_EQ(dbv_Close(SLOT_ACT), DBV_OK);
        }
        // Messages and open databases must not reach the next case, which replaces the file and
        // counts boxes from zero.
        TakeBoxes();
        dbnEndRun();
    }
}

/* The child: bulk groups of new forms with comments, until it is killed. */
[[noreturn]] void WriteFormsForever()
{
    // One comment handle serves all forms; each block below gets a copy of its two bytes.
    HLOCAL comment = CommentHandle(std::string(170, 'k').c_str());
    for (int group = 0;; ++group) {
        // The child leaves through _exit, which skips the exit handlers and test teardown it
        // inherited from the fork. The codes 2, 3 and 4 tell the parent whether begin, write or
        // end failed.
        if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
            _exit(2);
        for (int i = 0; i < 50; ++i) {
            HLOCAL h = FormBlock(static_cast<WORD>(500 + i % 3), "Acme", "Lee", "Audit");
            std::memcpy(Lock(h) + REQMEMBER_COMMENT, &comment, 2);
            Unlock(h);
            if (dbv_Write(h) != DBV_OK)
                _exit(3);
            Free(h);
        }
        if (dbv_EndBulk(1) != DBV_OK)
            _exit(4);
    }
}

TEST_F(FaultsTest, KillingAWriterAtAnyMomentLeavesConsistentDatabases)
{
    // The seed fixes the delays, not the moment in the child's work they hit, so the test asks for
    // many kills and not for one exact case.
    std::mt19937 rng(20240101);
    // An open SQLite connection must not be carried across a fork, so the parent closes its
    // databases first and the child opens its own.
    dbnEndRun();
    int kills = 0;
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 60; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never comes back from the writer, so it cannot go on into the parent's
            // part of the loop.
            dbv_Open(SLOT_NFM);
            WriteFormsForever();
        }
        // Waits 5 to 124 ms, which spreads the kills over opening, writing and committing.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 120));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone, and its file locks with it, before the files are
        // examined.
        waitpid(pid, &status, 0);
        // The writer loops without end, so a normal exit means that one of its calls failed.
        if (WIFSIGNALED(status))
            ++kills;
        else
            FAIL() << "the writer stopped by itself with " << WEXITSTATUS(status);
        std::vector<std::string> problems = Check();
        ASSERT_EQ(problems, std::vector<std::string>{}) << "after round " << round;
        // Limits the time on slow machines; the test is looked at after a finished round, so at
        // least one has run by then.
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(40))
            break;
    }
    // Guards against a run so slow that the time limit leaves too few kills to mean anything.
    EXPECT_GT(kills, 10);
    /* Whole groups landed: the new forms come in fifties. */
    HGLOBAL l = dbv_BeginList(0, LT_NEWFORMS, 0, 0);
    ASSERT_NE(l, 0);
    size_t n = ChainAddresses(l).size();
    EXPECT_GT(n, 0u);
    // A group killed after, say, 30 of its 50 writes must leave none of them, so the total over
    // all rounds stays a multiple of 50.
    EXPECT_EQ(n % 50, 0u);
    TakeBoxes();
}

} // namespace
