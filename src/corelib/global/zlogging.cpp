// The message output: senders, the re-entry guard, the fatal countdowns and the
// default handler.
#include "zlogging.h"

#include "zbytearray.h"
#include "zdebug.h"
#include "zmessagepattern.h"
#include "zstring.h"
#include "zsystemerror.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

namespace {

// --- printf-style formatting of message texts ---
//
// Temporary formatter until ZString::vasprintf is available: it walks the format,
// hands every directive but "%ls"/"%lc" to snprintf with its argument fetched by
// type, and writes "%ls" (0-terminated UTF-16 units) and "%lc" (one unit) itself.
// Width and precision are ignored for those two.

void appendSnprintf(ZByteArray &out, const char *directive, ...)
{
    char stackBuffer[256];
    va_list args;
    va_start(args, directive);
    va_list retry;
    va_copy(retry, args);
    const int needed = vsnprintf(stackBuffer, sizeof stackBuffer, directive, args);
    va_end(args);
    if (needed < 0) {
        va_end(retry);
        return;
    }
    if (size_t(needed) < sizeof stackBuffer) {
        out.append(stackBuffer, needed);
    } else {
        ZByteArray big(needed, Zu::Uninitialized);
        vsnprintf(big.data(), size_t(needed) + 1, directive, retry);
        out.append(big);
    }
    va_end(retry);
}

void appendUtf16AsUtf8(ZByteArray &out, const ushort *units, int size)
{
    out.append(ZString::fromUtf16(units, size).toUtf8());
}

// Copies one directive (from "%" through the conversion letter) into `spec`, with
// "*" widths and precisions replaced by their int arguments; returns the position
// after it, or null when the format ends inside the directive.
const char *scanDirective(const char *p, char *spec, size_t specSize, int *lengthLs, char *conv,
                          int *longCount, bool *sizeT, va_list *args)
{
    size_t n = 0;
    spec[n++] = *p++;
    auto put = [&](char c) {
        if (n + 1 < specSize)
            spec[n++] = c;
    };
    while (*p && strchr("-+ #0", *p))
        put(*p++);
    for (int part = 0; part < 2; ++part) {
        if (part == 1) {
            if (*p != '.')
                break;
            put(*p++);
        }
        if (*p == '*') {
            char number[16];
            snprintf(number, sizeof number, "%d", va_arg(*args, int));
            for (const char *c = number; *c; ++c)
                put(*c);
            ++p;
        }
        while (*p >= '0' && *p <= '9')
            put(*p++);
    }
    *longCount = 0;
    *sizeT = false;
    *lengthLs = 0;
    while (*p && strchr("hlLzjt", *p)) {
        if (*p == 'l')
            ++*longCount;
        if (*p == 'z' || *p == 'j' || *p == 't')
            *sizeT = true;
        put(*p++);
    }
    if (!*p)
        return nullptr;
    *conv = *p;
    put(*p++);
    spec[n] = 0;
    *lengthLs = *longCount == 1 && (*conv == 's' || *conv == 'c');
    return p;
}

ZString formatMessageText(const char *format, va_list original)
{
    if (!format)
        return ZString();
    va_list args;
    va_copy(args, original);
    ZByteArray out;
    const char *p = format;
    while (*p) {
        const char *percent = strchr(p, '%');
        if (!percent) {
            out.append(p);
            break;
        }
        out.append(p, int(percent - p));
        if (percent[1] == '%') {
            out.append('%');
            p = percent + 2;
            continue;
        }
        char spec[64];
        char conv = 0;
        int wide = 0;
        int longCount = 0;
        bool sizeT = false;
        const char *next =
            scanDirective(percent, spec, sizeof spec, &wide, &conv, &longCount, &sizeT, &args);
        if (!next) {
            out.append(percent);
            break;
        }
        p = next;
        if (wide && conv == 's') {
            const ushort *units = va_arg(args, const ushort *);
            if (units) {
                int size = 0;
                while (units[size])
                    ++size;
                appendUtf16AsUtf8(out, units, size);
            }
            continue;
        }
        if (wide && conv == 'c') {
            const ushort unit = ushort(va_arg(args, int));
            appendUtf16AsUtf8(out, &unit, 1);
            continue;
        }
        switch (conv) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
            if (sizeT)
                appendSnprintf(out, spec, va_arg(args, size_t));
            else if (longCount >= 2)
                appendSnprintf(out, spec, va_arg(args, long long));
            else if (longCount == 1)
                appendSnprintf(out, spec, va_arg(args, long));
            else
                appendSnprintf(out, spec, va_arg(args, int));
            break;
        case 'c':
            appendSnprintf(out, spec, va_arg(args, int));
            break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            appendSnprintf(out, spec, va_arg(args, double));
            break;
        case 's':
            appendSnprintf(out, spec, va_arg(args, const char *));
            break;
        case 'p':
            appendSnprintf(out, spec, va_arg(args, void *));
            break;
        default:
            out.append(spec); // unknown directives stay literal text
            break;
        }
    }
    va_end(args);
    return ZString::fromUtf8(out.constData(), out.size());
}

