// ZDebug: a stream-style builder of message text. Items are appended through a
// text stream, each followed by a blank while spacing is on; strings, characters
// and byte arrays are quoted with escapes unless quoting is off.
//
// A ZDebug is one pointer to a shared record; copies share it. When the last handle
// goes, the text (without a final blank) becomes one message of the message output.
// Streams are made by ZMessageSender::warning().
#ifndef ZDEBUG_H
#define ZDEBUG_H

#include "zglobal.h"
#include "zlogging.h"
#include "zstring.h"
#include "ztextstream.h"

class ZDebug
{
public:
    ZDebug(const ZDebug &other) noexcept : stream(other.stream) { ++stream->count; }
    ZDebug &operator=(const ZDebug &other) noexcept;
    ~ZDebug();

    // --- Spacing and quoting (plain switches) ---
    ZDebug &space() noexcept
    {
        stream->space = true;
        return *this;
    }
    ZDebug &nospace() noexcept
    {
        stream->space = false;
        return *this;
    }
    ZDebug &maybeSpace()
    {
        if (stream->space)
            stream->ts << ' ';
        return *this;
    }
    bool autoInsertSpaces() const noexcept { return stream->space; }
    void setAutoInsertSpaces(bool on) noexcept { stream->space = on; }
    ZDebug &quote() noexcept
    {
        stream->flags &= ~NoQuotes;
        return *this;
    }
    ZDebug &noquote() noexcept
    {
        stream->flags |= NoQuotes;
        return *this;
    }

    // --- Items ---
    ZDebug &operator<<(bool b) { return rawText(b ? "true" : "false"); }
    ZDebug &operator<<(char c);
    ZDebug &operator<<(ZChar c)
    {
        putUcs4(c.unicode());
        return maybeSpace();
    }
    ZDebug &operator<<(short i) { return number(i); }
    ZDebug &operator<<(unsigned short i) { return number(i); }
    ZDebug &operator<<(int i) { return number(i); }
    ZDebug &operator<<(unsigned int i) { return number(i); }
    ZDebug &operator<<(long i) { return number(i); }
    ZDebug &operator<<(unsigned long i) { return number(i); }
    ZDebug &operator<<(zlonglong i) { return number(i); }
    ZDebug &operator<<(zulonglong i) { return number(i); }
    ZDebug &operator<<(float f) { return number(f); }
    ZDebug &operator<<(double f) { return number(f); }
    // UTF-8 text, written as it is (no quotes).
    ZDebug &operator<<(const char *utf8);
    ZDebug &operator<<(const ZString &s)
    {
        putString(s.constData(), s.size());
        return maybeSpace();
    }
    ZDebug &operator<<(ZStringView s)
    {
        putString(s.data(), s.size());
        return maybeSpace();
    }
    ZDebug &operator<<(ZLatin1String s)
    {
        putByteArray(s.data(), s.size(), ContainsLatin1);
        return maybeSpace();
    }
    ZDebug &operator<<(const ZByteArray &bytes)
    {
        putByteArray(bytes.constData(), bytes.size(), ContainsBinary);
        return maybeSpace();
    }
    ZDebug &operator<<(const void *ptr) { return number(ptr); }
    ZDebug &operator<<(decltype(nullptr)) { return rawText("(nullptr)"); }

    // --- Writers behind the operators (no blank added) ---
    enum Latin1Content { ContainsBinary = 0, ContainsLatin1 = 1 };
    void putUcs4(uint ucs4);
    void putString(const ZChar *units, int length);
    void putByteArray(const char *bytes, int length, Latin1Content content);

private:
    friend class ZMessageSender;
    friend class ZDebugStateGuard;

    enum { NoQuotes = 0x1 };

    struct Stream
    {
        Stream(ZMessageType messageType, const ZMessageContext &messageContext);

        ZTextStream ts; // writes into buffer
        ZString buffer;
        int count;
        ZMessageType type;
        bool space;
        bool messageOutput;
        ZMessageContext context;
        int flags;
    };

    ZDebug(ZMessageType type, const ZMessageContext &context);

    template <typename T> ZDebug &number(T value)
    {
        stream->ts << value;
        return maybeSpace();
    }
    ZDebug &rawText(const char *latin1)
    {
        stream->ts << latin1;
        return maybeSpace();
    }
    // The text stream's formatting back to its defaults, before quoted output.
    void resetFormat();

    Stream *stream;
};

// Saves the spacing, quoting and number formatting of a stream and restores them
// when it goes, so that debug texts of values can switch spacing off inside.
class ZDebugStateGuard
{
public:
    explicit ZDebugStateGuard(ZDebug &debug);
    ~ZDebugStateGuard();
    Z_DISABLE_COPY(ZDebugStateGuard)

private:
    ZDebug &dbg;
    bool spaceWas;
    int flagsWere;
    ZTextStream::Params paramsWere;
};

#endif // ZDEBUG_H
