/*
 * Checks the text that the project writer emits for single tool and configuration objects, without
 * a whole project around them. A test fills fields of a VCConfiguration or of one of its tools,
 * passes the object to written() and compares the result, either as exact XML or through
 * childrenOf() as a compact "Name=value | Name=value" list. The exact form pins indentation,
 * escapes and element order; the compact form serves the tables of field values. The last test
 * drives a VCXProjectWriter itself, to look at the state of the XML stream after its calls.
 */
#include "vcxwritertesttools.h"

#include "generators/win32/vcfilter.h"

namespace {

// A configuration with just a name still writes CharacterSet and ConfigurationType, while its
// other unset fields leave no element. The name goes into the condition, with the apostrophes
// written as entities.
TEST(VCXProjectWriterTools, ConfigurationPropertyGroup)
{
    VCConfiguration config;
    config.Name = ZStringLiteral("Debug|Win32");
    EXPECT_EQ(written(config),
        "\n<PropertyGroup Condition=\"&apos;$(Configuration)|$(Platform)&apos;=="
        "&apos;Debug|Win32&apos;\" Label=\"Configuration\">"
        "\n  <CharacterSet>NotSet</CharacterSet>"
        "\n  <ConfigurationType>Application</ConfigurationType>"
        "\n</PropertyGroup>");

    config.PlatformToolset = ZStringLiteral("v141");
    config.OutputDirectory = ZStringLiteral("bin\\");
    config.ATLMinimizesCRunTimeLibraryUsage = TriState::No;
    config.BuildBrowserInformation = TriState::Yes;
    config.CharacterSet = 1;
    config.ConfigurationType = 4;
    config.DeleteExtensionsOnClean = ZStringLiteral("*.obj");
    config.ImportLibrary = ZStringLiteral("app.lib");
    config.IntermediateDirectory = ZStringLiteral("obj\\");
    config.PrimaryOutput = ZStringLiteral("app");
    config.ProgramDatabase = ZStringLiteral("app.pdb");
    // A value cast from 3 still gives an element, and its text is false; the true elements here
    // come from TriState::Yes.
    config.RegisterOutput = TriState(3);
    config.UseOfATL = 1;
    config.UseOfMfc = 2;
    config.WholeProgramOptimization = TriState::Yes;
    // This field belongs to the manifest tool, yet it is written in the configuration's group,
    // after the configuration's own settings.
    config.manifestTool.EmbedManifest = TriState::No;
    const std::string all = written(config);
    // The first ">" ends the start tag, so the comparison begins at the first child.
    // PlatformToolset and OutputDirectory come first, ahead of the alphabetical run that starts
    // with ATLMinimizesCRunTimeLibraryUsage.
    EXPECT_EQ(all.substr(all.find('>') + 1),
        "\n  <PlatformToolset>v141</PlatformToolset>"
        "\n  <OutputDirectory>bin\\</OutputDirectory>"
        "\n  <ATLMinimizesCRunTimeLibraryUsage>false</ATLMinimizesCRunTimeLibraryUsage>"
        "\n  <BuildBrowserInformation>true</BuildBrowserInformation>"
        "\n  <CharacterSet>Unicode</CharacterSet>"
        "\n  <ConfigurationType>StaticLibrary</ConfigurationType>"
        "\n  <DeleteExtensionsOnClean>*.obj</DeleteExtensionsOnClean>"
        "\n  <ImportLibrary>app.lib</ImportLibrary>"
        "\n  <IntermediateDirectory>obj\\</IntermediateDirectory>"
        "\n  <PrimaryOutput>app</PrimaryOutput>"
        "\n  <ProgramDatabase>app.pdb</ProgramDatabase>"
        "\n  <RegisterOutput>false</RegisterOutput>"
        "\n  <UseOfATL>Static</UseOfATL>"
        "\n  <UseOfMfc>Dynamic</UseOfMfc>"
        "\n  <WholeProgramOptimization>true</WholeProgramOptimization>"
        "\n  <EmbedManifest>false</EmbedManifest>"
        "\n</PropertyGroup>");
}

TEST(VCXProjectWriterTools, ConfigurationChoices)
{
    struct Case
    {
        int characterSet, configurationType, useOfAtl, useOfMfc;
        const char *children;
    };
    // Numbers without a name in the writer give no element instead of a fallback text. In the last
    // row character set 0 is written as NotSet but type 5 is dropped, and so are 0 for ATL and
    // MFC. For both of those 1 is Static and 2 is Dynamic.
    const Case cases[] = {
        { 2, 2, 2, 1,
            "CharacterSet=MultiByte | ConfigurationType=DynamicLibrary | UseOfATL=Dynamic"
            " | UseOfMfc=Static" },
        { 3, 0, 0, 0, "" },
        { -1, 3, 3, -1, "" },
        { 0, 5, 0, 0, "CharacterSet=NotSet" },
    };
    for (const Case &c : cases) {
        VCConfiguration config;
        config.CharacterSet = c.characterSet;
        config.ConfigurationType = c.configurationType;
        config.UseOfATL = c.useOfAtl;
        config.UseOfMfc = c.useOfMfc;
        // The 22 in the cut is the length of the Label attribute with its leading space, so what
        // remains starts right where the start tag ends. This relies on Label being the last
        // attribute.
        const std::string group = written(config);
        // Drop the attributes so that the group reads as a plain one.
        EXPECT_EQ(childrenOf("\n<PropertyGroup"
                      + group.substr(group.find(" Label=\"Configuration\"") + 22)),
            c.children)
            << c.characterSet << " " << c.configurationType;
    }
}

TEST(VCXProjectWriterTools, BuildEvents)
{
    VCConfiguration config;
    // Two commands are joined by a check that jumps to VCEnd when the first one failed. The line
    // ends are written as character references, which keeps the carriage returns through XML
    // parsing.
    config.postBuild.CommandLine << ZStringLiteral("copy a b") << ZStringLiteral("echo \"done\"");
    config.postBuild.Description = ZStringLiteral("Copying & more");
    EXPECT_EQ(written(config.postBuild),
        "\n<PostBuildEvent>"
        "\n  <Command>copy a b&#x000D;&#x000A;if errorlevel 1 goto VCEnd&#x000D;&#x000A;"
        "echo &quot;done&quot;</Command>"
        "\n  <Message>Copying &amp; more</Message>"
        "\n</PostBuildEvent>");
    // An event with nothing set still has its two elements, named after the event.
    EXPECT_EQ(written(config.preLink),
        "\n<PreLinkEvent>"
        "\n  <Command></Command>"
        "\n  <Message></Message>"
        "\n</PreLinkEvent>");
    // A single command gets no errorlevel line, as the check stands between commands and not after
    // them.
    config.preBuild.CommandLine << ZStringLiteral("one");
    EXPECT_EQ(written(config.preBuild),
        "\n<PreBuildEvent>"
        "\n  <Command>one</Command>"
        "\n  <Message></Message>"
        "\n</PreBuildEvent>");
}

TEST(VCXProjectWriterTools, FreshLibrarianResourceCompilerAndMidl)
{
    // Fresh tools are not empty: these defaults reach the document unless a caller resets them.
    VCConfiguration config;
    EXPECT_EQ(written(config.librarian),
        "\n<Lib>"
        "\n  <SuppressStartupBanner>true</SuppressStartupBanner>"
        "\n</Lib>");
    EXPECT_EQ(written(config.resource),
        "\n<ResourceCompile>"
        "\n  <PreprocessorDefinitions>NDEBUG;%(PreprocessorDefinitions)</PreprocessorDefinitions>"
        "\n</ResourceCompile>");
    EXPECT_EQ(written(config.idl),
        "\n<Midl>"
        "\n  <DefaultCharType>Unsigned</DefaultCharType>"
        "\n  <EnableErrorChecks>None</EnableErrorChecks>"
        "\n  <WarningLevel>0</WarningLevel>"
        "\n</Midl>");

    // With nothing set, each group is an empty element.
    config.librarian.SuppressStartupBanner = TriState::Unset;
    // An empty list drops the element altogether; the inherited %(PreprocessorDefinitions) is not
    // written alone.
    config.resource.PreprocessorDefinitions.clear();
    // WarningLevel 0 is a real value and is written, as the fresh tool above shows, so -1 stands
    // for unset.
    config.idl.DefaultCharType = config.idl.WarningLevel = -1;
    // Here 0 means unset, unlike for WarningLevel; the text None belongs to the fresh value.
    config.idl.EnableErrorChecks = 0;
    EXPECT_EQ(written(config.librarian), "\n<Lib />");
    EXPECT_EQ(written(config.resource), "\n<ResourceCompile />");
    EXPECT_EQ(written(config.idl), "\n<Midl />");
}

TEST(VCXProjectWriterTools, LibrarianAndResourceSettings)
{
    VCConfiguration config;
    VCLibrarianTool &lib = config.librarian;
    lib.SuppressStartupBanner = TriState::No;
    lib.IgnoreDefaultLibraryNames << ZStringLiteral("libc.lib") << ZStringLiteral("x.lib");
    // Options are joined with spaces, library names with semicolons, and in both the inherited
    // value comes last. The elements follow the writer's order, not the order of these
    // assignments.
    lib.AdditionalOptions << ZStringLiteral("/a") << ZStringLiteral("/b");
    EXPECT_EQ(childrenOf(written(lib)),
        "AdditionalOptions=/a /b %(AdditionalOptions)"
        " | IgnoreSpecificDefaultLibraries=libc.lib;x.lib;%(IgnoreSpecificDefaultLibraries)"
        " | SuppressStartupBanner=false");

    struct Case
    {
        int culture;
        int showProgress;
        const char *children;
    };
    // Culture is written in decimal, so 0x407 becomes 1031, and 0 leaves it out. ShowProgress
    // gives true for both 1 and 2; 0, 3 and -1 leave no element, so false does not appear.
    const Case cases[] = {
        { 0, 0, "" },
        { 1033, 1, "Culture=1033 | ShowProgress=true" },
        { 0x407, 2, "Culture=1031 | ShowProgress=true" },
        { 0, 3, "" },
        { 0, -1, "" },
    };
    for (const Case &c : cases) {
        VCResourceCompilerTool &rc = config.resource;
        // The tool is shared by the rows, and its default NDEBUG would otherwise show up in the
        // first result. The two fields below are set anew in each row.
        rc.PreprocessorDefinitions.clear();
        rc.Culture = c.culture;
        rc.ShowProgress = c.showProgress;
        EXPECT_EQ(childrenOf(written(rc)), c.children) << c.culture << " " << c.showProgress;
    }
}

TEST(VCXProjectWriterTools, MidlChoices)
{
    struct Case
    {
        const char *what;
        // A row changes just the fields it is about; an element missing from its children must be
        // absent from the output.
        std::function<void(VCMIDLTool &)> set;
        const char *children;
    };
    const Case cases[] = {
        { "signed characters, all checks",
            [](VCMIDLTool &t) {
                t.DefaultCharType = 1;
                t.EnableErrorChecks = 2;
            },
            "DefaultCharType=Signed | EnableErrorChecks=All" },
        { "ascii, checks 0",
            [](VCMIDLTool &t) {
                t.DefaultCharType = 2;
                t.EnableErrorChecks = 0;
            },
            "DefaultCharType=Ascii" },
        { "out of range",
            [](VCMIDLTool &t) {
                // Each number here is one above the highest that another row shows being written,
                // for instance warning level 5 after 4.
                t.DefaultCharType = 3;
                t.EnableErrorChecks = 3;
                t.WarningLevel = 5;
                t.StructMemberAlignment = 6;
                t.TargetEnvironment = 3;
            },
            "" },
        { "alignments, environment, warnings",
            [](VCMIDLTool &t) {
                // The alignment is an index, not a byte count: 3 gives 4 and 5 gives 16, while 6
                // in the row above gives nothing.
                t.StructMemberAlignment = 3;
                t.TargetEnvironment = 2;
                t.WarningLevel = 4;
            },
            "StructMemberAlignment=4 | TargetEnvironment=X64 | WarningLevel=4" },
        { "largest alignment, 32-bit environment",
            [](VCMIDLTool &t) {
                t.StructMemberAlignment = 5;
                t.TargetEnvironment = 1;
            },
            "StructMemberAlignment=16 | TargetEnvironment=Win32" },
        { "locale 0", [](VCMIDLTool &t) { t.LocaleID = 0; }, "LocaleID=0" },
        { "locale 1033", [](VCMIDLTool &t) { t.LocaleID = 1033; }, "LocaleID=1033" },
        { "preprocessor options",
            [](VCMIDLTool &t) {
                t.CPreprocessOptions << ZStringLiteral("/E") << ZStringLiteral("/C");
                t.UndefinePreprocessorDefinitions << ZStringLiteral("A");
            },
            "CPreprocessOptions=/E /C %(CPreprocessOptions)"
            " | UndefinePreprocessorDefinitions=A;%(UndefinePreprocessorDefinitions)" },
        { "parameter validation of the MSBuild form",
            [](VCMIDLTool &t) {
                // ValidateParameters leaves no element even when it is Yes; the result comes from
                // ValidateAllParameters alone.
                t.ValidateParameters = TriState::Yes;
                t.ValidateAllParameters = TriState::No;
            },
            "ValidateAllParameters=false" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VCConfiguration config;
        VCMIDLTool &tool = config.idl;
        // Clears the three defaults a fresh tool writes, which would otherwise appear in every
        // row. The configuration is new for each row, so no field carries over.
        tool.DefaultCharType = tool.WarningLevel = -1;
        tool.EnableErrorChecks = 0;
        c.set(tool);
        EXPECT_EQ(childrenOf(written(tool)), c.children);
    }
}

TEST(VCXProjectWriterTools, DeploymentToolAndFilterWriteNothing)
{
    VCConfiguration config;
    // The objects are filled on purpose, so that the missing output cannot be explained by empty
    // fields.
    config.deployment.AdditionalFiles = ZStringLiteral("app.exe|.|$(TargetDir)|0");
    config.deployment.RemoteDirectory = ZStringLiteral("\\Program Files\\app");
    VCFilter filter;
    filter.Name = ZStringLiteral("Source Files");
    filter.Config = &config;
    filter.Files.append(VCFilterFile(ZStringLiteral("main.cpp")));
    filter.useCompilerTool = true;
    VCXProjectWriter writer;
    // Not even the pending start tag of the open element is finished.
    EXPECT_EQ(writtenBy([&](XmlOutput &xml) {
        // Root stays open with its start tag unfinished. A child or text written by the calls
        // below would have to finish that tag, so the state must be checked inside the lambda,
        // before the element is closed.
        xml << XmlItem::openTag(ZStringLiteral("Root"));
        writer.write(xml, config.deployment);
        writer.write(xml, filter);
        EXPECT_EQ(xml.currentState(), XmlOutput::AttributesPending);
    }),
        "\n<Root />");
    // Writing must also leave the filter as it was, with its file list and compiler flag intact.
    EXPECT_EQ(filter.Files.size(), 1);
    EXPECT_TRUE(filter.useCompilerTool);
}

} // namespace
