// SubprojectScope in the test process: what it gives back when it closes (the
// output directory, the build file's name, the run mode, and the working
// directory only when it entered one), nested scopes, and an open build file.
#include "subprojectscope.h"

#include "option.h"
#include "vornprogram.h"
#include "workingdirectory.h"

#include "../corelib/io/fstestutil.h"

#include <gtest/gtest.h>

namespace {

class SubprojectScopeTest : public ::testing::Test
{
protected:
    SubprojectScopeTest() : saved(Option::save()), startDir(currentDirectory())
    {
        sandbox.makeDirs("top/sub/deeper");
        setCurrentDirectory(fstest::text(sandbox.dir + "/top"));
        Option::outputDir = fstest::text(sandbox.dir + "/build");
        Option::outputFile.setFileName(ZString(ZLatin1String("Makefile.top")));
        Option::runMode = Option::GenerateMakefile;
    }
    ~SubprojectScopeTest() override
    {
        setCurrentDirectory(startDir);
        Option::restore(saved);
    }

    // The four values a scope looks after, as one line.
    static std::string state()
    {
        return fstest::str(currentDirectory()) + " | " + fstest::str(Option::outputDir) + " | "
            + fstest::str(Option::outputFile.fileName()) + " | " + std::to_string(Option::runMode);
    }

    VornSandbox sandbox;
    const Option::State saved;
    const ZString startDir;
};

TEST_F(SubprojectScopeTest, GivesBackWhatTheWorkChanged)
{
    const struct
    {
        const char *name;
        const char *enter; // below the sandbox; null for none
        bool entered;
    } cases[] = {
        { "without entering", nullptr, false },
        { "entering a directory", "top/sub", true },
        { "a directory that is missing", "top/missing", false },
    };
    for (const auto &c : cases) {
        const std::string before = state();
        {
            SubprojectScope scope;
            EXPECT_EQ(fstest::str(scope.savedDirectory()), sandbox.dir + "/top") << c.name;
            EXPECT_EQ(fstest::str(scope.savedOutputDir()), sandbox.dir + "/build") << c.name;
            if (c.enter) {
                const std::string target = sandbox.dir + "/" + c.enter;
                EXPECT_EQ(scope.enterDirectory(fstest::text(target)), c.entered) << c.name;
                EXPECT_EQ(
                    fstest::str(currentDirectory()), c.entered ? target : sandbox.dir + "/top")
                    << c.name;
            }
            Option::outputDir = fstest::text(sandbox.dir + "/build/sub");
            Option::setOutputFileName(ZString());
            Option::runMode = Option::ModeUnset;
        }
        EXPECT_EQ(state(), before) << c.name;
    }
}

TEST_F(SubprojectScopeTest, NestedScopesGiveBackTheirOwnStart)
{
    SubprojectScope outer;
    ASSERT_TRUE(outer.enterDirectory(fstest::text(sandbox.dir + "/top/sub")));
    Option::outputDir = fstest::text(sandbox.dir + "/build/sub");
    Option::setOutputFileName(ZString());
    const std::string inSub = state();
    {
        SubprojectScope inner;
        EXPECT_EQ(fstest::str(inner.savedDirectory()), sandbox.dir + "/top/sub");
        ASSERT_TRUE(inner.enterDirectory(fstest::text(sandbox.dir + "/top/sub/deeper")));
        Option::outputDir = fstest::text(sandbox.dir + "/build/sub/deeper");
        Option::setOutputFileName(ZString(ZLatin1String("Makefile.deeper")));
    }
    EXPECT_EQ(state(), inSub);
}

TEST_F(SubprojectScopeTest, OpenBuildFile)
{
    // A file being written when the scope opens stays open when the name is the
    // same at the end; one a sub-project opened under another name is closed (and
    // so put in place) to give the name back.
    const ZString topFile = fstest::text(sandbox.dir + "/top/Makefile");
    Option::outputFile.setFileName(topFile);
    ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly));
    {
        SubprojectScope scope;
        Option::outputDir = fstest::text(sandbox.dir + "/elsewhere");
    }
    EXPECT_TRUE(Option::outputFile.isOpen());
    Option::outputFile.close();

    Option::outputFile.setFileName(ZString(ZLatin1String("Makefile.top")));
    {
        SubprojectScope scope;
        Option::outputFile.setFileName(fstest::text(sandbox.dir + "/top/sub/Makefile"));
        ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly));
    }
    EXPECT_FALSE(Option::outputFile.isOpen());
    EXPECT_EQ(fstest::str(Option::outputFile.fileName()), "Makefile.top");
    EXPECT_TRUE(sandbox.exists("top/sub/Makefile"));
}

} // namespace
