// The makefile output frame: the header block and the tool variables, the stub
// and failed-requirements makefiles (goldens from projects read with the shipped
// spec), the naming and opening of the output file, and how writeOutput reports
// a body that could not be written.
#include "makefilefixture.h"

#include "../outputcapture.h"

#include <sys/stat.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

const char helloProject[] = "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp\n";

// The goldens hold markers for the run's paths however the generators wrote
// them: absolute, or relative to the sandbox (or a folder below it) where the
// checkout and the sandbox share a folder. A relative path that names something
// else (a longer folder name too, or a folder of the sandbox's own, whose climb
// stays inside), one in the other separator, or a path without a climb, stays as
// it is; a path that holds the sandbox is only replaced where it is absolute.
TEST(GoldenNormalising, RunPathsInAbsoluteAndRelativeForms)
{
    const std::string sandbox = "/tmp/vorn-test-ab/work";
    const struct
    {
        const char *path;
        char separator;
        const char *text;
        const char *expected;
    } cases[] = {
        { "/tmp/src/mkspecs", '/', "-I/tmp/src/mkspecs/linux-g++", "-I@MKSPECS@/linux-g++" },
        { "/tmp/src/mkspecs", '/', "../../src/mkspecs/a ../../../src/mkspecs/b ../../src/other",
            "@MKSPECS@/a @MKSPECS@/b ../../src/other" },
        { "/tmp/src/mkspecs", '\\', "..\\..\\src\\mkspecs\\a ..\\..\\..\\src\\mkspecs\\b",
            "@MKSPECS@\\a @MKSPECS@\\b" },
        { "/tmp/src/mkspecs", '\\', "C:\\x ../../src/mkspecs/a", "C:\\x ../../src/mkspecs/a" },
        { "/tmp/src/mkspecs", '/', "-I../../src/mkspecs/linux-g++ src/mkspecs x/src/mkspecs",
            "-I@MKSPECS@/linux-g++ src/mkspecs x/src/mkspecs" },
        { "/tmp/mkspecs", '/', "-I../mkspecs -I../../mkspecs/x -I../../../mkspecs",
            "-I../mkspecs -I@MKSPECS@/x -I@MKSPECS@" },
        { "/tmp/src/mkspecs", '/', "../../src/mkspecs2/a ../../src/mkspecs.old",
            "../../src/mkspecs2/a ../../src/mkspecs.old" },
        { "/tmp/vorn-test-ab/work/mkspecs", '/', "mkspecs/a /tmp/vorn-test-ab/work/mkspecs/b",
            "mkspecs/a @MKSPECS@/b" },
        { "/tmp", '/', "../../a /tmp/b", "../../a @MKSPECS@/b" },
    };
    for (const auto &c : cases) {
        std::string text = c.text;
        makefilefixture::replaceRunPath(text, c.path, "@MKSPECS@", sandbox, c.separator);
        EXPECT_EQ(text, c.expected) << c.path << " in " << c.text;
    }
}

// A generator whose body reports failure, as one that cannot handle its
// template does.
class FailingBodyGenerator : public MakefileGenerator
{
public:
    bool writeMakefileBody(ZTextStream &t) override
    {
        t << "partial text\n";
        ++bodyCalls;
        return false;
    }
    int bodyCalls = 0;
};

class SucceedingBodyGenerator : public MakefileGenerator
{
public:
    bool writeMakefileBody(ZTextStream &t) override
    {
        t << "body\n";
        return true;
    }
};

using MakefileOutputTest = MakefileFixture;

TEST_F(MakefileOutputTest, HeaderBlockAndToolVariables)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    const std::string text = writeFile(generator, [&](ZTextStream &t) {
        generator->writeHeaderBlock(t);
        generator->writeToolVariables(t);
    });
    expectGolden(text, "output/header_tools.mk");
}

TEST_F(MakefileOutputTest, HeaderOfABuildPassHasNoCommandLine)
{
    MakefileGenerator *generator
        = bind<MakefileGenerator>(std::string(helloProject) + "CONFIG += build_pass\n");
    const std::string text
        = writeFile(generator, [&](ZTextStream &t) { generator->writeHeaderBlock(t); });
    EXPECT_EQ(text.find("# Command:"), std::string::npos) << text;
    EXPECT_NE(text.find("# Template: app\n"), std::string::npos) << text;
}

