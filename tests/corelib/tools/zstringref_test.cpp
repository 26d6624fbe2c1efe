/*
 * Checks references to parts of a string: how they are cut and clipped, converted, compared,
 * searched and split. Positions are those in the referenced string, even when a reference is cut
 * from another reference, while search results count from the start of the reference. Null and
 * empty references are distinct states, and the expected values keep them apart. Several tests
 * place matching text just outside a reference to show that its bounds hold although the string
 * goes on.
 */
#include "zstringref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string units(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

ZString str(const char16_t *text)
{
    return ZString(reinterpret_cast<const ZChar *>(text), -1);
}

// What a reference must report. The position counts in the whole string, and an empty result made
// by cutting or splitting reports 0 there, not the place where it was cut.
struct Expected
{
    bool null;
    int position;
    int size;
};

void expectRef(const ZStringRef &ref, Expected e, const char *what)
{
    EXPECT_EQ(ref.isNull(), e.null) << what;
    EXPECT_EQ(ref.position(), e.position) << what;
    EXPECT_EQ(ref.size(), e.size) << what;
}

TEST(ZStringRef, MakingAndClipping)
{
    const ZString s = str(u"abcdef");
    const ZStringRef inner(&s, 2, 4);
    struct Case
    {
        const char *what;
        ZStringRef ref;
        Expected expected;
    };
    // inner covers "cdef" at 2-5, so mid(1, 2) in it is position 2 + 1 = 3. A start of -2 with
    // length 4 loses the two units before the string and keeps 2. A start equal to the size gives
    // an empty reference, one beyond it a null one.
    const Case cases[] = {
        { "midRef 2 3", s.midRef(2, 3), { false, 2, 3 } },
        { "midRef 6", s.midRef(6), { false, 0, 0 } },
        { "midRef 7", s.midRef(7), { true, 0, 0 } },
        { "midRef whole", s.midRef(0), { false, 0, 6 } },
        { "midRef -2 4", s.midRef(-2, 4), { false, 0, 2 } },
        { "leftRef -1", s.leftRef(-1), { false, 0, 6 } },
        { "leftRef 2", s.leftRef(2), { false, 0, 2 } },
        { "mid in ref", inner.mid(1, 2), { false, 3, 2 } },
        { "mid in ref whole", inner.mid(0), { false, 2, 4 } },
        { "mid in ref past", inner.mid(4), { false, 0, 0 } },
        { "left in ref", inner.left(1), { false, 2, 1 } },
        { "left in ref -1", inner.left(-1), { false, 2, 4 } },
    };
    for (const Case &c : cases)
        expectRef(c.ref, c.expected, c.what);
    EXPECT_EQ(units(s.midRef(2, 3).toString()), u"cde");
    EXPECT_EQ(s.midRef(7).string(), nullptr);
}

TEST(ZStringRef, ToStringSharesOnlyTheWhole)
{
    const ZString s = str(u"abc");
    // A reference to the whole string can hand out the string's own data; a part needs a string of
    // its own.
    EXPECT_TRUE(ZStringRef(&s, 0, 3).toString().isSharedWith(s));
    const ZString part = ZStringRef(&s, 1, 2).toString();
    EXPECT_FALSE(part.isSharedWith(s));
    EXPECT_EQ(units(part), u"bc");
    EXPECT_TRUE(ZStringRef().toString().isNull());
    const ZString null;
    // A reference made on a null string is not itself null, and its text comes out empty rather
    // than null.
    const ZString fromNull = ZStringRef(&null, 0, 0).toString();
    EXPECT_FALSE(fromNull.isNull());
    EXPECT_TRUE(fromNull.isEmpty());
}

TEST(ZStringRef, AppendFromItself)
{
    ZString s = str(u"abcd");
    // Drops spare capacity, so the append has to reallocate while its argument still refers to the
    // same string.
    s.squeeze();
    s.append(ZStringRef(&s, 1, 2)); // must grow: the units move
    EXPECT_EQ(units(s), u"abcdbc");
    s.append(ZStringRef());
    EXPECT_EQ(units(s), u"abcdbc");
    ZString other = str(u"x");
    // keeper holds the old value, so the append to other must not write into data the two share.
    const ZString keeper = other;
    other.append(ZStringRef(&s, 0, 2));
    EXPECT_EQ(units(other), u"xab");
    EXPECT_EQ(units(keeper), u"x");
}

TEST(ZStringRef, Comparison)
{
    const ZString s = str(u"abcab");
    const ZString e = str(u"\u00e9");
    EXPECT_TRUE(ZStringRef(&s, 0, 2) == ZStringRef(&s, 3, 2));
    EXPECT_FALSE(ZStringRef(&s, 0, 2) == ZStringRef(&s, 0, 3));
    EXPECT_TRUE(ZStringRef(&s, 0, 2) < ZStringRef(&s, 1, 2));
    EXPECT_TRUE(str(u"") == ZStringRef());
    // Equality looks at the text alone: a null string equals an empty reference.
    EXPECT_TRUE(ZString() == ZStringRef(&s, 1, 0));
    EXPECT_TRUE(ZLatin1String("\xe9") == ZStringRef(&e));
    EXPECT_FALSE(ZLatin1String("\xe9x") == ZStringRef(&e));
}

