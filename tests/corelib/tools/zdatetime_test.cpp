/*
 * Checks ZDateTime, which pairs a date and a time reading with a label that says how to take it:
 * local time, UTC or a fixed offset. Tests build values, relabel or convert them, and compare
 * readings, milliseconds since the epoch and texts. Local time depends on the zone of the whole
 * process, so the fixture sets UTC before and after each test, and useZone switches it in between.
 * Results for local time are compared with the C library where its range allows, and with fixed
 * values outside it.
 */
#include "zdatetime.h"

#include "zdebug.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

// The same object, so that a test can assign a value to itself on purpose.
template <class T> const T &zSelf(const T &value)
{
    return value;
}

// Shows a null string as "<null>", which keeps it apart from an empty one in comparisons.
std::string text(const ZString &s)
{
    return s.isNull() ? std::string("<null>") : std::string(s.toLatin1().constData());
}

ZString str(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

// The system's wall clock in whole milliseconds since the epoch.
zint64 wallClockMSecs()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Cuts the nanoseconds down instead of rounding: 999999999 gives 999, so the result never runs
    // ahead of the clock.
    return zint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Without the zone's data file the C library silently falls back to UTC.
void useZone(const char *name)
{
    const std::string dataFile = std::string("/usr/share/zoneinfo/") + name;
    // UTC needs no data file and is let through. For other names a missing file fails here, with
    // its path, rather than later as a puzzling offset.
    ASSERT_TRUE(strcmp(name, "UTC") == 0 || access(dataFile.c_str(), R_OK) == 0)
        << dataFile << " is missing (the tzdata package)";
    setenv("TZ", name, 1);
    // setenv changes only the environment. tzset makes the C library take over the new zone, which
    // localtime_r need not do by itself.
    tzset();
}

// Every test starts from UTC; a test that needs another zone switches to it.
class ZDateTimeTest : public ::testing::Test
{
protected:
    void SetUp() override { useZone("UTC"); }
    // The TZ variable belongs to the process, so a zone left behind would reach whatever runs
    // next.
    void TearDown() override { useZone("UTC"); }
};

// Standard error of one warning stream written by `write`, without the newline.
template <typename Write> std::string messageOf(Write write)
{
    testing::internal::CaptureStderr();
    {
        // The inner block ends the lives of the stream and its sender before the captured text is
        // fetched.
        ZDebug debug = ZMessageSender("zdatetime_test.cpp", 1, "void test()").warning();
        write(debug);
    }
    std::string message = testing::internal::GetCapturedStderr();
    // Drops one line end at most, so the expected texts can be written without it.
    if (!message.empty() && message.back() == '\n')
        message.pop_back();
    return message;
}

const ZDate december19(2026, 12, 19);
const ZTime noonish(12, 23, 3);

} // namespace

TEST_F(ZDateTimeTest, DefaultAndMovedFromAreTheShortNullValue)
{
    // Checked at compile time: a value takes no more room than a pointer.
    static_assert(sizeof(ZDateTime) == sizeof(void *), "one machine word");
    ZDateTime null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isValid());
    EXPECT_EQ(null.timeSpec(), Zu::LocalTime);
    EXPECT_FALSE(null.date().isValid());
    EXPECT_FALSE(null.time().isValid());
    EXPECT_EQ(text(null.toString(Zu::ISODate)), "<null>");

    ZDateTime value(december19, noonish, Zu::UTC);
    // The cast does what std::move does and selects the move constructor. The source is still
    // usable afterwards and has to read as null.
    ZDateTime moved(static_cast<ZDateTime &&>(value));
    EXPECT_TRUE(value.isNull());
    EXPECT_TRUE(moved.isValid());
    EXPECT_EQ(moved.date(), december19);

    // A short value labelled UTC stays null.
    null.setTimeSpec(Zu::UTC);
    EXPECT_EQ(null.timeSpec(), Zu::UTC);
    EXPECT_TRUE(null.isNull());
}

// A change to a copy must not show in the value it came from, neither after copy construction nor
// after assignment. Each write below is therefore followed by a look at both sides.
TEST_F(ZDateTimeTest, CopiesShareAndWritesDetach)
{
    ZDateTime original(december19, noonish, Zu::UTC);
    ZDateTime copy = original;
    copy.setTime(ZTime(1, 2, 3));
    EXPECT_EQ(original.time(), noonish);
    EXPECT_EQ(copy.time(), ZTime(1, 2, 3));
    ZDateTime assigned;
    assigned = copy;
    assigned.setDate(ZDate(2000, 1, 1));
    EXPECT_EQ(copy.date(), december19);
    EXPECT_EQ(assigned.date(), ZDate(2000, 1, 1));
    assigned = zSelf(assigned); // self-assignment keeps the value
    EXPECT_EQ(assigned.date(), ZDate(2000, 1, 1));
}

