/*
** Dates, durations, rates, percentages and money: how the system holds,
** reads, checks, computes and shows them.
**
** Everything here is plain computation on text and integers. The dialog
** operations (EditGetDate, EditGetRate, the DlgCheck... family) are thin
** wrappers over these functions: they read a control's text, call the
** matching Parse...Text or Check...Text function, write the normalised text
** back and show the warning whose string number the check hands back.
**
** Representations (shared by every record):
**   stored date    eight ASCII digits CCYYMMDD, no terminator; eight zero
**                  bytes when absent; stored dates compare as byte strings.
**   display date   "MM/DD/YY", each part two digits.
**   century rule   two-digit years 00-79 are 2000-2079, 80-99 are 1980-1999.
**   leap year      the two-digit year is divisible by 4 (so 2000 is one).
**   duration       signed 32-bit count of minutes, shown HH:MM or HHH:MM.
**   money, rate    signed 32-bit count of cents (a rate: cents per hour).
**   percentage     signed 32-bit count of thousandths of a percent.
**
** A year typed with four digits (1/1/2024) is reduced to its two digits when
** it lies from 1980 to 2079; any other year of more than two digits makes the
** date invalid, so that every display date keeps its eight-character shape.
*/
#pragma once

#include "platform/wintypes.h"
#include "resources/ids/app.h"

/* Sizes of the text forms, terminator included. */
constexpr int UNITS_DATE_CHARS = 8;        /* a stored or display date */
constexpr int UNITS_DATE_TEXT = 9;         /* a display date and its terminator */
constexpr int UNITS_DURATION_TEXT = 32;    /* any duration, 64-bit sums included */
constexpr int UNITS_NUMBER_TEXT = 330;     /* "%.2f" / "%.3f" of any double */

/* How much of a field the entry operations read. */
constexpr int UNITS_DATE_FIELD_CHARS = 8;
constexpr int UNITS_NUMBER_FIELD_CHARS = 12;
constexpr int UNITS_TIME_FIELD_CHARS = 9;

/* Directions of ConvertDate. */
constexpr int CONVERT_DISPLAY_TO_STORED = 10;
constexpr int CONVERT_STORED_TO_DISPLAY = 20;

/* Rounding methods of time forms: codes 0-12, in the order the lists show them. */
constexpr int ROUND_NONE = 0;
constexpr int ROUND_UP_TENTH = 1;
constexpr int ROUND_UP_QUARTER = 2;
constexpr int ROUND_UP_HALF = 3;
constexpr int ROUND_UP_HOUR = 4;
constexpr int ROUND_DOWN_TENTH = 5;
constexpr int ROUND_DOWN_QUARTER = 6;
constexpr int ROUND_DOWN_HALF = 7;
constexpr int ROUND_DOWN_HOUR = 8;
constexpr int ROUND_NEAREST_TENTH = 9;
constexpr int ROUND_NEAREST_QUARTER = 10;
constexpr int ROUND_NEAREST_HALF = 11;
constexpr int ROUND_NEAREST_HOUR = 12;
constexpr int ROUNDING_METHODS = 13;

/* Payment methods: codes 0-6. The texts of the rounding and payment lists
** are the ROUNDING_METHODS strings from IDS_ROUNDING_FIRST and the
** PAYMENT_METHODS strings from IDS_PAYMENT_FIRST. */
constexpr int PAYMENT_METHODS = 7;

/* The single-precision limits that go with the three "Maximum value" messages. */
constexpr float AMOUNT_LIMIT_9999 = 9999.99f;
constexpr float AMOUNT_LIMIT_999999 = 999999.99f;
constexpr float AMOUNT_LIMIT_9999999 = 9999999.99f;

/* Bit 0 of a caller's error word: an addition overflowed. */
constexpr WORD UNITS_ERROR_OVERFLOW = 0x0001;

/* ---- Today ------------------------------------------------------------- */

/* Today's local date: four-digit year, month 1-12, day 1-31. Every "today"
** of the system comes from here. */
void UnitsGetToday(int* pnYear, int* pnMonth, int* pnDay);

/* Fixes today at the given date (tests); nYear 0 returns to the system clock. */
void UnitsSetToday(int nYear, int nMonth, int nDay);

