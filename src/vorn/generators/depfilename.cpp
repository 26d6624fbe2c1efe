#include "generators/depfilename.h"

#include "option.h"

#include "zdir.h"

namespace {

// Whether the text holds anything that the path fixer's environment expansion,
// separator change or quote removal would act on.
bool isSpecial(const ZString &text)
{
    const ZChar *units = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const ushort unit = units[i].unicode();
        if (unit == '$' || unit == '\\' || unit == '"' || unit == '\'')
            return true;
    }
    return false;
}

} // namespace

DepFileName::DepFileName(const ZString &name) : null(name.isNull()), given(name)
{
    const int size = name.size();
    if (size >= 2 && name.at(0) == ZChar('"') && name.at(size - 1) == ZChar('"'))
        given = name.mid(1, size - 2);
}

namespace {

enum TextKind { CleanText, UncleanText, SpecialText };

// What the walk over a text looks for, by ASCII unit: 1 for "/", 2 for "$",
// backslash and the quotes; every other unit is 0.
struct UnitClasses
{
    uchar of[128];
};

constexpr UnitClasses makeUnitClasses()
{
    UnitClasses classes = {};
    classes.of[int('/')] = 1;
    classes.of[int('$')] = 2;
    classes.of[int('\\')] = 2;
    classes.of[int('"')] = 2;
    classes.of[int('\'')] = 2;
    return classes;
}

constexpr UnitClasses unitClasses = makeUnitClasses();

// In one pass: whether the text holds anything the path fixer acts on beyond
// cleaning (isSpecial), else whether cleaning would change it (as ZDir::cleanPath
// judges: no empty, "." or, after a plain segment or the root, ".." segment).
TextKind textKind(const ZString &text)
{
    const ZChar *units = text.constData();
    const int size = text.size();
    if (size == 0)
        return CleanText;
    bool clean = true;
    bool climbing = units[0].unicode() != '/'; // leading ".." stay in a relative path
    int start = climbing ? 0 : 1;
    if (!climbing && size == 1)
        return CleanText;
    for (int i = start; i <= size; ++i) {
        const ushort unit = i < size ? units[i].unicode() : ushort('/');
        const uchar kind = unit < 128 ? unitClasses.of[unit] : 0;
        if (kind == 0)
            continue;
        if (kind == 2)
            return SpecialText;
        if (!clean)
            continue;
        const int length = i - start;
        const bool dot = length > 0 && units[start].unicode() == '.';
        if (length == 0 || (dot && length == 1))
            clean = false;
        else if (dot && length == 2 && units[start + 1].unicode() == '.')
            clean = climbing;
        else
            climbing = false;
        start = i + 1;
    }
    return clean ? CleanText : UncleanText;
}

} // namespace

ZString DepFileName::localForm(const ZString &text, bool *plainClean)
{
    // Most scanned names are plain: cleaning is all the fixer would do to them,
    // and an already clean name comes back as it is.
    const TextKind kind = textKind(text);
    if (plainClean)
        *plainClean = kind == CleanText;
    switch (kind) {
    case CleanText:
        return text;
    case UncleanText:
        return ZDir::cleanPath(text);
    case SpecialText:
        break;
    }
    return Option::fixPathString(text,
        Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators);
}

namespace {

// isPlainRelative of the units.
bool plainRelativeUnits(const ZChar *units, int size)
{
    if (size == 0 || units[0].unicode() == '/')
        return false;
    int start = 0;
    for (int i = 0; i <= size; ++i) {
        const ushort unit = i < size ? units[i].unicode() : ushort('/');
        const uchar kind = unit < 128 ? unitClasses.of[unit] : 0;
        if (kind == 0)
            continue;
        if (kind == 2)
            return false;
        const int length = i - start;
        if (length == 0
            || (units[start].unicode() == '.'
                && (length == 1 || (length == 2 && units[start + 1].unicode() == '.'))))
            return false;
        start = i + 1;
    }
    return true;
}

} // namespace

bool DepFileName::isPlainRelative(const ZString &text)
{
    return plainRelativeUnits(text.constData(), text.size());
}

bool DepFileName::joinsPlainly(const ZString &dir)
{
    if (dir.isEmpty() || dir.endsWith(ZChar('/')) || isSpecial(dir))
        return false;
    // Plain segments after the directory's change nothing in the cleaning, so
    // one stands for all.
    const ZString sample = dir + ZLatin1String("/x");
    return ZDir::cleanPath(sample) == sample;
}

