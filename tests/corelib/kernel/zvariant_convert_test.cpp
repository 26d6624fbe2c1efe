// Variant conversion and comparison: the convertibility matrix, the core
// conversion table, conversion in place, and equality with numeric promotion.
#include "zvariant.h"

#include "variant_test_support.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zlocale.h"
#include "zmetatype.h"
#include "zregexp.h"
#include "ztime.h"
#include "zuuid.h"
#include "zvariant_p.h"

#include <gtest/gtest.h>

#include <math.h>
#include <set>
#include <stdlib.h>
#include <time.h>
#include <vector>

namespace {

// Local date-times below are read on a UTC clock.
const bool utcZone = [] {
    // Runs during static initialisation, ahead of the tests, so the zone is set before a test
    // builds a local date-time; tzset makes the C library read the changed TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

const ZUuid sampleUuid(0x67c8770b, 0x44f1, 0x410a, 0xab, 0x9a, 0xf9, 0xb5, 0x44, 0x6f, 0x13, 0xee);
// The braced lower-case form of sampleUuid, kept as a literal so that both directions of the
// conversion are checked against a fixed text and not against each other.
const char sampleUuidText[] = "{67c8770b-44f1-410a-ab9a-f9b5446f13ee}";

// Reads the literal as Latin-1, one character per byte, so \xe9 stands for é. The byte arrays in
// the tables are decoded as UTF-8 instead, where the same letter takes the two bytes c3 a9.
ZString str(const char *latin1)
{
    return ZString::fromLatin1(latin1);
}

// Whether a variant of type c says it can convert to t. Types a variant cannot
// hold are asked through a record whose type is set directly.
bool canConvert(int c, int t)
{
    // For a string list the answer depends on how many strings it holds, so a real list of one
    // string is needed; a bare type id would leave no list to count.
    if (c == ZMetaType::ZStringList)
        return ZVariant(ZStringList { str("one") }).canConvert(t);
    ZVariant v;
    // Only the id is changed and no value is built, so this works just for types whose answer
    // comes from the id alone.
    v.data_ptr().type = uint(c);
    const bool answer = v.canConvert(t);
    // The id goes back to 0 before v is destroyed; left in place, it could have the destructor
    // release a value that was never constructed.
    v.data_ptr().type = 0;
    return answer;
}

TEST(ZVariantConvertTest, CanConvertMatrixForTheCoreIds)
{
    // Per current type, the other targets among ids 0 to 51 it converts to.
    const struct
    {
        int current;
        std::set<int> targets;
    } rows[] = {
#include "zvariant_canconvert_matrix.inc"
    };
    // A row missing from the included table would go unnoticed in the loop below, which visits the
    // rows it finds, so the count is checked first.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), 52u);
    for (const auto &row : rows) {
        for (int t = 0; t <= ZMetaType::LastCoreType; ++t) {
            // The identity pair is added here, so the row of a type without conversions can stay
            // empty and its diagonal is still expected to be true.
            const bool expected = t == row.current || row.targets.count(t);
            EXPECT_EQ(canConvert(row.current, t), expected) << row.current << " -> " << t;
        }
    }
    // A string list converts to a string only when it holds one string.
    EXPECT_FALSE(ZVariant(ZStringList { str("a"), str("b") }).canConvert(ZMetaType::ZString));
    // An empty list is refused as well: the rule is exactly one string, not at most one.
    EXPECT_FALSE(ZVariant(ZStringList()).canConvert(ZMetaType::ZString));
    // An id that names no type answers false, whether it is negative or, like 5000 below, simply
    // not registered.
    EXPECT_FALSE(ZVariant(1).canConvert(-1));
    EXPECT_TRUE(ZVariant(1).canConvert(ZMetaType::ZKeySequence));
    EXPECT_TRUE(ZVariant(str("x")).canConvert(ZMetaType::ZColor));
    EXPECT_FALSE(ZVariant(1).canConvert(5000));
}

// One row of the conversion tables. The handler reports in two ways that need not agree: answer is
// its return value, ok the flag it clears for a bad value. "abc" to double gives answer true with
// ok false, while a string list to bool gives answer false with ok still true.
struct Case
{
    ZVariant source;
    int target;
    ZVariant expected; // of the target type
    bool answer;
    bool ok;
};

// The core handler's conversion into a default value of the target type.
void checkHandlerConversions(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(debugText(c.source) + " -> " + ZMetaType::typeName(c.target));
        // The handler writes into an existing value, so a default one of the target type is built
        // first. When a conversion is refused, this default is what must remain, which is why such
        // rows expect 0, false or an empty value.
        ZVariant result(c.target, nullptr);
        // Starts as true, so a row that expects false proves that the handler cleared the flag
        // itself.
        bool ok = true;
        const ZVariant::Private *d = &c.source.data_ptr();
        // The handler is chosen by the type of the source, not of the target. Calling it directly
        // also passes by the type check in ZVariant::convert: short to double succeeds here, but
        // convert refuses it in ConvertInPlaceKeepsTheBookkeeping.
        const bool answer = zVariantHandler(d->type)->convert(d, c.target, result.data(), &ok);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(ok, c.ok);
        // Guards the table itself: the comparison below takes both values to be of one type, so a
        // row whose expected value has another type must stop the check.
        ASSERT_EQ(c.expected.userType(), c.target);
        // Compares within one type, without the conversions and numeric promotion that operator==
        // would bring in.
        EXPECT_TRUE(zVariantCompareSameType(result.data_ptr(), c.expected.data_ptr()))
            << debugText(result);
    }
}

// Names the type id explicitly where a constructor would derive it from the argument. The C++ type
// has to belong to the id: zint32 for Long, zuint32 for ULong, signed char for SChar.
template <typename T> ZVariant as(int type, T value)
{
    return typed(type, value);
}

// Text counts as false when it is empty, "0" or "false" in any mix of case; other words are true,
// even "no". Byte arrays follow the same rule. A string list is refused even if its one string is
// "true".
TEST(ZVariantConvertTest, ToBool)
{
    const int B = ZMetaType::Bool;
    const ZVariant t(true), f(false);
    // Reals are not simply compared with zero. They behave as if rounded to an integer first, with
    // halves going up: 0.4 and 0.2f give 0 and so false, 0.5 gives 1 and so true, and -0.5 gives
    // 0, false again. NaN counts as false.
    checkHandlerConversions({
        { ZVariant(5), B, t, true, true },
        { ZVariant(zlonglong(0)), B, f, true, true },
        { ZVariant(0.4), B, f, true, true },
        { ZVariant(0.5), B, t, true, true },
        { ZVariant(-0.5), B, f, true, true },
        { ZVariant(nan("")), B, f, true, true },
        { as(ZMetaType::Long, zint32(-3)), B, t, true, true },
        { as(ZMetaType::Short, short(0)), B, f, true, true },
        { as(ZMetaType::Char, 'a'), B, t, true, true },
        { ZVariant(0.2f), B, f, true, true },
        { as(ZMetaType::SChar, static_cast<signed char>(-1)), B, t, true, true },
        { ZVariant(0u), B, f, true, true },
        { ZVariant(zulonglong(7)), B, t, true, true },
        { as(ZMetaType::ULong, zuint32(1)), B, t, true, true },
        { as(ZMetaType::UShort, ushort(0)), B, f, true, true },
        { as(ZMetaType::UChar, uchar(2)), B, t, true, true },
        { ZVariant(ZChar(u'x')), B, t, true, true },
        { ZVariant(ZChar()), B, f, true, true },
        { ZVariant(str("TRUE")), B, t, true, true },
        { ZVariant(str("False")), B, f, true, true },
        { ZVariant(str("0")), B, f, true, true },
        { ZVariant(str("")), B, f, true, true },
        { ZVariant(str("no")), B, t, true, true },
        { ZVariant(ZByteArray("FALSE")), B, f, true, true },
        { ZVariant(ZByteArray("yes")), B, t, true, true },
        { ZVariant(ZStringList { str("true") }), B, f, false, true },
    });
}

// Integers narrow by dropping the high bits, without an error: 0x100000005 becomes 5 as int, 65537
// becomes 1 as short, 257 becomes 1 as uchar, and -1 becomes 4294967295 as UInt. Text is stricter:
// it must be a number as a whole and fit the target, so "12abc" to int and "-1" to UInt both fail
// and leave 0.
TEST(ZVariantConvertTest, ToIntegers)
{
    const int I = ZMetaType::Int;
    // Reals round to the nearest integer with halves going up: 2.5 gives 3, -2.5 gives -2 and -2.6
    // gives -3. NaN and 1e30 have no int value, and a plain cast of them would be undefined in
    // C++, so they must be refused with both results false.
    checkHandlerConversions({
        { ZVariant(str("42")), I, ZVariant(42), true, true },
        { ZVariant(str("12abc")), I, ZVariant(0), false, false },
        { ZVariant(ZByteArray("-7")), I, ZVariant(-7), true, true },
        { ZVariant(2.5), I, ZVariant(3), true, true },
        { ZVariant(-2.5), I, ZVariant(-2), true, true },
        { ZVariant(-2.6), I, ZVariant(-3), true, true },
        { ZVariant(2.5f), I, ZVariant(3), true, true },
        { ZVariant(nan("")), I, ZVariant(0), false, false },
        { ZVariant(1e30), I, ZVariant(0), false, false },
        { ZVariant(zlonglong(0x100000005ll)), I, ZVariant(5), true, true },
        { ZVariant(true), I, ZVariant(1), true, true },
        { ZVariant(ZChar(u'A')), I, ZVariant(65), true, true },
        { ZVariant(4294967295u), I, ZVariant(-1), true, true },
        { ZVariant(ZStringList()), I, ZVariant(0), false, false },
        { ZVariant(zlonglong(-1)), ZMetaType::Long, as(ZMetaType::Long, zint32(-1)), true, true },
        { ZVariant(-1), ZMetaType::UInt, ZVariant(4294967295u), true, true },
        { ZVariant(str("-1")), ZMetaType::UInt, ZVariant(0u), false, false },
        { ZVariant(-1), ZMetaType::ULong, as(ZMetaType::ULong, zuint32(4294967295u)), true, true },
        { ZVariant(str("9223372036854775807")), ZMetaType::LongLong,
            ZVariant(zlonglong(9223372036854775807ll)), true, true },
        { ZVariant(-1), ZMetaType::ULongLong, ZVariant(zulonglong(18446744073709551615ull)), true,
            true },
        { ZVariant(str("18446744073709551615")), ZMetaType::ULongLong,
            ZVariant(zulonglong(18446744073709551615ull)), true, true },
        { ZVariant(65537), ZMetaType::Short, as(ZMetaType::Short, short(1)), true, true },
        { ZVariant(-1), ZMetaType::UShort, as(ZMetaType::UShort, ushort(65535)), true, true },
        { ZVariant(257), ZMetaType::UChar, as(ZMetaType::UChar, uchar(1)), true, true },
        { ZVariant(255), ZMetaType::SChar, as(ZMetaType::SChar, static_cast<signed char>(-1)), true,
            true },
        // char is no target of the table.
        { ZVariant(5), ZMetaType::Char, as(ZMetaType::Char, '\0'), false, true },
    });
}

// Text that is no number is reported differently from the integer targets: the answer stays true
// and only ok turns false, with 0.0 as the value. A caller that looks at the return value alone
// would take "abc" for a valid zero.
TEST(ZVariantConvertTest, ToReals)
{
    const int D = ZMetaType::Double;
    const int F = ZMetaType::Float;
    // The largest 64-bit unsigned value has no exact double; the conversion and the literal in the
    // table both round it to 2 to the power 64, so they still match. 0.1 to float is likewise
    // expected to be the float nearest to it, 0.1f.
    checkHandlerConversions({
        { ZVariant(true), D, ZVariant(1.0), true, true },
        { ZVariant(-3), D, ZVariant(-3.0), true, true },
        { ZVariant(zlonglong(1) << 40), D, ZVariant(1099511627776.0), true, true },
        { as(ZMetaType::Long, zint32(-4)), D, ZVariant(-4.0), true, true },
        { as(ZMetaType::Short, short(-5)), D, ZVariant(-5.0), true, true },
        { as(ZMetaType::SChar, static_cast<signed char>(-6)), D, ZVariant(-6.0), true, true },
        { ZVariant(zulonglong(18446744073709551615ull)), D, ZVariant(18446744073709551615.0), true,
            true },
        { as(ZMetaType::UChar, uchar(200)), D, ZVariant(200.0), true, true },
        { ZVariant(0.5f), D, ZVariant(0.5), true, true },
        { ZVariant(str("1.5")), D, ZVariant(1.5), true, true },
        { ZVariant(str("abc")), D, ZVariant(0.0), true, false },
        { ZVariant(ZByteArray("2.5")), D, ZVariant(2.5), true, true },
        { ZVariant(ZChar(u'1')), D, ZVariant(0.0), false, true },
        { ZVariant(false), F, ZVariant(0.0f), true, true },
        { ZVariant(7), F, ZVariant(7.0f), true, true },
        { ZVariant(7u), F, ZVariant(7.0f), true, true },
        { ZVariant(0.1), F, ZVariant(0.1f), true, true },
        { ZVariant(str("0.25")), F, ZVariant(0.25f), true, true },
        { ZVariant(ZByteArray("x")), F, ZVariant(0.0f), true, false },
        { ZVariant(sampleUuid), F, ZVariant(0.0f), false, true },
    });
}

TEST(ZVariantConvertTest, ToCharacter)
{
    const int C = ZMetaType::ZChar;
    // The character is made of the low 16 bits, so 0x10041 loses its top bit and gives 0x41, 'A'.
    // A float is accepted and loses its fraction, 65.4 giving 65, whereas a double is refused even
    // when it is whole, and so is a bool.
    checkHandlerConversions({
        { ZVariant(65), C, ZVariant(ZChar(u'A')), true, true },
        { ZVariant(zlonglong(0x10041)), C, ZVariant(ZChar(u'A')), true, true },
        { ZVariant(65.4f), C, ZVariant(ZChar(u'A')), true, true },
        { ZVariant(66u), C, ZVariant(ZChar(u'B')), true, true },
        { ZVariant(true), C, ZVariant(ZChar()), false, true },
        { ZVariant(65.0), C, ZVariant(ZChar()), false, true },
    });
}

// Doubles are written with up to 17 significant digits, enough to read the same double back, so
// 0.1 shows as 0.10000000000000001 while 0.5f stays "0.5". A byte array ends at its first zero
// byte when it becomes a string: the three bytes a, 0, b give "a".
TEST(ZVariantConvertTest, ToText)
{
    const int S = ZMetaType::ZString;
    const int A = ZMetaType::ZByteArray;
    // The 8-bit types become one Latin-1 character, not a number: uchar 0xe9 and signed char -23
    // are the same byte, since 256 - 23 = 233, and both give é. A list of two strings returns true
    // with an empty result here, although canConvert says no for it, so this return value doesn't
    // prove that there was a text to take.
    checkHandlerConversions({
        { ZVariant(true), S, ZVariant(str("true")), true, true },
        { ZVariant(-5), S, ZVariant(str("-5")), true, true },
        { ZVariant(zlonglong(-9000000000ll)), S, ZVariant(str("-9000000000")), true, true },
        { as(ZMetaType::Long, zint32(-2)), S, ZVariant(str("-2")), true, true },
        { as(ZMetaType::Short, short(-3)), S, ZVariant(str("-3")), true, true },
        { ZVariant(4294967295u), S, ZVariant(str("4294967295")), true, true },
        { ZVariant(zulonglong(18446744073709551615ull)), S, ZVariant(str("18446744073709551615")),
            true, true },
        { as(ZMetaType::ULong, zuint32(8)), S, ZVariant(str("8")), true, true },
        { as(ZMetaType::UShort, ushort(9)), S, ZVariant(str("9")), true, true },
        { as(ZMetaType::Char, 'a'), S, ZVariant(str("a")), true, true },
        { as(ZMetaType::UChar, uchar(0xe9)), S, ZVariant(str("\xe9")), true, true },
        { as(ZMetaType::SChar, static_cast<signed char>(-23)), S, ZVariant(str("\xe9")), true,
            true },
        { ZVariant(0.1), S, ZVariant(str("0.10000000000000001")), true, true },
        { ZVariant(0.5f), S, ZVariant(str("0.5")), true, true },
        { ZVariant(ZChar(u'z')), S, ZVariant(str("z")), true, true },
        { ZVariant(ZByteArray("a\0b", 3)), S, ZVariant(str("a")), true, true },
        { ZVariant(ZByteArray("caf\xc3\xa9")), S, ZVariant(str("caf\xe9")), true, true },
        { ZVariant(ZStringList { str("x") }), S, ZVariant(str("x")), true, true },
        { ZVariant(ZStringList { str("x"), str("y") }), S, ZVariant(ZString()), true, true },
        { ZVariant(sampleUuid), S, ZVariant(str(sampleUuidText)), true, true },
        { ZVariant(ZMetaType::Nullptr, nullptr), S, ZVariant(ZString()), true, true },
        { ZVariant(ZVariantList()), S, ZVariant(ZString()), false, true },
        { ZVariant(false), A, ZVariant(ZByteArray("false")), true, true },
        { ZVariant(-12), A, ZVariant(ZByteArray("-12")), true, true },
        { ZVariant(12u), A, ZVariant(ZByteArray("12")), true, true },
        { as(ZMetaType::Char, 'q'), A, ZVariant(ZByteArray("q")), true, true },
        { ZVariant(0.1), A, ZVariant(ZByteArray("0.10000000000000001")), true, true },
        { ZVariant(0.25f), A, ZVariant(ZByteArray("0.25")), true, true },
        { ZVariant(str("caf\xe9")), A, ZVariant(ZByteArray("caf\xc3\xa9")), true, true },
        { ZVariant(sampleUuid), A, ZVariant(ZByteArray(sampleUuidText)), true, true },
        { ZVariant(ZMetaType::Nullptr, nullptr), A, ZVariant(ZByteArray()), true, true },
        { ZVariant(ZChar(u'a')), A, ZVariant(ZByteArray()), false, true },
    });
}

TEST(ZVariantConvertTest, ToContainersAndUuid)
{
    ZVariantList mixed;
    mixed << ZVariant(1) << ZVariant(str("a"));
    ZVariantList strings;
    strings << ZVariant(str("a")) << ZVariant(str("b"));
    // The keys go in as b, then a, so the sorted order checked further down cannot come from the
    // order of insertion.
    ZVariantHash hash;
    hash.insert(str("b"), ZVariant(1));
    hash.insert(str("a"), ZVariant(2));
    ZVariantMap map;
    map.insert(str("b"), ZVariant(1));
    map.insert(str("a"), ZVariant(2));
    // Lists convert element by element, so the number 1 in mixed becomes the string "1". Text that
    // is no uuid still reports success with a null uuid as the value, so a caller has to test the
    // result for null; only a source type outside the table, such as int, returns false.
    checkHandlerConversions({
        { ZVariant(str("one")), ZMetaType::ZStringList, ZVariant(ZStringList { str("one") }), true,
            true },
        { ZVariant(mixed), ZMetaType::ZStringList, ZVariant(ZStringList { str("1"), str("a") }),
            true, true },
        { ZVariant(ZStringList { str("a"), str("b") }), ZMetaType::ZVariantList, ZVariant(strings),
            true, true },
        { ZVariant(hash), ZMetaType::ZVariantMap, ZVariant(map), true, true },
        { ZVariant(map), ZMetaType::ZVariantHash, ZVariant(hash), true, true },
        { ZVariant(str(sampleUuidText)), ZMetaType::ZUuid, ZVariant(sampleUuid), true, true },
        { ZVariant(ZByteArray(sampleUuidText)), ZMetaType::ZUuid, ZVariant(sampleUuid), true,
            true },
        { ZVariant(str("junk")), ZMetaType::ZUuid, ZVariant(ZUuid()), true, true },
        { ZVariant(5), ZMetaType::ZUuid, ZVariant(ZUuid()), false, true },
    });

    // Round trip: map order is key order.
    const ZVariantMap back = ZVariant(ZVariant(map).toHash()).toMap();
    // An assertion and not an expectation, because firstKey and lastKey below need a map that has
    // entries.
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.firstKey(), str("a"));
    EXPECT_EQ(back.lastKey(), str("b"));

