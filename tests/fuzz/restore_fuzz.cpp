/* fuzz-libs: cx_archive_backup cx_resources_app */
/*
** Feeds any bytes to the restore as a backup file (the first byte picks the
** answers to the archive's prompts) over a small office, and holds it to
** its contract: a restore that did not succeed leaves the office's file
** byte for byte as it was, one that succeeded leaves an office that passes
** the check, and either way the database directory holds the office and its
** lock file only and nothing is written beside it.
*/
#include "archive/restore.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "store/engine/integrity.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

static void Require(bool b)
{
    if (!b)
        std::abort();
}

static std::string Bytes(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

static void Put(const fs::path& p, const void* data, size_t size)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct Run {
    unsigned answers;   /* bit i: OK or Retry for prompt i, else Cancel; Cancel after 8 */
    int prompts = 0;
};

static int Answer(void* ctx, int kind, UINT, HWND, LPCSTR text, LPCSTR, UINT flags)
{
    Run* r = static_cast<Run*>(ctx);
    Require(text && *text);
    Require(++r->prompts < 64);
    if (kind == ARCMSG_ERROR)
        return IDOK;
    bool yes = r->prompts <= 8 && ((r->answers >> (r->prompts - 1)) & 1);
    if ((flags & MB_TYPEMASK) == MB_RETRYCANCEL)
        return yes ? IDRETRY : IDCANCEL;
    return yes ? IDOK : IDCANCEL;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fs::path root = [] {
        CxRegisterAppResources();
        fs::path p = fs::temp_directory_path() / ("cx-restore-fuzz-" + std::to_string(getpid()));
        fs::remove_all(p);
        fs::create_directories(p / "template");
        Require(EngineCreateDatabases((p / "template").c_str()) == 0);
        return p;
    }();
    static const std::string office = Bytes(root / "template" / "cardinex.db");
    if (size < 1)
        return 0;
    fs::path target = root / "target";
    fs::remove_all(target);
    fs::create_directories(target);
    Put(target / "cardinex.db", office.data(), office.size());
    Put(root / "in.PAC", data + 1, size - 1);

    Run run {data[0]};
    BACKUPOPTIONS o {};
    o.archive.pfnMessage = Answer;
    o.archive.pCtx = &run;
    int rc = RestoreOffice(0, (root / "in.PAC").c_str(), target.c_str(), &o);
    Require(rc == BACKUP_DONE || rc == BACKUP_FAILED);
    if (rc == BACKUP_DONE)
        Require(EngineCheckDirectory(target.c_str(), nullptr, nullptr) == 0);
    else
        Require(Bytes(target / "cardinex.db") == office);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(target))
        names.push_back(e.path().filename().string());
    Require(names.size() == 2);
    for (const std::string& n : names)
        Require(n == "cardinex.db" || n == "cardinex.lock");
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(root)) {
        (void)e;
        ++entries;
    }
    Require(entries == 3);   /* template, target, in.PAC */
    return 0;
}
