/*
 * Checks DOS wildcard matching and the directory listing built on a mapped drive. The listing test
 * points drive C at a scratch directory, fills it, and collects what the callback is given under
 * different flags. The names must come in order without regard to case, with files and directories
 * mixed.
 */
#include "platform/core/dirlist.h"
#include "platform/core/drives.h"
#include "platform/core/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

TEST(DirList, DosWildcardsMatchWithoutRegardToCase)
{
    // "*.*" also takes names without a dot, and "CLIENT.*" takes plain CLIENT. A question mark
    // stands for one character, so "?.TXT" refuses AB.TXT.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},       {"*.*", "a.b.c", true},       {"*.PAC", "12-21-26.pac", true},
        {"*.PAC", "12-21-26.PACX", false}, {"CLIENT.*", "CLIENT", true}, {"CLIENT.*", "client.asc", true},
        {"CLIENT.*", "CLIENTS", false}, {"?2-21-?6.PAC", "12-21-26.PAC", true}, {"?.TXT", "AB.TXT", false},
        {"*", "anything", true},       {"DB_*.D0?", "db_en.d01", true}, {"*.ASC", "ASC", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PlatformMatchPattern(k.pattern, k.name), k.match) << k.pattern << " " << k.name;
}

TEST(DirList, ListsFilesDirectoriesAndParentInNameOrder)
{
    std::string dir = scratch::freshDirectory();
    setenv("CARDINEX_DRIVE_C", dir.c_str(), 1);
    std::filesystem::create_directories(dir + "/backup/old");
    std::filesystem::create_directories(dir + "/backup/New");
    scratch::writeFile(dir + "/backup/b.PAC", "12");
    scratch::writeFile(dir + "/backup/A.pac", "1");
    scratch::writeFile(dir + "/backup/notes.txt", "1");
    scratch::writeFile(dir + "/backup/.hidden.pac", "1");

    // Gathers names through the context pointer and marks directories with a slash. The returned
    // count must equal the number of callback calls.
    auto list = [](const char* pattern, UINT flags) {
        std::vector<std::string> names;
        int n = PlatformListDirectory(
            pattern, flags,
            [](const DIRENTRYINFO* e, LPVOID ctx) {
                auto* v = static_cast<std::vector<std::string>*>(ctx);
                v->push_back(std::string(e->szName) + ((e->dwAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
                return TRUE;
            },
            &names);
        EXPECT_EQ(n, static_cast<int>(names.size()));
        return names;
    };
    // Without DDL_HIDDEN the dot file is left out, though its extension matches.
    EXPECT_EQ(list("C:\\BACKUP\\*.PAC", 0), (std::vector<std::string> {"A.pac", "b.PAC"}));
    // DDL_EXCLUSIVE drops the plain files that DDL_DIRECTORY alone would list beside the
    // directories.
    EXPECT_EQ(list("C:\\backup", DDL_DIRECTORY | DDL_EXCLUSIVE),
              (std::vector<std::string> {"../", "New/", "old/"}));
    EXPECT_EQ(list("C:\\backup\\*.*", DDL_DIRECTORY | DDL_HIDDEN),
              (std::vector<std::string> {"../", ".hidden.pac", "A.pac", "b.PAC", "New/", "notes.txt", "old/"}));
    /* The root of a drive has no parent to offer. */
    EXPECT_EQ(list("C:\\*.*", DDL_DIRECTORY), (std::vector<std::string> {"backup/"}));
    // A missing directory gives -1, which keeps it apart from an empty result.
    EXPECT_EQ(PlatformListDirectory("C:\\missing\\*.*", 0, nullptr, nullptr), -1);
    EXPECT_EQ(PlatformGetLastFileError(), ERROR_PATH_NOT_FOUND);
}

} // namespace
