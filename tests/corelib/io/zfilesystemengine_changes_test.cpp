// The changing side of ZFileSystemEngine: directories, links, renames, removal,
// permissions and whole-file clones, in a temporary directory.
#include "zfilesystemengine_p.h"

#include "fstestutil.h"
#include "zdatetime.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

using namespace fstest;

namespace {

ZFileSystemEntry entryOf(const std::string &path)
{
    return ZFileSystemEntry(text(path));
}

// stat follows links, so a link to a directory counts as one. A failing call, as for a missing
// path, reads as false.
bool isDirectory(const std::string &path)
{
    struct stat statBuffer;
    return stat(path.c_str(), &statBuffer) == 0 && S_ISDIR(statBuffer.st_mode);
}

// lstat looks at the entry itself, so a link whose target is gone still exists here. That matters
// when a test checks that a link was removed and its target was not.
bool exists(const std::string &path)
{
    struct stat statBuffer;
    return lstat(path.c_str(), &statBuffer) == 0;
}

// Replaces the content of an existing file. A short write counts as a failure, since the whole
// content is expected to go out in one call.
void writeFile(const std::string &path, const std::string &content)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, content.data(), content.size()), ssize_t(content.size()));
    close(fd);
}

// Each test gets a fresh directory as its current one, so bare names resolve inside it. The
// current directory belongs to the whole process, so tests built on this cannot share a process
// with threads that rely on it.
class FileSystemChanges : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        char buffer[4096];
        ASSERT_TRUE(getcwd(buffer, sizeof buffer));
        savedCwd = buffer;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    // Leaves the temporary directory before dir is destroyed along with the fixture.
    void TearDown() override { ASSERT_EQ(chdir(savedCwd.c_str()), 0); }

    TempDir dir;
    std::string savedCwd;
};

// An existing directory is a failure without parents and a success with them, as the three "a"
// cases show. An existing file is a failure either way, and it cannot serve as a parent either.
TEST_F(FileSystemChanges, CreateDirectory)
{
    writeFile("file", "x");
    // Run in order: each case sees what the ones before it made.
    const struct
    {
        // Trailing and doubled slashes do not add components: "c///" makes "c", and "q//r/s/"
        // makes "q/r/s".
        const char *path;
        bool parents;
        bool result;
        const char *madeDirectory; // a directory that exists afterwards, or null
        // Whether names other than the path's last one may have come to exist:
        // only where missing parents are made.
        bool othersMade;
    } cases[] = {
        { "a", false, true, "a", false },
        { "a", false, false, "a", false },
        { "a", true, true, "a", false },
        { "b/", false, true, "b", false },
        { "c///", false, true, "c", false },
        { "x/y/z", false, false, nullptr, false },
        { "x/y/z", true, true, "x/y/z", true },
        { "x/y/z/", true, true, "x/y/z", false },
        { "q//r/s/", true, true, "q/r/s", true },
        { "file", false, false, nullptr, false },
        { "file", true, false, nullptr, false },
        { "file/sub", true, false, nullptr, false },
        { "/", false, false, "/", true }, // the root has no name of its own
        { "/", true, true, "/", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.parents ? " with parents" : ""));
        // Taken inside the loop, so that it covers just the one call below.
        const ZFileSystemStamp before = ZFileSystemStamp::current();
        EXPECT_EQ(ZFileSystemEngine::createDirectory(entryOf(c.path), c.parents), c.result);
        // No case creates "unrelated", so a yes means the stamp cannot rule out other names. The
        // first successful "x/y/z" also makes x and x/y and gives true; repeating it as "x/y/z/"
        // makes nothing and gives false.
        EXPECT_EQ(before.mayHaveMade(text("unrelated")), c.othersMade);
        if (c.madeDirectory) {
            EXPECT_TRUE(isDirectory(c.madeDirectory));
        }
    }
    EXPECT_FALSE(isDirectory("x/y/z/"
                             "sub"));
    EXPECT_FALSE(exists("file/sub"));
    // An absolute path with every ancestor missing.
    EXPECT_TRUE(ZFileSystemEngine::createDirectory(entryOf(dir / "m/n/o"), true));
    EXPECT_TRUE(isDirectory(dir / "m/n/o"));

    testing::internal::CaptureStderr();
    // An empty entry is refused even with parents allowed: the call returns false, sets errno and
    // prints a single warning.
    EXPECT_FALSE(ZFileSystemEngine::createDirectory(ZFileSystemEntry(), true));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Empty filename passed to function\n");
}

