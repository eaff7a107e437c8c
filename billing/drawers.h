/*
** The commands of the three billing drawers: the handlers that a drawer
** window (kit/drawer_window.h) calls with the commands of its menu. They
** act on the front folder of the drawer's folder window and on the
** selected items: the list box's selection of the front folder and the
** marks the data store keeps for the other folders.
**
**   Work Forms (menu "&Form"): New, Open, Delete, Export, Count, the
**   selection commands, Work in process, Make invoice, Automatic
**   invoicing, the sorts and Columns. A folder is in process while its
**   client has an invoice in process or its invoice window is open; its
**   work forms are neither opened nor deleted here.
**   Unpaid Invoices and Paid Invoices (menu "&Invoice"): Open, Count, the
**   selection commands, the payment commands, the sorts and Columns.
*/
#pragma once

#include "platform/wintypes.h"

/* The drawers' command handlers: the drawer window and the command. */
void WipsCommand(HWND hwndDrawer, WPARAM wCommand);
void UnpaidCommand(HWND hwndDrawer, WPARAM wCommand);
void PaidCommand(HWND hwndDrawer, WPARAM wCommand);
