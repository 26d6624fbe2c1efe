#include "zjsonobject.h"

#include "zjson_p.h"

using namespace ZJsonPrivate;

static_assert(sizeof(ZJsonObject) == 2 * sizeof(void *), "ZJsonObject is two pointers");

namespace {

const Entry *entryAt(const Base *o, int i) noexcept
{
    return reinterpret_cast<const Entry *>(o->at(o->tableWord(i)));
}

} // namespace

ZJsonObject::ZJsonObject(Data *data, const Base *object) : d(data), o(object)
{
    Z_ASSERT(d);
    Z_ASSERT(o);
    ++d->ref;
}

ZJsonObject::ZJsonObject(const ZJsonObject &other) noexcept : d(other.d), o(other.o)
{
    if (d)
        ++d->ref;
}

ZJsonObject &ZJsonObject::operator=(const ZJsonObject &other) noexcept
{
    if (this == &other)
        return *this;
    if (other.d)
        ++other.d->ref;
    Data::release(d);
    d = other.d;
    o = other.o;
    return *this;
}

ZJsonObject::~ZJsonObject()
{
    Data::release(d);
}

int ZJsonObject::size() const noexcept
{
    return o ? int(o->length) : 0;
}

ZString ZJsonObject::keyAt(int i) const
{
    Z_ASSERT(o && i >= 0 && i < (int)o->length);
    return entryAt(o, i)->keyString();
}

ZJsonValue ZJsonObject::valueAt(int i) const
{
    if (!o || i < 0 || i >= int(o->length))
        return ZJsonValue(ZJsonValue::Undefined);
    return ZJsonValue(d, o, entryAt(o, i)->value);
}
