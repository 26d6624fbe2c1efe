// The Visual Studio project generator's frame: what init and initProject set, the
// merging of build passes with its warnings, the name of the project file, the
// placeholders of extra compilers' commands, and the real program writing
// projects of one and of several build passes with the test spec
// win32-msvc2008.
#include "generators/win32/vcprojgenerator.h"
#include "generators/win32/vcxprojectwriter.h"
#include "generators/win32/vcxprojgenerator.h"

#include "../generatortesttools.h"
#include "vcprojwritertesttools.h"

#include "zfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Tests keep several generators from generatorFor at the same time and never delete them, so the
// pointers are borrowed and must stay valid after later bind calls within the same test.
class VcprojGeneratorTest : public GeneratorTest
{
protected:
    void SetUp() override { Option::dirSeparator = ZStringLiteral("\\"); }

    // Binds a generator to the project text while standard error is captured. The messages land in
    // warnings, which each call overwrites, so a later capturedStderr around one method holds that
    // method's output and not the noise of the binding.
    VcprojGenerator *generatorFor(const std::string &text)
    {
        VcprojGenerator *generator = nullptr;
        warnings = capturedStderr([&] { generator = bind<VcprojGenerator>(text); });
        return generator;
    }

    std::string warnings;
};

TEST_F(VcprojGeneratorTest, ConstructionAndInit)
{
    {
        // Without a bind there is no writer yet, and targetKind already reads 0, the same value an
        // application gets. The kind alone therefore cannot tell whether init has run.
        VcprojGenerator fresh;
        EXPECT_EQ(fresh.targetKind, 0);
        EXPECT_FALSE(fresh.pchEnabled);
        EXPECT_FALSE(fresh.pchSourceGenerated);
        EXPECT_EQ(fresh.writer, nullptr);
        EXPECT_EQ(toStd(fresh.placeholderSuffix), ".cbt");
    }

    // Each row gives the template's target kind and the flag variable that goes with it. Adding
    // staticlib moves vclib from kind 1 to kind 2 but still sets VORN_LIB_FLAG, so that flag does
    // not separate the two library kinds.
    struct Case
    {
        const char *project;
        int targetKind;
        const char *appFlag;
        const char *libFlag;
    };
    const Case cases[] = {
        { "TEMPLATE = vcapp\n", 0, "1", "" },
        { "TEMPLATE = vclib\n", 1, "", "1" },
        { "TEMPLATE = vclib\nCONFIG += staticlib\n", 2, "", "1" },
        // A solution stops after the writer: no Windows or base set-up.
        { "TEMPLATE = vcsubdirs\n", 0, "", "" },
    };
    for (const Case &c : cases) {
        // RES_FILE is the same in all rows, so a difference in VORN_LIBS can only come from the
        // template and its CONFIG.
        VcprojGenerator *generator
            = generatorFor(std::string("TARGET = t\nRES_FILE = r.res\n") + c.project);
        EXPECT_EQ(generator->targetKind, c.targetKind) << c.project;
        EXPECT_EQ(var(generator, "VORN_APP_FLAG"), c.appFlag) << c.project;
        EXPECT_EQ(var(generator, "VORN_LIB_FLAG"), c.libFlag) << c.project;
        // Comparing two bools checks both directions at once: r.res has to be in VORN_LIBS for
        // kind 2 and has to be absent for kinds 0 and 1.
        EXPECT_EQ(var(generator, "VORN_LIBS").find("r.res") != std::string::npos, c.targetKind == 2)
            << c.project;
        // A dynamic_cast of a null pointer gives null as well, so without this assertion a missing
        // writer would satisfy the next check.
        ASSERT_NE(generator->writer, nullptr) << c.project;
        EXPECT_EQ(dynamic_cast<VCXProjectWriter *>(generator->writer.get()), nullptr);
    }

    VcxprojGenerator *msbuild = bind<VcxprojGenerator>("TEMPLATE = vcsubdirs\n");
    EXPECT_NE(dynamic_cast<VCXProjectWriter *>(msbuild->writer.get()), nullptr);

    // The architecture is compared with case: x86_64 switches targetIs64Bit on, while X86_64
    // leaves it off.
    VcprojGenerator *wide = generatorFor("TEMPLATE = vcsubdirs\nVORN_TARGET.arch = x86_64\n");
    EXPECT_TRUE(wide->targetIs64Bit);
    VcprojGenerator *upper = generatorFor("TEMPLATE = vcsubdirs\nVORN_TARGET.arch = X86_64\n");
    EXPECT_FALSE(upper->targetIs64Bit);
}

