// The standard body of Windows makefiles: the golden of a near-empty project,
// the label lines and their edge cases, the destination directory and
// DEST_TARGET, the copies to DLLDESTDIR, the dist rule, and the clean rules with
// their delete commands batched under the command-line limit (checked again by
// a Python script that recomputes them from the makefile). Then make dist of the
// MinGW (both forms) and NMake makefiles run by GNU make, the shell and wine's
// command interpreter with zip.
#include "win32fixture.h"
#include "winecmd.h"

#include "../../childprocess.h"
#include "../stagedinstall.h"

#include <map>
#include <set>
#include <vector>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// The line that begins with the label, without its end; "(none)" when missing.
std::string line(const std::string &text, const std::string &label)
{
    size_t at = text.compare(0, label.size(), label) == 0 ? 0 : text.find("\n" + label);
    if (at == std::string::npos)
        return "(none)";
    if (at != 0)
        ++at;
    return text.substr(at, text.find('\n', at) - at);
}

class Win32OutputTest : public Win32Fixture
{
protected:
    // The generator bound to the project with the base set-up run too.
    Win32TestGenerator *bindFull(
        const std::string &text, const std::function<void(VornProject *)> &adjust = nullptr)
    {
        return bindWin32(text, adjust, [](Win32TestGenerator *g) { g->baseInit = true; });
    }

    std::string standardParts(Win32TestGenerator *generator)
    {
        return writeText([&](ZTextStream &t) { generator->writeStandardParts(t); });
    }
};

TEST_F(Win32OutputTest, StandardPartsOfANearlyEmptyProject)
{
    useSpec("win32-msvc");
    Win32TestGenerator *generator = bindFull("TEMPLATE = app\nTARGET = app\n");
    const std::string text = writeFile(
        generator, [&](ZTextStream &t) { generator->writeStandardParts(t); }, "Makefile");
    expectWindowsGolden(text, "win32/standard_parts.mk");
    EXPECT_EQ(values(generator, "DEST_TARGET"), "[app.exe]");
}

TEST_F(Win32OutputTest, LabelLines)
{
    const struct
    {
        const char *name;
        const char *project;
        std::vector<const char *> lines;
    } cases[] = {
        { "empty flags", "VORN_CFLAGS =\nVORN_CFLAGS_RELEASE =\nVORN_CFLAGS_WARN_ON =\n",
            { "CFLAGS        =  $(DEFINES)" } },
        { "exported and own defines", "PRL_EXPORT_DEFINES = A B\nDEFINES = C\n",
            { "DEFINES       = -DA -DB -DC" } },
        { "own defines", "DEFINES = C D\n", { "DEFINES       = -DC -DD" } },
        { "no defines", "DEFINES =\n", { "DEFINES       = " } },
        { "default type and interface generators", "",
            { "TYPGEN        = typgen", "IDL           = midl" } },
        { "spec's generators", "VORN_TYPGEN = tg -x\nVORN_IDL = myidl\n",
            { "TYPGEN        = tg -x", "IDL           = myidl" } },
        { "definition and resource files", "DEF_FILE = defs.def\nRES_FILE = a.res b.res\n",
            { "DEF_FILE      = defs.def", "RES_FILE      = a.res b.res" } },
        { "object directory with a backslash", "OBJECTS_DIR = obj\\\\\n",
            { "OBJECTS_DIR   = obj" } },
        { "object directory with two backslashes", "OBJECTS_DIR = obj\\\\\\\\\n",
            { "OBJECTS_DIR   = obj\\" } },
        { "object directory unset", "", { "OBJECTS_DIR   = . " } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Win32TestGenerator *generator
            = bindWin32(std::string("TEMPLATE = app\nTARGET = app\n") + c.project);
        const std::string text = standardParts(generator);
        for (const char *expected : c.lines) {
            const std::string label = std::string(expected).substr(0, 16);
            EXPECT_EQ(line(text, label), expected) << text;
        }
    }

    // One empty value counts as set.
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\n", [](VornProject *project) {
        setValues(project, "OBJECTS_DIR", { ZString(ZLatin1String("")) });
    });
    EXPECT_TRUE(contains(standardParts(generator), "\nOBJECTS_DIR   = \n"));

    // Paths with blanks are quoted.
    generator = bindWin32("TEMPLATE = app\n", [](VornProject *project) {
        setValues(project, "OBJECTS_DIR", { fromStd("my obj\\") });
        setValues(project, "DEF_FILE", { fromStd("my defs.def") });
    });
    const std::string text = standardParts(generator);
    EXPECT_EQ(line(text, "OBJECTS_DIR   = "), "OBJECTS_DIR   = \"my obj\"");
    EXPECT_EQ(line(text, "DEF_FILE      = "), "DEF_FILE      = \"my defs.def\"");
}