// With parents, removal starts at the last component and goes upwards until a directory cannot be
// removed. The result tells only whether the first removal worked.
TEST_F(FileSystemChanges, RemoveDirectory)
{
    ASSERT_TRUE(ZFileSystemEngine::createDirectory(entryOf("p/q/r"), true));
    ASSERT_TRUE(ZFileSystemEngine::createDirectory(entryOf("s/t/u"), true));
    // Keeps s from becoming empty: removing "s/t/u" takes u and t, stops at s and still returns
    // true.
    writeFile("s/keep", "x");
    ASSERT_TRUE(ZFileSystemEngine::createDirectory(entryOf("w/x"), true));
    ASSERT_TRUE(ZFileSystemEngine::createDirectory(entryOf("full/sub"), true));
    ASSERT_TRUE(ZFileSystemEngine::createDirectory(entryOf("abs/one"), true));
    writeFile("file", "x");
    const struct
    {
        // A std::string and not a char pointer, because the last case computes its path from the
        // temporary directory.
        std::string path;
        bool parents;
        bool result;
        // Naming the topmost removed directory is enough: if "p" is gone, so are p/q and p/q/r.
        const char *gone; // removed afterwards, or null
        const char *stays; // still there afterwards, or null
    } cases[] = {
        { "full", false, false, nullptr, "full/sub" },
        { "full", true, false, nullptr, "full/sub" },
        { "p/q/r", true, true, "p", nullptr },
        { "s/t/u", true, true, "s/t", "s/keep" },
        { "w/x/", true, true, "w", nullptr },
        { "w", false, false, nullptr, nullptr },
        { "missing", true, false, nullptr, nullptr },
        { "file", true, false, nullptr, "file" },
        { "file", false, false, nullptr, "file" },
        { "full/sub", false, true, "full/sub", "full" },
        // Upwards through the temporary directory itself, which is not empty.
        { dir / "abs/one", true, true, "abs", "file" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << (c.parents ? " with parents" : ""));
        // Order matters: "w" fails because "w/x/" has just taken it away, and "full" fails while
        // full/sub is in it, which a later case removes.
        EXPECT_EQ(ZFileSystemEngine::removeDirectory(entryOf(c.path), c.parents), c.result);
        if (c.gone) {
            EXPECT_FALSE(exists(c.gone));
        }
        if (c.stays) {
            EXPECT_TRUE(exists(c.stays));
        }
    }
    // The upward walk from abs/one reached this directory and had to stop, as "file" and other
    // entries are still in it.
    EXPECT_TRUE(isDirectory(dir.path()));
}

