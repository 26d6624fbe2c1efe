// The build files the program puts in place, through the real program and GNU
// make: a file rewritten in place (one with a second name) is old or whole after
// a full disk and after any of the signals that end a run, a name that stands for
// standard output is written at its position, a pipe without a reader is not
// waited for, and a link is followed from the folder it really lies in.
#include "../corelib/io/fstestutil.h"
#include "../mountnamespace.h"
#include "childprocess.h"
#include "vornprogram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <string>
#include <vector>

namespace {

// A project whose makefile has a target "greet" that prints the word given and
// the size of a value that its command holds in a comment, of 2 to the power of
// doublings + 1 characters.
std::string greeting(const std::string &word, int doublings)
{
    return "TEMPLATE = aux\nX = ab\nfor(i, 1.." + std::to_string(doublings)
        + "): X = $$X$$X\ngreet.commands = @echo " + word
        + " $$str_size($$X) $${LITERAL_HASH} $$X\nVORN_EXTRA_TARGETS += greet\n";
}

// What make prints for the target greet of the makefile; "<failed>" when it fails.
std::string greet(const VornSandbox &sandbox, const std::string &makefile)
{
    const std::string out = fstest::commandOutput("make -s -C " + fstest::quoted(sandbox.dir)
        + " -f " + fstest::quoted(makefile) + " greet 2>&1 || echo '<failed>'");
    return out;
}

// A makefile with a second name is rewritten in place; on a full disk it keeps its
// old text under both names (make still runs it), and the run fails with the
// system's reason; with room, both names hold the new one.
TEST(WrittenFiles, FullDiskLeavesARewrittenMakefileAsItWas)
{
    VornSandbox sandbox;
    const std::string out = sandbox.dir + "/out";
    sandbox.makeDirs("out");
    const childtest::Outcome child = childtest::runInChild([&] {
        if (!mountns::enterPrivateMountNamespace()
            || mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 77;
        sandbox.write("out/p.pro", greeting("new", 13));
        sandbox.write("out/Makefile", "greet:\n\t@echo old\n");
        EXPECT_EQ(link((out + "/Makefile").c_str(), (out + "/Makefile.other").c_str()), 0);
        EXPECT_TRUE(mountns::fillFileSystem(out + "/filler"));
        const VornRun full = sandbox.run({ "-nocache", "p.pro" }, {}, "out");
        EXPECT_EQ(full.exitCode, 5);
        EXPECT_EQ(full.err,
            "Failure to write file: " + out + "/Makefile: No space left on device\n"
                + "Unable to generate makefile for: p.pro\n");
        unlink((out + "/filler").c_str());
        EXPECT_EQ(greet(sandbox, "out/Makefile"), "old");
        EXPECT_EQ(greet(sandbox, "out/Makefile.other"), "old");

        const VornRun room = sandbox.run({ "-nocache", "p.pro" }, {}, "out");
        EXPECT_EQ(room.exitCode, 0) << room.err;
        EXPECT_EQ(greet(sandbox, "out/Makefile"), "new 16384");
        EXPECT_EQ(greet(sandbox, "out/Makefile.other"), "new 16384");
        return testing::Test::HasFailure() ? 1 : 0;
    });
    if (child.exitCode == 77)
        GTEST_SKIP() << "no mount namespace with a tmpfs here: no full disk to write to";
    EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
}

// The signals that end a run, sent while a makefile with a second name is being
// rewritten in place (the moment its size or its blocks change), find it old or
// whole, under both names, every time: they wait until the copy is done, then end
// the run. A run that ignores the signal (started so by a daemon) is not ended.
TEST(WrittenFiles, SignalsDuringAnInPlaceRewriteFindTheMakefileWhole)
{
    VornSandbox sandbox;
    // About 8 MB of makefile, so that the copy takes a while.
    sandbox.write("p.pro", greeting("new", 22));
    const std::string makefile = sandbox.dir + "/Makefile";
    const std::string other = sandbox.dir + "/Makefile.other";
    const std::string old = "greet:\n\t@echo old\n";
    sandbox.write("Makefile", old);
    ASSERT_EQ(link(makefile.c_str(), other.c_str()), 0);
    ASSERT_EQ(sandbox.run({ "-nocache", "p.pro" }).exitCode, 0);
    const std::string whole = fstest::readFile(makefile);
    ASSERT_GT(whole.size(), size_t(8000000));

    struct Case
    {
        int signalNumber;
        bool ignored;
    } const cases[] = {
        { SIGINT, false },
        { SIGTERM, false },
        { SIGHUP, false },
        { SIGQUIT, false },
        { SIGTERM, true },
    };
    const int runs = 8;
    for (const Case &c : cases) {
        // On a busy machine the signal may arrive only once the copy is done and
        // the run has ended of itself; some of the runs must see it end the run.
        int ended = 0;
        for (int trial = 0; trial < runs; ++trial) {
            SCOPED_TRACE("signal " + std::to_string(c.signalNumber) + (c.ignored ? " ignored" : "")
                + ", run " + std::to_string(trial));
            sandbox.write("Makefile", old);
            struct stat before;
            ASSERT_EQ(stat(makefile.c_str(), &before), 0);
            ASSERT_EQ(before.st_nlink, nlink_t(2));
            sandbox.enter = [&] {
                for (const int number : { SIGINT, SIGTERM, SIGHUP, SIGQUIT })
                    signal(number, number == c.signalNumber && c.ignored ? SIG_IGN : SIG_DFL);
                const rlimit noCore = { 0, 0 };
                setrlimit(RLIMIT_CORE, &noCore);
                return chdir(sandbox.dir.c_str()) == 0;
            };
            const pid_t run = sandbox.start({ "-nocache", "p.pro" });
            ASSERT_GT(run, 0);
            // The moment the rewrite begins: the room is reserved or the text grows.
            bool changed = false;
            for (long polls = 0; polls < 100000000L && !changed; ++polls) {
                struct stat now;
                changed = stat(makefile.c_str(), &now) == 0
                    && (now.st_size != before.st_size || now.st_blocks != before.st_blocks);
                if (!changed && polls % 1024 == 0 && waitpid(run, nullptr, WNOHANG) == run)
                    break;
            }
            ASSERT_TRUE(changed) << "the run ended before the makefile changed";
            kill(run, c.signalNumber);
            sandbox.enter = nullptr;
            const VornRun result = sandbox.wait(run, 60);
            EXPECT_FALSE(result.timedOut);
            if (c.ignored) {
                EXPECT_EQ(result.exitCode, 0) << result.err;
            } else if (result.signal == 0) {
                EXPECT_EQ(result.exitCode, 0) << result.err;
            } else {
                EXPECT_EQ(result.signal, c.signalNumber) << result.err;
                ++ended;
            }
            const std::string found = fstest::readFile(makefile);
            EXPECT_TRUE(found == whole)
                << "the makefile is cut or mixed: " << found.size() << " bytes of " << whole.size();
            EXPECT_EQ(fstest::readFile(other).size(), found.size());
            EXPECT_EQ(fstest::entries(sandbox.dir),
                (std::vector<std::string> { "Makefile", "Makefile.other", "p.pro" }));
        }
        if (!c.ignored) {
            EXPECT_GT(ended, 0) << "signal " << c.signalNumber << " never ended a run";
        }
    }
}

// A name that stands for standard output (/dev/stdout, /proc/self/fd/1) is written
// where standard output stands: a log it appends to keeps what it held, and make
// reads the makefile after it. A makefile that is a pipe nobody reads fails the
// run at once; one that is read gets the makefile.
TEST(WrittenFiles, StandardOutputAndPipesAreWrittenAsTheyAre)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", greeting("new", 1));
    const std::string log = sandbox.dir + "/log";
    for (const char *name : { "/dev/stdout", "/proc/self/fd/1" }) {
        SCOPED_TRACE(name);
        sandbox.write("log", "# the log of an earlier step\n");
        sandbox.standardOutput = log;
        sandbox.appendStandardOutput = true;
        const VornRun run = sandbox.run({ "-nocache", "-o", name, "p.pro" });
        sandbox.standardOutput.clear();
        sandbox.appendStandardOutput = false;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string written = fstest::readFile(log);
        EXPECT_EQ(written.rfind("# the log of an earlier step\n", 0), 0u) << written;
        EXPECT_EQ(greet(sandbox, "log"), "new 4");
    }

    const std::string pipe = sandbox.dir + "/Makefile";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const VornRun unread = sandbox.wait(sandbox.start({ "-nocache", "p.pro" }), 30);
    EXPECT_FALSE(unread.timedOut) << "the run waited for a reader";
    EXPECT_EQ(unread.exitCode, 5);
    EXPECT_EQ(
        unread.err.rfind("Failure to open file: " + pipe + ": no process reads the pipe\n", 0), 0u)
        << unread.err;

    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const VornRun read = sandbox.wait(sandbox.start({ "-nocache", "p.pro" }), 30);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, size_t(got));
    ::close(reader);
    EXPECT_NE(received.find("greet:"), std::string::npos) << received;
}

