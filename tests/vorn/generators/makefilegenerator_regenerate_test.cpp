// Regeneration rules and the re-run command: the rules as a golden, the
// prerequisites that the cache option, the spec and the project's settings
// decide, the re-run command's "-o", the quoting of the passed-on arguments
// (round-tripped through dash and Python's shlex), and GNU make re-running the
// tool after the project file changed.
#include "externaltools.h"
#include "makefilefixture.h"
#include "metafiletesttools.h"

#include <stdio.h>
#include <sys/stat.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

const char helloProject[] = "TEMPLATE = app\nTARGET = hello\n";

// make's output without its warnings about times in the future: the test moves
// files ahead of the clock to make them newer than the makefile.
std::string withoutClockWarnings(const std::string &output)
{
    std::string kept;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("modification time") != std::string::npos
            || line.find("Clock skew detected") != std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

// The re-run rules written for the generator, with what the output file is
// named as.
std::string regenerateRules(MakefileGenerator *generator, bool noDummyAll = false)
{
    return MakefileFixture::writeText(
        [&](ZTextStream &t) { generator->writeRegenerateRules(t, noDummyAll); });
}

using RegenerateTest = MakefileFixture;

// The whole rule set: the prl rule, the makefile's prerequisites with one
// continued line per included file, their empty rules and the "vorn" rules,
// each carrying the passed-on arguments, those after "--" too.
TEST_F(RegenerateTest, RulesGolden)
{
    setArguments({ "-nocache", "CONFIG+=debug", "DEFINES=A B" }, { "x y", "-z" });
    sandbox.write("extra.pri", "DEFINES += EXTRA\n");
    MakefileGenerator *generator = bind<MakefileGenerator>(
        std::string(helloProject) + "include(extra.pri)\nVORN_INTERNAL_PRL_FILE = libhello.prl\n");
    const std::string text
        = writeFile(generator, [&](ZTextStream &t) { generator->writeRegenerateRules(t, false); });
    expectGolden(text, "regenerate/rules.mk");
}

TEST_F(RegenerateTest, ReRunCommand)
{
    const struct
    {
        const char *outputName; // the output file's name; "(none)" for standard output
        const char *project;
        std::vector<std::string> args;
        std::vector<std::string> extra;
        const char *command;
    } cases[] = {
        { "Makefile", "", { "-nocache" }, {}, "$(VORN) -o Makefile p1.pro -nocache" },
        // Written under the name VORN_MAKEFILE holds: no "-o".
        { "Makefile", "VORN_MAKEFILE = Makefile\n", { "-nocache" }, {}, "$(VORN) p2.pro -nocache" },
        { "(none)", "", { "-nocache" }, {}, "$(VORN) p3.pro -nocache" },
        { "sub/my.mk", "", {}, {}, "$(VORN) -o my.mk ../p4.pro" },
        { "Makefile", "", { "-spec", "linux g++", "A=$x" }, { "--weird", "" },
            "$(VORN) -o Makefile p5.pro -spec 'linux g++' 'A=$x' -- --weird ''" },
    };
    int n = 0;
    for (const auto &c : cases) {
        setArguments(c.args, c.extra);
        Option::outputDir = fromStd(sandbox.dir);
        const std::string name = "p" + std::to_string(++n) + ".pro";
        MakefileGenerator *generator
            = bind<MakefileGenerator>(std::string(helloProject) + c.project, name);
        if (std::string(c.outputName) == "(none)") {
            Option::outputFile.setFileName(ZString());
        } else {
            writeFile(
                generator, [](ZTextStream &) {}, c.outputName);
        }
        EXPECT_EQ(toStd(generator->rerunArguments()), c.command) << name;
    }
}

// Without a makefile name (standard output) there is no regeneration rule; the
// "vorn" rule stays.
TEST_F(RegenerateTest, NoRegenerationRuleWithoutAMakefileName)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    Option::outputFile.setFileName(ZString());
    EXPECT_EQ(regenerateRules(generator),
        "vorn: FORCE\n\t@$(VORN) p.pro -nocache\n\nvorn_all: FORCE\n\n");
}

