/*
 * Pins down the exact XML text that a compiler tool's fields turn into. The tests set
 * CompilerVersion on a VCConfiguration and then write its compiler member, because the text
 * depends on the version of the owning configuration as well as on the tool's own fields. An
 * untouched tool already writes several children, so the table test and the definitions test first
 * set those fields to -1 and then fill in only what they look at. Comparisons use either the whole
 * element from written or the one-line form that childrenOf makes of it, name=value pairs joined
 * by " | ".
 */
#include "vcxwritertesttools.h"

namespace {

// Writes the same untouched compiler twice and changes only the version in between. For 12.0 six
// children come out; for 10.0 DebugInformationFormat and the empty ProgramDataBaseFileName are
// gone and the other four stay as they were.
TEST(VCXProjectWriterCompiler, FreshCompilerByVersion)
{
    VCConfiguration config;
    config.CompilerVersion = MsvcVersion12_0;
    EXPECT_EQ(written(config.compiler),
        "\n<ClCompile>"
        "\n  <BrowseInformation>false</BrowseInformation>"
        "\n  <DebugInformationFormat>None</DebugInformationFormat>"
        "\n  <PreprocessToFile>false</PreprocessToFile>"
        "\n  <ProgramDataBaseFileName></ProgramDataBaseFileName>"
        "\n  <RuntimeLibrary>MultiThreaded</RuntimeLibrary>"
        "\n  <WarningLevel>TurnOffAllWarnings</WarningLevel>"
        "\n</ClCompile>");
    config.CompilerVersion = MsvcVersion10_0;
    EXPECT_EQ(written(config.compiler),
        "\n<ClCompile>"
        "\n  <BrowseInformation>false</BrowseInformation>"
        "\n  <PreprocessToFile>false</PreprocessToFile>"
        "\n  <RuntimeLibrary>MultiThreaded</RuntimeLibrary>"
        "\n  <WarningLevel>TurnOffAllWarnings</WarningLevel>"
        "\n</ClCompile>");

    // With nothing to write the element is still there, empty.
    VCCLCompilerTool &tool = config.compiler;
    // In these fields -1 means that nothing is written, unlike 0, which can be a real value.
    // DebugInformationFormat needs no -1 here, because the configuration is still at 10.0, where
    // its untouched value writes nothing.
    tool.BrowseInformation = tool.GeneratePreprocessedFile = -1;
    tool.RuntimeLibrary = tool.WarningLevel = -1;
    EXPECT_EQ(written(tool), "\n<ClCompile />");
    // A tool outside any configuration is written as for an unknown version.
    VCCLCompilerTool loose;
    // The expected children are the four that 10.0 gives above, so an unknown version leaves out
    // the debug format and the database name too.
    EXPECT_EQ(childrenOf(written(loose)),
        "BrowseInformation=false | PreprocessToFile=false | RuntimeLibrary=MultiThreaded"
        " | WarningLevel=TurnOffAllWarnings");
}

// Each case starts from a compiler that writes nothing and sets a few fields.
TEST(VCXProjectWriterCompiler, SettingsAndTheirTexts)
{
    struct Case
    {
        // Names the row in a failure message; it has no part in the comparison.
        const char *what;
        int version;
        std::function<void(VCCLCompilerTool &)> set;
        // The expected result in the form childrenOf gives. An empty string expects an element
        // with no children, so such a row proves that the value set is left out.
        const char *children;
    };
    // Rows don't depend on one another, as the loop makes a new configuration for each. Expected
    // texts hold the escaped form: in the last row <, & and the apostrophe become entities while >
    // stays as it is.
    const Case cases[] = {
        { "debug format off from 11.0", MsvcVersion11_0,
            [](VCCLCompilerTool &t) { t.DebugInformationFormat = 0; },
            "DebugInformationFormat=None | ProgramDataBaseFileName=" },
        { "debug format off before 11.0", MsvcVersion10_0,
            [](VCCLCompilerTool &t) { t.DebugInformationFormat = 0; }, "" },
        { "program database without its name", MsvcVersion14_0,
            [](VCCLCompilerTool &t) { t.DebugInformationFormat = 3; },
            "DebugInformationFormat=ProgramDatabase" },
        { "program database name", MsvcVersion9_0,
            [](VCCLCompilerTool &t) {
                // At 9.0 a format of 0 writes nothing, so the result shows that a database name
                // that is set goes out without any DebugInformationFormat beside it.
                t.DebugInformationFormat = 0;
                t.ProgramDataBaseFileName = ZStringLiteral("$(IntDir)vc.pdb");
            },
            "ProgramDataBaseFileName=$(IntDir)vc.pdb" },
        { "debug formats", MsvcVersion14_0,
            [](VCCLCompilerTool &t) { t.DebugInformationFormat = 2; }, "" },
        { "edit and continue", MsvcVersion14_0,
            [](VCCLCompilerTool &t) { t.DebugInformationFormat = 4; },
            "DebugInformationFormat=EditAndContinue" },
        { "old style", MsvcVersion8_0, [](VCCLCompilerTool &t) { t.DebugInformationFormat = 1; },
            "DebugInformationFormat=OldStyle" },
        { "browse information without locals", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.BrowseInformation = 2; }, "BrowseInformation=true" },
        { "browse information 3", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.BrowseInformation = 3; }, "" },
        { "preprocess without line numbers", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.GeneratePreprocessedFile = 2; }, "PreprocessToFile=true" },
        { "managed forms", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.CompileAsManaged = 1; },
            "CompileAsManaged=true" },
        { "pure", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.CompileAsManaged = 2; },
            "CompileAsManaged=Pure" },
        { "safe", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.CompileAsManaged = 3; },
            "CompileAsManaged=Safe" },
        { "old syntax", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.CompileAsManaged = 4; },
            "CompileAsManaged=OldSyntax" },
        { "not managed", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.CompileAsManaged = 0; }, "" },
        { "precompiled header automatic", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 2; }, "" },
        { "precompiled header modes", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.UsePrecompiledHeader = 0; }, "PrecompiledHeader=NotUsing" },
        { "precompiled header use", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                // The names cross over on the way out. PrecompiledHeaderThrough is written as
                // PrecompiledHeaderFile, and the field called PrecompiledHeaderFile is written as
                // PrecompiledHeaderOutputFile, so stable.h and app.pch must not be swapped here.
                t.UsePrecompiledHeader = 3;
                t.PrecompiledHeaderThrough = ZStringLiteral("stable.h");
                t.PrecompiledHeaderFile = ZStringLiteral("$(IntDir)app.pch");
            },
            "PrecompiledHeader=Use | PrecompiledHeaderFile=stable.h"
            " | PrecompiledHeaderOutputFile=$(IntDir)app.pch" },
        { "runtime checks", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.BasicRuntimeChecks = 3; },
            "BasicRuntimeChecks=EnableFastChecks" },
        { "single-threaded runtimes", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.RuntimeLibrary = 4; }, "" },
        { "single-threaded debug", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.RuntimeLibrary = 5; }, "" },
        { "debug DLL runtime", MsvcVersion12_0, [](VCCLCompilerTool &t) { t.RuntimeLibrary = 3; },
            "RuntimeLibrary=MultiThreadedDebugDLL" },
        { "zeros that are values", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                // For these five fields 0 is a setting with a text of its own, so a writer that
                // skipped zeros would lose them.
                t.CallingConvention = t.ExceptionHandling = t.FloatingPointModel = 0;
                t.InlineFunctionExpansion = t.Optimization = 0;
            },
            "CallingConvention=Cdecl | ExceptionHandling=false | FloatingPointModel=Precise"
            " | InlineFunctionExpansion=Disabled | Optimization=Disabled" },
        { "zeros that are not", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                // For these six fields 0 stands for no setting and leaves the element out, the
                // opposite of the row before.
                t.AssemblerOutput = t.BasicRuntimeChecks = t.CompileAs = 0;
                t.EnableEnhancedInstructionSet = t.FavorSizeOrSpeed = 0;
                t.StructMemberAlignment = 0;
            },
            "" },
        { "defaults of their own", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                // Here it is a non-zero value that is left out: 3 for inlining and 4 for
                // optimisation write nothing, while 0 in the same two fields writes Disabled.
                t.InlineFunctionExpansion = 3;
                t.Optimization = 4;
            },
            "" },
        { "choices", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                // The numbers select a text and are not quantities: an alignment of 5 is written
                // as 16Bytes. The children are expected in alphabetical order of their element
                // names, not in the order of these assignments.
                t.AssemblerOutput = 2;
                t.CompileAs = 2;
                t.EnableEnhancedInstructionSet = 2;
                t.ExceptionHandling = 2;
                t.FavorSizeOrSpeed = 1;
                t.StructMemberAlignment = 5;
                t.WarningLevel = 3;
            },
            "AssemblerOutput=All | CompileAs=CompileAsCpp"
            " | EnableEnhancedInstructionSet=StreamingSIMDExtensions2 | ExceptionHandling=Async"
            " | FavorSizeOrSpeed=Speed | StructMemberAlignment=16Bytes | WarningLevel=Level3" },
        { "lists", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                // Directories and warnings are joined with semicolons, options with spaces. Each
                // list ends in a %(Name) reference to itself, with which MSBuild keeps the values
                // inherited from elsewhere instead of replacing them.
                t.AdditionalOptions << ZStringLiteral("/O2") << ZStringLiteral("/GS-");
                t.AdditionalIncludeDirectories << ZStringLiteral("a") << ZStringLiteral("b");
                t.DisableSpecificWarnings << ZStringLiteral("4100");
            },
            "AdditionalIncludeDirectories=a;b;%(AdditionalIncludeDirectories)"
            " | AdditionalOptions=/O2 /GS- %(AdditionalOptions)"
            " | DisableSpecificWarnings=4100;%(DisableSpecificWarnings)" },
        { "switches under their MSBuild names", MsvcVersion12_0,
            [](VCCLCompilerTool &t) {
                t.EnableFunctionLevelLinking = TriState::Yes;
                t.EnableIntrinsicFunctions = TriState::No;
                t.ObjectFile = ZStringLiteral("obj\\");
                t.OpenMP = TriState::Yes;
                // A value made from the number 2 is written as false here; it is neither left out
                // nor taken for true.
                t.KeepComments = TriState(2);
                t.WarnAsError = TriState::Yes;
            },
            "FunctionLevelLinking=true | IntrinsicFunctions=false | ObjectFileName=obj\\"
            " | OpenMPSupport=true | PreprocessKeepComments=false | TreatWarningAsError=true" },
        { "text through the conversion", MsvcVersion12_0,
            [](VCCLCompilerTool &t) { t.AssemblerListingLocation = ZStringLiteral("a<b>&'c'"); },
            "AssemblerListingLocation=a&lt;b>&amp;&apos;c&apos;" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VCConfiguration config;
        config.CompilerVersion = c.version;
        VCCLCompilerTool &tool = config.compiler;
        // These five are the fields that would write something when left alone. They must be
        // silenced before c.set runs, or a row that sets one of them would have its value
        // overwritten. DebugInformationFormat is among them because of the rows for 11.0 and
        // later.
        tool.BrowseInformation = tool.DebugInformationFormat = -1;
        tool.GeneratePreprocessedFile = tool.RuntimeLibrary = tool.WarningLevel = -1;
        c.set(tool);
        EXPECT_EQ(childrenOf(written(tool)), c.children);
    }
}