TEST_F(VcprojGeneratorTest, ProjectTexts)
{
    struct Case
    {
        const char *msvcVersion;
        const char *version;
        bool warns;
    };
    // The version text uses a comma for 8.0 and 9.0 and a point for the others. A version that is
    // not known, here 13.0 or an empty value, falls back to 7.00 and warns.
    const Case cases[] = {
        { "7.0", "7.00", false },
        { "7.1", "7.10", false },
        { "8.0", "8,00", false },
        { "9.0", "9,00", false },
        { "10.0", "10.00", false },
        { "11.0", "11.00", false },
        { "12.0", "12.00", false },
        { "14.0", "14.00", false },
        { "15.0", "15.00", false },
        { "13.0", "7.00", true },
        { "", "7.00", true },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator = generatorFor(std::string("TEMPLATE = vcapp\nTARGET = t\n"
                                                              "MSVC_VER = ")
            + c.msvcVersion + "\n");
        // The warning belongs to initProject, so it is captured apart from the binding. Known
        // versions must leave the captured text empty.
        const std::string messages = capturedStderr([&] { generator->initProject(); });
        EXPECT_EQ(toStd(generator->singleProject.Version), c.version) << c.msvcVersion;
        // The message prints the numeric compiler version, which is read back from the generator
        // so that the expected text follows the code stored for the unknown version.
        const int code = generator->singleProject.Configuration.CompilerVersion;
        EXPECT_EQ(messages,
            c.warns ? "WARNING: Generator: MSVC.NET: Unknown version (" + std::to_string(code)
                    + ") of MSVC detected for .vcproj\n"
                    : "")
            << c.msvcVersion;
    }

    // One project sets all the copied properties together. The configuration name joins the build
    // name and the platform: CONFIG debug gives Debug, x86_64 gives x64, and the result is
    // Debug|x64.
    VcprojGenerator *generator = generatorFor("TEMPLATE = vcapp\nTARGET = app\nMSVC_VER = 9.0\n"
                                              "VCPROJ_KEYWORD = Win32Proj\nWINSDK_VER = 10.0\n"
                                              "SCCPROJECTNAME = scc\nSCCLOCALPATH = .\n"
                                              "VORN_TARGET.arch = x86_64\nCONFIG += flat debug\n"
                                              "DESTDIR = bin\nOBJECTS_DIR = obj\n");
    generator->initProject();
    const VCSingleConfigProject &single = generator->singleProject;
    EXPECT_EQ(toStd(single.Name), "app");
    EXPECT_EQ(toStd(single.Keyword), "Win32Proj");
    EXPECT_EQ(toStd(single.PlatformName), "x64");
    EXPECT_EQ(toStd(single.SdkVersion), "10.0");
    EXPECT_EQ(toStd(single.SccProjectName), "scc");
    EXPECT_EQ(toStd(single.SccLocalPath), ".");
    EXPECT_TRUE(single.flatFiles);
    EXPECT_TRUE(single.ProjectGUID.isEmpty()) << "the GUID comes when a file is written";
    EXPECT_EQ(toStd(single.Configuration.Name), "Debug|x64");
    EXPECT_EQ(toStd(single.Configuration.ConfigurationName), "Debug");
    // DESTDIR is given as plain bin; the separator at the end is added on the way into the
    // configuration.
    EXPECT_EQ(toStd(single.Configuration.OutputDirectory), "bin\\");
    EXPECT_EQ(toStd(single.Configuration.IntermediateDirectory), "obj\\");

    // VCPROJ_ARCH takes precedence over VORN_TARGET.arch, so the platform is ARM although x86_64
    // alone would give x64. BUILD_NAME likewise supplies the first half of the configuration name,
    // blank included. DESTDIR has two backslashes in the project text and must come out with
    // exactly one.
    generator = generatorFor("TEMPLATE = vclib\nTARGET = lib\nMSVC_VER = 9.0\nVCPROJ_ARCH = ARM\n"
                             "BUILD_NAME = Special Build\nDESTDIR = out\\\\\n"
                             "VORN_TARGET.arch = x86_64\n");
    generator->initProject();
    EXPECT_EQ(toStd(generator->singleProject.PlatformName), "ARM");
    EXPECT_EQ(toStd(generator->singleProject.Configuration.Name), "Special Build|ARM");
    EXPECT_EQ(toStd(generator->singleProject.Configuration.OutputDirectory), "out\\");
    EXPECT_EQ(generator->singleProject.Configuration.ConfigurationType, 2);
    EXPECT_FALSE(generator->singleProject.flatFiles);
}

