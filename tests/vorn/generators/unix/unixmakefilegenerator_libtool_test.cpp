// The libtool library file and the Unix meta-file writer: the file's text as a golden,
// its fields and name, which meta files the writer writes, a file that cannot be
// written, and the file as the shell and GNU libtool read it.
#include "../makefilefixture.h"
#include "../metafiletesttools.h"

#include "../../outputcapture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// The names the Unix set-up leaves for a shared library libfoo 1.2.3.
const char sharedFoo[] = "TEMPLATE = lib\n"
                         "TARGET = libfoo.so.1.2.3\n"
                         "TARGET_x = libfoo.so.1\n"
                         "TARGET_x.y.z = libfoo.so.1.2.3\n"
                         "TARGET_ = libfoo.so\n"
                         "VER_MAJ = 1\nVER_MIN = 2\nVER_PAT = 3\n";

// Most tests here call library() to bind a project text to a fresh BareUnixGenerator, call the
// writer on it, and read the result from the sandbox. All projects of one test share that sandbox,
// so a file left by one case can be seen by the next.
class LibtoolFileTest : public MakefileFixture
{
protected:
    // Each project under a name of its own: the parser keeps what it read per file.
    BareUnixGenerator *library(const std::string &text)
    {
        // The counter goes up before the name is made: the first project of a test is p.pro, the
        // second p2.pro, the third p3.pro.
        ++reads;
        return bind<BareUnixGenerator>(
            text, reads == 1 ? "p.pro" : "p" + std::to_string(reads) + ".pro");
    }
    // Writes the libtool file and reads it back from libtoolFilePath(true), the path that includes
    // DESTDIR. A failed write is reported with the project text, but the read still goes on.
    std::string written(const std::string &text)
    {
        BareUnixGenerator *generator = library(text);
        EXPECT_TRUE(generator->writeLibtoolFile()) << text;
        return sandbox.read(toStd(generator->libtoolFilePath(true)));
    }
    // The assignment of the key in the file.
    static std::string field(const std::string &file, const std::string &key)
    {
        // The newline before the key and the "=" after it make only a whole key at the start of a
        // line match. A key on the very first line of the file would not be found.
        const size_t at = file.find("\n" + key + "=");
        if (at == std::string::npos)
            return "(none)";
        // The match begins at the newline, so the text starts one further on and ends before the
        // next newline. For "\ncurrent=12\n" at 0 the next newline is at 11, and 11 - 0 - 1 = 10
        // characters give "current=12". Without a final newline the length is larger than what is
        // left, and substr() stops at the end.
        return file.substr(at + 1, file.find('\n', at + 1) - at - 1);
    }
    // Joins the values with single spaces, so a comparison with the result also checks their order
    // and that nothing is listed twice.
    std::string var(MakefileGenerator *generator, const char *name)
    {
        return toStd(generator->boundProject()->values(ProKey(name)).join(ZChar(' ')));
    }

    // Googletest makes a new fixture object for each test, so the numbering starts again with
    // every test.
    int reads = 0;
};

TEST_F(LibtoolFileTest, SharedLibraryGolden)
{
    BareUnixGenerator *generator = library(std::string(sharedFoo) + "target.path = /usr/lib\n");
    // An assertion rather than an expectation: without a written file the golden comparison below
    // would have nothing to read.
    ASSERT_TRUE(generator->writeLibtoolFile());
    expectGolden(sandbox.read("libfoo.la"), "unix/libtool/libfoo.la");
    // Writing the file also records it in the project. ALL_DEPS and VORN_DISTCLEAN are checked
    // because the makefile takes from such lists what to build and what to remove.
    EXPECT_EQ(var(generator, "ALL_DEPS"), "libfoo.la");
    EXPECT_EQ(var(generator, "VORN_DISTCLEAN"), "libfoo.la");
}

