/*
 * Turns JSON text into the binary block by recursive descent, with a read cursor on the text and a
 * write mark, used, on the block. Each container reserves its header, writes its members' data,
 * then appends its table and goes back to fill the header in. Value words are returned to the
 * caller, which stores them in an array's table or an object's entry. Failures travel up as false,
 * and parse() builds the reported error from the last code and the cursor, so the cursor must stay
 * put once a step has failed.
 */
#include "zjsonparser_p.h"

#include "zchar.h"

#include <limits.h>
#include <stdlib.h>

using namespace ZJsonPrivate;

namespace {

// Strings whose source text reaches this many bytes are stored in the UTF-16 form,
// which keeps the Latin-1 form's 2-byte length safe.
const int MaxLatin1SourceBytes = 32768;
// Integers strictly inside +-2^25 are stored in the value word itself.
const int IntegerFormLimit = 1 << 25;

bool isWhiteSpace(uchar byte) noexcept
{
    return byte == 9 || byte == 10 || byte == 13 || byte == 32;
}

bool isDigit(char byte) noexcept
{
    return byte >= '0' && byte <= '9';
}

// The value words of an array's elements while the array is read: 128 inline,
// then a heap block that doubles when full.
class ElementList
{
public:
    ElementList() noexcept : words(inlineWords), count(0), room(InlineRoom) { }
    ~ElementList()
    {
        if (words != inlineWords)
            free(words);
    }
    // A copy would point into the other list's inline array or free the same heap block twice.
    Z_DISABLE_COPY(ElementList)

    // False when the list cannot grow.
    bool append(uint32_t word) noexcept
    {
        if (count == room && !grow())
            return false;
        words[count++] = word;
        return true;
    }
    int size() const noexcept { return count; }
    const uint32_t *data() const noexcept { return words; }

private:
    enum { InlineRoom = 128 };

    // Doubles the room, so 128 words become 256 in 1024 bytes. On failure the old storage and
    // count are untouched, and the destructor still frees a heap block.
    bool grow() noexcept
    {
        // Twice the room at 4 bytes a word is 8 bytes per present slot, so this bound keeps the
        // new size within INT_MAX.
        if (room > INT_MAX / 8)
            return false;
        const int newRoom = room * 2;
        const size_t bytes = size_t(newRoom) * sizeof(uint32_t);
        const bool isInline = words == inlineWords;
        void *grown = isInline ? malloc(bytes) : realloc(words, bytes);
        if (!grown)
            return false;
        if (isInline)
            memcpy(grown, inlineWords, size_t(count) * sizeof(uint32_t));
        words = static_cast<uint32_t *>(grown);
        room = newRoom;
        return true;
    }

    uint32_t inlineWords[InlineRoom];
    uint32_t *words;
    int count;
    int room;
};

} // namespace

ZJsonParser::ZJsonParser(const char *text, int length) noexcept
    : start(text),
      cursor(text),
      end(text + length),
      buffer(nullptr),
      capacity(0),
      used(0),
      depth(0),
      lastError(0),
      pastEnd(false)
{ }

ZJsonParser::~ZJsonParser()
{
    free(buffer);
}

ZJsonDocument ZJsonParser::parse(ZJsonParseError *error)
{
    if (!parseDocument()) {
        if (error) {
            // For the four bytes ["ab the cursor stops at 4 and the missing quote makes the offset
            // 5.
            error->offset = int(cursor - start) + (pastEnd ? 1 : 0);
            error->error = lastError;
        }
        free(buffer);
        buffer = nullptr;
        return ZJsonDocument();
    }
    if (error)
        *error = ZJsonParseError();
    Data *data = new Data(buffer, used);
    // The block now belongs to the holder; clearing the pointer keeps the destructor from freeing
    // it as well.
    buffer = nullptr;
    return ZJsonDocument(data);
}

bool ZJsonParser::parseDocument()
{
    const int length = int(end - start);
    capacity = length > 256 ? length : 256;
    buffer = static_cast<char *>(malloc(size_t(capacity)));
    if (!buffer)
        return fail(ZJsonParseError::DocumentTooLarge);
    if (reserveSpace(HeaderSize) < 0)
        return false;
    memcpy(buffer, "zbjs", 4);
    writeWord(4, 1);

    // A UTF-8 byte order mark is skipped, yet still counts in error offsets, as start does not
    // move. A text of just those three bytes keeps them and fails as an illegal value.
    if (length > 3 && uchar(start[0]) == 0xef && uchar(start[1]) == 0xbb && uchar(start[2]) == 0xbf)
        cursor += 3;
    if (!skipWhiteSpace())
        return fail(ZJsonParseError::IllegalValue);
    const char opening = *cursor++;
    bool parsed;
    if (opening == '{')
        parsed = parseObject();
    else if (opening == '[')
        parsed = parseArray();
    else
        parsed = fail(ZJsonParseError::IllegalValue);
    if (!parsed)
        return false;
    // Only white space may follow the root; the cursor is left on the first other byte, which
    // becomes the offset.
    if (skipWhiteSpace())
        return fail(ZJsonParseError::GarbageAtEnd);
    return true;
}

