// The file device through ZFile, with a registered engine handler that hands out
// native engines which record every write and read they are given.
#include "zfile.h"

#include "fstestutil.h"
#include "zfsfileengine_p.h"
#include "zsystemerror.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using fstest::readFile;
using fstest::str;
using fstest::text;

namespace {

// One log serves every engine its handler creates, so the lengths from several engines would
// follow one another in it.
struct EngineLog
{
    std::vector<zint64> writes; // the length of every write call
    int reads = 0;
    // When set, reads fail with this code.
    ZFileDevice::FileError failReadsWith = ZFileDevice::NoError;
};

// A native engine that does the real work after noting the call. It refers to the handler's log
// instead of owning one, so the handler must outlive the engine.
class CountingEngine : public ZFSFileEngine
{
public:
    CountingEngine(const ZString &name, EngineLog &log) : ZFSFileEngine(name), log(log) { }

    // Notes the length asked for before the write happens, so a write that fails or falls short is
    // recorded too.
    zint64 write(const char *data, zint64 len) override
    {
        log.writes.push_back(len);
        return ZFSFileEngine::write(data, len);
    }
    zint64 read(char *data, zint64 maxlen) override
    {
        ++log.reads;
        if (log.failReadsWith != ZFileDevice::NoError) {
            // The error is set before returning -1, because the device takes both the code and the
            // text from the engine.
            setError(log.failReadsWith, ZString("injected"));
            return -1;
        }
        return ZFSFileEngine::read(data, maxlen);
    }

