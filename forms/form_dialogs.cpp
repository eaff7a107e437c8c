/*
** The entry of the form dialogs for the windows that open forms (see
** form_dialogs.h): the request code picks the dialog.
*/
#include "forms/form_dialogs.h"

#include "forms/expense_form.h"
#include "forms/fixed_form.h"
#include "forms/time_form.h"
#include "kit/dialogs.h"
#include "platform/memory.h"
#include "resources/ids/app.h"
#include "store/records.h"

int RunWorkFormDialog(HWND hwndOwner, HLOCAL hBlock, SHORT nMode)
{
    const auto* pBlock = static_cast<const REQMEMBER*>(LocalLock(hBlock));
    if (!pBlock)
        return 0;
    SHORT nCode = pBlock->nCode;
    LocalUnlock(hBlock);

    UINT idTemplate;
    DLGPROC pfnDlg;
    switch (nCode) {
    case RQ_NEWTIMEFORM:
    case RQ_WIPTIMEFORM:
        idTemplate = IDS_TIMEFORMDIALOG;
        pfnDlg = TIMEFORMDLG;
        break;
    case RQ_NEWEXPENSEFORM:
    case RQ_WIPEXPENSEFORM:
        idTemplate = IDS_EXPENSEFORMDIALOG;
        pfnDlg = EXPENSEFORMDLG;
        break;
    case RQ_NEWFIXEDFORM:
    case RQ_WIPFIXEDFORM:
        idTemplate = IDS_FIXEDFORMDIALOG;
        pfnDlg = FIXEDCHARGEFORMDLG;
        break;
    default:
        return 0;
    }
    /* A block too small for its form would be written past its end. */
    const REQUESTINFO* pInfo = RequestInfo(nCode);
    if (!pInfo || LocalSize(hBlock) < pInfo->cbBlock)
        return 0;
    if (nMode != FORM_NEW && nMode != FORM_EXISTING)
        return 0;
    int nResult = LoadGenericParamDialog(hwndOwner, idTemplate, pfnDlg, MAKELPARAM(hBlock, nMode));
    return nResult == 1 ? 1 : 0;
}
