// The install and uninstall commands of a Unix makefile's built target: the
// target file or bundle, extra files, strip, ranlib and re-link, the link names
// of a versioned library and the library's meta files, with the uninstall
// commands collected in the set's ".uninstall" values; then GNU make running
// them through the install rules.
#include "../generatortesttools.h"
#include "../makefilefixture.h"
#include "../metafiletesttools.h"
#include "../stagedinstall.h"

#include "generators/unix/unixmakefilegenerator.h"

#include <sstream>

namespace {

class UnixInstallTest : public GeneratorTest
{
protected:
    // The meta-file names take these extensions.
    UnixInstallTest()
        : savedPrlExtension(Option::prlExtension),
          savedLibtoolExtension(Option::libtoolExtension),
          savedPkgconfigExtension(Option::pkgconfigExtension)
    {
        Option::prlExtension = fromStd(".prl");
        Option::libtoolExtension = fromStd(".la");
        Option::pkgconfigExtension = fromStd(".pc");
    }
    ~UnixInstallTest() override
    {
        Option::prlExtension = savedPrlExtension;
        Option::libtoolExtension = savedLibtoolExtension;
        Option::pkgconfigExtension = savedPkgconfigExtension;
    }

    // The install text of the "target" set of a project bound to a Unix
    // generator; *uninstall gets the set's uninstall values joined by blanks, as
    // the install rules join them.
    std::string install(
        const std::string &text, std::string *uninstall = nullptr, const char *set = "target")
    {
        UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(text, true);
        const std::string commands = toStd(generator->defaultInstallCommands(fromStd(set)));
        if (uninstall)
            *uninstall = var(generator, "target.uninstall");
        last = generator;
        return commands;
    }

