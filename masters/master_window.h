/*
** The master list windows: the client window ("C2"), the professional
** window ("C3") and the activity window ("C4").
**
** The three are one window with a table of differences (MASTERKIND). Each
** shows its records in one of two views, the plain list view ("CL", child
** id 15) or the card navigator of its kind (address book, rolodex, pin
** board), chosen by its bit of the view flags; it carries the New, Open,
** Delete, Import, Export, Count and selection commands of its menu, and it
** opens the record windows ("CJ" hosting GENERICDLG) that edit one record.
**
** The selection lives in the data store's marks (store/selection.h): the
** views' list boxes show the marks when they are filled, and the window
** records the list boxes' selections into the marks before every command
** that walks them.
*/
#pragma once

#include "platform/wintypes.h"

/* The window procedures of the three classes. */
LRESULT CLIENTWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT PROFESSIONALWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ACTIVITYWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Window extra bytes of the three classes: word 0 the window's state. */
constexpr int MASTERWND_EXTRA = 2;

/* One menu command of the window (New, Open, Delete, Count, the selection
** commands, the views, the reports, import and export). */
void ClientCommand(HWND hwnd, WPARAM wCommand);
void ProfessionalCommand(HWND hwnd, WPARAM wCommand);
void ActivityCommand(HWND hwnd, WPARAM wCommand);

/* The child ids of the views. */
constexpr int IDC_MASTERLISTVIEW = 15;
constexpr int IDC_ADDRESSBOOK = 10;
constexpr int IDC_ROLODEX = 4;
constexpr int IDC_PINBOARD = 14;

/* Opens a record window of the kind (1 client, 2 professional, 3 activity)
** for a new record, titled "New " and the office's word for the kind; mode
** 60, or 59 when the work form window asks. Returns the window or 0. */
HWND OpenNewRecordWindow(SHORT nKind, SHORT nMode);

/* Opens the record window of a saved record: the record is read by its
** 36-byte name (a professional's compound key), and the window is titled
** with its display name. A window that shows the record already is
** restored and brought to the top instead. Returns the window, or 0 when the
** record cannot be read or the window cannot be made. */
HWND OpenRecordWindow(SHORT nKind, const char* pName);

/* Why a record may not be deleted. */
enum DELETEVERDICT {
    DELETE_ALLOWED,
    DELETE_YTDBALANCES,   /* a client whose year-to-date figures are not all zero */
    DELETE_ACTIVE,        /* work forms or invoices name the record */
};

/* The delete rules of a record of the kind, given the record as read. */
DELETEVERDICT CheckRecordDelete(SHORT nKind, const void* pRecord);

/* Deletes the window's selected records by the delete rules, after the
** delete prompt: a record that may not be deleted is named in a warning
** with OK (go on) and Cancel (stop). The list's windows are told of the
** change once at the end. Returns the number of records deleted. */
int DeleteSelectedRecords(HWND hwnd);
