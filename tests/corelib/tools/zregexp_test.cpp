// ZRegExp: searching and matching with captures, caret modes, minimal matching,
// the pattern syntaxes and the engine cache.
#include "zregexp.h"

#include "zdebug.h"
#include "zregexpengine_p.h"
#include "zregexpenginecache_p.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row is one search: the pattern is looked for in the subject from the offset, and position
// and length are both -1 when nothing is found. Group columns matter just for groups the pattern
// has.
struct SearchCase
{
    const char *pattern;
    const char *subject;
    // A negative offset counts from the end: -3 in the eight units of "xxabcabc" starts at 5. An
    // offset still outside the subject finds nothing, apart from the plain text case in the table.
    int offset;
    int position;
    int length;
    // start and length of groups 1 and 2 (-1, -1 when not set)
    int group1Start, group1Length, group2Start, group2Length;
};

// A repeated group keeps its last round: "(a)*" on "aa" reports the second letter. For "(a+)b\\1"
// on "aaabaa" a start at 0 fails, because the group would hold three letters and two follow the b;
// from 1 it holds two and the match is five long. For "b" in "abab" from -7, adding 4 gives -3 and
// adding 4 again gives 1.
const SearchCase searchCases[] = {
    { "(a)*", "aa", 0, 0, 2, 1, 1, -1, -1 },
    { "(a)|b", "b", 0, 0, 1, -1, -1, -1, -1 },
    { "()", "x", 0, 0, 0, -1, -1, -1, -1 },
    { "", "", 0, 0, 0, -1, -1, -1, -1 },
    { "\\1", "abc", 0, 0, 0, -1, -1, -1, -1 },
    { "(a)\\1", "xaab", 0, 1, 2, 1, 1, -1, -1 },
    { "(a)\\1", "ab", 0, -1, -1, -1, -1, -1, -1 },
    { "(ab)\\1", "xababab", 0, 1, 4, 1, 2, -1, -1 },
    { "(a+)b\\1", "aaabaa", 0, 1, 5, 1, 2, -1, -1 },
    { "a(?=b)", "ab", 0, 0, 1, -1, -1, -1, -1 },
    { "a(?!b)", "ab", 0, -1, -1, -1, -1, -1, -1 },
    { "a(?!b)", "abac", 0, 2, 1, -1, -1, -1, -1 },
    { "(a){3}", "aaa", 0, 0, 3, 2, 1, -1, -1 },
    { "a{2,4}", "aaaaa", 0, 0, 4, -1, -1, -1, -1 },
    { "a{0}b", "ab", 0, 1, 1, -1, -1, -1, -1 },
    { "a{,3}", "aaaa", 0, 0, 3, -1, -1, -1, -1 },
    { "[]a]+", "x]a]", 0, 1, 3, -1, -1, -1, -1 },
    { "[^]a]+", "]ab]", 0, 2, 1, -1, -1, -1, -1 },
    { "[a-]+", "b-a-", 0, 1, 3, -1, -1, -1, -1 },
    { "[z-a]+", "09az", 0, 2, 2, -1, -1, -1, -1 },
    { "[a-\\d]+", "x-a7b", 0, 1, 3, -1, -1, -1, -1 },
    { "\\0101\\x42", "xAB", 0, 1, 2, -1, -1, -1, -1 },
    { "\\bfoo\\b", "afoo foo", 0, 5, 3, -1, -1, -1, -1 },
    { "\\Boo", "oo foo", 0, 4, 2, -1, -1, -1, -1 },
    { "b$", "abab", 0, 3, 1, -1, -1, -1, -1 },
    { "(x)(y)?z", "xz", 0, 0, 2, 0, 1, -1, -1 },
    { "(a|ab)(c|bcd)", "abcd", 0, 0, 4, 0, 1, 1, 3 },
    { "abc", "xxabcabc", 3, 5, 3, -1, -1, -1, -1 },
    { "abc", "xxabcabc", -3, 5, 3, -1, -1, -1, -1 },
    { "b+", "abbb", -1, 3, 1, -1, -1, -1, -1 },
    { "b+", "abbb", 9, -1, -1, -1, -1, -1, -1 },
    { "b+", "abbb", -9, -1, -1, -1, -1, -1, -1 },
    // A plain text search counts a still negative offset from the end again.
    { "b", "abab", -7, 1, 1, -1, -1, -1, -1 },
    { "a{3,2}", "aaa", 0, -1, -1, -1, -1, -1, -1 },
};

