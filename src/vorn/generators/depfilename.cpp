#include "generators/depfilename.h"

#include "option.h"

#include "zdir.h"

namespace {

// Whether the text holds nothing that the path fixer's environment expansion,
// separator change or quote removal would act on. Most scanned names are plain
// relative or absolute paths: for them the local form is the cleaned text, worked
// out here without the fixer's cache lookup (keyed on the text and the working
// directory, which costs more than the cleaning of a clean path).
bool onlyNeedsCleaning(const ZString &text)
{
    const ZChar *units = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const ushort unit = units[i].unicode();
        if (unit == '$' || unit == '\\' || unit == '"' || unit == '\'')
            return false;
    }
    return true;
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
    if (onlyNeedsCleaning(text))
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
