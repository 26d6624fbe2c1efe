// Initialisation of the Visual Studio project generator: the variables a bound
// application or library leaves for the set-up and the writers (linker version,
// include options, target, DLL copies, precompiled header), the extra compilers'
// input tables and the placeholder files written for inputs Visual Studio
// compiles itself.
#include "generators/win32/vcprojgenerator.h"

#include "../generatortesttools.h"
#include "vcprojwritertesttools.h"

#include "zfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

class VcprojGeneratorInit : public GeneratorTest
{
protected:
    void SetUp() override
    {
        Option::cppExtensions = ZStringList { ".cpp", ".cc" };
        Option::cExtensions = ZStringList { ".c" };
        Option::dirSeparator = ZStringLiteral("\\");
    }

    // The project is read alone, so OUT_PWD is given: the version resource that
    // a versioned target gets is written there.
    VcprojGenerator *generatorFor(const std::string &text)
    {
        VcprojGenerator *generator = nullptr;
        warnings = capturedStderr(
            [&] { generator = bind<VcprojGenerator>("OUT_PWD = " + path("") + "\n" + text); });
        return generator;
    }

    std::string warnings;
};

TEST_F(VcprojGeneratorInit, LinkerVersion)
{
    struct Case
    {
        const char *project;
        const char *versionFlag; // empty: none appended
    };
    const Case cases[] = {
        { "VERSION = 2.5.7\n", "/VERSION:2.5" },
        { "VERSION = 2.5\n", "/VERSION:2.5" },
        { "VERSION = 4\n", "/VERSION:4" },
        { "VERSION = 2.5.7\nVERSION_PE_HEADER = 1.0\n", "/VERSION:1.0" },
        { "VERSION_PE_HEADER = 3.1.4\n", "/VERSION:3.1.4" },
        { "", "" },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator = generatorFor(
            std::string("TEMPLATE = vcapp\nTARGET = app\nVORN_LFLAGS = /NOLOGO\n") + c.project);
        const std::string expected
            = std::string("/NOLOGO") + (*c.versionFlag ? " " : "") + c.versionFlag;
        EXPECT_EQ(var(generator, "VORN_LFLAGS"), expected) << c.project;
        generator->initProject();
        EXPECT_EQ(toStd(generator->singleProject.Configuration.linker.Version),
            *c.versionFlag ? std::string(c.versionFlag).substr(9) : "")
            << c.project;
    }
}

TEST_F(VcprojGeneratorInit, TargetAndIncludeOptions)
{
    VcprojGenerator *app = generatorFor("TEMPLATE = vcapp\nTARGET = sub/app\n"
                                        "INCLUDEPATH = inc \"with blank\" /abs/dir\n");
    // The base's own include directories follow the project's; an absolute one
    // of this host that does not exist yet is written as the existing ones are,
    // in the target's separators.
    EXPECT_EQ(var(app, "MSVCPROJ_INCPATH").substr(0, 34), "-Iinc -I\"with blank\" -I\\abs\\dir -I");
    EXPECT_EQ(var(app, "MSVCPROJ_TARGET"), "sub\\app" + var(app, "TARGET_EXT"));
    EXPECT_EQ(app->boundProject()->values(ProKey("MSVCPROJ_TARGET")).size(), 1);
    EXPECT_EQ(app->targetKind, 0);

    VcprojGenerator *lib = generatorFor("TEMPLATE = vclib\nTARGET = lib\nTARGET_EXT = .dll\n"
                                        "MSVCPROJ_TARGET = stale old\n");
    EXPECT_EQ(var(lib, "MSVCPROJ_TARGET"), "lib.dll");

    // A solution takes none of the project set-up.
    VcprojGenerator *solution = generatorFor("TEMPLATE = vcsubdirs\nTARGET = all\n"
                                             "INCLUDEPATH = inc\nVERSION = 1.2.3\n"
                                             "PRECOMPILED_HEADER = pch.h\n"
                                             "CONFIG += precompile_header\n");
    EXPECT_EQ(var(solution, "MSVCPROJ_INCPATH"), "");
    EXPECT_EQ(var(solution, "MSVCPROJ_TARGET"), "");
    EXPECT_EQ(var(solution, "VORN_LFLAGS"), "");
    EXPECT_EQ(var(solution, "HEADERS"), "");
    EXPECT_TRUE(solution->pchHeader.isEmpty());
    EXPECT_NE(solution->writer, nullptr);
}

