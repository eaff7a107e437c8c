/*
** The program cardinex: starts the window system, registers the
** application's resources and runs WinMain.
*/
#include "billing/billing_window.h"
#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"
#include "masters/logon.h"
#include "platform/message_box.h"
#include "platform/loop.h"
#include "platform/print.h"
#include "platform/strings.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "resources/app.h"
#include "shell/pending.h"
#include "shell/toolbar.h"
#include "shell/winmain.h"

#include <chrono>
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

/* CARDINEX_BENCH_CLIENTS=NAME (for timing the client window): as above
** until the frame has painted, then the launch pad's Client command, a Find
** of NAME, the first page and then the last, each timed until the paint
** after it is done; the times and the memory go to stderr as "name: value
** unit" lines, and the program quits. */
struct BENCHSTEP {
    const char* pszName;  /* the figure printed, or nullptr for an untimed step */
    void (*pfnAct)();
};
static const char* pszBenchFind = nullptr;
static int nBenchStep = 0;
static long lBenchRssBefore = 0, lBenchPeakBefore = 0;
static std::chrono::steady_clock::time_point tBenchStart;

/* A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when absent. */
static long StatusKb(const char* pszField)
{
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        size_t n = std::strlen(pszField);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, pszField, n) == 0 && line[n] == ':')
                kb = std::atol(line + n + 1);
        std::fclose(f);
    }
    return kb;
}
static void BenchOpen() { SendMessage(hwndFrame, WM_COMMAND, IDM_TOOLBARITEM0 + TOOLBAR_CLIENT, 0); }
static void BenchFind()
{
    if (HWND hwndActive = GetActiveMDIChild())
        SendMessage(hwndActive, PM_FIND, 1, reinterpret_cast<LPARAM>(pszBenchFind));
}
/* The window's own going to a name without selecting it: the list's top
** at the name's closest entry, the navigators' page of its letter. */
static void BenchGoTo(const char* pszName)
{
    if (HWND hwndActive = GetActiveMDIChild())
        SendMessage(hwndActive, PM_FIND, 0, reinterpret_cast<LPARAM>(pszName));
}
static void BenchFirstPage() { BenchGoTo("0"); }
static void BenchLastPage() { BenchGoTo("ZZZZZZZZZZ"); }
static const BENCHSTEP aBenchSteps[] = {
    {"client-window", BenchOpen},
    {"find", BenchFind},
    {nullptr, BenchFirstPage},
    {"last-page", BenchLastPage},
};

/* CARDINEX_BENCH_DRAWER=KIND (for timing a drawer: 0 Work Forms, 1 Paid,
** 2 Unpaid Invoices): as above, then the launch pad's Files command, and
** the drawer opened as its front in the cabinet opens it, timed until the
** paint after it is done. */
static WORD wBenchDrawer = DRAWERNO_WORKFORMS;
static void BenchOpenBilling() { SendMessage(hwndFrame, WM_COMMAND, IDM_TOOLBARITEM0 + TOOLBAR_FILES, 0); }
static void BenchOpenDrawer()
{
    if (HWND hwndBilling = GetActiveMDIChild())
        SendMessage(hwndBilling, WM_COMMAND, IDC_CABINET,
                    MAKELPARAM(GetDlgItem(hwndBilling, IDC_CABINET), wBenchDrawer));
}
static const BENCHSTEP aDrawerSteps[] = {
    {nullptr, BenchOpenBilling},
    {"drawer-open", BenchOpenDrawer},
};

static const BENCHSTEP* pBenchSteps = aBenchSteps;
static int nBenchSteps = static_cast<int>(sizeof aBenchSteps / sizeof aBenchSteps[0]);

static void BenchNextStep(HWND, UINT, UINT idTimer, DWORD)
{
    KillTimer(0, idTimer);
    auto now = std::chrono::steady_clock::now();
    if (nBenchStep > 0 && pBenchSteps[nBenchStep - 1].pszName)
        std::fprintf(stderr, "%s: %.2f ms\n", pBenchSteps[nBenchStep - 1].pszName,
                     std::chrono::duration<double, std::milli>(now - tBenchStart).count());
    if (nBenchStep == nBenchSteps) {
        std::fprintf(stderr, "rss-before: %ld kB\npeak-before: %ld kB\nrss-after: %ld kB\npeak-after: %ld kB\n",
                     lBenchRssBefore, lBenchPeakBefore, StatusKb("VmRSS"), StatusKb("VmHWM"));
        PostQuitMessage(0);
        return;
    }
    if (nBenchStep == 0) {
        lBenchRssBefore = StatusKb("VmRSS");
        lBenchPeakBefore = StatusKb("VmHWM");
    }
    tBenchStart = std::chrono::steady_clock::now();
    pBenchSteps[nBenchStep++].pfnAct();
    SetTimer(0, 0, 1, BenchNextStep);
}
static int LogonThenBench(HWND hwnd)
{
    SetTimer(0, 0, 1, AnswerLogon);
    int rc = Logon(hwnd);
    SetTimer(0, 0, 1, BenchNextStep);
    return rc;
}

int main(int argc, char** argv)
{
    if (!PlatformStartWindowSystem()) {
        std::fprintf(stderr, "cardinex: cannot start the window system\n");
        return 1;
    }
    CxRegisterAppResources();
    /* Printer DCs and information contexts come from the print system. */
    PrinterInstall();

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
    if (const char* q = std::getenv("CARDINEX_BENCH_CLIENTS"); q && *q) {
        pszBenchFind = q;
        SetLogonProc(LogonThenBench);
    }
    if (const char* q = std::getenv("CARDINEX_BENCH_DRAWER"); q && *q >= '0' && *q <= '2') {
        static const WORD aDrawerOfKind[3] = {DRAWERNO_WORKFORMS, DRAWERNO_PAID, DRAWERNO_UNPAID};
        wBenchDrawer = aDrawerOfKind[*q - '0'];
        pBenchSteps = aDrawerSteps;
        nBenchSteps = static_cast<int>(sizeof aDrawerSteps / sizeof aDrawerSteps[0]);
        SetLogonProc(LogonThenBench);
    }
    char szCmdLine[] = "";
    return WinMain(1, 0, szCmdLine, nCmdShow);
}
