// The "ClCompile" element of the MSBuild writer: the compiler settings of one
// configuration, one child element per setting that has a value, always in the
// same order.
#include "vcxprojectwriter.h"

#include "vcconfiguration.h"

namespace {

// The model keeps BrowseInformation and GeneratePreprocessedFile as numbers with
// two forms of "on"; MSBuild has a plain switch for each.
TriState switchOfThreeValues(int value)
{
    switch (value) {
    case 0:
        return TriState::No;
    case 1:
    case 2:
        return TriState::Yes;
    default:
        return TriState::Unset;
    }
}

// Definitions reach the model with their quotes escaped for the command line;
// MSBuild quotes them itself, so the backslashes would end up in the value.
ZStringList unescapedDefinitions(const ZStringList &definitions)
{
    ZStringList result = definitions;
    for (ZString &definition : result)
        definition.replace(ZLatin1String("\\\""), ZLatin1String("\""));
    return result;
}

} // namespace

void VCXProjectWriter::write(XmlOutput &xml, const VCCLCompilerTool &tool)
{
    // A tool that belongs to no configuration is written as for an unknown version.
    const int version = tool.config ? tool.config->CompilerVersion : int(MsvcVersionUnknown);
    // Before 11.0 a disabled debug format is left to the tools' default.
    const char *const noDebugInformation = version > MsvcVersion10_0 ? "None" : nullptr;

    xml << XmlItem::openTag(ZStringLiteral("ClCompile"))
        << listElement("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ";")
        << listElement("AdditionalOptions", tool.AdditionalOptions, " ")
        << listElement("AdditionalUsingDirectories", tool.AdditionalUsingDirectories, ";")
        << textElement("AssemblerListingLocation", tool.AssemblerListingLocation)
        << enumElement("AssemblerOutput", tool.AssemblerOutput,
               { nullptr, "AssemblyCode", "All", "AssemblyAndMachineCode",
                   "AssemblyAndSourceCode" })
        << enumElement("BasicRuntimeChecks", tool.BasicRuntimeChecks,
               { nullptr, "StackFrameRuntimeCheck", "UninitializedLocalUsageCheck",
                   "EnableFastChecks" })
        << boolElement("BrowseInformation", switchOfThreeValues(tool.BrowseInformation))
        << textElement("BrowseInformationFile", tool.BrowseInformationFile)
        << boolElement("BufferSecurityCheck", tool.BufferSecurityCheck)
        << enumElement(
               "CallingConvention", tool.CallingConvention, { "Cdecl", "FastCall", "StdCall" })
        << enumElement("CompileAs", tool.CompileAs, { nullptr, "CompileAsC", "CompileAsCpp" })
        << enumElement("CompileAsManaged", tool.CompileAsManaged,
               { nullptr, "true", "Pure", "Safe", "OldSyntax" })
        << boolElement("CompileAsWinRT", tool.CompileAsWinRT)
        << boolElement("CreateHotpatchableImage", tool.CreateHotpatchableImage)
        << enumElement("DebugInformationFormat", tool.DebugInformationFormat,
               { noDebugInformation, "OldStyle", nullptr, "ProgramDatabase", "EditAndContinue" })
        << boolElement("DisableLanguageExtensions", tool.DisableLanguageExtensions)
        << listElement("DisableSpecificWarnings", tool.DisableSpecificWarnings, ";")
        << enumElement("EnableEnhancedInstructionSet", tool.EnableEnhancedInstructionSet,
               { nullptr, "StreamingSIMDExtensions", "StreamingSIMDExtensions2" })
        << boolElement("EnableFiberSafeOptimizations", tool.EnableFiberSafeOptimizations)
        << boolElement("EnablePREfast", tool.EnablePREfast)
        << textElement("ErrorReporting", tool.ErrorReporting)
        << enumElement("ExceptionHandling", tool.ExceptionHandling, { "false", "Sync", "Async" })
        << boolElement("ExpandAttributedSource", tool.ExpandAttributedSource)
        << enumElement("FavorSizeOrSpeed", tool.FavorSizeOrSpeed, { nullptr, "Speed", "Size" })
        << boolElement("FloatingPointExceptions", tool.FloatingPointExceptions)
        << enumElement(
               "FloatingPointModel", tool.FloatingPointModel, { "Precise", "Strict", "Fast" })
        << boolElement("ForceConformanceInForLoopScope", tool.ForceConformanceInForLoopScope)
        << listElement("ForcedIncludeFiles", tool.ForcedIncludeFiles, ";")
        << listElement("ForcedUsingFiles", tool.ForcedUsingFiles, ";")
        << boolElement("FunctionLevelLinking", tool.EnableFunctionLevelLinking)
        << boolElement("GenerateXMLDocumentationFiles", tool.GenerateXMLDocumentationFiles)
        << boolElement("IgnoreStandardIncludePath", tool.IgnoreStandardIncludePath)
        << enumElement("InlineFunctionExpansion", tool.InlineFunctionExpansion,
               { "Disabled", "OnlyExplicitInline", "AnySuitable" })
        << boolElement("IntrinsicFunctions", tool.EnableIntrinsicFunctions)
        << textElement("LanguageStandard", tool.LanguageStandard)
        << textElement("LanguageStandard_C", tool.LanguageStandard_C)
        << boolElement("MinimalRebuild", tool.MinimalRebuild)
        << boolElement("MultiProcessorCompilation", tool.MultiProcessorCompilation)
        << textElement("ObjectFileName", tool.ObjectFile)
        << boolElement("OmitDefaultLibName", tool.OmitDefaultLibName)
        << boolElement("OmitFramePointers", tool.OmitFramePointers)
        << boolElement("OpenMPSupport", tool.OpenMP)
        << enumElement(
               "Optimization", tool.Optimization, { "Disabled", "MinSpace", "MaxSpeed", "Full" })
        // The automatic mode (2) has no MSBuild form.
        << enumElement("PrecompiledHeader", tool.UsePrecompiledHeader,
               { "NotUsing", "Create", nullptr, "Use" })
        // The model names the header by its ".vcproj" attribute and the ".pch" file
        // by PrecompiledHeaderFile; MSBuild calls the header PrecompiledHeaderFile.
        << textElement("PrecompiledHeaderFile", tool.PrecompiledHeaderThrough)
        << textElement("PrecompiledHeaderOutputFile", tool.PrecompiledHeaderFile)
        << boolElement("PreprocessKeepComments", tool.KeepComments)
        << listElement(
               "PreprocessorDefinitions", unescapedDefinitions(tool.PreprocessorDefinitions), ";")
        << textElement("PreprocessOutputPath", tool.PreprocessOutputPath)
        << boolElement("PreprocessSuppressLineNumbers", tool.PreprocessSuppressLineNumbers)
        << boolElement("PreprocessToFile", switchOfThreeValues(tool.GeneratePreprocessedFile));

    // From 11.0 on, an empty program-database name with debug information off is
    // written as an empty element, which keeps the tools' default name out.
    if (version >= MsvcVersion11_0 && tool.DebugInformationFormat == 0
        && tool.ProgramDataBaseFileName.isEmpty())
        xml << XmlItem::tagWithValue(ZStringLiteral("ProgramDataBaseFileName"), ZString());
    else
        xml << textElement("ProgramDataBaseFileName", tool.ProgramDataBaseFileName);

    xml << textElement("ProcessorNumber", tool.ProcessorNumber)
        // The single-threaded libraries (4 and 5) have no MSBuild form.
        << enumElement("RuntimeLibrary", tool.RuntimeLibrary,
               { "MultiThreaded", "MultiThreadedDebug", "MultiThreadedDLL",
                   "MultiThreadedDebugDLL" })
        << boolElement("RuntimeTypeInfo", tool.RuntimeTypeInfo)
        << boolElement("ShowIncludes", tool.ShowIncludes)
        << boolElement("SmallerTypeCheck", tool.SmallerTypeCheck)
        << boolElement("StringPooling", tool.StringPooling)
        << enumElement("StructMemberAlignment", tool.StructMemberAlignment,
               { nullptr, "1Byte", "2Bytes", "4Bytes", "8Bytes", "16Bytes" })
        << boolElement("SuppressStartupBanner", tool.SuppressStartupBanner)
        << listElement("TreatSpecificWarningsAsErrors", tool.TreatSpecificWarningsAsErrors, ";")
        << boolElement("TreatWarningAsError", tool.WarnAsError)
        << boolElement("TreatWChar_tAsBuiltInType", tool.TreatWChar_tAsBuiltInType)
        << boolElement(
               "UndefineAllPreprocessorDefinitions", tool.UndefineAllPreprocessorDefinitions)
        << listElement("UndefinePreprocessorDefinitions", tool.UndefinePreprocessorDefinitions, ";")
        << boolElement("UseFullPaths", tool.UseFullPaths)
        << boolElement("UseUnicodeForAssemblerListing", tool.UseUnicodeForAssemblerListing)
        << enumElement("WarningLevel", tool.WarningLevel,
               { "TurnOffAllWarnings", "Level1", "Level2", "Level3", "Level4" })
        << boolElement("WholeProgramOptimization", tool.WholeProgramOptimization)
        << textElement("XMLDocumentationFileName", tool.XMLDocumentationFileName)
        << XmlItem::close(ZStringLiteral("ClCompile"));
}
