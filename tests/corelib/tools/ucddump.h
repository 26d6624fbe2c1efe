// Reader of tests/data/unicode/ucd-10.0.0.txt, the run-length dump of the Unicode
// 10.0.0 properties that tools/unicode/gen_unicode_tables.py writes beside the
// tables, independently of how the tables are packed.
#ifndef UCDDUMP_H
#define UCDDUMP_H

#include "zglobal.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <utility>
#include <vector>

namespace UcdDump {

// What the property functions must answer for one code point.
struct Expected
{
    int category;
    int digit;
    int deltas[4]; // lower, upper, title, fold
};

struct Dump
{
    std::vector<Expected> points;
    // (code point, case) -> units of a multi-unit mapping
    std::map<std::pair<uint, int>, std::vector<ushort>> multiUnit;
};

inline bool readValues(const char *text, Expected *e, int *consumed)
{
    return sscanf(text, "%d %d %d %d %d %d%n", &e->category, &e->digit, &e->deltas[0],
               &e->deltas[1], &e->deltas[2], &e->deltas[3], consumed)
        == 6;
}

inline bool parseRun(const char *line, Dump *dump)
{
    uint first = 0, last = 0;
    int consumed = 0;
    if (sscanf(line + 2, "%x %x%n", &first, &last, &consumed) != 2 || first != dump->points.size()
        || last < first)
        return false;
    const char *rest = line + 2 + consumed;
    Expected even {}, odd {};
    int used = 0;
    if (!readValues(rest, &even, &used))
        return false;
    odd = even;
    if (line[0] == 'P' && !readValues(rest + used, &odd, &used))
        return false;
    for (uint c = first; c <= last; ++c)
        dump->points.push_back((c - first) % 2 ? odd : even);
    return true;
}

inline bool parseMultiUnit(const char *line, Dump *dump)
{
    uint c = 0;
    char which = 0;
    int consumed = 0;
    if (sscanf(line + 2, "%x %c%n", &c, &which, &consumed) != 2 || !strchr("LUT", which))
        return false;
    std::vector<ushort> units;
    const char *p = line + 2 + consumed;
    uint unit = 0;
    while (sscanf(p, "%x%n", &unit, &consumed) == 1) {
        units.push_back(ushort(unit));
        p += consumed;
    }
    dump->multiUnit[{ c, int(strchr("LUT", which) - "LUT") }] = units;
    return units.size() > 1;
}

// Reads tests/data/unicode/ucd-10.0.0.txt, generated from the Unicode 10.0.0 data by
// tools/unicode/gen_unicode_tables.py independently of the table packing.
inline bool loadDump(Dump *dump)
{
    FILE *f = fopen(VORN_TEST_DATA_DIR "/unicode/ucd-10.0.0.txt", "r");
    if (!f)
        return false;
    char line[512];
    bool ok = true;
    while (ok && fgets(line, sizeof line, f)) {
        if (line[0] == 'R' || line[0] == 'P')
            ok = parseRun(line, dump);
        else if (line[0] == 'S')
            ok = parseMultiUnit(line, dump);
    }
    fclose(f);
    return ok && dump->points.size() == 0x110000;
}

inline const Dump &dump()
{
    static Dump d;
    static bool loaded = loadDump(&d);
    EXPECT_TRUE(loaded) << "cannot read the Unicode dump";
    return d;
}

} // namespace UcdDump

#endif // UCDDUMP_H
