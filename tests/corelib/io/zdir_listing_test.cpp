/*
 * Checks which names ZDir lists and in what order, on small temporary directories whose files get
 * chosen sizes and modification times. Listings are turned into plain vectors of names and
 * compared with fixed tables, with a ZDirIterator walk or with the output of ls. A ZDir value
 * keeps its own listing once made, so a test that has to see the present state of the directory
 * builds a new value.
 */
#include "zdir.h"

#include "../tools/fatalreport.h"
#include "fstestutil.h"
#include "zdiriterator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fstest::str;
using fstest::text;

typedef std::vector<std::string> Names;

Names names(const ZStringList &list)
{
    Names result;
    for (int i = 0; i < list.size(); ++i)
        result.push_back(str(list.at(i)));
    return result;
}

// A newline at the end of the output adds no empty name, since getline() then fails without
// delivering a line.
Names lines(const std::string &output)
{
    Names result;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// The stream is a temporary and closes at the end of its statement. That has to happen before
// utime(), because a later flush would set the modification time anew. A failed ASSERT leaves this
// helper but not the calling test.
void write(const std::string &path, size_t size, time_t mtime)
{
    std::ofstream(path) << std::string(size, 'x');
    const struct utimbuf times = { mtime, mtime };
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// 'b', 'A', '.hidden' and the directory 'c'.
class ZDirListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        write(tmp / "b", 1, 1000);
        write(tmp / "A", 2, 2000);
        write(tmp / ".hidden", 3, 3000);
        ASSERT_EQ(mkdir((tmp / "c").c_str(), 0755), 0);
    }

    // Each call makes a new value, so no listing kept by an earlier one is reused.
    ZDir dir() const { return ZDir(text(tmp.path())); }

    fstest::TempDir tmp;
};

TEST_F(ZDirListing, DefaultListingIsCachedPerRecord)
{
    const ZDir d = dir();
    // The default filter leaves out ".hidden" but includes "." and "..".
    const Names expected { ".", "..", "A", "b", "c" };
    EXPECT_EQ(names(d.entryList()), expected);
    ASSERT_EQ(d.count(), 5);
    EXPECT_EQ(str(d[2]), "A");
    EXPECT_EQ(str(d[4]), "c");

    write(tmp / "a2", 1, 1000);
    // The own listing does not see the change, in this value and its copies.
    const ZDir copy = d;
    EXPECT_EQ(names(copy.entryList()), expected);
    // Arguments equal to the value's own settings are answered from the kept listing, so "a2" is
    // still absent.
    EXPECT_EQ(names(d.entryList(
                  ZStringList { text("*") }, ZDir::AllEntries, ZDir::Name | ZDir::IgnoreCase)),
        expected);
    EXPECT_EQ(copy.count(), 5);
    // Other settings, and a new directory, list afresh.
    EXPECT_EQ(names(d.entryList(ZDir::Files)), (Names { "A", "a2", "b" }));
    EXPECT_EQ(names(d.entryList(ZStringList { text("a*") }, ZDir::Files)), (Names { "A", "a2" }));
    // The five entries from before and "a2".
    EXPECT_EQ(dir().count(), 6);
    ZDir moved = d;
    // Changing directory drops the listing that came along with the copy; "c" is empty, which
    // leaves the two dot entries.
    ASSERT_TRUE(moved.cd(text("c")));
    EXPECT_EQ(names(moved.entryList()), (Names { ".", ".." }));
}

