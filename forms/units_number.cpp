/*
** Numbers: blanks and digits, rate and percentage entry, duration entry and
** text, billable minutes, overflow-checked addition, cents and the checks of
** amounts, percentages and copies.
**
** Decimal texts are read and written here without the C library's locale:
** the window system runs under the user's locale, and a field must show
** "12.35" whatever that locale's decimal mark is. std::from_chars and
** std::to_chars read and round exactly as "%lf" and "%.2f" do in the "C"
** locale.
*/
#include "forms/units.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

BOOL Numbers(LPCSTR psz)
{
    if (*psz == '\0')
        return FALSE;
    for (; *psz; ++psz)
        if (*psz < '0' || *psz > '9')
            return FALSE;
    return TRUE;
}

void TrimSpaces(LPSTR psz)
{
    size_t nLen = std::strlen(psz);
    while (nLen > 0 && psz[nLen - 1] == ' ')
        psz[--nLen] = '\0';
    size_t nLead = 0;
    while (psz[nLead] == ' ')
        ++nLead;
    if (nLead > 0)
        std::memmove(psz, psz + nLead, nLen - nLead + 1);
}

/* Copies at most nMax characters of a field and terminates them. */
static void ReadField(LPCSTR pszField, int nMax, char* pszOut)
{
    std::strncpy(pszOut, pszField, (size_t)nMax);
    pszOut[nMax] = '\0';
}

double ScanDecimal(LPCSTR psz)
{
    while (*psz == ' ' || (*psz >= '\t' && *psz <= '\r'))
        ++psz;
    bool bNegative = false;
    if (*psz == '+' || *psz == '-')
        bNegative = *psz++ == '-';
    /* from_chars also knows "inf" and "nan"; a typed number does not. */
    bool bDigit = (*psz >= '0' && *psz <= '9') || (*psz == '.' && psz[1] >= '0' && psz[1] <= '9');
    if (!bDigit)
        return 0.0;
    double v = 0.0;
    const char* pEnd = psz + std::strlen(psz);
    auto [pStop, ec] = std::from_chars(psz, pEnd, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        /* Only an exponent takes a short text out of range: a positive one
        ** too far up, a negative one too far down. */
        const char* pExponent = psz;
        while (pExponent < pStop && *pExponent != 'e' && *pExponent != 'E')
            ++pExponent;
        v = (pExponent + 1 < pStop && pExponent[1] == '-') ? 0.0 : DBL_MAX;
    }
    return bNegative ? -v : v;
}

void FormatDecimal(double v, int nDecimals, LPSTR pszOut, int cchOut)
{
    char sz[UNITS_NUMBER_TEXT];
    auto [pEnd, ec] = std::to_chars(sz, sz + sizeof sz - 1, v, std::chars_format::fixed, nDecimals);
    if (ec != std::errc())
        pEnd = sz;
    *pEnd = '\0';
    if (cchOut <= 0)
        return;
    std::snprintf(pszOut, (size_t)cchOut, "%s", sz);
}

double ParseRateText(LPCSTR pszField, LPSTR pszNormal, int cchNormal)
{
    char sz[UNITS_NUMBER_FIELD_CHARS + 1];
    ReadField(pszField, UNITS_NUMBER_FIELD_CHARS, sz);
    double v = ScanDecimal(sz);
    v += v >= 0.0 ? 0.0001 : -0.0001;
    FormatDecimal(v, 2, pszNormal, cchNormal);
    return v;
}

double ParsePercentageText(LPCSTR pszField, LPSTR pszNormal, int cchNormal)
{
    char sz[UNITS_NUMBER_FIELD_CHARS + 1];
    ReadField(pszField, UNITS_NUMBER_FIELD_CHARS, sz);
    double v = ScanDecimal(sz);
    if (v > 100.0)
        v = 100.0;
    if (v < -100.0)
        v = -100.0;
    v += v >= 0.0 ? 0.000001 : -0.000001;
    FormatDecimal(v, 3, pszNormal, cchNormal);
    return v;
}

void FormatDuration(long long nMinutes, LPSTR pszOut, int cchOut)
{
    if (cchOut <= 0)
        return;
    unsigned long long m = nMinutes < 0 ? 0ULL - (unsigned long long)nMinutes : (unsigned long long)nMinutes;
    unsigned long long nHours = m / 60;
    unsigned nRest = (unsigned)(m % 60);
    std::snprintf(pszOut, (size_t)cchOut, nHours >= 100 ? "%s%03llu:%02u" : "%s%02llu:%02u",
                  nMinutes < 0 ? "-" : "", nHours, nRest);
}

