#include "zjsonarray.h"

#include "zjson_p.h"

using namespace ZJsonPrivate;

static_assert(sizeof(ZJsonArray) == 2 * sizeof(void *), "ZJsonArray is two pointers");

ZJsonArray::ZJsonArray(Data *data, const Base *array) : d(data), a(array)
{
    Z_ASSERT(data);
    Z_ASSERT(array);
    ++d->ref;
}

ZJsonArray::ZJsonArray(const ZJsonArray &other) noexcept : d(other.d), a(other.a)
{
    if (d)
        ++d->ref;
}

ZJsonArray &ZJsonArray::operator=(const ZJsonArray &other) noexcept
{
    if (this == &other)
        return *this;
    if (other.d)
        ++other.d->ref;
    Data::release(d);
    d = other.d;
    a = other.a;
    return *this;
}

ZJsonArray::~ZJsonArray()
{
    Data::release(d);
}

int ZJsonArray::size() const noexcept
{
    return a ? int(a->length) : 0;
}

ZJsonValue ZJsonArray::at(int i) const
{
    if (!a || i < 0 || i >= int(a->length))
        return ZJsonValue(ZJsonValue::Undefined);
    return ZJsonValue(d, a, Value(a->tableWord(i)));
}
