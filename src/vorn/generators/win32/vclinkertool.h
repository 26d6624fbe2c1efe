// VCLinkerTool: the settings of the Visual Studio linker (link) for one build
// configuration; it exists only as the `linker` of a VCConfiguration, which sets
// its defaults and its `config` back-reference. parseOption translates a link
// command-line option, recognised by its exact name, into these settings; an
// option without a setting of its own goes verbatim into AdditionalOptions.
//
// Fields carry Visual Studio's property names; fields used only by the MSBuild
// writer are marked so. The 64-bit sizes are unset at -1, TypeLibraryResourceID at
// 0. IgnoreImportLibrary starts as Yes: a fresh linker writes it.
#ifndef VCLINKERTOOL_H
#define VCLINKERTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCConfiguration;

class VCLinkerTool : public VCToolBase
{
public:
    bool parseOption(const char *option) override;

    ZStringList AdditionalDependencies;
    ZStringList AdditionalLibraryDirectories;
    ZStringList AdditionalOptions;
    ZStringList AddModuleNamesToAssembly;
    ZString BaseAddress;
    TriState DataExecutionPrevention = TriState::Unset;
    ZStringList DelayLoadDLLs;
    int EnableCOMDATFolding = 0;
    ZString EntryPointSymbol;
    ZStringList ForceSymbolReferences;
    ZString FunctionOrder;
    TriState GenerateDebugInformation = TriState::Unset;
    bool DebugFastLink = false; // MSBuild only
    TriState GenerateMapFile = TriState::Unset;
    zint64 HeapCommitSize = -1;
    zint64 HeapReserveSize = -1;
    TriState IgnoreAllDefaultLibraries = TriState::Unset;
    ZStringList IgnoreDefaultLibraryNames;
    TriState IgnoreEmbeddedIDL = TriState::Unset;
    TriState IgnoreImportLibrary = TriState::Yes;
    TriState ImageHasSafeExceptionHandlers = TriState::Unset; // MSBuild only
    ZString ImportLibrary;
    int LargeAddressAware = 0;
    TriState LinkDLL = TriState::Unset;
    int LinkIncremental = 0;
    int LinkTimeCodeGeneration = 0;
    ZString LinkToManagedResourceFile;
    TriState MapExports = TriState::Unset;
    ZString MapFileName;
    TriState MapLines = TriState::Unset;
    ZString MergedIDLBaseFileName;
    ZString MergeSections;
    ZString MidlCommandFile;
    ZString ModuleDefinitionFile;
    int OptimizeForWindows98 = 0;
    int OptimizeReferences = 0;
    ZString OutputFile;
    ZString ProgramDatabaseFile;
    TriState RandomizedBaseAddress = TriState::Unset;
    TriState RegisterOutput = TriState::Unset;
    TriState ResourceOnlyDLL = TriState::Unset;
    TriState SetChecksum = TriState::Unset;
    int ShowProgress = 0;
    zint64 StackCommitSize = -1;
    zint64 StackReserveSize = -1;
    ZString StripPrivateSymbols;
    int SubSystem = 0;
    TriState SupportUnloadOfDelayLoadedDLL = TriState::Unset;
    TriState SuppressStartupBanner = TriState::Unset;
    TriState SwapRunFromCD = TriState::Unset;
    TriState SwapRunFromNet = TriState::Unset;
    int TargetMachine = 0;
    int TerminalServerAware = 0;
    TriState TreatLinkerWarningAsErrors = TriState::Unset; // MSBuild only
    TriState TurnOffAssemblyGeneration = TriState::Unset;
    ZString TypeLibraryFile;
    zint64 TypeLibraryResourceID = 0;
    ZString Version;
    TriState GenerateManifest = TriState::Unset;
    ZStringList AdditionalManifestDependencies; // MSBuild only
    ZString ManifestFile; // MSBuild only
    TriState EnableUAC = TriState::Unset; // MSBuild only
    ZString UACExecutionLevel; // MSBuild only
    TriState UACUIAccess = TriState::Unset; // MSBuild only
    zint64 SectionAlignment = -1; // MSBuild only
    TriState PreventDllBinding = TriState::Unset; // MSBuild only
    TriState AllowIsolation = TriState::Unset; // MSBuild only
    TriState AssemblyDebug = TriState::Unset; // MSBuild only
    ZStringList AssemblyLinkResource; // MSBuild only
    ZString CLRImageType; // MSBuild only
    ZString CLRSupportLastError; // MSBuild only
    ZString CLRThreadAttribute; // MSBuild only
    TriState CLRUnmanagedCodeCheck = TriState::Unset; // MSBuild only
    TriState DelaySign = TriState::Unset; // MSBuild only
    ZString KeyContainer; // MSBuild only
    ZString KeyFile; // MSBuild only
    ZString LinkErrorReporting; // MSBuild only
    TriState GenerateWindowsMetadata = TriState::Unset; // MSBuild only
    ZString WindowsMetadataFile; // MSBuild only
    VCConfiguration *config = nullptr;

private:
    friend struct VCConfigurationData;
    VCLinkerTool() = default;
};

#endif // VCLINKERTOOL_H
