/*
** Running modal dialogs in tests (dialog_script.h).
*/
#include "tests/logon/dialog_script.h"

#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/timer.h"
#include "platform/win/window_surface.h"
#include "platform/window.h"
#include "resources/app.h"

#include <QDir>
#include <QImage>

#include <cstdlib>

using cx::platform::PlatformRawKey;

namespace {

std::vector<RECORDEDBOX> g_boxes;
std::vector<DialogStep> g_steps;
// Index of the next step to run; it never passes g_steps.size(), which keeps the subtraction in
// StepsLeft from wrapping.
size_t g_next = 0;
HWND g_hwndScript = 0;

// Returns the default answer for the flags, so the code that asked goes on without a user. Null
// strings are stored as "", since a std::string cannot be made from a null pointer.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT flags)
{
    g_boxes.push_back(RECORDEDBOX {text ? text : "", caption ? caption : "", flags});
    return MessageBoxDefaultAnswer(flags);
}

/* Runs the next step when its timer comes, which is after the input and
** the paint that the step before caused. */
LRESULT SCRIPTWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        // A timer repeats until it is killed. Stopping it first keeps a step that runs a message
        // loop of its own from setting off the next step inside itself.
        KillTimer(hwnd, 1);
        if (g_next < g_steps.size()) {
            // The step is copied and counted before it runs, so it may call ArmScript, which
            // replaces g_steps, without destroying the function being executed.
            DialogStep step = g_steps[g_next++];
            // The window is looked up for each step, so a step gets whichever dialog is active by
            // then.
            step(GetActiveWindow());
            if (g_next < g_steps.size())
                SetTimer(hwnd, 1, 1, nullptr);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND TopOf(HWND hwnd)
{
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = GetParent(hwnd);
    return hwnd;
}

}  // namespace

std::string DialogTestStart()
{
    static bool bStarted = false;
    const char* tmp = std::getenv("CX_TEST_TMP");
    std::string dir = tmp ? tmp : "/tmp/dialog_tests";
    if (!bStarted) {
        bStarted = true;
        QDir().mkpath(QString::fromStdString(dir + "/windows"));
        // The variable must be set before the profile cache is reset, so that later reads look in
        // the new directory.
        setenv("CARDINEX_WINDIR", (dir + "/windows").c_str(), 1);
        PlatformResetProfileCache();
        CxRegisterAppResources();
        PlatformStartWindowSystem();
        PlatformStartControls();
        WNDCLASS wc {};
        wc.lpfnWndProc = SCRIPTWNDPROC;
        wc.lpszClassName = "TestScript";
        RegisterClass(&wc);
    }
    PlatformSetMessageBoxHandler(RecordBox);
    // The static flag covers only the setup above; the script window is made again whenever it has
    // been destroyed.
    if (!IsWindow(g_hwndScript))
        g_hwndScript = CreateWindow("TestScript", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    g_boxes.clear();
    return dir;
}

const std::vector<RECORDEDBOX>& Boxes()
{
    return g_boxes;
}

void ClearBoxes()
{
    g_boxes.clear();
}

void ArmScript(std::vector<DialogStep> steps)
{
    g_steps = std::move(steps);
    g_next = 0;
    if (!IsWindow(g_hwndScript))
        g_hwndScript = CreateWindow("TestScript", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
    // A timer left from an earlier script would otherwise fire for this one. Arming with no steps
    // just disarms.
    KillTimer(g_hwndScript, 1);
    if (!g_steps.empty())
        SetTimer(g_hwndScript, 1, 1, nullptr);
}

size_t StepsLeft()
{
    // A step counts as done from the moment it starts: with three steps, the first one sees 2
    // here.
    return g_steps.size() - g_next;
}

void PressKey(HWND hwnd, WORD vk, WORD mods)
{
    const char* text = vk == VK_RETURN ? "\r" : vk == VK_ESCAPE ? "\x1b" : vk == VK_TAB ? "\t" : "";
    PlatformRawKey(TopOf(hwnd), true, vk, text, false, mods);
    PlatformRawKey(TopOf(hwnd), false, vk, "", false, mods);
}

void TypeText(HWND hwnd, const char* text)
{
    HWND top = TopOf(hwnd);
    for (const char* p = text; *p; ++p) {
        char s[2] = {*p, 0};
        BYTE b = static_cast<BYTE>(*p);
        // Characters other than letters, digits and the space, such as the slashes of a date,
        // share this key code; the text passed along tells them apart.
        WORD vk = 0xBA;
        WORD mods = 0;
        if (b >= 'a' && b <= 'z')
            vk = static_cast<WORD>(b - 32);
        else if (b >= 'A' && b <= 'Z') {
            vk = b;
            mods = RAW_SHIFT;
        } else if (b >= '0' && b <= '9')
            vk = b;
        else if (b == ' ')
            vk = VK_SPACE;
        PlatformRawKey(top, true, vk, s, false, mods);
        PlatformRawKey(top, false, vk, "", false, mods);
    }
}

std::string ItemText(HWND hDlg, int id)
{
    char buf[512];
    GetDlgItemText(hDlg, id, buf, sizeof buf);
    return buf;
}

std::string SaveWindowShot(HWND hwndTop, const char* name)
{
    const char* tmp = std::getenv("CX_TEST_TMP");
    std::string path = std::string(tmp ? tmp : "/tmp/dialog_tests") + "/" + name;
    UpdateWindow(hwndTop);
    MSG m;
    // Only paint messages are taken out, so input waiting for the dialog stays queued.
    while (PeekMessage(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessage(&m);
    // Without a surface image no file is written, yet the path is still returned.
    if (const QImage* img = cx::platform::SurfaceImage(hwndTop))
        img->save(QString::fromStdString(path));
    return path;
}