TEST_F(Win32OutputTest, DestinationDirectoryAndTarget)
{
    useSpec("win32-msvc");
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\nTARGET = app\nDESTDIR = out/sub/\n");
    std::string text = standardParts(generator);
    EXPECT_TRUE(contains(text,
        "\nDESTDIR        = out\\sub\\ #avoid trailing-slash linebreak\n"
        "TARGET         = app.exe\n"
        "DESTDIR_TARGET = out\\sub\\app.exe\n"))
        << text;
    EXPECT_EQ(values(generator, "DEST_TARGET"), "[out\\sub\\app.exe]");

    generator = bindWin32("TEMPLATE = app\n",
        [](VornProject *project) { setValues(project, "TARGET", { fromStd("my app") }); });
    text = standardParts(generator);
    EXPECT_TRUE(contains(text,
        "\nDESTDIR        =  #avoid trailing-slash linebreak\n"
        "TARGET         = \"my app.exe\"\n"
        "DESTDIR_TARGET = \"my app.exe\"\n"))
        << text;
}

TEST_F(Win32OutputTest, CopiesToDllDestinationsAndTheResourceRule)
{
    const std::string project = "TARGET = foo\nDLLDESTDIR = bin a/../b\nRC_FILE = foo.rc\n";
    Win32TestGenerator *generator = bindWin32("TEMPLATE = lib\nCONFIG += shared\n" + project);
    std::string text = standardParts(generator);
    // The copies continue the (here empty) build rules; then an empty line and
    // the resource rule.
    EXPECT_TRUE(contains(text,
        "####### Build rules\n\n"
        "\t-$(COPY_FILE) $(DESTDIR_TARGET) bin\n"
        "\t-$(COPY_FILE) $(DESTDIR_TARGET) b\n"
        "\nfoo_res.o: foo.rc\n"))
        << text;

    generator = bindWin32("TEMPLATE = lib\nCONFIG += staticlib\n" + project);
    text = standardParts(generator);
    EXPECT_FALSE(contains(text, "$(COPY_FILE)")) << text;

    // aux: nothing between the build rules and the regeneration rules.
    generator = bindWin32("TEMPLATE = aux\nCONFIG += shared\n" + project);
    text = standardParts(generator);
    EXPECT_FALSE(contains(text, "$(COPY_FILE)")) << text;
    EXPECT_FALSE(contains(text, "foo_res.o: foo.rc")) << text;
    const size_t rules = text.find("####### Build rules\n\n");
    ASSERT_NE(rules, std::string::npos);
    EXPECT_NE(text.substr(rules + 21, 1), "\n") << text.substr(rules, 80);
}

