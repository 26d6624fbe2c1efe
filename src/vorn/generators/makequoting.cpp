#include "generators/makequoting.h"

namespace {

// The units below 0x80 that a name may hold bare, in a table: every name the
// writers emit is looked at unit by unit.
struct PlainTable
{
    bool posix[0x80];
    bool windows[0x80];
};

constexpr PlainTable makePlainTable()
{
    PlainTable table = {};
    for (int unit = 0; unit < 0x80; ++unit) {
        bool plain = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z')
            || (unit >= '0' && unit <= '9');
        switch (unit) {
        case '.':
        case '_':
        case '/':
        case '+':
        case '-':
        case ',':
        case '@':
        case '%':
        case '~':
        case '^':
            plain = true;
            break;
        default:
            break;
        }
        table.posix[unit] = plain;
        // Windows paths keep their backslashes and drive colons; the command
        // interpreter gives none of the two a meaning of its own. A "'" is
        // quoted too, which the interpreter passes on unchanged. The wildcards
        // are quoted: a MinGW program expands the unquoted ones in its
        // arguments.
        bool windows = plain;
        switch (unit) {
        case '\\':
        case ':':
        case '`':
        case ']':
        case '{':
        case '}':
        case '!':
            windows = true;
            break;
        case '^':
        case ',':
            windows = false;
            break;
        default:
            break;
        }
        table.windows[unit] = windows;
    }
    return table;
}

constexpr PlainTable plainTable = makePlainTable();

struct PosixPlain
{
    static bool test(ushort unit) { return unit >= 0x80 || plainTable.posix[unit]; }
};

struct WindowsPlain
{
    static bool test(ushort unit) { return unit >= 0x80 || plainTable.windows[unit]; }
};

bool isBlank(ushort unit)
{
    return unit == ' ' || unit == '\t';
}

bool isLineBreak(ushort unit)
{
    return unit == '\n' || unit == '\r' || unit == 0;
}

bool isWildcard(ushort unit)
{
    return unit == '*' || unit == '?' || unit == '[';
}

bool needsDotSlash(const ZString &name, MakeQuoting::Word word)
{
    return word != MakeQuoting::FlagWord
        && (name.startsWith(ZChar('-')) || name.startsWith(ZChar('#')));
}

// The length of the make reference that starts at index (a "$"): "$(...)" and
// "${...}" with their nested references, "$$" and the automatic variables; 0
// when the "$" stands for itself.
int makeReferenceLength(const ZString &name, int index)
{
    const int size = name.size();
    if (index + 1 >= size)
        return 0;
    const ushort next = name.at(index + 1).unicode();
    switch (next) {
    case '$':
    case '@':
    case '<':
    case '^':
    case '*':
    case '?':
    case '%':
    case '+':
    case '|':
        return 2;
    case '(':
    case '{': {
        const ushort close = next == '(' ? ')' : '}';
        int depth = 0;
        for (int i = index + 1; i < size; ++i) {
            const ushort unit = name.at(i).unicode();
            if (unit == next)
                ++depth;
            else if (unit == close && --depth == 0)
                return i - index + 1;
        }
        return 0;
    }
    default:
        return 0;
    }
}

// When a make reference that is left for make starts at *index (a "$"): appends
// it to *copy (when given), moves *index to its last unit and returns true. False,
// with nothing moved, when the "$" stands for itself, alone or as the start of a
// reference that literals says is the text of a file's name.
bool takeMakeReference(
    const ZString &name, int *index, ZString *copy, const MakeQuoting::Literals *literals)
{
    const int length = makeReferenceLength(name, *index);
    if (length == 0 || (literals && literals->isLiteral(name, *index, length)))
        return false;
    if (copy)
        copy->append(name.constData() + *index, length);
    *index += length - 1;
    return true;
}

// What a name needs beyond its plain characters. Make references left for make
// count as plain: make expands them before any shell sees the text. With
// backslashEscapes a backslash and the character after it count as plain too: the
// text was escaped already (a "\\$$ORIGIN" in a run path). With wildcardsPlain the
// wildcards do.
struct NameShape
{
    bool plain = true; // nothing but plain characters
    bool lineBreak = false; // a character no makefile line can hold
};

template <typename Plain>
NameShape shapeOf(const ZString &name, bool backslashEscapes, bool wildcardsPlain,
    const MakeQuoting::Literals *literals)
{
    NameShape shape;
    const ZChar *units = name.constData();
    const int size = name.size();
    // Most names are plain throughout: they are passed over in a tight loop.
    int start = 0;
    while (start < size && Plain::test(units[start].unicode()))
        ++start;
    for (int i = start; i < size; ++i) {
        const ushort code = units[i].unicode();
        if (Plain::test(code) || (wildcardsPlain && isWildcard(code)))
            continue;
        if (code == '$' && takeMakeReference(name, &i, nullptr, literals))
            continue;
        // Before "$" the backslash is the shell's and the "$" is read as usual.
        if (backslashEscapes && code == '\\' && i + 1 < size) {
            const ushort next = name.at(i + 1).unicode();
            if (isLineBreak(next))
                shape.lineBreak = true;
            if (next != '$')
                ++i;
            continue;
        }
        shape.plain = false;
        if (isLineBreak(code))
            shape.lineBreak = true;
    }
    return shape;
}

// Characters the POSIX shell gives a meaning of their own, the wildcards "*", "?"
// and "[" apart.
bool isShellSpecial(ushort unit)
{
    switch (unit) {
    case ' ':
    case '\t':
    case '\'':
    case '"':
    case '`':
    case '\\':
    case '&':
    case ';':
    case '|':
    case '<':
    case '>':
    case '(':
    case ')':
    case '{':
    case '}':
    case '!':
    case '=':
    case ':':
    case '#':
    case '$':
        return true;
    default:
        return false;
    }
}

ZString posixCommandWord(const ZString &name, MakeQuoting::Word word, bool *expressible,
    const MakeQuoting::Literals *literals)
{
    const bool pattern = word == MakeQuoting::PatternWord;
    const NameShape shape = shapeOf<PosixPlain>(name, true, pattern, literals);
    // A line break first: after a backslash it leaves the shape plain, and make
    // would read the two as a continued line.
    if (shape.lineBreak) {
        *expressible = false;
        return name;
    }
    const bool dotSlash = needsDotSlash(name, word);
    if (shape.plain)
        return dotSlash ? ZLatin1String("./") + name : name;

    // A backslash before each special character reads the same to the shell in a
    // recipe line and in a make variable a recipe expands: make drops the one
    // before "#" in a variable, where "#" would start a comment, and leaves the
    // others. Make references left for make stay as they are; any other "$" is
    // doubled.
    ZString text;
    text.reserve(name.size() + 8);
    if (dotSlash)
        text.append(ZLatin1String("./"));
    const int size = name.size();
    for (int i = 0; i < size; ++i) {
        const ZChar c = name.at(i);
        const ushort code = c.unicode();
        if (code == '$') {
            if (!takeMakeReference(name, &i, &text, literals))
                text.append(ZLatin1String("\\$$"));
            continue;
        }
        if (code == '\\' && i + 1 < size) {
            if (name.at(i + 1).unicode() == '$') {
                text.append(c);
            } else {
                text.append(name.constData() + i, 2);
                ++i;
            }
            continue;
        }
        if (isShellSpecial(code) || (!pattern && isWildcard(code)))
            text.append(ZChar('\\'));
        text.append(c);
    }
    return text;
}

// Whether the name holds a "%" outside the make references left for make.
bool holdsBarePercent(const ZString &name, const MakeQuoting::Literals *literals)
{
    const int size = name.size();
    for (int i = 0; i < size; ++i) {
        const ushort code = name.at(i).unicode();
        if (code == '%')
            return true;
        if (code == '$')
            takeMakeReference(name, &i, nullptr, literals);
    }
    return false;
}

// Appends the closing quote of a quoted piece of a Windows word, whose last
// trailingBackslashes units were backslashes: a program reads backslashes
// before a double quote as escapes of the quote ("dir\" would end in a quote),
// so those are doubled.
void closeQuotedPiece(ZString *text, int trailingBackslashes)
{
    for (int i = 0; i < trailingBackslashes; ++i)
        text->append(ZChar('\\'));
    text->append(ZChar('"'));
}

ZString windowsCommandWord(const ZString &name, MakeQuoting::Shell shell, MakeQuoting::Word word,
    bool *expressible, const MakeQuoting::Literals *literals)
{
    const NameShape shape
        = shapeOf<WindowsPlain>(name, false, word == MakeQuoting::PatternWord, literals);
    const bool dotSlash = needsDotSlash(name, word);
    // The interpreter has no way to hold a double quote inside a quoted word, and
    // inside a recipe "#" must stay bare while a make variable needs it escaped.
    if (shape.lineBreak || name.indexOf(ZChar('"')) != -1 || name.indexOf(ZChar('#')) != -1) {
        *expressible = false;
        return name;
    }
    // The interpreter's variables are named between two "%": a literal one is
    // written so that it starts none.
    const bool percent = shell != MakeQuoting::WindowsShell && holdsBarePercent(name, literals);
    // A plain name holds no "$" but in make references, which stay as they are:
    // it is handed back shared, without a copy.
    if (shape.plain && !percent)
        return dotSlash ? ZLatin1String(".\\") + name : name;
    // Under the NMake rules every piece of the word is quoted, the "%" between
    // two pieces. Under the batch rules the word is quoted too: mingw32-make
    // starts a line without a double quote, a pipe or a redirection (and without
    // a command of the interpreter's own) as a program of its own, where "%%"
    // would stay two characters; a line holding a quote goes through the batch
    // file, where "%%" is one "%". NMake's rule lines only double it.
    const bool pieces = percent && shell == MakeQuoting::NmakeShell;
    const bool quoted = !shape.plain || (percent && shell != MakeQuoting::NmakeRuleShell);
    ZString text;
    text.reserve(name.size() + 8);
    if (dotSlash)
        text.append(ZLatin1String(".\\"));
    if (quoted)
        text.append(ZChar('"'));
    const int size = name.size();
    int trailingBackslashes = 0;
    for (int i = 0; i < size; ++i) {
        const ushort code = name.at(i).unicode();
        if (code == '$') {
            trailingBackslashes = 0;
            if (takeMakeReference(name, &i, &text, literals))
                continue;
            text.append(ZChar('$'));
        } else if (code == '%' && percent) {
            if (pieces) {
                closeQuotedPiece(&text, trailingBackslashes);
                text.append(ZLatin1String("%%\""));
            } else {
                text.append(ZLatin1String("%%"));
            }
            trailingBackslashes = 0;
            continue;
        }
        trailingBackslashes = code == '\\' ? trailingBackslashes + 1 : 0;
        text.append(name.at(i));
    }
    if (quoted)
        closeQuotedPiece(&text, trailingBackslashes);
    return text;
}

// A text in double quotes with none inside was quoted by the project itself.
bool isQuotedAlready(const ZString &name)
{
    const int size = name.size();
    return size >= 2 && name.startsWith(ZChar('"')) && name.endsWith(ZChar('"'))
        && name.indexOf(ZChar('"'), 1) == size - 1;
}

bool isDriveColon(const ZString &name, int index)
{
    if (index != 1 || name.size() < 3
        || (name.at(2).unicode() != '/' && name.at(2).unicode() != '\\'))
        return false;
    const ushort drive = name.at(0).unicode();
    return (drive >= 'a' && drive <= 'z') || (drive >= 'A' && drive <= 'Z');
}

// The rule form of ruleName and ruleText: with makeText, a "%" and the wildcards
// are left to make.
ZString ruleForm(const ZString &name, MakeQuoting::Shell shell, MakeQuoting::Side side,
    bool makeText, bool *expressible, const MakeQuoting::Literals *literals)
{
    if (name.isEmpty())
        return name;
    // A "%" is plain on the prerequisite side only.
    if (shapeOf<PosixPlain>(name, false, makeText, literals).plain
        && (side == MakeQuoting::PrerequisiteSide || name.indexOf(ZChar('%')) == -1))
        return name;
    ZString rule;
    rule.reserve(name.size() + 8);
    const int size = name.size();
    // A "(" outside any make reference, which a final ")" would close into an
    // archive member ("lib(member)"). The parentheses of "$(NAME)" are make's.
    bool bareOpening = false;
    for (int i = 0; i < size; ++i) {
        const ushort code = name.at(i).unicode();
        switch (code) {
        case '(':
            bareOpening = true;
            break;
        case ')':
            if (bareOpening && i == size - 1) {
                *expressible = false;
                return name;
            }
            break;
        case '$':
            if (!takeMakeReference(name, &i, &rule, literals))
                rule.append(ZLatin1String("$$"));
            continue;
        // Make expands wildcards in rule lines: escaped, a name matches only the
        // file of that name.
        case '*':
        case '?':
        case '[':
            if (!makeText)
                rule.append(ZChar('\\'));
            break;
        case ' ':
        case '#':
            rule.append(ZChar('\\'));
            break;
        case '%':
            if (side == MakeQuoting::TargetSide)
                rule.append(ZChar('\\'));
            break;
        case ':':
            if (!(shell != MakeQuoting::PosixShell && isDriveColon(name, i)))
                rule.append(ZChar('\\'));
            break;
        case '\\': {
            const ushort next = i + 1 < size ? name.at(i + 1).unicode() : 0;
            // The project's own text may escape a wildcard for make itself.
            if (next == 0 || isBlank(next) || next == '#' || next == ':' || next == '%'
                || next == '\\' || (!makeText && isWildcard(next))) {
                *expressible = false;
                return name;
            }
            break;
        }
        // GNU make has no escape for a tab in a file name.
        case '\t':
        case ';':
        case '|':
        case '=':
            *expressible = false;
            return name;
        default:
            if (isLineBreak(code)) {
                *expressible = false;
                return name;
            }
        }
        rule.append(ZChar(code));
    }
    return rule;
}

} // namespace

