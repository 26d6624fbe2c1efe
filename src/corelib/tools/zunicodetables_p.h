// The built-in Unicode 10.0.0 property tables (generated into zunicodetables.cpp by
// tools/unicode/gen_unicode_tables.py) and the lookups every character function uses.
//
// All three tables are read-only data; a lookup is two trie reads and one record read.
#ifndef ZUNICODETABLES_P_H
#define ZUNICODETABLES_P_H

#include "zchar.h"
#include "zglobal.h"

namespace ZUnicodeTables {

// Which of a record's four case words a mapping reads.
enum Case { LowerCase = 0, UpperCase = 1, TitleCase = 2, CaseFold = 3 };

// One property record. categoryWord: the general category in the low byte.
// digitWord: the digit value (-1 for none) in the top five bits, signed.
// caseWords: (delta << 1) | special; delta is a signed 15-bit amount added to the
// code point; with the special bit set the upper 15 bits index specialCases.
struct Properties
{
    ushort categoryWord;
    ushort digitWord;
    ushort caseWords[4];
};

// Code points below 0x11000 go through blocks of 32 entries, the rest through
// blocks of 256 whose index starts at this entry.
constexpr uint BmpTrieLimit = 0x11000;
constexpr uint SupplementaryIndexStart = 0x880;

extern const ushort trie[];
extern const Properties records[];
// Entries {count, count units}; index 0 is the empty entry.
extern const ushort specialCases[];

// The record of a code point of at most 0x10FFFF.
inline const Properties *properties(uint ucs4) noexcept
{
    const uint record = ucs4 < BmpTrieLimit
        ? trie[trie[ucs4 >> 5] + (ucs4 & 31)]
        : trie[trie[SupplementaryIndexStart + ((ucs4 - BmpTrieLimit) >> 8)] + (ucs4 & 255)];
    return records + record;
}

inline int category(const Properties *p) noexcept
{
    return p->categoryWord & 0xff;
}

inline int digitValue(const Properties *p) noexcept
{
    return short(p->digitWord) >> 11;
}

inline bool isSpecial(ushort caseWord) noexcept
{
    return caseWord & 1;
}

// The signed delta of a non-special case word.
inline int caseDelta(ushort caseWord) noexcept
{
    return short(caseWord) >> 1;
}

// The special-case entry of a special case word: entry[0] units follow.
inline const ushort *specialCase(ushort caseWord) noexcept
{
    return specialCases + (caseWord >> 1);
}

// The one-code-point mapping of ucs4 (at most 0x10FFFF) through a case word: a
// multi-unit mapping leaves the code point unchanged.
inline uint mapCodePoint(uint ucs4, ushort caseWord) noexcept
{
    if (!isSpecial(caseWord))
        return ucs4 + caseDelta(caseWord);
    const ushort *entry = specialCase(caseWord);
    return entry[0] == 1 ? entry[1] : ucs4;
}

} // namespace ZUnicodeTables

// The folded code point that case-insensitive comparisons and searches compare at
// position ch of a text starting at start. A low surrogate preceded (inside the
// same text) by a high one stands for the pair's code point, folded; the high unit
// of a pair folds to itself.
inline uint zFoldCase(const ushort *ch, const ushort *start) noexcept
{
    uint c = *ch;
    if (ZChar::isLowSurrogate(c) && ch > start && ZChar::isHighSurrogate(ch[-1]))
        c = ZChar::surrogateToUcs4(ch[-1], ushort(c));
    return ZUnicodeTables::mapCodePoint(
        c, ZUnicodeTables::properties(c)->caseWords[ZUnicodeTables::CaseFold]);
}

inline uint zFoldCase(const ZChar *ch, const ZChar *start) noexcept
{
    return zFoldCase(reinterpret_cast<const ushort *>(ch), reinterpret_cast<const ushort *>(start));
}

// The same for a caller that walks a text unit by unit and carries the previous
// unit in last (0 at the start of the text); last becomes ch.
inline uint zFoldCase(uint ch, uint &last) noexcept
{
    uint c = ch;
    if (ZChar::isLowSurrogate(c) && ZChar::isHighSurrogate(last))
        c = ZChar::surrogateToUcs4(ushort(last), ushort(c));
    last = ch;
    return ZUnicodeTables::mapCodePoint(
        c, ZUnicodeTables::properties(c)->caseWords[ZUnicodeTables::CaseFold]);
}

// One unit folded alone, for the searches and counts that compare single units.
inline ushort zFoldCase(ushort ch) noexcept
{
    return ushort(ZUnicodeTables::mapCodePoint(
        ch, ZUnicodeTables::properties(ch)->caseWords[ZUnicodeTables::CaseFold]));
}

#endif // ZUNICODETABLES_P_H
