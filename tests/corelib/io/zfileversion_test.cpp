// File versions: what tells one state of a file from another, and when an equal
// version still vouches for a reading taken at it.
#include "zfileversion.h"

#include "fstestutil.h"

#include <gtest/gtest.h>

#include <stdio.h>

using namespace fstest;

namespace {

TEST(ZFileVersion, TellsStatesApartAndVouchesOnlyForSettledFiles)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const ZString path = text(dir / "f");
    const ZFileVersion missing = ZFileVersion::of(path);
    EXPECT_TRUE(missing.isNull());
    // Nothing there, then still nothing: the answer holds.
    EXPECT_TRUE(missing.stillMatches(ZFileVersion::of(path)));
    EXPECT_TRUE(ZFileVersion().stillMatches(ZFileVersion::of(ZString())));

    writeFile(dir / "f", "one");
    const ZFileVersion written = ZFileVersion::of(path);
    EXPECT_FALSE(written.isNull());
    EXPECT_NE(written, missing);
    EXPECT_FALSE(missing.stillMatches(written));
    EXPECT_EQ(written, ZFileVersion::of(path));
    // Just written: a change within the same time stamps could hide behind it.
    EXPECT_FALSE(written.stillMatches(ZFileVersion::of(path)));

    // Another file put in its place, of the same size.
    writeFile(dir / "g", "two");
    ASSERT_EQ(rename((dir / "g").c_str(), (dir / "f").c_str()), 0);
    EXPECT_NE(ZFileVersion::of(path), written);
    ASSERT_EQ(remove((dir / "f").c_str()), 0);
    EXPECT_EQ(ZFileVersion::of(path), missing);

    // A file of the checkout, unchanged for long, vouches for itself; links are
    // followed.
    const std::string fixture = VORN_TEST_DATA_DIR "/settings/configparser_input.ini";
    const ZFileVersion old = ZFileVersion::of(text(fixture));
    EXPECT_TRUE(old.stillMatches(ZFileVersion::of(text(fixture))));
    ASSERT_EQ(symlink(fixture.c_str(), (dir / "link").c_str()), 0);
    EXPECT_EQ(ZFileVersion::of(text(dir / "link")), old);
}

} // namespace
