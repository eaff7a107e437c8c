/*
** Running modal dialogs in tests (dialog_script.h).
*/
#include "tests/support/dialog_script.h"

#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/dialog.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "resources/app.h"
#include "tests/support/scratch.h"

#include <cstdlib>
#include <filesystem>

namespace {

BoxRecorder g_boxes;
std::vector<DialogStep> g_steps;
size_t g_next = 0;
HWND g_hwndScript = 0;

/* Runs the next step when its timer comes, which is after the input and
** the paint that the step before caused. */
LRESULT SCRIPTWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        KillTimer(hwnd, 1);
        if (g_next < g_steps.size()) {
            DialogStep step = g_steps[g_next++];
            step(GetActiveWindow());
            if (g_next < g_steps.size())
                SetTimer(hwnd, 1, 1, nullptr);
        }
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* The script's window, with its class registered first when a reset of
** the window system (as the shell's tests make before each test) took it. */
void MakeScriptWindow()
{
    if (IsWindow(g_hwndScript))
        return;
    WNDCLASS wc {};
    wc.lpfnWndProc = SCRIPTWNDPROC;
    wc.lpszClassName = "TestScript";
    RegisterClass(&wc);   /* refused, harmlessly, while it is registered */
    g_hwndScript = CreateWindow("TestScript", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
}

}  // namespace

std::string DialogTestStart()
{
    static bool bStarted = false;
    std::string dir = scratch::root();
    if (!bStarted) {
        bStarted = true;
        std::filesystem::create_directories(dir + "/windows");
        setenv("CARDINEX_WINDIR", (dir + "/windows").c_str(), 1);
        PlatformResetProfileCache();
        CxRegisterAppResources();
        StartOffscreenWindowSystem();
        PlatformStartControls();
    }
    g_boxes.fallback = MessageBoxDefaultAnswer;
    RecordBoxes(&g_boxes);
    MakeScriptWindow();
    g_boxes.shown.clear();
    return dir;
}

const std::vector<ShownBox>& Boxes()
{
    return g_boxes.shown;
}

void ClearBoxes()
{
    g_boxes.shown.clear();
}

void ArmScript(std::vector<DialogStep> steps)
{
    g_steps = std::move(steps);
    g_next = 0;
    MakeScriptWindow();
    KillTimer(g_hwndScript, 1);
    if (!g_steps.empty())
        SetTimer(g_hwndScript, 1, 1, nullptr);
}

size_t StepsLeft()
{
    return g_steps.size() - g_next;
}

std::string ItemText(HWND hDlg, int id)
{
    char buf[512];
    GetDlgItemText(hDlg, id, buf, sizeof buf);
    return buf;
}
