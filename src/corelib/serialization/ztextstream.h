// ZTextStream: formatted text over a device, a string or a byte array. Numbers are
// written with the C locale's digits; strings and numbers are padded to the field
// width in front (right alignment). Text crosses a device as Latin-1 both ways:
// a byte read is one character, a character written is one byte ("?" above 255).
//
// The stream owns its private part and the buffer device that a byte-array
// constructor makes; it never owns (nor closes) a device or string it is given,
// which must outlive it. Writes to a string target append at once; writes to a
// device are collected and flushed in blocks of a little over 16384 characters,
// by endl, flush() and the destructor. A failed device write sets
// StatusWriteFailed, and nothing more reaches the device until resetStatus().
// A stream with no target warns "ZTextStream: No device" on every operation and
// does nothing.
#ifndef ZTEXTSTREAM_H
#define ZTEXTSTREAM_H

#include "zchar.h"
#include "zglobal.h"

class ZByteArray;
class ZIODevice;
class ZString;
class ZStringRef;
class ZTextStreamPrivate;

class ZTextStream
{
public:
    // Only a failed device write sets a status other than StatusOk; the read
    // values exist for callers that record their own errors through setStatus.
    enum Status {
        StatusOk = 0,
        StatusReadPastEnd = 1,
        StatusReadCorruptData = 2,
        StatusWriteFailed = 3
    };
    enum FieldAlignment { AlignLeft = 0, AlignRight = 1 };
    enum RealNumberNotation { SmartNotation = 0 };
    enum NumberFlag { ShowBase = 0x1 };

    // The number and field formatting that ZDebug saves and restores, in this order.
    struct Params
    {
        int precision;
        int integerBase; // 0 means 10
        int fieldWidth; // 0 means none
        ZChar padChar;
        int fieldAlignment;
        int realNumberNotation;
        int numberFlags;

        // Precision 6, base 0, width 0, pad blank, right alignment, smart notation,
        // no flags.
        void reset() noexcept;
    };

    // Reads from and writes to the device as it is (the stream neither opens nor
    // closes it).
    explicit ZTextStream(ZIODevice *device);
    // `openMode` takes the ZIODevice::OpenMode flags; it is kept but not consulted.
    ZTextStream(ZString *string, int openMode);
    // A buffer device over the array (read and written in place), opened with the
    // mode and owned by the stream.
    ZTextStream(ZByteArray *array, int openMode);
    // A buffer device over a copy of the array, opened with the mode.
    ZTextStream(const ZByteArray &array, int openMode);
    virtual ~ZTextStream();
    Z_DISABLE_COPY(ZTextStream)

    void flush();
    ZIODevice *device() const noexcept;
    ZString *string() const noexcept;
    Status status() const noexcept;
    // Takes the status only while the stream is StatusOk; the first error stays.
    void setStatus(Status status) noexcept;
    // Back to StatusOk: the next flush writes the text kept since the failure.
    void resetStatus() noexcept;

    void setPadChar(ZChar c) noexcept;
    ZChar padChar() const noexcept;
    void setFieldWidth(int width) noexcept;
    int fieldWidth() const noexcept;
    void setIntegerBase(int base) noexcept;
    int integerBase() const noexcept;
    // All of the formatting back to the defaults of Params::reset.
    void reset() noexcept;

    // --- Reading ---
    bool atEnd() const;
    ZString readAll();
    // The next line without its line feed (and a carriage return before it); false
    // when no line is left, and a non-null target is then emptied. maxLength 0
    // means no limit.
    bool readLineInto(ZString *line, zint64 maxLength = 0);
    ZString readLine(zint64 maxLength = 0);

    // --- Writing ---
    ZTextStream &operator<<(char c);
    ZTextStream &operator<<(ZChar c);
    ZTextStream &operator<<(short i);
    ZTextStream &operator<<(unsigned short i);
    ZTextStream &operator<<(int i);
    ZTextStream &operator<<(unsigned int i);
    ZTextStream &operator<<(long i);
    ZTextStream &operator<<(unsigned long i);
    ZTextStream &operator<<(zlonglong i);
    ZTextStream &operator<<(zulonglong i);
    ZTextStream &operator<<(float f);
    ZTextStream &operator<<(double f);
    ZTextStream &operator<<(const ZString &s);
    ZTextStream &operator<<(const ZStringRef &s);
    // Latin-1 bytes up to the 0 byte; a null pointer writes nothing.
    ZTextStream &operator<<(const char *latin1);
    // "0x" and lower-case hexadecimal digits.
    ZTextStream &operator<<(const void *ptr);
    ZTextStream &operator<<(ZTextStream &(*manipulator)(ZTextStream &))
    {
        return manipulator(*this);
    }

private:
    friend class ZDebug;
    friend class ZDebugStateGuard;

    ZTextStreamPrivate *d;
};

// Integer output in base 16 from now on.
ZTextStream &hex(ZTextStream &stream);
// A line feed, then the write buffer is flushed.
ZTextStream &endl(ZTextStream &stream);

#endif // ZTEXTSTREAM_H
