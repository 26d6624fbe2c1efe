/*
 * Answers questions about the category, digit value and case of a code point by looking up its
 * record in the generated Unicode tables. The category tests turn the category into a one-bit mask
 * and AND it with a constant set, so membership in several categories takes one operation. The
 * case functions share one helper that picks a case word from the record. Code points beyond the
 * Unicode range are caught before the tables are indexed, and several tests settle ASCII without a
 * lookup.
 */
#include "zchar.h"

#include "zunicodetables_p.h"

namespace {

constexpr uint LastCodePoint = ZChar::LastValidCodePoint;

// The 30 categories are numbered 0 to 29, so each has its own bit in a 32-bit mask;
// Letter_Uppercase, number 14, gives 0x4000.
constexpr uint categoryBit(ZChar::Category c) noexcept
{
    return 1u << c;
}

constexpr uint LetterCategories = categoryBit(ZChar::Letter_Uppercase)
    | categoryBit(ZChar::Letter_Lowercase) | categoryBit(ZChar::Letter_Titlecase)
    | categoryBit(ZChar::Letter_Modifier) | categoryBit(ZChar::Letter_Other);
constexpr uint NumberCategories = categoryBit(ZChar::Number_DecimalDigit)
    | categoryBit(ZChar::Number_Letter) | categoryBit(ZChar::Number_Other);
constexpr uint MarkCategories = categoryBit(ZChar::Mark_NonSpacing)
    | categoryBit(ZChar::Mark_SpacingCombining) | categoryBit(ZChar::Mark_Enclosing);
constexpr uint SeparatorCategories = categoryBit(ZChar::Separator_Space)
    | categoryBit(ZChar::Separator_Line) | categoryBit(ZChar::Separator_Paragraph);
constexpr uint NonPrintCategories = categoryBit(ZChar::Other_Control)
    | categoryBit(ZChar::Other_Format) | categoryBit(ZChar::Other_Surrogate)
    | categoryBit(ZChar::Other_PrivateUse) | categoryBit(ZChar::Other_NotAssigned);

// The category of ucs4 as a one-bit mask; 0 above the last code point, so that no
// category test holds there.
uint categoryMask(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return 0;
    return 1u << ZUnicodeTables::category(ZUnicodeTables::properties(ucs4));
}

constexpr bool isAsciiLetter(uint c) noexcept
{
    // Bit 0x20 folds capitals onto small letters, and the unsigned subtraction wraps for anything
    // below 'a': 'K' gives 10, '@' a huge value.
    return (c | 0x20) - 'a' < 26;
}

constexpr bool isAsciiDigit(uint c) noexcept
{
    return c - '0' < 10;
}

uint mapCase(uint ucs4, ZUnicodeTables::Case which) noexcept
{
    if (ucs4 > LastCodePoint)
        return ucs4;
    const ZUnicodeTables::Properties *p = ZUnicodeTables::properties(ucs4);
    return ZUnicodeTables::mapCodePoint(ucs4, p->caseWords[which]);
}

} // namespace

ZChar::Category ZChar::category(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return Other_NotAssigned;
    return Category(ZUnicodeTables::category(ZUnicodeTables::properties(ucs4)));
}

// The range test is needed because the mask is 0 above the last code point, which the negated test
// would take as printable.
bool ZChar::isPrint(uint ucs4) noexcept
{
    // Above the last code point the category is Cn, which is not printable.
    return ucs4 <= LastCodePoint && !(categoryMask(ucs4) & NonPrintCategories);
}

bool ZChar::isSpace(uint ucs4) noexcept
{
    // The unsigned ucs4 - 9 <= 4 covers 9 to 13. U+0085 is a control character by category, so the
    // separator test below would miss it.
    if (ucs4 == 0x20 || ucs4 - 9 <= 4 || ucs4 == 0x85 || ucs4 == 0xa0)
        return true;
    if (ucs4 < 128)
        return false;
    return categoryMask(ucs4) & SeparatorCategories;
}

bool ZChar::isMark(uint ucs4) noexcept
{
    return categoryMask(ucs4) & MarkCategories;
}

bool ZChar::isLetter(uint ucs4) noexcept
{
    if (ucs4 < 128)
        return isAsciiLetter(ucs4);
    return categoryMask(ucs4) & LetterCategories;
}

bool ZChar::isLetterOrNumber(uint ucs4) noexcept
{
    if (ucs4 < 128)
        return isAsciiLetter(ucs4) || isAsciiDigit(ucs4);
    return categoryMask(ucs4) & (LetterCategories | NumberCategories);
}

int ZChar::digitValue(uint ucs4) noexcept
{
    if (ucs4 > LastCodePoint)
        return -1;
    return ZUnicodeTables::digitValue(ZUnicodeTables::properties(ucs4));
}

uint ZChar::toLower(uint ucs4) noexcept
{
    return mapCase(ucs4, ZUnicodeTables::LowerCase);
}

uint ZChar::toUpper(uint ucs4) noexcept
{
    return mapCase(ucs4, ZUnicodeTables::UpperCase);
}

uint ZChar::toTitleCase(uint ucs4) noexcept
{
    return mapCase(ucs4, ZUnicodeTables::TitleCase);
}

// Folding has its own case word because it can differ from lower case: final sigma U+03C2 is
// already lower case but folds to U+03C3.
uint ZChar::toCaseFolded(uint ucs4) noexcept
{
    return mapCase(ucs4, ZUnicodeTables::CaseFold);
}
