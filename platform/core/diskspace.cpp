/*
** Free space through statvfs, replaceable for tests. DOS-style names
** ("A:", "C:\CARDINEX") are mapped to their directories first (drives.h); a
** name that names no existing directory is tried by its nearest existing
** parent. A drive without a directory has no free space to tell (-1).
*/
#include "platform/core/diskspace.h"

#include "platform/core/file_errors.h"
#include "platform/core/path_map.h"

#include <string>
#include <sys/statvfs.h>

namespace {

int64_t realFreeSpace(const char* path)
{
    std::string p = (path && *path) ? path : ".";
    if (p[0] != '/') {
        std::string mapped;
        if (cx::platform::mapDosName(p.c_str(), mapped) != ERROR_SUCCESS)
            return -1;
        p = mapped;
    }
    for (;;) {
        struct statvfs st {};
        if (statvfs(p.c_str(), &st) == 0)
            return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
        size_t slash = p.find_last_of('/');
        if (slash == std::string::npos)
            p = ".";
        else if (slash == 0)
            p = "/";
        else
            p.resize(slash);
        if (p == "." || p == "/") {
            if (statvfs(p.c_str(), &st) == 0)
                return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
            return -1;
        }
    }
}

FreeSpaceFunction g_freeSpace = nullptr;

} // namespace

FreeSpaceFunction PlatformSetFreeSpaceFunction(FreeSpaceFunction fn)
{
    FreeSpaceFunction old = g_freeSpace;
    g_freeSpace = fn;
    return old;
}

int64_t PlatformGetFreeSpace(const char* path)
{
    return g_freeSpace ? g_freeSpace(path) : realFreeSpace(path);
}
