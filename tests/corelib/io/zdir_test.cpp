// 64-bit stat records: on the 32-bit targets stat fails on large inode numbers.
#define _FILE_OFFSET_BITS 64

#include "zdir.h"

#include "fstestutil.h"
#include "zfileinfo.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Characters beyond Latin-1 do not survive this conversion, so a test that uses them has to
// compare ZString values directly.
std::string str(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

TEST(ZDirCleanPath, Table)
{
    struct Case
    {
        const char *path;
        const char *clean;
        bool stays; // no climb above the root
    };
    // A ".." removes the segment before it, if there is one to remove. In "a/../.." the first
    // cancels "a" and the second stays, giving "..". In "/../a/../.." the leading one has nothing
    // to cancel and is kept, "a" goes with the next, and the last is kept too: "/../..", reported
    // as a climb above the root.
    const Case cases[] = {
        { "", "", true },
        { "a//b", "a/b", true },
        { "a/./b", "a/b", true },
        { "./a", "a", true },
        { "a/..", ".", true },
        { "a/../..", "..", true },
        { "../a", "../a", true },
        { "/a/b/../c/", "/a/c", true },
        { "/a/..", "/", true },
        { "/..", "/..", false },
        { "/../a/../..", "/../..", false },
        { "//a", "/a", true },
        { "//", "/", true },
        { ".", ".", true },
        { "./", ".", true },
        { "./.", ".", true },
        { "/", "/", true },
        { "...", "...", true },
        { "a/.../..", "a", true },
        { "a.", "a.", true },
        { "a..", "a..", true },
        { "..a/b", "..a/b", true },
        { "a/b/", "a/b", true },
        { "a//", "a", true },
        { "/a/b//", "/a/b", true },
        { "../../x/../y/", "../../y", true },
        { "x/./../.", ".", true },
        { "/./", "/", true },
        { "/a/./b/./", "/a/b", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const ZString path = ZString::fromLatin1(c.path);
        EXPECT_EQ(str(ZDir::cleanPath(path)), c.clean);
        // The flag starts with the wrong value, so the call has to write it in both directions. It
        // comes from the segment walk, as cleanPath() returns a path and nothing else.
        bool ok = !c.stays;
        zNormalizePathSegments(path, &ok);
        EXPECT_EQ(ok, c.stays);
    }
}

TEST(ZDirCleanPath, CleanInputIsShared)
{
    const ZString path = ZString::fromLatin1("/usr/lib/x");
    // A path that needs no change comes back sharing its storage, and a null path stays null
    // instead of turning into "." or an empty string.
    EXPECT_TRUE(ZDir::cleanPath(path).isSharedWith(path));
    EXPECT_TRUE(ZDir::cleanPath(ZString()).isNull());
    // Text beyond Latin-1 passes through unchanged.
    const ushort units[] = { '/', 0x20ac, '/', '.', '.', '/', 0x4e2d, 0 };
    // The segment 0x20ac is cancelled by the ".." after it, which leaves "/" and 0x4e2d. Both
    // arrays end in 0 because fromUtf16() is given no length.
    const ushort expected[] = { '/', 0x4e2d, 0 };
    EXPECT_TRUE(ZDir::cleanPath(ZString::fromUtf16(units)) == ZString::fromUtf16(expected));
}

// A path found clean is returned as it is: every short path of "/", "." and "a"
// cleans as the full segment walk cleans it.
TEST(ZDirCleanPath, CleanPathsTakenAsTheyAre)
{
    const char units[] = { '/', '.', 'a' };
    int checked = 0;
    for (int length = 1; length <= 7; ++length) {
        int count = 1;
        for (int i = 0; i < length; ++i)
            count *= 3;
        // n is read as a number in base 3, one digit for each character, lowest digit first. For
        // length 2, n = 5 gives digit 2 and then 1, so the text is "a.".
        for (int n = 0; n < count; ++n) {
            std::string text;
            for (int i = 0, rest = n; i < length; ++i, rest /= 3)
                text += units[rest % 3];
            const ZString path = ZString::fromLatin1(text.c_str());
            ZString walked = zNormalizePathSegments(path);
            // The segment walk keeps a trailing "/", which cleanPath() drops. A lone "/" is the
            // root and has to stay, hence the size check.
            if (walked.size() > 1 && walked.endsWith(ZChar('/')))
                walked.chop(1);
            EXPECT_EQ(str(ZDir::cleanPath(path)), str(walked)) << text;
            ++checked;
        }
    }
    // The sum of the powers of 3 from 3 to 2187, that is 3 + 9 + 27 + 81 + 243 + 729 + 2187.
    EXPECT_EQ(checked, 3279);
}

// The generated table of tools/pathtables/gen-normpath-table.py: Python's
// posixpath.normpath on every path outside its documented differences.
TEST(ZDirCleanPath, AgreesWithNormpath)
{
    // VORN_TEST_DATA_DIR has to be a string literal, as it is joined with the file name at compile
    // time.
    std::ifstream in(VORN_TEST_DATA_DIR "/cleanpath/normpath.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // Each data line holds the path, a tab and the expected result; a line without a tab is a
        // broken table and ends the test.
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string path = line.substr(0, tab);
        const std::string normal = line.substr(tab + 1);
        EXPECT_EQ(str(ZDir::cleanPath(ZString::fromLatin1(path.c_str()))), normal) << path;
        ++checked;
    }
    // A lower bound, so that an empty or cut-off table cannot pass by checking next to nothing.
    EXPECT_GT(checked, 2000);
}

TEST(ZDirPaths, Construction)
{
    struct Case
    {
        const char *given;
        const char *path;
        const char *dirName;
        bool isRoot;
    };
    // The constructor drops a single trailing "/" and cleans nothing else: "a//" becomes "a/",
    // whose name after the last "/" is empty, and "x/../y" is kept as given. An empty path turns
    // into ".", and "/" is left whole.
    const Case cases[] = {
        { "", ".", ".", false },
        { ".", ".", ".", false },
        { "a/", "a", "a", false },
        { "/", "/", "", true },
        { "a//", "a/", "", false },
        { "/usr/lib", "/usr/lib", "lib", false },
        { "x/../y", "x/../y", "y", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        const ZDir dir(ZString::fromLatin1(c.given));
        EXPECT_EQ(str(dir.path()), c.path);
        EXPECT_EQ(str(dir.dirName()), c.dirName);
        EXPECT_EQ(dir.isRoot(), c.isRoot);
    }
    EXPECT_EQ(str(ZDir().path()), ".");
}

TEST(ZDirPaths, Joining)
{
    struct Case
    {
        const char *dir;
        const char *name;
        const char *filePath;
        const char *absoluteFilePath; // nullptr: not checked (depends on the cwd)
    };
    // An absolute name replaces the directory, and an empty name yields the directory itself.
    // Neither function resolves ".." in the name. The absolute form does clean the directory part:
    // "/a/./b" with "c" gives "/a/b/c", while filePath() keeps the "./".
    const Case cases[] = {
        { ".", "x", "./x", nullptr },
        { "a", "/x", "/x", "/x" },
        { "a", "../b", "a/../b", nullptr },
        { "a/", "x", "a/x", nullptr },
        { "a", "", "a", nullptr },
        { "/", "x", "/x", "/x" },
        { "/", "", "/", "/" },
        { "/a/b", "c/../d", "/a/b/c/../d", "/a/b/c/../d" },
        { "/a/./b", "c", "/a/./b/c", "/a/b/c" },
        { "/a/b", "", "/a/b", "/a/b" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        const ZDir dir(ZString::fromLatin1(c.dir));
        EXPECT_EQ(str(dir.filePath(ZString::fromLatin1(c.name))), c.filePath);
        // A null pointer marks a case that is skipped, since streaming or comparing it as text
        // would not work.
        if (c.absoluteFilePath) {
            EXPECT_EQ(str(dir.absoluteFilePath(ZString::fromLatin1(c.name))), c.absoluteFilePath);
        }
    }
    EXPECT_EQ(ZDir::separator().unicode(), '/');
    // A null path counts as relative: what makes a path absolute is a leading "/".
    EXPECT_TRUE(ZDir::isRelativePath(ZString()));
    EXPECT_TRUE(ZDir::isRelativePath(ZString::fromLatin1("a/b")));
    EXPECT_FALSE(ZDir::isRelativePath(ZString::fromLatin1("/a")));
}

TEST(ZDirPaths, RelativeFilePath)
{
    struct Case
    {
        const char *dir;
        const char *name;
        const char *relative;
    };
    // Shared leading segments are dropped, and each directory segment left over becomes "..". From
    // "/a/b" to "/a/c/d" the shared part is "/a", "b" costs one step up, and "c/d" is appended.
    // The directory is cleaned first, so "/a/../b" counts as "/b".
    const Case cases[] = {
        { "/a/b", "/a/c/d", "../c/d" }, { "/a/b", "/a/b/x", "x" }, { "/a/b", "/a/b", "." },
        { "/a/b", "/a/b/", "." },
        // An ancestor: the climb keeps its last "/".
        { "/a/b", "/a", "../" }, { "/a/b/c", "/", "../../../" },
        { "/a/b", "x/y", "x/y" }, // relative names come back cleaned
        { "/a/b", "x/./../z//", "z" }, { "/", "/x/y", "x/y" }, { "/a/../b", "/b/c", "c" },
        { "/a/b", "/A/b", "../../A/b" }, // exact, case-sensitive segments
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.dir);
        EXPECT_EQ(
            str(ZDir(ZString::fromLatin1(c.dir)).relativeFilePath(ZString::fromLatin1(c.name))),
            c.relative);
    }
}

// The generated table of tools/pathtables/gen-relpath-table.py: Python's
// posixpath.relpath outside its one documented difference (ancestors).
TEST(ZDirPaths, RelativeFilePathAgreesWithRelpath)
{
    std::ifstream in(VORN_TEST_DATA_DIR "/relpath/relpath.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = line.find('\t', tab1 + 1);
        // One check covers both tabs. If the first is missing, tab1 is npos, tab1 + 1 wraps to 0,
        // and the second search finds nothing either.
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::string dir = line.substr(0, tab1);
        // The middle column lies between the two tabs, so its length leaves out the first tab as
        // well as the second.
        const std::string path = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string expected = line.substr(tab2 + 1);
        EXPECT_EQ(str(ZDir(ZString::fromLatin1(dir.c_str()))
                          .relativeFilePath(ZString::fromLatin1(path.c_str()))),
            expected)
            << path << " from " << dir;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(ZDirNameFilters, FromString)
{
    struct Case
    {
        const char *text;
        std::vector<std::string> filters;
    };
    // A ";" anywhere makes it the separator, otherwise the text is split at spaces; "a b;c"
    // therefore keeps "a b" in one piece. Pieces are trimmed but empty ones are kept: one space
    // before "*.c" and two after it give four filters, three of them empty.
    const Case cases[] = {
        { "*.cpp *.h", { "*.cpp", "*.h" } },
        { "*.cpp; *.h", { "*.cpp", "*.h" } },
        { "*.cpp;;*.h", { "*.cpp", "", "*.h" } },
        { "*.cpp", { "*.cpp" } },
        { " *.c  ", { "", "*.c", "", "" } },
        { "", { "" } },
        { "a b;c", { "a b", "c" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZStringList filters = ZDir::nameFiltersFromString(ZString::fromLatin1(c.text));
        std::vector<std::string> got;
        for (int i = 0; i < filters.size(); ++i)
            got.push_back(str(filters.at(i)));
        EXPECT_EQ(got, c.filters);
    }
}

// Runs inside a fresh temporary directory holding a/b and the file f.
class ZDirFs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        char buffer[4096];
        // The old directory has to be noted before chdir(), or TearDown() could not return to it.
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        savedCwd = buffer;
        ASSERT_EQ(chdir(tmp.path().c_str()), 0);
        ASSERT_EQ(mkdir("a", 0755), 0);
        ASSERT_EQ(mkdir("a/b", 0755), 0);
        std::ofstream("f") << "x";
    }
    // The working directory belongs to the whole process, so later tests would otherwise start in
    // this one's directory.
    void TearDown() override { ASSERT_EQ(chdir(savedCwd.c_str()), 0); }

    static ZString text(const std::string &s) { return fstest::text(s); }

    fstest::TempDir tmp;
    std::string savedCwd;
};

TEST_F(ZDirFs, ChangeDirectory)
{
    const std::string cwd = tmp.path();
    // The expected result of going up from ".": the text of the temporary path before its last
    // "/".
    const std::string parent = cwd.substr(0, cwd.rfind('/'));
    struct Case
    {
        const char *start;
        std::string name; // "<up>": cdUp
        bool ok;
        std::string path; // afterwards
    };
    // A relative path stays relative as long as the target lies at or below the starting
    // directory. Going from "a/b" by "../../.." cleans to "..", and the result is then the
    // absolute parent. When cd fails, the path remains what it was.
    const Case cases[] = {
        { "a", "b", true, "a/b" },
        { "a", "<up>", true, "." },
        { "a/b", "..", true, "a" },
        { ".", "<up>", true, parent },
        { ".", "a", true, "a" },
        { ".", "a/./b/", true, "a/b" },
        { "a", "", true, "a" },
        { "a", ".", true, "a" },
        { "a", "missing", false, "a" },
        { ".", "f", false, "." }, // a regular file
        { "a", "../f", false, "a" },
        { "/", "<up>", false, "/" }, // above the root
        { "/", "../a", false, "/" },
        { "a", "/", true, "/" },
        { "a", cwd + "/a/./b/", true, cwd + "/a/b" },
        { "a", "b/../..", true, "." },
        { "a/b", "../../..", true, parent },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " cd " + c.name);
        ZDir dir(text(c.start));
        const ZDir before = dir;
        // "<up>" is a marker of this table and never reaches cd() as a name.
        const bool ok = c.name == "<up>" ? dir.cdUp() : dir.cd(text(c.name));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(str(dir.path()), c.path);
        EXPECT_EQ(str(before.path()), c.start); // a copy keeps its record
    }

    // Going up from "." climbs to the root and stops there.
    ZDir dir;
    int steps = 0;
    // The limit ends the loop even if cdUp() should keep succeeding at the root; the checks below
    // would then fail.
    while (dir.cdUp() && steps < 64)
        ++steps;
    EXPECT_EQ(str(dir.path()), "/");
    // One step for each "/" in the starting path: from "/x/y" the first step leads to "/x" and the
    // second to "/".
    EXPECT_EQ(steps, int(std::count(cwd.begin(), cwd.end(), '/')));
}

TEST_F(ZDirFs, ExistsIsAskedEveryTime)
{
    // Both objects are made before the directory exists and are then asked again after each change
    // on disk. ZDir follows the disk in both directions, whereas ZFileInfo holds on to a positive
    // answer.
    const ZDir dir(text("sub"));
    const ZFileInfo info(text("sub"));
    EXPECT_FALSE(dir.exists());
    EXPECT_FALSE(info.exists());
    ASSERT_EQ(mkdir("sub", 0755), 0);
    EXPECT_TRUE(dir.exists());
    EXPECT_TRUE(info.exists()); // a failed query was not kept
    ASSERT_EQ(rmdir("sub"), 0);
    EXPECT_FALSE(dir.exists());
    EXPECT_TRUE(info.exists()); // a learnt fact is kept

    EXPECT_FALSE(ZDir(text("f")).exists()); // not a directory
    EXPECT_TRUE(ZDir(text("a")).exists(text("b")));
    EXPECT_TRUE(ZDir(text(".")).exists(text("f")));
    // The name is looked up inside "a", not in the working directory where "f" lies. The absolute
    // name in the next check ignores "a".
    EXPECT_FALSE(ZDir(text("a")).exists(text("f")));
    EXPECT_TRUE(ZDir(text("a")).exists(text(tmp / "f")));

    testing::internal::CaptureStderr();
    // A null name is refused with a warning and does not stand for the directory itself.
    EXPECT_FALSE(ZDir(text("a")).exists(ZString()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZDir::exists: Empty or null file name\n");
}

TEST_F(ZDirFs, MakePath)
{
    const ZDir dir(text("a"));
    // The missing parents "x" and "x/y" are made as well, and the name is taken relative to "a";
    // stat() sees the result from the working directory as "a/x/y/z".
    EXPECT_TRUE(dir.mkpath(text("x/y/z")));
    struct stat st;
    EXPECT_EQ(stat("a/x/y/z", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(dir.mkpath(text("x/y/z"))); // already there
    // An absolute name does not depend on the directory of the object.
    EXPECT_TRUE(dir.mkpath(text(tmp / "abs/p")));
    EXPECT_EQ(stat("abs/p", &st), 0);
    // A file in the way, as the folder itself or above it, says so.
    for (const char *name : { "f", "f/sub" }) {
        // Cleared so that a value left by an earlier call cannot satisfy the check.
        errno = 0;
        EXPECT_FALSE(ZDir(text(".")).mkpath(text(name))) << name;
        // For "f" itself a plain mkdir() would report EEXIST; mkpath() has to give ENOTDIR in both
        // cases.
        EXPECT_EQ(errno, ENOTDIR) << name;
    }

    testing::internal::CaptureStderr();
    EXPECT_FALSE(dir.mkpath(ZString()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZDir::mkpath: Empty or null file name\n");
}

TEST_F(ZDirFs, AbsolutePathIsFixedOnFirstUse)
{
    const std::string cwd = tmp.path();
    const ZDir dir(text("a/../a/b"));
    const ZDir dot;
    // This first call resolves the path against the working directory and must therefore come
    // before the chdir() below. The result is cleaned, while the path given was not.
    EXPECT_EQ(str(dir.absolutePath()), cwd + "/a/b");
    EXPECT_EQ(str(dot.absolutePath()), cwd);
    EXPECT_EQ(str(dir.absoluteFilePath(text("x"))), cwd + "/a/b/x");
    // From a/b the file "f" lies two levels up, and both sides are compared as absolute paths.
    EXPECT_EQ(str(dir.relativeFilePath(text(cwd + "/f"))), "../../f");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(str(dir.absolutePath()), cwd + "/a/b");
    // A new value resolves against the new working directory, although the older one still answers
    // with its first result.
    EXPECT_EQ(str(ZDir(text("a")).absolutePath()), "/a");
    // An absolute path is cleaned without regard to the working directory, and it does not have to
    // exist.
    EXPECT_EQ(str(ZDir(text("/u/./v")).absolutePath()), "/u/v");
}

TEST_F(ZDirFs, ProcessDirectories)
{
    // This needs the temporary path to be spelled as the system reports it, with no symbolic link
    // in it.
    EXPECT_EQ(str(ZDir::currentPath()), tmp.path());
    // A relative path is taken from the present working directory; TearDown() undoes the change
    // afterwards.
    EXPECT_TRUE(ZDir::setCurrent(text("a/b")));
    EXPECT_EQ(str(ZDir::currentPath()), tmp / "a/b");
    EXPECT_FALSE(ZDir::setCurrent(text("missing")));
    EXPECT_EQ(str(ZDir::rootPath()), "/");
    // The home and temporary directories depend on the environment, so the check asks merely that
    // they are not empty.
    EXPECT_FALSE(ZDir::homePath().isEmpty());
    EXPECT_FALSE(ZDir::tempPath().isEmpty());
}

} // namespace