TEST_F(MakefileOutputTest, HeaderForStandardOutputHasAnEmptyMakefileName)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    Option::outputFile.setFileName(ZString());
    const std::string text = writeText([&](ZTextStream &t) { generator->writeHeaderBlock(t); });
    EXPECT_NE(text.find("\n\nMAKEFILE      = \n\n"), std::string::npos) << text;
    // Without a makefile name the re-run command has no "-o".
    EXPECT_NE(text.find("# Command: " VORN_PROGRAM " p.pro -nocache\n"), std::string::npos) << text;
}

TEST_F(MakefileOutputTest, HeaderEscapesTheTargetAndTheMakefileName)
{
    MakefileGenerator *generator
        = bind<makefilefixture::BlankEscapingGenerator>("TEMPLATE = app\nTARGET = \"my app\"\n");
    const std::string text = writeFile(
        generator, [&](ZTextStream &t) { generator->writeHeaderBlock(t); }, "out dir/My Makefile");
    EXPECT_NE(text.find("# Makefile for building: my\\ app\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMAKEFILE      = My\\ Makefile\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" -o My\\ Makefile ../p.pro -nocache\n"), std::string::npos) << text;
}

TEST_F(MakefileOutputTest, StubMakefile)
{
    MakefileGenerator *generator
        = bind<MakefileGenerator>(std::string(helloProject) + "VORN_EXTRA_TARGETS = docs check\n");
    const std::string text
        = writeFile(generator, [&](ZTextStream &t) { EXPECT_TRUE(generator->writeStub(t)); });
    expectGolden(text, "output/stub.mk");
}

TEST_F(MakefileOutputTest, FailedRequirementsMakefile)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(std::string(helloProject)
        + "VORN_EXTRA_TARGETS = docs\nVORN_FAILED_REQUIREMENTS = gui network\n");
    const std::string text = writeFile(generator,
        [&](ZTextStream &t) { EXPECT_TRUE(generator->writeFailedRequirementsMakefile(t)); });
    expectGolden(text, "output/failed_requirements.mk");
}

TEST_F(MakefileOutputTest, NoFailedRequirementsWritesNothing)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    const std::string text = writeText(
        [&](ZTextStream &t) { EXPECT_FALSE(generator->writeFailedRequirementsMakefile(t)); });
    EXPECT_EQ(text, "");
}

// Where openOutputFile puts the file, what VORN_MAKEFILE receives, and the
// output directory afterwards ("@TMP@" is the sandbox).
TEST_F(MakefileOutputTest, OutputFileNaming)
{
    sandbox.makeDirs("existing");
    const struct
    {
        const char *name; // the file's name when handed over
        const char *project; // more project text
        const char *buildName;
        const char *file;
        const char *vornMakefile;
        const char *outputDir;
    } cases[] = {
        { "", "", "", "@TMP@/Makefile", "@TMP@/Makefile", "@TMP@" },
        { "", "MAKEFILE = GNUmakefile\n", "", "@TMP@/GNUmakefile", "@TMP@/GNUmakefile", "@TMP@" },
        { "my.mk", "", "", "@TMP@/my.mk", "@TMP@/my.mk", "@TMP@" },
        { "existing", "", "", "@TMP@/existing/Makefile", "@TMP@/existing/Makefile",
            "@TMP@/existing" },
        { "existing", "MAKEFILE = other.mk\n", "", "@TMP@/existing/other.mk",
            "@TMP@/existing/other.mk", "@TMP@/existing" },
        { "", "", "Debug", "@TMP@/Makefile.Debug", "@TMP@/Makefile.Debug", "@TMP@" },
        { "new/deeper/file.mk", "", "Release", "@TMP@/new/deeper/file.mk.Release",
            "@TMP@/new/deeper/file.mk.Release", "@TMP@/new/deeper" },
        { "@TMP@/abs/Makefile", "", "", "@TMP@/abs/Makefile", "@TMP@/abs/Makefile", "@TMP@/abs" },
        // A project's own VORN_MAKEFILE is left alone.
        { "", "VORN_MAKEFILE = Kept\n", "", "@TMP@/Makefile", "Kept", "@TMP@" },
    };
    int n = 0;
    for (const auto &c : cases) {
        Option::outputDir = fromStd(sandbox.dir);
        std::string name = c.name;
        makefilefixture::replaceAll(name, "@TMP@", sandbox.dir);
        MakefileGenerator *generator = bind<MakefileGenerator>(
            std::string(helloProject) + c.project, "p" + std::to_string(++n) + ".pro");
        Option::outputFile.setFileName(fromStd(name));
        ASSERT_TRUE(generator->openOutputFile(Option::outputFile, fromStd(c.buildName))) << c.name;
        EXPECT_TRUE(Option::outputFile.isOpen());
        Option::outputFile.close();
        EXPECT_EQ(normalised(toStd(Option::outputFile.fileName())), c.file) << c.name;
        EXPECT_EQ(normalised(
                      toStd(generator->boundProject()->first(ProKey("VORN_MAKEFILE")).toZString())),
            c.vornMakefile)
            << c.name;
        EXPECT_EQ(normalised(toStd(Option::outputDir)), c.outputDir) << c.name;
        EXPECT_TRUE(fstest::readFile(toStd(Option::outputFile.fileName())).empty());
    }
}

