/*
 * Checks the list operations that join, deduplicate, sort, search and filter strings against
 * tables of literal results. Lists are built from UTF-16 literals and turned back into standard
 * strings for comparison, which shows their content but not whether a string is null or shares its
 * data. Those two properties are therefore checked separately through isNull, isSharedWith or the
 * data pointers. Copies taken before a change show that it does not reach other holders of the
 * list.
 */
#include "zregexp.h"
#include "zstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string units(const ZString &s)
{
    // The size is passed explicitly, so the result does not depend on a terminator. Null and empty
    // strings both come out as an empty text.
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

ZString str(const char16_t *text)
{
    // No length is given here: -1 makes the string run up to the literal's terminating zero.
    return ZString(reinterpret_cast<const ZChar *>(text), -1);
}

ZStringList listOf(std::initializer_list<const char16_t *> texts)
{
    ZStringList list;
    for (const char16_t *t : texts)
        list << str(t);
    return list;
}

std::vector<std::u16string> parts(const ZStringList &list)
{
    std::vector<std::u16string> out;
    for (const ZString &s : list)
        out.push_back(units(s));
    return out;
}

TEST(ZStringList, JoinNullAndEmptyRules)
{
    struct Case
    {
        ZStringList list;
        bool stringNull;
        bool latin1Null;
        std::u16string text;
    };
    // The two separator types differ for a list holding one empty string: the ZString separator
    // gives a null result, the Latin-1 one an empty but non-null result. Two empty strings joined
    // by a comma give "," and so are never null.
    const Case cases[] = {
        { ZStringList(), true, true, u"" },
        { listOf({ u"" }), true, false, u"" },
        { listOf({ u"", u"" }), false, false, u"," },
        { listOf({ u"a", u"", u"b" }), false, false, u"a,,b" },
        { listOf({ u"abc" }), false, false, u"abc" },
    };
    for (const Case &c : cases) {
        const ZString joined = c.list.join(str(u","));
        const ZString joinedLatin1 = c.list.join(ZLatin1String(","));
        EXPECT_EQ(joined.isNull(), c.stringNull) << units(joined).size();
        EXPECT_EQ(joinedLatin1.isNull(), c.latin1Null);
        EXPECT_EQ(units(joined), c.text);
        EXPECT_EQ(units(joinedLatin1), c.text);
        EXPECT_EQ(units(c.list.join(ZChar(','))), c.text);
    }
    // One allocation of exactly the joined length.
    const ZString joined = listOf({ u"ab", u"cd", u"ef" }).join(str(u"--"));
    EXPECT_EQ(units(joined), u"ab--cd--ef");
    EXPECT_EQ(joined.capacity(), joined.size());
    // A null separator adds nothing, so two empty elements give a total length of 0 and a null
    // result.
    EXPECT_TRUE(listOf({ u"", u"" }).join(ZString()).isNull());
}

TEST(ZStringList, RemoveDuplicates)
{
    struct Case
    {
        ZStringList list;
        std::vector<std::u16string> kept;
        int removed;
    };
    // The first occurrence stays and the order is kept: b a b c a loses its second b and second a,
    // which makes 2 removed. Case counts, so A and a both stay.
    const Case cases[] = {
        { listOf({ u"b", u"a", u"b", u"c", u"a" }), { u"b", u"a", u"c" }, 2 },
        { listOf({ u"A", u"a" }), { u"A", u"a" }, 0 },
        { listOf({ u"x", u"x", u"x" }), { u"x" }, 2 },
        { ZStringList(), {}, 0 },
        { listOf({ u"", u"", u"q" }), { u"", u"q" }, 1 },
    };
    for (const Case &c : cases) {
        ZStringList list = c.list;
        const ZStringList before = list;
        EXPECT_EQ(list.removeDuplicates(), c.removed);
        EXPECT_EQ(parts(list), c.kept);
        // The copy taken before is untouched.
        EXPECT_EQ(parts(before), parts(c.list));
    }
    // The kept strings are the original ones, moved by handle.
    ZStringList list = listOf({ u"b", u"a", u"b", u"c" });
    // Index 3 becomes index 2 once the second b is gone. A shared handle proves that the string
    // was moved there and its text not copied.
    const ZString c = list[3];
    list.removeDuplicates();
    EXPECT_TRUE(list[2].isSharedWith(c));
}

TEST(ZStringList, SortAndContains)
{
    ZStringList list = listOf({ u"c", u"B", u"a" });
    const ZStringList original = list;
    list.sort(Zu::CaseInsensitive);
    EXPECT_EQ(parts(list), (std::vector<std::u16string> { u"a", u"B", u"c" }));
    // Without an argument the order is by unit value: 'B' is 66 and 'a' is 97, so B moves to the
    // front.
    list.sort();
    EXPECT_EQ(parts(list), (std::vector<std::u16string> { u"B", u"a", u"c" }));
    EXPECT_EQ(parts(original), (std::vector<std::u16string> { u"c", u"B", u"a" }));

    const ZStringList abc = listOf({ u"abc", u"de" });
    EXPECT_TRUE(abc.contains(str(u"ABC"), Zu::CaseInsensitive));
    EXPECT_FALSE(abc.contains(str(u"ABC")));
    // An element has to match as a whole; being a prefix of "abc" is not enough.
    EXPECT_FALSE(abc.contains(str(u"ab"), Zu::CaseInsensitive));
    EXPECT_TRUE(abc.contains(ZLatin1String("DE"), Zu::CaseInsensitive));
    EXPECT_FALSE(abc.contains(ZLatin1String("abcd"), Zu::CaseInsensitive));
    EXPECT_FALSE(ZStringList().contains(ZString()));
}

TEST(ZStringList, FilterSharesTheMatchingElements)
{
    const ZStringList list = listOf({ u"apple", u"banana", u"cherry", u"avocado", u"" });
    ZRegExp rx(str(u"(an)"));
    // Leaves a match of length 2 in rx. The filter below must not disturb it: a failed search on
    // the last element, the empty string, would set the matched length to -1.
    rx.indexIn(str(u"xan"));

    const ZStringList kept = list.filter(ZRegExp(str(u"^a|rr")));
    EXPECT_EQ(parts(kept), (std::vector<std::u16string> { u"apple", u"cherry", u"avocado" }));
    EXPECT_EQ(kept[0].constData(), list[0].constData());
    EXPECT_EQ(kept[1].constData(), list[2].constData());
    EXPECT_EQ(kept[2].constData(), list[3].constData());

    EXPECT_EQ(parts(list.filter(rx)), (std::vector<std::u16string> { u"banana" }));
    EXPECT_EQ(rx.matchedLength(), 2);
    EXPECT_EQ(rx.cap(0), str(u"an"));
    EXPECT_TRUE(list.filter(ZRegExp(str(u"z"))).isEmpty());
    // An expression that matches the empty text keeps every element, the empty one too.
    EXPECT_EQ(list.filter(ZRegExp(str(u"x*"))).size(), list.size());
    EXPECT_TRUE(ZStringList().filter(ZRegExp(str(u"x*"))).isEmpty());
}

} // namespace
