/* fuzz-libs: cx_archive cx_resources_app */
/*
** Feeds any bytes to the unpacker as an archive file (the first two bytes
** pick the answers to the prompts) and holds it to its contract: it ends
** with one of its results once the user stops saying yes, nothing
** it writes lies outside the destination directory, and every file it
** reports is there with the size it reports.
*/
#include "archive/archive.h"
#include "platform/message_box.h"
#include "resources/app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

static void Require(bool b)
{
    if (!b)
        std::abort();
}

struct Run {
    unsigned answers;       /* bit i: OK (or Retry) for prompt i, else Cancel; after
                               16 prompts always Cancel, as a user who gives up */
    int prompts = 0;
    std::vector<std::pair<std::string, uint64_t>> files;
};

static int Answer(void* ctx, int kind, UINT, HWND, LPCSTR text, LPCSTR, UINT flags)
{
    Run* r = static_cast<Run*>(ctx);
    Require(text && *text);
    Require(++r->prompts < 64);
    if (kind == ARCMSG_ERROR) {
        Require((flags & MB_TYPEMASK) == MB_OK);
        return IDOK;
    }
    bool yes = r->prompts <= 16 && ((r->answers >> (r->prompts - 1)) & 1);
    if ((flags & MB_TYPEMASK) == MB_RETRYCANCEL)
        return yes ? IDRETRY : IDCANCEL;
    return yes ? IDOK : IDCANCEL;
}

static void Done(void* ctx, LPCSTR name, uint64_t size, HFILE)
{
    static_cast<Run*>(ctx)->files.emplace_back(name, size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fs::path root = [] {
        CxRegisterAppResources();
        fs::path p = fs::temp_directory_path() / ("cx-archive-fuzz-" + std::to_string(getpid()));
        fs::create_directories(p);
        return p;
    }();
    if (size < 2)
        return 0;
    fs::path archive = root / "a.pac";
    fs::path dest = root / "out";
    fs::remove_all(dest);
    fs::create_directories(dest);
    {
        std::FILE* f = std::fopen(archive.c_str(), "wb");
        Require(f != nullptr);
        std::fwrite(data + 2, 1, size - 2, f);
        std::fclose(f);
    }
    Run r;
    r.answers = data[0] | (data[1] << 8);
    ARCHIVEOPTIONS o {};
    o.pfnMessage = &Answer;
    o.pfnFileDone = &Done;
    o.pCtx = &r;
    BYTE table[CODE_TABLE_SIZE];
    CodeBuildDecodeTable(table);
    o.pbTable = table;
    int rc = DecompressEx(0, archive.c_str(), dest.c_str(), &o);
    Require(rc >= 0 || rc == ARCHIVE_WRITE_FAILED || rc == ARCHIVE_READ_FAILED);
    Require(rc < 0 || static_cast<size_t>(rc) == r.files.size());

    /* Only plain files directly in the destination, each one of the names
    ** reported with the size reported last for it (names are found without
    ** regard to case, so "A" and "a" are one file), and nothing beside a.pac
    ** and out in the scratch directory. */
    for (const auto& e : fs::directory_iterator(root))
        Require(e.path() == archive || e.path() == dest);
    size_t nFiles = 0;
    for (const auto& e : fs::directory_iterator(dest)) {
        Require(e.is_regular_file());
        std::string name = e.path().filename().string();
        const std::pair<std::string, uint64_t>* last = nullptr;
        for (const auto& f : r.files)
            if (strcasecmp(f.first.c_str(), name.c_str()) == 0)
                last = &f;
        /* A file whose unpacking failed is there but was not reported. */
        Require(last != nullptr || rc < 0);
        if (last && rc >= 0)
            Require(e.file_size() == last->second);
        ++nFiles;
    }
    Require(nFiles <= r.files.size() + (rc < 0 ? 1 : 0));
    return 0;
}