TEST_F(VcprojGeneratorInit, DllCopiesToEachDestination)
{
    struct Case
    {
        const char *project;
        const char *command;
        const char *description;
    };
    const Case cases[] = {
        { "DLLDESTDIR = ..\\bin \"C:\\Program Files\\app\"\n",
            "copy \"$(TargetPath)\" ..\\bin\\ && copy \"$(TargetPath)\" \"C:\\Program Files\\app\"",
            "Copy lib.dll to ..\\bin\\, C:\\Program Files\\app" },
        // cmd's special characters stay inside the quoted directory, so they
        // cannot end the copy command or start another one.
        { "DLLDESTDIR = R&D \"out(x86)\" a^b\n",
            "copy \"$(TargetPath)\" \"R&D\\\\\" && copy \"$(TargetPath)\" \"out(x86)\""
            " && copy \"$(TargetPath)\" \"a^b\"",
            "Copy lib.dll to R&D\\, out(x86), a^b" },
    };
    for (const Case &c : cases) {
        VcprojGenerator *generator = generatorFor(
            std::string("TEMPLATE = vclib\nTARGET = lib\nTARGET_EXT = .dll\nCONFIG += dll\n")
            + c.project);
        const ProStringList &commands
            = generator->boundProject()->values(ProKey("MSVCPROJ_COPY_DLL"));
        ASSERT_EQ(commands.size(), 1) << c.project;
        EXPECT_EQ(toStd(commands.first()), c.command);
        EXPECT_EQ(var(generator, "MSVCPROJ_COPY_DLL_DESC"), c.description);
        EXPECT_EQ(generator->targetKind, 1);
    }

    // No copy without "dll", or without destinations.
    for (const char *project : { "DLLDESTDIR = bin\n", "CONFIG += dll\n" }) {
        VcprojGenerator *generator
            = generatorFor(std::string("TEMPLATE = vclib\nTARGET = lib\n") + project);
        EXPECT_EQ(var(generator, "MSVCPROJ_COPY_DLL"), "") << project;
        EXPECT_EQ(var(generator, "MSVCPROJ_COPY_DLL_DESC"), "") << project;
    }
}

TEST_F(VcprojGeneratorInit, StaticLibraryLinksItsResources)
{
    VcprojGenerator *generator = generatorFor("TEMPLATE = vclib\nTARGET = lib\n"
                                              "CONFIG += staticlib\nVORN_LIBS = dep.lib\n"
                                              "RES_FILE = a.res b.res\n");
    EXPECT_EQ(generator->targetKind, 2);
    EXPECT_EQ(var(generator, "VORN_LIBS"), "dep.lib a.res b.res");
}