TEST_F(VcprojGeneratorTest, MergingPasses)
{
    // The collector plays the generator that gathers the passes. A pass is accepted when it is a
    // Visual Studio project generator and its MAKEFILE_GENERATOR has the same first value as the
    // collector's.
    VcprojGenerator *collector = generatorFor("TEMPLATE = vcapp\nTARGET = t\n"
                                              "MAKEFILE_GENERATOR = MSVC.NET\n");
    VcprojGenerator *debug = generatorFor("TEMPLATE = vcapp\nTARGET = t\n"
                                          "MAKEFILE_GENERATOR = MSVC.NET\n");
    VcprojGenerator *release = generatorFor("TEMPLATE = vcapp\nTARGET = t\n"
                                            "MAKEFILE_GENERATOR = MSVC.NET extra\n");
    // The class fits here but the generator name differs, which is enough for a refusal.
    VcprojGenerator *msbuild = generatorFor("TEMPLATE = vcapp\nTARGET = t\n"
                                            "MAKEFILE_GENERATOR = MSBUILD\n");
    // Same generator name, but not a Visual Studio project generator.
    TestGenerator *other = bind<TestGenerator>("TARGET = t\nMAKEFILE_GENERATOR = MSVC.NET\n");
    // A generator without a project is reported with the same message as a null pointer.
    VcprojGenerator unbound;

    const std::string nullProject = "WARNING: VcprojGenerator: Cannot merge null project.\n";
    const std::string otherType
        = "WARNING: VcprojGenerator: Cannot merge other types of projects! (ignored)\n";
    struct Case
    {
        MakefileGenerator *pass;
        bool merged;
        std::string message;
    };
    // The rows run in order against one collector, so the accepted passes pile up. The four
    // refusals come first and must leave nothing behind, and debug appears twice to show that a
    // repeated pass is not filtered out.
    const Case cases[] = {
        { nullptr, false, nullProject },
        { &unbound, false, nullProject },
        { msbuild, false, otherType },
        { other, false, otherType },
        { debug, true, "" },
        { release, true, "" }, // only the first value counts
        { debug, true, "" },
    };
    for (const Case &c : cases) {
        bool merged = false;
        const std::string messages
            = capturedStderr([&] { merged = collector->mergeBuildPass(c.pass); });
        EXPECT_EQ(merged, c.merged);
        EXPECT_EQ(messages, c.message);
    }
    // The size is asserted because the at() calls below need three entries. The order of merging
    // is kept: debug, release, debug.
    ASSERT_EQ(collector->mergedPasses.size(), 3);
    EXPECT_EQ(collector->mergedPasses.at(0), debug);
    EXPECT_EQ(collector->mergedPasses.at(1), release);
    EXPECT_EQ(collector->mergedPasses.at(2), debug);
}

TEST_F(VcprojGeneratorTest, WritingWithoutPasses)
{
    // Option::outputFile is opened first so that anything the generator wrote would end up in
    // out.vcproj, whose content is compared at the end.
    const std::string file = path("out.vcproj");
    Option::outputFile.setFileName(fromStd(file));
    ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly | ZIODevice::Text));

    VcprojGenerator *generator = generatorFor("TEMPLATE = vcapp\nTARGET = t\n");
    // Starting from true means that the false expected below can only come from the call.
    bool written = true;
    std::string messages = capturedStderr([&] { written = generator->writeBuildsMakefile(); });
    EXPECT_FALSE(written);
    EXPECT_EQ(messages,
        "WARNING: Generator: MSVC.NET: no single configuration created, cannot output project!\n");

    // An unmet requirement counts as success: the user gets a message, the call returns true, and
    // the project is still not written.
    generator = generatorFor("TEMPLATE = vcapp\nTARGET = t\n"
                             "VORN_FAILED_REQUIREMENTS = windows sdk\n");
    messages = capturedStderr([&] { written = generator->writeBuildsMakefile(); });
    EXPECT_TRUE(written);
    EXPECT_EQ(
        messages, "Project file not generated because all requirements not met:\n\twindows sdk\n");

    // Plain app is not one of the Visual Studio templates, so the call fails before anything is
    // written.
    generator = generatorFor("TEMPLATE = app\nTARGET = t\n");
    EXPECT_FALSE(generator->writeBuildsMakefile());
    // Closing flushes buffered text. Without it the file could look empty even though something
    // had been written.
    Option::outputFile.close();
    EXPECT_EQ(sandbox.read("out.vcproj"), "");
}