    // Several entries of one key in a hash stay several entries in the map.
    ZVariantHash multi;
    // Two entries under one key; a conversion that replaced an entry with the same key would leave
    // a count of 1 in the map.
    multi.insertMulti(str("k"), ZVariant(1));
    multi.insertMulti(str("k"), ZVariant(2));
    EXPECT_EQ(ZVariant(multi).toMap().count(str("k")), 2);
}

// For date and time targets the return value alone carries the failure: a day that does not exist
// (2026-02-30), a time past the end of the day (24:01) or text in another format (19 Dec 2026)
// returns false while ok stays true. In the other direction a null date, time or date-time returns
// true and gives an empty string.
TEST(ZVariantConvertTest, DatesAndTimes)
{
    const int S = ZMetaType::ZString;
    const int D = ZMetaType::ZDate;
    const int T = ZMetaType::ZTime;
    const int DT = ZMetaType::ZDateTime;
    const ZDate day(2026, 12, 19);
    const ZTime clock(1, 2, 3, 4);
    const ZDateTime utc(day, clock, Zu::UTC);
    const ZDateTime midnight(day); // local, on the UTC clock of this test
    // The text of a UTC date-time ends in Z and that of a local one has no suffix, which is how
    // utc and midnight differ in the table. An offset in the text is taken into account:
    // 03:02:03.004+02:00 minus two hours is 01:02:03.004 UTC, the same instant as utc.
    checkHandlerConversions({
        { ZVariant(day), S, ZVariant(str("2026-12-19")), true, true },
        { ZVariant(ZDate()), S, ZVariant(ZString()), true, true },
        { ZVariant(ZDate(10000, 1, 2)), S, ZVariant(ZString()), true, true }, // past ISO years
        { ZVariant(clock), S, ZVariant(str("01:02:03.004")), true, true },
        { ZVariant(ZTime()), S, ZVariant(ZString()), true, true },
        { ZVariant(utc), S, ZVariant(str("2026-12-19T01:02:03.004Z")), true, true },
        { ZVariant(midnight), S, ZVariant(str("2026-12-19T00:00:00.000")), true, true },
        { ZVariant(ZDateTime()), S, ZVariant(ZString()), true, true },
        { ZVariant(str("2026-12-19")), D, ZVariant(day), true, true },
        { ZVariant(str("2026-02-30")), D, ZVariant(ZDate()), false, true },
        { ZVariant(utc), D, ZVariant(day), true, true },
        { ZVariant(ZDateTime()), D, ZVariant(ZDate()), false, true },
        { ZVariant(str("01:02:03.004")), T, ZVariant(clock), true, true },
        { ZVariant(str("01:02")), T, ZVariant(ZTime(1, 2)), true, true },
        { ZVariant(str("24:01")), T, ZVariant(ZTime()), false, true },
        { ZVariant(str("")), T, ZVariant(ZTime()), false, true },
        { ZVariant(utc), T, ZVariant(clock), true, true },
        { ZVariant(day), DT, ZVariant(midnight), true, true },
        { ZVariant(ZDate()), DT, ZVariant(ZDateTime()), false, true },
        { ZVariant(str("2026-12-19T01:02:03.004Z")), DT, ZVariant(utc), true, true },
        { ZVariant(str("2026-12-19T03:02:03.004+02:00")), DT, ZVariant(utc), true, true },
        { ZVariant(str("19 Dec 2026")), DT, ZVariant(ZDateTime()), false, true },
        // Pairs outside the table: nothing is written.
        { ZVariant(clock), DT, ZVariant(ZDateTime()), false, true },
        { ZVariant(5), D, ZVariant(ZDate()), false, true },
        { ZVariant(ZByteArray("2026-12-19")), D, ZVariant(ZDate()), false, true },
        { ZVariant(ZLocale::c()), S, ZVariant(ZString()), false, true },
        { ZVariant(ZRegExp(str("x"))), S, ZVariant(ZString()), false, true },
        { ZVariant(str("C")), ZMetaType::ZLocale, ZVariant(ZLocale()), false, true },
        { ZVariant(str("x")), ZMetaType::ZRegExp, ZVariant(ZRegExp()), false, true },
    });

    // In place: a text that is no date leaves a null date variant behind; a time
    // cannot become a date-time at all.
    ZVariant text(str("2026-12-19"));
    EXPECT_TRUE(text.convert(D));
    EXPECT_EQ(text.toDate(), day);
    ZVariant junk(str("junk"));
    EXPECT_FALSE(junk.convert(D));
    EXPECT_EQ(junk.userType(), D);
    EXPECT_TRUE(junk.isNull());
    ZVariant time(clock);
    // Refused by type and not by value, so the variant ends up invalid with type 0 and the time it
    // held is gone.
    EXPECT_FALSE(time.convert(DT));
    EXPECT_EQ(time.userType(), 0);
    ZVariant moment(utc);
    EXPECT_TRUE(moment.convert(T));
    EXPECT_EQ(moment.toTime(), clock);
    EXPECT_EQ(ZVariant(utc).toString(), str("2026-12-19T01:02:03.004Z"));
    EXPECT_EQ(ZVariant(str("2026-12-19")).toDate(), day);
}

