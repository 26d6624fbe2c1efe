/*
 * Checks through the process environment that zGetEnv tells an unset variable, which gives null,
 * from a blank one, and passes byte 0xE9 on unchanged.
 */
#include "zbytearray.h"
#include "zglobal.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

TEST(ZGetEnv, NullWhenUnsetEmptyWhenBlank)
{
    unsetenv("VORN_TEST_UNSET");
    setenv("VORN_TEST_BLANK", "", 1);
    setenv("VORN_TEST_VALUE", "v\xe9", 1);
    EXPECT_TRUE(zGetEnv("VORN_TEST_UNSET").isNull());
    EXPECT_TRUE(zGetEnv("VORN_TEST_BLANK").isEmpty());
    EXPECT_FALSE(zGetEnv("VORN_TEST_BLANK").isNull());
    EXPECT_EQ(std::string(zGetEnv("VORN_TEST_VALUE").constData()), "v\xe9");
}

} // namespace
