/*
 * Checks how byte arrays are built, edited, compared and shared. Much of it looks at the storage
 * and not just the text: equal data addresses show that a block was shared or reused, and a match
 * with the static empty header shows that no block is held. Edits are often made while a second
 * array shares the data, which must keep its old text. Null and empty arrays are told apart
 * throughout.
 */
#include "zbytearray.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <string>

namespace {

std::string bytes(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

bool terminated(const ZByteArray &a)
{
    return a.constData()[a.size()] == '\0';
}

TEST(ZByteArray, ConstructionStates)
{
    EXPECT_TRUE(ZByteArray().isNull());
    EXPECT_TRUE(ZByteArray(nullptr, 4).isNull());
    EXPECT_FALSE(ZByteArray("").isNull());
    EXPECT_EQ(ZByteArray("").data_ptr(), ZArrayData::sharedEmpty());
    EXPECT_FALSE(ZByteArray("abc", 0).isNull());
    EXPECT_EQ(bytes(ZByteArray("abc", 2)), "ab");
    EXPECT_EQ(ZByteArray("abc").capacity(), 3);
    EXPECT_EQ(bytes(ZByteArray(3, 'z')), "zzz");
    EXPECT_EQ(ZByteArray(0, 'z').data_ptr(), ZArrayData::sharedEmpty());
    // Asking for uninitialized bytes gives a separate block even at size 0, and the terminator is
    // written although the contents are not.
    ZByteArray uninit(0, Zu::Uninitialized);
    EXPECT_NE(uninit.data_ptr(), ZArrayData::sharedEmpty());
    EXPECT_TRUE(terminated(uninit));

    ZByteArray lit = ZByteArrayLiteral("literal");
    EXPECT_EQ(bytes(lit), "literal");
    // A count of -1 means static data that is not counted. Appending therefore has to move the
    // changed array into a block of its own.
    EXPECT_EQ(lit.data_ptr()->ref.load(), -1);
    ZByteArray changed = lit;
    changed.append('!');
    EXPECT_EQ(bytes(lit), "literal");
    EXPECT_EQ(bytes(changed), "literal!");
}

TEST(ZByteArray, AppendNullVersusEmpty)
{
    ZByteArray cString;
    cString.append("");
    EXPECT_FALSE(cString.isNull());

    // The C string "" turned a null array into an empty one above; a count of 0 or an empty array
    // leaves it null.
    ZByteArray counted;
    counted.append("abc", 0);
    EXPECT_TRUE(counted.isNull());
    ZByteArray emptyArray;
    emptyArray.append(ZByteArray(""));
    EXPECT_TRUE(emptyArray.isNull());

    ZByteArray other("shared");
    ZByteArray sharer;
    sharer.append(other);
    EXPECT_EQ(sharer.constData(), other.constData());

    ZByteArray oneByte;
    oneByte.append('x');
    EXPECT_EQ(oneByte.capacity(), 15); // 16 + 2 bytes grow to a 32-byte block

    // The capacity is exactly 2, so the append must reallocate while its source is the same block.
    ZByteArray self("ab");
    self.append(self);
    EXPECT_EQ(bytes(self), "abab");
    EXPECT_TRUE(terminated(self));

    ZByteArray counting("a");
    counting.append("bcd", -1).append("efg", 2).prepend('_');
    EXPECT_EQ(bytes(counting), "_abcdef");
    EXPECT_TRUE(terminated(counting));
}

TEST(ZByteArray, InsertAndRemoveTables)
{
    struct Insert
    {
        int pos;
        const char *expected;
    };
    // Inserting past the end pads with blanks: 5 - 2 = 3 of them before the x.
    for (const Insert &c :
        { Insert { 5, "ab   x" }, Insert { 0, "xab" }, Insert { 1, "axb" }, Insert { 2, "abx" } }) {
        ZByteArray a("ab");
        ZByteArray other = a;
        a.insert(c.pos, 'x');
        EXPECT_EQ(bytes(a), c.expected) << c.pos;
        EXPECT_EQ(bytes(other), "ab");
        EXPECT_TRUE(terminated(a));
    }

    struct Remove
    {
        int pos, len;
        const char *expected;
    };
    // A position outside the text is ignored, not clipped, while too great a length is cut at the
    // end; zero or negative lengths remove nothing.
    const Remove removals[] = { { -1, 1, "abc" }, { 3, 1, "abc" }, { 1, 100, "a" }, { 1, 1, "ac" },
        { 0, 0, "abc" }, { 0, 3, "" }, { 0, -2, "abc" } };
    for (const Remove &c : removals) {
        ZByteArray a("abc");
        ZByteArray other = a;
        a.remove(c.pos, c.len);
        EXPECT_EQ(bytes(a), c.expected) << c.pos << "," << c.len;
        EXPECT_EQ(bytes(other), "abc");
        EXPECT_TRUE(terminated(a));
    }
}

TEST(ZByteArrayDeathTest, NegativeInsertIsFatal)
{
    EXPECT_EXIT(ZByteArray("ab").insert(-1, 'x'), testing::KilledBySignal(SIGABRT),
        "ASSERT: \"pos >= 0\" in file src/corelib/tools/zbytearray.cpp, line [0-9]+\n");
}

TEST(ZByteArray, ResizeAndReservedCapacity)
{
    ZByteArray plain("abc");
    plain.resize(0);
    EXPECT_EQ(plain.data_ptr(), ZArrayData::sharedEmpty());

    ZByteArray reserved;
    reserved.reserve(40);
    reserved.append("abc");
    // Reserved capacity survives resize(0), so the address must stay the same; without a
    // reservation the block was given up for the static header.
    const char *block = reserved.constData();
    reserved.resize(0);
    EXPECT_EQ(reserved.constData(), block);
    EXPECT_EQ(reserved.size(), 0);
    EXPECT_TRUE(terminated(reserved));

    ZByteArray fromNull;
    fromNull.resize(5);
    EXPECT_EQ(fromNull.capacity(), 5);
    EXPECT_TRUE(terminated(fromNull));

    char outside[] = { 'r', 'a', 'w', '!' };
    ZByteArray raw = ZByteArray::fromRawData(outside, 4);
    EXPECT_EQ(raw.constData(), outside);
    // Shortening raw data changes the size alone: a terminator would overwrite 'w' in memory the
    // array does not own. The append below must copy first for the same reason.
    raw.resize(2);
    EXPECT_EQ(raw.constData(), outside);
    EXPECT_EQ(outside[2], 'w');
    ZByteArray copy = raw.terminatedCopy();
    EXPECT_NE(copy.constData(), outside);
    EXPECT_EQ(bytes(copy), "ra");
    EXPECT_TRUE(terminated(copy));
    raw.append('x');
    EXPECT_EQ(bytes(raw), "rax");
    EXPECT_EQ(outside[2], 'w');

    ZByteArray chopped("abcdef");
    chopped.chop(2);
    chopped.truncate(10);
    EXPECT_EQ(bytes(chopped), "abcd");
    chopped.truncate(1);
    EXPECT_EQ(bytes(chopped), "a");
}

TEST(ZByteArray, AssignFromCString)
{
    ZByteArray a("a much longer text than the next");
    const char *block = a.constData();
    a = "a shorter text, more than half";
    // The new 30 bytes fit the block's capacity of 32 and use more than half of it, so it is
    // reused.
    EXPECT_EQ(a.constData(), block);
    EXPECT_EQ(a.capacity(), 32);
    a = "tiny"; // less than half the room: a block of exactly 5 bytes
    EXPECT_EQ(a.capacity(), 4);
    EXPECT_EQ(bytes(a), "tiny");
    a = "";
    EXPECT_EQ(a.data_ptr(), ZArrayData::sharedEmpty());
    a = static_cast<const char *>(nullptr);
    EXPECT_TRUE(a.isNull());
}

TEST(ZByteArray, SubstringsShareWhenWhole)
{
    const ZByteArray a("hello");
    EXPECT_EQ(a.mid(0).constData(), a.constData());
    EXPECT_EQ(a.left(5).constData(), a.constData());
    // Start 5 equals the size and gives an empty array; start 6 lies beyond it and gives a null
    // one.
    EXPECT_TRUE(a.mid(5).isEmpty());
    EXPECT_FALSE(a.mid(5).isNull());
    EXPECT_TRUE(a.mid(6).isNull());
    EXPECT_EQ(bytes(a.mid(1, 3)), "ell");
    EXPECT_EQ(bytes(a.mid(-2, 4)), "he");
    EXPECT_EQ(bytes(a.left(2)), "he");
    EXPECT_FALSE(a.left(-1).isNull());
    EXPECT_TRUE(a.left(-1).isEmpty());

    EXPECT_TRUE(a.startsWith(""));
    EXPECT_TRUE(a.startsWith(static_cast<const char *>(nullptr)));
    EXPECT_TRUE(a.startsWith("he"));
    EXPECT_FALSE(a.startsWith("hello!"));
    EXPECT_TRUE(a.startsWith('h'));
    EXPECT_TRUE(a.endsWith('o'));
    EXPECT_FALSE(ZByteArray().endsWith('o'));
}

TEST(ZByteArray, TrimmedAndToLower)
{
    const ZByteArray blanks(" \t\n\r\v\f ");
    EXPECT_EQ(blanks.trimmed().data_ptr(), ZArrayData::sharedEmpty());
    const ZByteArray clean("a b");
    EXPECT_EQ(clean.trimmed().constData(), clean.constData());
    EXPECT_EQ(bytes(ZByteArray("  a b\n").trimmed()), "a b");

    ZByteArray temporary("  xy  ");
    const char *block = temporary.constData();
    // A temporary that is the sole owner of its block is trimmed inside it, hence the same
    // address. In the shared case further down the text must be copied, or keeper would change
    // too.
    ZByteArray moved = std::move(temporary).trimmed();
    EXPECT_EQ(moved.constData(), block);
    EXPECT_EQ(bytes(moved), "xy");
    EXPECT_TRUE(temporary.isNull());

    ZByteArray sharedSource("  xy  ");
    ZByteArray keeper = sharedSource;
    EXPECT_EQ(bytes(std::move(sharedSource).trimmed()), "xy");
    EXPECT_EQ(bytes(keeper), "  xy  ");

    const ZByteArray lower("already lower \xe0\xff");
    EXPECT_EQ(lower.toLower().constData(), lower.constData());
    // Latin-1 capitals move up by 0x20, 0xc0 to 0xe0 and 0xde to 0xfe; 0xd7, the multiplication
    // sign, and 0xdf, already a small letter, stay.
    const ZByteArray mixed("AbZ\xc0\xd7\xde\xdf\xe0");
    EXPECT_EQ(bytes(mixed.toLower()), "abz\xe0\xd7\xfe\xdf\xe0");
}

TEST(ZByteArray, CStringHelpers)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    // Bytes compare as unsigned, so 0xe0 sorts after 'a' even where char is signed. A null second
    // argument equals an empty array here, while between two plain pointers null sorts before
    // text.
    const Case cases[] = { { "ab", "abc", -1 }, { "ab", "a", 1 }, { "ab", "ab", 0 },
        { "", nullptr, 0 }, { "b", nullptr, 1 }, { "\xe0", "a", 1 }, { "a", "\xe0", -1 } };
    for (const Case &c : cases) {
        const int result = zstrcmp(ZByteArray(c.a), c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a;
    }
    EXPECT_EQ(zstrcmp(ZByteArray("ab"), "abc"), -1);
    EXPECT_EQ(zstrcmp(ZByteArray("ab"), "a"), 1);
    EXPECT_EQ(zstrcmp(nullptr, "x"), -1);
    EXPECT_EQ(zstrcmp("x", nullptr), 1);
    EXPECT_EQ(zstrcmp(nullptr, nullptr), 0);
    EXPECT_EQ(zstricmp("HeLLo\xc0", "hello\xe0"), 0);
    EXPECT_LT(zstricmp("abc", "ABD"), 0);

    char *copy = zstrdup("dup");
    EXPECT_STREQ(copy, "dup");
    // The copy belongs to the caller and is released with delete[], not free().
    delete[] copy;
    EXPECT_EQ(zstrdup(nullptr), nullptr);
}

} // namespace
