/*
** The help file's reader: whole files are read, every kind of damage is
** refused with the line where reading stopped, and the help file that the
** build ships holds the topics the program asks for, with no broken links.
*/
#include "platform/core/help_file.h"

#include "platform/drives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kGood[] =
    "CARDINEX HELP 1\n"
    "TOPIC 5 12\n"
    "Main window\n"
    "<h1>M</h1>\nx\n"
    "TOPIC 12 0\n"
    "Empty\n"
    "\n"
    "END 2\n";

TEST(HelpFile, ReadsTopicsWithTheirContextsTitlesAndBodies)
{
    HELPFILE f;
    // The minus 1 leaves out the array's closing NUL, which would otherwise be a byte after END.
    ASSERT_EQ(HelpFileParse(kGood, sizeof kGood - 1, &f, nullptr), HELPFILE_OK);
    ASSERT_EQ(f.topics.size(), 2u);
    EXPECT_EQ(f.topics[0].dwContext, 5u);
    EXPECT_EQ(f.topics[0].title, "Main window");
    EXPECT_EQ(f.topics[0].body, "<h1>M</h1>\nx");
    EXPECT_EQ(f.topics[1].body, "");
    EXPECT_EQ(HelpFileFind(&f, 12), &f.topics[1]);
    EXPECT_EQ(HelpFileFind(&f, 6), nullptr);
}

TEST(HelpFile, RefusesDamagedFilesAndSaysWhere)
{
    std::string good = kGood;
    struct Case {
        const char* what;
        std::string data;
        int nLine;
    } cases[] = {
        {"empty", "", 1},
        {"other magic", "CARDINEX HELP 2\n" + good.substr(16), 1},
        {"cut in a body", good.substr(0, 40), 4},
        {"cut before END", good.substr(0, good.find("END")), 9},
        {"wrong count", good.substr(0, good.find("END")) + "END 3\n", 9},
        {"bytes after END", good + "x", 9},
        {"length too long", "CARDINEX HELP 1\nTOPIC 5 99\nT\nabc\nEND 1\n", 4},
        {"body not followed by a line end", "CARDINEX HELP 1\nTOPIC 5 2\nT\nabc\nEND 1\n", 4},
        {"context 0", "CARDINEX HELP 1\nTOPIC 0 1\nT\na\nEND 1\n", 2},
        {"context over 32 bits", "CARDINEX HELP 1\nTOPIC 4294967296 1\nT\na\nEND 1\n", 2},
        {"leading zero", "CARDINEX HELP 1\nTOPIC 05 1\nT\na\nEND 1\n", 2},
        {"sign", "CARDINEX HELP 1\nTOPIC -5 1\nT\na\nEND 1\n", 2},
        {"same context twice", "CARDINEX HELP 1\nTOPIC 5 1\nT\na\nTOPIC 5 1\nU\nb\nEND 2\n", 5},
        {"empty title", "CARDINEX HELP 1\nTOPIC 5 1\n\na\nEND 1\n", 3},
        {"control byte in title", "CARDINEX HELP 1\nTOPIC 5 1\nT\x01\na\nEND 1\n", 3},
        {"NUL in body", std::string("CARDINEX HELP 1\nTOPIC 5 1\nT\n\0\nEND 1\n", 34), 4},
        {"unknown line", "CARDINEX HELP 1\nPAGE 5 1\nT\na\nEND 0\n", 2},
        {"CRLF lines", "CARDINEX HELP 1\r\nEND 0\r\n", 1},
    };
    for (const Case& c : cases) {
        HELPFILE f;
        // -1 is no line number, so a parse that fails without reporting a line shows up below.
        int nLine = -1;
        EXPECT_EQ(HelpFileParse(c.data.data(), c.data.size(), &f, &nLine), HELPFILE_DAMAGED) << c.what;
        EXPECT_EQ(nLine, c.nLine) << c.what;
        // A refused file yields no topics, even when whole ones came before the damage, as with
        // the wrong count in END.
        EXPECT_TRUE(f.topics.empty()) << c.what;
    }
}

TEST(HelpFile, MissingFileIsToldApartFromADamagedOne)
{
    HELPFILE f;
    EXPECT_EQ(HelpFileRead("/nonexistent/cardinex.hlp", &f, nullptr), HELPFILE_MISSING);
    EXPECT_EQ(HelpFileRead("/", &f, nullptr), HELPFILE_MISSING);   /* a directory cannot be read */
}

// EXPECT is used because gtest's ASSERT macros need a function that returns void.
std::string ShippedHelpFile()
{
    char dir[1024];
    EXPECT_GT(PlatformGetProgramDirectory(dir, sizeof dir), 0);
    return std::string(dir) + "/cardinex.hlp";
}

TEST(HelpFile, TheShippedFileHoldsTheProgramsTopicsAndNoBrokenLinks)
{
    HELPFILE f;
    int nLine = 0;
    ASSERT_EQ(HelpFileRead(ShippedHelpFile().c_str(), &f, &nLine), HELPFILE_OK) << "line " << nLine;
    /* Getting started, help for help, the frame, security, the two logons, printer setup. */
    for (DWORD ctx : {1u, 2u, 5u, 11u, 12u, 13u, 19u})
        EXPECT_NE(HelpFileFind(&f, ctx), nullptr) << ctx;
    const std::string link = "href=\"help:";
    for (const HELPTOPIC& t : f.topics) {
        EXPECT_NE(t.body.find("<h1>" + t.title + "</h1>"), std::string::npos) << t.dwContext;
        // Each search starts one byte past the last hit, so every link in the body is checked and
        // the loop moves on.
        for (size_t at = t.body.find(link); at != std::string::npos; at = t.body.find(link, at + 1)) {
            size_t from = at + link.size();
            // In href="help:12" the target is what lies between the colon and the closing quote,
            // "12". Without a closing quote the rest of the body is taken.
            size_t to = t.body.find('"', from);
            std::string target = t.body.substr(from, to == std::string::npos ? std::string::npos : to - from);
            ASSERT_FALSE(target.empty()) << "topic " << t.dwContext;
            // std::stoul throws when it finds no number and ignores text after one, so the target
            // must be all digits before it is converted.
            ASSERT_EQ(target.find_first_not_of("0123456789"), std::string::npos) << "topic " << t.dwContext << ": " << target;
            EXPECT_NE(HelpFileFind(&f, std::stoul(target)), nullptr)
                << "topic " << t.dwContext << " links to " << target;
        }
    }
}

}  // namespace
