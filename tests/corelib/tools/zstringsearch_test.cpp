/*
 * Checks string comparison and searching for units, strings, Latin-1 literals and patterns, first
 * with tables of known results and then with random texts. The same needle goes through the string
 * methods, the free search functions and the reusable matcher, which have to agree. The recurring
 * difficulty is folding: a surrogate pair folds as one character, a lone unit by itself, and a
 * match must not begin inside a pair. The random part decides what is right with slow unit-by-unit
 * searches that follow the same rules for start positions and folding.
 */
#include "zregexp.h"
#include "zstring.h"
#include "zstringalgorithms_p.h"
#include "zstringmatcher.h"
#include "zunicodetables_p.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Raw units can hold lone surrogates and cut pairs, which the folding tests depend on.
typedef std::vector<ushort> Units;

const ZChar *z(const Units &u)
{
    // The pointer belongs to the vector: it stays valid while the vector lives and is not resized.
    return reinterpret_cast<const ZChar *>(u.data());
}

ZString str(const char *latin1)
{
    // Takes the bytes as Latin-1, so "\xe9" becomes the single unit 0xe9.
    return ZString::fromLatin1(latin1);
}

ZString str(const Units &u)
{
    return ZString(z(u), int(u.size()));
}

const Zu::CaseSensitivity Exact = Zu::CaseSensitive;
const Zu::CaseSensitivity Folded = Zu::CaseInsensitive;

TEST(ZStringCompare, ExactAndFoldedResults)
{
    struct Case
    {
        Units a, b;
        int exact, folded;
    };
    // The result is the difference at the first position that differs, or -1 or 1 when one text is
    // a prefix of the other. 'B' against 'a' is 66 - 97 = -31 exactly but 98 - 97 = 1 folded, so
    // folding can turn the order round. The pair 0xd801 0xdc00 folds to the character written
    // 0xd801 0xdc28, hence 0, while the same low units alone keep their difference of -40.
    const Case cases[] = {
        { { 'a', 'b', 'c' }, { 'a', 'b', 'd' }, -1, -1 },
        { { 'a', 'b' }, { 'a', 'b', 'c' }, -1, -1 },
        { { 'a', 'b', 'c' }, { 'a', 'b' }, 1, 1 },
        { { 'B' }, { 'a' }, 'B' - 'a', 'b' - 'a' },
        { { 'A', 'b' }, { 'a', 'B' }, 'A' - 'a', 0 },
        { { 0x3c2 }, { 0x3a3 }, 0x3c2 - 0x3a3, 0 },
        { { 0xdf }, { 's', 's' }, 0xdf - 's', 0xdf - 's' }, // simple folding only
        { { 0xd801, 0xdc00 }, { 0xd801, 0xdc28 }, 0xdc00 - 0xdc28, 0 },
        { { 0xdc00 }, { 0xdc28 }, 0xdc00 - 0xdc28, 0xdc00 - 0xdc28 }, // lone units fold alone
        { {}, {}, 0, 0 },
        { {}, { 'x' }, -1, -1 },
        { { 0xffff }, { 'a' }, 0xffff - 'a', 0xffff - 'a' },
    };
    for (const Case &t : cases) {
        const int la = int(t.a.size()), lb = int(t.b.size());
        EXPECT_EQ(zCompareUtf16(la, z(t.a), lb, z(t.b), Exact), t.exact);
        EXPECT_EQ(zCompareUtf16(la, z(t.a), lb, z(t.b), Folded), t.folded);
        EXPECT_EQ(zCompareStrings(la, z(t.a), lb, z(t.b), Folded), t.folded);
    }
    const Units same = { 'x', 'y' };
    // Both sides are the same memory with different lengths, so equal pointers alone must not give
    // 0.
    EXPECT_EQ(zCompareUtf16(2, z(same), 1, z(same), Exact), 1);
    EXPECT_EQ(zCompareUtf16(1, z(same), 2, z(same), Folded), -1);
    // Null pointers are allowed when both lengths are 0.
    EXPECT_EQ(zCompareUtf16(0, nullptr, 0, nullptr, Exact), 0);
}

