// Complete NMake makefiles as goldens: an application with its install rules,
// a static library, aux, the manifest embedding by tool-chain version (with and
// without incremental linking), no_batch with precompiled headers, and clashing
// source names that turn the batch rules off (and one folder named two ways,
// which does not); the version number table; the
// response lists, checked by a Python reader of the makefile; and the link and
// archive commands run through lld-link and llvm-lib on objects that clang-cl
// compiled.
#include "../../outputcapture.h"
#include "msvctools.h"
#include "nmakefixture.h"
#include "wineinstalltool.h"

#include <functional>
#include <map>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class NmakeRulesTest : public NmakeFixture
{
protected:
    NmakeRulesTest()
    {
        sandbox.write("main.cpp", "int main() { return 0; }\n");
        sandbox.write("util.c", "int util(void) { return 1; }\n");
        sandbox.write("util.h", "int util(void);\n");
    }

    std::string makefile(NmakeTestGenerator *generator)
    {
        return writeFile(
            generator, [&](ZTextStream &t) { EXPECT_TRUE(generator->writeMakefileBody(t)); },
            "Makefile");
    }

    // The text from the line that begins with the label to the end of the rule
    // (the next empty line).
    static std::string rule(const std::string &text, const std::string &label)
    {
        const size_t at = text.find("\n" + label);
        if (at == std::string::npos)
            return "(none)";
        return text.substr(at + 1, text.find("\n\n", at + 1) - at - 1);
    }
};

const char appProject[] = "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp util.c\n"
                          "HEADERS = util.h\nLIBS += user32.lib\n";

TEST_F(NmakeRulesTest, ApplicationWithoutEmbedding)
{
    NmakeTestGenerator *generator = bindNmake(std::string(appProject)
        + "CONFIG -= embed_manifest_exe\nCONFIG += debug_info\n"
          "target.path = /usr/bin\nINSTALLS += target\n");
    expectWindowsGolden(makefile(generator), "nmake/app.mk");
}

// Names the command interpreter or a program's argument parsing would read
// otherwise, as files of a Windows folder may be named, through the real
// program: in double quotes where they hold "[", "&", "$" or a blank, a folder's
// final backslashes doubled inside the quotes, ".\\" before a leading "-", and a
// make reference in the name of a file that exists taken as text, in the clean
// rule too.
TEST_F(NmakeRulesTest, NamesInTheInterpretersQuoting)
{
    for (const char *name :
        { "-a.cpp", "s[1].cpp", "cost$x.cpp", "b&c.cpp", "f%1.cpp", "x$(shell touch P).cpp" })
        sandbox.write(name, "int f;\n");
    sandbox.write("names.pro",
        "TEMPLATE = app\nTARGET = prog[1]\nDESTDIR = \"out dir\\\\\"\n"
        "SOURCES = main.cpp -a.cpp s[1].cpp cost$x.cpp b&c.cpp f%1.cpp\n"
        "SOURCES += \"x$(shell touch P).cpp\"\n");
    const VornRun run = sandbox.run({ "-nocache", "-spec", "win32-msvc", "names.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The file lists, the link rule, the clean rules and the compile rules: the
    // rest names the installation's files.
    const std::string text = sandbox.read("Makefile");
    const auto between = [&](const std::string &from, const std::string &to) {
        const size_t start = text.find(from);
        const size_t end = text.find(to, start);
        return start == std::string::npos || end == std::string::npos
            ? "(" + from + " missing)\n"
            : text.substr(start, end - start);
    };
    expectWindowsGolden(between("####### Files", "####### Implicit rules")
            + between("$(DESTDIR_TARGET): ", "\n\n") + "\n" + between("clean: ", "####### Install"),
        "nmake/names.mk");
}

// The recipe lines of the rule named by target (up to its empty line), each as
// NMake hands it to "cmd /c": its leading "-" or "@" dropped, the macros of the
// makefile expanded (the last definition of each, as NMake expands a command
// when it runs; given ones first), then "$$" read as "$" and "%%" as "%".
std::vector<std::string> nmakeCommands(const std::string &makefile, const std::string &target,
    const std::map<std::string, std::string> &given)
{
    std::map<std::string, std::string> macros;
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = makefile.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(makefile.substr(from, end - from));
    for (const std::string &line : lines) {
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '\t' || line[0] == '#' || equals == std::string::npos
            || line.find(':') < equals)
            continue;
        std::string name = line.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        const size_t value = line.find_first_not_of(' ', equals + 1);
        if (name.find(' ') == std::string::npos)
            macros[name] = value == std::string::npos ? std::string() : line.substr(value);
    }
    for (const auto &entry : given)
        macros[entry.first] = entry.second;
    const std::function<std::string(const std::string &)> expand = [&](const std::string &text) {
        std::string result;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '$') {
                result += "$$";
                ++i;
            } else if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '(') {
                const size_t close = text.find(')', i);
                result += expand(macros[text.substr(i + 2, close - i - 2)]);
                i = close;
            } else {
                result += text[i];
            }
        }
        return result;
    };
    std::vector<std::string> commands;
    bool inRule = false;
    for (const std::string &line : lines) {
        if (!inRule) {
            inRule = line.compare(0, target.size() + 1, target + ":") == 0;
            continue;
        }
        if (line.empty() || line[0] != '\t')
            break;
        std::string command = expand(line.substr(line.find_first_not_of("\t-@")));
        for (const char *pair : { "$$", "%%" }) {
            for (size_t at = command.find(pair); at != std::string::npos;
                 at = command.find(pair, at + 1))
                command.erase(at, 1);
        }
        commands.push_back(command);
    }
    return commands;
}

