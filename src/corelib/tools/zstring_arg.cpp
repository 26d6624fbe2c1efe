// Argument substitution: ZString::arg replaces the lowest-numbered markers one
// argument at a time; ZString::multiArg fills several markers in one pass.
#include "zstring.h"

#include "zdebug.h"
#include "zlocale.h"
#include "zlocale_p.h"
#include "zlogging.h"
#include "znumberbuffer_p.h"

#include <algorithm>

namespace {

// What one scan of a template found about its lowest-numbered markers.
struct ArgEscapeData
{
    int lowestNumber; // 2147483647 when the template has no marker
    int occurrences; // markers with that number
    int localeOccurrences; // those of them written with an "L"
    int markerLength; // their total length in units
};

// Parses the marker of ZString::arg at units[at] == '%': "%", an optional "L" and
// one or two units with a digit value. Sets *end after the marker, or after the "%"
// (and the "L") when there is none.
bool parseArgMarker(const ZChar *units, int size, int at, int *number, bool *localized, int *end)
{
    int pos = at + 1;
    *localized = pos < size && units[pos] == ZChar(u'L');
    if (*localized)
        ++pos;
    *end = pos;
    const int first = pos < size ? units[pos].digitValue() : -1;
    if (first < 0)
        return false;
    *number = first;
    ++pos;
    const int second = pos < size ? units[pos].digitValue() : -1;
    if (second >= 0) {
        *number = first * 10 + second;
        ++pos;
    }
    *end = pos;
    return true;
}

ArgEscapeData zFindArgEscapes(const ZChar *units, int size)
{
    ArgEscapeData data = { 2147483647, 0, 0, 0 };
    for (int i = 0; i < size;) {
        if (units[i] != ZChar(u'%')) {
            ++i;
            continue;
        }
        int number;
        bool localized;
        int end;
        if (parseArgMarker(units, size, i, &number, &localized, &end)) {
            if (number < data.lowestNumber)
                data = { number, 0, 0, 0 };
            if (number == data.lowestNumber) {
                ++data.occurrences;
                data.localeOccurrences += localized ? 1 : 0;
                data.markerLength += end - i;
            }
        }
        i = end;
    }
    return data;
}

ZChar *fillUnits(ZChar *out, ZChar fill, int count)
{
    for (int i = 0; i < count; ++i)
        *out++ = fill;
    return out;
}

ZChar *copyUnits(ZChar *out, const ZChar *units, int count)
{
    if (count > 0)
        memcpy(out, units, sizeof(ZChar) * size_t(count));
    return out + count;
}

ZString zReplaceArgEscapes(const ZString &format, const ArgEscapeData &data, int fieldWidth,
    ZStringView plain, ZStringView localized, ZChar fillChar)
{
    const ZChar *units = format.constData();
    const int size = format.size();
    const int width = fieldWidth < 0 ? -fieldWidth : fieldWidth;
    const int plainOccurrences = data.occurrences - data.localeOccurrences;
    const int result_len = size - data.markerLength
        + plainOccurrences * std::max(width, plain.size())
        + data.localeOccurrences * std::max(width, localized.size());

    ZString result(result_len, Zu::Uninitialized);
    ZChar *const result_buff = result.data();
    ZChar *rc = result_buff;
    int copiedUpTo = 0;
    int replaced = 0;
    for (int i = 0; i < size && replaced < data.occurrences;) {
        if (units[i] != ZChar(u'%')) {
            ++i;
            continue;
        }
        int number;
        bool isLocalized;
        int end;
        if (!parseArgMarker(units, size, i, &number, &isLocalized, &end)
            || number != data.lowestNumber) {
            i = end;
            continue;
        }
        rc = copyUnits(rc, units + copiedUpTo, i - copiedUpTo);
        const ZStringView text = isLocalized ? localized : plain;
        const int pad = std::max(width, text.size()) - text.size();
        if (fieldWidth > 0)
            rc = fillUnits(rc, fillChar, pad);
        rc = copyUnits(rc, text.data(), text.size());
        if (fieldWidth < 0)
            rc = fillUnits(rc, fillChar, pad);
        copiedUpTo = i = end;
        ++replaced;
    }
    rc = copyUnits(rc, units + copiedUpTo, size - copiedUpTo);
    Z_ASSERT(rc - result_buff == result_len);
    return result;
}

ZString numberText(const ZLocaleNumberText &text)
{
    return ZString(reinterpret_cast<const ZChar *>(text.data()), text.size());
}

// The default locale is the C locale with number options 0: nothing changes it, so
// its data are the C record's and its digits are grouped.
uint localizedFlags(uint flags)
{
    const ZLocale::NumberOptions defaultOptions = ZLocale::DefaultNumberOptions;
    if (defaultOptions & ZLocale::OmitGroupSeparator)
        return flags;
    return flags | ZLocaleData::ThousandsGroup;
}

void warnMissingTextArgument(const ZString &format, ZStringView a)
{
    ZString self(format);
    ZString argument(a.data(), a.size());
    const ZMessageContext context = { 2, __LINE__, __FILE__,
        "ZString ZString::arg(ZStringView, int, ZChar) const", "default" };
    ZMessageSender(context).warning(
        "ZString::arg: Argument missing: %ls, %ls", self.utf16(), argument.utf16());
}

template <typename Number>
void warnMissingNumberArgument(const ZString &format, Number a, const char *function)
{
    const ZMessageContext context = { 2, __LINE__, __FILE__, function, "default" };
    ZMessageSender(context).warning() << "ZString::arg: Argument missing:" << format << "," << a;
}

} // namespace