TEST(ZRegExp, SearchesReportPositionLengthAndGroups)
{
    for (const SearchCase &c : searchCases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " in " << c.subject);
        // The object is const, yet it keeps the outcome of its latest search; matchedLength() and
        // cap() read that, so they must come after indexIn().
        const ZRegExp rx { ZString(c.pattern) };
        EXPECT_EQ(rx.indexIn(ZString(c.subject), c.offset), c.position);
        EXPECT_EQ(rx.matchedLength(), c.length);
        const ZStringList texts = rx.capturedTexts();
        // Entry 0 is the whole match, so the list has at least one entry even when the pattern has
        // no groups or the search fails.
        ASSERT_GE(texts.size(), 1);
        const int starts[2] = { c.group1Start, c.group2Start };
        const int lengths[2] = { c.group1Length, c.group2Length };
        // For a pattern without groups the list has size 1 and the loop does nothing, so the group
        // columns of such a row are not compared.
        for (int n = 1; n < texts.size() && n <= 2; ++n) {
            const ZString text = rx.cap(n);
            // A group that matched nothing and one that took no part look alike: both come back
            // null, as with "()", whose columns are therefore -1.
            if (lengths[n - 1] <= 0)
                EXPECT_TRUE(text.isNull()) << "group " << n;
            else
                EXPECT_TRUE(
                    text == ZString(ZString(c.subject).unicode() + starts[n - 1], lengths[n - 1]))
                    << "group " << n;
        }
    }
}

TEST(ZRegExp, CapturedTextsOfEmptyAndMissingParts)
{
    ZRegExp rx(ZString("(a)|b"));
    EXPECT_EQ(rx.indexIn(ZString("b")), 0);
    EXPECT_TRUE(rx.cap(0) == ZString("b"));
    EXPECT_TRUE(rx.cap(1).isNull());
    // Group numbers the pattern does not have, too high or negative, give a null string instead of
    // an error.
    EXPECT_TRUE(rx.cap(2).isNull());
    EXPECT_TRUE(rx.cap(-1).isNull());

    ZRegExp empty(ZString("x*"));
    EXPECT_EQ(empty.indexIn(ZString("abc")), 0);
    // For the whole match the difference between null and empty matters: an empty match at 0 is
    // empty but not null, while a failed search below gives null.
    EXPECT_FALSE(empty.cap(0).isNull());
    EXPECT_TRUE(empty.cap(0).isEmpty());

    ZRegExp failing(ZString("(q)"));
    EXPECT_EQ(failing.indexIn(ZString("abc")), -1);
    EXPECT_EQ(failing.matchedLength(), -1);
    EXPECT_TRUE(failing.cap(0).isNull());
    EXPECT_TRUE(failing.cap(1).isNull());
}

TEST(ZRegExp, DefaultObject)
{
    const ZRegExp rx;
    EXPECT_TRUE(rx.isEmpty());
    EXPECT_EQ(rx.patternSyntax(), ZRegExp::RegExp);
    EXPECT_EQ(rx.caseSensitivity(), Zu::CaseSensitive);
    EXPECT_FALSE(rx.isMinimal());
    // Before the first search the object answers as after a failed one.
    EXPECT_EQ(rx.matchedLength(), -1);
    EXPECT_TRUE(rx.cap(0).isNull());
}

