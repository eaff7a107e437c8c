/*
** The installer's windows on the offscreen screen: a whole installation
** clicked and typed through from the first step to the last, over the
** distribution the build assembles, into a home directory of the test's
** own; then the record and the settings it wrote, and pictures of its
** steps to look at.
*/
#include "setup/wizard.h"

#include "masters/password.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/diskspace.h"
#include "platform/drives.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "resources/ids/setup.h"
#include "setup/resources.h"
#include "store/engine/engine.h"
#include "tests/support/input.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every path the installer uses is led into a home of the test's own: HOME, the settings and data
// directories, and drive C. Press and Type end in Pump, so when they return the step they led to
// is already the current one. The step's handle is therefore asked for anew on each use and not
// kept.
class Wizard : public ::testing::Test {
protected:
    BoxRecorder boxes;
    std::string home;
    HWND hwndBackdrop = 0;
    // Pump takes WM_QUIT off the queue, so this flag is the only trace left of it.
    bool bQuit = false;

    void SetUp() override
    {
        // A failed ASSERT here makes gtest skip the test's body; TearDown still runs.
        ASSERT_TRUE(StartOffscreenWindowSystem());
        CxRegisterSetupResources();
        PlatformStartControls();
        /* A short home, since the settings hold the database directory in
        ** 49 characters; a fresh one for every test. */
        static int nTest = 0;
        home = scratch::shortDirectory("cxsetup") + "/" + std::to_string(++nTest);
        // The counter starts again at 1 in each process, so a directory left by an earlier run can
        // bear the same name.
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        setenv("CARDINEX_WINDIR", (home + "/config/cardinex").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        // "C:\CARDINEX" typed into the wizard is thus home + "/CARDINEX" on the disk.
        PlatformSetDriveRoot('C', home.c_str());
        // Comes after the new paths are set, so that settings read for the test before cannot
        // answer for this one.
        PlatformResetProfileCache();
        // Used for a box when boxes.answers holds nothing for it.
        boxes.fallback = AnswerOk;
        RecordBoxes(&boxes);
        SetupInitState(&setupState);
        // Follows SetupInitState, which could otherwise overwrite the directory.
        std::snprintf(setupState.szSourceDir, sizeof setupState.szSourceDir, "%s/", CX_DIST_DIR);
    }
    void TearDown() override
    {
        // A finished or cancelled installation has destroyed the backdrop already; a test that
        // stopped at an ASSERT may have left it.
        if (hwndBackdrop && IsWindow(hwndBackdrop))
            DestroyWindow(hwndBackdrop);
        // Runs while boxes are still recorded, and keeps waiting messages, WM_QUIT among them,
        // from reaching the next test.
        Pump();
        StopRecordingBoxes();
        PlatformSetDriveRoot('C', nullptr);
        PlatformResetProfileCache();
    }
    /* The installer's loop, until nothing waits. */
    void Pump()
    {
        MSG msg;
        // The limit ends the loop even if a window keeps producing messages.
        for (int i = 0; i < 5000 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT) {
                bQuit = true;
                break;
            }
            // Asked for each message, since the one just handled may have replaced the step.
            HWND hwndStep = SetupCurrentStep();
            // IsDialogMessage has already dispatched what it accepts; dispatching it again would
            // handle a key or click twice.
            if (hwndStep && IsDialogMessage(hwndStep, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    HWND Step() const { return SetupCurrentStep(); }
    std::string Caption() const
    {
        char sz[64] = {};
        GetWindowText(Step(), sz, sizeof sz);
        return sz;
    }
    // Clicks with the mouse instead of sending WM_COMMAND, so the button's own handling is tested
    // too. The ASSERT leaves only this helper, and the test goes on after it.
    void Press(int id)
    {
        HWND hwndButton = GetDlgItem(Step(), id);
        ASSERT_NE(hwndButton, 0);
        RECT rc;
        GetClientRect(hwndButton, &rc);
        // A client rectangle starts at 0, 0, so half of right and bottom is the button's centre.
        ClickAt(hwndButton, rc.right / 2, rc.bottom / 2);
        Pump();
    }
    void Type(int id, const char* psz)
    {
        HWND hwndField = GetDlgItem(Step(), id);
        SetFocus(hwndField);
        // Start 0 and end -1 select the whole text, so the typing replaces it; the directory
        // field, for one, starts out filled.
        SendMessage(hwndField, EM_SETSEL, 0, MAKELONG(0, -1));
        TypeText(hwndField, psz);
        Pump();
    }
    // Empties the record as well, so each call gives only the boxes since the last one.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> v = boxes.Texts();
        boxes.shown.clear();
        return v;
    }
};

TEST_F(Wizard, AWholeInstallationClickedThrough)
{
    hwndBackdrop = SetupCreateBackdrop();
    ASSERT_NE(hwndBackdrop, 0);
    Pump();
    ASSERT_EQ(Caption(), "Install Cardinex");
    char sz[256] = {};
    GetDlgItemText(Step(), IDC_SETUP_DIRECTORY, sz, sizeof sz);
    EXPECT_STREQ(sz, "C:\\CARDINEX");
    SaveWindowImage(hwndBackdrop, "setup-install.png");

    /* A directory without a drive is refused; the default one is made. */
    Type(IDC_SETUP_DIRECTORY, "CARDINEX");
    Press(IDOK);
    EXPECT_EQ(Shown(), std::vector<std::string>{"A drive is required for installation."});
    EXPECT_EQ(Caption(), "Install Cardinex");
    Type(IDC_SETUP_DIRECTORY, "C:\\CARDINEX");
    // Serves the one question about the directory; the fallback would answer OK to a Yes/No box.
    boxes.answers = {IDYES};
    Press(IDOK);
    ASSERT_EQ(Shown(), std::vector<std::string>{"Directory \"C:\\CARDINEX\" does not exist. Would you like to "
                                                "create it?"});
    ASSERT_EQ(Caption(), "Company Information");
    // The database is made as the first step closes, before any company data is entered.
    EXPECT_TRUE(fs::exists(home + "/CARDINEX/DB/cardinex.db"));

    // The blanks around the name and the small letters of the state are there on purpose: the
    // record read at the end must hold "Grace Hopper" and "VA".
    Type(IDC_SETUP_YOURNAME, "  Grace Hopper ");
    Type(IDC_SETUP_COMPANY, "Hopper Legal");
    Type(IDC_SETUP_STATE, "va");
    Press(IDOK);
    ASSERT_EQ(Caption(), "Terminology");

    /* The legal set, then one word of the office's own: the set becomes
    ** "Customized". */
    HWND hwndCombo = GetDlgItem(Step(), IDC_SETUP_TERMSET);
    SendMessage(hwndCombo, CB_SETCURSEL, 6, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand: the control's id
    // in wParam, its window and the code packed in lParam.
    SendMessage(Step(), WM_COMMAND, IDC_SETUP_TERMSET, MAKELONG(hwndCombo, CBN_SELCHANGE));
    GetDlgItemText(Step(), IDC_SETUP_TERMPROFESSIONAL, sz, sizeof sz);
    EXPECT_STREQ(sz, "Attorney");
    Type(IDC_SETUP_TERMPROJECT, "Case");
    // Typing a word moved the selection from 6 to 10 without any choice in the list.
    EXPECT_EQ(SendMessage(hwndCombo, CB_GETCURSEL, 0, 0), 10);
    SaveWindowImage(hwndBackdrop, "setup-terms.png");
    Press(IDOK);
    ASSERT_EQ(Caption(), "Password");

    /* Two different passwords are refused and cleared. */
    Type(IDC_SETUP_PASSWORD, "lawful");
    Type(IDC_SETUP_VERIFY, "awful");
    Press(IDOK);
    EXPECT_EQ(Shown(), std::vector<std::string>{"The password and verification password are not the same.  "
                                                "Please retype these values."});
    GetDlgItemText(Step(), IDC_SETUP_PASSWORD, sz, sizeof sz);
    EXPECT_STREQ(sz, "");
    Type(IDC_SETUP_PASSWORD, "lawful");
    // Differs from the first entry only in case and is accepted; "Lawful" must match the stored
    // password below as well.
    Type(IDC_SETUP_VERIFY, "LAWFUL");
    Press(IDOK);
    ASSERT_EQ(Caption(), "Desktop Menu");
    Press(IDOK);
    EXPECT_TRUE(bQuit || !IsWindow(hwndBackdrop));
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    // rfind from position 0 finds the text only at the very start, so the rest of the message is
    // left open.
    EXPECT_EQ(shown[0].rfind("Cardinex installation is now complete.", 0), 0u);

    /* What the program will read. */
    std::string ini = home + "/config/cardinex/cardinex.ini";
    // The empty default makes a missing key fail the comparison.
    GetPrivateProfileString("LaunchPadDefaults", "Project", "", sz, sizeof sz, ini.c_str());
    EXPECT_STREQ(sz, "Case");
    EXPECT_EQ(GetPrivateProfileInt("LaunchPadDefaults", "TerminologyGroup", 0, ini.c_str()), 514u);
    std::string db = home + "/CARDINEX/DB";
    TASK task{};
    EngineBeginTask(&task);
    // The path is set before the first open, so that DB_GEN is looked for in the directory just
    // installed.
    EngineSetGlobalPath(db.c_str(), &task);
    COMPANYPROFILE profile{};
    ASSERT_EQ(EngineOpenFirst(DB_GEN, "o", &task), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFirstOfType(RT_COMPANYPROFILE, &task, 0), ENGINE_S_OKAY);
    ASSERT_EQ(EngineReadRecord(&profile, &task, 0), ENGINE_S_OKAY);
    // The record was read into profile, so the checks below no longer need the task.
    EngineEndTask(&task);
    EXPECT_STREQ(profile.szYourName, "Grace Hopper");
    EXPECT_STREQ(profile.szState, "VA");
    EXPECT_TRUE(PasswordMatches(&profile, "Lawful"));
    // Written because the menu step was left with OK; the test that cancels that step finds no
    // such file.
    EXPECT_TRUE(fs::exists(home + "/share/applications/cardinex.desktop"));
}

TEST_F(Wizard, CancelInTheFirstStepAborts)
{
    hwndBackdrop = SetupCreateBackdrop();
    Pump();
    Press(IDCANCEL);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Cardinex installation has been aborted."});
    EXPECT_FALSE(IsWindow(hwndBackdrop));
    // Until the first step is accepted, nothing is created on the disk.
    EXPECT_FALSE(fs::exists(home + "/CARDINEX"));
}

TEST_F(Wizard, SkippingEveryChoiceInstallsAProgramThatStarts)
{
    hwndBackdrop = SetupCreateBackdrop();
    Pump();
    // One answer only: the closing message then gets the fallback, OK.
    boxes.answers = {IDYES};
    Press(IDOK);                                   /* the default directory, created */
    ASSERT_EQ(Caption(), "Company Information");
    Press(IDCANCEL);
    ASSERT_EQ(Caption(), "Terminology");
    Press(IDCANCEL);
    ASSERT_EQ(Caption(), "Password");
    Press(IDCANCEL);                               /* no password: protection stays off */
    ASSERT_EQ(Caption(), "Desktop Menu");
    Press(IDCANCEL);                               /* no menu entries */
    std::vector<std::string> shown = Shown();
    // The question about the directory was not collected earlier, so it is shown[0] and the
    // closing message shown[1].
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("Cardinex installation is now complete.  Please fill out", 0), 0u);
    EXPECT_FALSE(fs::exists(home + "/share/applications/cardinex.desktop"));

    /* The installed program starts on what was installed: it logs on,
    ** paints its frame and ends. */
    std::string command = "cd / && env -u CX_TEST_TMP HOME='" + home + "' CARDINEX_WINDIR='" + home +
                          "/config/cardinex' QT_QPA_PLATFORM=offscreen CARDINEX_QUIT_AFTER_PAINT=1 timeout 60 '" +
                          home + "/CARDINEX/cardinex' >'" + home + "/run.log' 2>&1";
    // The command changes to / first, so the program cannot rely on being started in its own
    // directory. If the 60 seconds run out, timeout returns 124, which fails the check as a crash
    // would; the log is printed then.
    EXPECT_EQ(std::system(command.c_str()), 0) << scratch::readFile(home + "/run.log");
}

} // namespace
