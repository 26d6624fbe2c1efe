// Feature lookups through the real program: a lookup made once is remembered for
// the projects that share a base environment, while the file system stays as the
// run found it.
#include "../generators/externaltools.h"
#include "../vornprogram.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Project a looks for the feature gen before it writes gen.prf into a folder of
// VORNFEATURES; project b, read after it in the same run, names gen in CONFIG and
// is built with what the feature adds (its source fails without the define).
TEST(FeatureLookups, AFeatureWrittenDuringTheRunIsFoundByTheNextProject)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    VornSandbox sandbox;
    sandbox.makeDirs("features");
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = a b\n");
    sandbox.write("a/a.pro",
        "TEMPLATE = app\nSOURCES = m.c\nload(gen, true)\nGEN_TEXT = \"DEFINES += FROM_GEN\"\n"
        "write_file($$PWD/../features/gen.prf, GEN_TEXT)\n");
    sandbox.write("a/m.c", "int main(void) { return 0; }\n");
    sandbox.write("b/b.pro", "TEMPLATE = app\nSOURCES = m.c\nCONFIG += gen\n");
    sandbox.write("b/m.c",
        "#ifndef FROM_GEN\n#error gen.prf was not read\n#endif\n"
        "int main(void) { return 0; }\n");

    const VornRun run = sandbox.run(
        { "-nocache", "-r", "top.pro" }, { { "VORNFEATURES", sandbox.dir + "/features" } });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string output;
    EXPECT_TRUE(commandOutput("cd '" + sandbox.dir + "/b' && make 2>&1", &output)) << output;
}

} // namespace
