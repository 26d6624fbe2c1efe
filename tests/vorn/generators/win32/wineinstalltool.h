// Running the install and uninstall commands of a Windows makefile through wine's
// command interpreter (winecmd.h) with the program's own install tool. The
// makefile names the tool by the program's path ($(ZINSTALL)), a Unix program that
// wine would start with the Windows names the interpreter gives it, which it
// cannot open. So a Windows stand-in takes the tool's place, built once with the
// mingw-w64 cross compiler beside the shared wine prefix: it writes down the words
// the interpreter passed it (as the C runtime splits a command line, which is how
// the program itself would get them on Windows), and the test then runs the real
// program with those words, each Windows path named the Unix way again (wine's
// drive Z: stands for "/"). What reaches the tool is exactly what the interpreter
// made of the line, and what the tool does to the files is what it does.
#ifndef WINEINSTALLTOOL_H
#define WINEINSTALLTOOL_H

#include "../../vornprogram.h"
#include "winecmd.h"

#include <string>
#include <vector>

namespace wineinstall {

namespace detail {

inline std::string toolPath()
{
    return winecmd::detail::prefixPath() + "/install-tool.exe";
}

// Appends its arguments, separated by tabs, as one line to the file that the
// environment variable VORN_INSTALL_TOOL_LOG names.
inline const char *toolSource()
{
    return "#include <stdio.h>\n"
           "#include <stdlib.h>\n"
           "int main(int argc, char **argv)\n"
           "{\n"
           "    const char *log = getenv(\"VORN_INSTALL_TOOL_LOG\");\n"
           "    FILE *file;\n"
           "    int i;\n"
           "    if (!log || !(file = fopen(log, \"ab\")))\n"
           "        return 125;\n"
           "    for (i = 1; i < argc; ++i)\n"
           "        fprintf(file, \"%s%s\", argv[i], i + 1 < argc ? \"\\t\" : \"\");\n"
           "    fputc('\\n', file);\n"
           "    return fclose(file) == 0 ? 0 : 124;\n"
           "}\n";
}

// Builds the stand-in once for every test program of the user (under a lock);
// the answer is kept for the rest of the process.
inline const std::string &preparedReason()
{
    static const std::string reason = [] {
        const std::string wine = winecmd::unavailableReason();
        if (!wine.empty())
            return wine;
        const std::string lockPath = winecmd::detail::prefixPath() + ".install-tool.lock";
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0)
            return "cannot lock " + lockPath;
        std::string failure;
        if (access(toolPath().c_str(), X_OK) != 0) {
            const std::string source = winecmd::detail::prefixPath() + "/install-tool.c";
            const std::string built = toolPath() + ".new";
            std::string output;
            if (!winecmd::detail::writeFile(source, toolSource()))
                failure = "cannot write " + source;
            else if (!commandOutput("x86_64-w64-mingw32-gcc -O1 -o " + shellQuoted(built) + " "
                             + shellQuoted(source) + " 2>&1",
                         &output))
                failure = "the install tool's stand-in does not build: " + output;
            else if (rename(built.c_str(), toolPath().c_str()) != 0)
                failure = "cannot move the stand-in into place";
        }
        close(lock);
        return failure;
    }();
    return reason;
}

// A word the interpreter passed, a Windows path named the Unix way: the drive Z:
// dropped, backslashes made "/". A word without a backslash is an option.
inline std::string unixWord(std::string word)
{
    if (word.size() >= 2 && (word[0] == 'Z' || word[0] == 'z') && word[1] == ':')
        word.erase(0, 2);
    for (char &c : word) {
        if (c == '\\')
            c = '/';
    }
    return word;
}

} // namespace detail

// Why the commands cannot be run here (empty when they can).
inline std::string unavailableReason()
{
    return detail::preparedReason();
}

// What a makefile's $(ZINSTALL) is to stand for: the stand-in's path as a bare
// word, as the makefile names the program (a line that "cmd /c" is given must not
// start with a quote, which it would take off with the last one of the line);
// the temporary folder holds no blank.
inline std::string toolCommand()
{
    return winecmd::windowsPath(detail::toolPath()) + " -install zinstall";
}

// Runs one command line in the folder (below the sandbox) through the interpreter,
// by the batch rules or the command-line rules, and then the program for every
// call of the install tool the line made, in the folder too. The exit code is the
// line's, or the first failing tool's; the output holds the tool's too.
inline winecmd::Result runLine(
    VornSandbox &sandbox, const std::string &folder, const std::string &line, bool batchRules)
{
    const std::string log = sandbox.root + "/install-tool.log";
    unlink(log.c_str());
    setenv("VORN_INSTALL_TOOL_LOG", winecmd::windowsPath(log).c_str(), 1);
    const std::string dir = sandbox.dir + "/" + folder;
    winecmd::Result result
        = batchRules ? winecmd::runBatchLine(dir, line) : winecmd::runLine(dir, line);
    std::istringstream calls(fstest::readFile(log));
    for (std::string call; std::getline(calls, call);) {
        std::vector<std::string> arguments;
        std::istringstream words(call);
        for (std::string word; std::getline(words, word, '\t');)
            arguments.push_back(detail::unixWord(word));
        const VornRun tool = sandbox.run(arguments, {}, folder);
        result.output += tool.out + tool.err;
        if (result.exitCode == 0)
            result.exitCode = tool.exitCode;
    }
    return result;
}

} // namespace wineinstall

#endif // WINEINSTALLTOOL_H
