/*
** The calculator's keys (see calculator.h).
*/
#include "forms/calculator.h"

#include <cstdio>
#include <cstring>

#include "forms/units.h"

/* Cuts the display to what a nine-character field holds. */
static void ReadBack(CALCULATOR* pCalc)
{
    pCalc->szDisplay[CALC_DISPLAY_CHARS] = '\0';
}

static void SetDisplay(CALCULATOR* pCalc, LPCSTR psz)
{
    std::snprintf(pCalc->szDisplay, sizeof pCalc->szDisplay, "%s", psz);
}

// A null amount counts as empty text. With 0 in the accumulator and + pending, the first operation
// key simply takes over the starting amount: 0 + 12.50 gives 12.50.
void CalculatorStart(CALCULATOR* pCalc, LPCSTR pszAmount)
{
    pCalc->dAccumulator = 0.0;
    pCalc->chPending = CALC_ADD;
    pCalc->bNewEntry = TRUE;
    pCalc->bDecimal = FALSE;
    SetDisplay(pCalc, pszAmount ? pszAmount : "");
    ReadBack(pCalc);
}

void CalculatorDigit(CALCULATOR* pCalc, int nDigit)
{
    if (nDigit < 0 || nDigit > 9)
        return;
    ReadBack(pCalc);
    char ch = static_cast<char>('0' + nDigit);
    size_t n = std::strlen(pCalc->szDisplay);
    // ReadBack leaves at most nine characters, so the writes at n and n + 1 stay well inside the
    // 32-character buffer.
    if (pCalc->bDecimal) {
        /* Behind the point the digit is appended. */
        pCalc->szDisplay[n] = ch;
        pCalc->szDisplay[n + 1] = '\0';
    } else if (pCalc->bNewEntry) {
        /* A leading 0 keeps the entry new. */
        char sz[3] = {ch, '.', '\0'};
        // After 0 the display reads "0." and the entry is still new, so a following 7 gives "7."
        // and not "07.".
        SetDisplay(pCalc, sz);
        if (nDigit != 0)
            pCalc->bNewEntry = FALSE;
    } else if (n == 0) {
        // An empty display needs its own branch: n is unsigned, so n - 1 below would wrap around.
        char sz[3] = {ch, '.', '\0'};
        SetDisplay(pCalc, sz);
    } else {
        /* In front of the point, which stands last; a display cut to nine
        ** characters has lost its point, and the digit takes the place of
        ** the last one. */
        pCalc->szDisplay[n - 1] = ch;
        pCalc->szDisplay[n] = '.';
        pCalc->szDisplay[n + 1] = '\0';
    }
}

void CalculatorPoint(CALCULATOR* pCalc)
{
    ReadBack(pCalc);
    pCalc->bDecimal = TRUE;
    if (pCalc->bNewEntry) {
        SetDisplay(pCalc, "0.");
        pCalc->bNewEntry = FALSE;
    }
}

void CalculatorClearEntry(CALCULATOR* pCalc)
{
    pCalc->bNewEntry = TRUE;
    pCalc->bDecimal = FALSE;
    SetDisplay(pCalc, "0.00");
}

void CalculatorClear(CALCULATOR* pCalc)
{
    pCalc->dAccumulator = 0.0;
    pCalc->chPending = CALC_ADD;
    CalculatorClearEntry(pCalc);
}

// The operation applied is the pending one, not chKey, so keys work strictly from left to right: 2
// + 3 * 4 = makes 5 at the * key and 20 at the = key.
int CalculatorOperation(CALCULATOR* pCalc, char chKey, LPCSTR pszDivideByZero, LPCSTR pszOverflow)
{
    ReadBack(pCalc);
    pCalc->bNewEntry = TRUE;
    pCalc->bDecimal = FALSE;
    double x = ScanDecimal(pCalc->szDisplay);
    double a = pCalc->dAccumulator;
    switch (pCalc->chPending) {
    case CALC_ADD: a += x; break;
    case CALC_SUBTRACT: a -= x; break;
    case CALC_MULTIPLY: a = x * a; break;
    case CALC_DIVIDE:
        if (x == 0.0) {
            // The early return skips the assignment of chKey, so the key pressed is dropped and
            // the next number is added to 0.
            pCalc->dAccumulator = 0.0;
            pCalc->chPending = CALC_ADD;
            SetDisplay(pCalc, pszDivideByZero);
            return CALC_DIVIDEBYZERO;
        }
        a /= x;
        break;
    // After = the accumulator is replaced by what the display holds, rounded to cents: 10 / 3 =
    // and then * 3 = gives 9.99, while 10 / 3 * 3 = keeps the full quotient and shows 10.00.
    case CALC_EQUALS: a = x; break;
    default: break;
    }
    if (a > CALC_MAXIMUM) {
        pCalc->dAccumulator = 0.0;
        SetDisplay(pCalc, pszOverflow);
        return CALC_OVERFLOW;
    }
    pCalc->dAccumulator = a;
    /* "%7.2f": right-aligned in seven characters, longer when it needs. */
    char sz[CALC_DISPLAY_TEXT];
    FormatDecimal(a, 2, sz, sizeof sz);
    size_t n = std::strlen(sz);
    // "12.50" has five characters and gets two spaces in front; memset writes no terminator, so
    // the snprintf behind it must follow.
    size_t nPad = n < 7 ? 7 - n : 0;
    std::memset(pCalc->szDisplay, ' ', nPad);
    std::snprintf(pCalc->szDisplay + nPad, sizeof pCalc->szDisplay - nPad, "%s", sz);
    pCalc->chPending = chKey;
    return CALC_OK;
}

void CalculatorResult(const CALCULATOR* pCalc, LPSTR pszOut, int cchOut)
{
    // A negative size would turn into a huge size_t in the cast below.
    if (cchOut <= 0)
        return;
    std::snprintf(pszOut, (size_t)cchOut, "%.*s", CALC_DISPLAY_CHARS, pCalc->szDisplay);
}
