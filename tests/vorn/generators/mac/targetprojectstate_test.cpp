// The hand-over between the sections of the Xcode application and library
// writer: the levels of the configurations and the default configuration chosen
// from the configurations written. (projectbuildermakefilegenerator_closure_test.cpp
// checks the lists written from it.)
#include "generators/mac/targetprojectstate.h"

#include "../../../corelib/io/fstestutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fstest::str;

TEST(TargetProjectState, LevelsAreProjectThenTarget)
{
    const TargetProjectState state;
    ASSERT_EQ(state.configGroups().size(), 2);
    EXPECT_EQ(str(state.configGroups().at(0).toZString()), "PROJECT");
    EXPECT_EQ(str(state.configGroups().at(1).toZString()), "TARGET");
    EXPECT_TRUE(state.defaultConfigName().isEmpty());
}

TEST(TargetProjectState, DefaultIsTheLastConfigurationOfTheProjectsKind)
{
    const struct
    {
        bool debugBuild;
        const char *written; // the configurations in order, "+" marking release ones
        const char *expected;
    } cases[] = {
        { true, "Debug Release+", "Debug" },
        { false, "Debug Release+", "Release" },
        { true, "Release+ Debug", "Debug" },
        { false, "Release+ Debug", "Release" },
        // None of the project's kind: no default.
        { true, "Release+", "" },
        { false, "Debug", "" },
        // Two of the kind: the later one.
        { true, "Debug Profile Release+", "Profile" },
    };
    for (const auto &c : cases) {
        TargetProjectState state;
        std::string written = c.written;
        size_t from = 0;
        while (from < written.size()) {
            size_t end = written.find(' ', from);
            if (end == std::string::npos)
                end = written.size();
            std::string name = written.substr(from, end - from);
            const bool release = !name.empty() && name.back() == '+';
            if (release)
                name.pop_back();
            state.configurationWritten(ZString::fromLatin1(name.c_str()), release, c.debugBuild);
            from = end + 1;
        }
        EXPECT_EQ(str(state.defaultConfigName()), c.expected) << c.debugBuild << " | " << c.written;
    }
}

} // namespace
