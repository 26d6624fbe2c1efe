// The INI text of settings files: lines, sections, key and value escapes, the
// typed value forms, and the writer. Bytes and text meet as Latin-1; the writer
// escapes everything outside printable ASCII, so written files hold only the
// bytes 0x20 to 0x7E and line feeds.
#include "zsettings_p.h"

#include "zchar.h"
#include "ziodevice.h"
#include "zmetatype.h"
#include "zstringref.h"

namespace {

// Flag bits, so one byte can carry both. Space marks what may be skipped before a line starts;
// Special marks the bytes at which the scan in nextIniLine has to stop and decide.
enum CharClass : uchar { Ordinary = 0, Space = 0x1, Special = 0x2 };

struct CharClassTable
{
    // The constructor's value initialisation sets every entry to zero, which is Ordinary, so just
    // the exceptions are listed below it.
    uchar classes[256];
    constexpr CharClassTable() : classes()
    {
        classes[uchar('\t')] = Space;
        classes[uchar(' ')] = Space;
        // Line breaks carry both bits: they are skipped as blank space ahead of a line, yet stop
        // the scan once a line has begun. Blank and tab have Space alone, so they never interrupt
        // a run inside a line.
        classes[uchar('\n')] = Space | Special;
        classes[uchar('\r')] = Space | Special;
        classes[uchar('"')] = Special;
        classes[uchar(';')] = Special;
        classes[uchar('=')] = Special;
        classes[uchar('\\')] = Special;
    }
};

constexpr CharClassTable charClasses;

inline uchar charClass(char c)
{
    // The cast matters where char is signed: a byte such as 0xE9 would otherwise be a negative
    // index.
    return charClasses.classes[uchar(c)];
}

inline bool isBlank(char c)
{
    // Line breaks do not count as blanks here. Within a line that nextIniLine delivers, a break
    // can stand only inside quotes or after a backslash, where it must not be trimmed away.
    return c == ' ' || c == '\t';
}

const char upperHexDigits[] = "0123456789ABCDEF";

void appendHexEscape(ushort unit, ZByteArray &result)
{
    // The digits have no fixed width: 0x7 gives "\x7" and 0x20AC gives "\x20ac". The reader takes
    // hex digits for as long as they last, so escapeIniValue must watch the character that
    // follows.
    result += "\\x";
    result += ZByteArray::number(uint(unit), 16);
}

void chopTrailingBlanks(ZString &text, int limit)
{
    // Characters below limit came from escapes or quotes and are kept even when they are blanks;
    // just the literal blanks after them are cut.
    int end = text.size();
    while (end > limit && (text.at(end - 1) == ZChar(u' ') || text.at(end - 1) == ZChar(u'\t')))
        --end;
    text.truncate(end);
}

int skipBlanks(const ZByteArray &bytes, int i, int to)
{
    while (i < to && isBlank(bytes.at(i)))
        ++i;
    return i;
}

// Appends the section's text to its entry, a line feed between when the entry
// already holds text (repeated headers of one section are joined).
void appendSectionText(
    UnparsedSettingsMap &sections, const ZString &name, const ZByteArray &data, int from, int to)
{
    // The lookup creates the entry when there is none, so a section with an empty body still
    // appears in the map.
    ZByteArray &text = sections[name];
    if (!text.isEmpty())
        text += '\n';
    text += data.mid(from, to - from);
}

// The section name a header's text selects.
ZString sectionNameFromHeader(const ZByteArray &header)
{
    // An empty name stands for the top level, whose keys get no prefix. The match ignores case, so
    // "[general]" and "[General]" are the same section.
    if (header.size() == 7 && zstricmp(header.constData(), "general") == 0)
        return ZString();
    ZString name;
    // "%General" is what iniHeader writes for a real group called "General"; dropping the "%"
    // restores the name in its own case. A group whose name truly begins with "%" cannot be
    // confused with it, because escapeIniKey writes that sign as "%25".
    if (header.size() == 8 && zstricmp(header.constData(), "%general") == 0)
        name = ZString::fromLatin1(header.constData() + 1, header.size() - 1);
    else
        ZSettingsPrivate::unescapeIniKey(header, 0, header.size(), name);
    // "[]" has no group to name: its keys stay at the top level.
    if (name.isEmpty())
        return name;
    // The trailing slash lets parseIniSection form the full key by plain appending: "g/" and "b"
    // give "g/b".
    return name + ZChar(u'/');
}

// Ordering of the writer: by position (always -1 here), then by name.
struct IniSortKey
{
    ZString name;
    int position = -1;