// Labels are reduced to three: TimeZone turns into LocalTime, and OffsetFromUTC with offset 0
// turns into UTC. The constructor and setTimeSpec follow the same rule.
TEST_F(ZDateTimeTest, SpecRule)
{
    EXPECT_EQ(ZDateTime(december19, noonish, Zu::TimeZone).timeSpec(), Zu::LocalTime);
    const ZDateTime zeroOffset(december19, noonish, Zu::OffsetFromUTC, 0);
    EXPECT_EQ(zeroOffset.timeSpec(), Zu::UTC);
    // -5400 seconds are one hour and thirty minutes west of UTC.
    const ZDateTime offset(december19, noonish, Zu::OffsetFromUTC, -5400);
    EXPECT_EQ(offset.timeSpec(), Zu::OffsetFromUTC);
    EXPECT_EQ(offset.offsetFromUtc(), -5400);
    // An offset passed together with UTC is ignored.
    EXPECT_EQ(ZDateTime(december19, noonish, Zu::UTC, 3600).offsetFromUtc(), 0);

    ZDateTime changed = offset;
    changed.setTimeSpec(Zu::TimeZone);
    EXPECT_EQ(changed.timeSpec(), Zu::LocalTime);
    EXPECT_EQ(changed.time(), noonish); // labels only, the reading stays
    // No offset is given along with the new label, so it counts as 0 and the value becomes UTC.
    changed.setTimeSpec(Zu::OffsetFromUTC);
    EXPECT_EQ(changed.timeSpec(), Zu::UTC);
}

TEST_F(ZDateTimeTest, ConstructionStoresTheParts)
{
    const ZDateTime midnight(december19);
    EXPECT_EQ(midnight.time(), ZTime(0, 0));
    EXPECT_EQ(midnight.timeSpec(), Zu::LocalTime);
    EXPECT_TRUE(midnight.isValid());

    // A valid date with a null time is taken as midnight, so the value is valid.
    const ZDateTime noTime(december19, ZTime(), Zu::UTC);
    EXPECT_EQ(noTime.time(), ZTime(0, 0));
    EXPECT_TRUE(noTime.isValid());

    // The other way round nothing is filled in: a time without a date is kept and can be read
    // back, but the value is invalid. It is still not null, as null needs both parts to be
    // missing.
    const ZDateTime noDate(ZDate(), noonish, Zu::UTC);
    EXPECT_FALSE(noDate.isNull());
    EXPECT_FALSE(noDate.isValid());
    EXPECT_FALSE(noDate.date().isValid());
    EXPECT_EQ(noDate.time(), noonish);

    const ZDateTime neither(ZDate(), ZTime(), Zu::UTC);
    EXPECT_TRUE(neither.isNull());

    // A date whose milliseconds do not fit 64 bits has no valid date part.
    const ZDateTime tooFar(ZDate(INT32_MAX, 1, 1), noonish, Zu::UTC);
    // About 2.1e9 years of 3.16e10 milliseconds come to 6.8e19, above the 9.2e18 that a signed
    // 64-bit number can hold.
    EXPECT_FALSE(tooFar.isValid());
    EXPECT_FALSE(tooFar.date().isValid());
}

const zint64 december19Utc = 1797682983000LL; // 2026-12-19T12:23:03Z

