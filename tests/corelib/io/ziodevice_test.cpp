/*
 * Checks the ZIODevice base class through an in-memory device that logs each readData, writeData
 * and seek call together with the medium position at that moment. The tests drive the public calls
 * and compare the bytes that come back; where buffering matters they also compare the logged
 * transfers, so a lost or extra refill shows even when the data are right. Contents mostly come
 * from counting(), where a byte's value follows from its offset, so misplaced data differ from the
 * expected text. Table-driven tests build a new device for each case, so neither read-ahead nor
 * log carries over.
 */
#include "ziodevice.h"
#include "ziodevice_p.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A device over a std::string that records every call the device base makes.
// Random access by default; as a sequential device it hands out at most
// `pieceSize` bytes per readData (a pipe delivering data in pieces).
class ScriptedDevice : public ZIODevice
{
public:
    // An aggregate, so an expected log can be written as brace lists such as { 'r', 16384, 0 }:
    // 16384 bytes asked for while the medium stood at 0.
    struct Call
    {
        char kind; // 'r' readData, 'w' writeData, 's' seek
        zint64 size; // bytes asked for (r, w) or position (s)
        zint64 at; // medium position when the call came
        // Comparing two vectors of calls needs this. The position counts as well, so a transfer of
        // the right size from the wrong place is a mismatch.
        bool operator==(const Call &other) const
        {
            return kind == other.kind && size == other.size && at == other.at;
        }
    };

    explicit ScriptedDevice(std::string bytes, bool sequential = false)
        : medium(std::move(bytes)), sequential(sequential)
    { }

    bool isSequential() const override { return sequential; }
    // A sequential device leaves the answer to the base, which reports the bytes it holds in the
    // read-ahead: 0 before the first read, 17 after one byte of an 18-byte medium was read.
    zint64 size() const override { return sequential ? ZIODevice::size() : zint64(medium.size()); }
    bool seek(zint64 pos) override
    {
        // Logged before any check, so a refused seek leaves an entry too, with the position the
        // medium had before the call.
        calls.push_back({ 's', pos, zint64(mediumPos) });
        // The medium moves only when the device is open, random access and the target is not
        // negative. A negative value would wrap in the unsigned mediumPos, and a refused seek has
        // to leave the medium where it was.
        if (pos >= 0 && !sequential && isOpen())
            mediumPos = pos;
        // Reached on every path, since the base gives the warnings for refused seeks and brings
        // its own position and read-ahead up to date.
        return ZIODevice::seek(pos);
    }

    // Device reads that moved bytes (zero-length probes left out).
    std::vector<Call> transfers() const
    {
        std::vector<Call> result;
        for (const Call &call : calls) {
            // The test is on the bytes asked for, not on those delivered: a read that fails or
            // meets the end of the medium is kept, and so are writes.
            if (call.kind != 's' && call.size != 0)
                result.push_back(call);
        }
        return result;
    }
    int probes() const
    {
        int count = 0;
        for (const Call &call : calls)
            count += call.kind == 'r' && call.size == 0;
        return count;
    }

    // peek and skip go through d, the internal object of the base, and so share its read-ahead
    // with the ordinary reads.
    ZByteArray peek(zint64 maxSize) { return d->peek(maxSize); }
    zint64 skip(zint64 maxSize) { return d->skip(maxSize); }
    // Lets a test set the error text as a device would on a failure, to follow what close() and
    // the next open() do with it.
    void fail(const char *text) { setErrorString(ZString(text)); }
    using ZIODevice::setOpenMode;

