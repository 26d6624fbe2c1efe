// The string replace functions: sizes, formatting, numbers, sections, path parts, case and escapes
// of the language.
#include "vornbuiltins.h"

#include "latin1text.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornlimits.h"
#include "zchar.h"
#include "zregexp.h"

namespace {

bool containsFullStop(const ProString &value)
{
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == ZChar('.'))
            return true;
    }
    return false;
}

// The magnitude of a 64-bit number; unsigned, so that the most negative one has one too.
zulonglong magnitude(zint64 value)
{
    return value < 0 ? zulonglong(0) - zulonglong(value) : zulonglong(value);
}

// The position of the last slash or backslash, -1 when there is none.
int lastPathSeparator(const ProString &value)
{
    for (int i = value.size() - 1; i >= 0; --i) {
        const ushort unit = value.at(i).unicode();
        if (unit == '/' || unit == '\\')
            return i;
    }
    return -1;
}

// A backslash before n, t or r becomes that control character, and so does one
// before x and the two hexadecimal digits of a control character; a pair of
// backslashes stays as it is and is skipped as a whole.
ZString expandEscapes(const ProString &value, bool *changed)
{
    ZString text;
    text.reserve(value.size());
    *changed = false;
    const int count = value.size();
    for (int i = 0; i < count; ++i) {
        const ZChar c = value.at(i);
        if (c == ZChar('\\') && i + 1 < count) {
            const ushort next = value.at(i + 1).unicode();
            const ushort expanded = next == 'n' ? '\n'
                : next == 't'                   ? '\t'
                : next == 'r'                   ? '\r'
                                                : 0;
            if (expanded) {
                text += ZChar(expanded);
                *changed = true;
                ++i;
                continue;
            }
            if (next == '\\') {
                text += c;
                text += c;
                ++i;
                continue;
            }
            if (i + 3 < count && next == 'x') {
                const int high = zHexDigitValue(value.at(i + 2).unicode());
                const int low = zHexDigitValue(value.at(i + 3).unicode());
                if (high >= 0 && low >= 0 && high * 16 + low < 32) {
                    text += ZChar(ushort(high * 16 + low));
                    *changed = true;
                    i += 3;
                    continue;
                }
            }
        }
        text += c;
    }
    return text;
}

// Lower case with the first character (a surrogate pair counts as one) in title case.
ZString titleCase(const ProString &value)
{
    ZString text = value.toZString().toLower();
    if (text.isEmpty())
        return text;
    ZChar *units = text.data();
    if (text.size() > 1 && units[0].isHighSurrogate() && units[1].isLowSurrogate()) {
        const uint title = ZChar::toTitleCase(ZChar::surrogateToUcs4(units[0], units[1]));
        if (ZChar::requiresSurrogates(title)) {
            units[0] = ZChar(ZChar::highSurrogate(title));
            units[1] = ZChar(ZChar::lowSurrogate(title));
        }
        return text;
    }
    units[0] = units[0].toTitleCase();
    return text;
}

// Whether what the format becomes with an argument of argSize units for its
// lowest-numbered markers stays within the longest value. The markers are first
// counted high (every "%" standing for one); only a format that could then pass
// the bound is measured: the result grows by the same count for every unit of the
// argument.
bool argResultFits(const ZString &format, int argSize)
{
    const zint64 percents = format.count(ZChar('%'));
    if (format.size() + percents * argSize <= VornLimits::MaxValueSize)
        return true;
    const int bare = format.arg(ZString()).size();
    const int markers = format.arg(ZString(ZChar('x'))).size() - bare;
    return bare + zint64(markers) * argSize <= VornLimits::MaxValueSize;
}

