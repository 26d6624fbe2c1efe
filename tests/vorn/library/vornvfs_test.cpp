#include "vornvfs.h"

#include "../../corelib/io/fstestutil.h"

#include "zbytearray.h"
#include "zdir.h"
#include "zfile.h"
#include "zstringlist.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

std::string text(const ZString &s)
{
    const ZByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// A fresh directory under /tmp, removed with its contents at the end of the test.
class VfsFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vornvfs_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + root + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    int id(const std::string &name)
    {
        return vfs.idForFileName(ZString::fromLatin1((root + "/" + name).c_str()));
    }
    void put(const std::string &name, const std::string &bytes)
    {
        FILE *f = fopen((root + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string contents(const std::string &name)
    {
        ZString text, error;
        EXPECT_EQ(vfs.readFile(id(name), &text, &error), VornVfs::ReadOk) << name;
        return ::text(text);
    }
    // The names in the directory, hidden ones included, sorted by name.
    std::string listing()
    {
        const ZStringList names = ZDir(ZString::fromLatin1(root.c_str()))
                                      .entryList(ZDir::AllEntries | ZDir::Hidden | ZDir::System
                                              | ZDir::NoDot | ZDir::NoDotDot,
                                          ZDir::Name);
        return text(names.join(ZChar(' ')));
    }
    struct stat info(const std::string &name)
    {
        struct stat st = {};
        EXPECT_EQ(stat((root + "/" + name).c_str(), &st), 0);
        return st;
    }

    VornVfs vfs;
    std::string root;
};

TEST(VornVfs, IdentifiersAreGivenOnceInOrder)
{
    VornVfs vfs;
    const int first = vfs.idForFileName(ZString::fromLatin1("/vfs/a.pro"));
    const int second = vfs.idForFileName(ZString::fromLatin1("/vfs/b.pro"));
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(vfs.idForFileName(ZString::fromLatin1("/vfs/a.pro")), first);
    EXPECT_EQ(
        vfs.idForFileName(ZString::fromLatin1("/vfs/never.pro"), VornVfs::VfsAccessedOnly), 0);
    EXPECT_EQ(
        vfs.idForFileName(ZString::fromLatin1("/vfs/./a.pro")), second + 1); // names as written
    EXPECT_EQ(text(vfs.fileNameForId(first)), "/vfs/a.pro");
    EXPECT_TRUE(vfs.fileNameForId(0).isEmpty());
}

// The search up the tree: from each directory the nearest one holding the file
// (a directory of that name does not count); a search kept sees what the program
// itself makes or removes at once, and a file made behind its back once the
// searches are forgotten.
TEST_F(VfsFiles, NearestDirectoryHoldingAFile)
{
    const ZString mark = ZString::fromLatin1(".vornvfs-nearest-mark");
    for (const char *dir : { "a", "a/b", "a/b/c", "a/b/e", "a/b/g", "a/b/.vornvfs-nearest-mark" })
        ASSERT_EQ(mkdir((root + "/" + dir).c_str(), 0755), 0) << dir;
    put("a/.vornvfs-nearest-mark", "");
    put("a/b/c/.vornvfs-nearest-mark", "");
    const auto nearest = [&](const std::string &from) {
        const std::string found = text(vfs.nearestDirectoryHolding(
            ZString::fromLatin1((root + (from.empty() ? "" : "/" + from)).c_str()), mark));
        return found.compare(0, root.size(), root) == 0 ? "@" + found.substr(root.size()) : found;
    };
    const struct
    {
        const char *from;
        const char *found;
    } cases[] = { { "a/b/c", "@/a/b/c" }, { "a/b", "@/a" }, { "a/b/e", "@/a" }, { "a", "@/a" },
        { "", "" } };
    for (int round = 0; round < 2; ++round) {
        for (const auto &c : cases)
            EXPECT_EQ(nearest(c.from), c.found) << c.from << " round " << round;
    }

    put("a/b/e/.vornvfs-nearest-mark", "");
    EXPECT_EQ(nearest("a/b/e"), "@/a");
    vfs.forgetSearches();
    EXPECT_EQ(nearest("a/b/e"), "@/a/b/e");

    EXPECT_EQ(nearest("a/b/g"), "@/a");
    ZFile made(ZString::fromLatin1((root + "/a/b/g/.vornvfs-nearest-mark").c_str()));
    ASSERT_TRUE(made.open(ZIODevice::WriteOnly));
    made.close();
    EXPECT_EQ(nearest("a/b/g"), "@/a/b/g");
    ASSERT_TRUE(ZFile::remove(ZString::fromLatin1((root + "/a/.vornvfs-nearest-mark").c_str())));
    EXPECT_EQ(nearest("a/b"), "");
}

TEST_F(VfsFiles, ReadingGivesEveryByteAsLatin1)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        VornVfs::ReadResult result;
        std::string contents;
        const char *error;
    };
    const Case cases[] = {
        { "plain.pro", "A = 1\n\xe9\n", VornVfs::ReadOk, "A = 1\n\xe9\n", "" },
        // A NUL byte is the parser's to refuse, at its line: the text goes on.
        { "nul.pro", std::string("A = 1\n\0B = 2\n", 13), VornVfs::ReadOk,
            std::string("A = 1\n\0B = 2\n", 13), "" },
        // An editor's byte-order mark in front is no text of the file; one
        // anywhere else is three Latin-1 characters like any others.
        { "bom.pro",
            "\xef\xbb\xbf"
            "A = 1\n",
            VornVfs::ReadOk, "A = 1\n", "" },
        { "bom-only.pro", "\xef\xbb\xbf", VornVfs::ReadOk, "", "" },
        { "bom-inside.pro", "A = 1\n\xef\xbb\xbf", VornVfs::ReadOk, "A = 1\n\xef\xbb\xbf", "" },
        { "half-bom.pro",
            "\xef\xbb"
            "A",
            VornVfs::ReadOk,
            "\xef\xbb"
            "A",
            "" },
        { "empty.pro", "", VornVfs::ReadOk, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.bytes);
        ZString contents, error;
        EXPECT_EQ(vfs.readFile(id(c.name), &contents, &error), c.result);
        EXPECT_EQ(text(contents), c.contents);
        EXPECT_EQ(text(error), c.error);
    }

    ZString contents, error;
    EXPECT_EQ(vfs.readFile(id("missing.pro"), &contents, &error), VornVfs::ReadNotFound);
    EXPECT_EQ(text(error), "No such file or directory");
    ASSERT_EQ(mkdir((root + "/dir.pro").c_str(), 0755), 0);
    EXPECT_EQ(vfs.readFile(id("dir.pro"), &contents, &error), VornVfs::ReadOtherError);
    EXPECT_FALSE(error.isEmpty());
}

// Not found is the system's answer for a name that names nothing; a file that
// is there (or may be, below a folder that cannot be searched) and cannot be
// read is a failed read with the system's reason. Checked as the user nobody
// when run as root, whom modes do not bind.
TEST_F(VfsFiles, OnlyAMissingFileIsNotFound)
{
    put("plain.pro", "A = 1\n");
    put("locked.pro", "A = 1\n");
    ASSERT_EQ(mkdir((root + "/closed").c_str(), 0755), 0);
    put("closed/in.pro", "A = 1\n");
    ASSERT_EQ(chmod((root + "/locked.pro").c_str(), 0), 0);
    ASSERT_EQ(chmod((root + "/closed").c_str(), 0644), 0);
    struct Case
    {
        const char *name;
        VornVfs::ReadResult result;
        const char *error;
    } const cases[] = {
        { "missing.pro", VornVfs::ReadNotFound, "No such file or directory" },
        { "nosuch/in.pro", VornVfs::ReadNotFound, "No such file or directory" },
        { "plain.pro/in.pro", VornVfs::ReadNotFound, "No such file or directory" },
        { "locked.pro", VornVfs::ReadOtherError, "Permission denied" },
        { "closed/in.pro", VornVfs::ReadOtherError, "Permission denied" },
    };
    fstest::runUnprivileged(
        [&] {
            for (const Case &c : cases) {
                SCOPED_TRACE(c.name);
                ZString contents, error;
                EXPECT_EQ(vfs.readFile(id(c.name), &contents, &error), c.result);
                EXPECT_EQ(text(error), c.error);
            }
        },
        root, {});
    chmod((root + "/closed").c_str(), 0755);
}

TEST_F(VfsFiles, WritingCreatesParentsAndKeepsUnchangedFiles)
{
    ZString error;
    const int file = id("sub/deeper/out.txt");
    ASSERT_TRUE(vfs.writeFile(file, ZIODevice::NotOpen, VornVfs::VfsExecutable,
        ZString::fromUtf16(u"x\u0100y\n"), &error))
        << text(error);
    FILE *f = fopen((root + "/sub/deeper/out.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buffer[16] = {};
    EXPECT_EQ(fread(buffer, 1, sizeof buffer, f), 4u);
    fclose(f);
    EXPECT_STREQ(buffer, "x?y\n");
    EXPECT_EQ(info("sub/deeper/out.txt").st_mode & 0111, 0111u);

    // The same contents again: not rewritten, but the execute bits follow the flag.
    struct timespec old = { 1000000000, 0 };
    struct timespec times[2] = { old, old };
    ASSERT_EQ(utimensat(AT_FDCWD, (root + "/sub/deeper/out.txt").c_str(), times, 0), 0);
    ASSERT_TRUE(
        vfs.writeFile(file, ZIODevice::NotOpen, 0, ZString::fromUtf16(u"x\u0100y\n"), &error));
    EXPECT_EQ(info("sub/deeper/out.txt").st_mtim.tv_sec, old.tv_sec);
    // Every execute bit goes, the owner's too.
    EXPECT_EQ(info("sub/deeper/out.txt").st_mode & 0111, 0u);

    // Different contents are written; Append adds to the end.
    ASSERT_TRUE(vfs.writeFile(file, ZIODevice::NotOpen, 0, ZString::fromLatin1("new\n"), &error));
    EXPECT_NE(info("sub/deeper/out.txt").st_mtim.tv_sec, old.tv_sec);
    ASSERT_TRUE(vfs.writeFile(file, ZIODevice::Append, 0, ZString::fromLatin1("more\n"), &error));
    ZString contents;
    ASSERT_EQ(vfs.readFile(file, &contents, &error), VornVfs::ReadOk);
    EXPECT_EQ(text(contents), "new\nmore\n");
}

// A file that already holds the bytes is kept: its time stays and of its mode only
// the three execute bits change, all set with the flag and all cleared without it.
TEST_F(VfsFiles, UnchangedFilesTakeTheirExecuteBitsFromTheFlag)
{
    const struct
    {
        mode_t before;
        bool executable;
        mode_t after;
    } cases[] = {
        { 0755, false, 0644 },
        { 0744, false, 0644 },
        { 0700, false, 0600 },
        { 0751, false, 0640 },
        { 0640, false, 0640 },
        { 0644, true, 0755 },
        { 0600, true, 0711 },
        { 0744, true, 0755 },
        { 0755, true, 0755 },
    };
    for (const auto &c : cases) {
        char trace[32];
        snprintf(trace, sizeof trace, "%04o%s", unsigned(c.before), c.executable ? " exe" : "");
        SCOPED_TRACE(trace);
        put("same.sh", "echo\n");
        ASSERT_EQ(chmod((root + "/same.sh").c_str(), c.before), 0);
        const struct timespec old = { 1000000000, 0 };
        const struct timespec times[2] = { old, old };
        ASSERT_EQ(utimensat(AT_FDCWD, (root + "/same.sh").c_str(), times, 0), 0);
        ZString error;
        ASSERT_TRUE(vfs.writeFile(id("same.sh"), ZIODevice::Truncate,
            c.executable ? VornVfs::VfsExecutable : 0, ZString::fromLatin1("echo\n"), &error))
            << text(error);
        EXPECT_EQ(info("same.sh").st_mode & 07777, c.after);
        EXPECT_EQ(info("same.sh").st_mtim.tv_sec, old.tv_sec);
    }
}

TEST_F(VfsFiles, WritesReplaceTheWholeFile)
{
    ZString error;
    {
        // A new file gets the mode open() would give it.
        const fstest::Umask mask(022);
        ASSERT_TRUE(vfs.writeFile(
            id("new.txt"), ZIODevice::Truncate, 0, ZString::fromLatin1("n\n"), &error))
            << text(error);
        EXPECT_EQ(info("new.txt").st_mode & 0777, 0644u);
    }

    // An existing file keeps its mode; nothing is left beside it.
    put("kept.txt", "old\n");
    ASSERT_EQ(chmod((root + "/kept.txt").c_str(), 0640), 0);
    ASSERT_TRUE(vfs.writeFile(
        id("kept.txt"), ZIODevice::Truncate, 0, ZString::fromLatin1("new\n"), &error));
    EXPECT_EQ(contents("kept.txt"), "new\n");
    EXPECT_EQ(info("kept.txt").st_mode & 0777, 0640u);
    ASSERT_TRUE(vfs.writeFile(id("kept.txt"), ZIODevice::Append, VornVfs::VfsExecutable,
        ZString::fromLatin1("more\n"), &error));
    EXPECT_EQ(contents("kept.txt"), "new\nmore\n");
    EXPECT_EQ(info("kept.txt").st_mode & 0777, 0751u);

    // Bytes are compared exactly: a carriage return is a difference.
    put("crlf.txt", "a\r\n");
    ASSERT_TRUE(
        vfs.writeFile(id("crlf.txt"), ZIODevice::Truncate, 0, ZString::fromLatin1("a\n"), &error));
    EXPECT_EQ(contents("crlf.txt"), "a\n");

    // Through a symbolic link: the link stays, the file it leads to changes.
    put("target.txt", "t\n");
    ASSERT_EQ(symlink("target.txt", (root + "/link.txt").c_str()), 0);
    ASSERT_TRUE(vfs.writeFile(
        id("link.txt"), ZIODevice::Truncate, 0, ZString::fromLatin1("via\n"), &error));
    struct stat st;
    ASSERT_EQ(lstat((root + "/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(contents("target.txt"), "via\n");
    EXPECT_EQ(listing(), "crlf.txt kept.txt link.txt new.txt target.txt");
}

// Through a symbolic link the file it leads to is read, kept or replaced, with its
// mode and its execute bits as for the file itself, and the link stays a link. A
// link that leads nowhere yet is written through too: the file it names is made.
TEST_F(VfsFiles, WritesThroughLinksKeepTheLinkAndTheMode)
{
    const struct
    {
        const char *name;
        const char *before;
        ZIODevice::OpenMode mode;
        int flags;
        const char *written;
        const char *after;
        mode_t afterMode;
    } cases[] = {
        { "changed", "old\n", ZIODevice::Truncate, 0, "new\n", "new\n", 0640 },
        { "changed, executable", "old\n", ZIODevice::Truncate, VornVfs::VfsExecutable, "new\n",
            "new\n", 0751 },
        { "unchanged, executable", "same\n", ZIODevice::Truncate, VornVfs::VfsExecutable, "same\n",
            "same\n", 0751 },
        { "appended", "a\n", ZIODevice::Append, 0, "b\n", "a\nb\n", 0640 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unlink((root + "/link.txt").c_str());
        put("target.txt", c.before);
        ASSERT_EQ(chmod((root + "/target.txt").c_str(), 0640), 0);
        ASSERT_EQ(symlink("target.txt", (root + "/link.txt").c_str()), 0);
        ZString error;
        ASSERT_TRUE(
            vfs.writeFile(id("link.txt"), c.mode, c.flags, ZString::fromLatin1(c.written), &error))
            << text(error);
        struct stat st;
        ASSERT_EQ(lstat((root + "/link.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(contents("target.txt"), c.after);
        EXPECT_EQ(info("target.txt").st_mode & 07777, c.afterMode);
        EXPECT_EQ(listing(), "link.txt target.txt");
    }

    ASSERT_EQ(symlink("missing.txt", (root + "/dangling.txt").c_str()), 0);
    ZString error;
    ASSERT_TRUE(vfs.writeFile(
        id("dangling.txt"), ZIODevice::Truncate, 0, ZString::fromLatin1("n\n"), &error))
        << text(error);
    struct stat st;
    ASSERT_EQ(lstat((root + "/dangling.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(contents("missing.txt"), "n\n");
    EXPECT_EQ(listing(), "dangling.txt link.txt missing.txt target.txt");
}

// A write cut short (here by the file-size limit, in a child process) leaves the
// old file as it was and no temporary file behind.
TEST_F(VfsFiles, FailedWritesLeaveTheOldFile)
{
    put("big.txt", "old contents\n");
    const int file = id("big.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        fstest::limitFileSize(64);
        ZString error;
        const ZString large = ZString(100, ZChar('x'));
        const bool truncated = vfs.writeFile(file, ZIODevice::Truncate, 0, large, &error);
        const bool appended = vfs.writeFile(file, ZIODevice::Append, 0, large, &error);
        _exit(truncated || appended || error.isEmpty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents("big.txt"), "old contents\n");
    EXPECT_EQ(listing(), "big.txt");
}

TEST_F(VfsFiles, WriteFailuresGiveReasons)
{
    put("plain", "x");
    ZString error;
    EXPECT_FALSE(vfs.writeFile(
        id("plain/below.txt"), ZIODevice::NotOpen, 0, ZString::fromLatin1("x"), &error));
    EXPECT_EQ(text(error), "Cannot create parent directory: Not a directory");
    ASSERT_EQ(mkdir((root + "/adir").c_str(), 0755), 0);
    EXPECT_FALSE(
        vfs.writeFile(id("adir"), ZIODevice::NotOpen, 0, ZString::fromLatin1("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(vfs.writeFile(
        vfs.idForFileName(ZString::fromLatin1("")), ZIODevice::NotOpen, 0, ZString(), &error));
    EXPECT_EQ(text(error), "No file name specified");
}

// A pipe that takes the name of a file being written is never waited for, also
// when it comes between the look at the name and the open: what was opened is
// judged. A thread puts a pipe and a regular file in turns under the name while
// the writes go on; each write ends, done or failed with a reason.
TEST_F(VfsFiles, PipeSwappedInDuringAWriteIsNotWaitedFor)
{
    const std::string path = root + "/swapped.txt";
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0644), 0);
    put("plain", "other\n");
    const int file = id("swapped.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        std::atomic<bool> done(false);
        std::thread swapper([&] {
            const std::string step = path + ".step";
            for (int turn = 0; !done; ++turn) {
                if (::link((root + (turn % 2 ? "/pipe" : "/plain")).c_str(), step.c_str()) == 0)
                    ::rename(step.c_str(), path.c_str());
            }
        });
        bool sound = true;
        for (int write = 0; write < 3000; ++write) {
            ZString error;
            const ZIODevice::OpenMode mode = write % 3 ? ZIODevice::Truncate : ZIODevice::Append;
            if (!vfs.writeFile(file, mode, 0, ZString::fromLatin1("new"), &error))
                sound = sound && !error.isEmpty();
        }
        done = true;
        swapper.join();
        _exit(sound ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write waited for the pipe";
}

} // namespace
