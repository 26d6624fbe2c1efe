// Translation of link command-line options into linker settings. An option is
// recognised by its exact name (the text before the first blank, comma or colon),
// found through the name's ELF hash; the rest of the option is read by position.
#include "vclinkertool.h"

#include "vcconfiguration.h"
#include "vcoptiontext.h"

namespace {

// The identifiers that linkerName hands to parseOption, one for each option name, whatever its
// value. Two spellings can share one identifier, as "/LIBPATH" and "/libpath" do. A new option
// needs an entry here, a label in linkerName and a case in parseOption; without the last it ends
// in the fallback after that switch.
enum class LinkerName {
    NotRecognised,
    Align,
    AllowBind,
    AllowIsolation,
    AssemblyDebug,
    AssemblyLinkResource,
    AssemblyModule,
    AssemblyResource,
    Base,
    ClrImageType,
    ClrSupportLastError,
    ClrThreadAttribute,
    ClrUnmanagedCodeCheck,
    Debug,
    Def,
    DelayLoad,
    DelaySign,
    Dll,
    DynamicBase,
    Entry,
    ErrorReport,
    Heap,
    IdlOut,
    IgnoreIdl,
    ImpLib,
    Include,
    Incremental,
    KeyContainer,
    KeyFile,
    LargeAddressAware,
    LibPath,
    Ltcg,
    Machine,
    Manifest,
    ManifestDependency,
    ManifestFile,
    ManifestUac,
    Map,
    MapInfo,
    Merge,
    Midl,
    NoAssembly,
    NoDefaultLib,
    NoEntry,
    NoLogo,
    NxCompat,
    Opt,
    Order,
    Out,
    Pdb,
    PdbStripped,
    Release,
    SafeSeh,
    Stack,
    SubSystem,
    SwapRun,
    TlbId,
    TlbOut,
    TsAware,
    Verbose,
    Version,
    WinMd,
    WinMdFile,
    WarningsAsErrors
};

// The names are found by hash; the name itself is compared once to confirm, so an
// option whose name merely shares a hash is not taken for another.
LinkerName linkerName(const VCOptionText &option)
{
    // Turns a hash match into an answer. A name that only shares the hash fails the comparison and
    // comes back as NotRecognised, so parseOption passes the whole option on instead of reading
    // its value at the wrong positions.
    const auto confirmed = [&option](const char *name, LinkerName id) {
        return option.nameIs(name) ? id : LinkerName::NotRecognised;
    };
    // The labels are hashes computed at compile time, so two names with the same hash would be
    // duplicate case values and fail to compile. Only a name outside this list can collide, and
    // confirmed() catches that.
    switch (option.nameHash()) {
    case elfHash("/ALIGN"):
        return confirmed("/ALIGN", LinkerName::Align);
    case elfHash("/ALLOWBIND"):
        return confirmed("/ALLOWBIND", LinkerName::AllowBind);
    case elfHash("/ALLOWISOLATION"):
        return confirmed("/ALLOWISOLATION", LinkerName::AllowIsolation);
    case elfHash("/ASSEMBLYDEBUG"):
        return confirmed("/ASSEMBLYDEBUG", LinkerName::AssemblyDebug);
    case elfHash("/ASSEMBLYLINKRESOURCE"):
        return confirmed("/ASSEMBLYLINKRESOURCE", LinkerName::AssemblyLinkResource);
    case elfHash("/ASSEMBLYMODULE"):
        return confirmed("/ASSEMBLYMODULE", LinkerName::AssemblyModule);
    case elfHash("/ASSEMBLYRESOURCE"):
        return confirmed("/ASSEMBLYRESOURCE", LinkerName::AssemblyResource);
    case elfHash("/BASE"):
        return confirmed("/BASE", LinkerName::Base);
    case elfHash("/CLRIMAGETYPE"):
        return confirmed("/CLRIMAGETYPE", LinkerName::ClrImageType);
    case elfHash("/CLRSUPPORTLASTERROR"):
        return confirmed("/CLRSUPPORTLASTERROR", LinkerName::ClrSupportLastError);
    case elfHash("/CLRTHREADATTRIBUTE"):
        return confirmed("/CLRTHREADATTRIBUTE", LinkerName::ClrThreadAttribute);
    case elfHash("/CLRUNMANAGEDCODECHECK"):
        return confirmed("/CLRUNMANAGEDCODECHECK", LinkerName::ClrUnmanagedCodeCheck);
    case elfHash("/DEBUG"):
        return confirmed("/DEBUG", LinkerName::Debug);
    case elfHash("/DEF"):
        return confirmed("/DEF", LinkerName::Def);
    case elfHash("/DELAYLOAD"):
        return confirmed("/DELAYLOAD", LinkerName::DelayLoad);
    case elfHash("/DELAYSIGN"):
        return confirmed("/DELAYSIGN", LinkerName::DelaySign);
    case elfHash("/DLL"):
        return confirmed("/DLL", LinkerName::Dll);
    case elfHash("/DYNAMICBASE"):
        return confirmed("/DYNAMICBASE", LinkerName::DynamicBase);
    case elfHash("/ENTRY"):
        return confirmed("/ENTRY", LinkerName::Entry);
    case elfHash("/ERRORREPORT"):
        return confirmed("/ERRORREPORT", LinkerName::ErrorReport);
    case elfHash("/HEAP"):
        return confirmed("/HEAP", LinkerName::Heap);
    case elfHash("/IDLOUT"):
        return confirmed("/IDLOUT", LinkerName::IdlOut);
    case elfHash("/IGNOREIDL"):
        return confirmed("/IGNOREIDL", LinkerName::IgnoreIdl);
    case elfHash("/IMPLIB"):
        return confirmed("/IMPLIB", LinkerName::ImpLib);
    case elfHash("/INCLUDE"):
        return confirmed("/INCLUDE", LinkerName::Include);
    case elfHash("/INCREMENTAL"):
        return confirmed("/INCREMENTAL", LinkerName::Incremental);
    case elfHash("/KEYCONTAINER"):
        return confirmed("/KEYCONTAINER", LinkerName::KeyContainer);
    case elfHash("/KEYFILE"):
        return confirmed("/KEYFILE", LinkerName::KeyFile);
    case elfHash("/LARGEADDRESSAWARE"):
        return confirmed("/LARGEADDRESSAWARE", LinkerName::LargeAddressAware);
    case elfHash("/LIBPATH"):
        return confirmed("/LIBPATH", LinkerName::LibPath);
    // Matching is case-sensitive, so a lower-case spelling needs a label of its own. Only
    // "/libpath", "/machine" and "/subsystem" have one; any other lower-case name is not
    // recognised and is passed on as text.
    case elfHash("/libpath"):
        return confirmed("/libpath", LinkerName::LibPath);
    case elfHash("/LTCG"):
        return confirmed("/LTCG", LinkerName::Ltcg);
    case elfHash("/MACHINE"):
        return confirmed("/MACHINE", LinkerName::Machine);
    case elfHash("/machine"):
        return confirmed("/machine", LinkerName::Machine);
    case elfHash("/MANIFEST"):
        return confirmed("/MANIFEST", LinkerName::Manifest);
    case elfHash("/MANIFESTDEPENDENCY"):
        return confirmed("/MANIFESTDEPENDENCY", LinkerName::ManifestDependency);
    case elfHash("/MANIFESTFILE"):
        return confirmed("/MANIFESTFILE", LinkerName::ManifestFile);
    case elfHash("/MANIFESTUAC"):
        return confirmed("/MANIFESTUAC", LinkerName::ManifestUac);
    case elfHash("/MAP"):
        return confirmed("/MAP", LinkerName::Map);
    case elfHash("/MAPINFO"):
        return confirmed("/MAPINFO", LinkerName::MapInfo);
    case elfHash("/MERGE"):
        return confirmed("/MERGE", LinkerName::Merge);
    case elfHash("/MIDL"):
        return confirmed("/MIDL", LinkerName::Midl);
    case elfHash("/NOASSEMBLY"):
        return confirmed("/NOASSEMBLY", LinkerName::NoAssembly);
    case elfHash("/NODEFAULTLIB"):
        return confirmed("/NODEFAULTLIB", LinkerName::NoDefaultLib);
    case elfHash("/NOENTRY"):
        return confirmed("/NOENTRY", LinkerName::NoEntry);
    case elfHash("/NOLOGO"):
        return confirmed("/NOLOGO", LinkerName::NoLogo);
    case elfHash("/NXCOMPAT"):
        return confirmed("/NXCOMPAT", LinkerName::NxCompat);
    case elfHash("/OPT"):
        return confirmed("/OPT", LinkerName::Opt);
    case elfHash("/ORDER"):
        return confirmed("/ORDER", LinkerName::Order);
    case elfHash("/OUT"):
        return confirmed("/OUT", LinkerName::Out);
    case elfHash("/PDB"):
        return confirmed("/PDB", LinkerName::Pdb);
    case elfHash("/PDBSTRIPPED"):
        return confirmed("/PDBSTRIPPED", LinkerName::PdbStripped);
    case elfHash("/RELEASE"):
        return confirmed("/RELEASE", LinkerName::Release);
    case elfHash("/SAFESEH"):
        return confirmed("/SAFESEH", LinkerName::SafeSeh);
    case elfHash("/STACK"):
        return confirmed("/STACK", LinkerName::Stack);
    case elfHash("/SUBSYSTEM"):
        return confirmed("/SUBSYSTEM", LinkerName::SubSystem);
    case elfHash("/subsystem"):
        return confirmed("/subsystem", LinkerName::SubSystem);
    case elfHash("/SWAPRUN"):
        return confirmed("/SWAPRUN", LinkerName::SwapRun);
    case elfHash("/TLBID"):
        return confirmed("/TLBID", LinkerName::TlbId);
    case elfHash("/TLBOUT"):
        return confirmed("/TLBOUT", LinkerName::TlbOut);
    case elfHash("/TSAWARE"):
        return confirmed("/TSAWARE", LinkerName::TsAware);
    case elfHash("/VERBOSE"):
        return confirmed("/VERBOSE", LinkerName::Verbose);
    case elfHash("/VERSION"):
        return confirmed("/VERSION", LinkerName::Version);
    case elfHash("/WINMD"):
        return confirmed("/WINMD", LinkerName::WinMd);
    case elfHash("/WINMDFILE"):
        return confirmed("/WINMDFILE", LinkerName::WinMdFile);
    case elfHash("/WX"):
        return confirmed("/WX", LinkerName::WarningsAsErrors);
    default:
        return LinkerName::NotRecognised;
    }
}

// One option under translation, with the ways a rule can end.
class LinkerOption : public VCOptionText
{
public:
    // The tool is held by reference, so each rule writes straight into the settings object being
    // filled, which must outlive this short-lived wrapper.
    LinkerOption(VCLinkerTool &linkerTool, const char *option)
        : VCOptionText(option), tool(linkerTool)
    { }

