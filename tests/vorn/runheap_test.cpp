// The program's heap, linked into this test program as into vorn: blocks of
// every size keep their bytes through realloc, aligned requests are aligned,
// calloc zeroes and refuses an overflowing count, and the C library's
// interface answers as the C library documents it.
#include <gtest/gtest.h>

#include <errno.h>
#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

bool aligned(const void *pointer, size_t alignment)
{
    return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

void fill(void *block, size_t size, unsigned char seed)
{
    unsigned char *bytes = static_cast<unsigned char *>(block);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed + i * 7);
}

bool holds(const void *block, size_t size, unsigned char seed)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(block);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(seed + i * 7))
            return false;
    }
    return true;
}

TEST(RunHeap, BlocksKeepTheirBytesThroughRealloc)
{
    // Across the small classes, their largest size and the C library's blocks.
    const size_t sizes[] = { 0, 1, 15, 16, 17, 100, 1023, 1024, 1025, 4096, 70000, 1 << 21 };
    for (size_t from : sizes) {
        for (size_t to : sizes) {
            // What realloc() does with a size of 0 is the allocator's choice.
            if (to == 0)
                continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            void *block = malloc(from);
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(aligned(block, 16));
            EXPECT_GE(malloc_usable_size(block), from);
            fill(block, from, static_cast<unsigned char>(from));
            // Another block in between, so that a block that moves cannot simply
            // stay where it was.
            void *other = malloc(from);
            fill(other, from, 1);
            void *moved = realloc(block, to);
            ASSERT_NE(moved, nullptr);
            EXPECT_TRUE(aligned(moved, 16));
            EXPECT_GE(malloc_usable_size(moved), to);
            EXPECT_TRUE(holds(moved, from < to ? from : to, static_cast<unsigned char>(from)));
            EXPECT_TRUE(holds(other, from, 1));
            fill(moved, to, 3);
            free(moved);
            free(other);
        }
    }
#ifdef VORN_RUNHEAP_LINKED
    // The heap under test, not the C library's: a small block holds its whole
    // sixteen-byte class.
    void *small = malloc(17);
    EXPECT_EQ(malloc_usable_size(small), 32u);
    free(small);
#endif
    free(nullptr);
    void *fresh = realloc(nullptr, 40);
    ASSERT_NE(fresh, nullptr);
    free(fresh);
}

TEST(RunHeap, FreedBlocksServeTheNextRequestsOfTheirClass)
{
    // Many live blocks of mixed sizes, freed in another order and asked again:
    // no block is handed out twice while it is live.
    std::vector<void *> blocks;
    for (int i = 0; i < 5000; ++i) {
        const size_t size = size_t(i % 97) * 13;
        void *block = malloc(size);
        ASSERT_NE(block, nullptr);
        fill(block, size, static_cast<unsigned char>(i));
        blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); i += 2) {
        free(blocks[i]);
        blocks[i] = malloc(size_t(i % 97) * 13);
        fill(blocks[i], size_t(i % 97) * 13, static_cast<unsigned char>(i));
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(holds(blocks[i], size_t(i % 97) * 13, static_cast<unsigned char>(i))) << i;
        free(blocks[i]);
    }
}

TEST(RunHeap, AlignedRequests)
{
    for (size_t alignment : { size_t(8), size_t(16), size_t(32), size_t(64), size_t(4096) }) {
        for (size_t size : { size_t(1), size_t(100), size_t(5000) }) {
            SCOPED_TRACE(std::to_string(alignment) + " " + std::to_string(size));
            void *block = nullptr;
            ASSERT_EQ(posix_memalign(&block, alignment, size), 0);
            EXPECT_TRUE(aligned(block, alignment));
            fill(block, size, 9);
            void *moved = realloc(block, size * 2);
            ASSERT_NE(moved, nullptr);
            EXPECT_TRUE(holds(moved, size, 9));
            free(moved);
            // aligned_alloc() takes a multiple of the alignment.
            void *other = aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
            ASSERT_NE(other, nullptr);
            EXPECT_TRUE(aligned(other, alignment));
            free(other);
        }
    }
#ifdef VORN_RUNHEAP_LINKED
    // (A sanitizer's allocator stops the program on a wrong alignment instead.)
    void *block = nullptr;
    EXPECT_EQ(posix_memalign(&block, 24, 10), EINVAL);
    EXPECT_EQ(posix_memalign(&block, 0, 10), EINVAL);
    EXPECT_EQ(block, nullptr);
    // pvalloc() rounds up to whole pages, and refuses a size that has none.
    void *page = pvalloc(100);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(aligned(page, 4096));
    EXPECT_GE(malloc_usable_size(page), 4096u);
    free(page);
    volatile size_t nearlyAll = SIZE_MAX - 100;
    errno = 0;
    EXPECT_EQ(pvalloc(nearlyAll), nullptr);
    EXPECT_EQ(errno, ENOMEM);
#endif
}

TEST(RunHeap, CallocZeroesAndRefusesAnOverflowingCount)
{
    // A dirty block freed first, so that calloc's block is likely that one.
    void *dirty = malloc(200);
    memset(dirty, 0xab, 200);
    free(dirty);
    unsigned char *zeroed = static_cast<unsigned char *>(calloc(50, 4));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(zeroed[i], 0) << i;
    free(zeroed);

#ifdef VORN_RUNHEAP_LINKED
    // Sizes the compiler cannot see, as a program's computed ones. (A sanitizer's
    // allocator stops the program on such a size instead.)
    volatile size_t half = SIZE_MAX / 2;
    volatile size_t nearlyAll = SIZE_MAX - 8;
    errno = 0;
    EXPECT_EQ(calloc(half, 4), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    errno = 0;
    EXPECT_EQ(malloc(nearlyAll), nullptr);
    EXPECT_EQ(errno, ENOMEM);
#endif
}

} // namespace
