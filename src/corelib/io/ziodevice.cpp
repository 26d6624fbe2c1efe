/*
 * Turns a subclass's readData(), writeData() and readLineData() into positioned reads, line reads
 * and writes, with a ring buffer as read-ahead. Two positions carry the bookkeeping on
 * random-access devices: pos is where the caller is, devicePos is where the medium is taken to be,
 * and they drift apart when the read-ahead is filled. An access that needs the medium compares the
 * two and seeks when they differ. Sequential devices leave both alone. open() must run before
 * reading or writing, since it sets the mode and creates the read-ahead.
 */
#include "ziodevice.h"

#include "ziodevice_p.h"
#include "zlogging.h"

#include <string.h>

#include <algorithm>

namespace {

constexpr zint64 MaxByteArraySize = ZRingBuffer::MaxByteArraySize;
constexpr int DefaultReadBufferChunkSize = 16384;
constexpr int SkipScratchSize = 4096;

// Removes every '\r' from [begin, end) by moving the other bytes down; the new end.
char *dropCarriageReturns(char *begin, char *end)
{
    // out cannot overtake in, so the move is done in place: "a\r\nb" becomes "a\nb" and the result
    // is one byte shorter.
    char *out = begin;
    for (const char *in = begin; in < end; ++in) {
        if (*in != '\r')
            *out++ = *in;
    }
    return out;
}

// A "\r\n" ending of the count bytes at data becomes "\n"; the new count.
zint64 foldLineEnding(char *data, zint64 count)
{
    // "ab\r\n" with count 4 becomes "ab\n" with count 3. A lone "\n" stays, and so does a '\r'
    // elsewhere in the line.
    if (count > 1 && data[count - 1] == '\n' && data[count - 2] == '\r') {
        data[count - 2] = '\n';
        data[count - 1] = '\0';
        return count - 1;
    }
    return count;
}

} // namespace

// Every warning of the device classes leaves through the core's message output.
void zIODeviceWarning(const char *text)
{
    // Passed as an argument and not as the format, so a percent sign in text is printed as it
    // stands.
    zWarning("%s", text);
}

// --- ZIODevicePrivate ---

ZIODevicePrivate::ZIODevicePrivate()
    : openMode(ZIODevice::NotOpen),
      buffer(nullptr),
      writeBuffer(nullptr),
      pos(0),
      devicePos(0),
      readChannelCount(0),
      writeChannelCount(0),
      currentReadChannel(0),
      currentWriteChannel(0),
      readBufferChunkSize(DefaultReadBufferChunkSize),
      writeBufferChunkSize(0),
      baseReadLineDataCalled(false),
      accessMode(0),
      q(nullptr)
{ }

ZIODevicePrivate::~ZIODevicePrivate() = default;

bool ZIODevicePrivate::putCharHelper(char c)
{
    return q->write(&c, 1) == 1;
}

zint64 ZIODevicePrivate::peek(char *data, zint64 maxSize)
{
    return read(data, maxSize, true);
}

ZByteArray ZIODevicePrivate::peek(zint64 maxSize)
{
    // The size must fit a ZByteArray, which counts in int; the casts below rely on it.
    Z_ASSERT(maxSize >= 0 && maxSize < MaxByteArraySize);
    ZByteArray result(int(maxSize), Zu::Uninitialized);
    const zint64 readBytes = read(result.data(), maxSize, true);
    if (readBytes <= 0)
        result.clear();
    else if (readBytes < maxSize)
        result.resize(int(readBytes));
    return result;
}

// Skips by reading into a scratch buffer, so positions, read-ahead and text mode behave as in a
// normal read. For 5000 bytes the steps are 4096 and 904.
zint64 ZIODevicePrivate::skip(zint64 maxSize)
{
    char scratch[SkipScratchSize];
    zint64 skipped = 0;
    while (skipped < maxSize) {
        const zint64 step = std::min(zint64(SkipScratchSize), maxSize - skipped);
        const zint64 readBytes = q->read(scratch, step);
        if (readBytes < step) {
            // A short step ends the skip. An error is passed on when nothing was skipped before
            // it; after that the bytes already skipped count: 4096, then -1, gives 4096.
            if (skipped == 0)
                return readBytes;
            return readBytes == -1 ? skipped : skipped + readBytes;
        }
        skipped += readBytes;
    }
    return skipped;
}

