#include "zchar.h"
#include "zunicodetables_p.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <utility>
#include <vector>

namespace {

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

bool readValues(const char *text, Expected *e, int *consumed)
{
    return sscanf(text, "%d %d %d %d %d %d%n", &e->category, &e->digit, &e->deltas[0],
                  &e->deltas[1], &e->deltas[2], &e->deltas[3], consumed)
            == 6;
}

bool parseRun(const char *line, Dump *dump)
{
    uint first = 0, last = 0;
    int consumed = 0;
    if (sscanf(line + 2, "%x %x%n", &first, &last, &consumed) != 2 || first != dump->points.size()
        || last < first)
        return false;
    const char *rest = line + 2 + consumed;
    Expected even{}, odd{};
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

bool parseMultiUnit(const char *line, Dump *dump)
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
    dump->multiUnit[{c, int(strchr("LUT", which) - "LUT")}] = units;
    return units.size() > 1;
}

// Reads tests/data/unicode/ucd-10.0.0.txt, generated from the Unicode 10.0.0 data by
// tools/unicode/gen_unicode_tables.py independently of the table packing.
bool loadDump(Dump *dump)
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

const Dump &dump()
{
    static Dump d;
    static bool loaded = loadDump(&d);
    EXPECT_TRUE(loaded) << "cannot read the Unicode dump";
    return d;
}

TEST(ZUnicodeTables, EveryCodePointMatchesTheUnicodeData)
{
    const Dump &d = dump();
    ASSERT_EQ(d.points.size(), 0x110000u);
    int mismatches = 0;
    for (uint c = 0; c < 0x110000 && mismatches < 20; ++c) {
        const Expected &e = d.points[c];
        const uint got[4] = { ZChar::toLower(c), ZChar::toUpper(c), ZChar::toTitleCase(c),
                              ZChar::toCaseFolded(c) };
        bool same = ZChar::category(c) == e.category && ZChar::digitValue(c) == e.digit;
        for (int which = 0; which < 4; ++which)
            same = same && got[which] == c + e.deltas[which];
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "U+" << std::hex << c << ": category " << std::dec
                          << ZChar::category(c) << " (want " << e.category << "), digit "
                          << ZChar::digitValue(c) << " (want " << e.digit << "), mappings "
                          << std::hex << got[0] << ' ' << got[1] << ' ' << got[2] << ' '
                          << got[3];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ZUnicodeTables, MultiUnitMappingsMatchSpecialCasing)
{
    const Dump &d = dump();
    size_t found = 0;
    for (uint c = 0; c < 0x110000; ++c) {
        const ZUnicodeTables::Properties *p = ZUnicodeTables::properties(c);
        for (int which = 0; which < 3; ++which) {
            const ushort word = p->caseWords[which];
            auto expected = d.multiUnit.find({ c, which });
            if (!ZUnicodeTables::isSpecial(word) || ZUnicodeTables::specialCase(word)[0] == 1) {
                EXPECT_TRUE(expected == d.multiUnit.end()) << "U+" << std::hex << c;
                continue;
            }
            ASSERT_TRUE(expected != d.multiUnit.end()) << "U+" << std::hex << c;
            const ushort *entry = ZUnicodeTables::specialCase(word);
            EXPECT_EQ(std::vector<ushort>(entry + 1, entry + 1 + entry[0]), expected->second)
                    << "U+" << std::hex << c << " case " << which;
            ++found;
        }
    }
    EXPECT_EQ(found, d.multiUnit.size());
    EXPECT_GT(found, 100u);
}

TEST(ZUnicodeTables, SpecialCaseIndexZeroIsEmpty)
{
    EXPECT_EQ(ZUnicodeTables::specialCases[0], 0);
}

TEST(ZUnicodeTables, FoldCaseJoinsPairsOnlyInsideTheText)
{
    // U+10400 DESERET CAPITAL LETTER LONG I folds to U+10428.
    const ushort text[] = { 0xd801, 0xdc00, 'A', 0x3a3, 0x3c2, 0x1e9e };
    EXPECT_EQ(zFoldCase(text, text), 0xd801u);
    EXPECT_EQ(zFoldCase(text + 1, text), 0x10428u);
    EXPECT_EQ(zFoldCase(text + 1, text + 1), 0xdc00u); // the high unit lies before the start
    EXPECT_EQ(zFoldCase(text + 2, text), uint('a'));
    EXPECT_EQ(zFoldCase(text + 3, text), 0x3c3u);
    EXPECT_EQ(zFoldCase(text + 4, text), 0x3c3u);
    EXPECT_EQ(zFoldCase(text + 5, text), 0xdfu);

    uint last = 0;
    std::vector<uint> carried;
    for (ushort unit : text)
        carried.push_back(zFoldCase(uint(unit), last));
    EXPECT_EQ(carried, (std::vector<uint>{ 0xd801, 0x10428, 'a', 0x3c3, 0x3c3, 0xdf }));
    EXPECT_EQ(last, 0x1e9eu);

    EXPECT_EQ(zFoldCase(ushort(0xdc00)), 0xdc00); // a unit alone is never a pair
    EXPECT_EQ(zFoldCase(ushort('Q')), 'q');
}

} // namespace
