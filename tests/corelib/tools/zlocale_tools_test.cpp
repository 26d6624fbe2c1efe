/*
 * Checks number conversions in both directions: doubles to bare digits and a point position, and
 * text to doubles and to signed and unsigned 64-bit integers, plus a growing character buffer.
 * Tables of fixed cases cover the edges. Thousands of generated inputs are then compared with
 * printf, strtod, strtoll and strtoull, from fixed seeds so that a failure repeats on the next
 * run. Many out parameters are preset to wrong values, which shows whether a call writes them.
 */
#include "zlocale_tools_p.h"

#include "splitmix.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

struct Digits
{
    std::string digits;
    bool negative;
    // Where the point goes, counted from the first digit: "123" with -2 is 0.00123, and "12345"
    // with 3 is 123.45. Zero is the digit 0 with 1.
    int decpt;
};

// The default size of 2000 is beyond what the cases need: 309 digits before the point and at most
// 999 after it. The string is cut by the reported length, not by a terminator.
Digits toDigits(double value, ZLocaleData::DoubleForm form, int precision, int bufferSize = 2000)
{
    std::vector<char> buffer(size_t(bufferSize) + 1);
    Digits result { std::string(), false, -999 };
    int length = -1;
    zDoubleToDigits(value, form, precision, buffer.data(), bufferSize, &result.negative, &length,
        &result.decpt);
    result.digits.assign(buffer.data(), size_t(length));
    return result;
}

TEST(ZLocaleTools, DoubleToDigitsCases)
{
    struct Case
    {
        double value;
        ZLocaleData::DoubleForm form;
        int precision;
        const char *digits;
        int decpt;
        bool negative;
    };
    // Trailing zeros are dropped and decpt keeps the scale: 9.5 with no decimals rounds to 10,
    // stored as "1" with decpt 2. Negative zero reports no sign, while negative infinity does.
    // Precision -128 gives 0.1 in 17 significant digits.
    const Case cases[] = {
        { 0.00123, ZLocaleData::DFDecimal, 5, "123", -2, false },
        { 123.45, ZLocaleData::DFDecimal, 5, "12345", 3, false },
        { 1e22, ZLocaleData::DFExponent, 3, "1", 23, false },
        { -2.5, ZLocaleData::DFExponent, 6, "25", 1, true },
        { -0.0, ZLocaleData::DFDecimal, 3, "0", 1, false },
        { 0.0, ZLocaleData::DFExponent, 3, "0", 1, false },
        // Rounds away completely: the result is the single digit 0.
        { 1e-10, ZLocaleData::DFDecimal, 3, "0", 1, false },
        { 0.3, ZLocaleData::DFDecimal, 0, "0", 1, false },
        { 9.5, ZLocaleData::DFDecimal, 0, "1", 2, false },
        // Precision 0 in the significant-digits form still prints one digit.
        { 123.0, ZLocaleData::DFSignificantDigits, 0, "1", 3, false },
        { 0.0001, ZLocaleData::DFSignificantDigits, 6, "1", -3, false },
        { 1e100, ZLocaleData::DFExponent, 6, "1", 101, false },
        { 1e-300, ZLocaleData::DFSignificantDigits, 6, "1", -299, false },
        { 0.1, ZLocaleData::DFSignificantDigits, -128, "10000000000000001", 0, false },
        { HUGE_VAL, ZLocaleData::DFDecimal, 6, "inf", 0, false },
        { -HUGE_VAL, ZLocaleData::DFSignificantDigits, 6, "inf", 0, true },
        { NAN, ZLocaleData::DFExponent, 6, "nan", 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " form " << c.form << " p " << c.precision);
        const Digits d = toDigits(c.value, c.form, c.precision);
        EXPECT_EQ(d.digits, c.digits);
        if (!zIsInf(c.value) && !zIsNaN(c.value)) {
            EXPECT_EQ(d.decpt, c.decpt);
        }
        EXPECT_EQ(d.negative, c.negative);
    }

    // A precision of 1000 and more prints 999 digits after the point: the smallest
    // denormal's exact expansion runs to the 1074th.
    const Digits tiny = toDigits(4.9406564584124654e-324, ZLocaleData::DFDecimal, 5000);
    // Digit count minus decpt is the number of decimals. Here the first non-zero digit is the
    // 324th decimal, so decpt is -323 and 676 digits remain.
    EXPECT_EQ(int(tiny.digits.size()) - tiny.decpt, 999);
    // 'f' of the largest double needs the long print buffer: 309 digits.
    const Digits largest = toDigits(DBL_MAX, ZLocaleData::DFDecimal, 2);
    EXPECT_EQ(largest.decpt, 309);
    EXPECT_EQ(largest.digits.substr(0, 6), "179769");
}

