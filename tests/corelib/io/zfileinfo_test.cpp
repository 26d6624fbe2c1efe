/*
 * Pins down ZFileInfo's answers, from splitting plain path text to facts about real files,
 * directories and links, and ends with the counters behind ZFileSystemStamp. The tests that touch
 * the disk share a fixture that makes a temporary directory the current one, so short relative
 * names such as "f" land there. What an info answers depends on when it was first asked, so the
 * order of queries against unlink, rename, chdir and touch is the substance of several tests.
 * Expected values come from tables or from raw system calls made in the test itself.
 */
#include "zfileinfo.h"

#include "fstestutil.h"
#include "zdir.h"
#include "zfile.h"
#include "zfilesystemengine_p.h"
#include "zfilesystemstamp.h"
#include "ztemporaryfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <string>

namespace {

using fstest::str;
using fstest::text;

// Mode "w" creates the file or empties an existing one, so a second call on the same path replaces
// its content. A failed ASSERT leaves only this helper: the caller runs on, with the failure
// recorded.
void touch(const std::string &path, const std::string &content = std::string())
{
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
}

// Runs inside a fresh temporary directory and returns to the old one afterwards.
class ZFileInfoFs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        // Has to be read before the chdir below, since TearDown can only return to a place noted
        // beforehand.
        savedCwd = buffer;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    // Runs before the members are destroyed, so the process has already left the temporary
    // directory when dir goes away.
    void TearDown() override { ASSERT_EQ(chdir(savedCwd.c_str()), 0); }

    fstest::TempDir dir;
    std::string savedCwd;
};

// The name is what follows the last slash. The base name ends at its first dot, the complete base
// name at its last dot, and the suffix is what follows that last dot: "archive.tar.gz" gives
// "archive", "archive.tar" and "gz".
TEST(ZFileInfoNames, Table)
{
    struct Case
    {
        const char *path;
        const char *fileName;
        const char *dirPath;
        const char *baseName;
        const char *completeBaseName;
        const char *suffix; // nullptr: a null string
    };
    // Dots count only in the last component, so "/x.d/file" has no suffix. A leading dot is a dot
    // like the others: ".profile" has an empty base name and the suffix "profile". Only the last
    // slash is cut off, which leaves "a/" as the path of "a//b.c".
    const Case cases[] = {
        { "dir/", "", "dir", "", "", nullptr },
        { "/a", "a", "/", "a", "a", nullptr },
        { "a", "a", ".", "a", "a", nullptr },
        { "/", "", "/", "", "", nullptr },
        { "archive.tar.gz", "archive.tar.gz", ".", "archive", "archive.tar", "gz" },
        { "README", "README", ".", "README", "README", nullptr },
        { "/x.d/file", "file", "/x.d", "file", "file", nullptr },
        { ".profile", ".profile", ".", "", "", "profile" },
        { "src/lib/x.", "x.", "src/lib", "x", "x", "" },
        { "a//b.c", "b.c", "a/", "b", "b", "c" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZFileInfo info(text(c.path));
        EXPECT_EQ(str(info.filePath()), c.path);
        EXPECT_EQ(str(info.fileName()), c.fileName);
        EXPECT_EQ(str(info.path()), c.dirPath);
        EXPECT_EQ(str(info.baseName()), c.baseName);
        EXPECT_EQ(str(info.completeBaseName()), c.completeBaseName);
        // Null and empty differ here: "README" has no dot and gives a null suffix, while "x." ends
        // in its dot and gives an empty one that is not null.
        if (c.suffix) {
            EXPECT_FALSE(info.suffix().isNull());
            EXPECT_EQ(str(info.suffix()), c.suffix);
        } else {
            EXPECT_TRUE(info.suffix().isNull());
        }
        // Relative is judged by the first character alone, so "dir/" and ".profile" are both
        // relative.
        EXPECT_EQ(info.isRelative(), c.path[0] != '/');
        EXPECT_EQ(info.isRoot(), std::string(c.path) == "/");
    }
}

TEST(ZFileInfoNull, AnswersAtOnce)
{
    const ZFileInfo defaulted;
    // Braces are needed: with parentheses this line would declare a function named empty instead
    // of an object.
    const ZFileInfo empty { ZString() };
    const ZFileInfo emptyText(text(""));
    for (const ZFileInfo *info : { &defaulted, &empty, &emptyText }) {
        EXPECT_TRUE(info->filePath().isEmpty());
        // Callers get an empty string and not a null one, even from an info built without a path.
        EXPECT_FALSE(info->filePath().isNull());
        EXPECT_FALSE(info->fileName().isNull());
        EXPECT_FALSE(info->absoluteFilePath().isNull());
        EXPECT_TRUE(info->absoluteFilePath().isEmpty());
        EXPECT_TRUE(info->canonicalFilePath().isEmpty());
        EXPECT_FALSE(info->exists());
        EXPECT_FALSE(info->isFile() || info->isDir() || info->isSymLink() || info->isHidden());
        EXPECT_TRUE(info->isRelative());
        EXPECT_EQ(info->size(), 0);
        EXPECT_EQ(info->permissions(), 0u);
        EXPECT_FALSE(info->lastModified().isValid());
        EXPECT_EQ(str(info->dir().path()), ".");
        EXPECT_EQ(str(info->absoluteDir().path()), ".");
        // makeAbsolute changes its object, so it is tried on a copy. It returns false because an
        // empty path has nothing to be made absolute.
        EXPECT_FALSE(ZFileInfo(*info).makeAbsolute());
    }
    // Null infos equal no other info, not even another null info.
    EXPECT_FALSE(defaulted == empty);
    EXPECT_FALSE(empty == emptyText);
    EXPECT_FALSE(ZFileInfo() == ZFileInfo());
    // A copy does equal its source, although two null infos built separately do not.
    EXPECT_TRUE(ZFileInfo(empty) == empty);
}

TEST(ZFileInfoNull, StaticExistsOfEmptyPathWarns)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZFileInfo::exists(ZString()));
    // The comparison covers the whole captured output, so a second warning would fail it too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Empty filename passed to function\n");
}

