// A character class of the regular-expression engine: unit ranges, a mask of Unicode
// general categories and a negation flag, with a 64-entry first-occurrence table
// (indexed by a unit's low six bits) that lets most non-members be rejected at once.
//
// A value type: copies are independent (the containers inside share implicitly).
#ifndef ZREGEXPCHARCLASS_P_H
#define ZREGEXPCHARCLASS_P_H

#include "zchar.h"
#include "zglobal.h"
#include "zvector.h"

#include <limits.h>

class ZRegExpCharClass
{
public:
    struct Range
    {
        ushort from;
        // The number of units; 0 stands for all 65536 (the range 0 to 0xFFFF).
        ushort length;
    };

    static constexpr int NoOccurrence = INT_MAX;
    static constexpr int NumBadChars = 64;

    ZRegExpCharClass();

    // Drops ranges and categories and makes the class positive; the table keeps its
    // entries, which can only make it accept more candidates, never fewer.
    void clear();
    void negate();
    bool negative() const { return isNegative; }
    void addCategories(uint mask);
    void includeRange(ushort from, ushort to);
    void includeSingleton(ushort unit) { includeRange(unit, unit); }

    bool contains(ZChar c) const;
    const ZVector<int> &firstOccurrence() const { return occurrences; }

private:
    ZVector<Range> ranges;
    ZVector<int> occurrences;
    uint categories;
    bool isNegative;
};

#endif // ZREGEXPCHARCLASS_P_H
