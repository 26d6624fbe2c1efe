#include "zshellcommand.h"

#include "zfilesystemstamp.h"
#include "zinterruptionsheld_p.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

// What endCommands finds from a signal handler. The running command's shell (0
// when none) and whether it shares the program's process group (on a terminal)
// rather than the run's group of commands.
volatile sig_atomic_t runningShell = 0;
volatile sig_atomic_t runningSharesProgramGroup = 0;
// The run's group of commands, used without a terminal (0 until the first such
// command), and the process that made it: a copy of the program made by fork()
// does not share it. The group is named after its first shell, which is left
// unreaped (a zombie once it ended) until the program ends the group: as long as
// it is there, no other group can take that number, so a signal meant for the
// commands never reaches strangers, however long the run and however many
// processes the machine starts meanwhile.
volatile sig_atomic_t commandGroup = 0;
volatile sig_atomic_t commandGroupOwner = 0;
// A keyboard interruption (SIGINT or SIGQUIT) typed at the terminal that was left
// to the running command, which shares the program's job and got it too; else 0.
volatile sig_atomic_t keyboardSignalLeft = 0;

// Whether the program has a controlling terminal, whose job control its commands
// must then share.
bool hasControllingTerminal()
{
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal >= 0) {
        ::close(terminal);
        return true;
    }
    // Where /dev/tty cannot be opened (a tree without it), a standard stream on the
    // session's terminal still tells.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (isatty(fd) && tcgetsid(fd) == getsid(0))
            return true;
    }
    return false;
}

// The program waits for its commands itself: a SIGCHLD it was started with
// ignored (as some daemons and job runners start their children) would have the
// system reap them unasked, and every wait fail.
void takeChildSignalBack()
{
    struct sigaction action;
    if (sigaction(SIGCHLD, nullptr, &action) != 0)
        return;
    const bool ignored = !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
    if (!ignored && !(action.sa_flags & SA_NOCLDWAIT))
        return;
    if (ignored)
        action.sa_handler = SIG_DFL;
    action.sa_flags &= ~SA_NOCLDWAIT;
    sigaction(SIGCHLD, &action, nullptr);
}

// In the child between fork() and exec(): the program's handlers are not the
// command's, and a signal that came meanwhile must not run them here. The signals
// that have a handler take their default action (exec() would do so too, but only
// once it ran); ignored ones stay ignored, as a shell leaves them.
void takeDefaultHandlers()
{
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        struct sigaction action;
        if (sigaction(signalNumber, nullptr, &action) != 0)
            continue;
        const bool handled = (action.sa_flags & SA_SIGINFO)
            || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
        if (!handled)
            continue;
        action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

struct RunningCommand
{
    pid_t pid = -1;
    // The shell leads the run's group of commands: it is waited for without being
    // reaped.
    bool leadsCommandGroup = false;
};

// Starts the shell on the command, with its standard output on outputFd (-1: the
// program's own), in the program's group on a terminal, else in the run's group
// of commands.
bool startCommand(const ZByteArray &command, int outputFd, RunningCommand *running)
{
    takeChildSignalBack();
    const bool sharesProgramGroup = hasControllingTerminal();
    if (commandGroupOwner != getpid())
        commandGroup = 0;
    const pid_t group = commandGroup;
    // While the command starts, a handler finds either no command or one that is
    // recorded.
    const ZInterruptionsHeld held;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (!sharesProgramGroup && (group == 0 || setpgid(0, group) != 0))
            setpgid(0, 0);
        if (outputFd == STDOUT_FILENO) {
            // The pipe came on descriptor 1 (the program was started with it
            // closed): it only has to stay open in the command.
            fcntl(STDOUT_FILENO, F_SETFD, 0);
        } else if (outputFd >= 0) {
            dup2(outputFd, STDOUT_FILENO);
        }
        takeDefaultHandlers();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    running->pid = pid;
    if (!sharesProgramGroup) {
        // Both sides set the group, so that it is there whichever runs first; the
        // child falls back on a group of its own as this side does.
        if (group == 0 || setpgid(pid, group) != 0)
            setpgid(pid, pid);
        if (group == 0 || getpgid(pid) != group) {
            // The first command without a terminal: its group is the run's.
            if (group != 0)
                waitpid(group, nullptr, WNOHANG);
            commandGroup = pid;
            commandGroupOwner = getpid();
            running->leadsCommandGroup = true;
        }
    }
    keyboardSignalLeft = 0;
    runningSharesProgramGroup = sharesProgramGroup;
    runningShell = pid;
    return true;
}

enum class ShellState { Running, Ended, Interrupted, Lost };

// Waits for the shell to end (or only looks, with noHang). The leader of the run's
// group of commands is left unreaped: its status is read without reaping it.
ShellState waitForShell(const RunningCommand &running, bool noHang, int *status)
{
    if (!running.leadsCommandGroup) {
        const pid_t waited = waitpid(running.pid, status, noHang ? WNOHANG : 0);
        if (waited == running.pid)
            return ShellState::Ended;
        if (waited == 0)
            return ShellState::Running;
        return errno == EINTR ? ShellState::Interrupted : ShellState::Lost;
    }
    siginfo_t info = {};
    if (waitid(P_PID, id_t(running.pid), &info, WEXITED | WNOWAIT | (noHang ? WNOHANG : 0)) != 0)
        return errno == EINTR ? ShellState::Interrupted : ShellState::Lost;
    if (info.si_pid == 0)
        return ShellState::Running;
    if (info.si_code == CLD_EXITED)
        *status = W_EXITCODE(info.si_status, 0);
    else
        *status = W_EXITCODE(0, info.si_status) | (info.si_code == CLD_DUMPED ? WCOREFLAG : 0);
    return ShellState::Ended;
}

// Whether the wait status is an end by a keyboard interruption.
bool endedByKeyboardSignal(int status)
{
    return status != -1 && WIFSIGNALED(status)
        && (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT);
}

// Reads what the command prints to outputFd (-1: nothing to read) and waits for it
// to end.
int finishCommand(
    const RunningCommand &running, int outputFd, int maxOutput, ZByteArray *output, bool *tooLarge)
{
    int status = -1;
    bool ended = false;
    bool reading = outputFd >= 0;
    while (!ended || reading) {
        // Once a keyboard interruption was left to the command, the shell's end is
        // looked for while its output is read too: a command ended by it ends the
        // program now, even while what it left in the background holds the output.
        const bool watchShell = !ended && keyboardSignalLeft != 0;
        if (reading) {
            struct pollfd ready = { outputFd, POLLIN, 0 };
            const int polled = poll(&ready, 1, watchShell ? 100 : -1);
            if (polled < 0 && errno != EINTR)
                reading = false;
            if (polled > 0) {
                char buffer[16384];
                const ssize_t got = ::read(outputFd, buffer, sizeof buffer);
                if (got > 0) {
                    const int room = maxOutput - output->size();
                    output->append(buffer, got < room ? int(got) : room);
                    if (got > room) {
                        // No more is taken: the shell goes, and what it runs meets
                        // a closed pipe at its next write.
                        if (tooLarge)
                            *tooLarge = true;
                        kill(running.pid, SIGKILL);
                        reading = false;
                    }
                } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                    reading = false;
                }
            }
            // The shell is waited for once its output has ended.
            if (ended || (reading && !watchShell))
                continue;
        }
        switch (waitForShell(running, reading, &status)) {
        case ShellState::Running:
        case ShellState::Interrupted:
            break;
        case ShellState::Ended:
            ended = true;
            if (keyboardSignalLeft != 0 && endedByKeyboardSignal(status))
                reading = false;
            break;
        case ShellState::Lost:
            ended = true;
            break;
        }
    }

    runningShell = 0;
    const bool signalWasLeft = keyboardSignalLeft != 0;
    keyboardSignalLeft = 0;
    // The command ended by the keyboard interruption it shared with the program:
    // the program ends the same way, its handler doing what is left to do.
    if (signalWasLeft && endedByKeyboardSignal(status))
        raise(WTERMSIG(status));
    return status;
}