    std::string medium;
    // Where the medium stands, which is not pos(): read-ahead runs in front of the reader. After a
    // 10-byte buffered read of a 40000-byte medium, pos() is 10 and this is 16384. Sequential
    // writes don't move it.
    size_t mediumPos = 0;
    bool sequential;
    // The default is larger than each medium used here, so it limits nothing until a test lowers
    // it.
    zint64 pieceSize = 1 << 30;
    // While set, readData logs the call and returns -1 without moving the medium; bytes already in
    // the read-ahead are not affected.
    bool readFails = false;
    // Grows over the whole life of the device; neither open nor close empties it. A test
    // interested in one step notes the size before that step.
    std::vector<Call> calls;

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        // Logged before the failure check and before the position moves, so failed reads count and
        // the entry holds the start of the read.
        calls.push_back({ 'r', maxSize, zint64(mediumPos) });
        if (readFails)
            return -1;
        const size_t left = mediumPos < medium.size() ? medium.size() - mediumPos : 0;
        // The smallest of the three limits wins: with 5 bytes in the medium and a pieceSize of 3,
        // large requests get 3 bytes, then 2, then 0. At the end the answer is thus 0, while -1 is
        // kept for failure.
        const size_t count = size_t(std::min({ maxSize, zint64(left), pieceSize }));
        medium.copy(data, count, mediumPos);
        mediumPos += count;
        return zint64(count);
    }
    zint64 writeData(const char *data, zint64 maxSize) override
    {
        calls.push_back({ 'w', maxSize, zint64(mediumPos) });
        // A sequential write goes to the end of the medium and leaves mediumPos alone, because
        // there it marks only how far reading has come.
        if (sequential) {
            medium.append(data, size_t(maxSize));
            return maxSize;
        }
        // Makes room up to the end of the write: 5 bytes at position 6 of a 10-byte medium make it
        // 11 long. The replace below then swaps equal lengths, so nothing behind the written range
        // shifts.
        if (mediumPos + size_t(maxSize) > medium.size())
            medium.resize(mediumPos + size_t(maxSize));
        medium.replace(mediumPos, size_t(maxSize), data, size_t(maxSize));
        mediumPos += size_t(maxSize);
        return maxSize;
    }
};