// A registered enumeration of four bytes.
int enumerationType()
{
    // Static, so the type is registered once, on the first call, and later calls return the same
    // id. The size of 4 has to match the zint32 that the constructor function writes.
    static const int id = ZMetaType::registerNormalizedType(
        ZByteArray("Colour"), [](void *) {},
        [](void *where, const void *copy) -> void * {
            *static_cast<zint32 *>(where) = copy ? *static_cast<const zint32 *>(copy) : 0;
            // The place belongs to the caller and is handed back unchanged. A null copy asks for a
            // default value, which is 0 here.
            return where;
        },
        4, ZMetaType::Enumeration | ZMetaType::Relocatable, nullptr);
    return id;
}

TEST(ZVariantConvertTest, EnumerationsConvertAsNumbers)
{
    const int colour = enumerationType();
    const ZVariant red = typed(colour, zint32(-2));
    // Four bytes and the Relocatable flag let the value lie in the variant itself instead of in a
    // shared block.
    EXPECT_FALSE(red.data_ptr().is_shared);
    EXPECT_TRUE(red.canConvert(ZMetaType::Int));
    EXPECT_TRUE(red.canConvert(ZMetaType::UShort));
    EXPECT_FALSE(red.canConvert(ZMetaType::ZString));
    EXPECT_EQ(red.toInt(), -2);
    // The sign is not checked: -2 wraps to 4294967296 - 2 = 4294967294.
    EXPECT_EQ(red.toUInt(), 4294967294u);

    EXPECT_TRUE(ZVariant(str("7")).canConvert(colour));
    ZVariant v(str("7"));
    EXPECT_TRUE(v.convert(colour));
    EXPECT_EQ(v.userType(), colour);
    // Reads the stored bytes directly, so this shows that the parsed 7 was written as a zint32 and
    // not just that an accessor can produce it.
    EXPECT_EQ(*static_cast<const zint32 *>(v.constData()), 7);
    ZVariant bad(str("x"));
    EXPECT_FALSE(bad.convert(colour));
    // The type pair was accepted and only the text failed to parse, so the failure shows in the
    // null flag.
    EXPECT_TRUE(bad.isNull());
}

