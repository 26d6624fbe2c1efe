#include "generators/depfilename.h"

#include "option.h"

DepFileName::DepFileName(const ZString &name) : null(name.isNull()), given(name)
{
    const int size = name.size();
    if (size >= 2 && name.at(0) == ZChar('"') && name.at(size - 1) == ZChar('"'))
        given = name.mid(1, size - 2);
}

const ZString &DepFileName::local() const
{
    if (!null && localName.isNull())
        localName = Option::fixPathString(given,
            Option::FixPathExpandEnvVars | Option::FixPathClean
                | Option::FixPathToNormalSeparators);
    return localName;
}
