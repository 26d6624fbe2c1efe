// The message output of the core library: every warning, critical message and fatal
// report goes through here, is formatted by the message pattern (ZU_MESSAGE_PATTERN)
// and written to standard error as one flushed line.
//
// A message carries a type, a context naming its call site (borrowed C strings that
// live for the whole run) and a text. ZU_FATAL_WARNINGS and ZU_FATAL_CRITICALS make
// the n-th warning or critical message fatal; a fatal message always aborts.
#ifndef ZLOGGING_H
#define ZLOGGING_H

#include "zglobal.h"

#include <stdarg.h>

class ZDebug;
class ZString;

enum ZMessageType {
    ZtDebugMsg = 0,
    ZtWarningMsg = 1,
    ZtCriticalMsg = 2,
    ZtFatalMsg = 3,
    ZtInfoMsg = 4
};

struct ZMessageContext
{
    int version;
    int line;
    const char *file;
    const char *function; // the full signature as the compiler spells it
    const char *category; // "default" at every call site; null for errno warnings
};

// The sending end of one message: a context filled at the call site (see the
// zDebug/zWarning/zFatal macros below).
class ZMessageSender
{
public:
    ZMessageSender(
        const char *file, int line, const char *function, const char *category = "default") noexcept
        : context { 2, line, file, function, category }
    { }
    explicit ZMessageSender(const ZMessageContext &ctx) noexcept : context(ctx) { }

    // printf-style formats are UTF-8; "%s" arguments are UTF-8 C strings and "%ls"
    // arguments 0-terminated UTF-16 units.
    void debug(const char *format, ...) const;
    void warning(const char *format, ...) const;
    // A stream whose text becomes one warning when its last handle goes away.
    ZDebug warning() const;
    Z_NORETURN void fatal(const char *format, ...) const noexcept;

    ZMessageContext context;
};

typedef void (*ZMessageHandler)(ZMessageType, const ZMessageContext &, const ZString &);

// Formats printf-style and hands the text to zMessagePrint (no fatal decision).
void zMessageFormatAndDispatch(
    ZMessageType type, const ZMessageContext &context, const char *format, va_list args);
// Hands the message to the handler; a message raised while another one is being
// handled is written straight to standard error instead.
void zMessagePrint(ZMessageType type, const ZMessageContext &context, const ZString &text);
// zMessagePrint, then abort when zIsFatalMessage says so.
void zMessageOutput(ZMessageType type, const ZMessageContext &context, const ZString &text);
// Whether a message of this type ends the process; advances the fatal countdowns.
bool zIsFatalMessage(ZMessageType type);
// The handler of this program: the message through the pattern, one flushed line.
void zDefaultMessageHandler(ZMessageType type, const ZMessageContext &context, const ZString &text);

// A critical message: the formatted text, " (", the text of the current errno, ")".
void zErrnoWarning(const char *format, ...);

#define zDebug ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__).debug
#define zWarning ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__).warning
#define zFatal ZMessageSender(__FILE__, __LINE__, __PRETTY_FUNCTION__).fatal

#endif // ZLOGGING_H
