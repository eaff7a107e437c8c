/*
** Benchmarks on the large office (cardinex-db generate):
**   generate-large  making the office through the data store, against raw
**                   SQLite writing the same rows (records, key entries, set
**                   links) into the same tables, record by record, in the
**                   same run; with the database size per work form;
**   open-large      the program from its start to its painted frame
**                   (offscreen) on the large office, against an empty office;
**   check-large     cardinex-db check on the large office.
**
** Usage: office_bench WORKDIR BINDIR [SCALE]  (an empty scratch directory, the
** directory of cardinex and cardinex-db, and the office's scale, default 1).
** WORKDIR must be short: the program reads a database path of at most 47
** characters.
*/
#include "store/engine/integrity.h"
#include "tools/cardinex-db/generate.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void die(const std::string& what)
{
    std::fprintf(stderr, "office_bench: %s\n", what.c_str());
    std::exit(1);
}

const char* const kDatabases[] = {"db_act", "db_pro", "db_cli", "db_nfm", "db_fm", "db_prj", "db_gen"};
/* The office file that holds the seven databases, each as tables named
** after it (db_cli_rec, db_cli_key, db_cli_member). */
const char kOfficeFile[] = "cardinex.db";

/* ---- the raw reference ---- */

/* The rows of one database file, their bytes in one buffer. */
struct Rows {
    struct Rec {
        sqlite3_int64 rid, type;
        size_t at, n;
    };
    struct Key {
        sqlite3_int64 field, rid;
        size_t norm, nNorm, cas, nCas;
    };
    struct Member {
        sqlite3_int64 setno, owner, ord, rid, mtype;
    };
    std::string bytes;
    std::vector<Rec> recs;
    std::vector<Key> keys;         /* in record order */
    std::vector<Member> members;   /* in member order */

    size_t keep(const void* p, int n)
    {
        size_t at = bytes.size();
        bytes.append(static_cast<const char*>(p), static_cast<size_t>(n));
        return at;
    }
};

void readRows(sqlite3* db, const std::string& name, Rows* rows)
{
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, ("SELECT rid, type, data FROM " + name + "_rec ORDER BY rid").c_str(), -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        int n = sqlite3_column_bytes(q, 2);
        rows->recs.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1),
                              rows->keep(sqlite3_column_blob(q, 2), n), static_cast<size_t>(n)});
    }
    sqlite3_finalize(q);
    sqlite3_prepare_v2(db, ("SELECT field, norm, rid, cas FROM " + name + "_key ORDER BY rid, field").c_str(), -1, &q,
                       nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        int nn = sqlite3_column_bytes(q, 1), nc = sqlite3_column_bytes(q, 3);
        size_t norm = rows->keep(sqlite3_column_blob(q, 1), nn);
        size_t cas = rows->keep(sqlite3_column_blob(q, 3), nc);
        rows->keys.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 2), norm, static_cast<size_t>(nn),
                              cas, static_cast<size_t>(nc)});
    }
    sqlite3_finalize(q);
    sqlite3_prepare_v2(db, ("SELECT setno, owner, ord, rid, mtype FROM " + name + "_member ORDER BY rid, setno").c_str(),
                       -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        rows->members.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_int64(q, 2),
                                 sqlite3_column_int64(q, 3), sqlite3_column_int64(q, 4)});
    sqlite3_finalize(q);
}

void exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        die(std::string(sql) + ": " + (err ? err : ""));
}

void step(sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE)
        die(std::string("raw insert failed: ") + sqlite3_errmsg(sqlite3_db_handle(s)));
    sqlite3_reset(s);
}

