/*
** cardinex-archive: lists, checks, unpacks and packs Cardinex archives (the
** backups and the installer's database archive) from the command line.
**
** The archive code does the work; this file turns its prompts into what a
** command line can answer. Volumes after the first are files of their own,
** ARCHIVE.2, ARCHIVE.3, ...: packing with --volume-size splits the archive as
** diskettes of that size would, and every command reads such volumes in turn.
** The archive's messages are printed as "error: ..." lines; the command's
** result as a "fatal: ..." line.
**
** Exit status: 0 done, 1 the archive or a file failed, 129 wrong usage.
*/
#include "archive/archive.h"
#include "platform/diskspace.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "resources/app.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static const char usage_text[] =
    "usage: cardinex-archive list ARCHIVE\n"
    "   or: cardinex-archive test ARCHIVE\n"
    "   or: cardinex-archive unpack ARCHIVE DIR\n"
    "   or: cardinex-archive pack [--volume-size BYTES] ARCHIVE FILE...\n"
    "\n"
    "    list                  show the files of an archive and their sizes\n"
    "    test                  decode the whole archive, write nothing (the format\n"
    "                          has no checksum: changed data may still decode)\n"
    "    unpack                write the archive's files into DIR\n"
    "    pack                  write the FILEs into a new archive (names of at most\n"
    "                          11 characters)\n"
    "    --volume-size BYTES   split the archive into volumes of at most BYTES bytes,\n"
    "                          ARCHIVE, ARCHIVE.2, ARCHIVE.3, ...\n";

static const int kExitFailed = 1;
static const int kExitUsage = 129;

/* The state of one command. */
struct tool_state {
    const char* archive;          /* as given */
    bool volumes_by_size;         /* pack --volume-size: a full volume goes on in the next file */
    int volumes;                  /* volumes met so far */
    std::string last_volume;      /* the file of the volume asked for last */
    bool failed;                  /* an error was printed */
    std::vector<std::pair<std::string, uint64_t>> files;   /* list: each file and its size */
};

static int64_t volume_size;   /* pack --volume-size */

/* ---- helpers ------------------------------------------------------------- */

static int usage(const char* why)
{
    if (why)
        std::fprintf(stderr, "error: %s\n", why);
    std::fputs(usage_text, stderr);
    return kExitUsage;
}

/* A message of the archive in the command line's voice: no closing full
** stop, single spaces, the first letter small. */
static std::string plain_message(const char* text)
{
    std::string s;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' && !s.empty() && s.back() == ' ')
            continue;
        s += *p == '\n' ? ' ' : *p;
    }
    while (!s.empty() && (s.back() == '.' || s.back() == ' '))
        s.pop_back();
    if (!s.empty())
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

static void error(tool_state* t, const std::string& what)
{
    std::fprintf(stderr, "error: %s\n", what.c_str());
    t->failed = true;
}

/* Answers the archive's prompts: the next volume is always the next file,
** and a prompt that only a person at a disk drive could settle fails. */
static int answer(void* ctx, int kind, UINT, HWND, LPCSTR text, LPCSTR, UINT)
{
    tool_state* t = static_cast<tool_state*>(ctx);
    switch (kind) {
    case ARCMSG_DISK_FULL:
        if (t->volumes_by_size)
            return IDOK;
        error(t, "the disk is full");
        return IDCANCEL;
    case ARCMSG_INSERT_DISK:
        return IDOK;
    case ARCMSG_READ_RETRY:
        error(t, "cannot read '" + (t->last_volume.empty() ? std::string(t->archive) : t->last_volume) + "'");
        return IDCANCEL;
    case ARCMSG_FIRST_DISK:
        error(t, std::string("'") + t->archive + "' is a later volume of an archive, not its first");
        return IDCANCEL;
    case ARCMSG_OUT_OF_SEQUENCE:
        error(t, "'" + t->last_volume + "' is not the next volume: " + plain_message(text));
        return IDCANCEL;
    default:
        error(t, plain_message(text));
        return IDOK;
    }
}

static void volume_name(void* ctx, int volume, LPCSTR, LPSTR out, int cch)
{
    tool_state* t = static_cast<tool_state*>(ctx);
    t->last_volume = std::string(t->archive) + "." + std::to_string(volume + 1);
    t->volumes = std::max(t->volumes, volume + 1);
    std::snprintf(out, static_cast<size_t>(cch), "%s", t->last_volume.c_str());
}

static void file_done(void* ctx, LPCSTR name, uint64_t size, HFILE)
{
    static_cast<tool_state*>(ctx)->files.emplace_back(name, size);
}

static int64_t diskette_space(const char*)
{
    return volume_size;
}

