// The parsed files of a run, through the real program: a file that was missing
// when an early project looked for it is read by the projects after the run
// made it, also where a link that led nowhere stood in its place.
#include "../generators/externaltools.h"
#include "../generators/freshrun.h"
#include "../vornprogram.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

// Project a includes link.pri, a link to a file not made yet; project b makes the
// link's target; project c includes link.pri as well and is built with what it
// sets (its source fails without the define), as a fresh run of c writes it.
TEST(ProFileCacheProgram, AFileBehindALinkThatLedNowhereIsReadOnceALaterProjectMakesIt)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    VornSandbox sandbox;
    ASSERT_EQ(symlink("gen/real.pri", (sandbox.dir + "/link.pri").c_str()), 0);
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = a b c\n");
    sandbox.write("a/a.pro", "TEMPLATE = aux\ninclude(../link.pri, , true)\n");
    sandbox.write("b/b.pro",
        "TEMPLATE = aux\nmkpath($$PWD/../gen)\nLINES = \"DEFINES += FROM_PRI\"\n"
        "write_file($$PWD/../gen/real.pri, LINES)\n");
    sandbox.write("c/c.pro", "SOURCES = m.c\ninclude(../link.pri, , true)\n");
    sandbox.write("c/m.c",
        "#ifndef FROM_PRI\n#error link.pri was not read\n#endif\n"
        "int main(void) { return 0; }\n");
    const VornRun run = sandbox.run({ "-nocache", "-r", "top.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(differenceFromAFreshRun(sandbox, "c", "c/c.pro", { "-nocache" }), "");
    std::string output;
    EXPECT_TRUE(commandOutput("cd '" + sandbox.dir + "/c' && make 2>&1", &output)) << output;
}

} // namespace
