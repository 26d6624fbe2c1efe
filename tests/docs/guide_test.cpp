// The examples of the user's guide (docs/*.md), each run by the real program in a
// fresh temporary directory and compared with what the guide shows, so that the
// guide cannot drift from the program.
//
// An example is made of fenced blocks, in the order they stand on a page:
// - a file: a block whose info string has a second word, the file's path
//   ("```cpp src/main.cpp"); a "```pro" block without one is the file demo.pro;
// - then one or more checks, run one after the other on the same files:
//   - "```eval" (or "```eval PATH"): the first project of the example (or PATH)
//     is evaluated with "vorn -E" in its own folder. Each line "NAME = VALUE" must
//     be the line the program prints for NAME; the other lines, in order, are
//     exactly what it prints on standard error; it must succeed.
//   - "```console": a terminal session in the example's folder. A line "$ CMD"
//     runs CMD in one shell for the whole block (so "cd" and "$?" carry over);
//     a line "> MORE" continues the command on the next line. The lines up to
//     the next command are its output, standard error included; a line "..."
//     stands for any number of lines. Trailing blanks are not compared.
// A check starts in the example's folder and sees what the checks before it left.
// A heading of the first or second level, or a file after a check, starts a new
// example; a file that no check follows is a fault of the guide. Other blocks ("```sh", "```text",
// no info string) are shown only.
//
// The commands run with vorn and make as the guide's reader has them: "vorn" on
// the search path is the program under test, and make is told to run it wherever
// a makefile does.
// In everything printed, the example's folder reads /home/me/demo, the home
// folder /home/me, and the build tree of the program reads as an installation in
// /usr/local.
#include "docstesttools.h"

#include "../runpaths.h"
#include "../vorn/generators/metafiletesttools.h"
#include "../vorn/vornprogram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Block
{
    int line = 0;
    std::string lang;
    std::string argument; // the second word of the info string
    std::string text;
};

enum StepKind { StepFile, StepEval, StepConsole };

struct Step
{
    StepKind kind = StepFile;
    int line = 0;
    std::string path; // the file written, or the project an eval check reads
    std::string text;
};

struct Example
{
    std::string page;
    int line = 0;
    std::vector<Step> steps;
};

// An example in a failure message: where it begins.
void PrintTo(const Example &example, std::ostream *stream)
{
    *stream << example.page << ":" << example.line;
}

// What reading the pages found wrong, by page and line.
std::vector<std::string> &pageProblems()
{
    static std::vector<std::string> problems;
    return problems;
}

bool isCheck(const Block &block)
{
    return block.lang == "eval" || block.lang == "console";
}

bool isFile(const Block &block)
{
    return !isCheck(block) && (!block.argument.empty() || block.lang == "pro");
}

// Splits one page into its examples; a heading of the first or second level ends
// one.
void readPage(const std::string &page, std::vector<Example> *examples)
{
    const std::vector<std::string> lines = splitLines(fstest::readFile(docsDir() + "/" + page));
    Example current;
    bool checked = false;
    auto finish = [&]() {
        if (current.steps.empty())
            return;
        current.page = page;
        if (!checked) {
            pageProblems().push_back(page + ":" + std::to_string(current.line)
                + ": the example is not followed by an eval or console block");
        } else {
            examples->push_back(current);
        }
        current = Example();
        checked = false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.compare(0, 2, "# ") == 0 || line.compare(0, 3, "## ") == 0) {
            finish();
            continue;
        }
        if (line.compare(0, 3, "```") != 0)
            continue;
        Block block;
        block.line = int(i) + 1;
        std::istringstream info(line.substr(3));
        info >> block.lang >> block.argument;
        size_t end = i + 1;
        while (end < lines.size() && lines[end] != "```") {
            block.text += lines[end] + "\n";
            ++end;
        }
        if (end == lines.size()) {
            pageProblems().push_back(
                page + ":" + std::to_string(block.line) + ": the block is not closed");
            break;
        }
        i = end;
        if (isFile(block)) {
            if (checked)
                finish();
            if (current.steps.empty())
                current.line = block.line;
            Step step;
            step.kind = StepFile;
            step.line = block.line;
            step.path = block.argument.empty() ? "demo.pro" : block.argument;
            step.text = block.text;
            for (const Step &earlier : current.steps) {
                if (earlier.path == step.path) {
                    pageProblems().push_back(page + ":" + std::to_string(block.line)
                        + ": the example writes " + step.path + " twice");
                }
            }
            current.steps.push_back(step);
        } else if (isCheck(block)) {
            if (current.steps.empty())
                current.line = block.line;
            Step step;
            step.kind = block.lang == "eval" ? StepEval : StepConsole;
            step.line = block.line;
            step.path = block.argument;
            step.text = block.text;
            current.steps.push_back(step);
            checked = true;
        }
    }
    finish();
}

