#include "zshellcommand.h"

#include "zfilesystemstamp.h"
#include "zinterruptionsheld_p.h"
#include "zsavefile.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// The command running, for endRunningCommand in a signal handler: its process
// group (0 when none) and the terminal it was given (-1 when none).
volatile sig_atomic_t runningGroup = 0;
volatile sig_atomic_t runningTerminal = -1;

// The program's terminal when the program is its foreground job; else -1.
int foregroundTerminal()
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return -1;
    if (tcgetpgrp(terminal) != getpgrp()) {
        ::close(terminal);
        return -1;
    }
    return terminal;
}

// Hands the terminal to the group when it is in the hands of from. Safe in a
// signal handler.
void moveTerminal(int terminal, pid_t from, pid_t to)
{
    if (terminal < 0)
        return;
    sigset_t held;
    sigset_t original;
    sigemptyset(&held);
    sigaddset(&held, SIGTTOU);
    sigprocmask(SIG_BLOCK, &held, &original);
    if (tcgetpgrp(terminal) == from)
        tcsetpgrp(terminal, to);
    sigprocmask(SIG_SETMASK, &original, nullptr);
}

struct RunningCommand
{
    pid_t pid = -1;
    // The terminal the command's group was given, -1 when the program was not the
    // terminal's foreground job.
    int terminal = -1;
};

