// ZSystemError: the texts of the C library's error numbers, as used by the file
// engines, the files and the message output. A value records one failure (a code
// and its scope) for the caller to turn into a text; a new value records none.
//
// Four frequent errors have fixed texts, so that the most common messages read the
// same on every C library; every text is trimmed of surrounding white space.
#ifndef ZSYSTEMERROR_H
#define ZSYSTEMERROR_H

#include "zglobal.h"

class ZString;

class ZSystemError
{
public:
    enum ErrorScope { NoError = 0, StandardLibraryError = 1, NativeError = 2 };

    ZSystemError() = default;
    ZSystemError(int code, ErrorScope scope) : errorCode(code), errorScope(scope) { }

    int error() const { return errorCode; }
    ErrorScope scope() const { return errorScope; }
    // The text of the recorded failure ("No error" when none is recorded).
    ZString toString() const;

    // Scopes 1 and 2 give the text of the code, scope 0 "No error"; any other scope
    // warns "invalid error scope" and gives "No error".
    static ZString string(ErrorScope scope, int code);
    // The text of the code; -1 means the current errno.
    static ZString stdString(int code = -1);

    int errorCode = 0;
    ErrorScope errorScope = NoError;
};

// The same as ZSystemError::stdString.
ZString zErrorString(int code = -1);

#endif // ZSYSTEMERROR_H