// Byte i is 'a' + i % 26, so a shorter result is a prefix of a longer one. A whole refill of 16384
// bytes shifts the letters by 4 (16384 = 630 * 26 + 4), so a refill left out or delivered twice is
// visible.
std::string counting(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

std::string readString(ZIODevice &device, zint64 maxSize)
{
    std::string bytes(size_t(maxSize), '\0');
    const zint64 got = device.read(&bytes[0], maxSize);
    // An error (-1) and the end of the data (0) both become an empty string. Tests that must tell
    // them apart call read() themselves.
    bytes.resize(got > 0 ? size_t(got) : 0);
    return bytes;
}

// Built from pointer and size, so zero bytes inside the data survive. A null array and an empty
// one look the same afterwards, which is why the tests ask isNull() separately.
std::string str(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Returns everything written to stderr during the action, not just warnings, so an exact
// comparison also rules out a second message. Google Test allows one stderr capture at a time: the
// action must not start another.
std::string capturedWarnings(const std::function<void()> &action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

TEST(ZIODeviceTest, SmallReadsAreServedFromOneRefillOf16384Bytes)
{
    ScriptedDevice device(counting(40000));
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));

    std::string all;
    // 200 reads of 100 bytes end exactly at 20000. The read at 16300 crosses the refill border: 84
    // bytes come from the first read-ahead and 16 from the second.
    while (all.size() < 20000)
        all += readString(device, 100);
    EXPECT_EQ(all, counting(20000));
    EXPECT_EQ(device.pos(), 20000);
    const std::vector<ScriptedDevice::Call> refills = { { 'r', 16384, 0 }, { 'r', 16384, 16384 } };
    EXPECT_EQ(device.transfers(), refills);

    // One-byte reads take the byte from the read-ahead without a device call.
    char c = 0;
    EXPECT_EQ(device.read(&c, 1), 1);
    EXPECT_EQ(c, counting(20001)[20000]);
    EXPECT_EQ(device.transfers().size(), 2u);
    // Counts the read-ahead and the rest of the medium together: 32768 - 20001 = 12767 bytes are
    // buffered and 7232 are still in the medium, 19999 in all.
    EXPECT_EQ(device.bytesAvailable(), 40000 - 20001);
}

TEST(ZIODeviceTest, LargeAndUnbufferedReadsGoStraightToTheDevice)
{
    struct Case
    {
        const char *name;
        ZIODevice::OpenMode mode;
        // Sizes of successive reads on one device; transfers is the exact log they must leave, in
        // order.
        std::vector<zint64> reads;
        std::vector<ScriptedDevice::Call> transfers;
    };
    const Case cases[] = {
        { "16384 at once", ZIODevice::ReadOnly, { 16384 }, { { 'r', 16384, 0 } } },
        { "20000 at once", ZIODevice::ReadOnly, { 20000 }, { { 'r', 20000, 0 } } },
        // The read-ahead's 16374 bytes come first; the 23626 still wanted are at
        // least one refill's worth, so they go straight into the caller's memory.
        { "after a refill", ZIODevice::ReadOnly, { 10, 40000 },
            { { 'r', 16384, 0 }, { 'r', 23626, 16384 } } },
        // Fewer than 16384 still wanted after the read-ahead: one more refill.
        { "refill for the rest", ZIODevice::ReadOnly, { 10, 20000 },
            { { 'r', 16384, 0 }, { 'r', 16384, 16384 } } },
        { "unbuffered", ZIODevice::ReadOnly | ZIODevice::Unbuffered, { 10, 5 },
            { { 'r', 10, 0 }, { 'r', 5, 10 } } },
        // At the end the device answers short, which ends the read.
        { "past the end", ZIODevice::ReadOnly, { 70000 }, { { 'r', 70000, 0 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice device(counting(60000));
        ASSERT_TRUE(device.open(c.mode));
        std::string all;
        for (zint64 size : c.reads)
            all += readString(device, size);
        // The expected text takes its length from what arrived, so the same check serves the read
        // that asks for 70000 bytes of a 60000-byte medium.
        EXPECT_EQ(all, counting(all.size()));
        // The position counts delivered bytes, not buffered ones: after reads of 10 and 20000 it
        // is 20010, though the medium already stands at 32768.
        EXPECT_EQ(device.pos(), zint64(all.size()));
        EXPECT_EQ(device.transfers(), c.transfers);
    }
}

// Text mode removes each '\r', not only one in front of a '\n'. A read whose bytes were all
// dropped must not pass for the end of the data while the medium has more, so it has to go on
// reading.
TEST(ZIODeviceTest, TextModeDropsCarriageReturns)
{
    struct Case
    {
        const char *name;
        std::string medium;
        bool sequential;
        zint64 pieceSize;
        std::vector<zint64> reads;
        // One entry for each read. An empty one means that nothing was left: in the last case the
        // first read already delivered the 'z', so the second finds the end.
        std::vector<std::string> results;
    };
    const Case cases[] = {
        { "one byte skips CRs", "\r\r\nx", false, 1 << 30, { 1, 1 }, { "\n", "x" } },
        { "block read refills to the size asked", "ab\r\ncd", false, 1 << 30, { 10 },
            { "ab\ncd" } },
        { "only CRs", "\r\r\r", false, 1 << 30, { 3 }, { "" } },
        // A pipe delivering "ab\r" and then "\nc": the pair split across reads
        // still yields the '\n'.
        { "pair split across deliveries", "ab\r\nc", true, 3, { 5, 5 }, { "ab", "\nc" } },
        // 16384 carriage returns read straight into the caller are all dropped,
        // so the read goes on to the 'z'.
        { "large read straight into the caller", std::string(20000, '\r') + "z", false, 1 << 30,
            { 16384, 16384 }, { "z", "" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice device(c.medium, c.sequential);
        device.pieceSize = c.pieceSize;
        ASSERT_TRUE(device.open(ZIODevice::ReadOnly | ZIODevice::Text));
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(readString(device, c.reads[i]), c.results[i]) << "read " << i;
    }
}

TEST(ZIODeviceTest, OneByteReadInTextModeLeavesTheRestBuffered)
{
    ScriptedDevice device("\r\r\nx");
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly | ZIODevice::Text));
    char c = 0;
    ASSERT_EQ(device.read(&c, 1), 1);
    EXPECT_EQ(c, '\n');
    // The position counts bytes of the medium, dropped ones included: two '\r' and the '\n' make
    // 3, though the caller received one byte.
    EXPECT_EQ(device.pos(), 3);
    EXPECT_EQ(device.bytesAvailable(), 1);
    const size_t transfers = device.transfers().size();
    ASSERT_EQ(device.read(&c, 1), 1);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(device.transfers().size(), transfers); // from the read-ahead
    EXPECT_TRUE(device.atEnd());
}

TEST(ZIODeviceTest, ReadLineHonoursLimitsAndLineEndings)
{
    struct Case
    {
        const char *name;
        std::string medium;
        ZIODevice::OpenMode extraMode;
        // A limit includes the terminating zero byte, as in the overload that fills caller memory,
        // so 5 gives at most 4 bytes and 2 gives one.
        zint64 maxSize; // 0: no limit
        std::vector<std::string> lines;
    };
    // 40001 bytes, more than two refills of 16384, so the line has to be put together from several
    // pieces.
    const std::string longLine = counting(40000) + "\n";
    const Case cases[] = {
        { "CR LF kept", "a\r\nb", 0, 0, { "a\r\n", "b", "" } },
        { "CR LF folded in text mode", "a\r\nb", ZIODevice::Text, 0, { "a\n", "b", "" } },
        { "limit cuts the line", "abcdefgh\nij", 0, 5, { "abcd", "efgh", "\n", "ij" } },
        { "limit 2 gives one byte", "ab\n", 0, 2, { "a", "b", "\n", "" } },
        { "longer than the read-ahead", longLine + "tail", 0, 0, { longLine, "tail", "" } },
        { "unbuffered", "one\ntwo\n", ZIODevice::Unbuffered, 0, { "one\n", "two\n", "" } },
    };
    for (bool sequential : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sequential ? " (sequential)" : ""));
            ScriptedDevice device(c.medium, sequential);
            ASSERT_TRUE(device.open(ZIODevice::ReadOnly | c.extraMode));
            zint64 consumed = 0;
            for (const std::string &line : c.lines) {
                const ZByteArray got = device.readLine(c.maxSize);
                EXPECT_EQ(str(got), line);
                // A null array means that no data were left. A blank line can't be mistaken for
                // it, because the line keeps its '\n' and so is never empty.
                EXPECT_EQ(got.isNull(), line.empty());
                consumed += zint64(line.size());
            }
            // Elsewhere the position differs from the bytes returned: a sequential device stays at
            // 0, and in text mode "a\r\nb" returns 3 bytes while the position moves by 4.
            if (!sequential && !(c.extraMode & ZIODevice::Text)) {
                EXPECT_EQ(device.pos(), consumed);
            }
        }
    }
}

TEST(ZIODeviceTest, ReadLineIntoCallerMemory)
{
    ScriptedDevice device("xy\nz");
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));
    char line[8];
    // The filler has no zero byte, so the string comparisons below hold only if readLine writes
    // the terminator itself.
    memset(line, '#', sizeof line);
    EXPECT_EQ(device.readLine(line, 2), 1);
    EXPECT_STREQ(line, "x");
    EXPECT_EQ(device.readLine(line, sizeof line), 2);
    EXPECT_STREQ(line, "y\n");
    // Only "z" is left, with no line end, so no complete line is available; readLine still hands
    // out the rest, and reports -1 only after that.
    EXPECT_FALSE(device.canReadLine());
    EXPECT_EQ(device.readLine(line, sizeof line), 1);
    EXPECT_STREQ(line, "z");
    EXPECT_EQ(device.readLine(line, sizeof line), -1);
}