TEST_F(FileSystemChanges, LinksRenamesAndRemoval)
{
    writeFile("f", "one");
    writeFile("g", "two");
    ZSystemError error;
    // The first entry is what the link points to, the second is the link to be made.
    EXPECT_TRUE(ZFileSystemEngine::createLink(entryOf("f"), entryOf("lf"), error));
    // readlink writes no terminating zero. The cleared buffer, with one byte held back, supplies
    // it for the string comparison below.
    char buffer[16] = { 0 };
    EXPECT_EQ(readlink("lf", buffer, sizeof buffer - 1), 1);
    EXPECT_STREQ(buffer, "f");
    EXPECT_EQ(error.error(), 0);
    // Unlike a rename, making a link does not replace an existing name.
    EXPECT_FALSE(ZFileSystemEngine::createLink(entryOf("g"), entryOf("lf"), error));
    EXPECT_EQ(error.error(), EEXIST);
    EXPECT_EQ(error.scope(), ZSystemError::StandardLibraryError);

    // Renaming replaces an existing target.
    error = ZSystemError();
    EXPECT_TRUE(ZFileSystemEngine::renameFile(entryOf("g"), entryOf("f"), error));
    EXPECT_EQ(readFile("f"), "two");
    EXPECT_FALSE(exists("g"));
    writeFile("h", "three");
    // This variant replaces the target as well, so f now holds the content of h.
    EXPECT_TRUE(ZFileSystemEngine::renameOverwriteFile(entryOf("h"), entryOf("f"), error));
    EXPECT_EQ(readFile("f"), "three");
    // Still zero after two successful renames: success records nothing in the error object.
    EXPECT_EQ(error.error(), 0);
    // The source g went away with the first rename, so this fails for want of a source and f keeps
    // its content.
    EXPECT_FALSE(ZFileSystemEngine::renameFile(entryOf("g"), entryOf("f"), error));
    EXPECT_EQ(str(error.toString()), "No such file or directory");

    // Removes the link itself; the file it points to stays.
    EXPECT_TRUE(ZFileSystemEngine::removeFile(entryOf("lf"), error));
    EXPECT_FALSE(exists("lf"));
    EXPECT_TRUE(exists("f"));
    error = ZSystemError();
    // The reset just before matters: the failed rename above had already left a "no such file"
    // error that would satisfy the next check.
    EXPECT_FALSE(ZFileSystemEngine::removeFile(entryOf("lf"), error));
    EXPECT_EQ(error.error(), ENOENT);

    error = ZSystemError();
    // Copying by name is not supported here. It fails before a target appears, so no empty "copy"
    // is left behind.
    EXPECT_FALSE(ZFileSystemEngine::copyFile(entryOf("f"), entryOf("copy"), error));
    EXPECT_EQ(error.error(), ENOSYS);
    EXPECT_FALSE(exists("copy"));

    // An empty name on either side: one warning, nothing recorded.
    error = ZSystemError();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ZFileSystemEngine::createLink(ZFileSystemEntry(), entryOf("x"), error));
    EXPECT_FALSE(ZFileSystemEngine::renameFile(entryOf("f"), ZFileSystemEntry(), error));
    EXPECT_FALSE(ZFileSystemEngine::removeFile(ZFileSystemEntry(), error));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "Empty filename passed to function\nEmpty filename passed to function\n"
        "Empty filename passed to function\n");
    EXPECT_EQ(error.error(), 0);
    // The refusals show up in errno only; the error object passed in stays as it was.
    EXPECT_EQ(errno, EINVAL);
}

// Every request is refused, with the code telling why: ENOSYS for a valid date with an access or
// modification time, EINVAL for the other two kinds or an invalid date.
TEST_F(FileSystemChanges, FileTimesAreNeverSet)
{
    writeFile("f", "one");
    // Gives both times a known past value, so that a change by one of the calls below would show.
    ASSERT_EQ(system("touch -d '2001-02-03 04:05:06 UTC' f"), 0);
    // Opened for writing as well, so that a refusal cannot be put down to the descriptor's access
    // mode.
    const int fd = open("f", O_RDWR);
    ASSERT_GE(fd, 0);
    const ZDateTime when(ZDate(2020, 1, 1), ZTime(12, 0), Zu::UTC);
    const struct
    {
        ZDateTime date;
        ZAbstractFileEngine::FileTime kind;
        int error;
    } cases[] = {
        { when, ZAbstractFileEngine::AccessTime, ENOSYS },
        { when, ZAbstractFileEngine::ModificationTime, ENOSYS },
        { when, ZAbstractFileEngine::BirthTime, EINVAL },
        { when, ZAbstractFileEngine::MetadataChangeTime, EINVAL },
        { ZDateTime(), ZAbstractFileEngine::ModificationTime, EINVAL },
    };
    for (const auto &c : cases) {
        // A new object for each case, so an error left by the previous one cannot pass the check.
        ZSystemError error;
        EXPECT_FALSE(ZFileSystemEngine::setFileTime(fd, c.date, c.kind, error)) << c.kind;
        EXPECT_EQ(error.error(), c.error) << c.kind;
        EXPECT_EQ(error.scope(), ZSystemError::StandardLibraryError);
    }
    close(fd);
    // Access and modification time in seconds: 04:05:06 UTC on 3 February 2001 is 981173106.
    // Nothing was read or written through fd, so both still hold.
    EXPECT_EQ(commandOutput("stat -c %X:%Y f"), "981173106:981173106");
}

