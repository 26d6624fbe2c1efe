// The library meta-file reader: finding a library's prl file, reading prl files
// once (while the file system stays as it was) with their kind, libtool files
// (one made by GNU libtool and cases written in its format), the failures, a
// planted meta file that tries to run commands and write files, and a whole run
// in which a later project reads the meta file an earlier one rewrote.
//
// The cache lives for the test process; it goes by the absolute path, so the
// sandboxes of the tests keep their entries apart.
#include "vornmetainfo.h"

#include "messages.h"
#include "option.h"
#include "outputcapture.h"
#include "profilecache.h"
#include "vornglobals.h"
#include "vornparser.h"
#include "vornprogram.h"
#include "vornproject.h"
#include "vornvfs.h"
#include "workingdirectory.h"

#include "../corelib/io/fstestutil.h"
#include "../stdtext.h"
#include "generators/externaltools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <set>

namespace {

// The variable's values joined with "|"; "<absent>" when the map lacks it.
std::string valuesOf(const ProValueMap &map, const char *name)
{
    const auto it = map.constFind(ProKey(name));
    if (it == map.constEnd())
        return "<absent>";
    std::string out;
    for (int i = 0; i < it.value().size(); ++i)
        out += (i ? "|" : "") + toStd(it.value().at(i).toZString());
    return out;
}

std::string dataFile(const std::string &name)
{
    return fstest::readFile(std::string(VORN_TEST_DATA_DIR) + "/vorn/metainfo/" + name);
}

// The run's objects as the driver publishes them and the extensions a spec sets,
// in a sandbox that is the working directory.
class MetaInfoTest : public ::testing::Test
{
protected:
    MetaInfoTest() : parser(&cache, &vfs, &Option::evalHandler)
    {
        Option::vfs = &vfs;
        Option::globals = &globals;
        Option::parser = &parser;
        Option::prlExtension = fromStd(".prl");
        Option::libtoolExtension = fromStd(".la");
        Option::pkgconfigExtension = fromStd(".pc");
        startDir = currentDirectory();
        setCurrentDirectory(fromStd(sandbox.dir));
    }
    ~MetaInfoTest() override
    {
        setCurrentDirectory(startDir);
        Option::vfs = nullptr;
        Option::globals = nullptr;
        Option::parser = nullptr;
        Option::prlExtension = ZString();
        Option::libtoolExtension = ZString();
        Option::pkgconfigExtension = ZString();
        Option::debugLevel = 0;
        Option::warningMask = WarnLogic | WarnDeprecated;
    }

    std::string path(const std::string &relative) const { return sandbox.dir + "/" + relative; }

    // The asking project, with the given text as its project file.
    // Each asker needs a file of its own: the parsed form of a file is kept.
    void readAsker(VornProject &project, const std::string &file, const std::string &text)
    {
        sandbox.write(file, text);
        ASSERT_TRUE(project.read(fromStd(file), VornEvaluator::LoadProOnly));
    }