TEST(ZIODeviceTest, MisuseWarnsWithTheDeviceFormat)
{
    struct Case
    {
        const char *warning;
        ZIODevice::OpenMode mode; // NotOpen: the device stays closed
        bool sequential;
        // Turns each kind of result into a number for the table: a refused seek gives 0, and a
        // null array from readLine gives 1.
        std::function<zint64(ScriptedDevice &)> action;
        zint64 result;
    };
    char buf[16];
    const Case cases[] = {
        { "ZIODevice::read: Called with maxSize < 0", ZIODevice::ReadOnly, false,
            [&](ScriptedDevice &d) { return d.read(buf, -1); }, -1 },
        { "ZIODevice::read: device not open", ZIODevice::NotOpen, false,
            [&](ScriptedDevice &d) { return d.read(buf, 4); }, -1 },
        { "ZIODevice::read: WriteOnly device", ZIODevice::WriteOnly, false,
            [&](ScriptedDevice &d) { return d.read(buf, 1); }, -1 },
        { "ZIODevice::readLine: Called with maxSize < 2", ZIODevice::ReadOnly, false,
            [&](ScriptedDevice &d) { return d.readLine(buf, 1); }, -1 },
        { "ZIODevice::readLine: Called with maxSize < 0", ZIODevice::ReadOnly, false,
            [&](ScriptedDevice &d) { return zint64(d.readLine(-1).isNull()); }, 1 },
        { "ZIODevice::write: device not open", ZIODevice::NotOpen, false,
            [&](ScriptedDevice &d) { return d.write("x"); }, -1 },
        { "ZIODevice::write: ReadOnly device", ZIODevice::ReadOnly, false,
            [&](ScriptedDevice &d) { return d.write("x"); }, -1 },
        { "ZIODevice::write: Called with maxSize < 0", ZIODevice::WriteOnly, false,
            [&](ScriptedDevice &d) { return d.write("x", -1); }, -1 },
        { "ZIODevice::seek: Cannot call seek on a sequential device", ZIODevice::ReadOnly, true,
            [&](ScriptedDevice &d) { return zint64(d.seek(1)); }, 0 },
        { "ZIODevice::seek: The device is not open", ZIODevice::NotOpen, false,
            [&](ScriptedDevice &d) { return zint64(d.seek(1)); }, 0 },
        { "ZIODevice::seek: Invalid pos: -1", ZIODevice::ReadOnly, false,
            [&](ScriptedDevice &d) { return zint64(d.seek(-1)); }, 0 },
        { "ZIODevice::setTextModeEnabled: The device is not open", ZIODevice::NotOpen, false,
            [&](ScriptedDevice &d) {
                // The setter returns nothing, so the open mode stands in as the result: it must
                // still be 0, with no Text flag added to a closed device.
                d.setTextModeEnabled(true);
                return zint64(d.openMode());
            },
            0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        ScriptedDevice device("abcdef", c.sequential);
        if (c.mode != ZIODevice::NotOpen) {
            ASSERT_TRUE(device.open(c.mode));
        }
        // Taken after the open, so calls made while opening don't count. One more is allowed below
        // because ScriptedDevice::seek logs before the base refuses.
        const size_t callsBefore = device.calls.size();
        zint64 result = 0;
        EXPECT_EQ(
            capturedWarnings([&] { result = c.action(device); }), std::string(c.warning) + "\n");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(device.pos(), 0);
        EXPECT_TRUE(device.transfers().empty());
        EXPECT_LE(device.calls.size(), callsBefore + 1); // at most the seek itself
    }
}

TEST(ZIODeviceTest, SeekWithinTheReadAheadKeepsTheRest)
{
    ScriptedDevice device(counting(1000));
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));
    EXPECT_EQ(readString(device, 10), counting(10));
    ASSERT_EQ(device.transfers().size(), 1u);

    // The read-ahead holds the whole medium with 10 bytes used, so going to 100 only passes over
    // 90 buffered bytes.
    ASSERT_TRUE(device.seek(100));
    EXPECT_EQ(readString(device, 10), counting(110).substr(100));
    EXPECT_EQ(device.transfers().size(), 1u); // still the first refill

    // Backwards the read-ahead is dropped and refilled from the new position.
    ASSERT_TRUE(device.seek(5));
    EXPECT_EQ(readString(device, 5), counting(10).substr(5));
    // The log shows the size asked for: the second refill requests 16384 bytes at position 5
    // although 995 are left.
    const std::vector<ScriptedDevice::Call> expected = { { 'r', 16384, 0 }, { 'r', 16384, 5 } };
    EXPECT_EQ(device.transfers(), expected);

    // A refused seek changes nothing.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(device.seek(-1));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(device.pos(), 10);
    EXPECT_EQ(readString(device, 3), counting(13).substr(10));
}

