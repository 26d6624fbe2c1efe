// The pattern language of ZRegExpEngine: the tokenizer with its escapes, character
// classes, Unicode categories and blocks, and the recursive-descent parser that
// builds the automaton through the fragment operations of zregexpengine.cpp.
#include "zregexpengine_p.h"

#include "zchar.h"

#include <algorithm>
#include <string.h>

namespace {

// General categories in the numbering of ZChar::category.
enum Category {
    // The order is fixed: bit() shifts by these values, and ZRegExpCharClass::contains() tests the
    // bit for the number that ZChar::category() returns.
    Mn,
    Mc,
    Me,
    Nd,
    Nl,
    No,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Cs,
    Co,
    Cn,
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po,
    Sm,
    Sc,
    Sk,
    So
};

constexpr uint bit(int category)
{
    return 1u << category;
}
// Thirty bits, one for each enumerator from Mn (0) to So (29).
constexpr uint AllCategories = 0x3fffffffu;
// Letters, marks and numbers. The underscore is in Pc, so \w adds it by hand.
constexpr uint WordCategories = bit(Lu) | bit(Ll) | bit(Lt) | bit(Lm) | bit(Lo) | bit(Mn) | bit(Mc)
    | bit(Me) | bit(Nd) | bit(Nl) | bit(No);
constexpr uint SpaceCategories = bit(Zs) | bit(Zl) | bit(Zp);

// One name that \p{...} accepts, with its mask. A one-letter name covers a whole group, such as
// "Z" for Zs, Zl and Zp.
struct CategoryName
{
    const char *name;
    uint categories;
};

const CategoryName categoryNames[] = {
    { "C", bit(Cc) | bit(Cf) | bit(Cs) | bit(Co) | bit(Cn) },
    { "L", bit(Lu) | bit(Ll) | bit(Lt) | bit(Lm) | bit(Lo) },
    { "M", bit(Mn) | bit(Mc) | bit(Me) },
    { "N", bit(Nd) | bit(Nl) | bit(No) },
    { "P", bit(Pc) | bit(Pd) | bit(Ps) | bit(Pe) | bit(Pi) | bit(Pf) | bit(Po) },
    { "S", bit(Sm) | bit(Sc) | bit(Sk) | bit(So) },
    { "Z", bit(Zs) | bit(Zl) | bit(Zp) },
    { "Cc", bit(Cc) },
    { "Cf", bit(Cf) },
    { "Cn", bit(Cn) },
    { "Co", bit(Co) },
    { "Cs", bit(Cs) },
    { "Ll", bit(Ll) },
    { "Lm", bit(Lm) },
    { "Lo", bit(Lo) },
    { "Lt", bit(Lt) },
    { "Lu", bit(Lu) },
    { "Mc", bit(Mc) },
    { "Me", bit(Me) },
    { "Mn", bit(Mn) },
    { "Nd", bit(Nd) },
    { "Nl", bit(Nl) },
    { "No", bit(No) },
    { "Pc", bit(Pc) },
    { "Pd", bit(Pd) },
    { "Pe", bit(Pe) },
    { "Pf", bit(Pf) },
    { "Pi", bit(Pi) },
    { "Po", bit(Po) },
    { "Ps", bit(Ps) },
    { "Sc", bit(Sc) },
    { "Sk", bit(Sk) },
    { "Sm", bit(Sm) },
    { "So", bit(So) },
    { "Zl", bit(Zl) },
    { "Zp", bit(Zp) },
    { "Zs", bit(Zs) },
};

// A named block with both ends included. The ends are wider than a unit because some blocks lie
// above 0xFFFF. A name has to leave room for its closing zero in the 40 bytes.
struct UnicodeBlock
{
    char name[40];
    uint first;
    uint last;
};

// Sorted by byte-wise comparison of the names, for bisection.
const UnicodeBlock unicodeBlocks[] = {
    { "AegeanNumbers", 0x10100, 0x1013F },
    { "AlphabeticPresentationForms", 0xFB00, 0xFB4F },
    { "AncientGreekMusicalNotation", 0x1D200, 0x1D24F },
    { "AncientGreekNumbers", 0x10140, 0x1018F },
    { "Arabic", 0x0600, 0x06FF },
    { "ArabicPresentationForms-A", 0xFB50, 0xFDFF },
    { "ArabicPresentationForms-B", 0xFE70, 0xFEFF },
    { "ArabicSupplement", 0x0750, 0x077F },
    { "Armenian", 0x0530, 0x058F },
    { "Arrows", 0x2190, 0x21FF },
    { "BasicLatin", 0x0000, 0x007F },
    { "Bengali", 0x0980, 0x09FF },
    { "BlockElements", 0x2580, 0x259F },
    { "Bopomofo", 0x3100, 0x312F },
    { "BopomofoExtended", 0x31A0, 0x31BF },
    { "BoxDrawing", 0x2500, 0x257F },
    { "BraillePatterns", 0x2800, 0x28FF },
    { "Buginese", 0x1A00, 0x1A1F },
    { "Buhid", 0x1740, 0x175F },
    { "ByzantineMusicalSymbols", 0x1D000, 0x1D0FF },
    { "CJKCompatibility", 0x3300, 0x33FF },
    { "CJKCompatibilityForms", 0xFE30, 0xFE4F },
    { "CJKCompatibilityIdeographs", 0xF900, 0xFAFF },
    { "CJKCompatibilityIdeographsSupplement", 0x2F800, 0x2FA1F },
    { "CJKRadicalsSupplement", 0x2E80, 0x2EFF },
    { "CJKStrokes", 0x31C0, 0x31EF },
    { "CJKSymbolsandPunctuation", 0x3000, 0x303F },
    { "CJKUnifiedIdeographs", 0x4E00, 0x9FFF },
    { "CJKUnifiedIdeographsExtensionA", 0x3400, 0x4DB5 },
    { "CJKUnifiedIdeographsExtensionB", 0x20000, 0x2A6DF },
    { "Cherokee", 0x13A0, 0x13FF },
    { "CombiningDiacriticalMarks", 0x0300, 0x036F },
    { "CombiningDiacriticalMarksSupplement", 0x1DC0, 0x1DFF },
    { "CombiningHalfMarks", 0xFE20, 0xFE2F },
    { "CombiningMarksforSymbols", 0x20D0, 0x20FF },
    { "ControlPictures", 0x2400, 0x243F },
    { "Coptic", 0x2C80, 0x2CFF },
    { "CurrencySymbols", 0x20A0, 0x20CF },
    { "CypriotSyllabary", 0x10800, 0x1083F },
    { "Cyrillic", 0x0400, 0x04FF },
    { "CyrillicSupplement", 0x0500, 0x052F },
    { "Deseret", 0x10400, 0x1044F },
    { "Devanagari", 0x0900, 0x097F },
    { "Dingbats", 0x2700, 0x27BF },
    { "EnclosedAlphanumerics", 0x2460, 0x24FF },
    { "EnclosedCJKLettersandMonths", 0x3200, 0x32FF },
    { "Ethiopic", 0x1200, 0x137F },
    { "EthiopicExtended", 0x2D80, 0x2DDF },
    { "EthiopicSupplement", 0x1380, 0x139F },
    { "GeneralPunctuation", 0x2000, 0x206F },
    { "GeometricShapes", 0x25A0, 0x25FF },
    { "Georgian", 0x10A0, 0x10FF },
    { "GeorgianSupplement", 0x2D00, 0x2D2F },
    { "Glagolitic", 0x2C00, 0x2C5F },
    { "Gothic", 0x10330, 0x1034F },
    { "Greek", 0x0370, 0x03FF },
    { "GreekExtended", 0x1F00, 0x1FFF },
    { "Gujarati", 0x0A80, 0x0AFF },
    { "Gurmukhi", 0x0A00, 0x0A7F },
    { "HalfwidthandFullwidthForms", 0xFF00, 0xFFEF },
    { "HangulCompatibilityJamo", 0x3130, 0x318F },
    { "HangulJamo", 0x1100, 0x11FF },
    { "HangulSyllables", 0xAC00, 0xD7A3 },
    { "Hanunoo", 0x1720, 0x173F },
    { "Hebrew", 0x0590, 0x05FF },
    { "Hiragana", 0x3040, 0x309F },
    { "IPAExtensions", 0x0250, 0x02AF },
    { "IdeographicDescriptionCharacters", 0x2FF0, 0x2FFF },
    { "Kanbun", 0x3190, 0x319F },
    { "KangxiRadicals", 0x2F00, 0x2FDF },
    { "Kannada", 0x0C80, 0x0CFF },
    { "Katakana", 0x30A0, 0x30FF },
    { "KatakanaPhoneticExtensions", 0x31F0, 0x31FF },
    { "Kharoshthi", 0x10A00, 0x10A5F },
    { "Khmer", 0x1780, 0x17FF },
    { "KhmerSymbols", 0x19E0, 0x19FF },
    { "Lao", 0x0E80, 0x0EFF },
    { "Latin-1Supplement", 0x0080, 0x00FF },
    { "LatinExtended-A", 0x0100, 0x017F },
    { "LatinExtended-B", 0x0180, 0x024F },
    { "LatinExtendedAdditional", 0x1E00, 0x1EFF },
    { "LetterlikeSymbols", 0x2100, 0x214F },
    { "Limbu", 0x1900, 0x194F },
    { "LinearBIdeograms", 0x10080, 0x100FF },
    { "LinearBSyllabary", 0x10000, 0x1007F },
    { "Malayalam", 0x0D00, 0x0D7F },
    { "MathematicalAlphanumericSymbols", 0x1D400, 0x1D7FF },
    { "MathematicalOperators", 0x2200, 0x22FF },
    { "MiscellaneousMathematicalSymbols-A", 0x27C0, 0x27EF },
    { "MiscellaneousMathematicalSymbols-B", 0x2980, 0x29FF },
    { "MiscellaneousSymbols", 0x2600, 0x26FF },
    { "MiscellaneousSymbolsandArrows", 0x2B00, 0x2BFF },
    { "MiscellaneousTechnical", 0x2300, 0x23FF },
    { "ModifierToneLetters", 0xA700, 0xA71F },
    { "Mongolian", 0x1800, 0x18AF },
    { "MusicalSymbols", 0x1D100, 0x1D1FF },
    { "Myanmar", 0x1000, 0x109F },
    { "NewTaiLue", 0x1980, 0x19DF },
    { "NumberForms", 0x2150, 0x218F },
    { "Ogham", 0x1680, 0x169F },
    { "OldItalic", 0x10300, 0x1032F },
    { "OldPersian", 0x103A0, 0x103DF },
    { "OpticalCharacterRecognition", 0x2440, 0x245F },
    { "Oriya", 0x0B00, 0x0B7F },
    { "Osmanya", 0x10480, 0x104AF },
    { "PhoneticExtensions", 0x1D00, 0x1D7F },
    { "PhoneticExtensionsSupplement", 0x1D80, 0x1DBF },
    { "PrivateUse", 0xE000, 0xF8FF },
    { "Runic", 0x16A0, 0x16FF },
    { "Shavian", 0x10450, 0x1047F },
    { "Sinhala", 0x0D80, 0x0DFF },
    { "SmallFormVariants", 0xFE50, 0xFE6F },
    { "SpacingModifierLetters", 0x02B0, 0x02FF },
    { "Specials", 0xFFF0, 0xFFFF },
    { "SuperscriptsandSubscripts", 0x2070, 0x209F },
    { "SupplementalArrows-A", 0x27F0, 0x27FF },
    { "SupplementalArrows-B", 0x2900, 0x297F },
    { "SupplementalMathematicalOperators", 0x2A00, 0x2AFF },
    { "SupplementalPunctuation", 0x2E00, 0x2E7F },
    { "SupplementaryPrivateUseArea-A", 0xF0000, 0xFFFFF },
    { "SupplementaryPrivateUseArea-B", 0x100000, 0x10FFFF },
    { "SylotiNagri", 0xA800, 0xA82F },
    { "Syriac", 0x0700, 0x074F },
    { "Tagalog", 0x1700, 0x171F },
    { "Tagbanwa", 0x1760, 0x177F },
    { "Tags", 0xE0000, 0xE007F },
    { "TaiLe", 0x1950, 0x197F },
    { "TaiXuanJingSymbols", 0x1D300, 0x1D35F },
    { "Tamil", 0x0B80, 0x0BFF },
    { "Telugu", 0x0C00, 0x0C7F },
    { "Thaana", 0x0780, 0x07BF },
    { "Thai", 0x0E00, 0x0E7F },
    { "Tibetan", 0x0F00, 0x0FFF },
    { "Tifinagh", 0x2D30, 0x2D7F },
    { "Ugaritic", 0x10380, 0x1039F },
    { "UnifiedCanadianAboriginalSyllabics", 0x1400, 0x167F },
    { "VariationSelectors", 0xFE00, 0xFE0F },
    { "VariationSelectorsSupplement", 0xE0100, 0xE01EF },
    { "VerticalForms", 0xFE10, 0xFE1F },
    { "YiRadicals", 0xA490, 0xA4CF },
    { "YiSyllables", 0xA000, 0xA48F },
    { "YijingHexagramSymbols", 0x4DC0, 0x4DFF },
};
static_assert(sizeof(unicodeBlocks) / sizeof(unicodeBlocks[0]) == 142, "142 Unicode blocks");

// Bisects the table, so the table has to be in the order of strcmp: capitals sort before small
// letters, which puts "CJKStrokes" ahead of "Cherokee". Returns null for an unknown name.
const UnicodeBlock *findBlock(const char *name)
{
    int low = 0;
    int high = int(sizeof(unicodeBlocks) / sizeof(unicodeBlocks[0])) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = strcmp(name, unicodeBlocks[middle].name);
        if (order == 0)
            return &unicodeBlocks[middle];
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

struct UnitRange
{
    ushort from;
    ushort to;
};

// Units that the XML name escapes add besides the word categories.
const UnitRange nameStartRanges[] = {
    { ':', ':' },
    { '_', '_' },
    { 'A', 'Z' },
    { 'a', 'z' },
    { 0xC0, 0xD6 },
    { 0xD8, 0xF6 },
    { 0xF8, 0x2FF },
    { 0x370, 0x37D },
    { 0x37F, 0x1FFF },
    { 0x200C, 0x200D },
    { 0x2070, 0x218F },
    { 0x2C00, 0x2FEF },
    { 0x3001, 0xD7FF },
    { 0xF900, 0xFDCF },
    { 0xFDF0, 0xFFFD },
};
// The name-start units again, plus '-', '.', the digits, 0xB7, 0x300 to 0x36F and 0x203F to
// 0x2040.
const UnitRange nameRanges[] = {
    { '-', '-' },
    { '.', '.' },
    { ':', ':' },
    { '_', '_' },
    { 0xB7, 0xB7 },
    { '0', '9' },
    { 'A', 'Z' },
    { 'a', 'z' },
    { 0xC0, 0xD6 },
    { 0xD8, 0xF6 },
    { 0xF8, 0x2FF },
    { 0x370, 0x37D },
    { 0x37F, 0x1FFF },
    { 0x200C, 0x200D },
    { 0x2070, 0x218F },
    { 0x2C00, 0x2FEF },
    { 0x3001, 0xD7FF },
    { 0xF900, 0xFDCF },
    { 0xFDF0, 0xFFFD },
    { 0x300, 0x36F },
    { 0x203F, 0x2040 },
};
// The control units that \S accepts. The control units missing here are the ones \s takes: 0x09 to
// 0x0D and 0x85.
const UnitRange nonSpaceRanges[] = {
    { 0x00, 0x08 },
    { 0x0E, 0x1F },
    { 0x7F, 0x84 },
    { 0x86, 0x9F },
};
// \W leaves out the category Pc because the underscore is in it, so these units are added by
// number.
const UnitRange nonWordRanges[] = {
    { 0x203F, 0x2040 },
    { 0x2054, 0x2054 },
    { 0x30FB, 0x30FB },
    { 0xFE33, 0xFE34 },
    { 0xFE4D, 0xFE4F },
    { 0xFF3F, 0xFF3F },
    { 0xFF65, 0xFF65 },
};

template <int N> void includeRanges(ZRegExpCharClass *charClass, const UnitRange (&ranges)[N])
{
    for (int i = 0; i < N; ++i)
        charClass->includeRange(ranges[i].from, ranges[i].to);
}

bool isDigit(int unit)
{
    return unit >= '0' && unit <= '9';
}

} // namespace

// --- tokenizer -----------------------------------------------------------------------

void ZRegExpEngine::recordError(const char *text)
{
    // Parsing goes on after an error, so later messages may be mere consequences; the first one is
    // kept.
    if (yyError.isEmpty())
        yyError = ZString::fromLatin1(text);
}

// Ends the compile for good: once context->stopped is set, readToken() returns Tok_Eos whatever is
// left, and the recursive parser unwinds by itself. limitExceeded is set together with the
// message, so an earlier syntax error is still reported as a syntax error.
void ZRegExpEngine::stopAtLimit(const ZString &text)
{
    if (yyError.isEmpty()) {
        yyError = text;
        limitExceeded = true;
    }
    if (context)
        context->stopped = true;
}

// Charges cost against the budget shared by the whole compile, lookaheads included. With 5 left, a
// cost of 3 leaves 2 and succeeds; another 3 gives -1, stops the compile and returns false.
// Without a context nothing is charged.
bool ZRegExpEngine::spendExpansion(long long cost)
{
    if (!context)
        return true;
    context->expansionLeft -= cost;
    if (context->expansionLeft >= 0)
        return true;
    if (!context->stopped)
        stopAtLimit(ZString::fromLatin1("it would build more than %1 states and transitions")
                        .arg(context->expansionLimit));
    return false;
}

// The parser recurses for groups and lookaheads, so the depth bounds its use of the stack.
// Sub-engines share the context and count on from their parent's depth. A false result has counted
// nothing and must not be paired with leaveNesting().
bool ZRegExpEngine::enterNesting()
{
    if (context->nesting < MaxNesting) {
        ++context->nesting;
        return true;
    }
    stopAtLimit(
        ZString::fromLatin1("groups and lookaheads nested more than %1 deep").arg(MaxNesting));
    return false;
}

void ZRegExpEngine::leaveNesting()
{
    --context->nesting;
}

// Puts the tokenizer at the first unit. From here on yyCh holds one unit read ahead and yyPos is
// already past it: after this call on "ab", yyCh is 'a' and yyPos is 1.
void ZRegExpEngine::startTokens(const ZChar *pattern, int length)
{
    yyIn = pattern;
    yyLen = length;
    yyPos0 = 0;
    yyPos = 0;
    yyCh = readUnit();
    delete yyCharClass;
    yyCharClass = new ZRegExpCharClass;
    Z_CHECK_PTR(yyCharClass);
    yyMinRep = 0;
    yyMaxRep = 0;
    yyError = ZString();
}

// At the end yyPos stays put, so repeated calls keep returning EndOfPattern, and yyPos - 1 is then
// no longer the position of yyCh.
int ZRegExpEngine::readUnit()
{
    if (yyPos == yyLen)
        return EndOfPattern;
    return yyIn[yyPos++].unicode();
}

// yyCh is the first of the n skipped units, hence n - 1: with unit 3 in yyCh and yyPos at 4,
// skipping 2 moves yyPos to 5 and reads unit 5.
void ZRegExpEngine::skipUnits(int n)
{
    if (n > 0) {
        yyPos += n - 1;
        yyCh = readUnit();
    }
}

// Reads one token and leaves its details in members: a class in yyCharClass, repetition bounds in
// yyMinRep and yyMaxRep, its start in yyPos0. A single unit or a back-reference number is packed
// into the returned value itself. After a syntax error a usable token is still returned, so the
// parser can carry on.
int ZRegExpEngine::readToken()
{
    if (context && context->stopped) {
        yyPos0 = yyPos = yyLen;
        yyCh = EndOfPattern;
        return Tok_Eos;
    }
    yyPos0 = yyPos - 1;
    // The class is emptied for each token; whoever needs it later has to copy it, as
    // parseQuantified() does.
    yyCharClass->clear();
    yyMinRep = 0;
    yyMaxRep = 0;
    const int unit = yyCh;
    yyCh = readUnit();

    switch (unit) {
    case EndOfPattern:
        yyPos0 = yyPos;
        return Tok_Eos;
    case '$':
        return Tok_Dollar;
    case '(':
        if (yyCh != '?')
            return Tok_LeftParen;
        if (yyPos == yyLen) {
            yyCh = EndOfPattern;
            recordError("bad lookahead syntax");
            return Tok_MagicLeftParen;
        } else {
            const int kind = readUnit();
            yyCh = readUnit();
            switch (kind) {
            case ':':
                return Tok_MagicLeftParen;
            case '=':
                return Tok_PosLookahead;
            case '!':
                return Tok_NegLookahead;
            case '<':
                // Returned as an ordinary group, so that its closing parenthesis still finds a
                // partner.
                recordError("lookbehinds not supported, see ZUBUG-2371");
                return Tok_MagicLeftParen;
            default:
                recordError("bad lookahead syntax");
                return Tok_MagicLeftParen;
            }
        }
    case ')':
        return Tok_RightParen;
    case '*':
        yyMinRep = 0;
        yyMaxRep = InftyRep;
        return Tok_Quantifier;
    case '+':
        yyMinRep = 1;
        yyMaxRep = InftyRep;
        return Tok_Quantifier;
    case '.':
        // A negated class without members contains all units, line breaks included.
        yyCharClass->negate();
        return Tok_CharClass;
    case '?':
        yyMinRep = 0;
        yyMaxRep = 1;
        return Tok_Quantifier;
    case '[':
        return readBracketExpression();
    case '\\':
        return readEscape();
    case ']':
    case '}':
        recordError("missing left delim");
        return Tok_Char | unit;
    case '^':
        return Tok_Caret;
    case '{':
        return readInterval();
    case '|':
        return Tok_Bar;
    default:
        return Tok_Char | unit;
    }
}

// Reads a set after its '['. A unit waits in pendingUnit until the next one shows whether it
// starts a range: in "[a-c]" the 'a' is held, '-' sets rangePending, and 'c' completes the range.
// Class escapes such as \d add their members to yyCharClass while they are read.
int ZRegExpEngine::readBracketExpression()
{
    if (yyCh == '^') {
        yyCharClass->negate();
        yyCh = readUnit();
    }
    bool unitPending = false;
    bool rangePending = false;
    int pendingUnit = 0;
    // The end test comes after the first member, so a ']' in first place is a member: "[]a]" holds
    // ']' and 'a'.
    do {
        if (unitPending && !rangePending && yyCh == '-') {
            rangePending = true;
            yyCh = readUnit();
            continue;
        }
        if (unitPending && !rangePending) {
            yyCharClass->includeSingleton(ushort(pendingUnit));
            unitPending = false;
        }
        int token;
        if (yyCh == '\\') {
            yyCh = readUnit();
            token = readEscape();
        } else {
            token = Tok_Char | (yyCh & 0xffff);
            yyCh = readUnit();
        }
        if (token == Tok_CharClass) {
            // A class cannot end a range, so in "[a-\d]" both the 'a' and the '-' stand for
            // themselves.
            if (rangePending) {
                yyCharClass->includeSingleton('-');
                yyCharClass->includeSingleton(ushort(pendingUnit));
                unitPending = false;
                rangePending = false;
            }
        } else if (isCharToken(token)) {
            const int unit = token ^ Tok_Char;
            if (rangePending) {
                // includeRange() swaps the ends of "[z-a]", so the pattern stays usable and gets a
                // remark instead of an error. An earlier remark is kept.
                if (pendingUnit > unit && yyRemark.isEmpty()) {
                    const ZString from = ZString(ZChar(ushort(pendingUnit)));
                    const ZString to = ZString(ZChar(ushort(unit)));
                    yyRemark = ZString::fromLatin1("the range ") + from + ZChar('-') + to
                        + ZString::fromLatin1(" runs backwards (read as ") + to + ZChar('-') + from
                        + ZChar(')');
                }
                yyCharClass->includeRange(ushort(pendingUnit), ushort(unit));
                unitPending = false;
                rangePending = false;
            } else {
                pendingUnit = unit;
                unitPending = true;
            }
        } else {
            recordError("bad char class syntax");
        }
    } while (yyCh != ']' && yyCh != EndOfPattern);

    // The set ended right after a '-', as in "[a-]": the '-' is a member, and the waiting 'a' is
    // added next.
    if (rangePending)
        yyCharClass->includeSingleton('-');
    if (unitPending)
        yyCharClass->includeSingleton(ushort(pendingUnit));
    if (yyCh == EndOfPattern)
        recordError("unexpected end");
    else
        yyCh = readUnit();
    return Tok_CharClass;
}

// Reads a decimal count, or returns defaultValue when no digit follows. The limit is tested after
// each digit, so the error is recorded at the first digit that passes MaxRep.
int ZRegExpEngine::readRepetition(int defaultValue)
{
    if (!isDigit(yyCh))
        return defaultValue;
    int value = 0;
    do {
        value = 10 * value + (yyCh - '0');
        if (value > MaxRep) {
            recordError("bad repetition syntax");
            value = defaultValue;
        }
        yyCh = readUnit();
    } while (isDigit(yyCh));
    return value;
}

// Reads the bounds after '{': "{3}" gives 3 to 3, "{2,}" gives 2 to InftyRep and "{,5}" gives 0 to
// 5. InftyRep must not be less than a permitted count, or "{2,}" would fail the test for reversed
// bounds.
int ZRegExpEngine::readInterval()
{
    yyMinRep = readRepetition(0);
    yyMaxRep = yyMinRep;
    if (yyCh == ',') {
        yyCh = readUnit();
        yyMaxRep = readRepetition(InftyRep);
    }
    if (yyMaxRep < yyMinRep)
        recordError("invalid interval");
    if (yyCh != '}')
        recordError("bad repetition syntax");
    yyCh = readUnit();
    return Tok_Quantifier;
}

// Handles the name in \p{...}: one or two letters name a general category, and "Is" followed by
// more names a block. The name is read up to its '}' even when it does not fit the buffer, so that
// the tokenizer resumes behind it.
int ZRegExpEngine::readSchemaCategory()
{
    if (yyCh != '{') {
        recordError("bad char class syntax");
        return Tok_CharClass;
    }
    char name[64];
    int length = 0;
    bool tooLong = false;
    yyCh = readUnit();
    while (yyCh != '}') {
        if (yyCh == EndOfPattern) {
            recordError("unexpected end");
            return Tok_CharClass;
        }
        if (length < int(sizeof(name)) - 1)
            name[length++] = char(yyCh & 0xff);
        else
            tooLong = true;
        yyCh = readUnit();
    }
    name[length] = '\0';
    yyCh = readUnit();

    if (!tooLong && (length == 1 || length == 2)) {
        for (const CategoryName &category : categoryNames) {
            if (strcmp(category.name, name) == 0) {
                yyCharClass->addCategories(category.categories);
                return Tok_CharClass;
            }
        }
    } else if (!tooLong && length > 2 && name[0] == 'I' && name[1] == 's') {
        if (const UnicodeBlock *block = findBlock(name + 2)) {
            // Units have 16 bits, so a block above 0xFFFF is accepted by name but adds no members.
            // Cast to ushort, 0x10330 would become 0x0330 and add a wrong range.
            if (block->first <= 0xffff)
                yyCharClass->includeRange(ushort(block->first), ushort(block->last));
            return Tok_CharClass;
        }
    }
    recordError("invalid category");
    return Tok_CharClass;
}

// Reads what follows a backslash, for readToken() and for sets alike. Class escapes add to
// yyCharClass without clearing it, which lets "[\d_]" collect several members.
int ZRegExpEngine::readEscape()
{
    const int unit = yyCh;
    if (unit == EndOfPattern) {
        recordError("unexpected end");
        return Tok_Char | '\\';
    }
    yyCh = readUnit();

    switch (unit) {
    case 'a':
        return Tok_Char | 7;
    case 'f':
        return Tok_Char | 12;
    case 'n':
        return Tok_Char | 10;
    case 'r':
        return Tok_Char | 13;
    case 't':
        return Tok_Char | 9;
    case 'v':
        return Tok_Char | 11;
    case '0': {
        int value = 0;
        // Up to three octal digits follow the 0: "\0101" gives 1 * 64 + 0 * 8 + 1 = 65. Three
        // digits reach 511, hence the test against 0xff.
        for (int i = 0; i < 3 && yyCh >= '0' && yyCh <= '7'; ++i) {
            value = 8 * value + (yyCh - '0');
            yyCh = readUnit();
        }
        if (value > 0xff)
            recordError("invalid octal value");
        return Tok_Char | (value & 0xffff);
    }
    case 'x': {
        int value = 0;
        // Four digits at most, so the value fits one unit. "\x41" gives 4 * 16 + 1 = 65, and no
        // digit at all gives 0.
        for (int i = 0; i < 4 && zHexDigitValue(yyCh) >= 0; ++i) {
            value = 16 * value + zHexDigitValue(yyCh);
            yyCh = readUnit();
        }
        return Tok_Char | value;
    }
    case 'd':
        yyCharClass->addCategories(bit(Nd));
        return Tok_CharClass;
    case 'D':
        // The complement is taken in the mask and not with negate(), so the other members of a
        // surrounding set stay as they are.
        yyCharClass->addCategories(AllCategories ^ bit(Nd));
        return Tok_CharClass;
    case 's':
        yyCharClass->addCategories(SpaceCategories);
        yyCharClass->includeRange(0x09, 0x0d);
        yyCharClass->includeSingleton(0x85);
        return Tok_CharClass;
    case 'S':
        // Cc is excluded as a whole because it holds tab and line feed; nonSpaceRanges puts back
        // its other units.
        yyCharClass->addCategories(AllCategories ^ (SpaceCategories | bit(Cc)));
        includeRanges(yyCharClass, nonSpaceRanges);
        return Tok_CharClass;
    case 'w':
        yyCharClass->addCategories(WordCategories);
        yyCharClass->includeSingleton('_');
        return Tok_CharClass;
    case 'W':
        yyCharClass->addCategories(AllCategories ^ (WordCategories | bit(Pc)));
        includeRanges(yyCharClass, nonWordRanges);
        return Tok_CharClass;
    case 'b':
        return Tok_Word;
    case 'B':
        return Tok_NonWord;
    case 'I':
    case 'C':
    case 'P':
        // Without schemaEscapes these letters have no special meaning and stand for themselves.
        if (!schemaEscapes)
            return Tok_Char | unit;
        yyCharClass->negate();
        Z_FALLTHROUGH;
    case 'i':
    case 'c':
    case 'p':
        if (!schemaEscapes)
            return Tok_Char | unit;
        if (unit == 'i' || unit == 'I') {
            yyCharClass->addCategories(WordCategories);
            includeRanges(yyCharClass, nameStartRanges);
            return Tok_CharClass;
        }
        if (unit == 'c' || unit == 'C') {
            yyCharClass->addCategories(WordCategories);
            includeRanges(yyCharClass, nameRanges);
            return Tok_CharClass;
        }
        return readSchemaCategory();
    default:
        break;
    }

    if (unit >= '1' && unit <= '9') {
        // Numbers beyond the limit only need to stay beyond it.
        int n = unit - '0';
        while (isDigit(yyCh)) {
            if (n <= MaxBackRefs)
                n = 10 * n + (yyCh - '0');
            yyCh = readUnit();
        }
        // The digits after the first are all taken in, so "\12" is back-reference 12. A number
        // over the limit is cut to MaxBackRefs + 1, which parsePrimary() turns into an error.
        return Tok_BackRef | std::min(n, MaxBackRefs + 1);
    }
    return Tok_Char | unit;
}

// --- parser ----------------------------------------------------------------------------

int ZRegExpEngine::compile(const ZChar *pattern, int length)
{
    // A top-level compile owns the context; a lookahead's sub-engine is given its
    // parent's.
    CompileContext ownContext(length);
    const bool topLevel = !context;
    if (topLevel)
        context = &ownContext;

    // Reads up to the end, or to a closing parenthesis without a partner, which is where a
    // lookahead's sub-pattern stops. The automaton is then the initial state, the pattern and the
    // final state in a row.
    valid = true;
    startTokens(pattern, length);
    yyTok = readToken();
    yyMayCapture = true;

    // This has to be the first atom opened, because it is closed below as atom 0.
    openAtom(false);

    // States 0 and 1, the initial and the final state, are placeholders.
    ZRegExpCharClass placeholder;
    // These two boxes are filled in this order, before parsing creates other states, so that they
    // get the numbers 0 and 1.
    Box initial(this);
    initial.setToClass(placeholder);
    Box final(this);
    final.setToClass(placeholder);

    Box middle(this);
    parseAlternatives(&middle);
    closeAtom(0, false);

    // Computed from the pattern alone, before the placeholder states are joined to it.
    middle.installHeuristics();
    initial.append(middle);
    initial.append(final);

    delete yyCharClass;
    yyCharClass = nullptr;

    numberCaptures();
    buildTransitionTable();

    if (topLevel) {
        // The memo holds one reference to each sub-engine; dropping it leaves those of the stored
        // lookaheads. The compile of a sub-engine skips this step, since its parent still uses the
        // entries.
        const CompiledLookaheads &memo = ownContext.lookaheads;
        for (CompiledLookaheads::const_iterator it = memo.constBegin(); it != memo.constEnd(); ++it)
            releaseSubEngine(it.value().engine);
        context = nullptr;
    }
    // The number of units read, or -1 after an error. For "ab)c" it is 2, which tells the caller
    // where a sub-pattern ended, or that a ')' had no partner.
    return yyError.isEmpty() ? yyPos0 : -1;
}

void ZRegExpEngine::parseAlternatives(Box *box)
{
    parseSequence(box);
    while (yyTok == Tok_Bar) {
        // trivial survives for a plain run of single units; alternation, quantifiers and the other
        // primaries clear it.
        trivial = false;
        Box alternative(this);
        yyTok = readToken();
        parseSequence(&alternative);
        box->alternate(alternative);
    }
}

void ZRegExpEngine::parseSequence(Box *box)
{
    // An empty sequence, as before the bar in "(|a)", leaves the box as it was constructed.
    if (yyTok != Tok_Eos && yyTok != Tok_RightParen && yyTok != Tok_Bar)
        parseQuantified(box);
    while (yyTok != Tok_Eos && yyTok != Tok_RightParen && yyTok != Tok_Bar) {
        Box next(this);
        parseQuantified(&next);
        box->append(next);
    }
}

// Parses a primary with its quantifier. Intervals are written out as copies: "a{2,4}" becomes
// a(a(a)?)?a, and "a{3,}" becomes two copies followed by a repeated a. The primary parsed first
// stands last in the chain. The copies are made by winding the tokenizer back and parsing the same
// text again.
void ZRegExpEngine::parseQuantified(Box *box)
{
    // The outer atom encloses the primary with its repetitions, the inner one the primary alone;
    // -1 stands for an outer atom that was not opened.
    const int outerAtom = greedyQuantifiers ? openAtom(false) : -1;
    const int innerAtom = openAtom(yyMayCapture && yyTok == Tok_LeftParen);
    const bool nonCapturingGroup = yyTok == Tok_MagicLeftParen;

    // The primary's text is read again for every extra copy of an interval.
    const ZChar *savedIn = yyIn;
    const int savedPos0 = yyPos0;
    const int savedPos = yyPos;
    const int savedLen = yyLen;
    const int savedCh = yyCh;
    // A copy is needed because reading the next token clears yyCharClass.
    ZRegExpCharClass savedCharClass;
    if (yyTok == Tok_CharClass)
        savedCharClass = *yyCharClass;
    const int savedTok = yyTok;
    const bool savedMayCapture = yyMayCapture;

    parsePrimary(box);
    closeAtom(innerAtom, nonCapturingGroup);
    // Where the quantifier (if any) starts: the primary is the text before it.
    const int primaryEnd = yyPos0;

    const bool hasQuantifier = yyTok == Tok_Quantifier;
    if (hasQuantifier) {
        trivial = false;
        // Saved because reading the primary again overwrites both members.
        const int minRep = yyMinRep;
        const int maxRep = yyMaxRep;
        // For "a{0}" the primary is replaced by an empty box; required is then 0 and optional -1,
        // so the loop makes no copies.
        if (maxRep == 0)
            *box = Box(this);
        else if (maxRep == InftyRep)
            box->repeat(innerAtom);
        if (minRep == 0)
            box->makeOptional();
        // The copies do not capture, so a group keeps one capture, that of the primary standing
        // last, which matches the final round.
        yyMayCapture = false;

        // The primary already parsed covers one round: "a{2,4}" needs 2 - 1 = 1 required copy and
        // 4 - 2 = 2 optional ones.
        const int required = minRep == 0 ? 0 : minRep - 1;
        const int optional = maxRep == InftyRep ? 0 : maxRep - (required + 1);
        Box right(this);
        for (int copy = 0; copy < optional + required; ++copy) {
            // Every unit read again counts towards what the pattern builds, so
            // that empty copies ("(){1000}") are bounded too.
            if (context->stopped || !spendExpansion(primaryEnd - savedPos0))
                break;
            // Goes back to the moment after the primary's first token was read, since
            // parsePrimary() expects that token in yyTok.
            yyIn = savedIn;
            yyPos0 = savedPos0;
            yyPos = savedPos;
            yyLen = savedLen;
            yyCh = savedCh;
            if (savedTok == Tok_CharClass)
                *yyCharClass = savedCharClass;
            yyMinRep = 0;
            yyMaxRep = 0;
            yyTok = savedTok;

            Box left(this);
            parsePrimary(&left);
            left.append(right);
            // The optional copies are made first and each encloses the ones behind it: a(a)? made
            // optional gives (a(a)?)?, so a later copy cannot match without the earlier one.
            if (copy < optional)
                left.makeOptional();
            right = left;
        }
        right.append(*box);
        *box = right;
        // Both the first reading and a copy end with the quantifier as the current token, so this
        // moves past it. When the loop broke off, the compile is stopped and this yields Tok_Eos.
        yyTok = readToken();
        yyMayCapture = savedMayCapture;
    }
    if (greedyQuantifiers)
        closeAtom(outerAtom, hasQuantifier);
}

void ZRegExpEngine::parsePrimary(Box *box)
{
    if (isCharToken(yyTok)) {
        box->setToChar(ZChar(ushort(yyTok ^ Tok_Char)));
        yyTok = readToken();
        return;
    }

    trivial = false;
    switch (yyTok) {
    case Tok_Dollar:
        box->appendAnchor(Anchor_Dollar);
        break;
    case Tok_Caret:
        box->appendAnchor(Anchor_Caret);
        break;
    case Tok_Word:
        box->appendAnchor(Anchor_Word);
        break;
    case Tok_NonWord:
        box->appendAnchor(Anchor_NonWord);
        break;
    case Tok_LeftParen:
    case Tok_MagicLeftParen:
        // On failure the compile is stopped, so the read after the switch gives Tok_Eos.
        if (!enterNesting())
            break;
        yyTok = readToken();
        parseAlternatives(box);
        leaveNesting();
        if (yyTok != Tok_RightParen)
            recordError("unexpected end");
        break;
    case Tok_PosLookahead:
    case Tok_NegLookahead: {
        const bool negative = yyTok == Tok_NegLookahead;
        // The sub-pattern starts at the current unit (nothing is left past the end).
        const int start = yyCh == EndOfPattern ? yyLen : yyPos - 1;
        // Every engine of one compile reads the same pattern up to its end, with the
        // same settings, so a place compiles to the same sub-engine each time.
        CompiledLookaheads &memo = context->lookaheads;
        // The key is the address of the sub-pattern's first unit. Sub-engines read the same text
        // and not a copy, so the address identifies the place in nested compiles too. Without the
        // memo, a lookahead inside a repeated group would be compiled again for each copy.
        const CompiledLookaheads::const_iterator known = memo.constFind(yyIn + start);
        ZRegExpEngine *subEngine;
        int consumed;
        if (known != memo.constEnd()) {
            subEngine = known.value().engine;
            // This reference is for the lookahead stored below; the memo keeps its own.
            ++subEngine->refCount;
            consumed = known.value().consumed;
        } else {
            if (!enterNesting())
                break;
            subEngine = new ZRegExpEngine(cs, greedyQuantifiers);
            Z_CHECK_PTR(subEngine);
            subEngine->schemaEscapes = schemaEscapes;
            // Shares the memo, the nesting depth and the budget with the sub-compile. The pointer
            // is cleared afterwards because the context lives on the stack of the top-level
            // compile, which the sub-engine outlives.
            subEngine->context = context;
            // The sub-engine is given the rest of the pattern and stops at the lookahead's ')':
            // for "(?=ab)c" it reads "ab" and returns 2.
            consumed = subEngine->compile(yyIn + start, yyLen - start);
            subEngine->context = nullptr;
            leaveNesting();
            ++subEngine->refCount; // the memo's own reference
            memo.insert(yyIn + start, CompiledLookahead { subEngine, consumed });
        }
        // A limit inside the lookahead is the whole pattern's error.
        if (subEngine->exceedsLimits())
            stopAtLimit(subEngine->errorString());
        // So is a remark made inside it, when none came earlier in the pattern.
        if (yyRemark.isEmpty())
            yyRemark = subEngine->remark();
        // The sub-engine had a position of its own, so this tokenizer has to move over the same
        // units to reach the ')'.
        if (consumed >= 0)
            skipUnits(consumed);
        else
            recordError("bad lookahead syntax");
        box->appendAnchor(storeLookahead(subEngine, negative));
        yyTok = readToken();
        if (yyTok != Tok_RightParen)
            recordError("bad lookahead syntax");
        break;
    }
    case Tok_CharClass:
        box->setToClass(*yyCharClass);
        break;
    // A quantifier in this place has nothing to repeat, as in "*a" or "a**".
    case Tok_Quantifier:
        recordError("bad repetition syntax");
        break;
    default:
        if (yyTok >= Tok_BackRef) {
            const int n = yyTok ^ Tok_BackRef;
            if (n > MaxBackRefs)
                recordError("met internal limit");
            box->setToBackRef(n);
        }
        break;
    }
    // Moves past the last token of the primary, which for a group is its ')'.
    yyTok = readToken();
}
