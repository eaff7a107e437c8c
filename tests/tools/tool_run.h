/*
** Runs a tool of bin/ (beside the test program) as its users do, with its
** standard output and errors together, and hands back what it printed and
** its exit status (-1 when it did not exit by itself).
*/
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

namespace tooltest {

struct ToolRun {
    int code;
    std::string out;
};

inline ToolRun RunTool(const char* tool, const std::string& args)
{
    char self[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string bin = std::string(self, n > 0 ? (size_t)n : 0);
    bin = bin.substr(0, bin.rfind('/')) + "/" + tool;
    FILE* p = popen((bin + " " + args + " 2>&1").c_str(), "r");
    ToolRun r{-1, ""};
    char buf[4096];
    size_t got;
    while (p && (got = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, got);
    int status = p ? pclose(p) : -1;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/* cardinex-db with args. */
inline ToolRun Tool(const std::string& args)
{
    return RunTool("cardinex-db", args);
}

} // namespace tooltest
