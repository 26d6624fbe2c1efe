// The private part of ZTextStream: the target, the buffers of the device path, the
// formatting parameters and the write status. ZDebug writes through it directly.
#ifndef ZTEXTSTREAM_P_H
#define ZTEXTSTREAM_P_H

#include "zlocale.h"
#include "zstring.h"
#include "ztextstream.h"

class ZTextStreamPrivate
{
public:
    ZTextStreamPrivate() noexcept;
    Z_DISABLE_COPY(ZTextStreamPrivate)

    bool hasTarget() const noexcept { return string || device; }
    // The "ZTextStream: No device" warning, with the operation as its function.
    static void warnNoTarget(const char *function);

    // Appends units as they are (no padding).
    void write(const ZChar *units, int count);
    void write(ZChar c) { write(&c, 1); }
    // Writes units padded to the field width; `number` tells numbers from text.
    void putString(const ZChar *units, int count, bool number = false);
    void putString(const char *latin1, int count, bool number = false);
    void putChar(ZChar c);
    void putNumber(zuint64 magnitude, bool negative);
    void putDouble(double value);
    // Writes the buffer to the device as Latin-1 in one block; a failed or short
    // write sets StatusWriteFailed, after which nothing more is written.
    void flushWrites();

    // --- Reading (string target or device) ---
    // The unconsumed text: the rest of the string, or of the read buffer.
    const ZChar *unreadText(int *available) const;
    // Appends up to one block of device bytes to the read buffer; false at the end
    // of the data, on a read failure and on a string target.
    bool moreText();
    bool refill();
    // Consumes `count` characters of the unread text.
    void advance(int count);
    bool atEndOfData() const;
    ZString readAll();
    // A line at the read position, consumed; false when nothing is left.
    bool scanLine(ZString *line, zint64 maxLength);

    // Fields in the order of the stream's data layout.
    ZIODevice *device;
    ZString *string;
    int stringOffset;
    int stringOpenMode;
    ZString writeBuffer;
    ZString readBuffer;
    int readBufferOffset;
    ZTextStream::Params params;
    ZTextStream::Status status;
    // The C locale; nothing changes it. The number output reads the C locale's data
    // directly.
    ZLocale locale;
    int lastTokenSize;
    bool deleteDevice;

private:
    void writePadding(int count);
};

#endif // ZTEXTSTREAM_P_H