TEST_F(ZDateTimeTest, MillisecondsSinceTheEpoch)
{
    EXPECT_EQ(ZDateTime(december19, noonish, Zu::UTC).toMSecsSinceEpoch(), december19Utc);
    // 12:23:03 at one hour east of UTC is 11:23:03 UTC, so the moment lies 3600000 ms earlier.
    EXPECT_EQ(ZDateTime(december19, noonish, Zu::OffsetFromUTC, 3600).toMSecsSinceEpoch(),
        december19Utc - 3600000);
    // The fixture's zone is UTC, so the local reading names the same moment.
    EXPECT_EQ(ZDateTime(december19, noonish, Zu::LocalTime).toMSecsSinceEpoch(), december19Utc);

    const ZDateTime local = ZDateTime::fromMSecsSinceEpoch(december19Utc + 5);
    EXPECT_EQ(local.timeSpec(), Zu::LocalTime);
    EXPECT_EQ(local.time(), ZTime(12, 23, 3, 5));

    ZDateTime offset(december19, noonish, Zu::OffsetFromUTC, -5400);
    // Sets the moment and keeps the offset, so the reading moves: 12:23:03 less 1:30 is 10:53:03.
    offset.setMSecsSinceEpoch(december19Utc);
    EXPECT_EQ(offset.time(), ZTime(10, 53, 3));
    ZDateTime utc(ZDate(), ZTime(), Zu::UTC);
    // One millisecond before the epoch has to borrow from the previous day. Rounding towards zero
    // would stay on 1 January 1970.
    utc.setMSecsSinceEpoch(-1);
    EXPECT_EQ(utc.date(), ZDate(1969, 12, 31));
    EXPECT_EQ(utc.time(), ZTime(23, 59, 59, 999));

    // The current time lies between two readings of the system clock taken around
    // it (both cut to whole milliseconds, as the current time is).
    const zint64 before = wallClockMSecs();
    const ZDateTime now = ZDateTime::currentDateTime();
    const zint64 after = wallClockMSecs();
    EXPECT_TRUE(now.isValid());
    // Bounds are used because the clock may tick between the readings; an exact comparison would
    // fail now and then.
    EXPECT_LE(before, now.toMSecsSinceEpoch());
    EXPECT_LE(now.toMSecsSinceEpoch(), after);

    const ZDateTime later(december19, ZTime(13, 23, 3), Zu::UTC);
    const ZDateTime base(december19, noonish, Zu::UTC);
    EXPECT_EQ(base.msecsTo(later), 3600000);
    EXPECT_EQ(later.msecsTo(base), -3600000);
    // With an invalid operand there is no distance, and the answer is 0.
    EXPECT_EQ(base.msecsTo(ZDateTime()), 0);
}

TEST_F(ZDateTimeTest, ComparisonAndSpecConversion)
{
    const ZDateTime utc(december19, noonish, Zu::UTC);
    // 13:23:03 one hour east is 12:23:03 UTC. Comparison goes by the moment, so different labels
    // and readings can be equal.
    const ZDateTime offset(december19, ZTime(13, 23, 3), Zu::OffsetFromUTC, 3600);
    EXPECT_TRUE(utc == offset);
    EXPECT_FALSE(utc != offset);
    EXPECT_TRUE(ZDateTime() == ZDateTime());

    const ZDateTime asOffset = utc.toTimeSpec(Zu::OffsetFromUTC);
    EXPECT_EQ(asOffset.timeSpec(), Zu::UTC); // offset 0 is UTC
    const ZDateTime asLocal = offset.toTimeSpec(Zu::LocalTime);
    EXPECT_EQ(asLocal.timeSpec(), Zu::LocalTime);
    EXPECT_EQ(asLocal.time(), noonish);
    EXPECT_EQ(asLocal, utc);
    // An invalid value names no moment to convert, so just the label changes and the time reading
    // stays.
    const ZDateTime invalid = ZDateTime(ZDate(), noonish, Zu::UTC).toTimeSpec(Zu::LocalTime);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(invalid.timeSpec(), Zu::LocalTime);
    EXPECT_EQ(invalid.time(), noonish);
}

