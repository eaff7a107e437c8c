/*
** The text forms that every report shares: money, durations, dates, the city
** line of an address, payment terms, billing-option digits, and the word
** wrapping of long texts into lines of a report column.
**
** Each formatting function first clears its whole output buffer (cchOut
** bytes) and then writes at most cchOut - 1 characters and a terminator.
*/
#pragma once

#include "platform/wintypes.h"
#include "resources/ids/app.h"

/* Flags of FormatAmount and FormatDoubleAmount. */
constexpr WORD FMT_DOLLAR = 0x0001;        /* "$" in front */
constexpr WORD FMT_ZERO_NC = 0x0002;       /* zero shows "N/C " */
constexpr WORD FMT_NO_COMMAS = 0x0004;     /* no thousands separators */
constexpr WORD FMT_ZERO_DIGITS = 0x0008;   /* zero shows "0.00 " (before FMT_ZERO_NC) */

/* Skip rules of WrapText after a line break. */
constexpr int WRAP_SKIP_ALL_SPACES = 0;    /* as drawn: every space after the break */
constexpr int WRAP_SKIP_ONE_SPACE = 1;     /* as measured: one space after the break */

/* One line of a wrapped text: its first character and its length. */
struct TEXTLINE {
    int iStart;
    int nLength;
};

/* Money of signed 32-bit cents: " 1,234,567.89 ", " (123.45)", "$ 5.00 ";
** zero shows "0.00 " (FMT_ZERO_DIGITS), "N/C " (FMT_ZERO_NC) or "- 0 - ". */
void FormatAmount(LONG nCents, WORD wFlags, LPSTR pszOut, int cchOut);

/* The same text for cents held as a double (sums beyond 32 bits). */
void FormatDoubleAmount(double dCents, WORD wFlags, LPSTR pszOut, int cchOut);

/* A duration in minutes with a trailing space ("01:30 ", "-100:00 "), or
** "- 0 - " for zero. */
void FormatTime(LONG nMinutes, LPSTR pszOut, int cchOut);

/* The same for minutes held as a double; the fraction is dropped. */
void FormatDoubleTime(double dMinutes, LPSTR pszOut, int cchOut);

/* A stored date as month name, day and year: "January 5, 1992". An empty or
** unreadable date gives an empty text. */
void FormatDate(const char* pStored, LPSTR pszOut, int cchOut);

/* The city line of an address: city, then ", " and the state when there is
** one, then two spaces and the zip code when there is one. */
void FormatCity(LPCSTR pszCity, LPCSTR pszState, LPCSTR pszZip, LPSTR pszOut, int cchOut);

/* Payment terms of an invoice from its date, due date and discount date
** (stored dates) and discount percentage (thousandths of a percent):
** "2%/10 Net 30", "Net 30" or "Due Upon Receipt". An empty due or discount
** date counts as the invoice date. */
void FormatTerms(const char* pInvoiceDate, const char* pDueDate, const char* pDiscountDate,
                 LONG nDiscountThousandths, LPSTR pszOut, int cchOut);

/* The legend digit of a work form's billing-option letter: C 1, P 2, A 3,
** any other 4. */
void GetBillingOptions(char chOption, LPSTR pszOut, int cchOut);

/* Characters per line of a column from left x to right x at a character
** width (all in the same units); at least 1. */
int WrapLineWidth(int nLeftX, int nRightX, int nCharWidth);

/* Breaks pszText into lines of at most nPerLine characters, at the last space
** that lets a line end before it, cutting a word longer than a line; after a
** break the skip rule drops the spaces that follow it. Writes the first nMax
** lines to aLines (which may be null when nMax is 0) and returns how many
** lines there are in all (0 for an empty text). */
int WrapText(LPCSTR pszText, int nPerLine, int eSkip, TEXTLINE* aLines, int nMax);

/* The height of a text wrapped into a column as a report measures it: the
** number of lines (one space skipped after each break) times the line
** height; 0 for an empty text. */
int GetFormattedTextHeight(LPCSTR pszText, int nLeftX, int nRightX, int nCharWidth, int nLineHeight);