TEST_F(VcprojGeneratorInit, PrecompiledHeader)
{
    // Without "precompile_header" the header is not used and nothing changes.
    VcprojGenerator *off = generatorFor("TEMPLATE = vcapp\nTARGET = app\n"
                                        "PRECOMPILED_HEADER = pch.h\nHEADERS = a.h\n"
                                        "SOURCES = a.cpp\n");
    EXPECT_FALSE(off->pchEnabled);
    EXPECT_EQ(var(off, "HEADERS"), "a.h");
    EXPECT_EQ(var(off, "SOURCES"), "a.cpp");
    EXPECT_EQ(var(off, "PRECOMPILED_PCH"), "");

    // A given source is compiled with the other sources, even when listed there.
    VcprojGenerator *given
        = generatorFor("TEMPLATE = vcapp\nTARGET = app\nCONFIG += precompile_header\n"
                       "PRECOMPILED_HEADER = pch.h\nPRECOMPILED_SOURCE = pch.cpp\n"
                       "HEADERS = pch.h a.h\nSOURCES = pch.cpp\nPRECOMPILED_OBJECT = x\n");
    EXPECT_TRUE(given->pchEnabled);
    EXPECT_FALSE(given->pchSourceGenerated);
    EXPECT_EQ(toStd(given->pchSource), "pch.cpp");
    EXPECT_EQ(var(given, "HEADERS"), "pch.h a.h");
    EXPECT_EQ(var(given, "SOURCES"), "pch.cpp pch.cpp");
    EXPECT_EQ(var(given, "GENERATED_SOURCES"), "");
    EXPECT_EQ(toStd(given->pchObject), "app" + toStd(Option::objExtension));
    EXPECT_EQ(toStd(given->pchFile), "app.pch");
    EXPECT_EQ(var(given, "PRECOMPILED_OBJECT"), toStd(given->pchObject));
    EXPECT_EQ(var(given, "PRECOMPILED_PCH"), "app.pch");

    // A generated source takes the first C++ extension of the run.
    VcprojGenerator *generated
        = generatorFor("TEMPLATE = vcapp\nTARGET = app\n"
                       "CONFIG += precompile_header autogen_precompile_source\n"
                       "PRECOMPILED_HEADER = inc/stable.h\nHEADERS = a.h\n");
    EXPECT_TRUE(generated->pchSourceGenerated);
    EXPECT_EQ(toStd(generated->pchSource), "inc/stable.h.cpp");
    EXPECT_EQ(toStd(generated->pchHeaderName), "stable.h");
    EXPECT_EQ(var(generated, "HEADERS"), "a.h inc/stable.h");
    EXPECT_EQ(var(generated, "GENERATED_SOURCES"), "inc/stable.h.cpp");
    EXPECT_EQ(var(generated, "SOURCES"), "");

    Option::cppExtensions.clear();
    generated = generatorFor("TEMPLATE = vcapp\nTARGET = app\n"
                             "CONFIG += precompile_header autogen_precompile_source\n"
                             "PRECOMPILED_HEADER = stable.h\n");
    EXPECT_EQ(toStd(generated->pchSource), "stable.h.cpp");

    // Neither given nor generated: no source of the header at all.
    VcprojGenerator *none = generatorFor("TEMPLATE = vcapp\nTARGET = app\n"
                                         "CONFIG += precompile_header\n"
                                         "PRECOMPILED_HEADER = stable.h\n");
    EXPECT_TRUE(none->pchEnabled);
    EXPECT_FALSE(none->pchSourceGenerated);
    EXPECT_TRUE(none->pchSource.isEmpty());
    EXPECT_EQ(var(none, "SOURCES") + var(none, "GENERATED_SOURCES"), "");
}

TEST_F(VcprojGeneratorInit, ExtraCompilerInputs)
{
    sandbox.write("app.rc", "1 ICON app.ico\n");
    sandbox.makeDirs("gen");
    sandbox.write("one.txt", "1\n");
    sandbox.write("two.txt", "2\n");
    sandbox.write("three.txt", "3\n");
    VcprojGenerator *generator
        = generatorFor("TEMPLATE = vcapp\nTARGET = app\n"
                       "VORN_EXTRA_COMPILERS = rcgen doc bundle\n"
                       "RC_INPUTS = app.rc\n"
                       "rcgen.input = RC_INPUTS\nrcgen.output = gen/${VORN_FILE_IN_BASE}.res\n"
                       "rcgen.commands = rcgen ${VORN_FILE_IN}\n"
                       "DOCS = one.txt two.txt\nMORE_DOCS = three.txt\n"
                       "doc.input = DOCS MORE_DOCS\ndoc.output = ${VORN_FILE_IN_BASE}.html\n"
                       "doc.commands = doc ${VORN_FILE_IN}\n"
                       "bundle.input = DOCS\nbundle.output = all.txt\nbundle.CONFIG = combine\n"
                       "bundle.commands = cat ${VORN_FILE_IN}\n");
    EXPECT_EQ(warnings, "");

    // The ".rc" input keeps its built-in tool; its placeholder stands for it.
    const ZString placeholder = ZStringLiteral("gen\\app.res.cbt");
    EXPECT_FALSE(generator->extraCompilerInputs.contains(ZStringLiteral("app.rc")));
    ASSERT_TRUE(generator->extraCompilerInputs.contains(placeholder));
    EXPECT_EQ(joined(generator->extraCompilerInputs.value(placeholder)), "rcgen");
    EXPECT_EQ(toStd(generator->placeholderInputs.value(placeholder)), "app.rc");
    EXPECT_EQ(generator->placeholderInputs.size(), 1);
    EXPECT_EQ(
        sandbox.read("gen/app.res.cbt"), "This is a dummy file needed to create gen/app.res\n");

    // Every input of the other compilers is theirs; a combining compiler takes
    // the first file only.
    EXPECT_EQ(
        joined(generator->extraCompilerInputs.value(ZStringLiteral("one.txt"))), "doc bundle");
    EXPECT_EQ(joined(generator->extraCompilerInputs.value(ZStringLiteral("two.txt"))), "doc");
    EXPECT_EQ(joined(generator->extraCompilerInputs.value(ZStringLiteral("three.txt"))), "doc");
    EXPECT_EQ(generator->extraCompilerInputs.size(), 4);
}

