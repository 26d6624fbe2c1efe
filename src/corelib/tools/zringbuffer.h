// ZRingBuffer: the chunked byte queue behind the devices' read and write buffers.
// Bytes are appended at the back and consumed from the front without moving the
// bytes already held: each chunk is a byte array with a window [head, tail) of valid
// bytes, consuming only advances the window, and a used-up chunk is dropped.
//
// Invariants: size() is the sum of the chunk windows. An empty buffer keeps at most
// one chunk, with an empty window at offset 0, so its storage can be reused. Chunk
// storage may be shared with copies of the buffer; it is detached before a write.
#ifndef ZRINGBUFFER_H
#define ZRINGBUFFER_H

#include "zbytearray.h"
#include "zglobal.h"
#include "ztypeinfo.h"
#include "zvector.h"

class ZRingChunk
{
public:
    // A single reservation or chunk operation stays below this many bytes: the
    // largest byte-array payload plus one.
    static constexpr zint64 MaxByteArraySize = 2147483631;

    ZRingChunk() noexcept : headOffset(0), tailOffset(0) { }
    explicit ZRingChunk(int alloc) : chunk(alloc, Zu::Uninitialized), headOffset(0), tailOffset(0)
    { }

    // Makes room for alloc bytes in an empty chunk, reusing unshared storage that
    // is large enough.
    void allocate(int alloc);
    // Gives shared storage a private copy of exactly the window.
    void detach();

    bool isShared() const noexcept { return !chunk.isDetached(); }
    int head() const noexcept { return headOffset; }
    int size() const noexcept { return tailOffset - headOffset; }
    int capacity() const noexcept { return chunk.size(); }
    int available() const noexcept { return chunk.size() - tailOffset; }

    const char *data() const noexcept { return chunk.constData() + headOffset; }
    char *data()
    {
        if (isShared())
            detach();
        return chunk.data() + headOffset;
    }

    // Moves the window's front (advance) or back (grow) by offset bytes.
    void advance(zint64 offset);
    void grow(zint64 offset);

    void reset() noexcept { headOffset = tailOffset = 0; }
    void clear()
    {
        chunk = ZByteArray();
        reset();
    }

private:
    ZByteArray chunk;
    int headOffset;
    int tailOffset;
};
Z_DECLARE_RELOCATABLE_TYPE(ZRingChunk)

class ZRingBuffer
{
public:
    static constexpr zint64 MaxByteArraySize = ZRingChunk::MaxByteArraySize;

    explicit ZRingBuffer(int growth = 0) noexcept : bufferSize(0), basicBlockSize(growth) { }

    void setChunkSize(int size) noexcept { basicBlockSize = size; }
    int chunkSize() const noexcept { return basicBlockSize; }

    zint64 size() const noexcept { return bufferSize; }
    bool isEmpty() const noexcept { return bufferSize == 0; }
    // The bytes at the front that lie in one piece of memory.
    zint64 nextDataBlockSize() const { return bufferSize == 0 ? 0 : buffers.first().size(); }
    const char *readPointer() const { return bufferSize == 0 ? nullptr : buffers.first().data(); }

    // Room for bytes at the back, counted as held at once; the caller fills it.
    char *reserve(zint64 bytes);
    void append(const char *data, zint64 size);
    // Drops bytes from the front (free) or the back (chop).
    void free(zint64 bytes);
    void chop(zint64 bytes);
    void clear();

    // The front byte, consumed; -1 when the buffer is empty.
    int getChar();
    zint64 read(char *data, zint64 maxLength);
    zint64 peek(char *data, zint64 maxLength, zint64 pos = 0) const;
    // Offset from the front of the first c among the maxLength bytes from pos; -1.
    zint64 indexOf(char c, zint64 maxLength, zint64 pos = 0) const;
    // Up to and including the first '\n', at most maxLength - 1 bytes, followed by
    // a 0 byte; the count without the 0.
    zint64 readLine(char *data, zint64 maxLength);
    bool canReadLine() const { return indexOf('\n', bufferSize) >= 0; }

private:
    // Drops the whole buffer, keeping the last chunk's storage when it is small
    // and private.
    void releaseAll();

    ZVector<ZRingChunk> buffers;
    zint64 bufferSize;
    int basicBlockSize;
};
Z_DECLARE_RELOCATABLE_TYPE(ZRingBuffer)

#endif // ZRINGBUFFER_H
