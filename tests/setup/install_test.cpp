/*
** The installer's work without its windows: every check of the install
** directory, the settings file with both answers to the question about an
** existing one, Cancel during the transfer, menu directories that cannot
** be written, and a whole installation from the built distribution into a
** home directory of the test's own, after which the databases open and
** hold the company, its password and its words.
*/
#include "setup/install.h"

#include "masters/password.h"
#include "platform/diskspace.h"
#include "platform/drives.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "resources/ids/setup.h"
#include "setup/resources.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The free bytes that every drive appears to have. SetUp puts it back to a large amount, and a
// test lowers it just before the call it wants to fail; -1 plays the part of a query that failed.
int64_t g_nFree = 0;
// Ignores the path, so the answer does not depend on the disk the test runs on.
int64_t FakeFree(const char*) { return g_nFree; }

// Gives each test a home directory of its own and maps drive C: to it, so that "C:\CARDINEX" in a
// call is home + "/CARDINEX" in a check. Message boxes are recorded and answered from a queue, and
// free space comes from g_nFree. The tests hand one SETUPSTATE from step to step, starting with
// SetupCheckDirectory where a later step needs the directories it stores.
class Install : public ::testing::Test {
protected:
    // The recorder is registered by address, so recording has to stop before the fixture goes
    // away.
    BoxRecorder boxes;
    // Carries the directories, the company profile, the progress callback and the abort flag from
    // one Setup call to the next.
    SETUPSTATE state;
    std::string home;

