/*
** The columns dialog (see columns_dialog.h).
**
** Each column has a list whose entry i + 1 is column number i and whose
** first entry hides the column. The rows are read in a fixed order; a column
** number that an earlier row took is refused, the rows read before it
** keeping their new numbers.
*/
#include "masters/columns_dialog.h"

#include "forms/fields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

/* One row of the dialog: its list, its width field (0: none) and the layout
** fields they edit. */
struct COLUMNROW {
    int nList;
    int nWidth;
    SHORT COLLAYOUT::*pColumn;
    SHORT COLLAYOUT::*pColumnWidth;
};

/* The rows in the order they are read. The sixth work-form row is the
** client row (new work forms) or the taxable row (the work forms of a
** client). */
static const COLUMNROW aWorkFormRows[WORKFORM_COLUMNS] = {
    {IDC_COL_PRO, IDC_COL_PROWIDTH, &COLLAYOUT::nProCol, &COLLAYOUT::nProWidth},
    {IDC_COL_ACT, IDC_COL_ACTWIDTH, &COLLAYOUT::nActCol, &COLLAYOUT::nActWidth},
    {IDC_COL_PRJ, IDC_COL_PRJWIDTH, &COLLAYOUT::nPrjCol, &COLLAYOUT::nPrjWidth},
    {IDC_COL_FROM, 0, &COLLAYOUT::nFromCol, nullptr},
    {IDC_COL_TO, 0, &COLLAYOUT::nToCol, nullptr},
    {IDC_COL_CLI, IDC_COL_CLIWIDTH, &COLLAYOUT::nCliCol, &COLLAYOUT::nCliWidth},
};
static const COLUMNROW rowTaxable = {IDC_COL_TAX, IDC_COL_TAXWIDTH, &COLLAYOUT::nTaxCol, &COLLAYOUT::nTaxWidth};
static const COLUMNROW aInvoiceRows[INVOICE_COLUMNS] = {
    {IDC_COL_INVNUM, 0, &COLLAYOUT::nInvNumCol, nullptr},
    {IDC_COL_INVDATE, 0, &COLLAYOUT::nInvDateCol, nullptr},
    {IDC_COL_AMOUNT, 0, &COLLAYOUT::nAmountCol, nullptr},
};

/* The dialog being shown. */
struct COLUMNSSTATE {
    COLLAYOUT* pLayout;
    COLUMNROW aRows[WORKFORM_COLUMNS];
    int nRows;
};
static COLUMNSSTATE state;

static BOOL IsWorkFormLayout(const COLLAYOUT* pLayout)
{
    return pLayout->nType == COLLAYOUT_NEWWIPS || pLayout->nType == COLLAYOUT_WIPS;
}

void InitColumnsCombo(HWND hDlg, int nID, int nColumns, int nColumn)
{
    SendDlgItemMessage(hDlg, nID, CB_RESETCONTENT, 0, 0);
    char szEntry[48], szColumn[32];
    LoadString(hInst, IDS_DONOTDISPLAY, szEntry, sizeof szEntry);
    SendDlgItemMessage(hDlg, nID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szEntry));
    LoadString(hInst, IDS_COLUMNNUMBER, szColumn, sizeof szColumn);
    for (int i = 1; i <= nColumns; ++i) {
        std::snprintf(szEntry, sizeof szEntry, "%s%d", szColumn, i);
        SendDlgItemMessage(hDlg, nID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szEntry));
    }
    int nSel = nColumn >= 0 && nColumn < nColumns ? nColumn + 1 : 0;
    SendDlgItemMessage(hDlg, nID, CB_SETCURSEL, static_cast<WPARAM>(nSel), 0);
}

/* The labels of the word columns: the words with ":" and accelerator
** letters of their own, clear of From date, To date and taXable. */
static void LabelWordColumns(HWND hDlg, BOOL bClient)
{
    TERMINOLOGY words {};
    GetTerminologyWords(&words);
    char szExcluded[16];
    LoadString(hInst, IDS_EXCLUDECOLUMNS, szExcluded, sizeof szExcluded);
    struct LABEL {
        int nID;
        const char* pszWord;
    };
    const LABEL aLabels[4] = {{IDC_COL_PROLABEL, words.szProfessional},
                              {IDC_COL_ACTLABEL, words.szActivity},
                              {IDC_COL_PRJLABEL, words.szProject},
                              {IDC_COL_CLILABEL, words.szClient}};
    for (int i = 0; i < (bClient ? 4 : 3); ++i) {
        char szLabel[24];
        std::snprintf(szLabel, sizeof szLabel - 2, "%s", aLabels[i].pszWord);
        char ch = SetAccKey(szLabel, szExcluded);
        std::strcat(szLabel, ":");
        size_t n = std::strlen(szExcluded);
        if (ch && n + 1 < sizeof szExcluded) {
            szExcluded[n] = ch;
            szExcluded[n + 1] = '\0';
        }
        SetDlgItemText(hDlg, aLabels[i].nID, szLabel);
    }
}

