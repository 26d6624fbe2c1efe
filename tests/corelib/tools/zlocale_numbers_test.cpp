/*
 * Checks how ZLocaleData turns numbers into text and back, using the C record from D::c(). Small
 * helpers run a formatter into a fresh ZLocaleNumberText and narrow the result so that it can be
 * compared with a literal. Fixed tables cover the corner cases, and then pseudo-random integers
 * and doubles are compared with what snprintf prints for the matching conversion. The parsing
 * tests check the value and the ok flag together, and the last test formats and parses in one go.
 * The random sources are seeded with constants, so a failure can be repeated.
 */
#include "zlocale_p.h"
#include "zstring.h"

#include "splitmix.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

typedef ZLocaleData D;

std::string narrow(const ZLocaleNumberText &text)
{
    // A unit of 128 or more becomes '?', so a wrong character shows up as a mismatch. Plain
    // truncation would turn U+0161 into 0x61 and make it look like 'a'.
    std::string s;
    for (int i = 0; i < text.size(); ++i)
        s += text[i] < 128 ? char(text[i]) : '?';
    return s;
}

std::string signedText(zint64 value, int precision, int base, int width, uint flags)
{
    // In these helpers a precision or width of -1 means that none was given; the buffer is new for
    // each call, so no earlier text can leak into the result.
    ZLocaleNumberText out;
    D::c()->longLongToText(out, value, precision, base, width, flags);
    return narrow(out);
}

std::string unsignedText(zuint64 value, int precision, int base, int width, uint flags)
{
    ZLocaleNumberText out;
    D::c()->unsLongLongToText(out, value, precision, base, width, flags);
    return narrow(out);
}

std::string doubleText(double value, int precision, D::DoubleForm form, int width, uint flags)
{
    ZLocaleNumberText out;
    D::c()->doubleToText(out, value, precision, form, width, flags);
    return narrow(out);
}

std::u16string utf16(const char *text)
{
    std::u16string s;
    // The cast to uchar matters where char is signed: the byte 0xE9 becomes U+00E9, not U+FFE9.
    // The loop ends at the first zero byte.
    for (const char *p = text; *p; ++p)
        s += char16_t(uchar(*p));
    return s;
}

const ushort *units(const std::u16string &s)
{
    // The pointer refers to the string's own buffer, so callers keep the string in a named
    // variable for as long as it is used.
    return reinterpret_cast<const ushort *>(s.data());
}

TEST(ZLocaleData, CRecord)
{
    const ZLocaleData *c = D::c();
    EXPECT_EQ(c, &zLocaleRecords[0]);
    EXPECT_EQ(c->m_language_id, 1);
    EXPECT_EQ(c->m_script_id, 0);
    EXPECT_EQ(c->m_country_id, 0);
    const char16_t expectedChars[] = u".,;%0-+e\"\"''";
    // The order here has to follow expectedChars, one field for each of its twelve characters.
    const zuint16 chars[] = { c->m_decimal, c->m_group, c->m_list, c->m_percent, c->m_zero,
        c->m_minus, c->m_plus, c->m_exponential, c->m_quotation_start, c->m_quotation_end,
        c->m_alternate_quotation_start, c->m_alternate_quotation_end };
    for (size_t i = 0; i < sizeof chars / sizeof *chars; ++i)
        EXPECT_EQ(chars[i], expectedChars[i]) << i;
    // The record after C carries language 0 and closes the table.
    EXPECT_EQ(zLocaleRecords[1].m_language_id, 0);

    // A text is stored as an offset and a size within a table shared by many texts. The name lists
    // put ';' after each name, the last one included, and the day lists start with Sunday, which
    // is why the narrow one begins with 7.
    struct Text
    {
        const char16_t *table;
        ZLocaleTextRef ref;
        const char16_t *expected;
    };
    const Text texts[] = {
        { zLocaleDatePatterns, c->m_short_date_format, u"d MMM yyyy" },
        { zLocaleDatePatterns, c->m_long_date_format, u"dddd, d MMMM yyyy" },
        { zLocaleTimePatterns, c->m_short_time_format, u"HH:mm:ss" },
        { zLocaleTimePatterns, c->m_long_time_format, u"HH:mm:ss t" },
        { zLocaleMonthNames, c->m_short_month_names,
            u"Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec;" },
        { zLocaleMonthNames, c->m_long_month_names,
            u"January;February;March;April;May;June;July;August;September;October;November;"
            u"December;" },
        { zLocaleMonthNames, c->m_narrow_month_names, u"1;2;3;4;5;6;7;8;9;10;11;12;" },
        { zLocaleDayNames, c->m_short_day_names, u"Sun;Mon;Tue;Wed;Thu;Fri;Sat;" },
        { zLocaleDayNames, c->m_long_day_names,
            u"Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;" },
        { zLocaleDayNames, c->m_narrow_day_names, u"7;1;2;3;4;5;6;" },
        { zLocaleAmTexts, c->m_am, u"AM" },
        { zLocalePmTexts, c->m_pm, u"PM" },
    };
    // The actual string is built from offset and size alone, so a size that is off by one fails
    // even if the right characters follow in the table.
    for (const Text &t : texts)
        EXPECT_EQ(std::u16string(t.table + t.ref.index, t.ref.size), std::u16string(t.expected));
}

