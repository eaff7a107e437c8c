/*
** The backup dialog and the restore of a chosen file with real keys and
** clicks on a real office: the proposed name, the question before an
** existing file, Cancel while the backup runs, the modified flag and the
** backup directory after success and failure, and the restore's question.
*/
#include "archive/backup_dialog.h"

#include "archive/backup.h"
#include "archive/import.h"
#include "platform/controls.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/profile.h"
#include "kit/store_host.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the backup and restore dialogs on a freshly created office whose modified flag is set,
// with a recorder answering the message boxes. A test arms a script of steps and then calls
// ExecBackup or ExecImport; the steps run in order inside that call, using the dialog's window
// handle, and the last one leads to its closing. Answers queued in boxes.answers before a click
// decide what the next questions get. Afterwards the test checks the return value against the
// files, bBackupFlag and the saved settings.
class BackupDialog : public ::testing::Test {
protected:
    BoxRecorder boxes;
    std::string data;      /* the database directory */
    std::string backups;   /* the backup directory, with its separator */

    void SetUp() override
    {
        DialogTestStart();
        boxes.fallback = AnswerOkWhereOffered;
        boxes.limit = 20;
        RecordBoxes(&boxes);
        std::string base = scratch::shortDirectory("cx-backup");
        data = base + "/data";
        backups = base + "/bak/";
        fs::remove_all(data);
        // Two tests assert with fs::is_empty that nothing was written here, so files left by an
        // earlier test must go first.
        fs::remove_all(backups);
        fs::create_directories(data);
        fs::create_directories(backups);
        ASSERT_EQ(EngineCreateDatabases(data.c_str()), ENGINE_S_OKAY);
        PlatformResetProfileCache();
        WritePrivateProfileString("Database", "Path", data.c_str(), "cardinex.ini");
        WritePrivateProfileString("BackupDefaults", "BPath", backups.c_str(), "cardinex.ini");
        WritePrivateProfileString("BackupDefaults", "Modified", "1", "cardinex.ini");
        // Has to follow the write of Modified above: it brings the "1" into bBackupFlag, which the
        // cancel and failure tests expect to find unchanged.
        GetBackupFlag();
        KitInstallStoreHost();
        // Pins the date, so that the proposed name is 12-21-26.PAC on whatever day the tests run.
        UnitsSetToday(2026, 12, 21);
    }
    void TearDown() override
    {
        UnitsSetToday(0, 0, 0);
        StopRecordingBoxes();
        // Goes over every slot whether or not the test opened it, so that no database stays open
        // when the next SetUp deletes the directory.
        for (SHORT slot = 0; slot < DBV_SLOTS; ++slot)
            dbv_Close(slot);
    }
    // Reads the saved setting rather than the variable in memory. An absent key comes back as
    // "<missing>", which tells it apart from an empty value.
    std::string setting(const char* section, const char* key)
    {
        char sz[128];
        GetPrivateProfileString(section, key, "<missing>", sz, sizeof sz, "cardinex.ini");
        return sz;
    }
    // Clicks the middle of the control, in the control's own client coordinates.
    static void click(HWND hDlg, int id)
    {
        RECT rc;
        GetClientRect(GetDlgItem(hDlg, id), &rc);
        ClickAt(GetDlgItem(hDlg, id), rc.right / 2, rc.bottom / 2);
    }
    static std::string caption(HWND hDlg)
    {
        char sz[128] = {};
        GetWindowText(hDlg, sz, sizeof sz);
        return sz;
    }
};

