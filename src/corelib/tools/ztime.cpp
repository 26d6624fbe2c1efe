/*
 * Packs a time of day into one count of milliseconds, takes it apart again, and converts it to and
 * from text. Writing uses either a fixed printf layout or the time pattern of the locale record.
 * Reading goes to the RFC date parser or to zParseIsoTime, which picks fields by fixed position
 * and lets the constructor make the final range check. Failures are reported as the null time
 * throughout, so callers test isValid() instead of an error code.
 */
#include "ztime.h"

#include "zdatetimepattern_p.h"
#include "zdebug.h"
#include "zstringref.h"

#include <math.h>

namespace {

// Rounds to the nearest integer, halves away from zero.
int roundToInt(double value) noexcept
{
    return value >= 0.0 ? int(value + 0.5) : int(value - 0.5);
}

// An exponent of 0 gives 1, so an empty fraction can be divided by it. Callers pass at most 5
// digits, far from overflow.
int powerOfTen(int exponent) noexcept
{
    int value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

bool isFractionSeparator(ZChar unit) noexcept
{
    return unit == ZChar(',') || unit == ZChar('.');
}

// Relies on the locale formats being contiguous in the Zu::DateFormat enum; a value inserted
// between the two ends would count as a locale format.
bool isLocaleFormat(Zu::DateFormat format) noexcept
{
    return format >= Zu::SystemLocaleDate && format <= Zu::DefaultLocaleLongDate;
}

} // namespace

ZTime::ZTime(int h, int m, int s, int ms) noexcept : mds(NullTime)
{
    // The casts turn negatives into huge values, so one comparison checks both bounds. Returning
    // early leaves the null value set by the initialiser.
    if (uint(h) > 23 || uint(m) > 59 || uint(s) > 59 || uint(ms) > 999)
        return;
    // 13:05:07.250 becomes 47107250, from which the accessors get back 13, 5, 7 and 250. The
    // largest result, 86399999, fits an int.
    mds = ((h * 60 + m) * 60 + s) * 1000 + ms;
}

int ZTime::hour() const noexcept
{
    return isValid() ? mds / 3600000 : -1;
}

int ZTime::minute() const noexcept
{
    return isValid() ? (mds % 3600000) / 60000 : -1;
}

int ZTime::second() const noexcept
{
    return isValid() ? (mds / 1000) % 60 : -1;
}

int ZTime::msec() const noexcept
{
    return isValid() ? mds % 1000 : -1;
}

ZString ZTime::toString(Zu::DateFormat format) const
{
    if (!isValid())
        return ZString();
    switch (format) {
    case Zu::ISODateWithMs:
        return ZString::asprintf("%02d:%02d:%02d.%03d", hour(), minute(), second(), msec());
    case Zu::SystemLocaleDate:
    case Zu::SystemLocaleShortDate:
    case Zu::LocaleDate:
    case Zu::DefaultLocaleShortDate:
    case Zu::SystemLocaleLongDate:
    case Zu::DefaultLocaleLongDate: {
        const bool longFormat
            = format == Zu::SystemLocaleLongDate || format == Zu::DefaultLocaleLongDate;
        const ZLocaleData *record = zDateTimeLocaleRecord();
        return zFormatDateTimePattern(
            record, zLocaleTimePattern(record, longFormat), nullptr, nullptr, this);
    }
    // All remaining formats, ISODate and TextDate among them, drop the milliseconds.
    default:
        return ZString::asprintf("%02d:%02d:%02d", hour(), minute(), second());
    }
}

ZTime ZTime::fromString(const ZString &text, Zu::DateFormat format)
{
    if (text.isEmpty())
        return ZTime();
    // fromMSecsSinceStartOfDay turns an out-of-range value into the null time.
    if (format == Zu::RFC2822Date)
        return fromMSecsSinceStartOfDay(zParseRfcDate(text).time);
    if (isLocaleFormat(format))
        return ZTime(); // reading by a locale pattern is not supported
    // With no flag passed, an ISO 24:00 reads as 00:00 and the caller cannot tell that it meant
    // the end of the day.
    return zParseIsoTime(text, format, nullptr);
}

ZTime zParseIsoTime(const ZString &text, Zu::DateFormat format, bool *isMidnight24)
{
    const int size = text.size();
    if (size < 5)
        return ZTime();

    bool ok = false;
    const int hour = text.midRef(0, 2).toInt(&ok);
    if (!ok)
        return ZTime();
    const int minute = text.midRef(3, 2).toInt(&ok);
    if (!ok)
        return ZTime();

    int second = 0;
    int msec = 0;
    if (size == 5) {
        // hh:mm
    } else if (isFractionSeparator(text.at(5))) {
        // hh:mm.fff: a fraction of a minute, never in the text form
        if (format == Zu::TextDate)
            return ZTime();
        // Up to five digits are read as a fraction of a minute: "10:30.51" gives 0.51 * 60 = 30.6,
        // hence second 30 and msec 600.
        const ZStringRef digits = text.midRef(6, 5);
        const int value = digits.toInt(&ok);
        if (!ok)
            return ZTime();
        const double minuteFraction = double(value) / powerOfTen(digits.size());
        const float secondWithMs = float(minuteFraction * 60);
        const float secondNoMs = floorf(secondWithMs);
        second = int(secondNoMs);
        msec = roundToInt(double(secondWithMs - secondNoMs) * 1000.0);
        if (msec > 999)
            msec = 999;
    } else {
        second = text.midRef(6, 2).toInt(&ok);
        if (!ok)
            return ZTime();
        if (size > 8 && isFractionSeparator(text.at(8))) {
            const ZStringRef digits = text.midRef(9, 4);
            int value = 0;
            // A separator with nothing after it, as in "10:30:15.", counts as zero milliseconds.
            if (!digits.isEmpty()) {
                value = digits.toInt(&ok);
                if (!ok)
                    return ZTime();
            }
            msec = roundToInt(double(value) / powerOfTen(digits.size()) * 1000.0);
            // Rounding can reach 1000: ".9996" gives 999.6. Without the clamp the constructor
            // would refuse the value and the whole time would be null.
            if (msec > 999)
                msec = 999;
        }
    }

    const bool isoForm = format == Zu::ISODate || format == Zu::ISODateWithMs;
    // Checked before the constructor, which refuses hour 24. Only an exact midnight passes;
    // 24:00:00.001 ends up null.
    if (isoForm && hour == 24 && minute == 0 && second == 0 && msec == 0) {
        // The flag is only ever set, never cleared, so the caller must start it at false.
        if (isMidnight24)
            *isMidnight24 = true;
        return ZTime(0, 0, 0, 0);
    }
    return ZTime(hour, minute, second, msec);
}

ZDebug operator<<(ZDebug dbg, const ZTime &time)
{
    ZDebugStateGuard guard(dbg);
    dbg.nospace() << "ZTime(";
    if (time.isValid()) {
        // The view takes its length as given, so 12 must stay equal to the number of units in the
        // literal.
        const ZString text = zFormatDateTimePattern(
            zDateTimeLocaleRecord(), ZStringView(u"HH:mm:ss.zzz", 12), nullptr, nullptr, &time);
        dbg.putString(text.constData(), text.size());
    } else {
        dbg << "Invalid";
    }
    dbg << ")";
    return dbg;
}