TEST(ZLocaleData, IntegerFormatting)
{
    // The field isSigned picks the formatter; value is stored signed and converted for the
    // unsigned one.
    struct Case
    {
        bool isSigned;
        zint64 value;
        int precision, base, width;
        uint flags;
        const char *expected;
    };
    // The signed fill counts the sign in the width (42 at width 5 gives +0042), while the unsigned
    // one fills the digits alone (+00042). A base prefix counts as well: 0x0000ff is eight
    // characters. Group separators count towards the precision, so 1234 at precision 6 gives
    // 01,234. LeftAdjusted switches the fill off.
    const Case cases[] = {
        { true, 0, -1, 10, -1, 0, "0" },
        { true, 0, 0, 10, -1, 0, "" },
        { false, 0, 0, 10, -1, 0, "0" },
        { false, 0, -1, 16, -1, 0, "0" },
        { true, 1234567, -1, 10, -1, D::ThousandsGroup, "1,234,567" },
        { true, -1234567, -1, 10, -1, D::ThousandsGroup, "-1,234,567" },
        { true, 123, -1, 10, -1, D::ThousandsGroup, "123" },
        { true, -42, -1, 10, 6, D::ZeroPadded, "-00042" },
        { true, 42, -1, 10, 6, D::ZeroPadded | D::LeftAdjusted, "42" },
        { false, 42, -1, 10, 5, D::ZeroPadded | D::AlwaysShowSign, "+00042" },
        { true, 42, -1, 10, 5, D::ZeroPadded | D::AlwaysShowSign, "+0042" },
        { true, 255, -1, 16, -1, D::ShowBase | D::Capital, "0xFF" },
        { true, 255, -1, 16, -1, D::ShowBase | D::Capital | D::UppercaseBase, "0XFF" },
        { true, 255, -1, 16, 8, D::ShowBase | D::ZeroPadded, "0x0000ff" },
        { true, 5, -1, 2, -1, D::ShowBase, "0b101" },
        { true, 5, -1, 2, -1, D::ShowBase | D::UppercaseBase, "0B101" },
        { true, 8, -1, 8, -1, D::ShowBase, "010" },
        { true, 0, -1, 8, -1, D::ShowBase, "0" },
        { true, 0, 0, 8, -1, D::ShowBase, "0" },
        { true, -1, -1, 16, -1, 0, "ffffffffffffffff" },
        { true, -255, -1, 16, -1, 0, "ffffffffffffff01" },
        // Signs only in base 10.
        { true, 10, -1, 16, -1, D::AlwaysShowSign | D::BlankBeforePositive, "a" },
        { false, 10, -1, 16, -1, D::AlwaysShowSign, "+a" },
        { true, 7, -1, 10, -1, D::BlankBeforePositive, " 7" },
        { true, 7, -1, 10, -1, D::BlankBeforePositive | D::AlwaysShowSign, "+7" },
        // A given precision switches the zero fill off.
        { true, 42, 3, 10, 8, D::ZeroPadded, "042" },
        { true, 1234, 6, 10, -1, D::ThousandsGroup, "01,234" },
        { true, INT64_MIN, -1, 10, -1, 0, "-9223372036854775808" },
        { true, INT64_MIN, -1, 2, -1, 0,
            "1000000000000000000000000000000000000000000000000000000000000000" },
        { true, 35, -1, 36, -1, D::Capital, "Z" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " p " << c.precision << " base " << c.base
                                        << " w " << c.width << " flags " << c.flags);
        const std::string text = c.isSigned
            ? signedText(c.value, c.precision, c.base, c.width, c.flags)
            : unsignedText(zuint64(c.value), c.precision, c.base, c.width, c.flags);
        EXPECT_EQ(text, c.expected);
    }
}

