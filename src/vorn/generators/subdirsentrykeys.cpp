/*
 * Chooses between two variable names for a setting of one SUBDIRS value. The constructor works out
 * both stems once; key() adds a suffix and asks the project which name has a value.
 */
#include "generators/subdirsentrykeys.h"

#include "vornproject.h"

SubdirsEntryKeys::SubdirsEntryKeys(
    const VornProject *project, const ZString &value, Spelling preferred)
    : project(project)
{
    const ZString dashedValue = dashed(value);
    preferredStem = preferred == Dashed ? dashedValue : value;
    if (dashedValue != value)
        otherStem = preferred == Dashed ? value : dashedValue;
}

ProKey SubdirsEntryKeys::key(const char *suffix) const
{
    const ProKey preferredKey(preferredStem + ZLatin1String(suffix));
    // A value such as lib_2 is its own dashed form, so otherStem is null and the preferred key is
    // returned without asking the project.
    if (otherStem.isNull() || !project->values(preferredKey).isEmpty())
        return preferredKey;
    const ProKey otherKey(otherStem + ZLatin1String(suffix));
    return project->values(otherKey).isEmpty() ? preferredKey : otherKey;
}

ZString SubdirsEntryKeys::dashed(const ZString &text)
{
    ZString result = text;
    ZChar *units = result.data();
    for (int i = 0; i < result.size(); ++i) {
        const ushort c = units[i].unicode();
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_';
        if (!kept)
            units[i] = ZChar('-');
    }
    return result;
}
