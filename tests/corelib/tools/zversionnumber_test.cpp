#include "zversionnumber.h"

#include "zstring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> segmentsOf(const ZVersionNumber &version)
{
    std::vector<int> segments;
    for (int i = 0; i < version.segmentCount(); ++i)
        segments.push_back(version.segmentAt(i));
    return segments;
}

ZVersionNumber parse(const char *text, int *suffixIndex = nullptr)
{
    return ZVersionNumber::fromString(ZString::fromLatin1(text), suffixIndex);
}

} // namespace

TEST(ZVersionNumber, Parsing)
{
    struct Case
    {
        const char *text;
        std::vector<int> segments;
        int suffixIndex;
    };
    const Case cases[] = {
        { "1.2.3", { 1, 2, 3 }, 5 },
        { "1.2.3-beta", { 1, 2, 3 }, 5 },
        { "1.2.", { 1, 2 }, 3 },
        { "1.x", { 1 }, 1 },
        { "", {}, 0 },
        { "x", {}, 0 },
        { "-1.2", {}, 0 },
        { "10.200.3000.40000", { 10, 200, 3000, 40000 }, 17 },
        { "1.2.3.4.5.6.7.8.9", { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 17 },
        { "2147483647.1", { 2147483647, 1 }, 12 },
        { "1.2147483648.3", { 1 }, 1 },
        { "2147483648", {}, 0 },
        { "99999999999999999999999", {}, 0 },
        { "007.08", { 7, 8 }, 6 },
        { "1..2", { 1 }, 1 },
        { "1.2 beta", { 1, 2 }, 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int suffixIndex = -1;
        const ZVersionNumber version = parse(c.text, &suffixIndex);
        EXPECT_EQ(segmentsOf(version), c.segments);
        EXPECT_EQ(suffixIndex, c.suffixIndex);
        EXPECT_EQ(version.isNull(), c.segments.empty());

        const ZString text = ZString::fromLatin1(c.text);
        int viewSuffix = -1;
        const ZVersionNumber fromView
            = ZVersionNumber::fromString(text.constData(), text.size(), &viewSuffix);
        EXPECT_EQ(segmentsOf(fromView), c.segments);
        EXPECT_EQ(viewSuffix, c.suffixIndex);
    }
    EXPECT_EQ(segmentsOf(parse("4.5")), (std::vector<int> { 4, 5 })); // no suffix index wanted
}

TEST(ZVersionNumber, TextEndsAtFirstZeroOrWideUnit)
{
    const ZChar units[] = { ZChar('1'), ZChar('.'), ZChar(ushort(0)), ZChar('5') };
    int suffixIndex = -1;
    EXPECT_EQ(
        segmentsOf(ZVersionNumber::fromString(units, 4, &suffixIndex)), std::vector<int> { 1 });
    EXPECT_EQ(suffixIndex, 1);
}

TEST(ZVersionNumber, Comparison)
{
    struct Case
    {
        const char *x;
        const char *y;
        int expected;
    };
    const Case cases[] = {
        { "1.0.0", "1.0", 1 },
        { "1.0", "1.0.0", -1 },
        { "1.10", "1.9", 1 },
        { "1.9", "1.10", -1 },
        { "1.2.3", "1.2.3", 0 },
        { "", "", 0 },
        { "1", "", 1 },
        { "", "1", -1 },
        { "0", "", 1 },
        { "3", "", 3 },
        { "1.2.5", "1.2", 5 },
        { "1.2", "1.2.5", -5 },
        { "1.2.3.4", "1.2.3.4", 0 },
        { "1.2.3.4", "1.2.3.5", -1 },
        { "1.200", "1.199", 1 },
        { "1.200", "1.2", 198 },
        { "1.2.3.4.5.6.7.8", "1.2.3.4.5.6.7", 8 },
        { "2147483647", "0", 2147483647 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " vs " << c.y);
        const ZVersionNumber x = parse(c.x);
        const ZVersionNumber y = parse(c.y);
        EXPECT_EQ(ZVersionNumber::compare(x, y), c.expected);
        EXPECT_EQ(x < y, c.expected < 0);
        EXPECT_EQ(x == y, c.expected == 0);
        EXPECT_EQ(x > y, c.expected > 0);
    }
    // Negative segments given directly keep the sign of a difference beyond int.
    EXPECT_GT(ZVersionNumber::compare(ZVersionNumber(2147483647), ZVersionNumber(-5)), 0);
    EXPECT_LT(ZVersionNumber::compare(ZVersionNumber(-5), ZVersionNumber(2147483647)), 0);
    EXPECT_EQ(
        ZVersionNumber::compare(ZVersionNumber(1), ZVersionNumber(1, -2147483647 - 1)), 2147483647);
}

TEST(ZVersionNumber, BothStorageFormsHoldTheSameValues)
{
    ZVector<int> wide;
    for (int segment : { 1, 200, -129, 127, -128 })
        wide.append(segment);
    const ZVersionNumber big(wide); // 200 and -129 do not fit a signed byte
    EXPECT_EQ(segmentsOf(big), (std::vector<int> { 1, 200, -129, 127, -128 }));
    EXPECT_EQ(big.segments().size(), 5);

    const ZVersionNumber small(1, -128, 127);
    EXPECT_EQ(segmentsOf(small), (std::vector<int> { 1, -128, 127 }));
    EXPECT_EQ(small.majorVersion(), 1);
    EXPECT_EQ(small.minorVersion(), -128);
    EXPECT_EQ(small.microVersion(), 127);
    EXPECT_EQ(ZVersionNumber(4).minorVersion(), 0);

    // Copies and moves of both forms, then the originals going away.
    ZVersionNumber copy = big;
    ZVersionNumber moved = static_cast<ZVersionNumber &&>(copy);
    EXPECT_TRUE(copy.isNull());
    ZVersionNumber assigned = small;
    assigned = moved;
    EXPECT_EQ(segmentsOf(assigned), segmentsOf(big));
    moved = small;
    EXPECT_EQ(segmentsOf(moved), segmentsOf(small));
    EXPECT_EQ(ZVersionNumber().segmentCount(), 0);
}

TEST(ZVersionNumberDeathTest, SegmentOutOfRangeIsFatal)
{
    EXPECT_DEATH(parse("1.2").segmentAt(2), "ZVersionNumber::segmentAt: \"index out of range\"");
    EXPECT_DEATH(parse("1.200.3.4.5.6.7.8").segmentAt(8), "ZVector<T>::at: \"index out of range\"");
}