TEST_F(VcprojGeneratorTest, BodyByTemplate)
{
    // Result and output are independent. A build pass may return true and write nothing, as with
    // BUILDS = a b, because its configuration is left to the collecting generator.
    struct Case
    {
        const char *project;
        bool result;
        bool writes;
    };
    const Case cases[] = {
        { "TEMPLATE = vcapp\n", true, true },
        { "TEMPLATE = vcapp\nCONFIG += build_pass\nBUILDS = a b\n", true, false },
        // One build has no collecting generator: it writes its configuration.
        { "TEMPLATE = vclib\nCONFIG += build_pass\nBUILDS = a\n", true, true },
        { "TEMPLATE = vcsubdirs\nCONFIG += build_pass\n", true, false },
        { "TEMPLATE = app\n", false, false },
        { "TEMPLATE = app\nCONFIG += build_pass\n", true, false },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator
            = generatorFor(std::string("TARGET = t\nMSVC_VER = 9.0\n") + c.project);
        ZString text;
        bool result;
        {
            // The stream lives in its own scope so that its buffer is flushed into text before
            // text is examined.
            ZTextStream t(&text, 2);
            result = generator->writeMakefileBody(t);
        }
        EXPECT_EQ(result, c.result) << c.project;
        EXPECT_EQ(!text.isEmpty(), c.writes) << c.project;
        if (c.writes) {
            // Its file carries the project's GUID, as a merged one does.
            EXPECT_NE(toStd(text).find("\tProjectGUID=\"" + var(generator, "GUID") + "\""),
                std::string::npos)
                << toStd(text);
        }
    }
}

TEST_F(VcprojGeneratorTest, ProjectFileName)
{
    // The directory has to exist, since a given name is extended by a file name only when it is a
    // directory. The out/given.txt case also needs it as a parent.
    sandbox.makeDirs("out");
    struct Case
    {
        const char *project;
        std::string given; // the output file as the command line names it
        std::string opened;
    };
    // For a directory the name is MAKEFILE if set, otherwise TARGET, followed by the extension of
    // the template. With MAKEFILE = named and .vcproj the file is out/named.vcproj; without an
    // extension variable it is plain out/app. A vcsubdirs project takes VCSOLUTION_EXTENSION even
    // when VCPROJ_EXTENSION is set too.
    const Case cases[] = {
        { "TEMPLATE = vcapp\nTARGET = app\nVCPROJ_EXTENSION = .vcproj\n", path("out"),
            path("out") + "/app.vcproj" },
        { "TEMPLATE = vcapp\nTARGET = app\nMAKEFILE = named\nVCPROJ_EXTENSION = .vcproj\n",
            path("out"), path("out") + "/named.vcproj" },
        { "TEMPLATE = vcapp\nTARGET = app\n", path("out"), path("out") + "/app" },
        { "TEMPLATE = vcsubdirs\nTARGET = all\nVCSOLUTION_EXTENSION = .sln\n"
          "VCPROJ_EXTENSION = .vcproj\n",
            path("out"), path("out") + "/all.sln" },
        // A file that is not a directory is taken as it is.
        { "TEMPLATE = vcapp\nTARGET = app\nVCPROJ_EXTENSION = .vcproj\n", path("out/given.txt"),
            path("out/given.txt") },
        // No name: the target in the output directory.
        { "TEMPLATE = vcapp\nTARGET = app\nVCPROJ_EXTENSION = .vcproj\n", "",
            path("") + "/app.vcproj" },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator = generatorFor(c.project);
        ZSaveFile file(fromStd(c.given));
        // The build name is passed along, but none of the expected file names contains it.
        EXPECT_TRUE(generator->openOutputFile(file, ZStringLiteral("Debug"))) << c.project;
        EXPECT_EQ(toStd(file.fileName()), c.opened) << c.project;
        file.close();
        // The empty name is resolved against Option::outputDir, which is global. It is set back
        // after each case so that a directory left by an earlier one cannot change where
        // app.vcproj is expected.
        Option::outputDir = fromStd(path(""));
    }
}