zint64 randomInteger(SplitMix &rng)
{
    // One draw in four uses all 64 bits; the others favour small magnitudes and the values around
    // zero, which uniform bits would almost never produce.
    const zuint64 bits = rng.next();
    switch (rng.below(4)) {
    case 0:
        return zint64(bits);
    case 1:
        // A random shift spreads the values over the possible digit counts. A shift of 0 keeps the
        // top bit, so the result can still be negative.
        return zint64(bits >> rng.below(64));
    case 2:
        // Shifting by at least 1 clears the top bit, so the operand is at most INT64_MAX and the
        // negation cannot overflow.
        return -zint64(bits >> (1 + rng.below(63)));
    default:
        // Gives -1, 0 or 1.
        return rng.below(3) - 1;
    }
}

// The integer formatters against printf. Known differences, by design: an unsigned
// 0 with precision 0 prints "0" (printf prints nothing), and the base prefix is
// written for 0 too ("0x0").
TEST(ZLocaleData, IntegerFormattingMatchesPrintf)
{
    // The seed fixes the whole sequence. Adding or dropping a draw changes the values tested in
    // all later rounds.
    SplitMix rng { 2024 };
    // Widths stay below 30, precisions below 25, and the longest number is 22 octal digits, so the
    // buffer has ample room.
    char expected[128];
    // The ASSERT forms end the test at the first mismatch; with EXPECT one mistake could print
    // thousands of failures.
    for (int n = 0; n < 20000; ++n) {
        const zint64 value = randomInteger(rng);
        const zuint64 uvalue = zuint64(value);
        const int width = rng.below(30);
        const int precision = rng.below(25);
        SCOPED_TRACE(testing::Message() << value << " w " << width << " p " << precision);

        snprintf(expected, sizeof expected, "%lld", (long long)value);
        ASSERT_EQ(signedText(value, -1, 10, -1, 0), expected);
        snprintf(expected, sizeof expected, "%+lld", (long long)value);
        ASSERT_EQ(signedText(value, -1, 10, -1, D::AlwaysShowSign), expected);
        snprintf(expected, sizeof expected, "% lld", (long long)value);
        ASSERT_EQ(signedText(value, -1, 10, -1, D::BlankBeforePositive), expected);
        // The width counts the sign in printf too, so -42 at width 6 is -00042 on both sides.
        snprintf(expected, sizeof expected, "%0*lld", width, (long long)value);
        ASSERT_EQ(signedText(value, -1, 10, width, D::ZeroPadded), expected);
        snprintf(expected, sizeof expected, "%+0*lld", width, (long long)value);
        ASSERT_EQ(signedText(value, -1, 10, width, D::ZeroPadded | D::AlwaysShowSign), expected);
        // Precision 0 with value 0 prints nothing in both, unlike the unsigned formatter, which is
        // only given a precision further down for nonzero values.
        snprintf(expected, sizeof expected, "%.*lld", precision, (long long)value);
        ASSERT_EQ(signedText(value, precision, 10, -1, 0), expected);

        // Outside base 10 the signed formatter writes the two's complement bits without a minus,
        // so one expected text serves both formatters.
        snprintf(expected, sizeof expected, "%llx", (unsigned long long)uvalue);
        ASSERT_EQ(signedText(value, -1, 16, -1, 0), expected);
        ASSERT_EQ(unsignedText(uvalue, -1, 16, -1, 0), expected);
        snprintf(expected, sizeof expected, "%llX", (unsigned long long)uvalue);
        ASSERT_EQ(unsignedText(uvalue, -1, 16, -1, D::Capital), expected);
        snprintf(expected, sizeof expected, "%llo", (unsigned long long)uvalue);
        ASSERT_EQ(unsignedText(uvalue, -1, 8, -1, 0), expected);
        snprintf(expected, sizeof expected, "%#llo", (unsigned long long)uvalue);
        ASSERT_EQ(unsignedText(uvalue, -1, 8, -1, D::ShowBase), expected);
        snprintf(expected, sizeof expected, "%llu", (unsigned long long)uvalue);
        ASSERT_EQ(unsignedText(uvalue, -1, 10, -1, 0), expected);
        snprintf(expected, sizeof expected, "%0*llu", width, (unsigned long long)uvalue);
        ASSERT_EQ(unsignedText(uvalue, -1, 10, width, D::ZeroPadded), expected);
        if (uvalue != 0) {
            snprintf(expected, sizeof expected, "%#0*llx", width, (unsigned long long)uvalue);
            ASSERT_EQ(unsignedText(uvalue, -1, 16, width, D::ShowBase | D::ZeroPadded), expected);
            snprintf(expected, sizeof expected, "%.*llu", precision, (unsigned long long)uvalue);
            ASSERT_EQ(unsignedText(uvalue, precision, 10, -1, 0), expected);
        }
    }
}