TEST_F(Win32OutputTest, DistRule)
{
    for (const char *file : { "main.cpp", "form.ui", "missing.ui", "form.ui.h", "x.in", "y z.in" })
        sandbox.write(file, "");
    // The command line named another project (the subdirs project of "-r", say).
    Option::projectFiles = ZStringList(fromStd("../top.pro"));
    Win32TestGenerator *generator
        = bindFull("TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\nHEADERS = a.h b.h\n"
                   "FORMS = form.ui missing.ui\nTRANSLATIONS = app_de.ts\n"
                   "VORN_EXTRA_COMPILERS = gen\ngen.input = GEN_INPUTS\n"
                   "gen.output = ${VORN_FILE_IN_BASE}.out\ngen.commands = gen ${VORN_FILE_IN}\n",
            [](VornProject *project) {
                setValues(project, "GEN_INPUTS", { fromStd("x.in"), fromStd("y z.in") });
            });
    const std::string text = standardParts(generator);
    EXPECT_TRUE(contains(text, "\nDIST          =  a.h \\\n\t\tb.h main.cpp\n")) << text;
    // An earlier archive goes first; then the project file, the header of the form
    // that has one, the translations and the extra compiler's inputs; not the
    // spec and feature files the project read, which are the installation's.
    EXPECT_TRUE(contains(text,
        "dist:\n\tif exist app.zip $(DEL_FILE) app.zip\n"
        "\t$(ZIP) app.zip $(SOURCES) $(DIST) p.pro form.ui.h app_de.ts x.in \"y z.in\" \n\n"))
        << text;
}

TEST_F(Win32OutputTest, CleanRules)
{
    useSpec("win32-msvc");
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\nTARGET = app\n");
    std::string text = writeText([&](ZTextStream &t) { generator->writeCleanRules(t); });
    EXPECT_EQ(text,
        "clean: compiler_clean \n\n"
        "distclean: clean \n\t-$(DEL_FILE) $(DESTDIR_TARGET)\n\n");

    generator = bindWin32("TEMPLATE = app\nTARGET = app\nCLEAN_DEPS = a b\nDISTCLEAN_DEPS = c\n"
                          "OBJECTS = o1.obj\nVORN_CLEAN = x/../y.pdb\nVORN_DISTCLEAN = $(HOME)/z\n",
        [](VornProject *project) { setValues(project, "CLEAN_FILES", { fromStd("a b.res") }); });
    Option::outputFile.setFileName(fromStd("Makefile.Release"));
    text = writeText([&](ZTextStream &t) { generator->writeCleanRules(t); });
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    std::string homeFixed = home;
    makefilefixture::replaceAll(homeFixed, "/", "\\");
    EXPECT_EQ(text,
        // One batch per variable.
        "clean: compiler_clean a b\n\t-$(DEL_FILE) o1.obj\n\t-$(DEL_FILE) y.pdb\n"
        "\t-$(DEL_FILE) \"a b.res\"\n\n"
        "distclean: clean c\n\t-$(DEL_FILE) "
            + homeFixed
            + "\\z\n"
              "\t-$(DEL_FILE) $(DESTDIR_TARGET)\n"
              "\t-$(DEL_FILE) Makefile.Release\n\n");
}