TEST_F(LibtoolFileTest, Fields)
{
    // The expected values show the rules. "current" is VER_MAJ * 10 + VER_MIN, so 2 and 15 give
    // 35, and a part that is no number counts as 0. Each entry of dependency_libs is followed by a
    // space, so the empty B after A leaves two spaces. Variables named in VORN_INTERNAL_PRL_LIBS
    // are used in place of VORN_LIBS, so -lno is absent. For libdir, VORN_LIBTOOL_LIBDIR wins over
    // target.path, and DESTDIR serves when neither is set.
    const struct
    {
        // Put after sharedFoo, so an assignment here replaces the value given there, and a case
        // states only what differs.
        const char *project;
        // The expected text is the whole assignment, key and quotes included, because field()
        // returns it that way.
        const char *key, *expected;
    } cases[] = {
        { "VER_MAJ = 2\nVER_MIN = 15", "current", "current=35" },
        { "VER_MAJ = 1\nVER_MIN = 0", "current", "current=10" },
        { "VER_MAJ = x\nVER_MIN = 4\nVER_PAT = beta", "current", "current=4" },
        { "VER_MAJ = x\nVER_MIN = 4\nVER_PAT = beta", "revision", "revision=0" },
        { "VORN_HPUX_SHLIB = 1", "library_names", "library_names='libfoo.so.1 libfoo.so'" },
        { "CONFIG += plugin\nTARGET = libplug.so", "dlname", "dlname='libplug.so'" },
        { "CONFIG += plugin\nTARGET = libplug.so", "library_names", "library_names='libplug.so'" },
        { "TARGET_x = \"lib foo.so.1\"", "dlname", "dlname='lib\\ foo.so.1'" },
        { "", "dependency_libs", "dependency_libs=' '" },
        { "VORN_LIBS = -L/opt/lib -lz", "dependency_libs", "dependency_libs='-L/opt/lib -lz '" },
        { "VORN_INTERNAL_PRL_LIBS = A B\nA = \"/my libs/liba.a\"\nVORN_LIBS = -lno",
            "dependency_libs", "dependency_libs='/my\\ libs/liba.a  '" },
        { "TARGET = libbar.so", "old_library", "old_library='libbar.a'" },
        { "VORN_LIBTOOL_LIBDIR = /opt//lib/\ntarget.path = /usr/lib", "libdir",
            "libdir='/opt/lib'" },
        { "target.path = /usr/lib", "libdir", "libdir='/usr/lib'" },
        { "DESTDIR = out/", "libdir", "libdir='out'" },
    };
    for (const auto &entry : cases) {
        // The newline ends the last assignment of the case, which its text leaves open.
        const std::string file = written(std::string(sharedFoo) + entry.project + "\n");
        EXPECT_EQ(field(file, entry.key), entry.expected) << entry.project;
    }
}

TEST_F(LibtoolFileTest, FilePath)
{
    const struct
    {
        const char *project;
        // The results of libtoolFilePath(false) and libtoolFilePath(true). They differ when
        // DESTDIR is set, which goes before a relative VORN_LIBTOOL_DESTDIR, so "lib/" and "la"
        // give lib/la/libfoo.la. An absolute VORN_LIBTOOL_DESTDIR is not put below DESTDIR.
        const char *bare, *opened;
    } cases[] = {
        { "TARGET = libfoo.so.1.2.3", "libfoo.la", "libfoo.la" },
        { "TARGET = sub/libfoo.so", "libfoo.la", "libfoo.la" },
        { "TARGET = libfoo.so\nDESTDIR = lib/", "libfoo.la", "lib/libfoo.la" },
        { "TARGET = libfoo.so\nVORN_LIBTOOL_DESTDIR = la", "la/libfoo.la", "la/libfoo.la" },
        { "TARGET = libfoo.so\nDESTDIR = lib/\nVORN_LIBTOOL_DESTDIR = la", "la/libfoo.la",
            "lib/la/libfoo.la" },
        { "TARGET = libfoo.so\nDESTDIR = lib/\nVORN_LIBTOOL_DESTDIR = @ABS@", "@ABS@/libfoo.la",
            "abs/libfoo.la" },
    };
    for (const auto &entry : cases) {
        std::string project = std::string("TEMPLATE = lib\n") + entry.project;
        std::string bare = entry.bare;
        // The sandbox folder is known only at run time, so the table holds a marker for it. The
        // project and the bare path both need the real folder, while the opened path is expected
        // relative and has no marker.
        makefilefixture::replaceAll(project, "@ABS@", path("abs"));
        makefilefixture::replaceAll(bare, "@ABS@", path("abs"));
        BareUnixGenerator *generator = library(project);
        EXPECT_EQ(toStd(generator->libtoolFilePath(false)), bare) << project;
        EXPECT_EQ(toStd(generator->libtoolFilePath(true)), entry.opened) << project;
    }
}

