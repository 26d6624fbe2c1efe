#include "generators/vornsourcelexer.h"

#include "zvarlengtharray.h"

#include <string.h>

namespace {

// Character classes, one bit each, looked up by the unsigned byte.
enum CharClass : unsigned char {
    WordChar = 0x1, // ASCII letter, digit or underscore
    LineEnd = 0x2, // CR or LF
    DirectiveStop = 0x4, // ends the fast skip of a line in the include scan
    CommentStop = 0x8, // ends the fast skip inside a block comment
    ReflcStop = 0x10, // needs a look in the reflection scan
};

struct CharTable
{
    unsigned char bits[256];
    constexpr CharTable() : bits()
    {
        for (int c = 0; c < 256; ++c) {
            unsigned char b = 0;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_')
                b |= WordChar;
            if (c == '\r' || c == '\n')
                b |= LineEnd | DirectiveStop | CommentStop | ReflcStop;
            if (c == '/' || c == '"' || c == '\'' || c == '\\')
                b |= DirectiveStop | ReflcStop;
            if (c == '*' || c == '\\')
                b |= CommentStop;
            bits[c] = b;
        }
    }
};

constexpr CharTable charTable;

inline bool hasClass(char c, unsigned char cls)
{
    return (charTable.bits[static_cast<unsigned char>(c)] & cls) != 0;
}

inline bool isWordChar(char c)
{
    return hasClass(c, WordChar);
}

inline bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The length of the splice at `pos` (a backslash and a CR, an LF or a CR LF pair),
// 0 when there is none.
inline int spliceLength(const char *text, int length, int pos)
{
    if (pos + 1 >= length || text[pos] != '\\')
        return 0;
    if (text[pos + 1] == '\n')
        return 2;
    if (text[pos + 1] == '\r')
        return (pos + 2 < length && text[pos + 2] == '\n') ? 3 : 2;
    return 0;
}

// The first position at or after `pos` that does not begin a splice; each splice
// stepped over adds one to *lines.
inline int skipSplices(const char *text, int length, int pos, int *lines)
{
    while (const int n = spliceLength(text, length, pos)) {
        pos += n;
        ++*lines;
    }
    return pos;
}

// The position of the character before `pos`, stepping backwards over splices; -1
// when the text begins first.
int previousChar(const char *text, int pos)
{
    int k = pos - 1;
    while (k >= 0) {
        if (text[k] == '\n') {
            if (k >= 1 && text[k - 1] == '\\') {
                k -= 2;
                continue;
            }
            if (k >= 2 && text[k - 1] == '\r' && text[k - 2] == '\\') {
                k -= 3;
                continue;
            }
        } else if (text[k] == '\r' && k >= 1 && text[k - 1] == '\\') {
            k -= 2;
            continue;
        }
        return k;
    }
    return -1;
}

// Whether the double quote at `quote` opens a raw literal: R directly before it
// (splices aside), optionally after u8, u, U or L, and no identifier character
// before that.
bool opensRawLiteral(const char *text, int quote)
{
    const int r = previousChar(text, quote);
    if (r < 0 || text[r] != 'R')
        return false;
    int before = previousChar(text, r);
    if (before < 0)
        return true;
    const char c = text[before];
    if (c == '8') {
        const int u = previousChar(text, before);
        if (u < 0 || text[u] != 'u')
            return false;
        before = previousChar(text, u);
    } else if (c == 'u' || c == 'U' || c == 'L') {
        before = previousChar(text, before);
    }
    return before < 0 || !isWordChar(text[before]);
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number begins at `pos`: a digit, or a full stop and a digit.
bool beginsNumber(const char *text, int length, int pos)
{
    if (isDigit(text[pos]))
        return true;
    int lines = 0;
    const int after = skipSplices(text, length, pos + 1, &lines);
    return text[pos] == '.' && after < length && isDigit(text[after]);
}

// Whether the single quote at `quote` separates two digits of a number (1'000,
// 0xFF'FF, 1.5e+1'0) rather than opening a character literal: a letter, digit or
// underscore follows it, and the number it continues begins with a digit or with
// a full stop and a digit. That number is found walking back over letters,
// digits, full stops and separators; a sign after e, E, p or P may belong to it
// (1e+1'0) or be an operator after a name (ae+1'0), so the text after each such
// sign is tried as well. Splices are stepped over. The walk stops at an earlier
// separator of the same number, so a long number costs no more than its length.
bool isDigitSeparator(const char *text, int length, int quote)
{
    int lines = 0;
    const int next = skipSplices(text, length, quote + 1, &lines);
    if (next >= length || !isWordChar(text[next]))
        return false;
    int start = -1;
    bool numberAfterSign = false;
    for (int k = previousChar(text, quote); k >= 0;) {
        const char c = text[k];
        if (c == '\'')
            return start >= 0;
        const int before = previousChar(text, k);
        if (c == '+' || c == '-') {
            if (before < 0 || start < 0)
                break;
            const char exponent = text[before];
            if (exponent != 'e' && exponent != 'E' && exponent != 'p' && exponent != 'P')
                break;
            numberAfterSign = numberAfterSign || beginsNumber(text, length, start);
        } else if (!isWordChar(c) && c != '.') {
            break;
        }
        start = k;
        k = before;
    }
    if (start < 0)
        return false;
    return numberAfterSign || beginsNumber(text, length, start);
}

// Whether the character at `pos` opens a string or character literal: a double
// quote, or a single quote that is no digit separator.
bool opensLiteral(const char *text, int length, int pos)
{
    const char c = text[pos];
    return c == '"' || (c == '\'' && !isDigitSeparator(text, length, pos));
}

// A raw literal whose opening quote stands at `quote`: the delimiter runs to the
// first "(", and the literal ends at the first ")", delimiter and double quote
// that follow (splices between their characters stepped over). The closing
// sequence is searched for with a prefix table, so a long delimiter costs no more
// than a short one.
int skipRawLiteral(const char *text, int length, int quote, int *lines)
{
    ZVarLengthArray<char, 64> closing;
    closing.append(')');
    int i = skipSplices(text, length, quote + 1, lines);
    while (i < length) {
        if (const int n = spliceLength(text, length, i)) {
            i += n;
            ++*lines;
            continue;
        }
        const char c = text[i];
        if (c == '(')
            break;
        if (isLineEnd(c))
            ++*lines;
        closing.append(c);
        ++i;
    }
    if (i >= length)
        return length;
    closing.append('"');

    // fail[k]: the length of the longest proper prefix of closing[0..k] that is also
    // a suffix of it.
    const int size = closing.size();
    ZVarLengthArray<int, 64> fail(size);
    fail[0] = 0;
    for (int k = 1, m = 0; k < size; ++k) {
        while (m > 0 && closing[k] != closing[m])
            m = fail[m - 1];
        if (closing[k] == closing[m])
            ++m;
        fail[k] = m;
    }

    int matched = 0;
    for (++i; i < length;) {
        if (const int n = spliceLength(text, length, i)) {
            i += n;
            ++*lines;
            continue;
        }
        const char c = text[i];
        if (isLineEnd(c))
            ++*lines;
        while (matched > 0 && closing[matched] != c)
            matched = fail[matched - 1];
        if (closing[matched] == c && ++matched == size)
            return i;
        ++i;
    }
    return length;
}

// A run of lowercase letters from `pos` with splices removed: whether it spells
// exactly "include" or "import". *end is the position after the run.
bool readDirectiveWord(const char *text, int length, int pos, int *end, int *lines)
{
    char word[8];
    int size = 0;
    for (;;) {
        if (const int n = spliceLength(text, length, pos)) {
            pos += n;
            ++*lines;
            continue;
        }
        if (pos >= length || text[pos] < 'a' || text[pos] > 'z')
            break;
        if (size < int(sizeof(word)))
            word[size] = text[pos];
        ++size;
        ++pos;
    }
    *end = pos;
    return (size == 7 && memcmp(word, "include", 7) == 0)
        || (size == 6 && memcmp(word, "import", 6) == 0);
}

// The end of the block comment whose "*" stands at `star`: the position after its
// closing "/", or `length` when it never closes.
int skipBlockComment(const char *text, int length, int star, int *lines)
{
    int z = star + 1;
    while (z < length) {
        const char c = text[z];
        if (!hasClass(c, CommentStop)) {
            ++z;
            continue;
        }
        if (const int n = spliceLength(text, length, z)) {
            z += n;
            ++*lines;
            continue;
        }
        if (c == '*') {
            int spliced = 0;
            const int w = skipSplices(text, length, z + 1, &spliced);
            if (w < length && text[w] == '/') {
                *lines += spliced;
                return w + 1;
            }
        } else if (isLineEnd(c)) {
            ++*lines;
        }
        ++z;
    }
    return length;
}

// The line end that ends the line comment whose second "/" stands at `slash` (a
// splice carries the comment over), or `length`.
int lineCommentEnd(const char *text, int length, int slash, int *lines)
{
    for (int z = slash + 1;; ++z) {
        while (z < length && !isLineEnd(text[z]))
            ++z;
        if (z >= length)
            return length;
        // A line end right after a backslash belongs to a splice (the backslash
        // cannot be the comment's second "/").
        if (text[z - 1] != '\\')
            return z;
        ++*lines;
        if (text[z] == '\r' && z + 1 < length && text[z + 1] == '\n')
            ++z;
    }
}

// The position of `c` at or after `pos`, or -1.
int findChar(const char *text, int length, int pos, char c)
{
    if (pos >= length)
        return -1;
    const void *hit = memchr(text + pos, c, size_t(length - pos));
    return hit ? int(static_cast<const char *>(hit) - text) : -1;
}

// Whether the tag word stands at `pos`, followed by ">" or a space, all inside the
// text.
bool tagAt(const char *text, int length, int pos, const char *word)
{
    const int size = int(strlen(word));
    if (pos + size >= length || memcmp(text + pos, word, size_t(size)) != 0)
        return false;
    const char after = text[pos + size];
    return after == '>' || after == ' ';
}

// The text from after the ">" at or after `pos` to the next "<": sets the name's
// bounds and returns true, or returns false when either is missing.
bool elementText(const char *text, int length, int pos, int *nameStart, int *nameEnd)
{
    const int close = findChar(text, length, pos, '>');
    if (close < 0)
        return false;
    const int open = findChar(text, length, close + 1, '<');
    if (open < 0)
        return false;
    *nameStart = close + 1;
    *nameEnd = open;
    return true;
}

struct ReflcEntry
{
    const char *keyword;
    int keywordSize;
    const char *marker; // after the first word, "vorn" or "brask"
    int markerSize;
};

const ReflcEntry reflcTable[VornSourceLexer::ReflcKeywordCount] = {
    { "Z_OBJECT", 8, " ignore Z_OBJECT", 16 },
    { "Z_GADGET", 8, " ignore Z_GADGET", 16 },
    { "Z_NAMESPACE", 11, " ignore Z_NAMESPACE", 19 },
};

// The length of the marker that begins at `pos` for keyword `k`, 0 when none does.
// The marker must lie wholly inside the text; no splice may stand within it.
int markerLength(const char *text, int length, int pos, int k)
{
    const ReflcEntry &entry = reflcTable[k];
    int first;
    if (pos + 4 <= length && memcmp(text + pos, "vorn", 4) == 0)
        first = 4;
    else if (pos + 5 <= length && memcmp(text + pos, "brask", 5) == 0)
        first = 5;
    else
        return 0;
    if (pos + first + entry.markerSize > length
        || memcmp(text + pos + first, entry.marker, size_t(entry.markerSize)) != 0)
        return 0;
    return first + entry.markerSize;
}

// The end of keyword `k` when it stands at `pos` (splices between its characters
// stepped over) and is followed, inside the text, by a character that cannot
// continue an identifier; -1 otherwise.
int keywordEnd(const char *text, int length, int pos, int k)
{
    const ReflcEntry &entry = reflcTable[k];
    int lines = 0;
    for (int i = 0; i < entry.keywordSize; ++i) {
        if (i > 0)
            pos = skipSplices(text, length, pos, &lines);
        if (pos >= length || text[pos] != entry.keyword[i])
            return -1;
        ++pos;
    }
    const int after = skipSplices(text, length, pos, &lines);
    if (after >= length || isWordChar(text[after]))
        return -1;
    return pos;
}

} // namespace

const char *VornSourceLexer::reflcKeyword(int keyword)
{
    return reflcTable[keyword].keyword;
}

int VornSourceLexer::scanStart(const char *text, int length)
{
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xef
        && static_cast<unsigned char>(text[1]) == 0xbb
        && static_cast<unsigned char>(text[2]) == 0xbf)
        return 3;
    return 0;
}

