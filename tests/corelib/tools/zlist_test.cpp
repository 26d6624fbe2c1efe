/*
 * Pins down how ZList lays out its elements inside a block, as well as what the list holds. Most
 * tests build a list of known capacity with iota, change it, read alloc, begin, end and ref
 * through data_ptr(), and compare the contents with a plain vector from range. The elements fill
 * the slots from begin up to end, so those two numbers tell which side was moved, which the
 * contents alone cannot show. Tracked counts its instances in a static member to show that heap
 * cells are neither leaked nor destroyed twice. The last test runs misuse that has to abort the
 * process.
 */
#include "zlist.h"

#include "fatalreport.h"
#include "zstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <vector>

namespace {

// Expected capacities are (block bytes - header) / slot, so a change to the header size or to the
// rounding must be carried into the numbers below: (128 - 16) / 8 = 14 and (128 - 16) / 4 = 28.
const int header = ZListData::DataHeaderSize;
const int slot = int(sizeof(void *));

// A block grown for 13 slots: 16 + 13 slots round up to 128 bytes, 28 slots on
// 32-bit targets and 14 on 64-bit ones.
const int grownFor13 = Z_POINTER_IS_64BIT ? 14 : 28;

ZList<int> iota(int n, int alloc)
{
    ZList<int> list;
    // Reserving first fixes the capacity at alloc and lets the run start at slot 0, which the
    // tests take for granted. Keep n <= alloc, or append would grow the block.
    list.reserve(alloc);
    for (int i = 0; i < n; ++i)
        list.append(i);
    return list;
}

std::vector<int> values(const ZList<int> &list)
{
    // Copying through the iterators makes the result independent of where the run sits in its
    // block.
    return std::vector<int>(list.begin(), list.end());
}

std::vector<int> range(int first, int last)
{
    // The interval is half-open: range(8, 13) holds 8 to 12, and last <= first gives an empty
    // vector.
    std::vector<int> out;
    for (int i = first; i < last; ++i)
        out.push_back(i);
    return out;
}

// Counts live instances, to catch leaks and double destruction of heap cells.
struct Tracked
{
    // Shared by every instance, so a test has to zero it before creating the first one and let its
    // lists go out of scope before the final check.
    static int live;
    int a, b, c; // larger than a pointer on every target: stored in a heap cell
    explicit Tracked(int v = 0) : a(v), b(v), c(v) { ++live; }
    Tracked(const Tracked &o) : a(o.a), b(o.b), c(o.c) { ++live; }
    // Assignment overwrites an instance that already exists, so it must not touch the counter.
    Tracked &operator=(const Tracked &) = default;
    ~Tracked() { --live; }
    // Comparing a alone is enough, since the int constructor gives the three members the same
    // value.
    bool operator==(const Tracked &o) const { return a == o.a; }
};
int Tracked::live = 0;

TEST(ZList, FirstAppendAllocatesTheGrowingBlockForOneSlot)
{
    ZList<int> list;
    // An empty list points at the static shared_null block and owns nothing; the first append must
    // move it to a block of its own, whose ref is then 1.
    EXPECT_EQ(list.data_ptr(), &ZListData::shared_null);
    list.append(7);
    // 16 + one slot rounds up to a 32-byte block: 4 slots on 32-bit targets, 2 on 64-bit.
    EXPECT_EQ(list.data_ptr()->alloc, (32 - header) / slot);
    EXPECT_EQ(list.data_ptr()->begin, 0);
    EXPECT_EQ(list.data_ptr()->end, 1);
    EXPECT_EQ(list.data_ptr()->ref.load(), 1);
}

TEST(ZList, AppendToAFullBlockSlidesToTheFrontOnlyPastTwoThirds)
{
    // A block of 12 slots: the run slides when begin - 1 >= 2 * 12 / 3 = 8.
    const struct
    {
        int removedAtFront;
        bool slides;
    } cases[] = { { 8, false }, { 9, true }, { 11, true } };
    // With 8 removed, 8 - 1 = 7 is below 8, so the block grows and the run keeps its offset. With
    // 9 removed, 9 - 1 = 8 reaches the limit, and the three remaining elements slide to slot 0 in
    // the same block.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.removedAtFront);
        ZList<int> list = iota(12, 12);
        for (int i = 0; i < c.removedAtFront; ++i)
            list.removeFirst();
        // removeFirst only advances begin. The end stays at slot 12, so the block still counts as
        // full for the next append.
        ASSERT_EQ(list.data_ptr()->begin, c.removedAtFront);
        list.append(12);
        if (c.slides) {
            EXPECT_EQ(list.data_ptr()->alloc, 12);
            EXPECT_EQ(list.data_ptr()->begin, 0);
        } else {
            EXPECT_EQ(list.data_ptr()->alloc, grownFor13);
            EXPECT_EQ(list.data_ptr()->begin, c.removedAtFront);
        }
        EXPECT_EQ(values(list), range(c.removedAtFront, 13));
    }
}

