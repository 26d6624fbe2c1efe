// The UTF-8 encoder and decoder.
#include "zutf8.h"

#include "zbytearray.h"
#include "zstring.h"

namespace {

// U+FFFD, written once for each byte that cannot start a valid sequence.
constexpr ushort replacementCharacter = 0xfffd;

bool isContinuation(uchar byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

} // namespace

// Encodes a surrogate pair as one four-byte sequence; a surrogate without its partner becomes '?'.
// For example, unit 0x20ac gives E2 82 AC.
ZByteArray ZUtf8::fromUtf16(const ZChar *units, int size)
{
    // Three bytes a unit is the worst case; the array is cut to what was written.
    ZByteArray result(size * 3, Zu::Uninitialized);
    uchar *out = reinterpret_cast<uchar *>(result.data());
    uchar *const start = out;
    for (int i = 0; i < size; ++i) {
        const ushort u = units[i].unicode();
        if (u < 0x80) {
            *out++ = uchar(u);
        } else if (u < 0x800) {
            *out++ = uchar(0xc0 | (u >> 6));
            *out++ = uchar(0x80 | (u & 0x3f));
        } else if (!ZChar::isSurrogate(u)) {
            *out++ = uchar(0xe0 | (u >> 12));
            *out++ = uchar(0x80 | ((u >> 6) & 0x3f));
            *out++ = uchar(0x80 | (u & 0x3f));
        } else if (ZChar::isHighSurrogate(u) && i + 1 < size && units[i + 1].isLowSurrogate()) {
            // D83D DE00 joins to 0x1f600 and is written as F0 9F 98 80. The extra step of i keeps
            // the low half from being encoded again as a lone surrogate.
            const uint c = ZChar::surrogateToUcs4(u, units[i + 1].unicode());
            ++i;
            *out++ = uchar(0xf0 | (c >> 18));
            *out++ = uchar(0x80 | ((c >> 12) & 0x3f));
            *out++ = uchar(0x80 | ((c >> 6) & 0x3f));
            *out++ = uchar(0x80 | (c & 0x3f));
        } else {
            *out++ = '?';
        }
    }
    // Cut to the bytes written; the block keeps its worst-case capacity.
    const int written = int(out - start);
    // Setting the size directly moves no terminator, so the next line has to write one after the
    // last byte.
    result.data_ptr()->size = written;
    start[written] = '\0';
    return result;
}

ZString ZUtf8::toString(const char *bytes, int size)
{
    // One unit a byte is the worst case; the string is cut to what was written.
    ZString result(size, Zu::Uninitialized);
    ZChar *start = result.data();
    ZChar *end = decodeToBuffer(start, bytes, size);
    result.resize(int(end - start));
    return result;
}

// Writes at most one unit per input byte, so out needs room for size units. Returns the end of
// what was written and adds no terminator.
ZChar *ZUtf8::decodeToBuffer(ZChar *out, const char *bytes, int size)
{
    const uchar *in = reinterpret_cast<const uchar *>(bytes);
    const uchar *const end = in + size;
    // A leading byte-order mark is dropped; one further on is decoded as an ordinary character.
    if (size > 2 && in[0] == 0xef && in[1] == 0xbb && in[2] == 0xbf)
        in += 3;
    while (in < end) {
        const uchar lead = *in++;
        // After a failure only the lead byte has been consumed, and the bytes after it are tried
        // as leads in turn: E2 82 41 gives two replacement characters and then 'A'.
        if (decodeSequence(lead, out, in, end) < 0)
            *out++ = ZChar(replacementCharacter);
    }
    return out;
}

// Decodes the sequence begun by lead, with in already past it. On success out and in advance and
// the full length, lead included, is returned; on failure neither moves.
int ZUtf8::decodeSequence(uchar lead, ZChar *&out, const uchar *&in, const uchar *end)
{
    if (lead < 0x80) {
        *out++ = ZChar(ushort(lead));
        return 1;
    }
    // Continuation bytes, and C0/C1 whose sequences could only be overlong.
    if (lead <= 0xc1)
        return InvalidSequence;

    int length;
    // The smallest value that needs this length. A smaller result is an overlong form, such as E0
    // 80 80 for zero.
    uint minimum;
    uint value;
    if (lead < 0xe0) {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1f;
    } else if (lead < 0xf0) {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0f;
    } else if (lead < 0xf5) {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07;
    } else {
        // Leads from 0xf5 up could only give values above 0x10FFFF.
        return InvalidSequence;
    }

    const int following = length - 1;
    const zptrdiff available = end - in;
    // Separates input that merely stops too early from input that is already wrong. At most two
    // bytes can be present here, so the two checks cover them all.
    if (available < following) {
        if (available >= 1 && !isContinuation(in[0]))
            return InvalidSequence;
        if (available >= 2 && !isContinuation(in[1]))
            return InvalidSequence;
        return EndOfInput;
    }
    for (int k = 0; k < following; ++k) {
        if (!isContinuation(in[k]))
            return InvalidSequence;
        // Each continuation byte adds six bits: C3 A9 starts at 3 and ends at 0xe9.
        value = (value << 6) | (in[k] & 0x3f);
    }
    // Needed even for well-formed bytes: F4 90 80 80 gives 0x110000, and ED A0 80 gives the
    // surrogate 0xd800.
    if (value < minimum || ZChar::isSurrogate(value) || value > ZChar::LastValidCodePoint)
        return InvalidSequence;

    if (ZChar::requiresSurrogates(value)) {
        *out++ = ZChar(ZChar::highSurrogate(value));
        *out++ = ZChar(ZChar::lowSurrogate(value));
    } else {
        *out++ = ZChar(ushort(value));
    }
    in += following;
    return length;
}
