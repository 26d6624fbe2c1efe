// Unix library resolution: repeated "-L" directories, the search order of the
// directories, the libraries that linked libraries' meta files add, the merge of
// repeated options in link order, two-value options at the end of a list, and a
// library that a build pass's command makes, found by that pass.
#include "../externaltools.h"
#include "../generatortesttools.h"

#include "generators/unix/unixmakefilegenerator.h"

#include "workingdirectory.h"
#include "zfile.h"
#include "zfileinfo.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <set>

namespace {

// Runs the resolution with the flags a test chooses, not the ones binding derives
// from the project.
class ResolvingGenerator : public UnixMakefileGenerator
{
public:
    bool resolveLibraries(bool, bool) override { return false; }
    bool resolve(bool linkMetaFiles, bool mergeFlags)
    {
        return UnixMakefileGenerator::resolveLibraries(linkMetaFiles, mergeFlags);
    }
};

class UnixLibrariesTest : public GeneratorTest
{
protected:
    // The meta-file reader tells the kinds of meta files by these extensions.
    UnixLibrariesTest()
        : savedPrlExtension(Option::prlExtension),
          savedLibtoolExtension(Option::libtoolExtension),
          savedPkgconfigExtension(Option::pkgconfigExtension)
    {
        Option::prlExtension = fromStd(".prl");
        Option::libtoolExtension = fromStd(".la");
        Option::pkgconfigExtension = fromStd(".pc");
    }
    ~UnixLibrariesTest() override
    {
        Option::prlExtension = savedPrlExtension;
        Option::libtoolExtension = savedLibtoolExtension;
        Option::pkgconfigExtension = savedPkgconfigExtension;
    }

    // The project's two lists after resolution, "public | private". With
    // publicValues, VORN_LIBS is set to those values (separated by "|", so that a
    // value can hold blanks) and the result is VORN_LIBS alone, joined by "|".
    std::string resolved(const std::string &text, bool linkMetaFiles, bool mergeFlags,
        const char *publicValues = nullptr)
    {
        VornProject *project = read("TARGET = t\nVORN_EXTENSION_SHLIB = so\n"
                                    "VORN_PREFIX_SHLIB = lib\n"
            + text);
        if (publicValues) {
            ProStringList &libs = project->valuesRef(ProKey("VORN_LIBS"));
            libs.clear();
            std::string rest = publicValues;
            for (size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1))
                libs.append(ProString(fromStd(rest.substr(0, bar))));
            libs.append(ProString(fromStd(rest)));
        }
        ResolvingGenerator *generator = new ResolvingGenerator;
        generators.emplace_back(generator);
        generator->setNoIo(true);
        generator->bindProject(project);
        EXPECT_FALSE(generator->resolve(linkMetaFiles, mergeFlags));
        last = generator;
        if (publicValues)
            return joined(project->values(ProKey("VORN_LIBS")), "|");
        return var(generator, "VORN_LIBS") + " | " + var(generator, "VORN_LIBS_PRIVATE");
    }

    // A library file (its content does not matter) and, when prlLibs is given,
    // its meta file naming those libraries.
    void library(const std::string &dir, const std::string &name, const char *prlLibs = nullptr)
    {
        sandbox.write(dir + "/lib" + name + ".so", "");
        if (prlLibs) {
            sandbox.write(dir + "/lib" + name + ".prl",
                "VORN_PRL_TARGET = lib" + name + ".so\nVORN_PRL_LIBS = " + prlLibs + "\n");
        }
    }

    ZString savedPrlExtension;
    ZString savedLibtoolExtension;
    ZString savedPkgconfigExtension;
    ResolvingGenerator *last = nullptr;
};

