// ZSystemError: the texts of the C library's error numbers, as used by the file
// engines, the files and the message output.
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

    // Scopes 1 and 2 give the text of the code, scope 0 "No error"; any other scope
    // warns "invalid error scope" and gives "No error".
    static ZString string(ErrorScope scope, int code);
    // The text of the code; -1 means the current errno.
    static ZString stdString(int code = -1);
};

// The same as ZSystemError::stdString.
ZString zErrorString(int code = -1);

#endif // ZSYSTEMERROR_H