// The libtool and pkg-config files of a "lib" project, each when its own word
// asks for it, with or without a prl file.
TEST_F(LibtoolFileTest, MetaFilesComeEachWithTheirOwnWord)
{
    const struct
    {
        const char *project;
        // Whether each file is expected to exist after the run. The false entries matter as much
        // as the true ones: a vclib project gets its prl file only, and an app none of the three.
        bool prl, libtool, pkgconfig;
    } cases[] = {
        { "TEMPLATE = lib\nCONFIG += create_prl create_libtool create_pc", true, true, true },
        { "TEMPLATE = lib\nCONFIG += create_prl create_libtool", true, true, false },
        { "TEMPLATE = lib\nCONFIG += create_prl create_pc", true, false, true },
        { "TEMPLATE = lib\nCONFIG += create_libtool create_pc", false, true, true },
        { "TEMPLATE = lib\nCONFIG += create_pc", false, false, true },
        // A shared plugin gets no prl file, but the files its words ask for.
        { "TEMPLATE = lib\nCONFIG += plugin create_prl create_libtool create_pc", false, true,
            true },
        { "TEMPLATE = vclib\nCONFIG += create_prl create_libtool create_pc", true, false, false },
        { "TEMPLATE = app\nCONFIG += create_prl create_libtool create_pc", false, false, false },
    };
    int index = 0;
    for (const auto &entry : cases) {
        // A name for each case keeps the existence checks honest: with one shared name, a file
        // written by an earlier case would pass for one of this case.
        const std::string name = "libm" + std::to_string(++index);
        BareUnixGenerator *generator
            = library(std::string(entry.project) + "\nTARGET = " + name + ".so\n");
        EXPECT_TRUE(generator->writeMetaFiles()) << entry.project;
        EXPECT_EQ(sandbox.exists(name + ".prl"), entry.prl) << entry.project;
        EXPECT_EQ(sandbox.exists(name + ".la"), entry.libtool) << entry.project;
        // The pkg-config file drops the "lib" of the target, so libm1.so gives m1.pc beside
        // libm1.prl and libm1.la.
        EXPECT_EQ(sandbox.exists("m" + std::to_string(index) + ".pc"), entry.pkgconfig)
            << entry.project;
    }
    // The first generator belongs to the first case, which asks for all three files. They are
    // recorded in the order prl, libtool, pkg-config.
    EXPECT_EQ(var(generators.front().get(), "ALL_DEPS"), "libm1.prl libm1.la m1.pc");
    EXPECT_EQ(var(generators.front().get(), "VORN_DISTCLEAN"), "libm1.prl libm1.la m1.pc");
}

// A libtool file that cannot be written fails the meta-file writer, after a
// message naming the file; the prl file itself was written.
TEST_F(LibtoolFileTest, UnwritableFileIsAnError)
{
    // A plain file in the place of the folder makes opening blocker/libfoo.la fail for every user,
    // while missing write permission would not stop root.
    sandbox.write("blocker", "a file where the directory should be\n");
    BareUnixGenerator *generator = library("TEMPLATE = lib\nTARGET = libfoo.so\n"
                                           "CONFIG += create_prl create_libtool\n"
                                           "VORN_LIBTOOL_DESTDIR = blocker\n");
    // Starts as true, so the expectation below holds only if writeMetaFiles() really returned
    // false.
    bool written = true;
    const std::string err = capturedStderr([&] { written = generator->writeMetaFiles(); });
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("blocker/libfoo.la"), std::string::npos) << err;
    EXPECT_TRUE(sandbox.exists("libfoo.prl"));
    // Only the file that was written is recorded; the failed libtool file must not become a
    // dependency.
    EXPECT_EQ(var(generator, "ALL_DEPS"), "libfoo.prl");
}

