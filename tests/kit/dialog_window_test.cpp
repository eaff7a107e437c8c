/*
** The dialog window "CJ": its creation record and window data, activation,
** the queries it answers, closing with and without changes, and what its
** end frees.
*/
#include "tests/kit/kit_test_support.h"

#include "kit/dialog_window.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/keys.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "tests/support/input.h"
#include "platform/win/window_surface.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

using DialogWindowTest = KitWindowTest;

// The creation record takes plain function pointers, which cannot capture a test's locals, so the
// handlers record into these globals. They outlive each test: a test that counts entries clears
// them first.
std::vector<HWND> g_destroyed;
std::vector<std::pair<HWND, WPARAM>> g_commands;

void RecordDestroy(HWND hwnd)
{
    g_destroyed.push_back(hwnd);
}

void RecordCommand(HWND hwnd, WPARAM wCommand, LPARAM)
{
    g_commands.push_back({hwnd, wCommand});
}

/* The window data, copied while locked. */
MDIDLGDATA DataOf(HWND hwnd)
{
    // A window without data gives an all-zero copy, so callers need no null check. The handles in
    // the copy can still be compared after the window and its data are gone.
    MDIDLGDATA d = {};
    if (MDIDLGDATA* p = LockDlgWindowData(hwnd))
        d = *p;
    UnlockDlgWindowData(hwnd);
    return d;
}

TEST_F(DialogWindowTest, TheCreationRecordBecomesTheWindowData)
{
    Start();
    g_destroyed.clear();
    g_commands.clear();
    SHORT nBefore = NumberOfMDIChildren;
    // Counted after Start, so that only blocks allocated for the window under test show up in the
    // comparison at the end.
    UINT nLocalBefore = PlatformLocalBlocksInUse();
    // The record asks for a data block of 506 bytes and gives no handle of its own (the 0 after
    // it), so the window has to allocate the block itself.
    MDIDLGCREATE rec = {KITTESTDLGPROC, IDS_WORKFORMICON, IDS_KITTESTDIALOG, 506, 0, DLGKIND_CLIENT, DLGMODE_OPEN,
                        RecordCommand, RecordDestroy};
    HWND hwnd = InitMDICreate(IDS_FORMCLASS, "Alpha Co", reinterpret_cast<LPARAM>(&rec));
    Drain();
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(NumberOfMDIChildren, nBefore + 1);

    MDIDLGDATA d = DataOf(hwnd);
    EXPECT_EQ(d.lpfnDlgProc, KITTESTDLGPROC);
    ASSERT_EQ(d.hDlg, g_testDialog.hDlg);
    EXPECT_EQ(GetParent(d.hDlg), hwnd) << "the dialog is a child of the window";
    EXPECT_EQ(g_testDialog.lInit, static_cast<LPARAM>(hwnd)) << "the dialog is told its window";
    EXPECT_NE(d.hIcon, 0) << "the icon named by string 123";
    ASSERT_NE(d.hData, 0);
    // The allocator may round a block up, so its size is only held to be at least the 506 bytes
    // asked for.
    EXPECT_GE(LocalSize(d.hData), 506u);
    const BYTE* pData = static_cast<const BYTE*>(LocalLock(d.hData));
    EXPECT_TRUE(std::all_of(pData, pData + 506, [](BYTE b) { return b == 0; })) << "a zero-filled block";
    LocalUnlock(d.hData);
    EXPECT_EQ(d.nKind, DLGKIND_CLIENT);
    EXPECT_EQ(d.nMode, DLGMODE_OPEN);
    EXPECT_EQ(d.lpfnCommand, RecordCommand);
    EXPECT_EQ(d.lpfnDestroy, RecordDestroy);
    EXPECT_EQ(d.bClosing, 0);
    EXPECT_EQ(d.nModified, 0);
    EXPECT_EQ(d.hOpeningName, 0);

    /* Fixed size, sized to its dialog, active with the dialog's menu. */
    LONG lStyle = GetWindowLong(hwnd, GWL_STYLE);
    EXPECT_EQ(lStyle & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(lStyle & WS_THICKFRAME, 0);
    RECT rcClient, rcDlg;
    GetClientRect(hwnd, &rcClient);
    GetClientRect(d.hDlg, &rcDlg);
    // Equal client sizes mean that the dialog fills the window exactly, with no strip left over
    // and nothing cut off.
    EXPECT_EQ(rcClient.right, rcDlg.right);
    EXPECT_EQ(rcClient.bottom, rcDlg.bottom);
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_CLIENTS)) << "kind 1 installs the client menu";
    EXPECT_GE(g_testDialog.nFocusField, 1) << "activation puts the focus on a field";
    EXPECT_EQ(hwndActiveDLG, d.hDlg) << "the loop gives the dialog its keys";
    EXPECT_TRUE(GetFocus() == d.hDlg || IsChild(d.hDlg, GetFocus())) << "the focus is in the dialog";

    /* Menu commands go to the command handler. */
    SendMessage(hwnd, WM_COMMAND, IDM_OPEN, 0);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].first, hwnd);
    EXPECT_EQ(g_commands[0].second, IDM_OPEN);

    /* The end: the destroy handler, the block freed, the count lowered. */
    HLOCAL hData = d.hData;
    HWND hDlg = d.hDlg;
    // This ends the window through the MDI client, not through a WM_CLOSE to the window as most of
    // the other tests do, so the clean-up must not depend on the closing path.
    SendMessage(hwndMDIClient, WM_MDIDESTROY, hwnd, 0);
    Drain();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(hDlg));
    ASSERT_EQ(g_destroyed.size(), 1u);
    EXPECT_EQ(g_destroyed[0], hwnd);
    EXPECT_EQ(LocalSize(hData), 0u) << "the data block went with the window";
    EXPECT_EQ(NumberOfMDIChildren, nBefore);
    EXPECT_EQ(hwndActiveDLG, 0);
    // The check on the data block covers that one handle; this count also covers the window data
    // and whatever else was allocated since the start.
    EXPECT_EQ(PlatformLocalBlocksInUse(), nLocalBefore) << "every block of the window went with it";
}

