/*
 * Exercises ZLocale from the outside: the record and number options a locale carries, the text it
 * makes for names, dates and times, and its use after the process has begun to shut down. Expected
 * results mostly sit in tables run by one loop, with a trace naming the failing row. text() turns
 * a ZString into a std::string for comparison. A null string comes out empty there, so null
 * results are checked with isNull() instead.
 */
#include "zlocale.h"

#include "../../freshprocess.h"
#include "fatalreport.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zdebug.h"
#include "zlocale_p.h"
#include "ztime.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <time.h>

#include <string>

namespace {

// The same object, so that a test can assign a value to itself on purpose.
template <class T> const T &zSelf(const T &value)
{
    return value;
}

std::string text(const ZString &s)
{
    // Building a std::string from a null pointer is undefined, so a null constData() becomes an
    // empty string.
    return s.toLatin1().constData() ? std::string(s.toLatin1().constData()) : std::string();
}

TEST(ZLocale, ConstructionSharesRecordsAndOptions)
{
    // A country given together with C is dropped, and language id 200 falls back to the C record
    // but keeps the default's number options.
    const ZLocale defaultLocale;
    const ZLocale cLocale(ZLocale::C);
    const ZLocale cWithCountry(ZLocale::C, ZLocale::Country(42));
    const ZLocale system = ZLocale::system();
    const ZLocale unknownLanguage(ZLocale::Language(200));

    for (const ZLocale *l :
        { &defaultLocale, &cLocale, &cWithCountry, &system, &unknownLanguage }) {
        EXPECT_EQ(l->localeData(), ZLocaleData::c());
        EXPECT_EQ(l->language(), ZLocale::C);
        EXPECT_EQ(l->script(), ZLocale::AnyScript);
        EXPECT_EQ(l->country(), ZLocale::AnyCountry);
        EXPECT_EQ(l->negativeSign(), ZChar('-'));
        EXPECT_EQ(l->positiveSign(), ZChar('+'));
    }
    // Only the locale of language C omits group separators.
    EXPECT_EQ(cLocale.numberOptions(), ZLocale::OmitGroupSeparator);
    EXPECT_EQ(cWithCountry.numberOptions(), ZLocale::OmitGroupSeparator);
    EXPECT_EQ(defaultLocale.numberOptions(), 0);
    EXPECT_EQ(system.numberOptions(), 0);
    EXPECT_EQ(unknownLanguage.numberOptions(), 0);

    // Equality has to take the number options into account: default and C agree on record,
    // language, script and country, yet compare unequal.
    EXPECT_TRUE(cLocale == cWithCountry);
    EXPECT_TRUE(defaultLocale == system);
    EXPECT_TRUE(defaultLocale == unknownLanguage);
    EXPECT_TRUE(defaultLocale != cLocale);
    EXPECT_EQ(ZLocale::c(), cLocale);
}

TEST(ZLocale, CopiesAndAssignmentKeepTheirPrivatesAlive)
{
    ZLocale a = ZLocale::system();
    ZLocale b(a);
    a = ZLocale(ZLocale::C);
    EXPECT_EQ(b.numberOptions(), 0);
    EXPECT_EQ(a.numberOptions(), ZLocale::OmitGroupSeparator);
    // Source and target are one object here, so an assignment that released the old private before
    // taking the new one could free what it is about to keep.
    b = zSelf(b);
    a = b;
    EXPECT_TRUE(a == b);
    {
        ZLocale c;
        c = ZLocale::system(); // the default private keeps its slot's reference
    }
    // If the assignment to c had given up the slot's own reference, this new default locale would
    // find its private already gone.
    EXPECT_EQ(ZLocale().numberOptions(), 0);
}

TEST(ZLocale, MonthAndDayNames)
{
    struct Case
    {
        bool month;
        int number;
        // An int, so that values outside the enum such as 3 and -1 can be listed; the loop casts
        // them to FormatType.
        int type;
        const char *expected; // null: the null string
    };
    // Numbers start at 1, and days run from Monday to Sunday as 7. Narrow names are the number
    // itself in digits. A number or a format type out of range must give the null string.
    const Case cases[] = {
        { true, 1, ZLocale::LongFormat, "January" },
        { true, 12, ZLocale::LongFormat, "December" },
        { true, 5, ZLocale::ShortFormat, "May" },
        { true, 12, ZLocale::ShortFormat, "Dec" },
        { true, 10, ZLocale::NarrowFormat, "10" },
        { true, 12, ZLocale::NarrowFormat, "12" },
        { true, 0, ZLocale::LongFormat, nullptr },
        { true, 13, ZLocale::ShortFormat, nullptr },
        { true, 1, 3, nullptr },
        { false, 1, ZLocale::LongFormat, "Monday" },
        { false, 6, ZLocale::LongFormat, "Saturday" },
        { false, 7, ZLocale::LongFormat, "Sunday" },
        { false, 7, ZLocale::ShortFormat, "Sun" },
        { false, 3, ZLocale::ShortFormat, "Wed" },
        { false, 7, ZLocale::NarrowFormat, "7" },
        { false, 1, ZLocale::NarrowFormat, "1" },
        { false, 0, ZLocale::LongFormat, nullptr },
        { false, 8, ZLocale::NarrowFormat, nullptr },
        { false, -1, ZLocale::ShortFormat, nullptr },
        { false, 2, -1, nullptr },
    };
    const ZLocale locale;
    for (const Case &c : cases) {
        const ZLocale::FormatType type = ZLocale::FormatType(c.type);
        const ZString name
            = c.month ? locale.monthName(c.number, type) : locale.dayName(c.number, type);
        SCOPED_TRACE(std::string(c.month ? "month " : "day ") + std::to_string(c.number) + " type "
            + std::to_string(c.type));
        // Tested first because a null expected pointer cannot be compared with a std::string.
        if (!c.expected) {
            EXPECT_TRUE(name.isNull());
            continue;
        }
        EXPECT_EQ(text(name), c.expected);
    }
}

TEST(ZLocale, NamesAndPatternsAreViewsOfTheStaticTables)
{
    const ZLocale locale;
    const ZString march = locale.monthName(3, ZLocale::ShortFormat);
    const ZChar *tableStart = reinterpret_cast<const ZChar *>(zLocaleMonthNames);
    // Equal addresses show that the name points into zLocaleMonthNames, eight ZChar units in, and
    // was not copied.
    EXPECT_EQ(march.constData(), tableStart + 8);
    const ZString pattern = locale.dateFormat(ZLocale::ShortFormat);
    EXPECT_EQ(pattern.constData(), reinterpret_cast<const ZChar *>(zLocaleDatePatterns));
}

TEST(ZLocale, PatternsAndDayPeriods)
{
    const ZLocale locale = ZLocale::system();
    // Narrow dates use the short pattern, and a date-time pattern is the date pattern, one space
    // and the time pattern.
    EXPECT_EQ(text(locale.dateFormat(ZLocale::LongFormat)), "dddd, d MMMM yyyy");
    EXPECT_EQ(text(locale.dateFormat(ZLocale::ShortFormat)), "d MMM yyyy");
    EXPECT_EQ(text(locale.dateFormat(ZLocale::NarrowFormat)), "d MMM yyyy");
    EXPECT_EQ(text(locale.timeFormat(ZLocale::LongFormat)), "HH:mm:ss t");
    EXPECT_EQ(text(locale.timeFormat(ZLocale::ShortFormat)), "HH:mm:ss");
    EXPECT_EQ(text(locale.dateTimeFormat(ZLocale::LongFormat)), "dddd, d MMMM yyyy HH:mm:ss t");
    EXPECT_EQ(text(locale.dateTimeFormat(ZLocale::ShortFormat)), "d MMM yyyy HH:mm:ss");
    EXPECT_EQ(text(locale.amText()), "AM");
    EXPECT_EQ(text(locale.pmText()), "PM");
}

TEST(ZLocale, DatesAndTimesByPatternAndFormatType)
{
    // Has to precede the table below, whose initialisers already do the formatting; tzset() makes
    // the C library read the new TZ.
    setenv("TZ", "UTC", 1); // the zone abbreviation of a time alone is the local one
    tzset();
    const ZLocale locale;
    const ZDate date(2026, 12, 19);
    const ZTime time(13, 5, 7, 9);
    const ZDateTime dateTime(date, ZTime(1, 2, 3), Zu::UTC);
    // A field the value lacks stays as literal text: HH in a date, yyyy in a time. With AP the
    // hour is on the twelve-hour clock, so 13:05 prints as 1:05 PM. A date without a format takes
    // the long form, and default-constructed dates and times give the null string.
    const struct
    {
        ZString formatted;
        const char *expected; // null: the null string
    } cases[] = {
        { locale.toString(date, "d MMM yyyy"), "19 Dec 2026" },
        { locale.toString(date, ZStringView(u"yy-M-d HH", 9)), "26-12-19 HH" },
        { locale.toString(date, ZLocale::LongFormat), "Saturday, 19 December 2026" },
        { locale.toString(date, ZLocale::ShortFormat), "19 Dec 2026" },
        { locale.toString(date, ZLocale::NarrowFormat), "19 Dec 2026" },
        { locale.toString(date), "Saturday, 19 December 2026" },
        { locale.toString(ZDate(), ZLocale::LongFormat), nullptr },
        { locale.toString(ZDate(), "yyyy"), nullptr },
        { locale.toString(time, "h:mm AP yyyy"), "1:05 PM yyyy" },
        { locale.toString(time, ZLocale::ShortFormat), "13:05:07" },
        { locale.toString(time, ZLocale::LongFormat), "13:05:07 UTC" },
        { locale.toString(ZTime(), ZLocale::ShortFormat), nullptr },
        { locale.toString(dateTime, "yyyy-MM-dd HH:mm:ss.zzz t"), "2026-12-19 01:02:03.000 UTC" },
        { locale.toString(dateTime, ZLocale::ShortFormat), "19 Dec 2026 01:02:03" },
        { locale.toString(dateTime, ZLocale::LongFormat),
            "Saturday, 19 December 2026 01:02:03 UTC" },
        { locale.toString(ZDateTime(), ZLocale::LongFormat), nullptr },
        { locale.toString(date, ""), "" },
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        if (!cases[i].expected)
            EXPECT_TRUE(cases[i].formatted.isNull()) << text(cases[i].formatted);
        else
            EXPECT_EQ(text(cases[i].formatted), cases[i].expected);
    }
}

TEST(ZLocale, IdNames)
{
    EXPECT_EQ(text(ZLocale::languageToString(ZLocale::AnyLanguage)), "Default");
    EXPECT_EQ(text(ZLocale::languageToString(ZLocale::C)), "C");
    EXPECT_EQ(text(ZLocale::languageToString(ZLocale::Language(2))), "Unknown");
    EXPECT_EQ(text(ZLocale::languageToString(ZLocale::Language(5000))), "Unknown");
    EXPECT_EQ(text(ZLocale::scriptToString(ZLocale::AnyScript)), "Default");
    EXPECT_EQ(text(ZLocale::countryToString(ZLocale::AnyCountry)), "Default");
    EXPECT_EQ(text(ZLocale::countryToString(ZLocale::LastCountry)), "Unknown");
}

TEST(ZLocale, DebugTextRestoresTheStreamState)
{
    testing::internal::CaptureStderr();
    {
        // The inner block destroys the ZDebug before the captured text is read. Printing the
        // locale without quotes or extra spaces must not carry over: the string after it is still
        // quoted and followed by a space.
        ZDebug debug = ZMessageSender("zlocale_test.cpp", 1, "void test()").warning();
        debug << ZLocale() << ZString("q") << 1;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZLocale(C, Default, Default) \"q\" 1\n");
}

void useDefaultLocaleAtExit()
{
    ZLocale late;
}

TEST(ZLocaleDeathTest, DefaultLocaleAfterItsSlotIsDestroyed)
{
    // In a fresh process the slot is made in the forked child. Registered before
    // the slot's destructor, so it runs after it.
    VORN_FRESH_PROCESS_TEST();
    // exit(0) runs handlers in reverse order of registration: first the slot's destructor, then
    // useDefaultLocaleAtExit. The child must therefore abort before it can end with status 0, and
    // its stderr has to match the report naming Z_GLOBAL_STATIC and zlocale.cpp.
    EXPECT_EXIT(
        {
            atexit(useDefaultLocaleAtExit);
            ZLocale first;
            exit(0);
        },
        testing::KilledBySignal(SIGABRT),
        fatalreport::where("Z_GLOBAL_STATIC", "The global static was used after being destroyed",
            "src/corelib/tools/zlocale.cpp"));
}

} // namespace
