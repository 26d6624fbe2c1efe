// The canonical-path cache: its answers against ZFileInfo's own (realpath()) for
// directories, files, links, "." and "..", missing and odd paths; the file a
// write of a name would write; and what makes it ask again: the program's own
// renames, links and removals, a change of working directory, and
// ZFileInfo::noteOutsideChanges() for a change made outside the program (not
// clearCaches() between projects).
#include "../corelib/io/fstestutil.h"
#include "canonicalpathcache.h"
#include "runcaches.h"
#include "workingdirectory.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfilesystemstamp.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using fstest::str;
using fstest::text;

void touch(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    fclose(file);
}

// The program's own changes, through the file-system layer that counts them.
bool makeLink(const std::string &target, const std::string &link)
{
    ZSystemError error;
    return ZFileSystemEngine::createLink(
        ZFileSystemEntry(text(target)), ZFileSystemEntry(text(link)), error);
}

bool removeDirectory(const std::string &path)
{
    return ZFileSystemEngine::removeDirectory(ZFileSystemEntry(text(path)), false);
}

bool renameOver(const std::string &from, const std::string &to)
{
    ZSystemError error;
    return ZFileSystemEngine::renameFile(
        ZFileSystemEntry(text(from)), ZFileSystemEntry(text(to)), error);
}

// A fresh tree, the working directory set to it through the driver (which keeps
// the cached working directory), and the old one set back at the end.
class CanonicalPathCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        clearCaches();
        saved = currentDirectory();
        root = str(ZFileInfo(text(dir.path())).canonicalFilePath());
        ASSERT_EQ(mkdir((root + "/a").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((root + "/a/b").c_str(), 0755), 0);
        touch(root + "/a/b/f");
        ASSERT_EQ(symlink("a", (root + "/l").c_str()), 0);
        ASSERT_EQ(symlink("a/b/f", (root + "/lf").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", (root + "/dangling").c_str()), 0);
        ASSERT_EQ(symlink("loop", (root + "/loop").c_str()), 0);
        ASSERT_EQ(symlink("/", (root + "/toroot").c_str()), 0);
        ASSERT_TRUE(setCurrentDirectory(text(root)));
        // The tree was made behind the program's back.
        ZFileInfo::noteOutsideChanges();
    }
    void TearDown() override
    {
        ASSERT_TRUE(setCurrentDirectory(saved));
        clearCaches();
        ZFileInfo::noteOutsideChanges();
    }

    fstest::TempDir dir;
    std::string root;
    ZString saved;
};

TEST_F(CanonicalPathCacheTest, AnswersAsTheSystemDoes)
{
    const char *const paths[] = { "a", "a/b", "a/b/f", "a/b/", "a/b/f/", "a/b/f/..", "a/b/f/x",
        "a/b/..", "a/../a/b/./f", "./a//b", ".", "..", "l", "l/b", "l/b/f", "l/..", "l/../a/b",
        "lf", "lf/", "dangling", "dangling/x", "loop", "loop/x", "missing", "missing/../a",
        "a/missing", "a/b/f/../../b", "toroot", "toroot/tmp", "/", "//", "/..", "" };
    // Each path three times: asked cold, then answered from what the walk kept,
    // and once more absolute.
    for (int round = 0; round < 2; ++round) {
        for (const char *path : paths) {
            const ZString name = ZString::fromLatin1(path);
            EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(name)),
                str(ZFileInfo(name).canonicalFilePath()))
                << path << " round " << round;
            EXPECT_EQ(CanonicalPathCache::isDirectory(name), ZFileInfo(name).isDir())
                << path << " round " << round;
            if (!name.isEmpty() && !name.startsWith(ZChar('/'))) {
                const ZString absolute = text(root + "/") + name;
                EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(absolute)),
                    str(ZFileInfo(absolute).canonicalFilePath()))
                    << str(absolute) << " round " << round;
            }
        }
    }
}