TEST(ZStringCompare, Latin1)
{
    struct Case
    {
        Units a;
        const char *b;
        int exact, folded;
    };
    // Bytes above 0x7f have to count as unsigned: 0xe9 against the byte 0xc9 gives 32, while a
    // signed char would give a much larger difference.
    const Case cases[] = {
        { { 'a', 'b', 'c' }, "abd", -1, -1 },
        { { 'A', 'B' }, "ab", 'A' - 'a', 0 },
        { { 0xe9 }, "\xc9", 0xe9 - 0xc9, 0 },
        { { 0x3bc }, "\xb5", 0x3bc - 0xb5, 0 }, // MICRO SIGN folds to mu
        { { 'a' }, "ab", -1, -1 },
        { { 'a', 'b' }, "a", 1, 1 },
        { {}, "", 0, 0 },
    };
    for (const Case &t : cases) {
        const int lb = int(strlen(t.b));
        EXPECT_EQ(zCompareLatin1(int(t.a.size()), z(t.a), lb, t.b, Exact), t.exact) << t.b;
        EXPECT_EQ(zCompareLatin1(int(t.a.size()), z(t.a), lb, t.b, Folded), t.folded) << t.b;
    }
}

// A Latin-1 needle is found where the same text as units is, from every start,
// before the text, inside it and past it, also for bytes beyond ASCII.
TEST(ZStringSearch, Latin1NeedlesFindWhatTheirUnitsFind)
{
    const ZString texts[] = { str("a/$(x)/b$(y"), str("$$(("), ZString::fromLatin1("\xe9t\xe9\xe9"),
        str("ab"), ZString() };
    const char *needles[] = { "$(", "(", "b$(y", "a/$(x)/b$(y!", "\xe9\xe9", "t\xe9", "zz" };
    for (const ZString &text : texts) {
        for (const char *needle : needles) {
            // For the text "ab" this runs from -4 to 4, which covers starts that stay before the
            // text, count back from its end, lie inside it and lie beyond it. The expected value
            // is whatever the widened needle gives, so the two forms are held to each other rather
            // than to fixed numbers.
            for (int from = -text.size() - 2; from <= text.size() + 2; ++from)
                EXPECT_EQ(text.indexOf(ZLatin1String(needle), from),
                    text.indexOf(ZString::fromLatin1(needle), from))
                    << text.toLatin1().constData() << " / " << needle << " from " << from;
        }
    }
}

TEST(ZStringSearch, Examples)
{
    const ZString abc = str("abc");
    EXPECT_EQ(abc.indexOf(str("c"), -1), 2);
    // An empty needle is found at the start position itself, up to and including the length 3, but
    // not beyond it.
    for (int from = 0; from <= 3; ++from)
        EXPECT_EQ(abc.indexOf(ZString(), from), from);
    EXPECT_EQ(abc.indexOf(ZString(), 4), -1);
    EXPECT_EQ(abc.indexOf(str("bc"), -5), -1); // still before the text
    EXPECT_EQ(abc.indexOf(ZChar('a'), -5), 0); // unit search clamps to 0
    EXPECT_EQ(abc.indexOf(ZLatin1String("abcd")), -1);
    EXPECT_EQ(str("x").indexOf(ZLatin1String("")), 0);
    EXPECT_EQ(str("xAbC").indexOf(ZLatin1String("abc"), 0, Folded), 1);
    EXPECT_EQ(str("abcabc").lastIndexOf(str("bc")), 4);
    // The start limits where a match may begin, not where it ends: the match at 4 begins after 3,
    // so the one at 1 is found.
    EXPECT_EQ(str("abcabc").lastIndexOf(str("bc"), 3), 1);
    EXPECT_EQ(str("abcabc").lastIndexOf(str("bc"), -2), 4);
    EXPECT_EQ(str("abcabc").lastIndexOf(ZLatin1String("BC"), -1, Folded), 4);
    EXPECT_EQ(abc.lastIndexOf(ZChar('a'), -4), -1);
    // The start -1 becomes 3 - 1 = 2. On an empty string the same sum is -1, still before the
    // text, so the search below fails there and succeeds only with an explicit 0.
    EXPECT_EQ(abc.lastIndexOf(ZString(), -1), 2);
    EXPECT_EQ(abc.lastIndexOf(ZString(), 3), 3);
    EXPECT_EQ(ZString().lastIndexOf(ZString(), -1), -1);
    EXPECT_EQ(ZString().lastIndexOf(ZString(), 0), 0);
    EXPECT_EQ(str("aAa").count(ZChar('a'), Folded), 3);
    EXPECT_EQ(str("aAa").count(ZChar('a')), 2);
    EXPECT_EQ(ZString().indexOf(ZChar('a')), -1);

    // A Latin-1 needle longer than the inline buffer of the widening.
    ZString long1(400, ZChar('z'));
    long1.append(str("needle"));
    // The needle's 300 z have to end where the run of 400 ends, which puts the match at 400 - 300
    // = 100. The byte array is a temporary that lives to the end of the full expression, long
    // enough for the Latin-1 string that refers to it.
    EXPECT_EQ(long1.indexOf(ZLatin1String(ZByteArray(300, 'z') + "needle")), 100);
    // The run of z ends at 400, so the last place for 300 of them is 100 again.
    EXPECT_EQ(long1.lastIndexOf(ZLatin1String(ZByteArray(300, 'Z')), -1, Folded), 100);
}