TEST(ZIODeviceTest, WriteDropsTheOverwrittenReadAhead)
{
    ScriptedDevice device("0123456789");
    ASSERT_TRUE(device.open(ZIODevice::ReadWrite));
    // Reading one byte pulls all ten into the read-ahead, so the medium stands at 10 while the
    // logical position is 1. The write below has to make up for that difference.
    EXPECT_EQ(readString(device, 1), "0");
    EXPECT_EQ(device.write("AB"), 2);
    EXPECT_EQ(device.pos(), 3);
    EXPECT_EQ(device.medium, "0AB3456789");
    // The device was moved back to the logical position before writing.
    const std::vector<ScriptedDevice::Call> transfers = { { 'r', 16384, 0 }, { 'w', 2, 1 } };
    EXPECT_EQ(device.transfers(), transfers);
    // The bytes after the write still come from the read-ahead.
    EXPECT_EQ(readString(device, 3), "345");
    EXPECT_EQ(device.transfers().size(), 2u);
    // Writing beyond what the read-ahead holds empties it.
    EXPECT_EQ(device.write("WXYZ1"), 5);
    EXPECT_EQ(device.medium, "0AB345WXYZ1");
    EXPECT_EQ(device.bytesAvailable(), 0);
    EXPECT_TRUE(device.atEnd());
}