    bool operator<(const IniSortKey &other) const
    {
        // With equal positions the name decides, and the empty name of the top level sorts before
        // all others, so "[General]" comes first in the written text.
        if (position != other.position)
            return position < other.position;
        return name < other.name;
    }
};

struct IniSectionBlock
{
    int position = -1;
    ZMap<IniSortKey, ZVariant> entries;
};

ZByteArray iniHeader(const ZString &sectionName)
{
    ZByteArray escaped;
    ZSettingsPrivate::escapeIniKey(sectionName, escaped);
    // Only an empty section name escapes to nothing, and that is the top level.
    if (escaped.isEmpty())
        return ZByteArray("[General]\n");
    ZByteArray header("[");
    // A group that reads like the top level keeps its own case behind the "%".
    if (zstricmp(escaped.constData(), "general") == 0)
        header += '%';
    header += escaped;
    header += "]\n";
    return header;
}

ZByteArray iniValueText(const ZVariant &value)
{
    ZByteArray text;
    const int type = value.type();
    const bool isList = type == ZMetaType::ZStringList
        || (type == ZMetaType::ZVariantList && value.toList().size() != 1);
    if (isList)
        ZSettingsPrivate::escapeIniValueList(
            ZSettingsPrivate::valuesToIniTexts(value.toList()), text);
    else
        ZSettingsPrivate::escapeIniValue(ZSettingsPrivate::valueToIniText(value), text);
    return text;
}

} // namespace

// --- Escapes ---

void ZSettingsPrivate::escapeIniKey(const ZString &key, ZByteArray &result)
{
    // The reservation is an estimate, not a bound: an escaped character can take three or six
    // bytes, and the array grows as needed.
    result.reserve(result.size() + key.size() * 3 / 2);
    for (int i = 0; i < key.size(); ++i) {
        const ushort unit = key.at(i).unicode();
        if (unit == '/') {
            // A slash becomes a backslash, so "b/c" is written "b\c". A real backslash in a key
            // falls to the branch for units up to 0xFF and becomes "%5C", which keeps the two
            // apart.
            result += '\\';
        } else if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')
            || (unit >= '0' && unit <= '9') || unit == '_' || unit == '-' || unit == '.') {
            result += char(unit);
        } else if (unit <= 0xFF) {
            // Two digits always follow "%" and four always follow "%U", so the reader knows where
            // an escape ends: a blank gives "%20" and 0x20AC gives "%U20AC".
            result += '%';
            result += upperHexDigits[unit >> 4];
            result += upperHexDigits[unit & 0xF];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += upperHexDigits[(unit >> shift) & 0xF];
        }
    }
}

void ZSettingsPrivate::unescapeIniKey(const ZByteArray &bytes, int from, int to, ZString &result)
{
    // The decoded text is added to what result already holds; parseIniSection relies on this to
    // put the section prefix in front.
    result.reserve(result.size() + (to - from));
    int i = from;
    while (i < to) {
        const char ch = bytes.at(i);
        if (ch == '\\') {
            result += ZChar(u'/');
            ++i;
            continue;
        }
        // A "%" in last place stands for itself. Testing for it here also keeps the look at the
        // byte after it within the range.
        if (ch != '%' || i == to - 1) {
            result += ZChar(ushort(uchar(ch)));
            ++i;
            continue;
        }
        int firstDigit = i + 1;
        int digitCount = 2;
        if (bytes.at(firstDigit) == 'U') {
            ++firstDigit;
            digitCount = 4;
        }
        bool ok = false;
        int number = 0;
        // An escape cut off by the end of the range is not read, so "%4" at the end leaves ok
        // false and comes out as the two characters it is.
        if (firstDigit + digitCount <= to)
            number = bytes.mid(firstDigit, digitCount).toInt(&ok, 16);
        if (!ok) {
            // A malformed escape loses nothing: the "%" is taken literally and the bytes after it
            // are read again as ordinary key text.
            result += ZChar(u'%');
            ++i;
            continue;
        }
        result += ZChar(ushort(number & 0xFFFF));
        i = firstDigit + digitCount;
    }
}