TEST(ZStringSearch, ContainsLatin1)
{
    struct Case
    {
        ZString text;
        const char *literal;
        Zu::CaseSensitivity cs;
        bool expected;
    };
    const Case cases[] = {
        { str("abc"), "b", Exact, true },
        { str("abc"), "abc", Exact, true },
        { str("abc"), "abcd", Exact, false }, // longer than the text
        { str("abc"), "B", Exact, false },
        { str("abc"), "B", Folded, true },
        { str("xAbC"), "abc", Folded, true },
        { str("xAbC"), "abc", Exact, false },
        { str("ab c"), "b c", Exact, true },
        { str("ab"), "ba", Folded, false },
        { str("caf\xe9"), "\xc9", Folded, true }, // Latin-1 beyond ASCII folds too
        { str("caf\xe9"), "\xc9", Exact, false },
        { str("abc"), "", Exact, true },
        { str(""), "", Exact, true },
        { str(""), "a", Folded, false },
        { ZString(), "a", Exact, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.text.contains(ZLatin1String(c.literal), c.cs), c.expected)
            << c.text.toLatin1().constData() << " / " << c.literal << " " << c.cs;
    }
    // The same search as indexOf, past its inline buffer too.
    ZString long1(400, ZChar('z'));
    long1.append(str("needle"));
    EXPECT_TRUE(long1.contains(ZLatin1String(ZByteArray(300, 'Z') + "NEEDLE"), Folded));
    // The text has 406 units, more than the needle, but its run of z is one short. A comparison of
    // lengths alone cannot decide this case.
    EXPECT_FALSE(long1.contains(ZLatin1String(ZByteArray(401, 'z'))));
}

