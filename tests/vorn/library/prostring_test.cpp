#include "prostring.h"
#include "prostringlist.h"
#include "provaluemap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const ProString &value)
{
    return std::string(value.toLatin1().constData(), size_t(value.size()));
}

ProString word(const char *latin1, int file = 0)
{
    return ProString(latin1).setSource(file);
}

TEST(ProStringHash, LanguageHashFoldsHighBits)
{
    EXPECT_EQ(ProString("").hash(), 0u);
    EXPECT_EQ(ProString("abc").hash(), 26499u);
    // Long names keep every bit above 27 clear, so the "not computed" marker
    // never collides with a real hash.
    std::string name;
    for (int i = 0; i < 300; ++i) {
        name += char('A' + (i * 7) % 58);
        const uint h = ProString(name.c_str()).hash();
        ASSERT_EQ(h & 0xf0000000u, 0u) << name;
    }
    // A key carries its hash from the start; a slice hashes only its own units.
    EXPECT_EQ(ProKey("abc").hash(), 26499u);
    EXPECT_EQ(ProString("xabcx").mid(1, 3).hash(), 26499u);
}

TEST(ProStringSlices, MidTrimmedAndConversion)
{
    const ProString hello("hello");
    EXPECT_EQ(text(hello.mid(2, -1)), "llo");
    EXPECT_EQ(text(hello.mid(1, 2)), "el");
    EXPECT_TRUE(hello.mid(9, 1).isEmpty());
    EXPECT_EQ(text(ProString(" \t a b \n").trimmed()), "a b");

    // A slice covering the whole shared string hands out that string itself.
    const ZString whole = ZString::fromLatin1("whole");
    EXPECT_TRUE(ProString(whole).toZString().isSharedWith(whole));
    EXPECT_EQ(ProString(whole).mid(1, 3).toZString(), ZString::fromLatin1("hol"));
    ZString tmp;
    EXPECT_EQ(ProString(whole).mid(2).toZString(tmp), ZString::fromLatin1("ole"));

    // Equality ignores the file and the hash; a reference shares its string.
    EXPECT_EQ(word("x", 3), word("x", 7));
    const ZString base = ZString::fromLatin1("abcdef");
    const ProString ref(ZStringRef(&base, 2, 3));
    EXPECT_EQ(text(ref), "cde");
    EXPECT_EQ(concatProStrings(ProString("ab"), ProString("cd")), ZString::fromLatin1("abcd"));
    EXPECT_TRUE(concatProStrings(ProString(), ProString(whole)).isSharedWith(whole));
}

TEST(ProStringAppend, PendingFlagAndFileIds)
{
    struct Case
    {
        const char *start;
        const char *other;
        int pendingIn; // -1: no flag
        const char *expected;
        int pendingOut;
    } cases[] = {
        { "a", "", 0, "a", 0 }, // an empty value leaves the flag alone
        { "", "b", 0, "b", 1 }, // copied without a blank, flag set
        { "a", "b", 0, "a b", 1 }, // separated
        { "a", "b", 1, "ab", 1 }, // already separated
        { "a", "b", -1, "ab", -1 }, // no flag: plain concatenation
    };
    for (const Case &c : cases) {
        ProString value(c.start);
        bool pending = c.pendingIn == 1;
        value.append(ProString(c.other), c.pendingIn < 0 ? nullptr : &pending);
        EXPECT_EQ(text(value), c.expected) << c.start << "+" << c.other;
        if (c.pendingIn >= 0) {
            EXPECT_EQ(int(pending), c.pendingOut) << c.start << "+" << c.other;
        }
    }

    // The file id follows the appended word unless that one has none.
    ProString value = word("a", 4);
    value.append(word("b", 0));
    EXPECT_EQ(value.sourceFile(), 4);
    value.append(word("c", 9));
    EXPECT_EQ(value.sourceFile(), 9);
    ProString front = word("x", 0);
    front.prepend(word("w", 5));
    EXPECT_EQ(text(front), "wx");
    EXPECT_EQ(front.sourceFile(), 5);
    front.prepend(word("v", 6));
    EXPECT_EQ(front.sourceFile(), 5);
    value.append(value);
    EXPECT_EQ(text(value), "abcabc");
}

TEST(ProStringAppend, ExtendsInPlaceWhileUnshared)
{
    ProString value;
    {
        ZString room = ZString::fromLatin1("xstart");
        room.reserve(300);
        value = ProString(room).mid(1);
    }
    const ZChar *before = value.constData() - 1;
    value.append(ZLatin1String("-more"));
    for (int i = 0; i < 200; ++i)
        value.append(ZChar('x'));
    // The unshared block had room: the slice moved to its start, nothing was copied.
    EXPECT_EQ(value.constData(), before);
    EXPECT_EQ(value.size(), 210);
    EXPECT_EQ(value.mid(0, 7), ZString::fromLatin1("start-m"));

    // A shared value is never written in place.
    ProString copy = value;
    value.append(ZChar('z'));
    EXPECT_EQ(copy.size(), 210);
    EXPECT_EQ(value.size(), 211);
    EXPECT_NE(value.constData(), copy.constData());
}

