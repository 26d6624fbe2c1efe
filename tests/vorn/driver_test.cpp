// The program from its command line: version and usage texts, command-line
// errors, the mode taken from the program's name, the install command's shape,
// the walk over project files with its exit codes, the output location and the
// "-E" dump, and what a run stopped by a signal leaves. Every case runs the real
// program in a fresh sandbox.
#include "../corelib/io/fstestutil.h"
#include "../processwait.h"
#include "unprivilegedprogram.h"
#include "vornprogram.h"

#include <dirent.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <regex>

namespace {

const std::string dataDir = VORN_TEST_DATA_DIR "/vorn/driver";
const std::string specOption = dataDir + "/mkspecs/testspec";

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The usage text for the program name as given.
std::string usageText(const std::string &program, const std::string &projectDefault,
    const std::string &makefileDefault)
{
    std::string text = fstest::readFile(dataDir + "/usage.txt");
    text = replaceAll(text, "@1@", program);
    text = replaceAll(text, "@2@", projectDefault);
    // No project has been read while the usage is printed: only the fixed
    // patterns and one "*" for each empty single extension.
    text = replaceAll(text, "@3@", "*; *; *; *.ts; *.xlf; *.zrc");
    return replaceAll(text, "@4@", makefileDefault);
}

// The lines of an "-E" dump that belong to the given variables, in output order.
std::string dumpLines(const std::string &dump, const std::vector<std::string> &names)
{
    std::istringstream lines(dump);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        for (const std::string &name : names) {
            if (line.compare(0, name.size() + 2, name + " =") == 0) {
                out += line + "\n";
                break;
            }
        }
    }
    return out;
}

TEST(Driver, VersionText)
{
    VornSandbox sandbox;
    for (const char *option : { "-v", "-version", "--version" }) {
        const VornRun run = sandbox.run({ option });
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.err, "");
        const std::string head = "Vorn version 3.1\nUsing Zu version 5.11.1 in ";
        ASSERT_EQ(run.out.compare(0, head.size(), head), 0) << run.out;
        EXPECT_EQ(run.out.find('\n', head.size()), run.out.size() - 1);
        EXPECT_EQ(run.out.find("/lib\n", head.size()), run.out.size() - 5) << run.out;
    }
}

// The libraries' folder named is that of the prefix the program lies in, wherever
// it was installed, and through a symbolic link to it too.
TEST(Driver, VersionTextNamesThePrefixInUse)
{
    VornSandbox sandbox;
    sandbox.makeDirs("opt/x/bin");
    sandbox.makeDirs("bin");
    const std::string copy = sandbox.dir + "/opt/x/bin/vorn";
    fstest::writeFile(copy, fstest::readFile(VORN_PROGRAM));
    ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
    ASSERT_EQ(symlink(copy.c_str(), (sandbox.dir + "/bin/vorn").c_str()), 0);
    for (const std::string &program : { copy, sandbox.dir + "/bin/vorn" }) {
        const VornRun run = sandbox.run({ "-v" }, {}, "", program);
        EXPECT_EQ(run.exitCode, 0) << program;
        EXPECT_EQ(
            run.out, "Vorn version 3.1\nUsing Zu version 5.11.1 in " + sandbox.dir + "/opt/x/lib\n")
            << program;
    }
}

TEST(Driver, UsageOnRequest)
{
    VornSandbox sandbox;
    for (const char *option : { "-h", "-help", "--help" }) {
        const VornRun run = sandbox.run({ option });
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, usageText(VORN_PROGRAM, "", " (default)")) << option;
    }
}

TEST(Driver, CommandLineErrors)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "");
    struct Case
    {
        std::vector<std::string> args;
        std::string err;
    } const cases[] = {
        { { "-o" }, "***Option -o requires a parameter\n" },
        { { "p.pro", "-output" }, "***Option -output requires a parameter\n" },
        { { "-spec" }, "***Option -spec requires a parameter\n" },
        { { "-bogus" }, "***Unknown option -bogus\n" },
        // A lone "-" is an option word, not a project file.
        { { "-" }, "***Unknown option -\n" },
        // "-install" is the install command only as the first argument.
        { { "p.pro", "-install" }, "***Unknown option -install\n" },
        // A mode switch counts only as the first argument.
        { { "-nr", "-project" }, "***Unknown option -project\n" },
        { { "-nopwd" }, "***Unknown option -nopwd\n" },
        // The parse stops at the first problem.
        { { "-bogus", "-o" }, "***Unknown option -bogus\n" },
    };
    for (const Case &c : cases) {
        const VornRun run = sandbox.run(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args.front();
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, usageText(VORN_PROGRAM, "", " (default)")) << c.args.front();
    }
}

// Which option words each mode takes: the ones of one mode are unknown options
// in the others, and the property modes take every word.
TEST(Driver, OptionWordsOfEachMode)
{
    struct Case
    {
        const char *modeSwitch; // "" for makefile mode
        const char *word;
        bool known;
    } const cases[] = {
        { "", "-d", true },
        { "", "-Wall", true },
        { "", "-Wparser", true },
        { "", "-Wlogic", true },
        { "", "-Wdeprecated", true },
        { "", "-Wnone", true },
        { "", "-r", true },
        { "", "-recursive", true },
        { "", "-nr", true },
        { "", "-norecursive", true },
        { "", "-nodepend", true },
        { "", "-nodepends", true },
        { "", "-noreflc", true },
        { "", "-createstub", true },
        { "", "-nodependheuristics", true },
        { "", "-E", true },
        { "", "-nocache", true },
        { "", "-nopwd", false },
        { "-prl", "-E", true },
        { "-prl", "-nodepend", true },
        { "-prl", "-nopwd", false },
        { "-project", "-nopwd", true },
        { "-project", "-d", true },
        { "-project", "-Wall", true },
        { "-project", "-nr", true },
        { "-project", "-E", false },
        { "-project", "-nodepend", false },
        { "-project", "-createstub", false },
        { "-query", "-nopwd", true },
        { "-query", "-E", true },
        { "-query", "-bogus", true },
    };
    VornSandbox sandbox;
    int index = 0;
    for (const Case &c : cases) {
        const std::string dir = "case" + std::to_string(index++);
        sandbox.write(dir + "/p.pro", "");
        std::vector<std::string> args;
        if (*c.modeSwitch)
            args.push_back(c.modeSwitch);
        args.push_back(c.word);
        if (std::string(c.modeSwitch) != "-project" && std::string(c.modeSwitch) != "-query")
            args.push_back("p.pro");
        const VornRun run = sandbox.run(args, {}, dir);
        const bool unknown
            = run.err.find("***Unknown option " + std::string(c.word)) != std::string::npos;
        EXPECT_EQ(!unknown, c.known) << c.modeSwitch << " " << c.word << ": " << run.err;
        EXPECT_EQ(run.exitCode == 1, unknown) << c.modeSwitch << " " << c.word << ": " << run.err;
    }
}

// Without a project file named, the folder's own is read: with none, or with
// several and none named after the folder, the first line says so (and which),
// then comes the usage text. A folder named that has none is said the same way,
// and the walk goes on.
TEST(Driver, NoProjectFileShowsUsage)
{
    VornSandbox sandbox;
    sandbox.makeDirs("none");
    sandbox.write("two/b.pro", "");
    sandbox.write("two/a.pro", "");
    sandbox.write("two/readme", "");
    sandbox.write("p.pro", "");
    struct Case
    {
        const char *folder;
        std::string err; // @ for the sandbox
    } const cases[] = {
        { "none", "No project file in @/none.\n" },
        { "two", "More than one project file in @/two, and none named after it: a.pro, b.pro.\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const VornRun run = sandbox.run({}, {}, c.folder);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, replaceAll(c.err, "@", sandbox.dir));
        EXPECT_EQ(run.out, usageText(VORN_PROGRAM, "", " (default)"));

        const VornRun named = sandbox.run({ "-E", "-spec", specOption, c.folder, "p.pro" });
        EXPECT_EQ(named.exitCode, 2);
        EXPECT_EQ(named.err, replaceAll(c.err, "@/", ""));
        EXPECT_NE(named.out.find("_PRO_FILE_ = " + sandbox.dir + "/p.pro\n"), std::string::npos);
    }
}

TEST(Driver, ModeFromProgramName)
{
    VornSandbox sandbox;
    sandbox.makeDirs("bin");
    const std::string vorngen = sandbox.dir + "/bin/vorngen";
    const std::string zuConfig = sandbox.dir + "/bin/zu-config";
    ASSERT_EQ(symlink(VORN_PROGRAM, vorngen.c_str()), 0);
    ASSERT_EQ(symlink(VORN_PROGRAM, zuConfig.c_str()), 0);

    // Project mode takes "-nopwd" and needs no project file.
    VornRun run = sandbox.run({ "-nopwd" }, {}, "", vorngen);
    EXPECT_EQ(run.err.find("Unknown option"), std::string::npos) << run.err;
    EXPECT_NE(run.exitCode, 1);
    run = sandbox.run({ "-h" }, {}, "", vorngen);
    EXPECT_EQ(run.out, usageText(vorngen, " (default)", ""));

    // Query mode takes any option silently and every other word as a name.
    ASSERT_EQ(sandbox.run({ "-set", "VORN_T_NAME", "stored value" }).exitCode, 0);
    run = sandbox.run({ "-bogus", "VORN_T_NAME" }, {}, "", zuConfig);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "stored value\n");
    EXPECT_EQ(run.exitCode, 0);
    run = sandbox.run({ "-h" }, {}, "", zuConfig);
    EXPECT_EQ(run.out, usageText(zuConfig, "", ""));
}

// Started through a symbolic link in another folder (an installation linked into
// a bin folder of the path, say), the program finds its installation from where
// it really lies: the same properties as when started directly, and the default
// spec for a makefile. Absolute and relative links, and a link to a link.
TEST(Driver, SymbolicLinkToTheProgramFindsTheInstallation)
{
    VornSandbox sandbox;
    sandbox.write("p/p.pro", "SOURCES = main.cpp\n");
    sandbox.write("p/main.cpp", "int main() { return 0; }\n");
    sandbox.makeDirs("usr/bin");
    sandbox.makeDirs("opt/bin");
    const std::string absoluteLink = sandbox.dir + "/usr/bin/vorn";
    const std::string relativeLink = sandbox.dir + "/usr/bin/vorn-relative";
    const std::string linkToLink = sandbox.dir + "/opt/bin/vorn";
    ASSERT_EQ(symlink(VORN_PROGRAM, absoluteLink.c_str()), 0);
    char real[4096];
    ASSERT_NE(realpath(VORN_PROGRAM, real), nullptr);
    // Up from usr/bin to the sandbox's folder, up from there to the root.
    std::string relative = "../..";
    for (const char c : sandbox.dir)
        relative += c == '/' ? "/.." : "";
    relative += real;
    ASSERT_EQ(symlink(relative.c_str(), relativeLink.c_str()), 0);
    ASSERT_EQ(symlink("../../usr/bin/vorn", linkToLink.c_str()), 0);

    const std::vector<std::string> query = { "-query", "ZU_HOST_DATA", "VORN_SPEC" };
    const VornRun direct = sandbox.run(query);
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    for (const std::string &program : { absoluteLink, relativeLink, linkToLink }) {
        SCOPED_TRACE(program);
        const VornRun queried = sandbox.run(query, {}, "", program);
        EXPECT_EQ(queried.exitCode, 0) << queried.err;
        EXPECT_EQ(queried.out, direct.out);
        const VornRun made = sandbox.run({ "-nocache", "p.pro" }, {}, "p", program);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(made.err, "");
        EXPECT_TRUE(sandbox.exists("p/Makefile"));
        ::unlink((sandbox.dir + "/p/Makefile").c_str());
    }
}

