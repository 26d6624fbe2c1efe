// The header in front of the elements of every implicitly shared array (strings,
// byte arrays, vectors), its static instances, block allocation and growth rules,
// and the (position, length) clipping shared by the substring operations.
//
// Invariants: the header is 16 bytes on every target. ref -1 marks static read-only
// data (never counted, never freed), 0 unsharable data, 1 or more the owner count.
// A value is null exactly when it points at sharedNull(). alloc 0 means the elements
// may not be written in place (static data or a header over outside data).
#ifndef ZARRAYDATA_H
#define ZARRAYDATA_H

#include "zglobal.h"

#include <string.h>

// A plain (non-atomic) reference count: the library runs on one thread.
struct ZRefCount
{
    int atomic;

    bool ref() noexcept
    {
        if (atomic == -1 || atomic == 0)
            return true;
        ++atomic;
        return true;
    }
    // False when the block must now be freed.
    bool deref() noexcept
    {
        if (atomic == -1)
            return true;
        if (atomic == 0)
            return false;
        return --atomic != 0;
    }
    bool isStatic() const noexcept { return atomic == -1; }
    bool isSharable() const noexcept { return atomic != 0; }
    bool isShared() const noexcept { return atomic != 0 && atomic != 1; }
    void setSharable(bool sharable) noexcept
    {
        if (atomic == 0 || atomic == 1)
            atomic = sharable ? 1 : 0;
    }
    int load() const noexcept { return atomic; }
};

struct ZArrayData
{
    ZRefCount ref;
    int size;
    uint alloc : 31;
    uint capacityReserved : 1;
    zint32 offset;

    enum AllocationOption {
        CapacityReserved = 0x1,
        Unsharable = 0x2,
        RawData = 0x4,
        Grow = 0x8,
        Default = 0
    };
    typedef uint AllocationOptions;

#if Z_POINTER_IS_64BIT
    // A header over outside data whose distance does not fit the 32-bit offset
    // keeps the address in a pointer word right after the header instead.
    static constexpr zint32 RawPointerOffset = INT32_MIN;
#endif

    void *data() noexcept
    {
        // Own blocks (the common case) keep their elements right after the header.
        if (Z_LIKELY(offset == zint32(sizeof(ZArrayData))))
            return reinterpret_cast<char *>(this) + sizeof(ZArrayData);
        Z_ASSERT(size == 0 || offset < 0 || size_t(offset) >= sizeof(ZArrayData));
#if Z_POINTER_IS_64BIT
        if (Z_UNLIKELY(offset == RawPointerOffset)) {
            void *outside;
            memcpy(&outside, reinterpret_cast<char *>(this) + sizeof(ZArrayData), sizeof outside);
            return outside;
        }
#endif
        return reinterpret_cast<char *>(this) + offset;
    }
    const void *data() const noexcept
    {
        return const_cast<ZArrayData *>(this)->data();
    }

    bool isMutable() const noexcept
    {
        return alloc != 0;
    }
    bool isStatic() const noexcept
    {
        return ref.isStatic();
    }
    bool isSharable() const noexcept
    {
        return ref.isSharable();
    }
    bool isShared() const noexcept
    {
        return ref.isShared();
    }

    // Options that a reallocation of this block carries over.
    AllocationOptions detachFlags() const noexcept
    {
        return capacityReserved ? uint(CapacityReserved) : 0u;
    }

    // Points a RawData header at elements held elsewhere.
    void setRawData(const void *outside) noexcept;

    static ZArrayData *allocate(size_t objectSize, size_t alignment, size_t capacity,
        AllocationOptions options = Default) noexcept;
    static ZArrayData *reallocate(ZArrayData *data, size_t objectSize, size_t capacity,
        AllocationOptions options = Default) noexcept;
    static void deallocate(ZArrayData *data, size_t objectSize, size_t alignment) noexcept;

    static ZArrayData *sharedNull() noexcept;
    static ZArrayData *sharedEmpty() noexcept;
    static ZArrayData *unsharableEmpty() noexcept;
};

static_assert(sizeof(ZArrayData) == 16, "the shared array header is 16 bytes on every target");

// The three static headers (shared null, shared empty, unsharable empty), each
// followed by zero bytes, so that its elements read as one 0 element: a
// terminator for strings and byte arrays. Every null value points at the first,
// so the lookups are inline.
struct ZArrayStaticHeader
{
    ZArrayData header;
    zuint64 zeros[2];
};
extern const ZArrayStaticHeader zArrayStaticHeaders[3];

inline ZArrayData *ZArrayData::sharedNull() noexcept
{
    return const_cast<ZArrayData *>(&zArrayStaticHeaders[0].header);
}

inline ZArrayData *ZArrayData::sharedEmpty() noexcept
{
    return const_cast<ZArrayData *>(&zArrayStaticHeaders[1].header);
}

inline ZArrayData *ZArrayData::unsharableEmpty() noexcept
{
    return const_cast<ZArrayData *>(&zArrayStaticHeaders[2].header);
}

// A header followed by N elements and a 0 element, as literal data lays it out.
template <class T, int N> struct ZStaticArrayData
{
    ZArrayData header;
    T data[N + 1];
};

#define Z_STATIC_ARRAY_DATA_HEADER_INITIALIZER(size)                                               \
    {                                                                                              \
        { -1 }, size, 0, 0, int(sizeof(ZArrayData))                                                \
    }

int zCalculateBlockSize(size_t elementCount, size_t elementSize, size_t headerSize = 0) noexcept;

struct CalculateGrowingBlockSizeResult
{
    int size;
    int elementCount;
};
CalculateGrowingBlockSizeResult zCalculateGrowingBlockSize(
    size_t elementCount, size_t elementSize, size_t headerSize = 0) noexcept;

enum class ZMidResult { Null = 0, Empty = 1, Full = 2, Subset = 3 };
ZMidResult zMidRange(int total, int *position, int *length) noexcept;

#endif // ZARRAYDATA_H
