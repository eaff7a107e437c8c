/*
** Backup and restore of the large office (cardinex-db generate):
**   backup-large   a whole backup (snapshot and pack), against "zstd -1" of
**                  the same office file in the same run;
**   restore-large  a whole restore (unpack, check, swap) over an office,
**                  against "gzip -d" of the same office file;
** with the time of each step, so that a ratio can be read: each is the best
** of three runs.
**
** Usage: backup_bench WORKDIR [SCALE]  (an empty scratch directory and the
** office's scale, default 1).
*/
#include "archive/backup.h"
#include "archive/restore.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "tools/cardinex-db/generate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Ends the whole program with status 1, so callers need no path for going on after a failure.
void die(const std::string& what)
{
    std::fprintf(stderr, "backup_bench: %s\n", what.c_str());
    std::exit(1);
}

/* When each step began, seconds after the start of the run. */
struct Steps {
    Clock::time_point t0;
    // Indexed by stage number, which must stay within 0 to 4. A negative value means that the
    // stage has not begun.
    double at[5];
};

// The progress hook of both backup and restore. Only the first report of a stage is kept, so later
// reports of the same stage do not move its start; this needs the entries to begin at -1, as 0
// would count as set.
BOOL note(void* pCtx, int stage, int)
{
    Steps* s = static_cast<Steps*>(pCtx);
    if (s->at[stage] < 0)
        s->at[stage] = since(s->t0);
    return TRUE;
}

// Stands in for the message box: the text goes to stderr and the answer is IDCANCEL at once, so a
// run cannot hang waiting for a user.
int printMessage(void*, int, UINT, HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "backup_bench: %s\n", text);
    return IDCANCEL;
}

// The callback returns its own time, so whatever it does outside its clock is not counted. The
// start value is larger than any real time, so the first run replaces it.
double bestOf3(const std::function<double()>& once)
{
    double best = 1e30;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, once());
    return best;
}

// The time includes starting the shell and the tool. A status other than 0 ends the benchmark, so
// a failed command cannot pass for a fast one.
double shell(const std::string& command)
{
    auto t0 = Clock::now();
    if (std::system(command.c_str()) != 0)
        die("failed: " + command);
    return since(t0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        die("usage: backup_bench WORKDIR [SCALE]");
    CxRegisterAppResources();
    fs::path work = argv[1];
    std::string scale = argc > 2 ? argv[2] : "1";
    fs::path office = work / "office";
    fs::create_directories(office);
    std::string dir = office.string();
    // Laid out like a command line without the program name; the count of 3 passed below must
    // match it.
    const char* args[] = {dir.c_str(), "--scale", scale.c_str()};
    const char* pDir = nullptr;
    GENERATEOPTIONS g;
    char err[256];
    if (GenerateParseArguments(3, const_cast<char**>(args), &pDir, &g, err, sizeof err) != 0)
        die(err);
    GENERATECOUNTS counts {};
    if (GenerateOffice(dir.c_str(), &g, &counts, false) != 0)
        die("cannot generate the office");
    std::string db = (office / "cardinex.db").string();
    double mib = static_cast<double>(fs::file_size(db)) / (1 << 20);

    BACKUPOPTIONS o {};
    // The same options serve the backups and the restores; only pCtx changes, to the Steps of the
    // current round.
    o.archive.pfnMessage = printMessage;
    o.pfnProgress = note;
    std::string archive = (work / "large.PAC").string();
    Steps backupSteps {};
    double tBackup = 1e30;
    for (int i = 0; i < 3; ++i) {
        // The clock starts here, just before the call, and every stage begins as not reached.
        Steps s {Clock::now(), {-1, -1, -1, -1, -1}};
        o.pCtx = &s;
        if (BackupOffice(0, dir.c_str(), archive.c_str(), &o) != BACKUP_DONE)
            die("the backup failed");
        double t = since(s.t0);
        // The steps are taken from the same round as the best total, so the parts printed below
        // add up to it.
        if (t < tBackup)
            tBackup = t, backupSteps = s;
    }
    // The -f lets the second and third rounds replace the file of the first.
    double tZstd = bestOf3([&] { return shell("zstd -1 -q -f -o '" + (work / "office.zst").string() + "' '" + db + "'"); });

    // Made once and outside the clock: it is only the input for the gzip -d runs.
    shell("gzip -c '" + db + "' > '" + (work / "office.gz").string() + "'");
    fs::path target = work / "target";
    fs::create_directories(target);
    Steps restoreSteps {};
    double tRestore = 1e30;
    for (int i = 0; i < 3; ++i) {
        // Each round starts over a full office file again, not over the result of the round
        // before, and the copy is made before the clock starts.
        fs::copy_file(db, target / "cardinex.db", fs::copy_options::overwrite_existing);
        Steps s {Clock::now(), {-1, -1, -1, -1, -1}};
        o.pCtx = &s;
        if (RestoreOffice(0, archive.c_str(), target.c_str(), &o) != BACKUP_DONE)
            die("the restore failed");
        double t = since(s.t0);
        if (t < tRestore)
            tRestore = t, restoreSteps = s;
    }
    double tGunzip = bestOf3(
        [&] { return shell("gzip -d -c '" + (work / "office.gz").string() + "' > '" + (work / "gunzip.db").string() + "'"); });

    std::printf("backup-large office: %.0f MiB, %ld clients, %ld work forms\n", mib, counts.nClients, counts.nForms);
    // The snapshot lasts until the pack stage begins, and the pack takes the rest: with a total of
    // 2.0 s and the pack begun at 0.5 s, the line shows 0.5 and 1.5.
    std::printf("backup-large: %.2f s (snapshot %.2f s, pack %.2f s)\n", tBackup, backupSteps.at[BACKUP_STAGE_PACK],
                tBackup - backupSteps.at[BACKUP_STAGE_PACK]);
    std::printf("backup-large zstd -1: %.2f s\n", tZstd);
    std::printf("backup-large packed size: %.1f %%\n", 100.0 * static_cast<double>(fs::file_size(archive)) / (mib * (1 << 20)));
    std::printf("backup-large ratio: %.2f\n", tBackup / tZstd);
    // With a total of 3.0 s, the check begun at 1.0 and the swap at 2.5, the unpack took 1.0 s,
    // the check 1.5 s and the swap 0.5 s.
    double tCheck = restoreSteps.at[RESTORE_STAGE_SWAP] - restoreSteps.at[RESTORE_STAGE_CHECK];
    std::printf("restore-large: %.2f s (unpack %.2f s, check and password %.2f s, swap %.2f s)\n", tRestore,
                restoreSteps.at[RESTORE_STAGE_CHECK], tCheck, tRestore - restoreSteps.at[RESTORE_STAGE_SWAP]);
    std::printf("restore-large gzip -d: %.2f s\n", tGunzip);
    std::printf("restore-large ratio: %.2f\n", tRestore / tGunzip);
    // Leaves the check step out of the total; in the example above 1.5 s would be set against
    // gzip.
    std::printf("restore-large ratio without the check: %.2f\n", (tRestore - tCheck) / tGunzip);
    return 0;
}