TEST(Driver, PropertyCommands)
{
    VornSandbox sandbox;
    EXPECT_EQ(sandbox.run({ "-set", "A", "1" }).exitCode, 0);
    VornRun run = sandbox.run({ "-query", "A" });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(sandbox.run({ "-unset", "A" }).exitCode, 0);
    run = sandbox.run({ "-query", "A" });
    EXPECT_EQ(run.out, "**Unknown**\n");
}

// A property command without the words it needs is a wrong command line: said
// with the usage text, exit code 1, and nothing is stored or removed, not even
// the complete pairs before the missing value.
TEST(Driver, PropertyCommandsWithoutTheirWords)
{
    VornSandbox sandbox;
    ASSERT_EQ(sandbox.run({ "-set", "KEPT", "old" }).exitCode, 0);
    const struct
    {
        std::vector<std::string> args;
        const char *err;
    } cases[] = {
        { { "-set" }, "***Option -set requires a property name and a value\n" },
        { { "-set", "NAME" }, "***Option -set requires a value for NAME\n" },
        { { "-set", "KEPT", "new", "NAME" }, "***Option -set requires a value for NAME\n" },
        { { "-unset" }, "***Option -unset requires a property name\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        const VornRun run = sandbox.run(c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, usageText(VORN_PROGRAM, "", " (default)"));
    }
    const VornRun query = sandbox.run({ "-query", "KEPT" });
    EXPECT_EQ(query.out, "old\n");
}

// The evaluator asks the run's real property store: stored properties answer
// property references, and the install-path file chosen with "-zuconf" gives
// the spec and the directory it is searched in.
TEST(Driver, ProjectsReadTheRunsProperties)
{
    VornSandbox sandbox;
    sandbox.write(
        "zu.conf", "[Paths]\nHostData=" + dataDir + "\nTargetSpec=testspec\nHostSpec=testspec\n");
    sandbox.write("p.pro", "FROM_PROPERTY = $$[VORN_T_STORED]\n");
    ASSERT_EQ(sandbox.run({ "-set", "VORN_T_STORED", "kept" }).exitCode, 0);
    const VornRun run = sandbox.run({ "-zuconf", "zu.conf", "-E", "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dumpLines(run.out, { "FROM_PROPERTY", "VORNSPEC" }),
        "FROM_PROPERTY = kept\nVORNSPEC = " + dumpedWord(dataDir + "/mkspecs/testspec") + "\n");
}

TEST(Driver, ZuConfOptionNamesTheInstallPathFile)
{
    VornSandbox sandbox;
    sandbox.write("my.conf", "[Paths]\nPrefix=/opt/elsewhere\n");
    const VornRun run = sandbox.run({ "-zuconf", "my.conf", "-v" });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Vorn version 3.1\nUsing Zu version 5.11.1 in /opt/elsewhere/lib\n");
}

TEST(Driver, VornFlagsAreParsedInTheModeOfTheProgramName)
{
    VornSandbox sandbox;
    // Reported, but the run goes on in project mode.
    const VornRun run = sandbox.run({ "-project" }, { { "VORNFLAGS", "-nopwd" } });
    EXPECT_EQ(run.err.find("***Unknown option -nopwd\n"), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.exitCode, 1);
}

TEST(Driver, VornFlagsAssignmentsReachTheProject)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "");
    const VornRun run = sandbox.run(
        { "-E", "-spec", specOption, "p.pro" }, { { "VORNFLAGS", "\"FROM_FLAGS=a b\" -d" } });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dumpLines(run.out, { "FROM_FLAGS" }), "FROM_FLAGS = a b\n");
    EXPECT_NE(run.err.find("DEBUG 1: "), std::string::npos);
}

TEST(Driver, InstallCommandShape)
{
    VornSandbox sandbox;
    const std::string usage = "Error: usage: [-exe] [-match] source target, -remove [-match] "
                              "source target or -remove-empty folder\n";
    struct Case
    {
        std::vector<std::string> args;
        std::string err;
    } const cases[] = {
        { { "-install" }, "Error: -install requires further arguments\n" },
        { { "-install", "copy", "a", "b" }, "Error: unrecognized -install subcommand 'copy'\n" },
        { { "-install", "zinstall" }, usage },
        { { "-install", "zinstall", "a" }, usage },
        { { "-install", "zinstall", "a", "b", "c" }, usage },
        { { "-install", "zinstall", "-exe", "a", "b", "c" }, usage },
        { { "-install", "zinstall", "-exe", "a" }, usage },
        { { "-install", "zinstall", "-match", "a" }, usage },
        // The options stand in one order; a removal is never made executable.
        { { "-install", "zinstall", "-match", "-exe", "a", "b" }, usage },
        { { "-install", "zinstall", "-remove", "-exe", "a", "b" }, usage },
        { { "-install", "zinstall", "-remove-empty", "a", "b" }, usage },
        { { "-install", "zinstall", "-remove-empty", "-match", "a" }, usage },
    };
    for (const Case &c : cases) {
        const VornRun run = sandbox.run(c.args);
        EXPECT_EQ(run.exitCode, 3) << c.args.size();
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }

    // A good shape runs the copy, whose result is the exit code.
    sandbox.write("from.txt", "text\n");
    EXPECT_EQ(sandbox.run({ "-install", "zinstall", "from.txt", "to/copy.txt" }).exitCode, 0);
    EXPECT_EQ(sandbox.read("to/copy.txt"), "text\n");
    EXPECT_EQ(sandbox.run({ "-install", "zinstall", "-exe", "from.txt", "to/tool" }).exitCode, 0);
    struct stat info;
    ASSERT_EQ(stat((sandbox.dir + "/to/tool").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXOTH);
    const VornRun failed = sandbox.run({ "-install", "zinstall", "missing.txt", "to/x" });
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.err.compare(0, 14, "Error copying "), 0) << failed.err;
}

TEST(Driver, WalkExitCodes)
{
    VornSandbox sandbox;
    sandbox.write("good.pro", "GOOD = yes\n");
    sandbox.write("bad.pro", "BAD = $$first(\n");
    struct Case
    {
        std::vector<std::string> files;
        int exitCode;
    } const cases[] = {
        { { "good.pro" }, 0 },
        { { "missing.pro", "good.pro" }, 2 },
        { { "bad.pro", "missing.pro" }, 2 },
        { { "good.pro", "bad.pro" }, 3 },
        { { "missing.pro", "bad.pro", "good.pro" }, 3 },
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = { "-E", "-spec", specOption };
        args.insert(args.end(), c.files.begin(), c.files.end());
        const VornRun run = sandbox.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.files.front() << " " << c.files.back();
    }

    const VornRun run = sandbox.run({ "-E", "-spec", specOption, "missing.pro", "bad.pro" });
    EXPECT_NE(run.err.find("Cannot find file: missing.pro.\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Error processing project file: bad.pro\n"), std::string::npos);
}

