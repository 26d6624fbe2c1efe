/*
 * Checks the Unicode properties and case mappings of ZChar against tables of chosen code points.
 * Each test walks its table through the static functions, which take a full code point as uint.
 * The member functions of a ZChar hold a single 16-bit unit, so they are tried only with values
 * below 0x10000. The rows sit mostly at borders: the ends of assigned ranges, surrogates, values
 * above 0x10ffff, and characters whose mappings differ from one another.
 */
#include "zchar.h"

#include <gtest/gtest.h>

namespace {

// The expected values belong to one Unicode version. Moving the character data to a later one
// changes rows here, such as 0x1c90, which is unassigned in this table.
TEST(ZChar, CategoriesAreThoseOfUnicode10)
{
    struct Case
    {
        uint c;
        ZChar::Category category;
    };
    const Case cases[] = {
        { 0x20bf, ZChar::Symbol_Currency }, // BITCOIN SIGN, new in 10.0
        { 0x1c90, ZChar::Other_NotAssigned }, // Georgian Mtavruli came in 11.0
        { 0x10d0, ZChar::Letter_Other }, // ... and made this Ll there
        { 0x110000, ZChar::Other_NotAssigned },
        { 0xffffffff, ZChar::Other_NotAssigned },
        { 'A', ZChar::Letter_Uppercase },
        { 0x1c5, ZChar::Letter_Titlecase },
        { 0x300, ZChar::Mark_NonSpacing },
        { 0xd800, ZChar::Other_Surrogate },
        { 0xe000, ZChar::Other_PrivateUse },
        { 0x10fffd, ZChar::Other_PrivateUse },
        { 0x9fea, ZChar::Letter_Other }, // last ideograph of the 10.0 range
        { 0x9feb, ZChar::Other_NotAssigned },
        { 0x2028, ZChar::Separator_Line },
        { 0x1f600, ZChar::Symbol_Other },
    };
    // Failures print the code point in hexadecimal, the way the table writes it.
    for (const Case &t : cases)
        EXPECT_EQ(ZChar::category(t.c), t.category) << std::hex << t.c;
    EXPECT_EQ(ZChar(ushort(0x20bf)).category(), ZChar::Symbol_Currency);
}

// Pins five yes-or-no properties for each code point. They overlap in ways worth knowing: 0x20 is
// both space and printable, 0x09 is space but not printable, and a mark such as 0x301 is printable
// but no letter.
TEST(ZChar, ClassificationTests)
{
    struct Case
    {
        uint c;
        // letterOrNumber covers more than the digits: 0xb2, a superscript two, is true there
        // although letter is false.
        bool space, letter, letterOrNumber, mark, print;
    };
    const Case cases[] = {
        { 0x09, true, false, false, false, false },
        { 0x0d, true, false, false, false, false },
        { 0x1c, false, false, false, false, false }, // Cc, though Unicode calls it a separator
        { 0x20, true, false, false, false, true },
        { 0x85, true, false, false, false, false },
        { 0xa0, true, false, false, false, true },
        { 0x1680, true, false, false, false, true },
        { 0x2028, true, false, false, false, true },
        { 0x3000, true, false, false, false, true },
        { 0x200b, false, false, false, false, false }, // ZERO WIDTH SPACE is Cf
        { 'z', false, true, true, false, true },
        { '7', false, false, true, false, true },
        { '_', false, false, false, false, true },
        { 0xaa, false, true, true, false, true },
        { 0xb2, false, false, true, false, true },
        { 0x301, false, false, false, true, true },
        { 0x20dd, false, false, false, true, true }, // Me
        { 0x10400, false, true, true, false, true },
        { 0x378, false, false, false, false, false }, // unassigned
        { 0x110000, false, false, false, false, false },
    };
    for (const Case &t : cases) {
        EXPECT_EQ(ZChar::isSpace(t.c), t.space) << std::hex << t.c;
        EXPECT_EQ(ZChar::isLetter(t.c), t.letter) << std::hex << t.c;
        EXPECT_EQ(ZChar::isLetterOrNumber(t.c), t.letterOrNumber) << std::hex << t.c;
        EXPECT_EQ(ZChar::isMark(t.c), t.mark) << std::hex << t.c;
        EXPECT_EQ(ZChar::isPrint(t.c), t.print) << std::hex << t.c;
        // A larger value would be cut by the cast to ushort: 0x10400 would become 0x0400, a
        // different character.
        if (t.c < 0x10000) {
            const ZChar ch(ushort(t.c));
            EXPECT_EQ(ch.isSpace(), t.space);
            EXPECT_EQ(ch.isLetter(), t.letter);
            EXPECT_EQ(ch.isLetterOrNumber(), t.letterOrNumber);
            EXPECT_EQ(ch.isMark(), t.mark);
            EXPECT_EQ(ch.isPrint(), t.print);
        }
    }
}

// A digit value is 0 to 9 in any script, and -1 means that there is none. 'A' gives -1, since
// hexadecimal letters are left to zHexDigitValue.
TEST(ZChar, DigitValues)
{
    struct Case
    {
        uint c;
        int value;
    };
    const Case cases[] = {
        { '0', 0 },
        { '9', 9 },
        { 'A', -1 },
        { 0xb2, 2 },
        { 0x2460, 1 },
        { 0xff19, 9 },
        { 0x664, 4 },
        { 0x1d7ce, 0 },
        { 0x2160, -1 } /* ROMAN NUMERAL ONE has no digit */,
        { 0x110000, -1 },
    };
    for (const Case &t : cases)
        EXPECT_EQ(ZChar::digitValue(t.c), t.value) << std::hex << t.c;
    EXPECT_EQ(ZChar(ushort(0xff19)).digitValue(), 9);
}

// Only the ASCII digits and letters count, in either case; the units next to
// them, their fullwidth forms, other digits and negative bytes do not.
TEST(ZChar, HexDigitValues)
{
    // The sums and large values guard against cutting the argument short: 0x41 + 0x100 has the low
    // byte of 'A', and 0x10041 has its low 16 bits, so a narrowing would answer 10.
    const struct Case
    {
        uint unit;
        int value;
    } cases[] = {
        { '0', 0 },
        { '9', 9 },
        { 'a', 10 },
        { 'f', 15 },
        { 'A', 10 },
        { 'F', 15 },
        { '/', -1 },
        { ':', -1 },
        { '@', -1 },
        { 'G', -1 },
        { '`', -1 },
        { 'g', -1 },
        { 0x41 + 0x100, -1 },
        { 0xff21 /* FULLWIDTH LATIN CAPITAL LETTER A */, -1 },
        { 0x664 /* ARABIC-INDIC DIGIT FOUR */, -1 },
        { 0x10041, -1 },
        { uint(-1), -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(zHexDigitValue(c.unit), c.value) << std::hex << c.unit;
    // Where char is signed this is -31, which turns into 0xffffffe1 as a uint. Without its top bit
    // the byte would be 0x61, the letter 'a'.
    const char negativeByte = char(0xe1);
    EXPECT_EQ(zHexDigitValue(negativeByte), -1);
    static_assert(zHexDigitValue('c') == 12, "usable in constant expressions");
}

// These functions return one code point, so a character whose full mapping is longer comes back
// unchanged, as 0xdf does for upper case. Code points without a mapping, 0x110000 among them, also
// return themselves.
TEST(ZChar, OneCodePointCaseMappings)
{
    struct Case
    {
        // Title and folded need columns of their own: 0x1c6 has upper case 0x1c4 but title case
        // 0x1c5, and 0x3c2 is its own lower case but folds to 0x3c3.
        uint c, lower, upper, title, folded;
    };
    const Case cases[] = {
        { 'a', 'a', 'A', 'A', 'a' },
        { 'A', 'a', 'A', 'A', 'a' },
        { 0x1c4, 0x1c6, 0x1c4, 0x1c5, 0x1c6 },
        { 0x1c6, 0x1c6, 0x1c4, 0x1c5, 0x1c6 },
        { 0xdf, 0xdf, 0xdf, 0xdf, 0xdf }, // upper and title take two units
        { 0x1e9e, 0xdf, 0x1e9e, 0x1e9e, 0xdf },
        { 0x130, 0x130, 0x130, 0x130, 0x130 }, // lower takes two units; no simple fold
        { 0xfb00, 0xfb00, 0xfb00, 0xfb00, 0xfb00 },
        { 0x3a3, 0x3c3, 0x3a3, 0x3a3, 0x3c3 },
        { 0x3c2, 0x3c2, 0x3a3, 0x3a3, 0x3c3 },
        { 0xb5, 0xb5, 0x39c, 0x39c, 0x3bc },
        { 0x26a, 0x26a, 0xa7ae, 0xa7ae, 0x26a }, // a delta beyond 15 bits
        { 0xa7ae, 0x26a, 0xa7ae, 0xa7ae, 0x26a },
        { 0x10400, 0x10428, 0x10400, 0x10400, 0x10428 },
        { 0x10428, 0x10428, 0x10400, 0x10400, 0x10428 },
        { 0x10c80, 0x10cc0, 0x10c80, 0x10c80, 0x10cc0 },
        { 0x110000, 0x110000, 0x110000, 0x110000, 0x110000 },
    };
    for (const Case &t : cases) {
        EXPECT_EQ(ZChar::toLower(t.c), t.lower) << std::hex << t.c;
        EXPECT_EQ(ZChar::toUpper(t.c), t.upper) << std::hex << t.c;
        EXPECT_EQ(ZChar::toTitleCase(t.c), t.title) << std::hex << t.c;
        EXPECT_EQ(ZChar::toCaseFolded(t.c), t.folded) << std::hex << t.c;
        // The mappings of the rows below 0x10000 stay below it too, so the one-unit results can be
        // compared with the same columns.
        if (t.c < 0x10000) {
            const ZChar ch(ushort(t.c));
            EXPECT_EQ(ch.toLower().unicode(), t.lower);
            EXPECT_EQ(ch.toUpper().unicode(), t.upper);
            EXPECT_EQ(ch.toTitleCase().unicode(), t.title);
            EXPECT_EQ(ch.toCaseFolded().unicode(), t.folded);
        }
    }
}

} // namespace