TEST_F(VcprojGeneratorTest, DefinesAndIncludePlaceholders)
{
    struct Case
    {
        const char *project;
        const char *command;
        const char *expanded;
    };
    // Ready-made defines contribute only their first value, so -DA -DB yields -DA, whereas all
    // values of the include path are joined. Defines that are worked out start with a blank each,
    // PRL_EXPORT_DEFINES before DEFINES. That is why cc$(DEFINES) becomes cc -DA -DB -DC, and why
    // a blank in the command itself leads to two blanks. Placeholder names are matched with case.
    const Case cases[] = {
        { "VCPROJ_MAKEFILE_DEFINES = -DA -DB\n", "cc $(DEFINES) x", "cc -DA x" },
        { "PRL_EXPORT_DEFINES = A\nDEFINES = B C\n", "cc$(DEFINES)", "cc -DA -DB -DC" },
        { "DEFINES = B\n", "cc $(DEFINES) $(DEFINES)", "cc  -DB  -DB" },
        { "", "cc [$(DEFINES)]", "cc []" },
        { "VCPROJ_MAKEFILE_INCPATH = -Ia -Ib\n", "cc $(INCPATH)", "cc -Ia -Ib" },
        // The include options init makes: the project's directories, then the
        // base's (the working directory and this harness's empty spec directory).
        { "INCLUDEPATH = a b\n", "cc $(INCPATH)", "cc -Ia -Ib -I. -I" },
        { "DEFINES = B\nMSVCPROJ_INCPATH = -Ia\n", "cc $(defines) $(incpath) $(Defines)",
            "cc $(defines) $(incpath) $(Defines)" },
        // The base placeholders are expanded first.
        { "DEFINES = B\n", "cc $(DEFINES) ${VORN_FILE_IN}", "cc  -DB in.c" },
    };
    for (const Case &c : cases) {
        // Each case needs its own generator, because the expansion stores the defines in the
        // project and would carry them into the next case.
        VcprojGenerator *generator
            = generatorFor(std::string("TEMPLATE = vcapp\nTARGET = t\n") + c.project);
        const ZString expanded
            = generator->replaceCompilerPlaceholders(ZString::fromLatin1(c.command),
                ZStringLiteral("in.c"), ZString(), MakefileGenerator::QuotingNone);
        EXPECT_EQ(toStd(expanded), c.expanded) << c.project << c.command;
    }

    // The defines are worked out once and kept in the project.
    VcprojGenerator *generator = generatorFor("TEMPLATE = vcapp\nTARGET = t\nDEFINES = B\n");
    // The command has no placeholder at all, yet the call already fills VCPROJ_MAKEFILE_DEFINES.
    generator->replaceCompilerPlaceholders(
        ZStringLiteral("x"), ZString(), ZString(), MakefileGenerator::QuotingNone);
    EXPECT_EQ(var(generator, "VCPROJ_MAKEFILE_DEFINES"), " -DB");
    // C is added after the defines were stored. The expansion must still give -DB alone, not -DB
    // -DC.
    generator->boundProject()->valuesRef(ProKey("DEFINES")).append(ProString("C"));
    EXPECT_EQ(toStd(generator->replaceCompilerPlaceholders(ZStringLiteral("$(DEFINES)"), ZString(),
                  ZString(), MakefileGenerator::QuotingNone)),
        " -DB");
}

// --- The real program with the test spec win32-msvc2008 ---

class VcprojGeneratorProgram : public testing::Test
{
protected:
    // Writes the sources and runs the program in the sandbox. It may be called more than once in a
    // test; the files are then replaced and the same out directory is used again.
    VornRun generate(const std::string &project)
    {
        // The cases name their build passes themselves, without the spec's
        // default of Debug and Release.
        sandbox.write("app.pro", "VORN_VC_DEFAULT_CONFIG =\n" + project);
        sandbox.write("main.cpp", "int main() { return 0; }\n");
        sandbox.makeDirs("out");
        // The -o argument is a directory, so the program itself has to form the file name,
        // app.vcproj, from the target.
        return sandbox.run(
            { "-nocache", "-spec", std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-msvc2008",
                "-o", sandbox.dir + "/out", "app.pro" });
    }

