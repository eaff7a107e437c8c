/*
** Transactions that span databases: a writer that submits new forms into
** the work forms drawer, pipes them into invoice items, finalizes and pays
** invoices and counts them on the client is killed at random moments; after
** every kill the databases pass the check and every form is in exactly one
** place. A full disk in the middle of such a transaction leaves nothing of
** it, and a second program writing meanwhile gets a busy result.
*/
#include "tests/store/store_fixture.h"

#include "store/engine/integrity.h"
#include "tests/support/office.h"

#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

using namespace storetest;

namespace {

constexpr int FORMS_PER_GROUP = 3;
constexpr char CLIENT_NAME[] = "Acme";

class AcrossTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_EQ(WriteAndFree(ClientBlock(CLIENT_NAME)), DBV_OK);
        for (WORD code : {107, 127, 135})
            ASSERT_EQ(WriteAndFree(FolderBlock(code, CLIENT_NAME)), DBV_OK);
    }
};

std::vector<std::string> Check()
{
    dbnEndRun();
    return OfficeProblems(DataDir());
}

HLOCAL AddressBlock(WORD code, const char* owner, LONG address, UINT size = 221)
{
    HLOCAL h = NewBlock(code, size);
    BYTE* b = Lock(h);
    PutText(b + REQMEMBER_OWNER, owner, 36);
    std::memcpy(b + REQMEMBER_ADDRESS, &address, 4);
    Unlock(h);
    return h;
}

/* Submits the new form at address: it is written as the client's filed
** form (600) and deleted from the new forms; the first result that is not
** DBV_OK, else DBV_OK. */
SHORT SubmitNewForm(LONG address)
{
    HLOCAL h = AddressBlock(500, NEWFORM_FOLDER, address);
    SHORT r = dbv_Read(h);
    if (r != DBV_OK) {
        Free(h);
        return r;
    }
    BYTE* b = Lock(h);
    std::memcpy(b, "\x58\x02", 2);   /* 600 */
    PutText(b + REQMEMBER_OWNER, CLIENT_NAME, 36);
    std::memset(b + REQMEMBER_ADDRESS, 0, 4);
    Unlock(h);
    r = dbv_Write(h);
    LocalFree(static_cast<HLOCAL>(CommentOf(h)));
    Free(h);
    HLOCAL old = AddressBlock(500, NEWFORM_FOLDER, address);
    if (r == DBV_OK)
        r = dbv_Delete(old);
    Free(old);
    return r;
}

/* One number from the office file, read through a connection of its own. */
int OfficeNumber(const char* sql)
{
    return ::OfficeNumber(DataDir(), sql);
}