    // Reads through the tool's configuration, so config must be set before any rule asks for the
    // version.
    int version() const { return tool.config->CompilerVersion; }
    // Ends a rule for an option that is accepted but has no field, or none in this compiler
    // version: the full text goes to AdditionalOptions and the option counts as handled.
    bool added()
    {
        tool.AdditionalOptions.append(whole());
        return true;
    }
    // Ends a rule whose name is known but whose value is not. The text is still kept in
    // AdditionalOptions, so nothing is lost from the link; the false result and the warning are
    // what set it apart from added().
    bool unplaced()
    {
        VCToolBase::warnUnplacedOption(tool.config->suppressUnknownOptionWarnings, "Linker", text);
        tool.AdditionalOptions.append(whole());
        return false;
    }
    // Maps the test for an option's negative form to a setting: anything that is not the negative
    // form, including the bare option, becomes Yes.
    TriState noUnless(bool isNo) const { return isNo ? TriState::No : TriState::Yes; }
    // The rest from `position` cut at every comma, empty parts kept.
    ZStringList commaParts(int position) const { return rest(position).split(ZChar(u',')); }

    VCLinkerTool &tool;
};

// The first word of a value: up to the first blank, comma or colon.
ZString firstWord(const ZString &value)
{
    // When no separator occurs, end reaches the size and the whole value is returned; a value that
    // starts with a separator gives an empty word. For example "X64 /DLL" gives "X64".
    int end = 0;
    while (end < value.size()) {
        const ushort unit = value.at(end).unicode();
        if (unit == ' ' || unit == ',' || unit == ':')
            break;
        ++end;
    }
    return value.left(end);
}

// /HEAP and /STACK: reserve[,commit] in bytes.
void translateSizes(const LinkerOption &option, int from, zint64 &reserve, zint64 &commit)
{
    // For "/HEAP:1048576,4096" the caller passes 6, the position after the colon, which gives a
    // reserve of 1048576 and a commit of 4096. Both are read as decimal numbers. Without a comma,
    // or with more than one, the commit keeps its earlier value.
    const ZStringList parts = option.commaParts(from);
    reserve = parts.at(0).toLongLong(nullptr, 10);
    if (parts.size() == 2)
        commit = parts.at(1).toLongLong(nullptr, 10);
}

// Handles /LTCG and its values. Besides the linker's own field it switches on whole-program
// optimisation in the configuration, so this rule reaches beyond the tool. The value starts at 6
// and counts only when position 5 holds the colon.
bool translateLinkTimeCodeGeneration(LinkerOption &option)
{
    VCLinkerTool &tool = option.tool;
    const ZString value = option.rest(6);
    const bool off
        = option.at(5) == ':' && value.compare(ZLatin1String("OFF"), Zu::CaseInsensitive) == 0;
    // Turning link-time code generation off asks for no whole-program optimisation.
    if (off) {
        // Compilers before MSVC 8 get the option as text instead of through the field, both here
        // and for the other forms below.
        if (option.version() < MsvcVersion8_0)
            return option.added();
        tool.LinkTimeCodeGeneration = 0;
        return true;
    }
    // Set before the version test, so that an older compiler, whose option only travels as text,
    // still gets the configuration-wide setting.
    tool.config->WholeProgramOptimization = TriState::Yes;
    if (option.version() < MsvcVersion8_0)
        return option.added();
    // 1 is the value for plain /LTCG and stays in force for any value that the tests below do not
    // know.
    tool.LinkTimeCodeGeneration = 1;
    if (option.at(5) != ':')
        return true;
    // A value starting with a capital S asks for progress output, as in "/LTCG:STATUS". Code
    // generation stays at 1 and the profile words are not tried.
    if (option.at(6) == 'S') {
        tool.ShowProgress = 1;
        return true;
    }
    // The profile words replace the 1 set above: "/LTCG:PGOPTIMIZE" ends as 3. They are compared
    // as prefixes and without regard to case, so text after the word does not prevent the match.
    const struct
    {
        const char *word;
        int value;
    } profileWords[] = { { "pginstrument", 2 }, { "pgoptimize", 3 }, { "pgupdate", 4 } };
    for (const auto &profile : profileWords) {
        if (value.startsWith(ZLatin1String(profile.word), Zu::CaseInsensitive)) {
            tool.LinkTimeCodeGeneration = profile.value;
            break;
        }
    }
    return true;
}

// /MANIFESTUAC, its level and its uiAccess, decided by the letters at 13 and 14.
bool translateUserAccountControl(LinkerOption &option)
{
    VCLinkerTool &tool = option.tool;
    // The two letters are fetched before the colon at 12 is checked, so for a bare "/MANIFESTUAC"
    // they lie past the end of the text. They are used only once the colon is known to be there.
    // The order of the branches matters, because each test after the first two accepts either
    // letter alone.
    const char c13 = option.at(13);
    const char c14 = option.at(14);
    if (option.at(12) != ':') {
        tool.EnableUAC = TriState::Yes;
    } else if (c13 == 'n' || c13 == 'N') {
        tool.EnableUAC = TriState::No;
    } else if (c13 == 'l' || c14 == 'e') {
        // In "/MANIFESTUAC:level='requireAdministrator'" the word "level=" fills 13 to 18 and the
        // quote stands at 19, so 20 holds the first letter of the level. The quote is therefore
        // required here, unlike for uiAccess. An unknown letter leaves the level unchanged.
        switch (option.at(20)) {
        case 'r':
            tool.UACExecutionLevel = ZStringLiteral("RequireAdministrator");
            break;
        case 'h':
            tool.UACExecutionLevel = ZStringLiteral("HighestAvailable");
            break;
        case 'a':
            tool.UACExecutionLevel = ZStringLiteral("AsInvoker");
            break;
        default:
            break;
        }
    } else if (c13 == 'u' || c14 == 'i') {
        // uiAccess='true' is the documented form; the quote is optional here.
        const char first = option.at(22) == '\'' ? option.at(23) : option.at(22);
        tool.UACUIAccess = first == 't' ? TriState::Yes : TriState::No;
    } else if (c13 == 'f' || c14 == 'r') {
        // This branch takes values such as "fragment", which have no field here, and keeps the
        // option as text.
        return option.added();
    } else {
        tool.EnableUAC = TriState::Yes;
    }
    return true;
}

bool translateSubSystem(LinkerOption &option)
{
    // The name starts at 11, after "/SUBSYSTEM:", and ends at the first comma, blank or colon, so
    // "CONSOLE,5.01" is compared as "CONSOLE". The comparisons take the whole name, which keeps
    // WINDOWSCE from being read as WINDOWS.
    const ZString name = firstWord(option.commaParts(11).at(0));
    if (name == ZLatin1String("CONSOLE")) {
        option.tool.SubSystem = 1;
        return true;
    }
    if (name == ZLatin1String("WINDOWS")) {
        option.tool.SubSystem = 2;
        return true;
    }
    // Valid subsystem names that get no number here. They are passed on without the warning that a
    // name outside the list receives.
    static const char *const passedOn[] = { "POSIX", "NATIVE", "WINDOWSCE", "windowsce",
        "EFI_APPLICATION", "EFI_BOOT_SERVICE_DRIVER", "EFI_ROM", "EFI_RUNTIME_DRIVER" };
    for (const char *known : passedOn) {
        if (name == ZLatin1String(known))
            return option.added();
    }
    return option.unplaced();
}

bool translateOptimizations(LinkerOption &option)
{
    // The third letter of the value, at 7, is enough to tell the forms apart: REF and ICF have F
    // there, NOREF has R, NOICF has I, WIN98 has N and NOWIN98 has W. LBR must be tested first,
    // because its R would be taken for NOREF and change OptimizeReferences.
    VCLinkerTool &tool = option.tool;
    // /OPT:LBR (long branches on ARM) has no setting of its own.
    if (option.rest(5) == ZLatin1String("LBR"))
        return option.added();
    switch (option.at(7)) {
    case 'F':
        // REF and ICF both have F at 7, so the first letter of the value decides between them.
        if (option.at(5) == 'R')
            tool.OptimizeReferences = 2;
        else
            tool.EnableCOMDATFolding = 2;
        return true;
    case 'I':
        tool.EnableCOMDATFolding = 1;
        return true;
    case 'N':
        tool.OptimizeForWindows98 = 2;
        return true;
    case 'R':
        tool.OptimizeReferences = 1;
        return true;
    case 'W':
        tool.OptimizeForWindows98 = 1;
        return true;
    default:
        return option.unplaced();
    }
}

} // namespace

