/*
** Filing the waiting new forms on the data store alone: one form into its
** client's folder, the walk that stops at a form that cannot be filed, a
** full disk in the middle of a submission, and a program killed at random
** moments while it submits; afterwards every form is in exactly one place
** and the databases pass the check.
*/
#include "tests/store/store_fixture.h"

#include "forms/form_submit.h"
#include "tests/support/office.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

using namespace storetest;

namespace {

class FormSubmit : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        for (const char* name : {"Acme", "Baker"})
            ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
        ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, "Acme")), DBV_OK);
    }
};

int Count(const char* sql)
{
    dbnEndRun();
    return OfficeNumber(DataDir(), sql);
}

constexpr char WAITING[] = "SELECT count(*) FROM db_nfm_rec WHERE type BETWEEN 10000 AND 10002";
constexpr char FILED[] = "SELECT count(*) FROM db_fm_rec WHERE type BETWEEN 10000 AND 10002";

std::vector<std::string> Check()
{
    dbnEndRun();
    return OfficeProblems(DataDir());
}

/* n new time forms of a client with a comment, in one group; each tagged
** by its minutes from `tag` on. */
void WriteNewForms(const char* client, int n, LONG tag = 1)
{
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    for (int i = 0; i < n; ++i) {
        HLOCAL h = FormBlock(RQ_NEWTIMEFORM, client, "Lee", "Audit", "20240101", std::string(150, 'c').c_str());
        reinterpret_cast<TIMEFORM*>(Lock(h) + REQMEMBER_RECORD)->lHours = tag + i;
        Unlock(h);
        ASSERT_EQ(dbv_Write(h), DBV_OK);
        LocalFree(static_cast<HLOCAL>(CommentOf(h)));
        Free(h);
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
}

TEST_F(FormSubmit, AFormIsFiledWithItsCommentAndItsClientGetsAFolderInItsColour)
{
    HLOCAL c = ClientBlock("Baker");
    ASSERT_EQ(dbv_Read(c), DBV_OK);
    reinterpret_cast<CLIENT*>(Lock(c) + REQPLAIN_RECORD)->nWipFolderColour = 5;
    Unlock(c);
    ASSERT_EQ(dbv_Update(c), DBV_OK);
    Free(c);
    LONG address = 0;
    ASSERT_EQ(WriteAndFree(FormBlock(RQ_NEWEXPENSEFORM, "Baker", "Lee", "Audit", "20240101", "taxi"), &address),
              DBV_OK);

    HLOCAL hForm = NewBlock(RQ_NEWEXPENSEFORM, FORMBLOCK_MAX);
    PutText(Lock(hForm) + REQMEMBER_OWNER, NEWFORM_FOLDER, 36);
    std::memcpy(Lock(hForm) + REQMEMBER_ADDRESS, &address, 4);
    Unlock(hForm);
    ASSERT_EQ(dbv_Read(hForm), DBV_OK);
    HLOCAL hScratch = NewBlock(0, FORMBLOCK_MAX);
    EXPECT_EQ(AddNewWIP(hForm, hScratch), DBV_OK);
    EXPECT_EQ(CommentOf(hForm), 0) << "the shared comments block is freed and forgotten";
    EXPECT_EQ(CodeOf(hScratch), RQ_WIPEXPENSEFORM);
    Free(hForm);

    HLOCAL folder = FolderBlock(RQ_WIPFOLDER, "Baker");
    ASSERT_EQ(dbv_Read(folder), DBV_OK);
    EXPECT_EQ(reinterpret_cast<FOLDER*>(Lock(folder) + REQPLAIN_RECORD)->bColour, 5);
    Unlock(folder);
    Free(folder);
    HGLOBAL folders = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    ASSERT_EQ(FolderNames(folders), (std::vector<std::string>{"Acme", "Baker"}));
    std::vector<LONG> filed = ChainAddresses(dbv_BeginList(0, LT_WIPFORMS, 1, SORT_NONE));
    ASSERT_EQ(filed.size(), 1u);
    HLOCAL back = NewBlock(RQ_WIPEXPENSEFORM, FORMBLOCK_MAX);
    PutText(Lock(back) + REQMEMBER_OWNER, "Baker", 36);
    std::memcpy(Lock(back) + REQMEMBER_ADDRESS, &filed[0], 4);
    Unlock(back);
    ASSERT_EQ(dbv_Read(back), DBV_OK);
    EXPECT_EQ(CommentText(CommentOf(back)), "taxi");
    LocalFree(static_cast<HLOCAL>(CommentOf(back)));
    Free(back);
    Free(hScratch);
}

TEST_F(FormSubmit, SubmittingStopsAtAFormWhoseClientIsGoneAndTheRestWait)
{
    WriteNewForms("Acme", 2, 1);
    WriteNewForms("Gone", 1, 3);
    WriteNewForms("Baker", 2, 4);
    int nFiled = -1;
    EXPECT_EQ(SubmitNewForms(&nFiled), DBV_NOTFOUND);
    EXPECT_EQ(nFiled, 2);
    EXPECT_EQ(Count(WAITING), 3);
    EXPECT_EQ(Count(FILED), 2);
    EXPECT_EQ(Check(), std::vector<std::string>{});
    /* The list of the new forms is built afresh from what waits. */
    EXPECT_EQ(ChainAddresses(dbv_BeginList(0, LT_NEWFORMS, 0, SORT_NONE)).size(), 3u);
}

TEST_F(FormSubmit, EverythingWaitingIsFiledAndTheDrawerHearsOfIt)
{
    WriteNewForms("Acme", 3);
    WriteNewForms("Baker", 2, 10);
    HWND hwndDrawer = static_cast<HWND>(77);
    dbv_RegisterWindow(hwndDrawer, LT_WIPFORMS);
    g_posts.clear();
    int nFiled = -1;
    EXPECT_EQ(SubmitNewForms(&nFiled), DBV_OK);
    EXPECT_EQ(nFiled, 5);
    EXPECT_EQ(Count(WAITING), 0);
    EXPECT_EQ(Count(FILED), 5);
    /* Notices were held back but for the last filing. */
    int nNotices = 0;
    for (const Post& p : g_posts)
        nNotices += p.hwnd == hwndDrawer && p.msg == DBVCHANGED;
    EXPECT_EQ(nNotices, 1);
    dbv_UnRegisterWindow(hwndDrawer, LT_WIPFORMS);
    EXPECT_EQ(SubmitNewForms(&nFiled), DBV_OK) << "nothing waiting is no failure";
    EXPECT_EQ(nFiled, 0);
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(FormSubmit, TheCheckFindsAFormThatIsBothWaitingAndFiled)
{
    WriteNewForms("Acme", 2);
    ASSERT_EQ(SubmitNewForms(nullptr), DBV_OK);
    ASSERT_EQ(Check(), std::vector<std::string>{});
    /* The first filed form waits again as well, comment and all: a
    ** submission that wrote without deleting. A form that only looks alike
    ** (another comment) is no problem. */
    WriteNewForms("Acme", 1, 1);
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is filed as well"), std::string::npos) << problems[0];
    HLOCAL h = FormBlock(RQ_NEWTIMEFORM, "Acme", "Lee", "Audit", "20240101", "another note");
    reinterpret_cast<TIMEFORM*>(Lock(h) + REQMEMBER_RECORD)->lHours = 2;
    Unlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(static_cast<HLOCAL>(CommentOf(h)));
    Free(h);
    EXPECT_EQ(Check().size(), 1u);
    ASSERT_EQ(SubmitNewForms(nullptr), DBV_OK);
    EXPECT_EQ(Check(), std::vector<std::string>{}) << "two filed forms alike are two forms";
}

TEST_F(FormSubmit, AFullDiskLeavesEveryFormWaitingWithTheStoresMessage)
{
    WriteNewForms("Baker", 40);
    TakeBoxes();
    ASSERT_EQ(dbv_Open(SLOT_NFM), DBV_OK);
    /* No room to grow: the disk fills once the free pages are used. */
    ASSERT_EQ(EngineSetMaxPageCount(OfficeNumber(DataDir(), "PRAGMA page_count"), &CurrTask,
                                    dbnSlot[SLOT_NFM].dbnDataBase),
              0);
    int nFiled = -1;
    EXPECT_EQ(SubmitNewForms(&nFiled), DBV_NOROOM);
    EXPECT_EQ(nFiled, 0);
    std::vector<std::string> shown = TakeBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Insufficent Disk Space.  Free additional disk space and try again.");
    ASSERT_EQ(EngineSetMaxPageCount(0, &CurrTask, dbnSlot[SLOT_NFM].dbnDataBase), 0);
    dbv_Close(SLOT_NFM);
    EXPECT_EQ(Count(WAITING), 40);
    EXPECT_EQ(Count(FILED), 0);
    EXPECT_EQ(Check(), std::vector<std::string>{});
    /* With room again, the same forms go in full. */
    EXPECT_EQ(SubmitNewForms(&nFiled), DBV_OK);
    EXPECT_EQ(nFiled, 40);
    EXPECT_EQ(Count(FILED), 40);
}

TEST_F(FormSubmit, KillingASubmissionAtAnyMomentKeepsEveryFormInExactlyOnePlace)
{
    /* CX_KILLS asks for more rounds when run by hand. */
    const char* want = std::getenv("CX_KILLS");
    const int rounds = want && std::atoi(want) > 0 ? std::atoi(want) + 1 : 21;
    constexpr int FORMS_PER_ROUND = 80;
    std::mt19937 rng(20261225);
    int written = 0, cutBefore = 0, cutAfter = 0;
    double spanPerForm = 0;   /* microseconds of a submission per waiting form */
    for (int round = 0; round < rounds; ++round) {
        /* Each round adds forms of both clients, one of them without a
        ** folder the first time. */
        WriteNewForms(round % 2 ? "Acme" : "Baker", FORMS_PER_ROUND, written + 1);
        written += FORMS_PER_ROUND;
        int waiting = Count(WAITING);
        int filed = Count(FILED);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SHORT rc = SubmitNewForms(nullptr);
            dbnEndRun();
            _exit(rc == DBV_OK ? 0 : 3);
        }
        /* The first round runs to its end and gives the length of a
        ** submission per waiting form; later kills fall anywhere within one
        ** and a half of the length of theirs (forms of a cut submission
        ** wait for the next one, which grows). */
        auto started = std::chrono::steady_clock::now();
        if (round > 0) {
            long span = static_cast<long>(spanPerForm * waiting * 1.5) + 1;
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % span));
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (round == 0)
            spanPerForm = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::steady_clock::now() - started)
                                                  .count()) /
                          waiting;
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the submission failed by itself";
        ASSERT_EQ(Check(), std::vector<std::string>{}) << "after round " << round;
        int waitingNow = Count(WAITING), filedNow = Count(FILED);
        ASSERT_EQ(waitingNow + filedNow, written) << "a form was lost or doubled in round " << round;
        /* The group is all or nothing. */
        if (waitingNow == waiting) {
            ASSERT_EQ(filedNow, filed);
            cutBefore += round > 0;
        } else {
            ASSERT_EQ(waitingNow, 0) << "a submission was cut in half in round " << round;
            cutAfter += round > 0;
        }
    }
    std::printf("kills before the commit: %d, submissions done: %d\n", cutBefore, cutAfter);
    EXPECT_GT(cutBefore, 0) << "no kill came before a commit";
    EXPECT_GT(cutAfter, 0) << "no submission ever finished";
    TakeBoxes();
}

} // namespace
