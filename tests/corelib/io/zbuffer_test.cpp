/*
 * Checks ZBuffer, a device over a byte array in memory: opening, seeking, reading, lines, writing
 * and peeking. Some tests lend it an outside ZByteArray and look at that array afterwards, others
 * use the buffer's own storage through setData() and data(). Data has to be set before open(),
 * since an open buffer refuses it. Where warnings are captured, the whole text is compared, so an
 * unexpected message fails a case just as a missing one does.
 */
#include "zbuffer.h"

#include "ziodevice_p.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The explicit size matters here: the seek tests expect zero bytes inside the result, and a plain
// C string would end at the first of them.
std::string str(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Google Test allows one capture of standard error at a time, so the action must not start another
// one.
std::string capturedWarnings(const std::function<void()> &action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// Reaches the private part's peek operations, which the buffer overrides.
class PeekableBuffer : public ZBuffer
{
public:
    using ZBuffer::ZBuffer;
    ZByteArray peek(zint64 maxSize) { return d->peek(maxSize); }
    zint64 peek(char *data, zint64 maxSize) { return d->peek(data, maxSize); }
};

TEST(ZBufferTest, OpenModes)
{
    struct Case
    {
        const char *name;
        ZIODevice::OpenMode mode;
        bool opened;
        zint64 pos;
        const char *written; // written right after opening, null for nothing
        std::string result;
        const char *warning;
    };
    // WriteOnly does not truncate: "X" written at position 0 of "abc" leaves "Xbc". Truncate or
    // Append alone already counts as write access, while Text alone names no access and is
    // refused.
    const Case cases[] = {
        { "WriteOnly keeps the bytes", ZIODevice::WriteOnly, true, 0, "X", "Xbc", "" },
        { "ReadOnly", ZIODevice::ReadOnly, true, 0, nullptr, "abc", "" },
        { "Truncate empties and writes", ZIODevice::Truncate, true, 0, "X", "X", "" },
        { "Append writes at the end", ZIODevice::Append, true, 3, "de", "abcde", "" },
        { "ReadWrite Append", ZIODevice::ReadWrite | ZIODevice::Append, true, 3, "!", "abc!", "" },
        { "Append Truncate", ZIODevice::Append | ZIODevice::Truncate, true, 0, "de", "de", "" },
        { "no access", ZIODevice::Text, false, 0, nullptr, "abc",
            "ZBuffer::open: Buffer access not specified\n" },
        { "nothing at all", ZIODevice::NotOpen, false, 0, nullptr, "abc",
            "ZBuffer::open: Buffer access not specified\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZByteArray bytes("abc");
        ZBuffer buffer(&bytes);
        bool opened = false;
        // The lambda stores the result through a reference, so one call of open() yields both the
        // warning and the return value.
        EXPECT_EQ(capturedWarnings([&] { opened = buffer.open(c.mode); }), c.warning);
        ASSERT_EQ(opened, c.opened);
        EXPECT_EQ(buffer.pos(), c.pos);
        if (opened) {
            // No case asks for Unbuffered; open() adds it by itself.
            EXPECT_TRUE(buffer.openMode() & ZIODevice::Unbuffered);
            // Among the cases that open, plain ReadOnly is the one without write access, so
            // comparing the whole mode is enough.
            EXPECT_EQ(buffer.isWritable(), c.mode != ZIODevice::ReadOnly);
        }
        if (c.written) {
            EXPECT_EQ(buffer.write(c.written), zint64(strlen(c.written)));
        }
        // This reads the outside array, not the buffer: writes must land in the caller's bytes
        // without a further step.
        EXPECT_EQ(str(bytes), c.result);
    }
}

TEST(ZBufferTest, SeekPastTheEndFillsTheGapWhenWritable)
{
    struct Case
    {
        const char *name;
        ZIODevice::OpenMode mode;
        zint64 target;
        bool result;
        zint64 pos;
        std::string bytes;
        std::string warning;
    };
    const zint64 huge = 5000000000LL; // beyond every byte array, and beyond 32 bits
    // Seeking from a size of 3 to 5 on a writable buffer appends two zero bytes. The expected
    // strings carry a length because a bare literal would stop at the first zero. A refused seek
    // leaves both position and bytes as they were.
    const Case cases[] = {
        { "gap filled", ZIODevice::ReadWrite, 5, true, 5, std::string("abc\0\0", 5), "" },
        { "write-only gap", ZIODevice::WriteOnly, 4, true, 4, std::string("abc\0", 4), "" },
        { "to the end", ZIODevice::ReadOnly, 3, true, 3, "abc", "" },
        { "inside", ZIODevice::WriteOnly, 1, true, 1, "abc", "" },
        { "read-only past the end", ZIODevice::ReadOnly, 5, false, 0, "abc",
            "ZBuffer::seek: Invalid pos: 5\n" },
        { "negative", ZIODevice::ReadWrite, -1, false, 0, "abc",
            "ZBuffer::seek: Invalid pos: -1\n" },
        { "read-only far past the end", ZIODevice::ReadOnly, huge, false, 0, "abc",
            "ZBuffer::seek: Invalid pos: " + std::to_string(int(huge)) + "\n" },
        { "gap beyond the byte-array limit", ZIODevice::ReadWrite, huge, false, 0, "abc",
            "ZBuffer::seek: Unable to fill gap\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZBuffer buffer;
        buffer.setData("abc", 3);
        ASSERT_TRUE(buffer.open(c.mode));
        // Starting from the opposite of the expected value shows up a seek whose result never
        // arrives.
        bool result = !c.result;
        EXPECT_EQ(capturedWarnings([&] { result = buffer.seek(c.target); }), c.warning);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(buffer.pos(), c.pos);
        EXPECT_EQ(str(buffer.data()), c.bytes);
    }
}

TEST(ZBufferTest, ReadsStopAtTheEndOfTheArray)
{
    struct Case
    {
        zint64 from;
        zint64 maxSize;
        std::string bytes;
    };
    const Case cases[] = { { 1, 10, "bc" }, { 3, 10, "" }, { 0, 2, "ab" }, { 2, 1, "c" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        ZByteArray bytes("abc");
        ZBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
        ASSERT_TRUE(buffer.seek(c.from));
        char out[16];
        const zint64 got = buffer.read(out, c.maxSize);
        // At the end of the data a read may report 0 or -1; both count as no bytes. Without the
        // clamp, -1 would become a huge length.
        EXPECT_EQ(std::string(out, size_t(std::max(got, zint64(0)))), c.bytes);
        EXPECT_EQ(buffer.pos(), c.from + zint64(c.bytes.size()));
        EXPECT_EQ(buffer.atEnd(), buffer.pos() == 3);
    }
}

TEST(ZBufferTest, CanReadLineLooksFromThePosition)
{
    ZByteArray bytes("ab\ncd");
    ZBuffer buffer(&bytes);
    EXPECT_FALSE(buffer.canReadLine()); // closed
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(buffer.canReadLine());
    // From position 3 just "cd" is left: there are bytes to read, but no newline ends them.
    ASSERT_TRUE(buffer.seek(3));
    EXPECT_FALSE(buffer.canReadLine());
    // Position 2 is the newline itself, and an empty line that is complete counts as a line.
    ASSERT_TRUE(buffer.seek(2));
    EXPECT_TRUE(buffer.canReadLine());
}

TEST(ZBufferTest, LinesAndTextModeThroughTheDeviceBase)
{
    ZByteArray bytes("one\r\ntwo\nthree");
    ZBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly | ZIODevice::Text));
    EXPECT_EQ(str(buffer.readLine()), "one\n");
    // The position counts bytes of the array, not characters handed out: "one\r\n" takes 5
    // although the caller got 4.
    EXPECT_EQ(buffer.pos(), 5);
    EXPECT_EQ(str(buffer.readLine()), "two\n");
    EXPECT_EQ(str(buffer.readAll()), "three");
    EXPECT_TRUE(buffer.atEnd());
    // Past the end the result is null, which sets it apart from an empty line, returned as "\n".
    EXPECT_TRUE(buffer.readLine().isNull());
}

TEST(ZBufferTest, SetDataOnlyWhileClosed)
{
    ZBuffer buffer;
    const ZByteArray content("shared");
    buffer.setData(content);
    // setData() shares the storage with the given array; nothing is copied until one side changes.
    EXPECT_TRUE(buffer.buffer().isSharedWith(content));

    ASSERT_TRUE(buffer.open(ZIODevice::ReadWrite));
    EXPECT_EQ(capturedWarnings([&] { buffer.setData("other", 5); }),
        "ZBuffer::setData: Buffer is open\n");
    EXPECT_EQ(str(buffer.data()), "shared");

    // Writing detaches from the other owner.
    EXPECT_EQ(buffer.write("S"), 1);
    EXPECT_EQ(str(buffer.data()), "Shared");
    EXPECT_EQ(str(content), "shared");
}

TEST(ZBufferTest, WrittenBytesReadBackAfterReopening)
{
    ZBuffer buffer;
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    EXPECT_EQ(buffer.write("hello "), 6);
    EXPECT_EQ(buffer.write("world"), 5);
    ASSERT_TRUE(buffer.seek(0));
    // Writing in the middle replaces bytes and does not insert: "hello world" keeps its 11 bytes.
    EXPECT_EQ(buffer.write("J"), 1);
    buffer.close();
    EXPECT_EQ(str(buffer.data()), "Jello world");

    // Reopening starts again at position 0, wherever the last write ended, so readAll() returns
    // everything.
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(buffer.readAll()), "Jello world");
}

TEST(ZBufferTest, OversizedWritesAreRefusedNotCopiedPastTheArray)
{
    // Lengths whose 32-bit truncation would be small or negative, and a total
    // that would pass the byte-array limit.
    const zint64 lengths[] = { 3000000000LL, 4294967297LL, 2147483630LL };
    // As 32-bit values, 3000000000 turns into -1294967296 and 4294967297 into 1. The last length
    // fits 32 bits, but from position 5 the write would end at 2147483635.
    for (zint64 length : lengths) {
        SCOPED_TRACE(length);
        ZBuffer buffer;
        buffer.setData("0123456789", 10);
        ASSERT_TRUE(buffer.open(ZIODevice::ReadWrite));
        ASSERT_TRUE(buffer.seek(5));
        // The source holds 4 bytes, far fewer than the claimed length, so the refusal has to come
        // before any copying.
        const char source[4] = "abc";
        zint64 written = 0;
        EXPECT_EQ(capturedWarnings([&] { written = buffer.write(source, length); }),
            "ZBuffer::writeData: Memory allocation error\n");
        EXPECT_EQ(written, -1);
        // A refused write is no partial write: position and content are unchanged.
        EXPECT_EQ(buffer.pos(), 5);
        EXPECT_EQ(str(buffer.data()), "0123456789");
    }
}

TEST(ZBufferTest, PeekLeavesThePosition)
{
    ZByteArray bytes("abcdef");
    PeekableBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(buffer.peek(100).isSharedWith(bytes)); // all of it, from 0: no copy
    ASSERT_TRUE(buffer.seek(4));
    // The request for 100 bytes is cut to the two that remain after position 4.
    EXPECT_EQ(str(buffer.peek(100)), "ef");
    char out[8];
    EXPECT_EQ(buffer.peek(out, 1), 1);
    EXPECT_EQ(out[0], 'e');
    EXPECT_EQ(buffer.pos(), 4);
}

} // namespace