TEST_F(DialogWindowTest, AGivenDataHandleIsTheWindowsAndGoesWithIt)
{
    Start();
    // The test never frees this block. Once the handle is passed on, the window owns it, and
    // freeing it here as well would release it twice.
    HLOCAL hGiven = LocalAlloc(LHND, 140);
    HWND hwnd = OpenDialogWindow("Research", DLGKIND_ACTIVITY, DLGMODE_NEW, 0, hGiven);
    ASSERT_NE(hwnd, 0);
    EXPECT_EQ(DataOf(hwnd).hData, hGiven);
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_ACTIVITIES));
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    Drain();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(LocalSize(hGiven), 0u);
}

TEST_F(DialogWindowTest, ClosingWithoutChangesAsksNothingAndCancels)
{
    Start();
    HWND hwnd = OpenDialogWindow("Alpha Co", DLGKIND_CLIENT, DLGMODE_OPEN);
    ASSERT_NE(hwnd, 0);
    Key(VK_F4, false, false);   /* nothing: F4 alone is no close */
    EXPECT_TRUE(IsWindow(hwnd));
    // Ctrl+F4 is the standard key for closing an MDI child, so this goes the keyboard's way to the
    // close, where other tests send WM_CLOSE or SC_CLOSE.
    KeyText(VK_F4, "", RAW_CONTROL);
    EXPECT_EQ(g_testDialog.nStoreFields, 1) << "the fields are stored before the question";
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(g_testDialog.commands.size(), 1u);
    // The window does not just vanish: the dialog is sent Cancel, as if its button had been
    // pressed, and the window ends from there.
    EXPECT_EQ(g_testDialog.commands[0], IDCANCEL);
    EXPECT_FALSE(IsWindow(hwnd));
}

/* The answers to "Save changes to ...?" and what each does. */
struct CloseCase {
    // One answer to the question and its outcome: Yes becomes OK for the dialog, No becomes
    // Cancel, and Cancel sends the dialog nothing and keeps the window.
    int nAnswer;
    int nCommand;          /* sent to the dialog, 0 for none */
    bool bStaysOpen;
};

