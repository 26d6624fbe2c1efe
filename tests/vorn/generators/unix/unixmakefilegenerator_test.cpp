// The Unix generator's set-up: the variables a bound project ends up with, path
// escaping for make, and the precompiled-header outputs among the dependencies of
// sources.
#include "../generatortesttools.h"

#include "generators/unix/unixmakefilegenerator.h"

#include <stdlib.h>

namespace {

// Exposes the flag the set-up sets for the writers.
class UnixGenerator : public UnixMakefileGenerator
{
public:
    using UnixMakefileGenerator::compilerWritesDeps;
};

// Answers no to precompiled headers, as the Xcode generator does.
class NoPchGenerator : public UnixGenerator
{
public:
    bool usesPrecompiledHeaders() override { return false; }
};

class UnixSetUpTest : public GeneratorTest
{
protected:
    UnixGenerator *unix(const std::string &text) { return bind<UnixGenerator>(text, true); }
};

TEST_F(UnixSetUpTest, EscapesBlanksAndTabsOnly)
{
    UnixGenerator *generator = unix("TARGET = t\n");
    const struct
    {
        const char *path;
        const char *escaped;
    } cases[] = {
        { "my dir/a b.c", "my\\ dir/a\\ b.c" },
        { "", "" },
        { "tab\there", "tab\\\there" },
        { "$(DIR)/#x\"y'\\z", "$(DIR)/#x\"y'\\z" },
        { "a  b", "a\\ \\ b" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStd(generator->escapeFilePath(fromStd(c.path))), c.escaped) << c.path;
    // The base's value and dependency forms reach the override.
    EXPECT_EQ(toStd(generator->escapeFilePath(ProString("a b"))), "a\\ b");
    EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd("a b"))), "a\\ b");
    EXPECT_EQ(toStd(generator->fixLibFlag(ProString("-L/my libs"))), "-L/my\\ libs");
}

TEST_F(UnixSetUpTest, EscapeDebugMessageOnlyForNonEmptyPaths)
{
    UnixGenerator *generator = unix("TARGET = t\n");
    Option::debugLevel = 2;
    EXPECT_EQ(capturedStderr([&] { generator->escapeFilePath(fromStd("a b")); }),
        "DEBUG 2: EscapeFilePath: a b -> a\\ b\n");
    EXPECT_EQ(capturedStderr([&] { generator->escapeFilePath(ZString()); }), "");
    Option::debugLevel = 1;
    EXPECT_EQ(capturedStderr([&] { generator->escapeFilePath(fromStd("a b")); }), "");
}

// GNU make reads an escaped path as one target name, blanks and all.
TEST_F(UnixSetUpTest, EscapedPathIsOneMakeTarget)
{
    if (system("make --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "make is not installed";
    UnixGenerator *generator = unix("TARGET = t\n");
    const std::string target = toStd(generator->escapeFilePath(fromStd("my dir/a b.c")));
    sandbox.write("Makefile", target + ":\n\t@echo \"[$@]\"\n");
    const std::string command = "make -s -C '" + sandbox.dir + "' 'my dir/a b.c' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "[my dir/a b.c]\n");
}

TEST_F(UnixSetUpTest, PrecompiledHeadersFollowConfig)
{
    EXPECT_TRUE(unix("TARGET = t\nCONFIG = precompile_header\n")->usesPrecompiledHeaders());
    EXPECT_FALSE(unix("TARGET = t\nCONFIG = precompile_headers\n")->usesPrecompiledHeaders());
    EXPECT_FALSE(bind<NoPchGenerator>("TARGET = t\nCONFIG = precompile_header\n", true)
                     ->usesPrecompiledHeaders());
}

} // namespace
