/*
** The program cardinex: starts the window system, registers the
** application's resources and runs WinMain.
*/
#include "platform/window.h"
#include "resources/app.h"
#include "shell/winmain.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (!PlatformStartWindowSystem()) {
        std::fprintf(stderr, "cardinex: cannot start the window system\n");
        return 1;
    }
    CxRegisterAppResources();

    /* The command line carries only the window's show state. */
    int nCmdShow = SW_SHOWNORMAL;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minimized") == 0)
            nCmdShow = SW_SHOWMINIMIZED;
        else if (std::strcmp(argv[i], "--maximized") == 0)
            nCmdShow = SW_SHOWMAXIMIZED;
    }
    char szCmdLine[] = "";
    return WinMain(1, 0, szCmdLine, nCmdShow);
}