// 300 objects of 10 characters: 185 fit under the limit, 115 follow.
TEST_F(Win32OutputTest, DeleteCommandsAreBatchedUnderTheLimit)
{
    std::string objects = "OBJECTS =";
    for (int i = 0; i < 300; ++i) {
        char name[24];
        snprintf(name, sizeof name, " o%05d.obj", i);
        objects += name;
    }
    useSpec("win32-msvc");
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\nTARGET = app\n" + objects + "\n");
    const std::string text = writeFile(
        generator, [&](ZTextStream &t) { generator->writeStandardParts(t); }, "Makefile");

    const size_t clean = text.find("\nclean: compiler_clean \n");
    ASSERT_NE(clean, std::string::npos);
    const std::string first = line(text.substr(clean + 24), "\t-$(DEL_FILE)");
    EXPECT_EQ(first.size(), size_t(1 + 2047)) << first;
    EXPECT_EQ(first.substr(first.size() - 11), " o00184.obj");
    const std::string rest = text.substr(clean + 24 + first.size() + 1);
    const std::string second = line(rest, "\t-$(DEL_FILE)");
    EXPECT_EQ(second.substr(0, 25), "\t-$(DEL_FILE) o00185.obj ");
    EXPECT_EQ(second.size(), size_t(1 + 12 + 115 * 11));

    // The Python checker recomputes the commands from the makefile's OBJECTS.
    const std::string checker
        = std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/win32/check_delete_batches.py";
    const childtest::Outcome outcome = childtest::runInChild([&] {
        execlp("python3", "python3", checker.c_str(), path("Makefile").c_str(), (char *)nullptr);
        return 127;
    });
    if (outcome.exitCode == 127)
        GTEST_SKIP() << "needs python3";
    EXPECT_EQ(outcome.exitCode, 0) << outcome.out << outcome.err;
    EXPECT_EQ(outcome.out, "2047 185\n1277 115\n");

    // One command per file when asked.
    generator = bindWin32(
        "TEMPLATE = app\nTARGET = app\nCONFIG += no_delete_multiple_files\n" + objects + "\n");
    const std::string single = writeText([&](ZTextStream &t) { generator->writeCleanRules(t); });
    size_t commands = 0;
    for (size_t at = single.find("\t-$(DEL_FILE) o"); at != std::string::npos;
         at = single.find("\t-$(DEL_FILE) o", at + 1))
        ++commands;
    EXPECT_EQ(commands, size_t(300));
}

TEST_F(Win32OutputTest, LongNameStandsInACommandOfItsOwn)
{
    const std::string longName(2100, 'x');
    Win32TestGenerator *generator
        = bindWin32("TEMPLATE = app\nTARGET = app\nOBJECTS = a.o b.o " + longName + " c.o\n");
    const std::string text = writeText([&](ZTextStream &t) { generator->writeCleanRules(t); });
    EXPECT_TRUE(contains(text,
        "clean: compiler_clean \n\t-$(DEL_FILE) a.o b.o\n\t-$(DEL_FILE) " + longName
            + "\n\t-$(DEL_FILE) c.o\n\n"))
        << text.substr(0, 200);
}

// --- make dist run by make and the command interpreter ---

// The text of the file, empty when it cannot be read.
// The dist rule's commands of an NMake makefile, one a line, as NMake runs them:
// its macros expanded (the last definition of each, ZIP as given), "$$" read as
// "$", and a leading "-" (ignore a failure) taken off.
std::vector<std::string> nmakeDistCommands(const std::string &makefile, const std::string &zip)
{
    std::map<std::string, std::string> variables;
    std::vector<std::string> commands;
    std::istringstream lines(makefile);
    std::string text;
    bool inRule = false;
    while (std::getline(lines, text)) {
        while (!text.empty() && text.back() == '\\') {
            std::string next;
            if (!std::getline(lines, next))
                break;
            text.back() = ' ';
            text += next;
        }
        if (inRule && !text.empty() && text[0] == '\t') {
            commands.push_back(text.substr(text[1] == '-' ? 2 : 1));
            continue;
        }
        inRule = text == "dist:";
        const size_t equals = text.find('=');
        if (equals == std::string::npos || text.empty() || text[0] == '\t' || text[0] == '#')
            continue;
        std::string name = text.substr(0, equals);
        name.erase(name.find_last_not_of(' ') + 1);
        const size_t start = text.find_first_not_of(" \t", equals + 1);
        variables[name] = start == std::string::npos ? "" : text.substr(start);
    }
    variables["ZIP"] = zip;
    for (std::string &command : commands) {
        std::string expanded;
        for (size_t i = 0; i < command.size(); ++i) {
            if (command.compare(i, 2, "$$") == 0) {
                expanded += '$';
                ++i;
            } else if (command.compare(i, 2, "$(") == 0) {
                const size_t end = command.find(')', i);
                expanded += variables[command.substr(i + 2, end - i - 2)];
                i = end;
            } else {
                expanded += command[i];
            }
        }
        command = expanded;
    }
    return commands;
}