TEST(ZList, PrependPlacesTheRunByItsShareOfTheBlock)
{
    // Under a third of the block: shift to alloc - 2 * size without reallocating.
    ZList<int> small = iota(3, 12);
    small.prepend(-1);
    EXPECT_EQ(small.data_ptr()->alloc, 12);
    // The shift moves the run to 12 - 2 * 3 = 6, leaving three free slots behind it, and the new
    // element takes slot 5. The run then covers slots 5 to 8, so end is 9.
    EXPECT_EQ(small.data_ptr()->begin, 12 - 2 * 3 - 1);
    EXPECT_EQ(small.data_ptr()->end, 12 - 3);
    EXPECT_EQ(values(small), range(-1, 3));

    // A third or more: grow first, then the run moves to the end of the new block
    // or, when it is now under a third, leaves room behind it: 4 of 28 slots leave
    // room (the run starts at 28 - 8), 4 of 14 do not (it starts at 14 - 4).
    ZList<int> large = iota(4, 12);
    large.prepend(-1);
    EXPECT_EQ(large.data_ptr()->alloc, grownFor13);
    const int begin = Z_POINTER_IS_64BIT ? 10 : 20;
    EXPECT_EQ(large.data_ptr()->begin, begin - 1);
    EXPECT_EQ(large.data_ptr()->end, begin + 4);
    EXPECT_EQ(values(large), range(-1, 4));

    // Further prepends use the free room at the front without moving anything.
    const void *block = small.data_ptr();
    small.prepend(-2);
    EXPECT_EQ(small.data_ptr(), block);
    EXPECT_EQ(small.data_ptr()->begin, 4);
}

TEST(ZList, RemovalMovesTheShorterSide)
{
    const struct
    {
        int size;
        int index;
        bool frontMoves;
    } cases[] = {
        { 6, 0, true },
        { 6, 2, true },
        { 6, 3, false }, // 3 is the middle of 6: the back moves
        { 6, 5, false },
        { 5, 2, true },
        { 5, 3, false },
        { 5, 1, true },
    };
    // The front moves when index < size - index. For size 5, index 2 gives 2 < 3, so a tie of two
    // elements on either side goes to the front; index 3 gives 3 < 2, so the back moves.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.index);
        ZList<int> list = iota(c.size, 8);
        list.removeAt(c.index);
        // Moving the front up frees slot 0 and leaves end alone; moving the back down leaves begin
        // alone and lowers end.
        EXPECT_EQ(list.data_ptr()->begin, c.frontMoves ? 1 : 0);
        EXPECT_EQ(list.data_ptr()->end, c.frontMoves ? c.size : c.size - 1);
        std::vector<int> expected = range(0, c.size);
        expected.erase(expected.begin() + c.index);
        EXPECT_EQ(values(list), expected);
    }
}

TEST(ZList, RangeRemovalMovesTheShorterSide)
{
    // m = first + count / 2 decides: m < size - m moves the front part.
    const struct
    {
        int first;
        int count;
        bool frontMoves;
    } cases[]
        = { { 1, 2, true }, { 3, 2, false }, { 0, 8, false }, { 4, 3, false }, { 1, 3, true } };
    // For { 1, 2 }, m = 1 + 1 = 2 and 2 < 6, so one element moves up and begin becomes 2. For { 3,
    // 2 }, m = 4 and 4 < 4 fails, so the back moves. Removing all eight also counts as a back move
    // and leaves begin at 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        ZList<int> list = iota(8, 8);
        ZList<int>::iterator it
            = list.erase(list.begin() + c.first, list.begin() + c.first + c.count);
        EXPECT_EQ(list.data_ptr()->begin, c.frontMoves ? c.count : 0);
        // Whichever side moved, the element after the gap ends up at index first, so the returned
        // iterator must be taken relative to the new begin().
        EXPECT_EQ(it - list.begin(), c.first);
        std::vector<int> expected = range(0, 8);
        expected.erase(expected.begin() + c.first, expected.begin() + c.first + c.count);
        EXPECT_EQ(values(list), expected);
    }
}