TEST_F(UnixLibrariesTest, SearchPassWithoutMetaFiles)
{
    const struct
    {
        const char *project;
        const char *result;
    } cases[] = {
        // A repeated directory goes, wherever it stands; other repeats stay.
        { "VORN_LIBS = -L/a -lx -L/a -ly -lx", "-L/a -lx -ly -lx | " },
        // The project's first mention of a default directory stays.
        { "VORN_DEFAULT_LIBDIRS = /usr/lib\nVORN_LIBS = -L/usr/lib -lx -L/usr/lib",
            "-L/usr/lib -lx | " },
        // Directories of the public list count for the private one, not the reverse.
        { "VORN_LIBS = -L/a -L/c\nVORN_LIBS_PRIVATE = -L/b -L/a -lp", "-L/a -L/c | -L/b -lp" },
        { "VORN_LIBS = -L/a\nVORN_LIBS_PRIVATE = -L/b -L/b", "-L/a | -L/b" },
        // What the project left in the meta-file list follows the first value.
        { "VORN_CURRENT_PRL_LIBS = -lq -lr\nVORN_LIBS = -la -lb", "-la -lq -lr -lb | " },
        { "VORN_CURRENT_PRL_LIBS = -lq\nVORN_LIBS_PRIVATE = -la -lb", " | -la -lq -lb" },
        // ... and stays with an option that takes the next value.
        { "VORN_CURRENT_PRL_LIBS = -lq\nVORN_LIBS = -framework A -lb", "-framework A -lq -lb | " },
        { "VORN_CURRENT_PRL_LIBS = -lq\nVORN_LIBS = -Xarch_arm64 -L/a -L/a",
            "-Xarch_arm64 -L/a -lq | " },
        { "CONFIG = mac\nVORN_CURRENT_PRL_LIBS = -lq\nVORN_LIBS = -framework A -lb",
            "-framework A -lq -lb | " },
        // Nothing is read past the end.
        { "CONFIG = mac\nVORN_CURRENT_PRL_LIBS = -lq\nVORN_LIBS = -framework",
            "-framework -lq | " },
        { "VORN_CURRENT_PRL_LIBS = -lq\nVORN_LIBS = -Xarch_arm64", "-Xarch_arm64 -lq | " },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resolved(std::string(c.project) + "\n", false, false), c.result) << c.project;
        EXPECT_EQ(var(last, "VORN_CURRENT_PRL_LIBS"), "") << c.project;
    }
}

