/*
 * Checks the conversions between milliseconds since the epoch, calendar fields and local readings
 * in four time zones. One plain test covers splitting and joining without a zone; the
 * parameterised tests repeat the same checks for each row of the zone table. The fixture switches
 * the whole process to a zone through the TZ variable and goes back to UTC afterwards, so these
 * tests must not run side by side in threads. Between 1970 and 2037 the C library supplies the
 * expected values; outside that span they come from the table.
 */
#include "zlocaltime_p.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

// In milliseconds, like the counts handed to the conversions. The offsets in the zone table are in
// seconds, hence the factor 1000LL wherever the two meet.
constexpr zint64 Day = 86400000;

// The 2037 offsets also serve as the expected offsets for 2096 and 2100, because later years
// borrow the rules of 2037.
struct Zone
{
    const char *name;
    int standardOffset; // seconds east of UTC
    int julyOffset2037;
    int februaryOffset2037;
    // A local reading skipped by the spring change (month 0: the zone has none).
    int gapYear, gapMonth, gapDay, gapHour, gapMinute;
};

const Zone zones[] = {
    { "UTC", 0, 0, 0, 0, 0, 0, 0, 0 },
    { "Europe/Berlin", 3600, 7200, 3600, 2026, 3, 29, 2, 30 },
    { "America/New_York", -18000, -14400, -18000, 2026, 3, 8, 2, 30 },
    { "Asia/Kolkata", 19800, 19800, 19800, 0, 0, 0, 0, 0 },
};

// Without the zone's data file the C library silently falls back to UTC.
void useZone(const char *name)
{
    const std::string dataFile = std::string("/usr/share/zoneinfo/") + name;
    // A fatal failure here happens during SetUp, so googletest skips the test body instead of
    // comparing against UTC by mistake.
    ASSERT_TRUE(strcmp(name, "UTC") == 0 || access(dataFile.c_str(), R_OK) == 0)
        << dataFile << " is missing (the tzdata package)";
    // tzset() must follow, since localtime_r() need not look at a changed TZ by itself; it also
    // fills tzname, which a test below reads.
    setenv("TZ", name, 1);
    tzset();
}

// Joins the fields without any zone shift, so callers use the result either as a UTC moment or as
// a local reading.
zint64 msecsOf(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    zint64 msecs = 0;
    EXPECT_TRUE(zDateTimeToMSecs(ZDate(year, month, day), ZTime(hour, minute, second, ms), &msecs));
    return msecs;
}

// Seconds east of UTC of a local reading, from the conversion under test.
int offsetOfReading(zint64 localMSecs)
{
    // Neither 0 (standard) nor 1 (daylight) is suggested. For Berlin, noon in July 2037 is 10:00
    // UTC, so the difference gives 7200.
    int hint = -1;
    return int((localMSecs - zLocalMSecsToEpochMSecs(localMSecs, &hint, nullptr, nullptr, nullptr))
        / 1000);
}

class ZLocalTimeZones : public ::testing::TestWithParam<Zone>
{
protected:
    void SetUp() override { useZone(GetParam().name); }
    void TearDown() override { useZone("UTC"); }
};

} // namespace

TEST(ZLocalTime, SplitAndJoin)
{
    ZDate date;
    ZTime time;
    // The day has to be rounded down, not towards zero: -1 is the last millisecond of the day
    // before the epoch.
    zMSecsToDateTime(-1, &date, &time);
    EXPECT_EQ(date, ZDate(1969, 12, 31));
    EXPECT_EQ(time, ZTime(23, 59, 59, 999));
    zMSecsToDateTime(Day, &date, &time);
    EXPECT_EQ(date, ZDate(1970, 1, 2));
    EXPECT_EQ(time, ZTime(0, 0));
    // Every 64-bit count lies within the valid dates and joins back.
    zMSecsToDateTime(INT64_MAX, &date, &time);
    zint64 back = 0;
    EXPECT_TRUE(zDateTimeToMSecs(date, time, &back));
    EXPECT_EQ(back, INT64_MAX);
    zMSecsToDateTime(INT64_MIN, &date, &time);
    EXPECT_TRUE(zDateTimeToMSecs(date, time, &back));
    EXPECT_EQ(back, INT64_MIN);

    // The 7 is a marker: it must still be there after both refusals, so a failed join leaves the
    // output alone.
    zint64 msecs = 7;
    EXPECT_FALSE(zDateTimeToMSecs(ZDate(), ZTime(1, 0), &msecs));
    EXPECT_FALSE(zDateTimeToMSecs(ZDate(INT32_MAX, 1, 1), ZTime(1, 0), &msecs));
    EXPECT_EQ(msecs, 7);
    // A default time joins as midnight, while a default date is refused.
    EXPECT_TRUE(zDateTimeToMSecs(ZDate(1970, 1, 1), ZTime(), &msecs));
    EXPECT_EQ(msecs, 0);
}

