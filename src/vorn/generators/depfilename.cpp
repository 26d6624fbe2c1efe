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

ZString DepFileName::localForm(const ZString &text)
{
    // Most scanned names are plain: cleaning is all the fixer would do to them
    // (and an already clean name comes back as it is).
    if (!isSpecial(text))
        return ZDir::cleanPath(text);
    return Option::fixPathString(text,
        Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators);
}

const ZString &DepFileName::local() const
{
    if (!null && localName.isNull())
        localName = localForm(given);
    return localName;
}