void ZSettingsPrivate::escapeIniValue(const ZString &text, ZByteArray &result)
{
    // result may already hold earlier list elements, so every test and insertion for quotes counts
    // from start, not from the beginning of the array.
    const int start = result.size();
    bool needsQuotes = false;
    bool afterEscape = false;
    result.reserve(start + text.size() * 3 / 2);
    for (int i = 0; i < text.size(); ++i) {
        const ushort unit = text.at(i).unicode();
        if (unit == ';' || unit == ',' || unit == '=')
            needsQuotes = true;
        // A hex digit right after a numeric escape would be read as part of it.
        if (afterEscape && zHexDigitValue(unit) >= 0) {
            // afterEscape stays set, since this is again a numeric escape: 0xE9 followed by "ab"
            // is written "\xe9\x61\x62". Left plain, the reader would take "\xe9ab" as one number.
            appendHexEscape(unit, result);
            continue;
        }
        afterEscape = false;
        switch (unit) {
        case 0x0000:
            result += "\\0";
            afterEscape = true;
            break;
        case 0x0007:
            result += "\\a";
            break;
        case 0x0008:
            result += "\\b";
            break;
        case 0x000C:
            result += "\\f";
            break;
        case 0x000A:
            result += "\\n";
            break;
        case 0x000D:
            result += "\\r";
            break;
        case 0x0009:
            result += "\\t";
            break;
        case 0x000B:
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += char(unit);
            break;
        default:
            if (unit < 0x20 || unit >= 0x7F) {
                appendHexEscape(unit, result);
                afterEscape = true;
            } else {
                result += char(unit);
            }
            break;
        }
    }
    // Unquoted blanks at either end would be trimmed on reading, an unquoted ";" would end the
    // line and an unquoted "," would split the value into a list. Tabs need no test here because
    // they were written as "\t".
    const bool grew = result.size() > start;
    if (needsQuotes || (grew && (result.at(start) == ' ' || result.back() == ' '))) {
        result.insert(start, '"');
        result += '"';
    }
}

void ZSettingsPrivate::escapeIniValueList(const ZStringList &list, ZByteArray &result)
{
    // With no element to write, an empty list takes the same text as an invalid value; without it
    // the line would read as an empty string.
    if (list.isEmpty()) {
        result += "@Invalid()";
        return;
    }
    for (int i = 0; i < list.size(); ++i) {
        // The blank after the comma is for the eye: unescapeIniValue skips it before the next
        // element.
        if (i != 0)
            result += ", ";
        escapeIniValue(list.at(i), result);
    }
}

