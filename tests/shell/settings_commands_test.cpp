/*
** The frame's commands that run the dialogs of masters/, with real keys in
** their modal loops. The terminology chosen from the System menu reaches the
** frame at once: the launch pad's captions and width, the titles of the
** windows its items opened, and every loaded menu, exactly as a new start
** with those words shows them. Find (F2) hands its text to the active
** window.
*/
#include "tests/shell/shell_test_support.h"
#include "tests/support/dialog_script.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/profile.h"
#include "platform/win/window_surface.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "shell/toolbar.h"

#include <QCoreApplication>
#include <QImage>

#include <string>
#include <vector>

namespace {

/* Alt+G (the group list), Home, then Down to the group. */
void ChooseGroup(HWND hDlg, int nGroup)
{
    PressKey(hDlg, 'G', RAW_ALT);
    PressKey(hDlg, VK_HOME);
    for (int i = 0; i < nGroup; ++i)
        PressKey(hDlg, VK_DOWN);
}

std::string MenuText(HMENU hmenu, UINT pos)
{
    char sz[80] = {};
    GetMenuString(hmenu, pos, sz, sizeof(sz), MF_BYPOSITION);
    return sz;
}

std::string Caption(int nItem)
{
    char sz[64];
    ToolBarGetCaption(nItem, sz, sizeof sz);
    return sz;
}

std::string Title(HWND hwnd)
{
    char sz[64] = {};
    GetWindowText(hwnd, sz, sizeof sz);
    return sz;
}

/* What the frame shows of the terminology. */
struct Shown {
    std::vector<std::string> captions;   /* launch pad items 2, 3, 4 */
    std::vector<std::string> view;       /* the frame menu's three View sub-pop-ups */
    int nToolBarWidth;
};

Shown WhatTheFrameShows()
{
    Shown s;
    for (int i : {TOOLBAR_CLIENT, TOOLBAR_PROFESSIONAL, TOOLBAR_ACTIVITY})
        s.captions.push_back(Caption(i));
    HMENU hView = GetSubMenu(GetLoadedMenu(MENU_FRAME), 0);
    for (UINT pos = 3; pos <= 5; ++pos)
        s.view.push_back(MenuText(hView, pos));
    s.nToolBarWidth = ToolBarWidth();
    return s;
}

using TerminologyFrame = ShellWindowTest;

TEST_F(TerminologyFrame, AGroupChosenRenamesTheLaunchPadTheWindowsAndTheMenusAtOnce)
{
    Start();
    UseRecordWindows();
    SelectToolBarItem(TOOLBAR_CLIENT);   /* the client window, with its menu in the bar */
    Drain();
    HWND hwndClients = ToolBarItemWindow(TOOLBAR_CLIENT);
    ASSERT_NE(hwndClients, 0);
    EXPECT_EQ(Title(hwndClients), "Client");
    EXPECT_EQ(MenuText(GetMenu(hwndFrame), 0), "&Client");

    ArmScript({
        [](HWND hDlg) { ChooseGroup(hDlg, 7); },   /* Medical Services */
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    Command(IDM_TERMINOLOGY);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.shown.empty());

    Shown now = WhatTheFrameShows();
    EXPECT_EQ(now.captions, (std::vector<std::string> {"Patient", "Physician", "Procedure"}));
    EXPECT_EQ(now.view, (std::vector<std::string> {"&Patient", "P&hysician", "P&rocedure"}));
    EXPECT_EQ(Title(hwndClients), "Patient");
    EXPECT_EQ(MenuText(GetMenu(hwndFrame), 0), "&Patient");
    char sz[64] = {};
    GetMenuString(GetMenu(hwndFrame), IDM_CLIENTANALYSIS, sz, sizeof sz, MF_BYCOMMAND);
    EXPECT_STREQ(sz, "Patient a&nalysis...");

    UpdateWindow(hwndFrame);
    Drain();
    if (const QImage* pImage = cx::platform::SurfaceImage(hwndFrame))
        pImage->save(QCoreApplication::applicationDirPath() + "/terminology-frame.png");

    /* A new start with these words shows the same. */
    Restart();
    Shown fresh = WhatTheFrameShows();
    EXPECT_EQ(fresh.captions, now.captions);
    EXPECT_EQ(fresh.view, now.view);
    EXPECT_EQ(fresh.nToolBarWidth, now.nToolBarWidth);
}

TEST_F(TerminologyFrame, TypedWordsAreCustomizedAndReachTheFrame)
{
    Start();
    ArmScript({
        [](HWND hDlg) {
            PressKey(hDlg, 'C', RAW_ALT);   /* "&Client:" */
        },
        [](HWND hDlg) {
            SendDlgItemMessage(hDlg, IDC_TERM_CLIENT, EM_SETSEL, 0, MAKELPARAM(0, -1));
            TypeText(hDlg, "Estate");
        },
        [](HWND hDlg) {
            LRESULT n = SendDlgItemMessage(hDlg, IDC_TERM_GROUP, CB_GETCURSEL, 0, 0);
            EXPECT_EQ(n, 10) << "Customized";
            PressKey(hDlg, VK_RETURN);
        },
    });
    Command(IDM_TERMINOLOGY);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(Caption(TOOLBAR_CLIENT), "Estate");
    char sz[16];
    GetPrivateProfileString("LaunchPadDefaults", "TerminologyGroup", "", sz, sizeof sz, "cardinex.ini");
    EXPECT_STREQ(sz, "514");

    /* The clients menu, loaded after the change, has the word too: E is
    ** excluded there, so the letter is the s. */
    UseRecordWindows();
    OpenDoc(IDS_CLIENTSCLASS);
    EXPECT_EQ(MenuText(GetMenu(hwndFrame), 0), "Es&tate");

    /* Cancel changes nothing. */
    ArmScript({
        [](HWND hDlg) { ChooseGroup(hDlg, 6); },
        [](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); },
    });
    Command(IDM_TERMINOLOGY);
    EXPECT_EQ(Caption(TOOLBAR_CLIENT), "Estate");
}

}  // namespace

namespace {

/* The text the active document window was sent with PM_FIND. */
std::string g_szFound;
LONG g_lOldDocProc = 0;

LRESULT FINDRECORDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == PM_FIND && wParam == 1)
        g_szFound = reinterpret_cast<LPCSTR>(lParam);
    return CallWindowProc(g_lOldDocProc, hwnd, msg, wParam, lParam);
}

using FindCommand = ShellWindowTest;

TEST_F(FindCommand, F2AsksForTheTextAndHandsItToTheActiveWindow)
{
    Start();
    UseRecordWindows();
    HWND hwndClients = OpenDoc(IDS_CLIENTSCLASS);
    g_lOldDocProc = SetWindowLong(hwndClients, GWL_WNDPROC, WndProcId(FINDRECORDPROC));
    g_szFound.clear();
    ArmScript({
        [](HWND hDlg) { TypeText(hDlg, "  Hollis "); },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    Key(VK_F2);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(g_szFound, "Hollis");

    /* Cancel sends nothing. */
    g_szFound = "none";
    ArmScript({
        [](HWND hDlg) { TypeText(hDlg, "Dane"); },
        [](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); },
    });
    Key(VK_F2);
    EXPECT_EQ(g_szFound, "none");
    EXPECT_EQ(nBeeps, 0);
}

}  // namespace
