/*
 * Gives bounds-checked access to array elements, decoding each from its table word on request.
 */
#include "zjsonarray.h"

#include "zjson_p.h"

using namespace ZJsonPrivate;

static_assert(sizeof(ZJsonArray) == 2 * sizeof(void *), "ZJsonArray is two pointers");

ZJsonArray::ZJsonArray(const ZJsonDataRef &data, const Base *array) : d(data), a(array)
{
    Z_ASSERT(data);
    Z_ASSERT(array);
}

int ZJsonArray::size() const noexcept
{
    return a ? int(a->length) : 0;
}

ZJsonValue ZJsonArray::at(int i) const
{
    // The null test comes first because an empty view has no header to read.
    if (!a || i < 0 || i >= int(a->length))
        return ZJsonValue(ZJsonValue::Undefined);
    return ZJsonValue(d, a, Value(a->tableWord(i)));
}
