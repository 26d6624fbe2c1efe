/*
 * Feeds options to a configuration's linker tool and compares the outcome with expected text. The
 * version is set before parsing, because the parser looks at it; changedFields then turns the
 * difference from a fresh configuration into one line such as "OutputFile='app.exe'". The warning
 * for options that cannot be placed carries a hint shared by the whole process, so tests that
 * compare messages reset it first. The rest deals with option names: their hashes are compared
 * with those of a Python script and must be distinct within a table, and the linker's names must
 * be recognised.
 */
#include "generators/win32/vcconfiguration.h"
#include "generators/win32/vcoptiontext.h"

#include "vctooltesttools.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

// Every field that differs from a fresh linker, in declared order, and the
// configuration's WholeProgramOptimization when the linker changed it.
std::string changedFields(const VCConfiguration &configuration)
{
    // A default-built configuration is the baseline, so no default is spelled out here. An option
    // that sets a field to the value it starts with leaves no trace in the text.
    const VCConfiguration freshConfiguration;
    const VCLinkerTool &tool = configuration.linker;
    const VCLinkerTool &fresh = freshConfiguration.linker;
    std::string out;
// kind picks the helper, and name gives both label and member: FIELD(Text, OutputFile) becomes
// describeText("OutputFile", tool.OutputFile, fresh.OutputFile, out). The order of the lines below
// is the order within the expected texts, so moving one can break rows that change several fields.
#define FIELD(kind, name) describe##kind(#name, tool.name, fresh.name, out)
    // clang-format off
    FIELD(List, AdditionalDependencies);
    FIELD(List, AdditionalLibraryDirectories);
    FIELD(List, AdditionalOptions);
    FIELD(List, AddModuleNamesToAssembly);
    FIELD(Text, BaseAddress);
    // A Switch has an unset state besides 0 and 1: /NXCOMPAT:NO gives "=0" and /NXCOMPAT gives
    // "=1", and both differ from the fresh tool.
    FIELD(Switch, DataExecutionPrevention);
    FIELD(List, DelayLoadDLLs);
    // Off is 1 and on is 2 here: /OPT:NOICF gives 1, /OPT:ICF gives 2, and a count as in
    // /OPT:ICF=3 is dropped.
    FIELD(Number, EnableCOMDATFolding);
    FIELD(Text, EntryPointSymbol);
    FIELD(List, ForceSymbolReferences);
    FIELD(Text, FunctionOrder);
    FIELD(Switch, GenerateDebugInformation);
    // Set beside GenerateDebugInformation by /DEBUG:FASTLINK for version 0xd0; at 0xc0 the same
    // option sets GenerateDebugInformation alone.
    FIELD(Flag, DebugFastLink);
    FIELD(Switch, GenerateMapFile);
    // The option names the reserve size first and the commit size second, but the text follows the
    // order here: /HEAP:1048576,4096 reads "HeapCommitSize=4096 HeapReserveSize=1048576".
    FIELD(Number, HeapCommitSize);
    FIELD(Number, HeapReserveSize);
    FIELD(Switch, IgnoreAllDefaultLibraries);
    FIELD(List, IgnoreDefaultLibraryNames);
    FIELD(Switch, IgnoreEmbeddedIDL);
    FIELD(Switch, IgnoreImportLibrary);
    FIELD(Switch, ImageHasSafeExceptionHandlers);
    FIELD(Text, ImportLibrary);
    FIELD(Number, LargeAddressAware);
    FIELD(Switch, LinkDLL);
    FIELD(Number, LinkIncremental);
    // The values run from 1 for plain /LTCG through 2 for PGINSTRUMENT and 3 for PGOptimize to 4
    // for PGUPDATE.
    FIELD(Number, LinkTimeCodeGeneration);
    FIELD(Text, LinkToManagedResourceFile);
    FIELD(Switch, MapExports);
    FIELD(Text, MapFileName);
    FIELD(Switch, MapLines);
    FIELD(Text, MergedIDLBaseFileName);
    FIELD(Text, MergeSections);
    FIELD(Text, MidlCommandFile);
    FIELD(Text, ModuleDefinitionFile);
    FIELD(Number, OptimizeForWindows98);
    FIELD(Number, OptimizeReferences);
    FIELD(Text, OutputFile);
    FIELD(Text, ProgramDatabaseFile);
    FIELD(Switch, RandomizedBaseAddress);
    FIELD(Switch, RegisterOutput);
    FIELD(Switch, ResourceOnlyDLL);
    FIELD(Switch, SetChecksum);
    // /VERBOSE gives 1 and /VERBOSE:LIB gives 2; the latter is also kept as written in
    // AdditionalOptions.
    FIELD(Number, ShowProgress);
    FIELD(Number, StackCommitSize);
    // Zero is not the unset value: /STACK:0x1000 is reported as StackReserveSize=0, because the
    // hexadecimal text does not read as a decimal number and 0 still differs from the fresh tool.
    FIELD(Number, StackReserveSize);
    FIELD(Text, StripPrivateSymbols);
    FIELD(Number, SubSystem);
    FIELD(Switch, SupportUnloadOfDelayLoadedDLL);
    FIELD(Switch, SuppressStartupBanner);
    FIELD(Switch, SwapRunFromCD);
    FIELD(Switch, SwapRunFromNet);
    // X64 gives 17 and X86 gives 1. ARM and the lower-case x64 have no number here and are passed
    // on as written.
    FIELD(Number, TargetMachine);
    FIELD(Number, TerminalServerAware);
    FIELD(Switch, TreatLinkerWarningAsErrors);
    FIELD(Switch, TurnOffAssemblyGeneration);
    FIELD(Text, TypeLibraryFile);
    FIELD(Number, TypeLibraryResourceID);
    FIELD(Text, Version);
    FIELD(Switch, GenerateManifest);
    FIELD(List, AdditionalManifestDependencies);
    FIELD(Text, ManifestFile);
    FIELD(Switch, EnableUAC);
    // The level loses its quotes and gets a capital first letter: 'asInvoker' becomes AsInvoker.
    // An unknown level such as 'x' leaves the field alone.
    FIELD(Text, UACExecutionLevel);
    FIELD(Switch, UACUIAccess);
    FIELD(Number, SectionAlignment);
    // The meaning is turned round: /ALLOWBIND:NO sets this to 1 and /ALLOWBIND sets it to 0.
    FIELD(Switch, PreventDllBinding);
    FIELD(Switch, AllowIsolation);
    FIELD(Switch, AssemblyDebug);
    FIELD(List, AssemblyLinkResource);
    FIELD(Text, CLRImageType);
    FIELD(Text, CLRSupportLastError);
    FIELD(Text, CLRThreadAttribute);
    FIELD(Switch, CLRUnmanagedCodeCheck);
    FIELD(Switch, DelaySign);
    FIELD(Text, KeyContainer);
    FIELD(Text, KeyFile);
    FIELD(Text, LinkErrorReporting);
    FIELD(Switch, GenerateWindowsMetadata);
    FIELD(Text, WindowsMetadataFile);
    // clang-format on
#undef FIELD
    // This field belongs to the configuration and not to the linker tool, but /LTCG sets it, so a
    // comparison of the linker alone would miss the change.
    describeSwitch("configuration.WholeProgramOptimization", configuration.WholeProgramOptimization,
        freshConfiguration.WholeProgramOptimization, out);
    return changes(out);
}

