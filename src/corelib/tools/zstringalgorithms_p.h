// The comparison and search primitives over runs of UTF-16 units that every string
// comparison, equality test and substring search of the library rests on.
//
// A run is (length, units); a null run has a null pointer and length 0. Each
// primitive has an exact path (Zu::CaseSensitive) and a folded one (any other
// value) that compares zFoldCase values; searches that compare single units fold
// each unit alone. Nothing here allocates or reports.
#ifndef ZSTRINGALGORITHMS_P_H
#define ZSTRINGALGORITHMS_P_H

#include "zchar.h"
#include "zglobal.h"

// Negative, 0 or positive as run 1 sorts before, equal to or after run 2: the
// difference of the first differing (folded) units, else by length.
int zCompareUtf16(int length1, const ZChar *units1, int length2, const ZChar *units2,
    Zu::CaseSensitivity cs) noexcept;
int zCompareStrings(int length1, const ZChar *units1, int length2, const ZChar *units2,
    Zu::CaseSensitivity cs) noexcept;
// The same against Latin-1 bytes; folding folds each unit and each byte alone.
int zCompareLatin1(int length1, const ZChar *units1, int length2, const char *bytes2,
    Zu::CaseSensitivity cs) noexcept;

// The first index at or after from holding c (a negative from counts from the end),
// or -1.
int zFindChar(const ZChar *units, int length, ZChar c, int from, Zu::CaseSensitivity cs) noexcept;
// The last index at or before from holding c (a negative from counts from the end),
// or -1.
int zFindLastChar(
    const ZChar *units, int length, ZChar c, int from, Zu::CaseSensitivity cs) noexcept;
// The first occurrence of the pattern at or after from, or -1; an empty pattern is
// found at any from in 0 ... length. Short texts use a rolling hash, long ones
// with patterns over 5 units Boyer-Moore.
int zFindString(const ZChar *text, int length, int from, const ZChar *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept;
// The last occurrence starting at or before from, which must lie in 0 ... length -
// plength; -1 when there is none.
int zLastIndexOfString(const ZChar *text, int from, const ZChar *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept;
// The backward search of a string or reference: a one-unit needle goes through
// zFindLastChar; otherwise from is checked against the sizes and clipped to
// length - plength before zLastIndexOfString.
int zLastIndexOf(const ZChar *text, int length, int from, const ZChar *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept;
// The number of units equal to c (folded alone on the folded path).
int zCountChar(const ZChar *units, int length, ZChar c, Zu::CaseSensitivity cs) noexcept;

#endif // ZSTRINGALGORITHMS_P_H
