/*
 * Reads the length-prefixed strings of the binary form, orders object keys and ends the life of
 * the shared block. Key comparison goes through a small view that widens either string form to
 * UTF-16 units, so keys stored differently compare directly without building strings.
 */
#include "zjson_p.h"

#include "zstring.h"

#include <stdlib.h>

namespace ZJsonPrivate {

namespace {

// One key seen as a sequence of UTF-16 units, whichever form holds it.
struct KeyUnits
{
    KeyUnits(const char *form, bool latin) noexcept
        : latin(latin),
          size(latin ? latinStringLength(form) : utf16StringLength(form)),
          units(form + (latin ? 2 : 4))
    { }
    ushort at(int i) const noexcept
    {
        // Through uchar, byte 0xE9 becomes 233 and not a negative char value, so it equals the
        // same UTF-16 unit.
        if (latin)
            return uchar(units[i]);
        ushort unit;
        memcpy(&unit, units + 2 * ptrdiff_t(i), 2);
        return unit;
    }

    bool latin;
    int size;
    const char *units;
};

} // namespace

ZString Entry::keyString() const
{
    return value.latinKey() ? latinString(key()) : utf16String(key());
}

int latinStringLength(const char *form) noexcept
{
    ushort length;
    memcpy(&length, form, 2);
    return length;
}

int utf16StringLength(const char *form) noexcept
{
    uint32_t length;
    memcpy(&length, form, 4);
    return int(length);
}

ZString latinString(const char *form)
{
    return ZString::fromLatin1(form + 2, latinStringLength(form));
}

ZString utf16String(const char *form)
{
    // The units sit 4 bytes into a 4-aligned form, so they are aligned for ZChar.
    return ZString(reinterpret_cast<const ZChar *>(form + 4), utf16StringLength(form));
}

int compareKeys(const char *keyA, bool latinA, const char *keyB, bool latinB) noexcept
{
    const KeyUnits a(keyA, latinA);
    const KeyUnits b(keyB, latinB);
    const int common = a.size < b.size ? a.size : b.size;
    for (int i = 0; i < common; ++i) {
        const int difference = int(a.at(i)) - int(b.at(i));
        if (difference != 0)
            return difference;
    }
    // With all common units equal the lengths decide: "ab" against "abc" gives -1.
    return a.size - b.size;
}

Data::~Data()
{
    if (ownsBlock)
        free(block);
}

void Data::release(Data *d) noexcept
{
    // The count starts at 0, so each holder must have raised it before releasing.
    if (d && --d->ref == 0)
        delete d;
}

} // namespace ZJsonPrivate
