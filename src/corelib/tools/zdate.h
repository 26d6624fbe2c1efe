// ZDate: a calendar date held as one signed 64-bit Julian day number in the
// proleptic Gregorian calendar (no year 0: year -1 precedes year 1).
//
// Invariants: the null date holds the smallest 64-bit value and is not valid; a date
// is valid when its day number lies between 1 January -2147483648 and 31 December
// 2147483647. Dates are plain values: copying copies the number, nothing is shared.
#ifndef ZDATE_H
#define ZDATE_H

#include "zglobal.h"
#include "zstring.h"

class ZDebug;
class ZStringRef;
class ZTime;

namespace Zu {
// The text forms of dates, times and date-times.
enum DateFormat {
    TextDate = 0,
    ISODate = 1,
    SystemLocaleDate = 2,
    LocaleDate = 3,
    SystemLocaleShortDate = 4,
    SystemLocaleLongDate = 5,
    DefaultLocaleShortDate = 6,
    DefaultLocaleLongDate = 7,
    RFC2822Date = 8,
    ISODateWithMs = 9
};
} // namespace Zu

class ZDate
{
public:
    static constexpr zint64 NullJulianDay = INT64_MIN;
    static constexpr zint64 MinJulianDay = -784350574879LL; // -2147483648-01-01
    static constexpr zint64 MaxJulianDay = 784354017364LL; // 2147483647-12-31
    static constexpr zint64 UnixEpochJulianDay = 2440588; // 1970-01-01

    constexpr ZDate() noexcept : jd(NullJulianDay) { }
    // The null date when the year is 0 or the month or day does not exist.
    ZDate(int year, int month, int day) noexcept;

    bool isNull() const noexcept { return !isValid(); }
    bool isValid() const noexcept { return jd >= MinJulianDay && jd <= MaxJulianDay; }

    // The parts of a valid date; 0 for an invalid one.
    int year() const noexcept;
    int month() const noexcept;
    int day() const noexcept;
    // All three parts at once (0 each for an invalid date); any pointer may be null.
    void splitJulianDay(int *year, int *month, int *day) const noexcept;
    // 1 (Monday) ... 7 (Sunday); 0 for an invalid date.
    int dayOfWeek() const noexcept;

    zint64 toJulianDay() const noexcept { return jd; }
    static ZDate fromJulianDay(zint64 julianDay) noexcept
    {
        ZDate date;
        date.jd = julianDay;
        return date;
    }
    static bool isLeapYear(int year) noexcept;
    // Days of the month in that year; 0 for a month outside 1 ... 12.
    static int daysInMonth(int year, int month) noexcept;

    ZString toString(Zu::DateFormat format = Zu::TextDate) const;
    static ZDate fromString(const ZString &text, Zu::DateFormat format = Zu::TextDate);

    bool operator==(const ZDate &other) const noexcept { return jd == other.jd; }
    bool operator!=(const ZDate &other) const noexcept { return jd != other.jd; }
    bool operator<(const ZDate &other) const noexcept { return jd < other.jd; }
    bool operator<=(const ZDate &other) const noexcept { return jd <= other.jd; }
    bool operator>(const ZDate &other) const noexcept { return jd > other.jd; }
    bool operator>=(const ZDate &other) const noexcept { return jd >= other.jd; }

private:
    zint64 jd;
};

// The result of reading an RFC 2822 style date text: the null date and the null
// time (-1) when the text does not match; offset in seconds east of UTC.
struct ZRfcDate
{
    ZDate date;
    int time;
    int utcOffset;
};

// Reads "[Day,] d Mon yyyy [hh:mm[:ss]] [+hhmm]" and the C library's
// "Day Mon dd [hh:mm:ss] yyyy [+hhmm]".
ZRfcDate zParseRfcDate(const ZString &text);
// 1 ... 12 for an English abbreviation or a short month name of the system locale;
// -1 otherwise.
int zMonthFromShortName(const ZStringRef &name);
// 1 ... 12 for exactly "Jan" ... "Dec" (case-sensitive); -1 otherwise.
int zMonthFromEnglishAbbrev(const ZStringRef &name);

// "ZDate(\"yyyy-MM-dd\")", or ZDate(Invalid).
ZDebug operator<<(ZDebug dbg, const ZDate &date);

#endif // ZDATE_H
