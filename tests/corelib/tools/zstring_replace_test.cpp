#include "zregexp.h"
#include "zstring.h"

#include <gtest/gtest.h>

#include <regex.h>

#include <string>

namespace {

std::u16string units(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

ZString str(const char16_t *text)
{
    return ZString(reinterpret_cast<const ZChar *>(text), -1);
}

ZString str(const std::u16string &text)
{
    return ZString(reinterpret_cast<const ZChar *>(text.data()), int(text.size()));
}

// Every non-overlapping occurrence from the left, the obvious way.
std::u16string referenceReplace(
    std::u16string text, const std::u16string &before, const std::u16string &after)
{
    std::u16string out;
    size_t from = 0;
    for (size_t hit; (hit = text.find(before, from)) != std::u16string::npos;
         from = hit + before.size())
        out += text.substr(from, hit - from) + after;
    return out + text.substr(from);
}

TEST(ZStringReplace, SmallCases)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *before;
        const char16_t *after;
        Zu::CaseSensitivity cs;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"aaa", u"a", u"bb", Zu::CaseSensitive, u"bbbbbb" },
        { u"aaaa", u"aa", u"b", Zu::CaseSensitive, u"bb" },
        { u"", u"", u"x", Zu::CaseSensitive, u"x" },
        { u"ab", u"", u"-", Zu::CaseSensitive, u"-a-b-" },
        { u"aAa", u"A", u"x", Zu::CaseInsensitive, u"xxx" },
        { u"aAa", u"A", u"x", Zu::CaseSensitive, u"axa" },
        { u"Hello hELLO", u"hello", u"bye", Zu::CaseInsensitive, u"bye bye" },
        { u"abc", u"", u"", Zu::CaseSensitive, u"abc" },
        { u"", u"a", u"x", Zu::CaseSensitive, u"" },
        { u"abc", u"abcd", u"x", Zu::CaseSensitive, u"abc" },
    };
    for (const Case &c : cases) {
        ZString s = str(c.text);
        EXPECT_EQ(units(s.replace(str(c.before), str(c.after), c.cs)), c.expected);
        const ZByteArray before = str(c.before).toLatin1();
        const ZByteArray after = str(c.after).toLatin1();
        ZString latin1 = str(c.text);
        latin1.replace(ZLatin1String(before), ZLatin1String(after), c.cs);
        EXPECT_EQ(units(latin1), c.expected);
    }

    ZString units1 = str(u"a.b.c");
    units1.replace(ZChar('.'), ZChar('/'));
    EXPECT_EQ(units(units1), u"a/b/c");
    ZString folded = str(u"xAxa");
    folded.replace(ZChar('a'), ZChar('-'), Zu::CaseInsensitive);
    EXPECT_EQ(units(folded), u"x-x-");
    // A unit replaced by itself leaves a shared text shared, unless the case
    // is folded: then the other case still becomes the unit.
    const ZString path = str(u"a/b/c");
    ZString same = path;
    same.replace(ZChar('/'), ZChar('/'));
    same.replace(ZChar('/'), ZString(ZLatin1String("/")));
    EXPECT_TRUE(same.isSharedWith(path));
    ZString caseFolded = str(u"aAa");
    caseFolded.replace(ZChar('a'), ZChar('a'), Zu::CaseInsensitive);
    EXPECT_EQ(units(caseFolded), u"aaa");
    ZString shared = str(u"a.b");
    const ZString keeper = shared;
    shared.replace(ZChar('.'), ZLatin1String("::"));
    EXPECT_EQ(units(shared), u"a::b");
    EXPECT_EQ(units(keeper), u"a.b");
    ZString self = str(u"ab");
    self.replace(ZChar('a'), self);
    EXPECT_EQ(units(self), u"abb");
}