// exactMatch() must cover the whole subject. When it fails, matchedLength() tells how many units
// fitted before the pattern broke off, and cap(0) returns that part.
TEST(ZRegExp, ExactMatchAndTheLengthReached)
{
    ZRegExp rx(ZString("ab+c"));
    EXPECT_TRUE(rx.exactMatch(ZString("abbc")));
    EXPECT_EQ(rx.matchedLength(), 4);
    EXPECT_FALSE(rx.exactMatch(ZString("abbcx")));
    EXPECT_FALSE(rx.exactMatch(ZString("abbd")));
    // "abb" still fits "ab+c" and the d does not, so three units were reached.
    EXPECT_EQ(rx.matchedLength(), 3);
    EXPECT_TRUE(rx.cap(0) == ZString("abb"));
    EXPECT_FALSE(rx.exactMatch(ZString("x")));
    EXPECT_EQ(rx.matchedLength(), 0);
    EXPECT_TRUE(rx.cap(0).isEmpty());
    // No unit fitted, but the text is empty rather than null, unlike after a failed indexIn().
    EXPECT_FALSE(rx.cap(0).isNull());

    ZRegExp invalid(ZString("a{3,2}"));
    EXPECT_FALSE(invalid.exactMatch(ZString("aaa")));
    // An invalid pattern reaches 0 here, whereas a search with the same pattern reports -1.
    EXPECT_EQ(invalid.matchedLength(), 0);
}

// Why a pattern is refused, and whether for a limit of the engine or its syntax.
TEST(ZRegExp, ErrorsLimitsAndRemarks)
{
    // An error makes the pattern invalid, while a remark goes with a pattern that still works. The
    // exceedsLimits column separates well-formed patterns that are too big from wrong syntax: 300
    // nested groups pass the depth of 256, and the two intervals multiply to a million copies of
    // one letter.
    struct Case
    {
        std::string pattern;
        bool valid;
        const char *error;
        bool exceedsLimits;
        const char *remark;
    } const cases[] = {
        { "a+b", true, "", false, "" },
        { "(", false, "unexpected end", false, "" },
        { "a)", false, "missing left delim", false, "" },
        { "a{2,1}", false, "invalid interval", false, "" },
        { "[z-a]", true, "", false, "the range z-a runs backwards (read as a-z)" },
        { std::string(300, '(') + "a" + std::string(300, ')'), false,
            "groups and lookaheads nested more than 256 deep", true, "" },
        { "(a{1,1000}){1,1000}b", false, "it would build more than 16464 states and transitions",
            true, "" },
    };
    for (const Case &c : cases) {
        // Shortened because one of the patterns is 601 characters long.
        SCOPED_TRACE(c.pattern.substr(0, 20));
        const ZRegExp rx(ZString::fromLatin1(c.pattern.c_str()));
        EXPECT_EQ(rx.isValid(), c.valid);
        EXPECT_TRUE(rx.errorString() == ZString(c.error))
            << rx.errorString().toLatin1().constData();
        EXPECT_EQ(rx.exceedsLimits(), c.exceedsLimits);
        EXPECT_TRUE(rx.remark() == ZString(c.remark));
        // A copy, and an object that takes the engine back from the cache, say
        // the same.
        const ZRegExp copy = rx;
        EXPECT_TRUE(copy.errorString() == rx.errorString());
        EXPECT_EQ(copy.exceedsLimits(), c.exceedsLimits);
    }
    // A wildcard is checked as the expression it becomes.
    const ZRegExp wildcard(ZString("*.[ch"), Zu::CaseSensitive, ZRegExp::Wildcard);
    EXPECT_FALSE(wildcard.isValid());
    EXPECT_TRUE(wildcard.errorString() == ZString("unexpected end"));
}

