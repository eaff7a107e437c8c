/*
** A process writing forms in bulk transactions is killed at random moments,
** many times over; after each kill the databases must pass the integrity
** check and hold whole transactions only.
*/
#include "fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

using namespace enginetest;

namespace {

// Checks that a commit is all or nothing, and lasting, when the writer dies without warning. The
// parent forks a child that runs WriteForever, kills it after a random delay, checks the files and
// counts the forms in "Kemp". The files carry over from round to round, so the count may only
// grow. As each transaction adds exactly this many forms, a count such as 80 is whole, while 85
// would show a torn transaction.
constexpr int FORMS_PER_TRANSACTION = 40;

/* The child: writes transactions of forms, each with two comment lines,
** into the folder "Kemp" until it is killed. */
[[noreturn]] void WriteForever(const std::string& dir)
{
    TASK t{};
    EngineBeginTask(&t);
    EngineSetGlobalPath(dir.c_str(), &t);
    // _exit ends the child without running the exit handlers and destructors it copied from the
    // parent. The codes 2 to 5 tell which step failed, and the parent prints them.
    if (EngineOpenFirst(DB_FM, "o", &t) != ENGINE_S_OKAY)
        _exit(2);
    for (int round = 0;; round++) {
        EngineBeginTransaction();
        LONG folder = 0;
        // Only a writer that finds no committed folder creates it, inside the same transaction as
        // its first forms. Either way the folder is current afterwards, so its address can be read
        // below.
        if (EngineFindKey(KEY_WIPFOLDER, "Kemp", &t, 0) != ENGINE_S_OKAY) {
            FOLDER f = Folder("Kemp");
            EngineCreateRecord(RT_WIPFOLDER, &f, &t, 0);
        }
        EngineGetAddress(&folder, &t, 0);
        for (int i = 0; i < FORMS_PER_TRANSACTION; i++) {
            TIMEFORM tf = TimeForm("Kemp", "Audit", "Lee", "Ann");
            tf.lHours = round * 1000 + i;
            LONG form = 0;
            if (EngineSetOwner(SET_FM_WIPFORMS, folder, &t, 0) != ENGINE_S_OKAY ||
                EngineCreateRecord(RT_TIMEFORM, &tf, &t, 0) != ENGINE_S_OKAY ||
                EngineConnect(SET_FM_WIPFORMS, &t, 0) != ENGINE_S_OKAY || EngineGetAddress(&form, &t, 0) != 0 ||
                EngineMakeOwner(SET_FM_TIMECOMMENT, &t, 0) != ENGINE_S_OKAY)
                _exit(3);
            for (const char* text : {"line one", "line two"}) {
                COMMENTLINE l = Line(text);
                if (EngineCreateRecord(RT_TIMELINE, &l, &t, 0) != ENGINE_S_OKAY ||
                    EngineConnect(SET_FM_TIMECOMMENT, &t, 0) != ENGINE_S_OKAY)
                    _exit(4);
            }
        }
        if (EngineCommit() != ENGINE_S_OKAY)
            _exit(5);
    }
}

class EngineKill : public EngineTest {};

TEST_F(EngineKill, KilledWritersLeaveConsistentDatabasesOfWholeTransactions)
{
    std::mt19937 rng(99);
    LONG lastCount = 0;
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            WriteForever(dir);
        // Waits from 20 to just under 170 milliseconds, so the kill can fall at different points
        // of a transaction.
        usleep(20000 + rng() % 150000);
        kill(pid, SIGKILL);
        int status = 0;
        // The child must be gone before its files are examined.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);

        std::vector<std::string> problems = Problems(dir);
        for (const std::string& p : problems)
            ADD_FAILURE() << p;
        ASSERT_TRUE(problems.empty());

        ASSERT_EQ(EngineOpenFirst(DB_FM, "o", &task), ENGINE_S_OKAY);
        LONG count = 0;
        // If no transaction has been committed yet there is no folder, and the count rightly stays
        // 0.
        if (EngineFindKey(KEY_WIPFOLDER, "Kemp", &task, 0) == ENGINE_S_OKAY) {
            ASSERT_EQ(EngineMakeOwner(SET_FM_WIPFORMS, &task, 0), ENGINE_S_OKAY);
            ASSERT_EQ(EngineCountMembers(SET_FM_WIPFORMS, &count, &task, 0), ENGINE_S_OKAY);
        }
        EXPECT_EQ(count % FORMS_PER_TRANSACTION, 0) << count;
        // Forms counted after an earlier kill were committed, so a later kill must not lose them.
        EXPECT_GE(count, lastCount);
        lastCount = count;
        // Closed before the next fork, as an open SQLite connection must not be carried into a
        // child process.
        ASSERT_EQ(EngineCloseAll(&task), ENGINE_S_OKAY);
    }
    // Zero passes all the checks above, so this makes sure that some writer did get a commit
    // through.
    EXPECT_GT(lastCount, 0);
}

} // namespace
