/*
** The program cardinex: starts the window system, registers the
** application's resources and runs WinMain.
*/
#include "kit/globals.h"
#include "masters/logon.h"
#include "platform/message_box.h"
#include "platform/loop.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "resources/app.h"
#include "shell/pending.h"
#include "shell/winmain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

/* CARDINEX_QUIT_AFTER_PAINT=1 (for timing the start-up): the logon is
** answered with Yes once it is shown, and the program quits once the frame
** has painted after it. Timers come only when no paint is waiting. */
static void AnswerLogon(HWND, UINT, UINT idTimer, DWORD)
{
    KillTimer(0, idTimer);
    PostMessage(hwndModalDLG, WM_COMMAND, IDYES, 0);
}
static void QuitAfterPaint(HWND, UINT, UINT idTimer, DWORD)
{
    KillTimer(0, idTimer);
    PostQuitMessage(0);
}
static int LogonThenQuit(HWND hwnd)
{
    SetTimer(0, 0, 1, AnswerLogon);
    int rc = Logon(hwnd);
    SetTimer(0, 0, 1, QuitAfterPaint);
    return rc;
}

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
    if (const char* q = std::getenv("CARDINEX_QUIT_AFTER_PAINT"); q && *q == '1')
        SetLogonProc(LogonThenQuit);
    char szCmdLine[] = "";
    return WinMain(1, 0, szCmdLine, nCmdShow);
}
