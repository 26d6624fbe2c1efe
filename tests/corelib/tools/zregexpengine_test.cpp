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
