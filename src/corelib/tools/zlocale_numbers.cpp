// The number conversions of ZLocaleData: integer and double formatting with a
// record's characters, and the parsing of localised text through C text.
#include "zlocale_p.h"
#include "zlocale_tools_p.h"
#include "zstring.h"

#include <math.h>

namespace {

// Parsing takes this typographic minus in any locale, beside '-' and the record's own sign.
const char16_t MinusSignU2212 = 0x2212;

// Bytes go through uchar first: where char is signed, a byte above 127 would otherwise widen to
// 0xFFxx instead of its Latin-1 unit.
void appendLatin1(ZLocaleNumberText &out, const char *text, int length)
{
    for (int i = 0; i < length; ++i)
        out.append(ushort(uchar(text[i])));
}

void prependLatin1(ZLocaleNumberText &out, const char *text)
{
    // Holds two units and is filled without a bounds check, so text may have at most two
    // characters, as the base prefixes do.
    ushort units[2];
    const int length = int(strlen(text));
    for (int i = 0; i < length; ++i)
        units[i] = ushort(uchar(text[i]));
    out.insert(0, units, length);
}

// Works in place on the 26 ASCII letters: hexadecimal digits, prefixes, an 'e' exponent, inf and
// nan. Other units, such as native digits or a non-ASCII exponent character, stay as they are.
void upperCaseAscii(ZLocaleNumberText &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = ushort(text[i] - 'a' + 'A');
    }
}

// The digits of value in base, most significant first; 0 gives no digits. Only
// base 10 uses the locale's zero (other bases are ASCII, as in C).
void appendIntegerDigits(ZLocaleNumberText &out, zuint64 value, int base, ushort zero)
{
    // 64 bits in base 2 need 64 digits, the longest case. The array is filled from its end because
    // division yields the lowest digit first.
    ushort digits[65];
    int first = 65;
    while (value != 0) {
        const int d = int(value % zuint64(base));
        value /= zuint64(base);
        ushort unit;
        if (base == 10 && zero != '0')
            unit = ushort(zero + d);
        else
            unit = ushort(d < 10 ? '0' + d : 'a' + d - 10);
        digits[--first] = unit;
    }
    // Inserting at size() appends. For value 0 the loop has not run, first is still 65 and the
    // length is 0; the callers decide whether a zero is shown.
    out.insert(out.size(), digits + first, 65 - first);
}

// end is the number of integer digits at the front of text; what follows it, such as a fraction,
// is left ungrouped. Going from right to left keeps the smaller indexes valid while text grows:
// for 1234567, end is 7, separators go in at 4 and then at 1, giving 1,234,567. The test i > 0
// prevents a separator in front of 123.
void insertThousandsGroups(ZLocaleNumberText &text, int end, ushort group)
{
    for (int i = end - 3; i > 0; i -= 3)
        text.insert(i, group);
}

// Tells the zero padding how much room to leave for what addCaseAndPrefix adds later, so both must
// agree on the bases. Octal is not counted here, as its '0' is already in the text when the
// padding is measured.
bool hasTwoCharacterPrefix(int base, uint flags)
{
    return (base == 16 || base == 2) && (flags & ZLocaleData::ShowBase);
}

// Steps shared by the signed and unsigned formatters after the digits: grouping,
// minimum digits and the octal '0'.
void shapeIntegerDigits(
    ZLocaleNumberText &text, ushort zero, ushort group, int precision, int base, uint flags)
{
    if (base == 10 && (flags & ZLocaleData::ThousandsGroup))
        insertThousandsGroups(text, text.size(), group);
    const ushort fill = base == 10 ? zero : ushort('0');
    // The formatters pass 1 when no precision was given, which turns the empty digits of value 0
    // into one zero. An explicit 0 adds nothing.
    if (text.size() < precision)
        text.fill(0, fill, precision - text.size());
    // A zero that the fill put in front already marks the number as octal, so 8 with precision 3
    // is 010 and not 0010.
    if (base == 8 && (flags & ZLocaleData::ShowBase) && (text.isEmpty() || text[0] != '0'))
        text.prepend('0');
}

