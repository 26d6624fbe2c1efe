// Unix makefiles written by the real program and built by GNU make with gcc and
// g++: an application that builds, runs, stays up to date and rebuilds exactly
// the objects of a touched header; static libraries split over several
// archives; versioned shared libraries with their soname and links; plugins;
// dependency files written by the compiler; an extra compiler, the install rules
// and the library meta files through a whole makefile.
#include "../metafiletesttools.h"
#include "../namedfilesbuild.h"

#include "../../vornprogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::set<std::string> words(const std::string &text)
{
    std::istringstream stream(text);
    std::set<std::string> found;
    std::string word;
    while (stream >> word)
        found.insert(word);
    return found;
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class UnixMakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *program : { "make", "gcc", "g++", "ar", "readelf" }) {
            if (!haveProgram(program))
                GTEST_SKIP() << program << " is not installed";
        }
    }

    // Writes the project and runs the program on it in the directory.
    void generate(
        const std::string &dir, const std::string &project, const std::string &name = "p.pro")
    {
        sandbox.write(dir + "/" + name, project);
        const VornRun run = sandbox.run({ "-nocache", name }, {}, dir);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // Runs make in the directory (below the sandbox) with the arguments; the
    // output, standard error included, in *output. $(VORN) and the install tool
    // are the program under test, through its launcher for a cross build.
    bool make(const std::string &dir, const std::string &arguments, std::string *output)
    {
        return commandOutput("cd " + shellQuoted(path(dir)) + " && make" + makeVornVariables() + " "
                + arguments + " 2>&1",
            output);
    }

    bool shell(const std::string &dir, const std::string &command, std::string *output)
    {
        return commandOutput("cd " + shellQuoted(path(dir)) + " && " + command + " 2>&1", output);
    }

    std::string path(const std::string &relative) const { return sandbox.dir + "/" + relative; }

    VornSandbox sandbox;
};

// --- Applications ---

TEST_F(UnixMakeTest, ApplicationBuildsRunsAndRebuildsWhatATouchedHeaderReaches)
{
    sandbox.write("app/util.h", "int answer();\n");
    sandbox.write("app/util.cpp", "#include \"util.h\"\nint answer() { return BASE + 2; }\n");
    sandbox.write("app/main.cpp",
        "#include <cstdio>\n#include \"util.h\"\nint other();\n"
        "int main() { std::printf(\"%d %d\\n\", answer(), other()); return 0; }\n");
    sandbox.write("app/other.cpp", "int other() { return 7; }\n");
    generate("app",
        "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp util.cpp other.cpp\n"
        "HEADERS = util.h\nDEFINES += BASE=40\nINCLUDEPATH += include\n");

    std::string output;
    ASSERT_TRUE(make("app", "", &output)) << output;
    ASSERT_TRUE(shell("app", "./hello", &output)) << output;
    EXPECT_EQ(output, "42 7\n");

    ASSERT_TRUE(make("app", "", &output)) << output;
    EXPECT_TRUE(contains(output, "Nothing to be done")) << output;

    // Every file of the same old time: nothing is out of date until the header
    // is touched.
    ASSERT_TRUE(shell("app", "touch -d '2001-01-01 00:00:00' *", &output)) << output;
    ASSERT_TRUE(make("app", "-q", &output)) << output;
    ASSERT_TRUE(shell("app", "touch util.h", &output)) << output;
    ASSERT_TRUE(make("app", "", &output)) << output;
    EXPECT_TRUE(contains(output, "-o main.o main.cpp")) << output;
    EXPECT_TRUE(contains(output, "-o util.o util.cpp")) << output;
    EXPECT_FALSE(contains(output, "other.o other.cpp")) << output;
    EXPECT_TRUE(contains(output, "-o hello main.o util.o other.o")) << output;

    // What make reads from the variable block.
    ASSERT_TRUE(make("app", "-p -n", &output)) << output;
    EXPECT_TRUE(contains(output, "\nDEFINES = -DBASE=40\n")) << output;
    EXPECT_TRUE(contains(output, "\nINCPATH = -Iinclude -I. -I")) << output;
    EXPECT_TRUE(contains(output, "\nOBJECTS = main.o util.o other.o\n")) << output;
    EXPECT_TRUE(contains(output, "\nTARGET = hello\n")) << output;
}

// A project in a folder whose name holds a make reference, built there and in a
// folder beside it (checkProjectInAFolderNamedWithAReference).
TEST_F(UnixMakeTest, ProjectInAFolderNamedWithAMakeReferenceRebuildsWhatItsHeadersReach)
{
    checkProjectInAFolderNamedWithAReference(
        sandbox,
        [&](const std::string &folder, const std::string &project) {
            return sandbox.run({ "-nocache", project }, {}, folder);
        },
        [&](const std::string &folder, const std::string &target, std::string *output) {
            return make(folder, target, output);
        });
}

// A digit separator (C++14) opens no character literal for the dependency scan:
// the header included after it is a prerequisite of the object, and touching it
// rebuilds the source.
TEST_F(UnixMakeTest, HeaderIncludedAfterADigitSeparatorRebuildsItsIncluder)
{
    sandbox.write("app/late.h", "#define LATE 1\n");
    sandbox.write("app/main.cpp",
        "const long big = 1'000'000;\nconst unsigned mask = 0xFF'FF;\n#include \"late.h\"\n"
        "int main() { return big == 1000000 && mask == 65535 ? LATE - 1 : 1; }\n");
    generate("app", "TEMPLATE = app\nTARGET = sep\nCONFIG += c++14\nSOURCES = main.cpp\n");
    EXPECT_TRUE(contains(sandbox.read("app/Makefile"), "main.o: main.cpp late.h"))
        << sandbox.read("app/Makefile");

    std::string output;
    ASSERT_TRUE(make("app", "", &output)) << output;
    ASSERT_TRUE(shell("app", "./sep", &output)) << output;
    ASSERT_TRUE(shell("app", "touch -d '2001-01-01 00:00:00' *", &output)) << output;
    ASSERT_TRUE(make("app", "-q", &output)) << output;
    ASSERT_TRUE(shell("app", "touch late.h", &output)) << output;
    ASSERT_TRUE(make("app", "", &output)) << output;
    EXPECT_TRUE(contains(output, "-o main.o main.cpp")) << output;
}

