// VornProperty: the built-in properties from "zu.conf", the stored ones in the
// user's settings file, and the -set, -unset and -query commands with their
// output. The settings directories and the install-path record are fixed on
// first use in a process, so every case runs in a child with its own
// XDG_CONFIG_HOME and "zu.conf": a forked child for the class, the real program
// for the commands of the command line and for property references of projects.
#include "../corelib/io/fstestutil.h"
#include "../mountnamespace.h"
#include "childprocess.h"
#include "vornprogram.h"
#include "vornproperty.h"
#include "zlibraryinfo.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using fstest::str;
using fstest::text;

enum { SetMode = 4, UnsetMode = 5, QueryMode = 6 };

std::string zuConfPath;

ZString testLocator()
{
    return text(zuConfPath);
}

// Every path group, a sysroot that is put in front, and the specs.
const char fullZuConf[] = "[Paths]\n"
                          "Prefix=/p\n"
                          "Sysroot=/sys\n"
                          "SysrootifyPrefix=true\n"
                          "HostSpec=hostspec\n"
                          "TargetSpec=targetspec\n"
                          "[EffectivePaths]\n"
                          "Prefix=/eff\n"
                          "[EffectiveSourcePaths]\n"
                          "Prefix=/esrc\n"
                          "[DevicePaths]\n"
                          "Prefix=/device\n";

// A temporary configuration home and a "zu.conf" beside it; run() forks a child
// that points the settings and the install-path lookup at them.
class PropertyRun
{
public:
    explicit PropertyRun(const char *zuConf)
    {
        zuConfPath = dir / "zu.conf";
        std::ofstream(zuConfPath, std::ios::binary) << zuConf;
    }

    childtest::Outcome run(const std::function<int()> &body) const
    {
        const std::string home = dir / "config";
        return childtest::runInChild([&]() {
            setenv("XDG_CONFIG_HOME", home.c_str(), 1);
            ZLibraryInfo::setConfigFileLocator(testLocator);
            return body();
        });
    }

    std::string settingsFile() const
    {
        return fstest::commandOutput("cat " + fstest::quoted(dir / "config/RaDovered/Vorn.conf"));
    }

    fstest::TempDir dir;
};

ZStringList words(std::initializer_list<const char *> items)
{
    ZStringList list;
    for (const char *item : items)
        list.append(text(item));
    return list;
}

std::string show(const ProString &value)
{
    return value.toZString().isNull() ? "(null)" : str(value.toZString());
}

// The listing of the built-in names for fullZuConf.
std::string fullListing()
{
    std::string expected = "ZU_SYSROOT:/sys\n";
    const struct
    {
        const char *name;
        const char *dir; // below each prefix
    } installRows[] = {
        { "PREFIX", "" },
        { "ARCHDATA", "" },
        { "DATA", "" },
        { "DOCS", "/doc" },
        { "HEADERS", "/include" },
        { "LIBS", "/lib" },
        { "LIBEXECS", "/libexec" },
        { "BINS", "/bin" },
        { "TESTS", "/tests" },
        { "PLUGINS", "/plugins" },
        { "IMPORTS", "/imports" },
        { "ZML", "/zml" },
        { "TRANSLATIONS", "/translations" },
        { "CONFIGURATION", "" },
        { "EXAMPLES", "/examples" },
        { "DEMOS", "/examples" },
    };
    for (const auto &row : installRows) {
        const std::string name = std::string("ZU_INSTALL_") + row.name;
        expected += name + ":/sys/p" + row.dir + "\n";
        expected += name + "/raw:/p" + row.dir + "\n";
        expected += name + "/get:/eff" + row.dir + "\n";
        expected += name + "/src:/esrc" + row.dir + "\n";
        expected += name + "/dev:/device" + row.dir + "\n";
    }
    const struct
    {
        const char *name;
        const char *dir;
    } hostRows[] = { { "PREFIX", "" }, { "DATA", "" }, { "BINS", "/bin" }, { "LIBS", "/lib" } };
    for (const auto &row : hostRows) {
        const std::string name = std::string("ZU_HOST_") + row.name;
        expected += name + ":/p" + row.dir + "\n";
        expected += name + "/get:/eff" + row.dir + "\n";
        expected += name + "/src:/esrc" + row.dir + "\n";
    }
    expected += "VORN_SPEC:hostspec\nVORN_XSPEC:targetspec\nVORN_VERSION:3.1\nZU_VERSION:5.11.1\n";
    return expected;
}

