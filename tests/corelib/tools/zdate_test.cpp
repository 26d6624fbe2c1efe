/*
 * Checks ZDate as a day number that splits into year, month and day and joins back again. The
 * calendar arithmetic is compared with a table, with a walk through 9999 years and with the ends
 * of the range. The later tests cover the written forms, reading text in each of them, the RFC
 * date parser and the month names. Two conventions run through the expectations: weekdays go from
 * 1 for Monday to 7 for Sunday, and no year 0 exists, so year -1 is followed by year 1.
 */
#include "zdate.h"

#include "zstringref.h"
#include "ztime.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <time.h>

namespace {

// Turns a null string into "<null>", so a test can tell a refused conversion from an empty text,
// and a failure prints something readable.
std::string text(const ZString &s)
{
    return s.isNull() ? std::string("<null>") : std::string(s.toLatin1().constData());
}

ZString str(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

struct Ymd
{
    int year, month, day;
};

// Takes the three parts from one split of the day number, where the separate year(), month() and
// day() calls are checked elsewhere.
Ymd partsOf(const ZDate &date)
{
    Ymd parts;
    date.splitJulianDay(&parts.year, &parts.month, &parts.day);
    return parts;
}

} // namespace

// Every year 1 ... 9999 against a table written by Python's datetime.
TEST(ZDate, YearTableAgreesWithPython)
{
    // Columns of a row: year, day number of 1 January, its weekday, the leap flag, and the day
    // number of 31 December.
    FILE *table = fopen(VORN_TEST_DATA_DIR "/zdate/year-table.txt", "r");
    ASSERT_NE(table, nullptr);
    char line[128];
    int rows = 0;
    while (fgets(line, sizeof line, table)) {
        if (line[0] == '#')
            continue;
        int year, weekday, leap;
        long long firstDay, lastDay;
        // sscanf returns the number of fields it converted, so a short or damaged row stops the
        // test before unset variables are used.
        ASSERT_EQ(
            sscanf(line, "%d %lld %d %d %lld", &year, &firstDay, &weekday, &leap, &lastDay), 5);
        ++rows;
        const ZDate first(year, 1, 1);
        ASSERT_EQ(first.toJulianDay(), firstDay) << year;
        ASSERT_EQ(first.dayOfWeek(), weekday) << year;
        ASSERT_EQ(ZDate::isLeapYear(year), leap != 0) << year;
        // 29 February has to be a valid date in exactly the years that the table marks as leap.
        ASSERT_EQ(ZDate(year, 2, 29).isValid(), leap != 0) << year;
        ASSERT_EQ(ZDate(year, 12, 31).toJulianDay(), lastDay) << year;
        // Takes the opposite direction, from day number to parts. The last day of a year shows an
        // error in its length at once.
        const Ymd back = partsOf(ZDate::fromJulianDay(lastDay));
        ASSERT_EQ(back.year, year);
        ASSERT_EQ(back.month, 12);
        ASSERT_EQ(back.day, 31);
    }
    fclose(table);
    // Without this count an empty or shortened table would pass.
    EXPECT_EQ(rows, 9999);
}

// Day by day from 0001-01-01 to 9999-12-31: every day number splits into the day
// after the previous one, joins back to itself and moves the weekday on by one.
TEST(ZDate, ConsecutiveDaysFollowTheCalendar)
{
    const zint64 first = ZDate(1, 1, 1).toJulianDay();
    const zint64 last = ZDate(9999, 12, 31).toJulianDay();
    // A made-up 31 December of year 0 stands before the first day. Its day 32 and then its month
    // 13 roll over, which makes the first expected date 1-1-1.
    Ymd previous = { 0, 12, 31 };
    int previousWeekday = ZDate::fromJulianDay(first - 1).dayOfWeek();
    for (zint64 jd = first; jd <= last; ++jd) {
        const ZDate date = ZDate::fromJulianDay(jd);
        const Ymd now = partsOf(date);
        Ymd expected = { previous.year, previous.month, previous.day + 1 };
        // Carries into the next month when the day runs out: 28 February 2023 gives 29, above 28,
        // so 1 March is expected, while in 2024 the 29th stays.
        if (expected.day > ZDate::daysInMonth(previous.year, previous.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                expected.year = previous.year == -1 ? 1 : previous.year + 1;
            }
        }
        // The ASSERT forms matter in a loop of more than three million days: the first wrong day
        // ends the test instead of flooding the output.
        ASSERT_TRUE(
            now.year == expected.year && now.month == expected.month && now.day == expected.day)
            << jd;
        ASSERT_EQ(ZDate(now.year, now.month, now.day).toJulianDay(), jd);
        // Sunday wraps around: 7 % 7 + 1 is 1, while Saturday gives 6 % 7 + 1 = 7.
        ASSERT_EQ(date.dayOfWeek(), previousWeekday % 7 + 1) << jd;
        previous = now;
        previousWeekday = date.dayOfWeek();
    }
}

TEST(ZDate, ExtremesAndWeekdaysAroundDayZero)
{
    // The range of day numbers spans the int years exactly, from 1 January of INT32_MIN to 31
    // December of INT32_MAX. One day outside it on either side is invalid.
    const Ymd smallest = partsOf(ZDate::fromJulianDay(ZDate::MinJulianDay));
    EXPECT_EQ(smallest.year, INT32_MIN);
    EXPECT_EQ(smallest.month, 1);
    EXPECT_EQ(smallest.day, 1);
    const Ymd largest = partsOf(ZDate::fromJulianDay(ZDate::MaxJulianDay));
    EXPECT_EQ(largest.year, INT32_MAX);
    EXPECT_EQ(largest.month, 12);
    EXPECT_EQ(largest.day, 31);
    EXPECT_EQ(ZDate(INT32_MIN, 1, 1).toJulianDay(), ZDate::MinJulianDay);
    EXPECT_EQ(ZDate(INT32_MAX, 12, 31).toJulianDay(), ZDate::MaxJulianDay);
    EXPECT_FALSE(ZDate::fromJulianDay(ZDate::MinJulianDay - 1).isValid());
    EXPECT_FALSE(ZDate::fromJulianDay(ZDate::MaxJulianDay + 1).isValid());

    struct Case
    {
        zint64 jd;
        int weekday;
    };
    // Negative days matter because % in C++ rounds towards zero: jd % 7 + 1 would give 0 for -1
    // and for -8, where Sunday, 7, is right.
    const Case cases[] = {
        { 0, 1 },
        { -1, 7 },
        { -6, 2 },
        { -7, 1 },
        { -8, 7 },
        { 6, 7 },
        { 7, 1 },
        { 2440588, 4 }, // 1970-01-01, a Thursday
        { ZDate::MinJulianDay, ZDate(INT32_MIN, 1, 1).dayOfWeek() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZDate::fromJulianDay(c.jd).dayOfWeek(), c.weekday) << c.jd;
    EXPECT_EQ(ZDate(2026, 12, 19).dayOfWeek(), 6);
    // The weekdays of the extremes continue the cycle across day 0.
    EXPECT_EQ((ZDate::fromJulianDay(ZDate::MinJulianDay).dayOfWeek() - 1
                  - (ZDate::MinJulianDay % 7 + 7) % 7 + 7)
            % 7,
        0);
    // The largest day number is positive, so the plain remainder is enough here, unlike for the
    // smallest one above.
    EXPECT_EQ(
        ZDate::fromJulianDay(ZDate::MaxJulianDay).dayOfWeek(), int(ZDate::MaxJulianDay % 7) + 1);
}

TEST(ZDate, ConstructionChecksTheCalendar)
{
    struct Case
    {
        int year, month, day;
        bool valid;
    };
    // With no year 0, years before 1 are shifted by one for the leap rule: -1 counts as 0 and -5
    // as -4, both leap years, while -2 counts as -1 and is not.
    const Case cases[] = {
        { 0, 1, 1, false },
        { 2000, 2, 29, true },
        { 1900, 2, 29, false },
        { -1, 2, 29, true },
        { -5, 2, 29, true },
        { -2, 2, 29, false },
        { 2026, 13, 1, false },
        { 2026, 0, 1, false },
        { 2026, 4, 31, false },
        { 2026, 4, 30, true },
        { 2026, 1, 0, false },
        { 2026, 1, -1, false },
        { 2024, 2, 29, true },
        { 2023, 2, 29, false },
        { 1, 1, 1, true },
    };
    for (const Case &c : cases) {
        const ZDate date(c.year, c.month, c.day);
        EXPECT_EQ(date.isValid(), c.valid) << c.year << "-" << c.month << "-" << c.day;
        if (!c.valid) {
            // An invalid combination leaves a null date with fixed answers: NullJulianDay as its
            // number, and 0 for the year and the weekday.
            EXPECT_EQ(date.toJulianDay(), ZDate::NullJulianDay);
            EXPECT_EQ(date.year(), 0);
            EXPECT_EQ(date.dayOfWeek(), 0);
            continue;
        }
        EXPECT_EQ(date.year(), c.year);
        EXPECT_EQ(date.month(), c.month);
        EXPECT_EQ(date.day(), c.day);
    }
    // Year -1 is followed directly by year 1.
    EXPECT_EQ(ZDate(1, 1, 1).toJulianDay() - ZDate(-1, 12, 31).toJulianDay(), 1);
    EXPECT_TRUE(ZDate().isNull());
}

// The ISO form has four digits for the year, so years 10000 and -1 give a null string rather than
// a longer or signed text. Reading takes the date from the front and ignores what follows, unless
// that starts with a digit.
TEST(ZDate, IsoForm)
{
    EXPECT_EQ(text(ZDate(2026, 12, 19).toString(Zu::ISODate)), "2026-12-19");
    EXPECT_EQ(text(ZDate(5, 3, 7).toString(Zu::ISODateWithMs)), "0005-03-07");
    EXPECT_EQ(text(ZDate(10000, 1, 1).toString(Zu::ISODate)), "<null>");
    EXPECT_EQ(text(ZDate(-1, 1, 1).toString(Zu::ISODate)), "<null>");
    EXPECT_EQ(text(ZDate().toString(Zu::ISODate)), "<null>");

    struct Case
    {
        const char *text;
        int year, month, day; // year 0: the null date
    };
    const Case cases[] = {
        { "2026-12-19", 2026, 12, 19 },
        { "2026-12-19T10:00", 2026, 12, 19 },
        { "2026/12/19", 2026, 12, 19 }, // any non-digit separates
        { "2026-12-1", 0, 0, 0 }, // too short
        { "20261219xx", 0, 0, 0 }, // digits where separators belong
        { "2026-12-190", 0, 0, 0 }, // a digit after the day
        { "0000-01-01", 0, 0, 0 }, // no year 0
        { "2026-13-01", 0, 0, 0 },
        { "2026-02-29", 0, 0, 0 },
        { "2024-02-29", 2024, 2, 29 },
        { "2026-1x-01", 0, 0, 0 }, // month does not read
        { "", 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const ZDate date = ZDate::fromString(str(c.text), Zu::ISODate);
        if (c.year == 0) {
            EXPECT_FALSE(date.isValid()) << c.text;
            continue;
        }
        EXPECT_EQ(date, ZDate(c.year, c.month, c.day)) << c.text;
    }
    // A decimal digit outside ASCII is no separator either.
    ZString arabicIndic = str("2026-12-19");
    // Index 4 is the first dash, right after the four digits of the year.
    arabicIndic[4] = ZChar(ushort(0x0663));
    EXPECT_FALSE(ZDate::fromString(arabicIndic, Zu::ISODate).isValid());
}

// The text form agrees with strftime's "%a %b %-d %Y" in the C locale.
TEST(ZDate, TextFormAgreesWithStrftime)
{
    // A step of 13 days keeps the test quick and still reaches each weekday, as 13 and 7 share no
    // factor.
    for (zint64 jd = ZDate(1900, 1, 1).toJulianDay(); jd < ZDate(2101, 1, 1).toJulianDay();
         jd += 13) {
        const ZDate date = ZDate::fromJulianDay(jd);
        struct tm fields = {};
        // struct tm counts years from 1900, months from 0 and weekdays from Sunday as 0, hence the
        // two subtractions here and the % 7 that turns 7 into 0.
        fields.tm_year = date.year() - 1900;
        fields.tm_mon = date.month() - 1;
        fields.tm_mday = date.day();
        fields.tm_wday = date.dayOfWeek() % 7;
        char expected[64];
        strftime(expected, sizeof expected, "%a %b %-d %Y", &fields);
        ASSERT_EQ(text(date.toString(Zu::TextDate)), expected);
        // The written text also has to read back as the same date.
        ASSERT_EQ(ZDate::fromString(date.toString(Zu::TextDate), Zu::TextDate), date);
    }
    // Negative years keep their sign, with no padding.
    EXPECT_EQ(text(ZDate(-44, 3, 5).toString(Zu::TextDate)).substr(3), " Mar 5 -44");
}

TEST(ZDate, TextFormReading)
{
    struct Case
    {
        const char *text;
        int year, month, day;
    };
    // Reading wants four parts divided by any number of spaces. The month has to match its short
    // English name in exact case, and a fifth part such as a time is refused.
    const Case cases[] = {
        { "Sat Dec 19 2026", 2026, 12, 19 },
        { "  Xyz   Dec  19   2026 ", 2026, 12, 19 }, // the day name is not read
        { "Sat December 19 2026", 0, 0, 0 },
        { "Sat Dec 19", 0, 0, 0 },
        { "Sat Dec 19 2026 12:00", 0, 0, 0 },
        { "Sat Dec xx 2026", 0, 0, 0 },
        { "Sat Dec 19 year", 0, 0, 0 },
        { "Sat dec 19 2026", 0, 0, 0 },
        { "Sun Feb 29 2026", 0, 0, 0 },
    };
    for (const Case &c : cases) {
        const ZDate date = ZDate::fromString(str(c.text), Zu::TextDate);
        if (c.year == 0)
            EXPECT_FALSE(date.isValid()) << c.text;
        else
            EXPECT_EQ(date, ZDate(c.year, c.month, c.day)) << c.text;
    }
}

// The parser returns date, time and offset together and accepts two layouts, day before month and
// month before day. A failing part does not always spoil the others: 25:00 is no time, but its
// date is still returned.
TEST(ZDate, RfcDateParser)
{
    struct Case
    {
        const char *text;
        int year, month, day; // year 0: the null date
        // Milliseconds since midnight, or -1 when no time was read.
        int time;
        // Seconds east of UTC: -0530 is -(5 * 3600 + 30 * 60) = -19800. It is 0 when the time is
        // missing or bad.
        int offset;
    };
    const Case cases[] = {
        { "Sat, 19 Dec 2026 12:00:00 +0100", 2026, 12, 19, 12 * 3600000, 3600 },
        { "19 Dec 2026", 2026, 12, 19, -1, 0 },
        { "19 December 2026", 0, 0, 0, -1, 0 },
        { "5 Jan 2026 07:08 -0530", 2026, 1, 5, (7 * 3600 + 8 * 60) * 1000, -19800 },
        { "Mon,\t5 Jan 2026 25:00 +0000", 2026, 1, 5, -1, 0 },
        { "Sat Dec 19 12:23:03 2026 +0100", 2026, 12, 19, (12 * 3600 + 23 * 60 + 3) * 1000, 3600 },
        { "Sat Dec 19 2026", 2026, 12, 19, -1, 0 },
        { "Sat Dec  9 2026", 0, 0, 0, -1, 0 }, // that layout wants two day digits
        { "Sat, 31 Feb 2026", 0, 0, 0, -1, 0 },
        { "nothing", 0, 0, 0, -1, 0 },
    };
    for (const Case &c : cases) {
        const ZRfcDate parsed = zParseRfcDate(str(c.text));
        if (c.year == 0)
            EXPECT_FALSE(parsed.date.isValid()) << c.text;
        else
            EXPECT_EQ(parsed.date, ZDate(c.year, c.month, c.day)) << c.text;
        // Checked for null dates too, which must come with time -1 and offset 0.
        EXPECT_EQ(parsed.time, c.time) << c.text;
        EXPECT_EQ(parsed.utcOffset, c.offset) << c.text;
    }
    EXPECT_EQ(ZDate::fromString(str("Sat, 19 Dec 2026 12:00:00 +0100"), Zu::RFC2822Date),
        ZDate(2026, 12, 19));
    // Writing pads the day to two digits and leaves out the weekday, which reading accepts as an
    // optional part.
    EXPECT_EQ(text(ZDate(2026, 3, 7).toString(Zu::RFC2822Date)), "07 Mar 2026");
}

TEST(ZDate, MonthNames)
{
    const char *names[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    for (int month = 1; month <= 12; ++month) {
        // The ZStringRef below is built from the address of this string, so it has to be a named
        // variable that outlives the calls.
        const ZString name = str(names[month - 1]);
        EXPECT_EQ(zMonthFromEnglishAbbrev(ZStringRef(&name)), month);
        EXPECT_EQ(zMonthFromShortName(ZStringRef(&name)), month);
    }
    // Near misses: wrong case, the full name, one letter too few or too many, and nothing at all.
    // Each has to give -1.
    const char *others[] = { "jan", "JAN", "January", "Ja", "", "Janx" };
    for (const char *other : others) {
        const ZString name = str(other);
        EXPECT_EQ(zMonthFromShortName(ZStringRef(&name)), -1) << other;
    }
}

// Locale formats use fixed English texts, short or long, and work in one direction: the short text
// just written is refused when it is read with the same format.
TEST(ZDate, LocaleForms)
{
    const ZDate date(2026, 12, 19);
    const Zu::DateFormat shortForms[] = { Zu::SystemLocaleDate, Zu::LocaleDate,
        Zu::SystemLocaleShortDate, Zu::DefaultLocaleShortDate };
    for (Zu::DateFormat format : shortForms) {
        EXPECT_EQ(text(date.toString(format)), "19 Dec 2026");
        EXPECT_FALSE(ZDate::fromString(str("19 Dec 2026"), format).isValid());
    }
    EXPECT_EQ(text(date.toString(Zu::SystemLocaleLongDate)), "Saturday, 19 December 2026");
    EXPECT_EQ(text(date.toString(Zu::DefaultLocaleLongDate)), "Saturday, 19 December 2026");
    EXPECT_EQ(text(ZDate().toString(Zu::SystemLocaleLongDate)), "<null>");
}