TEST_F(DialogWindowTest, ClosingWithChangesAsksAndFollowsTheAnswer)
{
    const CloseCase cases[] = {
        {IDCANCEL, 0, true},
        {IDYES, IDOK, false},
        {IDNO, IDCANCEL, false},
    };
    Start();
    for (const CloseCase& c : cases) {
        // The dialog's record is reset for each case, or the command of the case before would
        // still be counted in this one.
        g_testDialog = TESTDIALOG{};
        // The change appears only when the fields are stored, so the question can come up only if
        // closing stores them before it looks for changes.
        g_testDialog.nModifiedOnStore = 1;
        HWND hwnd = OpenDialogWindow("Alpha Co", DLGKIND_CLIENT, DLGMODE_OPEN);
        ASSERT_NE(hwnd, 0);
        boxes.shown.clear();
        boxes.answers = {c.nAnswer};
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        Drain();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.nAnswer;
        EXPECT_EQ(boxes.shown[0].text, "Save changes to Alpha Co?");
        EXPECT_EQ(boxes.shown[0].caption, "Cardinex");
        // The low four bits of the flags hold the button set and the next four the icon. Each is
        // masked out by itself, so other flags do not disturb the comparison.
        EXPECT_EQ(boxes.shown[0].flags & 0x0F, MB_YESNOCANCEL);
        EXPECT_EQ(boxes.shown[0].flags & 0xF0, MB_ICONQUESTION);
        EXPECT_EQ(IsWindow(hwnd) != 0, c.bStaysOpen) << c.nAnswer;
        if (c.nCommand) {
            ASSERT_EQ(g_testDialog.commands.size(), 1u);
            EXPECT_EQ(g_testDialog.commands[0], c.nCommand);
        } else {
            EXPECT_TRUE(g_testDialog.commands.empty());
        }
        // Only the Cancel case gets here. Both sources of a change are cleared, the count in the
        // window data and the one the next store would set again, so that this close asks nothing
        // and the next case starts without a leftover window.
        if (IsWindow(hwnd)) {
            MDIDLGDATA* p = LockDlgWindowData(hwnd);
            p->nModified = 0;
            UnlockDlgWindowData(hwnd);
            g_testDialog.nModifiedOnStore = 0;
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            Drain();
            EXPECT_FALSE(IsWindow(hwnd));
        }
    }
}

TEST_F(DialogWindowTest, TheEndOfTheSessionWaitsForASaveThatFails)
{
    Start();
    // The count is 5 here and 1 in the test before: any value but zero means that there are
    // changes.
    g_testDialog.nModifiedOnStore = 5;
    g_testDialog.bSaveFails = TRUE;
    HWND hwnd = OpenDialogWindow("Alpha Co", DLGKIND_CLIENT, DLGMODE_OPEN);
    boxes.answers = {IDYES};
    // Zero is the answer that refuses the end of the session. Yes makes the dialog try to save,
    // the save fails, and the window must stay open or the changes would be lost.
    EXPECT_EQ(SendMessage(hwnd, WM_QUERYENDSESSION, 0, 0), 0) << "the record could not be saved";
    EXPECT_TRUE(IsWindow(hwnd));

    /* A dialog that ends its window itself is not asked again. */
    boxes.shown.clear();
    g_testDialog.bSaveFails = FALSE;
    // The refused attempt above already stored the fields, so the count is taken now. It must not
    // rise during the close, although another store would report changes again and bring up the
    // question.
    int nStored = g_testDialog.nStoreFields;
    CloseDlgWindow(g_testDialog.hDlg);
    Drain();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(g_testDialog.nStoreFields, nStored);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DialogWindowTest, QueriesArePassedToTheDialogOrAnswered)
{
    Start();
    HWND hwnd = OpenDialogWindow("Alpha Co", DLGKIND_CLIENT, DLGMODE_OPEN);
    g_testDialog.lQuerySelection = 1;
    // Both 1 and 0 are tried: a window that returned the dialog procedure's own result, which only
    // says that the message was handled, could not give both answers correctly.
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTION, 0, 0), 1) << "read from the answer slot";
    g_testDialog.lQuerySelection = 0;
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTION, 0, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYSELECTALL, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, PM_SELECTIONS, 1, 0), 0);
    // An answer of 0 could also come from a message nobody handled, so the dialog's list of
    // queries shows that this one really arrived.
    EXPECT_EQ(g_testDialog.queries.back(), PM_SELECTIONS);

    /* The edit-menu answers follow the focused field. */
    HWND hwndName = GetDlgItem(g_testDialog.hDlg, IDC_KITTESTNAME);
    SetFocus(hwndName);
    SetWindowText(hwndName, "Alpha Co");
    // The selection's start and end are packed into the last parameter: 0 and 0 is a bare caret,
    // while 0 and 5 below selects "Alpha".
    SendMessage(hwndName, EM_SETSEL, 0, MAKELPARAM(0, 0));
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYPASTE, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYCUT, 0, 0), 0) << "nothing selected";
    SendMessage(hwndName, EM_SETSEL, 0, MAKELPARAM(0, 5));
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYCUT, 0, 0), 1);
    SetFocus(GetDlgItem(g_testDialog.hDlg, IDOK));
    EXPECT_EQ(SendMessage(hwnd, PM_QUERYPASTE, 0, 0), 0) << "a button takes no paste";

    /* Is this the window of that record? Kind and title, any letter case. */
    EXPECT_EQ(SendMessage(hwnd, PM_FINDWINDOW, DLGKIND_CLIENT, reinterpret_cast<LPARAM>("ALPHA co")),
              static_cast<LRESULT>(hwnd));
    // The kind and the whole title must both match: here the title is right but the kind is not,
    // and on the next line "Alpha" is only the beginning of the title.
    EXPECT_EQ(SendMessage(hwnd, PM_FINDWINDOW, DLGKIND_ACTIVITY, reinterpret_cast<LPARAM>("Alpha Co")), 0);
    EXPECT_EQ(SendMessage(hwnd, PM_FINDWINDOW, DLGKIND_CLIENT, reinterpret_cast<LPARAM>("Alpha")), 0);
    EXPECT_EQ(CheckForExistingMDIChild(DLGKIND_CLIENT, reinterpret_cast<LPARAM>("alpha co")), hwnd);

    /* Context help comes from the dialog. */
    dwHelpContext = 0;
    SendMessage(hwnd, PM_HELPCONTEXT, 0, 0);
    EXPECT_EQ(dwHelpContext, 4242u);
    dwHelpContext = 0;

    /* New terminology words reach the dialog through the frame. */
    SendMessage(hwndFrame, PM_TERMINOLOGY, 0, 0);
    EXPECT_EQ(g_testDialog.queries.back(), PM_TERMINOLOGY);
}

