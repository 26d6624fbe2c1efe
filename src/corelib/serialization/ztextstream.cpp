// Text stream over a string or a device: formatting, padding, buffered Latin-1
// writing and reading, and line reading.
#include "ztextstream.h"

#include "zbuffer.h"
#include "ziodevice.h"
#include "zlocale_p.h"
#include "zlogging.h"
#include "zstringref.h"
#include "ztextstream_p.h"
#include "zvarlengtharray.h"

#include <string.h>

namespace {

// The write buffer is flushed once it holds more than this many characters; reads
// take at most this many bytes, and a consumed front longer than this is cut off.
const int WriteBufferLimit = 16384;
const int ReadBlockSize = 16384;
const int ReadBufferCutOff = 16384;

// Removes every carriage return from position `from` on.
void removeCarriageReturns(ZString &text, int from)
{
    // Compacts in place: `kept` trails `i`, so no unit is overwritten before it has been read.
    // With `from` 0, "a\r\nb" becomes "a\nb" and `kept` ends at 3.
    ZChar *units = text.data();
    int kept = from;
    for (int i = from; i < text.size(); ++i) {
        if (units[i].unicode() != '\r')
            units[kept++] = units[i];
    }
    text.truncate(kept);
}

// The magnitude of a signed value, exact for the most negative one.
zuint64 magnitudeOf(zint64 value)
{
    // Negating inside zuint64 wraps instead of overflowing: -5 converts to 2^64 - 5, and 0 minus
    // that is 5. Negating the lowest zint64 as a signed value would be undefined.
    return value < 0 ? 0 - zuint64(value) : zuint64(value);
}

} // namespace

// Every operation first checks for a target; without one it warns and returns.
#define Z_REQUIRE_TARGET(result)                                                                   \
    do {                                                                                           \
        if (!d->hasTarget()) {                                                                     \
            ZTextStreamPrivate::warnNoTarget(__PRETTY_FUNCTION__);                                 \
            return result;                                                                         \
        }                                                                                          \
    } while (false)

// --- Params ---

void ZTextStream::Params::reset() noexcept
{
    precision = 6;
    integerBase = 0;
    fieldWidth = 0;
    padChar = ZChar(ZChar::Space);
    fieldAlignment = ZTextStream::AlignRight;
    realNumberNotation = ZTextStream::SmartNotation;
    numberFlags = 0;
}

// --- Private part ---

ZTextStreamPrivate::ZTextStreamPrivate() noexcept
    : device(nullptr),
      string(nullptr),
      stringOffset(0),
      stringOpenMode(0),
      readBufferOffset(0),
      status(ZTextStream::StatusOk),
      locale(ZLocale::C),
      lastTokenSize(0),
      deleteDevice(false)
{
    // The initializer list leaves `params` out, and its int fields would hold indeterminate values
    // without this call.
    params.reset();
}

void ZTextStreamPrivate::warnNoTarget(const char *function)
{
    ZMessageSender(__FILE__, __LINE__, function).warning("ZTextStream: No device");
}

// A string target takes the text directly, so `writeBuffer` stays empty for it; a device target
// collects text until the limit is passed. While the status is not StatusOk, flushWrites returns
// early, so the buffer can grow past the limit until resetStatus.
void ZTextStreamPrivate::write(const ZChar *units, int count)
{
    if (string) {
        string->append(units, count);
        return;
    }
    writeBuffer.append(units, count);
    // Strictly greater: a buffer of exactly 16384 characters still waits for the next one.
    if (writeBuffer.size() > WriteBufferLimit)
        flushWrites();
}

void ZTextStreamPrivate::writePadding(int count)
{
    const ZChar pad = params.padChar;
    for (int i = 0; i < count; ++i)
        write(&pad, 1);
}

