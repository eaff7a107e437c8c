/*
** Automatic invoicing, record side: an invoice in process made for every
** client of the Work Forms drawer, or for the clients whose folders carry
** one colour, with all of the client's work forms piped into it (one item
** per form), its totals computed and, on request, a draft printed.
**
** Each client's invoice is one transaction of the data store: the invoice
** record, its items, the forms moved under them and the client's
** in-process flag are stored together or not at all, so a crash, a full
** disk or a stop between two clients never leaves an invoice half made.
** A failure of one client's transaction ends the run: the clients before
** it keep their invoices, the client and those after it are untouched.
**
** What needs the program (the invoice numbers of the settings, printing,
** the progress window) comes in through AUTOINVOICEHOOKS, so that the
** window side (auto_invoice.h) and the benchmarks run the same code. The
** caller suspends the change notices around a run and announces the
** change of the work-forms lists afterwards.
*/
#pragma once

#include "billing/invoice_state.h"
#include "platform/wintypes.h"

/* What the run asks of the program. */
struct AUTOINVOICEHOOKS {
    void* pCtx;                   /* handed to every hook */
    HWND hwndOwner;               /* owner of the run's warnings */
    WORD wStyle;                  /* the print style of new invoices */
    /* Gives out the next invoice number (9 bytes, terminated) and records
    ** it at once as the last one given out. */
    void (*pfnGiveOutNumber)(void* pCtx, LPSTR pszNumber);
    /* A client's invoice was rolled back: its number (ps->szFirstNumber)
    ** becomes the next one again when it is still the last given out. */
    void (*pfnGiveBackNumber)(void* pCtx, const INVOICESTATE* ps);
    /* Prints the draft of the client's invoice (its totals computed, its
    ** items attached); nullptr prints no drafts. */
    void (*pfnPrintDraft)(void* pCtx, const REQINVOICE* pInvoice, LPCSTR pszClient);
    /* Called before each client that is to be invoiced, with its name, the
    ** folders looked at so far and the invoices made; FALSE stops the run
    ** there (Cancel). nullptr: the run is not shown. */
    BOOL (*pfnProgress)(void* pCtx, LPCSTR pszClient, LONG nFolder, LONG nFolders, LONG nInvoiced);
};

/* How a run ended. */
constexpr int AUTOINVOICE_DONE = 1;       /* every folder looked at */
constexpr int AUTOINVOICE_STOPPED = 0;    /* the progress hook said stop */
constexpr int AUTOINVOICE_FAILED = -1;    /* a client's transaction failed (the data store's message shown) */

/* What a run did. */
struct AUTOINVOICERESULT {
    LONG nInvoiced;               /* invoices in process made */
    LONG nReserved;               /* clients skipped for a reserved number */
    LONG nOverflowed;             /* invoices whose totals overflowed */
};

/* Invoices the clients of the Work Forms drawer (list 256) in the list's
** order: every client when nGroup is -1, else those whose folder colour is
** nGroup (0-7). A client whose folder has an invoice in process or an open
** invoice window is skipped and uses no number; a client whose number is
** reserved is skipped with the warning. pInvoiceDate is the stored invoice
** date of every invoice. One AUTOINVOICE_ code; *pResult (may be nullptr)
** tells what was made. */
int AutoInvoiceRun(const AUTOINVOICEHOOKS* pHooks, int nGroup, const char* pInvoiceDate, AUTOINVOICERESULT* pResult);
