// The key hashes of ZHash and ZSet: zHash(key, seed) for every built-in key type.
//
// Integer keys hash to their value XOR the seed; wider integers and pointers fold
// their upper half in first. The text hashes multiply by 31 per code unit starting
// from the seed. The tables' seed is always 0, so every hash is a pure function of
// the key and every table's iteration order is reproducible.
#ifndef ZHASHFUNCTIONS_H
#define ZHASHFUNCTIONS_H

#include "zchar.h"
#include "zglobal.h"

class ZByteArray;
class ZString;
class ZStringView;
class ZLatin1String;

namespace ZHashPrivate {
constexpr uint fold64(zuint64 key) noexcept
{
    return uint(key ^ (key >> 32));
}
} // namespace ZHashPrivate

constexpr inline uint zHash(char key, uint seed = 0) noexcept
{
    return uint(uchar(key)) ^ seed;
}
constexpr inline uint zHash(uchar key, uint seed = 0) noexcept
{
    return uint(key) ^ seed;
}
constexpr inline uint zHash(signed char key, uint seed = 0) noexcept
{
    return uint(key) ^ seed;
}
constexpr inline uint zHash(ushort key, uint seed = 0) noexcept
{
    return uint(key) ^ seed;
}
constexpr inline uint zHash(short key, uint seed = 0) noexcept
{
    return uint(key) ^ seed;
}
constexpr inline uint zHash(uint key, uint seed = 0) noexcept
{
    return key ^ seed;
}
constexpr inline uint zHash(int key, uint seed = 0) noexcept
{
    return uint(key) ^ seed;
}
constexpr inline uint zHash(bool key, uint seed = 0) noexcept
{
    return uint(key) ^ seed;
}
constexpr inline uint zHash(ulong key, uint seed = 0) noexcept
{
    return (sizeof(ulong) > sizeof(uint) ? ZHashPrivate::fold64(key) : uint(key)) ^ seed;
}
constexpr inline uint zHash(long key, uint seed = 0) noexcept
{
    return zHash(ulong(key), seed);
}
constexpr inline uint zHash(zulonglong key, uint seed = 0) noexcept
{
    return ZHashPrivate::fold64(key) ^ seed;
}
constexpr inline uint zHash(zlonglong key, uint seed = 0) noexcept
{
    return zHash(zulonglong(key), seed);
}
constexpr inline uint zHash(const ZChar key, uint seed = 0) noexcept
{
    return uint(key.unicode()) ^ seed;
}
constexpr inline uint zHash(ZLatin1Char key, uint seed = 0) noexcept
{
    return uint(key.unicode()) ^ seed;
}
constexpr inline uint zHash(decltype(nullptr), uint seed = 0) noexcept
{
    return seed;
}

// The text hashes: h starts at the seed and takes h * 31 + unit for every code unit
// (or byte) in order, in 32-bit unsigned arithmetic. A Latin-1 text hashes like
// the string it widens to, so either can look up the other's key.
uint zHashString(const ZChar *units, int size, uint seed = 0) noexcept;
uint zHash(const ZString &key, uint seed = 0) noexcept;
uint zHash(ZStringView key, uint seed = 0) noexcept;
uint zHash(ZLatin1String key, uint seed = 0) noexcept;
uint zHash(const ZByteArray &key, uint seed = 0) noexcept;

template <typename T> inline uint zHash(const T *key, uint seed = 0) noexcept
{
    return zHash(zuintptr(key), seed);
}

#endif // ZHASHFUNCTIONS_H
