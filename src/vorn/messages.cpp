// The tool's debug and warning output, and the report of a directory not entered.
#include "messages.h"

#include "option.h"
#include "zbytearray.h"
#include "zset.h"
#include "zstring.h"
#include "zsystemerror.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>

void debugMessage(int level, const char *format, ...)
{
    if (Option::debugLevel < level)
        return;
    fprintf(stderr, "DEBUG %d: ", level);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

void warnMessage(int kind, const char *format, ...)
{
    if (!(kind & Option::warningMask))
        return;
    fputs("WARNING: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}

void warnProjectOnce(int kind, const ZString &projectFile, const char *format, ...)
{
    if (!(kind & Option::warningMask))
        return;
    // The text as the message functions write it: Latin-1 bytes, not decoded.
    va_list args;
    va_start(args, format);
    va_list measuring;
    va_copy(measuring, args);
    const int length = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    ZByteArray text = projectFile.toLatin1() + ": ";
    const int start = text.size();
    text.resize(start + (length > 0 ? length : 0));
    if (length > 0)
        vsnprintf(text.data() + start, size_t(length) + 1, format, args);
    va_end(args);
    // What the run has said; it only grows, and a text is a few hundred bytes.
    static ZSet<ZByteArray> said;
    if (said.contains(text))
        return;
    said.insert(text);
    fprintf(stderr, "WARNING: %s\n", text.constData());
}

void reportDirectoryNotEntered(const ZString &directory)
{
    const int error = errno;
    const ZByteArray name = directory.toLatin1();
    if (error == ENOENT || error == ENOTDIR)
        fprintf(stderr, "Cannot find directory: %s\n", name.constData());
    else
        fprintf(stderr, "Cannot enter directory: %s: %s\n", name.constData(),
            ZSystemError::stdString(error).toLatin1().constData());
}
