// The debug stream: quoting and escapes, state guards and the message at the end.
#include "zdebug.h"

#include "zchar.h"
#include "ztextstream_p.h"

namespace {

// The open mode of the stream's string target (ZIODevice::WriteOnly).
const int WriteOnlyMode = 0x2;

const char UpperHexDigits[] = "0123456789ABCDEF";

// The escape of the units that have a short one, or null.
const char *shortEscape(uint c)
{
    // Both quoted writers ask here, so strings and byte arrays get the same short forms; null
    // sends them on to their other cases.
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case 8:
        return "\\b";
    case 9:
        return "\\t";
    case 10:
        return "\\n";
    case 12:
        return "\\f";
    case 13:
        return "\\r";
    default:
        return nullptr;
    }
}

void writeLatin1(ZTextStreamPrivate *ts, const char *text)
{
    for (; *text; ++text)
        ts->write(ZChar::fromLatin1(*text));
}

// A backslash, the letter and `digits` upper-case hexadecimal digits of value.
void writeHexEscape(ZTextStreamPrivate *ts, char letter, uint value, int digits)
{
    // The highest digit comes first: with 4 digits the shift runs 12, 8, 4, 0, and 0x1b is written
    // as 001B.
    ts->write(ZChar(u'\\'));
    ts->write(ZChar::fromLatin1(letter));
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        ts->write(ZChar::fromLatin1(UpperHexDigits[(value >> shift) & 0xf]));
}

// Takes off one blank at most, the one maybeSpace() adds after an item.
void dropTrailingBlank(ZString &buffer)
{
    if (buffer.endsWith(ZChar(u' ')))
        buffer.chop(1);
}

} // namespace

// --- Stream record and handles ---

ZDebug::Stream::Stream(ZMessageType messageType, const ZMessageContext &messageContext)
    : ts(&buffer, WriteOnlyMode),
      count(1),
      type(messageType),
      space(true),
      messageOutput(true),
      context(messageContext),
      flags(0x40000000)
{ }

ZDebug::ZDebug(ZMessageType type, const ZMessageContext &context)
    : stream(new Stream(type, context))
{ }

ZDebug &ZDebug::operator=(const ZDebug &other) noexcept
{
    // The copy counts itself on other's record before the swap, so self-assignment cannot drop the
    // count to zero. The old record leaves with the copy, whose destructor sends its message if
    // this was the last handle.
    ZDebug copy(other);
    Stream *mine = stream;
    stream = copy.stream;
    copy.stream = mine;
    return *this;
}

ZDebug::~ZDebug()
{
    if (--stream->count > 0)
        return;
    // With spacing off the last item added no blank, so one at the end belongs to the text and
    // stays.
    if (stream->space)
        dropTrailingBlank(stream->buffer);
    if (stream->messageOutput)
        zMessageOutput(stream->type, stream->context, stream->buffer);
    delete stream;
}

void ZDebug::resetFormat()
{
    stream->ts.d->params.reset();
}

// --- Items ---

ZDebug &ZDebug::operator<<(char c)
{
    stream->ts << c;
    return maybeSpace();
}

ZDebug &ZDebug::operator<<(const char *utf8)
{
    stream->ts << ZString(utf8);
    return maybeSpace();
}

void ZDebug::putUcs4(uint ucs4)
{
    ZTextStream &ts = stream->ts;
    const bool quoted = !(stream->flags & NoQuotes);
    if (quoted)
        ts << '\'';
    if (ucs4 < 0x20) {
        ts << "\\x" << hex << ucs4;
        // The hexadecimal base stays set on the stream; without the reset, numbers written later
        // would come out in it too.
        ts.reset();
    } else if (ucs4 > 127) {
        const bool wide = ucs4 > 0xffff;
        ts << '\\' << (wide ? 'U' : 'u');
        ts.setFieldWidth(wide ? 8 : 4);
        ts.setPadChar(ZChar(u'0'));
        ts << hex << ucs4;
        ts.reset();
    } else {
        ts << char(ucs4);
    }
    if (quoted)
        ts << '\'';
}

