// The element groups with every setting given: the result is well-formed XML (by
// xmllint) and each group's children come in the documented order (read back by
// Python's xml.etree, against name lists that are kept apart from the writer).
#include "vcxwritertesttools.h"

namespace {

// The order is close to alphabetical but not quite: ProgramDataBaseFileName comes before
// ProcessorNumber, for instance. Sorting the list would break the comparison. It must name each
// element exactly once, as the whole line is compared.
const char *const compilerOrder[]
    = { "AdditionalIncludeDirectories", "AdditionalOptions", "AdditionalUsingDirectories",
          "AssemblerListingLocation", "AssemblerOutput", "BasicRuntimeChecks", "BrowseInformation",
          "BrowseInformationFile", "BufferSecurityCheck", "CallingConvention", "CompileAs",
          "CompileAsManaged", "CompileAsWinRT", "CreateHotpatchableImage", "DebugInformationFormat",
          "DisableLanguageExtensions", "DisableSpecificWarnings", "EnableEnhancedInstructionSet",
          "EnableFiberSafeOptimizations", "EnablePREfast", "ErrorReporting", "ExceptionHandling",
          "ExpandAttributedSource", "FavorSizeOrSpeed", "FloatingPointExceptions",
          "FloatingPointModel", "ForceConformanceInForLoopScope", "ForcedIncludeFiles",
          "ForcedUsingFiles", "FunctionLevelLinking", "GenerateXMLDocumentationFiles",
          "IgnoreStandardIncludePath", "InlineFunctionExpansion", "IntrinsicFunctions",
          "MinimalRebuild", "MultiProcessorCompilation", "ObjectFileName", "OmitDefaultLibName",
          "OmitFramePointers", "OpenMPSupport", "Optimization", "PrecompiledHeader",
          "PrecompiledHeaderFile", "PrecompiledHeaderOutputFile", "PreprocessKeepComments",
          "PreprocessorDefinitions", "PreprocessOutputPath", "PreprocessSuppressLineNumbers",
          "PreprocessToFile", "ProgramDataBaseFileName", "ProcessorNumber", "RuntimeLibrary",
          "RuntimeTypeInfo", "ShowIncludes", "SmallerTypeCheck", "StringPooling",
          "StructMemberAlignment", "SuppressStartupBanner", "TreatSpecificWarningsAsErrors",
          "TreatWarningAsError", "TreatWChar_tAsBuiltInType", "UndefineAllPreprocessorDefinitions",
          "UndefinePreprocessorDefinitions", "UseFullPaths", "UseUnicodeForAssemblerListing",
          "WarningLevel", "WholeProgramOptimization", "XMLDocumentationFileName" };

// WindowsMetadataFile stands next to its switch, ahead of GenerateMapFile. LinkDLL has no
// counterpart in setEveryLinkerSetting; it is written because the configuration's type is set to
// 2.
const char *const linkerOrder[] = { "AdditionalDependencies", "AdditionalLibraryDirectories",
    "AdditionalManifestDependencies", "AdditionalOptions", "AddModuleNamesToAssembly",
    "AllowIsolation", "AssemblyDebug", "AssemblyLinkResource", "BaseAddress", "CLRImageType",
    "CLRSupportLastError", "CLRThreadAttribute", "CLRUnmanagedCodeCheck", "DataExecutionPrevention",
    "DelayLoadDLLs", "DelaySign", "EmbedManagedResourceFile", "EnableCOMDATFolding", "EnableUAC",
    "EntryPointSymbol", "ForceSymbolReferences", "FunctionOrder", "GenerateDebugInformation",
    "GenerateManifest", "GenerateWindowsMetadata", "WindowsMetadataFile", "GenerateMapFile",
    "HeapCommitSize", "HeapReserveSize", "IgnoreAllDefaultLibraries", "IgnoreEmbeddedIDL",
    "IgnoreImportLibrary", "ImageHasSafeExceptionHandlers", "IgnoreSpecificDefaultLibraries",
    "ImportLibrary", "KeyContainer", "KeyFile", "LargeAddressAware", "LinkDLL",
    "LinkErrorReporting", "LinkIncremental", "LinkStatus", "LinkTimeCodeGeneration", "ManifestFile",
    "MapExports", "MapFileName", "MergedIDLBaseFileName", "MergeSections", "MidlCommandFile",
    "ModuleDefinitionFile", "NoEntryPoint", "OptimizeReferences", "OutputFile", "PreventDllBinding",
    "ProgramDatabaseFile", "RandomizedBaseAddress", "RegisterOutput", "SectionAlignment",
    "SetChecksum", "StackCommitSize", "StackReserveSize", "StripPrivateSymbols", "SubSystem",
    "SupportUnloadOfDelayLoadedDLL", "SuppressStartupBanner", "SwapRunFromCD", "SwapRunFromNet",
    "TargetMachine", "TerminalServerAware", "TreatLinkerWarningAsErrors",
    "TurnOffAssemblyGeneration", "TypeLibraryFile", "TypeLibraryResourceID", "UACExecutionLevel",
    "UACUIAccess", "Version" };

// These names equal the field names of the tool, so the list can be checked directly against
// setEveryMidlSetting.
const char *const midlOrder[] = { "AdditionalIncludeDirectories", "AdditionalOptions",
    "ApplicationConfigurationMode", "ClientStubFile", "CPreprocessOptions", "DefaultCharType",
    "DLLDataFileName", "EnableErrorChecks", "ErrorCheckAllocations", "ErrorCheckBounds",
    "ErrorCheckEnumRange", "ErrorCheckRefPointers", "ErrorCheckStubData", "GenerateClientFiles",
    "GenerateServerFiles", "GenerateStublessProxies", "GenerateTypeLibrary", "HeaderFileName",
    "IgnoreStandardIncludePath", "InterfaceIdentifierFileName", "LocaleID", "MkTypLibCompatible",
    "OutputDirectory", "PreprocessorDefinitions", "ProxyFileName", "RedirectOutputAndErrors",
    "ServerStubFile", "StructMemberAlignment", "SuppressCompilerWarnings", "SuppressStartupBanner",
    "TargetEnvironment", "TypeLibFormat", "TypeLibraryName", "UndefinePreprocessorDefinitions",
    "ValidateAllParameters", "WarnAsError", "WarningLevel" };

// PreprocessorDefinitions is never set by the test: a fresh resource compiler tool already brings
// a value for it.
const char *const resourceOrder[] = { "AdditionalIncludeDirectories", "AdditionalOptions",
    "Culture", "IgnoreStandardIncludePath", "PreprocessorDefinitions", "ResourceOutputFileName",
    "ShowProgress", "SuppressStartupBanner" };

// SuppressStartupBanner is likewise expected without being set, since a fresh librarian has it on.
const char *const librarianOrder[] = { "AdditionalDependencies", "AdditionalLibraryDirectories",
    "AdditionalOptions", "ExportNamedFunctions", "ForceSymbolReferences",
    "IgnoreAllDefaultLibraries", "IgnoreSpecificDefaultLibraries", "ModuleDefinitionFile",
    "OutputFile", "SuppressStartupBanner" };

// The toolset and the output directory lead, and the rest follows alphabetically except for
// EmbedManifest, which is last and belongs to the configuration's manifest tool.
const char *const configurationOrder[]
    = { "PlatformToolset", "OutputDirectory", "ATLMinimizesCRunTimeLibraryUsage",
          "BuildBrowserInformation", "CharacterSet", "ConfigurationType", "DeleteExtensionsOnClean",
          "ImportLibrary", "IntermediateDirectory", "PrimaryOutput", "ProgramDatabase",
          "RegisterOutput", "UseOfATL", "UseOfMfc", "WholeProgramOptimization", "EmbedManifest" };

// Builds the line that childNamesScript prints for one element: its name, then its children's
// names, separated by single blanks. The array's length is deduced from the argument, so a list
// can grow without a count to maintain.
template <size_t N> std::string namesLine(const char *group, const char *const (&names)[N])
{
    std::string line = group;
    for (const char *name : names)
        line += std::string(" ") + name;
    return line + "\n";
}

// Texts with the characters that need escaping, and a control character.
ZString awkward(const char *name)
{
    // The name in front makes the value recognisable in a failing document. XML 1.0 does not allow
    // the character 1 even as a reference, so the document parses only if the writer drops it; the
    // tab is allowed.
    return ZString::fromLatin1(name) + ZStringLiteral(" <a & \"b\" 'c'>\t\x01");
}

ZStringList awkwardList(const char *name)
{
    // Two entries, so that the separator is written as well.
    return ZStringList() << awkward(name) << ZStringLiteral("second");
}

// Gives each element in compilerOrder a value that is really written. Numbers have to be valid
// choices other than the unset one, because a number out of range leaves its element out and the
// name comparison fails. An element added to the writer needs a line here and a name in the list.
// The order of these assignments has no effect on the output.
void setEveryCompilerSetting(VCCLCompilerTool &t)
{
    t.AdditionalIncludeDirectories = awkwardList("include");
    t.AdditionalOptions = awkwardList("/option");
    t.AdditionalUsingDirectories = awkwardList("using");
    t.AssemblerListingLocation = awkward("listing");
    t.AssemblerOutput = 4;
    t.BasicRuntimeChecks = 1;
    t.BrowseInformation = 1;
    t.BrowseInformationFile = awkward("browse");
    t.BufferSecurityCheck = TriState::Yes;
    t.CallingConvention = 2;
    t.CompileAs = 1;
    t.CompileAsManaged = 2;
    // No is a value too: it writes false, and only Unset leaves the element out.
    t.CompileAsWinRT = TriState::No;
    t.CreateHotpatchableImage = TriState::Yes;
    t.DebugInformationFormat = 3;
    t.DisableLanguageExtensions = TriState::Yes;
    t.DisableSpecificWarnings = awkwardList("4100");
    t.EnableEnhancedInstructionSet = 1;
    t.EnableFiberSafeOptimizations = TriState::Yes;
    t.EnablePREfast = TriState::No;
    t.ErrorReporting = awkward("Prompt");
    t.ExceptionHandling = 1;
    t.ExpandAttributedSource = TriState::Yes;
    t.FavorSizeOrSpeed = 2;
    t.FloatingPointExceptions = TriState::Yes;
    t.FloatingPointModel = 1;
    t.ForceConformanceInForLoopScope = TriState::Yes;
    t.ForcedIncludeFiles = awkwardList("forced.h");
    t.ForcedUsingFiles = awkwardList("forced.dll");
    // Written as FunctionLevelLinking. Several fields here differ from their elements in this way,
    // among them EnableIntrinsicFunctions, ObjectFile, OpenMP, KeepComments,
    // GeneratePreprocessedFile and WarnAsError.
    t.EnableFunctionLevelLinking = TriState::Yes;
    t.GenerateXMLDocumentationFiles = TriState::Yes;
    t.IgnoreStandardIncludePath = TriState::Yes;
    t.InlineFunctionExpansion = 1;
    t.EnableIntrinsicFunctions = TriState::Yes;
    t.MinimalRebuild = TriState::No;
    t.MultiProcessorCompilation = TriState::Yes;
    t.ObjectFile = awkward("obj");
    t.OmitDefaultLibName = TriState::Yes;
    t.OmitFramePointers = TriState::Yes;
    t.OpenMP = TriState::Yes;
    t.Optimization = 2;
    t.UsePrecompiledHeader = 1;
    // Easily mixed up: this field is written as PrecompiledHeaderFile, while the field called
    // PrecompiledHeaderFile is written as PrecompiledHeaderOutputFile.
    t.PrecompiledHeaderThrough = awkward("stable.h");
    t.PrecompiledHeaderFile = awkward("app.pch");
    t.KeepComments = TriState::Yes;
    // The second definition holds backslashes before its quotes, the form whose quotes the writer
    // unescapes.
    t.PreprocessorDefinitions = ZStringList() << awkward("DEFINE") << ZStringLiteral("V=\\\"1\\\"");
    t.PreprocessOutputPath = awkward("pre");
    t.PreprocessSuppressLineNumbers = TriState::Yes;
    t.GeneratePreprocessedFile = 1;
    t.ProgramDataBaseFileName = awkward("vc.pdb");
    // A text field, unlike the numeric settings around it.
    t.ProcessorNumber = ZStringLiteral("4");
    t.RuntimeLibrary = 2;
    t.RuntimeTypeInfo = TriState::Yes;
    t.ShowIncludes = TriState::Yes;
    t.SmallerTypeCheck = TriState::Yes;
    t.StringPooling = TriState::Yes;
    t.StructMemberAlignment = 3;
    t.SuppressStartupBanner = TriState::Yes;
    t.TreatSpecificWarningsAsErrors = awkwardList("4996");
    t.WarnAsError = TriState::Yes;
    t.TreatWChar_tAsBuiltInType = TriState::Yes;
    t.UndefineAllPreprocessorDefinitions = TriState::Yes;
    t.UndefinePreprocessorDefinitions = awkwardList("UNDEF");
    t.UseFullPaths = TriState::Yes;
    t.UseUnicodeForAssemblerListing = TriState::Yes;
    t.WarningLevel = 4;
    t.WholeProgramOptimization = TriState::Yes;
    t.XMLDocumentationFileName = awkward("doc.xml");
}

// Same purpose as for the compiler: a value for each name in linkerOrder, apart from LinkDLL.
// Where a number selects a form, 1 and 2 both produce an element, so either serves here.
void setEveryLinkerSetting(VCLinkerTool &t)
{
    t.AdditionalDependencies = awkwardList("a.lib");
    t.AdditionalLibraryDirectories = awkwardList("lib");
    t.AdditionalManifestDependencies = awkwardList("manifest");
    t.AdditionalOptions = awkwardList("/option");
    t.AddModuleNamesToAssembly = awkwardList("module");
    t.AllowIsolation = TriState::Yes;
    t.AssemblyDebug = TriState::Yes;
    t.AssemblyLinkResource = awkwardList("resource");
    t.BaseAddress = awkward("0x1000");
    t.CLRImageType = awkward("ForceIJWImage");
    t.CLRSupportLastError = awkward("Enabled");
    t.CLRThreadAttribute = awkward("MTAThreadingAttribute");
    t.CLRUnmanagedCodeCheck = TriState::Yes;
    t.DataExecutionPrevention = TriState::Yes;
    t.DelayLoadDLLs = awkwardList("late.dll");
    t.DelaySign = TriState::Yes;
    // Written as EmbedManagedResourceFile.
    t.LinkToManagedResourceFile = awkward("managed.resources");
    t.EnableCOMDATFolding = 2;
    t.EnableUAC = TriState::Yes;
    t.EntryPointSymbol = awkward("entry");
    t.ForceSymbolReferences = awkwardList("symbol");
    t.FunctionOrder = awkward("order.txt");
    t.GenerateDebugInformation = TriState::Yes;
    t.GenerateManifest = TriState::Yes;
    t.GenerateWindowsMetadata = TriState::Yes;
    // Appears only because GenerateWindowsMetadata is on in the line before.
    t.WindowsMetadataFile = awkward("app.winmd");
    t.GenerateMapFile = TriState::Yes;
    t.HeapCommitSize = 4096;
    t.HeapReserveSize = 1048576;
    t.IgnoreAllDefaultLibraries = TriState::No;
    t.IgnoreEmbeddedIDL = TriState::Yes;
    t.IgnoreImportLibrary = TriState::Yes;
    t.ImageHasSafeExceptionHandlers = TriState::Yes;
    // Written as IgnoreSpecificDefaultLibraries.
    t.IgnoreDefaultLibraryNames = awkwardList("libc.lib");
    t.ImportLibrary = awkward("app.lib");
    t.KeyContainer = awkward("container");
    t.KeyFile = awkward("key.snk");
    t.LargeAddressAware = 2;
    t.LinkErrorReporting = awkward("PromptImmediately");
    t.LinkIncremental = 1;
    // Written as LinkStatus; 1 and 2 both give true.
    t.ShowProgress = 1;
    t.LinkTimeCodeGeneration = 1;
    t.ManifestFile = awkward("app.manifest");
    t.MapExports = TriState::Yes;
    t.MapFileName = awkward("app.map");
    t.MergedIDLBaseFileName = awkward("merged.idl");
    t.MergeSections = awkward(".rdata=.text");
    t.MidlCommandFile = awkward("midl.rsp");
    t.ModuleDefinitionFile = awkward("app.def");
    // Written as NoEntryPoint.
    t.ResourceOnlyDLL = TriState::Yes;
    t.OptimizeReferences = 2;
    t.OutputFile = awkward("app.dll");
    t.PreventDllBinding = TriState::Yes;
    t.ProgramDatabaseFile = awkward("app.pdb");
    t.RandomizedBaseAddress = TriState::Yes;
    t.RegisterOutput = TriState::Yes;
    t.SectionAlignment = 512;
    t.SetChecksum = TriState::Yes;
    t.StackCommitSize = 8192;
    t.StackReserveSize = 2097152;
    t.StripPrivateSymbols = awkward("stripped.pdb");
    t.SubSystem = 1;
    t.SupportUnloadOfDelayLoadedDLL = TriState::Yes;
    t.SuppressStartupBanner = TriState::Yes;
    t.SwapRunFromCD = TriState::Yes;
    t.SwapRunFromNet = TriState::Yes;
    // Only the values for x86 and x64, 1 and 17, are known to give an element; another machine
    // number would make TargetMachine vanish from the list.
    t.TargetMachine = 17;
    t.TerminalServerAware = 1;
    t.TreatLinkerWarningAsErrors = TriState::Yes;
    t.TurnOffAssemblyGeneration = TriState::Yes;
    t.TypeLibraryFile = awkward("app.tlb");
    // Must not be 0, the value that counts as unset for this field.
    t.TypeLibraryResourceID = 2;
    t.UACExecutionLevel = awkward("asInvoker");
    t.UACUIAccess = TriState::No;
    t.Version = awkward("1.0");
}

// Gives a value to each name in midlOrder. Fields and elements share their names here, so a
// difference in the comparison points straight to the field.
void setEveryMidlSetting(VCMIDLTool &t)
{
    t.AdditionalIncludeDirectories = awkwardList("include");
    t.AdditionalOptions = awkwardList("/option");
    t.ApplicationConfigurationMode = TriState::Yes;
    t.ClientStubFile = awkward("client.c");
    t.CPreprocessOptions = awkwardList("/E");
    t.DefaultCharType = 1;
    t.DLLDataFileName = awkward("dlldata.c");
    t.EnableErrorChecks = 2;
    t.ErrorCheckAllocations = TriState::Yes;
    t.ErrorCheckBounds = TriState::Yes;
    t.ErrorCheckEnumRange = TriState::Yes;
    t.ErrorCheckRefPointers = TriState::Yes;
    t.ErrorCheckStubData = TriState::Yes;
    t.GenerateClientFiles = awkward("Stub");
    t.GenerateServerFiles = awkward("None");
    t.GenerateStublessProxies = TriState::Yes;
    t.GenerateTypeLibrary = TriState::Yes;
    t.HeaderFileName = awkward("app.h");
    t.IgnoreStandardIncludePath = TriState::Yes;
    t.InterfaceIdentifierFileName = awkward("app_i.c");
    t.LocaleID = 1033;
    t.MkTypLibCompatible = TriState::Yes;
    t.OutputDirectory = awkward("out");
    t.PreprocessorDefinitions = awkwardList("DEFINE");
    t.ProxyFileName = awkward("app_p.c");
    t.RedirectOutputAndErrors = awkward("midl.log");
    t.ServerStubFile = awkward("server.c");
    t.StructMemberAlignment = 4;
    t.SuppressCompilerWarnings = TriState::Yes;
    t.SuppressStartupBanner = TriState::Yes;
    t.TargetEnvironment = 1;
    t.TypeLibFormat = awkward("NewFormat");
    t.TypeLibraryName = awkward("app.tlb");
    t.UndefinePreprocessorDefinitions = awkwardList("UNDEF");
    t.ValidateAllParameters = TriState::Yes;
    t.WarnAsError = TriState::Yes;
    t.WarningLevel = 3;
}

void setEveryConfigurationSetting(VCConfiguration &c)
{
    // The name ends up in the condition, so this puts quotes, apostrophes and an ampersand into an
    // attribute and not just into element text.
    c.Name = awkward("Debug|Win32");
    c.PlatformToolset = awkward("v141");
    c.OutputDirectory = awkward("bin");
    c.ATLMinimizesCRunTimeLibraryUsage = TriState::Yes;
    c.BuildBrowserInformation = TriState::Yes;
    c.CharacterSet = 2;
    // Also makes the linker write LinkDLL, which linkerOrder expects.
    c.ConfigurationType = 2;
    c.DeleteExtensionsOnClean = awkward("*.obj");
    c.ImportLibrary = awkward("app.lib");
    c.IntermediateDirectory = awkward("obj");
    c.PrimaryOutput = awkward("app");
    c.ProgramDatabase = awkward("app.pdb");
    c.RegisterOutput = TriState::Yes;
    c.UseOfATL = 2;
    c.UseOfMfc = 1;
    c.WholeProgramOptimization = TriState::Yes;
    // Kept in the manifest tool, but written among the configuration's own properties.
    c.manifestTool.EmbedManifest = TriState::Yes;
}

// The child element names of every element of the root, one line per element, each
// line the element's name and then its children's names.
const char childNamesScript[] = "import sys, xml.etree.ElementTree as ET\n"
                                "for element in ET.parse(sys.argv[1]).getroot():\n"
                                "    print(' '.join([element.tag] + [c.tag for c in element]))\n";

TEST(VCXProjectWriter, GroupsAreWellFormedAndInTheirOrder)
{
    // The skip ends the test at once, so hosts without the two programs neither fail nor run the
    // commands below.
    if (!haveTool("xmllint") || !haveTool("python3"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils) and python3";
    VCConfiguration config;
    config.CompilerVersion = MsvcVersion14_0;
    setEveryConfigurationSetting(config);
    setEveryCompilerSetting(config.compiler);
    setEveryLinkerSetting(config.linker);
    setEveryMidlSetting(config.idl);
    // Filled in place through a reference, since the tools are members of the configuration.
    VCLibrarianTool &lib = config.librarian;
    lib.AdditionalDependencies = awkwardList("a.lib");
    lib.AdditionalLibraryDirectories = awkwardList("lib");
    lib.AdditionalOptions = awkwardList("/option");
    lib.ExportNamedFunctions = awkwardList("function");
    lib.ForceSymbolReferences = awkwardList("symbol");
    lib.IgnoreAllDefaultLibraries = TriState::Yes;
    lib.IgnoreDefaultLibraryNames = awkwardList("libc.lib");
    lib.ModuleDefinitionFile = awkward("app.def");
    lib.OutputFile = awkward("app.lib");
    VCResourceCompilerTool &rc = config.resource;
    rc.AdditionalIncludeDirectories = awkwardList("include");
    rc.AdditionalOptions = awkwardList("/option");
    rc.Culture = 1033;
    rc.IgnoreStandardIncludePath = TriState::Yes;
    rc.ResourceOutputFileName = awkward("app.res");
    // Any valid choice will do, as only the element's name is compared.
    rc.ShowProgress = 2;
    rc.SuppressStartupBanner = TriState::Yes;
    config.postBuild.CommandLine = awkwardList("copy");
    // The event writes it as Message.
    config.postBuild.Description = awkward("Copying");

    VCXProjectWriter writer;
    const std::string document = writtenBy([&](XmlOutput &xml) {
        // A document needs a single root around the groups. No closing tag is written here: the
        // parsers below accept the document only if the output closes Root when it ends.
        xml << XmlItem::openTag(ZStringLiteral("Root"));
        // Runs one write and checks that Root alone is still open. A group that leaves an element
        // open, or closes one too many, is thus caught at its own call rather than as a parse
        // error somewhere later in the document.
        const auto unchangedDepth = [&](const std::function<void()> &write) {
            write();
            EXPECT_EQ(xml.openElementCount(), 1);
        };
        // The order of these calls is the order of the lines in the expected text further down.
        unchangedDepth([&] { writer.write(xml, config); });
        unchangedDepth([&] { writer.write(xml, config.compiler); });
        unchangedDepth([&] { writer.write(xml, config.linker); });
        unchangedDepth([&] { writer.write(xml, config.idl); });
        unchangedDepth([&] { writer.write(xml, config.librarian); });
        unchangedDepth([&] { writer.write(xml, config.resource); });
        unchangedDepth([&] { writer.write(xml, config.postBuild); });
        // Nothing was set on this event, yet Command and Message are expected for it as well:
        // events write both children even without content.
        unchangedDepth([&] { writer.write(xml, config.preBuild); });
    });

    TemporaryTextFile file(document);
    // Fatal, because the commands below would have no file to read.
    ASSERT_TRUE(file.isValid());
    // With --noout xmllint prints only its errors, and a status of zero means the document is
    // well-formed. On failure the document is shown whole.
    EXPECT_EQ(system((std::string("xmllint --noout ") + file.path()).c_str()), 0) << document;

    // Run from a file, so the quotes in the script never pass through the shell.
    TemporaryTextFile script(childNamesScript);
    ASSERT_TRUE(script.isValid());
    int status = 0;
    const std::string names
        = outputOf(std::string("python3 ") + script.path() + " " + file.path(), &status);
    EXPECT_EQ(status, 0);
    // One comparison covers names, order, missing, surplus and repeated children. Attributes and
    // values do not show up in it.
    EXPECT_EQ(names,
        namesLine("PropertyGroup", configurationOrder) + namesLine("ClCompile", compilerOrder)
            + namesLine("Link", linkerOrder) + namesLine("Midl", midlOrder)
            + namesLine("Lib", librarianOrder) + namesLine("ResourceCompile", resourceOrder)
            + "PostBuildEvent Command Message\nPreBuildEvent Command Message\n");
}

// Fresh and emptied tools: the forms of elements without content.
TEST(VCXProjectWriter, FreshAndEmptyGroupsAreWellFormed)
{
    if (!haveTool("xmllint"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    VCXProjectWriter writer;
    const std::string document = writtenBy([&](XmlOutput &xml) {
        xml << XmlItem::openTag(ZStringLiteral("Root"));
        // The two versions lie on either side of the ToolsVersion attribute, which is written for
        // 10.0 but not for 12.0. The casts give the list the element type int.
        for (int version : { int(MsvcVersion10_0), int(MsvcVersion12_0) }) {
            VCConfiguration config;
            config.CompilerVersion = version;
            // Type 2 for the newer version adds LinkDLL, so the fresh linker is written both with
            // and without it.
            config.ConfigurationType = version == MsvcVersion12_0 ? 2 : 1;
            writer.write(xml, config);
            writer.write(xml, config.compiler);
            writer.write(xml, config.linker);
            writer.write(xml, config.idl);
            writer.write(xml, config.librarian);
            writer.write(xml, config.resource);
            // An event that nobody has filled, the case of children without text.
            writer.write(xml, config.preLink);
        }
        // Fresh tools still carry a few settings. Removing them gives elements with no children at
        // all, such as a Link element that closes itself; the three groups written below are the
        // ones emptied.
        VCConfiguration empty;
        empty.librarian.SuppressStartupBanner = TriState::Unset;
        empty.resource.PreprocessorDefinitions.clear();
        empty.linker.IgnoreImportLibrary = TriState::Unset;
        writer.write(xml, empty.librarian);
        writer.write(xml, empty.resource);
        writer.write(xml, empty.linker);
    });
    TemporaryTextFile file(document);
    ASSERT_TRUE(file.isValid());
    // Only well-formedness is checked; the names and values are the concern of the other tests.
    EXPECT_EQ(system((std::string("xmllint --noout ") + file.path()).c_str()), 0) << document;
}

// Values read back by an XML parser are the model's texts, with the writer's own
// changes only: the inherited entry of lists, the definitions' unescaped quotes and
// the control character dropped.
TEST(VCXProjectWriter, ValuesReadBackAsGiven)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    VCConfiguration config;
    config.Name = ZStringLiteral("Debug|Win32");
    // One definition has plain quotes and must come back unchanged. The other is V=\"1\" with its
    // backslashes, which must come back as V="1".
    config.compiler.PreprocessorDefinitions = ZStringList()
        << ZStringLiteral("A=\"<&>\"") << ZStringLiteral("V=\\\"1\\\"");
    // Two commands, so that the separator with its line ends is written between them. The first
    // has both kinds of quotes and the second a tab.
    config.postBuild.CommandLine << ZStringLiteral("echo 'a' > \"b\"") << ZStringLiteral("x\ty");
    VCXProjectWriter writer;
    const std::string document = writtenBy([&](XmlOutput &xml) {
        xml << XmlItem::openTag(ZStringLiteral("Root"));
        writer.write(xml, config);
        writer.write(xml, config.compiler);
        writer.write(xml, config.postBuild);
    });
    TemporaryTextFile file(document);
    // The command is printed through repr so that carriage return, line feed and tab show as
    // escapes; printed raw, they could not be told from the line breaks of the output.
    TemporaryTextFile script("import sys, xml.etree.ElementTree as ET\n"
                             "root = ET.parse(sys.argv[1]).getroot()\n"
                             "print(root.find('PropertyGroup').get('Condition'))\n"
                             "print(root.find('ClCompile/PreprocessorDefinitions').text)\n"
                             "print(repr(root.find('PostBuildEvent/Command').text))\n");
    ASSERT_TRUE(file.isValid() && script.isValid());
    int status = 0;
    // A parser turns a bare carriage return plus line feed into a line feed alone, so finding both
    // here shows that they were written as character references. Python quotes a text that has
    // both kinds of quotes with apostrophes and escapes the ones inside, hence the backslashes
    // around a.
    EXPECT_EQ(outputOf(std::string("python3 ") + script.path() + " " + file.path(), &status),
        "'$(Configuration)|$(Platform)'=='Debug|Win32'\n"
        "A=\"<&>\";V=\"1\";%(PreprocessorDefinitions)\n"
        "'echo \\'a\\' > \"b\"\\r\\nif errorlevel 1 goto VCEnd\\r\\nx\\ty'\n")
        << document;
    // Checked after the text, so that a script that fails still shows how far it got.
    EXPECT_EQ(status, 0);
}

} // namespace