// Between 1970 and 2037 both directions agree with the C library.
TEST_P(ZLocalTimeZones, AgreesWithTheCLibrary)
{
    // Runs from 4 January 1970 to the end of 30 December 2037 in UTC, so local dates stay inside
    // the span in all zones. The extra 3607 seconds per step shift the time of day, so the samples
    // spread over the clock and both halves of the year.
    for (zint64 seconds = 3 * 86400 + 1234; seconds < 2145830400; seconds += 86400 * 9 + 3607) {
        const time_t moment = time_t(seconds);
        struct tm fields;
        ASSERT_NE(localtime_r(&moment, &fields), nullptr);
        const zint64 utcMSecs = seconds * 1000 + 250;
        ZDate date;
        ZTime time;
        // A value that cannot be a right answer, so the check below proves the hint was written.
        int hint = -5;
        zEpochMSecsToLocalTime(utcMSecs, &date, &time, &hint);
        ASSERT_EQ(date, ZDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday)) << seconds;
        ASSERT_EQ(time, ZTime(fields.tm_hour, fields.tm_min, fields.tm_sec, 250)) << seconds;
        ASSERT_EQ(hint, fields.tm_isdst > 0 ? 1 : 0);

        zint64 localMSecs = 0;
        ASSERT_TRUE(zDateTimeToMSecs(date, time, &localMSecs));
        ZString abbreviation;
        // The hint from the first conversion goes back in. In autumn a repeated hour names two
        // moments: 02:30 in Berlin is 00:30 UTC with hint 1 and 01:30 UTC with hint 0.
        ASSERT_EQ(
            zLocalMSecsToEpochMSecs(localMSecs, &hint, nullptr, nullptr, &abbreviation), utcMSecs)
            << seconds;
        ASSERT_EQ(std::string(abbreviation.toLatin1().constData()), fields.tm_zone);
    }
}

TEST_P(ZLocalTimeZones, BeforeTheEpochOnlyStandardTime)
{
    const Zone &zone = GetParam();
    const zint64 june1960 = msecsOf(1960, 6, 1, 12, 0);
    // Asks for daylight time on purpose; before 1970 the answer must be standard time and the hint
    // corrected to 0.
    int hint = 1;
    ZDate date;
    ZTime time;
    ZString abbreviation;
    EXPECT_EQ(zLocalMSecsToEpochMSecs(june1960, &hint, &date, &time, &abbreviation),
        june1960 - zone.standardOffset * 1000LL);
    EXPECT_EQ(hint, 0);
    EXPECT_EQ(date, ZDate(1960, 6, 1));
    EXPECT_EQ(time, ZTime(12, 0));
    EXPECT_EQ(std::string(abbreviation.toLatin1().constData()), tzname[0]);

    // One millisecond before 1970, shifted by the standard offset.
    zEpochMSecsToLocalTime(-1, &date, &time, &hint);
    zint64 reading = 0;
    ASSERT_TRUE(zDateTimeToMSecs(date, time, &reading));
    // The moment decides, not the reading: in Berlin this reads 00:59:59.999 on 1 January 1970, in
    // New York 18:59:59.999 on 31 December 1969.
    EXPECT_EQ(reading, -1 + zone.standardOffset * 1000LL);
    EXPECT_EQ(hint, 0);

    zEpochMSecsToLocalTime(msecsOf(1960, 6, 1, 12, 0), &date, &time, &hint);
    ASSERT_TRUE(zDateTimeToMSecs(date, time, &reading));
    EXPECT_EQ(reading, msecsOf(1960, 6, 1, 12, 0) + zone.standardOffset * 1000LL);
}

