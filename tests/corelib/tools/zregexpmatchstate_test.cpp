// Searches over a compiled engine: the memo of failed runs against the plain search
// that runs the automaton in full from every start position, over random patterns
// and subjects, and searches over long subjects of the shapes that restarting at
// every position makes quadratic.
#include "testgenerator.h"
#include "zregexp.h"
#include "zregexpengine_p.h"
#include "zregexpenginecache_p.h"
#include "zregexpmatchstate_p.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>

namespace {

std::string randomRegExp(Generator &gen, int depth);

std::string randomQuantifier(Generator &gen)
{
    static const char *const quantifiers[] = { "*", "+", "?", "{0,2}", "{1,3}", "{2}", "{2,}" };
    if (gen.next(3) != 0)
        return "";
    return quantifiers[gen.next(7)];
}

std::string randomRegExpAtom(Generator &gen, int depth)
{
    static const char *const atoms[]
        = { "a", "b", "c", "A", " ", ".", "[ab]", "[^a]", "\\w", "\\s", "\\d", "[a-c]" };
    static const char *const anchors[] = { "^", "$", "\\b", "\\B" };
    const unsigned kind = gen.next(20);
    if (kind < 12)
        return atoms[kind];
    if (kind < 14)
        return anchors[gen.next(4)];
    if (kind == 14)
        return gen.next(2) ? "\\1" : "\\2";
    if (depth >= 2)
        return "a";
    static const char *const openers[] = { "(", "(", "(?:", "(?=", "(?!" };
    return openers[gen.next(5)] + randomRegExp(gen, depth + 1) + ")";
}

std::string randomRegExp(Generator &gen, int depth)
{
    std::string pattern;
    const unsigned branches = 1 + (gen.next(4) == 0 ? gen.next(3) : 0);
    for (unsigned b = 0; b < branches; ++b) {
        if (b > 0)
            pattern += "|";
        const unsigned pieces = 1 + gen.next(depth == 0 ? 5 : 3);
        for (unsigned p = 0; p < pieces; ++p) {
            const std::string atom = randomRegExpAtom(gen, depth);
            // Quantified anchors and lookaheads are errors; keep most patterns valid.
            const bool quantifiable = atom != "^" && atom != "$" && atom[0] != '\\'
                ? atom.compare(0, 3, "(?=") != 0 && atom.compare(0, 3, "(?!") != 0
                : atom == "\\w" || atom == "\\s" || atom == "\\d";
            pattern += atom + (quantifiable ? randomQuantifier(gen) : "");
        }
    }
    return pattern;
}

std::string randomWildcard(Generator &gen)
{
    static const char *const pieces[] = { "a", "b", "*", "*", "?", "[ab]", "[^a]", "\\*", "." };
    std::string wildcard;
    const unsigned count = 1 + gen.next(5);
    for (unsigned i = 0; i < count; ++i)
        wildcard += pieces[gen.next(9)];
    return wildcard;
}

std::string randomText(Generator &gen, const char *alphabet, unsigned maxLength)
{
    const std::string letters(alphabet);
    std::string text;
    const unsigned length = gen.next(maxLength + 1);
    for (unsigned i = 0; i < length; ++i)
        text += letters[gen.next(unsigned(letters.size()))];
    return text;
}

ZString toZString(const std::string &text)
{
    return ZString::fromLatin1(text.c_str(), int(text.size()));
}

std::string recordText(const ZRegExpMatchState &state)
{
    std::string text;
    for (int i = 0; i < state.capturedSize; ++i)
        text += std::to_string(state.captured[i]) + " ";
    return text;
}

// One pattern in all its settings, searched three ways: with the memo, without it,
// and by the loop the search stands for: one anchored run at every start position
// from the offset on, the first that matches giving the record.
class ThreeWaySearch
{
public:
    ThreeWaySearch(const ZString &pattern, int syntax, Zu::CaseSensitivity cs, size_t memoLimit)
        : engine(ZRegExpEngineKey { pattern, syntax, cs })
    {
        withMemo.prepare(&engine);
        withMemo.memoLimit = memoLimit;
        plain.prepare(&engine);
        plain.failedRunMemo = false;
        anchored.prepare(&engine);
    }

