// VCCustomBuildTool: the custom build step of one file, which a file group fills
// from the extra compilers that take the file. It translates no options. `config`
// is a non-owning back-reference for the MSBuild writer, null until set.
#ifndef VCCUSTOMBUILDTOOL_H
#define VCCUSTOMBUILDTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCConfiguration;

class VCCustomBuildTool : public VCToolBase
{
public:
    VCCustomBuildTool();

    bool parseOption(const char *option) override;

    ZStringList AdditionalDependencies; // inputs the step depends on
    ZStringList CommandLine; // the command lines, run in order
    ZString Description; // shown while the step runs
    ZStringList Outputs; // files the step makes
    ZString ToolName; // written as "Name"
    ZString ToolPath; // written as "Path"
    VCConfiguration *config = nullptr;
};

#endif // VCCUSTOMBUILDTOOL_H