    VornSandbox sandbox;
    VornVfs vfs;
    VornGlobals globals;
    ProFileCache cache;
    VornParser parser;
    ZString startDir;
};

TEST_F(MetaInfoTest, FindsTheInfoFileOfALibrary)
{
    sandbox.write("a/libone.prl", "");
    sandbox.write("b/libtwo.prl.prl", "");
    sandbox.write("c/libthree", "");
    sandbox.makeDirs("d/libdir.prl");
    const struct
    {
        const char *library;
        const char *found; // nullptr: nothing
    } cases[] = {
        { "a/libone", "a/libone.prl" },
        { "a/libone.prl", "a/libone.prl" },
        // A name with the extension that does not exist gets it once more.
        { "b/libtwo.prl", "b/libtwo.prl.prl" },
        { "c/libthree", nullptr },
        // Any existing entry counts, a directory too.
        { "d/libdir", "d/libdir.prl" },
    };
    for (const auto &c : cases) {
        const ZString found = VornMetaInfo::findLibraryInfoFile(fromStd(c.library));
        if (c.found)
            EXPECT_EQ(toStd(found), c.found) << c.library;
        else
            EXPECT_TRUE(found.isNull()) << c.library;
    }

    Option::debugLevel = 2;
    const std::string err = capturedStderr([] {
        VornMetaInfo::findLibraryInfoFile(fromStd("a/libone"));
        VornMetaInfo::findLibraryInfoFile(fromStd("c/libthree"));
    });
    EXPECT_EQ(err,
        "DEBUG 2: VornMetaInfo: Found info file a/libone.prl for a/libone\n"
        "DEBUG 2: VornMetaInfo: Cannot find info file for c/libthree\n");

    // Before a project set the extensions nothing is found.
    Option::prlExtension = ZString();
    EXPECT_TRUE(VornMetaInfo::findLibraryInfoFile(fromStd("a/libone")).isNull());
}

TEST_F(MetaInfoTest, PrlFileIsReadOnceAndKeepsItsKind)
{
    sandbox.write("lib/libshared.prl", dataFile("libshared.prl"));
    const ZString name = fromStd(path("lib/libshared.prl"));

    VornMetaInfo first(nullptr);
    EXPECT_TRUE(first.type().isNull());
    ASSERT_TRUE(first.readLibrary(name));
    EXPECT_EQ(toStd(first.type()), "vorn");
    const ProValueMap &vars = first.variables();
    EXPECT_EQ(valuesOf(vars, "VORN_PRL_TARGET"), "libshared.so.1.2.3");
    EXPECT_EQ(valuesOf(vars, "VORN_PRL_LIBS"), "-L/opt/dep/lib|-ldep|-framework Dep");
    EXPECT_EQ(valuesOf(vars, "VORN_PRL_DEFINES"), "SHARED_A|SHARED_B");
    EXPECT_EQ(toStd(first.first(ProKey("VORN_PRL_BUILD_DIR")).toZString()), "/b/shared");
    EXPECT_FALSE(first.isEmpty(ProKey("VORN_PRL_CONFIG")));
    EXPECT_TRUE(first.isEmpty(ProKey("VORN_PRL_CFLAGS")));
    // What the evaluator sets for every file comes along.
    EXPECT_EQ(valuesOf(vars, "VORN_INTERNAL_INCLUDED_FILES"), path("lib/libshared.prl"));

    // The second reader takes everything from the cache, the kind included.
    VornMetaInfo second(nullptr);
    ASSERT_TRUE(second.readLibrary(name));
    EXPECT_EQ(toStd(second.type()), "vorn");
    EXPECT_EQ(valuesOf(second.variables(), "VORN_PRL_TARGET"), "libshared.so.1.2.3");
    EXPECT_EQ(valuesOf(second.variables(), "VORN_PRL_LIBS"), "-L/opt/dep/lib|-ldep|-framework Dep");
}

// The cache answers without evaluating the file again. It goes by the file: two
// spellings of one file are one entry, and one relative name seen from two
// working directories is two files. (The files take their target from the
// environment, which changes between the reads.)
TEST_F(MetaInfoTest, CacheIsByFile)
{
    const std::string text = "VORN_PRL_TARGET = $$getenv(VORN_METAINFO_TEST_TARGET)\n";
    sandbox.write("one/lib/libsame.prl", text);
    sandbox.write("two/lib/libsame.prl", text);
    setenv("VORN_METAINFO_TEST_TARGET", "libfirst.so", 1);
    VornMetaInfo first(nullptr);
    ASSERT_TRUE(first.readLibrary(fromStd(path("one/lib/libsame.prl"))));
    setenv("VORN_METAINFO_TEST_TARGET", "libsecond.so", 1);
    VornMetaInfo again(nullptr);
    ASSERT_TRUE(again.readLibrary(fromStd(path("one/lib/../lib/libsame.prl"))));
    VornMetaInfo relative(nullptr);
    ASSERT_TRUE(setCurrentDirectory(fromStd(path("one"))));
    ASSERT_TRUE(relative.readLibrary(fromStd("lib/libsame.prl")));
    VornMetaInfo elsewhere(nullptr);
    ASSERT_TRUE(setCurrentDirectory(fromStd(path("two"))));
    ASSERT_TRUE(elsewhere.readLibrary(fromStd("lib/libsame.prl")));
    unsetenv("VORN_METAINFO_TEST_TARGET");
    EXPECT_EQ(valuesOf(first.variables(), "VORN_PRL_TARGET"), "libfirst.so");
    EXPECT_EQ(valuesOf(again.variables(), "VORN_PRL_TARGET"), "libfirst.so");
    EXPECT_EQ(valuesOf(relative.variables(), "VORN_PRL_TARGET"), "libfirst.so");
    EXPECT_EQ(valuesOf(elsewhere.variables(), "VORN_PRL_TARGET"), "libsecond.so");
}

TEST_F(MetaInfoTest, FailedReads)
{
    // Before a project set the extensions every name counts as a pkg-config file.
    Option::pkgconfigExtension = ZString();
    std::string err = capturedStderr([] {
        VornMetaInfo reader(nullptr);
        EXPECT_FALSE(reader.readLibrary(fromStd("early.prl")));
    });
    EXPECT_EQ(err, "Must implement reading in pkg-config files (early.prl)!!!\n");
    Option::pkgconfigExtension = fromStd(".pc");

    VornMetaInfo reader(nullptr);
    err = capturedStderr([&] { EXPECT_FALSE(reader.readLibrary(ZString())); });
    EXPECT_EQ(err, "");

    // Not cached: the message comes again.
    sandbox.write("libpc.pc", "Name: pc\n");
    err = capturedStderr([&] {
        EXPECT_FALSE(reader.readLibrary(fromStd("libpc.pc")));
        EXPECT_FALSE(reader.readLibrary(fromStd("libpc.pc")));
    });
    EXPECT_EQ(err,
        "Must implement reading in pkg-config files (libpc.pc)!!!\n"
        "Must implement reading in pkg-config files (libpc.pc)!!!\n");

    err = capturedStderr([&] { EXPECT_FALSE(reader.readLibrary(fromStd("libunknown.txt"))); });
    EXPECT_EQ(err, "WARNING: VornMetaInfo: unknown file format for libunknown.txt\n");
    Option::warningMask = WarnNone;
    err = capturedStderr([&] { EXPECT_FALSE(reader.readLibrary(fromStd("libunknown.txt"))); });
    EXPECT_EQ(err, "");

    // A missing file: the parser says why.
    err = capturedStderr([&] { EXPECT_FALSE(reader.readLibrary(fromStd("libfailed.prl"))); });
    EXPECT_NE(err.find("Cannot read " + path("libfailed.prl")), std::string::npos) << err;
    EXPECT_TRUE(reader.type().isNull());
}

TEST_F(MetaInfoTest, LibtoolFileMadeByLibtool)
{
    if (system("command -v libtool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU libtool (Debian package libtool-bin) is not installed";
    sandbox.write("lt/foo.c", "int foo(void) { return 1; }\n");
    const std::string build = "cd '" + path("lt")
        + "' && libtool --quiet --tag=CC --mode=compile cc -c foo.c"
          " && libtool --quiet --tag=CC --mode=link cc -o libfoo.la foo.lo"
          " -rpath /nonexistent/lib -version-info 1:0:0 -R/opt/lib -L/x -lm";
    ASSERT_EQ(system(build.c_str()), 0);

    VornProject asker;
    readAsker(asker, "asker.pro", "VORN_LFLAGS_RPATH = -Wl,-rpath,\n");
    VornMetaInfo reader(&asker);
    // Named relative to the working directory.
    ASSERT_TRUE(reader.readLibrary(fromStd("lt/libfoo.la")));
    EXPECT_EQ(toStd(reader.type()), "libtool");

    // dlname, library_names and old_library all name files in .libs: which one
    // wins depends on the order of the file's variables.
    const std::set<std::string> candidates = { path("lt/.libs/libfoo.so.1"),
        path("lt/.libs/libfoo.so.1.0.0"), path("lt/.libs/libfoo.a") };
    const std::string target = valuesOf(reader.variables(), "VORN_PRL_TARGET");
    EXPECT_EQ(candidates.count(target), 1u) << target;
    // libtool writes dependency_libs=' -R/opt/lib  -L/x -lm': the double blank
    // gives an empty flag.
    EXPECT_EQ(valuesOf(reader.variables(), "VORN_PRL_LIBS"), "-Wl,-rpath,/opt/lib||-L/x|-lm");
}

// A libtool file in libtool's own format with the given target lines.
std::string libtoolText(const std::string &targetLines, const std::string &dependencyLibs)
{
    return "# libx.la - a libtool library file\n"
           "# Generated by libtool (GNU libtool) 2.4.7\n"
           "#\n"
           "# Please DO NOT delete this file!\n"
           "\n"
        + targetLines + "\ninherited_linker_flags=''\n" + "dependency_libs='" + dependencyLibs
        + "'\n"
          "current=2\n"
          "age=0\n"
          "revision=0\n"
          "installed=no\n"
          "shouldnotlink=no\n"
          "dlopen=''\n"
          "dlpreopen=''\n";
}

TEST_F(MetaInfoTest, LibtoolTarget)
{
    sandbox.write("bld/.libs/libdot.so.1", "");
    sandbox.write("inst/libinst.so.2", "");
    sandbox.write("bld/.libs/libstatic.a", "");
    sandbox.write("rel/.libs/librel.so.3", "");
    const struct
    {
        const char *file; // relative to the sandbox; absolute unless it starts with "rel/"
        std::string targetLines;
        std::string target;
    } cases[] = {
        // Only .libs beside the file holds it.
        { "bld/libdot.la", "dlname='libdot.so.1'\nlibdir='/nonexistent/lib'",
            path("bld/.libs/libdot.so.1") },
        // libdir holds it: quotes and blanks removed, "/" added.
        { "bld/libinst.la",
            "library_names='libinst.so.2.0.0 libinst.so.2'\nlibdir=' " + path("inst") + " '",
            path("inst/libinst.so.2") },
        // A static-only library: the empty dlname and library_names name no file.
        { "bld/libstatic.la",
            "dlname=''\nlibrary_names=''\nold_library='libstatic.a'\nlibdir='" + path("bld") + "'",
            path("bld/.libs/libstatic.a") },
        // No candidate exists: no target, and still a successful read.
        { "bld/libnone.la", "dlname='libnone.so.9'\nlibdir='/nonexistent/lib'", "<absent>" },
        // A relative name: the target is made absolute with the working directory.
        { "rel/librel.la", "dlname='librel.so.3'\nlibdir='/nonexistent/lib'",
            path("rel/.libs/librel.so.3") },
    };
    for (const auto &c : cases) {
        sandbox.write(c.file, libtoolText(c.targetLines, ""));
        const std::string name
            = std::string(c.file).compare(0, 4, "rel/") == 0 ? c.file : path(c.file);
        VornMetaInfo reader(nullptr);
        ASSERT_TRUE(reader.readLibrary(fromStd(name))) << c.file;
        EXPECT_EQ(valuesOf(reader.variables(), "VORN_PRL_TARGET"), c.target) << c.file;
        EXPECT_EQ(valuesOf(reader.variables(), "VORN_PRL_LIBS"), "") << c.file;
    }
}

TEST_F(MetaInfoTest, LibtoolDependencyLibs)
{
    const std::string libs = " -L/x -lfoo -R/opt/lib -lfoo";
    sandbox.write("deps/libdeps.la", libtoolText("libdir='/nonexistent/lib'", libs));
    sandbox.write("deps/libmore.la", libtoolText("libdir='/nonexistent/lib'", "-lfoo -lbar"));
    sandbox.write("deps/libkept.la", libtoolText("libdir='/nonexistent/lib'", libs));
    sandbox.write("deps/libnolibs.la", "dlname='libnolibs.so'\n");

    VornProject withRpath;
    readAsker(withRpath, "rpath.pro", "VORN_LFLAGS_RPATH = -Wl,-rpath,\n");
    VornMetaInfo rewritten(&withRpath);
    ASSERT_TRUE(rewritten.readLibrary(fromStd(path("deps/libdeps.la"))));
    // Each flag once, where it last occurs; -R becomes the project's rpath flag.
    EXPECT_EQ(valuesOf(rewritten.variables(), "VORN_PRL_LIBS"), "-L/x|-Wl,-rpath,/opt/lib|-lfoo");
    // A second file on the same reader: what is listed gives way to the new flags.
    ASSERT_TRUE(rewritten.readLibrary(fromStd(path("deps/libmore.la"))));
    EXPECT_EQ(
        valuesOf(rewritten.variables(), "VORN_PRL_LIBS"), "-L/x|-Wl,-rpath,/opt/lib|-lfoo|-lbar");

    // Without an rpath flag the -R flag stays (another file: the cache keeps what
    // the first reader made of libdeps.la).
    VornProject withoutRpath;
    readAsker(withoutRpath, "norpath.pro", "VORN_LFLAGS_RPATH =\n");
    VornMetaInfo kept(&withoutRpath);
    ASSERT_TRUE(kept.readLibrary(fromStd(path("deps/libkept.la"))));
    EXPECT_EQ(valuesOf(kept.variables(), "VORN_PRL_LIBS"), "-L/x|-R/opt/lib|-lfoo");

    VornMetaInfo none(nullptr);
    ASSERT_TRUE(none.readLibrary(fromStd(path("deps/libnolibs.la"))));
    EXPECT_EQ(valuesOf(none.variables(), "VORN_PRL_LIBS"), "<absent>");
}

TEST_F(MetaInfoTest, PlantedMetaFileRunsNothingAndWritesNothing)
{
    sandbox.write("lib/hostile.prl", dataFile("hostile.prl"));
    sandbox.write("lib/stamp", "");
    const struct timespec old[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ASSERT_EQ(utimensat(AT_FDCWD, path("lib/hostile.prl").c_str(), old, 0), 0);

    // The refusals are shown even with every warning switched off.
    Option::warningMask = WarnNone;
    VornMetaInfo reader(nullptr);
    bool read = false;
    const std::string err
        = capturedStderr([&] { read = reader.readLibrary(fromStd(path("lib/hostile.prl"))); });
    ASSERT_TRUE(read);
    // It still describes its library.
    EXPECT_EQ(valuesOf(reader.variables(), "VORN_PRL_TARGET"), "libhostile.a");
    EXPECT_EQ(valuesOf(reader.variables(), "VORN_PRL_LIBS"), "");
    EXPECT_EQ(valuesOf(reader.variables(), "ANSWER"), "");
    EXPECT_EQ(valuesOf(reader.variables(), "VORN_PRL_CONFIG"), "staticlib");

    const std::string file = path("lib/hostile.prl");
    const std::string refusal
        = " refused: running commands, writing files and prompting are switched off for "
          "this file.\n";
    EXPECT_EQ(err,
        "WARNING: " + file + ":4: system()" + refusal + "WARNING: " + file + ":5: $$system()"
            + refusal + "WARNING: " + file + ":6: write_file()" + refusal + "WARNING: " + file
            + ":7: touch()" + refusal + "WARNING: " + file + ":8: mkpath()" + refusal + "WARNING: "
            + file + ":9: cache()" + refusal + "WARNING: " + file + ":10: $$prompt()" + refusal);

    // Nothing new anywhere in the sandbox, and the file's time stamp unchanged.
    FILE *listing = popen(("cd '" + sandbox.root + "' && find . | sort").c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::string found;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, listing)) > 0)
        found.append(buffer, got);
    pclose(listing);
    EXPECT_EQ(found, ".\n./config\n./work\n./work/lib\n./work/lib/hostile.prl\n./work/lib/stamp\n");
    struct stat info = {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 1000000000);
}

// One run of the real program over app1, core and app2: core's project now links
// a library of its own, and the meta file it writes says so; app1, read before,
// saw the file of the last run, app2, read after, must see the new one. make
// then links app2, which fails without the library that only the new file names.
TEST(MetaFilesInOneRun, ALaterProjectReadsTheFileAnEarlierOneRewrote)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    VornSandbox sandbox;
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = dep app1 core app2\n");
    sandbox.write(
        "dep/dep.pro", "TEMPLATE = lib\nCONFIG += staticlib\nDESTDIR = ../lib\nSOURCES = dep.c\n");
    sandbox.write("dep/dep.c", "int dep(void) { return 0; }\n");
    sandbox.write("core/c.c", "int dep(void);\nint core(void) { return dep(); }\n");
    const std::string core
        = "TEMPLATE = lib\nCONFIG += staticlib create_prl\nDESTDIR = ../lib\nSOURCES = c.c\n";
    sandbox.write("core/core.pro", core);
    for (const char *app : { "app1", "app2" }) {
        sandbox.write(std::string(app) + "/" + app + ".pro",
            "TEMPLATE = app\nCONFIG += link_prl\nLIBS += -L../lib -lcore\nSOURCES = m.c\n");
        sandbox.write(
            std::string(app) + "/m.c", "int core(void);\nint main(void) { return core(); }\n");
    }
    VornRun run = sandbox.run({ "-nocache", "-r", "top.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(sandbox.read("lib/libcore.prl").find("-ldep"), std::string::npos);

    sandbox.write("core/core.pro", core + "LIBS += -L../lib -ldep\n");
    run = sandbox.run({ "-nocache", "-r", "top.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(sandbox.read("lib/libcore.prl").find("-ldep"), std::string::npos);
    EXPECT_NE(sandbox.read("app2/Makefile").find("-lcore -ldep"), std::string::npos)
        << sandbox.read("app2/Makefile");

    std::string output;
    EXPECT_TRUE(commandOutput(
        "cd '" + sandbox.dir + "' && make -C dep && make -C core && make -C app2 2>&1", &output))
        << output;
}

} // namespace
