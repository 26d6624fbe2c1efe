#include "ztime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const ZString &s)
{
    return s.isNull() ? std::string("<null>") : std::string(s.toLatin1().constData());
}

ZString str(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

} // namespace

TEST(ZTime, ConstructionAndParts)
{
    EXPECT_EQ(ZTime(23, 59, 59, 999).msecsSinceStartOfDay(), 86399999);
    EXPECT_EQ(ZTime(0, 0, 0, 0).msecsSinceStartOfDay(), 0);
    const int invalid[][4] = { { 24, 0, 0, 0 }, { 0, 60, 0, 0 }, { 0, 0, 60, 0 }, { 0, 0, 0, 1000 },
        { -1, 0, 0, 0 }, { 0, 0, 0, -1 } };
    for (const auto &fields : invalid) {
        const ZTime time(fields[0], fields[1], fields[2], fields[3]);
        EXPECT_FALSE(time.isValid()) << fields[0] << ":" << fields[1] << ":" << fields[2];
        EXPECT_TRUE(time.isNull());
    }
    const ZTime null;
    EXPECT_EQ(null.hour(), -1);
    EXPECT_EQ(null.minute(), -1);
    EXPECT_EQ(null.second(), -1);
    EXPECT_EQ(null.msec(), -1);
    const ZTime time(12, 34, 56, 789);
    EXPECT_EQ(time.hour(), 12);
    EXPECT_EQ(time.minute(), 34);
    EXPECT_EQ(time.second(), 56);
    EXPECT_EQ(time.msec(), 789);
    EXPECT_FALSE(ZTime::fromMSecsSinceStartOfDay(86400000).isValid());
    EXPECT_FALSE(ZTime::fromMSecsSinceStartOfDay(-5).isValid());
}

TEST(ZTime, TextForms)
{
    const ZTime time(12, 34, 56, 789);
    EXPECT_EQ(text(time.toString(Zu::TextDate)), "12:34:56");
    EXPECT_EQ(text(time.toString(Zu::ISODate)), "12:34:56");
    EXPECT_EQ(text(time.toString(Zu::RFC2822Date)), "12:34:56");
    EXPECT_EQ(text(time.toString(Zu::ISODateWithMs)), "12:34:56.789");
    EXPECT_EQ(text(ZTime(1, 2, 3, 4).toString(Zu::ISODateWithMs)), "01:02:03.004");
    EXPECT_EQ(text(time.toString(Zu::SystemLocaleShortDate)), "12:34:56");
    EXPECT_EQ(text(time.toString(Zu::LocaleDate)), "12:34:56");
    EXPECT_EQ(text(ZTime().toString(Zu::ISODate)), "<null>");
    // The long locale form ends with the zone of the current moment.
    const std::string longForm = text(time.toString(Zu::SystemLocaleLongDate));
    EXPECT_EQ(longForm.substr(0, 9), "12:34:56 ");
    EXPECT_GT(longForm.size(), 9u);
}

TEST(ZTime, IsoTimeParser)
{
    struct Case
    {
        const char *text;
        Zu::DateFormat format;
        int h, m, s, ms; // h -1: the null time
        bool midnight24;
    };
    const Case cases[] = {
        { "12:34", Zu::ISODate, 12, 34, 0, 0, false },
        { "12:34:56", Zu::ISODate, 12, 34, 56, 0, false },
        { "12:34:56.5", Zu::ISODate, 12, 34, 56, 500, false },
        { "12:34:56,12345", Zu::ISODate, 12, 34, 56, 123, false },
        { "12:34:56.9996", Zu::ISODate, 12, 34, 56, 999, false },
        { "12:34:56.", Zu::ISODate, 12, 34, 56, 0, false },
        { "12:34:56.x", Zu::ISODate, -1, 0, 0, 0, false },
        { "12:34:56 junk", Zu::ISODate, 12, 34, 56, 0, false },
        { "12:34.5", Zu::ISODate, 12, 34, 30, 0, false },
        { "12:34,25", Zu::ISODate, 12, 34, 15, 0, false },
        { "12:34.5", Zu::TextDate, -1, 0, 0, 0, false },
        { "12:34.", Zu::ISODate, -1, 0, 0, 0, false },
        { "24:00:00", Zu::ISODate, 0, 0, 0, 0, true },
        { "24:00:00", Zu::ISODateWithMs, 0, 0, 0, 0, true },
        { "24:00:00", Zu::TextDate, -1, 0, 0, 0, false },
        { "24:00:01", Zu::ISODate, -1, 0, 0, 0, false },
        { "12x34", Zu::ISODate, 12, 34, 0, 0, false }, // unit 2 is not looked at
        { "1:345", Zu::ISODate, -1, 0, 0, 0, false },
        { "12:3", Zu::ISODate, -1, 0, 0, 0, false },
        { "ab:cd", Zu::ISODate, -1, 0, 0, 0, false },
        { "12:34:xx", Zu::ISODate, -1, 0, 0, 0, false },
        { "12:60", Zu::ISODate, -1, 0, 0, 0, false },
    };
    for (const Case &c : cases) {
        bool midnight = false;
        const ZTime time = zParseIsoTime(str(c.text), c.format, &midnight);
        if (c.h == -1) {
            EXPECT_FALSE(time.isValid()) << c.text;
        } else {
            EXPECT_EQ(time, ZTime(c.h, c.m, c.s, c.ms))
                << c.text << " " << text(time.toString(Zu::ISODateWithMs));
        }
        EXPECT_EQ(midnight, c.midnight24) << c.text;
    }
}

TEST(ZTime, FromString)
{
    EXPECT_FALSE(ZTime::fromString(ZString(), Zu::ISODate).isValid());
    EXPECT_EQ(ZTime::fromString(str("24:00"), Zu::ISODate), ZTime(0, 0));
    EXPECT_EQ(ZTime::fromString(str("12:34:56.789"), Zu::ISODateWithMs), ZTime(12, 34, 56, 789));
    EXPECT_EQ(ZTime::fromString(str("07:08:09"), Zu::TextDate), ZTime(7, 8, 9));
    EXPECT_EQ(ZTime::fromString(str("19 Dec 2026 12:00 +0100"), Zu::RFC2822Date), ZTime(12, 0));
    EXPECT_FALSE(ZTime::fromString(str("19 Dec 2026"), Zu::RFC2822Date).isValid());
    for (int format = Zu::SystemLocaleDate; format <= Zu::DefaultLocaleLongDate; ++format)
        EXPECT_FALSE(ZTime::fromString(str("12:00:00"), Zu::DateFormat(format)).isValid());
    const ZTime time(9, 5, 7, 30);
    EXPECT_EQ(ZTime::fromString(time.toString(Zu::ISODateWithMs), Zu::ISODate), time);
}