TEST(ZIODeviceTest, DeviceErrorsReturnMinusOneOnlyWhenNothingCame)
{
    ScriptedDevice device(counting(100));
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));
    EXPECT_EQ(readString(device, 10), counting(10));
    device.readFails = true;
    char buf[200];
    // The 90 buffered bytes are returned although the device then fails, since -1 would lose them.
    // The next read has nothing buffered and reports the failure.
    EXPECT_EQ(device.read(buf, 200), 90); // the read-ahead, then the failing device
    EXPECT_EQ(device.read(buf, 10), -1);
}

TEST(ZIODeviceTest, ReadAll)
{
    {
        ScriptedDevice empty("", true);
        ASSERT_TRUE(empty.open(ZIODevice::ReadOnly));
        EXPECT_TRUE(empty.readAll().isNull());
    }
    {
        // A sequential device in pieces: read until the device has nothing more.
        ScriptedDevice pipe(counting(50000), true);
        // 50000 bytes arrive in 8 deliveries, the last one short of 7000, so a delivery smaller
        // than the request must not end readAll.
        pipe.pieceSize = 7000;
        ASSERT_TRUE(pipe.open(ZIODevice::ReadOnly));
        EXPECT_EQ(readString(pipe, 10), counting(10));
        EXPECT_EQ(str(pipe.readAll()), counting(50000).substr(10));
        EXPECT_EQ(pipe.pos(), 0);
    }
    {
        // Known size: one allocation and one device read for the rest.
        ScriptedDevice file(counting(50000));
        // Unbuffered, so no refill hides what readAll itself asks for: size less position, 50000 -
        // 100 = 49900.
        ASSERT_TRUE(file.open(ZIODevice::ReadOnly | ZIODevice::Unbuffered));
        EXPECT_EQ(readString(file, 100), counting(100));
        EXPECT_EQ(str(file.readAll()), counting(50000).substr(100));
        const std::vector<ScriptedDevice::Call> transfers
            = { { 'r', 100, 0 }, { 'r', 49900, 100 } };
        EXPECT_EQ(file.transfers(), transfers);
        EXPECT_TRUE(file.readAll().isNull());
    }
}

TEST(ZIODeviceTest, OpenCloseAndErrorText)
{
    ScriptedDevice device("abc");
    EXPECT_EQ(device.errorString(), "Unknown error");
    EXPECT_TRUE(device.atEnd());

    // Append puts the position at the end of the existing bytes, 3 for "abc", so the write extends
    // the medium instead of overwriting it.
    ASSERT_TRUE(device.open(ZIODevice::WriteOnly | ZIODevice::Append));
    EXPECT_EQ(device.pos(), 3);
    EXPECT_EQ(device.write("de"), 2);
    EXPECT_EQ(device.medium, "abcde");

    device.fail("disk on fire");
    device.close();
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.pos(), 0);
    // close() keeps the error text, so a caller can still ask for the reason afterwards; only the
    // next open() resets it.
    EXPECT_EQ(device.errorString(), "disk on fire");
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));
    EXPECT_EQ(device.errorString(), "Unknown error");

    device.setTextModeEnabled(true);
    EXPECT_EQ(device.openMode(), ZIODevice::ReadOnly | ZIODevice::Text);
    device.setTextModeEnabled(false);
    EXPECT_EQ(device.openMode(), ZIODevice::ReadOnly);
    // ScriptedDevice overrides none of the waiting calls, so these are the answers of the base: no
    // waiting, and no bytes pending.
    EXPECT_FALSE(device.waitForReadyRead(100));
    EXPECT_FALSE(device.waitForBytesWritten(100));
    EXPECT_EQ(device.bytesToWrite(), 0);
}

