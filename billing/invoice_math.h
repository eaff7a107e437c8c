/*
** The arithmetic of invoices: the amount of a work form, the sales tax of an
** item, the totals of an invoice over its items, the company-address letter
** of the invoice style, and the stepping of invoice numbers.
**
** Nothing here touches a window, a database or a settings file; the only
** outside effect is the "Numeric overflow." warning that AddLongs shows
** through the platform's message box sink. Money is signed 32-bit cents,
** percentages signed 32-bit thousandths of a percent.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

/* The largest amount of one grouped invoice item, in cents (9,999,999.99). */
constexpr LONG ITEM_AMOUNT_MAX = 999999999;

/* Letters and bits of the company address on an invoice. */
constexpr WORD STYLE_ADDRESS_LEFT = 16;
constexpr WORD STYLE_ADDRESS_RIGHT = 32;
constexpr WORD STYLE_ADDRESS_CENTRE = 64;
constexpr WORD STYLE_ADDRESS_NONE = 128;
constexpr WORD STYLE_PRINT_BITS = 0x0F;

/* The unrounded amount of a time form in cents, (dollars + b) x 100 with
** dollars = rate x 0.01 x minutes / 60 and b = 0.005001 (-0.005001 for
** negative minutes). Grouping adds this to a running total before it
** truncates. */
double TimeFormCents(LONG lRate, LONG lBillableMinutes);

/* The amount of a time form in whole cents: TimeFormCents truncated toward
** zero, kept within the 32-bit limits. */
LONG TimeFormAmount(LONG lRate, LONG lBillableMinutes);

/* Sales tax of one amount: rate x 0.001 x amount x 0.01, moved 0.5001 away
** from zero and truncated toward zero. */
LONG ItemTax(LONG lTaxRate, LONG lAmount);

/* The totals of an invoice over its items, in list order: the invoice
** amount and the adjustments (amount - billable) summed with AddLongs until
** the first overflow (which warns, owned by hwnd, and leaves 0 behind); the
** tax summed item by item, each taxable item's share moved 0.5001 away from
** zero (by the share's sign) before the running sum is truncated, overflow
** or not; and the early-payment discount, the rounding of (amount + tax) x
** the invoice's discount percentage. Writes amount, tax, adjustments and
** discount amount of the record; 1 without overflow, 0 after one. */
int InvoiceCalculateTotals(HWND hwnd, const INVOICEITEM* pItems, LONG nItems, INVOICE* pInvoice);

/* The early-payment discount of a total: (cents) x percentage, rounded. */
LONG DiscountAmount(LONG lDiscountPercent, double dCents);

/* The address letter of an invoice style value: "L" for bit 16, else "R"
** for 32, else "C" for 64, else "N". */
char GetLocationChar(WORD wStyle);

/* The style bit of an address letter (either case): 16, 32, 64; 128 for any
** other letter. */
WORD GetLocationInt(char cLetter);

/* Adds delta to the run of trailing digits of number, in place, keeping the
** run's length: results wrap ("9999" + 1 is "0000", "0000" - 1 is "9999"),
** what stands before the run stays, and a number without trailing digits is
** left as it is. */
void AddToInvoiceNumber(LPSTR number, LONG delta);

/* The number to give out after the last one given out (at most 8
** characters; out holds 9). It is last + 1 by AddToInvoiceNumber, except
** where that would give out nothing new: an empty or blank last number gives
** "00000001", and one without trailing digits gets a "1" appended (in
** place of its last character when it is 8 long), so that a number is never
** empty and never the one before it. */
void NextInvoiceNumberAfter(LPCSTR pszLast, LPSTR out);

/* The text of the total bar for a sum of item totals: the money with a
** dollar sign ("- 0 - " for zero), or "Overflow" when the sum overflowed
** (cchOut at least 41). */
void InvoiceTotalText(LONG lSum, BOOL bOverflow, LPSTR pszOut, int cchOut);

/* 1 when the first 8 characters of a and b are equal ignoring case (each
** ends at its terminator or at 8 characters). */
BOOL InvoiceNumbersEqual(const char* a, const char* b);