    void SetUp() override
    {
        // The messages that the tests compare are in the installer's string table, so it has to be
        // the registered one.
        CxRegisterSetupResources();
        /* A short home, since the settings hold the database directory in
        ** 49 characters; a fresh one for every test. */
        static int nTest = 0;
        // The counter is static and goes up with each test in the process. A later run starts at 1
        // again, which is why the directory is emptied before it is made.
        home = scratch::shortDirectory("cxsetup") + "/" + std::to_string(++nTest);
        fs::remove_all(home);
        fs::create_directories(home);
        fs::create_directories(home + "/config");
        // These variables lead the settings, the menu files and the desktop entries into home
        // instead of the real user's directories. The final 1 replaces a value that is already
        // set.
        setenv("HOME", home.c_str(), 1);
        setenv("CARDINEX_WINDIR", (home + "/config/cardinex").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        PlatformSetDriveRoot('C', home.c_str());
        // Settings remembered from the test before must not answer for this one's file.
        PlatformResetProfileCache();
        // Far above the 1,050,000 bytes that the directory check asks for, so space matters only
        // in tests that lower it.
        g_nFree = 50000000;
        PlatformSetFreeSpaceFunction(FakeFree);
        // Used for boxes that find no answer in the queue, such as plain error messages.
        boxes.fallback = AnswerOk;
        RecordBoxes(&boxes);
        SetupInitState(&state);
    }
    // The drive root, the free space function and the box recorder are held outside the fixture,
    // so they are taken back here and do not reach into the next test.
    void TearDown() override
    {
        StopRecordingBoxes();
        PlatformSetFreeSpaceFunction(nullptr);
        PlatformSetDriveRoot('C', nullptr);
        PlatformResetProfileCache();
    }
    /* The texts shown since the last call, then forgotten. */
    std::vector<std::string> Shown()
    {
        std::vector<std::string> v = boxes.Texts();
        // Only the texts are forgotten; answers still in the queue stay there until a test assigns
        // new ones.
        boxes.shown.clear();
        return v;
    }
    // Follows from CARDINEX_WINDIR as SetUp sets it.
    std::string Settings() const { return home + "/config/cardinex/cardinex.ini"; }
};

TEST_F(Install, EveryDirectoryCheckSaysWhatIsWrong)
{
    // Three obstacles: a file where a directory is wanted, a directory without write permission,
    // and a directory in which the name DB is taken by a file.
    scratch::writeFile(home + "/AFILE", "x");
    fs::create_directories(home + "/LOCKED");
    chmod((home + "/LOCKED").c_str(), 0555);
    fs::create_directories(home + "/HASFILE");
    scratch::writeFile(home + "/HASFILE/DB", "x");
    // What is typed, the answers for the boxes in the order they appear, and the text of the last
    // box.
    struct Case {
        const char* pszTyped;
        std::deque<int> answers;
        std::string text;
    };
    const Case aCases[] = {
        {"", {}, "You must specify the directory to install Cardinex."},
        {"   ", {}, "You must specify the directory to install Cardinex."},
        {"CARDINEX", {}, "A drive is required for installation."},
        {"Q:\\CARDINEX", {}, "Drive \"Q\" is invalid.  Please specify a new drive to install Cardinex."},
        {"C:\\AFILE", {}, "Directory name \"C:\\AFILE\" is invalid.  Please enter a new directory to install Cardinex."},
        {"C:\\LOCKED", {}, "The destination directory, \"C:\\LOCKED\" is write protected.  Please select a new destination."},
        {"C:\\AFILE\\SUB", {IDYES}, "Unable to create directory \"C:\\AFILE\\SUB\".  Please check specification and try again."},
        {"C:\\HASFILE", {},
         "Unable to create the database directory \"C:\\HASFILE\\DB\".  Verify that the destination drive is not "
         "write protected or that a file of the same name exists."},
        {"C:\\NOTYET", {IDNO}, "Directory \"C:\\NOTYET\" does not exist. Would you like to create it?"},
    };
    for (const Case& c : aCases) {
        // Assigned rather than appended, so no answer left from the case before is used.
        boxes.answers = c.answers;
        EXPECT_EQ(SetupCheckDirectory(&state, c.pszTyped), 0) << c.pszTyped;
        std::vector<std::string> shown = Shown();
        // back() needs at least one text, so an empty list has to stop the test here.
        ASSERT_FALSE(shown.empty()) << c.pszTyped;
        // Only the last box is compared. For "C:\AFILE\SUB" the question whether to create it is
        // answered Yes first, and the failure to create it is what counts.
        EXPECT_EQ(shown.back(), c.text) << c.pszTyped;
    }
    // The answer No must leave no directory behind.
    EXPECT_FALSE(fs::exists(home + "/NOTYET"));
    EXPECT_EQ(boxes.shown.size(), 0u);
    chmod((home + "/LOCKED").c_str(), 0755);
}

TEST_F(Install, ADirectoryTooLongForTheSettingsIsRefused)
{
    // Three characters for the drive and root and 40 more make 43.
    std::string deep = "C:\\" + std::string(40, 'D');
    EXPECT_EQ(SetupCheckDirectory(&state, deep.c_str()), 0);
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // Only the start of the message is compared.
    EXPECT_EQ(shown[0].rfind("The directory \"" + deep + "\" is too long", 0), 0u);
}

TEST_F(Install, FreeSpaceOfExactlyTheLeastIsEnough)
{
    fs::create_directories(home + "/CARDINEX");
    // One byte too few. The message below shows the limit as 1,050,000, with the thousands
    // separated, next to the 1,049,999 that are there.
    g_nFree = SETUP_INSTALL_SPACE - 1;
    EXPECT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"There is not enough disk space on drive \"C\" to install.  "
                                                "Cardinex requires 1,050,000 bytes and only 1,049,999 bytes are "
                                                "available."});
    g_nFree = SETUP_INSTALL_SPACE;
    // Lower case finds the CARDINEX directory made above, and the backslash at the end is
    // accepted.
    EXPECT_EQ(SetupCheckDirectory(&state, "c:\\cardinex\\"), 1);
    EXPECT_TRUE(Shown().empty());
    // The spelling is kept as typed and the closing backslash is not doubled; the database
    // directory is built by adding "DB\" to it.
    EXPECT_STREQ(state.szInstallDir, "c:\\cardinex\\");
    EXPECT_STREQ(state.szDatabaseDir, "c:\\cardinex\\DB\\");
    // The check itself makes the DB directory, before a single file is copied.
    EXPECT_TRUE(fs::is_directory(home + "/CARDINEX/DB"));
}