TEST_F(BackupDialog, TheProposedNameIsTodayInTheBackupDirectoryAndABackupClearsTheFlag)
{
    ArmScript({
        [&](HWND hDlg) {
            EXPECT_EQ(caption(hDlg), "Backup Cardinex Data");
            EXPECT_EQ(ItemText(hDlg, IDC_BACKUP_FILENAME), backups + "12-21-26.PAC");
            SaveWindowImage(hDlg, "backup-dialog.png");
            // Enter goes to whichever control has the focus when the dialog opens, so the backup
            // must start without anyone touching the Backup button.
            PressKey(GetFocus(), VK_RETURN);
        },
    });
    EXPECT_EQ(ExecBackup(0), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::exists(backups + "12-21-26.PAC"));
    EXPECT_EQ(bBackupFlag, 0);
    EXPECT_EQ(setting("BackupDefaults", "Modified"), "0");
    EXPECT_EQ(hwndModalDLG, 0);

    /* Elsewhere: the next proposal is there. */
    std::string other = fs::path(backups).parent_path().parent_path().string() + "/other/";
    // backups ends with a separator, so the first parent_path above drops only that and the second
    // drops "bak": base/bak/ becomes base/bak, then base, and other is base/other/.
    fs::create_directories(other);
    ArmScript({
        [&](HWND hDlg) {
            SetDlgItemText(hDlg, IDC_BACKUP_FILENAME, (other + "12-21-26.PAC").c_str());
            click(hDlg, IDOK);
        },
    });
    EXPECT_EQ(ExecBackup(0), 1);
    EXPECT_EQ(setting("BackupDefaults", "BPath"), other);
    char szName[CCH_BACKUPNAME];
    // Asks for a new proposal without a dialog; it must combine the directory just saved in BPath
    // with today's name.
    GetBackupFileName(szName);
    EXPECT_EQ(std::string(szName), other + "12-21-26.PAC");
}

TEST_F(BackupDialog, AnExistingFileIsReplacedOnlyAfterTheQuestion)
{
    std::string name = backups + "12-21-26.PAC";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog looks for it. Its 18 bytes are what the size check at the end tells apart from a real
    // backup.
    std::ofstream(name) << "last week's backup";
    boxes.answers = {IDNO};
    ArmScript({
        [&](HWND hDlg) { click(hDlg, IDOK); },
        [&](HWND hDlg) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string> {"File already exists.  Overwrite?"});
            EXPECT_EQ(boxes.shown[0].caption, "Warning");
            EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, MB_YESNO);
            // The queued No was used up by the first click. This second step runs only because No
            // left the dialog open, and its Yes lets the same name through.
            boxes.answers = {IDYES};
            click(hDlg, IDOK);
        },
    });
    EXPECT_EQ(ExecBackup(0), 1);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_GT(fs::file_size(name), 100u) << "a backup now";
}

TEST_F(BackupDialog, CancelWhileTheBackupRunsWritesNothingAndKeepsTheFlag)
{
    ArmScript({
        [&](HWND hDlg) {
            /* Cancel waits behind the Backup; the backup sees it while it runs. */
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
            // Posting returns at once, so both commands are queued before either is handled. With
            // SendMessage the whole backup would have run before Cancel was issued.
            PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        },
        [&](HWND hDlg) {
            EXPECT_TRUE(IsWindow(hDlg)) << "the dialog stays open";
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDOK)));
            EXPECT_EQ(ItemText(hDlg, IDC_BACKUP_PROGRESS), "");
            // The first Cancel only stopped the backup; this one closes the dialog, and ExecBackup
            // then returns 0.
            click(hDlg, IDCANCEL);
        },
    });
    EXPECT_EQ(ExecBackup(0), 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::is_empty(backups));
    EXPECT_EQ(bBackupFlag, 1);
}

TEST_F(BackupDialog, AFailedBackupSaysSoAndKeepsTheFlagForTheShutdownsOffer)
{
    // Without the database file there is nothing to back up, so the backup fails after the dialog
    // has accepted the name.
    fs::remove(data + "/cardinex.db");
    ArmScript({
        [&](HWND hDlg) { click(hDlg, IDOK); },
        [&](HWND hDlg) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string> {"Backup has failed.  No backup file was written."});
            click(hDlg, IDCANCEL);
        },
    });
    EXPECT_EQ(ExecBackup(0), 0);
    EXPECT_TRUE(fs::is_empty(backups));
    // The flag must survive in both places: in memory for this run and in the ini file for the
    // next.
    EXPECT_EQ(bBackupFlag, 1);
    EXPECT_EQ(setting("BackupDefaults", "Modified"), "1");
}

