// The generator frame: binding once, the target mode, the flags handed to library
// resolution, the base answers of the virtual operations and the small common
// operations (directory creation, the make-directory command, the command-file
// test, escaping through the virtual slots).
#include "externaltools.h"
#include "generatortesttools.h"

#include "zfile.h"

#include <stdlib.h>
#include <sys/stat.h>

namespace {

// Covers what a generator does before a back end adds anything. Most tests write a small project,
// get a generator from bind<>, which also runs its set-up, and compare its answers. The options
// are globals: those the set-up reads have to be changed before bind<>, those read by a later call
// can change afterwards. The static helpers for commands and directories need no project and work
// on files in the sandbox. One test runs the whole program as a child process instead and judges
// it by exit code, messages and the files left behind.
TEST_F(GeneratorTest, BindsOnceAndRunsInitOnce)
{
    TestGenerator *generator = bind<>("TARGET = first\n");
    VornProject *first = generator->boundProject();
    VornProject *other = read("TARGET = other\n", "other.pro");

    // Both counters still stand at 1 after this call, so neither the set-up nor the library
    // resolution runs again for a project that is turned away.
    generator->bindProject(other);
    EXPECT_EQ(generator->boundProject(), first);
    EXPECT_EQ(generator->initCalls, 1);
    EXPECT_EQ(generator->resolveCalls.size(), 1u);
}

TEST_F(GeneratorTest, TargetModeFromConfig)
{
    // With both words present win32 wins over mac, whichever is written first in the table's mixed
    // row; a CONFIG with neither word gives TargetOther.
    const struct
    {
        const char *config;
        int mode;
    } cases[] = {
        { "", MakefileGenerator::TargetOther }, { "mac", MakefileGenerator::TargetMac },
        { "win32", MakefileGenerator::TargetWindows },
        { "mac win32", MakefileGenerator::TargetWindows },
        { "macx", MakefileGenerator::TargetOther }, // a plain test, no pattern
    };
    for (const auto &c : cases) {
        TestGenerator *generator = bind<>(std::string("TARGET = t\nCONFIG = ") + c.config + "\n");
        EXPECT_EQ(generator->targetMode, c.mode) << c.config;
    }
}

TEST_F(GeneratorTest, LibraryResolutionFlags)
{
    // The first flag needs two things at once: makefile mode and link_prl. The second ignores the
    // run mode and is on unless CONFIG holds no_lflags_merge or no_smart_library_merge. So
    // GeneratePrl with link_prl gives false and true, while makefile mode with "link_prl
    // no_lflags_merge" gives true and false.
    const struct
    {
        int runMode;
        const char *config;
        bool linkMetaFiles;
        bool merge;
    } cases[] = {
        { Option::GenerateMakefile, "link_prl", true, true },
        { Option::GeneratePrl, "link_prl", false, true },
        { Option::GenerateProject, "link_prl", false, true },
        { Option::GenerateMakefile, "", false, true },
        { Option::GenerateMakefile, "link_prl no_lflags_merge", true, false },
        { Option::GenerateMakefile, "no_smart_library_merge", false, false },
    };
    for (const auto &c : cases) {
        // Has to come before bind<>, because the binding itself resolves the libraries and records
        // the pair of flags.
        Option::runMode = c.runMode;
        TestGenerator *generator = bind<>(std::string("TARGET = t\nCONFIG = ") + c.config + "\n");
        // An assertion rather than an expectation, since the next lines index the first element.
        ASSERT_EQ(generator->resolveCalls.size(), 1u);
        EXPECT_EQ(generator->resolveCalls[0].first, c.linkMetaFiles) << c.config;
        EXPECT_EQ(generator->resolveCalls[0].second, c.merge) << c.config;
    }
}

TEST_F(GeneratorTest, BaseAnswersOfTheVirtualOperations)
{
    TestGenerator *generator = bind<>("TARGET = t\n");
    EXPECT_EQ(toStd(generator->installRoot()), "$(INSTALL_ROOT)");
    EXPECT_TRUE(generator->defaultInstallCommands(fromStd("target")).isEmpty());
    EXPECT_TRUE(generator->handlesBuildPasses());
    EXPECT_FALSE(generator->canMergeBuilds());
    EXPECT_FALSE(generator->mergeBuildPass(generator));
    EXPECT_TRUE(generator->wantsDependencies());
    // Changed after the binding on purpose: wantsDependencies() reads the option at each call and
    // keeps no copy from the set-up.
    Option::doDependencies = false;
    EXPECT_FALSE(generator->wantsDependencies());
    // The base class hands names back unquoted, blank included; quoting is left to the classes
    // that override this.
    EXPECT_EQ(toStd(generator->escapeFilePath(fromStd("a b/c"))), "a b/c");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd("a b/c"))), "a b/c");
}