bool ZSettingsPrivate::unescapeIniValue(
    const ZByteArray &bytes, int from, int to, ZString &text, ZStringList &list)
{
    // Returns true once an unquoted comma is met, and the elements are then in list; otherwise the
    // value is in text and list is untouched. The caller passes text empty.
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false; // the current element holds a quote: keep its blanks
    int i = skipBlanks(bytes, from, to);
    // Length of the text that trailing-blank removal must leave alone. For a value of a\x20
    // followed by two literal blanks, the escape moves the limit to 2, the literal blanks are then
    // cut back to it, and "a" with one blank remains.
    int chopLimit = text.size();

    while (i < to) {
        const char ch = bytes.at(i);
        if (ch == '\\') {
            ++i;
            // A lone backslash at the end of the range has nothing to escape and is dropped.
            if (i >= to)
                goto done;
            const char escaped = bytes.at(i++);
            switch (escaped) {
            case 'a':
                text += ZChar(ushort(0x07));
                break;
            case 'b':
                text += ZChar(ushort(0x08));
                break;
            case 'f':
                text += ZChar(ushort(0x0C));
                break;
            case 'n':
                text += ZChar(ushort(0x0A));
                break;
            case 'r':
                text += ZChar(ushort(0x0D));
                break;
            case 't':
                text += ZChar(ushort(0x09));
                break;
            case 'v':
                text += ZChar(ushort(0x0B));
                break;
            case '"':
            case '?':
            case '\'':
            case '\\':
                text += ZChar(ushort(uchar(escaped)));
                break;
            case 'x': {
                if (i >= to)
                    goto done;
                // Without a hex digit after it, "\x" adds nothing, and reading goes on at the byte
                // that follows.
                if (zHexDigitValue(bytes.at(i)) < 0)
                    break;
                uint number = 0;
                while (i < to && zHexDigitValue(bytes.at(i)) >= 0)
                    number = number * 16 + uint(zHexDigitValue(bytes.at(i++)));
                // Any number of digits is consumed but the low 16 bits count, so "\x12345" yields
                // the unit 0x2345. Unsigned wrap-around on very long runs does not disturb those
                // bits.
                text += ZChar(ushort(number & 0xFFFF));
                if (i >= to)
                    goto done;
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7': {
                // The escaped digit is itself the first octal digit, so "\0" followed by a
                // non-octal byte is the NUL that escapeIniValue writes, and "\101" is 0x41.
                uint number = uint(escaped - '0');
                while (i < to && bytes.at(i) >= '0' && bytes.at(i) <= '7')
                    number = number * 8 + uint(bytes.at(i++) - '0');
                text += ZChar(ushort(number & 0xFFFF));
                if (i >= to)
                    goto done;
                break;
            }
            case '\n':
            case '\r':
                // An escaped line break joins the lines.
                if (i < to && (bytes.at(i) == '\n' || bytes.at(i) == '\r')
                    && bytes.at(i) != escaped)
                    ++i;
                break;
            default:
                // An unknown escape drops both bytes.
                break;
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks between a closing quote and the next comma are skipped here, because an
                // element that has held a quote is never trimmed at its end.
                i = skipBlanks(bytes, i, to);
                chopLimit = text.size();
            }
        } else if (ch == ',' && !inQuotes) {
            // Commas inside quotes do not come here; they fall to the last branch and start a run
            // of plain text.
            if (!quoted)
                chopTrailingBlanks(text, chopLimit);
            if (!isList) {
                isList = true;
                list.clear();
            }
            // The element is complete only now. The text, the quote mark and the chop limit all
            // start afresh, otherwise one quoted element would switch off trimming for those after
            // it.
            list.append(text);
            text.clear();
            quoted = false;
            i = skipBlanks(bytes, i + 1, to);
            chopLimit = 0;
        } else {
            // The byte at i is taken without a test, which guarantees progress and lets a quoted
            // comma through; the run then ends before the next byte with a meaning of its own.
            int end = i + 1;
            while (end < to) {
                const char c = bytes.at(end);
                if (c == '\\' || c == '"' || c == ',')
                    break;
                ++end;
            }
            text += ZString::fromLatin1(bytes.constData() + i, end - i);
            i = end;
        }
    }
    if (!quoted)
        chopTrailingBlanks(text, chopLimit);
// The jumps to this label come from a backslash sequence at the very end of the range, so no
// literal blanks follow it that would need trimming.
done:
    // The last element has no comma after it and is added here: "a, b" has one comma and gives two
    // elements, and "a, " gives "a" and an empty string.
    if (isList)
        list.append(text);
    return isList;
}

// --- Value text forms ---

ZString ZSettingsPrivate::valueToIniText(const ZVariant &value)
{
    switch (value.type()) {
    case ZMetaType::UnknownType:
        return ZString(ZLatin1String("@Invalid()"));
    case ZMetaType::ZByteArray: {
        ZString text(ZLatin1String("@ByteArray("));
        // Each byte becomes one character of the same number, so toLatin1 in iniTextToValue gets
        // the same bytes back.
        text += ZString::fromLatin1(value.toByteArray());
        text += ZChar(u')');
        return text;
    }
    // Numbers and booleans are stored as plain text without their type. iniTextToValue gives them
    // back as strings, so an Int of 42 is read as the string "42".
    case ZMetaType::Bool:
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::Double:
    case ZMetaType::ZString: {
        ZString text = value.toString();
        // A string with a NUL gets the wrapper instead of a doubled "@"; iniTextToValue cuts the
        // wrapper off by length, so the text inside may begin with "@" or hold ")".
        if (text.indexOf(ZChar(ushort(0))) != -1)
            return ZLatin1String("@String(") + text + ZChar(u')');
        // Doubling the "@" keeps a plain string from being taken for a typed form: "@home" is
        // stored as "@@home" and loses one "@" on reading.
        if (text.startsWith(ZChar(u'@')))
            text.prepend(ZChar(u'@'));
        return text;
    }
    default:
        Z_ASSERT_X(false, "ZSettings", "The value's type cannot be stored");
        return ZString();
    }
}

ZVariant ZSettingsPrivate::iniTextToValue(const ZString &text)
{
    if (!text.startsWith(ZChar(u'@')))
        return ZVariant(text);
    if (text.endsWith(ZChar(u')'))) {
        // The prefix has 11 characters and the closing parenthesis one more, hence the 12;
        // "@ByteArray()" gives an empty array. The "@String(" form below works alike with 8 and 9.
        if (text.startsWith(ZLatin1String("@ByteArray(")))
            return ZVariant(text.midRef(11, text.size() - 12).toLatin1());
        if (text.startsWith(ZLatin1String("@String(")))
            return ZVariant(text.mid(8, text.size() - 9));
        // "@Variant(" and "@DateTime(" carry binary data this system cannot
        // decode: they read as the text as it stands.
    }
    if (text == ZLatin1String("@Invalid()"))
        return ZVariant();
    if (text.startsWith(ZLatin1String("@@")))
        return ZVariant(text.mid(1));
    return ZVariant(text);
}