TEST_F(ZFileInfoFs, KeepsWhatItLearnt)
{
    touch("f", "abc");
    ZFileInfo info(text("f"));
    // Copied before the first question is asked. The answers copy gives after the unlink can
    // therefore only come from the record that info fills in below.
    const ZFileInfo copy = info;
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 3);
    ASSERT_EQ(unlink("f"), 0);
    // Never refreshed: the record (shared by the copy) keeps its answers.
    EXPECT_TRUE(info.exists());
    EXPECT_TRUE(copy.exists());
    EXPECT_EQ(copy.size(), 3);
    // A new info and the static function both look at the disk again and see that the file is
    // gone.
    EXPECT_FALSE(ZFileInfo(text("f")).exists());
    EXPECT_FALSE(ZFileInfo::exists(text("f")));
    // Even with the same path, setFile drops what was learnt, so the next question goes to the
    // disk.
    info.setFile(text("f"));
    EXPECT_FALSE(info.exists());
    EXPECT_TRUE(copy.exists()); // setFile moved only one owner

    // A failed question is asked again.
    touch("f", "abcdef");
    // The false answer given just before was not kept, unlike the true one earlier in this test:
    // existence is remembered once found, absence is not.
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 6);
    EXPECT_TRUE(ZFileInfo::exists(text("f")));
}

TEST_F(ZFileInfoFs, FromAFileFollowsItsCurrentName)
{
    touch("old", "abcd");
    ZFile file(text("old"));
    // The name is taken from the file object at this moment; a later rename does not reach this
    // info.
    const ZFileInfo before(file);
    EXPECT_EQ(str(before.filePath()), "old");
    EXPECT_EQ(before.size(), 4);
    EXPECT_TRUE(before == ZFileInfo(text("old")));

    // Renaming through the object also updates the name it reports, which the next info picks up.
    ASSERT_TRUE(file.rename(text("new")));
    const ZFileInfo after(file);
    EXPECT_EQ(str(after.filePath()), "new");
    EXPECT_TRUE(after.exists());
    EXPECT_FALSE(ZFileInfo(text("old")).exists());

    // A temporary file reports the name it was given on creation.
    ZTemporaryFile temporary(text("tmpl"));
    ASSERT_TRUE(temporary.open());
    ASSERT_EQ(temporary.write("xyz", 3), 3);
    // The size is looked up through the file system, so the three bytes have to leave the file
    // object's buffer first.
    ASSERT_TRUE(temporary.flush());
    const ZFileInfo ofTemporary(temporary);
    EXPECT_TRUE(ofTemporary.exists());
    EXPECT_EQ(ofTemporary.size(), 3);
    // Only the template and the dot after it are predictable, so the check stops after five
    // characters.
    EXPECT_EQ(ofTemporary.fileName().left(5), ZString("tmpl."));

    // No name, no information.
    const ZFileInfo unnamed { ZFile() };
    EXPECT_TRUE(unnamed.filePath().isEmpty());
    EXPECT_FALSE(unnamed.exists());
}

