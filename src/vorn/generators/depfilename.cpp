#include "generators/depfilename.h"

#include "option.h"

#include "zdir.h"

namespace {

enum TextShape { CleanPlain, Plain, Special };

// Whether the text holds anything that the path fixer's environment expansion,
// separator change or quote removal would act on (Special), and otherwise whether
// cleaning would leave it as it is (CleanPlain: no empty or "." segment, no
// trailing "/", and ".." only in a run at the start of a relative path). Most
// scanned names are plain, and their local form is then worked out here, in one
// pass, without the path fixer.
TextShape shapeOf(const ZString &text)
{
    const ZChar *units = text.constData();
    const int size = text.size();
    bool clean = size > 0;
    bool climbing = clean && units[0].unicode() != '/'; // ".." is still allowed
    int start = climbing ? 0 : 1;
    if (size == 1 && !climbing)
        start = 2; // "/" alone is clean: no segment to check
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        if (unit == '$' || unit == '\\' || unit == '"' || unit == '\'')
            return Special;
        if (unit != '/' || !clean || i < start)
            continue;
        const int length = i - start;
        if (length == 0 || (units[start].unicode() == '.' && length == 1)) {
            clean = false;
        } else if (units[start].unicode() == '.' && length == 2
            && units[start + 1].unicode() == '.') {
            clean = climbing;
        } else {
            climbing = false;
        }
        start = i + 1;
    }
    if (clean && start <= size) {
        // The last segment, which no "/" ends.
        const int length = size - start;
        if (length == 0 || (units[start].unicode() == '.' && length == 1))
            clean = false;
        else if (units[start].unicode() == '.' && length == 2 && units[start + 1].unicode() == '.')
            clean = climbing;
    }
    return clean ? CleanPlain : Plain;
}

} // namespace

DepFileName::DepFileName(const ZString &name) : null(name.isNull()), given(name)
{
    const int size = name.size();
    if (size >= 2 && name.at(0) == ZChar('"') && name.at(size - 1) == ZChar('"'))
        given = name.mid(1, size - 2);
}

ZString DepFileName::localForm(const ZString &text)
{
    switch (shapeOf(text)) {
    case CleanPlain:
        return text;
    case Plain:
        return ZDir::cleanPath(text);
    case Special:
        break;
    }
    return Option::fixPathString(text,
        Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators);
}

const ZString &DepFileName::local() const
{
    if (!null && localName.isNull())
        localName = localForm(given);
    return localName;
}