// A makefile reached through a relative link with ".." behind a linked folder is
// the one the system finds: the link is followed from the folder it really lies
// in, here on another file system (/dev/shm) than the working folder, and the
// new file is made there.
TEST(WrittenFiles, LinksBehindLinkedFoldersLeadWhereTheSystemGoes)
{
    char shared[] = "/dev/shm/vorn-written-XXXXXX";
    if (!mkdtemp(shared))
        GTEST_SKIP() << "no /dev/shm here: no second file system";
    const std::string real = shared;
    VornSandbox sandbox;
    sandbox.write("p.pro", greeting("new", 1));
    ASSERT_EQ(mkdir((real + "/build").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../Makefile", (real + "/build/Makefile").c_str()), 0);
    ASSERT_EQ(symlink((real + "/build").c_str(), (sandbox.dir + "/build").c_str()), 0);
    fstest::writeFile(real + "/Makefile", "greet:\n\t@echo old\n");
    const VornRun run = sandbox.run({ "-nocache", "-o", "build/Makefile", "p.pro" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fstest::commandOutput("make -s -f " + fstest::quoted(real + "/Makefile") + " greet"),
        "new 4");
    EXPECT_EQ(fstest::entries(real), (std::vector<std::string> { "Makefile", "build" }));
    fstest::commandOutput("rm -rf " + fstest::quoted(real));
}

} // namespace
