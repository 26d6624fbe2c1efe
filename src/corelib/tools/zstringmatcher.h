// ZStringMatcher: a reusable Boyer-Moore matcher for one pattern, exact or
// case-insensitive, and the Boyer-Moore search it shares with zFindString.
//
// A matcher made from a ZString shares that string; one made from bare units only
// references them, and the caller keeps them alive and unchanged. The 256-entry
// skip table is built once, so one pattern can be searched in many texts.
#ifndef ZSTRINGMATCHER_H
#define ZSTRINGMATCHER_H

#include "zchar.h"
#include "zglobal.h"
#include "zstring.h"

class ZStringMatcher
{
public:
    ZStringMatcher() noexcept;
    ZStringMatcher(const ZString &pattern, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZStringMatcher(const ZChar *units, int length, Zu::CaseSensitivity cs = Zu::CaseSensitive);
    ZStringMatcher(const ZStringMatcher &other);
    ZStringMatcher &operator=(const ZStringMatcher &other);
    ~ZStringMatcher();

    void setPattern(const ZString &pattern);
    void setCaseSensitivity(Zu::CaseSensitivity cs);

    // The first occurrence at or after from (raised to 0 when negative), or -1.
    int indexIn(const ZString &text, int from = 0) const;
    int indexIn(const ZChar *text, int length, int from = 0) const;

    // The pattern as a string (a copy of the units for a matcher made from units).
    ZString pattern() const;
    Zu::CaseSensitivity caseSensitivity() const noexcept { return cs; }

private:
    void updateSkipTable();

    ZString p;
    Zu::CaseSensitivity cs;
    uchar skiptable[256];
    const ZChar *units;
    int length;
};

// Fills the 256-entry table for the pattern: the distance from the pattern's end of
// the last of its final min(plength, 255) units with each key.
void zBoyerMooreSkipTable(
    const ZChar *pattern, int plength, uchar *skiptable, Zu::CaseSensitivity cs) noexcept;
// The first occurrence at or after from (0 or more), or -1.
int zBoyerMooreFind(const ZChar *text, int length, int from, const ZChar *pattern, int plength,
    const uchar *skiptable, Zu::CaseSensitivity cs) noexcept;
// Builds a table on the stack and runs zBoyerMooreFind.
int zFindStringBoyerMoore(const ZChar *text, int length, int from, const ZChar *pattern,
    int plength, Zu::CaseSensitivity cs) noexcept;

#endif // ZSTRINGMATCHER_H