void ZDebug::putString(const ZChar *units, int length)
{
    ZTextStreamPrivate *ts = stream->ts.d;
    if (stream->flags & NoQuotes) {
        ts->putString(units, length);
        return;
    }
    // The guard has to save the formatting before resetFormat() clears it; its destructor restores
    // it on return.
    ZDebugStateGuard guard(*this);
    resetFormat();
    ts->write(ZChar(u'"'));
    const ZChar *end = units + length;
    for (const ZChar *p = units; p < end;) {
        // Takes the longest stretch that needs no escape in one write. An empty stretch means that
        // p stands on a unit to be escaped or on a surrogate.
        const ZChar *run = p;
        while (p < end && p->isPrint() && *p != ZChar(u'"') && *p != ZChar(u'\\'))
            ++p;
        if (p > run) {
            ts->write(run, int(p - run));
            continue;
        }
        const uint unit = p->unicode();
        if (const char *escape = shortEscape(unit)) {
            writeLatin1(ts, escape);
            // A full pair is judged as one code point and is written whole or as a single escape;
            // half a pair falls through to the four-digit form. The bound check keeps p[1] inside
            // the text.
            ++p;
        } else if (ZChar::isHighSurrogate(unit) && p + 1 < end && p[1].isLowSurrogate()) {
            const uint codePoint = ZChar::surrogateToUcs4(p[0], p[1]);
            if (ZChar::isPrint(codePoint))
                ts->write(p, 2);
            else
                writeHexEscape(ts, 'U', codePoint, 8);
            p += 2;
        } else {
            writeHexEscape(ts, 'u', unit, 4);
            ++p;
        }
    }
    ts->write(ZChar(u'"'));
}

void ZDebug::putByteArray(const char *bytes, int length, Latin1Content content)
{
    ZTextStreamPrivate *ts = stream->ts.d;
    if (stream->flags & NoQuotes) {
        const ZString text = content == ContainsLatin1 ? ZString::fromLatin1(bytes, length)
                                                       : ZString::fromUtf8(bytes, length);
        ts->putString(text.constData(), text.size());
        return;
    }
    ZDebugStateGuard guard(*this);
    resetFormat();
    ts->write(ZChar(u'"'));
    bool afterHexEscape = false;
    for (int i = 0; i < length; ++i) {
        const uchar byte = uchar(bytes[i]);
        // Close and reopen the quotes so that the escape cannot take this digit.
        if (afterHexEscape && zHexDigitValue(byte) >= 0)
            writeLatin1(ts, "\"\"");
        // An escape can take in only the byte right after it, so the flag lasts one step: byte 1
        // followed by '2' is written as "\x01""2".
        afterHexEscape = false;
        if (const char *escape = shortEscape(byte)) {
            writeLatin1(ts, escape);
        } else if (byte >= 32 && byte <= 126) {
            ts->write(ZChar::fromLatin1(char(byte)));
        } else if (content == ContainsLatin1) {
            writeHexEscape(ts, 'u', byte, 4);
        } else {
            writeHexEscape(ts, 'x', byte, 2);
            afterHexEscape = true;
        }
    }
    ts->write(ZChar(u'"'));
}

// --- State guard ---

ZDebugStateGuard::ZDebugStateGuard(ZDebug &debug)
    : dbg(debug),
      spaceWas(debug.stream->space),
      flagsWere(debug.stream->flags),
      paramsWere(debug.stream->ts.d->params)
{ }

ZDebugStateGuard::~ZDebugStateGuard()
{
    ZDebug::Stream *stream = dbg.stream;
    const bool spaceNow = stream->space;
    // Spacing that was switched on inside has left a blank after the last item, which the outer
    // setting does not want.
    if (spaceNow && !spaceWas)
        dropTrailingBlank(stream->buffer);
    stream->space = spaceWas;
    stream->ts.d->params = paramsWere;
    stream->flags = flagsWere;
    // Spacing that was switched off inside has left out the blank due after the whole value. If
    // the setting did not change, neither step acts and the caller's own maybeSpace() decides.
    if (spaceWas && !spaceNow)
        stream->ts << ' ';
}
