/*
** The invoice information of the System menu ("&Invoice info...", dialog
** "D30"): the late-fee terms (grace period, annual late fee) and the
** standard introduction of the invoice settings record (request code 121),
** the four aging periods of the closing settings record (122), and the next
** invoice number of the settings file.
*/
#pragma once

#include "platform/wintypes.h"

constexpr DWORD HELP_INVOICEINFO = 9;

/* Runs the dialog (command 38); 1 when it saved. */
int InvoiceInfoDialog(HWND hwndOwner);
BOOL INVOICEINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Moves the fields into the dialog's copies of the two records, marking the
** dialog modified for each difference, then checks that each aging period
** is at least the one before it. 1 when they are in order; 0 after the
** message for the last pair out of order (the focus then goes to that
** pair's first field). */
int InvoiceInfoStore(HWND hDlg);

/* The check behind it: 0 when p[0] <= p[1] <= p[2] <= p[3]; else the number
** (1 to 3) of the first period of the last pair out of order. */
int AgingPeriodOutOfOrder(const int aPeriods[4]);