// The label decides how each format ends. In the text form UTC shows as GMT and an offset as
// GMT+0100, in ISO they are Z and +01:00, and local time gets no ending in either. The RFC form
// always carries a numeric offset in these rows.
TEST_F(ZDateTimeTest, TextForms)
{
    const ZDateTime local(december19, noonish, Zu::LocalTime);
    const ZDateTime utc(december19, noonish, Zu::UTC);
    const ZDateTime east(december19, noonish, Zu::OffsetFromUTC, 3600);
    const ZDateTime west(december19, noonish, Zu::OffsetFromUTC, -5400);
    struct Case
    {
        // The table points at the four values above, which have to outlive it.
        const ZDateTime *value;
        Zu::DateFormat format;
        const char *expected;
    };
    const Case cases[] = {
        { &local, Zu::TextDate, "Sat Dec 19 12:23:03 2026" },
        { &utc, Zu::TextDate, "Sat Dec 19 12:23:03 2026 GMT" },
        { &east, Zu::TextDate, "Sat Dec 19 12:23:03 2026 GMT+0100" },
        { &west, Zu::TextDate, "Sat Dec 19 12:23:03 2026 GMT-0130" },
        { &utc, Zu::ISODateWithMs, "2026-12-19T12:23:03.000Z" },
        { &west, Zu::ISODateWithMs, "2026-12-19T12:23:03.000-01:30" },
        { &local, Zu::ISODate, "2026-12-19T12:23:03" },
        { &east, Zu::ISODate, "2026-12-19T12:23:03+01:00" },
        { &utc, Zu::RFC2822Date, "19 Dec 2026 12:23:03 +0000" },
        { &west, Zu::RFC2822Date, "19 Dec 2026 12:23:03 -0130" },
        { &local, Zu::SystemLocaleShortDate, "19 Dec 2026 12:23:03" },
        { &local, Zu::DefaultLocaleLongDate, "Saturday, 19 December 2026 12:23:03 UTC" },
        { &east, Zu::SystemLocaleLongDate, "Saturday, 19 December 2026 12:23:03 UTC+01:00" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.value->toString(c.format)), c.expected) << c.expected;

    // A five-digit year does not fit the ISO form, which gives a null string, while the text form
    // simply writes it out.
    const ZDateTime farFuture(ZDate(10000, 1, 1), noonish, Zu::UTC);
    EXPECT_EQ(text(farFuture.toString(Zu::ISODate)), "<null>");
    EXPECT_EQ(text(farFuture.toString(Zu::TextDate)), "Sat Jan 1 12:23:03 10000 GMT");
    EXPECT_EQ(text(utc.timeZoneAbbreviation()), "UTC");
    EXPECT_EQ(text(ZDateTime(december19, noonish, Zu::OffsetFromUTC, 19800).timeZoneAbbreviation()),
        "UTC+05:30");
}

