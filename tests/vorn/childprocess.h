// Runs test code in a forked child and collects its exit code, standard output
// and standard error: for code that writes to the standard streams, fixes
// process-wide state on first use (the settings directories, the install-path
// record) or exits.
#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace childtest {

struct Outcome
{
    int exitCode = -1; // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

inline std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    return text;
}

// The streams go to unlinked temporary files, so a child that writes much never
// blocks on a pipe.
inline int scratchFile()
{
    char name[] = "/tmp/vorn-child-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0)
        unlink(name);
    return fd;
}

inline Outcome collect(pid_t pid, int outFd, int errFd)
{
    Outcome outcome;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    outcome.out = readAll(outFd);
    outcome.err = readAll(errFd);
    close(outFd);
    close(errFd);
    return outcome;
}

// Runs body in a forked child; its result is the child's exit code.
inline Outcome runInChild(const std::function<int()> &body)
{
    fflush(stdout);
    fflush(stderr);
    const int outFd = scratchFile();
    const int errFd = scratchFile();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        const int code = body();
        fflush(stdout);
        fflush(stderr);
        _exit(code);
    }
    return collect(pid, outFd, errFd);
}

} // namespace childtest

#endif // CHILDPROCESS_H
