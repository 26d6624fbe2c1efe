/*
 * Checks ZFile's opening, removing, renaming and copying, both through its own answers and through
 * what is then on the disk. The small helpers look at files with plain system calls, so that a
 * wrong answer from ZFile cannot hide itself. Warnings are compared as text captured from stderr,
 * and failures by error code and message. Some tests touch state of the whole process: TMPDIR is
 * set and put back, and a file-size limit is kept inside a child process.
 */
#include "zfile.h"

#include "fstestutil.h"
#include "zsystemerror.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using fstest::entries;
using fstest::readFile;
using fstest::str;
using fstest::text;

namespace {

// The stream is a temporary, closed at the end of its statement, so the content is written before
// the mode changes. chmod sets the exact bits, which creation alone would not do because of the
// umask. An existing file is truncated.
void writeFile(const std::string &path, const std::string &content, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary) << content;
    chmod(path.c_str(), mode);
}

// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
// gives mode_t(-1), which no masked mode can equal. Links are followed.
mode_t modeOf(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// lstat looks at the name itself, so a dangling link counts as present.
bool present(const std::string &path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Returns what the action wrote to stderr, or an empty string if it was silent. Only one capture
// of stderr can be active at a time, so calls must not be nested.
std::string capturedWarnings(const std::function<void()> &action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// Takes the expected message from the errno value, so the tests need not spell out the system's
// wording.
std::string errnoText(int code)
{
    return str(ZSystemError::stdString(code));
}

TEST(ZFileOpen, ModesAndWarnings)
{
    fstest::TempDir dir;
    const std::string path = dir / "log";
    writeFile(path, "one\n");
    {
        ZFile file(text(path));
        // Append alone is enough for write access, and the position starts at the end: the four
        // bytes of "one\n".
        ASSERT_TRUE(file.open(ZIODevice::Append));
        EXPECT_TRUE(file.isWritable());
        EXPECT_FALSE(file.isReadable());
        EXPECT_EQ(file.pos(), 4);
        EXPECT_EQ(file.write("two\n"), 4);
        // The refused second open must leave the first one in force, so that "two\n" still reaches
        // the file.
        EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(file.open(ZIODevice::ReadOnly)); }),
            "ZFile::open: File (" + path + ") already open\n");
    }
    // The file object went out of scope above, which closed it and brought its buffered bytes to
    // the disk.
    EXPECT_EQ(readFile(path), "one\ntwo\n");

    // Text only says how line ends are treated; it grants neither reading nor writing, so the open
    // is refused.
    ZFile textOnly(text(path));
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(textOnly.open(ZIODevice::Text)); }),
        "ZIODevice::open: File access not specified\n");
    EXPECT_FALSE(textOnly.isOpen());

    ZFile missing(text(dir / "missing"));
    EXPECT_FALSE(missing.open(ZIODevice::ReadOnly));
    EXPECT_EQ(missing.error(), ZFileDevice::OpenError);
    EXPECT_EQ(str(missing.errorString()), errnoText(ENOENT));
}

TEST(ZFileOpen, ReadsLinesAndSetsNames)
{
    fstest::TempDir dir;
    writeFile(dir / "a", "first\nsecond\n");
    writeFile(dir / "b", "other");
    ZFile file(text(dir / "a"));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(file.readLine()), "first\n");
    EXPECT_EQ(str(file.readLine()), "second\n");
    // The end is reported right after the last line, without a further read that comes back empty.
    EXPECT_TRUE(file.atEnd());
    // Naming an open file warns, but still closes it and takes the new name, so the next open
    // reads b.
    EXPECT_EQ(capturedWarnings([&] { file.setFileName(text(dir / "b")); }),
        "ZFile::setFileName: File (" + (dir / "a") + ") is already opened\n");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(str(file.fileName()), dir / "b");
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    EXPECT_EQ(str(file.readAll()), "other");
}

