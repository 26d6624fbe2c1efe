// Makefiles that dispatch to other makefiles: the sub-target records made from
// SUBDIRS and its per-entry keys, the subdirs makefile in its plain and ordered
// forms with recursive extra targets (goldens), the aggregate and install
// targets, the build-pass makefile of Debug and Release, GNU make parsing every
// one of them, GNU make running a subdirs makefile with a stand-in for the
// tool that writes the sub-makefiles, and make install of a fresh tree of the
// real program, built by the compilers of each back end.
#include "externaltools.h"
#include "makefilefixture.h"
#include "stagedinstall.h"

#include "../outputcapture.h"
#include "generators/subtarget.h"
#include "generators/unix/unixmakefilegenerator.h"

#include <stdio.h>
#include <sys/stat.h>

using makefilefixture::toStd;

namespace {

const char subdirsAB[] = "TEMPLATE = subdirs\nSUBDIRS = a b\nb.depends = a\n";

// One record with its members as text; depends joined by blanks.
struct Record
{
    std::string name, inDirectory, directory, projectFile, target, makefile, depends;
};

std::vector<Record> collect(MakefileGenerator *generator)
{
    std::vector<Record> records;
    const OwnedList<SubTarget> targets = generator->collectSubTargets();
    for (const SubTarget *target : targets) {
        std::string depends;
        for (const ProString &dependency : target->depends)
            depends += (depends.empty() ? "" : " ") + toStd(dependency.toZString());
        records.push_back({ toStd(target->name), toStd(target->inDirectory),
            toStd(target->directory), toStd(target->projectFile), toStd(target->target),
            toStd(target->makefile), depends });
    }
    return records;
}

// Compares each field of a collected record with the expected one (the
// dependencies only where the case names them).
void expectRecord(const Record &record, const Record &expected, bool withDepends)
{
    EXPECT_EQ(record.name, expected.name);
    EXPECT_EQ(record.inDirectory, expected.inDirectory);
    EXPECT_EQ(record.directory, expected.directory);
    EXPECT_EQ(record.projectFile, expected.projectFile);
    EXPECT_EQ(record.target, expected.target);
    EXPECT_EQ(record.makefile, expected.makefile);
    if (withDepends) {
        EXPECT_EQ(record.depends, expected.depends);
    }
}

// Runs the shell command; its standard output and error, and whether it
// succeeded.
bool runCommand(const std::string &command, std::string *output)
{
    return commandOutput(command + " 2>&1", output);
}

bool haveMake()
{
    std::string ignored;
    return runCommand("command -v make >/dev/null", &ignored);
}

// The position of the text in the log; npos when it is missing.
size_t at(const std::string &log, const std::string &text)
{
    return log.find(text + "\n");
}

class SubTargetsTest : public MakefileFixture
{
public:
    std::string subdirsMakefile(MakefileGenerator *generator)
    {
        return writeFile(generator, [&](ZTextStream &t) { generator->writeSubdirsMakefile(t); });
    }

    std::string buildsMakefile(MakefileGenerator *generator)
    {
        return writeFile(generator, [&](ZTextStream &) { generator->writeBuildsMakefile(); });
    }

