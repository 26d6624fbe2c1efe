// The ".vcproj" elements of the tools: compiler, linker, manifest tool, MIDL
// compiler, custom build step, librarian, resource compiler, build events and the
// deployment step.
#include "vcprojectwriter.h"

#include "vcconfiguration.h"

namespace {

// UsePrecompiledHeader is kept with the numbers of 7.x (0 none, 1 create,
// 2 automatic, 3 use); 8.0 dropped "automatic" and numbers "use" 2.
int precompiledHeaderNumber(int stored, int versionCode)
{
    // Below 8.0 the stored number is already the one the format uses, so it passes through
    // untouched: a stored 2 stays 2 (automatic) and a stored 3 stays 3 (use).
    if (versionCode < MsvcVersion8_0)
        return stored;
    // Automatic has no number of its own from 8.0 on and falls back to none. Without this test a
    // stored 2 would go out as 2, which 8.0 reads as "use".
    if (stored == 2)
        return 0;
    // Use moves from 3 to 2. Both tests look at the stored value and return at once, so the 2 made
    // here never meets the test above, which would turn it into 0.
    if (stored == 3)
        return 2;
    // What is left means the same in both numberings: 0 (none) and 1 (create). A -1 also comes
    // through unchanged, which matters because the caller below passes -1 to xmlAttribute as the
    // number for "not set".
    return stored;
}

} // namespace