TEST(ZFileOpen, AdoptedStreams)
{
    // The stream's position becomes the device's.
    FILE *stream = tmpfile();
    ASSERT_NE(stream, nullptr);
    fputs("abcdef", stream);
    fseek(stream, 2, SEEK_SET);
    {
        ZFile file;
        ASSERT_TRUE(file.open(stream, ZIODevice::ReadWrite));
        EXPECT_EQ(file.pos(), 2);
        char buffer[3];
        EXPECT_EQ(file.read(buffer, 3), 3);
        EXPECT_EQ(std::string(buffer, 3), "cde");
        // The read moved the position from 2 to 5, so the X replaces the "f" and the stream holds
        // "abcdeX".
        EXPECT_EQ(file.write("X", 1), 1);
    }
    // Not closed by the file: the owner still reads it.
    rewind(stream);
    // Eight zeroed bytes with at most seven read leave a terminator in place. Asking for seven and
    // getting six shows that the X did not make the file longer.
    char content[8] = {};
    EXPECT_EQ(fread(content, 1, 7, stream), 6u);
    EXPECT_EQ(std::string(content), "abcdeX");
    fclose(stream);

    // A pipe gives what it has without waiting for more.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The write end stays open during the read, so there is no end of file to stop a reader that
    // insists on filling its 64 bytes.
    ASSERT_EQ(write(fds[1], "ping\n", 5), 5);
    ZFile reader;
    ASSERT_TRUE(
        reader.open(fdopen(fds[0], "r"), ZIODevice::ReadOnly, ZFileDevice::AutoCloseHandle));
    EXPECT_TRUE(reader.isSequential());
    // If the read blocks, the alarm ends the process after ten seconds instead of letting the test
    // hang.
    alarm(10);
    char buffer[64];
    EXPECT_EQ(reader.read(buffer, sizeof buffer), 5);
    alarm(0);
    close(fds[1]);
    reader.close();
    // With AutoCloseHandle, closing the device closes the adopted stream and with it the
    // descriptor, so fcntl no longer finds it.
    EXPECT_EQ(fcntl(fds[0], F_GETFD), -1);

    ZFile noAccess;
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(noAccess.open(stdout, ZIODevice::Text)); }),
        "ZFile::open: File access not specified\n");
}

// Both opens start with the same checks; a mode without access is reported
// under a different name by each.
TEST(ZFileOpen, CheckedBeforeOpening)
{
    fstest::TempDir dir;
    const std::string path = dir / "checked";
    writeFile(path, "kept\n");
    struct Case
    {
        // Chooses between open(stream, mode) and open(mode).
        bool onStream;
        // Opens the file by name first, so that the call under test meets a file already open.
        bool openedBefore;
        ZIODevice::OpenMode mode;
        std::string warning; // "@" stands for the path
        bool opens;
    };
    const Case cases[] = {
        { false, true, ZIODevice::ReadOnly, "ZFile::open: File (@) already open\n", false },
        { true, true, ZIODevice::ReadOnly, "ZFile::open: File (@) already open\n", false },
        { false, false, ZIODevice::Text, "ZIODevice::open: File access not specified\n", false },
        { true, false, ZIODevice::Text, "ZFile::open: File access not specified\n", false },
        { false, false, ZIODevice::NotOpen, "ZIODevice::open: File access not specified\n", false },
        // Append and NewOnly ask for writing on their own.
        { false, false, ZIODevice::Append, "", true },
        { true, false, ZIODevice::Append, "", true },
        { true, false, ZIODevice::NewOnly, "", true },
    };
    for (const Case &c : cases) {
        // The address of c gives its index in the table; this works only because the loop takes c
        // by reference, not as a copy.
        SCOPED_TRACE(std::to_string(&c - cases));
        // Mode "a" neither truncates the file nor writes by itself, so the content check after the
        // loop holds. The stream is made for each row, used or not.
        FILE *stream = fopen(path.c_str(), "a");
        ASSERT_NE(stream, nullptr);
        {
            ZFile file(text(path));
            if (c.openedBefore) {
                ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
            }
            bool opened = false;
            const std::string warning = capturedWarnings(
                [&] { opened = c.onStream ? file.open(stream, c.mode) : file.open(c.mode); });
            std::string expected = c.warning;
            const size_t at = expected.find('@');
            // The rows about missing access have no "@", and replace() at npos would throw.
            if (at != std::string::npos)
                expected.replace(at, 1, path);
            EXPECT_EQ(warning, expected);
            EXPECT_EQ(opened, c.opens);
            // A refused open changes nothing: a file that was open before stays open, and one that
            // was closed stays closed.
            EXPECT_EQ(file.isOpen(), c.opens || c.openedBefore);
            if (c.opens) {
                EXPECT_TRUE(file.isWritable());
            }
            // These refusals only warn; they do not set an error on the file.
            EXPECT_EQ(file.error(), ZFileDevice::NoError);
        }
        // The file was opened without AutoCloseHandle, so the stream is still the test's to close,
        // and the file object that used it is already gone.
        fclose(stream);
    }
    EXPECT_EQ(readFile(path), "kept\n");
}