// A syntax error in any file the run reads fails it as one in the project file
// does: exit code 3, and the makefile there is not touched. include() still gives
// false first, so a project that tests it reacts before the run fails.
TEST(Driver, SyntaxErrorInAnyFileReadFailsTheRun)
{
    const std::string broken = "B = 1\nunix {\n";
    struct Case
    {
        const char *name;
        std::map<std::string, std::string> files; // p.pro among them
        bool useCache;
        std::vector<std::string> messages; // in this order on standard error
    };
    const std::string brokenPri = "/broken.pri:3: Missing closing brace(s).\n";
    const std::string brokenPrf = "/features/broken.prf:3: Missing closing brace(s).\n";
    const Case cases[] = {
        { "NUL byte in the project file", { { "p.pro", std::string("A = 1\n\0B = 2\n", 13) } },
            false, { "/p.pro:2: Unexpected NUL byte.\n" } },
        { "include", { { "p.pro", "include(broken.pri)\n" }, { "broken.pri", broken } }, false,
            { brokenPri } },
        { "include tested",
            { { "p.pro", "!include(broken.pri): message(no broken.pri)\n" },
                { "broken.pri", broken } },
            false, { brokenPri, "Project MESSAGE: no broken.pri\n" } },
        { "NUL byte in an include",
            { { "p.pro", "include(nul.pri)\n" }, { "nul.pri", std::string("A = 1\n\0\n", 8) } },
            false, { "/nul.pri:2: Unexpected NUL byte.\n" } },
        { "include into a variable",
            { { "p.pro", "include(broken.pri, B)\n" }, { "broken.pri", broken } }, false,
            { brokenPri } },
        { "silent include",
            { { "p.pro", "include(broken.pri, , true)\n" }, { "broken.pri", broken } }, false,
            { brokenPri } },
        { "$$fromfile()",
            { { "p.pro", "V = $$fromfile(broken.pri, B)\n" }, { "broken.pri", broken } }, false,
            { brokenPri } },
        { "load()", { { "p.pro", "load(broken)\n" }, { "features/broken.prf", broken } }, false,
            { brokenPrf } },
        { "CONFIG feature",
            { { "p.pro", "CONFIG += broken\n" }, { "features/broken.prf", broken } }, false,
            { brokenPrf } },
        { "cache file",
            { { "p.pro", "" }, { ".vorn.cache", "include(broken.pri)\n" },
                { "broken.pri", broken } },
            true, { brokenPri } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        for (const auto &file : c.files)
            sandbox.write(file.first, file.second);
        sandbox.write("Makefile", "previous\n");
        std::vector<std::string> args = { "-spec", specOption };
        if (!c.useCache)
            args.push_back("-nocache");
        args.push_back("p.pro");
        const VornRun run = sandbox.run(args, { { "VORNFEATURES", sandbox.dir + "/features" } });
        EXPECT_EQ(run.exitCode, 3) << run.err;
        size_t at = 0;
        for (const std::string &message : c.messages) {
            at = run.err.find(message, at);
            EXPECT_NE(at, std::string::npos) << message << " in\n" << run.err;
        }
        EXPECT_NE(run.err.find("Error processing project file: p.pro\n", at), std::string::npos)
            << run.err;
        EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
    }

    // Mended, the file is read, and the new makefile depends on it.
    VornSandbox sandbox;
    sandbox.write("p.pro", "include(mended.pri)\n");
    sandbox.write("mended.pri", "B = 1\n");
    sandbox.write("Makefile", "previous\n");
    const VornRun run = sandbox.run({ "-spec", specOption, "-nocache", "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(sandbox.read("Makefile").find("\t\tmended.pri \\\n"), std::string::npos);
}

// A file the run needs that is there but cannot be read (mode 0, or below a
// folder that cannot be searched) fails the run as a syntax error in it does:
// the file named with the system's reason, exit code 3 (101 for a property
// query), and the makefile there untouched. An include() of a file that does not
// exist is still only false.
TEST(Driver, UnreadableFileFailsTheRun)
{
    struct Case
    {
        const char *name;
        std::map<std::string, std::string> files; // p.pro among them
        std::vector<std::string> options; // before p.pro, with @ for the folder
        std::string locked; // the file made unreadable
        int exitCode;
        std::string message; // the first on standard error, with @ for the folder
    };
    const std::string failedRead = "Error processing project file: p.pro\n";
    const std::string pri = "Cannot read @/locked.pri: Permission denied\n";
    const std::string prf = "Cannot read @/features/locked.prf: Permission denied\n";
    const std::string plain = "MAKEFILE_GENERATOR = UNIX\nVORN_PLATFORM = unix\n";
    const Case cases[] = {
        { "the project file", { { "p.pro", "" } }, {}, "p.pro", 3,
            "Cannot read @/p.pro: Permission denied\n" },
        { "include", { { "p.pro", "include(locked.pri)\n" }, { "locked.pri", "" } }, {},
            "locked.pri", 3, pri },
        { "silent include", { { "p.pro", "include(locked.pri, , true)\n" }, { "locked.pri", "" } },
            {}, "locked.pri", 3, pri },
        { "include below a folder that cannot be searched",
            { { "p.pro", "include(closed/in.pri)\n" }, { "closed/in.pri", "" } }, {}, "closed", 3,
            "Cannot read @/closed/in.pri: Permission denied\n" },
        { "$$fromfile()",
            { { "p.pro", "V = $$fromfile(locked.pri, B)\n" }, { "locked.pri", "B = 1\n" } }, {},
            "locked.pri", 3, pri },
        { "$$cat()", { { "p.pro", "V = $$cat(locked.pri)\n" }, { "locked.pri", "B\n" } }, {},
            "locked.pri", 3, "@/p.pro:1: Cannot read @/locked.pri: Permission denied\n" },
        { "load()", { { "p.pro", "load(locked)\n" }, { "features/locked.prf", "" } }, {},
            "features/locked.prf", 3, prf },
        { "CONFIG feature", { { "p.pro", "CONFIG += locked\n" }, { "features/locked.prf", "" } },
            {}, "features/locked.prf", 3, prf },
        { "default_pre.prf", { { "p.pro", "" }, { "features/default_pre.prf", "" } }, {},
            "features/default_pre.prf", 3,
            "Cannot read @/features/default_pre.prf: Permission denied\n" },
        { "the spec's vorn.conf", { { "p.pro", "" }, { "spec/vorn.conf", plain } },
            { "-spec", "@/spec" }, "spec/vorn.conf", 3,
            "Cannot read @/spec/vorn.conf: Permission denied\n" },
        { "-cache", { { "p.pro", "" }, { "my.cache", "" } }, { "-cache", "my.cache" }, "my.cache",
            3, "Cannot read @/my.cache: Permission denied\n" },
        { "-zuconf", { { "p.pro", "" }, { "zu.conf", "[Paths]\n" } }, { "-zuconf", "zu.conf" },
            "zu.conf", 3, "Failure to read file: @/zu.conf: Permission denied\n" },
        { "-zuconf of -query", { { "zu.conf", "[Paths]\n" } },
            { "-query", "-zuconf", "zu.conf", "ZU_INSTALL_PREFIX" }, "zu.conf", 101,
            "Failure to read file: @/zu.conf: Permission denied\n" },
        { "the stored properties of -query",
            { { "config/RaDovered/Vorn.conf", "[General]\nA=1\n" } }, { "-query", "A" },
            "config/RaDovered/Vorn.conf", 101,
            "Failure to read file: @/config/RaDovered/Vorn.conf: Permission denied\n" },
        { "a missing $$cat() is empty",
            { { "p.pro", "isEmpty($$cat(missing)): message(empty)\n" } }, {}, "", 0,
            "Project MESSAGE: empty\n" },
        { "a missing include stays false",
            { { "p.pro", "!include(missing.pri): message(no missing.pri)\n" } }, {}, "", 0,
            "Cannot read @/missing.pri: No such file or directory\n"
            "Project MESSAGE: no missing.pri\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        for (const auto &file : c.files) {
            // The stored properties live beside the folder the run starts in.
            if (file.first.rfind("config/", 0) == 0)
                sandbox.write("../" + file.first, file.second);
            else
                sandbox.write(file.first, file.second);
        }
        sandbox.write("Makefile", "previous\n");
        const bool readsProject = c.files.count("p.pro") != 0;
        std::vector<std::string> args;
        for (const std::string &option : c.options)
            args.push_back(replaceAll(option, "@", sandbox.dir));
        if (readsProject) {
            if (c.options.empty() || c.options.front() != "-cache")
                args.insert(args.begin(), "-nocache");
            args.push_back("p.pro");
        }
        asUnprivilegedUser(sandbox, [&](const std::string &program) {
            const std::string folder
                = c.locked.rfind("config/", 0) == 0 ? sandbox.root : sandbox.dir;
            if (!c.locked.empty()) {
                const std::string path = folder + "/" + c.locked;
                ASSERT_EQ(chmod(path.c_str(), c.locked == "closed" ? 0644 : 0), 0) << path;
            }
            const VornRun run
                = sandbox.run(args, { { "VORNFEATURES", sandbox.dir + "/features" } }, "", program);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
            const std::string message = replaceAll(c.message, "@", folder);
            EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
            // The project is not read at all when the install paths are not.
            const bool projectRead = readsProject && run.err.find("zu.conf") == std::string::npos;
            EXPECT_EQ(run.err.find(failedRead) != std::string::npos, projectRead && c.exitCode != 0)
                << run.err;
            if (c.exitCode != 0) {
                EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
            }
            if (!c.locked.empty())
                chmod((folder + "/" + c.locked).c_str(), 0755);
        });
    }
}

// A pipe or a device where the run reads a file (the install-path file, a
// feature, a cache file, the stored properties, a substitute's template) is
// refused at once with its reason, never waited for nor taken for an empty or a
// missing file: the exit code of any file that cannot be read (101 for a
// property query, 5 for a substitute), and the makefile there untouched.
TEST(Driver, PipesAndDevicesWhereFilesAreReadAreRefused)
{
    struct Case
    {
        const char *name;
        std::map<std::string, std::string> files; // p.pro among them; "|" makes a pipe
        std::vector<std::string> options; // before p.pro, with @ for the folder
        int exitCode;
        std::string message; // the first on standard error, @ for the folder, % the sandbox
        bool besideTheProgram = false; // runs a copy of the program with a pipe zu.conf
    };
    const std::string notRegular = ": not a regular file\n";
    const Case cases[] = {
        { "-zuconf of a pipe", { { "p.pro", "" }, { "zu.conf", "|" } }, { "-zuconf", "zu.conf" }, 3,
            "Failure to read file: @/zu.conf" + notRegular },
        { "-zuconf of a device", { { "p.pro", "" } }, { "-zuconf", "/dev/null" }, 3,
            "Failure to read file: /dev/null" + notRegular },
        { "-zuconf of -query", { { "zu.conf", "|" } }, { "-query", "-zuconf", "zu.conf", "A" }, 101,
            "Failure to read file: @/zu.conf" + notRegular },
        { "zu.conf beside the program", { { "p.pro", "" }, { "bin/zu.conf", "|" } }, {}, 3,
            "Failure to read file: @/bin/zu.conf" + notRegular, true },
        { "load() of a pipe", { { "p.pro", "load(piped)\n" }, { "features/piped.prf", "|" } }, {},
            3, "Cannot read @/features/piped.prf" + notRegular },
        { "CONFIG feature of a device",
            { { "p.pro", "CONFIG += zeros\n" }, { "features/zeros.prf", "@/dev/zero" } }, {}, 3,
            "Cannot read @/features/zeros.prf" + notRegular },
        { "automatic cache file", { { "p.pro", "" }, { ".vorn.cache", "|" } }, {}, 3,
            "Cannot read @/.vorn.cache" + notRegular },
        { "stored properties of a project",
            { { "p.pro", "X = $$[FOO]\n" }, { "../config/RaDovered/Vorn.conf", "|" } }, {}, 3,
            "@/p.pro:1: Cannot read %/config/RaDovered/Vorn.conf" + notRegular },
        { "stored properties of -query", { { "../config/RaDovered/Vorn.conf", "|" } },
            { "-query", "FOO" }, 101,
            "Failure to read file: %/config/RaDovered/Vorn.conf" + notRegular },
        { "substitute template",
            { { "p.pro", "VORN_SUBSTITUTES = conf.h.in\n" }, { "conf.h.in", "|" },
                { "conf.h", "old\n" } },
            {}, 5, "Error: Cannot read substitute for input 'conf.h.in': not a regular file\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        for (const auto &file : c.files) {
            const std::string path = sandbox.dir + "/" + file.first;
            if (file.second == "|") {
                sandbox.write(file.first, "");
                ASSERT_EQ(unlink(path.c_str()), 0);
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
            } else if (file.second[0] == '@') {
                sandbox.write(file.first, "");
                ASSERT_EQ(unlink(path.c_str()), 0);
                ASSERT_EQ(symlink(file.second.c_str() + 1, path.c_str()), 0) << path;
            } else {
                sandbox.write(file.first, file.second);
            }
        }
        sandbox.write("Makefile", "previous\n");
        std::string program = VORN_PROGRAM;
        if (c.besideTheProgram) {
            program = sandbox.dir + "/bin/vorn";
            ASSERT_EQ(fstest::commandOutput("cp " + fstest::quoted(VORN_PROGRAM) + " "
                          + fstest::quoted(program) + " && echo ok"),
                "ok");
        }
        std::vector<std::string> args;
        for (const std::string &option : c.options)
            args.push_back(replaceAll(option, "@", sandbox.dir));
        if (c.files.count("p.pro")) {
            if (!c.files.count(".vorn.cache"))
                args.insert(args.begin(), "-nocache");
            args.push_back("p.pro");
        }
        const VornRun run = sandbox.wait(
            sandbox.start(args, { { "VORNFEATURES", sandbox.dir + "/features" } }, "", program),
            30);
        EXPECT_FALSE(run.timedOut) << "the run waited for the pipe";
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string message
            = replaceAll(replaceAll(c.message, "@", sandbox.dir), "%", sandbox.root);
        EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
        EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
        if (c.files.count("conf.h")) {
            EXPECT_EQ(sandbox.read("conf.h"), "old\n");
        }
    }
}

// A project file below a folder that cannot be searched may well be there: it is
// not "missing" but cannot be read, and the system says why; a folder that
// cannot be entered is told with the system's reason too.
TEST(Driver, ProjectBelowAFolderThatCannotBeSearched)
{
    VornSandbox sandbox;
    sandbox.write("closed/p.pro", "");
    sandbox.write("tree.pro", "TEMPLATE = subdirs\nSUBDIRS = closed\n");
    sandbox.write("spec/vorn.conf", "MAKEFILE_GENERATOR = UNIX\nVORN_PLATFORM = unix\n");
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // @ for the folder
    } const cases[] = {
        { { "closed/p.pro" }, 3,
            "Cannot read closed/p.pro: Permission denied\n"
            "Error processing project file: closed/p.pro\n" },
        { { "-r", "tree.pro" }, 3, "Cannot enter directory: @/closed: Permission denied\n" },
        { { "nosuch/p.pro" }, 2, "Cannot find file: nosuch/p.pro.\n" },
        // A folder named stands for its project file: found in one that can be
        // listed, and not looked for in one that cannot.
        { { "closed" }, 3,
            "Cannot read closed/p.pro: Permission denied\n"
            "Error processing project file: closed/p.pro\n" },
        { { "sealed" }, 2, "Cannot read directory sealed: Permission denied\n" },
    };
    sandbox.write("sealed/p.pro", "");
    asUnprivilegedUser(sandbox, [&](const std::string &program) {
        ASSERT_EQ(chmod((sandbox.dir + "/closed").c_str(), 0644), 0);
        ASSERT_EQ(chmod((sandbox.dir + "/sealed").c_str(), 0), 0);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.args.back());
            std::vector<std::string> args = { "-nocache", "-spec", sandbox.dir + "/spec" };
            args.insert(args.end(), c.args.begin(), c.args.end());
            const VornRun run = sandbox.run(args, {}, "", program);
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.err, replaceAll(c.err, "@", sandbox.dir));
        }
        chmod((sandbox.dir + "/closed").c_str(), 0755);
        chmod((sandbox.dir + "/sealed").c_str(), 0755);
    });
}