TEST_F(ZDateTimeTest, ReadingText)
{
    struct Case
    {
        const char *text;
        Zu::DateFormat format;
        bool valid;
        // The defaults let a row for refused text stop after valid. The loop skips the remaining
        // columns for such rows.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
        Zu::TimeSpec spec = Zu::LocalTime;
        int offset = 0;
    };
    // The formats differ in detail. A fraction is a plain count of milliseconds in the text form,
    // where .25 gives 25, but a decimal part in ISO, where .5 gives 500. ISO takes 24:00:00 as
    // midnight of the next day, even across a year's end, while the text form refuses it. A lone
    // +1 counts as one hour, a bare + is an error, and the RFC form needs a time.
    const Case cases[] = {
        { "Sat Dec 19 12:23:03 2026", Zu::TextDate, true, 2026, 12, 19, 12, 23, 3, 0, Zu::LocalTime,
            0 },
        { "Sat 19. Dec 12:23:03 2026", Zu::TextDate, true, 2026, 12, 19, 12, 23, 3, 0,
            Zu::LocalTime, 0 },
        { "Sat Dec 19 2026 12:23", Zu::TextDate, true, 2026, 12, 19, 12, 23, 0, 0, Zu::LocalTime,
            0 },
        { "Sat Dec 19 12:23:03.25 2026", Zu::TextDate, true, 2026, 12, 19, 12, 23, 3, 25,
            Zu::LocalTime, 0 },
        { "Sat Dec 19 12:23:03 2026 GMT", Zu::TextDate, true, 2026, 12, 19, 12, 23, 3, 0, Zu::UTC,
            0 },
        { "Sat Dec 19 12:23:03 2026 gmt+0100", Zu::TextDate, true, 2026, 12, 19, 12, 23, 3, 0,
            Zu::OffsetFromUTC, 3600 },
        { "Sat Dec 19 12:23:03 2026 GMT-05:30", Zu::TextDate, true, 2026, 12, 19, 12, 23, 3, 0,
            Zu::OffsetFromUTC, -19800 },
        { "Sat Dec 19 12:23:03 2026 CET", Zu::TextDate, false },
        { "Sat Dec 19 12:23:03 2026 GMT+01:60", Zu::TextDate, false },
        { "Sat Dec 19 12:23 03 2026", Zu::TextDate, false },
        { "Sat Dec 19 24:00:00 2026", Zu::TextDate, false },
        { "Sat Dec 19 12:23:03:04 2026", Zu::TextDate, false },
        { "Sat Dek 19 12:23:03 2026", Zu::TextDate, false },
        { "Sat Dec 32 12:23:03 2026", Zu::TextDate, false },
        { "Sat Dec 19", Zu::TextDate, false },
        { "2026-12-19T12:23:03", Zu::ISODate, true, 2026, 12, 19, 12, 23, 3, 0, Zu::LocalTime, 0 },
        { "2026-12-19 12:23:03.5Z", Zu::ISODate, true, 2026, 12, 19, 12, 23, 3, 500, Zu::UTC, 0 },
        { "2026-12-19T12:23:03.000-01:30", Zu::ISODateWithMs, true, 2026, 12, 19, 12, 23, 3, 0,
            Zu::OffsetFromUTC, -5400 },
        { "2026-12-19T12:23+0530", Zu::ISODate, true, 2026, 12, 19, 12, 23, 0, 0, Zu::OffsetFromUTC,
            19800 },
        { "2026-12-19T24:00:00", Zu::ISODate, true, 2026, 12, 20, 0, 0, 0, 0, Zu::LocalTime, 0 },
        { "2026-12-31T24:00:00Z", Zu::ISODate, true, 2027, 1, 1, 0, 0, 0, 0, Zu::UTC, 0 },
        { "2026-12-19", Zu::ISODate, true, 2026, 12, 19, 0, 0, 0, 0, Zu::LocalTime, 0 },
        { "2026-12-19T", Zu::ISODate, false },
        { "2026-12-19X12:00", Zu::ISODate, false },
        { "2026-12-19T12:00+1", Zu::ISODate, true, 2026, 12, 19, 12, 0, 0, 0, Zu::OffsetFromUTC,
            3600 },
        { "2026-12-19T12:00+", Zu::ISODate, false },
        { "2026-12-19T25:00", Zu::ISODate, false },
        { "2026-13-19T12:00", Zu::ISODate, false },
        { "Sat, 19 Dec 2026 12:00:00 +0100", Zu::RFC2822Date, true, 2026, 12, 19, 12, 0, 0, 0,
            Zu::OffsetFromUTC, 3600 },
        { "19 Dec 2026 12:00 +0000", Zu::RFC2822Date, true, 2026, 12, 19, 12, 0, 0, 0, Zu::UTC, 0 },
        { "19 Dec 2026", Zu::RFC2822Date, false },
        { "19 Dec 2026 12:00", Zu::SystemLocaleDate, false },
    };
    for (const Case &c : cases) {
        const ZDateTime value = ZDateTime::fromString(str(c.text), c.format);
        EXPECT_EQ(value.isValid(), c.valid) << c.text;
        if (!c.valid)
            continue;
        EXPECT_EQ(value.date(), ZDate(c.year, c.month, c.day)) << c.text;
        EXPECT_EQ(value.time(), ZTime(c.hour, c.minute, c.second, c.msec)) << c.text;
        EXPECT_EQ(value.timeSpec(), c.spec) << c.text;
        EXPECT_EQ(value.offsetFromUtc(), c.offset) << c.text;
    }
    // These three are not merely invalid but null: a null text, a format given as the bare number
    // 10, and a locale format.
    EXPECT_TRUE(ZDateTime::fromString(ZString(), Zu::ISODate).isNull());
    EXPECT_TRUE(ZDateTime::fromString(str("2026-12-19"), Zu::DateFormat(10)).isNull());
    EXPECT_TRUE(ZDateTime::fromString(str("x"), Zu::LocaleDate).isNull());

    // What ISODateWithMs writes, ISODate reads back as the same moment.
    const ZDateTime west(december19, ZTime(1, 2, 3, 4), Zu::OffsetFromUTC, -5400);
    // The 4 ms are written as .004 and the offset as -01:30, and both must survive the trip for
    // the values to be equal.
    EXPECT_EQ(ZDateTime::fromString(west.toString(Zu::ISODateWithMs), Zu::ISODate), west);
}

