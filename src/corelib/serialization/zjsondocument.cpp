#include "zjsondocument.h"

#include "zjson_p.h"
#include "zjsonparser_p.h"

using namespace ZJsonPrivate;

ZJsonDocument::ZJsonDocument(Data *data) : d(data)
{
    Z_ASSERT(d);
    ++d->ref;
}

ZJsonDocument::ZJsonDocument(const ZJsonDocument &other) noexcept : d(other.d)
{
    if (d)
        ++d->ref;
}

ZJsonDocument &ZJsonDocument::operator=(const ZJsonDocument &other) noexcept
{
    if (other.d)
        ++other.d->ref;
    Data::release(d);
    d = other.d;
    return *this;
}

ZJsonDocument::~ZJsonDocument()
{
    Data::release(d);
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
    return d ? d->block : nullptr;
}