// Owner and User flags both map to the owner's digit of the mode, so ReadOwner with WriteUser
// gives 0600. With 0x7777 all four groups of flags are set, and they fold into the three digits of
// 0777.
TEST_F(FileSystemChanges, Permissions)
{
    writeFile("f", "x");
    const struct
    {
        ZFile::Permissions permissions;
        mode_t mode;
    } cases[] = {
        { ZFile::ReadOwner | ZFile::WriteUser, 0600 },
        { ZFile::ReadUser | ZFile::ExeOwner, 0500 },
        { ZFile::ReadOwner | ZFile::WriteOwner | ZFile::ReadGroup | ZFile::ReadOther, 0644 },
        { ZFile::ExeGroup | ZFile::WriteOther | ZFile::ExeOther, 0013 },
        { 0, 0 },
        { 0x7777, 0777 },
    };
    // The descriptor is opened while the file is readable: modes such as 0013 and
    // 0000 would refuse the open to anybody but root.
    const int fd = open("f", O_RDONLY);
    ASSERT_GE(fd, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.permissions);
        EXPECT_EQ(ZFileSystemEngine::toMode(c.permissions), uint(c.mode));
        ZSystemError error;
        ZFileSystemMetaData data;
        // The metadata object is optional and is updated on success, which spares a caller a fresh
        // look at the file.
        ASSERT_TRUE(ZFileSystemEngine::setPermissions(entryOf("f"), c.permissions, error, &data));
        struct stat statBuffer;
        ASSERT_EQ(stat("f", &statBuffer), 0);
        // The mask keeps the set-user-ID, set-group-ID and sticky bits, so the check also fails if
        // one of those is set.
        EXPECT_EQ(statBuffer.st_mode & 07777, c.mode);
        EXPECT_TRUE(data.hasFlags(ZFileSystemMetaData::Permissions));
        // The flags are stored as they were passed in. Converting them to a mode and back would
        // lose the difference between Owner and User.
        EXPECT_EQ(data.permissions(), c.permissions);

        // Changing the mode needs ownership and not write access, so a read-only descriptor will
        // do. It also puts the file at 0400 before the next case.
        ASSERT_TRUE(ZFileSystemEngine::setPermissions(fd, ZFile::ReadOwner, error));
        ASSERT_EQ(fstat(fd, &statBuffer), 0);
        EXPECT_EQ(statBuffer.st_mode & 07777, mode_t(0400));
    }
    close(fd);
    ZSystemError error;
    ZFileSystemMetaData untouched;
    EXPECT_FALSE(
        ZFileSystemEngine::setPermissions(entryOf("missing"), ZFile::ReadOwner, error, &untouched));
    EXPECT_EQ(error.error(), ENOENT);
    // A failed call must not leave metadata claiming to know permissions that were never set.
    EXPECT_EQ(untouched.knownFlags(), 0u);
    EXPECT_FALSE(ZFileSystemEngine::setPermissions(-1, ZFile::ReadOwner, error));
    EXPECT_EQ(error.error(), EBADF);
}