bool ZIODevicePrivate::isSequential()
{
    // The virtual isSequential() is asked once and remembered as 1 or 2. open() and setOpenMode()
    // put it back to 0, so the answer may change between openings.
    if (accessMode == 0)
        accessMode = q->isSequential() ? 1 : 2;
    return accessMode == 1;
}

// buffer points into readBuffers, whose elements may move or vanish when the count changes, so it
// is dropped first and taken again at the end. A count of 0 discards the read-ahead and leaves
// buffer null.
void ZIODevicePrivate::setReadChannelCount(int count)
{
    // A read-ahead that stays keeps its bytes: pos already counts them.
    buffer = nullptr;
    if (readBuffers.size() > count)
        readBuffers.resize(count);
    while (readBuffers.size() < count)
        readBuffers.append(ZRingBuffer(readBufferChunkSize));
    if (count > 0)
        buffer = &readBuffers[0];
    readChannelCount = count;
}

void ZIODevicePrivate::setWriteChannelCount(int count)
{
    // An existing write buffer stays: a subclass that buffers writes empties it.
    if (writeBufferChunkSize != 0) {
        // A chunk size of 0, the constructor's value, means no write buffer at all: writeBuffer
        // stays null and bytesToWrite() reports 0.
        while (writeBuffers.size() < count)
            writeBuffers.append(ZRingBuffer(writeBufferChunkSize));
    }
    writeBuffer = writeBuffers.isEmpty() ? nullptr : &writeBuffers[0];
    writeChannelCount = count;
}

// Keeps the front of the read-ahead at pos. With pos 100 and 50 bytes held, moving to 120 frees 20
// and keeps 30; moving to 150 or back to 90 clears them all.
void ZIODevicePrivate::seekBuffer(zint64 newPos)
{
    const zint64 offset = newPos - pos;
    pos = newPos;
    if (!buffer)
        return;
    if (offset >= 0 && offset < buffer->size())
        buffer->free(offset);
    else
        buffer->clear();
}

