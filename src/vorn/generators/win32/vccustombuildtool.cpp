/*
 * Gives the step its fixed tool name and refuses every option.
 */
#include "vccustombuildtool.h"

VCCustomBuildTool::VCCustomBuildTool() : ToolName(ZStringLiteral("VCCustomBuildTool")) { }

bool VCCustomBuildTool::parseOption(const char *)
{
    return false;
}