TEST_F(UnixLibrariesTest, Merge)
{
    const struct
    {
        const char *project;
        const char *result;
    } cases[] = {
        { "VORN_LIBS = -lA -lB -lA", "-lB -lA" },
        { "VORN_LIBS = -L/x -L/y -lA -lB -lA -pthread -lB -pthread", "-L/x -L/y -lA -lB -pthread" },
        { "VORN_LIBS = lib/a.a -lz lib/a.a -Wl,-O1 -Wl,-O1", "lib/a.a -lz -Wl,-O1 -Wl,-O1" },
        // Outside mac mode the two-value options are not merged but kept whole.
        { "VORN_LIBS = -framework A -framework A -F/f -F/f",
            "-framework A -framework A -F/f -F/f" },
        { "VORN_LIBS = -Xarch_x86_64 a.a a.a -lz -lz", "-Xarch_x86_64 a.a a.a -lz" },
        // mac mode: the three ways of naming a framework are one.
        { "CONFIG = mac\nVORN_LIBS = -F/f -lz -F/f -framework -Xarch_arm64 C -framework C",
            "-F/f -lz -framework C" },
        { "CONFIG = mac\nVORN_LIBS = -lz -Xarch_arm64 -lq", "-lz -Xarch_arm64 -lq" },
        { "CONFIG = mac\nVORN_LIBS = -Xarch_arm64 -lq -lz -Xarch_arm64 -lq -Xarch_arm64 -lr",
            "-lz -Xarch_arm64 -lq -Xarch_arm64 -lr" },
        { "CONFIG = mac\nVORN_LIBS = -Xarch_arm64 -framework K -lz",
            "-lz -Xarch_arm64 -framework -Xarch_arm64 K" },
        // A short "-Xarch" selects nothing and keeps its value.
        { "CONFIG = mac\nVORN_LIBS = a.a -Xarch_ a.a", "a.a -Xarch_ a.a" },
        // Options that stand last without their value stay as written.
        { "CONFIG = mac\nVORN_LIBS = -lz -framework", "-lz -framework" },
        { "CONFIG = mac\nVORN_LIBS = -lz -Xarch_arm64", "-lz -Xarch_arm64" },
        { "CONFIG = mac\nVORN_LIBS = -lz -framework -Xarch_arm64", "-lz -framework -Xarch_arm64" },
        { "VORN_LIBS = -lz -framework", "-lz -framework" },
        { "VORN_LIBS = -lz -Xarch_arm64", "-lz -Xarch_arm64" },
        // Each list is merged on its own.
        { "VORN_LIBS = -lA\nVORN_LIBS_PRIVATE = -lB -lA -lB", "-lA" },
    };
    for (const auto &c : cases) {
        const std::string result = resolved(std::string(c.project) + "\n", false, true);
        EXPECT_EQ(result.substr(0, result.find(" | ")), c.result) << c.project;
    }
    EXPECT_EQ(resolved("VORN_LIBS = -lA\nVORN_LIBS_PRIVATE = -lB -lA -lB\n", false, true),
        "-lA | -lA -lB");

    // A value that holds no string at all is dropped; an empty one is a value.
    VornProject *project = read("TARGET = t\n");
    project->valuesRef(ProKey("VORN_LIBS"))
        = ProStringList { ProString("-lz"), ProString(), ProString(fromStd("")), ProString("x") };
    ResolvingGenerator generator;
    generator.setNoIo(true);
    generator.bindProject(project);
    generator.resolve(false, true);
    const ProStringList merged = project->values(ProKey("VORN_LIBS"));
    ASSERT_EQ(merged.size(), 3) << joined(merged, "|");
    EXPECT_EQ(toStd(merged.at(0)), "-lz");
    EXPECT_TRUE(merged.at(1).isEmpty());
    EXPECT_EQ(toStd(merged.at(2)), "x");
}

// A value may hold a blank: "-framework B" is a framework of its own, and a
// directory is compared without its quotes.
TEST_F(UnixLibrariesTest, ValuesWithBlanksAndQuotes)
{
    EXPECT_EQ(resolved("CONFIG = mac\n", false, true,
                  "-framework|A|-frameworkA|-framework B|-framework|B"),
        "-framework|A|-framework|B");
    EXPECT_EQ(resolved("", false, false, "-L/a|-L\"/a\"|-L/my dir|-L\"/my dir\"|-lz"),
        "-L/a|-L/my dir|-lz");
    sandbox.write("fw/Solo.framework/Solo.prl",
        "VORN_PRL_TARGET = Solo.framework\nVORN_PRL_LIBS = -lsolodep\n");
    const std::string fw = "-F" + path("fw");
    EXPECT_EQ(resolved("CONFIG = mac\n", true, false, (fw + "|-framework  Solo ").c_str()),
        fw + "|-framework  Solo |-lsolodep");
}

// The options of each architecture come after all others, one architecture after
// the other in the order the architecture table is walked.
TEST_F(UnixLibrariesTest, ArchitectureGroupsFollowTheTableOrder)
{
    const char *const names[] = { "x86_64", "arm64", "i386", "ppc", "armv7" };
    std::string libs = "VORN_LIBS = -la";
    ZHash<ProKey, int> table;
    table.insert(ProKey("default"), 0);
    for (const char *name : names) {
        libs += std::string(" -Xarch_") + name + " -l" + name;
        table.insert(ProKey(name), 0);
    }
    std::string expected = "-la";
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        if (it.key() != "default")
            expected += " -Xarch_" + toStd(it.key()) + " -l" + toStd(it.key());
    }
    const std::string result = resolved("CONFIG = mac\n" + libs + "\n", false, true);
    EXPECT_EQ(result, expected + " | ");
}

