// Compilation of patterns: error texts (the first error only), validity, capture
// counts and the literal-search hints of the compiled engine.
#include "zregexp.h"
#include "zregexpengine_p.h"
#include "zregexpenginecache_p.h"

#include <gtest/gtest.h>

namespace {

struct CompileCase
{
    const char *pattern;
    int syntax;
    const char *error; // "" for a valid pattern
    int captures;
};

const CompileCase compileCases[] = {
    { "", ZRegExp::RegExp, "", 0 },
    { "[]a]", ZRegExp::RegExp, "", 0 },
    { "[^]a]", ZRegExp::RegExp, "", 0 },
    { "[a-]", ZRegExp::RegExp, "", 0 },
    { "[z-a]", ZRegExp::RegExp, "", 0 },
    { "[a-\\d]", ZRegExp::RegExp, "", 0 },
    { "a{2,4}", ZRegExp::RegExp, "", 0 },
    { "a{0}", ZRegExp::RegExp, "", 0 },
    { "a{,3}", ZRegExp::RegExp, "", 0 },
    { "a{1024}", ZRegExp::RegExp, "", 0 },
    { "(a){3}", ZRegExp::RegExp, "", 1 },
    { "(a)(?:b)((c)|d)", ZRegExp::RegExp, "", 3 },
    { "(a)(?:b)((c)|d)", ZRegExp::RegExp2, "", 3 },
    { "\\0101", ZRegExp::RegExp, "", 0 },
    { "\\x41\\x", ZRegExp::RegExp, "", 0 },
    { "\\p{Lu}", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "\\1", ZRegExp::RegExp, "", 0 },
    { "(a)\\1", ZRegExp::RegExp, "", 1 },
    { "\\14", ZRegExp::RegExp, "", 0 },
    { "(?=a){13}a", ZRegExp::RegExp, "", 0 },
    { "a(?=(b)(c))", ZRegExp::RegExp, "", 0 },
    { "\\p{Lu}\\P{N}\\p{IsBasicLatin}\\p{IsGothic}\\i\\C", ZRegExp::XmlSchemaRegExp, "", 0 },
    { "a{3,2}", ZRegExp::RegExp, "invalid interval", 0 },
    { "a{1025}", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "a{2", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "a{2,x}", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "a**", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "a*?", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "*a", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "a|+b", ZRegExp::RegExp, "bad repetition syntax", 0 },
    { "(+b)", ZRegExp::RegExp, "bad repetition syntax", 1 },
    { "\\0400", ZRegExp::RegExp, "invalid octal value", 0 },
    { "\\15", ZRegExp::RegExp, "met internal limit", 0 },
    { "\\1234567890123456789", ZRegExp::RegExp, "met internal limit", 0 },
    { "(?=a){14}a", ZRegExp::RegExp, "met internal limit", 0 },
    { "a(?", ZRegExp::RegExp, "bad lookahead syntax", 0 },
    { "(?x)", ZRegExp::RegExp, "bad lookahead syntax", 0 },
    { "a(?=b", ZRegExp::RegExp, "bad lookahead syntax", 0 },
    { "a(?=b{2,1})", ZRegExp::RegExp, "bad lookahead syntax", 0 },
    { "(?<=a)b", ZRegExp::RegExp, "lookbehinds not supported, see ZUBUG-2371", 0 },
    { "(?<!a)b", ZRegExp::RegExp, "lookbehinds not supported, see ZUBUG-2371", 0 },
    { "a)b", ZRegExp::RegExp, "missing left delim", 0 },
    { "a]", ZRegExp::RegExp, "missing left delim", 0 },
    { "a}", ZRegExp::RegExp, "missing left delim", 0 },
    { "ab\\", ZRegExp::RegExp, "unexpected end", 0 },
    { "[abc", ZRegExp::RegExp, "unexpected end", 0 },
    { "(abc", ZRegExp::RegExp, "unexpected end", 1 },
    { "[a\\b]", ZRegExp::RegExp, "bad char class syntax", 0 },
    { "[\\1]", ZRegExp::RegExp, "bad char class syntax", 0 },
    { "\\pL", ZRegExp::XmlSchemaRegExp, "bad char class syntax", 0 },
    { "\\p{Lu", ZRegExp::XmlSchemaRegExp, "unexpected end", 0 },
    { "\\p{Xy}", ZRegExp::XmlSchemaRegExp, "invalid category", 0 },
    { "\\p{}", ZRegExp::XmlSchemaRegExp, "invalid category", 0 },
    { "\\p{IsKlingon}", ZRegExp::XmlSchemaRegExp, "invalid category", 0 },
    // Only the first error stays.
    { "a{3,2}]\\0400", ZRegExp::RegExp, "invalid interval", 0 },
    { "]a{3,2}", ZRegExp::RegExp, "missing left delim", 0 },
};

ZRegExpEngineKey keyOf(const char *pattern, int syntax, Zu::CaseSensitivity cs = Zu::CaseSensitive)
{
    ZRegExpEngineKey key;
    key.pattern = ZString(pattern);
    key.patternSyntax = syntax;
    key.cs = cs;
    return key;
}

TEST(ZRegExpEngine, CompilesEdgePatternsWithTheirFirstError)
{
    for (const CompileCase &c : compileCases) {
        SCOPED_TRACE(c.pattern);
        const ZRegExpEngine engine(keyOf(c.pattern, c.syntax));
        const bool expectValid = *c.error == '\0';
        EXPECT_EQ(engine.isValid(), expectValid);
        EXPECT_TRUE(engine.errorString() == ZString(c.error))
            << "error text differs for " << c.pattern;
        if (expectValid) {
            EXPECT_EQ(engine.captureCount(), c.captures);
        }
    }
}

// An unclosed lookahead leaves its text to the engine around it, which meets the
// lookaheads nested in it again. Each place compiles once all the same: sixty
// levels compile at once (each level used to double the work), with the error of
// one level and the matches of a pattern of the same shape a few levels deep.
TEST(ZRegExpEngine, NestedUnclosedLookaheadsCompileOncePerPlace)
{
    std::string deep;
    for (int i = 0; i < 60; ++i)
        deep += "(?=a";
    const ZRegExpEngine engine(keyOf(deep.c_str(), ZRegExp::RegExp));
    EXPECT_FALSE(engine.isValid());
    EXPECT_TRUE(engine.errorString() == ZString("bad lookahead syntax"));
    ZRegExp rx(ZString(deep.c_str()));
    ZRegExp shallow(ZString("(?=a(?=a(?=a"));
    for (const char *subject : { "", "b", "a", "aaa", "baab", "ba" }) {
        SCOPED_TRACE(subject);
        EXPECT_EQ(rx.indexIn(ZString(subject)), shallow.indexIn(ZString(subject)));
        EXPECT_EQ(rx.matchedLength(), shallow.matchedLength());
    }
}

std::string repeated(const std::string &text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string nested(const char *open, int depth, const char *inner)
{
    return repeated(open, depth) + inner + repeated(")", depth);
}

std::string alternatives(int count, const char *alternative)
{
    std::string out = alternative;
    for (int i = 1; i < count; ++i)
        out += std::string("|") + alternative;
    return out;
}

// "(\\b|^|\\b|...)": each alternative nests the alternation of anchors one deeper.
std::string anchorAlternatives(int count)
{
    std::string out = "(\\b";
    for (int i = 1; i < count; ++i)
        out += i % 2 ? "|^" : "|\\b";
    return out + ")";
}

std::string text(const ZString &string)
{
    return string.toLatin1().constData();
}

// The limits that keep a pattern from taking the stack, the memory or the time of
// the process: a pattern at a limit compiles, one past it is refused for its size,
// and the refusal comes before the work that it would take (nothing larger than
// the limit is built).
TEST(ZRegExpEngine, PatternsPastTheLimitsAreRefusedForTheirSize)
{
    const std::string nesting = "groups and lookaheads nested more than 256 deep";
    const std::string anchors = "alternatives of anchors nested more than 1024 deep";
    const auto expansion = [](size_t patternLength) {
        return "it would build more than " + std::to_string(16384 + 4 * patternLength)
            + " states and transitions";
    };
    // 9000 nested groups used to end the process on the stack.
    const std::string deepGroups = nested("(", 9000, "a");
    const std::string nestedIntervals = "(a{1,1000}){1,1000}b";
    const std::string emptyCopies = "(((){1000}){1000}){1000}";
    const std::string optionalCopies = "(a?){1000}";
    struct Case
    {
        const char *name;
        std::string pattern;
        std::string error; // empty for a valid pattern
    } const cases[] = {
        { "groups at the limit", nested("(", 256, "a"), "" },
        { "groups past it", nested("(", 257, "a"), nesting },
        { "9000 groups", deepGroups, nesting },
        { "non-capturing groups past it", nested("(?:", 257, "a"), nesting },
        { "lookaheads at the limit", nested("(?=", 256, "a"), "" },
        // A lookahead's sub-pattern counts on from its place; the limit is the
        // whole pattern's error, not the lookahead's syntax error.
        { "lookaheads past it", nested("(?=", 257, "a"), nesting },
        { "groups inside lookaheads past it", nested("(?!", 128, nested("(", 129, "a").c_str()),
            nesting },
        { "deep groups in an interval", "(" + nested("(", 256, "a") + "){3}", nesting },
        { "nested intervals", nestedIntervals, expansion(nestedIntervals.size()) },
        { "nested intervals within the limit", "(a{1,30}){1,30}b", "" },
        { "copies of empty groups", emptyCopies, expansion(emptyCopies.size()) },
        { "copies of an optional unit", optionalCopies, expansion(optionalCopies.size()) },
        { "one long interval", ".{1024}", "" },
        // A long pattern may build in proportion to its length.
        { "a long list of alternatives", "(" + alternatives(20000, "word") + ")", "" },
        { "anchor alternatives at the limit", anchorAlternatives(1025) + "a", "" },
        { "anchor alternatives past it", anchorAlternatives(1026) + "a", anchors },
        // 30000 used to end the process on the stack.
        { "30000 anchor alternatives", anchorAlternatives(30000) + "a", anchors },
        // The first error stays: a syntax error before a limit is only invalid.
        { "syntax error first", "a{3,2}" + deepGroups, "invalid interval" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZRegExpEngine engine(keyOf(c.pattern.c_str(), ZRegExp::RegExp));
        EXPECT_EQ(engine.isValid(), c.error.empty());
        EXPECT_EQ(text(engine.errorString()), c.error);
        EXPECT_EQ(engine.exceedsLimits(), !c.error.empty() && c.error != "invalid interval");
        EXPECT_LE(engine.numStates(), 16384 + 4 * int(c.pattern.size()));
    }
}

// A range written backwards is read with its ends swapped, and said once.
TEST(ZRegExpEngine, BackwardRangesAreRemarked)
{
    struct Case
    {
        const char *pattern;
        const char *remark;
    } const cases[] = {
        { "[a-z]", "" },
        { "[z-a]", "the range z-a runs backwards (read as a-z)" },
        { "x[9-0]y[z-a]", "the range 9-0 runs backwards (read as 0-9)" },
        { "[%-!]", "the range %-! runs backwards (read as !-%)" },
        { "[a-a]", "" },
        // A range inside a lookahead is remarked on the whole pattern, the
        // earliest in the pattern first.
        { "a(?=[z-a])", "the range z-a runs backwards (read as a-z)" },
        { "(?=x(?![9-0]))[z-a]", "the range 9-0 runs backwards (read as 0-9)" },
        { "[9-0](?=[z-a])", "the range 9-0 runs backwards (read as 0-9)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        const ZRegExpEngine engine(keyOf(c.pattern, ZRegExp::RegExp));
        EXPECT_TRUE(engine.isValid());
        EXPECT_EQ(text(engine.remark()), c.remark);
    }
    ZRegExp rx(ZString("[z-a]+"));
    EXPECT_TRUE(rx.exactMatch(ZString("abz")));
}

TEST(ZRegExpEngine, LiteralHints)
{
    struct HintCase
    {
        const char *pattern;
        bool trivial;
        const char *goodString;
        int minimumLength;
        bool caretAnchored;
    };
    const HintCase cases[] = {
        { "abc", true, "abc", 3, false },
        { "x+abcd", false, "x", 5, false },
        { "abcx+", false, "abcx", 4, false },
        { "(ab|cd)efg", false, "efg", 5, false },
        { "^ab", false, "ab", 2, true },
        { "^a|b", false, "", 1, false },
        { "a*", false, "", 0, false },
    };
    for (const HintCase &c : cases) {
        SCOPED_TRACE(c.pattern);
        const ZRegExpEngine engine(keyOf(c.pattern, ZRegExp::RegExp));
        EXPECT_EQ(engine.isTrivial(), c.trivial);
        EXPECT_TRUE(engine.goodStringHint() == ZString(c.goodString));
        EXPECT_EQ(engine.minimumLength(), c.minimumLength);
        EXPECT_EQ(engine.isCaretAnchored(), c.caretAnchored);
    }
}

TEST(ZRegExpEngine, CaseInsensitiveGoodStringIsLowerCased)
{
    const ZRegExpEngine engine(keyOf("ABCX+", ZRegExp::RegExp, Zu::CaseInsensitive));
    EXPECT_TRUE(engine.goodStringHint() == ZString("abcx"));
}

TEST(ZRegExpEngine, IntervalCopiesDoNotCapture)
{
    const ZRegExpEngine engine(keyOf("((a)b){2,3}", ZRegExp::RegExp));
    EXPECT_TRUE(engine.isValid());
    EXPECT_EQ(engine.captureCount(), 2);
}

} // namespace