// Writes one option into the fields. The result is false only when unplaced() ends the rule, which
// can happen for /OPT, /SUBSYSTEM and /SWAPRUN; an unknown name is kept as text and still gives
// true. The positions in the cases count from the slash, so a value starts at the length of the
// name plus one: "/OUT:" has five characters and its value is rest(5).
bool VCLinkerTool::parseOption(const char *optionText)
{
    // The version test just below and the rule for /LTCG both go through config, so it must be set
    // before the first option is parsed.
    Z_ASSERT(config);
    LinkerOption option(*this, optionText);
    const bool from10 = option.version() >= MsvcVersion10_0;
    switch (linkerName(option)) {
    case LinkerName::NotRecognised:
        return option.added();
    case LinkerName::Align:
        // Before MSVC 10 this option is handed over as text; from then on "/ALIGN:4096" stores the
        // number that starts at 7. /ALLOWBIND, /SAFESEH and /WX follow the same split.
        if (!from10)
            return option.added();
        SectionAlignment = option.number(7);
        return true;
    case LinkerName::AllowBind:
        if (!from10)
            return option.added();
        // /ALLOWBIND:NO keeps the DLL from being bound.
        PreventDllBinding = option.colonNo(10, 11) ? TriState::Yes : TriState::No;
        return true;
    case LinkerName::AllowIsolation:
        AllowIsolation = option.noUnless(option.colonNo(15, 16));
        return true;
    case LinkerName::AssemblyDebug:
        AssemblyDebug = option.noUnless(option.at(14) == ':' && option.at(15) == 'D');
        return true;
    case LinkerName::AssemblyLinkResource:
        // Options that may be repeated append to a list, while those with a single field overwrite
        // it, so there the last one given wins.
        AssemblyLinkResource.append(option.rest(22));
        return true;
    case LinkerName::AssemblyModule:
        AddModuleNamesToAssembly.append(option.rest(16));
        return true;
    case LinkerName::AssemblyResource:
        LinkToManagedResourceFile = option.rest(18);
        return true;
    case LinkerName::Base:
        BaseAddress = option.rest(6);
        return true;
    case LinkerName::ClrImageType:
        // Only the first letter of the value is looked at, as in "/CLRIMAGETYPE:PURE". Another
        // letter leaves the field alone, yet the option still counts as handled and is not passed
        // on.
        switch (option.at(14)) {
        case 'I':
            CLRImageType = ZStringLiteral("ForceIJWImage");
            break;
        case 'P':
            CLRImageType = ZStringLiteral("ForcePureILImage");
            break;
        case 'S':
            CLRImageType = ZStringLiteral("ForceSafeILImage");
            break;
        default:
            break;
        }
        return true;
    case LinkerName::ClrSupportLastError:
        // The bare option means enabled, so the colon has to be tested before the letter after it:
        // N for NO, S for SYSTEMDLL.
        if (option.at(20) != ':')
            CLRSupportLastError = ZStringLiteral("Enabled");
        else if (option.at(21) == 'N')
            CLRSupportLastError = ZStringLiteral("Disabled");
        else if (option.at(21) == 'S')
            CLRSupportLastError = ZStringLiteral("SystemDlls");
        return true;
    case LinkerName::ClrThreadAttribute:
        switch (option.at(20)) {
        case 'M':
            CLRThreadAttribute = ZStringLiteral("MTAThreadingAttribute");
            break;
        case 'S':
            CLRThreadAttribute = ZStringLiteral("STAThreadingAttribute");
            break;
        case 'N':
            CLRThreadAttribute = ZStringLiteral("DefaultThreadingAttribute");
            break;
        default:
            break;
        }
        return true;
    case LinkerName::ClrUnmanagedCodeCheck:
        CLRUnmanagedCodeCheck = option.noUnless(option.at(23) == 'N');
        return true;
    case LinkerName::Debug:
        // /DEBUG:NONE asks for no debug information.
        if (option.at(6) == ':' && option.rest(7) == ZLatin1String("NONE")) {
            GenerateDebugInformation = TriState::No;
            return true;
        }
        GenerateDebugInformation = TriState::Yes;
        // FASTLINK adds to the plain debug setting made just before. With a compiler older than
        // MSVC 14 the option still turns debug information on, only without the fast-link flag.
        if (option.version() >= MsvcVersion14_0 && option.rest(7) == ZLatin1String("FASTLINK"))
            DebugFastLink = true;
        return true;
    case LinkerName::Def:
        ModuleDefinitionFile = option.rest(5);
        return true;
    case LinkerName::DelayLoad:
        DelayLoadDLLs.append(option.rest(11));
        return true;
    case LinkerName::DelaySign:
        DelaySign = option.noUnless(option.colonNo(10, 11));
        return true;
    case LinkerName::Dll:
        // Accepted without recording anything, so that the option does not end up in
        // AdditionalOptions.
        return true;
    case LinkerName::DynamicBase:
        RandomizedBaseAddress = option.noUnless(option.colonNo(12, 13));
        return true;
    case LinkerName::Entry:
        EntryPointSymbol = option.rest(7);
        return true;
    case LinkerName::ErrorReport:
        // A bare /ERRORREPORT, or a value with another first letter, leaves the reporting setting
        // as it was.
        if (option.at(12) == ':') {
            switch (option.at(13)) {
            case 'N':
                LinkErrorReporting = ZStringLiteral("NoErrorReport");
                break;
            case 'P':
                LinkErrorReporting = ZStringLiteral("PromptImmediately");
                break;
            case 'Q':
                LinkErrorReporting = ZStringLiteral("QueueForNextLogin");
                break;
            case 'S':
                LinkErrorReporting = ZStringLiteral("SendErrorReport");
                break;
            default:
                break;
            }
        }
        return true;
    case LinkerName::Heap:
        translateSizes(option, 6, HeapReserveSize, HeapCommitSize);
        return true;
    case LinkerName::IdlOut:
        MergedIDLBaseFileName = option.rest(8);
        return true;
    case LinkerName::IgnoreIdl:
        IgnoreEmbeddedIDL = TriState::Yes;
        return true;
    case LinkerName::ImpLib:
        ImportLibrary = option.rest(8);
        return true;
    case LinkerName::Include:
        ForceSymbolReferences.append(option.rest(9));
        return true;
    case LinkerName::Incremental:
        // These numeric switches use 1 for the negative form and 2 for the positive one:
        // "/INCREMENTAL:NO" gives 1 and "/INCREMENTAL" gives 2. /LARGEADDRESSAWARE and /TSAWARE
        // use the same pair.
        LinkIncremental = option.colonNo(12, 13) ? 1 : 2;
        return true;
    case LinkerName::KeyContainer:
        KeyContainer = option.rest(14);
        return true;
    case LinkerName::KeyFile:
        KeyFile = option.rest(9);
        return true;
    case LinkerName::LargeAddressAware:
        LargeAddressAware = option.colonNo(18, 19) ? 1 : 2;
        return true;
    case LinkerName::LibPath:
        AdditionalLibraryDirectories.append(option.rest(9));
        return true;
    case LinkerName::Ltcg:
        return translateLinkTimeCodeGeneration(option);
    case LinkerName::Machine: {
        // Just the upper-case names X64 and X86 have a number here. Any other machine, including a
        // lower-case "x64", is kept as text so that the linker still receives it.
        const ZString machine = firstWord(option.rest(9));
        if (machine == ZLatin1String("X64"))
            TargetMachine = 17;
        else if (machine == ZLatin1String("X86"))
            TargetMachine = 1;
        else
            return option.added();
        return true;
    }
    case LinkerName::Manifest:
        GenerateManifest = option.noUnless(option.colonNo(9, 10));
        return true;
    case LinkerName::ManifestDependency:
        AdditionalManifestDependencies.append(option.rest(20));
        return true;
    case LinkerName::ManifestFile:
        ManifestFile = option.rest(14);
        return true;
    case LinkerName::ManifestUac:
        return translateUserAccountControl(option);
    case LinkerName::Map:
        GenerateMapFile = TriState::Yes;
        // The map file's name is optional; without one MapFileName keeps its value and only the
        // generation of the map is switched on.
        if (option.at(4) == ':')
            MapFileName = option.rest(5);
        return true;
    case LinkerName::MapInfo:
        // L stands for LINES and E for EXPORTS. Each sets its own flag, so both can be asked for
        // with two options.
        if (option.at(9) == 'L')
            MapLines = TriState::Yes;
        else if (option.at(9) == 'E')
            MapExports = TriState::Yes;
        return true;
    case LinkerName::Merge:
        MergeSections = option.rest(7);
        return true;
    case LinkerName::Midl:
        // The value starts at 7 and not at 6, because the command file is written with an at sign:
        // "/MIDL:@rules.txt" stores "rules.txt".
        MidlCommandFile = option.rest(7);
        return true;
    case LinkerName::NoAssembly:
        TurnOffAssemblyGeneration = TriState::Yes;
        return true;
    case LinkerName::NoDefaultLib:
        // "/NODEFAULTLIB" has 13 characters. If the text ends there, all default libraries are
        // ignored; otherwise the library named from 14 on joins the list and the general switch is
        // untouched.
        if (option.at(13) != '\0')
            IgnoreDefaultLibraryNames.append(option.rest(14));
        else
            IgnoreAllDefaultLibraries = TriState::Yes;
        return true;
    case LinkerName::NoEntry:
        ResourceOnlyDLL = TriState::Yes;
        return true;
    case LinkerName::NoLogo:
        SuppressStartupBanner = TriState::Yes;
        return true;
    case LinkerName::NxCompat:
        DataExecutionPrevention = option.noUnless(option.colonNo(9, 10));
        return true;
    case LinkerName::Opt:
        return translateOptimizations(option);
    case LinkerName::Order:
        // As for /MIDL, one more character is skipped for the at sign, so "/ORDER:@order.txt"
        // stores "order.txt".
        FunctionOrder = option.rest(8);
        return true;
    case LinkerName::Out:
        OutputFile = option.rest(5);
        return true;
    case LinkerName::Pdb:
        ProgramDatabaseFile = option.rest(5);
        return true;
    case LinkerName::PdbStripped:
        StripPrivateSymbols = option.rest(13);
        return true;
    case LinkerName::Release:
        SetChecksum = TriState::Yes;
        return true;
    case LinkerName::SafeSeh:
        if (!from10)
            return option.added();
        // A colon alone is read as the negative form, since NO is the value this option takes; the
        // letters after it are not checked. /TSAWARE and /WX are read the same way.
        ImageHasSafeExceptionHandlers = option.noUnless(option.at(8) == ':');
        return true;
    case LinkerName::Stack:
        translateSizes(option, 7, StackReserveSize, StackCommitSize);
        return true;
    case LinkerName::SubSystem:
        return translateSubSystem(option);
    case LinkerName::SwapRun:
        // C stands for CD and N for NET, at the first position after "/SWAPRUN:". Anything else is
        // reported and passed on.
        if (option.at(9) == 'C')
            SwapRunFromCD = TriState::Yes;
        else if (option.at(9) == 'N')
            SwapRunFromNet = TriState::Yes;
        else
            return option.unplaced();
        return true;
    case LinkerName::TlbId:
        TypeLibraryResourceID = option.number(7);
        return true;
    case LinkerName::TlbOut:
        TypeLibraryFile = option.rest(8);
        return true;
    case LinkerName::TsAware:
        TerminalServerAware = option.at(8) == ':' ? 1 : 2;
        return true;
    case LinkerName::Verbose:
        // The field cannot say which details were asked for, so with a value such as
        // "/VERBOSE:LIB" the option is also kept whole as text. The bare option is fully expressed
        // by the 1.
        if (option.at(8) == ':') {
            ShowProgress = 2;
            return option.added();
        }
        ShowProgress = 1;
        return true;
    case LinkerName::Version:
        Version = option.rest(9);
        return true;
    case LinkerName::WinMd:
        GenerateWindowsMetadata = option.noUnless(option.colonNo(6, 7));
        return true;
    case LinkerName::WinMdFile:
        WindowsMetadataFile = option.rest(11);
        return true;
    case LinkerName::WarningsAsErrors:
        if (!from10)
            return option.added();
        TreatLinkerWarningAsErrors = option.noUnless(option.at(3) == ':');
        return true;
    }
    // Every identifier returns inside the switch, so this serves only a value outside the
    // enumeration. The switch has no default, which lets a compiler warn about an identifier
    // without a case.
    return option.added();
}
