// The NMake generator's install commands of the program database, the
// precompiled-header object among the source dependencies, and the compile
// commands with the precompiled-header options spliced in; and the install and
// uninstall rules of names with blanks as the command interpreter reads them.
#include "msvctools.h"
#include "nmakefixture.h"
#include "wineinstalltool.h"

#include "../stagedinstall.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class NmakeCommandsTest : public NmakeFixture
{
protected:
    static std::string install(NmakeTestGenerator *generator, const char *entry)
    {
        return toStd(generator->defaultInstallCommands(fromStd(entry)));
    }

    // The uninstall values joined as the install-rules writer joins them.
    static std::string uninstall(NmakeTestGenerator *generator, const char *entry)
    {
        const ProStringList list
            = generator->boundProject()->values(ProKey(fromStd(std::string(entry) + ".uninstall")));
        return toStd(list.join(ZChar(' ')));
    }

    static std::string dependencies(NmakeTestGenerator *generator, const char *file)
    {
        return toStd(generator->sourceDependencies(fromStd(file)).join(ZChar(' ')));
    }
};

const char appInstall[]
    = "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"";

TEST_F(NmakeCommandsTest, ProgramDatabaseInstall)
{
    // Without debug_info the Windows commands alone.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\ntarget.path = /usr/bin\n");
    EXPECT_EQ(install(generator, "target"), appInstall);
    EXPECT_EQ(
        uninstall(generator, "target"), "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\"");

    // With it, the database follows from the make variable's directory.
    generator = bindNmake("TEMPLATE = app\nTARGET = app\nCONFIG += debug_info\n"
                          "target.path = /usr/bin/\n");
    EXPECT_EQ(install(generator, "target"),
        std::string(appInstall)
            + "\n\t-$(INSTALL_FILE) $(DESTDIR)app.pdb \"$(INSTALL_ROOT)\\usr\\bin\\app.pdb\"");
    EXPECT_EQ(uninstall(generator, "target"),
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\" \n\t "
        "-$(DEL_FILE) \"$(INSTALL_ROOT)\\usr\\bin\\app.pdb\"");

    // DESTDIR and the version extension name the file; blanks are quoted.
    generator = bindNmake("TEMPLATE = lib\nTARGET = d\nCONFIG += shared debug_info\nVERSION = 3.0\n"
                          "DESTDIR = out\ndlltarget.path = \"/opt/my dir\"\n");
    const std::string commands = install(generator, "dlltarget");
    EXPECT_NE(
        commands.find("\n\t-$(INSTALL_FILE) out\\d3.pdb \"$(INSTALL_ROOT)\\opt\\my dir\\d3.pdb\""),
        std::string::npos)
        << commands;
}

TEST_F(NmakeCommandsTest, ProgramDatabaseAndNoDll)
{
    const std::string project = "TEMPLATE = lib\nTARGET = d\nCONFIG += shared debug_info\n"
                                "target.path = /usr/lib\ntarget.CONFIG = no_dll\n"
                                "dlltarget.path = /usr/bin\ndlltarget.CONFIG = no_dll\n"
                                "docs.path = /usr/doc\n";
    NmakeTestGenerator *generator = bindNmake(project);
    // "target" without its DLL gets no database; "dlltarget" ignores no_dll.
    const std::string target = install(generator, "target");
    EXPECT_EQ(target.find(".pdb"), std::string::npos) << target;
    EXPECT_EQ(install(generator, "dlltarget"),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"$(INSTALL_ROOT)\\usr\\bin\\$(TARGET)\""
        "\n\t-$(INSTALL_FILE) $(DESTDIR)d.pdb \"$(INSTALL_ROOT)\\usr\\bin\\d.pdb\"");
    // A set without commands of its own stays without.
    EXPECT_EQ(install(generator, "docs"), "");
    EXPECT_EQ(uninstall(generator, "docs"), "");
}

TEST_F(NmakeCommandsTest, PrecompiledObjectAmongDependencies)
{
    sandbox.write("a.cpp", "int a;\n");
    sandbox.write("b.c", "int b;\n");
    sandbox.write("C.CPP", "int c;\n");
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = a.cpp b.c C.CPP\n"
                    "PRECOMPILED_HEADER = stable.h\n"
                    "CONFIG += precompile_header precompile_header_c\n");
    EXPECT_EQ(dependencies(generator, "a.cpp"), "app_pch.obj");
    // Asked again: the cached list holds it once.
    EXPECT_EQ(dependencies(generator, "a.cpp"), "app_pch.obj");
    EXPECT_EQ(dependencies(generator, "b.c"), "app_pch_c.obj");
    // Extensions compare case-sensitively.
    EXPECT_EQ(dependencies(generator, "C.CPP"), "");

    generator = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = a.cpp\n");
    EXPECT_EQ(dependencies(generator, "a.cpp"), "");
}