// Capital is applied before the prefix goes in, so that it changes the digits alone and
// UppercaseBase decides the prefix: 255 in base 16 with Capital and ShowBase is 0xFF.
void addCaseAndPrefix(ZLocaleNumberText &text, int base, uint flags)
{
    if (flags & ZLocaleData::Capital)
        upperCaseAscii(text);
    if (!(flags & ZLocaleData::ShowBase))
        return;
    const bool upper = flags & ZLocaleData::UppercaseBase;
    if (base == 16)
        prependLatin1(text, upper ? "0X" : "0x");
    else if (base == 2)
        prependLatin1(text, upper ? "0B" : "0b");
}

// Must come after padding and prefix, since it puts the sign in front of everything. A minus wins
// over both flags, and AlwaysShowSign wins over BlankBeforePositive.
void addSign(ZLocaleNumberText &text, bool negative, ushort plus, ushort minus, uint flags)
{
    if (negative)
        text.prepend(minus);
    else if (flags & ZLocaleData::AlwaysShowSign)
        text.prepend(plus);
    else if (flags & ZLocaleData::BlankBeforePositive)
        text.prepend(' ');
}

// What a precision counts: digits after the point, or all digits from the first significant one.
enum PrecisionMode { PMDecimalDigits, PMSignificantDigits };

// Extends the digits on the right and never shortens them; a length already reached, or a negative
// one, changes nothing.
void appendZeros(ZLocaleNumberText &digits, ushort zero, int untilLength)
{
    if (digits.size() < untilLength)
        digits.fill(digits.size(), zero, untilLength - digits.size());
}

// ddd.ddd from the digit text: value = 0.digits x 10^decpt.
void decimalForm(ZLocaleNumberText &digits, ushort zero, ushort decimal, ushort group, int decpt,
    int precision, PrecisionMode mode, bool keepZeros, bool showPoint, bool thousandsGroup)
{
    // Zeros put in front of a fraction are not significant digits.
    const int leadingZeros = decpt < 0 ? -decpt : 0;
    // For 0.00123 the digits are 123 and decpt is -2: two zeros go in front, giving 00123, and the
    // point then belongs at index 0. For 1200 the digits are 12 and decpt is 4, so the other
    // branch appends the two missing integer zeros.
    if (decpt < 0) {
        digits.fill(0, zero, -decpt);
        decpt = 0;
    } else {
        appendZeros(digits, zero, decpt);
    }
    // With precision 6, 0.00123 is extended to 6 + 2 = 8 digits, 00123000, and ends as 0.00123000
    // with six significant digits.
    if (mode == PMSignificantDigits && keepZeros)
        appendZeros(digits, zero, precision + leadingZeros);
    else if (mode == PMDecimalDigits)
        appendZeros(digits, zero, decpt + precision);

    // decpt is now the number of integer digits; digits beyond it are a fraction and need the
    // point. It goes in before the grouping, which would shift its index.
    if (showPoint || decpt < digits.size())
        digits.insert(decpt, decimal);
    if (thousandsGroup)
        insertThousandsGroups(digits, decpt, group);
    // An empty integer part gets its zero last, turning .00123 into 0.00123.
    if (decpt == 0)
        digits.prepend(zero);
}

// d.ddde+xx from the digit text.
void exponentForm(ZLocaleNumberText &digits, ushort zero, ushort decimal, ushort exponential,
    ushort group, ushort plus, ushort minus, int decpt, int precision, PrecisionMode mode,
    bool keepZeros, bool showPoint, bool padExponent)
{
    // One digit stands in front of the point, so a precision that counts decimals needs precision
    // + 1 digits in all, while one that counts significant digits already includes it.
    if (mode == PMSignificantDigits && keepZeros)
        appendZeros(digits, zero, precision);
    else if (mode == PMDecimalDigits)
        appendZeros(digits, zero, precision + 1);

    if (showPoint || digits.size() >= 2)
        digits.insert(1, decimal);
    digits.append(exponential);
    // The exponent is formatted in a buffer of its own because longLongToText measures the whole
    // text for its minimum digits and puts the sign at index 0.
    ZLocaleNumberText exponent;
    // The digits stand for 0.digits, but one of them is shown before the point, so the exponent is
    // decpt - 1: 1234.5 has digits 12345 and decpt 4 and becomes 1.2345e+03, or e+3 without
    // padding.
    ZLocaleData::longLongToText(exponent, zero, group, plus, minus, decpt - 1, padExponent ? 2 : 1,
        10, -1, ZLocaleData::AlwaysShowSign);
    digits.insert(digits.size(), exponent.data(), exponent.size());
}

