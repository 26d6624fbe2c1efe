// The stamp of the process's own changes: which answers taken at a stamp each kind
// of note leaves standing, told by the last part of a path (creations) and by a
// file's identity (rewrites), and the older counts that move with them.
#include "zfilesystemstamp.h"

#include "zfileinfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ZString text(const char *value)
{
    return ZString::fromLatin1(value);
}

// After the addition of one name, which paths may exist now that were missing.
TEST(ZFileSystemStamp, AnAdditionNamesOnlyPathsOfItsLastPart)
{
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    ZFileSystemStamp::noteAdditionOf(text("/build/app/Makefile"));
    const struct
    {
        const char *path;
        bool made;
    } cases[] = {
        { "/build/app/Makefile", true },
        { "/other/folder/Makefile", true }, // the same folder through a link, maybe
        { "Makefile", true },
        { "../../Makefile", true },
        { "/build/app/MAKEFILE", true }, // a file system that ignores case
        { "/build/app/Makefile.in", false },
        { "/build/app/config.h", false },
        { "../../app/config.h", false },
        { "./config.h", false },
        { "/build/app", false },
        // Paths whose last part is not a plain name, or that step out of a part
        // which may not have existed, count as named by every addition.
        { "/build/app/Makefile/..", true },
        { "/build/app/Makefile/../config.h", true },
        { "/build/app/./config.h", true },
        { "/build/app/", true },
        { "", true },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(before.mayHaveMade(text(c.path)), c.made) << c.path;
        EXPECT_FALSE(ZFileSystemStamp::current().mayHaveMade(text(c.path))) << c.path;
    }
    EXPECT_TRUE(before.mayHaveMadeIn(text("/x"), ZString(text("Makefile")).constData(), 8));
    EXPECT_FALSE(before.mayHaveMadeIn(text("../.."), ZString(text("main.c")).constData(), 6));
    EXPECT_TRUE(before.mayHaveMadeIn(text("a/.."), ZString(text("main.c")).constData(), 6));
    // Nothing existing changed.
    EXPECT_FALSE(before.mayHaveAltered());
    EXPECT_FALSE(before.mayHaveRewrittenAny());
    EXPECT_NE(before, ZFileSystemStamp::current());
}

TEST(ZFileSystemStamp, NamesBeyondAsciiCountAsOne)
{
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    ZFileSystemStamp::noteAdditionOf(ZString::fromUtf8("/src/\xc3\xa4.h"));
    EXPECT_TRUE(before.mayHaveMade(ZString::fromUtf8("/src/\xc3\x84.h")));
    EXPECT_TRUE(before.mayHaveMade(ZString::fromUtf8("/src/\xc3\xb6.h")));
    EXPECT_FALSE(before.mayHaveMade(text("/src/a.h")));
    EXPECT_TRUE(before.mayHaveMadeNameEndingIn(text(".prf")));
}

TEST(ZFileSystemStamp, NamesOfAKindOutliveAdditionsOfOthers)
{
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    ZFileSystemStamp::noteAdditionOf(text("/build/app/Makefile"));
    ZFileSystemStamp::noteAdditionOf(text("/build/lib"));
    EXPECT_FALSE(before.mayHaveMadeNameEndingIn(text(".prf")));
    const ZFileSystemStamp later = ZFileSystemStamp::current();
    ZFileSystemStamp::noteAdditionOf(text("/features/mine.PRF"));
    EXPECT_TRUE(before.mayHaveMadeNameEndingIn(text(".prf")));
    EXPECT_TRUE(later.mayHaveMadeNameEndingIn(text(".prf")));
    EXPECT_FALSE(ZFileSystemStamp::current().mayHaveMadeNameEndingIn(text(".prf")));
}

