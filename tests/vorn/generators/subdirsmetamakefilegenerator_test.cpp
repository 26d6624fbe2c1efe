// The sub-directory driver: recursion only with "-r" and without dont_recurse,
// depth-first reading and writing of a SUBDIRS tree with its indented progress
// lines, .file and .subdir entries, shadow builds mirroring the tree, skipped
// sub-projects with failed requirements, SUBDIRS cycles, failures of
// sub-projects and of the own build file, and the cost of a level of nested
// sub-projects.
#include "markergenerator.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string marker(int sequence)
{
    return "marker " + std::to_string(sequence) + "\nBUILD_PASS =\nBUILD_NAME =\nCONFIG =\n";
}

// top: a (subdirs: c), b. The tree of most cases below.
void writeTree(const VornSandbox &sandbox, const std::string &topExtra = "")
{
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = a b\n" + topExtra);
    sandbox.write("a/a.pro", "TEMPLATE = subdirs\nSUBDIRS = c\n");
    sandbox.write("a/c/c.pro", "");
    sandbox.write("b/b.pro", "");
}

TEST(SubdirsMetaMakefileGenerator, RecursesDepthFirstWithIndentedProgress)
{
    VornSandbox sandbox;
    writeTree(sandbox);
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
        "Reading " + sandbox.dir + "/a/a.pro\n" + " Reading " + sandbox.dir + "/a/c/c.pro\n"
            + "Reading " + sandbox.dir + "/b/b.pro\n");
    // Written in the order read, each sub-project's own file after its children.
    EXPECT_EQ(sandbox.read("a/c/Makefile"), marker(1));
    EXPECT_EQ(sandbox.read("a/Makefile"), marker(2));
    EXPECT_EQ(sandbox.read("b/Makefile"), marker(3));
    EXPECT_EQ(sandbox.read("Makefile"), marker(4));
}

// With the top build file on standard output ("-o -") the progress lines, their
// indentation too, go to standard error: standard output is the build file alone.
TEST(SubdirsMetaMakefileGenerator, ProgressStaysOutOfABuildFileOnStandardOutput)
{
    VornSandbox sandbox;
    writeTree(sandbox);
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "-o", "-", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, marker(4));
    EXPECT_EQ(run.err,
        "Reading " + sandbox.dir + "/a/a.pro\n" + " Reading " + sandbox.dir + "/a/c/c.pro\n"
            + "Reading " + sandbox.dir + "/b/b.pro\n");
    EXPECT_EQ(sandbox.read("a/c/Makefile"), marker(1));
    EXPECT_EQ(sandbox.read("b/Makefile"), marker(3));
}

TEST(SubdirsMetaMakefileGenerator, NoRecursionWritesOnlyTheOwnFile)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string topExtra;
    } const cases[] = {
        { {}, "" },
        { { "-r", "-nr" }, "" },
        { { "-r" }, "CONFIG += dont_recurse\n" },
    };
    for (const Case &c : cases) {
        VornSandbox sandbox;
        writeTree(sandbox, c.topExtra);
        std::vector<std::string> args = c.options;
        args.push_back("top.pro");
        const childtest::Outcome run = runWithMarker(sandbox, args);
        EXPECT_EQ(run.exitCode, 0) << c.topExtra << run.err;
        EXPECT_EQ(run.out, "") << c.topExtra;
        EXPECT_EQ(sandbox.read("Makefile").substr(0, 9), "marker 1\n") << c.topExtra;
        EXPECT_FALSE(sandbox.exists("a/Makefile")) << c.topExtra;
        EXPECT_FALSE(sandbox.exists("b/Makefile")) << c.topExtra;
    }
}