TEST_F(GeneratorTest, OverridingFileEscapingChangesDependencyEscapingToo)
{
    EscapingGenerator *generator = bind<EscapingGenerator>("TARGET = t\n");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd("my file.c"))), "my\\ file.c");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(ProString("my file.c"))), "my\\ file.c");
    // The empty entry in the middle must come out as an empty entry, so the list forms keep the
    // number and the order of the names.
    const ZStringList paths { fromStd("a b"), ZString(), fromStd("c") };
    EXPECT_EQ(joined(generator->escapeFilePaths(paths), "|"), "a\\ b||c");
    EXPECT_EQ(joined(generator->escapeDependencyPaths(ProStringList(paths)), "|"), "a\\ b||c");
}

TEST_F(GeneratorTest, MakeDirCommand)
{
    TestGenerator *plain = bind<>("TARGET = t\n");
    EscapingGenerator *escaping = bind<EscapingGenerator>("TARGET = t\n");
    // The expected commands below are this template filled in, with "@" put in front, so they mean
    // nothing if it differs.
    ASSERT_EQ(toStd(plain->makeDirTemplate), "test -d %1 || mkdir -p %1");

    // The template's two "%1" both take the name, blank and all.
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("my dir"), false)),
        "@test -d my dir || mkdir -p my dir");
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("my dir"), true)),
        "@test -d my dir || mkdir -p my dir");
    // The flag alone decides whether the virtual escaping is called: with false even the escaping
    // generator leaves the blank bare. The plain one gives the same text for both values because
    // its escaping changes nothing.
    EXPECT_EQ(toStd(escaping->makeDirCommand(fromStd("my dir"), false)),
        "@test -d my dir || mkdir -p my dir");
    EXPECT_EQ(toStd(escaping->makeDirCommand(fromStd("my dir"), true)),
        "@test -d my\\ dir || mkdir -p my\\ dir");

    // With escaping the separators become the target's.
    Option::dirSeparator = fromStd("\\");
    // The generator was bound before the separator changed, so the command picks the separator up
    // when it is built.
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("a/b"), true)), "@test -d a\\b || mkdir -p a\\b");
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("a/b"), false)), "@test -d a/b || mkdir -p a/b");
}

TEST_F(GeneratorTest, CommandFileExists)
{
    sandbox.write("bin/tool", "#!/bin/sh\n");
    const ZString toolPath = fromStd("bin/tool");
    // No list here is long enough to yield 99, so a call that left the index alone would show.
    int index = 99;
    // Leading words with "=" are passed over as variable settings, "B=x=y" with its two signs
    // included. The first word without one is the program, here at index 2, and "arg" behind it is
    // not looked at.
    EXPECT_TRUE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("A=1"), fromStd("B=x=y"), toolPath, fromStd("arg") }, &index));
    EXPECT_EQ(index, 2);
    // The first word that is no setting decides. The search stops at the missing program at index
    // 1 and does not go on to the existing tool at index 2.
    EXPECT_FALSE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("A=1"), fromStd("bin/missing"), toolPath }, &index));
    EXPECT_EQ(index, 1);
    // With settings only there is no program to point at, which the index tells as -1.
    EXPECT_FALSE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("A=1"), fromStd("B=2") }, &index));
    EXPECT_EQ(index, -1);
    // An empty list is simply false, and the index may be null when the caller has no use for it.
    EXPECT_FALSE(MakefileGenerator::commandFileExists(ZStringList(), nullptr));
    // The program's name is cleaned and its backslashes turned into "/" first.
    EXPECT_TRUE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("bin\\..\\bin\\tool") }, nullptr));
}