TEST_F(ZFileInfoFs, Equality)
{
    touch("a");
    const ZString cwd = ZDir::currentPath();
    ASSERT_EQ(symlink("a", "link"), 0);
    struct Case
    {
        const char *left;
        const char *right;
        bool equal;
    };
    const Case cases[] = {
        { "a", "./a", true }, { "a", "link", true }, // one canonical path
        { "missing", "./missing", true },
        { "missing", "other", true }, // neither exists: both canonical paths empty
        { "a", "missing", false },
        { "a", "sub/../a", false }, // "sub" does not exist, so no canonical path
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " == " + c.right);
        // Fresh infos on both sides keep an answer from one comparison out of the next, and the
        // swapped line below checks that the order of operands does not matter.
        EXPECT_EQ(ZFileInfo(text(c.left)) == ZFileInfo(text(c.right)), c.equal);
        EXPECT_EQ(ZFileInfo(text(c.right)) == ZFileInfo(text(c.left)), c.equal);
    }
    EXPECT_TRUE(ZFileInfo(cwd + ZLatin1String("/a")) == ZFileInfo(text("a")));
    // The same text is equal without asking anything: a deleted file still compares.
    ZFileInfo first(text("a"));
    ASSERT_EQ(unlink("a"), 0);
    EXPECT_TRUE(first == ZFileInfo(text("a")));
}

TEST_F(ZFileInfoFs, AbsolutePathsAreFixedOnFirstUse)
{
    const std::string cwd = dir.path();
    ZFileInfo info(text("src/x.cpp"));
    // With a trailing slash the file name is empty, so the absolute path of the directory part is
    // the whole path without that slash: "dir/" gives cwd + "/dir".
    ZFileInfo trailing(text("dir/"));
    EXPECT_EQ(str(trailing.absoluteFilePath()), cwd + "/dir/");
    EXPECT_EQ(str(trailing.absolutePath()), cwd + "/dir");
    EXPECT_EQ(str(trailing.absoluteDir().path()), cwd + "/dir");
    // This first question settles the absolute path while the temporary directory is still
    // current. Without it, the checks after the chdir would resolve "src/x.cpp" against "/".
    EXPECT_EQ(str(info.absolutePath()), cwd + "/src");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(str(info.absoluteFilePath()), cwd + "/src/x.cpp");
    // The result says whether the path changed: true for the relative one, then false on the
    // second call and for "/usr" below.
    EXPECT_TRUE(info.makeAbsolute());
    EXPECT_EQ(str(info.filePath()), cwd + "/src/x.cpp");
    EXPECT_FALSE(info.makeAbsolute());

    ZFileInfo usr(text("/usr"));
    EXPECT_FALSE(usr.makeAbsolute());
    EXPECT_EQ(str(usr.filePath()), "/usr");
    // The path is tidied as text: "." drops out and "b" cancels against "..", which leaves "/a/c".
    EXPECT_EQ(str(ZFileInfo(text("/a/./b/../c")).absoluteFilePath()), "/a/c");
}

