// VCEventTool: a build event (pre-build, pre-link or post-build) of a build
// configuration: command lines run at that point of the build. The three events
// differ only in their name, which the subclasses pass on; ToolName is "VC", the
// event name and "Tool". No event translates options.
#ifndef VCEVENTTOOL_H
#define VCEVENTTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCEventTool : public VCToolBase
{
public:
    explicit VCEventTool(const ZString &eventName);

    bool parseOption(const char *option) override;

    ZStringList CommandLine;
    ZString Description;
    TriState ExcludedFromBuild = TriState::Unset; // the event does not run
    ZString EventName;
    ZString ToolName; // written as "Name"
    ZString ToolPath; // written as "Path"
};

class VCPostBuildEventTool : public VCEventTool
{
public:
    VCPostBuildEventTool();
};

class VCPreBuildEventTool : public VCEventTool
{
public:
    VCPreBuildEventTool();
};

class VCPreLinkEventTool : public VCEventTool
{
public:
    VCPreLinkEventTool();
};

#endif // VCEVENTTOOL_H
