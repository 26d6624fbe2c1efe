// Entries that a 32-bit process can only see through the large-file system calls:
// a file over 2 GiB and entries with inode numbers above 32 bits. Each must read
// as a normal entry through every layer: the engine's facts, file information,
// directory listings and walks, and a file opened for reading. The tests make and
// inspect their entries with the explicit 64-bit calls, whatever the build's
// offset width.
#include "zdir.h"
#include "zdiriterator.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfsfileengine_p.h"

#include "../../mountnamespace.h"
#include "fstestutil.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

using fstest::str;
using fstest::text;

namespace {

typedef ZFileSystemMetaData Meta;

const zint64 ThreeGiB = zint64(3) << 30;

bool writeWhole(const std::string &path, const std::string &content)
{
    FILE *file = fopen(path.c_str(), "w");
    if (!file)
        return false;
    const bool written = fwrite(content.data(), 1, content.size(), file) == content.size();
    return fclose(file) == 0 && written;
}

// The entry dir/name is a file of the given size whose first bytes are head, seen
// alike by every layer.
void expectReadableFile(
    const std::string &dir, const std::string &name, zint64 size, const std::string &head)
{
    const std::string path = dir + "/" + name;
    SCOPED_TRACE(path);

    ZFileSystemMetaData data;
    EXPECT_TRUE(ZFileSystemEngine::fillMetaData(ZFileSystemEntry(text(path)), data,
        Meta::ExistsAttribute | Meta::FileType | Meta::SizeAttribute));
    EXPECT_TRUE(data.exists());
    EXPECT_TRUE(data.isFile());
    EXPECT_EQ(data.size(), size);

    struct stat64 statBuffer;
    ASSERT_EQ(stat64(path.c_str(), &statBuffer), 0) << strerror(errno);
    const std::string id = str(ZFileSystemEngine::id(ZFileSystemEntry(text(path))));
    EXPECT_EQ(id.substr(id.find(':') + 1), std::to_string(zulonglong(statBuffer.st_ino)));

    ZFSFileEngine engine(text(path));
    const uint flags
        = engine.fileFlags(ZAbstractFileEngine::ExistsFlag | ZAbstractFileEngine::FileType);
    EXPECT_EQ(flags & (ZAbstractFileEngine::ExistsFlag | ZAbstractFileEngine::FileType),
        uint(ZAbstractFileEngine::ExistsFlag | ZAbstractFileEngine::FileType));
    EXPECT_EQ(engine.size(), size);

    const ZFileInfo info(text(path));
    EXPECT_TRUE(info.exists());
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), size);
    EXPECT_TRUE(ZFileInfo::exists(text(path)));

    // Listed as a file, and sorted by its real size (largest first).
    const ZStringList files = ZDir(text(dir)).entryList(ZDir::Files, ZDir::Size);
    ASSERT_GE(files.size(), 1);
    EXPECT_TRUE(files.contains(text(name)));

    bool walked = false;
    ZDirIterator walk(text(dir), ZDir::Files | ZDir::Hidden, ZDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (str(walk.fileName()) != name || str(walk.filePath()) != path)
            continue;
        walked = true;
        EXPECT_TRUE(walk.fileInfo().isFile());
        EXPECT_EQ(walk.fileInfo().size(), size);
    }
    EXPECT_TRUE(walked);

    ZFile file(text(path));
    ASSERT_TRUE(file.open(ZIODevice::ReadOnly)) << str(file.errorString());
    EXPECT_EQ(file.size(), size);
    char buffer[64] = {};
    ASSERT_LE(head.size(), sizeof buffer);
    EXPECT_EQ(file.read(buffer, zint64(head.size())), zint64(head.size()));
    EXPECT_EQ(std::string(buffer, head.size()), head);
    file.close();
}

TEST(ZFileSystemEngineLargeFile, SparseFileOverTwoGiB)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeWhole(dir / "big", "head of a large file"));
    ASSERT_EQ(truncate64((dir / "big").c_str(), ThreeGiB), 0) << strerror(errno);
    ASSERT_TRUE(writeWhole(dir / "small", "small"));

    expectReadableFile(dir.path(), "big", ThreeGiB, "head of a large file");
    EXPECT_EQ(str(ZDir(text(dir.path())).entryList(ZDir::Files, ZDir::Size).join(ZChar(u' '))),
        "big small");
}

// An overlay whose lower layer is a tmpfs on another device than its upper layer
// numbers the lower entries with the layer in the high bits ("xino"): their inode
// numbers do not fit 32 bits. The mounts need a namespace of their own, so the
// checks run in a child; exit status 77 means this machine cannot make one.
TEST(ZFileSystemEngineLargeFile, EntriesWithSixtyFourBitInodeNumbers)
{
    fstest::TempDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : { "lower", "upper", "work", "merged" })
        ASSERT_EQ(mkdir((dir / name).c_str(), 0755), 0);

    fflush(stdout);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        alarm(120); // a hang ends the child instead of the whole run
        const std::string lower = dir / "lower";
        const std::string merged = dir / "merged";
        const std::string options = "lowerdir=" + lower + ",upperdir=" + (dir / "upper")
            + ",workdir=" + (dir / "work") + ",xino=on";
        if (!mountns::enterPrivateMountNamespace()
            || mount("tmpfs", lower.c_str(), "tmpfs", 0, "size=1m") != 0
            || mkdir((lower + "/sub").c_str(), 0755) != 0
            || !writeWhole(lower + "/sub/file", "wide inode")
            || mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
            _exit(77);
        struct stat64 fileStat, dirStat;
        if (stat64((merged + "/sub/file").c_str(), &fileStat) != 0
            || stat64((merged + "/sub").c_str(), &dirStat) != 0 || fileStat.st_ino <= 0xffffffffu
            || dirStat.st_ino <= 0xffffffffu)
            _exit(77);

        EXPECT_TRUE(ZFileInfo(text(merged + "/sub")).isDir());
        EXPECT_EQ(str(ZDir(text(merged))
                          .entryList(ZDir::Dirs | ZDir::NoDot | ZDir::NoDotDot)
                          .join(ZChar(u' '))),
            "sub");
        // The walk from the top descends into the directory to reach the file.
        expectReadableFile(merged + "/sub", "file", 10, "wide inode");
        bool walkedDown = false;
        ZDirIterator walk(text(merged), ZDir::Files, ZDirIterator::Subdirectories);
        while (walk.hasNext())
            walkedDown |= str(walk.next()) == merged + "/sub/file";
        EXPECT_TRUE(walkedDown);
        fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace with an overlay here: no entry with a 64-bit inode "
                        "number to test";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's failures are printed above";
}

} // namespace