TEST_P(ZLocalTimeZones, AfterTwoThousandThirtySevenTheSameDayOf2037)
{
    const Zone &zone = GetParam();
    EXPECT_EQ(offsetOfReading(msecsOf(2037, 7, 1, 12, 0)), zone.julyOffset2037);
    EXPECT_EQ(offsetOfReading(msecsOf(2100, 7, 1, 12, 0)), zone.julyOffset2037);
    EXPECT_EQ(offsetOfReading(msecsOf(2037, 2, 28, 12, 0)), zone.februaryOffset2037);

    // 2037 has no 29 February, so the offset must come from a neighbouring day while the returned
    // date still says the 29th.
    const zint64 leapDay = msecsOf(2096, 2, 29, 12, 0);
    int hint = -1;
    ZDate date;
    ZTime time;
    const zint64 utc = zLocalMSecsToEpochMSecs(leapDay, &hint, &date, &time, nullptr);
    EXPECT_EQ(date, ZDate(2096, 2, 29));
    EXPECT_EQ(time, ZTime(12, 0));
    EXPECT_EQ(utc, leapDay - zone.februaryOffset2037 * 1000LL);

    // The other way round: a UTC moment in 2100 gets the offset of its day in 2037.
    const zint64 utc2100 = msecsOf(2100, 7, 1, 10, 0);
    zEpochMSecsToLocalTime(utc2100, &date, &time, &hint);
    zint64 reading = 0;
    ASSERT_TRUE(zDateTimeToMSecs(date, time, &reading));
    EXPECT_EQ(reading, utc2100 + zone.julyOffset2037 * 1000LL);
    // Noon UTC stays on the same date in all four zones, whose February offsets lie between -5 and
    // +5.5 hours.
    zEpochMSecsToLocalTime(msecsOf(2096, 2, 29, 12, 0), &date, &time, &hint);
    EXPECT_EQ(date, ZDate(2096, 2, 29));
}

// On 29 March 2026 Berlin clocks jump from 02:00 to 03:00, so 02:30 does not exist. The test
// demands a different reading but leaves open which way it moves.
TEST_P(ZLocalTimeZones, SpringForwardGapComesBackMoved)
{
    const Zone &zone = GetParam();
    if (zone.gapMonth == 0)
        return;
    const zint64 reading
        = msecsOf(zone.gapYear, zone.gapMonth, zone.gapDay, zone.gapHour, zone.gapMinute);
    int hint = -1;
    ZDate date;
    ZTime time;
    zLocalMSecsToEpochMSecs(reading, &hint, &date, &time, nullptr);
    zint64 normalised = 0;
    ASSERT_TRUE(zDateTimeToMSecs(date, time, &normalised));
    EXPECT_NE(normalised, reading);
}

// At the ends of the millisecond range a reading either converts both ways or has
// no answer (null outputs); nothing overflows.
TEST_P(ZLocalTimeZones, EndsOfTheMillisecondRange)
{
    // At the very ends the shift itself can overflow: New York adds five hours to INT64_MAX,
    // Berlin takes one from INT64_MIN. One day further in there is room for the offset of each
    // zone.
    const zint64 ends[] = { INT64_MAX, INT64_MIN, INT64_MAX - Day, INT64_MIN + Day };
    int answered = 0;
    for (zint64 end : ends) {
        int hint = -1;
        ZDate date;
        ZTime time;
        const zint64 utc = zLocalMSecsToEpochMSecs(end, &hint, &date, &time, nullptr);
        if (date.isValid()) {
            ++answered;
            zint64 reading = 0;
            ASSERT_TRUE(zDateTimeToMSecs(date, time, &reading));
            EXPECT_EQ(reading, end);
            zEpochMSecsToLocalTime(utc, &date, &time, &hint);
            ASSERT_TRUE(zDateTimeToMSecs(date, time, &reading));
            EXPECT_EQ(reading, end);
        } else {
            EXPECT_FALSE(time.isValid());
            EXPECT_EQ(utc, 0);
        }
    }
    EXPECT_GE(answered, 2); // a day away from the ends every zone answers
}

INSTANTIATE_TEST_SUITE_P(Zones, ZLocalTimeZones, ::testing::ValuesIn(zones),
    [](const ::testing::TestParamInfo<Zone> &info) {
        // googletest allows letters, digits and underscores in these names, so "Europe/Berlin"
        // becomes "Europe_Berlin".
        std::string name = info.param.name;
        for (char &c : name) {
            if (c == '/')
                c = '_';
        }
        return name;
    });
