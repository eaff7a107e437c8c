/*
** The print preview: a full-screen dialog ("D40") that shows the recorded
** pages of a report, whole or at their actual size with scroll bars, pages
** through them and prints them. The preview owns the pages handed to it and
** deletes them when it closes.
*/
#pragma once

#include "platform/wintypes.h"

/* Private messages of the page area (class "CM", control 390). */
constexpr UINT PVM_INIT = 1024;        /* WM_USER: lParam the preview record (HLOCAL) */
constexpr UINT PVM_NEXT = 1025;        /* next page */
constexpr UINT PVM_PREVIOUS = 1026;    /* previous page */
constexpr UINT PVM_MODE = 1027;        /* wParam 0 whole page, 1 actual size */
constexpr UINT PVM_PRINT = 1028;       /* print every page */

/* Controls of the preview dialog. */
constexpr int IDC_PREVIEWAREA = 390;
constexpr int IDC_PREVIEWPAGE = 391;
constexpr int IDC_PREVIEWPREVIOUS = 392;
constexpr int IDC_PREVIEWNEXT = 393;
constexpr int IDC_PREVIEWVIEWPAGE = 394;
constexpr int IDC_PREVIEWZOOM = 395;
constexpr int IDC_PREVIEWPRINT = 224;
constexpr int IDC_PREVIEWCLOSE = 2;

/* Zoom modes. */
constexpr int PREVIEW_WHOLEPAGE = 0;
constexpr int PREVIEW_ACTUALSIZE = 1;

/* The preview record, handed over by ReportMetaFiles in local memory. */
struct PREVIEWREC {
    HGLOBAL hPages;          /* the page array (HMETAFILE each) */
    int nPages;
    int nCopies;             /* copies printed from the preview */
    int nCurrent;            /* 0-based page shown */
    LONG lWidth;             /* the printer's printable area, twips */
    LONG lHeight;
    int nSpare1, nSpare2;    /* the printer's top and left offsets, passed through */
    int nPixelsX, nPixelsY;  /* the screen's pixels per inch */
    int nOriginX, nOriginY;  /* the page's origin at actual size, pixels (0 or negative) */
    char szTitle[32];
    int nZoom;               /* PREVIEW_WHOLEPAGE or PREVIEW_ACTUALSIZE */
    HWND hwndHScroll;        /* or 0 */
    HWND hwndVScroll;
    DWORD dwHelpContext;
};

/* Runs the preview of the record (HLOCAL holding a PREVIEWREC), owned by
** hwndOwner. The pages, the array and the record are freed when it ends,
** also when the dialog cannot be shown. Returns the dialog's result. */
int PreviewReport(HWND hwndOwner, HLOCAL hRecord);

BOOL PREVIEWDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT PREVIEWWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Places the page text, the six buttons and the page area in the dialog. */
void PreviewPositionControls(HWND hDlg);
/* Moves the focus to the first enabled button unless the page area has it. */
void PreviewSetFocus(HWND hwndArea);