TEST(ZStringRef, SearchAndAffixes)
{
    const ZString s = str(u"abcdef");
    const ZStringRef cde(&s, 2, 3);
    EXPECT_EQ(cde.indexOf(ZChar('c')), 0);
    // A negative start counts from the end of the reference: -1 is index 2, the 'e', so 'c' is
    // behind it.
    EXPECT_EQ(cde.indexOf(ZChar('c'), -1), -1);
    EXPECT_EQ(cde.indexOf(ZChar('e'), -1), 2);
    EXPECT_EQ(cde.indexOf(str(u"de")), 1);
    // The string goes on with 'f' at 5, but the reference ends at 4, so "ef" must not be found.
    EXPECT_EQ(cde.indexOf(str(u"ef")), -1);
    EXPECT_EQ(cde.indexOf(ZLatin1String("DE"), 0, Zu::CaseInsensitive), 1);
    EXPECT_EQ(cde.indexOf(ZLatin1String("cdef")), -1);
    EXPECT_EQ(cde.lastIndexOf(ZChar('c')), 0);
    EXPECT_EQ(cde.lastIndexOf(ZChar('C'), -1, Zu::CaseInsensitive), 0);
    EXPECT_EQ(cde.lastIndexOf(ZChar('c'), 5), -1);
    // The default start of -1 becomes 3 - 1 = 2, and an empty needle matches right there. Only an
    // explicit 3 reaches the end.
    EXPECT_EQ(cde.lastIndexOf(str(u"")), 2);
    EXPECT_EQ(cde.lastIndexOf(str(u""), 3), 3);
    EXPECT_EQ(cde.lastIndexOf(str(u"cd")), 0);

    EXPECT_TRUE(cde.startsWith(str(u"cd")));
    EXPECT_TRUE(cde.startsWith(ZLatin1String("CD"), Zu::CaseInsensitive));
    EXPECT_TRUE(cde.endsWith(ZChar('e')));
    EXPECT_TRUE(cde.endsWith(ZStringRef(&s, 4, 1)));
    EXPECT_FALSE(cde.endsWith(str(u"bcde")));
    // A null reference starts with a null string but not with an empty one, whereas an empty
    // reference does start with an empty string.
    EXPECT_TRUE(ZStringRef().startsWith(ZString()));
    EXPECT_FALSE(ZStringRef().startsWith(str(u"")));
    EXPECT_TRUE(ZStringRef(&s, 1, 0).startsWith(str(u"")));
    EXPECT_FALSE(ZStringRef(&s, 1, 0).startsWith(ZChar('b')));
}

TEST(ZStringRef, TrimmedAndNumbers)
{
    const ZString padded = str(u"x  ab y");
    const ZStringRef ref(&padded, 1, 5); // "  ab "
    // Two leading blanks move the position from 1 to 3, and the trailing blank is cut from the
    // size.
    const ZStringRef trimmed = ref.trimmed();
    EXPECT_EQ(trimmed.position(), 3);
    EXPECT_EQ(trimmed.size(), 2);
    const ZString blanks = str(u"   ");
    EXPECT_EQ(ZStringRef(&blanks).trimmed().size(), 0);
    const ZString ab = str(u"ab");
    EXPECT_EQ(ZStringRef(&ab).trimmed().position(), 0);

    const ZString number = str(u"x70000");
    const ZStringRef digits(&number, 1, 5);
    bool ok = false;
    EXPECT_EQ(digits.toInt(&ok), 70000);
    EXPECT_TRUE(ok);
    // 70000 is beyond the largest short, 32767, so the result is 0 with ok false, not a wrapped
    // value.
    EXPECT_EQ(digits.toShort(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(digits.toLongLong(&ok, 16), 0x70000);
    // The reference is "x7": a leading character that is no digit fails the whole conversion.
    EXPECT_EQ(ZStringRef(&number, 0, 2).toInt(&ok), 0);
    EXPECT_FALSE(ok);

    const ZString accented = str(u"\u00e9\u0101");
    const ZByteArray bytes = ZStringRef(&accented).toLatin1();
    // U+00E9 fits in one Latin-1 byte; U+0101 does not and becomes a question mark.
    EXPECT_EQ(std::string(bytes.constData(), size_t(bytes.size())), "\xe9?");
    EXPECT_TRUE(ZStringRef().toLatin1().isNull());
}

TEST(ZStringRef, Split)
{
    const ZString s = str(u"xa,b,,cx");
    const ZStringRef inner(&s, 1, 6); // "a,b,,c"
    struct Case
    {
        ZVector<ZStringRef> fields;
        std::vector<Expected> expected;
    };
    // In s, a is at 1, b at 3 and c at 6. The empty field between the commas at 4 and 5 is kept
    // with position 0 unless empty parts are skipped. Splitting at B without case leaves "a," at 1
    // and ",,c" at 4.
    const Case cases[] = {
        { inner.split(ZChar(',')),
            { { false, 1, 1 }, { false, 3, 1 }, { false, 0, 0 }, { false, 6, 1 } } },
        { inner.split(str(u","), ZString::SkipEmptyParts),
            { { false, 1, 1 }, { false, 3, 1 }, { false, 6, 1 } } },
        { s.splitRef(ZChar('x')), { { false, 0, 0 }, { false, 1, 6 }, { false, 0, 0 } } },
        { s.splitRef(ZChar('x'), ZString::SkipEmptyParts), { { false, 1, 6 } } },
        { inner.split(str(u"B"), ZString::KeepEmptyParts, Zu::CaseInsensitive),
            { { false, 1, 2 }, { false, 4, 3 } } },
    };
    for (const Case &c : cases) {
        // Leaves the test when the counts differ, since the loop below indexes both lists by the
        // size of the first.
        ASSERT_EQ(c.fields.size(), int(c.expected.size()));
        for (int i = 0; i < c.fields.size(); ++i)
            expectRef(c.fields[i], c.expected[size_t(i)], "split");
    }
}

} // namespace
