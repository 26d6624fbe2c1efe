// ZTime: a time of day with millisecond resolution, held as one int of milliseconds
// since midnight.
//
// Invariants: the null time holds -1; a time is valid when 0 <= value < 86400000.
// Times are plain values: copying copies the number.
#ifndef ZTIME_H
#define ZTIME_H

#include "zdate.h"
#include "zglobal.h"
#include "zstring.h"

class ZDebug;

class ZTime
{
public:
    static constexpr int MSecsPerDay = 86400000;

    constexpr ZTime() noexcept : mds(NullTime) { }
    // The null time when h > 23, m > 59, s > 59 or ms > 999 (negatives included).
    ZTime(int h, int m, int s = 0, int ms = 0) noexcept;

    bool isNull() const noexcept { return mds == NullTime; }
    bool isValid() const noexcept { return uint(mds) < uint(MSecsPerDay); }

    // The parts of a valid time; -1 each for an invalid one.
    int hour() const noexcept;
    int minute() const noexcept;
    int second() const noexcept;
    int msec() const noexcept;

    int msecsSinceStartOfDay() const noexcept { return isValid() ? mds : 0; }
    // The time of that many milliseconds; the null time outside 0 ... 86399999.
    static ZTime fromMSecsSinceStartOfDay(int msecs) noexcept
    {
        ZTime time;
        if (uint(msecs) < uint(MSecsPerDay))
            time.mds = msecs;
        return time;
    }

    ZString toString(Zu::DateFormat format = Zu::TextDate) const;
    static ZTime fromString(const ZString &text, Zu::DateFormat format = Zu::TextDate);

    bool operator==(const ZTime &other) const noexcept { return mds == other.mds; }
    bool operator!=(const ZTime &other) const noexcept { return mds != other.mds; }
    bool operator<(const ZTime &other) const noexcept { return mds < other.mds; }
    bool operator<=(const ZTime &other) const noexcept { return mds <= other.mds; }
    bool operator>(const ZTime &other) const noexcept { return mds > other.mds; }
    bool operator>=(const ZTime &other) const noexcept { return mds >= other.mds; }

private:
    static constexpr int NullTime = -1;
    int mds;
};

// Reads "hh:mm", "hh:mm:ss", "hh:mm:ss.fff" (',' also separates the fraction) and,
// except for TextDate, "hh:mm.fff" (a fraction of a minute). For ISODate and
// ISODateWithMs 24:00:00.000 reads as 00:00 and sets *isMidnight24 (may be null).
ZTime zParseIsoTime(const ZString &text, Zu::DateFormat format, bool *isMidnight24);

// "ZTime(\"HH:mm:ss.zzz\")", or ZTime(Invalid).
ZDebug operator<<(ZDebug dbg, const ZTime &time);

#endif // ZTIME_H
