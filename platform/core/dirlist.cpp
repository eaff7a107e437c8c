/*
** Directory listings: readdir, a DOS wildcard match, and a sort by name
** without regard to case.
*/
#include "platform/core/dirlist.h"

#include "platform/core/datetime.h"
#include "platform/core/file_errors.h"
#include "platform/core/files.h"
#include "platform/core/path_map.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace cx::platform;

namespace {

// Folds only A to Z, whatever the locale; bytes above 127 compare as they are.
int lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// After a star, the rest of the pattern is tried at each position of the name. For "*.asc" and
// "a.b.asc", the try at the first dot fails on "b" and the try at the second succeeds.
bool matchFrom(const char* p, const char* n)
{
    for (; *p; ++p) {
        if (*p == '*') {
            while (p[1] == '*')
                ++p;
            if (!p[1])
                return true;
            for (const char* s = n; *s; ++s)
                if (matchFrom(p + 1, s))
                    return true;
            return matchFrom(p + 1, n + std::strlen(n));
        }
        if (!*n)
            return false;
        if (*p != '?' && lowerAscii(static_cast<unsigned char>(*p)) != lowerAscii(static_cast<unsigned char>(*n)))
            return false;
        ++n;
    }
    return *n == '\0';
}

bool lessNoCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = lowerAscii(static_cast<unsigned char>(a[i]));
        int y = lowerAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case fall back to byte order, so "README" comes before "readme" on
    // each run.
    return a < b;
}

} // namespace

BOOL PlatformMatchPattern(LPCSTR pattern, LPCSTR name)
{
    if (!pattern || !name)
        return FALSE;
    if (std::strcmp(pattern, "*.*") == 0)
        return TRUE;
    if (matchFrom(pattern, name))
        return TRUE;
    /* "NAME.*" also matches "NAME", which has no extension at all. */
    size_t len = std::strlen(pattern);
    if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' && !std::strchr(name, '.')) {
        // The stem may hold wildcards too: "CL*.*" matches "CLIENT" through "CL*".
        std::string stem(pattern, len - 2);
        return matchFrom(stem.c_str(), name) ? TRUE : FALSE;
    }
    return FALSE;
}

int PlatformListDirectory(LPCSTR pattern, UINT flags, DirEntryProc proc, LPVOID context)
{
    std::string path;
    UINT rc = mapDosName(pattern, path);
    if (rc != ERROR_SUCCESS) {
        setLastFileError(rc);
        return -1;
    }
    std::string dir = path;
    std::string mask = "*.*";
    if (!isDirectory(path)) {
        dir = parentDirectory(path);
        mask = baseName(path);
    }
    DIR* dp = opendir(dir.c_str());
    if (!dp) {
        setLastFileError(dosErrorFromErrno(errno, dir + "/x"));
        return -1;
    }
    /* ".." is offered below the top of the drive (or of the file system). */
    char dosDir[CX_MAX_PATH];
    bool atTop = dir == "/";
    // Three characters with a colon second, as in "C:\", are the root of a drive.
    if (PlatformPosixToDos(dir.c_str(), dosDir, sizeof(dosDir)) == 3 && dosDir[1] == ':')
        atTop = true;

    std::vector<DIRENTRYINFO> entries;
    bool wantFiles = !(flags & DDL_EXCLUSIVE);
    while (struct dirent* e = readdir(dp)) {
        std::string name = e->d_name;
        // The name must fit szName with its terminating null; longer ones are left out rather than
        // cut.
        if (name == "." || name.size() >= sizeof(DIRENTRYINFO::szName))
            continue;
        bool dotdot = name == "..";
        // ".." depends on the flags and the place only, and skips the pattern test below.
        if (dotdot && (atTop || !(flags & DDL_DIRECTORY)))
            continue;
        if (!dotdot && !PlatformMatchPattern(mask.c_str(), name.c_str()))
            continue;
        std::string full = (dir == "/" ? "" : dir) + "/" + name;
        struct stat st {};
        // stat follows links, so a link whose target is gone is left out.
        if (stat(full.c_str(), &st) != 0)
            continue;
        DIRENTRYINFO info {};
        std::memcpy(info.szName, name.c_str(), name.size() + 1);
        bool isDir = S_ISDIR(st.st_mode);
        info.dwAttributes = isDir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
        // The mode bits are tested as well as access, because access lets the superuser write to
        // files that have no write bit.
        if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || access(full.c_str(), W_OK) != 0)
            info.dwAttributes |= FILE_ATTRIBUTE_READONLY;
        if (name[0] == '.' && !dotdot)
            info.dwAttributes |= FILE_ATTRIBUTE_HIDDEN;
        if ((info.dwAttributes & FILE_ATTRIBUTE_HIDDEN) && !(flags & DDL_HIDDEN))
            continue;
        // Anything that is neither a directory nor a regular file, such as a socket or a pipe, is
        // dropped here.
        if (isDir ? !(flags & DDL_DIRECTORY) : !S_ISREG(st.st_mode))
            continue;
        if (!isDir) {
            bool readOnly = info.dwAttributes & FILE_ATTRIBUTE_READONLY;
            // With DDL_EXCLUSIVE, a file gets through only if it is read-only and DDL_READONLY is
            // set.
            if (!wantFiles && !(readOnly && (flags & DDL_READONLY)))
                continue;
            info.lSize = st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(st.st_size);
        }
        // On failure both words keep the zeros from the initialiser.
        PlatformTimeToDosDateTime(static_cast<int64_t>(st.st_mtim.tv_sec), &info.wDosDate, &info.wDosTime);
        entries.push_back(info);
    }
    closedir(dp);

    // ".." needs its own rule, since a name such as "!A" would otherwise sort before it.
    std::sort(entries.begin(), entries.end(), [](const DIRENTRYINFO& a, const DIRENTRYINFO& b) {
        bool ad = std::strcmp(a.szName, "..") == 0, bd = std::strcmp(b.szName, "..") == 0;
        if (ad != bd)
            return ad;
        return lessNoCase(a.szName, b.szName);
    });
    int count = 0;
    for (const DIRENTRYINFO& info : entries) {
        // Counted before the call, so the entry at which proc stops is included. The directory is
        // already closed by then, and changes proc makes in it do not alter the listing.
        ++count;
        if (proc && !proc(&info, context))
            break;
    }
    return count;
}
