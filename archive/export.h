/*
** Export of records to a text file (archive/transfer_format.h), and what
** the export and import dialogs share: the file-name check, the captions,
** the file-name helpers and the progress line with Cancel.
**
** The kind (TRANSFER_*) selects what is exported: the New Form window's
** forms, the Work Forms drawer's, clients with their projects,
** professionals or activities. The window that asks is sent PM_QUERYSELECTION
** (does it have selected items) and PM_SELECTIONS (record its list-box
** selections as the data store's marks, 1, and forget them, 0).
*/
#pragma once

#include "archive/transfer_format.h"
#include "platform/wintypes.h"

/* Shows the export dialog "D47" for the kind; 1 when a file was written. */
int ExecExport(HWND hwnd, int kind);
BOOL EXPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Writes the selected items of the window (all items when bAll) to the file:
** 1 done, 0 failed (the file as it was: the export writes a private
** temporary file beside it and renames it over the name only when every line
** is written). Records the format cannot carry are left out and reported. */
int Exported(HWND hDlg, HWND hwndOwner, LPCSTR pszFile, int kind, BOOL bAll);

/* Checks a file name for writing (asking before an existing file is
** replaced) or for reading; 0 when the operation may go on, -1 when a message
** said why not. The name is not changed. */
int CheckForExistance(HWND hDlg, LPCSTR pszFile, BOOL bForWriting);

/* The dialog's caption: szPrefix followed by the kind's name. */
void SetImpExpCaption(HWND hDlg, LPCSTR pszPrefix, int kind);

/* The messages of the import, shown in boxes owned by the dialog. */
void InvalidFormat(HWND hDlg);
/* "<name> not found. Form rejected." or "<name> not found. <Project> missing.";
** IDOK or IDCANCEL. */
int NotFoundMessage(HWND hDlg, LPCSTR pszName, BOOL bProject);
/* "Invalid character in <term>" for clients (kind 2) and professionals
** (kind 3); IDOK or IDCANCEL. */
int InvalidCharMessage(HWND hDlg, int kind);

/* File-name helpers: the name without its directory; the directory part with
** its last separator ("C:\DATA\" of "C:\DATA\X.ASC", "" for a bare name);
** a directory with its last level taken off ("C:\A\B\" gives "C:\A\"). Each
** writes into out (cchOut bytes) and returns out. */
LPSTR StripPathName(LPCSTR pszFile, LPSTR out, int cchOut);
LPSTR GetFilePath(LPCSTR pszFile, LPSTR out, int cchOut);
LPSTR StripOneDir(LPCSTR pszDir, LPSTR out, int cchOut);

/* The progress line of a long export or import: every so many records the
** dialog's line shows the count and the dialog's waiting input is handled,
** so that Cancel can stop the work. TransferProgress answers FALSE once
** Cancel was pressed. */
void TransferProgressBegin(HWND hDlg, int idLine, UINT idsFormat);
BOOL TransferProgress(LONG nDone);
void TransferProgressEnd();
/* TRUE while a dialog runs a transfer: its Cancel button then asks the
** transfer to stop instead of closing the dialog. */
BOOL TransferBusy(HWND hDlg);
void TransferCancel();