class FileClone : public FileSystemChanges
{
protected:
    // Whether the file system here shares blocks, which skips the kernel copy.
    bool clonesBlocks()
    {
        // Uses names of its own, so the probe leaves the src and dst of the tests alone.
        writeFile("probe-src", "x");
        const int src = open("probe-src", O_RDONLY);
        const int dst = open("probe-dst", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // This request shares the source's blocks with the target and fails where the file system
        // cannot do so.
        const bool shared = ioctl(dst, FICLONE, src) == 0;
        close(src);
        close(dst);
        return shared;
    }
};

TEST_F(FileClone, CopiesThroughTheKernel)
{
    std::string content;
    // The letters step by 15 places (7919 % 26), giving a, p, e and so on, so most misplaced
    // pieces would show. The product reaches about 2.4 billion, which fits an unsigned int but not
    // a signed one, hence the u.
    for (unsigned i = 0; i < 300000; ++i)
        content += char('a' + (i * 7919u) % 26);
    writeFile("src", content);
    // Once with the facts known, once with the source examined.
    for (bool known : { true, false }) {
        SCOPED_TRACE(known ? "known metadata" : "fstat");
        const int src = open("src", O_RDONLY);
        // O_TRUNC clears the copy from the first pass; otherwise the second could succeed on old
        // content.
        const int dst = open("dst", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(src, 0);
        ASSERT_GE(dst, 0);
        // Left empty in the second pass, which makes cloneFile find out the type and size by
        // itself.
        ZFileSystemMetaData data;
        if (known)
            ZFileSystemEngine::fillMetaData(src, data);
        EXPECT_TRUE(ZFileSystemEngine::cloneFile(src, dst, data));
        close(src);
        close(dst);
        EXPECT_EQ(readFile("dst"), content);
    }
}

TEST_F(FileClone, RefusalsAndEmptySources)
{
    writeFile("empty", "");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(mkdir("d", 0755), 0);
    const int dst = open("dst", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(dst, 0);

    // An empty source known from its metadata needs no call on the descriptors.
    ZFileSystemMetaData emptyData;
    const int emptyFd = open("empty", O_RDONLY);
    ZFileSystemEngine::fillMetaData(emptyFd, emptyData);
    close(emptyFd);
    EXPECT_TRUE(ZFileSystemEngine::cloneFile(-1, -1, emptyData));

    ZFileSystemMetaData directory;
    ASSERT_TRUE(ZFileSystemEngine::fillMetaData(
        entryOf("d"), directory, ZFileSystemMetaData::PosixStatFlags));
    // A directory is refused as a source: only its metadata is given, with no descriptor for it.
    EXPECT_FALSE(ZFileSystemEngine::cloneFile(-1, dst, directory));

    // Without O_NONBLOCK, opening a fifo for reading would wait for a writer that never comes.
    const int fifo = open("fifo", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    // Empty metadata says nothing about the type, so the descriptor has to be examined to find
    // that it is a fifo.
    EXPECT_FALSE(ZFileSystemEngine::cloneFile(fifo, dst, ZFileSystemMetaData()));
    close(fifo);
    EXPECT_FALSE(ZFileSystemEngine::cloneFile(-1, dst, ZFileSystemMetaData()));
    close(dst);
}

TEST_F(FileClone, FailureLeavesTheTargetEmpty)
{
    // Sharing blocks takes the source as it is, whatever size the metadata claims, so the failure
    // set up below would not happen.
    if (clonesBlocks())
        GTEST_SKIP() << "the file system here clones blocks; the kernel copy is not reached";
    const std::string content(100000, 'z');
    writeFile("src", content);
    const int src = open("src", O_RDONLY);
    const int dst = open("dst", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(src, 0);
    ASSERT_GE(dst, 0);
    // The record promises more than the file holds: the second transfer moves
    // nothing after the first one copied everything there is.
    ZFileSystemMetaData data;
    ZFileSystemEngine::fillMetaData(src, data);
    // Claims 200000 bytes for a file of 100000, so the copy starts well and then runs dry halfway.
    data.size_ = 2 * zint64(content.size());
    EXPECT_FALSE(ZFileSystemEngine::cloneFile(src, dst, data));
    // Both offsets are back at the start and the target is cut to nothing, so a caller can fall
    // back to another way of copying with the same descriptors.
    EXPECT_EQ(lseek(src, 0, SEEK_CUR), 0);
    EXPECT_EQ(lseek(dst, 0, SEEK_CUR), 0);
    struct stat statBuffer;
    ASSERT_EQ(fstat(dst, &statBuffer), 0);
    EXPECT_EQ(statBuffer.st_size, 0);
    close(src);
    close(dst);

    // A target the kernel cannot write to fails at the first transfer.
    const int src2 = open("src", O_RDONLY);
    const int readOnly = open("dst", O_RDONLY);
    EXPECT_FALSE(ZFileSystemEngine::cloneFile(src2, readOnly, ZFileSystemMetaData()));
    close(src2);
    close(readOnly);
}

} // namespace