TEST_F(UnixLibrariesTest, MetaFilesAddLibrariesBehindTheirUser)
{
    library("first", "A", "-lB -lC");
    library("second", "A", "-lwrong");
    library("first", "B", "-lnever");
    library("second", "D", "-lE");
    const std::string first = path("first");
    const std::string second = path("second");

    const std::string libs = "VORN_LIBS = -L" + first + " -L" + second + " -lA -lD\n";
    EXPECT_EQ(
        resolved(libs, true, false), "-L" + first + " -L" + second + " -lA -lB -lC -lD -lE | ");
    // Without meta-file reading nothing is inserted.
    EXPECT_EQ(resolved(libs, false, false), "-L" + first + " -L" + second + " -lA -lD | ");

    // The first directory that has the library decides, even without a meta file.
    sandbox.write("plain/libA.a", "");
    EXPECT_EQ(resolved("VORN_LIBS = -L" + path("plain") + " -L" + first + " -lA\n", true, false),
        "-L" + path("plain") + " -L" + first + " -lA | ");

    // Directories of the public list are searched for the private one, and the
    // defaults after the project's.
    EXPECT_EQ(resolved("VORN_LIBS = -L" + second + "\nVORN_LIBS_PRIVATE = -lD -lA\n", true, false),
        "-L" + second + " | -lD -lE -lA -lwrong");
    EXPECT_EQ(resolved("VORN_DEFAULT_LIBDIRS = " + second + "\nVORN_LIBS = -lA\n", true, false),
        "-lA -lwrong | ");
    EXPECT_EQ(resolved("VORN_DEFAULT_LIBDIRS = " + second + "\nVORN_LIBS = -L" + first + " -lA\n",
                  true, false),
        "-L" + first + " -lA -lB -lC | ");
    EXPECT_EQ(resolved("VORN_DEFAULT_LIBDIRS = " + first + " " + second + "\nVORN_LIBS = -L"
                      + second + " -lA\n",
                  true, false),
        "-L" + second + " -lA -lwrong | ");

    // A library file named by its path reads the meta file beside it; the value
    // stays as written.
    EXPECT_EQ(resolved("VORN_LIBS = " + first + "/libA.so -lz\n", true, false),
        first + "/libA.so -lB -lC -lz | ");

    // With merging the inserted libraries take part.
    EXPECT_EQ(resolved("VORN_LIBS = -L" + first + " -lB -lA -lnever\n", true, true),
        "-L" + first + " -lA -lB -lC -lnever | ");
}

TEST_F(UnixLibrariesTest, FrameworkMetaFilesInMacMode)
{
    sandbox.write("fw/Kit.framework/Kit_debug.prl",
        "VORN_PRL_TARGET = Kit.framework\nVORN_PRL_LIBS = -ldebugdep\n");
    sandbox.write("fw/Kit.framework/Kit.prl",
        "VORN_PRL_TARGET = Kit.framework\nVORN_PRL_LIBS = -lreleasedep\n");
    sandbox.write("fw/Solo.framework/Solo.prl",
        "VORN_PRL_TARGET = Solo.framework\nVORN_PRL_LIBS = -lsolodep\n");
    const std::string fw = "-F" + path("fw");
    const struct
    {
        std::string libs;
        std::string result;
    } cases[] = {
        { fw + " -framework Kit", fw + " -framework Kit -lreleasedep" },
        { fw + " -frameworkKit,_debug", fw + " -frameworkKit,_debug -ldebugdep" },
        // No Solo_debug meta file: the framework's own is read.
        { fw + " -framework Solo,_debug", fw + " -framework Solo,_debug -lsolodep" },
        { "-framework Kit " + fw, "-framework Kit " + fw },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            resolved("CONFIG = mac\nVORN_LIBS = " + c.libs + "\n", true, false), c.result + " | ")
            << c.libs;
    }
    // Outside mac mode "-F" is no directory and the framework name a file name.
    EXPECT_EQ(resolved("VORN_LIBS = " + fw + " -framework Kit\n", true, false),
        fw + " -framework Kit | ");
}