TEST(ZList, InsertAtTheEndsActsAsPrependAndAppend)
{
    ZList<int> list = iota(3, 12);
    list.insert(0, -1);
    EXPECT_EQ(list.data_ptr()->begin, 12 - 6 - 1); // the prepend shift
    // The shift left free slots behind the run, so this append goes to slot 9 and begin does not
    // change.
    list.insert(list.size(), 3);
    list.insert(2, 100); // nearer the front: the front part moves down
    EXPECT_EQ(list.data_ptr()->begin, 12 - 6 - 2);
    list.insert(4, 200); // nearer the back: the back part moves up
    EXPECT_EQ(list.data_ptr()->begin, 12 - 6 - 2);
    EXPECT_EQ(values(list), (std::vector<int> { -1, 0, 100, 1, 200, 2, 3 }));
}

TEST(ZList, ChangesOfACopyNeverReachTheOriginal)
{
    ZList<int> original = iota(4, 4);
    ZList<int> copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));
    EXPECT_EQ(original.data_ptr()->ref.load(), 2);

    // The first change detaches the copy; the later ones work on its private block. The original
    // starts full (4 of 4), so a write that missed the detach would show in its values.
    copy.append(4);
    copy[0] = 42;
    copy.prepend(-1);
    copy.insert(2, 9);
    EXPECT_FALSE(copy.isSharedWith(original));
    EXPECT_EQ(values(original), range(0, 4));
    EXPECT_EQ(values(copy), (std::vector<int> { -1, 42, 9, 1, 2, 3, 4 }));

    // Appending to a shared list puts the run at the front of the new block,
    // prepending centres it.
    ZList<int> appended = original;
    appended.append(4);
    EXPECT_EQ(appended.data_ptr()->begin, 0);
    ZList<int> prepended = original;
    prepended.prepend(-1);
    // The capacity depends on the slot size, so it is read from the block. The 5 counts the new
    // element: the whole run of five is centred, not the old four.
    const int alloc = prepended.data_ptr()->alloc;
    EXPECT_EQ(prepended.data_ptr()->begin, (alloc - 5) / 2);

    ZList<int> erased = original;
    erased.erase(erased.begin() + 1);
    erased.removeLast();
    EXPECT_EQ(values(erased), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(values(original), range(0, 4));
}

TEST(ZList, UnsharableListsCopyAtOnce)
{
    ZList<int> list = iota(3, 5);
    list.setSharable(false);
    // A ref of 0 marks a block that must not be shared, so the copy constructor duplicates the
    // elements and keeps the capacity of 5, not just the size of 3.
    EXPECT_EQ(list.data_ptr()->ref.load(), 0);
    ZList<int> copy = list;
    EXPECT_FALSE(copy.isSharedWith(list));
    EXPECT_EQ(copy.data_ptr()->alloc, 5);
    EXPECT_EQ(values(copy), range(0, 3));
}

TEST(ZList, MidClipsLikeTheStringOperations)
{
    ZList<int> list = iota(6, 8);
    // A request for the whole list returns the same block, while an empty result returns
    // shared_null; neither allocates.
    EXPECT_TRUE(list.mid(0, -1).isSharedWith(list));
    EXPECT_EQ(list.mid(7).data_ptr(), &ZListData::shared_null);
    EXPECT_EQ(list.mid(6).data_ptr(), &ZListData::shared_null);

    ZList<int> part = list.mid(2, 3);
    EXPECT_EQ(part.data_ptr()->alloc, 3);
    EXPECT_EQ(part.data_ptr()->begin, 0);
    EXPECT_EQ(values(part), range(2, 5));
    // Positions -2 to 1 are asked for and the two before the start are cut off, leaving 0 and 1.
    EXPECT_EQ(values(list.mid(-2, 4)), range(0, 2));
}

