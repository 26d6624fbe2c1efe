// ZLocale: the locale object of the core library. Every locale the system creates
// reads the C record of the built-in locale database, so its number text is C text.
//
// This header holds the number options that the parsing and formatting operations
// of ZLocaleData take; the locale object itself builds on them.
#ifndef ZLOCALE_H
#define ZLOCALE_H

#include "zglobal.h"

class ZLocale
{
public:
    // Bits of a locale's number-options word and of the options argument of the
    // text-to-number operations (the Omit* and Include* bits steer output).
    enum NumberOption {
        DefaultNumberOptions = 0x00,
        OmitGroupSeparator = 0x01,
        NoGroupSeparators = 0x02,
        OmitExponentLeadingZero = 0x04,
        NoExponentLeadingZero = 0x08,
        IncludeTrailingFractionZeros = 0x10,
        NoTrailingFractionZeros = 0x20
    };
    typedef int NumberOptions;
};

#endif // ZLOCALE_H
