/*
 * Exercises the array block that containers build on, from allocation and growth through range
 * clipping and reference counting to release. An allocation yields either a static header or a
 * heap block, and the expected capacities follow from a 16-byte header in front of the elements.
 * Dropping the count does not free a heap block: the tests do that with deallocate, passing the
 * element size and alignment. Misuse is tried in child processes, so an abort there does not stop
 * the run.
 */
#include "zarraydata.h"

#include <gtest/gtest.h>

namespace {

TEST(ZArrayData, ZeroCapacityAllocationsUseStaticHeaders)
{
    EXPECT_EQ(ZArrayData::allocate(2, 4, 0), ZArrayData::sharedEmpty());
    EXPECT_EQ(ZArrayData::allocate(2, 4, 0, ZArrayData::Unsharable), ZArrayData::unsharableEmpty());

    // Raw data needs a header of its own even at capacity 0, because the place of the outside
    // bytes is recorded in it and a static header is shared.
    ZArrayData *raw = ZArrayData::allocate(2, 4, 0, ZArrayData::RawData);
    ASSERT_NE(raw, nullptr);
    EXPECT_NE(raw, ZArrayData::sharedEmpty());
    EXPECT_EQ(raw->ref.load(), 1);
    EXPECT_EQ(raw->alloc, 0u);
    ZArrayData::deallocate(raw, 2, 4);
}

TEST(ZArrayData, StaticHeadersReadAsOneZeroElement)
{
    for (ZArrayData *d :
        { ZArrayData::sharedNull(), ZArrayData::sharedEmpty(), ZArrayData::unsharableEmpty() }) {
        EXPECT_EQ(d->size, 0);
        EXPECT_EQ(d->alloc, 0u);
        EXPECT_EQ(d->offset, 16);
        EXPECT_EQ(*static_cast<const zuint16 *>(d->data()), 0);
    }
    EXPECT_TRUE(ZArrayData::sharedNull()->isStatic());
    EXPECT_TRUE(ZArrayData::sharedNull()->isShared());
    EXPECT_FALSE(ZArrayData::unsharableEmpty()->isSharable());
    EXPECT_NE(ZArrayData::sharedNull(), ZArrayData::sharedEmpty());
}

TEST(ZArrayData, ExactAndGrowingCapacities)
{
    ZArrayData *exact = ZArrayData::allocate(2, 4, 3);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->alloc, 3u);
    EXPECT_EQ(exact->offset, 16);
    EXPECT_EQ(exact->ref.load(), 1);
    EXPECT_EQ(exact->capacityReserved, 0u);
    ZArrayData::deallocate(exact, 2, 4);

    // 16 + 3 * 2 = 22 bytes grow to a 32-byte block: 8 units.
    ZArrayData *grown
        = ZArrayData::allocate(2, 4, 3, ZArrayData::Grow | ZArrayData::CapacityReserved);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->alloc, 8u);
    EXPECT_EQ(grown->capacityReserved, 1u);
    ZArrayData::deallocate(grown, 2, 4);

    ZArrayData *unsharable = ZArrayData::allocate(1, 4, 5, ZArrayData::Unsharable);
    ASSERT_NE(unsharable, nullptr);
    // An unsharable block starts at count 0, a sharable one at 1. False from deref tells the
    // caller that the block is now theirs to free.
    EXPECT_EQ(unsharable->ref.load(), 0);
    EXPECT_FALSE(unsharable->ref.deref()); // dropping an unsharable block frees it
    ZArrayData::deallocate(unsharable, 1, 4);
}

TEST(ZArrayData, GrowingAllocationWithoutReservation)
{
    ZArrayData *block = ZArrayData::allocate(2, 4, 3, ZArrayData::Grow);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->alloc, 8u);
    EXPECT_EQ(block->offset, 16);
    EXPECT_EQ(block->capacityReserved, 0u);
    ZArrayData::deallocate(block, 2, 4);
}

TEST(ZArrayData, ReallocateKeepsContentsAndGrows)
{
    ZArrayData *d = ZArrayData::allocate(1, 4, 4);
    ASSERT_NE(d, nullptr);
    // Four bytes take the terminator along while size leaves it out; the text comparison after the
    // move relies on that fourth byte.
    memcpy(d->data(), "abc", 4);
    d->size = 3;
    d = ZArrayData::reallocate(d, 1, 100, ZArrayData::Grow);
    ASSERT_NE(d, nullptr);
    // 16 + 100 = 116 bytes round up to 128, and the header takes 16 of them.
    EXPECT_EQ(d->alloc, 128u - 16u);
    EXPECT_EQ(d->size, 3);
    EXPECT_STREQ(static_cast<const char *>(d->data()), "abc");
    ZArrayData::deallocate(d, 1, 4);
}

