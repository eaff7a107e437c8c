/*
** Dates: today, the stored and display forms, date entry, month ends, moving
** a date by days and the days between two dates, and the closing date.
**
** Dates live in the two-digit year cycle 1980-2079 (see units.h). Moving a
** date steps through the months exactly as the system always has, so that
** the cycle closes on itself: one day after 12/31/79 is 01/01/80. The cycle
** is 36525 days long (25 leap years in every 100), which lets a move of many
** days skip whole cycles without changing its result.
*/
#include "forms/units.h"

#include <cstring>
#include <ctime>

/* Days in one turn of the two-digit year cycle. */
static constexpr LONG kCycleDays = 36525;

/* The date that tests fixed as today; nYear 0 while the clock rules. */
static int nTodayYear = 0;
static int nTodayMonth = 0;
static int nTodayDay = 0;

void UnitsSetToday(int nYear, int nMonth, int nDay)
{
    nTodayYear = nYear;
    nTodayMonth = nMonth;
    nTodayDay = nDay;
}

void UnitsGetToday(int* pnYear, int* pnMonth, int* pnDay)
{
    if (nTodayYear != 0) {
        *pnYear = nTodayYear;
        *pnMonth = nTodayMonth;
        *pnDay = nTodayDay;
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    *pnYear = local.tm_year + 1900;
    *pnMonth = local.tm_mon + 1;
    *pnDay = local.tm_mday;
}

/* Writes n (0-99) as two digits, "%02d". */
static void PutTwoDigits(char* p, int n)
{
    p[0] = (char)('0' + n / 10 % 10);
    p[1] = (char)('0' + n % 10);
}

/* Writes "%02d/%02d/%02d" of month, day and year (each 0-99) and a terminator. */
static void WriteDisplayDate(LPSTR pszBuf, int nMonth, int nDay, int nYear)
{
    PutTwoDigits(pszBuf, nMonth);
    pszBuf[2] = '/';
    PutTwoDigits(pszBuf + 3, nDay);
    pszBuf[5] = '/';
    PutTwoDigits(pszBuf + 6, nYear);
    pszBuf[8] = '\0';
}

int GetTodaysDate(LPSTR pszBuf)
{
    int nYear, nMonth, nDay;
    UnitsGetToday(&nYear, &nMonth, &nDay);
    WriteDisplayDate(pszBuf, nMonth, nDay, nYear % 100);
    return UNITS_DATE_CHARS;
}

int DaysInMonth(int nMonth, int nYear)
{
    static const int aDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (nMonth < 1 || nMonth > 12)
        return 0;
    if (nMonth == 2 && nYear % 4 == 0)
        return 29;
    return aDays[nMonth - 1];
}

BOOL IsEmptyDate(const char* pStored)
{
    for (int i = 0; i < UNITS_DATE_CHARS; ++i)
        if (pStored[i] != 0)
            return FALSE;
    return TRUE;
}

/* Value of two ASCII digits, or -1 when either is not a digit. */
static int TwoDigits(const char* p)
{
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

/* The parts of a stored date: two-digit year, month and day. Returns 0 when
** they are not digits or the month is not 1-12 (the day is not checked). */
static BOOL SplitStoredDate(const char* pStored, int* pnYear, int* pnMonth, int* pnDay)
{
    *pnYear = TwoDigits(pStored + 2);
    *pnMonth = TwoDigits(pStored + 4);
    *pnDay = TwoDigits(pStored + 6);
    return *pnYear >= 0 && *pnDay >= 0 && *pnMonth >= 1 && *pnMonth <= 12;
}

/* Four-digit year of a two-digit one by the century rule (pivot 80). */
static int FullYear(int nYear)
{
    return nYear < 80 ? 2000 + nYear : 1900 + nYear;
}

void ConvertDate(char* pDest, const char* pSource, int nDirection)
{
    if (nDirection == CONVERT_DISPLAY_TO_STORED) {
        char cFirst = pSource[6];
        pDest[0] = cFirst < '8' ? '2' : '1';
        pDest[1] = cFirst < '8' ? '0' : '9';
        pDest[2] = pSource[6];
        pDest[3] = pSource[7];
        pDest[4] = pSource[0];
        pDest[5] = pSource[1];
        pDest[6] = pSource[3];
        pDest[7] = pSource[4];
    } else if (nDirection == CONVERT_STORED_TO_DISPLAY) {
        pDest[0] = pSource[4];
        pDest[1] = pSource[5];
        pDest[2] = '/';
        pDest[3] = pSource[6];
        pDest[4] = pSource[7];
        pDest[5] = '/';
        pDest[6] = pSource[2];
        pDest[7] = pSource[3];
    }
}

/* Value of a component that satisfies Numbers, capped far above any valid
** month, day or year so that long runs of digits cannot overflow. */
static int ComponentValue(LPCSTR psz)
{
    int n = 0;
    for (; *psz; ++psz) {
        n = n * 10 + (*psz - '0');
        if (n > 1000000)
            n = 1000000;
    }
    return n;
}

/* The year of a date as typed: up to two digits as they stand, four digits
** from 1980 to 2079 reduced to two. -1 for any other year. */
static int TypedYear(LPCSTR pszYear)
{
    size_t nLen = std::strlen(pszYear);
    int nYear = ComponentValue(pszYear);
    if (nLen <= 2)
        return nYear;
    if (nLen == 4 && nYear >= 1980 && nYear <= 2079)
        return nYear % 100;
    return -1;
}

BOOL ParseDateText(LPCSTR pszField, LPSTR pszBuf)
{
    std::strncpy(pszBuf, pszField, UNITS_DATE_FIELD_CHARS);
    pszBuf[UNITS_DATE_FIELD_CHARS] = '\0';
    TrimSpaces(pszBuf);

    /* Cut a working copy at each "/" from the right; the pieces behind the
    ** cuts are the components, last one first. */
    char szWork[UNITS_DATE_TEXT];
    std::memcpy(szWork, pszBuf, sizeof szWork);
    const char* apPart[3] = { nullptr, nullptr, nullptr };   /* components, last first */
    int nSlashes = 0;
    for (int i = (int)std::strlen(szWork) - 1; i >= 0; --i) {
        if (szWork[i] != '/')
            continue;
        if (++nSlashes > 2 || !Numbers(szWork + i + 1))
            return FALSE;
        apPart[nSlashes - 1] = szWork + i + 1;
        szWork[i] = '\0';
    }
    if (nSlashes == 0 || !Numbers(szWork))
        return FALSE;

    int nMonth = ComponentValue(szWork);
    int nDay, nYear;
    if (nSlashes == 2) {
        nDay = ComponentValue(apPart[1]);
        nYear = TypedYear(apPart[0]);
        if (nYear < 0)
            return FALSE;
    } else {
        int nTodayYear4, nTodayMonth, nTodayDay;
        UnitsGetToday(&nTodayYear4, &nTodayMonth, &nTodayDay);
        nDay = ComponentValue(apPart[0]);
        nYear = nTodayYear4 % 100;
    }
    if (nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > DaysInMonth(nMonth, nYear))
        return FALSE;
    WriteDisplayDate(pszBuf, nMonth, nDay, nYear);
    return TRUE;
}

void MakeEndOfMonth(LPSTR pszDisplay)
{
    int nMonth = TwoDigits(pszDisplay);
    int nYear = TwoDigits(pszDisplay + 6);
    if (nMonth < 1 || nMonth > 12 || nYear < 0)
        return;
    WriteDisplayDate(pszDisplay, nMonth, DaysInMonth(nMonth, nYear), nYear);
}

/* Writes "%02d%02d%02d%02d" of century, two-digit year, month and day (each
** 0-99; no terminator). */
static void WriteStoredDate(char* pStored, int nYear, int nMonth, int nDay)
{
    PutTwoDigits(pStored, nYear < 80 ? 20 : 19);
    PutTwoDigits(pStored + 2, nYear);
    PutTwoDigits(pStored + 4, nMonth);
    PutTwoDigits(pStored + 6, nDay);
}

void AddDaysToDate(char* pStored, LONG nDays)
{
    int nYear, nMonth, nDay;
    if (!SplitStoredDate(pStored, &nYear, &nMonth, &nDay))
        return;

    /* The steps below move a valid date through the cycle one day at a time
    ** in effect, so once the date is valid whole cycles can be dropped. A
    ** day beyond its month (only in a damaged record) is stepped as it is. */
    long long nLeft = nDays;   /* days still to move, sign = direction */
    while (nLeft > 0) {
        int nLength = DaysInMonth(nMonth, nYear);
        if (nLeft > kCycleDays && nDay >= 1 && nDay <= nLength)
            nLeft %= kCycleDays;
        if (nDay < nLength) {
            long long nStep = nLength - nDay < nLeft ? nLength - nDay : nLeft;
            nDay += (int)nStep;
            nLeft -= nStep;
        } else {
            nDay = 1;
            if (++nMonth > 12) {
                nMonth = 1;
                nYear = (nYear + 1) % 100;
            }
            --nLeft;
        }
    }
    while (nLeft < 0) {
        if (-nLeft > kCycleDays && nDay >= 1 && nDay <= DaysInMonth(nMonth, nYear))
            nLeft = -(-nLeft % kCycleDays);
        if (nDay > 1) {
            long long nStep = nDay - 1 < -nLeft ? nDay - 1 : -nLeft;
            nDay -= (int)nStep;
            nLeft += nStep;
        } else {
            if (--nMonth < 1) {
                nMonth = 12;
                nYear = (nYear + 99) % 100;
            }
            nDay = DaysInMonth(nMonth, nYear);
            ++nLeft;
        }
    }
    WriteStoredDate(pStored, nYear, nMonth, nDay);
}

/* Length of the year from month nMonth of nYear to the same month of the next
** year: 366 when the February inside that span is a leap one. */
static int YearSpan(int nYear, int nMonth)
{
    int nFebruaryYear = nMonth <= 2 ? nYear : nYear + 1;
    return nFebruaryYear % 4 == 0 ? 366 : 365;
}

LONG DateDifference(const char* pStoredA, const char* pStoredB)
{
    int nYearA, nMonthA, nDayA, nYearB, nMonthB, nDayB;
    if (!SplitStoredDate(pStoredA, &nYearA, &nMonthA, &nDayA)
        || !SplitStoredDate(pStoredB, &nYearB, &nMonthB, &nDayB))
        return 0;
    nYearA = FullYear(nYearA);
    nYearB = FullYear(nYearB);

    /* 1. Days. */
    LONG d = nDayA - nDayB;
    /* 2. Months: bring the date with the smaller month forward, within its
    ** own year, to the later month M. */
    for (int m = nMonthB; m < nMonthA; ++m)
        d += DaysInMonth(m, nYearB);
    for (int m = nMonthA; m < nMonthB; ++m)
        d -= DaysInMonth(m, nYearA);
    int nMonthM = nMonthA > nMonthB ? nMonthA : nMonthB;
    /* 3. Years, each counted from month M to month M of the next. */
    for (int y = nYearB; y < nYearA; ++y)
        d += YearSpan(y, nMonthM);
    for (int y = nYearA; y < nYearB; ++y)
        d -= YearSpan(y, nMonthM);
    return d;
}

int CheckDateText(LPCSTR pszField, UINT* pidWarning)
{
    char szBuf[UNITS_DATE_TEXT];
    *pidWarning = 0;
    if (ParseDateText(pszField, szBuf) || szBuf[0] == '\0')
        return 0;
    *pidWarning = IDS_INVALID_DATE;
    return 1;
}

int CheckRequiredDateText(LPCSTR pszField, UINT* pidWarning)
{
    char szBuf[UNITS_DATE_TEXT];
    *pidWarning = 0;
    if (ParseDateText(pszField, szBuf))
        return 0;
    *pidWarning = szBuf[0] == '\0' ? IDS_FIELD_BLANK : IDS_INVALID_DATE;
    return 1;
}

int CheckFromToDateTexts(LPCSTR pszFrom, LPCSTR pszTo, UINT* pidWarning)
{
    char szFrom[UNITS_DATE_TEXT], szTo[UNITS_DATE_TEXT];
    char aFrom[UNITS_DATE_CHARS], aTo[UNITS_DATE_CHARS];
    *pidWarning = 0;
    if (!ParseDateText(pszFrom, szFrom) || !ParseDateText(pszTo, szTo))
        return 0;
    ConvertDate(aFrom, szFrom, CONVERT_DISPLAY_TO_STORED);
    ConvertDate(aTo, szTo, CONVERT_DISPLAY_TO_STORED);
    if (DateDifference(aFrom, aTo) <= 0)
        return 0;
    *pidWarning = IDS_FROM_AFTER_TO;
    return 1;
}

int ComputeClosingDate(const char* pStoredYearEnd, const char* pStoredLastClosed, LPSTR pszClosing)
{
    if (pStoredYearEnd == nullptr || IsEmptyDate(pStoredYearEnd))
        return -1;

    if (pStoredLastClosed != nullptr && !IsEmptyDate(pStoredLastClosed)) {
        /* The first of the month after the last period closed. */
        int nYear = TwoDigits(pStoredLastClosed + 2);
        int nMonth = TwoDigits(pStoredLastClosed + 4) + 1;
        if (nMonth > 12) {
            nMonth = 1;
            nYear = (nYear + 1) % 100;
        }
        WriteDisplayDate(pszClosing, nMonth < 0 ? 0 : nMonth, 1, nYear < 0 ? 0 : nYear);
    } else {
        /* The day before the first of this month. */
        int nYear, nMonth, nDay;
        char aFirst[UNITS_DATE_CHARS];
        UnitsGetToday(&nYear, &nMonth, &nDay);
        WriteStoredDate(aFirst, nYear % 100, nMonth, 1);
        AddDaysToDate(aFirst, -1);
        ConvertDate(pszClosing, aFirst, CONVERT_STORED_TO_DISPLAY);
        pszClosing[UNITS_DATE_CHARS] = '\0';
    }
    MakeEndOfMonth(pszClosing);

    char szYearEnd[UNITS_DATE_TEXT];
    ConvertDate(szYearEnd, pStoredYearEnd, CONVERT_STORED_TO_DISPLAY);
    szYearEnd[UNITS_DATE_CHARS] = '\0';
    return std::memcmp(pszClosing, szYearEnd, UNITS_DATE_CHARS) == 0 ? 1 : 0;
}