// A rewrite told by file leaves every other file's bytes standing; one not told
// by file, an alteration and a command touch every file.
TEST(ZFileSystemStamp, RewritesByFileAndOtherChanges)
{
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    ZFileSystemStamp::noteRewriteOf(7, 100);
    EXPECT_TRUE(before.mayHaveRewritten(7, 100));
    EXPECT_FALSE(before.mayHaveRewritten(7, 101));
    EXPECT_FALSE(before.mayHaveRewritten(8, 100));
    EXPECT_TRUE(before.mayHaveRewrittenAny());
    EXPECT_FALSE(before.mayHaveAltered());
    EXPECT_FALSE(before.mayHaveMade(text("/any/where")));

    const struct
    {
        const char *what;
        void (*note)();
        bool creates;
        bool alters;
    } notes[] = {
        { "rewrite", ZFileSystemStamp::noteRewrite, false, false },
        { "removal", ZFileSystemStamp::noteRemoval, false, true },
        { "addition", ZFileSystemStamp::noteAddition, true, false },
        { "command", ZFileSystemStamp::noteCreation, true, true },
        { "outside changes", ZFileInfo::noteOutsideChanges, true, true },
    };
    for (const auto &n : notes) {
        const ZFileSystemStamp stamp = ZFileSystemStamp::current();
        n.note();
        EXPECT_EQ(stamp.mayHaveMade(text("/any/where")), n.creates) << n.what;
        EXPECT_EQ(stamp.mayHaveMadeNameEndingIn(text(".prf")), n.creates) << n.what;
        EXPECT_EQ(stamp.mayHaveAltered(), n.alters) << n.what;
        EXPECT_EQ(stamp.mayHaveRewritten(7, 101), n.alters || !n.creates) << n.what;
        // None of them names what it changed.
        EXPECT_EQ(stamp.mayHaveMadeUntold(), n.creates) << n.what;
        EXPECT_EQ(stamp.mayHaveRewrittenUntold(), n.alters || !n.creates) << n.what;
    }
}

// Only folders named by a clean absolute path are kept as made.
TEST(ZFileSystemStamp, FoldersMadeAreKeptByTheirCleanAbsolutePath)
{
    const struct
    {
        const char *path;
        bool kept;
    } cases[] = {
        { "/made/plain", true },
        { "/made/.../dots", true },
        { "/made/.hidden", true },
        { "/", false },
        { "/made/slash/", false },
        { "made/relative", false },
        { "/made//empty", false },
        { "/made/./dot", false },
        { "/made/../up", false },
        { "/made/dot/.", false },
        { "", false },
    };
    for (const auto &c : cases) {
        ZFileSystemStamp::noteFolderMade(text(c.path));
        EXPECT_EQ(!ZFileSystemStamp::folderMade(text(c.path)).isNull(), c.kept) << c.path;
    }
}

// The null stamp vouches for nothing.
TEST(ZFileSystemStamp, NullStampAnswersAskAgain)
{
    const ZFileSystemStamp null;
    EXPECT_TRUE(null.isNull());
    EXPECT_NE(null, ZFileSystemStamp());
    EXPECT_TRUE(null.mayHaveMade(text("/x")));
    EXPECT_TRUE(null.mayHaveMadeNameEndingIn(text(".prf")));
    EXPECT_TRUE(null.mayHaveAltered());
    EXPECT_TRUE(null.mayHaveRewritten(1, 1));
    EXPECT_EQ(ZFileSystemStamp::current(), ZFileSystemStamp::current());
}

// The notes by name are bounded: a stamp older than the ones kept answers true.
TEST(ZFileSystemStamp, OldStampsPastTheKeptNotesAskAgain)
{
    const ZFileSystemStamp before = ZFileSystemStamp::current();
    for (int i = 0; i < 5000; ++i)
        ZFileSystemStamp::noteAdditionOf(text("/build/x") + ZString::number(i));
    EXPECT_TRUE(before.mayHaveMadeNameEndingIn(text(".prf")));
    const ZFileSystemStamp recent = ZFileSystemStamp::current();
    ZFileSystemStamp::noteAdditionOf(text("/build/y"));
    EXPECT_FALSE(recent.mayHaveMadeNameEndingIn(text(".prf")));
    EXPECT_FALSE(recent.mayHaveMade(text("/build/x1")));
}

} // namespace
