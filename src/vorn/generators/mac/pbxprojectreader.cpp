/*
 * Turns the text of a property-list project file into nested variant maps, lists and strings, and
 * then follows object keys through them to what a native target builds. The bytes are decoded as
 * UTF-8 and read by a recursive-descent parser whose methods share one position in the text. A
 * method that meets a fault records a message and returns false, and its callers pass that up,
 * except where a dictionary name is tried again in a looser form. The product lookup works only on
 * the dictionary stored by a successful parse, so parsing has to come first.
 */
#include "generators/mac/pbxprojectreader.h"

#include "latin1text.h"
#include "zbytearray.h"
#include "zfile.h"
#include "zlist.h"
#include "zmetatype.h"

namespace {

// Nesting deeper than this is no project file (the writer nests five deep); it
// would only deepen the recursion.
const int maximumDepth = 64;

// The characters of a string written without quotes.
bool isBareCharacter(ushort unit)
{
    return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')
        || (unit >= '0' && unit <= '9') || unit == '_' || unit == '$' || unit == '+' || unit == '/'
        || unit == ':' || unit == '.' || unit == '-';
}

// The -1 for any other character is what ends the digit loop of the \U escape. For example 'b'
// gives 98 - 97 + 10 = 11.
int hexValue(ushort unit)
{
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    return -1;
}

// A recursive-descent reader over the text; it stops at the first fault.
class Parser
{
public:
    explicit Parser(const ZString &text) : text(text) { }

    // The one dictionary the file holds, with nothing but blanks and comments
    // around it.
    bool parseFile(ZVariantMap *result)
    {
        if (!skipSpace())
            return false;
        if (atEnd() || peek() != '{')
            return fail("a project file is a dictionary in braces");
        if (!parseDictionary(result, 1) || !skipSpace())
            return false;
        return atEnd() || fail("text after the closing brace");
    }

    ZString error;

private:
    bool atEnd() const { return position >= text.size(); }
    ushort peek() const { return text.at(position).unicode(); }

    bool fail(const char *what)
    {
        int line = 1;
        for (int i = 0; i < position && i < text.size(); ++i) {
            if (text.at(i).unicode() == '\n')
                ++line;
        }
        error = latin1("line ") + ZString::number(line) + latin1(": ") + latin1(what);
        return false;
    }

    // Past blanks and comments; false for a comment that never ends.
    bool skipSpace()
    {
        while (!atEnd()) {
            const ushort unit = peek();
            if (unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r' || unit == '\f'
                || unit == '\v') {
                ++position;
                continue;
            }
            if (unit != '/' || position + 1 >= text.size())
                return true;
            const ushort next = text.at(position + 1).unicode();
            if (next == '/') {
                // The newline is left in place; the next round of the outer loop takes it as a
                // blank.
                while (!atEnd() && peek() != '\n')
                    ++position;
            } else if (next == '*') {
                const int end = text.indexOf(latin1("*/"), position + 2);
                if (end < 0)
                    return fail("a comment that never ends");
                position = end + 2;
            } else {
                // A slash that opens no comment is not consumed, because a bare string may begin
                // with one, as in /usr/lib.
                return true;
            }
        }
        return true;
    }

    // Expects the character after blanks and comments, and steps over it.
    bool expect(ushort unit, const char *what)
    {
        if (!skipSpace())
            return false;
        if (atEnd() || peek() != unit)
            return fail(what);
        ++position;
        return true;
    }

    bool parseValue(ZVariant *value, int depth)
    {
        // Values of the top dictionary come in at depth 1 and each enclosing brace or parenthesis
        // adds one. Values inside 64 nested containers are therefore read, and a value one level
        // deeper fails; an empty container there still passes, having no value to check.
        if (depth > maximumDepth)
            return fail("values nested too deep");
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail("the text ends where a value should be");
        // The character is only looked at here. parseDictionary and parseList expect their opening
        // character themselves, so stepping over it would make them fail.
        const ushort unit = peek();
        if (unit == '{') {
            ZVariantMap map;
            if (!parseDictionary(&map, depth + 1))
                return false;
            *value = ZVariant(map);
            return true;
        }
        if (unit == '(') {
            ZVariantList list;
            if (!parseList(&list, depth + 1))
                return false;
            *value = ZVariant(list);
            return true;
        }
        ZString string;
        if (!parseString(&string))
            return false;
        *value = ZVariant(string);
        return true;
    }