// One row of the table: the option as written, the version it is parsed for, the text
// changedFields must return and the result parseOption must give.
struct Translation
{
    const char *option;
    // Goes into CompilerVersion before parsing. Some options appear on both sides of a limit:
    // /ALIGN sets a field at 0xa0 and is passed on at 0x90.
    int version;
    const char *fields;
    bool placed; // false: the could-not-parse warning, the hint, and a false result
};

TEST(VCLinkerTool, OptionTranslation)
{
    // An option that is passed on lands in AdditionalOptions with its whole text. That alone does
    // not tell success: with placed true it is simply left for the linker to read, with placed
    // false it is kept there as well, but the call returns false and warns. More than two sizes
    // leave the commit size unset: /STACK:1,2,3 sets the reserve size to 1 and nothing else.
    const Translation cases[] = {
        // Names are compared exactly: other spellings are passed on unchanged.
        { "/OUT:app.exe", 0x80, "OutputFile='app.exe'", true },
        { "-OUT:app.exe", 0x80, "AdditionalOptions=[-OUT:app.exe]", true },
        { "/out:app.exe", 0x80, "AdditionalOptions=[/out:app.exe]", true },
        { "/OUTX:a", 0x80, "AdditionalOptions=[/OUTX:a]", true },
        { "/OUT", 0x80, "OutputFile=''", true },
        { "/OUT:", 0x80, "OutputFile=''", true },
        { "/DEF", 0x80, "ModuleDefinitionFile=''", true },
        { "/", 0x80, "AdditionalOptions=[/]", true },
        { "", 0x80, "AdditionalOptions=[]", true },
        { "/LIBPATH:C:\\lib", 0x80, "AdditionalLibraryDirectories=[C:\\lib]", true },
        { "/libpath:C:\\lib", 0x80, "AdditionalLibraryDirectories=[C:\\lib]", true },
        // Optimisations; /OPT:LBR is the ARM long-branch switch without a setting.
        { "/OPT:REF", 0x80, "OptimizeReferences=2", true },
        { "/OPT:NOREF", 0x80, "OptimizeReferences=1", true },
        { "/OPT:ICF", 0x80, "EnableCOMDATFolding=2", true },
        { "/OPT:ICF=3", 0x80, "EnableCOMDATFolding=2", true },
        { "/OPT:NOICF", 0x80, "EnableCOMDATFolding=1", true },
        { "/OPT:WIN98", 0x80, "OptimizeForWindows98=2", true },
        { "/OPT:NOWIN98", 0x80, "OptimizeForWindows98=1", true },
        { "/OPT:LBR", 0x80, "AdditionalOptions=[/OPT:LBR]", true },
        { "/OPT:NOLBR", 0x80, "AdditionalOptions=[/OPT:NOLBR]", false },
        { "/OPT", 0x80, "AdditionalOptions=[/OPT]", false },
        // Subsystems and machines.
        { "/SUBSYSTEM:WINDOWS,5.01", 0x80, "SubSystem=2", true },
        { "/SUBSYSTEM:CONSOLE", 0x80, "SubSystem=1", true },
        { "/subsystem:CONSOLE", 0x80, "SubSystem=1", true },
        { "/SUBSYSTEM:NATIVE", 0x80, "AdditionalOptions=[/SUBSYSTEM:NATIVE]", true },
        { "/SUBSYSTEM:EFI_ROM,1.0", 0x80, "AdditionalOptions=[/SUBSYSTEM:EFI_ROM,1.0]", true },
        { "/SUBSYSTEM:console", 0x80, "AdditionalOptions=[/SUBSYSTEM:console]", false },
        { "/SUBSYSTEM", 0x80, "AdditionalOptions=[/SUBSYSTEM]", false },
        { "/MACHINE:X64", 0x80, "TargetMachine=17", true },
        { "/machine:X86", 0x80, "TargetMachine=1", true },
        { "/MACHINE:ARM", 0x80, "AdditionalOptions=[/MACHINE:ARM]", true },
        { "/MACHINE:x64", 0x80, "AdditionalOptions=[/MACHINE:x64]", true },
        // Sizes.
        { "/HEAP:1048576,4096", 0x80, "HeapCommitSize=4096 HeapReserveSize=1048576", true },
        { "/HEAP:1048576", 0x80, "HeapReserveSize=1048576", true },
        { "/STACK:0x1000", 0x80, "StackReserveSize=0", true },
        { "/STACK:1,2,3", 0x80, "StackReserveSize=1", true },
        { "/STACK:,8", 0x80, "StackCommitSize=8 StackReserveSize=0", true },
        { "/TLBID:5", 0x80, "TypeLibraryResourceID=5", true },
        { "/TLBID:x", 0x80, "", true },
        { "/ALIGN:4096", 0xa0, "SectionAlignment=4096", true },
        { "/ALIGN:4096", 0x90, "AdditionalOptions=[/ALIGN:4096]", true },
        // Link-time code generation.
        { "/LTCG", 0x71, "AdditionalOptions=[/LTCG] configuration.WholeProgramOptimization=1",
            true },
        { "/LTCG", 0x80, "LinkTimeCodeGeneration=1 configuration.WholeProgramOptimization=1",
            true },
        { "/LTCG:PGINSTRUMENT", 0x80,
            "LinkTimeCodeGeneration=2 configuration.WholeProgramOptimization=1", true },
        { "/LTCG:PGOptimize", 0x80,
            "LinkTimeCodeGeneration=3 configuration.WholeProgramOptimization=1", true },
        { "/LTCG:PGUPDATE", 0x80,
            "LinkTimeCodeGeneration=4 configuration.WholeProgramOptimization=1", true },
        { "/LTCG:STATUS", 0x80,
            "LinkTimeCodeGeneration=1 ShowProgress=1 configuration.WholeProgramOptimization=1",
            true },
        { "/LTCG:NOSTATUS", 0x80,
            "LinkTimeCodeGeneration=1 configuration.WholeProgramOptimization=1", true },
        { "/LTCG:OFF", 0x80, "", true },
        { "/LTCG:off", 0xd0, "", true },
        { "/LTCG:OFF", 0x71, "AdditionalOptions=[/LTCG:OFF]", true },
        // Debug information.
        { "/DEBUG", 0x80, "GenerateDebugInformation=1", true },
        { "/DEBUG:FULL", 0xd0, "GenerateDebugInformation=1", true },
        { "/DEBUG:FASTLINK", 0xd0, "GenerateDebugInformation=1 DebugFastLink=1", true },
        { "/DEBUG:FASTLINK", 0xc0, "GenerateDebugInformation=1", true },
        { "/DEBUG:fastlink", 0xd0, "GenerateDebugInformation=1", true },
        { "/DEBUG:NONE", 0xd0, "GenerateDebugInformation=0", true },
        // Progress and default libraries.
        { "/VERBOSE", 0x80, "ShowProgress=1", true },
        { "/VERBOSE:LIB", 0x80, "AdditionalOptions=[/VERBOSE:LIB] ShowProgress=2", true },
        { "/NODEFAULTLIB", 0x80, "IgnoreAllDefaultLibraries=1", true },
        { "/NODEFAULTLIB:libc.lib", 0x80, "IgnoreDefaultLibraryNames=[libc.lib]", true },
        // User account control.
        { "/MANIFESTUAC", 0x80, "EnableUAC=1", true },
        { "/MANIFESTUAC:NO", 0x80, "EnableUAC=0", true },
        { "/MANIFESTUAC:level='requireAdministrator'", 0x80,
            "UACExecutionLevel='RequireAdministrator'", true },
        { "/MANIFESTUAC:level='highestAvailable'", 0x80, "UACExecutionLevel='HighestAvailable'",
            true },
        { "/MANIFESTUAC:level='asInvoker'", 0x80, "UACExecutionLevel='AsInvoker'", true },
        { "/MANIFESTUAC:level='x'", 0x80, "", true },
        { "/MANIFESTUAC:uiAccess='true'", 0x80, "UACUIAccess=1", true },
        { "/MANIFESTUAC:uiAccess='false'", 0x80, "UACUIAccess=0", true },
        { "/MANIFESTUAC:uiAccess=true", 0x80, "UACUIAccess=1", true },
        { "/MANIFESTUAC:fragment=x", 0x80, "AdditionalOptions=[/MANIFESTUAC:fragment=x]", true },
        { "/MANIFESTUAC:x", 0x80, "EnableUAC=1", true },
        // Version-dependent switches.
        { "/SAFESEH:NO", 0xa0, "ImageHasSafeExceptionHandlers=0", true },
        { "/SAFESEH", 0xa0, "ImageHasSafeExceptionHandlers=1", true },
        { "/SAFESEH:NO", 0x90, "AdditionalOptions=[/SAFESEH:NO]", true },
        { "/ALLOWBIND:NO", 0xa0, "PreventDllBinding=1", true },
        { "/ALLOWBIND", 0xa0, "PreventDllBinding=0", true },
        { "/ALLOWBIND:NO", 0x90, "AdditionalOptions=[/ALLOWBIND:NO]", true },
        { "/WX", 0xa0, "TreatLinkerWarningAsErrors=1", true },
        { "/WX:NO", 0xa0, "TreatLinkerWarningAsErrors=0", true },
        { "/WX", 0x90, "AdditionalOptions=[/WX]", true },
        // ":NO" forms.
        { "/LARGEADDRESSAWARE:NO", 0x80, "LargeAddressAware=1", true },
        { "/LARGEADDRESSAWARE:no", 0x80, "LargeAddressAware=1", true },
        { "/LARGEADDRESSAWARE", 0x80, "LargeAddressAware=2", true },
        { "/INCREMENTAL:NO", 0x80, "LinkIncremental=1", true },
        { "/INCREMENTAL", 0x80, "LinkIncremental=2", true },
        { "/TSAWARE", 0x80, "TerminalServerAware=2", true },
        { "/TSAWARE:NO", 0x80, "TerminalServerAware=1", true },
        { "/NXCOMPAT:NO", 0x80, "DataExecutionPrevention=0", true },
        { "/NXCOMPAT", 0x80, "DataExecutionPrevention=1", true },
        { "/DYNAMICBASE:NO", 0x80, "RandomizedBaseAddress=0", true },
        { "/MANIFEST:NO", 0x80, "GenerateManifest=0", true },
        { "/MANIFEST", 0x80, "GenerateManifest=1", true },
        { "/WINMD:NO", 0xb0, "GenerateWindowsMetadata=0", true },
        { "/DELAYSIGN", 0x80, "DelaySign=1", true },
        { "/ALLOWISOLATION:NO", 0x80, "AllowIsolation=0", true },
        { "/ASSEMBLYDEBUG:DISABLE", 0x80, "AssemblyDebug=0", true },
        { "/ASSEMBLYDEBUG", 0x80, "AssemblyDebug=1", true },
        { "/CLRUNMANAGEDCODECHECK:NO", 0x80, "CLRUnmanagedCodeCheck=0", true },
        { "/CLRUNMANAGEDCODECHECK", 0x80, "CLRUnmanagedCodeCheck=1", true },
        // Common language runtime and error reports.
        { "/CLRSUPPORTLASTERROR", 0x80, "CLRSupportLastError='Enabled'", true },
        { "/CLRSUPPORTLASTERROR:NO", 0x80, "CLRSupportLastError='Disabled'", true },
        { "/CLRSUPPORTLASTERROR:SYSTEMDLL", 0x80, "CLRSupportLastError='SystemDlls'", true },
        { "/CLRSUPPORTLASTERROR:X", 0x80, "", true },
        { "/CLRIMAGETYPE:IJW", 0x80, "CLRImageType='ForceIJWImage'", true },
        { "/CLRIMAGETYPE:SAFE", 0x80, "CLRImageType='ForceSafeILImage'", true },
        { "/CLRTHREADATTRIBUTE:STA", 0x80, "CLRThreadAttribute='STAThreadingAttribute'", true },
        { "/CLRTHREADATTRIBUTE:NONE", 0x80, "CLRThreadAttribute='DefaultThreadingAttribute'",
            true },
        { "/ERRORREPORT:QUEUE", 0x80, "LinkErrorReporting='QueueForNextLogin'", true },
        { "/ERRORREPORT", 0x80, "", true },
        // Files, symbols and the rest.
        { "/ASSEMBLYMODULE:mod.netmodule", 0x80, "AddModuleNamesToAssembly=[mod.netmodule]", true },
        { "/ASSEMBLYLINKRESOURCE:res.resources", 0x80, "AssemblyLinkResource=[res.resources]",
            true },
        { "/ASSEMBLYRESOURCE:r.res", 0x80, "LinkToManagedResourceFile='r.res'", true },
        { "/BASE:0x400000", 0x80, "BaseAddress='0x400000'", true },
        { "/DELAYLOAD:a.dll", 0x80, "DelayLoadDLLs=[a.dll]", true },
        { "/ENTRY:main", 0x80, "EntryPointSymbol='main'", true },
        { "/INCLUDE:sym", 0x80, "ForceSymbolReferences=[sym]", true },
        { "/IDLOUT:x.idl", 0x80, "MergedIDLBaseFileName='x.idl'", true },
        { "/IGNOREIDL", 0x80, "IgnoreEmbeddedIDL=1", true },
        { "/IMPLIB:x.lib", 0x80, "ImportLibrary='x.lib'", true },
        { "/KEYCONTAINER:c", 0x80, "KeyContainer='c'", true },
        { "/KEYFILE:k.snk", 0x80, "KeyFile='k.snk'", true },
        { "/MAP", 0x80, "GenerateMapFile=1", true },
        { "/MAP:x.map", 0x80, "GenerateMapFile=1 MapFileName='x.map'", true },
        { "/MAPINFO:EXPORTS", 0x80, "MapExports=1", true },
        { "/MAPINFO:LINES", 0x80, "MapLines=1", true },
        { "/MAPINFO:X", 0x80, "", true },
        { "/MERGE:.a=.b", 0x80, "MergeSections='.a=.b'", true },
        { "/MIDL:@cmd.txt", 0x80, "MidlCommandFile='cmd.txt'", true },
        { "/ORDER:@f.txt", 0x80, "FunctionOrder='f.txt'", true },
        { "/NOASSEMBLY", 0x80, "TurnOffAssemblyGeneration=1", true },
        { "/NOENTRY", 0x80, "ResourceOnlyDLL=1", true },
        { "/NOLOGO", 0x80, "SuppressStartupBanner=1", true },
        { "/PDB:x.pdb", 0x80, "ProgramDatabaseFile='x.pdb'", true },
        { "/PDBSTRIPPED:s.pdb", 0x80, "StripPrivateSymbols='s.pdb'", true },
        { "/RELEASE", 0x80, "SetChecksum=1", true },
        { "/TLBOUT:x.tlb", 0x80, "TypeLibraryFile='x.tlb'", true },
        { "/VERSION:1.2", 0x80, "Version='1.2'", true },
        { "/WINMDFILE:x.winmd", 0xb0, "WindowsMetadataFile='x.winmd'", true },
        { "/MANIFESTFILE:m.manifest", 0x80, "ManifestFile='m.manifest'", true },
        { "/MANIFESTDEPENDENCY:dep", 0x80, "AdditionalManifestDependencies=[dep]", true },
        { "/DLL", 0x80, "", true },
        { "/STUB:x.exe", 0x80, "AdditionalOptions=[/STUB:x.exe]", true },
        { "/EXPORT:f", 0x80, "AdditionalOptions=[/EXPORT:f]", true },
        { "/SWAPRUN:CD", 0x80, "SwapRunFromCD=1", true },
        { "/SWAPRUN:NET", 0x80, "SwapRunFromNet=1", true },
        { "/SWAPRUN:X", 0x80, "AdditionalOptions=[/SWAPRUN:X]", false },
    };
    for (const Translation &c : cases) {
        // The hint is printed once until it is reset, and the two-argument couldNotParse expects
        // it, so without this line only the first failing row would match.
        VCToolBase::resetUnplacedOptionHint();
        // A new configuration per row keeps list fields, which options append to, from carrying
        // over.
        VCConfiguration configuration;
        configuration.CompilerVersion = c.version;
        bool result = true;
        // stderrOf returns the captured text, so the result of parseOption has to leave the lambda
        // through a variable captured by reference.
        const std::string messages
            = stderrOf([&] { result = configuration.linker.parseOption(c.option); });
        EXPECT_EQ(result, c.placed) << c.option;
        EXPECT_EQ(changedFields(configuration), c.fields) << c.option << " " << c.version;
        EXPECT_EQ(messages, c.placed ? std::string() : couldNotParse("Linker", c.option))
            << c.option;
    }
}

