#include "generators/depfilename.h"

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