TEST_F(GeneratorTest, EnsureDirectory)
{
    sandbox.write("plain", "x");
    // A name that already exists counts as success even if it is a regular file, and the file
    // stays what it was. A true result therefore doesn't prove that there is a directory.
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("plain")));
    struct stat info;
    ASSERT_EQ(stat(path("plain").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    // Backslashes become "/" and the "." step is dropped, so this makes a/b/c together with its
    // missing parents.
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("a\\b/./c")));
    ASSERT_EQ(stat(path("a/b/c").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("a/b/c")));

    // The reference is expanded from the environment during the call, so the variable may be unset
    // only after it.
    setenv("VORN_T_GENBASE", path("env").c_str(), 1);
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("$(VORN_T_GENBASE)/d")));
    unsetenv("VORN_T_GENBASE");
    EXPECT_TRUE(sandbox.exists("env/d"));

    // Nothing can be made below a regular file, so here the call does fail, unlike for "plain"
    // itself.
    EXPECT_FALSE(MakefileGenerator::ensureDirectory(fromStd("plain/sub")));
    // The reason is the system's, a file in the way told as such.
    ZString reason;
    EXPECT_FALSE(MakefileGenerator::ensureDirectory(fromStd("plain/sub/deeper"), &reason));
    EXPECT_EQ(toStd(reason), "Not a directory");
}

TEST_F(GeneratorTest, LibraryFlagClassification)
{
    TestGenerator *generator = bind<>("TARGET = t\n");
    // The prefix alone decides: a bare "-l" is still a library, with an empty argument. Another
    // dash option such as "-pthread" is Other, and a word without a dash is a file.
    const struct
    {
        const char *flag;
        LibraryFlagKind kind;
        const char *argument;
    } cases[] = {
        { "-lz", LibraryFlagKind::Library, "z" },
        { "-l", LibraryFlagKind::Library, "" },
        { "-L/opt/lib", LibraryFlagKind::SearchPath, "/opt/lib" },
        { "-pthread", LibraryFlagKind::Other, "untouched" },
        { "libz.a", LibraryFlagKind::File, "untouched" },
    };
    for (const auto &c : cases) {
        // Set afresh for each row, to show that the argument is written for Library and SearchPath
        // only. For the other kinds a caller finds its old value there.
        ProString argument("untouched");
        EXPECT_EQ(generator->classifyLibFlag(ProString(c.flag), &argument), c.kind) << c.flag;
        EXPECT_EQ(toStd(argument), c.argument) << c.flag;
    }
}

TEST_F(GeneratorTest, BaseFixLibFlagEndsTheProgram)
{
    TestGenerator *generator = bind<>("TARGET = t\n");
    // The death test runs the call in a child process, so the test run survives it. The base has
    // no answer of its own, and a class whose flags get this far has to override the operation.
    EXPECT_DEATH(
        generator->fixLibFlag(ProString("-lz")), "MakefileGenerator::fixLibFlag\\(\\) called");
}

