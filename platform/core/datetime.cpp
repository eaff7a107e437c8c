/*
** Dates and times over the C library's time zone functions, with one
** replaceable clock so that tests can fix "now".
*/
#include "platform/core/datetime.h"

#include <ctime>

namespace {
// Null selects the C library clock. PlatformTime is the only reader, and PlatformGetLocalTime gets
// its "now" through it.
ClockFunction g_clock = nullptr;
} // namespace

// Handing back the old clock lets a caller put it back when done, even if that was null.
ClockFunction PlatformSetClockFunction(ClockFunction fn)
{
    ClockFunction old = g_clock;
    g_clock = fn;
    return old;
}

int64_t PlatformTime()
{
    return g_clock ? g_clock() : static_cast<int64_t>(std::time(nullptr));
}

BOOL PlatformLocalTime(int64_t t, PLATFORMTIME* out)
{
    if (!out)
        return FALSE;
    std::time_t tt = static_cast<std::time_t>(t);
    struct tm tm {};
    if (!localtime_r(&tt, &tm))
        return FALSE;
    out->nYear = tm.tm_year + 1900;
    out->nMonth = tm.tm_mon + 1;
    out->nDay = tm.tm_mday;
    out->nHour = tm.tm_hour;
    out->nMinute = tm.tm_min;
    out->nSecond = tm.tm_sec;
    out->nWeekDay = tm.tm_wday;
    out->nYearDay = tm.tm_yday;
    out->bDst = tm.tm_isdst > 0 ? 1 : 0;
    return TRUE;
}

void PlatformGetLocalTime(PLATFORMTIME* out)
{
    // Used when the clock's value has no local form: 1 January 1980 was a Tuesday, hence weekday
    // 2, and it is the first day a DOS date can hold.
    if (!PlatformLocalTime(PlatformTime(), out) && out)
        *out = PLATFORMTIME{1980, 1, 1, 0, 0, 0, 2, 0, 0};
}

int64_t PlatformMakeTime(const PLATFORMTIME* local)
{
    // The ranges are checked first because mktime would carry hour 24 into the next day instead of
    // failing. Second 60 is let through as a leap second.
    if (!local || local->nMonth < 1 || local->nMonth > 12 || local->nDay < 1 || local->nDay > 31
        || local->nHour < 0 || local->nHour > 23 || local->nMinute < 0 || local->nMinute > 59
        || local->nSecond < 0 || local->nSecond > 60)
        return -1;
    struct tm tm {};
    tm.tm_year = local->nYear - 1900;
    tm.tm_mon = local->nMonth - 1;
    tm.tm_mday = local->nDay;
    tm.tm_hour = local->nHour;
    tm.tm_min = local->nMinute;
    tm.tm_sec = local->nSecond;
    // -1 makes mktime work out daylight-saving time itself; the zero left by the initialiser would
    // claim standard time.
    tm.tm_isdst = -1;
    std::time_t t = mktime(&tm);
    /* mktime normalises 31 February into March; such a date is not valid. */
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != local->nDay || tm.tm_mon != local->nMonth - 1)
        return -1;
    return static_cast<int64_t>(t);
}

WORD PlatformPackDosDate(int year, int month, int day)
{
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    // Seven bits of year reach 1980 + 127 = 2107. 15 March 2026 packs as 46 << 9 | 3 << 5 | 15 =
    // 0x5C6F.
    return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day);
}

WORD PlatformPackDosTime(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return 0;
    // Halving drops odd seconds: 13:45:31 packs as 0x6DAF and unpacks as 13:45:30. Midnight also
    // packs to 0, so 0 alone does not signal a bad time.
    return static_cast<WORD>((hour << 11) | (minute << 5) | (second / 2));
}

void PlatformUnpackDosDate(WORD date, int* year, int* month, int* day)
{
    if (year)
        *year = 1980 + (date >> 9);
    if (month)
        *month = (date >> 5) & 0x0F;
    if (day)
        *day = date & 0x1F;
}

void PlatformUnpackDosTime(WORD time, int* hour, int* minute, int* second)
{
    if (hour)
        *hour = time >> 11;
    if (minute)
        *minute = (time >> 5) & 0x3F;
    if (second)
        *second = (time & 0x1F) * 2;
}

int64_t PlatformDosDateTimeToTime(WORD date, WORD time)
{
    PLATFORMTIME lt {};
    PlatformUnpackDosDate(date, &lt.nYear, &lt.nMonth, &lt.nDay);
    PlatformUnpackDosTime(time, &lt.nHour, &lt.nMinute, &lt.nSecond);
    // Five bits of seconds unpack to as much as 62. PlatformMakeTime would accept 60 as a leap
    // second, so it is refused here.
    if (lt.nSecond > 59)
        return -1;
    return PlatformMakeTime(&lt);
}

BOOL PlatformTimeToDosDateTime(int64_t t, WORD* date, WORD* time)
{
    PLATFORMTIME lt {};
    if (!PlatformLocalTime(t, &lt) || lt.nYear < 1980 || lt.nYear > 2107)
        return FALSE;
    if (date)
        *date = PlatformPackDosDate(lt.nYear, lt.nMonth, lt.nDay);
    // A leap second of 60 is out of range for the pack function, which would turn it into 0,
    // midnight.
    if (time)
        *time = PlatformPackDosTime(lt.nHour, lt.nMinute, lt.nSecond > 59 ? 59 : lt.nSecond);
    return TRUE;
}
