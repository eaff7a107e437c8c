/*
** Scratch places of the tests (scratch.h).
*/
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace scratch {

namespace {

/* A plain array: the exit handler runs after static strings are gone. */
char g_szShort[64];

} // namespace

std::string root()
{
    const char* base = std::getenv("CX_TEST_TMP");
    // An empty CX_TEST_TMP counts as unset.
    fs::path dir = base && *base ? fs::path(base) : fs::temp_directory_path() / "cx-test";
    fs::create_directories(dir);
    return dir.string();
}

std::string freshDirectory()
{
    // Null outside a running test, so call this from a test body or its SetUp.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : name)
        if (ch == '/')
            ch = '_';
    fs::path dir = fs::path(root()) / name;
    // Clears what an earlier run left; a second call within the same test also wipes what the
    // first call's files held.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

std::string shortDirectory(const char* prefix)
{
    if (!g_szShort[0]) {
        // mkdtemp needs the six X at the end and replaces them in place, so the buffer then holds
        // the real name.
        std::snprintf(g_szShort, sizeof g_szShort, "/tmp/%s-XXXXXX", prefix);
        if (!mkdtemp(g_szShort)) {
            std::snprintf(g_szShort, sizeof g_szShort, "/tmp/%s", prefix);
            fs::create_directories(g_szShort);
        }
        // atexit takes a plain function, hence no captures. The error_code form keeps a failed
        // removal from throwing out of the handler.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(g_szShort, ec);
        });
    }
    return g_szShort;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent path: nothing to create.
    if (!parent.empty())
        fs::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open yields the end iterator at once, hence "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace scratch
