#include "generators/depfilename.h"

#include "option.h"

#include "zbytearray.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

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
