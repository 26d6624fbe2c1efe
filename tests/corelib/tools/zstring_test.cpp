/*
 * Exercises ZString on building, sharing, editing, converting and comparing UTF-16 text, with much
 * of the weight on which block holds the units after a call. Small helpers turn strings into
 * standard ones for comparison, while data_ptr(), constData() and capacity() tell reuse, sharing
 * and copying apart. Table tests build a new string for each row, and some keep a second holder to
 * show that a write to one leaves the other alone. Null and empty count as different states,
 * though they compare equal. The death tests match assert messages, so they need a build in which
 * asserts are active and raise SIGABRT.
 */
#include "zstring.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include <signal.h>

namespace {

// The same object, so that a test can assign a value to itself on purpose.
template <class T> const T &zSelf(const T &value)
{
    return value;
}

// Takes the length from size() and not from a terminator, so 0 units inside the text survive and
// raw views can be read too.
std::u16string units(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

// The size -1 makes the constructor count up to the first 0 unit, so text with a 0 inside would be
// cut there.
ZString str(const char16_t *text)
{
    return ZString(reinterpret_cast<const ZChar *>(text), -1);
}

// The 0 unit after the last one, which every own block keeps.
bool terminated(const ZString &s)
{
    // This reads one unit past size(), so it must not be used on a raw view whose array ends at
    // that point.
    return s.constData()[s.size()] == ZChar();
}

TEST(ZString, ConstructionStates)
{
    // The 0 in the middle tells the two ways of giving a length apart: -1 stops there and yields
    // "ab", while 4 copies straight through it.
    const ZChar abc[] = { 'a', 'b', 0, 'c' };
    EXPECT_TRUE(ZString().isNull());
    // A null pointer decides the result, whatever size comes with it; a valid pointer with size 0
    // is empty but not null.
    EXPECT_TRUE(ZString(static_cast<const ZChar *>(nullptr), 5).isNull());
    EXPECT_FALSE(ZString(abc, 0).isNull());
    EXPECT_TRUE(ZString(abc, 0).isEmpty());
    EXPECT_EQ(units(ZString(abc, -1)), u"ab");
    EXPECT_EQ(units(ZString(abc, 4)), std::u16string(u"ab\0c", 4));
    EXPECT_EQ(ZString(abc, 4).capacity(), 4);

    EXPECT_EQ(units(ZString(3, ZChar('x'))), u"xxx");
    EXPECT_FALSE(ZString(0, ZChar('x')).isNull());
    EXPECT_EQ(ZString(0, ZChar('x')).data_ptr(), ZArrayData::sharedEmpty());

    // Unlike the fill constructor with count 0, this one does not hand out the shared empty block.
    // The string gets a block of its own, with the terminator already set.
    ZString uninit(0, Zu::Uninitialized);
    EXPECT_NE(uninit.data_ptr(), ZArrayData::sharedEmpty());
    EXPECT_TRUE(terminated(uninit));

    ZString one(ZChar('q'));
    EXPECT_EQ(one.capacity(), 1);
    EXPECT_TRUE(terminated(one));

    EXPECT_TRUE(ZString(static_cast<const char *>(nullptr)).isNull());
    EXPECT_FALSE(ZString("").isNull());
    // Plain char text is decoded as UTF-8, so the bytes c3 a9 become the single unit 00e9.
    // ZLatin1String widens byte by byte, so e9 alone gives the same unit.
    EXPECT_EQ(units(ZString("h\xc3\xa9")), u"h\u00e9");
    EXPECT_EQ(units(ZString(ZLatin1String("h\xe9"))), u"h\u00e9");
}

TEST(ZString, CopiesShareAndWritesDetach)
{
    ZString a = str(u"hello");
    ZString b = a;
    EXPECT_EQ(a.constData(), b.constData());
    EXPECT_FALSE(a.isDetached());
    // The write must first give b a block of its own, or the text of a would change with it.
    b[0] = ZChar('j');
    EXPECT_NE(a.constData(), b.constData());
    EXPECT_EQ(units(a), u"hello");
    EXPECT_EQ(units(b), u"jello");

    a = zSelf(a); // self-assignment keeps the text
    EXPECT_EQ(units(a), u"hello");
    // b left the common block when it was written to, so a is the last holder; a reference leaked
    // by the self-assignment would show up here.
    EXPECT_TRUE(a.isDetached());
}

TEST(ZString, Literals)
{
    ZString lit = ZStringLiteral("lit\u00e9ral");
    EXPECT_EQ(units(lit), u"lit\u00e9ral");
    // A count of -1 marks the static block of a literal, which copies do not count up or down. Its
    // capacity of 0 leaves no room for writing, so the append below has to move copy to a new
    // block.
    EXPECT_EQ(lit.data_ptr()->ref.load(), -1);
    EXPECT_EQ(lit.capacity(), 0);
    EXPECT_TRUE(terminated(lit));

    ZString copy = lit;
    EXPECT_EQ(copy.constData(), lit.constData());
    EXPECT_EQ(lit.data_ptr()->ref.load(), -1);
    const ZChar *readOnly = lit.constData();
    copy.append(ZChar('!'));
    EXPECT_NE(copy.constData(), readOnly);
    EXPECT_EQ(units(lit), u"lit\u00e9ral");
    EXPECT_TRUE(ZStringLiteral("").isEmpty());
    EXPECT_FALSE(ZStringLiteral("").isNull());
}

TEST(ZString, AppendNullVersusEmpty)
{
    // Appending keeps a null string null only if the other side is null as well; an empty but
    // non-null argument turns it into an empty string.
    ZString s;
    s.append(ZString());
    EXPECT_TRUE(s.isNull());
    s.append(ZString(""));
    EXPECT_FALSE(s.isNull());

    ZString fromLatin1;
    fromLatin1.append(ZLatin1String(""));
    EXPECT_FALSE(fromLatin1.isNull());
    ZString fromNullLatin1;
    fromNullLatin1.append(ZLatin1String());
    EXPECT_TRUE(fromNullLatin1.isNull());

    // The pointer and count form goes by the count: with 0 units nothing happens, even though the
    // pointer is valid, and the string stays null.
    ZString units0;
    units0.append(str(u"x").constData(), 0);
    EXPECT_TRUE(units0.isNull());

    // Appending to a null string shares the other block.
    ZString other = str(u"abc");
    ZString shared;
    shared.append(other);
    EXPECT_EQ(shared.constData(), other.constData());

    // Source and target are one object here, so the append has to cope with its own source growing
    // or moving while it copies.
    ZString self = str(u"ab");
    self.append(self);
    EXPECT_EQ(units(self), u"abab");
    EXPECT_TRUE(terminated(self));
}

TEST(ZString, AppendGrowsByPowersOfTwo)
{
    ZString s;
    // No capacity is -1, so the first append is sure to be recorded. After that an entry is added
    // only when the capacity changes: the 8th unit no longer fits in 7 and leads to 23, the 24th
    // leads to 55, and the 56th to 119.
    int lastCapacity = -1;
    std::u16string expected;
    std::vector<int> capacities;
    for (int i = 0; i < 60; ++i) {
        s.append(ZChar(ushort('a' + i % 26)));
        expected.push_back(char16_t('a' + i % 26));
        if (s.capacity() != lastCapacity)
            capacities.push_back(lastCapacity = s.capacity());
    }
    EXPECT_EQ(units(s), expected);
    EXPECT_TRUE(terminated(s));
    // Block sizes 32, 64, 128, 256 bytes: (size - 16) / 2 units, less the terminator.
    EXPECT_EQ(capacities, (std::vector<int> { 7, 23, 55, 119 }));
}

TEST(ZString, ResizeStates)
{
    ZString abc = str(u"abc");
    // A negative size is taken as 0, which leaves an empty string and not a null one.
    abc.resize(-3);
    EXPECT_TRUE(abc.isEmpty());
    EXPECT_FALSE(abc.isNull());

    ZString null;
    // Resizing a null string to 0 ends the null state and gives it a block other than the shared
    // empty one.
    null.resize(0);
    EXPECT_FALSE(null.isNull());
    EXPECT_NE(null.data_ptr(), ZArrayData::sharedEmpty());

    ZString padded = str(u"ab");
    // The fill unit is used only for the part that is added, so growing from 2 to 5 writes three
    // dashes and shrinking to 1 writes none.
    padded.resize(5, ZChar('-'));
    EXPECT_EQ(units(padded), u"ab---");
    padded.resize(1, ZChar('-'));
    EXPECT_EQ(units(padded), u"a");
    EXPECT_TRUE(terminated(padded));
}

TEST(ZString, InsertTable)
{
    // Both kinds pad with spaces when the position lies past the end: position 5 in "ab" needs 5 -
    // 2 = 3 of them. They differ below zero. Latin-1 text is then not inserted at all, while a
    // single unit counts from the end, so -1 becomes 2 - 1 = 1 and gives "axb"; -3 is still
    // negative after that and changes nothing.
    struct Case
    {
        const char16_t *start;
        int kind; // 0 Latin-1 text, 1 one unit
        int position;
        const char *inserted;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"ab", 0, 5, "x", u"ab   x" },
        { u"ab", 0, -1, "x", u"ab" },
        { u"ab", 0, 1, "", u"ab" },
        { u"ab", 0, 1, "xy", u"axyb" },
        { u"ab", 0, 2, "xy", u"abxy" },
        { u"ab", 1, -1, "x", u"axb" },
        { u"ab", 1, -3, "x", u"ab" },
        { u"ab", 1, 4, "x", u"ab  x" },
        { u"ab", 1, 0, "x", u"xab" },
    };
    for (const Case &c : cases) {
        ZString s = str(c.start);
        if (c.kind == 0)
            s.insert(c.position, ZLatin1String(c.inserted));
        else
            s.insert(c.position, ZChar(ushort(c.inserted[0])));
        EXPECT_EQ(units(s), c.expected) << c.kind << " at " << c.position;
        EXPECT_TRUE(terminated(s));
    }

    // Units taken from the string itself are read before the string moves.
    ZString self = str(u"abcd");
    // The source "ab" overlaps the tail "bcd" that has to make way, so copying after the shift
    // would pick up wrong units. The right result is a, ab, bcd.
    self.insert(1, self.constData(), 2);
    EXPECT_EQ(units(self), u"aabbcd");
    ZString grown = str(u"abcdefgh");
    // Dropping spare room first means that 16 units cannot fit in the block that the source
    // pointer refers to.
    grown.squeeze();
    grown.insert(8, grown.constData(), 8);
    EXPECT_EQ(units(grown), u"abcdefghabcdefgh");
}

TEST(ZString, RemoveTable)
{
    // A negative position counts from the end: -2 becomes 4 - 2 = 2 and takes out the c, while -5
    // is still below zero and does nothing. A count past the end is cut to the tail, and a count
    // of 0 or less, or a position equal to the size, removes nothing.
    struct Case
    {
        int position, n;
        const char16_t *expected;
    };
    const Case cases[] = { { -2, 1, u"abd" }, { 1, 100, u"a" }, { 4, 1, u"abcd" },
        { -5, 1, u"abcd" }, { 1, 0, u"abcd" }, { 1, -1, u"abcd" }, { 0, 4, u"" }, { 1, 2, u"ad" } };
    for (const Case &c : cases) {
        ZString s = str(u"abcd");
        // The second holder forces remove() to detach before it shifts units; otherwise other
        // would lose them too.
        ZString other = s;
        s.remove(c.position, c.n);
        EXPECT_EQ(units(s), c.expected) << c.position << "," << c.n;
        EXPECT_EQ(units(other), u"abcd");
        EXPECT_TRUE(terminated(s));
    }
}

TEST(ZString, ReplaceTable)
{
    // Unlike remove(), a negative position does not count from the end but leaves the text as it
    // is. Position 4 equals the size and so appends, position 5 is out of range, and a count that
    // is too large is cut to the tail.
    struct Case
    {
        int position, n;
        const char16_t *after;
        const char16_t *expected;
    };
    const Case cases[] = { { 1, 2, u"XYZ", u"aXYZd" }, { 4, 3, u"e", u"abcde" },
        { 5, 1, u"e", u"abcd" }, { -1, 1, u"e", u"abcd" }, { 0, 4, u"", u"" },
        { 1, 1, u"Q", u"aQcd" }, { 0, 10, u"z", u"z" } };
    for (const Case &c : cases) {
        ZString s = str(u"abcd");
        s.replace(c.position, c.n, str(c.after));
        EXPECT_EQ(units(s), c.expected) << c.position << "," << c.n;
        EXPECT_TRUE(terminated(s));
    }
    ZString unit = str(u"abcd");
    unit.replace(1, 2, ZChar('-'));
    EXPECT_EQ(units(unit), u"a-d");
}

TEST(ZString, ReplaceAtIndicesTable)
{
    // The indices are ascending positions in the text as it was before the call, and blen units
    // are replaced at each. The new length is size + count * (after - blen): for "aXXbXXc" that is
    // 7 + 2 * (1 - 2) = 5. The rows cover texts that are shorter than, longer than and as long as
    // what they replace, and with blen 0 a pure insertion, which may also sit at the end.
    struct Case
    {
        const char16_t *start;
        std::vector<uint> indices;
        int blen;
        const char16_t *after;
        const char16_t *expected;
    };
    const Case cases[] = {
        { u"abcd", { 0, 2 }, 1, u"", u"bd" },
        { u"abcd", { 0, 2 }, 1, u"xy", u"xybxyd" },
        { u"abcd", { 0, 2 }, 1, u"Z", u"ZbZd" },
        { u"aXXbXXc", { 1, 4 }, 2, u"-", u"a-b-c" },
        { u"abc", { 0, 1, 2, 3 }, 0, u"+", u"+a+b+c+" },
        { u"aaaa", { 0, 1, 2, 3 }, 1, u"", u"" },
    };
    for (const Case &c : cases) {
        ZString s = str(c.start);
        ZString other = s;
        const ZString after = str(c.after);
        s.replaceAtIndices(
            c.indices.data(), int(c.indices.size()), c.blen, after.constData(), after.size());
        // Only the first unit of the start text goes into the message, narrowed to char so that it
        // can be streamed.
        EXPECT_EQ(units(s), c.expected) << std::string(c.start, c.start + 1);
        EXPECT_EQ(units(other), c.start);
        EXPECT_TRUE(terminated(s));
    }

    // A replacement text inside the string itself is copied first.
    ZString self = str(u"ab");
    const uint at[] = { 0, 1 };
    // The first replacement would overwrite the very units that the second one still has to read.
    self.replaceAtIndices(at, 2, 1, self.constData(), 2);
    EXPECT_EQ(units(self), u"abab");
}

TEST(ZString, AssignmentReusesRoom)
{
    ZString s;
    s.reserve(10);
    EXPECT_EQ(s.capacity(), 10);
    const ZChar *block = s.constData();
    // Ten units fit exactly into the reserved capacity of 10, so the block stays; the eleventh
    // unit below forces a new one.
    s = ZLatin1String("0123456789");
    EXPECT_EQ(s.constData(), block);
    EXPECT_EQ(units(s), u"0123456789");
    s = ZLatin1String("0123456789A");
    EXPECT_NE(s.constData(), block);

    ZString c = str(u"abc");
    const ZChar *cBlock = c.constData();
    // Going from three units to one also keeps the block, and the terminator has to move up behind
    // the z.
    c = ZChar('z');
    EXPECT_EQ(c.constData(), cBlock);
    EXPECT_EQ(units(c), u"z");
    EXPECT_TRUE(terminated(c));

    ZString nullText;
    nullText = ZLatin1String();
    EXPECT_TRUE(nullText.isNull());
}

TEST(ZString, Concatenation)
{
    const ZString s = str(u"ab");
    const ZString t = s + ZChar('x');
    EXPECT_EQ(units(s), u"ab");
    EXPECT_EQ(units(t), u"abx");
    EXPECT_EQ(units(s + "\xc3\xa9"), u"ab\u00e9");
    // As with append(), a null operand keeps a null string null, while "" makes the result empty
    // but not null.
    EXPECT_TRUE((ZString() + static_cast<const char *>(nullptr)).isNull());
    EXPECT_FALSE((ZString() + "").isNull());
    EXPECT_EQ(units("<" + s + ZLatin1String(">")), u"<ab>");
}

TEST(ZString, Comparison)
{
    // Equality looks at the units alone, so null and empty are equal here although isNull() tells
    // them apart.
    EXPECT_EQ(ZString(), ZString(""));
    EXPECT_EQ(str(u"abc"), ZLatin1String("abc"));
    EXPECT_NE(str(u"abc"), ZLatin1String("abd"));
    EXPECT_EQ(str(u"\u00e9"), "\xc3\xa9");
    // A prefix sorts before the longer text. Otherwise the first differing unit decides by its
    // value, as with Z (5a) before 00e9, without regard to a locale.
    EXPECT_LT(str(u"ab"), str(u"abc"));
    EXPECT_LT(str(u"abc"), str(u"abd"));
    EXPECT_LT(str(u"Z"), str(u"\u00e9"));
    EXPECT_FALSE(str(u"b") < str(u"a"));
}

TEST(ZString, RawDataViewsOutsideUnits)
{
    ZChar outside[5] = { 'h', 'e', 'l', 'l', 'o' };
    // The view points into the caller's array, which must therefore outlive it. Capacity 0 says
    // that there is no room to write in place.
    ZString raw = ZString::fromRawData(outside, 5);
    EXPECT_EQ(raw.constData(), outside);
    EXPECT_EQ(raw.capacity(), 0);

    // Shrinking a view changes only its size. No terminator is written, since that would overwrite
    // the l at index 2 of the caller's array.
    raw.resize(2);
    EXPECT_EQ(raw.constData(), outside);
    EXPECT_EQ(raw.size(), 2);
    EXPECT_EQ(outside[2], ZChar('l'));

    // Growing needs room that the view does not have, so the units are copied to an own block.
    // Only the first two are checked, because resize() without a fill unit promises nothing about
    // the new ones.
    raw.resize(7);
    EXPECT_NE(raw.constData(), outside);
    EXPECT_EQ(raw.size(), 7);
    EXPECT_EQ(raw.at(0), ZChar('h'));
    EXPECT_EQ(raw.at(1), ZChar('e'));
    EXPECT_TRUE(terminated(raw));

    ZString edited = ZString::fromRawData(outside, 5);
    edited.remove(0, 1);
    EXPECT_EQ(units(edited), u"ello");
    EXPECT_EQ(outside[0], ZChar('h'));

    EXPECT_TRUE(ZString::fromRawData(nullptr, 3).isNull());
    EXPECT_FALSE(ZString::fromRawData(outside, 0).isNull());
}

TEST(ZString, RawDataTerminatedOnDemand)
{
    ZChar outside[3] = { 'a', 'b', 'c' };
    // The view covers two of three units, so a c and not a 0 follows it. utf16() must copy to
    // supply a terminator, and may not write one into the array.
    ZString raw = ZString::fromRawData(outside, 2);
    const ushort *terminatedUnits = raw.utf16();
    EXPECT_NE(static_cast<const void *>(terminatedUnits), static_cast<const void *>(outside));
    EXPECT_EQ(terminatedUnits[0], 'a');
    EXPECT_EQ(terminatedUnits[2], 0);
    EXPECT_EQ(outside[2], ZChar('c'));

    // An own string is handed out as it is, shared or not.
    ZString own = ZStringLiteral("own");
    ZString copy = own;
    EXPECT_EQ(static_cast<const void *>(own.utf16()), static_cast<const void *>(copy.constData()));
}

TEST(ZString, SetRawDataReusesAnUnsharedHeader)
{
    ZChar first[2] = { 'x', 'y' };
    ZChar second[3] = { 'p', 'q', 'r' };
    ZString raw = ZString::fromRawData(first, 2);
    const ZArrayData *header = raw.data_ptr();
    // With a single holder the raw header is pointed at the new units and kept, which saves an
    // allocation.
    raw.setRawData(second, 3);
    EXPECT_EQ(raw.data_ptr(), header);
    EXPECT_EQ(units(raw), u"pqr");
    raw.setRawData(nullptr, 0);
    EXPECT_EQ(raw.data_ptr(), header);
    EXPECT_TRUE(raw.isEmpty());
    // Still raw: the first change copies instead of writing behind the header.
    raw.append(ZChar('z'));
    EXPECT_EQ(units(raw), u"z");
    EXPECT_NE(raw.data_ptr(), header);

    ZString own = ZStringLiteral("abc");
    // After detach() the string holds an ordinary block with its own units, and setRawData() must
    // still end up as a view of the given array.
    own.detach();
    own.setRawData(first, 2);
    EXPECT_EQ(own.constData(), first);

    ZString shared = ZString::fromRawData(first, 2);
    ZString sharer = shared;
    // A second holder rules out reusing the header, as sharer would then see the new units as
    // well.
    shared.setRawData(second, 3);
    EXPECT_NE(shared.data_ptr(), sharer.data_ptr());
    EXPECT_EQ(units(sharer), u"xy");
}

TEST(ZStringDeathTest, CopyFromItselfIsFatal)
{
    // Placement new makes the object under construction its own source. The statement runs in a
    // child process, so the abort does not end the test run, and the pattern leaves the line
    // number open.
    EXPECT_EXIT(
        {
            alignas(ZString) unsigned char storage[sizeof(ZString)];
            ZString *self = reinterpret_cast<ZString *>(storage);
            new (storage) ZString(*self);
        },
        testing::KilledBySignal(SIGABRT),
        "ASSERT: \"&other != this\" in file src/corelib/tools/zstring.cpp, line [0-9]+\n");
}

} // namespace