bool ZJsonParser::skipWhiteSpace() noexcept
{
    while (cursor < end && isWhiteSpace(uchar(*cursor)))
        ++cursor;
    return cursor < end;
}

// Moves used forward by n and may move the block, so callers keep positions and rebuild pointers
// from buffer afterwards. The new bytes are not cleared.
int ZJsonParser::reserveSpace(int n)
{
    // The sum is taken in 64 bits so that it cannot overflow. The test keeps used below capacity:
    // with 256 bytes, 250 used and 8 wanted, the block grows to 520.
    if (zlonglong(used) + n >= capacity) {
        const zlonglong grownCapacity = 2 * zlonglong(capacity) + n;
        // A failed realloc leaves the old block with buffer, so parse() can still free it.
        char *grown = grownCapacity > INT_MAX
            ? nullptr
            : static_cast<char *>(realloc(buffer, size_t(grownCapacity)));
        if (!grown) {
            lastError = ZJsonParseError::DocumentTooLarge;
            return -1;
        }
        buffer = grown;
        capacity = int(grownCapacity);
    }
    const int position = used;
    used += n;
    return position;
}

bool ZJsonParser::padToWord()
{
    const int padding = paddedSize(used) - used;
    if (padding == 0)
        return true;
    const int position = reserveSpace(padding);
    if (position < 0)
        return false;
    memset(buffer + position, 0, size_t(padding));
    return true;
}

bool ZJsonParser::writeTable(const uint32_t *words, int count, int *tablePosition)
{
    // Dividing rather than multiplying keeps both 4 * count and its sum with used within int.
    if (count > (INT_MAX - used) / 4)
        return fail(ZJsonParseError::DocumentTooLarge);
    *tablePosition = reserveSpace(4 * count);
    if (*tablePosition < 0)
        return false;
    memcpy(buffer + *tablePosition, words, size_t(count) * 4);
    return true;
}

bool ZJsonParser::enterContainer(int *position)
{
    // Each level recurses through parseValue(), so the limit also bounds the use of the call
    // stack.
    if (depth >= MaxDepth)
        return fail(ZJsonParseError::DeepNesting);
    ++depth;
    *position = reserveSpace(ContainerHeaderSize);
    return *position >= 0;
}

// Fills in the header reserved by enterContainer(), now that the size, count and table offset are
// known. The size spans everything from the header through the table. An empty container passes -1
// and gets table offset 0.
void ZJsonParser::leaveContainer(int position, int tablePosition, int count, bool isObject)
{
    Base header;
    header.size = uint32_t(used - position);
    header.is_object = isObject ? 1 : 0;
    header.length = uint32_t(count);
    header.tableOffset = tablePosition < 0 ? 0 : uint32_t(tablePosition - position);
    memcpy(buffer + position, &header, sizeof header);
    --depth;
}

bool ZJsonParser::parseArray()
{
    int position;
    if (!enterContainer(&position))
        return false;
    if (!skipWhiteSpace())
        return fail(ZJsonParseError::UnterminatedArray);
    if (*cursor == ']') {
        ++cursor;
        leaveContainer(position, -1, 0, false);
        return true;
    }

    // The words wait here because nested data goes into the block while elements are read; the
    // table must be contiguous and so comes after all of it.
    ElementList elements;
    for (;;) {
        if (!skipWhiteSpace())
            return fail(ZJsonParseError::UnterminatedArray);
        Value word;
        if (!parseValue(&word, position))
            return false;
        if (!elements.append(word.word))
            return fail(ZJsonParseError::DocumentTooLarge);
        if (!skipWhiteSpace())
            return fail(ZJsonParseError::UnterminatedArray);
        const char separator = *cursor++;
        if (separator == ',')
            continue;
        if (separator == ']')
            break;
        // [1 2] is a missing separator, but [1 2 with nothing after it is an unterminated array.
        return fail(skipWhiteSpace() ? ZJsonParseError::MissingValueSeparator
                                     : ZJsonParseError::UnterminatedArray);
    }

    int table;
    if (!writeTable(elements.data(), elements.size(), &table))
        return false;
    leaveContainer(position, table, elements.size(), false);
    return true;
}

