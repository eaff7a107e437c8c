/*
** The string table: LoadString through the registry, the application's and
** the installer's tables, and the exact texts that the program relies on.
*/
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/resource.h"
#include "platform/strings.h"
#include "resources/app.h"
#include "resources/ids/app.h"
#include "resources/ids/setup.h"
#include "tests/resources/app_module.h"
#include "setup/resources.h"

namespace {

// LoadString finds its text in the module that is registered when it is called, so a test that
// changes the module changes what all later calls in it return.
class StringTable : public AppResources {};

// Returns the text as a std::string, empty when the number is missing. cchMax must lie between 1
// and 256: more would overrun buf, and with 0 LoadString leaves buf unwritten. With the default,
// texts are cut at 255 characters.
std::string load(UINT id, int cchMax = 256)
{
    char buf[256];
    LoadString(0, id, buf, cchMax);
    return buf;
}

TEST_F(StringTable, LoadStringCopiesCutsAndTerminates)
{
    char buf[64];
    // The fill makes it visible which bytes LoadString has written.
    std::memset(buf, 'x', sizeof buf);
    // The result counts the characters without the terminator, 8 for this text.
    EXPECT_EQ(LoadString(0, 0, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "Cardinex");

    // Cut to cchMax - 1 characters, always terminated: FatalError loads 35.
    std::memset(buf, 'x', sizeof buf);
    // A size of 36 leaves 35 characters, which end just after "Retry", and puts the terminator in
    // buf[35].
    EXPECT_EQ(LoadString(0, 393, buf, 36), 35);
    EXPECT_EQ(std::string(buf), std::string("Database corrupt or missing.  Retry"));
    // buf[36] is the first byte outside the size that was passed, although buf itself is larger.
    EXPECT_EQ(buf[36], 'x');                 // nothing written beyond the buffer

    EXPECT_EQ(LoadString(0, 0, buf, 1), 0);  // room for the terminator only
    EXPECT_STREQ(buf, "");
    buf[0] = 'x';
    EXPECT_EQ(LoadString(0, 0, buf, 0), 0);  // no room at all: untouched
    EXPECT_EQ(buf[0], 'x');
    // A null buffer gives 0 even when the size claims room.
    EXPECT_EQ(LoadString(0, 0, nullptr, 10), 0);
}

TEST_F(StringTable, MissingStringsAndNoModuleGiveEmptyText)
{
    char buf[16] = "junk";
    // A missing string still writes the terminator, so the old "junk" does not survive as if it
    // were the text.
    EXPECT_EQ(LoadString(0, 11, buf, sizeof buf), 0);      // a gap in the numbers
    EXPECT_STREQ(buf, "");
    strcpy(buf, "junk");
    // The largest number that fits in 16 bits, far above those in use here.
    EXPECT_EQ(LoadString(0, 65535, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    // With no module registered even string 0, found in the test above, is missing, and LoadString
    // still has to leave an empty text.
    PlatformSetResourceModule(nullptr);
    // Filled again because the call before has already emptied the buffer.
    strcpy(buf, "junk");
    EXPECT_EQ(LoadString(0, 0, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(ResourceFindString(0), nullptr);
}

TEST_F(StringTable, ModulesAreSwappedThroughTheRegistry)
{
    // Each registration replaces the module before it, so the last one called decides which table
    // is read.
    CxRegisterSetupResources();
    EXPECT_EQ(PlatformGetResourceModule(), CxSetupResources());
    CxRegisterAppResources();
    EXPECT_EQ(PlatformGetResourceModule(), CxAppResources());
    EXPECT_EQ(load(0), "Cardinex");
}

// A number and its whole text. The comparison is exact, so trailing blanks and line breaks count,
// as in "January " or "Invoice # ".
struct Expected {
    UINT id;
    const char* text;
};

// The texts that other parts of the program match, show or write exactly.
const Expected kKeyStrings[] = {
    {0, "Cardinex"}, {1, "CRDXMAIN"}, {2, "MDICLIENT"}, {3, "C9"}, {4, "CJ"}, {5, "C0"},
    {20, "CK"}, {21, "CL"}, {22, "CM"}, {24, "Listbox"}, {26, "CN"}, {27, "CP"},
    {51, "FileCabinet"}, {54, "Client"}, {56, "Professional"}, {58, "Activity"}, {61, "NewSlip"},
    {67, "ViewFlags"}, {75, "NewWipColumnProfile"}, {78, "UnpaidColumnProfile"},
    {81, "TerminologyGroup"}, {87, "Project"}, {89, "InvoiceNumber"}, {93, "ATPath"}, {94, "PRPath"},
    {106, "Modified"}, {139, "GSHelp"}, {140, "HelpPath"},
    {123, "I7"}, {152, "D42"}, {153, "D09"}, {171, "D33"}, {245, "D43"},
    {224, "EVRSWH"}, {227, "EVSWH"}, {237, "FTONX"}, {241, "Edit"}, {246, "Taxable"}, {247, "Non-taxable"},
    {258, "None"}, {259, "Up to 1/10 hr"}, {266, "Down to hr"}, {270, "To nearest hr"},
    {272, "00000000"},
    {273, "Check"}, {275, "AMEX"}, {279, "Other"},
    {320, "Cannot create window."}, {322, "Cannot register class."}, {325, "Tool Bar font invalid."},
    {338, "Too many Cardinex windows open."},
    {382, "Your year ending date has not yet been set.\nSelect Closing info."},
    {392, "Insufficent Disk Space.  Free additional disk space and try again."},
    {398, "You have exceeded a database limit.  Delete or process the current data before entering more."},
    {464, "Professional Services"}, {469, "Accounting Services"}, {471, "Accountant"},
    {494, "Legal Services"}, {496, "Attorney"}, {498, "Matter"},
    {499, "Medical Services"}, {500, "Patient"}, {501, "Physician"}, {502, "Procedure"}, {503, "Program"},
    {504, "Therapeutical Services"}, {506, "Therapist"}, {507, "Treatment"},
    {509, "Writing Services"}, {514, "Customized"},
    {126, "I8"}, {127, "IA"}, {128, "IB"}, {131, "II"}, {158, "D14"}, {178, "D39"}, {193, "D49"},
    {203, "D59"}, {238, "SAEMIFTCVP"}, {240, "Add"}, {251, "Column # "},
    {281, "Credit"}, {282, "Writeoff"}, {283, "Retainer"}, {285, "Late Fee"},
    {328, " must not be blank."}, {378, " is reserved for system use."}, {678, "Invoice # "},
    {399, "Aging period %d cannot be larger than period %d."},
    {433, "$%.2f over payment.  Add to credit balance?"},
    {434, "The database has been modified since last\nbackup.  Would you like to backup now?"},
    {436, "Please verify that you want to close the period.  During closing, Cardinex clears the "
          "period-to-date totals and deletes all detail associated with all invoices paid in full prior "
          "to closing.  "},
    {438, "Please note that deleted information can only be retrieved from an archived database through "
          "the Restore option from the System menu.\n\n"},
    {440, "Additionally, Closing cleans the database, resulting in minimized fixed disk storage "
          "requirements and improved performance."},
    {528, "db_pro.D01"}, {540, "db_nfm.C01"}, {546, "db_fm.D01"}, {552, "db_fm.C01"}, {553, "db_fm.K01"},
    {559, "db_fm.DBD"}, {561, "db_gen.DBD"},
    {624, "Cardinex: "}, {631, " Mailing Labels"}, {682, "Itemized "}, {699, "Summary "},
    {708, "January "}, {719, "December "}, {740, "Due Upon Receipt"},
};

TEST_F(StringTable, KeyStringsHaveTheirExactTexts)
{
    for (const Expected& e : kKeyStrings)
        EXPECT_EQ(load(e.id), e.text) << "string " << e.id;
}

// The installer's table is numbered on its own: 193 is a dialog name for the
// application and a message for the installer.
TEST_F(StringTable, TheInstallerHasItsOwnNumbers)
{
    CxRegisterSetupResources();
    EXPECT_EQ(load(193), "Windows is running in REAL mode.  Cardinex requires STANDARD or ENHANCED mode.");
    EXPECT_EQ(load(136), "C:\\CARDINEX");
    EXPECT_EQ(load(137), "Cardinex Install");
    EXPECT_EQ(load(183), "Cardinex installation is already in progress.  Select \"Cardinex Installation\" "
                         "from the Windows Task List.");
    EXPECT_EQ(load(215), "The file, \"%s\" exists and is write protected.  Please correct and re-install "
                         "Cardinex.");
    // Both ends are included, which makes twenty strings.
    for (UINT id = 134; id <= 153; id++)     // the texts it needs before it can start
        EXPECT_NE(load(id), "") << "string " << id;
    // Eleven sets, from 79 for set 0 to 129 for set 10. The application keeps its groups from 464
    // instead, with the same step of five.
    for (UINT set = 0; set <= 10; set++)      // the terminology sets at 79 + 5n
        EXPECT_NE(load(79 + 5 * set), "") << "set " << set;
    // Set 6 starts at 109, so this is string 111. In the application's table the same place is 464
    // + 30 + 2 = 496, also "Attorney".
    EXPECT_EQ(load(79 + 5 * 6 + 2), "Attorney");
    CxRegisterAppResources();
    EXPECT_EQ(load(193), "D49");
}

// The generated names of each module stand for that module's numbers.
TEST_F(StringTable, NamesStandForTheirModulesNumbers)
{
    // The names are fixed when the test is compiled, while the text behind a number depends on the
    // registered module. IDS_ABORTDIALOG and IDS_SETUP_REALMODE are both 193, so a name gives its
    // own text only while its own module is registered.
    EXPECT_EQ(IDS_ABORTDIALOG, 193u);
    EXPECT_EQ(load(IDS_ABORTDIALOG), "D49");
    EXPECT_EQ(load(IDS_LOGONDIALOG), "D37");
    // The IDS_SETUP_ names need the installer's table before they are loaded.
    CxRegisterSetupResources();
    EXPECT_EQ(IDS_SETUP_REALMODE, 193u);
    EXPECT_EQ(load(IDS_SETUP_DEFAULTDIR), "C:\\CARDINEX");
    CxRegisterAppResources();
}

TEST_F(StringTable, TerminologyGroupsComeInStepsOfFive)
{
    // Eleven groups 464 + 5i: a name and four words, all present.
    for (UINT group = 464; group <= 514; group += 5)
        for (UINT k = 0; k < 5; k++)
            EXPECT_NE(load(group + k), "") << "string " << group + k;
}

TEST_F(StringTable, DatabaseFileListAndMonthNamesAreComplete)
{
    // rfind with position 0 tries only the start of the text, so this is a test for the prefix; a
    // missing string is empty and fails it.
    for (UINT id = 528; id <= 561; id++)
        EXPECT_EQ(load(id).rfind("db_", 0), 0u) << "string " << id;
    // The names end in a blank, as "January " and "December " do in the table above.
    for (UINT id = 708; id <= 719; id++)
        EXPECT_EQ(load(id).back(), ' ') << "string " << id;
}

// Every entry of the file is in the compiled table, and nothing else.
TEST_F(StringTable, TheWholeFileIsCompiledIn)
{
    // The tables are compared with their source text, so CX_SOURCE_DIR must be set and name the
    // directory that holds resources.
    std::ifstream f(std::string(std::getenv("CX_SOURCE_DIR")) + "/resources/strings.txt");
    ASSERT_TRUE(f);
    std::string line;
    UINT entries = 0;
    while (std::getline(f, line)) {
        // Blank lines and those that start with # are no entries and must not be counted.
        if (line.empty() || line[0] == '#')
            continue;
        // stoul reads the digits at the start and stops at the first other character, so the text
        // after the number does no harm. A line that does not begin with a number makes it throw.
        UINT id = static_cast<UINT>(std::stoul(line));
        EXPECT_NE(ResourceFindString(id), nullptr) << line;
        entries++;
    }
    // The loop has shown that the numbers in the file are in the table; equal counts then leave no
    // room for others.
    EXPECT_EQ(CxAppResources()->nStrings, entries);
    // Strictly rising numbers also rule out the same one twice. Starting at 1 keeps i - 1 in
    // range, and an empty table makes no pass.
    for (UINT i = 1; i < CxAppResources()->nStrings; i++)
        EXPECT_LT(CxAppResources()->strings[i - 1].id, CxAppResources()->strings[i].id);
}

}  // namespace