/* Writes the rows into a fresh database of the same layout, the way a
** writer of its own would: each record with its key entries and its set
** links, a commit every kCommit records. Returns the seconds it took. */
double rawWrite(sqlite3* db, const std::string& name, const Rows& rows)
{
    constexpr size_t kCommit = 50000;
    sqlite3_stmt *rec, *key, *mem;
    sqlite3_prepare_v2(db, ("INSERT INTO " + name + "_rec(rid, type, data) VALUES (?1, ?2, ?3)").c_str(), -1, &rec,
                       nullptr);
    sqlite3_prepare_v2(db, ("INSERT INTO " + name + "_key(field, norm, rid, cas) VALUES (?1, ?2, ?3, ?4)").c_str(), -1,
                       &key, nullptr);
    sqlite3_prepare_v2(db,
                       ("INSERT INTO " + name + "_member(setno, owner, ord, rid, mtype) VALUES (?1, ?2, ?3, ?4, ?5)").c_str(),
                       -1, &mem, nullptr);
    const char* b = rows.bytes.data();
    auto t0 = Clock::now();
    size_t k = 0, m = 0;
    exec(db, "BEGIN IMMEDIATE");
    for (size_t i = 0; i < rows.recs.size(); ++i) {
        const Rows::Rec& r = rows.recs[i];
        sqlite3_bind_int64(rec, 1, r.rid);
        sqlite3_bind_int64(rec, 2, r.type);
        sqlite3_bind_blob(rec, 3, b + r.at, static_cast<int>(r.n), SQLITE_STATIC);
        step(rec);
        for (; k < rows.keys.size() && rows.keys[k].rid <= r.rid; ++k) {
            const Rows::Key& e = rows.keys[k];
            sqlite3_bind_int64(key, 1, e.field);
            sqlite3_bind_blob(key, 2, b + e.norm, static_cast<int>(e.nNorm), SQLITE_STATIC);
            sqlite3_bind_int64(key, 3, e.rid);
            sqlite3_bind_blob(key, 4, b + e.cas, static_cast<int>(e.nCas), SQLITE_STATIC);
            step(key);
        }
        for (; m < rows.members.size() && rows.members[m].rid <= r.rid; ++m) {
            const Rows::Member& e = rows.members[m];
            sqlite3_bind_int64(mem, 1, e.setno);
            sqlite3_bind_int64(mem, 2, e.owner);
            sqlite3_bind_int64(mem, 3, e.ord);
            sqlite3_bind_int64(mem, 4, e.rid);
            sqlite3_bind_int64(mem, 5, e.mtype);
            step(mem);
        }
        if ((i + 1) % kCommit == 0) {
            exec(db, "COMMIT");
            exec(db, "BEGIN IMMEDIATE");
        }
    }
    exec(db, "COMMIT");
    sqlite3_finalize(rec);
    sqlite3_finalize(key);
    sqlite3_finalize(mem);
    auto t1 = Clock::now();
    if (k != rows.keys.size() || m != rows.members.size())
        die("the raw writer left rows behind");
    return seconds(t0, t1);
}

long long directoryBytes(const std::string& dir)
{
    long long total = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file())
            total += static_cast<long long>(e.file_size());
    return total;
}

/* ---- running the tools ---- */

