// PathFixer on its own, bound to projects read in a sandbox: the local forms a
// caller already knows, Windows drive letters, the frozen context of the
// dependency scans, the project directory's form, and fixers of two projects
// side by side. (makefilegenerator_paths_test.cpp checks the routes through
// the generator's fixifyPath.)
#include "generatortesttools.h"

#include "generators/depfilename.h"
#include "generators/foundfilenames.h"
#include "generators/pathfixer.h"
#include "runcaches.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class PathFixerTest : public GeneratorTest
{
protected:
    // A fixer bound to a project in src/app of the sandbox; the output directory
    // is given relative to the sandbox.
    PathFixer &fixer(const std::string &outputDir, bool windowsTarget = false,
        const std::string &projectDir = "src/app")
    {
        enter(projectDir, outputDir);
        sandbox.makeDirs(outputDir);
        fixers.emplace_back(new PathFixer);
        fixers.back()->bind(read("TARGET = t\n"), windowsTarget);
        return *fixers.back();
    }

    // "$S" at the start stands for the sandbox.
    std::string inSandbox(const std::string &text) const
    {
        return text.compare(0, 2, "$S") == 0 ? sandbox.dir + text.substr(2) : text;
    }

    std::string fix(PathFixer &fixer, const std::string &path, int flags)
    {
        return toStd(fixer.fix(fromStd(path), nullptr, flags, true));
    }

    std::vector<std::unique_ptr<PathFixer>> fixers;
};

const int D = PathFixer::Default;
const int B = PathFixer::FromBuildDir;
const int S = PathFixer::ToSourceDir;
const int A = PathFixer::Absolute;

// A caller that knows the name's local form (the dependency scanner) gets the
// same result as one that does not, and a result reported plain is its own
// local form.
TEST_F(PathFixerTest, KnownLocalFormsGiveTheSameResult)
{
    const struct
    {
        const char *outputDir; // relative to the sandbox
        const char *path;
        int flags;
        const char *expected;
        bool plain;
    } cases[] = {
        { "src/app", "main.cpp", D, "main.cpp", true },
        { "src/app", "sub/x.cpp", D, "sub/x.cpp", true },
        { "src/app", "./sub/../main.cpp", D, "main.cpp", false },
        { "src/app/build", "main.cpp", D, "../main.cpp", true },
        { "src/app/build", "sub/../main.cpp", D, "../main.cpp", false },
        { "src/app/build", "sub\\x.cpp", D, "../sub/x.cpp", false },
        { "src/app/build", "obj/a.o", B | S, "build/obj/a.o", true },
        { "build/app", "main.cpp", D, "../../src/app/main.cpp", true },
        // The destination itself is "." and never plain; an absolute input or
        // result is never reported plain either.
        { "src/app/build", "$S/src/app/build", D, ".", false },
        { "src/app/build", "..", B | S, ".", false },
        { "build/app", "$S/src/app/m.cpp", D, "../../src/app/m.cpp", false },
        { "src/app/build", "main.cpp", A, "$S/src/app/main.cpp", false },
    };
    for (const auto &c : cases) {
        PathFixer &pathFixer = fixer(c.outputDir);
        const ZString path = fromStd(inSandbox(c.path));
        const std::string expected = inSandbox(c.expected);
        const DepFileName known(path);
        bool plain = !c.plain;
        const ZString withKnown = pathFixer.fix(path, &known, c.flags, true, &plain);
        EXPECT_EQ(toStd(pathFixer.fix(path, nullptr, c.flags, true)), expected)
            << c.outputDir << " | " << c.path << " | " << c.flags;
        EXPECT_EQ(toStd(withKnown), expected) << c.outputDir << " | " << c.path;
        EXPECT_EQ(plain, c.plain) << c.outputDir << " | " << c.path;
        if (plain) {
            EXPECT_EQ(toStd(DepFileName::localForm(withKnown)), expected) << c.path;
        }
    }
}

// A home expansion changes the text: the known local form, which is that of the
// unexpanded name, must not be used for it.
TEST_F(PathFixerTest, KnownFormIsNotUsedForAnExpandedHome)
{
    const char *home = getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", (sandbox.dir + "/home").c_str(), 1);
    PathFixer &pathFixer = fixer("src/app");
    const ZString path = fromStd("~/a/../x.h");
    const DepFileName known(path);
    bool plain = true;
    const std::string result = toStd(pathFixer.fix(path, &known, D, true, &plain));
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(result, "../../home/x.h");
    EXPECT_FALSE(plain);
}

TEST_F(PathFixerTest, WindowsTargetsReadDriveLettersAsAbsolute)
{
    const struct
    {
        bool windowsTarget;
        const char *path;
        int flags;
        const char *expected;
    } cases[] = {
        { true, "C:/x/y.h", A, "C:/x/y.h" },
        { true, "c:/x/../y.h", D, "c:/y.h" },
        { true, "main.cpp", A, "$S/src/app/main.cpp" },
        { false, "C:/x/y.h", A, "$S/src/app/C:/x/y.h" },
        { false, "C:/x/y.h", D, "../C:/x/y.h" },
    };
    for (const auto &c : cases) {
        PathFixer &pathFixer = fixer("src/app/build", c.windowsTarget);
        EXPECT_EQ(fix(pathFixer, c.path, c.flags), inSandbox(c.expected))
            << c.windowsTarget << " | " << c.path << " | " << c.flags;
    }
}

