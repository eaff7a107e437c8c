/*
** Fixture of the billing drawer tests: the invoice window tests' office
** and program, the billing window opened from the launch pad, drawers
** opened as the cabinet opens them, and readers of the drawer's front
** folder.
*/
#pragma once

#include "tests/billing/invoice_fixture.h"

#include <string>
#include <vector>

class DrawerWindowTest : public InvoiceWindowTest {
protected:
    /* Opens the billing window with Alt+2 (the launch pad's "Files"). */
    HWND OpenBilling();
    static HWND BillingWindow();
    /* Opens drawer 1 to 3 as a command of the cabinet does; the drawer
    ** window, 0 when none opened. */
    HWND OpenDrawer(WORD wNumber);
    /* The front folder's item list of a drawer window. */
    static HWND FrontList(HWND hwndDrawer);
    static std::string WindowTitle(HWND hwnd);
    /* The folders of the Work Forms drawer, and a client's work forms
    ** there, as the data store's lists hold them. */
    static std::vector<std::string> FolderNamesNow();
    static std::vector<LONG> FormsOf(const char* client);
    /* Runs a command that shows a modal dialog; the dialog's caption ("" when
    ** none came), after it was closed with Escape. */
    std::string CaptionOfDialogOf(UINT idCommand);
    /* Files work forms of a second client, with its folder. */
    std::vector<LONG> FileFormsOf(const char* client, int n);
};
