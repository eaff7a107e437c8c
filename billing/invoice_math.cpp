/*
** The arithmetic of invoices (invoice_math.h).
*/
#include "billing/invoice_math.h"

#include "forms/units.h"
#include "platform/strings.h"
#include "reports/formats.h"
#include "resources/ids/app.h"

#include <cstdint>
#include <cstring>

double TimeFormCents(LONG lRate, LONG lBillableMinutes)
{
    double dollars = (double)lRate * 0.01 * ((double)lBillableMinutes * (1.0 / 60.0));
    double bias = lBillableMinutes >= 0 ? 0.005001 : -0.005001;
    return (dollars + bias) * 100.0;
}

LONG TimeFormAmount(LONG lRate, LONG lBillableMinutes)
{
    LONG n;
    TruncToLong(TimeFormCents(lRate, lBillableMinutes), &n);
    return n;
}

/* Adds a share of tax to a running sum: the share is moved 0.5001 away
** from zero by its own sign, and the sum truncated toward zero. */
static LONG AddTaxShare(LONG lSum, double x)
{
    LONG n;
    TruncToLong((double)lSum + x + (x >= 0.0 ? 0.5001 : -0.5001), &n);
    return n;
}

LONG ItemTax(LONG lTaxRate, LONG lAmount)
{
    return AddTaxShare(0, PercentOfCents(lTaxRate, lAmount));
}

LONG DiscountAmount(LONG lDiscountPercent, double dCents)
{
    /* d = percentage x 0.001 (a percent), then x 0.01 of the total. */
    LONG n;
    RoundCents(dCents * ((double)lDiscountPercent * 0.001) * 0.01, &n);
    return n;
}

int InvoiceCalculateTotals(HWND hwnd, const INVOICEITEM* pItems, LONG nItems, INVOICE* pInvoice)
{
    LONG lAmount = 0, lTax = 0, lAdjustments = 0;
    WORD wError = 0;
    for (LONG i = 0; i < nItems; i++) {
        const INVOICEITEM& item = pItems[i];
        LONG lItemAmount = item.lAmount;
        if (!(wError & UNITS_ERROR_OVERFLOW)) {
            /* An overflowing sum leaves 0 behind (AddLongs) and ends the
            ** adding; the difference of one item may overflow as well. The
            ** most negative billable amount is negated as the largest
            ** positive one, a cent short, as its negation does not exist. */
            lAmount = AddLongs(hwnd, lAmount, lItemAmount, &wError);
            LONG lBillable = item.lBillableAmount;
            LONG lNegBillable = lBillable == INT32_MIN ? INT32_MAX : -lBillable;
            LONG lDifference = 0;
            if (!(wError & UNITS_ERROR_OVERFLOW))
                lDifference = AddLongs(hwnd, lItemAmount, lNegBillable, &wError);
            if (!(wError & UNITS_ERROR_OVERFLOW))
                lAdjustments = AddLongs(hwnd, lAdjustments, lDifference, &wError);
        }
        if (item.bTaxable)
            lTax = AddTaxShare(lTax, PercentOfCents(item.lTaxRate, lItemAmount));
    }
    pInvoice->lAmount = lAmount;
    pInvoice->lTax = lTax;
    pInvoice->lAdjustments = lAdjustments;
    pInvoice->lDiscountAmount = DiscountAmount(pInvoice->lDiscountPercent, (double)lAmount + (double)lTax);
    return (wError & UNITS_ERROR_OVERFLOW) ? 0 : 1;
}

char GetLocationChar(WORD wStyle)
{
    if (wStyle & STYLE_ADDRESS_LEFT)
        return 'L';
    if (wStyle & STYLE_ADDRESS_RIGHT)
        return 'R';
    if (wStyle & STYLE_ADDRESS_CENTRE)
        return 'C';
    return 'N';
}

WORD GetLocationInt(char cLetter)
{
    switch (cLetter) {
    case 'L':
    case 'l':
        return STYLE_ADDRESS_LEFT;
    case 'R':
    case 'r':
        return STYLE_ADDRESS_RIGHT;
    case 'C':
    case 'c':
        return STYLE_ADDRESS_CENTRE;
    default:
        return STYLE_ADDRESS_NONE;
    }
}

static BOOL IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void AddToInvoiceNumber(LPSTR number, LONG delta)
{
    size_t len = std::strlen(number);
    size_t start = len;
    while (start > 0 && IsDigit(number[start - 1]))
        --start;
    if (start == len || delta == 0)
        return;
    /* Digit by digit from the right: what carries or borrows past the run's
    ** first digit is dropped, which is the wrap by 10 to the run's length. */
    long long magnitude = delta < 0 ? -static_cast<long long>(delta) : delta;
    int carry = 0;
    for (size_t i = len; i-- > start;) {
        int d = number[i] - '0';
        int step = static_cast<int>(magnitude % 10);
        magnitude /= 10;
        if (delta > 0) {
            d += step + carry;
            carry = d / 10;
            d %= 10;
        } else {
            d -= step + carry;
            carry = d < 0 ? 1 : 0;
            if (d < 0)
                d += 10;
        }
        number[i] = static_cast<char>('0' + d);
    }
}

void NextInvoiceNumberAfter(LPCSTR pszLast, LPSTR out)
{
    size_t len = strnlen(pszLast, 8);
    std::memcpy(out, pszLast, len);
    out[len] = '\0';
    size_t blank = 0;
    while (blank < len && out[blank] == ' ')
        ++blank;
    if (blank == len) {
        std::strcpy(out, "00000001");
        return;
    }
    if (!IsDigit(out[len - 1])) {
        if (len == 8)
            out[7] = '1';
        else {
            out[len] = '1';
            out[len + 1] = '\0';
        }
        return;
    }
    AddToInvoiceNumber(out, 1);
}

static char Fold(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

BOOL InvoiceNumbersEqual(const char* a, const char* b)
{
    for (int i = 0; i < 8; i++) {
        char ca = Fold(a[i]), cb = Fold(b[i]);
        if (ca != cb)
            return FALSE;
        if (!ca)
            return TRUE;
    }
    return TRUE;
}

void InvoiceTotalText(LONG lSum, BOOL bOverflow, LPSTR pszOut, int cchOut)
{
    if (bOverflow)
        LoadString(0, IDS_TOTAL_OVERFLOW, pszOut, cchOut);
    else
        FormatAmount(lSum, FMT_DOLLAR, pszOut, cchOut);
}