TEST_F(RegenerateTest, SettingsThatDropRules)
{
    const struct
    {
        const char *project;
        bool noDummyAll;
        bool regenerationRule;
        bool vornRule;
        bool dummyAll;
    } cases[] = {
        { "", false, true, true, true },
        { "", true, true, true, false },
        { "CONFIG += no_autovorn\n", false, false, true, true },
        // The tool's own project must not get a "vorn" target of its own.
        { "VORN_ORIG_TARGET = vorn\n", false, true, false, false },
        { "VORN_ORIG_TARGET = vorn2\n", false, true, true, true },
    };
    int n = 0;
    for (const auto &c : cases) {
        Option::outputDir = fromStd(sandbox.dir);
        MakefileGenerator *generator = bind<MakefileGenerator>(
            std::string(helloProject) + c.project, "p" + std::to_string(++n) + ".pro");
        writeFile(generator, [](ZTextStream &) {});
        const std::string text = regenerateRules(generator, c.noDummyAll);
        EXPECT_EQ(text.rfind("Makefile: ", 0) == 0, c.regenerationRule) << c.project << text;
        EXPECT_EQ(text.find("vorn: FORCE\n") != std::string::npos, c.vornRule) << c.project << text;
        EXPECT_EQ(text.find("vorn_all: FORCE\n") != std::string::npos, c.dummyAll)
            << c.project << text;
    }
}

// The meta-file rule needs a meta file written and no failed requirements; it
// names every meta file written, in the order prl, libtool, pkg-config, and runs
// the tool on the project's own file (not the command line's, which may be the
// subdirs project above it).
TEST_F(RegenerateTest, MetaFileRule)
{
    Option::projectFiles = ZStringList(fromStd("top.pro"));
    MakefileGenerator *generator = bind<MakefileGenerator>(
        std::string(helloProject) + "VORN_INTERNAL_PRL_FILE = \"lib dir/libhello.prl\"\n");
    writeFile(generator, [](ZTextStream &) {});
    std::string text = regenerateRules(generator);
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
        "lib dir/libhello.prl: \n\t@$(VORN) -prl p.pro  -nocache\n");

    setArguments({});
    text = regenerateRules(generator);
    EXPECT_EQ(text.rfind("lib dir/libhello.prl: \n\t@$(VORN) -prl p.pro \n", 0), 0u) << text;

    generator = bind<MakefileGenerator>(std::string(helloProject)
            + "VORN_INTERNAL_PKGCONFIG_FILE = hello.pc\nVORN_INTERNAL_LIBTOOL_FILE = libhello.la\n"
              "VORN_INTERNAL_PRL_FILE = libhello.prl\n",
        "p2.pro");
    writeFile(generator, [](ZTextStream &) {});
    text = regenerateRules(generator);
    EXPECT_EQ(text.rfind("libhello.prl libhello.la hello.pc: \n\t@$(VORN) -prl p2.pro \n", 0), 0u)
        << text;
    generator = bind<MakefileGenerator>(
        std::string(helloProject) + "VORN_INTERNAL_PKGCONFIG_FILE = hello.pc\n", "p3.pro");
    writeFile(generator, [](ZTextStream &) {});
    text = regenerateRules(generator);
    EXPECT_EQ(text.rfind("hello.pc: \n\t@$(VORN) -prl p3.pro \n", 0), 0u) << text;

    generator->boundProject()->valuesRef(ProKey("VORN_FAILED_REQUIREMENTS")).append(ProString("x"));
    text = regenerateRules(generator);
    EXPECT_EQ(text.find("-prl"), std::string::npos) << text;
}