TEST(ZStringSearch, PatternSearches)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        int from;
        int expected;
    };
    // A negative start counts from the end: -3 in "abab" is 1, where a b stands. The caret stays
    // tied to the beginning of the text, so "^a" is not found from 1. A pattern that can match
    // nothing succeeds at the start itself, even at the end of the text.
    const Case cases[] = {
        { "abab", "b", 0, 1 },
        { "abab", "b", 2, 3 },
        { "abab", "b", -1, 3 },
        { "abab", "b", -3, 1 },
        { "abab", "b", 5, -1 },
        { "abab", "c", 0, -1 },
        { "aa", "^a", 1, -1 },
        { "aa", "a$", 0, 1 },
        { "", "x*", 0, 0 },
        { "ab", "x*", 2, 2 },
    };
    for (const Case &c : cases) {
        const ZRegExp rx(str(c.pattern));
        EXPECT_EQ(str(c.text).indexOf(rx, c.from), c.expected) << c.text << " " << c.pattern;
        // This object is not const, so the call selects the overload that searches with the
        // expression itself; the const rx above selects the one that copies it.
        ZRegExp own(str(c.pattern));
        EXPECT_EQ(str(c.text).indexOf(own, c.from), c.expected) << c.text << " " << c.pattern;
    }

    // The const form searches with a copy: the captures of rx stay those of its own
    // last search. The other form leaves this search's captures in rx.
    ZRegExp rx(str("(b+)"));
    ASSERT_EQ(rx.indexIn(str("xbbb")), 1);
    const ZString subject = str("abbc");
    // The cast selects the const overload for an object that is not const. The captures still
    // describe "xbbb": length 3, not the 2 that "abbc" would leave.
    EXPECT_EQ(subject.indexOf(static_cast<const ZRegExp &>(rx)), 1);
    EXPECT_EQ(rx.matchedLength(), 3);
    EXPECT_EQ(rx.cap(1), str("bbb"));
    EXPECT_EQ(subject.indexOf(rx), 1);
    EXPECT_EQ(rx.matchedLength(), 2);
    EXPECT_EQ(rx.cap(1), str("bb"));
    // A failed search also writes to the expression: it replaces the earlier match with length -1
    // and null captures.
    EXPECT_EQ(subject.indexOf(rx, 3), -1);
    EXPECT_EQ(rx.matchedLength(), -1);
    EXPECT_TRUE(rx.cap(1).isNull());
}

TEST(ZStringSearch, LongTextsTakeBoyerMooreShortPatternsTheHash)
{
    Units text(600, 'x');
    const Units five = { 'a', 'b', 'c', 'd', 'e' };
    const Units six = { 'a', 'b', 'c', 'd', 'e', 'f' };
    // Both patterns occur at 10 and at 300 and nowhere else. A start of 11 therefore has to give
    // 300, and 301 nothing.
    for (int at : { 10, 300 }) {
        for (size_t i = 0; i < six.size(); ++i)
            text[at + i] = six[i];
    }
    Units upper = text;
    for (ushort &u : upper)
        u = ushort(ZChar::toUpper(u));
    for (const Units *t : { &text, &upper }) {
        // The upper-case text can match the lower-case patterns only with folding, so the choice
        // of text decides the case rule.
        const Zu::CaseSensitivity cs = t == &text ? Exact : Folded;
        for (const Units *p : { &five, &six }) {
            EXPECT_EQ(zFindString(z(*t), 600, 0, z(*p), int(p->size()), cs), 10);
            EXPECT_EQ(zFindString(z(*t), 600, 11, z(*p), int(p->size()), cs), 300);
            EXPECT_EQ(zFindString(z(*t), 600, 301, z(*p), int(p->size()), cs), -1);
        }
    }
    Units pattern(300, 'q');
    Units hay(1000, 'x');
    // The copy fills 650-949. From 651 on only 299 q are left, one fewer than the pattern, so the
    // second search must fail.
    std::copy(pattern.begin(), pattern.end(), hay.begin() + 650);
    EXPECT_EQ(zFindString(z(hay), 1000, 0, z(pattern), 300, Exact), 650);
    EXPECT_EQ(zFindStringBoyerMoore(z(hay), 1000, 651, z(pattern), 300, Exact), -1);
}

TEST(ZStringMatcher, ReusesOnePattern)
{
    ZStringMatcher matcher(str("Needle"), Folded);
    EXPECT_EQ(matcher.indexIn(str("haystack with a NEEDLE")), 16);
    EXPECT_EQ(matcher.indexIn(str("needle needle"), 1), 7);
    // The matcher takes a negative start as 0. A string's indexOf would count it from the end,
    // begin at 6 - 3 = 3 and find nothing.
    EXPECT_EQ(matcher.indexIn(str("needle"), -3), 0);
    EXPECT_EQ(matcher.indexIn(str("nothing")), -1);
    // The change has to apply to the pattern already set: "NEEDLE" at 0 no longer matches, and the
    // search goes on to 7.
    matcher.setCaseSensitivity(Exact);
    EXPECT_EQ(matcher.indexIn(str("NEEDLE Needle")), 7);
    // The copy must keep its own pattern and case rule when the matcher it came from gets a new
    // pattern.
    const ZStringMatcher copy = matcher;
    matcher.setPattern(str("hay"));
    EXPECT_EQ(copy.indexIn(str("a Needle")), 2);
    EXPECT_EQ(matcher.indexIn(str("a hay")), 2);
    EXPECT_EQ(matcher.pattern(), str("hay"));

    const Units units = { 'a', 'b' };
    const ZStringMatcher fromUnits(z(units), 2);
    EXPECT_EQ(fromUnits.indexIn(str("xxab")), 2);
    EXPECT_EQ(fromUnits.pattern(), str("ab"));
    // An empty pattern matches at the start position while that lies within the text; 4 is beyond
    // the length 3.
    EXPECT_EQ(ZStringMatcher().indexIn(str("abc"), 2), 2);
    EXPECT_EQ(ZStringMatcher().indexIn(str("abc"), 4), -1);
}

