// Running commands through the shell: the output and the wait status, the bound
// on the output, the process group a command runs in with and without a
// terminal, the signals and descriptors it starts with, and the end of all the
// run's commands (the shells and what they started, also what ignores the
// signal) when the program's signal handler asks for it.
#include "zshellcommand.h"

#include "../../freshprocess.h"
#include "../../processwait.h"
#include "fstestutil.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

namespace {

using fstest::str;

// Runs body in a child process that leads a session of its own, without a
// terminal or, given a terminal device, with it as its controlling terminal; the
// text body answers, or a note that the child did not get that far.
std::string inOwnSession(const std::function<std::string()> &body, const std::string &terminal = "")
{
    int report[2];
    if (pipe(report) != 0)
        return "no pipe";
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        ::close(report[0]);
        std::string answer = "no session";
        if (setsid() >= 0 && (terminal.empty() || ::open(terminal.c_str(), O_RDWR) >= 0))
            answer = body();
        const ssize_t written = ::write(report[1], answer.data(), answer.size());
        _exit(written == ssize_t(answer.size()) ? 0 : 1);
    }
    ::close(report[1]);
    std::string answer;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, size_t(got));
    ::close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        answer += " (the child ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return answer;
}

// What a capture of the command gave: "exit N" or "status S", then the output.
std::string captured(const char *command)
{
    ZByteArray output;
    const int status = ZShellCommand::capture(ZByteArray(command), 1000, &output);
    const std::string outcome = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                  : "status " + std::to_string(status);
    return outcome + ": " + str(output);
}

// The process group of the shell that runs a command, as the command prints it.
const char *const printShellGroup = "cut -d' ' -f5 /proc/$$/stat";

