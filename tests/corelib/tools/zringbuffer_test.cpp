/*
 * Checks ZRingBuffer in two ways: long random runs against a plain deque of bytes, and small fixed
 * cases whose results can be worked out by hand. RingModel applies each operation to the buffer
 * and to the deque, then compares size, contents and line search, so a divergence shows up at the
 * step that caused it. Its seeds are fixed, which makes a failing step repeatable. The death cases
 * check that a broken precondition aborts and reports its condition.
 */
#include "zringbuffer.h"

#include "fatalreport.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

namespace {

const char *const RingFile = "src/corelib/tools/zringbuffer.cpp";

// Reads through peek, so the buffer under test keeps its bytes and can be compared after every
// step. The size check is an EXPECT because a fatal ASSERT needs a function that returns void.
std::string contents(const ZRingBuffer &buffer)
{
    std::string bytes(size_t(buffer.size()), '\0');
    EXPECT_EQ(buffer.peek(&bytes[0], buffer.size()), buffer.size());
    return bytes;
}

// Gives at most count bytes starting at from, and an empty string when from lies at or past the
// end. With "abcde", from 2 and count 2 it gives "cd".
std::string modelBytes(const std::deque<char> &model, size_t from = 0, size_t count = SIZE_MAX)
{
    std::string bytes;
    for (size_t i = from; i < model.size() && bytes.size() < count; ++i)
        bytes += model[i];
    return bytes;
}

// Random operations on the ring buffer and on a deque of bytes, compared after
// every step. A copy taken now and then checks that shared chunk storage is
// detached before either side writes.
class RingModel
{
public:
    RingModel(int blockSize, unsigned seed) : ring(blockSize), random(seed) { }

    void run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            // Both ends are included, so this draws eleven values and 10 lands in the default
            // branch.
            const int op = pick(0, 10);
            SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
            // A fatal assertion inside apply returns from apply only; the comparisons below still
            // run for that step.
            apply(op);
            ASSERT_EQ(ring.size(), zint64(model.size()));
            ASSERT_EQ(ring.isEmpty(), model.empty());
            ASSERT_EQ(contents(ring), modelBytes(model));
            ASSERT_EQ(ring.canReadLine(), modelBytes(model).find('\n') != std::string::npos);
            // Repeated after every step, not just after the copy, because a write to shared
            // storage could come many operations later.
            if (snapshotTaken) {
                ASSERT_EQ(contents(copy), snapshot);
            }
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // About one byte in eight is a newline, so line searches meet both short lines and limits that
    // end before a newline.
    char byte() { return pick(0, 7) == 0 ? '\n' : char('a' + pick(0, 25)); }
    // The limit itself can be drawn, so free and chop sometimes remove nothing and sometimes empty
    // the buffer.
    int upTo(size_t limit) { return pick(0, int(limit)); }