    // "make -n" over the makefile just written, for each of the goals, with the
    // recursive calls (which make runs even under -n) reduced to "true"; fails
    // the test on an error or a warning.
    void expectMakeParses(const std::vector<std::string> &directories)
    {
        if (!haveMake())
            return;
        for (const std::string &directory : directories)
            sandbox.makeDirs(directory);
        for (const char *goal :
            { "", "all", "clean", "distclean", "install", "uninstall", "vorn_all" }) {
            std::string output;
            const bool ran = runCommand(
                "cd '" + sandbox.dir + "' && make -n MAKE=true VORN=true " + goal, &output);
            EXPECT_TRUE(ran) << "make -n " << goal << ":\n" << output;
            EXPECT_EQ(output.find("warning"), std::string::npos) << "make -n " << goal << ":\n"
                                                                 << output;
        }
    }
};

// The records of single SUBDIRS values: where the project file is, where it is
// built, its makefile and its target.
TEST_F(SubTargetsTest, RecordsOfSingleEntries)
{
    const struct
    {
        const char *settings;
        Record expected;
    } cases[] = {
        { "SUBDIRS = app", { "app", "app", "app", "app.pro", "sub-app", "Makefile", "" } },
        { "SUBDIRS = src/lib",
            { "src/lib", "src/lib", "src/lib", "lib.pro", "sub-src-lib", "Makefile", "" } },
        { "SUBDIRS = tools/gen.pro",
            { "tools/gen.pro", "tools", "tools", "gen.pro", "sub-tools-gen-pro", "Makefile.gen",
                "" } },
        { "SUBDIRS = x.pro", { "x.pro", "", "", "x.pro", "sub-x-pro", "Makefile.x", "" } },
        { "SUBDIRS = lib\nCONFIG += subdir_first_pro",
            { "lib", "lib", "lib", "", "sub-lib", "Makefile", "" } },
        // A project file named after its directory keeps the plain makefile name.
        { "SUBDIRS = lib/lib.pro",
            { "lib/lib.pro", "lib", "lib", "lib.pro", "sub-lib-lib-pro", "Makefile", "" } },
        // Trailing separators and "./" are cleaned away.
        { "SUBDIRS = ./src/app/",
            { "./src/app/", "src/app", "src/app", "app.pro", "sub-src-app", "Makefile", "" } },
        { "SUBDIRS = m\nm.subdir = modules/m2",
            { "m", "modules/m2", "modules/m2", "m2.pro", "sub-modules-m2", "Makefile", "" } },
        { "SUBDIRS = m\nm.file = modules/other.pro",
            { "m", "modules", "modules", "other.pro", "sub-modules-other-pro", "Makefile.other",
                "" } },
        { "SUBDIRS = src/app\nsrc-app.makefile = App.mk\nsrc-app.target = app",
            { "src/app", "src/app", "src/app", "app.pro", "app", "App.mk", "" } },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        MakefileGenerator *generator
            = bind<MakefileGenerator>(std::string("TEMPLATE = subdirs\n") + c.settings + "\n",
                "p" + std::to_string(++n) + ".pro");
        const std::vector<Record> records = collect(generator);
        ASSERT_EQ(records.size(), 1u);
        expectRecord(records[0], c.expected, false);
    }
}

// An entry holding "/" has its settings under its dashed form or under the entry
// as written, so the makefile follows the same settings as a run with -r; the
// dashed form wins when both are set.
TEST_F(SubTargetsTest, SlashEntrySettingsUnderEitherSpelling)
{
    const struct
    {
        const char *settings;
        Record expected; // of the entry src/lib
    } cases[] = {
        { "src-lib.file = src/lib/core.pro",
            { "src/lib", "src/lib", "src/lib", "core.pro", "sub-src-lib-core-pro", "Makefile.core",
                "" } },
        { "src/lib.file = src/lib/core.pro",
            { "src/lib", "src/lib", "src/lib", "core.pro", "sub-src-lib-core-pro", "Makefile.core",
                "" } },
        { "src/lib.subdir = modules/m2\nsrc/lib.makefile = M.mk\nsrc/lib.target = m",
            { "src/lib", "modules/m2", "modules/m2", "m2.pro", "m", "M.mk", "" } },
        { "src/lib.depends = a",
            { "src/lib", "src/lib", "src/lib", "lib.pro", "sub-src-lib", "Makefile", "sub-a" } },
        { "src-lib.file = one.pro\nsrc/lib.file = two.pro\n"
          "src-lib.depends = a\nsrc/lib.depends = other",
            { "src/lib", "", "", "one.pro", "sub-one-pro", "Makefile.one", "sub-a" } },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        MakefileGenerator *generator = bind<MakefileGenerator>(
            std::string("TEMPLATE = subdirs\nSUBDIRS = a src/lib\n") + c.settings + "\n",
            "slash" + std::to_string(++n) + ".pro");
        const std::vector<Record> records = collect(generator);
        ASSERT_EQ(records.size(), 2u);
        expectRecord(records[1], c.expected, true);
    }

    // The flags too: under the dashed form when the entry as written has none.
    MakefileGenerator *generator = bind<MakefileGenerator>(
        "TEMPLATE = subdirs\nSUBDIRS = a src/lib\nsrc-lib.CONFIG = no_default_target\n",
        "slashflags.pro");
    const std::string text = subdirsMakefile(generator);
    EXPECT_NE(text.find("\nmake_first: sub-a-make_first  FORCE\n"), std::string::npos)
        << normalised(text);
}

// An absolute entry keeps its directory as the project file's and is built at
// the same place relative to the build directory.
TEST_F(SubTargetsTest, AbsoluteEntry)
{
    MakefileGenerator *generator
        = bind<MakefileGenerator>("TEMPLATE = subdirs\nSUBDIRS = $$PWD/mods/mod\n");
    const std::vector<Record> records = collect(generator);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].inDirectory, sandbox.dir + "/mods/mod");
    EXPECT_EQ(records[0].directory, "mods/mod");
    EXPECT_EQ(records[0].projectFile, "mod.pro");
    EXPECT_EQ(records[0].makefile, "Makefile");
}

