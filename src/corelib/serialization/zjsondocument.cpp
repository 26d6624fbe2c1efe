/*
 * Hands the text to a one-shot parser and wraps the finished block, then answers questions about
 * the root by reading the root's header in that block. A null document fails both kind tests, so
 * array() and object() return empty views before touching the block.
 */
#include "zjsondocument.h"

#include "zjson_p.h"
#include "zjsonparser_p.h"

using namespace ZJsonPrivate;

static_assert(sizeof(ZJsonDocument) == sizeof(void *), "ZJsonDocument is one pointer");
static_assert(sizeof(ZJsonParseError) == 8, "ZJsonParseError is an offset and a code");
// ref, usedSize, block, ownsBlock word: 16 bytes on the 32-bit targets.
static_assert(sizeof(Data) == (Z_POINTER_IS_64BIT ? 24 : 16), "ZJsonPrivate::Data layout");

ZJsonDocument::ZJsonDocument(Data *data) : d(data)
{
    Z_ASSERT(d);
}

ZJsonDocument ZJsonDocument::fromJson(const ZByteArray &json, ZJsonParseError *error)
{
    ZJsonParser parser(json.constData(), json.size());
    return parser.parse(error);
}

bool ZJsonDocument::isArray() const noexcept
{
    return d && !d->root()->is_object;
}

bool ZJsonDocument::isObject() const noexcept
{
    return d && d->root()->is_object;
}

ZJsonArray ZJsonDocument::array() const
{
    if (!isArray())
        return ZJsonArray();
    return ZJsonArray(d, d->root());
}

ZJsonObject ZJsonDocument::object() const
{
    if (!isObject())
        return ZJsonObject();
    return ZJsonObject(d, d->root());
}

const char *ZJsonDocument::rawData(int *size) const noexcept
{
    if (size)
        *size = d ? d->usedSize : 0;
    // The pointer is borrowed and carries no reference, so it lasts only while some holder keeps
    // the block.
    return d ? d->block : nullptr;
}
