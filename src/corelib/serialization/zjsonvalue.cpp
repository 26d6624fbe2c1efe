/*
 * Unpacks one value word of the binary block into a typed value and manages its payload. The
 * string, number, flag and container pointer share storage, so the type tag decides which is live.
 * Construction and copying fill the payload, releasePayload() empties it, and the accessors test
 * the tag before reading.
 */
#include "zjsonvalue.h"

#include "zjson_p.h"
#include "zjsonarray.h"
#include "zjsonobject.h"

#include <new>

using namespace ZJsonPrivate;

// Payload, holder pointer, type: 16 bytes on the 32-bit targets.
static_assert(sizeof(ZJsonValue) == (Z_POINTER_IS_64BIT ? 24 : 16), "ZJsonValue layout");

ZJsonValue::ZJsonValue(Type type) noexcept : dbl(0), t(type) { }

ZJsonValue::ZJsonValue(const ZJsonDataRef &data, const Base *container, Value word)
    : dbl(0), t(Type(word.type()))
{
    switch (word.type()) {
    case NullType:
        break;
    case BoolType:
        b = word.value() != 0;
        break;
    // A flagged number is held in the word itself; otherwise the word is an offset to the double,
    // copied out so that alignment does not matter.
    case NumberType:
        if (word.latinOrIntValue())
            dbl = word.intValue();
        else
            memcpy(&dbl, container->at(word.value()), sizeof dbl);
        break;
    case StringType: {
        const char *form = container->at(word.value());
        new (&stringValue) ZString(word.latinOrIntValue() ? latinString(form) : utf16String(form));
        break;
    }
    case ArrayType:
    case ObjectType:
        base = container->container(word);
        d = data;
        break;
    default:
        t = Undefined;
        break;
    }
}

ZJsonValue::ZJsonValue(const ZJsonValue &other) noexcept : dbl(0), t(Null)
{
    copyPayload(other);
}

ZJsonValue &ZJsonValue::operator=(const ZJsonValue &other) noexcept
{
    if (this != &other) {
        // Without the test above, a self-assignment would destroy its own source here.
        releasePayload();
        copyPayload(other);
    }
    return *this;
}

ZJsonValue::~ZJsonValue()
{
    releasePayload();
}

// Overwrites the payload without destroying what was there, so the target must be new or already
// released.
void ZJsonValue::copyPayload(const ZJsonValue &other) noexcept
{
    t = other.t;
    d = other.d;
    if (t == String)
        new (&stringValue) ZString(other.stringValue);
    else
        memcpy(static_cast<void *>(&dbl), &other.dbl, sizeof dbl);
}

void ZJsonValue::releasePayload() noexcept
{
    if (t == String)
        stringValue.~ZString();
    d = ZJsonDataRef();
    t = Null;
    dbl = 0;
}

bool ZJsonValue::toBool(bool defaultValue) const noexcept
{
    return t == Bool ? b : defaultValue;
}

double ZJsonValue::toDouble(double defaultValue) const noexcept
{
    return t == Double ? dbl : defaultValue;
}

ZString ZJsonValue::toString() const
{
    return t == String ? stringValue : ZString();
}

ZJsonArray ZJsonValue::toArray() const
{
    // A value built from the type alone has the tag but no reference, so the tag is not enough
    // here.
    if (t != Array || !d)
        return ZJsonArray();
    return ZJsonArray(d, base);
}

ZJsonObject ZJsonValue::toObject() const
{
    if (t != Object || !d)
        return ZJsonObject();
    return ZJsonObject(d, base);
}
