// The prl file: its text as goldens, when it is written and when not, its name
// and place, values that need quoting read back through the meta-file reader, and
// a file that cannot be written.
#include "makefilefixture.h"
#include "metafiletesttools.h"

#include "../outputcapture.h"
#include "vornmetainfo.h"

#include <sys/stat.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

std::string values(const ProStringList &list)
{
    std::string text;
    for (int i = 0; i < list.size(); ++i)
        text += (i ? "|" : "") + toStd(list.at(i).toZString());
    return text;
}

class PrlFileTest : public MakefileFixture
{
protected:
    // Each project under a name of its own: the parser keeps what it read per file.
    BareUnixGenerator *library(const std::string &text)
    {
        ++reads;
        return bind<BareUnixGenerator>(
            text, reads == 1 ? "p.pro" : "p" + std::to_string(reads) + ".pro");
    }
    int reads = 0;
    std::string var(MakefileGenerator *generator, const char *name)
    {
        return values(generator->boundProject()->values(ProKey(name)));
    }
};

// A shared library: the five lines of build directory, project file, target,
// configuration and version, no library line.
TEST_F(PrlFileTest, SharedLibraryGolden)
{
    BareUnixGenerator *generator = library("TEMPLATE = lib\n"
                                           "TARGET = foo\n"
                                           "VERSION = 1.2.3\n"
                                           "LIB_TARGET = libfoo.so.1.2.3\n"
                                           "CONFIG = create_prl shared\n");
    ASSERT_TRUE(generator->writePrlFileIfWanted());
    expectGolden(sandbox.read("foo.prl"), "prl/shared.prl");
    EXPECT_EQ(var(generator, "ALL_DEPS"), "foo.prl");
    EXPECT_EQ(var(generator, "VORN_INTERNAL_PRL_FILE"), "foo.prl");
    EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), "foo.prl");
}

// A static library with every optional line; the values that need quoting come
// back unchanged through the meta-file reader.
TEST_F(PrlFileTest, StaticLibraryGoldenReadsBack)
{
    BareUnixGenerator *generator = library("TEMPLATE = lib\n"
                                           "TARGET = bar\n"
                                           "VERSION = 2.0\n"
                                           "TARGET_VERSION_EXT = .2\n"
                                           "LIB_TARGET = libbar.a\n"
                                           "CONFIG = create_prl staticlib \"with blank\"\n"
                                           "VORN_ABSOLUTE_SOURCE_PATH = /src/bar\n"
                                           "PRL_EXPORT_DEFINES = PLAIN \"GREETING=hello world\" "
                                           "HASH=$$LITERAL_HASH PRICE=$5 QUOTE=\\\"q\\\"\n"
                                           "PRL_EXPORT_CFLAGS = -pthread\n"
                                           "PRL_EXPORT_CXXFLAGS = -fno-rtti -std=c++17\n"
                                           "VORN_INTERNAL_PRL_LIBS = OWN_LIBS VORN_LIBS\n"
                                           "OWN_LIBS = -lown\n"
                                           "VORN_LIBS = -L/opt/lib -lz\n"
                                           "VORN_LIBS_PRIVATE = -lm\n");
    ASSERT_TRUE(generator->writePrlFileIfWanted());
    expectGolden(sandbox.read("bar.prl"), "prl/static.prl");

    const std::string defines
        = values(generator->boundProject()->values(ProKey("PRL_EXPORT_DEFINES")));
    ASSERT_EQ(defines, "PLAIN|GREETING=hello world|HASH=#|PRICE=$5|QUOTE=\"q\"");

    VornMetaInfo reader(generator->boundProject());
    ASSERT_TRUE(reader.readLibrary(fromStd(path("bar.prl"))));
    const struct
    {
        const char *key;
        const char *expected;
    } cases[] = {
        { "VORN_PRL_BUILD_DIR", "" }, // the sandbox, checked below
        { "VORN_PRO_INPUT", "p.pro" },
        { "VORN_PRL_SOURCE_DIR", "/src/bar" },
        { "VORN_PRL_TARGET", "libbar.a" },
        { "VORN_PRL_DEFINES", "" }, // the project's own values, checked below
        { "VORN_PRL_CFLAGS", "-pthread" },
        { "VORN_PRL_CXXFLAGS", "-fno-rtti|-std=c++17" },
        { "VORN_PRL_VERSION", ".2" },
        { "VORN_PRL_LIBS", "-lown|-L/opt/lib|-lz|-lm" },
    };
    for (const auto &entry : cases) {
        const std::string got = values(reader.variables().value(ProKey(entry.key)));
        if (std::string(entry.key) == "VORN_PRL_BUILD_DIR")
            EXPECT_EQ(got, sandbox.dir);
        else if (std::string(entry.key) == "VORN_PRL_DEFINES")
            EXPECT_EQ(got, defines);
        else
            EXPECT_EQ(got, entry.expected) << entry.key;
    }
    EXPECT_EQ(values(reader.variables().value(ProKey("VORN_PRL_CONFIG"))),
        values(generator->boundProject()->values(ProKey("CONFIG"))));
}

