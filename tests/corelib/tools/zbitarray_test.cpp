/*
 * Checks the packing of bits into a shared byte array, then bit access, copying and fatal misuse.
 * The expected bytes are compared with the array's own storage, so a change of layout shows up
 * even if testBit still agrees with setBit.
 */
#include "zbitarray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> bytesOf(const ZBitArray &bits)
{
    std::vector<int> bytes;
    for (char byte : bits.bytes())
        bytes.push_back(uchar(byte));
    return bytes;
}

} // namespace

TEST(ZBitArray, ByteLayout)
{
    struct Case
    {
        int size;
        bool value;
        std::vector<int> bytes;
    };
    // The first byte is the number of bits in the whole storage minus the size: 10 bits take 3
    // bytes, and 24 - 10 = 14. Unused high bits of the last byte stay 0, hence 0x03 for ten set
    // bits.
    const Case cases[] = {
        { 10, true, { 14, 0xFF, 0x03 } },
        { 10, false, { 14, 0x00, 0x00 } },
        { 8, false, { 8, 0x00 } },
        { 8, true, { 8, 0xFF } },
        { 1, true, { 15, 0x01 } },
        { 9, true, { 15, 0xFF, 0x01 } },
        { 16, true, { 8, 0xFF, 0xFF } },
        { 23, true, { 9, 0xFF, 0xFF, 0x7F } },
        { 0, true, {} },
        { 0, false, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << (c.value ? " set" : " clear"));
        const ZBitArray bits(c.size, c.value);
        EXPECT_EQ(bytesOf(bits), c.bytes);
        EXPECT_EQ(bits.size(), c.size);
        for (int i = 0; i < c.size; ++i)
            EXPECT_EQ(bits.testBit(i), c.value) << i;
    }
    EXPECT_FALSE(ZBitArray(0).bytes().isNull());
    EXPECT_EQ(ZBitArray().size(), 0);
}

TEST(ZBitArray, SetBitTouchesOneBitAndCopiesStayApart)
{
    ZBitArray bits(20);
    const int set[] = { 0, 7, 8, 13, 19 };
    for (int i : set)
        bits.setBit(i);
    // The first byte is 32 - 20 = 12. Bit 13 is bit 5 of the second data byte, which together with
    // bit 8 gives 0x21.
    EXPECT_EQ(bytesOf(bits), (std::vector<int> { 12, 0x81, 0x21, 0x08 }));
    for (int i = 0; i < 20; ++i) {
        const bool expected = i == 0 || i == 7 || i == 8 || i == 13 || i == 19;
        EXPECT_EQ(bits.testBit(i), expected) << i;
    }

    ZBitArray copy = bits;
    EXPECT_TRUE(copy.bytes().isSharedWith(bits.bytes()));
    copy.setBit(1);
    EXPECT_FALSE(bits.testBit(1));
    EXPECT_TRUE(copy.testBit(1));
    ZBitArray assigned;
    assigned = copy;
    EXPECT_EQ(assigned.size(), 20);
    EXPECT_TRUE(assigned.testBit(1));
}

TEST(ZBitArrayDeathTest, MisuseIsFatal)
{
    EXPECT_DEATH(ZBitArray(-1),
        "^ASSERT failure in ZBitArray::ZBitArray: \"Size must be greater "
        "than or equal to 0.\", file src/corelib/tools/zbitarray.cpp, "
        "line [0-9]+\n$");
    const ZBitArray bits(10);
    // The unsigned comparison turns a negative index into a large one, so one check covers both
    // ends.
    EXPECT_DEATH(bits.testBit(10), "ASSERT: \"uint\\(i\\) < uint\\(size\\(\\)\\)\"");
}