TEST(ZLocaleData, DoubleFormatting)
{
    struct Case
    {
        double value;
        int precision;
        D::DoubleForm form;
        int width;
        uint flags;
        const char *expected;
    };
    // Precision -128 asks for enough digits to read the same double back, 17 in the case of 0.1.
    // Precision -1 falls back to six digits, and 0 significant digits counts as one, so 50 becomes
    // 5e+1. Infinity is never zero-filled: at width 10 it stays INF.
    const Case cases[] = {
        { -0.0, 6, D::DFSignificantDigits, -1, 0, "0" },
        { -0.0, 2, D::DFDecimal, -1, 0, "0.00" },
        { HUGE_VAL, 6, D::DFSignificantDigits, -1, 0, "inf" },
        { -HUGE_VAL, 6, D::DFDecimal, -1, 0, "-inf" },
        { NAN, 6, D::DFExponent, -1, 0, "nan" },
        { HUGE_VAL, 6, D::DFSignificantDigits, 10, D::Capital | D::ZeroPadded, "INF" },
        { NAN, 6, D::DFSignificantDigits, -1, D::Capital, "NAN" },
        { 0.1, -128, D::DFSignificantDigits, -1, 0, "0.10000000000000001" },
        { 0.0001, 6, D::DFSignificantDigits, -1, 0, "0.0001" },
        { 0.00001, 6, D::DFSignificantDigits, -1, D::PadExponent, "1e-05" },
        { 0.00001, 6, D::DFSignificantDigits, -1, 0, "1e-5" },
        { 123456789, 6, D::DFSignificantDigits, -1, D::PadExponent, "1.23457e+08" },
        { 100, 6, D::DFSignificantDigits, -1, 0, "100" },
        { 1234.5, 2, D::DFDecimal, -1, D::ThousandsGroup, "1,234.50" },
        { 1234567.25, 2, D::DFDecimal, -1, D::ThousandsGroup, "1,234,567.25" },
        { 0.5, 2, D::DFDecimal, -1, D::ThousandsGroup, "0.50" },
        { 1e100, 6, D::DFExponent, -1, D::PadExponent, "1.000000e+100" },
        { 1.5, 0, D::DFExponent, -1, D::ShowPoint, "2.e+0" },
        { 1.5, -1, D::DFExponent, -1, D::Capital, "1.500000E+0" },
        { -2.5, 3, D::DFDecimal, 9, D::ZeroPadded, "-0002.500" },
        { 2.5, 3, D::DFDecimal, 9, D::ZeroPadded | D::LeftAdjusted, "2.500" },
        { 2.5, 3, D::DFDecimal, -1, D::AlwaysShowSign, "+2.500" },
        { 2.5, 3, D::DFDecimal, -1, D::BlankBeforePositive, " 2.500" },
        { 5, 0, D::DFSignificantDigits, -1, 0, "5" },
        { 50, 0, D::DFSignificantDigits, -1, 0, "5e+1" },
        // Shortest form: integers up to length + 5 digits stay decimal.
        { 1e20, -128, D::DFSignificantDigits, -1, 0, "1e+20" },
        { 123456, -128, D::DFSignificantDigits, -1, 0, "123456" },
        // Significant digits kept: the zeros in front of a fraction do not count.
        { 0.0001234, 6, D::DFSignificantDigits, -1, D::KeepTrailingZeros, "0.000123400" },
        { 1.5, 4, D::DFSignificantDigits, -1, D::KeepTrailingZeros, "1.500" },
        { 100, 3, D::DFSignificantDigits, -1, D::KeepTrailingZeros, "100" },
        { 100, 3, D::DFSignificantDigits, -1, D::KeepTrailingZeros | D::ShowPoint, "100." },
        { 1e-5, 3, D::DFSignificantDigits, -1, D::KeepTrailingZeros | D::PadExponent, "1.00e-05" },
    };
    // The length + 5 rule traced: 1e20 has one digit but would need 21 places, more than 1 + 5, so
    // it takes an exponent; 123456 has six digits and six places and stays decimal.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " p " << c.precision << " form " << c.form
                                        << " w " << c.width << " flags " << c.flags);
        EXPECT_EQ(doubleText(c.value, c.precision, c.form, c.width, c.flags), c.expected);
    }
    // Precision 5000 prints 999 fraction digits.
    EXPECT_EQ(doubleText(0.25, 5000, D::DFDecimal, -1, 0).size(), 1001u);
    // DBL_MAX has 309 digits before the point, then comes the point and the longest fraction
    // allowed: 1309 characters that the buffer must be able to hold.
    EXPECT_EQ(doubleText(DBL_MAX, 999, D::DFDecimal, -1, 0).size(), 309u + 1 + 999);
}

