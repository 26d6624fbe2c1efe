// TargetProjectState: what the sections of the Xcode generator's application
// and library writer hand on to one another besides project variables: the
// levels each build configuration is written for, and the configuration that
// the configuration lists name as their default.
//
// Invariants: the levels are "PROJECT" then "TARGET", from construction on; the
// default is empty until a configuration of the kind the project builds (debug
// or release) has been written, and then names the last such one.
#ifndef TARGETPROJECTSTATE_H
#define TARGETPROJECTSTATE_H

#include "prostringlist.h"
#include "zstring.h"

class TargetProjectState
{
public:
    TargetProjectState();

    // The levels, in the order their objects are written.
    const ProStringList &configGroups() const { return levels; }
    // Notes a configuration written (release or not) for a project that builds
    // for debugging or not.
    void configurationWritten(const ZString &configuration, bool release, bool debugBuild);
    // Whether a configuration (release or not) is of the kind a project that
    // builds for debugging or not builds: the default is the last such one. The
    // "subdirs" project's configuration list follows the same rule.
    static bool isOfBuildKind(bool release, bool debugBuild) { return debugBuild != release; }
    const ZString &defaultConfigName() const { return defaultConfiguration; }

private:
    ProStringList levels;
    ZString defaultConfiguration;
};

#endif // TARGETPROJECTSTATE_H