// The core loop behind read() and peek(). Each pass takes what the read-ahead has, then goes to
// the medium if more is wanted. Returns the bytes delivered, fewer at the end of the data, or -1
// when the medium failed before anything was read.
zint64 ZIODevicePrivate::read(char *data, zint64 maxSize, bool peeking)
{
    const bool buffered = (openMode & ZIODevice::Unbuffered) == 0;
    const bool sequential = isSequential();
    // Peeking on a buffered or sequential device copies out of the read-ahead and
    // leaves it there; bytes fetched for it go into the read-ahead too.
    const bool keepDataInBuffer = peeking && (sequential || buffered);
    const zint64 savedPos = pos;
    zint64 readSoFar = 0;
    zint64 peekedFromBuffer = 0;
    bool madeBufferReadsOnly = true;
    bool deviceAtEof = false;
    char *passStart = data;

    for (;;) {
        // 1. What the read-ahead holds.
        if (buffer) {
            // A peek leaves the bytes in place, so peekedFromBuffer remembers how far earlier
            // passes got; without it a second pass would copy the same bytes again.
            const zint64 fromBuffer = keepDataInBuffer
                ? buffer->peek(data, maxSize, peekedFromBuffer)
                : buffer->read(data, maxSize);
            peekedFromBuffer += keepDataInBuffer ? fromBuffer : 0;
            if (fromBuffer > 0) {
                if (!sequential)
                    pos += fromBuffer;
                readSoFar += fromBuffer;
                data += fromBuffer;
                maxSize -= fromBuffer;
            }
        }

        // 2. The medium: straight into the caller's memory, or one refill.
        if (maxSize > 0 && !deviceAtEof) {
            // Also stands for a failed seek, which is then treated like a failed read.
            zint64 readFromDevice = -1;
            if (sequential || pos == devicePos || q->seek(pos)) {
                madeBufferReadsOnly = false;
                // Large requests bypass the read-ahead and save a copy. A peek that must keep its
                // bytes may not, as they would be gone from the medium or from the buffer's order.
                if ((!buffered || maxSize >= readBufferChunkSize) && !keepDataInBuffer) {
                    readFromDevice = q->readData(data, maxSize);
                    // A short read ends the visits to the medium for this call; what the
                    // read-ahead holds can still be taken.
                    deviceAtEof = readFromDevice != maxSize;
                    if (readFromDevice > 0) {
                        readSoFar += readFromDevice;
                        data += readFromDevice;
                        maxSize -= readFromDevice;
                        if (!sequential) {
                            pos += readFromDevice;
                            devicePos += readFromDevice;
                        }
                    }
                } else {
                    // An unbuffered device is asked for no more than the caller wants, so no
                    // surplus is left behind in the read-ahead.
                    const zint64 bytesToBuffer = buffered
                        ? zint64(readBufferChunkSize)
                        : std::min(zint64(readBufferChunkSize), maxSize);
                    char *space = buffer->reserve(bytesToBuffer);
                    readFromDevice = q->readData(space, bytesToBuffer);
                    deviceAtEof = readFromDevice != bytesToBuffer;
                    // Gives back the reserved space that was not filled: 300 bytes read into 16384
                    // chop 16084, and an error chops everything.
                    buffer->chop(bytesToBuffer - std::max(readFromDevice, zint64(0)));
                    if (readFromDevice > 0) {
                        if (!sequential)
                            devicePos += readFromDevice;
                        // pos has not moved yet; the next pass delivers from the refill. Reading
                        // 100 bytes from an empty read-ahead moves devicePos by 16384 and pos by
                        // 100, with 16284 left over.
                        continue;
                    }
                }
            }
            if (readFromDevice < 0 && readSoFar == 0)
                return -1;
        }

        // 3. Text mode: drop the carriage returns of this pass and go round again,
        // so that the caller still gets as many bytes as are there.
        if ((openMode & ZIODevice::Text) && passStart < data) {
            char *end = dropCarriageReturns(passStart, data);
            const zint64 dropped = data - end;
            // Dropped bytes become room again. Asked for 4 bytes of "a\r\nbc", a first pass that
            // yields "a\r\nb" shrinks to 3, and the next one fetches "c".
            maxSize += dropped;
            readSoFar -= dropped;
            data = end;
            passStart = data;
            continue;
        }
        break;
    }

    if (keepDataInBuffer) {
        pos = savedPos;
    } else if (peeking) {
        // The medium stays where it is; the next access seeks back.
        seekBuffer(savedPos);
    }
    // A call for zero bytes tells the subclass that the read-ahead has run empty without the
    // medium being touched. read() and readLine() do the same on their short paths.
    if (madeBufferReadsOnly && isBufferEmpty())
        q->readData(data, 0);
    return readSoFar;
}

void ZIODevicePrivate::checkWarnMessage(
    const ZIODevice *device, const char *function, const char *what)
{
    Z_UNUSED(device);
    ZByteArray text("ZIODevice::");
    text.append(function).append(": ").append(what);
    zIODeviceWarning(text.constData());
}

// --- ZIODevice ---

ZIODevice::ZIODevice() : ZIODevice(*new ZIODevicePrivate) { }

// Takes ownership of dd, which the destructor deletes, and sets the back pointer through which the
// private half calls the virtual methods.
ZIODevice::ZIODevice(ZIODevicePrivate &dd) : d(&dd)
{
    d->q = this;
}

ZIODevice::~ZIODevice()
{
    delete d;
}

ZIODevice::OpenMode ZIODevice::openMode() const noexcept
{
    return d->openMode;
}

void ZIODevice::setTextModeEnabled(bool enabled)
{
    if (!isOpen()) {
        ZIODevicePrivate::checkWarnMessage(this, "setTextModeEnabled", "The device is not open");
        return;
    }
    if (enabled)
        d->openMode |= Text;
    else
        d->openMode &= ~Text;
}