// The search order and its answers are the same whether a few directories are
// searched (each asked in turn) or many (their listings merged into one table):
// every case runs as written and again behind nine directories that do not have
// the library, some missing, some holding names that differ only in case.
TEST_F(UnixLibrariesTest, SearchOrderWithManyDirectories)
{
    library("first", "A", "-lB -lC");
    library("second", "A", "-lwrong");
    sandbox.write("plain/libA.a", "");
    sandbox.write("upper/LIBA.SO", "");
    sandbox.write("upper/LIBA.PRL", "VORN_PRL_LIBS = -lupper\n");
    // A library name with a ".": its meta file is found with the extension cut.
    sandbox.write("dotted/libfoo.prl", "VORN_PRL_LIBS = -lfoodep\n");
    // A directory with a "." in its name: for a name without one the cut falls in
    // the directory's part, and every library finds the file beside it.
    sandbox.makeDirs("odd.d");
    sandbox.write("odd.prl", "VORN_PRL_LIBS = -loddity\n");
    // A name that is a path below the directory.
    sandbox.write("first/libsub/A.so", "");
    sandbox.write("first/libsub/A.prl", "VORN_PRL_LIBS = -lsubdep\n");
    // A link that leads nowhere is no library.
    sandbox.makeDirs("links");
    ASSERT_EQ(symlink("nowhere", path("links/libA.so").c_str()), 0);

    std::string padding;
    for (int d = 0; d < 9; ++d) {
        const std::string dir = (d % 3 ? "pad/" : "missing/") + std::to_string(d);
        if (d % 3) {
            sandbox.write(dir + "/liba.so", "");
            sandbox.write(dir + "/libA.prl.old", "VORN_PRL_LIBS = -lold\n");
            sandbox.write(dir + "/libother.so", "");
        }
        padding += "-L" + path(dir) + " ";
    }
    // What the program writes moves the creation stamp; the sandbox's writes do not.
    ZFileInfo::noteCreation();

    const std::string first = "-L" + path("first");
    const std::string second = "-L" + path("second");
    const struct
    {
        std::string libs;
        std::string result;
    } cases[] = {
        { first + " " + second + " -lA", first + " " + second + " -lA -lB -lC" },
        { second + " " + first + " -lA", second + " " + first + " -lA -lwrong" },
        // The first directory with a library file wins over a later meta file.
        { "-L" + path("plain") + " " + first + " -lA",
            "-L" + path("plain") + " " + first + " -lA" },
        { "-L" + path("upper") + " -L" + path("links") + " " + second + " -lA",
            "-L" + path("upper") + " -L" + path("links") + " " + second + " -lA -lwrong" },
        // Only the last extension is cut: libfoo.1.prl is not there.
        { "-L" + path("dotted") + " -lfoo.1 -lfoo.1.2",
            "-L" + path("dotted") + " -lfoo.1 -lfoodep -lfoo.1.2" },
        { "-L" + path("dotted") + " -lfoo.x", "-L" + path("dotted") + " -lfoo.x -lfoodep" },
        { "-L" + path("odd.d") + " -lanything -lsome.thing",
            "-L" + path("odd.d") + " -lanything -loddity -lsome.thing" },
        { first + " -lsub/A", first + " -lsub/A -lsubdep" },
        { first + " -lnone -lA -lnone", first + " -lnone -lA -lB -lC -lnone" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resolved("VORN_LIBS = " + c.libs + "\n", true, false), c.result + " | ")
            << c.libs;
        EXPECT_EQ(resolved("VORN_LIBS = " + padding + c.libs + "\n", true, false),
            padding + c.result + " | ")
            << "behind nine directories: " << c.libs;
    }

    // Among many directories the first that has the library still wins.
    sandbox.write("pad/4/libZ.prl", "VORN_PRL_LIBS = -lfromfour\n");
    sandbox.write("pad/7/libZ.prl", "VORN_PRL_LIBS = -lfromseven\n");
    sandbox.write("pad/2/libY.a", "");
    sandbox.write("pad/5/libY.prl", "VORN_PRL_LIBS = -lfromfive\n");
    ZFileInfo::noteCreation();
    EXPECT_EQ(resolved("VORN_LIBS = " + padding + "-lZ -lY\n", true, false),
        padding + "-lZ -lfromfour -lY | ");
    EXPECT_EQ(resolved("VORN_DEFAULT_LIBDIRS = " + path("pad/7") + "\nVORN_LIBS = " + padding
                      + "-lZ\nVORN_LIBS_PRIVATE = -lZ\n",
                  true, false),
        padding + "-lZ -lfromfour | -lZ -lfromfour");

    // A name the listings cannot answer (a path below the directory) is searched
    // for in every directory: the project's in their order, then the default ones.
    sandbox.write("second/libsub/A.prl", "VORN_PRL_TARGET = A.so\nVORN_PRL_LIBS = -lsecondsub\n");
    ZFileInfo::noteCreation();
    const struct
    {
        std::string defaults;
        std::string libs;
        std::string added;
    } everyDirectory[] = {
        { "second", first, "-lsubdep" },
        { "first", second, "-lsecondsub" },
        { "first", "-L" + path("plain"), "-lsubdep" },
        { path("pad/1") + " second", "-L" + path("dotted"), "-lsecondsub" },
        { "second first", "", "-lsecondsub" },
    };
    for (const auto &c : everyDirectory) {
        for (const std::string &dirs : { std::string(), padding }) {
            const std::string libs = dirs + c.libs + (c.libs.empty() ? "" : " ");
            EXPECT_EQ(resolved("VORN_DEFAULT_LIBDIRS = " + c.defaults + "\nVORN_LIBS = " + libs
                              + "-lsub/A\n",
                          true, false),
                libs + "-lsub/A " + c.added + " | ")
                << c.defaults << " / " << libs;
        }
    }
}

