#include "vcclcompilertool.h"

bool VCCLCompilerTool::parseOption(const char *option)
{
    AdditionalOptions.append(ZString::fromLatin1(option));
    return true;
}