// Changes the mode of a device without starting over: unlike open(), it keeps pos and, while the
// device stays readable, the bytes in the read-ahead.
void ZIODevice::setOpenMode(OpenMode mode)
{
    d->openMode = mode;
    d->accessMode = 0;
    d->setReadChannelCount(isReadable() ? 1 : 0);
    d->setWriteChannelCount(isWritable() ? 1 : 0);
}

void ZIODevice::setErrorString(const ZString &text)
{
    d->errorString = text;
}

ZString ZIODevice::errorString() const
{
    if (d->errorString.isEmpty())
        return ZString("Unknown error");
    return d->errorString;
}

bool ZIODevice::isSequential() const
{
    return false;
}

bool ZIODevice::open(OpenMode mode)
{
    // The mode comes first because isReadable() and isWritable() below depend on it. With Append,
    // pos starts at the current size.
    d->openMode = mode;
    d->pos = (mode & Append) ? size() : 0;
    d->accessMode = 0;
    // The raw pointers are cleared before the lists they point into, and the channel counts then
    // build fresh, empty buffers.
    d->buffer = nullptr;
    d->readBuffers.clear();
    d->writeBuffer = nullptr;
    d->writeBuffers.clear();
    d->setReadChannelCount(isReadable() ? 1 : 0);
    d->setWriteChannelCount(isWritable() ? 1 : 0);
    d->errorString.clear();
    return true;
}

// A second call does nothing. The read-ahead is thrown away, while errorString survives so that it
// can still be asked for afterwards.
void ZIODevice::close()
{
    if (!isOpen())
        return;
    d->openMode = NotOpen;
    d->pos = 0;
    d->setReadChannelCount(0);
    // The write ring buffer itself stays; a subclass that buffers writes empties it.
    d->writeChannelCount = 0;
}

zint64 ZIODevice::pos() const
{
    return d->pos;
}

zint64 ZIODevice::size() const
{
    // size() and bytesAvailable() call each other, but on opposite branches: this one for
    // sequential devices, the other for random access, so they do not recurse endlessly.
    return d->isSequential() ? bytesAvailable() : 0;
}

bool ZIODevice::seek(zint64 pos)
{
    if (d->isSequential()) {
        ZIODevicePrivate::checkWarnMessage(this, "seek", "Cannot call seek on a sequential device");
        return false;
    }
    if (!isOpen()) {
        ZIODevicePrivate::checkWarnMessage(this, "seek", "The device is not open");
        return false;
    }
    if (pos < 0) {
        const ZByteArray text
            = "ZIODevice::seek: Invalid pos: " + ZByteArray::number(zlonglong(pos));
        zIODeviceWarning(text.constData());
        return false;
    }
    // Just the bookkeeping moves here. Bytes still held in the read-ahead now lie beyond
    // devicePos: after a seek to 120 with 30 bytes kept, draining them brings pos to 150, and the
    // next read from the medium seeks there.
    d->devicePos = pos;
    d->seekBuffer(pos);
    return true;
}

bool ZIODevice::atEnd() const
{
    return !isOpen() || (d->isBufferEmpty() && bytesAvailable() == 0);
}

bool ZIODevice::reset()
{
    return seek(0);
}

zint64 ZIODevice::bytesAvailable() const
{
    if (d->isSequential())
        return d->buffer ? d->buffer->size() : 0;
    // Counted from pos, so bytes waiting in the read-ahead are already included; a pos past the
    // end gives 0.
    return std::max(size() - d->pos, zint64(0));
}

zint64 ZIODevice::bytesToWrite() const
{
    return d->writeBuffer ? d->writeBuffer->size() : 0;
}

bool ZIODevice::canReadLine() const
{
    return d->buffer && d->buffer->canReadLine();
}

bool ZIODevice::waitForReadyRead(int msecs)
{
    Z_UNUSED(msecs);
    return false;
}

bool ZIODevice::waitForBytesWritten(int msecs)
{
    Z_UNUSED(msecs);
    return false;
}