bool ZJsonParser::parseObject()
{
    int position;
    if (!enterContainer(&position))
        return false;
    if (!skipWhiteSpace())
        return fail(ZJsonParseError::UnterminatedObject);
    char next = *cursor++;
    if (next == '}') {
        leaveContainer(position, -1, 0, true);
        return true;
    }
    if (next != '"')
        return fail(ZJsonParseError::UnterminatedObject);

    ZVector<uint> offsets;
    offsets.reserve(64);
    for (;;) {
        int entry;
        if (!parseMember(position, &entry))
            return false;
        insertMember(offsets, position, entry);
        if (!skipWhiteSpace())
            return fail(ZJsonParseError::UnterminatedObject);
        next = *cursor++;
        if (next == '}')
            break;
        if (next != ',')
            return fail(ZJsonParseError::UnterminatedObject);
        if (!skipWhiteSpace())
            return fail(ZJsonParseError::UnterminatedObject);
        // parseMember() starts after the opening quote, so the quote is consumed here. A brace
        // straight after a comma, as in {"a":1,}, is MissingObject.
        next = *cursor++;
        if (next == '"')
            continue;
        return fail(
            next == '}' ? ZJsonParseError::MissingObject : ZJsonParseError::UnterminatedObject);
    }

    int table;
    if (!writeTable(offsets.constData(), offsets.size(), &table))
        return false;
    leaveContainer(position, table, offsets.size(), true);
    return true;
}

// Keeps offsets sorted by key: the new entry goes before the first key that is not
// smaller, or replaces an equal one (the later member wins).
void ZJsonParser::insertMember(ZVector<uint> &offsets, int objectPosition, int entryOffset)
{
    // These pointers hold only because nothing here reserves space.
    const char *object = buffer + objectPosition;
    const Entry *added = reinterpret_cast<const Entry *>(object + entryOffset);
    auto compareWith = [&](int i) {
        const Entry *entry = reinterpret_cast<const Entry *>(object + offsets.at(i));
        return compareKeys(
            entry->key(), entry->value.latinKey(), added->key(), added->value.latinKey());
    };
    int low = 0;
    int high = offsets.size();
    // With keys a and c present and b added, c is not smaller, so high becomes 1; then a is
    // smaller, so low becomes 1, and b goes in at 1.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compareWith(middle) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    // The replaced entry keeps its bytes in the block, but no table word leads to it any more.
    if (low < offsets.size() && compareWith(low) == 0)
        offsets[low] = uint(entryOffset);
    else
        offsets.insert(low, uint(entryOffset));
}

// Reads one member after the opening quote of its name; entryOffset receives the
// entry's offset from the object's start.
bool ZJsonParser::parseMember(int objectPosition, int *entryOffset)
{
    // The entry is its value word followed by the key, with any value data after that. The word is
    // reserved first and written last, since its type and offset are known only after the value is
    // read.
    const int entryPosition = reserveSpace(4);
    if (entryPosition < 0)
        return false;
    bool latinKey;
    if (!parseString(&latinKey))
        return false;
    if (!skipWhiteSpace() || *cursor++ != ':')
        return fail(ZJsonParseError::MissingNameSeparator);
    if (!skipWhiteSpace())
        return fail(ZJsonParseError::UnterminatedObject);
    Value word;
    if (!parseValue(&word, objectPosition))
        return false;
    word.setLatinKey(latinKey);
    writeWord(entryPosition, word.word);
    *entryOffset = entryPosition - objectPosition;
    return true;
}

// Matches the letters after the first, which the caller has read. The needed count is one more
// than those letters, because a separating or closing byte must follow: the text [true fails with
// IllegalValue.
bool ZJsonParser::parseLiteral(const char *rest, int needed)
{
    if (end - cursor < needed)
        return fail(ZJsonParseError::IllegalValue);
    for (; *rest; ++rest) {
        if (*cursor++ != *rest)
            return fail(ZJsonParseError::IllegalValue);
    }
    return true;
}

