#include "zsavefile.h"

#include "../../mountnamespace.h"
#include "fstestutil.h"
#include "zfileinfo.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using fstest::entries;
using fstest::readFile;
using fstest::str;
using fstest::text;
using fstest::Umask;
using fstest::writeFile;

namespace {

struct stat statOf(const std::string &path)
{
    struct stat info = {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

bool write(ZSaveFile &file, const std::string &bytes)
{
    return file.write(bytes.data(), zint64(bytes.size())) == zint64(bytes.size());
}

// Whether files can be made in the directory without a name (O_TMPFILE), so that
// a new file is put in place by a link alone, with no temporary name to move.
bool makesUnnamedFiles(const std::string &directory)
{
    const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// The content takes the target's place at commit, not before; a new file has the mode of a file
// made by open(), a replaced one keeps its mode (read-only too), and nothing else is left in the
// folder. A file put where none was only adds its name; one put in the old one's place changes
// the bytes of that one file: the name still leads to a regular file, and other files are as
// they were (ZFileSystemStamp).
TEST(ZSaveFile, CommitReplacesTheTargetWhole)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const Umask mask(022);
    const struct
    {
        const char *name;
        const char *old; // null: no file before
        mode_t oldMode;
        mode_t newMode;
    } cases[] = {
        { "new file", nullptr, 0, 0644 },
        { "replaced file", "old content\n", 0600, 0600 },
        { "replaced read-only file", "old content\n", 0444, 0444 },
        { "replaced executable", "#!/bin/sh\n", 0755, 0755 },
        { "replaced set-user file", "#!/bin/sh\n", 04755, 0755 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "Makefile";
        unlink(path.c_str());
        if (c.old) {
            writeFile(path, c.old);
            ASSERT_EQ(chmod(path.c_str(), c.oldMode), 0);
        }
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly | ZIODevice::Text)) << str(file.errorString());
        EXPECT_FALSE(file.isWritingDirectly());
        EXPECT_EQ(str(file.fileName()), path);
        ASSERT_TRUE(write(file, "all: ; @true\n"));
        ASSERT_TRUE(file.flush());
        EXPECT_EQ(readFile(path), c.old ? c.old : "");
        const struct stat before = c.old ? statOf(path) : (struct stat) {};
        const struct stat bystander = statOf(dir.path());
        const ZFileSystemStamp stamp = ZFileSystemStamp::current();
        EXPECT_TRUE(file.commit()) << str(file.errorString());
        if (makesUnnamedFiles(dir.path())) {
            EXPECT_FALSE(stamp.mayHaveAltered());
            EXPECT_EQ(stamp.mayHaveMade(text(path)), !c.old);
            EXPECT_FALSE(stamp.mayHaveMade(text(dir / "Other")));
            EXPECT_EQ(stamp.mayHaveRewritten(before.st_dev, before.st_ino), bool(c.old));
            EXPECT_FALSE(stamp.mayHaveRewritten(bystander.st_dev, bystander.st_ino));
        } else {
            EXPECT_TRUE(stamp.mayHaveMade(text(path)));
        }
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(readFile(path), "all: ; @true\n");
        EXPECT_EQ(statOf(path).st_mode & 07777, c.newMode);
        EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "Makefile" });
    }
}

// Dropping the writing, by cancelWriting or by destroying the object, leaves the
// old file as it was and nothing beside it; close() commits.
TEST(ZSaveFile, UncommittedWritingLeavesTheOldFile)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir / "out.txt";
    writeFile(path, "old\n");
    {
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        ASSERT_TRUE(write(file, "half"));
        file.cancelWriting();
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(readFile(path), "old\n");
    {
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        ASSERT_TRUE(write(file, "half"));
    }
    EXPECT_EQ(readFile(path), "old\n");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "out.txt" });
    {
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
        ASSERT_TRUE(write(file, "new\n"));
        file.close();
    }
    EXPECT_EQ(readFile(path), "new\n");
}

