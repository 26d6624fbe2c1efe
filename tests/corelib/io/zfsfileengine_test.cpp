/*
 * Exercises ZFSFileEngine on real files, links, directories, pipes and C streams, and compares its
 * results, error codes and message texts with what the system reports. The tests that need files
 * build them in a temporary directory, drive an engine through open, I/O and close, and then look
 * at the disk independently of the engine. Some steps touch state of the whole process: the umask,
 * standard error, the alarm timer and the change stamp. The tests confine these to a scope or undo
 * them, or, for the stamp, compare against a value taken just before the action.
 */
#include "zfsfileengine_p.h"

#include "fstestutil.h"
#include "zfilesystemstamp.h"
#include "zsystemerror.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

using fstest::readFile;
using fstest::str;
using fstest::text;
using fstest::writeFile;

namespace {

// Added to each open that is meant to get past the mode check. Without it the engine asserts, as
// the death test for buffered mode shows.
constexpr ZIODevice::OpenMode U = ZIODevice::Unbuffered;

// Expected texts come from the same lookup as ZSystemError offers, so the comparisons do not
// depend on the wording of the C library.
std::string errnoText(int code)
{
    return str(ZSystemError::stdString(code));
}

// Returns everything written to standard error while the action runs. Google Test allows one such
// capture at a time, so calls must not be nested.
std::string capturedWarnings(const std::function<void()> &action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// Each row starts from a known file state, opens with one mode and then checks either the failure
// or the content left on disk. The last two rows use the directory instead, which stays in place
// throughout.
TEST(ZFSFileEngineOpen, ModeTable)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(mkdir((dir / "subdir").c_str(), 0755), 0);
    // A row that succeeds uses only the warning and the final content. A row that fails uses the
    // error and its text, and its file must still hold what it held before.
    struct Case
    {
        const char *name;
        const char *existing; // content before, null: no such file
        ZIODevice::OpenMode mode;
        const char *target; // "file" or "subdir"
        ZFileDevice::FileError error; // NoError: the open succeeds
        std::string errorText;
        std::string warning;
        std::string after; // content after writing "new" (or reading)
    };
    const std::string missingOnly
        = "ExistingOnly must be specified alongside ReadOnly, WriteOnly, or ReadWrite";
    const std::string exclusive = "NewOnly and ExistingOnly are mutually exclusive";
    // Writing "new" at position 0 over "old file" replaces three bytes and gives "new file", while
    // truncating first gives "new". The directory rows differ because the system lets a directory
    // be opened for reading, so the engine must refuse it with its own text, but rejects writing
    // with EISDIR.
    const Case cases[] = {
        { "read existing", "old", ZIODevice::ReadOnly, "file", ZFileDevice::NoError, "", "",
            "old" },
        { "read missing", nullptr, ZIODevice::ReadOnly, "file", ZFileDevice::OpenError,
            errnoText(ENOENT), "", "" },
        { "write truncates", "old", ZIODevice::WriteOnly, "file", ZFileDevice::NoError, "", "",
            "new" },
        { "read-write keeps", "old", ZIODevice::ReadWrite, "file", ZFileDevice::NoError, "", "",
            "new" },
        { "read-write keeps a longer file", "old file", ZIODevice::ReadWrite, "file",
            ZFileDevice::NoError, "", "", "new file" },
        { "read-write truncate", "old file", ZIODevice::ReadWrite | ZIODevice::Truncate, "file",
            ZFileDevice::NoError, "", "", "new" },
        { "append writes at the end", "old", ZIODevice::Append, "file", ZFileDevice::NoError, "",
            "", "oldnew" },
        { "append creates", nullptr, ZIODevice::Append, "file", ZFileDevice::NoError, "", "",
            "new" },
        { "new only on existing", "old", ZIODevice::NewOnly, "file", ZFileDevice::OpenError,
            errnoText(EEXIST), "", "old" },
        { "new only creates", nullptr, ZIODevice::NewOnly, "file", ZFileDevice::NoError, "", "",
            "new" },
        { "existing only, missing", nullptr, ZIODevice::WriteOnly | ZIODevice::ExistingOnly, "file",
            ZFileDevice::OpenError, errnoText(ENOENT), "", "" },
        { "existing only truncates", "old", ZIODevice::WriteOnly | ZIODevice::ExistingOnly, "file",
            ZFileDevice::NoError, "", "", "new" },
        { "existing only without access", "old", ZIODevice::ExistingOnly, "file",
            ZFileDevice::OpenError, missingOnly, missingOnly + "\n", "old" },
        { "new and existing only", "old",
            ZIODevice::ReadWrite | ZIODevice::NewOnly | ZIODevice::ExistingOnly, "file",
            ZFileDevice::OpenError, exclusive, exclusive + "\n", "old" },
        { "directory for reading", nullptr, ZIODevice::ReadOnly, "subdir", ZFileDevice::OpenError,
            "file to open is a directory", "", "" },
        { "directory for writing", nullptr, ZIODevice::WriteOnly, "subdir", ZFileDevice::OpenError,
            errnoText(EISDIR), "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.target;
        // Removing the file first keeps one row's result from becoming the next row's input. A
        // null content then really means that no file exists.
        if (std::string(c.target) == "file") {
            ::unlink(path.c_str());
            if (c.existing)
                writeFile(path, c.existing);
        }
        ZFSFileEngine engine(text(path));
        bool opened = false;
        // The open runs inside the capture, so its result is carried out through a variable and
        // the warning can be compared, including that there is none.
        EXPECT_EQ(capturedWarnings([&] { opened = engine.open(c.mode | U); }), c.warning);
        EXPECT_EQ(opened, c.error == ZFileDevice::NoError);
        if (!opened) {
            EXPECT_EQ(engine.error(), c.error);
            EXPECT_EQ(str(engine.errorString()), c.errorText);
            EXPECT_EQ(engine.handle(), -1);
            // A refused open must not have created or truncated anything. For rows without a file,
            // the empty string stands for one that is still missing.
            if (std::string(c.target) == "file") {
                EXPECT_EQ(readFile(path), c.existing ? c.existing : "");
            }
            continue;
        }
        // Append and NewOnly count as writing even when given alone, so those rows write too. The
        // read-only row skips this and keeps its content.
        if (c.mode & (ZIODevice::WriteOnly | ZIODevice::Append | ZIODevice::NewOnly)) {
            EXPECT_EQ(engine.write("new", 3), 3);
        }
        EXPECT_TRUE(engine.close());
        EXPECT_FALSE(engine.close()); // nothing held any more
        EXPECT_EQ(readFile(path), c.after);
    }
}

TEST(ZFSFileEngineOpen, NewFilesFollowTheUmask)
{
    fstest::TempDir dir;
    ZFSFileEngine engine(text(dir / "new"));
    {
        // The umask belongs to the whole process, so the block limits how long it applies. A file
        // requested with 0666 loses the bits 027 and ends as 0640.
        const fstest::Umask mask(027);
        EXPECT_TRUE(engine.open(ZIODevice::WriteOnly | U));
    }
    struct stat info;
    ASSERT_EQ(stat((dir / "new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A write-open that may create tells the name it makes: the path's own name,
// or, through a link at its end, the name the link leads to; a write through a
// link still reaches the file it leads to.
TEST(ZFSFileEngineOpen, CreationsThroughLinksAreNoted)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir / "existing", "old");
    ASSERT_EQ(symlink("existing", (dir / "toExisting").c_str()), 0);
    struct Case
    {
        const char *opened;
        ZIODevice::OpenMode mode;
        const char *written; // the file that holds "new" afterwards
        const char *madeName; // a name made that the stamp must tell
    };
    // For "toExisting" the two names differ: the bytes land in "existing", yet the link's own name
    // must be told as well, since the stamp has to answer for both.
    const Case cases[] = {
        { "plain", ZIODevice::WriteOnly, "plain", "plain" },
        { "dangling", ZIODevice::WriteOnly, "madeThroughLink", "madeThroughLink" },
        { "danglingAppend", ZIODevice::Append, "appendedThroughLink", "appendedThroughLink" },
        { "toExisting", ZIODevice::WriteOnly, "existing", "toExisting" },
    };
    // The targets do not exist yet; the open in the matching row creates them. Being relative,
    // they resolve against the folder that holds the link.
    ASSERT_EQ(symlink("madeThroughLink", (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("appendedThroughLink", (dir / "danglingAppend").c_str()), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opened);
        // Must be taken before the open, because a stamp answers only for changes noted after it.
        const ZFileSystemStamp before = ZFileSystemStamp::current();
        ZFSFileEngine engine(text(dir / c.opened));
        ASSERT_TRUE(engine.open(c.mode | U));
        EXPECT_EQ(engine.write("new", 3), 3);
        EXPECT_TRUE(engine.close());
        EXPECT_EQ(readFile(dir / c.written), "new");
        EXPECT_TRUE(before.mayHaveMade(text(dir / c.madeName)));
        EXPECT_TRUE(before.mayHaveMade(text(dir / c.written)));
    }
    // A plain new name leaves the answers about other names standing.
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    ZFSFileEngine engine(text(dir / "another"));
    ASSERT_TRUE(engine.open(ZIODevice::WriteOnly | U));
    EXPECT_TRUE(engine.close());
    EXPECT_FALSE(before.mayHaveMade(text(dir / "unrelated")));
}

TEST(ZFSFileEngineOpen, NoNameAndBufferedMode)
{
    ZFSFileEngine unnamed;
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(unnamed.open(ZIODevice::ReadOnly | U)); }),
        "ZFSFileEngine::open: No file name specified\n");
    EXPECT_EQ(unnamed.error(), ZFileDevice::OpenError);
    EXPECT_EQ(str(unnamed.errorString()), "No file name specified");

    // The assertion ends the process, so Google Test runs the statement in a child and matches the
    // text against the child's standard error.
    EXPECT_DEATH(ZFSFileEngine(text("/dev/null")).open(ZIODevice::ReadOnly),
        "ASSERT failure in ZFSFileEngine::open: \"ZFSFileEngine no longer supports "
        "buffered mode; upper layer must buffer\"");
}

// The permission check needs a file its reader may not read. root may read
// anything, so as root a child drops to an unprivileged user over a file of mode
// 0600; anybody else meets a file of mode 0000. The child reports through its
// exit code.
TEST(ZFSFileEngineOpen, PermissionDeniedAsAnotherUser)
{
    fstest::TempDir dir;
    const std::string path = dir / "secret";
    writeFile(path, "x");
    const bool isRoot = geteuid() == 0;
    ASSERT_EQ(chmod(path.c_str(), isRoot ? 0600 : 0), 0);
    // The unprivileged child must be able to pass through the directory. Otherwise EACCES could
    // come from there and say nothing about the file's own mode.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first: once the user id is dropped, the process no longer has the right
        // to change its group.
        if (isRoot && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // A failed expectation in the child would not reach the parent's results, so everything is
        // folded into one exit code. Leaving through _exit also skips the destructors, so the
        // child does not remove the directory the parent still uses.
        ZFSFileEngine engine(text(path));
        const bool ok = !engine.open(ZIODevice::ReadOnly | U)
            && engine.error() == ZFileDevice::OpenError
            && str(engine.errorString()) == errnoText(EACCES);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot drop to an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ZFSFileEngineIO, ReadsWritesAndPositions)
{
    fstest::TempDir dir;
    const std::string path = dir / "data";
    ZFSFileEngine engine(text(path));
    ASSERT_TRUE(engine.open(ZIODevice::ReadWrite | U));
    EXPECT_EQ(engine.write("", 0), 0);
    // The 12 bytes are two lines of 6, newline included. After the seek, readLine takes the first
    // and read the second; cutting the file to 5 then leaves "hello" without its newline.
    EXPECT_EQ(engine.write("hello\nworld\n", 12), 12);
    EXPECT_EQ(engine.size(), 12);
    EXPECT_EQ(engine.pos(), 12);
    char buffer[32];
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 0); // at the end: 0, not -1
    ASSERT_TRUE(engine.seek(0));
    EXPECT_EQ(engine.readLine(buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "hello\n");
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 6);
    EXPECT_TRUE(engine.setSize(5));
    EXPECT_EQ(engine.size(), 5);
    EXPECT_TRUE(engine.syncToDisk());
    EXPECT_FALSE(engine.isSequential());
    EXPECT_TRUE(engine.close());
    EXPECT_EQ(readFile(path), "hello");

    // An engine that holds nothing fails to read.
    char byte;
    // The engine was closed above, so this read gives -1 with an error, unlike the 0 it gave at
    // the end of an open file.
    EXPECT_EQ(engine.read(&byte, 1), -1);
    EXPECT_EQ(engine.error(), ZFileDevice::ReadError);
}

TEST(ZFSFileEngineIO, SeeksBeyondTheSigned32BitOffsetAreRefused)
{
    fstest::TempDir dir;
    const std::string path = dir / "sparse";
    // O_LARGEFILE and ftruncate64 let the test make a 3 GiB file even where the default file
    // offset has 32 bits.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_LARGEFILE, 0644);
    ASSERT_NE(fd, -1);
    const zint64 threeGiB = zint64(3) << 30;
    ASSERT_EQ(ftruncate64(fd, threeGiB), 0); // sparse: no blocks are used
    ::close(fd);

    // Every target opens the file (64-bit offsets in the system calls); only the
    // offsets handed to the C library are capped.
    ZFSFileEngine engine(text(path));
    ASSERT_TRUE(engine.open(ZIODevice::ReadOnly | U)) << str(engine.errorString());
    EXPECT_EQ(engine.size(), threeGiB);
    // A negative offset, the first value past 2147483647, and one that lies inside the file. The
    // last shows that the offset limit decides, not the file size.
    const zint64 refused[] = { -1, zint64(2147483648LL), threeGiB - 1 };
    for (zint64 target : refused) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(engine.seek(target));
        EXPECT_EQ(engine.error(), ZFileDevice::UnspecifiedError); // nothing recorded
        EXPECT_TRUE(engine.errorString().isNull());
    }
    // The largest offset allowed still works, and the refusals before it have not spoiled the
    // engine.
    EXPECT_TRUE(engine.seek(2147483647));
    EXPECT_EQ(engine.pos(), 2147483647);
}

TEST(ZFSFileEngineStreams, AdoptedWithAndWithoutAutoClose)
{
    fstest::TempDir dir;
    const std::string path = dir / "stream";
    writeFile(path, "abc");
    for (int flags : { int(ZFileDevice::DontCloseHandle), int(ZFileDevice::AutoCloseHandle) }) {
        SCOPED_TRACE(flags);
        FILE *stream = fopen(path.c_str(), "r+");
        ASSERT_NE(stream, nullptr);
        // Fetched while the stream is surely open, since fileno may not be used on a stream that
        // has been closed.
        const int descriptor = fileno(stream);
        {
            ZFSFileEngine engine;
            ASSERT_TRUE(engine.open(ZIODevice::ReadWrite | U, stream, flags));
            EXPECT_EQ(engine.handle(), descriptor);
            EXPECT_TRUE(engine.supportsExtension(ZAbstractFileEngine::FastReadLineExtension));
            char buffer[8];
            EXPECT_EQ(engine.read(buffer, sizeof buffer), 3);
            EXPECT_TRUE(engine.close());
        }
        // Without auto-close the stream is still its owner's, even after the
        // engine is gone; with it the descriptor is closed.
        const bool stillOpen = fcntl(descriptor, F_GETFD) != -1;
        EXPECT_EQ(stillOpen, flags == ZFileDevice::DontCloseHandle);
        // Closing here is right only when the engine left the stream alone; otherwise it would be
        // closed twice. The engine's read moved the position to the end, so the stream is rewound
        // before 'a' can be read again.
        if (stillOpen) {
            rewind(stream);
            EXPECT_EQ(fgetc(stream), 'a');
            fclose(stream);
        }
    }
}

TEST(ZFSFileEngineStreams, PipeReadReturnsWhatIsThereWithoutBlocking)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE *stream = fdopen(fds[0], "r");
    ASSERT_NE(stream, nullptr);
    ZFSFileEngine engine;
    ASSERT_TRUE(engine.open(ZIODevice::ReadOnly | U, stream, ZFileDevice::AutoCloseHandle));
    EXPECT_TRUE(engine.isSequential());
    EXPECT_TRUE(engine.supportsExtension(ZAbstractFileEngine::AtEndExtension));

