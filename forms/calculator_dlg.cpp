/*
** The calculator dialog of the expense form (CALCULATEDLG, expense_form.h).
** The keys are buttons the dialog draws itself; what they compute is the
** machine of forms/calculator.h.
*/
#include <cstring>

#include "forms/calculator.h"
#include "forms/expense_form.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"

constexpr DWORD HELP_CALCULATE = 605;

/* The calculator being shown (one at a time: it is modal). */
static CALCULATOR calc;
static HWND hwndAmountField;

static void ShowDisplay(HWND hDlg)
{
    SetDlgItemText(hDlg, IDC_CALC_DISPLAY, calc.szDisplay);
}

/* The operation key of a control, 0 for none. */
static char OperationKey(int nID)
{
    switch (nID) {
    case IDC_CALC_ADD: return CALC_ADD;
    case IDC_CALC_SUBTRACT: return CALC_SUBTRACT;
    case IDC_CALC_MULTIPLY: return CALC_MULTIPLY;
    case IDC_CALC_DIVIDE: return CALC_DIVIDE;
    case IDC_CALC_EQUALS: return CALC_EQUALS;
    default: return 0;
    }
}

/* Applies an operation; the display shows its result or its message. */
static int Operate(HWND hDlg, char chKey)
{
    char szDivide[32], szOverflow[32];
    LoadString(hInst, IDS_DIVIDEBYZERO, szDivide, sizeof szDivide);
    LoadString(hInst, IDS_CALCOVERFLOW, szOverflow, sizeof szOverflow);
    int nResult = CalculatorOperation(&calc, chKey, szDivide, szOverflow);
    ShowDisplay(hDlg);
    return nResult;
}

/* A key: a black frame, inside it a light grey fill with the label, or the
** highlight colours while it is pressed. The label is the key's text
** without the "&" it begins with, so "&7" shows 7 and "&C" a C that is
** not underlined, while "C&E" keeps its underlined E. */
static void DrawKey(const DRAWITEMSTRUCT* pdis)
{
    if (pdis->CtlType != ODT_BUTTON)
        return;
    BOOL bPressed = (pdis->itemState & ODS_SELECTED) != 0;
    RECT rc = pdis->rcItem;
    FrameRect(pdis->hDC, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    rc = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    HBRUSH hbr = bPressed ? CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT))
                          : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    FillRect(pdis->hDC, &rc, hbr);
    if (bPressed)
        DeleteObject(hbr);
    char szText[16] = {};
    GetWindowText(pdis->hwndItem, szText, sizeof szText);
    int nOldMode = SetBkMode(pdis->hDC, TRANSPARENT);
    COLORREF crOld = SetTextColor(pdis->hDC, bPressed ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
    const char* pszLabel = szText[0] == '&' ? szText + 1 : szText;
    DrawText(pdis->hDC, pszLabel, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(pdis->hDC, crOld);
    SetBkMode(pdis->hDC, nOldMode);
}

static BOOL CalculateCommand(HWND hDlg, int nID)
{
    if (nID >= IDC_CALC_DIGIT0 && nID <= IDC_CALC_DIGIT0 + 9) {
        CalculatorDigit(&calc, nID - IDC_CALC_DIGIT0);
        ShowDisplay(hDlg);
        return TRUE;
    }
    if (char chKey = OperationKey(nID)) {
        Operate(hDlg, chKey);
        return TRUE;
    }
    switch (nID) {
    case IDC_CALC_POINT:
        CalculatorPoint(&calc);
        ShowDisplay(hDlg);
        return TRUE;
    case IDC_CALC_CLEAR:
        CalculatorClear(&calc);
        ShowDisplay(hDlg);
        return TRUE;
    case IDC_CALC_CLEARENTRY:
        CalculatorClearEntry(&calc);
        ShowDisplay(hDlg);
        return TRUE;
    case IDOK: {
        /* The pending operation first; a division by zero stays open. */
        if (Operate(hDlg, calc.chPending) == CALC_DIVIDEBYZERO)
            return TRUE;
        char sz[CALC_DISPLAY_TEXT];
        CalculatorResult(&calc, sz, sizeof sz);
        SetWindowText(hwndAmountField, sz);
        EndDialog(hDlg, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(hDlg, 0);
        return TRUE;
    }
    return FALSE;
}

BOOL CALCULATEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        hwndAmountField = static_cast<HWND>(lParam);
        char sz[CALC_DISPLAY_TEXT] = {};
        GetWindowText(hwndAmountField, sz, CALC_DISPLAY_CHARS + 1);
        CalculatorStart(&calc, sz);
        ShowDisplay(hDlg);
        hwndModalDLG = hDlg;
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(lParam) != BN_CLICKED)
            return FALSE;
        return CalculateCommand(hDlg, static_cast<int>(wParam));
    case WM_DRAWITEM:
        DrawKey(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_CALCULATE;
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}
