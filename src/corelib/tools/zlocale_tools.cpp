// Double to digits, C text to double and the 64-bit integer parsers.
#include "zlocale_tools_p.h"

#include "zchar.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

bool isAsciiSpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAsciiDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The value of c as a digit of bases up to 36, or 36 when it is no digit at all.
int digitValue(char c) noexcept
{
    if (isAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 36;
}

// printf precision that zDoubleToDigits asks for.
int printPrecision(ZLocaleData::DoubleForm form, int precision) noexcept
{
    if (form == ZLocaleData::DFSignificantDigits && precision == 0)
        return 1;
    if (precision == ZLocaleData::PrecisionShortest)
        return 17;
    if (precision >= 1000)
        return 999;
    return precision;
}

// The shared front of both integer parsers: white space, the sign, the base and the
// "0x" prefix. Returns the first digit position, or null (errno EINVAL) for a bad base.
const char *scanIntegerStart(const char *text, int *base, bool *negative) noexcept
{
    const char *s = text;
    while (isAsciiSpace(*s))
        ++s;
    *negative = false;
    if (*s == '-') {
        *negative = true;
        ++s;
    } else if (*s == '+') {
        ++s;
    }
    if ((*base == 0 || *base == 16) && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')
        && zHexDigitValue(s[2]) >= 0) {
        s += 2;
        *base = 16;
    } else if (*base == 0) {
        *base = *s == '0' ? 8 : 10;
    }
    if (*base < 2 || *base > 36) {
        errno = EINVAL;
        return nullptr;
    }
    return s;
}

enum DigitScan { NoDigits, Digits, Overflow };

// Accumulates the digits at *s up to limit; further digits after an overflow are
// consumed as well. *s ends after the last digit.
DigitScan scanDigits(const char **s, int base, zuint64 limit, zuint64 *value) noexcept
{
    const zuint64 cutoff = limit / zuint64(base);
    const int cutlim = int(limit % zuint64(base));
    DigitScan scan = NoDigits;
    zuint64 acc = 0;
    for (const char *p = *s;; ++p) {
        const int digit = digitValue(*p);
        if (digit >= base) {
            *s = p;
            break;
        }
        if (scan == Overflow)
            continue;
        if (acc > cutoff || (acc == cutoff && digit > cutlim)) {
            scan = Overflow;
            continue;
        }
        acc = acc * zuint64(base) + zuint64(digit);
        scan = Digits;
    }
    *value = acc;
    return scan;
}

// The scanner may swallow an exponent marker (and its sign) that no digit follows,
// as in "3e" or "3e+"; those bytes are no part of the number.
int withoutDanglingExponent(const char *text, int consumed) noexcept
{
    // In hexadecimal text 'e' is a digit.
    if (memchr(text, 'x', size_t(consumed)) || memchr(text, 'X', size_t(consumed)))
        return consumed;
    int end = consumed;
    if (end > 0 && (text[end - 1] == '+' || text[end - 1] == '-'))
        --end;
    if (end > 0 && (text[end - 1] == 'e' || text[end - 1] == 'E'))
        return end - 1;
    return consumed;
}

} // namespace

void zDoubleToDigits(double value, ZLocaleData::DoubleForm form, int precision, char *buffer,
    int bufferSize, bool *negative, int *length, int *decpt)
{
    if (bufferSize == 0) {
        *decpt = 0;
        *negative = value < 0;
        *length = 0;
        return;
    }
    if (zIsInf(value) || zIsNaN(value)) {
        if (zIsInf(value))
            *negative = value < 0;
        *decpt = 0;
        if (bufferSize < 3) {
            *length = 0;
            return;
        }
        memcpy(buffer, zIsInf(value) ? "inf" : "nan", 3);
        *length = 3;
        return;
    }
    if (value == 0) {
        *negative = false;
        buffer[0] = '0';
        *length = 1;
        *decpt = 1;
        return;
    }

    const int p = printPrecision(form, precision);
    *negative = value < 0;
    if (*negative)
        value = -value;

    // "%.NNNc" with the precision as exactly three digits. The 'e' and 'g' outputs
    // need p + 7 characters with a three-digit exponent, plus the NUL.
    const char conversion = form == ZLocaleData::DFExponent ? 'e'
        : form == ZLocaleData::DFDecimal                    ? 'f'
                                                            : 'g';
    char format[7] = { '%', '.', char('0' + p / 100), char('0' + p / 10 % 10), char('0' + p % 10),
        conversion, '\0' };
    const int printSize = conversion == 'f' && value > 524288.0 ? p + 311 : p + 8;
    ZNumberBuffer<char, 256> printed(printSize);
    snprintf(printed.data(), size_t(printSize), format, value);
    const char *text = printed.data();
    const int textLength = int(strlen(text));

    // Leading zeros and the point are skipped; q is the point's position.
    int i = 0;
    int q = -1;
    while (i < textLength && (text[i] == '0' || text[i] == '.')) {
        if (text[i] == '.')
            q = i;
        ++i;
    }
    if (q < 0) {
        const char *point = strchr(text + i, '.');
        q = point ? int(point - text) : textLength;
    }

    const char *exponent = form == ZLocaleData::DFDecimal ? nullptr : strchr(text + i, 'e');
    if (exponent) {
        char *exponentEnd = nullptr;
        errno = 0;
        const zint64 e = zParseLongLong(exponent + 1, &exponentEnd, 10);
        Z_ASSERT(exponentEnd != exponent + 1 && errno == 0);
        *decpt = int(e) + 1;
    } else {
        *decpt = q - i;
        if (i >= q)
            ++*decpt;
    }

    // The digits from i, passing over the point, up to the exponent or the end.
    int count = 0;
    for (int k = i; k < textLength && count < bufferSize; ++k) {
        if (k == q)
            continue;
        if (!isAsciiDigit(text[k]))
            break;
        buffer[count++] = text[k];
    }
    if (count == 0) {
        buffer[0] = '0';
        count = 1;
        *decpt = 1;
    }
    while (count > 1 && buffer[count - 1] == '0')
        --count;
    *length = count;
}