TEST_F(MakefileOutputTest, OutputDirectoryFollowsALinkedMakefile)
{
    sandbox.makeDirs("real");
    sandbox.write("real/target.mk", "old\n");
    ASSERT_EQ(
        ::symlink((sandbox.dir + "/real/target.mk").c_str(), (sandbox.dir + "/link.mk").c_str()),
        0);
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    Option::outputFile.setFileName(fromStd("link.mk"));
    ASSERT_TRUE(generator->openOutputFile(Option::outputFile, ZString()));
    Option::outputFile.close();
    EXPECT_EQ(toStd(Option::outputDir), sandbox.dir + "/real");
    EXPECT_EQ(sandbox.read("real/target.mk"), ""); // truncated through the link
}

TEST_F(MakefileOutputTest, OutputFileThatCannotBeOpened)
{
    sandbox.write("plain", "a file, not a directory\n");
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    const ZString outputDir = Option::outputDir;
    Option::outputFile.setFileName(fromStd("plain/Makefile"));
    std::string err;
    bool opened = true;
    err = capturedStderr(
        [&] { opened = generator->openOutputFile(Option::outputFile, ZString()); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(err, ""); // the caller reports
    EXPECT_EQ(Option::outputDir, outputDir);
}

TEST_F(MakefileOutputTest, WriteOutputWithoutProject)
{
    MakefileGenerator generator;
    EXPECT_FALSE(generator.writeOutput());
}

// A body that cannot be written is reported, its output file removed, and the
// result is a failure, so the run ends with the output exit code.
TEST_F(MakefileOutputTest, WriteOutputReportsAFailedBody)
{
    FailingBodyGenerator *generator = bind<FailingBodyGenerator>(helloProject);
    Option::outputFile.setFileName(ZString());
    ASSERT_TRUE(generator->openOutputFile(Option::outputFile, ZString()));
    bool result = true;
    const std::string err = capturedStderr([&] { result = generator->writeOutput(); });
    EXPECT_FALSE(result);
    EXPECT_EQ(generator->bodyCalls, 1);
    EXPECT_EQ(
        normalised(err), "WARNING: Unable to generate output for: @TMP@/Makefile [TEMPLATE app]\n");
    EXPECT_FALSE(sandbox.exists("Makefile"));
}

TEST_F(MakefileOutputTest, WriteOutputWritesTheBodyOnlyInMakefileAndProjectMode)
{
    const struct
    {
        int runMode;
        const char *written;
    } cases[] = {
        { Option::GenerateMakefile, "body\n" },
        { Option::GenerateProject, "body\n" },
        { Option::GeneratePrl, "" },
    };
    int n = 0;
    for (const auto &c : cases) {
        Option::runMode = c.runMode;
        MakefileGenerator *generator
            = bind<SucceedingBodyGenerator>(helloProject, "p" + std::to_string(++n) + ".pro");
        Option::outputFile.setFileName(fromStd("out" + std::to_string(n) + ".mk"));
        ASSERT_TRUE(generator->openOutputFile(Option::outputFile, ZString()));
        EXPECT_TRUE(generator->writeOutput()) << c.runMode;
        Option::outputFile.close();
        EXPECT_EQ(sandbox.read("out" + std::to_string(n) + ".mk"), c.written) << c.runMode;
    }
}

} // namespace
