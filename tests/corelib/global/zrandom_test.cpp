/*
 * Checks the random generators against references and against a faked device. The twister must
 * repeat std::mt19937 word for word from the same state, and the seed sequence must repeat
 * std::seed_seq. The system generator runs on the real device and also on fakes that fail to open,
 * get interrupted or deliver too little, where a fallback supplies the missing words. The fakes
 * keep their settings and counts in one global record, which the RandomDevice fixture resets
 * before each test.
 */
#include "zrandom.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Four bytes of 0x5A, the value fakeRead writes. The word is the same in either byte order, so
// device words can be told from fallback words.
constexpr zuint32 DevicePattern = 0x5A5A5A5Au;

struct FakeDevice
{
    int opens = 0;
    int failOpens = 0; // number of leading opens that fail
    std::vector<size_t> reads;
    ssize_t shortRead = -1; // bytes to return; -1 for the full request
    int interruptions = 0; // reads that fail with EINTR before one succeeds
};
// The fakes are plain functions without state of their own, so the record they share with the
// tests is global.
FakeDevice fake;

int fakeOpen(const char *, int)
{
    ++fake.opens;
    if (fake.opens <= fake.failOpens) {
        errno = ENOENT;
        return -1;
    }
    // A real descriptor, so that closing the device later is sound.
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

ssize_t fakeRead(int, void *buffer, size_t size)
{
    // Interrupted calls are left out of reads, so the tests see just the reads that got through.
    if (fake.interruptions > 0) {
        --fake.interruptions;
        errno = EINTR;
        return -1;
    }
    fake.reads.push_back(size);
    // shortRead must not exceed the request, because that many bytes are written to the buffer:
    // the tests ask for 16 and set at most 12.
    const size_t delivered = fake.shortRead < 0 ? size : size_t(fake.shortRead);
    memset(buffer, 0x5A, delivered);
    return ssize_t(delivered);
}

class RandomDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake = FakeDevice();
        // The tests count opens from zero, so installing the calls must also drop a device that an
        // earlier test opened.
        zSetRandomDeviceCalls({ fakeOpen, fakeRead });
    }
    void TearDown() override { zSetRandomDeviceCalls({ nullptr, nullptr }); }
};

// The 624 state words of a standard twister that stands at a block boundary (its
// stream form is the state words followed by the position, 624 here).
std::vector<zuint32> stateOf(const std::mt19937 &engine)
{
    std::stringstream text;
    text << engine;
    std::vector<zuint32> words(ZRandomGenerator::StateSize);
    for (zuint32 &word : words)
        text >> word;
    int position = 0;
    text >> position;
    // fromState receives the words without a position, so an engine standing inside a block would
    // not line up with a generator made from them.
    EXPECT_EQ(position, 624);
    return words;
}

} // namespace