    bool parseString(ZString *string)
    {
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail("the text ends where a string should be");
        if (peek() == '"')
            return parseQuoted(string);
        const int start = position;
        // Comments are not looked for inside a bare run: a slash is a bare character, so a//b is
        // read as one string.
        while (!atEnd() && isBareCharacter(peek()))
            ++position;
        // Nothing was taken, so the position is still the one checked against the end above and
        // peek() is in range.
        if (position == start)
            return fail(peek() == '<' ? "data values are not read" : "a string was expected");
        *string = text.mid(start, position - start);
        return true;
    }

    // A name in a dictionary: a string, or else the text up to the "=" on its
    // line. With CONFIG no_pb_munge_key the writer names objects by the names it
    // would have hashed, unquoted, blanks and all.
    bool parseName(ZString *name)
    {
        if (!skipSpace())
            return false;
        if (!atEnd() && peek() == '"')
            return parseQuoted(name);
        const int start = position;
        // A name of the format itself, followed by the "=" (perhaps after comments).
        if (parseString(name)) {
            if (!skipSpace())
                return false;
            // The "=" is only looked at, since parseDictionary expects it after the name. Anything
            // else here means that the bare string was just the first word of a longer name.
            if (!atEnd() && peek() == '=')
                return true;
        }
        // The first try may have left a message and moved past a word, so both are undone before
        // the looser reading. For My File = x; it takes "My", meets the "F" instead of "=", and
        // the second reading starts over to give "My File".
        error.clear();
        position = start;
        while (!atEnd()) {
            const ushort unit = peek();
            if (unit == '=' || unit == ';' || unit == '{' || unit == '}' || unit == '\n')
                break;
            ++position;
        }
        // Only end moves back over the trailing blanks; position stays on the character that
        // stopped the loop, so the caller finds the "=" there.
        int end = position;
        while (end > start
            && (text.at(end - 1).unicode() == ' ' || text.at(end - 1).unicode() == '\t'))
            --end;
        if (end == start)
            return fail("a name was expected");
        *name = text.mid(start, end - start);
        return true;
    }

    // The caller must have seen the opening quote at the position, as it is stepped over
    // unchecked.
    bool parseQuoted(ZString *string)
    {
        ++position; // the opening quote
        ZString result;
        while (true) {
            if (atEnd())
                return fail("a quoted string that never ends");
            ushort unit = peek();
            // Stepping on before the character is judged means that the closing quote is already
            // consumed when the loop breaks.
            ++position;
            if (unit == '"')
                break;
            if (unit != '\\') {
                result += ZChar(unit);
                continue;
            }
            if (atEnd())
                return fail("a quoted string that never ends");
            unit = peek();
            ++position;
            switch (unit) {
            case 'a':
                result += ZChar(ushort(7));
                break;
            case 'b':
                result += ZChar(ushort(8));
                break;
            case 't':
                result += ZChar(ushort('\t'));
                break;
            case 'n':
                result += ZChar(ushort('\n'));
                break;
            case 'v':
                result += ZChar(ushort(11));
                break;
            case 'f':
                result += ZChar(ushort(12));
                break;
            case 'r':
                result += ZChar(ushort('\r'));
                break;
            case 'U': {
                // Up to four hex digits: one UTF-16 unit.
                ushort code = 0;
                // A character that is no hex digit ends the escape early and stays in the text:
                // \U41 followed by a quote gives 0x41, an "A", and the quote then closes the
                // string. Four digits at most keep the code within 16 bits.
                for (int digits = 0; digits < 4 && !atEnd() && hexValue(peek()) >= 0; ++digits)
                    code = ushort(code * 16 + hexValue(text.at(position++).unicode()));
                result += ZChar(code);
                break;
            }
            default:
                if (unit >= '0' && unit <= '7') {
                    // Up to three octal digits: one byte, read as Latin-1.
                    ushort code = ushort(unit - '0');
                    for (int digits = 1; digits < 3 && !atEnd() && peek() >= '0' && peek() <= '7';
                         ++digits)
                        code = ushort(code * 8 + (text.at(position++).unicode() - '0'));
                    // Three octal digits can reach 0777, or 511, which is more than a byte; the
                    // mask keeps the low eight bits, so \501 (0x141) becomes 0x41.
                    result += ZChar(ushort(code & 0xff));
                } else {
                    // A quote, a backslash or any other character stands for itself.
                    result += ZChar(unit);
                }
                break;
            }
        }
        *string = result;
        return true;
    }