// A search that gave up is told by the object that searched, by its copies, and
// through the pattern given to a replacement (which searches with a copy).
TEST(ZRegExp, SearchGaveUpIsToldOnward)
{
    // A long run without any b: the search has to try a great many ways to split the letters
    // between the group and its repetitions before it could be sure.
    ZString run;
    for (int i = 0; i < 3200; ++i)
        run += ZChar('a');
    ZRegExp rx(ZString("(.*)\\1{1,10}b"));
    EXPECT_FALSE(rx.searchGaveUp());
    // Giving up returns -1 just like finding nothing, so a caller must ask searchGaveUp() to tell
    // the two apart.
    EXPECT_EQ(rx.indexIn(run), -1);
    EXPECT_TRUE(rx.searchGaveUp());
    const ZRegExp copy = rx;
    EXPECT_TRUE(copy.searchGaveUp());
    // The flag describes the latest search, so a short one that runs to its end clears it.
    EXPECT_FALSE(rx.exactMatch(ZString("ab")));
    EXPECT_FALSE(rx.searchGaveUp());

    ZString replaced = run;
    replaced.replaceRegExp(rx, ZString("x"));
    // The replacement searched with a copy, yet the result has to reach the caller's object; the
    // text stays as it was.
    EXPECT_TRUE(rx.searchGaveUp());
    EXPECT_TRUE(replaced == run);
    ZString small = ZString("aab");
    small.replaceRegExp(rx, ZString("x"));
    EXPECT_FALSE(rx.searchGaveUp());
    // In "aab" the group takes the first a, the back-reference the second, and the whole text is
    // replaced.
    EXPECT_TRUE(small == ZString("x"));
}

// The mode decides where "^" holds: at the starting offset, at position 0 of the subject, or
// nowhere. With CaretAtOffset the b at 3 counts as a beginning; with CaretAtZero it does not.
TEST(ZRegExp, CaretModes)
{
    const ZRegExp rx(ZString("^b"));
    EXPECT_EQ(rx.indexIn(ZString("abab"), 3, ZRegExp::CaretAtOffset), 3);
    EXPECT_EQ(rx.indexIn(ZString("abab"), 3, ZRegExp::CaretAtZero), -1);
    EXPECT_EQ(rx.indexIn(ZString("bbab"), 0, ZRegExp::CaretWontMatch), -1);
    EXPECT_EQ(rx.indexIn(ZString("bbab"), 0, ZRegExp::CaretAtZero), 0);
    const ZRegExp anchored(ZString("^a"));
    // Without a mode the caret stays tied to position 0, so a search from 1 cannot match although
    // an a stands there.
    EXPECT_EQ(anchored.indexIn(ZString("aaa"), 1), -1);
}

TEST(ZRegExp, MinimalMatching)
{
    ZRegExp rx(ZString("a+"));
    EXPECT_EQ(rx.indexIn(ZString("aaa")), 0);
    EXPECT_EQ(rx.matchedLength(), 3);
    // Switching on a used object takes effect with the next search, where "a+" stops after one
    // letter.
    rx.setMinimal(true);
    EXPECT_EQ(rx.indexIn(ZString("aaa")), 0);
    EXPECT_EQ(rx.matchedLength(), 1);
    // The minimal flag is part of equality: same pattern, different object.
    EXPECT_FALSE(rx == ZRegExp(ZString("a+")));
}

TEST(ZRegExp, CaseInsensitive)
{
    const ZRegExp negative(ZString("[^a]"), Zu::CaseInsensitive);
    // Case folding must happen before the class is negated, otherwise "A" would count as not being
    // a.
    EXPECT_EQ(negative.indexIn(ZString("A")), -1);
    EXPECT_EQ(negative.indexIn(ZString("Ab")), 1);
    const ZRegExp positive(ZString("[a-c]+x"), Zu::CaseInsensitive);
    EXPECT_EQ(positive.indexIn(ZString("zzCaBX")), 2);
    EXPECT_EQ(positive.matchedLength(), 4);
    const ZRegExp literal(ZString("HeLLo"), Zu::CaseInsensitive);
    EXPECT_EQ(literal.indexIn(ZString("say hello")), 4);
    const ZRegExp backRef(ZString("(ab)\\1"), Zu::CaseInsensitive);
    // The back-reference folds case too: the group holds "Ab" and the repetition is "aB".
    EXPECT_EQ(backRef.indexIn(ZString("xAbaB")), 1);
}