TEST(RandomTwister, ReproducesStandardTwisterFromTheSameState)
{
    struct Case
    {
        zuint32 seed;
        int skippedBlocks; // whole blocks the standard engine has produced before
    };
    const Case cases[] = { { 5489u, 0 }, { 1u, 0 }, { 0xDEADBEEFu, 1 }, { 42u, 3 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        std::mt19937 reference(c.seed);
        // Skipping whole blocks keeps the engine at a boundary, as stateOf needs, with a state
        // that no longer comes straight from seeding.
        reference.discard(zuint64(c.skippedBlocks) * 624);
        const std::vector<zuint32> state = stateOf(reference);
        ZRandomGenerator twister = ZRandomGenerator::fromState(state.data());
        EXPECT_EQ(twister.kind(), ZRandomGenerator::MersenneTwister);
        // These 1889 outputs take in three whole blocks and 17 words of a fourth, so the renewal
        // of the state is compared as well.
        for (int i = 0; i < 3 * 624 + 17; ++i)
            ASSERT_EQ(twister.generate(), zuint32(reference())) << "output " << i;
    }
}

TEST(RandomTwister, FillRangeMatchesSingleWords)
{
    std::mt19937 reference(7);
    const std::vector<zuint32> state = stateOf(reference);
    ZRandomGenerator bulk = ZRandomGenerator::fromState(state.data());
    zuint32 words[1000];
    // One call for 1000 words runs over a block's end: 624 words, then 376 of the next block.
    bulk.fillRange(words, 1000);
    for (zuint32 word : words)
        ASSERT_EQ(word, zuint32(reference()));
    // The tenthousandth output of the default-seeded twister, fixed by the standard.
    std::mt19937 standard;
    ZRandomGenerator ours = ZRandomGenerator::fromState(stateOf(standard).data());
    zuint32 last = 0;
    for (int i = 0; i < 10000; ++i)
        last = ours.generate();
    EXPECT_EQ(last, 4123659995u);
}

TEST(RandomTwister, SeedSequenceMatchesStandard)
{
    const zuint32 seedWords[]
        = { 0x12345678u, 0u, 0xFFFFFFFFu, 7u, 99u, 0x80000000u, 1u, 2u, 3u, 4u, 5u, 6u };
    const int seedCounts[] = { 0, 1, 4, 11, 12 };
    // The standard's algorithm changes its mixing distance at 7, 39, 68 and 623 output words, so
    // the counts lie on both sides of each limit. Together with 12 seeds, the small counts also
    // cover having more seeds than outputs.
    const int outCounts[] = { 1, 2, 6, 7, 38, 39, 67, 68, 622, 623, 624 };
    for (int seedCount : seedCounts) {
        for (int outCount : outCounts) {
            SCOPED_TRACE(testing::Message() << seedCount << " seeds, " << outCount << " words");
            std::seed_seq reference(seedWords, seedWords + seedCount);
            std::vector<zuint32> expected(outCount);
            reference.generate(expected.begin(), expected.end());
            std::vector<zuint32> ours(outCount);
            zSeedSequenceGenerate(seedWords, seedCount, ours.data(), outCount);
            EXPECT_EQ(ours, expected);
        }
    }
}

TEST(RandomSystem, RealDeviceDeliversVaryingWords)
{
    ZRandomGenerator64 *system = ZRandomGenerator64::system();
    ASSERT_EQ(system, ZRandomGenerator64::system());
    EXPECT_EQ(system->kind(), ZRandomGenerator::SystemRNG);
    std::set<zuint32> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(system->generate());
    // Among 64 random 32-bit words a repeat is very unlikely; the bound still leaves room for a
    // few.
    EXPECT_GT(seen.size(), 60u);
    EXPECT_GE(zOpenRandomDevice(), 0);
}

TEST(RandomSystem, GlobalGeneratorIsSeededOnceAsTwister)
{
    ZRandomGenerator *global = ZRandomGenerator::global();
    EXPECT_EQ(global, ZRandomGenerator::global());
    EXPECT_EQ(global->kind(), ZRandomGenerator::MersenneTwister);
    // Two equal draws in a row would come by chance about once in four billion runs.
    EXPECT_NE(global->generate(), global->generate());
}

TEST_F(RandomDevice, FullReadFillsAllWordsInOneRead)
{
    zuint32 words[4] = {};
    ZRandomGenerator64::system()->fillRange(words, 4);
    // The braces make a list with the single element 16, not sixteen zeros: four words of 4 bytes,
    // asked for in one read.
    ASSERT_EQ(fake.reads, std::vector<size_t> { 16 });
    for (zuint32 word : words)
        EXPECT_EQ(word, DevicePattern);
    EXPECT_EQ(fake.opens, 1);
}

TEST_F(RandomDevice, InterruptedReadIsRepeated)
{
    fake.interruptions = 2;
    zuint32 words[2] = {};
    ZRandomGenerator64::system()->fillRange(words, 2);
    EXPECT_EQ(fake.reads, std::vector<size_t> { 8 });
    EXPECT_EQ(words[0], DevicePattern);
    EXPECT_EQ(words[1], DevicePattern);
}

TEST_F(RandomDevice, ShortReadLeavesTheRestToTheFallback)
{
    struct Case
    {
        ssize_t delivered;
        int deviceWords;
    };
    // Only whole words from the device count. Of 6 bytes the first 4 make one word and the other 2
    // are overwritten by the fallback; 3 bytes make none, and 12 make three.
    const Case cases[] = { { 6, 1 }, { 3, 0 }, { 0, 0 }, { 12, 3 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delivered);
        fake.shortRead = c.delivered;
        fake.reads.clear();
        const zuint32 carryBefore = zRandomCarryWord();
        zuint32 words[4] = {};
        ZRandomGenerator64::system()->fillRange(words, 4);
        // A short read is not followed by another one for the rest.
        EXPECT_EQ(fake.reads.size(), 1u);
        for (int i = 0; i < 4; ++i) {
            if (i < c.deviceWords) {
                EXPECT_EQ(words[i], DevicePattern) << i;
            } else {
                EXPECT_NE(words[i], DevicePattern) << i;
            }
        }
        // The fallback mixes its first word into the carry, and so does a read
        // of at least one whole word.
        if (c.deviceWords < 4) {
            EXPECT_NE(zRandomCarryWord(), carryBefore);
        }
    }
}

TEST_F(RandomDevice, WithoutDeviceFallbackStillDeliversChangingWords)
{
    fake.failOpens = 2;
    std::set<zuint32> seen;
    for (int i = 0; i < 20; ++i) {
        zuint32 words[4] = {};
        ZRandomGenerator64::system()->fillRange(words, 4);
        for (zuint32 word : words)
            seen.insert(word);
    }
    // 20 rounds of 4 words give 80 values, so the bound allows a few repeats but not a fallback
    // that delivers the same words each round.
    EXPECT_GT(seen.size(), 75u);
    EXPECT_TRUE(fake.reads.empty());
    // "/dev/urandom" then "/dev/random", and a failed open is never retried.
    EXPECT_EQ(fake.opens, 2);
    EXPECT_EQ(zOpenRandomDevice(), -2);
}

TEST_F(RandomDevice, SecondDeviceIsTriedWhenTheFirstFails)
{
    fake.failOpens = 1;
    zuint32 word = 0;
    ZRandomGenerator64::system()->fillRange(&word, 1);
    EXPECT_EQ(fake.opens, 2);
    EXPECT_EQ(word, DevicePattern);
}

TEST_F(RandomDevice, EmptyRangeDoesNothing)
{
    zuint32 word = 17;
    // With start equal to end the word must keep its value, and the device must not even be
    // opened.
    ZRandomGenerator::_fillRange(ZRandomGenerator64::system(), &word, &word);
    EXPECT_EQ(word, 17u);
    EXPECT_EQ(fake.opens, 0);
    EXPECT_TRUE(fake.reads.empty());
}

TEST(RandomDeathTest, MisalignedRangeIsFatal)
{
    // The alignment makes buffer + 1 misaligned for certain. In the first range both ends are off
    // and the start is reported; in the second the start is aligned and only the end, 6 bytes on,
    // fails.
    alignas(4) char buffer[12] = {};
    EXPECT_DEATH(ZRandomGenerator::_fillRange(ZRandomGenerator64::system(), buffer + 1, buffer + 9),
        "Assertion `zuintptr\\(start\\) % sizeof\\(zuint32\\) == 0' failed");
    EXPECT_DEATH(ZRandomGenerator::_fillRange(ZRandomGenerator64::system(), buffer, buffer + 6),
        "Assertion `zuintptr\\(end\\) % sizeof\\(zuint32\\) == 0' failed");
}
