/*
 * Checks reading and writing of INI profiles, with a scratch directory in place of the Windows
 * directory. The fixture clears the profile cache and records message boxes, so a test can write
 * the file directly, read it through the profile calls and count the boxes shown. The tests cover
 * defaults, damaged input, edits that keep the rest of the file, lists of names, outside changes
 * and directories that cannot be written.
 */
#include "platform/core/drives.h"
#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/core/windir.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Profile : public ::testing::Test {
protected:
    std::string dir, ini;
    BoxRecorder boxes;
    void SetUp() override
    {
        dir = scratch::freshDirectory() + "/windows";
        ini = dir + "/cardinex.ini";
        setenv("CARDINEX_WINDIR", dir.c_str(), 1);
        // The cache outlives a test, so entries from an earlier directory must go.
        PlatformResetProfileCache();
        RecordBoxes(&boxes);
    }
    // The recorder is a member of the fixture, so recording has to end before the fixture is
    // destroyed.
    void TearDown() override { StopRecordingBoxes(); }

    // Reads one value into a buffer of cch bytes and checks that the returned count equals the
    // length of the text. The default "<default>" keeps a missing key apart from one that is
    // present but empty.
    std::string get(const char* section, const char* key, const char* def = "<default>", int cch = 80)
    {
        std::vector<char> buf(static_cast<size_t>(cch));
        int n = GetPrivateProfileString(section, key, def, buf.data(), cch, "cardinex.ini");
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf.data())));
        return buf.data();
    }
};

TEST_F(Profile, MissingFileSectionOrKeyReadsTheDefault)
{
    EXPECT_EQ(get("Database", "Path", "."), ".");
    EXPECT_EQ(GetPrivateProfileInt("ViewFlagDefaults", "ViewFlags", 15, "cardinex.ini"), 15u);
    scratch::writeFile(ini, "[Database]\nPath=C:\\CARDINEX\n");
    EXPECT_EQ(get("Database", "HelpPath", "."), ".");
    EXPECT_EQ(get("Other", "Path", "."), ".");
    // A null default is allowed: a key that exists still gives its value, and a missing one gives
    // an empty string.
    EXPECT_EQ(get("Database", "Path", nullptr), "C:\\CARDINEX");
    EXPECT_EQ(get("Database", "Missing", nullptr), "");
    // Reading a private profile must not create the system one.
    EXPECT_FALSE(std::filesystem::exists(dir + "/win.ini"));
}

TEST_F(Profile, ValuesAreTrimmedCutAndReadAsDigits)
{
    scratch::writeFile(ini, "[S]\n"
                            "  Text  =   New Form   \n"
                            "Quoted=\"  spaced  \"\n"
                            "a=12abc\nb=-5\nc=\nd= 7 \ne=+3\nf=4294967297\n");
    EXPECT_EQ(get("s", "TEXT"), "New Form");
    EXPECT_EQ(get("S", "Quoted"), "  spaced  ");
    // Five bytes hold four characters and the terminator. The value was trimmed before the cut, so
    // the space after "New" stays.
    EXPECT_EQ(get("S", "Text", nullptr, 5), "New ");
    EXPECT_EQ(get("S", "Text", nullptr, 1), "");
    // Reading takes leading digits and stops at the first other character, so "12abc" is 12 and a
    // sign gives 0. An empty value is also 0; the default 99 is for a missing key. 4294967297 is
    // 2^32 + 1 and wraps to 1.
    struct Case {
        const char* key;
        UINT value;
    } ints[] = {{"a", 12}, {"b", 0}, {"c", 0}, {"d", 7}, {"e", 0}, {"f", 1}, {"missing", 99}};
    for (const Case& k : ints)
        EXPECT_EQ(GetPrivateProfileInt("S", k.key, 99, "CARDINEX.INI"), k.value) << k.key;
}