// The file a write of the name would write: through linked folders and "..",
// also where the file or its folders are not made yet.
TEST_F(CanonicalPathCacheTest, WrittenFilePathsFollowTheFoldersThatExist)
{
    const struct
    {
        const char *path;
        const char *written; // below the tree's root
    } cases[] = {
        { "a/b/f", "/a/b/f" },
        { "lf", "/a/b/f" }, // a link in the file's place is followed
        { "l/b/new", "/a/b/new" },
        { "l/b/../new", "/a/new" },
        { "l/x/y/new", "/a/x/y/new" },
        { "l/x/../new", "/a/new" },
        { "dangling", "/dangling" }, // replaced by the write, not followed
        { "./a//b/f", "/a/b/f" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            str(CanonicalPathCache::writtenFilePath(ZString::fromLatin1(c.path))), root + c.written)
            << c.path;
        EXPECT_EQ(
            str(CanonicalPathCache::writtenFilePath(text(root + "/" + c.path))), root + c.written)
            << c.path;
    }
}

// Two names write one file when their texts or their written paths are the same.
TEST_F(CanonicalPathCacheTest, NamesOfOneWrittenFile)
{
    const struct
    {
        const char *a;
        const char *b;
        bool same;
    } cases[] = {
        { "a/b/f", "a/b/f", true }, { "lf", "a/b/f", true }, { "l/b/new", "a/b/new", true },
        { "l/x/../new", "a/new", true }, { "missing", "missing", true },
        { "a/b/f", "a/b/g", false }, { "l/new", "new", false },
        { "dangling", "nowhere", false }, // the write replaces the link
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CanonicalPathCache::sameWrittenFile(text(c.a), text(c.b)), c.same)
            << c.a << " " << c.b;
        EXPECT_EQ(CanonicalPathCache::sameWrittenFile(text(root + "/" + c.a), text(c.b)), c.same)
            << c.a << " " << c.b;
    }
}

// The canonical path where it exists, else the cleaned absolute path, links left
// as written; relative paths are taken against the working directory.
TEST_F(CanonicalPathCacheTest, CanonicalElseAbsolutePaths)
{
    const struct
    {
        const char *path;
        const char *answer; // below the tree's root
    } cases[] = {
        { "l/b", "/a/b" },
        { "lf", "/a/b/f" },
        { "./a//b/", "/a/b" },
        { ".", "" },
        { "l/missing", "/l/missing" },
        { "missing/../x//y/", "/x/y" },
        { "dangling", "/dangling" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(str(CanonicalPathCache::canonicalOrAbsolutePath(text(c.path))), root + c.answer)
            << c.path;
        EXPECT_EQ(str(CanonicalPathCache::canonicalOrAbsolutePath(text(root + "/" + c.path))),
            root + c.answer)
            << c.path;
    }
    EXPECT_EQ(str(CanonicalPathCache::canonicalOrAbsolutePath(ZString())), "");
    ASSERT_TRUE(setCurrentDirectory(text(root + "/l")));
    EXPECT_EQ(str(CanonicalPathCache::canonicalOrAbsolutePath(ZLatin1String("b"))), root + "/a/b");
    EXPECT_EQ(str(CanonicalPathCache::canonicalOrAbsolutePath(ZLatin1String("../missing"))),
        root + "/missing");
}

TEST_F(CanonicalPathCacheTest, KnownAnswersNeedNoQuestion)
{
    ZString canonical;
    EXPECT_FALSE(CanonicalPathCache::knownCanonical(text(root + "/l/b"), &canonical));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("l/b"))), root + "/a/b");
    ASSERT_TRUE(CanonicalPathCache::knownCanonical(text(root + "/l/b"), &canonical));
    EXPECT_EQ(str(canonical), root + "/a/b");
    // The working directory and every directory above it are known from the start.
    ASSERT_TRUE(CanonicalPathCache::knownCanonical(text(root), &canonical));
    EXPECT_EQ(str(canonical), root);
    EXPECT_FALSE(CanonicalPathCache::knownCanonical(ZLatin1String("a"), &canonical));
    // Entering a directory through a link names it in the system's form.
    ASSERT_TRUE(setCurrentDirectory(text(root + "/l/b")));
    EXPECT_EQ(str(currentDirectory()), root + "/a/b");
    ASSERT_TRUE(setCurrentDirectory(text(root + "/l")));
    EXPECT_EQ(str(currentDirectory()), root + "/a");
}

