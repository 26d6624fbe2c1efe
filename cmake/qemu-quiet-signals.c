/* Preloaded into qemu-user (the host program, never the guest) for test runs.
 * When a guest dies of a core-dumping signal, qemu adds its own line to the
 * guest's standard error ("qemu: uncaught target signal 6 (Aborted) - core
 * dumped"). Death tests compare a fatal report's standard error exactly, so
 * this library drops that one line and passes every other message through. */
#define _GNU_SOURCE
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int __vfprintf_chk(FILE *stream, int flag, const char *format, va_list args);

static int isSignalNote(const char *format)
{
    static const char note[] = "qemu: uncaught target signal";
    return strncmp(format, note, sizeof note - 1) == 0;
}

int fprintf(FILE *stream, const char *format, ...)
{
    if (isSignalNote(format))
        return 0;
    va_list args;
    va_start(args, format);
    int written = vfprintf(stream, format, args);
    va_end(args);
    return written;
}

int __fprintf_chk(FILE *stream, int flag, const char *format, ...)
{
    if (isSignalNote(format))
        return 0;
    va_list args;
    va_start(args, format);
    int written = __vfprintf_chk(stream, flag, format, args);
    va_end(args);
    return written;
}
