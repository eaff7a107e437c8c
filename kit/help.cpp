/*
** Context help: F1 in dialogs through the message filter, the walk from the
** focused window up through its parents for a help topic, and the help
** viewer's entry points.
** The help window itself is the platform's (platform/help.h).
*/
#include "kit/help.h"

#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/help.h"
#include "platform/loop.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/profile.h"
#include "kit/commands.h"
#include "resources/ids/app.h"

/* Room for "HelpPath" (80) and the file name. */
static constexpr int CCH_HELPFILE = 96;

/* The viewer's title and messages. */
static constexpr HELPTEXTS kHelpTexts = {IDS_HELPCAPTION, IDS_HELPMISSING, IDS_HELPDAMAGED, IDS_HELPNOTOPIC};

LRESULT HELPMESSAGEFILTER(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode < 0)
        return DefHookProc(nCode, wParam, lParam, &lpfnWindowsHook);
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    if (nCode == MSGF_DIALOGBOX && pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
        PostMessage(hwndFrame, WM_COMMAND, IDM_HELPCONTEXT, 0);
        return 1;
    }
    return 0;
}

BOOL MainShowHelp(DWORD dwContext)
{
    char szHelpFile[CCH_HELPFILE];
    GetHelpFileName(szHelpFile, sizeof(szHelpFile));
    if (!ShowHelpContext(szHelpFile, dwContext, &kHelpTexts))
        return FALSE;
    IsHelpStarted = 1;
    return TRUE;
}

BOOL MainShowHelpIndex()
{
    char szHelpFile[CCH_HELPFILE];
    GetHelpFileName(szHelpFile, sizeof(szHelpFile));
    if (!ShowHelpIndex(szHelpFile, &kHelpTexts))
        return FALSE;
    IsHelpStarted = 1;
    return TRUE;
}

void MainContextHelp()
{
    dwHelpContext = 0;
    for (HWND hwnd = GetFocus(); hwnd && !dwHelpContext; hwnd = GetParent(hwnd))
        SendMessage(hwnd, PM_HELPCONTEXT, 0, 0);
    if (!dwHelpContext) {
        MessageBeep(0);
        return;
    }
    DWORD dwContext = dwHelpContext;
    dwHelpContext = 0;
    MainShowHelp(dwContext);
}