TEST(VCLinkerTool, UnplacedOptionsAreQuietWhenSuppressedAndShareOneHintWithTheCompiler)
{
    VCToolBase::resetUnplacedOptionHint();
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion9_0;
    // Suppression silences the message and nothing else: the option is still refused with false
    // and still kept in AdditionalOptions.
    configuration.suppressUnknownOptionWarnings = true;
    bool result = true;
    std::string messages
        = stderrOf([&] { result = configuration.linker.parseOption("/SWAPRUN:X"); });
    EXPECT_FALSE(result);
    EXPECT_EQ(messages, "");
    EXPECT_EQ(configuration.linker.AdditionalOptions, ZStringList { ZStringLiteral("/SWAPRUN:X") });

    // The suppressed option did not use up the hint: without another reset, the first message
    // below still carries it.
    configuration.suppressUnknownOptionWarnings = false;
    // Three failures in one capture. The hint comes with the first, and the compiler's message
    // goes without it although it is the compiler's first, because both tools share the state in
    // VCToolBase.
    messages = stderrOf([&] {
        configuration.linker.parseOption("/OPT:NOLBR");
        configuration.compiler.parseOption("/Gq");
        configuration.linker.parseOption("/SWAPRUN:Y");
    });
    // The third argument of couldNotParse, when false, leaves the hint out of the expected text.
    EXPECT_EQ(messages,
        couldNotParse("Linker", "/OPT:NOLBR") + couldNotParse("Compiler", "/Gq", false)
            + couldNotParse("Linker", "/SWAPRUN:Y", false));

    VCToolBase::resetUnplacedOptionHint();
    messages = stderrOf([&] {
        configuration.compiler.parseOption("/Gq");
        configuration.linker.parseOption("/OPT:NOLBR");
    });
    EXPECT_EQ(
        messages, couldNotParse("Compiler", "/Gq") + couldNotParse("Linker", "/OPT:NOLBR", false));
}

