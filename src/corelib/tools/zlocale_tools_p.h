// The lowest layer of number text, in the C locale's conventions (ASCII digits, '.',
// 'e', '+', '-'): a double to decimal digits through snprintf, C text to a double
// through sscanf, and the base-aware 64-bit integer parsers that report like strtoll.
//
// Nothing here writes messages or touches the process locale; every failure is
// reported through an ok flag (and errno for the zParse* parsers).
#ifndef ZLOCALE_TOOLS_P_H
#define ZLOCALE_TOOLS_P_H

#include "zlocale_p.h"

enum TrailingJunkMode { TrailingJunkRefused = 0, TrailingJunkAllowed = 1 };

// The decimal digits of |value| without leading or trailing zeros, with the point
// position decpt (value = 0.d1d2... x 10^decpt) and the sign. precision is 0 or
// above, or -128 for the shortest exact form (17 significant digits). Infinity and
// NaN give the digits "inf" and "nan"; a NaN leaves *negative as the caller set it.
void zDoubleToDigits(double value, ZLocaleData::DoubleForm form, int precision, char *buffer,
    int bufferSize, bool *negative, int *length, int *decpt);

// C text to a double: "nan", "inf", "+inf", "-inf" by name, otherwise sscanf.
// length is the number of bytes meant to be the number (text is NUL-terminated).
// Failure gives 0 with ok false and processed 0; an overflow gives infinity with ok
// false when the text is a plain number.
double zAsciiToDouble(const char *text, int length, bool &ok, int &processed,
    TrailingJunkMode mode = TrailingJunkRefused);

// strtoll/strtoull-like parsers: leading white space and one sign, base 0 or 2...36
// ("0x" prefix for 0 and 16, leading '0' is octal for 0); errno EINVAL for a bad base
// or no digit (end at the start), ERANGE with the saturated value on overflow.
zint64 zParseLongLong(const char *text, char **end, int base);
zuint64 zParseULongLong(const char *text, char **end, int base);

// The parsers above with an ok flag: a result of 0 or a saturated value is accepted
// only when errno stayed 0 and something was consumed. end may be null.
zint64 zStrToLongLong(const char *text, const char **end, int base, bool *ok);
// As zStrToLongLong; a '-' after leading white space fails at once (end untouched).
zuint64 zStrToULongLong(const char *text, const char **end, int base, bool *ok);

#endif // ZLOCALE_TOOLS_P_H
