/*
** The invoice window (class "CK"): the document window in which one
** client's invoice in process is assembled, the client's work forms on the
** left, the invoice items on the right, the pipe, group and return buttons
** between them, the total bar under the items and the five commands along
** the bottom.
**
** The window hosts its body, dialog "D14", and lays it out whenever it is
** sized, never for less than the smallest size that the first invoice
** window computed. It answers the frame's queries, draws the rows of both
** lists and the three middle buttons, reorders items when they are dragged
** with the right mouse button, follows the data store's change notices and
** carries out the Work Forms menu's commands while it is active. What its
** start, end and five commands do to the invoice is billing/invoice.h.
*/
#pragma once

#include "billing/invoice_state.h"
#include "platform/wintypes.h"

struct DRAWITEMSTRUCT;

/* The smallest size of an invoice window, computed by the first one. */
extern int minInvoiceWidth;
extern int minInvoiceHeight;

/* The window procedure of "CK". */
LRESULT INVOICEWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* What the opener hands to the window (the creation data of InitMDICreate). */
struct INVOICECREATE {
    SHORT nMode;                /* INVOICE_MODE_NEW or INVOICE_MODE_OPEN */
    LONG nFolder;               /* the client's index in list 256 */
    REQINVOICE* pInvoice;       /* mode 61: the invoice read by client key, its
                                ** introduction included; the window takes the
                                ** introduction's handle (and clears it here);
                                ** else nullptr */
};

/* The menu commands while the invoice window is active. */
void InvoiceCommand(HWND hwnd, WPARAM wCommand);

/* Enables pipe and group when the Work In Process list has a selection,
** return when the Invoice Items list has one. */
void InvoiceValidateButtons(HWND hDlg);

/* Lays the body's controls out for a client area of cx by cy. */
void InvoicePositionControls(HWND hDlg, int cx, int cy);

/* Writes every item's sequence number (request code 124) when the order
** changed; 1, or 0 when a write failed (the data store's message shown). */
SHORT InvoiceUpdateSequence(INVOICESTATE* ps, HWND hwndItems);

/* The insertion mark at the row boundary nRow of the items list, and the
** frame of the dragged row; both invert, so drawing twice erases. */
void DrawInsertionArrow(HWND hwndItems, int nRow, int nItemHeight);
void DrawSourceEmphasis(HWND hwndItems, int nRow, int nItemHeight);

/* The body's handlers that the dialog procedure passes its messages to. */
BOOL InvoiceBodyDrawItem(HWND hDlg, const DRAWITEMSTRUCT* pdis);
void InvoiceBodyMeasureItem(HWND hDlg, void* pMeasure);
void InvoiceBodyChanged(HWND hDlg, WORD wListType, LPARAM lParam);
void InvoiceBodyDragStart(HWND hDlg, HWND hwndItems, LPARAM lPosition);
void InvoiceBodyDragMove(HWND hDlg, LPARAM lPosition);
void InvoiceBodyDragEnd(HWND hDlg, LPARAM lPosition);
/* Fills the two lists (and the list boxes) from the data store again. */
void InvoiceFillWips(HWND hDlg);
void InvoiceFillItems(HWND hDlg);

/* The pure arithmetic of dragging, in item indexes (rows mapped to the
** items under the pointer):
**   InvoiceDragInsertion: the insertion index for a pointer at y pixels
**   below the top of the first item (the top of the list plus its scroll
**   offset), with items h pixels high and nItems of them;
**   InvoiceDragRenumber: the sequence numbers after the item at index s
**   moved to the insertion index t (t neither s nor s + 1); aSequence holds
**   the number of each item by index, in list order (0 to n - 1). */
int InvoiceDragInsertion(int y, int h, int nItems);
void InvoiceDragRenumber(SHORT* aSequence, int n, int s, int t);