// The names the linker and the MIDL translators recognise, by table.
const char *const linkerNames[] = { "/ALIGN", "/ALLOWBIND", "/ALLOWISOLATION", "/ASSEMBLYDEBUG",
    "/ASSEMBLYLINKRESOURCE", "/ASSEMBLYMODULE", "/ASSEMBLYRESOURCE", "/BASE", "/CLRIMAGETYPE",
    "/CLRSUPPORTLASTERROR", "/CLRTHREADATTRIBUTE", "/CLRUNMANAGEDCODECHECK", "/DEBUG", "/DEF",
    "/DELAYLOAD", "/DELAYSIGN", "/DLL", "/DYNAMICBASE", "/ENTRY", "/ERRORREPORT", "/HEAP",
    "/IDLOUT", "/IGNOREIDL", "/IMPLIB", "/INCLUDE", "/INCREMENTAL", "/KEYCONTAINER", "/KEYFILE",
    "/LARGEADDRESSAWARE", "/LIBPATH", "/libpath", "/LTCG", "/MACHINE", "/machine", "/MANIFEST",
    "/MANIFESTDEPENDENCY", "/MANIFESTFILE", "/MANIFESTUAC", "/MAP", "/MAPINFO", "/MERGE", "/MIDL",
    "/NOASSEMBLY", "/NODEFAULTLIB", "/NOENTRY", "/NOLOGO", "/NXCOMPAT", "/OPT", "/ORDER", "/OUT",
    "/PDB", "/PDBSTRIPPED", "/RELEASE", "/SAFESEH", "/STACK", "/SUBSYSTEM", "/subsystem",
    "/SWAPRUN", "/TLBID", "/TLBOUT", "/TSAWARE", "/VERBOSE", "/VERSION", "/WINMD", "/WINMDFILE",
    "/WX" };
