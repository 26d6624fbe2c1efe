/*
 * Checks how the MIDL tool of a configuration turns single command-line options into field values.
 * A table pairs an option and a compiler version with the fields it should change and whether it
 * should warn. For each row the test parses the option into a new configuration, captures what
 * goes to stderr, and compares a text listing of the changed fields with the expected one. Because
 * the listing covers the whole field list below, a row also fails when an option touches a field
 * it should leave alone.
 */
#include "generators/win32/vcconfiguration.h"

#include "vctooltesttools.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every field that differs from a fresh MIDL tool, in declared order.
std::string changedFields(const VCMIDLTool &tool)
{
    // The defaults come from a real configuration instead of literals, so a changed default moves
    // the baseline with it. The object has to stay alive to the end of the function because fresh
    // is a reference into it.
    const VCConfiguration freshConfiguration;
    const VCMIDLTool &fresh = freshConfiguration.idl;
    std::string out;
// The kind is pasted onto describe, so FIELD(List, X) calls describeList with the text "X", both
// values of that member and the shared output. A kind that does not suit the member's type picks
// the wrong helper.
#define FIELD(kind, name) describe##kind(#name, tool.name, fresh.name, out)
    // clang-format off
    FIELD(List, AdditionalIncludeDirectories);
    FIELD(List, AdditionalOptions);
    FIELD(List, CPreprocessOptions);
    // The order of these lines is the order in the expected strings: "/error allocation" must read
    // "EnableErrorChecks=0 ErrorCheckAllocations=1" because the number is described before the
    // switch. Moving a line here means rewriting rows that change several fields. A field left out
    // here could change without the test noticing.
    FIELD(Number, DefaultCharType);
    FIELD(Text, DLLDataFileName);
    FIELD(Number, EnableErrorChecks);
    FIELD(Switch, ErrorCheckAllocations);
    FIELD(Switch, ErrorCheckBounds);
    FIELD(Switch, ErrorCheckEnumRange);
    FIELD(Switch, ErrorCheckRefPointers);
    FIELD(Switch, ErrorCheckStubData);
    FIELD(List, FullIncludePath);
    FIELD(Switch, GenerateStublessProxies);
    FIELD(Switch, GenerateTypeLibrary);
    FIELD(Text, HeaderFileName);
    FIELD(Switch, IgnoreStandardIncludePath);
    FIELD(Text, InterfaceIdentifierFileName);
    FIELD(Switch, MkTypLibCompatible);
    FIELD(Text, OutputDirectory);
    FIELD(List, PreprocessorDefinitions);
    FIELD(Text, ProxyFileName);
    FIELD(Text, RedirectOutputAndErrors);
    FIELD(Number, StructMemberAlignment);
    FIELD(Switch, SuppressStartupBanner);
    FIELD(Number, TargetEnvironment);
    FIELD(Text, TypeLibraryName);
    FIELD(List, UndefinePreprocessorDefinitions);
    FIELD(Switch, ValidateParameters);
    FIELD(Switch, WarnAsError);
    FIELD(Number, WarningLevel);
    FIELD(Switch, ApplicationConfigurationMode);
    FIELD(Text, GenerateClientFiles);
    FIELD(Text, ClientStubFile);
    FIELD(Text, TypeLibFormat);
    FIELD(Switch, ValidateAllParameters);
    FIELD(Switch, SuppressCompilerWarnings);
    FIELD(Text, GenerateServerFiles);
    FIELD(Text, ServerStubFile);
    FIELD(Number, LocaleID);
    // clang-format on
#undef FIELD
    return changes(out);
}

// One row of the table: an option, the compiler version it is parsed for, and the two observable
// results.
struct Translation
{
    const char *option;
    // Compared in the same form as CompilerVersion, so 0xa0 stands for 10.0 and 0x90 for 9.0.
    // Options that depend on the version appear once with each.
    int version;
    // The complete list of changes, not a sample. An empty string means that the tool still equals
    // a fresh one, either because the option was dropped or because it set a value that was
    // already the default.
    const char *fields;
    bool rejected; // the could-not-parse warning of the MIDL tool
};