zint64 ZIODevice::read(char *data, zint64 maxSize)
{
    // One byte: straight from the read-ahead, without the core loop.
    if (maxSize == 1 && d->buffer) {
        const bool sequential = d->isSequential();
        int c;
        // A '\r' skipped in text mode still moves pos, as it took up a byte on the medium. If the
        // read-ahead runs out before a byte is found, the general path below carries on.
        while ((c = d->buffer->getChar()) != -1) {
            if (!sequential)
                ++d->pos;
            if (c == '\r' && (d->openMode & Text))
                continue;
            *data = char(c);
            if (d->buffer->isEmpty())
                readData(data, 0);
            return 1;
        }
    }
    if (maxSize < 0) {
        ZIODevicePrivate::checkWarnMessage(this, "read", "Called with maxSize < 0");
        return -1;
    }
    if (!isReadable()) {
        ZIODevicePrivate::checkWarnMessage(
            this, "read", isOpen() ? "WriteOnly device" : "device not open");
        return -1;
    }
    return d->read(data, maxSize);
}

// Reads to the end and returns an empty array on failure. In text mode the result can be shorter
// than the space set aside, so it is cut to the count at the end.
ZByteArray ZIODevice::readAll()
{
    ZByteArray result;
    zint64 readBytes = 0;
    const zint64 knownSize = d->isSequential() ? 0 : size();

    if (knownSize != 0) {
        // Known size: one allocation, one read.
        const zint64 remaining = std::max(knownSize - d->pos, zint64(0));
        if (remaining >= MaxByteArraySize)
            return result;
        result.resize(int(remaining));
        readBytes = read(result.data(), remaining);
    } else {
        // Used for sequential devices and for those that report size 0, which may still deliver
        // data. For 20000 bytes the reads give 16384, 3616 and then 0.
        zint64 chunk
            = std::max(zint64(d->readBufferChunkSize), d->buffer ? d->buffer->size() : zint64(0));
        zint64 readResult;
        do {
            // At the size limit the loop stops and what has been read so far is returned.
            if (readBytes + chunk >= MaxByteArraySize)
                break;
            result.resize(int(readBytes + chunk));
            readResult = read(result.data() + readBytes, chunk);
            // An error counts just on the first read, where it makes readBytes -1 and so empties
            // the result. Later it ends the loop without spoiling the count.
            if (readResult > 0 || readBytes == 0) {
                readBytes += readResult;
                chunk = d->readBufferChunkSize;
            }
        } while (readResult > 0);
    }

    if (readBytes <= 0)
        result.clear();
    else
        result.resize(int(readBytes));
    return result;
}

zint64 ZIODevice::readLine(char *data, zint64 maxSize)
{
    if (maxSize < 2) {
        ZIODevicePrivate::checkWarnMessage(this, "readLine", "Called with maxSize < 2");
        return -1;
    }
    // A maxSize of 10 thus gives at most 9 bytes and the terminator.
    --maxSize; // room for the terminating 0 byte
    const bool sequential = d->isSequential();
    const bool textMode = (d->openMode & Text) != 0;

    // 1. A line out of the read-ahead.
    zint64 readSoFar = 0;
    if (!d->isBufferEmpty()) {
        readSoFar = d->buffer->readLine(data, maxSize + 1);
        if (d->buffer->isEmpty())
            readData(data, 0);
        if (!sequential)
            d->pos += readSoFar;
    }
    // A complete line needs no medium. Otherwise the part already copied stays at the front of
    // data and the rest is appended to it.
    if (readSoFar > 0 && data[readSoFar - 1] == '\n') {
        if (textMode)
            readSoFar = foldLineEnding(data, readSoFar);
        data[readSoFar] = '\0';
        return readSoFar;
    }

    // 2. The rest from the medium.
    if (!sequential && d->pos != d->devicePos && !seek(d->pos))
        return -1;
    // Set to true by the base readLineData(), so that afterwards it is known whether pos has
    // already been advanced through read().
    d->baseReadLineDataCalled = false;
    const zint64 readBytes = readLineData(data + readSoFar, maxSize - readSoFar);
    if (readBytes < 0) {
        data[readSoFar] = '\0';
        return readSoFar ? readSoFar : -1;
    }
    readSoFar += readBytes;
    if (!d->baseReadLineDataCalled && !sequential) {
        // The subclass read the medium itself, past the read-ahead's bookkeeping.
        d->pos += readBytes;
        // No valid pos equals -1, so the next access to the medium is forced to seek.
        d->devicePos = -1;
    }
    data[readSoFar] = '\0';
    // Folding looks at the joined line, so a '\r' from the read-ahead and a '\n' from the medium
    // are still recognized as one ending.
    return textMode ? foldLineEnding(data, readSoFar) : readSoFar;
}