// With the compiler writing the dependency files, the files it writes are
// exactly those the makefile includes.
TEST_F(UnixMakeTest, CompilerWrittenDependencyFilesMatchTheIncludes)
{
    sandbox.write("app/a.h", "#define A 1\n");
    sandbox.write("app/main.cpp",
        "#include \"a.h\"\nextern \"C\" int f();\nint main() { return f() - A; }\n");
    sandbox.write("app/f.c", "int f(void) { return 1; }\n");
    generate("app",
        "TEMPLATE = app\nTARGET = t\nCONFIG += GNUmake gcc_MD_depends\nOBJECTS_DIR = obj/\n"
        "SOURCES = main.cpp f.c\n");
    const std::string makefile = sandbox.read("app/Makefile");
    EXPECT_TRUE(contains(makefile, "-MMD")) << makefile;

    std::string output;
    ASSERT_TRUE(make("app", "", &output)) << output;
    ASSERT_TRUE(shell("app", "./t", &output)) << output;

    std::set<std::string> included;
    std::istringstream lines(makefile);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("-include ", 0) == 0)
            included.insert(line.substr(9));
    }
    ASSERT_TRUE(shell("app", "find . -name '*.d' | sed 's,^\\./,,' | sort", &output)) << output;
    EXPECT_EQ(words(output), included) << makefile;
    EXPECT_EQ(included, (std::set<std::string> { "obj/main.d", "obj/f.d" }));
    EXPECT_TRUE(contains(sandbox.read("app/obj/main.d"), "a.h"));
}

// A subdirs entry whose folder holds a make reference is that folder: the top
// makefile builds, cleans and distcleans the sub-project there, built among the
// sources and in a folder beside them, and never runs the makefile of the
// folder an environment expansion would name (a bystander's, which would make
// PWNED and delete its keep file).
TEST_F(UnixMakeTest, SubdirsEntryInAFolderNamedWithAMakeReferenceIsBuiltThere)
{
    const std::string sub = "top/c$(shell touch PWNED)d";
    sandbox.write("top/top.pro", "TEMPLATE = subdirs\nSUBDIRS = \"c$(shell touch PWNED)d\"\n");
    sandbox.write(
        sub + "/c$(shell touch PWNED)d.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\n");
    sandbox.write(sub + "/main.cpp", "int main() { return 0; }\n");
    const std::string bystander
        = "first all clean distclean vorn_all:\n\ttouch PWNED\n\trm -f keep\n";
    for (const char *folder : { "top/cd", "b/cd" }) {
        sandbox.write(std::string(folder) + "/Makefile", bystander);
        sandbox.write(std::string(folder) + "/keep", "");
    }

    for (const std::string &build : { std::string("top"), std::string("b") }) {
        SCOPED_TRACE(build);
        const std::string built = build + "/c$(shell touch PWNED)d";
        const VornRun run = sandbox.run(
            { "-nocache", "-r", build == "top" ? "top.pro" : "../top/top.pro" }, {}, build);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string output;
        ASSERT_TRUE(make(build, "", &output)) << output;
        EXPECT_TRUE(sandbox.exists(built + "/app")) << output;
        ASSERT_TRUE(make(build, "clean", &output)) << output;
        EXPECT_FALSE(sandbox.exists(built + "/main.o")) << output;
        ASSERT_TRUE(make(build, "distclean", &output)) << output;
        EXPECT_FALSE(sandbox.exists(built + "/app")) << output;
        EXPECT_TRUE(sandbox.exists(build + "/cd/keep")) << output;
        EXPECT_FALSE(sandbox.exists(build + "/cd/PWNED")) << output;
        EXPECT_FALSE(sandbox.exists(build + "/PWNED")) << output;
    }
}

// --- Libraries ---

// A static library in a folder whose name holds a make reference: the
// program that links it reads its meta file there (which adds the library it
// needs in turn), not the one in the folder an environment expansion would name.
TEST_F(UnixMakeTest, MetaFileOfALibraryInAFolderNamedWithAMakeReferenceIsRead)
{
    const std::string top = "x$(shell touch PWNED)z";
    sandbox.write(top + "/bar/bar.cpp", "int bar() { return 0; }\n");
    sandbox.write(top + "/foo/foo.cpp", "int bar();\nint foo() { return bar(); }\n");
    sandbox.write(top + "/app/main.cpp", "int foo();\nint main() { return foo(); }\n");
    generate(
        top + "/bar", "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = bar\nSOURCES = bar.cpp\n");
    generate(top + "/foo",
        "TEMPLATE = lib\nCONFIG += staticlib create_prl\nTARGET = foo\nSOURCES = foo.cpp\n"
        "LIBS += -L$$PWD/../bar -lbar\n");
    sandbox.write("xz/foo/libfoo.prl", "VORN_PRL_LIBS = -lbystander\n");
    std::string output;
    for (const char *lib : { "/bar", "/foo" })
        ASSERT_TRUE(make(top + lib, "", &output)) << output;
    generate(top + "/app",
        "TEMPLATE = app\nTARGET = app\nCONFIG += link_prl\nSOURCES = main.cpp\n"
        "LIBS += -L$$PWD/../foo -lfoo\n");
    ASSERT_TRUE(make(top + "/app", "", &output)) << output;
    ASSERT_TRUE(shell(top + "/app", "./app", &output)) << output;
    EXPECT_FALSE(sandbox.exists(top + "/app/PWNED"));
}

