/*
 * Answers false to each option, so parseOptions leaves the fields unchanged.
 */
#include "vcresourcecompilertool.h"

VCResourceCompilerTool::VCResourceCompilerTool()
    : PreprocessorDefinitions(ZStringList() << ZStringLiteral("NDEBUG"))
{ }

bool VCResourceCompilerTool::parseOption(const char *)
{
    return false;
}
