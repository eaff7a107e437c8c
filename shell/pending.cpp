/*
** Entry points of dialogs and services that the program does not have yet
** (see pending.h). The logon and the backup are the real ones.
*/
#include "shell/pending.h"

#include "archive/backup_dialog.h"
#include "forms/form_window.h"
#include "kit/commands.h"
#include "masters/logon.h"
#include "shell/commands.h"

int RunBackup(HWND hwndOwner)
{
    /* The System menu's Backup dialog, owned by the launch pad. */
    return ExecBackup(hwndOwner);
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
    return FORMDLGPROC;
}

DLGCOMMANDPROC WorkFormCommandProc()
{
    return NewWipCommand;
}
