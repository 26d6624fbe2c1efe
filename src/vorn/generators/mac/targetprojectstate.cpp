// The hand-over between the sections of the Xcode application and library writer.
#include "generators/mac/targetprojectstate.h"

TargetProjectState::TargetProjectState()
{
    levels << ProString("PROJECT") << ProString("TARGET");
}

void TargetProjectState::configurationWritten(
    const ZString &configuration, bool release, bool debugBuild)
{
    if (isOfBuildKind(release, debugBuild))
        defaultConfiguration = configuration;
}
