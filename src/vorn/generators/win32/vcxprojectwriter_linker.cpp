// The "Link" element of the MSBuild writer: the linker settings of one
// configuration, one child element per setting that has a value, always in the
// same order (close to alphabetical, with a few settings beside their relatives).
#include "vcxprojectwriter.h"

#include "vcconfiguration.h"

namespace {

// The choices that the model keeps as 0 default, 1 the option's negative form and
// 2 its positive form (/OPT:NOREF and /OPT:REF, for instance).
TriState switchOfChoice(int value)
{
    // Maps /OPT:NOREF, kept as 1, to No and so to a false OptimizeReferences, while 2 gives Yes
    // and a true one. The numbers cannot be read as a boolean, since both 1 and 2 are nonzero.
    switch (value) {
    case 1:
        return TriState::No;
    case 2:
        return TriState::Yes;
    // Takes in 0 and also a number outside the model's range, such as 3: neither is turned into a
    // guess, and the setting counts as having no value.
    default:
        return TriState::Unset;
    }
}

// Folds two fields of the model into the one text that MSBuild expects. GenerateDebugInformation
// decides first, and DebugFastLink only refines a Yes: Yes with DebugFastLink set gives
// "DebugFastLink", while No with it set still gives "false".
ZString debugInformation(const VCLinkerTool &tool)
{
    switch (tool.GenerateDebugInformation) {
    case TriState::Yes:
        return tool.DebugFastLink ? ZStringLiteral("DebugFastLink") : ZStringLiteral("true");
    case TriState::No:
        return ZStringLiteral("false");
    default:
        // An unset switch becomes an empty text, which is kept apart from "false": the first
        // leaves the choice to the build's defaults, the second turns debug information off.
        return ZString();
    }
}

// Translates the model's machine number into MSBuild's name for it. Only 1 and 17 have a name
// here, so support for another machine needs a new case.
ZString targetMachine(int machine)
{
    switch (machine) {
    case 1:
        return ZStringLiteral("MachineX86");
    case 17:
        return ZStringLiteral("MachineX64");
    default:
        // A number without a case, 0 included, yields an empty text instead of a wrong machine
        // name.
        return ZString();
    }
}

} // namespace

