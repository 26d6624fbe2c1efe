// Running command lines through the real Windows command interpreter, wine's cmd, as
// NMake and mingw32-make hand recipe lines to it: a line run as "cmd /c LINE" (the
// command-line rules, as NMake runs a command) or as one line of a batch file (the
// batch rules, as mingw32-make runs a line without a POSIX shell). The two differ
// where it matters for file names: a batch file reads "%%" as "%" and expands an
// unset "%NAME%" to nothing; the command line keeps both as written.
//
// A Windows program of our own, built once with the mingw-w64 cross compiler, starts
// the interpreter with CreateProcess and the exact command line, so that no layer
// between (wine's own quoting of its arguments, say) changes the text. Every test
// program of one user shares one wine prefix below TMPDIR, made once under a lock.
#ifndef WINECMD_H
#define WINECMD_H

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../../../corelib/io/fstestutil.h"
#include "../externaltools.h"

namespace winecmd {

// Why wine cannot run commands here (empty when it can): no wine, no cross compiler,
// or a prefix that could not be made.
std::string unavailableReason();

// The Windows name of a Unix path through wine's drive Z:, which stands for "/".
inline std::string windowsPath(const std::string &unixPath)
{
    std::string result = "Z:";
    for (char c : unixPath)
        result += c == '/' ? '\\' : c;
    return result;
}

// What one run gave: the interpreter's exit code (-1 when it could not be started)
// and its standard output and error, with the "\r" of each line end dropped.
struct Result
{
    int exitCode = -1;
    std::string output;
};

namespace detail {

inline std::string temporaryFolder()
{
    const char *tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

inline std::string prefixPath()
{
    return temporaryFolder() + "/vorn-wine-" + std::to_string(getuid());
}

inline std::string launcherPath()
{
    return prefixPath() + "/launcher.exe";
}

// Runs the command line held in the file named by its argument (a Windows path) and
// exits with the command's exit code. Starting the command fails now and then when
// many wine programs start at once (seen as exit code 253 without a word): it is
// tried again for two seconds, then the system's error is printed.
inline const char *launcherSource()
{
    return "#include <windows.h>\n"
           "#include <stdio.h>\n"
           "int main(int argc, char **argv)\n"
           "{\n"
           "    static char line[65536];\n"
           "    FILE *file;\n"
           "    size_t size;\n"
           "    STARTUPINFOA start = { sizeof start };\n"
           "    PROCESS_INFORMATION process;\n"
           "    DWORD code = 255;\n"
           "    int attempt;\n"
           "    if (argc != 2 || !(file = fopen(argv[1], \"rb\")))\n"
           "        return 254;\n"
           "    size = fread(line, 1, sizeof line - 1, file);\n"
           "    fclose(file);\n"
           "    line[size] = 0;\n"
           "    for (attempt = 0;; ++attempt) {\n"
           "        if (CreateProcessA(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &start, "
           "&process))\n"
           "            break;\n"
           "        if (attempt == 20) {\n"
           "            fprintf(stderr, \"launcher: CreateProcess failed: error %lu\\n\",\n"
           "                (unsigned long)GetLastError());\n"
           "            return 253;\n"
           "        }\n"
           "        Sleep(100);\n"
           "    }\n"
           "    WaitForSingleObject(process.hProcess, INFINITE);\n"
           "    GetExitCodeProcess(process.hProcess, &code);\n"
           "    return (int)code;\n"
           "}\n";
}

inline bool writeFile(const std::string &path, const std::string &text)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && ok;
}

// The environment of every wine command: the shared prefix, no debug channels.
inline std::string wineEnvironment()
{
    return "WINEPREFIX=" + shellQuoted(prefixPath())
        + " WINEDEBUG=-all WINEDLLOVERRIDES=" + shellQuoted("mscoree,mshtml=") + " ";
}

// Makes the prefix and the launcher once; later calls (from any test program of the
// user) find them ready. The answer is kept for the rest of the process.
inline const std::string &preparedReason()
{
    static const std::string reason = [] {
        if (!haveTool("wine"))
            return std::string("wine is not installed");
        if (!haveTool("x86_64-w64-mingw32-gcc"))
            return std::string("the mingw-w64 cross compiler is not installed");
        const std::string prefix = prefixPath();
        mkdir(prefix.c_str(), 0700);
        const std::string lockPath = prefix + ".lock";
        const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0)
            return "cannot lock " + lockPath;
        std::string failure;
        std::string output;
        // The launcher is built again when its source changed since it was built
        // in this prefix.
        const std::string source = prefix + "/launcher.c";
        const std::string newSource = prefix + "/launcher.new.c";
        if (fstest::readFile(source) != launcherSource()
            || access(launcherPath().c_str(), X_OK) != 0) {
            const std::string built = launcherPath() + ".new";
            if (!writeFile(newSource, launcherSource()))
                failure = "cannot write " + newSource;
            else if (!commandOutput("x86_64-w64-mingw32-gcc -O1 -o " + shellQuoted(built) + " "
                             + shellQuoted(newSource) + " 2>&1",
                         &output))
                failure = "the launcher does not build: " + output;
            else if (rename(built.c_str(), launcherPath().c_str()) != 0
                || rename(newSource.c_str(), source.c_str()) != 0)
                failure = "cannot move the launcher into place";
        }
        const std::string ready = prefix + "/ready";
        if (failure.empty() && access(ready.c_str(), F_OK) != 0) {
            if (!commandOutput(
                    wineEnvironment() + "wineboot -i </dev/null >/dev/null 2>&1", &output))
                failure = "wineboot cannot make the prefix " + prefix;
            else if (!writeFile(ready, ""))
                failure = "cannot write " + ready;
        }
        close(lock);
        return failure;
    }();
    return reason;
}

inline Result runCommandLine(const std::string &directory, const std::string &commandLine)
{
    Result result;
    if (!preparedReason().empty())
        return result;
    std::string scratch = temporaryFolder() + "/vornwine-XXXXXX";
    if (!mkdtemp(&scratch[0]))
        return result;
    const std::string lineFile = scratch + "/line.txt";
    const std::string outputFile = scratch + "/output.txt";
    if (!writeFile(lineFile, commandLine))
        return result;
    // Standard input and output are files: wineserver, which outlives the command
    // by a few seconds, must not hold the test's own pipes open.
    const std::string command = "cd " + shellQuoted(directory) + " && " + wineEnvironment()
        + "wine " + shellQuoted(launcherPath()) + " " + shellQuoted(windowsPath(lineFile))
        + " </dev/null >" + shellQuoted(outputFile) + " 2>&1";
    const int status = system(command.c_str());
    if (status != -1 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    for (char c : fstest::readFile(outputFile)) {
        if (c != '\r')
            result.output += c;
    }
    system(("rm -rf " + shellQuoted(scratch)).c_str());
    return result;
}

} // namespace detail

inline std::string unavailableReason()
{
    return detail::preparedReason();
}

// Runs LINE as "cmd /c LINE" in the folder: the command-line rules.
inline Result runLine(const std::string &directory, const std::string &line)
{
    return detail::runCommandLine(directory, "cmd /c " + line);
}

// Runs LINE as the one line of a batch file in the folder: the batch rules.
inline Result runBatchLine(const std::string &directory, const std::string &line)
{
    // A name of its own in the folder, so that the line runs where it would.
    std::string batch = directory + "/vornline-XXXXXX.bat";
    const int fd = mkstemps(&batch[0], 4);
    Result result;
    if (fd < 0)
        return result;
    close(fd);
    if (!detail::writeFile(batch, "@echo off\r\n" + line + "\r\n")) {
        unlink(batch.c_str());
        return result;
    }
    result = detail::runCommandLine(directory, "cmd /c \"" + windowsPath(batch) + "\"");
    unlink(batch.c_str());
    return result;
}

} // namespace winecmd

#endif // WINECMD_H