// The white space trimmed around a number: ASCII controls 9...13 and blank, and the
// Unicode space, line and paragraph separators.
bool isNumberSpace(ushort unit) noexcept
{
    if (unit == ' ' || (unit >= '\t' && unit <= '\r'))
        return true;
    // Settles the rest of ASCII, so that ordinary digits and letters do not reach the switch.
    if (unit < 128)
        return false;
    switch (unit) {
    case 0x0085:
    case 0x00a0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202f:
    case 0x205f:
    case 0x3000:
        return true;
    default:
        return unit >= 0x2000 && unit <= 0x200a;
    }
}

bool isAsciiSpaceByte(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Accepts a C parser's result only when it stopped at the end of the text or at
// trailing white space.
bool endsWithSpaceOnly(const char *stop)
{
    // The terminating NUL is no white space, so the loop stops there at the latest. After 12, a
    // rest of blanks is accepted and a rest of " x" is refused.
    while (isAsciiSpaceByte(*stop))
        ++stop;
    return *stop == '\0';
}

} // namespace

// out must be empty on entry, as padding, prefix and sign are placed at index 0 and measured
// against its whole size. The order is digits, grouping, minimum digits, zero padding, prefix,
// sign; each later step goes in front of the earlier ones.
void ZLocaleData::longLongToText(ZLocaleNumberText &out, ushort zero, ushort group, ushort plus,
    ushort minus, zint64 value, int precision, int base, int width, uint flags)
{
    // Only base 10 has negative numbers; other bases show the 64-bit pattern.
    const bool negative = base == 10 && value < 0;
    // Negating as unsigned is defined for the lowest value too: -2^63 gives the magnitude 2^63,
    // which zint64 cannot hold.
    const zuint64 magnitude = negative ? 0 - zuint64(value) : zuint64(value);
    appendIntegerDigits(out, magnitude, base, zero);
    if (base != 10)
        flags &= ~uint(BlankBeforePositive | AlwaysShowSign);

    // -1 stands for no precision and then means at least one digit. An explicit 0 leaves value 0
    // without digits in base 10.
    const bool precisionGiven = precision != -1;
    shapeIntegerDigits(out, zero, group, precisionGiven ? precision : 1, base, flags);

    // As in printf, a given precision or left adjustment switches the zero padding off.
    if ((flags & ZeroPadded) && !(flags & LeftAdjusted) && !precisionGiven) {
        const bool hasSign = negative || (flags & (BlankBeforePositive | AlwaysShowSign));
        // Leaves room for the sign and prefix that are added below: -42 in width 6 gets 6 - 2 - 1
        // = 3 zeros and becomes -00042; 255 in base 16 with ShowBase gets 2 and becomes 0x00ff.
        const int n
            = width - out.size() - (hasSign ? 1 : 0) - (hasTwoCharacterPrefix(base, flags) ? 2 : 0);
        if (n > 0)
            out.fill(0, base == 10 ? zero : ushort('0'), n);
    }
    addCaseAndPrefix(out, base, flags);
    addSign(out, negative, plus, minus, flags);
}

void ZLocaleData::unsLongLongToText(ZLocaleNumberText &out, ushort zero, ushort group, ushort plus,
    zuint64 value, int precision, int base, int width, uint flags)
{
    const ushort fill = base == 10 ? zero : ushort('0');
    appendIntegerDigits(out, value, base, zero);
    // Value 0 gets its digit at once, so unlike the signed formatter this one shows a zero even
    // for an explicit precision of 0.
    if (out.isEmpty())
        out.append(fill);
    // Shortcut for the plain case: with no flags and no precision, the steps below would leave the
    // digits unchanged.
    if (precision == -1 && flags == NoFlags)
        return;

    const bool precisionGiven = precision != -1;
    shapeIntegerDigits(out, zero, group, precisionGiven ? precision : 1, base, flags);

    if ((flags & ZeroPadded) && !(flags & LeftAdjusted) && !precisionGiven) {
        const int n = width - out.size() - (hasTwoCharacterPrefix(base, flags) ? 2 : 0);
        if (n > 0)
            out.fill(0, fill, n);
    }
    addCaseAndPrefix(out, base, flags);
    addSign(out, false, plus, 0, flags);
}