// Twelve sources and one prebuilt object at six per archive: the last archive
// takes what the count leaves over, so every object is archived.
TEST_F(UnixMakeTest, SplitStaticLibraryHoldsEveryObject)
{
    std::string sources;
    std::set<std::string> expected;
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "s" + std::to_string(i);
        sandbox.write("lib/" + name + ".c",
            "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n");
        sources += " " + name + ".c";
        expected.insert(name + ".o");
    }
    sandbox.write("lib/extra.c", "int extra(void) { return 0; }\n");
    std::string output;
    ASSERT_TRUE(shell("lib", "gcc -c extra.c", &output)) << output;
    expected.insert("extra.o");
    generate("lib",
        "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = bar\nVORN_MAX_FILES_PER_AR = 6\n"
        "OBJCOMP = extra.o\nSOURCES ="
            + sources + "\n");

    ASSERT_TRUE(make("lib", "", &output)) << output;
    ASSERT_TRUE(shell("lib", "ls *.a", &output)) << output;
    EXPECT_EQ(words(output), (std::set<std::string> { "libbar.a", "libbar-tmp1.a" }));
    ASSERT_TRUE(shell("lib", "ar t libbar.a && ar t libbar-tmp1.a", &output)) << output;
    EXPECT_EQ(words(output), expected);
    std::vector<std::string> listed;
    std::istringstream members(output);
    for (std::string member; members >> member;)
        listed.push_back(member);
    EXPECT_EQ(listed.size(), expected.size()) << output; // none twice

    ASSERT_TRUE(make("lib", "", &output)) << output;
    EXPECT_TRUE(contains(output, "Nothing to be done")) << output;
}

TEST_F(UnixMakeTest, VersionedSharedLibraryWithItsLinksInDestdir)
{
    sandbox.write("lib/a.cpp", "int a() { return 1; }\n");
    sandbox.write("lib/b.c", "int b(void) { return 2; }\n");
    generate("lib",
        "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\nDESTDIR = out\nSOURCES = a.cpp b.c\n");

    std::string output;
    ASSERT_TRUE(make("lib", "", &output)) << output;
    ASSERT_TRUE(shell("lib", "readelf -d out/libfoo.so.1.2.3", &output)) << output;
    EXPECT_TRUE(contains(output, "Library soname: [libfoo.so.1]")) << output;
    ASSERT_TRUE(shell("lib/out", "find . -mindepth 1 -printf '%P %y %l\\n' | sort", &output));
    EXPECT_EQ(output,
        "libfoo.so l libfoo.so.1.2.3\n"
        "libfoo.so.1 l libfoo.so.1.2.3\n"
        "libfoo.so.1.2 l libfoo.so.1.2.3\n"
        "libfoo.so.1.2.3 f \n");
    // Nothing of the library is left beside the objects.
    ASSERT_TRUE(shell("lib", "ls", &output)) << output;
    EXPECT_FALSE(contains(output, "libfoo")) << output;

    ASSERT_TRUE(make("lib", "", &output)) << output;
    EXPECT_TRUE(contains(output, "Nothing to be done")) << output;

    // The archive of the same objects, on request.
    ASSERT_TRUE(make("lib", "staticlib", &output)) << output;
    ASSERT_TRUE(shell("lib", "ar t out/libfoo.a", &output)) << output;
    EXPECT_EQ(words(output), (std::set<std::string> { "a.o", "b.o" }));

    // An application links against the library through its unversioned name.
    sandbox.write("app/main.cpp", "int a();\nint main() { return a() - 1; }\n");
    generate(
        "app", "TEMPLATE = app\nTARGET = user\nSOURCES = main.cpp\nLIBS += -L../lib/out -lfoo\n");
    ASSERT_TRUE(make("app", "", &output)) << output;
    ASSERT_TRUE(shell("app", "LD_LIBRARY_PATH=../lib/out ./user", &output)) << output;
}

TEST_F(UnixMakeTest, PluginHasNoLinks)
{
    sandbox.write("plugin/p.cpp", "extern \"C\" int entry() { return 3; }\n");
    generate("plugin",
        "TEMPLATE = lib\nCONFIG += plugin\nTARGET = plug\nVERSION = 1.2.3\nDESTDIR = plugins\n"
        "SOURCES = p.cpp\n");
    std::string output;
    ASSERT_TRUE(make("plugin", "", &output)) << output;
    ASSERT_TRUE(shell("plugin/plugins", "find . -mindepth 1 -printf '%P %y\\n'", &output));
    EXPECT_EQ(output, "libplug.so f\n");
    EXPECT_FALSE(make("plugin", "staticlib", &output)) << output;
}

// --- Sections of other writers through a whole makefile ---

TEST_F(UnixMakeTest, ExtraCompilerRulesThroughTheMakefile)
{
    sandbox.write("app/main.cpp", "int generated();\nint main() { return generated() - 5; }\n");
    sandbox.write("app/gen.in", "int generated() { return 5; }\n");
    generate("app",
        "TEMPLATE = app\nTARGET = t\nSOURCES = main.cpp\nTEMPLATES = gen.in\n"
        "VORN_EXTRA_COMPILERS = copy\ncopy.input = TEMPLATES\n"
        "copy.output = ${VORN_FILE_IN_BASE}_out.cpp\n"
        "copy.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\ncopy.variable_out = SOURCES\n");

    std::string output;
    ASSERT_TRUE(make("app", "compiler_copy_make_all", &output)) << output;
    EXPECT_EQ(sandbox.read("app/gen_out.cpp"), sandbox.read("app/gen.in"));
    ASSERT_TRUE(make("app", "compiler_clean", &output)) << output;
    EXPECT_FALSE(sandbox.exists("app/gen_out.cpp"));

    // The application builds the generated source on its way.
    ASSERT_TRUE(make("app", "", &output)) << output;
    ASSERT_TRUE(shell("app", "./t", &output)) << output;
}