// A link is written through: the file it leads to, at the end of a chain too, is
// replaced, or made when there is none yet, and the links stay links. A chain
// that loops cannot be written.
TEST(ZSaveFile, WritesThroughASymbolicLink)
{
    const struct
    {
        const char *name;
        std::vector<std::pair<const char *, const char *>> links; // name, what it leads to
        const char *old; // in real/Makefile; null for none
        const char *written; // the file that takes the text, below real
    } cases[] = {
        { "link to a file", { { "Makefile", "real/Makefile" } }, "old\n", "Makefile" },
        { "link to no file yet", { { "Makefile", "real/Makefile" } }, nullptr, "Makefile" },
        { "chain to no file yet", { { "Makefile", "step" }, { "step", "real/Makefile" } }, nullptr,
            "Makefile" },
        { "absolute link", { { "Makefile", "@/real/Makefile" } }, nullptr, "Makefile" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fstest::TempDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
        if (c.old)
            writeFile(dir / "real/Makefile", c.old);
        std::vector<std::string> names = { "real" };
        for (const auto &link : c.links) {
            const std::string to
                = link.second[0] == '@' ? dir.path() + (link.second + 1) : link.second;
            ASSERT_EQ(symlink(to.c_str(), (dir / link.first).c_str()), 0);
            names.push_back(link.first);
        }
        const Umask mask(022);
        ZSaveFile file(text(dir / "Makefile"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        ASSERT_TRUE(write(file, "new\n"));
        ASSERT_TRUE(file.commit()) << str(file.errorString());
        for (const auto &link : c.links)
            EXPECT_TRUE(S_ISLNK(statOf(dir / link.first).st_mode)) << link.first;
        EXPECT_EQ(readFile(dir / "real" + "/" + c.written), "new\n");
        EXPECT_EQ(statOf(dir / "real/Makefile").st_mode & 07777, mode_t(0644));
        EXPECT_EQ(entries(dir / "real"), std::vector<std::string> { "Makefile" });
        std::sort(names.begin(), names.end());
        EXPECT_EQ(entries(dir.path()), names);
    }

    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(symlink("loop", (dir / "Makefile").c_str()), 0);
    ASSERT_EQ(symlink("Makefile", (dir / "loop").c_str()), 0);
    ZSaveFile file(text(dir / "Makefile"));
    EXPECT_FALSE(file.open(ZIODevice::WriteOnly));
    EXPECT_EQ(str(file.errorString()), "Too many levels of symbolic links");
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string> { "Makefile", "loop" }));
}

// A file with a second name (a hard link) is rewritten in place, so that both
// names see the new text; it keeps its inode and its mode.
TEST(ZSaveFile, HardLinkedFileIsRewrittenInPlace)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir / "Makefile";
    writeFile(path, "old content, longer than the new\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(link(path.c_str(), (dir / "other-name").c_str()), 0);
    const ino_t inode = statOf(path).st_ino;
    ZSaveFile file(text(path));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
    EXPECT_TRUE(file.isWritingDirectly());
    ASSERT_TRUE(write(file, "new\n"));
    ASSERT_TRUE(file.commit()) << str(file.errorString());
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(readFile(dir / "other-name"), "new\n");
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_mode & 07777, mode_t(0640));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string> { "Makefile", "other-name" }));
}

// A replaced file's owner and group carry over to the new file where the process
// may set them: as root, a file of the user nobody stays his.
TEST(ZSaveFile, ReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir / "Makefile";
    writeFile(path, "old\n");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ZSaveFile file(text(path));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
    ASSERT_TRUE(write(file, "new\n"));
    ASSERT_TRUE(file.commit()) << str(file.errorString());
    const struct stat info = statOf(path);
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(info.st_uid, uid_t(65534));
    EXPECT_EQ(info.st_gid, gid_t(65534));
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
}

// A file that refuses to be replaced leaves nothing beside it. An immutable one
// cannot be written at all: the commit fails with the system's reason and the old
// text stays. Another user's writable file in a sticky folder (as /tmp is) is
// rewritten in place. Both need root: to make a file immutable, and to have
// another user (nobody) write a file of root's.
TEST(ZSaveFile, RefusedReplacementLeavesNoNewFile)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file immutable and to write as another user";
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    {
        const std::string path = dir / "Makefile";
        writeFile(path, "old\n");
        const fstest::ImmutableFile immutable(path);
        if (!immutable.isSet()) {
            std::cout << "[   NOTE   ] no immutable files here: that case is not tried\n";
        } else {
            ZSaveFile file(text(path));
            ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
            ASSERT_TRUE(write(file, "new\n"));
            EXPECT_FALSE(file.commit());
            EXPECT_EQ(str(file.errorString()), "Operation not permitted");
            EXPECT_EQ(readFile(path), "old\n");
            EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "Makefile" });
        }
    }
    const std::string sticky = dir / "sticky";
    ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    const std::string path = sticky + "/Makefile";
    writeFile(path, "old content, longer than the new\n");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const ino_t inode = statOf(path).st_ino;
    fstest::runAsNobody([&] {
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        ASSERT_TRUE(write(file, "new\n"));
        EXPECT_TRUE(file.commit()) << str(file.errorString());
    });
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_uid, uid_t(0));
    EXPECT_EQ(entries(sticky), std::vector<std::string> { "Makefile" });
}