// Works out the settings that need more than one field or a conversion, then writes the element in
// one chain. The configuration pointer is tested before its type is read, so a tool without a
// configuration simply gets no LinkDLL. LinkDLL and LinkStatus are either Yes or Unset, never No:
// a ShowProgress of 0 leaves LinkStatus unset, and 1 or 2 sets it to Yes.
void VCXProjectWriter::write(XmlOutput &xml, const VCLinkerTool &tool)
{
    // A DLL is told by the configuration type; the linker's own LinkDLL switch is
    // the ".vcproj" form of the same fact.
    const bool dynamicLibrary = tool.config && tool.config->ConfigurationType == 2;
    // Both the progress forms of the model show as the one switch MSBuild has.
    const bool showProgress = tool.ShowProgress == 1 || tool.ShowProgress == 2;
    // The file name counts only when metadata generation is explicitly on. With No or Unset a name
    // left in the tool is replaced by an empty text, so the project does not name a file that it
    // never asks for.
    const ZString windowsMetadataFile
        = tool.GenerateWindowsMetadata == TriState::Yes ? tool.WindowsMetadataFile : ZString();

    // The order of the chain is the order in the file, so a new setting belongs at its place here.
    // Lists are joined with ";", but AdditionalOptions with a space, because it is a piece of
    // command line. In the enum tables the position is the model's number: a
    // LinkTimeCodeGeneration of 3 picks "PGOptimization", and the null at 0 stands for no choice.
    // Some elements are named differently from their fields, as NoEntryPoint is from
    // ResourceOnlyDLL. Fields that hold 0, 1 or 2 must pass through switchOfChoice before
    // boolElement.
    xml << XmlItem::openTag(ZStringLiteral("Link"))
        << listElement("AdditionalDependencies", tool.AdditionalDependencies, ";")
        << listElement("AdditionalLibraryDirectories", tool.AdditionalLibraryDirectories, ";")
        << listElement("AdditionalManifestDependencies", tool.AdditionalManifestDependencies, ";")
        << listElement("AdditionalOptions", tool.AdditionalOptions, " ")
        << listElement("AddModuleNamesToAssembly", tool.AddModuleNamesToAssembly, ";")
        << boolElement("AllowIsolation", tool.AllowIsolation)
        << boolElement("AssemblyDebug", tool.AssemblyDebug)
        << listElement("AssemblyLinkResource", tool.AssemblyLinkResource, ";")
        << textElement("BaseAddress", tool.BaseAddress)
        << textElement("CLRImageType", tool.CLRImageType)
        << textElement("CLRSupportLastError", tool.CLRSupportLastError)
        << textElement("CLRThreadAttribute", tool.CLRThreadAttribute)
        << boolElement("CLRUnmanagedCodeCheck", tool.CLRUnmanagedCodeCheck)
        << boolElement("DataExecutionPrevention", tool.DataExecutionPrevention)
        << listElement("DelayLoadDLLs", tool.DelayLoadDLLs, ";")
        << boolElement("DelaySign", tool.DelaySign)
        << textElement("EmbedManagedResourceFile", tool.LinkToManagedResourceFile)
        << boolElement("EnableCOMDATFolding", switchOfChoice(tool.EnableCOMDATFolding))
        << boolElement("EnableUAC", tool.EnableUAC)
        << textElement("EntryPointSymbol", tool.EntryPointSymbol)
        << listElement("ForceSymbolReferences", tool.ForceSymbolReferences, ";")
        << textElement("FunctionOrder", tool.FunctionOrder)
        << textElement("GenerateDebugInformation", debugInformation(tool))
        << boolElement("GenerateManifest", tool.GenerateManifest)
        << boolElement("GenerateWindowsMetadata", tool.GenerateWindowsMetadata)
        << textElement("WindowsMetadataFile", windowsMetadataFile)
        << boolElement("GenerateMapFile", tool.GenerateMapFile)
        << numberElement("HeapCommitSize", tool.HeapCommitSize, -1)
        << numberElement("HeapReserveSize", tool.HeapReserveSize, -1)
        << boolElement("IgnoreAllDefaultLibraries", tool.IgnoreAllDefaultLibraries)
        << boolElement("IgnoreEmbeddedIDL", tool.IgnoreEmbeddedIDL)
        << boolElement("IgnoreImportLibrary", tool.IgnoreImportLibrary)
        << boolElement("ImageHasSafeExceptionHandlers", tool.ImageHasSafeExceptionHandlers)
        << listElement("IgnoreSpecificDefaultLibraries", tool.IgnoreDefaultLibraryNames, ";")
        << textElement("ImportLibrary", tool.ImportLibrary)
        << textElement("KeyContainer", tool.KeyContainer) << textElement("KeyFile", tool.KeyFile)
        << boolElement("LargeAddressAware", switchOfChoice(tool.LargeAddressAware))
        << boolElement("LinkDLL", dynamicLibrary ? TriState::Yes : TriState::Unset)
        << textElement("LinkErrorReporting", tool.LinkErrorReporting)
        << boolElement("LinkIncremental", switchOfChoice(tool.LinkIncremental))
        << boolElement("LinkStatus", showProgress ? TriState::Yes : TriState::Unset)
        << enumElement("LinkTimeCodeGeneration", tool.LinkTimeCodeGeneration,
               { nullptr, "UseLinkTimeCodeGeneration", "PGInstrument", "PGOptimization",
                   "PGUpdate" })
        << textElement("ManifestFile", tool.ManifestFile)
        << boolElement("MapExports", tool.MapExports)
        << textElement("MapFileName", tool.MapFileName)
        << textElement("MergedIDLBaseFileName", tool.MergedIDLBaseFileName)
        << textElement("MergeSections", tool.MergeSections)
        << textElement("MidlCommandFile", tool.MidlCommandFile)
        << textElement("ModuleDefinitionFile", tool.ModuleDefinitionFile)
        << boolElement("NoEntryPoint", tool.ResourceOnlyDLL)
        << boolElement("OptimizeReferences", switchOfChoice(tool.OptimizeReferences))
        << textElement("OutputFile", tool.OutputFile)
        << boolElement("PreventDllBinding", tool.PreventDllBinding)
        << textElement("ProgramDatabaseFile", tool.ProgramDatabaseFile)
        << boolElement("RandomizedBaseAddress", tool.RandomizedBaseAddress)
        << boolElement("RegisterOutput", tool.RegisterOutput)
        << numberElement("SectionAlignment", tool.SectionAlignment, -1)
        << boolElement("SetChecksum", tool.SetChecksum)
        << numberElement("StackCommitSize", tool.StackCommitSize, -1)
        << numberElement("StackReserveSize", tool.StackReserveSize, -1)
        << textElement("StripPrivateSymbols", tool.StripPrivateSymbols)
        << enumElement("SubSystem", tool.SubSystem, { nullptr, "Console", "Windows" })
        << boolElement("SupportUnloadOfDelayLoadedDLL", tool.SupportUnloadOfDelayLoadedDLL)
        << boolElement("SuppressStartupBanner", tool.SuppressStartupBanner)
        << boolElement("SwapRunFromCD", tool.SwapRunFromCD)
        << boolElement("SwapRunFromNet", tool.SwapRunFromNet)
        << textElement("TargetMachine", targetMachine(tool.TargetMachine))
        << boolElement("TerminalServerAware", switchOfChoice(tool.TerminalServerAware))
        << boolElement("TreatLinkerWarningAsErrors", tool.TreatLinkerWarningAsErrors)
        << boolElement("TurnOffAssemblyGeneration", tool.TurnOffAssemblyGeneration)
        << textElement("TypeLibraryFile", tool.TypeLibraryFile)
        << numberElement("TypeLibraryResourceID", tool.TypeLibraryResourceID, 0)
        << textElement("UACExecutionLevel", tool.UACExecutionLevel)
        << boolElement("UACUIAccess", tool.UACUIAccess) << textElement("Version", tool.Version)
        << XmlItem::close(ZStringLiteral("Link"));
}