// --- Handler state ---

thread_local bool handlingMessage = false;
ZMessageHandler messageHandler = zDefaultMessageHandler;

// A countdown not yet read from the environment.
const int CountdownUnset = -0x7fffffff - 1;
int fatalWarningCountdown = CountdownUnset;
int fatalCriticalCountdown = CountdownUnset;

// Unset or empty: 0 (never fatal); a number (base from the text): that number;
// anything else: 1 (the first message is fatal).
int initialCountdown(const char *variable)
{
    const ZByteArray value = zGetEnv(variable);
    if (value.isEmpty())
        return 0;
    bool ok = false;
    const int number = value.toInt(&ok, 0);
    return ok ? number : 1;
}

bool countDown(int *countdown, const char *variable)
{
    if (*countdown == CountdownUnset)
        *countdown = initialCountdown(variable);
    if (*countdown == 0)
        return false;
    return (*countdown)-- == 1;
}

void writeToStderr(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    fprintf(stderr, "%s\n", bytes.constData());
}

} // namespace

void zMessageFormatAndDispatch(ZMessageType type, const ZMessageContext &context,
                               const char *format, va_list args)
{
    zMessagePrint(type, context, formatMessageText(format, args));
}

void zMessagePrint(ZMessageType type, const ZMessageContext &context, const ZString &text)
{
    if (handlingMessage) {
        // A message from inside the handler (say a failed check in the formatter):
        // no pattern, no handler, so that it cannot recurse.
        writeToStderr(text);
        return;
    }
    handlingMessage = true;
    messageHandler(type, context, text);
    handlingMessage = false;
}

void zMessageOutput(ZMessageType type, const ZMessageContext &context, const ZString &text)
{
    zMessagePrint(type, context, text);
    if (zIsFatalMessage(type))
        zAbort();
}

bool zIsFatalMessage(ZMessageType type)
{
    switch (type) {
    case ZtFatalMsg:
        return true;
    case ZtWarningMsg:
        return countDown(&fatalWarningCountdown, "ZU_FATAL_WARNINGS");
    case ZtCriticalMsg:
        return countDown(&fatalCriticalCountdown, "ZU_FATAL_CRITICALS");
    default:
        return false;
    }
}

void zDefaultMessageHandler(ZMessageType type, const ZMessageContext &context,
                            const ZString &text)
{
    const ZString line = zFormatLogMessage(type, context, text);
    if (line.isNull())
        return;
    writeToStderr(line);
    fflush(stderr);
}

void ZMessageSender::debug(const char *format, ...) const
{
    va_list args;
    va_start(args, format);
    zMessageFormatAndDispatch(ZtDebugMsg, context, format, args);
    va_end(args);
}

void ZMessageSender::warning(const char *format, ...) const
{
    va_list args;
    va_start(args, format);
    zMessageFormatAndDispatch(ZtWarningMsg, context, format, args);
    va_end(args);
    if (zIsFatalMessage(ZtWarningMsg))
        zAbort();
}

ZDebug ZMessageSender::warning() const
{
    return ZDebug(ZtWarningMsg, context);
}

void ZMessageSender::fatal(const char *format, ...) const noexcept
{
    va_list args;
    va_start(args, format);
    zMessageFormatAndDispatch(ZtFatalMsg, context, format, args);
    va_end(args);
    zAbort();
}

void zErrnoWarning(const char *format, ...)
{
    // Formatting may touch errno: keep the value the caller saw.
    const int savedErrno = errno;
    va_list args;
    va_start(args, format);
    ZString text = formatMessageText(format, args);
    va_end(args);
    text += ZLatin1String(" (");
    text += zErrorString(savedErrno);
    text += ZChar(u')');
    const ZMessageContext context = {2, 0, nullptr, nullptr, nullptr};
    zMessageOutput(ZtCriticalMsg, context, text);
}
