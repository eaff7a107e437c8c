/*
** The billing window (class "C1"): the document window that the launch
** pad's "Files" opens. It holds the file cabinet (class "CC", child id 12)
** with the three drawers Work Forms, Unpaid Invoices and Paid Invoices, and
** opens and closes their drawer windows (class "CE", kit/drawer_window.h).
**
**   1. Creation: the cabinet is made and told which drawer windows are open
**      already (bit 1 Work Forms, 2 Unpaid, 4 Paid); the window takes the
**      place the arrangement gives placement code 13 for its natural size
**      (18 characters by 14 lines, 18 lines on a screen smaller than 640 by
**      480), and remembers its client size.
**   2. Sizing: the cabinet fills the client area inset by 5 pixels, but is
**      never laid out smaller than the remembered client size.
**   3. A command of the cabinet (id 12, the drawer number 1 to 3 in the high
**      word of lParam) opens that drawer's window; a drawer window that
**      ends posts WM_USER with itself, and the window clears the drawer's
**      global and has the cabinet draw that drawer closed.
*/
#pragma once

#include "platform/wintypes.h"

/* The window procedure of "C1". */
LRESULT BILLINGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The open drawer windows, 0 while closed. */
extern HWND hwndWips;
extern HWND hwndUnpaid;
extern HWND hwndPaid;

/* The cabinet's child id, and the drawer numbers it carries. */
constexpr int IDC_CABINET = 12;
constexpr WORD DRAWERNO_WORKFORMS = 1;
constexpr WORD DRAWERNO_UNPAID = 2;
constexpr WORD DRAWERNO_PAID = 3;

/* Help context of the billing window. */
constexpr DWORD HELP_BILLINGWINDOW = 450;

/* Opens the drawer whose number (1 to 3) is the high word of lParam, or
** brings its open window forward. An empty drawer is not opened: its
** message is shown and the cabinet draws it closed again. Returns the
** drawer window, 0 when none is open. */
HWND BillingCreateOpenDrawer(HWND hwndBilling, WPARAM wId, LPARAM lParam);

/* A drawer window ended: its global is cleared and the cabinet draws the
** drawer closed. */
void BillingCloseDrawer(HWND hwndBilling, HWND hwndDrawer);