void ZTextStreamPrivate::putString(const ZChar *units, int count, bool number)
{
    // Only right alignment exists, so numbers and text pad the same way.
    Z_UNUSED(number);
    // A width of 5 and 3 units give 2 pad characters in front. Text longer than the field is
    // written whole, not cut.
    if (params.fieldWidth > count)
        writePadding(params.fieldWidth - count);
    write(units, count);
}

void ZTextStreamPrivate::putString(const char *latin1, int count, bool number)
{
    Z_UNUSED(number);
    if (params.fieldWidth > count)
        writePadding(params.fieldWidth - count);
    // Tested after the padding, so empty text in a field of width 4 still writes 4 pad characters.
    if (count < 1)
        return;
    // Widened straight into the target: no temporary string per piece of text.
    const ZLatin1String text(latin1, count);
    if (string) {
        string->append(text);
        return;
    }
    writeBuffer.append(text);
    if (writeBuffer.size() > WriteBufferLimit)
        flushWrites();
}

void ZTextStreamPrivate::putChar(ZChar c)
{
    if (params.fieldWidth > 0)
        putString(&c, 1);
    else
        write(&c, 1);
}

// Callers split a signed value into magnitude and sign, so one method serves the integers of every
// width. The digits are built unpadded (the locale calls get -1 as width), and putString then
// applies the field width to sign, prefix and digits together.
void ZTextStreamPrivate::putNumber(zuint64 magnitude, bool negative)
{
    const int base = params.integerBase ? params.integerBase : 10;
    const ZLocaleData *c = ZLocaleData::c();
    ZLocaleNumberText text;
    if (negative && base == 10) {
        // Base 10 hands over the signed value again: for magnitude 5, 0 - 5 wraps to 2^64 - 5,
        // which converts back to -5.
        c->longLongToText(text, zint64(0 - magnitude), -1, 10, -1, ZLocaleData::NoFlags);
    } else {
        const uint flags = (params.numberFlags & ZTextStream::ShowBase) ? ZLocaleData::ShowBase
                                                                        : ZLocaleData::NoFlags;
        c->unsLongLongToText(text, magnitude, -1, base, -1, flags);
        // In other bases the digits come from the magnitude and the minus goes in front
        // afterwards, ahead of any base prefix. So -255 in base 16 gives "-ff", not a two's
        // complement pattern.
        if (negative)
            text.prepend(ushort('-'));
    }
    // The text buffer holds 16-bit units, and the cast relies on ZChar having the layout of one
    // such unit.
    putString(reinterpret_cast<const ZChar *>(text.data()), text.size(), true);
}

void ZTextStreamPrivate::putDouble(double value)
{
    // Smart notation: significant digits with at least two exponent digits.
    ZLocaleNumberText text;
    ZLocaleData::c()->doubleToText(text, value, params.precision, ZLocaleData::DFSignificantDigits,
        -1, ZLocaleData::PadExponent);
    putString(reinterpret_cast<const ZChar *>(text.data()), text.size(), true);
}

void ZTextStreamPrivate::flushWrites()
{
    // A string target takes its text at once; after a failed write the text stays
    // in the buffer so that nothing later reaches the device out of order.
    if (string || !device || status != ZTextStream::StatusOk || writeBuffer.isEmpty())
        return;
    // Narrowed on the stack when short (endl flushes line by line); the text
    // buffer keeps its room for what follows.
    const int size = writeBuffer.size();
    ZVarLengthArray<char, 1024> bytes(size);
    const ZChar *units = writeBuffer.constData();
    char *out = bytes.data();
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        out[i] = unit > 0xff ? '?' : char(unit);
    }
    // Emptied before the outcome is known: a block that fails is not kept for another try, and
    // only text added after it waits for resetStatus.
    writeBuffer.resize(0);
    const zint64 written = device->write(out, size);
    if (written != size)
        status = ZTextStream::StatusWriteFailed;
}

