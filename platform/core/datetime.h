/*
** Dates and times: the local date, calendar seconds, broken-down local time
** and the DOS-packed date and time words of file stamps.
**
** Every "now" in the program comes from one clock function, which tests
** replace to set the date and time (PlatformSetClockFunction). Local time
** follows the process's time zone (TZ).
**
** DOS-packed words: date = (year - 1980) << 9 | month << 5 | day,
** time = hour << 11 | minute << 5 | second / 2.
*/
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>

/* Broken-down local time. */
struct PLATFORMTIME {
    int nYear;      /* 1980, 2026 */
    int nMonth;     /* 1..12 */
    int nDay;       /* 1..31 */
    int nHour;      /* 0..23 */
    int nMinute;    /* 0..59 */
    int nSecond;    /* 0..60 */
    int nWeekDay;   /* 0 = Sunday .. 6 */
    int nYearDay;   /* 0 = 1 January .. 365 */
    int bDst;       /* 1 while daylight-saving time is in force, 0 otherwise */
};

/* Seconds since 1970-01-01 00:00 UTC. */
typedef int64_t (*ClockFunction)(void);

/* Installs the clock; nullptr restores the system clock. Returns the previous one. */
ClockFunction PlatformSetClockFunction(ClockFunction fn);

/* Now, in calendar seconds. */
int64_t PlatformTime();

/* Breaks calendar seconds down into local time. FALSE when out of range. */
BOOL PlatformLocalTime(int64_t t, PLATFORMTIME* out);

/* Now as local time. */
void PlatformGetLocalTime(PLATFORMTIME* out);

/* Calendar seconds of a local date and time (nYear..nSecond are read; the
** daylight-saving flag is found by the time zone rules). -1 when invalid. */
int64_t PlatformMakeTime(const PLATFORMTIME* local);

/* DOS-packed words. The pack functions give 0 for values out of range
** (years 1980..2107). */
WORD PlatformPackDosDate(int year, int month, int day);
WORD PlatformPackDosTime(int hour, int minute, int second);
void PlatformUnpackDosDate(WORD date, int* year, int* month, int* day);
void PlatformUnpackDosTime(WORD time, int* hour, int* minute, int* second);

/* Calendar seconds of a DOS-packed local date and time; -1 when invalid. */
int64_t PlatformDosDateTimeToTime(WORD date, WORD time);

/* DOS-packed local date and time of calendar seconds; FALSE outside 1980..2107. */
BOOL PlatformTimeToDosDateTime(int64_t t, WORD* date, WORD* time);