// zDoubleToDigits supplies bare digits, the position of the point and the sign; the rest of the
// method lays them out in the chosen form. Padding and sign work on the whole of out, which must
// be empty on entry.
void ZLocaleData::doubleToText(ZLocaleNumberText &out, ushort zero, ushort plus, ushort minus,
    ushort exponential, ushort group, ushort decimal, double value, int precision, DoubleForm form,
    int width, uint flags)
{
    // Any other negative precision falls back to printf's default of 6. The upper limit bounds the
    // digit buffer sized below.
    if (precision < 0 && precision != PrecisionShortest)
        precision = 6;
    else if (precision > 999)
        precision = 999;
    if (width < 0)
        width = 0;

    // Room for every digit the printf output can hold: 'f' of a large value has up
    // to 309 integer digits in front of the fraction.
    const int printed = precision == PrecisionShortest ? 17 : precision >= 1000 ? 999 : precision;
    // Up to 524288 there are at most six integer digits, which the 8 spare places cover; a larger
    // value in decimal form gets 311 more places than its precision.
    const int capacity = printed + (form == DFDecimal && fabs(value) > 524288.0 ? 311 : 8);
    ZNumberBuffer<char, 256> digitBuffer(capacity);
    bool negative = false;
    int length = 0;
    int decpt = 0;
    zDoubleToDigits(
        value, form, precision, digitBuffer.data(), capacity, &negative, &length, &decpt);
    appendLatin1(out, digitBuffer.data(), length);

    // Infinity and not-a-number arrive as letters in place of digits. They skip the digit shift,
    // the layout and the zero padding, but still get a sign and capitals.
    const bool special = length == 3
        && (memcmp(digitBuffer.data(), "inf", 3) == 0 || memcmp(digitBuffer.data(), "nan", 3) == 0);
    if (!special) {
        // Moves each ASCII digit by the distance between '0' and the record's zero, which relies
        // on the ten native digits being consecutive. It has to happen before the point and the
        // exponent character join the text.
        if (zero != '0') {
            for (int i = 0; i < out.size(); ++i)
                out[i] = ushort(out[i] + zero - '0');
        }
        const bool showPoint = flags & ShowPoint;
        const bool thousandsGroup = flags & ThousandsGroup;
        const bool padExponent = flags & PadExponent;
        switch (form) {
        case DFExponent:
            exponentForm(out, zero, decimal, exponential, group, plus, minus, decpt, precision,
                PMDecimalDigits, false, showPoint, padExponent);
            break;
        case DFDecimal:
            decimalForm(out, zero, decimal, group, decpt, precision, PMDecimalDigits, false,
                showPoint, thousandsGroup);
            break;
        case DFSignificantDigits: {
            const bool keepZeros = flags & KeepTrailingZeros;
            int cutoff = precision == PrecisionShortest ? 6 : precision;
            // The shortest form compares lengths. An exponent adds about five characters (point,
            // e, sign, two digits), one more once it has three digits, which starts at decpt 101.
            // For 1200000 the digits are 12, decpt is 7 and the cutoff 2 + 5 = 7, so it is written
            // out; 12000000 has decpt 8 and becomes 1.2e+07 with a padded exponent.
            if (precision == PrecisionShortest && decpt > 0) {
                cutoff = length + 5;
                if (decpt > 100)
                    ++cutoff;
                if (!showPoint && length > decpt)
                    ++cutoff;
            }
            // Digits that end exactly at the point are written out, as no zeros have to be filled
            // in. Otherwise the lower limit keeps 0.0001 (decpt -3) in decimal form and sends
            // 0.00001 (decpt -4) to the exponent form. With precision 6, 100000 has decpt 6 and is
            // written out, while 1000000 has decpt 7 and is not.
            if (decpt != length && (decpt < -3 || decpt > cutoff))
                exponentForm(out, zero, decimal, exponential, group, plus, minus, decpt, precision,
                    PMSignificantDigits, keepZeros, showPoint, padExponent);
            else
                decimalForm(out, zero, decimal, group, decpt, precision, PMSignificantDigits,
                    keepZeros, showPoint, thousandsGroup);
            break;
        }
        }
        // Negative zero is shown without its minus. This precedes the padding, which counts the
        // sign.
        if (value == 0)
            negative = false;
        if ((flags & ZeroPadded) && !(flags & LeftAdjusted)) {
            const bool hasSign = negative || (flags & (AlwaysShowSign | BlankBeforePositive));
            // Point, separators and exponent are already in the size and only the sign is still to
            // come: -1.5 in width 6 gets 6 - 3 - 1 = 2 zeros and becomes -001.5.
            const int n = width - out.size() - (hasSign ? 1 : 0);
            if (n > 0)
                out.fill(0, zero, n);
        }
    }
    addSign(out, negative, plus, minus, flags);
    // Runs last so that it also reaches the exponent letter and the words inf and nan.
    if (flags & Capital)
        upperCaseAscii(out);
}

