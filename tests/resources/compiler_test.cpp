/*
** The resource compiler on bad input: every fault stops it with a message
** that names the file and the line, and no output is left behind.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string messages;
};

class Compiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::path(std::getenv("CX_TEST_TMP")) / "compiler";
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& name, const std::string& text)
    {
        fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Runs cxrc on one string table and/or one script.
    Outcome compile(const std::string& stringsText, const std::string& scriptText = "")
    {
        std::string args = " --module t --module-fn T --register-fn RegT --out " + (m_dir / "out.cpp").string();
        if (!stringsText.empty())
            args += " --strings " + write("strings.txt", stringsText);
        if (!scriptText.empty())
            args += " " + write("script.cxr", scriptText);
        std::string log = (m_dir / "log.txt").string();
        int rc = std::system((std::string(CXRC_PATH) + args + " 2>" + log).c_str());
        std::ifstream in(log);
        std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return {rc, messages};
    }

    bool output_exists() const { return fs::exists(m_dir / "out.cpp"); }

    fs::path m_dir;
};

struct BadCase {
    const char* name;
    const char* input;
    const char* where;     // "file:line" suffix expected in the message
    const char* message;   // part of the message
};

const BadCase kBadStringTables[] = {
    {"no tab", "1\t\"ok\"\n2 \"spaces\"\n", "strings.txt:2:", "tab"},
    {"no number", "# c\n\n\t\"text\"\n", "strings.txt:3:", "number"},
    {"unquoted", "1\tCardinex\n", "strings.txt:1:", "double quotes"},
    {"unclosed", "1\t\"Cardinex\n", "strings.txt:1:", "closing quote"},
    {"trailing junk", "1\t\"a\" b\n", "strings.txt:1:", "after the closing quote"},
    {"bad escape", "1\t\"a\\qb\"\n", "strings.txt:1:", "unknown escape"},
    {"duplicate", "5\t\"a\"\n6\t\"b\"\n5\t\"c\"\n", "strings.txt:3:", "already defined at line 1"},
    {"too large", "70000\t\"a\"\n", "strings.txt:1:", "above 65535"},
    {"not cp1252", "1\t\"\xe2\x88\x9e\"\n", "strings.txt:1:", "not in Windows-1252"},
    {"bad utf-8", "1\t\"\xff\"\n", "strings.txt:1:", "UTF-8"},
};

TEST_F(Compiler, BadStringTablesFailNamingFileAndLine)
{
    for (const BadCase& c : kBadStringTables) {
        Outcome r = compile(c.input);
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_NE(r.messages.find(c.where), std::string::npos) << c.name << ": " << r.messages;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.name << ": " << r.messages;
        EXPECT_FALSE(output_exists()) << c.name;
    }
}

TEST_F(Compiler, GoodStringTableCompilesToWindows1252)
{
    Outcome r = compile("# comment\n\n1\t\"a\\tb\\n\\\"c\\\"\\\\\"\r\n2\t\"caf\xc3\xa9 \xe2\x82\xac\"\n");
    ASSERT_EQ(r.status, 0) << r.messages;
    std::ifstream in(m_dir / "out.cpp");
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find("{1, 8, \"a\\011b\\012\\\"c\\\"\\\\\"}"), std::string::npos) << out;
    EXPECT_NE(out.find("{2, 6, \"caf\\351 \\200\"}"), std::string::npos) << out;   // é and the euro sign
}

}  // namespace