bool MakeQuoting::isPlain(const ZString &name)
{
    return shapeOf<PosixPlain>(name, false, false, nullptr).plain;
}

bool MakeQuoting::holdsWildcard(const ZString &name)
{
    const ZChar *units = name.constData();
    for (int i = 0; i < name.size(); ++i) {
        if (isWildcard(units[i].unicode()))
            return true;
    }
    return false;
}

int MakeQuoting::referenceLength(const ZString &name, int index)
{
    return makeReferenceLength(name, index);
}

ZString MakeQuoting::commandWord(
    const ZString &name, Shell shell, Word word, bool *expressible, const Literals *literals)
{
    if (name.isEmpty())
        return name;
    if (isQuotedAlready(name)) {
        // The project's quotes keep no "%" from the interpreter: the text inside
        // them is written as any name.
        const ZString inside = name.mid(1, name.size() - 2);
        if (shell == PosixShell || shell == WindowsShell || !holdsBarePercent(inside, literals))
            return name;
        return windowsCommandWord(inside, shell, word, expressible, literals);
    }
    return shell == PosixShell ? posixCommandWord(name, word, expressible, literals)
                               : windowsCommandWord(name, shell, word, expressible, literals);
}

ZString MakeQuoting::ruleName(
    const ZString &name, Shell shell, Side side, bool *expressible, const Literals *literals)
{
    return ruleForm(name, shell, side, false, expressible, literals);
}

ZString MakeQuoting::ruleText(
    const ZString &text, Shell shell, bool *expressible, const Literals *literals)
{
    return ruleForm(text, shell, PrerequisiteSide, true, expressible, literals);
}