// The file is shell text: dash reads the fields back; and GNU libtool links a
// program against the real library it describes.
TEST_F(LibtoolFileTest, ShellAndLibtoolReadTheFile)
{
    // The absolute folder serves as target.path and so becomes libdir. It has to be the real place
    // of the library, because libtool looks there when it links.
    const std::string lib = path("lib");
    sandbox.makeDirs("lib");
    BareUnixGenerator *generator = library(std::string(sharedFoo) + "target.path = " + lib
        + "\nVORN_LIBTOOL_DESTDIR = lib\nVORN_LIBS = -lm\n");
    ASSERT_TRUE(generator->writeLibtoolFile());

    std::string output;
    if (haveProgram("dash")) {
        // The slash in "./libfoo.la" is needed: without one, the shell's "." command looks for the
        // file in PATH.
        ASSERT_TRUE(commandOutput("cd " + shellQuoted(lib)
                + " && dash -c '. ./libfoo.la && printf \"%s|%s|%s|%s|%s|%s\\n\" \"$dlname\" "
                  "\"$library_names\" \"$current\" \"$revision\" \"$libdir\" "
                  "\"$dependency_libs\"' 2>&1",
            &output))
            << output;
        // Versions 1 and 2 give current 12, and VER_PAT gives revision 3. The space after -lm
        // survives because the value is quoted both in the file and in the printf arguments.
        EXPECT_EQ(
            output, "libfoo.so.1|libfoo.so.1.2.3 libfoo.so.1 libfoo.so|12|3|" + lib + "|-lm \n");
    }

    // The skip comes after the dash check, so that check still counts on a machine without libtool
    // or a compiler.
    if (!haveProgram("libtool") || !haveProgram("cc"))
        GTEST_SKIP() << "GNU libtool or a C compiler is not installed";
    sandbox.write("lib/foo.c", "int foo(void) { return 42; }\n");
    sandbox.write("main.c",
        "#include <stdio.h>\nint foo(void);\nint main(void) { printf(\"%d\\n\", foo()); return 0; "
        "}\n");
    // The soname and the two links repeat the names listed in the libtool file, which libtool and
    // the loader look up. The redirection applies to ./hello alone; the link command searched for
    // below is what libtool prints on standard output.
    const std::string build = "cd " + shellQuoted(sandbox.dir)
        + " && cc -shared -fPIC -Wl,-soname,libfoo.so.1 -o lib/libfoo.so.1.2.3 lib/foo.c"
          " && ln -s libfoo.so.1.2.3 lib/libfoo.so.1 && ln -s libfoo.so.1.2.3 lib/libfoo.so"
          " && libtool --mode=link --tag=CC cc -o hello main.c lib/libfoo.la"
          " && LD_LIBRARY_PATH=lib ./hello 2>&1";
    ASSERT_TRUE(commandOutput(build, &output)) << output;
    // libtool links the last of the library names, found in libdir.
    EXPECT_NE(output.find(" " + lib + "/libfoo.so "), std::string::npos) << output;
    // Takes the last line: the search starts before the final newline. In "link\n42\n" it finds
    // the newline at 4 and the text from 5 is "42\n". If there is no earlier newline, npos + 1
    // wraps to 0 and the whole output is compared.
    EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), "42\n") << output;
}