int VornSourceLexer::skipLiteralPrefix(const char *text, int length, int position, int *lines)
{
    const char quote = text[position];
    if (quote == '"' && position > 0 && opensRawLiteral(text, position))
        return skipRawLiteral(text, length, position, lines);
    for (int i = position + 1; i < length; ++i) {
        const char c = text[i];
        if (c == quote)
            return i;
        if (c == '\\')
            ++i; // whatever follows, a line end included, belongs to the escape
        else if (isLineEnd(c))
            ++*lines;
    }
    return length;
}

void VornSourceLexer::scanCIncludes(
    const char *text, int length, int start, IncludeListener *listener)
{
    enum State { LineStart, AfterHash, AfterKeyword, RestOfLine };
    State state = LineStart;
    int line = 1;
    ZVarLengthArray<char, 256> name;

    for (int x = start;;) {
        // The bulk of a text is the rest of lines: pass over it quickly.
        if (state == RestOfLine) {
            while (x < length && !hasClass(text[x], DirectiveStop))
                ++x;
        }
        x = skipSplices(text, length, x, &line);
        if (x >= length)
            return;
        const char c = text[x];
        if (isLineEnd(c)) {
            ++line;
            state = LineStart;
            ++x;
            continue;
        }
        if (c == ' ' || c == '\t') {
            ++x;
            continue;
        }
        if (c == '/') {
            int spliced = 0;
            const int y = skipSplices(text, length, x + 1, &spliced);
            if (y < length && text[y] == '*') {
                line += spliced;
                x = skipBlockComment(text, length, y, &line);
                continue;
            }
            if (y < length && text[y] == '/') {
                line += spliced;
                x = lineCommentEnd(text, length, y, &line);
                if (x >= length)
                    return;
                ++line;
                state = LineStart;
                ++x;
                continue;
            }
        }

        switch (state) {
        case LineStart:
            if (c == '#') {
                state = AfterHash;
                ++x;
                break;
            }
            state = RestOfLine;
            if (opensLiteral(text, length, x))
                x = skipLiteralPrefix(text, length, x, &line);
            ++x;
            break;
        case AfterHash: {
            int end;
            state = readDirectiveWord(text, length, x, &end, &line) ? AfterKeyword : RestOfLine;
            x = end;
            break;
        }
        case AfterKeyword: {
            if (c != '"' && c != '<') {
                state = RestOfLine; // the character is looked at again there
                break;
            }
            const char close = c == '"' ? '"' : '>';
            // Only quoted names are looked for beside the includer. Deciding it here,
            // per name, keeps an angle-bracket name that never closed from affecting
            // the next quoted one.
            const bool beside = c == '"';
            name.clear();
            int y = skipSplices(text, length, x + 1, &line);
            for (;;) {
                if (y >= length)
                    return; // a name cut off by the end of the text is not used
                if (const int n = spliceLength(text, length, y)) {
                    y += n;
                    ++line;
                    continue;
                }
                const char ch = text[y];
                if (ch == close) {
                    state = RestOfLine;
                    listener->includeFound(name.data(), name.size(), beside, line);
                    break;
                }
                if (isLineEnd(ch)) {
                    // No name; the next line starts in the rest-of-line state.
                    ++line;
                    state = RestOfLine;
                    break;
                }
                name.append(ch);
                ++y;
            }
            x = y + 1;
            break;
        }
        case RestOfLine:
            if (opensLiteral(text, length, x))
                x = skipLiteralPrefix(text, length, x, &line);
            ++x;
            break;
        }
    }
}