TEST_F(DialogWindowTest, ItWeighsByKindAndNeverMaximizes)
{
    struct WeightCase {
        SHORT nKind;
        WPARAM wCode;
        LRESULT lWeight;
    };
    // A window weighs 6 when the code belongs to its own kind and 2 otherwise. Code 10 gives 6 for
    // a client window but 2 for a professional one; kind 6 goes with code 5.
    const WeightCase cases[] = {
        {DLGKIND_CLIENT, 1, 6}, {DLGKIND_CLIENT, 10, 6}, {DLGKIND_CLIENT, 2, 2}, {DLGKIND_CLIENT, 0, 2},
        {DLGKIND_PROFESSIONAL, 2, 6}, {DLGKIND_PROFESSIONAL, 11, 6}, {DLGKIND_PROFESSIONAL, 10, 2},
        {DLGKIND_ACTIVITY, 3, 6}, {DLGKIND_ACTIVITY, 12, 6}, {DLGKIND_ACTIVITY, 1, 2},
        {6, 5, 6}, {6, 1, 2}, {6, 0, 2},
    };
    Start();
    for (const WeightCase& c : cases) {
        HWND hwnd = OpenDialogWindow("Weighed", c.nKind, DLGMODE_NEW);
        ASSERT_NE(hwnd, 0);
        EXPECT_EQ(SendMessage(hwnd, PM_ARRANGEWEIGHT, c.wCode, 0), c.lWeight) << c.nKind << " " << c.wCode;
        // The command is sent directly because a greyed menu item does not stop a message from a
        // program. The refusal and the grey item are therefore checked separately.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        Drain();
        EXPECT_FALSE(IsZoomed(hwnd));
        EXPECT_NE(GetMenuState(GetSystemMenu(hwnd, FALSE), SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
        ShowWindow(hwnd, SW_MINIMIZE);
        Drain();
        // Once minimized, the asking code no longer matters: a client window gives 50 for code 1
        // and for code 2 alike, and kind 6 gives 8 for each of its codes.
        EXPECT_EQ(SendMessage(hwnd, PM_ARRANGEWEIGHT, c.wCode, 0), c.nKind <= 3 ? 50 : 8);
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        Drain();
        ASSERT_FALSE(IsWindow(hwnd));
    }
}

TEST_F(DialogWindowTest, TheHostedDialogTakesTheKeyboard)
{
    Start();
    HWND hwnd = OpenDialogWindow("Alpha Co", DLGKIND_CLIENT, DLGMODE_NEW);
    ASSERT_NE(hwnd, 0);
    HWND hwndName = GetDlgItem(g_testDialog.hDlg, IDC_KITTESTNAME);
    SetFocus(hwndName);
    Drain();
    // Shift is held for the first key only, so the field must read "Bo". This shows that keys are
    // translated into characters on their way to the dialog's field.
    Key('B', true);
    Key('O');
    char sz[16] = {};
    GetWindowText(hwndName, sz, sizeof(sz));
    EXPECT_STREQ(sz, "Bo");
    KeyText(VK_TAB, "\t");
    EXPECT_EQ(GetFocus(), GetDlgItem(g_testDialog.hDlg, IDOK)) << "Tab moves through the dialog";
    // Tab has left the focus on the OK button, so Enter presses it, and the dialog's OK ends the
    // window as well.
    Key(VK_RETURN);
    ASSERT_EQ(g_testDialog.commands.size(), 1u);
    EXPECT_EQ(g_testDialog.commands[0], IDOK);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogWindowTest, DeleteInTheDialogsListReachesTheCommandHandler)
{
    Start();
    g_commands.clear();
    // The record is built here because this test needs its own command handler; there is no
    // destroy handler, and the window must cope with the null.
    MDIDLGCREATE rec = {KITTESTDLGPROC, IDS_WORKFORMICON, IDS_KITTESTDIALOG, 16, 0, 6, DLGMODE_NEW, RecordCommand,
                        nullptr};
    HWND hwnd = InitMDICreate(IDS_FORMCLASS, "New Form", reinterpret_cast<LPARAM>(&rec));
    Drain();
    HWND hwndList = GetDlgItem(g_testDialog.hDlg, IDC_KITTESTLIST);
    SetFocus(hwndList);
    Drain();
    KeyText(VK_DELETE, "");
    EXPECT_TRUE(g_commands.empty()) << "the dialog answers that nothing is selected";
    // The key is the same as before and only the dialog's answer has changed. Delete now arrives
    // as IDM_DELETE, so the key and the menu share one handler.
    g_testDialog.lQuerySelection = 1;
    KeyText(VK_DELETE, "");
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].first, hwnd);
    EXPECT_EQ(g_commands[0].second, IDM_DELETE);
    KeyText(VK_DOWN, "");
    EXPECT_EQ(SendMessage(hwndList, LB_GETCARETINDEX, 0, 0), 1) << "other keys reach the list";
}

