// Differential tests: ZRegExp against the C library's POSIX regular expressions
// (regcomp/regexec with REG_EXTENDED) and against fnmatch(3) for wildcards.
//
// Only the syntax both sides share is generated: literals, ".", bracket classes,
// groups, alternation, the quantifiers * + ? {m} {m,} {m,n}, a caret at the start
// and a dollar at the end of a branch. Forms that POSIX leaves undefined (empty
// groups or alternatives, quantified anchors, quantifiers on quantifiers) are never
// generated. Only the whole match is compared: POSIX picks the leftmost start and,
// there, the longest match, and so does this engine in greedy mode; the
// sub-expression rules differ (POSIX takes the longest leftmost submatches, this
// engine its own preference rule), so group positions are not compared.
#include "testgenerator.h"
#include "zregexp.h"

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <regex.h>

#include <string>

namespace {

std::string randomAtom(Generator &gen, int depth);

std::string randomQuantifier(Generator &gen)
{
    switch (gen.next(9)) {
    case 0:
        return "*";
    case 1:
        return "+";
    case 2:
        return "?";
    case 3:
        return "{" + std::to_string(gen.next(3)) + "}";
    case 4:
        return "{" + std::to_string(gen.next(3)) + ",}";
    case 5: {
        const unsigned low = gen.next(3);
        return "{" + std::to_string(low) + "," + std::to_string(low + gen.next(3)) + "}";
    }
    default:
        return "";
    }
}

std::string randomAlternatives(Generator &gen, int depth)
{
    std::string pattern;
    const unsigned branches = 1 + gen.next(depth == 0 ? 3 : 2);
    for (unsigned b = 0; b < branches; ++b) {
        if (b > 0)
            pattern += "|";
        if (depth == 0 && gen.next(6) == 0)
            pattern += "^";
        const unsigned pieces = 1 + gen.next(3);
        for (unsigned p = 0; p < pieces; ++p)
            pattern += randomAtom(gen, depth) + randomQuantifier(gen);
        if (depth == 0 && gen.next(6) == 0)
            pattern += "$";
    }
    return pattern;
}

std::string randomAtom(Generator &gen, int depth)
{
    static const char *const classes[] = { "[ab]", "[^a]", "[a-c]", "[^bc]", "[]a]" };
    const unsigned kind = gen.next(10);
    if (kind < 5)
        return std::string(1, char('a' + gen.next(3)));
    if (kind == 5)
        return ".";
    if (kind < 8 || depth >= 2)
        return classes[gen.next(5)];
    return "(" + randomAlternatives(gen, depth + 1) + ")";
}

std::string randomSubject(Generator &gen, const char *alphabet, unsigned maxLength)
{
    const std::string letters(alphabet);
    std::string subject;
    const unsigned length = gen.next(maxLength + 1);
    for (unsigned i = 0; i < length; ++i)
        subject += letters[gen.next(unsigned(letters.size()))];
    return subject;
}

ZString toZString(const std::string &text)
{
    return ZString::fromLatin1(text.c_str(), int(text.size()));
}

TEST(ZRegExpDifferential, WholeMatchAgreesWithPosixExtended)
{
    Generator gen(20240611u);
    int compared = 0;
    int matched = 0;
    for (int p = 0; p < 1000; ++p) {
        const std::string pattern = randomAlternatives(gen, 0);
        regex_t posix;
        if (regcomp(&posix, pattern.c_str(), REG_EXTENDED) != 0)
            continue;
        const ZRegExp rx(toZString(pattern));
        for (int s = 0; s < 10; ++s) {
            const std::string subject = randomSubject(gen, "abc", 12);
            regmatch_t whole;
            const bool posixFound = regexec(&posix, subject.c_str(), 1, &whole, 0) == 0;
            const int position = rx.indexIn(toZString(subject));
            ++compared;
            SCOPED_TRACE("pattern \"" + pattern + "\" subject \"" + subject + "\"");
            ASSERT_EQ(position >= 0, posixFound);
            if (!posixFound)
                continue;
            ++matched;
            EXPECT_EQ(position, int(whole.rm_so));
            EXPECT_EQ(rx.matchedLength(), int(whole.rm_eo - whole.rm_so));
        }
        regfree(&posix);
    }
    // The generator must produce a meaningful mix, not mostly rejected patterns.
    EXPECT_GT(compared, 9000);
    EXPECT_GT(matched, compared / 4);
    EXPECT_LT(matched, compared);
}

std::string randomWildcard(Generator &gen, bool escaping)
{
    static const char *const pieces[]
        = { "a", "b", "*", "?", ".", "+", "[ab]", "[^a]", "[a-b]", "[]a]", "(" };
    std::string wildcard;
    const unsigned count = gen.next(6);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned kind = gen.next(13);
        if (kind < 11)
            wildcard += pieces[kind];
        else if (escaping)
            wildcard += kind == 11 ? "\\*" : "\\?";
        else
            wildcard += "\\";
    }
    return wildcard;
}

TEST(ZRegExpDifferential, WildcardExactMatchAgreesWithFnmatch)
{
    Generator gen(77u);
    for (int escaping = 0; escaping < 2; ++escaping) {
        const ZRegExp::PatternSyntax syntax
            = escaping ? ZRegExp::WildcardWithEscapes : ZRegExp::Wildcard;
        const int flags = escaping ? 0 : FNM_NOESCAPE;
        for (int p = 0; p < 500; ++p) {
            const std::string wildcard = randomWildcard(gen, escaping != 0);
            if (wildcard.empty())
                continue; // an empty wildcard converts to the null pattern
            const ZRegExp rx(toZString(wildcard), Zu::CaseSensitive, syntax);
            for (int s = 0; s < 10; ++s) {
                const std::string subject = randomSubject(gen, "ab.+*?\\(", 6);
                SCOPED_TRACE("wildcard \"" + wildcard + "\" subject \"" + subject + "\"");
                const bool expected = fnmatch(wildcard.c_str(), subject.c_str(), flags) == 0;
                EXPECT_EQ(rx.exactMatch(toZString(subject)), expected);
            }
        }
    }
}

} // namespace