TEST(SubdirsMetaMakefileGenerator, FileAndSubdirEntries)
{
    // A project named by its file keeps its base name in the build file's name.
    VornSandbox sandbox;
    sandbox.write("top.pro",
        "TEMPLATE = subdirs\nSUBDIRS = x y z\n"
        "x.file = some/other.pro\ny.subdir = deep/y\nz.file = $$PWD/abs/z.pro\n");
    sandbox.write("some/other.pro", "");
    sandbox.write("deep/y/y.pro", "");
    sandbox.write("abs/z.pro", "");
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
        "Reading " + sandbox.dir + "/some/other.pro\n" + "Reading " + sandbox.dir
            + "/deep/y/y.pro\n" + "Reading " + sandbox.dir + "/abs/z.pro\n");
    EXPECT_EQ(sandbox.read("some/Makefile.other"), marker(1));
    EXPECT_EQ(sandbox.read("deep/y/Makefile"), marker(2));
    EXPECT_EQ(sandbox.read("abs/Makefile.z"), marker(3));
}

TEST(SubdirsMetaMakefileGenerator, SlashEntrySettingsUnderEitherSpelling)
{
    // The settings of an entry holding "/" count under the entry as written and
    // under its dashed form, the spelling the makefile looks at first; the entry
    // as written wins when both are set.
    VornSandbox sandbox;
    sandbox.write("top.pro",
        "TEMPLATE = subdirs\nSUBDIRS = src/lib src/x src/y\n"
        "src-lib.file = src/lib/core.pro\nsrc/x.subdir = deep/x\n"
        "src/y.file = src/y/chosen.pro\nsrc-y.file = src/y/other.pro\n");
    sandbox.write("src/lib/core.pro", "");
    sandbox.write("deep/x/x.pro", "");
    sandbox.write("src/y/chosen.pro", "");
    sandbox.write("src/y/other.pro", "");
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
        "Reading " + sandbox.dir + "/src/lib/core.pro\n" + "Reading " + sandbox.dir
            + "/deep/x/x.pro\n" + "Reading " + sandbox.dir + "/src/y/chosen.pro\n");
    EXPECT_EQ(sandbox.read("src/lib/Makefile.core"), marker(1));
    EXPECT_EQ(sandbox.read("deep/x/Makefile"), marker(2));
    EXPECT_EQ(sandbox.read("src/y/Makefile.chosen"), marker(3));
}

TEST(SubdirsMetaMakefileGenerator, ShadowBuildMirrorsTheTree)
{
    VornSandbox sandbox;
    writeTree(sandbox);
    sandbox.makeDirs("build");
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "-o", "build", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string build = sandbox.dir + "/build";
    EXPECT_EQ(run.out,
        "Reading " + sandbox.dir + "/a/a.pro [" + build + "/a]\n" + " Reading " + sandbox.dir
            + "/a/c/c.pro [" + build + "/a/c]\n" + "Reading " + sandbox.dir + "/b/b.pro [" + build
            + "/b]\n");
    EXPECT_EQ(sandbox.read("build/a/c/Makefile"), marker(1));
    EXPECT_EQ(sandbox.read("build/a/Makefile"), marker(2));
    EXPECT_EQ(sandbox.read("build/b/Makefile"), marker(3));
    // The own build file takes the default name in the output directory.
    EXPECT_EQ(sandbox.read("build/Makefile"), marker(4));
    EXPECT_FALSE(sandbox.exists("Makefile"));
    EXPECT_FALSE(sandbox.exists("a/Makefile"));
}

TEST(SubdirsMetaMakefileGenerator, OutputNameIsTheTopProjectsOnly)
{
    VornSandbox sandbox;
    writeTree(sandbox);
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "-o", "top.mk", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sandbox.read("a/c/Makefile"), marker(1));
    EXPECT_EQ(sandbox.read("a/Makefile"), marker(2));
    EXPECT_EQ(sandbox.read("b/Makefile"), marker(3));
    EXPECT_EQ(sandbox.read("top.mk"), marker(4));
    EXPECT_FALSE(sandbox.exists("a/top.mk"));
}

TEST(SubdirsMetaMakefileGenerator, FailedRequirementsSkipTheSubproject)
{
    VornSandbox sandbox;
    writeTree(sandbox);
    sandbox.write("b/b.pro", "requires(nothere)\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
        "Project file(b/b.pro) not recursed because all requirements not met:\n\tnothere\n");
    EXPECT_FALSE(sandbox.exists("b/Makefile"));
    EXPECT_EQ(sandbox.read("Makefile"), marker(3));
}

