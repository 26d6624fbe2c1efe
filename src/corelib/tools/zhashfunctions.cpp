// The text hashes of the tables: one multiply-add per code unit.
#include "zhashfunctions.h"

#include "zbytearray.h"
#include "zlatin1string.h"
#include "zstring.h"
#include "zstringview.h"

namespace {

// The cast through uchar makes a byte such as 0xE9 add 233, as the code unit of that value does in
// zHashString(); a signed char would be sign-extended and break that match.
uint hashBytes(const char *bytes, int size, uint seed) noexcept
{
    uint h = seed;
    for (int i = 0; i < size; ++i)
        h = h * 31 + uint(uchar(bytes[i]));
    return h;
}

} // namespace

// With seed 0 the units of "ab" give 97 * 31 + 98 = 3105. A size of 0 returns the seed.
uint zHashString(const ZChar *units, int size, uint seed) noexcept
{
    uint h = seed;
    for (int i = 0; i < size; ++i)
        h = h * 31 + uint(units[i].unicode());
    return h;
}

uint zHash(const ZString &key, uint seed) noexcept
{
    return zHashString(key.constData(), key.size(), seed);
}

uint zHash(ZStringView key, uint seed) noexcept
{
    return zHashString(key.data(), key.size(), seed);
}

uint zHash(ZLatin1String key, uint seed) noexcept
{
    return hashBytes(key.data(), key.size(), seed);
}

uint zHash(const ZByteArray &key, uint seed) noexcept
{
    return hashBytes(key.constData(), key.size(), seed);
}
