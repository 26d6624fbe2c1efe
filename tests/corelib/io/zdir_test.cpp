#include "zdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::string str(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(ZDirCleanPath, Table)
{
    struct Case {
        const char *path;
        const char *clean;
        bool stays; // no climb above the root
    };
    const Case cases[] = {
        {"", "", true},
        {"a//b", "a/b", true},
        {"a/./b", "a/b", true},
        {"./a", "a", true},
        {"a/..", ".", true},
        {"a/../..", "..", true},
        {"../a", "../a", true},
        {"/a/b/../c/", "/a/c", true},
        {"/a/..", "/", true},
        {"/..", "/..", false},
        {"/../a/../..", "/../..", false},
        {"//a", "/a", true},
        {"//", "/", true},
        {".", ".", true},
        {"./", ".", true},
        {"./.", ".", true},
        {"/", "/", true},
        {"...", "...", true},
        {"a/.../..", "a", true},
        {"a.", "a.", true},
        {"a..", "a..", true},
        {"..a/b", "..a/b", true},
        {"a/b/", "a/b", true},
        {"a//", "a", true},
        {"/a/b//", "/a/b", true},
        {"../../x/../y/", "../../y", true},
        {"x/./../.", ".", true},
        {"/./", "/", true},
        {"/a/./b/./", "/a/b", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZString path = ZString::fromLatin1(c.path);
        EXPECT_EQ(str(ZDir::cleanPath(path)), c.clean);
        bool ok = !c.stays;
        zNormalizePathSegments(path, &ok);
        EXPECT_EQ(ok, c.stays);
    }
}

TEST(ZDirCleanPath, CleanInputIsShared)
{
    const ZString path = ZString::fromLatin1("/usr/lib/x");
    EXPECT_TRUE(ZDir::cleanPath(path).isSharedWith(path));
    EXPECT_TRUE(ZDir::cleanPath(ZString()).isNull());
    // Text beyond Latin-1 passes through unchanged.
    const ushort units[] = {'/', 0x20ac, '/', '.', '.', '/', 0x4e2d, 0};
    const ushort expected[] = {'/', 0x4e2d, 0};
    EXPECT_TRUE(ZDir::cleanPath(ZString::fromUtf16(units)) == ZString::fromUtf16(expected));
}

// The generated table of tools/pathtables/gen-normpath-table.py: Python's
// posixpath.normpath on every path outside its documented differences.
TEST(ZDirCleanPath, AgreesWithNormpath)
{
    std::ifstream in(VORN_TEST_DATA_DIR "/cleanpath/normpath.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string path = line.substr(0, tab);
        const std::string normal = line.substr(tab + 1);
        EXPECT_EQ(str(ZDir::cleanPath(ZString::fromLatin1(path.c_str()))), normal) << path;
        ++checked;
    }
    EXPECT_GT(checked, 2000);
}

} // namespace