// Starts the shell on the command in a new process group, with its standard
// output on outputFd (-1: the program's own).
bool startCommand(const ZByteArray &command, int outputFd, RunningCommand *running)
{
    running->terminal = foregroundTerminal();
    // While the command starts, a handler finds either no command or one whose
    // group is recorded; SIGTTOU is held too, so that the terminal can change
    // hands from a background group.
    const ZInterruptionsHeld held(SIGTTOU);
    const pid_t pid = fork();
    if (pid < 0) {
        if (running->terminal >= 0)
            ::close(running->terminal);
        running->terminal = -1;
        return false;
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (running->terminal >= 0)
            tcsetpgrp(running->terminal, getpid());
        if (outputFd >= 0)
            dup2(outputFd, STDOUT_FILENO);
        // The program's handlers are not the command's: the signals that end a
        // run take their default action again (those the program was started
        // with ignored stay ignored) before the program's own mask comes back.
        for (const int signalNumber : ZSaveFile::InterruptingSignals) {
            struct sigaction action;
            if (sigaction(signalNumber, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
                continue;
            action = {};
            action.sa_handler = SIG_DFL;
            sigemptyset(&action.sa_mask);
            sigaction(signalNumber, &action, nullptr);
        }
        sigprocmask(SIG_SETMASK, &held.original(), nullptr);
        execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // Both sides set the group, so that it is there whichever runs first.
    setpgid(pid, pid);
    if (running->terminal >= 0)
        tcsetpgrp(running->terminal, pid);
    running->pid = pid;
    runningGroup = pid;
    runningTerminal = running->terminal;
    return true;
}

// A stop typed at the terminal (Ctrl-Z) or caused by it reached the command's
// group alone: the program's group stops the same way, and once continued gives
// the terminal back to the command, if it has it again itself, and continues it.
void passOnStop(const RunningCommand &running, int stopSignal)
{
    if (stopSignal != SIGTSTP && stopSignal != SIGTTIN && stopSignal != SIGTTOU)
        return;
    moveTerminal(running.terminal, running.pid, getpgrp());
    kill(0, stopSignal);
    moveTerminal(running.terminal, getpgrp(), running.pid);
    kill(-running.pid, SIGCONT);
}

// Reads what the command prints to outputFd (-1: nothing to read) and waits for it
// to end. With a terminal, stops are watched for while the output is read too.
int finishCommand(
    RunningCommand &running, int outputFd, int maxOutput, ZByteArray *output, bool *tooLarge)
{
    int status = -1;
    bool ended = false;
    bool reading = outputFd >= 0;
    const bool watchStops = running.terminal >= 0;
    while (!ended || reading) {
        if (reading) {
            struct pollfd ready = { outputFd, POLLIN, 0 };
            const int polled = poll(&ready, 1, watchStops && !ended ? 200 : -1);
            if (polled < 0 && errno != EINTR)
                reading = false;
            if (polled > 0) {
                char buffer[16384];
                const ssize_t got = ::read(outputFd, buffer, sizeof buffer);
                if (got > 0) {
                    const int room = maxOutput - output->size();
                    output->append(buffer, got < room ? int(got) : room);
                    if (got > room) {
                        // No more is taken: the rest of the command goes too.
                        if (tooLarge)
                            *tooLarge = true;
                        kill(-running.pid, SIGKILL);
                        reading = false;
                    }
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    reading = false;
                }
            }
            // Without stops to watch for, the command is waited for once its
            // output has ended.
            if (ended || (reading && !watchStops))
                continue;
        }
        int waitStatus = 0;
        const int flags = (reading ? WNOHANG : 0) | (watchStops ? WUNTRACED : 0);
        const pid_t waited = waitpid(running.pid, &waitStatus, flags);
        if (waited == 0)
            continue;
        if (waited < 0) {
            if (errno == EINTR)
                continue;
            ended = true;
            continue;
        }
        if (WIFSTOPPED(waitStatus)) {
            passOnStop(running, WSTOPSIG(waitStatus));
            continue;
        }
        status = waitStatus;
        ended = true;
    }

    runningTerminal = -1;
    if (running.terminal >= 0) {
        moveTerminal(running.terminal, running.pid, getpgrp());
        ::close(running.terminal);
        // The keyboard's interrupt reached the command alone: the program's group
        // gets it as it would have without the command's group. The command's
        // group is still recorded, so that a handler that ends the program ends
        // what is left of it too (what the shell started in the background
        // ignores the interrupt).
        if (status != -1 && WIFSIGNALED(status)
            && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT))
            kill(0, WTERMSIG(status));
    }
    runningGroup = 0;
    return status;
}

} // namespace

int ZShellCommand::run(const ZByteArray &command)
{
    ZFileSystemStamp::noteCreation();
    RunningCommand running;
    if (!startCommand(command, -1, &running))
        return -1;
    return finishCommand(running, -1, 0, nullptr, nullptr);
}

int ZShellCommand::capture(
    const ZByteArray &command, int maxOutput, ZByteArray *output, bool *tooLarge)
{
    ZFileSystemStamp::noteCreation();
    output->clear();
    if (tooLarge)
        *tooLarge = false;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    RunningCommand running;
    const bool started = startCommand(command, pipeEnds[1], &running);
    ::close(pipeEnds[1]);
    if (!started) {
        ::close(pipeEnds[0]);
        return -1;
    }
    const int status = finishCommand(running, pipeEnds[0], maxOutput, output, tooLarge);
    ::close(pipeEnds[0]);
    return status;
}

void ZShellCommand::endRunningCommand(int signalNumber)
{
    const pid_t group = runningGroup;
    if (group <= 0)
        return;
    runningGroup = 0;
    const int savedErrno = errno;
    // The keyboard reaches the program's group again.
    moveTerminal(runningTerminal, group, getpgrp());
    kill(-group, signalNumber);
    kill(-group, SIGCONT);
    // Up to a second for the command to end by itself; then whatever is left of
    // its group is killed. The shell is reaped here, so that its group is seen to
    // be empty once the rest of it has gone too.
    bool shellGone = false;
    for (int tries = 0; tries < 100; ++tries) {
        if (!shellGone) {
            const pid_t reaped = waitpid(group, nullptr, WNOHANG);
            shellGone = reaped == group || (reaped < 0 && errno == ECHILD);
        }
        if (shellGone && kill(-group, 0) != 0) {
            errno = savedErrno;
            return;
        }
        const struct timespec pause = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
    }
    kill(-group, SIGKILL);
    errno = savedErrno;
}
