// The install commands of the built target of a Windows makefile: which entries
// and templates get them, an application, a DLL with its meta files and import
// library in order, a plugin, a static library, "dlltarget" and "no_dll"; the
// uninstall items; and the commands in the install rules the base writes. Then
// MinGW makefiles built with the mingw-w64 cross tool chain and installed by GNU
// make and the shell.
#include "win32fixture.h"
#include "wineinstalltool.h"

#include "../stagedinstall.h"

#include <sstream>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class Win32InstallTest : public Win32Fixture
{
protected:
    Win32InstallTest() { useSpec("win32-msvc"); }

    // The base set-up runs too: it makes the make-directory command.
    Win32TestGenerator *bindFull(
        const std::string &text, const std::function<void(VornProject *)> &adjust = nullptr)
    {
        return bindWin32(text, adjust, [](Win32TestGenerator *g) { g->baseInit = true; });
    }

    static std::string install(Win32TestGenerator *generator, const char *entry)
    {
        return toStd(generator->defaultInstallCommands(fromStd(entry)));
    }

    // The uninstall values joined as the install-rules writer joins them.
    static std::string uninstall(Win32TestGenerator *generator, const char *entry)
    {
        const ProStringList list
            = generator->boundProject()->values(ProKey(fromStd(std::string(entry) + ".uninstall")));
        return toStd(list.join(ZChar(' ')));
    }
};

const char mkdirPkgconfig[] = "@if not exist \"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" mkdir "
                              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" & if not exist "
                              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" exit 1";

TEST_F(Win32InstallTest, EntriesAndTemplatesWithoutCommands)
{
    const struct
    {
        const char *project;
        const char *entry;
    } cases[] = {
        { "TEMPLATE = app\n", "docs" },
        { "TEMPLATE = app\n", "Target" },
        { "TEMPLATE = app\n", "dlltarget" },
        { "TEMPLATE = lib\nCONFIG += staticlib\n", "dlltarget" },
        { "TEMPLATE = aux\n", "target" },
        { "TEMPLATE = aux\nCONFIG += shared\n", "dlltarget" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.project) + c.entry);
        Win32TestGenerator *generator = bindFull(std::string(c.project) + c.entry
            + ".path = /usr/lib\n" + c.entry + ".uninstall = keep\n");
        EXPECT_EQ(install(generator, c.entry), "");
        EXPECT_EQ(uninstall(generator, c.entry), "keep");
    }
    // subdirs: the set-up of this test generator would not stop; the commands
    // are asked of a subdirs project directly.
    Win32TestGenerator *generator = bindFull("TEMPLATE = app\ntarget.path = /usr/bin\n");
    setValues(generator->boundProject(), "TEMPLATE", { fromStd("subdirs") });
    EXPECT_EQ(install(generator, "target"), "");
}

