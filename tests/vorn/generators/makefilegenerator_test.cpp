// The generator frame: binding once, the target mode, the flags handed to library
// resolution, the base answers of the virtual operations and the small common
// operations (directory creation, the make-directory command, the command-file
// test, escaping through the virtual slots).
#include "generatortesttools.h"

#include "zfile.h"

#include <stdlib.h>
#include <sys/stat.h>

namespace {

TEST_F(GeneratorTest, BindsOnceAndRunsInitOnce)
{
    TestGenerator *generator = bind<>("TARGET = first\n");
    VornProject *first = generator->boundProject();
    VornProject *other = read("TARGET = other\n", "other.pro");

    generator->bindProject(other);
    EXPECT_EQ(generator->boundProject(), first);
    EXPECT_EQ(generator->initCalls, 1);
    EXPECT_EQ(generator->resolveCalls.size(), 1u);
}

TEST_F(GeneratorTest, TargetModeFromConfig)
{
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
        Option::runMode = c.runMode;
        TestGenerator *generator = bind<>(std::string("TARGET = t\nCONFIG = ") + c.config + "\n");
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
    Option::doDependencies = false;
    EXPECT_FALSE(generator->wantsDependencies());
    EXPECT_EQ(toStd(generator->escapeFilePath(fromStd("a b/c"))), "a b/c");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd("a b/c"))), "a b/c");
}

TEST_F(GeneratorTest, OverridingFileEscapingChangesDependencyEscapingToo)
{
    EscapingGenerator *generator = bind<EscapingGenerator>("TARGET = t\n");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd("my file.c"))), "my\\ file.c");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(ProString("my file.c"))), "my\\ file.c");
    const ZStringList paths { fromStd("a b"), ZString(), fromStd("c") };
    EXPECT_EQ(joined(generator->escapeFilePaths(paths), "|"), "a\\ b||c");
    EXPECT_EQ(joined(generator->escapeDependencyPaths(ProStringList(paths)), "|"), "a\\ b||c");
}

TEST_F(GeneratorTest, MakeDirCommand)
{
    TestGenerator *plain = bind<>("TARGET = t\n");
    EscapingGenerator *escaping = bind<EscapingGenerator>("TARGET = t\n");
    ASSERT_EQ(toStd(plain->makeDirTemplate), "test -d %1 || mkdir -p %1");

    // The template's two "%1" both take the name, blank and all.
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("my dir"), false)),
        "@test -d my dir || mkdir -p my dir");
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("my dir"), true)),
        "@test -d my dir || mkdir -p my dir");
    EXPECT_EQ(toStd(escaping->makeDirCommand(fromStd("my dir"), false)),
        "@test -d my dir || mkdir -p my dir");
    EXPECT_EQ(toStd(escaping->makeDirCommand(fromStd("my dir"), true)),
        "@test -d my\\ dir || mkdir -p my\\ dir");

    // With escaping the separators become the target's.
    Option::dirSeparator = fromStd("\\");
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("a/b"), true)), "@test -d a\\b || mkdir -p a\\b");
    EXPECT_EQ(toStd(plain->makeDirCommand(fromStd("a/b"), false)), "@test -d a/b || mkdir -p a/b");
}

TEST_F(GeneratorTest, CommandFileExists)
{
    sandbox.write("bin/tool", "#!/bin/sh\n");
    const ZString toolPath = fromStd("bin/tool");
    int index = 99;
    EXPECT_TRUE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("A=1"), fromStd("B=x=y"), toolPath, fromStd("arg") }, &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("A=1"), fromStd("bin/missing"), toolPath }, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("A=1"), fromStd("B=2") }, &index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(MakefileGenerator::commandFileExists(ZStringList(), nullptr));
    // The program's name is cleaned and its backslashes turned into "/" first.
    EXPECT_TRUE(MakefileGenerator::commandFileExists(
        ZStringList { fromStd("bin\\..\\bin\\tool") }, nullptr));
}

TEST_F(GeneratorTest, EnsureDirectory)
{
    sandbox.write("plain", "x");
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("plain")));
    struct stat info;
    ASSERT_EQ(stat(path("plain").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));

    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("a\\b/./c")));
    ASSERT_EQ(stat(path("a/b/c").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("a/b/c")));

    setenv("VORN_T_GENBASE", path("env").c_str(), 1);
    EXPECT_TRUE(MakefileGenerator::ensureDirectory(fromStd("$(VORN_T_GENBASE)/d")));
    unsetenv("VORN_T_GENBASE");
    EXPECT_TRUE(sandbox.exists("env/d"));

    EXPECT_FALSE(MakefileGenerator::ensureDirectory(fromStd("plain/sub")));
    // The reason is the system's, a file in the way told as such.
    ZString reason;
    EXPECT_FALSE(MakefileGenerator::ensureDirectory(fromStd("plain/sub/deeper"), &reason));
    EXPECT_EQ(toStd(reason), "Not a directory");
}

TEST_F(GeneratorTest, LibraryFlagClassification)
{
    TestGenerator *generator = bind<>("TARGET = t\n");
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
        ProString argument("untouched");
        EXPECT_EQ(generator->classifyLibFlag(ProString(c.flag), &argument), c.kind) << c.flag;
        EXPECT_EQ(toStd(argument), c.argument) << c.flag;
    }
}

TEST_F(GeneratorTest, BaseFixLibFlagEndsTheProgram)
{
    TestGenerator *generator = bind<>("TARGET = t\n");
    EXPECT_DEATH(
        generator->fixLibFlag(ProString("-lz")), "MakefileGenerator::fixLibFlag\\(\\) called");
}

// Blanks at the ends of TARGET are dropped before any generator reads it: make
// builds the program under the name meant (a trailing blank cannot even stand in
// a rule), and a TARGET of blanks alone is an empty one.
TEST(GeneratorProgram, TargetLosesTheBlanksAtItsEnds)
{
    if (system("command -v make >/dev/null 2>&1 && command -v g++ >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no make or g++ here";
    VornSandbox sandbox;
    sandbox.write("hello.pro", "TARGET = \" hello \"\nSOURCES = main.cpp\n");
    sandbox.write("main.cpp", "int main() { return 0; }\n");
    sandbox.write("blank.pro", "TARGET = \"  \"\n");
    const VornRun run = sandbox.run({ "-nocache", "hello.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(sandbox.read("Makefile").find("\nTARGET        = hello\n"), std::string::npos);
    EXPECT_EQ(system(("make -s -C " + sandbox.dir + " >/dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(sandbox.exists("hello"));

    const VornRun blank = sandbox.run({ "-nocache", "-o", "Makefile.blank", "blank.pro" });
    EXPECT_EQ(blank.exitCode, 0) << blank.err;
    EXPECT_EQ(blank.err, "WARNING: TARGET is empty\n");
}

TEST_F(GeneratorTest, WritingWithoutAProjectFails)
{
    TestGenerator generator;
    EXPECT_FALSE(generator.writeOutput());
    EXPECT_EQ(generator.boundProject(), nullptr);
}

} // namespace
