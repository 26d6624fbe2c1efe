/*
 * Turns calendar dates into one day number and back, and reads and writes their text forms. The
 * constructor checks year, month and day and stores the number; the getters work the parts out
 * again through splitJulianDay, so no parts are kept. toString and fromString pick a branch by
 * format, and the readers leave it to the constructor to turn impossible days into the null date.
 * zParseRfcDate also serves date-times, which is why it returns a time and an offset beside the
 * date.
 */
#include "zdate.h"

#include "zdatetimepattern_p.h"
#include "zdebug.h"
#include "zlocale_p.h"
#include "zregexp.h"
#include "zstringlist.h"
#include "zstringref.h"

namespace {

// Division rounding towards minus infinity, as the calendar formulas need.
zint64 floorDiv(zint64 a, zint64 b) noexcept
{
    const zint64 quotient = a / b;
    // C++ division rounds towards zero, so an inexact quotient of operands with unlike signs is
    // one too high: -1 / 4 gives 0 and becomes -1, while the exact -4 / 4 stays -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

zint64 julianDayFromDate(int year, int month, int day) noexcept
{
    if (year < 0)
        ++year; // no year 0: year -1 is the astronomical year 0
    // January and February count as months 10 and 11 of the previous year (a is 1 for them, else
    // 0), which puts the leap day at the end of the counted year.
    const zint64 a = floorDiv(14 - month, 12);
    const zint64 y = zint64(year) + 4800 - a;
    const zint64 m = month + 12 * a - 3;
    // For 1 January 1970, a = 1, y = 6769 and m = 10, so the sum is 1 + 306 + 2470685 + 1692 - 67
    // + 16 - 32045 = 2440588, the value of UnixEpochJulianDay.
    return day + floorDiv(153 * m + 2, 5) + 365 * y + floorDiv(y, 4) - floorDiv(y, 100)
        + floorDiv(y, 400) - 32045;
}

struct YearMonthDay
{
    int year, month, day;
};

// Undoes julianDayFromDate by splitting off centuries (b), years (d), days (e) and months counted
// from March (m). For 2440588 these are b = 67, d = 69, e = 306 and m = 10, giving 1 January 1970.
// The day number must lie in the valid range, or the year would not fit an int.
YearMonthDay dateFromJulianDay(zint64 julianDay) noexcept
{
    const zint64 a = julianDay + 32044;
    const zint64 b = floorDiv(4 * a + 3, 146097);
    const zint64 c = a - floorDiv(146097 * b, 4);
    const zint64 d = floorDiv(4 * c + 3, 1461);
    const zint64 e = c - floorDiv(1461 * d, 4);
    const zint64 m = floorDiv(5 * e + 2, 153);

    YearMonthDay result;
    result.day = int(e - floorDiv(153 * m + 2, 5) + 1);
    result.month = int(m + 3 - 12 * floorDiv(m, 10));
    zint64 year = 100 * b + d - 4800 + floorDiv(m, 10);
    // Steps back over the missing year 0: the astronomical year 0 becomes -1.
    if (year <= 0)
        --year;
    result.year = int(year);
    return result;
}

// ASCII digits and every other decimal digit unit.
bool isDecimalDigit(ZChar unit) noexcept
{
    const ushort u = unit.unicode();
    if (u >= '0' && u <= '9')
        return true;
    return unit.category() == ZChar::Number_DecimalDigit;
}

// Reads fixed positions, so the separators may be any characters but decimal digits. Text may
// follow if it does not go on with a digit: "2026-12-19T12:00" gives its date, "2026-12-191" the
// null date.
ZDate fromIsoString(const ZString &text)
{
    if (text.size() < 10)
        return ZDate();
    if (isDecimalDigit(text.at(4)) || isDecimalDigit(text.at(7))
        || (text.size() > 10 && isDecimalDigit(text.at(10))))
        return ZDate();
    const int year = text.midRef(0, 4).toInt();
    if (year < 1 || year > 9999)
        return ZDate();
    return ZDate(year, text.midRef(5, 2).toInt(), text.midRef(8, 2).toInt());
}

// "Sat Dec 19 2026": the day name is not looked at.
ZDate fromTextString(const ZString &text)
{
    const ZStringList parts = text.split(ZChar(' '), ZString::SkipEmptyParts);
    if (parts.size() != 4)
        return ZDate();
    const int month = zMonthFromShortName(ZStringRef(&parts.at(1)));
    if (month == -1)
        return ZDate();
    bool ok = false;
    const int year = parts.at(3).toInt(&ok);
    if (!ok)
        return ZDate();
    return ZDate(year, month, parts.at(2).toInt());
}

// Needs a valid date, since an invalid one has no month to name. The year must stay last behind a
// blank: ZDateTime::toString inserts the time at the last blank.
ZString textForm(const ZDate &date)
{
    const ZLocaleData *record = zDateTimeLocaleRecord();
    int year, month, day;
    date.splitJulianDay(&year, &month, &day);
    ZString text = zLocaleDayName(record, date.dayOfWeek(), ZLocale::ShortFormat);
    text.append(ZChar(' '));
    text.append(zLocaleMonthName(record, month, ZLocale::ShortFormat));
    text.append(ZChar(' '));
    text.append(ZString::number(day));
    text.append(ZChar(' '));
    text.append(ZString::number(year));
    return text;
}

// zParseRfcDate also calls this for optional groups that matched nothing and relies on 0 for them,
// as with missing seconds.
int capturedInt(const ZRegExp &rx, int nth)
{
    return rx.cap(nth).toInt();
}

} // namespace

ZDate::ZDate(int year, int month, int day) noexcept : jd(NullJulianDay)
{
    // daysInMonth gives 0 for a month outside 1 ... 12, so the day test rejects bad months too,
    // including the -1 of a failed month name lookup.
    if (year == 0 || day < 1 || day > daysInMonth(year, month))
        return;
    jd = julianDayFromDate(year, month, day);
}

bool ZDate::isLeapYear(int year) noexcept
{
    // Leap years follow the astronomical count, where year -1 is 0 and year -5 is -4; both are
    // leap years.
    const int y = year < 1 ? year + 1 : year;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int ZDate::daysInMonth(int year, int month) noexcept
{
    static const int monthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && isLeapYear(year))
        return 29;
    return monthDays[month - 1];
}

void ZDate::splitJulianDay(int *year, int *month, int *day) const noexcept
{
    // These zeros are what the getters report for an invalid date.
    YearMonthDay parts = { 0, 0, 0 };
    if (isValid())
        parts = dateFromJulianDay(jd);
    if (year)
        *year = parts.year;
    if (month)
        *month = parts.month;
    if (day)
        *day = parts.day;
}

int ZDate::year() const noexcept
{
    int y;
    splitJulianDay(&y, nullptr, nullptr);
    return y;
}

int ZDate::month() const noexcept
{
    int m;
    splitJulianDay(nullptr, &m, nullptr);
    return m;
}

int ZDate::day() const noexcept
{
    int d;
    splitJulianDay(nullptr, nullptr, &d);
    return d;
}

int ZDate::dayOfWeek() const noexcept
{
    if (!isValid())
        return 0;
    // Day number 0 is a Monday. For 1 January 1970, 2440588 % 7 is 3, which gives 4, a Thursday.
    if (jd >= 0)
        return int(jd % 7) + 1;
    // The remainder of a negative number is zero or negative, so this counts down from Sunday: -1
    // gives 7 and -7 gives 1.
    return int((jd + 1) % 7) + 7;
}

ZString ZDate::toString(Zu::DateFormat format) const
{
    if (!isValid())
        return ZString();
    switch (format) {
    case Zu::ISODate:
    case Zu::ISODateWithMs: {
        int y, m, d;
        splitJulianDay(&y, &m, &d);
        // The form has room for four digits and no sign. ZDateTime::toString tests for this null
        // string and then gives up its own ISO text.
        if (y < 0 || y > 9999)
            return ZString();
        return ZString::asprintf("%04d-%02d-%02d", y, m, d);
    }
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
            record, zLocaleDatePattern(record, longFormat), nullptr, this, nullptr);
    }
    case Zu::RFC2822Date:
        // The C locale keeps the month names English under any system locale, so zParseRfcDate can
        // read them back. 11 is the length of the pattern.
        return zFormatDateTimePattern(
            ZLocaleData::c(), ZStringView(u"dd MMM yyyy", 11), nullptr, this, nullptr);
    case Zu::TextDate:
    default:
        return textForm(*this);
    }
}