// Dependencies name the target of the entry they name, wherever it stands in
// SUBDIRS, or any other makefile target by its dashed text.
TEST_F(SubTargetsTest, Dependencies)
{
    const struct
    {
        const char *settings;
        const char *dependsOfB;
    } cases[] = {
        { "b.depends = a", "sub-a" },
        { "b.depends = a\na.target = liba", "liba" },
        { "b.depends = foo.bar", "foo-bar" },
        { "b.depends = c a\nSUBDIRS += c", "sub-c sub-a" },
        { "b.depends = a\na.file = ./x/a.pro", "sub-x-a-pro" },
        { "b.depends = a\na.subdir = $(SUBTARGETS_TEST_DIR)/a", "sub-from-env-a" },
    };
    setenv("SUBTARGETS_TEST_DIR", "from/env", 1);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        MakefileGenerator *generator = bind<MakefileGenerator>(
            std::string("TEMPLATE = subdirs\nSUBDIRS = a b\n") + c.settings + "\n",
            "p" + std::to_string(++n) + ".pro");
        const std::vector<Record> records = collect(generator);
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records[1].depends, c.dependsOfB);
    }
    unsetenv("SUBTARGETS_TEST_DIR");

    // A dependency on a later entry.
    MakefileGenerator *generator = bind<MakefileGenerator>(
        "TEMPLATE = subdirs\nSUBDIRS = a b\na.depends = b\n", "later.pro");
    EXPECT_EQ(collect(generator)[0].depends, "sub-b");
}

TEST_F(SubTargetsTest, FileAndSubdirBothSet)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(
        "TEMPLATE = subdirs\nSUBDIRS = a\na.file = x/y.pro\na.subdir = z\n");
    std::vector<Record> records;
    const std::string warnings = capturedStderr([&]() { records = collect(generator); });
    EXPECT_EQ(warnings, "WARNING: Cannot assign both file and subdir for subdir a\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].inDirectory, "x");
    EXPECT_EQ(records[0].projectFile, "y.pro");
    EXPECT_EQ(records[0].makefile, "Makefile.y");
}

// The worked example: two sub-projects, b depending on a, and an extra target
// that recurses into both.
TEST_F(SubTargetsTest, RecursiveGolden)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(
        std::string(subdirsAB) + "VORN_EXTRA_TARGETS = check\ncheck.CONFIG = recursive\n");
    expectGolden(subdirsMakefile(generator), "subdirs/recursive.mk");
    expectMakeParses({ "a", "b" });
}

// The same in strict order: each standard target and the re-create rule chain
// after the previous sub-target's.
TEST_F(SubTargetsTest, OrderedGolden)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(std::string(subdirsAB)
        + "SUBDIRS += c\nCONFIG += ordered\nVORN_EXTRA_TARGETS = check\n"
          "check.CONFIG = recursive\n");
    expectGolden(subdirsMakefile(generator), "subdirs/ordered.mk");
    expectMakeParses({ "a", "b", "c" });
}

TEST_F(SubTargetsTest, AggregateTargets)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(
        "TEMPLATE = subdirs\nSUBDIRS = a src/b c\n"
        "a.CONFIG = no_default_target\n"
        // The flags are read under the name as written, not its dashed stem.
        "src/b.CONFIG = no_default_install\nsrc-b.CONFIG = no_default_target\n"
        "ALL_DEPS = gen.h\nCLEAN_DEPS = tidy\nDISTCLEAN_DEPS = scrub\n"
        "VORN_CLEAN = x.o $(SUBTARGETS_TEST_OBJ)/y.o\nVORN_DISTCLEAN = a.cache b.cache\n");
    setenv("SUBTARGETS_TEST_OBJ", "obj", 1);
    const std::string text = subdirsMakefile(generator);
    unsetenv("SUBTARGETS_TEST_OBJ");
    const char *expected[] = {
        "\nmake_first: sub-src-b-make_first sub-c-make_first gen.h FORCE\n",
        "\nall: sub-a-all sub-src-b-all sub-c-all gen.h FORCE\n",
        "\nclean: sub-a-clean sub-src-b-clean sub-c-clean tidy FORCE\n"
        "\t-$(DEL_FILE) x.o\n\t-$(DEL_FILE) obj/y.o\n",
        "\ndistclean: sub-a-distclean sub-src-b-distclean sub-c-distclean scrub FORCE\n"
        "\t-$(DEL_FILE) Makefile\n\t-$(DEL_FILE) a.cache b.cache\n",
        "\ninstall_subtargets: sub-a-install_subtargets sub-c-install_subtargets FORCE\n",
        "\nuninstall_subtargets: sub-a-uninstall_subtargets sub-c-uninstall_subtargets FORCE\n",
        // The install rules depend on the aggregates and not on building anything.
        "\ninstall:install_subtargets  FORCE\n",
        "\nuninstall: uninstall_subtargets FORCE\n",
    };
    for (const char *line : expected)
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << normalised(text);
    EXPECT_TRUE(
        generator->boundProject()->values(ProKey("INSTALLDEPS")).contains("install_subtargets"));
    EXPECT_TRUE(generator->boundProject()
                    ->values(ProKey("UNINSTALLDEPS"))
                    .contains("uninstall_subtargets"));
}

