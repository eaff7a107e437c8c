/*
** cx_make_tables: writes the archive's two table files, "db_en.d01" (the
** encoding table) and "db_de.d01" (the decoding table), from the built-in
** code (code_table.h) into the directory given. Run by the build.
*/
#include "archive/code_table.h"

#include <cstdio>
#include <string>

static int writeTable(const std::string& path, void (*build)(BYTE*))
{
    BYTE ab[CODE_TABLE_SIZE];
    build(ab);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return 1;
    }
    bool ok = std::fwrite(ab, 1, sizeof ab, f) == sizeof ab;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "cx_make_tables: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cx_make_tables DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return writeTable(dir + "db_en.d01", CodeBuildEncodeTable) | writeTable(dir + "db_de.d01", CodeBuildDecodeTable);
}
