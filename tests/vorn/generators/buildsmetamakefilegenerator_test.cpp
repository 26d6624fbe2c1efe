// The build-pass driver: one build file per BUILDS pass and then the top file, the
// pass configuration each pass project sees, the fall-backs to a single build
// (output to standard output, a generator without passes), merging generators,
// and what happens to the files when a write or a pass fails: a full disk, a
// device, a folder that takes no new file.
#include "../../corelib/io/fstestutil.h"
#include "../../mountnamespace.h"
#include "../unprivilegedprogram.h"
#include "markergenerator.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
        EXPECT_EQ(run.err,
            "WARNING: " + sandbox.dir
                + "/p.pro: Cannot direct to stdout when using multiple BUILDS.\n");
        EXPECT_EQ(run.out, singleBuild);
        EXPECT_FALSE(sandbox.exists("Makefile"));
        EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
    }
    {
        VornSandbox sandbox;
        sandbox.write("p.pro", debugAndRelease + "MARKER_MODE = nopasses\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err,
            "WARNING: " + sandbox.dir + "/p.pro: VORNSPEC does not support multiple BUILDS.\n");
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

// A file whose writer fails is never put in place: a first run leaves none, a
// later one the file of the run before, byte for byte.
TEST(BuildsMetaMakefileGenerator, FailedWritesKeepTheOldFileAndFailTheRun)
{
    for (const bool oldFile : { false, true }) {
        SCOPED_TRACE(oldFile ? "with an older makefile" : "without a makefile");
        {
            VornSandbox sandbox;
            sandbox.write("p.pro", "MARKER_MODE = failbody\n");
            if (oldFile)
                sandbox.write("Makefile", "older\n");
            const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
            EXPECT_EQ(run.exitCode, 5);
            EXPECT_NE(run.err.find("WARNING: Unable to generate output for: "), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find("Unable to generate makefile for: p.pro\n"), std::string::npos)
                << run.err;
            EXPECT_EQ(sandbox.exists("Makefile"), oldFile);
            if (oldFile) {
                EXPECT_EQ(sandbox.read("Makefile"), "older\n");
            }
        }
        {
            // The top file fails; the pass files written before it stay.
            VornSandbox sandbox;
            sandbox.write("p.pro", debugAndRelease + "MARKER_MODE = failtop\n");
            if (oldFile)
                sandbox.write("Makefile", "older\n");
            const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
            EXPECT_EQ(run.exitCode, 5);
            EXPECT_EQ(run.err, "Unable to generate makefile for: p.pro\n");
            EXPECT_EQ(sandbox.read("Makefile.Debug"), debugPass);
            EXPECT_EQ(sandbox.read("Makefile.Release"), releasePass);
            EXPECT_EQ(sandbox.exists("Makefile"), oldFile);
            if (oldFile) {
                EXPECT_EQ(sandbox.read("Makefile"), "older\n");
            }
        }
    }
}

// A pass whose file cannot be written fails the file it is merged into: the
// Visual Studio passes of a name no build file can hold (here an include path
// with a line break) leave the earlier project file and end the run with 5.
TEST(BuildsMetaMakefileGenerator, FailedPassFailsTheMergedFile)
{
    VornSandbox sandbox;
    sandbox.write("main.cpp", "int main() { return 0; }\n");
    sandbox.write("p.pro", "SOURCES = main.cpp\nINCLUDEPATH += $$(EXTRA)\n");
    const std::vector<std::string> arguments
        = { "-nocache", "-spec", "win32-msvc", "-tp", "vc", "p.pro" };
    const VornRun first = sandbox.run(arguments, { { "EXTRA", "" } });
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string project = sandbox.read("p.vcxproj");

    const VornRun run = sandbox.run(arguments, { { "EXTRA", "inc\nmore" } });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("p.pro: The file name \"inc\\nmore\" cannot be written into the "
                           "makefile.\n"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Unable to generate makefile for: p.pro\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(sandbox.read("p.vcxproj"), project);
}

TEST(BuildsMetaMakefileGenerator, PassWithoutGeneratorStopsTheSetUp)
{
    // The Release pass names no generator: the set-up fails as for a pass not
    // read, and the passes before it are not written either: a top file would
    // lead to a pass file that is not there. The files there are kept.
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease + "CONFIG(Release): MAKEFILE_GENERATOR = NONE\n");
    sandbox.write("Makefile", "previous\n");
    sandbox.write("Makefile.Debug", "previous debug\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "p.pro" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "Unknown generator specified: NONE\n");
    EXPECT_EQ(sandbox.read("Makefile.Debug"), "previous debug\n");
    EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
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

// In meta-file mode the passes write their meta files and nothing else: no
// build file is opened, and the top file, which has no meta files of its own,
// is not written into the unopened output either (which would be a complaint).
TEST(BuildsMetaMakefileGenerator, MetaFileModeOpensNoOutput)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", debugAndRelease);
    const childtest::Outcome run = runWithMarker(sandbox, { "-prl", "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(sandbox.exists("Makefile"));
    EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
}

} // namespace

// --- What the real program leaves when its files cannot be written ---

const char helloLibrary[] = "TEMPLATE = lib\n"
                            "TARGET = hello\n"
                            "CONFIG += create_prl create_pc create_libtool\n"
                            "SOURCES = hello.cpp\n"
                            "HEADERS = hello.h\n";

void writeHelloSources(const VornSandbox &sandbox, const std::string &folder)
{
    sandbox.write(folder + "/hello.cpp", "int hello() { return 1; }\n");
    sandbox.write(folder + "/hello.h", "int hello();\n");
}

mode_t fileMode(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// Each back end on a small tmpfs of the test's own: a first run writes its files,
// and a second run once the disk is full fails with the system's reason, leaving
// every file of the first run byte for byte and nothing beside them.
TEST(BuildsMetaMakefileGenerator, FullDiskKeepsEveryOldFile)
{
    VornSandbox sandbox;
    sandbox.write("src/hello.pro", helloLibrary);
    writeHelloSources(sandbox, "src");
    sandbox.makeDirs("out");
    const struct
    {
        const char *name;
        std::vector<std::string> options;
        std::vector<std::string> files;
    } cases[] = {
        { "unix", {}, { "Makefile", "hello.pc", "libhello.la", "libhello.prl" } },
        { "mingw", { "-spec", "win32-g++" }, { "Makefile" } },
        { "nmake", { "-spec", "win32-msvc" }, { "Makefile" } },
        { "msbuild", { "-spec", "win32-msvc", "-tp", "vc" },
            { "hello.vcxproj", "hello.vcxproj.filters" } },
        { "xcode", { "-spec", "macx-xcode" },
            { "hello.xcodeproj/project.pbxproj", "hello.xcodeproj/zu_makevorn.mak",
                "hello.xcodeproj/xcshareddata/xcschemes/hello.xcscheme", "libhello.prl" } },
    };
    const std::string out = sandbox.dir + "/out";
    const childtest::Outcome child = childtest::runInChild([&] {
        if (!mountns::enterPrivateMountNamespace()
            || mount("tmpfs", out.c_str(), "tmpfs", 0, "size=1m") != 0)
            return 77;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const std::string folder = "out/" + std::string(c.name);
            sandbox.makeDirs(folder);
            std::vector<std::string> args = { "-nocache" };
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back("../../src/hello.pro");
            const VornRun first = sandbox.run(args, {}, folder);
            EXPECT_EQ(first.exitCode, 0) << first.err;
            const std::map<std::string, std::string> written
                = sandbox.filesBelow(sandbox.dir + "/" + folder);
            for (const std::string &file : c.files)
                EXPECT_EQ(written.count(file), 1u) << file;

            EXPECT_TRUE(mountns::fillFileSystem(out + "/filler"));
            const VornRun second = sandbox.run(args, {}, folder);
            EXPECT_EQ(second.exitCode, 5);
            EXPECT_EQ(second.err.rfind("Failure to write file: ", 0), 0u) << second.err;
            EXPECT_NE(second.err.find(folder + "/"), std::string::npos) << second.err;
            EXPECT_NE(second.err.find(": No space left on device\n"), std::string::npos)
                << second.err;
            EXPECT_EQ(sandbox.filesBelow(sandbox.dir + "/" + folder), written);
            unlink((out + "/filler").c_str());
        }
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (child.exitCode == 77)
        GTEST_SKIP() << "no mount namespace with a tmpfs here: no full disk to write to";
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
}

// What is not a regular file (a device, standard output, /dev/stdout) is written
// directly; a write it refuses still fails the run with the system's reason.
TEST(BuildsMetaMakefileGenerator, OutputThatIsNoRegularFile)
{
    VornSandbox sandbox;
    sandbox.write("hello.pro", "SOURCES = hello.cpp\n");
    sandbox.write("hello.cpp", "int main() { return 0; }\n");
    {
        const VornRun run = sandbox.run({ "-nocache", "-o", "/dev/full", "hello.pro" });
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err,
            "Failure to write file: /dev/full: No space left on device\n"
            "Unable to generate makefile for: hello.pro\n");
    }
    sandbox.standardOutput = "/dev/full";
    {
        const VornRun run = sandbox.run({ "-nocache", "-o", "-", "hello.pro" });
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err,
            "Failure to write file: (stdout): No space left on device\n"
            "Unable to generate makefile for: hello.pro\n");
    }
    // Standard output a regular file: /dev/stdout writes into it, not beside it.
    sandbox.standardOutput = sandbox.root + "/captured";
    {
        const VornRun run = sandbox.run({ "-nocache", "-o", "/dev/stdout", "hello.pro" });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::map<std::string, std::string> files = sandbox.filesBelow(sandbox.root);
        ASSERT_EQ(files.count("captured"), 1u);
        EXPECT_EQ(files.at("captured").rfind("#####", 0), 0u) << files.at("captured");
        for (const auto &file : files)
            EXPECT_EQ(file.first.find(".tmp"), std::string::npos) << file.first;
    }
}

// A folder that takes no new file: a writable makefile in it is rewritten in
// place, a missing one is a failure with the system's reason; with -r the
// sub-projects written before the failure keep whole files.
TEST(BuildsMetaMakefileGenerator, ClosedFolderRewritesInPlaceOrFails)
{
    VornSandbox sandbox;
    sandbox.write("src/hello.pro", "SOURCES = hello.cpp\n");
    sandbox.write("src/hello.cpp", "int main() { return 0; }\n");
    sandbox.write("src/tree/tree.pro", "TEMPLATE = subdirs\nSUBDIRS = a b\n");
    sandbox.write("src/tree/a/a.pro", "SOURCES = a.cpp\n");
    sandbox.write("src/tree/b/b.pro", "SOURCES = b.cpp\n");
    sandbox.write("src/tree/a/a.cpp", "int main() { return 0; }\n");
    sandbox.write("src/tree/b/b.cpp", "int main() { return 0; }\n");
    for (const char *folder : { "out/inplace", "out/empty", "out/tree" })
        sandbox.makeDirs(folder);
    asUnprivilegedUser(sandbox, [&](const std::string &program) {
        const std::string out = sandbox.dir + "/out";
        {
            SCOPED_TRACE("a writable makefile");
            const VornRun first
                = sandbox.run({ "-nocache", "../../src/hello.pro" }, {}, "out/inplace", program);
            ASSERT_EQ(first.exitCode, 0) << first.err;
            const std::map<std::string, std::string> written = sandbox.filesBelow(out + "/inplace");
            struct stat before;
            ASSERT_EQ(stat((out + "/inplace/Makefile").c_str(), &before), 0);
            ASSERT_EQ(chmod((out + "/inplace").c_str(), 0555), 0);
            const VornRun second
                = sandbox.run({ "-nocache", "../../src/hello.pro" }, {}, "out/inplace", program);
            EXPECT_EQ(second.exitCode, 0) << second.err;
            EXPECT_EQ(sandbox.filesBelow(out + "/inplace"), written);
            struct stat after;
            ASSERT_EQ(stat((out + "/inplace/Makefile").c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
        {
            SCOPED_TRACE("no makefile");
            ASSERT_EQ(chmod((out + "/empty").c_str(), 0555), 0);
            const VornRun run
                = sandbox.run({ "-nocache", "../../src/hello.pro" }, {}, "out/empty", program);
            EXPECT_EQ(run.exitCode, 5);
            EXPECT_EQ(run.err,
                "Failure to open file: " + out
                    + "/empty/Makefile: Permission denied\n"
                      "Unable to generate makefile for: ../../src/hello.pro\n");
            EXPECT_TRUE(sandbox.filesBelow(out + "/empty").empty());
        }
        {
            SCOPED_TRACE("sub-projects");
            const std::vector<std::string> args = { "-nocache", "-r", "../../src/tree/tree.pro" };
            const VornRun first = sandbox.run(args, {}, "out/tree", program);
            ASSERT_EQ(first.exitCode, 0) << first.err;
            const VornRun again = sandbox.run(args, {}, "out/tree", program);
            ASSERT_EQ(again.exitCode, 0) << again.err;
            std::map<std::string, std::string> written = sandbox.filesBelow(out + "/tree");
            ASSERT_EQ(written.count("a/Makefile"), 1u);
            ASSERT_EQ(unlink((out + "/tree/b/Makefile").c_str()), 0);
            written.erase("b/Makefile");
            ASSERT_EQ(chmod((out + "/tree/b").c_str(), 0555), 0);
            // A sub-project's build file that cannot be written is an output not
            // generated, as the top project's own would be: exit code 5. The top
            // project's makefile is still written.
            const VornRun second = sandbox.run(args, {}, "out/tree", program);
            EXPECT_EQ(second.exitCode, 5);
            EXPECT_EQ(second.err,
                "Failure to open file: " + out
                    + "/tree/b/Makefile: Permission denied\n"
                      "Unable to generate makefile for: ../../src/tree/tree.pro\n");
            EXPECT_EQ(sandbox.filesBelow(out + "/tree"), written);
        }
        {
            // A folder that cannot be made is told with the reason it cannot: the
            // build folder is read-only, for a sub-project's folder as for one
            // that -o names.
            SCOPED_TRACE("folders that cannot be made");
            sandbox.makeDirs("out/closed");
            ASSERT_EQ(chmod((out + "/closed").c_str(), 0555), 0);
            const VornRun tree = sandbox.run(
                { "-nocache", "-r", "../../src/tree/tree.pro" }, {}, "out/closed", program);
            EXPECT_EQ(tree.exitCode, 5);
            EXPECT_EQ(tree.err,
                "Failure to open file: " + out
                    + "/closed/a/Makefile: Permission denied\n"
                      "Failure to open file: "
                    + out
                    + "/closed/b/Makefile: Permission denied\n"
                      "Failure to open file: "
                    + out
                    + "/closed/Makefile: Permission denied\n"
                      "Unable to generate makefile for: ../../src/tree/tree.pro\n");
            const VornRun named
                = sandbox.run({ "-nocache", "-o", "new/Makefile", "../../src/hello.pro" }, {},
                    "out/closed", program);
            EXPECT_EQ(named.exitCode, 5);
            EXPECT_EQ(named.err,
                "Failure to open file: " + out
                    + "/closed/new/Makefile: Permission denied\n"
                      "Unable to generate makefile for: ../../src/hello.pro\n");
            EXPECT_TRUE(sandbox.filesBelow(out + "/closed").empty());
        }
    });
}

// What the user gave a build file stays when a run replaces it: its mode (also
// one that forbids writing), its owner (as root), its other names (a hard link sees
// the new text) and a symbolic link that leads to no file yet (the file it names
// is made, and the files beside the makefile go beside that file, as for a link
// to a file). Every file of the library is written the same way.
TEST(BuildsMetaMakefileGenerator, ReplacedFilesKeepWhatTheUserGaveThem)
{
    VornSandbox sandbox;
    sandbox.write("src/hello.pro", helloLibrary);
    writeHelloSources(sandbox, "src");
    const std::vector<std::string> libraryFiles
        = { "Makefile", "hello.pc", "libhello.la", "libhello.prl" };
    const struct
    {
        const char *name;
        // Run on the folder between the first run and the second.
        std::function<void(const std::string &folder)> prepare;
        std::function<void(const std::string &folder)> check;
        // The names below the folder after the second run; none: those before it.
        std::vector<std::string> namesAfter;
    } cases[] = {
        { "mode 0600",
            [&](const std::string &folder) {
                for (const std::string &name : libraryFiles)
                    ASSERT_EQ(chmod((folder + "/" + name).c_str(), 0600), 0);
            },
            [&](const std::string &folder) {
                for (const std::string &name : libraryFiles)
                    EXPECT_EQ(fileMode(folder + "/" + name), mode_t(0600)) << name;
            },
            {} },
        { "mode 0444",
            [](const std::string &folder) {
                ASSERT_EQ(chmod((folder + "/Makefile").c_str(), 0444), 0);
            },
            [](const std::string &folder) {
                EXPECT_EQ(fileMode(folder + "/Makefile"), mode_t(0444));
            },
            {} },
        { "hard link",
            [](const std::string &folder) {
                ASSERT_EQ(
                    link((folder + "/Makefile").c_str(), (folder + "/Makefile.keep").c_str()), 0);
            },
            [](const std::string &folder) {
                const std::string written = fstest::readFile(folder + "/Makefile");
                EXPECT_NE(written.find("-DHELLO_AGAIN"), std::string::npos);
                EXPECT_EQ(fstest::readFile(folder + "/Makefile.keep"), written);
            },
            {} },
        { "link to no file yet",
            [](const std::string &folder) {
                ASSERT_EQ(unlink((folder + "/Makefile").c_str()), 0);
                ASSERT_EQ(mkdir((folder + "/kept").c_str(), 0755), 0);
                ASSERT_EQ(symlink("kept/Makefile", (folder + "/Makefile").c_str()), 0);
            },
            [](const std::string &folder) {
                struct stat info;
                ASSERT_EQ(lstat((folder + "/Makefile").c_str(), &info), 0);
                EXPECT_TRUE(S_ISLNK(info.st_mode));
                EXPECT_NE(fstest::readFile(folder + "/kept/Makefile").find("-DHELLO_AGAIN"),
                    std::string::npos);
            },
            { "Makefile", "hello.pc", "kept/Makefile", "kept/hello.pc", "kept/libhello.la",
                "kept/libhello.prl", "libhello.la", "libhello.prl" } },
        { "owner",
            [](const std::string &folder) {
                if (geteuid() == 0) {
                    ASSERT_EQ(chown((folder + "/Makefile").c_str(), 65534, 65534), 0);
                }
            },
            [](const std::string &folder) {
                struct stat info;
                ASSERT_EQ(stat((folder + "/Makefile").c_str(), &info), 0);
                EXPECT_EQ(info.st_uid, geteuid() == 0 ? uid_t(65534) : geteuid());
                EXPECT_EQ(info.st_gid, geteuid() == 0 ? gid_t(65534) : getegid());
            },
            {} },
    };
    const auto namesBelow = [&sandbox](const std::string &folder) {
        std::vector<std::string> names;
        for (const auto &file : sandbox.filesBelow(folder))
            names.push_back(file.first);
        return names;
    };
    const fstest::Umask mask(022);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string relative = std::string("out/") + c.name;
        const std::string folder = sandbox.dir + "/" + relative;
        sandbox.makeDirs(relative);
        sandbox.write("src/hello.pro", helloLibrary);
        const std::vector<std::string> args = { "-nocache", "../../src/hello.pro" };
        const VornRun first = sandbox.run(args, {}, relative);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        c.prepare(folder);
        const std::vector<std::string> before = namesBelow(folder);
        sandbox.write("src/hello.pro", std::string(helloLibrary) + "DEFINES += HELLO_AGAIN\n");
        const VornRun second = sandbox.run(args, {}, relative);
        EXPECT_EQ(second.exitCode, 0) << second.err;
        c.check(folder);
        EXPECT_EQ(namesBelow(folder), c.namesAfter.empty() ? before : c.namesAfter);
    }
}

// A makefile that refuses to be replaced leaves no new file beside it. An
// immutable one (chattr +i) fails the run with the system's reason; another
// user's writable makefile in a sticky folder (as /tmp is) is rewritten in place.
// Both need root: to make a file immutable, and to write a file of root's as the
// user nobody.
TEST(BuildsMetaMakefileGenerator, RefusedReplacementFailsCleanlyOrRewritesInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file immutable and to write as another user";
    VornSandbox sandbox;
    sandbox.write("src/hello.pro", "SOURCES = hello.cpp\n");
    sandbox.write("src/hello.cpp", "int main() { return 0; }\n");
    sandbox.makeDirs("out/immutable");
    const std::vector<std::string> args = { "-nocache", "../../src/hello.pro" };
    {
        SCOPED_TRACE("immutable");
        const std::string folder = sandbox.dir + "/out/immutable";
        ASSERT_EQ(sandbox.run(args, {}, "out/immutable").exitCode, 0);
        const std::map<std::string, std::string> written = sandbox.filesBelow(folder);
        const fstest::ImmutableFile immutable(folder + "/Makefile");
        if (!immutable.isSet()) {
            std::cout << "[   NOTE   ] no immutable files here: that case is not tried\n";
        } else {
            const VornRun run = sandbox.run(args, {}, "out/immutable");
            EXPECT_EQ(run.exitCode, 5);
            EXPECT_EQ(run.err,
                "Failure to write file: " + folder
                    + "/Makefile: Operation not permitted\n"
                      "Unable to generate makefile for: ../../src/hello.pro\n");
            EXPECT_EQ(sandbox.filesBelow(folder), written);
        }
    }
    SCOPED_TRACE("sticky folder");
    fstest::TempDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(chmod(shared.path().c_str(), 01777), 0);
    const std::string makefile = shared / "Makefile";
    fstest::writeFile(makefile, "root's old makefile, longer than any new one will be ...\n");
    ASSERT_EQ(chmod(makefile.c_str(), 0666), 0);
    struct stat before;
    ASSERT_EQ(stat(makefile.c_str(), &before), 0);
    asUnprivilegedUser(sandbox, [&](const std::string &program) {
        const VornRun run = sandbox.run(
            { "-nocache", "-o", makefile, "../../src/hello.pro" }, {}, "out/immutable", program);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    });
    struct stat after;
    ASSERT_EQ(stat(makefile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, uid_t(0));
    EXPECT_EQ(fstest::readFile(makefile).rfind("#####", 0), 0u);
    EXPECT_EQ(fstest::entries(shared.path()), std::vector<std::string> { "Makefile" });
}

// A makefile whose name is near the folder's limit of 255 bytes is rewritten as
// any other.
TEST(BuildsMetaMakefileGenerator, LongOutputNamesAreRewritten)
{
    VornSandbox sandbox;
    sandbox.write("hello.pro", "SOURCES = hello.cpp\n");
    sandbox.write("hello.cpp", "int main() { return 0; }\n");
    for (const size_t length : { size_t(243), size_t(244), size_t(255) }) {
        SCOPED_TRACE(length);
        const std::string name(length, 'm');
        for (int round = 0; round < 2; ++round) {
            const VornRun run = sandbox.run({ "-nocache", "-o", name, "hello.pro" });
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
        EXPECT_EQ(sandbox.read(name).rfind("#####", 0), 0u);
        EXPECT_EQ(fstest::entries(sandbox.dir),
            (std::vector<std::string> { "hello.cpp", "hello.pro", name }));
        unlink((sandbox.dir + "/" + name).c_str());
    }
}
