/*
 * Checks the aligned allocator, the floating-point classifiers and the one-line reports that
 * failed checks and memory exhaustion print before aborting. The reports are matched in child
 * processes, since each of them ends its process with SIGABRT.
 */
#include "zglobal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace {

TEST(ZGlobal, AlignedAllocationKeepsHeapAddressBeforeResult)
{
    for (size_t alignment : { size_t(1), size_t(4), sizeof(void *), size_t(16), size_t(64) }) {
        SCOPED_TRACE(alignment);
        void *p = zMallocAligned(100, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(zuintptr(p) % alignment, 0u);
        // The word just below the result holds the heap address. For alignments up to a pointer's
        // size the result sits exactly one pointer after that address; for larger ones, such as
        // 64, only the order is checked.
        void *heap;
        memcpy(&heap, static_cast<char *>(p) - sizeof(void *), sizeof heap);
        if (alignment <= sizeof(void *))
            EXPECT_EQ(static_cast<char *>(p), static_cast<char *>(heap) + sizeof(void *));
        else
            EXPECT_GT(static_cast<char *>(p), static_cast<char *>(heap));
        memset(p, 0xab, 100);
        zFreeAligned(p);
    }
    // A null pointer must be accepted, as free() does.
    zFreeAligned(nullptr);
}

TEST(ZGlobal, FloatClassification)
{
    struct Case
    {
        double value;
        bool inf, nan, finite;
    };
    const Case cases[] = {
        { 0.0, false, false, true },
        { -1e308, false, false, true },
        { HUGE_VAL, true, false, false },
        { -HUGE_VAL, true, false, false },
        { nan(""), false, true, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(zIsInf(c.value), c.inf) << c.value;
        EXPECT_EQ(zIsNaN(c.value), c.nan) << c.value;
        EXPECT_EQ(zIsFinite(c.value), c.finite) << c.value;
    }
}

using ZGlobalDeathTest = testing::Test;

// Line numbers are matched as digits only, so edits above leave the test intact, while the anchors
// reject extra output.
TEST_F(ZGlobalDeathTest, ReportsPrintOneLineAndAbort)
{
    EXPECT_EXIT(Z_ASSERT(1 + 1 == 3), testing::KilledBySignal(SIGABRT),
        "^ASSERT: \"1 \\+ 1 == 3\" in file tests/corelib/global/zglobal_test.cpp, line "
        "[0-9]+\n$");
    EXPECT_EXIT(Z_ASSERT_X(false, "ZList<T>::at", "index out of range"),
        testing::KilledBySignal(SIGABRT),
        "^ASSERT failure in ZList<T>::at: \"index out of range\", file "
        "tests/corelib/global/zglobal_test.cpp, line [0-9]+\n$");
    EXPECT_EXIT(zBadAlloc("src/corelib/tools/zstring.cpp", 42), testing::KilledBySignal(SIGABRT),
        "^Out of memory  in src/corelib/tools/zstring.cpp, line 42\n$");
}

} // namespace
