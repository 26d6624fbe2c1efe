// VCOptionText: one command-line option as the tools' translators read it: by
// character position, where a position past the end holds no character (reads as
// '\0') so that no rule reads past the option, and by "the rest from n".
//
// Also here: the ELF symbol-table hash through which the linker and the MIDL
// translators recognise option names in one pass over their characters. It is
// constexpr, so the names' hashes are case labels and the compiler rejects two
// names with the same hash.
#ifndef VCOPTIONTEXT_H
#define VCOPTIONTEXT_H

#include "zstring.h"

#include <string.h>

// The hash of the System V ELF symbol table over `length` bytes; a hash of 0 is
// taken as 1.
constexpr unsigned int elfHash(const char *text, int length)
{
    unsigned int hash = 0;
    for (int i = 0; i < length; ++i) {
        hash = (hash << 4) + static_cast<unsigned char>(text[i]);
        const unsigned int top = hash & 0xf0000000u;
        if (top != 0)
            hash ^= top >> 24;
        hash &= ~top;
    }
    return hash == 0 ? 1 : hash;
}

// The hash of a NUL-terminated name.
constexpr unsigned int elfHash(const char *name)
{
    int length = 0;
    while (name[length] != '\0')
        ++length;
    return elfHash(name, length);
}

class VCOptionText
{
public:
    explicit VCOptionText(const char *option)
        : text(option), length(int(strlen(option))), nameLength(nameEnd(option, length))
    { }

    char at(int position) const { return position < length ? text[position] : '\0'; }
    // Whether `word` stands at `position`.
    bool spells(int position, const char *word) const
    {
        for (int i = 0; word[i] != '\0'; ++i) {
            if (at(position + i) != word[i])
                return false;
        }
        return true;
    }
    // The text from `position` to the end; empty, not null, past the end.
    ZString rest(int position) const
    {
        if (position >= length)
            return ZString::fromLatin1("", 0);
        return ZString::fromLatin1(text + position, length - position);
    }
    // The whole option as text.
    ZString whole() const { return ZString::fromLatin1(text, length); }
    // A ":NO" (or ":no") form: a colon at position `colon`, "n" or "N" at `letter`.
    bool colonNo(int colon, int letter) const
    {
        return at(colon) == ':' && (at(letter) == 'n' || at(letter) == 'N');
    }
    // The rest from `position` as a decimal 64-bit number; 0 when it is none.
    zint64 number(int position) const { return rest(position).toLongLong(nullptr, 10); }

    // The name: the text up to the first blank, comma or colon.
    bool nameIs(const char *name) const
    {
        return int(strlen(name)) == nameLength && memcmp(text, name, size_t(nameLength)) == 0;
    }
    unsigned int nameHash() const { return elfHash(text, nameLength); }

    static bool isNameEnd(char c) { return c == ' ' || c == ',' || c == ':'; }

    const char *const text;
    const int length;
    const int nameLength;

private:
    static int nameEnd(const char *text, int length)
    {
        int end = 0;
        while (end < length && !isNameEnd(text[end]))
            ++end;
        return end;
    }
};

#endif // VCOPTIONTEXT_H
