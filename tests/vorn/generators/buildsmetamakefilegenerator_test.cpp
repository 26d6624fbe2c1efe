// The build-pass driver: one build file per BUILDS pass and then the top file, the
// pass configuration each pass project sees, the fall-backs to a single build
// (output to standard output, a generator without passes), merging generators,
// and what happens to the files when a write or a pass fails.
#include "markergenerator.h"

#include <gtest/gtest.h>

namespace {

const std::string debugAndRelease = "BUILDS = Debug Release\n"
                                    "Debug.name = dbg\n"
                                    "Debug.CONFIG = extra\n";

const std::string debugPass
    = "marker 1\nBUILD_PASS = Debug\nBUILD_NAME = dbg\nCONFIG = extra Debug build_pass\n";
const std::string releasePass
    = "marker 2\nBUILD_PASS = Release\nBUILD_NAME = Release\nCONFIG = Release build_pass\n";
const std::string singleBuild = "marker 1\nBUILD_PASS =\nBUILD_NAME =\nCONFIG =\n";

TEST(BuildsMetaMakefileGenerator, OneFilePerPassThenTheTopFile)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease);
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(sandbox.read("Makefile.Debug"), debugPass);
    EXPECT_EQ(sandbox.read("Makefile.Release"), releasePass);
    EXPECT_EQ(sandbox.read("Makefile"), "top 3\nBUILDS = Debug Release\n");
}

TEST(BuildsMetaMakefileGenerator, PassFileNamesFollowTheOutputName)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string extra;
        std::vector<std::string> files;
    } const cases[] = {
        { { "-o", "out.mk" }, "", { "out.mk.Debug", "out.mk.Release", "out.mk" } },
        { {}, "VORN_MAKEFILE = gen.mk\n", { "gen.mk.Debug", "gen.mk.Release", "gen.mk" } },
        { {}, "MAKEFILE = build.mk\n", { "build.mk.Debug", "build.mk.Release", "build.mk" } },
    };
    for (const Case &c : cases) {
        VornSandbox sandbox;
        sandbox.write("p.pro", debugAndRelease + c.extra);
        std::vector<std::string> args = c.options;
        args.push_back("p.pro");
        const childtest::Outcome run = runWithMarker(sandbox, args);
        EXPECT_EQ(run.exitCode, 0) << c.extra << run.err;
        EXPECT_EQ(sandbox.read(c.files[0]), debugPass) << c.extra;
        EXPECT_EQ(sandbox.read(c.files[1]), releasePass) << c.extra;
        EXPECT_EQ(sandbox.read(c.files[2]), "top 3\nBUILDS = Debug Release\n") << c.extra;
        EXPECT_FALSE(sandbox.exists("Makefile")) << c.extra;
    }
}

TEST(BuildsMetaMakefileGenerator, OnePassIsASingleBuildWithThePassConfiguration)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "BUILDS = Debug\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sandbox.read("Makefile"),
        "marker 1\nBUILD_PASS = Debug\nBUILD_NAME = Debug\nCONFIG = Debug build_pass\n");
    EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
}

TEST(BuildsMetaMakefileGenerator, FallsBackToOneBuild)
{
    // Standard output takes one build; a generator without passes gets one.
    {
        VornSandbox sandbox;
        sandbox.write("p.pro", debugAndRelease);
        const childtest::Outcome run = runWithMarker(sandbox, { "-o", "-", "p.pro" });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "WARNING: Cannot direct to stdout when using multiple BUILDS.\n");
        EXPECT_EQ(run.out, singleBuild);
        EXPECT_FALSE(sandbox.exists("Makefile"));
        EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
    }
    {
        VornSandbox sandbox;
        sandbox.write("p.pro", debugAndRelease + "MARKER_MODE = nopasses\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "WARNING: VORNSPEC does not support multiple BUILDS.\n");
        EXPECT_EQ(sandbox.read("Makefile"), singleBuild);
        EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
        EXPECT_FALSE(sandbox.exists("Makefile.Release"));
    }
}

TEST(BuildsMetaMakefileGenerator, MergingGeneratorWritesOnlyTheTopFile)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease + "MARKER_MODE = merge\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sandbox.read("Makefile"), "top 1\nBUILDS = Debug Release\nmerged Debug Release\n");
    EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
    EXPECT_FALSE(sandbox.exists("Makefile.Release"));
}

TEST(BuildsMetaMakefileGenerator, FailedWritesRemoveTheirFileAndFailTheRun)
{
    {
        VornSandbox sandbox;
        sandbox.write("p.pro", "MARKER_MODE = failbody\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find("WARNING: Unable to generate output for: "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("Unable to generate makefile for: p.pro\n"), std::string::npos)
            << run.err;
        EXPECT_FALSE(sandbox.exists("Makefile"));
    }
    {
        // The top file goes; the pass files written before it stay.
        VornSandbox sandbox;
        sandbox.write("p.pro", debugAndRelease + "MARKER_MODE = failtop\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err, "Unable to generate makefile for: p.pro\n");
        EXPECT_EQ(sandbox.read("Makefile.Debug"), debugPass);
        EXPECT_EQ(sandbox.read("Makefile.Release"), releasePass);
        EXPECT_FALSE(sandbox.exists("Makefile"));
    }
}

TEST(BuildsMetaMakefileGenerator, PassWithoutGeneratorStopsTheSetUp)
{
    // The Release pass names no generator: the set-up fails, and the passes made
    // before it are still written with the top file.
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease + "CONFIG(Release): MAKEFILE_GENERATOR = NONE\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "Unknown generator specified: NONE\n");
    EXPECT_EQ(sandbox.read("Makefile.Debug"), debugPass);
    EXPECT_EQ(sandbox.read("Makefile"), "top 2\nBUILDS = Debug Release\n");
    EXPECT_FALSE(sandbox.exists("Makefile.Release"));
}

// A pass that is read with a syntax error (in a file only that pass includes)
// fails the project as the first read would: no file is written, not even the
// passes before it, and the files there are kept.
TEST(BuildsMetaMakefileGenerator, PassReadWithErrorsWritesNoFile)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease + "CONFIG(Release): include(broken.pri)\n");
    sandbox.write("broken.pri", "B = 1\nunix {\n");
    sandbox.write("Makefile", "previous\n");
    sandbox.write("Makefile.Debug", "previous debug\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, sandbox.dir + "/broken.pri:3: Missing closing brace(s).\n");
    EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
    EXPECT_EQ(sandbox.read("Makefile.Debug"), "previous debug\n");
    EXPECT_FALSE(sandbox.exists("Makefile.Release"));
}

TEST(BuildsMetaMakefileGenerator, DebugLinePerPass)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease);
    const childtest::Outcome run = runWithMarker(sandbox, { "-d", "p.pro" });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find("DEBUG 1: Meta Generator: Parsing 'p.pro' for build [Debug].\n"),
        std::string::npos);
    EXPECT_NE(run.err.find("DEBUG 1: Meta Generator: Parsing 'p.pro' for build [Release].\n"),
        std::string::npos);
}

TEST(BuildsMetaMakefileGenerator, MetaFileModeOpensNoOutput)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease);
    const childtest::Outcome run = runWithMarker(sandbox, { "-prl", "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(sandbox.exists("Makefile"));
    EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
}

} // namespace