static void ShowRow(HWND hDlg, const COLUMNROW& row, int nLabel, BOOL bShow)
{
    for (int id : {row.nList, row.nWidth, nLabel})
        if (id)
            ShowWindow(GetDlgItem(hDlg, id), bShow ? SW_SHOW : SW_HIDE);
}

static BOOL ColumnsInit(HWND hDlg, COLLAYOUT* pLayout)
{
    hwndModalDLG = hDlg;
    state = COLUMNSSTATE {};
    bErrorReported = FALSE;
    state.pLayout = pLayout;
    char szExplain[160];
    LoadString(hInst, IDS_COLUMNSEXPLAIN, szExplain, sizeof szExplain);
    SetDlgItemText(hDlg, IDC_COL_EXPLAIN, szExplain);
    int nColumns;
    if (IsWorkFormLayout(pLayout)) {
        BOOL bClient = pLayout->nType == COLLAYOUT_NEWWIPS;
        std::memcpy(state.aRows, aWorkFormRows, sizeof aWorkFormRows);
        if (!bClient)
            state.aRows[WORKFORM_COLUMNS - 1] = rowTaxable;
        state.nRows = WORKFORM_COLUMNS;
        nColumns = WORKFORM_COLUMNS;
        /* The other of client and taxable is not offered: hidden and off. */
        if (bClient)
            pLayout->nTaxCol = -1;
        else
            pLayout->nCliCol = -1;
        ShowRow(hDlg, aWorkFormRows[WORKFORM_COLUMNS - 1], IDC_COL_CLILABEL, bClient);
        ShowRow(hDlg, rowTaxable, IDC_COL_TAXLABEL, !bClient);
        LabelWordColumns(hDlg, bClient);
    } else {
        std::memcpy(state.aRows, aInvoiceRows, sizeof aInvoiceRows);
        state.nRows = INVOICE_COLUMNS;
        nColumns = INVOICE_COLUMNS;
        SetDlgItemText(hDlg, IDC_COL_DATELABEL, pLayout->nType == COLLAYOUT_PAID ? "&Date paid:" : "&Due date:");
    }
    for (int i = 0; i < state.nRows; ++i) {
        const COLUMNROW& row = state.aRows[i];
        InitColumnsCombo(hDlg, row.nList, nColumns, pLayout->*row.pColumn);
        if (row.nWidth)
            SetDlgItemInt(hDlg, row.nWidth, static_cast<UINT>(pLayout->*row.pColumnWidth), FALSE);
    }
    CenterDialogBox(hDlg);
    return TRUE;
}

/* OK: the columns as read, each number once ("Do not display" as often as
** wanted), then the widths. */
static void ColumnsOK(HWND hDlg)
{
    BOOL abTaken[WORKFORM_COLUMNS] = {};
    for (int i = 0; i < state.nRows; ++i) {
        const COLUMNROW& row = state.aRows[i];
        LRESULT nSel = SendDlgItemMessage(hDlg, row.nList, CB_GETCURSEL, 0, 0);
        int nColumn = nSel > 0 ? static_cast<int>(nSel) - 1 : -1;
        if (nColumn >= 0 && abTaken[nColumn]) {
            char szText[64];
            LoadString(hInst, IDS_DUPCOLUMNS, szText, sizeof szText);
            MessageBox(hDlg, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
            bErrorReported = TRUE;
            DlgFocusFieldLater(hDlg, row.nList);
            return;
        }
        if (nColumn >= 0)
            abTaken[nColumn] = TRUE;
        state.pLayout->*row.pColumn = static_cast<SHORT>(nColumn);
    }
    for (int i = 0; i < state.nRows; ++i) {
        const COLUMNROW& row = state.aRows[i];
        if (row.nWidth)
            state.pLayout->*row.pColumnWidth = static_cast<SHORT>(GetDlgItemInt(hDlg, row.nWidth, nullptr, FALSE));
    }
    EndDialog(hDlg, 1);
}

BOOL COLUMNSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return ColumnsInit(hDlg, reinterpret_cast<COLLAYOUT*>(lParam));
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            ColumnsOK(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        /* Leaving a width field rewrites it as the whole number it reads as. */
        if (HIWORD(lParam) == EN_KILLFOCUS) {
            int nID = static_cast<int>(wParam);
            SetDlgItemInt(hDlg, nID, GetDlgItemInt(hDlg, nID, nullptr, FALSE), FALSE);
            return TRUE;
        }
        return FALSE;
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_COLUMNS;
        return TRUE;
    case WM_DESTROY:
        state = COLUMNSSTATE {};
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int ColumnsDialog(HWND hwndOwner, COLLAYOUT* pLayout)
{
    if (!pLayout || pLayout->nType < COLLAYOUT_NEWWIPS || pLayout->nType > COLLAYOUT_UNPAID)
        return 0;
    UINT idTemplate = IsWorkFormLayout(pLayout) ? IDS_WIPCOLUMNSDIALOG : IDS_INVOICECOLUMNSDIALOG;
    return LoadGenericParamDialog(hwndOwner, idTemplate, COLUMNSDLG, reinterpret_cast<LPARAM>(pLayout)) == 1 ? 1 : 0;
}
