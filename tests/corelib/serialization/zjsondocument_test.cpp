// Documents, arrays, objects and values over the binary form: its exact layout,
// the views' lookups and conversions, sharing and lifetime, and the fatal checks.
#include "zjsondocument.h"

#include "../tools/fatalreport.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

namespace {

// The same object, so that a test can assign a value to itself on purpose.
template <class T> const T &zSelf(const T &value)
{
    return value;
}

// A parse error is reported with its text and offset but does not stop the test, so the caller
// still gets the document.
ZJsonDocument parsed(const std::string &text)
{
    ZJsonParseError error;
    ZJsonDocument document
        = ZJsonDocument::fromJson(ZByteArray(text.data(), int(text.size())), &error);
    EXPECT_EQ(error.error, 0) << text << " at " << error.offset;
    return document;
}

// The units are copied as they are, with no conversion, so an unpaired surrogate survives for
// comparison.
std::u16string units(const ZString &text)
{
    return std::u16string(
        reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()));
}

std::string block(const ZJsonDocument &document)
{
    // The block contains zero bytes, so it is copied by size. A document without data gives an
    // empty string.
    int size = 0;
    const char *data = document.rawData(&size);
    return data ? std::string(data, size_t(size)) : std::string();
}

std::string words(std::initializer_list<uint32_t> values)
{
    // Each word is appended in the machine's own byte order, while the literals in the layout
    // test, such as 01 00 for a length of 1, are little-endian. The expected blocks therefore
    // match on little-endian machines.
    std::string out;
    for (uint32_t value : values)
        out.append(reinterpret_cast<const char *>(&value), 4);
    return out;
}

TEST(ZJsonDocument, BinaryFormLayout)
{
    // [1]: header, the array's 12 bytes, the integer in its table word.
    EXPECT_EQ(block(parsed("[1]")), "zbjs" + words({ 1, 16, 1 << 1, 12, 2 | 8 | (1 << 5) }));
    EXPECT_EQ(block(parsed("[]")), "zbjs" + words({ 1, 12, 0, 0 }));
    // Only the lowest bit of the length word tells an empty object from an empty array.
    EXPECT_EQ(block(parsed("{}")), "zbjs" + words({ 1, 12, 1, 0 }));

    // {"k":"v"}: the entry (value word, Latin-1 key), the Latin-1 string, the table.
    // The string lies 20 bytes into the object and its word has bits 3 and 4 set.
    const std::string member = words({ 3 | 8 | 16 | (20 << 5) }) + std::string("\x01\x00k\x00", 4)
        + std::string("\x01\x00v\x00", 4);
    // The size 28 is 12 bytes of header, 12 of entry and string, and a 4-byte table at offset 24.
    // The table word 12 is the offset of the entry, not a value.
    EXPECT_EQ(block(parsed("{\"k\":\"v\"}")),
        "zbjs" + words({ 1, 28, (1 << 1) | 1, 24 }) + member + words({ 12 }));

    // A double is 8 bytes at its offset; a UTF-16 string has a 4-byte length.
    double half = -0.5;
    std::string number(reinterpret_cast<const char *>(&half), 8);
    // The double lies at 12 and the string at 20, padded to 8 bytes, so the table starts at 28 and
    // its four words end at 44. The double's word has no 8 in it, because -0.5 is stored outside
    // the word.
    EXPECT_EQ(block(parsed("[-0.5,\"\\u0100\",true,null]")),
        "zbjs" + words({ 1, 44, 4 << 1, 28 }) + number + words({ 1 })
            + std::string("\x00\x01\x00\x00", 4)
            + words({ 2 | (12 << 5), 3 | (20 << 5), 1 | (1 << 5), 0 }));
}

TEST(ZJsonDocument, RootKindAndViews)
{
    const ZJsonDocument null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isArray());
    EXPECT_FALSE(null.isObject());
    // Asking for the wrong kind of root is allowed and gives an empty view, and rawData accepts a
    // null size pointer.
    EXPECT_EQ(null.array().size(), 0);
    EXPECT_EQ(null.object().size(), 0);
    EXPECT_EQ(null.rawData(nullptr), nullptr);

    const ZJsonDocument object = parsed("{\"a\":1}");
    EXPECT_FALSE(object.isNull());
    EXPECT_TRUE(object.isObject());
    EXPECT_FALSE(object.isArray());
    EXPECT_EQ(object.array().size(), 0);
    EXPECT_EQ(object.array().at(0).type(), ZJsonValue::Undefined);
    EXPECT_EQ(object.object().size(), 1);

    const ZJsonDocument array = parsed("[1,2]");
    EXPECT_TRUE(array.isArray());
    EXPECT_FALSE(array.isObject());
    EXPECT_EQ(array.array().size(), 2);
    EXPECT_EQ(array.object().size(), 0);

    // Both empty roots are read through both views, and every lookup at index 0 must give
    // Undefined without touching a table.
    for (const char *empty : { "[]", "{}" }) {
        const ZJsonDocument document = parsed(empty);
        EXPECT_EQ(document.array().size(), 0) << empty;
        EXPECT_EQ(document.object().size(), 0) << empty;
        EXPECT_TRUE(document.array().isEmpty());
        EXPECT_EQ(document.array().at(0).type(), ZJsonValue::Undefined);
        EXPECT_EQ(document.object().valueAt(0).type(), ZJsonValue::Undefined);
    }
}

