/*
 * Queues bytes in a list of chunks: writers get room in the last chunk and readers take bytes from
 * the first. append() copies into the space that reserve() hands out; getChar() and read() copy
 * from readPointer() and then pass the count to free(), while peek() and indexOf() walk the chunks
 * without consuming. free() and chop() drop whole chunks, shorten the window of the one that is
 * partly used, and leave a complete drain to releaseAll(). bufferSize has to change together with
 * the chunk windows, since the emptiness tests look at nothing else.
 */
#include "zringbuffer.h"

#include <string.h>

#include <algorithm>
#include <utility>

// --- ZRingChunk ---

void ZRingChunk::allocate(int alloc)
{
    Z_ASSERT(alloc > 0 && size() == 0);
    // Storage still shared with a copy is replaced rather than reused, since the caller is about
    // to write into it.
    if (chunk.isDetached() && chunk.size() >= alloc)
        return;
    chunk = ZByteArray(alloc, Zu::Uninitialized);
}

void ZRingChunk::detach()
{
    Z_ASSERT(isShared());
    const int chunkSize = size();
    // Neither the consumed front nor the spare room is carried over: a window [10, 30) becomes [0,
    // 20) in a 20-byte array that is full.
    ZByteArray copy(chunkSize, Zu::Uninitialized);
    if (chunkSize > 0)
        memcpy(copy.data(), chunk.constData() + headOffset, size_t(chunkSize));
    chunk = copy;
    headOffset = 0;
    tailOffset = chunkSize;
}

void ZRingChunk::advance(zint64 offset)
{
    Z_ASSERT(offset < MaxByteArraySize);
    Z_ASSERT(headOffset + offset >= 0);
    // The window may not become empty here; a used-up chunk is removed or reset instead.
    Z_ASSERT(size() - offset > 0);
    headOffset += int(offset);
}

void ZRingChunk::grow(zint64 offset)
{
    Z_ASSERT(size() + offset > 0);
    Z_ASSERT(head() + size() + offset <= capacity());
    tailOffset += int(offset);
}

// --- ZRingBuffer ---

char *ZRingBuffer::reserve(zint64 bytes)
{
    Z_ASSERT(bytes > 0 && bytes < MaxByteArraySize);
    // With a block size of 4096, a request for 100 bytes gets a chunk of 4096 and one for 10000
    // gets 10000.
    const int chunkSize = int(std::max(zint64(basicBlockSize), bytes));
    int writePos = 0;

    if (bufferSize == 0) {
        if (buffers.isEmpty())
            buffers.append(ZRingChunk(chunkSize));
        else
            buffers.first().allocate(chunkSize);
    } else {
        // Non-const access detaches the chunk list first, so that the sharing test
        // sees storage that a copy of the whole buffer still refers to.
        const ZRingChunk &tail = buffers.last();
        // basicBlockSize 0: every reservation gets a chunk of its own.
        if (basicBlockSize != 0 && !tail.isShared() && tail.available() >= bytes)
            writePos = tail.head() + tail.size();
        else
            buffers.append(ZRingChunk(chunkSize));
    }

    ZRingChunk &chunk = buffers.last();
    chunk.grow(bytes);
    bufferSize += bytes;
    // data() detaches shared storage and points at the window's front.
    return chunk.data() - chunk.head() + writePos;
}

void ZRingBuffer::append(const char *data, zint64 size)
{
    Z_ASSERT(size >= 0);
    if (size == 0)
        return;
    char *writePointer = reserve(size);
    if (size == 1)
        *writePointer = *data;
    else
        memcpy(writePointer, data, size_t(size));
}

void ZRingBuffer::releaseAll()
{
    if (buffers.isEmpty())
        return;
    ZRingChunk &chunk = buffers.last();
    // Keeping a chunk above the block size would hold on to the memory of one large write.
    if (chunk.capacity() > basicBlockSize || chunk.isShared()) {
        clear();
        return;
    }
    chunk.reset();
    bufferSize = 0;
}

void ZRingBuffer::free(zint64 bytes)
{
    Z_ASSERT(bytes <= bufferSize);
    while (bytes > 0 && buffers.size() > 1) {
        const zint64 chunkSize = std::as_const(buffers).first().size();
        // With chunks of 4, 6 and 5 bytes, free(7) removes the first and advances the second by
        // the remaining 3, leaving 8 bytes.
        if (chunkSize > bytes)
            break;
        buffers.removeFirst();
        bufferSize -= chunkSize;
        bytes -= chunkSize;
    }
    if (bytes < bufferSize) {
        buffers.first().advance(bytes);
        bufferSize -= bytes;
        return;
    }
    releaseAll();
}

