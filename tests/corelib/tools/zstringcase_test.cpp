/*
 * Checks the upper and lower case conversion of ZString, both in the form that leaves its source
 * alone and in the one that consumes a temporary. Text goes in and comes out as vectors of 16-bit
 * units, so lone surrogates and changes of length can be written down and compared exactly. A
 * table covers chosen mappings, two tests look at which block the result lives in, and the last
 * test compares the conversions with the data that UcdDump supplies.
 */
#include "ucddump.h"
#include "zstring.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

ZString units(std::vector<ushort> u)
{
    // The vector is gone when the call returns, so the string has to hold a copy of the units.
    return ZString(reinterpret_cast<const ZChar *>(u.data()), int(u.size()));
}

std::vector<ushort> unitsOf(const ZString &s)
{
    return std::vector<ushort>(reinterpret_cast<const ushort *>(s.constData()),
        reinterpret_cast<const ushort *>(s.constData()) + s.size());
}

// The values matter: Lower is 0 and Upper is 1, and the last test uses them as an index into
// deltas and as part of the multiUnit key.
enum Which { Lower, Upper };

ZString convert(const ZString &s, Which which)
{
    return which == Lower ? s.toLower() : s.toUpper();
}

// Taking s by value lets the caller choose the case: a temporary arrives as the only holder of its
// block, a copy of a living string arrives shared.
ZString convertConsuming(ZString s, Which which)
{
    return which == Lower ? std::move(s).toLower() : std::move(s).toUpper();
}

TEST(ZStringCase, Conversions)
{
    struct Case
    {
        std::vector<ushort> in;
        Which which;
        std::vector<ushort> out;
    };
    // Some mappings change the length: the six units with three 00df grow to 6 + 3 = 9, as each
    // becomes SS. The pair d801 dc28 is one character and must be converted as a whole. A
    // surrogate without its partner is kept, and must not swallow the unit after it.
    const Case cases[] = {
        { { 'a', 'B', 'c' }, Upper, { 'A', 'B', 'C' } },
        { { 'a', 'B', 'c' }, Lower, { 'a', 'b', 'c' } },
        { { 0xdf }, Upper, { 'S', 'S' } },
        { { 'x', 0xdf, 'y', 0xdf, 0xdf, 'z' }, Upper,
            { 'X', 'S', 'S', 'Y', 'S', 'S', 'S', 'S', 'Z' } },
        { { 0xfb00 }, Upper, { 'F', 'F' } },
        { { 0x130 }, Lower, { 0x69, 0x307 } },
        { { 'I', 0x130, 'I' }, Lower, { 'i', 0x69, 0x307, 'i' } },
        { { 0x149 }, Upper, { 0x2bc, 'N' } },
        { { 0x390 }, Upper, { 0x399, 0x308, 0x301 } }, // three units
        { { 'a', 0xd801, 0xdc28, 'b' }, Upper, { 'A', 0xd801, 0xdc00, 'B' } },
        { { 0xd801, 0xdc00, 0xd801, 0xdc01 }, Lower, { 0xd801, 0xdc28, 0xd801, 0xdc29 } },
        { { 0x26a }, Upper, { 0xa7ae } }, // a one-unit special entry
        { { 0x3a3, 0x3c2 }, Upper, { 0x3a3, 0x3a3 } },
        { { 'a', 'b', 0xd800 }, Upper, { 'A', 'B', 0xd800 } }, // trailing high surrogate kept
        { { 0xdf, 'a', 0xd800, 0xd800 }, Upper, { 'S', 'S', 'A', 0xd800, 0xd800 } },
        { { 'a', 0xd800, 'b', 0xdc00, 'c' }, Upper, { 'A', 0xd800, 'B', 0xdc00, 'C' } },
        { { 0xd800, 0xdf, 0xd800, 'q' }, Upper, { 0xd800, 'S', 'S', 0xd800, 'Q' } },
    };
    for (const Case &t : cases) {
        const ZString in = units(t.in);
        EXPECT_EQ(unitsOf(convert(in, t.which)), t.out);
        EXPECT_EQ(unitsOf(in), t.in); // the borrowed form leaves its source alone
        EXPECT_EQ(unitsOf(convertConsuming(units(t.in), t.which)), t.out);
        // While shared is alive the block has two holders, so the consuming form may not write
        // into it.
        const ZString shared = units(t.in);
        ZString copy = shared;
        EXPECT_EQ(unitsOf(convertConsuming(std::move(copy), t.which)), t.out);
        EXPECT_EQ(unitsOf(shared), t.in);
        // The view reads the units of shared, so any conversion in place would show up in the
        // comparison of shared below.
        const ZString raw = ZString::fromRawData(shared.constData(), shared.size());
        EXPECT_EQ(unitsOf(convert(raw, t.which)), t.out);
        EXPECT_EQ(unitsOf(convertConsuming(raw, t.which)), t.out);
        EXPECT_EQ(unitsOf(shared), t.in);
    }
}

