// VCCLCompilerTool: the settings of the Visual Studio compiler (cl) for one build
// configuration or, as a filter's per-file tool, for one file. parseOption
// translates a cl command-line option into these settings; what has no setting of
// its own goes verbatim into AdditionalOptions, so nothing given is lost.
//
// Fields carry Visual Studio's property names. Numbers hold Visual Studio's own
// values; their unset values are those of the project writers (not always the
// default set here: six defaults are real settings that a fresh tool writes).
// Fields used only by the MSBuild writer are marked so. `config` is a non-owning
// back-reference to the configuration whose CompilerVersion and warning switch the
// translation reads; whoever owns the tool sets it before translating or writing.
#ifndef VCCLCOMPILERTOOL_H
#define VCCLCOMPILERTOOL_H

#include "vctoolbase.h"

#include "zstringlist.h"

class VCConfiguration;

class VCCLCompilerTool : public VCToolBase
{
public:
    VCCLCompilerTool() = default;
    VCCLCompilerTool(const VCCLCompilerTool &) = default;
    VCCLCompilerTool(VCCLCompilerTool &&) = default;
    VCCLCompilerTool &operator=(const VCCLCompilerTool &) = default;
    // Takes the lists (leaving the source's empty), exchanges the strings with the
    // source and copies the rest.
    VCCLCompilerTool &operator=(VCCLCompilerTool &&) = default;

    bool parseOption(const char *option) override;

    ZStringList AdditionalIncludeDirectories;
    ZStringList AdditionalOptions;
    ZStringList AdditionalUsingDirectories;
    ZString AssemblerListingLocation;
    int AssemblerOutput = 0;
    int BasicRuntimeChecks = 0;
    int BrowseInformation = 0;
    ZString BrowseInformationFile;
    TriState BufferSecurityCheck = TriState::Unset;
    int CallingConvention = -1;
    int CompileAs = 0;
    int CompileAsManaged = -1;
    TriState CompileAsWinRT = TriState::Unset; // MSBuild only
    TriState CompileOnly = TriState::Unset;
    int DebugInformationFormat = 0;
    TriState DefaultCharIsUnsigned = TriState::Unset;
    TriState Detect64BitPortabilityProblems = TriState::Unset;
    TriState DisableLanguageExtensions = TriState::Unset;
    ZStringList DisableSpecificWarnings;
    int EnableEnhancedInstructionSet = 0;
    TriState EnableFiberSafeOptimizations = TriState::Unset;
    TriState EnableFunctionLevelLinking = TriState::Unset;
    TriState EnableIntrinsicFunctions = TriState::Unset;
    int ExceptionHandling = -1;
    TriState ExpandAttributedSource = TriState::Unset;
    int FavorSizeOrSpeed = 0;
    int FloatingPointModel = -1;
    TriState FloatingPointExceptions = TriState::Unset;
    TriState ForceConformanceInForLoopScope = TriState::Unset;
    ZStringList ForcedIncludeFiles;
    ZStringList ForcedUsingFiles;
    int GeneratePreprocessedFile = 0;
    TriState PreprocessSuppressLineNumbers = TriState::Unset; // MSBuild only
    TriState GlobalOptimizations = TriState::Unset;
    TriState IgnoreStandardIncludePath = TriState::Unset;
    TriState ImproveFloatingPointConsistency = TriState::Unset;
    int InlineFunctionExpansion = 3;
    TriState KeepComments = TriState::Unset;
    ZString LanguageStandard; // MSBuild only: stdcpp14, stdcpp17, stdcpp20, stdcpplatest
    ZString LanguageStandard_C; // MSBuild only: stdc11, stdc17
    TriState MinimalRebuild = TriState::Unset;
    ZString ObjectFile;
    TriState OmitDefaultLibName = TriState::Unset; // MSBuild only
    TriState OmitFramePointers = TriState::Unset;
    TriState OpenMP = TriState::Unset;
    int Optimization = 4;
    int OptimizeForProcessor = 0;
    TriState OptimizeForWindowsApplication = TriState::Unset;
    ZString OutputFile;
    ZString PrecompiledHeaderFile;
    ZString PrecompiledHeaderThrough;
    ZStringList PreprocessorDefinitions;
    ZString ProgramDataBaseFileName = ZString::fromLatin1("", 0);
    int RuntimeLibrary = 0;
    TriState RuntimeTypeInfo = TriState::Unset;
    TriState ShowIncludes = TriState::Unset;
    TriState SmallerTypeCheck = TriState::Unset;
    TriState StringPooling = TriState::Unset;
    int StructMemberAlignment = 0;
    TriState SuppressStartupBanner = TriState::Unset;
    TriState TreatWChar_tAsBuiltInType = TriState::Unset;
    TriState TurnOffAssemblyGeneration = TriState::Unset;
    TriState UndefineAllPreprocessorDefinitions = TriState::Unset;
    ZStringList UndefinePreprocessorDefinitions;
    int UsePrecompiledHeader = -1;
    TriState UseUnicodeForAssemblerListing = TriState::Unset; // MSBuild only
    ZStringList TreatSpecificWarningsAsErrors; // MSBuild only
    TriState WarnAsError = TriState::Unset;
    int WarningLevel = 0;
    TriState WholeProgramOptimization = TriState::Unset;
    int CompileForArchitecture = -1;
    TriState InterworkCalls = TriState::Unset;
    TriState EnablePREfast = TriState::Unset; // MSBuild only
    TriState UseFullPaths = TriState::Unset; // MSBuild only
    TriState MultiProcessorCompilation = TriState::Unset; // MSBuild only
    ZString ProcessorNumber; // MSBuild only
    TriState GenerateXMLDocumentationFiles = TriState::Unset; // MSBuild only
    ZString XMLDocumentationFileName; // MSBuild only
    ZString ErrorReporting; // MSBuild only
    TriState CreateHotpatchableImage = TriState::Unset; // MSBuild only
    ZString PreprocessOutputPath; // MSBuild only
    VCConfiguration *config = nullptr;
};

#endif // VCCLCOMPILERTOOL_H
