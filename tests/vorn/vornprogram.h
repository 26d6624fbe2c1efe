// Runs the real vorn program as a child process in a fresh temporary directory:
// VORNPATH, VORNFEATURES, VORNSPEC, XVORNSPEC and VORNFLAGS are removed from its
// environment and XDG_CONFIG_HOME points into the sandbox, so neither the
// user's settings nor the caller's environment reach it. Standard output and
// standard error are captured separately.
#ifndef VORNPROGRAM_H
#define VORNPROGRAM_H

#include "../corelib/io/fstestutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

struct VornRun
{
    int exitCode = -1; // -1 when a signal ended the program
    int signal = 0; // the signal that ended it, 0 for none
    bool timedOut = false; // killed after the time given to wait()
    std::string out;
    std::string err;
};

class VornSandbox
{
public:
    VornSandbox()
    {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-test-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // Without its own folder a sandbox would be the root's "/work" and "/config":
        // a full disk (say) ends the test program here rather than let a test
        // write or remove files there.
        if (!mkdtemp(buffer.data())) {
            fprintf(stderr, "cannot make a sandbox below %s: %s\n", pattern.c_str(),
                strerror(errno));
            abort();
        }
        root = buffer.data();
        // Resolved, so that paths compare equal to what the program reports.
        char resolved[4096];
        if (realpath(root.c_str(), resolved))
            root = resolved;
        dir = root + "/work";
        ::mkdir(dir.c_str(), 0755);
        ::mkdir((root + "/config").c_str(), 0755);
    }
    ~VornSandbox()
    {
        if (!root.empty())
            removeTree(root);
    }
    VornSandbox(const VornSandbox &) = delete;
    VornSandbox &operator=(const VornSandbox &) = delete;

