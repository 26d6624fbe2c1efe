// The private part of ZIODevice, shared with its subclasses: the open mode, the
// positions, the read-ahead and write ring buffers and the core read loop.
//
// Invariants: buffer points at readBuffers[0] while the device is open for reading
// and is null otherwise; writeBuffer points at writeBuffers[0] when a write buffer
// exists (only when writeBufferChunkSize is not 0), and that buffer survives close.
// pos is the offset of the next byte a caller receives; devicePos is where the
// medium is, -1 when unknown (the next access seeks).
#ifndef ZIODEVICE_P_H
#define ZIODEVICE_P_H

#include "zbytearray.h"
#include "ziodevice.h"
#include "zringbuffer.h"
#include "zstring.h"
#include "zvector.h"

class ZIODevicePrivate
{
public:
    ZIODevicePrivate();
    virtual ~ZIODevicePrivate();

    // Writes one byte through write(); true when exactly that byte went out.
    virtual bool putCharHelper(char c);
    // Reads without consuming: the read-ahead keeps what was copied.
    virtual zint64 peek(char *data, zint64 maxSize);
    virtual ZByteArray peek(zint64 maxSize);
    // Reads and discards up to maxSize bytes; the count consumed or -1.
    virtual zint64 skip(zint64 maxSize);

    // isSequential of the device, asked once per open.
    bool isSequential();
    bool isBufferEmpty() const { return !buffer || buffer->isEmpty(); }
    void setReadChannelCount(int count);
    void setWriteChannelCount(int count);
    // Moves pos to newPos and drops the read-ahead before it; a position outside
    // the read-ahead empties it.
    void seekBuffer(zint64 newPos);
    // The read loop behind read() and peek().
    zint64 read(char *data, zint64 maxSize, bool peeking = false);

    // The one warning format of the device base: "ZIODevice::" + function + ": " +
    // what. The device itself is not part of the text.
    static void checkWarnMessage(const ZIODevice *device, const char *function, const char *what);

    ZIODevice::OpenMode openMode;
    ZString errorString;
    ZVector<ZRingBuffer> readBuffers;
    ZVector<ZRingBuffer> writeBuffers;
    ZRingBuffer *buffer;
    ZRingBuffer *writeBuffer;
    zint64 pos;
    zint64 devicePos;
    int readChannelCount;
    int writeChannelCount;
    int currentReadChannel;
    int currentWriteChannel;
    int readBufferChunkSize;
    int writeBufferChunkSize;
    bool baseReadLineDataCalled;
    int accessMode; // 0 not yet asked, 1 sequential, 2 random access
    ZIODevice *q;

private:
    Z_DISABLE_COPY(ZIODevicePrivate)
};

// Writes one warning line of the device classes. The text is complete (no format).
void zIODeviceWarning(const char *text);

#endif // ZIODEVICE_P_H