double randomDouble(SplitMix &rng)
{
    // Random bit patterns reach the whole exponent range, but rarely give short decimal numbers or
    // ties in rounding, so the other branches supply those on purpose.
    switch (rng.below(4)) {
    case 0: {
        const zuint64 bits = rng.next();
        double value;
        // Copying the bytes reinterprets the bits without a numeric conversion. Patterns that mean
        // infinity or NaN are replaced by 1.0, so callers get finite values only.
        memcpy(&value, &bits, sizeof value);
        return zIsFinite(value) ? value : 1.0;
    }
    case 1:
        // The remainder is made signed before the subtraction; in unsigned arithmetic a remainder
        // of 5 would wrap instead of giving -999995. The factor runs from 1e-20 to 1e19.
        return double(zint64(rng.next() % 2000001) - 1000000) * pow(10.0, rng.below(40) - 20);
    case 2:
        // One digit from -9 to 9 times a power from 1e-6 to 1e5, half of the time with 0.5 added,
        // which lands on ties when few digits are kept.
        return (rng.below(19) - 9) * pow(10.0, rng.below(12) - 6) + 0.5 * rng.below(2);
    default: {
        // Among these are the largest double, the smallest subnormal, and values such as 999999.5
        // and 9.9999995 whose rounding can carry into a new power of ten.
        const double edges[] = { 0.0, DBL_MAX, -DBL_MIN, 4.9406564584124654e-324, 524288.0,
            524288.5, 999999.5, 9.9999995, 0.5, 1e22, 1e-5, 1e15 };
        return edges[rng.below(int(sizeof edges / sizeof *edges))];
    }
    }
}

// True when the "%#g" output holds max(precision, 1) digits. The C library drops
// the zeros when rounding carries into a new power of ten (999999.5 prints as
// "1.e+06" at precision 6); those outputs are no reference.
bool hasSignificantDigits(const char *printed, int precision)
{
    // Counting starts at the first nonzero digit and stops at the exponent: 0.000123400 has six
    // digits, while 1.e+06 has one and is turned down at precision 6.
    int digits = 0;
    bool leading = true;
    for (const char *p = printed; *p && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (leading && *p == '0')
            continue;
        leading = false;
        ++digits;
    }
    // If leading is still true, there were only zeros: the value printed as 0 and is accepted.
    // Precision 0 means one digit.
    return leading || digits == (precision == 0 ? 1 : precision);
}

