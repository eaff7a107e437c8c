/*
** The export and import dialogs on the offscreen screen, driven with real
** keys and clicks inside their modal loops, with pictures of both.
*/
#include "archive/archive_profile.h"
#include "archive/export.h"
#include "archive/import.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "tests/masters/records_fixture.h"
#include "tests/support/input.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace rectest;

namespace {

// Each test gets the records fixture's databases and, beside them, an empty directory for the
// files it exports or imports.
class TransferDialog : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        /* The settings keep at most 50 characters of a file name. */
        dir = scratch::shortDirectory("cx-rec") + "/files";
        // The directory is emptied before it is made, because the import test compares the
        // dialog's file list as a whole and a leftover .ASC file would break it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::string dir;
};

std::string Text(HWND hwnd)
{
    // The buffer starts as zeros, so a window without text gives an empty string.
    char sz[300] = {};
    GetWindowText(hwnd, sz, sizeof sz);
    return sz;
}

/* Steps that click a field, empty it with the keys and type into it. */
std::vector<DialogStep> Retype(int id, const std::string& text)
{
    // The id and the text are captured by value: the steps run later, inside the dialog's modal
    // loop, when Retype has already returned.
    return {[id](HWND d) { ClickAt(GetDlgItem(d, id), 5, 5); },
            [id](HWND d) {
                HWND h = GetDlgItem(d, id);
                // The low word is the start and the high word the end, so 0 to 65535 selects the
                // whole text and the one Delete below empties the field.
                SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
                PressKey(h, VK_DELETE);
            },
            [id, text](HWND d) { TypeText(GetDlgItem(d, id), text.c_str()); }};
}

// The steps of b run before those of a, in spite of the argument order: a = {2, 3} and b = {1}
// give 1, 2, 3.
std::vector<DialogStep> Then(std::vector<DialogStep> a, std::initializer_list<DialogStep> b)
{
    a.insert(a.begin(), b);
    return a;
}

// Here b goes to the end. Then(And(Retype(...), {x}), {y}) therefore runs y, the three steps of
// Retype, then x.
std::vector<DialogStep> And(std::vector<DialogStep> a, std::initializer_list<DialogStep> b)
{
    a.insert(a.end(), b);
    return a;
}

/* A last step that closes a dialog the steps before should have closed (it
** runs later on whatever window is active when they did). */
DialogStep Guard()
{
    return [](HWND d) {
        // A window with neither file name field is not one of the two dialogs, so the step leaves
        // it alone.
        if (!GetDlgItem(d, IDC_EXP_FILENAME) && !GetDlgItem(d, IDC_IMP_FILENAME))
            return;
        ADD_FAILURE() << "the dialog is still open";
        // Ending the dialog lets its modal loop return, so the test reports a failure instead of
        // waiting forever.
        EndDialog(d, 0);
    };
}

/* The entries of a list box. */
std::vector<std::string> Entries(HWND hList)
{
    std::vector<std::string> out;
    // The count is signed, so an LB_ERR of -1 skips the loop and gives an empty list.
    LRESULT n = SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char sz[300] = {};
        SendMessage(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(sz));
        out.push_back(sz);
    }
    return out;
}

TEST_F(TransferDialog, ExportTakesTheNameTypedAndAsksBeforeReplacingAFile)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    const std::string file = dir + "/clients.asc";
    std::string caption, defaultName;
    // Both flags start as the opposite of what is expected, so a reading step that never ran fails
    // the checks below.
    BOOL bSelectedEnabled = TRUE, bAllChecked = FALSE;
    // The script must be armed before ExecExport, which returns only when the dialog has closed.
    // The reading step comes first, as it has to see the default name before Retype deletes it.
    // Return in the name field then starts the export.
    ArmScript(Then(And(Retype(IDC_EXP_FILENAME, file),
                       {[](HWND d) { SaveWindowImage(d, "shots/export_dialog.png"); },
                        [](HWND d) { PressKey(GetDlgItem(d, IDC_EXP_FILENAME), VK_RETURN); }, Guard()}),
                   {[&](HWND d) {
                       caption = Text(d);
                       defaultName = ItemText(d, IDC_EXP_FILENAME);
                       bSelectedEnabled = IsWindowEnabled(GetDlgItem(d, IDC_EXP_SELECTED));
                       bAllChecked = IsDlgButtonChecked(d, IDC_EXP_ALL);
                   }}));
    EXPECT_EQ(ExecExport(hwndFrame, TRANSFER_CLIENTS), 1);
    EXPECT_TRUE(TakeBoxTexts().empty());
    // The one step left is the guard: Return had already closed the dialog, so the guard never
    // ran.
    EXPECT_EQ(StepsLeft(), 1u) << "closed before the guard";
    EXPECT_EQ(caption, "Export - Client & Project");
    EXPECT_EQ(defaultName, "C:\\CLIENT.ASC");
    EXPECT_FALSE(bSelectedEnabled) << "nothing is selected in the window";
    EXPECT_TRUE(bAllChecked);
    EXPECT_NE(scratch::readFile(file).find("\"C\",\"Acme\""), std::string::npos);
    char szKept[64];
    // The name typed is kept in the settings in upper case, which is why the path is raised below
    // before the comparison. The short directory of SetUp keeps it within the length the settings
    // hold.
    GetExportFileName(szKept, TRANSFER_CLIENTS);
    std::string upper = file;
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(std::string(szKept), upper);

    /* The same name again: No keeps the file and the dialog; Cancel ends it. */
    scratch::writeFile(file, "kept");
    AnswerBoxes({IDNO});
    // The click on Cancel finds its button only if No left the dialog open, and Cancel is then
    // what makes ExecExport return 0.
    ArmScript(And(Retype(IDC_EXP_FILENAME, file), {[](HWND d) { ClickAt(GetDlgItem(d, IDOK), 5, 5); },
                                                   [](HWND d) { ClickAt(GetDlgItem(d, IDCANCEL), 5, 5); }, Guard()}));
    EXPECT_EQ(ExecExport(hwndFrame, TRANSFER_CLIENTS), 0);
    EXPECT_EQ(StepsLeft(), 1u);
    std::vector<ShownBox> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "File already exists.  Overwrite?");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(scratch::readFile(file), "kept");
}