TEST(ZJsonDocument, ArrayElementsAndRange)
{
    const ZJsonArray array = parsed("[null, true, false, 42, -2.5, \"s\", [7], {\"k\":8}]").array();
    ASSERT_EQ(array.size(), 8);
    // Integers kept in the word and doubles stored apart both report Double, so a reader cannot
    // tell them apart by type.
    const ZJsonValue::Type types[]
        = { ZJsonValue::Null, ZJsonValue::Bool, ZJsonValue::Bool, ZJsonValue::Double,
              ZJsonValue::Double, ZJsonValue::String, ZJsonValue::Array, ZJsonValue::Object };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(array.at(i).type(), types[i]) << i;
    EXPECT_TRUE(array.at(1).toBool());
    // The default is the opposite of the stored value, so returning it by mistake would show.
    EXPECT_FALSE(array.at(2).toBool(true));
    EXPECT_EQ(array.at(3).toDouble(), 42.0);
    EXPECT_EQ(array.at(4).toDouble(), -2.5);
    EXPECT_EQ(units(array.at(5).toString()), u"s");
    EXPECT_EQ(array.at(6).toArray().at(0).toDouble(), 7.0);
    EXPECT_EQ(array.at(7).toObject().valueAt(0).toDouble(), 8.0);
    // The first index past the end is 8. Undefined keeps a missing element distinct from the
    // stored null at index 0.
    for (int outside : { -1, 8, 1000 })
        EXPECT_EQ(array.at(outside).type(), ZJsonValue::Undefined) << outside;
}

TEST(ZJsonDocument, ObjectMembersSortedOnceEach)
{
    // b, a and b again: two members, a first, b with the later value.
    const ZJsonObject repeated = parsed("{\"b\":1,\"a\":2,\"b\":3}").object();
    ASSERT_EQ(repeated.size(), 2);
    EXPECT_EQ(units(repeated.keyAt(0)), u"a");
    EXPECT_EQ(repeated.valueAt(0).toDouble(), 2.0);
    EXPECT_EQ(units(repeated.keyAt(1)), u"b");
    EXPECT_EQ(repeated.valueAt(1).toDouble(), 3.0);
    // A value outside the range is Undefined, whereas keyAt with such an index aborts, as the
    // death test checks.
    EXPECT_EQ(repeated.valueAt(2).type(), ZJsonValue::Undefined);
    EXPECT_EQ(repeated.valueAt(-1).type(), ZJsonValue::Undefined);

    // Code-unit order across both key forms, a prefix first.
    const ZJsonObject mixed
        = parsed("{\"\\u0100\":1,\"ab\":2,\"\\u00ff\":3,\"a\":4,\"\":5,\"\\ud800\":6,\"B\":7}")
              .object();
    // The units ascend from B (0x42) through a (0x61) and 0xff to 0x100 and 0xd800. Keys up to
    // 0xff fit Latin-1 and the last two do not, so the order must not depend on how a key is
    // stored.
    const char16_t *expected[] = { u"", u"B", u"a", u"ab", u"\u00ff", u"\u0100", u"\xd800" };
    // Each value is the member's position in the source text, which shows that values moved
    // together with their keys during sorting.
    const double values[] = { 5, 7, 4, 2, 3, 1, 6 };
    ASSERT_EQ(mixed.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(units(mixed.keyAt(i)), expected[i]) << i;
        EXPECT_EQ(mixed.valueAt(i).toDouble(), values[i]) << i;
    }
}

