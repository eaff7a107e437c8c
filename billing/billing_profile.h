/*
** The billing's settings: invoice numbers and the print style of new
** invoices ([InvoiceDefaults]), and the reports ticked in the close-period
** dialog ([ClosingDefaults]).
*/
#pragma once

#include "billing/invoice_math.h"
#include "platform/wintypes.h"

/* Invoice numbers (8 characters at most; out holds 9). Get gives the number
** after the last one given out (NextInvoiceNumberAfter of invoice_math.h:
** never an empty number, never the last one again); Set records a number as
** the last given out; SetNext records number - 1, so that number is given
** out next. */
void GetNextInvoiceNumber(LPSTR out);
int SetInvoiceNumber(LPCSTR number);
int SetNextInvoiceNumber(LPCSTR number);

/* The print style of new invoices (default 71); Set writes only a change. */
WORD GetInvoiceStyleProfile();
int SetInvoiceStyleProfile(WORD bits);

/* The reports ticked in the close-period dialog (default 255). Merge keeps
** the high byte of the stored value and takes the five low bits from the
** check boxes; Set stores the merged value when it changed and returns it. */
WORD GetClosePeriodBits();
WORD ClosePeriodMergeBits(WORD stored, WORD checked);
WORD SetClosePeriodBits(WORD checked);
