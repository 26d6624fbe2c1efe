// SubprojectScope in the test process: what it gives back when it closes (the
// output directory, the build file's name, the run mode, and the working
// directory only when it entered one), nested scopes, and an open build file.
#include "subprojectscope.h"

#include "option.h"
#include "vornprogram.h"

#include <gtest/gtest.h>

namespace {

std::string toStd(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

ZString fromStd(const std::string &text)
{
    return ZString::fromLatin1(text.c_str(), int(text.size()));
}

class SubprojectScopeTest : public ::testing::Test
{
protected:
    SubprojectScopeTest() : saved(Option::save()), startDir(currentDirectory())
    {
        sandbox.makeDirs("top/sub/deeper");
        setCurrentDirectory(fromStd(sandbox.dir + "/top"));
        Option::outputDir = fromStd(sandbox.dir + "/build");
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
        return toStd(currentDirectory()) + " | " + toStd(Option::outputDir) + " | "
            + toStd(Option::outputFile.fileName()) + " | " + std::to_string(Option::runMode);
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
            EXPECT_EQ(toStd(scope.savedDirectory()), sandbox.dir + "/top") << c.name;
            EXPECT_EQ(toStd(scope.savedOutputDir()), sandbox.dir + "/build") << c.name;
            if (c.enter) {
                const std::string target = sandbox.dir + "/" + c.enter;
                EXPECT_EQ(scope.enterDirectory(fromStd(target)), c.entered) << c.name;
                EXPECT_EQ(toStd(currentDirectory()), c.entered ? target : sandbox.dir + "/top")
                    << c.name;
            }
            Option::outputDir = fromStd(sandbox.dir + "/build/sub");
            Option::setOutputFileName(ZString());
            Option::runMode = Option::ModeUnset;
        }
        EXPECT_EQ(state(), before) << c.name;
    }
}

TEST_F(SubprojectScopeTest, NestedScopesGiveBackTheirOwnStart)
{
    SubprojectScope outer;
    ASSERT_TRUE(outer.enterDirectory(fromStd(sandbox.dir + "/top/sub")));
    Option::outputDir = fromStd(sandbox.dir + "/build/sub");
    Option::setOutputFileName(ZString());
    const std::string inSub = state();
    {
        SubprojectScope inner;
        EXPECT_EQ(toStd(inner.savedDirectory()), sandbox.dir + "/top/sub");
        ASSERT_TRUE(inner.enterDirectory(fromStd(sandbox.dir + "/top/sub/deeper")));
        Option::outputDir = fromStd(sandbox.dir + "/build/sub/deeper");
        Option::setOutputFileName(ZString(ZLatin1String("Makefile.deeper")));
    }
    EXPECT_EQ(state(), inSub);
}

TEST_F(SubprojectScopeTest, OpenBuildFile)
{
    // A file being written when the scope opens stays open when the name is the
    // same at the end; one a sub-project opened under another name is closed (and
    // so put in place) to give the name back.
    const ZString topFile = fromStd(sandbox.dir + "/top/Makefile");
    Option::outputFile.setFileName(topFile);
    ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly));
    {
        SubprojectScope scope;
        Option::outputDir = fromStd(sandbox.dir + "/elsewhere");
    }
    EXPECT_TRUE(Option::outputFile.isOpen());
    Option::outputFile.close();

    Option::outputFile.setFileName(ZString(ZLatin1String("Makefile.top")));
    {
        SubprojectScope scope;
        Option::outputFile.setFileName(fromStd(sandbox.dir + "/top/sub/Makefile"));
        ASSERT_TRUE(Option::outputFile.open(ZIODevice::WriteOnly));
    }
    EXPECT_FALSE(Option::outputFile.isOpen());
    EXPECT_EQ(toStd(Option::outputFile.fileName()), "Makefile.top");
    EXPECT_TRUE(sandbox.exists("top/sub/Makefile"));
}

} // namespace
