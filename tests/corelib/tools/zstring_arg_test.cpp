/*
 * Checks how ZString::arg and multiArg fill numbered markers in a template, including padding,
 * digit grouping and templates without a fitting marker. The tables hold finished results: the
 * calls run while a table is built, and the loop afterwards only compares text as UTF-8. Warnings
 * are checked by capturing standard error, and the fatal variant runs in a fresh process.
 */
#include "zstring.h"

#include "../../freshprocess.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

// Copies up to the first zero byte, so text with an embedded null character would be cut short
// here. The temporary byte array lives until the copy is made.
std::string utf8(const ZString &text)
{
    return std::string(text.toUtf8().constData());
}

// Standard error while `run` runs.
template <typename Run> std::string stderrOf(Run run)
{
    // Only one capture of standard error can be active at a time, so run must not start another.
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

// One call replaces every occurrence of the lowest-numbered marker and leaves the others for later
// calls. That is why "%2 %1" becomes "%2 a", and "%1 %0" becomes "%1 a".
TEST(ZStringArg, TextArguments)
{
    struct Case
    {
        // Only labels a failure; several entries describe the case instead of repeating the
        // template.
        const char *format;
        ZString result;
        const char *expected;
    };
    // U+0661 is the Arabic-Indic digit one, which arg accepts as a marker digit.
    const ZString arabicOne = ZString::fromUtf16(u"%\u0661!");
    // A marker takes at most two digits, so "%123" is marker 12 followed by a literal 3. A
    // positive width pads on the left, a negative one on the right, and a width below the text
    // length cuts nothing.
    const Case cases[] = {
        { "%1 and %1", ZString("%1 and %1").arg("x"), "x and x" },
        { "%2 %1", ZString("%2 %1").arg("a"), "%2 a" },
        { "%1%2", ZString("%1%2").arg("a").arg("b"), "ab" },
        { "%1 %0", ZString("%1 %0").arg("a"), "%1 a" },
        { "%12", ZString("%12").arg("x"), "x" },
        { "%123", ZString("%123").arg("x"), "x3" },
        { "%%1", ZString("%%1").arg("x"), "%x" },
        { "%L1 %1", ZString("%L1 %1").arg("t"), "t t" },
        { "%L%1", ZString("%L%1").arg("t"), "%Lt" },
        { "%1 at end %", ZString("%1 at end %").arg("t"), "t at end %" },
        { "%\\u0661!", arabicOne.arg("d"), "d!" },
        { "width 5", ZString("[%1]").arg("ab", 5, ZChar(u'.')), "[...ab]" },
        { "width -5", ZString("[%1]").arg("ab", -5, ZChar(u'.')), "[ab...]" },
        { "width 1", ZString("[%1]").arg("ab", 1, ZChar(u'.')), "[ab]" },
        { "char", ZString("<%1>").arg(ZChar(u'c')), "<c>" },
        { "latin1 char", ZString("<%1>").arg('\xe9'), "<\xc3\xa9>" },
        { "view", ZString("<%1>").arg(ZStringView(u"view", 4)), "<view>" },
        { "empty argument", ZString("<%1>").arg(ZString()), "<>" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(c.result), c.expected) << c.format;
}

TEST(ZStringArg, NumberArguments)
{
    struct Case
    {
        ZString result;
        const char *expected;
    };
    // Zero fill goes between sign and digits, giving "-0042", but a negative width appends it,
    // giving "42000". Grouping applies per marker, so one call can write both forms. Separators
    // count towards the width: "1,234,567" has nine characters and gets three spaces to reach 12.
    const Case cases[] = {
        { ZString("%1").arg(42, 5, 10, ZChar(u'0')), "00042" },
        { ZString("%1").arg(-42, 5, 10, ZChar(u'0')), "-0042" },
        { ZString("%1").arg(42, -5, 10, ZChar(u'0')), "42000" },
        { ZString("%1").arg(42, 5), "   42" },
        { ZString("%1").arg(255, 0, 16), "ff" },
        { ZString("%1").arg(255u, 0, 2), "11111111" },
        { ZString("%1").arg(zulonglong(18446744073709551615ULL)), "18446744073709551615" },
        { ZString("%1").arg(zlonglong(-9223372036854775807LL - 1)), "-9223372036854775808" },
        { ZString("%1").arg(short(-3)), "-3" },
        { ZString("%L1 and %1").arg(1234567), "1,234,567 and 1234567" },
        { ZString("%L1 and %L1").arg(1234567), "1,234,567 and 1,234,567" },
        { ZString("%1 and %L2").arg(1234567).arg(7654321), "1234567 and 7,654,321" },
        { ZString("%L1").arg(1234567u, 12), "   1,234,567" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(c.result), c.expected);
}

TEST(ZStringArg, MultiArg)
{
    struct Case
    {
        ZString result;
        const char *expected;
    };
    // Arguments go to the distinct marker numbers in rising order, so in "%3 %7 %3" marker 3 gets
    // the first and 7 the second. Surplus markers stay as text. Inserted text is not scanned
    // again: "%2%1" gives "x%2", where two chained arg calls would give "xx".
    const Case cases[] = {
        { ZString("%3 %7 %3").arg(ZString("a"), ZString("b")), "a b a" },
        { ZString("%1 %2 %3").arg(ZString("a"), ZString("b")), "a b %3" },
        { ZString("%L1-%L2").arg(ZString("a"), ZString("b")), "a-b" },
        { ZString("%999 %1000 %0").arg(ZString("a"), ZString("b")), "b %1000 a" },
        { ZString("%%1%").arg(ZString("a"), ZString("b"), ZString("c")), "%a%" },
        { ZString("%1%2%3%4%5%6%7%8%9").arg("1", "2", "3", "4", "5", "6", "7", "8", "9"),
            "123456789" },
        { ZString("%2%1").arg(ZString("%2"), ZString("x")), "x%2" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8(c.result), c.expected);

    // Forty markers and forty literal parts: the part list outgrows its inline room.
    ZString format;
    std::string expected;
    ZString args[40];
    // multiArg takes pointers, so the strings in args must stay alive until the call has returned.
    const ZString *argPointers[40];
    for (int i = 0; i < 40; ++i) {
        // Markers count from 1 while args counts from 0. The dash ends each number, so that it
        // cannot run into what follows.
        format += ZString("%") + ZString(std::to_string(i + 1).c_str()) + ZString("-");
        args[i] = ZString(("<" + std::to_string(i) + ">").c_str());
        argPointers[i] = &args[i];
        expected += "<" + std::to_string(i) + ">-";
    }
    EXPECT_EQ(utf8(format.multiArg(40, argPointers)), expected);
}

TEST(ZStringArg, MissingMarkersWarnAndKeepTheTemplate)
{
    ZString result;
    const ZString format("50%");
    EXPECT_EQ(
        stderrOf([&] { result = format.arg("x"); }), "ZString::arg: Argument missing: 50%, x\n");
    // With nothing to replace, the result shares the template's storage instead of holding a copy.
    EXPECT_TRUE(result.isSharedWith(format));

    EXPECT_EQ(stderrOf([&] { result = format.arg(42); }),
        "ZString::arg: Argument missing: \"50%\" , 42\n");
    EXPECT_TRUE(result.isSharedWith(format));
    EXPECT_EQ(stderrOf([&] { result = format.arg(zulonglong(7)); }),
        "ZString::arg: Argument missing: \"50%\" , 7\n");

    // A non-ASCII digit is a marker for arg but not for multiArg.
    EXPECT_EQ(stderrOf([&] {
        result = ZString::fromUtf16(u"%1 %\u0661").arg(ZString("a"), ZString("b"));
    }),
        "ZString::arg: 1 argument(s) missing in %1 %?\n");
    // The second argument finds no marker, so the non-ASCII digit stays in the result, although
    // the warning shows it as a question mark.
    EXPECT_EQ(utf8(result), "a %\xd9\xa1");
}

TEST(ZStringArgDeathTest, MissingMarkerIsFatalUnderFatalWarnings)
{
    // The countdown is read once per process, on the first warning: in a fresh
    // process the forked child is the first to read it.
    VORN_FRESH_PROCESS_TEST();
    // The variable is set inside the child, so the parent's environment stays unchanged. Reaching
    // exit(0) would mean that the warning was not fatal, and the test would fail. The anchored
    // pattern allows no other output on standard error.
    EXPECT_EXIT(
        {
            setenv("ZU_FATAL_WARNINGS", "1", 1);
            ZString("none").arg(1);
            exit(0);
        },
        testing::KilledBySignal(SIGABRT), "^ZString::arg: Argument missing: \"none\" , 1\n$");
}

} // namespace