// A shared library lists the libraries it needs only when marked explicitlib.
TEST_F(PrlFileTest, LibraryLineOfSharedLibraries)
{
    const struct
    {
        const char *config;
        bool listed;
    } cases[] = {
        { "create_prl shared", false },
        { "create_prl shared explicitlib", true },
    };
    for (const auto &entry : cases) {
        BareUnixGenerator *generator = library(std::string("TEMPLATE = lib\nTARGET = e\n")
            + "VORN_LIBS = -lz\nVORN_LIBS_PRIVATE = -lm\nCONFIG = " + entry.config + "\n");
        ASSERT_TRUE(generator->writePrlFileIfWanted());
        const std::string text = sandbox.read("e.prl");
        // explicitlib alone does not bring in the private libraries.
        EXPECT_EQ(text.find("VORN_PRL_LIBS = -lz\n") != std::string::npos, entry.listed)
            << entry.config << "\n"
            << text;
        // As a word of a line: the build folder's path (VORN_PRL_BUILD_DIR) may
        // hold "-lm" too.
        EXPECT_EQ(text.find(" -lm"), std::string::npos) << text;
    }
}

// Which projects get a prl file; those that do not leave the three lists alone.
TEST_F(PrlFileTest, WhenWritten)
{
    const struct
    {
        const char *project;
        int runMode;
        bool written;
    } cases[] = {
        { "TEMPLATE = lib\nCONFIG += create_prl", Option::GenerateMakefile, true },
        { "TEMPLATE = vclib\nCONFIG += create_prl", Option::GenerateMakefile, true },
        { "TEMPLATE = lib\nCONFIG += create_prl", Option::GeneratePrl, true },
        { "TEMPLATE = lib\nCONFIG += create_prl", Option::GenerateProject, false },
        { "TEMPLATE = app\nCONFIG += create_prl", Option::GenerateMakefile, false },
        { "TEMPLATE = lib\nCONFIG -= create_prl", Option::GenerateMakefile, false },
        { "TEMPLATE = lib\nCONFIG += create_prl plugin", Option::GenerateMakefile, false },
        { "TEMPLATE = lib\nCONFIG += create_prl plugin static", Option::GenerateMakefile, true },
        { "TEMPLATE = lib\nCONFIG += create_prl\nVORN_FAILED_REQUIREMENTS = gui",
            Option::GenerateMakefile, false },
    };
    int index = 0;
    for (const auto &entry : cases) {
        const std::string target = "w" + std::to_string(++index);
        BareUnixGenerator *generator
            = library(std::string(entry.project) + "\nTARGET = " + target + "\n");
        Option::runMode = entry.runMode;
        EXPECT_TRUE(generator->writePrlFileIfWanted());
        Option::runMode = Option::GenerateMakefile;
        const std::string file = target + ".prl";
        EXPECT_EQ(sandbox.exists(file), entry.written) << entry.project;
        EXPECT_EQ(var(generator, "ALL_DEPS"), entry.written ? file : "") << entry.project;
        EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), entry.written ? file : "") << entry.project;
    }
}

// The name and place of the file: the bare name, and the path opened.
TEST_F(PrlFileTest, FilePath)
{
    const struct
    {
        const char *project;
        const char *bare, *opened;
    } cases[] = {
        { "TARGET = foo", "foo.prl", "foo.prl" },
        { "TARGET = foo\nDESTDIR = lib/", "foo.prl", "lib/foo.prl" },
        { "TARGET = foo.bar.baz", "foo.prl", "foo.prl" },
        { "TARGET = foo.prl", "foo.prl", "foo.prl" },
        { "TARGET = foo\nTARGET_PRL = other", "other.prl", "other.prl" },
        { "TARGET = sub/foo\nDESTDIR = lib/", "/foo.prl", "lib/foo.prl" },
        // The target's directory never puts the file at the root.
        { "TARGET = sub/foo", "/foo.prl", "foo.prl" },
        { "TARGET = foo\nVORN_BUNDLE = Foo.framework", "Foo.framework/foo.prl",
            "Foo.framework/foo.prl" },
    };
    for (const auto &entry : cases) {
        BareUnixGenerator *generator = library(std::string("TEMPLATE = lib\n") + entry.project);
        EXPECT_EQ(toStd(generator->prlFilePath(false)), entry.bare) << entry.project;
        EXPECT_EQ(toStd(generator->prlFilePath(true)), entry.opened) << entry.project;
    }
}

// With the target in a sub-directory and no DESTDIR the file is written beside
// the build and recorded under that name.
TEST_F(PrlFileTest, TargetDirectoryWithoutDestDir)
{
    BareUnixGenerator *generator
        = library("TEMPLATE = lib\nTARGET = sub/foo\nCONFIG += create_prl\n");
    ASSERT_TRUE(generator->writePrlFileIfWanted());
    EXPECT_TRUE(sandbox.exists("foo.prl"));
    EXPECT_EQ(var(generator, "VORN_INTERNAL_PRL_FILE"), "foo.prl");
}

