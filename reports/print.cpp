/*
** The current printer and the printing loop (print.h).
**
** PrintMetaArray, in order:
**   1. a printer DC of the current printer, else "Not enough resources to
**      complete request." and nothing is printed;
**   2. the modeless abort dialog ("Printing", "Spooling " and the title),
**      owned by the modal dialog or else the frame; the frame is disabled;
**      the abort procedure is installed and the abort flag cleared;
**   3. one print job per copy: each page is played in twips between
**      StartPage and EndPage; a failed step or the abort flag ends the
**      copy, and once the user has cancelled no further copy is started;
**   4. an error that the printing layer has not told yet is told here by
**      its code (the five messages of the printer errors);
**   5. the frame (and the modal dialog) are enabled again, the abort dialog
**      and the printer DC go.
*/
#include "reports/print.h"

#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/loop.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "resources/ids/app.h"

#include <cstdio>
#include <cstring>

/* The state of the print run; it exists only during PrintMetaArray. */
static BOOL bAbortPrint = FALSE;
static HWND hDlgAbort = 0;

static void PrintWarning(UINT idText)
{
    char text[256];
    LoadString(hInst, idText, text, sizeof text);
    MessageBox(hwndFrame, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

/* The three parts of the default printer's device entry "name,driver,port"
** (the port is the rest, which may hold commas). FALSE when one is empty. */
static BOOL DeviceParts(char* szName, char* szDriver, char* szPort, int cch)
{
    char entry[512];
    PrinterGetDefaultDevice(entry, sizeof entry);
    const char* comma1 = std::strchr(entry, ',');
    const char* comma2 = comma1 ? std::strchr(comma1 + 1, ',') : nullptr;
    if (!comma2)
        return FALSE;
    std::snprintf(szName, static_cast<size_t>(cch), "%.*s", static_cast<int>(comma1 - entry), entry);
    std::snprintf(szDriver, static_cast<size_t>(cch), "%.*s", static_cast<int>(comma2 - comma1 - 1), comma1 + 1);
    std::snprintf(szPort, static_cast<size_t>(cch), "%s", comma2 + 1);
    return szName[0] && szDriver[0] && szPort[0];
}

HDC GetCurrentPrinterDC()
{
    char szName[256], szDriver[256], szPort[256];
    if (!DeviceParts(szName, szDriver, szPort, sizeof szName))
        return 0;
    return CreateDC(szDriver, szName, szPort, nullptr);
}

HDC GetCurrentReportIC()
{
    char szName[256], szDriver[256], szPort[256];
    HDC hic = 0;
    if (DeviceParts(szName, szDriver, szPort, sizeof szName))
        hic = CreateIC(szDriver, szName, szPort, nullptr);
    return hic ? hic : CreateIC("DISPLAY", nullptr, nullptr, nullptr);
}

void GetCurrentPrinterDriver(LPSTR szOut)
{
    char szName[256], szDriver[256], szPort[256];
    szOut[0] = 0;
    if (DeviceParts(szName, szDriver, szPort, sizeof szName))
        std::snprintf(szOut, 20, "%.15s.DRV", szDriver);
}

int CanPrint()
{
    HDC hdc = GetCurrentPrinterDC();
    if (!hdc)
        return 0;
    DeleteDC(hdc);
    return 1;
}

void CheckPrintButton(HWND hDlg)
{
    if (!CanPrint())
        EnableWindow(GetDlgItem(hDlg, IDOK), FALSE);
}

/* ---- The abort dialog and procedure --------------------------------------- */

BOOL PRINTABORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(hDlg, IDCANCEL));
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            bAbortPrint = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        bAbortPrint = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL PRINTABORTPROC(HDC, int)
{
    MSG msg;
    while (!bAbortPrint && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            /* The program is ending: stop printing, keep the quit. */
            PostQuitMessage(static_cast<int>(msg.wParam));
            bAbortPrint = TRUE;
            break;
        }
        if (!hDlgAbort || !IsDialogMessage(hDlgAbort, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return !bAbortPrint;
}

/* ---- Printing ------------------------------------------------------------- */

/* One job: every page in twips. Returns the last printer result. */
static int PrintCopy(HDC hdc, const HMETAFILE* aPages, int nPages, LPCSTR szTitle)
{
    DOCINFO di { sizeof(DOCINFO), szTitle, nullptr };
    int rc = StartDoc(hdc, &di);
    if (rc <= 0)
        return rc;
    for (int i = 0; i < nPages && !bAbortPrint; i++) {
        if ((rc = StartPage(hdc)) <= 0)
            return rc;
        SaveDC(hdc);
        SetPrinterTwipsMapMode(hdc);
        PlayMetaFile(hdc, aPages[i]);
        RestoreDC(hdc, -1);
        if ((rc = EndPage(hdc)) <= 0)
            return rc;
    }
    if (bAbortPrint) {
        AbortDoc(hdc);
        return SP_APPABORT;
    }
    return EndDoc(hdc);
}

/* Tells an error that the printing layer has not told. */
static void ReportPrintError(int rc)
{
    if (rc >= 0 || !(rc & SP_NOTREPORTED))
        return;
    switch (rc) {
    case SP_OUTOFMEMORY: PrintWarning(IDS_NOMEMORY); break;
    case SP_OUTOFDISK: PrintWarning(IDS_NODISKSPACE); break;
    case SP_USERABORT: PrintWarning(IDS_CANCELLEDBYSPOOLER); break;
    case SP_APPABORT: PrintWarning(IDS_CANCELLEDBYUSER); break;
    default: PrintWarning(IDS_NOTSTARTED); break;
    }
}

/* Shows the abort dialog for the title. */
static void OpenAbortDialog(LPCSTR szTitle)
{
    char szName[16], text[128];
    LoadString(hInst, IDS_ABORTDIALOG, szName, sizeof szName);
    HWND hwndOwner = hwndModalDLG ? hwndModalDLG : hwndFrame;
    hDlgAbort = CreateDialog(hInst, szName, hwndOwner, PRINTABORTDLG);
    if (!hDlgAbort)
        return;
    int n = LoadString(hInst, IDS_SPOOLING, text, sizeof text);
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s", szTitle ? szTitle : "");
    SetDlgItemText(hDlgAbort, IDC_ABORTTEXT, text);
    ShowWindow(hDlgAbort, SW_SHOWNORMAL);
    UpdateWindow(hDlgAbort);
}

int PrintMetaArray(HGLOBAL hPages, int nPages, int nCopies, LPCSTR szTitle)
{
    /* 1. */
    HDC hdc = GetCurrentPrinterDC();
    if (!hdc) {
        PrintWarning(IDS_NORESOURCES);
        return 0;
    }
    /* 2. */
    bAbortPrint = FALSE;
    OpenAbortDialog(szTitle);
    if (hwndFrame)
        EnableWindow(hwndFrame, FALSE);
    SetAbortProc(hdc, PRINTABORTPROC);
    /* 3. */
    int rc = 1;
    int nPrinted = 0;
    const HMETAFILE* aPages = hPages ? static_cast<const HMETAFILE*>(GlobalLock(hPages)) : nullptr;
    if (nPages > 0 && !aPages)
        rc = SpReported(SP_ERROR);
    for (int copy = 0; copy < nCopies && rc > 0 && !bAbortPrint; copy++) {
        rc = PrintCopy(hdc, aPages, nPages, szTitle);
        nPrinted += rc > 0;
    }
    if (aPages)
        GlobalUnlock(hPages);
    /* 4. */
    ReportPrintError(rc);
    /* 5. */
    if (hwndFrame)
        EnableWindow(hwndFrame, TRUE);
    if (hwndModalDLG)
        EnableWindow(hwndModalDLG, TRUE);
    if (hDlgAbort)
        DestroyWindow(hDlgAbort);
    hDlgAbort = 0;
    DeleteDC(hdc);
    return nPrinted == nCopies && rc > 0 ? 1 : 0;
}
