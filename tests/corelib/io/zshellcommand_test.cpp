// Running commands through the shell in a group of their own: the output and the
// wait status, the bound on the output, and the end of the whole group (the shell
// and what it started, also what ignores the signal) when the program's signal
// handler asks for it.
#include "zshellcommand.h"

#include "../../processwait.h"
#include "fstestutil.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

using fstest::str;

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
    ZShellCommand::endRunningCommand(endingSignal);
}

// What a signal handler calls ends the shell and what it left running in the
// background, which holds the output open: the capture sees the end of its
// output. A group that ignores the signal is killed after a while.
TEST(ZShellCommand, EndingTheRunningCommandEndsItsWholeGroup)
{
    const fstest::TempDir temp;
    ASSERT_TRUE(temp.isValid());
    struct Case
    {
        const char *setUp;
        int signalNumber;
    } const cases[]
        = { { "", SIGTERM }, { "", SIGHUP }, { "", SIGINT }, { "trap '' TERM; ", SIGTERM } };
    struct sigaction action = {};
    action.sa_handler = endCommandFromTheHandler;
    sigemptyset(&action.sa_mask);
    struct sigaction previous;
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    for (const Case &c : cases) {
        const std::string pidFile = temp.path() + "/pid";
        unlink(pidFile.c_str());
        const std::string command
            = std::string(c.setUp) + "sleep 300 & echo $! > '" + pidFile + "'; echo started; wait";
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
        EXPECT_EQ(str(output), "started\n") << command;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        const pid_t sleeper = pid_t(atoi(readText(pidFile).c_str()));
        ASSERT_GT(sleeper, 0) << command;
        EXPECT_TRUE(processEnds(sleeper)) << command;
        kill(sleeper, SIGKILL);
    }
    sigaction(SIGALRM, &previous, nullptr);
}

} // namespace