// doubleToString against printf in each form with the flags that have a printf
// counterpart. Known differences, by design: -0 prints without a sign, and the
// exponent has at least two digits only with PadExponent (always set here).
TEST(ZLocaleData, DoubleFormattingMatchesPrintf)
{
    // Each row pairs a printf conversion with the form and flags that should give the same text;
    // the '*' takes the precision from the argument list.
    struct Form
    {
        const char *conversion;
        D::DoubleForm form;
        uint flags;
    };
    const Form forms[] = {
        { "%.*e", D::DFExponent, D::PadExponent },
        { "%.*E", D::DFExponent, D::PadExponent | D::Capital },
        { "%#.*e", D::DFExponent, D::PadExponent | D::ShowPoint },
        { "%.*f", D::DFDecimal, 0 },
        { "%+.*f", D::DFDecimal, D::AlwaysShowSign },
        { "% .*f", D::DFDecimal, D::BlankBeforePositive },
        { "%#.*f", D::DFDecimal, D::ShowPoint },
        { "%.*g", D::DFSignificantDigits, D::PadExponent },
        { "%.*G", D::DFSignificantDigits, D::PadExponent | D::Capital },
        { "%#.*g", D::DFSignificantDigits, D::PadExponent | D::KeepTrailingZeros | D::ShowPoint },
        { "%+.*g", D::DFSignificantDigits, D::PadExponent | D::AlwaysShowSign },
    };
    SplitMix rng { 17 };
    // The longest text is -DBL_MAX in decimal form at precision 399: 1 + 309 + 1 + 399 = 710
    // characters.
    static char expected[2000];
    for (int n = 0; n < 20000; ++n) {
        // Every fifth value has its sign flipped. This can turn 0.0 into -0.0, which printf writes
        // with a minus, so the next check skips it.
        const double value = randomDouble(rng) * (n % 5 == 0 ? -1 : 1);
        if (value == 0 && signbit(value))
            continue;
        // Seven draws in eight use a precision of 0 to 19, where rounding has the most effect; the
        // rest go up to 399 to exercise long expansions.
        const int precision = rng.below(8) == 0 ? rng.below(400) : rng.below(20);
        const Form &f = forms[rng.below(int(sizeof forms / sizeof *forms))];
        snprintf(expected, sizeof expected, f.conversion, precision, value);
        SCOPED_TRACE(testing::Message() << f.conversion << " p " << precision << " of "
                                        << std::to_string(value) << " " << std::hexfloat << value);
        // Only the "%#.*g" row carries KeepTrailingZeros, so the other forms are compared without
        // exception.
        if ((f.flags & D::KeepTrailingZeros) && !hasSignificantDigits(expected, precision))
            continue;
        ASSERT_EQ(doubleText(value, precision, f.form, -1, f.flags), expected);

        const int width = rng.below(40);
        // The zero fill is tried on the plain decimal form alone. It reuses the expected buffer,
        // so it has to come after the comparison above.
        if (f.form == D::DFDecimal && f.flags == 0) {
            snprintf(expected, sizeof expected, "%0*.*f", width, precision, value);
            ASSERT_EQ(doubleText(value, precision, f.form, width, D::ZeroPadded), expected);
        }
    }
}

