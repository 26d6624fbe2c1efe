// One UTF-16 code unit, with the surrogate arithmetic and (in zchar.cpp and the
// generated tables) the Unicode 10.0 property and case-mapping functions.
//
// A ZChar is a plain 16-bit value: copying is free and nothing is shared.
#ifndef ZCHAR_H
#define ZCHAR_H

#include "zglobal.h"

class ZLatin1Char
{
public:
    constexpr explicit ZLatin1Char(char c) noexcept : ch(c) { }
    constexpr char toLatin1() const noexcept { return ch; }
    constexpr ushort unicode() const noexcept { return ushort(uchar(ch)); }

private:
    char ch;
};

class ZChar
{
public:
    enum SpecialCharacter {
        Null = 0x0000,
        Tabulation = 0x0009,
        LineFeed = 0x000a,
        CarriageReturn = 0x000d,
        Space = 0x0020,
        Nbsp = 0x00a0,
        SoftHyphen = 0x00ad,
        ReplacementCharacter = 0xfffd,
        ObjectReplacementCharacter = 0xfffc,
        ByteOrderMark = 0xfeff,
        ByteOrderSwapped = 0xfffe,
        ParagraphSeparator = 0x2029,
        LineSeparator = 0x2028,
        LastValidCodePoint = 0x10ffff
    };

    constexpr ZChar() noexcept : ucs(0) { }
    constexpr ZChar(ushort rc) noexcept : ucs(rc) { }
    constexpr ZChar(uchar c, uchar r) noexcept : ucs(ushort((r << 8) | c)) { }
    constexpr ZChar(short rc) noexcept : ucs(ushort(rc)) { }
    constexpr ZChar(uint rc) noexcept : ucs(ushort(rc & 0xffff)) { }
    constexpr ZChar(int rc) noexcept : ucs(ushort(rc & 0xffff)) { }
    constexpr ZChar(SpecialCharacter s) noexcept : ucs(ushort(s)) { }
    constexpr ZChar(ZLatin1Char ch) noexcept : ucs(ch.unicode()) { }
    constexpr ZChar(char16_t ch) noexcept : ucs(ushort(ch)) { }
    // A char is taken as Latin-1: the byte value is the code unit.
    constexpr explicit ZChar(char c) noexcept : ucs(ushort(uchar(c))) { }
    constexpr explicit ZChar(uchar c) noexcept : ucs(c) { }

    constexpr ushort unicode() const noexcept { return ucs; }
    ushort &unicode() noexcept { return ucs; }
    // Units above 255 narrow to 0.
    constexpr char toLatin1() const noexcept { return ucs > 0xff ? '\0' : char(ucs); }
    static constexpr ZChar fromLatin1(char c) noexcept { return ZChar(ushort(uchar(c))); }
    constexpr uchar cell() const noexcept { return uchar(ucs & 0xff); }
    constexpr uchar row() const noexcept { return uchar((ucs >> 8) & 0xff); }
    constexpr bool isNull() const noexcept { return ucs == 0; }

    constexpr bool isHighSurrogate() const noexcept { return isHighSurrogate(ucs); }
    constexpr bool isLowSurrogate() const noexcept { return isLowSurrogate(ucs); }
    constexpr bool isSurrogate() const noexcept { return isSurrogate(ucs); }

    static constexpr bool isHighSurrogate(uint ucs4) noexcept
    {
        return (ucs4 & 0xfffffc00) == 0xd800;
    }
    static constexpr bool isLowSurrogate(uint ucs4) noexcept
    {
        return (ucs4 & 0xfffffc00) == 0xdc00;
    }
    static constexpr bool isSurrogate(uint ucs4) noexcept { return ucs4 - 0xd800u < 2048u; }
    static constexpr bool isNonCharacter(uint ucs4) noexcept
    {
        return ucs4 >= 0xfdd0 && (ucs4 <= 0xfdef || (ucs4 & 0xfffe) == 0xfffe);
    }
    static constexpr bool requiresSurrogates(uint ucs4) noexcept { return ucs4 >= 0x10000; }
    static constexpr uint surrogateToUcs4(ushort high, ushort low) noexcept
    {
        return (uint(high) << 10) + low - 0x35fdc00;
    }
    static constexpr uint surrogateToUcs4(ZChar high, ZChar low) noexcept
    {
        return surrogateToUcs4(high.ucs, low.ucs);
    }
    static constexpr ushort highSurrogate(uint ucs4) noexcept
    {
        return ushort((ucs4 >> 10) + 0xd7c0);
    }
    static constexpr ushort lowSurrogate(uint ucs4) noexcept
    {
        return ushort(ucs4 % 0x400 + 0xdc00);
    }

