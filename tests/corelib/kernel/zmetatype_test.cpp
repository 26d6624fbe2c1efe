// The type registry: the built-in table, registration with its conflicts, typedefs
// and converters.
#include "zmetatype.h"

#include "zbytearray.h"
#include "zdate.h"
#include "zdatetime.h"
#include "zlocale.h"
#include "zregexp.h"
#include "zstring.h"
#include "ztime.h"
#include "zuuid.h"
#include "zvariant.h"

#include "../../freshprocess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string>

namespace {

// Shared by every type registered with destructCounted, so a test must reset it before counting.
int destructions = 0;

struct Counted
{
    int value;
};

// Builds the value in memory the caller provides. Without a source the value is 7, which lets a
// test tell default construction from a copy.
void *constructCounted(void *where, const void *copy)
{
    Counted *c = static_cast<Counted *>(where);
    c->value = copy ? static_cast<const Counted *>(copy)->value : 7;
    return where;
}

// Frees nothing and ignores its argument, so it also serves for values on the stack.
void destructCounted(void *)
{
    ++destructions;
}

// Registers a name with the Counted functions and returns its id, or -1 if refused. Size and flags
// can be given freely, which is how the tests provoke conflicts.
int registerCounted(const char *name, int size = int(sizeof(Counted)), uint flags = 0x4)
{
    return ZMetaType::registerNormalizedType(
        ZByteArray(name), destructCounted, constructCounted, size, flags, nullptr);
}

const std::string pointerSize = std::to_string(sizeof(void *));

// In a fresh process, where nothing has been registered yet (1024, the first
// user id, is free).
TEST(ZMetaTypeTest, BuiltinTable)
{
    VORN_FRESH_PROCESS_TEST();
    struct Row
    {
        int id;
        const char *name;
        int size;
        uint flags;
    };
    const int word = int(sizeof(void *));
    // A null name means the id has no name at all, as with 42. A name with size 0 and flags 0, as
    // with "ZUrl", is one the table knows without being able to make values of it.
    const Row rows[] = {
        { 0, nullptr, 0, 0 },
        { 1, "bool", 1, 0x4 },
        { 4, "zlonglong", 8, 0x4 },
        { 7, "ZChar", 2, 0x7 },
        { 9, "ZVariantList", word, 0x7 },
        { 10, "ZString", word, 0x7 },
        { 13, "ZBitArray", 0, 0 },
        { 14, "ZDate", 8, 0x7 },
        { 15, "ZTime", 4, 0x7 },
        { 16, "ZDateTime", word, 0x7 },
        { 17, "ZUrl", 0, 0 },
        { 18, "ZLocale", word, 0x207 },
        { 27, "ZRegExp", word, 0x7 },
        { 30, "ZUuid", 16, 0x4 },
        { 31, "void*", word, 0x4 },
        { 32, "long", 4, 0x4 },
        { 35, "ulong", 4, 0x4 },
        { 39, "ZObject*", word, 0xC },
        { 40, "signed char", 1, 0x4 },
        { 41, "ZVariant", 16, 0x7 },
        { 42, nullptr, 0, 0 },
        { 43, "void", 0, 0 },
        { 49, "ZByteArrayList", 0, 0 },
        { 51, "std::nullptr_t", word, 0x3 },
        { 52, nullptr, 0, 0 },
        { 64, "ZFont", 0, 0 },
        { 86, "ZPolygonF", 0, 0 },
        { 87, nullptr, 0, 0 },
        { 121, "ZSizePolicy", 0, 0 },
        { 500, nullptr, 0, 0 },
        { 1024, nullptr, 0, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const char *name = ZMetaType::typeName(row.id);
        if (row.name)
            EXPECT_STREQ(name, row.name);
        else
            EXPECT_EQ(name, nullptr);
        EXPECT_EQ(ZMetaType::sizeOf(row.id), row.size);
        EXPECT_EQ(ZMetaType::typeFlags(row.id), row.flags);
    }
}

TEST(ZMetaTypeTest, IsRegisteredByIdRange)
{
    VORN_FRESH_PROCESS_TEST();
    // Registration goes by id range and not by name: 42 counts as registered although the table
    // gives it no name.
    for (int id : { 1, 17, 42, 50, 51, 64, 86, 121 })
        EXPECT_TRUE(ZMetaType::isRegistered(id)) << id;
    // These sit at the edges of the ranges and in the gaps between them, such as 52 and 63. The
    // first user id, 1024, is refused only while nothing has been registered, hence the fresh
    // process.
    for (int id : { 0, 52, 63, 87, 120, 122, 1023, 1024, -1 })
        EXPECT_FALSE(ZMetaType::isRegistered(id)) << id;
}

TEST(ZMetaTypeTest, BuiltinNamesAndAliasesGiveBuiltinIds)
{
    const struct
    {
        const char *name;
        int id;
    } cases[] = { { "int", 2 }, { "unsigned long", 35 }, { "zint8", 40 }, { "zreal", 6 },
        { "ZList<ZVariant>", 9 }, { "ZHash<ZString,ZVariant>", 28 } };
    for (const auto &c : cases) {
        // Size and flags are read back from the registry, so the registration agrees with the
        // built-in entry and can only answer with its id. Other values could end the process, as
        // the next test shows for the size.
        const int size = ZMetaType::sizeOf(c.id);
        const uint flags = ZMetaType::typeFlags(c.id);
        EXPECT_EQ(ZMetaType::registerNormalizedType(
                      ZByteArray(c.name), destructCounted, constructCounted, size, flags, nullptr),
            c.id)
            << c.name;
    }
}

TEST(ZMetaTypeTest, SizeMismatchIsFatal)
{
    // The built-in int has id 2 and size 4, so claiming 8 aborts. The matcher compares the whole
    // of stderr, and the abort ends only the child.
    EXPECT_EXIT(registerCounted("int", 8), testing::KilledBySignal(SIGABRT),
        testing::Eq(std::string("ZMetaType::registerType: Binary compatibility break -- "
                                "Size mismatch for type 'int' [2]. Previously registered "
                                "size 4, now registering size 8.\n")));
}

TEST(ZMetaTypeTest, ReRegistrationMergesFlagsOrFailsOnConflict)
{
    const int id = registerCounted("MergeType");
    EXPECT_GE(id, 1024);
    EXPECT_EQ(registerCounted("MergeType"), id);
    // Registering again with one more flag is accepted: 0x4 and 0x2 are joined to 0x6 under the
    // same id.
    EXPECT_EQ(registerCounted("MergeType", int(sizeof(Counted)), 0x4 | 0x2), id);
    EXPECT_EQ(ZMetaType::typeFlags(id), 0x6u);
    EXPECT_STREQ(ZMetaType::typeName(id), "MergeType");
    EXPECT_TRUE(ZMetaType::isRegistered(id));

    const std::string expected = "ZMetaType::registerType: Binary compatibility break. \nType "
                                 "flags for type 'MergeType' ["
        + std::to_string(id)
        + "] don't match. Previously registered TypeFlags(0x6), now "
          "registering TypeFlags(0x16). \n";
    // Not every added flag is merged: going from 0x6 to 0x16 adds 0x10, which counts as a conflict
    // and aborts. The message shows 0x6 as the earlier value, so it reports the merged flags.
    EXPECT_EXIT(registerCounted("MergeType", int(sizeof(Counted)), 0x16),
        testing::KilledBySignal(SIGABRT), testing::Eq(expected));
}

TEST(ZMetaTypeTest, RefusedRegistrations)
{
    // An empty name or a missing constructor or destructor is answered with -1, without ending the
    // process as a conflict does.
    EXPECT_EQ(registerCounted(""), -1);
    EXPECT_EQ(ZMetaType::registerNormalizedType(
                  ZByteArray("NoConstructor"), destructCounted, nullptr, 4, 0, nullptr),
        -1);
    EXPECT_EQ(ZMetaType::registerNormalizedType(
                  ZByteArray("NoDestructor"), nullptr, constructCounted, 4, 0, nullptr),
        -1);
    EXPECT_EQ(ZMetaType::registerNormalizedTypedef(ZByteArray(), 10), -1);
}

TEST(ZMetaTypeTest, TypedefsAndTheirConflict)
{
    EXPECT_EQ(ZMetaType::registerNormalizedTypedef(ZByteArray("TextAlias"), 10), 10);
    // An alias can also be registered as a full type, provided size and flags match those of its
    // target; the answer is the target's id, not a new one.
    EXPECT_EQ(ZMetaType::registerNormalizedType(ZByteArray("TextAlias"), destructCounted,
                  constructCounted, int(sizeof(ZString)), 0x7, nullptr),
        10);
    EXPECT_EQ(ZMetaType::registerNormalizedTypedef(ZByteArray("TextAlias"), 10), 10);

    testing::internal::CaptureStderr();
    // A conflicting typedef only warns, unlike a conflicting type. The answer is the id the alias
    // already has, 10 and not the requested 12, and the last registration confirms that the alias
    // was left alone.
    EXPECT_EQ(ZMetaType::registerNormalizedTypedef(ZByteArray("TextAlias"), 12), 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "ZMetaType::registerTypedef: -- Type name 'TextAlias' previously registered as "
        "typedef of 'ZString' [10], now registering as typedef of 'ZByteArray' [12].\n");
    EXPECT_EQ(ZMetaType::registerNormalizedTypedef(ZByteArray("TextAlias"), 10), 10);
}

// The two converters differ only in what they add, so the result tells which one ran: 40 becomes
// 41 here and 42 in addTwo.
bool addOne(const ZAbstractConverterFunction *, const void *from, void *to)
{
    *static_cast<int *>(to) = static_cast<const Counted *>(from)->value + 1;
    return true;
}

bool addTwo(const ZAbstractConverterFunction *, const void *from, void *to)
{
    *static_cast<int *>(to) = static_cast<const Counted *>(from)->value + 2;
    return true;
}

TEST(ZMetaTypeTest, ConvertersAndTheDuplicateWarning)
{
    const int id = registerCounted("Convertible");
    // They are registered by address; static storage keeps those addresses valid after the test
    // returns.
    static const ZAbstractConverterFunction first = { addOne };
    static const ZAbstractConverterFunction second = { addTwo };
    const Counted source = { 40 };
    int result = 0;

    EXPECT_FALSE(ZMetaType::hasRegisteredConverterFunction(id, ZMetaType::Int));
    EXPECT_FALSE(ZMetaType::convert(&source, id, &result, ZMetaType::Int));
    EXPECT_TRUE(ZMetaType::registerConverterFunction(&first, id, ZMetaType::Int));
    EXPECT_TRUE(ZMetaType::hasRegisteredConverterFunction(id, ZMetaType::Int));
    // A converter counts for one direction only.
    EXPECT_FALSE(ZMetaType::hasRegisteredConverterFunction(ZMetaType::Int, id));

    testing::internal::CaptureStderr();
    // The second converter is refused and the first stays in place, which the result of 41 below
    // proves.
    EXPECT_FALSE(ZMetaType::registerConverterFunction(&second, id, ZMetaType::Int));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Type conversion already registered from type Convertible to type int\n");

    EXPECT_TRUE(ZMetaType::convert(&source, id, &result, ZMetaType::Int));
    EXPECT_EQ(result, 41);

    // Removing the converter brings back the state at the start of the test, so the test can be
    // repeated in one process.
    ZMetaType::unregisterConverterFunction(id, ZMetaType::Int);
    EXPECT_FALSE(ZMetaType::hasRegisteredConverterFunction(id, ZMetaType::Int));
    EXPECT_FALSE(ZMetaType::convert(&source, id, &result, ZMetaType::Int));
}

TEST(ZMetaTypeTest, ObjectCreatesAndDestroysValues)
{
    const ZString text = ZString::fromLatin1("shared");
    const ZMetaType stringType(ZMetaType::ZString);
    EXPECT_EQ(stringType.extensionFlags(), 3u);
    void *copy = stringType.create(&text);
    ASSERT_NE(copy, nullptr);
    // Creating from a source copy-constructs the value, so the new string shares its data with the
    // original. Each created value has to be handed to destroy with the same type id.
    EXPECT_TRUE(static_cast<ZString *>(copy)->isSharedWith(text));
    stringType.destroy(copy);

    // Without a source the value is default-constructed, which for a string means null and not
    // merely empty.
    void *empty = ZMetaType::create(ZMetaType::ZString);
    EXPECT_TRUE(static_cast<ZString *>(empty)->isNull());
    ZMetaType::destroy(ZMetaType::ZString, empty);

    void *uuid = ZMetaType::create(ZMetaType::ZUuid);
    EXPECT_TRUE(static_cast<ZUuid *>(uuid)->isNull());
    ZMetaType::destroy(ZMetaType::ZUuid, uuid);

    // The date, locale and pattern types default-construct to their own defaults.
    void *date = ZMetaType::create(ZMetaType::ZDate);
    // A default date holds the special null day, not day 0.
    EXPECT_EQ(static_cast<ZDate *>(date)->toJulianDay(), ZDate::NullJulianDay);
    ZMetaType::destroy(ZMetaType::ZDate, date);
    void *time = ZMetaType::create(ZMetaType::ZTime);
    EXPECT_TRUE(static_cast<ZTime *>(time)->isNull());
    ZMetaType::destroy(ZMetaType::ZTime, time);
    const ZDateTime moment(ZDate(2020, 2, 29), ZTime(12, 0), Zu::UTC);
    void *dateTime = ZMetaType::create(ZMetaType::ZDateTime, &moment);
    EXPECT_EQ(*static_cast<ZDateTime *>(dateTime), moment);
    ZMetaType::destroy(ZMetaType::ZDateTime, dateTime);
    void *locale = ZMetaType::create(ZMetaType::ZLocale);
    EXPECT_EQ(*static_cast<ZLocale *>(locale), ZLocale());
    ZMetaType::destroy(ZMetaType::ZLocale, locale);
    void *regExp = ZMetaType::create(ZMetaType::ZRegExp);
    EXPECT_TRUE(static_cast<ZRegExp *>(regExp)->isEmpty());
    ZMetaType::destroy(ZMetaType::ZRegExp, regExp);

    // Void, a named type without values and an id that was not registered all give null from
    // create, so callers have to check the pointer before using it.
    EXPECT_EQ(ZMetaType(ZMetaType::Void).extensionFlags(), 15u);
    EXPECT_EQ(ZMetaType(ZMetaType::Void).create(), nullptr);
    EXPECT_EQ(ZMetaType(ZMetaType::ZUrl).extensionFlags(), 0xffffffffu);
    EXPECT_EQ(ZMetaType(ZMetaType::ZUrl).create(), nullptr);
    EXPECT_EQ(ZMetaType(5000).create(), nullptr);
    EXPECT_EQ(ZMetaType::metaObjectForType(ZMetaType::ZString), nullptr);

    const int id = registerCounted("Created");
    const ZMetaType created(id);
    EXPECT_EQ(created.sizeOf(), int(sizeof(Counted)));
    Counted *value = static_cast<Counted *>(created.create());
    // The 7 shows that create passed a null source on to constructCounted.
    EXPECT_EQ(value->value, 7);
    // The counter may hold destructions from earlier, so it is cleared just before the ones that
    // matter.
    destructions = 0;
    created.destroy(value);
    EXPECT_EQ(destructions, 1);
    Counted inPlace = { 3 };
    // Destruct runs the destructor without releasing memory, so it fits this stack value, where
    // destroy would not. A null pointer is skipped: the count goes from 1 to 2, not 3.
    ZMetaType::destruct(id, &inPlace);
    ZMetaType::destruct(id, nullptr);
    EXPECT_EQ(destructions, 2);
}

} // namespace