// A UTF-8 byte-order mark at the start of any file read as project text (or of
// the install-path file) is skipped: the first assignment sets the variable it
// names, and nothing is refused.
TEST(Driver, ByteOrderMarkAtTheStartIsSkipped)
{
    const std::string bom = "\xef\xbb\xbf";
    const std::string spec = "MAKEFILE_GENERATOR = UNIX\nVORN_PLATFORM = unix\n";
    struct Case
    {
        const char *name;
        std::map<std::string, std::string> files; // p.pro among them
        std::vector<std::string> options; // before p.pro, with @ for the folder
        std::string shown; // the line of the dump, or what -query prints
        bool readsCacheFiles = false;
    };
    const Case cases[] = {
        { "the project file", { { "p.pro", bom + "B = 1\n" } }, {}, "B = 1\n" },
        { "include", { { "p.pro", "include(b.pri)\n" }, { "b.pri", bom + "B = 1\n" } }, {},
            "B = 1\n" },
        { "$$fromfile()",
            { { "p.pro", "B = $$fromfile(b.pri, V)\n" }, { "b.pri", bom + "V = 1\n" } }, {},
            "B = 1\n" },
        { "load()", { { "p.pro", "load(b)\n" }, { "features/b.prf", bom + "B = 1\n" } }, {},
            "B = 1\n" },
        { "CONFIG feature", { { "p.pro", "CONFIG += b\n" }, { "features/b.prf", bom + "B = 1\n" } },
            {}, "B = 1\n" },
        { "default_pre.prf", { { "p.pro", "" }, { "features/default_pre.prf", bom + "B = 1\n" } },
            {}, "B = 1\n" },
        { "the spec's vorn.conf", { { "p.pro", "" }, { "spec/vorn.conf", bom + "B = 1\n" + spec } },
            { "-spec", "@/spec" }, "B = 1\n" },
        { "cache file", { { "p.pro", "" }, { ".vorn.cache", bom + "B = 1\n" } }, {}, "B = 1\n",
            true },
        { "-cache", { { "p.pro", "" }, { "my.cache", bom + "B = 1\n" } },
            { "-cache", "@/my.cache" }, "B = 1\n", true },
        { "-zuconf", { { "zu.conf", bom + "[Paths]\nPrefix=/opt/bom\n" } },
            { "-query", "-zuconf", "@/zu.conf", "ZU_INSTALL_PREFIX" }, "/opt/bom\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        for (const auto &file : c.files)
            sandbox.write(file.first, file.second);
        std::vector<std::string> args;
        for (const std::string &option : c.options)
            args.push_back(replaceAll(option, "@", sandbox.dir));
        const bool readsProject = c.files.count("p.pro") != 0;
        if (readsProject) {
            if (!c.readsCacheFiles)
                args.insert(args.begin(), "-nocache");
            if (std::find(args.begin(), args.end(), "-spec") == args.end()) {
                args.push_back("-spec");
                args.push_back(specOption);
            }
            args.push_back("-E");
            args.push_back("p.pro");
        }
        const VornRun run = sandbox.run(args, { { "VORNFEATURES", sandbox.dir + "/features" } });
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readsProject ? dumpLines(run.out, { "B" }) : run.out, c.shown);
    }
}

std::string repeated(const std::string &text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// A project text, and the exit code and the error output of a run on it.
struct ProjectRunCase
{
    const char *name;
    std::string text;
    int exitCode;
    std::string err; // with @ for the sandbox's directory
};

// Nesting too deep for the parser or the evaluator is an error naming the file
// and line, far from where the stack would end; a file at either limit works. A
// function that calls itself 100 deep is refused, and the project with it (the
// evaluation goes on past the call, but not to a makefile); one whose calls each
// go through many blocks meets the evaluation's limit first.
TEST(Driver, NestingAtAndPastTheLimits)
{
    const auto blocks = [](int n) { return repeated("unix {\n", n) + repeated("}\n", n); };
    // The file's own block is the first level, a block another, an if() two.
    const auto conditions = [](int blocks, int ifs) {
        return repeated("true {\n", blocks) + repeated("if(", ifs) + "true" + repeated(")", ifs)
            + ": A = 1\n" + repeated("}\n", blocks);
    };
    const auto evals
        = [](int n) { return repeated("eval(", n) + "A = 1" + repeated(")", n) + "\n"; };
    const ProjectRunCase cases[] = {
        { "blocks at the parser's limit", blocks(500), 0, "" },
        { "blocks past it", blocks(501), 3,
            "@/p.pro:501: Blocks and function calls nested more than 500 deep.\n"
            "Error processing project file: p.pro\n" },
        { "conditions at the evaluator's limit", conditions(1, 499), 0, "" },
        { "conditions past it", conditions(2, 499), 3,
            "@/p.pro:3: Evaluation nested more than 1000 deep.\n" },
        // eval() goes on after the error, the read fails all the same.
        { "eval() past it", evals(1000), 3,
            "@/p.pro:1: Evaluation nested more than 1000 deep.\n"
            "Error processing project file: p.pro\n" },
        { "recursion at the call limit",
            "defineReplace(f) {\n    N = $$1 x\n    count(N, 99): return(done)\n"
            "    return($$f($$N))\n}\nR = $$f()\n",
            0, "" },
        { "endless recursion", "defineTest(r) {\n    r()\n}\nr()\n", 3,
            "@/p.pro:2: Ran into infinite recursion (depth > 100).\n"
            "Error processing project file: p.pro\n" },
        { "endless recursion through blocks",
            "defineTest(r) {\n    " + repeated("true { ", 10) + "r()" + repeated(" }", 10)
                + "\n}\nr()\n",
            3, "@/p.pro:2: Evaluation nested more than 1000 deep.\n" },
    };
    for (const ProjectRunCase &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("p.pro", c.text);
        const VornRun run = sandbox.run({ "-E", "-spec", specOption, "-nocache", "p.pro" });
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, replaceAll(c.err, "@", sandbox.dir));
    }
}

