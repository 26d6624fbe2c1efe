#include "generators/depfilename.h"

#include "option.h"

#include "zbytearray.h"
#include "zdir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

std::string text(const ZString &s)
{
    const ZByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

ZString str(const char *s)
{
    return ZString::fromLatin1(s);
}

TEST(DepFileName, GivenAndLocalNames)
{
    setenv("VORN_DEPFILENAME_TEST", "/env/dir", 1);
    struct Case
    {
        const char *text;
        const char *given;
        const char *local; // null: not checked
    };
    const Case cases[] = {
        { "a.h", "a.h", "a.h" },
        { "\"a.h\"", "a.h", "a.h" },
        { "\"a.h", "\"a.h", "\"a.h" }, // only a leading quote: unchanged
        { "\"", "\"", nullptr }, // its local form is the path fixer's business
        { "\"\"", "", "" },
        { "./src/../inc//a.h", "./src/../inc//a.h", "inc/a.h" },
        { "dir\\sub\\a.h", "dir\\sub\\a.h", "dir/sub/a.h" },
        { "$(VORN_DEPFILENAME_TEST)/x/../a.h", "$(VORN_DEPFILENAME_TEST)/x/../a.h",
            "/env/dir/a.h" },
    };
    for (const Case &c : cases) {
        const DepFileName name(str(c.text));
        EXPECT_FALSE(name.isNull()) << c.text;
        EXPECT_EQ(text(name.givenName()), c.given) << c.text;
        if (c.local) {
            EXPECT_EQ(text(name.local()), c.local) << c.text;
        }
    }
    unsetenv("VORN_DEPFILENAME_TEST");
}

// The name of a file found on disk keeps its make references in its local form,
// and its copies share it; the same text given plainly has them expanded.
TEST(DepFileName, FoundNamesKeepTheirReferences)
{
    setenv("VORN_DEPFILENAME_TEST", "/env/dir", 1);
    const ZString text = str("src/./x$(VORN_DEPFILENAME_TEST)y\\a.h");
    const DepFileName found = DepFileName::keepingReferences(text);
    const DepFileName copy = found;
    EXPECT_TRUE(copy.keepsReferences());
    EXPECT_EQ(::text(copy.local()), "src/x$(VORN_DEPFILENAME_TEST)y/a.h");
    EXPECT_FALSE(copy.isPlainLocal());
    EXPECT_FALSE(DepFileName(text).keepsReferences());
    EXPECT_EQ(::text(DepFileName(text).local()), "src/x/env/diry/a.h");
    unsetenv("VORN_DEPFILENAME_TEST");
}

// The local name must be what the path fixer makes of the given name, whichever
// way it is worked out: plain paths, clean or not, and texts with the characters
// that the fixer's expansion, separator change and quote removal act on.
TEST(DepFileName, LocalNameIsTheFixedPath)
{
    setenv("VORN_DEPFILENAME_TEST", "/env/dir", 1);
    const char *const texts[] = { "a.h", "/abs/dir/a.h", "../../up/a.h", "./a.h", "a/./b.h",
        "a//b.h", "a/b/", "/", "", "/a/b", "../a/./b", "../../a/b.h", "a/../b", ".", "..", "../..",
        "a/..", "/..", "x/../../y.h", "//a", "dir\\a.h", "\\", "'a.h'", "'", "\"a.h", "a\"b",
        "$(VORN_DEPFILENAME_TEST)/a.h", "$(VORN_DEPFILENAME_TEST_UNSET)a.h", "$a.h", "a$(b",
        "caf\xe9/a.h" };
    for (const char *text : texts) {
        const ZString given = str(text);
        const ZString fixed = Option::fixPathString(given,
            Option::FixPathExpandEnvVars | Option::FixPathClean
                | Option::FixPathToNormalSeparators);
        EXPECT_EQ(::text(DepFileName(given).local()), ::text(fixed)) << text;
    }
    unsetenv("VORN_DEPFILENAME_TEST");
}

// Without the characters the fixer acts on, the local form is the cleaned path:
// every text of up to seven units of "/", "." and "a", against ZDir::cleanPath.
TEST(DepFileName, PlainTextsAreCleanedAsByZDir)
{
    const char alphabet[] = { '/', '.', 'a' };
    std::string text;
    int failures = 0;
    for (int length = 0; length <= 7 && failures < 10; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i)
            combinations *= 3;
        for (int n = 0; n < combinations && failures < 10; ++n) {
            text.clear();
            for (int i = 0, rest = n; i < length; ++i, rest /= 3)
                text += alphabet[rest % 3];
            const ZString given = str(text.c_str());
            const std::string local = ::text(DepFileName::localForm(given));
            const std::string cleaned = ::text(ZDir::cleanPath(given));
            EXPECT_EQ(local, cleaned) << "\"" << text << "\"";
            failures += local != cleaned;
        }
    }
}

