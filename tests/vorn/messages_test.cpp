// The tool's debug and warning output, filtered by the run's debug level and
// warning mask.
#include "messages.h"

#include "option.h"
#include "outputcapture.h"

#include <gtest/gtest.h>

namespace {

// Puts back the levels a test changes.
class MessagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedMask = Option::warningMask;
        savedDebug = Option::debugLevel;
    }
    void TearDown() override
    {
        Option::warningMask = savedMask;
        Option::debugLevel = savedDebug;
    }

    int savedMask = 0;
    int savedDebug = 0;
};

TEST_F(MessagesTest, WarningAndDebugOutputFollowTheirLevels)
{
    Option::warningMask = WarnLogic | WarnDeprecated;
    Option::debugLevel = 1;
    const std::string text = capturedStderr([] {
        warnMessage(WarnLogic, "logic %d", 1);
        warnMessage(WarnParser, "parser %d", 2);
        warnMessage(WarnDeprecated, "deprecated %s", "x");
        debugMessage(1, "level %s", "one");
        debugMessage(2, "level two");
    });
    EXPECT_EQ(text, "WARNING: logic 1\nWARNING: deprecated x\nDEBUG 1: level one\n");

    Option::warningMask = WarnNone;
    EXPECT_EQ(capturedStderr([] { warnMessage(WarnLogic, "hidden"); }), "");
}

} // namespace