TEST_F(NmakeCommandsTest, CompileCommandSplice)
{
    const std::string commands = "VORN_RUN_CXX_IMP = $(CXX) -c -Gm $(CXXFLAGS) -Fo$@ $<\n"
                                 "VORN_RUN_CC_IMP_BATCH = $(CC) -c -Gm $(CFLAGS) -Fo$@ @<<\n"
                                 "VORN_RUN_CXX = -c first -c -clr a-c -c\n"
                                 "VORN_CXXFLAGS = -nologo -Gm -W3\n"
                                 "VORN_CXXFLAGS_RELEASE =\nVORN_CXXFLAGS_WARN_ON =\n"
                                 "VORN_CXXFLAGS_EXCEPTIONS_ON =\n"
                                 "OBJECTS_DIR = obj\n";
    const std::string cxx = "-c -FIstable.h -Yustable.h -Fpobj\\app_pch.pch";
    const std::string c = "-c -FIstable.h -Yustable.h -Fpobj\\app_pch_c.pch";
    const struct
    {
        const char *config;
        const char *variable;
        std::string expected;
    } cases[] = {
        { "precompile_header", "VORN_RUN_CXX_IMP", "$(CXX) " + cxx + "  $(CXXFLAGS) -Fo$@ $<" },
        // Two whole options, and neither -clr nor a-c is one.
        { "precompile_header", "VORN_RUN_CXX", cxx + " first " + cxx + " -clr a-c " + cxx },
        { "precompile_header", "VORN_RUN_CC_IMP_BATCH", "$(CC) -c -Gm $(CFLAGS) -Fo$@ @<<" },
        { "precompile_header", "VORN_CXXFLAGS", "-nologo  -W3" },
        { "precompile_header_c", "VORN_RUN_CC_IMP_BATCH", "$(CC) " + c + "  $(CFLAGS) -Fo$@ @<<" },
        { "precompile_header_c", "VORN_RUN_CXX_IMP", "$(CXX) -c -Gm $(CXXFLAGS) -Fo$@ $<" },
        { "precompile_header_c", "VORN_CXXFLAGS", "-nologo  -W3" },
        { "", "VORN_CXXFLAGS", "-nologo -Gm -W3" },
        { "", "VORN_RUN_CXX_IMP", "$(CXX) -c -Gm $(CXXFLAGS) -Fo$@ $<" },
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.config) + " " + k.variable);
        NmakeTestGenerator *generator
            = bindNmake("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = inc/stable.h\n"
                + commands + "CONFIG += " + k.config + "\n");
        EXPECT_EQ(line(generator, k.variable), k.expected);
    }

    // A header name with a blank is quoted, a file with one too.
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = \"my inc/st able.h\"\n"
                    "PRECOMPILED_DIR = \"pch dir\"\nCONFIG += precompile_header\n");
    EXPECT_EQ(line(generator, "VORN_RUN_CXX"),
        "$(CXX) -c -FI\"st able.h\" -Yu\"st able.h\" -Fp\"pch dir\\app_pch.pch\" $(CXXFLAGS) "
        "$(INCPATH) -Fo$obj $src");
}