// /dev/full can be opened, but writing to it fails with ENOSPC. Ten bytes fit into the buffer, so
// write() reports success and the failure shows only when flush() hands them on.
TEST(ZFileOpen, FullDiskIsAResourceError)
{
    ZFile full(text("/dev/full"));
    ASSERT_TRUE(full.open(ZIODevice::WriteOnly));
    EXPECT_EQ(full.write("0123456789", 10), 10); // buffered
    EXPECT_FALSE(full.flush());
    EXPECT_EQ(full.error(), ZFileDevice::ResourceError);
    EXPECT_EQ(str(full.errorString()), errnoText(ENOSPC));
    full.close();
    EXPECT_EQ(full.error(), ZFileDevice::ResourceError); // the failed flush's error stays
}

TEST(ZFileNames, ExistsAndRemove)
{
    fstest::TempDir dir;
    const std::string path = dir / "doomed";
    writeFile(path, "x");
    EXPECT_TRUE(ZFile::exists(text(path)));
    ZFile file(text(path));
    EXPECT_TRUE(file.exists());
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(file.remove()); // closes first
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(ZFile::exists(text(path)));
    // The file keeps its name after the removal, so a second attempt reaches the system and brings
    // back ENOENT.
    EXPECT_FALSE(file.remove());
    EXPECT_EQ(file.error(), ZFileDevice::RemoveError);
    EXPECT_EQ(str(file.errorString()), errnoText(ENOENT));

    ZFile unnamed;
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(unnamed.remove()); }),
        "ZFile::remove: Empty or null file name\n");
}

TEST(ZFileRename, RefusalsAndSameFileSystem)
{
    fstest::TempDir dir;
    writeFile(dir / "a", "content a");
    writeFile(dir / "b", "content b");
    // Each refusal gives RenameError, so the message is what tells them apart. The last row shows
    // that an existing target is not overwritten.
    const struct
    {
        std::string from;
        std::string to;
        std::string error;
    } refusals[] = {
        { dir / "a", dir / "a", "Destination file is the same file." },
        { dir / "missing", dir / "c", "Source file does not exist." },
        { dir / "a", dir / "b", "Destination file exists" },
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        ZFile file(text(c.from));
        EXPECT_FALSE(file.rename(text(c.to)));
        EXPECT_EQ(file.error(), ZFileDevice::RenameError);
        EXPECT_EQ(str(file.errorString()), c.error);
    }
    EXPECT_EQ(readFile(dir / "b"), "content b");

    // The inode number is taken before the rename; finding it again under the new name proves that
    // the same file was moved.
    struct stat before;
    ASSERT_EQ(stat((dir / "a").c_str(), &before), 0);
    ZFile file(text(dir / "a"));
    // An open file is renamed as well: it ends up closed and carries the new name.
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
    EXPECT_TRUE(file.rename(text(dir / "c")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(str(file.fileName()), dir / "c");
    struct stat after;
    ASSERT_EQ(stat((dir / "c").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // moved, not copied
    EXPECT_FALSE(present(dir / "a"));

    ZFile unnamed;
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(unnamed.rename(text(dir / "d"))); }),
        "ZFile::rename: Empty or null file name\n");
}

// /dev/shm is a memory file system, the temporary directory lives on the disk:
// rename(2) fails with EXDEV between them and the file is copied.
class ZFileAcrossFileSystems : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be an array that can be
        // changed.
        char name[] = "/dev/shm/vorn-fs-XXXXXX";
        if (!mkdtemp(name))
            GTEST_SKIP() << "no directory can be made in /dev/shm here: " << strerror(errno);
        memoryDir = name;
        struct stat memory, disk;
        ASSERT_EQ(stat(memoryDir.c_str(), &memory), 0);
        ASSERT_EQ(stat(diskDir.path().c_str(), &disk), 0);
        // On a single file system rename(2) would succeed and the copying would not be tested.
        if (memory.st_dev == disk.st_dev)
            GTEST_SKIP() << "/dev/shm and /tmp are one file system here";
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp skips, so the name may be empty here; without the check
        // the command would run with an empty argument.
        if (!memoryDir.empty())
            fstest::commandOutput("rm -rf " + fstest::quoted(memoryDir));
    }
    std::string memoryDir;
    fstest::TempDir diskDir;
};

TEST_F(ZFileAcrossFileSystems, RenameCopiesKeepingThePermissions)
{
    const std::string source = memoryDir + "/moving";
    const std::string target = diskDir / "moved";
    const std::string payload(100000, 'p');
    // 0600 is narrower than what a new file gets under a common umask, so finding it on the target
    // shows that the mode was carried over.
    writeFile(source, payload, 0600);
    ZFile file(text(source));
    ASSERT_TRUE(file.rename(text(target)));
    EXPECT_EQ(file.error(), ZFileDevice::NoError);
    EXPECT_EQ(str(file.fileName()), target);
    EXPECT_FALSE(present(source));
    EXPECT_EQ(readFile(target), payload);
    EXPECT_EQ(modeOf(target), mode_t(0600));
}

