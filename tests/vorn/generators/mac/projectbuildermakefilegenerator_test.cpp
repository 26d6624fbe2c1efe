// The Xcode generator's frame: the factory's rows, the choice of the bundle path,
// the answers to the base classes' questions, the object version, and what the
// program does with templates it cannot write, unmet requirements, build passes
// and standard output.
#include "xcodefixture.h"

#include "generators/metamakefilegenerator.h"

#include <stdlib.h>

namespace {

using makefilefixture::fromStd;
using makefilefixture::toStd;
using xcodetest::var;

// Adds nothing to the fixture. It gives these tests a suite name of their own, and each runs in a
// fresh sandbox whose Option fields are restored afterwards.
class XcodeFrameTest : public XcodeFixture
{ };

TEST_F(XcodeFrameTest, FactoryMakesAnXcodeGeneratorForBothNames)
{
    // The project is read in the parent and inherited by the child that EXPECT_EXIT starts. The
    // child reports through its exit code: 0 needs both the generator's dynamic type and its
    // binding to this very project. It must end in exit(), because a statement that merely returns
    // fails a death test.
    for (const char *name : { "XCODE", "PROJECTBUILDER" }) {
        VornProject *project
            = read(std::string("MAKEFILE_GENERATOR = ") + name + "\n", std::string(name) + ".pro");
        // In a child: the factory takes the project's settings into the options.
        EXPECT_EXIT(
            {
                const std::unique_ptr<MakefileGenerator> generator
                    = MetaMakefileGenerator::createGenerator(project, true);
                const bool made = dynamic_cast<ProjectBuilderMakefileGenerator *>(generator.get())
                    && generator->boundProject() == project;
                exit(made ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << name;
    }
}

TEST_F(XcodeFrameTest, BundlePaths)
{
    const std::string w = path("w");
    // These directories have to exist before the cases run, since an existing directory takes the
    // bundle inside it while a missing name becomes the bundle itself.
    sandbox.makeDirs("w/existing.xcodeproj");
    sandbox.makeDirs("w/dir");
    const struct
    {
        std::string name;
        std::string file; // the project file opened
        std::string bundle;
        std::string outputDir; // afterwards
    } cases[] = {
        // An empty name is the output directory, an existing directory, so it
        // gets a second separator and the target's name.
        { "", w + "//app1.xcodeproj/project.pbxproj", w + "//app1.xcodeproj", w + "/" },
        { "out", w + "/out.xcodeproj/project.pbxproj", w + "/out.xcodeproj", w },
        { "new.xcodeproj", w + "/new.xcodeproj/project.pbxproj", w + "/new.xcodeproj", w },
        { w + "/abs.xcodeproj", w + "/abs.xcodeproj/project.pbxproj", w + "/abs.xcodeproj", w },
        { "dir", w + "/dir/app1.xcodeproj/project.pbxproj", w + "/dir/app1.xcodeproj", w + "/dir" },
        // An existing ".xcodeproj" directory no longer ends in ".xcodeproj" once
        // the separator is added: a second bundle goes inside it.
        { "existing.xcodeproj", w + "/existing.xcodeproj/app1.xcodeproj/project.pbxproj",
            w + "/existing.xcodeproj/app1.xcodeproj", w + "/existing.xcodeproj" },
        // A project file named as such: the bundle is the output directory as it
        // was, the output directory the file's.
        { "x/project.pbxproj", w + "/x/project.pbxproj", w, w + "/x" },
    };
    // Numbers the project files p1.pro, p2.pro and so on. The bundles still say app1, which shows
    // that the name comes from TARGET and not from the file.
    int count = 0;
    // The cases share one sandbox and leave their bundles behind, so the names must stay distinct:
    // opening "new.xcodeproj" a second time would find a directory and put app1.xcodeproj inside
    // it.
    for (const auto &c : cases) {
        // Opening moves Option::outputDir, so it is reset for each case. The working directory is
        // the sandbox and the output directory is w, so results below w show that relative names
        // are resolved against the output directory.
        enter("", "w");
        TestXcodeGenerator *generator
            = bindXcode("TEMPLATE = app\nTARGET = app1\n", "p" + std::to_string(++count) + ".pro");
        Option::outputFile.setFileName(fromStd(c.name));
        EXPECT_TRUE(generator->openOutputFile(Option::outputFile, ZString())) << c.name;
        Option::outputFile.close();
        EXPECT_EQ(toStd(Option::outputFile.fileName()), c.file) << c.name;
        EXPECT_EQ(toStd(generator->bundle()), c.bundle) << c.name;
        EXPECT_EQ(toStd(Option::outputDir), c.outputDir) << c.name;
    }
}

TEST_F(XcodeFrameTest, BundleNamesWithoutOutputName)
{
    const struct
    {
        const char *project;
        const char *file;
        const char *expected;
    } cases[] = {
        { "TEMPLATE = app\nTARGET = tool\n", "a.pro", "tool.xcodeproj" },
        // A sub-directory project takes its file's base name (up to the first dot).
        { "TEMPLATE = subdirs\nTARGET = other\n", "top.sub.pro", "top.xcodeproj" },
    };
    for (const auto &c : cases) {
        TestXcodeGenerator *generator = bindXcode(c.project, c.file);
        // With no output name the generator has to choose one: "tool" from TARGET for the
        // application, but "top" from top.sub.pro for the subdirs project, whose TARGET is
        // ignored.
        Option::outputFile.setFileName(ZString());
        // Puts the output directory back to the sandbox. The previous open left it with a trailing
        // separator, which would show up in the next expected path.
        enter("");
        ASSERT_TRUE(generator->openOutputFile(Option::outputFile, ZString()));
        Option::outputFile.close();
        EXPECT_EQ(toStd(generator->bundle()), path("") + "//" + c.expected) << c.project;
    }

    // The same name in an output directory that does not exist yet (a
    // sub-project's in a new build folder): not a hidden nameless bundle.
    for (const auto &c : cases) {
        TestXcodeGenerator *generator = bindXcode(c.project, c.file);
        Option::outputFile.setFileName(ZString());
        enter("");
        // Set directly and not through enter(), which would create the directory and so remove the
        // condition under test.
        Option::outputDir = fromStd(path("new/sub"));
        ASSERT_TRUE(generator->openOutputFile(Option::outputFile, ZString()));
        Option::outputFile.close();
        EXPECT_EQ(toStd(generator->bundle()), path("new/sub") + "//" + c.expected) << c.project;
        EXPECT_EQ(toStd(Option::outputFile.fileName()),
            path("new/sub") + "//" + c.expected + "/project.pbxproj")
            << c.project;
    }
}

// The failed open changes no output directory, so the bundle is taken from the
// old one (the meta generator reports the failure and writes nothing).
TEST_F(XcodeFrameTest, OutputThatCannotBeOpenedStillSetsTheBundle)
{
    // A plain file takes the place of the output directory, so no bundle directory can be created
    // below it and the open has to fail.
    sandbox.write("blocker", "a file where a directory should be");
    enter("", "blocker");
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = app\nTARGET = app1\n");
    Option::outputFile.setFileName(fromStd("out"));
    EXPECT_FALSE(generator->openOutputFile(Option::outputFile, ZString()));
    EXPECT_EQ(toStd(generator->bundle()), path("blocker"));
    // The output directory ends one level above the bundle, as after a successful open: there
    // w/out.xcodeproj leaves w, here blocker leaves the sandbox directory.
    EXPECT_EQ(toStd(Option::outputDir), path(""));
}

TEST_F(XcodeFrameTest, AnswersToTheBaseClasses)
{
    // Precompiled headers are switched on in the project so that the refusal below is the
    // generator's own answer and not the effect of a missing setting.
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = app\nCONFIG += precompile_header\n");
    // The member starts out as true, so false also proves that init ran and asked the question.
    EXPECT_FALSE(generator->dependenciesWantedDuringInit);
    EXPECT_FALSE(generator->handlesBuildPasses());
    EXPECT_FALSE(generator->usesPrecompiledHeaders());

    // Inside an auxiliary makefile the command line decides.
    const struct
    {
        // The expected answer is aux and dependencies and not stub. The second row is the one that
        // says yes, and each of the others differs from it in a single input.
        bool aux, dependencies, stub, wanted;
    } cases[] = {
        { false, true, false, false },
        { true, true, false, true },
        { true, false, false, false },
        { true, true, true, false },
    };
    for (const auto &c : cases) {
        generator->writingAuxMakefile = c.aux;
        Option::doDependencies = c.dependencies;
        Option::doStubMakefile = c.stub;
        EXPECT_EQ(generator->wantsDependencies(), c.wanted) << c.aux << c.dependencies << c.stub;
    }
}

TEST_F(XcodeFrameTest, ObjectVersion)
{
    // An unset or empty variable gives 46, and of several values the first counts. The whole value
    // must be a decimal number: 0x33 gives 0 and not 51, and 5x gives 0 and not 5.
    const struct
    {
        const char *setting;
        int version;
    } cases[] = {
        { "", 46 },
        { "VORN_PBUILDER_VERSION =", 46 },
        { "VORN_PBUILDER_VERSION = 51", 51 },
        { "VORN_PBUILDER_VERSION = 0x33", 0 },
        { "VORN_PBUILDER_VERSION = 5x", 0 },
        { "VORN_PBUILDER_VERSION = 48 50", 48 },
    };
    int count = 0;
    for (const auto &c : cases) {
        TestXcodeGenerator *generator
            = bindXcode(std::string("TEMPLATE = app\n") + c.setting + "\n",
                "v" + std::to_string(++count) + ".pro");
        EXPECT_EQ(generator->projectFormatVersion(), c.version) << c.setting;
    }
    TestXcodeGenerator *generator
        = bindXcode("TEMPLATE = app\nVORN_PBUILDER_VERSION = 51\nCONFIG += no_autovorn\n");
    const std::string text = writeProject(generator);
    // Compares the header byte for byte up to the objects section. If that section were missing,
    // find would return npos, substr would yield the whole text and the comparison would fail.
    EXPECT_EQ(text.substr(0, text.find("\tobjects")),
        "// !$*UTF8*$!\n{\n\tarchiveVersion = 1;\n\tclasses = {\n\t};\n\tobjectVersion = 51;\n");
}

TEST_F(XcodeFrameTest, WritingReplacesMakefileAndReportsUnknownTemplates)
{
    bool written = false;
    // MAKEFILE gets a value other than the expected one, so that the replacement made during
    // writing is visible.
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = app\nMAKEFILE = custom.mk\n", "a.pro");
    writeProject(generator, "", &written);
    EXPECT_TRUE(written);
    EXPECT_EQ(var(generator, "MAKEFILE"), "Makefile");

    // "App" shows that template names are matched by case, since "app" is written.
    for (const char *templateName : { "aux", "vcapp", "App" }) {
        TestXcodeGenerator *other = bindXcode(
            std::string("TEMPLATE = ") + templateName + "\n", std::string(templateName) + ".pro");
        // The file is opened before the template is looked at, so a refusal leaves an empty text.
        // written is still true from the application above when the loop starts, so false comes
        // from this call.
        const std::string text = writeProject(other, "", &written);
        EXPECT_FALSE(written) << templateName;
        EXPECT_EQ(text, "") << templateName;
    }
}

// The program on a project in a fresh sandbox with the shipped spec.
class XcodeProgramTest : public ::testing::Test
{
protected:
    VornRun run(const std::vector<std::string> &args)
    {
        // The common options go first, so a test's own arguments can end with the project file.
        std::vector<std::string> all = { "-nocache", "-spec", "macx-xcode" };
        all.insert(all.end(), args.begin(), args.end());
        return sandbox.run(all);
    }
    VornSandbox sandbox;
};

TEST_F(XcodeProgramTest, OutputDirectoryTable)
{
    sandbox.write("app.pro", "TARGET = app1\nSOURCES = main.cpp\n");
    sandbox.write("main.cpp", "");
    sandbox.makeDirs("w");
    sandbox.makeDirs("w/in.xcodeproj");
    const struct
    {
        std::string output;
        std::string bundle; // below the sandbox
    } cases[] = {
        { "", "app1.xcodeproj" },
        { sandbox.dir + "/w", "w/app1.xcodeproj" },
        { "out", "out.xcodeproj" },
        { "named.xcodeproj", "named.xcodeproj" },
        { sandbox.dir + "/w/in.xcodeproj", "w/in.xcodeproj/app1.xcodeproj" },
    };
    // The runs share one sandbox, but the expected bundles all differ, so a file found cannot be
    // left over from an earlier run.
    for (const auto &c : cases) {
        std::vector<std::string> args;
        // For the empty name -o is left out altogether, which tests the default and not an empty
        // argument.
        if (!c.output.empty())
            args = { "-o", c.output };
        args.push_back("app.pro");
        const VornRun result = run(args);
        EXPECT_EQ(result.exitCode, 0) << c.output << result.err;
        EXPECT_EQ(result.err, "") << c.output;
        for (const char *file :
            { "/project.pbxproj", "/zu_makevorn.mak", "/xcshareddata/xcschemes/app1.xcscheme",
                "/project.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings" })
            EXPECT_TRUE(sandbox.exists(c.bundle + file)) << c.output << ": " << c.bundle << file;
    }
    // The Info.plist goes beside the bundle.
    EXPECT_TRUE(sandbox.exists("w/Info.plist"));
    // Here the bundle is w/in.xcodeproj/app1.xcodeproj, so "beside" means inside the outer
    // in.xcodeproj.
    EXPECT_TRUE(sandbox.exists("w/in.xcodeproj/Info.plist"));
}

TEST_F(XcodeProgramTest, TemplatesWithoutAWriterFail)
{
    sandbox.write("aux.pro", "TEMPLATE = aux\n");
    const VornRun result = run({ "aux.pro" });
    EXPECT_EQ(result.exitCode, 5);
    // The double separator in the path is the one the empty output name produces in BundlePaths.
    EXPECT_EQ(result.err,
        "WARNING: Unable to generate output for: " + sandbox.dir
            + "//aux.xcodeproj/project.pbxproj [TEMPLATE aux]\nUnable to generate makefile for: "
              "aux.pro\n");
    // A refused template leaves no project file behind, whereas unmet requirements leave an empty
    // one.
    EXPECT_FALSE(sandbox.exists("aux.xcodeproj/project.pbxproj"));
}

TEST_F(XcodeProgramTest, UnmetRequirements)
{
    // Two failing requirements show that both are collected and reported on one line, in the order
    // of the project file.
    sandbox.write("req.pro", "TARGET = r\nrequires(feature_one)\nrequires(feature_two)\n");
    const VornRun result = run({ "req.pro" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err,
        "Project file not generated because all requirements not met:\n\tfeature_one "
        "feature_two\n");
    // Checked before the contents, so that an empty file is told apart from a missing one.
    EXPECT_TRUE(sandbox.exists("r.xcodeproj/project.pbxproj"));
    EXPECT_EQ(sandbox.read("r.xcodeproj/project.pbxproj"), "");
    EXPECT_FALSE(sandbox.exists("r.xcodeproj/zu_makevorn.mak"));
}

TEST_F(XcodeProgramTest, BuildPassesFallBackToOneProject)
{
    // Asks for a debug and a release build, which this generator declines through
    // handlesBuildPasses. The program then warns, writes a single project and still exits with 0.
    sandbox.write("both.pro", "TARGET = both\nCONFIG += debug_and_release\n");
    const VornRun result = run({ "both.pro" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err,
        "WARNING: " + sandbox.dir + "/both.pro: VORNSPEC does not support multiple BUILDS.\n");
    EXPECT_TRUE(sandbox.exists("both.xcodeproj/project.pbxproj"));
    EXPECT_FALSE(sandbox.exists("Makefile"));
}

TEST_F(XcodeProgramTest, StandardOutputIsRefused)
{
    sandbox.write("app.pro", "TARGET = app\n");
    const VornRun result = run({ "-o", "-", "app.pro" });
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_EQ(result.out, "");
    // Searches for the message instead of comparing the whole output, so other text around it does
    // not matter.
    EXPECT_NE(result.err.find("Error: An Xcode project is a bundle of several files and cannot "
                              "be written to standard output"),
        std::string::npos)
        << result.err;
    // These normally go into the bundle. With no bundle they must not land in the working
    // directory instead.
    EXPECT_FALSE(sandbox.exists("zu_makevorn.mak"));
    EXPECT_FALSE(sandbox.exists("xcshareddata"));
}

} // namespace
