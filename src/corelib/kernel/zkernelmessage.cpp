// Warnings and fatal messages of the type registry and the variant.
#include "zkernelmessage_p.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

// Stands in for the message output until it is part of the core: the text is what
// the default message pattern prints, one line flushed at once; the context is
// kept in the signature for the message output's use.
void writeMessage(const char *format, va_list args)
{
    char text[1024];
    vsnprintf(text, sizeof text, format, args);
    fputs(text, stderr);
    fputc('\n', stderr);
    fflush(stderr);
}

} // namespace

void zKernelWarning(const char *file, int line, const char *function, const char *format, ...)
{
    Z_UNUSED(file);
    Z_UNUSED(line);
    Z_UNUSED(function);
    va_list args;
    va_start(args, format);
    writeMessage(format, args);
    va_end(args);
}

void zKernelFatal(const char *file, int line, const char *function, const char *format, ...)
{
    Z_UNUSED(file);
    Z_UNUSED(line);
    Z_UNUSED(function);
    va_list args;
    va_start(args, format);
    writeMessage(format, args);
    va_end(args);
    zAbort();
}
