/*
** Benchmark of the Work Forms drawer on the large office (cardinex-db
** generate, 20,000 clients):
**   drawer-open-20k  the drawer window opened from the cabinet of the billing
**                    window (already open) until its folder window's first
**                    paint is done, the program run as
**                    a process offscreen with CARDINEX_BENCH_DRAWER
**                    (shell/main.cpp), which times inside the program;
**                    against raw SQLite scanning the folder names in key
**                    order in the same run. The Work Forms drawer holds the
**                    clients with work in process (about 9,000 of the
**                    20,000), so the Paid Invoices drawer, which holds
**                    nearly every client, is timed as well.
**
** Usage: drawer_bench OFFICEDIR BINDIR WORKDIR (the large office, the
** directory of cardinex, an empty scratch directory). OFFICEDIR must be
** short: the program reads a database path of at most 47 characters.
*/
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
volatile unsigned g_sink = 0;

/* The key fields of the folders' names in db_fm: Work Forms, Paid. */
constexpr int kWorkFormsKey = 3000;
constexpr int kPaidKey = 5000;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "drawer_bench: %s\n", what.c_str());
    std::exit(1);
}

double middle(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/* The folder names in key order as a key list reads them: the rows of the
** folder key, each name taken back from its folded form (every byte XOR
** 0x80) and its bits of small letters. Answers how many were read. */
size_t scanFolderNames(sqlite3* db, int nKeyField)
{
    sqlite3_stmt* q = nullptr;
    std::string sql = "SELECT norm, cas FROM db_fm_key WHERE field = " + std::to_string(nKeyField) +
                      " ORDER BY norm, rid";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) != SQLITE_OK)
        fail(std::string("cannot read the folder keys: ") + sqlite3_errmsg(db));
    size_t n = 0;
    char name[37];
    while (sqlite3_step(q) == SQLITE_ROW) {
        auto norm = static_cast<const unsigned char*>(sqlite3_column_blob(q, 0));
        auto cas = static_cast<const unsigned char*>(sqlite3_column_blob(q, 1));
        int nNorm = std::min(sqlite3_column_bytes(q, 0), 36), nCas = sqlite3_column_bytes(q, 1);
        int i = 0;
        for (; i < nNorm && (norm[i] ^ 0x80) != 0; ++i) {
            bool small = i / 8 < nCas && (cas[i / 8] >> (i % 8) & 1);
            name[i] = static_cast<char>((norm[i] ^ 0x80) + (small ? 'a' - 'A' : 0));
        }
        name[i] = 0;
        /* Kept, so that the names are made and not optimised away. */
        g_sink = g_sink + static_cast<unsigned char>(name[0]);
        ++n;
    }
    sqlite3_finalize(q);
    return n;
}

/* Runs the program on the office with the timing hook; the figure it
** printed on stderr as "drawer-open: value ms". */
double openDrawer(const std::string& office, const std::string& bin, const std::string& work, char cKind)
{
    std::string win = work + "/win";
    std::error_code ec;
    std::filesystem::create_directories(win, ec);
    if (FILE* f = std::fopen((win + "/cardinex.ini").c_str(), "w")) {
        std::fprintf(f, "[Database]\nPath=%s\n[ViewFlagDefaults]\nGSHelp=0\n", office.c_str());
        std::fclose(f);
    } else {
        fail("cannot write the settings in " + win);
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "CARDINEX_", 9) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.push_back(std::string("CARDINEX_BENCH_DRAWER=") + cKind);
    env.push_back("CARDINEX_WINDIR=" + win);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string program = bin + "/cardinex", out = work + "/stderr.txt";
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        fail("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the program did not open the drawer and quit (see " + out + ")");

    double ms = -1;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "drawer-open: ", 13) == 0)
                ms = std::atof(line + 13);
        std::fclose(f);
    }
    if (ms < 0)
        fail("the program printed no drawer-open figure (see " + out + ")");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        fail("usage: drawer_bench OFFICEDIR BINDIR WORKDIR");
    std::string office = argv[1], bin = argv[2], work = argv[3];
    if (office.size() > 47)
        fail("the office folder's name is too long for the program's database path: " + office);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((office + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open " + office + "/cardinex.db");
    size_t nFolders = scanFolderNames(db, kWorkFormsKey), nPaid = scanFolderNames(db, kPaidKey);
    if (nFolders == 0 || nPaid == 0)
        fail("the office has no work in process or no paid invoices");

    /* Seven runs of each, taken in turn; the medians count. */
    constexpr int kRuns = 7;
    std::vector<double> raw, open, rawPaid, openPaid;
    auto timeScan = [&](int nKey, size_t nWant, std::vector<double>& out) {
        auto t0 = Clock::now();
        if (scanFolderNames(db, nKey) != nWant)
            fail("the raw scan read a different count of folders");
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    for (int i = 0; i < kRuns; ++i) {
        timeScan(kWorkFormsKey, nFolders, raw);
        open.push_back(openDrawer(office, bin, work, '0'));
        timeScan(kPaidKey, nPaid, rawPaid);
        openPaid.push_back(openDrawer(office, bin, work, '1'));
    }
    sqlite3_close(db);

    std::printf("drawer-open-20k: %.2f ms\n", middle(open));
    std::printf("drawer-open-20k raw: %.2f ms\n", middle(raw));
    std::printf("drawer-open-20k ratio: %.2f\n", middle(open) / middle(raw));
    std::printf("drawer-open-20k folders: %zu\n", nFolders);
    std::printf("drawer-open-20k paid: %.2f ms\n", middle(openPaid));
    std::printf("drawer-open-20k paid raw: %.2f ms\n", middle(rawPaid));
    std::printf("drawer-open-20k paid ratio: %.2f\n", middle(openPaid) / middle(rawPaid));
    std::printf("drawer-open-20k paid folders: %zu\n", nPaid);
    return 0;
}
