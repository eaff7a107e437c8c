/*
** The Windows directory, taken from the environment at every call so that
** tests can point it at a scratch directory.
*/
#include "platform/core/windir.h"

#include "platform/core/path_map.h"

#include <cstdlib>
#include <cstring>

namespace cx::platform {

std::string windowsDirectory()
{
    std::string dir;
    if (const char* w = std::getenv("CARDINEX_WINDIR"); w && *w) {
        dir = w;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        dir = std::string(x) + "/cardinex";
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : "") + "/.config/cardinex";
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

} // namespace cx::platform

UINT GetWindowsDirectory(LPSTR buf, UINT cchBuf)
{
    std::string dir = cx::platform::windowsDirectory();
    if (!buf || dir.size() + 1 > cchBuf)
        return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buf, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}
