// Feature lookups through the real program: a lookup made once is remembered for
// the projects that share a base environment, while the file system stays as the
// run found it, and a feature file the run writes is found by the projects after
// it wherever it lies: in a folder the run made, in a platform's sub-folder, in a
// link's target or in a sub-folder of its own.
#include "../generators/externaltools.h"
#include "../generators/freshrun.h"
#include "../vornprogram.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

// Waits until the folders have stood unchanged for more than two seconds, as
// the folders of a tree checked out or configured a while ago have: what the
// run keeps of them must hold whatever their age.
void waitUntilOlder(const std::vector<std::string> &folders)
{
    for (;;) {
        struct timespec now;
        ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
        bool old = true;
        for (const std::string &folder : folders) {
            struct stat info;
            ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
            old = old && info.st_ctim.tv_sec < now.tv_sec - 2
                && info.st_mtim.tv_sec < now.tv_sec - 2;
        }
        if (old)
            return;
        usleep(100 * 1000);
    }
}

// Project a looks for the feature gen, then makes what the case says and writes
// the feature file there; project b names the feature in CONFIG and is built
// with what it adds. Each case's b makefile is the one a fresh run writes.
TEST(FeatureLookups, AFeatureWrittenIntoAPlaceMadeOrChangedDuringTheRunIsFound)
{
    if (!haveTool("make") || !haveTool("cc") || std::string(VORN_PROGRAM_LAUNCHER).size())
        GTEST_SKIP() << "make and a native C compiler are needed";
    const struct
    {
        const char *name;
        const char *setUp; // a shell command run in the sandbox's folder first
        const char *variable; // VORNFEATURES or VORNPATH, relative to the folder
        const char *value;
        const char *folder; // where a writes gen.prf, relative to the folder
        const char *word; // the CONFIG word of b
    } cases[] = {
        // The folder of VORNFEATURES itself, made by a.
        { "made folder", "true", "VORNFEATURES", "features", "features", "gen" },
        // The platform's sub-folder of an installed features folder.
        { "platform folder", "mkdir -p tree/mkspecs/features", "VORNPATH", "tree",
            "tree/mkspecs/features/unix", "gen" },
        // The target of a link that VORNFEATURES names.
        { "link target", "ln -s target link", "VORNFEATURES", "link", "target", "gen" },
        // A sub-folder of a features folder, both there before, named in CONFIG.
        { "sub-folder", "mkdir -p features/sub", "VORNFEATURES", "features", "features/sub",
            "sub/gen" },
    };
    std::vector<std::unique_ptr<VornSandbox>> sandboxes;
    std::vector<std::string> folders;
    for (const auto &c : cases) {
        sandboxes.emplace_back(new VornSandbox);
        const VornSandbox &sandbox = *sandboxes.back();
        std::string output;
        ASSERT_TRUE(commandOutput("cd '" + sandbox.dir + "' && " + c.setUp + " 2>&1", &output))
            << c.name << ": " << output;
        sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = a b\n");
        sandbox.write("a/a.pro",
            std::string("TEMPLATE = aux\nload(") + c.word
                + ", true)\nGEN_TEXT = \"DEFINES += FROM_GEN\"\nmkpath($$PWD/../" + c.folder
                + ")\nwrite_file($$PWD/../" + c.folder + "/gen.prf, GEN_TEXT)\n");
        sandbox.write("b/b.pro", std::string("SOURCES = m.c\nCONFIG += ") + c.word + "\n");
        sandbox.write("b/m.c",
            "#ifndef FROM_GEN\n#error gen.prf was not read\n#endif\n"
            "int main(void) { return 0; }\n");
        for (const char *folder :
            { "", "/a", "/b", "/features", "/features/sub", "/tree/mkspecs/features" }) {
            struct stat info;
            if (stat((sandbox.dir + folder).c_str(), &info) == 0)
                folders.push_back(sandbox.dir + folder);
        }
    }
    waitUntilOlder(folders);
    for (size_t i = 0; i < sandboxes.size(); ++i) {
        const auto &c = cases[i];
        const VornSandbox &sandbox = *sandboxes[i];
        const std::map<std::string, std::string> env
            = { { c.variable, sandbox.dir + "/" + c.value } };
        const VornRun run = sandbox.run({ "-nocache", "-r", "top.pro" }, env);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(differenceFromAFreshRun(sandbox, "b", "b/b.pro", { "-nocache" }, env), "")
            << c.name;
        std::string output;
        EXPECT_TRUE(commandOutput("cd '" + sandbox.dir + "/b' && make 2>&1", &output))
            << c.name << ": " << output;
    }
}

} // namespace
