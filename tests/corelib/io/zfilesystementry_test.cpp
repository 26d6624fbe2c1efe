/*
 * Checks how a path entry is cut into names and classified purely from its text, without touching
 * the file system. Tables of paths drive most tests: one compares directory, file name, base names
 * and suffix, another the absolute, root and clean answers. An entry finds its separator and dots
 * when first asked and caches them, so the same questions are put in different orders and on fresh
 * entries. An entry can start from text or from bytes and makes the other form from it, so both
 * beginnings are tried.
 */
#include "zfilesystementry_p.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The size is passed along so that the result does not depend on a terminating zero.
std::string str(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// null stands for the null string in the expectations.
void expectText(const ZString &actual, const char *expected, const char *what)
{
    SCOPED_TRACE(what);
    // Null and empty are different answers: "a" has no dot and its suffix is null, while "x." has
    // a dot with nothing after it and its suffix is empty.
    if (!expected) {
        EXPECT_TRUE(actual.isNull()) << str(actual);
        return;
    }
    EXPECT_FALSE(actual.isNull());
    EXPECT_EQ(str(actual), expected);
}

// One path with the parts expected from it, as read by NameParts.
struct NameCase
{
    const char *path;
    const char *fileName;
    // "." when the path has no separator, and "/" when its last separator is the first character.
    const char *dirPath;
    // The file name up to its first dot: "a" for "a.b.c".
    const char *baseName;
    // The file name up to its last dot: "a.b" for "a.b.c".
    const char *completeBaseName;
    const char *suffix; // null: the null string
};

// Dots count only after the last separator, so "d.ir/file" has no suffix. The name ".." is split
// at its last dot like any other, giving the complete base name "." and an empty suffix. Just one
// separator is cut off, so "a//b.c" lies in "a/".
const NameCase nameCases[] = {
    { "", "", ".", "", "", nullptr },
    { "a", "a", ".", "a", "a", nullptr },
    { "a.b", "a.b", ".", "a", "a", "b" },
    { "a.b.c", "a.b.c", ".", "a", "a.b", "c" },
    { "/a.b.c", "a.b.c", "/", "a", "a.b", "c" },
    { "/", "", "/", "", "", nullptr },
    { "dir/", "", "dir", "", "", nullptr },
    { "/x/dir/", "", "/x/dir", "", "", nullptr },
    { ".bashrc", ".bashrc", ".", "", "", "bashrc" },
    { "d/.bashrc", ".bashrc", "d", "", "", "bashrc" },
    { "..", "..", ".", "", ".", "" },
    { "a/..", "..", "a", "", ".", "" },
    { ".", ".", ".", "", "", "" },
    { "x.", "x.", ".", "x", "x", "" },
    { "d.ir/file", "file", "d.ir", "file", "file", nullptr },
    { "/usr/lib.d/libz.so.1", "libz.so.1", "/usr/lib.d", "libz", "libz.so", "1" },
    { "a//b.c", "b.c", "a/", "b", "b", "c" },
    { "/tar.gz", "tar.gz", "/", "tar", "tar", "gz" },
};

TEST(ZFileSystemEntry, NameParts)
{
    for (const NameCase &c : nameCases) {
        SCOPED_TRACE(c.path);
        // Every part alone, on a fresh entry, and all parts in turn on one entry:
        // the cached positions must not depend on the order of the questions.
        const ZString text = ZString::fromLatin1(c.path);
        expectText(ZFileSystemEntry(text).fileName(), c.fileName, "fileName");
        expectText(ZFileSystemEntry(text).path(), c.dirPath, "path");
        expectText(ZFileSystemEntry(text).baseName(), c.baseName, "baseName");
        expectText(
            ZFileSystemEntry(text).completeBaseName(), c.completeBaseName, "completeBaseName");
        expectText(ZFileSystemEntry(text).suffix(), c.suffix, "suffix");

        // The suffix needs the dots, so asking for it first fills the cache from that side; the
        // next entry begins with the separator instead.
        const ZFileSystemEntry dotsFirst(text);
        expectText(dotsFirst.suffix(), c.suffix, "suffix first");
        expectText(dotsFirst.baseName(), c.baseName, "baseName second");
        expectText(dotsFirst.fileName(), c.fileName, "fileName third");
        expectText(dotsFirst.path(), c.dirPath, "path fourth");

        const ZFileSystemEntry separatorFirst(text);
        expectText(separatorFirst.path(), c.dirPath, "path first");
        expectText(separatorFirst.completeBaseName(), c.completeBaseName, "complete second");
        expectText(separatorFirst.suffix(), c.suffix, "suffix third");

        // The same answers from the byte form.
        if (!*c.path)
            continue;
        // Given bytes alone, the entry must make its text before it can cut out any part.
        const ZFileSystemEntry native(ZByteArray(c.path), ZFileSystemEntry::FromNativePath());
        expectText(native.fileName(), c.fileName, "native fileName");
        expectText(native.completeBaseName(), c.completeBaseName, "native complete");
    }
}

TEST(ZFileSystemEntry, DefaultEntry)
{
    const ZFileSystemEntry entry;
    EXPECT_TRUE(entry.isEmpty());
    // An empty entry stands in no named directory, so its directory is the current one.
    EXPECT_EQ(str(entry.path()), ".");
    EXPECT_TRUE(entry.fileName().isEmpty());
    EXPECT_TRUE(entry.suffix().isNull());
    EXPECT_TRUE(entry.isRelative());
    EXPECT_FALSE(entry.isAbsolute());
    EXPECT_TRUE(entry.isClean());
    EXPECT_TRUE(entry.nativeFilePath().isEmpty());

    ZFileSystemEntry cleared(ZString::fromLatin1("/a/b.c"));
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    // Nothing of "/a/b.c" may remain after clear(), neither its text nor the suffix "c".
    EXPECT_TRUE(cleared.suffix().isNull());
}

TEST(ZFileSystemEntry, TextAndBytes)
{
    // Bytes widen one to one, up to a zero byte.
    const ZFileSystemEntry fromBytes(
        ZByteArray("/t\xe9st/f\xfc", 8), ZFileSystemEntry::FromNativePath());
    const ZString text = fromBytes.filePath();
    ASSERT_EQ(text.size(), 8);
    EXPECT_EQ(text.at(2).unicode(), 0xe9);
    EXPECT_EQ(text.at(7).unicode(), 0xfc);
    EXPECT_EQ(str(fromBytes.fileName()), "f\xfc");
    // The array holds five bytes with the zero at index 2, so the text ends after "ab".
    EXPECT_EQ(str(ZFileSystemEntry(ZByteArray("ab\0cd", 5), ZFileSystemEntry::FromNativePath())
                      .filePath()),
        "ab");

    // Characters above 255 narrow to "?".
    const ushort units[] = { '/', 'x', 0x20ac, 0xe9, 0 };
    // The units end with a zero. Of the four before it 0x20ac does not fit into a byte and becomes
    // "?", while 0xe9 fits and is kept.
    const ZFileSystemEntry fromText(ZString::fromUtf16(units));
    const ZByteArray bytes = fromText.nativeFilePath();
    EXPECT_EQ(std::string(bytes.constData(), size_t(bytes.size())), "/x?\xe9");
    EXPECT_FALSE(fromText.isEmpty());

    // Copies share both forms.
    const ZFileSystemEntry copy = fromText;
    // The byte form was made before the copy, so the copy must hand out the same shared array and
    // not convert again.
    EXPECT_TRUE(copy.nativeFilePath().isSharedWith(bytes));
    EXPECT_TRUE(
        ZFileSystemEntry(text, ZFileSystemEntry::FromInternalPath()).filePath().isSharedWith(text));
}

TEST(ZFileSystemEntry, Kinds)
{
    // Only the single "/" is the root; "//" is absolute but neither root nor clean. A path is
    // clean without double separators and without "." or ".." as a whole component, so "a/.../b"
    // and a trailing separator are allowed.
    struct Case
    {
        const char *path;
        bool absolute;
        bool root;
        bool clean;
    };
    const Case cases[] = {
        { "/", true, true, true },
        { "//", true, false, false },
        { "/a/b", true, false, true },
        { "/a/b/", true, false, true },
        { "a", false, false, true },
        { "a/", false, false, true },
        { "a//b", false, false, false },
        { "//a", true, false, false },
        { ".", false, false, false },
        { "..", false, false, false },
        { "./a", false, false, false },
        { "a/.", false, false, false },
        { "a/../b", false, false, false },
        { "/a/..", true, false, false },
        { "...", false, false, true },
        { "a/.../b", false, false, true },
        { ".a/b.", false, false, true },
        { "a/..b/c", false, false, true },
        { "", false, false, true },
        { "a/./", false, false, false },
        { "/..", true, false, false },
        { "x/../", false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZFileSystemEntry entry(ZString::fromLatin1(c.path));
        EXPECT_EQ(entry.isAbsolute(), c.absolute);
        EXPECT_EQ(entry.isRelative(), !c.absolute);
        EXPECT_EQ(entry.isRoot(), c.root);
        EXPECT_EQ(entry.isClean(), c.clean);
    }
}

TEST(ZFileSystemEntry, LongPathsKeepTheirParts)
{
    // Beyond the reach of the 16-bit positions the parts are still right.
    ZString path;
    // Every directory name has a dot of its own, so a dot search that ran past the last separator
    // would give wrong base names.
    for (int i = 0; i < 4000; ++i)
        path.append(ZLatin1String("dir.x/"));
    path.append(ZLatin1String("name.tar.gz"));
    const ZFileSystemEntry entry(path);
    EXPECT_EQ(str(entry.fileName()), "name.tar.gz");
    EXPECT_EQ(str(entry.baseName()), "name");
    EXPECT_EQ(str(entry.completeBaseName()), "name.tar");
    EXPECT_EQ(str(entry.suffix()), "gz");
    // 4000 directories of six characters each make 24000, less the separator before the file name,
    // which path() drops: 23999.
    EXPECT_EQ(entry.path().size(), 4000 * 6 - 1);
}

} // namespace