// A name near the folder's limit (255 bytes) is rewritten as any other, also
// where a file took the name after the open: the temporary name is cut to fit.
TEST(ZSaveFile, LongNamesAreRewritten)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const size_t length :
        { size_t(200), size_t(243), size_t(244), size_t(250), size_t(255) }) {
        SCOPED_TRACE(length);
        const std::string name(length, 'm');
        const std::string path = dir / name;
        for (const char *content : { "first\n", "second\n" }) {
            ZSaveFile file(text(path));
            ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
            ASSERT_TRUE(write(file, content));
            EXPECT_TRUE(file.commit()) << str(file.errorString());
            EXPECT_EQ(readFile(path), content);
            EXPECT_EQ(entries(dir.path()), std::vector<std::string> { name });
        }
        // A file that takes the name after the open is replaced all the same.
        unlink(path.c_str());
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        ASSERT_TRUE(write(file, "third\n"));
        writeFile(path, "appeared\n");
        EXPECT_TRUE(file.commit()) << str(file.errorString());
        EXPECT_EQ(readFile(path), "third\n");
        EXPECT_EQ(entries(dir.path()), std::vector<std::string> { name });
        unlink(path.c_str());
    }
}

// A device and an adopted stream are written directly; a write the system refuses
// fails the commit with the system's reason, and after the first failure every
// later write is refused too.
TEST(ZSaveFile, DirectWritesReportTheirFailure)
{
    {
        ZSaveFile file(text("/dev/full"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly | ZIODevice::Text));
        EXPECT_TRUE(file.isWritingDirectly());
        write(file, std::string(100000, 'x'));
        EXPECT_EQ(file.write("more", 4), -1);
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(str(file.errorString()), "No space left on device");
    }
    {
        FILE *stream = fopen("/dev/full", "w");
        ASSERT_NE(stream, nullptr);
        setvbuf(stream, nullptr, _IONBF, 0);
        ZSaveFile file;
        ASSERT_TRUE(file.open(stream, ZIODevice::WriteOnly));
        EXPECT_TRUE(file.isWritingDirectly());
        write(file, "text\n");
        EXPECT_FALSE(file.flush());
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(str(file.errorString()), "No space left on device");
        fclose(stream);
    }
    {
        fstest::TempDir dir;
        ASSERT_TRUE(dir.isValid());
        ZSaveFile file(text(dir / "missing/out.txt"));
        EXPECT_FALSE(file.open(ZIODevice::WriteOnly));
        EXPECT_EQ(str(file.errorString()), "No such file or directory");
        ZSaveFile reading(text(dir / "out.txt"));
        EXPECT_FALSE(reading.open(ZIODevice::ReadWrite));
        EXPECT_FALSE(reading.open(ZIODevice::WriteOnly | ZIODevice::Append));
    }
}

// A name that leads through /proc stands for a file the process holds open and is
// written directly, into that file; a real folder below /dev (/dev/shm) holds real
// files, replaced as anywhere else.
TEST(ZSaveFile, NamesOfOpenFilesAreWrittenDirectly)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string held = dir / "held";
    for (const char *form : { "/proc/self/fd/", "/dev/fd/" }) {
        SCOPED_TRACE(form);
        writeFile(held, "old\n");
        const int fd = open(held.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const ino_t inode = statOf(held).st_ino;
        ZSaveFile file(text(form + std::to_string(fd)));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        EXPECT_TRUE(file.isWritingDirectly());
        ASSERT_TRUE(write(file, "new\n"));
        EXPECT_TRUE(file.commit()) << str(file.errorString());
        close(fd);
        EXPECT_EQ(readFile(held), "new\n");
        EXPECT_EQ(statOf(held).st_ino, inode);
        EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "held" });
    }

    char shared[] = "/dev/shm/vorn-save-XXXXXX";
    if (!mkdtemp(shared)) {
        std::cout << "[   NOTE   ] no /dev/shm here: that case is not tried\n";
        return;
    }
    const std::string path = std::string(shared) + "/Makefile";
    writeFile(path, "old\n");
    {
        ZSaveFile file(text(path));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        EXPECT_FALSE(file.isWritingDirectly());
        ASSERT_TRUE(write(file, "new\n"));
        EXPECT_EQ(readFile(path), "old\n");
        EXPECT_TRUE(file.commit()) << str(file.errorString());
    }
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(entries(shared), std::vector<std::string> { "Makefile" });
    unlink(path.c_str());
    rmdir(shared);
}