// A TARGET with a blank at either end fails the generation on every back end,
// with the message of a name no makefile can hold and no file written; a TARGET
// of blanks alone is an empty one. The blanks were once dropped: make built,
// installed and removed "lead" for " lead", over the user's file of that name.
TEST(GeneratorProgram, TargetWithBlanksAtItsEndsIsRefused)
{
    const std::string posixSpec
        = std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-g++-posix";
    // A null compiler means that make is never tried for that row; the remaining checks apply to
    // all rows alike.
    const struct
    {
        const char *backEnd;
        std::vector<std::string> arguments;
        const char *suffix; // of the program's file
        const char *compiler; // that make runs, when the makefile is one it can run
    } backEnds[] = {
        { "unix", {}, "", "g++" },
        { "mingw sh", { "-spec", posixSpec, "VORN_CXX=x86_64-w64-mingw32-g++",
                          "VORN_LINK=x86_64-w64-mingw32-g++" },
            ".exe", "x86_64-w64-mingw32-g++" },
        { "mingw cmd", { "-spec", "win32-g++" }, ".exe", nullptr },
        { "nmake", { "-spec", "win32-msvc" }, ".exe", nullptr },
    };
    // The last row builds a static library, whose .prl and .pc files also take their names from
    // TARGET, so the refusal has to cover more than the program.
    const struct
    {
        const char *target;
        const char *projectText; // after the TARGET line
        const char *bystander; // the file the name without its blanks makes
    } names[] = {
        { " lead", "SOURCES = main.cpp\n", "lead" },
        { "trail ", "SOURCES = main.cpp\n", "trail" },
        { "\tboth ", "SOURCES = main.cpp\n", "both" },
        { " lead", "TEMPLATE = lib\nCONFIG += staticlib create_prl create_pc\n"
                   "SOURCES = main.cpp\n",
            "liblead.prl" },
    };
    VornSandbox sandbox;
    int index = 0;
    for (const auto &backEnd : backEnds) {
        // Missing tools only skip the make step; the refusal itself is checked without them.
        const bool runsMake = backEnd.compiler && haveTool("make") && haveTool(backEnd.compiler);
        for (const auto &name : names) {
            SCOPED_TRACE(std::string(backEnd.backEnd) + " [" + name.target + "]");
            // The sandbox is shared by all 16 runs, four back ends by four names, so each gets its
            // own folder, t0 to t15, and finds no files of an earlier run.
            const std::string folder = "t" + std::to_string(index++);
            std::string bystander = name.bystander;
            // "lead" becomes "lead.exe" where programs have that suffix, while "liblead.prl" has a
            // dot already and stays.
            if (bystander.find('.') == std::string::npos)
                bystander += backEnd.suffix;
            sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
            sandbox.write(folder + "/" + bystander, "the user's file\n");
            sandbox.write(folder + "/p.pro",
                std::string("TARGET = \"") + name.target + "\"\n" + name.projectText);
            std::vector<std::string> arguments = { "-nocache" };
            arguments.insert(arguments.end(), backEnd.arguments.begin(), backEnd.arguments.end());
            arguments.push_back("p.pro");
            const VornRun run = sandbox.run(arguments, {}, folder);
            // Entered only if a makefile was written after all. Building with it then shows
            // whether the user's file gets overwritten, which is why this comes before the checks
            // on the files.
            if (runsMake && sandbox.exists(folder + "/Makefile")) {
                const std::string make = "cd " + shellQuoted(sandbox.dir + "/" + folder)
                    + " && make -s >/dev/null 2>&1";
                EXPECT_EQ(system(make.c_str()), 0);
            }
            EXPECT_EQ(run.exitCode, 5) << run.err;
            EXPECT_NE(run.err.find(std::string("p.pro: The file name \"") + name.target
                          + "\" cannot be written into the makefile.\n"),
                std::string::npos)
                << run.err;
            EXPECT_FALSE(sandbox.exists(folder + "/Makefile"));
            EXPECT_TRUE(sandbox.read(folder + "/" + bystander) == "the user's file\n")
                << bystander << " was overwritten";
            // The three are main.cpp, p.pro and the bystander, all written above, so a stray .prl,
            // .pc or half-written output would raise the count.
            std::map<std::string, std::string> files = sandbox.filesBelow(folder);
            EXPECT_EQ(files.size(), 3u);
        }
    }

    // Two blanks and nothing else are no refusal but an empty TARGET: a warning and exit code 0,
    // against 5 above.
    sandbox.write("blank.pro", "TARGET = \"  \"\n");
    const VornRun blank = sandbox.run({ "-nocache", "-o", "Makefile.blank", "blank.pro" });
    EXPECT_EQ(blank.exitCode, 0) << blank.err;
    EXPECT_EQ(blank.err, "WARNING: TARGET is empty\n");
}

TEST_F(GeneratorTest, WritingWithoutAProjectFails)
{
    // Made directly instead of through bind<>, so it has no project, and writeOutput() has to
    // report failure rather than use the null pointer.
    TestGenerator generator;
    EXPECT_FALSE(generator.writeOutput());
    EXPECT_EQ(generator.boundProject(), nullptr);
}

} // namespace
