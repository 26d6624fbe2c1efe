// The install command: files with their permissions and times, "-exe", links,
// trees without hidden entries, the matches of a pattern, and the failures with
// their messages and code 3; the removals that undo a copy, which leave every
// file that was in or beside the destination before, and the removal of an empty
// folder; through the functions and through the real program's command line. GNU
// stat and find are the references for modes, times and link texts.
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

// A file installed onto itself, under its own name or another way to it, stays:
// the copy once removed its target first, which was its source, and failed.
TEST(VornInstall, FileOntoItselfStays)
{
    const fstest::TempDir dir;
    ASSERT_EQ(mkdir((dir / "inc").c_str(), 0755), 0);
    writeFile(dir / "inc/a.h", "a\n");
    ASSERT_EQ(symlink("inc", (dir / "same").c_str()), 0);
    EXPECT_EQ(installFile(text(dir / "inc/a.h"), text(dir / "inc/a.h"), false), 0);
    EXPECT_EQ(installPath(text(dir / "inc"), text(dir / "same")), 0);
    EXPECT_EQ(installMatches(text(dir / "inc/*.h"), text(dir / "inc"), true), 0);
    EXPECT_EQ(contents(dir / "inc/a.h"), "a");
    EXPECT_EQ(mode(dir / "inc/a.h"), "755");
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

// A tree copied onto a folder that already holds the user's files, and removed
// again: the removal takes the copy's files and links (also in a folder the user
// shares) and the folders left empty, and nothing of the user's: a file beside
// the copied ones, a hidden file of the same name as one the copy left out, a
// folder where the copy would have a file, and a file where a source link was.
// A file gone from the source since the copy stays where it was installed.
TEST(VornInstall, RemovalUndoesATreeCopyOnly)
{
    const fstest::TempDir dir;
    const std::string source = dir / "src";
    const std::string target = dir / "out/share";
    ASSERT_EQ(system(("mkdir -p " + quoted(source + "/sub/inner") + " " + quoted(source + "/own")
                  + " " + quoted(source + "/empty") + " " + quoted(target + "/own"))
                         .c_str()),
        0);
    writeFile(source + "/top", "top\n");
    writeFile(source + "/.hidden", "hidden\n");
    writeFile(source + "/clash", "a file of the source\n");
    writeFile(source + "/sub/inner/leaf", "leaf\n");
    writeFile(source + "/own/copied", "copied\n");
    writeFile(source + "/gone", "removed from the source later\n");
    ASSERT_EQ(symlink("top", (source + "/toplink").c_str()), 0);
    ASSERT_EQ(symlink("sub", (source + "/dirlink").c_str()), 0);
    // The user's files in and beside the destination.
    writeFile(dir / "out/beside", "beside\n");
    writeFile(target + "/mine", "mine\n");
    writeFile(target + "/.hidden", "the user's hidden file\n");
    writeFile(target + "/own/user", "user\n");

    ASSERT_EQ(installPath(text(source), text(target)), 0);
    // A file and a link of the copy the user replaced by things of their own.
    ASSERT_EQ(unlink((target + "/clash").c_str()), 0);
    ASSERT_EQ(mkdir((target + "/clash").c_str(), 0755), 0);
    writeFile(target + "/clash/user", "in a folder where the source has a file\n");
    ASSERT_EQ(unlink((target + "/toplink").c_str()), 0);
    writeFile(target + "/toplink", "the user's file now\n");
    ASSERT_EQ(unlink((source + "/gone").c_str()), 0);

    const childtest::Outcome outcome
        = childtest::runInChild([&] { return removeInstalled(text(source), text(target)); });
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out + outcome.err, "");
    EXPECT_EQ(tree(dir / "out"),
        "beside f \n"
        "share d \n"
        "share/.hidden f \n"
        "share/clash d \n"
        "share/clash/user f \n"
        "share/gone f \n"
        "share/mine f \n"
        "share/own d \n"
        "share/own/user f \n"
        "share/toplink f ");
    EXPECT_EQ(contents(target + "/.hidden"), "the user's hidden file");

    // Without the user's files the copy goes with its folder; the source stays.
    const std::string alone = dir / "alone/share";
    ASSERT_EQ(installPath(text(source), text(alone)), 0);
    EXPECT_EQ(removeInstalled(text(source), text(alone)), 0);
    EXPECT_EQ(tree(dir / "alone"), "");
    EXPECT_EQ(contents(source + "/sub/inner/leaf"), "leaf");
}

// A file or link undone by itself; a source that is gone undoes a file's copy.
// A folder where the copy of a file or link would be is not the copy's.
TEST(VornInstall, RemovalOfAFileOrLink)
{
    const fstest::TempDir dir;
    writeFile(dir / "file", "file\n");
    ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    writeFile(dir / "folder/kept", "kept\n");
    writeFile(dir / "copy", "copied\n");
    writeFile(dir / "madelater", "copied\n");
    ASSERT_EQ(symlink("file", (dir / "linkcopy").c_str()), 0);
    const struct
    {
        const char *source;
        const char *target;
        bool removed;
    } cases[] = {
        { "file", "copy", true },
        { "link", "linkcopy", true },
        { "missing", "madelater", true },
        { "file", "folder", false },
        { "link", "folder", false },
        { "missing", "folder", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.target);
        const std::string target = dir / c.target;
        EXPECT_EQ(removeInstalled(text(dir / c.source), text(target)), 0);
        struct stat st;
        EXPECT_EQ(lstat(target.c_str(), &st) != 0, c.removed);
    }
    EXPECT_EQ(contents(dir / "folder/kept"), "kept");
    EXPECT_EQ(contents(dir / "file"), "file");
}