TEST(VornProperty, BuiltinNamesAndTheirVariants)
{
    const PropertyRun run(fullZuConf);
    const char *const names[] = {
        "ZU_INSTALL_LIBS",
        "ZU_INSTALL_LIBS/raw",
        "ZU_INSTALL_LIBS/get",
        "ZU_INSTALL_LIBS/src",
        "ZU_INSTALL_LIBS/dev",
        "ZU_INSTALL_CONFIGURATION",
        "ZU_INSTALL_DEMOS",
        "ZU_HOST_DATA",
        "ZU_HOST_DATA/get",
        "ZU_HOST_DATA/src",
        "ZU_HOST_DATA/raw",
        "ZU_HOST_DATA/dev",
        "ZU_HOST_BINS",
        "ZU_SYSROOT",
        "ZU_SYSROOT/get",
        "VORN_SPEC",
        "VORN_SPEC/src",
        "VORN_XSPEC",
        "VORN_VERSION",
        "ZU_VERSION",
        "NO_SUCH_PROPERTY",
    };
    const childtest::Outcome outcome = run.run([&]() {
        VornProperty properties;
        for (const char *name : names)
            printf("%s=%s\n", name, show(properties.value(ProKey(name))).c_str());
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out,
        "ZU_INSTALL_LIBS=/sys/p/lib\n"
        "ZU_INSTALL_LIBS/raw=/p/lib\n"
        "ZU_INSTALL_LIBS/get=/eff/lib\n"
        "ZU_INSTALL_LIBS/src=/esrc/lib\n"
        "ZU_INSTALL_LIBS/dev=/device/lib\n"
        "ZU_INSTALL_CONFIGURATION=/sys/p\n"
        "ZU_INSTALL_DEMOS=/sys/p/examples\n"
        "ZU_HOST_DATA=/p\n"
        "ZU_HOST_DATA/get=/eff\n"
        "ZU_HOST_DATA/src=/esrc\n"
        "ZU_HOST_DATA/raw=(null)\n"
        "ZU_HOST_DATA/dev=(null)\n"
        "ZU_HOST_BINS=/p/bin\n"
        "ZU_SYSROOT=/sys\n"
        "ZU_SYSROOT/get=(null)\n"
        "VORN_SPEC=hostspec\n"
        "VORN_SPEC/src=(null)\n"
        "VORN_XSPEC=targetspec\n"
        "VORN_VERSION=3.1\n"
        "ZU_VERSION=5.11.1\n"
        "NO_SUCH_PROPERTY=(null)\n");
}

TEST(VornProperty, ReloadReadsTheInstallPathFileAgain)
{
    const PropertyRun run("[Paths]\nPrefix=/first\n");
    const childtest::Outcome outcome = run.run([&]() {
        VornProperty properties;
        printf("%s\n", show(properties.value(ProKey("ZU_INSTALL_BINS"))).c_str());
        std::ofstream(zuConfPath, std::ios::binary) << "[Paths]\nPrefix=/second/one\n";
        properties.reload();
        printf("%s\n", show(properties.value(ProKey("ZU_INSTALL_BINS"))).c_str());
        return 0;
    });
    EXPECT_EQ(outcome.out, "/first/bin\n/second/one/bin\n");
}

// One store through a sequence of commands; the transcript shows each command,
// its standard output and error, and its result.
TEST(VornProperty, CommandsChangeAndAnswerTheStoredProperties)
{
    struct Step
    {
        int mode;
        std::initializer_list<const char *> words;
    };
    const Step steps[] = {
        { QueryMode, { "ZU_VERSION" } },
        { QueryMode, { "VORN_VERSION", "ZU_VERSION" } },
        { QueryMode, { "FOO" } },
        { QueryMode, { "FOO", "ZU_VERSION" } },
        { SetMode, { "FOO" } },
        { QueryMode, { "FOO" } },
        { SetMode, { "FOO", "1", "BAR" } },
        { QueryMode, { "FOO", "BAR" } },
        { SetMode, { ".FOO", "1", "EMPTY", "" } },
        { QueryMode, { ".FOO", "EMPTY" } },
        { SetMode, { "ZU_INSTALL_PREFIX", "/mine" } },
        { QueryMode, { "ZU_INSTALL_PREFIX" } },
        { SetMode, { "", "x", "LATER", "y" } },
        { UnsetMode, { "" } },
        { UnsetMode, { "FOO", "NEVER_SET", ".LATER" } },
        { QueryMode, { "FOO", "LATER" } },
        { 2, { "FOO", "ignored" } },
    };
    const PropertyRun run("[Paths]\nPrefix=/p\n");
    const childtest::Outcome outcome = run.run([&]() {
        VornProperty properties;
        for (const Step &step : steps) {
            printf(">%d", step.mode);
            for (const char *word : step.words)
                printf(" [%s]", word);
            printf("\n");
            fflush(stdout);
            // Standard error joins standard output, so the transcript keeps the order.
            dup2(1, 2);
            const bool ok = properties.exec(step.mode, words(step.words));
            printf("= %s\n", ok ? "true" : "false");
        }
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out,
        ">6 [ZU_VERSION]\n5.11.1\n= true\n"
        ">6 [VORN_VERSION] [ZU_VERSION]\nVORN_VERSION:3.1\nZU_VERSION:5.11.1\n= true\n"
        ">6 [FOO]\n**Unknown**\n= false\n"
        ">6 [FOO] [ZU_VERSION]\nFOO:**Unknown**\nZU_VERSION:5.11.1\n= false\n"
        ">4 [FOO]\n= false\n"
        ">6 [FOO]\n**Unknown**\n= false\n"
        ">4 [FOO] [1] [BAR]\n= false\n"
        ">6 [FOO] [BAR]\nFOO:1\nBAR:**Unknown**\n= false\n"
        ">4 [.FOO] [1] [EMPTY] []\n= true\n"
        ">6 [.FOO] [EMPTY]\n.FOO:**Unknown**\nEMPTY:\n= false\n"
        ">4 [ZU_INSTALL_PREFIX] [/mine]\n= true\n"
        ">6 [ZU_INSTALL_PREFIX]\n/p\n= true\n"
        ">4 [] [x] [LATER] [y]\nCannot set a property without a name.\n= false\n"
        ">5 []\nCannot unset a property without a name.\n= false\n"
        ">5 [FOO] [NEVER_SET] [.LATER]\n= true\n"
        ">6 [FOO] [LATER]\nFOO:**Unknown**\nLATER:y\n= false\n"
        ">2 [FOO] [ignored]\n= true\n");
    // Every change is on disk; the refused empty name did not empty the file.
    EXPECT_EQ(run.settingsFile(), "[General]\nEMPTY=\nLATER=y\nZU_INSTALL_PREFIX=/mine");
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A property that cannot be stored is a message naming the settings file and
// the reason, and the command fails; with no configuration home and no home at
// all nothing is stored (no settings below the root). Unsetting a name that is
// not stored still succeeds where the file can be read to tell. Permissions are
// tried as the user nobody when the tests run as root.
TEST(VornProperty, ChangesThatCannotBeStoredFailWithTheirReason)
{
    struct Case
    {
        const char *name;
        const char *setup; // shell commands run in the test's directory first
        const char *home; // HOME, with @ for the directory; null: unset
        const char *configHome; // XDG_CONFIG_HOME likewise
        bool unprivileged;
        int mode;
        std::initializer_list<const char *> words;
        bool ok;
        std::string err; // @ for the directory
    };
    const char noHome[]
        = "Cannot store properties: neither XDG_CONFIG_HOME (an absolute directory) nor HOME is "
          "set.\n";
    const char fileLoop[]
        = "mkdir -p c/RaDovered && ln -s loop c/RaDovered/Vorn.conf && ln -s Vorn.conf "
          "c/RaDovered/loop";
    const std::string loop = "Too many levels of symbolic links\n";
    const Case cases[] = {
        { "no homes, set", "", nullptr, nullptr, false, SetMode, { "A", "1" }, false, noHome },
        { "no homes, unset", "", nullptr, nullptr, false, UnsetMode, { "A" }, false, noHome },
        { "relative configuration home", "", nullptr, "config", false, SetMode, { "A", "1" }, false,
            noHome },
        { "configuration home is a file", "touch file", "@", "@/file", false, SetMode,
            { "A", "1", "B", "2" }, false,
            "Cannot store the property A in @/file/RaDovered/Vorn.conf: Not a directory\n" },
        { "settings file is a folder", "mkdir -p c/RaDovered/Vorn.conf", "@", "@/c", false, SetMode,
            { "A", "1" }, false,
            "Cannot store the property A in @/c/RaDovered/Vorn.conf: Is a directory\n" },
        { "settings file is a folder, unset", "mkdir -p c/RaDovered/Vorn.conf", "@", "@/c", false,
            UnsetMode, { "A" }, false,
            "Cannot remove the property A from @/c/RaDovered/Vorn.conf: file to open is a "
            "directory\n" },
        { "read-only configuration home", "mkdir c && chmod 555 c", "@", "@/c", true, SetMode,
            { "A", "1" }, false,
            "Cannot store the property A in @/c/RaDovered/Vorn.conf: Permission denied\n" },
        { "home closed to the user", "mkdir h && chmod 555 h", "@/h", nullptr, true, SetMode,
            { "A", "1" }, false,
            "Cannot store the property A in @/h/.config/RaDovered/Vorn.conf: Permission "
            "denied\n" },
        { "unreadable settings file",
            "mkdir -p c/RaDovered && echo A=1 > c/RaDovered/Vorn.conf && chmod 0 "
            "c/RaDovered/Vorn.conf",
            "@", "@/c", true, UnsetMode, { "A" }, false,
            "Cannot remove the property A from @/c/RaDovered/Vorn.conf: Permission denied\n" },
        { "read-only settings file, name not stored",
            "mkdir -p c/RaDovered && echo A=1 > c/RaDovered/Vorn.conf && chmod 444 "
            "c/RaDovered/Vorn.conf",
            "@", "@/c", true, UnsetMode, { "B" }, true, "" },
        { "read-only settings file, name stored",
            "mkdir -p c/RaDovered && echo A=1 > c/RaDovered/Vorn.conf && chmod 444 "
            "c/RaDovered/Vorn.conf",
            "@", "@/c", true, UnsetMode, { "A" }, false,
            "Cannot remove the property A from @/c/RaDovered/Vorn.conf: Permission denied\n" },
        { "settings file is a loop of links", fileLoop, "@", "@/c", false, SetMode, { "A", "1" },
            false, "Cannot store the property A in @/c/RaDovered/Vorn.conf: " + loop },
        { "settings file is a loop of links, unset", fileLoop, "@", "@/c", false, UnsetMode,
            { "A" }, false, "Cannot remove the property A from @/c/RaDovered/Vorn.conf: " + loop },
        { "settings file is a loop of links, query", fileLoop, "@", "@/c", false, QueryMode,
            { "A" }, false, "Failure to read file: @/c/RaDovered/Vorn.conf: " + loop },
        { "settings folder is a loop of links",
            "mkdir c && ln -s loop c/RaDovered && ln -s RaDovered c/loop", "@", "@/c", false,
            SetMode, { "A", "1" }, false,
            "Cannot store the property A in @/c/RaDovered/Vorn.conf: " + loop },
    };
    const bool rootSettingsBefore = access("/.config/RaDovered/Vorn.conf", F_OK) == 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyRun run("[Paths]\nPrefix=/p\n");
        const std::string dir = run.dir.path();
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(fstest::commandOutput("cd " + fstest::quoted(dir) + " && "
                      + (*c.setup ? c.setup : "true") + " && echo ok"),
            "ok");
        if (c.unprivileged && geteuid() == 0) {
            ASSERT_EQ(fstest::commandOutput(
                          "chown -R 65534:65534 " + fstest::quoted(dir) + " && echo ok"),
                "ok");
        }
        const childtest::Outcome outcome = run.run([&]() {
            const auto set = [&dir](const char *name, const char *value) {
                if (value)
                    setenv(name, replaced(value, "@", dir).c_str(), 1);
                else
                    unsetenv(name);
            };
            set("HOME", c.home);
            set("XDG_CONFIG_HOME", c.configHome);
            if (c.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                return 2;
            VornProperty properties;
            return properties.exec(c.mode, words(c.words)) ? 0 : 1;
        });
        EXPECT_EQ(outcome.exitCode, c.ok ? 0 : 1);
        EXPECT_EQ(outcome.err, replaced(c.err, "@", dir));
    }
    EXPECT_EQ(access("/.config/RaDovered/Vorn.conf", F_OK) == 0, rootSettingsBefore);
}

// The full listing: stored top-level keys first, then the 25 built-in names, each
// with those variants that differ from what was printed before them.
TEST(VornProperty, ListingShowsStoredKeysThenBuiltinsWithDifferingVariants)
{
    const PropertyRun run(fullZuConf);
    const childtest::Outcome outcome = run.run([&]() {
        VornProperty properties;
        properties.exec(
            SetMode, words({ "FOO", "1", "ZU_INSTALL_PREFIX", "/mine", "grp/key", "v" }));
        return properties.exec(QueryMode, ZStringList()) ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.err, "");

    EXPECT_EQ(outcome.out, "FOO:1\nZU_INSTALL_PREFIX:/mine\n" + fullListing());
}

// Without a sysroot the "/raw" form equals the plain one, and groups missing from
// the file fall back: no "/raw", no "/src" and no "/dev" lines.
TEST(VornProperty, ListingLeavesOutVariantsThatRepeat)
{
    const PropertyRun run("[Paths]\nPrefix=/p\n[EffectivePaths]\nPrefix=/eff\n");
    const childtest::Outcome outcome = run.run([&]() {
        VornProperty properties;
        return properties.exec(QueryMode, ZStringList()) ? 0 : 1;
    });
    EXPECT_EQ(outcome.exitCode, 0);
    std::istringstream lines(outcome.out);
    std::string line;
    std::string chosen;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (line.rfind("ZU_INSTALL_LIBS", 0) == 0 || line.rfind("ZU_HOST_BINS", 0) == 0)
            chosen += line + "\n";
    }
    EXPECT_EQ(chosen,
        "ZU_INSTALL_LIBS:/p/lib\nZU_INSTALL_LIBS/get:/eff/lib\n"
        "ZU_HOST_BINS:/p/bin\nZU_HOST_BINS/get:/eff/bin\n");
    // 25 names, each with its "/get" line except the three singular rows and the
    // two versions.
    EXPECT_EQ(count, 25 + 20);
}

TEST(VornPropertyProgram, CommandsKeepThePropertiesInTheUsersSettingsFile)
{
    VornSandbox sandbox;
    sandbox.write("zu.conf", fullZuConf);
    const std::string zuConf = sandbox.dir + "/zu.conf";
    const std::string settingsFile = sandbox.root + "/config/RaDovered/Vorn.conf";
    struct Step
    {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    } const steps[] = {
        { { "-query", "ZU_VERSION" }, 0, "5.11.1\n" },
        { { "-set", "FOO", "1" }, 0, "" },
        { { "-query", "FOO" }, 0, "1\n" },
        { { "-query", "-zuconf", zuConf }, 0, "FOO:1\n" + fullListing() },
        { { "-unset", "FOO" }, 0, "" },
        { { "-query", "FOO" }, 101, "**Unknown**\n" },
        { { "-unset", "" }, 101, "" },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.args.front() + " " + step.args.back());
        const VornRun run = sandbox.run(step.args);
        EXPECT_EQ(run.exitCode, step.exitCode) << run.err;
        EXPECT_EQ(run.out, step.out);
        if (step.args.front() == "-set") {
            // Another INI reader finds the stored property.
            EXPECT_EQ(fstest::commandOutput("python3 -c 'import configparser, sys; "
                                            "c = configparser.RawConfigParser(); "
                                            "c.optionxform = str; c.read(sys.argv[1]); "
                                            "print(c.get(\"General\", \"FOO\"))' "
                          + fstest::quoted(settingsFile)),
                "1");
        }
    }
}

// A property the program cannot store fails the command with exit code 101.
TEST(VornPropertyProgram, PropertyThatCannotBeStoredFailsTheCommand)
{
    VornSandbox sandbox;
    // A file where the settings' folder would be made.
    std::ofstream(sandbox.root + "/config/RaDovered") << "in the way\n";
    const VornRun run = sandbox.run({ "-set", "A", "1" });
    EXPECT_EQ(run.exitCode, 101);
    EXPECT_EQ(run.err,
        "Cannot store the property A in " + sandbox.root
            + "/config/RaDovered/Vorn.conf: Not a directory\n");
    EXPECT_EQ(sandbox.run({ "-query", "A" }).out, "**Unknown**\n");
}

// Runs that change the properties at the same time keep every change: each reads
// the file that the one before it wrote. The first round makes the file, the second
// removes and adds names at once; nothing but the settings file is left.
TEST(VornPropertyProgram, SimultaneousChangesAreAllKept)
{
    VornSandbox sandbox;
    const std::string folder = sandbox.root + "/config/RaDovered";
    const auto storedLines = [&] {
        std::set<std::string> lines;
        std::istringstream text(fstest::readFile(folder + "/Vorn.conf"));
        for (std::string line; std::getline(text, line);) {
            if (line.find('=') != std::string::npos)
                lines.insert(line);
        }
        return lines;
    };
    const auto runTogether = [&](const std::vector<std::vector<std::string>> &commands) {
        std::vector<pid_t> started;
        for (const auto &args : commands)
            started.push_back(sandbox.start(args));
        for (const pid_t child : started)
            EXPECT_EQ(sandbox.wait(child).exitCode, 0);
    };

    std::vector<std::vector<std::string>> setting;
    std::set<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "P" + std::to_string(i);
        setting.push_back({ "-set", name, "v" + std::to_string(i) });
        expected.insert(name + "=v" + std::to_string(i));
    }
    runTogether(setting);
    EXPECT_EQ(storedLines(), expected);

    std::vector<std::vector<std::string>> changing;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "P" + std::to_string(i);
        changing.push_back({ "-unset", name });
        expected.erase(name + "=v" + std::to_string(i));
        changing.push_back({ "-set", "Q" + std::to_string(i), "w" });
        expected.insert("Q" + std::to_string(i) + "=w");
    }
    runTogether(changing);
    EXPECT_EQ(storedLines(), expected);
    EXPECT_EQ(fstest::entries(folder), std::vector<std::string> { "Vorn.conf" });
}

