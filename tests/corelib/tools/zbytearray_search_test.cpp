/*
 * Checks searching, replacing and number conversion in byte arrays, mainly through tables of
 * inputs and expected results. Replacement is also compared with a plain one-pass version on
 * std::string, which builds its output separately instead of moving bytes within one buffer. Text
 * results are copied to std::string with their size before comparison, so bytes after an embedded
 * zero count too.
 */
#include "zbytearray.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>
#include <stdint.h>

#include <string>

namespace {

std::string str(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(ZByteArraySearch, IndexOf)
{
    const ZByteArray text("abcabc");
    struct Case
    {
        const char *needle;
        int from;
        int expected;
    };
    // A negative start counts from the end, so -2 means 4, and -100 is clamped to 0. An empty
    // needle is found at the start position itself if that lies within the text; 7 is past the end
    // of six bytes.
    const Case cases[] = {
        { "b", 0, 1 },
        { "b", 2, 4 },
        { "b", -2, 4 },
        { "b", -100, 1 },
        { "b", 6, -1 },
        { "bc", -2, 4 },
        { "bc", 5, -1 },
        { "ca", 0, 2 },
        { "", 2, 2 },
        { "", 7, -1 },
        { "abcabcd", 0, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.needle << " from " << c.from);
        EXPECT_EQ(text.indexOf(c.needle, c.from), c.expected);
        EXPECT_EQ(text.indexOf(ZByteArray(c.needle), c.from), c.expected);
        // A one-byte text behaves as the byte search.
        if (strlen(c.needle) == 1) {
            EXPECT_EQ(text.indexOf(c.needle[0], c.from), c.expected);
        }
    }
    EXPECT_EQ(text.indexOf(static_cast<const char *>(nullptr), 1), 1);

    struct Last
    {
        int from;
        int expected;
    };
    // Backwards, -1 means the last byte, and -4 means index 2, from which the 'a' at 0 is found.
    // -7 falls before the first byte and gives -1, while 100 is cut back to the end.
    const Last lasts[] = { { -1, 3 }, { 2, 0 }, { 3, 3 }, { 100, 3 }, { -4, 0 }, { -7, -1 } };
    for (const Last &c : lasts)
        EXPECT_EQ(text.lastIndexOf('a', c.from), c.expected) << c.from;
    EXPECT_EQ(ZByteArray().lastIndexOf('a'), -1);
    EXPECT_EQ(ZByteArray().indexOf('a'), -1);
}

// The straightforward replacement the in-place algorithms must agree with.
std::string onePassReplace(
    const std::string &text, const std::string &before, const std::string &after)
{
    std::string out;
    size_t pos = 0;
    if (before.empty()) {
        for (char c : text)
            out += after + c;
        return out + after;
    }
    for (;;) {
        const size_t hit = text.find(before, pos);
        if (hit == std::string::npos)
            return out + text.substr(pos);
        out += text.substr(pos, hit - pos) + after;
        // Going on after the whole match keeps matches from overlapping: "aaa" has one "aa", and
        // the last 'a' is copied.
        pos = hit + before.size();
    }
}

TEST(ZByteArraySearch, Replace)
{
    struct Case
    {
        const char *text, *before, *after, *expected;
    };
    const Case cases[] = {
        { "ab", "", "X", "XaXbX" },
        { "", "", "X", "X" },
        { "aaaa", "aa", "b", "bb" },
        { "aaa", "aa", "bcd", "bcda" },
        { "xaxbx", "x", "", "ab" },
        { "abcabc", "bc", "BC", "aBCaBC" },
        { "abc", "abc", "", "" },
        { "abc", "zz", "y", "abc" },
        { "abc", "", "", "abc" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << ": " << c.before << " -> " << c.after);
        ZByteArray bytes(c.text);
        bytes.replace(c.before, c.after);
        EXPECT_EQ(str(bytes), c.expected);
        EXPECT_FALSE(bytes.isNull());
    }

    // Null and empty differ here: a null array stays null, while the empty text in the table
    // becomes "X".
    ZByteArray null;
    null.replace("", "X");
    EXPECT_TRUE(null.isNull());

    // A shared copy is left alone.
    ZByteArray original("a-b-c");
    const ZByteArray copy = original;
    original.replace("-", "+");
    EXPECT_EQ(str(original), "a+b+c");
    EXPECT_EQ(str(copy), "a-b-c");

    // Before and after may point into the array itself.
    ZByteArray self("abcabc");
    // The arguments are "a" and "bc" inside the buffer being rewritten, so their bytes must be
    // kept aside before it changes; both 'a' bytes become "bc".
    self.replace(self.constData(), 1, self.constData() + 1, 2);
    EXPECT_EQ(str(self), "bcbcbcbc");
}

// 5000 matches need two growth batches; growing, shrinking and equal-size
// replacement agree with the one-pass reference.
TEST(ZByteArraySearch, LargeReplaceMatchesOnePass)
{
    std::string text;
    // One match in seven is followed by two extra bytes, so the gaps to be moved differ. The text
    // comes to 5000 * 4 + 715 * 2 = 21430 bytes, enough for the 9000 taken below.
    for (int i = 0; i < 5000; ++i)
        text += (i % 7 ? "<ab>" : "<ab>xy");
    const char *afters[] = { "[a longer text]", "", "Z", "<AB>" };
    for (const char *after : afters) {
        SCOPED_TRACE(after);
        ZByteArray bytes(text.data(), int(text.size()));
        bytes.replace("<ab>", after);
        EXPECT_EQ(str(bytes), onePassReplace(text, "<ab>", after));
    }
    ZByteArray everyByte(text.data(), 9000);
    everyByte.replace("", "-");
    EXPECT_EQ(str(everyByte), onePassReplace(text.substr(0, 9000), "", "-"));
}

TEST(ZByteArraySearch, TextToNumber)
{
    struct Case
    {
        const char *text;
        int base;
        bool ok;
        int value;
    };
    // A failed conversion yields 0 along with false: 4294967296 is 2^32, and 2147483648 is one
    // above the largest int. Blanks around the number are accepted, other trailing text is not,
    // and base 0 takes the base from the prefix.
    const Case cases[] = {
        { "4294967296", 10, false, 0 },
        { "-2147483648", 10, true, INT32_MIN },
        { "2147483648", 10, false, 0 },
        { " 42 ", 10, true, 42 },
        { "42x", 10, false, 0 },
        { "ff", 16, true, 255 },
        { "0x1F", 0, true, 31 },
        { "", 10, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from the opposite value catches a conversion that leaves ok unwritten.
        bool ok = !c.ok;
        EXPECT_EQ(ZByteArray(c.text).toInt(&ok, c.base), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = false;
    EXPECT_EQ(ZByteArray("18446744073709551615").toULongLong(&ok), UINT64_MAX);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("-1").toULongLong(&ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("-9223372036854775808").toLongLong(&ok), INT64_MIN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray().toLongLong(&ok), 0);
    EXPECT_FALSE(ok);

    struct Real
    {
        const char *text;
        bool ok;
        double value;
    };
    // Unlike the integers, a real number may not have a trailing blank. Overflow reports failure
    // but still returns infinity, so the value alone cannot tell 1e400 from a valid "inf".
    const Real reals[] = {
        { "1.5", true, 1.5 },
        { "1.5 ", false, 0 },
        { "1e400", false, HUGE_VAL },
        { "1e-400", false, 0 },
        { "inf", true, HUGE_VAL },
        { "", false, 0 },
    };
    for (const Real &c : reals) {
        SCOPED_TRACE(c.text);
        ok = !c.ok;
        EXPECT_EQ(ZByteArray(c.text).toDouble(&ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(ZByteArray("1e39").toFloat(&ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZByteArray("inf").toFloat(&ok), HUGE_VALF);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZByteArray("-3.5").toFloat(&ok), -3.5f);
    EXPECT_TRUE(ok);
}

TEST(ZByteArraySearch, NumberToText)
{
    struct Case
    {
        ZByteArray actual;
        const char *expected;
    };
    // In base 16 a negative value is written as the bits of its own type, so -1 gives 8 digits as
    // int and 16 as zlonglong; base 10 keeps the sign. A negative zero loses its sign.
    const Case cases[] = {
        { ZByteArray::number(-1, 16), "ffffffff" },
        { ZByteArray::number(-1), "-1" },
        { ZByteArray::number(0u), "0" },
        { ZByteArray::number(255u, 2), "11111111" },
        { ZByteArray::number(zlonglong(-1), 16), "ffffffffffffffff" },
        { ZByteArray::number(zulonglong(UINT64_MAX), 36), "3w5e11264sgsf" },
        { ZByteArray().setNum(zlonglong(INT64_MIN)), "-9223372036854775808" },
        { ZByteArray().setNum(INT64_MIN), "-9223372036854775808" },
        { ZByteArray::number(zint64(-9000000000LL)), "-9000000000" },
        { ZByteArray().setNum(zuint64(0xabcdef), 16), "abcdef" },
        { ZByteArray::number(long(-2)), "-2" },
        { ZByteArray().setNum(ulong(ULONG_MAX), 16),
            sizeof(long) == 8 ? "ffffffffffffffff" : "ffffffff" },
        { ZByteArray::number(35, 36), "z" },
        { ZByteArray::number(1.5), "1.5" },
        { ZByteArray::number(1e-5), "1e-05" },
        { ZByteArray::number(1e-5, 'E', 2), "1.00E-05" },
        { ZByteArray::number(2.0 / 3, 'f', 3), "0.667" },
        { ZByteArray::number(HUGE_VAL, 'G'), "INF" },
        { ZByteArray::number(-0.0, 'f', 1), "0.0" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(c.actual), c.expected);
}

TEST(ZByteArraySearch, ToHex)
{
    EXPECT_TRUE(ZByteArray().toHex().isNull());
    EXPECT_TRUE(ZByteArray("").toHex().isNull());
    EXPECT_EQ(str(ZByteArray("\x01\xab", 2).toHex(':')), "01:ab");
    // The count of 3 is needed because a C string would end at the leading zero byte.
    EXPECT_EQ(str(ZByteArray("\x00\xff\x10", 3).toHex()), "00ff10");
}

} // namespace