TEST(ZRegExp, GreedyQuantifierSyntaxPrefersEarlierParts)
{
    // Both syntaxes find the same start, but the groups are checked for RegExp2 alone: there the
    // first "a*" takes all three letters and the second is left empty, so its text is null.
    ZRegExp plain(ZString("(a*)(a*)"));
    ZRegExp greedy(ZString("(a*)(a*)"), Zu::CaseSensitive, ZRegExp::RegExp2);
    EXPECT_EQ(plain.indexIn(ZString("aaa")), 0);
    EXPECT_EQ(greedy.indexIn(ZString("aaa")), 0);
    EXPECT_TRUE(greedy.cap(1) == ZString("aaa"));
    EXPECT_TRUE(greedy.cap(2).isNull());
    const ZRegExp inner(ZString("(?:a|ab)(c|bcd)"), Zu::CaseSensitive, ZRegExp::RegExp2);
    EXPECT_EQ(inner.indexIn(ZString("abcd")), 0);
    // The first branch, a, followed by "bcd" covers four units; "ab" followed by "c" would cover
    // three.
    EXPECT_EQ(inner.matchedLength(), 4);
}

// Under the schema syntax "\\i" accepts a character that may start an XML name and "\\c" one that
// may continue it, so a leading hyphen fails. "\\p{Lu}" stands for upper-case letters.
TEST(ZRegExp, SchemaEscapes)
{
    const ZRegExp schema(ZString("\\i\\c*"), Zu::CaseSensitive, ZRegExp::XmlSchemaRegExp);
    EXPECT_TRUE(schema.exactMatch(ZString("_name-1.x")));
    EXPECT_FALSE(schema.exactMatch(ZString("-name")));
    const ZRegExp category(ZString("\\p{Lu}+"), Zu::CaseSensitive, ZRegExp::XmlSchemaRegExp);
    EXPECT_EQ(category.indexIn(ZString("abCDe")), 2);
    EXPECT_EQ(category.matchedLength(), 2);
    // Outside the schema syntax "\\p" has no special meaning and matches the letter p.
    const ZRegExp plain(ZString("\\p"));
    EXPECT_TRUE(plain.exactMatch(ZString("p")));
}

// A source text in one of the simpler syntaxes and the regular expression it must become. C++
// escaping doubles each backslash in the table, so "\\\\.*" is two backslashes, a dot and a star.
struct ConversionCase
{
    const char *wildcard;
    int syntax;
    const char *regExp;
};

// The same wildcard can mean two things: a backslash before a star is a literal backslash plus
// "anything" under Wildcard, but a literal star under WildcardWithEscapes. An escape that covers
// no special character stays a literal backslash. Inside brackets the star is left alone, a
// leading "]" is a member, and a backslash is doubled.
const ConversionCase conversionCases[] = {
    { "*.cpp", ZRegExp::Wildcard, ".*\\.cpp" },
    { "a?b", ZRegExp::Wildcard, "a.b" },
    { "f(x)", ZRegExp::Wildcard, "f\\(x\\)" },
    { "\\*", ZRegExp::Wildcard, "\\\\.*" },
    { "\\*", ZRegExp::WildcardWithEscapes, "\\*" },
    { "\\a", ZRegExp::WildcardWithEscapes, "\\\\a" },
    { "a\\", ZRegExp::WildcardWithEscapes, "a\\\\" },
    { "\\\\", ZRegExp::WildcardWithEscapes, "\\\\\\\\" },
    { "\\[x]", ZRegExp::WildcardWithEscapes, "\\[x]" },
    { "[^]a]", ZRegExp::Wildcard, "[^]a]" },
    { "[]*]", ZRegExp::Wildcard, "[]*]" },
    { "[a\\b]", ZRegExp::Wildcard, "[a\\\\b]" },
    { "$x+", ZRegExp::FixedString, "\\$x\\+" },
    { "$()*+.?[\\]^{|}", ZRegExp::FixedString, "\\$\\(\\)\\*\\+\\.\\?\\[\\\\\\]\\^\\{\\|\\}" },
    { "plain", ZRegExp::FixedString, "plain" },
};

TEST(ZRegExpSyntax, ConvertsWildcardsAndFixedStrings)
{
    for (const ConversionCase &c : conversionCases) {
        SCOPED_TRACE(c.wildcard);
        EXPECT_TRUE(zRegExpPatternForSyntax(ZString(c.wildcard), c.syntax) == ZString(c.regExp));
    }
    // Null and empty are kept apart here as well: the empty wildcard converts to a null pattern,
    // while escaping an empty string gives an empty one that is not null.
    EXPECT_TRUE(zWildcardToRegExp(ZString(""), false).isNull());
    EXPECT_FALSE(ZRegExp::escape(ZString("")).isNull());
    EXPECT_TRUE(ZRegExp::escape(ZString("")).isEmpty());
}