// Patterns the regular-expression engine cannot take: groups nested deeper than its
// parser may recurse (20000 used to end the program on the stack, as did 30000
// alternatives of anchors), and repetitions that multiply (about 85 seconds in
// contains() before), are errors at the file and line, and the project is not
// written; a search that would take minutes stops the same way. Invalid patterns
// are warnings, and the results stay what they were. The program runs with a
// limit on its processor time, so that a return of the old work fails quickly.
TEST(Driver, PatternsPastTheEnginesLimits)
{
    const std::string deep = repeated("(", 20000) + "a" + repeated(")", 20000);
    // Joined by the evaluation: one word of the file may not be that long.
    std::string anchors;
    for (int line = 0; line < 3; ++line)
        anchors += "L +=" + repeated(" \\\\b ^", 5000) + "\n";
    anchors += "OPEN = (\nCLOSE = )a\nP = $$join(L, |, $$OPEN, $$CLOSE)\n";
    const std::string cut = "\"" + repeated("(", 60) + "...\"";
    const ProjectRunCase cases[] = {
        { "deep groups in contains()", "X = a\nP = " + deep + "\ncontains(X, $$P): A = 1\n", 3,
            "@/p.pro:3: contains(): the pattern " + cut
                + " exceeds a limit: groups and lookaheads nested more than 256 deep.\n" },
        { "deep groups in replace()", "X = a\nP = " + deep + "\nY = $$replace(X, $$P, b)\n", 3,
            "@/p.pro:3: replace(): the pattern " + cut
                + " exceeds a limit: groups and lookaheads nested more than 256 deep.\n" },
        { "alternatives of anchors", "X = a\n" + anchors + "contains(X, $$P): A = 1\n", 3,
            "@/p.pro:8: contains(): the pattern \"(" + repeated("\\b|^|", 11)
                + "\\b|^...\" exceeds a limit: alternatives of anchors nested more than 1024 "
                  "deep.\n" },
        { "nested intervals", "X = aaaa\nP = \"(a{1,1000}){1,1000}b\"\ncontains(X, $$P): A = 1\n",
            3,
            "@/p.pro:3: contains(): the pattern \"(a{1,1000}){1,1000}b\" exceeds a limit: it "
            "would build more than 16464 states and transitions.\n" },
        { "a search that gives up",
            "X = " + repeated("a", 3200) + "\nP = \"(.*)\\\\1{1,10}b\"\nY = $$replace(X, $$P, b)\n",
            3,
            "@/p.pro:3: replace(): the pattern \"(.*)\\1{1,10}b\" takes too long on a value of "
            "3200 characters: the search stopped.\n" },
        { "invalid patterns",
            "X = a\nfor(P, $$list(\"(\" \"[a\" \"a{2,1}\" \"a)\" \"[z-a]\")) {\n"
            "    contains(X, $$P): message(contains $$P)\n"
            "    message(replace $$P: $$replace(X, $$P, b))\n"
            "}\n",
            0,
            "WARNING: @/p.pro:3: contains(): the pattern \"(\" is invalid (unexpected end): "
            "only values equal to it as text match.\n"
            "WARNING: @/p.pro:4: replace(): the pattern \"(\" is invalid (unexpected end): it "
            "matches nothing.\n"
            "Project MESSAGE: replace (: a\n"
            "WARNING: @/p.pro:3: contains(): the pattern \"[a\" is invalid (unexpected end): "
            "only values equal to it as text match.\n"
            "WARNING: @/p.pro:4: replace(): the pattern \"[a\" is invalid (unexpected end): it "
            "matches nothing.\n"
            "Project MESSAGE: replace [a: a\n"
            "WARNING: @/p.pro:3: contains(): the pattern \"a{2,1}\" is invalid (invalid "
            "interval): only values equal to it as text match.\n"
            "WARNING: @/p.pro:4: replace(): the pattern \"a{2,1}\" is invalid (invalid "
            "interval): it matches nothing.\n"
            "Project MESSAGE: replace a{2,1}: a\n"
            "WARNING: @/p.pro:3: contains(): the pattern \"a)\" is invalid (missing left "
            "delim): only values equal to it as text match.\n"
            "WARNING: @/p.pro:4: replace(): the pattern \"a)\" is invalid (missing left delim): "
            "it matches nothing.\n"
            "Project MESSAGE: replace a): a\n"
            "WARNING: @/p.pro:3: contains(): the pattern \"[z-a]\": the range z-a runs "
            "backwards (read as a-z).\n"
            "Project MESSAGE: contains [z-a]\n"
            "WARNING: @/p.pro:4: replace(): the pattern \"[z-a]\": the range z-a runs "
            "backwards (read as a-z).\n"
            "Project MESSAGE: replace [z-a]: b\n" },
    };
    for (const ProjectRunCase &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("p.pro", c.text);
        sandbox.write("Makefile", "previous\n");
        const std::string dir = sandbox.dir;
        sandbox.enter = [dir] {
            const rlimit cpu = { 60, 60 };
            return setrlimit(RLIMIT_CPU, &cpu) == 0 && chdir(dir.c_str()) == 0;
        };
        const VornRun run = sandbox.run({ "-spec", specOption, "-nocache", "p.pro" });
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err, replaceAll(c.err, "@", sandbox.dir));
        if (c.exitCode != 0)
            EXPECT_EQ(sandbox.read("Makefile"), "previous\n");
        else
            EXPECT_NE(sandbox.read("Makefile"), "previous\n");
    }
}

// A chain of directories below the sandbox whose full name is longer than the
// system's path limit, made and removed through directory descriptors.
class DeepDirectory
{
public:
    explicit DeepDirectory(const std::string &base)
    {
        name = base;
        int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; fd >= 0 && name.size() <= 5000; ++i) {
            levels.push_back(fd);
            mkdirat(fd, segment.c_str(), 0755);
            fd = openat(fd, segment.c_str(), O_RDONLY | O_DIRECTORY);
            name += "/" + segment;
        }
        if (fd >= 0)
            levels.push_back(fd);
    }
    ~DeepDirectory()
    {
        // The deepest level first: its files and folders, then the level itself.
        for (size_t i = levels.size(); i-- > 0;) {
            if (i + 1 == levels.size())
                clear(levels[i]);
            else
                unlinkat(levels[i], segment.c_str(), AT_REMOVEDIR);
            ::close(levels[i]);
        }
    }
    int deepest() const { return levels.empty() ? -1 : levels.back(); }
    // The directory that many levels above the deepest.
    int above(size_t count) const
    {
        return count < levels.size() ? levels[levels.size() - 1 - count] : -1;
    }
    void write(const std::string &relative, const std::string &text) const
    {
        const size_t slash = relative.find('/');
        if (slash != std::string::npos)
            mkdirat(deepest(), relative.substr(0, slash).c_str(), 0755);
        const int fd = openat(deepest(), relative.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
            ::close(fd);
        }
    }
    // The names in the folder below the deepest level, sorted.
    std::vector<std::string> list(const std::string &folder) const
    {
        std::vector<std::string> names;
        DIR *dir = fdopendir(openat(deepest(), folder.c_str(), O_RDONLY | O_DIRECTORY));
        if (!dir)
            return names;
        while (const dirent *entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
                names.push_back(entry->d_name);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string name; // the deepest level's full name
    const std::string segment = std::string(200, 'd');

private:
    // Two levels of files are all the tests make.
    static void clear(int fd)
    {
        DIR *dir = fdopendir(dup(fd));
        if (!dir)
            return;
        std::vector<std::string> names;
        while (const dirent *entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
                names.push_back(entry->d_name);
        }
        closedir(dir);
        for (const std::string &entry : names) {
            if (unlinkat(fd, entry.c_str(), 0) == 0)
                continue;
            const int inner = openat(fd, entry.c_str(), O_RDONLY | O_DIRECTORY);
            if (inner >= 0) {
                clear(inner);
                ::close(inner);
            }
            unlinkat(fd, entry.c_str(), AT_REMOVEDIR);
        }
    }
    std::vector<int> levels;
};

// A working directory the system cannot name (deeper than the path limit, or
// removed) is an error before anything is read or written: relative paths are
// never taken against the root in its place.
TEST(Driver, WorkingDirectoryThatCannotBeNamedIsAnError)
{
    VornSandbox sandbox;
    DeepDirectory deep(sandbox.dir);
    ASSERT_GT(deep.name.size(), 4096u);
    ASSERT_GE(deep.deepest(), 0);
    deep.write("src/hello.pro", "TEMPLATE = app\nSOURCES = main.cpp\n");
    deep.write("src/main.cpp", "int main() { }\n");
    deep.write("build/main.cpp", "int main() { }\n");
    const auto enterBuild = [&deep]() {
        const int build = openat(deep.deepest(), "build", O_RDONLY | O_DIRECTORY);
        return build >= 0 && fchdir(build) == 0;
    };
    const std::vector<std::vector<std::string>> commands = {
        { "-nocache", "-spec", specOption, "../src/hello.pro" },
        { "-project", "-nocache", "-spec", specOption },
    };
    for (const std::vector<std::string> &args : commands) {
        SCOPED_TRACE(args.front());
        sandbox.enter = enterBuild;
        const VornRun run = sandbox.run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("Cannot use the working directory " + deep.name
                      + "/build: File name too long\n"),
            std::string::npos)
            << run.err.substr(0, 200);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(deep.list("build"), std::vector<std::string>({ "main.cpp" }));
        EXPECT_EQ(deep.list("src"), std::vector<std::string>({ "hello.pro", "main.cpp" }));
    }

    // A project file that a relative path reaches from a directory with a name,
    // in a directory without one: it is not read there with the root in place of
    // its directory.
    std::string down;
    for (int i = 0; i < 10; ++i)
        down += deep.segment + "/";
    sandbox.enter = [&deep]() { return fchdir(deep.above(10)) == 0; };
    const VornRun fromAbove
        = sandbox.run({ "-nocache", "-spec", specOption, down + "src/hello.pro" });
    EXPECT_EQ(fromAbove.exitCode, 2);
    EXPECT_NE(fromAbove.err.find("Cannot enter directory: " + down + "src: File name too long\n"),
        std::string::npos)
        << fromAbove.err.substr(0, 200);
    EXPECT_EQ(deep.list("src"), std::vector<std::string>({ "hello.pro", "main.cpp" }));

    // A removed working directory has no name at all.
    sandbox.makeDirs("gone");
    const std::string gone = sandbox.dir + "/gone";
    sandbox.enter = [&gone]() { return chdir(gone.c_str()) == 0 && rmdir(gone.c_str()) == 0; };
    const VornRun run = sandbox.run({ "-nocache", "-spec", specOption, "../p.pro" });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Cannot find the working directory: No such file or directory\n"),
        std::string::npos)
        << run.err;
}

TEST(Driver, EachProjectIsFoundFromTheStartingDirectory)
{
    VornSandbox sandbox;
    sandbox.write("a/a.pro", "WHO = a\n");
    sandbox.write("b/b.pro", "WHO = b\n");
    sandbox.write("c/c.pro", "WHO = c\n");
    const VornRun run = sandbox.run(
        { "-E", "-spec", specOption, "a/a.pro", "b/b.pro", "c/x/../c.pro", sandbox.dir + "/c" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dumpLines(run.out, { "WHO" }), "WHO = a\nWHO = b\nWHO = c\nWHO = c\n");
    // Each project is read in its own directory.
    EXPECT_NE(run.out.find("_PRO_FILE_PWD_ = " + sandbox.dir + "/b\n"), std::string::npos)
        << run.out;
}

TEST(Driver, ProjectDirectlyInTheRootIsReadThere)
{
    VornSandbox sandbox;
    // "/proc" exists (as a directory) and sits directly in the root: its
    // directory part is empty, which means the root, not a failed change of
    // directory and a read relative to the starting directory. A directory holds
    // no project file of its name there, which is said.
    sandbox.write("proc", "WRONG = read relative to the start\n");
    const VornRun run = sandbox.run({ "-E", "-spec", specOption, "/proc" });
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err.find("Cannot find directory"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No project file in /proc.\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("WRONG"), std::string::npos);
}

TEST(Driver, OutputLocation)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "");
    sandbox.makeDirs("sub");
    sandbox.makeDirs("out");
    sandbox.makeDirs("abs/dir");
    const std::string start = sandbox.dir;
    struct Case
    {
        std::string output;
        std::string outPwd;
    } const cases[] = {
        { "sub/Makefile", start + "/sub" },
        { start + "/abs/dir/Makefile", start + "/abs/dir" },
        { "Makefile", start },
        { "out", start + "/out" },
        { "nosuch/Makefile", start },
        { "-", start },
        { "sub/../out/Makefile", start + "/out" },
    };
    for (const Case &c : cases) {
        const VornRun run = sandbox.run({ "-E", "-spec", specOption, "-o", c.output, "p.pro" });
        EXPECT_EQ(run.exitCode, 0) << c.output << run.err;
        EXPECT_EQ(dumpLines(run.out, { "OUT_PWD" }), "OUT_PWD = " + c.outPwd + "\n") << c.output;
    }
    // "-E" writes no file, so it makes no output directory either.
    EXPECT_FALSE(sandbox.exists("nosuch"));
}