    friend constexpr bool operator==(ZChar a, ZChar b) noexcept { return a.ucs == b.ucs; }
    friend constexpr bool operator!=(ZChar a, ZChar b) noexcept { return a.ucs != b.ucs; }
    friend constexpr bool operator<(ZChar a, ZChar b) noexcept { return a.ucs < b.ucs; }
    friend constexpr bool operator<=(ZChar a, ZChar b) noexcept { return a.ucs <= b.ucs; }
    friend constexpr bool operator>(ZChar a, ZChar b) noexcept { return a.ucs > b.ucs; }
    friend constexpr bool operator>=(ZChar a, ZChar b) noexcept { return a.ucs >= b.ucs; }

    // --- Unicode properties (zchar.cpp and the generated tables) ---

    // The Unicode general categories, numbered as the tables store them.
    enum Category {
        Mark_NonSpacing, //   Mn
        Mark_SpacingCombining, //   Mc
        Mark_Enclosing, //   Me
        Number_DecimalDigit, //   Nd
        Number_Letter, //   Nl
        Number_Other, //   No
        Separator_Space, //   Zs
        Separator_Line, //   Zl
        Separator_Paragraph, //   Zp
        Other_Control, //   Cc
        Other_Format, //   Cf
        Other_Surrogate, //   Cs
        Other_PrivateUse, //   Co
        Other_NotAssigned, //   Cn
        Letter_Uppercase, //   Lu
        Letter_Lowercase, //   Ll
        Letter_Titlecase, //   Lt
        Letter_Modifier, //   Lm
        Letter_Other, //   Lo
        Punctuation_Connector, //   Pc
        Punctuation_Dash, //   Pd
        Punctuation_Open, //   Ps
        Punctuation_Close, //   Pe
        Punctuation_InitialQuote, //   Pi
        Punctuation_FinalQuote, //   Pf
        Punctuation_Other, //   Po
        Symbol_Math, //   Sm
        Symbol_Currency, //   Sc
        Symbol_Modifier, //   Sk
        Symbol_Other //   So
    };

    // Code points above 0x10FFFF are unassigned, are no space, letter or mark, and
    // map to themselves. Case mappings here are one code point to one: a character
    // whose mapping takes several units (U+00DF to "SS") is returned unchanged;
    // string case conversion applies those.
    static Category category(uint ucs4) noexcept;
    static bool isPrint(uint ucs4) noexcept;
    static bool isSpace(uint ucs4) noexcept;
    static bool isMark(uint ucs4) noexcept;
    static bool isLetter(uint ucs4) noexcept;
    static bool isLetterOrNumber(uint ucs4) noexcept;
    // The decimal digit value from the Unicode digit field (0 to 9), -1 for none.
    static int digitValue(uint ucs4) noexcept;
    static uint toLower(uint ucs4) noexcept;
    static uint toUpper(uint ucs4) noexcept;
    static uint toTitleCase(uint ucs4) noexcept;
    // Simple case folding (status C and S): U+1E9E folds to U+00DF.
    static uint toCaseFolded(uint ucs4) noexcept;

    Category category() const noexcept { return category(ucs); }
    bool isPrint() const noexcept { return isPrint(ucs); }
    bool isSpace() const noexcept { return isSpace(ucs); }
    bool isMark() const noexcept { return isMark(ucs); }
    bool isLetter() const noexcept { return isLetter(ucs); }
    bool isLetterOrNumber() const noexcept { return isLetterOrNumber(ucs); }
    int digitValue() const noexcept { return digitValue(ucs); }
    ZChar toLower() const noexcept { return ZChar(ushort(toLower(ucs))); }
    ZChar toUpper() const noexcept { return ZChar(ushort(toUpper(ucs))); }
    ZChar toTitleCase() const noexcept { return ZChar(ushort(toTitleCase(ucs))); }
    ZChar toCaseFolded() const noexcept { return ZChar(ushort(toCaseFolded(ucs))); }

private:
    ushort ucs;
};

static_assert(sizeof(ZChar) == 2, "a ZChar is one UTF-16 code unit");

// The value of a hexadecimal digit ("0" to "9", "a" to "f", "A" to "F"), -1 for
// anything else. It takes code units, code points and bytes alike: a negative
// char or int converts to a large value and is no digit.
constexpr int zHexDigitValue(uint unit) noexcept
{
    if (unit - '0' < 10u)
        return int(unit - '0');
    // Setting the bit 0x20 makes an ASCII capital its small letter.
    const uint small = unit | 0x20u;
    if (small - 'a' < 6u)
        return int(small - 'a') + 10;
    return -1;
}

#endif // ZCHAR_H
