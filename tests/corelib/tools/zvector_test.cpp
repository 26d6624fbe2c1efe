#include "zstack.h"
#include "zvarlengtharray.h"
#include "zvector.h"

#include "fatalreport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <vector>

namespace {

template <class T> std::vector<T> values(const ZVector<T> &v)
{
    return std::vector<T>(v.constBegin(), v.constEnd());
}

int grownInts(int count)
{
    return zCalculateGrowingBlockSize(size_t(count), sizeof(int), sizeof(ZArrayData)).elementCount;
}

TEST(ZVector, AppendGrowsByTheBlockRuleAndCopiesSharedBlocksAtTheSameCapacity)
{
    ZVector<int> empty;
    EXPECT_EQ(empty.data_ptr(), ZArrayData::sharedNull());

    ZVector<int> full(3);
    EXPECT_EQ(full.capacity(), 3);
    full.append(7);
    EXPECT_EQ(full.capacity(), grownInts(4));
    EXPECT_EQ(values(full), (std::vector<int> { 0, 0, 0, 7 }));

    ZVector<int> roomy;
    roomy.reserve(8);
    roomy << 1 << 2 << 3;
    ZVector<int> copy = roomy;
    EXPECT_TRUE(copy.isSharedWith(roomy));
    copy.append(4);
    EXPECT_FALSE(copy.isSharedWith(roomy));
    EXPECT_EQ(copy.capacity(), 8); // copied, not grown
    EXPECT_EQ(copy.data_ptr()->capacityReserved, 1u);
    EXPECT_EQ(values(roomy), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(values(copy), (std::vector<int> { 1, 2, 3, 4 }));

    copy.reallocData(0, 0);
    EXPECT_EQ(copy.data_ptr(), ZArrayData::sharedNull());
}

TEST(ZVector, InPlaceGrowthZeroFills)
{
    ZVector<int> v;
    v.reserve(10);
    v.resize(3);
    v[0] = 5;
    v[1] = 6;
    v[2] = 7;
    const void *block = v.data_ptr();
    v.resize(1);
    v.resize(6);
    EXPECT_EQ(v.data_ptr(), block);
    EXPECT_EQ(values(v), (std::vector<int> { 5, 0, 0, 0, 0, 0 }));
}

TEST(ZVector, EraseAndRemoveLastRespectOtherOwners)
{
    ZVector<int> v { 1, 2, 3, 4 };
    ZVector<int> other = v;
    int *first = const_cast<int *>(v.constBegin());
    EXPECT_EQ(v.erase(first + 1, first + 1), first + 1); // empty range: no detach
    EXPECT_TRUE(v.isSharedWith(other));

    v.removeLast();
    EXPECT_EQ(values(other), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(values(v), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(v.capacity(), 4);

    ZVector<int> third = v;
    ZVector<int>::iterator it
        = v.erase(const_cast<int *>(v.constBegin()), const_cast<int *>(v.constBegin()) + 2);
    EXPECT_EQ(*it, 3);
    EXPECT_EQ(values(third), (std::vector<int> { 1, 2, 3 }));
    v.remove(0);
    EXPECT_TRUE(v.isEmpty());
}

TEST(ZVector, InsertFillsTheGapAndSurvivesAliasing)
{
    const struct
    {
        int index;
        int count;
        std::vector<int> expected;
    } cases[] = {
        { 0, 2, { 9, 9, 1, 2, 3 } },
        { 1, 1, { 1, 9, 2, 3 } },
        { 3, 3, { 1, 2, 3, 9, 9, 9 } },
        { 2, 0, { 1, 2, 3 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        ZVector<int> v { 1, 2, 3 };
        v.insert(c.index, c.count, 9);
        EXPECT_EQ(values(v), c.expected);
    }

    ZVector<int> v { 1, 2, 3 };
    v.insert(0, 4, v.at(2)); // the value lives in the vector that grows
    v.append(v.at(0));
    EXPECT_EQ(values(v), (std::vector<int> { 3, 3, 3, 3, 1, 2, 3, 3 }));
}

TEST(ZVector, ElementsWithOwnStorage)
{
    ZVector<std::string> v;
    for (int i = 0; i < 20; ++i)
        v.append(std::string(30, char('a' + i)));
    ZVector<std::string> copy = v;
    v.insert(3, 2, "inserted, long enough to live on the heap");
    v.remove(0, 2);
    v.prepend("front");
    EXPECT_EQ(v.size(), 21);
    EXPECT_EQ(v.at(0), "front");
    EXPECT_EQ(v.at(2), "inserted, long enough to live on the heap");
    EXPECT_EQ(v.at(4), std::string(30, 'd'));
    EXPECT_EQ(copy.size(), 20);
    EXPECT_EQ(copy.at(19), std::string(30, 't'));
    EXPECT_EQ(v.removeAll(std::string(30, 'e')), 1);
    EXPECT_EQ(v.mid(1, 2).size(), 2);
    EXPECT_EQ(ZVector<std::string>::fromList(v.toList()), v);
}

TEST(ZStack, PushPopTop)
{
    ZStack<int> stack;
    stack.push(1);
    stack.push(2);
    ZStack<int> copy = stack;
    stack.top() = 20;
    EXPECT_EQ(copy.top(), 2);
    EXPECT_EQ(stack.pop(), 20);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(copy.size(), 2);
}

TEST(ZVarLengthArray, InlineUpToPreallocThenHeap)
{
    const struct
    {
        int size;
        bool inlineBuffer;
        int capacity;
    } cases[] = { { 0, true, 256 }, { 256, true, 256 }, { 257, false, 257 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        ZVarLengthArray<ushort> array(c.size);
        EXPECT_EQ(array.size(), c.size);
        EXPECT_EQ(array.isInline(), c.inlineBuffer);
        EXPECT_EQ(array.capacity(), c.capacity);
    }

    ZVarLengthArray<int, 4> small;
    for (int i = 0; i < 9; ++i)
        small.append(i);
    EXPECT_FALSE(small.isInline());
    EXPECT_EQ(small.capacity(), 16);
    ZVarLengthArray<int, 4> copy = small;
    small.resize(2);
    EXPECT_EQ(copy.size(), 9);
    EXPECT_EQ(copy.at(8), 8);
    small.squeeze();
    EXPECT_TRUE(small.isInline());
    EXPECT_EQ(small.at(1), 1);

    ZVarLengthArray<std::string, 2> strings { "a", "b" };
    strings.append(strings.first()); // moves to the heap while copying its own element
    strings.append(std::string(40, 'x'));
    EXPECT_EQ(strings.size(), 4);
    EXPECT_EQ(strings.at(2), "a");
}

using ZVectorDeathTest = testing::Test;

TEST_F(ZVectorDeathTest, MisuseIsFatal)
{
    using fatalreport::assertion;
    using fatalreport::where;
    const std::string file = "src/corelib/tools/zvector.h";
    const auto abort = testing::KilledBySignal(SIGABRT);
    ZVector<int> v { 1, 2 };
    const ZVector<int> &constV = v;
    int *first = const_cast<int *>(v.constBegin());
    EXPECT_EXIT(constV.at(2), abort, where("ZVector<T>::at", "index out of range", file));
    EXPECT_EXIT(v[-1], abort, where("ZVector<T>::operator[]", "index out of range", file));
    EXPECT_EXIT(v.insert(3, 1), abort, where("ZVector<T>::insert", "index out of range", file));
    EXPECT_EXIT(v.remove(1, 2), abort, where("ZVector<T>::remove", "index out of range", file));
    EXPECT_EXIT(v.insert(first + 3, 1), abort,
        where("ZVector::insert", "The specified iterator argument 'before' is invalid", file));
    EXPECT_EXIT(v.erase(first - 1, first), abort,
        where("ZVector::erase", "The specified iterator argument 'abegin' is invalid", file));
    EXPECT_EXIT(v.erase(first, first + 3), abort,
        where("ZVector::erase", "The specified iterator argument 'aend' is invalid", file));
    EXPECT_EXIT(v.erase(first + 1, first), abort, assertion("abegin <= aend", file));
    ZVector<int> empty;
    EXPECT_EXIT(empty.removeLast(), abort, assertion("!isEmpty()", file));
    ZStack<int> stack;
    EXPECT_EXIT(stack.pop(), abort, assertion("!this->isEmpty()", "src/corelib/tools/zstack.h"));
    EXPECT_EXIT(ZVarLengthArray<int> array(-1), abort,
        where("ZVarLengthArray::ZVarLengthArray()", "Size must be greater than or equal to 0.",
            "src/corelib/tools/zvarlengtharray.h"));
}

} // namespace