TEST(ZStringReplace, Removal)
{
    ZString s = str(u"aaa");
    EXPECT_EQ(units(s.remove(str(u"aa"))), u"a");
    s = str(u"banana");
    EXPECT_EQ(units(s.remove(ZChar('a'))), u"bnn");
    s = str(u"bAnana");
    EXPECT_EQ(units(s.remove(ZChar('a'), Zu::CaseInsensitive)), u"bnn");
    s = str(u"xABxab");
    EXPECT_EQ(units(s.remove(str(u"ab"), Zu::CaseInsensitive)), u"xx");
    s = str(u"abc");
    EXPECT_EQ(units(s.remove(s)), u"");
    s = str(u"abc");
    EXPECT_EQ(units(s.remove(ZString())), u"abc");
}

// 3000 occurrences span three batches; before and after are read from the string
// that is being rewritten.
TEST(ZStringReplace, BatchesWithArgumentsInsideTheString)
{
    struct Case
    {
        std::u16string before;
        std::u16string after;
        Zu::CaseSensitivity cs;
    };
    const Case cases[] = {
        { u"a", u"", Zu::CaseSensitive }, // shrinking to nothing
        { u"ab", u"X", Zu::CaseSensitive }, // shrinking
        { u"a", u"Z", Zu::CaseSensitive }, // equal
        { u"abc", u"XYZ", Zu::CaseSensitive }, // equal, longer runs
        { u"a", u"XYZ", Zu::CaseSensitive }, // growing
        { u"ab", u"WXYZ", Zu::CaseSensitive }, // growing
        { u"ab", u"Q", Zu::CaseInsensitive }, // folded
    };
    for (const Case &c : cases) {
        // after | before | before. before. ... (3000 times)
        std::u16string text = c.after + u"|" + c.before + u"|";
        for (int i = 0; i < 3000; ++i)
            text += (i % 2 && c.cs == Zu::CaseInsensitive) ? u"AB." : c.before + u".";
        std::u16string expected;
        if (c.cs == Zu::CaseSensitive) {
            expected = referenceReplace(text, c.before, c.after);
        } else {
            expected = referenceReplace(referenceReplace(text, u"AB", c.after), c.before, c.after);
        }

        ZString s = str(text);
        const ZChar *after = s.constData();
        const ZChar *before = s.constData() + c.after.size() + 1;
        s.replace(before, int(c.before.size()), after, int(c.after.size()), c.cs);
        EXPECT_EQ(units(s), expected) << int(c.before.size()) << " -> " << int(c.after.size());
    }

    // The one-unit form over many batches, growing.
    std::u16string text;
    for (int i = 0; i < 3000; ++i)
        text += u"-x";
    ZString s = str(text);
    s.replace(ZChar('x'), str(u"[x]"));
    EXPECT_EQ(units(s), referenceReplace(text, u"x", u"[x]"));
}

std::string ascii(const ZString &s)
{
    return s.toLatin1().constData();
}

