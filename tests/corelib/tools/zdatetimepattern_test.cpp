/*
 * Checks the text that zFormatDateTimePattern makes from a pattern and a date, a time or a
 * date-time. Three helpers each fill one of its subject pointers and leave the other two null, so
 * a table row tests one kind of subject at a time. The fixture sets the time zone to UTC before
 * each test, which the local-time check relies on. The reader of quoted pattern text is also
 * called directly, to check where it stops.
 */
#include "zdatetimepattern_p.h"

#include "zdate.h"
#include "zdatetime.h"
#include "zlocale_p.h"
#include "ztime.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <time.h>

namespace {

// A null result becomes "<null>", so the tests can tell it from an empty one: the empty pattern
// must give "" for a valid date, an invalid date must give null.
std::string text(const ZString &s)
{
    return s.isNull() ? std::string("<null>") : std::string(s.toLatin1().constData());
}

ZString formatDate(const ZDate &date, const char *pattern)
{
    const ZString p = ZString::fromLatin1(pattern);
    return zFormatDateTimePattern(ZLocaleData::c(), p, nullptr, &date, nullptr);
}

ZString formatTime(const ZTime &time, const char *pattern)
{
    const ZString p = ZString::fromLatin1(pattern);
    return zFormatDateTimePattern(ZLocaleData::c(), p, nullptr, nullptr, &time);
}

ZString formatDateTime(const ZDateTime &dateTime, const char *pattern)
{
    const ZString p = ZString::fromLatin1(pattern);
    return zFormatDateTimePattern(ZLocaleData::c(), p, &dateTime, nullptr, nullptr);
}

class ZDateTimePattern : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        // The C library takes up the changed TZ here; without this call it could keep a zone read
        // earlier.
        tzset();
    }
};

} // namespace

