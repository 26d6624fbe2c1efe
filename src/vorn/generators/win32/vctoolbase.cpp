#include "vctoolbase.h"

#include "prostringlist.h"

void VCToolBase::parseOptions(const ProStringList &options)
{
    for (const ProString &option : options)
        parseOption(option.toLatin1().constData());
}