TEST(SubdirsMetaMakefileGenerator, CycleEndsWithAnError)
{
    // work.pro is the project of the sandbox directory "work"; a leads back to it,
    // and c names itself.
    VornSandbox sandbox;
    sandbox.write("work.pro", "TEMPLATE = subdirs\nSUBDIRS = a\n");
    sandbox.write("a/a.pro", "TEMPLATE = subdirs\nSUBDIRS = .. c\n");
    sandbox.write("a/c/c.pro", "TEMPLATE = subdirs\nSUBDIRS = c.pro\n");
    sandbox.write("a/Makefile", "previous\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "work.pro" });
    EXPECT_EQ(run.exitCode, 3);
    const std::string top = sandbox.dir + "/work.pro";
    const std::string a = sandbox.dir + "/a/a.pro";
    const std::string c = sandbox.dir + "/a/c/c.pro";
    EXPECT_EQ(run.err,
        "Project file(../work.pro) not recursed because of a SUBDIRS cycle: " + top + " -> " + a
            + " -> " + top + "\n" + c
            + ":2: SUBDIRS names the project itself (c.pro): its makefile would run make in "
              "itself without end. No makefile is written.\n");
    EXPECT_EQ(run.out, "Reading " + a + "\n Reading " + c + "\n");
    // The makefiles of the projects whose entries close a cycle would run make
    // without end: they are not written, and an old one is kept. The rest is.
    EXPECT_FALSE(sandbox.exists("a/c/Makefile"));
    EXPECT_EQ(sandbox.read("a/Makefile"), "previous\n");
    EXPECT_EQ(sandbox.read("Makefile"), marker(1));
}

// A subdirs project that lists itself ("ls *.pro > all.pro" lists all.pro too, as
// does "." in a folder named after the project) gets no makefile, with or without
// -r: its make would run make in itself without end. The run fails, naming the
// file and the line, and an old makefile is kept.
TEST(SubdirsMetaMakefileGenerator, ProjectListingItselfWritesNothing)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string subdirs;
        std::string entry;
    } const cases[] = {
        { {}, "SUBDIRS = a.pro \\\n    work.pro\n", "work.pro" },
        { { "-r" }, "SUBDIRS = a.pro \\\n    work.pro\n", "work.pro" },
        { {}, "SUBDIRS += .\n", "." },
        { { "-r" }, "x.file = work.pro\nSUBDIRS = x\n", "x" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subdirs);
        VornSandbox sandbox;
        sandbox.write("work.pro", "TEMPLATE = subdirs\n" + c.subdirs);
        sandbox.write("a.pro", "");
        sandbox.write("Makefile", "previous\n");
        std::vector<std::string> args = c.options;
        args.push_back("work.pro");
        const childtest::Outcome run = runWithMarker(sandbox, args);
        EXPECT_EQ(run.exitCode, 3);
        const int line = c.subdirs.find("SUBDIRS") == 0 ? 2 : 3;
        EXPECT_EQ(run.err,
            sandbox.dir + "/work.pro:" + std::to_string(line) + ": SUBDIRS names the project itself ("
                + c.entry + "): its makefile would run make in itself without end. No "
                            "makefile is written.\n");
        EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
        EXPECT_FALSE(sandbox.exists("Makefile.a"));
    }
}