TEST(ZLocaleTools, DoubleToDigitsSmallBuffers)
{
    char buffer[4] = { 'x', 'x', 'x', 'x' };
    bool negative = false;
    int length = -1;
    int decpt = -1;
    // With a size of 0 there is no room for digits, but the sign of -1.5 is still reported.
    zDoubleToDigits(-1.5, ZLocaleData::DFDecimal, 3, buffer, 0, &negative, &length, &decpt);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(decpt, 0);
    EXPECT_TRUE(negative);

    // "inf" needs three characters, so a size of two gets none of it. The sign is written afresh,
    // replacing the true left by the call before.
    zDoubleToDigits(HUGE_VAL, ZLocaleData::DFDecimal, 3, buffer, 2, &negative, &length, &decpt);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(negative);

    // The digits are cut at the buffer's size.
    zDoubleToDigits(123456.0, ZLocaleData::DFDecimal, 0, buffer, 4, &negative, &length, &decpt);
    // The four digits fill the buffer and leave no room for a terminator, so the length is needed
    // to read them. decpt stays 6, the scale of the full number.
    EXPECT_EQ(std::string(buffer, size_t(length)), "1234");
    EXPECT_EQ(decpt, 6);

    // A NaN leaves the sign as the caller set it.
    negative = true;
    zDoubleToDigits(NAN, ZLocaleData::DFDecimal, 3, buffer, 4, &negative, &length, &decpt);
    EXPECT_TRUE(negative);
}

// The digits and point position must describe exactly what printf prints.
TEST(ZLocaleTools, DoubleToDigitsMatchesPrintf)
{
    SplitMix rng { 42 };
    // Indexed by form, so the order has to be that of the DoubleForm values 0, 1 and 2, which the
    // same number is cast to below.
    const char conversions[] = { 'e', 'f', 'g' };
    for (int n = 0; n < 20000; ++n) {
        double value;
        // Odd rounds take random bit patterns and so reach very large and very small magnitudes;
        // infinities, NaN and zero are skipped. Even rounds scale an integer below a million by a
        // power of ten from -30 to 29, and may produce zero.
        if (n % 2) {
            zuint64 bits = rng.next();
            memcpy(&value, &bits, sizeof value);
            if (!zIsFinite(value) || value == 0)
                continue;
        } else {
            value = double(rng.next() % 1000000) * pow(10.0, rng.below(60) - 30);
        }
        const int form = rng.below(3);
        const int precision = rng.below(25);
        // Reference: print in the same form and strip it to digits by hand.
        char reference[1500];
        const int p = form == 2 && precision == 0 ? 1 : precision;
        char format[8];
        snprintf(format, sizeof format, "%%.%d%c", p, conversions[form]);
        snprintf(reference, sizeof reference, format, fabs(value));
        std::string mantissa;
        int exponent10 = 0;
        bool seenPoint = false;
        int pointPosition = 0;
        // Collects the digits without the point and counts those before it. "1.230e+02" gives
        // mantissa "1230", pointPosition 1 and exponent10 2.
        for (const char *s = reference; *s; ++s) {
            if (*s == 'e') {
                exponent10 = atoi(s + 1);
                break;
            }
            if (*s == '.') {
                seenPoint = true;
                continue;
            }
            mantissa += *s;
            if (!seenPoint)
                ++pointPosition;
        }
        const size_t first = mantissa.find_first_not_of('0');
        std::string expected;
        int expectedDecpt = 1;
        if (first != std::string::npos) {
            expected = mantissa.substr(first);
            expected.erase(expected.find_last_not_of('0') + 1);
            // Each leading zero removed moves the point one place left. "1.230e+02" gives 1 - 0 +
            // 2 = 3, hence 123; "0.00123" has three leading zeros and gives 1 - 3 + 0 = -2.
            expectedDecpt = pointPosition - int(first) + exponent10;
        } else {
            // Reached when the value is zero or rounds to zero; the point position then stays at
            // its default of 1.
            expected = "0";
        }
        const Digits d = toDigits(value, ZLocaleData::DoubleForm(form), precision);
        ASSERT_EQ(d.digits, expected) << format << " of " << reference;
        ASSERT_EQ(d.decpt, expectedDecpt) << format << " of " << reference;
        ASSERT_EQ(d.negative, value < 0);
    }
}