TEST_F(Profile, DamagedFilesReadAsDefaultsForWhatIsNotClear)
{
    // The second part is built with a length of 12 because it contains a zero byte, which would
    // otherwise end the string early.
    std::string bytes = std::string("[LaunchPadDefaults]\n"
                                    "NewSlip=Neu\n"
                                    "Bin\x01\x02=zz\n")
                        + std::string("Timer=Uhr\0\x7f\n", 12);
    // A value of 1 MiB shows that a very long line is cut on reading and does not hide the Font
    // line after it.
    bytes += std::string("Huge=") + std::string(1 << 20, 'h') + "\n";
    bytes += "Font=Courier\n"
             "[LaunchPadDefaults]\n"
             "NewSlip=Second\n"
             "Rolodex=OnlyInSecond\n"
             "[Broken\n"
             "Pinboard=Orphan\n"
             "[Database]\n"
             "Path=D:\\DB";   /* no final line end */
    scratch::writeFile(ini, bytes);
    EXPECT_EQ(get("LaunchPadDefaults", "NewSlip"), "Neu");
    // Control bytes in a line make it unreadable as an entry, so the default is given.
    EXPECT_EQ(get("LaunchPadDefaults", "Timer"), "<default>");
    EXPECT_EQ(get("LaunchPadDefaults", "Bin\x01\x02"), "<default>");
    EXPECT_EQ(get("LaunchPadDefaults", "Huge", nullptr, 50), std::string(49, 'h'));
    EXPECT_EQ(get("LaunchPadDefaults", "Font"), "Courier");
    // Of two sections with the same name just the first is searched.
    EXPECT_EQ(get("LaunchPadDefaults", "Rolodex"), "<default>");
    // A header without its closing bracket opens no section, and the key below it is found under
    // neither name.
    EXPECT_EQ(get("LaunchPadDefaults", "Pinboard"), "<default>");
    EXPECT_EQ(get("Broken", "Pinboard"), "<default>");
    EXPECT_EQ(get("Database", "Path"), "D:\\DB");

    /* Writing into a damaged file keeps its other lines byte for byte. */
    ASSERT_TRUE(WritePrivateProfileString("Database", "Path", "E:\\DB", "cardinex.ini"));
    std::string after = scratch::readFile(ini);
    // The old last line has 10 bytes and no line end; the new one has 11 with its line end. All
    // before them must be equal.
    EXPECT_EQ(after.substr(0, after.size() - 11), bytes.substr(0, bytes.size() - 10));
    EXPECT_EQ(after.substr(after.size() - 11), "Path=E:\\DB\n");
}

TEST_F(Profile, WritingKeepsCommentsOrderAndLineEnds)
{
    scratch::writeFile(ini, "; settings of Cardinex\r\n"
                            "[InvoiceDefaults]\r\n"
                            "InvoiceNumber = 00000041\r\n"
                            "; the style bits\r\n"
                            "InvoiceStyles=71\r\n"
                            "\r\n"
                            "[Database]\r\n"
                            "Path=.\r\n");
    // The key is found without regard to case, and its spelling and the spaces around the equals
    // sign stay as they were.
    ASSERT_TRUE(WritePrivateProfileString("invoicedefaults", "INVOICENUMBER", "00000042", "CARDINEX.INI"));
    // A new key goes after the last entry of its section, ahead of the blank line. A new section
    // goes to the end, after a blank line of its own.
    ASSERT_TRUE(WritePrivateProfileString("InvoiceDefaults", "Extra", "1", "cardinex.ini"));
    ASSERT_TRUE(WritePrivateProfileString("BackupDefaults", "Modified", "1", "cardinex.ini"));
    EXPECT_EQ(scratch::readFile(ini), "; settings of Cardinex\r\n"
                                      "[InvoiceDefaults]\r\n"
                                      "InvoiceNumber = 00000042\r\n"
                                      "; the style bits\r\n"
                                      "InvoiceStyles=71\r\n"
                                      "Extra=1\r\n"
                                      "\r\n"
                                      "[Database]\r\n"
                                      "Path=.\r\n"
                                      "\r\n"
                                      "[BackupDefaults]\r\n"
                                      "Modified=1\r\n");
    EXPECT_EQ(get("InvoiceDefaults", "InvoiceNumber"), "00000042");

    // A null value removes the key, and a null key removes the whole section. Comments and blank
    // lines outside the removed lines stay, which leaves two blank lines in a row here.
    ASSERT_TRUE(WritePrivateProfileString("InvoiceDefaults", "InvoiceStyles", nullptr, "cardinex.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Database", nullptr, nullptr, "cardinex.ini"));
    EXPECT_EQ(scratch::readFile(ini), "; settings of Cardinex\r\n"
                                      "[InvoiceDefaults]\r\n"
                                      "InvoiceNumber = 00000042\r\n"
                                      "; the style bits\r\n"
                                      "Extra=1\r\n"
                                      "\r\n"
                                      "\r\n"
                                      "[BackupDefaults]\r\n"
                                      "Modified=1\r\n");
    /* Nothing is left beside the file. */
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(Profile, NamesThatWouldBreakTheFileAreRefused)
{
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "v", "cardinex.ini"));
    std::string before = scratch::readFile(ini);
    // A line break in a value would start a new section in the file; the brackets and the equals
    // sign below would likewise change how a line is read.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v\n[Evil]\nk=x", "cardinex.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S]x", "K", "v", "cardinex.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "K=", "v", "cardinex.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "[K", "v", "cardinex.ini"));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "K", "v", "cardinex.ini"));
    EXPECT_EQ(scratch::readFile(ini), before);
    EXPECT_EQ(get("Evil", "k"), "<default>");
}