// Names holding "%" through the real command interpreter, each line of the clean,
// install and uninstall rules run as "cmd /c LINE" in wine: the objects and the
// installed program are removed and made as those files only, and the files of
// the names the interpreter would have made of them are untouched.
TEST_F(NmakeRulesTest, PercentSignsReachTheCommandLineAsThemselves)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    const std::vector<std::string> objects
        = { "a%OS%b.obj", "c d%OS%e.obj", "x%.obj", "p%%q.obj", "%OS%.obj" };
    std::string listed;
    for (const std::string &object : objects) {
        const std::string source = object.substr(0, object.size() - 4) + ".cpp";
        sandbox.write("w/" + source, "int f;\n");
        sandbox.write("w/" + object, "object\n");
        listed += " \"" + source + "\"";
    }
    const std::vector<std::string> bystanders = { "aWindows_NTb.obj", "c dWindows_NTe.obj",
        "Windows_NT.obj", "appWindows_NT.exe", "stage/instWindows_NT dir/appWindows_NT.exe" };
    for (const std::string &name : bystanders)
        sandbox.write("w/" + name, "bystander\n");
    sandbox.write("w/app%OS%.exe", "program\n");
    sandbox.write("w/names.pro",
        "TEMPLATE = app\nTARGET = app%OS%\nCONFIG -= embed_manifest_exe\nSOURCES =" + listed
            + "\ntarget.path = \"/inst%OS% dir\"\nINSTALLS += target\n");
    const VornRun run = sandbox.run({ "-nocache", "-spec", "win32-msvc", "names.pro" }, {}, "w");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string makefile = sandbox.read("w/Makefile");
    // The makefile's install tool is the program itself, through the stand-in
    // that hands it the words the interpreter made of the line.
    const std::map<std::string, std::string> given
        = { { "INSTALL_ROOT", winecmd::windowsPath(sandbox.dir + "/w/stage") },
              { "ZINSTALL", wineinstall::toolCommand() },
              { "ZINSTALL_PROGRAM", wineinstall::toolCommand() + " -exe" } };
    std::string trace;
    const auto runRule = [&](const std::string &target) {
        const std::vector<std::string> commands = nmakeCommands(makefile, target, given);
        EXPECT_FALSE(commands.empty()) << target;
        for (const std::string &command : commands) {
            const winecmd::Result result = wineinstall::runLine(sandbox, "w", command, false);
            trace += command + "\n" + result.output;
        }
        for (const std::string &name : bystanders)
            EXPECT_EQ(sandbox.read("w/" + name), "bystander\n") << target << ": " << name << "\n"
                                                                << trace;
    };
    runRule("install_target");
    EXPECT_EQ(sandbox.read("w/stage/inst%OS% dir/app%OS%.exe"), "program\n") << trace;
    runRule("uninstall_target");
    EXPECT_FALSE(sandbox.exists("w/stage/inst%OS% dir")) << trace;
    runRule("clean");
    for (const std::string &object : objects)
        EXPECT_FALSE(sandbox.exists("w/" + object)) << object << "\n" << trace;
}

