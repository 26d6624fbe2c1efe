// ZJsonParseError: the outcome of parsing a JSON text, as a code and the byte
// offset (from the first byte of the text) at which the parse stopped; {0, 0} on
// success.
#ifndef ZJSONPARSEERROR_H
#define ZJSONPARSEERROR_H

#include "zstring.h"

struct ZJsonParseError
{
    enum ParseError {
        NoError = 0,
        UnterminatedObject = 1,
        MissingNameSeparator = 2,
        UnterminatedArray = 3,
        MissingValueSeparator = 4,
        IllegalValue = 5,
        TerminationByNumber = 6,
        IllegalNumber = 7,
        IllegalEscapeSequence = 8,
        IllegalUTF8String = 9,
        UnterminatedString = 10,
        MissingObject = 11,
        DeepNesting = 12,
        DocumentTooLarge = 13,
        GarbageAtEnd = 14
    };

    // The English text of the code; an empty string for a code outside 0 to 14.
    ZString errorString() const;

    int offset = 0;
    int error = NoError;
};

#endif // ZJSONPARSEERROR_H