std::vector<Example> guideExamples()
{
    static const std::vector<Example> examples = [] {
        std::vector<Example> found;
        for (const std::string &page : guidePages())
            readPage(page, &found);
        return found;
    }();
    return examples;
}

std::string exampleName(const ::testing::TestParamInfo<Example> &info)
{
    std::string name = info.param.page.substr(0, info.param.page.size() - 3) + "_line_"
        + std::to_string(info.param.line);
    for (char &c : name) {
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

std::string rightTrimmed(const std::string &line)
{
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    return line.substr(0, end);
}

// Whether the lines match the expected ones, where "..." stands for any number
// of lines.
bool linesMatch(const std::vector<std::string> &actual, size_t a,
    const std::vector<std::string> &expected, size_t e)
{
    if (e == expected.size())
        return a == actual.size();
    if (expected[e] == "...") {
        for (size_t skip = a; skip <= actual.size(); ++skip) {
            if (linesMatch(actual, skip, expected, e + 1))
                return true;
        }
        return false;
    }
    return a < actual.size() && rightTrimmed(actual[a]) == rightTrimmed(expected[e])
        && linesMatch(actual, a + 1, expected, e + 1);
}

std::string numbered(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += "  | " + line + "\n";
    return text;
}

std::string dirName(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class GuideExample : public ::testing::TestWithParam<Example>
{
protected:
    void SetUp() override
    {
        // The sessions are shell commands as the reader types them ("find
        // $HOME/stage"): they need a home folder without blanks.
        if (sandbox.root.find_first_of(" \t") != std::string::npos)
            GTEST_SKIP() << "TMPDIR holds a blank (" << sandbox.root << ")";
        // "vorn" on the search path: a script that starts the program under test
        // by its own path (through a cross build's emulator), so that the program
        // finds its data, and so that commands a project runs find it too.
        ::mkdir((sandbox.root + "/bin").c_str(), 0755);
        wrapper = sandbox.root + "/bin/vorn";
        {
            std::ofstream file(wrapper, std::ios::binary);
            file << "#!/bin/sh\nexec " << launchedVornProgram() << " \"$@\"\n";
        }
        chmod(wrapper.c_str(), 0755);
        const char *path = getenv("PATH");
        searchPath = sandbox.root + "/bin:" + (path ? path : "/usr/bin:/bin");

        // A configuration file above the sandbox would be read by every example.
        for (std::string dir = sandbox.root; !dir.empty(); dir = dirName(dir)) {
            for (const char *name : { ".vorn.conf", ".vorn.cache", ".vorn.super", ".vorn.stash" }) {
                const std::string path = dir + "/" + name;
                if (access(path.c_str(), F_OK) == 0)
                    GTEST_SKIP() << path << " would be read by every example; remove it";
            }
        }
    }

    // The text as the guide shows it: the sandbox and the build tree under the
    // names the guide uses for them. The program's files are written absolute
    // or, where the sandbox and the build tree share a folder (both below /tmp,
    // say), relative to the folder of the output: both forms read as the
    // installation in /usr/local.
    std::string asShown(std::string text) const
    {
        const std::string program = VORN_PROGRAM;
        const std::string prefix = dirName(dirName(program));
        const struct
        {
            std::string path;
            const char *shown;
        } installed[] = {
            { VORN_PROGRAM, "/usr/local/bin/vorn" },
            { prefix + "/share/vorn/mkspecs", "/usr/local/share/vorn/mkspecs" },
            { VORN_SOURCE_DIR "/mkspecs", "/usr/local/share/vorn/mkspecs" },
        };
        runpaths::replaceAll(text, wrapper, "/usr/local/bin/vorn");
        runpaths::replaceAll(text, launchedVornProgram(), "/usr/local/bin/vorn");
        for (const auto &file : installed) {
            runpaths::replaceRunPath(text, file.path, file.shown, sandbox.root, '/');
            // "vorn -E" quotes a path that holds a blank.
            if (file.path.find(' ') != std::string::npos)
                runpaths::unquoteMarkedWords(text, file.shown);
        }
        runpaths::replaceAll(text, sandbox.root + "/config", "/home/me/.config");
        runpaths::replaceAll(text, sandbox.dir, "/home/me/demo");
        runpaths::replaceAll(text, sandbox.root, "/home/me");
        runpaths::replaceAll(text, prefix, "/usr/local");
        runpaths::replaceAll(text, runpaths::escapedWord(prefix), "/usr/local");
        return text;
    }

    // A file is written as an editor writes it, without execute bits: the guide
    // runs a script through sh, or installs it as a program.
    void writeFile(const Step &step) { sandbox.write(step.path, step.text); }

    void checkEval(const Example &example, const Step &step)
    {
        std::string project = step.path;
        for (const Step &file : example.steps) {
            if (project.empty() && file.kind == StepFile && file.path.size() > 4
                && file.path.compare(file.path.size() - 4, 4, ".pro") == 0) {
                project = file.path;
            }
        }
        ASSERT_FALSE(project.empty()) << "no project file to evaluate";
        const std::string dir = dirName(project);
        const std::string name = dir.empty() ? project : project.substr(dir.size() + 1);
        const VornRun run = sandbox.run(
            { "-E", name }, { { "HOME", sandbox.root }, { "PATH", searchPath } }, dir);
        const std::string out = asShown(run.out);
        const std::string err = asShown(run.err);
        EXPECT_EQ(run.exitCode, 0) << err;

        std::map<std::string, std::string> printed;
        for (const std::string &line : splitLines(out))
            printed[line.substr(0, line.find(" ="))] = line;
        std::vector<std::string> expectedErr;
        for (const std::string &line : splitLines(step.text)) {
            const size_t blank = line.find(' ');
            const bool variable = blank != std::string::npos && blank > 0
                && line.compare(blank, 2, " =") == 0
                && (line.size() == blank + 2 || line[blank + 2] == ' ');
            if (!variable) {
                expectedErr.push_back(line);
                continue;
            }
            const std::string name = line.substr(0, blank);
            const auto found = printed.find(name);
            if (found == printed.end())
                ADD_FAILURE() << "vorn -E prints no variable " << name;
            else
                EXPECT_EQ(found->second, line);
        }
        const std::vector<std::string> errLines = splitLines(err);
        EXPECT_TRUE(linesMatch(errLines, 0, expectedErr, 0)) << "standard error:\n"
                                                             << numbered(errLines) << "expected:\n"
                                                             << numbered(expectedErr);
    }

    void checkConsole(const Step &step)
    {
        // The session: the commands with the output each is expected to print.
        std::vector<std::string> commands;
        std::vector<std::vector<std::string>> outputs;
        for (const std::string &line : splitLines(step.text)) {
            if (line.compare(0, 2, "$ ") == 0) {
                commands.push_back(line.substr(2));
                outputs.emplace_back();
            } else if (line.compare(0, 2, "> ") == 0 && !commands.empty()
                && outputs.back().empty()) {
                commands.back() += "\n" + line.substr(2);
            } else {
                ASSERT_FALSE(commands.empty()) << "output before the first command: " << line;
                outputs.back().push_back(line);
            }
        }
        ASSERT_FALSE(commands.empty()) << "a console block without a command";

        const std::string marker = "@@@ end of a guide command @@@";
        // make runs vorn wherever a makefile does, through the script.
        std::string script = "make() { command make VORN=" + shellQuoted(wrapper)
            + " ZINSTALL=" + shellQuoted(wrapper + " -install zinstall")
            + " ZINSTALL_PROGRAM=" + shellQuoted(wrapper + " -install zinstall -exe")
            + " \"$@\"; }\n" + "cd " + shellQuoted(sandbox.dir) + " || exit 99\n";
        for (const std::string &command : commands) {
            script += "{ " + command + "\n} 2>&1; vorn_guide_status=$?; printf '\\n%s\\n' '"
                + marker + "'; (exit $vorn_guide_status)\n";
        }
        const std::string scriptPath = sandbox.root + "/session.sh";
        {
            std::ofstream file(scriptPath, std::ios::binary);
            file << script;
        }
        const std::string output = asShown(runShell(scriptPath));

        size_t at = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            const size_t end = output.find("\n" + marker + "\n", at);
            ASSERT_NE(end, std::string::npos)
                << "the session ended before \"" << commands[i] << "\":\n"
                << output;
            const std::vector<std::string> actual = splitLines(output.substr(at, end - at));
            EXPECT_TRUE(linesMatch(actual, 0, outputs[i], 0))
                << "$ " << commands[i] << "\nprinted:\n"
                << numbered(actual) << "the guide shows:\n"
                << numbered(outputs[i]);
            at = end + marker.size() + 2;
        }
    }

    // Runs the script with /bin/sh in the environment of the guide's reader; its
    // output, standard error included.
    std::string runShell(const std::string &scriptPath) const
    {
        std::vector<std::string> environment;
        static const char *const removed[] = { "VORNPATH", "VORNFEATURES", "VORNSPEC", "XVORNSPEC",
            "VORNFLAGS", "XDG_CONFIG_HOME", "HOME", "MAKEFLAGS", "MFLAGS", "MAKELEVEL", "LC_ALL",
            "LANG", "LANGUAGE", "PATH" };
        for (char **entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            bool drop = false;
            for (const char *gone : removed)
                drop = drop || name == gone;
            if (!drop)
                environment.push_back(text);
        }
        // The home folder is the sandbox's root, with the user's configuration
        // folder in it as usual.
        environment.push_back("HOME=" + sandbox.root);
        environment.push_back("LC_ALL=C");
        environment.push_back("PATH=" + searchPath);

        const std::string outputPath = sandbox.root + "/session.out";
        fflush(stdout);
        fflush(stderr);
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char *> envPointers;
            for (std::string &entry : environment)
                envPointers.push_back(&entry[0]);
            envPointers.push_back(nullptr);
            const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = ::open("/dev/null", O_RDONLY);
            if (out < 0 || in < 0)
                _exit(126);
            dup2(out, 1);
            dup2(out, 2);
            dup2(in, 0);
            execle("/bin/sh", "sh", scriptPath.c_str(), static_cast<char *>(nullptr),
                envPointers.data());
            _exit(127);
        }
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
        return fstest::readFile(outputPath);
    }

    VornSandbox sandbox;
    std::string wrapper;
    std::string searchPath;
};

// Whether the text names the program as a word of its own.
bool namesProgram(const std::string &text, const std::string &program)
{
    const auto isNameCharacter = [](char c) {
        return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    };
    for (size_t at = text.find(program); at != std::string::npos; at = text.find(program, at + 1)) {
        const size_t end = at + program.size();
        if ((at == 0 || !isNameCharacter(text[at - 1]))
            && (end == text.size() || !isNameCharacter(text[end])))
            return true;
    }
    return false;
}

// The programs an example needs besides vorn: the tools its sessions name, the
// tools its files name for the build to run (cross compilers in a spec, parser
// and scanner generators in an extra compiler), and a compiler and archiver when
// it builds with make.
std::vector<std::string> programsNeeded(const Example &example)
{
    static const struct
    {
        const char *name;
        bool namedByFiles; // a file of the example that names it runs it
    } tools[] = {
        { "make", false },
        { "tar", false },
        { "gzip", false },
        { "file", false },
        { "pkg-config", false },
        { "libtool", false },
        { "wine", false },
        { "bison", true },
        { "flex", true },
        { "x86_64-w64-mingw32-g++", true },
        { "x86_64-w64-mingw32-gcc", true },
        { "x86_64-w64-mingw32-windres", true },
    };
    std::vector<std::string> needed;
    for (const Step &step : example.steps) {
        for (const auto &tool : tools) {
            const bool named = (step.kind == StepConsole || tool.namedByFiles)
                && namesProgram(step.text, tool.name);
            if (named && std::find(needed.begin(), needed.end(), tool.name) == needed.end())
                needed.push_back(tool.name);
        }
    }
    if (std::find(needed.begin(), needed.end(), "make") != needed.end()) {
        needed.push_back("g++");
        needed.push_back("ar");
    }
    return needed;
}

TEST_P(GuideExample, RunsAsShown)
{
    const Example &example = GetParam();
    for (const std::string &program : programsNeeded(example)) {
        if (!haveProgram(program))
            GTEST_SKIP() << program << " is not installed";
    }
    for (const Step &step : example.steps) {
        SCOPED_TRACE(example.page + ":" + std::to_string(step.line));
        switch (step.kind) {
        case StepFile:
            writeFile(step);
            break;
        case StepEval:
            checkEval(example, step);
            break;
        case StepConsole:
            checkConsole(step);
            break;
        }
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, GuideExample, ::testing::ValuesIn(guideExamples()), exampleName);

// Every page reads as examples: blocks closed, every example checked, no file
// written twice by one example.
TEST(GuidePages, EveryExampleIsChecked)
{
    EXPECT_FALSE(guideExamples().empty());
    for (const std::string &problem : pageProblems())
        ADD_FAILURE() << problem;
}

} // namespace