// Where -o puts the build file: an existing folder gets the file the generator
// names there (MAKEFILE, else Makefile), as the working directory would; only a
// bare "-" is standard output; a folder -o names is made only once a project
// file has been read.
TEST(Driver, OutputNamedWithO)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args; // after -nocache and the spec
        int exitCode;
        std::vector<std::string> written; // below the folder, with a build file's header
        std::vector<std::string> absent;
        bool toStandardOutput;
    } const cases[] = {
        { "an existing folder", { "-o", "out", "p.pro" }, 0, { "out/Makefile" }, { "out/out" },
            false },
        { "an existing folder, MAKEFILE set", { "-o", "out", "m.pro" }, 0, { "out/GNUmakefile" },
            { "out/out", "out/Makefile" }, false },
        { "an existing folder by its absolute name", { "-o", "@/out", "p.pro" }, 0,
            { "out/Makefile" }, { "out/out" }, false },
        { "a file in a new folder", { "-o", "new/Makefile", "p.pro" }, 0, { "new/Makefile" }, {},
            false },
        { "a new folder for a project that does not exist", { "-o", "new/Makefile", "missing.pro" },
            2, {}, { "new" }, false },
        { "a new folder for a project that cannot be read", { "-o", "new/Makefile", "bad.pro" }, 3,
            {}, { "new" }, false },
        { "a file named - in a folder", { "-o", "out7/-", "p.pro" }, 0, { "out7/-" }, {}, false },
        { "standard output", { "-o", "-", "p.pro" }, 0, {}, { "-" }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("p.pro", "");
        sandbox.write("m.pro", "MAKEFILE = GNUmakefile\n");
        sandbox.write("bad.pro", "B = $$first(\n");
        sandbox.makeDirs("out");
        std::vector<std::string> args = { "-nocache", "-spec", specOption };
        for (const std::string &arg : c.args)
            args.push_back(replaceAll(arg, "@", sandbox.dir));
        const VornRun run = sandbox.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string &file : c.written)
            EXPECT_EQ(sandbox.read(file).rfind("#####", 0), 0u) << file;
        for (const std::string &file : c.absent)
            EXPECT_FALSE(sandbox.exists(file)) << file;
        EXPECT_EQ(run.out.rfind("#####", 0) == 0, c.toStandardOutput) << run.out.substr(0, 100);
    }
}

TEST(Driver, PreprocessDump)
{
    VornSandbox sandbox;
    sandbox.write("p.pro",
        "VAR = a \"b c\"\n"
        "EMPTY =\n"
        "V = x\\\\y \"it's\" \\\"\n"
        "TAB = \"1\t2\"\n"
        "CTRL = a\x01z\n"
        ".HIDDEN = invisible\n");
    const VornRun run = sandbox.run({ "-E", "-spec", specOption, "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dumpLines(run.out, { "CTRL", "EMPTY", "TAB", "V", "VAR" }),
        "CTRL = a\\x01z\n"
        "EMPTY =\n"
        "TAB = 1\\t2\n"
        "V = x\\\\y it\\'s \\\"\n"
        "VAR = a \"b c\"\n");
    EXPECT_EQ(run.out.find(".HIDDEN"), std::string::npos);
    // The whole dump is sorted by line.
    std::istringstream lines(run.out);
    std::string line;
    std::string previous;
    while (std::getline(lines, line)) {
        EXPECT_LT(previous, line);
        EXPECT_NE(line[0], '.');
        previous = line;
    }
}

TEST(Driver, ErrorInProjectEndsTheRun)
{
    VornSandbox sandbox;
    sandbox.write("stop.pro", "error(stopped here)\n");
    sandbox.write("good.pro", "GOOD = yes\n");
    const VornRun run = sandbox.run({ "-E", "-spec", specOption, "stop.pro", "good.pro" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "Project ERROR: stopped here\n");
    EXPECT_EQ(run.out, "");
}

// Whatever a mode prints on standard output is its result: when that cannot be
// written (a full device here), the run fails with the system's reason, once,
// and exit code 5, in every mode.
TEST(Driver, StandardOutputThatFailsFailsTheRun)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "A = 1\n");
    sandbox.write("tree/tree.pro", "TEMPLATE = subdirs\nSUBDIRS = a\n");
    sandbox.write("tree/a/a.pro", "");
    sandbox.write("cached/p.pro", "A = 1\ncache(CACHED, set, A)\n");
    const std::string full = "Failure to write file: (stdout): No space left on device\n";
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        std::string err;
    } const cases[] = {
        { "-E", { "-E", "-spec", specOption, "p.pro" }, full },
        { "-query", { "-query" }, full },
        { "-query NAME", { "-query", "VORN_VERSION" }, full },
        { "-v", { "-v" }, full },
        { "-h", { "-h" }, full },
        { "progress of -r", { "-nocache", "-spec", specOption, "-r", "tree/tree.pro" }, full },
        { "cache() creating its file", { "-spec", specOption, "cached/p.pro" }, full },
        // The build file's own writer says it, and it is said once.
        { "-o -", { "-nocache", "-spec", specOption, "-o", "-", "p.pro" },
            full + "Unable to generate makefile for: p.pro\n" },
    };
    sandbox.standardOutput = "/dev/full";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VornRun run = sandbox.run(c.args);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err, c.err);
    }
    // Nothing printed, nothing failed: the makefile of -r went to its file.
    const VornRun quiet = sandbox.run({ "-nocache", "-spec", specOption, "p.pro" });
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

// The name a file being written may have in its folder: hidden, ending in
// ".tmp", so that no make rule, wildcard or later run takes it for an output.
bool isTemporaryName(const std::string &path)
{
    static const std::regex temporary("(^|.*/)\\.[^/]+\\.[A-Za-z]{6}\\.tmp");
    return std::regex_match(path, temporary);
}

// A run over many sub-projects stopped at moments spread over its length, by
// kill -9 and by SIGINT in turn, leaves each makefile as the run before wrote it
// or whole as this run writes it; SIGINT leaves no temporary file, and a run
// after a kill -9 writes what it would have written anyway.
TEST(Driver, InterruptedRunLeavesOldOrWholeMakefiles)
{
    VornSandbox sandbox;
    const int projects = 60;
    std::string top = "TEMPLATE = subdirs\nSUBDIRS =";
    for (int i = 0; i < projects; ++i) {
        const std::string name = "p" + std::to_string(i);
        top += " " + name;
        sandbox.write("src/" + name + "/" + name + ".pro",
            "SOURCES = main.cpp\nHEADERS = main.h\nINCLUDEPATH += ../common\n");
        sandbox.write(
            "src/" + name + "/main.cpp", "#include \"main.h\"\nint main() { return 0; }\n");
        sandbox.write("src/" + name + "/main.h", "#pragma once\n");
    }
    sandbox.write("src/top.pro", top + "\n");
    sandbox.makeDirs("out");
    const std::vector<std::string> oldRun = { "-nocache", "-r", "../src/top.pro" };
    std::vector<std::string> newRun = oldRun;
    newRun.push_back("DEFINES+=NEW_RUN");

    for (int pass = 0; pass < 2; ++pass)
        ASSERT_EQ(sandbox.run(oldRun, {}, "out").exitCode, 0);
    const std::map<std::string, std::string> before = sandbox.filesBelow("out");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(sandbox.run(newRun, {}, "out").exitCode, 0);
    const auto length = std::chrono::steady_clock::now() - started;
    const std::map<std::string, std::string> after = sandbox.filesBelow("out");
    ASSERT_EQ(before.size(), after.size());
    ASSERT_NE(before.begin()->second, after.begin()->second);

    const auto restoreEarlierRun = [&] {
        for (const auto &file : sandbox.filesBelow("out")) {
            if (!before.count(file.first))
                unlink((sandbox.dir + "/out/" + file.first).c_str());
        }
        for (const auto &file : before)
            sandbox.write("out/" + file.first, file.second);
    };
    const int trials = 8;
    for (int trial = 0; trial < trials; ++trial) {
        const int signalNumber = trial % 2 == 0 ? SIGKILL : SIGINT;
        SCOPED_TRACE("trial " + std::to_string(trial) + ", signal " + std::to_string(signalNumber));
        restoreEarlierRun();
        const auto delay = length * (trial + 1) / (trials + 1);
        const pid_t child = sandbox.start(newRun, {}, "out");
        ASSERT_GT(child, 0);
        const auto nanoseconds
            = std::chrono::duration_cast<std::chrono::nanoseconds>(delay).count();
        const timespec pause = { time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000) };
        nanosleep(&pause, nullptr);
        kill(child, signalNumber);
        const VornRun run = sandbox.wait(child);

        const std::map<std::string, std::string> found = sandbox.filesBelow("out");
        for (const auto &file : before)
            EXPECT_EQ(found.count(file.first), 1u) << file.first;
        for (const auto &file : found) {
            if (isTemporaryName(file.first)) {
                EXPECT_EQ(signalNumber, SIGKILL) << file.first;
                continue;
            }
            ASSERT_EQ(before.count(file.first), 1u) << file.first;
            EXPECT_TRUE(file.second == before.at(file.first) || file.second == after.at(file.first))
                << file.first << " is cut or mixed:\n"
                << file.second;
        }
        if (signalNumber == SIGKILL) {
            ASSERT_EQ(sandbox.run(newRun, {}, "out").exitCode, 0);
            for (const auto &file : sandbox.filesBelow("out")) {
                if (!isTemporaryName(file.first)) {
                    EXPECT_EQ(file.second, after.at(file.first)) << file.first;
                }
            }
        }
    }
}

// Waits up to 30 seconds for the file below the sandbox's directory to exist.
bool appears(const VornSandbox &sandbox, const std::string &relative)
{
    for (int tries = 0; tries < 3000; ++tries) {
        if (sandbox.exists(relative))
            return true;
        const timespec pause = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
    }
    return false;
}

// The signals that end a run act as they would on a program of its own, whatever
// the test runner was started with (a background job ignores SIGINT).
void takeDefaultSignals()
{
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
        signal(signalNumber, SIG_DFL);
    const rlimit noCore = { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);
}

// A signal that ends a run started without a terminal (a CI job under timeout)
// ends the command it is running first, and all that the run's commands started,
// also what an earlier command left running in the background: nothing is left
// that holds the run's output open, so that whoever reads it sees its end.
TEST(Driver, SignalsThatEndTheRunEndItsCommand)
{
    const std::string command = "sleep 300 & echo $! > sleeper; touch started; wait";
    const std::string forms[] = { "X = $$system(" + command + ")\n", "system(" + command + ")\n",
        "system(sleep 300 & echo $! > sleeper)\nsystem(touch started; sleep 300)\n" };
    for (const std::string &form : forms) {
        for (const int signalNumber : { SIGTERM, SIGHUP, SIGINT, SIGQUIT }) {
            SCOPED_TRACE(form + " signal " + std::to_string(signalNumber));
            VornSandbox sandbox;
            sandbox.write("p.pro", form);
            const std::string fifo = sandbox.root + "/output";
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            sandbox.standardOutput = fifo;
            sandbox.standardError = fifo;
            sandbox.enter = [&] {
                takeDefaultSignals();
                return setsid() >= 0 && chdir(sandbox.dir.c_str()) == 0;
            };
            const pid_t run = sandbox.start({ "-nocache", "-E", "p.pro" });
            ASSERT_TRUE(appears(sandbox, "started"));
            const pid_t sleeper = pid_t(atoi(sandbox.read("sleeper").c_str()));
            ASSERT_GT(sleeper, 0);
            kill(run, signalNumber);

            // Every writer of the output is gone within seconds.
            bool ended = false;
            for (int polls = 0; polls < 300 && !ended; ++polls) {
                pollfd ready = { reader, POLLIN, 0 };
                if (poll(&ready, 1, 100) > 0) {
                    char buffer[4096];
                    ended = ::read(reader, buffer, sizeof buffer) == 0;
                }
            }
            EXPECT_TRUE(ended) << "the output is still held open";
            const VornRun result = sandbox.wait(run, 30);
            EXPECT_EQ(result.signal, signalNumber);
            EXPECT_TRUE(processEnds(sleeper));
            kill(sleeper, SIGKILL);
            ::close(reader);
        }
    }
}