// Whether the text is a whole number as written: an optional sign, then digits.
bool isDigits(const ZStringRef &text)
{
    int at = 0;
    if (at < text.size() && (text.at(at) == ZChar('-') || text.at(at) == ZChar('+')))
        ++at;
    if (at == text.size())
        return false;
    for (; at < text.size(); ++at) {
        if (text.at(at) < ZChar('0') || text.at(at) > ZChar('9'))
            return false;
    }
    return true;
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::evaluateStringReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    switch (id) {
    case ReplaceStrSize:
        if (args.size() != 1) {
            evalError(latin1("str_size(str) requires one argument."));
            return ReturnTrue;
        }
        ret.append(ProString(ZString::number(args.at(0).size())));
        return ReturnTrue;
    case ReplaceSprintf: {
        if (args.size() < 1) {
            evalError(latin1("sprintf(format, ...) requires at least one argument."));
            return ReturnTrue;
        }
        ZString text = args.at(0).toZString();
        for (int i = 1; i < args.size(); ++i) {
            if (!argResultFits(text, args.at(i).size()))
                return boundPassed(latin1("sprintf()"), ValueBound);
            text = text.arg(args.at(i).toZString(scratch1));
        }
        ret.append(derivedValue(args.at(0), text));
        return ReturnTrue;
    }
    case ReplaceFormatNumber:
        return replaceFormatNumber(args, ret);
    case ReplaceNumAdd:
        return replaceNumAdd(args, ret);
    case ReplaceSection: {
        if (args.size() < 3 || args.size() > 4) {
            evalError(latin1("section(var, sep, begin, end) requires three or four arguments."));
            return ReturnTrue;
        }
        const ZString separator = args.at(1).toZString();
        const int begin = ZStringRef(&args.at(2).toZString(scratch1)).toInt();
        const int end = args.size() > 3 ? ZStringRef(&args.at(3).toZString(scratch1)).toInt() : -1;
        const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        ResultBound bound;
        for (const ProString &value : items) {
            const ZString section = value.toZString(scratch1).section(separator, begin, end);
            if (!bound.take(1, section.size()))
                return boundPassed(latin1("section()"), bound.passed());
            ret.append(derivedValue(value, section));
        }
        return ReturnTrue;
    }
    case ReplaceBasename:
    case ReplaceDirname: {
        if (args.size() != 1) {
            evalError(latin1("%1(var) requires one argument.").arg(func.toZString()));
            return ReturnTrue;
        }
        // The last field, or all fields but the last, of the value cut at slashes
        // and backslashes: the text after, or before, the last separator.
        const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        for (const ProString &value : items) {
            const int separator = lastPathSeparator(value);
            if (id == ReplaceBasename)
                ret.append(separator < 0 ? value : value.mid(separator + 1));
            else
                ret.append(value.left(separator < 0 ? 0 : separator));
        }
        return ReturnTrue;
    }
    case ReplaceReplace: {
        if (args.size() != 3) {
            evalError(latin1("replace(var, before, after) requires three arguments."));
            return ReturnTrue;
        }
        const ZRegExp pattern(args.at(1).toZString());
        if (checkPattern("replace()", pattern) == ReturnError)
            return ReturnError;
        const ZString replacement = args.at(2).toZString();
        const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        if (fuzzingBudgetSpentOnMatch(items, args.at(1).size(), true))
            return ReturnTrue;
        ResultBound bound;
        for (const ProString &value : items) {
            ZString text = value.toZString();
            if (!text.replaceRegExpWithin(pattern, replacement, VornLimits::MaxValueSize))
                return boundPassed(latin1("replace()"), ValueBound);
            if (checkSearch("replace()", pattern, value.size()) == ReturnError)
                return ReturnError;
            // The text made, which can be many times the text read.
            if (fuzzingBudgetSpent(text.size() / 32))
                return ReturnTrue;
            if (!bound.take(1, text.size()))
                return boundPassed(latin1("replace()"), bound.passed());
            ret.append(derivedValue(value, text));
        }
        return ReturnTrue;
    }
    case ReplaceEscapeExpand:
        ret.reserve(ret.size() + args.size());
        for (const ProString &arg : args) {
            bool changed;
            const ZString text = expandEscapes(arg, &changed);
            ret.append(changed ? ProString(text).setSource(arg) : arg);
        }
        return ReturnTrue;
    case ReplaceUpper:
    case ReplaceLower:
    case ReplaceTitle:
    case ReplaceReEscape: {
        // One argument grows three times at most (an upper-case letter can take
        // three units), twice when escaped: within what one string holds.
        ret.reserve(ret.size() + args.size());
        ResultBound bound;
        for (const ProString &arg : args) {
            const ZString &text = arg.toZString(scratch1);
            ZString changed;
            if (id == ReplaceUpper)
                changed = text.toUpper();
            else if (id == ReplaceLower)
                changed = text.toLower();
            else if (id == ReplaceTitle)
                changed = titleCase(arg);
            else
                changed = ZRegExp::escape(text);
            if (!bound.takeWord(changed.size()))
                return boundPassed(func.toZString() + latin1("()"), bound.passed());
            ret.append(derivedValue(arg, changed));
        }
        return ReturnTrue;
    }
    case ReplaceValEscape: {
        if (args.size() != 1) {
            evalError(latin1("val_escape(var) requires one argument."));
            return ReturnTrue;
        }
        const ProStringList items = values(ProKey(args.at(0)));
        ret.reserve(ret.size() + items.size());
        ResultBound bound;
        for (const ProString &value : items) {
            const ZString quoted = quoteValue(value, VornLimits::MaxValueSize);
            if (quoted.isNull())
                return boundPassed(latin1("val_escape()"), ValueBound);
            if (!bound.take(1, quoted.size()))
                return boundPassed(latin1("val_escape()"), bound.passed());
            ret.append(ProString(quoted));
        }
        return ReturnTrue;
    }
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnTrue;
    }
}