TEST_F(DialogWindowTest, WithoutMemoryTheWindowStaysEmptyAndCanBeClosed)
{
    /* Allocation 1 (and its retry) is the window data; then 1 and 2 are the
    ** window data and the dialog's data block. */
    struct MemoryCase {
        int nFail;
        int nCount;
        bool bWindowData;
    };
    const MemoryCase cases[] = {{1, 2, false}, {2, 2, true}};
    Start();
    for (const MemoryCase& c : cases) {
        UINT nLocalBefore = PlatformLocalBlocksInUse();
        boxes.shown.clear();
        g_testDialog = TESTDIALOG{};
        // The arguments are the first allocation to fail and how many fail in a row. With 2 and 2
        // the window data is allocated, then the data block and its retry both fail.
        PlatformFailAllocations(c.nFail, c.nCount);
        HWND hwnd = OpenDialogWindow("Starved", DLGKIND_CLIENT, DLGMODE_NEW, 506);
        // Failures are switched off before anything is checked, so that the checks and the close
        // below have memory again.
        PlatformFailAllocations(0);
        ASSERT_NE(hwnd, 0) << c.nFail;
        EXPECT_EQ(g_testDialog.hDlg, 0) << "no dialog without its data";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Insufficient Local Memory");
        // In the first case there is no window data and the lock gives null; in the second the
        // data exists although the dialog does not. Closing must work from either state.
        EXPECT_EQ(LockDlgWindowData(hwnd) != nullptr, c.bWindowData);
        UnlockDlgWindowData(hwnd);
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        Drain();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(NumberOfMDIChildren, 0);
        // A creation that stopped halfway must also give back what it had already allocated, such
        // as the window data in the second case.
        EXPECT_EQ(PlatformLocalBlocksInUse(), nLocalBefore);
    }
}