// A window that starts on the low half of a pair is no match for a pattern that
// starts with a lone low surrogate when folding: the hash path (short text) and
// Boyer-Moore (long text) agree, also for patterns whose first units the hash forgets.
TEST(ZStringSearch, FoldedWindowsDoNotCutPairs)
{
    Units pattern = { 0xdc00 };
    pattern.insert(pattern.end(), 40, 'a');
    // The text is 42 units long without padding and 642 with it.
    for (int padding : { 0, 600 }) {
        Units text(size_t(padding), 'b');
        text.push_back(0xd801);
        // The inserted pattern begins right behind 0xd801, so its 0xdc00 completes a pair in the
        // text and folds with it to U+10428. In the pattern the same unit stands alone and keeps
        // its value, so the folded searches fail, while the exact ones compare plain units and
        // find it.
        text.insert(text.end(), pattern.begin(), pattern.end());
        const int length = int(text.size());
        EXPECT_EQ(zFindString(z(text), length, 0, z(pattern), 41, Folded), -1) << padding;
        EXPECT_EQ(zFindString(z(text), length, 0, z(pattern), 41, Exact), padding + 1);
        EXPECT_EQ(str(text).lastIndexOf(str(pattern), -1, Folded), -1) << padding;
        EXPECT_EQ(str(text).lastIndexOf(str(pattern), -1, Exact), padding + 1);
    }
}

// A pattern over 255 units whose last 255 begin with the low half of a pair: its
// skip-table key is that of the pair, as the comparison sees it, so Boyer-Moore
// does not jump over the match.
TEST(ZStringSearch, LongFoldedPatternKeepsPairKeys)
{
    // The pattern has 3 + 254 = 257 units, so its last 255 begin at index 2, the low half of the
    // pair.
    Units pattern = { 'b', 0xd801, 0xdc00 };
    pattern.insert(pattern.end(), 254, 'a');
    const int plength = int(pattern.size());
    Units text(300, 'b');
    text.insert(text.end(), pattern.begin(), pattern.end());
    text.insert(text.end(), 100, 'b');
    // from puts the first cursor on the match's low surrogate.
    const int from = 300 - 254;
    EXPECT_EQ(
        zFindStringBoyerMoore(z(text), int(text.size()), from, z(pattern), plength, Folded), 300);
    EXPECT_EQ(ZStringMatcher(str(pattern), Folded).indexIn(str(text), from), 300);
}

// --- Randomized differential test against plain searches ---

// Tokens: letters with case partners, characters whose folds meet (sigma, Kelvin,
// sharp s), supplementary letters as pairs, and lone surrogates.
const std::vector<Units> tokens = {
    { 'a' },
    { 'A' },
    { 'b' },
    { 'B' },
    { 'k' },
    { 'K' },
    { 0x212a },
    { 0xdf },
    { 0x1e9e },
    { 0x3a3 },
    { 0x3c2 },
    { 0x3c3 },
    { 0xd801, 0xdc00 },
    { 0xd801, 0xdc28 },
    { 0xd800 },
    { 0xdc00 },
    { 0xdc28 },
    { 's' },
};