TEST(SubdirsMetaMakefileGenerator, FailuresAreReported)
{
    {
        // A sub-project that cannot be read, and one without a generator: the tree
        // is not set up (3), and the rest is still written.
        VornSandbox sandbox;
        writeTree(sandbox, "SUBDIRS += missing\n");
        sandbox.write("b/b.pro", "MAKEFILE_GENERATOR = NONE\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find("Unknown generator specified: NONE\n"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
        EXPECT_FALSE(sandbox.exists("b/Makefile"));
        EXPECT_EQ(sandbox.read("a/c/Makefile"), marker(1));
        EXPECT_EQ(sandbox.read("a/Makefile"), marker(2));
        EXPECT_EQ(sandbox.read("Makefile"), marker(3));
    }
    {
        // The own project names no generator: no build file, and the run fails.
        VornSandbox sandbox;
        writeTree(sandbox, "unset(MAKEFILE_GENERATOR)\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find("MAKEFILE_GENERATOR variable not set as a result of parsing : "
                               "top.pro."),
            std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("Unable to generate makefile for: top.pro\n"), std::string::npos);
        EXPECT_EQ(sandbox.read("b/Makefile"), marker(3));
        EXPECT_FALSE(sandbox.exists("Makefile"));
    }
    {
        // A build pass of the own project that cannot be set up: none of the own
        // build files is written, the old one is kept, and the run fails.
        VornSandbox sandbox;
        writeTree(sandbox, "BUILDS = Debug Release\nCONFIG(Release): MAKEFILE_GENERATOR = NONE\n");
        sandbox.write("Makefile", "previous\n");
        const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find("Unknown generator specified: NONE\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(sandbox.read("b/Makefile"), marker(3));
        EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
        EXPECT_FALSE(sandbox.exists("Makefile.Debug"));
    }
}

// A sub-project read with a syntax error in a file it includes fails the run as
// one in its own file does: its build file is left as it was, and the rest of
// the tree is still written.
TEST(SubdirsMetaMakefileGenerator, SubProjectWithABrokenIncludeKeepsItsBuildFile)
{
    VornSandbox sandbox;
    writeTree(sandbox);
    sandbox.write("b/b.pro", "!include(broken.pri): message(b goes on without broken.pri)\n");
    sandbox.write("b/broken.pri", "B = 1\nunix {\n");
    sandbox.write("b/Makefile", "previous\n");
    const childtest::Outcome run = runWithMarker(sandbox, { "-r", "top.pro" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err,
        sandbox.dir + "/b/broken.pri:3: Missing closing brace(s).\n"
            + "Project MESSAGE: b goes on without broken.pri\n"
            + "Error processing project file: b/b.pro\n");
    EXPECT_EQ(sandbox.read("b/Makefile"), "previous\n");
    EXPECT_EQ(sandbox.read("a/c/Makefile"), marker(1));
    EXPECT_EQ(sandbox.read("a/Makefile"), marker(2));
    EXPECT_EQ(sandbox.read("Makefile"), marker(3));
}

// What the run asks of the system for one level of nested sub-projects does not
// grow with the depth: no walk from the root, search up the tree or blank of the
// indentation per level above. Counted with strace over the real program: each
// 15 more levels take the same number of calls.
TEST(SubdirsProgram, EachLevelOfNestedSubprojectsCostsTheSameCalls)
{
    if (system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    if (std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "strace cannot follow a program run by an emulator";
    const auto callsForDepth = [](int depth) -> long {
        VornSandbox sandbox;
        std::string dir;
        for (int level = 1; level <= depth; ++level) {
            const std::string name = "d" + std::to_string(level);
            const std::string parentFile
                = level == 1 ? "top.pro" : dir + "/" + dir.substr(dir.rfind('/') + 1) + ".pro";
            sandbox.write(parentFile, "TEMPLATE = subdirs\nSUBDIRS = " + name + "\n");
            dir += (dir.empty() ? "" : "/") + name;
        }
        sandbox.write(dir + "/" + dir.substr(dir.rfind('/') + 1) + ".pro", "SOURCES = main.cpp\n");
        sandbox.write(dir + "/main.cpp", "int main() { return 0; }\n");
        const std::string log = sandbox.root + "/strace.log";
        // A sanitizer build's leak checker cannot work under strace.
        const char *sanitizerOptions = getenv("ASAN_OPTIONS");
        const VornRun run
            = sandbox.run({ "-f", "-qq", "-o", log, VORN_PROGRAM, "-nocache", "-r", "top.pro" },
                { { "ASAN_OPTIONS",
                    std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0" } },
                "", "strace");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(sandbox.exists(dir + "/Makefile"));
        std::ifstream calls(log);
        long count = 0;
        for (std::string line; std::getline(calls, line);)
            ++count;
        return count;
    };
    const long at15 = callsForDepth(15);
    const long at30 = callsForDepth(30);
    const long at45 = callsForDepth(45);
    const long first = at30 - at15;
    const long second = at45 - at30;
    EXPECT_GT(first, 0);
    EXPECT_LE(second, first + first / 20) << at15 << " " << at30 << " " << at45;
}

} // namespace
