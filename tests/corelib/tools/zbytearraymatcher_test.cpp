/*
 * Compares zFindByteArray and ZByteArrayMatcher with known answers and with naiveFind, a reference
 * built on std::string::find. A small table fixes the edge cases, then 400 generated rounds send
 * the same needle through both searches from a start position that may be negative. The two read
 * such a position differently: zFindByteArray counts it from the end, while the matcher starts at
 * 0.
 */
#include "zbytearraymatcher.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// The plain reference: first position >= from (negative from counted from the end).
int naiveFind(const std::string &haystack, int from, const std::string &needle)
{
    // For ten bytes, -2 becomes 8, while -20 would become -10 and is raised to 0.
    if (from < 0)
        from = std::max(0, from + int(haystack.size()));
    // from is no longer negative here, so adding it to the unsigned size cannot wrap.
    if (from + needle.size() > haystack.size())
        return -1;
    const size_t hit = haystack.find(needle, size_t(from));
    return hit == std::string::npos ? -1 : int(hit);
}

TEST(ZByteArrayMatcher, FindCases)
{
    struct Case
    {
        const char *haystack;
        int from;
        const char *needle;
        int expected;
    };
    const Case cases[] = {
        { "0123456789", -1, "9x", -1 }, // from 9, and 9 + 2 exceeds 10
        { "0123456789", -2, "89", 8 },
        { "0123456789", -20, "01", 0 },
        { "abcabc", 1, "abc", 3 },
        { "abc", 0, "", 0 },
        { "abc", 3, "", 3 },
        { "abc", 4, "", -1 },
        { "", 0, "a", -1 },
        { "aaab", 0, "ab", 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.haystack << " " << c.from << " " << c.needle);
        EXPECT_EQ(zFindByteArray(
                      c.haystack, int(strlen(c.haystack)), c.from, c.needle, int(strlen(c.needle))),
            c.expected);
    }
}

// Haystacks of 500 bytes use the rolling hash, of 501 the skip table; both, and the
// reusable matcher, agree with the plain search, also for needles longer than 32
// (hash wrap-around) and 255 bytes (skip table window).
TEST(ZByteArrayMatcher, SearchesAgreeWithReference)
{
    // The fixed seed gives the same rounds on each run, so a failing round can be repeated.
    zuint64 state = 12345;
    auto next = [&state]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 33 of 64 bits leaves 31, so the int is not negative and the remainders below
        // stay in range.
        return int(state >> 33);
    };
    for (int round = 0; round < 400; ++round) {
        const int haystackLength = round % 2 ? 500 : 501;
        std::string haystack;
        const int alphabet = 2 + round % 3;
        for (int i = 0; i < haystackLength; ++i)
            haystack += char('a' + next() % alphabet);
        const int needleLengths[] = { 6, 7, 33, 40, 256, 300 };
        // Six is a multiple of 2 and 3, so a needle length keeps its haystack length and alphabet:
        // 256 goes with 501 bytes and three letters.
        const int needleLength = needleLengths[round % 6];
        const int start = next() % (haystackLength - needleLength);
        std::string needle = haystack.substr(size_t(start), size_t(needleLength));
        // The alphabet ends at 'd' at the latest, so with a 'z' the needle cannot occur.
        if (round % 5 == 0)
            needle[size_t(needleLength / 2)] = 'z';
        const int from = next() % haystackLength - 50;
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int expected = naiveFind(haystack, from, needle);
        EXPECT_EQ(
            zFindByteArray(haystack.data(), haystackLength, from, needle.data(), needleLength),
            expected);
        const ZByteArrayMatcher matcher(needle.data(), needleLength);
        const ZByteArray data(haystack.data(), haystackLength);
        EXPECT_EQ(matcher.indexIn(data, from), naiveFind(haystack, std::max(from, 0), needle));
        const ZByteArrayMatcher copy = matcher;
        EXPECT_EQ(copy.indexIn(data, 0), naiveFind(haystack, 0, needle));
    }
}

TEST(ZByteArrayMatcher, PatternKinds)
{
    const ZByteArray data("hello world");
    // The temporary array is gone after this statement, yet the searches below must still work.
    ZByteArrayMatcher shared(ZByteArray("world"));
    EXPECT_EQ(shared.indexIn(data), 6);
    EXPECT_EQ(shared.indexIn(data, 7), -1);
    EXPECT_EQ(shared.pattern(), ZByteArray("world"));
    ZByteArrayMatcher assigned;
    assigned = shared;
    EXPECT_EQ(assigned.indexIn(data, -5), 6);

    const ZByteArrayMatcher empty("", 0);
    // Counting -3 from the end would give 8, so 0 shows that the matcher does not do that.
    EXPECT_EQ(empty.indexIn(data, -3), 0);
    EXPECT_EQ(empty.indexIn(data, 11), 11);
    EXPECT_EQ(empty.indexIn(data, 12), -1);
}

} // namespace