// Local time in zones with daylight-saving time.
TEST_F(ZDateTimeTest, DaylightSavingGapAndHints)
{
    useZone("Europe/Berlin");
    // In Berlin the clocks jump from 02:00 to 03:00 on this day, so 02:30 does not exist. The
    // value is invalid but not null, its offset is 0 and it has no ISO text.
    const ZDateTime inGap(ZDate(2026, 3, 29), ZTime(2, 30), Zu::LocalTime);
    EXPECT_FALSE(inGap.isValid());
    EXPECT_FALSE(inGap.isNull());
    EXPECT_EQ(inGap.offsetFromUtc(), 0);
    EXPECT_EQ(text(inGap.toString(Zu::ISODate)), "<null>");

    const ZDateTime winter(ZDate(2026, 1, 10), ZTime(12, 0), Zu::LocalTime);
    const ZDateTime summer(ZDate(2026, 7, 10), ZTime(12, 0), Zu::LocalTime);
    EXPECT_EQ(winter.offsetFromUtc(), 3600);
    EXPECT_EQ(summer.offsetFromUtc(), 7200);
    EXPECT_EQ(text(winter.timeZoneAbbreviation()), "CET");
    EXPECT_EQ(text(summer.timeZoneAbbreviation()), "CEST");
    EXPECT_EQ(text(summer.toString(Zu::RFC2822Date)), "10 Jul 2026 12:00:00 +0200");
    // Noon in summer is two hours ahead of UTC, hence 10:00.
    EXPECT_EQ(summer.toTimeSpec(Zu::UTC).time(), ZTime(10, 0));

    // 02:30 on 25 October happens twice; the readings carry their hints.
    const zint64 firstPass = 1792888200000LL; // 2026-10-25T00:30:00Z, 02:30 CEST
    const ZDateTime daylight = ZDateTime::fromMSecsSinceEpoch(firstPass);
    // One hour later the clocks have gone back, so the reading is 02:30 again, now in standard
    // time.
    const ZDateTime standard = ZDateTime::fromMSecsSinceEpoch(firstPass + 3600000);
    EXPECT_EQ(daylight.time(), ZTime(2, 30));
    EXPECT_EQ(standard.time(), ZTime(2, 30));
    // Date and time are equal for both passes, so the value has to remember which one it came
    // from. Without that, one of these two lines would be an hour off.
    EXPECT_EQ(daylight.toMSecsSinceEpoch(), firstPass);
    EXPECT_EQ(standard.toMSecsSinceEpoch(), firstPass + 3600000);
    EXPECT_FALSE(daylight == standard);
    EXPECT_TRUE(daylight == ZDateTime::fromMSecsSinceEpoch(firstPass));

    ZDateTime relabelled = daylight;
    relabelled.setTimeSpec(Zu::TimeZone);
    EXPECT_EQ(relabelled.timeSpec(), Zu::LocalTime);
}

TEST_F(ZDateTimeTest, LocalTimeOutsideTheCLibraryRange)
{
    useZone("America/New_York");
    // Before 1970 only standard time applies, even in summer.
    const ZDateTime summer1960(ZDate(1960, 6, 1), ZTime(12, 0), Zu::LocalTime);
    EXPECT_TRUE(summer1960.isValid());
    // Five hours behind UTC, so noon is 17:00 UTC. Daylight time would have given -14400 and
    // 16:00.
    EXPECT_EQ(summer1960.offsetFromUtc(), -18000);
    EXPECT_EQ(summer1960.toTimeSpec(Zu::UTC).time(), ZTime(17, 0));
    // After 2037 the offset of the same day in 2037.
    const ZDateTime summer2100(ZDate(2100, 7, 1), ZTime(12, 0), Zu::LocalTime);
    EXPECT_EQ(summer2100.offsetFromUtc(), -14400);
    EXPECT_EQ(text(summer2100.timeZoneAbbreviation()), "EDT");
    // 2037 has no 29 February, so this day cannot be looked up there as it stands. February is
    // outside daylight time, which leaves -18000.
    const ZDateTime leapDay(ZDate(2096, 2, 29), ZTime(12, 0), Zu::LocalTime);
    EXPECT_TRUE(leapDay.isValid());
    EXPECT_EQ(leapDay.offsetFromUtc(), -18000);
    // The way back from milliseconds has to pick the same offset as the way there, or the date or
    // time would shift.
    const ZDateTime back = ZDateTime::fromMSecsSinceEpoch(leapDay.toMSecsSinceEpoch());
    EXPECT_EQ(back.date(), ZDate(2096, 2, 29));
    EXPECT_EQ(back.time(), ZTime(12, 0));
    EXPECT_TRUE(back == leapDay);

    useZone("Asia/Kolkata");
    const ZDateTime kolkata(ZDate(2100, 7, 1), ZTime(12, 0), Zu::LocalTime);
    // 5 * 3600 + 30 * 60 is 19800. An offset that is not a whole number of hours also checks the
    // minutes in the text below.
    EXPECT_EQ(kolkata.offsetFromUtc(), 19800);
    EXPECT_EQ(text(kolkata.toString(Zu::RFC2822Date)), "01 Jul 2100 12:00:00 +0530");
}

