// VCMIDLTool: the settings of the Visual Studio interface-definition compiler
// (MIDL) for one build configuration; it exists only as the `idl` of a
// VCConfiguration, which sets its defaults and its `config` back-reference.
// parseOption translates a MIDL command-line option, recognised by its exact name;
// unlike the compiler and the linker it keeps only the options it knows and drops
// the others.
//
// Fields carry Visual Studio's property names; fields used only by the MSBuild
// writer are marked so. DefaultCharType, EnableErrorChecks and WarningLevel are
// always written.
#ifndef VCMIDLTOOL_H
#define VCMIDLTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCConfiguration;

class VCMIDLTool : public VCToolBase
{
public:
    bool parseOption(const char *option) override;

    ZStringList AdditionalIncludeDirectories;
    ZStringList AdditionalOptions;
    ZStringList CPreprocessOptions;
    int DefaultCharType = 0;
    ZString DLLDataFileName;
    int EnableErrorChecks = 1;
    TriState ErrorCheckAllocations = TriState::Unset;
    TriState ErrorCheckBounds = TriState::Unset;
    TriState ErrorCheckEnumRange = TriState::Unset;
    TriState ErrorCheckRefPointers = TriState::Unset;
    TriState ErrorCheckStubData = TriState::Unset;
    ZStringList FullIncludePath;
    TriState GenerateStublessProxies = TriState::Unset;
    TriState GenerateTypeLibrary = TriState::Unset;
    ZString HeaderFileName;
    TriState IgnoreStandardIncludePath = TriState::Unset;
    ZString InterfaceIdentifierFileName;
    TriState MkTypLibCompatible = TriState::Unset;
    ZString OutputDirectory;
    ZStringList PreprocessorDefinitions;
    ZString ProxyFileName;
    ZString RedirectOutputAndErrors;
    int StructMemberAlignment = 0;
    TriState SuppressStartupBanner = TriState::Unset;
    int TargetEnvironment = 0;
    ZString TypeLibraryName;
    ZStringList UndefinePreprocessorDefinitions;
    TriState ValidateParameters = TriState::Unset;
    TriState WarnAsError = TriState::Unset;
    int WarningLevel = 0;
    TriState ApplicationConfigurationMode = TriState::Unset; // MSBuild only
    ZString GenerateClientFiles; // MSBuild only
    ZString ClientStubFile; // MSBuild only
    ZString TypeLibFormat; // MSBuild only
    TriState ValidateAllParameters = TriState::Unset; // MSBuild only
    TriState SuppressCompilerWarnings = TriState::Unset; // MSBuild only
    ZString GenerateServerFiles; // MSBuild only
    ZString ServerStubFile; // MSBuild only
    zint64 LocaleID = -1; // MSBuild only
    VCConfiguration *config = nullptr;

private:
    friend struct VCConfigurationData;
    VCMIDLTool() = default;
};

#endif // VCMIDLTOOL_H
