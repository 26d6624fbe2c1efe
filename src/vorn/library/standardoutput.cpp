#include "standardoutput.h"

#include "zsystemerror.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// The error number of the first failed write, 0 while none failed.
int firstFailure = 0;

void noteFailure(int error)
{
    if (!firstFailure)
        firstFailure = error ? error : EIO;
}

} // namespace

void StandardOutput::write(const char *bytes, size_t size)
{
    if (size && fwrite(bytes, 1, size, stdout) != size)
        noteFailure(errno);
}

void StandardOutput::write(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    write(bytes.constData(), size_t(bytes.size()));
}

void StandardOutput::print(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void StandardOutput::vprint(const char *format, va_list args)
{
    if (vfprintf(stdout, format, args) < 0)
        noteFailure(errno);
}

bool StandardOutput::finish(ZString *reason)
{
    if (fflush(stdout) != 0)
        noteFailure(errno);
    // A standard output that is not open at all was never written to: only a
    // write to it would have failed.
    const int duplicate = dup(fileno(stdout));
    if (duplicate >= 0 && close(duplicate) != 0)
        noteFailure(errno);
    if (!firstFailure)
        return true;
    *reason = ZSystemError::stdString(firstFailure);
    return false;
}