namespace {

std::string bytes(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

TEST(ZStringConversion, NarrowingToLatin1)
{
    struct Case
    {
        const char16_t *text;
        const char *latin1;
    };
    const Case cases[] = { { u"a\u00e9\u20ac", "a\xe9?" }, { u"\U0001F600", "??" },
        { u"\u00ff\u0100", "\xff?" }, { u"", "" } };
    for (const Case &c : cases) {
        const ZString s = str(c.text);
        EXPECT_EQ(bytes(s.toLatin1()), c.latin1);
        EXPECT_EQ(bytes(s.toLocal8Bit()), c.latin1);
        // The temporary picks the consuming form but shares its block with s, so that form has to
        // copy here.
        EXPECT_EQ(bytes(ZString(s).toLatin1()), c.latin1);
    }
    EXPECT_TRUE(ZString().toLatin1().isNull());
    EXPECT_FALSE(ZString("").toLatin1().isNull());
    EXPECT_TRUE(ZString::toLatin1(nullptr, 0).isNull());
    EXPECT_TRUE(zConvertToLatin1(0, nullptr).isNull());

    // The consuming form narrows in place when the block is unshared.
    ZString temporary = str(u"h\u00e9llo\u0394");
    const void *block = temporary.constData();
    const int unitCapacity = temporary.capacity();
    ZByteArray narrowed = std::move(temporary).toLatin1();
    EXPECT_TRUE(temporary.isNull());
    EXPECT_EQ(static_cast<const void *>(narrowed.constData()), block);
    EXPECT_EQ(bytes(narrowed), "h\xe9llo?");
    EXPECT_EQ(narrowed.constData()[narrowed.size()], '\0');
    // The block keeps its size in bytes: the units plus their terminator took 2 * (capacity + 1)
    // bytes, and one byte now goes to the new terminator. A capacity of 6 units would become 13
    // bytes.
    EXPECT_EQ(narrowed.capacity(), 2 * (unitCapacity + 1) - 1);

    ZString shared = str(u"keep\u0100");
    // The second holder still needs the UTF-16 units, so narrowing in place would destroy its
    // text.
    ZString owner = shared;
    EXPECT_EQ(bytes(std::move(shared).toLatin1()), "keep?");
    EXPECT_EQ(units(owner), u"keep\u0100");

    ZChar outside[2] = { 'r', 'w' };
    // The units belong to the caller, so the consuming form must copy although it is the only
    // holder of the header.
    ZString raw = ZString::fromRawData(outside, 2);
    EXPECT_EQ(bytes(std::move(raw).toLatin1()), "rw");
    EXPECT_EQ(outside[0], ZChar('r'));
}

TEST(ZStringConversion, WideningAndDecoding)
{
    EXPECT_TRUE(ZString::fromLatin1(nullptr).isNull());
    EXPECT_EQ(ZString::fromLatin1("", -1).data_ptr(), ZArrayData::sharedEmpty());
    EXPECT_EQ(units(ZString::fromLatin1("abc", 2)), u"ab");
    EXPECT_EQ(units(ZString::fromLatin1("\xe9\xff")), u"\u00e9\u00ff");

    EXPECT_TRUE(ZString::fromUtf8(nullptr, 3).isNull());
    EXPECT_EQ(units(ZString::fromUtf8("\xc3\xa9", 2)), u"\u00e9");
    EXPECT_EQ(units(ZString::fromUtf8("\xff", 1)), u"\ufffd");
    // The ZByteArray form stops at the first 0 byte even though the array knows its size of 3.
    EXPECT_EQ(units(ZString::fromUtf8(ZByteArray("a\0b", 3))), u"a");
    EXPECT_TRUE(ZString::fromUtf8(ZByteArray()).isNull());

    // A leading feff is a byte order mark and is dropped. A leading fffe means swapped bytes, so
    // 4100 is read as 0041. A feff further on is ordinary text and stays.
    const ushort marked[] = { 0xfeff, 0x0041, 0 };
    const ushort swapped[] = { 0xfffe, 0x4100, 0x4200 };
    const ushort plain[] = { 0x0041, 0xfeff };
    EXPECT_EQ(units(ZString::fromUtf16(marked)), u"A");
    EXPECT_EQ(units(ZString::fromUtf16(swapped, 3)), u"AB");
    EXPECT_EQ(units(ZString::fromUtf16(plain, 2)), u"A\ufeff");
    // Typed null pointers, nullptr and a literal 0 must each resolve to one overload without
    // ambiguity, and all give a null string.
    EXPECT_TRUE(ZString::fromUtf16(static_cast<const ushort *>(nullptr), 2).isNull());
    EXPECT_TRUE(ZString::fromUtf16(nullptr, 3).isNull());
    EXPECT_TRUE(ZString::fromUtf16(0, 3).isNull());
    EXPECT_TRUE(ZString::fromUtf16(static_cast<const char16_t *>(nullptr)).isNull());
    EXPECT_EQ(units(ZString::fromUtf16(u"\ufeffB")), u"B");

    EXPECT_EQ(units(ZString::fromLocal8Bit(ZByteArray("a\0b", 3))), u"a");
    EXPECT_TRUE(ZString::fromLocal8Bit(ZByteArray()).isNull());
    EXPECT_FALSE(ZString::fromLocal8Bit(ZByteArray("")).isNull());
}

TEST(ZStringConversion, SetUnicode)
{
    ZString s = str(u"abc");
    s.setUnicode(str(u"xy").constData(), 2);
    EXPECT_EQ(units(s), u"xy");
    EXPECT_TRUE(terminated(s));
    // A null pointer sets only the size and copies nothing, so the x from before is still in
    // place. A negative size ends as an empty string.
    s.setUnicode(nullptr, 4);
    EXPECT_EQ(s.size(), 4);
    EXPECT_EQ(s.at(0), ZChar('x'));
    s.setUnicode(nullptr, -1);
    EXPECT_TRUE(s.isEmpty());
}

TEST(ZStringConversionDeathTest, FatalSizes)
{
    // The pointer form of fromUtf8() insists on a real size, whereas fromLatin1() accepts -1 and
    // counts for itself.
    EXPECT_EXIT(ZString::fromUtf8("abc", -1), testing::KilledBySignal(SIGABRT),
        "ASSERT: \"size != -1\" in file src/corelib/tools/zstring.cpp, line [0-9]+\n");
    EXPECT_EXIT(ZString::toLatin1(str(u"a").constData(), -2), testing::KilledBySignal(SIGABRT),
        "ASSERT: \"size >= 0\" in file src/corelib/tools/zstring.cpp, line [0-9]+\n");
    EXPECT_EXIT(ZString::toLatin1(nullptr, 2), testing::KilledBySignal(SIGABRT),
        "ASSERT: \"units \\|\\| !size\" in file src/corelib/tools/zstring.cpp, line [0-9]+\n");
}

} // namespace