void VornSourceLexer::scanFormIncludes(
    const char *text, int length, int start, IncludeListener *listener)
{
    int line = 1;
    for (int x = start; x < length;) {
        while (x < length && (text[x] == ' ' || text[x] == '\t'))
            ++x;
        int reached = x;
        int nameStart = -1;
        int nameEnd = -1;
        if (x < length && text[x] == '<') {
            const int tag = x + 1;
            if (tagAt(text, length, tag, "includehint")) {
                reached = length;
                if (elementText(text, length, tag + 11, &nameStart, &nameEnd))
                    reached = nameStart;
            } else if (tagAt(text, length, tag, "customwidget")) {
                reached = length;
                const int close = findChar(text, length, tag + 12, '>');
                for (int q = close < 0 ? length : close + 1; q < length;) {
                    const int open = findChar(text, length, q, '<');
                    if (open < 0)
                        break;
                    if (tagAt(text, length, open + 1, "header")) {
                        if (elementText(text, length, open + 7, &nameStart, &nameEnd))
                            reached = nameStart;
                        break;
                    }
                    if (tagAt(text, length, open + 1, "/customwidget")) {
                        reached = open;
                        break;
                    }
                    q = open + 1;
                }
            } else if (tagAt(text, length, tag, "include")) {
                reached = length;
                if (elementText(text, length, tag + 7, &nameStart, &nameEnd))
                    reached = nameStart;
            }
        }

        int lineEnd = reached;
        while (lineEnd < length && !isLineEnd(text[lineEnd]))
            ++lineEnd;
        ++line;
        if (nameStart >= 0)
            listener->includeFound(text + nameStart, nameEnd - nameStart, true, line);
        x = lineEnd + 1;
    }
}