TEST_F(NmakeCommandsTest, ClangClAcceptsThePrecompiledHeaderOptions)
{
    sandbox.write("stable.h", "#define STABLE 1\n");
    sandbox.write("a.cpp", "int main() { return STABLE - 1; }\n");
    NmakeTestGenerator *generator
        = bindNmake("TEMPLATE = app\nTARGET = app\nSOURCES = a.cpp\nPRECOMPILED_HEADER = stable.h\n"
                    "CONFIG += precompile_header exceptions\n");
    const std::string flags = line(generator, "VORN_CXXFLAGS") + " -DNDEBUG";
    // Taken before the body is written: the batch rules take its place there.
    std::string compile = line(generator, "VORN_RUN_CXX");

    // The rule that makes the precompiled header, as the makefile has it.
    const std::string body = writeText([&](ZTextStream &t) { generator->writeNmakeBody(t); });
    const size_t at = body.find("\n\t$(CXX) -c -Yc ");
    ASSERT_NE(at, std::string::npos) << body;
    std::string create = body.substr(at + 2, body.find('\n', at + 2) - at - 2);
    EXPECT_EQ(
        create, "$(CXX) -c -Yc -Fpapp_pch.pch -Foapp_pch.obj $(CXXFLAGS) $(INCPATH) -TP stable.h");
    msvctools::replaceAll(create, "$(CXX)", "");
    msvctools::replaceAll(create, "$(CXXFLAGS)", flags);
    msvctools::replaceAll(create, "$(INCPATH)", "");
    childtest::Outcome outcome = msvctools::clangCl(msvctools::words(create));
    if (outcome.exitCode == 127)
        GTEST_SKIP() << "needs clang";
    ASSERT_EQ(outcome.exitCode, 0) << create << "\n" << outcome.out << outcome.err;
    EXPECT_TRUE(sandbox.exists("app_pch.pch"));
    EXPECT_TRUE(sandbox.exists("app_pch.obj"));

    // A source compiled against it by the spliced command.
    EXPECT_EQ(compile.find("$(CXX) -c -FIstable.h -Yustable.h -Fpapp_pch.pch "), size_t(0))
        << compile;
    msvctools::replaceAll(compile, "$(CXX)", "");
    msvctools::replaceAll(compile, "$(CXXFLAGS)", flags);
    msvctools::replaceAll(compile, "$(INCPATH)", "");
    msvctools::replaceAll(compile, "$obj", "a.obj");
    msvctools::replaceAll(compile, "$src", "a.cpp");
    outcome = msvctools::clangCl(msvctools::words(compile));
    ASSERT_EQ(outcome.exitCode, 0) << compile << "\n" << outcome.out << outcome.err;
    EXPECT_TRUE(sandbox.exists("a.obj"));
}

// --- Install rules as the command interpreter reads them ---

// The commands of a line as cmd.exe and the C runtime split them: a new command
// at each "&" outside double quotes, a new word at each blank outside them; a
// double quote opens or closes a quoted part and is dropped, a doubled one inside
// a quoted part stands for itself, and before a quote each pair of backslashes is
// one backslash (an odd one makes the quote a character of the word). A "|", "<",
// ">" or "^" outside quotes would run something else: the line gives no command.
std::vector<std::vector<std::string>> cmdCommands(const std::string &line)
{
    std::vector<std::vector<std::string>> commands(1);
    std::string word;
    bool inWord = false;
    bool quoted = false;
    const auto endWord = [&] {
        if (inWord)
            commands.back().push_back(word);
        word.clear();
        inWord = false;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\') {
            size_t count = 0;
            while (i < line.size() && line[i] == '\\') {
                ++count;
                ++i;
            }
            const bool beforeQuote = i < line.size() && line[i] == '"';
            word.append(beforeQuote ? count / 2 : count, '\\');
            inWord = true;
            if (beforeQuote && count % 2 == 1)
                word += '"';
            else
                --i;
            continue;
        }
        if (c == '"') {
            inWord = true;
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            endWord();
            continue;
        }
        if (!quoted && c == '&') {
            endWord();
            commands.emplace_back();
            continue;
        }
        if (!quoted && (c == '|' || c == '<' || c == '>' || c == '^'))
            return {};
        word += c;
        inWord = true;
    }
    endWord();
    return commands;
}

// The makefile's variables ("NAME = value", a comment cut off), the last
// definition of a name winning, and a text with their references expanded.
class MakefileVariables
{
public:
    explicit MakefileVariables(const std::string &makefile)
    {
        std::istringstream lines(makefile);
        for (std::string line; std::getline(lines, line);) {
            const size_t equals = line.find('=');
            if (line.empty() || line[0] == '\t' || line[0] == '#' || equals == std::string::npos)
                continue;
            std::string name = line.substr(0, equals);
            name.erase(name.find_last_not_of(' ') + 1);
            if (name.find_first_of(" :$") != std::string::npos)
                continue;
            std::string value = line.substr(equals + 1);
            value.erase(0, value.find_first_not_of(' '));
            const size_t comment = value.find(" #");
            if (comment != std::string::npos)
                value.erase(comment);
            values[name] = value;
        }
    }
    void set(const std::string &name, const std::string &value) { values[name] = value; }
    std::string expand(const std::string &text, int depth = 0) const
    {
        std::string result;
        for (size_t i = 0; i < text.size(); ++i) {
            const size_t close = text.find(')', i);
            if (text.compare(i, 2, "$(") != 0 || close == std::string::npos || depth > 8) {
                result += text[i];
                continue;
            }
            const auto found = values.find(text.substr(i + 2, close - i - 2));
            if (found != values.end())
                result += expand(found->second, depth + 1);
            i = close;
        }
        return result;
    }

private:
    std::map<std::string, std::string> values;
};