// Adds one device block to the end of `readBuffer` and leaves `readBufferOffset` alone, so counts
// relative to the read position stay valid. The append may move the storage, though, so a pointer
// from unreadText must be fetched again afterwards.
bool ZTextStreamPrivate::refill()
{
    // The stream drops carriage returns itself, so the device hands over raw bytes.
    const bool textMode = device->isTextModeEnabled();
    if (textMode)
        device->setTextModeEnabled(false);
    char block[ReadBlockSize];
    const zint64 count = device->read(block, ReadBlockSize);
    // Restored before the count is examined, so the early return below also leaves the device in
    // the mode it had.
    if (textMode)
        device->setTextModeEnabled(true);
    // End of data and a read error look the same to callers, and neither changes `status`.
    if (count <= 0)
        return false;

    const int oldSize = readBuffer.size();
    readBuffer.append(ZLatin1String(block, int(count)));
    // Only the new block is filtered, since older text has been through this already. A block of
    // nothing but carriage returns adds no text and still returns true, so callers must loop
    // rather than expect new units.
    if (textMode)
        removeCarriageReturns(readBuffer, oldSize);
    return true;
}

// Consuming device text may clear or shift `readBuffer`, so a pointer obtained from unreadText
// must not be used after this call.
void ZTextStreamPrivate::advance(int count)
{
    if (string) {
        stringOffset
            = stringOffset + count < string->size() ? stringOffset + count : string->size();
        return;
    }
    readBufferOffset += count;
    if (readBufferOffset >= readBuffer.size()) {
        readBuffer.clear();
        readBufferOffset = 0;
    } else if (readBufferOffset > ReadBufferCutOff) {
        // Removing the front moves all the remaining text, so it waits until the consumed part is
        // long. With 20000 of 30000 units consumed, the last 10000 move to the start and the
        // offset returns to 0.
        readBuffer.remove(0, readBufferOffset);
        readBufferOffset = 0;
    }
}

const ZChar *ZTextStreamPrivate::unreadText(int *available) const
{
    if (string) {
        // The string belongs to the caller, who may have shortened it since the last read; without
        // the clamp the available count would become negative.
        const int offset = stringOffset < string->size() ? stringOffset : string->size();
        *available = string->size() - offset;
        return string->constData() + offset;
    }
    *available = readBuffer.size() - readBufferOffset;
    return readBuffer.constData() + readBufferOffset;
}

bool ZTextStreamPrivate::moreText()
{
    // The string test must come first: a string target has no device, and refill dereferences it.
    return !string && refill();
}

bool ZTextStreamPrivate::atEndOfData() const
{
    int available = 0;
    unreadText(&available);
    // Buffered text counts before the device is asked, because the device can be at its end while
    // units read earlier are still unconsumed.
    if (available > 0)
        return false;
    return string || device->atEnd();
}

ZString ZTextStreamPrivate::readAll()
{
    // Pulls the whole rest of the device into `readBuffer`; for a string target the loop ends at
    // once.
    while (moreText()) { }
    int available = 0;
    const ZChar *units = unreadText(&available);
    // The result is built before advance, which may clear the buffer that `units` points into.
    const ZString text(units, available);
    lastTokenSize = available;
    advance(available);
    return text;
}

