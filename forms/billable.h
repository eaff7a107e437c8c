/*
** What a time form is worth: the billable amount from a rate, the hours
** worked, a minimum and a rounding method, and the texts in which the time
** form shows hours, a timer's time and money.
**
** Plain computation on numbers and text, callable without a window or a
** database: the time form dialog shows what these functions answer, and
** whatever recomputes an amount later (piping forms into invoices, printing)
** uses the same rule, BillableCents.
*/
#pragma once

#include "platform/wintypes.h"

/* What ComputeBillableAmount found. */
constexpr int BILLABLE_OK = 0;
constexpr int BILLABLE_RATELIMIT = 1;   /* the rate lies beyond +-9999.99: nothing recomputed */
constexpr int BILLABLE_OVERFLOW = 2;    /* the amount does not fit: reset, "Numeric overflow." */

/* The figures of a time form after ComputeBillableAmount. */
struct BILLABLE {
    LONG nRate;        /* cents per hour, never negative */
    LONG nHours;       /* minutes worked; the sign of a negative rate moves here */
    LONG nBillable;    /* billable minutes: the hours rounded, at least the minimum */
    LONG nAmount;      /* billable amount in cents */
    BOOL bSignMoved;   /* the rate was negative: the rate and hours fields change */
};

/* The billable amount of a time form.
**   dRate     the rate as EditGetRate reads it (moved 0.0001 away from zero)
**   nHours    minutes worked (three-digit hours)
**   nMinimum  minimum billable minutes
**   nMethod   rounding method 0-12
** Returns BILLABLE_RATELIMIT, leaving *pOut alone, when the rate lies
** beyond +-9999.99 (the single-precision limit of "Maximum value is
** 9999.99"). Otherwise fills *pOut: a negative rate becomes the positive
** rate at negative hours; the billable minutes follow ComputeBillableHours;
** the amount is BillableCents of the two. When the amount does not fit in
** 32 bits, or comes out with the opposite sign of the hours, the figures
** are reset (rate 0, hours 0, billable minutes from 0 hours and the
** minimum, amount 0) and BILLABLE_OVERFLOW is returned. */
int ComputeBillableAmount(double dRate, LONG nHours, LONG nMinimum, int nMethod, BILLABLE* pOut);

/* The amount of a rate (cents per hour) over billable minutes, in cents:
** ((rate x 0.01) x (minutes x 1/60) +- 0.005001) x 100 truncated toward
** zero, the 0.005001 taking the sign of the minutes, so amounts round half
** away from zero to the cent. Returns 1 when it fits in 32 bits (*pnCents
** then holds it), else 0 with *pnCents 0. */
BOOL BillableCents(LONG nRate, LONG nBillable, LONG* pnCents);

/* The text of an hours field or text for a count of minutes: the minutes as
** decimal hours with two decimals, read back as a duration (hours kept
** modulo 1000 when bThreeDigitHours, else modulo 100), so 67 minutes show
** as 01:07. Returns the minutes that the text holds. */
LONG FormatHoursField(LONG nMinutes, BOOL bThreeDigitHours, LPSTR pszOut, int cchOut);

/* The hours that a timer's elapsed seconds give a time form: the whole
** minutes as decimal hours with two decimals, read back as a three-digit
** duration (3599 seconds give 00:59). Returns the minutes. */
LONG TimerHoursField(LONG nSeconds, LPSTR pszOut, int cchOut);

/* Cents as an entry field shows them, "%.2f" of cents / 100 ("12.50"). */
void FormatCentsField(LONG nCents, LPSTR pszOut, int cchOut);

/* A billable amount as the time form shows it, "$%.2f" of cents / 100; the
** sign follows the dollar sign ("$-5.56"). */
void FormatBillableAmount(LONG nCents, LPSTR pszOut, int cchOut);