double zAsciiToDouble(const char *text, int length, bool &ok, int &processed, TrailingJunkMode mode)
{
    ok = false;
    processed = 0;
    if (*text == '\0')
        return 0.0;

    struct Named
    {
        const char *text;
        double value;
    };
    const Named named[]
        = { { "nan", NAN }, { "+inf", HUGE_VAL }, { "inf", HUGE_VAL }, { "-inf", -HUGE_VAL } };
    for (const Named &n : named) {
        if (strcmp(text, n.text) == 0) {
            ok = true;
            processed = int(strlen(n.text));
            return n.value;
        }
    }
    if (strcmp(text, "+nan") == 0 || strcmp(text, "-nan") == 0)
        return 0.0;

    double value = 0.0;
    int consumed = 0;
    if (sscanf(text, "%lf%n", &value, &consumed) < 1)
        consumed = 0;
    consumed = withoutDanglingExponent(text, consumed);

    // Text that holds no number at all fails in either mode.
    if (consumed == 0 || (mode == TrailingJunkRefused && consumed != length) || zIsNaN(value))
        return 0.0;
    processed = consumed;

    if (zIsFinite(value)) {
        if (value == 0.0) {
            // A zero read from text with a non-zero digit before the exponent is an
            // underflow, not a zero.
            for (int k = 0; k < consumed && text[k] != 'e' && text[k] != 'E'; ++k) {
                if (text[k] >= '1' && text[k] <= '9')
                    return 0.0;
            }
        }
        Z_ASSERT(mode == TrailingJunkAllowed || processed == length);
        ok = true;
        return value;
    }

    // Overflow: a plain number gives the infinity, a spelled-out one (Infinity, INF)
    // or a capital exponent gives 0.
    for (int k = 0; k < consumed; ++k) {
        if (!isAsciiDigit(text[k]) && !strchr("+-.e", text[k])) {
            processed = 0;
            return 0.0;
        }
    }
    return value;
}

zuint64 zParseULongLong(const char *text, char **end, int base)
{
    bool negative;
    const char *s = scanIntegerStart(text, &base, &negative);
    if (!s) {
        if (end)
            *end = const_cast<char *>(text);
        return 0;
    }
    zuint64 value;
    const DigitScan scan = scanDigits(&s, base, UINT64_MAX, &value);
    if (scan == NoDigits) {
        errno = EINVAL;
        if (end)
            *end = const_cast<char *>(text);
        return 0;
    }
    if (end)
        *end = const_cast<char *>(s);
    if (scan == Overflow) {
        errno = ERANGE;
        return UINT64_MAX;
    }
    return negative ? 0 - value : value;
}

zint64 zParseLongLong(const char *text, char **end, int base)
{
    bool negative;
    const char *s = scanIntegerStart(text, &base, &negative);
    if (!s) {
        if (end)
            *end = const_cast<char *>(text);
        return 0;
    }
    // The magnitude of INT64_MIN is one more than INT64_MAX; it is only reachable
    // in unsigned arithmetic.
    const zuint64 limit = negative ? zuint64(INT64_MAX) + 1 : zuint64(INT64_MAX);
    zuint64 magnitude;
    const DigitScan scan = scanDigits(&s, base, limit, &magnitude);
    if (scan == NoDigits) {
        errno = EINVAL;
        if (end)
            *end = const_cast<char *>(text);
        return 0;
    }
    if (end)
        *end = const_cast<char *>(s);
    if (scan == Overflow) {
        errno = ERANGE;
        return negative ? INT64_MIN : INT64_MAX;
    }
    if (!negative)
        return zint64(magnitude);
    return magnitude == limit ? INT64_MIN : -zint64(magnitude);
}

zint64 zStrToLongLong(const char *text, const char **end, int base, bool *ok)
{
    errno = 0;
    char *stop = nullptr;
    const zint64 value = zParseLongLong(text, &stop, base);
    if (end)
        *end = stop;
    const bool doubtful = value == 0 || value == INT64_MIN || value == INT64_MAX;
    const bool accepted = !doubtful || (errno == 0 && stop > text);
    if (ok)
        *ok = accepted;
    return accepted ? value : 0;
}

zuint64 zStrToULongLong(const char *text, const char **end, int base, bool *ok)
{
    const char *s = text;
    while (isAsciiSpace(*s))
        ++s;
    if (*s == '-') {
        if (ok)
            *ok = false;
        return 0;
    }
    errno = 0;
    char *stop = nullptr;
    const zuint64 value = zParseULongLong(text, &stop, base);
    if (end)
        *end = stop;
    const bool doubtful = value == 0 || value == UINT64_MAX;
    const bool accepted = !doubtful || (errno == 0 && stop > text);
    if (ok)
        *ok = accepted;
    return accepted ? value : 0;
}
