// The cached working directory: refreshed from the system by a change that
// succeeds, left as it was by one that fails.
#include "workingdirectory.h"

#include "vornprogram.h"

#include <gtest/gtest.h>

namespace {

std::string toStd(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

ZString fromStd(const std::string &text)
{
    return ZString::fromLatin1(text.c_str(), int(text.size()));
}

TEST(WorkingDirectory, SetCurrentDirectoryRefreshesOnlyOnSuccess)
{
    VornSandbox sandbox;
    const ZString start = currentDirectory();
    // The cache takes the system's canonical form, not the text given.
    ASSERT_TRUE(setCurrentDirectory(fromStd(sandbox.dir + "/../work/.")));
    EXPECT_EQ(toStd(currentDirectory()), sandbox.dir);
    EXPECT_FALSE(setCurrentDirectory(fromStd(sandbox.dir + "/missing")));
    EXPECT_EQ(toStd(currentDirectory()), sandbox.dir);
    ASSERT_TRUE(setCurrentDirectory(start));
}

} // namespace