// Records without a project file, in the project's own directory, without
// recursion into vorn_all, and below the absolute source path.
TEST_F(SubTargetsTest, CallVariants)
{
    const struct
    {
        const char *settings;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        { "SUBDIRS = lib\nCONFIG += subdir_first_pro",
            { "sub-lib: FORCE\n\tcd lib/ && $(MAKE) -f Makefile\n",
                "sub-lib-all: FORCE\n\tcd lib/ && $(MAKE) -f Makefile all\n",
                "\nvorn_all: FORCE\n\n" },
            { "sub-lib-vorn_all", "|| mkdir" } },
        { "SUBDIRS = x.pro",
            { "sub-x-pro-vorn_all:  FORCE\n\t$(VORN) -o Makefile.x @TMP@/x.pro -nocache\n"
              "\t$(MAKE) -f Makefile.x vorn_all\n",
                "sub-x-pro: FORCE\n\t( test -e Makefile.x || $(VORN) -o Makefile.x @TMP@/x.pro "
                "-nocache ) && $(MAKE) -f Makefile.x\n" },
            { "|| mkdir" } },
        { "SUBDIRS = a\nCONFIG += dont_recurse",
            { "sub-a-vorn_all:  FORCE\n\t@test -d a/ || mkdir -p a/\n"
              "\tcd a/ && $(VORN) -o Makefile @TMP@/a/a.pro -nocache\nsub-a: FORCE\n" },
            { "vorn_all\n" } },
        // A makefile named inside the sub-project's directory is passed to the
        // tool relative to it.
        { "SUBDIRS = a\na.makefile = a/Sub.mk",
            { "\tcd a/ && ( test -e Sub.mk || $(VORN) -o Sub.mk @TMP@/a/a.pro -nocache ) && "
              "$(MAKE) -f a/Sub.mk all\n" },
            {} },
        // Kept absolute (no_fixpath), a build directory below the absolute source
        // path moves below the output directory.
        { "SUBDIRS = $$PWD/mods/m\nVORN_ABSOLUTE_SOURCE_PATH = $$PWD/mods\nCONFIG += no_fixpath",
            { "\tcd @TMP@/build/m/ && ( test -e Makefile || $(VORN) -o Makefile "
              "@TMP@/mods/m/m.pro -nocache ) && $(MAKE) -f Makefile all\n" },
            {} },
        // One beside it whose name only begins the same stays where it is.
        { "SUBDIRS = $$PWD/mods2/m\nVORN_ABSOLUTE_SOURCE_PATH = $$PWD/mods\nCONFIG += no_fixpath",
            { "\tcd @TMP@/mods2/m/ && ( test -e Makefile || $(VORN) -o Makefile "
              "@TMP@/mods2/m/m.pro -nocache ) && $(MAKE) -f Makefile all\n" },
            { "build2" } },
        { "SUBDIRS = a\nVORN_EXTRA_INCLUDES = one.mk two.mk",
            { "first: make_first\ninclude one.mk\ninclude two.mk\nVORN          = " }, {} },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        MakefileGenerator *generator
            = bind<MakefileGenerator>(std::string("TEMPLATE = subdirs\n") + c.settings + "\n",
                "p" + std::to_string(++n) + ".pro");
        if (std::string(c.settings).find("ABSOLUTE") != std::string::npos)
            Option::outputDir = makefilefixture::fromStd(path("build/"));
        const std::string text = normalised(subdirsMakefile(generator));
        for (const std::string &line : c.present)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
        for (const std::string &line : c.absent)
            EXPECT_EQ(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
}

// Extra targets: recursion into a chosen set, a different target in the
// sub-makefiles, FORCE for a phony one, and their plain prerequisites.
TEST_F(SubTargetsTest, ExtraTargets)
{
    const struct
    {
        const char *settings;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        { "check.CONFIG = recursive\ncheck.recurse =",
            { "uninstall_subtargets FORCE\n\ncheck:\ninstall:" }, { "sub-a-check" } },
        { "check.CONFIG = recursive phony\ncheck.recurse_target = test\ncheck.recurse = b",
            { "\nsub-b-check:\n\t@test -d b/ || mkdir -p b/\n\tcd b/ && ( test -e Makefile || "
              "$(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile test\n"
              "check: sub-b-check FORCE\n" },
            // b's dependency on a would name a rule that does not exist.
            { "sub-a-check" } },
        { "check.CONFIG = recursive\ncheck.recurse = a b c\nCONFIG += ordered\nSUBDIRS += c",
            { "\nsub-a-check_ordered:\n", "\nsub-b-check_ordered: sub-a-check_ordered \n",
                "\nsub-c-check_ordered: sub-b-check_ordered \n",
                "\ncheck: sub-a-check_ordered sub-b-check_ordered sub-c-check_ordered\n" },
            {} },
        // A chosen set chains each sub-target to the one recursed into before it.
        { "check.CONFIG = recursive\ncheck.recurse = a c\nCONFIG += ordered\nSUBDIRS += c",
            { "\nsub-c-check_ordered: sub-a-check_ordered \n",
                "\ncheck: sub-a-check_ordered sub-c-check_ordered\n" },
            { "sub-b-check" } },
        { "check.target = run check\ncheck.commands = ./run-checks\ncheck.depends = gen other\n"
          "gen.target = generated/./x.h",
            { "\nrun\\ check: generated/x.h other\n\t./run-checks\n" }, {} },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(
            std::string(subdirsAB) + "VORN_EXTRA_TARGETS = check\n" + c.settings + "\n",
            "p" + std::to_string(++n) + ".pro");
        const std::string text = normalised(subdirsMakefile(generator));
        for (const std::string &line : c.present)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
        for (const std::string &line : c.absent)
            EXPECT_EQ(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
}

// Blanks in directory and project names are escaped in every command and target.
TEST_F(SubTargetsTest, EscapedPaths)
{
    UnixMakefileGenerator *generator
        = bind<UnixMakefileGenerator>("TEMPLATE = subdirs\nSUBDIRS = \"my dir\"\n");
    const std::string text = normalised(subdirsMakefile(generator));
    EXPECT_NE(text.find("sub-my-dir-all: FORCE\n\t@test -d my\\ dir/ || mkdir -p my\\ dir/\n"
                        "\tcd my\\ dir/ && ( test -e Makefile || $(VORN) -o Makefile "
                        "@TMP@/my\\ dir/my\\ dir.pro -nocache ) && $(MAKE) -f Makefile all\n"),
        std::string::npos)
        << text;
}

// Passes of a build-pass makefile: no installs of their own, so no aggregate
// install targets, while every pass keeps its install and uninstall rules.
TEST_F(SubTargetsTest, RulesWithoutInstalls)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(subdirsAB);
    const OwnedList<SubTarget> targets = generator->collectSubTargets();
    const std::string text = normalised(
        writeText([&](ZTextStream &t) { generator->writeSubTargetRules(t, targets.list(), 0); }));
    EXPECT_NE(text.find("\nsub-b-install: sub-a-install FORCE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("$(MAKE) -f Makefile uninstall\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("install_subtargets"), std::string::npos) << text;
    EXPECT_EQ(text.find("\ninstall:"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nuninstall:"), std::string::npos) << text;
    EXPECT_TRUE(generator->boundProject()->isEmpty(ProKey("INSTALLDEPS")));
}

// The worked example of two passes built together.
TEST_F(SubTargetsTest, BuildsGolden)
{
    MakefileGenerator *generator = bind<MakefileGenerator>(
        "TEMPLATE = app\nTARGET = hello\nBUILDS = Debug Release\nCONFIG += build_all\n");
    expectGolden(buildsMakefile(generator), "subdirs/builds.mk");
    expectMakeParses({});
}

TEST_F(SubTargetsTest, BuildsVariants)
{
    const struct
    {
        const char *settings;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        { "",
            { "\nfirst: Debug\ninstall: Debug-install\nuninstall: Debug-uninstall\nVORN   ",
                "\n$(MAKEFILE).Debug: Makefile\n$(MAKEFILE).Release: Makefile\n" },
            { "first: all" } },
        { "Debug.target = debug",
            { "\ndebug: FORCE\n\t$(MAKE) -f $(MAKEFILE).Debug\n",
                "\ndebug-all: FORCE\n\t$(MAKE) -f $(MAKEFILE).Debug all\n",
                "\nall: debug-all Release-all  FORCE\n" },
            {} },
        { "CONFIG += no_autovorn", {}, { "$(MAKEFILE).Debug:" } },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        MakefileGenerator *generator = bind<MakefileGenerator>(
            std::string("TEMPLATE = app\nBUILDS = Debug Release\n") + c.settings + "\n",
            "p" + std::to_string(++n) + ".pro");
        const std::string text = buildsMakefile(generator);
        for (const std::string &line : c.present)
            EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
        for (const std::string &line : c.absent)
            EXPECT_EQ(text.find(line), std::string::npos) << line << "\nin:\n" << text;
        if (std::string(c.settings).find("no_autovorn") != std::string::npos) {
            const std::string end = "FORCE:\n\n";
            EXPECT_EQ(text.substr(text.size() - end.size()), end);
        }
    }
}

// GNU make on a subdirs makefile, with a stand-in for the tool that writes each
// sub-makefile it is asked for; the sub-makefiles log what they are run for.
class SubdirsMakeTest : public SubTargetsTest
{
public:
    void SetUp() override
    {
        if (!haveMake())
            GTEST_SKIP() << "make is not installed";
        logPath = sandbox.dir + "/log";
        toolPath = sandbox.dir + "/tool.sh";
        sandbox.write("tool.sh",
            "#!/bin/sh\n"
            "# -o MAKEFILE PROJECT [arguments]\n"
            "[ \"$1\" = -o ] || exit 1\n"
            "name=$(basename \"$3\" .pro)\n"
            "pause=$(sed -n 's/^PAUSE *= *//p' \"$3\")\n"
            "printf 'first: all\\nall:\\n\\t@sleep %s; echo %s all >> %s\\n' \"${pause:-0}\" "
            "\"$name\" '"
                + logPath
                + "' > \"$2\"\n"
                  "printf 'clean distclean install uninstall vorn_all check:\\n"
                  "\\t@echo %s $@ >> %s\\n' \"$name\" '"
                + logPath
                + "' >> \"$2\"\n"
                  "echo \"$name created\" >> '"
                + logPath + "'\n");
        chmod(toolPath.c_str(), 0755);
    }

    // Runs make in the sandbox with the stand-in as the tool.
    void make(const std::string &arguments)
    {
        std::string output;
        EXPECT_TRUE(runCommand(
            "cd '" + sandbox.dir + "' && make VORN='" + toolPath + "' " + arguments, &output))
            << "make " << arguments << ":\n"
            << output;
        EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    }

    std::string log() const { return fstest::readFile(logPath); }

    std::string logPath;
    std::string toolPath;
};

// a depends on b, and b takes a while: with eight jobs a's makefile is still
// only made once b is built. clean, install, uninstall and distclean then
// recurse into both; distclean removes the subdirs makefile too.
TEST_F(SubdirsMakeTest, BuildsInDependencyOrderAndRecurses)
{
    sandbox.write("a/a.pro", "TEMPLATE = app\n");
    sandbox.write("b/b.pro", "TEMPLATE = app\nPAUSE = 0.4\n");
    MakefileGenerator *generator = bind<makefilefixture::BlankEscapingGenerator>(
        "TEMPLATE = subdirs\nSUBDIRS = a b\na.depends = b\n");
    subdirsMakefile(generator);

    make("-j8");
    std::string text = log();
    struct stat info;
    EXPECT_EQ(stat((sandbox.dir + "/a/Makefile").c_str(), &info), 0);
    EXPECT_EQ(stat((sandbox.dir + "/b/Makefile").c_str(), &info), 0);
    ASSERT_NE(at(text, "b all"), std::string::npos) << text;
    ASSERT_NE(at(text, "a created"), std::string::npos) << text;
    EXPECT_LT(at(text, "b all"), at(text, "a created")) << text;
    EXPECT_LT(at(text, "a created"), at(text, "a all")) << text;

    for (const char *goal : { "clean", "install", "uninstall", "distclean" }) {
        SCOPED_TRACE(goal);
        make(std::string("-j8 ") + goal);
        text = log();
        EXPECT_NE(at(text, std::string("a ") + goal), std::string::npos) << text;
        EXPECT_NE(at(text, std::string("b ") + goal), std::string::npos) << text;
    }
    EXPECT_NE(stat((sandbox.dir + "/Makefile").c_str(), &info), 0);
    // Each sub-makefile was made once, when it was missing.
    size_t created = 0;
    for (size_t found = text.find(" created\n"); found != std::string::npos;
         found = text.find(" created\n", found + 1))
        ++created;
    EXPECT_EQ(created, 2u) << text;
}

// Values that lead to one sub-project (its folder written twice, its project
// file, a ".file" naming it) are one sub-target: the project is built once, make
// meets no rule twice, and a ".depends" on either value orders the others after
// it, never the project after itself.
TEST_F(SubdirsMakeTest, ValuesOfOneProjectBuildItOnce)
{
    sandbox.write("x/x.pro", "PAUSE = 0.2\n");
    sandbox.write("b/b.pro", "\n");
    for (const char *subdirs : { "SUBDIRS = x x/\n", "SUBDIRS = x ./x\n", "SUBDIRS = x x/x.pro\n",
             "SUBDIRS = x y\ny.file = x/x.pro\nx.depends = y\n",
             "SUBDIRS = b x y\ny.file = x/x.pro\nb.depends = y\n" }) {
        SCOPED_TRACE(subdirs);
        ::unlink(logPath.c_str());
        ::unlink((sandbox.dir + "/x/Makefile").c_str());
        ::unlink((sandbox.dir + "/b/Makefile").c_str());
        MakefileGenerator *generator = bind<makefilefixture::BlankEscapingGenerator>(
            std::string("TEMPLATE = subdirs\n") + subdirs);
        subdirsMakefile(generator);
        make("-j8");
        const std::string text = log();
        EXPECT_EQ(text.find("x all\n"), text.rfind("x all\n")) << text;
        EXPECT_EQ(text.find("x created\n"), text.rfind("x created\n")) << text;
        ASSERT_NE(at(text, "x all"), std::string::npos) << text;
        if (at(text, "b all") != std::string::npos) {
            EXPECT_LT(at(text, "x all"), at(text, "b created")) << text;
        }
    }
}

// Entries whose rule names would be alike ("a-b" and "a/b" both dash to
// "sub-a-b") are two sub-targets all the same: the later one's rules get a number,
// and make builds each project once.
TEST_F(SubdirsMakeTest, EntriesOfAlikeRuleNamesBuildEachOnce)
{
    sandbox.write("a-b/a-b.pro", "\n");
    sandbox.write("a/b/b.pro", "\n");
    ::unlink(logPath.c_str());
    MakefileGenerator *generator
        = bind<makefilefixture::BlankEscapingGenerator>("TEMPLATE = subdirs\nSUBDIRS = a-b a/b\n");
    const std::string makefile = subdirsMakefile(generator);
    EXPECT_NE(makefile.find("\nsub-a-b: "), std::string::npos) << makefile;
    EXPECT_NE(makefile.find("\nsub-a-b-2: "), std::string::npos) << makefile;
    make("-j8");
    const std::string text = "\n" + log();
    for (const char *built : { "\na-b all\n", "\nb all\n" }) {
        EXPECT_NE(text.find(built), std::string::npos) << built << text;
        EXPECT_EQ(text.find(built), text.rfind(built)) << built << text;
    }
}

// In strict order every sub-project is built after the one before it, whatever
// their times.
TEST_F(SubdirsMakeTest, OrderedBuildsOneAfterAnother)
{
    sandbox.write("a/a.pro", "PAUSE = 0.4\n");
    sandbox.write("b/b.pro", "PAUSE = 0.2\n");
    sandbox.write("c/c.pro", "\n");
    MakefileGenerator *generator = bind<makefilefixture::BlankEscapingGenerator>(
        "TEMPLATE = subdirs\nSUBDIRS = a b c\nCONFIG += ordered\n");
    subdirsMakefile(generator);

    make("-j8");
    const std::string text = log();
    ASSERT_NE(at(text, "c all"), std::string::npos) << text;
    EXPECT_LT(at(text, "a all"), at(text, "b all")) << text;
    EXPECT_LT(at(text, "b all"), at(text, "c all")) << text;
}

// The top makefile of two passes runs every standard target in both pass
// makefiles, and install in both with build_all.
TEST_F(SubdirsMakeTest, BuildPassesDispatch)
{
    for (const char *pass : { "Debug", "Release" }) {
        sandbox.write(std::string("Makefile.") + pass,
            std::string("first: all\nall clean distclean install uninstall:\n\t@echo ") + pass
                + " $@ >> '" + logPath + "'\n");
    }
    MakefileGenerator *generator = bind<makefilefixture::BlankEscapingGenerator>(
        "TEMPLATE = app\nBUILDS = Debug Release\nCONFIG += build_all\n");
    buildsMakefile(generator);

    for (const char *goal : { "", "clean", "install", "uninstall", "distclean" }) {
        SCOPED_TRACE(goal);
        make(std::string("-j8 ") + goal);
        const std::string target = *goal ? goal : "all";
        const std::string text = log();
        EXPECT_NE(at(text, "Debug " + target), std::string::npos) << text;
        EXPECT_NE(at(text, "Release " + target), std::string::npos) << text;
    }
}

// A static library and a program that links it and is installed, in a shadow
// build written with "vorn -r": make install right away, before any make, builds
// the library first (as .depends orders it, or in strict order) and installs
// the program, with jobs in parallel too. The library's own install set goes in
// too, unless its entry is left out of the default install. The library's
// sub-project was never built where it installs nothing (its install has
// nothing to do), so the program's install stopped at "No rule to make target
// .../libgreet.a"; one left out of the default install was installed all the
// same through the program's.
TEST(SubdirsInstallTest, InstallRightAfterGenerationBuildsWhatItNeeds)
{
    if (!haveProgram("make") || !haveProgram("g++"))
        GTEST_SKIP() << "GNU make or g++ is not installed";
    struct BackEnd
    {
        const char *name;
        StagedInstallBackEnd backEnd;
        bool available;
    } const backEnds[] = {
        { "unix", unixStagedBackEnd(), true },
        { "mingw", mingwPosixBackEnd(), haveMingwCrossToolChain() },
    };
    const struct
    {
        const char *settings;
        bool libraryInstalls; // the library's own set
        bool libraryInstalled;
    } orders[] = {
        { "hello.depends = greet\n", false, false },
        { "CONFIG += ordered\n", false, false },
        { "hello.depends = greet\n", true, true },
        { "hello.depends = greet\ngreet.CONFIG = no_default_install\n", true, false },
        { "CONFIG += ordered\ngreet.CONFIG = no_default_install\n", true, false },
    };
    VornSandbox sandbox;
    int index = 0;
    for (const BackEnd &b : backEnds) {
        if (!b.available)
            continue;
        for (const auto &order : orders) {
            SCOPED_TRACE(std::string(b.name) + ": " + order.settings
                + (order.libraryInstalls ? " (the library installs)" : ""));
            const std::string tree = "t" + std::to_string(index++);
            const std::string destination = sandbox.dir + "/" + tree + "-dest/bin";
            const std::string stage = tree + "-stage";
            sandbox.write(tree + "/src/demo.pro",
                std::string("TEMPLATE = subdirs\nSUBDIRS = greet hello\n") + order.settings);
            sandbox.write(tree + "/src/greet/greet.pro",
                "TEMPLATE = lib\nCONFIG += staticlib\nSOURCES = greet.cpp\n"
                    + std::string(order.libraryInstalls ? "notes.files = greet.txt\nnotes.path = \""
                                + destination + "\"\nINSTALLS += notes\n"
                                                        : ""));
            sandbox.write(tree + "/src/greet/greet.txt", "notes\n");
            sandbox.write(
                tree + "/src/greet/greet.cpp", "const char *greeting() { return \"Hello\"; }\n");
            sandbox.write(tree + "/src/hello/hello.pro",
                "SOURCES = main.cpp\nLIBS += -L$$OUT_PWD/../greet -lgreet\n"
                "PRE_TARGETDEPS += $$OUT_PWD/../greet/libgreet.a\ntarget.path = \""
                    + destination + "\"\nINSTALLS += target\n");
            sandbox.write(tree + "/src/hello/main.cpp",
                "#include <stdio.h>\nconst char *greeting();\n"
                "int main() { printf(\"%s\\n\", greeting()); }\n");
            sandbox.write(stage + destination + "/other", "the user's\n");
            sandbox.makeDirs(tree + "/build");

            std::vector<std::string> arguments = b.backEnd.vornArguments;
            arguments.insert(arguments.end(), { "-nocache", "-r", "../src/demo.pro" });
            const VornRun run = sandbox.run(arguments, {}, tree + "/build");
            ASSERT_EQ(run.exitCode, 0) << run.err;
            std::string output;
            EXPECT_TRUE(runMake(sandbox.dir + "/" + tree + "/build",
                "-j4 install INSTALL_ROOT=" + shellQuoted(sandbox.dir + "/" + stage), &output))
                << output;
            const std::string program = "hello" + b.backEnd.programSuffix;
            std::set<std::string> installed = { program, "other" };
            if (order.libraryInstalled)
                installed.insert("greet.txt");
            EXPECT_EQ(fileNamesBelow(sandbox, stage + destination), installed) << output;
            if (b.backEnd.runsHere) {
                EXPECT_TRUE(commandOutput(
                    shellQuoted(sandbox.dir + "/" + stage + destination + "/" + program), &output));
                EXPECT_EQ(output, "Hello\n");
            }
            EXPECT_EQ(sandbox.read(stage + destination + "/other"), "the user's\n");
        }
    }
}

} // namespace
