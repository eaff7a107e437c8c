/*
 * Checks the settings kept in the ini file: their defaults, how their texts are parsed and written
 * back, and when a write is left out. The fixture points the settings directory at a fresh scratch
 * directory, so a test starts without an ini file. Tests seed values through the setters or
 * WritePrivateProfileString and read them back through the getters or, as raw text, through key.
 * Some loaders fill globals such as ViewBitFlags and the column layouts instead of returning a
 * value, so a test calls them again after changing the file.
 */
#include "platform/profile.h"
#include "resources/app.h"
#include "kit/globals.h"
#include "archive/archive_profile.h"
#include "billing/billing_profile.h"
#include "forms/forms_profile.h"
#include "kit/column_layout.h"
#include "kit/profile.h"
#include "kit/terminology.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

class SettingsProfile : public ::testing::Test {
protected:
    std::string dir, ini;
    void SetUp() override
    {
        CxRegisterAppResources();
        dir = scratch::freshDirectory();
        ini = dir + "/CARDINEX.INI";
        setenv("CARDINEX_WINDIR", dir.c_str(), 1);
        // The cache is reset once the variable names the new directory, so nothing read for an
        // earlier test is used again.
        PlatformResetProfileCache();
    }
    // The default text tells an absent key from one that is present but empty.
    std::string key(const char* section, const char* name)
    {
        char buf[128];
        GetPrivateProfileString(section, name, "<missing>", buf, sizeof(buf), "cardinex.ini");
        return buf;
    }
    // Gives 0 when there is no file. A new file put in place of the old one has its own inode, so
    // an unchanged number shows that the file was not replaced.
    ino_t inode()
    {
        struct stat st {};
        return stat(ini.c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(SettingsProfile, AMissingFileGivesTheDefaults)
{
    InitLoadProfile();
    EXPECT_EQ(ViewBitFlags, 15);
    EXPECT_EQ(GetGettingStartedFlag(), 1);

    TOOLBARPROFILE tb;
    InitLoadToolBarProfile(&tb);
    const char* captions[6] = {"New Form", "Files", "Client", "Professional", "Activity", "Timer"};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(tb.szCaption[i], captions[i]);
    EXPECT_STREQ(tb.szFontFace, "Helv");
    EXPECT_EQ(tb.nFontSize, 8);

    TERMINOLOGY t;
    GetTerminologyWords(&t);
    EXPECT_STREQ(t.szClient, "Client");
    EXPECT_STREQ(t.szProfessional, "Professional");
    EXPECT_STREQ(t.szActivity, "Activity");
    EXPECT_STREQ(t.szProject, "Project");
    EXPECT_EQ(GetTerminologyGroup(), 464);

    char sz[100];
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "00000001");
    EXPECT_EQ(GetInvoiceStyleProfile(), 71);
    EXPECT_EQ(GetClosePeriodBits(), 255);
    EXPECT_EQ(GetFormDefaultBits(1), 1);
    GetDataBasePath(sz);
    EXPECT_STREQ(sz, ".");
    GetHelpFileName(sz, sizeof(sz));
    EXPECT_STREQ(sz, "./cardinex.hlp");
    GetEncodeTableName(sz);
    EXPECT_STREQ(sz, "db_en.d01");
    GetDecodeTableName(sz);
    EXPECT_STREQ(sz, "db_de.d01");
    GetBackupPathName(sz);
    EXPECT_STREQ(sz, "C:\\");
    // The flag is set to the opposite of the expected default, which proves that GetBackupFlag
    // stores into the global.
    bBackupFlag = 0;
    GetBackupFlag();
    EXPECT_EQ(bBackupFlag, 1);
    const char* exports[5] = {"C:\\FORM.ASC", "C:\\FORM.ASC", "C:\\CLIENT.ASC", "C:\\PROFESS.ASC", "C:\\ACTIVITY.ASC"};
    for (int kind = 0; kind < 5; ++kind) {
        GetExportFileName(sz, kind);
        EXPECT_STREQ(sz, exports[kind]) << kind;
    }
    // Kinds run from 0 to 4; beyond them the buffer is emptied and does not keep the last name.
    GetExportFileName(sz, 5);
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(NEWWIPScolLayout.nSortCmd, 131);
    EXPECT_EQ(WIPScolLayout.nSortCmd, 121);
    EXPECT_EQ(PAIDcolLayout.nSortCmd, 126);
    EXPECT_EQ(UNPAIDcolLayout.nType, COLLAYOUT_UNPAID);
    /* Reading wrote nothing. */
    EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(SettingsProfile, InvoiceNumbersStepTheirTrailingDigits)
{
    // Only the run of digits at the end counts, and it keeps its width and wraps without a carry
    // into the text before it. So "77-999" plus 1 gives "77-000", "5" plus 17 is 22 and leaves
    // "2", and "5" minus 17 is -12 and leaves "8". Without trailing digits the text stays as it
    // is. The case of eleven nines is there because such a number does not fit in 32 bits.
    struct Case {
        const char* number;
        LONG delta;
        const char* result;
    } cases[] = {
        {"00000000", 1, "00000001"}, {"INV0099", 1, "INV0100"}, {"A-99", 1, "A-00"},
        {"ABC", 1, "ABC"},           {"77-999", 1, "77-000"},   {"99ABC", 1, "99ABC"},
        {"0000", -1, "9999"},        {"00000001", -1, "00000000"}, {"A-00", -1, "A-99"},
        {"10", -1, "09"},            {"", 1, ""},               {"5", 17, "2"},
        {"5", -17, "8"},             {"99999999999", 1, "00000000000"}, {"1X9", -1, "1X8"},
    };
    for (const Case& k : cases) {
        char sz[32];
        // The number is changed in place, so it is copied from the literal into a writable buffer.
        std::strcpy(sz, k.number);
        AddToInvoiceNumber(sz, k.delta);
        EXPECT_STREQ(sz, k.result) << k.number << " " << k.delta;
    }
}

TEST_F(SettingsProfile, TheNextInvoiceNumberFollowsTheLastOneGivenOut)
{
    char sz[9];
    // The key holds the last number given out, not the next. Setting the next to 00000001
    // therefore stores 00000000, and reading adds the 1 back.
    ASSERT_EQ(SetNextInvoiceNumber("00000001"), 1);
    EXPECT_EQ(key("InvoiceDefaults", "InvoiceNumber"), "00000000");
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "00000001");

    ASSERT_EQ(SetInvoiceNumber("77-999"), 1);
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "77-000");
    /* A number without trailing digits is never given out twice. */
    ASSERT_EQ(SetInvoiceNumber("99ABC"), 1);
    // Adding 1 would leave "99ABC" unchanged and repeat it, so a digit 1 is appended.
    GetNextInvoiceNumber(sz);
    EXPECT_STREQ(sz, "99ABC1");
    /* Only 8 characters are a number. */
    ASSERT_EQ(SetInvoiceNumber("123456789"), 1);
    EXPECT_EQ(key("InvoiceDefaults", "InvoiceNumber"), "12345678");
}

TEST_F(SettingsProfile, ColumnLayoutTextsReadAndWriteBack)
{
    // The 24 characters are one digit for a column and two for a width, with X00 for a column that
    // is not shown (-1, width 0), then four single digits and a three-digit sort command. The
    // third and fourth column are one digit each, without a width. The last two column-and-width
    // pairs stand in the text in the opposite order to the record: the first case has X00 before
    // 315, yet its fields read 3, 15, -1, 0.
    struct Case {
        const char* text;
        int type;
        SHORT fields[17]; /* nProCol .. nSortCmd in record order */
    } cases[] = {
        {"11545215015X003150123131", COLLAYOUT_NEWWIPS, {1, 15, 4, 5, 2, 15, 0, 15, 3, 15, -1, 0, 0, 1, 2, 3, 131}},
        {"01545115X003012150123131", COLLAYOUT_WIPS, {0, 15, 4, 5, 1, 15, -1, 0, 2, 15, 3, 1, 0, 1, 2, 3, 131}},
        {"035234350350155350213126", COLLAYOUT_UNPAID, {0, 35, 2, 3, 4, 35, 0, 35, 5, 35, 0, 15, 0, 2, 1, 3, 126}},
        {"135234350350155350213126", COLLAYOUT_PAID, {1, 35, 2, 3, 4, 35, 0, 35, 5, 35, 0, 15, 0, 2, 1, 3, 126}},
    };
    for (const Case& k : cases) {
        COLLAYOUT l;
        ASSERT_TRUE(ParseColLayout(k.text, &l, k.type)) << k.text;
        EXPECT_EQ(l.nType, k.type);
        // The 17 fields are read as an array, so the record must keep them adjacent, all SHORT,
        // from nProCol to nSortCmd.
        const SHORT* f = &l.nProCol;
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(f[i], k.fields[i]) << k.text << " field " << i;
        char out[COLLAYOUT_TEXTLEN + 1];
        FormatColLayout(&l, out);
        EXPECT_STREQ(out, k.text);
    }

    COLLAYOUT l;
    ASSERT_TRUE(ParseColLayout("X00X5215015X003150123131", &l, COLLAYOUT_NEWWIPS));
    EXPECT_EQ(l.nProCol, -1);
    EXPECT_EQ(l.nProWidth, 0);
    EXPECT_EQ(l.nFromCol, -1);
    EXPECT_EQ(l.nToCol, 5);

    /* Short, empty or damaged texts give the built-in layout. */
    COLLAYOUT builtIn;
    BuiltInColLayout(&builtIn, COLLAYOUT_WIPS);
    // The texts are empty, cut off, or have one wrong character in a column, a width or the sort
    // command. A single bad character discards the whole text: the layout equals the built-in one
    // byte for byte, with nothing kept from the part that was readable.
    for (const char* bad : {"", "0154511", "01545115X003012150123", "A1545115X003012150123131",
                            "01545115X0030121x0123131", "01545115X00301215012313?"}) {
        EXPECT_FALSE(ParseColLayout(bad, &l, COLLAYOUT_WIPS)) << bad;
        EXPECT_EQ(std::memcmp(&l, &builtIn, sizeof(l)), 0) << bad;
    }
    EXPECT_EQ(builtIn.nProCol, 1);
    EXPECT_EQ(builtIn.nTaxWidth, 15);
    EXPECT_EQ(builtIn.nStatusCol, 3);
}

TEST_F(SettingsProfile, ColumnLayoutsGoThroughTheirKeys)
{
    WritePrivateProfileString("ColumnDefaults", "UnpaidColumnProfile", "035234350350155350213126", "cardinex.ini");
    WritePrivateProfileString("ColumnDefaults", "PaidColumnProfile", "short", "cardinex.ini");
    InitLoadProfile();
    EXPECT_EQ(UNPAIDcolLayout.nInvDateCol, 2);
    EXPECT_EQ(PAIDcolLayout.nInvDateCol, 1);
    EXPECT_EQ(PAIDcolLayout.nType, COLLAYOUT_PAID);

    COLLAYOUT l = WIPScolLayout;
    // A column of -1 is written as X00 whatever its width, and a width has two digits, so 250 is
    // written as 99.
    l.nProCol = -1;
    l.nActWidth = 250;
    ASSERT_EQ(SetColLayoutProfile(&l, COLLAYOUT_WIPS), 1);
    std::string text = key("ColumnDefaults", "WipsColumnProfile");
    EXPECT_EQ(text, "X00234990350155350123121");
    // 5 and 9 are not layout types: the setter refuses with 0 and the getter leaves the record
    // untouched.
    EXPECT_EQ(SetColLayoutProfile(&l, 5), 0);
    l.nType = 0;
    GetColLayoutProfile(&l, 9);
    EXPECT_EQ(l.nType, 0);
}

TEST_F(SettingsProfile, ValuesThatDidNotChangeAreNotWrittenAgain)
{
    // 71 is already the default for a missing key, so the call succeeds without creating the file.
    ASSERT_EQ(SetInvoiceStyleProfile(71), 1);
    EXPECT_FALSE(std::filesystem::exists(ini));
    ASSERT_EQ(SetInvoiceStyleProfile(0x11), 1);
    EXPECT_EQ(GetInvoiceStyleProfile(), 0x11);

    /* The close-period reports: high byte kept, written only on change. */
    WritePrivateProfileString("ClosingDefaults", "CloseProcessProfile", "1535", "cardinex.ini");
    // 0x05FF is the 1535 stored above. The high byte 05 stays and the low byte becomes 03, giving
    // 0x0503, or 1283 in the file.
    EXPECT_EQ(ClosePeriodMergeBits(0x05FF, 0x0003), 0x0503);
    EXPECT_EQ(SetClosePeriodBits(0x0003), 0x0503);
    EXPECT_EQ(key("ClosingDefaults", "CloseProcessProfile"), "1283");
    ino_t before = inode();
    EXPECT_EQ(SetClosePeriodBits(0x0003), 0x0503);
    EXPECT_EQ(inode(), before);

    /* The form defaults keep their bits above 8. */
    WritePrivateProfileString("FormDefaults", "TimeFormProfile", "18", "cardinex.ini");
    // 18 is 16 + 2, so the button bit is 2. With only 16 set, no button bit is left and 8 is
    // returned; 6 is 4 + 2, and the lower bit wins.
    EXPECT_EQ(FormDefaultButtonBit(GetFormDefaultBits(1)), 2);
    EXPECT_EQ(FormDefaultButtonBit(16), 8);
    EXPECT_EQ(FormDefaultButtonBit(6), 2);
    // The 16 of the stored 18 is kept and the 2 is replaced by 4, which makes 20.
    ASSERT_EQ(SetFormDefaultBits(1, 4), 1);
    EXPECT_EQ(GetFormDefaultBits(1), 20);
    before = inode();
    ASSERT_EQ(SetFormDefaultBits(1, 4), 1);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(GetFormDefaultBits(2), 1);
}

TEST_F(SettingsProfile, FlagsPlacesAndNamesRoundTrip)
{
    ViewBitFlags = 29;
    ASSERT_EQ(UpdateViewProfile(), 1);
    EXPECT_EQ(key("ViewFlagDefaults", "ViewFlags"), "29");
    // Text that is not a number reads as 0; the default of 15 is for a missing key only.
    WritePrivateProfileString("ViewFlagDefaults", "ViewFlags", "captions", "cardinex.ini");
    InitLoadProfile();
    EXPECT_EQ(ViewBitFlags, 0);

    ASSERT_EQ(SetGettingStartedFlag(), 1);
    EXPECT_EQ(GetGettingStartedFlag(), 0);
    bBackupFlag = 0;
    ASSERT_EQ(SetBackupFlag(), 1);
    // The global is changed after the save, so the 0 read back can only come from the file.
    bBackupFlag = 1;
    GetBackupFlag();
    EXPECT_EQ(bBackupFlag, 0);

    ASSERT_EQ(SetExportFileName("A:\\CLIENTS.ASC", EXPORT_CLIENTS), 1);
    char sz[100];
    GetExportFileName(sz, EXPORT_CLIENTS);
    EXPECT_STREQ(sz, "A:\\CLIENTS.ASC");
    EXPECT_EQ(SetExportFileName("x", 7), 0);

    // The path is kept up to and including its last backslash, slash or colon. A bare file name
    // has none of these, so the call below returns 0 and the stored path stays.
    struct Case {
        const char* file;
        const char* stored;
    } backups[] = {
        {"C:\\BACKUP\\12-21-26.PAC", "C:\\BACKUP\\"},
        {"A:12-21-26.PAC", "A:"},
        {"/media/usb/x/12-21-26.PAC", "/media/usb/x/"},
        {"B:\\OLD/12-21-26.PAC", "B:\\OLD/"},
    };
    for (const Case& k : backups) {
        ASSERT_EQ(SetBackupFilePath(k.file), 1);
        GetBackupPathName(sz);
        EXPECT_STREQ(sz, k.stored) << k.file;
    }
    EXPECT_EQ(SetBackupFilePath("12-21-26.PAC"), 0);
    GetBackupPathName(sz);
    EXPECT_STREQ(sz, "B:\\OLD/");

    // A missing separator is added in the style of the path, a backslash or a slash. None is added
    // after a trailing separator or a drive colon.
    struct Help {
        const char* path;
        const char* file;
    } helps[] = {
        {"C:\\CARDINEX\\", "C:\\CARDINEX\\cardinex.hlp"},
        {"C:\\CARDINEX", "C:\\CARDINEX\\cardinex.hlp"},
        {"/opt/cardinex", "/opt/cardinex/cardinex.hlp"},
        {"D:", "D:cardinex.hlp"},
    };
    for (const Help& h : helps) {
        WritePrivateProfileString("Database", "HelpPath", h.path, "cardinex.ini");
        GetHelpFileName(sz, sizeof(sz));
        EXPECT_STREQ(sz, h.file) << h.path;
    }
    // The size includes the terminator, so 8 leaves room for 7 characters.
    GetHelpFileName(sz, 8);
    EXPECT_STREQ(sz, "D:cardi");

    TERMINOLOGY t = {"Patient", "Physician", "", "Program"};
    // All 16 bytes of the field are filled, so the writer must stop at the field's end by itself;
    // 15 characters come back.
    std::memcpy(t.szActivity, "ProcedureAndMore", 16); /* no terminator */
    ASSERT_EQ(WriteTerminologyProfile(&t, 499), 1);
    TERMINOLOGY back;
    GetTerminologyWords(&back);
    EXPECT_STREQ(back.szActivity, "ProcedureAndMor");
    EXPECT_STREQ(back.szClient, "Patient");
    EXPECT_EQ(GetTerminologyGroup(), 499);
    TOOLBARPROFILE tb;
    InitLoadToolBarProfile(&tb);
    EXPECT_STREQ(tb.szCaption[2], "Patient");
}

} // namespace
