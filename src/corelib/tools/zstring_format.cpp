// Numbers to text and back, and the printf-style formatter of ZString. Every digit,
// sign and exponent comes from the C locale's record, so no text here depends on
// the host's locale.
#include "zstring.h"

#include "zlocale_p.h"
#include "zlocale_tools_p.h"
#include "zutf8.h"

#include <limits.h>
#include <stddef.h>
#include <stdint.h>

namespace {

// The flag word that ZLocaleData's formatters read.
enum FormatFlag : uint {
    // The enum is unscoped with uint beneath it, so these values combine with | and go into a uint
    // flag word without a cast.
    KeepTrailingZeros = ZLocaleData::KeepTrailingZeros,
    ZeroPadded = ZLocaleData::ZeroPadded,
    LeftAdjusted = ZLocaleData::LeftAdjusted,
    BlankBeforePositive = ZLocaleData::BlankBeforePositive,
    AlwaysShowSign = ZLocaleData::AlwaysShowSign,
    ThousandsGroup = ZLocaleData::ThousandsGroup,
    Capital = ZLocaleData::Capital,
    ShowBase = ZLocaleData::ShowBase,
    PadExponent = ZLocaleData::PadExponent,
    ShowPoint = ZLocaleData::ShowPoint
};

ZString fromNumberText(const ZLocaleNumberText &text)
{
    return ZString(reinterpret_cast<const ZChar *>(text.data()), text.size());
}

// A precision or width of -1 means that none was given; ZString::number passes -1 for both, and
// vasprintf starts from -1 for each.
ZString signedText(zint64 value, int precision, int base, int width, uint flags)
{
    ZLocaleNumberText text;
    ZLocaleData::c()->longLongToText(text, value, precision, base, width, flags);
    return fromNumberText(text);
}

ZString unsignedText(zuint64 value, int precision, int base, int width, uint flags)
{
    ZLocaleNumberText text;
    ZLocaleData::c()->unsLongLongToText(text, value, precision, base, width, flags);
    return fromNumberText(text);
}

ZString doubleText(double value, int precision, ZLocaleData::DoubleForm form, int width, uint flags)
{
    ZLocaleNumberText text;
    ZLocaleData::c()->doubleToText(text, value, precision, form, width, flags);
    return fromNumberText(text);
}

// The result points into the string's own storage, so it is good only while that string lives and
// is not changed.
const ushort *unitsOf(const ZString &s) noexcept
{
    return reinterpret_cast<const ushort *>(s.constData());
}

enum LengthModifier {
    NoModifier,
    CharModifier,
    ShortModifier,
    LongModifier,
    LongLongModifier,
    LongDoubleModifier,
    IntMaxModifier,
    SizeModifier,
    PtrDiffModifier
};

// The modifier at *p, longest first; *p moves past it.
LengthModifier parseLengthModifier(const char *&p) noexcept
{
    switch (*p) {
    case 'h':
        ++p;
        // The second letter is looked at only once the first is consumed: "hhd" gives CharModifier
        // and "hd" ShortModifier, and both leave p at the "d".
        if (*p == 'h') {
            ++p;
            return CharModifier;
        }
        return ShortModifier;
    case 'l':
        ++p;
        if (*p == 'l') {
            ++p;
            return LongLongModifier;
        }
        return LongModifier;
    case 'L':
        ++p;
        return LongDoubleModifier;
    case 'j':
        ++p;
        return IntMaxModifier;
    case 'z':
    case 'Z':
        ++p;
        return SizeModifier;
    case 't':
        ++p;
        return PtrDiffModifier;
    // Nothing is consumed here. The terminating zero also lands here, so p cannot run past the end
    // and vasprintf can test for it afterwards.
    default:
        return NoModifier;
    }
}

// l, j, z and t read the C type they name, so one call gives the same text on every
// target; hh and h read an int and do not narrow it. L with an integer conversion
// reads a long long, as the C library does.
zint64 takeSigned(va_list *ap, LengthModifier modifier)
{
    // The list comes by pointer because each va_arg must also advance the caller's list; after a
    // by-value pass the caller could not go on reading from its own.
    switch (modifier) {
    case LongModifier:
        return va_arg(*ap, long);
    case LongLongModifier:
    case LongDoubleModifier:
        return va_arg(*ap, long long);
    case IntMaxModifier:
        return va_arg(*ap, intmax_t);
    case SizeModifier:
        return zint64(va_arg(*ap, size_t));
    case PtrDiffModifier:
        return va_arg(*ap, ptrdiff_t);
    // A char or short passed through "..." is promoted to int, so int is the only type that va_arg
    // may name for hh and h.
    default:
        return va_arg(*ap, int);
    }
}

zuint64 takeUnsigned(va_list *ap, LengthModifier modifier)
{
    // The cases must name types of the same size as the argument passed, as in takeSigned. A wrong
    // size would misread this value and shift the arguments after it.
    switch (modifier) {
    case LongModifier:
        return va_arg(*ap, unsigned long);
    case LongLongModifier:
    case LongDoubleModifier:
        return va_arg(*ap, unsigned long long);
    case IntMaxModifier:
        return va_arg(*ap, uintmax_t);
    case SizeModifier:
        return va_arg(*ap, size_t);
    case PtrDiffModifier:
        // A negative difference wraps modulo 2^64, so -1 is formatted as 18446744073709551615.
        return zuint64(va_arg(*ap, ptrdiff_t));
    default:
        return va_arg(*ap, unsigned int);
    }
}

void storeLength(va_list *ap, LengthModifier modifier, int length)
{
    // The modifier has to match the pointer's real target, since it decides how many bytes are
    // written. The length counts UTF-16 units of the result, not bytes of UTF-8.
    switch (modifier) {
    case CharModifier:
        *va_arg(*ap, signed char *) = static_cast<signed char>(length);
        break;
    case ShortModifier:
        *va_arg(*ap, short *) = static_cast<short>(length);
        break;
    case LongModifier:
        *va_arg(*ap, long *) = length;
        break;
    case LongLongModifier:
        *va_arg(*ap, long long *) = length;
        break;
    case IntMaxModifier:
        *va_arg(*ap, intmax_t *) = length;
        break;
    case SizeModifier:
        *va_arg(*ap, size_t *) = size_t(length);
        break;
    case PtrDiffModifier:
        *va_arg(*ap, ptrdiff_t *) = length;
        break;
    // No modifier and L both store an int.
    default:
        *va_arg(*ap, int *) = length;
        break;
    }
}

// A width or precision written as digits; huge or unreadable values give 0.
int readDecimal(const char *&p)
{
    // Callers make sure that *p is a digit. The conversion reports no end position, so the loop
    // below moves p itself, and it passes every digit even when the value is refused; parsing then
    // resumes at the right character.
    bool ok = false;
    const zuint64 value = zStrToULongLong(p, nullptr, 10, &ok);
    while (*p >= '0' && *p <= '9')
        ++p;
    // INT_MAX itself is refused too: 2147483646 is the largest value returned, and "2147483647"
    // gives 0.
    if (!ok || value >= zuint64(INT_MAX))
        return 0;
    return int(value);
}

// Appends the UTF-8 bytes [begin, end) straight into the result's storage.
void appendUtf8Run(ZString &result, const char *begin, const char *end)
{
    // UTF-8 never needs more UTF-16 units than it has bytes: three bytes can make one unit, four
    // bytes a pair. Growing by n is therefore enough room for the decoder, and the second resize
    // cuts off what it left unused.
    const int n = int(end - begin);
    if (n <= 0)
        return;
    const int oldSize = result.size();
    result.resize(oldSize + n);
    ZChar *written = ZUtf8::decodeToBuffer(result.data() + oldSize, begin, n);
    result.resize(int(written - result.constData()));
}

// vasprintf uses this to echo directives it can't carry out. What it passes is a "%" with flags,
// digits, "*", "." and modifiers, all ASCII, so one byte is one unit.
void appendLatin1Run(ZString &result, const char *begin, const char *end)
{
    result.append(ZLatin1String(begin, int(end - begin)));
}

ZString stringArgument(va_list *ap, LengthModifier modifier, int precision)
{
    ZString text;
    // With l the argument is a zero-terminated run of UTF-16 units, read as ushort and not as
    // wchar_t, whose size differs between platforms.
    if (modifier == LongModifier) {
        const ushort *units = va_arg(*ap, const ushort *);
        int n = 0;
        while (units[n] && (precision < 0 || n < precision))
            ++n;
        text.setUnicode(reinterpret_cast<const ZChar *>(units), n);
        return text;
    }
    const char *utf8 = va_arg(*ap, const char *);
    text = ZString::fromUtf8(utf8);
    // The precision is applied after decoding and so counts UTF-16 units, not bytes: "%.1s" keeps
    // the whole of a two-byte "é".
    if (precision >= 0 && precision < text.size())
        text.truncate(precision);
    return text;
}

double doubleArgument(va_list *ap, LengthModifier modifier)
{
    // L names long double; reading it as a double would take the wrong bytes.
    if (modifier == LongDoubleModifier)
        return double(va_arg(*ap, long double));
    // A float is promoted to double when passed through "...", so "%f" and "%lf" read the same
    // type.
    return va_arg(*ap, double);
}

} // namespace