TEST_F(TransferDialog, ImportListsTheDirectoryAndADoubleClickImports)
{
    scratch::writeFile(dir + "/PROFESS.ASC",
                       "\"Smith\",\"Jane\",\"\",1,2,3,4,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    // Two .ASC files, a .txt file and a subdirectory show what the file list filters out and what
    // goes to the directory list.
    scratch::writeFile(dir + "/OTHER.ASC", "");
    scratch::writeFile(dir + "/notes.txt", "");
    std::filesystem::create_directories(dir + "/older");
    // The name kept for exports also serves the import dialog, which opens on its directory.
    ASSERT_EQ(SetExportFileName((dir + "/PROFESS.ASC").c_str(), TRANSFER_PROFESSIONALS), 1);
    std::string caption, button, directory;
    std::vector<std::string> files, dirs;
    BOOL bPromptShown = FALSE;
    ArmScript({[&](HWND d) {
                   caption = Text(d);
                   button = Text(GetDlgItem(d, IDOK));
                   directory = ItemText(d, IDC_IMP_DIRECTORY);
                   files = Entries(GetDlgItem(d, IDC_IMP_FILES));
                   dirs = Entries(GetDlgItem(d, IDC_IMP_DIRECTORIES));
                   bPromptShown = IsWindowVisible(GetDlgItem(d, IDC_IMP_PROMPT));
               },
               [](HWND d) { SaveWindowImage(d, "shots/import_dialog.png"); },
               [](HWND d) {
                   HWND hList = GetDlgItem(d, IDC_IMP_FILES);
                   RECT rc;
                   // Row 1 is PROFESS.ASC because the list is sorted and OTHER.ASC takes row 0.
                   // The list box gives the rectangle, so the click does not depend on the font's
                   // height.
                   SendMessage(hList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
                   ClickAt(hList, rc.left + 5, rc.top + 2, 0, true);
               },
               Guard()});
    EXPECT_EQ(ExecImport(hwndFrame, TRANSFER_PROFESSIONALS), 1);
    EXPECT_EQ(StepsLeft(), 1u);
    EXPECT_EQ(caption, "Import - Professional");
    EXPECT_EQ(button, "Import");
    EXPECT_EQ(files, (std::vector<std::string>{"OTHER.ASC", "PROFESS.ASC"}));
    // The directory list may hold other entries too, so only the presence of this one is checked.
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), "[older]"), dirs.end());
    EXPECT_NE(directory.find(std::filesystem::path(dir).filename().string()), std::string::npos) << directory;
    EXPECT_TRUE(bPromptShown);
    EXPECT_TRUE(TakeBoxTexts().empty());
    EXPECT_TRUE(ReadProfessional("Smith", "Jane"));
}

TEST_F(TransferDialog, ImportOfNewFormsHidesTheOverwriteChoice)
{
    // FORM.ASC is never created; its name only sets the directory, and Escape ends the dialog
    // before a file is needed.
    ASSERT_EQ(SetExportFileName((dir + "/FORM.ASC").c_str(), TRANSFER_NEWFORMS), 1);
    int nWithout = 0, nWith = 0;
    BOOL bPromptShown = TRUE;
    std::string caption;
    // One step measures, saves the picture and presses Escape, so nothing can come between the
    // reading and the closing. The height is taken from the window as shown.
    ArmScript({[&](HWND d) {
        RECT rc;
        GetWindowRect(d, &rc);
        nWithout = rc.bottom - rc.top;
        bPromptShown = IsWindowVisible(GetDlgItem(d, IDC_IMP_PROMPT));
        caption = Text(d);
        SaveWindowImage(d, "shots/import_forms_dialog.png");
        PressKey(GetDlgItem(d, IDC_IMP_FILENAME), VK_ESCAPE);
    }});
    EXPECT_EQ(ExecImport(hwndFrame, TRANSFER_NEWFORMS), 0);
    // The same dialog for activities keeps the overwrite choice and gives the height to compare
    // with.
    ArmScript({[&](HWND d) {
        RECT rc;
        GetWindowRect(d, &rc);
        nWith = rc.bottom - rc.top;
        PressKey(GetDlgItem(d, IDC_IMP_FILENAME), VK_ESCAPE);
    }});
    EXPECT_EQ(ExecImport(hwndFrame, TRANSFER_ACTIVITIES), 0);
    EXPECT_FALSE(bPromptShown);
    EXPECT_EQ(caption, "Import - New Form");
    EXPECT_LT(nWithout, nWith);
}

/* The input pump of a long run: a quit that arrives stops the run and is
** kept for the program's own loop. */
TEST_F(TransferDialog, AQuitStopsALongRunAndIsKept)
{
    BOOL bStop = FALSE;
    PostQuitMessage(7);
    DialogPumpInput(hwndFrame, &bStop);
    EXPECT_TRUE(bStop);
    MSG msg {};
    // Taking the message out proves that the pump put the quit back, and also keeps it from ending
    // the loop of a later test.
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // The exit code given to PostQuitMessage must survive as well.
    EXPECT_EQ(msg.wParam, 7u);
}

} // namespace
