/*
 * Checks that an error number gives the same message through zErrorString and through the static
 * calls of ZSystemError, that -1 or a missing argument picks up the current errno, and that an
 * invalid scope prints a warning yet still answers "No error".
 */
#include "zsystemerror.h"

#include "zstring.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

std::string latin1(const ZString &text)
{
    return std::string(text.toLatin1().constData());
}

TEST(ZSystemError, TextsOfErrorNumbers)
{
    struct Case
    {
        int code;
        const char *text;
    };
    const Case cases[] = {
        { 2, "No such file or directory" },
        { 13, "Permission denied" },
        { 24, "Too many open files" },
        { 28, "No space left on device" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(latin1(zErrorString(c.code)), c.text);
        EXPECT_EQ(latin1(ZSystemError::stdString(c.code)), c.text);
        EXPECT_EQ(latin1(ZSystemError::string(ZSystemError::StandardLibraryError, c.code)), c.text);
        EXPECT_EQ(latin1(ZSystemError::string(ZSystemError::NativeError, c.code)), c.text);
    }
    EXPECT_TRUE(zErrorString(0).isEmpty());
    EXPECT_EQ(latin1(zErrorString(EINVAL)), strerror(EINVAL));
    EXPECT_EQ(latin1(ZSystemError::string(ZSystemError::NoError, 2)), "No error");
}

TEST(ZSystemError, MinusOneReadsErrno)
{
    // The path does not exist, so open fails and leaves ENOENT in errno, which the next line
    // reads; a call placed between them could overwrite it.
    ASSERT_LT(open("/nonexistent/vorn-test-file", O_RDONLY), 0);
    EXPECT_EQ(latin1(zErrorString(-1)), "No such file or directory");
    errno = EACCES;
    EXPECT_EQ(latin1(ZSystemError::stdString()), "Permission denied");
}

TEST(ZSystemErrorDeathTest, InvalidScopeWarns)
{
    // The child exits with 0 only if the text is right, and the anchored pattern lets stderr hold
    // nothing but the warning.
    EXPECT_EXIT(
        {
            const ZString text = ZSystemError::string(ZSystemError::ErrorScope(5), 2);
            exit(text == ZLatin1String("No error") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^invalid error scope\n$");
}

} // namespace
