// Block allocation and the growth policy of the shared arrays.
#include "zarraydata.h"

#include <stdlib.h>

namespace {

// The text reported when checkAlignment fails. It repeats that condition by hand, so the two must
// be changed together.
const char alignmentAssertion[]
    = "alignment >= Z_ALIGNOF(ZArrayData) && !(alignment & (alignment - 1))";

// The bit test accepts powers of two: 16 & 15 is 0, while 24 & 23 is 16 and fails. The address
// rounding in allocate masks with alignment - 1 and gives wrong results for other values.
void checkAlignment(size_t alignment) noexcept
{
    if (!(alignment >= Z_ALIGNOF(ZArrayData) && !(alignment & (alignment - 1))))
        zAssertFailure(alignmentAssertion, __FILE__, __LINE__);
}

// The block of a RawData header on a 64-bit host carries a pointer word after the
// 16 bytes, for outside data beyond the 32-bit offset's reach.
constexpr size_t rawDataExtra = Z_POINTER_IS_64BIT ? sizeof(void *) : 0;

// Block size for a capacity under the exact or the growing rule; with Grow the
// capacity becomes what the grown block holds. -1 when it does not fit.
int blockSizeFor(size_t *capacity, size_t objectSize, size_t headerSize,
    ZArrayData::AllocationOptions options) noexcept
{
    // Without Grow the capacity stays as requested.
    if (!(options & ZArrayData::Grow))
        return zCalculateBlockSize(*capacity, objectSize, headerSize);
    const CalculateGrowingBlockSizeResult grown
        = zCalculateGrowingBlockSize(*capacity, objectSize, headerSize);
    *capacity = size_t(grown.elementCount);
    return grown.size;
}

} // namespace

// The order is fixed by the inline accessors, which index this table. The objects are const
// although the accessors cast that away, so nothing may write to them; ref and deref leave counts
// of -1 and 0 unchanged. The offset of 16 leads to the zero words.
const ZArrayStaticHeader zArrayStaticHeaders[3] = {
    { { { -1 }, 0, 0, 0, int(sizeof(ZArrayData)) }, { 0, 0 } }, // shared null
    { { { -1 }, 0, 0, 0, int(sizeof(ZArrayData)) }, { 0, 0 } }, // shared empty
    { { { 0 }, 0, 0, 0, int(sizeof(ZArrayData)) }, { 0, 0 } }, // unsharable empty
};

int zCalculateBlockSize(size_t elementCount, size_t elementSize, size_t headerSize) noexcept
{
    Z_ASSERT(elementSize);
    // Every size at or above 2^31 fails, whether the product, the sum or the
    // 64-bit arithmetic itself overflowed; below that nothing can wrap.
    zuint64 bytes;
    if (__builtin_mul_overflow(zuint64(elementCount), zuint64(elementSize), &bytes))
        return -1;
    if (bytes >= 0x80000000ull || zuint64(headerSize) >= 0x80000000ull)
        return -1;
    const zuint64 total = bytes + headerSize;
    if (total >= 0x80000000ull)
        return -1;
    return int(total);
}

// Leaves room to grow by rounding the block up, then reports how many elements fit. Ten 2-byte
// elements with a 16-byte header need 36 bytes: the block becomes 64 and holds (64 - 16) / 2 = 24
// elements. Exactly 64 bytes would become 128.
CalculateGrowingBlockSizeResult zCalculateGrowingBlockSize(
    size_t elementCount, size_t elementSize, size_t headerSize) noexcept
{
    CalculateGrowingBlockSizeResult result = { -1, -1 };
    const int bytes = zCalculateBlockSize(elementCount, elementSize, headerSize);
    if (bytes < 0)
        return result;

    zuint64 blockSize = 1;
    if (bytes != 0) {
        // The next power of two strictly above bytes.
        blockSize = zuint64(1) << (64 - __builtin_clzll(zuint64(bytes)));
    }
    // A block of 2^31 does not fit in int, so from 2^30 bytes on the size goes halfway to that
    // limit instead: 2^30 grows to 2^30 + 2^29.
    if (blockSize == (zuint64(1) << 31))
        blockSize = zuint64(bytes) + ((zuint64(1) << 31) - zuint64(bytes)) / 2;

    result.size = int(blockSize);
    result.elementCount = int((blockSize - headerSize) / elementSize);
    return result;
}