TEST(VCXProjectWriterCompiler, DefinitionsLoseTheBackslashBeforeQuotes)
{
    VCConfiguration config;
    config.CompilerVersion = MsvcVersion14_0;
    VCCLCompilerTool &tool = config.compiler;
    tool.BrowseInformation = tool.DebugInformationFormat = -1;
    tool.GeneratePreprocessedFile = tool.RuntimeLibrary = tool.WarningLevel = -1;
    // At run time the four texts are VERSION=\"1.0\", PATH=a\b, Q="x" and E=\\". Only a backslash
    // right before a quote goes: the first loses both of its own, the second and third lose none,
    // and the last keeps one of its two.
    const ZStringList definitions { "VERSION=\\\"1.0\\\"", "PATH=a\\b", "Q=\"x\"", "E=\\\\\"" };
    tool.PreprocessorDefinitions = definitions;
    const std::string expected = "PreprocessorDefinitions=VERSION=&quot;1.0&quot;;PATH=a\\b;"
                                 "Q=&quot;x&quot;;E=\\&quot;;%(PreprocessorDefinitions)";
    EXPECT_EQ(childrenOf(written(tool)), expected);
    // Only the written copy changes.
    EXPECT_EQ(tool.PreprocessorDefinitions, definitions);
    // A second write has to give the same text. Had the first one changed the stored list, E would
    // have lost its other backslash by now.
    EXPECT_EQ(childrenOf(written(tool)), expected);
}

} // namespace
