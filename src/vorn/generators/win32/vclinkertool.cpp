#include "vclinkertool.h"

bool VCLinkerTool::parseOption(const char *option)
{
    AdditionalOptions.append(ZString::fromLatin1(option));
    return true;
}