// Where a stand-in for zip, a Windows program, writes the arguments it is given
// (as the program's own start-up code splits its command line), one a line, to
// "zip-arguments.txt" in its folder of work; empty when it cannot be built.
std::string zipStandIn(const std::string &folder)
{
    const std::string source = folder + "/zip.c";
    const std::string program = folder + "/zip.exe";
    FILE *file = fopen(source.c_str(), "w");
    if (!file)
        return std::string();
    fputs("#include <stdio.h>\n"
          "int main(int argc, char **argv)\n"
          "{\n"
          "    FILE *out = fopen(\"zip-arguments.txt\", \"w\");\n"
          "    for (int i = 1; i < argc; ++i)\n"
          "        fprintf(out, \"%s\\n\", argv[i]);\n"
          "    return fclose(out) != 0;\n"
          "}\n",
        file);
    fclose(file);
    std::string output;
    if (!commandOutput("x86_64-w64-mingw32-gcc -o " + shellQuoted(program) + " "
                + shellQuoted(source) + " 2>&1",
            &output))
        return std::string();
    return program;
}

// Runs zip in the folder with the arguments the stand-in recorded there, with
// "/" for each "\": the archive the command line would have made.
bool zipWithRecordedArguments(const std::string &dir, std::string *output)
{
    std::string command = "cd " + shellQuoted(dir) + " && zip";
    std::istringstream arguments(fstest::readFile(dir + "/zip-arguments.txt"));
    std::string argument;
    while (std::getline(arguments, argument)) {
        // The program wrote its lines in text mode, ended by "\r\n".
        if (!argument.empty() && argument.back() == '\r')
            argument.pop_back();
        for (char &c : argument)
            c = c == '\\' ? '/' : c;
        command += " " + shellQuoted(argument);
    }
    unlink((dir + "/zip-arguments.txt").c_str());
    return commandOutput(command + " 2>&1", output);
}

// The files of the archive, one a line, sorted (read through a plain name: zip's
// own tools take "[" in an archive's name for a pattern).
std::string zipEntries(const std::string &dir, const std::string &archive)
{
    std::string output;
    commandOutput("cd " + shellQuoted(dir) + " && cp -- " + shellQuoted(archive)
            + " ../listed.zip && unzip -Z1 ../listed.zip | LC_ALL=C sort; rm -f ../listed.zip",
        &output);
    return output;
}

// The dist rule's command lines in the build folder for a form run through the
// command interpreter (runner 1: expanded by GNU make, for the batch rules;
// runner 2: NMake's), zip named by the stand-in.
std::vector<std::string> distCommands(
    const std::string &dir, int runner, const std::string &standIn)
{
    if (runner == 2)
        return nmakeDistCommands(
            fstest::readFile(dir + "/Makefile"), winecmd::windowsPath(standIn));
    std::string lines;
    EXPECT_TRUE(commandOutput("cd " + shellQuoted(dir) + " && make -s -n dist "
            + shellQuoted("ZIP=" + winecmd::windowsPath(standIn)),
        &lines))
        << lines;
    std::vector<std::string> commands;
    std::istringstream split(lines);
    for (std::string line; std::getline(split, line);)
        commands.push_back(line);
    return commands;
}

// One of those lines, run as the form's make would run it.
winecmd::Result runDistLine(const std::string &dir, int runner, const std::string &line)
{
    return runner == 1 ? winecmd::runBatchLine(dir, line) : winecmd::runLine(dir, line);
}