TEST_F(BackupDialog, ARestoreAsksFirstAndClearsTheFlagOnlyWhenItRestored)
{
    // Calling BackupOffice directly leaves bBackupFlag at 1, so the 0 expected at the end can come
    // only from the successful restore.
    ASSERT_EQ(BackupOffice(0, data.c_str(), (backups + "a.PAC").c_str(), nullptr), BACKUP_DONE);
    std::string name = backups + "a.PAC";

    boxes.answers = {IDNO};
    EXPECT_EQ(RestoreFromFile(0, name.c_str(), 0), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Restore will replace your existing database with a previously backed up database.  Are you sure?");
    EXPECT_EQ(boxes.shown[0].caption, "Warning");
    EXPECT_EQ(boxes.shown[0].flags & MB_TYPEMASK, MB_YESNO);
    // The second button of a Yes/No box is No, so pressing Enter by habit does not replace the
    // database.
    EXPECT_EQ(boxes.shown[0].flags & MB_DEFMASK, MB_DEFBUTTON2);

    boxes.shown.clear();
    std::ofstream(backups + "b.PAC") << std::string(100, 'x');
    boxes.answers = {IDYES};
    EXPECT_EQ(RestoreFromFile(0, (backups + "b.PAC").c_str(), 0), 0);
    // The question is itself a recorded box, so the failure message is looked for at the end of
    // the list.
    EXPECT_EQ(boxes.Texts().back(),
              "Restore has failed.  Your database has not been changed.\nTry again or restore from another backup.");
    EXPECT_EQ(bBackupFlag, 1);

    boxes.answers = {IDYES};
    EXPECT_EQ(RestoreFromFile(0, name.c_str(), 0), 1);
    EXPECT_EQ(bBackupFlag, 0);
    EXPECT_EQ(setting("BackupDefaults", "Modified"), "0");
    EXPECT_EQ(setting("BackupDefaults", "BPath"), backups);
}

} // namespace

namespace {

TEST_F(BackupDialog, TheRestoreDialogListsTheBackupsAndRestoresTheOneChosen)
{
    ASSERT_EQ(BackupOffice(0, data.c_str(), (backups + "12-21-26.PAC").c_str(), nullptr), BACKUP_DONE);
    std::ofstream(backups + "notes.txt") << "not a backup";
    std::string listed;
    // One answer for each click on OK: No in the first step keeps the dialog open, Yes in the
    // second lets the restore run.
    boxes.answers = {IDNO, IDYES};
    ArmScript({
        [&](HWND hDlg) {
            EXPECT_EQ(caption(hDlg), "Restore Cardinex Data");
            EXPECT_EQ(ItemText(hDlg, IDC_IMP_FILENAME), backups + "*.PAC");
            HWND hList = GetDlgItem(hDlg, IDC_IMP_FILES);
            ASSERT_EQ(SendMessage(hList, LB_GETCOUNT, 0, 0), 1) << "the backups only";
            char sz[64] = {};
            SendMessage(hList, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(sz));
            listed = sz;
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_IMP_PROMPT)));
            SaveWindowImage(hDlg, "restore-dialog.png");
            SendMessage(hList, LB_SETCURSEL, 0, 0);
            // LB_SETCURSEL does not notify the parent, so the selection change is sent by hand;
            // otherwise the dialog would not learn of the choice. The control's id is in wParam
            // and the notification code in the high word of lParam.
            SendMessage(hDlg, WM_COMMAND, IDC_IMP_FILES, MAKELPARAM(0, LBN_SELCHANGE));
            click(hDlg, IDOK);
        },
        [&](HWND hDlg) {
            /* No at the question: the dialog stays; then Yes. */
            EXPECT_TRUE(IsWindow(hDlg));
            click(hDlg, IDOK);
        },
    });
    EXPECT_EQ(ExecImport(0, KIND_RESTORE), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    // notes.txt lies in the same directory, so a single entry with this name shows that the *.PAC
    // pattern filtered the list.
    EXPECT_EQ(listed, "12-21-26.PAC");
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string> {
                  "Restore will replace your existing database with a previously backed up database.  Are you sure?",
                  "Restore will replace your existing database with a previously backed up database.  Are you sure?"}));
    EXPECT_EQ(bBackupFlag, 0);
}

} // namespace