// --- Text to numbers ---

zint64 ZString::toLongLong(bool *ok, int base) const
{
    return ZLocaleData::c()->stringToLongLong(
        unitsOf(*this), size(), base, ok, ZLocale::NoGroupSeparators);
}

zuint64 ZString::toULongLong(bool *ok, int base) const
{
    return ZLocaleData::c()->stringToUnsLongLong(
        unitsOf(*this), size(), base, ok, ZLocale::NoGroupSeparators);
}

int ZString::toInt(bool *ok, int base) const
{
    const zint64 value = toLongLong(ok, base);
    // The text is parsed as 64 bits first, so a value just outside int is seen exactly:
    // "2147483648" parses, fails this test and gives 0 with *ok false. After a failed parse, ok
    // has already been set by toLongLong.
    if (value < INT_MIN || value > INT_MAX) {
        if (ok)
            *ok = false;
        return 0;
    }
    return int(value);
}

double ZString::toDouble(bool *ok) const
{
    return ZLocaleData::c()->stringToDouble(unitsOf(*this), size(), ok, ZLocale::NoGroupSeparators);
}

float ZString::toFloat(bool *ok) const
{
    const double value = toDouble(ok);
    // Infinity has to leave before the range test, which would otherwise turn it into 0 with *ok
    // false. NaN fails both comparisons below and reaches the final cast.
    if (zIsInf(value))
        return float(value);
    // This is the largest finite float written as a double. Casting a larger finite double to
    // float is undefined in C++, so "1e39" is turned away here with 0.
    const double largestFloat = 3.4028234663852886e38;
    if (value > largestFloat || value < -largestFloat) {
        if (ok)
            *ok = false;
        return 0;
    }
    return float(value);
}