TEST(ZRegExpSyntax, WildcardsMatch)
{
    // Inside brackets the star is an ordinary member and no longer stands for any text.
    const ZRegExp star(ZString("[*]"), Zu::CaseSensitive, ZRegExp::Wildcard);
    EXPECT_TRUE(star.exactMatch(ZString("*")));
    EXPECT_FALSE(star.exactMatch(ZString("a")));
    const ZRegExp sources(ZString("*.cpp"), Zu::CaseSensitive, ZRegExp::Wildcard);
    EXPECT_TRUE(sources.exactMatch(ZString("main.cpp")));
    EXPECT_FALSE(sources.exactMatch(ZString("main.cxx")));
    const ZRegExp fixed(ZString("a.b"), Zu::CaseSensitive, ZRegExp::FixedString);
    EXPECT_EQ(fixed.indexIn(ZString("axb a.b")), 4);
}

// --- engine sharing and the cache ---

ZRegExpEngine *engineOf(const ZRegExp &rx)
{
    // The private holds the engine pointer first.
    return **reinterpret_cast<ZRegExpEngine *const *const *>(&rx);
}

TEST(ZRegExpCache, CopiesShareOneEngineAndSearchIndependently)
{
    const ZRegExp first(ZString("(b+)"));
    const ZRegExp copy(first);
    EXPECT_EQ(engineOf(first), engineOf(copy));
    // Copying adds a reference instead of compiling again. The captures belong to the object, so
    // the two searches below do not disturb each other.
    EXPECT_EQ(engineOf(first)->refCount, 2);
    EXPECT_EQ(first.indexIn(ZString("abbc")), 1);
    EXPECT_EQ(copy.indexIn(ZString("bx")), 0);
    EXPECT_TRUE(first.cap(1) == ZString("bb"));
    EXPECT_TRUE(copy.cap(1) == ZString("b"));
    // A copy made after a search reports that search.
    const ZRegExp later(first);
    EXPECT_EQ(later.matchedLength(), 2);
}

TEST(ZRegExpCache, ParkedEngineIsTakenBackAndLongPatternIsNot)
{
    ZRegExpEngine *parked;
    {
        const ZRegExp rx(ZString("cache-me-[0-9]+"));
        // Remembered just for comparing addresses. When the block ends the last user is gone and
        // the engine moves into the cache.
        parked = engineOf(rx);
    }
    const ZRegExp again(ZString("cache-me-[0-9]+"));
    EXPECT_EQ(engineOf(again), parked);
    // Taking an engine removes it from the cache, which keeps no reference of its own, so the new
    // object is the single user.
    EXPECT_EQ(parked->refCount, 1);
    // Another syntax or case sensitivity is another key.
    const ZRegExp insensitive(ZString("cache-me-[0-9]+"), Zu::CaseInsensitive);
    EXPECT_NE(engineOf(insensitive), parked);

    // Cost 4 + 388 / 4 = 101 exceeds the budget: such an engine is never parked.
    ZString longPattern;
    for (int i = 0; i < 388; ++i)
        longPattern.append(ZChar(ushort('a' + i % 26)));
    {
        const ZRegExp rx(longPattern);
    }
    ZRegExpEngineCache *cache = zRegExpEngineCacheInstance();
    ASSERT_NE(cache, nullptr);
    // The key names the settings a default object has, RegExp and case sensitive, so it would find
    // the engine had it been parked.
    EXPECT_EQ(cache->takeEngine(ZRegExpEngineKey { longPattern, 0, 1 }), nullptr);
    // One unit less brings the cost to 4 + 387 / 4 = 100 in whole numbers, which just fits.
    longPattern = ZString(longPattern.unicode(), 387);
    {
        const ZRegExp rx(longPattern);
    }
    ZRegExpEngine *kept = cache->takeEngine(ZRegExpEngineKey { longPattern, 0, 1 });
    EXPECT_NE(kept, nullptr);
    // takeEngine() hands the engine over, so the test has to delete it.
    delete kept;
}

