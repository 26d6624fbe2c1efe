#include "zstringmatcher.h"

#include "zunicodetables_p.h"

#include <string.h>

namespace {

// The table key of the unit at i: its low byte, or that of its folded value with
// the run's first unit as the start of the context.
inline uint skipKey(const ushort *run, int i, Zu::CaseSensitivity cs) noexcept
{
    if (cs == Zu::CaseSensitive)
        return run[i] & 0xff;
    return zFoldCase(run + i, run) & 0xff;
}

inline bool unitsMatch(
    const ushort *text, int t, const ushort *pattern, int p, Zu::CaseSensitivity cs) noexcept
{
    if (cs == Zu::CaseSensitive)
        return text[t] == pattern[p];
    return zFoldCase(text + t, text) == zFoldCase(pattern + p, pattern);
}

inline const ushort *utf16(const ZChar *units) noexcept
{
    return reinterpret_cast<const ushort *>(units);
}

} // namespace

void zBoyerMooreSkipTable(
    const ZChar *pattern, int plength, uchar *skiptable, Zu::CaseSensitivity cs) noexcept
{
    const int l = plength < 255 ? plength : 255;
    memset(skiptable, l, 256);
    // Keys fold with the pattern's own start as context, as the comparison does, so
    // that a pair straddling the last 255 units keeps the key it is compared by.
    const ushort *units = utf16(pattern);
    for (int i = plength - l; i < plength; ++i)
        skiptable[skipKey(units, i, cs)] = uchar(plength - 1 - i);
}

int zBoyerMooreFind(const ZChar *text, int length, int from, const ZChar *pattern, int plength,
    const uchar *skiptable, Zu::CaseSensitivity cs) noexcept
{
    if (plength == 0)
        return from <= length ? from : -1;
    const ushort *t = utf16(text);
    const ushort *p = utf16(pattern);
    // The cursor is the text unit that the pattern's last unit meets.
    int cursor = from + plength - 1;
    while (cursor < length) {
        int skip = skiptable[skipKey(t, cursor, cs)];
        if (!skip) {
            int matched = 0;
            while (
                matched < plength && unitsMatch(t, cursor - matched, p, plength - 1 - matched, cs))
                ++matched;
            if (matched == plength)
                return cursor - (plength - 1);
            // A mismatching unit that the pattern does not hold lets the pattern
            // move past it.
            skip = skiptable[skipKey(t, cursor - matched, cs)] == plength ? plength - matched : 1;
        }
        if (cursor > length - skip)
            break;
        cursor += skip;
    }
    return -1;
}

int zFindStringBoyerMoore(const ZChar *text, int length, int from, const ZChar *pattern,
    int plength, Zu::CaseSensitivity cs) noexcept
{
    uchar skiptable[256];
    zBoyerMooreSkipTable(pattern, plength, skiptable, cs);
    if (from < 0)
        from = 0;
    return zBoyerMooreFind(text, length, from, pattern, plength, skiptable, cs);
}

ZStringMatcher::ZStringMatcher() noexcept : cs(Zu::CaseSensitive), units(nullptr), length(0)
{
    memset(skiptable, 0, sizeof skiptable);
}

ZStringMatcher::ZStringMatcher(const ZString &pattern, Zu::CaseSensitivity cs)
    : p(pattern), cs(cs), units(p.unicode()), length(p.size())
{
    updateSkipTable();
}

ZStringMatcher::ZStringMatcher(const ZChar *units, int length, Zu::CaseSensitivity cs)
    : cs(cs), units(units), length(length)
{
    updateSkipTable();
}

ZStringMatcher::ZStringMatcher(const ZStringMatcher &other)
    : p(other.p), cs(other.cs), units(other.units), length(other.length)
{
    memcpy(skiptable, other.skiptable, sizeof skiptable);
}

ZStringMatcher &ZStringMatcher::operator=(const ZStringMatcher &other)
{
    if (this != &other) {
        p = other.p;
        cs = other.cs;
        units = other.units;
        length = other.length;
        memcpy(skiptable, other.skiptable, sizeof skiptable);
    }
    return *this;
}

ZStringMatcher::~ZStringMatcher() = default;

void ZStringMatcher::setPattern(const ZString &pattern)
{
    p = pattern;
    units = p.unicode();
    length = p.size();
    updateSkipTable();
}

void ZStringMatcher::setCaseSensitivity(Zu::CaseSensitivity sensitivity)
{
    if (sensitivity == cs)
        return;
    cs = sensitivity;
    updateSkipTable();
}

int ZStringMatcher::indexIn(const ZString &text, int from) const
{
    return indexIn(text.unicode(), text.size(), from);
}

int ZStringMatcher::indexIn(const ZChar *text, int textLength, int from) const
{
    if (from < 0)
        from = 0;
    return zBoyerMooreFind(text, textLength, from, units, length, skiptable, cs);
}

ZString ZStringMatcher::pattern() const
{
    if (!p.isNull())
        return p;
    return ZString(units, length);
}

void ZStringMatcher::updateSkipTable()
{
    zBoyerMooreSkipTable(units, length, skiptable, cs);
}