// A meta file the program writes while it runs (an earlier sub-project's) is
// found by the next search, in a directory whose listing was read before.
TEST_F(UnixLibrariesTest, MetaFilesWrittenDuringTheRunAreFound)
{
    std::string padding;
    for (int d = 0; d < 10; ++d) {
        sandbox.write("build/l" + std::to_string(d) + "/Makefile", "");
        padding += "-L" + path("build/l" + std::to_string(d)) + " ";
    }
    ZFileInfo::noteCreation();
    const std::string libs = "VORN_LIBS = " + padding + "-ll3\n";
    EXPECT_EQ(resolved(libs, true, false), padding + "-ll3 | ");

    ZFile meta(fromStd(path("build/l3/libl3.prl")));
    ASSERT_TRUE(meta.open(ZIODevice::WriteOnly));
    meta.write("VORN_PRL_LIBS = -lwritten\n");
    meta.close();
    EXPECT_EQ(resolved(libs, true, false), padding + "-ll3 -lwritten | ");
}

// A whole run: the meta file that a library project writes into its build folder
// is read by the application project after it, which links the library from
// there behind ten other folders (more than a search asks in turn).
TEST_F(UnixLibrariesTest, MetaFileOfAnEarlierSubProjectIsRead)
{
    sandbox.write("src/tree.pro", "TEMPLATE = subdirs\nSUBDIRS = lib app\napp.depends = lib\n");
    sandbox.write("src/lib/lib.pro",
        "TEMPLATE = lib\nCONFIG += staticlib create_prl\nTARGET = one\nSOURCES = one.cpp\n"
        "LIBS += -lextra\n");
    sandbox.write("src/lib/one.cpp", "int one() { return 1; }\n");
    sandbox.write("src/app/main.cpp", "int main() { return 0; }\n");
    std::string libs = "LIBS +=";
    for (int d = 0; d < 10; ++d)
        libs += " -L$$OUT_PWD/../pad" + std::to_string(d);
    sandbox.write("src/app/app.pro",
        "TEMPLATE = app\nSOURCES = main.cpp\n" + libs + " -L$$OUT_PWD/../lib -lone\n");
    // Some of the folders exist, one of them with a file of the same name.
    sandbox.write("build/pad1/Makefile", "");
    sandbox.write("build/pad4/libone.prl.orig", "VORN_PRL_LIBS = -lwrong\n");

    const VornRun run = sandbox.run({ "-r", "-nocache", "../src/tree.pro" }, {}, "build");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string makefile = sandbox.read("build/app/Makefile");
    EXPECT_NE(makefile.find("/../lib -lone -lextra"), std::string::npos) << makefile;
    EXPECT_EQ(makefile.find("-lwrong"), std::string::npos);
}