    void apply(int op)
    {
        switch (op) {
        case 0: { // append
            std::string bytes(size_t(pick(0, 300)), '\0');
            for (char &c : bytes)
                c = byte();
            ring.append(bytes.data(), zint64(bytes.size()));
            model.insert(model.end(), bytes.begin(), bytes.end());
            break;
        }
        case 1: { // reserve and fill
            const int n = pick(1, 200);
            // The reserved bytes count towards the size at once, and all n must be writable in one
            // piece through this pointer.
            char *space = ring.reserve(n);
            for (int i = 0; i < n; ++i) {
                space[i] = byte();
                model.push_back(space[i]);
            }
            break;
        }
        case 2: { // read
            const int n = pick(0, 400);
            std::string bytes(size_t(n), '\0');
            const zint64 got = ring.read(&bytes[0], n);
            bytes.resize(size_t(got));
            // Asking for more than is held is allowed: with 5 bytes held and n 400, got must be 5.
            // The comparison comes before the erase because a wrong got could carry the erase past
            // the end of the model.
            ASSERT_EQ(bytes, modelBytes(model, 0, size_t(n)));
            model.erase(model.begin(), model.begin() + got);
            break;
        }
        case 3: { // free
            const int n = upTo(model.size());
            ring.free(n);
            model.erase(model.begin(), model.begin() + n);
            break;
        }
        case 4: { // chop
            const int n = upTo(model.size());
            ring.chop(n);
            model.erase(model.end() - n, model.end());
            break;
        }
        case 5: { // peek at a position
            // Positions up to five past the end are drawn too; there peek must deliver nothing.
            const int pos = upTo(model.size() + 5);
            const int n = pick(0, 300);
            std::string bytes(size_t(n), '\0');
            bytes.resize(size_t(ring.peek(&bytes[0], n, pos)));
            ASSERT_EQ(bytes, modelBytes(model, size_t(pos), size_t(n)));
            break;
        }
        case 6: { // indexOf
            const int pos = upTo(model.size() + 5);
            const int n = pick(0, 300);
            const std::string all = modelBytes(model);
            const size_t found = all.find('\n', size_t(pos));
            // The window covers offsets pos to pos + n - 1, and the result counts from the front
            // of the buffer, not from pos. A newline exactly at pos + n is therefore not found.
            const zint64 expected
                = found != std::string::npos && found < size_t(pos + n) ? zint64(found) : -1;
            ASSERT_EQ(ring.indexOf('\n', n, pos), expected);
            break;
        }
        case 7: { // readLine
            // Starts at 2 because readLine requires room for at least one byte and the terminator.
            const int maxLength = pick(2, 200);
            // The nonzero filler makes sure that the terminator checked below was written by
            // readLine.
            std::string line(size_t(maxLength), '\x7f');
            const zint64 got = ring.readLine(&line[0], maxLength);
            ASSERT_EQ(line[size_t(got)], '\0');
            const std::string all = modelBytes(model);
            const size_t newLine = all.find('\n');
            // One byte of maxLength goes to the terminator. For "abc\n" and maxLength 4 the
            // newline at offset 3 is not below 3, so three bytes are expected; with maxLength 5 it
            // is, and all four are.
            size_t expected = std::min(all.size(), size_t(maxLength - 1));
            if (newLine != std::string::npos && newLine < size_t(maxLength - 1))
                expected = newLine + 1;
            ASSERT_EQ(line.substr(0, size_t(got)), all.substr(0, expected));
            model.erase(model.begin(), model.begin() + got);
            break;
        }
        case 8: { // getChar
            const int c = ring.getChar();
            // The uchar cast keeps byte values from 0 to 255, so none can be mistaken for the -1
            // of an empty buffer.
            ASSERT_EQ(c, model.empty() ? -1 : int(uchar(model.front())));
            if (!model.empty())
                model.pop_front();
            break;
        }
        case 9: // copy: later changes of either side must not show in the other
            copy = ring;
            snapshot = modelBytes(model);
            snapshotTaken = true;
            break;
        default:
            // Clears in one of five such draws, about once in 55 steps, so that the contents have
            // time to grow across chunks.
            if (pick(0, 4) == 0) {
                ring.clear();
                model.clear();
            }
            break;
        }
    }