TEST(ZList, EraseReturnsTheFollowingPosition)
{
    ZList<int> list = iota(3, 4);
    ZList<int>::iterator it = list.erase(list.begin() + 2);
    EXPECT_EQ(it, list.end());
    it = list.erase(list.begin());
    EXPECT_EQ(*it, 1);
    EXPECT_EQ(list.takeFirst(), 1);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ZList, HeapCellsAreCopiedOnDetachAndFreedOnce)
{
    Tracked::live = 0;
    {
        ZList<Tracked> list;
        for (int i = 0; i < 10; ++i)
            list.append(Tracked(i));
        list.prepend(Tracked(-1));
        list.insert(5, Tracked(50));
        // The argument refers to a cell this list owns, so append has to copy the right value even
        // if it rearranges its slots. The count is now 10 + 1 + 1 + 1 = 13, the temporaries being
        // gone.
        list.append(list.first()); // an element of the list itself
        EXPECT_EQ(Tracked::live, 13);
        ZList<Tracked> copy = list;
        EXPECT_EQ(Tracked::live, 13);
        // Sharing created no instance; this removal detaches, which copies 13 cells and then frees
        // one, hence 12 more.
        copy.removeAt(0);
        EXPECT_EQ(Tracked::live, 13 + 12);
        EXPECT_EQ(copy.takeLast().a, -1);
        // The value -1 sits at both ends, so 13 - 2 = 11 remain. Appending the list to itself must
        // read the old length once; index 11 is then the first element again.
        list.removeAll(Tracked(-1));
        EXPECT_EQ(list.size(), 11);
        list += list;
        EXPECT_EQ(list.size(), 22);
        EXPECT_EQ(list.at(11).a, 0);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ZList, StringsAreCopiedBySharingTheirText)
{
    ZList<ZString> list;
    for (const char *text : { "alpha", "beta", "gamma" })
        list.append(ZString::fromLatin1(text));
    list.prepend(list.last()); // an element of the list itself, kept in its slot
    ZList<ZString> copy = list;
    // Slot 1 holds alpha in both lists until this assignment. The copy becomes gamma, ALPHA, beta,
    // gamma, then loses both gammas, while the original keeps its four strings.
    copy[1] = ZString::fromLatin1("ALPHA");
    copy.removeAll(ZString::fromLatin1("gamma"));
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(0), ZString::fromLatin1("gamma"));
    EXPECT_EQ(list.at(1), ZString::fromLatin1("alpha"));
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(copy.at(0), ZString::fromLatin1("ALPHA"));
}

TEST(ZList, SearchesAndReordering)
{
    ZList<int> list { 5, 3, 5, 1 };
    EXPECT_EQ(list.indexOf(5), 0);
    EXPECT_EQ(list.indexOf(5, 1), 2);
    EXPECT_EQ(list.lastIndexOf(5), 2);
    // The second argument is where the backward search starts, so from index 1 only 3 and 5 are
    // looked at.
    EXPECT_EQ(list.lastIndexOf(5, 1), 0);
    EXPECT_EQ(list.count(5), 2);
    EXPECT_FALSE(list.contains(4));
    // The element is taken out first and then put at index 3 of the result, so the ones between
    // shift down by one.
    list.move(0, 3);
    EXPECT_EQ(values(list), (std::vector<int> { 3, 5, 1, 5 }));
    list.swap(0, 2);
    EXPECT_EQ(values(list), (std::vector<int> { 1, 5, 3, 5 }));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(values(list), (std::vector<int> { 1, 3, 5, 5 }));
    EXPECT_EQ(list.value(9, -7), -7);
    EXPECT_EQ(list, (ZList<int> { 1, 3, 5, 5 }));
}

using ZListDeathTest = testing::Test;

TEST_F(ZListDeathTest, MisuseIsFatal)
{
    using fatalreport::where;
    const std::string file = "src/corelib/tools/zlist.h";
    ZList<int> list { 1, 2, 3 };
    const ZList<int> &constList = list;
    // EXPECT_EXIT runs the statement in a child process, so the list still holds three elements in
    // each later check. Index 3 equals the size and is the first invalid one.
    EXPECT_EXIT(constList.at(3), testing::KilledBySignal(SIGABRT),
        where("ZList<T>::at", "index out of range", file));
    EXPECT_EXIT(list[-1], testing::KilledBySignal(SIGABRT),
        where("ZList<T>::operator[]", "index out of range", file));
    EXPECT_EXIT(list.swap(0, 3), testing::KilledBySignal(SIGABRT),
        where("ZList<T>::swap", "index out of range", file));
    EXPECT_EXIT(list.erase(list.end() + 1), testing::KilledBySignal(SIGABRT),
        where("ZList::erase", "The specified iterator argument 'it' is invalid", file));
    EXPECT_EXIT(list.erase(list.begin() - 1, list.end()), testing::KilledBySignal(SIGABRT),
        where("ZList::erase", "The specified iterator argument 'afirst' is invalid", file));
    EXPECT_EXIT(list.erase(list.begin(), list.end() + 1), testing::KilledBySignal(SIGABRT),
        where("ZList::erase", "The specified iterator argument 'alast' is invalid", file));
    ZList<int> empty;
    // This one goes through an assertion, so the expected message carries the condition text
    // instead of a function name.
    EXPECT_EXIT(empty.takeFirst(), testing::KilledBySignal(SIGABRT),
        fatalreport::assertion("!isEmpty()", file));
}

} // namespace
