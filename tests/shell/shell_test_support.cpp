/*
** Test support for the shell's windows (see shell_test_support.h).
*/
#include "tests/shell/shell_test_support.h"

#include "forms/units.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "platform/core/window_internal.h"
#include "platform/instance.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "resources/app.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "shell/pending.h"
#include "shell/menus.h"
#include "kit/private_messages.h"
#include "shell/toolbar.h"
#include "shell/winmain.h"
#include "tests/support/input.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <algorithm>
#include <map>

// CountBeep is a plain function without a context argument, so it reaches the running test through
// this pointer; null between tests.
ShellWindowTest* ShellWindowTest::current = nullptr;
std::vector<HWND> g_testDocs;

namespace {

// Looked up with operator[], so a class without an entry gets a default TestDocKind. Map nodes do
// not move, so pointers from KindOf stay valid until the next SetUp clears the map.
std::map<std::string, TestDocKind> g_kinds;   /* by upper-cased class name */

std::string ClassOf(HWND hwnd)
{
    char sz[32] = {};
    GetClassName(hwnd, sz, sizeof(sz));
    std::string s(sz);
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

/* A document window as the shell expects one: it switches the menu when
** activated, answers the arrangement queries, votes on the shutdown and
** lowers the count when it ends. */
LRESULT TESTDOCPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Looked up again for each message, so a change made through KindOf counts from the next
    // message on.
    const TestDocKind& kind = g_kinds[ClassOf(hwnd)];
    switch (msg) {
    case WM_CREATE:
        g_testDocs.push_back(hwnd);
        break;
    case WM_MDIACTIVATE: {
        BOOL bActivate = wParam != 0;
        // LOWORD is the window being activated and HIWORD the one being deactivated; the one that
        // is not this window is picked.
        HWND hwndOther = bActivate ? static_cast<HWND>(HIWORD(lParam)) : static_cast<HWND>(LOWORD(lParam));
        DWORD dw = ActivateMenu(kind.nMenu, bActivate, hwndOther, hwnd);
        // Zero means there is no menu to set. Setting one does not repaint the bar, hence
        // DrawMenuBar.
        if (dw) {
            SendMessage(hwndMDIClient, WM_MDISETMENU, TRUE, static_cast<LPARAM>(dw));
            DrawMenuBar(hwndFrame);
        }
        return 0;
    }
    case WM_QUERYENDSESSION:
        return kind.bRefuseClose ? 0 : 1;
    case PM_ARRANGEWEIGHT:
        return kind.nArrangeWeight;
    case PM_QUERYSELECTION:
        return kind.lQuerySelection;
    case PM_PREFERREDSIZE: {
        // lParam carries the caller's RECT, filled in place; the default kind gives 0, 0, 200,
        // 150.
        RECT* prc = reinterpret_cast<RECT*>(lParam);
        SetRect(prc, 0, 0, kind.preferred.cx, kind.preferred.cy);
        return 1;
    }
    case WM_DESTROY:
        // Leaves the list before the shell's own clean-up runs; the break then lets
        // DefMDIChildProc finish the MDI side.
        g_testDocs.erase(std::remove(g_testDocs.begin(), g_testDocs.end(), hwnd), g_testDocs.end());
        TerminateMDIChild(kind.nWeight);
        EndToolBarMDIChild(hwnd);
        break;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

void CountBeep(UINT)
{
    if (ShellWindowTest::current)
        ++ShellWindowTest::current->nBeeps;
}

} // namespace

TestDocKind* KindOf(HWND hwnd)
{
    return &g_kinds[ClassOf(hwnd)];
}

void ShellWindowTest::SetUp()
{
    current = this;
    ASSERT_TRUE(StartOffscreenWindowSystem());
    CxRegisterAppResources();
    PlatformResetWindowSystem();
    dir = scratch::freshDirectory();
    // The directory must be in the environment before the profile cache is dropped, or the next
    // read could still use the previous test's settings.
    setenv("CARDINEX_WINDIR", dir.c_str(), 1);
    PlatformResetProfileCache();
    boxes.fallback = MessageBoxDefaultAnswer;
    /* The shutdown's backup offer is answered No unless a test answers it:
    ** its Yes opens the backup dialog, which no test of the frame drives. */
    boxes.onShow = [this](const ShownBox& b) {
        // Adds an answer only when the queue is empty, so a test's own answer wins. The mask
        // strips the icon bits and leaves the button set.
        if (boxes.answers.empty() && (b.flags & MB_TYPEMASK) == MB_YESNOCANCEL &&
            b.text.find("Would you like to backup now?") != std::string::npos)
            boxes.answers.push_back(IDNO);
    };
    RecordBoxes(&boxes);
    PlatformSetBeepHandler(CountBeep);
    UnitsSetToday(2026, 12, 21);
    SetLogonProc([](HWND) { return 1; });   /* no database here: the logon lets the user in */
    g_kinds.clear();
    g_testDocs.clear();
}

void ShellWindowTest::TearDown()
{
    // The frame goes while g_kinds and the box and beep recorders are still in place, because the
    // documents' WM_DESTROY uses the kinds. Drain then handles what the destruction posted, before
    // the window system is reset.
    if (hwndFrame && IsWindow(hwndFrame))
        DestroyWindow(hwndFrame);
    Drain();
    PlatformStopListeningForInstances();
    PlatformResetWindowSystem();
    StopRecordingBoxes();
    PlatformSetBeepHandler(nullptr);
    UnitsSetToday(0, 0, 0);
    SetLogonProc(nullptr);
    current = nullptr;
}

void ShellWindowTest::WriteSettings(const std::string& text)
{
    scratch::writeFile(dir + "/cardinex.ini", text);
    PlatformResetProfileCache();
}

HWND ShellWindowTest::Start()
{
    HWND hwnd = InitApplication(1, SW_SHOWNORMAL);
    Drain();
    /* What the start showed (the getting-started help) is not the test's. */
    boxes.shown.clear();
    // Cleared after Drain, since the deferred part of the start runs from the waiting messages.
    nBeeps = 0;
    return hwnd;
}

HWND ShellWindowTest::Restart()
{
    // Takes the windows down as TearDown does but keeps dir, so the new run reads the settings the
    // old one left.
    if (hwndFrame && IsWindow(hwndFrame))
        DestroyWindow(hwndFrame);
    Drain();
    PlatformStopListeningForInstances();
    PlatformResetWindowSystem();
    PlatformResetProfileCache();
    return Start();
}

void ShellWindowTest::Drain(int nMax)
{
    MSG msg;
    // The limit stops windows that keep posting to each other. It is tested before PeekMessage, so
    // no message is removed and then lost.
    for (int i = 0; i < nMax && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT)
            break;
        // A nonzero result means the shell has used the message up; dispatching it too would
        // handle it twice.
        if (TranslateShellMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void ShellWindowTest::UseTestClass(UINT idsClass, const TestDocKind& kind)
{
    char szName[32];
    ASSERT_GT(LoadString(1, idsClass, szName, sizeof(szName)), 0);
    // The old class must go first, as a name can be registered only once for an instance.
    UnregisterClass(szName, 1);
    WNDCLASS wc = {};
    wc.lpfnWndProc = TESTDOCPROC;
    wc.hInstance = 1;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = szName;
    ASSERT_NE(RegisterClass(&wc), 0);
    std::string key(szName);
    for (char& c : key)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    // The key must be upper-cased just as ClassOf does it, or TESTDOCPROC would find a default
    // kind instead.
    g_kinds[key] = kind;
}

void ShellWindowTest::UseRecordWindows()
{
    for (int i = 0; i < 3; ++i) {
        TestDocKind kind;
        kind.nMenu = MENU_CLIENTS + i;
        UseTestClass(7 + static_cast<UINT>(i), kind);
    }
}

HWND ShellWindowTest::OpenDoc(UINT idsClass, const char* title)
{
    HWND hwnd = InitMDICreate(idsClass, title, 0);
    Drain();
    return hwnd;
}

SIZE ShellWindowTest::FrameClient() const
{
    RECT rc;
    GetClientRect(hwndFrame, &rc);
    return {rc.right, rc.bottom};
}

void ShellWindowTest::SizeFrameClient(int cx, int cy)
{
    RECT rcWindow, rcClient;
    GetWindowRect(hwndFrame, &rcWindow);
    GetClientRect(hwndFrame, &rcClient);
    // The borders, caption and menu are measured as the difference and added back: a window 640
    // wide with a client of 632 gives dx 8, so cx 500 asks for 508. This counts on the frame parts
    // keeping their size.
    int dx = (rcWindow.right - rcWindow.left) - rcClient.right;
    int dy = (rcWindow.bottom - rcWindow.top) - rcClient.bottom;
    MoveWindow(hwndFrame, rcWindow.left, rcWindow.top, cx + dx, cy + dy, TRUE);
    Drain();
}

void ShellWindowTest::Key(WORD vk, bool bShift, bool bAlt)
{
    WORD mods = static_cast<WORD>((bShift ? RAW_SHIFT : 0) | (bAlt ? RAW_ALT : 0));
    char text[2] = {0, 0};
    // Adding 32 gives the small letter: 'C' is 67 and 'c' is 99. Other keys carry no text.
    if (vk >= 'A' && vk <= 'Z')
        text[0] = static_cast<char>(bShift ? vk : vk + 32);
    PressKeyText(hwndFrame, vk, text, mods);
    Drain();
}

void ShellWindowTest::Command(UINT id)
{
    SendMessage(hwndFrame, WM_COMMAND, id, 0);
    Drain();
}

void ShellWindowTest::Click(HWND hwnd, int x, int y, bool bDouble)
{
    ClickAt(hwnd, x, y, 0, bDouble);
    Drain();
}
