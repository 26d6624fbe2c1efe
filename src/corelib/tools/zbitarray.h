// A fixed-size array of bits kept in one byte array, so it shares and copies like
// one. Byte 0 counts the bit positions not in use (8 to 15, its own 8 included);
// bit i lives in byte 1 + i / 8, least significant first. Unused bits are 0, and an
// array of 0 bits is an empty byte array without the count byte.
#ifndef ZBITARRAY_H
#define ZBITARRAY_H

#include "zbytearray.h"

class ZBitArray
{
public:
    ZBitArray() noexcept { }
    explicit ZBitArray(int size, bool value = false);

    int size() const noexcept { return d.size() ? 8 * d.size() - uchar(d.constData()[0]) : 0; }
    int count() const noexcept { return size(); }
    bool isEmpty() const noexcept { return size() == 0; }

    bool testBit(int i) const noexcept
    {
        Z_ASSERT(uint(i) < uint(size()));
        return (uchar(d.constData()[1 + (i >> 3)]) & (1 << (i & 7))) != 0;
    }
    void setBit(int i)
    {
        Z_ASSERT(uint(i) < uint(size()));
        d.data()[1 + (i >> 3)] |= char(1 << (i & 7));
    }
    bool at(int i) const noexcept { return testBit(i); }

    // The underlying bytes, count byte first.
    const ZByteArray &bytes() const noexcept { return d; }

private:
    ZByteArray d;
};

#endif // ZBITARRAY_H