// A failed convert ends in one of two states. If the types themselves are refused, the variant
// becomes invalid. If the types are accepted but the value does not convert, it takes the target
// type with a default value and the null flag set; "12abc" to Int leaves a null Int of 0.
TEST(ZVariantConvertTest, ConvertInPlaceKeepsTheBookkeeping)
{
    const struct
    {
        ZVariant source;
        int target;
        bool result;
        // 0 marks a pair refused by type, as with short to double; such a row has no value to
        // compare afterwards.
        int typeAfter;
        bool nullAfter;
        ZVariant valueAfter;
    } cases[] = {
        { ZVariant(str("12abc")), ZMetaType::Int, false, ZMetaType::Int, true, ZVariant(0) },
        { ZVariant(str("abc")), ZMetaType::Double, false, ZMetaType::Double, true, ZVariant(0.0) },
        { ZVariant(str("42")), ZMetaType::Int, true, ZMetaType::Int, false, ZVariant(42) },
        { typed(ZMetaType::Short, short(3)), ZMetaType::Double, false, 0, true, ZVariant() },
        { ZVariant(5), ZMetaType::Char, false, ZMetaType::Char, true,
            typed(ZMetaType::Char, '\0') },
        { ZVariant(ZString()), ZMetaType::Int, false, ZMetaType::Int, true, ZVariant(0) },
        { ZVariant(2.5), ZMetaType::Int, true, ZMetaType::Int, false, ZVariant(3) },
        { ZVariant(7), ZMetaType::Int, true, ZMetaType::Int, false, ZVariant(7) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(debugText(c.source));
        // The table is const and convert changes the variant it is called on, so each row works on
        // a copy.
        ZVariant v(c.source);
        EXPECT_EQ(v.convert(c.target), c.result);
        EXPECT_EQ(v.userType(), c.typeAfter);
        // Reads the flag itself, because isNull may also ask the value: a null string is null even
        // when the flag is clear.
        EXPECT_EQ(v.data_ptr().is_null, c.nullAfter);
        if (c.typeAfter) {
            EXPECT_TRUE(zVariantCompareSameType(v.data_ptr(), c.valueAfter.data_ptr()));
        }
    }
    EXPECT_TRUE(typed(ZMetaType::Int, 1).canConvert(ZMetaType::Long));
    // A true answer covers the types only and does not promise a result: the table above expects
    // convert to fail for this very pair.
    EXPECT_TRUE(ZVariant(5).canConvert(ZMetaType::Char));
    // The handler returns true for two strings but has no single text to give, so the accessor
    // ends with a null string.
    EXPECT_TRUE(ZVariant(ZStringList { str("a"), str("b") }).toString().isNull());
}

TEST(ZVariantConvertTest, AccessorsUseTheHandler)
{
    EXPECT_FALSE(ZVariant(str("fAlSe")).toBool());
    EXPECT_TRUE(ZVariant(str("x")).toBool());
    EXPECT_EQ(ZVariant(3.5).toString(), str("3.5"));
    EXPECT_EQ(ZVariant(5).toByteArray(), ZByteArray("5"));
    // Nothing converts an int to a container, so the accessors fall back to an empty one.
    EXPECT_TRUE(ZVariant(5).toList().isEmpty());
    EXPECT_TRUE(ZVariant(5).toMap().isEmpty());
    bool ok = true;
    EXPECT_EQ(ZVariant(str("x")).toInt(&ok), 0);
    EXPECT_FALSE(ok);
    // ok is still false from the failed call before, so this also shows that a success sets the
    // flag and does not merely leave it alone.
    EXPECT_EQ(ZVariant(str("2.5")).toDouble(&ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZVariant(str("y")).toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ZVariant(zulonglong(9)).toLongLong(&ok), 9);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ZVariant(66).toChar(), ZChar(u'B'));
}

// Makes an Int with the value 0 whose null flag is set. Converting a null string to Int fails but
// leaves just this state behind, so the result of convert is deliberately not looked at.
ZVariant nullInt()
{
    // The braces matter: with ZString() in their place the line would declare a function named v
    // instead of a variable.
    ZVariant v(ZString {});
    v.convert(ZMetaType::Int);
    return v;
}

// Unless both sides are numbers, the left side decides the type, so a == b and b == a can differ.
// "01" == 1 turns the 1 into "1" and is false; 1 == "01" parses the text to 1 and is true.
// Swapping the two columns of a row therefore changes what it tests.
TEST(ZVariantConvertTest, EqualityTable)
{
    // ab and ab2 hold the same pairs inserted in opposite order. aInt and aDouble differ only in
    // the type of the value, which shows that nested values are compared with promotion too.
    ZVariantMap ab, ab2, aDouble, b;
    ab.insert(str("a"), ZVariant(1));
    ab.insert(str("b"), ZVariant(2));
    ab2.insert(str("b"), ZVariant(2));
    ab2.insert(str("a"), ZVariant(1));
    aDouble.insert(str("a"), ZVariant(1.0));
    b.insert(str("b"), ZVariant(1));
    ZVariantMap aInt;
    aInt.insert(str("a"), ZVariant(1));
    // h12 and h21 hold the same two entries under one key in opposite order and have to be equal.
    // h11 has as many entries but other values, which a check of keys and counts alone would miss.
    ZVariantHash h12, h21, h11;
    h12.insertMulti(str("k"), ZVariant(1));
    h12.insertMulti(str("k"), ZVariant(2));
    h21.insertMulti(str("k"), ZVariant(2));
    h21.insertMulti(str("k"), ZVariant(1));
    h11.insertMulti(str("k"), ZVariant(1));
    h11.insertMulti(str("k"), ZVariant(1));
    ZVariantList l1, l2;
    l1 << ZVariant(1) << ZVariant(str("a"));
    l2 << ZVariant(1.0) << ZVariant(str("a"));

    // Integers are promoted as in C++. -1 equals 4294967295u, since both become 32-bit unsigned,
    // but differs from the 64-bit signed 4294967295, because -1 widens with its sign. Short -1 and
    // ushort 65535 both become int and differ, whereas Long and ULong, 32 bits wide here, wrap
    // like int and uint.
    const struct
    {
        ZVariant a;
        // A null Int on the left still compares by its value 0 and so equals "0"; as the right
        // side of the same pair it does not.
        ZVariant b;
        // Doubles are equal within a relative tolerance: 1.0 matches 1.0 + 1e-13 but not 1.0 +
        // 1e-11, and 0.0 differs from 1e-300, since a tolerance scaled to zero allows nothing. NaN
        // differs even from NaN. 0.1f widened to double is about 1.5e-9 away from 0.1, far too
        // much to match.
        bool equal;
    } cases[] = {
        { ZVariant(1), ZVariant(1.0), true },
        { ZVariant(1), ZVariant(zulonglong(1)), true },
        { ZVariant(1), ZVariant(true), true },
        { ZVariant(-1), ZVariant(4294967295u), true },
        { ZVariant(-1), ZVariant(zulonglong(18446744073709551615ull)), true },
        { ZVariant(-1), ZVariant(zlonglong(4294967295ll)), false },
        { typed(ZMetaType::Short, short(-1)), typed(ZMetaType::UShort, ushort(65535)), false },
        { typed(ZMetaType::Long, zint32(-1)), typed(ZMetaType::ULong, zuint32(4294967295u)), true },
        { ZVariant(1.0), ZVariant(1.0 + 1e-13), true },
        { ZVariant(1.0), ZVariant(1.0 + 1e-11), false },
        { ZVariant(0.0), ZVariant(1e-300), false },
        { ZVariant(nan("")), ZVariant(nan("")), false },
        { ZVariant(0.1f), ZVariant(0.1), false },
        { ZVariant(2.5), ZVariant(3), false },
        { ZVariant(str("1")), ZVariant(1), true },
        { ZVariant(str("01")), ZVariant(1), false },
        { ZVariant(1), ZVariant(str("01")), true },
        { ZVariant(), ZVariant(), true },
        { ZVariant(str("0")), nullInt(), false },
        { nullInt(), ZVariant(str("0")), true },
        { ZVariant(str("a")), ZVariant(str("a")), true },
        { ZVariant(str("a")), ZVariant(ZByteArray("a")), true },
        { ZVariant(ab), ZVariant(ab2), true },
        { ZVariant(aInt), ZVariant(aDouble), true },
        { ZVariant(aInt), ZVariant(b), false },
        { ZVariant(h12), ZVariant(h21), true },
        { ZVariant(h12), ZVariant(h11), false },
        { ZVariant(l1), ZVariant(l2), true },
        { ZVariant(ZMetaType::Nullptr, nullptr), ZVariant(ZMetaType::Nullptr, nullptr), true },
        { ZVariant(sampleUuid), ZVariant(str(sampleUuidText)), true },
        { ZVariant(sampleUuid), ZVariant(ZUuid()), false },
        { typed(ZMetaType::ZVariant, ZVariant(1)), typed(ZMetaType::ZVariant, ZVariant(1.0)),
            true },
        { ZVariant(ZStringList { str("x") }), ZVariant(str("x")), true },
        { ZVariant(5), ZVariant(ZStringList()), false },
        { ZVariant(ZDate(2026, 12, 19)), ZVariant(str("2026-12-19")), true },
        { ZVariant(str("2026-12-19")), ZVariant(ZDate(2026, 12, 19)), true },
        { ZVariant(ZDate(2026, 12, 19)), ZVariant(ZDate(2026, 12, 20)), false },
        { ZVariant(ZDate()), ZVariant(ZDate()), true },
        { ZVariant(ZTime(1, 2)), ZVariant(str("01:02:00.000")), true },
        { ZVariant(ZTime(1, 2)), ZVariant(ZTime(1, 2, 0, 1)), false },
        // The same instant on two clocks.
        { ZVariant(ZDateTime(ZDate(2026, 12, 19), ZTime(1, 0), Zu::UTC)),
            ZVariant(ZDateTime(ZDate(2026, 12, 19), ZTime(2, 0), Zu::OffsetFromUTC, 3600)), true },
        // The right side converts to the left side's type: a date becomes midnight,
        // a date-time loses its time.
        { ZVariant(ZDateTime(ZDate(2026, 12, 19), ZTime(5, 0), Zu::UTC)),
            ZVariant(ZDate(2026, 12, 19)), false },
        { ZVariant(ZDate(2026, 12, 19)),
            ZVariant(ZDateTime(ZDate(2026, 12, 19), ZTime(5, 0), Zu::UTC)), true },
        { ZVariant(ZLocale()), ZVariant(ZLocale()), true },
        { ZVariant(ZLocale()), ZVariant(str("C")), false },
        { ZVariant(ZRegExp(str("a"))), ZVariant(ZRegExp(str("a"))), true },
        { ZVariant(ZRegExp(str("a"))), ZVariant(ZRegExp(str("A"))), false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << debugText(c.a) << " == " << debugText(c.b);
        // Run on the same rows, so that the two operators have to stay exact opposites.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

} // namespace
