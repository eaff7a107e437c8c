/*
** The shell's generic modal dialogs (see dialogs.h).
**
** A dialog procedure sets hwndModalDLG when it starts and clears it when it
** ends. A modal dialog may open another (a page dialog from a record
** dialog, an invoice from a payment), and the inner one's end would leave
** hwndModalDLG cleared while the outer one is still shown; so the loaders
** put back the value they found once their dialog has ended.
*/
#include "kit/dialogs.h"

#include "platform/loop.h"

#include "platform/strings.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"

namespace {

/* Template names are short ("D42"); 32 characters leave room. */
constexpr int kTemplateNameMax = 32;

int RunDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg, LPARAM lParam)
{
    char szTemplate[kTemplateNameMax];
    if (!LoadString(hInst, idTemplate, szTemplate, sizeof szTemplate))
        return -1;
    HWND hwndModalBefore = hwndModalDLG;
    int nResult = DialogBoxParam(hInst, szTemplate, hwndOwner, pfnDlg, lParam);
    hwndModalDLG = IsWindow(hwndModalBefore) ? hwndModalBefore : 0;
    return nResult;
}

} // namespace

int LoadGenericDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg)
{
    return RunDialog(hwndOwner, idTemplate, pfnDlg, 0);
}

int LoadGenericParamDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg, LPARAM lParam)
{
    return RunDialog(hwndOwner, idTemplate, pfnDlg, lParam);
}

LRESULT LoadGenericReportDialog(HWND hwndOwner, UINT idTemplate, DLGPROC pfnDlg, LPARAM lParam)
{
    SendMessage(hwndOwner, PM_SELECTIONS, 1, 0);
    RunDialog(hwndOwner, idTemplate, pfnDlg, lParam);
    return SendMessage(hwndOwner, PM_SELECTIONS, 0, 0);
}

void DialogPumpInput(HWND hDlg, BOOL* pbStop)
{
    MSG msg;
    while (!*pbStop && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            *pbStop = TRUE;
            break;
        }
        if (!IsDialogMessage(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}
