/*
** Fixture of the billing drawer tests (drawers_fixture.h).
*/
#include "tests/billing/drawers_fixture.h"

#include "billing/billing_window.h"
#include "kit/drawer_window.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "platform/controls.h"
#include "platform/memory.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/classes.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/selection.h"
#include "tests/masters/records_fixture.h"
#include "tests/support/dialog_script.h"
#include "platform/keys.h"

#include <cstring>

// Drives the billing window and its drawers by key, command and direct call, and reads back what
// the windows show and what the data store's lists hold. OpenDrawer looks the billing window up
// through BillingWindow, so a test opens that one first. FormsOf builds on FolderNamesNow, because
// a folder's position among the names is the number its forms are listed under.
HWND DrawerWindowTest::BillingWindow()
{
    char szClass[16];
    for (HWND h = GetWindow(hwndMDIClient, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetClassName(h, szClass, sizeof szClass) && std::strcmp(szClass, "C1") == 0)
            return h;
    return 0;
}

HWND DrawerWindowTest::OpenBilling()
{
    Key('2', false, true);
    return BillingWindow();
}

HWND DrawerWindowTest::OpenDrawer(WORD wNumber)
{
    // The drawer number travels in the high word of lParam with the low word 0, so drawer 3
    // arrives as 0x00030000.
    HWND hwnd = BillingCreateOpenDrawer(BillingWindow(), IDC_CABINET, MAKELPARAM(0, wNumber));
    Drain();
    return hwnd;
}

HWND DrawerWindowTest::FrontList(HWND hwndDrawer)
{
    HWND hwndList = 0;
    LONG nFront = -1;
    DrawerFront(hwndDrawer, &hwndList, &nFront);
    return hwndList;
}

std::string DrawerWindowTest::WindowTitle(HWND hwnd)
{
    char sz[96] = {};
    GetWindowText(hwnd, sz, sizeof sz);
    return sz;
}

std::vector<std::string> DrawerWindowTest::FolderNamesNow()
{
    std::vector<std::string> names;
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    if (auto* l = h ? static_cast<LEVEL1LIST*>(GlobalLock(h)) : nullptr) {
        // strnlen stops at KEY_LEN, so a name that fills the whole field needs no closing zero.
        for (DWORD i = 0; i < l->nCount; ++i)
            names.emplace_back(Level1Entries(l)[i].szName, strnlen(Level1Entries(l)[i].szName, KEY_LEN));
        GlobalUnlock(h);
    }
    return names;
}

std::vector<LONG> DrawerWindowTest::FormsOf(const char* client)
{
    std::vector<std::string> names = FolderNamesNow();
    std::vector<LONG> a;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != client)
            continue;
        // With the folders Acme and Baker, Baker has index 1 and its forms are asked for under 1.
        // An unknown client gives the same empty result as a folder without forms.
        HGLOBAL h = dbv_BeginList(0, LT_WIPFORMS, static_cast<LONG>(i), SORT_NONE);
        if (auto* l = h ? static_cast<LEVEL2LIST*>(GlobalLock(h)) : nullptr) {
            for (DWORD k = 0; k < l->nCount; ++k) {
                LONG lAddress = Level2Entry(l, static_cast<LONG>(k))->lAddress;
                a.push_back(lAddress);
            }
            GlobalUnlock(h);
        }
    }
    return a;
}

std::string DrawerWindowTest::CaptionOfDialogOf(UINT idCommand)
{
    std::string caption;
    ArmScript({[&caption](HWND hDlg) {
        // Being handed the frame means no dialog came up; the caption stays empty.
        if (hDlg == hwndFrame)
            return;
        caption = WindowTitle(hDlg);
        PressKey(hDlg, VK_ESCAPE);
    }});
    Command(idCommand);
    // Drops a step that did not run: it refers to the local caption and must not outlive this
    // call.
    ArmScript({});
    return caption;
}

std::vector<LONG> DrawerWindowTest::FileFormsOf(const char* client, int n)
{
    // The client must not have a folder yet, since only DBV_OK passes here.
    EXPECT_EQ(rectest::WriteAndFree(rectest::FolderBlock(RQ_WIPFOLDER, client)), DBV_OK);
    return FileForms(n, client);
}