/* Runs a program with extra environment entries; its exit code (-1 when it
** did not end by itself within the time). */
int run(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutSeconds)
{
    pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        execv(args[0], args.data());
        _exit(127);
    }
    auto t0 = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (seconds(t0, Clock::now()) > timeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(200);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/* The settings of a program started on the office in dataDir. */
std::vector<std::string> programEnvironment(const std::string& work, const std::string& dataDir)
{
    std::string win = work + "/win-" + std::filesystem::path(dataDir).filename().string();
    std::filesystem::create_directories(win);
    FILE* ini = std::fopen((win + "/cardinex.ini").c_str(), "w");
    if (!ini)
        die("cannot write " + win + "/cardinex.ini");
    /* A start that is not the first: no getting-started help. */
    std::fprintf(ini, "[Database]\nPath=%s\n[ViewFlagDefaults]\nGSHelp=0\n", dataDir.c_str());
    std::fclose(ini);
    return {"CARDINEX_WINDIR=" + win, "QT_QPA_PLATFORM=offscreen", "CARDINEX_QUIT_AFTER_PAINT=1"};
}

/* The median times from the program's start to its quitting after the
** frame painted, over n starts on each office, the two taken in turn so
** that a slow moment of the machine falls on both alike. */
void openTimes(const std::string& bin, const std::string& work, const std::string dirs[2], int n, double out[2])
{
    std::vector<std::string> env[2] = {programEnvironment(work, dirs[0]), programEnvironment(work, dirs[1])};
    std::vector<double> times[2];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            auto t0 = Clock::now();
            if (run({bin + "/cardinex"}, env[k], 60) != 0)
                die("the program did not start and quit on " + dirs[k]);
            times[k].push_back(seconds(t0, Clock::now()));
        }
    for (int k = 0; k < 2; ++k) {
        std::sort(times[k].begin(), times[k].end());
        out[k] = times[k][times[k].size() / 2];
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        die("usage: office_bench WORKDIR BINDIR [SCALE]");
    std::string work = argv[1], bin = argv[2];
    double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
    if (!(scale > 0))
        die("the scale must be above 0");
    std::string large = work + "/large", raw = work + "/raw", empty = work + "/empty";
    if (large.size() > 47)
        die("the work directory's name is too long for the program's database path");

    /* generate-large */
    GENERATEOPTIONS opt;
    char scaleText[32];
    std::snprintf(scaleText, sizeof scaleText, "%g", scale);
    const char* args[] = {large.c_str(), "--scale", scaleText};
    const char* dir = nullptr;
    char err[256];
    if (GenerateParseArguments(3, const_cast<char**>(args), &dir, &opt, err, sizeof err) != 0)
        die(err);
    GENERATECOUNTS counts{};
    auto t0 = Clock::now();
    if (GenerateOffice(large.c_str(), &opt, &counts, true) != 0)
        die("the generator failed");
    double store = seconds(t0, Clock::now());
    long long bytes = directoryBytes(large);

    std::filesystem::create_directories(raw);
    if (EngineCreateDatabases(raw.c_str()) != 0)
        die("cannot create the raw databases");
    sqlite3 *from = nullptr, *to = nullptr;
    if (sqlite3_open_v2((large + "/" + kOfficeFile).c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2((raw + "/" + kOfficeFile).c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
        die("cannot open the office files");
    /* The pragmas the engine opens its office file with. */
    exec(to, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-16384; PRAGMA temp_store=MEMORY");
    double reference = 0;
    long long rows = 0;
    for (const char* name : kDatabases) {
        Rows r;
        readRows(from, name, &r);
        rows += static_cast<long long>(r.recs.size() + r.keys.size() + r.members.size());
        reference += rawWrite(to, name, r);
    }
    auto tc = Clock::now();
    sqlite3_close(to);
    reference += seconds(tc, Clock::now());
    sqlite3_close(from);
    std::printf("generate-large: %.1f s\n", store);
    std::printf("generate-large raw: %.1f s\n", reference);
    std::printf("generate-large ratio: %.2f\n", store / reference);
    std::printf("generate-large forms: %ld\n", counts.nForms);
    std::printf("generate-large rows: %lld\n", rows);
    std::printf("generate-large size: %.1f MiB\n", static_cast<double>(bytes) / (1024.0 * 1024.0));
    std::printf("generate-large size per form: %.0f bytes\n",
                static_cast<double>(bytes) / static_cast<double>(std::max<long>(counts.nForms, 1)));
    std::fflush(stdout);
    std::filesystem::remove_all(raw);

    /* open-large */
    if (run({bin + "/cardinex-db", "init", empty}, {}, 60) != 0)
        die("cannot make the empty office");
    const std::string dirs[2] = {empty, large};
    double open[2];
    openTimes(bin, work, dirs, 15, open);
    std::printf("open-large: %.1f ms\n", open[1] * 1e3);
    std::printf("open-large empty: %.1f ms\n", open[0] * 1e3);
    std::printf("open-large ratio: %.2f\n", open[1] / open[0]);
    std::fflush(stdout);

    /* check-large */
    t0 = Clock::now();
    if (run({bin + "/cardinex-db", "check", large}, {}, 3600) != 0)
        die("cardinex-db check found the large office unsound");
    std::printf("check-large: %.1f s\n", seconds(t0, Clock::now()));
    return 0;
}
