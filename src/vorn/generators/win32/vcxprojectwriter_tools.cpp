// The smaller element groups of the MSBuild writer: the configuration property
// group, the build events and the librarian, resource-compiler and MIDL settings;
// and the two records that have no MSBuild form.
#include "vcxprojectwriter.h"

#include "vcconfiguration.h"
#include "vcfilter.h"

// Writes the MIDL settings straight from the tool, with no value derived beforehand. The tables
// translate by position, so entries must not be reordered or removed. StructMemberAlignment shows
// why the number is not the alignment itself: 3 picks "4" and 5 picks "16".
void VCXProjectWriter::write(XmlOutput &xml, const VCMIDLTool &tool)
{
    // DefaultCharType and WarningLevel have a name at position 0, so 0 is a real choice for them
    // ("Unsigned" and "0"); the tables that start with a null have none there. AdditionalOptions
    // and CPreprocessOptions are joined with spaces as command-line text, the other lists with
    // ";". LocaleID passes -1 as its last argument, which keeps 0 apart as a number of its own.
    xml << XmlItem::openTag(ZStringLiteral("Midl"))
        << listElement("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ";")
        << listElement("AdditionalOptions", tool.AdditionalOptions, " ")
        << boolElement("ApplicationConfigurationMode", tool.ApplicationConfigurationMode)
        << textElement("ClientStubFile", tool.ClientStubFile)
        << listElement("CPreprocessOptions", tool.CPreprocessOptions, " ")
        << enumElement("DefaultCharType", tool.DefaultCharType, { "Unsigned", "Signed", "Ascii" })
        << textElement("DLLDataFileName", tool.DLLDataFileName)
        << enumElement("EnableErrorChecks", tool.EnableErrorChecks, { nullptr, "None", "All" })
        << boolElement("ErrorCheckAllocations", tool.ErrorCheckAllocations)
        << boolElement("ErrorCheckBounds", tool.ErrorCheckBounds)
        << boolElement("ErrorCheckEnumRange", tool.ErrorCheckEnumRange)
        << boolElement("ErrorCheckRefPointers", tool.ErrorCheckRefPointers)
        << boolElement("ErrorCheckStubData", tool.ErrorCheckStubData)
        << textElement("GenerateClientFiles", tool.GenerateClientFiles)
        << textElement("GenerateServerFiles", tool.GenerateServerFiles)
        << boolElement("GenerateStublessProxies", tool.GenerateStublessProxies)
        << boolElement("GenerateTypeLibrary", tool.GenerateTypeLibrary)
        << textElement("HeaderFileName", tool.HeaderFileName)
        << boolElement("IgnoreStandardIncludePath", tool.IgnoreStandardIncludePath)
        << textElement("InterfaceIdentifierFileName", tool.InterfaceIdentifierFileName)
        << numberElement("LocaleID", tool.LocaleID, -1)
        << boolElement("MkTypLibCompatible", tool.MkTypLibCompatible)
        << textElement("OutputDirectory", tool.OutputDirectory)
        << listElement("PreprocessorDefinitions", tool.PreprocessorDefinitions, ";")
        << textElement("ProxyFileName", tool.ProxyFileName)
        << textElement("RedirectOutputAndErrors", tool.RedirectOutputAndErrors)
        << textElement("ServerStubFile", tool.ServerStubFile)
        << enumElement("StructMemberAlignment", tool.StructMemberAlignment,
               { nullptr, "1", "2", "4", "8", "16" })
        << boolElement("SuppressCompilerWarnings", tool.SuppressCompilerWarnings)
        << boolElement("SuppressStartupBanner", tool.SuppressStartupBanner)
        << enumElement("TargetEnvironment", tool.TargetEnvironment, { nullptr, "Win32", "X64" })
        << textElement("TypeLibFormat", tool.TypeLibFormat)
        << textElement("TypeLibraryName", tool.TypeLibraryName)
        << listElement("UndefinePreprocessorDefinitions", tool.UndefinePreprocessorDefinitions, ";")
        << boolElement("ValidateAllParameters", tool.ValidateAllParameters)
        << boolElement("WarnAsError", tool.WarnAsError)
        << enumElement("WarningLevel", tool.WarningLevel, { "0", "1", "2", "3", "4" })
        << XmlItem::close(ZStringLiteral("Midl"));
}

// Writes the librarian settings under the element name "Lib". Several elements share their names
// with the linker's, but the values come from the librarian tool alone, so a change to one tool
// does not reach the other.
void VCXProjectWriter::write(XmlOutput &xml, const VCLibrarianTool &tool)
{
    // IgnoreDefaultLibraryNames goes out as IgnoreSpecificDefaultLibraries, the same renaming as
    // in the linker element; the two should be kept alike.
    xml << XmlItem::openTag(ZStringLiteral("Lib"))
        << listElement("AdditionalDependencies", tool.AdditionalDependencies, ";")
        << listElement("AdditionalLibraryDirectories", tool.AdditionalLibraryDirectories, ";")
        << listElement("AdditionalOptions", tool.AdditionalOptions, " ")
        << listElement("ExportNamedFunctions", tool.ExportNamedFunctions, ";")
        << listElement("ForceSymbolReferences", tool.ForceSymbolReferences, ";")
        << boolElement("IgnoreAllDefaultLibraries", tool.IgnoreAllDefaultLibraries)
        << listElement("IgnoreSpecificDefaultLibraries", tool.IgnoreDefaultLibraryNames, ";")
        << textElement("ModuleDefinitionFile", tool.ModuleDefinitionFile)
        << textElement("OutputFile", tool.OutputFile)
        << boolElement("SuppressStartupBanner", tool.SuppressStartupBanner)
        << XmlItem::close(ZStringLiteral("Lib"));
}

// Writes the resource compiler settings. ShowProgress is a number in the model and a switch in the
// output: 1 and 2 give Yes, and anything else gives Unset, so an explicit false is never written.
void VCXProjectWriter::write(XmlOutput &xml, const VCResourceCompilerTool &tool)
{
    // Both progress forms of the model show as the one switch MSBuild has.
    const bool showProgress = tool.ShowProgress == 1 || tool.ShowProgress == 2;
    // Culture goes through uint before it is widened to 64 bits, so an identifier with its top bit
    // set stays positive instead of being sign-extended; 1033 stays 1033. A Culture of 0 matches
    // the last argument and stands for no culture.
    xml << XmlItem::openTag(ZStringLiteral("ResourceCompile"))
        << listElement("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ";")
        << listElement("AdditionalOptions", tool.AdditionalOptions, " ")
        // The culture is a language identifier, written in decimal like every number.
        << numberElement("Culture", zint64(uint(tool.Culture)), 0)
        << boolElement("IgnoreStandardIncludePath", tool.IgnoreStandardIncludePath)
        << listElement("PreprocessorDefinitions", tool.PreprocessorDefinitions, ";")
        << textElement("ResourceOutputFileName", tool.ResourceOutputFileName)
        << boolElement("ShowProgress", showProgress ? TriState::Yes : TriState::Unset)
        << boolElement("SuppressStartupBanner", tool.SuppressStartupBanner)
        << XmlItem::close(ZStringLiteral("ResourceCompile"));
}

// Serves every kind of build event, because the element's name comes from the tool: EventName must
// be filled in before the call, and the same name opens and closes the element. The command lines
// are joined into one text with commandSeparator() between them, so two commands share a single
// Command element, and an empty list gives an empty text.
void VCXProjectWriter::write(XmlOutput &xml, const VCEventTool &tool)
{
    // Command and Message are always written, also when empty.
    xml << XmlItem::openTag(tool.EventName) << XmlItem::openTag(ZStringLiteral("Command"))
        << XmlItem::valueTag(tool.CommandLine.join(commandSeparator()))
        << XmlItem::openTag(ZStringLiteral("Message")) << XmlItem::valueTag(tool.Description)
        << XmlItem::close(tool.EventName);
}

// Leaves the output untouched, so deployment settings in the model have no effect through this
// call.
void VCXProjectWriter::write(XmlOutput &, const VCDeploymentTool &) { }

// Writes the general properties of one configuration. They come from the configuration itself
// except EmbedManifest, which is taken from its manifest tool. The numbers of ConfigurationType
// have gaps: 1, 2 and 4 have names, while 0 and 3 are null. The 2 for "DynamicLibrary" is the same
// number that the linker element tests for LinkDLL, so the two must change together.
void VCXProjectWriter::write(XmlOutput &xml, const VCConfiguration &config)
{
    // The condition ties the group to this one configuration, so that groups of several
    // configurations can stand in one project. Both attributes must come directly after the
    // opening tag, before the first child element.
    xml << XmlItem::openTag(ZStringLiteral("PropertyGroup"))
        << XmlItem::attributeSameLine(ZStringLiteral("Condition"), configCondition(config))
        << XmlItem::attributeSameLine(ZStringLiteral("Label"), ZStringLiteral("Configuration"))
        << textElement("PlatformToolset", config.PlatformToolset)
        << textElement("OutputDirectory", config.OutputDirectory)
        << boolElement("ATLMinimizesCRunTimeLibraryUsage", config.ATLMinimizesCRunTimeLibraryUsage)
        << boolElement("BuildBrowserInformation", config.BuildBrowserInformation)
        // Unlike the other choices, 0 is a value here: the project asks for no
        // character set.
        << enumElement("CharacterSet", config.CharacterSet, { "NotSet", "Unicode", "MultiByte" })
        << enumElement("ConfigurationType", config.ConfigurationType,
               { nullptr, "Application", "DynamicLibrary", nullptr, "StaticLibrary" })
        << textElement("DeleteExtensionsOnClean", config.DeleteExtensionsOnClean)
        << textElement("ImportLibrary", config.ImportLibrary)
        << textElement("IntermediateDirectory", config.IntermediateDirectory)
        << textElement("PrimaryOutput", config.PrimaryOutput)
        << textElement("ProgramDatabase", config.ProgramDatabase)
        << boolElement("RegisterOutput", config.RegisterOutput)
        << enumElement("UseOfATL", config.UseOfATL, { nullptr, "Static", "Dynamic" })
        << enumElement("UseOfMfc", config.UseOfMfc, { nullptr, "Static", "Dynamic" })
        << boolElement("WholeProgramOptimization", config.WholeProgramOptimization)
        << boolElement("EmbedManifest", config.manifestTool.EmbedManifest) << XmlItem::close();
}

// Neither writes anything nor changes the filter, although it is passed by non-const reference.
void VCXProjectWriter::write(XmlOutput &, VCFilter &) { }