// Reads the value whose first byte is at the cursor (the caller has checked that
// there is one) and sets word; data goes at `used`, offsets count from basePosition.
bool ZJsonParser::parseValue(Value *word, int basePosition)
{
    const char first = *cursor++;
    switch (first) {
    case '"':
    case '[':
    case '{': {
        // The nested data will begin at used, so the offset must be taken before anything below
        // reserves space.
        if (used - basePosition >= MaxOffset)
            return fail(ZJsonParseError::DocumentTooLarge);
        word->setValue(uint(used - basePosition));
        if (first == '[') {
            word->setType(ArrayType);
            return parseArray();
        }
        if (first == '{') {
            word->setType(ObjectType);
            return parseObject();
        }
        word->setType(StringType);
        bool latin1;
        if (!parseString(&latin1))
            return false;
        word->setLatinOrIntValue(latin1);
        return true;
    }
    // A bracket where a value is due, as in [1,], gets the same code as an object with a trailing
    // comma.
    case ']':
    case '}':
        return fail(ZJsonParseError::MissingObject);
    case ',':
        return fail(ZJsonParseError::IllegalValue);
    case 't':
        word->setType(BoolType);
        word->setValue(1);
        return parseLiteral("rue", 4);
    case 'f':
        word->setType(BoolType);
        return parseLiteral("alse", 5);
    case 'n':
        word->setType(NullType);
        return parseLiteral("ull", 4);
    default:
        --cursor;
        return parseNumber(word, basePosition);
    }
}

