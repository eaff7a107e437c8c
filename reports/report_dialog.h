/*
** What every report shares around its layout: the stored report options
** and the common controls of the report dialogs, the dialogs' focus
** convention, the resource message, the report title, and ReportMetaFiles,
** which hands the finished pages to the printer or to the preview.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

/* Common controls of the report dialogs. */
constexpr int IDC_REPORT_FROM = 233;
constexpr int IDC_REPORT_TO = 234;
constexpr int IDC_REPORT_COPIES = 502;
constexpr int IDC_REPORT_ALL = 480;
constexpr int IDC_REPORT_SELECTED = 481;
constexpr int IDC_REPORT_ACTIVE = 514;
constexpr int IDC_REPORT_SUMMARY = 515;
constexpr int IDC_REPORT_ITEMIZED = 516;
constexpr int IDC_REPORT_PREVIEW = 390;
constexpr int IDC_REPORT_PRINTERSETUP = 380;

/* Bits of "what" of GetReportOptions and StoreReportOptions. */
constexpr int REPORTOPT_PERIOD = 1;
constexpr int REPORTOPT_DETAIL = 2;

/* Bits of REPORTOPTIONS.bReportFlags. */
constexpr BYTE REPORTFLAG_SELECTED = 0x01;
constexpr BYTE REPORTFLAG_ALL = 0x02;
constexpr BYTE REPORTFLAG_ACTIVE = 0x04;
constexpr BYTE REPORTFLAG_SUMMARY = 0x08;
constexpr BYTE REPORTFLAG_ITEMIZED = 0x10;

/* The report options record. TRUE when it exists and was read (else the
** record is zero-filled). */
BOOL ReadReportOptions(REPORTOPTIONS* pOptions /* out */);
/* Writes the record: creates it when bExists is FALSE, else updates it.
** TRUE on success (a failure's message is the data store's). */
BOOL WriteReportOptions(const REPORTOPTIONS* pOptions, BOOL bExists);

/* The stored options as a report runs with them: the inclusion (one of
** REPORTFLAG_SELECTED, _ALL, _ACTIVE; active without a record), itemized
** or summary, the copies (1 when not positive) and the stored period
** (empty dates when none is stored). */
struct REPORTCHOICES {
    BYTE bInclude;
    BOOL bItemized;
    int nCopies;
    char achFrom[8];
    char achTo[8];
};
void ReadReportChoices(REPORTCHOICES* pChoices /* out */);

/* Loads the stored options into the common controls: copies, inclusion
** (the selected-items choice only while it is enabled), and with
** REPORTOPT_DETAIL the detail choice, with REPORTOPT_PERIOD the dates
** (today where empty). Disables Print when no printer can be reached. */
void GetReportOptions(HWND hDlg, int nWhat);
/* Writes back the values that changed (the record is created when there
** is none). */
void StoreReportOptions(HWND hDlg, int nWhat);

/* Print becomes the default button again, Preview, Printer setup and
** Cancel ordinary ones; the focus goes to the control and the error latch
** is cleared. The answer of every report dialog to PM_FOCUSFIELD. */
void ReportSetFocus(HWND hDlg, int nID);

/* The check of the report dialogs whose dates must follow the last closing
** (GetLastClosingDate, reports/report_lines.h):
** when the stored date pDate is on or before the last closing date, shows
** "Date must be after last closing date of " with that date and "." (the
** warning icon, owned by hDlg) and returns 1; else 0. */
int ReportCheckAfterClosing(HWND hDlg, const char* pDate);

/* The answers that the report dialogs share: PM_FOCUSFIELD (ReportSetFocus
** and the field focused), "&Printer setup..." (the printer set-up dialog,
** then Print enabled as a printer can be reached) and Cancel (the dialog
** ends with 0). TRUE when the message was one of them. */
BOOL ReportDialogCommon(HWND hDlg, UINT msg, WPARAM wParam);

/* Runs the modal report dialog whose template name is string idTemplate,
** owned by hwndOwner, with procedure pfnDlg and lParam; its result. */
int RunReportDialog(HWND hwndOwner, UINT idTemplate, BOOL (*pfnDlg)(HWND, UINT, WPARAM, LPARAM), LPARAM lParam);

/* "Not enough resources to complete request." */
void ReportResourceError(HWND hwnd);

/* "Cardinex: " followed by the report's name, at most 31 characters. */
void BuildReportTitle(LPCSTR pszName, LPSTR pszTitle /* out, 32 bytes */);

/* The skeleton of a report function: the hourglass, the title ("Cardinex: "
** and pszName), the printer's information context, the layout (pfnLayout
** with pContext, which lays the pages out on the context), then the pages
** handed to ReportMetaFiles with the copies, destination and help context.
** "Not enough resources to complete request." when the context or the
** layout fails. 1 when pages were produced. */
typedef BOOL (*REPORTLAYOUTPROC)(HDC hic, void* pContext, HGLOBAL* phPages, int* pnPages);
int RunReportLayout(HWND hwndOwner, int nDestination, int nCopies, LPCSTR pszName, DWORD dwHelpContext,
                    REPORTLAYOUTPROC pfnLayout, void* pContext);

/* Destination REPORT_PRINT (2) prints the pages and deletes them; any other
** opens the preview, which owns them from then on. */
void ReportMetaFiles(HWND hwndOwner, HGLOBAL hPages, int nPages, int nCopies, int nDestination, LONG lWidth,
                     LONG lHeight, int nTopOffset, int nLeftOffset, LPCSTR pszTitle, DWORD dwHelpContext);