    // Empty when the three agree, else the three records.
    std::string disagreement(const ZString &subject, int offset, bool minimal, int caretIndex)
    {
        const ZChar *units = subject.unicode();
        const int length = subject.size();
        withMemo.match(units, length, offset, minimal, false, caretIndex);
        plain.match(units, length, offset, minimal, false, caretIndex);
        std::string expected = "no match";
        if (offset >= 0 && offset <= length - engine.minimumLength()) {
            for (int from = offset; from <= length - engine.minimumLength(); ++from) {
                anchored.match(units, length, from, minimal, true, caretIndex);
                if (anchored.captured[0] != -1) {
                    expected = recordText(anchored);
                    break;
                }
            }
        }
        const std::string memoRecord
            = withMemo.captured[0] == -1 ? "no match" : recordText(withMemo);
        const std::string plainRecord = plain.captured[0] == -1 ? "no match" : recordText(plain);
        if (memoRecord == plainRecord && plainRecord == expected)
            return "";
        return "memo: " + memoRecord + " plain: " + plainRecord + " restart loop: " + expected;
    }

    const ZRegExpEngine &compiled() const { return engine; }

private:
    ZRegExpEngine engine;
    ZRegExpMatchState withMemo;
    ZRegExpMatchState plain;
    ZRegExpMatchState anchored;
};

struct Mix
{
    int searches = 0;
    int matched = 0;
    int validPatterns = 0;
};

void compareOnRandomSubjects(ThreeWaySearch &search, Generator &gen, const std::string &pattern,
    const char *alphabet, unsigned maxLength, Mix &mix)
{
    mix.validPatterns += search.compiled().isValid() ? 1 : 0;
    for (int s = 0; s < 6; ++s) {
        const std::string text = randomText(gen, alphabet, maxLength);
        const ZString subject = toZString(text);
        const int offset = gen.next(4) == 0 ? int(gen.next(unsigned(text.size()) + 2)) : 0;
        const int carets[] = { 0, offset, -1 };
        const int caretIndex = carets[gen.next(3)];
        const bool minimal = gen.next(2) != 0;
        const std::string difference = search.disagreement(subject, offset, minimal, caretIndex);
        ASSERT_EQ(difference, "") << "pattern \"" << pattern << "\" subject \"" << text
                                  << "\" offset " << offset << " caret " << caretIndex
                                  << (minimal ? " minimal" : " greedy");
        ++mix.searches;
    }
}

TEST(ZRegExpMatchState, MemoSearchAgreesWithRestartingAtEveryPosition)
{
    Generator gen(4711u);
    Mix mix;
    for (int p = 0; p < 3000; ++p) {
        const std::string pattern = randomRegExp(gen, 0);
        const int syntax = gen.next(3) == 0 ? ZRegExp::RegExp2 : ZRegExp::RegExp;
        const Zu::CaseSensitivity cs = gen.next(3) == 0 ? Zu::CaseInsensitive : Zu::CaseSensitive;
        // Every fourth pattern gets the smallest memo, whose window of 64 positions
        // is shorter than the subject and slides.
        const bool smallWindow = p % 4 == 0;
        ThreeWaySearch search(toZString(pattern), syntax, cs, smallWindow ? 1 : size_t(4) << 20);
        compareOnRandomSubjects(search, gen, pattern, "aabbcA 1_", smallWindow ? 200 : 24, mix);
        if (HasFatalFailure())
            return;
        if (search.compiled().isValid() && gen.next(2) == 0) {
            // The same pattern on subjects rich in its own units finds more matches.
            compareOnRandomSubjects(search, gen, pattern, "ab", 16, mix);
            if (HasFatalFailure())
                return;
        }
    }
    // The generator must give a meaningful mix: mostly valid patterns, many of which
    // match, many of which do not.
    EXPECT_GT(mix.validPatterns, 2000);
    EXPECT_GT(mix.searches, 18000);
}

TEST(ZRegExpMatchState, MemoSearchAgreesForWildcardsAndFixedStrings)
{
    Generator gen(1234u);
    Mix mix;
    for (int p = 0; p < 600; ++p) {
        const int syntaxes[]
            = { ZRegExp::Wildcard, ZRegExp::WildcardWithEscapes, ZRegExp::FixedString };
        const int syntax = syntaxes[p % 3];
        const std::string pattern = syntax == ZRegExp::FixedString
            ? randomText(gen, "ab.*(", 3) + "a"
            : randomWildcard(gen);
        const Zu::CaseSensitivity cs = gen.next(2) == 0 ? Zu::CaseInsensitive : Zu::CaseSensitive;
        ThreeWaySearch search(toZString(pattern), syntax, cs, p % 2 ? 1 : size_t(4) << 20);
        compareOnRandomSubjects(search, gen, pattern, "abAB.*(", p % 2 ? 150 : 20, mix);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(mix.validPatterns, 600);
}

// Long subjects of the quadratic shapes: the search must finish (the test run's
// time limit catches a return to quadratic work) with the same result.
const int LongLength = 1 << 16;

ZString repeated(const char *unit, int times)
{
    ZString text;
    const ZString piece = ZString::fromLatin1(unit);
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(ZRegExpMatchState, LongSubjectsWithoutAMatch)
{
    struct Case
    {
        const char *pattern;
        Zu::CaseSensitivity cs;
        ZRegExp::PatternSyntax syntax;
        const char *unit;
    };
    const Case cases[] = {
        { "a.*b", Zu::CaseSensitive, ZRegExp::RegExp, "a" },
        { "A.*B", Zu::CaseInsensitive, ZRegExp::RegExp, "a" },
        { "(a|c)[^b]*b", Zu::CaseSensitive, ZRegExp::RegExp2, "ac" },
        { "x\\w+;", Zu::CaseSensitive, ZRegExp::RegExp, "x1" },
        { "\\w+\\s*=", Zu::CaseSensitive, ZRegExp::RegExp, "ab" },
        { "a*b", Zu::CaseSensitive, ZRegExp::Wildcard, "a" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        const ZString subject = repeated(c.unit, LongLength / int(strlen(c.unit)));
        for (int minimal = 0; minimal < 2; ++minimal) {
            ZRegExp rx(ZString::fromLatin1(c.pattern), c.cs, c.syntax);
            rx.setMinimal(minimal != 0);
            EXPECT_EQ(rx.indexIn(subject), -1);
            EXPECT_EQ(rx.matchedLength(), -1);
            EXPECT_FALSE(rx.searchGaveUp());
        }
    }
}

TEST(ZRegExpMatchState, LongSubjectWithOneLateMatch)
{
    // Every start on the first line runs to its end and fails; the match and its
    // captures are those of the second line's start.
    const ZString lines = repeated("a", LongLength) + ZString::fromLatin1("\na7");
    ZRegExp rx(ZString::fromLatin1("(a)[^\n]*(\\d)"));
    EXPECT_EQ(rx.indexIn(lines), LongLength + 1);
    EXPECT_EQ(rx.matchedLength(), 2);
    EXPECT_EQ(rx.capturedTexts(),
        ZStringList() << ZString::fromLatin1("a7") << ZString::fromLatin1("a")
                      << ZString::fromLatin1("7"));

    const ZString subject = repeated("a", LongLength) + ZString::fromLatin1("xyb");
    ZRegExp wide(ZString::fromLatin1("a[ax]*y"));
    EXPECT_EQ(wide.indexIn(subject), 0);
    EXPECT_EQ(wide.matchedLength(), LongLength + 2);
    wide.setMinimal(true);
    EXPECT_EQ(wide.indexIn(subject, 5), 5);
    EXPECT_EQ(wide.matchedLength(), LongLength - 5 + 2);
}

TEST(ZRegExpMatchState, LongSubjectLoopsOverMatches)
{
    // One long word, then an assignment: every search of the loop runs from each
    // start of the word to its end and fails there.
    const ZString subject = repeated("ab", LongLength / 2) + ZString::fromLatin1(" c=d");
    const ZRegExp assignment(ZString::fromLatin1("\\w+\\s*="));
    EXPECT_EQ(subject.indexOf(assignment), LongLength + 1);
    const ZStringList parts = subject.split(assignment);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(1), ZString::fromLatin1("d"));
    EXPECT_EQ(subject.section(assignment, 1, 1), ZString::fromLatin1("d"));
}

// "(?=(\\b|^|\\b|...)(?=(\\b|^|...)...a))": lookaheads nested to the limit, each
// holding alternatives of anchors nested to theirs. Testing the anchors walks the
// alternation in every lookahead while the lookaheads inside are asked: the walk
// must not take the stack (it used to recurse once per alternative, at every
// level of lookahead).
TEST(ZRegExpMatchState, DeepAnchorAlternativesInNestedLookaheads)
{
    std::string anchors = "(\\b";
    for (int i = 1; i < 1000; ++i)
        anchors += i % 2 ? "|^" : "|\\b";
    anchors += ")";
    std::string pattern = "a";
    for (int level = 0; level < 255; ++level)
        pattern = "(?=" + anchors + pattern + ")";
    ZRegExp rx(toZString(pattern));
    ASSERT_TRUE(rx.isValid()) << rx.errorString().toLatin1().constData();
    EXPECT_EQ(rx.indexIn(ZString::fromLatin1("a")), 0);
    EXPECT_EQ(rx.indexIn(ZString::fromLatin1("b")), -1);
    EXPECT_FALSE(rx.searchGaveUp());
}

// A lookahead inside a repetition is asked at every position by every thread, and
// one nested in such a lookahead is asked again for every position of every run
// of the outer one: the work grew with the cube of the subject's length (about ten
// seconds for a thousand units here). Each lookahead answers once per position.
TEST(ZRegExpMatchState, LookaheadsInRepetitionsAnswerOncePerPosition)
{
    const char *const patterns[] = {
        "(?:(?!.*b).)*",
        "(?:(?!(?:(?!.*b).)*c).)*",
        "(?:(?!(?:(?!(?:(?!.*b).)*c).)*d).)*",
    };
    for (const char *pattern : patterns) {
        SCOPED_TRACE(pattern);
        ZRegExp rx(ZString::fromLatin1(pattern));
        const ZString subject = repeated("a", 2000);
        EXPECT_TRUE(rx.exactMatch(subject));
        EXPECT_FALSE(rx.searchGaveUp());

        // The answers kept agree with asking every time, also past a memo limit
        // too small to keep them.
        ThreeWaySearch smallSubjects(
            ZString::fromLatin1(pattern), ZRegExp::RegExp, Zu::CaseSensitive, size_t(4) << 20);
        ThreeWaySearch noRoom(ZString::fromLatin1(pattern), ZRegExp::RegExp, Zu::CaseSensitive, 1);
        for (const char *text : { "", "a", "ab", "abc", "aabcd", "bcda", "cab", "aaaaadcb" }) {
            for (int offset = 0; offset < 2; ++offset) {
                EXPECT_EQ(
                    smallSubjects.disagreement(ZString::fromLatin1(text), offset, false, 0), "")
                    << text;
                EXPECT_EQ(noRoom.disagreement(ZString::fromLatin1(text), offset, true, 0), "")
                    << text;
            }
        }
    }
}

// What no memo keeps linear is bounded by the work a search may do: a search
// with back-references starts again at every position and compares its captures
// at every step, which for these patterns over a run of one unit grew with the
// cube of its length (minutes for a few thousand units). Past the bound the
// search reports no match and says it gave up; the patterns that real texts meet
// are far from it.
TEST(ZRegExpMatchState, SearchesPastTheirWorkGiveUp)
{
    const ZString run = repeated("a", 3200);
    for (const char *pattern : { "(.*)\\1{1,10}b", "((a*)\\2)*b" }) {
        SCOPED_TRACE(pattern);
        ZRegExp rx(ZString::fromLatin1(pattern));
        EXPECT_EQ(rx.indexIn(run), -1);
        EXPECT_TRUE(rx.searchGaveUp());
        EXPECT_EQ(rx.matchedLength(), -1);
        // The outcome belongs to the last search.
        EXPECT_EQ(rx.indexIn(ZString::fromLatin1("xaab")), 1);
        EXPECT_FALSE(rx.searchGaveUp());
    }

    // Repeated words and quoted texts in a long text, and a whole-text match.
    ZString text;
    for (int i = 0; i < 2000; ++i)
        text += ZString::fromLatin1("int value") + ZString::number(i)
            + ZString::fromLatin1(" = 'x';\n");
    const ZString doubled = text + ZString::fromLatin1("the the end");
    struct Case
    {
        const char *pattern;
        int found; // -1 for a whole-text match expected to succeed
    } const cases[] = {
        { "(\\w+) \\1\\b", doubled.size() - 11 },
        { "(['\"])[^'\"]*\\1", 13 },
        { "<(\\w+)>.*</\\1>", -2 },
        { ".*(\\w+) \\1.*", -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        ZRegExp rx(ZString::fromLatin1(c.pattern));
        if (c.found == -1)
            EXPECT_TRUE(rx.exactMatch(doubled));
        else
            EXPECT_EQ(rx.indexIn(doubled), c.found == -2 ? -1 : c.found);
        EXPECT_FALSE(rx.searchGaveUp());
    }
}

// The work bound grows with the pattern and the subject (sixteen passes) between a
// floor and a ceiling: a search of a large pattern over a long subject (an
// alternative of 200 words, 20,000 units, over 256 Ki units took over a minute
// without giving up) stops at the ceiling, in a few seconds at most.
TEST(ZRegExpMatchState, TheWorkBoundLiesBetweenAFloorAndACeiling)
{
    ZString words = ZString::fromLatin1("(?:");
    for (int i = 1; i < 200; ++i)
        words += ZString(i, ZChar('a')) + ZString::fromLatin1(i + 1 < 200 ? "c|" : "c)");
    const ZRegExpEngine large(ZRegExpEngineKey { words, ZRegExp::RegExp, Zu::CaseSensitive });
    const ZRegExpEngine small(
        ZRegExpEngineKey { ZString::fromLatin1("a.*b"), ZRegExp::RegExp, Zu::CaseSensitive });
    ASSERT_TRUE(large.isValid());
    EXPECT_EQ(ZRegExpMatchState::searchWork(&large, 256 * 1024), ZRegExpMatchState::MaxSearchWork);
    EXPECT_EQ(ZRegExpMatchState::searchWork(&large, INT_MAX), ZRegExpMatchState::MaxSearchWork);
    EXPECT_EQ(ZRegExpMatchState::searchWork(&small, 1000), ZRegExpMatchState::MinSearchWork);
    EXPECT_EQ(ZRegExpMatchState::searchWork(&small, -1), ZRegExpMatchState::MinSearchWork);
    // In between, sixteen passes over the subject: the bound grows with it.
    int between = 0;
    long long previous = 0;
    for (int length = 1 << 20; length <= 8 << 20; length += 1 << 16) {
        const long long work = ZRegExpMatchState::searchWork(&small, length);
        EXPECT_GE(work, previous);
        previous = work;
        if (work > ZRegExpMatchState::MinSearchWork && work < ZRegExpMatchState::MaxSearchWork)
            ++between;
    }
    EXPECT_GT(between, 2);

    // A search that gives up has done its bound, and no more than a step past it.
    ZRegExpMatchState state;
    state.prepare(&large);
    const ZString run(256 * 1024, ZChar('a'));
    state.workLimit = 1 << 20;
    state.match(run.unicode(), run.size(), 0, false, false, 0);
    EXPECT_TRUE(state.gaveUp);
    EXPECT_GT(state.workDone, 1 << 20);
    EXPECT_LT(state.workDone, (1 << 20) + 100000);
}

} // namespace