    ASSERT_EQ(::write(fds[1], "12345", 5), 5);
    // SIGALRM ends a process by default, which turns a hang into a visible failure. The alarm is
    // cancelled below so that it cannot strike a later test.
    alarm(10); // a blocking read would end the test program
    char buffer[100];
    // 100 bytes are asked for and 5 are there: a short read, not a wait for the rest. The write
    // end is still open, so the pipe is not at its end yet; closing it makes the next read return
    // 0.
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "12345");
    EXPECT_FALSE(engine.atEnd());
    // The descriptor is blocking again after the read.
    EXPECT_EQ(fcntl(fds[0], F_GETFL) & O_NONBLOCK, 0);

    ::close(fds[1]);
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(engine.atEnd());
    alarm(0);
    EXPECT_TRUE(engine.close());
}

TEST(ZFSFileEngineQueries, FlagsNamesAndOwners)
{
    fstest::TempDir dir;
    writeFile(dir / "file", "x");
    writeFile(dir / ".hidden", "x");
    ASSERT_EQ(symlink((dir / "missing").c_str(), (dir / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
    typedef ZAbstractFileEngine E;
    const uint all = E::FlagsMask | E::TypesMask;
    struct Case
    {
        std::string path;
        uint expected;
    };
    // A dangling link exists as a link but has no file type, while "link" carries its own type and
    // that of its target. The missing path keeps only LocalDiskFlag, which does not depend on
    // existence.
    const Case cases[] = {
        { dir / "file", E::LocalDiskFlag | E::ExistsFlag | E::FileType },
        { dir / ".hidden", E::LocalDiskFlag | E::ExistsFlag | E::FileType | E::HiddenFlag },
        { dir / "missing", E::LocalDiskFlag },
        { dir / "dangling", E::LocalDiskFlag | E::ExistsFlag | E::LinkType },
        { dir / "link", E::LocalDiskFlag | E::ExistsFlag | E::LinkType | E::FileType },
        { "/", E::LocalDiskFlag | E::ExistsFlag | E::DirectoryType | E::RootFlag },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZFSFileEngine(text(c.path)).fileFlags(all), c.expected);
    }

    ZFSFileEngine file(text(dir / "file"));
    EXPECT_TRUE(file.fileName(E::LinkName).isNull());
    EXPECT_EQ(str(file.fileName(E::BaseName)), "file");
    // The link stores the relative target "file", and the engine answers with the full path.
    EXPECT_EQ(str(ZFSFileEngine(text(dir / "link")).fileName(E::LinkName)), dir / "file");
    EXPECT_EQ(file.ownerId(E::OwnerUser), uint(getuid()));

    ZFSFileEngine missing(text(dir / "missing"));
    // The id reported when there is no file to ask about equals -2 as a 32-bit unsigned value, so
    // it must be compared as unsigned.
    EXPECT_EQ(missing.ownerId(E::OwnerUser), 4294967294u);
    EXPECT_TRUE(missing.owner(E::OwnerUser).isNull());
    EXPECT_FALSE(missing.copy(text(dir / "copy")));
    EXPECT_EQ(missing.error(), ZFileDevice::CopyError);
    EXPECT_EQ(str(missing.errorString()), errnoText(ENOSYS));
    EXPECT_FALSE(missing.remove());
    EXPECT_EQ(missing.error(), ZFileDevice::RemoveError);
    EXPECT_EQ(str(missing.errorString()), errnoText(ENOENT));
}

TEST(ZFSFileEngineMappings, MapUnmapAndItsFailures)
{
    fstest::TempDir dir;
    const std::string path = dir / "mapped";
    writeFile(path, std::string(10000, 'a'));
    typedef ZAbstractFileEngine E;
    ZFSFileEngine engine(text(path));

    E::MapExtensionOption option { 0, 100, 0 };
    E::MapExtensionReturn result { nullptr };
    EXPECT_FALSE(engine.extension(E::MapExtension, &option, &result)); // closed
    EXPECT_EQ(engine.error(), ZFileDevice::PermissionsError);
    EXPECT_EQ(str(engine.errorString()), errnoText(EACCES));

    ASSERT_TRUE(engine.open(ZIODevice::ReadWrite | U));
    // The first value is the offset in the file and the second the length. A negative offset is
    // refused with EINVAL although the file is now open.
    option = { -1, 100, 0 };
    EXPECT_FALSE(engine.extension(E::MapExtension, &option, &result));
    EXPECT_EQ(engine.error(), ZFileDevice::UnspecifiedError);
    EXPECT_EQ(str(engine.errorString()), errnoText(EINVAL));

    // The system maps only from page boundaries. With pages of 4096 bytes, offset 5000 lies 904
    // bytes into the second page, so the returned address must point that far into the mapping.
    option = { 5000, 100, 0 }; // not on a page boundary
    ASSERT_TRUE(engine.extension(E::MapExtension, &option, &result));
    uchar *address = result.address;
    EXPECT_EQ(address[0], 'a');
    address[0] = 'b'; // a shared mapping writes through
    // Unmapping takes the address that mapping returned. The engine forgets it on success, which
    // is why the same call fails the second time.
    E::UnMapExtensionOption unmap { address };
    EXPECT_TRUE(engine.extension(E::UnMapExtension, &unmap));
    EXPECT_FALSE(engine.extension(E::UnMapExtension, &unmap));
    EXPECT_EQ(engine.error(), ZFileDevice::PermissionsError);
    EXPECT_TRUE(engine.close());
    EXPECT_EQ(readFile(path)[5000], 'b');

    // Beyond the end: a warning, and the mapping is still made (and undone by
    // the engine's destructor).
    ZFSFileEngine reader(text(path));
    ASSERT_TRUE(reader.open(ZIODevice::ReadOnly | U));
    // The file has 10000 bytes, so part of this range has no file behind it. Touching a page
    // wholly past the end would raise SIGBUS, so the test makes the mapping but never reads
    // through it.
    option = { 0, 20000, 0 };
    EXPECT_EQ(
        capturedWarnings([&] { EXPECT_TRUE(reader.extension(E::MapExtension, &option, &result)); }),
        "ZFSFileEngine::map: Mapping a file beyond its size is not portable\n");
}

} // namespace