// "vorn -prl" on a library asking for all three meta files writes them, with the
// names the Unix set-up gives; pkg-config accepts the pkg-config file, dash reads
// the libtool file, and GNU libtool links a program against the library it names.
TEST_F(LibtoolFileTest, ProgramWritesTheThreeMetaFiles)
{
    const std::string lib = path("lib");
    sandbox.write("foo.pro",
        "TEMPLATE = lib\n"
        "TARGET = foo\n"
        "VERSION = 1.2.3\n"
        "CONFIG += create_prl create_pc create_libtool\n"
        "SOURCES = foo.c\n"
        "PRL_EXPORT_DEFINES = FOO_SHARED\n"
        "VORN_LIBS += -lm\n"
        "VORN_PKGCONFIG_PREFIX = /opt/foo\n"
        "target.path = "
            + lib + "\n");
    sandbox.write("foo.c", "int foo(void) { return 42; }\n");
    // With -prl the run writes the meta files and no makefile, which the check for "Makefile"
    // below confirms.
    const VornRun run = sandbox.run({ "-prl", "-nocache", "foo.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectGolden(sandbox.read("libfoo.prl"), "unix/libtool/program/libfoo.prl");
    expectGolden(sandbox.read("libfoo.la"), "unix/libtool/program/libfoo.la");
    expectGolden(sandbox.read("foo.pc"), "unix/libtool/program/foo.pc");
    EXPECT_FALSE(sandbox.exists("Makefile"));

    std::string output;
    if (haveProgram("pkg-config")) {
        // PKG_CONFIG_LIBDIR replaces the default search folders, so a foo.pc installed on the
        // machine cannot be found in place of the one in the sandbox.
        const std::string pkgConfig = "PKG_CONFIG_PATH=" + shellQuoted(sandbox.dir)
            + " PKG_CONFIG_LIBDIR=/nonexistent pkg-config ";
        EXPECT_TRUE(commandOutput(pkgConfig + "--validate foo 2>&1", &output)) << output;
        EXPECT_EQ(output, "");
        EXPECT_TRUE(commandOutput(pkgConfig + "--libs --cflags foo 2>&1", &output)) << output;
        // The define comes from PRL_EXPORT_DEFINES and both folders from VORN_PKGCONFIG_PREFIX.
        // The -lm of VORN_LIBS does not appear in a plain --libs.
        EXPECT_EQ(output, "-DFOO_SHARED -I/opt/foo/include -L/opt/foo/lib -lfoo \n");
    }
    if (haveProgram("dash")) {
        EXPECT_TRUE(commandOutput("cd " + shellQuoted(sandbox.dir)
                + " && dash -c '. ./libfoo.la && printf \"%s|%s|%s|%s|%s\\n\" \"$dlname\" "
                  "\"$library_names\" \"$current\" \"$revision\" \"$libdir\"' 2>&1",
            &output))
            << output;
        // libdir is the folder of target.path, not the sandbox folder in which libfoo.la itself
        // lies.
        EXPECT_EQ(output, "libfoo.so.1|libfoo.so.1.2.3 libfoo.so.1 libfoo.so|12|3|" + lib + "\n");
    }

    if (!haveProgram("libtool") || !haveProgram("cc"))
        GTEST_SKIP() << "GNU libtool or a C compiler is not installed";
    // Made only now: the run above wrote the folder's name into libfoo.la without needing it to
    // exist.
    sandbox.makeDirs("lib");
    sandbox.write("main.c",
        "#include <stdio.h>\nint foo(void);\nint main(void) { printf(\"%d\\n\", foo()); return 0; "
        "}\n");
    // No makefile was written, so the library is built by hand. It goes into lib while libfoo.la
    // stays one folder above, so the link works only if libtool follows libdir.
    const std::string build = "cd " + shellQuoted(sandbox.dir)
        + " && cc -shared -fPIC -Wl,-soname,libfoo.so.1 -o lib/libfoo.so.1.2.3 foo.c"
          " && ln -s libfoo.so.1.2.3 lib/libfoo.so.1 && ln -s libfoo.so.1.2.3 lib/libfoo.so"
          " && libtool --mode=link --tag=CC cc -o hello main.c libfoo.la"
          " && LD_LIBRARY_PATH=lib ./hello 2>&1";
    ASSERT_TRUE(commandOutput(build, &output)) << output;
    EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), "42\n") << output;
}