// A prl file that cannot be opened fails the output with a message naming it,
// and nothing is recorded for it.
TEST_F(PrlFileTest, UnwritableFileIsAnError)
{
    sandbox.write("blocker", "a file where the directory should be\n");
    BareUnixGenerator *generator
        = library("TEMPLATE = lib\nTARGET = foo\nDESTDIR = blocker/\nCONFIG += create_prl\n");
    bool written = true;
    const std::string err = capturedStderr([&] { written = generator->writeOutput(); });
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("blocker/foo.prl"), std::string::npos) << err;
    EXPECT_EQ(var(generator, "ALL_DEPS"), "");
    EXPECT_EQ(var(generator, "VORN_INTERNAL_PRL_FILE"), "");
}

} // namespace

// A shadow build for a Windows target on this machine: the meta files land where
// the target lies in the build folder (below DESTDIR, in the configuration's
// folder of a Visual Studio project), the project's folder stays as it was, the
// makefile's meta-file rule names the files written, and a program of the same
// tree that links the library with link_prl reads its prl file (the library's
// own library comes with it).
TEST_F(PrlFileTest, WindowsTargetsWriteTheMetaFilesIntoTheShadowBuild)
{
    sandbox.write("s/foo.pro",
        "TEMPLATE = lib\nTARGET = foo\nCONFIG += staticlib create_prl create_pc\n"
        "SOURCES = foo.c\nLIBS += -lws2_32\n");
    sandbox.write("s/foo.c", "int foo(void) { return 4; }\n");
    sandbox.write("s/app.pro",
        "TEMPLATE = app\nTARGET = app\nCONFIG += link_prl\nSOURCES = main.c\n"
        "LIBS += -L$$OUT_PWD/$$LIBRARY_DIR -lfoo\n");
    sandbox.write("s/main.c", "int foo(void);\nint main(void) { return foo(); }\n");
    const std::map<std::string, std::string> sources = sandbox.filesBelow("s");

    const struct
    {
        std::vector<std::string> args;
        std::vector<std::string> metaFiles; // below the build folder
        const char *makefile; // the makefile with the meta-file rule, if any
        const char *rule;
        const char *libraryDir; // of the configuration the program links
        const char *program; // the program's build file of that configuration
        const char *linked; // the library's own library in it
    } cases[] = {
        { { "-spec", "win32-g++" }, { "foo.pc", "foo.prl" }, "Makefile", "\nfoo.prl foo.pc: \n", "",
            "app.out", " -lws2_32" },
        { { "-spec", "win32-g++", "DESTDIR = out" }, { "out/foo.pc", "out/foo.prl" }, "Makefile",
            "\nout/foo.prl out/foo.pc: \n", "out", "app.out", " -lws2_32" },
        { { "-spec", "win32-g++", "CONFIG += debug_and_release" },
            { "debug/foo.pc", "debug/foo.prl", "release/foo.pc", "release/foo.prl" },
            "Makefile.Release", "\nrelease/foo.prl release/foo.pc: \n", "release",
            "app.out.Release", " -lws2_32" },
        { { "-spec", "win32-msvc" }, { "foo.pc", "foo.prl" }, "Makefile", "\nfoo.prl foo.pc: \n",
            "", "app.out", " ws2_32.lib" },
        { { "-spec", "win32-msvc", "DESTDIR = out" }, { "out/foo.pc", "out/foo.prl" }, "Makefile",
            "\nout\\foo.prl out\\foo.pc: \n", "out", "app.out", " ws2_32.lib" },
        { { "-spec", "win32-msvc", "-tp", "vc" }, { "debug/foo.prl", "release/foo.prl" }, nullptr,
            nullptr, "release", "app.out", ";ws2_32.lib;" },
    };
    int index = 0;
    for (const auto &c : cases) {
        const std::string build = "b" + std::to_string(++index);
        SCOPED_TRACE(build);
        sandbox.makeDirs(build);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-nocache");
        args.push_back("../s/foo.pro");
        VornRun run = sandbox.run(args, {}, build);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        std::vector<std::string> metaFiles;
        for (const auto &file : sandbox.filesBelow(build)) {
            const std::string &name = file.first;
            if (name.size() > 3
                && (name.compare(name.size() - 4, 4, ".prl") == 0
                    || name.compare(name.size() - 3, 3, ".pc") == 0))
                metaFiles.push_back(name);
        }
        EXPECT_EQ(metaFiles, c.metaFiles);
        EXPECT_EQ(sandbox.filesBelow("s"), sources);
        if (c.makefile) {
            const std::string makefile = sandbox.read(build + "/" + c.makefile);
            EXPECT_NE(makefile.find(c.rule), std::string::npos) << makefile;
        }

        args = c.args;
        args.insert(args.begin(), { "-nocache", "-o", "app.out" });
        args.push_back(std::string("LIBRARY_DIR = ") + c.libraryDir);
        args.push_back("../s/app.pro");
        run = sandbox.run(args, {}, build);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string program = sandbox.read(build + "/" + c.program);
        EXPECT_NE(program.find(c.linked), std::string::npos) << program;
    }
}