// The local text forms agree with strftime in every zone, 1970 to 2037.
TEST_F(ZDateTimeTest, LocalFormsAgreeWithStrftime)
{
    const char *zones[] = { "UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata" };
    for (const char *zone : zones) {
        useZone(zone);
        // Starts two days after the epoch and stops before 31 December 2037 UTC, so the local date
        // stays inside 1970 to 2037 in these zones. The extra 3541 seconds move the time of day
        // with each step, so the samples do not all fall on one hour.
        for (zint64 seconds = 86400 * 2 + 59; seconds < 2145830400LL;
             seconds += 86400 * 23 + 3541) {
            const time_t moment = time_t(seconds);
            struct tm fields;
            // Uses the zone just set by useZone, which is what makes the C library's answer
            // comparable with the local value.
            ASSERT_NE(localtime_r(&moment, &fields), nullptr);
            const ZDateTime value = ZDateTime::fromMSecsSinceEpoch(seconds * 1000);
            char expected[80];
            strftime(expected, sizeof expected, "%a %b %-d %H:%M:%S %Y", &fields);
            ASSERT_EQ(text(value.toString(Zu::TextDate)), expected) << zone;
            strftime(expected, sizeof expected, "%d %b %Y %H:%M:%S %z", &fields);
            ASSERT_EQ(text(value.toString(Zu::RFC2822Date)), expected) << zone;
            strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%S", &fields);
            ASSERT_EQ(text(value.toString(Zu::ISODate)), expected) << zone;
            ASSERT_EQ(text(value.timeZoneAbbreviation()), fields.tm_zone) << zone;
            // Seconds east of UTC, the same unit and sign as offsetFromUtc.
            ASSERT_EQ(value.offsetFromUtc(), fields.tm_gmtoff) << zone;
            // The text names no zone, so reading it back gives local time, which must be the same
            // moment.
            ASSERT_TRUE(ZDateTime::fromString(value.toString(Zu::TextDate), Zu::TextDate) == value)
                << expected;
        }
    }
}

TEST_F(ZDateTimeTest, DebugTexts)
{
    const ZDateTime offset(december19, ZTime(12, 23, 3, 45), Zu::OffsetFromUTC, 19800);
    struct Case
    {
        // The texts are captured while the table is being built, one after another in the order of
        // the rows.
        std::string shown;
        const char *expected;
    };
    // The rows show that a space follows a value before the next item. A valid date without an ISO
    // form prints empty quotes, and an invalid one prints Invalid. For date-times the number after
    // the zone is the label: 0 local, 1 UTC, 2 offset, the last followed by its seconds. As the
    // zone is UTC here, that number is all that tells a local value from a UTC one.
    const Case cases[] = {
        { messageOf([](ZDebug &d) { d << december19 << 1; }), "ZDate(\"2026-12-19\") 1" },
        { messageOf([](ZDebug &d) { d << ZDate(10000, 1, 1); }), "ZDate(\"\")" },
        { messageOf([](ZDebug &d) { d << ZDate(); }), "ZDate(Invalid)" },
        { messageOf([](ZDebug &d) { d << ZTime(1, 2, 3, 40); }), "ZTime(\"01:02:03.040\")" },
        { messageOf([](ZDebug &d) { d << ZTime() << ZString::fromLatin1("q"); }),
            "ZTime(Invalid) \"q\"" },
        { messageOf([&](ZDebug &d) { d << offset; }),
            "ZDateTime(2026-12-19 12:23:03.045 UTC+05:30 2 19800s)" },
        { messageOf([](ZDebug &d) { d << ZDateTime(december19, noonish, Zu::UTC); }),
            "ZDateTime(2026-12-19 12:23:03.000 UTC 1)" },
        { messageOf([](ZDebug &d) { d << ZDateTime(december19, noonish); }),
            "ZDateTime(2026-12-19 12:23:03.000 UTC 0)" },
        { messageOf([](ZDebug &d) { d << ZDateTime(); }), "ZDateTime(Invalid)" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shown, c.expected);
}