TEST_F(Profile, KeyAndSectionListsAreDoubleTerminatedAndCut)
{
    // "one" repeats "One" and [a] repeats [A] when case is ignored, so neither is listed, and
    // Three does not appear among the keys of A.
    scratch::writeFile(ini, "[A]\nOne=1\nTwo=2\none=dup\n[B]\n[a]\nThree=3\n");
    char buf[32];
    int n = GetPrivateProfileString("A", nullptr, "", buf, sizeof(buf), "cardinex.ini");
    // The count covers both names with their terminators, 4 + 4, but not the final zero.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(std::string(buf, 9), std::string("One\0Two\0\0", 9));
    n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof(buf), "cardinex.ini");
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n) + 1), std::string("A\0B\0\0", 5));
    // Two of the six bytes are kept for the closing zeros, so four remain: "One" and its
    // terminator. Nothing of "Two" is left.
    char small[6];
    n = GetPrivateProfileString("A", nullptr, "", small, sizeof(small), "cardinex.ini");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(std::string(small, 6), std::string("One\0T\0", 6).substr(0, 4) + std::string("\0\0", 2));
}

TEST_F(Profile, ChangesOnTheDiskAreSeenAndTheSystemProfileIsSeparate)
{
    ASSERT_TRUE(WritePrivateProfileString("Database", "Path", "C:\\ONE", "cardinex.ini"));
    EXPECT_EQ(get("Database", "Path"), "C:\\ONE");
    // The file is changed behind the profile code, so a cached copy must not answer the next read.
    scratch::writeFile(ini, "[Database]\nPath=C:\\SECOND\n");
    EXPECT_EQ(get("Database", "Path"), "C:\\SECOND");
    /* Rewritten in place with the same size, within the same clock tick. */
    scratch::writeFile(ini, "[Database]\nPath=C:\\THIRD!\n");
    // Both values are nine characters long, so the file size gives no hint of the change.
    EXPECT_EQ(get("Database", "Path"), "C:\\THIRD!");
    std::filesystem::remove(ini);
    EXPECT_EQ(get("Database", "Path"), "<default>");

    /* Another spelling of the name is the same file. */
    scratch::writeFile(dir + "/CARDINEX.INI", "[Database]\nPath=UPPER\n");
    EXPECT_EQ(get("Database", "Path"), "UPPER");

    ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,pdf,FILE:"));
    char buf[CX_MAX_PATH];
    GetProfileString("Windows", "Device", "", buf, sizeof(buf));
    EXPECT_STREQ(buf, "PDF,pdf,FILE:");
    // The value exists but has no leading digits, so the result is 0 and not the default 5.
    EXPECT_EQ(GetProfileInt("windows", "device", 5), 0u);
    // The entry went to the system profile and must not show up in cardinex.ini.
    EXPECT_EQ(get("windows", "device"), "<default>");
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof(buf)), dir.size());
    // When the buffer is too small, the result is the size needed, terminator included.
    EXPECT_EQ(GetWindowsDirectory(buf, 3), dir.size() + 1);
}

TEST_F(Profile, AnUnwritableDirectoryIsReportedOnceAndTheProgramGoesOn)
{
    /* A regular file where the directory should be: no user can write there. */
    std::string blocker = scratch::freshDirectory() + "/blocker";
    scratch::writeFile(blocker, "not a directory");
    setenv("CARDINEX_WINDIR", (blocker + "/windows").c_str(), 1);

    EXPECT_FALSE(WritePrivateProfileString("ViewFlagDefaults", "GSHelp", "0", "cardinex.ini"));
    EXPECT_FALSE(WritePrivateProfileString("InvoiceDefaults", "InvoiceNumber", "00000001", "cardinex.ini"));
    // Two writes failed but one box is shown, so the user is not told again for each setting.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(blocker + "/windows"), std::string::npos);
    // Although both writes returned false, their values can still be read while the program runs.
    EXPECT_EQ(GetPrivateProfileInt("ViewFlagDefaults", "GSHelp", 1, "cardinex.ini"), 0u);
    EXPECT_EQ(get("InvoiceDefaults", "InvoiceNumber"), "00000001");
    EXPECT_EQ(scratch::readFile(blocker), "not a directory");
}

TEST_F(Profile, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A directory with the profile's name exists but cannot be read as a file, unlike a missing
    // file, which a write may create.
    std::filesystem::create_directories(ini);
    EXPECT_EQ(get("Database", "Path"), "<default>");
    EXPECT_FALSE(WritePrivateProfileString("Database", "Path", "x", "cardinex.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(ini));
    // The refused write shows a box; the read before it just gave the default.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

} // namespace
