/*
 * Checks ZDirIterator against real directory trees on disk. The fixture builds a tree, walk()
 * drains an iterator into a list of paths, and find() runs the find command over the same root to
 * give the list to compare with. Where the order or the dot entries make find a poor yardstick,
 * the tests compare with sets and lists written by hand. The tests outside the fixture cover link
 * loops and starting paths that yield nothing.
 */
#include "zdiriterator.h"

#include "fstestutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fstest::str;
using fstest::text;

typedef std::vector<std::string> Paths;

// Checks at each step that filePath() and fileInfo() describe the entry that next() has just
// returned. The order of delivery is kept, so callers can compare sequences. The extra next()
// after the end must give an empty string.
Paths walk(ZDirIterator &it)
{
    Paths paths;
    while (it.hasNext()) {
        const std::string path = str(it.next());
        EXPECT_EQ(str(it.filePath()), path);
        EXPECT_EQ(str(it.fileInfo().filePath()), path);
        paths.push_back(path);
    }
    EXPECT_TRUE(it.next().isEmpty());
    return paths;
}

// A newline at the end of the output adds no empty entry: "a\nb\n" gives two lines. A file name
// with a newline in it would be split in two, so the tree must not hold one.
Paths lines(const std::string &output)
{
    Paths result;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// A tree with files deep down, a hidden directory, a link to a directory, a
// dangling link and a fifo; made fresh in a temporary directory.
class ZDirIteratorTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path();
        // mkdir makes one level at a time, so a parent has to stand before its children in this
        // list.
        for (const char *dir : { "a", "a/b", "a/b/c", ".hid", "e" })
            ASSERT_EQ(mkdir((tmp / dir).c_str(), 0755), 0) << dir;
        for (const char *file : { "top.cpp", "f.txt", "a/x.cpp", "a/b/y.h", "a/b/Z.CPP",
                 "a/b/c/deep.cpp", ".hid/h.cpp", ".top.cpp", "a/.in.cpp" })
            std::ofstream(tmp / file) << file;
        // A relative target is resolved from the directory that holds the link, so this one leads
        // to a/b under the root.
        ASSERT_EQ(symlink("a/b", (tmp / "blink").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", (tmp / "dangling").c_str()), 0);
        ASSERT_EQ(mkfifo((tmp / "a/fifo").c_str(), 0644), 0);
        // The one regular file with an execute bit; LinksAndPermissions relies on it.
        ASSERT_EQ(chmod((tmp / "a/x.cpp").c_str(), 0755), 0);
    }

    // "-mindepth 1" drops the root itself, which the iterator does not deliver. Only the root is
    // quoted here, so an expression must bring its own quotes and escaped parentheses.
    Paths find(const std::string &expression) const
    {
        return lines(
            fstest::commandOutput("find " + fstest::quoted(root) + " -mindepth 1 " + expression));
    }

    fstest::TempDir tmp;
    std::string root;
};

TEST_F(ZDirIteratorTree, PreOrderWalkEqualsFind)
{
    struct Case
    {
        const char *what;
        ZDir::Filters filters;
        std::string findExpression;
    };
    // In the "dirs" row, "-xtype d" adds blink, whose target is a directory; "-type d" alone would
    // miss it.
    const Case cases[] = {
        { "everything",
            ZDir::AllEntries | ZDir::Hidden | ZDir::System | ZDir::NoDot | ZDir::NoDotDot,
            "-print" },
        // Without Hidden, hidden entries are left out and hidden directories not
        // entered; without System the fifo and the dangling link go.
        { "visible", ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot,
            "-name '.*' -prune -o ! -type p ! -name dangling -print" },
        { "files", ZDir::Files | ZDir::Hidden, "-type f" },
        { "dirs", ZDir::Dirs | ZDir::Hidden | ZDir::NoDot | ZDir::NoDotDot,
            "\\( -type d -o -xtype d \\)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZDirIterator it(text(root), c.filters, ZDirIterator::Subdirectories);
        // The lists are compared unsorted, so the iterator must also meet the entries in the order
        // in which find prints them.
        EXPECT_EQ(walk(it), find(c.findExpression));
    }
}

TEST_F(ZDirIteratorTree, NameFiltersAgreeWithFind)
{
    struct Case
    {
        std::vector<const char *> patterns;
        ZDir::Filters filters;
        std::string findExpression;
    };
    // Patterns choose what is delivered, not what is entered: "*.cpp" reaches a/b/c/deep.cpp
    // although a, b and c do not match. With CaseSensitive that row gives six files; without it
    // a/b/Z.CPP makes seven. "?.*" wants one character before the dot, so f.txt passes and top.cpp
    // does not.
    const Case cases[] = {
        { { "*.cpp" }, ZDir::Files | ZDir::Hidden | ZDir::CaseSensitive, "-type f -name '*.cpp'" },
        { { "*.cpp" }, ZDir::Files | ZDir::Hidden, "-type f -iname '*.cpp'" },
        { { "*.h", "[xZ]*" }, ZDir::Files | ZDir::CaseSensitive,
            "-name '.*' -prune -o -type f \\( -name '*.h' -o -name '[xZ]*' \\) -print" },
        { { "?.*" }, ZDir::Files, "-name '.*' -prune -o -type f -iname '?.*' -print" },
        // "*" anywhere in the list disables name filtering.
        { { "*.h", "*" }, ZDir::Files | ZDir::Hidden, "-type f" },
        // AllDirs lists directories whatever their names.
        { { "*.h" }, ZDir::Files | ZDir::AllDirs | ZDir::NoDot | ZDir::NoDotDot,
            "-name '.*' -prune -o \\( -type d -o -xtype d -o -type f -iname '*.h' \\) -print" },
    };
    for (const Case &c : cases) {
        ZStringList patterns;
        for (const char *pattern : c.patterns)
            patterns << text(pattern);
        SCOPED_TRACE(c.findExpression);
        ZDirIterator it(text(root), patterns, c.filters, ZDirIterator::Subdirectories);
        EXPECT_EQ(walk(it), find(c.findExpression));
    }
}

TEST_F(ZDirIteratorTree, OneLevelWithDotEntries)
{
    ZDirIterator it(text(root + "/a"));
    Paths got = walk(it);
    // The order in which a directory lists its entries is not fixed, and find is not asked here,
    // so both sides are sorted.
    std::sort(got.begin(), got.end());
    Paths expected;
    for (const char *name : { ".", "..", "b", "x.cpp" })
        expected.push_back(root + "/a/" + name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected); // default filters: no hidden entries, no fifo

    // "." and ".." of every directory read are delivered, never entered.
    ZDirIterator deep(text(root + "/a"), ZDir::Dirs, ZDirIterator::Subdirectories);
    // Counts the paths that end in "/."; a path ending in "/.." has ".." as its last two
    // characters and is not counted. The size check keeps size() - 2 from wrapping round.
    int dots = 0;
    for (const std::string &path : walk(deep))
        dots += path.size() >= 2 && path.compare(path.size() - 2, 2, "/.") == 0;
    EXPECT_EQ(dots, 3); // a, a/b, a/b/c

    // The entries of "." are "./" followed by their names.
    char saved[4096];
    // The working directory belongs to the whole process, so it is saved here and put back for
    // later tests.
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    // The walk has to finish before the directory is changed back, because "." means the root only
    // until then.
    ZDirIterator dot(text("."), ZStringList { text("f.*") }, ZDir::Files);
    EXPECT_EQ(walk(dot), Paths { "./f.txt" });
    ASSERT_EQ(chdir(saved), 0);
}

TEST_F(ZDirIteratorTree, LinksAndPermissions)
{
    const ZString start = text(root);
    // Collects bare names into a set, so neither the order nor a repeated name shows in the
    // comparison.
    const auto names = [](ZDirIterator &it) {
        std::set<std::string> result;
        while (it.hasNext()) {
            it.next();
            result.insert(str(it.fileName()));
        }
        return result;
    };
    struct Case
    {
        const char *what;
        ZDir::Filters filters;
        std::set<std::string> names;
    };
    // These walks stay on one level. In the first row dangling is missing because System is not
    // set. The "executable" row is empty because a/x.cpp lies one level further down. Asking for
    // three permissions at once filters nothing, so top.cpp and f.txt appear without an execute
    // bit.
    const Case cases[] = {
        { "links delivered", ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot,
            { "a", "e", "top.cpp", "f.txt", "blink" } },
        { "no links", ZDir::AllEntries | ZDir::NoSymLinks | ZDir::NoDot | ZDir::NoDotDot,
            { "a", "e", "top.cpp", "f.txt" } },
        // System keeps a dangling link even under NoSymLinks.
        { "system",
            ZDir::AllEntries | ZDir::NoSymLinks | ZDir::System | ZDir::NoDot | ZDir::NoDotDot,
            { "a", "e", "top.cpp", "f.txt", "dangling" } },
        // Executable alone filters (also for root, who needs an x bit to execute).
        { "executable", ZDir::Files | ZDir::Executable, {} },
        { "all permissions", ZDir::Files | ZDir::Readable | ZDir::Writable | ZDir::Executable,
            { "top.cpp", "f.txt" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZDirIterator it(start, c.filters);
        EXPECT_EQ(names(it), c.names);
    }
    // Directories pass by their own execute bits, hence "." and "b"; NoDotDot removes only "..".
    ZDirIterator exec(
        text(root + "/a"), ZDir::Files | ZDir::Dirs | ZDir::Executable | ZDir::NoDotDot);
    EXPECT_EQ(names(exec), (std::set<std::string> { ".", "b", "x.cpp" }));

    // Without FollowSymlinks the link to a/b is delivered but not entered.
    ZDirIterator noFollow(start, ZDir::Files, ZDirIterator::Subdirectories);
    // A file reached through the link would have the link's name inside its path, as in blink/y.h.
    for (const std::string &path : walk(noFollow))
        EXPECT_EQ(path.find("/blink/"), std::string::npos) << path;
}

// The tree has five entries, and three of them are links that lead back to a directory already on
// the way. Each entry must come out once, and the walk must end.
TEST(ZDirIteratorLoops, FollowedLinksAreNotReentered)
{
    fstest::TempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(mkdir((tmp / "sub").c_str(), 0755), 0);
    std::ofstream(tmp / "sub/file") << "x";
    ASSERT_EQ(symlink("..", (tmp / "sub/up").c_str()), 0); // back to the start
    ASSERT_EQ(symlink(".", (tmp / "sub/self").c_str()), 0); // to itself
    ASSERT_EQ(symlink("sub", (tmp / "side").c_str()), 0); // a second way in

    ZDirIterator it(text(tmp.path()), ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot,
        ZDirIterator::Subdirectories | ZDirIterator::FollowSymlinks);
    const Paths paths = walk(it);
    ASSERT_LT(paths.size(), 20u);
    // The directory "sub" is read once, through whichever way came first.
    std::map<std::string, int> seen;
    // Counts by the last part of the path, so it does not matter whether the file came as sub/file
    // or side/file. A name that never came counts as 0.
    for (const std::string &path : paths)
        ++seen[path.substr(path.rfind('/') + 1)];
    EXPECT_EQ(seen["file"], 1);
    EXPECT_EQ(seen["up"], 1);
    EXPECT_EQ(seen["self"], 1);
    EXPECT_EQ(seen["sub"], 1);
    EXPECT_EQ(seen["side"], 1);
    // Five names seen once each already make five paths, so this rules out any further entry.
    EXPECT_EQ(paths.size(), 5u);
}

// A start that is not a directory, such as the regular file /etc/passwd, gives an iterator that is
// at its end from the beginning. Asking it for a name or file information must still work and give
// empty results.
TEST(ZDirIteratorMissing, YieldsNothing)
{
    for (const char *path : { "/nonexistent-vorn-dir", "/etc/passwd", "" }) {
        SCOPED_TRACE(path);
        ZDirIterator it(text(path), ZDir::AllEntries, ZDirIterator::Subdirectories);
        EXPECT_FALSE(it.hasNext());
        EXPECT_TRUE(it.next().isEmpty());
        EXPECT_TRUE(it.fileName().isEmpty());
        EXPECT_FALSE(it.fileInfo().exists());
    }
}

} // namespace