    bool parseDictionary(ZVariantMap *map, int depth)
    {
        if (!expect('{', "a dictionary was expected"))
            return false;
        while (true) {
            if (!skipSpace())
                return false;
            if (atEnd())
                return fail("a dictionary that never ends");
            if (peek() == '}') {
                ++position;
                return true;
            }
            ZString name;
            ZVariant value;
            // The order of the calls is the grammar of an entry, and the first that fails ends the
            // chain with its own message kept. The ";" is required after the last entry too,
            // because the closing brace is looked for only at the start of a round.
            if (!parseName(&name) || !expect('=', "\"=\" was expected after a name")
                || !parseValue(&value, depth) || !expect(';', "\";\" was expected after a value"))
                return false;
            map->insert(name, value);
        }
    }

    bool parseList(ZVariantList *list, int depth)
    {
        if (!expect('(', "a list was expected"))
            return false;
        while (true) {
            if (!skipSpace())
                return false;
            if (atEnd())
                return fail("a list that never ends");
            if (peek() == ')') {
                ++position;
                return true;
            }
            ZVariant value;
            if (!parseValue(&value, depth))
                return false;
            list->append(value);
            if (!skipSpace())
                return false;
            // A comma may also follow the last value, since the next round accepts ")" right after
            // it. Without a comma only ")" may come, and it is left for that round to consume.
            if (!atEnd() && peek() == ',')
                ++position;
            else if (atEnd() || peek() != ')')
                return fail("\",\" or \")\" was expected in a list");
        }
    }

    // A reference and not a copy, so the text must outlive the parser.
    const ZString &text;
    int position = 0;
};

// The text of a string value; empty for a list or a dictionary.
ZString stringOf(const ZVariant &value)
{
    return value.type() == ZMetaType::ZString ? value.toString() : ZString();
}

// The object under the key when it is of the kind; false otherwise.
bool objectOf(const ZVariantMap &objects, const ZString &key, const char *isa, ZVariantMap *object)
{
    const ZVariant value = objects.value(key);
    // A key that names nothing fails here as well, since the value found for it is no map.
    if (value.type() != ZMetaType::ZVariantMap)
        return false;
    *object = value.toMap();
    // *object is filled before its kind is compared, so after a false answer it may hold an object
    // of another kind.
    return stringOf(object->value(latin1("isa"))) == ZLatin1String(isa);
}

} // namespace

bool PbxProjectReader::readFile(const ZString &fileName)
{
    // Cleared before the file is opened, so that a failed open or read does not leave an earlier
    // file's dictionary in the reader.
    top.clear();
    ZFile file(fileName);
    if (!file.open(ZIODevice::ReadOnly)) {
        error = latin1("cannot be opened");
        return false;
    }
    const ZByteArray bytes = file.readAll();
    // The bytes alone do not tell a read that broke off from a short file, so the file's state is
    // asked before they are parsed.
    if (file.error() != ZFileDevice::NoError) {
        error = latin1("cannot be read");
        return false;
    }
    return parse(ZString::fromUtf8(bytes));
}

bool PbxProjectReader::parse(const ZString &text)
{
    top.clear();
    error.clear();
    Parser parser(text);
    ZVariantMap result;
    if (!parser.parseFile(&result)) {
        error = parser.error;
        return false;
    }
    // The dictionary is stored only once the whole text has been accepted; what a failed parse had
    // gathered is dropped with the local map.
    top = result;
    return true;
}

bool PbxProjectReader::mainProduct(Product *product) const
{
    const ZVariantMap objects = top.value(latin1("objects")).toMap();
    ZVariantMap root;
    if (!objectOf(objects, stringOf(top.value(latin1("rootObject"))), "PBXProject", &root))
        return false;
    const ZVariantList targets = root.value(latin1("targets")).toList();
    for (const ZVariant &target : targets) {
        ZVariantMap native;
        // Entries of another kind, or whose key leads to no object, are passed over. The first
        // native target then decides: if its product reference leads nowhere, the answer is false
        // and later targets are not tried.
        if (!objectOf(objects, stringOf(target), "PBXNativeTarget", &native))
            continue;
        const ZString key = stringOf(native.value(latin1("productReference")));
        ZVariantMap reference;
        if (!objectOf(objects, key, "PBXFileReference", &reference))
            return false;
        // Nothing is written to *product before this point, so a false answer leaves it as the
        // caller had it.
        product->key = key;
        product->path = stringOf(reference.value(latin1("path")));
        product->fileType = stringOf(reference.value(latin1("explicitFileType")));
        if (product->fileType.isEmpty())
            product->fileType = stringOf(reference.value(latin1("lastKnownFileType")));
        product->targetName = stringOf(native.value(latin1("name")));
        return true;
    }
    return false;
}
