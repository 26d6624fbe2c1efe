/*
 * Checks what the Visual Studio tool records share through their base: inverting a three-state
 * switch, handing a list of options to the virtual parseOption, and being deleted, moved and
 * copied. A recording subclass makes the hand-over visible, while the tools without a translator
 * must refuse each option tried and keep their defaults. The move and copy tests use the compiler
 * tool, as it has lists, strings, numbers and a pointer to its configuration. No test depends on
 * another.
 */
#include "generators/win32/vcconfiguration.h"

#include "prostringlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(VCToolBase, InvertedTriState)
{
    // Unset (-1) stays unset. Only 1 turns into 0, so the out-of-range 2 becomes 1 just as 0 does.
    const struct
    {
        int value;
        int inverted;
    } cases[] = { { -1, -1 }, { 0, 1 }, { 1, 0 }, { 2, 1 } };
    for (const auto &c : cases)
        EXPECT_EQ(int(invertedTriState(TriState(c.value))), c.inverted) << c.value;
}

// A tool that records the options it is handed.
class RecordingTool : public VCToolBase
{
public:
    // The result alternates, false for the first option and true for the second. A parseOptions
    // that stopped at either answer would therefore lose options and fail the comparison.
    bool parseOption(const char *option) override
    {
        seen.push_back(option);
        return seen.size() % 2 == 0;
    }
    std::vector<std::string> seen;
};

TEST(VCToolBase, ParseOptionsHandsOverEveryValueInOrderAsLatin1)
{
    RecordingTool tool;
    ProStringList options;
    // The null string must still be handed over, as an empty one. The two accented letters have to
    // arrive as one byte each, which UTF-8 would turn into two.
    options << ProString(ZStringLiteral("/O2")) << ProString(ZString())
            << ProString(ZString::fromLatin1("-D\xe9t\xe9")) << ProString(ZStringLiteral("/c"));
    tool.parseOptions(options);
    const std::vector<std::string> expected = { "/O2", "", "-D\xe9t\xe9", "/c" };
    EXPECT_EQ(tool.seen, expected);
}

TEST(VCToolBase, ToolsWithoutTranslatorRefuseEveryOptionAndStayUnchanged)
{
    VCManifestTool manifest;
    VCLibrarianTool librarian;
    VCResourceCompilerTool resource;
    VCCustomBuildTool customBuild;
    VCPostBuildEventTool postBuild;
    VCPreBuildEventTool preBuild;
    VCPreLinkEventTool preLink;
    VCShipWinTool shipwin;
    VCToolBase *const tools[] = { &manifest, &librarian, &resource, &customBuild, &postBuild,
        &preBuild, &preLink, &shipwin };
    for (VCToolBase *tool : tools) {
        for (const char *option : { "/O2", "", "-DX", "/OUT:a.exe" })
            EXPECT_FALSE(tool->parseOption(option)) << option;
    }
    EXPECT_TRUE(librarian.AdditionalOptions.isEmpty());
    // Unchanged does not mean empty here: a fresh resource tool already defines NDEBUG.
    EXPECT_EQ(resource.PreprocessorDefinitions, ZStringList { ZStringLiteral("NDEBUG") });
    EXPECT_TRUE(resource.AdditionalOptions.isEmpty());
    EXPECT_TRUE(customBuild.CommandLine.isEmpty());
    EXPECT_TRUE(postBuild.CommandLine.isEmpty());
    EXPECT_TRUE(shipwin.CommandLine.isNull());
}

TEST(VCToolBase, EventToolsAreNamedAfterTheirEventAndDieThroughTheBase)
{
    std::unique_ptr<VCToolBase> tools[] = { std::make_unique<VCPreBuildEventTool>(),
        std::make_unique<VCPreLinkEventTool>(), std::make_unique<VCPostBuildEventTool>() };
    const char *const names[][2] = { { "PreBuildEvent", "VCPreBuildEventTool" },
        { "PreLinkEvent", "VCPreLinkEventTool" }, { "PostBuildEvent", "VCPostBuildEventTool" } };
    for (int i = 0; i < 3; ++i) {
        // The cast is valid because the three tools made above are all event tools.
        auto *event = static_cast<VCEventTool *>(tools[i].get());
        EXPECT_EQ(event->EventName, ZString(names[i][0]));
        EXPECT_EQ(event->ToolName, ZString(names[i][1]));
        EXPECT_TRUE(event->ToolPath.isNull());
        EXPECT_EQ(event->ExcludedFromBuild, TriState::Unset);
        // Filled so that a leak of the strings and the list would show under ASan.
        event->CommandLine << ZString::fromLatin1("echo a long enough command line", -1);
        event->Description = ZString::fromLatin1("a description that is heap allocated", -1);
    }
    // The unique pointers delete through VCToolBase.
}

TEST(VCToolBase, MoveAssignmentTakesListsAndExchangesStrings)
{
    VCCLCompilerTool destination;
    // The destination starts with values that differ from a fresh tool, so that each one shows
    // whether it was replaced, dropped or handed to the source.
    destination.AdditionalOptions << ZStringLiteral("/bigobj");
    destination.ObjectFile = ZStringLiteral("obj\\");
    destination.Optimization = 2;
    destination.PreprocessorDefinitions << ZStringLiteral("UNICODE");

    VCCLCompilerTool source;
    source.PreprocessorDefinitions << ZStringLiteral("FRESH");
    VCConfiguration owner;
    source.config = &owner;

    destination = std::move(source);
    EXPECT_EQ(destination.Optimization, 4);
    EXPECT_TRUE(destination.ObjectFile.isNull());
    EXPECT_TRUE(destination.ProgramDataBaseFileName.isEmpty());
    EXPECT_FALSE(destination.ProgramDataBaseFileName.isNull());
    EXPECT_TRUE(destination.AdditionalOptions.isEmpty());
    EXPECT_EQ(destination.PreprocessorDefinitions, ZStringList { ZStringLiteral("FRESH") });
    EXPECT_EQ(destination.config, &owner);

    EXPECT_TRUE(source.AdditionalOptions.isEmpty());
    EXPECT_TRUE(source.PreprocessorDefinitions.isEmpty());
    EXPECT_EQ(source.ObjectFile, ZString("obj\\"));
}

TEST(VCToolBase, CopiesAreIndependent)
{
    VCConfiguration owner;
    VCCLCompilerTool original;
    original.AdditionalOptions << ZStringLiteral("/bigobj");
    original.config = &owner;
    // The copy gets lists and strings of its own, but its config points to the same owner as the
    // original's.
    VCCLCompilerTool copy(original);
    copy.AdditionalOptions << ZStringLiteral("/Zm200");
    copy.ObjectFile = ZStringLiteral("o");
    EXPECT_EQ(original.AdditionalOptions, ZStringList { ZStringLiteral("/bigobj") });
    EXPECT_TRUE(original.ObjectFile.isNull());
    EXPECT_EQ(copy.config, &owner);

    VCCLCompilerTool assigned;
    assigned = copy;
    // Clearing the assigned tool's list must leave the copy's two options, /bigobj and /Zm200, in
    // place.
    assigned.AdditionalOptions.clear();
    EXPECT_EQ(copy.AdditionalOptions.size(), 2);
}

} // namespace
