/*
 * Checks how a temporary file gets its name from a template, when that name appears on disk and
 * what is left once the object is gone. The name generator is tested alone first, then the file
 * class on real directories, and last two death tests cover a repeated open and a system without
 * /proc. Most file tests follow one pattern: a directory outlives an inner block holding the file,
 * so that the destructor has run before the directory is looked at. Asking for the file name is
 * itself a step with an effect, as it can give an unnamed file its directory entry.
 */
#include "ztemporaryfile.h"

#include "../../freshprocess.h"
#include "fstestutil.h"
#include "workingdirectory.h"
#include "ztemporaryfile_p.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using fstest::entries;
using fstest::str;
using fstest::text;

namespace {

// A path that cannot be examined gives mode_t(-1), which no masked mode equals, so the tests also
// use it to show that a file is gone.
mode_t modeOf(const std::string &path)
{
    struct stat info;
    // The mask drops the file type bits, leaving a value that compares directly with 0600.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// An empty string fails, so a placeholder that vanished cannot pass as filled.
bool onlyLetters(const std::string &s)
{
    for (char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return !s.empty();
}

std::string currentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(ZTemporaryFileName, PlaceholderOfTheTemplate)
{
    // The placeholder is the last run of at least six X in the last path component, at its full
    // length: nine X give 9. Without one, a dot and six letters are appended, so five X are kept
    // as plain text, as are X in a directory name. The path is made absolute and its ".." resolved
    // before positions are counted.
    const struct
    {
        std::string templateName;
        std::string prefix;
        int length;
        std::string suffix;
    } cases[] = {
        { "/tmp/abc", "/tmp/abc.", 6, "" },
        { "/tmp/aXXXXXXb", "/tmp/a", 6, "b" },
        { "/tmp/XXXXXXXX/file", "/tmp/XXXXXXXX/file.", 6, "" },
        { "/tmp/fileXXXXX", "/tmp/fileXXXXX.", 6, "" },
        { "/tmp/fXXXXXXXXX", "/tmp/f", 9, "" },
        { "/tmp/aXXXXXXbXXXXXXc", "/tmp/aXXXXXXb", 6, "c" },
        { "/tmp/../var/x", "/var/x.", 6, "" },
        { "relXXXXXX", currentDirectory() + "/rel", 6, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templateName);
        ZTemporaryFileName name(text(c.templateName));
        // The position is an index into the resolved path, not the template: "/tmp/../var/x"
        // becomes "/var/x.", so it is 7.
        EXPECT_EQ(name.pos, int(c.prefix.size()));
        EXPECT_EQ(name.length, c.length);
        // Repeated calls must overwrite the same stretch; a generator that appended or moved its
        // position would fail by the second round.
        for (int round = 0; round < 3; ++round) {
            const std::string path = str(name.generateNext());
            ASSERT_EQ(path.size(), c.prefix.size() + size_t(c.length) + c.suffix.size());
            EXPECT_EQ(path.substr(0, c.prefix.size()), c.prefix);
            EXPECT_EQ(path.substr(path.size() - c.suffix.size()), c.suffix);
            EXPECT_TRUE(onlyLetters(path.substr(c.prefix.size(), size_t(c.length)))) << path;
        }
    }
}

TEST(ZTemporaryFile, UnnamedUntilAskedThenNamedAndRemoved)
{
    fstest::TempDir dir;
    std::string name;
    {
        ZTemporaryFile file(text(dir / "tmpXXXXXX.txt"));
        EXPECT_TRUE(file.fileName().isNull()); // nothing before open
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write("payload"), 7);
        ASSERT_TRUE(file.flush());
        // Unnamed where the file system allows it: nothing in the directory
        // until a name is asked for, then one file.
        EXPECT_LE(entries(dir.path()).size(), 1u);
        name = str(file.fileName());
        EXPECT_EQ(entries(dir.path()).size(), 1u);
        // The letters take the places of the X one for one, so the name is as long as the
        // template.
        ASSERT_EQ(name.size(), (dir / "tmpXXXXXX.txt").size());
        EXPECT_EQ(name.substr(0, (dir / "tmp").size()), dir / "tmp");
        EXPECT_EQ(name.substr(name.size() - 4), ".txt");
        EXPECT_EQ(modeOf(name), mode_t(0600));
        EXPECT_EQ(str(file.fileName()), name); // stable once named
    }
    EXPECT_EQ(modeOf(name), mode_t(-1)); // autoRemove
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(ZTemporaryFile, UnnamedFileLeavesNothingBehind)
{
    fstest::TempDir dir;
    {
        ZTemporaryFile file(text(dir / "scratch"));
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write("gone"), 4);
        ASSERT_TRUE(file.flush());
        if (!entries(dir.path()).empty())
            GTEST_SKIP() << "no unnamed files on this file system";
        // Closing must not give up the unnamed file: if it did, the next open would start an empty
        // one and the read would return nothing.
        file.close();
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.pos(), 0);
        EXPECT_EQ(str(file.readAll()), "gone"); // the same file after close and open
    }
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(ZTemporaryFile, AutoRemoveOffKeepsTheFile)
{
    fstest::TempDir dir;
    std::string name;
    {
        ZTemporaryFile file(text(dir / "keepXXXXXX"));
        // Has to be set before the block ends, because the destructor is what removes the file.
        file.setAutoRemove(false);
        EXPECT_FALSE(file.autoRemove());
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write("kept"), 4);
        name = str(file.fileName());
    }
    EXPECT_EQ(modeOf(name), mode_t(0600));
    EXPECT_EQ(fstest::commandOutput("cat " + fstest::quoted(name)), "kept");
}

TEST(ZTemporaryFile, RenameMovesTheFileToItsFinalName)
{
    fstest::TempDir dir;
    // The first round renames without having asked for a name, the second after the file was given
    // one; both must end the same way.
    for (bool askNameFirst : { false, true }) {
        SCOPED_TRACE(askNameFirst);
        const std::string target = dir / (askNameFirst ? "named" : "direct");
        {
            ZTemporaryFile file(text(dir / "partXXXXXX"));
            ASSERT_TRUE(file.open());
            EXPECT_EQ(file.write("final"), 5);
            if (askNameFirst) {
                EXPECT_FALSE(file.fileName().isEmpty());
            }
            ASSERT_TRUE(file.rename(text(target)));
            EXPECT_EQ(str(file.fileName()), target);
            // Without this the destructor would be free to remove the file that is read back
            // below.
            file.setAutoRemove(false);
        }
        EXPECT_EQ(fstest::commandOutput("cat " + fstest::quoted(target)), "final");
    }
    // Sorted because the listing's order is not fixed. Exactly these two names also show that no
    // "part" file stayed behind.
    std::vector<std::string> names = entries(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "direct", "named" }));
}