LONG ParseTimeText(LPCSTR pszField, BOOL bThreeDigitHours, LPSTR pszNormal, int cchNormal)
{
    enum { HOURS, MINUTES, DECIMAL } eState = HOURS;
    char sz[UNITS_TIME_FIELD_CHARS + 1];
    ReadField(pszField, UNITS_TIME_FIELD_CHARS, sz);
    TrimSpaces(sz);

    const long long nModulo = bThreeDigitHours ? 1000 : 100;
    long long nAccumulator = 0;   /* digits of the part being read */
    int nDigits = 0;              /* digits taken in the minutes or decimal part */
    long long nHours = 0;
    long long nMinutes = 0;
    bool bStop = false;
    for (const char* p = sz; *p && !bStop; ++p) {
        if (*p >= '0' && *p <= '9') {
            int d = *p - '0';
            if (eState == HOURS)
                nAccumulator = nAccumulator * 10 + d;   /* at most 9 digits */
            else if (eState == MINUTES && nDigits < 2) {
                nAccumulator = nAccumulator * 10 + d;
                ++nDigits;
            } else if (eState == DECIMAL && nDigits < 2) {
                nAccumulator += (nDigits == 0 ? 10 : 1) * d;   /* tenths, then hundredths */
                ++nDigits;
            }
        } else if (*p == ':' || *p == '.') {
            if (eState != HOURS) {
                bStop = true;
            } else {
                nHours = nAccumulator % nModulo;
                nAccumulator = 0;
                eState = *p == ':' ? MINUTES : DECIMAL;
            }
        }
    }
    if (eState == HOURS)
        nHours = nAccumulator;
    else if (eState == MINUTES)
        nMinutes = nAccumulator;
    else
        nMinutes = (long long)((double)nAccumulator * 0.6 + 0.5);
    nHours += nMinutes / 60;
    nMinutes %= 60;
    nHours %= nModulo;

    LONG nResult = (LONG)(nHours * 60 + nMinutes);
    if (sz[0] == '-')
        nResult = -nResult;
    FormatDuration(nResult, pszNormal, cchNormal);
    return nResult;
}

/* Rounds m (0 or more) by one of the thirteen methods. */
static long long RoundMinutes(long long m, int nMethod)
{
    static const struct { int nStep; int nKind; } aMethod[ROUNDING_METHODS] = {
        /* nKind: 0 none, 1 up, 2 down, 3 nearest */
        { 1, 0 }, { 6, 1 }, { 15, 1 }, { 30, 1 }, { 60, 1 },
        { 6, 2 }, { 15, 2 }, { 30, 2 }, { 60, 2 },
        { 6, 3 }, { 15, 3 }, { 30, 3 }, { 60, 3 },
    };
    if (nMethod < 0 || nMethod >= ROUNDING_METHODS)
        return m;
    long long nStep = aMethod[nMethod].nStep;
    long long r = m % nStep;
    switch (aMethod[nMethod].nKind) {
    case 1:
        return r == 0 ? m : m - r + nStep;
    case 2:
        return m - r;
    case 3:
        /* Half a step or more goes up: 3 of 6, 8 of 15, 15 of 30, 30 of 60. */
        return r >= (nStep + 1) / 2 ? m - r + nStep : m - r;
    default:
        return m;
    }
}

/* Clamps a 64-bit value into the 32-bit range. */
static LONG Saturate(long long n)
{
    if (n > INT32_MAX)
        return INT32_MAX;
    if (n < INT32_MIN)
        return INT32_MIN;
    return (LONG)n;
}

LONG ComputeBillableHours(LONG nMinutes, LONG nMinimum, int nMethod)
{
    long long m = nMinutes < 0 ? -(long long)nMinutes : nMinutes;
    long long b = RoundMinutes(m, nMethod);
    if (b < nMinimum)
        b = nMinimum;
    return Saturate(nMinutes < 0 ? -b : b);
}

BOOL AddLongsOverflows(LONG a, LONG b, LONG* pnSum)
{
    if (__builtin_add_overflow(a, b, pnSum)) {
        *pnSum = 0;
        return TRUE;
    }
    return FALSE;
}

BOOL TruncToLong(double x, LONG* pn)
{
    if (std::isnan(x)) {
        *pn = 0;
        return FALSE;
    }
    double t = std::trunc(x);
    if (t > (double)INT32_MAX) {
        *pn = INT32_MAX;
        return FALSE;
    }
    if (t < (double)INT32_MIN) {
        *pn = INT32_MIN;
        return FALSE;
    }
    *pn = (LONG)t;
    return TRUE;
}

LONG MoneyToCents(double x)
{
    LONG n;
    TruncToLong(x * 100.0, &n);
    return n;
}

LONG PercentageToThousandths(double x)
{
    LONG n;
    TruncToLong(x * 1000.0, &n);
    return n;
}

BOOL RoundCents(double x, LONG* pnCents)
{
    return TruncToLong(x >= 0.0 ? x + 0.5001 : x - 0.5001, pnCents);
}

double PercentOfCents(LONG nThousandths, LONG nCents)
{
    return (double)nThousandths * 0.001 * (double)nCents * 0.01;
}

int CheckAmountText(LPCSTR pszField, float fLimit, UINT idMessage, UINT* pidWarning)
{
    char szNormal[UNITS_NUMBER_TEXT];
    double v = ParseRateText(pszField, szNormal, sizeof szNormal);
    double dLimit = fLimit;
    *pidWarning = 0;
    if (dLimit - v >= 0.0001 && v + dLimit >= 0.0001)
        return 0;
    *pidWarning = idMessage;
    return 1;
}

int CheckPercentageText(LPCSTR pszField, UINT* pidWarning)
{
    char szNormal[UNITS_NUMBER_TEXT];
    *pidWarning = 0;
    if (ParsePercentageText(pszField, szNormal, sizeof szNormal) >= 0.0)
        return 0;
    *pidWarning = IDS_NEGATIVE_PERCENT;
    return 1;
}

int CheckCopiesText(LPCSTR pszField, UINT* pidWarning)
{
    /* A whole number as an unsigned field reads it: blanks around digits. */
    char sz[UNITS_NUMBER_TEXT];
    std::snprintf(sz, sizeof sz, "%s", pszField);
    TrimSpaces(sz);
    *pidWarning = 0;
    if (Numbers(sz)) {
        int n = 0;
        for (const char* p = sz; *p && n <= 25; ++p)
            n = n * 10 + (*p - '0');
        if (n >= 1 && n <= 25)
            return 0;
    }
    *pidWarning = IDS_COPIES_RANGE;
    return 1;
}