// A second signal while the run ends its commands (a user's Ctrl-C after a
// timeout's SIGTERM, say) does not end the run before them: a command that
// ignores the signals is still killed, and the run ends by the first signal.
TEST(Driver, ASecondSignalDoesNotCutTheEndOfTheCommandsShort)
{
    VornSandbox sandbox;
    // The shell that vorn starts ends by SIGTERM; the one it runs takes SIGTERM
    // and ignores SIGINT, so that only the kill after the grace ends it.
    sandbox.write("p.pro", "system(sh stubborn.sh)\n");
    sandbox.write("stubborn.sh",
        "trap 'touch terminated' TERM; trap '' INT; echo $$ > shell; touch started\n"
        "while :; do sleep 0.1; done\n");
    sandbox.enter = [&] {
        takeDefaultSignals();
        return setsid() >= 0 && chdir(sandbox.dir.c_str()) == 0;
    };
    const pid_t run = sandbox.start({ "-nocache", "-E", "p.pro" });
    ASSERT_TRUE(appears(sandbox, "started"));
    const pid_t shell = pid_t(atoi(sandbox.read("shell").c_str()));
    ASSERT_GT(shell, 0);
    kill(run, SIGTERM);
    // The command has the first signal: vorn is within its second of grace.
    EXPECT_TRUE(appears(sandbox, "terminated"));
    kill(run, SIGINT);
    const VornRun result = sandbox.wait(run, 30);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_TRUE(processEnds(shell)) << "the command outlived the run";
    kill(shell, SIGKILL);
}

