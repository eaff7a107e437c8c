/*
** The column layouts of the four list windows: which data columns each
** shows, how wide, and which sort is chosen ([ColumnDefaults]).
*/
#pragma once

#include "platform/wintypes.h"

/* Column layout types: the four list windows. */
constexpr SHORT COLLAYOUT_NEWWIPS = 1;  /* new work forms */
constexpr SHORT COLLAYOUT_WIPS = 2;     /* the work forms of a client */
constexpr SHORT COLLAYOUT_PAID = 3;     /* paid invoices */
constexpr SHORT COLLAYOUT_UNPAID = 4;   /* unpaid invoices */

/* Length of a column layout's stored text (without terminator). */
constexpr int COLLAYOUT_TEXTLEN = 24;

/* Which data columns a list shows, in which order (column number from 0, or
** -1 when not shown), how wide its text columns are (in characters) and which
** sort is chosen (the command number of the "Sort" menu). */
struct COLLAYOUT {
    SHORT nType;          /* COLLAYOUT_ type, set by the reader */
    SHORT nProCol;        /* professional */
    SHORT nProWidth;
    SHORT nFromCol;       /* from date */
    SHORT nToCol;         /* to date */
    SHORT nActCol;        /* activity */
    SHORT nActWidth;
    SHORT nCliCol;        /* client (new work forms only) */
    SHORT nCliWidth;
    SHORT nPrjCol;        /* project */
    SHORT nPrjWidth;
    SHORT nTaxCol;        /* taxable (work forms of a client only) */
    SHORT nTaxWidth;
    SHORT nInvNumCol;     /* invoice number (invoices) */
    SHORT nInvDateCol;    /* date paid (paid) or due date (unpaid) */
    SHORT nAmountCol;     /* amount (invoices) */
    SHORT nStatusCol;     /* status, never offered by the columns dialog */
    SHORT nSortCmd;       /* sort command */
};

/* The layouts of the four lists, read at start. */
extern COLLAYOUT NEWWIPScolLayout;
extern COLLAYOUT WIPScolLayout;
extern COLLAYOUT UNPAIDcolLayout;
extern COLLAYOUT PAIDcolLayout;

/* Column layouts. Get fills the layout of type 1 to 4 from its key (the
** built-in layout when the text is missing, short or damaged); Set writes the
** 24-character form. Other types are ignored. */
void GetColLayoutProfile(COLLAYOUT* layout, int type);
int SetColLayoutProfile(const COLLAYOUT* layout, int type);

/* The pure halves of the above: the built-in layout of a type; the layout a
** text stands for (FALSE and the built-in layout when the text is short or
** damaged); the 24-character text of a layout (out holds 25 characters). */
void BuiltInColLayout(COLLAYOUT* layout, int type);
BOOL ParseColLayout(LPCSTR text, COLLAYOUT* layout, int type);
void FormatColLayout(const COLLAYOUT* layout, LPSTR out);