ZDate ZDate::fromString(const ZString &text, Zu::DateFormat format)
{
    if (text.isEmpty())
        return ZDate();
    switch (format) {
    case Zu::ISODate:
    case Zu::ISODateWithMs:
        return fromIsoString(text);
    case Zu::SystemLocaleDate:
    case Zu::SystemLocaleShortDate:
    case Zu::SystemLocaleLongDate:
    case Zu::LocaleDate:
    case Zu::DefaultLocaleShortDate:
    case Zu::DefaultLocaleLongDate:
        return ZDate(); // reading by a locale pattern is not supported
    case Zu::RFC2822Date:
        // Time and offset are dropped, so a text with an impossible hour still yields its date.
        return zParseRfcDate(text).date;
    case Zu::TextDate:
    default:
        return fromTextString(text);
    }
}

int zMonthFromEnglishAbbrev(const ZStringRef &name)
{
    static const char abbreviations[12][4]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    for (int i = 0; i < 12; ++i) {
        if (name == ZLatin1String(abbreviations[i], 3))
            return i + 1;
    }
    return -1;
}

int zMonthFromShortName(const ZStringRef &name)
{
    // English names are tried first and so win over a locale name with the same spelling.
    const int month = zMonthFromEnglishAbbrev(name);
    if (month != -1)
        return month;
    const ZLocaleData *record = zDateTimeLocaleRecord();
    for (int i = 1; i <= 12; ++i) {
        if (name == zLocaleMonthName(record, i, ZLocale::ShortFormat))
            return i;
    }
    return -1;
}