// Draws from the first tokens only, so alphabet must lie between 1 and the number of tokens. A
// small value such as 3 leaves just a, A and b, which makes repeated and nearly matching stretches
// frequent.
Units randomText(std::mt19937 &rng, int minUnits, int maxUnits, int alphabet)
{
    const int target = std::uniform_int_distribution<int>(minUnits, maxUnits)(rng);
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    Units text;
    while (int(text.size()) < target) {
        const Units &t = tokens[size_t(pick(rng))];
        text.insert(text.end(), t.begin(), t.end());
    }
    // Adding a pair can overshoot the target by one unit. Cutting back gives the exact length and
    // may leave a high surrogate alone at the end.
    text.resize(size_t(target));
    return text;
}

// A pattern cut from the text (case flipped at random) or made up.
Units randomPattern(std::mt19937 &rng, const Units &text, int maxUnits, int alphabet)
{
    // The length is at least 1, so the random tests never use an empty pattern. One longer than
    // the text cannot be cut from it and is made up, as is about every fourth of the others.
    const int length = std::uniform_int_distribution<int>(1, maxUnits)(rng);
    if (text.size() < size_t(length) || rng() % 4 == 0)
        return randomText(rng, length, length, alphabet);
    const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - size_t(length))(rng);
    Units pattern(text.begin() + long(at), text.begin() + long(at) + length);
    // The tokens below 128 are all letters, so flipping 0x20 swaps their case: 'a' 0x61 becomes
    // 'A' 0x41. Replacing 0xdc00 by 0xdc28 does the same for a pair, but on a lone unit it gives
    // one that no longer matches when folded.
    for (ushort &u : pattern) {
        if (u < 128 && rng() % 2)
            u ^= 0x20;
        else if (u == 0xdc00 && rng() % 2)
            u = 0xdc28;
    }
    return pattern;
}

// Reads as many units as the pattern has, beginning at pos; the caller makes sure that they lie
// within the text.
bool matchesAt(const Units &text, int pos, const Units &pattern, Zu::CaseSensitivity cs)
{
    const ushort *t = text.data();
    const ushort *p = pattern.data();
    for (size_t k = 0; k < pattern.size(); ++k) {
        const int i = pos + int(k);
        // A single unit is folded alone. Longer patterns fold with a look back for a high
        // surrogate, and the limits differ: the text may be read back to its own beginning, even
        // before pos, the pattern only to its first unit. So a window that begins inside a pair
        // sees the pair, while a pattern that begins with the same low unit sees a lone one.
        if (cs == Exact               ? t[i] != p[k]
                : pattern.size() == 1 ? zFoldCase(t[i]) != zFoldCase(p[k])
                                      : zFoldCase(t + i, t) != zFoldCase(p + k, p))
            return false;
    }
    return true;
}

// Defines the expected forward result. The length is added to a negative start once, and a start
// still below 0 finds nothing: with length 4, -3 becomes 1 and -5 fails. A pattern that does not
// fit behind the start ends the loop before its first round.
int naiveFind(const Units &text, int from, const Units &pattern, Zu::CaseSensitivity cs)
{
    const int length = int(text.size()), plength = int(pattern.size());
    if (from < 0)
        from += length;
    if (from < 0)
        return -1;
    for (int pos = from; pos + plength <= length; ++pos) {
        if (matchesAt(text, pos, pattern, cs))
            return pos;
    }
    return -1;
}

int naiveLast(const Units &text, int from, const Units &pattern, Zu::CaseSensitivity cs)
{
    const int length = int(text.size()), plength = int(pattern.size());
    if (from < 0)
        from += length;
    if (from < 0 || from >= length)
        return -1;
    // The start is lowered to the last place where the pattern fits: with 6 units, a pattern of 2
    // and a start of -1, the search begins at 4, not 5. A pattern longer than the text makes this
    // negative and skips the loop.
    for (int pos = std::min(from, length - plength); pos >= 0; --pos) {
        if (matchesAt(text, pos, pattern, cs))
            return pos;
    }
    return -1;
}