ZString ZString::arg(const ZString &a, int fieldWidth, ZChar fillChar) const
{
    return arg(ZStringView(a), fieldWidth, fillChar);
}

ZString ZString::arg(ZChar a, int fieldWidth, ZChar fillChar) const
{
    return arg(ZStringView(&a, 1), fieldWidth, fillChar);
}

ZString ZString::arg(ZStringView a, int fieldWidth, ZChar fillChar) const
{
    const ArgEscapeData data = zFindArgEscapes(constData(), size());
    if (data.occurrences == 0) {
        warnMissingTextArgument(*this, a);
        return *this;
    }
    return zReplaceArgEscapes(*this, data, fieldWidth, a, a, fillChar);
}

ZString ZString::arg(zlonglong a, int fieldWidth, int base, ZChar fillChar) const
{
    const ArgEscapeData data = zFindArgEscapes(constData(), size());
    if (data.occurrences == 0) {
        warnMissingNumberArgument(
            *this, a, "ZString ZString::arg(zlonglong, int, int, ZChar) const");
        return *this;
    }
    const uint flags = fillChar == ZChar(u'0') ? ZLocaleData::ZeroPadded : ZLocaleData::NoFlags;
    const ZLocaleData *c = ZLocaleData::c();
    ZLocaleNumberText plain;
    ZLocaleNumberText localized;
    if (data.occurrences > data.localeOccurrences)
        c->longLongToText(plain, a, -1, base, fieldWidth, flags);
    if (data.localeOccurrences > 0)
        c->longLongToText(localized, a, -1, base, fieldWidth, localizedFlags(flags));
    return zReplaceArgEscapes(
        *this, data, fieldWidth, numberText(plain), numberText(localized), fillChar);
}

ZString ZString::arg(zulonglong a, int fieldWidth, int base, ZChar fillChar) const
{
    const ArgEscapeData data = zFindArgEscapes(constData(), size());
    if (data.occurrences == 0) {
        warnMissingNumberArgument(
            *this, a, "ZString ZString::arg(zulonglong, int, int, ZChar) const");
        return *this;
    }
    const uint flags = fillChar == ZChar(u'0') ? ZLocaleData::ZeroPadded : ZLocaleData::NoFlags;
    const ZLocaleData *c = ZLocaleData::c();
    ZLocaleNumberText plain;
    ZLocaleNumberText localized;
    if (data.occurrences > data.localeOccurrences)
        c->unsLongLongToText(plain, a, -1, base, fieldWidth, flags);
    if (data.localeOccurrences > 0)
        c->unsLongLongToText(localized, a, -1, base, fieldWidth, localizedFlags(flags));
    return zReplaceArgEscapes(
        *this, data, fieldWidth, numberText(plain), numberText(localized), fillChar);
}