// A property that finds the disk full is not stored, with the system's reason,
// also when the file was written in part; the settings file stays as it was. A
// settings file that is a link to no file yet keeps its link, and nothing is made
// where it leads.
TEST(VornPropertyProgram, FullDiskKeepsTheSettingsFile)
{
    VornSandbox sandbox;
    const std::string config = sandbox.root + "/config";
    const childtest::Outcome child = childtest::runInChild([&] {
        if (!mountns::enterPrivateMountNamespace()
            || mount("tmpfs", config.c_str(), "tmpfs", 0, "size=1m") != 0)
            return 77;
        const VornRun first = sandbox.run({ "-set", "SMALL", "1" });
        EXPECT_EQ(first.exitCode, 0) << first.err;
        const std::string settingsFile = config + "/RaDovered/Vorn.conf";
        const std::string before = fstest::readFile(settingsFile);
        for (const off_t room : { off_t(0), off_t(16384) }) {
            SCOPED_TRACE(room);
            EXPECT_TRUE(mountns::fillFileSystem(config + "/filler", room));
            const VornRun run = sandbox.run({ "-set", "BIG", std::string(40000, 'b') });
            EXPECT_EQ(run.exitCode, 101);
            EXPECT_EQ(run.err,
                "Cannot store the property BIG in " + settingsFile + ": No space left on device\n");
            unlink((config + "/filler").c_str());
            EXPECT_EQ(fstest::readFile(settingsFile), before);
            EXPECT_EQ(
                fstest::entries(config + "/RaDovered"), std::vector<std::string> { "Vorn.conf" });
        }

        EXPECT_EQ(unlink(settingsFile.c_str()), 0);
        EXPECT_EQ(mkdir((config + "/elsewhere").c_str(), 0755), 0);
        EXPECT_EQ(symlink("../elsewhere/Vorn.conf", settingsFile.c_str()), 0);
        EXPECT_TRUE(mountns::fillFileSystem(config + "/filler"));
        const VornRun run = sandbox.run({ "-set", "BIG", std::string(40000, 'b') });
        unlink((config + "/filler").c_str());
        EXPECT_EQ(run.exitCode, 101);
        EXPECT_EQ(run.err,
            "Cannot store the property BIG in " + settingsFile + ": No space left on device\n");
        struct stat link;
        EXPECT_TRUE(lstat(settingsFile.c_str(), &link) == 0 && S_ISLNK(link.st_mode));
        EXPECT_EQ(fstest::entries(config + "/elsewhere"), std::vector<std::string> {});
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (child.exitCode == 77)
        GTEST_SKIP() << "no mount namespace with a tmpfs here: no full disk to write to";
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
}

// A project's property references and its spec come from the same store: the
// stored FOO, and the spec named by VORN_XSPEC below ZU_HOST_DATA/get.
TEST(VornPropertyProgram, ProjectsReadPropertiesAndFindTheirSpecThroughThem)
{
    const std::string installRoot = VORN_TEST_DATA_DIR "/vorn/driver";
    VornSandbox sandbox;
    sandbox.write(
        "zu.conf", "[Paths]\nPrefix=" + installRoot + "\nHostSpec=testspec\nTargetSpec=testspec\n");
    sandbox.write("p.pro", "X = $$[FOO]\nV = $$[VORN_VERSION]\n");
    ASSERT_EQ(sandbox.run({ "-set", "FOO", "bar" }).exitCode, 0);
    const VornRun run = sandbox.run({ "-E", "-zuconf", sandbox.dir + "/zu.conf", "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::string chosen;
    while (std::getline(lines, line)) {
        for (const char *name : { "X =", "V =", "VORNSPEC =" })
            if (line.rfind(name, 0) == 0)
                chosen += line + "\n";
    }
    EXPECT_EQ(chosen,
        "V = 3.1\nVORNSPEC = " + dumpedWord(installRoot + "/mkspecs/testspec") + "\nX = bar\n");
}

} // namespace