// A joined name's local form is taken as the joined text: it must be what the
// full working out gives for every directory that claims to join plainly, and
// the usual directories (relative, climbing, absolute) must claim it.
TEST(DepFileName, JoinedNamesAreTheirOwnLocalForm)
{
    const char *const dirs[]
        = { "a", "a/b", "..", "../..", "../a", "/", "/abs", "/abs/dir", ".", "./a", "a/.", "a/..",
              "a/", "a//b", "", "$(HOME)", "$a", "a\\b", "'a'", "\"a\"", "/..", "caf\xe9" };
    const char *const names[]
        = { "x.h", "sub/x.h", "a.b.c", "..x", ".x", "x.", "", ".", "..", "../x.h", "./x.h",
              "sub/../x.h", "sub//x.h", "sub/", "/x.h", "$x.h", "x\\y.h", "'x.h'", "\"x.h\"" };
    for (const char *dir : dirs) {
        for (const char *name : names) {
            if (!DepFileName::joinsPlainly(str(dir)) || !DepFileName::isPlainRelative(str(name)))
                continue;
            const DepFileName joined = DepFileName::joined(str(dir), str(name));
            const DepFileName worked(str(dir) + ZChar('/') + str(name));
            EXPECT_EQ(text(joined.givenName()), text(worked.givenName())) << dir << " + " << name;
            EXPECT_EQ(text(joined.local()), text(worked.local())) << dir << " + " << name;
        }
    }
    for (const char *dir : { "a", "a/b", "..", "../..", "../a", "/abs/dir", "caf\xe9" })
        EXPECT_TRUE(DepFileName::joinsPlainly(str(dir))) << dir;
    for (const char *dir : { "", "/", ".", "a/", "a/.", "a//b", "$(HOME)", "a\\b" })
        EXPECT_FALSE(DepFileName::joinsPlainly(str(dir))) << dir;
    for (const char *name : { "x.h", "sub/x.h", "..x", ".x" })
        EXPECT_TRUE(DepFileName::isPlainRelative(str(name))) << name;
    for (const char *name : { "", ".", "..", "../x.h", "sub/", "/x.h", "$x.h", "'x.h'" })
        EXPECT_FALSE(DepFileName::isPlainRelative(str(name))) << name;
}

// The join by dropping segments must be the cleaned join wherever it answers:
// absolute directories of up to three segments (and others it must refuse), and
// every path of up to four segments over "..", ".", "", names and a backslash.
TEST(DepFileName, JoinedCleanIsTheCleanedJoin)
{
    const char *const dirs[]
        = { "/a", "/a/b", "/a/b/c", "/", "a", "a/b", "/a/", "/a/./b", "/a/../b", "/$x", "" };
    const char *const segments[] = { "..", ".", "", "x", "y.h", "z\\w" };
    std::vector<std::string> paths;
    std::vector<std::string> level = { "" };
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string &path : level) {
            for (const char *segment : segments)
                longer.push_back(length == 1 ? std::string(segment) : path + "/" + segment);
        }
        paths.insert(paths.end(), longer.begin(), longer.end());
        level = longer;
    }
    int answered = 0;
    for (const char *dir : dirs) {
        // One text for all paths: after the first, what was kept of it answers.
        const ZString base = str(dir);
        for (const std::string &path : paths) {
            ZString joined;
            if (!DepFileName::joinedClean(base, str(path.c_str()), &joined))
                continue;
            ++answered;
            EXPECT_EQ(text(joined), text(ZDir::cleanPath(base + ZChar('/') + str(path.c_str()))))
                << dir << " + " << path;
        }
    }
    // The usual shapes are answered, not left to the full cleaning.
    EXPECT_GT(answered, 100);
    ZString joined;
    EXPECT_TRUE(DepFileName::joinedClean(str("/a/b/c"), str("../../x/y.h"), &joined));
    EXPECT_EQ(text(joined), "/a/x/y.h");
    EXPECT_TRUE(DepFileName::joinedClean(str("/a/b"), str("../../y.h"), &joined));
    EXPECT_EQ(text(joined), "/y.h");
    EXPECT_FALSE(DepFileName::joinedClean(str("/a/b"), str("../../../y.h"), &joined));
    for (const char *dir : { "/", "a/b", "/a/", "/$x" })
        EXPECT_FALSE(DepFileName::joinedClean(str(dir), str("y.h"), &joined)) << dir;
}

TEST(DepFileName, NullName)
{
    const DepFileName null { ZString() };
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.givenName().isNull());
    EXPECT_TRUE(null.local().isNull());
    EXPECT_TRUE(DepFileName().isNull());
    EXPECT_FALSE(DepFileName(str("")).isNull());
}

} // namespace