TEST(ZStringCase, UnchangedTextIsShared)
{
    const ZString abc = ZString::fromLatin1("abc");
    // When no unit changes, the result is the same block and not an equal copy of it; a trailing
    // lone surrogate does not spoil this.
    EXPECT_TRUE(abc.toLower().isSharedWith(abc));
    const ZString lone = units({ 'A', 0xd800 });
    EXPECT_TRUE(lone.toUpper().isSharedWith(lone));
    EXPECT_TRUE(ZString().toUpper().isNull());
    EXPECT_FALSE(ZString::fromLatin1("").toUpper().isNull());

    ZString temporary = ZString::fromLatin1("ABC");
    const ZArrayData *block = temporary.data_ptr();
    // The text is already in upper case, so the block is handed over as it is and the source is
    // left null.
    ZString result = std::move(temporary).toUpper();
    EXPECT_EQ(result.data_ptr(), block);
    EXPECT_TRUE(temporary.isNull());

    // The units of a literal are static data, so the conversion has to work on a copy.
    const ZString literal = ZStringLiteral("Mixed");
    EXPECT_EQ(literal.toUpper(), ZString::fromLatin1("MIXED"));
    EXPECT_EQ(literal, ZString::fromLatin1("Mixed"));
}

TEST(ZStringCase, ConsumingFormConvertsAnUnsharedBlockInPlace)
{
    ZString s = ZString::fromLatin1("hello world");
    const ZChar *before = s.constData();
    // Every letter here maps to a single unit, so the result fits in the block it came from.
    ZString upper = std::move(s).toUpper();
    EXPECT_EQ(upper.constData(), before);
    EXPECT_EQ(upper, ZString::fromLatin1("HELLO WORLD"));
    EXPECT_TRUE(s.isNull());
}

// Every code point alone and all of them in one string convert as the Unicode data
// says: the multi-unit mapping where SpecialCasing has one, else the simple one.
TEST(ZStringCase, EveryCodePointConvertsAsTheUnicodeData)
{
    const UcdDump::Dump &d = UcdDump::dump();
    // The check is fatal because the loop indexes points with values up to 10ffff.
    ASSERT_EQ(d.points.size(), 0x110000u);
    for (Which which : { Lower, Upper }) {
        std::vector<ushort> all, expected;
        int mismatches = 0;
        for (uint c = 1; c < 0x110000; ++c) {
            // Surrogate values are not characters, and in the joined string neighbouring ones
            // would combine into pairs.
            if (ZChar::isSurrogate(c))
                continue;
            std::vector<ushort> in, out;
            auto push = [](std::vector<ushort> &v, uint cp) {
                if (ZChar::requiresSurrogates(cp)) {
                    v.push_back(ZChar::highSurrogate(cp));
                    v.push_back(ZChar::lowSurrogate(cp));
                } else {
                    v.push_back(ushort(cp));
                }
            };
            push(in, c);
            // The multi-unit mapping has to be looked up first, since the simple delta cannot
            // express a result such as SS. Without an entry the delta is added to the code point:
            // for a in upper case, 61 - 20 = 41 in hex.
            auto full = d.multiUnit.find({ c, int(which) });
            if (full != d.multiUnit.end())
                out = full->second;
            else
                push(out, c + d.points[c].deltas[which]);
            all.insert(all.end(), in.begin(), in.end());
            expected.insert(expected.end(), out.begin(), out.end());
            // After ten failures the single conversions are skipped, so that a broad error does
            // not flood the output.
            if (mismatches < 10 && unitsOf(convert(units(in), which)) != out) {
                ++mismatches;
                ADD_FAILURE() << "U+" << std::hex << c << (which == Lower ? " lower" : " upper");
            }
        }
        EXPECT_EQ(mismatches, 0);
        // Joining everything makes mappings of different length follow one another, so a wrong
        // offset after a growing one would disturb the rest. Comparing inside EXPECT_TRUE keeps
        // the huge vectors out of the message.
        EXPECT_TRUE(unitsOf(convert(units(all), which)) == expected);
        EXPECT_TRUE(unitsOf(convertConsuming(units(all), which)) == expected);
    }
}

} // namespace
