/*
 * Steps an iterator forward and backward over one shared array of six units and compares the code
 * points and indexes it yields. The array holds a proper pair at 1-2, a lone low unit at 3 and a
 * high unit at 4 followed by a letter, so the expected indexes can be read off its layout. The
 * death tests step beyond either end and match the message printed before the abort.
 */
#include "zstringiterator_p.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const ZChar text[] = { ZChar('a'), ZChar(ushort(0xd801)), ZChar(ushort(0xdc00)),
    ZChar(ushort(0xdc01)), ZChar(ushort(0xd800)), ZChar('b') };
const int textSize = 6;

TEST(ZStringIterator, NextJoinsHighSurrogateWithTheFollowingUnit)
{
    ZStringIterator it(text, text + textSize);
    std::vector<uint> points;
    std::vector<int> indexes;
    while (it.hasNext()) {
        points.push_back(it.nextUnchecked());
        indexes.push_back(it.index());
    }
    // A lone low surrogate stands alone; a high one takes any next unit.
    const uint pairWithB = ZChar::surrogateToUcs4(ushort(0xd800), ushort('b'));
    EXPECT_EQ(points, (std::vector<uint> { 'a', 0x10400, 0xdc01, pairWithB }));
    EXPECT_EQ(indexes, (std::vector<int> { 1, 3, 4, 6 }));
}

TEST(ZStringIterator, HighSurrogateInTheLastUnitStaysInside)
{
    // The end is text + 5, so the high unit at 4 is the last in range and the 'b' behind it must
    // not be joined to it.
    ZStringIterator it(text, 4, text + 5);
    EXPECT_EQ(it.nextUnchecked(), 0xd800u);
    EXPECT_EQ(it.position(), text + 5);
    EXPECT_FALSE(it.hasNext());
}

TEST(ZStringIterator, RecedeStepsOverPairs)
{
    ZStringIterator it(text, textSize, text + textSize);
    std::vector<int> indexes;
    while (it.hasPrevious()) {
        it.recedeUnchecked();
        indexes.push_back(it.index());
    }
    // The low unit at 3 belongs to no pair but receding onto it still steps twice,
    // which lands on the low half of the pair at 1-2.
    EXPECT_EQ(indexes, (std::vector<int> { 5, 4, 2, 1, 0 }));

    // The range begins at the low unit 0xdc00. Receding from index 1 lands on it with no unit
    // before it in range, so a second step would give -1.
    ZStringIterator fromLow(text + 2, 1, text + textSize);
    fromLow.recedeUnchecked();
    EXPECT_EQ(fromLow.index(), 0); // never before the start
}

TEST(ZStringIteratorDeathTest, SteppingPastAnEndIsFatal)
{
    // The statement runs in a child process that must die by SIGABRT.
    EXPECT_EXIT(
        {
            ZStringIterator it(text, textSize, text + textSize);
            it.nextUnchecked();
        },
        testing::KilledBySignal(SIGABRT),
        "^ASSERT failure in uint ZStringIterator::nextUnchecked\\(\\): \"iterator hasn't a next "
        "item\", file src/corelib/tools/zstringiterator_p.h, line [0-9]+\n$");
    EXPECT_EXIT(
        {
            ZStringIterator it(text, text + textSize);
            it.recedeUnchecked();
        },
        testing::KilledBySignal(SIGABRT),
        "^ASSERT failure in void ZStringIterator::recedeUnchecked\\(\\): \"iterator hasn't a "
        "previous item\", file src/corelib/tools/zstringiterator_p.h, line [0-9]+\n$");
}

} // namespace