TEST_F(DialogWindowTest, AMinimizedWindowShowsItsOwnIcon)
{
    Start();
    /* Two windows of the one class with icons of their own. */
    MDIDLGCREATE first = {KITTESTDLGPROC, IDS_WORKFORMICON, IDS_KITTESTDIALOG, 16, 0, 6, DLGMODE_NEW, nullptr, nullptr};
    MDIDLGCREATE second = first;
    second.idsIcon = 126;   /* "I8" */
    HWND hwndFirst = InitMDICreate(IDS_FORMCLASS, "First", reinterpret_cast<LPARAM>(&first));
    HWND hwndSecond = InitMDICreate(IDS_FORMCLASS, "Second", reinterpret_cast<LPARAM>(&second));
    ASSERT_NE(hwndFirst, 0);
    ASSERT_NE(hwndSecond, 0);
    for (HWND hwnd : {hwndFirst, hwndSecond})
        ShowWindow(hwnd, SW_MINIMIZE);
    Drain();
    // The pictures are read from the frame's surface, so painting has to be finished before the
    // first pixel is taken.
    UpdateWindow(hwndFrame);
    Drain();
    /* A window's 32 x 32 pixels as the frame's surface shows them, or an
    ** icon drawn over the work area's colour. */
    auto Picture = [](HWND hwnd, HICON hIcon) {
        std::vector<COLORREF> px;
        // Without an icon the pixels come from the screen; with one, the expected picture is drawn
        // in memory. Both run row by row over 32 x 32 pixels, so the two vectors compare directly.
        if (!hIcon) {
            const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
            POINT pt = {0, 0};
            ClientToScreen(hwnd, &pt);
            POINT ptFrame = {0, 0};
            ClientToScreen(hwndFrame, &ptFrame);
            /* The surface holds the menu bar above the client area. */
            RECT rcClient;
            GetClientRect(hwndFrame, &rcClient);
            // The difference in height is the part above the client area. With an image 480 high
            // and a client area of 460, every row moves down by 20.
            int x0 = pt.x - ptFrame.x, y0 = pt.y - ptFrame.y + (pImage->height() - rcClient.bottom);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    QRgb c = pImage->pixel(x0 + x, y0 + y);
                    // The image and the memory bitmap pack their colours in different byte orders,
                    // so each pixel is rebuilt as a COLORREF before it is compared.
                    px.push_back(RGB(qRed(c), qGreen(c), qBlue(c)));
                }
            return px;
        }
        HDC hdc = CreateCompatibleDC(0);
        HBITMAP hbm = CreateBitmap(32, 32, 1, 32, nullptr);
        HGDIOBJ hOld = SelectObject(hdc, hbm);
        RECT rc = {0, 0, 32, 32};
        // The background has to match the work area because it shows through the transparent parts
        // of the icon. A system colour's index plus one stands for its brush.
        FillRect(hdc, &rc, static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
        DrawIcon(hdc, 0, 0, hIcon);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                px.push_back(GetPixel(hdc, x, y));
        // The old bitmap goes back first, because a bitmap must not be deleted while it is
        // selected into a device context.
        SelectObject(hdc, hOld);
        DeleteObject(hbm);
        DeleteDC(hdc);
        return px;
    };
    std::vector<COLORREF> aFirst = Picture(hwndFirst, 0), aSecond = Picture(hwndSecond, 0);
    EXPECT_NE(aFirst, aSecond) << "each shows its own icon, not the class's";
    // The check above only shows that the two differ; these two also show that each window has the
    // right icon and that they are not swapped.
    EXPECT_EQ(aFirst, Picture(0, LoadIcon(1, "I7")));
    EXPECT_EQ(aSecond, Picture(0, LoadIcon(1, "I8")));

    /* Restored, the window shows its dialog again. */
    SendMessage(hwndMDIClient, WM_MDIRESTORE, hwndFirst, 0);
    Drain();
    MDIDLGDATA d = DataOf(hwndFirst);
    EXPECT_TRUE(IsWindowVisible(d.hDlg));
}

} // namespace