void ZLocaleData::longLongToText(
    ZLocaleNumberText &out, zint64 value, int precision, int base, int width, uint flags) const
{
    longLongToText(out, m_zero, m_group, m_plus, m_minus, value, precision, base, width, flags);
}

void ZLocaleData::unsLongLongToText(
    ZLocaleNumberText &out, zuint64 value, int precision, int base, int width, uint flags) const
{
    unsLongLongToText(out, m_zero, m_group, m_plus, value, precision, base, width, flags);
}

void ZLocaleData::doubleToText(ZLocaleNumberText &out, double value, int precision, DoubleForm form,
    int width, uint flags) const
{
    // The six characters are all passed as ushort, so the compiler cannot catch a swap; their
    // order here must match the static overload, where plus and minus come before the exponent and
    // group characters.
    doubleToText(out, m_zero, m_plus, m_minus, m_exponential, m_group, m_decimal, value, precision,
        form, width, flags);
}

namespace {

ZString toString(const ZLocaleNumberText &text)
{
    // Reads the units in place, which relies on ZChar having the size and layout of one 16-bit
    // unit.
    return ZString(reinterpret_cast<const ZChar *>(text.data()), text.size());
}

} // namespace

ZString ZLocaleData::longLongToString(ZChar zero, ZChar group, ZChar plus, ZChar minus,
    zint64 value, int precision, int base, int width, uint flags)
{
    ZLocaleNumberText text;
    longLongToText(text, zero.unicode(), group.unicode(), plus.unicode(), minus.unicode(), value,
        precision, base, width, flags);
    return toString(text);
}

ZString ZLocaleData::unsLongLongToString(ZChar zero, ZChar group, ZChar plus, zuint64 value,
    int precision, int base, int width, uint flags)
{
    ZLocaleNumberText text;
    unsLongLongToText(text, zero.unicode(), group.unicode(), plus.unicode(), value, precision, base,
        width, flags);
    return toString(text);
}

ZString ZLocaleData::doubleToString(ZChar zero, ZChar plus, ZChar minus, ZChar exponential,
    ZChar group, ZChar decimal, double value, int precision, DoubleForm form, int width, uint flags)
{
    ZLocaleNumberText text;
    doubleToText(text, zero.unicode(), plus.unicode(), minus.unicode(), exponential.unicode(),
        group.unicode(), decimal.unicode(), value, precision, form, width, flags);
    return toString(text);
}

ZString ZLocaleData::longLongToString(
    zint64 value, int precision, int base, int width, uint flags) const
{
    ZLocaleNumberText text;
    longLongToText(text, value, precision, base, width, flags);
    return toString(text);
}

ZString ZLocaleData::unsLongLongToString(
    zuint64 value, int precision, int base, int width, uint flags) const
{
    ZLocaleNumberText text;
    unsLongLongToText(text, value, precision, base, width, flags);
    return toString(text);
}

ZString ZLocaleData::doubleToString(
    double value, int precision, DoubleForm form, int width, uint flags) const
{
    ZLocaleNumberText text;
    doubleToText(text, value, precision, form, width, flags);
    return toString(text);
}