// In a folder that takes no new file, a writable old file is rewritten in place
// (the same inode), and a missing one cannot be written. Permissions do not bind
// root, so as root the checks run in a child as the user nobody.
TEST(ZSaveFile, ClosedFolderRewritesTheFileInPlace)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string closed = dir / "closed";
    ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
    writeFile(closed + "/Makefile", "old content, longer than the new\n");
    const ino_t inode = statOf(closed + "/Makefile").st_ino;
    const auto inClosedFolder = [&] {
        ASSERT_EQ(chmod(closed.c_str(), 0555), 0);
        ZSaveFile file(text(closed + "/Makefile"));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        EXPECT_TRUE(file.isWritingDirectly());
        ASSERT_TRUE(write(file, "new\n"));
        EXPECT_TRUE(file.commit()) << str(file.errorString());

        ZSaveFile missing(text(closed + "/other"));
        EXPECT_FALSE(missing.open(ZIODevice::WriteOnly));
        EXPECT_EQ(str(missing.errorString()), "Permission denied");
        ASSERT_EQ(chmod(closed.c_str(), 0755), 0);
    };
    fstest::runUnprivileged(inClosedFolder, dir.path(), { closed, closed + "/Makefile" });
    EXPECT_EQ(readFile(closed + "/Makefile"), "new\n");
    EXPECT_EQ(statOf(closed + "/Makefile").st_ino, inode);
    EXPECT_EQ(entries(closed), std::vector<std::string> { "Makefile" });
}

// Runs checks in a child process and records a failure when any of them failed
// there (the child prints its own failures).
void runInChild(const std::function<void()> &checks)
{
    EXPECT_EQ(fstest::childExitStatus([] { return true; }, checks), 0)
        << "the child's failures are printed above";
}

// Runs checks in a child process that has a small tmpfs of its own (64 KiB) at
// the folder given; skips the test where the system lets the process mount none.
void withSmallFileSystem(const std::string &mountPoint, const std::function<void()> &checks)
{
    const int status = fstest::childExitStatus(
        [&] {
            return mountns::enterPrivateMountNamespace()
                && mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
        },
        checks);
    ASSERT_NE(status, -1) << "the child did not end by itself";
    if (status == fstest::ChildNotPrepared)
        GTEST_SKIP() << "no mount namespace with a tmpfs here: no full disk to write to";
    EXPECT_EQ(status, 0) << "the child's failures are printed above";
}

