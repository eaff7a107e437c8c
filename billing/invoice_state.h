/*
** The invoice window's data, shared by the invoice in process (the window,
** its body and its five commands), the piping of work forms into invoice
** items, and the totals and numbering.
**
** One INVOICEHEADER and one INVOICESTATE belong to each invoice window; the
** window keeps them in local memory and hands their handles to the body.
** The in-memory invoice record is the request block that the data store
** reads and writes (request code 126, addressed by the client key).
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

/* Modes of an invoice window: a new invoice, or a stored invoice in process
** reopened. */
constexpr SHORT INVOICE_MODE_NEW = 60;
constexpr SHORT INVOICE_MODE_OPEN = 61;

/* Bits of a client's flag byte in the folder lists 256 and 1536. */
constexpr BYTE FOLDER_INPROCESS = 0x01;   /* the client has an invoice in process */
constexpr BYTE FOLDER_WINDOWOPEN = 0x80;  /* the client's invoice window is open */

/* The introduction: the Customize Invoice field takes 580 characters, and
** the data store keeps as many comment lines of an invoice as that needs.
** The comment handle of the in-memory invoice (req.h.hComment) is 0 when
** the invoice has no introduction, else a local block holding a text and
** its terminator; a new invoice's block has INVOICE_INTRO_BUFFER bytes,
** one read by the store as many as the store gave. Whoever puts a longer
** text in reallocates the block (LocalReAlloc) rather than writing beyond
** LocalSize. */
constexpr int INVOICE_INTRO_MAX = 580;
constexpr int INVOICE_INTRO_BUFFER = 640;   /* eight comment lines */

/* One per invoice window. */
struct INVOICEHEADER {
    HWND hwndBody;       /* the dialog body ("D14") */
    SHORT nMode;         /* INVOICE_MODE_NEW or INVOICE_MODE_OPEN */
    BOOL bDone;          /* saved, finalized or cancelled: the window may close */
    BOOL bModified;
};

/* The drag state of the Invoice Items list. */
struct INVOICEDRAG {
    int nSource;         /* index of the item grabbed */
    int nInsert;         /* insertion index, -1 when none */
    BOOL bDragging;
    BOOL bOrderChanged;
};

/* One per invoice window. */
struct INVOICESTATE {
    REQINVOICE req;               /* the in-memory invoice record; its comment
                                     handle holds the introduction */
    int nClientIndex;             /* the client's index in list 256 */
    int nWipIndex;                /* the same client's index in list 1536 */
    DWORD dwFolderAddress;        /* database address of the client's folder entry */
    char szClientKey[36];
    char szFirstNumber[9];        /* the number first given to a new invoice */
    int nItems;                   /* item count, also the next item's sequence number */
    INVOICEDRAG drag;
    int nItemHeight;              /* item height of the Invoice Items list */
    /* The body's controls that piping, grouping and returning work on. */
    HWND hwndWips;                /* the Work In Process list (list 257) */
    HWND hwndItems;               /* the Invoice Items list (list 1537) */
    HWND hwndTotal;               /* the total bar ("CP") */
    SIZE sizeNatural;             /* the body's size as its template gives it */
    LONG lOldItemsProc;           /* the lists' own procedures, put back when */
    LONG lOldWipsProc;            /* the body ends */
};

/*
** The invoice window keeps the handles of its header and state in its
** window words (INVOICEWND_HEADER, INVOICEWND_STATE). These find them from
** the window or from its body: locked (unlock with the partner), or
** nullptr when the window has none.
*/
constexpr int INVOICEWND_HEADER = 0;
constexpr int INVOICEWND_STATE = 2;
constexpr int INVOICEWND_EXTRA = 4;

INVOICEHEADER* LockInvoiceHeader(HWND hwndOrBody);
void UnlockInvoiceHeader(HWND hwndOrBody);
INVOICESTATE* LockInvoiceState(HWND hwndOrBody);
void UnlockInvoiceState(HWND hwndOrBody);

/* Marks the invoice window of the body (or the window itself) modified:
** grouping, returning, reordering and a changed Customize do. */
void SetInvoiceModified(HWND hwndOrBody);
