/*
** Entry points of dialogs and services that the program does not have yet
** (see pending.h). The logon is the real one; the backup says, through the
** command table, that it is not available.
*/
#include "shell/pending.h"

#include "kit/commands.h"
#include "masters/logon.h"
#include "shell/commands.h"

int RunBackup(HWND hwndOwner)
{
    /* The same answer as the System menu's Backup command. */
    CommandNotAvailable(hwndOwner, IDM_BACKUP, 0);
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

DLGPROC WorkFormDialogProc()
{
    return nullptr;
}

DLGCOMMANDPROC WorkFormCommandProc()
{
    return nullptr;
}