TEST_F(Install, ARelativeNameIsMadeAbsoluteAndConfirmedAndAMissingOneCreated)
{
    fs::create_directories(home + "/WORK");
    // A name with a drive but no leading backslash counts from the drive's current directory, so
    // "C:APPS" becomes "C:\WORK\APPS".
    ASSERT_TRUE(PlatformChangeDirectory("C:\\WORK"));
    boxes.answers = {IDNO};
    EXPECT_EQ(SetupCheckDirectory(&state, "C:APPS"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Cardinex will be installed in the directory, \"C:\\WORK\\APPS\".  "
                                                "Is this correct?"});
    // One Yes for the completed name and one for creating it. APPS is missing too, so the
    // directories above the last one have to be made as well.
    boxes.answers = {IDYES, IDYES};
    EXPECT_EQ(SetupCheckDirectory(&state, "C:APPS\\NEW"), 1);
    EXPECT_EQ(Shown().size(), 2u);   /* the confirmation, then "does not exist" */
    EXPECT_TRUE(fs::is_directory(home + "/WORK/APPS/NEW/DB"));
    // The state holds the completed name, with a backslash added at the end.
    EXPECT_STREQ(state.szInstallDir, "C:\\WORK\\APPS\\NEW\\");
    /* The bare root of a drive is confirmed too. */
    boxes.answers = {IDNO};
    EXPECT_EQ(SetupCheckDirectory(&state, "C:\\"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Cardinex will be installed in the directory, \"C:\\\".  Is this "
                                                "correct?"});
}

TEST_F(Install, AnExistingSettingsFileIsOverwrittenOrKeptAsTheUserAnswers)
{
    fs::create_directories(home + "/CARDINEX");
    // Comes first because the settings written below name the database directory that this call
    // puts in the state.
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 1);
    // A section that the installer's own settings lack, so its presence tells whether the old file
    // survived.
    const std::string old = "[Old]\nKeep=1\n";
    // The answers in order, whether the old file is to remain, and how many questions that takes.
    struct Case {
        std::deque<int> answers;
        bool bKept;
        size_t nQuestions;
    };
    const Case aCases[] = {
        {{IDYES}, false, 1},
        {{IDNO, IDYES}, true, 2},         /* not overwritten, and that is meant */
        {{IDNO, IDNO, IDYES}, false, 3},  /* asked again, then overwritten */
    };
    for (const Case& c : aCases) {
        scratch::writeFile(Settings(), old);
        // The file has just been written directly, without the profile functions, so what they
        // remember of the round before must go.
        PlatformResetProfileCache();
        boxes.answers = c.answers;
        // Keeping the old file is a success too; the result is 1 in all three cases.
        EXPECT_EQ(SetupWriteSettings(&state), 1);
        EXPECT_EQ(Shown().size(), c.nQuestions);
        if (c.bKept) {
            EXPECT_EQ(scratch::readFile(Settings()), old);
            continue;
        }
        char sz[64];
        GetPrivateProfileString("Old", "Keep", "", sz, sizeof sz, Settings().c_str());
        // The empty default comes back, so the old file was replaced and not merely added to.
        EXPECT_STREQ(sz, "");
        GetPrivateProfileString("Database", "Path", "", sz, sizeof sz, Settings().c_str());
        // The path is stored in its drive letter form and not as the directory behind it.
        EXPECT_STREQ(sz, "C:\\CARDINEX\\DB\\");
        GetPrivateProfileString("IMP/EXP", "DPath", "", sz, sizeof sz, Settings().c_str());
        EXPECT_STREQ(sz, "C:\\CARDINEX\\DB\\DB_DE.D01");
        GetPrivateProfileString("ColumnDefaults", "WipsColumnProfile", "", sz, sizeof sz, Settings().c_str());
        EXPECT_STREQ(sz, "01545115X003012150123131");
    }
}

