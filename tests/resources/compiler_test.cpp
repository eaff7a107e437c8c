/*
** The resource compiler on bad input: every fault stops it with a message
** that names the file and the line, and no output is left behind. On good
** input: the texts it writes and the header of named ids.
*/
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the resource compiler as a separate process on small inputs and checks its exit status, its
// messages and the files it writes. The fixture gives each test a fresh scratch directory;
// compile() puts the inputs there, starts the tool and returns the status with the captured error
// text. Bad input comes from two tables of cases, one for string tables and one for scripts, which
// expect_failures() walks. The tests on good input read the generated source and header back and
// look for exact pieces of text, and the last one watches the header's modification time.
struct Outcome {
    // The raw value from std::system, whose encoding depends on the platform, so the tests compare
    // it with 0 and nothing else.
    int status;
    std::string messages;
};

// The where and message parts are searched for separately, so a row does not fix the wording
// between them.
struct BadCase {
    const char* name;
    const char* input;
    const char* where;     // "file:line" suffix expected in the message
    const char* message;   // part of the message
};

class Compiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = scratch::freshDirectory();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Binary mode keeps line endings and non-ASCII bytes exactly as the test spells them. The
    // temporary stream is destroyed at the end of its statement, which flushes and closes the file
    // before the compiler is started on it.
    std::string write(const std::string& name, const std::string& text)
    {
        fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Runs cxrc on one string table and/or one script.
    Outcome compile(const std::string& stringsText, const std::string& scriptText = "")
    {
        // Both outputs are requested on every run, so a failing case can show that neither was
        // left behind.
        std::string args = " --module t --module-fn T --register-fn RegT --out " + (m_dir / "out.cpp").string() +
                           " --ids " + (m_dir / "ids.h").string();
        // An empty text means that the input is not passed at all, not that an empty file is
        // passed.
        if (!stringsText.empty())
            args += " --strings " + write("strings.txt", stringsText);
        if (!scriptText.empty())
            args += " " + write("script.cxr", scriptText);
        std::string log = (m_dir / "log.txt").string();
        // Only standard error goes to the log, and each run overwrites the log of the one before.
        int rc = std::system((std::string(CXRC_PATH) + args + " 2>" + log).c_str());
        std::ifstream in(log);
        std::string messages((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return {rc, messages};
    }

    // One of the two files is enough for true, so a half-finished run counts as having left
    // output.
    bool output_exists() const { return fs::exists(m_dir / "out.cpp") || fs::exists(m_dir / "ids.h"); }

    // A file that cannot be opened reads as an empty string, so a search for expected text then
    // fails rather than the read itself.
    std::string read(const char* name) const
    {
        std::ifstream in(m_dir / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Every case must fail with its file, line and message, leaving no output.
    template <size_t N>
    void expect_failures(const BadCase (&cases)[N], bool asScript);

    // Runs within one test share this directory: inputs are overwritten by the next run, but
    // outputs stay until something replaces or removes them.
    fs::path m_dir;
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
    {"name in lower case", "1\tids_app\t\"a\"\n", "strings.txt:1:", "bad string name 'ids_app'"},
    {"name without prefix", "1\tAPPNAME\t\"a\"\n", "strings.txt:1:", "bad string name 'APPNAME'"},
    {"prefix alone", "1\tIDS_\t\"a\"\n", "strings.txt:1:", "bad string name 'IDS_'"},
    {"name with a blank", "1\tIDS_APP NAME\t\"a\"\n", "strings.txt:1:", "bad string name"},
    {"name too long", "1\tIDS_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\t\"a\"\n", "strings.txt:1:",
     "at most 63 characters"},
    {"name without a text", "1\tIDS_APPNAME\n", "strings.txt:1:", "double quotes"},
    {"duplicate name", "1\tIDS_A\t\"a\"\n# c\n2\tIDS_B\t\"b\"\n3\tIDS_A\t\"c\"\n", "strings.txt:4:",
     "string name IDS_A is already given to string 1 at"},
};

// N is deduced from the array, so a row added to a table is run without a count to update. The
// checks are EXPECT rather than ASSERT, so one bad row does not hide the rows after it, and the
// case name tells which one failed.
template <size_t N>
void Compiler::expect_failures(const BadCase (&cases)[N], bool asScript)
{
    for (const BadCase& c : cases) {
        Outcome r = asScript ? compile("", c.input) : compile(c.input);
        EXPECT_NE(r.status, 0) << c.name;
        EXPECT_NE(r.messages.find(c.where), std::string::npos) << c.name << ": " << r.messages;
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.name << ": " << r.messages;
        // The cases share one directory, so a file left by one case makes the following ones fail
        // here too; look at the first failure.
        EXPECT_FALSE(output_exists()) << c.name;
    }
}

TEST_F(Compiler, BadStringTablesFailNamingFileAndLine)
{
    expect_failures(kBadStringTables, false);
}

const BadCase kBadScripts[] = {
    {"unknown kind", "WIDGET W1\nEND\n", "script.cxr:1:", "unknown resource kind"},
    {"menu without end", "MENU M1\n  POPUP \"&File\"\n    ITEM \"&Open\" 61\n  END\n", "script.cxr:5:", "without its END"},
    {"duplicate command", "MENU M1\nPOPUP \"a\"\nITEM \"x\" 5\nEND\nPOPUP \"b\"\nITEM \"y\" 5\nEND\nEND\n",
     "script.cxr:6:", "appears twice"},
    {"item without id", "MENU M1\nPOPUP \"a\"\nITEM \"x\"\nEND\nEND\n", "script.cxr:3:", "command number"},
    {"bad flag", "MENU M1\nPOPUP \"a\"\nITEM \"x\" 5 SHINY\nEND\nEND\n", "script.cxr:3:", "SHINY"},
    {"empty pop-up", "MENU M1\nPOPUP \"a\"\nEND\nEND\n", "script.cxr:2:", "at least one item"},
    {"duplicate menu", "MENU M1\nPOPUP \"a\"\nITEM \"x\" 5\nEND\nEND\nMENU m1\nPOPUP \"a\"\nITEM \"x\" 5\nEND\nEND\n",
     "script.cxr:6:", "already defined at"},
    {"unknown key", "ACCELERATORS A1\nKEY ALT VK_F99 400\nEND\n", "script.cxr:2:", "expected a key"},
    {"duplicate key", "ACCELERATORS A1\nKEY VK_F1 55\nKEY VK_F1 56\nEND\n", "script.cxr:3:", "already in the table"},
    {"ragged rows", "BITMAP B1\nCOLOR \"k\" 0x000000\n\"kk\"\n\"k\"\nEND\n", "script.cxr:4:", "pixels wide"},
    {"unknown pixel", "BITMAP B1\nCOLOR \"k\" 0x000000\n\"kz\"\nEND\n", "script.cxr:3:", "no colour"},
    {"missing palette", "BITMAP B1\nPALETTE NOPE\n\"k\"\nEND\n", "script.cxr:2:", "no palette NOPE"},
    {"icon size", "ICON I1\nCOLOR \"k\" 0x0\nSIZE 16\n\"kk\"\n\"kk\"\nEND\n", "script.cxr:3:", "32 x 32 and a 16 x 16"},
    {"bad colour", "PALETTE P\nCOLOR \"k\" 0x1000000\nEND\n", "script.cxr:2:", "0xRRGGBB"},
    {"unknown style", "DIALOG X 0 0 10 10\nLTEXT \"a\" 1 0 0 5 5 SS_SHINY\nEND\n", "script.cxr:2:", "unknown style"},
    {"duplicate control id", "DIALOG X 0 0 10 10\nLTEXT \"a\" 7 0 0 5 5\nEDITTEXT \"\" 7 0 0 5 5\nEND\n",
     "script.cxr:3:", "already used"},
    {"bad limit", "DIALOG X 0 0 10 10\nEDITTEXT \"\" 7 0 0 5 5 LIMIT 0\nEND\n", "script.cxr:2:", "text limit"},
    {"missing coordinate", "DIALOG X 0 0 10 10\nEDITTEXT \"\" 7 0 0 5\nEND\n", "script.cxr:2:", "height"},
    {"dialog menu unknown", "DIALOG X 0 0 10 10\nMENU M9\nEND\n", "script.cxr:1:", "names menu M9"},
    {"unclosed text", "MENU M1\nPOPUP \"a\nEND\n", "script.cxr:2:", "closing quote"},
    {"control name in lower case", "DIALOG X 0 0 10 10\nLTEXT \"a\" 7 idc_a 0 0 5 5\nEND\n", "script.cxr:2:",
     "bad control name 'idc_a'"},
    {"control name of a string", "DIALOG X 0 0 10 10\nLTEXT \"a\" 7 IDS_A 0 0 5 5\nEND\n", "script.cxr:2:",
     "bad control name 'IDS_A'"},
    {"built-in id as a name", "DIALOG X 0 0 10 10\nLTEXT \"a\" 7 IDC_STATIC 0 0 5 5\nEND\n", "script.cxr:2:",
     "built-in id"},
    {"name of no id", "DIALOG X 0 0 10 10\nLTEXT \"a\" -1 IDC_A 0 0 5 5\nEND\n", "script.cxr:2:", "has no name"},
    {"control name twice", "DIALOG X 0 0 10 10\nLTEXT \"a\" 7 IDC_A 0 0 5 5\nLTEXT \"b\" 8 IDC_A 0 0 5 5\nEND\n",
     "script.cxr:3:", "already used in this dialog at line 2"},
    {"one name, two ids", "DIALOG X 0 0 10 10\nLTEXT \"a\" 7 IDC_A 0 0 5 5\nEND\nDIALOG Y 0 0 10 10\n"
     "LTEXT \"a\" 8 IDC_A 0 0 5 5\nEND\n", "script.cxr:5:", "control name IDC_A is already given to id 7 at"},
};

TEST_F(Compiler, BadScriptsFailNamingFileAndLine)
{
    expect_failures(kBadScripts, true);
}

// The first row ends in CR LF and the second in LF alone; the carriage return must not end up in
// the text.
TEST_F(Compiler, GoodStringTableCompilesToWindows1252)
{
    Outcome r = compile("# comment\n\n1\t\"a\\tb\\n\\\"c\\\"\\\\\"\r\n2\t\"caf\xc3\xa9 \xe2\x82\xac\"\n");
    ASSERT_EQ(r.status, 0) << r.messages;
    std::ifstream in(m_dir / "out.cpp");
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The number after the id is the length of the decoded text: a, tab, b, newline, quote, c,
    // quote and backslash make 8. Control characters are written as three-digit octal escapes.
    EXPECT_NE(out.find("{1, 8, \"a\\011b\\012\\\"c\\\"\\\\\"}"), std::string::npos) << out;
    // Length is counted in Windows-1252 bytes: the text takes 9 bytes in UTF-8 but 6 here, with
    // 0xE9 as octal 351 and 0x80 as octal 200.
    EXPECT_NE(out.find("{2, 6, \"caf\\351 \\200\"}"), std::string::npos) << out;   // é and the euro sign
}

TEST_F(Compiler, HeaderNamesStringsAndControls)
{
    // The names are optional; a control shared by two dialogs under one name
    // and one id is one constant.
    Outcome r = compile("0\tIDS_APPNAME\t\"Cardinex\"\n5\t\"unnamed\"\n905\tIDS_LOGONDIALOG\t\"D37\"\n",
                        "DIALOG X 0 0 10 10\nEDITTEXT \"\" 102 IDC_PASSWORD 0 0 5 5\nLTEXT \"a\" 7 0 0 5 5\n"
                        "DEFPUSHBUTTON \"OK\" IDOK IDC_ACCEPT 0 0 5 5\nEND\n"
                        "DIALOG Y 0 0 10 10\nEDITTEXT \"\" 102 IDC_PASSWORD 0 0 5 5\nEND\n");
    ASSERT_EQ(r.status, 0) << r.messages;
    std::string ids = read("ids.h");
    EXPECT_NE(ids.find("#pragma once"), std::string::npos) << ids;
    EXPECT_NE(ids.find("constexpr UINT IDS_APPNAME = 0;\n"), std::string::npos) << ids;
    EXPECT_NE(ids.find("constexpr UINT IDS_LOGONDIALOG = 905;\n"), std::string::npos) << ids;
    // The trailing comment lists the dialogs that use the control, here both X and Y.
    EXPECT_NE(ids.find("constexpr int IDC_PASSWORD = 102;   /* X, Y */\n"), std::string::npos) << ids;
    // The script gives this id as IDOK, so the header must carry its number, 1.
    EXPECT_NE(ids.find("constexpr int IDC_ACCEPT = 1;"), std::string::npos) << ids;
    // String 5 and control 7 have no names and so must yield no constant. The leading " = " keeps
    // the search from matching the 5 at the end of 905.
    EXPECT_EQ(ids.find(" = 5;"), std::string::npos) << ids;
    EXPECT_EQ(ids.find(" = 7;"), std::string::npos) << ids;

    // The names leave the tables as they were.
    std::string out = read("out.cpp");
    EXPECT_NE(out.find("{905, 3, \"D37\"}"), std::string::npos) << out;
    EXPECT_NE(out.find("{\"Edit\", \"\", 102, 0, 0, 5, 5,"), std::string::npos) << out;
}

// The header must be left alone when its text would not change, so that files including it need
// not be rebuilt.
TEST_F(Compiler, UnchangedHeaderIsNotRewritten)
{
    const char* table = "1\tIDS_A\t\"a\"\n";
    ASSERT_EQ(compile(table).status, 0);
    fs::path header = m_dir / "ids.h";
    // Set back an hour, so that a rewrite shows even where file times are coarse.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(header, old);
    // The added bitmap changes the input but names no id, so the header text stays the same.
    ASSERT_EQ(compile(table, "BITMAP B1\nCOLOR \"k\" 0x0\n\"k\"\nEND\n").status, 0);
    EXPECT_EQ(fs::last_write_time(header), old);
    // The counterpart: renaming the constant changes the header text, so the file must be written
    // again. Without this step, a compiler that never updated an existing header would pass.
    ASSERT_EQ(compile("1\tIDS_B\t\"a\"\n").status, 0);
    EXPECT_NE(fs::last_write_time(header), old);
    EXPECT_NE(read("ids.h").find("IDS_B = 1;"), std::string::npos);
}

}  // namespace
