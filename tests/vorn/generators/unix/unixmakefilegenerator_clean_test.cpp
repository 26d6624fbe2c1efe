// The housekeeping rules of a Unix makefile ("dist", "distdir", "incrclean",
// "clean", "distclean") for each kind of target, and the dist rules a subdirs
// makefile adds after its sub-target rules; then make dist run by GNU make and
// the shell under folder names they read specially.
#include "../makefilefixture.h"
#include "../stagedinstall.h"

#include "generators/subtarget.h"
#include "generators/unix/unixmakefilegenerator.h"

#include <string>

namespace {

class CleanGenerator : public UnixMakefileGenerator
{
public:
    using UnixMakefileGenerator::UnixBodyState;
    using UnixMakefileGenerator::writeCleanRules;
    void writeCleanRules(ZTextStream &t, bool incrementalLink, bool incrementalObjects)
    {
        UnixBodyState state;
        state.incrementalLink = incrementalLink;
        state.incrementalObjects = incrementalObjects;
        writeCleanRules(t, state);
    }
};

class UnixCleanTest : public MakefileFixture
{
protected:
    CleanGenerator *bound(const std::string &text)
    {
        return bind<CleanGenerator>(text, "p" + std::to_string(++reads) + ".pro");
    }
    // The rules as the body writes them for the project's makefile "Makefile".
    std::string rules(
        const std::string &text, bool incrementalLink = false, bool incrementalObjects = false)
    {
        CleanGenerator *generator = bound(text);
        Option::outputFile.setFileName(makefilefixture::fromStd(path("Makefile")));
        return writeText([&](ZTextStream &t) {
            generator->writeCleanRules(t, incrementalLink, incrementalObjects);
        });
    }
    // The lines from the one that starts with start up to and with the next
    // empty line.
    static std::string rule(const std::string &text, const std::string &start)
    {
        size_t from = text.rfind(start, 0) == 0 ? 0 : text.find("\n" + start);
        if (from == std::string::npos)
            return "(no " + start + ")";
        if (from != 0)
            ++from;
        return text.substr(from, text.find("\n\n", from) + 2 - from);
    }
    int reads = 0;
};

// The tail of each copy command of distdir, and the lines distclean ends with for
// what an interrupted dist left, without OBJECTS_DIR.
const std::string removedOnFailure
    = " || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }";
const std::string distLeftovers
    = "\t-$(DEL_FILE) -r $(DISTDIR)\n\t@$(DEL_DIR) .tmp 2>/dev/null; true\n";

// An application with an extra compiler, translations, extra clean files and
// dependencies of clean and distclean.
TEST_F(UnixCleanTest, ApplicationGolden)
{
    const std::string text = rules("TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\n"
                                   "VORN_EXTRA_COMPILERS = gen\ngen.input = GEN_IN NONE\n"
                                   "gen.output = ${VORN_FILE_BASE}.h\ngen.commands = cp $< $@\n"
                                   "GEN_IN = a.in \"b c.in\"\nTRANSLATIONS = app_de.ts\n"
                                   "CLEAN_DEPS = pre clean\nVORN_CLEAN = x.tmp\n"
                                   "CLEAN_FILES = y.log z.log\nDISTCLEAN_DEPS = dd\n"
                                   "VORN_DISTCLEAN = conf.h\n");
    expectGolden(text, "unix/clean/application.mk");
}

TEST_F(UnixCleanTest, MinimalRules)
{
    const std::string text = rules("TEMPLATE = aux\nTARGET = t\n");
    // Two command lines only and two empty lines after them.
    EXPECT_EQ(rule(text, "distdir:"),
        "distdir: FORCE\n\t@test -d $(DISTDIR) || mkdir -p $(DISTDIR)\n"
        "\t$(COPY_FILE) --parents $(DIST) $(DISTDIR)/"
            + removedOnFailure + "\n\n");
    EXPECT_NE(text.find(removedOnFailure + "\n\n\nclean:"), std::string::npos) << text;
    // No objects and no extra files: a clean rule of the fixed commands.
    EXPECT_EQ(rule(text, "clean:"), "clean: compiler_clean \n\t-$(DEL_FILE) *~ core *.core\n\n");
    EXPECT_EQ(text.find("incrclean"), std::string::npos);
}

TEST_F(UnixCleanTest, IncrementalObjects)
{
    const std::string project = "TEMPLATE = app\nTARGET = t\nSOURCES = a.cpp\n";
    const std::string linked = rules(project, true, true);
    EXPECT_EQ(rule(linked, "incrclean:"), "incrclean:\n\t-$(DEL_FILE) $(INCREMENTAL_OBJECTS)\n\n");
    EXPECT_EQ(rule(linked, "clean:"),
        "clean: compiler_clean \n\t-$(DEL_FILE) $(OBJECTS)\n\t-$(DEL_FILE) $(INCREMENTAL_OBJECTS)\n"
        "\t-$(DEL_FILE) *~ core *.core\n\n");
    // Objects listed apart without the incremental link: clean only.
    const std::string listed = rules(project, false, true);
    EXPECT_EQ(listed.find("incrclean"), std::string::npos);
    EXPECT_NE(listed.find("\t-$(DEL_FILE) $(INCREMENTAL_OBJECTS)\n"), std::string::npos);
}

// What distclean deletes of the target, by kind.
TEST_F(UnixCleanTest, DistcleanByKind)
{
    const std::string makefileLine = distLeftovers + "\t-$(DEL_FILE) Makefile\n\n";
    const struct
    {
        const char *project;
        const char *target;
    } cases[] = {
        { "TEMPLATE = app\nDESTDIR = bin", "\t-$(DEL_FILE) $(TARGET) \n" },
        { "TEMPLATE = lib\nCONFIG += staticlib\nDESTDIR = lib", "\t-$(DEL_FILE) lib/$(TARGET) \n" },
        { "TEMPLATE = lib\nCONFIG += plugin\nDESTDIR = lib/", "\t-$(DEL_FILE) lib/$(TARGET) \n" },
        { "TEMPLATE = lib\nDESTDIR = \"my lib\"",
            "\t-$(DEL_FILE) my\\ lib/$(TARGET) \n\t-$(DEL_FILE) my\\ lib/$(TARGET0) "
            "my\\ lib/$(TARGET1) my\\ lib/$(TARGET2) $(TARGETA)\n" },
        { "TEMPLATE = lib",
            "\t-$(DEL_FILE) $(TARGET) \n\t-$(DEL_FILE) $(TARGET0) $(TARGET1) "
            "$(TARGET2) $(TARGETA)\n" },
        { "TEMPLATE = lib\nCONFIG += unversioned_libname\nDESTDIR = lib",
            "\t-$(DEL_FILE) lib/$(TARGET) \n\t-$(DEL_FILE) $(TARGETA)\n" },
        { "TEMPLATE = app\nCONFIG += mac app_bundle\nDESTDIR = bin",
            "\t-$(DEL_FILE) -r bin/t.app\n" },
    };
    for (const auto &c : cases) {
        const std::string text = rules(std::string(c.project) + "\nTARGET = t\n");
        EXPECT_EQ(
            rule(text, "distclean:"), std::string("distclean: clean \n") + c.target + makefileLine)
            << c.project;
    }
}

TEST_F(UnixCleanTest, DistcleanWithoutMakefileName)
{
    CleanGenerator *generator = bound("TEMPLATE = app\nTARGET = t\n");
    Option::outputFile.setFileName(ZString());
    const std::string text
        = writeText([&](ZTextStream &t) { generator->writeCleanRules(t, false, false); });
    EXPECT_EQ(rule(text, "distclean:"),
        "distclean: clean \n\t-$(DEL_FILE) $(TARGET) \n" + distLeftovers + "\n");
}

// A subdirs makefile: the base rules, then dist over every sub-project, each
// copying its files into its own folder of the distribution.
TEST_F(UnixCleanTest, SubdirsDistRules)
{
    sandbox.write("app/app.pro", "");
    sandbox.write("tools/gen.pro", "");
    CleanGenerator *generator = bound("TEMPLATE = subdirs\nSUBDIRS = app tools/gen.pro\n"
                                      "DISTFILES = README \"notes 1.txt\"\n");
    const std::string text = writeText([&](ZTextStream &t) { generator->writeSubdirsMakefile(t); });
    const size_t from = text.find("dist: distdir FORCE\n");
    ASSERT_NE(from, std::string::npos) << text;
    EXPECT_LT(text.find("FORCE:\n"), from) << text;
    expectGolden(text.substr(from), "unix/clean/subdirs-dist.mk");
}

// A sub-project below the absolute source path copies from its folder below the
// output directory; one beside it whose name only begins the same stays where it is.
TEST_F(UnixCleanTest, SubdirsDistOfFoldersBesideTheSourcePath)
{
    sandbox.write("mods/m/m.pro", "");
    sandbox.write("mods2/m/m.pro", "");
    CleanGenerator *generator = bound("TEMPLATE = subdirs\nCONFIG += no_fixpath\n"
                                      "SUBDIRS = $$PWD/mods/m $$PWD/mods2/m\n"
                                      "VORN_ABSOLUTE_SOURCE_PATH = $$PWD/mods\n");
    Option::outputDir = makefilefixture::fromStd(path("build"));
    const std::string text = writeText([&](ZTextStream &t) { generator->writeSubdirsMakefile(t); });
    EXPECT_NE(text.find("\tcd " + path("build/m/") + " && "), std::string::npos) << text;
    EXPECT_NE(text.find("\tcd " + path("mods2/m/") + " && "), std::string::npos) << text;
    EXPECT_EQ(text.find(path("build2")), std::string::npos) << text;
}

TEST_F(UnixCleanTest, SubdirsDistWithoutSubTargets)
{
    CleanGenerator *generator = bound("TEMPLATE = subdirs\n");
    const std::string text = writeText([&](ZTextStream &t) { generator->writeSubdirsMakefile(t); });
    // The rule names no sub-target and still copies the project's own files.
    const std::string distdir = rule(text, "distdir:");
    EXPECT_EQ(distdir.rfind("distdir: FORCE\n\t@test -d $(DISTDIR) || mkdir -p $(DISTDIR)\n"
                            "\t$(COPY_FILE) --parents ",
                  0),
        0u)
        << text;
    EXPECT_NE(distdir.find(" p1.pro $(DISTDIR)/" + removedOnFailure + "\n\n"), std::string::npos)
        << distdir;
    EXPECT_EQ(text.find("-distdir"), std::string::npos) << text;
}

// --- make dist under any folder name ---

// Every folder name below except the backslash, which the program takes for a
// separator in every path.
const char *const folderNames[] = { "proj x", "proj x ", "proj  two", "a$b", "a`b", "a'b", "a\"b",
    "a&b", "a;b", "a(b)", "a#b", "-a", "a*b", "a?b", "a[b]", "a{b}", "a!b", "a|b", "a<b>", "a=b",
    "a:b", "a%b", "caf\xc3\xa9", "a~b" };

// The archive's entries below its top folder, one a line, sorted.
std::string archived(const std::string &dir, const std::string &archive)
{
    std::string output;
    commandOutput(
        "cd " + shellQuoted(dir) + " && tar tzf " + shellQuoted("./" + archive) + " | LC_ALL=C sort 2>&1",
        &output);
    return output;
}

// Runs vorn (with the arguments) in the build folder and make dist there on the
// project in the folder below the sandbox (the same folder, or a shadow build in
// "build" beside it); a neighbour "proj" beside it holds a folder of the
// archive's name. The archive holds the project's files only, and nothing but it
// is added outside the project's folder. The folder of the distribution folder
// once reached the shell from unquoted backquotes: in "proj x" make dist packed
// the neighbour and moved it into the project's folder, and blanks, "$" and
// backquotes failed the rule. Every shadow build once failed ("cp: missing
// destination file operand"), its files named from the build folder.
void checkDist(VornSandbox &sandbox, const std::string &folder, bool shadow,
    const std::vector<std::string> &arguments, const std::string &archive, const std::string &files)
{
    const std::string base = folder.substr(0, folder.rfind('/'));
    const std::string buildFolder = shadow ? base + "/build" : folder;
    sandbox.write(base + "/proj/" + archive.substr(0, archive.find(".tar")) + "/keep", "kept\n");
    sandbox.makeDirs(buildFolder);
    std::vector<std::string> vornArguments = { "-nocache" };
    for (const std::string &argument : arguments) {
        const bool projectFile = argument.size() > 4 && argument.rfind(".pro") == argument.size() - 4;
        vornArguments.push_back(projectFile && shadow
                ? "../" + folder.substr(base.size() + 1) + "/" + argument
                : argument);
    }
    const VornRun run = sandbox.run(vornArguments, {}, buildFolder);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::set<std::string> before = entriesBelow(sandbox.dir + "/" + base);

    const std::string dir = sandbox.dir + "/" + buildFolder;
    std::string output;
    ASSERT_TRUE(runMake(dir, "dist", &output)) << output;
    EXPECT_EQ(archived(dir, archive), files) << output;
    std::set<std::string> after = entriesBelow(sandbox.dir + "/" + base);
    EXPECT_EQ(after.erase(buildFolder.substr(base.size() + 1) + "/" + archive), 1u) << output;
    EXPECT_EQ(after, before) << output;
}

TEST(UnixDistTest, ProjectPackedUnderAnyFolderName)
{
    for (const char *program : { "make", "tar", "gzip" }) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    VornSandbox sandbox;
    int index = 0;
    for (const bool shadow : { false, true }) {
        for (const std::string name : folderNames) {
            // The path of the project file, which the makefile names, cannot
            // hold these.
            if (shadow && name.find_first_of(";|=") != std::string::npos)
                continue;
            SCOPED_TRACE(name + (shadow ? " (shadow build)" : ""));
            const std::string folder = "c" + std::to_string(index++) + "/" + name;
            sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
            sandbox.write(folder + "/doc/a b.txt", "a\n");
            sandbox.write(folder + "/p.pro",
                "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp\nDISTFILES = doc/*\n");
            checkDist(sandbox, folder, shadow, { "p.pro" }, "hello1.0.0.tar.gz",
                "hello1.0.0/\nhello1.0.0/doc/\nhello1.0.0/doc/a b.txt\nhello1.0.0/main.cpp\n"
                "hello1.0.0/p.pro\n");
        }
    }
}

// A subdirs project: each sub-project copies its files into its folder of the
// distribution, which reaches the sub-make as the same command word. Its DISTDIR
// once reached it split, so that its distdir rule made folders beside the
// project's and copied nothing.
TEST(UnixDistTest, SubdirsPackedUnderAnyFolderName)
{
    for (const char *program : { "make", "tar", "gzip" }) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    VornSandbox sandbox;
    int index = 0;
    for (const bool shadow : { false, true }) {
        for (const std::string name : { "proj x", "proj x ", "a$b", "a`b", "a'b", "a\"b", "a&b",
                 "a(b)", "-a", "a*b", "caf\xc3\xa9" }) {
            SCOPED_TRACE(name + (shadow ? " (shadow build)" : ""));
            const std::string folder = "s" + std::to_string(index++) + "/" + name;
            sandbox.write(folder + "/sub/main.cpp", "int main() { return 0; }\n");
            sandbox.write(
                folder + "/sub/sub.pro", "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp\n");
            sandbox.write(folder + "/top.pro", "TEMPLATE = subdirs\nSUBDIRS = sub\n");
            checkDist(sandbox, folder, shadow, { "-r", "top.pro" }, "top1.0.0.tar.gz",
                "top1.0.0/\ntop1.0.0/sub/\ntop1.0.0/sub/main.cpp\ntop1.0.0/sub/sub.pro\n"
                "top1.0.0/top.pro\n");
        }
    }
}

// Target names tar and the file system read specially: a ":" (tar once took the
// text before it for a host and failed to reach it), a leading "-". The archive
// holds the project's files under the name.
TEST(UnixDistTest, TargetNamesReachTarAsOneFile)
{
    for (const char *program : { "make", "tar", "gzip" }) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    VornSandbox sandbox;
    int index = 0;
    for (const std::string target : { "a:b", "host:x", "-a", "a b:c" }) {
        SCOPED_TRACE(target);
        const std::string folder = "t" + std::to_string(index++) + "/p";
        sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
        sandbox.write(folder + "/p.pro",
            "TEMPLATE = app\nTARGET = \"" + target + "\"\nSOURCES = main.cpp\n");
        const std::string name = target + "1.0.0";
        // tar names the members of a folder given as "./-a" so.
        const std::string member = (target[0] == '-' ? "./" : "") + name;
        checkDist(sandbox, folder, false, { "p.pro" }, name + ".tar.gz",
            member + "/\n" + member + "/main.cpp\n" + member + "/p.pro\n");
    }
}

// A dist that fails leaves nothing behind, and distclean removes what an
// interrupted one left: a file of DISTFILES removed after the makefile was
// written; an archive name longer than a file name can be (a 250-character
// target and its version), which dist refuses with a message before it makes
// anything. Both once left the distribution folder below ".tmp", which distclean
// kept.
TEST(UnixDistTest, FailedDistLeavesNothingBehind)
{
    for (const char *program : { "make", "tar", "gzip" }) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    VornSandbox sandbox;
    const struct
    {
        const char *name;
        std::string target;
        const char *before; // a command run in the build folder before make dist
        const char *message; // in the output of make dist
    } cases[] = {
        { "a file removed", "hello", "rm README", "README" },
        { "a long name", std::string(250, 'x'), "",
            "The name of the dist archive is longer than a file name can be; set VORN_DISTNAME "
            "to a shorter one." },
    };
    int index = 0;
    for (const bool shadow : { false, true }) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (shadow ? " (shadow build)" : ""));
            const std::string base = "f" + std::to_string(index++);
            const std::string folder = base + "/p";
            const std::string buildFolder = shadow ? base + "/build" : folder;
            sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
            sandbox.write(folder + "/README", "read me\n");
            sandbox.write(folder + "/p.pro",
                "TEMPLATE = app\nTARGET = " + c.target + "\nSOURCES = main.cpp\nDISTFILES = README\n");
            sandbox.makeDirs(buildFolder);
            const VornRun run = sandbox.run(
                { "-nocache", shadow ? "../p/p.pro" : "p.pro" }, {}, buildFolder);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            const std::string dir = sandbox.dir + "/" + buildFolder;
            std::string output;
            if (*c.before) {
                ASSERT_TRUE(commandOutput(
                    "cd " + shellQuoted(sandbox.dir + "/" + folder) + " && " + c.before, &output))
                    << output;
            }
            const std::set<std::string> before = entriesBelow(sandbox.dir + "/" + base);
            EXPECT_FALSE(runMake(dir, "dist", &output)) << output;
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
            EXPECT_EQ(entriesBelow(sandbox.dir + "/" + base), before) << output;

            // What a dist stopped half-way leaves, distclean removes (no folder
            // can have the long name).
            if (c.target == "hello")
                sandbox.write(buildFolder + "/.tmp/hello1.0.0/main.cpp", "left\n");
            ASSERT_TRUE(runMake(dir, "distclean", &output)) << output;
            EXPECT_FALSE(sandbox.exists(buildFolder + "/.tmp")) << output;
        }
    }
}

} // namespace