// A library that the search tries in every directory is asked of the file system
// at most once per candidate path and run, however often it is linked; with many
// directories, each is read once and only the candidates it lists are asked.
TEST_F(UnixLibrariesTest, EveryCandidateIsStatedOnce)
{
    const char *probe = getenv("VORN_T_STAT_PROBE");
    if (probe) {
        // The child: resolve a long link line in the tree the parent made.
        std::string libs = "VORN_LIBS =";
        for (int d = 0; d < 20; ++d)
            libs += " -L" + std::string(probe) + "/libdirs/d" + std::to_string(d);
        for (int l = 0; l < 200; ++l)
            libs += " -lname" + std::to_string(l);
        libs += " -lname7 -lname7\nVORN_LIBS_PRIVATE = -lname3 -lname199\n";
        // Relative names in the trace are then relative to the parent's tree.
        setCurrentDirectory(fromStd(probe));
        Option::outputDir = fromStd(probe);
        resolved(libs, true, true);
        return;
    }
    if (system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    if (std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "strace cannot follow a program run by an emulator";

    // Every library in one directory near the end, so that most candidates miss.
    for (int l = 0; l < 200; ++l)
        sandbox.write("libdirs/d17/libname" + std::to_string(l) + ".so", "");
    sandbox.makeDirs("libdirs/d0");
    const std::string log = path("strace.log");
    // The child runs the probe once, whatever repetition this run asked for; the
    // leak checker of a sanitizer build cannot work under strace.
    const std::string command = "VORN_T_STAT_PROBE='" + sandbox.dir
        + "' ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o '" + log
        + "' -e trace=stat,lstat,statx,newfstatat,access,faccessat,faccessat2 /proc/"
        + std::to_string(getpid())
        + "/exe --gtest_filter=UnixLibrariesTest.EveryCandidateIsStatedOnce --gtest_repeat=1"
        + " >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0);

    std::map<std::string, int> counts;
    FILE *file = fopen(log.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char line[8192];
    const std::string marker = "/libdirs/";
    while (fgets(line, sizeof line, file)) {
        const std::string text = line;
        const size_t open = text.find('"');
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        std::string name = text.substr(open + 1, close - open - 1);
        if (name.find("libdirs/") == std::string::npos)
            continue;
        if (name[0] != '/')
            name = sandbox.dir + "/" + name;
        ++counts[name];
    }
    fclose(file);
    // 20 directories, each tried for every library up to d17. A directory is
    // read once: stat and a search-permission check, for its library files and
    // again for its meta files (a name of its own). Of the files, only those of
    // d17, where every library is, are asked: its meta file, which is read (its
    // library file is known from the directory's names).
    const std::string dirs = sandbox.dir + marker;
    int repeated = 0;
    int elsewhere = 0;
    size_t d17Files = 0;
    for (const auto &entry : counts) {
        const bool isDir = entry.first.size() > dirs.size()
            && entry.first.compare(0, dirs.size(), dirs) == 0
            && entry.first.find('/', dirs.size()) == std::string::npos;
        if (isDir) {
            EXPECT_LE(entry.second, 4) << entry.first;
            continue;
        }
        if (entry.second > 1 && ++repeated <= 5)
            ADD_FAILURE() << entry.first << " asked " << entry.second << " times";
        if (entry.first.compare(0, dirs.size() + 4, dirs + "d17/") == 0)
            ++d17Files;
        else if (entry.first.compare(0, dirs.size(), dirs) == 0 && ++elsewhere <= 5)
            ADD_FAILURE() << entry.first << " asked, in a directory without the library";
    }
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_GE(d17Files, 200u);
}

TEST_F(UnixLibrariesTest, ResolutionRunsOnceWithTheBindingFlags)
{
    library("lib", "A", "-lB");
    const std::string text = "TARGET = t\nLIBS = -L" + path("lib")
        + " -lA -lA\n"
          "VORN_EXTENSION_SHLIB = so\nVORN_PREFIX_SHLIB = lib\n";
    EXPECT_EQ(var(bind<UnixMakefileGenerator>(text + "CONFIG = link_prl\n", true), "VORN_LIBS"),
        "-L" + path("lib") + " -lA -lB");
    EXPECT_EQ(
        var(bind<UnixMakefileGenerator>(text, true), "VORN_LIBS"), "-L" + path("lib") + " -lA");
    EXPECT_EQ(var(bind<UnixMakefileGenerator>(text + "CONFIG = link_prl no_lflags_merge\n", true),
                  "VORN_LIBS"),
        "-L" + path("lib") + " -lA -lB -lA -lB");
}

// The second build pass of one project runs a command that puts libfoo into the
// first directory of the search. That pass links it from there: the meta file
// beside the copy further on, which names a library that does not exist, is no
// longer read, and make links the pass.
TEST_F(UnixLibrariesTest, LibraryMadeByACommandOfABuildPassIsFoundThere)
{
    if (!haveTool("make") || !haveTool("cc") || !haveTool("ar")
        || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C tool chain are needed";
    sandbox.write("far/foo.c", "int foo(void) { return 0; }\n");
    std::string output;
    ASSERT_TRUE(commandOutput(
        "cd '" + path("far") + "' && cc -c foo.c && ar rcs libfoo.a foo.o 2>&1", &output))
        << output;
    sandbox.write("far/libfoo.prl", "VORN_PRL_TARGET = libfoo.a\nVORN_PRL_LIBS = -lmissing\n");
    sandbox.makeDirs("near");
    // Every read touches the first directory, so that its listing is always too
    // recent to answer for it and each candidate is asked by name.
    sandbox.write("app/app.pro",
        "TEMPLATE = app\nCONFIG += link_prl\nBUILDS = one two\nSOURCES = m.c\n"
        "LIBS += -L$$PWD/../near -L$$PWD/../far -lfoo\n"
        "system(touch $$PWD/../near/stamp)\n"
        "equals(BUILD_PASS, two): system(cp $$PWD/../far/libfoo.a $$PWD/../near/libfoo.a)\n");
    sandbox.write("app/m.c", "int foo(void);\nint main(void) { return foo(); }\n");

    const VornRun run = sandbox.run({ "-nocache", "app.pro" }, {}, "app");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(sandbox.read("app/Makefile.one").find("-lfoo -lmissing"), std::string::npos)
        << sandbox.read("app/Makefile.one");
    const std::string two = sandbox.read("app/Makefile.two");
    EXPECT_EQ(two.find("-lmissing"), std::string::npos) << two;
    EXPECT_TRUE(commandOutput("cd '" + path("app") + "' && make -f Makefile.two 2>&1", &output))
        << output;
}

} // namespace
