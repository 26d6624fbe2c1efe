// Text stream over a string target: formatting, padding and line reading.
#include "ztextstream.h"

#include "zlocale_p.h"
#include "zlogging.h"
#include "ztextstream_p.h"

#include <string.h>

namespace {

const int WriteBufferLimit = 16384;

// The magnitude of a signed value, exact for the most negative one.
zuint64 magnitudeOf(zint64 value)
{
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
    params.reset();
}

void ZTextStreamPrivate::warnNoTarget(const char *function)
{
    ZMessageSender(__FILE__, __LINE__, function).warning("ZTextStream: No device");
}

void ZTextStreamPrivate::write(const ZChar *units, int count)
{
    if (string) {
        string->append(units, count);
        return;
    }
    writeBuffer.append(units, count);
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
    if (params.fieldWidth > count)
        writePadding(params.fieldWidth - count);
    write(units, count);
}

void ZTextStreamPrivate::putString(const char *latin1, int count, bool number)
{
    const ZString text = ZString::fromLatin1(latin1, count);
    putString(text.constData(), text.size(), number);
}

void ZTextStreamPrivate::putChar(ZChar c)
{
    if (params.fieldWidth > 0)
        putString(&c, 1);
    else
        write(&c, 1);
}

void ZTextStreamPrivate::putNumber(zuint64 magnitude, bool negative)
{
    const int base = params.integerBase ? params.integerBase : 10;
    const ZLocaleData *c = ZLocaleData::c();
    ZLocaleNumberText text;
    if (negative && base == 10) {
        c->longLongToText(text, zint64(0 - magnitude), -1, 10, -1, ZLocaleData::NoFlags);
    } else {
        const uint flags = (params.numberFlags & ZTextStream::ShowBase) ? ZLocaleData::ShowBase
                                                                         : ZLocaleData::NoFlags;
        c->unsLongLongToText(text, magnitude, -1, base, -1, flags);
        if (negative)
            text.prepend(ushort('-'));
    }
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
    // A string target takes its text at once, so nothing is ever buffered for it;
    // only a device target (attached through the device constructor) has a block
    // to write here.
}

bool ZTextStreamPrivate::scanLine(ZString *line, zint64 maxLength)
{
    const ZChar *units = string->constData() + stringOffset;
    const int available = string->size() - stringOffset;
    if (available <= 0)
        return false;
    int limit = available;
    if (maxLength > 0 && maxLength < limit)
        limit = int(maxLength);

    int examined = 0;
    int lineSize = -1;
    while (examined < limit) {
        if (units[examined].unicode() == '\n') {
            lineSize = examined;
            if (lineSize > 0 && units[lineSize - 1].unicode() == '\r')
                --lineSize;
            ++examined; // the line feed is consumed too
            break;
        }
        ++examined;
    }
    if (lineSize < 0) {
        lineSize = examined;
        // A last line that ends the data drops its final carriage return.
        if (examined == available && units[lineSize - 1].unicode() == '\r')
            --lineSize;
    }
    if (line)
        *line = ZString(units, lineSize);
    stringOffset += examined;
    return true;
}

// --- ZTextStream ---

ZTextStream::ZTextStream(ZString *string, int openMode) : d(new ZTextStreamPrivate)
{
    d->string = string;
    d->stringOpenMode = openMode;
}

ZTextStream::~ZTextStream()
{
    if (!d->writeBuffer.isEmpty())
        d->flushWrites();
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

void ZTextStream::setPadChar(ZChar c) noexcept
{
    d->params.padChar = c;
}

ZChar ZTextStream::padChar() const noexcept
{
    return d->params.padChar;
}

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
    Z_REQUIRE_TARGET(true);
    return d->stringOffset >= d->string->size();
}

ZString ZTextStream::readAll()
{
    Z_REQUIRE_TARGET(ZString());
    const int offset = d->stringOffset < d->string->size() ? d->stringOffset : d->string->size();
    d->stringOffset = d->string->size();
    return ZString(d->string->constData() + offset, d->string->size() - offset);
}

bool ZTextStream::readLineInto(ZString *line, zint64 maxLength)
{
    Z_REQUIRE_TARGET(false);
    if (d->scanLine(line, maxLength))
        return true;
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

ZTextStream &ZTextStream::operator<<(const char *latin1)
{
    Z_REQUIRE_TARGET(*this);
    d->putString(latin1 ? latin1 : "", latin1 ? int(strlen(latin1)) : 0);
    return *this;
}

ZTextStream &ZTextStream::operator<<(const void *ptr)
{
    Z_REQUIRE_TARGET(*this);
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
    stream << '\n';
    stream.flush();
    return stream;
}
