/*
 * Checks version parsing, the starting values of a VCConfiguration and the back pointers of its
 * tools. compiler, linker and idl each hold a config pointer to the configuration they are part
 * of, so copying or moving has to aim them at the new object; a plain memberwise copy would leave
 * them on the source. configured supplies a sample with non-default values, and expectToolsOf
 * checks the three pointers after each kind of copy and move. The shipwin pointer follows another
 * rule: it is null until set, and only then follows the copy.
 */
#include "generators/win32/vcconfiguration.h"

#include "zvector.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The text has to match a known version exactly: a missing ".0", an extra digit or a space on
// either side gives 0, as does an unlisted version such as 13.0.
TEST(VCConfiguration, ParseMsvcVersion)
{
    const struct
    {
        const char *text;
        int code;
    } cases[] = {
        { "7.0", 0x70 },
        { "7.1", 0x71 },
        { "8.0", 0x80 },
        { "9.0", 0x90 },
        { "10.0", 0xa0 },
        { "11.0", 0xb0 },
        { "12.0", 0xc0 },
        { "14.0", 0xd0 },
        { "15.0", 0xe0 },
        { "13.0", 0 },
        { "14", 0 },
        { "14.0 ", 0 },
        { " 14.0", 0 },
        { "14.00", 0 },
        { "", 0 },
        { "16.0", 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseMsvcVersion(ZString::fromLatin1(c.text)), c.code) << c.text;
    // A default-constructed string is tested apart from the "" row, and also gives 0.
    EXPECT_EQ(parseMsvcVersion(ZString()), 0);
}

TEST(VCConfiguration, Defaults)
{
    VCConfiguration configuration;
    EXPECT_FALSE(configuration.WinRT);
    EXPECT_EQ(configuration.ConfigurationType, 1);
    EXPECT_EQ(configuration.CharacterSet, 0);
    EXPECT_EQ(configuration.UseOfATL, 0);
    EXPECT_EQ(configuration.UseOfMfc, 0);
    for (TriState value :
        { configuration.ATLMinimizesCRunTimeLibraryUsage, configuration.BuildBrowserInformation,
            configuration.RegisterOutput, configuration.WholeProgramOptimization })
        EXPECT_EQ(value, TriState::Unset);
    for (const ZString *text : { &configuration.DeleteExtensionsOnClean,
             &configuration.ImportLibrary, &configuration.IntermediateDirectory,
             &configuration.Name, &configuration.ConfigurationName, &configuration.OutputDirectory,
             &configuration.PrimaryOutput, &configuration.PrimaryOutputExtension,
             &configuration.ProgramDatabase, &configuration.PlatformToolset,
             &configuration.shipwin.ListFile, &configuration.shipwin.CommandLine })
        EXPECT_TRUE(text->isNull());

    // The defaults that are real settings, which a fresh tool writes.
    const VCCLCompilerTool &compiler = configuration.compiler;
    EXPECT_EQ(compiler.DebugInformationFormat, 0);
    EXPECT_EQ(compiler.GeneratePreprocessedFile, 0);
    EXPECT_EQ(compiler.Optimization, 4);
    EXPECT_EQ(compiler.RuntimeLibrary, 0);
    EXPECT_EQ(compiler.WarningLevel, 0);
    // Both checks are needed: this name starts as an empty string that is set, unlike the null
    // texts above.
    EXPECT_TRUE(compiler.ProgramDataBaseFileName.isEmpty());
    EXPECT_FALSE(compiler.ProgramDataBaseFileName.isNull());
    EXPECT_EQ(compiler.InlineFunctionExpansion, 3);
    EXPECT_EQ(compiler.UsePrecompiledHeader, -1);
    EXPECT_EQ(configuration.linker.IgnoreImportLibrary, TriState::Yes);
    EXPECT_EQ(configuration.linker.HeapCommitSize, -1);
    EXPECT_EQ(configuration.linker.TypeLibraryResourceID, 0);
    EXPECT_EQ(configuration.idl.EnableErrorChecks, 1);
    EXPECT_EQ(configuration.idl.LocaleID, -1);
    EXPECT_EQ(configuration.librarian.SuppressStartupBanner, TriState::Yes);
    EXPECT_EQ(
        configuration.resource.PreprocessorDefinitions, ZStringList { ZStringLiteral("NDEBUG") });
    EXPECT_EQ(configuration.deployment.DeploymentTag, ZString("DeploymentTool"));
    EXPECT_FALSE(configuration.deployment.RemoteDirectory.isNull());
    EXPECT_TRUE(configuration.deployment.AdditionalFiles.isNull());
    EXPECT_TRUE(configuration.shipwin.excluded);
    EXPECT_EQ(configuration.preLink.ToolName, ZString("VCPreLinkEventTool"));

    EXPECT_EQ(configuration.compiler.config, &configuration);
    EXPECT_EQ(configuration.linker.config, &configuration);
    EXPECT_EQ(configuration.idl.config, &configuration);
}

// The parameter must be a reference. Passed by value, the check would look at a new copy and its
// address instead of the caller's object.
void expectToolsOf(const VCConfiguration &configuration)
{
    EXPECT_EQ(configuration.compiler.config, &configuration);
    EXPECT_EQ(configuration.linker.config, &configuration);
    EXPECT_EQ(configuration.idl.config, &configuration);
}

VCConfiguration configured()
{
    VCConfiguration configuration;
    configuration.CompilerVersion = MsvcVersion9_0;
    configuration.suppressUnknownOptionWarnings = true;
    configuration.Name = ZStringLiteral("Release|Win32");
    configuration.compiler.AdditionalOptions << ZStringLiteral("/bigobj");
    return configuration;
}

TEST(VCConfiguration, CopiesAndMovesKeepTheirToolsOnThemselves)
{
    const VCConfiguration original = configured();
    expectToolsOf(original);

    VCConfiguration copy(original);
    EXPECT_EQ(copy.CompilerVersion, 0x90);
    EXPECT_TRUE(copy.suppressUnknownOptionWarnings);
    EXPECT_EQ(copy.Name, ZString("Release|Win32"));
    expectToolsOf(copy);
    // Changing the copy must not reach the original, which keeps its single entry.
    copy.compiler.AdditionalOptions << ZStringLiteral("/Zm200");
    EXPECT_EQ(original.compiler.AdditionalOptions.size(), 1);

    VCConfiguration assigned;
    assigned = original;
    EXPECT_EQ(assigned.CompilerVersion, 0x90);
    expectToolsOf(assigned);

    // The two entries are /bigobj from configured and /Zm200 added to the copy above.
    VCConfiguration moved(std::move(copy));
    EXPECT_EQ(moved.compiler.AdditionalOptions.size(), 2);
    expectToolsOf(moved);
    // After a move only the pointers of the source are checked, not its contents: its tools must
    // still refer to the source itself.
    expectToolsOf(copy);

    VCConfiguration moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.CompilerVersion, 0x90);
    expectToolsOf(moveAssigned);
    expectToolsOf(moved);

    // A vector moves and copies its elements as it grows and detaches.
    ZVector<VCConfiguration> configurations;
    for (int i = 0; i < 40; ++i)
        configurations.append(original);
    ZVector<VCConfiguration> shared = configurations;
    // Writing to one vector must leave the other as it was, so shared still reads 0x90 below.
    configurations[0].CompilerVersion = MsvcVersion14_0;
    // std::as_const selects const iteration, so the check itself gives the vector no cause to
    // detach.
    for (const VCConfiguration &configuration : std::as_const(configurations))
        expectToolsOf(configuration);
    for (const VCConfiguration &configuration : std::as_const(shared))
        expectToolsOf(configuration);
    EXPECT_EQ(shared.at(0).CompilerVersion, 0x90);
}

// A null shipwin.config stays null in a copy. Once it points to its own configuration, copy
// construction, assignment and move construction must each re-aim it at the target.
TEST(VCConfiguration, PreparedDeploymentStepBelongsToTheCopy)
{
    VCConfiguration original = configured();
    VCConfiguration unprepared(original);
    EXPECT_EQ(unprepared.shipwin.config, nullptr);

    original.shipwin.config = &original;
    original.shipwin.excluded = false;
    VCConfiguration copy(original);
    EXPECT_EQ(copy.shipwin.config, &copy);
    VCConfiguration assigned;
    assigned = copy;
    EXPECT_EQ(assigned.shipwin.config, &assigned);
    VCConfiguration moved(std::move(copy));
    EXPECT_EQ(moved.shipwin.config, &moved);
}

} // namespace