ZArrayData *ZArrayData::allocate(
    size_t objectSize, size_t alignment, size_t capacity, AllocationOptions options) noexcept
{
    checkAlignment(alignment);

    // Empty arrays share a static header and allocate nothing. A RawData header is always
    // allocated, since it will point at outside elements.
    if (capacity == 0 && !(options & RawData))
        return (options & Unsharable) ? unsharableEmpty() : sharedEmpty();

    // Reserves the worst-case padding between header and elements, because the block may be
    // aligned less strictly than the elements.
    const size_t headerSize = (options & RawData)
        ? sizeof(ZArrayData)
        : sizeof(ZArrayData) + alignment - Z_ALIGNOF(ZArrayData);

    const int blockSize = blockSizeFor(&capacity, objectSize, headerSize, options);
    if (blockSize < 0)
        return nullptr;

    const size_t extra = (options & RawData) ? rawDataExtra : 0;
    ZArrayData *header = static_cast<ZArrayData *>(malloc(size_t(blockSize) + extra));
    if (!header)
        return nullptr;

    header->ref.atomic = (options & Unsharable) ? 0 : 1;
    header->size = 0;
    // Fits the 31-bit field: the block size check has already kept the capacity below 2^31.
    header->alloc = uint(capacity);
    header->capacityReserved = (options & CapacityReserved) ? 1 : 0;
    const zuintptr base = zuintptr(header);
    // Rounds up to the next aligned address after the header. With alignment 32, a block at 1024
    // gives (1024 + 16 + 31) & ~31 = 1056, an offset of 32.
    const zuintptr first = (base + sizeof(ZArrayData) + alignment - 1) & ~zuintptr(alignment - 1);
    header->offset = zint32(first - base);
    return header;
}

ZArrayData *ZArrayData::reallocate(
    ZArrayData *data, size_t objectSize, size_t capacity, AllocationOptions options) noexcept
{
    Z_ASSERT(data);
    Z_ASSERT(data->isMutable());
    Z_ASSERT(!data->ref.isShared());

    // No alignment padding is counted and the offset is carried over as it is, so this suits
    // blocks whose elements start right after the header.
    const size_t headerSize = sizeof(ZArrayData);
    const int blockSize = blockSizeFor(&capacity, objectSize, headerSize, options);
    if (blockSize < 0)
        return nullptr;

    // If realloc fails, the old block is still valid and still belongs to the caller.
    ZArrayData *header = static_cast<ZArrayData *>(realloc(data, size_t(blockSize)));
    if (!header)
        return nullptr;
    header->alloc = uint(capacity);
    header->capacityReserved = (options & CapacityReserved) ? 1 : 0;
    return header;
}

void ZArrayData::deallocate(ZArrayData *data, size_t objectSize, size_t alignment) noexcept
{
    checkAlignment(alignment);
    Z_UNUSED(objectSize);
    // The unsharable empty header does arrive here, since deref returns false for a count of 0,
    // and static storage must not be passed to free.
    if (data == unsharableEmpty() || !data)
        return;
    Z_ASSERT_X(data->ref.atomic != -1, "ZArrayData::deallocate", "Static data can not be deleted");
    free(data);
}

void ZArrayData::setRawData(const void *outside) noexcept
{
    const zintptr distance = zintptr(outside) - zintptr(this);
#if Z_POINTER_IS_64BIT
    // INT32_MIN itself is excluded because that offset marks an address stored after the header.
    // Writing that address needs the extra word that allocate adds only for RawData.
    if (distance <= INT32_MIN || distance > INT32_MAX) {
        offset = RawPointerOffset;
        memcpy(reinterpret_cast<char *>(this) + sizeof(ZArrayData), &outside, sizeof outside);
        return;
    }
#endif
    offset = zint32(distance);
}

// Clips a range to `total` elements and classifies it. With total 10, position -2 and length 5
// become 0 and 3, a Subset. Position 10 gives Empty, position 11 Null.
ZMidResult zMidRange(int total, int *position, int *length) noexcept
{
    int &pos = *position;
    int &len = *length;
    if (pos > total)
        return ZMidResult::Null;
    if (pos < 0) {
        // Returns without adjusting position or length, so on Full a caller must take the whole
        // array rather than use those values.
        if (len < 0 || zint64(pos) + len >= total)
            return ZMidResult::Full;
        if (zint64(pos) + len <= 0)
            return ZMidResult::Null;
        len += pos;
        pos = 0;
    } else if (uint(len) > uint(total - pos)) {
        // The unsigned comparison also catches a negative length, which means "to the end": with
        // total 10, position 4 and length -1 give 6.
        len = total - pos;
    }
    if (pos == 0 && len == total)
        return ZMidResult::Full;
    return len > 0 ? ZMidResult::Subset : ZMidResult::Empty;
}
