// The install command: files with their permissions and times, "-exe", links,
// trees without hidden entries, and the failures with their messages and code 3;
// through the functions and through the real program's command line. GNU stat
// and find are the references for modes, times and link texts.
#include "../corelib/io/fstestutil.h"
#include "childprocess.h"
#include "vorninstall.h"
#include "vornprogram.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

namespace {

using fstest::commandOutput;
using fstest::quoted;
using fstest::text;

void writeFile(const std::string &path, const std::string &contents, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << contents;
    chmod(path.c_str(), mode);
}

std::string contents(const std::string &path)
{
    return commandOutput("cat " + quoted(path));
}

// A modification time in a past no copy could produce by chance (reading the
// source for the copy may move its access time on).
void setOldTimes(const std::string &path)
{
    const struct timespec times[2] = { { 1000000000, 123456789 }, { 1100000000, 987654321 } };
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::string mode(const std::string &path)
{
    return commandOutput("stat -c %a " + quoted(path));
}

// Access and modification times with nanoseconds.
std::string times(const std::string &path)
{
    return commandOutput("stat -c '%.9X %.9Y' " + quoted(path));
}

// Every entry below dir: relative path, type and link text, sorted.
std::string tree(const std::string &dir)
{
    return commandOutput(
        "cd " + quoted(dir) + " && find . -mindepth 1 -printf '%P %y %l\\n' | sort");
}

TEST(VornInstall, FileKeepsModeAndTimesAndGainsExecuteBitsWithExe)
{
    const fstest::TempDir dir;
    const std::string source = dir / "a";
    writeFile(source, "payload\n", 0640);
    setOldTimes(source);
    const struct
    {
        bool exe;
        const char *target;
        const char *mode;
    } cases[] = {
        { false, "plain", "640" }, { true, "exe", "751" },
        { true, "new/deep/dir/exe", "751" }, // missing directories are made
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        const std::string target = dir / c.target;
        EXPECT_EQ(installFile(text(source), text(target), c.exe), 0);
        // Times first: reading the copy may move its access time on.
        EXPECT_EQ(times(target), times(source));
        EXPECT_EQ(times(target).substr(21), "1100000000.987654321");
        EXPECT_EQ(mode(target), c.mode);
        EXPECT_EQ(contents(target), "payload");
    }
    // Without "-exe" a file goes the same way through installPath.
    EXPECT_EQ(installPath(text(source), text(dir / "viaPath")), 0);
    EXPECT_EQ(mode(dir / "viaPath"), "640");
    EXPECT_EQ(times(dir / "viaPath"), times(source));
}

TEST(VornInstall, ExistingTargetIsReplaced)
{
    const fstest::TempDir dir;
    writeFile(dir / "a", "new\n");
    writeFile(dir / "b", "old and longer\n", 0444);
    EXPECT_EQ(installFile(text(dir / "a"), text(dir / "b"), false), 0);
    EXPECT_EQ(contents(dir / "b"), "new");
    EXPECT_EQ(mode(dir / "b"), "644");
}

TEST(VornInstall, LinkIsRecreatedWithItsTextUnlessExeIsGiven)
{
    const fstest::TempDir dir;
    writeFile(dir / "file", "through the link\n");
    ASSERT_EQ(symlink("file", (dir / "rel").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere/at/all", (dir / "dangling").c_str()), 0);
    writeFile(dir / "occupied", "replaced by a link\n");

    EXPECT_EQ(installPath(text(dir / "rel"), text(dir / "occupied")), 0);
    EXPECT_EQ(commandOutput("readlink " + quoted(dir / "occupied")), "file");
    EXPECT_EQ(installPath(text(dir / "dangling"), text(dir / "dangling2")), 0);
    EXPECT_EQ(commandOutput("readlink " + quoted(dir / "dangling2")), "/nowhere/at/all");

    // "-exe" copies what the link points at as a file.
    EXPECT_EQ(installFile(text(dir / "rel"), text(dir / "copy"), true), 0);
    EXPECT_EQ(commandOutput("stat -c '%F %a' " + quoted(dir / "copy")), "regular file 755");
    EXPECT_EQ(contents(dir / "copy"), "through the link");
}

TEST(VornInstall, TreeWithoutHiddenEntriesAndWithInnerLinks)
{
    const fstest::TempDir dir;
    const std::string source = dir / "src";
    ASSERT_EQ(system(("mkdir -p " + quoted(source + "/sub/inner") + " "
                  + quoted(source + "/.hiddendir") + " " + quoted(source + "/empty"))
                         .c_str()),
        0);
    writeFile(source + "/top", "top\n", 0755);
    writeFile(source + "/.hidden", "hidden\n");
    writeFile(source + "/.hiddendir/x", "x\n");
    writeFile(source + "/sub/inner/leaf", "leaf\n", 0600);
    setOldTimes(source + "/sub/inner/leaf");
    ASSERT_EQ(symlink("sub/inner/leaf", (source + "/leaflink").c_str()), 0);
    ASSERT_EQ(symlink("sub", (source + "/dirlink").c_str()), 0);
    ASSERT_EQ(symlink("../top", (source + "/sub/up").c_str()), 0);

    const std::string target = dir / "out/installed";
    EXPECT_EQ(installPath(text(source), text(target)), 0);
    EXPECT_EQ(tree(target),
        "dirlink l sub\n"
        "empty d \n"
        "leaflink l sub/inner/leaf\n"
        "sub d \n"
        "sub/inner d \n"
        "sub/inner/leaf f \n"
        "sub/up l ../top\n"
        "top f ");
    EXPECT_EQ(mode(target + "/sub/inner/leaf"), "600");
    EXPECT_EQ(times(target + "/sub/inner/leaf"), times(source + "/sub/inner/leaf"));
    EXPECT_EQ(mode(target + "/top"), "755");
}

TEST(VornInstall, FailuresReportAndGiveThree)
{
    const fstest::TempDir dir;
    writeFile(dir / "a", "a\n");
    ASSERT_EQ(mkdir((dir / "adir").c_str(), 0755), 0);
    writeFile(dir / "adir/keep", "k\n");
    ASSERT_EQ(symlink("a", (dir / "link").c_str()), 0);
    // A tree whose file cannot be copied: the target already has a directory
    // where the file goes.
    ASSERT_EQ(
        system(("mkdir -p " + quoted(dir / "tree") + " " + quoted(dir / "treeout/f")).c_str()), 0);
    writeFile(dir / "tree/f", "f\n");

    const std::string d = dir.path();
    const struct
    {
        const char *name;
        std::function<int()> install;
        std::string message; // a prefix of standard error
    } cases[] = {
        { "missing source", [&] { return installPath(text(d + "/none"), text(d + "/new/dir/t")); },
            "Error copying " + d + "/none to " + d + "/new/dir/t: " },
        { "target is a directory",
            [&] { return installFile(text(d + "/a"), text(d + "/adir"), true); },
            "Error copying " + d + "/a to " + d + "/adir: " },
        { "link onto a directory",
            [&] { return installPath(text(d + "/link"), text(d + "/adir")); },
            "Could not create link: File exists\n" },
        { "entry of a tree", [&] { return installPath(text(d + "/tree"), text(d + "/treeout")); },
            "Error copying " + d + "/tree/f to " + d + "/treeout/f: " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const childtest::Outcome outcome = childtest::runInChild(c.install);
        EXPECT_EQ(outcome.exitCode, 3);
        EXPECT_EQ(outcome.err.substr(0, c.message.size()), c.message) << outcome.err;
        EXPECT_EQ(outcome.err.back(), '\n');
        EXPECT_EQ(outcome.out, "");
    }
    // The directory of the missing source's target was made before the copy failed;
    // nothing was removed in place of the directory targets.
    EXPECT_EQ(commandOutput("stat -c %F " + quoted(d + "/new/dir")), "directory");
    EXPECT_EQ(contents(d + "/adir/keep"), "k");
}

TEST(VornInstallProgram, ExecutableFileTreeAndFailure)
{
    VornSandbox sandbox;
    const std::string dir = sandbox.dir;
    writeFile(dir + "/a", "#!/bin/sh\n", 0604);
    setOldTimes(dir + "/a");
    sandbox.makeDirs("src/sub");
    writeFile(dir + "/src/sub/f", "f\n");
    writeFile(dir + "/src/.hidden", "h\n");
    ASSERT_EQ(symlink("sub/f", (dir + "/src/link").c_str()), 0);

    VornRun run = sandbox.run({ "-install", "zinstall", "-exe", "a", "b" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(times(dir + "/b"), times(dir + "/a"));
    EXPECT_EQ(mode(dir + "/b"), "715");

    run = sandbox.run({ "-install", "zinstall", "src", "dest/tree" });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(tree(dir + "/dest/tree"), "link l sub/f\nsub d \nsub/f f ");

    run = sandbox.run({ "-install", "zinstall", "-exe", "missing", "elsewhere/t" });
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err.rfind("Error copying missing to elsewhere/t: ", 0), 0u) << run.err;
}

} // namespace