TEST(ZRegExpCache, EvictsTheLeastRecentlyParked)
{
    // A cache of its own, so engines parked by other tests do not disturb the sums.
    ZRegExpEngineCache cache;
    auto key = [](const char *pattern) { return ZRegExpEngineKey { ZString(pattern), 0, 1 }; };
    auto engine = [] { return new ZRegExpEngine(Zu::CaseSensitive, false); };
    EXPECT_TRUE(cache.insertEngine(key("a"), engine(), 40));
    EXPECT_TRUE(cache.insertEngine(key("b"), engine(), 40));
    EXPECT_EQ(cache.totalCost(), 80);
    // 40 + 40 + 30 is 110, over the budget of 100, so the oldest entry a goes and 70 remain.
    EXPECT_TRUE(cache.insertEngine(key("c"), engine(), 30));
    EXPECT_EQ(cache.totalCost(), 70);
    EXPECT_EQ(cache.takeEngine(key("a")), nullptr);
    ZRegExpEngine *b = cache.takeEngine(key("b"));
    ASSERT_NE(b, nullptr);
    delete b;
    EXPECT_EQ(cache.totalCost(), 30);
    // Parking over an existing key replaces the engine there.
    EXPECT_TRUE(cache.insertEngine(key("c"), engine(), 10));
    EXPECT_EQ(cache.count(), 1);
    // The cost of the replaced engine is taken off first: 30 goes and 10 comes in.
    EXPECT_EQ(cache.totalCost(), 10);
    // An engine dearer than the whole budget is refused, and nothing is evicted to make room for
    // it.
    EXPECT_FALSE(cache.insertEngine(key("d"), engine(), 101));
    EXPECT_EQ(cache.count(), 1);
}

// An engine in use is not in the cache, so a second object with the same pattern cannot find it
// and compiles its own. Both are parked under one key when the block ends.
TEST(ZRegExpCache, TwoLiveObjectsCompileTwiceAndTheLastParkedStays)
{
    ZRegExpEngine *second;
    {
        const ZRegExp one(ZString("twice-[a-z]"));
        const ZRegExp two(ZString("twice-[a-z]"));
        EXPECT_NE(engineOf(one), engineOf(two));
        // Locals are destroyed in reverse order: two parks first, then one replaces that engine
        // under the same key.
        second = engineOf(one); // destroyed last, so parked last
    }
    const ZRegExp again(ZString("twice-[a-z]"));
    EXPECT_EQ(engineOf(again), second);
}