// The matches of a pattern go into the folder under their own names, a folder as
// a tree, with "-exe" every match that is no folder made executable; what was in
// the folder before stays, a pattern that matches nothing copies nothing (no file
// named after the pattern), and the removal takes only the names matched.
TEST(VornInstall, MatchesOfAPatternAndTheirRemoval)
{
    const fstest::TempDir dir;
    ASSERT_EQ(
        system(("mkdir -p " + quoted(dir / "gen/sub.h") + " " + quoted(dir / "dest")).c_str()), 0);
    writeFile(dir / "gen/a.h", "a\n");
    writeFile(dir / "gen/B.H", "b\n");
    writeFile(dir / "gen/.hidden.h", "hidden\n");
    writeFile(dir / "gen/c.txt", "c\n");
    writeFile(dir / "gen/sub.h/inner", "inner\n");
    writeFile(dir / "dest/other.h", "the user's header\n");
    writeFile(dir / "dest/a.txt", "the user's text\n");

    EXPECT_EQ(installMatches(text(dir / "gen/*.h"), text(dir / "dest"), true), 0);
    EXPECT_EQ(tree(dir / "dest"),
        "B.H f \n"
        "a.h f \n"
        "a.txt f \n"
        "other.h f \n"
        "sub.h d \n"
        "sub.h/inner f ");
    EXPECT_EQ(mode(dir / "dest/a.h"), "755");
    EXPECT_EQ(mode(dir / "dest/sub.h/inner"), "644");
    EXPECT_EQ(contents(dir / "dest/other.h"), "the user's header");

    EXPECT_EQ(installMatches(text(dir / "gen/*.none"), text(dir / "dest/"), false), 0);
    EXPECT_EQ(installMatches(text(dir / "nowhere/*.h"), text(dir / "dest"), false), 0);
    EXPECT_EQ(removeInstalledMatches(text(dir / "gen/*.h"), text(dir / "dest/")), 0);
    EXPECT_EQ(tree(dir / "dest"), "a.txt f \nother.h f ");
}

// A folder goes only when it is empty; one that holds something, is gone or is
// no folder is left without a word. A folder that cannot be removed for another
// reason is reported.
TEST(VornInstall, EmptyFolderRemoval)
{
    const fstest::TempDir dir;
    ASSERT_EQ(
        system(("mkdir -p " + quoted(dir / "empty") + " " + quoted(dir / "full")).c_str()), 0);
    writeFile(dir / "full/kept", "kept\n");
    writeFile(dir / "file", "file\n");
    ASSERT_EQ(symlink("empty", (dir / "link").c_str()), 0);
    const struct
    {
        std::string folder;
        int exitCode;
        const char *err;
    } cases[] = {
        { dir / "empty/", 0, "" },
        { dir / "full", 0, "" },
        { dir / "missing", 0, "" },
        { dir / "file", 0, "" },
        { dir / "link/", 0, "" },
        { "", 0, "" },
        { ".", 3, "Could not remove .: Invalid argument\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const childtest::Outcome outcome
            = childtest::runInChild([&] { return removeEmptyFolder(text(c.folder)); });
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_EQ(tree(dir.path()), "file f \nfull d \nfull/kept f \nlink l empty");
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

// The matches and the removals through the command line, each silent when it
// succeeds; the pattern is matched relative to the working folder.
TEST(VornInstallProgram, MatchesAndRemovals)
{
    VornSandbox sandbox;
    const std::string dir = sandbox.dir;
    sandbox.makeDirs("gen");
    writeFile(dir + "/gen/a.h", "a\n");
    writeFile(dir + "/gen/b.h", "b\n");
    writeFile(dir + "/gen/c.txt", "c\n");
    sandbox.makeDirs("dest");
    writeFile(dir + "/dest/other.h", "other\n");
    const struct
    {
        std::vector<std::string> arguments;
        const char *tree; // below dest afterwards
    } steps[] = {
        { { "-exe", "-match", "gen/*.h", "dest" }, "a.h f \nb.h f \nother.h f " },
        { { "-remove", "-match", "gen/*.h", "dest" }, "other.h f " },
        { { "-match", "gen/*.txt", "dest/" }, "c.txt f \nother.h f " },
        { { "-remove", "gen/c.txt", "dest/c.txt" }, "other.h f " },
        { { "gen", "dest/gen" }, "gen d \ngen/a.h f \ngen/b.h f \ngen/c.txt f \nother.h f " },
        { { "-remove", "gen", "dest/gen" }, "other.h f " },
        { { "-remove-empty", "dest" }, "other.h f " },
    };
    for (const auto &step : steps) {
        std::vector<std::string> arguments = { "-install", "zinstall" };
        arguments.insert(arguments.end(), step.arguments.begin(), step.arguments.end());
        SCOPED_TRACE(arguments[2] + " " + arguments[3]);
        const VornRun run = sandbox.run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        EXPECT_EQ(tree(dir + "/dest"), step.tree);
    }
    EXPECT_EQ(mode(dir + "/gen/a.h"), "644");
    EXPECT_EQ(
        sandbox.run({ "-install", "zinstall", "-remove", "dest/other.h", "dest/other.h" }).exitCode,
        0);
    EXPECT_EQ(sandbox.run({ "-install", "zinstall", "-remove-empty", "dest" }).exitCode, 0);
    EXPECT_FALSE(sandbox.exists("dest"));
}

} // namespace