// A file rewritten in place keeps its whole old text when the disk has no room for
// the new one, which is made sure of before an old byte is overwritten; with room
// the new text is whole. The kinds: a file with a second name, a writable file in
// a folder that takes no new file, and another user's file in a sticky folder,
// which refuses to be replaced once the new file is written (there the disk holds
// the new file but not a second copy). The last needs root, to write as nobody.
TEST(ZSaveFile, InPlaceRewriteKeepsTheOldTextOnAFullDisk)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string old = "old text\n";
    const std::string newText = std::string(12000, 'n') + "\n";
    // Asked before the namespace, where the process may be its root.
    const bool root = geteuid() == 0;
    withSmallFileSystem(dir.path(), [&] {
        struct Case
        {
            const char *name;
            const char *file;
            const char *otherName; // a second name of the file, or null
            mode_t folderMode;
            off_t room; // left on the disk when the writing starts
        } const cases[] = {
            { "second name", "linked/Makefile", "linked/other", 0755, 0 },
            { "closed folder", "closed/Makefile", nullptr, 0555, 0 },
            { "sticky folder", "sticky/Makefile", nullptr, 01777, off_t(newText.size()) + 4096 },
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const std::string file = dir / c.file;
            const std::string folder = file.substr(0, file.rfind('/'));
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            writeFile(file, old);
            ASSERT_EQ(chmod(file.c_str(), 0666), 0);
            if (c.otherName) {
                ASSERT_EQ(link(file.c_str(), (dir / c.otherName).c_str()), 0);
            }
            ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
            const bool otherUser = c.folderMode & S_ISVTX;
            if (otherUser && !root) {
                std::cout << "[   NOTE   ] not root: the sticky folder is not tried\n";
                continue;
            }
            for (const bool full : { true, false }) {
                SCOPED_TRACE(full ? "full disk" : "room");
                if (full) {
                    ASSERT_TRUE(mountns::fillFileSystem(dir / "filler", c.room));
                }
                const auto rewrite = [&] {
                    // Permissions bind: the folder that takes no new file takes
                    // none from root either.
                    if (!otherUser) {
                        ASSERT_TRUE(mountns::dropCapabilities());
                    }
                    ZSaveFile save(fstest::text(file));
                    ASSERT_TRUE(save.open(ZIODevice::WriteOnly)) << str(save.errorString());
                    ASSERT_TRUE(write(save, newText));
                    EXPECT_EQ(save.commit(), !full);
                    if (full) {
                        EXPECT_EQ(str(save.errorString()), "No space left on device");
                    }
                };
                if (otherUser)
                    fstest::runAsNobody(rewrite);
                else
                    runInChild(rewrite);
                unlink((dir / "filler").c_str());
                EXPECT_EQ(readFile(file), full ? old : newText);
                if (c.otherName) {
                    EXPECT_EQ(readFile(dir / c.otherName), full ? old : newText);
                }
                writeFile(file, old);
            }
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
            EXPECT_EQ(entries(folder).size(), c.otherName ? 2u : 1u);
        }
    });
}