/* TRUE when file is the archive or one of its further volumes: packing it
** would read what is being written. */
static bool is_archive_file(const char* archive, const char* file)
{
    char full_archive[PATH_MAX], full_file[PATH_MAX];
    if (!realpath(file, full_file))
        return false;
    /* The archive need not exist yet: compare with its directory's real name. */
    std::string dir = archive, base = archive;
    size_t slash = dir.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
    } else {
        base = dir.substr(slash + 1);
        dir = slash == 0 ? "/" : dir.substr(0, slash);
    }
    if (!realpath(dir.c_str(), full_archive))
        return false;
    std::string a = std::string(full_archive) + (std::strcmp(full_archive, "/") == 0 ? "" : "/") + base;
    std::string f = full_file;
    if (f == a)
        return true;
    if (f.size() <= a.size() + 1 || f.compare(0, a.size() + 1, a + ".") != 0)
        return false;
    for (size_t i = a.size() + 1; i < f.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(f[i])))
            return false;
    return true;
}

static ARCHIVEOPTIONS options_for(tool_state* t, const BYTE* table)
{
    ARCHIVEOPTIONS o {};
    o.pbTable = table;
    o.pfnMessage = &answer;
    o.pfnVolumeName = &volume_name;
    o.pfnFileDone = &file_done;
    o.pCtx = t;
    return o;
}

/* Why a result of unpacking is a failure, or nullptr when it is none. */
static const char* unpack_failure(int rc, const tool_state* t)
{
    switch (rc) {
    case ARCHIVE_BAD_TABLE:
        return "the decoding table is corrupt";
    case ARCHIVE_NO_MEMORY:
        return "out of memory";
    case ARCHIVE_WRITE_FAILED:
        return "a file could not be unpacked";
    case ARCHIVE_READ_FAILED:
        return "the archive ends before its last file";
    default:
        break;
    }
    if (rc == 0 && t->failed)
        return "not an archive that can be read";
    return nullptr;
}

static const char* pack_failure(int rc)
{
    switch (rc) {
    case ARCHIVE_HEADER_FAILED:
        return "the volume header could not be written";
    case ARCHIVE_FILE_FAILED:
        return "a file could not be compressed";
    case ARCHIVE_NOT_CREATED:
        return "the archive cannot be created";
    case ARCHIVE_BAD_TABLE:
        return "the encoding table is corrupt";
    case ARCHIVE_NO_MEMORY:
        return "out of memory";
    case ARCHIVE_WRITE_FAILED:
        return "not enough disk space, or a write failed";
    default:
        return nullptr;
    }
}

/* Reads the whole archive; writes into dir unless it is nullptr. */
static int read_archive(tool_state* t, const char* dir)
{
    BYTE table[CODE_TABLE_SIZE];
    CodeBuildDecodeTable(table);
    ARCHIVEOPTIONS o = options_for(t, table);
    o.bCheckOnly = dir == nullptr;
    if (PlatformGetFileSize(t->archive) < 0) {
        std::fprintf(stderr, "fatal: cannot open '%s': %s\n", t->archive, std::strerror(ENOENT));
        return kExitFailed;
    }
    int rc = DecompressEx(0, t->archive, dir ? dir : "", &o);
    if (const char* why = unpack_failure(rc, t)) {
        std::fprintf(stderr, "fatal: '%s': %s\n", t->archive, why);
        return kExitFailed;
    }
    return 0;
}

/* ---- commands ------------------------------------------------------------- */

static int cmd_list(tool_state* t, int argc, char** argv)
{
    if (argc != 1)
        return usage("list takes one archive");
    t->archive = argv[0];
    int rc = read_archive(t, nullptr);
    uint64_t total = 0;
    for (const auto& f : t->files) {
        std::printf("%12" PRIu64 "  %s\n", f.second, f.first.c_str());
        total += f.second;
    }
    if (rc == 0)
        std::printf("%12" PRIu64 "  %zu file%s, %d volume%s\n", total, t->files.size(),
                    t->files.size() == 1 ? "" : "s", std::max(1, t->volumes), t->volumes > 1 ? "s" : "");
    return rc;
}

static int cmd_test(tool_state* t, int argc, char** argv)
{
    if (argc != 1)
        return usage("test takes one archive");
    t->archive = argv[0];
    int rc = read_archive(t, nullptr);
    if (rc == 0)
        std::printf("%s: %zu files decoded without error; this format carries no checksum\n", t->archive,
                    t->files.size());
    return rc;
}