DepFileName DepFileName::joined(const ZString &dir, const ZString &name)
{
    ZString text;
    text.reserve(dir.size() + 1 + name.size());
    text += dir;
    text += ZChar('/');
    text += name;
    return ofPlainText(text);
}

DepFileName DepFileName::ofPlainText(const ZString &text)
{
    DepFileName result;
    result.null = false;
    result.given = text;
    result.localName = text;
    result.plainLocal = true;
    return result;
}

bool DepFileName::joinedClean(const ZString &dir, const ZString &path, ZString *result)
{
    // The working directory is asked about again and again: its answer is kept
    // while the same text is asked about.
    static ZString keptDir;
    static int keptSegments = -1;
    if (!keptDir.isSharedWith(dir) || dir.isRawData()) {
        keptSegments = joinsPlainly(dir) ? plainAbsoluteSegments(dir) : -1;
        keptDir = dir.isRawData() ? ZString() : dir;
    }
    return joinedClean(dir, keptSegments, path, result);
}

int DepFileName::plainAbsoluteSegments(const ZString &path)
{
    const ZChar *units = path.constData();
    const int size = path.size();
    if (size == 0 || units[0].unicode() != '/')
        return -1;
    if (size == 1)
        return 0;
    int segments = 0;
    int start = 1;
    for (int i = 1; i <= size; ++i) {
        const ushort unit = i < size ? units[i].unicode() : ushort('/');
        if (unit == '$' || unit == '\\' || unit == '"' || unit == '\'')
            return -1;
        if (unit != '/')
            continue;
        const int length = i - start;
        if (length == 0
            || (units[start].unicode() == '.'
                && (length == 1 || (length == 2 && units[start + 1].unicode() == '.'))))
            return -1;
        ++segments;
        start = i + 1;
    }
    return segments;
}

bool DepFileName::joinedClean(const ZString &base, int baseSegments, const ZString &relative,
    ZString *result, bool plainClean)
{
    if (baseSegments < 0)
        return false;
    // The relative path: a run of ".." segments, then plain segments.
    const ZChar *units = relative.constData();
    const int size = relative.size();
    if (size == 1 && units[0].unicode() == '.') {
        *result = base;
        return true;
    }
    int climbs = 0;
    int rest = 0; // where the plain segments begin
    bool climbing = true;
    int start = 0;
    if (plainClean && size > 0 && units[0].unicode() != '/') {
        // A clean relative path without backslashes or quotes has that shape
        // already: only its leading ".." segments are counted.
        while (rest + 1 < size && units[rest].unicode() == '.' && units[rest + 1].unicode() == '.'
            && (rest + 2 == size || units[rest + 2].unicode() == '/')) {
            ++climbs;
            rest += 3;
        }
        start = size + 1; // nothing left to walk
    }
    for (int i = start; i <= size; ++i) {
        const ushort unit = i < size ? units[i].unicode() : ushort('/');
        if (unit == '\\' || unit == '"' || unit == '\'')
            return false;
        if (unit != '/')
            continue;
        const int length = i - start;
        if (length == 0)
            return false;
        const bool dot = units[start].unicode() == '.';
        if (dot && length == 1)
            return false;
        if (dot && length == 2 && units[start + 1].unicode() == '.') {
            if (!climbing)
                return false;
            ++climbs;
            rest = i + 1;
        } else {
            climbing = false;
        }
        start = i + 1;
    }
    // Climbing above the root is left to the full cleaning.
    if (climbs > baseSegments)
        return false;
    int keep = base.size();
    for (int i = 0; i < climbs; ++i)
        keep = base.lastIndexOf(ZChar('/'), keep - 1);
    const bool atRoot = keep == 0;
    if (rest >= size) {
        *result = atRoot ? ZString(ZLatin1String("/")) : base.left(keep);
        return true;
    }
    ZString joined;
    joined.reserve(keep + 1 + size - rest);
    joined.append(base.constData(), atRoot || baseSegments == 0 ? 0 : keep);
    joined.append(ZChar('/'));
    joined.append(units + rest, size - rest);
    *result = joined;
    return true;
}

DepFileName DepFileName::keepingReferences(const ZString &name)
{
    DepFileName kept(name);
    kept.literalReferences = true;
    return kept;
}

const ZString &DepFileName::local() const
{
    if (!null && localName.isNull()) {
        if (literalReferences) {
            plainLocal = false;
            localName = Option::fixPathString(
                given, Option::FixPathClean | Option::FixPathToNormalSeparators);
        } else {
            localName = localForm(given, &plainLocal);
        }
    }
    return localName;
}
