/*
 * Checks ZString's printf-style formatting and its conversions between numbers and text. Fixed
 * tables pin single directives, while a generated grid of flags, widths, precisions and values
 * compares asprintf with the C library's snprintf. knownDivergence decides which grid entries are
 * skipped, and DivergencesFromC pins examples of the differing output, so a change to the
 * formatter's rules may touch both. The conversion tests also check the success flag, since a
 * failed conversion returns 0, which is a valid number as well.
 */
#include "zstring.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

// Passes the size explicitly, so embedded null characters take part in the comparison. The cast
// relies on a ZChar being laid out as one 16-bit unit.
std::u16string units(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

// Meant for results in the Latin-1 range; text with other characters is compared through units
// instead.
std::string latin1(const ZString &s)
{
    const ZByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// The length of -1 leaves it to ZString to find the end, so the text must be zero-terminated.
ZString str(const char16_t *text)
{
    return ZString(reinterpret_cast<const ZChar *>(text), -1);
}

TEST(ZStringFormat, DirectivesAndLiteralText)
{
    struct Case
    {
        ZString produced;
        std::u16string expected;
    };
    // Sixteen-bit units with a terminating zero, as "%ls" reads them here.
    const ushort eAcute[] = { 0xe9, 0 };
    // A typed variable, because a bare NULL passed through variable arguments need not have the
    // size of a pointer.
    const char *nullText = nullptr;
    // An unfinished or unknown directive comes out as literal text, flags and width included. A
    // null string prints as empty but is still padded. "%c" keeps the low byte, turning 0x1E9 into
    // 0xE9, while "%lc" keeps the whole unit. A width too large to represent is dropped, so only
    // "7" remains.
    const Case cases[] = {
        { ZString::asprintf("%04d-%02d-%02d", 2024, 5, 7), u"2024-05-07" },
        { ZString::asprintf("%5d", 42), u"   42" },
        { ZString::asprintf("%-5d|", 42), u"42   |" },
        { ZString::asprintf("%%"), u"%" },
        { ZString::asprintf("abc%"), u"abc%" },
        { ZString::asprintf("x%5"), u"x%5" },
        { ZString::asprintf("x%-.3l"), u"x%-.3l" },
        { ZString::asprintf("%k"), u"%k" },
        { ZString::asprintf("%5k"), u"%5k" },
        { ZString::asprintf("[%s]", nullText), u"[]" },
        { ZString::asprintf("[%5s]", nullText), u"[     ]" },
        { ZString::asprintf("%.2s", "abcdef"), u"ab" },
        { ZString::asprintf("%-4s|%4s", "ab", "cd"), u"ab  |  cd" },
        { ZString::asprintf("%ls", eAcute), u"\u00e9" },
        { ZString::asprintf("%c", 0x1E9), u"\u00e9" },
        { ZString::asprintf("%lc", 0x1E9), u"\u01e9" },
        { ZString::asprintf("%x %X %#x %o", 255, 255, 255, 8), u"ff FF 0xff 10" },
        { ZString::asprintf("%*d", -4, 7), u"7" },
        { ZString::asprintf("%*d|%.*f", 4, 7, 2, 1.5), u"   7|1.50" },
        { ZString::asprintf("%99999999999d", 7), u"7" },
        { ZString::asprintf("\xc3\xa9"), u"\u00e9" },
        { ZString::asprintf("%\xc3\xa9"), u"%\u00e9" },
        { ZString::asprintf("%hhd %hd", 300, 70000), u"300 70000" },
        { ZString::asprintf("%lld %llu", -5000000000LL, 18446744073709551615ULL),
            u"-5000000000 18446744073709551615" },
        { ZString::asprintf("%jd %zu %td %ld", INTMAX_MIN, size_t(7), ptrdiff_t(-3), -9L),
            u"-9223372036854775808 7 -3 -9" },
        { ZString::asprintf("%Lf", 2.5L), u"2.500000" },
        { ZString::asprintf("%'d", 1234567), u"1,234,567" },
        { ZString::asprintf("%E %G", 1.5, 1e-10), u"1.500000E+00 1E-10" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(units(c.produced), c.expected);

    // Formatting yields an empty string, not a null one, even when the format pointer itself is
    // null.
    EXPECT_FALSE(ZString::asprintf("").isNull());
    EXPECT_TRUE(ZString::asprintf("").isEmpty());
    EXPECT_FALSE(ZString::asprintf(nullptr).isNull());
    EXPECT_EQ(latin1(ZString::asprintf("%p", reinterpret_cast<void *>(0x1234))), "0x1234");
}

TEST(ZStringFormat, PercentNStoresTheLengthSoFar)
{
    // The counters start at -1 so that a store that never happens is noticed.
    int n = -1;
    signed char hh = -1;
    long long ll = -1;
    // The first store writes 2 and the second overwrites it with 3, the length before its own
    // padding. The width of 3 then adds three spaces and the bar makes seven characters, which the
    // last two stores see.
    EXPECT_EQ(units(ZString::asprintf("ab%nc%3n|%hhn%lln", &n, &n, &hh, &ll)), u"abc   |");
    EXPECT_EQ(n, 3);
    EXPECT_EQ(hh, 7);
    EXPECT_EQ(ll, 7);

    // The old text shows that sprintf replaces the contents and does not append to them.
    ZString s(ZLatin1String("old"));
    s.sprintf("%d+%d", 1, 2);
    EXPECT_EQ(units(s), u"1+2");
}

// Where this formatter deliberately differs from the C library; the generated
// comparison below skips exactly these combinations.
//  - a negative "*" width means no width (C: left alignment);
//  - "." without digits means no precision (C: precision 0);
//  - "#" with x and X adds "0x" also to 0 (C: none for 0), and "#X" writes the
//    prefix "0x" with a small x (C: "0X");
//  - an unsigned conversion of 0 with precision 0 writes "0" (C: nothing);
//  - "+" and " " also sign unsigned conversions (C: ignored);
//  - "%a" is the decimal form (C: hexadecimal floating point);
//  - "%ls" reads 16-bit units (C: wchar_t), and hh/h do not narrow the value.
bool knownDivergence(
    const std::string &flags, const std::string &precision, char conversion, double value)
{
    // Negative star widths, a bare "." and "%a" need no test here, because the grid never
    // generates them.
    const bool isUnsigned
        = conversion == 'u' || conversion == 'o' || conversion == 'x' || conversion == 'X';
    if (isUnsigned
        && (flags.find('+') != std::string::npos || flags.find(' ') != std::string::npos))
        return true;
    const bool alternate = flags.find('#') != std::string::npos;
    if ((conversion == 'x' || conversion == 'X') && alternate && value == 0)
        return true;
    // The prefix differs for every value, so all of "#X" is left out, not just zero.
    if (conversion == 'X' && alternate)
        return true;
    // Comparing the text ".0" is enough, since the grid spells a zero precision in no other way.
    // Integers convert to double exactly, so the test for 0 is exact too.
    return isUnsigned && precision == ".0" && value == 0;
}

TEST(ZStringFormat, AgreesWithSnprintf)
{
    const char *flagSets[] = { "", "-", "+", " ", "#", "0", "-0", "+0", " 0", "#0", "-#", "+-" };
    const char *widths[] = { "", "1", "6", "14" };
    const char *precisions[] = { "", ".0", ".1", ".4", ".12" };
    const char intConversions[] = { 'd', 'i', 'u', 'o', 'x', 'X' };
    const char doubleConversions[] = { 'e', 'f', 'g' };
    const int ints[] = { 0, 1, -1, 7, 42, -42, 1000, 123456789, INT_MAX, INT_MIN };
    // HUGE_VAL stands for infinity, which C pads with spaces even under the "0" flag, so zero
    // padding there would show up as a mismatch.
    const double doubles[] = { 0.0, 1.0, -1.5, 0.5, 3.14159265358979, 1e-5, 123456.789, -9.99e7,
        1e20, 2.5e-300, HUGE_VAL, -HUGE_VAL };

    int compared = 0;
    // Mismatches are collected first, so that one broken rule does not flood the log with
    // thousands of failures.
    std::vector<std::string> mismatches;
    for (const char *flags : flagSets) {
        for (const char *width : widths) {
            for (const char *precision : precisions) {
                for (char conversion : intConversions) {
                    // "#" on d, i and u is undefined in C.
                    if (std::string(flags).find('#') != std::string::npos
                        && (conversion == 'd' || conversion == 'i' || conversion == 'u'))
                        continue;
                    // Starting from a std::string makes each following plus a concatenation,
                    // including the one that adds a single char.
                    const std::string format
                        = std::string("%") + flags + width + precision + conversion;
                    for (int value : ints) {
                        if (knownDivergence(flags, precision, conversion, value))
                            continue;
                        char expected[128];
                        snprintf(expected, sizeof expected, format.c_str(), value);
                        const std::string produced
                            = latin1(ZString::asprintf(format.c_str(), value));
                        ++compared;
                        if (produced != expected)
                            mismatches.push_back(format + " " + std::to_string(value) + ": \""
                                + produced + "\" vs \"" + expected + "\"");
                    }
                }
                for (char conversion : doubleConversions) {
                    const std::string format
                        = std::string("%") + flags + width + precision + conversion;
                    for (double value : doubles) {
                        // Returns false for e, f and g in every case, so the whole double part is
                        // compared: 12 flag sets, 4 widths, 5 precisions, 3 conversions and 12
                        // values give 8640 checks.
                        if (knownDivergence(flags, precision, conversion, value))
                            continue;
                        // The longest text comes from 1e20 with twelve decimals: a sign, 21
                        // digits, the point and 12 more digits make 35 characters.
                        char expected[512];
                        snprintf(expected, sizeof expected, format.c_str(), value);
                        const std::string produced
                            = latin1(ZString::asprintf(format.c_str(), value));
                        ++compared;
                        if (produced != expected)
                            mismatches.push_back(format + " " + std::to_string(value) + ": \""
                                + produced + "\" vs \"" + expected + "\"");
                    }
                }
            }
        }
    }
    // Guards against skip rules that grow until little is tested. The 8640 double checks alone do
    // not reach the limit, so a good part of the integer grid must run as well.
    EXPECT_GT(compared, 10000);
    // Prints the first forty mismatches; the check after the loop still reports the full count.
    for (size_t i = 0; i < mismatches.size() && i < 40; ++i)
        ADD_FAILURE() << mismatches[i];
    EXPECT_EQ(mismatches.size(), 0u);
}

TEST(ZStringFormat, DivergencesFromC)
{
    // Each of these differs from snprintf on purpose.
    EXPECT_EQ(units(ZString::asprintf("[%*d]", -3, 5)), u"[5]");
    // C would take this as precision 0 and write "2"; here the default of six decimals applies.
    EXPECT_EQ(units(ZString::asprintf("%.f", 2.25)), u"2.250000");
    EXPECT_EQ(units(ZString::asprintf("%#x", 0)), u"0x0");
    EXPECT_EQ(units(ZString::asprintf("%#X", 255)), u"0xFF");
    EXPECT_EQ(units(ZString::asprintf("[%.0u]", 0u)), u"[0]");
    EXPECT_EQ(units(ZString::asprintf("%+u", 5u)), u"+5");
    // C would write this value in hexadecimal form, as 0x1p-1.
    EXPECT_EQ(units(ZString::asprintf("%a", 0.5)), u"0.500000");
}

TEST(ZStringFormat, TextToNumbers)
{
    struct IntCase
    {
        const char16_t *text;
        int base;
        int value;
        bool ok;
    };
    // Values outside int are refused, not wrapped or clamped: 2147483648 fails while -2147483648
    // is still accepted. Base 0 picks the base from the prefix, so "010" is octal 8. Surrounding
    // spaces are ignored, but a group separator or a base of 1 makes the conversion fail.
    const IntCase ints[] = {
        { u"2147483648", 10, 0, false },
        { u"-2147483648", 10, INT_MIN, true },
        { u" 42 ", 10, 42, true },
        { u"0x1f", 16, 31, true },
        { u"0x1f", 0, 31, true },
        { u"010", 0, 8, true },
        { u"1,000", 10, 0, false },
        { u"", 10, 0, false },
        { u"12", 1, 0, false },
    };
    for (const IntCase &c : ints) {
        // Starts as the opposite of the expected flag, so a conversion that leaves it untouched
        // fails the check.
        bool ok = !c.ok;
        EXPECT_EQ(str(c.text).toInt(&ok, c.base), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = true;
    // A null string counts as a failed conversion, just like the empty text in the table.
    EXPECT_EQ(ZString().toLongLong(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(str(u"18446744073709551615").toULongLong(&ok), 18446744073709551615ULL);
    EXPECT_TRUE(ok);
    // A minus sign is refused for unsigned results; the value does not wrap round to the largest
    // one.
    EXPECT_EQ(str(u"-1").toULongLong(&ok), 0u);
    EXPECT_FALSE(ok);

    // The largest float is about 3.4e38, so this overflows and gives 0 with a false flag, whereas
    // the written word "inf" below does yield infinity.
    EXPECT_EQ(str(u"1e39").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(isinf(str(u"inf").toFloat(&ok)));
    EXPECT_EQ(str(u" 2.5 ").toDouble(&ok), 2.5);
    EXPECT_TRUE(ok);
}

TEST(ZStringFormat, NumbersToText)
{
    struct Case
    {
        ZString produced;
        std::u16string expected;
    };
    // number writes the exponent without padding, as in "1.23E+3", unlike the two digits of "%E"
    // in asprintf. With -128 as precision, 0.1 comes out with 17 significant digits, enough to
    // read the same double back.
    const Case cases[] = {
        { ZString::number(3.0, 'g', 6), u"3" },
        { ZString::number(1234.5, 'E', 2), u"1.23E+3" },
        { ZString::number(0.1, 'g', -128), u"0.10000000000000001" },
        { ZString::number(2.0, 'f', 2), u"2.00" },
        { ZString::number(-255), u"-255" },
        { ZString::number(255, 16), u"ff" },
        { ZString::number(zint64(-9000000000LL)), u"-9000000000" },
        { ZString::number(zuint64(18446744073709551615ULL), 16), u"ffffffffffffffff" },
        { ZString().setNum(zint64(-7), 10), u"-7" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(units(c.produced), c.expected);
}

// Every integer type picks an exact overload on every target (long is 64 bits on
// x86_64 and 32 bits on i386 and ARM, where zint64 is long long), and number and
// setNum agree. Negative values are widened with their sign on every target, so
// they give the same text in every base whatever the width of their type.
TEST(ZStringFormat, NumbersOfEveryIntegerType)
{
    struct Case
    {
        ZString number;
        ZString setNum;
        const char *expected;
    };
    // In base 10 a negative value keeps its minus sign; other bases show its 64-bit two's
    // complement. So -255 in hexadecimal ends in 01 after fourteen f digits, and INT_MIN in binary
    // has 33 ones before its 31 zeros. UINT_MAX is widened without a sign and stays at eight f
    // digits. The expected texts for LONG_MAX and ULONG_MAX depend on the width of long.
    const Case cases[] = {
        { ZString::number(zlonglong(-255), 16), ZString().setNum(zlonglong(-255), 16),
            "ffffffffffffff01" },
        { ZString::number(zlonglong(INT64_MIN), 10), ZString().setNum(zlonglong(INT64_MIN), 10),
            "-9223372036854775808" },
        { ZString::number(zlonglong(5), 2), ZString().setNum(zlonglong(5), 2), "101" },
        { ZString::number(zulonglong(UINT64_MAX), 36), ZString().setNum(zulonglong(UINT64_MAX), 36),
            "3w5e11264sgsf" },
        { ZString::number(zulonglong(8), 8), ZString().setNum(zulonglong(8), 8), "10" },
        { ZString::number(zint64(-9000000000LL), 10), ZString().setNum(zint64(-9000000000LL), 10),
            "-9000000000" },
        { ZString::number(zuint64(0xabcdef), 16), ZString().setNum(zuint64(0xabcdef), 16),
            "abcdef" },
        { ZString::number(long(-35), 36), ZString().setNum(long(-35), 36), "3w5e11264sgrh" },
        { ZString::number(long(LONG_MAX), 10), ZString().setNum(long(LONG_MAX), 10),
            sizeof(long) == 8 ? "9223372036854775807" : "2147483647" },
        { ZString::number(ulong(ULONG_MAX), 16), ZString().setNum(ulong(ULONG_MAX), 16),
            sizeof(long) == 8 ? "ffffffffffffffff" : "ffffffff" },
        { ZString::number(-1, 16), ZString().setNum(-1, 16), "ffffffffffffffff" },
        { ZString::number(INT_MIN, 10), ZString().setNum(INT_MIN, 10), "-2147483648" },
        { ZString::number(INT_MIN, 2), ZString().setNum(INT_MIN, 2),
            "1111111111111111111111111111111110000000000000000000000000000000" },
        { ZString::number(UINT_MAX, 16), ZString().setNum(UINT_MAX, 16), "ffffffff" },
        { ZString::number(7u, 2), ZString().setNum(7u, 2), "111" },
        { ZString::number(short(-3)), ZString().setNum(short(-3)), "-3" },
    };
    // Both results are held against the same text, which also shows that number and setNum agree
    // with each other.
    for (const Case &c : cases) {
        EXPECT_EQ(latin1(c.number), c.expected);
        EXPECT_EQ(latin1(c.setNum), c.expected);
    }
}

} // namespace