TEST_F(UnixMakeTest, InstallStagesTheTargetAndItsFiles)
{
    sandbox.write("app/main.cpp", "int main() { return 0; }\n");
    sandbox.write("app/README", "read me\n");
    generate("app",
        "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp\nINSTALLS += target docs\n"
        "target.path = /usr/bin\ndocs.path = /usr/share/doc/hello\ndocs.files = README\n");
    std::string output;
    ASSERT_TRUE(make("app", "", &output)) << output;
    const std::string root = path("root");
    ASSERT_TRUE(make("app", "install INSTALL_ROOT=" + shellQuoted(root), &output)) << output;
    ASSERT_TRUE(shell("", "cd root && find . -type f -printf '%P %m\\n' | sort", &output));
    EXPECT_EQ(output, "usr/bin/hello 755\nusr/share/doc/hello/README 644\n");
    ASSERT_TRUE(shell("", "root/usr/bin/hello", &output)) << output;

    ASSERT_TRUE(make("app", "uninstall INSTALL_ROOT=" + shellQuoted(root), &output)) << output;
    ASSERT_TRUE(shell("", "cd root && find . -type f", &output));
    EXPECT_EQ(output, "");
}

// "make dist" packs the project's files and nothing else: not the spec and feature
// files of the installation that every project reads, nor a file of the
// project's lists that lies outside the makefile's folder (named by an absolute
// path, or climbing out with ".."), which the copy would put outside the
// distribution folder. Nothing is written outside that folder but the archive,
// and every name is rebased onto the makefile's folder once, also with -o
// naming a folder above the project's.
TEST_F(UnixMakeTest, DistArchiveHoldsTheProjectsFilesOnly)
{
    for (const char *program : { "tar", "gzip", "find" }) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    const std::string outside = sandbox.root + "/outside.txt";
    const std::string project = "TEMPLATE = app\nTARGET = p\ninclude(../shared.pri)\n"
                                "include(local.pri)\nSOURCES = main.cpp sub/util.cpp\n"
                                "HEADERS = sub/util.h\nTRANSLATIONS = po/p_de.ts\n"
                                "VORN_EXTRA_COMPILERS = msg\nmsg.input = MESSAGES\n"
                                "msg.output = ${VORN_FILE_BASE}.msg\nmsg.commands = cp $< $@\n"
                                "msg.CONFIG = no_link\nMESSAGES = gen/hello.txt\n"
                                "DISTFILES = README $$PWD/NOTES "
        + outside + " ../shared.pri\n";
    struct Case
    {
        const char *runIn; // where vorn runs, below the sandbox
        std::vector<std::string> arguments;
        const char *makeIn; // the makefile's folder
        const char *files; // the archive's files below its top folder, sorted
    } const cases[] = {
        { "proj", { "p.pro" }, "proj",
            "NOTES\nREADME\ngen/hello.txt\nlocal.pri\nmain.cpp\np.pro\npo/p_de.ts\n"
            "sub/util.cpp\nsub/util.h\n" },
        { "proj", { "-o", "../Makefile", "p.pro" }, "",
            "proj/NOTES\nproj/README\nproj/gen/hello.txt\nproj/local.pri\nproj/main.cpp\n"
            "proj/p.pro\nproj/po/p_de.ts\nproj/sub/util.cpp\nproj/sub/util.h\nshared.pri\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::string output;
        // What the case before left: named one by one, never a pattern.
        ASSERT_TRUE(shell("", "rm -rf ../outside.txt proj shared.pri Makefile .tmp", &output))
            << output;
        sandbox.write("../outside.txt", "outside\n");
        sandbox.write("shared.pri", "DEFINES += SHARED\n");
        sandbox.write("proj/p.pro", project);
        for (const char *file :
            { "local.pri", "README", "NOTES", "gen/hello.txt", "po/p_de.ts", "sub/util.h" })
            sandbox.write(std::string("proj/") + file, "text\n");
        sandbox.write("proj/main.cpp", "int main() { return 0; }\n");
        sandbox.write("proj/sub/util.cpp", "int util() { return 1; }\n");

        std::vector<std::string> arguments = { "-nocache" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const VornRun run = sandbox.run(arguments, {}, c.runIn);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string before;
        ASSERT_TRUE(shell("..", "find . | LC_ALL=C sort", &before)) << before;

        ASSERT_TRUE(make(c.makeIn, "dist", &output)) << output;
        ASSERT_TRUE(shell(c.makeIn,
            "tar tzf p1.0.0.tar.gz | grep -v '/$' | sed 's|^p1.0.0/||' | LC_ALL=C sort", &output))
            << output;
        EXPECT_EQ(output, c.files);
        // Nothing but the archive stays.
        std::string after;
        ASSERT_TRUE(shell("..",
            "rm " + shellQuoted(path(c.makeIn) + "/p1.0.0.tar.gz") + " && find . | LC_ALL=C sort",
            &after))
            << after;
        EXPECT_EQ(after, before);
    }
}

// The files of the dist rule are those files only: a header whose name holds a
// wildcard is copied, not the bystander the shell's pattern would have matched;
// a pattern the project wrote in DISTFILES stands for the files it matches.
TEST_F(UnixMakeTest, DistArchiveNamesFilesNotPatterns)
{
    for (const char *program : { "tar", "gzip" }) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    for (const char *file : { "c[1].h", "c1.h", "notes/a.txt", "notes/b.txt" })
        sandbox.write(std::string("d/") + file, "text\n");
    sandbox.write("d/main.cpp", "int main() { return 0; }\n");
    generate("d",
        "TEMPLATE = app\nTARGET = p\nSOURCES = main.cpp\nHEADERS = c\\[1\\].h\n"
        "DISTFILES = notes/*.txt\n");
    std::string output;
    ASSERT_TRUE(make("d", "dist", &output)) << output;
    ASSERT_TRUE(shell(
        "d", "tar tzf p1.0.0.tar.gz | grep -v '/$' | sed 's|^p1.0.0/||' | LC_ALL=C sort", &output))
        << output;
    EXPECT_EQ(output, "c[1].h\nmain.cpp\nnotes/a.txt\nnotes/b.txt\np.pro\n");
}

// The meta files a library writes are prerequisites of "all", and a missing one
// is written again by the program in meta-file mode.
TEST_F(UnixMakeTest, MetaFilesArePrerequisitesOfAll)
{
    sandbox.write("lib/a.cpp", "int a() { return 1; }\n");
    generate("lib",
        "TEMPLATE = lib\nTARGET = foo\nCONFIG += create_prl create_pc create_libtool\n"
        "SOURCES = a.cpp\n");
    const std::string makefile = sandbox.read("lib/Makefile");
    std::string allLine = makefile.substr(makefile.find("\nall: ") + 1);
    allLine = allLine.substr(0, allLine.find("\n\n"));
    for (const char *file : { "libfoo.prl", "foo.pc", "libfoo.la" }) {
        EXPECT_TRUE(contains(allLine, file)) << file << "\n" << allLine;
        EXPECT_TRUE(sandbox.exists(std::string("lib/") + file)) << file;
    }

    std::string output;
    ASSERT_TRUE(make("lib", "", &output)) << output;
    ASSERT_TRUE(shell("lib", "rm libfoo.la foo.pc libfoo.prl", &output)) << output;
    ASSERT_TRUE(make("lib", "", &output)) << output;
    for (const char *file : { "libfoo.prl", "foo.pc", "libfoo.la" })
        EXPECT_TRUE(sandbox.exists(std::string("lib/") + file)) << file << "\n" << output;
}

// --- File names the shell or make read specially ---

// Each name beside main.cpp and a bystander "b.cpp" through the program, GNU make
// and g++: the compiler (a stand-in that records its arguments, then runs g++)
// gets the name as one argument, the program links and runs, a second make has
// nothing to do, clean removes the object, and the bystander keeps its text (a
// ">" read as a redirection once emptied it).
TEST_F(UnixMakeTest, SpecialCharactersInFileNamesReachTheCommandsAsOneWord)
{
    sandbox.write("cxx.sh",
        "#!/bin/sh\n{ echo '--'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
        ">>\"$ARGS_LOG\"\n"
        "exec g++ \"$@\"\n");
    std::string output;
    ASSERT_TRUE(shell("", "chmod +x cxx.sh", &output)) << output;
    const struct
    {
        const char *name;
        const char *asCompiled; // the name as the compiler gets it
    } cases[] = {
        { "a b.cpp", "a b.cpp" },
        { "a\"b.cpp", "a\"b.cpp" },
        { "a'b.cpp", "a'b.cpp" },
        { "a`b.cpp", "a`b.cpp" },
        { "a$b.cpp", "a$b.cpp" },
        { "a#b.cpp", "a#b.cpp" },
        { "#a.cpp", "./#a.cpp" },
        { "a:b.cpp", "a:b.cpp" },
        { "a(b.cpp", "a(b.cpp" },
        { "a)b.cpp", "a)b.cpp" },
        { "a&b.cpp", "a&b.cpp" },
        { "a<b.cpp", "a<b.cpp" },
        { "a>b.cpp", "a>b.cpp" },
        { "-a.cpp", "./-a.cpp" },
        { "a{b,c}.cpp", "a{b,c}.cpp" },
        { "a!b.cpp", "a!b.cpp" },
        { "a~b^c,d@e%f+g.cpp", "a~b^c,d@e%f+g.cpp" },
        { "caf\xc3\xa9.cpp", "caf\xc3\xa9.cpp" },
    };
    int index = 0;
    for (const auto &c : cases) {
        const std::string dir = "n" + std::to_string(index++);
        const std::string name = c.name;
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string compiledStem
            = std::string(c.asCompiled).substr(0, std::string(c.asCompiled).size() - 4);
        sandbox.write(dir + "/main.cpp", "int f();\nint main() { return f() - 1; }\n");
        sandbox.write(dir + "/" + name, "int f() { return 1; }\n");
        sandbox.write(dir + "/b.cpp", "// bystander\n");
        generate(dir, "TEMPLATE = app\nTARGET = hello\nSOURCES = *.cpp\n");
        const std::string log = path(dir + "/args.log");
        ASSERT_TRUE(make(
            dir, "CXX=" + shellQuoted(path("cxx.sh")) + " ARGS_LOG=" + shellQuoted(log), &output))
            << name << "\n"
            << output;

        std::vector<std::string> arguments;
        std::istringstream lines(sandbox.read(dir + "/args.log"));
        for (std::string line; std::getline(lines, line);)
            arguments.push_back(line);
        const std::vector<std::string> expected = { "-o", compiledStem + ".o", c.asCompiled };
        EXPECT_NE(std::search(arguments.begin(), arguments.end(), expected.begin(), expected.end()),
            arguments.end())
            << name << "\n"
            << sandbox.read(dir + "/args.log");
        EXPECT_EQ(sandbox.read(dir + "/b.cpp"), "// bystander\n") << name;
        ASSERT_TRUE(shell(dir, "./hello", &output)) << name << "\n" << output;

        ASSERT_TRUE(make(dir, "", &output)) << name << "\n" << output;
        EXPECT_TRUE(contains(output, "Nothing to be done")) << name << "\n" << output;
        EXPECT_TRUE(sandbox.exists(dir + "/" + stem + ".o")) << name;
        ASSERT_TRUE(make(dir, "clean", &output)) << name << "\n" << output;
        EXPECT_FALSE(sandbox.exists(dir + "/" + stem + ".o")) << name << "\n" << output;
        EXPECT_TRUE(sandbox.exists(dir + "/" + name)) << name;
    }

    // Names that make cannot hold in a rule line fail the run, naming the file
    // and the project, and leave no makefile.
    const char *const unwritable[][2] = {
        { "a;b.cpp", "a;b.o" },
        { "a|b.cpp", "a|b.o" },
        { "a=b.cpp", "a=b.o" },
        { "a\tb.cpp", "a\tb.o" },
        { "a\nb.cpp", "a\\nb.cpp" },
    };
    for (const auto &c : unwritable) {
        const std::string dir = "u" + std::to_string(index++);
        sandbox.write(dir + "/main.cpp", "int main() { return 0; }\n");
        sandbox.write(dir + "/" + c[0], "int f() { return 1; }\n");
        sandbox.write(dir + "/p.pro", "TEMPLATE = app\nTARGET = hello\nSOURCES = *.cpp\n");
        const VornRun run = sandbox.run({ "-nocache", "p.pro" }, {}, dir);
        EXPECT_EQ(run.exitCode, 5) << c[0];
        EXPECT_TRUE(contains(run.err,
            std::string("p.pro: The file name \"") + c[1]
                + "\" cannot be written into the makefile."))
            << run.err;
        EXPECT_FALSE(sandbox.exists(dir + "/Makefile")) << c[0];
    }
}

// Names that are files reach make and the shell as those files only: wildcards
// match nothing else, a "%" makes no pattern rule, and a make reference in the
// name of a file vorn found is text. One project each, through vorn, GNU make,
// the shell and g++: the program runs, a second make does nothing, and no step
// (make -n, make, make clean, make distclean) touches a bystander (a file of the
// name make or the shell would have taken) or runs a command hidden in a name.
TEST_F(UnixMakeTest, NamesThatAreFilesNameOnlyThoseFiles)
{
    // A case without a project text has its project written by -project.
    const NamedFilesCase cases[] = {
        { "wildcards in the target", "t", "TARGET = prog\\[1\\]\nSOURCES = main.cpp\n", {},
            { "prog1" }, {}, {}, "prog[1]", "" },
        { "wildcards in sources and objects", "s",
            "TARGET = app\nSOURCES = main.cpp s\\[1\\].cpp a*b.cpp q?.cpp\n",
            { "s[1].cpp", "a*b.cpp", "q?.cpp" },
            { "s1.cpp", "s1.o", "aXb.cpp", "aXb.o", "qx.cpp", "qx.o" }, {},
            { "s[1].o", "a*b.o", "q?.o" }, "app", "" },
        { "a percent in the target and a source", "p",
            "TARGET = app%1\nSOURCES = main.cpp f%1.cpp\n", { "f%1.cpp" }, {}, {}, { "f%1.o" },
            "app%1", "" },
        // The names with a "$", listed; the bystanders are the files make would
        // compile in their place.
        { "make references in listed names", "l",
            "TARGET = app\nSOURCES = main.cpp $$files(*\\$*.cpp)\n",
            { "x$(shell touch PWNED).cpp", "n$(touch X).cpp", "a$$b.cpp" },
            { "x.cpp", "n.cpp", "a.cpp" }, { "PWNED" },
            { "x$(shell touch PWNED).o", "n$(touch X).o", "a$$b.o" }, "app", "" },
        { "make references in sources named as they exist", "e",
            "TARGET = app\nSOURCES = main.cpp \"y$(shell touch PWNED).cpp\"\n",
            { "y$(shell touch PWNED).cpp" }, { "y.cpp" }, { "PWNED" },
            { "y$(shell touch PWNED).o" }, "app", "" },
        // The folder's name becomes the program's ("...)" at the end would read
        // as an archive member).
        { "a folder named with a make reference, listed by -project", "w$(shell touch PWNED).d",
            nullptr, { "z$(shell touch PWNED).cpp" }, {}, { "PWNED" },
            { "z$(shell touch PWNED).o" }, "w$(shell touch PWNED).d", "" },
        // The folders of the project hold a reference: nothing is made beside
        // them under the name an environment expansion would give.
        { "output folders below a folder named with a make reference", "f$(shell touch PWNED)",
            "TARGET = app\nSOURCES = main.cpp\nDESTDIR = $$OUT_PWD/bin\n"
            "OBJECTS_DIR = $$OUT_PWD/obj\nINCLUDEPATH += $$PWD/inc\n",
            {}, {}, { "PWNED", "../f" }, { "obj/main.o" }, "bin/app", "" },
        // Text that names no file keeps its make references.
        { "a reference in typed text", "r", "TARGET = app$(SUFFIX)\nSOURCES = main.cpp\n", {}, {},
            {}, { "main.o" }, "app2", "SUFFIX=2" },
        // Built in a folder beside the sources: the names found there keep their
        // references on the way to the build folder, however they are named.
        { "make references in listed names, built beside them", "sl",
            "TARGET = app\nSOURCES = main.cpp $$files(*\\$*.cpp)\n",
            { "x$(shell touch PWNED).cpp", "n$(touch X).cpp" }, { "x.cpp", "n.cpp" },
            { "PWNED", "../PWNED" }, { "x$(shell touch PWNED).o", "n$(touch X).o" }, "app", "",
            "build" },
        { "make references in sources named as they exist, built beside them", "se",
            "TARGET = app\nSOURCES = main.cpp \"y$(shell touch PWNED).cpp\"\n",
            { "y$(shell touch PWNED).cpp" }, { "y.cpp" }, { "PWNED", "../PWNED" },
            { "y$(shell touch PWNED).o" }, "app", "", "build" },
        // "?" matches the "$".
        { "make references in names a wildcard matches, built beside them", "sw",
            "TARGET = app\nSOURCES = main.cpp w?(*.cpp\n", { "w$(shell touch PWNED).cpp" },
            { "w.cpp" }, { "PWNED", "../PWNED" }, { "w$(shell touch PWNED).o" }, "app", "",
            "build" },
        // The folder of a pattern is named from the project's folder, not from
        // the build folder (whose own src/ is a bystander here).
        { "a wildcard with a folder, built beside it", "sf",
            "TARGET = app\nSOURCES = main.cpp src/w*.cpp\n", { "src/w1.cpp" },
            { "build/src/w1.cpp" }, {}, { "w1.o" }, "app", "", "build" },
        // An extra compiler's input and the output named after it.
        { "a make reference in an extra compiler's input", "c",
            "TARGET = app\nSOURCES = main.cpp\nGEN = $$files(d\\$*.in)\ngen.input = GEN\n"
            "gen.output = ${VORN_FILE_IN_BASE}_gen.cpp\n"
            "gen.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\ngen.variable_out = SOURCES\n"
            "VORN_EXTRA_COMPILERS += gen\n",
            { "d$(shell touch PWNED).in" }, { "d.in", "d_gen.cpp" }, { "PWNED" },
            { "d$(shell touch PWNED)_gen.o" }, "app", "" },
        { "a make reference in an extra compiler's input, built beside it", "sc",
            "TARGET = app\nSOURCES = main.cpp\nGEN = $$files(d\\$*.in)\ngen.input = GEN\n"
            "gen.output = ${VORN_FILE_IN_BASE}_gen.cpp\n"
            "gen.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\ngen.variable_out = SOURCES\n"
            "VORN_EXTRA_COMPILERS += gen\n",
            { "d$(shell touch PWNED).in" }, { "d.in" }, { "PWNED", "../PWNED", "d_gen.cpp" },
            { "d$(shell touch PWNED)_gen.o" }, "app", "", "build" },
        // The project's own rules are make text: a "%" makes a pattern rule, a
        // wildcard matches the files make finds.
        { "the project's pattern rule and wildcard", "u",
            "TARGET = app\nSOURCES = main.cpp\nVORN_EXTRA_TARGETS = gen inputs\n"
            "gen.target = %.txt\ngen.depends = %.in\ngen.commands = cp $< $@\n"
            "inputs.target = inputs.list\ninputs.depends = *.in\ninputs.commands = ls $^ > $@\n"
            "PRE_TARGETDEPS = data.txt inputs.list\n",
            {}, { "data.in" }, {}, { "main.o" }, "app", "" },
    };
    const auto generate = [&](const NamedFilesCase &c) {
        if (c.project) {
            sandbox.write(
                std::string(c.dir) + "/p.pro", std::string("TEMPLATE = app\n") + c.project);
            if (c.buildDir)
                return sandbox.run({ "-nocache", "../p.pro" }, {}, namedFilesBuildDir(c));
            return sandbox.run({ "-nocache", "p.pro" }, {}, c.dir);
        }
        const VornRun listed = sandbox.run({ "-project", "-nocache" }, {}, c.dir);
        return listed.exitCode != 0 ? listed : sandbox.run({ "-nocache" }, {}, c.dir);
    };
    const auto programRuns = [&](const NamedFilesCase &c) {
        std::string output;
        EXPECT_TRUE(shell(namedFilesBuildDir(c), "./" + shellQuoted(c.program), &output)) << output;
    };
    for (const NamedFilesCase &c : cases)
        checkNamedFilesBuild(sandbox, c, generate, programRuns);
}

// A file whose name holds a backslash, found among the sources or from a build
// folder beside them, fails the generation with the message naming it; -project
// lists it by that name, and the makefile step then refuses it the same way.
TEST_F(UnixMakeTest, FileNamesWithABackslashFailTheGeneration)
{
    const auto generate = [&](const std::string &folder, const std::string &project) {
        return sandbox.run({ "-nocache", project }, {}, folder);
    };
    const auto makeIn
        = [&](const std::string &folder, std::string *output) { return make(folder, "", output); };
    checkBackslashNamesRefused(sandbox, "in", nullptr, generate, makeIn);
    checkBackslashNamesRefused(sandbox, "beside", "build", generate, makeIn);

    sandbox.write("listed/main.cpp", "int f1();\nint main() { return f1(); }\n");
    sandbox.write("listed/a\\b.cpp", "int f1() { return 0; }\n");
    sandbox.write("listed/a/b.cpp", namedFilesBystander);
    const VornRun listed
        = sandbox.run({ "-project", "-norecursive", "-nocache", "-o", "p.pro" }, {}, "listed");
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_TRUE(contains(sandbox.read("listed/p.pro"), "SOURCES += a\\\\b.cpp main.cpp\n"))
        << sandbox.read("listed/p.pro");
    const VornRun run = sandbox.run({ "-nocache", "p.pro" }, {}, "listed");
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_TRUE(contains(
        run.err, "p.pro: The file name \"a\\b.cpp\" cannot be written into the makefile.\n"))
        << run.err;
    EXPECT_FALSE(sandbox.exists("listed/Makefile"));
}

// Included makefiles and the prerequisites of the project's rules are make text:
// a wildcard includes the files it matches, but a prerequisite that names a
// file as it is written is that file, not the files its wildcards would match.
TEST_F(UnixMakeTest, ProjectRuleTextIsMakeText)
{
    sandbox.write("i/main.cpp", "int main() { return 0; }\n");
    sandbox.write("i/a.mk", "MKX = included\n");
    sandbox.write("i/x[1].in", "x\n");
    sandbox.write("i/x1.in", "bystander\n");
    generate("i",
        "SOURCES = main.cpp\nVORN_EXTRA_INCLUDES = *.mk\nVORN_EXTRA_TARGETS = got\n"
        "got.target = got.txt\ngot.depends = x\\[1\\].in\n"
        "got.commands = echo $(MKX) \\'$^\\' > $@\n");
    std::string output;
    ASSERT_TRUE(make("i", "got.txt", &output)) << output;
    EXPECT_EQ(sandbox.read("i/got.txt"), "included x[1].in\n");
}

// A line break in a value that a makefile writes into a variable line would end
// the line there, and make would read the rest as lines of its own (a rule that
// runs a command, or "missing separator"). Each such value fails the generation
// with a message naming the variable and the project, and the makefile of the
// earlier run stays: make with it runs nothing hidden in the value. Command
// texts keep the line breaks escape_expand() puts in them.
TEST_F(UnixMakeTest, LineBreaksInVariableValuesFailTheGeneration)
{
    const std::string evil = "X\nall: pwn\npwn:\n\ttouch PWNED";
    const struct
    {
        const char *what;
        const char *project; // besides SOURCES = main.cpp
        std::vector<std::string> arguments;
        const char *message;
    } cases[] = {
        { "defines from the environment", "DEFINES += $$(EVIL)\n", {},
            "p.pro: The value of DEFINES holds a line break, which cannot be written into the "
            "makefile.\n" },
        { "flags from a file", "VORN_CXXFLAGS += $$cat(flags.txt, blob)\n", {},
            "p.pro: The value of VORN_CXXFLAGS holds a line break, which cannot be written into "
            "the makefile.\n" },
        { "an include path", "INCLUDEPATH += $$(EVIL)\n", {},
            "p.pro: The value of INCLUDEPATH holds a line break, which cannot be written into "
            "the makefile.\n" },
        { "a library", "LIBS += $$(EVIL)\n", {},
            "p.pro: The value of VORN_LIBS holds a line break, which cannot be written into the "
            "makefile.\n" },
        { "an exported variable", "NOTE = $$(EVIL)\nVORN_EXTRA_VARIABLES = NOTE\n", {},
            "p.pro: The value of NOTE holds a line break, which cannot be written into the "
            "makefile.\n" },
        { "a command-line argument", "", { "NOTE=a\nall: pwn" },
            "p.pro: A command-line argument holds a line break, which cannot be written into "
            "the makefile.\n" },
        { "the resource compiler", "VORN_RC = $$(EVIL)\n", {},
            "p.pro: The value of VORN_RC holds a line break, which cannot be written into the "
            "makefile.\n" },
        { "the strip flags", "VORN_STRIPFLAGS_APP += $$(EVIL)\n", {},
            "p.pro: The value of VORN_STRIPFLAGS_APP holds a line break, which cannot be written "
            "into the makefile.\n" },
        // Commands keep only the line breaks that go on with a tab.
        { "a link command", "VORN_POST_LINK = echo $$(EVIL)\n", {},
            "p.pro: The value of VORN_POST_LINK holds a line break, which cannot be written into "
            "the makefile.\n" },
        { "an extra target's command", "VORN_EXTRA_TARGETS = t\nt.commands = echo $$(EVIL)\n",
            {},
            "p.pro: The value of t.commands holds a line break, which cannot be written into the "
            "makefile.\n" },
        { "an install set's command",
            "INSTALLS = s\ns.path = /tmp/s\ns.extra = echo $$(EVIL)\n", {},
            "p.pro: The value of s.extra holds a line break, which cannot be written into the "
            "makefile.\n" },
        // A file name is refused by its name, as it is written.
        { "a file list", "DISTFILES += \"$$(EVIL)\"\n", {},
            "p.pro: The file name \"X\\nall: pwn\\npwn:\\n\ttouch PWNED\" cannot be written "
            "into the makefile.\n" },
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = "v" + std::to_string(index++);
        sandbox.write(dir + "/main.cpp", "int main() { return 0; }\n");
        sandbox.write(dir + "/flags.txt", "-O1");
        sandbox.write(dir + "/p.pro", std::string("SOURCES = main.cpp\n") + c.project);
        const VornRun first = sandbox.run({ "-nocache", "p.pro" }, { { "EVIL", "" } }, dir);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const std::string makefile = sandbox.read(dir + "/Makefile");

        sandbox.write(dir + "/flags.txt", "-O1\nall: pwn\npwn:\n\ttouch PWNED\n");
        std::vector<std::string> arguments = { "-nocache", "p.pro" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const VornRun run = sandbox.run(arguments, { { "EVIL", evil } }, dir);
        EXPECT_EQ(run.exitCode, 5) << run.err;
        EXPECT_TRUE(contains(run.err, c.message)) << run.err;
        EXPECT_EQ(sandbox.read(dir + "/Makefile"), makefile);
        std::string output;
        EXPECT_TRUE(make(dir, "", &output)) << output;
        EXPECT_FALSE(sandbox.exists(dir + "/PWNED")) << output;
    }

    // A field of the pkg-config file: pkg-config would read the rest as a field
    // of its own. The earlier file stays.
    sandbox.write("pc/main.cpp", "int f() { return 0; }\n");
    const std::vector<std::string> library = { "-nocache", "p.pro" };
    sandbox.write("pc/p.pro",
        "TEMPLATE = lib\nCONFIG += staticlib create_pc\nSOURCES = main.cpp\n"
        "VORN_PKGCONFIG_DESCRIPTION = A library$$(EVIL)\n");
    const VornRun first = sandbox.run(library, { { "EVIL", "" } }, "pc");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string pc = sandbox.read("pc/p.pc");
    const VornRun run = sandbox.run(library, { { "EVIL", "\nLibs.private: -lEVIL" } }, "pc");
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_TRUE(contains(run.err,
        "p.pro: The value of VORN_PKGCONFIG_DESCRIPTION holds a line break, which cannot be "
        "written into p.pc.\n"))
        << run.err;
    EXPECT_EQ(sandbox.read("pc/p.pc"), pc);
    if (haveProgram("pkg-config")) {
        std::string libs;
        EXPECT_TRUE(shell("pc", "PKG_CONFIG_PATH=. pkg-config --static --libs p", &libs)) << libs;
        EXPECT_FALSE(contains(libs, "EVIL")) << libs;
    }

    // The line breaks of escape_expand() make one command of two.
    sandbox.write("c/main.cpp", "int main() { return 0; }\n");
    generate(
        "c", "SOURCES = main.cpp\nVORN_POST_LINK = echo one$$escape_expand(\\\\n\\\\t)echo two\n");
    std::string output;
    ASSERT_TRUE(make("c", "", &output)) << output;
    EXPECT_TRUE(contains(output, "\none\n")) << output;
    EXPECT_TRUE(contains(output, "\ntwo\n")) << output;
}

} // namespace
