/*
 * Pins down how ZHash and ZSet behave, including details that callers can see, such as iteration
 * order and bucket counts. Integer keys hash to themselves under a zero seed, so a key's bucket is
 * the key modulo the bucket count, and the expected orders can be worked out by hand. filled()
 * builds a table from a list of keys and keysInOrder() reads them back. Later tests cover sharing
 * between copies, the lifetime and alignment of values, and misuse that must abort.
 */
#include "zbytearray.h"
#include "zhash.h"
#include "zlatin1string.h"
#include "zset.h"
#include "zstring.h"

#include "fatalreport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <vector>

namespace {

// The hash is taken by const reference, so walking it uses const iterators and does not detach a
// shared table.
std::vector<int> keysInOrder(const ZHash<int, int> &hash)
{
    std::vector<int> keys;
    for (ZHash<int, int>::const_iterator it = hash.begin(); it != hash.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

ZHash<int, int> filled(const std::vector<int> &keys)
{
    ZHash<int, int> hash;
    // Each value is ten times its key, so take(18) can be checked against 180. A repeated key
    // replaces its entry and adds none.
    for (int key : keys)
        hash.insert(key, key * 10);
    return hash;
}

TEST(ZHash, IntegerKeysHashToTheirValueAndTheSeedIsZero)
{
    EXPECT_EQ(zHash(12345), 12345u);
    EXPECT_EQ(zHash(-1), 0xffffffffu);
    EXPECT_EQ(zHash(7, 3), 7u ^ 3u);
    // Both halves count: the high word 1 and the low word 2 combine to 3, where plain truncation
    // would give 2.
    EXPECT_EQ(zHash(zuint64(0x100000002ull)), 3u);

    ZHash<int, int> hash;
    // An empty hash points at the common null table; the first insert gives it one of its own,
    // whose seed is then checked.
    EXPECT_EQ(hash.data_ptr(), &ZHashData::shared_null);
    hash.insert(1, 1);
    EXPECT_EQ(hash.data_ptr()->seed, 0u);
}

TEST(ZHash, TextHashesMultiplyBy31PerUnit)
{
    const struct
    {
        const char *text;
        uint hash;
    } cases[] = {
        { "", 0 }, { "a", 97 }, { "ab", 97 * 31 + 98 }, // 3105
        { "abc", (97u * 31 + 98) * 31 + 99 },
        { "\xe9t\xe9", (233u * 31 + 116) * 31 + 233 }, // Latin-1 bytes above 127 count unsigned
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const ZString string = ZString::fromLatin1(c.text);
        EXPECT_EQ(zHash(string), c.hash);
        EXPECT_EQ(zHash(ZLatin1String(c.text)), c.hash);
        EXPECT_EQ(zHash(ZByteArray(c.text)), c.hash);
    }
    EXPECT_EQ(zHash(ZString::fromLatin1("ab")), 3105u);
    // The seed is the starting value, so two characters multiply it by 31 twice: 961 + 3105 =
    // 4066.
    EXPECT_EQ(zHash(ZString::fromLatin1("ab"), 1), 31u * 31 + 97 * 31 + 98);

    // A golden order for string keys in a 17-bucket table.
    ZHash<ZString, int> hash;
    // Seven keys stay below the first growth step, so the order follows from each hash modulo 17.
    // For "LIBS" that is 3.
    const char *const keys[]
        = { "SOURCES", "HEADERS", "CONFIG", "TARGET", "FORMS", "DEFINES", "LIBS" };
    for (const char *key : keys)
        hash.insert(ZString::fromLatin1(key), 1);
    std::vector<std::string> order;
    for (ZHash<ZString, int>::const_iterator it = hash.begin(); it != hash.end(); ++it)
        order.push_back(it.key().toLatin1().constData());
    // CONFIG and LIBS share bucket 3 and keep their insertion order.
    EXPECT_EQ(order,
        (std::vector<std::string> {
            "HEADERS", "TARGET", "CONFIG", "LIBS", "DEFINES", "FORMS", "SOURCES" }));
}

TEST(ZHash, BucketCountsFollowThePrimeTable)
{
    ZHash<int, int> hash;
    EXPECT_EQ(hash.capacity(), 0);
    // The rows build on each other, since "inserted" carries over. A table grows when the keys
    // would outnumber the buckets: 17 keys fit in 17, the 18th moves to 37.
    const struct
    {
        int keys;
        int buckets;
    } steps[]
        = { { 1, 17 }, { 17, 17 }, { 18, 37 }, { 37, 37 }, { 38, 67 }, { 68, 131 }, { 132, 257 } };
    int inserted = 0;
    for (const auto &step : steps) {
        while (inserted < step.keys)
            hash.insert(inserted++, 0);
        EXPECT_EQ(hash.capacity(), step.buckets) << step.keys << " keys";
    }

    // Replacing a value never grows the table.
    ZHash<int, int> full = filled(std::vector<int>(17, 5));
    // The parentheses make seventeen copies of 5, all replacing one entry; braces would have made
    // the two keys 17 and 5.
    EXPECT_EQ(full.size(), 1);
    EXPECT_EQ(full.capacity(), 17);
}

TEST(ZHash, ReserveSetsALowerBoundThatRemovalRespects)
{
    ZHash<int, int> reserved;
    reserved.reserve(100);
    // 131 is the first bucket count that holds 100 keys. It belongs to 7 bits, being the prime
    // just above 128, and those bits are kept as the lower bound.
    EXPECT_EQ(reserved.capacity(), 131);
    EXPECT_EQ(reserved.data_ptr()->userNumBits, 7);
    for (int i = 0; i < 40; ++i)
        reserved.insert(i, i);
    for (int i = 0; i < 39; ++i)
        reserved.remove(i);
    // One key is left, which would shrink a table without a reservation.
    EXPECT_EQ(reserved.capacity(), 131);

    // Without a reservation the table shrinks by two bits once size <= buckets / 8.
    ZHash<int, int> grown;
    for (int i = 0; i < 40; ++i)
        grown.insert(i, i);
    ASSERT_EQ(grown.capacity(), 67);
    int i = 0;
    // Stops at nine entries, one above the limit, so that the next removal alone triggers the
    // shrink. Two bits fewer lead from 67 (6 bits) to 17 (4 bits).
    while (grown.size() > 9)
        grown.remove(i++);
    EXPECT_EQ(grown.capacity(), 67);
    grown.remove(i++); // size 8 = 67 >> 3
    EXPECT_EQ(grown.capacity(), 17);

    ZHash<int, int> one;
    one.reserve(1);
    EXPECT_EQ(one.capacity(), 17);
}

TEST(ZHash, IterationOrderIsFixed)
{
    // In the first row 40, 6, 23 and 57 all leave 6 when divided by 17, so they form one chain in
    // the order they came. 17 and 34 share bucket 0, and 100 falls in bucket 15.
    const struct
    {
        const char *name;
        std::vector<int> inserted;
        std::vector<int> order;
    } cases[] = {
        // 17 buckets: chains in bucket order, each in insertion order.
        { "one table", { 40, 6, 23, 1, 17, 34, 100, 3, 57 }, { 17, 34, 1, 3, 40, 6, 23, 57, 100 } },
        // The 18th key regrows to 37 buckets.
        { "regrown", { 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85 },
            { 0, 75, 40, 5, 80, 45, 10, 85, 50, 15, 55, 20, 60, 25, 65, 30, 70, 35 } },
        // 74, 37 and 0 sat in buckets 6, 3 and 0 of 17; the rehash appends them to
        // bucket 0 of 37 in the order of their old buckets.
        { "rehash order", { 74, 37, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
            { 0, 37, 74, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysInOrder(filled(c.inserted)), c.order);
    }

    // Backwards iteration visits the same nodes in reverse.
    const ZHash<int, int> hash = filled(cases[0].inserted);
    std::vector<int> backwards;
    // The iterator steps back before it is read, because end() has no key; that is why the loop
    // header has no step.
    for (ZHash<int, int>::const_iterator it = hash.end(); it != hash.begin();)
        backwards.push_back((--it).key());
    EXPECT_EQ(backwards, (std::vector<int> { 100, 57, 23, 6, 40, 3, 1, 34, 17 }));
}

TEST(ZHash, InsertMultiPutsTheNewestFirstAmongEqualKeys)
{
    ZHash<int, std::string> hash;
    hash.insert(22, "x"); // bucket 5 of 17, like 5
    hash.insertMulti(5, "a");
    hash.insertMulti(5, "b");
    hash.insertMulti(39, "y"); // also bucket 5
    hash.insertMulti(5, "c");

    std::vector<std::string> order;
    for (ZHash<int, std::string>::const_iterator it = hash.begin(); it != hash.end(); ++it)
        order.push_back(std::to_string(it.key()) + it.value());
    // An equal key goes in front of its own group, not in front of the whole chain: 22 stays first
    // and 39, which came before "c", stays last.
    EXPECT_EQ(order, (std::vector<std::string> { "22x", "5c", "5b", "5a", "39y" }));
    EXPECT_EQ(hash.count(5), 3);
    EXPECT_EQ(hash.value(5), "c");
    EXPECT_EQ(hash.values(5).size(), 3);
    EXPECT_EQ(hash.uniqueKeys().size(), 3);

    // Removing a key drops all entries that have it and returns their number.
    EXPECT_EQ(hash.remove(5), 3);
    EXPECT_EQ(hash.size(), 2);
    EXPECT_EQ(hash.value(5, "none"), "none");
}

TEST(ZHash, CopiesShareUntilOneChanges)
{
    ZHash<int, std::string> original { { 1, "one" }, { 2, "two" }, { 18, "eighteen" } };
    ZHash<int, std::string> copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));

    // Writing through operator[] must first give the copy its own table, or the original would
    // change too.
    copy[1] = "uno";
    copy.insert(3, "three");
    EXPECT_EQ(original.value(1), "one");
    EXPECT_FALSE(original.contains(3));
    EXPECT_EQ(copy.size(), 4);

    // Erasing through an iterator of a shared table finds the same node in the copy.
    ZHash<int, std::string> shared = original;
    // constFind() leaves the table shared, so the iterator still points into the common nodes when
    // erase() has to detach. A non-const find() could detach earlier and miss this case.
    ZHash<int, std::string>::const_iterator it = shared.constFind(18);
    ZHash<int, std::string>::iterator next = shared.erase(it);
    EXPECT_EQ(next.key(), 2); // 18 followed 1 in bucket 1; bucket 2 holds 2
    EXPECT_FALSE(shared.contains(18));
    EXPECT_TRUE(original.contains(18));
    EXPECT_EQ(original.size(), 3);

    // Equality ignores order: 1 and 18 share a bucket, and here they are inserted the other way
    // round.
    EXPECT_EQ(
        original, (ZHash<int, std::string> { { 18, "eighteen" }, { 2, "two" }, { 1, "one" } }));
    EXPECT_NE(original, copy);
}

TEST(ZHash, EraseAndTake)
{
    ZHash<int, int> hash = filled({ 1, 18, 2 });
    ZHash<int, int>::iterator it = hash.find(1);
    // 1 and 18 share bucket 1, so the iterator returned must move along the chain to 18 before it
    // reaches bucket 2.
    it = hash.erase(it);
    EXPECT_EQ(it.key(), 18);
    // Erasing end() changes nothing and returns end().
    EXPECT_EQ(hash.erase(hash.end()), hash.end());
    EXPECT_EQ(hash.take(18), 180);
    // The key is gone after the first take(), so a default-constructed value comes back.
    EXPECT_EQ(hash.take(18), 0);
    EXPECT_EQ(keysInOrder(hash), (std::vector<int> { 2 }));
    ZHash<int, int> empty;
    EXPECT_EQ(empty.remove(1), 0);
    EXPECT_EQ(empty.data_ptr(), &ZHashData::shared_null); // no detach for nothing
}

struct alignas(32) Wide
{
    int v = 0;
    // Counts objects in existence: both constructors add one and the destructor takes one off.
    // Assignment creates nothing, so it leaves the count alone.
    static int live;
    Wide() { ++live; }
    Wide(const Wide &o) : v(o.v) { ++live; }
    Wide &operator=(const Wide &) = default;
    ~Wide() { --live; }
    bool operator==(const Wide &o) const { return v == o.v; }
};
int Wide::live = 0;

TEST(ZHash, OverAlignedNodesAndValueLifetimes)
{
    Wide::live = 0;
    {
        ZHash<int, Wide> hash;
        // operator[] creates each missing value, which leaves 50 live objects.
        for (int i = 0; i < 50; ++i)
            hash[i].v = i;
        EXPECT_TRUE(hash.data_ptr()->strictAlignment);
        ZHash<int, Wide> copy = hash;
        copy.remove(3);
        for (ZHash<int, Wide>::const_iterator it = copy.begin(); it != copy.end(); ++it)
            EXPECT_EQ(zuintptr(&it.value()) % 32, 0u);
        // 50 values in the original and 49 in the detached copy. Any value leaked or destroyed
        // twice would upset this count or the zero expected after the scope.
        EXPECT_EQ(Wide::live, 99);
    }
    EXPECT_EQ(Wide::live, 0);
}

TEST(ZSet, KeysOnlyWithTheTablesOrder)
{
    // The same keys, in the same order, as the first row of the iteration test, so the set must
    // list them the same way. The repeated 6 adds nothing.
    ZSet<int> set { 40, 6, 23, 1, 17, 34, 100, 3, 57 };
    set.insert(6);
    EXPECT_EQ(set.size(), 9);
    std::vector<int> order(set.begin(), set.end());
    EXPECT_EQ(order, (std::vector<int> { 17, 34, 1, 3, 40, 6, 23, 57, 100 }));

    ZSet<int> other { 1, 2, 3 };
    EXPECT_TRUE(set.intersects(other));
    // Given a set, contains() asks for every element: 1 and 3 are present but 2 is not.
    EXPECT_FALSE(set.contains(other));
    EXPECT_EQ((set & other), (ZSet<int> { 1, 3 }));
    EXPECT_EQ((other - set), (ZSet<int> { 2 }));
    EXPECT_EQ((other | ZSet<int> { 4 }).size(), 4);
    EXPECT_TRUE(other.remove(2));
    EXPECT_FALSE(other.remove(2));
    EXPECT_EQ(ZSet<int>::fromList(ZList<int> { 3, 1, 3 }), (ZSet<int> { 1, 3 }));
}

using ZHashDeathTest = testing::Test;

TEST_F(ZHashDeathTest, MisuseIsFatal)
{
    ZHash<int, int> hash = filled({ 1, 2 });
    // Equal in content to the first table but separate from it, so erase() has to reject the
    // iterator for its table and cannot go by the key.
    ZHash<int, int> other = filled({ 1, 2 });
    EXPECT_EXIT(hash.erase(other.find(1)), testing::KilledBySignal(SIGABRT),
        fatalreport::where("ZHash::erase", "The specified iterator argument 'it' is invalid",
            "src/corelib/tools/zhash.h"));
    // The check above ran in a child process, so this table still holds both keys. Here the report
    // must name the source file, not the header.
    EXPECT_EXIT(++hash.end(), testing::KilledBySignal(SIGABRT),
        fatalreport::where("ZHash", "Iterating beyond end()", "src/corelib/tools/zhash.cpp"));
}

} // namespace
