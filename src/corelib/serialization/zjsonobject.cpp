/*
 * Reads the members of one object straight from the binary block, going from an index through the
 * object's table to the entry that holds the key and value word.
 */
#include "zjsonobject.h"

#include "zjson_p.h"

using namespace ZJsonPrivate;

static_assert(sizeof(ZJsonObject) == 2 * sizeof(void *), "ZJsonObject is two pointers");

namespace {

const Entry *entryAt(const Base *o, int i) noexcept
{
    // A table word is the entry's byte offset from the object's start, not from the block's.
    return reinterpret_cast<const Entry *>(o->at(o->tableWord(i)));
}

} // namespace

ZJsonObject::ZJsonObject(const ZJsonDataRef &data, const Base *object) : d(data), o(object)
{
    Z_ASSERT(d);
    Z_ASSERT(o);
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
