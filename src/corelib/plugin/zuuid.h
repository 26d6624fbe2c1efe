// A 128-bit universally unique identifier: created at random (version 4), printed
// in the braced, dashed hexadecimal form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" and
// parsed back from it.
//
// A plain value copied by value; the null UUID has all 128 bits zero, and malformed
// text parses to it. The text does not depend on the machine's byte order.
#ifndef ZUUID_H
#define ZUUID_H

#include "zglobal.h"

class ZByteArray;
class ZDebug;
class ZString;
class ZStringView;

class ZUuid
{
public:
    enum { MaxStringUuidLength = 38 };

    constexpr ZUuid() noexcept : data1(0), data2(0), data3(0), data4 { 0, 0, 0, 0, 0, 0, 0, 0 } { }
    constexpr ZUuid(uint l, ushort w1, ushort w2, uchar b1, uchar b2, uchar b3, uchar b4, uchar b5,
        uchar b6, uchar b7, uchar b8) noexcept
        : data1(l), data2(w1), data3(w2), data4 { b1, b2, b3, b4, b5, b6, b7, b8 }
    { }
    explicit ZUuid(const ZString &text);
    explicit ZUuid(const ZByteArray &text);
    static ZUuid fromString(ZStringView text);

    static ZUuid createUuid();

    ZString toString() const;
    ZByteArray toByteArray() const;
    bool isNull() const noexcept;

    bool operator==(const ZUuid &other) const noexcept;
    bool operator!=(const ZUuid &other) const noexcept { return !(*this == other); }

    uint data1;
    ushort data2;
    ushort data3;
    uchar data4[8];
};

// "ZUuid(" with the quoted text form, then ")".
ZDebug operator<<(ZDebug dbg, const ZUuid &uuid);

#endif // ZUUID_H
