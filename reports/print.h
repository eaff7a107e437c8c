/*
** The printer side of reports: the current printer and its information
** context, whether printing is possible at all, the twips mapping that
** pages are played in, the printing loop with its abort dialog ("D49") and
** its messages, and the printer set-up dialog ("D39").
**
** A report is laid out against GetCurrentReportIC as a series of recorded
** page pictures (platform/metafile.h) and printed with PrintMetaArray: one
** print job per copy, every page played to the printer in twips. The
** current printer is the platform's default printer
** (platform/print.h): the print system's printers and the
** always present "PDF file".
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/pages_gdi.h"

/* Help context of the printer set-up dialog. */
constexpr DWORD HELP_PRINTERSETUP = 19;

/* A printer DC of the current printer, or 0 when the default printer's
** device entry lacks a part or the printer cannot be reached. The caller
** deletes it (DeleteDC). */
HDC GetCurrentPrinterDC();

/* An information context of the current printer, else of the display, so
** that a layout can always be measured. The caller deletes it. */
HDC GetCurrentReportIC();

/* The current printer's driver name followed by ".DRV" (out: at least 20
** bytes); empty when there is none. */
void GetCurrentPrinterDriver(LPSTR szOut);

/* 1 when a printer DC can be made for the current printer. */
int CanPrint();

/* Disables the dialog's Print button (control 1) when CanPrint fails. */
void CheckPrintButton(HWND hDlg);

/* Prints nPages page pictures (the HMETAFILE array in hPages, global
** memory) nCopies times, one job per copy, each job named szTitle, with
** the abort dialog shown and the frame disabled meanwhile. Errors are told
** in a message box. Returns 1 when every copy was printed, 0 otherwise. The
** pages stay the caller's. */
int PrintMetaArray(HGLOBAL hPages, int nPages, int nCopies, LPCSTR szTitle);

/* The abort procedure and the abort dialog of PrintMetaArray. */
BOOL PRINTABORTPROC(HDC hdc, int nCode);
BOOL PRINTABORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Runs the printer set-up dialog ("Printer Setup"). Returns 1 when a
** printer was selected. */
int PrinterSetup(HWND hwndOwner);
BOOL PRINTERSETUPDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
