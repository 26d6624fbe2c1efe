#include "ztextstream.h"

#include "zbuffer.h"
#include "zbytearray.h"
#include "zfile.h"
#include "ziodevice.h"
#include "zstring.h"
#include "zstringref.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string bytes(const ZByteArray &array)
{
    return std::string(array.constData(), size_t(array.size()));
}

ZByteArray byteArray(const std::string &s)
{
    return ZByteArray(s.data(), int(s.size()));
}

// Latin-1 text of a string, one byte per unit (the units read here are below 256).
std::string latin1(const ZString &text)
{
    std::string out;
    for (int i = 0; i < text.size(); ++i)
        out += char(text.at(i).unicode());
    return out;
}

// A device that hands out its bytes a few at a time and takes writes up to a
// capacity: -1 unlimited, otherwise the bytes accepted in all before writes come
// up short (a capacity of 0 fails every write with -1, like a full disk).
class ScriptedDevice : public ZIODevice
{
public:
    ScriptedDevice(const std::string &input, int chunk, int capacity = -1)
        : input(input), chunk(chunk), capacity(capacity)
    { }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return readPos == input.size(); }

    std::string input;
    size_t readPos = 0;
    int chunk;
    int capacity;
    std::string written;
    int writeCalls = 0;

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        size_t n = std::min(size_t(maxSize), std::min(size_t(chunk), input.size() - readPos));
        memcpy(data, input.data() + readPos, n);
        readPos += n;
        return zint64(n);
    }

    zint64 writeData(const char *data, zint64 maxSize) override
    {
        ++writeCalls;
        if (capacity == 0)
            return -1;
        zint64 n = maxSize;
        if (capacity > 0) {
            n = std::min<zint64>(maxSize, capacity - zint64(written.size()));
            if (n <= 0)
                return -1;
        }
        written.append(data, size_t(n));
        return n;
    }
};

TEST(ZTextStreamDevice, WritesLatin1BytesInBlocks)
{
    ZByteArray array;
    ZBuffer buffer(&array);
    ASSERT_TRUE(buffer.open(ZIODevice::WriteOnly));
    {
        ZTextStream stream(&buffer);
        stream << ZChar(0x100) << ZChar(0xe9) << ZString(" caf\xc3\xa9") << "\r\n" << 'x';
        stream << -12 << ' ' << 2.5 << ' ' << zulonglong(18446744073709551615ull) << "\n";
        const ZString source("[ref]");
        stream << ZStringRef(&source, 1, 3) << "\xff";
        EXPECT_EQ(array.size(), 0); // buffered until a flush
        stream.flush();
        EXPECT_EQ(bytes(array), "?\xe9 caf\xe9\r\nx-12 2.5 18446744073709551615\nref\xff");
        stream << "tail";
    } // the destructor flushes the rest
    EXPECT_EQ(bytes(array).substr(array.size() - 4), "tail");
}

TEST(ZTextStreamDevice, PointersAndEndl)
{
    int object = 0;
    const void *pointer = &object;
    char expected[64];
    snprintf(expected, sizeof expected, "%#llx\n", (unsigned long long)(zuintptr(pointer)));

    ZByteArray array;
    ZTextStream stream(&array, ZIODevice::WriteOnly);
    stream << pointer << endl; // endl flushes
    EXPECT_EQ(bytes(array), expected);
    stream << static_cast<const void *>(nullptr) << endl;
    EXPECT_EQ(bytes(array), std::string(expected) + "0x0\n");
}

TEST(ZTextStreamDevice, FlushesWhenTheBufferPassesItsLimit)
{
    ScriptedDevice device("", 0);
    ASSERT_TRUE(device.open(ZIODevice::WriteOnly | ZIODevice::Unbuffered));
    ZTextStream stream(&device);
    const ZString block(16384, ZChar('a'));
    stream << block;
    EXPECT_EQ(device.writeCalls, 0);
    stream << 'b'; // 16385 characters: one write of all of them
    EXPECT_EQ(device.writeCalls, 1);
    EXPECT_EQ(device.written.size(), 16385u);
    EXPECT_EQ(device.written.back(), 'b');
    stream.flush(); // nothing left
    EXPECT_EQ(device.writeCalls, 1);
}