// The command lines of a rule of the makefile, without their "-" and "@".
std::vector<std::string> ruleCommands(const std::string &makefile, const std::string &rule)
{
    std::vector<std::string> commands;
    const size_t head = makefile.find("\n" + rule + ":");
    if (head == std::string::npos)
        return commands;
    std::istringstream lines(makefile.substr(makefile.find('\n', head + 1) + 1));
    for (std::string line; std::getline(lines, line) && !line.empty() && line[0] == '\t';) {
        line.erase(0, line.find_first_not_of("\t -@"));
        commands.push_back(line);
    }
    return commands;
}

// An application and a DLL whose names and destinations hold blanks, with a
// further install set and the library's meta files, through the program: the
// install and uninstall rules as goldens; then every command as cmd.exe reads it,
// $(INSTALL_ROOT) set to a folder with a blank. Each copy names its source and
// its destination as one word each, the destination below the root; uninstall
// deletes exactly the copied files and nothing else. The destination of the
// target once put the quoted $(TARGET) inside quotes of its own
// ("...\My App\"My App.exe""), which the interpreter read as two words.
TEST_F(NmakeCommandsTest, InstallRulesOfNamesWithBlanks)
{
    const struct
    {
        const char *folder;
        const char *project;
        const char *golden;
        std::set<std::string> installed; // below the root
    } cases[] = {
        { "app",
            "TEMPLATE = app\nTARGET = \"My App\"\nSOURCES = main.cpp\n"
            "target.path = \"C:/Program Files/My App\"\n"
            "docs.path = \"C:/Program Files/My App/doc\"\ndocs.files = \"read me.txt\"\n"
            "INSTALLS += target docs\n",
            "nmake/install_app_with_blanks.mk",
            { "C:\\stage dir\\Program Files\\My App\\My App.exe",
                "C:\\stage dir\\Program Files\\My App\\doc\\read me.txt" } },
        { "lib",
            "TEMPLATE = lib\nCONFIG += dll create_prl create_pc debug_info\nTARGET = \"My Lib\"\n"
            "SOURCES = main.cpp\ntarget.path = \"C:/Program Files/My Lib\"\n"
            "dlltarget.path = \"C:/Program Files/My Lib/bin\"\nINSTALLS += target dlltarget\n",
            "nmake/install_lib_with_blanks.mk",
            { "C:\\stage dir\\Program Files\\My Lib\\My Lib.prl",
                "C:\\stage dir\\Program Files\\My Lib\\My Lib.pc",
                "C:\\stage dir\\Program Files\\My Lib\\My Lib.lib",
                "C:\\stage dir\\Program Files\\My Lib\\My Lib.dll",
                "C:\\stage dir\\Program Files\\My Lib\\My Lib.pdb",
                "C:\\stage dir\\Program Files\\My Lib\\bin\\My Lib.dll",
                "C:\\stage dir\\Program Files\\My Lib\\bin\\My Lib.pdb" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = c.folder;
        sandbox.write(folder + "/main.cpp", "int main() { return 0; }\n");
        sandbox.write(folder + "/read me.txt", "read me\n");
        sandbox.write(folder + "/p.pro", c.project);
        const VornRun run = sandbox.run(
            { "-nocache", "-spec", mkspecsDir() + "/win32-msvc", "p.pro" }, {}, folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string makefile = sandbox.read(folder + "/Makefile");
        const size_t install = makefile.find("####### Install");
        ASSERT_NE(install, std::string::npos) << makefile;
        expectWindowsGolden(makefile.substr(install), c.golden);

        MakefileVariables variables(makefile);
        variables.set("INSTALL_ROOT", "\\stage dir");
        // The program's own install command, by its path.
        const std::string zinstall = cmdCommands(variables.expand("$(ZINSTALL)")).front().front();
        std::set<std::string> copied;
        std::set<std::string> deleted;
        std::set<std::string> madeDirectories;
        std::string rules;
        for (size_t at = makefile.find("\ninstall_"); at != std::string::npos;
             at = makefile.find("\ninstall_", at + 1))
            rules += makefile.substr(at + 1, makefile.find(':', at) - at - 1) + " ";
        std::istringstream names(rules);
        for (std::string rule; names >> rule;) {
            for (const bool uninstalling : { false, true }) {
                const std::string name = uninstalling ? "un" + rule : rule;
                for (const std::string &line : ruleCommands(makefile, name)) {
                    const std::string expanded = variables.expand(line);
                    const auto commands = cmdCommands(expanded);
                    ASSERT_FALSE(commands.empty()) << name << ": " << expanded;
                    const std::vector<std::string> &words = commands.front();
                    ASSERT_FALSE(words.empty()) << name << ": " << expanded;
                    if (words[0] == zinstall && words.size() == 5 && words[3] == "-remove-empty") {
                        EXPECT_TRUE(uninstalling) << name << ": " << expanded;
                        EXPECT_EQ(madeDirectories.count(words[4]), 1u) << name << ": " << expanded;
                    } else if (words[0] == "copy" || words[0] == zinstall) {
                        ASSERT_EQ(words.size(), words[0] == "copy" ? 4u : 5u)
                            << name << ": " << expanded;
                        copied.insert(words.back());
                    } else if (words[0] == "del") {
                        ASSERT_EQ(words.size(), 2u) << name << ": " << expanded;
                        deleted.insert(words.back());
                    } else if (words[0] == "if") {
                        ASSERT_EQ(commands.size(), 2u) << name << ": " << expanded;
                        ASSERT_EQ(words.size(), 6u) << name << ": " << expanded;
                        EXPECT_EQ(words[3], words[5]) << name << ": " << expanded;
                        madeDirectories.insert(words[3]);
                    } else {
                        ADD_FAILURE() << name << ": " << expanded;
                    }
                }
            }
        }
        EXPECT_EQ(copied, c.installed);
        EXPECT_EQ(deleted, c.installed);
    }
}

// A target of the NMake makefile in the folder (below the sandbox), the
// folder's stage as the install root: each line of the rules it names, in their
// order, runs through wine's interpreter by the command-line rules, as NMake runs
// a command. It succeeds when every line does and says nothing.
std::function<bool(const std::string &, std::string *)> nmakeLinesOf(
    VornSandbox &sandbox, const std::string &folder)
{
    return [&sandbox, folder](const std::string &target, std::string *output) {
        const std::string makefile = sandbox.read(folder + "/Makefile");
        MakefileVariables variables(makefile);
        variables.set("INSTALL_ROOT", winecmd::windowsPath(sandbox.dir + "/" + folder + "-stage"));
        variables.set("ZINSTALL", wineinstall::toolCommand());
        variables.set("ZINSTALL_PROGRAM", wineinstall::toolCommand() + " -exe");
        const size_t head = makefile.find("\n" + target + ":");
        if (head == std::string::npos)
            return false;
        const size_t start = head + target.size() + 2;
        std::istringstream rules(makefile.substr(start, makefile.find('\n', start) - start));
        output->clear();
        bool succeeded = true;
        for (std::string rule; rules >> rule;) {
            if (rule.compare(0, target.size() + 1, target + "_") != 0)
                continue;
            for (const std::string &line : ruleCommands(makefile, rule)) {
                const std::string expanded = variables.expand(line);
                const winecmd::Result result
                    = wineinstall::runLine(sandbox, folder, expanded, false);
                *output += expanded + "\n" + result.output.substr(0, 2000);
                // A line that fails without a word (wine that could not start it)
                // still says how it ended.
                if (result.exitCode != 0)
                    *output += "(exit code " + std::to_string(result.exitCode) + ")\n";
                succeeded = succeeded && result.exitCode == 0 && result.output.empty();
            }
        }
        return succeeded;
    };
}

// The install sets of every kind of name through the NMake makefile. Uninstall
// once ran "del" on the installed folder and on the pattern's name in the
// destination ("del ...\*.h" took every header there), and "rmdir" on every
// destination, which said it was not empty where the user's files are.
TEST_F(NmakeCommandsTest, InstallSetsThroughTheInterpreter)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    checkInstallSets(
        sandbox, "sets", { "-spec", mkspecsDir() + "/win32-msvc" }, nmakeLinesOf(sandbox, "sets"));
}

// The pkgconfig folder goes with the library's uninstall, without a word of the
// destination that still holds the user's file. The library is written as if it
// had been built.
TEST_F(NmakeCommandsTest, LibraryMetaFoldersGoWhenEmpty)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    checkLibraryMetaFolders(
        sandbox, "lib", { "-spec", mkspecsDir() + "/win32-msvc" },
        [&] {
            sandbox.write("lib/greet.lib", "library\n");
            return true;
        },
        nmakeLinesOf(sandbox, "lib"));
}

} // namespace