ZStringList ZSettingsPrivate::valuesToIniTexts(const ZVariantList &values)
{
    // Each element carries its own typed form, so a list may mix kinds, and iniTextsToValue can
    // undo them one by one.
    ZStringList texts;
    for (int i = 0; i < values.size(); ++i)
        texts.append(valueToIniText(values.at(i)));
    return texts;
}

ZVariant ZSettingsPrivate::iniTextsToValue(const ZStringList &texts)
{
    // The result stays a plain string list as long as "@" appears only doubled: "@@a" and "b" give
    // "a" and "b".
    ZStringList strings = texts;
    for (int i = 0; i < texts.size(); ++i) {
        const ZString &text = texts.at(i);
        if (!text.startsWith(ZChar(u'@')))
            continue;
        if (!text.startsWith(ZLatin1String("@@"))) {
            // One typed element turns the whole list into a variant list. It is rebuilt from
            // texts, not from strings, since earlier elements there may already have lost an "@"
            // and would be decoded twice.
            ZVariantList values;
            for (int j = 0; j < texts.size(); ++j)
                values.append(iniTextToValue(texts.at(j)));
            return ZVariant(values);
        }
        strings[i] = text.mid(1);
    }
    return ZVariant(strings);
}

// --- Lines, sections and files ---

bool ZConfFileSettingsPrivate::nextIniLine(
    const ZByteArray &data, int &pos, int &lineStart, int &lineLength, int &equalsPos)
{
    // Finds the next line that is neither blank nor a comment. All positions are indexes into
    // data; equalsPos is -1 when the line has no "=" outside quotes. pos is both input and output,
    // and callers hand it back unchanged to go on.
    const int dataLength = data.size();
    const char *bytes = data.constData();
    int i = pos;
    // This also passes the line break at which the previous call stopped, and both bytes of a
    // "\r\n" pair.
    while (i < dataLength && (charClass(bytes[i]) & Space))
        ++i;
    lineStart = i;
    equalsPos = -1;
    bool inQuotes = false;

    while (i < dataLength) {
        // Runs of ordinary bytes are passed over in one go.
        while (i < dataLength && !(charClass(bytes[i]) & Special))
            ++i;
        if (i == dataLength)
            break;
        const int k = i++;
        const char ch = bytes[k];
        if (ch == '=') {
            // Only the first "=" outside quotes separates key and value: in "a=b=c" the value is
            // "b=c".
            if (!inQuotes && equalsPos == -1)
                equalsPos = k;
        } else if (ch == '\n' || ch == '\r') {
            if (k == lineStart) {
                lineStart = k + 1;
            } else if (!inQuotes) {
                // Stepping back leaves the break out of the line. Inside quotes a break does not
                // end the line, so a quoted value may span several.
                i = k;
                break;
            }
        } else if (ch == '\\') {
            // The next byte belongs to the line whatever it is; an escaped line
            // break of two bytes is taken whole.
            if (i < dataLength) {
                const char next = bytes[i++];
                if (i < dataLength) {
                    const char after = bytes[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            // An escaped quote never gets here, because the backslash branch has already consumed
            // it, so it cannot open or close a quoted part.
            inQuotes = !inQuotes;
        } else { // ';'
            if (k == lineStart) {
                // A comment line is consumed within the same call and lineStart moves to its end;
                // the line break found there then moves it on once more.
                while (i < dataLength && bytes[i] != '\n' && bytes[i] != '\r')
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                // A ";" after other text ends the line but is not consumed, so the next call finds
                // it at its own line start and skips it as a comment.
                i = k;
                break;
            }
        }
    }
    pos = i;
    lineLength = i - lineStart;
    // Both early exits from the loop need at least one byte before them, so an empty line means
    // the end of the data. The callers' loops depend on that.
    return lineLength > 0;
}

bool ZConfFileSettingsPrivate::splitIniSections(
    const ZByteArray &data, UnparsedSettingsMap &sections)
{
    bool ok = true;
    ZString currentSection;
    // A UTF-8 byte-order mark that an editor put in front is no text of the
    // file: kept, it would hide the first header.
    const int start = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    // Start of the text not yet handed to a section. In "a=1", "[g]", "b=2" on three lines, the
    // top level gets everything before the "[" and "g/" everything from the end of the header line
    // onward.
    int sectionStart = start;
    int pos = start;
    int lineStart;
    int lineLength;
    int equalsPos;
    while (nextIniLine(data, pos, lineStart, lineLength, equalsPos)) {
        if (data.at(lineStart) != '[')
            continue;
        appendSectionText(sections, currentSection, data, sectionStart, lineStart);

        const int lineEnd = lineStart + lineLength;
        int nameEnd = data.indexOf(']', lineStart);
        // The "]" must lie on the header's own line. When it does not, the rest of the line serves
        // as the name, the result becomes false, and splitting still goes on.
        if (nameEnd == -1 || nameEnd >= lineEnd) {
            ok = false;
            nameEnd = lineEnd;
        }
        const ZByteArray header = data.mid(lineStart + 1, nameEnd - lineStart - 1).trimmed();
        currentSection = sectionNameFromHeader(header);
        // The body begins where the header line ended, so text between the "]" and that point
        // belongs to no section.
        sectionStart = pos;
    }
    // No header follows the last section, so its text is added here; in a file without headers
    // that is the whole text, under the top level.
    appendSectionText(sections, currentSection, data, sectionStart, data.size());
    return ok;
}

bool ZConfFileSettingsPrivate::parseIniSection(
    const ZString &section, const ZByteArray &text, ParsedSettingsMap &values)
{
    bool ok = true;
    int pos = 0;
    int lineStart;
    int lineLength;
    int equalsPos;
    while (nextIniLine(text, pos, lineStart, lineLength, equalsPos)) {
        if (equalsPos == -1) {
            // A line without "=" makes the result false but does not stop the parse, so the
            // remaining entries are still read.
            ok = false;
            continue;
        }
        int keyEnd = equalsPos;
        while (keyEnd > lineStart && isBlank(text.at(keyEnd - 1)))
            --keyEnd;
        // section is either empty or ends with a slash, and unescapeIniKey appends to it.
        ZString key = section;
        unescapeIniKey(text, lineStart, keyEnd, key);

        ZString string;
        ZStringList list;
        const bool isList
            = unescapeIniValue(text, equalsPos + 1, lineStart + lineLength, string, list);
        values.insert(key, isList ? iniTextsToValue(list) : iniTextToValue(string));
    }
    return ok;
}

bool ZConfFileSettingsPrivate::writeIniText(ZIODevice &device, const ParsedSettingsMap &values)
{
    // Group the entries by their first key segment.
    ZMap<IniSortKey, IniSectionBlock> sections;
    for (ParsedSettingsMap::const_iterator it = values.constBegin(); it != values.constEnd();
         ++it) {
        const ZString &key = it.key();
        // Only the first slash splits the key: "a/b/c" goes under "[a]" as "b\c", and reading
        // turns it back into "a/b/c". A key without a slash goes under the empty section name,
        // written as "[General]".
        const int slash = key.indexOf(ZChar(u'/'));
        IniSortKey sectionKey;
        IniSortKey nameKey;
        if (slash == -1) {
            nameKey.name = key;
        } else {
            sectionKey.name = key.left(slash);
            nameKey.name = key.mid(slash + 1);
        }
        sections[sectionKey].entries.insert(nameKey, it.value());
    }

    bool first = true;
    for (ZMap<IniSortKey, IniSectionBlock>::const_iterator section = sections.constBegin();
         section != sections.constEnd(); ++section) {
        ZByteArray header;
        // The blank line goes before every section but the first, so the text neither starts nor
        // ends with one.
        if (!first)
            header += '\n';
        first = false;
        header += iniHeader(section.key().name);
        device.write(header);

        const ZMap<IniSortKey, ZVariant> &entries = section.value().entries;
        for (ZMap<IniSortKey, ZVariant>::const_iterator entry = entries.constBegin();
             entry != entries.constEnd(); ++entry) {
            ZByteArray line;
            escapeIniKey(entry.key().name, line);
            line += '=';
            line += iniValueText(entry.value());
            line += '\n';
            // A failed write ends the output at once; the entries before it have already been
            // handed to the device.
            if (device.write(line) == -1)
                return false;
        }
    }
    return true;
}
