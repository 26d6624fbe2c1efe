// The ".vcproj" elements of the tools with option translation: compiler, linker
// and MIDL compiler.
#include "vcprojectwriter.h"

#include "vcconfiguration.h"

namespace {

// UsePrecompiledHeader is kept with the numbers of 7.x (0 none, 1 create,
// 2 automatic, 3 use); 8.0 dropped "automatic" and numbers "use" 2.
int precompiledHeaderNumber(int stored, int versionCode)
{
    if (versionCode < MsvcVersion8_0)
        return stored;
    if (stored == 2)
        return 0;
    if (stored == 3)
        return 2;
    return stored;
}

} // namespace

void VCProjectWriter::write(XmlOutput &xml, const VCCLCompilerTool &tool)
{
    Z_ASSERT(tool.config);
    const int version = tool.config->CompilerVersion;
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCCLCompilerTool");
    xml << xmlAttribute("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ",");
    xml << xmlAttribute("AdditionalOptions", tool.AdditionalOptions, " ");
    xml << xmlAttribute("AdditionalUsingDirectories", tool.AdditionalUsingDirectories, ",");
    xml << xmlAttribute("AssemblerListingLocation", tool.AssemblerListingLocation);
    xml << xmlAttribute("AssemblerOutput", tool.AssemblerOutput, 0);
    xml << xmlAttribute("BasicRuntimeChecks", tool.BasicRuntimeChecks, 0);
    xml << xmlAttribute("BrowseInformation", tool.BrowseInformation, 0);
    xml << xmlAttribute("BrowseInformationFile", tool.BrowseInformationFile);
    xml << xmlAttribute("BufferSecurityCheck", tool.BufferSecurityCheck);
    xml << xmlAttribute("CallingConvention", tool.CallingConvention, -1);
    xml << xmlAttribute("CompileAs", tool.CompileAs, 0);
    xml << xmlAttribute("CompileAsManaged", tool.CompileAsManaged, -1);
    xml << xmlAttribute("CompileOnly", tool.CompileOnly);
    xml << xmlAttribute("DebugInformationFormat", tool.DebugInformationFormat, -1);
    xml << xmlAttribute("DefaultCharIsUnsigned", tool.DefaultCharIsUnsigned);
    xml << xmlAttribute("Detect64BitPortabilityProblems", tool.Detect64BitPortabilityProblems);
    xml << xmlAttribute("DisableLanguageExtensions", tool.DisableLanguageExtensions);
    xml << xmlAttribute("DisableSpecificWarnings", tool.DisableSpecificWarnings, ",");
    xml << xmlAttribute("EnableEnhancedInstructionSet", tool.EnableEnhancedInstructionSet, 0);
    xml << xmlAttribute("EnableFiberSafeOptimizations", tool.EnableFiberSafeOptimizations);
    xml << xmlAttribute("EnableFunctionLevelLinking", tool.EnableFunctionLevelLinking);
    xml << xmlAttribute("EnableIntrinsicFunctions", tool.EnableIntrinsicFunctions);
    xml << xmlAttribute(tool.ExceptionHandling, version);
    xml << xmlAttribute("ExpandAttributedSource", tool.ExpandAttributedSource);
    xml << xmlAttribute("FavorSizeOrSpeed", tool.FavorSizeOrSpeed, 0);
    xml << xmlAttribute("FloatingPointModel", tool.FloatingPointModel, -1);
    xml << xmlAttribute("FloatingPointExceptions", tool.FloatingPointExceptions);
    xml << xmlAttribute("ForceConformanceInForLoopScope", tool.ForceConformanceInForLoopScope);
    xml << xmlAttribute("ForcedIncludeFiles", tool.ForcedIncludeFiles, ",");
    xml << xmlAttribute("ForcedUsingFiles", tool.ForcedUsingFiles, ",");
    xml << xmlAttribute("GeneratePreprocessedFile", tool.GeneratePreprocessedFile, -1);
    xml << xmlAttribute("GlobalOptimizations", tool.GlobalOptimizations);
    xml << xmlAttribute("IgnoreStandardIncludePath", tool.IgnoreStandardIncludePath);
    xml << xmlAttribute("ImproveFloatingPointConsistency", tool.ImproveFloatingPointConsistency);
    xml << xmlAttribute("InlineFunctionExpansion", tool.InlineFunctionExpansion, 3);
    xml << xmlAttribute("KeepComments", tool.KeepComments);
    xml << xmlAttribute("MinimalRebuild", tool.MinimalRebuild);
    xml << xmlAttribute("ObjectFile", tool.ObjectFile);
    xml << xmlAttribute("OmitFramePointers", tool.OmitFramePointers);
    xml << xmlAttribute("OpenMP", tool.OpenMP);
    xml << xmlAttribute("Optimization ", tool.Optimization, 5);
    xml << xmlAttribute("OptimizeForProcessor", tool.OptimizeForProcessor, 0);
    xml << xmlAttribute("OptimizeForWindowsApplication", tool.OptimizeForWindowsApplication);
    xml << xmlAttribute("OutputFile", tool.OutputFile);
    xml << xmlAttribute("PrecompiledHeaderFile", tool.PrecompiledHeaderFile);
    xml << xmlAttribute("PrecompiledHeaderThrough", tool.PrecompiledHeaderThrough);
    xml << xmlAttribute("PreprocessorDefinitions", tool.PreprocessorDefinitions, ",");
    // Written also when empty: an empty name is a setting of its own.
    if (!tool.ProgramDataBaseFileName.isNull())
        xml << XmlItem::attribute("ProgramDataBaseFileName", tool.ProgramDataBaseFileName);
    xml << xmlAttribute("RuntimeLibrary", tool.RuntimeLibrary, -1);
    xml << xmlAttribute("RuntimeTypeInfo", tool.RuntimeTypeInfo);
    xml << xmlAttribute("ShowIncludes", tool.ShowIncludes);
    xml << xmlAttribute("SmallerTypeCheck", tool.SmallerTypeCheck);
    xml << xmlAttribute("StringPooling", tool.StringPooling);
    xml << xmlAttribute("StructMemberAlignment", tool.StructMemberAlignment, 0);
    xml << xmlAttribute("SuppressStartupBanner", tool.SuppressStartupBanner);
    xml << xmlAttribute("TreatWChar_tAsBuiltInType", tool.TreatWChar_tAsBuiltInType);
    xml << xmlAttribute("TurnOffAssemblyGeneration", tool.TurnOffAssemblyGeneration);
    xml << xmlAttribute(
        "UndefineAllPreprocessorDefinitions", tool.UndefineAllPreprocessorDefinitions);
    xml << xmlAttribute(
        "UndefinePreprocessorDefinitions", tool.UndefinePreprocessorDefinitions, ",");
    xml << xmlAttribute(
        "UsePrecompiledHeader", precompiledHeaderNumber(tool.UsePrecompiledHeader, version), -1);
    xml << xmlAttribute("WarnAsError", tool.WarnAsError);
    xml << xmlAttribute("WarningLevel", tool.WarningLevel, -1);
    xml << xmlAttribute("WholeProgramOptimization", tool.WholeProgramOptimization);
    xml << xmlAttribute("CompileForArchitecture", tool.CompileForArchitecture, -1);
    xml << xmlAttribute("InterworkCalls", tool.InterworkCalls);

    xml << XmlItem::close("Tool");
}
