// The cached working directory: refreshed from the system by a change that
// succeeds, left as it was by one that fails.
#include "workingdirectory.h"

#include "../stdtext.h"
#include "vornprogram.h"

#include <gtest/gtest.h>

namespace {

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
