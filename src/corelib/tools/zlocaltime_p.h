// The bridge between local wall-clock readings and UTC over the C library's
// mktime/localtime, and the only user of tzset, timezone and tzname.
//
// The C library is consulted only between 1970 and the end of 2037: earlier moments
// get the zone's standard offset, later ones the offset of the same day in 2037.
// Nothing is cached, so a change of TZ (with the environment) takes effect at once.
// Milliseconds are int64 counts since 1970-01-01T00:00 on the UTC or the local clock;
// the daylight hint is 1 (daylight-saving time), 0 (standard time) or -1 (unknown).
#ifndef ZLOCALTIME_P_H
#define ZLOCALTIME_P_H

#include "zdate.h"
#include "zglobal.h"
#include "ztime.h"

// 2037-12-31T23:59:59Z, the last moment for which the C library is asked.
constexpr zint64 ZLocalTimeMaxMSecs = 2145916799000LL;

// Splits milliseconds on some clock into a date (null outside the valid range) and
// the time of that day; the time is always valid.
void zMSecsToDateTime(zint64 msecs, ZDate *date, ZTime *time) noexcept;
// The inverse; false (and *msecs untouched) when the date is invalid or the result
// would not fit 64 bits. An invalid time counts as 0 ms.
bool zDateTimeToMSecs(const ZDate &date, const ZTime &time, zint64 *msecs) noexcept;

// mktime of a local reading: *date, *time and *hint are replaced by the normalised
// reading, *abbreviation by the zone name in force. On failure: null date and time,
// hint -1, null abbreviation and *ok false. Returns UTC milliseconds.
zint64 zLocalMkTime(ZDate *date, ZTime *time, int *hint, ZString *abbreviation, bool *ok);
// localtime of UTC milliseconds; false (null date and time, hint -1) when the C
// library gives no result. Any output may be null.
bool zLocalTimeOf(zint64 utcMSecs, ZDate *localDate, ZTime *localTime, int *hint);

// UTC milliseconds of local milliseconds, with the range rules; *hint is read and
// replaced. Every output may be null.
zint64 zLocalMSecsToEpochMSecs(
    zint64 localMSecs, int *hint, ZDate *localDate, ZTime *localTime, ZString *abbreviation);
// The local reading of UTC milliseconds, with the range rules. Every output may be null.
void zEpochMSecsToLocalTime(zint64 utcMSecs, ZDate *localDate, ZTime *localTime, int *hint);

#endif // ZLOCALTIME_P_H
