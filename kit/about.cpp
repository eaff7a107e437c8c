/*
** The About box and the credits dialog (about.h). Both are templates with
** fixed texts; their procedures centre them, keep hwndModalDLG, and close
** on OK, Cancel (Escape) or the system menu.
*/
#include "kit/about.h"

#include "platform/message_box.h"
#include "platform/dialog.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "resources/ids/app.h"

void CenterOnScreen(HWND hwnd)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    SetWindowPos(hwnd, 0, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

/* The common procedure of the two boxes. */
static BOOL SimpleBox(HWND hDlg, UINT msg, WPARAM wParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        hwndModalDLG = hDlg;
        CenterOnScreen(hDlg);
        /* The focus is set before the dialog is first shown, so that the
        ** button is drawn with the rest of it. */
        SetFocus(GetDlgItem(hDlg, IDOK));
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, 1);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(hDlg, 1);
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

BOOL ABOUTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    return SimpleBox(hDlg, msg, wParam);
}

BOOL CREDITSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    return SimpleBox(hDlg, msg, wParam);
}

void ShowAboutDialog(HWND hwndOwner)
{
    LoadGenericDialog(hwndOwner, IDS_ABOUTDIALOG, ABOUTDLG);
}

void ShowCreditsDialog(HWND hwndOwner)
{
    LoadGenericDialog(hwndOwner, IDS_CREDITSDIALOG, CREDITSDLG);
}
