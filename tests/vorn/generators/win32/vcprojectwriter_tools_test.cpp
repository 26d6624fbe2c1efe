// The ".vcproj" elements of the manifest tool, the custom build step, the
// librarian, the resource compiler, the build events and the deployment step.
#include "generators/win32/vcconfiguration.h"
#include "generators/win32/vcprojectwriter.h"

#include "vcprojwritertesttools.h"

#include <gtest/gtest.h>

#include <string>

using namespace vcprojtest;

namespace {

// Every element written here is also checked by xmllint.
template <typename Tool> std::string checked(const Tool &tool)
{
    // Tools that write nothing are passed through here as well, so wellFormed has to accept an
    // empty string.
    const std::string element = written(tool);
    // A failed check does not stop the test: the element is still returned, and the caller's
    // comparison then shows its text.
    EXPECT_TRUE(wellFormed(element));
    return element;
}

// Expected text is compared with the raw XML, so the line breaks stand here as character
// references. An XML parser turns a literal line break inside an attribute into a blank, which
// would run the commands together.
const char separator[] = "&#x000D;&#x000A;if errorlevel 1 goto VCReportError&#x000D;&#x000A;";

TEST(VCProjectWriterTools, FreshConfigurationTools)
{
    // Nothing is set, so only built-in defaults can appear: the librarian's banner setting and the
    // resource compiler's "NDEBUG". The other tools shrink to their name, and the deployment and
    // shipwin steps leave no element at all.
    VCConfiguration configuration;
    EXPECT_EQ(checked(configuration.manifestTool), "\n<Tool\n\tName=\"VCManifestTool\" />");
    EXPECT_EQ(checked(configuration.librarian),
        "\n<Tool\n\tName=\"VCLibrarianTool\"\n\tSuppressStartupBanner=\"true\" />");
    EXPECT_EQ(checked(configuration.resource),
        "\n<Tool\n\tName=\"VCResourceCompilerTool\"\n\tPreprocessorDefinitions=\"NDEBUG\" />");
    EXPECT_EQ(checked(configuration.preBuild), "\n<Tool\n\tName=\"VCPreBuildEventTool\" />");
    EXPECT_EQ(checked(configuration.preLink), "\n<Tool\n\tName=\"VCPreLinkEventTool\" />");
    EXPECT_EQ(checked(configuration.postBuild), "\n<Tool\n\tName=\"VCPostBuildEventTool\" />");
    EXPECT_EQ(checked(configuration.deployment), "");
    EXPECT_EQ(checked(configuration.shipwin), "");
    EXPECT_EQ(checked(VCCustomBuildTool()), "\n<Tool\n\tName=\"VCCustomBuildTool\" />");
}

TEST(VCProjectWriterTools, EverySettingInItsPlace)
{
    // Each list gets two entries so that its joining character shows: a blank for
    // AdditionalOptions, a comma for the other lists. The whole element is compared, which fixes
    // the order of the attributes too.
    VCLibrarianTool librarian;
    librarian.AdditionalDependencies = ZStringList { "a.lib", "b.lib" };
    librarian.AdditionalLibraryDirectories = ZStringList { "d1", "d2" };
    librarian.AdditionalOptions = ZStringList { "/X", "/Y" };
    librarian.ExportNamedFunctions = ZStringList { "f", "g" };
    librarian.ForceSymbolReferences = ZStringList { "s", "t" };
    // No is a value of its own and is written as "false"; a fresh librarian has no such attribute.
    librarian.IgnoreAllDefaultLibraries = TriState::No;
    librarian.IgnoreDefaultLibraryNames = ZStringList { "libc", "libm" };
    librarian.ModuleDefinitionFile = ZStringLiteral("m.def");
    librarian.OutputFile = ZStringLiteral("out.lib");
    // Replaces the "true" that a fresh librarian writes.
    librarian.SuppressStartupBanner = TriState::No;
    EXPECT_EQ(checked(librarian),
        "\n<Tool\n\tName=\"VCLibrarianTool\""
        "\n\tAdditionalDependencies=\"a.lib,b.lib\""
        "\n\tAdditionalLibraryDirectories=\"d1,d2\""
        "\n\tAdditionalOptions=\"/X /Y\""
        "\n\tExportNamedFunctions=\"f,g\""
        "\n\tForceSymbolReferences=\"s,t\""
        "\n\tIgnoreAllDefaultLibraries=\"false\""
        "\n\tIgnoreDefaultLibraryNames=\"libc,libm\""
        "\n\tModuleDefinitionFile=\"m.def\""
        "\n\tOutputFile=\"out.lib\""
        "\n\tSuppressStartupBanner=\"false\" />");

    VCResourceCompilerTool resource;
    resource.ToolPath = ZStringLiteral("bin");
    resource.AdditionalIncludeDirectories = ZStringList { "i1", "i2" };
    resource.AdditionalOptions = ZStringList { "/a", "/b" };
    // The integers are written in decimal, and a fresh tool writes neither of the two.
    resource.Culture = 1033;
    resource.FullIncludePath = ZStringList { "f1", "f2" };
    resource.IgnoreStandardIncludePath = TriState::Yes;
    // The assignment replaces the default list, so the "NDEBUG" of a fresh tool is gone from the
    // element.
    resource.PreprocessorDefinitions = ZStringList { "A", "B=1" };
    resource.ResourceOutputFileName = ZStringLiteral("r.res");
    resource.ShowProgress = 2;
    resource.SuppressStartupBanner = TriState::Yes; // an MSBuild setting: not written
    EXPECT_EQ(checked(resource),
        "\n<Tool\n\tName=\"VCResourceCompilerTool\""
        "\n\tPath=\"bin\""
        "\n\tAdditionalIncludeDirectories=\"i1,i2\""
        "\n\tAdditionalOptions=\"/a /b\""
        "\n\tCulture=\"1033\""
        "\n\tFullIncludePath=\"f1,f2\""
        "\n\tIgnoreStandardIncludePath=\"true\""
        "\n\tPreprocessorDefinitions=\"A,B=1\""
        "\n\tResourceOutputFileName=\"r.res\""
        "\n\tShowProgress=\"2\" />");

    VCCustomBuildTool step;
    // Takes the place of the default name "VCCustomBuildTool".
    step.ToolName = ZStringLiteral("Step");
    // Dependencies and outputs are joined with ";" here, unlike the librarian's comma, and the
    // tool's path comes last instead of right after the name.
    step.AdditionalDependencies = ZStringList { "in.txt", "gen.py" };
    step.CommandLine = ZStringList { "gen a", "gen b" };
    step.Description = ZStringLiteral("Generating");
    step.Outputs = ZStringList { "x.h", "y.h" };
    step.ToolPath = ZStringLiteral("tools");
    EXPECT_EQ(checked(step),
        std::string("\n<Tool\n\tName=\"Step\""
                    "\n\tAdditionalDependencies=\"in.txt;gen.py\""
                    "\n\tCommandLine=\"gen a")
            + separator
            + "gen b\""
              "\n\tDescription=\"Generating\""
              "\n\tOutputs=\"x.h;y.h\""
              "\n\tPath=\"tools\" />");

    VCPostBuildEventTool event;
    // With a single command there is nothing to join, so no error check appears in the attribute.
    event.CommandLine = ZStringList { "copy a b" };
    event.Description = ZStringLiteral("Copying");
    event.ExcludedFromBuild = TriState::Yes;
    event.ToolPath = ZStringLiteral("p");
    EXPECT_EQ(checked(event),
        "\n<Tool\n\tName=\"VCPostBuildEventTool\""
        "\n\tPath=\"p\""
        "\n\tCommandLine=\"copy a b\""
        "\n\tDescription=\"Copying\""
        "\n\tExcludedFromBuild=\"true\" />");
}

TEST(VCProjectWriterTools, CommandLinesAreJoinedBetweenLinesOnly)
{
    struct Case
    {
        ZStringList lines;
        std::string attribute; // empty: no CommandLine
    };
    // A list of n lines gets n - 1 separators, with none after the last. Empty lines count: "a",
    // "", "c" gives two separators in a row, since dropping the blank line would change the user's
    // script.
    const Case cases[] = {
        { ZStringList(), "" },
        { ZStringList { "a" }, "a" },
        { ZStringList { "a", "b" }, std::string("a") + separator + "b" },
        { ZStringList { "a", "", "c" }, std::string("a") + separator + separator + "c" },
    };
    // The build event and the custom build step have to join their lines in the same way, so each
    // case goes through both.
    for (const Case &c : cases) {
        VCPreBuildEventTool event;
        event.CommandLine = c.lines;
        VCCustomBuildTool step;
        step.CommandLine = c.lines;
        // An empty list leaves the attribute out altogether instead of writing an empty one.
        const std::string expected
            = c.attribute.empty() ? "" : "\n\tCommandLine=\"" + c.attribute + "\"";
        EXPECT_EQ(checked(event), "\n<Tool\n\tName=\"VCPreBuildEventTool\"" + expected + " />");
        EXPECT_EQ(checked(step), "\n<Tool\n\tName=\"VCCustomBuildTool\"" + expected + " />");
    }
}

TEST(VCProjectWriterTools, DeploymentStep)
{
    VCDeploymentTool tool;
    // The remote directory alone is not enough to make the step appear.
    tool.RemoteDirectory = ZStringLiteral("\\Program Files\\app");
    EXPECT_EQ(checked(tool), "") << "nothing without AdditionalFiles";

    // The same tool is used throughout, so the directory set above has to be emptied again. The
    // empty value is left out, while RegisterOutput is written even as "0".
    tool.RemoteDirectory = ZString::fromLatin1("", 0);
    tool.AdditionalFiles = ZStringLiteral("app.exe|$(TargetDir)|\\app|0");
    EXPECT_EQ(checked(tool),
        "\n<DeploymentTool\n\tRegisterOutput=\"0\"\n\tAdditionalFiles=\"app.exe|$(TargetDir)|\\app|"
        "0\" />");

    // The tag becomes the name of the element itself, in place of "DeploymentTool".
    // AdditionalFiles still holds the value from the step before.
    tool.DeploymentTag = ZStringLiteral("Deploy");
    tool.RemoteDirectory = ZStringLiteral("%CSIDL_PROGRAM_FILES%\\app");
    tool.RegisterOutput = 1;
    EXPECT_EQ(checked(tool),
        "\n<Deploy\n\tRemoteDirectory=\"%CSIDL_PROGRAM_FILES%\\app\"\n\tRegisterOutput=\"1\""
        "\n\tAdditionalFiles=\"app.exe|$(TargetDir)|\\app|0\" />");
}

TEST(VCProjectWriterTools, TextsAreEscapedButTheSeparatorIsNot)
{
    VCPostBuildEventTool event;
    // Each line has to be escaped before the joining: escaping the joined text would turn the
    // separator's "&#x000D;" into "&amp;#x000D;". The ">" stays as it is, which XML allows in an
    // attribute value.
    event.CommandLine = ZStringList { "if \"a\"==\"b\" echo <x> & y", "z" };
    EXPECT_EQ(checked(event),
        std::string("\n<Tool\n\tName=\"VCPostBuildEventTool\"\n\tCommandLine=\"if "
                    "&quot;a&quot;==&quot;b&quot; echo &lt;x> &amp; y")
            + separator + "z\" />");
}

} // namespace
