// ZIODevice: the abstract base of every byte device (in-memory buffers, files).
// It keeps the open mode, a logical position and a 16384-byte read-ahead, and
// implements reading, line reading and writing over the two operations each
// subclass supplies, readData and writeData. Misuse is reported as one warning
// "ZIODevice::<operation>: <reason>" and answered with -1 or false.
//
// Ownership: the device owns its private part (a ZIODevicePrivate or a subclass
// of it given to the protected constructor) and deletes it. On a sequential device
// the position stays 0 and seek is refused.
#ifndef ZIODEVICE_H
#define ZIODEVICE_H

#include "zbytearray.h"
#include "zglobal.h"
#include "zstring.h"

class ZIODevicePrivate;

class ZIODevice
{
public:
    enum OpenModeFlag {
        NotOpen = 0x0,
        ReadOnly = 0x1,
        WriteOnly = 0x2,
        ReadWrite = ReadOnly | WriteOnly,
        Append = 0x4,
        Truncate = 0x8,
        Text = 0x10,
        Unbuffered = 0x20,
        NewOnly = 0x40,
        ExistingOnly = 0x80
    };
    // A combination of OpenModeFlag bits.
    typedef int OpenMode;

    virtual ~ZIODevice();

    OpenMode openMode() const noexcept;
    bool isOpen() const noexcept { return openMode() != NotOpen; }
    bool isReadable() const noexcept { return (openMode() & ReadOnly) != 0; }
    bool isWritable() const noexcept { return (openMode() & WriteOnly) != 0; }
    bool isTextModeEnabled() const noexcept { return (openMode() & Text) != 0; }
    void setTextModeEnabled(bool enabled);

    virtual bool isSequential() const;
    virtual bool open(OpenMode mode);
    virtual void close();
    virtual zint64 pos() const;
    virtual zint64 size() const;
    virtual bool seek(zint64 pos);
    virtual bool atEnd() const;
    virtual bool reset();
    virtual zint64 bytesAvailable() const;
    virtual zint64 bytesToWrite() const;
    virtual bool canReadLine() const;
    // There is no event loop: nothing ever becomes ready later.
    virtual bool waitForReadyRead(int msecs);
    virtual bool waitForBytesWritten(int msecs);

    // Bytes read, 0 at the end, -1 on failure.
    zint64 read(char *data, zint64 maxSize);
    ZByteArray readAll();
    // Bytes stored up to and including the first '\n', followed by a 0 byte that
    // the count leaves out; at most maxSize - 1 bytes. -1 on failure.
    zint64 readLine(char *data, zint64 maxSize);
    // One line with its '\n'; maxSize 0 means no limit.
    ZByteArray readLine(zint64 maxSize = 0);

    // Bytes written or -1. Text mode does not translate anything on writing.
    zint64 write(const char *data, zint64 maxSize);
    zint64 write(const char *text);
    zint64 write(const ZByteArray &bytes) { return write(bytes.constData(), bytes.size()); }

    // The last error text, "Unknown error" when there is none.
    ZString errorString() const;

protected:
    ZIODevice();
    explicit ZIODevice(ZIODevicePrivate &dd);

    // Read up to maxSize bytes from the medium: the count, 0 at the end, -1 on error.
    // A call with maxSize 0 is a probe after the read-ahead drained.
    virtual zint64 readData(char *data, zint64 maxSize) = 0;
    virtual zint64 readLineData(char *data, zint64 maxSize);
    virtual zint64 writeData(const char *data, zint64 maxSize) = 0;

    // Takes a mode without touching the medium or the position.
    void setOpenMode(OpenMode mode);
    void setErrorString(const ZString &text);

    ZIODevicePrivate *const d;

private:
    Z_DISABLE_COPY(ZIODevice)
    friend class ZIODevicePrivate;
};

#endif // ZIODEVICE_H