TEST(ZJsonDocument, ConversionsOfOtherTypesGiveDefaults)
{
    const ZJsonArray array = parsed("[null, true, 3, \"t\", [1], {\"a\":1}]").array();
    // The extra pass reads index 6, one past the end, so Undefined is put through the same
    // conversions.
    for (int i = 0; i < array.size() + 1; ++i) {
        const ZJsonValue value = array.at(i);
        const ZJsonValue::Type type = value.type();
        if (type != ZJsonValue::Bool) {
            // Both defaults are tried, since a fixed result could match one of them by chance.
            EXPECT_TRUE(value.toBool(true)) << i;
            EXPECT_FALSE(value.toBool(false)) << i;
        }
        if (type != ZJsonValue::Double) {
            EXPECT_EQ(value.toDouble(-7.0), -7.0) << i;
        }
        if (type != ZJsonValue::String) {
            EXPECT_TRUE(value.toString().isNull()) << i;
        }
        if (type != ZJsonValue::Array) {
            EXPECT_EQ(value.toArray().size(), 0) << i;
        }
        if (type != ZJsonValue::Object) {
            EXPECT_EQ(value.toObject().size(), 0) << i;
        }
    }
    // A default value is Null; Undefined has to be asked for.
    EXPECT_EQ(ZJsonValue().type(), ZJsonValue::Null);
    EXPECT_EQ(int(ZJsonValue::Undefined), 128);
    EXPECT_EQ(ZJsonValue(ZJsonValue::Undefined).toArray().size(), 0);
}

TEST(ZJsonDocument, ViewsAndValuesOutliveTheDocument)
{
    ZJsonValue text;
    ZJsonValue nested;
    ZJsonArray array;
    ZJsonObject object;
    {
        const ZJsonDocument document
            = parsed("{\"s\":\"kept text\",\"n\":[1,[2,3]],\"o\":{\"x\":\"y\"}}");
        const ZJsonObject root = document.object();
        // Members are sorted by key, so n is at 0, o at 1 and s at 2, although s comes first in
        // the text.
        text = root.valueAt(2);
        nested = root.valueAt(0);
        array = nested.toArray();
        object = root.valueAt(1).toObject();
    }
    // The document and its root view are gone by now, so only these values and views can be
    // keeping the block alive.
    EXPECT_EQ(units(text.toString()), u"kept text");
    EXPECT_EQ(array.at(1).toArray().at(1).toDouble(), 3.0);
    EXPECT_EQ(units(object.valueAt(0).toString()), u"y");

    // Copies and assignments (self-assignment included) share the same block.
    ZJsonArray copy = array;
    copy = zSelf(copy);
    // The sources are emptied one after another, and the copies must still read the data
    // afterwards.
    array = ZJsonArray();
    nested = zSelf(nested);
    ZJsonValue copiedValue(text);
    copiedValue = nested;
    nested = ZJsonValue();
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(copiedValue.toArray().at(0).toDouble(), 1.0);
    // The target changes from a string to an array, so its type has to follow along with its data.
    text = copiedValue;
    EXPECT_EQ(text.type(), ZJsonValue::Array);

    ZJsonDocument first = parsed("[\"a\"]");
    ZJsonDocument second = first;
    first = zSelf(first);
    second = ZJsonDocument();
    // The second document has already let go of the old block, so this assignment drops its last
    // holder.
    first = parsed("[\"b\"]");
    EXPECT_EQ(units(first.array().at(0).toString()), u"b");
    EXPECT_TRUE(second.isNull());
}

TEST(ZJsonDocumentDeathTest, FatalChecks)
{
    // The file path and the condition are compared with the text of the abort message, so
    // rewording the check or moving it means changing these strings too.
    const std::string file = "src/corelib/serialization/zjsonobject.cpp";
    const std::string keyCheck = "o && i >= 0 && i < (int)o->length";
    // A default object has no data, so the first part of the condition fails before the length is
    // read.
    EXPECT_EXIT(ZJsonObject().keyAt(0), testing::KilledBySignal(SIGABRT),
        fatalreport::assertion(keyCheck, file));
    // With one member, index 1 fails the upper bound and -1 the lower one.
    const ZJsonObject object = parsed("{\"a\":1}").object();
    EXPECT_EXIT(
        object.keyAt(1), testing::KilledBySignal(SIGABRT), fatalreport::assertion(keyCheck, file));
    EXPECT_EXIT(
        object.keyAt(-1), testing::KilledBySignal(SIGABRT), fatalreport::assertion(keyCheck, file));
    // An explicit null pointer is fatal, unlike the default constructor, which gives a valid null
    // document.
    EXPECT_EXIT(ZJsonDocument(nullptr), testing::KilledBySignal(SIGABRT),
        fatalreport::assertion("d", "src/corelib/serialization/zjsondocument.cpp"));
}

} // namespace
