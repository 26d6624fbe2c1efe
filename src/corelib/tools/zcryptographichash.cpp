// SHA-1 over a private record: five chaining words, a byte count and a block buffer.
#include "zcryptographichash.h"

#include <new>

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int BlockSize = 64;

// Between updates the first count % 64 bytes of buffer are input still waiting for a full block;
// the rest of it is meaningless, which is why sha1Init leaves it alone.
struct Sha1Context
{
    zuint32 state[5];
    zuint64 count; // bytes hashed so far
    uchar buffer[BlockSize];
};

// Bits must be 1 to 31, since a shift by 32 is undefined; the callers use 1, 5 and 30.
inline zuint32 rotateLeft(zuint32 value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

void sha1Init(Sha1Context *context)
{
    context->state[0] = 0x67452301u;
    context->state[1] = 0xEFCDAB89u;
    context->state[2] = 0x98BADCFEu;
    context->state[3] = 0x10325476u;
    context->state[4] = 0xC3D2E1F0u;
    context->count = 0;
}

// The compression function: 80 rounds over one 64-byte block.
void sha1Block(zuint32 *state, const uchar *block)
{
    zuint32 w[80];
    for (int t = 0; t < 16; ++t) {
        const uchar *p = block + 4 * t;
        // Assembles each word most significant byte first whatever the host's byte order: 01 02 03
        // 04 becomes 0x01020304.
        w[t] = zuint32(p[0]) << 24 | zuint32(p[1]) << 16 | zuint32(p[2]) << 8 | zuint32(p[3]);
    }
    for (int t = 16; t < 80; ++t)
        w[t] = rotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    zuint32 a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t) {
        zuint32 f;
        zuint32 k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        // The sum wraps modulo 2^32 as SHA-1 requires. It is taken before the words move down, and
        // they move from e upwards so that each receives its neighbour's old value.
        const zuint32 temp = rotateLeft(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = temp;
    }
    // Adding to the old chaining words, not replacing them, carries the effect of earlier blocks
    // forward.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void sha1Update(Sha1Context *context, const uchar *bytes, size_t length)
{
    // Read before count grows, as it is the fill level left by the previous call. With 60 bytes
    // waiting and 10 arriving, 4 complete the block and 6 start the next.
    size_t used = size_t(context->count % BlockSize);
    context->count += length;
    if (used) {
        const size_t take = length < BlockSize - used ? length : BlockSize - used;
        memcpy(context->buffer + used, bytes, take);
        bytes += take;
        length -= take;
        used += take;
        if (used < BlockSize)
            return;
        sha1Block(context->state, context->buffer);
    }
    // Whole blocks are hashed straight from the input; only the tail of under 64 bytes is
    // buffered.
    for (; length >= BlockSize; bytes += BlockSize, length -= BlockSize)
        sha1Block(context->state, bytes);
    memcpy(context->buffer, bytes, length);
}

// Pads a copy of the context (0x80, zeros up to 56 mod 64, the bit length as a
// 64-bit big-endian number) and writes the chaining words most significant first.
void sha1Final(Sha1Context context, uchar *digest)
{
    // Taken first because the padding also passes through sha1Update and raises count.
    const zuint64 bitLength = context.count * 8;
    const uchar marker = 0x80;
    sha1Update(&context, &marker, 1);
    const uchar zeros[BlockSize] = {};
    const size_t used = size_t(context.count % BlockSize);
    // Leaves exactly 8 bytes for the length, so the last update completes a block. A 3-byte
    // message has 4 bytes used and gets 52 zeros; a 60-byte one has 61 used and gets 59, spilling
    // into a second block.
    sha1Update(&context, zeros, used <= 56 ? 56 - used : BlockSize + 56 - used);
    uchar lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = uchar(bitLength >> (56 - 8 * i));
    sha1Update(&context, lengthBytes, 8);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = uchar(context.state[i] >> (24 - 8 * j));
    }
}

} // namespace

struct ZCryptographicHash::Private
{
    int method;
    Sha1Context sha1;
    ZByteArray result; // empty until the digest is finished
};

namespace {

void checkMethod(int method)
{
    if (method != ZCryptographicHash::Sha1)
        zAssertFailureWhere("ZCryptographicHash", "Method not compiled in", __FILE__, __LINE__);
}

} // namespace

ZCryptographicHash::Private *ZCryptographicHash::create(int method)
{
    void *block = malloc(sizeof(Private));
    Z_CHECK_PTR(block);
    // The record sits in malloc memory but holds a ZByteArray, so it is constructed in place;
    // destroy() mirrors this with an explicit destructor call and free.
    Private *d = new (block) Private;
    d->method = method;
    checkMethod(d->method);
    sha1Init(&d->sha1);
    d->result.clear();
    return d;
}

void ZCryptographicHash::destroy(Private *d)
{
    d->~Private();
    free(d);
}

ZByteArray ZCryptographicHash::hash(const ZByteArray &data, int method)
{
    Private *d = create(method);
    addData(d, data.constData(), size_t(data.size()));
    ZByteArray digest = result(d);
    destroy(d);
    return digest;
}

void ZCryptographicHash::hash(const void *data, size_t length, int method, uchar *digest)
{
    Private *d = create(method);
    addData(d, static_cast<const char *>(data), length);
    // The temporary array returned by result() lives until the end of this statement, so its bytes
    // stay valid for the copy.
    memcpy(digest, result(d).constData(), Sha1Length);
    destroy(d);
}

void ZCryptographicHash::addData(Private *d, const char *bytes, size_t length)
{
    checkMethod(d->method);
    sha1Update(&d->sha1, reinterpret_cast<const uchar *>(bytes), length);
}

ZByteArray ZCryptographicHash::result(Private *d)
{
    // A finished digest has 20 bytes, so an empty result can only mean not yet computed. Once set
    // it is returned as it is, so all data must be added before the first call.
    if (!d->result.isEmpty())
        return d->result;
    checkMethod(d->method);
    ZByteArray digest(Sha1Length, Zu::Uninitialized);
    // The context is passed by value, so padding leaves the record's running state untouched. The
    // five words fill all 20 uninitialized bytes.
    sha1Final(d->sha1, reinterpret_cast<uchar *>(digest.data()));
    d->result = digest;
    return d->result;
}
