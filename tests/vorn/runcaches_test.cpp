// The per-project cache slots: a slot makes its cache once, clearCaches destroys
// it, and the next use makes a new one; slots are cleared together but made and
// held apart.
#include "runcaches.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A cache that counts how often a cache of its kind was made and destroyed.
struct CountedCache
{
    static int made;
    static int destroyed;
    CountedCache() { ++made; }
    ~CountedCache() { ++destroyed; }
    int value = 0;
};
int CountedCache::made = 0;
int CountedCache::destroyed = 0;

class RunCachesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearCaches();
        CountedCache::made = 0;
        CountedCache::destroyed = 0;
    }
    void TearDown() override { clearCaches(); }
};

TEST_F(RunCachesTest, SlotIsMadeOnceClearedAndMadeAnew)
{
    ProjectCache<CountedCache> slot;
    EXPECT_FALSE(slot.isMade());
    slot.get().value = 7;
    EXPECT_EQ(&slot.get(), &slot.get());
    EXPECT_EQ(slot.get().value, 7);
    EXPECT_EQ(CountedCache::made, 1);

    clearCaches();
    EXPECT_FALSE(slot.isMade());
    EXPECT_EQ(CountedCache::destroyed, 1);
    clearCaches();
    EXPECT_EQ(CountedCache::destroyed, 1) << "a cleared slot is not cleared again";

    EXPECT_EQ(slot.get().value, 0) << "the cache made anew starts empty";
    EXPECT_EQ(CountedCache::made, 2);
    clearCaches();
    EXPECT_EQ(CountedCache::destroyed, 2) << "the new cache is enrolled again";
}

TEST_F(RunCachesTest, SlotsAreIndependent)
{
    ProjectCache<CountedCache> first;
    ProjectCache<CountedCache> second;
    first.get().value = 1;
    EXPECT_FALSE(second.isMade()) << "using one slot makes no other";
    second.get().value = 2;
    EXPECT_NE(&first.get(), &second.get());
    EXPECT_EQ(first.get().value, 1);
    EXPECT_EQ(CountedCache::made, 2);

    clearCaches();
    EXPECT_FALSE(first.isMade());
    EXPECT_FALSE(second.isMade());
    EXPECT_EQ(CountedCache::destroyed, 2);

    // Only the slot used after the clear holds a cache for the next one.
    second.get();
    clearCaches();
    EXPECT_FALSE(first.isMade());
    EXPECT_EQ(CountedCache::destroyed, 3);
}

// A slot that ends before the next clear leaves the registry: the clear touches
// only the slots that are still there, before and after it in the registry.
TEST_F(RunCachesTest, SlotThatEndsLeavesTheRegistry)
{
    ProjectCache<CountedCache> before;
    before.get();
    {
        auto gone = std::make_unique<ProjectCache<CountedCache>>();
        gone->get();
    }
    EXPECT_EQ(CountedCache::destroyed, 1);
    ProjectCache<CountedCache> after;
    after.get();
    clearCaches();
    EXPECT_FALSE(before.isMade());
    EXPECT_FALSE(after.isMade());
    EXPECT_EQ(CountedCache::destroyed, 3);
}

} // namespace
