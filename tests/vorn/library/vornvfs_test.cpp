#include "vornvfs.h"

#include "zbytearray.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

TEST_F(VfsFiles, ReadingGivesLatin1TextUpToNul)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        VornVfs::ReadResult result;
        const char *contents;
        const char *error;
    };
    const Case cases[] = {
        { "plain.pro", "A = 1\n\xe9\n", VornVfs::ReadOk, "A = 1\n\xe9\n", "" },
        { "nul.pro", std::string("A = 1\n\0B = 2\n", 13), VornVfs::ReadOk, "A = 1\n", "" },
        { "bom.pro",
            "\xef\xbb\xbf"
            "A = 1\n",
            VornVfs::ReadOtherError, "", "Unexpected UTF-8 BOM" },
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
    // The user, group and other execute flags go; the owner's own flag is a flag of
    // its own and stays.
    EXPECT_EQ(info("sub/deeper/out.txt").st_mode & 0011, 0u);

    // Different contents are written; Append adds to the end.
    ASSERT_TRUE(vfs.writeFile(file, ZIODevice::NotOpen, 0, ZString::fromLatin1("new\n"), &error));
    EXPECT_NE(info("sub/deeper/out.txt").st_mtim.tv_sec, old.tv_sec);
    ASSERT_TRUE(vfs.writeFile(file, ZIODevice::Append, 0, ZString::fromLatin1("more\n"), &error));
    ZString contents;
    ASSERT_EQ(vfs.readFile(file, &contents, &error), VornVfs::ReadOk);
    EXPECT_EQ(text(contents), "new\nmore\n");
}

TEST_F(VfsFiles, WriteFailuresGiveReasons)
{
    put("plain", "x");
    ZString error;
    EXPECT_FALSE(vfs.writeFile(
        id("plain/below.txt"), ZIODevice::NotOpen, 0, ZString::fromLatin1("x"), &error));
    EXPECT_EQ(text(error), "Cannot create parent directory");
    ASSERT_EQ(mkdir((root + "/adir").c_str(), 0755), 0);
    EXPECT_FALSE(
        vfs.writeFile(id("adir"), ZIODevice::NotOpen, 0, ZString::fromLatin1("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