// --- multiArg ---

namespace {

// One piece of a template: literal text (number -1) or a marker, as a range of
// `string`. Replacing a marker points the part at the whole argument.
struct ArgPart
{
    const ZString *string;
    int position;
    int size;
    int number;
};

bool isAsciiDigit(ZChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The multiArg marker at units[at] == '%': "%", an optional "L" and ASCII digits
// that read as at most 999. Sets *end after it.
bool parseMultiArgMarker(const ZChar *units, int size, int at, int *number, int *end)
{
    int pos = at + 1;
    if (pos < size && units[pos] == ZChar(u'L'))
        ++pos;
    const int digitsStart = pos;
    int value = 0;
    for (; pos < size && isAsciiDigit(units[pos]); ++pos)
        value = std::min(value * 10 + (units[pos].unicode() - '0'), 1000);
    if (pos == digitsStart || value > 999)
        return false;
    *number = value;
    *end = pos;
    return true;
}

} // namespace

ZString ZString::multiArg(int numArgs, const ZString **args) const
{
    const ZChar *units = constData();
    const int templateSize = size();

    // 1. Split the template into literal and marker parts.
    ZNumberBuffer<ArgPart, 32> parts;
    ZNumberBuffer<int, 16> numbers;
    int literalStart = 0;
    for (int i = 0; i < templateSize - 1;) {
        int number;
        int end;
        if (units[i] != ZChar(u'%')
            || !parseMultiArgMarker(units, templateSize, i, &number, &end)) {
            ++i;
            continue;
        }
        if (i > literalStart)
            parts.append(ArgPart { this, literalStart, i - literalStart, -1 });
        parts.append(ArgPart { this, i, end - i, number });
        numbers.append(number);
        literalStart = i = end;
    }
    if (literalStart < templateSize)
        parts.append(ArgPart { this, literalStart, templateSize - literalStart, -1 });

    // 2. The distinct marker numbers, ascending; the lowest numArgs of them are used.
    std::sort(numbers.data(), numbers.data() + numbers.size());
    int distinct
        = int(std::unique(numbers.data(), numbers.data() + numbers.size()) - numbers.data());
    if (distinct > numArgs) {
        distinct = numArgs;
    } else if (distinct < numArgs) {
        const ZMessageContext context = { 2, __LINE__, __FILE__,
            "ZString ZString::multiArg(int, const ZString **) const", "default" };
        ZMessageSender(context).warning("ZString::arg: %d argument(s) missing in %s",
            numArgs - distinct, toLocal8Bit().constData());
    }

    // 3. Point each used marker at its argument and measure the result.
    int result_len = 0;
    for (int p = 0; p < parts.size(); ++p) {
        ArgPart &part = parts[p];
        if (part.number >= 0) {
            const int *found
                = std::lower_bound(numbers.data(), numbers.data() + distinct, part.number);
            if (found != numbers.data() + distinct && *found == part.number) {
                const ZString *argument = args[found - numbers.data()];
                part = ArgPart { argument, 0, argument->size(), -1 };
            }
        }
        result_len += part.size;
    }

    // 4. Copy the parts in order into one block.
    ZString result(result_len, Zu::Uninitialized);
    ZChar *const result_buff = result.data();
    ZChar *rc = result_buff;
    for (int p = 0; p < parts.size(); ++p)
        rc = copyUnits(rc, parts[p].string->constData() + parts[p].position, parts[p].size);
    Z_ASSERT(rc == result_buff + result_len);
    return result;
}
