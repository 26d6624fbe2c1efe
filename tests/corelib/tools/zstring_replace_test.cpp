#include "zstring.h"

#include <gtest/gtest.h>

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
std::u16string referenceReplace(std::u16string text, const std::u16string &before,
                                const std::u16string &after)
{
    std::u16string out;
    size_t from = 0;
    for (size_t hit; (hit = text.find(before, from)) != std::u16string::npos; from = hit + before.size())
        out += text.substr(from, hit - from) + after;
    return out + text.substr(from);
}

TEST(ZStringReplace, SmallCases)
{
    struct Case {
        const char16_t *text;
        const char16_t *before;
        const char16_t *after;
        Zu::CaseSensitivity cs;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"aaa", u"a", u"bb", Zu::CaseSensitive, u"bbbbbb"},
        {u"aaaa", u"aa", u"b", Zu::CaseSensitive, u"bb"},
        {u"", u"", u"x", Zu::CaseSensitive, u"x"},
        {u"ab", u"", u"-", Zu::CaseSensitive, u"-a-b-"},
        {u"aAa", u"A", u"x", Zu::CaseInsensitive, u"xxx"},
        {u"aAa", u"A", u"x", Zu::CaseSensitive, u"axa"},
        {u"Hello hELLO", u"hello", u"bye", Zu::CaseInsensitive, u"bye bye"},
        {u"abc", u"", u"", Zu::CaseSensitive, u"abc"},
        {u"", u"a", u"x", Zu::CaseSensitive, u""},
        {u"abc", u"abcd", u"x", Zu::CaseSensitive, u"abc"},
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
    struct Case {
        std::u16string before;
        std::u16string after;
        Zu::CaseSensitivity cs;
    };
    const Case cases[] = {
        {u"a", u"", Zu::CaseSensitive},      // shrinking to nothing
        {u"ab", u"X", Zu::CaseSensitive},    // shrinking
        {u"a", u"Z", Zu::CaseSensitive},     // equal
        {u"abc", u"XYZ", Zu::CaseSensitive}, // equal, longer runs
        {u"a", u"XYZ", Zu::CaseSensitive},   // growing
        {u"ab", u"WXYZ", Zu::CaseSensitive}, // growing
        {u"ab", u"Q", Zu::CaseInsensitive},  // folded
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

TEST(ZStringReplace, SectionTable)
{
    const ZString text = str(u"a,b,,c");
    const ZString comma = str(u",");
    struct Case {
        int start;
        int end;
        ZString::SectionFlags flags;
        bool null;
        const char16_t *expected;
    };
    const int leadAndTrail = ZString::SectionIncludeLeadingSep | ZString::SectionIncludeTrailingSep;
    const Case cases[] = {
        {2, 2, ZString::SectionDefault, false, u""},
        {2, 2, ZString::SectionSkipEmpty, false, u"c"},
        {-1, -1, ZString::SectionDefault, false, u"c"},
        {1, 2, leadAndTrail, false, u",b,,"},
        {5, 6, ZString::SectionDefault, true, u""},
        {0, 0, ZString::SectionDefault, false, u"a"},
        {0, -1, ZString::SectionDefault, false, u"a,b,,c"},
        {1, 3, ZString::SectionDefault, false, u"b,,c"},
        {1, 2, ZString::SectionSkipEmpty, false, u"b,,c"},
        {-2, -1, ZString::SectionSkipEmpty, false, u"b,,c"},
        {3, 1, ZString::SectionDefault, true, u""},
        {0, 0, ZString::SectionIncludeTrailingSep, false, u"a,"},
        {3, 3, leadAndTrail, false, u",c"},
    };
    for (const Case &c : cases) {
        const ZString s = text.section(comma, c.start, c.end, c.flags);
        EXPECT_EQ(s.isNull(), c.null) << c.start << " " << c.end << " " << c.flags;
        EXPECT_EQ(units(s), c.expected) << c.start << " " << c.end << " " << c.flags;
    }
    EXPECT_EQ(units(str(u"aXbxc").section(str(u"x"), 1, 1, ZString::SectionCaseInsensitiveSeps)), u"b");
    EXPECT_EQ(units(str(u"aXbxc").section(str(u"x"), 1, 1)), u"c");
    EXPECT_EQ(units(str(u"usr/local/bin").section(ZChar('/'), 1)), u"local/bin");
    EXPECT_EQ(units(str(u"a::b::c").section(str(u"::"), 1, 1)), u"b");
}

} // namespace
