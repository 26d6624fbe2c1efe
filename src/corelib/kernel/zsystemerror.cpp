// Error texts of the C library's error numbers.
#include "zsystemerror.h"

#include "zlogging.h"
#include "zstring.h"

#include <errno.h>
#include <string.h>

namespace {

// Fixed texts for 0 and four common codes keep these independent of locale and C library; other
// codes take whatever strerror says.
ZString errorText(int code)
{
    switch (code) {
    case 0:
        return ZString(ZLatin1String(""));
    case ENOENT:
        return ZString(ZLatin1String("No such file or directory"));
    case EACCES:
        return ZString(ZLatin1String("Permission denied"));
    case EMFILE:
        return ZString(ZLatin1String("Too many open files"));
    case ENOSPC:
        return ZString(ZLatin1String("No space left on device"));
    default:
        break;
    }
    // strerror may reuse its buffer, so the text is turned into a ZString straight away.
    const char *text = strerror(code);
    if (!text)
        return ZString(ZLatin1String(""));
    return ZString::fromLatin1(text).trimmed();
}

} // namespace

ZString ZSystemError::string(ErrorScope scope, int code)
{
    switch (scope) {
    case StandardLibraryError:
    case NativeError:
        return errorText(code);
    case NoError:
        break;
    // An unknown scope warns, then gives the same text as NoError.
    default:
        zWarning("invalid error scope");
        break;
    }
    return ZString(ZLatin1String("No error"));
}

ZString ZSystemError::toString() const
{
    return string(errorScope, errorCode);
}

ZString ZSystemError::stdString(int code)
{
    // -1 stands for the current errno, so call this before anything that might change it.
    return errorText(code == -1 ? errno : code);
}

ZString zErrorString(int code)
{
    return ZSystemError::stdString(code);
}