// The configuration and cache files found for the project are prerequisites
// only when cache files are in use; a spec without vorn.conf adds none.
TEST_F(RegenerateTest, ConfigurationCacheAndSpecPrerequisites)
{
    sandbox.write(".vorn.conf", "CONF_SEEN = 1\n");
    sandbox.write(".vorn.cache", "CACHE_SEEN = 1\n");
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    VornProject *project = generator->boundProject();
    writeFile(generator, [](ZTextStream &) {});
    // The files as the evaluator finds them with cache files in use.
    project->confPath = fromStd(path(".vorn.conf"));
    project->cachePath = fromStd(path(".vorn.cache"));

    const std::string specPrerequisite = " @MKSPECS@/linux-g++/vorn.conf ";
    std::string text = normalised(regenerateRules(generator));
    EXPECT_EQ(text.rfind("Makefile: p.pro" + specPrerequisite, 0), 0u) << text;

    globals.useCacheFiles = true;
    text = normalised(regenerateRules(generator));
    EXPECT_EQ(text.rfind("Makefile: p.pro .vorn.conf .vorn.cache" + specPrerequisite, 0), 0u)
        << text;

    // A spec directory that holds no vorn.conf.
    globals.useCacheFiles = false;
    sandbox.makeDirs("bare-spec");
    MakefileGenerator *bare = bind<MakefileGenerator>(helloProject, "bare.pro");
    bare->boundProject()->specDir = fromStd(path("bare-spec"));
    writeFile(
        bare, [](ZTextStream &) {}, "bare.mk");
    text = normalised(regenerateRules(bare));
    EXPECT_EQ(text.find("bare-spec"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("bare.mk: bare.pro @MKSPECS@/features/spec_pre.prf", 0), 0u) << text;
}

// Escaping goes through the generator: blanks in the makefile, project and
// included file names.
TEST_F(RegenerateTest, NamesAreEscaped)
{
    sandbox.write("part one.pri", "X = 1\n");
    MakefileGenerator *generator = bind<makefilefixture::BlankEscapingGenerator>(
        std::string(helloProject) + "include(\"part one.pri\")\n", "my project.pro");
    writeFile(
        generator, [](ZTextStream &) {}, "My Makefile");
    const std::string text = normalised(regenerateRules(generator));
    EXPECT_EQ(text.rfind("My\\ Makefile: my\\ project.pro @MKSPECS@", 0), 0u) << text;
    EXPECT_NE(text.find(" \\\n\t\tpart\\ one.pri \\\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\npart\\ one.pri:\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("\n\t$(VORN) -o My\\ Makefile my\\ project.pro -nocache\n"), std::string::npos)
        << text;
}

TEST_F(RegenerateTest, ShellQuoteFollowsTheTargetSeparator)
{
    const struct
    {
        const char *argument;
        const char *unixForm;
        const char *windowsForm;
    } cases[] = {
        { "plain", "plain", "plain" },
        { "", "''", "\"\"" },
        { "a=b c", "'a=b c'", "\"a=b c\"" },
        { "it's", "'it'\\''s'", "it's" },
        { "a&b", "'a&b'", "\"a&b\"" },
        { "x,y", "x,y", "\"x,y\"" },
    };
    for (const auto &c : cases) {
        Option::dirSeparator = fromStd("/");
        EXPECT_EQ(toStd(MakefileGenerator::shellQuote(fromStd(c.argument))), c.unixForm)
            << c.argument;
        Option::dirSeparator = fromStd("\\");
        EXPECT_EQ(toStd(MakefileGenerator::shellQuote(fromStd(c.argument))), c.windowsForm)
            << c.argument;
    }
}

// The passed-on arguments read back as the same words through the shell and
// through Python's shlex.
TEST_F(RegenerateTest, QuotedArgumentsRoundTrip)
{
    const std::vector<std::string> args = { "-nocache", "a=b c", "", "it's", "$HOME", "`id`",
        "a\\b", "x\"y", "semi;colon", "(paren)", "star*", "~user", "tab\there", "new\nline",
        "back\\", "{brace}", "!bang", "#hash", "caf\xc3\xa9" };
    const std::vector<std::string> extra = { "after --", "'" };
    setArguments(args, extra);
    MakefileGenerator *generator = bind<MakefileGenerator>(helloProject);
    const std::string quoted = toStd(generator->shellQuoteArgs(true));
    const std::string withoutExtra = toStd(generator->shellQuoteArgs(false));
    EXPECT_EQ(quoted.rfind(withoutExtra + " --", 0), 0u);

    std::string expected;
    for (const std::string &arg : args)
        expected += "[" + arg + "]\n";
    expected += "[--]\n";
    for (const std::string &arg : extra)
        expected += "[" + arg + "]\n";

    ASSERT_TRUE(haveProgram("dash")) << "dash is needed";
    std::string output;
    ASSERT_TRUE(commandOutput("dash -c " + shellQuoted("printf '[%s]\\n'" + quoted), &output));
    EXPECT_EQ(output, expected);

    if (!haveProgram("python3"))
        GTEST_SKIP() << "python3 is not installed";
    const std::string script
        = "import shlex, sys\n"
          "for word in shlex.split(sys.stdin.buffer.read().decode('latin-1')):\n"
          "    sys.stdout.buffer.write(('[' + word + ']\\n').encode('latin-1'))\n";
    const std::string inputFile = sandbox.root + "/quoted.txt";
    fstest::writeFileMakingFolders(inputFile, quoted);
    ASSERT_TRUE(commandOutput(
        "python3 -c " + shellQuoted(script) + " < " + shellQuoted(inputFile), &output));
    EXPECT_EQ(output, expected);
}

// GNU make runs the re-run command when the project file is newer than the
// makefile, and not otherwise. The command is recorded by a stand-in for the
// program given on make's command line.
// A makefile written into a folder through a link to it ("-o lnk/Makefile", lnk
// leading elsewhere) is the "Makefile" of the folder it really lies in, where make
// reads it: its rule remakes it there when the project changes. Named through the
// link, the rule named another file and make never remade its makefile.
TEST(RegenerateProgram, MakefileWrittenThroughALinkedFolderIsRemade)
{
    if (!haveProgram("make"))
        GTEST_SKIP() << "make is not installed";
    VornSandbox sandbox;
    sandbox.write("src/p.pro", "TEMPLATE = aux\n");
    sandbox.makeDirs("real/deep");
    ASSERT_EQ(symlink("../real/deep", (sandbox.dir + "/src/lnk").c_str()), 0);
    const VornRun run = sandbox.run({ "-nocache", "-o", "lnk/Makefile", "p.pro" }, {}, "src");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The makefile made older than the project: make remakes it (which it does
    // even with -n) and says so.
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 10;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, (sandbox.dir + "/real/deep/Makefile").c_str(), times, 0), 0);
    std::string output;
    EXPECT_TRUE(commandOutput("cd " + shellQuoted(sandbox.dir + "/real/deep") + " && make -n"
            + makeVornVariables() + " 2>&1",
        &output))
        << output;
    EXPECT_NE(output.find(" -o Makefile ../../src/p.pro"), std::string::npos) << output;
}

TEST_F(RegenerateTest, MakeReRunsTheToolAfterTheProjectChanged)
{
    if (!haveProgram("make"))
        GTEST_SKIP() << "make is not installed";
    sandbox.write("part.pri", "X = 1\n");
    MakefileGenerator *generator = bind<makefilefixture::BlankEscapingGenerator>(
        std::string(helloProject) + "include(part.pri)\n");
    writeFile(generator, [&](ZTextStream &t) {
        generator->writeHeaderBlock(t);
        generator->writeToolVariables(t);
        t << "first: all\nall:\n\t@echo built\n\n";
        generator->writeRegenerateRules(t, false);
        t << "FORCE:\n\n";
    });
    // The stand-in records its arguments and leaves the makefile as new as the
    // newest project file, so make does not remake it again after restarting.
    sandbox.write("record.sh",
        "echo \"$@\" >> recorded.txt\n"
        "touch -r p.pro Makefile\n"
        "if [ part.pri -nt Makefile ]; then touch -r part.pri Makefile; fi\n");
    const std::string make = "cd " + shellQuoted(sandbox.dir)
        + " && timeout 60 make -f Makefile VORN='sh record.sh' 2>&1";

    std::string output;
    ASSERT_TRUE(commandOutput(make, &output)) << output;
    EXPECT_EQ(output, "built\n");
    EXPECT_FALSE(sandbox.exists("recorded.txt"));

    // Made newer than the makefile, one after the other: the project file and
    // an included file.
    const char *const changed[] = { "p.pro", "part.pri" };
    std::string recorded;
    int step = 0;
    for (const char *file : changed) {
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec += 10 * ++step;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, path(file).c_str(), times, 0), 0);
        ASSERT_TRUE(commandOutput(make, &output)) << output;
        // The regeneration command is echoed; the goal is built after the restart.
        EXPECT_EQ(withoutClockWarnings(output), "sh record.sh -o Makefile p.pro -nocache\nbuilt\n")
            << file;
        recorded += "-o Makefile p.pro -nocache\n";
        EXPECT_EQ(sandbox.read("recorded.txt"), recorded) << file;
    }
    ASSERT_TRUE(commandOutput(make, &output)) << output;
    EXPECT_EQ(withoutClockWarnings(output), "built\n");
    EXPECT_EQ(sandbox.read("recorded.txt"), recorded);

    // The "vorn" target re-runs it on request.
    ASSERT_TRUE(commandOutput(make + " vorn", &output)) << output;
    recorded += "-o Makefile p.pro -nocache\n";
    EXPECT_EQ(sandbox.read("recorded.txt"), recorded);
}