// While frozen the context stays as it was, whatever changed; thawed, the next
// fix sees the changes.
TEST_F(PathFixerTest, FrozenContextIgnoresChangesUntilThawed)
{
    PathFixer &pathFixer = fixer("build/app");
    VornProject *project = projects.back().get();
    EXPECT_EQ(fix(pathFixer, "main.cpp", D), "../../src/app/main.cpp");

    pathFixer.freeze();
    sandbox.makeDirs("build/app/deeper");
    Option::outputDir = fromStd(sandbox.dir + "/build/app/deeper");
    project->valuesRef(ProKey("CONFIG")).append(ProString("no_fixpath"));
    EXPECT_EQ(fix(pathFixer, "main.cpp", D), "../../src/app/main.cpp");
    EXPECT_EQ(toStd(pathFixer.projectDirectoryForm()), sandbox.dir + "/src/app");

    pathFixer.thaw();
    EXPECT_EQ(fix(pathFixer, "sub/../main.cpp", D), "main.cpp");
    project->valuesRef(ProKey("CONFIG")).removeAll(ProString("no_fixpath"));
    EXPECT_EQ(fix(pathFixer, "main.cpp", D), "../../../src/app/main.cpp");
}

// The form names the project's directory with its links resolved, in the
// target's separators.
TEST_F(PathFixerTest, ProjectDirectoryFormIsResolvedInTargetSeparators)
{
    sandbox.makeDirs("src/app");
    ASSERT_EQ(symlink((sandbox.dir + "/src/app").c_str(), (sandbox.dir + "/link").c_str()), 0);
    const struct
    {
        const char *separator;
        const char *projectDir;
    } cases[] = {
        { "/", "src/app" },
        { "/", "link" },
        { "\\", "src/app" },
    };
    for (const auto &c : cases) {
        Option::dirSeparator = fromStd(c.separator);
        clearCaches();
        PathFixer &pathFixer = fixer("build", false, c.projectDir);
        std::string expected = sandbox.dir + "/src/app";
        if (c.separator[0] == '\\')
            std::replace(expected.begin(), expected.end(), '/', '\\');
        EXPECT_EQ(toStd(pathFixer.projectDirectoryForm()), expected)
            << c.separator << " | " << c.projectDir;
    }
}

// Each fixer keeps the context of its own project: fixes of two projects in
// turn do not see each other's directories.
TEST_F(PathFixerTest, FixersOfTwoProjectsKeepTheirOwnContexts)
{
    PathFixer &app = fixer("build", false, "src/app");
    PathFixer &lib = fixer("build", false, "src/lib");
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(fix(app, "a.cpp", D), "../src/app/a.cpp") << round;
        EXPECT_EQ(fix(lib, "a.cpp", D), "../src/lib/a.cpp") << round;
        EXPECT_EQ(fix(app, "obj", B | S), "../../build/obj") << round;
        EXPECT_EQ(fix(lib, "obj", B | S), "../../build/obj") << round;
    }
}

// A make reference that is text of a file's name (a name found on disk) stays
// in the result on every route, in a build among the sources and beside them;
// the same reference in a name that does not exist as written is an
// environment reference, expanded as before. Backslashes the caller marks as
// characters of a name stay too.
TEST_F(PathFixerTest, FoundNamesKeepTheirReferences)
{
    setenv("VORN_T_SUB", "sub", 1);
    sandbox.write("src/app/y$(VORN_T_SUB).cpp", "");
    sandbox.write("src/app/a\\b.cpp", "");
    const struct
    {
        const char *outputDir;
        const char *path;
        int flags;
        const char *expected;
    } cases[] = {
        { "src/app", "y$(VORN_T_SUB).cpp", D, "y$(VORN_T_SUB).cpp" },
        { "src/app/build", "y$(VORN_T_SUB).cpp", D, "../y$(VORN_T_SUB).cpp" },
        { "build/app", "y$(VORN_T_SUB).cpp", D, "../../src/app/y$(VORN_T_SUB).cpp" },
        { "build/app", "../../src/app/y$(VORN_T_SUB).cpp", B | S, "y$(VORN_T_SUB).cpp" },
        { "build/app", "$S/src/app/y$(VORN_T_SUB).cpp", D, "../../src/app/y$(VORN_T_SUB).cpp" },
        { "build/app", "$(VORN_T_SUB)/m.cpp", D, "../../src/app/sub/m.cpp" },
        { "build/app", "a\\b.cpp", D, "../../src/app/a/b.cpp" },
        { "build/app", "a\\b.cpp", D | PathFixer::LiteralBackslashes, "../../src/app/a\\b.cpp" },
        { "src/app", "a\\b.cpp", D | PathFixer::LiteralBackslashes, "a\\b.cpp" },
    };
    for (const auto &c : cases) {
        enter("src/app", c.outputDir);
        sandbox.makeDirs(c.outputDir);
        FoundFileNames found;
        found.setBaseDirectory(Option::outputDir);
        PathFixer pathFixer;
        pathFixer.bind(read("TARGET = t\n"), false, &found);
        const ZString path = fromStd(inSandbox(c.path));
        const DepFileName known(path);
        EXPECT_EQ(toStd(pathFixer.fix(path, nullptr, c.flags, true)), inSandbox(c.expected))
            << c.outputDir << " | " << c.path;
        EXPECT_EQ(toStd(pathFixer.fix(path, &known, c.flags, true)), inSandbox(c.expected))
            << c.outputDir << " | " << c.path;
    }
    unsetenv("VORN_T_SUB");
}

} // namespace
