// The wine runner the Windows makefile tests judge command lines with: the two sets
// of rules it offers really are the interpreter's, which the tests of "%" in file
// names rely on.
#include <gtest/gtest.h>

#include "../../vornprogram.h"
#include "winecmd.h"

namespace {

TEST(WineCmd, CommandLineAndBatchRulesOfThePercentSign)
{
    const std::string reason = winecmd::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    VornSandbox sandbox;
    const struct
    {
        const char *line;
        const char *commandLine; // what "cmd /c LINE" prints
        const char *batch; // what a batch file of the line prints
    } cases[] = {
        { "echo a%OS%b", "aWindows_NTb\n", "aWindows_NTb\n" },
        { "echo a%%b", "a%%b\n", "a%b\n" },
        { "echo a%VORN_UNSET_NAME%b", "a%VORN_UNSET_NAME%b\n", "ab\n" },
        { "echo \"a%OS%b\"", "\"aWindows_NTb\"\n", "\"aWindows_NTb\"\n" },
    };
    for (const auto &row : cases) {
        const winecmd::Result direct = winecmd::runLine(sandbox.dir, row.line);
        EXPECT_EQ(direct.exitCode, 0) << row.line;
        EXPECT_EQ(direct.output, row.commandLine) << row.line;
        const winecmd::Result batch = winecmd::runBatchLine(sandbox.dir, row.line);
        EXPECT_EQ(batch.exitCode, 0) << row.line;
        EXPECT_EQ(batch.output, row.batch) << row.line;
    }
    // The exit code of the command comes back; the folder is the command's own.
    sandbox.write("here.txt", "");
    EXPECT_EQ(winecmd::runLine(sandbox.dir, "if exist here.txt exit 3").exitCode, 3);
    EXPECT_EQ(winecmd::runBatchLine(sandbox.dir, "if exist here.txt exit 4").exitCode, 4);
}

} // namespace