ZRfcDate zParseRfcDate(const ZString &text)
{
    ZRfcDate result = { ZDate(), -1, 0 };

    // Capture numbers of day, month name, year, hour, minute, second, offset sign,
    // offset hours and offset minutes in the two accepted layouts.
    struct Layout
    {
        const char *pattern;
        int day, month, year, hour, minute, second, sign, offsetHours, offsetMinutes;
    };
    static const Layout layouts[2] = {
        { "^(?:[A-Z][a-z]+,)?[ \\t]*(\\d{1,2})[ \\t]+([A-Z][a-z]+)[ \\t]+(\\d\\d\\d\\d)"
          "(?:[ \\t]+(\\d\\d):(\\d\\d)(?::(\\d\\d))?)?[ \\t]*(?:([+-])(\\d\\d)(\\d\\d))?",
            1, 2, 3, 4, 5, 6, 7, 8, 9 },
        { "^[A-Z][a-z]+[ \\t]+([A-Z][a-z]+)[ \\t]+(\\d\\d)(?:[ \\t]+(\\d\\d):(\\d\\d):(\\d\\d))?"
          "[ \\t]+(\\d\\d\\d\\d)[ \\t]*(?:([+-])(\\d\\d)(\\d\\d))?",
            2, 1, 6, 3, 4, 5, 7, 8, 9 },
    };

    for (const Layout &layout : layouts) {
        ZRegExp rx(ZString::fromLatin1(layout.pattern));
        // The patterns are tied to the start of the text but not to its end, so anything after the
        // matched part is ignored. No text fits both layouts: a leading word needs a comma in the
        // first and a blank in the second.
        if (rx.indexIn(text) != 0)
            continue;
        const ZString monthName = rx.cap(layout.month);
        result.date = ZDate(capturedInt(rx, layout.year),
            zMonthFromEnglishAbbrev(ZStringRef(&monthName)), capturedInt(rx, layout.day));
        // Without a time the -1 stays. ZDate::fromString then still has its date, while
        // ZDateTime::fromString rejects the text.
        if (!rx.cap(layout.hour).isEmpty()) {
            const int hour = capturedInt(rx, layout.hour);
            const int minute = capturedInt(rx, layout.minute);
            const int second = capturedInt(rx, layout.second);
            // 12:23:03 gives 44583 seconds, or 44583000 ms. Hour 24 or second 60 makes the time
            // null but leaves the date.
            result.time = (hour < 24 && minute < 60 && second < 60)
                ? (hour * 3600 + minute * 60 + second) * 1000
                : -1;
        }
        const int offset
            = (capturedInt(rx, layout.offsetHours) * 60 + capturedInt(rx, layout.offsetMinutes))
            * 60;
        // "-0130" is 5400 seconds and becomes -5400; without an offset the value is 0 whichever
        // branch is taken.
        result.utcOffset = rx.cap(layout.sign) == ZLatin1String("+", 1) ? offset : -offset;
        return result;
    }
    return result;
}

ZDebug operator<<(ZDebug dbg, const ZDate &date)
{
    ZDebugStateGuard guard(dbg);
    dbg.nospace() << "ZDate(";
    if (date.isValid()) {
        // Years outside 0 ... 9999 have no ISO form and show as an empty string.
        const ZString text = date.toString(Zu::ISODate);
        dbg.putString(text.constData(), text.size());
    } else {
        dbg << "Invalid";
    }
    dbg << ")";
    return dbg;
}