// A replaced file keeps its extended attributes and its access ACL; without the
// ACL its owning group would gain the rights of the ACL's mask. A file that had no
// ACL gets none from the default ACL of its folder. A group that cannot be kept
// (a user replaces a file of a group he is not in, in a folder open to him) gets
// no more than everybody had: that last case needs root, to make such a file.
TEST(ZSaveFile, ReplacedFileKeepsItsAttributesAndGrantsNoMore)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir / "Makefile";
    writeFile(path, "old\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string acl = "getfacl --omit-header --absolute-names " + fstest::quoted(path);
    if (system(("setfacl -m u:65534:rw- " + fstest::quoted(path) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no ACLs here (setfacl, or the file system)";
    const bool attributes
        = system(
              ("setfattr -n user.origin -v kept " + fstest::quoted(path) + " 2>/dev/null").c_str())
        == 0;
    const std::string aclBefore = fstest::commandOutput(acl);
    ASSERT_NE(aclBefore.find("user:nobody:rw-"), std::string::npos) << aclBefore;
    const mode_t modeBefore = statOf(path).st_mode;
    const auto replace = [](const std::string &name) {
        ZSaveFile file(fstest::text(name));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        ASSERT_TRUE(write(file, "new\n"));
        ASSERT_TRUE(file.commit()) << str(file.errorString());
    };
    replace(path);
    EXPECT_EQ(readFile(path), "new\n");
    EXPECT_EQ(fstest::commandOutput(acl), aclBefore);
    EXPECT_EQ(statOf(path).st_mode, modeBefore);
    if (attributes) {
        EXPECT_EQ(
            fstest::commandOutput("getfattr --only-values -n user.origin " + fstest::quoted(path)),
            "kept");
    }

    const std::string inheriting = dir / "inheriting";
    ASSERT_EQ(mkdir(inheriting.c_str(), 0755), 0);
    const std::string plain = inheriting + "/Makefile";
    writeFile(plain, "old\n");
    ASSERT_EQ(chmod(plain.c_str(), 0644), 0);
    ASSERT_EQ(system(("setfacl -d -m u:65534:rwx " + fstest::quoted(inheriting)).c_str()), 0);
    replace(plain);
    EXPECT_EQ(
        fstest::commandOutput("getfacl --omit-header --absolute-names " + fstest::quoted(plain)),
        "user::rw-\ngroup::r--\nother::r--\n");
    EXPECT_EQ(statOf(plain).st_mode & 07777, mode_t(0644));

    if (geteuid() != 0)
        return;
    const std::string open = dir / "open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    const std::string foreign = open + "/Makefile";
    writeFile(foreign, "old\n");
    ASSERT_EQ(chmod(foreign.c_str(), 0664), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    fstest::runAsNobody([&] { replace(foreign); });
    EXPECT_EQ(statOf(foreign).st_uid, uid_t(65534));
    EXPECT_EQ(statOf(foreign).st_mode & 07777, mode_t(0644));
}

// A relative link is followed from the folder it really lies in: behind a linked
// folder, its ".." leads up from where that folder is, as the system goes, and the
// new file is made there, on that file system (here /dev/shm, another one than
// /tmp), not in the folder the text would name.
TEST(ZSaveFile, LinksAreFollowedFromTheirRealFolder)
{
    char shared[] = "/dev/shm/vorn-save-XXXXXX";
    if (!mkdtemp(shared))
        GTEST_SKIP() << "no /dev/shm here: no second file system";
    const std::string real = shared;
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(mkdir((real + "/sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../Makefile", (real + "/sub/Makefile").c_str()), 0);
    ASSERT_EQ(symlink((real + "/sub").c_str(), (dir / "linked").c_str()), 0);
    for (const char *old : { static_cast<const char *>(nullptr), "old\n" }) {
        SCOPED_TRACE(old ? "replaced" : "made");
        if (old)
            writeFile(real + "/Makefile", old);
        for (const std::string &name :
            { dir / "linked/Makefile", dir / "linked/../sub/Makefile" }) {
            SCOPED_TRACE(name);
            ZSaveFile file(fstest::text(name));
            ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
            ASSERT_TRUE(write(file, "new\n"));
            EXPECT_TRUE(file.commit()) << str(file.errorString());
            EXPECT_EQ(readFile(real + "/Makefile"), "new\n");
            EXPECT_TRUE(S_ISLNK(statOf(real + "/sub/Makefile").st_mode));
            EXPECT_EQ(entries(dir.path()), std::vector<std::string> { "linked" });
            EXPECT_EQ(entries(real), (std::vector<std::string> { "Makefile", "sub" }));
            unlink((real + "/Makefile").c_str());
            if (old)
                writeFile(real + "/Makefile", old);
        }
    }
    unlink((real + "/sub/Makefile").c_str());
    unlink((real + "/Makefile").c_str());
    rmdir((real + "/sub").c_str());
    rmdir(shared);
}

// A name that stands for a descriptor of the process is written through a copy of
// it: a file opened for appending (a ">> log" of the shell) keeps what it holds and
// gets the text at its end. A pipe is never waited for: one that nobody reads
// fails at once, and one that is read gets the text.
TEST(ZSaveFile, HeldFilesAndPipesAreWrittenAsTheyAre)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string log = dir / "log";
    for (const char *form : { "/proc/self/fd/", "/dev/fd/" }) {
        SCOPED_TRACE(form);
        writeFile(log, "earlier\n");
        const int fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ZSaveFile file(fstest::text(form + std::to_string(fd)));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        ASSERT_TRUE(write(file, "new\n"));
        EXPECT_TRUE(file.commit()) << str(file.errorString());
        EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC);
        close(fd);
        EXPECT_EQ(readFile(log), "earlier\nnew\n");
    }

    const std::string pipe = dir / "Makefile";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(10);
        ZSaveFile file(fstest::text(pipe));
        const bool opened = file.open(ZIODevice::WriteOnly);
        _exit(!opened && str(file.errorString()) == "no process reads the pipe" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the open waited or did not fail";

    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        ZSaveFile file(fstest::text(pipe));
        ASSERT_TRUE(file.open(ZIODevice::WriteOnly)) << str(file.errorString());
        EXPECT_TRUE(file.isWritingDirectly());
        ASSERT_TRUE(write(file, "all:\n"));
        EXPECT_TRUE(file.commit()) << str(file.errorString());
    }
    char received[16] = {};
    EXPECT_EQ(read(reader, received, sizeof received), 5);
    EXPECT_STREQ(received, "all:\n");
    close(reader);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string> { "Makefile", "log" }));
}

} // namespace