// A maxSize of 0 means no limit. With a limit, one place goes to the terminator, so 10 gives at
// most 9 bytes.
ZByteArray ZIODevice::readLine(zint64 maxSize)
{
    ZByteArray result;
    if (maxSize < 0) {
        ZIODevicePrivate::checkWarnMessage(this, "readLine", "Called with maxSize < 0");
        return result;
    }
    if (maxSize >= MaxByteArraySize) {
        ZIODevicePrivate::checkWarnMessage(
            this, "readLine", "maxSize argument exceeds ZByteArray size limit");
        maxSize = MaxByteArraySize - 1;
    }

    result.resize(int(maxSize));
    zint64 readBytes = 0;
    if (!result.isEmpty()) {
        readBytes = readLine(result.data(), result.size());
    } else {
        // No limit: grow by one read-ahead's worth until the line ends.
        maxSize = MaxByteArraySize - 1;
        // The one extra byte holds the terminator: the first size is 16385, which leaves
        // readLine() room for 16384 bytes. A return of exactly that many without a '\n' means the
        // line goes on.
        result.resize(1);
        zint64 readResult;
        do {
            result.resize(int(std::min(maxSize, zint64(result.size()) + d->readBufferChunkSize)));
            readResult = readLine(result.data() + readBytes, result.size() - readBytes);
            if (readResult > 0 || readBytes == 0)
                readBytes += readResult;
        } while (readResult == d->readBufferChunkSize && result.at(int(readBytes - 1)) != '\n');
    }

    if (readBytes <= 0)
        result.clear();
    else
        result.resize(int(readBytes));
    return result;
}

// Fetches single bytes through read(), which uses the read-ahead, drops '\r' in text mode and
// keeps pos right. A subclass that replaces it reads the medium directly, and readLine() then
// corrects the positions.
zint64 ZIODevice::readLineData(char *data, zint64 maxSize)
{
    d->baseReadLineDataCalled = true;
    zint64 readSoFar = 0;
    zint64 lastReadReturn = 0;
    char c;
    while (readSoFar < maxSize && (lastReadReturn = read(&c, 1)) == 1) {
        data[readSoFar++] = c;
        if (c == '\n')
            break;
    }
    // With nothing read, a sequential device passes on 0 or -1, so that no data yet differs from
    // an error; a random-access device answers -1 for both.
    if (readSoFar == 0 && lastReadReturn != 1)
        return d->isSequential() ? lastReadReturn : -1;
    return readSoFar;
}

zint64 ZIODevice::write(const char *data, zint64 maxSize)
{
    if (!isWritable()) {
        ZIODevicePrivate::checkWarnMessage(
            this, "write", isOpen() ? "ReadOnly device" : "device not open");
        return -1;
    }
    if (maxSize < 0) {
        ZIODevicePrivate::checkWarnMessage(this, "write", "Called with maxSize < 0");
        return -1;
    }
    const bool sequential = d->isSequential();
    // Reading ahead leaves the medium past pos: with pos 100 and devicePos 16384, the write must
    // first go back to 100.
    if (!sequential && d->pos != d->devicePos && !seek(d->pos))
        return -1;

    // May write fewer bytes than asked; the positions follow the count returned, and an error
    // leaves them as they were.
    const zint64 written = writeData(data, maxSize);
    if (!sequential && written > 0) {
        d->pos += written;
        d->devicePos += written;
        // The read-ahead must stay aligned with pos: the bytes now overwritten go.
        if (d->buffer)
            d->buffer->free(std::min(written, d->buffer->size()));
    }
    return written;
}

// Writes up to, but not including, the terminating 0 byte.
zint64 ZIODevice::write(const char *text)
{
    return write(text, zint64(zstrlen(text)));
}