/* Writes today as a display date and its terminator into pszBuf (at least
** UNITS_DATE_TEXT bytes). Returns 8. */
int GetTodaysDate(LPSTR pszBuf);

/* ---- Dates --------------------------------------------------------------- */

/* Days of a month (1-12) in a year given by its two or four digits (the leap
** rule looks at the year modulo 4). 0 for a month outside 1-12. */
int DaysInMonth(int nMonth, int nYear);

/* 1 when the eight bytes of a stored date are all zero (no date). */
BOOL IsEmptyDate(const char* pStored);

/* direction 10: display date -> stored date (8 bytes, century by the century
** rule); direction 20: stored date -> display date (8 characters, no
** terminator written). Any other direction does nothing. */
void ConvertDate(char* pDest, const char* pSource, int nDirection);

/* The rule behind EditGetDate. Reads at most 8 characters of pszField and
** trims them. Returns 1 for a valid date: pszBuf (UNITS_DATE_TEXT bytes) then
** holds it as a normalised display date, the field's new text. Returns 0
** otherwise: pszBuf holds the trimmed text (the field stays as it is). */
BOOL ParseDateText(LPCSTR pszField, LPSTR pszBuf);

/* Replaces the day of a display date (8 characters) by the last day of its
** month and rewrites it "%02d/%02d/%02d" (a terminator is written after it).
** A month outside 1-12 leaves the text unchanged. */
void MakeEndOfMonth(LPSTR pszDisplay);

/* Moves a stored date by nDays days in place, stepping through the months of
** the two-digit year cycle (20791231 + 1 is 19800101). A date whose month is
** not 1-12 or that is not made of digits is left unchanged. */
void AddDaysToDate(char* pStored, LONG nDays);

/* Days from stored date b to stored date a (a - b); exact calendar days for
** dates of 1980-2079. 0 when either is not a date of digits with a month 1-12
** (an empty date among them). */
LONG DateDifference(const char* pStoredA, const char* pStoredB);

/* ---- Text -------------------------------------------------------------- */

/* 1 when the text is non-empty and holds only the digits 0-9. */
BOOL Numbers(LPCSTR psz);

/* Removes trailing, then leading blanks in place. */
void TrimSpaces(LPSTR psz);

/* ---- Rates, percentages, durations ----------------------------------------- */

/* Scans a decimal number ("%lf" in the "C" locale: blanks, a sign, digits
** with a point, an exponent) from the start of psz. Text that does not begin
** with a number gives 0; a number beyond the range of a double gives the
** largest double of its sign, one too small to hold gives 0. */
double ScanDecimal(LPCSTR psz);

/* "%.*f" of v into pszOut (cchOut bytes), in the "C" locale whatever the
** user's locale, cut to cchOut - 1 characters. */
void FormatDecimal(double v, int nDecimals, LPSTR pszOut, int cchOut);

/* The rule behind EditGetRate: scans a decimal number from the first 12
** characters (0 when they do not begin with one), moves it 0.0001 away from
** zero and returns it; pszNormal (cchNormal bytes, UNITS_NUMBER_TEXT always
** suffice) receives the field's new text, "%.2f" of the result. A number too
** large for a double reads as the largest double of its sign. */
double ParseRateText(LPCSTR pszField, LPSTR pszNormal, int cchNormal);

/* The rule behind EditGetPercentage: as ParseRateText, but clamped to
** -100..100, moved 0.000001 away from zero and shown "%.3f". */
double ParsePercentageText(LPCSTR pszField, LPSTR pszNormal, int cchNormal);

/* The rule behind EditGetTime: the duration typed into the first 9
** characters, in minutes; hours are kept modulo 1000 when bThreeDigitHours,
** else modulo 100. pszNormal receives its duration text. */
LONG ParseTimeText(LPCSTR pszField, BOOL bThreeDigitHours, LPSTR pszNormal, int cchNormal);

/* Writes a duration as "%s%02u:%02u", or "%s%03u:%02u" from 100 hours on,
** with "-" for a negative one. Takes 64 bits so that report sums fit too. */
void FormatDuration(long long nMinutes, LPSTR pszOut, int cchOut);