TEST_F(ZFileAcrossFileSystems, RenameNeverWritesThroughALinkAtTheTarget)
{
    const std::string source = memoryDir + "/moving";
    const std::string target = diskDir / "moved";
    const std::string victim = diskDir / "victim";
    writeFile(source, "secret", 0600);
    // A check that follows links finds nothing at the target, so the refusal has to come from
    // creating the file exclusively, which fails with EEXIST on the link itself.
    ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0); // dangling
    ZFile file(text(source));
    EXPECT_FALSE(file.rename(text(target)));
    EXPECT_EQ(file.error(), ZFileDevice::RenameError);
    EXPECT_EQ(str(file.errorString()), "Cannot open destination file: " + errnoText(EEXIST));
    // Writing through the link would have created this file.
    EXPECT_FALSE(present(victim));
    // A failed rename must leave the source where it was, with its content.
    EXPECT_EQ(readFile(source), "secret");
}

TEST(ZFileCopy, KeepsTheModeAndLeavesNoTemporaryFile)
{
    fstest::TempDir dir;
    const std::string payload(50000, 'c');
    writeFile(dir / "source", payload, 0750);
    ZFile file(text(dir / "source"));
    ASSERT_TRUE(file.copy(text(dir / "copy")));
    EXPECT_EQ(file.error(), ZFileDevice::NoError);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile(dir / "copy"), payload);
    EXPECT_EQ(modeOf(dir / "copy"), mode_t(0750));
    // A temporary file left beside the copy would show up as a third name.
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string> { "copy", "source" }));

    // An empty file too (nothing to clone).
    writeFile(dir / "empty", "", 0604);
    EXPECT_TRUE(ZFile::copy(text(dir / "empty"), text(dir / "empty copy")));
    EXPECT_EQ(modeOf(dir / "empty copy"), mode_t(0604));
    EXPECT_EQ(readFile(dir / "empty copy"), "");
}

TEST(ZFileCopy, FailuresLeaveNoTemporaryFile)
{
    fstest::TempDir dir;
    fstest::TempDir fallback;
    writeFile(dir / "source", "data");
    writeFile(dir / "existing", "keep");
    const char *savedTmp = getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer only tells whether the variable was set at all.
    const std::string saved = savedTmp ? savedTmp : "";
    // Pointing TMPDIR at an empty directory of the test's own makes any file left there visible.
    setenv("TMPDIR", fallback.path().c_str(), 1);
    const struct
    {
        std::string from;
        std::string to;
        std::string error;
    } cases[] = {
        { dir / "source", dir / "existing", "Destination file exists" },
        { dir / "missing", dir / "copy", "Cannot open " + (dir / "missing") + " for input" },
        // The directory is missing: the temporary file goes to TMPDIR, and naming
        // it fails.
        { dir / "source", dir / "no/copy",
            "Cannot create " + (dir / "no/copy") + " for output: No such file or directory" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        ZFile file(text(c.from));
        EXPECT_FALSE(file.copy(text(c.to)));
        EXPECT_EQ(file.error(), ZFileDevice::CopyError);
        EXPECT_EQ(str(file.errorString()), c.error);
        // The listing must be the same after each row: neither a part of a copy nor a temporary
        // file may remain.
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string> { "existing", "source" }));
        EXPECT_TRUE(entries(fallback.path()).empty());
    }
    EXPECT_EQ(readFile(dir / "existing"), "keep");

    // A copy that the file system takes only in part (here: the file-size limit,
    // in a child process) says why.
    writeFile(dir / "large", std::string(100000, 'x'));
    // The child takes on the limit, so the parent can go on writing files. 100000 bytes do not fit
    // into 8192, so the copy must fail. ": File too large" is 16 characters long, and the reason
    // must be longer than that and end with it. The child reports only through its exit code.
    EXPECT_EXIT(
        {
            fstest::limitFileSize(8192);
            ZFile file(text(dir / "large"));
            const bool copied = file.copy(text(dir / "copy"));
            const std::string reason = str(file.errorString());
            _exit(!copied && reason.size() > 16
                        && reason.compare(reason.size() - 16, 16, ": File too large") == 0
                    ? 0
                    : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string> { "existing", "large", "source" }));
    // A variable that was unset must be unset again, which is not the same as setting it to an
    // empty string.
    if (savedTmp)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace
