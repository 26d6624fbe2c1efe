/*
 * Checks how ZString derives strings from other strings by cutting, trimming, padding and
 * splitting, and how it matches prefixes and suffixes and compares text. Inputs are built from
 * UTF-16 literals, and results are turned back into standard strings or vectors before the test
 * macros compare them. Equal text can hide a needless copy or a lost null, so several tests also
 * sort each result into null, empty, shared or copied. Where a test has a table, one loop puts its
 * rows through the same checks, and special cases follow as single checks. The tests share no
 * state and can run in any order.
 */
#include "zregexp.h"
#include "zstring.h"
#include "zstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length is passed explicitly, so a 0 unit inside the string is kept and does not end the
// copy. A null and an empty string both give an empty result, so tests that care about the
// difference must ask isNull() as well.
std::u16string units(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

// The length -1 makes the constructor read up to the terminating 0, so a literal with a 0 unit
// inside would be cut there. An empty literal gives an empty string that is not null, which the
// tables below rely on.
ZString str(const char16_t *text)
{
    return ZString(reinterpret_cast<const ZChar *>(text), -1);
}

// What a derived string is relative to its source.
enum class Outcome { Null, Empty, Shared, Copy };

// The order of the checks matters. Null comes first because a null string has no text either, and
// sharing is asked before emptiness, so an empty result that still uses its source's block counts
// as Shared. Copy is what remains: text in a block other than the source's.
Outcome outcomeOf(const ZString &result, const ZString &source)
{
    if (result.isNull())
        return Outcome::Null;
    // A null source is ruled out here, so a result derived from it can only be Null, Empty or
    // Copy.
    if (result.isSharedWith(source) && !source.isNull())
        return Outcome::Shared;
    if (result.isEmpty())
        return Outcome::Empty;
    return Outcome::Copy;
}

// The results are computed while the table is built. Each row also holds its source, because
// sharing can only be judged against the string the result came from.
TEST(ZStringSubstrings, LeftRightMidClipping)
{
    const ZString abc = str(u"abc");
    const ZString abcdef = str(u"abcdef");
    struct Case
    {
        const char *what;
        ZString source;
        ZString result;
        Outcome outcome;
        std::u16string text;
    };
    // A negative start of mid() uses up part of the length: mid(-2, 5) covers positions -2 to 2,
    // of which 0 to 2 exist, giving "abc". mid(-2, 2) ends before position 0 and is null. A start
    // equal to the size gives an empty string, and one beyond it a null string. A length of -1
    // means up to the end.
    const Case cases[] = {
        { "left -1", abc, abc.left(-1), Outcome::Shared, u"abc" },
        { "left size", abc, abc.left(3), Outcome::Shared, u"abc" },
        { "left 0", abc, abc.left(0), Outcome::Empty, u"" },
        { "left 2", abc, abc.left(2), Outcome::Copy, u"ab" },
        { "left of null", ZString(), ZString().left(2), Outcome::Null, u"" },
        { "right 2", abc, abc.right(2), Outcome::Copy, u"bc" },
        { "right 9", abc, abc.right(9), Outcome::Shared, u"abc" },
        { "right 0", abc, abc.right(0), Outcome::Empty, u"" },
        { "mid 3", abc, abc.mid(3), Outcome::Empty, u"" },
        { "mid 4", abc, abc.mid(4), Outcome::Null, u"" },
        { "mid -2 5", abcdef, abcdef.mid(-2, 5), Outcome::Copy, u"abc" },
        { "mid -2 2", abcdef, abcdef.mid(-2, 2), Outcome::Null, u"" },
        { "mid -1 -1", abcdef, abcdef.mid(-1, -1), Outcome::Shared, u"abcdef" },
        { "mid 0 -1", abcdef, abcdef.mid(0, -1), Outcome::Shared, u"abcdef" },
        { "mid 2 3", abcdef, abcdef.mid(2, 3), Outcome::Copy, u"cde" },
        { "mid 2 99", abcdef, abcdef.mid(2, 99), Outcome::Copy, u"cdef" },
        { "mid 2 0", abcdef, abcdef.mid(2, 0), Outcome::Empty, u"" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(outcomeOf(c.result, c.source), c.outcome) << c.what;
        EXPECT_EQ(units(c.result), c.text) << c.what;
        if (c.outcome == Outcome::Copy) {
            // A proper part is an exact block of its own with a 0 unit after it.
            EXPECT_EQ(c.result.capacity(), c.result.size()) << c.what;
            EXPECT_EQ(c.result.constData()[c.result.size()], ZChar()) << c.what;
        }
    }
}

TEST(ZStringSubstrings, PrefixAndSuffixMatrix)
{
    const ZString null;
    const ZString empty = str(u"");
    const ZString abc = str(u"abc");
    const ZString texts[] = { null, empty, abc };
    // The affixes cover null, empty, one matching unit at either end, the whole text, one unit too
    // many, and a unit that differs only in case. Their order fixes the columns of both tables, so
    // a new affix needs a new column in each and a new loop bound.
    const ZString affixes[]
        = { null, empty, str(u"a"), str(u"c"), str(u"abc"), str(u"abcd"), str(u"A") };
    // rows: null, empty, "abc"; columns: the affixes above.
    const bool starts[3][7] = {
        { true, false, false, false, false, false, false },
        { true, true, false, false, false, false, false },
        { true, true, true, false, true, false, false },
    };
    // Only the null text starts or ends with the null affix, and it accepts nothing else, not even
    // the empty affix. An empty affix matches the empty text and "abc".
    const bool ends[3][7] = {
        { true, false, false, false, false, false, false },
        { true, true, false, false, false, false, false },
        { true, true, false, true, true, false, false },
    };
    for (int t = 0; t < 3; ++t) {
        for (int a = 0; a < 7; ++a) {
            const ZString &s = affixes[a];
            EXPECT_EQ(texts[t].startsWith(s), starts[t][a]) << t << " " << a;
            EXPECT_EQ(texts[t].endsWith(s), ends[t][a]) << t << " " << a;
            // The bytes are kept in a named variable so that they outlive both checks that use the
            // Latin-1 string made from them.
            const ZByteArray bytes = s.toLatin1();
            // A null affix becomes a default-constructed ZLatin1String, so the first column tests
            // null in this form too and does not depend on what toLatin1() makes of a null string.
            const ZLatin1String latin1 = s.isNull() ? ZLatin1String() : ZLatin1String(bytes);
            EXPECT_EQ(texts[t].startsWith(latin1), starts[t][a]) << t << " " << a;
            EXPECT_EQ(texts[t].endsWith(latin1), ends[t][a]) << t << " " << a;
        }
    }
    EXPECT_TRUE(abc.startsWith(str(u"AB"), Zu::CaseInsensitive));
    EXPECT_TRUE(abc.endsWith(ZLatin1String("BC"), Zu::CaseInsensitive));
    EXPECT_TRUE(abc.startsWith(ZChar('A'), Zu::CaseInsensitive));
    EXPECT_FALSE(abc.startsWith(ZChar('A')));
    EXPECT_TRUE(abc.endsWith(ZChar('c')));
    // Unit 0 is included because a terminating 0 behind an empty text must not be taken for its
    // first or last unit.
    for (ushort c : { ushort(0), ushort('a'), ushort(0xffff) }) {
        EXPECT_FALSE(empty.startsWith(ZChar(c)));
        EXPECT_FALSE(null.endsWith(ZChar(c)));
    }
    // Whole units count: a difference in a unit's high byte only, or in the last
    // unit of a long affix.
    const ZString wide = str(u"a\u0161b");
    EXPECT_TRUE(wide.startsWith(str(u"a\u0161")));
    EXPECT_FALSE(wide.startsWith(str(u"aa")));
    EXPECT_TRUE(wide.endsWith(str(u"\u0161b")));
    EXPECT_FALSE(wide.endsWith(str(u"ab")));
    const ZString path = str(u"/work/src/l0005/x.h");
    EXPECT_TRUE(path.startsWith(str(u"/work/src/l0005/")));
    EXPECT_FALSE(path.startsWith(str(u"/work/src/l0006/")));
    EXPECT_FALSE(path.endsWith(str(u"/l0005/x.i")));
}

TEST(ZStringSubstrings, Comparison)
{
    // The casts of nullptr pick the overload that takes char data. Against no data the result is
    // the exact length of the left side, 3, and not merely a positive number.
    EXPECT_EQ(
        ZString::compare(str(u"abc").constData(), 3, static_cast<const char *>(nullptr), 0), 3);
    EXPECT_EQ(ZString::compare(nullptr, 0, static_cast<const char *>(nullptr), 0), 0);
    EXPECT_LT(str(u"a").compare(str(u"ab")), 0);
    EXPECT_EQ(str(u"B").compare(str(u"b"), Zu::CaseInsensitive), 0);
    EXPECT_LT(str(u"B").compare(str(u"b")), 0);
    EXPECT_EQ(str(u"\u00e9").compare(ZLatin1String("\xe9")), 0);
    // The length -1 reads the bytes up to the terminating 0. The three bytes decode to two units,
    // so the comparison must work on decoded text and not on byte counts.
    EXPECT_EQ(ZString::compare(str(u"h\u00e9").constData(), 2, "h\xc3\xa9", -1), 0);
    // The byte 0xff cannot occur in valid UTF-8 and decodes to the replacement character, which is
    // one below U+FFFE, hence the positive result.
    EXPECT_GT(ZString::compare(str(u"\ufffe").constData(), 1, "\xff", 1), 0); // U+FFFD decoded

    // UTF-8 text beyond the inline decoding buffer.
    const std::string longUtf8(600, 'x');
    const ZString longString(600, ZChar('x'));
    EXPECT_EQ(ZString::compare(longString.constData(), 600, longUtf8.c_str(), 600), 0);

    EXPECT_LT(str(u"").localeAwareCompare(str(u"a")), 0);
    EXPECT_LT(str(u"a\u0101").localeAwareCompare(str(u"a\u0102")), 0);
    EXPECT_GT(str(u"b").localeAwareCompare(str(u"a")), 0);
}

// Each statement runs in a child process, so the failed assertion ends only that process. The
// expected text is a regular expression, which is why the bars are escaped, and it quotes the
// asserted conditions, so renaming those parameters means changing it here.
TEST(ZStringSubstringsDeathTest, StaticCompareChecksItsArguments)
{
    EXPECT_DEATH(ZString::compare(nullptr, -1, static_cast<const ZChar *>(nullptr), 0),
        "ASSERT: \"length1 >= 0\"");
    EXPECT_DEATH(ZString::compare(nullptr, 2, static_cast<const ZChar *>(nullptr), 0),
        "ASSERT: \"data1 \\|\\| length1 == 0\"");
}

TEST(ZStringSubstrings, TrimmedAndSimplified)
{
    struct Case
    {
        const char16_t *source;
        const char16_t *trimmed;
        Outcome trimmedOutcome;
        const char16_t *simplified;
        Outcome simplifiedOutcome;
    };
    // White space here goes beyond ASCII: U+00A0, U+2028 and U+3000 count, while U+200B does not.
    // Inside the text, simplified() turns even a single tab or U+00A0 into a plain space and so
    // must copy, where trimmed() can still share.
    const Case cases[] = {
        { u" \t a b \n", u"a b", Outcome::Copy, u"a b", Outcome::Copy },
        { u"   ", u"", Outcome::Empty, u"", Outcome::Empty },
        { u"ab", u"ab", Outcome::Shared, u"ab", Outcome::Shared },
        { u"a b", u"a b", Outcome::Shared, u"a b", Outcome::Shared },
        { u"a\tb", u"a\tb", Outcome::Shared, u"a b", Outcome::Copy },
        { u"  a \t\n b  ", u"a \t\n b", Outcome::Copy, u"a b", Outcome::Copy },
        { u"a\u00a0b", u"a\u00a0b", Outcome::Shared, u"a b", Outcome::Copy },
        { u"\u2028x\u3000", u"x", Outcome::Copy, u"x", Outcome::Copy },
        { u"a\u200bb", u"a\u200bb", Outcome::Shared, u"a\u200bb", Outcome::Shared },
    };
    for (const Case &c : cases) {
        const ZString source = str(c.source);
        const ZString trimmed = source.trimmed();
        const ZString simplified = source.simplified();
        EXPECT_EQ(units(trimmed), c.trimmed);
        EXPECT_EQ(outcomeOf(trimmed, source), c.trimmedOutcome) << units(source).size();
        EXPECT_EQ(units(simplified), c.simplified);
        EXPECT_EQ(outcomeOf(simplified, source), c.simplifiedOutcome) << units(source).size();

        // The consuming form gives the same text and leaves the temporary null.
        ZString temporary(source.constData(), source.size());
        // The temporary is built from a pointer and a size to have a block of its own. Its address
        // is noted here because the variable is null after the call.
        const ZChar *block = temporary.constData();
        const ZString moved = static_cast<ZString &&>(temporary).trimmed();
        EXPECT_EQ(units(moved), c.trimmed);
        EXPECT_TRUE(temporary.isNull());
        // The address stays the same even when leading white space is removed, so the remaining
        // text has to be moved to the front of the block.
        EXPECT_EQ(moved.constData(), block);
    }
    EXPECT_TRUE(ZString().trimmed().isNull());
    EXPECT_TRUE(ZString().simplified().isNull());

    // A shared temporary is copied, not taken.
    ZString shared = str(u" x ");
    const ZString keeper = shared;
    EXPECT_EQ(units(static_cast<ZString &&>(shared).trimmed()), u"x");
    EXPECT_EQ(units(keeper), u" x ");
}

TEST(ZStringSubstrings, TruncateAndChop)
{
    struct Case
    {
        bool chop;
        int n;
        const char16_t *result;
    };
    // A negative size truncates to nothing, and a size past the end changes nothing. For chop() it
    // is the other way round: zero or less changes nothing, and a count of at least the size
    // empties the string.
    const Case cases[] = {
        { false, -5, u"" },
        { false, 1, u"a" },
        { false, 3, u"abc" },
        { false, 9, u"abc" },
        { true, 10, u"" },
        { true, 0, u"abc" },
        { true, -1, u"abc" },
        { true, 1, u"ab" },
    };
    for (const Case &c : cases) {
        ZString s = str(u"abc");
        // The second reference makes the block shared, so truncate() and chop() must leave it
        // alone; the last check of the loop would show a write into it.
        const ZString keeper = s;
        if (c.chop)
            s.chop(c.n);
        else
            s.truncate(c.n);
        EXPECT_EQ(units(s), c.result);
        EXPECT_EQ(units(keeper), u"abc");
    }
}

TEST(ZStringSubstrings, Justify)
{
    const ZString ab = str(u"ab");
    const ZString abcd = str(u"abcd");
    struct Case
    {
        ZString source;
        ZString result;
        Outcome outcome;
        const char16_t *text;
    };
    // The third argument allows cutting. Both directions then keep the front of the text, so
    // rightJustified(2) of "abcd" gives "ab" and not "cd". Without it, or with a negative width,
    // the source comes back shared. A null source is padded like an empty one, with spaces by
    // default.
    const Case cases[] = {
        { ab, ab.leftJustified(5, ZChar('.')), Outcome::Copy, u"ab..." },
        { ab, ab.rightJustified(5, ZChar('.')), Outcome::Copy, u"...ab" },
        { ab, ab.leftJustified(2, ZChar('.')), Outcome::Shared, u"ab" },
        { abcd, abcd.rightJustified(2, ZChar('.'), true), Outcome::Copy, u"ab" },
        { abcd, abcd.leftJustified(2, ZChar('.'), true), Outcome::Copy, u"ab" },
        { abcd, abcd.rightJustified(2, ZChar('.')), Outcome::Shared, u"abcd" },
        { abcd, abcd.leftJustified(-1, ZChar('.'), true), Outcome::Shared, u"abcd" },
        { ZString(), ZString().leftJustified(3), Outcome::Copy, u"   " },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(units(c.result), c.text);
        EXPECT_EQ(outcomeOf(c.result, c.source), c.outcome) << units(c.result).size();
    }
}

// Null and empty fields look alike in this form, so a test that needs to tell them apart must look
// at the list itself.
std::vector<std::u16string> parts(const ZStringList &list)
{
    std::vector<std::u16string> out;
    for (const ZString &s : list)
        out.push_back(units(s));
    return out;
}

TEST(ZStringSubstrings, Split)
{
    typedef std::vector<std::u16string> Parts;
    struct Case
    {
        const char16_t *text;
        const char16_t *sep;
        ZString::SplitBehavior behavior;
        Zu::CaseSensitivity cs;
        Parts expected;
    };
    // An empty separator matches before, between and after the units: "ab" gives four parts with
    // an empty one at each end, and an empty text gives two. With a real separator an empty text
    // is one empty part, or none when empty parts are skipped.
    const Case cases[] = {
        { u"a,,b", u",", ZString::KeepEmptyParts, Zu::CaseSensitive, { u"a", u"", u"b" } },
        { u"a,,b", u",", ZString::SkipEmptyParts, Zu::CaseSensitive, { u"a", u"b" } },
        { u"ab", u"", ZString::KeepEmptyParts, Zu::CaseSensitive, { u"", u"a", u"b", u"" } },
        { u"ab", u"", ZString::SkipEmptyParts, Zu::CaseSensitive, { u"a", u"b" } },
        { u"", u",", ZString::KeepEmptyParts, Zu::CaseSensitive, { u"" } },
        { u"", u",", ZString::SkipEmptyParts, Zu::CaseSensitive, {} },
        { u"", u"", ZString::KeepEmptyParts, Zu::CaseSensitive, { u"", u"" } },
        { u"aXbxc", u"x", ZString::KeepEmptyParts, Zu::CaseInsensitive, { u"a", u"b", u"c" } },
        { u"a::b::", u"::", ZString::KeepEmptyParts, Zu::CaseSensitive, { u"a", u"b", u"" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(parts(str(c.text).split(str(c.sep), c.behavior, c.cs)), c.expected)
            << units(str(c.text)).size();

    const ZStringList byUnit = str(u"x y").split(ZChar(' '));
    // The parentheses around the vector keep the preprocessor from taking the comma inside the
    // braces as one between macro arguments.
    EXPECT_EQ(parts(byUnit), (Parts { u"x", u"y" }));
    // An empty field is an empty string, not a null one.
    EXPECT_FALSE(str(u"a,,b").split(ZChar(','))[1].isNull());
    // A string without the separator comes back as one shared element.
    const ZString whole = str(u"abc");
    EXPECT_TRUE(whole.split(ZChar(','))[0].isSharedWith(whole));
}

TEST(ZStringSubstrings, SplitAtPatternMatches)
{
    typedef std::vector<std::u16string> Parts;
    struct Case
    {
        const char16_t *text;
        const char16_t *pattern;
        ZString::SplitBehavior behavior;
        Parts expected;
    };
    const ZString::SplitBehavior Keep = ZString::KeepEmptyParts;
    const ZString::SplitBehavior Skip = ZString::SkipEmptyParts;
    // In "a1b" the pattern \d* matches empty at 0, "1" at 1, empty at 2 and empty at 3. The fields
    // between these are "", "a", "", "b" and "", so an empty match right after a non-empty one
    // still separates.
    const Case cases[] = {
        { u"a1b22c", u"\\d+", Keep, { u"a", u"b", u"c" } },
        { u"1a22", u"\\d", Keep, { u"", u"a", u"", u"" } },
        { u"1a22", u"\\d", Skip, { u"a" } },
        { u"ab", u"x*", Keep, { u"", u"a", u"b", u"" } }, // empty matches, as an empty separator
        { u"ab", u"x*", Skip, { u"a", u"b" } },
        { u"", u",", Keep, { u"" } },
        { u"", u",", Skip, {} },
        { u"", u"x*", Keep, { u"", u"" } },
        { u"a , b,c", u"\\s*,\\s*", Keep, { u"a", u"b", u"c" } },
        { u"aXa", u"^a", Keep, { u"", u"Xa" } }, // the caret holds at the start of the string only
        { u"a1b", u"\\d*", Keep, { u"", u"a", u"", u"b", u"" } },
    };
    for (const Case &c : cases) {
        const ZStringList list = str(c.text).split(ZRegExp(str(c.pattern)), c.behavior);
        // The row is a reference into the array, so the pointer difference is its index.
        EXPECT_EQ(parts(list), c.expected) << "case " << (&c - cases);
    }

    // A string without a match is the one element, shared; the expression passed
    // in keeps the captures of its own last search.
    ZRegExp rx(str(u"(\\d)"));
    // This search leaves "7" as the first capture, to be looked at again after two splits have
    // used the expression.
    rx.indexIn(str(u"x7"));
    const ZString whole = str(u"abc");
    const ZStringList one = whole.split(rx);
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].isSharedWith(whole));
    EXPECT_EQ(parts(str(u"a1b").split(rx)), (Parts { u"a", u"b" }));
    // If split() searched with the caller's expression itself, this capture would now be the "1"
    // of "a1b".
    EXPECT_EQ(units(rx.cap(1)), u"7");
    EXPECT_EQ(rx.matchedLength(), 1);
}

} // namespace