// Maps one unit of localised text to its C character, or to 0 when it has none, which makes
// numberToCLocale refuse the text. The first match wins, so the order of the tests matters where a
// record uses one character in two roles. With ',' as decimal and '.' as group character the two
// are exchanged: 1.234,5 reads as 1,234.5.
char ZLocaleData::digitToCLocale(ushort unit) const noexcept
{
    if (unit >= m_zero && unit <= m_zero + 9)
        return char('0' + unit - m_zero);
    // ASCII digits are accepted beside the record's own, whatever its zero is.
    if (unit >= '0' && unit <= '9')
        return char(unit);
    if (unit == '+' || unit == m_plus)
        return '+';
    if (unit == '-' || unit == m_minus || unit == MinusSignU2212)
        return '-';
    if (unit == m_decimal)
        return '.';
    if (unit == m_group)
        return ',';
    // An exponent that is a lower-case ASCII letter is also taken in upper case, so E reads as e.
    if (unit == m_exponential
        || (m_exponential >= 'a' && m_exponential <= 'z' && unit == m_exponential - 'a' + 'A'))
        return 'e';
    // Locales that group with a no-break space are often typed with a plain blank.
    if (unit == ' ' && m_group == 0x00a0)
        return ',';
    if (unit == m_list)
        return ';';
    if (unit == m_percent)
        return '%';
    // Letters pass in lower case because hexadecimal digits and the x of a prefix need them;
    // whether a letter fits is left to the C parser.
    if (unit >= 'A' && unit <= 'Z')
        return char(unit - 'A' + 'a');
    if (unit >= 'a' && unit <= 'z')
        return char(unit);
    return 0;
}

// Rewrites the text in one pass as C text without group separators, checking their places on the
// way. On success the result ends in a NUL that its size includes; on failure it may hold a
// partial text and must not be used.
bool ZLocaleData::numberToCLocale(
    const ushort *units, int length, ZLocale::NumberOptions options, ZLocaleCText *result) const
{
    int idx = 0;
    int end = length;
    while (idx < end && isNumberSpace(units[idx]))
        ++idx;
    while (end > idx && isNumberSpace(units[end - 1]))
        --end;
    // Empty text and text of white space alone are refused here.
    if (idx == end)
        return false;

    // With NoGroupSeparators a separator is copied like any other character, and the C parser then
    // stops at it.
    const bool checkGroups = !(options & ZLocale::NoGroupSeparators);
    int pointIdx = -1;
    int exponentIdx = -1;
    int lastSeparatorIdx = -1;
    int firstDigitIdx = -1;
    result->resize(0);
    result->reserve(end - idx + 1);

    for (; idx < end; ++idx) {
        const char out = digitToCLocale(units[idx]);
        if (out == 0)
            break;
        // Separators are not copied, so this is the last character kept, which need not be the
        // unit just before idx.
        const char previous = result->isEmpty() ? '\0' : result->last();

        if (out == '.') {
            // Refuses a second point and a point inside the exponent.
            if (pointIdx != -1 || exponentIdx != -1)
                return false;
            pointIdx = idx;
        } else if (out == 'e') {
            // Catches 1.50e3, where the fraction ends at the exponent; a fraction that ends the
            // text is checked after the loop.
            if ((options & ZLocale::NoTrailingFractionZeros) && pointIdx != -1 && previous == '0')
                return false;
            exponentIdx = idx;
        }
        // Refuses 1e05 and 1e+05, where a zero that is not the last unit follows no digit. 1e0
        // passes because its zero is the last unit, and 1e10 because a digit precedes the zero.
        if ((options & ZLocale::NoExponentLeadingZero) && out == '0' && exponentIdx != -1
            && idx < end - 1 && !(previous >= '0' && previous <= '9'))
            return false;

        if (checkGroups) {
            if (firstDigitIdx == -1 && out >= '0' && out <= '9')
                firstDigitIdx = idx;
            if (out == ',') {
                if (pointIdx != -1 || exponentIdx != -1)
                    return false;
                // The first separator needs one to three units between it and the first digit, so
                // 1,234 passes while ,123 and 1234,567 fail. Each later one must stand exactly
                // four places after its predecessor, which leaves three units between them.
                if (lastSeparatorIdx == -1) {
                    const int digitsBefore = firstDigitIdx == -1 ? 0 : idx - firstDigitIdx;
                    if (digitsBefore < 1 || digitsBefore > 3)
                        return false;
                } else if (idx - lastSeparatorIdx != 4) {
                    return false;
                }
                lastSeparatorIdx = idx;
                // Skips the append below, which is how 1,234,567 becomes 1234567.
                continue;
            }
            // The group before a point or an exponent must be complete.
            if ((out == '.' || out == 'e') && lastSeparatorIdx != -1) {
                if (idx - lastSeparatorIdx != 4)
                    return false;
                // The integer part is closed, so the check after the loop must not measure from
                // this separator to the end: 1,234.5 would fail it.
                lastSeparatorIdx = -1;
            }
        }
        result->append(out);
    }
    // The loop was left early at a unit without a C equivalent.
    if (idx != end)
        return false;
    // A last group that runs to the end of the text must be complete too: 1,234 gives 5 - 1 = 4
    // and passes, 1,23 gives 3 and fails.
    if (checkGroups && lastSeparatorIdx != -1 && end - lastSeparatorIdx != 4)
        return false;
    if ((options & ZLocale::NoTrailingFractionZeros) && pointIdx != -1 && exponentIdx == -1
        && !result->isEmpty() && result->last() == '0')
        return false;
    result->append('\0');
    return true;
}

