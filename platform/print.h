/*
** Printers: the installed printers, the default printer, the page set-up of
** each printer, printer device contexts and print jobs.
**
** Printers. The printers of the desktop's print system (CUPS, through Qt)
** are listed with the driver name "CUPS" and, as their port, where the
** print system says they are (their location), else "CUPS". The printer
** "PDF file" (driver "PDF") is always there. Its port is "FILE:", which asks
** for a file name when a job starts; any other port is the name of the file
** to write (a DOS-style or POSIX name), so a caller that knows the file
** makes a device "PDF file", "PDF", "<file name>". The n-th job of one PDF
** device DC (n > 1) writes the file name with "-n" put before its
** extension, so every copy of a report is a file of its own.
**
** The default printer is the "device" entry of the [windows] section of the
** system profile ("win.ini"), "name,driver,port"; without an entry it is the
** print system's default printer, else "PDF file" asking for a file name.
**
** Devices. Installed with PrinterInstall, CreateDC and CreateIC of the GDI
** make printer devices: CreateIC for measuring (a layout), CreateDC for
** printing. Both measure the printable area of the printer's page at its
** resolution (the PDF printer: 300 pixels per inch); GETPRINTINGOFFSET
** answers the distance of the printable area from the paper's edges. Page
** set-ups (paper, orientation, margins) are kept per printer in the system
** profile, section "name,port".
**
** Jobs. StartDoc opens a job on a printer DC; drawing on the DC then goes to
** the job's first page; EndPage ends a page and calls the DC's abort
** procedure, StartPage begins the next page (call it before drawing every
** page after the first); EndDoc finishes the job (the PDF file appears,
** whole, only now, replacing a file of that name); AbortDoc drops it. An
** error ends the job at once, so no call but StartDoc is valid after one.
** Errors are the SP_ codes. A code whose SP_NOTREPORTED bit is set has not
** been shown to the user; one with the bit cleared was already told in a
** message box of this layer (a PDF file that cannot be written says so with
** the file's name and the reason). Drawing on a printer DC outside a job
** goes nowhere.
*/
#pragma once

#include "platform/core/wintypes.h"

/* ---- Printers ------------------------------------------------------------- */

struct PRINTERINFO {
    char szName[80];              /* the name users see ("PDF file") */
    char szDriver[16];            /* "CUPS" or "PDF" */
    char szPort[128];             /* where it prints ("FILE:" for the PDF printer) */
};

constexpr char PDF_PRINTER_NAME[] = "PDF file";
constexpr char PDF_PRINTER_DRIVER[] = "PDF";
constexpr char PDF_PRINTER_PORT[] = "FILE:";
constexpr char CUPS_PRINTER_DRIVER[] = "CUPS";

/* Fills aInfo with at most nMax printers (the print system's, sorted by
** name, then "PDF file") and returns how many there are in all. */
int PrinterEnum(PRINTERINFO* aInfo /* out */, int nMax);

/* The default printer's device entry "name,driver,port" (see above), cut to
** cchBuf - 1 characters. Returns its length. */
int PrinterGetDefaultDevice(LPSTR szBuf /* out */, int cchBuf);

/* Makes a printer the default one (writes the device entry). */
BOOL PrinterSetDefault(const PRINTERINFO* pInfo);

/* ---- Page set-up ---------------------------------------------------------- */

struct PRINTERPAGE {
    char szPaper[32];             /* the paper's key: "Letter", "Legal", "A4", ... */
    BOOL bLandscape;
    int nLeft, nTop, nRight, nBottom;   /* margins in twips */
};

/* The page set-up of a printer: the stored one, else the printer's own
** (for "PDF file": Letter, portrait, a quarter inch on every side). FALSE
** for a printer that does not exist. */
BOOL PrinterGetPage(LPCSTR szDevice, LPCSTR szDriver, LPCSTR szPort, PRINTERPAGE* pPage /* out */);
/* Stores a page set-up; the paper must be one the print system knows. */
BOOL PrinterSetPage(LPCSTR szDevice, LPCSTR szDriver, LPCSTR szPort, const PRINTERPAGE* pPage);

/* Runs the page set-up dialog for a printer and stores the result. TRUE
** when the user accepted it. */
BOOL PrinterPageSetup(HWND hwndOwner, LPCSTR szDevice, LPCSTR szDriver, LPCSTR szPort);

/* Replaces the page set-up dialog (tests): the procedure edits *pPage and
** answers TRUE for OK. nullptr restores the dialog. */
typedef BOOL (*PRINTERPAGEPROC)(const PRINTERINFO* pPrinter, PRINTERPAGE* pPage);
void PrinterSetPageSetupProc(PRINTERPAGEPROC pfn);

/* Replaces the question for the file name of a "PDF file" job (tests):
** the procedure gets the document's title and fills szFile (a POSIX or
** DOS-style name); FALSE means the user cancelled. nullptr restores the
** file dialog. */
typedef BOOL (*PRINTERFILEPROC)(LPCSTR szTitle, LPSTR szFile, int cchFile);
void PrinterSetFileNameProc(PRINTERFILEPROC pfn);

/* ---- Devices -------------------------------------------------------------- */

/* Makes CreateDC and CreateIC answer for printers (once, at start). */
void PrinterInstall();

/* ---- Jobs ----------------------------------------------------------------- */

struct DOCINFO {
    int cbSize;                   /* sizeof(DOCINFO) */
    LPCSTR lpszDocName;           /* the job's title */
    LPCSTR lpszOutput;            /* nullptr, or a file name that overrides the port */
};

/* Called after every page; answer FALSE to end the job (SP_APPABORT). */
typedef BOOL (*ABORTPROC)(HDC hdc, int nCode);

constexpr int SP_NOTREPORTED = 0x4000;
constexpr int SP_ERROR = -1;            /* the job could not be started or went wrong */
constexpr int SP_APPABORT = -2;         /* the abort procedure ended it */
constexpr int SP_USERABORT = -3;        /* the user cancelled it in the print system */
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

/* The code as returned once the error has been shown to the user. */
constexpr int SpReported(int code) { return static_cast<short>(code & ~SP_NOTREPORTED); }

int SetAbortProc(HDC hdc, ABORTPROC pfn);   /* > 0, or SP_ERROR for a DC that is no printer DC */
int StartDoc(HDC hdc, const DOCINFO* pdi);  /* > 0 (the job's number), or an SP_ code */
int StartPage(HDC hdc);                     /* > 0, or an SP_ code */
int EndPage(HDC hdc);                       /* > 0, or an SP_ code */
int EndDoc(HDC hdc);                        /* > 0, or an SP_ code */
int AbortDoc(HDC hdc);                      /* > 0, or SP_ERROR when no job is open */

/* Escapes: queries of a printer DC or information context. */
constexpr int QUERYESCSUPPORT = 8;     /* in: the escape (int); answers 1 when it is supported */
constexpr int GETPHYSPAGESIZE = 12;    /* out: POINT, the paper in device pixels */
constexpr int GETPRINTINGOFFSET = 13;  /* out: POINT, the printable area's offset in device pixels */
/* Answers > 0 on success, 0 for an escape (or DC) that is not supported. */
int Escape(HDC hdc, int nEscape, int cbInput, LPCSTR lpInData, void* lpOutData);

/* Test seam: PDF output fails as on a full disk once this many more bytes
** would be written (in all); -1 turns it off. */
void PrinterLimitOutput(long cbMax);