TEST(ZStringReplace, RegExpBackReferences)
{
    struct Case
    {
        const char16_t *pattern;
        const char16_t *text;
        const char16_t *after;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"(a)(b)", u"ab", u"x\\2\\1y", u"xbay" },
        { u"(a)(b)", u"ab", u"\\3\\0", u"\\3\\0" }, // beyond the captures, and zero
        { u"(a)(b)", u"ab", u"\\\\1", u"\\a" }, // a backslash does not escape one
        { u"(a)(b)", u"ab", u"\\", u"\\" }, // a lone backslash at the end
        { u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", u"abcdefghijkl", u"<\\12>", u"<l>" },
        { u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", u"abcdefghijk", u"<\\12>", u"<a2>" },
        { u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", u"abcdefghijk", u"\\11\\1", u"ka" },
        { u"(\\w)(\\d)", u"a1b2-c3", u"\\2\\1", u"1a2b-3c" },
        { u"(x*)", u"ab", u"<\\1>", u"<>a<>b<>" }, // empty matches everywhere
        { u"^(a)", u"aaa", u"[\\1]", u"[a]aa" }, // the caret holds at the start only,
        { u"^a(x*)", u"aaa", u"\\1", u"aa" }, // also when the next search starts at 0
        { u"(a)|(b)", u"ab", u"[\\1\\2]", u"[a][b]" }, // a group out of the match is empty
        { u"(b+)", u"abbbc", u"", u"ac" }, { u"(z)", u"abc", u"\\1", u"abc" },
        { u"a", u"a", u"\\1", u"\\1" }, // no captures: taken as it stands
    };
    for (const Case &c : cases) {
        ZString s = str(c.text);
        s.replaceRegExp(ZRegExp(str(c.pattern)), str(c.after));
        EXPECT_EQ(units(s), c.expected) << ascii(str(c.pattern)) << " / " << ascii(str(c.after));
    }
}

TEST(ZStringReplace, RegExpWithoutBackReferences)
{
    struct Case
    {
        const char16_t *pattern;
        Zu::CaseSensitivity cs;
        const char16_t *text;
        const char16_t *after;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"x*", Zu::CaseSensitive, u"abc", u"-", u"-a-b-c-" },
        { u"", Zu::CaseSensitive, u"ab", u"-", u"-a-b-" },
        { u"^", Zu::CaseSensitive, u"abc", u"-", u"-abc" },
        { u"^a", Zu::CaseSensitive, u"aaa", u"b", u"baa" },
        { u"^a", Zu::CaseSensitive, u"aaa", u"", u"aa" },
        { u"$", Zu::CaseSensitive, u"ab", u"!", u"ab!" },
        { u"\\d+", Zu::CaseSensitive, u"a1b22c333", u"#", u"a#b#c#" },
        { u"A", Zu::CaseInsensitive, u"aAa", u"x", u"xxx" },
        { u"a", Zu::CaseSensitive, u"bcd", u"x", u"bcd" },
        { u"x*", Zu::CaseSensitive, u"", u"y", u"y" },
        { u"a", Zu::CaseSensitive, u"", u"y", u"" },
        { u"\\s+", Zu::CaseSensitive, u" a  b ", u"", u"ab" },
    };
    for (const Case &c : cases) {
        ZString s = str(c.text);
        s.replaceRegExp(ZRegExp(str(c.pattern), c.cs), str(c.after));
        EXPECT_EQ(units(s), c.expected) << ascii(str(c.pattern)) << " on " << ascii(str(c.text));
    }

    // A null string without a match stays null; the expression keeps its captures.
    ZRegExp rx(str(u"(b)"));
    rx.indexIn(str(u"xb"));
    ZString null;
    null.replaceRegExp(rx, str(u"y"));
    EXPECT_TRUE(null.isNull());
    ZString s = str(u"abc");
    s.replaceRegExp(rx, str(u"[\\1]"));
    EXPECT_EQ(units(s), u"a[b]c");
    EXPECT_EQ(rx.indexIn(str(u"x")), -1);
    EXPECT_EQ(rx.matchedLength(), -1);

    // The replacement may be the string itself; raw data is copied before it is changed.
    ZString self = str(u"ab");
    self.replaceRegExp(ZRegExp(str(u"b")), self);
    EXPECT_EQ(units(self), u"aab");
    static const char16_t raw[] = u"a-b";
    ZString view = ZString::fromRawData(reinterpret_cast<const ZChar *>(raw), 3);
    view.replaceRegExp(ZRegExp(str(u"-")), str(u"+"));
    EXPECT_EQ(units(view), u"a+b");
    EXPECT_EQ(std::u16string(raw), u"a-b");
}

// Every match of an extended POSIX pattern replaced by after, in which "\\1" stands
// for the first group; after an empty match the next unit is kept and skipped.
std::string referencePatternReplace(
    const std::string &text, const char *pattern, const std::string &after)
{
    regex_t rx;
    EXPECT_EQ(regcomp(&rx, pattern, REG_EXTENDED), 0);
    std::string out;
    size_t offset = 0;
    regmatch_t match[2];
    while (offset <= text.size()
        && regexec(&rx, text.c_str() + offset, 2, match, offset ? REG_NOTBOL : 0) == 0) {
        const size_t start = offset + size_t(match[0].rm_so);
        const size_t end = offset + size_t(match[0].rm_eo);
        out += text.substr(offset, start - offset);
        for (size_t i = 0; i < after.size(); ++i) {
            if (after.compare(i, 2, "\\1") == 0 && match[1].rm_so != -1) {
                out += text.substr(
                    offset + size_t(match[1].rm_so), size_t(match[1].rm_eo - match[1].rm_so));
                ++i;
            } else {
                out += after[i];
            }
        }
        offset = end;
        if (start == end) {
            if (end < text.size())
                out += text[end];
            ++offset;
        }
    }
    if (offset < text.size())
        out += text.substr(offset);
    regfree(&rx);
    return out;
}

// Thousands of matches run over several batches of the rewrite; glibc's regexec
// on the same ASCII text gives the reference.
TEST(ZStringReplace, RegExpBatchesEqualAReference)
{
    std::string digits;
    std::string letters;
    for (int i = 0; i < 5000; ++i) {
        digits += "k" + std::to_string(i % 1000) + ".";
        letters += "ab";
    }
    struct Case
    {
        const char *pattern;
        const std::string *text;
        const char *after;
    };
    const Case cases[] = {
        { "[0-9]+", &digits, "#" }, // shrinking
        { "[0-9]+", &digits, "<number>" }, // growing
        { "ab", &letters, "XY" }, // equal
        { "b", &letters, "" }, // removing
        { "x*", &letters, ">" }, // empty matches between all units
        { "([0-9])", &digits, "<\\1>" }, // back-references
    };
    for (const Case &c : cases) {
        ZString s = ZString::fromLatin1(c.text->c_str());
        s.replaceRegExp(ZRegExp(ZString::fromLatin1(c.pattern)), ZString::fromLatin1(c.after));
        EXPECT_EQ(ascii(s), referencePatternReplace(*c.text, c.pattern, c.after))
            << c.pattern << " -> " << c.after;
    }

    // A caret matches once, also when the first batch is followed by others.
    ZString carets = ZString::fromLatin1(letters.c_str());
    carets.replaceRegExp(ZRegExp(str(u"^a|b")), str(u"-"));
    std::string expected = letters;
    expected[0] = '-';
    for (size_t i = 1; i < expected.size(); i += 2)
        expected[i] = '-';
    EXPECT_EQ(ascii(carets), expected);
}

// Millions of matches: every unit of the text is copied once, not once per batch.
// Rebuilding the whole string after each batch of matches took quadratic time,
// about fifteen minutes for this text; building the result once takes about a
// second, so the test only finishes within its time limit when the work is linear.
TEST(ZStringReplace, RegExpManyMatchesInLinearTime)
{
    const int n = 1 << 25;
    ZString s(n, ZChar('a'));
    s.replaceRegExp(ZRegExp(str(u"a")), str(u"bb"));
    ASSERT_EQ(s.size(), 2 * n);
    const ZChar *unit = s.constData();
    int others = 0;
    for (int i = 0; i < s.size(); ++i)
        others += unit[i] != ZChar('b');
    EXPECT_EQ(others, 0);
}

// Replacement with back-references the way it was first written: each match is
// expanded and written into the string in place, and the next search runs over the
// rewritten string from the end of the replacement (one unit further after an empty
// match). The word anchors of that search read the unit before it, which is the
// replacement's last unit or, when the text before is all gone, none.
ZString inPlaceBackReferenceReplace(ZString s, const ZRegExp &rx, const ZString &after)
{
    ZRegExp searcher(rx);
    const int captures = searcher.captureCount();
    ZRegExp::CaretMode caretMode = ZRegExp::CaretAtZero;
    int index = 0;
    while (index <= s.size()) {
        index = searcher.indexIn(s, index, caretMode);
        if (index == -1)
            break;
        const int matchLength = searcher.matchedLength();
        ZString expanded;
        for (int i = 0; i < after.size(); ++i) {
            int number = i + 1 < after.size() && after.at(i) == ZChar('\\')
                ? after.at(i + 1).digitValue()
                : -1;
            if (number < 1 || number > captures) {
                expanded += after.at(i);
                continue;
            }
            int length = 2;
            const int second = i + 2 < after.size() ? after.at(i + 2).digitValue() : -1;
            if (second != -1 && number * 10 + second <= captures) {
                number = number * 10 + second;
                length = 3;
            }
            expanded += searcher.cap(number);
            i += length - 1;
        }
        s.replace(index, matchLength, expanded);
        index += expanded.size() + (matchLength == 0 ? 1 : 0);
        caretMode = ZRegExp::CaretWontMatch;
    }
    return s;
}

TEST(ZStringReplace, RegExpBackReferencesAgreeWithInPlaceRewriting)
{
    // Patterns that match empty texts, read word boundaries and carets, or look
    // ahead; replacements that leave word or other units, or nothing, before the
    // next search.
    static const char *const patterns[] = { "(a)", "(a*)", "(\\b)", "\\b(a)", "(a)\\b", "(a)\\B",
        "\\B(a|b)", "(^a|b)", "(\\w)(\\w)?", "(x?)\\b", "(a)(?=b)", "(a)(?!b)", "(\\s*)", "(a+)\\1",
        "(b)|(a)", "\\b(\\w+)\\b", "(.)$", "^(.)" };
    static const char *const afters[] = { "\\1", "\\1\\1", "<\\1>", "\\1 ", " \\1", "x\\1", "\\1x",
        "\\2\\1", "\\2", "-\\1-\\2-" };
    static const char *const texts[] = { "", "a", "ab", "aa", "aab", "a a", "ba ab", " a",
        "abab ba", "aaa bbb", "b a_a", "ab  ba" };
    int compared = 0;
    for (const char *pattern : patterns) {
        for (int cs = 0; cs < 2; ++cs) {
            for (int minimal = 0; minimal < 2; ++minimal) {
                ZRegExp rx(
                    ZString::fromLatin1(pattern), cs ? Zu::CaseInsensitive : Zu::CaseSensitive);
                rx.setMinimal(minimal != 0);
                for (const char *after : afters) {
                    for (const char *text : texts) {
                        ZString s = ZString::fromLatin1(text);
                        const ZString expected
                            = inPlaceBackReferenceReplace(s, rx, ZString::fromLatin1(after));
                        s.replaceRegExp(rx, ZString::fromLatin1(after));
                        EXPECT_EQ(ascii(s), ascii(expected))
                            << pattern << " -> " << after << " on \"" << text << "\"";
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 18 * 4 * 10 * 12);
}

// Many matches with back-references: each used to move the rest of the string,
// which is quadratic in the number of matches.
TEST(ZStringReplace, RegExpBackReferencesManyMatchesInLinearTime)
{
    const int pairs = 1 << 18;
    ZString s;
    for (int i = 0; i < pairs; ++i)
        s += ZString::fromLatin1(i % 1000 == 999 ? "a-" : "ab");
    s.replaceRegExp(ZRegExp(str(u"a(b)")), str(u"\\1\\1a"));
    ASSERT_EQ(s.size(), 2 * pairs + (pairs - pairs / 1000));
    EXPECT_EQ(ascii(s.left(9)), "bbabbabba");
    EXPECT_EQ(ascii(s.mid(999 * 3, 5)), "a-bba");
    EXPECT_EQ(ascii(s.right(3)), "bba");
}

// A bounded replacement gives the result that fits the bound exactly, and leaves
// the string as it was when the result would be one unit longer; with and
// without back-references, and past many batches of matches. Without a match
// nothing is made, and nothing is refused.
TEST(ZStringReplace, RegExpWithinABound)
{
    struct Case
    {
        const char16_t *pattern;
        ZString text;
        const char16_t *after;
    };
    const Case cases[] = {
        { u"b", str(u"abcb"), u"xyz" },
        { u"(b)", str(u"abcb"), u"<\\1\\1>" },
        { u"x*", str(u"ab"), u"--" },
        { u"a", ZString(5000, ZChar(u'a')), u"bb" },
        { u"(a)", ZString(5000, ZChar(u'a')), u"\\1\\1" },
        { u"b", str(u"abc"), u"" },
        { u"z", str(u"abc"), u"long replacement" },
    };
    for (const Case &c : cases) {
        ZString expected = c.text;
        expected.replaceRegExp(ZRegExp(str(c.pattern)), str(c.after));
        ZString fits = c.text;
        EXPECT_TRUE(
            fits.replaceRegExpWithin(ZRegExp(str(c.pattern)), str(c.after), expected.size()))
            << ascii(str(c.pattern));
        EXPECT_EQ(fits, expected) << ascii(str(c.pattern));
        if (expected.size() == 0)
            continue;
        ZString tooLong = c.text;
        EXPECT_EQ(
            tooLong.replaceRegExpWithin(ZRegExp(str(c.pattern)), str(c.after), expected.size() - 1),
            expected == c.text)
            << ascii(str(c.pattern));
        EXPECT_EQ(tooLong, c.text) << ascii(str(c.pattern));
    }
}

TEST(ZStringReplace, SectionTable)
{
    const ZString text = str(u"a,b,,c");
    const ZString comma = str(u",");
    struct Case
    {
        int start;
        int end;
        ZString::SectionFlags flags;
        bool null;
        const char16_t *expected;
    };
    const int leadAndTrail = ZString::SectionIncludeLeadingSep | ZString::SectionIncludeTrailingSep;
    const Case cases[] = {
        { 2, 2, ZString::SectionDefault, false, u"" },
        { 2, 2, ZString::SectionSkipEmpty, false, u"c" },
        { -1, -1, ZString::SectionDefault, false, u"c" },
        { 1, 2, leadAndTrail, false, u",b,," },
        { 5, 6, ZString::SectionDefault, true, u"" },
        { 0, 0, ZString::SectionDefault, false, u"a" },
        { 0, -1, ZString::SectionDefault, false, u"a,b,,c" },
        { 1, 3, ZString::SectionDefault, false, u"b,,c" },
        { 1, 2, ZString::SectionSkipEmpty, false, u"b,,c" },
        { -2, -1, ZString::SectionSkipEmpty, false, u"b,,c" },
        { 3, 1, ZString::SectionDefault, true, u"" },
        { 0, 0, ZString::SectionIncludeTrailingSep, false, u"a," },
        { 3, 3, leadAndTrail, false, u",c" },
    };
    // The string and the pattern separator pick the same fields.
    const ZRegExp commaPattern(comma);
    for (const Case &c : cases) {
        const ZString s = text.section(comma, c.start, c.end, c.flags);
        EXPECT_EQ(s.isNull(), c.null) << c.start << " " << c.end << " " << c.flags;
        EXPECT_EQ(units(s), c.expected) << c.start << " " << c.end << " " << c.flags;
        const ZString r = text.section(commaPattern, c.start, c.end, c.flags);
        EXPECT_EQ(r.isNull(), c.null) << "rx " << c.start << " " << c.end << " " << c.flags;
        EXPECT_EQ(units(r), c.expected) << "rx " << c.start << " " << c.end << " " << c.flags;
    }
    EXPECT_EQ(
        units(str(u"aXbxc").section(str(u"x"), 1, 1, ZString::SectionCaseInsensitiveSeps)), u"b");
    EXPECT_EQ(units(str(u"aXbxc").section(str(u"x"), 1, 1)), u"c");
    // Between and around the fields it takes, the string form puts its argument,
    // not the text that matched it case-insensitively.
    const int caseInsensitiveAround = ZString::SectionCaseInsensitiveSeps | leadAndTrail;
    EXPECT_EQ(units(str(u"aXbxc").section(str(u"x"), 0, 1, caseInsensitiveAround)), u"axbx");
    EXPECT_EQ(units(str(u"aXbxc").section(str(u"x"), 1, 1, caseInsensitiveAround)), u"xbx");
    EXPECT_EQ(units(str(u"usr/local/bin").section(ZChar('/'), 1)), u"local/bin");
    EXPECT_EQ(units(str(u"a::b::c").section(str(u"::"), 1, 1)), u"b");
}

// Separators matched by a pattern differ from one another: each field keeps the
// text that stood in front of it.
TEST(ZStringReplace, SectionAtPatternMatches)
{
    const ZString text = str(u"a;b,,c");
    const ZRegExp sep(str(u"[,;]"));
    const int leadAndTrail = ZString::SectionIncludeLeadingSep | ZString::SectionIncludeTrailingSep;
    struct Case
    {
        const char16_t *text;
        const char16_t *pattern;
        int start;
        int end;
        int flags;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"a;b,,c", u"[,;]", 1, 1, leadAndTrail, u";b," },
        { u"a;b,,c", u"[,;]", 1, -1, ZString::SectionDefault, u"b,,c" },
        { u"a;b,,c", u"[,;]", 2, 2, ZString::SectionSkipEmpty | leadAndTrail, u",c" },
        { u"a;b,,c", u"[,;]+", 2, 2, ZString::SectionIncludeLeadingSep, u",,c" },
        { u"a12b345c", u"\\d+", 1, 2, ZString::SectionDefault, u"b345c" },
        { u"a12b345c", u"\\d+", 1, 1, leadAndTrail, u"12b345" },
        { u"a12b345c", u"\\d+", -1, -1, ZString::SectionIncludeTrailingSep, u"c" },
        { u"aXbxc", u"x", 1, 1, ZString::SectionCaseInsensitiveSeps, u"b" },
        { u"aXbxc", u"x", 1, 1, ZString::SectionDefault, u"c" },
        { u"aXbxc", u"x", 0, 1, ZString::SectionCaseInsensitiveSeps | leadAndTrail, u"aXbx" },
        { u"aXbxc", u"x", 1, 1, ZString::SectionCaseInsensitiveSeps | leadAndTrail, u"Xbx" },
        { u"/usr/local/bin", u"/", -1, -1, ZString::SectionDefault, u"bin" },
        { u"/usr/local/bin", u"/", 0, -2, ZString::SectionDefault, u"/usr/local" },
        { u"ab", u"x*", 1, 1, ZString::SectionDefault, u"a" }, // empty separators
    };
    for (const Case &c : cases) {
        const ZString s = str(c.text).section(ZRegExp(str(c.pattern)), c.start, c.end, c.flags);
        EXPECT_EQ(units(s), c.expected) << ascii(str(c.text)) << " " << ascii(str(c.pattern)) << " "
                                        << c.start << " " << c.end << " " << c.flags;
    }
    // A case-insensitive expression is made case-sensitive without the flag.
    EXPECT_EQ(units(str(u"aXbxc").section(ZRegExp(str(u"x"), Zu::CaseInsensitive), 1, 1)), u"c");
    EXPECT_TRUE(text.section(sep, 5, 6).isNull());
}

// The searches of one replacement share the work bound of one search over the
// text: here every search stays far below it (each compares its back-reference
// over one run of 300 units before the "c" matches), but 24 of them together pass
// it, and a longer text of such runs would take minutes.
TEST(ZStringReplace, SearchesOfOneReplacementShareOneWorkBound)
{
    ZString run = ZString(300, ZChar('a')) + ZChar('c');
    const ZRegExp rx(str(u"([^c]*)\\1{1,10}b|c"));
    ZString one = run;
    one.replaceRegExp(rx, str(u"x"));
    EXPECT_FALSE(rx.searchGaveUp());
    EXPECT_EQ(one, ZString(300, ZChar('a')) + ZChar('x'));

    ZString text;
    for (int i = 0; i < 24; ++i)
        text += run;
    text.replaceRegExp(rx, str(u"x"));
    EXPECT_TRUE(rx.searchGaveUp());
}

} // namespace