bool ZJsonParser::parseNumber(Value *word, int basePosition)
{
    // Collect the bytes: -?(0|[0-9]*)(\.[0-9]*)?([eE][+-]?[0-9]*)?
    const char *numberStart = cursor;
    bool isInteger = true;
    auto skipDigits = [this] {
        while (cursor < end && isDigit(*cursor))
            ++cursor;
    };
    if (cursor < end && *cursor == '-')
        ++cursor;
    // A leading zero ends the integer part, so in [01] the 1 is left over and reported as a
    // missing separator.
    if (cursor < end && *cursor == '0')
        ++cursor;
    else
        skipDigits();
    if (cursor < end && *cursor == '.') {
        isInteger = false;
        ++cursor;
        skipDigits();
    }
    if (cursor < end && (*cursor == 'e' || *cursor == 'E')) {
        isInteger = false;
        ++cursor;
        if (cursor < end && (*cursor == '+' || *cursor == '-'))
            ++cursor;
        skipDigits();
    }
    // A number cannot end the text, since its container still has to be closed.
    if (atEnd())
        return fail(ZJsonParseError::TerminationByNumber);

    const ZByteArray number(numberStart, int(cursor - numberStart));
    word->setType(NumberType);
    if (isInteger) {
        bool ok = false;
        const int n = number.toInt(&ok);
        // 33554431 fits in the word, while 33554432 or a value beyond int falls through to the
        // double below.
        if (ok && n > -IntegerFormLimit && n < IntegerFormLimit) {
            word->setLatinOrIntValue(true);
            word->setValue(uint(n));
            return true;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return fail(ZJsonParseError::IllegalNumber);
    const int position = reserveSpace(int(sizeof value));
    if (position < 0)
        return false;
    memcpy(buffer + position, &value, sizeof value);
    if (used - basePosition >= MaxOffset)
        return fail(ZJsonParseError::DocumentTooLarge);
    word->setValue(uint(position - basePosition));
    return true;
}

// Reads a string after its opening quote into the Latin-1 form when every
// character fits and the source is short enough, else into the UTF-16 form.
bool ZJsonParser::parseString(bool *latin1)
{
    const int stringPosition = used;
    const char *textStart = cursor;
    if (!parseLatin1String(latin1))
        return false;
    if (*latin1)
        return true;
    // Valid text that does not suit the Latin-1 form is read again from its start, and the bytes
    // already written are given back for reuse.
    used = stringPosition;
    cursor = textStart;
    return parseUtf16String(stringPosition);
}

bool ZJsonParser::parseLatin1String(bool *fits)
{
    const int stringPosition = used;
    const char *textStart = cursor;
    *fits = false;
    if (reserveSpace(2) < 0)
        return false;
    int count = 0;
    while (!atEnd() && *cursor != '"') {
        uint ch;
        if (!readCharacter(&ch))
            return false;
        // Success with fits still false asks parseString() for the UTF-16 form; a false result is
        // kept for real errors.
        if (ch > 0xff)
            return true;
        const int position = reserveSpace(1);
        if (position < 0)
            return false;
        buffer[position] = char(ch);
        ++count;
        // Counted in source bytes, which are never fewer than the characters, so count stays below
        // 32768 and fits the ushort below.
        if (cursor - textStart >= MaxLatin1SourceBytes)
            return true;
    }
    if (!passClosingQuote())
        return false;
    const ushort length = ushort(count);
    memcpy(buffer + stringPosition, &length, 2);
    *fits = true;
    return padToWord();
}

bool ZJsonParser::parseUtf16String(int stringPosition)
{
    if (reserveSpace(4) < 0)
        return false;
    uint32_t units = 0;
    auto writeUnit = [this, &units](uint unit) {
        const int position = reserveSpace(2);
        if (position < 0)
            return false;
        const ushort value = ushort(unit);
        memcpy(buffer + position, &value, 2);
        ++units;
        return true;
    };
    while (!atEnd() && *cursor != '"') {
        uint ch;
        if (!readCharacter(&ch))
            return false;
        // Characters above 0xffff become a surrogate pair: 0x1f600 gives 0xd83d and 0xde00. The
        // low half needs no subtraction, as 0x10000 has no bits in the mask.
        const bool written = ch > 0xffff
            ? writeUnit(0xd800 + ((ch - 0x10000) >> 10)) && writeUnit(0xdc00 + (ch & 0x3ff))
            : writeUnit(ch);
        if (!written)
            return false;
    }
    if (!passClosingQuote())
        return false;
    writeWord(stringPosition, units);
    return padToWord();
}

// Steps over the closing quote. A quote that is the last byte of the text, or a
// missing one, is error 10; a missing quote reports the offset one past the end.
bool ZJsonParser::passClosingQuote()
{
    if (atEnd()) {
        pastEnd = true;
        return fail(ZJsonParseError::UnterminatedString);
    }
    ++cursor;
    if (atEnd())
        return fail(ZJsonParseError::UnterminatedString);
    return true;
}

// Reads one character of a string at the cursor: an escape, a UTF-8 sequence or
// a plain byte.
bool ZJsonParser::readCharacter(uint *ch)
{
    const uchar byte = uchar(*cursor);
    if (byte == '\\') {
        ++cursor;
        // The readers return false without a code; fail() sets it and is itself false.
        return readEscape(ch) || fail(ZJsonParseError::IllegalEscapeSequence);
    }
    if (byte >= 0x80)
        return readUtf8(ch) || fail(ZJsonParseError::IllegalUTF8String);
    *ch = byte;
    ++cursor;
    return true;
}

// After a backslash; on failure the cursor is at the end of the text, just after
// the u of a short \u escape, or on the offending hexadecimal digit.
bool ZJsonParser::readEscape(uint *ch)
{
    if (atEnd())
        return false;
    const uchar escaped = uchar(*cursor++);
    switch (escaped) {
    case '"':
        *ch = 0x22;
        return true;
    case '/':
        *ch = 0x2f;
        return true;
    case '\\':
        *ch = 0x5c;
        return true;
    case 'b':
        *ch = 0x08;
        return true;
    case 'f':
        *ch = 0x0c;
        return true;
    case 'n':
        *ch = 0x0a;
        return true;
    case 'r':
        *ch = 0x0d;
        return true;
    case 't':
        *ch = 0x09;
        return true;
    case 'u':
        break;
    // An unknown escape stands for its own byte, so \q reads as q.
    default:
        *ch = escaped;
        return true;
    }
    if (end - cursor < 4)
        return false;
    uint value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = zHexDigitValue(*cursor);
        if (digit < 0)
            return false;
        value = value * 16 + uint(digit);
        ++cursor;
    }
    *ch = value;
    return true;
}

// Decodes the UTF-8 sequence at the cursor and steps over it; an invalid sequence
// leaves the cursor on its first byte.
bool ZJsonParser::readUtf8(uint *ch)
{
    const uchar *bytes = reinterpret_cast<const uchar *>(cursor);
    const uint first = bytes[0];
    int length;
    // The lowest value that needs this length; anything less is an overlong form and is refused,
    // such as e0 80 80.
    uint smallest;
    uint value;
    // The bytes c0 and c1 could only start overlong forms, and those above f4 only values past
    // 0x10ffff.
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        smallest = 0x80;
        value = first & 0x1f;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        smallest = 0x800;
        value = first & 0x0f;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        smallest = 0x10000;
        value = first & 0x07;
    } else {
        return false;
    }
    if (end - cursor < length)
        return false;
    // Each further byte adds six bits: e2 82 ac gives 2, then 0x82, then 0x20ac.
    for (int i = 1; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xbf)
            return false;
        value = (value << 6) | (bytes[i] & 0x3f);
    }
    if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return false;
    cursor += length;
    *ch = value;
    return true;
}