TEST(ZLocaleData, StringToNumber)
{
    struct Case
    {
        const char16_t *text;
        int options;
        bool ok;
        double value;
    };
    // With the default options a group separator is accepted if it is placed correctly;
    // NoGroupSeparators rejects it anywhere.
    const int none = ZLocale::DefaultNumberOptions;
    const int noGroups = ZLocale::NoGroupSeparators;
    // The first group may have one to three digits and each later one exactly three. This rules
    // out 1234,567 and 1,23, as well as a separator in front or at the end. Spaces are skipped
    // around the number but not inside it, and U+2212 counts as a minus.
    const Case cases[] = {
        { u" 12 ", noGroups, true, 12 },
        { u"\t12\u00a0", noGroups, true, 12 },
        { u"+5", noGroups, true, 5 },
        { u"\u22125", noGroups, true, -5 },
        { u"-5", noGroups, true, -5 },
        { u"1,234", noGroups, false, 0 },
        { u"1,234", none, true, 1234 },
        { u"12,345,678", none, true, 12345678 },
        { u"1234,567", none, false, 0 },
        { u"1,23", none, false, 0 },
        { u",123", none, false, 0 },
        { u"1,234,", none, false, 0 },
        { u"12abc", noGroups, false, 0 },
        { u"1.2.3", noGroups, false, 0 },
        { u"", noGroups, false, 0 },
        { u"   ", noGroups, false, 0 },
        { u"1 2", noGroups, false, 0 },
    };
    for (const Case &c : cases) {
        const std::u16string text(c.text);
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // Starting from the opposite of the expected flag makes a parser that never writes ok fail
        // the check.
        bool ok = !c.ok;
        EXPECT_EQ(D::c()->stringToLongLong(units(text), int(text.size()), 10, &ok, c.options),
            zint64(c.value));
        EXPECT_EQ(ok, c.ok);
        ok = !c.ok;
        // Both parsers have to agree on the same text. The values are small whole numbers, so the
        // cast of c.value above is exact.
        EXPECT_EQ(D::c()->stringToDouble(units(text), int(text.size()), &ok, c.options), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(ZLocaleData, StringToDouble)
{
    struct Case
    {
        const char *text;
        int options;
        bool ok;
        double value;
    };
    const int noGroups = ZLocale::NoGroupSeparators;
    // Overflow fails but still returns infinity, while underflow fails with 0. A sign is allowed
    // before inf but not before nan. NoTrailingFractionZeros looks at the digits before the
    // exponent, so 1.50e3 fails; 10 passes because it has no fraction, and 1.05 because its zero
    // is not the last digit.
    const Case cases[] = {
        { "INF", noGroups, true, HUGE_VAL },
        { " -inf ", noGroups, true, -HUGE_VAL },
        { "+nan", noGroups, false, 0 },
        { "1E3", noGroups, true, 1000 },
        { "1e400", noGroups, false, HUGE_VAL },
        { "1e-400", noGroups, false, 0 },
        { "1e", noGroups, false, 0 },
        { "1,234.5", ZLocale::DefaultNumberOptions, true, 1234.5 },
        { "1,23.5", ZLocale::DefaultNumberOptions, false, 0 },
        { "1,234.5e3", ZLocale::DefaultNumberOptions, true, 1234500 },
        { "1.5e01", ZLocale::NoExponentLeadingZero, false, 0 },
        { "1.5e10", ZLocale::NoExponentLeadingZero, true, 1.5e10 },
        { "1.50", ZLocale::NoTrailingFractionZeros, false, 0 },
        { "1.50e3", ZLocale::NoTrailingFractionZeros, false, 0 },
        { "10", ZLocale::NoTrailingFractionZeros, true, 10 },
        { "1.05", ZLocale::NoTrailingFractionZeros, true, 1.05 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::u16string text = utf16(c.text);
        bool ok = !c.ok;
        EXPECT_EQ(D::c()->stringToDouble(units(text), int(text.size()), &ok, c.options), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // NaN compares unequal even to itself, so it cannot go through the EXPECT_EQ of the table.
    const std::u16string nan = u"nan";
    bool ok = false;
    EXPECT_TRUE(zIsNaN(D::c()->stringToDouble(units(nan), 3, &ok, noGroups)));
    EXPECT_TRUE(ok);
}

TEST(ZLocaleData, StringToIntegerBasesAndRange)
{
    struct Case
    {
        const char *text;
        int base;
        bool isSigned;
        bool ok;
        zuint64 value;
    };
    // Base 0 takes the base from the prefix: 0x1f is 16 + 15 = 31 and 017 is octal, 8 + 7 = 15.
    // Bases 1 and 37 are refused. The limits are tested on both sides, and the unsigned parser
    // rejects a minus even in front of 0.
    const Case cases[] = {
        { "0x1f", 0, true, true, 31 },
        { "0X1F", 16, true, true, 31 },
        { "017", 0, true, true, 15 },
        { "z", 36, true, true, 35 },
        { "12", 37, true, false, 0 },
        { "12", 1, true, false, 0 },
        { "9223372036854775807", 10, true, true, zuint64(INT64_MAX) },
        { "9223372036854775808", 10, true, false, 0 },
        { "-9223372036854775808", 10, true, true, zuint64(INT64_MIN) },
        { "18446744073709551615", 10, false, true, UINT64_MAX },
        { "18446744073709551616", 10, false, false, 0 },
        { "-1", 10, false, false, 0 },
        { " -0", 10, false, false, 0 },
        { "1.0", 10, true, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " base " << c.base);
        const std::u16string text = utf16(c.text);
        bool ok = !c.ok;
        // The signed result is widened to its two's complement bits, so that one table column can
        // hold INT64_MIN as well as UINT64_MAX.
        const zuint64 value = c.isSigned
            ? zuint64(D::c()->stringToLongLong(
                units(text), int(text.size()), c.base, &ok, ZLocale::NoGroupSeparators))
            : D::c()->stringToUnsLongLong(
                units(text), int(text.size()), c.base, &ok, ZLocale::NoGroupSeparators);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // ok may be null.
    const std::u16string seven = u"7";
    EXPECT_EQ(D::c()->stringToLongLong(units(seven), 1, 10, nullptr, 0), 7);
}

TEST(ZLocaleData, ByteArrayToInteger)
{
    struct Case
    {
        const char *text;
        int base;
        bool ok;
        zint64 value;
        bool okUnsigned;
        zuint64 valueUnsigned;
    };
    // The same text goes through both byte parsers, hence the two results per row: -1 is valid for
    // the signed one and fails with 0 for the unsigned one. Blanks around the number are skipped,
    // but anything else left over, as in 42x, is a failure.
    const Case cases[] = {
        { "42", 10, true, 42, true, 42 },
        { " 42 ", 10, true, 42, true, 42 },
        { "42x", 10, false, 0, false, 0 },
        { "", 10, false, 0, false, 0 },
        { "-1", 10, true, -1, false, 0 },
        { " -1", 16, true, -1, false, 0 },
        { "ff", 16, true, 255, true, 255 },
        { "0x10", 0, true, 16, true, 16 },
        { "99999999999999999999", 10, false, 0, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        EXPECT_EQ(D::bytearrayToLongLong(c.text, c.base, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
        ok = !c.okUnsigned;
        EXPECT_EQ(D::bytearrayToUnsLongLong(c.text, c.base, &ok), c.valueUnsigned);
        EXPECT_EQ(ok, c.okUnsigned);
    }
    bool ok = true;
    // A null pointer behaves like an empty text: the result is 0 and ok is set to false.
    EXPECT_EQ(D::bytearrayToLongLong(nullptr, 10, &ok), 0);
    EXPECT_FALSE(ok);
}

std::u16string fromZString(const ZString &s)
{
    // The length comes from size() and not from a terminator, so missing or surplus characters are
    // noticed.
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

// The string forms, with the C record and with a record-less set of characters
// whose zero is U+0660: base-10 digits, exponents and fills use that zero, other
// bases stay ASCII.
TEST(ZLocaleData, StringForms)
{
    EXPECT_EQ(fromZString(D::c()->longLongToString(-1234567, -1, 10, -1, D::ThousandsGroup)),
        u"-1,234,567");
    EXPECT_EQ(fromZString(D::c()->unsLongLongToString(255, -1, 16, -1, D::ShowBase)), u"0xff");
    EXPECT_EQ(fromZString(D::c()->doubleToString(0.1, -128, D::DFSignificantDigits)),
        u"0.10000000000000001");
    // Zero at precision 0 has no digits. The result must be an empty string that is not null,
    // since isNull() tells the two apart.
    const ZString empty = D::c()->longLongToString(0, 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());

    const ZChar zero(ushort(0x0660)), group(ushort(0x066c)), plus('+'), minus(ushort(0x2212));
    // A digit is the zero character plus its value, so 1 becomes U+0661. The width of 6 has no
    // effect without ZeroPadded.
    EXPECT_EQ(fromZString(D::longLongToString(
                  zero, group, plus, minus, -1234, -1, 10, 6, D::ThousandsGroup)),
        u"\u2212\u0661\u066c\u0662\u0663\u0664");
    EXPECT_EQ(
        fromZString(D::longLongToString(zero, group, plus, minus, 7, -1, 10, 4, D::ZeroPadded)),
        u"\u0660\u0660\u0660\u0667");
    // The fill comes from the precision here and is ASCII as well: 255 at precision 4 gives 00ff
    // even though zero is U+0660.
    EXPECT_EQ(fromZString(D::unsLongLongToString(zero, group, plus, 255, 4, 16, -1, 0)), u"00ff");
    // In ASCII this would read 1.50e-07. The point, the exponent sign and the minus come from the
    // arguments, and the padding zero of the exponent is a local digit too. The group character is
    // passed but not used, as ThousandsGroup is not set.
    EXPECT_EQ(fromZString(D::doubleToString(zero, plus, minus, ZChar(ushort(0x0627)), group,
                  ZChar(ushort(0x066b)), 1.5e-7, 2, D::DFExponent, -1, D::PadExponent)),
        u"\u0661\u066b\u0665\u0660\u0627\u2212\u0660\u0667");
}

// Formatting then parsing gives the value back, for integers in every base and for
// doubles in the shortest form.
TEST(ZLocaleData, RoundTrip)
{
    SplitMix rng { 5 };
    for (int n = 0; n < 5000; ++n) {
        const zint64 value = randomInteger(rng);
        // Covers bases 2 to 36, the range the parsers accept besides 0.
        const int base = 2 + rng.below(35);
        ZLocaleNumberText text;
        D::c()->longLongToText(text, value, -1, base, -1, 0);
        bool ok = false;
        // Only base 10 writes a minus sign. In another base -1 appears as its 64 bits,
        // ffffffffffffffff in base 16, which is beyond the signed range and has to be read by the
        // unsigned parser.
        if (base == 10) {
            EXPECT_EQ(D::c()->stringToLongLong(text.data(), text.size(), base, &ok, 0), value);
        } else {
            EXPECT_EQ(D::c()->stringToUnsLongLong(text.data(), text.size(), base, &ok, 0),
                zuint64(value));
        }
        EXPECT_TRUE(ok);

        const double d = randomDouble(rng);
        ZLocaleNumberText dtext;
        D::c()->doubleToText(dtext, d, -128, D::DFSignificantDigits, -1, 0);
        // The comparison is exact, without a tolerance, so one digit too few in the text would
        // show. Zero and minus zero compare equal, so the dropped sign of -0 does no harm here.
        EXPECT_EQ(D::c()->stringToDouble(dtext.data(), dtext.size(), &ok, 0), d) << narrow(dtext);
        EXPECT_TRUE(ok);
    }
}

} // namespace