    // The files of the output directory, one per line.
    std::string outputFiles()
    {
        // The -A option also lists names that start with a dot, so a hidden leftover would make
        // the comparisons fail.
        int status = 0;
        return outputOf("ls -A '" + sandbox.dir + "/out'", &status);
    }

    VornSandbox sandbox;
};

TEST_F(VcprojGeneratorProgram, BuildPassesMergeIntoOneProject)
{
    const VornRun run = generate("TEMPLATE = vcapp\nTARGET = app\nBUILDS = Debug Release\n"
                                 "Debug.CONFIG = debug\nRelease.CONFIG = release\n"
                                 "SOURCES = main.cpp\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Two passes and the collecting run leave a single file; neither pass writes one of its own.
    EXPECT_EQ(outputFiles(), "app.vcproj\n");
    const std::string document = sandbox.read("out/app.vcproj");
    // xmllint and Python are optional. Where one is missing its checks are left out, and the plain
    // text checks still run.
    if (haveTool("xmllint")) {
        TemporaryTextFile file(document);
        EXPECT_TRUE(xmllintAccepts(file.path())) << document;
    }
    if (haveTool("python3")) {
        const std::string paths = vcprojtest::elementPaths(document);
        const std::string configurations = "VisualStudioProject/Configurations/Configuration";
        // The newline ends the match at the configuration's own line; the lines of its children go
        // on with a slash. The configurations must follow the order of BUILDS.
        const size_t debug = paths.find(configurations + "[Debug|x64]\n");
        const size_t release = paths.find(configurations + "[Release|x64]\n");
        EXPECT_NE(debug, std::string::npos) << paths;
        EXPECT_NE(release, std::string::npos) << paths;
        EXPECT_LT(debug, release) << paths;
        EXPECT_NE(paths.find("VisualStudioProject/Platforms/Platform[x64]\n"), std::string::npos);
    }
    // Only the opening brace of the GUID is compared, so the test does not depend on its value.
    EXPECT_NE(
        document.find("\tVersion=\"9,00\"\n\tName=\"app\"\n\tProjectGUID=\"{"), std::string::npos)
        << document;
}

TEST_F(VcprojGeneratorProgram, SingleBuildIsWrittenInFull)
{
    // No BUILDS and a BUILDS with one entry must lead to the same kind of file: one complete
    // project with one configuration.
    for (const char *builds : { "", "BUILDS = Debug\nDebug.CONFIG = debug\n" }) {
        const VornRun run = generate(
            std::string("TEMPLATE = vcapp\nTARGET = app\nSOURCES = main.cpp\n") + builds);
        EXPECT_EQ(run.exitCode, 0) << builds << run.err;
        EXPECT_EQ(outputFiles(), "app.vcproj\n") << builds;
        const std::string document = sandbox.read("out/app.vcproj");
        EXPECT_NE(document.find("<Configuration\n"), std::string::npos) << builds << document;
        // The first and the last match being the same position means there is exactly one
        // configuration. The newline in the pattern keeps it from matching the enclosing
        // Configurations element.
        EXPECT_EQ(document.find("<Configuration\n"), document.rfind("<Configuration\n"));
        EXPECT_NE(document.find("\tProjectGUID=\"{"), std::string::npos) << document;
        // The closing tag shows that the document was written to its end.
        EXPECT_NE(document.rfind("</VisualStudioProject>"), std::string::npos) << document;
    }
}

TEST_F(VcprojGeneratorProgram, PassOfAnotherGeneratorStopsTheWriting)
{
    // The scope holds only in the Release pass, so that pass alone names MSBUILD while the
    // collector and Debug keep the spec's generator. Although the message says ignored, the
    // refused merge ends the run with an error.
    const VornRun run = generate("TEMPLATE = vcapp\nTARGET = app\nBUILDS = Debug Release\n"
                                 "Release: MAKEFILE_GENERATOR = MSBUILD\n");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(
        run.err.find("WARNING: VcprojGenerator: Cannot merge other types of projects! (ignored)\n"),
        std::string::npos)
        << run.err;
    // No project may remain, not even one with the Debug configuration alone.
    EXPECT_EQ(outputFiles(), "");
}

} // namespace