/* Writes n new forms with comments in one group. */
void WriteNewForms(int n)
{
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    for (int i = 0; i < n; ++i) {
        HLOCAL h = FormBlock(500, CLIENT_NAME, "Lee", "Audit", "20240101", std::string(200, 'n').c_str());
        ASSERT_EQ(dbv_Write(h), DBV_OK);
        LocalFree(static_cast<HLOCAL>(CommentOf(h)));
        Free(h);
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
}

/* One bulk group, ended with a commit; the child stops when any step fails. */
template <typename Body>
void Group(int failCode, Body body)
{
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        _exit(failCode);
    if (!body() || dbv_EndBulk(1) != DBV_OK)
        _exit(failCode + 1);
}

/* The child: round after round, new forms tagged by their minutes
** (tag .. tag + FORMS_PER_GROUP - 1), their submission, and every second
** round an invoice made of the filed forms, finalized, counted in the
** client's rate and now and then paid. */
[[noreturn]] void WorkForever(LONG tag)
{
    HGLOBAL newForms = dbv_BeginList(0, LT_NEWFORMS, 0, 255);
    HGLOBAL filed = dbv_BeginList(0, LT_WIPFORMS, 0, 255);
    if (!newForms || !filed)
        _exit(2);
    for (int round = 0;; ++round) {
        Group(10, [&] {
            for (int i = 0; i < FORMS_PER_GROUP; ++i) {
                HLOCAL h = FormBlock(500, CLIENT_NAME, "Lee", "Audit", "20240101", "a note");
                reinterpret_cast<TIMEFORM*>(Lock(h) + REQMEMBER_RECORD)->lHours = tag++;
                Unlock(h);
                SHORT r = dbv_Write(h);
                LocalFree(static_cast<HLOCAL>(CommentOf(h)));
                Free(h);
                if (r != DBV_OK)
                    return false;
            }
            return true;
        });
        /* Submitting: each new form becomes a filed form (db_nfm to db_fm). */
        Group(20, [&] {
            for (LONG address : ChainAddresses(newForms))
                if (SubmitNewForm(address) != DBV_OK)
                    return false;
            return true;
        });
        if (round % 2 == 1)
            continue;
        /* Piping and finalizing (db_fm), counted on the client (db_cli). */
        Group(30, [&] {
            LONG item = 0, invoice = 0;
            if (WriteAndFree(ItemBlock(CLIENT_NAME, 1, "Work"), &item) != DBV_OK)
                return false;
            for (LONG address : ChainAddresses(filed)) {
                HLOCAL f = AddressBlock(600, CLIENT_NAME, address);
                SHORT r = dbv_MoveRecord(item, f, MOVE_FORMTOITEM);
                Free(f);
                if (r != DBV_OK)
                    return false;
            }
            HLOCAL inv = InvoiceBlock(126, CLIENT_NAME, "0001", 100);
            bool ok = dbv_Write(inv) == DBV_OK;
            invoice = AddressOf(inv);
            HLOCAL it = AddressBlock(115, CLIENT_NAME, item, 101);
            ok = ok && dbv_MoveRecord(invoice, it, MOVE_ITEMTOINVOICE) == DBV_OK;
            Free(it);
            ok = ok && dbv_MoveRecord(0, inv, MOVE_INPROCESSTOUNPAID) == DBV_OK;
            if (ok && round % 3 == 0)
                ok = dbv_MoveRecord(0, inv, MOVE_UNPAIDTOPAID) == DBV_OK;
            Free(inv);
            HLOCAL c = ClientBlock(CLIENT_NAME);
            ok = ok && dbv_Read(c) == DBV_OK;
            reinterpret_cast<CLIENT*>(Lock(c) + REQPLAIN_RECORD)->lRate += 1;
            Unlock(c);
            ok = ok && dbv_Update(c) == DBV_OK;
            Free(c);
            return ok;
        });
    }
}

/* What the databases hold, read through the engine: the tag of every time
** form of db_nfm and db_fm with its count, the invoices, the client's count. */
struct Holdings {
    std::map<LONG, int> tags;
    int invoices = 0;
    LONG counted = -1;
};

Holdings Read()
{
    Holdings h;
    TASK t{};
    EngineBeginTask(&t);
    EngineSetGlobalPath(DataDir().c_str(), &t);
    EXPECT_EQ(EngineOpenFirst(DB_NFM, "o", &t), ENGINE_S_OKAY);
    EXPECT_EQ(EngineOpenMore(DB_FM, &t), ENGINE_S_OKAY);
    EXPECT_EQ(EngineOpenMore(DB_CLI, &t), ENGINE_S_OKAY);
    for (SHORT dbn : {0, 1})
        for (SHORT s = EngineFirstOfType(RT_TIMEFORM, &t, dbn); s == ENGINE_S_OKAY;
             s = EngineNextOfType(RT_TIMEFORM, &t, dbn)) {
            TIMEFORM f;
            EXPECT_EQ(EngineReadRecord(&f, &t, dbn), ENGINE_S_OKAY);
            h.tags[f.lHours]++;
        }
    for (SHORT s = EngineFirstOfType(RT_INVOICE, &t, 1); s == ENGINE_S_OKAY; s = EngineNextOfType(RT_INVOICE, &t, 1))
        h.invoices++;
    CLIENT c;
    if (EngineFindKey(KEY_CLIENT, CLIENT_NAME, &t, 2) == ENGINE_S_OKAY && EngineReadRecord(&c, &t, 2) == ENGINE_S_OKAY)
        h.counted = c.lRate;
    EngineEndTask(&t);
    return h;
}

TEST_F(AcrossTest, KillingAWriterAtAnyMomentKeepsEveryFormInExactlyOnePlace)
{
    /* CX_KILLS asks for more kills when run by hand. */
    const char* want = std::getenv("CX_KILLS");
    const int kills = want && std::atoi(want) > 0 ? std::atoi(want) : 100;
    std::mt19937 rng(20240611);
    dbnEndRun();
    int killed = 0;
    size_t lastForms = 0;
    for (int round = 0; round < kills; ++round) {
        const LONG tagBase = (round + 1) * 99999;   /* a multiple of FORMS_PER_GROUP */
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            WorkForever(tagBase);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        ++killed;
        ASSERT_EQ(Check(), std::vector<std::string>{}) << "after kill " << round;
        Holdings h = Read();
        /* Every form once, and the forms of one group all or none. */
        std::map<LONG, int> perGroup;
        for (auto [tag, n] : h.tags) {
            ASSERT_EQ(n, 1) << "form " << tag << " is in " << n << " places after kill " << round;
            perGroup[tag / FORMS_PER_GROUP]++;
        }
        for (auto [group, n] : perGroup)
            ASSERT_EQ(n, FORMS_PER_GROUP) << "a group of new forms was cut after kill " << round;
        /* The invoices and the client's count of them moved together. */
        ASSERT_EQ(h.counted, h.invoices) << "after kill " << round;
        EXPECT_GE(h.tags.size(), lastForms);
        lastForms = h.tags.size();
    }
    EXPECT_EQ(killed, kills);
    EXPECT_GT(lastForms, 0u);
    TakeBoxes();
}

TEST_F(AcrossTest, AFullDiskWhileSubmittingLeavesTheFormsWhereTheyWere)
{
    WriteNewForms(40);
    HGLOBAL newForms = dbv_BeginList(0, LT_NEWFORMS, 0, 255);
    std::vector<LONG> waiting = ChainAddresses(newForms);
    ASSERT_EQ(waiting.size(), 40u);
    ASSERT_EQ(dbv_Open(SLOT_NFM), DBV_OK);
    /* No room to grow: the disk fills in the middle of the group, once the
    ** free pages are used. */
    ASSERT_EQ(EngineSetMaxPageCount(OfficeNumber("PRAGMA page_count"), &CurrTask, dbnSlot[SLOT_NFM].dbnDataBase),
              0);
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    int failed = 0;
    for (LONG address : waiting) {
        /* Once the group is lost, every step reports it. */
        failed += SubmitNewForm(address) != DBV_OK;
    }
    EXPECT_GT(failed, 0) << "the bound was never reached";
    EXPECT_EQ(dbv_EndBulk(1), DBV_NOROOM);
    std::vector<std::string> shown = TakeBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Insufficent Disk Space.  Free additional disk space and try again.");
    ASSERT_EQ(EngineSetMaxPageCount(0, &CurrTask, dbnSlot[SLOT_NFM].dbnDataBase), 0);
    dbv_Close(SLOT_NFM);
    /* Nothing of the group: every form still new, none filed; the list
    ** shows what the database holds. */
    EXPECT_EQ(OfficeNumber("SELECT count(*) FROM db_nfm_rec WHERE type = 10000"), 40);
    EXPECT_EQ(OfficeNumber("SELECT count(*) FROM db_fm_rec WHERE type = 10000"), 0);
    EXPECT_EQ(ChainAddresses(dbv_BeginList(0, LT_NEWFORMS, 0, 255)), waiting);
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(AcrossTest, ASecondProgramWritingMeanwhileGetsABusyResultAndNothingInterleaves)
{
    /* The other program holds the office's write lock until this one's
    ** write has given up (the engine waits five seconds), then lets go. It
    ** waits for word rather than for a fixed time, so that a slow start of
    ** the write on a loaded machine cannot outlast the lock. */
    dbnEndRun();
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open((DataDir() + "/cardinex.db").c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO db_cli_meta VALUES ('other', 1)", nullptr, nullptr, nullptr);
        if (write(ready[1], "x", 1) != 1)
            _exit(2);
        /* At most a minute, should the test itself have failed. */
        pollfd pfd {done[0], POLLIN, 0};
        poll(&pfd, 1, 60000);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(WriteAndFree(ClientBlock("Baker")), DBV_FAILED);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"The databases are in use by another copy of Cardinex or one "
                                                    "of its tools.  Wait until it has finished, then try again."});
    EXPECT_EQ(write(done[1], "x", 1), 1);
    int status = 0;
    waitpid(pid, &status, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
    /* The retry after the other program has finished succeeds, and the
    ** database holds this program's write only. */
    EXPECT_EQ(WriteAndFree(ClientBlock("Baker")), DBV_OK);
    dbnEndRun();
    EXPECT_EQ(OfficeNumber("SELECT count(*) FROM db_cli_rec"), 2);
    EXPECT_EQ(OfficeNumber("SELECT count(*) FROM db_cli_meta WHERE name = 'other'"), 0);
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

} // namespace