// A shadow build of a library that asks for its pkg-config and libtool files
// but no prl file: both are written into the build folder, "make install"
// installs them beside the library without a complaint, pkg-config accepts the
// installed pkg-config file, GNU libtool links a program against the installed
// libtool file, and "make distclean" leaves the build folder empty again.
TEST_F(LibtoolFileTest, MetaFilesWithoutAPrlFileAreWrittenAndInstalled)
{
    if (!haveProgram("make") || !haveProgram("cc"))
        GTEST_SKIP() << "make or a C compiler is not installed";
    // One folder serves as the pkg-config prefix and, with /lib added, as target.path, so the
    // installed foo.pc names the place where the library really is.
    const std::string installed = path("inst");
    sandbox.write("s/foo.pro",
        "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\nCONFIG += create_pc create_libtool\n"
        "SOURCES = foo.c\nVORN_PKGCONFIG_PREFIX = "
            + installed + "\ntarget.path = " + installed + "/lib\nINSTALLS += target\n");
    sandbox.write("s/foo.c", "int foo(void) { return 42; }\n");
    sandbox.makeDirs("b");
    const VornRun run = sandbox.run({ "-nocache", "../s/foo.pro" }, {}, "b");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(sandbox.exists("b/foo.pc"));
    EXPECT_TRUE(sandbox.exists("b/libfoo.la"));
    EXPECT_FALSE(sandbox.exists("b/libfoo.prl"));

    // Shared by the install and distclean steps, so both run with the same variables for the
    // program under test.
    const std::string make = "cd " + shellQuoted(path("b")) + " && make" + makeVornVariables();
    std::string output;
    ASSERT_TRUE(commandOutput(make + " install 2>&1", &output)) << output;
    // "cannot stat" is how the copy tools report a missing source file. It is looked for in the
    // output because make can succeed although a command complained.
    EXPECT_EQ(output.find("cannot stat"), std::string::npos) << output;
    // The installed meta files must be the same text as those in the build folder; the check below
    // does this for the libtool file.
    EXPECT_EQ(sandbox.read("inst/lib/foo.pc"), sandbox.read("b/foo.pc"));
    EXPECT_EQ(sandbox.read("inst/lib/libfoo.la"), sandbox.read("b/libfoo.la"));

    if (haveProgram("pkg-config")) {
        const std::string pkgConfig = "PKG_CONFIG_PATH=" + shellQuoted(installed + "/lib")
            + " PKG_CONFIG_LIBDIR=/nonexistent pkg-config ";
        EXPECT_TRUE(commandOutput(pkgConfig + "--validate foo 2>&1", &output)) << output;
        EXPECT_EQ(output, "");
        EXPECT_TRUE(commandOutput(pkgConfig + "--libs foo 2>&1", &output)) << output;
        EXPECT_EQ(output, "-L" + installed + "/lib -lfoo \n");
    }
    // A condition rather than a skip, because the distclean check after it must run without
    // libtool too.
    if (haveProgram("libtool")) {
        sandbox.write("main.c",
            "#include <stdio.h>\nint foo(void);\nint main(void) { printf(\"%d\\n\", foo()); "
            "return 0; }\n");
        ASSERT_TRUE(commandOutput("cd " + shellQuoted(sandbox.dir)
                + " && libtool --mode=link --tag=CC cc -o hello main.c inst/lib/libfoo.la"
                  " && LD_LIBRARY_PATH=inst/lib ./hello 2>&1",
            &output))
            << output;
        EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), "42\n") << output;
    }

    ASSERT_TRUE(commandOutput(make + " distclean 2>&1", &output)) << output;
    // Comparing with an empty map, rather than checking single names, makes any leftover file fail
    // the test and shows it in the message.
    EXPECT_EQ(sandbox.filesBelow("b"), (std::map<std::string, std::string>()));
}

} // namespace
