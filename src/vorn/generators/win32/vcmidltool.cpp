// Translation of MIDL command-line options into MIDL settings. An option is
// recognised by its exact name (the text before the first blank, comma or colon),
// found through the name's ELF hash; its value follows the name after one
// separator. Options that are not recognised are dropped, apart from the warning
// levels.
#include "vcmidltool.h"

#include "vcconfiguration.h"
#include "vcoptiontext.h"

#include "messages.h"

namespace {

// One value per action in parseOption, not per spelling: /Oicf and /Oif share StublessProxies, and
// the options kept verbatim share PassedOn. The switch in parseOption has no default case, so an
// enumerator added here without a case there would make its option vanish with a true result.
enum class MidlName {
    NotRecognised,
    Define,
    Include,
    Undefine,
    Header,
    LongHeader,
    RedirectOutput,
    InterfaceIdentifier,
    OutputDirectory,
    TypeLibrary,
    Proxy,
    DllData,
    PreprocessorOptions,
    ClientStub,
    ServerStub,
    CharType,
    Environment,
    Target,
    Win32,
    Win64,
    Error,
    Packing,
    Align,
    StublessProxies,
    WarningsAsErrors,
    MkTypLibCompatible,
    NewTypeLibrary,
    OldTypeLibrary,
    NoLogo,
    NoDefaultIncludes,
    NoTypeLibrary,
    Robust,
    NoRobust,
    NoWarnings,
    ApplicationConfiguration,
    Client,
    Server,
    PassedOn
};

// The names are found by hash; the name itself is compared once to confirm.
MidlName midlName(const VCOptionText &option)
{
    // An unlisted name may happen to have the same hash as a listed one. Comparing the text turns
    // such a match into NotRecognised, so the wrong setting is never written.
    const auto confirmed = [&option](const char *name, MidlName id) {
        return option.nameIs(name) ? id : MidlName::NotRecognised;
    };
    // The hashes are case labels, so elfHash must be computable at compile time, and two listed
    // names with equal hashes would stop the build instead of shadowing one another.
    switch (option.nameHash()) {
    case elfHash("/D"):
        return confirmed("/D", MidlName::Define);
    case elfHash("/I"):
        return confirmed("/I", MidlName::Include);
    case elfHash("/U"):
        return confirmed("/U", MidlName::Undefine);
    case elfHash("/h"):
        return confirmed("/h", MidlName::Header);
    case elfHash("/header"):
        return confirmed("/header", MidlName::LongHeader);
    case elfHash("/o"):
        return confirmed("/o", MidlName::RedirectOutput);
    case elfHash("/iid"):
        return confirmed("/iid", MidlName::InterfaceIdentifier);
    case elfHash("/out"):
        return confirmed("/out", MidlName::OutputDirectory);
    case elfHash("/tlb"):
        return confirmed("/tlb", MidlName::TypeLibrary);
    case elfHash("/proxy"):
        return confirmed("/proxy", MidlName::Proxy);
    case elfHash("/dlldata"):
        return confirmed("/dlldata", MidlName::DllData);
    case elfHash("/cpp_opt"):
        return confirmed("/cpp_opt", MidlName::PreprocessorOptions);
    case elfHash("/cstub"):
        return confirmed("/cstub", MidlName::ClientStub);
    case elfHash("/sstub"):
        return confirmed("/sstub", MidlName::ServerStub);
    case elfHash("/char"):
        return confirmed("/char", MidlName::CharType);
    case elfHash("/env"):
        return confirmed("/env", MidlName::Environment);
    case elfHash("/target"):
        return confirmed("/target", MidlName::Target);
    case elfHash("/win32"):
        return confirmed("/win32", MidlName::Win32);
    case elfHash("/win64"):
        return confirmed("/win64", MidlName::Win64);
    case elfHash("/error"):
        return confirmed("/error", MidlName::Error);
    case elfHash("/Zp"):
        return confirmed("/Zp", MidlName::Packing);
    case elfHash("/align"):
        return confirmed("/align", MidlName::Align);
    // /Oicf and /Oif lead to the same setting, while the shorter /Oi and /Oic further down are
    // passed on. Names are matched whole, so none of them is taken as a prefix of another.
    case elfHash("/Oicf"):
        return confirmed("/Oicf", MidlName::StublessProxies);
    case elfHash("/Oif"):
        return confirmed("/Oif", MidlName::StublessProxies);
    case elfHash("/WX"):
        return confirmed("/WX", MidlName::WarningsAsErrors);
    case elfHash("/mktyplib203"):
        return confirmed("/mktyplib203", MidlName::MkTypLibCompatible);
    case elfHash("/newtlb"):
        return confirmed("/newtlb", MidlName::NewTypeLibrary);
    case elfHash("/oldtlb"):
        return confirmed("/oldtlb", MidlName::OldTypeLibrary);
    case elfHash("/nologo"):
        return confirmed("/nologo", MidlName::NoLogo);
    case elfHash("/no_def_idir"):
        return confirmed("/no_def_idir", MidlName::NoDefaultIncludes);
    case elfHash("/notlb"):
        return confirmed("/notlb", MidlName::NoTypeLibrary);
    case elfHash("/robust"):
        return confirmed("/robust", MidlName::Robust);
    case elfHash("/no_robust"):
        return confirmed("/no_robust", MidlName::NoRobust);
    case elfHash("/no_warn"):
        return confirmed("/no_warn", MidlName::NoWarnings);
    case elfHash("/app_config"):
        return confirmed("/app_config", MidlName::ApplicationConfiguration);
    case elfHash("/client"):
        return confirmed("/client", MidlName::Client);
    case elfHash("/server"):
        return confirmed("/server", MidlName::Server);
    // From here on come options without a setting of their own. They are listed because a name
    // missing from this table is dropped, whereas PassedOn keeps the option together with its
    // value in AdditionalOptions.
    case elfHash("/acf"):
        return confirmed("/acf", MidlName::PassedOn);
    case elfHash("/c_ext"):
        return confirmed("/c_ext", MidlName::PassedOn);
    case elfHash("/confirm"):
        return confirmed("/confirm", MidlName::PassedOn);
    case elfHash("/cpp_cmd"):
        return confirmed("/cpp_cmd", MidlName::PassedOn);
    case elfHash("/lcid"):
        return confirmed("/lcid", MidlName::PassedOn);
    case elfHash("/ms_ext"):
        return confirmed("/ms_ext", MidlName::PassedOn);
    case elfHash("/ms_union"):
        return confirmed("/ms_union", MidlName::PassedOn);
    case elfHash("/msc_ver"):
        return confirmed("/msc_ver", MidlName::PassedOn);
    case elfHash("/no_cpp"):
        return confirmed("/no_cpp", MidlName::PassedOn);
    case elfHash("/no_default_epv"):
        return confirmed("/no_default_epv", MidlName::PassedOn);
    case elfHash("/no_format_opt"):
        return confirmed("/no_format_opt", MidlName::PassedOn);
    case elfHash("/nocpp"):
        return confirmed("/nocpp", MidlName::PassedOn);
    case elfHash("/Oi"):
        return confirmed("/Oi", MidlName::PassedOn);
    case elfHash("/Oic"):
        return confirmed("/Oic", MidlName::PassedOn);
    case elfHash("/oldnames"):
        return confirmed("/oldnames", MidlName::PassedOn);
    case elfHash("/Os"):
        return confirmed("/Os", MidlName::PassedOn);
    case elfHash("/osf"):
        return confirmed("/osf", MidlName::PassedOn);
    case elfHash("/pack"):
        return confirmed("/pack", MidlName::PassedOn);
    case elfHash("/prefix"):
        return confirmed("/prefix", MidlName::PassedOn);
    case elfHash("/protocol"):
        return confirmed("/protocol", MidlName::PassedOn);
    case elfHash("/rpcss"):
        return confirmed("/rpcss", MidlName::PassedOn);
    case elfHash("/savePP"):
        return confirmed("/savePP", MidlName::PassedOn);
    case elfHash("/syntax_check"):
        return confirmed("/syntax_check", MidlName::PassedOn);
    case elfHash("/use_epv"):
        return confirmed("/use_epv", MidlName::PassedOn);
    case elfHash("/Zs"):
        return confirmed("/Zs", MidlName::PassedOn);
    default:
        return MidlName::NotRecognised;
    }
}

// One option under translation, with the ways a rule can end.
class MidlOption : public VCOptionText
{
public:
    // Holds the tool by reference, so the translate helpers write straight into the settings; the
    // object must not outlive the tool.
    MidlOption(VCMIDLTool &midlTool, const char *option) : VCOptionText(option), tool(midlTool) { }