// Writes the compiler's settings as attributes of one Tool element. It is the one overload here
// that needs the tool's configuration: the compiler version read from it decides how the exception
// handling and the precompiled-header setting are expressed. The other attributes take the fields
// as they stand. Most go through xmlAttribute, which leaves out a setting that was not made, so
// that the element holds just what the project chose.
void VCProjectWriter::write(XmlOutput &xml, const VCCLCompilerTool &tool)
{
    // The configuration is dereferenced on the next line, so the tool must have been tied to one
    // before it is written; a tool on its own cannot be passed here.
    Z_ASSERT(tool.config);
    const int version = tool.config->CompilerVersion;
    // The name attribute tells Visual Studio which tool the element is about, as the elements are
    // all called Tool. It uses XmlItem::attribute directly because it is a fixed text that has to
    // be there.
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCCLCompilerTool");
    // The last argument of a list is the text put between its entries. Two folders "inc" and "gen"
    // become "inc,gen".
    xml << xmlAttribute("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ",");
    // Options are joined with a blank, not a comma, because the value is a piece of command line:
    // "/MP" and "/bigobj" become "/MP /bigobj".
    xml << xmlAttribute("AdditionalOptions", tool.AdditionalOptions, " ");
    xml << xmlAttribute("AdditionalUsingDirectories", tool.AdditionalUsingDirectories, ",");
    xml << xmlAttribute("AssemblerListingLocation", tool.AssemblerListingLocation);
    // For a number the last argument is the value that stands for "not set"; a field that still
    // holds it gets no attribute. Here that is 0.
    xml << xmlAttribute("AssemblerOutput", tool.AssemblerOutput, 0);
    xml << xmlAttribute("BasicRuntimeChecks", tool.BasicRuntimeChecks, 0);
    xml << xmlAttribute("BrowseInformation", tool.BrowseInformation, 0);
    xml << xmlAttribute("BrowseInformationFile", tool.BrowseInformationFile);
    xml << xmlAttribute("BufferSecurityCheck", tool.BufferSecurityCheck);
    // Here -1 stands for "not set", which leaves 0 free to be written as a real choice. Passing 0
    // instead would silently drop that choice.
    xml << xmlAttribute("CallingConvention", tool.CallingConvention, -1);
    xml << xmlAttribute("CompileAs", tool.CompileAs, 0);
    xml << xmlAttribute("CompileAsManaged", tool.CompileAsManaged, -1);
    xml << xmlAttribute("CompileOnly", tool.CompileOnly);
    xml << xmlAttribute("DebugInformationFormat", tool.DebugInformationFormat, -1);
    xml << xmlAttribute("DefaultCharIsUnsigned", tool.DefaultCharIsUnsigned);
    xml << xmlAttribute("Detect64BitPortabilityProblems", tool.Detect64BitPortabilityProblems);
    xml << xmlAttribute("DisableLanguageExtensions", tool.DisableLanguageExtensions);
    // Warning numbers are kept as a list of texts and joined like the folders: 4100 and 4127
    // become "4100,4127".
    xml << xmlAttribute("DisableSpecificWarnings", tool.DisableSpecificWarnings, ",");
    xml << xmlAttribute("EnableEnhancedInstructionSet", tool.EnableEnhancedInstructionSet, 0);
    xml << xmlAttribute("EnableFiberSafeOptimizations", tool.EnableFiberSafeOptimizations);
    xml << xmlAttribute("EnableFunctionLevelLinking", tool.EnableFunctionLevelLinking);
    xml << xmlAttribute("EnableIntrinsicFunctions", tool.EnableIntrinsicFunctions);
    // No attribute name is passed: the type of the value selects this overload, and it gets the
    // compiler version because the way exception handling is written depends on it.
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
    // The number for "not set" belongs to the field, not to the format: 3 here, 0 or -1 elsewhere.
    // It has to agree with the value the field starts with; if one changes alone, an untouched
    // field is written as though the project had chosen it.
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
    // As with the calling convention, -1 is the unset number, so a runtime library numbered 0
    // still reaches the file.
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
    // The stored number is translated first and compared with -1 afterwards. With a version of 8.0
    // or later a stored 3 is written as 2, and a stored 2 is written as 0. That 0 is still
    // written, since only -1 counts as unset, so the file says explicitly that no precompiled
    // header is used.
    xml << xmlAttribute(
        "UsePrecompiledHeader", precompiledHeaderNumber(tool.UsePrecompiledHeader, version), -1);
    xml << xmlAttribute("WarnAsError", tool.WarnAsError);
    // Level 0 is a valid warning level, so -1 marks the unset one.
    xml << xmlAttribute("WarningLevel", tool.WarningLevel, -1);
    xml << xmlAttribute("WholeProgramOptimization", tool.WholeProgramOptimization);
    xml << xmlAttribute("CompileForArchitecture", tool.CompileForArchitecture, -1);
    xml << xmlAttribute("InterworkCalls", tool.InterworkCalls);

    // The attributes belong to the element opened at the top, so a new one has to be added before
    // this call; afterwards it would no longer be part of this Tool element.
    xml << XmlItem::close("Tool");
}

// Writes the linker's settings in the same way as the compiler's, but without looking at the
// compiler version. The fields are taken as they are, so a value that has to differ between
// versions must be right before the tool gets here.
void VCProjectWriter::write(XmlOutput &xml, const VCLinkerTool &tool)
{
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCLinkerTool");
    // Libraries are separated by blanks, as on a linker command line: "user32.lib" and "gdi32.lib"
    // become "user32.lib gdi32.lib". The folders on the next line are joined with commas instead,
    // so the two separators must not be swapped.
    xml << xmlAttribute("AdditionalDependencies", tool.AdditionalDependencies, " ");
    xml << xmlAttribute("AdditionalLibraryDirectories", tool.AdditionalLibraryDirectories, ",");
    xml << xmlAttribute("AdditionalOptions", tool.AdditionalOptions, " ");
    xml << xmlAttribute("AddModuleNamesToAssembly", tool.AddModuleNamesToAssembly, ",");
    xml << xmlAttribute("BaseAddress", tool.BaseAddress);
    xml << xmlAttribute("DataExecutionPrevention", tool.DataExecutionPrevention);
    xml << xmlAttribute("DelayLoadDLLs", tool.DelayLoadDLLs, ",");
    xml << xmlAttribute("EnableCOMDATFolding", tool.EnableCOMDATFolding, 0);
    xml << xmlAttribute("EntryPointSymbol", tool.EntryPointSymbol);
    xml << xmlAttribute("ForceSymbolReferences", tool.ForceSymbolReferences, ",");
    xml << xmlAttribute("FunctionOrder", tool.FunctionOrder);
    xml << xmlAttribute("GenerateDebugInformation", tool.GenerateDebugInformation);
    xml << xmlAttribute("GenerateMapFile", tool.GenerateMapFile);
    // The cast gives the compared number the 64-bit type of the size. With a plain -1 the call
    // could be ambiguous between the int and the 64-bit form of xmlAttribute. As -1 means unset, a
    // size of 0 is still written.
    xml << xmlAttribute("HeapCommitSize", tool.HeapCommitSize, zint64(-1));
    xml << xmlAttribute("HeapReserveSize", tool.HeapReserveSize, zint64(-1));
    xml << xmlAttribute("IgnoreAllDefaultLibraries", tool.IgnoreAllDefaultLibraries);
    xml << xmlAttribute("IgnoreDefaultLibraryNames", tool.IgnoreDefaultLibraryNames, ",");
    xml << xmlAttribute("IgnoreEmbeddedIDL", tool.IgnoreEmbeddedIDL);
    xml << xmlAttribute("IgnoreImportLibrary", tool.IgnoreImportLibrary);
    xml << xmlAttribute("ImportLibrary", tool.ImportLibrary);
    xml << xmlAttribute("LargeAddressAware", tool.LargeAddressAware, 0);
    xml << xmlAttribute("LinkDLL", tool.LinkDLL);
    xml << xmlAttribute("LinkIncremental", tool.LinkIncremental, 0);
    xml << xmlAttribute("LinkTimeCodeGeneration", tool.LinkTimeCodeGeneration);
    xml << xmlAttribute("LinkToManagedResourceFile", tool.LinkToManagedResourceFile);
    xml << xmlAttribute("MapExports", tool.MapExports);
    xml << xmlAttribute("MapFileName", tool.MapFileName);
    xml << xmlAttribute("MapLines ", tool.MapLines);
    xml << xmlAttribute("MergedIDLBaseFileName", tool.MergedIDLBaseFileName);
    xml << xmlAttribute("MergeSections", tool.MergeSections);
    xml << xmlAttribute("MidlCommandFile", tool.MidlCommandFile);
    xml << xmlAttribute("ModuleDefinitionFile", tool.ModuleDefinitionFile);
    xml << xmlAttribute("OptimizeForWindows98", tool.OptimizeForWindows98, 0);
    xml << xmlAttribute("OptimizeReferences", tool.OptimizeReferences, 0);
    xml << xmlAttribute("OutputFile", tool.OutputFile);
    // Written through XmlItem::attribute and without a test, so the attribute is present even when
    // the name is empty. This differs from the compiler's ProgramDataBaseFileName, which is left
    // out when it is null.
    xml << XmlItem::attribute("ProgramDatabaseFile", tool.ProgramDatabaseFile);
    xml << xmlAttribute("RandomizedBaseAddress", tool.RandomizedBaseAddress);
    xml << xmlAttribute("RegisterOutput", tool.RegisterOutput);
    xml << xmlAttribute("ResourceOnlyDLL", tool.ResourceOnlyDLL);
    xml << xmlAttribute("SetChecksum", tool.SetChecksum);
    xml << xmlAttribute("ShowProgress", tool.ShowProgress, 0);
    // The stack sizes follow the heap sizes: -1 of 64 bits means unset, and a 0 is written.
    xml << xmlAttribute("StackCommitSize", tool.StackCommitSize, zint64(-1));
    xml << xmlAttribute("StackReserveSize", tool.StackReserveSize, zint64(-1));
    xml << xmlAttribute("StripPrivateSymbols", tool.StripPrivateSymbols);
    xml << xmlAttribute("SubSystem", tool.SubSystem);
    xml << xmlAttribute("SupportUnloadOfDelayLoadedDLL", tool.SupportUnloadOfDelayLoadedDLL);
    xml << xmlAttribute("SuppressStartupBanner", tool.SuppressStartupBanner);
    xml << xmlAttribute("SwapRunFromCD", tool.SwapRunFromCD);
    xml << xmlAttribute("SwapRunFromNet", tool.SwapRunFromNet);
    xml << xmlAttribute("TargetMachine", tool.TargetMachine, 0);
    xml << xmlAttribute("TerminalServerAware", tool.TerminalServerAware, 0);
    xml << xmlAttribute("TurnOffAssemblyGeneration", tool.TurnOffAssemblyGeneration);
    xml << xmlAttribute("TypeLibraryFile", tool.TypeLibraryFile);
    // For the resource ID 0 itself means unset, unlike the sizes above. The cast is needed here
    // too, as a bare 0 could also be taken for a null pointer when the overload is chosen.
    xml << xmlAttribute("TypeLibraryResourceID", tool.TypeLibraryResourceID, zint64(0));
    xml << xmlAttribute("Version", tool.Version);
    xml << xmlAttribute("GenerateManifest", tool.GenerateManifest);
    xml << XmlItem::close("Tool");
}

// Writes the settings of the MIDL compiler. The rules are those of the compiler's element: commas
// between folders and definitions, blanks between additional options, and 0 as the unset number
// where one is given.
void VCProjectWriter::write(XmlOutput &xml, const VCMIDLTool &tool)
{
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCMIDLTool");
    xml << xmlAttribute("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ",");
    xml << xmlAttribute("AdditionalOptions", tool.AdditionalOptions, " ");
    // These preprocessor options are joined with commas, whereas the additional options above are
    // joined with blanks.
    xml << xmlAttribute("CPreprocessOptions", tool.CPreprocessOptions, ",");
    xml << xmlAttribute("DefaultCharType", tool.DefaultCharType);
    xml << xmlAttribute("DLLDataFileName", tool.DLLDataFileName);
    xml << xmlAttribute("EnableErrorChecks", tool.EnableErrorChecks);
    xml << xmlAttribute("ErrorCheckAllocations", tool.ErrorCheckAllocations);
    xml << xmlAttribute("ErrorCheckBounds", tool.ErrorCheckBounds);
    xml << xmlAttribute("ErrorCheckEnumRange", tool.ErrorCheckEnumRange);
    xml << xmlAttribute("ErrorCheckRefPointers", tool.ErrorCheckRefPointers);
    xml << xmlAttribute("ErrorCheckStubData", tool.ErrorCheckStubData);
    xml << xmlAttribute("FullIncludePath", tool.FullIncludePath, ",");
    xml << xmlAttribute("GenerateStublessProxies", tool.GenerateStublessProxies);
    xml << xmlAttribute("GenerateTypeLibrary", tool.GenerateTypeLibrary);
    xml << xmlAttribute("HeaderFileName", tool.HeaderFileName);
    xml << xmlAttribute("IgnoreStandardIncludePath", tool.IgnoreStandardIncludePath);
    xml << xmlAttribute("InterfaceIdentifierFileName", tool.InterfaceIdentifierFileName);
    xml << xmlAttribute("MkTypLibCompatible", tool.MkTypLibCompatible);
    xml << xmlAttribute("OutputDirectory", tool.OutputDirectory);
    xml << xmlAttribute("PreprocessorDefinitions", tool.PreprocessorDefinitions, ",");
    xml << xmlAttribute("ProxyFileName", tool.ProxyFileName);
    xml << xmlAttribute("RedirectOutputAndErrors", tool.RedirectOutputAndErrors);
    xml << xmlAttribute("StructMemberAlignment", tool.StructMemberAlignment, 0);
    xml << xmlAttribute("SuppressStartupBanner", tool.SuppressStartupBanner);
    xml << xmlAttribute("TargetEnvironment", tool.TargetEnvironment, 0);
    xml << xmlAttribute("TypeLibraryName", tool.TypeLibraryName);
    xml << xmlAttribute(
        "UndefinePreprocessorDefinitions", tool.UndefinePreprocessorDefinitions, ",");
    xml << xmlAttribute("ValidateParameters", tool.ValidateParameters);
    xml << xmlAttribute("WarnAsError", tool.WarnAsError);
    xml << xmlAttribute("WarningLevel", tool.WarningLevel);
    xml << XmlItem::close("Tool");
}

// The manifest tool contributes a single setting besides its name, so the element is opened,
// filled and closed in one chain.
void VCProjectWriter::write(XmlOutput &xml, const VCManifestTool &tool)
{
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCManifestTool")
        << xmlAttribute("EmbedManifest", tool.EmbedManifest) << XmlItem::close("Tool");
}

// Writes a custom build step. The element's name comes from the tool, not from a fixed text, so
// ToolName must be filled in beforehand. Dependencies and outputs are joined with ";" here, not
// with the comma or blank used by the compiler and linker: outputs "a.cpp" and "a.h" become
// "a.cpp;a.h".
void VCProjectWriter::write(XmlOutput &xml, const VCCustomBuildTool &tool)
{
    // The command list is joined before the call, so xmlAttribute sees one text, and several
    // commands share one CommandLine attribute. An empty list gives an empty text, for which no
    // attribute is written.
    xml << XmlItem::openTag("Tool") << xmlAttribute("Name", tool.ToolName)
        << xmlAttribute("AdditionalDependencies", tool.AdditionalDependencies, ";")
        << xmlAttribute("CommandLine", tool.CommandLine.join(vcprojCommandSeparator()))
        << xmlAttribute("Description", tool.Description)
        << xmlAttribute("Outputs", tool.Outputs, ";") << xmlAttribute("Path", tool.ToolPath)
        << XmlItem::close("Tool");
}

void VCProjectWriter::write(XmlOutput &xml, const VCLibrarianTool &tool)
{
    // The librarian separates its dependencies with "," where the linker uses " ".
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCLibrarianTool")
        << xmlAttribute("AdditionalDependencies", tool.AdditionalDependencies, ",")
        << xmlAttribute("AdditionalLibraryDirectories", tool.AdditionalLibraryDirectories, ",")
        << xmlAttribute("AdditionalOptions", tool.AdditionalOptions, " ")
        << xmlAttribute("ExportNamedFunctions", tool.ExportNamedFunctions, ",")
        << xmlAttribute("ForceSymbolReferences", tool.ForceSymbolReferences, ",")
        << xmlAttribute("IgnoreAllDefaultLibraries", tool.IgnoreAllDefaultLibraries)
        << xmlAttribute("IgnoreDefaultLibraryNames", tool.IgnoreDefaultLibraryNames, ",")
        << xmlAttribute("ModuleDefinitionFile", tool.ModuleDefinitionFile)
        << xmlAttribute("OutputFile", tool.OutputFile)
        << xmlAttribute("SuppressStartupBanner", tool.SuppressStartupBanner)
        << XmlItem::close("Tool");
}

// Writes the resource compiler's settings, with the tool's path right after the name. Folders and
// definitions use commas and additional options blanks, as for the C++ compiler; a Culture of 0
// counts as unset.
void VCProjectWriter::write(XmlOutput &xml, const VCResourceCompilerTool &tool)
{
    xml << XmlItem::openTag("Tool") << XmlItem::attribute("Name", "VCResourceCompilerTool")
        << xmlAttribute("Path", tool.ToolPath)
        << xmlAttribute("AdditionalIncludeDirectories", tool.AdditionalIncludeDirectories, ",")
        << xmlAttribute("AdditionalOptions", tool.AdditionalOptions, " ")
        << xmlAttribute("Culture", tool.Culture, 0)
        << xmlAttribute("FullIncludePath", tool.FullIncludePath, ",")
        << xmlAttribute("IgnoreStandardIncludePath", tool.IgnoreStandardIncludePath)
        << xmlAttribute("PreprocessorDefinitions", tool.PreprocessorDefinitions, ",")
        << xmlAttribute("ResourceOutputFileName", tool.ResourceOutputFileName)
        << xmlAttribute("ShowProgress", tool.ShowProgress, 0) << XmlItem::close("Tool");
}

// Serves the build events alike: which event the element describes is told only by ToolName, which
// has to be set by whoever fills the tool. The commands are joined with the same separator as
// those of a custom build step.
void VCProjectWriter::write(XmlOutput &xml, const VCEventTool &tool)
{
    xml << XmlItem::openTag("Tool") << xmlAttribute("Name", tool.ToolName)
        << xmlAttribute("Path", tool.ToolPath)
        << xmlAttribute("CommandLine", tool.CommandLine.join(vcprojCommandSeparator()))
        << xmlAttribute("Description", tool.Description)
        << xmlAttribute("ExcludedFromBuild", tool.ExcludedFromBuild) << XmlItem::close("Tool");
}

// Writes the deployment step, whose element is not called Tool but takes its name from the tool
// itself. AdditionalFiles is passed without a separator, so its entries must already be joined
// into one text.
void VCProjectWriter::write(XmlOutput &xml, const VCDeploymentTool &tool)
{
    // Without files there is no element at all, so a remote directory or a RegisterOutput setting
    // made on its own does not reach the project file.
    if (tool.AdditionalFiles.isEmpty())
        return;
    // The opening and the closing tag both read DeploymentTag, which keeps the element balanced
    // whatever name the tool carries.
    xml << XmlItem::openTag(tool.DeploymentTag)
        << xmlAttribute("RemoteDirectory", tool.RemoteDirectory)
        << xmlAttribute("RegisterOutput", tool.RegisterOutput)
        << xmlAttribute("AdditionalFiles", tool.AdditionalFiles)
        << XmlItem::close(tool.DeploymentTag);
}

// The shipwin step has no element in this format. The empty body lets the tool be passed to write
// like the others while nothing is added to the document.
void VCProjectWriter::write(XmlOutput &, const VCShipWinTool &) { }