    ZString savedPrlExtension;
    ZString savedLibtoolExtension;
    ZString savedPkgconfigExtension;
    UnixMakefileGenerator *last = nullptr;
};

const char *const app
    = "TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\nVORN_STRIP = strip\n";
const char *const sharedLibrary
    = "TEMPLATE = lib\nTARGET = kit\ntarget.path = /usr/lib\nVORN_STRIP = strip\n";

TEST_F(UnixInstallTest, OnlyTheTargetSetOfABuildingTemplate)
{
    const struct
    {
        std::string project;
        const char *set;
    } cases[] = {
        { std::string(app) + "target.uninstall = mine\n", "Target" },
        { std::string(app) + "target.uninstall = mine\n", "docs" },
        { "TEMPLATE = subdirs\nTARGET = s\ntarget.path = /x\ntarget.uninstall = mine\n", "target" },
    };
    for (const auto &c : cases) {
        std::string uninstall;
        EXPECT_EQ(install(c.project, &uninstall, c.set), "") << c.set << " " << c.project;
        EXPECT_EQ(uninstall, "mine") << c.set << " " << c.project;
    }
}

TEST_F(UnixInstallTest, Applications)
{
    const std::string destination = INSTALL_ROOT_WORD "/usr/bin/$(VORN_TARGET)";
    const struct
    {
        std::string extra;
        std::string commands;
    } cases[] = {
        { "",
            "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " + destination + "\n\t-$(STRIP) " + destination },
        { "DESTDIR = bin",
            "$(ZINSTALL_PROGRAM) bin/$(VORN_TARGET) " + destination + "\n\t-$(STRIP) "
                + destination },
        { "VORN_STRIPFLAGS_APP = -s -v\nVORN_STRIPFLAGS_LIB = --lib",
            "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " + destination + "\n\t-$(STRIP) -s -v "
                + destination },
        { "CONFIG += debug_info", "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " + destination },
        { "CONFIG += nostrip", "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " + destination },
        { "VORN_STRIP =", "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " + destination },
        // No link names and no re-link for an application.
        { "VORN_STRIP =\ntarget.CONFIG = fix_rpath\nVORN_LFLAGS_RPATH = -R",
            "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " + destination },
        { "VORN_STRIP =\ntarget.path = \"/opt/my apps\"",
            "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " INSTALL_ROOT_WORD
            "/opt/my\\ apps/$(VORN_TARGET)" },
    };
    for (const auto &c : cases) {
        std::string uninstall;
        EXPECT_EQ(install(app + c.extra + "\n", &uninstall), c.commands) << c.extra;
        if (c.extra.find("my apps") == std::string::npos) {
            EXPECT_EQ(uninstall, "-$(DEL_FILE) " + destination) << c.extra;
        }
    }
}

TEST_F(UnixInstallTest, Libraries)
{
    const std::string dir = INSTALL_ROOT_WORD "/usr/lib/";
    const std::string copy = "$(ZINSTALL_PROGRAM) $(TARGET) " + dir + "$(TARGET)";
    const std::string strip = "\n\t-$(STRIP) " + dir + "$(TARGET)";
    const std::string links = "\n\t$(SYMLINK) $(TARGET) " + dir + "$(TARGET0)"
        + "\n\t$(SYMLINK) $(TARGET) " + dir + "$(TARGET1)" + "\n\t$(SYMLINK) $(TARGET) " + dir
        + "$(TARGET2)";
    const std::string removeAll = "-$(DEL_FILE) " + dir + "$(TARGET) \n\t -$(DEL_FILE) " + dir
        + "$(TARGET0) \n\t -$(DEL_FILE) " + dir + "$(TARGET1) \n\t -$(DEL_FILE) " + dir
        + "$(TARGET2)";
    const std::string removeTarget = "-$(DEL_FILE) " + dir + "$(TARGET)";
    const struct
    {
        std::string extra;
        std::string commands;
        std::string uninstall;
    } cases[] = {
        { "", copy + strip + links, removeAll },
        { "VORN_STRIPFLAGS_LIB = --strip-unneeded",
            copy + "\n\t-$(STRIP) --strip-unneeded " + dir + "$(TARGET)" + links, removeAll },
        { "VORN_HPUX_SHLIB = 1", copy + strip + "\n\t$(SYMLINK) $(TARGET) " + dir + "$(TARGET0)",
            removeTarget + " \n\t -$(DEL_FILE) " + dir + "$(TARGET0)" },
        { "CONFIG += plugin", copy + strip, removeTarget },
        { "CONFIG += unversioned_libname", copy + strip, removeTarget },
        { "CONFIG += win32", copy + strip, removeTarget },
        // A static library is copied as a plain file, indexed and never stripped.
        { "CONFIG += staticlib\nVORN_RANLIB = ranlib",
            "$(ZINSTALL) $(TARGET) " + dir + "$(TARGET)\n\t$(RANLIB) " + dir + "$(TARGET)",
            removeTarget },
        { "CONFIG += staticlib", "$(ZINSTALL) $(TARGET) " + dir + "$(TARGET)", removeTarget },
        // Run paths: re-linked against the destination, or fixed after the copy.
        { "target.CONFIG = fix_rpath\nVORN_LFLAGS_RPATH = -Wl,-rpath,",
            "$(LINK) $(LFLAGS) -Wl,-rpath,/usr/lib/ -o " + dir
                + "$(TARGET) $(OBJECTS) $(LIBS) $(OBJCOMP)" + strip + links,
            removeAll },
        { "target.CONFIG = fix_rpath\nVORN_LFLAGS_RPATH = -R\nVORN_FIX_RPATH = chrpath -r",
            copy + "\n\t-chrpath -r " + dir + "$(TARGET) " + dir + "$(TARGET)" + strip + links,
            removeAll },
        { "target.CONFIG = fix_rpath", copy + strip + links, removeAll },
        { "target.CONFIG = fix_rpath\nVORN_LFLAGS_RPATH = -R\nCONFIG += staticlib",
            "$(ZINSTALL) $(TARGET) " + dir + "$(TARGET)", removeTarget },
    };
    for (const auto &c : cases) {
        std::string uninstall;
        EXPECT_EQ(install(sharedLibrary + c.extra + "\n", &uninstall), c.commands) << c.extra;
        EXPECT_EQ(uninstall, c.uninstall) << c.extra;
    }
}

TEST_F(UnixInstallTest, ExtraFilesAndAuxProjects)
{
    std::string uninstall;
    EXPECT_EQ(install("TEMPLATE = aux\nTARGET = t\ntarget.path = /usr/share/t\n"
                      "target.targets = doc/a.txt \"my b.txt\"\nVORN_STRIP = strip\n",
                  &uninstall),
        "$(ZINSTALL) doc/a.txt " INSTALL_ROOT_WORD "/usr/share/t/a.txt\n\t"
        "$(ZINSTALL) my\\ b.txt " INSTALL_ROOT_WORD "/usr/share/t/my\\ b.txt");
    // Nothing follows the last separator: aux has no target of its own.
    EXPECT_EQ(uninstall,
        "-$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/share/t/a.txt \n\t "
        "-$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/share/t/my\\ b.txt \n\t");

    EXPECT_EQ(install("TEMPLATE = aux\nTARGET = t\ntarget.path = /usr/share/t\n", &uninstall), "");
    EXPECT_EQ(uninstall, "");

    // Extra files come first, then the target.
    EXPECT_EQ(install(std::string(app) + "VORN_STRIP =\ntarget.targets = extra\n", &uninstall),
        "$(ZINSTALL) extra " INSTALL_ROOT_WORD "/usr/bin/extra\n\t"
        "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " INSTALL_ROOT_WORD "/usr/bin/$(VORN_TARGET)");
    EXPECT_EQ(uninstall,
        "-$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/bin/extra \n\t "
        "-$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/bin/$(VORN_TARGET)");
}

TEST_F(UnixInstallTest, UninstallValuesAreAppended)
{
    std::string uninstall;
    install(std::string(app) + "target.uninstall = -rm -f mine\n", &uninstall);
    EXPECT_EQ(
        uninstall, "-rm -f mine \n\t -$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/bin/$(VORN_TARGET)");
    // A second call appends the commands again.
    last->defaultInstallCommands(fromStd("target"));
    EXPECT_EQ(var(last, "target.uninstall"),
        "-rm -f mine \n\t -$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/bin/$(VORN_TARGET) \n\t "
        "-$(DEL_FILE) " INSTALL_ROOT_WORD "/usr/bin/$(VORN_TARGET)");
}

TEST_F(UnixInstallTest, Bundles)
{
    std::string uninstall;
    // A solid bundle is removed and copied whole; the strip names the program in it.
    EXPECT_EQ(install("TEMPLATE = app\nTARGET = app\nCONFIG = mac app_bundle\n"
                      "target.path = /Applications\nVORN_STRIP = strip\n",
                  &uninstall),
        "$(DEL_FILE) -r " INSTALL_ROOT_WORD "/Applications/app.app\n\t\n\t"
        "$(ZINSTALL) app.app " INSTALL_ROOT_WORD "/Applications/app.app\n\t"
        "-$(STRIP) " INSTALL_ROOT_WORD "/Applications/app.app/Contents/MacOS/$(VORN_TARGET)");
    EXPECT_EQ(uninstall, "-$(DEL_FILE) -r " INSTALL_ROOT_WORD "/Applications/app.app");

    // A sliced framework installs its library and each file copied into it.
    const std::string framework
        = "TEMPLATE = lib\nTARGET = Kit\nCONFIG = mac lib_bundle "
          "sliced_bundle\nVORN_FRAMEWORK_VERSION = A\nDESTDIR = out/\n"
          "VORN_BUNDLED_FILES = out/Kit.framework/Versions/A/Headers/kit.h\n"
          "target.path = /Library/Frameworks\n";
    const std::string root = INSTALL_ROOT_WORD "/Library/Frameworks/Kit.framework";
    const std::string library = root + "/Versions/A/$(TARGET)";
    const std::string header = root + "/Versions/A/Headers/kit.h";
    EXPECT_EQ(install(framework, &uninstall),
        "@test -d \"$$(dirname " + library + ")\" || mkdir -p \"$$(dirname " + library + ")\"\n\t"
            + "$(ZINSTALL_PROGRAM) out/Kit.framework/Versions/A/$(TARGET) " + library + "\n\t"
            + "@test -d \"$$(dirname " + header + ")\" || mkdir -p \"$$(dirname " + header
            + ")\"\n\t" + "-$(DEL_FILE) " + header + "\n\t"
            + "$(ZINSTALL) out/Kit.framework/Versions/A/Headers/kit.h " + header);
    // Then the folders the install made, deepest first, each once it is empty.
    EXPECT_EQ(uninstall,
        "-$(DEL_FILE) " + library + " \n\t -$(DEL_FILE) " + header
            + " \n\t -$(ZINSTALL) -remove-empty " + root + "/Versions/A/Headers"
            + " \n\t -$(ZINSTALL) -remove-empty " + root + "/Versions/A"
            + " \n\t -$(ZINSTALL) -remove-empty " + root + "/Versions"
            + " \n\t -$(ZINSTALL) -remove-empty " + root);

    EXPECT_EQ(install(framework + "CONFIG += shallow_bundle\nVORN_BUNDLED_FILES =\n", &uninstall),
        "@test -d \"$$(dirname " + root + "/$(TARGET))\" || mkdir -p \"$$(dirname " + root
            + "/$(TARGET))\"\n\t$(ZINSTALL_PROGRAM) out/Kit.framework/$(TARGET) " + root
            + "/$(TARGET)");
}

TEST_F(UnixInstallTest, MetaFilesOfALibrary)
{
    const std::string library
        = "TEMPLATE = lib\nTARGET = kit\nDESTDIR = lib/\ntarget.path = /usr/lib\n";
    // The meta files as their writers record them.
    const std::string prlWritten = "VORN_INTERNAL_PRL_FILE = lib/libkit.prl\n";
    const std::string libtoolWritten = "VORN_INTERNAL_LIBTOOL_FILE = lib/libkit.la\n";
    const std::string pkgConfigWritten = "VORN_INTERNAL_PKGCONFIG_FILE = lib/kit.pc\n";
    const std::string dir = INSTALL_ROOT_WORD "/usr/lib";
    const std::string target = "$(ZINSTALL_PROGRAM) lib/$(TARGET) " + dir + "/$(TARGET)\n\t"
        + "$(SYMLINK) $(TARGET) " + dir + "/$(TARGET0)\n\t$(SYMLINK) $(TARGET) " + dir
        + "/$(TARGET1)\n\t$(SYMLINK) $(TARGET) " + dir + "/$(TARGET2)";
    const std::string removeTarget = "-$(DEL_FILE) " + dir + "/$(TARGET) \n\t -$(DEL_FILE) " + dir
        + "/$(TARGET0) \n\t -$(DEL_FILE) " + dir + "/$(TARGET1) \n\t -$(DEL_FILE) " + dir
        + "/$(TARGET2)";
    const std::string makeDir = "\n\t@test -d " + dir + " || mkdir -p " + dir + "\n\t";
    const auto copy = [&](const std::string &name) {
        return makeDir + "$(INSTALL_FILE) lib/" + name + " " + dir + "/" + name;
    };
    const struct
    {
        std::string settings;
        std::string commands;
        std::string removed; // the meta files' uninstall commands
    } cases[] = {
        { "CONFIG += create_prl create_libtool create_pc\n" + prlWritten + libtoolWritten
                + pkgConfigWritten,
            target + copy("libkit.prl") + copy("libkit.la") + copy("kit.pc"),
            "-$(DEL_FILE) " + dir + "/libkit.prl \n\t -$(DEL_FILE) " + dir
                + "/libkit.la \n\t -$(DEL_FILE) " + dir + "/kit.pc" },
        { "CONFIG += create_prl no_install_prl create_pc\n" + prlWritten + pkgConfigWritten,
            target + copy("kit.pc"), "-$(DEL_FILE) " + dir + "/kit.pc" },
        { "CONFIG += create_libtool\n" + libtoolWritten, target + copy("libkit.la"),
            "-$(DEL_FILE) " + dir + "/libkit.la" },
    };
    for (const auto &c : cases) {
        std::string uninstall;
        EXPECT_EQ(install(library + c.settings, &uninstall), c.commands) << c.settings;
        EXPECT_EQ(uninstall, removeTarget + " \n\t " + c.removed) << c.settings;
    }

    // Only a meta file that was written is installed: the words alone name none.
    EXPECT_EQ(install(library + "VORN_INTERNAL_PRL_FILE =\nCONFIG += create_prl\n"), target);
    EXPECT_EQ(install(library + "CONFIG += create_prl create_libtool create_pc\n"), target);
    // Meta files belong to libraries only.
    EXPECT_EQ(install("TEMPLATE = app\nTARGET = a\ntarget.path = /bin\nCONFIG += create_prl "
                      "create_libtool create_pc\nVORN_INTERNAL_PRL_FILE = a.prl\n"),
        "$(ZINSTALL_PROGRAM) $(VORN_TARGET) " INSTALL_ROOT_WORD "/bin/$(VORN_TARGET)");

    // The replacement rules of the kind rewrite the installed file.
    const std::string rewritten = install(library + prlWritten + pkgConfigWritten
        + "CONFIG += create_prl create_pc\nVORN_PRL_INSTALL_REPLACE = build\n"
          "build.match = /src/kit\nbuild.replace = /usr\n");
    EXPECT_NE(rewritten.find("\n\t$(SED) -e "), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find(" lib/libkit.prl > " + dir + "/libkit.prl"), std::string::npos)
        << rewritten;
    EXPECT_NE(rewritten.find("$(INSTALL_FILE) lib/kit.pc " + dir + "/kit.pc"), std::string::npos)
        << rewritten;
}

// GNU make runs the commands through the install rules: a versioned shared
// library with its links, meta file and an extra file is staged below
// INSTALL_ROOT and removed again. The make variables the makefile body defines
// for the target are written by hand here; the strip tool is a stand-in that
// marks the file it is given (mode 700).
class UnixInstallMakeTest : public MakefileFixture
{ };

TEST_F(UnixInstallMakeTest, SharedLibraryStagedAndRemoved)
{
    if (!haveProgram("make"))
        GTEST_SKIP() << "GNU make is not installed";
    sandbox.write("lib/libkit.so.2.3.4", "library\n");
    sandbox.write("lib/libkit.prl", "VORN_PRL_TARGET = libkit.so.2.3.4\n");
    sandbox.write("read me.txt", "notes\n");
    UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(
        "TEMPLATE = lib\nTARGET = kit\nVERSION = 2.3.4\nDESTDIR = lib\nCONFIG += create_prl\n"
        "VORN_INTERNAL_PRL_FILE = lib/libkit.prl\nVORN_STRIP = chmod 700\nVORN_STRIPFLAGS_LIB =\n"
        "INSTALLS = target\ntarget.path = /usr/lib\ntarget.targets = \"read me.txt\"\n");
    std::string makefile = writeText([&](ZTextStream &t) { generator->writeToolVariables(t); });
    makefile += "STRIP         = chmod 700\nTARGET        = libkit.so.2.3.4\n"
                "TARGET0       = libkit.so\nTARGET1       = libkit.so.2\n"
                "TARGET2       = libkit.so.2.3\n\nfirst:\n\n";
    makefile += writeText([&](ZTextStream &t) { generator->writeInstallRules(t, false); });
    makefile += "FORCE:\n";
    sandbox.write("Makefile", makefile);

    const auto make = [&](const std::string &target, std::string *output) {
        return commandOutput("cd " + shellQuoted(sandbox.dir) + " && umask 022 && make -s " + target
                + " INSTALL_ROOT=" + shellQuoted(path("root")) + makeVornVariables() + " 2>&1",
            output);
    };
    const auto tree = [&] {
        std::string listing;
        commandOutput("cd " + shellQuoted(path("root"))
                + " && find . -mindepth 1 -printf '%P %y %m %l\\n' | sort",
            &listing);
        return listing;
    };

    std::string output;
    ASSERT_TRUE(make("install", &output)) << output << makefile;
    EXPECT_EQ(tree(),
        "usr d 755 \n"
        "usr/lib d 755 \n"
        "usr/lib/libkit.prl f 644 \n"
        "usr/lib/libkit.so l 777 libkit.so.2.3.4\n"
        "usr/lib/libkit.so.2 l 777 libkit.so.2.3.4\n"
        "usr/lib/libkit.so.2.3 l 777 libkit.so.2.3.4\n"
        "usr/lib/libkit.so.2.3.4 f 700 \n"
        "usr/lib/read me.txt f 644 \n")
        << output << makefile;
    EXPECT_EQ(sandbox.read("root/usr/lib/libkit.so.2.3.4"), "library\n");

    ASSERT_TRUE(make("uninstall", &output)) << output;
    std::string left;
    commandOutput("find " + shellQuoted(path("root")) + " ! -type d", &left);
    EXPECT_EQ(left, "");
    EXPECT_EQ(sandbox.read("lib/libkit.so.2.3.4"), "library\n");
}

// A sliced framework, installed file by file into folders its install makes one
// by one, beside the user's framework and file: make uninstall removes its files
// and then those folders, deepest first, and nothing of the user's. The folders
// once stayed.
TEST_F(UnixInstallMakeTest, SlicedFrameworkLeavesNoFolders)
{
    if (!haveProgram("make"))
        GTEST_SKIP() << "GNU make is not installed";
    sandbox.write("out/Kit.framework/Versions/A/libKit.so", "library\n");
    sandbox.write("out/Kit.framework/Versions/A/Headers/kit.h", "header\n");
    const std::vector<std::string> bystanders
        = { "root/Library/Frameworks/Other.framework/Other", "root/Library/Frameworks/readme" };
    for (const std::string &bystander : bystanders)
        sandbox.write(bystander, "the user's\n");
    UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(
        "TEMPLATE = lib\nTARGET = Kit\nCONFIG = mac lib_bundle sliced_bundle\n"
        "VORN_FRAMEWORK_VERSION = A\nDESTDIR = out/\n"
        "VORN_BUNDLED_FILES = out/Kit.framework/Versions/A/Headers/kit.h\n"
        "INSTALLS = target\ntarget.path = /Library/Frameworks\n");
    std::string makefile = writeText([&](ZTextStream &t) { generator->writeToolVariables(t); });
    makefile += "TARGET        = libKit.so\n\nfirst:\n\n";
    makefile += writeText([&](ZTextStream &t) { generator->writeInstallRules(t, false); });
    makefile += "FORCE:\n";
    sandbox.write("Makefile", makefile);
    const auto make = [&](const std::string &target, std::string *output) {
        return commandOutput("cd " + shellQuoted(sandbox.dir) + " && make " + target
                + " INSTALL_ROOT=" + shellQuoted(path("root")) + makeVornVariables() + " 2>&1",
            output);
    };

    std::string output;
    ASSERT_TRUE(make("install", &output)) << output << makefile;
    EXPECT_EQ(
        sandbox.read("root/Library/Frameworks/Kit.framework/Versions/A/Headers/kit.h"), "header\n")
        << output;
    ASSERT_TRUE(make("uninstall", &output)) << output;
    EXPECT_EQ(output.find("ignored"), std::string::npos) << output;
    std::set<std::string> left;
    for (const std::string &entry : entriesBelow(path("root/Library/Frameworks")))
        left.insert(entry);
    EXPECT_EQ(
        left, (std::set<std::string> { "Other.framework/", "Other.framework/Other", "readme" }))
        << output;
    for (const std::string &bystander : bystanders)
        EXPECT_EQ(sandbox.read(bystander), "the user's\n") << bystander;
}

const StagedInstallBackEnd unixBackEnd = unixStagedBackEnd();

} // namespace