int naiveCompare(const Units &a, const Units &b, Zu::CaseSensitivity cs)
{
    // These carry the unit before from one call to the next, separately for either text, so that a
    // low surrogate folds together with its high one.
    uint lastA = 0, lastB = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const uint x = cs == Exact ? a[i] : zFoldCase(uint(a[i]), lastA);
        const uint y = cs == Exact ? b[i] : zFoldCase(uint(b[i]), lastB);
        if (x != y)
            return int(x - y);
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void checkAll(std::mt19937 &rng, const Units &text, const Units &pattern)
{
    const int length = int(text.size()), plength = int(pattern.size());
    const ZString s = str(text);
    const ZString p = str(pattern);
    for (Zu::CaseSensitivity cs : { Exact, Folded }) {
        // Reaches three units beyond the text on either side, so clamped and rejected starts occur
        // as well.
        const int from = std::uniform_int_distribution<int>(-length - 3, length + 3)(rng);
        // About two thirds of the rounds bring the start into 0 to length; the rest keep it as
        // drawn. Without this, nearly half the starts would be negative and miss the direct
        // Boyer-Moore and matcher checks below.
        const int forwardFrom = rng() % 3 ? std::max(from, 0) % (length + 1) : from;
        SCOPED_TRACE(testing::Message() << "length " << length << " plength " << plength << " from "
                                        << forwardFrom << " cs " << cs);
        const int expected = naiveFind(text, forwardFrom, pattern, cs);
        EXPECT_EQ(zFindString(z(text), length, forwardFrom, z(pattern), plength, cs), expected);
        EXPECT_EQ(s.indexOf(p, forwardFrom, cs), expected);
        // Negative starts are left out because the matcher takes them as 0, whereas the expected
        // value counts them from the end.
        if (forwardFrom >= 0 && plength > 1) {
            EXPECT_EQ(zFindStringBoyerMoore(z(text), length, forwardFrom, z(pattern), plength, cs),
                naiveFind(text, forwardFrom, pattern, cs));
            const ZStringMatcher matcher(p, cs);
            EXPECT_EQ(matcher.indexIn(s, forwardFrom), expected);
        }
        EXPECT_EQ(s.lastIndexOf(p, from, cs), naiveLast(text, from, pattern, cs));
        if (plength == 1) {
            // The unit search clamps a from still before the text to 0.
            const int unitFrom = from < 0 ? std::max(from + length, 0) : from;
            EXPECT_EQ(
                s.indexOf(ZChar(pattern[0]), from, cs), naiveFind(text, unitFrom, pattern, cs));
            EXPECT_EQ(
                s.lastIndexOf(ZChar(pattern[0]), from, cs), naiveLast(text, from, pattern, cs));
        }
        const int cmp = zCompareUtf16(length, z(text), plength, z(pattern), cs);
        const int naive = naiveCompare(text, pattern, cs);
        // Only the signs are compared, so the two may differ in the size of their result.
        EXPECT_TRUE((cmp < 0) == (naive < 0) && (cmp > 0) == (naive > 0)) << cmp << " " << naive;
    }
}

TEST(ZStringSearch, RandomizedAgainstPlainSearch)
{
    // The fixed seed makes a failing round come back on the next run with the same library. The
    // standard leaves the distributions' algorithm open, so another library may draw other texts.
    std::mt19937 rng(20171);
    struct Shape
    {
        int minText, maxText, maxPattern, alphabet, rounds;
    };
    const Shape shapes[] = {
        { 0, 12, 4, 4, 3000 }, // tiny texts: boundaries and empty runs
        { 0, 60, 12, int(tokens.size()), 3000 },
        { 40, 500, 300, int(tokens.size()), 300 }, // the hash with long patterns
        { 501, 2000, 8, 6, 400 }, // Boyer-Moore with short patterns
        { 501, 3000, 300, 3, 300 }, // long patterns over a small alphabet
        { 501, 3000, 300, int(tokens.size()), 300 },
    };
    for (const Shape &shape : shapes) {
        // Stops at the first round with a failure, which keeps the output to one text and pattern;
        // later shapes are then skipped too.
        for (int round = 0; round < shape.rounds && !HasFailure(); ++round) {
            const Units text = randomText(rng, shape.minText, shape.maxText, shape.alphabet);
            const Units pattern = randomPattern(rng, text, shape.maxPattern, shape.alphabet);
            checkAll(rng, text, pattern);
        }
    }
}

} // namespace