// --- Numbers to text ---

ZString ZString::number(zlonglong n, int base)
{
    return signedText(n, -1, base, -1, 0);
}

ZString ZString::number(zulonglong n, int base)
{
    return unsignedText(n, -1, base, -1, 0);
}

ZString ZString::number(double n, char format, int precision)
{
    uint flags = 0;
    // An upper-case format is split into the Capital flag and its lower-case letter, so 'G' is
    // handled as 'g' with capitals. A letter other than e or g ends up as plain decimal.
    if (format >= 'A' && format <= 'Z') {
        flags = Capital;
        format = char(format - 'A' + 'a');
    }
    ZLocaleData::DoubleForm form = ZLocaleData::DFDecimal;
    if (format == 'e')
        form = ZLocaleData::DFExponent;
    else if (format == 'g')
        form = ZLocaleData::DFSignificantDigits;
    return doubleText(n, precision, form, -1, flags);
}

ZString &ZString::setNum(zlonglong n, int base)
{
    *this = number(n, base);
    return *this;
}

ZString &ZString::setNum(zulonglong n, int base)
{
    *this = number(n, base);
    return *this;
}

// --- printf-style formatting ---

ZString ZString::asprintf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    // vasprintf reads from its own copy of the list, so ap is untouched here and only needs its
    // va_end.
    ZString result = vasprintf(format, ap);
    va_end(ap);
    return result;
}

ZString &ZString::sprintf(const char *format, ...)
{
    // The new text is complete before it is assigned, so an argument may point into this very
    // string, as in s.sprintf("%ls!", s.utf16()).
    va_list ap;
    va_start(ap, format);
    *this = vasprintf(format, ap);
    va_end(ap);
    return *this;
}