// /WX stands in both tables, so names have to be distinct within a table and not across the two.
const char *const midlNames[] = { "/D", "/I", "/U", "/h", "/header", "/o", "/iid", "/out", "/tlb",
    "/proxy", "/dlldata", "/cpp_opt", "/cstub", "/sstub", "/char", "/env", "/target", "/win32",
    "/win64", "/error", "/Zp", "/align", "/Oicf", "/Oif", "/WX", "/mktyplib203", "/newtlb",
    "/oldtlb", "/nologo", "/no_def_idir", "/notlb", "/robust", "/no_robust", "/no_warn",
    "/app_config", "/client", "/server", "/acf", "/c_ext", "/confirm", "/cpp_cmd", "/lcid",
    "/ms_ext", "/ms_union", "/msc_ver", "/no_cpp", "/no_default_epv", "/no_format_opt", "/nocpp",
    "/Oi", "/Oic", "/oldnames", "/Os", "/osf", "/pack", "/prefix", "/protocol", "/rpcss", "/savePP",
    "/syntax_check", "/use_epv", "/Zs" };

// A transcription of the public ELF hash in Python is the reference.
TEST(VCLinkerTool, NameHashesAreTheElfHashAndDistinct)
{
    // The shell's exit status tells whether python3 can be found; the redirections keep the check
    // from printing into the test output.
    if (system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs python3";
    // Bits 28 to 31 are folded into bits 4 to 7 and then cleared, which Python needs because its
    // integers do not wrap at 32 bits. Short names do not get that far: /D is 0x2f shifted by 4
    // plus 0x44, which is 0x334 or 820. With seven characters the leading slash has moved to
    // 0x2f000000 and the folding starts.
    const char script[] = "import sys\n"
                          "def elf_hash(name):\n"
                          "    h = 0\n"
                          "    for b in name.encode('latin-1'):\n"
                          "        h = (h << 4) + b\n"
                          "        g = h & 0xf0000000\n"
                          "        if g:\n"
                          "            h ^= g >> 24\n"
                          "        h &= ~g\n"
                          "    return h\n"
                          "for name in sys.argv[1:]:\n"
                          "    print('%s %u' % (name, elf_hash(name)))\n";
    // mkstemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char scriptPath[] = "/tmp/elfhash-XXXXXX";
    const int fd = mkstemp(scriptPath);
    ASSERT_GE(fd, 0);
    // One less than sizeof, so that the terminating zero does not go into the script.
    ASSERT_EQ(write(fd, script, sizeof script - 1), ssize_t(sizeof script - 1));
    close(fd);

    std::string arguments;
    std::string expected;
    // The end pointer is not included, and seen is new for each call, so a table is checked for
    // collisions by itself.
    const auto addNames = [&](const char *const *begin, const char *const *end) {
        std::set<unsigned int> seen;
        for (const char *const *name = begin; name != end; ++name) {
            // Single quotes keep the shell from reading anything special in a name; no name in the
            // tables contains one.
            arguments += std::string(" '") + *name + "'";
            // Same form as the script's print line, in the same order as the arguments, so that
            // the two texts can be compared whole.
            expected += std::string(*name) + " " + std::to_string(elfHash(*name)) + "\n";
            // insert reports false for a hash already seen: two names of a table with equal hashes
            // could not be told apart by hash alone.
            EXPECT_TRUE(seen.insert(elfHash(*name)).second) << *name;
        }
    };
    addNames(std::begin(linkerNames), std::end(linkerNames));
    addNames(std::begin(midlNames), std::end(midlNames));

    std::string output;
    FILE *pipe = popen((std::string("python3 ") + scriptPath + arguments).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose waits for Python to end and gives its exit status, so a failing script is noticed
    // even if it printed something. The script file is removed after that, when Python no longer
    // needs it.
    EXPECT_EQ(pclose(pipe), 0);
    unlink(scriptPath);
    EXPECT_EQ(output, expected);

    // A long name folds its top bits back in, and no hash is 0.
    EXPECT_EQ(elfHash("/ASSEMBLYLINKRESOURCE"), elfHash("/ASSEMBLYLINKRESOURCE", 21));
    EXPECT_EQ(elfHash(""), 1u);
}

// Every name of the table is recognised: none of them is simply passed on.
TEST(VCLinkerTool, EveryNameOfTheTableIsRecognised)
{
    for (const char *name : linkerNames) {
        VCConfiguration configuration;
        // With an older version, names such as /ALIGN and /SAFESEH would be passed on and look
        // unrecognised.
        configuration.CompilerVersion = MsvcVersion14_0;
        // X need not be a meaningful value: the test asks whether the name was recognised, not
        // what was set.
        const std::string option = std::string(name) + ":X";
        // Run through stderrOf to keep the warnings of refused values out of the test output; the
        // captured text and the result are not used.
        stderrOf([&] { configuration.linker.parseOption(option.c_str()); });
        const ZStringList &passedOn = configuration.linker.AdditionalOptions;
        // A name counts as unknown when passing the option on is the one change. The list alone is
        // not enough: /VERBOSE:LIB is kept there too but also sets ShowProgress, which
        // changedFields shows.
        const bool passedOnAlone = passedOn.size() == 1
            && changedFields(configuration) == "AdditionalOptions=[" + option + "]";
        // /MACHINE and /SUBSYSTEM pass on names they do not know; /OPT cannot place X.
        const std::string text(name);
        // For these names the X form also ends up alone in AdditionalOptions, just like an unknown
        // name, so this check cannot tell the two apart.
        if (text == "/MACHINE" || text == "/machine" || text == "/SUBSYSTEM" || text == "/subsystem"
            || text == "/OPT" || text == "/SWAPRUN")
            continue;
        EXPECT_FALSE(passedOnAlone) << name;
    }
}

} // namespace