TEST_F(CanonicalPathCacheTest, RelativePathsFollowTheWorkingDirectory)
{
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("b"))), "");
    ASSERT_TRUE(setCurrentDirectory(text(root + "/a")));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("b"))), root + "/a/b");
    EXPECT_TRUE(CanonicalPathCache::isDirectory(ZLatin1String("b")));
    ASSERT_TRUE(setCurrentDirectory(text(root + "/a/b")));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("b"))), "");
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("f"))), root + "/a/b/f");
    EXPECT_FALSE(CanonicalPathCache::isDirectory(ZLatin1String("f")));
}

// What the program itself does to a path that existed is seen at once.
TEST_F(CanonicalPathCacheTest, OwnChangesAreSeen)
{
    ASSERT_EQ(mkdir((root + "/c").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/c/sub").c_str(), 0755), 0);
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("c/sub"))), root + "/c/sub");
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("l"))), root + "/a");

    // A directory replaced by a link.
    ASSERT_TRUE(removeDirectory(root + "/c/sub"));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("c/sub"))), "");
    ASSERT_TRUE(removeDirectory(root + "/c"));
    ASSERT_TRUE(makeLink("a", root + "/c"));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("c/b"))), root + "/a/b");
    EXPECT_TRUE(CanonicalPathCache::isDirectory(ZLatin1String("c")));

    // A link retargeted: removed and made again, or another renamed over it.
    ASSERT_TRUE(ZFile::remove(text(root + "/l")));
    ASSERT_TRUE(makeLink("a/b", root + "/l"));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("l"))), root + "/a/b");
    ASSERT_TRUE(makeLink("lf", root + "/l2"));
    ASSERT_TRUE(renameOver(root + "/l2", root + "/l"));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("l"))), root + "/a/b/f");
    EXPECT_FALSE(CanonicalPathCache::isDirectory(ZLatin1String("l")));

    // A file removed is missing.
    ASSERT_TRUE(ZFile::remove(text(root + "/a/b/f")));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("l"))), "");
}

// A change made behind the program's back is not seen for the rest of the run,
// not even by the next project (clearCaches), until the program is told that
// other processes may have changed files.
TEST_F(CanonicalPathCacheTest, OutsideChangesAreSeenOnlyOnceNoted)
{
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b"))), root + "/a/b");
    ASSERT_EQ(rename((root + "/a/b").c_str(), (root + "/moved").c_str()), 0);
    ASSERT_EQ(symlink("../moved", (root + "/a/b").c_str()), 0);
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b"))), root + "/a/b");
    clearCaches();
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b"))), root + "/a/b");
    ZFileInfo::noteOutsideChanges();
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b"))), root + "/moved");
    EXPECT_EQ(
        str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b/f"))), root + "/moved/f");
}

// Making directories and files only adds names: what is known stays, and the
// new names are found.
TEST_F(CanonicalPathCacheTest, AdditionsKeepWhatIsKnown)
{
    ZString canonical;
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b"))), root + "/a/b");
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b/new"))), "");
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    ASSERT_TRUE(ZDir(text(root)).mkpath(ZLatin1String("a/b/new/deeper")));
    ZFile file(text(root + "/a/b/g"));
    ASSERT_TRUE(file.open(ZIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(before.mayHaveMadeAny());
    EXPECT_FALSE(before.mayHaveAltered());
    EXPECT_TRUE(CanonicalPathCache::knownCanonical(text(root + "/a/b"), &canonical));
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b/new/deeper"))),
        root + "/a/b/new/deeper");
    EXPECT_EQ(str(CanonicalPathCache::canonicalFilePath(ZLatin1String("a/b/g"))), root + "/a/b/g");
}

} // namespace