TEST_F(ZDateTimePattern, DateLetters)
{
    struct Case
    {
        int year, month, day;
        const char *pattern;
        const char *expected;
    };
    // Letters are taken in runs. Five d's are "dddd" (Saturday) followed by a fresh "d" (19).
    // Years know only two or four letters, so "yyy" is "yy" plus a literal y, and a single y stays
    // text. A minus sign comes on top of the four digits: -5 gives "-0005".
    const Case cases[] = {
        { 2026, 12, 19, "d MMM yyyy", "19 Dec 2026" },
        { 2026, 12, 19, "dddd, d MMMM yyyy", "Saturday, 19 December 2026" },
        { 2026, 12, 19, "ddd dd MM", "Sat 19 12" },
        { 2026, 12, 19, "ddddd MMMMM", "Saturday19 December12" }, // runs above 4 restart
        { 5, 1, 1, "yyyy", "0005" },
        { -5, 1, 1, "yyyy", "-0005" },
        { 2005, 1, 1, "yy", "05" },
        { 2005, 1, 1, "yyy", "05y" },
        { 2005, 1, 1, "yyyyy", "2005y" },
        { -2005, 1, 1, "yy", "-5" },
        { 12345, 1, 1, "yyyy", "12345" },
        { 2026, 3, 7, "y-M-d", "y-3-7" },
        { 2026, 3, 7, "dd.MM.", "07.03." },
        { 2026, 3, 7, "yyyy HH", "2026 HH" }, // time letters stay text for a date
        { 2026, 3, 7, "", "" },
        { 2026, 3, 7, "'yyyy'", "yyyy" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(formatDate(ZDate(c.year, c.month, c.day), c.pattern)), c.expected)
            << c.pattern;
}

TEST_F(ZDateTimePattern, TimeLetters)
{
    struct Case
    {
        int h, m, s, ms;
        const char *pattern;
        const char *expected;
    };
    // A "z" run has one or three letters, so "zz" is two single z's: 500 ms is "5" twice. The
    // single form drops trailing zeros but keeps leading ones, as 50 ms gives "05". "h" counts to
    // 12 only when an unquoted AM/PM letter is present; the quoted 'a' leaves 13 as it is.
    const Case cases[] = {
        { 0, 0, 0, 500, "z", "5" },
        { 0, 0, 0, 50, "z", "05" },
        { 0, 0, 0, 0, "z", "0" },
        { 0, 0, 0, 123, "z", "123" },
        { 0, 0, 0, 500, "zz", "55" },
        { 0, 0, 0, 5, "zzz", "005" },
        { 0, 0, 0, 5, "zzzz", "005005" },
        { 0, 15, 0, 0, "h:mm AP", "12:15 AM" },
        { 13, 5, 0, 0, "h:mm AP", "1:05 PM" },
        { 12, 0, 0, 0, "hh:mm ap", "12:00 pm" },
        { 13, 5, 0, 0, "h:mm", "13:05" },
        { 13, 5, 0, 0, "hh 'a'", "13 a" },
        { 13, 5, 0, 0, "hA", "1PM" },
        { 9, 5, 0, 0, "Ha", "9am" },
        { 9, 5, 0, 0, "AA", "AMAM" },
        { 9, 5, 7, 0, "H:m:s", "9:5:7" },
        { 9, 5, 7, 0, "HHH:mmm:sss", "099:055:077" },
        { 9, 5, 7, 0, "HH yyyy", "09 yyyy" }, // date letters stay text for a time
        { 9, 5, 7, 0, "'o''clock'", "o'clock" },
        { 9, 5, 7, 0, "''", "'" },
        { 9, 5, 7, 0, "H'", "9" }, // a lone trailing quote writes nothing
        { 9, 5, 7, 0, "H 'unclosed", "9 unclosed" },
        { 9, 5, 7, 0, "'it''s' H", "it's 9" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(formatTime(ZTime(c.h, c.m, c.s, c.ms), c.pattern)), c.expected) << c.pattern;
}

TEST_F(ZDateTimePattern, DateTimeSubject)
{
    const ZDateTime utc(ZDate(2026, 12, 19), ZTime(13, 4, 5, 60), Zu::UTC);
    EXPECT_EQ(
        text(formatDateTime(utc, "yyyy-MM-dd HH:mm:ss.zzz t")), "2026-12-19 13:04:05.060 UTC");
    // 19800 seconds are 5 * 3600 + 30 * 60, hence +05:30.
    const ZDateTime offset(ZDate(2026, 12, 19), ZTime(13, 4, 5), Zu::OffsetFromUTC, 19800);
    EXPECT_EQ(text(formatDateTime(offset, "t")), "UTC+05:30");
    // "UTC" is expected here only because SetUp() chose that zone.
    const ZDateTime local(ZDate(2026, 12, 19), ZTime(13, 4, 5), Zu::LocalTime);
    EXPECT_EQ(text(formatDateTime(local, "t")), "UTC");
}

TEST_F(ZDateTimePattern, InvalidSubjects)
{
    EXPECT_EQ(text(formatDate(ZDate(), "yyyy")), "<null>");
    EXPECT_EQ(text(formatTime(ZTime(), "HH")), "<null>");
    EXPECT_EQ(text(formatDateTime(ZDateTime(), "yyyy")), "<null>");
    // An invalid date-time falls back to the valid date given beside it.
    const ZDate date(2026, 1, 2);
    // The pointer to this object is not null, so the formatter has to test validity as well. With
    // the date as subject, "HH" stays text.
    const ZDateTime none;
    const ZString pattern = ZString::fromLatin1("yyyy HH");
    EXPECT_EQ(
        text(zFormatDateTimePattern(ZLocaleData::c(), pattern, &none, &date, nullptr)), "2026 HH");
}

TEST_F(ZDateTimePattern, QuotedTextReader)
{
    struct Case
    {
        const char *pattern;
        const char *expected;
        int end;
    };
    // "end" is the index just past the closing quote, or the pattern's length if none closes it. A
    // doubled quote inside the text gives one quote and reading goes on: 'a''b' uses all six
    // characters.
    const Case cases[] = {
        { "'abc'x", "abc", 5 },
        { "''x", "'", 2 },
        { "'", "", 1 },
        { "'a''b'", "a'b", 6 },
        { "'open", "open", 5 },
    };
    for (const Case &c : cases) {
        const ZString pattern = ZString::fromLatin1(c.pattern);
        // Goes in as the index of the opening quote and comes back as the end of the quoted text.
        int position = 0;
        EXPECT_EQ(text(zReadQuotedPatternText(pattern, &position)), c.expected) << c.pattern;
        EXPECT_EQ(position, c.end) << c.pattern;
    }
}