// A line break in a value of a variable line fails the generation and keeps the
// earlier makefile.
TEST_F(NmakeRulesTest, LineBreakInADefineFailsTheGeneration)
{
    sandbox.write("d.pro", "TEMPLATE = app\nSOURCES = main.cpp\nDEFINES += $$(EVIL)\n");
    const std::vector<std::string> arguments = { "-nocache", "-spec", "win32-msvc", "d.pro" };
    const VornRun first = sandbox.run(arguments, { { "EVIL", "" } });
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string makefile = sandbox.read("Makefile");
    const VornRun run = sandbox.run(arguments, { { "EVIL", "X\r\nall: pwn" } });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("d.pro: The value of DEFINES holds a line break, which cannot be "
                           "written into the makefile.\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(sandbox.read("Makefile"), makefile);
}

// A source cl cannot compile (assembly, in either syntax) would get a rule without
// a command, and the link a missing object: the generation fails naming it, and the
// earlier makefile stays. C and C++ sources of every listed extension are built.
TEST_F(NmakeRulesTest, SourcesTheCompilerCannotBuildFailTheGeneration)
{
    sandbox.write("main.cpp", "int main() { return 0; }\n");
    const std::vector<std::string> arguments = { "-nocache", "-spec", "win32-msvc", "a.pro" };
    sandbox.write("a.pro", "TEMPLATE = app\nSOURCES = main.cpp util.c more.cxx\n");
    const VornRun first = sandbox.run(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string makefile = sandbox.read("Makefile");
    for (const char *source : { "start.S", "fast.s", "mul.asm" }) {
        SCOPED_TRACE(source);
        sandbox.write("a.pro", std::string("TEMPLATE = app\nSOURCES = main.cpp ") + source + "\n");
        const VornRun run = sandbox.run(arguments);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find(std::string("a.pro: SOURCES names ") + source
                      + ", which an NMake makefile cannot build: cl compiles C and C++ sources "
                        "only. Build it with an extra compiler.\n"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(sandbox.read("Makefile"), makefile);
    }
}

TEST_F(NmakeRulesTest, StaticLibraryAndAux)
{
    sandbox.write("src/a.cpp", "int a;\n");
    NmakeTestGenerator *generator = bindNmake(
        "TEMPLATE = lib\nTARGET = s\nCONFIG += staticlib\nSOURCES = src/a.cpp util.c\n"
        "OBJECTS_DIR = obj\nDESTDIR = lib\nVORN_PRE_LINK = echo pre\nVORN_POST_LINK = echo post\n");
    expectWindowsGolden(makefile(generator), "nmake/staticlib.mk");

    generator = bindNmake("TEMPLATE = aux\nVORN_POST_LINK = echo post\n");
    expectWindowsGolden(makefile(generator), "nmake/aux.mk");
}

TEST_F(NmakeRulesTest, ManifestEmbeddingByVersion)
{
    const struct
    {
        const char *project;
        const char *golden;
    } cases[] = {
        { "", "nmake/embed_14.mk" },
        { "MSVC_VER = 11.0\n", "nmake/embed_11.mk" },
        { "MSVC_VER = 11.0\nVORN_LFLAGS += /INCREMENTAL:NO\n", "nmake/embed_11_noincremental.mk" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        NmakeTestGenerator *generator = bindNmake(std::string(appProject) + c.project);
        expectWindowsGolden(makefile(generator), c.golden);
    }
}

TEST_F(NmakeRulesTest, ManifestCases)
{
    const struct
    {
        const char *project;
        std::vector<const char *> present;
        std::vector<const char *> absent;
        const char *clean; // the VORN_CLEAN values afterwards
    } cases[] = {
        // A given manifest is left alone from 12.0 on.
        { "TEMPLATE = app\nVORN_MANIFEST = my.manifest\n", {}, { "/MANIFEST", "mt.exe", "rc.exe" },
            "" },
        // Before 12.0 it is compiled in; the linker writes none.
        { "TEMPLATE = app\nVORN_MANIFEST = my.manifest\nMSVC_VER = 9.0\n",
            { "\techo 1 /* CREATEPROCESS_MANIFEST_RESOURCE_ID */ 24 /* RT_MANIFEST */ "
              "\"my.manifest\">t.exe_manifest.rc\n",
                "\n\trc.exe /fot.exe_manifest.res t.exe_manifest.rc\n\t$(LINKER) $(LFLAGS) "
                "/OUT:$(DESTDIR_TARGET) @<<\n",
                "a.obj\n$(LIBS)\nt.exe_manifest.res\n<<" },
            { "/MANIFEST", "mt.exe", ".bak" }, "[t.exe_manifest.rc][t.exe_manifest.res]" },
        // An unreadable version counts as 800; lower-case -incremental:no is no match.
        { "TEMPLATE = app\nMSVC_VER = abc\nVORN_LFLAGS += -incremental:no\n",
            { "fc /b t.exe.embed.manifest t.exe_manifest.bak" }, { "mt.exe" },
            "[t.exe.embed.manifest][t.exe_manifest.rc][t.exe_manifest.res][t.exe_manifest.bak]" },
        { "TEMPLATE = app\nMSVC_VER = 11.0\nVORN_LFLAGS += -INCREMENTAL:NO\n",
            { "\n\tmt.exe /nologo /manifest t.exe.embed.manifest "
              "/outputresource:$(DESTDIR_TARGET);1" },
            { "rc.exe" }, "[t.exe.embed.manifest]" },
        // Libraries use resource number 2; a plugin may opt out.
        { "TEMPLATE = lib\nCONFIG += dll plugin\nMSVC_VER = 11.0\nVORN_LFLAGS += /INCREMENTAL:NO\n",
            { "/outputresource:$(DESTDIR_TARGET);2" }, {}, "[t.dll.embed.manifest]" },
        { "TEMPLATE = lib\nCONFIG += dll plugin no_plugin_manifest\nMSVC_VER = 11.0\n", {},
            { "/MANIFEST", "mt.exe", "rc.exe" }, "" },
        { "TEMPLATE = lib\nCONFIG += dll\nCONFIG -= embed_manifest_dll\n", {}, { "/MANIFEST" },
            "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        NmakeTestGenerator *generator
            = bindNmake(std::string(c.project) + "TARGET = t\nOBJECTS = a.obj\n");
        // Only the link rule's additions: the set-up's clean values go first.
        generator->boundProject()->valuesRef(ProKey("VORN_CLEAN")).clear();
        const std::string text
            = writeText([&](ZTextStream &t) { generator->writeStandardParts(t); });
        // The link rule holds empty lines of its own: up to the dist rule.
        const size_t at = text.find("\n$(DESTDIR_TARGET):");
        const std::string link = text.substr(at, text.find("\ndist:") - at);
        for (const char *part : c.present)
            EXPECT_NE(link.find(part), std::string::npos) << part << "\n" << link;
        for (const char *part : c.absent)
            EXPECT_EQ(link.find(part), std::string::npos) << part << "\n" << link;
        EXPECT_EQ(values(generator, "VORN_CLEAN"), c.clean);
    }
}

TEST_F(NmakeRulesTest, NoBatchWithPrecompiledHeaders)
{
    sandbox.write("stable.h", "#define STABLE 1\n");
    NmakeTestGenerator *generator = bindNmake(std::string(appProject)
        + "CONFIG += no_batch precompile_header precompile_header_c\n"
          "PRECOMPILED_HEADER = stable.h\nOBJECTS_DIR = obj\n");
    expectWindowsGolden(makefile(generator), "nmake/no_batch.mk");
    // The object rules kept their commands.
    EXPECT_NE(values(generator, "VORN_RUN_CXX"), "");
}

TEST_F(NmakeRulesTest, ClashingNamesTurnTheBatchRulesOff)
{
    sandbox.write("src/a.cpp", "int a;\n");
    sandbox.write("lib/a.cpp", "int b;\n");
    // Names that differ in case do not clash.
    sandbox.write("src/B.cpp", "int c;\n");
    sandbox.write("lib/b.cpp", "int d;\n");
    NmakeTestGenerator *generator = bindNmake(
        "TEMPLATE = app\nTARGET = app\nSOURCES = src/a.cpp lib/a.cpp src/B.cpp lib/b.cpp\n"
        "CONFIG -= embed_manifest_exe\n");
    std::string text;
    const std::string warnings = capturedOutput(2, [&] { text = makefile(generator); });
    // The directories are visited in the set's order, which decides who comes first.
    const std::string srcFirst
        = "WARNING: " + path("src/a.cpp") + " conflicts with " + path("lib/a.cpp") + "\n";
    const std::string libFirst
        = "WARNING: " + path("lib/a.cpp") + " conflicts with " + path("src/a.cpp") + "\n";
    const std::string turnedOff
        = "WARNING: Automatically turning off nmake's inference rules. (CONFIG += no_batch)\n";
    EXPECT_TRUE(warnings == srcFirst + turnedOff || warnings == libFirst + turnedOff) << warnings;
    expectWindowsGolden(text, "nmake/clash.mk");
    EXPECT_NE(values(generator, "VORN_RUN_CC"), "");
}

TEST_F(NmakeRulesTest, BatchRulesPerDirectory)
{
    sandbox.write("sub/x.cpp", "int x;\n");
    sandbox.write("gen/y.c", "int y;\n");
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp "
                    "sub\\\\x.cpp\nGENERATED_SOURCES = gen/y.c\n"
                    "OBJECTS_DIR = .\nVORN_RUN_CXX_IMP_BATCH = cl -Fo$@ -Fd$@ @<<\n");
    const std::string text
        = writeText([&](ZTextStream &t) { generator->writeImplicitRulesPart(t); });
    // ".\" as the objects directory reads as none; "$@" is replaced everywhere.
    EXPECT_NE(
        text.find("{sub}.cpp{}.obj::\n\tcl -Fo.\\ -Fd.\\ @<<\n\t$<\n<<\n\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("{gen}.c{}.obj::\n"), std::string::npos) << text;
    EXPECT_NE(text.find("{.}.cpp{}.obj::\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("{main"), std::string::npos) << text;
    EXPECT_EQ(values(generator, "VORN_RUN_CXX") + values(generator, "VORN_RUN_CC"), "");
}

// The project's own folder seen from a shadow build ("..\\s" beside "." for
// the project's folder) is one folder: its files clash with nothing, and the
// batch rules stay.
TEST_F(NmakeRulesTest, OneFolderNamedTwoWaysIsNoClash)
{
    const struct
    {
        const char *sources;
        const char *rule; // a batch rule of the folder as the makefile names it
    } cases[] = {
        { "m.c", "{..\\s}.c{}.obj::" },
        { "m.c ../s/n.c", "{..\\s}.c{}.obj::" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sources);
        VornSandbox tree;
        tree.write("s/s.pro", std::string("TEMPLATE = app\nSOURCES = ") + c.sources + "\n");
        tree.write("s/m.c", "int main(void) { return 0; }\n");
        tree.write("s/n.c", "int n;\n");
        tree.makeDirs("b");
        const VornRun run = tree.run({ "-nocache", "-spec", "win32-msvc", "../s/s.pro" }, {}, "b");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string text = tree.read("b/Makefile");
        EXPECT_NE(text.find(c.rule), std::string::npos) << text;
        EXPECT_NE(text.find("{.}.c{}.obj::"), std::string::npos) << text;
    }
}

TEST_F(NmakeRulesTest, MsvcVersionNumbers)
{
    // The same on every processor: the text is read to the nearest tenth.
    const struct
    {
        const char *value;
        int number;
    } cases[] = {
        { "11.0", 1100 },
        { "12.0", 1200 },
        { "14.0", 1400 },
        { "14.1", 1410 },
        { "14.2", 1420 },
        { "14.29", 1430 },
        { "15.0", 1500 },
        { "16.9", 1690 },
        { "9", 900 },
        { "abc", 800 },
        { "", 800 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        NmakeTestGenerator *generator
            = bindNmake(std::string("TEMPLATE = app\nMSVC_VER = ") + c.value + "\n");
        EXPECT_EQ(generator->msvcVersionNumber(), c.number);
    }
    NmakeTestGenerator *generator = bindNmake("TEMPLATE = app\nunset(MSVC_VER)\n");
    EXPECT_EQ(generator->msvcVersionNumber(), 800);
}

TEST_F(NmakeRulesTest, ResponseListsWrapAtAThousandCharacters)
{
    // The first line fills up to exactly 1001 characters (980 and a blank are
    // followed by a name of 20); a quoted name and one longer than a line follow.
    std::string objects = "OBJECTS = obj/first_000000.obj";
    for (int i = 0; i < 148; ++i) {
        char name[32];
        snprintf(name, sizeof name, " obj/object_%04d.obj", i);
        objects += name;
        if (i == 47)
            objects += " obj/bound_000000.obj";
    }
    objects += " \"obj/with blank.obj\" " + std::string(1200, 'x') + ".obj obj/last.obj\n";
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\n" + objects + "CONFIG -= embed_manifest_exe\n");
    const std::string text = makefile(generator);

    const std::string checker
        = std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/nmake/check_response_list.py";
    const childtest::Outcome outcome = childtest::runInChild([&] {
        execlp("python3", "python3", checker.c_str(), path("Makefile").c_str(), (char *)nullptr);
        return 127;
    });
    if (outcome.exitCode == 127)
        GTEST_SKIP() << "needs python3";
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
    // Lines of the inline file, each line's length, and the names in order.
    EXPECT_EQ(outcome.out, "lines 6\n1001 999 999 20 1204 12\nnames 153\n") << outcome.out;

    // An empty list is one empty line.
    const std::string empty
        = writeText([&](ZTextStream &t) { generator->writeResponseList(t, ProStringList()); });
    EXPECT_EQ(empty, "\n");
}

TEST_F(NmakeRulesTest, LinkerAndLibrarianAcceptTheCommands)
{
    sandbox.write("one.cpp", "int one() { return 1; }\n");
    sandbox.write("two.cpp", "int one();\nint main() { return one() - 1; }\n");
    for (const char *source : { "one.cpp", "two.cpp" }) {
        const childtest::Outcome compiled = msvctools::clangCl({ "-nologo", "-c", "-Zl", source });
        if (compiled.exitCode == 127)
            GTEST_SKIP() << "needs clang";
        ASSERT_EQ(compiled.exitCode, 0) << compiled.out << compiled.err;
    }

    // Runs the command of the rule with the make variables filled in and the
    // inline file written out as a response file.
    const auto runRule
        = [&](const std::string &command, const std::string &variables, const std::string &tool,
              const std::string &fixed, const std::string &target) {
              const size_t inlineStart = command.find("@<<\n");
              EXPECT_NE(inlineStart, std::string::npos) << command;
              std::string head = command.substr(0, inlineStart);
              std::string body = command.substr(inlineStart + 4);
              body = body.substr(0, body.rfind("<<"));
              msvctools::replaceAll(body, "$(LIBS)", "");
              sandbox.write("response.txt", body);
              msvctools::replaceAll(head, variables, tool + " " + fixed);
              msvctools::replaceAll(head, "$(DESTDIR_TARGET)", target);
              std::vector<std::string> args = msvctools::words(head);
              args.erase(args.begin());
              args.push_back("@response.txt");
              return msvctools::run(tool, args);
          };

    // Applications: plain and with the manifest embedded by the linker.
    for (const char *config : { "CONFIG -= embed_manifest_exe\n", "" }) {
        SCOPED_TRACE(config);
        NmakeTestGenerator *generator = bindNmake(
            std::string("TEMPLATE = app\nTARGET = app\nOBJECTS = one.obj two.obj\n") + config);
        const std::string lflags = line(generator, "VORN_LFLAGS");
        const std::string command = writeText([&](ZTextStream &t) {
            generator->writeLinkCommand(t, fromStd(*config ? "" : "/MANIFEST:embed"), ZString());
        });
        const childtest::Outcome linked = runRule(command, "$(LINKER) $(LFLAGS)", "lld-link",
            lflags + " /ENTRY:main /NODEFAULTLIB /SUBSYSTEM:CONSOLE", "app.exe");
        if (linked.exitCode == 127)
            GTEST_SKIP() << "needs lld-link";
        EXPECT_EQ(linked.exitCode, 0) << command << linked.out << linked.err;
        EXPECT_TRUE(sandbox.exists("app.exe"));
        ::unlink(path("app.exe").c_str());
    }

    // A static library through the librarian.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = lib\nTARGET = s\nCONFIG += staticlib\nOBJECTS = one.obj two.obj\n");
    const std::string text = writeText([&](ZTextStream &t) { generator->writeBuildRulesPart(t); });
    std::string command = rule(text, "$(DESTDIR_TARGET):");
    command = command.substr(command.find("\n\t") + 2);
    EXPECT_EQ(
        command, "$(LIBAPP) $(LIBFLAGS) /OUT:$(DESTDIR_TARGET) @<<\n\t  one.obj two.obj\n<<\n");
    const childtest::Outcome archived = runRule(command, "$(LIBAPP) $(LIBFLAGS)", "llvm-lib",
        line(generator, "VORN_LIB").substr(4), "s.lib");
    if (archived.exitCode == 127)
        GTEST_SKIP() << "needs llvm-lib";
    EXPECT_EQ(archived.exitCode, 0) << command << archived.out << archived.err;
    EXPECT_TRUE(sandbox.exists("s.lib"));
}

} // namespace
