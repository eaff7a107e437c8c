/*
** cxrc, the resource compiler: turns a module's string table and resource
** scripts into one C++ source file of constant tables.
**
** usage: cxrc --module NAME --module-fn FN --register-fn FN --out FILE
**             [--ids HEADER] [--strings FILE]... [SCRIPT]...
**
** --ids also writes the module's header of named ids (ids.cpp). Exit status
** 0 when the output was written; 1 after a message "file:line: error: ..."
** on standard error. Each output is written to a temporary file and renamed,
** so a failed run never leaves a half file. The header is rewritten only
** when its text changes, so that a new picture or dialog layout does not
** rebuild everything that includes it.
*/
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "resources/compiler/lexer.h"
#include "resources/compiler/model.h"

using namespace cxrc;

static std::string read_file(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        fail(path, 0, "cannot read the file");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

static int usage()
{
    std::fprintf(stderr, "usage: cxrc --module NAME --module-fn FN --register-fn FN --out FILE "
                         "[--ids HEADER] [--strings FILE]... [SCRIPT]...\n");
    return 2;
}

static void write_file(const std::string& path, const std::string& text)
{
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f.flush())
            fail(tmp, 0, "cannot write the file");
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0)
        fail(path, 0, "cannot write the file");
}

/* True when the file exists and holds exactly `text`. */
static bool same_text(const std::string& path, const std::string& text)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str() == text;
}

int main(int argc, char** argv)
{
    std::string moduleName, moduleFn, registerFn, outPath, idsPath;
    Module module;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        std::string strings;
        if (a == "--module") {
            if (!value(moduleName)) return usage();
        } else if (a == "--module-fn") {
            if (!value(moduleFn)) return usage();
        } else if (a == "--register-fn") {
            if (!value(registerFn)) return usage();
        } else if (a == "--out") {
            if (!value(outPath)) return usage();
        } else if (a == "--ids") {
            if (!value(idsPath)) return usage();
        } else if (a == "--strings") {
            if (!value(strings)) return usage();
            parse_string_table(strings, read_file(strings), module);
        } else if (a.rfind("--", 0) == 0) {
            return usage();
        } else {
            scripts.push_back(a);
        }
    }
    if (moduleName.empty() || moduleFn.empty() || registerFn.empty() || outPath.empty())
        return usage();
    for (const std::string& s : scripts)
        parse_script(s, read_file(s), module);

    std::string ids = emit_ids(module, moduleName);   // checks the names even without --ids
    std::string text = emit_module(module, moduleName, moduleFn, registerFn);
    if (!idsPath.empty() && !same_text(idsPath, ids))
        write_file(idsPath, ids);
    write_file(outPath, text);
    return 0;
}