TEST(ProStringAppend, Lists)
{
    struct Case
    {
        ProStringList list;
        int pendingIn; // -1: no flag
        bool skipEmpty1st;
        const char *expected;
        int pendingOut;
    } cases[] = {
        { { ProString(), ProString("b") }, 0, true, "a b", 1 },
        { { ProString() }, 0, true, "a", 0 },
        { { ProString(), ProString("b") }, 0, false, "a  b", 1 },
        { { ProString(), ProString("b") }, -1, false, "a b", -1 },
        { {}, 0, false, "a", 0 },
        { { ProString("x"), ProString("y") }, 1, false, "ax y", 1 },
    };
    for (const Case &c : cases) {
        ProString value("a");
        bool pending = c.pendingIn == 1;
        value.append(c.list, c.pendingIn < 0 ? nullptr : &pending, c.skipEmpty1st);
        EXPECT_EQ(text(value), c.expected);
        if (c.pendingIn >= 0) {
            EXPECT_EQ(int(pending), c.pendingOut) << c.expected;
        }
    }
    ProString empty;
    empty.append(ProStringList { word("only", 3) });
    EXPECT_EQ(text(empty), "only");
    EXPECT_EQ(empty.sourceFile(), 3);
}

ProStringList list(std::initializer_list<const char *> words)
{
    ProStringList result;
    for (const char *w : words)
        result.append(ProString(w));
    return result;
}

std::string joined(const ProStringList &values)
{
    return std::string(values.join(ZChar(',')).toLatin1().constData());
}

TEST(ProStringList, JoinAndRemoval)
{
    EXPECT_TRUE(ProStringList().join(ZChar(' ')).isEmpty());
    EXPECT_EQ(list({ "a", "", "b" }).join(ZChar(' ')), ZString::fromLatin1("a  b"));
    EXPECT_EQ(list({ "a", "b" }).join(ProString("--")), ZString::fromLatin1("a--b"));

    ProStringList values = list({ "a", "b", "a", "c", "b" });
    values.removeDuplicates();
    EXPECT_EQ(joined(values), "a,b,c");

    values = list({ "a", "", "b", "a", "" });
    values.removeAll(ProString("a"));
    EXPECT_EQ(joined(values), ",b,");
    values.removeEmpty();
    EXPECT_EQ(joined(values), "b");

    values = list({ "x", "y", "z", "y" });
    values.removeEach(list({ "", "y", "q" }));
    EXPECT_EQ(joined(values), "x,z");
    values.removeAll("x");
    EXPECT_EQ(joined(values), "z");

    values = list({ "a" });
    values.insertUnique(list({ "", "b", "a", "b", "c" }));
    EXPECT_EQ(joined(values), "a,b,c");
}

// The joined length is counted in 64 bits: words that share one text can stand
// for more text than an int counts, and the count must not wrap around.
TEST(ProStringList, JoinedSizeOfSharedWordsPastTheRangeOfInt)
{
    EXPECT_EQ(ProStringList().joinedSize(3), 0);
    EXPECT_EQ(list({ "ab", "", "c" }).joinedSize(2), 7);
    const ProString shared(ZString(1 << 20, ZChar('x')));
    ProStringList words;
    for (int i = 0; i < 3000; ++i)
        words.append(shared);
    EXPECT_EQ(words.joinedSize(1), zint64(3000) * (1 << 20) + 2999);
}

TEST(ProStringList, ContainsAndConversions)
{
    const ProStringList values = list({ "foo", "bar" });
    EXPECT_TRUE(values.contains(ProString("Foo"), Zu::CaseInsensitive));
    EXPECT_FALSE(values.contains(ProString("Foo"), Zu::CaseSensitive));
    EXPECT_TRUE(values.contains("bar"));
    EXPECT_TRUE(values.contains(ZString::fromLatin1("BAR"), Zu::CaseInsensitive));
    EXPECT_FALSE(ProStringList().contains("bar"));

    ZStringList strings;
    strings << ZString::fromLatin1("p") << ZString::fromLatin1("q");
    const ProStringList fromStrings(strings);
    EXPECT_EQ(joined(fromStrings), "p,q");
    EXPECT_EQ(fromStrings.toZStringList().join(ZChar('+')), ZString::fromLatin1("p+q"));
}

TEST(ProValueMap, KeysAndSlicesFindEachOther)
{
    ProValueMap map;
    map[ProKey("CONFIG")].append(ProString("debug"));
    // A key cut out of a longer text finds the entry of the same name.
    const ZString source = ZString::fromLatin1("xCONFIGx");
    const ProKey slice(source, 1, 6, ProString::hash(source.constData() + 1, 6));
    ASSERT_TRUE(map.contains(slice));
    EXPECT_EQ(joined(map.value(slice)), "debug");
    EXPECT_FALSE(map.contains(ProKey("config")));
}

} // namespace

#include "ziodevice.h"
#include "ztextstream.h"

namespace {

TEST(ProStringStream, WritesTheSliceOnly)
{
    ZString out;
    {
        ZTextStream stream(&out, ZIODevice::WriteOnly);
        stream << ProString("xhellox").mid(1, 5) << ZChar('|') << ProString();
    }
    EXPECT_EQ(out, ZString::fromLatin1("hello|"));
}

} // namespace