// Shadow builds of a library (beside its folder and inside it) and of the same
// library as a sub-project of "vorn -r": GNU make writes each meta file again
// once it is deleted, through the meta-file rule, which names the file as "all"
// does and runs the tool on the library's own project file from the build
// folder. The project's folder stays as it was.
TEST_F(RegenerateTest, MakeWritesADeletedMetaFileAgain)
{
    if (!haveProgram("make") || !haveProgram("cc"))
        GTEST_SKIP() << "make or a C compiler is not installed";
    sandbox.write("s/top.pro", "TEMPLATE = subdirs\nSUBDIRS = lib\n");
    sandbox.write("s/lib/lib.pro",
        "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\n"
        "CONFIG += create_prl create_libtool create_pc\nSOURCES = foo.c\n");
    sandbox.write("s/lib/foo.c", "int foo(void) { return 4; }\n");
    const std::map<std::string, std::string> sources = sandbox.filesBelow("s");

    const struct
    {
        const char *build;
        std::vector<std::string> args;
        const char *libraryDir; // below the build folder
    } cases[] = {
        { "b1", { "../s/lib/lib.pro" }, "" },
        { "b2", { "-r", "../s/top.pro" }, "/lib" },
        { "s/lib/build", { "../lib.pro" }, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.build);
        sandbox.makeDirs(c.build);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-nocache");
        const VornRun run = sandbox.run(args, {}, c.build);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string libraryDir = std::string(c.build) + c.libraryDir;
        const std::string make = "cd " + shellQuoted(path(libraryDir)) + " && timeout 120 make"
            + makeVornVariables() + " 2>&1";
        std::string output;
        ASSERT_TRUE(commandOutput(make, &output)) << output;
        for (const char *name : { "libfoo.prl", "libfoo.la", "foo.pc" }) {
            const std::string file = libraryDir + "/" + name;
            const std::string written = sandbox.read(file);
            ASSERT_NE(written, "") << name;
            ASSERT_EQ(::remove(path(file).c_str()), 0) << name;
            EXPECT_TRUE(commandOutput(make, &output)) << name << "\n" << output;
            EXPECT_EQ(sandbox.read(file), written) << name;
        }
        std::map<std::string, std::string> projectFolder = sandbox.filesBelow("s");
        for (auto it = projectFolder.begin(); it != projectFolder.end();)
            it = it->first.rfind("lib/build/", 0) == 0 ? projectFolder.erase(it) : ++it;
        EXPECT_EQ(projectFolder, sources);
    }
}

} // namespace