ZString ZString::vasprintf(const char *format, va_list original)
{
    // A null and an empty format are both answered here, before any argument is read.
    if (!format || !*format)
        return ZString(ZLatin1String("", 0));

    // A local copy can be handed to the helpers by address on every ABI.
    va_list ap;
    // The copy needs its own va_end, which stands after the loop; every exit from the loop must
    // therefore be a break, not a return.
    va_copy(ap, original);

    ZString result;
    const char *p = format;
    // Each pass takes one literal run and at most one directive. A directive is read strictly in
    // the order flags, width, precision, modifier, conversion, and its arguments are pulled from
    // ap in that same order.
    for (;;) {
        const char *runStart = p;
        while (*p && *p != '%')
            ++p;
        // Stopping at "%" cannot split a character, because the bytes of a multi-byte UTF-8
        // sequence are all above the ASCII range.
        appendUtf8Run(result, runStart, p);
        if (!*p)
            break;

        // The start of the directive is kept so that an unfinished or unknown one can be copied
        // out as it was written.
        const char *percent = p++;
        if (!*p) {
            result.append(ZChar('%'));
            break;
        }
        if (*p == '%') {
            result.append(ZChar('%'));
            ++p;
            continue;
        }

        // Flags.
        uint flags = PadExponent;
        // Flags may come in any order and repeat. The continue in the default case belongs to this
        // loop, so it skips the ++p below and leaves p on the first character that is no flag.
        for (bool more = true; more;) {
            switch (*p) {
            case ' ':
                flags |= BlankBeforePositive;
                break;
            case '#':
                // The conversion is not known yet, so the bits for integers and for floating-point
                // numbers are set together.
                flags |= KeepTrailingZeros | ShowBase | ShowPoint;
                break;
            case '\'':
                flags |= ThousandsGroup;
                break;
            case '+':
                flags |= AlwaysShowSign;
                break;
            case '-':
                flags |= LeftAdjusted;
                break;
            case '0':
                flags |= ZeroPadded;
                break;
            default:
                more = false;
                continue;
            }
            ++p;
        }

        // Width; a negative "*" argument means none.
        int width = -1;
        // A leading 0 was already taken as a flag, so a width starts at 1: "%08d" gives ZeroPadded
        // and width 8.
        if (*p >= '1' && *p <= '9') {
            width = readDecimal(p);
        } else if (*p == '*') {
            width = va_arg(ap, int);
            if (width < 0)
                width = -1;
            ++p;
        }

        // Precision; a "." before anything else means none.
        int precision = -1;
        if (*p == '.') {
            ++p;
            // Here a leading 0 is a real value, as in "%.0f", unlike in the width.
            if (*p >= '0' && *p <= '9') {
                precision = readDecimal(p);
            } else if (*p == '*') {
                precision = va_arg(ap, int);
                if (precision < 0)
                    precision = -1;
                ++p;
            }
        }

        const LengthModifier modifier = parseLengthModifier(p);
        // The format ended inside a directive, so what was read of it becomes text: "50%5" ends in
        // "%5".
        if (!*p) {
            appendLatin1Run(result, percent, p);
            break;
        }

        ZString text;
        const char conversion = *p;
        switch (conversion) {
        case 'd':
        case 'i':
            // The formatter gets the width as well as the flags, because zero padding belongs
            // between sign and digits and could not be added to the finished text.
            text = signedText(takeSigned(&ap, modifier), precision, 10, width, flags);
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
            const int base = conversion == 'o' ? 8 : conversion == 'u' ? 10 : 16;
            const uint caseFlag = conversion == 'X' ? uint(Capital) : 0u;
            text = unsignedText(
                takeUnsigned(&ap, modifier), precision, base, width, flags | caseFlag);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // The conversions that reach this case are letters, so anything below 'a' is upper
            // case: 'E' becomes 'e' and sets Capital. Both f and a take the decimal form.
            const char lower = conversion >= 'a' ? conversion : char(conversion - 'A' + 'a');
            const uint caseFlag = lower != conversion ? uint(Capital) : 0u;
            const ZLocaleData::DoubleForm form = lower == 'e' ? ZLocaleData::DFExponent
                : lower == 'g'                                ? ZLocaleData::DFSignificantDigits
                                                              : ZLocaleData::DFDecimal;
            text = doubleText(
                doubleArgument(&ap, modifier), precision, form, width, flags | caseFlag);
            break;
        }
        case 'c': {
            // A char arrives as an int and may be negative. The cast to uchar brings it back to
            // one byte: -23 becomes U+00E9 and not U+FFE9. With l the value is a single UTF-16
            // unit.
            const int value = va_arg(ap, int);
            text = modifier == LongModifier ? ZString(ZChar(ushort(value)))
                                            : ZString(ZChar(uchar(value)));
            break;
        }
        case 's':
            text = stringArgument(&ap, modifier, precision);
            break;
        case 'p': {
            const void *pointer = va_arg(ap, void *);
            text
                = unsignedText(zuint64(uintptr_t(pointer)), precision, 16, width, flags | ShowBase);
            break;
        }
        case 'n':
            // The size covers everything appended so far, including the literal run just before
            // this directive.
            storeLength(&ap, modifier, result.size());
            break;
        default:
            // Not a directive: its characters are text, and the conversion character
            // starts the next literal run.
            appendLatin1Run(result, percent, p);
            // Since p stays on the conversion character, the next pass treats it afresh: it may
            // begin a multi-byte character, or be a "%" that opens a new directive, as in "%5%d",
            // which gives "%5" and then a number.
            continue;
        }

        // A width of -1 or 0 never exceeds the size, so it pads nothing, and longer text is never
        // cut. Numbers already filled to the width pass through unchanged.
        if (width > text.size())
            text = (flags & LeftAdjusted) ? text.leftJustified(width) : text.rightJustified(width);
        result.append(text);
        ++p;
    }
    va_end(ap);
    return result;
}