TEST(ZLocaleTools, AsciiToDoubleCases)
{
    struct Case
    {
        const char *text;
        TrailingJunkMode mode;
        double value;
        bool ok;
        int processed;
    };
    // Rejected text has 0 processed, but a lower-case exponent out of range still counts: "1e-400"
    // gives 0 with 6 processed, "1e400" infinity with 5, both with ok false. A real zero such as
    // "0e5" must stay ok. Leading blanks count as processed.
    const Case cases[] = {
        { "", TrailingJunkRefused, 0, false, 0 },
        { "+inf", TrailingJunkRefused, HUGE_VAL, true, 4 },
        { "inf", TrailingJunkRefused, HUGE_VAL, true, 3 },
        { "-inf", TrailingJunkRefused, -HUGE_VAL, true, 4 },
        { "+nan", TrailingJunkRefused, 0, false, 0 },
        { "-nan", TrailingJunkRefused, 0, false, 0 },
        { "NAN", TrailingJunkRefused, 0, false, 0 },
        { "1.5", TrailingJunkRefused, 1.5, true, 3 },
        { " 1.5", TrailingJunkRefused, 1.5, true, 4 },
        { "12x", TrailingJunkRefused, 0, false, 0 },
        { "12x", TrailingJunkAllowed, 12, true, 2 },
        { "x", TrailingJunkAllowed, 0, false, 0 },
        { "1e-400", TrailingJunkRefused, 0, false, 6 },
        { "0e5", TrailingJunkRefused, 0, true, 3 },
        { "0.000", TrailingJunkRefused, 0, true, 5 },
        { "1e400", TrailingJunkRefused, HUGE_VAL, false, 5 },
        { "-1e400", TrailingJunkRefused, -HUGE_VAL, false, 6 },
        { "1E999", TrailingJunkRefused, 0, false, 0 },
        { "Infinity", TrailingJunkRefused, 0, false, 0 },
        { "INF", TrailingJunkRefused, 0, false, 0 },
        { "0x10", TrailingJunkRefused, 16, true, 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        int processed = -1;
        const double value = zAsciiToDouble(c.text, int(strlen(c.text)), ok, processed, c.mode);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(processed, c.processed);
    }
    bool ok = false;
    int processed = 0;
    // NaN compares unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(zIsNaN(zAsciiToDouble("nan", 3, ok, processed)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(processed, 3);
}

// zAsciiToDouble against strtod over generated texts. The differences the function
// is meant to have: NaN texts other than "nan" fail, an overflow reports ok false
// (and gives 0 unless the text is a plain number), an underflow to zero gives 0
// with ok false, and text without a number fails. The scanner's habit of taking a
// dangling exponent ("3e", "3e+") is undone, so the end matches strtod's.
TEST(ZLocaleTools, AsciiToDoubleMatchesStrtod)
{
    SplitMix rng { 7 };
    // Hexadecimal floating text is left out: the scanner and strtod part ways on
    // a bare "0x".
    const char pieces[] = "0123456789012345678901234567890123456789..eE+-  ";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int len = 1 + rng.below(12);
        for (int k = 0; k < len; ++k)
            text += pieces[rng.below(int(sizeof pieces) - 1)];
        if (rng.below(4) == 0)
            text += "e" + std::to_string(rng.below(700) - 350);

        char *end = nullptr;
        // strtod sets errno but does not clear it, so an old ERANGE would pass for an underflow.
        errno = 0;
        const double expected = strtod(text.c_str(), &end);
        const int expectedProcessed = int(end - text.c_str());
        // ERANGE separates a number too small to represent from a text that really says zero. A
        // denormal result is not zero and so belongs to the last branch, where ok must be true.
        const bool underflow = expected == 0 && errno == ERANGE;

        bool ok = false;
        int processed = -1;
        const double value
            = zAsciiToDouble(text.c_str(), int(text.size()), ok, processed, TrailingJunkAllowed);
        SCOPED_TRACE(text);
        if (expectedProcessed == 0) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(processed, 0);
        } else if (zIsInf(expected)) {
            // Only a plain number (digits, signs, point, 'e') keeps the infinity; a
            // capital 'E' or a leading blank gives 0.
            const bool plain
                = text.find_first_not_of("0123456789+-.e") >= size_t(expectedProcessed);
            // "1e349 " is plain: its first other character sits at 5, which is where the number
            // ends. In " 1e349" the blank at 0 comes before the end, so 0 is expected with nothing
            // processed.
            EXPECT_FALSE(ok);
            EXPECT_EQ(value, plain ? expected : 0.0);
            EXPECT_EQ(processed, plain ? expectedProcessed : 0);
        } else if (underflow) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(value, 0.0);
        } else {
            EXPECT_TRUE(ok);
            EXPECT_EQ(value, expected);
            EXPECT_EQ(processed, expectedProcessed);
        }

        // Refused trailing junk: only texts that strtod consumes whole pass.
        zAsciiToDouble(text.c_str(), int(text.size()), ok, processed, TrailingJunkRefused);
        // Checked in one direction only: a text that strtod consumes whole can still fail by
        // overflow or underflow.
        if (expectedProcessed != int(text.size())) {
            EXPECT_FALSE(ok);
        }
    }
}