// A pattern over the caller's units is parked under a copy: the buffer may go
// (scribbled over first, so a dangling key would be seen without ASan too).
TEST(ZRegExpCache, KeyOfARawDataPatternOutlivesTheBuffer)
{
    const char text[] = "raw-[0-9]+-parked";
    // Leaves out the terminating zero, which is not part of the pattern; 17 units remain.
    const int size = int(sizeof text) - 1;
    auto rawBuffer = [&] {
        ZChar *units = new ZChar[size];
        for (int i = 0; i < size; ++i)
            units[i] = ZChar(ushort(text[i]));
        return units;
    };
    auto scribbleAndFree = [&](ZChar *units) {
        for (int i = 0; i < size; ++i)
            units[i] = ZChar(u'#');
        delete[] units;
    };

    ZRegExpEngine *parked;
    ZChar *units = rawBuffer();
    {
        // fromRawData() refers to the buffer without copying, so the pattern of this object lives
        // in units until the block ends.
        const ZRegExp rx(ZString::fromRawData(units, size));
        EXPECT_TRUE(rx.exactMatch(ZString("raw-42-parked")));
        parked = engineOf(rx);
    }
    scribbleAndFree(units);
    const ZRegExp again { ZString(text) };
    // The lookup compares texts. A key still pointing at the buffer would now read as "#" signs,
    // or freed memory, and not match.
    EXPECT_EQ(engineOf(again), parked);
    EXPECT_TRUE(again.exactMatch(ZString("raw-7-parked")));

    // A cache of its own, destroyed with raw-data keys still parked (as at exit),
    // after an eviction and a lookup that compare against them.
    ZChar *first = rawBuffer();
    ZChar *second = rawBuffer();
    {
        ZRegExpEngineCache cache;
        EXPECT_TRUE(cache.insertEngine(ZRegExpEngineKey { ZString::fromRawData(first, size), 0, 1 },
            new ZRegExpEngine(Zu::CaseSensitive, false), 60));
        // This key covers the first four units, "raw-", so the two raw keys differ although both
        // buffers hold the same text.
        EXPECT_TRUE(cache.insertEngine(ZRegExpEngineKey { ZString::fromRawData(second, 4), 0, 1 },
            new ZRegExpEngine(Zu::CaseSensitive, false), 10));
        scribbleAndFree(first);
        scribbleAndFree(second);
        EXPECT_TRUE(cache.insertEngine(ZRegExpEngineKey { ZString("other"), 0, 1 },
            new ZRegExpEngine(Zu::CaseSensitive, false), 50));
        // 60 + 10 + 50 is 120, so the first engine is evicted and the sum falls to 60.
        EXPECT_EQ(cache.count(), 2);
        // Found by its text although the buffer behind the inserted key is overwritten and freed,
        // so the cache holds a copy of it.
        ZRegExpEngine *taken = cache.takeEngine(ZRegExpEngineKey { ZString("raw-"), 0, 1 });
        EXPECT_NE(taken, nullptr);
        delete taken;
        EXPECT_EQ(cache.count(), 1);
    }
}

TEST(ZRegExp, SettingsReleaseTheEngineOnlyOnRealChanges)
{
    ZRegExp rx(ZString("abc"));
    ZRegExpEngine *engine = engineOf(rx);
    // The value 2 is neither of the named settings; it must count as no change from case
    // sensitive, so the engine stays.
    rx.setCaseSensitivity(Zu::CaseSensitivity(2));
    EXPECT_EQ(engineOf(rx), engine);
    rx.setPattern(ZString("abc"));
    EXPECT_EQ(engineOf(rx), engine);
    rx.setPattern(ZString("abd"));
    // A new pattern lets the engine go at once, and the next search builds one for it.
    EXPECT_EQ(engineOf(rx), nullptr);
    EXPECT_EQ(rx.indexIn(ZString("xabd")), 1);
    EXPECT_EQ(rx.captureCount(), 0);
}

// The debug text as a warning shows it on standard error, without the newline.
template <typename Write> std::string debugText(Write write)
{
    testing::internal::CaptureStderr();
    {
        // The inner block ends the life of the debug object before the captured text is fetched,
        // so the finished message is in it.
        ZDebug debug = ZMessageSender("zregexp_test.cpp", 1, "void test()").warning();
        write(debug);
    }
    std::string text = testing::internal::GetCapturedStderr();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(ZRegExp, DebugText)
{
    const ZRegExp wildcard(ZString("*.cpp"), Zu::CaseSensitive, ZRegExp::Wildcard);
    const ZRegExp quoted(ZString("a\"b\\d"));
    // Shows the number of the syntax and the pattern in quotes. The usual space follows, so the
    // next item is set apart.
    EXPECT_EQ(debugText([&](ZDebug &d) { d << wildcard << "next"; }),
        "ZRegExp(patternSyntax=1, pattern='\"*.cpp\"') next");
    // Quotes and backslashes in the pattern are escaped in the output: the five characters a,
    // quote, b, backslash, d print as seven.
    EXPECT_EQ(debugText([&](ZDebug &d) { d << quoted; }),
        "ZRegExp(patternSyntax=0, pattern='\"a\\\"b\\\\d\"')");
    // Spacing switched off before stays off afterwards.
    EXPECT_EQ(debugText([&](ZDebug &d) { d.nospace() << "[" << ZRegExp() << "]"; }),
        "[ZRegExp(patternSyntax=0, pattern='\"\"')]");
}

} // namespace
