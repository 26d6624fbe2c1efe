#include "ucddump.h"
#include "zchar.h"
#include "zunicodetables_p.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace UcdDump;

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
                          << std::hex << got[0] << ' ' << got[1] << ' ' << got[2] << ' ' << got[3];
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
    EXPECT_EQ(carried, (std::vector<uint> { 0xd801, 0x10428, 'a', 0x3c3, 0x3c3, 0xdf }));
    EXPECT_EQ(last, 0x1e9eu);

    EXPECT_EQ(zFoldCase(ushort(0xdc00)), 0xdc00); // a unit alone is never a pair
    EXPECT_EQ(zFoldCase(ushort('Q')), 'q');
}

} // namespace