TEST(ZShellCommand, OutputAndWaitStatus)
{
    struct Case
    {
        const char *command;
        std::string output;
        int exitCode; // -1: ended by SIGTERM
    };
    const Case cases[] = {
        { "printf 'a\\nb'", "a\nb", 0 },
        { "printf 'to the error' >&2; echo out", "out\n", 0 },
        { "echo partial; exit 3", "partial\n", 3 },
        { "printf '\\000x'", std::string("\0x", 2), 0 },
        { "kill -TERM $$", "", -1 },
        { "echo $(sleep 0; echo nested) & wait", "nested\n", 0 },
    };
    for (const Case &c : cases) {
        ZByteArray output;
        bool tooLarge = true;
        const int status = ZShellCommand::capture(ZByteArray(c.command), 1000, &output, &tooLarge);
        EXPECT_FALSE(tooLarge) << c.command;
        if (c.exitCode < 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << c.command;
        } else {
            EXPECT_TRUE(WIFEXITED(status)) << c.command;
            EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.command;
        }
        EXPECT_EQ(str(output), c.output) << c.command;
    }
    const int status = ZShellCommand::run(ZByteArray("exit 7"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}

// A command may have made, moved or rewritten anything: both ways of running one
// say so to the file system's stamp.
TEST(ZShellCommand, RunsCountAsEveryChange)
{
    const ZFileSystemStamp beforeRun = ZFileSystemStamp::current();
    ZShellCommand::run(ZByteArray("true"));
    const ZFileSystemStamp beforeCapture = ZFileSystemStamp::current();
    ZByteArray output;
    ZShellCommand::capture(ZByteArray("true"), 10, &output);
    for (const ZFileSystemStamp &before : { beforeRun, beforeCapture }) {
        EXPECT_TRUE(before.mayHaveMade(ZString::fromLatin1("/any/name")));
        EXPECT_TRUE(before.mayHaveAltered());
        EXPECT_TRUE(before.mayHaveRewritten(1, 1));
    }
}

// A command that prints without end is ended once it passed the bound, the
// processes it started with it.
TEST(ZShellCommand, OutputPastTheBoundEndsTheCommand)
{
    ZByteArray output;
    bool tooLarge = false;
    const auto started = std::chrono::steady_clock::now();
    const int status
        = ZShellCommand::capture(ZByteArray("yes | cat & yes; wait"), 100000, &output, &tooLarge);
    EXPECT_TRUE(tooLarge);
    EXPECT_EQ(output.size(), 100000);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

std::string readText(const std::string &path)
{
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

int endingSignal = SIGTERM;

void endCommandFromTheHandler(int)
{
    ZShellCommand::endCommands(endingSignal);
}

// What a signal handler calls ends the shell and what it left running in the
// background, which holds the output open: the capture sees the end of its
// output. A group that ignores the signal is killed after a while. Without a
// terminal, what an earlier command of the run left running goes too: it holds
// the program's output as well.
TEST(ZShellCommand, EndingTheCommandsEndsAllTheyStarted)
{
    VORN_FRESH_PROCESS_TEST();
    ASSERT_GE(setsid(), 0) << "the test runs without a terminal";
    const fstest::TempDir temp;
    ASSERT_TRUE(temp.isValid());
    struct Case
    {
        const char *setUp;
        int signalNumber;
        bool earlierCommand; // one that left a process of its own running first
    } const cases[] = { { "", SIGTERM, false }, { "", SIGHUP, false }, { "", SIGINT, false },
        { "trap '' TERM; ", SIGTERM, false }, { "", SIGTERM, true } };
    struct sigaction action = {};
    action.sa_handler = endCommandFromTheHandler;
    sigemptyset(&action.sa_mask);
    struct sigaction previous;
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    for (const Case &c : cases) {
        const std::string pidFile = temp.path() + "/pid";
        const std::string earlierPidFile = temp.path() + "/earlier";
        unlink(pidFile.c_str());
        unlink(earlierPidFile.c_str());
        const std::string command
            = std::string(c.setUp) + "sleep 300 & echo $! > '" + pidFile + "'; echo started; wait";
        SCOPED_TRACE(command + (c.earlierCommand ? " after an earlier one" : ""));
        if (c.earlierCommand) {
            const std::string earlier = "sleep 300 > /dev/null & echo $! > '" + earlierPidFile + "'";
            ASSERT_EQ(ZShellCommand::run(ZByteArray(earlier.c_str())), 0);
        }
        endingSignal = c.signalNumber;
        // Again and again until the capture returns: the first time that finds
        // the command running ends it.
        const itimerval every = { { 0, 200 * 1000 }, { 0, 200 * 1000 } };
        setitimer(ITIMER_REAL, &every, nullptr);
        ZByteArray output;
        const auto started = std::chrono::steady_clock::now();
        ZShellCommand::capture(ZByteArray(command.c_str()), 1000, &output);
        const itimerval off = {};
        setitimer(ITIMER_REAL, &off, nullptr);
        EXPECT_EQ(str(output), "started\n");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        for (const std::string &file : { pidFile, earlierPidFile }) {
            if (file == earlierPidFile && !c.earlierCommand)
                continue;
            const pid_t sleeper = pid_t(atoi(readText(file).c_str()));
            ASSERT_GT(sleeper, 0) << file;
            EXPECT_TRUE(processEnds(sleeper)) << file;
            kill(sleeper, SIGKILL);
        }
    }
    sigaction(SIGALRM, &previous, nullptr);
}

// Without a terminal the run's commands share one process group apart from the
// program's, which the program can end whole; on a terminal a command is part of
// the program's job, for the terminal's job control to treat both as one.
TEST(ZShellCommand, ProcessGroupOfTheCommands)
{
    const std::string programGroup = "the program's group";
    const auto groupsOfTwoCommands = [&] {
        std::string answer;
        for (int command = 0; command < 2; ++command) {
            const std::string printed = captured(printShellGroup);
            const std::string group = printed.substr(printed.find(": ") + 2);
            answer += group == std::to_string(getpgrp()) + "\n" ? programGroup : group;
            answer += "|";
        }
        return answer;
    };

    const std::string apart = inOwnSession(groupsOfTwoCommands);
    const size_t bar = apart.find('|');
    ASSERT_NE(bar, std::string::npos) << apart;
    EXPECT_NE(apart.substr(0, bar), programGroup);
    EXPECT_EQ(apart.substr(bar + 1), apart.substr(0, bar + 1)) << "two commands, two groups";

    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    EXPECT_EQ(inOwnSession(groupsOfTwoCommands, ptsname(terminal)),
        programGroup + "|" + programGroup + "|");
    ::close(terminal);
}

// A command starts as from a shell, whatever the program was started with: no
// signal blocked, the ignored ones still ignored (nohup's SIGHUP), except SIGCHLD,
// which the program needs for its own waits: with it ignored the system would
// reap the shell unasked, and the status be lost.
TEST(ZShellCommand, CommandsStartAsFromAShell)
{
    const std::string started = inOwnSession([] {
        signal(SIGCHLD, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        sigaddset(&blocked, SIGTERM);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
        const int status = ZShellCommand::run(ZByteArray("exit 7"));
        return std::string(WIFEXITED(status) && WEXITSTATUS(status) == 7 ? "exit 7" : "lost")
            + "; " + captured("grep -e ^SigBlk -e ^SigIgn /proc/self/status");
    });
    const std::size_t blocked = started.find("SigBlk:");
    const std::size_t ignored = started.find("SigIgn:");
    ASSERT_TRUE(blocked != std::string::npos && ignored != std::string::npos) << started;
    EXPECT_EQ(started.substr(0, started.find(": ") + 2), "exit 7; exit 0: ");
    const unsigned long long blockedMask = strtoull(started.c_str() + blocked + 7, nullptr, 16);
    const unsigned long long ignoredMask = strtoull(started.c_str() + ignored + 7, nullptr, 16);
    const auto bit = [](int signalNumber) { return 1ULL << (signalNumber - 1); };
    EXPECT_EQ(blockedMask, 0u) << started;
    EXPECT_TRUE(ignoredMask & bit(SIGHUP)) << started;
    EXPECT_FALSE(ignoredMask & bit(SIGCHLD)) << started;
}

// A program started with standard streams closed gets the pipe of a capture on a
// low descriptor, perhaps on 1 itself: the command's output still reaches it.
TEST(ZShellCommand, CaptureWithStandardStreamsClosed)
{
    const std::vector<int> closedSets[] = { { 0, 1 }, { 0, 1, 2 }, { 1 }, { 1, 2 } };
    for (const std::vector<int> &closed : closedSets) {
        std::string names;
        for (const int fd : closed)
            names += std::to_string(fd) + " ";
        EXPECT_EQ(inOwnSession([&] {
            for (const int fd : closed)
                ::close(fd);
            return captured("echo hi");
        }),
            "exit 0: hi\n")
            << "closed: " << names;
    }
}

} // namespace