double ZLocaleData::stringToDouble(
    const ushort *units, int length, bool *ok, ZLocale::NumberOptions options) const
{
    ZLocaleCText text;
    if (!numberToCLocale(units, length, options, &text)) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    bool converted = false;
    int processed = 0;
    // The size includes the closing NUL, which is not part of the number, hence the - 1.
    const double value
        = zAsciiToDouble(text.data(), text.size() - 1, converted, processed, TrailingJunkRefused);
    if (ok)
        *ok = converted;
    // When the parser refuses the text, its value is still handed on; the integer conversions
    // return 0 instead. ok may be null, so a caller who passes none cannot tell failure from a
    // number.
    return value;
}

// The text goes through C text to the integer parser, which must use it up to the closing NUL. So
// 1,234 gives 1234, while 12.5 fails because the parser stops at the point.
zint64 ZLocaleData::stringToLongLong(
    const ushort *units, int length, int base, bool *ok, ZLocale::NumberOptions options) const
{
    ZLocaleCText text;
    bool converted = false;
    zint64 value = 0;
    if (numberToCLocale(units, length, options, &text) && text.size() > 1) {
        const char *stop = nullptr;
        value = zStrToLongLong(text.data(), &stop, base, &converted);
        // stop is read after a successful conversion alone, so its null start value is not
        // followed when the parser fails.
        converted = converted && *stop == '\0';
    }
    if (ok)
        *ok = converted;
    // A failed conversion gives 0 whatever the parser returned, including a number that was
    // followed by other characters.
    return converted ? value : 0;
}

zuint64 ZLocaleData::stringToUnsLongLong(
    const ushort *units, int length, int base, bool *ok, ZLocale::NumberOptions options) const
{
    ZLocaleCText text;
    bool converted = false;
    zuint64 value = 0;
    if (numberToCLocale(units, length, options, &text) && text.size() > 1) {
        // A leading '-' fails before the end pointer is set.
        const char *stop = text.data();
        value = zStrToULongLong(text.data(), &stop, base, &converted);
        converted = converted && *stop == '\0';
    }
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

// Reads plain C text without any record, so group separators and native digits are not translated.
// Null and empty text fail before the parser is called, and white space may follow the number.
zint64 ZLocaleData::bytearrayToLongLong(const char *text, int base, bool *ok)
{
    bool converted = false;
    zint64 value = 0;
    if (text && *text) {
        const char *stop = text;
        value = zStrToLongLong(text, &stop, base, &converted);
        converted = converted && endsWithSpaceOnly(stop);
    }
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}

// The unsigned counterpart follows the same rules: null, empty or partly used text gives 0 and a
// false ok.
zuint64 ZLocaleData::bytearrayToUnsLongLong(const char *text, int base, bool *ok)
{
    bool converted = false;
    zuint64 value = 0;
    if (text && *text) {
        const char *stop = text;
        value = zStrToULongLong(text, &stop, base, &converted);
        converted = converted && endsWithSpaceOnly(stop);
    }
    if (ok)
        *ok = converted;
    return converted ? value : 0;
}