// --- Installs through the program's makefile ---

// Target names, destinations and install roots that a shell splits or runs, through
// the program, GNU make and the shell: each reaches the commands as one word, so
// that make install stages the two files below the root and make uninstall
// removes them, and nothing outside the stage is made or removed (a root with a
// blank once made "my" and "stage/..." beside the project and removed the file
// "my"; one with a trailing blank removed "stage" and the unstaged copy in the
// destination; the quotes, backquotes, ";" and "&" of a root ran commands).
TEST(UnixStagedInstallTest, NamesAndRootsAreOneWord)
{
    if (!haveProgram("make") || !haveProgram("g++"))
        GTEST_SKIP() << "GNU make or g++ is not installed";
    VornSandbox sandbox;
    const StagedInstallCase cases[] = {
        { "My App", "dest/Program Files/My App", "my stage", "read me.txt", { "my" } },
        { "hello", "dest/bin", "stage ", "README", { "stage", "dest/bin/hello" } },
        { "hello", "dest/bin", "two  blanks", "README", { "two blanks" } },
        { "hello", "dest/bin", "a;touch semicolon;b", "README", {} },
        { "hello", "dest/bin", "a&touch ampersand&b", "README", {} },
        { "it's", "dest/it's", "q'uo\"te`touch backquote`", "a'b (c).txt", {} },
        { "hello", "dest/bin", "", "README", {} },
    };
    int index = 0;
    for (const StagedInstallCase &c : cases)
        checkStagedInstall(sandbox, "p" + std::to_string(index++), c, unixBackEnd);
}