    EngineLog &log;
};

// Takes the names that end in ".counted".
class CountingHandler : public ZAbstractFileEngineHandler
{
public:
    ZAbstractFileEngine *create(const ZString &fileName) const override
    {
        // Returning nullptr declines the name, so files with other names get no counting engine.
        if (!fileName.endsWith(ZLatin1String(".counted")))
            return nullptr;
        return new CountingEngine(fileName, log);
    }
    // create() is const, yet the engines need a log they can change, hence mutable.
    mutable EngineLog log;
};

std::string capturedWarnings(const std::function<void()> &action)
{
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// The path is built from dir, so dir must be declared before it. The files are locals of each test
// and are gone before the handler and its log.
class ZFileDeviceTest : public testing::Test
{
protected:
    fstest::TempDir dir;
    CountingHandler handler;
    std::string path = dir / "data.counted";
};

TEST_F(ZFileDeviceTest, SmallWritesAreGatheredIntoOneEngineWrite)
{
    ZFile file(text(path));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    // A thousand writes of ten bytes make 10000, which stays below the buffer's 16384, so nothing
    // reaches the engine before close().
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(file.write("0123456789", 10), 10);
    EXPECT_TRUE(handler.log.writes.empty());
    EXPECT_EQ(file.bytesToWrite(), 10000);
    file.close();
    EXPECT_EQ(handler.log.writes, std::vector<zint64> { 10000 });
    EXPECT_EQ(readFile(path).size(), 10000u);
}

TEST_F(ZFileDeviceTest, LargeWriteGoesStraightToTheEngineAfterThePendingBytes)
{
    ZFile file(text(path));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    ASSERT_EQ(file.write("head", 4), 4);
    // 20000 bytes are more than the buffer can hold, so they bypass it. The four waiting bytes
    // have to go out first, or the file would begin with the wrong data.
    const std::string big(20000, 'x');
    ASSERT_EQ(file.write(big.data(), zint64(big.size())), 20000);
    EXPECT_EQ(handler.log.writes, (std::vector<zint64> { 4, 20000 }));
    // A write that would overflow the buffer flushes it first, and the buffer
    // never holds more than 16384 bytes.
    const std::string chunk(10000, 'y');
    ASSERT_EQ(file.write(chunk.data(), 10000), 10000);
    ASSERT_EQ(file.write(chunk.data(), 10000), 10000);
    // The two chunks make 20000 bytes, over 16384, so the second one pushes the first out and then
    // waits in the buffer itself.
    EXPECT_EQ(handler.log.writes, (std::vector<zint64> { 4, 20000, 10000 }));
    EXPECT_EQ(file.bytesToWrite(), 10000);
}

TEST_F(ZFileDeviceTest, ReadSeekAndSizeFlushPendingWritesFirst)
{
    const struct
    {
        const char *name;
        std::function<void(ZFile &)> action;
    } cases[] = {
        { "read",
            [](ZFile &f) {
                char c;
                // The result does not matter; the read is there to force the flush.
                f.read(&c, 1);
            } },
        { "seek", [](ZFile &f) { EXPECT_TRUE(f.seek(2)); } },
        { "size", [](ZFile &f) { EXPECT_EQ(f.size(), 10); } },
        { "atEnd", [](ZFile &f) { EXPECT_TRUE(f.atEnd()); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning to the log empties it in place, so the references held by engines stay valid.
        handler.log = EngineLog();
        ZFile file(text(path));
        // The file is left over from the row before; truncating it makes the size 10 and the end
        // position hold for each row.
        ASSERT_TRUE(file.open(ZIODevice::ReadWrite | ZIODevice::Truncate));
        ASSERT_EQ(file.write("0123456789", 10), 10);
        EXPECT_TRUE(handler.log.writes.empty());
        c.action(file);
        EXPECT_EQ(handler.log.writes, std::vector<zint64> { 10 });
    }
}

TEST_F(ZFileDeviceTest, EngineErrorsBecomeDeviceErrors)
{
    std::ofstream(path) << "content";
    // An unspecified engine error takes the name of the failed operation, here ReadError, while a
    // specific one such as ResourceError passes through unchanged. The text is kept in both rows.
    const struct
    {
        ZFileDevice::FileError engineError;
        ZFileDevice::FileError deviceError;
    } cases[] = {
        { ZFileDevice::UnspecifiedError, ZFileDevice::ReadError },
        { ZFileDevice::ResourceError, ZFileDevice::ResourceError },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.engineError);
        handler.log = EngineLog();
        // Has to follow the reset above, which would clear it.
        handler.log.failReadsWith = c.engineError;
        ZFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::ReadOnly));
        char buffer[4];
        EXPECT_EQ(file.read(buffer, sizeof buffer), -1);
        EXPECT_EQ(file.error(), c.deviceError);
        EXPECT_EQ(str(file.errorString()), "injected");
    }
}

// A write that the system takes only in part (here: the file-size limit, in a
// child process) fails with the system's reason, whichever way the bytes go: a
// large write straight to the engine, an unbuffered one, or the buffer's flush.
TEST_F(ZFileDeviceTest, ShortWritesCarryTheSystemsReason)
{
    // The child's limit is 10000 bytes, and each size exceeds it. 40000 is too large for the
    // buffer and goes straight to the engine. 12000 fits into the buffer, so its write() succeeds
    // and the flush has to report the failure.
    const struct
    {
        const char *name;
        ZIODevice::OpenMode mode;
        zint64 size; // one write of this many bytes
    } cases[] = {
        { "larger than the buffer", ZIODevice::WriteOnly, 40000 },
        { "unbuffered", ZIODevice::WriteOnly | ZIODevice::Unbuffered, 20000 },
        { "buffered, then flushed", ZIODevice::WriteOnly, 12000 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Output still waiting in stdout would be copied into the child by fork() and could be
        // printed twice.
        fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fstest::limitFileSize(10000);
            ZFile file(text(path));
            if (!file.open(c.mode | ZIODevice::Truncate))
                _exit(2);
            const std::string bytes(size_t(c.size), 'x');
            // Either step may fail; flush() runs only when write() took all the bytes.
            const bool written = file.write(bytes.data(), c.size) == c.size && file.flush();
            const std::string reason = str(file.errorString());
            if (written || reason != "File too large") {
                // A failure recorded in the child would not reach the parent's test results, so
                // the child prints its findings and answers through its exit code. _exit() does
                // not flush stdout, hence the fflush.
                printf("written %d, reason \"%s\"\n", int(written), reason.c_str());
                fflush(stdout);
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit status means something only after a normal exit; a child ended by a signal
        // fails here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

TEST_F(ZFileDeviceTest, SizeResizeSeekAndPermissions)
{
    std::ofstream(path) << std::string(200, 'z');
    ZFile file(text(path));
    EXPECT_EQ(file.size(), 200); // a closed file answers too
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(file.seek(1)); }),
        "ZFileDevice::seek: IODevice is not open\n");

    ASSERT_TRUE(file.open(ZIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(100));
    // Cutting the file below the current position pulls the position back as well, here from 100
    // to 0.
    EXPECT_TRUE(file.resize(0));
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.error(), ZFileDevice::NoError);

    ASSERT_TRUE(file.setPermissions(
        ZFile::ReadOwner | ZFile::WriteOwner | ZFile::ReadGroup | ZFile::ReadOther));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // The User flags come on top of the 0644 bits: they stand for what the current user may do,
    // and that user owns this file.
    EXPECT_EQ(file.permissions(),
        ZFile::ReadOwner | ZFile::WriteOwner | ZFile::ReadUser | ZFile::WriteUser | ZFile::ReadGroup
            | ZFile::ReadOther);
    file.close();

    // resize() works on a closed file by its name, so the missing directory comes back as ENOENT.
    ZFile missing(text(dir / "no/such/file"));
    EXPECT_FALSE(missing.resize(10));
    EXPECT_EQ(missing.error(), ZFileDevice::ResizeError);
    EXPECT_EQ(str(missing.errorString()), str(ZSystemError::stdString(ENOENT)));
}

// The read and write bits that the mask leaves; its execute bits do not matter,
// and the mask is the same afterwards.
TEST(ZFileDevicePermissions, NewFilePermissionsFollowTheUmask)
{
    // Index 0 is the owner, 1 the group and 2 the others.
    const ZFileDevice::Permissions readWrite[] = { ZFile::ReadOwner | ZFile::WriteOwner,
        ZFile::ReadGroup | ZFile::WriteGroup, ZFile::ReadOther | ZFile::WriteOther };
    // Each mask bit takes away one permission. 022 removes writing from group and others; 0277
    // removes it from the owner and everything from the rest, which leaves ReadOwner.
    const struct Case
    {
        mode_t mask;
        ZFileDevice::Permissions expected;
    } cases[] = {
        { 0, readWrite[0] | readWrite[1] | readWrite[2] },
        { 022, readWrite[0] | ZFile::ReadGroup | ZFile::ReadOther },
        { 077, readWrite[0] },
        { 0277, ZFile::ReadOwner },
        { 0111, readWrite[0] | readWrite[1] | readWrite[2] },
        { 0777, 0 },
    };
    // umask() can be read only by setting it, so this call fetches the old value for restoring at
    // the end.
    const mode_t saved = umask(0);
    for (const Case &c : cases) {
        umask(c.mask);
        EXPECT_EQ(ZFileDevice::newFilePermissions(), c.expected) << std::oct << c.mask;
        // umask() returns the mask in force before the call, which shows whether
        // newFilePermissions() put it back.
        EXPECT_EQ(umask(c.mask), c.mask) << std::oct << c.mask;
    }
    umask(saved);
}

// A file that was never opened has no engine, so flush() must warn and return false.
TEST_F(ZFileDeviceTest, FlushWithoutEngineWarns)
{
    ZFile file;
    EXPECT_EQ(capturedWarnings([&] { EXPECT_FALSE(file.flush()); }),
        "ZFileDevice::flush: No file engine. Is IODevice open?\n");
}

} // namespace