VornEvaluator::VisitReturn VornEvaluator::replaceFormatNumber(
    const ProStringList &args, ProStringList &ret)
{
    if (args.size() < 1 || args.size() > 2) {
        evalError(latin1("format_number(number[, options...]) requires one or two arguments."));
        return ReturnTrue;
    }
    int inputBase = 10;
    int outputBase = 10;
    zint64 width = 0;
    bool zeroPad = false;
    bool leftAlign = false;
    int signMode = 0;
    if (args.size() == 2) {
        const ProStringList options = splitValueList(ZStringRef(&args.at(1).toZString(scratch1)));
        for (const ProString &option : options) {
            const ZString &word = option.toZString(scratch2);
            // A setting that is not a number is refused, not read as 0 (a base of 0
            // would guess the base from the digits, a width of 0 ask for no fill).
            const int prefix = word.size() < 6 ? word.size() : 6;
            const ZStringRef setting(&word, prefix, word.size() - prefix);
            bool ok = true;
            if (word.startsWith(ZLatin1String("ibase="))) {
                inputBase = setting.toInt(&ok);
            } else if (word.startsWith(ZLatin1String("obase="))) {
                outputBase = setting.toInt(&ok);
            } else if (word.startsWith(ZLatin1String("width="))) {
                // Read in 64 bits: a larger number is refused below, not read as 0.
                width = setting.toLongLong(&ok);
                // Digits past 64 bits are a width past the bound, or below zero
                // one that asks for no fill, as every width below zero does.
                if (!ok && isDigits(setting) && setting.at(0) == ZChar('-')) {
                    width = -1;
                    ok = true;
                } else if (!ok && isDigits(setting)) {
                    evalError(latin1("format_number(): the width %1 is more than %2 characters.")
                                  .arg(setting.toString(),
                                      ZString::number(int(VornLimits::MaxValueSize))));
                    markIncomplete();
                    return ReturnError;
                }
            } else if (option == "zeropad") {
                zeroPad = true;
            } else if (option == "padsign") {
                signMode = 1;
            } else if (option == "alwayssign") {
                signMode = 2;
            } else if (option == "leftalign") {
                leftAlign = true;
            } else {
                evalError(
                    latin1("format_number(): invalid format option %1.").arg(option.toZString()));
                return ReturnTrue;
            }
            if (!ok) {
                evalError(latin1("format_number(): malformed number %1 in the option %2.")
                              .arg(setting.toString(), option.toZString()));
                return ReturnTrue;
            }
        }
    }
    if (!sizeArgumentFits(SizeFormatNumberWidth, width))
        return ReturnError;
    // Digits exist for the bases 2 to 36 only; below 2 the conversion could not end.
    if (outputBase < 2 || outputBase > 36) {
        evalError(latin1("format_number(): invalid output base %1.").arg(outputBase));
        return ReturnTrue;
    }
    const ProString &numberText = args.at(0);
    if (containsFullStop(numberText)) {
        evalError(latin1("format_number(): floats are currently not supported."));
        return ReturnTrue;
    }
    bool ok;
    const zint64 number = ZStringRef(&numberText.toZString(scratch1)).toLongLong(&ok, inputBase);
    if (!ok) {
        evalError(latin1("format_number(): malformed number %2 for base %1.")
                      .arg(ZString::number(inputBase), numberText.toZString()));
        return ReturnTrue;
    }
    ZString sign;
    if (number < 0)
        sign = latin1("-");
    else if (signMode == 1)
        sign = latin1(" ");
    else if (signMode == 2)
        sign = latin1("+");
    const ZString digits = ZString::number(magnitude(number), outputBase);
    // A width of zero or less asks for no fill, whatever its size; a positive one
    // was bounded above, so the fill it asks for fits.
    const zint64 wantedFill = width > 0 ? width - sign.size() - digits.size() : 0;
    const int fill = wantedFill > 0 ? int(wantedFill) : 0;
    ZString text;
    if (fill == 0)
        text = sign + digits;
    else if (leftAlign)
        text = sign + digits + ZString(fill, ZChar(' '));
    else if (zeroPad)
        text = sign + ZString(fill, ZChar('0')) + digits;
    else
        text = ZString(fill, ZChar(' ')) + sign + digits;
    ret.append(ProString(text));
    return ReturnTrue;
}

VornEvaluator::VisitReturn VornEvaluator::replaceNumAdd(
    const ProStringList &args, ProStringList &ret)
{
    if (args.isEmpty() || args.at(0).isEmpty()) {
        evalError(latin1("num_add(num, ...) requires at least one argument."));
        return ReturnTrue;
    }
    // The sum is kept in 64 bits, added up in the order of the arguments; a text
    // beyond the 64-bit range does not read and is reported as malformed.
    zint64 sum = 0;
    for (const ProString &arg : args) {
        if (containsFullStop(arg)) {
            evalError(latin1("num_add(): floats are currently not supported."));
            return ReturnTrue;
        }
        bool ok;
        const zint64 number = ZStringRef(&arg.toZString(scratch1)).toLongLong(&ok);
        if (!ok) {
            evalError(latin1("num_add(): malformed number %1.").arg(arg.toZString()));
            return ReturnTrue;
        }
        if (__builtin_add_overflow(sum, number, &sum)) {
            evalError(latin1("num_add(): the sum does not fit in 64 bits."));
            return ReturnTrue;
        }
    }
    ret.append(ProString(ZString::number(sum)));
    return ReturnTrue;
}