TEST_F(ZDirListing, SortFlags)
{
    struct Case
    {
        ZDir::SortFlags sort;
        Names expected;
    };
    // Reversed turns the order inside each group but does not swap the groups: with DirsFirst the
    // directories "c", "..", "." still precede "b" and "A". The dot entries count as directories.
    const Case cases[] = {
        { ZDir::Name, { ".", "..", "A", "b", "c" } },
        { ZDir::Name | ZDir::Reversed, { "c", "b", "A", "..", "." } },
        { ZDir::Name | ZDir::IgnoreCase | ZDir::DirsFirst, { ".", "..", "c", "A", "b" } },
        { ZDir::Name | ZDir::IgnoreCase | ZDir::DirsFirst | ZDir::Reversed,
            { "c", "..", ".", "b", "A" } },
        { ZDir::Name | ZDir::IgnoreCase | ZDir::DirsLast, { "A", "b", ".", "..", "c" } },
        // DirsFirst wins over DirsLast.
        { ZDir::Name | ZDir::DirsFirst | ZDir::DirsLast, { ".", "..", "c", "A", "b" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(names(dir().entryList(ZDir::AllEntries, c.sort)), c.expected);
    }
    // Size puts the largest first and Time the newest: "A" has 2 bytes and time 2000, "b" has 1
    // byte and time 1000.
    EXPECT_EQ(names(dir().entryList(ZDir::Files, ZDir::Size)), (Names { "A", "b" }));
    EXPECT_EQ(names(dir().entryList(ZDir::Files, ZDir::Time)), (Names { "A", "b" }));
    EXPECT_EQ(names(dir().entryList(ZDir::Files | ZDir::Hidden, ZDir::Time | ZDir::Reversed)),
        (Names { "b", "A", ".hidden" }));
}

TEST_F(ZDirListing, TiesAndUnsorted)
{
    // Equal times and sizes fall back to names.
    write(tmp / "t2", 5, 5000);
    write(tmp / "t1", 5, 5000);
    write(tmp / "T0", 5, 5000);
    // Name filters ignore case unless CaseSensitive is set, so this one also matches "T0" in the
    // first two listings and loses it in the third.
    const ZStringList filter { text("t*") };
    EXPECT_EQ(names(dir().entryList(filter, ZDir::Files, ZDir::Time | ZDir::IgnoreCase)),
        (Names { "T0", "t1", "t2" }));
    EXPECT_EQ(
        names(dir().entryList(filter, ZDir::Files, ZDir::Size)), (Names { "T0", "t1", "t2" }));
    EXPECT_EQ(names(dir().entryList(filter, ZDir::Files | ZDir::CaseSensitive, ZDir::Size)),
        (Names { "t1", "t2" }));

    // Unsorted keeps the order the directory was read in.
    ZDirIterator it(text(tmp.path()), ZDir::AllEntries | ZDir::Hidden);
    // The directory does not change between the walk and the listings, so both should meet the
    // entries in the same order. Reversed has no effect without a sort key.
    Names walkOrder;
    while (it.hasNext()) {
        it.next();
        walkOrder.push_back(str(it.fileName()));
    }
    EXPECT_EQ(names(dir().entryList(ZDir::AllEntries | ZDir::Hidden, ZDir::Unsorted)), walkOrder);
    EXPECT_EQ(
        names(dir().entryList(ZDir::AllEntries | ZDir::Hidden, ZDir::Unsorted | ZDir::Reversed)),
        walkOrder);
}

TEST(ZDirListingSuffix, TypeOrder)
{
    fstest::TempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const char *name : { "z.a", "y.C", "x.b", "w", "v.tar.B" })
        write(tmp / name, 1, 1000);
    const ZDir dir(text(tmp.path()));
    struct Case
    {
        ZDir::SortFlags sort;
        Names expected;
    };
    // The suffix starts after the last dot, so "v.tar.B" sorts under "B". By character code the
    // order is B, C, a, b. With IgnoreCase "B" and "b" are equal, and the names put "v.tar.B"
    // before "x.b".
    const Case cases[] = {
        // No suffix sorts first; equal suffixes fall back to the names.
        { ZDir::Type, { "w", "v.tar.B", "y.C", "z.a", "x.b" } },
        { ZDir::Type | ZDir::IgnoreCase, { "w", "z.a", "v.tar.B", "x.b", "y.C" } },
        { ZDir::Type | ZDir::Reversed, { "x.b", "z.a", "y.C", "v.tar.B", "w" } },
        // Type with another key bit is no key: names only.
        { ZDir::Type | ZDir::Size, { "v.tar.B", "w", "x.b", "y.C", "z.a" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sort);
        EXPECT_EQ(names(dir.entryList(ZDir::Files, c.sort)), c.expected);
    }
}

// Orders by name, size and time agree with "LC_ALL=C ls" on a fixture without ties.
TEST(ZDirListingLs, AgreesWithLs)
{
    fstest::TempDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The first characters separate byte order from an order that ignores case: by name the result
    // is 0num, Beta.h, Makefile, _under, a.b.c, alpha.c, zeta, ~tilde.
    const struct
    {
        const char *name;
        size_t size;
        time_t mtime;
    } files[] = {
        { "Makefile", 40, 1500000000 },
        { "alpha.c", 7, 1400000000 },
        { "Beta.h", 300, 1600000000 },
        { "_under", 12, 1300000000 },
        { "zeta", 1, 1700000000 },
        { "a.b.c", 55, 1200000000 },
        { "0num", 9, 1650000000 },
        { "~tilde", 120, 1100000000 },
    };
    for (const auto &file : files)
        write(tmp / file.name, file.size, file.mtime);
    const ZDir dir(text(tmp.path()));
    struct Case
    {
        ZDir::SortFlags sort;
        const char *lsOptions;
    };
    const Case cases[] = {
        { ZDir::Name, "-1" },
        { ZDir::Name | ZDir::Reversed, "-1r" },
        { ZDir::Size, "-1S" },
        { ZDir::Size | ZDir::Reversed, "-1Sr" },
        { ZDir::Time, "-1t" },
        { ZDir::Time | ZDir::Reversed, "-1tr" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lsOptions);
        const Names expected = lines(fstest::commandOutput(
            std::string("LC_ALL=C ls ") + c.lsOptions + " " + fstest::quoted(tmp.path())));
        // Checked before the names so that a failed ls, with empty or short output, is reported as
        // such.
        ASSERT_EQ(expected.size(), sizeof files / sizeof files[0]);
        EXPECT_EQ(names(dir.entryList(ZDir::Files, c.sort)), expected);
    }
}

using ZDirListingDeathTest = ZDirListing;

// Google Test runs suites whose name ends in DeathTest before the others, hence the alias of the
// fixture.
TEST_F(ZDirListingDeathTest, IndexOutOfRangeIsFatal)
{
    const ZDir d = dir();
    // Five entries make 4 the last valid index, so 5 is the nearest one that must abort.
    EXPECT_EXIT(d[5], testing::KilledBySignal(SIGABRT),
        fatalreport::where("ZList<T>::at", "index out of range", "src/corelib/tools/zlist.h"));
}

TEST(ZDirListingMissing, ListsNothing)
{
    // A missing directory is listed as an empty one; neither call treats it as an error.
    const ZDir dir(text("/nonexistent-vorn-dir"));
    EXPECT_EQ(dir.count(), 0);
    EXPECT_TRUE(dir.entryList(ZDir::Files, ZDir::Size).isEmpty());
}

} // namespace