// Finds the line's length without consuming anything, then takes the line and its terminator in
// one advance. For "ab\r\ncd" the line feed is at index 3, `lineSize` goes from 3 to 2, `examined`
// ends at 4, and the next call starts at "cd".
bool ZTextStreamPrivate::scanLine(ZString *line, zint64 maxLength)
{
    // Units are examined from the read position; a device is refilled whenever the
    // examined text runs out before a line feed or the maximum length.
    int examined = 0;
    int lineSize = -1;
    int available = 0;
    const ZChar *units = unreadText(&available);
    for (;;) {
        // The limit counts examined units, line feed included. With `maxLength` 3, "abc\n" yields
        // "abc" and leaves the line feed, which the next call returns as an empty line.
        while (examined < available && (maxLength <= 0 || examined < maxLength)) {
            if (units[examined].unicode() == '\n') {
                lineSize = examined;
                if (lineSize > 0 && units[lineSize - 1].unicode() == '\r')
                    --lineSize;
                ++examined; // the line feed is consumed too
                break;
            }
            ++examined;
        }
        // moreText comes last so that the device is read only when neither a line feed nor the
        // limit has ended the search.
        if (lineSize >= 0 || (maxLength > 0 && examined >= maxLength) || !moreText())
            break;
        // Fetched again because the refill may have moved the buffer. `examined` counts from the
        // read position, which did not change, so the scan resumes where it stopped.
        units = unreadText(&available);
    }
    // An empty line has examined its line feed and still returns true; zero means that there was
    // no text at all.
    if (examined == 0)
        return false;
    if (lineSize < 0) {
        lineSize = examined;
        // A last line that ends the data drops its final carriage return.
        if (examined == available && units[lineSize - 1].unicode() == '\r') {
            if (string || device->atEnd())
                --lineSize;
        }
    }
    // A null target skips the line: it is consumed all the same. The copy must precede advance,
    // which may invalidate `units`.
    if (line)
        *line = ZString(units, lineSize);
    lastTokenSize = examined;
    advance(examined);
    return true;
}

// --- ZTextStream ---

ZTextStream::ZTextStream(ZIODevice *device) : d(new ZTextStreamPrivate)
{
    d->device = device;
}

ZTextStream::ZTextStream(ZString *string, int openMode) : d(new ZTextStreamPrivate)
{
    d->string = string;
    d->stringOpenMode = openMode;
}

ZTextStream::ZTextStream(ZByteArray *array, int openMode) : d(new ZTextStreamPrivate)
{
    ZBuffer *buffer = new ZBuffer(array);
    buffer->open(openMode);
    d->device = buffer;
    // Marks the buffer as the stream's own, so the destructor deletes it; a device passed in by
    // the caller keeps this flag false.
    d->deleteDevice = true;
}

ZTextStream::ZTextStream(const ZByteArray &array, int openMode) : d(new ZTextStreamPrivate)
{
    ZBuffer *buffer = new ZBuffer;
    buffer->setData(array);
    buffer->open(openMode);
    d->device = buffer;
    d->deleteDevice = true;
}

ZTextStream::~ZTextStream()
{
    // Must run before the device is deleted. It also writes to a device the caller owns, which
    // therefore has to be alive here.
    if (!d->writeBuffer.isEmpty())
        d->flushWrites();
    if (d->deleteDevice)
        delete d->device;
    delete d;
}

void ZTextStream::flush()
{
    d->flushWrites();
}

ZIODevice *ZTextStream::device() const noexcept
{
    return d->device;
}

ZString *ZTextStream::string() const noexcept
{
    return d->string;
}

ZTextStream::Status ZTextStream::status() const noexcept
{
    return d->status;
}

void ZTextStream::setStatus(Status status) noexcept
{
    if (d->status == StatusOk)
        d->status = status;
}

void ZTextStream::resetStatus() noexcept
{
    d->status = StatusOk;
}

void ZTextStream::setPadChar(ZChar c) noexcept
{
    d->params.padChar = c;
}

ZChar ZTextStream::padChar() const noexcept
{
    return d->params.padChar;
}

// The width stays in force for every later string, number and character; no output operation sets
// it back.
void ZTextStream::setFieldWidth(int width) noexcept
{
    d->params.fieldWidth = width;
}

int ZTextStream::fieldWidth() const noexcept
{
    return d->params.fieldWidth;
}

void ZTextStream::setIntegerBase(int base) noexcept
{
    d->params.integerBase = base;
}

int ZTextStream::integerBase() const noexcept
{
    return d->params.integerBase;
}

void ZTextStream::reset() noexcept
{
    d->params.reset();
}

bool ZTextStream::atEnd() const
{
    // Without a target the answer is true, so a loop that reads until the end stops.
    Z_REQUIRE_TARGET(true);
    return d->atEndOfData();
}

ZString ZTextStream::readAll()
{
    Z_REQUIRE_TARGET(ZString());
    return d->readAll();
}