/* The billable minutes of a time form: the rounding method applied to the
** absolute minutes, at least the minimum, with the sign of the minutes. A
** method outside 0-12 rounds nothing. Saturates at the 32-bit limits. */
LONG ComputeBillableHours(LONG nMinutes, LONG nMinimum, int nMethod);

/* ---- Money ------------------------------------------------------------- */

/* Sets *pnSum to a + b and returns 0, or returns 1 and sets *pnSum to 0 when
** the sum does not fit in 32 bits (the rule behind AddLongs). */
BOOL AddLongsOverflows(LONG a, LONG b, LONG* pnSum);

/* a + b; on overflow shows "Numeric overflow." (owned by hwnd), sets bit 0 of
** *pwError and returns 0. */
LONG AddLongs(HWND hwnd, LONG a, LONG b, WORD* pwError);

/* Truncates toward zero into *pn. Returns 1 when x fits in 32 bits; else 0,
** *pn then holding the nearest limit (0 for a NaN). */
BOOL TruncToLong(double x, LONG* pn);

/* A typed money value (as ParseRateText gives it) in cents: x * 100
** truncated toward zero, kept within the 32-bit limits. */
LONG MoneyToCents(double x);

/* A typed percentage (as ParsePercentageText gives it) in thousandths of a
** percent: x * 1000 truncated toward zero. */
LONG PercentageToThousandths(double x);

/* A product of money and percentages rounded to cents: x + 0.5001 when x is
** 0 or more, x - 0.5001 when negative, truncated toward zero. Returns 1 when
** the result fits in 32 bits (*pnCents saturates otherwise). */
BOOL RoundCents(double x, LONG* pnCents);

/* The unrounded share of a percentage (thousandths of a percent) of an amount
** (cents), in cents: percentage x 0.001 x cents x 0.01, in that order. */
double PercentOfCents(LONG nThousandths, LONG nCents);

/* ---- Checks ---------------------------------------------------------------
** Each returns 1 when the field fails the check and then puts the warning's
** string number in *pidWarning; it returns 0 and puts 0 there otherwise. The
** texts are the fields' texts as typed; a check normalises a field exactly as
** the matching Parse...Text function does, which the dialog side applies. */

/* 0 for an empty field or a valid date; 1 (IDS_INVALID_DATE) for any other text. */
int CheckDateText(LPCSTR pszField, UINT* pidWarning);

/* 0 for a valid date; 1 with IDS_FIELD_BLANK for an empty field,
** IDS_INVALID_DATE for an invalid one. */
int CheckRequiredDateText(LPCSTR pszField, UINT* pidWarning);

/* 1 (IDS_FROM_AFTER_TO) when both fields hold valid dates and the from date is after the to
** date; a field that is empty or invalid leaves the order unchecked. */
int CheckFromToDateTexts(LPCSTR pszFrom, LPCSTR pszTo, UINT* pidWarning);

/* 0 when the amount, read as ParseRateText reads it, lies within +-fLimit
** (limit - v >= 0.0001 and v + limit >= 0.0001); else 1 with idMessage. */
int CheckAmountText(LPCSTR pszField, float fLimit, UINT idMessage, UINT* pidWarning);

/* 0 when the percentage, read as ParsePercentageText reads it, is not
** negative; else 1 (IDS_NEGATIVE_PERCENT). */
int CheckPercentageText(LPCSTR pszField, UINT* pidWarning);

/* 0 when the field holds a whole number from 1 to 25; else 1 (IDS_COPIES_RANGE). */
int CheckCopiesText(LPCSTR pszField, UINT* pidWarning);

/* ---- Closing date -------------------------------------------------------- */

/* The rule behind GetClosingDate, from the closing settings' year-end date
** and date of the last period closed (stored dates, each possibly empty).
** Returns -1 when the year-end date is empty or absent (pStoredYearEnd null);
** otherwise writes the closing date as a display date and its terminator to
** pszClosing and returns 1 when it is the year-end date, else 0. The closing
** date is the end of the month after the last period closed, or, before any
** close, the end of the month before today. */
int ComputeClosingDate(const char* pStoredYearEnd, const char* pStoredLastClosed, LPSTR pszClosing);
