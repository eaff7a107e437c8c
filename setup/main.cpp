/*
** The program setup: installs Cardinex from the distribution directory it
** stands in (or the current directory when that holds the distribution).
** One installation runs at a time.
*/
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/setup.h"
#include "setup/resources.h"
#include "setup/wizard.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

/* A lock of the user's own: TRUE while no other installer holds it. */
static BOOL TakeInstallLock()
{
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = std::string(pszRuntime && *pszRuntime ? pszRuntime : "/tmp") + "/cardinex-setup-" +
                       std::to_string(getuid()) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;   /* held until the program ends */
}

int main()
{
    if (!PlatformStartWindowSystem()) {
        std::fprintf(stderr, "setup: cannot start the window system\n");
        return 1;
    }
    CxRegisterSetupResources();
    PlatformStartControls();
    if (!TakeInstallLock()) {
        char sz[256], szTitle[64];
        LoadString(1, IDS_SETUP_RUNNING, sz, sizeof sz);
        LoadString(1, IDS_SETUP_TITLE, szTitle, sizeof szTitle);
        MessageBox(0, sz, szTitle, MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    SetupInitState(&setupState);
    SetupFindSource(&setupState);
    if (!SetupCreateBackdrop())
        return 1;
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        HWND hwndStep = SetupCurrentStep();
        if (hwndStep && IsDialogMessage(hwndStep, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