void ZRingBuffer::chop(zint64 bytes)
{
    Z_ASSERT(bytes <= bufferSize);
    while (bytes > 0 && buffers.size() > 1) {
        const zint64 chunkSize = std::as_const(buffers).last().size();
        if (chunkSize > bytes)
            break;
        buffers.removeLast();
        bufferSize -= chunkSize;
        bytes -= chunkSize;
    }
    if (bytes < bufferSize) {
        // A negative growth pulls the window's end back and keeps its front.
        buffers.last().grow(-bytes);
        bufferSize -= bytes;
        return;
    }
    releaseAll();
}

void ZRingBuffer::clear()
{
    if (buffers.isEmpty())
        return;
    // The first chunk stays in the list without storage, and the next reserve() allocates into it.
    buffers.erase(buffers.begin() + 1, buffers.end());
    buffers.first().clear();
    bufferSize = 0;
}

int ZRingBuffer::getChar()
{
    if (bufferSize == 0)
        return -1;
    // Going through uchar keeps the byte 0xFF at 255, distinct from the -1 for an empty buffer.
    const int c = uchar(*readPointer());
    free(1);
    return c;
}

zint64 ZRingBuffer::read(char *data, zint64 maxLength)
{
    const zint64 bytesToRead = std::min(bufferSize, maxLength);
    zint64 readSoFar = 0;
    while (readSoFar < bytesToRead) {
        const zint64 bytesToReadFromThisBlock
            = std::min(bytesToRead - readSoFar, nextDataBlockSize());
        // With null data the bytes are consumed without being copied.
        if (data)
            memcpy(data + readSoFar, readPointer(), size_t(bytesToReadFromThisBlock));
        readSoFar += bytesToReadFromThisBlock;
        free(bytesToReadFromThisBlock);
    }
    return readSoFar;
}

zint64 ZRingBuffer::peek(char *data, zint64 maxLength, zint64 pos) const
{
    Z_ASSERT(maxLength >= 0 && pos >= 0);
    zint64 readSoFar = 0;
    for (const ZRingChunk &chunk : buffers) {
        if (readSoFar >= maxLength)
            break;
        const zint64 chunkSize = chunk.size();
        // With chunks of 4 and 6 bytes, pos 5 skips the first and becomes offset 1 in the second.
        if (pos >= chunkSize) {
            pos -= chunkSize;
            continue;
        }
        const zint64 bytesToCopy = std::min(maxLength - readSoFar, chunkSize - pos);
        memcpy(data + readSoFar, chunk.data() + pos, size_t(bytesToCopy));
        readSoFar += bytesToCopy;
        pos = 0;
    }
    return readSoFar;
}

zint64 ZRingBuffer::indexOf(char c, zint64 maxLength, zint64 pos) const
{
    Z_ASSERT(maxLength >= 0 && pos >= 0);
    if (maxLength == 0)
        return -1;
    zint64 chunkStart = 0; // offset of the current chunk's first byte from the front
    const zint64 searchEnd = pos + maxLength;
    for (const ZRingChunk &chunk : buffers) {
        const zint64 chunkSize = chunk.size();
        const zint64 chunkEnd = chunkStart + chunkSize;
        if (chunkStart >= searchEnd)
            break;
        if (pos < chunkEnd) {
            const zint64 from = pos - chunkStart;
            // Both bounds are relative to the chunk: for chunks of 4 and 6 bytes, pos 5 and
            // maxLength 3, the second chunk is searched from 1 up to 4.
            const zint64 to = std::min(searchEnd, chunkEnd) - chunkStart;
            const char *base = chunk.data();
            const void *found = memchr(base + from, c, size_t(to - from));
            if (found)
                return chunkStart + (static_cast<const char *>(found) - base);
            pos = chunkEnd;
        }
        chunkStart = chunkEnd;
    }
    return -1;
}

zint64 ZRingBuffer::readLine(char *data, zint64 maxLength)
{
    Z_ASSERT(data != nullptr && maxLength > 1);
    --maxLength; // room for the 0 byte
    const zint64 newLine = indexOf('\n', maxLength);
    const zint64 lineLength = read(data, newLine >= 0 ? newLine + 1 : maxLength);
    data[lineLength] = '\0';
    return lineLength;
}