// The commands of a run started as some daemons and job runners start their
// children, or with standard streams closed, run and give their output: the
// status of a command is not lost to an ignored SIGCHLD, and the pipe of
// $$system() works on whichever descriptor it gets. A closed standard output
// still fails the run that prints there, as before.
TEST(Driver, CommandsOfARunStartedWithoutItsUsualSurroundings)
{
    struct Case
    {
        const char *name;
        std::vector<int> closedStreams;
        bool childSignalIgnored;
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } const cases[] = {
        { "SIGCHLD ignored, in a session of its own", {}, true, { "-nocache", "p.pro" }, 0, "" },
        { "standard input and output closed", { 0, 1 }, false, { "-nocache", "p.pro" }, 0, "" },
        { "all three closed", { 0, 1, 2 }, false, { "-nocache", "p.pro" }, 0, "" },
        { "standard output closed, -E", { 1 }, false, { "-nocache", "-E", "p.pro" }, 5,
            "Failure to write file: (stdout): Bad file descriptor\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("p.pro", "X = $$system(echo hi)\nsystem(echo $$X > result)\n");
        sandbox.closedStreams = c.closedStreams;
        sandbox.enter = [&] {
            takeDefaultSignals();
            if (c.childSignalIgnored && (signal(SIGCHLD, SIG_IGN) == SIG_ERR || setsid() < 0))
                return false;
            return chdir(sandbox.dir.c_str()) == 0;
        };
        const VornRun run = sandbox.run(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.closedStreams.size() < 3) {
            EXPECT_EQ(run.err, c.err);
        }
        EXPECT_EQ(sandbox.read("result"), "hi\n");
    }
}

// A command run from a terminal keeps it: one that reads the terminal reads what
// is typed there, and Ctrl-C typed there ends the command and the run with it,
// unless the command takes it and goes on.
TEST(Driver, CommandsOfARunOnATerminalKeepIt)
{
    if (std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "a terminal session of a program run by an emulator is not tried";
    struct Case
    {
        const char *project;
        const char *typed;
        int signalNumber; // 0: the run ends normally
        const char *message;
    } const cases[] = {
        { "X = $$system(touch started; read answer < /dev/tty; echo got $answer)\nmessage($$X)\n",
            "yes\n", 0, "Project MESSAGE: got yes\n" },
        { "system(sleep 300 & echo $! > sleeper; touch started; wait)\n", "\x03", SIGINT, "" },
        // The shell ends by Ctrl-C while what it started in the background (which
        // a shell leaves deaf to Ctrl-C) still holds the output being read.
        { "X = $$system(sleep 300 & echo $! > sleeper; touch started; wait)\n", "\x03", SIGINT,
            "" },
        // Ctrl-C reaches the command's shell too, which takes it and goes on
        // (its loop ends once the trap ran, whenever Ctrl-C came).
        { "system(trap got=1 INT; got=; touch started; while [ -z $got ]; do sleep 1; done)\n"
          "message(went on)\n",
            "\x03", 0, "Project MESSAGE: went on\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        ASSERT_EQ(grantpt(terminal), 0);
        ASSERT_EQ(unlockpt(terminal), 0);
        const std::string device = ptsname(terminal);
        VornSandbox sandbox;
        sandbox.write("p.pro", c.project);
        // The run leads a session of its own on the terminal, as a shell's job.
        sandbox.enter = [&] {
            takeDefaultSignals();
            if (setsid() < 0)
                return false;
            const int controlling = ::open(device.c_str(), O_RDWR);
            return controlling >= 0 && chdir(sandbox.dir.c_str()) == 0;
        };
        const pid_t run = sandbox.start({ "-nocache", "-E", "p.pro" });
        ASSERT_TRUE(appears(sandbox, "started"));
        ASSERT_EQ(::write(terminal, c.typed, strlen(c.typed)), ssize_t(strlen(c.typed)));
        const VornRun result = sandbox.wait(run, 30);
        EXPECT_FALSE(result.timedOut);
        if (c.signalNumber) {
            EXPECT_EQ(result.signal, c.signalNumber);
            const pid_t sleeper = pid_t(atoi(sandbox.read("sleeper").c_str()));
            EXPECT_TRUE(sleeper > 0 && processEnds(sleeper));
            kill(sleeper, SIGKILL);
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        }
        if (sandbox.exists("sleeper"))
            kill(pid_t(atoi(sandbox.read("sleeper").c_str())), SIGKILL);
        ::close(terminal);
    }
}

// An interactive bash on a terminal of its own, driven as a user drives it: typed
// lines go to the terminal, and expect() waits for a text to show there. Its
// environment is the sandbox's (no VORN* variables, XDG_CONFIG_HOME inside it).
// At the end the terminal hangs up, which ends the jobs left.
class InteractiveShell
{
public:
    explicit InteractiveShell(const VornSandbox &sandbox)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        const std::string device = ptsname(master);
        const std::string config = sandbox.root + "/config";
        fflush(stdout);
        fflush(stderr);
        shell = fork();
        if (shell == 0) {
            takeDefaultSignals();
            const int terminal = setsid() >= 0 ? ::open(device.c_str(), O_RDWR) : -1;
            if (terminal < 0 || chdir(sandbox.dir.c_str()) != 0)
                _exit(126);
            for (int fd = 0; fd <= 2; ++fd)
                dup2(terminal, fd);
            // Nothing else of the test: the terminal's master above all, which
            // would keep the terminal from hanging up at the end.
            const long open = sysconf(_SC_OPEN_MAX);
            for (int fd = 3; fd < (open > 0 && open < 65536 ? open : 65536); ++fd)
                ::close(fd);
            for (const char *name : { "VORNPATH", "VORNFEATURES", "VORNSPEC", "XVORNSPEC",
                     "VORNFLAGS", "PROMPT_COMMAND" })
                unsetenv(name);
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            setenv("PS1", "prompt> ", 1);
            setenv("TERM", "dumb", 1);
            setenv("INPUTRC", "/dev/null", 1);
            setenv("HISTFILE", "/dev/null", 1);
            execlp("bash", "bash", "--norc", "--noprofile", "-i", static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~InteractiveShell()
    {
        if (master >= 0)
            ::close(master);
        if (shell <= 0)
            return;
        kill(shell, SIGKILL);
        waitpid(shell, nullptr, 0);
        // A job of the shell that a fault left running in the background is not
        // reached by the hang-up: every process of the shell's session goes.
        DIR *processes = opendir("/proc");
        while (const dirent *entry = processes ? readdir(processes) : nullptr) {
            const pid_t pid = pid_t(atoi(entry->d_name));
            if (pid > 0 && getsid(pid) == shell)
                kill(pid, SIGKILL);
        }
        if (processes)
            closedir(processes);
    }
    InteractiveShell(const InteractiveShell &) = delete;
    InteractiveShell &operator=(const InteractiveShell &) = delete;

    bool started() const { return shell > 0; }
    void type(const std::string &text)
    {
        EXPECT_EQ(::write(master, text.data(), text.size()), ssize_t(text.size()));
    }
    // Whether the text shows on the terminal, after what an earlier expect()
    // found, within the seconds given.
    bool expect(const std::string &text, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const size_t found = shown.find(text, seen);
            if (found != std::string::npos) {
                seen = found + text.size();
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd ready = { master, POLLIN, 0 };
            if (poll(&ready, 1, 100) > 0) {
                char buffer[4096];
                const ssize_t got = ::read(master, buffer, sizeof buffer);
                if (got > 0)
                    shown.append(buffer, size_t(got));
            }
        }
    }
    const std::string &text() const { return shown; }

private:
    int master = -1;
    pid_t shell = -1;
    std::string shown;
    size_t seen = 0;
};

// The parent of a process and the name it runs under, as /proc tells them.
pid_t parentOf(pid_t pid)
{
    const std::string stat = fstest::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t state = stat.rfind(") ");
    return state == std::string::npos ? 0 : pid_t(atoi(stat.c_str() + state + 4));
}

std::string processName(pid_t pid)
{
    const std::string name = fstest::readFile("/proc/" + std::to_string(pid) + "/comm");
    return name.substr(0, name.find('\n'));
}

// A word for the shell, in single quotes.
std::string shellWord(const std::string &word)
{
    return "'" + replaceAll(word, "'", "'\\''") + "'";
}

// Runs from an interactive shell keep its job control: a run in the background
// whose command reads the terminal is stopped as a job, and fg continues it; a
// run killed with -9 during a command leaves the terminal to the job that
// started it, which Ctrl-C then ends.
TEST(Driver, RunsOfAnInteractiveShellKeepItsJobControl)
{
    if (std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "a terminal session of a program run by an emulator is not tried";
    const std::string vorn = shellWord(VORN_PROGRAM) + " -nocache -E p.pro > /dev/null";
    struct Case
    {
        const char *name;
        const char *project;
        std::function<void(InteractiveShell &, const VornSandbox &)> drive;
    } const cases[] = {
        { "in the background, reading the terminal",
            "X = $$system(read answer; echo got $answer)\nmessage($$X)\n",
            [&](InteractiveShell &shell, const VornSandbox &) {
                shell.type(vorn + " &\n");
                bool stopped = false;
                for (int tries = 0; tries < 40 && !stopped; ++tries) {
                    const timespec pause = { 0, 250 * 1000 * 1000 };
                    nanosleep(&pause, nullptr);
                    shell.type("jobs; echo listed\n");
                    ASSERT_TRUE(shell.expect("\nlisted", 30)) << shell.text();
                    const std::string &text = shell.text();
                    stopped = text.find("Stopped", text.rfind("jobs; echo listed"))
                        != std::string::npos;
                }
                ASSERT_TRUE(stopped) << shell.text();
                // Once the shell has given the job the terminal (it shows the
                // job's command), the answer is typed.
                shell.type("fg\n");
                ASSERT_TRUE(shell.expect("fg\r\n", 30)) << shell.text();
                ASSERT_TRUE(shell.expect("p.pro", 30)) << shell.text();
                shell.type("yes\n");
                EXPECT_TRUE(shell.expect("Project MESSAGE: got yes", 30)) << shell.text();
            } },
        { "killed with -9 during a command",
            "system(echo $PPID > vorn; touch started; sleep 300)\n",
            [&](InteractiveShell &shell, const VornSandbox &sandbox) {
                shell.type("sh -c " + shellWord(vorn + "; exec sleep 300") + "\n");
                ASSERT_TRUE(appears(sandbox, "started"));
                const pid_t run = pid_t(atoi(sandbox.read("vorn").c_str()));
                ASSERT_GT(run, 0);
                const pid_t job = parentOf(run);
                ASSERT_GT(job, 0);
                kill(run, SIGKILL);
                // Once the job runs on (a sleep), what is typed reaches it: Ctrl-C
                // ends it, and the shell reads the next line.
                bool goneOn = false;
                for (int tries = 0; tries < 3000 && !goneOn; ++tries) {
                    goneOn = processName(job) == "sleep";
                    const timespec pause = { 0, 10 * 1000 * 1000 };
                    nanosleep(&pause, nullptr);
                }
                ASSERT_TRUE(goneOn);
                shell.type("\x03");
                shell.type("echo done-$((6 * 7))\n");
                EXPECT_TRUE(shell.expect("done-42", 30)) << shell.text();
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("p.pro", c.project);
        InteractiveShell shell(sandbox);
        ASSERT_TRUE(shell.started());
        ASSERT_TRUE(shell.expect("prompt> ", 30)) << shell.text();
        c.drive(shell, sandbox);
    }
}

// Project text is read from regular files of a bounded size only: a pipe, which
// would keep the read waiting for a writer, a device that never ends and a file
// past the bound are refused at once, wherever a project names them. A pipe that
// a project writes to gets its text: only the old text of a regular file is read
// first.
TEST(Driver, ProjectTextComesFromRegularFilesOnly)
{
    struct Case
    {
        const char *name;
        std::string project; // "@" stands for the file refused
        std::vector<std::string> options; // after -E
        std::string refused; // the sandbox's pipe, or another path
        std::string message; // what the run says; "" for the read refused
        int exitCode; // -1: not checked here
    };
    const std::string bigFile = "big.pri";
    const Case cases[] = {
        { "project file", "", { "-nocache", "pipe.pro" }, "pipe.pro", "", 3 },
        { "-cache", "message(read)\n", { "-cache", "pipe.pro", "p.pro" }, "pipe.pro", "", 3 },
        { "include", "include(@)|message(no include)\n", { "-nocache", "p.pro" }, "pipe.pro",
            "Project MESSAGE: no include\n", -1 },
        { "fromfile", "X = $$fromfile(@, X)\nmessage(X $$X)\n", { "-nocache", "p.pro" }, "pipe.pro",
            "Project MESSAGE: X\n", -1 },
        { "infile", "infile(@, X)|message(no infile)\n", { "-nocache", "p.pro" }, "pipe.pro",
            "Project MESSAGE: no infile\n", -1 },
        { "cat", "X = $$cat(@)\n", { "-nocache", "p.pro" }, "pipe.pro", "@p.pro:1: Cannot read ",
            3 },
        { "cat of a device", "X = $$cat(@, blob)\n", { "-nocache", "p.pro" }, "/dev/zero",
            "@p.pro:1: Cannot read ", 3 },
        { "include of a device", "include(@)|message(no include)\n", { "-nocache", "p.pro" },
            "/dev/zero", "Project MESSAGE: no include\n", -1 },
        { "include past the bound", "include(@)|message(no include)\n", { "-nocache", "p.pro" },
            bigFile, "Project MESSAGE: no include\n", -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        ASSERT_EQ(mkfifo((sandbox.dir + "/pipe.pro").c_str(), 0644), 0);
        sandbox.write(bigFile, "");
        ASSERT_EQ(truncate((sandbox.dir + "/" + bigFile).c_str(), 17 << 20), 0);
        const std::string refusedPath
            = c.refused[0] == '/' ? c.refused : sandbox.dir + "/" + c.refused;
        sandbox.write("p.pro", replaceAll(c.project, "@", refusedPath));
        std::vector<std::string> args = { "-E" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        const VornRun run = sandbox.wait(sandbox.start(args), 30);
        ASSERT_FALSE(run.timedOut);
        const std::string reason
            = c.refused == bigFile ? "more than 16777216 bytes" : "not a regular file";
        EXPECT_NE(run.err.find(refusedPath + ": " + reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(replaceAll(c.message, "@", sandbox.dir + "/")), std::string::npos)
            << run.err;
        if (c.exitCode >= 0) {
            EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        }
    }

    // write_file() to a pipe: the text reaches its reader. The reader is there
    // before vorn starts (a pipe without one is refused at once), and the text
    // fits the pipe's buffer, so it is read once vorn is done.
    VornSandbox sandbox;
    const std::string pipe = sandbox.dir + "/pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    sandbox.write("p.pro", "LINES = one two\nwrite_file(pipe.txt, LINES)\n");
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const VornRun run = sandbox.wait(sandbox.start({ "-nocache", "-E", "p.pro" }), 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    ::close(reader);
    EXPECT_EQ(text, "one\ntwo\n");
}

// Values and lists that grow past the bounds of one evaluation are an error at the
// file and line that fails the read, whatever makes them grow: the run never
// takes all the memory there is nor ends by an abort. Each run gets 1 GiB of
// address space (not under a sanitizer, whose shadow memory needs more, nor under
// an emulator): about four times what the largest case here takes within the
// bounds.
TEST(Driver, GrowthPastTheBoundsIsAnError)
{
    // A value of 2 Mi characters.
    const std::string big = "X = ab\nfor(i, 1..20): X = $$X$$X\n";
    struct Case
    {
        const char *name;
        std::string project;
        std::string message; // "@" stands for the project file
    } const cases[] = {
        { "list doubled", "L = a\nfor(i, 1..40): L += $$L\n",
            "@:2: Variable L: a list would hold more than 4194304 words.\n" },
        { "value doubled", "X = ab\nfor(i, 1..40): X = $$X$$X\n",
            "@:2: Variable X: a value would be longer than 16777216 characters.\n" },
        { "recursion doubling its result",
            "defineReplace(twice) {\n    r = $$1$$1\n    return($$twice($$r))\n}\nX = "
            "$$twice(ab)\n",
            "@:2: Variable 1: a value would be longer than 16777216 characters.\n" },
        { "replacement doubling the value", "X = ab\nfor(i, 1..40): X ~= s/(.*)/\\1\\1/\n",
            "@:2: Variable X: a value would be longer than 16777216 characters.\n" },
        { "width", "X = $$format_number(1, width=2000000000)\n",
            "@:1: format_number(): the width 2000000000 is more than 16777216 characters.\n" },
        { "command output", "X = $$system(yes)\n",
            "@:1: system(): the command printed more than 16777216 bytes.\n" },
        { "join of shared words", big + "L = $$X\nfor(i, 1..6): L += $$L\nY = $$join(L)\n",
            "@:5: join(): a value would be longer than 16777216 characters.\n" },
        { "list of shared words read out", big + "L = $$X\nfor(i, 1..6): L += $$L\n",
            "@: Variable L: a list would hold more than 67108864 characters.\n" },
        { "sprintf", big + "Y = $$sprintf(%1%1%1%1%1%1%1%1%1%1, $$X)\n",
            "@:3: sprintf(): a value would be longer than 16777216 characters.\n" },
        { "replace",
            "X = abcdefgh\nY = $$replace(X, ., $$X$$X$$X$$X$$X$$X$$X$$X$$X$$X)\nfor(i, 1..20): Y = "
            "$$replace(Y, ., $$Y)\n",
            "@:3: replace(): a value would be longer than 16777216 characters.\n" },
        { "quoting",
            "X = $${LITERAL_HASH}$${LITERAL_HASH}\nfor(i, 1..20): X = $$X$$X\nY = "
            "$$val_escape(X)\n",
            "@:3: val_escape(): a value would be longer than 16777216 characters.\n" },
        { "split", "X = a-\nfor(i, 1..22): X = $$X$$X\nY = $$split(X, -)\n",
            "@:3: split(): a list would hold more than 4194304 words.\n" },
        { "write_file", big + "L = $$X\nfor(i, 1..6): L += $$L\nwrite_file(out.txt, L)\n",
            "@:5: write_file(): a list would hold more than 67108864 characters.\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornSandbox sandbox;
        sandbox.write("p.pro", c.project);
        sandbox.enter = [&] {
            limitAddressSpaceOfTheProgram(rlim_t(1) << 30);
            return chdir(sandbox.dir.c_str()) == 0;
        };
        // The regular expression case takes some 30 s of processor time under an
        // emulator, which a busy machine stretches several times over.
        const int seconds = std::string(VORN_PROGRAM_LAUNCHER).empty() ? 120 : 240;
        const VornRun run = sandbox.wait(sandbox.start({ "-nocache", "p.pro" }), seconds);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_EQ(run.err, replaceAll(c.message, "@", sandbox.dir + "/p.pro"));
        EXPECT_FALSE(sandbox.exists("Makefile"));
        EXPECT_FALSE(sandbox.exists("out.txt"));
    }
}

} // namespace
