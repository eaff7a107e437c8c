/*
** The program's backup and restore (see backup_dialog.h).
*/
#include "archive/backup_dialog.h"

#include "archive/archive_profile.h"
#include "archive/restore.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/profile.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/loop.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kProgressMs = 100;   /* the progress line changes at most this often */

/* The backup or restore under way: its dialog, its progress line, and
** whether its Cancel was pressed. One at a time (the dialogs are modal). */
struct PROGRESSLINE {
    HWND hDlg;
    int idLine;
    BOOL bBusy;
    BOOL bCancelled;
    DWORD dwShown;
    int nStage;
};
PROGRESSLINE line;

std::string text(UINT ids)
{
    char sz[256];
    LoadString(0, ids, sz, sizeof sz);
    return sz;
}

/* The progress function of the backup and restore: the line shows the step
** and its percentage; the dialog's messages are handled meanwhile, so that
** its Cancel can be pressed. */
BOOL showProgress(void*, int stage, int percent)
{
    if (!line.hDlg)
        return TRUE;
    DWORD now = GetTickCount();
    if (line.idLine && (stage != line.nStage || now - line.dwShown >= kProgressMs)) {
        line.nStage = stage;
        line.dwShown = now;
        UINT ids = stage <= BACKUP_STAGE_PACK ? IDS_BACKUPPROGRESS
                   : stage == RESTORE_STAGE_CHECK ? IDS_CHECKPROGRESS
                                                  : IDS_RESTOREPROGRESS;
        char sz[128];
        std::snprintf(sz, sizeof sz, text(IDS_BACKUPPERCENT).c_str(), text(ids).c_str(), percent);
        SetDlgItemText(line.hDlg, line.idLine, sz);
        UpdateWindow(line.hDlg);
    }
    DialogPumpInput(line.hDlg, &line.bCancelled);
    SetCursor(LoadCursor(0, IDC_WAIT));
    /* From the swap on a restore cannot be stopped. */
    return stage == RESTORE_STAGE_SWAP && percent > 0 ? TRUE : !line.bCancelled;
}

/* Starts a run in the dialog: the fields that would start another are off. */
HCURSOR beginRun(HWND hDlg, int idLine, int idField)
{
    line = PROGRESSLINE {hDlg, idLine, TRUE, FALSE, 0, -1};
    EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
    if (idField)
        EnableWindow(GetDlgItem(hDlg, idField), FALSE);
    return SetCursor(LoadCursor(0, IDC_WAIT));
}

void endRun(HWND hDlg, int idField, HCURSOR hcurOld)
{
    if (IsWindow(hDlg)) {
        if (line.idLine)
            SetDlgItemText(hDlg, line.idLine, "");
        EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
        if (idField)
            EnableWindow(GetDlgItem(hDlg, idField), TRUE);
    }
    line = PROGRESSLINE {};
    SetCursor(hcurOld);
}

/* Whether the name may be written: not a directory, and an existing file
** only after the question (it stays until the new backup is complete). */
bool mayWrite(HWND hDlg, LPCSTR pszFile)
{
    OFSTRUCT ofs {};
    if (!*pszFile || OpenFile(pszFile, &ofs, OF_PARSE) == HFILE_ERROR || PlatformIsDirectory(pszFile)) {
        MessageBox(hDlg, text(IDS_BADFILENAME).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (PlatformGetFileSize(pszFile) >= 0 &&
        MessageBox(hDlg, text(IDS_BACKUPEXISTS).c_str(), text(IDS_WARNINGCAPTION).c_str(),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    return true;
}

/* "Backup": the backup, then the flag and the directory. */
void onBackup(HWND hDlg)
{
    char szFile[CCH_BACKUPNAME] = {};
    GetDlgItemText(hDlg, IDC_BACKUP_FILENAME, szFile, sizeof szFile);
    if (!mayWrite(hDlg, szFile))
        return;
    char szDir[64] = {};
    char szTable[64 + 1] = {};
    GetDataBasePath(szDir);
    GetEncodeTableName(szTable);
    BACKUPOPTIONS o {};
    o.archive.pszTable = szTable;
    o.pfnProgress = showProgress;
    HCURSOR hcurOld = beginRun(hDlg, IDC_BACKUP_PROGRESS, IDC_BACKUP_FILENAME);
    int rc = BackupOffice(hDlg, szDir, szFile, &o);
    endRun(hDlg, IDC_BACKUP_FILENAME, hcurOld);
    if (rc != BACKUP_DONE)
        return;
    bBackupFlag = 0;
    SetBackupFlag();
    SetBackupFilePath(szFile);
    EndDialog(hDlg, 1);
}

} // namespace

void GetBackupFileName(LPSTR out)
{
    char szDir[64 + 1] = {};
    char szDate[16] = {};
    GetBackupPathName(szDir);
    GetTodaysDate(szDate);
    for (char* p = szDate; *p; ++p)
        if (*p == '/')
            *p = '-';
    std::snprintf(out, CCH_BACKUPNAME, "%s%s.PAC", szDir, szDate);
}

BOOL BACKUPDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        hwndModalDLG = hDlg;
        SetWindowText(hDlg, text(IDS_BACKUPCAPTION).c_str());
        char szFile[CCH_BACKUPNAME];
        GetBackupFileName(szFile);
        SendDlgItemMessage(hDlg, IDC_BACKUP_FILENAME, EM_LIMITTEXT, CCH_BACKUPNAME - 1, 0);
        SetDlgItemText(hDlg, IDC_BACKUP_FILENAME, szFile);
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            if (!line.bBusy)
                onBackup(hDlg);
            return TRUE;
        case IDCANCEL:
            if (line.bBusy)
                line.bCancelled = TRUE;
            else
                EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ExecBackup(HWND hwnd)
{
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = LoadGenericDialog(hwnd, IDS_BACKUPDIALOG, BACKUPDLG);
    hwndModalDLG = hwndModalBefore;
    return nResult == 1 ? 1 : 0;
}

int RestoreFromFile(HWND hDlg, LPCSTR pszFile, int idProgress)
{
    /* The dialog's messages are handled while a restore runs: a second
    ** one cannot start meanwhile. */
    if (line.bBusy)
        return 0;
    if (MessageBox(hDlg, text(IDS_RESTORECONFIRM).c_str(), text(IDS_WARNINGCAPTION).c_str(),
                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return 0;
    /* The restore replaces the office file: no database may be open. */
    for (SHORT slot = SLOT_ACT; slot <= SLOT_GEN; ++slot)
        dbv_Close(slot);
    char szDir[64] = {};
    char szTable[64 + 1] = {};
    GetDataBasePath(szDir);
    GetDecodeTableName(szTable);
    BACKUPOPTIONS o {};
    o.archive.pszTable = szTable;
    o.pfnProgress = showProgress;
    HCURSOR hcurOld = beginRun(hDlg, idProgress, 0);
    int rc = RestoreOffice(hDlg, pszFile, szDir, &o);
    endRun(hDlg, 0, hcurOld);
    SetBackupFilePath(pszFile);
    if (rc != BACKUP_DONE)
        return 0;
    bBackupFlag = 0;
    SetBackupFlag();
    return 1;
}

BOOL RestoreCancel()
{
    if (!line.bBusy)
        return FALSE;
    line.bCancelled = TRUE;
    return TRUE;
}