TEST(ZIODeviceTest, SequentialDevicesKeepPositionZero)
{
    ScriptedDevice pipe("line one\nline two\n", true);
    ASSERT_TRUE(pipe.open(ZIODevice::ReadOnly));
    EXPECT_EQ(pipe.size(), 0);
    // The medium holds two lines, but only the read-ahead is searched and nothing has been read
    // yet. The one-byte read below buffers all 18 bytes, and then the answer is true.
    EXPECT_FALSE(pipe.canReadLine());
    char c;
    ASSERT_EQ(pipe.read(&c, 1), 1);
    EXPECT_EQ(pipe.pos(), 0);
    EXPECT_TRUE(pipe.canReadLine());
    EXPECT_EQ(pipe.bytesAvailable(), 17);
    EXPECT_EQ(pipe.size(), 17);
    EXPECT_EQ(str(pipe.readLine()), "ine one\n");
    EXPECT_FALSE(pipe.atEnd());
    EXPECT_EQ(str(pipe.readAll()), "line two\n");
    EXPECT_TRUE(pipe.atEnd());
}

TEST(ZIODeviceTest, SetOpenModeKeepsTheReadAheadWhileReadable)
{
    ScriptedDevice pipe("a\r\nb", true);
    ASSERT_TRUE(pipe.open(ZIODevice::ReadOnly));
    EXPECT_EQ(readString(pipe, 1), "a");
    // The '\r' was buffered before text mode was on and is still dropped, because the mode in
    // force when bytes are handed out decides. All 3 buffered bytes therefore count as available.
    pipe.setOpenMode(ZIODevice::ReadOnly | ZIODevice::Text);
    EXPECT_EQ(pipe.bytesAvailable(), 3);
    EXPECT_EQ(readString(pipe, 5), "\nb");

    pipe.setOpenMode(ZIODevice::WriteOnly);
    EXPECT_EQ(
        capturedWarnings([&] { readString(pipe, 1); }), "ZIODevice::read: WriteOnly device\n");
    EXPECT_EQ(pipe.write("x"), 1);
    EXPECT_EQ(pipe.medium, "a\r\nbx");
}

TEST(ZIODeviceTest, PeekAndSkipLeaveOrMoveThePosition)
{
    struct Case
    {
        const char *name;
        bool sequential;
        ZIODevice::OpenMode mode;
    };
    const Case cases[] = {
        { "buffered", false, ZIODevice::ReadOnly },
        { "unbuffered", false, ZIODevice::ReadOnly | ZIODevice::Unbuffered },
        { "sequential", true, ZIODevice::ReadOnly },
    };
    // The same steps run on each kind of device: after 2 + 3 bytes read and 9000 skipped the
    // position is 9005, and three more bytes lead to 9008.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice device(counting(10000), c.sequential);
        ASSERT_TRUE(device.open(c.mode));
        EXPECT_EQ(readString(device, 2), "ab");
        EXPECT_EQ(str(device.peek(5)), "cdefg");
        EXPECT_EQ(str(device.peek(5)), "cdefg");
        EXPECT_EQ(device.pos(), c.sequential ? 0 : 2);
        EXPECT_EQ(readString(device, 3), "cde");
        EXPECT_EQ(device.skip(9000), 9000);
        EXPECT_EQ(readString(device, 3), counting(9008).substr(9005));
        // Asking beyond the end skips what is there, 992 bytes, and returns that number instead of
        // failing.
        EXPECT_EQ(device.skip(9000), 10000 - 9008);
        EXPECT_TRUE(device.peek(4).isNull());
    }
}

} // namespace
