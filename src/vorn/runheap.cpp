// The vorn program's heap: malloc and its family for a short single-threaded
// run. A run makes and drops millions of small strings, lists and hash nodes;
// the C library's allocator spends a good part of the run on them (its bins,
// their consolidation, the per-thread cache that small requests overflow). Here
// a small request takes a block of its size class from that class's free list,
// or from the current slab; a freed block goes back on its list and is never
// handed back to the system, which takes the whole heap back at exit. Requests
// above the largest class, and every aligned request, go to the C library's own
// allocator.
//
// Linked into the program only (not into the library the tests link), and not
// into the sanitizer build, whose allocator checks every access. The program is
// one thread: nothing here is locked.
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {

// In front of every block: the size the block can hold and, for a block of the
// C library, the pointer it gave. Sixteen bytes on every target keep the block
// as aligned as the C library's own blocks.
struct alignas(16) Header
{
    size_t capacity;
    void *system;
};
static_assert(sizeof(Header) == 16, "a block's header is sixteen bytes");

const size_t Granule = 16;
const size_t LargestClass = 1024;
const size_t ClassCount = LargestClass / Granule;
const size_t SlabSize = 256 * 1024;
// Whether the C library's own blocks are as aligned as this heap's (not on
// 32-bit ARM, whose blocks are aligned to 8 bytes): where they are not, its
// blocks are asked for aligned.
const bool SystemBlocksAligned = alignof(max_align_t) >= Granule;

struct FreeBlock
{
    FreeBlock *next;
};

FreeBlock *freeLists[ClassCount + 1];
char *slabNext = nullptr;
char *slabEnd = nullptr;

Header *headerOf(void *pointer)
{
    return static_cast<Header *>(pointer) - 1;
}

void *smallBlock(size_t size)
{
    const size_t sizeClass = size == 0 ? 1 : (size + Granule - 1) / Granule;
    if (FreeBlock *block = freeLists[sizeClass]) {
        freeLists[sizeClass] = block->next;
        return block;
    }
    const size_t capacity = sizeClass * Granule;
    const size_t step = sizeof(Header) + capacity;
    if (size_t(slabEnd - slabNext) < step) {
        // The rest of the old slab is left unused: at most one largest block.
        char *slab = static_cast<char *>(__libc_memalign(Granule, SlabSize));
        if (!slab)
            return nullptr;
        slabNext = slab;
        slabEnd = slab + SlabSize;
    }
    Header *header = reinterpret_cast<Header *>(slabNext);
    slabNext += step;
    header->capacity = capacity;
    header->system = nullptr;
    return header + 1;
}

void *systemBlock(size_t size, size_t alignment)
{
    if (size > SIZE_MAX - alignment - sizeof(Header)) {
        errno = ENOMEM;
        return nullptr;
    }
    // Room for the header in front of an aligned place.
    const size_t padding = alignment > sizeof(Header) ? alignment : sizeof(Header);
    char *system = static_cast<char *>(alignment > Granule || !SystemBlocksAligned
            ? __libc_memalign(alignment > Granule ? alignment : Granule, padding + size)
            : __libc_malloc(padding + size));
    if (!system)
        return nullptr;
    char *start = system + padding;
    Header *header = headerOf(start);
    header->capacity = size;
    header->system = system;
    return start;
}

void *allocate(size_t size)
{
    if (size <= LargestClass)
        return smallBlock(size);
    return systemBlock(size, Granule);
}

void release(void *pointer)
{
    if (!pointer)
        return;
    Header *header = headerOf(pointer);
    if (header->system) {
        __libc_free(header->system);
        return;
    }
    const size_t sizeClass = header->capacity / Granule;
    FreeBlock *block = static_cast<FreeBlock *>(pointer);
    block->next = freeLists[sizeClass];
    freeLists[sizeClass] = block;
}

bool validAlignment(size_t alignment)
{
    return alignment != 0 && (alignment & (alignment - 1)) == 0;
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    return allocate(size);
}

void free(void *pointer)
{
    release(pointer);
}

void *calloc(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void *block = allocate(count * size);
    if (block)
        memset(block, 0, count * size);
    return block;
}

void *realloc(void *pointer, size_t size)
{
    if (!pointer)
        return allocate(size);
    Header *header = headerOf(pointer);
    if (size <= header->capacity && (header->system || size > header->capacity / 2))
        return pointer;
    if (SystemBlocksAligned && header->system && size > LargestClass
        && static_cast<char *>(header->system) + sizeof(Header) == pointer) {
        // The C library's block grows in place where it can.
        if (size > SIZE_MAX - sizeof(Header)) {
            errno = ENOMEM;
            return nullptr;
        }
        char *system = static_cast<char *>(__libc_realloc(header->system, sizeof(Header) + size));
        if (!system)
            return nullptr;
        Header *moved = reinterpret_cast<Header *>(system);
        moved->capacity = size;
        moved->system = system;
        return moved + 1;
    }
    void *block = allocate(size);
    if (!block)
        return nullptr;
    memcpy(block, pointer, size < header->capacity ? size : header->capacity);
    release(pointer);
    return block;
}

void *memalign(size_t alignment, size_t size)
{
    if (!validAlignment(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    if (alignment <= Granule)
        return allocate(size);
    return systemBlock(size, alignment);
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size)
{
    if (!validAlignment(alignment) || alignment % sizeof(void *) != 0)
        return EINVAL;
    void *block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void *valloc(size_t size)
{
    return memalign(4096, size);
}

void *pvalloc(size_t size)
{
    // A size with no whole page count below the top would wrap to a small one.
    if (size > SIZE_MAX - 4095) {
        errno = ENOMEM;
        return nullptr;
    }
    return memalign(4096, (size + 4095) & ~size_t(4095));
}

size_t malloc_usable_size(void *pointer)
{
    return pointer ? headerOf(pointer)->capacity : 0;
}

} // extern "C"