TEST(VCMIDLTool, OptionTranslation)
{
    // Field values are often codes, not the number typed. For packing, the code is the exponent of
    // the power of two plus one: 1 gives 1, 2 gives 2, 4 gives 3, 8 gives 4 and 16 gives 5, while
    // 3 is no power of two and is rejected. A switch that is turned off shows as 0, as for
    // "/notlb", which differs from one that was left unset.
    const Translation cases[] = {
        // Values follow the name after one blank, comma or colon.
        { "/D X", 0xa0, "PreprocessorDefinitions=[X]", false },
        { "/D:X=1", 0xa0, "PreprocessorDefinitions=[X=1]", false },
        { "/I inc", 0xa0, "AdditionalIncludeDirectories=[inc]", false },
        { "/U X", 0xa0, "UndefinePreprocessorDefinitions=[X]", false },
        { "/h x.h", 0xa0, "HeaderFileName='x.h'", false },
        { "/header x.h", 0xa0, "HeaderFileName='x.h'", false },
        { "/header", 0xa0, "HeaderFileName=''", false },
        { "/o log.txt", 0xa0, "RedirectOutputAndErrors='log.txt'", false },
        { "/iid i.c", 0xa0, "InterfaceIdentifierFileName='i.c'", false },
        { "/out dir", 0xa0, "OutputDirectory='dir'", false },
        { "/tlb x.tlb", 0xa0, "TypeLibraryName='x.tlb'", false },
        { "/proxy p.c", 0xa0, "ProxyFileName='p.c'", false },
        { "/dlldata d.c", 0xa0, "DLLDataFileName='d.c'", false },
        { "/cpp_opt -E", 0xa0, "CPreprocessOptions=[-E]", false },
        { "/cstub c.c", 0xa0, "ClientStubFile='c.c'", false },
        { "/cstub c.c", 0x90, "AdditionalOptions=[/cstub c.c]", false },
        { "/sstub s.c", 0xa0, "ServerStubFile='s.c'", false },
        // Names that are not in the table are dropped, a dash form too.
        { "/newopt", 0xa0, "", false },
        { "-D X", 0xa0, "", false },
        { "/Zp8", 0xa0, "", false },
        { "", 0xa0, "", false },
        // Warning levels.
        { "/W3", 0xa0, "WarningLevel=3", false },
        { "/W0", 0xa0, "", false },
        { "/W5", 0xa0, "", true },
        { "/Wall", 0xa0, "", true },
        { "/WX", 0xa0, "WarnAsError=1", false },
        // Stubless proxies and passed-on options.
        { "/Oicf", 0xa0, "GenerateStublessProxies=1", false },
        { "/Oif", 0xa0, "GenerateStublessProxies=1", false },
        { "/Oi", 0xa0, "AdditionalOptions=[/Oi]", false },
        { "/Os", 0xa0, "AdditionalOptions=[/Os]", false },
        { "/acf x.acf", 0xa0, "AdditionalOptions=[/acf x.acf]", false },
        { "/Zs", 0xa0, "AdditionalOptions=[/Zs]", false },
        // Error checks.
        { "/error all", 0xa0, "EnableErrorChecks=2", false },
        { "/error allocation", 0xa0, "EnableErrorChecks=0 ErrorCheckAllocations=1", false },
        { "/error none", 0xa0, "", false },
        { "/error bounds_check", 0xa0, "EnableErrorChecks=0 ErrorCheckBounds=1", false },
        { "/error enum", 0xa0, "EnableErrorChecks=0 ErrorCheckEnumRange=1", false },
        { "/error ref", 0xa0, "EnableErrorChecks=0 ErrorCheckRefPointers=1", false },
        { "/error stub_data", 0xa0, "EnableErrorChecks=0 ErrorCheckStubData=1", false },
        { "/error x", 0xa0, "EnableErrorChecks=0", true },
        // Packing.
        { "/Zp 8", 0xa0, "StructMemberAlignment=4", false },
        { "/Zp:8", 0xa0, "StructMemberAlignment=4", false },
        { "/Zp 16", 0xa0, "StructMemberAlignment=5", false },
        { "/Zp 1", 0xa0, "StructMemberAlignment=1", false },
        { "/Zp 2", 0xa0, "StructMemberAlignment=2", false },
        { "/Zp 3", 0xa0, "", true },
        { "/align 4", 0xa0, "StructMemberAlignment=3", false },
        // Character type and environment.
        { "/char signed", 0xa0, "DefaultCharType=1", false },
        { "/char ascii7", 0xa0, "DefaultCharType=2", false },
        { "/char unsigned", 0xa0, "", false },
        { "/char x", 0xa0, "", true },
        { "/env win64", 0xa0, "TargetEnvironment=2", false },
        { "/env win32", 0xa0, "TargetEnvironment=1", false },
        { "/target win64", 0xa0, "TargetEnvironment=2", false },
        { "/target NT60", 0xa0, "TargetEnvironment=1", false },
        { "/win64", 0xa0, "TargetEnvironment=2", false },
        { "/win32", 0xa0, "TargetEnvironment=1", false },
        // Switches; /notlb generates no type library.
        { "/notlb", 0xa0, "GenerateTypeLibrary=0", false },
        { "/mktyplib203", 0xa0, "MkTypLibCompatible=1", false },
        { "/nologo", 0xa0, "SuppressStartupBanner=1", false },
        { "/no_def_idir", 0xa0, "IgnoreStandardIncludePath=1", false },
        { "/robust", 0xa0, "ValidateParameters=1", false },
        { "/no_robust", 0xa0, "ValidateAllParameters=0", false },
        // Settings of 10.0 and later, passed on before.
        { "/newtlb", 0xa0, "TypeLibFormat='NewFormat'", false },
        { "/oldtlb", 0xa0, "TypeLibFormat='OldFormat'", false },
        { "/oldtlb", 0x90, "AdditionalOptions=[/oldtlb]", false },
        { "/no_warn", 0xa0, "SuppressCompilerWarnings=1", false },
        { "/no_warn", 0x90, "AdditionalOptions=[/no_warn]", false },
        { "/app_config", 0xa0, "ApplicationConfigurationMode=1", false },
        { "/client stub", 0xa0, "GenerateClientFiles='Stub'", false },
        { "/client none", 0xa0, "GenerateClientFiles='None'", false },
        { "/client stub", 0x90, "AdditionalOptions=[/client stub]", false },
        { "/server stub", 0xa0, "GenerateServerFiles='Stub'", false },
    };
    for (const Translation &c : cases) {
        // A new configuration per row keeps the fields set by one option out of the next row's
        // listing.
        VCConfiguration configuration;
        configuration.CompilerVersion = c.version;
        // Suppressing unplaced-option warnings does not silence the MIDL warning.
        configuration.suppressUnknownOptionWarnings = true;
        // Starts as false so that the check below passes only if parseOption really returned true.
        bool result = false;
        const std::string messages
            = stderrOf([&] { result = configuration.idl.parseOption(c.option); });
        // Rejected and dropped options must return true as well; a bad value is reported through
        // the warning and not through the result.
        EXPECT_TRUE(result) << c.option;
        // Checked for rejected rows too, since a warning does not imply an untouched tool: "/error
        // x" warns and still leaves EnableErrorChecks at 0.
        EXPECT_EQ(changedFields(configuration.idl), c.fields) << c.option << " " << c.version;
        // The whole captured text is compared, so a second message or a stray one fails the row.
        // "/W5" must give exactly "WARNING: Could not parse MIDL option: /W5" and a newline, and
        // an accepted option must print nothing.
        EXPECT_EQ(messages,
            c.rejected ? "WARNING: Could not parse MIDL option: " + std::string(c.option) + "\n"
                       : std::string())
            << c.option;
    }
}

} // namespace
