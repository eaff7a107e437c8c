/*
** Automatic invoicing: the Automatic Invoicing dialog ("D53", command 110
** of the Work Forms drawer), the runs that make an invoice in process for
** every client or for the clients of chosen folder colours, with a
** progress window whose Cancel stops between two clients, and the colour
** panel class "CN" that shows a folder colour beside each group's check box.
**
** The record side of a run is auto_invoice_run.h; here it is given the
** invoice numbers of the settings, the draft printing and the progress
** window, and the change notices are held back around it.
*/
#pragma once

#include "platform/wintypes.h"

/* Help context of the dialog. */
constexpr DWORD HELP_AUTOINVOICE = 621;

/* The groups: the folder colours 0-7. In the dialog the colour swatch of
** group g has id 8 + g and the group's check box id 100 + g. */
constexpr int AUTOINVOICE_GROUPS = 8;

/* Command 110: runs the Automatic Invoicing dialog owned by hwndOwner. */
void RunAutoInvoiceDialog(HWND hwndOwner);

/* The dialog procedure of "D53": ends with 1 after invoicing, 0 on Cancel. */
BOOL AUTOINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Makes the invoices in process of the clients of group nGroup (a folder
** colour 0-7, or -1 for every client) dated pszDate (a display date),
** printing a draft of each when bPrintDrafts. The warnings are owned by
** hDlg (0: the frame). Change notices are held back meanwhile; afterwards
** the change of the work-forms lists is announced once. Returns 1 when
** every folder was looked at, 0 when the progress window's Cancel stopped
** the run, -1 when a client's invoice could not be stored (the data
** store's message shown, the clients before it invoiced, it and those
** after it untouched); *pnInvoiced (may be nullptr) gets the number of
** invoices made. */
int AutoInvoice(HWND hDlg, int nGroup, BOOL bPrintDrafts, LPCSTR pszDate, LONG* pnInvoiced = nullptr);

/* The colour panel ("CN"). With style bit 1 or 4 a plain panel in the
** application workspace colour that takes no input; otherwise a swatch of
** the folder colour whose index is its control id modulo 8, framed in dark
** grey, which takes the focus and toggles the check box of id 100 + that
** index on a left click or the space bar. */
LRESULT STATICCOLORWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
