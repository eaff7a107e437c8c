/*
** cardinex-db as its users run it: init, check (sound and damaged), dump,
** and install-settings.
*/
#include "tests/store/engine/fixture.h"
#include "tests/tools/tool_run.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

using namespace enginetest;
using namespace tooltest;

namespace {

TEST(CardinexDb, InitCheckDumpAndSettings)
{
    std::string dir = scratch::freshDirectory();
    std::string data = dir + "/data";
    ToolRun r = Tool("init " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    r = Tool("check " + data);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("all 7 databases are sound"), std::string::npos) << r.out;

    /* init never replaces what is there. */
    r = Tool("init " + data);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find("there already"), std::string::npos) << r.out;

    r = Tool("dump " + data + " db_nfm");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("new-forms folder 1\n    name: \"NEWFORM\""), std::string::npos) << r.out;
    r = Tool("dump " + data + " db_gen");
    EXPECT_NE(r.out.find("company profile 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("password hash: (empty)"), std::string::npos) << r.out;
    EXPECT_NE(Tool("dump " + data + " db_none").code, 0);

    /* A damaged database: the check lists it and fails. */
    sqlite3* db = nullptr;
    sqlite3_open(OfficeFile(data).c_str(), &db);
    sqlite3_exec(db, "DELETE FROM db_nfm_key", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    r = Tool("check " + data);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("db_nfm: new-forms folder 1 has 0 entries in key 3000 instead of one"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("1 problem found"), std::string::npos) << r.out;

    r = Tool("install-settings " + dir + "/win " + data);
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(dir + "/win/cardinex.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(ini.find("[Database]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Path=" + data), std::string::npos) << ini;
    EXPECT_NE(ini.find("PaidColumnProfile=135234350350155350213126"), std::string::npos) << ini;
    EXPECT_NE(Tool("install-settings " + dir + "/win " + data).code, 0);   /* left as it is */
    EXPECT_EQ(Tool("frobnicate").code, 2);
}

/* The check of dir run in a child process that first calls prepare: 0 sound,
** 1 problems, 2 "cannot open here", 3 anything else. */
template <typename Prepare>
int CheckInChild(const std::string& dir, Prepare prepare)
{
    pid_t pid = fork();
    if (pid == 0) {
        prepare();
        std::vector<std::string> problems;
        int n = EngineCheckDirectory(dir.c_str(), Problem, &problems);
        bool bCannot = problems.size() == 1 && problems[0].find("cannot open here (read-only or full)") != std::string::npos;
        _exit(n == 0 ? 0 : n == ENGINE_CHECK_CANNOTOPEN && bCannot ? 2 : n > 0 ? 1 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CardinexDb, ACheckWhereNoSideFileCanBeMadeIsNoFindingOfDamage)
{
    std::string data = scratch::freshDirectory() + "/data";
    ASSERT_EQ(Tool("init " + data).code, 0);
    struct stat st;
    ASSERT_EQ(stat(OfficeFile(data).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the owner reads the records";

    /* A full disk: the reader's -shm file cannot grow. */
    EXPECT_EQ(CheckInChild(data, [] {
                  signal(SIGXFSZ, SIG_IGN);
                  struct rlimit none = {0, 0};
                  setrlimit(RLIMIT_FSIZE, &none);
              }),
              2);

    /* A read-only directory, read as an unprivileged user: the office is
    ** read without a side file and found sound. */
    const uid_t nobody = 65534;
    bool bRoot = geteuid() == 0;
    std::remove((OfficeFile(data) + "-shm").c_str());   /* left empty by the reader above */
    if (bRoot) {
        for (const std::string& p : {data, OfficeFile(data)})
            ASSERT_EQ(chown(p.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(chmod(data.c_str(), 0500), 0);
    EXPECT_EQ(CheckInChild(data,
                           [&] {
                               if (bRoot && (setgid(nobody) != 0 || setuid(nobody) != 0))
                                   _exit(4);
                           }),
              0);
    struct stat shm;
    EXPECT_NE(stat((OfficeFile(data) + "-shm").c_str(), &shm), 0);

    /* With a write-ahead log waiting there, it cannot be read here. */
    std::string wal = OfficeFile(data) + "-wal";
    chmod(data.c_str(), 0700);
    { std::ofstream(wal) << std::string(4096, 'w'); }
    chmod(data.c_str(), 0500);
    EXPECT_EQ(CheckInChild(data,
                           [&] {
                               if (bRoot && (setgid(nobody) != 0 || setuid(nobody) != 0))
                                   _exit(4);
                           }),
              2);
    chmod(data.c_str(), 0700);
    std::remove(wal.c_str());
}

} // namespace
