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

namespace {

// The printf engine of the strings: UTF-8 formats, "%s" UTF-8 and "%ls" UTF-16.
ZString formatMessageText(const char *format, va_list args)
{
    return ZString::vasprintf(format, args);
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

void zMessageFormatAndDispatch(
    ZMessageType type, const ZMessageContext &context, const char *format, va_list args)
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

void zDefaultMessageHandler(ZMessageType type, const ZMessageContext &context, const ZString &text)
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
    const ZMessageContext context = { 2, 0, nullptr, nullptr, nullptr };
    zMessageOutput(ZtCriticalMsg, context, text);
}
