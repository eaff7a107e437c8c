/* fuzz-libs: cx_forms_units cx_resources_app */
/*
** Feeds any bytes to the entry rules of dates, rates, percentages and
** durations and to the checks, and holds each result to its contract: a
** valid date is a normalised display date that reads back to itself, a
** duration's text reads back to its minutes, a moved valid stored date stays valid.
*/
#include "forms/units.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

static void Require(bool b)
{
    if (!b)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UnitsSetToday(2024, 2, 29);
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* t = text.c_str();   /* stops at the first zero byte, as a field would */

    char date[UNITS_DATE_TEXT], again[UNITS_DATE_TEXT];
    if (ParseDateText(t, date)) {
        Require(std::strlen(date) == 8 && date[2] == '/' && date[5] == '/');
        Require(ParseDateText(date, again) && std::strcmp(date, again) == 0);
        char stored[8];
        ConvertDate(stored, date, CONVERT_DISPLAY_TO_STORED);
        char end[UNITS_DATE_TEXT];
        std::memcpy(end, date, sizeof end);
        MakeEndOfMonth(end);
        Require(ParseDateText(end, again));
    } else {
        Require(std::strlen(date) <= 8);
    }
    UINT id;
    CheckDateText(t, &id);
    CheckRequiredDateText(t, &id);
    CheckFromToDateTexts(t, "02/29/24", &id);
    CheckFromToDateTexts("1/1/80", t, &id);

    char number[UNITS_NUMBER_TEXT];
    MoneyToCents(ParseRateText(t, number, sizeof number));
    double p = ParsePercentageText(t, number, sizeof number);
    Require(p >= -100.000001 && p <= 100.000001);
    PercentageToThousandths(p);
    CheckAmountText(t, AMOUNT_LIMIT_9999, IDS_MAX_9999, &id);
    CheckPercentageText(t, &id);
    CheckCopiesText(t, &id);

    for (BOOL three : { FALSE, TRUE }) {
        char duration[UNITS_DURATION_TEXT], dAgain[UNITS_DURATION_TEXT];
        LONG m = ParseTimeText(t, three, duration, sizeof duration);
        Require(ParseTimeText(duration, three, dAgain, sizeof dAgain) == m);
        for (int method = -1; method <= 13; ++method)
            ComputeBillableHours(m, (LONG)size, method);
    }

    std::string trimmed = text.substr(0, std::strlen(t));
    TrimSpaces(trimmed.data());

    if (size >= 20) {
        char a[8], b[8];
        std::memcpy(a, data, 8);
        std::memcpy(b, data + 8, 8);
        int32_t n;
        std::memcpy(&n, data + 16, 4);
        LONG d = DateDifference(a, b);
        Require(d > -40000 && d < 40000);
        /* A valid date stays valid; a damaged one may stay damaged. */
        char display[UNITS_DATE_TEXT] = {};
        ConvertDate(display, a, CONVERT_STORED_TO_DISPLAY);
        bool bValid = ParseDateText(display, again) && std::strcmp(display, again) == 0;
        AddDaysToDate(a, n);
        ConvertDate(display, a, CONVERT_STORED_TO_DISPLAY);
        if (bValid)
            Require(ParseDateText(display, again) && std::strcmp(display, again) == 0);
        char closing[UNITS_DATE_TEXT];
        ComputeClosingDate(a, b, closing);
    }
    return 0;
}
