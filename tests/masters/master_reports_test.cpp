/*
** The report commands of the master windows reach their dialogs: the
** client analysis from the client window, the mailing labels from the
** client and the professional windows, each captioned with the office's
** word.
*/
#include "tests/masters/master_fixture.h"

#include "kit/commands.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "tests/support/dialog_script.h"

namespace {

using MasterReports = MasterWindowTest;

/* The caption of the dialog that the command opens on the window. */
std::string DialogCaption(HWND hwnd, UINT wCommand)
{
    std::string caption;
    ArmScript({[&](HWND hDlg) {
        char sz[64] = {};
        GetWindowText(hDlg, sz, sizeof sz);
        caption = sz;
        PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
    }});
    SendMessage(hwnd, WM_COMMAND, wCommand, 0);
    EXPECT_EQ(StepsLeft(), 0u);
    return caption;
}

TEST_F(MasterReports, TheClientAndProfessionalWindowsOpenTheirReportDialogs)
{
    HWND hwndClients = OpenItem(2);
    ASSERT_TRUE(hwndClients);
    EXPECT_EQ(DialogCaption(hwndClients, IDM_CLIENTANALYSIS), "Client Analysis");
    EXPECT_EQ(DialogCaption(hwndClients, IDM_MAILINGLABELS), "Client Mailing Labels");
    HWND hwndProfessionals = OpenItem(3);
    ASSERT_TRUE(hwndProfessionals);
    EXPECT_EQ(DialogCaption(hwndProfessionals, IDM_MAILINGLABELS), "Professional Mailing Labels");
    EXPECT_TRUE(TakeBoxTexts().empty());
}

} // namespace
