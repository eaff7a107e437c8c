/*
** Entry points of dialogs and services that the program does not have yet
** (see pending.h). The logon lets the user in, as a logon without a
** password would; the backup says it cannot be made; the rest beep.
*/
#include "shell/pending.h"

#include "platform/core/message_box.h"
#include "shell/globals.h"

static const char szBackupNotAvailable[] = "Backup is not available in this version of Cardinex.";

int RunBackup(HWND hwndOwner)
{
    MessageBox(hwndOwner, szBackupNotAvailable, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void ShowCreditsDialog(HWND /* hwndOwner */)
{
    MessageBeep(0);
}

int RunLogon(HWND /* hwndOwner */)
{
    return 1;
}

int RunFrameDialog(HWND /* hwndOwner */, UINT /* idCommand */)
{
    MessageBeep(0);
    return 0;
}