// Latin-1 pieces pass the limit as other text does, and after each flush the
// buffer starts empty again: nothing is lost or written twice.
TEST(ZTextStreamDevice, Latin1PiecesAndTextAfterAFlush)
{
    ScriptedDevice device("", 0);
    ASSERT_TRUE(device.open(ZIODevice::WriteOnly | ZIODevice::Unbuffered));
    ZTextStream stream(&device);
    const std::string block(16384, 'a');
    stream << block.c_str();
    EXPECT_EQ(device.writeCalls, 0);
    stream << "b";
    EXPECT_EQ(device.writeCalls, 1);
    EXPECT_EQ(device.written.size(), 16385u);
    stream << "c\xe9" << endl;
    EXPECT_EQ(device.writeCalls, 2);
    stream << ZString(ZChar(0x263a)) << "d";
    stream.flush();
    EXPECT_EQ(device.writeCalls, 3);
    EXPECT_EQ(device.written, block + "bc\xe9\n?d");
}

TEST(ZTextStreamDevice, FailedWritesAreReportedThroughTheStatus)
{
    struct Case
    {
        int capacity;
        const char *reachesDevice;
    };
    // A device that fails every write, and one that writes short.
    const Case cases[] = { { 0, "" }, { 2, "ab" } };
    for (const Case &c : cases) {
        ScriptedDevice device("", 0, c.capacity);
        ASSERT_TRUE(device.open(ZIODevice::WriteOnly | ZIODevice::Unbuffered));
        ZTextStream stream(&device);
        stream << "abc";
        EXPECT_EQ(stream.status(), ZTextStream::StatusOk);
        stream.flush();
        EXPECT_EQ(stream.status(), ZTextStream::StatusWriteFailed);
        EXPECT_EQ(device.writeCalls, 1);

        // Later output stays in the stream; no later block reaches the device.
        stream << "def" << endl;
        stream << ZString(20000, ZChar('z'));
        EXPECT_EQ(device.writeCalls, 1);
        EXPECT_EQ(device.written, c.reachesDevice);

        // The first status stays until it is reset; then the kept text goes out.
        stream.setStatus(ZTextStream::StatusReadPastEnd);
        EXPECT_EQ(stream.status(), ZTextStream::StatusWriteFailed);
        stream.resetStatus();
        device.capacity = -1;
        stream.flush();
        EXPECT_EQ(stream.status(), ZTextStream::StatusOk);
        EXPECT_EQ(device.written, std::string(c.reachesDevice) + "def\n" + std::string(20000, 'z'));
    }
}

TEST(ZTextStreamDevice, WriteToReadOnlyBufferFails)
{
    testing::internal::CaptureStderr();
    {
        ZTextStream stream(ZByteArray("data"), ZIODevice::ReadOnly);
        stream << "more";
        stream.flush();
        EXPECT_EQ(stream.status(), ZTextStream::StatusWriteFailed);
        EXPECT_EQ(latin1(stream.readAll()), "data");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZIODevice::write: ReadOnly device\n");
}

TEST(ZTextStreamDevice, SetStatusKeepsTheFirstValue)
{
    ZByteArray array;
    ZTextStream stream(&array, ZIODevice::WriteOnly);
    stream.setStatus(ZTextStream::StatusReadCorruptData);
    stream.setStatus(ZTextStream::StatusWriteFailed);
    EXPECT_EQ(stream.status(), ZTextStream::StatusReadCorruptData);
    stream << "x" << endl; // not written while the status is not Ok
    EXPECT_EQ(array.size(), 0);
    stream.resetStatus();
    stream.flush();
    EXPECT_EQ(bytes(array), "x\n");
}

struct LineCase
{
    const char *input;
    bool textMode;
    std::vector<std::string> lines;
};

// Every line of the input through readLineInto, which must then say false.
std::vector<std::string> readLines(ZTextStream &stream)
{
    std::vector<std::string> lines;
    ZString line;
    while (stream.readLineInto(&line))
        lines.push_back(latin1(line));
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(stream.atEnd());
    return lines;
}

TEST(ZTextStreamDevice, ReadsLinesFromDevices)
{
    const LineCase cases[] = {
        { "", false, {} },
        { "a\r\nb\r\n", false, { "a", "b" } },
        { "a\nb", false, { "a", "b" } },
        { "a\nb\r", false, { "a", "b" } }, // a final carriage return is dropped
        { "\r", false, { "" } },
        { "a\r\r\nb", false, { "a\r", "b" } }, // only the one before the line feed goes
        { "x\ry\n", false, { "x\ry" } }, // kept inside a line
        { "x\ry\r\nz\r", true, { "xy", "z" } }, // text mode drops every carriage return
        { "a\n\nb\n", false, { "a", "", "b" } },
        { "a\n", false, { "a" } }, // no empty line after the last line feed
        { "caf\xe9\n\xff", false, { "caf\xe9", "\xff" } },
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)) + (c.textMode ? " text" : ""));
        const int mode = ZIODevice::ReadOnly | (c.textMode ? ZIODevice::Text : 0);
        // One byte per read: every line is assembled across refills.
        for (int chunk : { 1, 3, 16384 }) {
            ScriptedDevice device(c.input, chunk);
            ASSERT_TRUE(device.open(mode | ZIODevice::Unbuffered));
            ZTextStream stream(&device);
            EXPECT_EQ(readLines(stream), c.lines) << "chunk " << chunk;
            EXPECT_EQ(device.isTextModeEnabled(), c.textMode);
        }
        ZTextStream overBuffer(byteArray(c.input), mode);
        EXPECT_EQ(readLines(overBuffer), c.lines);
    }
}

