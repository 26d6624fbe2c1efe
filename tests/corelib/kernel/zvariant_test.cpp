// ZVariant: holding, sharing and releasing values, the handlers' null tests and
// reports, and the debug texts.
#include "zvariant.h"

#include "../tools/fatalreport.h"
#include "variant_test_support.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zlocale.h"
#include "zmetatype.h"
#include "zregexp.h"
#include "ztime.h"
#include "zuuid.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string>
#include <time.h>

namespace {

// The same object, so that a test can assign a value to itself on purpose.
template <class T> const T &zSelf(const T &value)
{
    return value;
}

// The date-time texts below are written for UTC.
const bool utcZone = [] {
    // Done during static initialisation, so the zone holds before a test creates its first
    // date-time.
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

const ZUuid sampleUuid(0x67c8770b, 0x44f1, 0x410a, 0xab, 0x9a, 0xf9, 0xb5, 0x44, 0x6f, 0x13, 0xee);

TEST(ZVariantTest, DefaultAndTypedConstruction)
{
    const ZVariant invalid;
    EXPECT_EQ(invalid.type(), 0);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_TRUE(invalid.isNull());
    EXPECT_TRUE(invalid.data_ptr().is_null);
    EXPECT_TRUE(invalid.toString().isNull());

    const ZVariant text(ZString::fromLatin1("abc"));
    EXPECT_EQ(text.type(), int(ZMetaType::ZString));
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(text.toString(), ZString::fromLatin1("abc"));
    EXPECT_EQ(ZVariant(ZLatin1String("xy")).toString(), ZString::fromLatin1("xy"));
    EXPECT_EQ(ZVariant(ZByteArray("b")).type(), int(ZMetaType::ZByteArray));
    EXPECT_EQ(
        ZVariant(ZStringList { ZString::fromLatin1("a") }).type(), int(ZMetaType::ZStringList));
    EXPECT_EQ(ZVariant(ZVariantList()).type(), int(ZMetaType::ZVariantList));
    EXPECT_STREQ(ZVariant(2.5).typeName(), "double");
}

TEST(ZVariantTest, ConstructionByIdClearsTheNullFlag)
{
    // The null flag and isNull are separate things. Construction by id clears the flag, but isNull
    // also asks the value where the type has a null state of its own: the default string is null,
    // the default int 0 is not.
    const ZVariant nullString(ZMetaType::ZString, nullptr);
    EXPECT_EQ(nullString.type(), int(ZMetaType::ZString));
    EXPECT_FALSE(nullString.data_ptr().is_null);
    EXPECT_TRUE(nullString.isNull()); // the string itself is null

    const ZVariant zeroInt(ZMetaType::Int, nullptr);
    EXPECT_EQ(zeroInt.toInt(), 0);
    EXPECT_FALSE(zeroInt.isNull());

    // Named but not implemented: Invalid, without a message, and not null.
    testing::internal::CaptureStderr();
    const ZVariant bitArray(ZMetaType::ZBitArray, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bitArray.type(), 0);
    // Unlike a default-constructed variant, which is invalid and null, this one is invalid with
    // the null flag cleared.
    EXPECT_FALSE(bitArray.isNull());

    void *pointer = &pointer;
    // The constructor takes the address of the value, and the value here is itself a pointer, so
    // the variant has to store pointer and not &pointer. Pointing the variable at itself just
    // gives it a non-null value to recognise.
    const ZVariant byPointer(ZMetaType::VoidStar, &pointer, 1);
    EXPECT_EQ(byPointer.data_ptr().data.ptr, pointer);
}

// A type that cannot be held ends as an invalid variant after a warning on stderr. Void has a
// message of its own; the other ids share one that names the id. The texts are compared whole, so
// a second message would fail the test too.
TEST(ZVariantTest, TypesThatCannotBeHeldWarn)
{
    const struct
    {
        int id;
        const char *warning;
    } cases[] = {
        { 43,
            "Trying to create a ZVariant instance of ZMetaType::Void type, an invalid ZVariant "
            "will be constructed instead\n" },
        { 42, "Trying to construct an instance of an invalid type, type id: 42\n" },
        { 50, "Trying to construct an instance of an invalid type, type id: 50\n" },
        { 60, "Trying to construct an instance of an invalid type, type id: 60\n" },
        { 5000, "Trying to construct an instance of an invalid type, type id: 5000\n" },
    };
    for (const auto &c : cases) {
        testing::internal::CaptureStderr();
        const ZVariant v(c.id, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ(v.type(), 0) << c.id;
    }
}

TEST(ZVariantTest, SharedBlocksDetachOnData)
{
    ZVariant a(sampleUuid);
    EXPECT_TRUE(a.data_ptr().is_shared);
    ZVariant b(a);
    // Kept to watch the count from outside. The pointer stays valid through the test because a
    // never gives up its reference.
    ZVariant::PrivateShared *block = a.data_ptr().data.shared;
    EXPECT_EQ(b.data_ptr().data.shared, block);
    EXPECT_EQ(block->ref, 2);

    *static_cast<ZUuid *>(b.data()) = ZUuid();
    // Asking b for writable data while two variants own the block makes b copy it first: b moves
    // to a new block, the old count falls from 2 to 1, and the null uuid written through b does
    // not reach a.
    EXPECT_NE(b.data_ptr().data.shared, block);
    EXPECT_EQ(block->ref, 1);
    EXPECT_EQ(a.toUuid(), sampleUuid);
    EXPECT_TRUE(b.toUuid().isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(a.data(), a.constData()); // sole owner: no copy
}

TEST(ZVariantTest, CopiesShareHandlesAndAssignmentReleases)
{
    const ZString text = ZString::fromLatin1("shared text");
    ZVariant a(text);
    ZVariant b(a);
    // A string lies inline, so there is no shared block to count. Copying the variant copies the
    // string handle, and the two handles then share one text.
    EXPECT_FALSE(b.data_ptr().is_shared);
    EXPECT_TRUE(static_cast<const ZString *>(b.constData())->isSharedWith(text));

    ZVariant c;
    c = a;
    EXPECT_TRUE(static_cast<const ZString *>(c.constData())->isSharedWith(text));
    // Assigning a variant to itself must not release the text before it has been copied.
    c = zSelf(c);
    EXPECT_EQ(c.toString(), text);
    // The variant changes type here, so the old string has to be released as a string before the
    // int takes its place.
    c = ZVariant(7);
    EXPECT_EQ(c.toInt(), 7);
    c = ZVariant(sampleUuid);
    ZVariant d;
    d = c;
    EXPECT_EQ(c.data_ptr().data.shared->ref, 2);
    // Clearing c drops one of the two references; the block lives on for d with a count of 1.
    c.clear();
    EXPECT_EQ(d.data_ptr().data.shared->ref, 1);
    EXPECT_FALSE(c.isValid());

    ZVariantList list;
    list.append(ZVariant(text));
    list.append(ZVariant(sampleUuid));
    // The list mixes an inline value with one in a shared block, so copying and destroying it goes
    // through both kinds of storage.
    ZVariant nested(list);
    ZVariant copy(nested);
    EXPECT_EQ(copy.toList().size(), 2);
}

TEST(ZVariantTest, NullTestsOfTheCoreTypes)
{
    void *nothing = nullptr;
    const struct
    {
        // Empty and null are kept apart: the string "" and an empty string list are not null, and
        // neither is midnight, ZTime(0, 0), though a default ZTime is. A variant inside a variant
        // is null when the inner one is, so the default inner variant gives true and one holding 1
        // gives false.
        ZVariant v;
        bool null;
    } cases[] = {
        { ZVariant(ZChar(u'a')), false }, { ZVariant(ZChar()), true },
        { ZVariant(ZString()), true }, { ZVariant(ZString::fromLatin1("")), false },
        { ZVariant(ZByteArray()), true }, { ZVariant(ZUuid()), true },
        { ZVariant(sampleUuid), false }, { typed(ZMetaType::VoidStar, nothing), true },
        { ZVariant(ZMetaType::Nullptr, nullptr), true },
        { ZVariant(ZMetaType::ZVariant, nullptr), true },
        { typed(ZMetaType::ZVariant, ZVariant(1)), false }, { ZVariant(ZStringList()), false },
        { ZVariant(0), false }, { ZVariant(ZDate()), true },
        { ZVariant(ZDate(2026, 12, 19)), false },
        { ZVariant(ZMetaType::ZDate, nullptr), true }, // the flag is clear, the date null
        { ZVariant(ZTime()), true }, { ZVariant(ZTime(0, 0)), false },
        { ZVariant(ZDateTime()), true }, { ZVariant(ZDateTime(ZDate(2026, 1, 1))), false },
        { ZVariant(ZLocale()), false },
        { ZVariant(ZRegExp()), false }, // locales and patterns answer with the flag
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.v.isNull(), c.null) << debugText(c.v);
}

TEST(ZVariantTest, DateLocaleAndPatternValuesLieInline)
{
    const ZDateTime moment(ZDate(2026, 12, 19), ZTime(1, 2, 3, 4), Zu::UTC);
    const ZRegExp pattern(ZString::fromLatin1("a*b"), Zu::CaseInsensitive, ZRegExp::Wildcard);
    const ZVariant values[] = { ZVariant(ZDate(2026, 12, 19)), ZVariant(ZTime(23, 59)),
        ZVariant(moment), ZVariant(ZLocale::c()), ZVariant(pattern) };
    for (const ZVariant &v : values) {
        SCOPED_TRACE(debugText(v));
        EXPECT_FALSE(v.data_ptr().is_shared);
        EXPECT_FALSE(v.data_ptr().is_null);
        // Copy construction and assignment to an existing variant are separate operations, so both
        // are tried on each value.
        ZVariant copy(v);
        EXPECT_TRUE(copy == v);
        ZVariant assigned;
        assigned = v;
        EXPECT_TRUE(assigned == v);
    }
    EXPECT_EQ(values[0].toDate(), ZDate(2026, 12, 19));
    EXPECT_EQ(values[1].toTime(), ZTime(23, 59));
    EXPECT_EQ(values[2].toDateTime(), moment);
    EXPECT_EQ(values[3].toLocale(), ZLocale::c());
    EXPECT_EQ(values[4].toRegExp(), pattern);
    // Shows that syntax and case option survive the variant: as a wildcard without regard to case,
    // A matches a, the star takes "xx" and B matches b. Read as a regular expression, the pattern
    // a*b would not match this text.
    EXPECT_TRUE(values[4].toRegExp().exactMatch(ZString::fromLatin1("AxxB")));

    // Defaults by id: the null values, the default locale and the empty pattern.
    EXPECT_EQ(ZVariant(ZMetaType::ZTime, nullptr).toTime(), ZTime());
    EXPECT_TRUE(ZVariant(ZMetaType::ZDateTime, nullptr).toDateTime().isNull());
    EXPECT_EQ(ZVariant(ZMetaType::ZLocale, nullptr).toLocale(), ZLocale());
    EXPECT_TRUE(ZVariant(ZMetaType::ZRegExp, nullptr).toRegExp().isEmpty());

    // The value accessors give the type's empty value when nothing converts.
    EXPECT_TRUE(ZVariant(5).toDate().isNull());
    EXPECT_EQ(ZVariant(5).toLocale(), ZLocale());
    EXPECT_TRUE(ZVariant(5).toRegExp().isEmpty());

    // The same patterns with a different syntax or case are different values.
    EXPECT_FALSE(ZVariant(pattern) == ZVariant(ZRegExp(ZString::fromLatin1("a*b"))));
    EXPECT_FALSE(ZVariant(ZLocale()) == ZVariant(ZLocale::c())); // other number options
}

TEST(ZVariantTest, PlaceholderTypesAreFatal)
{
    // The message aborts the process, so each construction runs in a child process that has to die
    // of SIGABRT.
    EXPECT_EXIT(ZVariant(ZMetaType::ZFont, nullptr), testing::KilledBySignal(SIGABRT),
        testing::ContainsRegex(fatalreport::where(
            "ZVariant", "Trying to construct an unknown type", "src/corelib/kernel/zvariant.cpp")));
    EXPECT_EXIT(ZVariant(ZMetaType::ZSizePolicy, nullptr), testing::KilledBySignal(SIGABRT),
        testing::ContainsRegex("Trying to construct an unknown type"));
}

// A registered value that fits the value area.
struct Small
{
    int value;
};

// Builds a Small in storage that the caller provides and returns that same address. A null copy
// asks for a default value, which is 0.
void *constructSmall(void *where, const void *copy)
{
    static_cast<Small *>(where)->value = copy ? static_cast<const Small *>(copy)->value : 0;
    return where;
}

// Small owns nothing, so there is nothing to release, but the registration takes a function for it
// all the same.
void destructSmall(void *) { }

// The flags decide where a variant keeps the value: the tests expect it inline for a type
// registered with 0x4 and in a shared block with 0x1, although size and functions are the same.
int registerSmall(const char *name, uint flags)
{
    return ZMetaType::registerNormalizedType(
        ZByteArray(name), destructSmall, constructSmall, int(sizeof(Small)), flags, nullptr);
}

TEST(ZVariantTest, RegisteredTypesInlineOrShared)
{
    const int movable = registerSmall("SmallMovable", 0x4);
    const int fixed = registerSmall("SmallFixed", 0x1);
    const Small value = { 9 };

    const ZVariant inlineValue(movable, &value);
    // type() reports just User for a registered type; the id that was handed out comes from
    // userType().
    EXPECT_EQ(inlineValue.type(), int(ZMetaType::User));
    EXPECT_EQ(inlineValue.userType(), movable);
    EXPECT_FALSE(inlineValue.data_ptr().is_shared);
    EXPECT_EQ(static_cast<const Small *>(inlineValue.constData())->value, 9);

    ZVariant sharedValue(fixed, &value);
    EXPECT_TRUE(sharedValue.data_ptr().is_shared);
    ZVariant copy(sharedValue);
    EXPECT_EQ(copy.constData(), sharedValue.constData());
    // data() detaches the copy first, so writing 10 through it leaves the 9 in sharedValue alone.
    static_cast<Small *>(copy.data())->value = 10;
    EXPECT_EQ(static_cast<const Small *>(sharedValue.constData())->value, 9);
    EXPECT_FALSE(copy == sharedValue);
    static_cast<Small *>(copy.data())->value = 9;
    // The two values now lie in separate blocks and no comparison function was given at
    // registration, so equality here must come from the contents and not from the address.
    EXPECT_TRUE(copy == sharedValue);
    EXPECT_FALSE(copy.isNull());
}

TEST(ZVariantTest, RegisteredPointerTypesAreNullWhenThePointerIs)
{
    // Apart from its size, only the trailing * in the name sets this type apart from SmallMovable,
    // so the name is what makes isNull look at the stored pointer.
    const int id = ZMetaType::registerNormalizedType(
        ZByteArray("Thing*"), destructSmall, constructSmall, int(sizeof(void *)), 0x4, nullptr);
    void *nothing = nullptr;
    void *something = &nothing;
    // The variant gets the address of the pointer: &nothing hands over a null pointer, while
    // &something hands over the address of nothing, which is not null.
    EXPECT_TRUE(ZVariant(id, &nothing).isNull());
    EXPECT_FALSE(ZVariant(id, &something).isNull());
}

TEST(ZVariantTest, DebugTexts)
{
    ZVariantMap map;
    map.insert(ZString::fromLatin1("k"), ZVariant(5));
    ZVariantHash hash;
    hash.insert(ZString::fromLatin1("k"), ZVariant(5));
    ZVariantList list;
    list << ZVariant(1) << ZVariant(ZString::fromLatin1("x"));
    void *nothing = nullptr;
    const int registered = registerSmall("DebugSmall", 0x4);
    const Small small = { 1 };

    // The text is the type name followed by the value as the debug stream prints it, so strings
    // come quoted and escaped, and nested variants repeat the whole form. DebugSmall is registered
    // without a way to print it, which leaves its value part empty.
    const struct
    {
        ZVariant v;
        const char *text;
    } cases[] = {
        { ZVariant(5), "ZVariant(int, 5)" },
        { ZVariant(), "ZVariant(Invalid)" },
        { ZVariant(true), "ZVariant(bool, true)" },
        { ZVariant(2.5), "ZVariant(double, 2.5)" },
        { ZVariant(1.5f), "ZVariant(float, 1.5)" },
        { ZVariant(zulonglong(18446744073709551615ull)),
            "ZVariant(zulonglong, 18446744073709551615)" },
        { typed(ZMetaType::Char, 'x'), "ZVariant(char, x)" },
        { typed(ZMetaType::UChar, uchar(200)), "ZVariant(uchar, 200)" },
        { typed(ZMetaType::SChar, static_cast<signed char>(-3)), "ZVariant(signed char, -3)" },
        { typed(ZMetaType::Long, zint32(-4)), "ZVariant(long, -4)" },
        { typed(ZMetaType::UShort, ushort(65535)), "ZVariant(ushort, 65535)" },
        { ZVariant(ZChar(u'x')), "ZVariant(ZChar, 'x')" },
        { ZVariant(ZString::fromLatin1("a\"b")), "ZVariant(ZString, \"a\\\"b\")" },
        { ZVariant(ZByteArray("b\n")), "ZVariant(ZByteArray, \"b\\n\")" },
        { ZVariant(ZStringList { ZString::fromLatin1("a"), ZString::fromLatin1("b") }),
            "ZVariant(ZStringList, (\"a\", \"b\"))" },
        { ZVariant(list), "ZVariant(ZVariantList, (ZVariant(int, 1), ZVariant(ZString, \"x\")))" },
        { ZVariant(map), "ZVariant(ZVariantMap, ZMap((\"k\", ZVariant(int, 5))))" },
        { ZVariant(hash), "ZVariant(ZVariantHash, ZHash((\"k\", ZVariant(int, 5))))" },
        { ZVariant(sampleUuid),
            "ZVariant(ZUuid, ZUuid(\"{67c8770b-44f1-410a-ab9a-f9b5446f13ee}\"))" },
        { typed(ZMetaType::ZVariant, ZVariant(5)), "ZVariant(ZVariant, ZVariant(int, 5))" },
        { ZVariant(ZMetaType::Nullptr, nullptr), "ZVariant(std::nullptr_t, (nullptr))" },
        { typed(ZMetaType::VoidStar, nothing), "ZVariant(void*, 0x0)" },
        { ZVariant(registered, &small), "ZVariant(DebugSmall, )" },
        { ZVariant(ZDate(2026, 12, 19)), "ZVariant(ZDate, ZDate(\"2026-12-19\"))" },
        { ZVariant(ZDate()), "ZVariant(ZDate, ZDate(Invalid))" },
        { ZVariant(ZTime(13, 5, 7, 9)), "ZVariant(ZTime, ZTime(\"13:05:07.009\"))" },
        { ZVariant(ZDateTime(ZDate(2026, 12, 19), ZTime(1, 2, 3, 4), Zu::UTC)),
            "ZVariant(ZDateTime, ZDateTime(2026-12-19 01:02:03.004 UTC 1))" },
        { ZVariant(ZLocale::c()), "ZVariant(ZLocale, ZLocale(C, Default, Default))" },
        { ZVariant(ZRegExp(ZString::fromLatin1("a+"))),
            "ZVariant(ZRegExp, ZRegExp(patternSyntax=0, pattern='\"a+\"'))" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(debugText(c.v), c.text);

    // Spacing around the text is the stream's own.
    EXPECT_EQ(
        debugText([](ZDebug &dbg) { dbg << ZVariant(5) << "next"; }), "ZVariant(int, 5) next");
    // With nospace the stream puts no blank after the variant, so "next" follows the bracket
    // directly.
    EXPECT_EQ(debugText([](ZDebug &dbg) { dbg.nospace() << ZVariant(5) << "next"; }),
        "ZVariant(int, 5)next");
}

} // namespace