TEST_F(Win32InstallTest, Application)
{
    Win32TestGenerator *generator
        = bindFull("TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\n");
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");
    EXPECT_EQ(
        uninstall(generator, "target"), "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // A second call appends its items again, after a separating value.
    install(generator, "target");
    EXPECT_EQ(uninstall(generator, "target"),
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\" \n\t -$(DEL_FILE) "
        "\"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // A destination with a blank is quoted; a path ending in the separator gets
    // no second one.
    generator = bindFull("TEMPLATE = app\nTARGET = app\ntarget.path = \"/opt/my app/\"\n");
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\opt\\my app\\$(TARGET)\"");
}

TEST_F(Win32InstallTest, SharedLibraryInOrder)
{
    const std::string project
        = "TEMPLATE = lib\nTARGET = foo\nCONFIG += shared create_prl create_pc\n"
          "VORN_PKGCONFIG_DESTDIR = pkgconfig\n"
          "target.path = /usr/lib\ndlltarget.path = /usr/bin\n";
    // The meta files as their writers record them.
    const auto metaFilesWritten = [](VornProject *project) {
        setValues(project, "VORN_INTERNAL_PRL_FILE", { fromStd("build/foo.prl") });
        setValues(project, "VORN_INTERNAL_PKGCONFIG_FILE", { fromStd("pkgconfig\\foo.pc") });
    };
    Win32TestGenerator *generator = bindFull(project, metaFilesWritten);
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) build/foo.prl \"$(INSTALL_ROOT)\\usr\\lib\\foo.prl\"\n\t"
            + std::string(mkdirPkgconfig)
            + "\n\t$(INSTALL_FILE) pkgconfig\\foo.pc "
              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\\foo.pc\""
              "\n\t$(INSTALL_FILE) $(DESTDIR)foo.lib \"$(INSTALL_ROOT)\\usr\\lib\\foo.lib\""
              "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
    EXPECT_EQ(uninstall(generator, "target"),
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\foo.prl\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\\foo.pc\" \n\t "
        "-$(ZINSTALL) -remove-empty \"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\foo.lib\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");

    // no_dll leaves the DLL to a dlltarget entry with a directory of its own.
    generator = bindFull(
        project + "target.CONFIG = no_dll\ndlltarget.CONFIG = no_dll\n", metaFilesWritten);
    const std::string commands = install(generator, "target");
    EXPECT_EQ(commands.find("$(DESTDIR_TARGET)"), std::string::npos) << commands;
    EXPECT_NE(commands.find("$(DESTDIR)foo.lib"), std::string::npos) << commands;
    EXPECT_EQ(install(generator, "dlltarget"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");
    EXPECT_EQ(
        uninstall(generator, "dlltarget"), "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // The import library comes from DESTDIR as the set-up left it; the whole
    // source is quoted when it has a blank.
    generator = bindFull("TEMPLATE = lib\nTARGET = foo\nVERSION = 2\ntarget.path = /usr/lib\n",
        [](VornProject *project) { setValues(project, "DESTDIR", { fromStd("my out/") }); });
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) \"my out\\foo2.lib\" \"$(INSTALL_ROOT)\\usr\\lib\\foo2.lib\""
        "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
}

TEST_F(Win32InstallTest, PluginAndStaticLibrary)
{
    Win32TestGenerator *generator = bindFull(
        "TEMPLATE = lib\nTARGET = foo\nCONFIG += shared plugin\ntarget.path = /usr/lib\n");
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");

    // Meta files and the archive, no import library; only a meta file that was
    // written is installed (here no prl file), from where it was written.
    const std::string staticLibrary
        = "TEMPLATE = lib\nTARGET = foo\nCONFIG += staticlib create_prl create_pc\n"
          "target.path = /usr/lib\nVORN_PKGCONFIG_DESTDIR = pkgconfig\n";
    generator = bindFull(staticLibrary, [](VornProject *project) {
        setValues(project, "VORN_INTERNAL_PKGCONFIG_FILE", { fromStd("out\\pkgconfig\\foo.pc") });
    });
    EXPECT_EQ(install(generator, "target"),
        std::string(mkdirPkgconfig)
            + "\n\t$(INSTALL_FILE) out\\pkgconfig\\foo.pc "
              "\"$(INSTALL_ROOT)\\usr\\lib\\pkgconfig\\foo.pc\""
              "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
    generator = bindFull(staticLibrary);
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");

    // no_install_prl keeps the prl file back.
    generator
        = bindFull("TEMPLATE = lib\nTARGET = foo\nCONFIG += staticlib create_prl no_install_prl\n"
                   "target.path = /usr/lib\n",
            [](VornProject *project) {
                setValues(project, "VORN_INTERNAL_PRL_FILE", { fromStd("foo.prl") });
            });
    EXPECT_EQ(install(generator, "target"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\lib\\$(TARGET)\"");
}

TEST_F(Win32InstallTest, CommandsInTheInstallRules)
{
    Win32TestGenerator *generator
        = bindFull("TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\nINSTALLS += target\n");
    const std::string text
        = writeText([&](ZTextStream &t) { generator->writeInstallRules(t, false); });
    EXPECT_NE(
        text.find(
            "\n\t$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("\n\t-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"\n"), std::string::npos)
        << text;
}

// --- MinGW makefiles installed by GNU make and the shell ---

bool haveCrossToolChain()
{
    return haveMingwCrossToolChain();
}

const StagedInstallBackEnd mingw = mingwPosixBackEnd();

// A target name and destination with blanks, as Windows programs are named and
// installed, and install roots that a shell splits or runs: make install puts
// the program and the set's file below the root and make uninstall removes them,
// and nothing outside the stage is made or removed. The destination once quoted
// the quoted $(TARGET) again ("/My App/"My App.exe""): make install copied
// nothing and make uninstall removed "App.exe" of the build folder; a root with a
// blank made "my" and "stage/..."; one with a trailing blank removed "stage" and
// the unstaged copy in the destination; ";" and "&" ran commands.
TEST(MingwStagedInstallTest, NamesAndRootsAreOneWord)
{
    if (!haveCrossToolChain())
        GTEST_SKIP() << "GNU make or the mingw-w64 tool chain is not installed";
    VornSandbox sandbox;
    const StagedInstallCase cases[] = {
        { "My App", "dest/Program Files/My App", "my stage", "read me.txt",
            { "my", "p0/App.exe" } },
        { "hello", "dest/bin", "stage ", "README", { "stage", "dest/bin/hello.exe" } },
        { "hello", "dest/bin", "two  blanks", "README", { "two blanks" } },
        { "hello", "dest/bin", "a;touch semicolon;b", "README", {} },
        { "hello", "dest/bin", "a&touch ampersand&b", "README", {} },
        { "it's", "dest/it's", "q'uote", "a'b (c).txt", {} },
        { "hello", "dest/bin", "", "README", {} },
    };
    int index = 0;
    for (const StagedInstallCase &c : cases)
        checkStagedInstall(sandbox, "p" + std::to_string(index++), c, mingw);
}

// A DLL with a name and a destination holding blanks installs its meta files,
// its import library and itself, each as one word, and uninstall removes them.
TEST(MingwStagedInstallTest, LibraryWithMetaFiles)
{
    if (!haveCrossToolChain())
        GTEST_SKIP() << "GNU make or the mingw-w64 tool chain is not installed";
    VornSandbox sandbox;
    const std::string destination = sandbox.dir + "/dest/My Lib";
    sandbox.write("lib/my lib.cpp", "__declspec(dllexport) int f() { return 1; }\n");
    sandbox.write("lib/lib.pro",
        "TEMPLATE = lib\nCONFIG += dll create_prl create_pc\nTARGET = \"My Lib\"\n"
        "SOURCES = \"my lib.cpp\"\ntarget.path = \""
            + destination + "\"\nINSTALLS += target\n");
    const VornRun run = runVornFor(sandbox, "lib", "lib.pro", mingw);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string dir = sandbox.dir + "/lib";
    const std::string root = " INSTALL_ROOT=" + shellQuoted(sandbox.dir + "/my stage");
    std::string output;
    ASSERT_TRUE(runMake(dir, "", &output)) << output;
    ASSERT_TRUE(runMake(dir, "install" + root, &output)) << output;
    std::set<std::string> installed;
    for (const std::string &entry : entriesBelow(sandbox.dir + "/my stage" + destination)) {
        if (entry.back() != '/')
            installed.insert(entry);
    }
    EXPECT_EQ(installed,
        (std::set<std::string> { "My Lib.dll", "My Lib.pc", "My Lib.prl", "libMy Lib.a" }))
        << output;
    EXPECT_FALSE(sandbox.exists("my")) << output;
    ASSERT_TRUE(runMake(dir, "uninstall" + root, &output)) << output;
    EXPECT_FALSE(sandbox.exists("my stage" + destination)) << output;
}

// The install sets of every kind of name with the user's files in and beside
// each destination, as in the Unix makefile: uninstall once removed the
// installed folder with the user's files, a pattern of two headers failed the
// install, the script lost its execute bits, and uninstall printed ignored
// errors and left the folder it made.
TEST(MingwStagedInstallTest, SetsTouchOnlyTheirFiles)
{
    if (!haveProgram("make"))
        GTEST_SKIP() << "GNU make is not installed";
    VornSandbox sandbox;
    checkInstallSetsWithMake(sandbox, "sets", mingw);
}

// --- The MinGW makefile of the command interpreter, its lines run by wine's cmd ---

// A target of the MinGW makefile for the command interpreter in the folder
// (below the sandbox), the folder's stage as the install root: make prints the
// lines (make -n, the build taken as done) and each runs by the batch rules, as
// mingw32-make without a shell runs it. It succeeds when every line does and
// says nothing.
std::function<bool(const std::string &, std::string *)> cmdLinesOf(
    VornSandbox &sandbox, const std::string &folder)
{
    return [&sandbox, folder](const std::string &target, std::string *output) {
        const std::string tool = wineinstall::toolCommand();
        std::string lines;
        if (!commandOutput("cd " + shellQuoted(sandbox.dir + "/" + folder)
                    + " && make -n -s -o first " + target + " INSTALL_ROOT="
                    + shellQuoted(winecmd::windowsPath(sandbox.dir + "/" + folder + "-stage"))
                    + " ZINSTALL=" + shellQuoted(tool)
                    + " ZINSTALL_PROGRAM=" + shellQuoted(tool + " -exe") + " 2>&1",
                &lines)) {
            *output = lines;
            return false;
        }
        output->clear();
        bool succeeded = true;
        std::istringstream commands(lines);
        for (std::string line; std::getline(commands, line);) {
            const winecmd::Result result = wineinstall::runLine(sandbox, folder, line, true);
            *output += line + "\n" + result.output.substr(0, 2000);
            // A line that fails without a word (wine that could not start it)
            // still says how it ended.
            if (result.exitCode != 0)
                *output += "(exit code " + std::to_string(result.exitCode) + ")\n";
            succeeded = succeeded && result.exitCode == 0 && result.output.empty();
        }
        return succeeded;
    };
}

// The library a Windows makefile in the folder names as its target, written as
// if it had been built.
bool writeTargetAsBuilt(VornSandbox &sandbox, const std::string &folder)
{
    const std::string makefile = sandbox.read(folder + "/Makefile");
    const std::string head = "\nDESTDIR_TARGET = ";
    const size_t line = makefile.find(head);
    if (line == std::string::npos)
        return false;
    const size_t start = line + head.size();
    sandbox.write(
        folder + "/" + makefile.substr(start, makefile.find('\n', start) - start), "library\n");
    return true;
}

// The install sets of every kind of name through the MinGW makefile for the
// command interpreter. Uninstall once ran "del" on the installed folder, which
// asks whether to delete every file in it (and with an answer takes the user's
// files too), and "del" on the pattern's name in the destination, which took
// every header there; the pattern's install copied onto a name with a star.
TEST(MingwCmdInstallTest, SetsTouchOnlyTheirFiles)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    if (!haveProgram("make"))
        GTEST_SKIP() << "GNU make is not installed";
    VornSandbox sandbox;
    checkInstallSets(sandbox, "sets", { "-spec", "win32-g++" }, cmdLinesOf(sandbox, "sets"));
}

// The pkgconfig folder goes with the library's uninstall, without a word of the
// destination that still holds the user's file ("rmdir" once said it was not
// empty).
TEST(MingwCmdInstallTest, LibraryMetaFoldersGoWhenEmpty)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    if (!haveProgram("make"))
        GTEST_SKIP() << "GNU make is not installed";
    VornSandbox sandbox;
    checkLibraryMetaFolders(
        sandbox, "lib", { "-spec", "win32-g++" },
        [&] { return writeTargetAsBuilt(sandbox, "lib"); }, cmdLinesOf(sandbox, "lib"));
}

// The pkgconfig folder a static library's install makes goes with make
// uninstall once it is empty; the library's destination, which holds the
// user's file, stays without an ignored error.
TEST(MingwStagedInstallTest, LibraryMetaFoldersGoWhenEmpty)
{
    if (!haveCrossToolChain())
        GTEST_SKIP() << "GNU make or the mingw-w64 tool chain is not installed";
    VornSandbox sandbox;
    checkLibraryMetaFoldersWithMake(sandbox, "lib", mingw);
}

// A file that cannot be installed fails make install: a file of a set gone since
// the makefile was written; the program copied onto a full disk (a link to
// /dev/full in its place). make uninstall still ignores what it cannot remove.
TEST(MingwStagedInstallTest, FailedInstallFailsMake)
{
    if (!haveCrossToolChain())
        GTEST_SKIP() << "GNU make or the mingw-w64 tool chain is not installed";
    VornSandbox sandbox;
    const std::string stage = sandbox.dir + "/stage";
    const std::string destination = sandbox.dir + "/dest/bin";
    const InstallObstacle obstacles[] = {
        { "a set's file removed", "rm README" },
        { "a full disk",
            "mkdir -p " + shellQuoted(stage + destination) + " && ln -s /dev/full "
                + shellQuoted(stage + destination + "/hello.exe") },
    };
    int index = 0;
    for (const InstallObstacle &obstacle : obstacles) {
        checkObstacleFailsInstall(sandbox, "f" + std::to_string(index++), stage, destination,
            "docs target", obstacle, mingw);
    }
}

} // namespace