TEST(ZArrayData, BlockSizeRules)
{
    struct Case
    {
        size_t count, elementSize, header;
        int exact, grown, grownCount;
    };
    // Growing goes to the next higher power of two even from an exact one: 8 * 2 + 16 = 32 becomes
    // 64, which holds (64 - 16) / 2 = 24 elements. Past 2^30 the next power would not fit an int,
    // so 2^30 + 1 grows to 2^30 + 2^29, and INT_MAX stays as it is. The -1 rows come to exactly
    // 2^31 bytes, one more than an int can hold.
    const Case cases[] = {
        { 0, 1, 0, 0, 1, 1 },
        { 8, 2, 16, 32, 64, 24 },
        { 24, 2, 16, 64, 128, 56 },
        { 64, 1, 0, 64, 128, 128 },
        { 65, 1, 0, 65, 128, 128 },
        { (1u << 30) - 1, 1, 0, (1 << 30) - 1, 1 << 30, 1 << 30 },
        { (1u << 30) + 1, 1, 0, (1 << 30) + 1, (1 << 30) + (1 << 29), (1 << 30) + (1 << 29) },
        { 0x7fffffff, 1, 0, 0x7fffffff, 0x7fffffff, 0x7fffffff },
        { 0x80000000u, 1, 0, -1, -1, -1 },
        { 0x40000000, 2, 0, -1, -1, -1 },
        { 0x7ffffff0, 1, 16, -1, -1, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.elementSize << " + " << c.header);
        EXPECT_EQ(zCalculateBlockSize(c.count, c.elementSize, c.header), c.exact);
        const CalculateGrowingBlockSizeResult r
            = zCalculateGrowingBlockSize(c.count, c.elementSize, c.header);
        EXPECT_EQ(r.size, c.grown);
        EXPECT_EQ(r.elementCount, c.grownCount);
    }
    // The product is 2^33, which would wrap to 0 in a 32-bit size_t, so the overflow has to be
    // noticed in the multiplication itself.
    EXPECT_EQ(zCalculateBlockSize(size_t(1) << 31, 4, 16), -1);
    EXPECT_EQ(ZArrayData::allocate(1, 4, 0x7fffffff), nullptr);
}

TEST(ZArrayData, MidRangeClipping)
{
    struct Case
    {
        int position, length;
        ZMidResult result;
        int clippedPosition, clippedLength;
    };
    // A negative length means up to the end, and a negative start uses up part of the length: (-2,
    // 3) covers -2 to 0, leaving one element at 0. Starting exactly at the end, 5, is Empty, while
    // starting at 6 or stopping before element 0 is Null.
    const Case cases[] = {
        { 5, -1, ZMidResult::Empty, 5, 0 },
        { 6, 1, ZMidResult::Null, 6, 1 },
        { -2, 3, ZMidResult::Subset, 0, 1 },
        { -2, 10, ZMidResult::Full, -2, 10 },
        { 0, -1, ZMidResult::Full, 0, 5 },
        { -2, 2, ZMidResult::Null, -2, 2 },
        { 1, 2, ZMidResult::Subset, 1, 2 },
        { 2, -1, ZMidResult::Subset, 2, 3 },
        { 0, 5, ZMidResult::Full, 0, 5 },
        { 3, 0, ZMidResult::Empty, 3, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.position << ", " << c.length << ")");
        int position = c.position, length = c.length;
        EXPECT_EQ(zMidRange(5, &position, &length), c.result);
        if (c.result == ZMidResult::Subset || c.result == ZMidResult::Empty) {
            EXPECT_EQ(position, c.clippedPosition);
            EXPECT_EQ(length, c.clippedLength);
        }
    }
}

TEST(ZArrayData, ReferenceCounting)
{
    ZArrayData *d = ZArrayData::allocate(1, 4, 1);
    ASSERT_NE(d, nullptr);
    // The count goes 1, 2, 1, 0; deref answers false at 0, when the last owner must free the
    // block.
    d->ref.ref();
    EXPECT_TRUE(d->isShared());
    EXPECT_TRUE(d->ref.deref());
    EXPECT_FALSE(d->isShared());
    EXPECT_FALSE(d->ref.deref());
    ZArrayData::deallocate(d, 1, 4);

    ZArrayData *null = ZArrayData::sharedNull();
    // A static header stays at -1 through ref and deref, and deref answers true so that its user
    // does not try to free it.
    EXPECT_TRUE(null->ref.ref());
    EXPECT_TRUE(null->ref.deref());
    EXPECT_EQ(null->ref.load(), -1);
}

TEST(ZArrayData, RawDataReachesOutsideElements)
{
    static const char outside[] = "outside";
    ZArrayData *raw = ZArrayData::allocate(1, 4, 0, ZArrayData::RawData);
    ASSERT_NE(raw, nullptr);
    raw->setRawData(outside);
    raw->size = 7;
    EXPECT_EQ(raw->data(), static_cast<const void *>(outside));
    // The header now points at a stack array; deallocate must free the header alone, as neither
    // array came from the heap.
    char local[4] = "abc";
    raw->setRawData(local);
    EXPECT_EQ(raw->data(), static_cast<void *>(local));
    ZArrayData::deallocate(raw, 1, 4);
}

using ZArrayDataDeathTest = testing::Test;

TEST_F(ZArrayDataDeathTest, MisuseIsFatal)
{
    EXPECT_DEATH(ZArrayData::deallocate(ZArrayData::sharedNull(), 2, 4),
        "^ASSERT failure in ZArrayData::deallocate: \"Static data can not be deleted\", "
        "file src/corelib/tools/zarraydata.cpp, line [0-9]+\n$");
    EXPECT_DEATH(ZArrayData::allocate(2, 3, 1),
        "ASSERT: \"alignment >= Z_ALIGNOF\\(ZArrayData\\) && !\\(alignment & \\(alignment - "
        "1\\)\\)\" in file src/corelib/tools/zarraydata.cpp");
    EXPECT_DEATH(zCalculateBlockSize(1, 0), "ASSERT: \"elementSize\"");
    EXPECT_DEATH(ZArrayData::reallocate(ZArrayData::sharedEmpty(), 2, 4), "data->isMutable\\(\\)");
    ZArrayData::deallocate(ZArrayData::unsharableEmpty(), 2, 4); // ignored
}

} // namespace
