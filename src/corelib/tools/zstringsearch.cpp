// The comparison and search primitives over UTF-16 runs, and ZString's unit,
// substring and pattern searches built on them.
#include "zstringalgorithms_p.h"

#include "zregexp.h"
#include "zstring.h"
#include "zstringmatcher.h"
#include "zunicodetables_p.h"

#include <stdlib.h>

namespace {

inline const ushort *utf16(const ZChar *units) noexcept
{
    return reinterpret_cast<const ushort *>(units);
}

// Folds one unit with no context, so the two halves of a surrogate pair are folded separately;
// hashValue and compareFolded fold the pair as one code point.
inline ushort foldUnit(ushort u) noexcept
{
    return zFoldCase(u);
}

// The value a unit of a run contributes to the rolling hash: the unit itself, or
// its fold with the run's start as context.
inline uint hashValue(const ushort *run, int i, Zu::CaseSensitivity cs) noexcept
{
    return cs == Zu::CaseSensitive ? uint(run[i]) : zFoldCase(run + i, run);
}

// The exact search for Latin-1 bytes in units, with zFindString's reading of
// from, unit by unit against the bytes: the needles of the paths' checks ("$(")
// are short, and widening them first would cost more than the search.
int findLatin1(const ZChar *text, int length, int from, const char *bytes, int size) noexcept
{
    // A negative from counts back from the end: with length 10, -3 starts at 7, where a needle of
    // 4 bytes gives 11 > 10 and is refused.
    if (from < 0)
        from += length;
    if (from < 0 || uint(from + size) > uint(length))
        return -1;
    const ushort *units = utf16(text);
    // Reads bytes[0], so size must be at least 1; ZString::indexOf sends empty needles the other
    // way. The uchar casts keep bytes from 0x80 up from being sign-extended, which would match no
    // unit.
    const ushort first = uchar(bytes[0]);
    const int last = length - size;
    for (int at = from; at <= last; ++at) {
        if (units[at] != first)
            continue;
        int i = 1;
        while (i < size && units[at + i] == uchar(bytes[i]))
            ++i;
        if (i == size)
            return at;
    }
    return -1;
}

// Orders by unit value, not by code point: the first differing pair gives the result as a
// difference. When one run is a prefix of the other, the shorter one comes first.
int compareExact(int length1, const ushort *a, int length2, const ushort *b) noexcept
{
    if (a == b && length1 == length2)
        return 0;
    const int common = length1 < length2 ? length1 : length2;
    for (int i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return int(a[i]) - int(b[i]);
    }
    return length1 == length2 ? 0 : (length1 > length2 ? 1 : -1);
}

int compareFolded(int length1, const ushort *a, int length2, const ushort *b) noexcept
{
    // With a shared start one run is a prefix of the other, so only the lengths can differ.
    if (a == b)
        return length1 - length2;
    const int common = length1 < length2 ? length1 : length2;
    // Each side carries its own previous unit, which lets a low surrogate fold together with the
    // high one before it. Zero means no unit came before.
    uint last1 = 0;
    uint last2 = 0;
    for (int i = 0; i < common; ++i) {
        const uint folded1 = zFoldCase(uint(a[i]), last1);
        const uint folded2 = zFoldCase(uint(b[i]), last2);
        // Folded values are code points of at most 0x10FFFF, so the wrapped unsigned difference
        // converts to an int of the right sign.
        if (folded1 != folded2)
            return int(folded1 - folded2);
    }
    if (length1 == common)
        return length2 == common ? 0 : -1;
    return 1;
}

// Whether the window at pos, whose hash equals the pattern's, holds the pattern.
// The folded path also checks the first unit in the text's context: the window's
// own comparison cannot see a pair that the window cuts, and the hash forgets the
// first units of patterns over 32 units.
bool windowMatches(const ushort *text, int pos, const ushort *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept
{
    if (cs != Zu::CaseSensitive && plength
        && zFoldCase(text + pos, text) != zFoldCase(pattern, pattern))
        return false;
    return zCompareUtf16(plength, reinterpret_cast<const ZChar *>(pattern), plength,
               reinterpret_cast<const ZChar *>(text + pos), cs)
        == 0;
}

// Rabin-Karp search. A unit weighs twice as much as the one after it, so three units a, b, c hash
// to 4a + 2b + c modulo 2^32, and moving the window takes a constant number of steps. The caller
// must ensure that plength is at least 1 and that from + plength does not pass length; zFindString
// checks both.
int findStringHashed(const ushort *text, int length, int from, const ushort *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept
{
    const int shift = plength - 1;
    uint patternHash = 0;
    uint windowHash = 0;
    for (int i = 0; i < plength; ++i) {
        patternHash = (patternHash << 1) + hashValue(pattern, i, cs);
        // The context is the whole text, not the window, so a unit adds the same value here as is
        // subtracted when it leaves the window.
        windowHash = (windowHash << 1) + hashValue(text, from + i, cs);
    }
    const int lastWindow = length - plength;
    for (int pos = from;; ++pos) {
        // Equal hashes do not prove a match: the units 1, 2 and the units 2, 0 both hash to 4. The
        // window is therefore compared as well.
        if (windowHash == patternHash && windowMatches(text, pos, pattern, plength, cs))
            return pos;
        // Must come before the roll, which reads text[pos + plength]; at the last window that lies
        // past the end.
        if (pos == lastWindow)
            return -1;
        // The leaving unit weighs 2^shift. From 33 units on, the doublings have already pushed it
        // out of the 32-bit hash, and shifting by 32 or more would be undefined.
        if (shift < 32)
            windowHash -= hashValue(text, pos, cs) << shift;
        windowHash = (windowHash << 1) + hashValue(text, pos + plength, cs);
    }
}

// A Latin-1 needle widened to units: 256 units inline, a heap buffer beyond.
class WidenedLatin1
{
public:
    // Goes through uchar so that byte 0xe9 becomes unit 0x00e9. No terminator is added, so users
    // must pass size along with units.
    explicit WidenedLatin1(ZLatin1String latin1)
        : units(latin1.size() <= InlineSize
                ? inlineUnits
                : static_cast<ZChar *>(malloc(size_t(latin1.size()) * sizeof(ZChar)))),
          size(latin1.size())
    {
        Z_CHECK_PTR(units);
        const uchar *bytes = reinterpret_cast<const uchar *>(latin1.data());
        for (int i = 0; i < size; ++i)
            units[i] = ZChar(ushort(bytes[i]));
    }
    ~WidenedLatin1()
    {
        if (units != inlineUnits)
            free(units);
    }
    // A copied object would point into the other one's inline array or free the same heap block
    // twice.
    Z_DISABLE_COPY(WidenedLatin1)

    enum { InlineSize = 256 };
    ZChar inlineUnits[InlineSize];
    // Declared before size and so initialised first, which is why the initialiser asks
    // latin1.size() rather than the member.
    ZChar *units;
    int size;
};

} // namespace

int zCompareUtf16(int length1, const ZChar *units1, int length2, const ZChar *units2,
    Zu::CaseSensitivity cs) noexcept
{
    if (cs == Zu::CaseSensitive)
        return compareExact(length1, utf16(units1), length2, utf16(units2));
    return compareFolded(length1, utf16(units1), length2, utf16(units2));
}

int zCompareStrings(int length1, const ZChar *units1, int length2, const ZChar *units2,
    Zu::CaseSensitivity cs) noexcept
{
    return zCompareUtf16(length1, units1, length2, units2, cs);
}

// Compares without widening the bytes, since a Latin-1 byte has the value of its UTF-16 unit.
// Folding takes single units, and a common prefix leaves the decision to the lengths.
int zCompareLatin1(int length1, const ZChar *units1, int length2, const char *bytes2,
    Zu::CaseSensitivity cs) noexcept
{
    const ushort *a = utf16(units1);
    const uchar *b = reinterpret_cast<const uchar *>(bytes2);
    const int common = length1 < length2 ? length1 : length2;
    for (int i = 0; i < common; ++i) {
        const int unit = cs == Zu::CaseSensitive ? a[i] : foldUnit(a[i]);
        const int byte = cs == Zu::CaseSensitive ? b[i] : foldUnit(b[i]);
        if (unit != byte)
            return unit - byte;
    }
    if (length1 == length2)
        return 0;
    return length1 > length2 ? 1 : -1;
}

int zFindChar(const ZChar *units, int length, ZChar c, int from, Zu::CaseSensitivity cs) noexcept
{
    // A from before the start is clamped to 0 here: with length 5, -8 searches the whole text.
    // zFindString and zFindLastChar return -1 for the same from.
    if (from < 0)
        from = from + length > 0 ? from + length : 0;
    if (from >= length)
        return -1;
    const ushort *u = utf16(units);
    if (cs == Zu::CaseSensitive) {
        for (int i = from; i < length; ++i) {
            if (u[i] == c.unicode())
                return i;
        }
        return -1;
    }
    const ushort folded = foldUnit(c.unicode());
    for (int i = from; i < length; ++i) {
        if (foldUnit(u[i]) == folded)
            return i;
    }
    return -1;
}

int zFindLastChar(
    const ZChar *units, int length, ZChar c, int from, Zu::CaseSensitivity cs) noexcept
{
    // -1 becomes the last unit. A from at or past the end is refused rather than clamped, unlike
    // in zLastIndexOf for longer patterns.
    if (from < 0)
        from += length;
    if (from < 0 || from >= length)
        return -1;
    const ushort *u = utf16(units);
    const ushort wanted = cs == Zu::CaseSensitive ? c.unicode() : foldUnit(c.unicode());
    for (int i = from; i >= 0; --i) {
        if ((cs == Zu::CaseSensitive ? u[i] : foldUnit(u[i])) == wanted)
            return i;
    }
    return -1;
}

// Settles from and the trivial patterns, then picks the algorithm. The range check has to come
// first, as the searches below rely on it and do not repeat it.
int zFindString(const ZChar *text, int length, int from, const ZChar *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept
{
    if (from < 0)
        from += length;
    // A from still before the text finds nothing (the window would start before it).
    if (from < 0 || uint(from + plength) > uint(length))
        return -1;
    // An empty pattern matches at from itself, the end included: length 3 with from 3 gives 3.
    if (plength == 0)
        return from;
    if (length == 0)
        return -1;
    if (plength == 1)
        return zFindChar(text, length, pattern[0], from, cs);
    // Boyer-Moore is kept for long texts with patterns of 6 units or more; the rest goes to the
    // rolling hash, which here gets at least 2 units.
    if (length > 500 && plength > 5)
        return zFindStringBoyerMoore(text, length, from, pattern, plength, cs);
    return findStringHashed(utf16(text), length, from, utf16(pattern), plength, cs);
}

// The mirror of findStringHashed: weights grow towards the end, so a, b, c hash to a + 2b + 4c and
// the window can roll left. The window at from must lie inside the text, which zLastIndexOf
// ensures by clamping.
int zLastIndexOfString(
    const ZChar *text, int from, const ZChar *pattern, int plength, Zu::CaseSensitivity cs) noexcept
{
    const ushort *t = utf16(text);
    const ushort *p = utf16(pattern);
    const int shift = plength - 1;
    uint patternHash = 0;
    uint windowHash = 0;
    for (int i = plength - 1; i >= 0; --i) {
        patternHash = (patternHash << 1) + hashValue(p, i, cs);
        windowHash = (windowHash << 1) + hashValue(t, from + i, cs);
    }
    for (int pos = from;; --pos) {
        if (windowHash == patternHash && windowMatches(t, pos, p, plength, cs))
            return pos;
        // Stops before the roll would read the unit in front of the text.
        if (pos == 0)
            return -1;
        // The unit leaving is the window's last, which has the greatest weight; from 33 units on
        // it has already dropped out of the hash.
        if (shift < 32)
            windowHash -= hashValue(t, pos + plength - 1, cs) << shift;
        windowHash = (windowHash << 1) + hashValue(t, pos - 1, cs);
    }
}

int zLastIndexOf(const ZChar *text, int length, int from, const ZChar *pattern, int plength,
    Zu::CaseSensitivity cs) noexcept
{
    if (plength == 1)
        return zFindLastChar(text, length, pattern[0], from, cs);
    if (from < 0)
        from += length;
    // Needed ahead of the range check, which refuses from == length. For an empty pattern at a
    // smaller from, both hashes are 0 and zLastIndexOfString returns from at once.
    if (plength == 0 && from == length)
        return length;
    // The unsigned comparison also refuses a from that is still negative.
    if (uint(from) >= uint(length) || length < plength)
        return -1;
    // Moves from back to the last place where the pattern fits: length 10 and plength 4 turn 8
    // into 6.
    if (from > length - plength)
        from = length - plength;
    return zLastIndexOfString(text, from, pattern, plength, cs);
}

int zCountChar(const ZChar *units, int length, ZChar c, Zu::CaseSensitivity cs) noexcept
{
    const ushort *u = utf16(units);
    int n = 0;
    if (cs == Zu::CaseSensitive) {
        for (int i = 0; i < length; ++i)
            n += u[i] == c.unicode();
        return n;
    }
    const ushort folded = foldUnit(c.unicode());
    for (int i = 0; i < length; ++i)
        n += foldUnit(u[i]) == folded;
    return n;
}

// --- ZString's searches ---

int ZString::indexOf(ZChar c, int from, Zu::CaseSensitivity cs) const noexcept
{
    return zFindChar(unicode(), size(), c, from, cs);
}

int ZString::indexOf(const ZString &s, int from, Zu::CaseSensitivity cs) const noexcept
{
    return zFindString(unicode(), size(), from, s.unicode(), s.size(), cs);
}

int ZString::indexOf(ZLatin1String s, int from, Zu::CaseSensitivity cs) const
{
    // Avoids widening, and perhaps allocating for, a needle that cannot fit.
    if (s.size() > size())
        return -1;
    // The direct byte search is exact and needs a first byte, so folded searches and empty needles
    // are widened and go through zFindString.
    if (cs == Zu::CaseSensitive && s.size() > 0)
        return findLatin1(unicode(), size(), from, s.latin1(), s.size());
    const WidenedLatin1 needle(s);
    return zFindString(unicode(), size(), from, needle.units, needle.size, cs);
}

int ZString::lastIndexOf(ZChar c, int from, Zu::CaseSensitivity cs) const noexcept
{
    return zFindLastChar(unicode(), size(), c, from, cs);
}

int ZString::lastIndexOf(const ZString &s, int from, Zu::CaseSensitivity cs) const noexcept
{
    return zLastIndexOf(unicode(), size(), from, s.unicode(), s.size(), cs);
}

int ZString::lastIndexOf(ZLatin1String s, int from, Zu::CaseSensitivity cs) const
{
    const WidenedLatin1 needle(s);
    return zLastIndexOf(unicode(), size(), from, needle.units, needle.size, cs);
}

bool ZString::contains(ZLatin1String s, Zu::CaseSensitivity cs) const
{
    return indexOf(s, 0, cs) != -1;
}

int ZString::count(ZChar c, Zu::CaseSensitivity cs) const noexcept
{
    return zCountChar(unicode(), size(), c, cs);
}

// Searches with a local copy, so the caller's object takes no part in the call; the overload below
// runs indexIn on the caller's object itself.
int ZString::indexOf(const ZRegExp &rx, int from) const
{
    ZRegExp searcher(rx);
    return searcher.indexIn(*this, from, ZRegExp::CaretAtZero);
}

int ZString::indexOf(ZRegExp &rx, int from) const
{
    return rx.indexIn(*this, from, ZRegExp::CaretAtZero);
}
