/*
 * Converts between local and UTC milliseconds since 1970 with the C library's time zone rules, and
 * between milliseconds and a date and time. Both directions split the time line in three: before
 * the epoch the zone's standard offset applies, up to ZLocalTimeMaxMSecs the C library is asked
 * directly, and later moments are asked about as the same day in 2037 and their dates shifted
 * back. The zone lives in the process-wide timezone and tzname, which must be set by tzset or
 * mktime before they are read. Outputs are optional pointers, and a daylight-saving hint of 1, 0
 * or -1 means yes, no or unknown.
 */
#include "zlocaltime_p.h"

#include <string.h>
#include <time.h>

namespace {

constexpr zint64 MSecsPerDay = 86400000;

// Division rounded down, where C++ rounds toward zero: -1 over a day's milliseconds gives -1, not
// 0, so a moment just before midnight belongs to the earlier day.
zint64 floorDiv(zint64 a, zint64 b) noexcept
{
    const zint64 quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

int hintFromIsDst(int isDst) noexcept
{
    return isDst > 0 ? 1 : (isDst == 0 ? 0 : -1);
}

// Index 0 is the standard name and 1 the daylight-saving one; tzname is only current after tzset
// or mktime.
ZString zoneName(int index)
{
    return ZString::fromLatin1(tzname[index]);
}

// A whole answer is gathered here before any output is written, so a rejected attempt leaves the
// caller's variables alone.
struct LocalReading
{
    ZDate date;
    ZTime time;
    int hint;
    ZString abbreviation;
};

void writeOutputs(const LocalReading &reading, int *hint, ZDate *localDate, ZTime *localTime,
    ZString *abbreviation)
{
    if (hint)
        *hint = reading.hint;
    if (localDate)
        *localDate = reading.date;
    if (localTime)
        *localTime = reading.time;
    if (abbreviation)
        *abbreviation = reading.abbreviation;
}

// Moments whose reading does not fit the millisecond range have none.
void writeNoReading(ZDate *localDate, ZTime *localTime, int *hint)
{
    // The abbreviation is not reset here; a caller that has one clears it itself.
    const LocalReading none = { ZDate(), ZTime(), -1, ZString() };
    writeOutputs(none, hint, localDate, localTime, nullptr);
}

// The same month and day in 2037, the last year the C library is asked about;
// 29 February becomes 28 February. Null for an invalid date.
ZDate substituteDate(const ZDate &date) noexcept
{
    int month, day;
    date.splitJulianDay(nullptr, &month, &day);
    // 2037 is not a leap year, so the day has to exist there.
    if (month == 2 && day == 29)
        day = 28;
    return ZDate(2037, month, day);
}

ZDate shiftedDate(const ZDate &date, zint64 days) noexcept
{
    if (!date.isValid())
        return ZDate();
    return ZDate::fromJulianDay(date.toJulianDay() + days);
}

// mktime of the reading, kept only when it succeeds within [low, high].
bool tryMkTime(const ZDate &date, const ZTime &time, int hint, zint64 low, zint64 high,
    LocalReading *reading, zint64 *utcMSecs)
{
    // The reading is overwritten even when the attempt fails, so a fallback must start again from
    // the original date and time.
    reading->date = date;
    reading->time = time;
    reading->hint = hint;
    bool ok = false;
    *utcMSecs
        = zLocalMkTime(&reading->date, &reading->time, &reading->hint, &reading->abbreviation, &ok);
    return ok && *utcMSecs >= low && *utcMSecs <= high;
}

// Readings after 2037: the offset of the same day in 2037, the date moved back.
bool substituteYearMkTime(
    const ZDate &date, const ZTime &time, int hint, LocalReading *reading, zint64 *utcMSecs)
{
    const ZDate substitute = substituteDate(date);
    if (!substitute.isValid())
        return false;
    // The shift is taken after the day was adjusted, so it also restores a lost 29 February:
    // 2040-02-29 becomes 2037-02-28 with a shift of 1096 days, which leads back to 2040-02-29.
    const zint64 dayShift = date.toJulianDay() - substitute.toJulianDay();
    reading->date = substitute;
    reading->time = time;
    reading->hint = hint;
    bool ok = false;
    const zint64 substituteUtc
        = zLocalMkTime(&reading->date, &reading->time, &reading->hint, &reading->abbreviation, &ok);
    if (!ok)
        return false;
    // mktime may have normalised the reading onto another day, so its result is shifted rather
    // than replaced by the given date.
    reading->date = shiftedDate(reading->date, dayShift);

    ZDate utcDate;
    ZTime utcTime;
    zMSecsToDateTime(substituteUtc, &utcDate, &utcTime);
    // The UTC day can differ from the local one, so it is shifted separately; a sum that
    // milliseconds cannot hold makes this false.
    return zDateTimeToMSecs(shiftedDate(utcDate, dayShift), utcTime, utcMSecs);
}

} // namespace

void zMSecsToDateTime(zint64 msecs, ZDate *date, ZTime *time) noexcept
{
    const zint64 days = floorDiv(msecs, MSecsPerDay);
    zint64 dayMSecs = msecs % MSecsPerDay; // days * MSecsPerDay may lie below INT64_MIN
    // The remainder has the sign of msecs: for -1 it becomes 86399999, which is 23:59:59.999 on
    // the day before the epoch.
    if (dayMSecs < 0)
        dayMSecs += MSecsPerDay;
    if (time)
        *time = ZTime::fromMSecsSinceStartOfDay(int(dayMSecs));
    if (!date)
        return;
    const ZDate day = ZDate::fromJulianDay(ZDate::UnixEpochJulianDay + days);
    *date = day.isValid() ? day : ZDate();
}

bool zDateTimeToMSecs(const ZDate &date, const ZTime &time, zint64 *msecs) noexcept
{
    if (!date.isValid())
        return false;
    // Before the epoch the time is counted back from the next midnight, so that the
    // first day of the range does not overflow on the way.
    zint64 days = date.toJulianDay() - ZDate::UnixEpochJulianDay;
    zint64 timeMSecs = time.msecsSinceStartOfDay();
    // For 1969-12-31 23:59:59.999, days goes from -1 to 0 and the time from 86399999 to -1, giving
    // -1. On failure *msecs stays untouched.
    if (days < 0) {
        ++days;
        timeMSecs -= MSecsPerDay;
    }
    zint64 dayMSecs;
    zint64 result;
    if (__builtin_mul_overflow(days, MSecsPerDay, &dayMSecs)
        || __builtin_add_overflow(dayMSecs, timeMSecs, &result))
        return false;
    *msecs = result;
    return true;
}

// Date, time and hint are both input and output: mktime normalises the fields, for example a time
// skipped by a clock change, and the normalised reading is written back. A null hint leaves the
// daylight-saving choice to mktime.
zint64 zLocalMkTime(ZDate *date, ZTime *time, int *hint, ZString *abbreviation, bool *ok)
{
    struct tm local;
    memset(&local, 0, sizeof(local));
    const bool timeValid = time->isValid();
    local.tm_sec = timeValid ? time->second() : -1;
    local.tm_min = timeValid ? time->minute() : -1;
    local.tm_hour = timeValid ? time->hour() : -1;
    const int msec = timeValid ? time->msec() : 0;

    bool fieldsFit = true;
    if (date->isValid()) {
        int year, month, day;
        date->splitJulianDay(&year, &month, &day);
        // tm_year counts from 1900 in an int, so a smaller year would overflow the subtraction;
        // mktime is then not called and the failure path runs.
        fieldsFit = year >= INT32_MIN + 1900;
        local.tm_mday = day;
        local.tm_mon = month - 1;
        local.tm_year = fieldsFit ? year - 1900 : 0;
    } else {
        local.tm_mday = 0;
        local.tm_mon = -1;
        local.tm_year = -1900;
    }
    local.tm_isdst = hint ? *hint : -1;

    const time_t seconds = fieldsFit ? mktime(&local) : time_t(-1);
    // mktime reports failure as -1, which is also the last second before the epoch, so that second
    // takes this path too.
    if (seconds == time_t(-1)) {
        *date = ZDate();
        *time = ZTime();
        if (hint)
            *hint = -1;
        if (abbreviation)
            *abbreviation = ZString();
        if (ok)
            *ok = false;
        return 0;
    }

    *date = ZDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    *time = ZTime(local.tm_hour, local.tm_min, local.tm_sec, msec);
    if (hint)
        *hint = hintFromIsDst(local.tm_isdst);
    if (abbreviation)
        *abbreviation = zoneName(local.tm_isdst > 0 ? 1 : 0);
    if (ok)
        *ok = true;
    // Widened before multiplying; the milliseconds count forward within the second, so they are
    // added for negative seconds as well.
    return zint64(seconds) * 1000 + msec;
}

bool zLocalTimeOf(zint64 utcMSecs, ZDate *localDate, ZTime *localTime, int *hint)
{
    // Quotient and remainder round toward zero, so this expects a moment at or after the epoch, as
    // both calls in zEpochMSecsToLocalTime ensure: 1500 gives second 1 and 500 ms.
    const time_t seconds = time_t(utcMSecs / 1000);
    const int remainder = int(utcMSecs % 1000);
    tzset();
    // The result points to storage that later calls reuse, so its fields are copied out at once.
    const struct tm *local = localtime(&seconds);
    if (!local) {
        if (localDate)
            *localDate = ZDate();
        if (localTime)
            *localTime = ZTime();
        if (hint)
            *hint = -1;
        return false;
    }
    if (localDate)
        *localDate = ZDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
    if (localTime)
        *localTime = ZTime(local->tm_hour, local->tm_min, local->tm_sec, remainder);
    if (hint)
        *hint = hintFromIsDst(local->tm_isdst);
    return true;
}

zint64 zLocalMSecsToEpochMSecs(
    zint64 localMSecs, int *hint, ZDate *localDate, ZTime *localTime, ZString *abbreviation)
{
    ZDate date;
    ZTime time;
    zMSecsToDateTime(localMSecs, &date, &time);
    const int givenHint = hint ? *hint : -1;
    LocalReading reading;
    zint64 utcMSecs = 0;

    if (localMSecs <= MSecsPerDay) {
        // Around and before the epoch: the C library's answer when it has one at or
        // after 1970, else the standard offset (never daylight-saving time).
        if (localMSecs >= -MSecsPerDay) {
            // The lower bound 0 rejects answers before the epoch: at UTC+1, local 0 is -3600000 in
            // UTC and goes on to the standard offset.
            if (tryMkTime(date, time, givenHint, 0, INT64_MAX, &reading, &utcMSecs)) {
                writeOutputs(reading, hint, localDate, localTime, abbreviation);
                return utcMSecs;
            }
        } else {
            // No mktime call has loaded the zone on this path, and timezone is read next.
            tzset();
        }
        zint64 utcStandard;
        // timezone is in seconds west of UTC, so it is added to go from local time to UTC.
        if (__builtin_add_overflow(localMSecs, zint64(timezone) * 1000, &utcStandard)) {
            writeNoReading(localDate, localTime, hint);
            if (abbreviation)
                *abbreviation = ZString();
            return 0;
        }
        const LocalReading standard = { date, time, 0, zoneName(0) };
        writeOutputs(standard, hint, localDate, localTime, abbreviation);
        return utcStandard;
    }

    if (localMSecs >= ZLocalTimeMaxMSecs - MSecsPerDay) {
        // Within a day of the limit the zone offset decides on which side the UTC moment lies, so
        // the C library is tried first and its answer kept only up to the limit.
        if (localMSecs <= ZLocalTimeMaxMSecs + MSecsPerDay
            && tryMkTime(
                date, time, givenHint, INT64_MIN, ZLocalTimeMaxMSecs, &reading, &utcMSecs)) {
            writeOutputs(reading, hint, localDate, localTime, abbreviation);
            return utcMSecs;
        }
        if (!substituteYearMkTime(date, time, givenHint, &reading, &utcMSecs)) {
            // UTC milliseconds cannot hold the answer.
            writeNoReading(localDate, localTime, hint);
            if (abbreviation)
                *abbreviation = ZString();
            return 0;
        }
        writeOutputs(reading, hint, localDate, localTime, abbreviation);
        return utcMSecs;
    }

    reading.date = date;
    reading.time = time;
    reading.hint = givenHint;
    // No ok flag is needed: a failure already gives 0, a null date and time and hint -1, which are
    // passed on as they are.
    utcMSecs
        = zLocalMkTime(&reading.date, &reading.time, &reading.hint, &reading.abbreviation, nullptr);
    writeOutputs(reading, hint, localDate, localTime, abbreviation);
    return utcMSecs;
}

void zEpochMSecsToLocalTime(zint64 utcMSecs, ZDate *localDate, ZTime *localTime, int *hint)
{
    if (utcMSecs < 0) {
        // Before the epoch only the standard offset applies.
        tzset();
        zint64 localMSecs;
        // The reverse of the addition above: at UTC+1 timezone is -3600, so -3600000 in UTC reads
        // as local 0.
        if (__builtin_sub_overflow(utcMSecs, zint64(timezone) * 1000, &localMSecs)) {
            writeNoReading(localDate, localTime, hint);
            return;
        }
        zMSecsToDateTime(localMSecs, localDate, localTime);
        if (hint)
            *hint = 0;
        return;
    }

    if (utcMSecs > ZLocalTimeMaxMSecs) {
        ZDate utcDate;
        ZTime utcTime;
        zMSecsToDateTime(utcMSecs, &utcDate, &utcTime);
        const ZDate substitute = substituteDate(utcDate);
        zint64 substituteMSecs = 0;
        if (!zDateTimeToMSecs(substitute, utcTime, &substituteMSecs)) {
            writeNoReading(localDate, localTime, hint);
            return;
        }
        ZDate date;
        // The time and hint hold as they are; only the date goes through a local variable, because
        // it must be moved back to the real year. A null date stays null in shiftedDate.
        zLocalTimeOf(substituteMSecs, &date, localTime, hint);
        if (localDate)
            *localDate = shiftedDate(date, utcDate.toJulianDay() - substitute.toJulianDay());
        return;
    }

    zLocalTimeOf(utcMSecs, localDate, localTime, hint);
}