    // Writes a file below the working directory, making its directories.
    void write(const std::string &relative, const std::string &contents) const
    {
        makeDirs(
            relative.substr(0, relative.rfind('/') == std::string::npos ? 0 : relative.rfind('/')));
        std::ofstream file(dir + "/" + relative, std::ios::binary);
        file << contents;
    }
    void makeDirs(const std::string &relative) const
    {
        std::string path = dir;
        std::istringstream parts(relative);
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (part.empty())
                continue;
            path += "/" + part;
            ::mkdir(path.c_str(), 0755);
        }
    }
    std::string read(const std::string &relative) const
    {
        return fstest::readFile(dir + "/" + relative);
    }
    // Every file below the directory (relative to the working directory, or an
    // absolute path) with its content, by its path from there.
    std::map<std::string, std::string> filesBelow(const std::string &relative) const
    {
        std::map<std::string, std::string> files;
        collectFiles(relative.rfind('/', 0) == 0 ? relative : dir + "/" + relative, "", &files);
        return files;
    }
    bool exists(const std::string &relative) const
    {
        struct stat info;
        return ::lstat((dir + "/" + relative).c_str(), &info) == 0;
    }

    // Runs the program (or the given path to it, such as a link with another
    // name) with the arguments in the directory below the sandbox.
    VornRun run(const std::vector<std::string> &args,
        const std::map<std::string, std::string> &env = {}, const std::string &cwd = "",
        const std::string &program = VORN_PROGRAM) const
    {
        return wait(start(args, env, cwd, program));
    }

    // Starts the program as run() does, and returns its process at once.
    pid_t start(const std::vector<std::string> &args,
        const std::map<std::string, std::string> &env = {}, const std::string &cwd = "",
        const std::string &program = VORN_PROGRAM) const
    {
        const std::string outFile = root + "/stdout";
        const std::string errFile = root + "/stderr";
        std::vector<std::string> argv;
        std::istringstream launcher(VORN_PROGRAM_LAUNCHER);
        std::string item;
        while (std::getline(launcher, item, '|')) {
            if (!item.empty())
                argv.push_back(item);
        }
        argv.push_back(program);
        argv.insert(argv.end(), args.begin(), args.end());

        std::vector<std::string> envStrings;
        static const char *const removed[] = { "VORNPATH", "VORNFEATURES", "VORNSPEC", "XVORNSPEC",
            "VORNFLAGS", "XDG_CONFIG_HOME" };
        for (char **entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            bool drop = env.count(name) != 0;
            for (const char *gone : removed)
                drop = drop || name == gone;
            if (!drop)
                envStrings.push_back(text);
        }
        envStrings.push_back("XDG_CONFIG_HOME=" + root + "/config");
        for (const auto &entry : env)
            envStrings.push_back(entry.first + "=" + entry.second);

        const std::string workDir = cwd.empty() ? dir : dir + "/" + cwd;
        // Output that goes elsewhere leaves no earlier run's in VornRun::out.
        for (const std::string *elsewhere : { &standardOutput, &standardError }) {
            if (elsewhere->empty())
                continue;
            const int stale = ::open(
                (elsewhere == &standardOutput ? outFile : errFile).c_str(), O_WRONLY | O_TRUNC);
            if (stale >= 0)
                ::close(stale);
        }
        fflush(stdout);
        fflush(stderr);
        const pid_t child = fork();
        if (child == 0) {
            std::vector<char *> argPointers;
            argPointers.reserve(argv.size() + 1);
            for (std::string &arg : argv)
                argPointers.push_back(&arg[0]);
            argPointers.push_back(nullptr);
            std::vector<char *> envPointers;
            envPointers.reserve(envStrings.size() + 1);
            for (std::string &entry : envStrings)
                envPointers.push_back(&entry[0]);
            envPointers.push_back(nullptr);
            const std::string &outPath = standardOutput.empty() ? outFile : standardOutput;
            const std::string &errPath = standardError.empty() ? errFile : standardError;
            const int out = ::open(outPath.c_str(),
                O_WRONLY | O_CREAT | (appendStandardOutput ? O_APPEND : O_TRUNC), 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = ::open("/dev/null", O_RDONLY);
            if (out < 0 || err < 0 || in < 0 || !(enter ? enter() : chdir(workDir.c_str()) == 0))
                _exit(126);
            dup2(out, 1);
            dup2(err, 2);
            dup2(in, 0);
            for (const int fd : closedStreams)
                ::close(fd);
            environ = envPointers.data();
            execvp(argPointers[0], argPointers.data());
            _exit(127);
        }
        return child;
    }

    // Waits for a process that start() made: its exit code and its output. With a
    // time in seconds, a process that is still running then is killed.
    VornRun wait(pid_t child, int seconds = 0) const
    {
        VornRun result;
        int status = 0;
        bool ended = false;
        if (child > 0 && seconds > 0) {
            for (long tries = 0; tries < seconds * 100L && !ended; ++tries) {
                ended = waitpid(child, &status, WNOHANG) == child;
                const timespec pause = { 0, 10 * 1000 * 1000 };
                if (!ended)
                    nanosleep(&pause, nullptr);
            }
            if (!ended) {
                result.timedOut = true;
                kill(child, SIGKILL);
            }
        }
        if (child > 0 && !ended)
            ended = waitpid(child, &status, 0) == child;
        if (ended && WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        if (ended && WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
        result.out = fstest::readFile(root + "/stdout");
        result.err = fstest::readFile(root + "/stderr");
        return result;
    }

    std::string root;
    std::string dir;
    // Where the program's standard output goes instead of VornRun::out (a device
    // such as /dev/full, say); empty for the capture. The same for standard error.
    std::string standardOutput;
    std::string standardError;
    // Whether standard output is appended to standardOutput (a shell's ">>")
    // rather than written over it.
    bool appendStandardOutput = false;
    // The standard streams (0, 1, 2) the program is started with closed.
    std::vector<int> closedStreams;
    // When set, the child calls it in place of entering the working directory
    // (the cwd argument is then unused), to enter one no path can reach, say;
    // false fails the start with exit code 126.
    std::function<bool()> enter;

private:
    static void collectFiles(const std::string &path, const std::string &prefix,
        std::map<std::string, std::string> *files)
    {
        DIR *d = opendir(path.c_str());
        if (!d)
            return;
        while (const dirent64 *entry = readdir64(d)) { // 64-bit inodes on 32-bit targets
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat info;
            if (lstat((path + "/" + name).c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode))
                collectFiles(path + "/" + name, prefix + name + "/", files);
            else
                (*files)[prefix + name] = fstest::readFile(path + "/" + name);
        }
        closedir(d);
    }
    static int removeEntry(const char *path, const struct stat *, int, struct FTW *)
    {
        return ::remove(path);
    }
    static void removeTree(const std::string &path)
    {
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
};

// Limits the address space of the process, a child about to start the program,
// to bytes, where such a limit tells what the program itself takes: not under the
// address sanitizer, which reserves far more, nor under an emulator, whose own
// reservations count. For a sandbox's enter().
inline void limitAddressSpaceOfTheProgram(rlim_t bytes)
{
    bool sanitized = false;
#if defined(__SANITIZE_ADDRESS__)
    sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    sanitized = true;
#endif
#endif
    if (!sanitized && std::string(VORN_PROGRAM_LAUNCHER).empty()) {
        const rlimit space = { bytes, bytes };
        setrlimit(RLIMIT_AS, &space);
    }
}

// One value as "vorn -E" prints it, for a path of the run: in double quotes
// where it holds a blank (a checkout below "my checkout", say).
inline std::string dumpedWord(const std::string &value)
{
    return value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
}

#endif // VORNPROGRAM_H