// make dist of a Windows makefile packs the project's files into the archive
// named after the target, and into no other file: a "[" that the shell took for a
// pattern (the archive went into a user's "prog1.zip"), a blank that split the
// name ("my.zip" made and "prog.zip" packed), backquotes and a project file
// named "p$(shell ...).pro" that ran commands, a leading "-" that zip read as an
// option. A DISTFILES pattern stands for its files, which the archive holds (it
// once reached zip as the pattern, which matched nothing). The MinGW makefile
// for a POSIX shell runs under GNU make; the one for the command interpreter is
// expanded by GNU make and run as the line of a batch file, and the NMake one as
// a command line, through wine's interpreter, with a stand-in for zip whose
// arguments zip then gets.
TEST(Win32DistTest, ArchiveNamesTheTargetsZipAndHoldsTheMatchedFiles)
{
    if (!haveTool("make") || !haveTool("zip") || !haveTool("unzip"))
        GTEST_SKIP() << "GNU make, zip or unzip is not installed";
    VornSandbox sandbox;
    const std::string posixSpec = std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-g++-posix";
    const struct
    {
        const char *form;
        const char *spec;
        int runner; // 0: GNU make and the shell, 1: the batch rules, 2: the command line
    } forms[] = {
        { "mingw sh", "posix", 0 },
        { "mingw cmd", "win32-g++", 1 },
        { "nmake", "win32-msvc", 2 },
    };
    const struct
    {
        const char *projectFile;
        const char *target; // the TARGET line, or none
        const char *archive;
        std::vector<const char *> bystanders;
    } names[] = {
        { "p.pro", "TARGET = prog\\[1\\]", "prog[1].zip", { "prog1.zip" } },
        { "p.pro", "TARGET = \"my prog\"", "my prog.zip", { "my.zip", "prog.zip" } },
        { "p.pro", "TARGET = \"a`touch made`b\"", "a`touch made`b.zip", { "ab.zip" } },
        { "p.pro", "TARGET = -x", "-x.zip", {} },
        { "p$(shell touch made).pro", nullptr, "p$(shell touch made).zip", {} },
    };
    std::string standIn;
    std::string wineReason = winecmd::unavailableReason();
    int index = 0;
    for (const auto &form : forms) {
        if (form.runner != 0) {
            if (!wineReason.empty())
                continue;
            if (standIn.empty())
                standIn = zipStandIn(sandbox.root);
            ASSERT_FALSE(standIn.empty()) << "the stand-in for zip does not build";
        }
        for (const auto &name : names) {
            SCOPED_TRACE(std::string(form.form) + ": " + name.archive);
            const std::string folder = "d" + std::to_string(index++);
            const std::string dir = sandbox.dir + "/" + folder;
            sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
            sandbox.write(folder + "/docs/a.txt", "a\n");
            sandbox.write(folder + "/docs/b c.txt", "b\n");
            for (const char *bystander : name.bystanders)
                sandbox.write(folder + "/" + bystander, "the user's file\n");
            sandbox.write(folder + "/" + name.projectFile,
                std::string("TEMPLATE = app\nSOURCES = main.cpp\nDISTFILES = docs/*\n")
                    + (name.target ? name.target : "") + "\n");
            const VornRun run = sandbox.run(
                { "-nocache", "-spec", std::string(form.spec) == "posix" ? posixSpec : form.spec,
                    name.projectFile },
                {}, folder);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            // An archive of an earlier dist, holding a file the project no longer
            // lists: the new one holds none of it.
            sandbox.write(folder + "/gone.txt", "gone\n");
            std::string zipped;
            ASSERT_TRUE(commandOutput("cd " + shellQuoted(dir) + " && zip -q "
                    + shellQuoted("./" + std::string(name.archive)) + " gone.txt && rm gone.txt",
                &zipped))
                << zipped;
            const std::set<std::string> before = entriesBelow(dir);

            std::string output;
            if (form.runner == 0) {
                EXPECT_TRUE(runMake(dir, "dist", &output)) << output;
            } else {
                const std::vector<std::string> commands = distCommands(dir, form.runner, standIn);
                ASSERT_FALSE(commands.empty());
                for (const std::string &line : commands) {
                    const winecmd::Result ran = runDistLine(dir, form.runner, line);
                    EXPECT_EQ(ran.exitCode, 0) << line << "\n" << ran.output;
                    EXPECT_EQ(ran.output, "") << line;
                }
                EXPECT_TRUE(zipWithRecordedArguments(dir, &output)) << commands.back() << "\n"
                                                                    << output;
            }
            EXPECT_EQ(zipEntries(dir, name.archive),
                "docs/a.txt\ndocs/b c.txt\nmain.cpp\n" + std::string(name.projectFile) + "\n")
                << output;
            EXPECT_EQ(entriesBelow(dir), before) << output;
            for (const char *bystander : name.bystanders)
                EXPECT_EQ(sandbox.read(folder + "/" + bystander), "the user's file\n") << bystander;
        }
    }
    if (!wineReason.empty())
        GTEST_SKIP() << "the command-interpreter forms did not run: " << wineReason;
}