static int cmd_unpack(tool_state* t, int argc, char** argv)
{
    if (argc != 2)
        return usage("unpack takes an archive and a directory");
    t->archive = argv[0];
    if (!PlatformIsDirectory(argv[1]) && !PlatformMakeDirectoryPath(argv[1])) {
        std::fprintf(stderr, "fatal: cannot create the directory '%s'\n", argv[1]);
        return kExitFailed;
    }
    return read_archive(t, argv[1]);
}

static int cmd_pack(tool_state* t, int argc, char** argv)
{
    int i = 0;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const char* value = nullptr;
        if (std::strcmp(argv[i], "--volume-size") == 0 && i + 1 < argc)
            value = argv[++i];
        else if (std::strncmp(argv[i], "--volume-size=", 14) == 0)
            value = argv[i] + 14;
        else if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        } else
            return usage((std::string("unknown option '") + argv[i] + "'").c_str());
        char* end = nullptr;
        errno = 0;
        long long n = value ? std::strtoll(value, &end, 10) : 0;
        if (!value || !*value || *end || errno || n <= ARCHIVE_VOLUME_SPACE) {
            std::fprintf(stderr, "fatal: --volume-size must be a number of bytes above %" PRId64 "\n",
                         ARCHIVE_VOLUME_SPACE);
            return kExitUsage;
        }
        volume_size = n;
        t->volumes_by_size = true;
    }
    if (argc - i < 2)
        return usage("pack takes an archive and at least one file");
    t->archive = argv[i++];
    int count = argc - i;
    if (count > 0xFFFF) {
        std::fprintf(stderr, "fatal: an archive holds at most 65535 files\n");
        return kExitFailed;
    }

    /* Each file is stored under its own name, which must be a plain name of
    ** at most 11 characters, and each name only once (names are told apart
    ** without regard to case). */
    std::vector<char> names(static_cast<size_t>(count) * ARCHIVE_NAME_SIZE, 0);
    std::vector<LPCSTR> sources;
    for (int k = 0; k < count; ++k) {
        const char* file = argv[i + k];
        const char* base = std::strrchr(file, '/');
        base = base ? base + 1 : file;
        char* entry = &names[static_cast<size_t>(k) * ARCHIVE_NAME_SIZE];
        if (std::strlen(base) > ARCHIVE_NAME_CHARS) {
            std::fprintf(stderr, "fatal: '%s': the name is longer than 11 characters\n", file);
            return kExitFailed;
        }
        std::memcpy(entry, base, std::strlen(base));
        if (!ArchiveIsPlainName(entry)) {
            std::fprintf(stderr, "fatal: '%s': not a plain file name\n", file);
            return kExitFailed;
        }
        for (int j = 0; j < k; ++j) {
            if (strcasecmp(&names[static_cast<size_t>(j) * ARCHIVE_NAME_SIZE], entry) == 0) {
                std::fprintf(stderr, "fatal: '%s' and '%s' have the same name\n", argv[i + j], file);
                return kExitFailed;
            }
        }
        if (is_archive_file(t->archive, file)) {
            std::fprintf(stderr, "fatal: '%s' is the archive being written\n", file);
            return kExitFailed;
        }
        HFILE hf = _lopen(file, OF_READ);
        if (hf == HFILE_ERROR || PlatformIsDirectory(file)) {
            std::fprintf(stderr, "fatal: cannot read '%s'\n", file);
            if (hf != HFILE_ERROR)
                _lclose(hf);
            return kExitFailed;
        }
        _lclose(hf);
        sources.push_back(file);
    }

    BYTE table[CODE_TABLE_SIZE];
    CodeBuildEncodeTable(table);
    ARCHIVEOPTIONS o = options_for(t, table);
    o.apszSources = sources.data();
    if (t->volumes_by_size)
        PlatformSetFreeSpaceFunction(&diskette_space);
    int rc = CompressEx(0, names.data(), count, t->archive, &o);
    PlatformSetFreeSpaceFunction(nullptr);
    if (const char* why = pack_failure(rc)) {
        std::fprintf(stderr, "fatal: '%s': %s\n", t->archive, why);
        return kExitFailed;
    }
    return 0;
}

/* ---- entry point ---------------------------------------------------------- */

struct command {
    const char* name;
    int (*fn)(tool_state*, int, char**);
};

static const command commands[] = {
    {"list", cmd_list},
    {"test", cmd_test},
    {"unpack", cmd_unpack},
    {"pack", cmd_pack},
};

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage(nullptr);
    if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    CxRegisterAppResources();
    for (const command& c : commands) {
        if (std::strcmp(argv[1], c.name) == 0) {
            tool_state t {};
            return c.fn(&t, argc - 2, argv + 2);
        }
    }
    return usage((std::string("unknown command '") + argv[1] + "'").c_str());
}