    ZRingBuffer ring;
    std::deque<char> model;
    ZRingBuffer copy;
    std::string snapshot;
    bool snapshotTaken = false;
    std::mt19937 random;
};

TEST(ZRingBufferTest, MatchesDequeModel)
{
    // The largest append is 300 bytes: 1 and 7 lie far below it, while 4096 and 16384 leave room
    // for many appends in one block.
    const int blockSizes[] = { 0, 1, 7, 64, 4096, 16384 };
    for (int blockSize : blockSizes) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(
                "block size " + std::to_string(blockSize) + " seed " + std::to_string(seed));
            RingModel model(blockSize, seed);
            model.run(1500);
            // A fatal failure in run only leaves run, so without this check the remaining seeds
            // and block sizes would go on.
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(ZRingBufferTest, ReadLineStopsAtLimitOrNewLine)
{
    struct Case
    {
        const char *held;
        int maxLength;
        const char *line;
        const char *left;
    };
    // maxLength includes the terminator, so 2 yields a single byte. A newline that fits is kept in
    // the line, and one that does not fit stays in the buffer.
    const Case cases[] = {
        { "ab\n", 2, "a", "b\n" },
        { "x\ny", 100, "x\n", "y" },
        { "abc", 100, "abc", "" },
        { "abc\n", 4, "abc", "\n" },
        { "abc\n", 5, "abc\n", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.held);
        ZRingBuffer ring(16);
        ring.append(c.held, zint64(strlen(c.held)));
        char line[128];
        // Without a terminator from readLine, the string comparison would run on into the filler
        // and fail.
        memset(line, 'z', sizeof line);
        EXPECT_EQ(ring.readLine(line, c.maxLength), zint64(strlen(c.line)));
        EXPECT_STREQ(line, c.line);
        EXPECT_EQ(contents(ring), c.left);
    }
}

TEST(ZRingBufferTest, IndexOfCountsFromTheFrontAcrossChunks)
{
    ZRingBuffer ring(0); // every append gets its own chunk
    ring.append("a\nb", 3);
    ring.append("cd\ne", 4);
    EXPECT_EQ(ring.nextDataBlockSize(), 3);
    EXPECT_EQ(ring.indexOf('\n', 10, 0), 1);
    // The newline is the third byte of the second chunk, behind three bytes of the first: 3 + 2 =
    // 5.
    EXPECT_EQ(ring.indexOf('\n', 10, 2), 5);
    EXPECT_EQ(ring.indexOf('\n', 3, 2), -1); // offsets 2 to 4 only
    EXPECT_EQ(ring.indexOf('\n', 0, 0), -1);
}

TEST(ZRingBufferTest, BlockSizeDecidesWhetherAppendsShareAChunk)
{
    ZRingBuffer shared(64);
    shared.append("abc", 3);
    shared.append("defg", 4);
    EXPECT_EQ(shared.nextDataBlockSize(), 7);

    ZRingBuffer separate(0);
    separate.append("abc", 3);
    separate.append("defg", 4);
    EXPECT_EQ(separate.nextDataBlockSize(), 3);
    // Freeing exactly the first chunk must expose the second one whole, not an empty remainder.
    separate.free(3);
    EXPECT_EQ(separate.nextDataBlockSize(), 4);
}

TEST(ZRingBufferTest, EmptiedBufferReusesItsChunk)
{
    ZRingBuffer ring(32);
    char *first = ring.reserve(10);
    ring.free(10);
    EXPECT_TRUE(ring.isEmpty());
    // The same address shows that emptying the buffer keeps the chunk and rewinds it to its start,
    // instead of continuing behind the freed ten bytes.
    EXPECT_EQ(ring.reserve(5), first);
    ring.chop(5);
    // The full block size of 32 fits only if chop also left the chunk empty from its first byte.
    EXPECT_EQ(ring.reserve(32), first);
}

TEST(ZRingBufferTest, CopyDetachesBeforeWriting)
{
    ZRingBuffer ring(64);
    ring.append("hello", 5);
    ZRingBuffer copy = ring;
    // Both sides append after the same five bytes; with storage still shared, the second append
    // could overwrite the first.
    ring.append(" world", 6);
    copy.append("!", 1);
    EXPECT_EQ(contents(ring), "hello world");
    EXPECT_EQ(contents(copy), "hello!");
}

TEST(ZRingBufferDeathTest, MisuseIsFatal)
{
    struct Case
    {
        const char *condition;
        void (*misuse)();
    };
    // The limits are strict at both ends: reserve refuses 0 and also MaxByteArraySize itself.
    // Lambdas without captures convert to the plain function pointer in Case.
    const Case cases[] = {
        { "bytes > 0 && bytes < MaxByteArraySize", [] { ZRingBuffer().reserve(0); } },
        { "bytes > 0 && bytes < MaxByteArraySize",
            [] { ZRingBuffer().reserve(ZRingBuffer::MaxByteArraySize); } },
        { "size >= 0", [] { ZRingBuffer().append("x", -1); } },
        { "bytes <= bufferSize", [] { ZRingBuffer().free(1); } },
        { "bytes <= bufferSize", [] { ZRingBuffer().chop(1); } },
        { "maxLength >= 0 && pos >= 0",
            [] {
                char c;
                ZRingBuffer().peek(&c, 1, -1);
            } },
        { "maxLength >= 0 && pos >= 0", [] { ZRingBuffer().indexOf('x', -1); } },
        { "data != nullptr && maxLength > 1",
            [] {
                char line[4];
                ZRingBuffer().readLine(line, 1);
            } },
        { "data != nullptr && maxLength > 1", [] { ZRingBuffer().readLine(nullptr, 10); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        // The misuse runs in a child process, so the abort ends that child and the loop continues.
        // A call that returned normally would fail the test.
        EXPECT_EXIT(c.misuse(), testing::KilledBySignal(SIGABRT),
            fatalreport::assertion(c.condition, RingFile));
    }
}

} // namespace
