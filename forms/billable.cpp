/*
** The billable amount of a time form and the texts it is shown in (see
** billable.h).
*/
#include "forms/billable.h"

#include <cstdint>
#include <cstdio>

#include "forms/units.h"

/* The double nearest to 1/60, by which minutes become hours. */
constexpr double MINUTES_TO_HOURS = 0.016666666666666666;
/* The half cent (in dollars) by which amounts round away from zero. */
constexpr double HALF_CENT = 0.005001;

BOOL BillableCents(LONG nRate, LONG nBillable, LONG* pnCents)
{
    double d = nBillable >= 0 ? HALF_CENT : -HALF_CENT;
    double dAmount = ((double)nRate * 0.01 * ((double)nBillable * MINUTES_TO_HOURS) + d) * 100.0;
    if (!TruncToLong(dAmount, pnCents)) {
        *pnCents = 0;
        return FALSE;
    }
    return TRUE;
}

int ComputeBillableAmount(double dRate, LONG nHours, LONG nMinimum, int nMethod, BILLABLE* pOut)
{
    /* 1. A rate beyond the rate field's limit changes nothing. */
    double dLimit = AMOUNT_LIMIT_9999;
    if (!(dLimit - dRate >= 0.0001 && dRate + dLimit >= 0.0001))
        return BILLABLE_RATELIMIT;

    /* 3, 4. Cents; a negative rate turns into negative hours. */
    BILLABLE b {};
    b.nRate = MoneyToCents(dRate);
    b.nHours = nHours;
    if (b.nRate < 0) {
        b.nRate = -b.nRate;
        b.nHours = nHours == INT32_MIN ? INT32_MAX : -nHours;
        b.bSignMoved = TRUE;
    }

    /* 5, 6. Billable minutes and the amount. */
    b.nBillable = ComputeBillableHours(b.nHours, nMinimum, nMethod);
    BOOL bFits = BillableCents(b.nRate, b.nBillable, &b.nAmount);

    /* 7. An amount that does not fit, or whose sign is not the hours',
    ** resets the figures. */
    LONG s = b.nHours < 0 ? -1 : 1;
    if (!bFits || (long long)b.nAmount * s < 0) {
        b.nRate = 0;
        b.nHours = 0;
        b.nBillable = ComputeBillableHours(0, nMinimum, nMethod);
        b.nAmount = 0;
        *pOut = b;
        return BILLABLE_OVERFLOW;
    }
    *pOut = b;
    return BILLABLE_OK;
}

LONG FormatHoursField(LONG nMinutes, BOOL bThreeDigitHours, LPSTR pszOut, int cchOut)
{
    char sz[UNITS_NUMBER_TEXT];
    FormatDecimal((double)nMinutes / 60.0, 2, sz, sizeof sz);
    return ParseTimeText(sz, bThreeDigitHours, pszOut, cchOut);
}

LONG TimerHoursField(LONG nSeconds, LPSTR pszOut, int cchOut)
{
    char sz[UNITS_NUMBER_TEXT];
    FormatDecimal((double)(nSeconds - nSeconds % 60) / 3600.0, 2, sz, sizeof sz);
    return ParseTimeText(sz, TRUE, pszOut, cchOut);
}

void FormatCentsField(LONG nCents, LPSTR pszOut, int cchOut)
{
    FormatDecimal((double)nCents / 100.0, 2, pszOut, cchOut);
}

void FormatBillableAmount(LONG nCents, LPSTR pszOut, int cchOut)
{
    char sz[UNITS_NUMBER_TEXT];
    FormatDecimal((double)nCents / 100.0, 2, sz, sizeof sz);
    std::snprintf(pszOut, (size_t)cchOut, "$%s", sz);
}