TEST(ZLocaleTools, StrToLongLongCases)
{
    struct Case
    {
        const char *text;
        int base;
        zint64 value;
        bool ok;
        int endOffset;
    };
    // Overflow gives 0 with ok false, yet the end lies after all the digits. "0x" has no digit
    // after its prefix, so only the 0 is read and the end is 1. Base 0 takes "019" as octal, which
    // stops before the 9 with value 1. Bases 1 and 37 are refused with the end at the start.
    const Case cases[] = {
        { "9223372036854775807", 10, INT64_MAX, true, 19 },
        { "9223372036854775808", 10, 0, false, 19 },
        { "-9223372036854775808", 10, INT64_MIN, true, 20 },
        { "-9223372036854775809", 10, 0, false, 20 },
        { "0", 10, 0, true, 1 },
        { "", 10, 0, false, 0 },
        { "  ", 10, 0, false, 0 },
        { "0x1f", 0, 31, true, 4 },
        { "0x1f", 16, 31, true, 4 },
        { "0x", 16, 0, true, 1 },
        { "017", 0, 15, true, 3 },
        { "019", 0, 1, true, 2 },
        { " +42z", 10, 42, true, 4 },
        { "-z", 36, -35, true, 2 },
        { "12", 1, 0, false, 0 },
        { "12", 37, 0, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" base " << c.base);
        bool ok = !c.ok;
        const char *end = nullptr;
        EXPECT_EQ(zStrToLongLong(c.text, &end, c.base, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(end - c.text, c.endOffset);
    }
    bool ok = false;
    EXPECT_EQ(zStrToLongLong("5", nullptr, 10, &ok), 5);
    EXPECT_TRUE(ok);
}

TEST(ZLocaleTools, StrToULongLongCases)
{
    struct Case
    {
        const char *text;
        int base;
        zuint64 value;
        bool ok;
        int endOffset; // -1: the end pointer is left alone
    };
    // A minus sign is refused without writing the end pointer, even after a blank, whereas "x"
    // sets it to the start of the text.
    const Case cases[] = {
        { "18446744073709551615", 10, UINT64_MAX, true, 20 },
        { "18446744073709551616", 10, 0, false, 20 },
        { " -1", 10, 0, false, -1 },
        { "-", 10, 0, false, -1 },
        { "+7", 10, 7, true, 2 },
        { "ffffffffffffffff", 16, UINT64_MAX, true, 16 },
        { "0", 0, 0, true, 1 },
        { "x", 10, 0, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = !c.ok;
        const char *end = nullptr;
        EXPECT_EQ(zStrToULongLong(c.text, &end, c.base, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
        if (c.endOffset < 0)
            EXPECT_EQ(end, nullptr);
        else
            EXPECT_EQ(end - c.text, c.endOffset);
    }
}

// zParseLongLong and zParseULongLong follow strtoll and strtoull: value, end
// position and errno over generated texts in many bases.
TEST(ZLocaleTools, ParsersMatchStrtoll)
{
    SplitMix rng { 99 };
    const char pieces[] = "00001234567899abfzAFZxX+-  \t";
    const int bases[] = { 0, 2, 8, 10, 16, 36, 10, 16 };
    for (int n = 0; n < 30000; ++n) {
        std::string text;
        // Up to 24 characters, at least two thirds of them decimal digits on average, can exceed
        // the 19 digits of the largest signed value and so reach the overflow path.
        const int len = 1 + rng.below(24);
        for (int k = 0; k < len; ++k)
            text += rng.below(3) ? char('0' + rng.below(10))
                                 : pieces[rng.below(int(sizeof pieces) - 1)];
        const int base = bases[rng.below(8)];
        SCOPED_TRACE(testing::Message() << '"' << text << "\" base " << base);

        char *expectedEnd = nullptr;
        errno = 0;
        const long long expected = strtoll(text.c_str(), &expectedEnd, base);
        const int expectedErrno = errno;
        char *end = nullptr;
        errno = 0;
        const zint64 value = zParseLongLong(text.c_str(), &end, base);
        // The C library leaves errno alone when no digit is found; this parser sets EINVAL.
        const bool noDigits = expectedEnd == text.c_str();
        // On overflow both clamp to the nearest limit, unlike zStrToLongLong, which gives 0.
        EXPECT_EQ(value, expected);
        EXPECT_EQ(end, expectedEnd);
        EXPECT_EQ(errno, noDigits ? EINVAL : expectedErrno);

        errno = 0;
        const unsigned long long expectedU = strtoull(text.c_str(), &expectedEnd, base);
        const int expectedErrnoU = errno;
        errno = 0;
        const zuint64 valueU = zParseULongLong(text.c_str(), &end, base);
        // strtoull accepts a minus sign and wraps, so "-1" is the largest value here, where
        // zStrToULongLong refuses it. noDigits from the signed call holds for this one too, as
        // both read the same syntax.
        EXPECT_EQ(valueU, expectedU);
        EXPECT_EQ(end, expectedEnd);
        EXPECT_EQ(errno, noDigits ? EINVAL : expectedErrnoU);
    }
}

TEST(ZLocaleTools, NumberBufferGrowsKeepingContents)
{
    ZNumberBuffer<char, 4> buffer;
    for (int i = 0; i < 100; ++i)
        buffer.append(char('a' + i % 26));
    buffer.insert(0, "XY", 2);
    // The 100 appended characters go far past the template's 4 and must survive the growth. fill()
    // makes room and does not overwrite: "XYabc" becomes "X---Yabc", and the size is 100 + 2 + 3 =
    // 105.
    buffer.fill(1, '-', 3);
    EXPECT_EQ(buffer.size(), 105);
    EXPECT_EQ(std::string(buffer.data(), 8), "X---Yabc");
    EXPECT_EQ(buffer.last(), char('a' + 99 % 26));
}

} // namespace
