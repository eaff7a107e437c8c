/*
** The printer set-up dialog ("Printer Setup", "D39"; print.h): the list
** "&Active printers" of every printer as its name, " on " and its port with
** the current printer selected; "Select" or a double click makes the
** selected printer the current one, "Setup..." sets the page (paper,
** orientation, margins) of the selected printer, "Cancel" leaves.
*/
#include "reports/print.h"

#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/window.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

constexpr int MAX_PRINTERS = 64;

/* The printers listed, by list index; the dialog is modal and single. */
static PRINTERINFO aPrinters[MAX_PRINTERS];
static int nPrinters = 0;

static BOOL SetupInit(HWND hDlg)
{
    hwndModalDLG = hDlg;
    nPrinters = PrinterEnum(aPrinters, MAX_PRINTERS);
    if (nPrinters > MAX_PRINTERS)
        nPrinters = MAX_PRINTERS;
    char entry[512];
    PrinterGetDefaultDevice(entry, sizeof entry);
    size_t nNameLen = std::strcspn(entry, ",");
    int iCurrent = -1;
    for (int i = 0; i < nPrinters; i++) {
        const PRINTERINFO& p = aPrinters[i];
        char line[sizeof p.szName + sizeof p.szPort + 8];
        std::snprintf(line, sizeof line, "%.79s on %.127s", p.szName, p.szPort);
        SendDlgItemMessage(hDlg, IDC_PRINTERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        if (iCurrent < 0 && std::strlen(aPrinters[i].szName) == nNameLen &&
            strncasecmp(aPrinters[i].szName, entry, nNameLen) == 0)
            iCurrent = i;
    }
    SendDlgItemMessage(hDlg, IDC_PRINTERS, LB_SETCURSEL, static_cast<WPARAM>(iCurrent < 0 ? 0 : iCurrent), 0);
    SetFocus(GetDlgItem(hDlg, IDC_PRINTERS));
    return FALSE;
}

/* The printer selected in the list, or nullptr. */
static const PRINTERINFO* Selected(HWND hDlg)
{
    LRESULT i = SendDlgItemMessage(hDlg, IDC_PRINTERS, LB_GETCURSEL, 0, 0);
    return i >= 0 && i < nPrinters ? &aPrinters[i] : nullptr;
}

static void SetupSelect(HWND hDlg)
{
    const PRINTERINFO* p = Selected(hDlg);
    int rc = p && PrinterSetDefault(p) ? 1 : 0;
    EndDialog(hDlg, rc);
}

BOOL PRINTERSETUPDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return SetupInit(hDlg);
    case WM_COMMAND:
        switch (wParam) {
        case IDC_PRINTERS:
            if (HIWORD(lParam) == LBN_DBLCLK)
                SetupSelect(hDlg);
            return TRUE;
        case IDOK:
            SetupSelect(hDlg);
            return TRUE;
        case IDC_SETUP:
            if (const PRINTERINFO* p = Selected(hDlg))
                PrinterPageSetup(hDlg, p->szName, p->szDriver, p->szPort);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_PRINTERSETUP;
        return TRUE;
    case WM_DESTROY:
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

int PrinterSetup(HWND hwndOwner)
{
    return LoadGenericDialog(hwndOwner, IDS_PRINTERSETUPDIALOG, PRINTERSETUPDLG) == 1 ? 1 : 0;
}
