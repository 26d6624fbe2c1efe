// The generator factory and the choice of meta generator: which MAKEFILE_GENERATOR
// and TEMPLATE values reach which generator, the messages for a missing, unknown
// or unavailable generator (each a failed run, exit code 5, with no build file),
// and which templates and modes get the sub-directory driver.
#include "markergenerator.h"

#include <gtest/gtest.h>

namespace {

TEST(MetaMakefileGenerator, GeneratorChoice)
{
    // Rows whose generator is not part of the program name the generator they
    // would pick; only the first value of either variable counts.
    const std::string notSet
        = "MAKEFILE_GENERATOR variable not set as a result of parsing : p.pro. Possibly vorn "
          "was not able to find files included using \"include(..)\" - enable vorn debugging "
          "to investigate more.\n";
    // The Xcode generator writes a bundle; with the shipped data files it says nothing.
    const std::string xcodeData
        = "VORN_XCODE_SPECDIR = \"" VORN_SOURCE_DIR "/mkspecs/macx-xcode\"\n";
    struct Case
    {
        std::string project;
        std::string message; // empty: the chosen generator writes the build file
        std::string output = "Makefile"; // the build file it writes...
        std::string begins = ""; // ...which begins so (not checked when empty)
    } const cases[] = {
        { "MAKEFILE_GENERATOR = MARKER MINGW\n", "", "Makefile", "marker " },
        { "MAKEFILE_GENERATOR =\n", notSet },
        { "unset(MAKEFILE_GENERATOR)\n", notSet },
        { "MAKEFILE_GENERATOR = unix\n", "Unknown generator specified: unix\n" },
        // The MinGW generator writes the build file in place of the marker.
        { "MAKEFILE_GENERATOR = MINGW MARKER\n", "", "Makefile", "#####" },
        { "MAKEFILE_GENERATOR = XCODE\n" + xcodeData, "", "p.xcodeproj/project.pbxproj" },
        { "MAKEFILE_GENERATOR = PROJECTBUILDER UNIX\n" + xcodeData, "",
            "p.xcodeproj/project.pbxproj" },
        // The Visual Studio generators name their file after the target.
        { "MAKEFILE_GENERATOR = MSVC.NET\nTEMPLATE = vcapp\nTARGET = p\n"
          "VCPROJ_EXTENSION = .vcproj\nMSVC_VER = 9.0\n",
            "", "p.vcproj" },
        // The NMake generator writes the build file in place of the marker.
        { "MAKEFILE_GENERATOR = MSVC.NET\nTEMPLATE = app vcapp\n", "", "Makefile", "#####" },
        { "MAKEFILE_GENERATOR = MSVC.NET\nTEMPLATE =\n", "", "Makefile", "#####" },
        { "MAKEFILE_GENERATOR = MSBUILD\nTEMPLATE = vclib\nTARGET = q\nMSVC_VER = 14.0\n", "",
            "q" },
        { "MAKEFILE_GENERATOR = MSBUILD\nTEMPLATE = lib\n", "", "Makefile", "#####" },
    };
    for (const Case &c : cases) {
        VornSandbox sandbox;
        sandbox.write("p.pro", c.project);
        const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
        if (c.message.empty()) {
            EXPECT_EQ(run.exitCode, 0) << c.project << run.err;
            EXPECT_EQ(run.err, "") << c.project;
            EXPECT_TRUE(sandbox.exists(c.output)) << c.project;
            EXPECT_EQ(sandbox.read(c.output).substr(0, c.begins.size()), c.begins) << c.project;
            continue;
        }
        EXPECT_EQ(run.exitCode, 5) << c.project;
        EXPECT_EQ(run.err, c.message + "Unable to generate makefile for: p.pro\n") << c.project;
        EXPECT_FALSE(sandbox.exists("Makefile")) << c.project;
    }

    // "VCAPP" is no "vc" template: the NMake generator takes it, and as no
    // template it writes, the output step gives up and removes the file.
    VornSandbox sandbox;
    sandbox.write("p.pro", "MAKEFILE_GENERATOR = MSVC.NET\nTEMPLATE = VCAPP\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("WARNING: Unable to generate output for: "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Makefile [TEMPLATE VCAPP]\n"), std::string::npos) << run.err;
    EXPECT_FALSE(sandbox.exists("Makefile"));
}

TEST(MetaMakefileGenerator, SubdirsTemplatesGetTheSubdirectoryDriver)
{
    // With recursion on, only the sub-directory driver reads the SUBDIRS project.
    struct Case
    {
        std::string mode;
        std::string templateName;
        bool recurses;
    } const cases[] = {
        { "", "subdirs", true },
        { "", "vcsubdirs", true },
        { "", "mysubdirs", true },
        { "", "subdirs2", false },
        { "", "Subdirs", false },
        { "", "", false },
        { "-prl", "subdirs", true },
    };
    for (const Case &c : cases) {
        VornSandbox sandbox;
        sandbox.write("p.pro", "TEMPLATE = " + c.templateName + "\nSUBDIRS = a\n");
        sandbox.write("a/a.pro", "");
        std::vector<std::string> args;
        if (!c.mode.empty())
            args.push_back(c.mode);
        args.insert(args.end(), { "-r", "p.pro" });
        const childtest::Outcome run = runWithMarker(sandbox, args);
        EXPECT_EQ(run.exitCode, 0) << c.templateName << run.err;
        const std::string reading = "Reading " + sandbox.dir + "/a/a.pro\n";
        EXPECT_EQ(run.out, c.recurses ? reading : "") << c.mode << " " << c.templateName;
    }
}

} // namespace