bool ZTextStream::readLineInto(ZString *line, zint64 maxLength)
{
    Z_REQUIRE_TARGET(false);
    if (d->scanLine(line, maxLength))
        return true;
    // A null string is left null, so readLine returns a null string when nothing is left. Without
    // a target the method has already returned and `line` keeps its old content.
    if (line && !line->isNull())
        line->clear();
    return false;
}

ZString ZTextStream::readLine(zint64 maxLength)
{
    ZString line;
    readLineInto(&line, maxLength);
    return line;
}

ZTextStream &ZTextStream::operator<<(char c)
{
    Z_REQUIRE_TARGET(*this);
    d->putChar(ZChar::fromLatin1(c));
    return *this;
}

ZTextStream &ZTextStream::operator<<(ZChar c)
{
    Z_REQUIRE_TARGET(*this);
    d->putChar(c);
    return *this;
}

ZTextStream &ZTextStream::operator<<(short i)
{
    Z_REQUIRE_TARGET(*this);
    // Widened to zint64 before the sign is split off, so the lowest short needs no special case.
    d->putNumber(magnitudeOf(i), i < 0);
    return *this;
}

ZTextStream &ZTextStream::operator<<(unsigned short i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(i, false);
    return *this;
}

ZTextStream &ZTextStream::operator<<(int i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(magnitudeOf(i), i < 0);
    return *this;
}

ZTextStream &ZTextStream::operator<<(unsigned int i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(i, false);
    return *this;
}

ZTextStream &ZTextStream::operator<<(long i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(magnitudeOf(i), i < 0);
    return *this;
}

ZTextStream &ZTextStream::operator<<(unsigned long i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(i, false);
    return *this;
}

ZTextStream &ZTextStream::operator<<(zlonglong i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(magnitudeOf(i), i < 0);
    return *this;
}

ZTextStream &ZTextStream::operator<<(zulonglong i)
{
    Z_REQUIRE_TARGET(*this);
    d->putNumber(i, false);
    return *this;
}

ZTextStream &ZTextStream::operator<<(float f)
{
    // The target check happens in the double overload.
    return *this << double(f);
}

ZTextStream &ZTextStream::operator<<(double f)
{
    Z_REQUIRE_TARGET(*this);
    d->putDouble(f);
    return *this;
}

ZTextStream &ZTextStream::operator<<(const ZString &s)
{
    Z_REQUIRE_TARGET(*this);
    d->putString(s.constData(), s.size());
    return *this;
}

ZTextStream &ZTextStream::operator<<(const ZStringRef &s)
{
    Z_REQUIRE_TARGET(*this);
    d->putString(s.constData(), s.size());
    return *this;
}

ZTextStream &ZTextStream::operator<<(const char *latin1)
{
    Z_REQUIRE_TARGET(*this);
    // Null is treated as empty text, because strlen must not be given a null pointer.
    d->putString(latin1 ? latin1 : "", latin1 ? int(strlen(latin1)) : 0);
    return *this;
}

ZTextStream &ZTextStream::operator<<(const void *ptr)
{
    Z_REQUIRE_TARGET(*this);
    // Base and flags are changed only for this number and then put back, so later integers print
    // as before. The field width and pad character still apply to the pointer.
    const int savedBase = d->params.integerBase;
    const int savedFlags = d->params.numberFlags;
    d->params.integerBase = 16;
    d->params.numberFlags |= ShowBase;
    d->putNumber(zuintptr(ptr), false);
    d->params.integerBase = savedBase;
    d->params.numberFlags = savedFlags;
    return *this;
}

ZTextStream &hex(ZTextStream &stream)
{
    stream.setIntegerBase(16);
    return stream;
}

ZTextStream &endl(ZTextStream &stream)
{
    // The line feed passes through putChar and so obeys the field width: with width 4, three pad
    // characters come before it.
    stream << '\n';
    stream.flush();
    return stream;
}