// In a build beside the sources, make dist packs the project's files under the
// names they have in its folder: the sources, the headers and a DISTFILES pattern
// the project wrote, the project file. Named from the build folder they were not
// found ("docs/*", "h.h") or went in as "../src/main.cpp", which unpacks outside
// the archive's folder.
TEST(Win32DistTest, ShadowBuildPacksTheProjectsFilesFromItsFolder)
{
    if (!haveTool("make") || !haveTool("zip") || !haveTool("unzip"))
        GTEST_SKIP() << "GNU make, zip or unzip is not installed";
    VornSandbox sandbox;
    const std::string posixSpec = std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-g++-posix";
    const struct
    {
        const char *form;
        const char *spec;
        int runner; // 0: GNU make and the shell, 1: the batch rules, 2: the command line
    } forms[] = {
        { "mingw sh", "posix", 0 },
        { "mingw cmd", "win32-g++", 1 },
        { "nmake", "win32-msvc", 2 },
    };
    const std::string wineReason = winecmd::unavailableReason();
    std::string standIn;
    int index = 0;
    for (const auto &form : forms) {
        if (form.runner != 0) {
            if (!wineReason.empty())
                continue;
            if (standIn.empty())
                standIn = zipStandIn(sandbox.root);
            ASSERT_FALSE(standIn.empty()) << "the stand-in for zip does not build";
        }
        SCOPED_TRACE(form.form);
        const std::string tree = "t" + std::to_string(index++);
        const std::string source = sandbox.dir + "/" + tree + "/src";
        const std::string build = sandbox.dir + "/" + tree + "/build";
        sandbox.write(tree + "/src/main.cpp", "int main() { return 0; }\n");
        sandbox.write(tree + "/src/h.h", "\n");
        sandbox.write(tree + "/src/docs/a.txt", "a\n");
        sandbox.write(tree + "/src/docs/b c.txt", "b\n");
        sandbox.write(tree + "/src/p.pro",
            "TEMPLATE = app\nSOURCES = main.cpp\nHEADERS = h.h\nDISTFILES = docs/*\n");
        sandbox.makeDirs(tree + "/build");
        const VornRun run = sandbox.run(
            { "-nocache", "-spec", std::string(form.spec) == "posix" ? posixSpec : form.spec,
                "../src/p.pro" },
            {}, tree + "/build");
        ASSERT_EQ(run.exitCode, 0) << run.err;

        std::string output;
        if (form.runner == 0) {
            EXPECT_TRUE(runMake(build, "dist", &output)) << output;
        } else {
            for (const std::string &line : distCommands(build, form.runner, standIn)) {
                const winecmd::Result ran = runDistLine(build, form.runner, line);
                EXPECT_EQ(ran.exitCode, 0) << line << "\n" << ran.output;
            }
            // The stand-in ran in the project's folder, where zip runs.
            EXPECT_TRUE(zipWithRecordedArguments(source, &output)) << output;
        }
        EXPECT_EQ(zipEntries(build, "p.zip"), "docs/a.txt\ndocs/b c.txt\nh.h\nmain.cpp\np.pro\n")
            << output;
    }
    if (!wineReason.empty())
        GTEST_SKIP() << "the command-interpreter forms did not run: " << wineReason;
}

} // namespace
