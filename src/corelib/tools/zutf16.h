// ZUtf16: the decoder of UTF-16 byte streams into ZString, with byte-order-mark
// detection, and ZConverterState, the state a caller may carry across calls.
//
// The decoder keeps no state of its own: a mark handled, the byte order found and
// an odd byte left over live in the caller's ZConverterState (or are dropped).
#ifndef ZUTF16_H
#define ZUTF16_H

#include "zglobal.h"

class ZString;

struct ZConverterState
{
    enum Flag { HeaderDone = 0x1 };

    // HeaderDone: the byte-order mark has been handled (or is to be ignored).
    uint flags = 0;
    // 1 when carriedByte waits for the second half of its unit, else 0.
    int remaining = 0;
    // Invalid input seen (this decoder never counts any).
    int invalid = 0;
    // One of ZUtf16::Endianness.
    uint endianness = 0;
    uint carriedByte = 0;
};

struct ZUtf16
{
    enum Endianness { DetectEndianness = 0, BigEndianness = 1, LittleEndianness = 2 };

    static ZString toString(const char *bytes, int size, ZConverterState *state, int endianness);
};

#endif // ZUTF16_H
