/*
** Benchmarks of the client window on the large office (cardinex-db
** generate, 20,000 clients), the program run as a process offscreen with
** CARDINEX_BENCH_CLIENTS (shell/main.cpp), which times inside the program:
**   clients-window-20k  the launch pad's Client command until the window's
**                       first page is painted (list box view), against raw
**                       SQLite reading the 20,000 client names in key order
**                       in the same run; also in the address book view;
**   clients-find-20k    going to a name given to Find (both views);
**   clients-last-page-20k  from the first page to the last (the list's end,
**                       the address book's last letter page);
**   clients-window-20k memory  the peak resident memory the open window
**                       and those steps add.
**
** Usage: masters_bench OFFICEDIR BINDIR WORKDIR (the large office, the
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
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void die(const std::string& what)
{
    std::fprintf(stderr, "masters_bench: %s\n", what.c_str());
    std::exit(1);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/* The client names in the order of their key list, read as a list of our
** own would read them: the key table's rows of the name field in (norm, rid)
** order, each turned back into its text (norm is the folded name with
** every byte XOR 0x80, cas a bit for each byte that was a small letter). */
std::vector<std::string> readNames(sqlite3* db)
{
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT norm, cas FROM db_cli_key WHERE field = 0 ORDER BY norm, rid", -1, &q,
                           nullptr) != SQLITE_OK)
        die(std::string("cannot read the client keys: ") + sqlite3_errmsg(db));
    std::vector<std::string> names;
    while (sqlite3_step(q) == SQLITE_ROW) {
        auto norm = static_cast<const unsigned char*>(sqlite3_column_blob(q, 0));
        auto cas = static_cast<const unsigned char*>(sqlite3_column_blob(q, 1));
        int nNorm = sqlite3_column_bytes(q, 0), nCas = sqlite3_column_bytes(q, 1);
        std::string name;
        for (int i = 0; i < nNorm; ++i) {
            char c = static_cast<char>(norm[i] ^ 0x80);
            if (c == 0)
                break;
            if (i / 8 < nCas && (cas[i / 8] >> (i % 8) & 1))
                c = static_cast<char>(c - 'A' + 'a');
            name.push_back(c);
        }
        names.push_back(std::move(name));
    }
    sqlite3_finalize(q);
    return names;
}

/* The settings of a program started on the office, in a folder of its own
** under work: the view flags given, no getting-started help. */
std::string windowsFolder(const std::string& work, const char* pszView, const std::string& office, int viewFlags)
{
    std::string win = work + "/win-" + pszView;
    std::string ini = win + "/cardinex.ini";
    std::error_code ec;
    std::filesystem::create_directories(win, ec);
    FILE* f = std::fopen(ini.c_str(), "w");
    if (!f)
        die("cannot write " + ini);
    std::fprintf(f, "[Database]\nPath=%s\n[ViewFlagDefaults]\nGSHelp=0\nViewFlags=%d\n", office.c_str(), viewFlags);
    std::fclose(f);
    return win;
}

/* Runs the program with the timing hook; the "name: value unit" figures it
** printed on stderr, by name. */
std::map<std::string, double> runProgram(const std::string& bin, const std::string& win, const std::string& find,
                                         const std::string& out)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "CARDINEX_", 9) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.push_back("CARDINEX_WINDIR=" + win);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("CARDINEX_BENCH_CLIENTS=" + find);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = bin + "/cardinex";
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        die("cannot start " + program);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("the program did not open the client window and quit (see " + out + ")");

    std::map<std::string, double> figures;
    FILE* f = std::fopen(out.c_str(), "r");
    char line[256];
    while (f && std::fgets(line, sizeof line, f)) {
        char* colon = std::strchr(line, ':');
        if (colon && colon[1] == ' ')
            figures[std::string(line, colon)] = std::atof(colon + 2);
    }
    if (f)
        std::fclose(f);
    for (const char* name : {"client-window", "find", "last-page", "rss-before", "peak-after"})
        if (!figures.count(name))
            die(std::string("the program printed no '") + name + "' (see " + out + ")");
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        die("usage: masters_bench OFFICEDIR BINDIR WORKDIR");
    std::string office = argv[1], bin = argv[2], work = argv[3];
    if (office.size() > 47)
        die("the office folder's name is too long for the program's database path: " + office);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2((office + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("cannot open " + office + "/cardinex.db");
    std::vector<std::string> names = readNames(db);
    if (names.empty())
        die("the office has no clients");
    /* The name Find goes to: one in the middle of the list. */
    std::string find = names[names.size() / 2];

    /* Seven runs of each, taken in turn so that a slow moment of the
    ** machine falls on all alike; the medians count. */
    constexpr int kRuns = 7;
    const std::string wins[2] = {windowsFolder(work, "list", office, 7), windowsFolder(work, "book", office, 15)};
    std::vector<double> raw, open[2], found[2], last[2], memory;
    for (int i = 0; i < kRuns; ++i) {
        auto t0 = Clock::now();
        size_t n = readNames(db).size();
        raw.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (n != names.size())
            die("the raw scan read a different count of names");
        for (int k = 0; k < 2; ++k) {
            std::map<std::string, double> f = runProgram(bin, wins[k], find, work + "/stderr.txt");
            open[k].push_back(f["client-window"]);
            found[k].push_back(f["find"]);
            last[k].push_back(f["last-page"]);
            if (k == 0)
                memory.push_back((f["peak-after"] - f["rss-before"]) / 1024.0);
        }
    }
    sqlite3_close(db);

    std::printf("clients-window-20k: %.2f ms\n", median(open[0]));
    std::printf("clients-window-20k raw: %.2f ms\n", median(raw));
    std::printf("clients-window-20k ratio: %.2f\n", median(open[0]) / median(raw));
    std::printf("clients-window-20k address book: %.2f ms\n", median(open[1]));
    std::printf("clients-window-20k clients: %zu\n", names.size());
    std::printf("clients-find-20k: %.2f ms\n", median(found[0]));
    std::printf("clients-find-20k address book: %.2f ms\n", median(found[1]));
    std::printf("clients-last-page-20k: %.2f ms\n", median(last[0]));
    std::printf("clients-last-page-20k address book: %.2f ms\n", median(last[1]));
    std::printf("clients-window-20k memory: %.1f MB\n", median(memory));
    return 0;
}