// Whether the child has gone: reaped here now, or earlier, or not the program's.
bool reaped(pid_t pid)
{
    const pid_t waited = waitpid(pid, nullptr, WNOHANG);
    return waited == pid || (waited < 0 && errno == ECHILD);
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

bool ZShellCommand::endCommands(int signalNumber, bool typedAtTerminal)
{
    const pid_t shell = runningShell;
    const bool shellSharesProgramGroup = runningSharesProgramGroup != 0;
    if (typedAtTerminal && shell > 0 && shellSharesProgramGroup
        && (signalNumber == SIGINT || signalNumber == SIGQUIT)) {
        keyboardSignalLeft = signalNumber;
        return false;
    }
    const pid_t group = commandGroupOwner == getpid() ? pid_t(commandGroup) : 0;
    runningShell = 0;
    commandGroup = 0;
    if (shell <= 0 && group <= 0)
        return true;
    const int savedErrno = errno;
    // The run's group of commands holds the running command, if it is not on the
    // terminal, and all that earlier commands left running.
    if (group > 0) {
        kill(-group, signalNumber);
        kill(-group, SIGCONT);
    }
    // On a terminal the command shares the program's group, which also holds the
    // program and perhaps its neighbours in a pipeline: only the shell is sent the
    // signal here. A signal for the whole job reaches the rest of it.
    if (shell > 0 && shellSharesProgramGroup) {
        kill(shell, signalNumber);
        kill(shell, SIGCONT);
    }
    // Up to a second to end by itself; then what is left is killed. The shell and
    // the group's leader are reaped here, so that the group is seen to be empty
    // once the rest of it has gone too.
    bool shellGone = shell <= 0;
    bool leaderGone = group <= 0;
    for (int tries = 0; tries < 100; ++tries) {
        if (!shellGone)
            shellGone = reaped(shell);
        if (!leaderGone)
            leaderGone = group == shell ? shellGone : reaped(group);
        if (shellGone && (group <= 0 || (leaderGone && kill(-group, 0) != 0))) {
            errno = savedErrno;
            return true;
        }
        const struct timespec pause = { 0, 10 * 1000 * 1000 };
        nanosleep(&pause, nullptr);
    }
    if (group > 0)
        kill(-group, SIGKILL);
    if (!shellGone && shellSharesProgramGroup)
        kill(shell, SIGKILL);
    errno = savedErrno;
    return true;
}
