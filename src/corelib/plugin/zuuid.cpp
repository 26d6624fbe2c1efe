// UUID text form, parsing and random creation.
#include "zuuid.h"

#include "zbytearray.h"
#include "zchar.h"
#include "zdebug.h"
#include "zrandom.h"
#include "zstring.h"
#include "zstringview.h"

#include <string.h>

static_assert(sizeof(ZUuid) == 16, "ZUuid is filled as four 32-bit words");

namespace {

const char HexDigits[] = "0123456789abcdef";

template <typename Integer> char *writeHex(char *out, Integer value)
{
    for (int shift = int(sizeof(Integer)) * 8 - 4; shift >= 0; shift -= 4)
        *out++ = HexDigits[(value >> shift) & 0xF];
    return out;
}

// Writes the 38 characters of the text form and returns the end of what it wrote.
char *writeText(const ZUuid &uuid, char *out)
{
    *out++ = '{';
    out = writeHex(out, zuint32(uuid.data1));
    *out++ = '-';
    out = writeHex(out, zuint16(uuid.data2));
    *out++ = '-';
    out = writeHex(out, zuint16(uuid.data3));
    *out++ = '-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            *out++ = '-';
        out = writeHex(out, zuint8(uuid.data4[i]));
    }
    *out++ = '}';
    return out;
}

// Reads `digits` hexadecimal digits at *text into *value; false at any non-digit
// (the terminating zero included).
template <typename Integer> bool readHex(const char *&text, int digits, Integer *value)
{
    Integer result = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = zHexDigitValue(*text);
        if (digit < 0)
            return false;
        result = Integer(result << 4 | digit);
        ++text;
    }
    *value = result;
    return true;
}

bool readDash(const char *&text)
{
    if (*text != '-')
        return false;
    ++text;
    return true;
}

// Parses zero-terminated Latin-1 text. An optional leading brace is skipped; nothing
// after the last digit is looked at, so a closing brace is neither needed nor checked.
ZUuid parseText(const char *text)
{
    if (*text == '{')
        ++text;
    ZUuid uuid;
    bool ok = readHex(text, 8, &uuid.data1) && readDash(text) && readHex(text, 4, &uuid.data2)
        && readDash(text) && readHex(text, 4, &uuid.data3) && readDash(text)
        && readHex(text, 2, &uuid.data4[0]) && readHex(text, 2, &uuid.data4[1]) && readDash(text);
    for (int i = 2; ok && i < 8; ++i)
        ok = readHex(text, 2, &uuid.data4[i]);
    return ok ? uuid : ZUuid();
}

// At most the first 38 units, each narrowed to a byte (units above 255 become 0,
// which ends the text), followed by a zero.
ZUuid parseUnits(const ZChar *units, int size)
{
    if (size <= 0)
        return ZUuid();
    char latin1[ZUuid::MaxStringUuidLength + 1];
    const int count = size < ZUuid::MaxStringUuidLength ? size : ZUuid::MaxStringUuidLength;
    for (int i = 0; i < count; ++i) {
        const ushort unit = units[i].unicode();
        latin1[i] = unit > 0xFF ? '\0' : char(unit);
    }
    latin1[count] = '\0';
    return parseText(latin1);
}

} // namespace

ZUuid::ZUuid(const ZString &text) : ZUuid(parseUnits(text.constData(), text.size())) { }

ZUuid ZUuid::fromString(ZStringView text)
{
    return parseUnits(text.data(), text.size());
}

ZUuid::ZUuid(const ZByteArray &text) : ZUuid()
{
    // 36 bytes are only enough for the form without braces.
    if (text.size() < MaxStringUuidLength - 2
        || (text.size() == MaxStringUuidLength - 2 && text.startsWith('{')))
        return;
    // The parser reads at most 37 bytes and stops at the 36th without a brace, so
    // it stays inside the array even when no zero byte follows it.
    *this = parseText(text.constData());
}

ZUuid ZUuid::createUuid()
{
    ZUuid result;
    ZRandomGenerator::_fillRange(ZRandomGenerator64::system(), &result, &result + 1);
    result.data4[0] = uchar((result.data4[0] & 0x3F) | 0x80); // variant: RFC 4122
    result.data3 = ushort((result.data3 & 0x0FFF) | 0x4000); // version 4: random
    return result;
}

ZString ZUuid::toString() const
{
    char latin1[MaxStringUuidLength];
    const char *end = writeText(*this, latin1);
    Z_ASSERT(end - latin1 == MaxStringUuidLength);
    return ZString::fromLatin1(latin1, MaxStringUuidLength);
}

ZByteArray ZUuid::toByteArray() const
{
    ZByteArray result(MaxStringUuidLength, Zu::Uninitialized);
    const char *end = writeText(*this, result.data());
    Z_ASSERT(end - result.constData() == MaxStringUuidLength);
    return result;
}

bool ZUuid::isNull() const noexcept
{
    return *this == ZUuid();
}

bool ZUuid::operator==(const ZUuid &other) const noexcept
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3
        && memcmp(data4, other.data4, sizeof data4) == 0;
}

ZDebug operator<<(ZDebug dbg, const ZUuid &uuid)
{
    ZDebugStateGuard guard(dbg);
    const ZString text = uuid.toString();
    dbg.nospace() << "ZUuid(";
    dbg.putString(text.constData(), text.size());
    dbg << ')';
    return dbg;
}
