// The variable, control and message test functions: export, clear and unset
// across the frames of user functions, discard_from, eval, include and load with
// their options, system, the message family and reload_properties.
#include "evaltesttools.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlBuiltins, ReloadPropertiesRefillsTheStoreWhateverTheArguments)
{
    EvalHarness harness;
    EXPECT_EQ(harness.run("reload_properties(): R += a\nreload_properties(x, y): R += b\n"),
        VornEvaluator::ReturnTrue);
    EXPECT_EQ(harness.dump("R"), "R=a|b");
    EXPECT_EQ(harness.properties.reloads, 2);
    EXPECT_EQ(harness.messages(), "");
}

} // namespace
