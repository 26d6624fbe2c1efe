// VCResourceCompilerTool: the resource compiler (rc) settings of a build
// configuration. It translates no options; the generators set its fields directly.
// PreprocessorDefinitions starts with NDEBUG.
#ifndef VCRESOURCECOMPILERTOOL_H
#define VCRESOURCECOMPILERTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCResourceCompilerTool : public VCToolBase
{
public:
    VCResourceCompilerTool();

    bool parseOption(const char *option) override;

    ZStringList AdditionalIncludeDirectories;
    ZStringList AdditionalOptions;
    int Culture = 0; // language identifier of the resources; 0 not set
    ZStringList FullIncludePath;
    TriState IgnoreStandardIncludePath = TriState::Unset;
    ZStringList PreprocessorDefinitions;
    ZString ResourceOutputFileName;
    int ShowProgress = 0; // 0 not set
    ZString ToolPath; // written as "Path"
    TriState SuppressStartupBanner = TriState::Unset; // MSBuild only
};

#endif // VCRESOURCECOMPILERTOOL_H
