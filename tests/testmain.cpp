// The main function of every test program: GoogleTest's usual start, preceded by
// the waiting copy of the program that tests needing a fresh process run in
// (freshprocess.h). The copy is made before the framework is initialised, so each
// worker it forks starts the framework anew with the one test it is to run.
#include "freshprocess.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace freshprocess {
namespace {

struct State
{
    bool wanted = false;
    bool inWorker = false;
    int requestFd = -1; // the program's end: names of the tests to run
    int replyFd = -1; // the program's end: the workers' wait statuses
};

State &state()
{
    static State instance;
    return instance;
}

bool readFully(int fd, void *data, size_t size)
{
    char *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

bool writeFully(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= size_t(put);
    }
    return true;
}

// A worker: the framework started for one test. Flags on the command line win
// over the GTEST_* variables that the program may run under: one round, in order,
// reporting only failures.
[[noreturn]] void runWorker(const std::string &name)
{
    state().inWorker = true;
    std::string program = "fresh-process";
    std::string filter = "--gtest_filter=" + name;
    std::string repeat = "--gtest_repeat=1";
    std::string shuffle = "--gtest_shuffle=0";
    std::string brief = "--gtest_brief=1";
    char *argv[] = { &program[0], &filter[0], &repeat[0], &shuffle[0], &brief[0], nullptr };
    int argc = 5;
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    fflush(stdout);
    fflush(stderr);
    _exit(result);
}

// The waiting copy: one worker per request, until the program closes its end.
[[noreturn]] void serve(int requests, int replies)
{
    for (;;) {
        unsigned length = 0;
        if (!readFully(requests, &length, sizeof length) || length > 4096)
            _exit(0);
        std::string name(length, '\0');
        if (!readFully(requests, &name[0], length))
            _exit(0);
        const pid_t worker = fork();
        if (worker == 0) {
            close(requests);
            close(replies);
            runWorker(name);
        }
        int status = -1;
        if (worker > 0) {
            while (waitpid(worker, &status, 0) == -1 && errno == EINTR) { }
        }
        if (!writeFully(replies, &status, sizeof status))
            _exit(0);
    }
}

void startTemplate()
{
    int requestPipe[2], replyPipe[2];
    if (pipe(requestPipe) != 0)
        return;
    if (pipe(replyPipe) != 0) {
        close(requestPipe[0]);
        close(requestPipe[1]);
        return;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t copy = fork();
    if (copy == 0) {
        close(requestPipe[1]);
        close(replyPipe[0]);
        serve(requestPipe[0], replyPipe[1]);
    }
    close(requestPipe[0]);
    close(replyPipe[1]);
    if (copy < 0) {
        close(requestPipe[1]);
        close(replyPipe[0]);
        return;
    }
    state().requestFd = requestPipe[1];
    state().replyFd = replyPipe[0];
}

} // namespace

void requestTemplate()
{
    state().wanted = true;
}

bool delegateToWorker()
{
    if (state().inWorker)
        return false;
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (state().requestFd < 0) {
        ADD_FAILURE() << "no fresh process to run " << name << " in";
        return true;
    }
    fflush(stdout);
    fflush(stderr);
    const unsigned length = unsigned(name.size());
    int status = -1;
    const bool answered = writeFully(state().requestFd, &length, sizeof length)
        && writeFully(state().requestFd, name.data(), name.size())
        && readFully(state().replyFd, &status, sizeof status);
    if (!answered)
        ADD_FAILURE() << "the fresh process for " << name << " did not answer";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << name << " failed in a fresh process (its report is above; wait status "
                      << status << ")";
    return true;
}

} // namespace freshprocess

int main(int argc, char **argv)
{
    if (freshprocess::state().wanted)
        freshprocess::startTemplate();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