    // Decides where an option goes whose setting only the MSBuild writer uses: before 10.0 it is
    // kept in AdditionalOptions, from 10.0 on it fills the setting. It reads the configuration, so
    // `config` has to be set first.
    bool before10() const { return tool.config->CompilerVersion < MsvcVersion10_0; }
    // The value after the name and its one separator.
    ZString value() const { return rest(nameLength + 1); }
    // Keeps the option with its name and value, so nothing needs to be put back together when the
    // settings are written.
    void added() { tool.AdditionalOptions.append(whole()); }
    // Only warns: the option is not stored anywhere, and parseOption still returns true.
    void rejected() { warnMessage(WarnLogic, "Could not parse MIDL option: %s", text); }

    VCMIDLTool &tool;
};

// /Zp n and /align n, the digit at `position`.
void translatePacking(MidlOption &option, int position)
{
    // Only the first digit selects the value, and the stored numbers are indexes, not byte counts:
    // 1, 2, 4, 8 and 16 become 1, 2, 3, 4 and 5.
    switch (option.at(position)) {
    case '1':
        // 1 and 16 start alike, so the next character tells them apart: "/Zp 1" ends there and
        // gives 1, "/Zp 16" goes on and gives 5.
        option.tool.StructMemberAlignment = option.at(position + 1) != '\0' ? 5 : 1;
        break;
    case '2':
        option.tool.StructMemberAlignment = 2;
        break;
    case '4':
        option.tool.StructMemberAlignment = 3;
        break;
    case '8':
        option.tool.StructMemberAlignment = 4;
        break;
    // Any other first character leaves StructMemberAlignment as it was.
    default:
        option.rejected();
        break;
    }
}

// Translates the value of /error by its first letter, at index 7: six characters of name and one
// separator precede it. Over repeated options the single checks add up, while EnableErrorChecks
// follows the last one.
void translateErrorChecks(MidlOption &option)
{
    VCMIDLTool &tool = option.tool;
    // The field starts at 1, the value also used for "none". Naming a single check has to move it
    // to 0; only "all" and "none" replace that below. An unknown value leaves 0 behind as well.
    tool.EnableErrorChecks = 0;
    switch (option.at(7)) {
    case 'a':
        // "all" and "allocation" share their first three letters. In "/error all" index 10 is the
        // end of the text, giving 2; in "/error allocation" it is the 'o', so only the allocation
        // check is switched on.
        if (option.at(10) != '\0')
            tool.ErrorCheckAllocations = TriState::Yes;
        else
            tool.EnableErrorChecks = 2;
        break;
    case 'b':
        tool.ErrorCheckBounds = TriState::Yes;
        break;
    case 'e':
        tool.ErrorCheckEnumRange = TriState::Yes;
        break;
    case 'n':
        tool.EnableErrorChecks = 1;
        break;
    case 'r':
        tool.ErrorCheckRefPointers = TriState::Yes;
        break;
    case 's':
        tool.ErrorCheckStubData = TriState::Yes;
        break;
    default:
        option.rejected();
        break;
    }
}

} // namespace