TEST(ZTemporaryFile, MissingDirectoryFailsToOpen)
{
    ZTemporaryFile file(text("/nonexistent-dir-for-vorn/XXXXXX"));
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.error(), ZFileDevice::OpenError);
    // The reason given is the system's own text for ENOENT, so it follows the platform's wording.
    EXPECT_EQ(str(file.errorString()), str(ZSystemError::stdString(ENOENT)));
}

TEST(ZTemporaryFileDeathTest, EngineIsNotOpenedTwice)
{
    const ZString templateName = text("/tmp/vorn-twiceXXXXXX");
    // The first open has to succeed for the second to meet the assertion. The message is matched
    // as a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(
        {
            ZTemporaryFileEngine engine(&templateName);
            engine.open(ZIODevice::ReadWrite | ZIODevice::Unbuffered);
            engine.open(ZIODevice::ReadWrite | ZIODevice::Unbuffered);
        },
        "ASSERT: \"!isReallyOpen\\(\\)\" in file src/corelib/io/ztemporaryfile.cpp");
}

// Without /proc the unnamed way is never tried: a child process in its own mount
// namespace hides /proc and creates the file under its name at once. The /proc
// probe is made once per process, so the child must be the first to make it.
void namedWithoutProc(const std::string &directory)
{
    // The order matters: the new namespace comes first, then its mounts are made private, so that
    // the tmpfs laid over /proc does not spread to the rest of the system.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
        fprintf(stderr, "no mount namespace\n");
        // Each failing step has its own exit status, which tells the parent how far the child
        // came.
        _exit(2);
    }
    std::string name;
    {
        ZTemporaryFile file(text(directory + "/namedXXXXXX"));
        if (!file.open())
            _exit(3);
        // Named on disk right after open, before any name is asked for.
        const std::vector<std::string> before = entries(directory);
        if (before.size() != 1 || before[0].substr(0, 5) != "named")
            _exit(4);
        name = str(file.fileName());
        if (name != directory + "/" + before[0] || modeOf(name) != 0600)
            _exit(5);
    }
    // Listed after the block, when the destructor has removed the file; the exits inside the block
    // skip that destructor.
    _exit(entries(directory).empty() ? 0 : 6);
}

TEST(ZTemporaryFileDeathTest, NamedAtOnceWithoutProc)
{
    VORN_FRESH_PROCESS_TEST();
    // Whether namespaces are permitted is tried in a throwaway child, so the test process keeps
    // its own namespace and can skip the test instead of failing it.
    const pid_t probe = fork();
    ASSERT_NE(probe, -1);
    if (probe == 0)
        _exit(unshare(CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    waitpid(probe, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "no mount namespaces here";

    fstest::TempDir dir;
    // In a fresh process the forked child makes the first probe.
    EXPECT_EXIT(namedWithoutProc(dir.path()), testing::ExitedWithCode(0), "");
}

} // namespace
