// File versions: what tells one state of a file from another, and a link that
// leads nowhere told from nothing at all.
#include "zfileversion.h"

#include "fstestutil.h"

#include <gtest/gtest.h>

#include <stdio.h>

using namespace fstest;

namespace {

TEST(ZFileVersion, TellsStatesApart)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const ZString path = text(dir / "f");
    const ZFileVersion missing = ZFileVersion::of(path);
    EXPECT_TRUE(missing.isNull());
    EXPECT_FALSE(missing.isDanglingLink());
    // Nothing there, then still nothing: the same version.
    EXPECT_EQ(missing, ZFileVersion::of(path));
    EXPECT_EQ(ZFileVersion(), ZFileVersion::of(ZString()));

    writeFile(dir / "f", "one");
    const ZFileVersion written = ZFileVersion::of(path);
    EXPECT_FALSE(written.isNull());
    EXPECT_NE(written, missing);
    EXPECT_EQ(written, ZFileVersion::of(path));

    // Another file put in its place, of the same size.
    writeFile(dir / "g", "two");
    ASSERT_EQ(rename((dir / "g").c_str(), (dir / "f").c_str()), 0);
    EXPECT_NE(ZFileVersion::of(path), written);
    ASSERT_EQ(remove((dir / "f").c_str()), 0);
    EXPECT_EQ(ZFileVersion::of(path), missing);

    // Links are followed; one that leads nowhere is no version, but told, also
    // of a path an open found missing.
    const std::string fixture = VORN_TEST_DATA_DIR "/settings/configparser_input.ini";
    const ZFileVersion old = ZFileVersion::of(text(fixture));
    ASSERT_EQ(symlink(fixture.c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(ZFileVersion::of(text(dir / "link")), old);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    const ZFileVersion dangling = ZFileVersion::of(text(dir / "dangling"));
    EXPECT_TRUE(dangling.isNull());
    EXPECT_TRUE(dangling.isDanglingLink());
    EXPECT_TRUE(ZFileVersion::ofMissing(text(dir / "dangling")).isDanglingLink());
    EXPECT_FALSE(ZFileVersion::ofMissing(path).isDanglingLink());
}

} // namespace