// A folder, patterns made by the build, a script installed as a program and a
// folder only the install makes, each with the user's files in and beside its
// destination: make uninstall once removed the whole installed folder with the
// user's files in it; the pattern of two headers made the install fail, one
// that matched nothing installed a file named "*.h", and uninstall removed every
// header of the destination; the script was installed without its execute
// bits; and uninstall left the folder made and printed an ignored error for
// every destination that still held something.
TEST(UnixStagedInstallTest, SetsTouchOnlyTheirFiles)
{
    if (!haveProgram("make"))
        GTEST_SKIP() << "GNU make is not installed";
    VornSandbox sandbox;
    checkInstallSetsWithMake(sandbox, "sets", unixBackEnd);
}

// The pkgconfig folder below the library's destination once stayed after make
// uninstall, which printed an ignored error for the destination that holds the
// user's other library.
TEST(UnixStagedInstallTest, LibraryMetaFoldersGoWhenEmpty)
{
    if (!haveProgram("make") || !haveProgram("g++"))
        GTEST_SKIP() << "GNU make or g++ is not installed";
    VornSandbox sandbox;
    checkLibraryMetaFoldersWithMake(sandbox, "lib", unixBackEnd);
}

// A file that cannot be installed fails make install: a file of a set gone since
// the makefile was written, a destination taken by a folder. make uninstall
// still ignores what it cannot remove.
TEST(UnixStagedInstallTest, FailedInstallFailsMake)
{
    if (!haveProgram("make") || !haveProgram("g++"))
        GTEST_SKIP() << "GNU make or g++ is not installed";
    VornSandbox sandbox;
    const std::string stage = sandbox.dir + "/stage";
    const std::string destination = sandbox.dir + "/dest/bin";
    const InstallObstacle obstacles[] = {
        { "a set's file removed", "rm README" },
        { "the target's destination a folder",
            "mkdir -p " + shellQuoted(stage + destination + "/hello/inside") + " && touch "
                + shellQuoted(stage + destination + "/hello/inside/file") },
    };
    int index = 0;
    for (const InstallObstacle &obstacle : obstacles) {
        checkObstacleFailsInstall(sandbox, "f" + std::to_string(index++), stage, destination,
            "target docs", obstacle, unixBackEnd);
    }
}