TEST_F(Install, TheSettingsFileNeedsItsSpace)
{
    fs::create_directories(home + "/CARDINEX");
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 1);
    // Lowered only now, since the directory check above needs far more than the 1,200 bytes of the
    // settings file.
    g_nFree = SETUP_SETTINGS_SPACE - 1;
    EXPECT_EQ(SetupWriteSettings(&state), 0);
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Cardinex requires 1,200 bytes and only 1,199 bytes are available."), std::string::npos);
    // A negative amount is treated as an error with a message of its own, not as too little space.
    g_nFree = -1;
    EXPECT_EQ(SetupWriteSettings(&state), 0);
    shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("A severe error occurred creating \"", 0), 0u);
    // Neither of the two failures may leave a file behind.
    EXPECT_FALSE(fs::exists(Settings()));
}

/* Cancel answered Yes from the progress of the first block. */
void CancelOnFirstBlock(void* pCtx, LPCSTR, int nPercent)
{
    // The tests set pCtx to the state itself, so the callback can reach the abort flag.
    auto* ps = static_cast<SETUPSTATE*>(pCtx);
    // A report of 0 percent comes before any data and asks nothing. Once bAbort is set, later
    // reports must not ask again.
    if (nPercent > 0 && !ps->bAbort)
        SetupConfirmAbort(ps);
}

TEST_F(Install, CancelDuringTheTransferStopsItAndWritesNoSettings)
{
    std::string dist = home + "/dist/";
    // Three full blocks and 10 bytes more, so the copy takes four blocks and Cancel comes with
    // data still to follow.
    scratch::writeFile(dist + "README.TXT", std::string(3 * SETUP_BLOCK + 10, 'r'));
    fs::create_directories(home + "/CARDINEX");
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 1);
    // The source directory ends in a slash, as the file names are put directly behind it.
    std::snprintf(state.szSourceDir, sizeof state.szSourceDir, "%s", dist.c_str());
    state.pfnProgress = CancelOnFirstBlock;
    state.pCtx = &state;
    boxes.answers = {IDYES};
    EXPECT_EQ(SetupTransferStep(&state), SETUP_ABORTED);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Are you sure you want to abort the installation of Cardinex?"});
    // An aborted transfer stays aborted; another step does not take it up again.
    EXPECT_EQ(SetupTransferStep(&state), SETUP_ABORTED);
    EXPECT_FALSE(fs::exists(Settings()));
    /* Answered No, the transfer goes on: the next file is missing here. */
    SetupInitState(&state);
    // Starting the state anew means that the directory has to be checked and stored again.
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 1);
    std::snprintf(state.szSourceDir, sizeof state.szSourceDir, "%s", dist.c_str());
    state.pfnProgress = CancelOnFirstBlock;
    state.pCtx = &state;
    // Enough for one question at each of the four blocks.
    boxes.answers = {IDNO, IDNO, IDNO, IDNO};
    // A step copies one file: README.TXT is complete, and SETUP_MORE says that others follow.
    EXPECT_EQ(SetupTransferStep(&state), SETUP_MORE);
    EXPECT_EQ(fs::file_size(home + "/CARDINEX/README.TXT"), 3 * SETUP_BLOCK + 10);
    // Drops the abort questions, so that the comparison below sees only the message of the next
    // step.
    Shown();
    EXPECT_EQ(SetupTransferStep(&state), SETUP_FAILED);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Unable to open the file."});
}

TEST_F(Install, PasswordsAndWordsAreChecked)
{
    // Two blank fields are equal, so the blank message shows that this is tested before the
    // comparison.
    EXPECT_EQ(SetupSetPassword(&state, "", ""), 0);
    EXPECT_EQ(SetupSetPassword(&state, "secret", "Secreta"), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "The password field is blank.  Please enter a password.",
                           "The password and verification password are not the same.  Please retype these values."}));
    // The refused attempts have left the profile without a password.
    EXPECT_FALSE(PasswordIsOn(&state.profile));
    // The two entries may differ in case, and so may a later attempt to match them, as "Secret"
    // shows.
    EXPECT_EQ(SetupSetPassword(&state, "secret", "SECRET"), 1);
    EXPECT_TRUE(PasswordIsOn(&state.profile));
    EXPECT_TRUE(PasswordMatches(&state.profile, "Secret"));

    // A single blank counts as empty. It stands at index 1, which is what iEmpty must receive.
    const char* const aWords[4] = {"Patient", " ", "Procedure", "Program"};
    int iEmpty = -1;
    EXPECT_EQ(SetupWriteTerminology(&state, aWords, 7, &iEmpty), 0);
    EXPECT_EQ(iEmpty, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Field cannot be blank."});
}