VornSourceLexer::ReflcMatch VornSourceLexer::findReflcKeyword(
    const char *text, int length, ReflcListener *listener)
{
    bool enabled[ReflcKeywordCount] = { true, true, true };
    int line = 1;
    for (int x = 0; x < length; ++x) {
        // Fast path: an ordinary character matters only when it is not part of an
        // identifier and a "Z" follows it.
        while (x + 1 < length && !hasClass(text[x], ReflcStop)
            && (isWordChar(text[x]) || (text[x + 1] != 'Z' && text[x + 1] != '\\')))
            ++x;

        x = skipSplices(text, length, x, &line);
        if (x >= length)
            break;
        const char c = text[x];
        if (opensLiteral(text, length, x)) {
            x = skipLiteralPrefix(text, length, x, &line);
        } else if (c == '/') {
            int spliced = 0;
            const int y = skipSplices(text, length, x + 1, &spliced);
            if (y < length && text[y] == '*') {
                line += spliced;
                x = length;
                for (int z = y + 1; z < length;) {
                    const char ch = text[z];
                    if (ch == '*') {
                        int closeSpliced = 0;
                        const int w = skipSplices(text, length, z + 1, &closeSpliced);
                        if (w < length && text[w] == '/') {
                            line += closeSpliced;
                            x = w;
                            break;
                        }
                    } else if (ch == 'v' || ch == 'b') {
                        int size = 0;
                        for (int k = 0; k < ReflcKeywordCount && size == 0; ++k) {
                            size = markerLength(text, length, z, k);
                            if (size) {
                                enabled[k] = false;
                                if (listener)
                                    listener->markerFound(k, line);
                            }
                        }
                        if (size) {
                            z += size;
                            continue;
                        }
                    } else if (isLineEnd(ch)) {
                        ++line;
                    }
                    ++z;
                }
            } else if (y < length && text[y] == '/') {
                line += spliced;
                x = lineCommentEnd(text, length, y, &line);
            }
        }
        if (x < length && isLineEnd(text[x]))
            ++line;

        if (x + 8 < length && !isWordChar(text[x])) {
            int spliced = 0;
            const int j = skipSplices(text, length, x + 1, &spliced);
            if (j < length && text[j] == 'Z') {
                for (int k = 0; k < ReflcKeywordCount; ++k) {
                    if (!enabled[k])
                        continue;
                    const int end = keywordEnd(text, length, j, k);
                    if (end >= 0)
                        return { k, line + spliced, j, end - j };
                }
            }
        }
    }
    return { -1, line, -1, 0 };
}