TEST(ZTextStreamDevice, MaximumLineLength)
{
    ScriptedDevice device("abcdef\r\ngh\r", 2);
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly | ZIODevice::Unbuffered));
    ZTextStream stream(&device);
    EXPECT_EQ(latin1(stream.readLine(4)), "abcd");
    EXPECT_EQ(latin1(stream.readLine(3)), "ef\r"); // the line feed lies past the limit
    EXPECT_EQ(latin1(stream.readLine(0)), "");
    EXPECT_EQ(latin1(stream.readLine(3)), "gh"); // the data ends: the final CR goes
    EXPECT_TRUE(stream.readLine().isNull());
}

TEST(ZTextStreamDevice, LongInputAcrossReadBlocks)
{
    // A carriage return as the last byte of the first block, its line feed first
    // in the second, and a final carriage return at the very end.
    std::string input(16383, 'p');
    input += "\r\n";
    std::vector<std::string> expected = { std::string(16383, 'p') };
    for (int i = 0; i < 4000; ++i) {
        const std::string line = "line " + std::to_string(i);
        input += line + "\r\n";
        expected.push_back(line);
    }
    input += "last\r";
    expected.push_back("last");

    ZTextStream stream(byteArray(input), ZIODevice::ReadOnly);
    EXPECT_EQ(readLines(stream), expected);

    ZTextStream whole(byteArray(input), ZIODevice::ReadOnly);
    EXPECT_EQ(latin1(whole.readLine()), expected[0]);
    EXPECT_FALSE(whole.atEnd());
    EXPECT_EQ(latin1(whole.readAll()), input.substr(16385));
    EXPECT_TRUE(whole.atEnd());
    EXPECT_TRUE(whole.readAll().isEmpty());
}

TEST(ZTextStreamDevice, ByteArrayTargets)
{
    ZByteArray array("old");
    {
        ZTextStream stream(&array, ZIODevice::ReadWrite);
        EXPECT_EQ(latin1(stream.readAll()), "old");
        stream << "new";
    }
    EXPECT_EQ(bytes(array), "oldnew");

    ZByteArray source("copy\n");
    ZTextStream reader(source, ZIODevice::ReadOnly);
    source[0] = 'C';
    EXPECT_EQ(latin1(reader.readLine()), "copy");
    EXPECT_NE(reader.device(), nullptr);
}

TEST(ZTextStreamDeviceDeathTest, NoDeviceWarns)
{
    EXPECT_EXIT(
        {
            ZTextStream stream(static_cast<ZIODevice *>(nullptr));
            stream << 1;
            stream << endl;
            ZString line("kept");
            const bool gotLine = stream.readLineInto(&line);
            const bool ok = stream.atEnd() && !gotLine && line == ZString("kept")
                && stream.readAll().isNull() && stream.readLine().isNull()
                && stream.status() == ZTextStream::StatusOk;
            exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^(ZTextStream: No device\n){6}$");
}

TEST(ZTextStreamDevice, WriteToAFullFileSystemIsReported)
{
    ZFile full(ZString::fromLatin1("/dev/full"));
    if (!full.open(ZIODevice::WriteOnly))
        GTEST_SKIP() << "/dev/full cannot be opened here";
    ZTextStream stream(&full);
    // More than the stream and the file device buffer: the write reaches the disk.
    stream << ZString(20000, ZChar('x'));
    stream.flush();
    EXPECT_EQ(stream.status(), ZTextStream::StatusWriteFailed);
}

} // namespace