// Classifies the option by its name, then writes the matching setting. List settings grow with
// each repeated option, while for a plain setting the last option wins.
bool VCMIDLTool::parseOption(const char *optionText)
{
    // Options that depend on the compiler version read it through `config`, so the configuration
    // must have set the back-reference before any option is parsed.
    Z_ASSERT(config);
    MidlOption option(*this, optionText);
    switch (midlName(option)) {
    case MidlName::NotRecognised:
        // The level is part of the name, so "/W3" matches no entry of the name table and is picked
        // out here; /WX has its own entry and does not come this way. Another character after the
        // W gives a warning, and other unknown names are dropped silently.
        if (option.at(1) == 'W') {
            if (option.at(2) >= '0' && option.at(2) <= '4')
                WarningLevel = option.at(2) - '0';
            else
                option.rejected();
        }
        break;
    // For "/D FOO" the name is two characters long, so the value starts at index 3 and "FOO" is
    // appended.
    case MidlName::Define:
        PreprocessorDefinitions.append(option.value());
        break;
    case MidlName::Include:
        AdditionalIncludeDirectories.append(option.value());
        break;
    case MidlName::Undefine:
        UndefinePreprocessorDefinitions.append(option.value());
        break;
    case MidlName::Header:
    case MidlName::LongHeader:
        HeaderFileName = option.value();
        break;
    // /o and /out differ only in length, yet set unrelated fields; matching the whole name keeps
    // them apart.
    case MidlName::RedirectOutput:
        RedirectOutputAndErrors = option.value();
        break;
    case MidlName::InterfaceIdentifier:
        InterfaceIdentifierFileName = option.value();
        break;
    case MidlName::OutputDirectory:
        OutputDirectory = option.value();
        break;
    case MidlName::TypeLibrary:
        TypeLibraryName = option.value();
        break;
    case MidlName::Proxy:
        ProxyFileName = option.value();
        break;
    case MidlName::DllData:
        DLLDataFileName = option.value();
        break;
    case MidlName::PreprocessorOptions:
        CPreprocessOptions.append(option.value());
        break;
    // ClientStubFile is read only by the MSBuild writer, so before 10.0 the option is kept
    // verbatim instead of being lost. The other before10 branches follow the same rule.
    case MidlName::ClientStub:
        if (option.before10())
            option.added();
        else
            ClientStubFile = option.value();
        break;
    case MidlName::ServerStub:
        if (option.before10())
            option.added();
        else
            ServerStubFile = option.value();
        break;
    case MidlName::CharType:
        // Index 6 is the first letter of the value, after "/char" and its separator: "unsigned"
        // gives 0, "signed" 1 and "ascii7" 2.
        switch (option.at(6)) {
        case 'u':
            DefaultCharType = 0;
            break;
        case 's':
            DefaultCharType = 1;
            break;
        case 'a':
            DefaultCharType = 2;
            break;
        default:
            option.rejected();
            break;
        }
        break;
    case MidlName::Environment:
        // In "/env win64" index 8 is the '6', giving 2; in "/env win32" it is the '3', giving 1.
        // No warning is given for other values, which also end up as 1 unless they have a '6'
        // there.
        TargetEnvironment = option.at(8) == '6' ? 2 : 1;
        break;
    case MidlName::Target:
        TargetEnvironment = option.at(11) == '6' ? 2 : 1;
        break;
    // Writes the same field as /env, so whichever of these options comes last decides.
    case MidlName::Win32:
        TargetEnvironment = 1;
        break;
    case MidlName::Win64:
        TargetEnvironment = 2;
        break;
    case MidlName::Error:
        translateErrorChecks(option);
        break;
    case MidlName::Packing:
        // "/Zp" and its separator take indexes 0 to 3, so the digit is at 4.
        translatePacking(option, 4);
        break;
    case MidlName::Align:
        // "/align" and its separator take indexes 0 to 6, so the digit is at 7.
        translatePacking(option, 7);
        break;
    case MidlName::StublessProxies:
        GenerateStublessProxies = TriState::Yes;
        break;
    case MidlName::WarningsAsErrors:
        WarnAsError = TriState::Yes;
        break;
    case MidlName::MkTypLibCompatible:
        MkTypLibCompatible = TriState::Yes;
        break;
    // /newtlb and /oldtlb share TypeLibFormat from 10.0 on, so the later one wins; before that
    // both are kept in AdditionalOptions, in the order given.
    case MidlName::NewTypeLibrary:
        if (option.before10())
            option.added();
        else
            TypeLibFormat = ZStringLiteral("NewFormat");
        break;
    case MidlName::OldTypeLibrary:
        if (option.before10())
            option.added();
        else
            TypeLibFormat = ZStringLiteral("OldFormat");
        break;
    case MidlName::NoLogo:
        SuppressStartupBanner = TriState::Yes;
        break;
    case MidlName::NoDefaultIncludes:
        IgnoreStandardIncludePath = TriState::Yes;
        break;
    case MidlName::NoTypeLibrary:
        // /notlb: no type library is generated.
        GenerateTypeLibrary = TriState::No;
        break;
    case MidlName::Robust:
        ValidateParameters = TriState::Yes;
        break;
    case MidlName::NoRobust:
        ValidateAllParameters = TriState::No;
        break;
    case MidlName::NoWarnings:
        if (option.before10())
            option.added();
        else
            SuppressCompilerWarnings = TriState::Yes;
        break;
    case MidlName::ApplicationConfiguration:
        if (option.before10())
            option.added();
        else
            ApplicationConfigurationMode = TriState::Yes;
        break;
    case MidlName::Client:
        if (option.before10())
            option.added();
        else
            GenerateClientFiles = ZString::fromLatin1(option.at(8) == 's' ? "Stub" : "None");
        break;
    case MidlName::Server:
        if (option.before10())
            option.added();
        else
            GenerateServerFiles = ZString::fromLatin1(option.at(8) == 's' ? "Stub" : "None");
        break;
    case MidlName::PassedOn:
        option.added();
        break;
    }
    return true;
}
