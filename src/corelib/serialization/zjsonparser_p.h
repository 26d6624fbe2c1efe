// ZJsonParser: reads one JSON text and writes its binary form (zjson_p.h) in a
// single pass into one growing block, without building a tree.
//
// Invariants: one parser per parse; the text is borrowed and must outlive it.
// The block is malloc'd, grown with realloc, handed to the resulting document on
// success and freed on failure. Containers nest to a depth of 1024; every failure
// stops the parse at once with a code and the cursor's offset from the start.
#ifndef ZJSONPARSER_P_H
#define ZJSONPARSER_P_H

#include "zjson_p.h"
#include "zjsondocument.h"
#include "zvector.h"

class ZJsonParser
{
public:
    ZJsonParser(const char *text, int length) noexcept;
    ~ZJsonParser();
    Z_DISABLE_COPY(ZJsonParser)

    ZJsonDocument parse(ZJsonParseError *error);

    enum { MaxDepth = 1024 };

private:
    bool parseDocument();
    bool parseObject();
    bool parseArray();
    bool parseMember(int objectPosition, int *entryOffset);
    bool parseLiteral(const char *rest, int needed);
    bool parseValue(ZJsonPrivate::Value *word, int basePosition);
    bool parseNumber(ZJsonPrivate::Value *word, int basePosition);
    bool parseString(bool *latin1);
    bool parseLatin1String(bool *fits);
    bool parseUtf16String(int stringPosition);
    bool passClosingQuote();
    bool readCharacter(uint *ch);
    bool readEscape(uint *ch);
    bool readUtf8(uint *ch);
    bool enterContainer(int *position);
    void leaveContainer(int position, int tablePosition, int count, bool isObject);
    void insertMember(ZVector<uint> &offsets, int objectPosition, int entryOffset);
    bool writeTable(const uint32_t *words, int count, int *tablePosition);

    bool skipWhiteSpace() noexcept;
    bool atEnd() const noexcept { return cursor >= end; }
    bool fail(int code) noexcept
    {
        lastError = code;
        return false;
    }
    // Reserves n bytes at `used`; their position, or -1 (error 13) when the
    // block cannot grow.
    int reserveSpace(int n);
    void writeWord(int position, uint32_t word) noexcept { memcpy(buffer + position, &word, 4); }
    bool padToWord();

    const char *start;
    const char *cursor;
    const char *end;
    char *buffer;
    int capacity;
    int used;
    int depth;
    int lastError;
    // Set when a string's closing quote is missing: the offset reported is then one
    // past the end of the text.
    bool pastEnd;
};

#endif // ZJSONPARSER_P_H
