// The UTF-16 byte-stream decoder.
#include "zutf16.h"

#include "zstring.h"

namespace {

// The byte order of every host this program runs on.
constexpr int hostEndianness = ZUtf16::LittleEndianness;

ushort byteSwapped(ushort unit) noexcept
{
    return ushort((unit << 8) | (unit >> 8));
}

} // namespace

// Decodes pairs of bytes, starting with the byte carried over from the previous call, if there is
// one. The first unit of a stream is checked for a byte-order mark. To decode a stream in pieces,
// pass the same state each time.
ZString ZUtf16::toString(const char *bytes, int size, ZConverterState *state, int endianness)
{
    bool headerDone = false;
    bool haveCarried = false;
    uchar carried = 0;
    if (state) {
        headerDone = state->flags & ZConverterState::HeaderDone;
        // An explicit byte order from the caller wins over the one stored in the state.
        if (endianness == DetectEndianness)
            endianness = int(state->endianness);
        if (state->remaining) {
            haveCarried = true;
            carried = uchar(state->carriedByte);
        }
    }
    // The mark has been dealt with and no order was recorded, so nothing is left to detect.
    if (headerDone && endianness == DetectEndianness)
        endianness = hostEndianness;

    // Sized by the byte count, which is enough even when a carried byte completes one more unit.
    ZString result(size, Zu::Uninitialized);
    ZChar *out = result.data();
    ZChar *const start = out;
    const uchar *in = reinterpret_cast<const uchar *>(bytes);
    const uchar *const end = in + size;

    while (end - in + (haveCarried ? 1 : 0) >= 2) {
        uchar first;
        if (haveCarried) {
            first = carried;
            haveCarried = false;
        } else {
            first = *in++;
        }
        const uchar second = *in++;
        // While the order is undetected this reads big-endian, so a mark FE FF reads as 0xfeff and
        // FF FE as 0xfffe.
        ushort unit = endianness == LittleEndianness ? ushort((second << 8) | first)
                                                     : ushort((first << 8) | second);
        if (!headerDone) {
            headerDone = true;
            if (endianness == DetectEndianness) {
                if (unit == ZChar::ByteOrderMark) {
                    endianness = BigEndianness;
                    continue;
                }
                if (unit == ZChar::ByteOrderSwapped) {
                    endianness = LittleEndianness;
                    continue;
                }
                endianness = hostEndianness;
                // The unit was read big-endian before the order was settled: bytes 41 00 gave
                // 0x4100 and must become 0x0041.
                unit = byteSwapped(unit);
            } else if (unit == ZChar::ByteOrderMark) {
                continue;
            }
        }
        *out++ = ZChar(unit);
    }
    // An odd byte is left over when the loop above stopped with one byte unread.
    const bool odd = haveCarried || in < end;
    // If the loop never ran, the carried byte is still waiting and has to be saved again.
    const uchar oddByte = haveCarried ? carried : (in < end ? *in : 0);

    result.resize(int(out - start));
    if (state) {
        // Stays unset until a full unit has been seen, so a mark split across two calls is still
        // recognised.
        if (headerDone)
            state->flags |= ZConverterState::HeaderDone;
        state->endianness = uint(endianness);
        state->remaining = odd ? 1 : 0;
        state->carriedByte = odd ? oddByte : 0;
    }
    return result;
}
