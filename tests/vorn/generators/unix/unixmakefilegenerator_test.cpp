// The Unix generator's set-up: the variables a bound project ends up with, path
// escaping for make, and the precompiled-header outputs among the dependencies of
// sources.
#include "../generatortesttools.h"
#include "../makefilefixture.h"

#include "generators/metamakefilegenerator.h"
#include "generators/unix/unixmakefilegenerator.h"
#include "workingdirectory.h"

#include <stdlib.h>

namespace {

// Exposes the flag the set-up sets for the writers.
class UnixGenerator : public UnixMakefileGenerator
{
public:
    using UnixMakefileGenerator::includeDepFiles;
};

// Answers no to precompiled headers, as the Xcode generator does.
class NoPchGenerator : public UnixGenerator
{
public:
    // Wins over the project text: CONFIG may still hold precompile_header, so the same text can be
    // bound to both generators and the results compared.
    bool usesPrecompiledHeaders() override { return false; }
};

// Each test writes a small project text, binds it to a new generator and compares variables as
// joined text. In that form a variable with no value and one with a single empty value look alike,
// so tests that must tell them apart look at the size of the list.
class UnixSetUpTest : public GeneratorTest
{
protected:
    // On Linux, GCC and Clang predefine unix as a macro in their GNU dialects, so this name needs
    // a strict -std=c++ mode or an undefined macro to compile.
    UnixGenerator *unix(const std::string &text) { return bind<UnixGenerator>(text, true); }
    // The variable of a project bound to a new Unix generator.
    std::string unixVar(const std::string &text, const char *name) { return var(unix(text), name); }
};

// The factory's choice for UNIX, in a child: the factory takes the project's
// settings into the run-wide options.
TEST_F(UnixSetUpTest, FactoryMakesAUnixGenerator)
{
    VornProject *project = read("MAKEFILE_GENERATOR = UNIX\nTARGET = t\n");
    // The statement runs in a child process, so the exit code is all that comes back, and an
    // EXPECT inside it would not count in the parent. Code 0 needs three things at once: the made
    // object is a Unix generator, it is bound to this very project, and VORN_ORIG_TARGET holds the
    // target, which shows that the set-up ran during creation.
    EXPECT_EXIT(
        {
            const std::unique_ptr<MakefileGenerator> generator
                = MetaMakefileGenerator::createGenerator(project, true);
            const bool bound = dynamic_cast<UnixMakefileGenerator *>(generator.get())
                && generator->boundProject() == project
                && project->first(ProKey("VORN_ORIG_TARGET")) == "t";
            exit(bound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(UnixSetUpTest, VersionParts)
{
    // Parts split from VERSION are added behind what the project set itself: 4.5 with VER_MAJ = 9
    // gives "9 4". Without a VERSION one is built from the parts, with defaults for those not set:
    // VER_PAT = 7 gives 1.0.7, and splitting that adds the 7 again, hence "7 7". Missing parts
    // become 0, a fourth part is ignored, and only the first value of VERSION is split, so "3.1
    // 7.7" gives 3, 1 and 0.
    const struct
    {
        const char *project;
        const char *version, *major, *minor, *patch;
    } cases[] = {
        { "", "1.0.0", "1", "0", "0" },
        { "VER_PAT = 7", "1.0.7", "1", "0", "7 7" },
        { "VERSION = 2", "2", "2", "0", "0" },
        { "VERSION = 1.2.3.4", "1.2.3.4", "1", "2", "3" },
        { "VERSION = 1..3", "1..3", "1", "", "3" },
        { "VERSION = 4.5\nVER_MAJ = 9", "4.5", "9 4", "5", "0" },
        { "VERSION = 3.1 7.7", "3.1 7.7", "3", "1", "0" },
    };
    for (const auto &c : cases) {
        const std::string text = std::string("TARGET = t\n") + c.project + "\n";
        UnixGenerator *generator = unix(text);
        EXPECT_EQ(var(generator, "VERSION"), c.version) << c.project;
        EXPECT_EQ(var(generator, "VER_MAJ"), c.major) << c.project;
        EXPECT_EQ(var(generator, "VER_MIN"), c.minor) << c.project;
        EXPECT_EQ(var(generator, "VER_PAT"), c.patch) << c.project;
    }
    // The part between two dots is an empty value, not a missing one.
    UnixGenerator *generator = unix("TARGET = t\nVERSION = 1..3\n");
    // The table compares joined text, where no value and one empty value both read as an empty
    // string, so only the size proves this rule.
    ASSERT_EQ(generator->boundProject()->values(ProKey("VER_MIN")).size(), 1);
}

TEST_F(UnixSetUpTest, StepsBeforeTheTemplateRunForSubdirsToo)
{
    // The text also sets the input of later steps, such as DESTDIR, LIBS and VORN_LIBDIR. The
    // empty results below therefore show that those steps did not run, and not merely that they
    // had nothing to work on.
    UnixGenerator *generator = unix("TEMPLATE = subdirs\nTARGET = top\nRC_FILE = a.rc\n"
                                    "VORN_EXTENSION_SHLIB = so\nDESTDIR = out\nLIBS = -lz\n"
                                    "VORN_LIBDIR = /l\nVORN_BUILTIN_COMPILERS = C\n");
    // With no ICON in the project, the value of RC_FILE is taken for it.
    EXPECT_EQ(var(generator, "ICON"), "a.rc");
    EXPECT_EQ(var(generator, "VORN_EXTENSION_PLUGIN"), "so");
    EXPECT_EQ(var(generator, "VORN_ORIG_TARGET"), "top");
    EXPECT_EQ(var(generator, "VER_MAJ"), "1");
    EXPECT_EQ(var(generator, "MAKEFILE"), "Makefile");
    // The base set-up ran; nothing after the template step did.
    EXPECT_EQ(var(generator, "VORN_BUILTIN_COMPILERS"), "C CXX");
    EXPECT_EQ(var(generator, "VORN_ORIG_DESTDIR"), "");
    EXPECT_EQ(var(generator, "VORN_LIBS"), "");
    EXPECT_EQ(var(generator, "VORN_APP_FLAG"), "");
    EXPECT_EQ(var(generator, "VORN_RUN_CC"), "");
    EXPECT_EQ(var(generator, "VORN_INTERNAL_PRL_LIBS"), "");
    // The default name "Makefile" is only filled in when the project names none.
    EXPECT_EQ(unixVar("TEMPLATE = subdirs\nTARGET = s\nMAKEFILE = Sub.mk\n", "MAKEFILE"), "Sub.mk");
}

TEST_F(UnixSetUpTest, IconAndPluginExtension)
{
    // ICON set by the project wins; RC_FILE is used only as a fallback.
    EXPECT_EQ(unixVar("TARGET = t\nICON = i.icns\nRC_FILE = a.rc\n", "ICON"), "i.icns");
    EXPECT_EQ(unixVar("TARGET = t\n", "ICON"), "");
    // A plug-in extension that is already set is kept, even though the shared-library extension
    // could supply one.
    EXPECT_EQ(unixVar("TARGET = t\nVORN_EXTENSION_PLUGIN = bundle\nVORN_EXTENSION_SHLIB = so\n",
                  "VORN_EXTENSION_PLUGIN"),
        "bundle");
    // Without a shared-library extension the plug-in one is one empty value.
    UnixGenerator *generator = unix("TARGET = t\n");
    const ProStringList plugin = generator->boundProject()->values(ProKey("VORN_EXTENSION_PLUGIN"));
    ASSERT_EQ(plugin.size(), 1);
    EXPECT_TRUE(plugin.at(0).isEmpty());
}

TEST_F(UnixSetUpTest, IncludedFilesBelowTheRootAreDistributed)
{
    const std::string root = path("app");
    enter("app");
    VornProject *project = read("TEMPLATE = app\nTARGET = t\n");
    project->projectSourceRoot = fromStd(root);
    project->projectBuildRoot = fromStd(path("build"));
    project->cachePath = fromStd(root + "/.vorn.cache");
    ProStringList &included = project->valuesRef(ProKey("VORN_INTERNAL_INCLUDED_FILES"));
    // Reading a project records the project file itself in this list, as the next test counts.
    // Clearing it leaves only the paths appended below, so the expected text depends on nothing
    // else.
    included.clear();
    // Each path tries one rule. common.pri and sub/deep.pri lie below the root and are named
    // relative to it. The cache file lies there too but equals cachePath and is left out, as is
    // the root without a slash. app2/other.pri starts with the same letters as the root but is in
    // another folder, so the comparison has to include the separator. elsewhere.pri is outside
    // altogether.
    for (const std::string &file : { root + "/common.pri", root + "/.vorn.cache", root, root + "/",
             path("app2/other.pri"), root + "/sub/deep.pri", path("elsewhere.pri") })
        included.append(ProString(fromStd(file)));
    // Bound by hand and not through the fixture's bind, because the roots and the list of included
    // files have to be changed between reading and binding. bindProject runs the set-up, so
    // everything it reads, the no-I/O switch included, must be in place before that call.
    UnixGenerator *generator = new UnixGenerator;
    generators.emplace_back(generator);
    generator->setNoIo(true);
    generator->bindProject(project);
    // "root/" alone names the root itself and becomes ".".
    EXPECT_EQ(var(generator, "DISTFILES"), "common.pri . sub/deep.pri");

    // Without a source root the build root is the root.
    VornProject *other = read("TEMPLATE = app\nTARGET = t\n");
    // projectSourceRoot stays empty here, which is what makes the set-up turn to the build root.
    other->projectBuildRoot = fromStd(root);
    // The whole list is replaced, so the project file recorded by reading is gone and b.pri is the
    // only candidate.
    other->valuesRef(ProKey("VORN_INTERNAL_INCLUDED_FILES"))
        = ProStringList(ProString(fromStd(root + "/b.pri")));
    UnixGenerator *second = new UnixGenerator;
    generators.emplace_back(second);
    second->setNoIo(true);
    second->bindProject(other);
    EXPECT_EQ(var(second, "DISTFILES"), "b.pri");
}

// Without a source or build root the project's own folder is the root, so the
// installation's spec and feature files stay out; the files are named from the
// project's folder, as DISTFILES is written, also when the makefile goes to
// another folder.
TEST_F(UnixSetUpTest, IncludedFilesWithoutARootAreThoseOfTheProjectsFolder)
{
    enter("app", "build");
    VornProject *project = read("TEMPLATE = app\nTARGET = t\nDISTFILES = README\n");
    // Guards the precondition of this test: if reading had filled in either root, the fallback to
    // the project's folder would not be reached.
    ASSERT_TRUE(project->projectSourceRoot.isEmpty() && project->projectBuildRoot.isEmpty());
    ProStringList &included = project->valuesRef(ProKey("VORN_INTERNAL_INCLUDED_FILES"));
    ASSERT_EQ(included.size(), 1); // the project file
    // The first path is below the project's folder app and the second beside it, so only sub/x.pri
    // may be listed.
    for (const std::string &file : { path("app/sub/x.pri"), path("shared.pri") })
        included.append(ProString(fromStd(file)));
    UnixGenerator *generator = new UnixGenerator;
    generators.emplace_back(generator);
    generator->setNoIo(true);
    generator->bindProject(project);
    // README was in DISTFILES beforehand and stays in front. p1.pro is the project file itself,
    // which reading had put in the list of included files.
    EXPECT_EQ(var(generator, "DISTFILES"), "README p1.pro sub/x.pri");
}

TEST_F(UnixSetUpTest, TemplateFlagsAndSharedOrStatic)
{
    // A library gets dll unless dll or staticlib is already there. An application loses each
    // staticlib, so "staticlib a staticlib" leaves "a", but with plugin it gains dll and keeps
    // staticlib. For other templates staticlib goes only when dll is present too. The template
    // name is compared with its case: "App" counts as neither application nor library and gets no
    // flag.
    const struct
    {
        const char *project;
        const char *appFlag, *libFlag, *config;
    } cases[] = {
        { "TEMPLATE = lib", "", "1", "dll" },
        { "TEMPLATE = lib\nCONFIG = dll x", "", "1", "dll x" },
        { "TEMPLATE = lib\nCONFIG = staticlib", "", "1", "staticlib" },
        { "TEMPLATE = app\nCONFIG = staticlib a staticlib", "1", "", "a" },
        { "TEMPLATE = app\nCONFIG = zu plugin", "1", "", "zu plugin dll" },
        { "TEMPLATE = app\nCONFIG = zu plugin staticlib", "1", "", "zu plugin staticlib dll" },
        { "TEMPLATE = aux\nCONFIG = dll staticlib", "", "", "dll" },
        { "TEMPLATE = aux\nCONFIG = staticlib", "", "", "staticlib" },
        { "TEMPLATE = App\nCONFIG = staticlib", "", "", "staticlib" },
    };
    for (const auto &c : cases) {
        const std::string text = std::string("TARGET = t\n") + c.project + "\n";
        UnixGenerator *generator = unix(text);
        EXPECT_EQ(var(generator, "VORN_APP_FLAG"), c.appFlag) << c.project;
        EXPECT_EQ(var(generator, "VORN_LIB_FLAG"), c.libFlag) << c.project;
        EXPECT_EQ(var(generator, "CONFIG"), c.config) << c.project;
    }
}

TEST_F(UnixSetUpTest, IncrementalAndPrebindFlags)
{
    // All three flags are offered to each row, so a row shows which one the set-up picks. A shared
    // library gets the incremental flag when VORN_INCREMENTAL is set and the prebind flag
    // otherwise. A static library gets neither, and nor does an application, even with dll in
    // CONFIG.
    const char *flags = "VORN_LFLAGS = -base\nVORN_LFLAGS_INCREMENTAL = -inc\n"
                        "VORN_LFLAGS_PREBIND = -prebind\n";
    const struct
    {
        const char *project;
        const char *lflags;
    } cases[] = {
        { "TEMPLATE = lib\nVORN_INCREMENTAL = 1", "-base -inc" },
        { "TEMPLATE = lib", "-base -prebind" },
        { "TEMPLATE = lib\nCONFIG = staticlib", "-base" },
        { "TEMPLATE = app\nCONFIG = dll", "-base" },
    };
    for (const auto &c : cases) {
        const std::string text = std::string("TARGET = t\n") + flags + c.project + "\n";
        EXPECT_EQ(unixVar(text, "VORN_LFLAGS"), c.lflags) << c.project;
    }
}

TEST_F(UnixSetUpTest, LibraryListStartsWithTheLinkPaths)
{
    // The quotes make "/usr/my libs" one value with a blank in it, which shows whether each use of
    // the directory escapes it.
    const char *common = "TEMPLATE = app\nTARGET = t\nVORN_LIBS = -lspec\nLIBS = -lproject\n"
                         "LIBS_PRIVATE = -lhidden\nVORN_LIBDIR = \"/usr/my libs\" /opt\n"
                         "VORN_LIBDIR_POST = /post\nVORN_LIBDIR_FLAGS = -L/preset\n"
                         "VORN_FRAMEWORKPATH = /fw\nVORN_INCDIR = /inc\nVORN_INCDIR_POST = /ipost\n"
                         "INCLUDEPATH = own\n";
    // The order matters to the linker, which searches -L directories from left to right: preset
    // flags first, then VORN_LIBDIR, then VORN_LIBDIR_POST. After the paths come the libraries of
    // VORN_LIBS and then those of LIBS.
    UnixGenerator *plain = unix(common);
    EXPECT_EQ(
        var(plain, "VORN_LIBS"), "-L/preset -L/usr/my\\ libs -L/opt -L/post -lspec -lproject");
    // LIBS_PRIVATE is collected in a variable of its own and must not show up in VORN_LIBS above.
    EXPECT_EQ(var(plain, "VORN_LIBS_PRIVATE"), "-lhidden");
    // Framework paths become flags only with mac in CONFIG, although VORN_FRAMEWORKPATH is set
    // here as well.
    EXPECT_EQ(var(plain, "VORN_FRAMEWORKPATH_FLAGS"), "");
    // "own /inc /ipost" is 15 characters long. Only that start is compared, so the check fixes the
    // order of these three and leaves open what follows them.
    EXPECT_EQ(var(plain, "INCLUDEPATH").substr(0, 15), "own /inc /ipost");

    UnixGenerator *mac = unix(std::string(common) + "CONFIG = mac\n");
    EXPECT_EQ(
        var(mac, "VORN_LIBS"), "-L/preset -L/usr/my\\ libs -L/opt -L/post -F/fw -lspec -lproject");

    // With rpath_libdirs every library directory gets a run-path flag, unescaped.
    UnixGenerator *runPaths
        = unix(std::string(common) + "CONFIG = rpath_libdirs\nVORN_LFLAGS_RPATH = -Wl,-rpath,\n");
    // /preset is missing from the result: it was given as a finished flag in VORN_LIBDIR_FLAGS,
    // and only the directories of VORN_LIBDIR and VORN_LIBDIR_POST get run paths.
    EXPECT_EQ(
        var(runPaths, "VORN_LFLAGS"), "-Wl,-rpath,/usr/my libs -Wl,-rpath,/opt -Wl,-rpath,/post");
}

TEST_F(UnixSetUpTest, RunPaths)
{
    // Paths that start with a slash, $ORIGIN or @loader_path are used as they are. Others are put
    // behind the base, with the -rel flag once in front: ". lib" with /base gives /base and
    // /base/lib. "$(DIR)/x" counts as relative, and its make variable stays unescaped. $ORIGIN
    // becomes \$$ORIGIN because make turns $$ into $ and the backslash then stops the shell from
    // expanding it.
    const struct
    {
        const char *runPaths;
        // An empty base stands for a platform without relative run paths: each relative entry is
        // reported and dropped, while absolute ones in the same list still get their flag.
        const char *base;
        const char *lflags;
        const char *error;
    } cases[] = {
        { "/abs \"/with blank\"", "", "-R/abs -R/with\\ blank", "" },
        { "$ORIGIN/lib", "", "-R\\$$ORIGIN/lib", "" },
        { "@loader_path/x", "", "-R@loader_path/x", "" },
        { ". lib", "/base", "-rel -R/base -R/base/lib", "" },
        { "lib", "$ORIGIN", "-rel -R\\$$ORIGIN/lib", "" },
        { "$(DIR)/x", "/b", "-rel -R/b/$(DIR)/x", "" },
        { "rel /abs other", "", "-R/abs",
            "Error: This platform does not support relative paths in VORN_RPATHDIR (rel)\n"
            "Error: This platform does not support relative paths in VORN_RPATHDIR (other)\n" },
    };
    for (const auto &c : cases) {
        const std::string text = std::string("TARGET = t\nVORN_LFLAGS_RPATH = -R\n")
            + "VORN_LFLAGS_REL_RPATH = -rel\nVORN_RPATHDIR = " + c.runPaths
            + "\nVORN_REL_RPATH_BASE = " + c.base + "\n";
        std::string lflags;
        // Binding both prints the errors and sets the flags, so it runs once inside the capture
        // and passes the flags out through lflags.
        const std::string error = capturedStderr([&] { lflags = unixVar(text, "VORN_LFLAGS"); });
        EXPECT_EQ(lflags, c.lflags) << c.runPaths;
        EXPECT_EQ(error, c.error) << c.runPaths;
    }
    // Without the run-path flag there is nothing to report.
    EXPECT_EQ(capturedStderr([&] { unix("TARGET = t\nVORN_RPATHDIR = rel\n"); }), "");

    // Link-time run paths are made absolute against the working directory.
    const std::string linkTime
        = unixVar("TARGET = t\nVORN_LFLAGS_RPATHLINK = -L=\n"
                  "VORN_RPATHLINKDIR = /a sub\nVORN_RPATHLINKDIR_POST = /p\n",
            "VORN_LFLAGS");
    // The flag is joined to each path without a blank. Only "sub" is relative, so only it gets the
    // working directory in front; the _POST entry comes last.
    EXPECT_EQ(linkTime, "-L=/a -L=" + toStd(currentDirectory()) + "/sub -L=/p");
}

TEST_F(UnixSetUpTest, CompilerWritesDependencies)
{
    // Both conditions are needed, GNUmake in CONFIG and a flag in VORN_CFLAGS_DEPS; the next two
    // lines each take one away. With the subdirs template both are given, but the set-up ends
    // before the step that sets the flag.
    EXPECT_TRUE(unix("TARGET = t\nCONFIG = GNUmake\nVORN_CFLAGS_DEPS = -M\n")->includeDepFiles);
    EXPECT_FALSE(unix("TARGET = t\nCONFIG = GNUmake\n")->includeDepFiles);
    EXPECT_FALSE(unix("TARGET = t\nVORN_CFLAGS_DEPS = -M\n")->includeDepFiles);
    EXPECT_FALSE(unix("TEMPLATE = subdirs\nTARGET = s\nCONFIG = GNUmake\nVORN_CFLAGS_DEPS = -M\n")
                     ->includeDepFiles);
}

TEST_F(UnixSetUpTest, CompileCommands)
{
    // An empty output flag makes the command end in "$obj $src" after one blank.
    VornProject *project = read("TARGET = t\n");
    // One empty value differs from no value: with the variable unset, as in the second half of
    // this test, the command gets "-o". The value is put in directly so that the list holds
    // exactly one empty entry.
    project->valuesRef(ProKey("VORN_CC_O_FLAG")) = ProStringList(ProString(""));
    UnixGenerator *bare = new UnixGenerator;
    generators.emplace_back(bare);
    bare->setNoIo(true);
    bare->bindProject(project);
    EXPECT_EQ(var(bare, "VORN_RUN_CC"), "$(CC) -c $(CFLAGS) $(INCPATH) $obj $src");
    // The _IMP commands use make's automatic variables, $@ for the target and $< for the first
    // prerequisite, in place of $obj and $src. They are quoted because make inserts the names as
    // they are, blanks included.
    EXPECT_EQ(var(bare, "VORN_RUN_CC_IMP"), "$(CC) -c $(CFLAGS) $(INCPATH) \"$@\" \"$<\"");
    EXPECT_EQ(var(bare, "VORN_RUN_CXX"), "$(CXX) -c $(CXXFLAGS) $(INCPATH) $obj $src");

    // VORN_COMPILE_FLAG replaces the default -c altogether, so it has to bring its own -c.
    UnixGenerator *generator
        = unix("TARGET = t\nCONFIG = objective_c\nVORN_COMPILE_FLAG = -c -pipe\n"
               "VORN_RUN_CXX = mine\n");
    EXPECT_EQ(var(generator, "VORN_BUILTIN_COMPILERS"), "C CXX OBJC OBJCXX");
    EXPECT_EQ(var(generator, "VORN_RUN_CC"), "$(CC) -c -pipe $(CFLAGS) $(INCPATH) -o $obj $src");
    // A command the project sets is kept, yet it affects nothing else: VORN_RUN_CXX_IMP and
    // VORN_RUN_OBJCXX below are still built from the usual pieces and not from "mine".
    EXPECT_EQ(var(generator, "VORN_RUN_CXX"), "mine");
    EXPECT_EQ(var(generator, "VORN_RUN_CXX_IMP"),
        "$(CXX) -c -pipe $(CXXFLAGS) $(INCPATH) -o \"$@\" \"$<\"");
    EXPECT_EQ(var(generator, "VORN_RUN_OBJC"), "$(CC) -c -pipe $(CFLAGS) $(INCPATH) -o $obj $src");
    EXPECT_EQ(
        var(generator, "VORN_RUN_OBJCXX"), "$(CXX) -c -pipe $(CXXFLAGS) $(INCPATH) -o $obj $src");
}

// The precompile flags of every style, with each placeholder the flags can hold.
TEST_F(UnixSetUpTest, PrecompiledHeaderFlags)
{
    const char *flags = "VORN_CFLAGS_USE_PRECOMPILE = "
                        "IN=${VORN_PCH_INPUT} BASE=${VORN_PCH_OUTPUT_BASE} "
                        "OUT=${VORN_PCH_OUTPUT} X=${VORN_PCH_OUTPUT_x86_64} "
                        "A=${VORN_PCH_OUTPUT_arm64}\n";
    // By default the output is a folder, app.gch, with one file for each language, here c. The
    // clang style uses app/c plus the extension, but its architecture placeholders leave out a
    // plain extension: OUT=app/c.pch, X=app/c. The icc style makes one file, app.pchi, and wins
    // when both styles are set. Placeholders of architectures not in VORN_PCH_ARCHS stay as they
    // are. ${VORN_PCH_ARCH} is filled in only for the placeholders of one architecture. A slash is
    // added to PRECOMPILED_DIR only if it has none.
    const struct
    {
        const char *project;
        const char *flags;
    } cases[] = {
        { "VORN_PCH_OUTPUT_EXT = .gch",
            "IN=my\\ pch.h BASE=app OUT=app.gch/c X=${VORN_PCH_OUTPUT_x86_64} "
            "A=${VORN_PCH_OUTPUT_arm64}" },
        { "VORN_PCH_OUTPUT_EXT = .gch\nVORN_PCH_ARCHS = x86_64 arm64",
            "IN=my\\ pch.h BASE=app OUT=app.gch/c X=app.gch/c A=app.gch/c" },
        { "CONFIG += clang_pch_style\nVORN_PCH_OUTPUT_EXT = .pch\nVORN_PCH_ARCHS = x86_64 arm64",
            "IN=my\\ pch.h BASE=app OUT=app/c.pch X=app/c A=app/c" },
        { "CONFIG += clang_pch_style\nVORN_PCH_OUTPUT_EXT = _${VORN_PCH_ARCH}.pch\n"
          "VORN_PCH_ARCHS = x86_64 arm64",
            "IN=my\\ pch.h BASE=app OUT=app/c_${VORN_PCH_ARCH}.pch X=app/c_x86_64 A=app/c_arm64" },
        { "CONFIG += icc_pch_style clang_pch_style\nVORN_PCH_OUTPUT_EXT = .pchi",
            "IN=my\\ pch.h BASE=app OUT=app.pchi X=${VORN_PCH_OUTPUT_x86_64} "
            "A=${VORN_PCH_OUTPUT_arm64}" },
        { "CONFIG += icc_pch_style\nVORN_PCH_OUTPUT_EXT = .${VORN_PCH_ARCH}.pchi\n"
          "VORN_PCH_ARCHS = x86_64",
            "IN=my\\ pch.h BASE=app OUT=app.${VORN_PCH_ARCH}.pchi X=app.x86_64.pchi "
            "A=${VORN_PCH_OUTPUT_arm64}" },
        { "PRECOMPILED_DIR = pch\nVORN_PCH_OUTPUT_EXT = .gch",
            "IN=my\\ pch.h BASE=pch/app OUT=pch/app.gch/c X=${VORN_PCH_OUTPUT_x86_64} "
            "A=${VORN_PCH_OUTPUT_arm64}" },
        { "PRECOMPILED_DIR = \"my pch/\"\nVORN_PCH_OUTPUT_EXT = .gch",
            "IN=my\\ pch.h BASE=my\\ pch/app OUT=my\\ pch/app.gch/c "
            "X=${VORN_PCH_OUTPUT_x86_64} A=${VORN_PCH_OUTPUT_arm64}" },
    };
    for (const auto &c : cases) {
        // The row's text comes last because some rows use CONFIG +=, which must add to the CONFIG
        // line written here; a plain assignment after it would drop precompile_header.
        const std::string text = std::string("TARGET = app\nCONFIG = precompile_header\n")
            + "PRECOMPILED_HEADER = \"my pch.h\"\n" + flags + c.project + "\n";
        EXPECT_EQ(unixVar(text, "VORN_RUN_CC"),
            std::string("$(CC) -c ") + c.flags + " $(CFLAGS) $(INCPATH) -o $obj $src")
            << c.project;
    }
}

TEST_F(UnixSetUpTest, NoPrecompileFlagsWithoutPrecompiledHeaders)
{
    // The C++ variable is used here, while the test above covers the C one: each language reads
    // its own precompile flags.
    const char *project = "TARGET = app\nCONFIG = precompile_header\nPRECOMPILED_HEADER = p.h\n"
                          "VORN_CXXFLAGS_USE_PRECOMPILE = -include app\n";
    EXPECT_EQ(var(unix(project), "VORN_RUN_CXX"),
        "$(CXX) -c -include app $(CXXFLAGS) $(INCPATH) -o $obj $src");
    // The set-up asks the virtual operation: a generator that answers no gets none.
    EXPECT_EQ(var(bind<NoPchGenerator>(project, true), "VORN_RUN_CXX"),
        "$(CXX) -c $(CXXFLAGS) $(INCPATH) -o $obj $src");
    // CONFIG alone is not enough. Without a PRECOMPILED_HEADER the flags are left out, and no
    // second blank stays behind where they would have stood.
    EXPECT_EQ(unixVar("TARGET = app\nCONFIG = precompile_header\n"
                      "VORN_CXXFLAGS_USE_PRECOMPILE = -include app\n",
                  "VORN_RUN_CXX"),
        "$(CXX) -c $(CXXFLAGS) $(INCPATH) -o $obj $src");
}

TEST_F(UnixSetUpTest, Bundles)
{
    // Bundles need mac in CONFIG. Where none applies, a stale VORN_BUNDLE and location are
    // cleared, so later steps cannot take them for real; the same holds for the outer pass over
    // BUILDS, while build_pass gets its bundle. ".app" is added only if the name lacks it: app and
    // app.app both give app.app. A bundle name set by the project replaces the target, and a given
    // location is kept. Static libraries make no framework, and a plug-in makes a bundle only with
    // plugin_bundle.
    const struct
    {
        const char *project;
        const char *bundle, *location, *extension;
    } cases[] = {
        { "TEMPLATE = app\nTARGET = app\nCONFIG = mac app_bundle", "app.app", "Contents/MacOS",
            "" },
        { "TEMPLATE = app\nTARGET = app.app\nCONFIG = mac app_bundle", "app.app", "Contents/MacOS",
            "" },
        { "TEMPLATE = app\nTARGET = app\nCONFIG = mac app_bundle\n"
          "VORN_APPLICATION_BUNDLE_NAME = Nice\nVORN_BUNDLE_LOCATION = Here",
            "Nice.app", "Here", "" },
        { "TEMPLATE = app\nTARGET = app\nCONFIG = app_bundle\nVORN_BUNDLE = stale\n"
          "VORN_BUNDLE_LOCATION = stale",
            "", "", "" },
        { "TEMPLATE = app\nTARGET = app\nCONFIG = mac app_bundle\nBUILDS = Debug\n"
          "VORN_BUNDLE = stale",
            "", "", "" },
        { "TEMPLATE = app\nTARGET = app\nCONFIG = mac app_bundle build_pass\nBUILDS = Debug",
            "app.app", "Contents/MacOS", "" },
        { "TEMPLATE = lib\nTARGET = x\nCONFIG = mac bundle\nVORN_BUNDLE_EXTENSION = .kext\n"
          "VORN_BUNDLE_NAME = Driver",
            "Driver.kext", "", ".kext" },
        { "TEMPLATE = lib\nTARGET = Kit\nCONFIG = mac lib_bundle", "Kit.framework", "",
            ".framework" },
        { "TEMPLATE = lib\nTARGET = Kit\nCONFIG = mac lib_bundle\n"
          "VORN_FRAMEWORK_BUNDLE_NAME = Tool\nVORN_BUNDLE_LOCATION = kept",
            "Tool.framework", "kept", ".framework" },
        { "TEMPLATE = lib\nTARGET = Kit\nCONFIG = mac lib_bundle staticlib\nVORN_BUNDLE = s\n"
          "VORN_BUNDLE_LOCATION = s",
            "", "", "" },
        { "TEMPLATE = lib\nTARGET = p\nCONFIG = mac lib_bundle plugin", "", "", "" },
        { "TEMPLATE = lib\nTARGET = p\nCONFIG = mac plugin plugin_bundle\n"
          "VORN_PLUGIN_BUNDLE_NAME = Plug",
            "Plug.plugin", "Contents/MacOS", ".plugin" },
    };
    for (const auto &c : cases) {
        const std::string text = std::string(c.project) + "\n";
        UnixGenerator *generator = unix(text);
        EXPECT_EQ(var(generator, "VORN_BUNDLE"), c.bundle) << c.project;
        EXPECT_EQ(var(generator, "VORN_BUNDLE_LOCATION"), c.location) << c.project;
        EXPECT_EQ(var(generator, "VORN_BUNDLE_EXTENSION"), c.extension) << c.project;
    }

    UnixGenerator *app = unix("TEMPLATE = app\nTARGET = app\nCONFIG = mac app_bundle\n"
                              "DESTDIR = bin/\n");
    // No separator is put between the output directory and the bundle.
    EXPECT_EQ(var(app, "VORN_PKGINFO"), "bin/app.app/Contents/PkgInfo");
    // The slash after bin comes from DESTDIR = bin/ itself, so the test has to write it there.
    EXPECT_EQ(var(app, "VORN_BUNDLE_RESOURCE_FILE"), "bin/app.app/Contents/Resources/empty.lproj");
}

TEST_F(UnixSetUpTest, LibraryTargetAndMetaFileLibraries)
{
    // Applications, so that the linked file is the target name itself.
    UnixGenerator *generator = unix("TEMPLATE = app\nTARGET = ../bin/tool\nLIB_TARGET = old\n");
    // The folder part of the target is dropped, and the name goes in front of what LIB_TARGET
    // already held.
    EXPECT_EQ(var(generator, "LIB_TARGET"), "tool old");
    // The value is the name of a variable and not a library: the list says which variables hold
    // the libraries for the meta file.
    EXPECT_EQ(var(generator, "VORN_INTERNAL_PRL_LIBS"), "VORN_LIBS");
    EXPECT_EQ(unixVar("TEMPLATE = app\nTARGET = plain\n", "LIB_TARGET"), "plain");
}

TEST_F(UnixSetUpTest, SubLibraries)
{
    // The count is the number of groups, rounded up, less one: 20 objects at 6 make four groups
    // and three names, 1000 at 100 make ten groups and nine names, 15 at 7 make three and two.
    // Nothing is split when the objects fit the limit, as with 6 at 6, when the limit is below 6,
    // or when it is not a number.
    const struct
    {
        // Kept as text and not as a number, so that a malformed limit such as "6x" can be tried.
        const char *perArchive;
        int objects;
        int names; // -1: the variable is left alone
    } cases[] = {
        { "6", 20, 3 },
        { "6", 7, 1 },
        { "6", 6, -1 },
        { "5", 20, -1 },
        { "100", 1000, 9 },
        { "6x", 20, -1 },
        { "7", 15, 2 },
    };
    for (const auto &c : cases) {
        // The preset value tells a variable left alone from one that was emptied or rewritten;
        // when the split happens, the generated names replace it.
        std::string text = std::string("TARGET = big\nVORN_AR_SUBLIBS = preset\n")
            + "VORN_MAX_FILES_PER_AR = " + c.perArchive + "\nOBJECTS =";
        for (int i = 0; i < c.objects; ++i)
            text += " o" + std::to_string(i) + ".o";
        text += "\n";
        UnixGenerator *generator = unix(text);
        std::string expected = c.names < 0 ? "preset" : "";
        // With -1 the loop body never runs and the expected text stays "preset". Numbering starts
        // at 1 and the stem comes from TARGET: libbig-tmp1.a, libbig-tmp2.a and so on.
        for (int i = 1; i <= c.names; ++i)
            expected += (i > 1 ? " " : "") + std::string("libbig-tmp") + std::to_string(i) + ".a";
        EXPECT_EQ(var(generator, "VORN_AR_SUBLIBS"), expected) << c.perArchive << " " << c.objects;
        // VORN_AR_SUBLIBS is listed only when archives were split off, so an unsplit library does
        // not pass its leftover value on.
        EXPECT_EQ(var(generator, "VORN_INTERNAL_PRL_LIBS"),
            c.names < 0 ? "VORN_LIBS" : "VORN_LIBS VORN_AR_SUBLIBS")
            << c.perArchive << " " << c.objects;
    }
}

TEST_F(UnixSetUpTest, PrecompiledHeaderDependencies)
{
    const char *common = "TARGET = app\nCONFIG = precompile_header\nPRECOMPILED_HEADER = p.h\n"
                         "VORN_CFLAGS_PRECOMPILE = -x c-header\n"
                         "VORN_CXXFLAGS_PRECOMPILE = -x c++-header\n"
                         "VORN_EXT_C = .c\nVORN_EXT_CPP = .cpp .cc\n";
    // The extension of the source picks the language, and a header gets nothing. VORN_PCH_ARCHS
    // multiplies the outputs only if the extension contains ${VORN_PCH_ARCH}: with .gch two
    // architectures still give one app.gch/c++, while the clang row gives one file for each. There
    // the extension follows the language directly, so "c++" and "x86_64.pch" join to
    // c++x86_64.pch. VORN_PRECOMP_PREFIX goes before the language. The icc style adds nothing for
    // a C source.
    const struct
    {
        const char *project;
        const char *file;
        const char *added;
    } cases[] = {
        { "VORN_PCH_OUTPUT_EXT = .gch", "main.cpp", "app.gch/c++" },
        { "VORN_PCH_OUTPUT_EXT = .gch", "main.cc", "app.gch/c++" },
        { "VORN_PCH_OUTPUT_EXT = .gch", "x.c", "app.gch/c" },
        { "VORN_PCH_OUTPUT_EXT = .gch", "x.h", "" },
        { "VORN_PCH_OUTPUT_EXT = .gch\nVORN_PCH_ARCHS = x86_64 arm64", "main.cpp", "app.gch/c++" },
        { "VORN_PCH_OUTPUT_EXT = .gch\nPRECOMPILED_DIR = pch/\nVORN_PRECOMP_PREFIX = pre_",
            "main.cpp", "pch/app.gch/pre_c++" },
        { "CONFIG += clang_pch_style\nVORN_PCH_OUTPUT_EXT = ${VORN_PCH_ARCH}.pch\n"
          "VORN_PCH_ARCHS = x86_64 arm64",
            "main.cpp", "app/c++x86_64.pch app/c++arm64.pch" },
        { "CONFIG += icc_pch_style\nVORN_PCH_OUTPUT_EXT = .${VORN_PCH_ARCH}.pchi\n"
          "VORN_PCH_ARCHS = ia32",
            "main.cpp", "app.ia32.pchi" },
        { "CONFIG += icc_pch_style\nVORN_PCH_OUTPUT_EXT = .pchi", "x.c", "" },
        // A compiler without precompile flags is skipped.
        { "VORN_PCH_OUTPUT_EXT = .gch\nVORN_CXXFLAGS_PRECOMPILE =", "main.cpp", "" },
    };
    // The extensions are a static option shared by the whole process, so they are saved here and
    // put back on the last line of the test. Keep to EXPECT in between: a failing ASSERT returns
    // at once and would leave the changed list for the tests that follow.
    const ZStringList savedCppExtensions = Option::cppExtensions;
    Option::cppExtensions = ZStringList { fromStd(".cpp"), fromStd(".cc") };
    for (const auto &c : cases) {
        const std::string text = std::string(common) + c.project + "\n";
        UnixGenerator *generator = unix(text);
        // The qualified call runs the base version on the same object. The result has to be a
        // copy, because the override adds its outputs to the cached list, and a reference to that
        // list could grow along with it.
        const ZStringList base = generator->MakefileGenerator::sourceDependencies(fromStd(c.file));
        ZStringList &list = generator->sourceDependencies(fromStd(c.file));
        // Skipping the first base.size() entries leaves just what the override appended, whatever
        // the base itself found.
        EXPECT_EQ(joined(list.mid(base.size())), c.added) << c.project << " " << c.file;
    }

    // A compiler without a language is skipped too.
    UnixGenerator *noLanguage = unix(std::string(common) + "VORN_PCH_OUTPUT_EXT = .gch\n");
    // Cleared after binding, which works because sourceDependencies looks the language up when it
    // is asked.
    noLanguage->boundProject()->valuesRef(ProKey("VORN_LANGUAGE_CXX")).clear();
    EXPECT_TRUE(noLanguage->sourceDependencies(fromStd("main.cpp")).isEmpty());

    // The cached list keeps the outputs: the gcc style adds them once, the icc
    // style on every query.
    UnixGenerator *gcc = unix(std::string(common) + "VORN_PCH_OUTPUT_EXT = .gch\n");
    // The result of this first call is dropped on purpose; the call is there to put the output
    // into the cached list before the second one.
    gcc->sourceDependencies(fromStd("main.cpp"));
    EXPECT_EQ(joined(gcc->sourceDependencies(fromStd("main.cpp"))), "app.gch/c++");
    UnixGenerator *icc
        = unix(std::string(common) + "CONFIG += icc_pch_style\nVORN_PCH_OUTPUT_EXT = .pchi\n");
    icc->sourceDependencies(fromStd("main.cpp"));
    EXPECT_EQ(joined(icc->sourceDependencies(fromStd("main.cpp"))), "app.pchi app.pchi");

    // No precompiled header, or a generator that answers no: the base list.
    EXPECT_TRUE(unix("TARGET = app\nCONFIG = precompile_header\nVORN_CXXFLAGS_PRECOMPILE = x\n"
                     "VORN_EXT_CPP = .cpp\nVORN_PCH_OUTPUT_EXT = .gch\n")
                    ->sourceDependencies(fromStd("main.cpp"))
                    .isEmpty());
    EXPECT_TRUE(bind<NoPchGenerator>(std::string(common) + "VORN_PCH_OUTPUT_EXT = .gch\n", true)
                    ->sourceDependencies(fromStd("main.cpp"))
                    .isEmpty());
    Option::cppExtensions = savedCppExtensions;
}

TEST_F(UnixSetUpTest, EscapesWhatTheShellReadsSpecially)
{
    UnixGenerator *generator = unix("TARGET = t\n");
    // A backslash goes before blanks, tabs, # and both kinds of quotes. The dollar sign,
    // parentheses and the backslash itself stay, so $(DIR) is still expanded by make. Each blank
    // is escaped singly: two give two backslashes. The literal with \xa0 is written in two pieces
    // because a hex escape takes in every hex digit that follows, and the b of "break" is one.
    const struct
    {
        const char *path;
        const char *escaped;
    } cases[] = {
        { "my dir/a b.c", "my\\ dir/a\\ b.c" },
        { "", "" },
        { "tab\there", "tab\\\there" },
        { "$(DIR)/#x\"y'\\z", "$(DIR)/\\#x\\\"y\\'\\z" },
        { "a  b", "a\\ \\ b" },
        // Blanks and tabs at either end; other control and space characters stay.
        { " lead\t", "\\ lead\\\t" },
        { "line\nfeed\r\x01\x1f!", "line\nfeed\r\x01\x1f!" },
        { "no\xa0"
          "break",
            "no\xa0"
            "break" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStd(generator->escapeFilePath(fromStd(c.path))), c.escaped) << c.path;
    // Characters whose low byte is a blank or a tab are neither.
    const ZChar wideUnits[] = { ZChar(0x0120), ZChar(0x0909), ZChar('x') };
    // The low bytes of the first two units are 0x20 and 0x09. A check that cut the characters down
    // to one byte would escape them. The length is given because the array has no terminator.
    const ZString wide(wideUnits, 3);
    EXPECT_TRUE(generator->escapeFilePath(wide) == wide);
    // The base's value and dependency forms reach the override.
    EXPECT_EQ(toStd(generator->escapeFilePath(ProString("a b"))), "a\\ b");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd("a b"))), "a\\ b");
    EXPECT_EQ(toStd(generator->fixLibFlag(ProString("-L/my libs"))), "-L/my\\ libs");
}

TEST_F(UnixSetUpTest, EscapeDebugMessageOnlyForNonEmptyPaths)
{
    UnixGenerator *generator = unix("TARGET = t\n");
    // Raised after the generator is bound, and only the call itself is captured, so messages of
    // the set-up cannot get into the compared text. The last check shows that level 1 is too low
    // for this message.
    Option::debugLevel = 2;
    EXPECT_EQ(capturedStderr([&] { generator->escapeFilePath(fromStd("a b")); }),
        "DEBUG 2: EscapeFilePath: a b -> a\\ b\n");
    EXPECT_EQ(capturedStderr([&] { generator->escapeFilePath(ZString()); }), "");
    Option::debugLevel = 1;
    EXPECT_EQ(capturedStderr([&] { generator->escapeFilePath(fromStd("a b")); }), "");
}

// GNU make reads an escaped path as one target name, blanks and all.
TEST_F(UnixSetUpTest, EscapedPathIsOneMakeTarget)
{
    // system returns a nonzero status when the shell cannot find make, so the test is skipped
    // there instead of failing.
    if (system("make --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "make is not installed";
    UnixGenerator *generator = unix("TARGET = t\n");
    const std::string target = toStd(generator->escapeFilePath(fromStd("my dir/a b.c")));
    // The recipe line has to begin with a tab. make replaces $@ with the name of the target, and
    // the brackets in the output show where that name starts and ends.
    sandbox.write("Makefile", target + ":\n\t@echo \"[$@]\"\n");
    // The name in single quotes reaches make with its blanks and without backslashes, so it
    // matches only if make read the escaped rule as that one name. -s keeps make from echoing the
    // command, and 2>&1 brings its error messages into the output that a failure prints.
    const std::string command = "make -s -C '" + sandbox.dir + "' 'my dir/a b.c' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    size_t got;
    // Reads to the end before pclose, which waits for make to finish and returns its exit status.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "[my dir/a b.c]\n");
}

TEST_F(UnixSetUpTest, PrecompiledHeadersFollowConfig)
{
    EXPECT_TRUE(unix("TARGET = t\nCONFIG = precompile_header\n")->usesPrecompiledHeaders());
    // CONFIG values are compared whole, so a longer word that merely starts with precompile_header
    // does not switch the feature on.
    EXPECT_FALSE(unix("TARGET = t\nCONFIG = precompile_headers\n")->usesPrecompiledHeaders());
    EXPECT_FALSE(bind<NoPchGenerator>("TARGET = t\nCONFIG = precompile_header\n", true)
                     ->usesPrecompiledHeaders());
}

// The set-up of a shared library read with the shipped linux-g++ spec, through the
// factory's steps: binding runs the set-up and the library resolution.
class UnixSpecSetUpTest : public MakefileFixture
{ };

TEST_F(UnixSpecSetUpTest, SharedLibraryWithTheShippedSpec)
{
    sandbox.write("pch.h", "");
    sandbox.write("kit.cpp", "");
    UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(
        "TEMPLATE = lib\nTARGET = kit\nVERSION = 2.3.4\nSOURCES = kit.cpp\n"
        "CONFIG += precompile_header\nPRECOMPILED_HEADER = pch.h\n"
        "VORN_RPATHDIR = /opt/kit/lib lib\nLIBS = -L/opt/x -lx -L/opt/x -ly -lx\n");
    const auto value
        = [&](const char *name) { return joined(generator->boundProject()->values(ProKey(name))); };
    EXPECT_EQ(value("VER_MAJ") + " " + value("VER_MIN") + " " + value("VER_PAT"), "2 3 4");
    // The text names neither dll nor staticlib; the set-up adds dll because a library is shared
    // unless told otherwise.
    EXPECT_TRUE(generator->boundProject()->values(ProKey("CONFIG")).contains("dll"));
    // The spec's flags include the base name "kit", taken from TARGET, and not the header. GCC,
    // asked for kit, looks for kit.gch first and picks a matching file if that is a folder.
    EXPECT_EQ(value("VORN_RUN_CXX"), "$(CXX) -c -include kit $(CXXFLAGS) $(INCPATH) -o $obj $src");
    EXPECT_EQ(
        value("VORN_RUN_CC_IMP"), "$(CC) -c -include kit $(CFLAGS) $(INCPATH) -o \"$@\" \"$<\"");
    // The relative run path is taken from the binary's place.
    const std::string lflags = value("VORN_LFLAGS");
    // The absolute path comes first and needs no origin flag; -z,origin is added ahead of the
    // first relative one. Only this stretch is searched for, since the shipped spec may add flags
    // around it.
    EXPECT_NE(lflags.find("-Wl,-rpath,/opt/kit/lib -Wl,-z,origin -Wl,-rpath,\\$$ORIGIN/lib"),
        std::string::npos)
        << lflags;
    // Of repeated -L flags the first stays, since the search goes from left to right. Of repeated
    // -l flags the last stays, since a static library has to come after whatever uses it. So
    // "-L/opt/x -lx -L/opt/x -ly -lx" shrinks to these three.
    EXPECT_EQ(value("VORN_LIBS"), "-L/opt/x -ly -lx");
    // The expected text has 11 characters but 12 are taken, so a longer name or a blank before a
    // second entry would make the comparison fail.
    EXPECT_EQ(joined(generator->sourceDependencies(ZString::fromLatin1("kit.cpp"))).substr(0, 12),
        "kit.gch/c++");
}

} // namespace
