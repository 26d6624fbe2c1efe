/*
 * Derives both names of a build event from one string and refuses every option.
 */
#include "vceventtool.h"

// "PreLinkEvent" stays as EventName and makes the ToolName "VCPreLinkEventTool".
VCEventTool::VCEventTool(const ZString &eventName)
    : EventName(eventName), ToolName(ZStringLiteral("VC") + eventName + ZStringLiteral("Tool"))
{ }

bool VCEventTool::parseOption(const char *)
{
    return false;
}

VCPostBuildEventTool::VCPostBuildEventTool() : VCEventTool(ZStringLiteral("PostBuildEvent")) { }

VCPreBuildEventTool::VCPreBuildEventTool() : VCEventTool(ZStringLiteral("PreBuildEvent")) { }

VCPreLinkEventTool::VCPreLinkEventTool() : VCEventTool(ZStringLiteral("PreLinkEvent")) { }
