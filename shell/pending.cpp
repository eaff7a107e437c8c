/*
** Entry points of dialogs and services that the program does not have yet
** (see pending.h). The logon lets the user in, as a logon without a
** password would; the backup says it cannot be made; the rest beep.
** The logon, the Security dialog and the About box are the real ones.
*/
#include "shell/pending.h"

#include "masters/logon.h"
#include "platform/core/message_box.h"
#include "kit/about.h"
#include "kit/globals.h"
#include "shell/menus.h"

static const char szBackupNotAvailable[] = "Backup is not available in this version of Cardinex.";

int RunBackup(HWND hwndOwner)
{
    MessageBox(hwndOwner, szBackupNotAvailable, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

static LOGONPROC pfnLogon = nullptr;

void SetLogonProc(LOGONPROC pfn)
{
    pfnLogon = pfn;
}

int RunLogon(HWND hwndOwner)
{
    return pfnLogon ? pfnLogon(hwndOwner) : Logon(hwndOwner);
}

int RunFrameDialog(HWND hwndOwner, UINT idCommand)
{
    switch (idCommand) {
    case IDM_SECURITY:
        return SecurityDialog(hwndOwner);
    case IDM_ABOUT:
        ShowAboutDialog(hwndOwner);
        return 1;
    }
    MessageBeep(0);
    return 0;
}