TEST_F(VcprojGeneratorInit, PlaceholderFiles)
{
    // An existing placeholder is never rewritten.
    sandbox.write("kept.res.cbt", "written by hand\n");
    VcprojGenerator *generator = generatorFor("TEMPLATE = vcapp\nTARGET = app\n");
    generator->writePlaceholderFile(ZStringLiteral("kept.res.cbt"), ZStringLiteral("kept.res"));
    EXPECT_EQ(sandbox.read("kept.res.cbt"), "written by hand\n");

    // A relative name lies below the output directory.
    sandbox.makeDirs("build");
    Option::outputDir = fromStd(path("build"));
    generator->writePlaceholderFile(ZStringLiteral("out.h.cbt"), ZStringLiteral("out.h"));
    EXPECT_EQ(sandbox.read("build/out.h.cbt"), "This is a dummy file needed to create out.h\n");

    // A file that cannot be made is reported; generation goes on.
    sandbox.makeDirs("locked");
    ::chmod(path("locked").c_str(), 0555);
    const std::string messages = capturedStderr([&] {
        generator->writePlaceholderFile(fromStd(path("locked/x.cbt")), ZStringLiteral("x"));
    });
    ::chmod(path("locked").c_str(), 0755);
    if (::geteuid() != 0) {
        EXPECT_EQ(messages, "WARNING: Cannot create '" + path("locked/x.cbt") + "'.\n");
    }
}

// The real program with the test spec win32-msvc2008: a DLL with a version (so
// its file is lib2.dll), a copy to a directory whose name cmd would otherwise
// split, and a resource script through an extra compiler.
TEST(VcprojGeneratorInitProgram, DllProjectFile)
{
    VornSandbox sandbox;
    sandbox.write("lib.pro",
        "TEMPLATE = vclib\nTARGET = lib\nCONFIG += dll\nVERSION = 2.5.7\n"
        "DLLDESTDIR = \"R&D\"\nDEFINES = LIB_BUILD\nSOURCES = lib.cpp\n"
        "RC_INPUTS = lib.rc\nrcgen.input = RC_INPUTS\n"
        "rcgen.output = ${VORN_FILE_IN_BASE}.res\nrcgen.commands = rcgen ${VORN_FILE_IN}\n"
        "VORN_EXTRA_COMPILERS += rcgen\n");
    sandbox.write("lib.cpp", "int f() { return 1; }\n");
    sandbox.write("lib.rc", "1 VERSIONINFO\n");
    sandbox.makeDirs("out");
    const VornRun run = sandbox.run(
        { "-nocache", "-spec", std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-msvc2008", "-o",
            sandbox.dir + "/out", "lib.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string document = sandbox.read("out/lib.vcproj");
    EXPECT_NE(document.find("\tVersion=\"9,00\"\n"), std::string::npos) << document;
    EXPECT_NE(document.find("ConfigurationType=\"2\""), std::string::npos) << document;
    EXPECT_NE(document.find("Version=\"2.5\""), std::string::npos) << document;
    EXPECT_NE(document.find("\"_WINDOWS,LIB_BUILD,NDEBUG\""), std::string::npos) << document;
    EXPECT_NE(
        document.find("CommandLine=\"copy &quot;$(TargetPath)&quot; &quot;R&amp;D\\\\&quot;\""),
        std::string::npos)
        << document;
    EXPECT_NE(document.find("Description=\"Copy lib2.dll to R&amp;D\\\""), std::string::npos)
        << document;
    EXPECT_EQ(sandbox.read("out/lib.res.cbt"), "This is a dummy file needed to create lib.res\n");
    if (haveTool("xmllint")) {
        TemporaryTextFile file(document);
        EXPECT_TRUE(xmllintAccepts(file.path())) << document;
    }
}

} // namespace