TEST_F(Install, MenuDirectoriesThatCannotBeWrittenAreReported)
{
    fs::create_directories(home + "/CARDINEX");
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 1);
    /* A viewer on the PATH, so that the read-me entry is made. */
    scratch::writeFile(home + "/bin/xdg-open", "#!/bin/sh\n");
    chmod((home + "/bin/xdg-open").c_str(), 0755);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Only the test's own bin directory is searched, so a viewer installed on the machine cannot
    // change the result.
    setenv("PATH", (home + "/bin").c_str(), 1);

    /* No group: its directories cannot be made. */
    scratch::writeFile(home + "/share", "not a directory");
    // The data directory is a plain file here, so nothing can be created below it.
    EXPECT_EQ(SetupCreateMenuEntries(&state, "Cardinex"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Unable to create the \"Cardinex\" group."});

    /* The group is made, the entries cannot be. */
    fs::remove(home + "/share");
    fs::create_directories(home + "/share");
    scratch::writeFile(home + "/share/applications", "not a directory");
    // The same text appears twice, once for the program and once for the read-me file: the first
    // failure does not keep the second entry from being tried.
    EXPECT_EQ(SetupCreateMenuEntries(&state, "Office & Co"), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Unable to create the Cardinex item in the \"Office & Co\" group. ",
                                                 "Unable to create the Cardinex item in the \"Office & Co\" group. "}));
    // The menu file is XML, so the ampersand in the group name has to be written as an entity.
    EXPECT_NE(scratch::readFile(home + "/config/menus/applications-merged/cardinex.menu").find("Office &amp; Co"),
              std::string::npos);

    /* Without a viewer the read-me entry is left out. */
    fs::remove(home + "/share/applications");
    fs::remove(home + "/bin/xdg-open");
    // Leaving out the read-me entry is not an error: the result is 1 and no box appears.
    EXPECT_EQ(SetupCreateMenuEntries(&state, "Cardinex"), 1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(fs::exists(home + "/share/applications/cardinex.desktop"));
    EXPECT_FALSE(fs::exists(home + "/share/applications/cardinex-readme.desktop"));
    // The checks since PATH was changed are all EXPECT, so a failed one still gets here; an ASSERT
    // would return with the short PATH in place.
    setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(Install, APathThatLooksLikeShellTextStaysOneArgument)
{
    // The name holds a blank, a dollar sign and parentheses, which a shell would split or act on.
    fs::create_directories(home + "/MY $(rm) DIR");
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\MY $(rm) DIR"), 1);
    EXPECT_EQ(SetupCreateMenuEntries(&state, "Cardinex"), 1);
    std::string entry = scratch::readFile(home + "/share/applications/cardinex.desktop");
    // The file has two backslashes before the dollar sign: one protects it inside the quoted
    // argument, and the other protects that backslash in the value of the entry.
    EXPECT_NE(entry.find("Exec=\"" + home + "/MY \\\\$(rm) DIR/cardinex\"\n"), std::string::npos) << entry;
}

TEST_F(Install, AWholeInstallationFromTheDistributionOpensInTheProgram)
{
    std::snprintf(state.szSourceDir, sizeof state.szSourceDir, "%s/", CX_DIST_DIR);
    // The distribution must have been built before this test can run.
    ASSERT_TRUE(fs::exists(std::string(CX_DIST_DIR) + "/CARDINEX.DB"));
    boxes.answers = {IDYES};
    ASSERT_EQ(SetupCheckDirectory(&state, "C:\\CARDINEX"), 1);
    int nResult = SETUP_MORE;
    // The limit of ten steps keeps a transfer that never finishes from hanging the test; the check
    // below then fails on SETUP_MORE.
    for (int i = 0; i < 10 && nResult == SETUP_MORE; ++i)
        nResult = SetupTransferStep(&state);
    ASSERT_EQ(nResult, SETUP_DONE);
    EXPECT_EQ(Shown().size(), 1u);   /* only "does not exist" */
    for (const char* psz : {"cardinex", "CARDINEX.HLP", "README.TXT", "DB/cardinex.db", "DB/db_en.d01", "DB/db_de.d01"})
        EXPECT_TRUE(fs::exists(home + "/CARDINEX/" + psz)) << psz;
    // The database file arrives under its lower-case name only.
    EXPECT_FALSE(fs::exists(home + "/CARDINEX/DB/CARDINEX.DB"));
    // Masking leaves just the owner's execute bit, which the copied program needs in order to
    // start.
    EXPECT_NE(fs::status(home + "/CARDINEX/cardinex").permissions() & fs::perms::owner_exec, fs::perms::none);

    // The blanks around the name and the lower-case state are there on purpose: the stored record
    // must hold "Ada Byron" and "IL".
    const char* const aFields[10] = {" Ada Byron ", "Byron & Co", "1 Main St", "", "", "Springfield", "il",
                                     "12345", "555-0100", ""};
    SetupSetCompany(&state, aFields);
    const char* const aWords[4] = {"Patient", "Physician", "Procedure", "Program"};
    int iEmpty = -1;
    ASSERT_EQ(SetupWriteTerminology(&state, aWords, 7, &iEmpty), 1);
    // The company and the password go into the profile in the state, so both come before
    // SetupWriteProfileRecord stores it.
    ASSERT_EQ(SetupSetPassword(&state, "Secret", "secret"), 1);
    ASSERT_EQ(SetupWriteProfileRecord(&state), 1);
    EXPECT_EQ(SetupCreateMenuEntries(&state, "Cardinex"), 1);
    EXPECT_TRUE(Shown().empty());

    /* The program's view: the settings name the databases, which are sound
    ** and hold the company with its password. */
    char sz[CX_MAX_PATH];
    GetPrivateProfileString("Database", "Path", "", sz, sizeof sz, Settings().c_str());
    EXPECT_STREQ(sz, "C:\\CARDINEX\\DB\\");
    GetPrivateProfileString("LaunchPadDefaults", "AddressBook", "", sz, sizeof sz, Settings().c_str());
    EXPECT_STREQ(sz, "Patient");
    // The settings hold the number of the application's string: group 7 is 464 + 5 * 7 = 499,
    // "Medical Services".
    EXPECT_EQ(GetPrivateProfileInt("LaunchPadDefaults", "TerminologyGroup", 0, Settings().c_str()), 499u);
    std::string db = home + "/CARDINEX/DB";
    // 0 means that the check found nothing wrong in the database files.
    EXPECT_EQ(EngineCheckDirectory(db.c_str(), nullptr, nullptr), 0);
    // The task starts out zeroed, is begun before any other engine call, and has its path set
    // before the database is opened.
    TASK task{};
    EngineBeginTask(&task);
    EngineSetGlobalPath(db.c_str(), &task);
    COMPANYPROFILE profile{};
    ASSERT_EQ(EngineOpenFirst(DB_GEN, "o", &task), ENGINE_S_OKAY);
    // Finds the record that the next call reads, so a failure here must end the test.
    ASSERT_EQ(EngineFirstOfType(RT_COMPANYPROFILE, &task, 0), ENGINE_S_OKAY);
    ASSERT_EQ(EngineReadRecord(&profile, &task, 0), ENGINE_S_OKAY);
    EngineEndTask(&task);
    EXPECT_STREQ(profile.szYourName, "Ada Byron");
    EXPECT_STREQ(profile.szState, "IL");
    EXPECT_TRUE(PasswordIsOn(&profile));
    // Entered as "Secret" and matched as "SECRET", now from the stored record instead of the
    // installer's state.
    EXPECT_TRUE(PasswordMatches(&profile, "SECRET"));
    std::string entry = scratch::readFile(home + "/share/applications/cardinex.desktop");
    EXPECT_NE(entry.find("Exec=\"" + home + "/CARDINEX/cardinex\""), std::string::npos) << entry;
}

} // namespace