TEST_F(ZFileInfoFs, KindsAndLinks)
{
    const std::string cwd = dir.path();
    touch("file", "12345");
    ASSERT_EQ(mkdir("dir", 0755), 0);
    ASSERT_EQ(symlink("dir", "dirlink"), 0);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    // A fifo exists and yet is neither a file nor a directory, so those two flags do not cover
    // every existing entry.
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    touch(".hidden");
    struct Case
    {
        const char *path;
        // The first three flags follow a link while isSymLink looks at the link itself. So
        // "dirlink" is a directory and a link at once, and "dangling" is a link that does not
        // exist.
        bool exists, isFile, isDir, isSymLink, isHidden;
        const char *target; // symLinkTarget below the directory, or "" for none
        const char *canonical; // below the directory, or nullptr for empty
    };
    const Case cases[] = {
        { "file", true, true, false, false, false, "", "/file" },
        { "dir", true, false, true, false, false, "", "/dir" },
        { "dirlink", true, false, true, true, false, "/dir", "/dir" },
        { "dangling", false, false, false, true, false, "/nowhere", nullptr },
        { "fifo", true, false, false, false, false, "", "/fifo" },
        { ".hidden", true, true, false, false, true, "", "/.hidden" },
        { "missing", false, false, false, false, false, "", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZFileInfo info(text(c.path));
        EXPECT_EQ(info.exists(), c.exists);
        EXPECT_EQ(info.isFile(), c.isFile);
        EXPECT_EQ(info.isDir(), c.isDir);
        EXPECT_EQ(info.isSymLink(), c.isSymLink);
        EXPECT_EQ(info.isHidden(), c.isHidden);
        // The target comes back as an absolute path: the link holds "dir", the answer is cwd +
        // "/dir". A dangling link still reports where it points.
        EXPECT_EQ(str(info.symLinkTarget()), *c.target ? cwd + c.target : "");
        EXPECT_FALSE(info.symLinkTarget().isNull());
        EXPECT_EQ(str(info.canonicalFilePath()), c.canonical ? cwd + c.canonical : "");
        EXPECT_FALSE(info.canonicalFilePath().isNull());
    }
    EXPECT_EQ(ZFileInfo(text("file")).size(), 5);
    EXPECT_EQ(ZFileInfo(text("missing")).size(), 0);
}

TEST_F(ZFileInfoFs, PermissionsAndTimes)
{
    touch("f");
    // An explicit chmod makes the mode independent of the process's umask.
    ASSERT_EQ(chmod("f", 0640), 0);
    const ZFileInfo info(text("f"));
    // The owner's bits show up twice, as Owner and as User flags: the 6 of 0640 gives four flags,
    // the 4 gives ReadGroup, the 0 none.
    EXPECT_EQ(info.permissions(),
        uint(ZFile::ReadOwner | ZFile::WriteOwner | ZFile::ReadUser | ZFile::WriteUser
            | ZFile::ReadGroup));
    EXPECT_TRUE(info.isReadable());
    EXPECT_TRUE(info.isWritable());
    EXPECT_FALSE(info.isExecutable());

    touch("t");
    // The access time comes first in this structure, the modification time second. Both are whole
    // seconds, hence the factor of 1000 in the expected milliseconds.
    const struct utimbuf times = { 1000000000, 1234567890 };
    ASSERT_EQ(utime("t", &times), 0);
    const ZFileInfo timed(text("t"));
    EXPECT_EQ(timed.lastModified().toMSecsSinceEpoch(), 1234567890000LL);
    EXPECT_EQ(timed.lastModified().timeSpec(), Zu::LocalTime);
    EXPECT_EQ(timed.fileTime(ZAbstractFileEngine::AccessTime).toMSecsSinceEpoch(), 1000000000000LL);
    // An unavailable time is reported as invalid and not replaced by one of the other times.
    EXPECT_FALSE(timed.fileTime(ZAbstractFileEngine::BirthTime).isValid());
    EXPECT_FALSE(ZFileInfo(text("missing")).lastModified().isValid());
}

// Additions (a directory or a file made where nothing was) count as creations
// only; links and renames count as both, removals as alterations.
TEST_F(ZFileInfoFs, CreationAndAlterationStamps)
{
    struct Step
    {
        const char *what;
        // The lambdas below capture nothing, which is what lets them convert to a plain function
        // pointer.
        bool (*act)();
        bool alters;
    };
    // The steps build on each other and have to stay in this order: d/e brings d into being, d/f
    // and d/g are made inside it, d/g becomes d/h, and d/h and d/e are then removed.
    static const Step steps[] = {
        { "mkdir", [] { return ZDir(text(".")).mkpath(text("d/e")); }, false },
        { "create",
            [] {
                ZFile file(text("d/f"));
                const bool opened = file.open(ZIODevice::WriteOnly);
                file.close();
                return opened;
            },
            false },
        { "link",
            [] {
                ZSystemError error;
                // The link holds the text "f", which the system resolves beside the link, so it
                // leads to the d/f of the step before.
                return ZFileSystemEngine::createLink(
                    ZFileSystemEntry(text("f")), ZFileSystemEntry(text("d/g")), error);
            },
            true },
        { "rename", [] { return ZFile(text("d/g")).rename(text("d/h")); }, true },
        { "remove", [] { return ZFile::remove(text("d/h")); }, true },
        { "rmdir",
            [] { return ZFileSystemEngine::removeDirectory(ZFileSystemEntry(text("d/e")), false); },
            true },
    };
    for (const Step &step : steps) {
        // Taken anew for each step, so that a step is not blamed for what earlier ones did.
        const ZFileSystemStamp before = ZFileSystemStamp::current();
        ASSERT_TRUE(step.act()) << step.what;
        // The std::string on the right makes this a comparison of text; two bare char pointers
        // would compare addresses.
        EXPECT_EQ(before.mayHaveMadeAny(),
            step.what != std::string("remove") && step.what != std::string("rmdir"))
            << step.what;
        EXPECT_EQ(before.mayHaveAltered(), step.alters) << step.what;
    }
}

} // namespace
