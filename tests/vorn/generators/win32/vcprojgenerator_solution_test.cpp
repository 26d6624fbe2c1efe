// Solution files: the real program writing the ".sln" of a tree of sub-projects
// (nested solutions, dependencies by ".depends" and by linked libraries) with the
// shipped win32-msvc spec, compared with a golden after the sandbox path and each
// project's GUID (taken from its own project file) are replaced by markers; the
// same solution read back by the npm reader vssln-parser when it is installed; a
// solution that lists itself; the paths of a shadow build; what each ".depends"
// name stands for; and, in process, the run-wide state the walk over the
// sub-projects changes and gives back.
#include "generators/win32/vcprojgenerator.h"

#include "../generatortesttools.h"
#include "../makefilefixture.h"
#include "vcprojwritertesttools.h"
#include "workingdirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

const char *const msvcSpec = VORN_SOURCE_DIR "/mkspecs/win32-msvc";

// The fixture tree: SUBDIRS a b nested c, where a depends on c (named before c
// is read), b on a and, through -lcore, on the library core of the nested
// solution, and c on the nested solution.
const struct
{
    const char *file;
    const char *text;
} treeFiles[] = {
    { "top/top.pro",
        "TEMPLATE = vcsubdirs\nSUBDIRS = a b nested c\n"
        "a.depends = c\nb.depends = a\nc.depends = nested\n" },
    { "top/a/a.pro", "TEMPLATE = vcapp\nTARGET = a\nMSVCPROJ_TARGET = a.exe\n" },
    { "top/b/b.pro",
        "TEMPLATE = vcapp\nTARGET = b\nMSVCPROJ_TARGET = b.exe\n"
        "LIBS += -lcore -lkernel32\n" },
    { "top/c/c.pro", "TEMPLATE = vcapp\nTARGET = c\nMSVCPROJ_TARGET = c.exe\n" },
    { "top/nested/nested.pro", "TEMPLATE = vcsubdirs\nSUBDIRS = core\n" },
    { "top/nested/core/core.pro",
        "TEMPLATE = vclib\nCONFIG += shared\nTARGET = core\n"
        "MSVCPROJ_TARGET = core.dll\n" },
};
const char *const plainProjects[] = { "a", "b", "c", "nested/core" };

// A path of this host as the solution names it, in the target's separators.
std::string listedPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Whether the npm reader vssln-parser is installed for the tests.
bool haveSolutionReader()
{
    struct stat info;
    return haveTool("node")
        && stat(VORN_TEST_NPM_DIR "/node_modules/vssln-parser/package.json", &info) == 0;
}

const char *const solutionReaderMissing
    = "needs node and the npm package vssln-parser in " VORN_TEST_NPM_DIR
      "/node_modules (scripts/install-npm-oracles BUILD_DIR installs it)";

// The projects of a solution text as vssln-parser reads them, one a line: name,
// path, GUID and the GUIDs it depends on, joined by ",".
std::string solutionProjects(const std::string &solution)
{
    TemporaryTextFile script(
        "const parse = require('vssln-parser');\n"
        "const text = require('fs').readFileSync(process.argv[2], 'utf-8');\n"
        "parse(text, s => { for (const p of s.projects)\n"
        "  console.log([p.name, p.path, p.projectGuid,\n"
        "    Object.keys(p.projectDependencies || {}).join(',')].join(' ')); });\n");
    TemporaryTextFile file(solution);
    int status = 0;
    const std::string listed
        = outputOf(std::string("NODE_PATH='" VORN_TEST_NPM_DIR "/node_modules' node ")
                + script.path() + " " + file.path() + " 2>&1",
            &status);
    EXPECT_EQ(status, 0) << listed;
    return listed;
}

class SolutionProgram : public testing::Test
{
protected:
    VornRun vorn(const std::string &projectFile, const std::string &cwd)
    {
        return sandbox.run({ "-nocache", "-spec", msvcSpec, projectFile }, {}, cwd);
    }

    void writeTree()
    {
        for (const auto &file : treeFiles)
            sandbox.write(file.file, file.text);
    }

    // Generates the project file of each plain sub-project in its directory.
    void generateProjects()
    {
        for (const char *dir : plainProjects) {
            const std::string name = std::string(dir).substr(std::string(dir).rfind('/') + 1);
            const VornRun run = vorn(name + ".pro", "top/" + std::string(dir));
            EXPECT_EQ(run.exitCode, 0) << dir << run.err;
        }
    }

    // The ProjectGuid a project file carries, in either document form.
    std::string projectFileGuid(const std::string &relative)
    {
        const std::string text = sandbox.read(relative);
        for (const char *marker : { "<ProjectGuid>", "ProjectGUID=\"" }) {
            const size_t at = text.find(marker);
            if (at != std::string::npos)
                return text.substr(at + strlen(marker), 38);
        }
        return std::string();
    }

    VornSandbox sandbox;
};

TEST_F(SolutionProgram, TreeWithNestedSolutionMatchesGolden)
{
    writeTree();
    generateProjects();
    const VornRun run = vorn("top.pro", "top");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string solution = sandbox.read("top/top.sln");

    // Every project's GUID is the one its own project file carries.
    std::map<std::string, std::string> guids;
    for (const char *dir : plainProjects) {
        const std::string name = std::string(dir).substr(std::string(dir).rfind('/') + 1);
        const std::string guid
            = projectFileGuid("top/" + std::string(dir) + "/" + name + ".vcxproj");
        ASSERT_EQ(guid.size(), 38u) << dir;
        EXPECT_EQ(guid[0], '{');
        EXPECT_EQ(guid[15], '3') << guid;
        EXPECT_NE(solution.find("\"" + guid + "\""), std::string::npos) << name << solution;
        guids[name] = guid;
    }
    const std::string raw = solution;
    for (const auto &entry : guids)
        makefilefixture::replaceAll(solution, entry.second, "{GUID:" + entry.first + "}");
    makefilefixture::replaceAll(solution, listedPath(sandbox.dir), "@TMP@");

    goldenfile::expectGolden(
        solution, std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/win32/solution/tree.sln");

    // An independent reader sees the same projects, paths, GUIDs and dependencies.
    if (!haveSolutionReader())
        GTEST_SKIP() << solutionReaderMissing;
    std::string listed = solutionProjects(raw);
    for (const auto &entry : guids)
        makefilefixture::replaceAll(listed, entry.second, "{GUID:" + entry.first + "}");
    makefilefixture::replaceAll(listed, listedPath(sandbox.dir), "@TMP@");
    EXPECT_EQ(listed,
        "a a\\a.vcxproj {GUID:a} {GUID:c}\n"
        "b b\\b.vcxproj {GUID:b} {GUID:a},{GUID:core}\n"
        "core nested\\core\\core.vcxproj {GUID:core} \n"
        "c c\\c.vcxproj {GUID:c} {GUID:core}\n");
}

TEST_F(SolutionProgram, EmptySubdirsAndMissingProjectFiles)
{
    // Without any sub-project the solution is the bare frame, with no final line
    // end; the shipped spec targets x86_64.
    sandbox.write("empty/empty.pro", "TEMPLATE = vcsubdirs\n");
    VornRun run = vorn("empty.pro", "empty");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(sandbox.read("empty/empty.sln"),
        "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2015\n"
        "Global\n"
        "\tGlobalSection(SolutionConfigurationPlatforms) = preSolution\n"
        "\t\tDebug|x64 = Debug|x64\n\t\tRelease|x64 = Release|x64\n"
        "\tEndGlobalSection\n"
        "\tGlobalSection(ProjectConfigurationPlatforms) = postSolution\n"
        "\tEndGlobalSection\n"
        "\tGlobalSection(ExtensibilityGlobals) = postSolution\n\tEndGlobalSection\n"
        "\tGlobalSection(ExtensibilityAddIns) = postSolution\n\tEndGlobalSection\n"
        "EndGlobal");

    // Sub-projects whose project files were never generated are left out with a
    // warning naming the expected file; a directory without a project file of its
    // name is skipped silently.
    writeTree();
    sandbox.makeDirs("top/bare");
    sandbox.write("top/top.pro", "TEMPLATE = vcsubdirs\nSUBDIRS = a bare\n");
    run = vorn("top.pro", "top");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
        "WARNING: Ignored (not found) '" + listedPath(sandbox.dir + "/top/a/a.vcxproj") + "'\n");
    EXPECT_EQ(sandbox.read("top/top.sln").find("Project("), std::string::npos);
}

TEST_F(SolutionProgram, SolutionListingItselfEndsWithWarning)
{
    writeTree();
    generateProjects();
    // top lists inner, which lists top again (and the project a once more).
    sandbox.write("top/top.pro", "TEMPLATE = vcsubdirs\nSUBDIRS = inner\n");
    sandbox.write("top/inner/inner.pro", "TEMPLATE = vcsubdirs\nSUBDIRS = ../../top ../a\n");
    const VornRun run = vorn("top.pro", "top");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.err, "WARNING: Ignored (solution lists itself) '" + sandbox.dir + "/top/top.pro'\n");
    const std::string solution = sandbox.read("top/top.sln");
    EXPECT_EQ(solution.find("Project("), solution.rfind("Project(")) << solution;
    EXPECT_NE(solution.find("= \"a\", \""), std::string::npos) << solution;
}

// Two nested solutions that both list "core", each core with a target of its
// own: a ".depends" names the SUBDIRS value of its own solution, and finds the
// project that value leads to there, also when another solution lists the same
// value or the same project comes twice.
TEST_F(SolutionProgram, DependencyFollowsTheSubdirsValueOfItsOwnSolution)
{
    for (const char *n : { "1", "2" }) {
        const std::string dir = std::string("deps/n") + n;
        sandbox.write(dir + "/n" + n + ".pro", "TEMPLATE = vcsubdirs\nSUBDIRS = core\n");
        sandbox.write(dir + "/core/core.pro",
            std::string("TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = c") + n
                + "\nVORN_UUID = {C" + n + "}\n");
        sandbox.write(dir + "/core/c" + n + ".vcxproj", "");
    }
    // Another project of n1's core folder, whose project file is core's too.
    sandbox.write("deps/n1/core/alt.pro",
        "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = c1\nVORN_UUID = {ALT}\n");
    sandbox.write("deps/x/x.pro", "TEMPLATE = vcapp\nTARGET = x\nVORN_UUID = {X}\n");
    sandbox.write("deps/x/x.vcxproj", "");
    const struct
    {
        const char *text;
        const char *dependency; // the one GUID x depends on
    } cases[] = {
        // A nested solution stands for its own sub-projects, not for another
        // solution's of the same name.
        { "SUBDIRS = n1 n2 x\nx.depends = n1\n", "{C1}" },
        { "SUBDIRS = n1 n2 x\nx.depends = n2\n", "{C2}" },
        // A second SUBDIRS value that leads to a project listed already.
        { "SUBDIRS = n1 again x\nagain.file = n1/core/core.pro\nx.depends = again\n", "{C1}" },
        { "SUBDIRS = x n1 again\nagain.file = n1/core/core.pro\nx.depends = again\n", "{C1}" },
        { "SUBDIRS = n1 alt x\nalt.file = n1/core/alt.pro\nx.depends = alt\n", "{C1}" },
        // The top's own "core" is n2's project; the nested n1 lists a "core" of
        // its own after it, before and after x.
        { "SUBDIRS = core n1 x\ncore.file = n2/core/core.pro\nx.depends = core\n", "{C2}" },
        { "SUBDIRS = x core n1\ncore.file = n2/core/core.pro\nx.depends = core\n", "{C2}" },
    };
    for (const auto &c : cases) {
        sandbox.write("deps/top.pro", std::string("TEMPLATE = vcsubdirs\n") + c.text);
        const VornRun run = vorn("top.pro", "deps");
        ASSERT_EQ(run.exitCode, 0) << c.text << run.err;
        const std::string solution = sandbox.read("deps/top.sln");
        const std::string guid = c.dependency;
        EXPECT_NE(solution.find("\\x.vcxproj\", \"{X}\"\n"
                                "\tProjectSection(ProjectDependencies) = postProject\n\t\t"
                      + guid + " = " + guid + "\n\tEndProjectSection\nEndProject\n"),
            std::string::npos)
            << c.text << solution;
    }
}

// A shadow build of the whole tree with -r, as a new user makes one: the solution
// names each project file it lists from its own folder in the target's
// separators, and that is the file the build folder holds.
TEST_F(SolutionProgram, ShadowBuildNamesEachProjectWithOneSeparator)
{
    sandbox.write("src/top.pro", "TEMPLATE = subdirs\nSUBDIRS = static\n");
    sandbox.write("src/static/static.pro",
        "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = lz4\nSOURCES = lz4.c\n");
    sandbox.write("src/static/lz4.c", "int lz4(void) { return 4; }\n");
    sandbox.makeDirs("build");
    const VornRun run = sandbox.run(
        { "-nocache", "-r", "-spec", msvcSpec, "-tp", "vc", "../src/top.pro" }, {}, "build");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(sandbox.exists("build/static/lz4.vcxproj"));

    const std::string solution = sandbox.read("build/top.sln");
    const std::string expected = listedPath("static/lz4.vcxproj");
    EXPECT_NE(solution.find("= \"lz4\", \"" + expected + "\", \"{"), std::string::npos) << solution;
}

// A sub-project in a folder whose name holds a make reference is that folder's
// project: the solution lists it, not a bystander in the folder the reference
// would expand to (X is unset here).
TEST_F(SolutionProgram, SubprojectInAFolderNamedWithAMakeReferenceIsListed)
{
    sandbox.write("src/top.pro", "TEMPLATE = subdirs\nSUBDIRS = c$(X)d\n");
    sandbox.write("src/c$(X)d/c$(X)d.pro", "SOURCES = m.cpp\n");
    sandbox.write("src/c$(X)d/m.cpp", "int main() { return 0; }\n");
    sandbox.write("src/cd/cd.pro", "TARGET = bystander\nSOURCES = b.cpp\n");
    sandbox.write("src/cd/b.cpp", "int main() { return 0; }\n");
    sandbox.makeDirs("build");
    const VornRun run = sandbox.run(
        { "-nocache", "-r", "-spec", msvcSpec, "-tp", "vc", "../src/top.pro" }, {}, "build");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string solution = sandbox.read("build/top.sln");
    EXPECT_NE(solution.find("= \"c$(X)d\", \"" + listedPath("c$(X)d/c$(X)d.vcxproj") + "\", \"{"),
        std::string::npos)
        << solution;
    EXPECT_EQ(solution.find("bystander"), std::string::npos) << solution;
    EXPECT_FALSE(sandbox.exists("build/cd"));
}

// The GUIDs the project of that name depends on in the solution text, in order,
// each followed by a blank; "(no project)" when the solution lists none of that
// name.
std::string dependencyGuidsOf(const std::string &solution, const std::string &name)
{
    const size_t at = solution.find("= \"" + name + "\", \"");
    if (at == std::string::npos)
        return "(no project)";
    const size_t end = solution.find("\nEndProject", at);
    std::string guids;
    const std::string marker = "\n\t\t";
    for (size_t line = solution.find(marker, at); line < end;
         line = solution.find(marker, line + 1)) {
        const size_t from = line + marker.size();
        guids += solution.substr(from, solution.find(' ', from) - from) + " ";
    }
    return guids;
}

// A ".depends" name is the SUBDIRS entry of that name in its own solution before
// it is the name of a project, and each name of a list is resolved on its own,
// a nested solution standing for its direct sub-projects whether it is listed
// before or after the project that names it.
TEST_F(SolutionProgram, DependencyNamesResolveOneByOneToSubdirsEntriesFirst)
{
    const struct
    {
        const char *file;
        const char *text;
    } files[] = {
        { "dep/a/a.pro", "TEMPLATE = vcapp\nTARGET = alpha\nVORN_UUID = {A}\n" },
        { "dep/a/alpha.vcxproj", "" },
        // Not the entry "a", but a project whose target is a.
        { "dep/other/other.pro",
            "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = a\nVORN_UUID = {O}\n" },
        { "dep/other/a.vcxproj", "" },
        { "dep/b/b.pro", "TEMPLATE = vcapp\nTARGET = b\nVORN_UUID = {B}\n" },
        { "dep/b/b.vcxproj", "" },
        { "dep/lib/lib.pro",
            "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = lib\nVORN_UUID = {L}\n" },
        { "dep/lib/lib.vcxproj", "" },
        { "dep/nest/nest.pro", "TEMPLATE = vcsubdirs\nSUBDIRS = core\n" },
        { "dep/nest/core/core.pro",
            "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = core\nVORN_UUID = {N}\n" },
        { "dep/nest/core/core.vcxproj", "" },
        // A static library and a DLL of one name: both give lz.lib to link.
        { "dep/st/st.pro",
            "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = lz\nVORN_UUID = {S}\n" },
        { "dep/st/lz.vcxproj", "" },
        { "dep/dl/dl.pro", "TEMPLATE = vclib\nTARGET = lz\nVORN_UUID = {D}\n" },
        { "dep/dl/lz.vcxproj", "" },
    };
    for (const auto &file : files)
        sandbox.write(file.file, file.text);

    const struct
    {
        const char *text;
        const char *project; // the project whose dependencies are checked
        const char *guids;
    } cases[] = {
        // The entry a, wherever the project named a stands.
        { "SUBDIRS = other a b\nb.depends = a\n", "b", "{A} " },
        { "SUBDIRS = a other b\nb.depends = a\n", "b", "{A} " },
        { "SUBDIRS = b other a\nb.depends = a\n", "b", "{A} " },
        // No entry of the name: the project of that name, here or nested.
        { "SUBDIRS = b other\nb.depends = a\n", "b", "{O} " },
        { "SUBDIRS = b nest\nb.depends = core\n", "b", "{N} " },
        // A nested solution before or after, alone or with a later entry.
        { "SUBDIRS = nest b\nb.depends = nest\n", "b", "{N} " },
        { "SUBDIRS = b nest\nb.depends = nest\n", "b", "{N} " },
        { "SUBDIRS = nest b lib\nb.depends = nest lib\n", "b", "{N} {L} " },
        { "SUBDIRS = b nest lib\nb.depends = nest lib\n", "b", "{N} {L} " },
        { "SUBDIRS = lib b nest\nb.depends = nest lib\n", "b", "{L} {N} " },
        // A nested solution's own names are its parent's entries.
        { "SUBDIRS = nest lib\nnest.depends = lib\n", "core", "{L} " },
        // An entry that makes no project leaves nothing to depend on, not the
        // project that happens to carry its name.
        { "SUBDIRS = other a b\na.file = a/none.pro\nb.depends = a\n", "b", "" },
        // An entry is that entry, whichever other project builds a file of its name.
        { "SUBDIRS = st dl b\nb.depends = st\n", "b", "{S} " },
        { "SUBDIRS = dl st b\nb.depends = dl\n", "b", "{D} " },
    };
    for (const auto &c : cases) {
        sandbox.write("dep/top.pro", std::string("TEMPLATE = vcsubdirs\n") + c.text);
        const VornRun run = vorn("top.pro", "dep");
        ASSERT_EQ(run.exitCode, 0) << c.text << run.err;
        EXPECT_EQ(run.err, "") << c.text;
        const std::string solution = sandbox.read("dep/top.sln");
        EXPECT_EQ(dependencyGuidsOf(solution, c.project), c.guids) << c.text << solution;
    }
}

// Two SUBDIRS values that lead to one project file are one project, which a
// ".depends" between them does not make depend on itself.
TEST_F(SolutionProgram, ProjectOfTwoValuesDependsNotOnItself)
{
    sandbox.write("self/x/x.pro", "TEMPLATE = vcapp\nTARGET = x\nVORN_UUID = {X}\n");
    sandbox.write("self/x/x.vcxproj", "");
    sandbox.write("self/b/b.pro", "TEMPLATE = vcapp\nTARGET = b\nVORN_UUID = {B}\n");
    sandbox.write("self/b/b.vcxproj", "");
    const struct
    {
        const char *text;
        const char *listed; // as the reader lists the projects
    } cases[] = {
        { "SUBDIRS = x y\nx.depends = y\ny.file = x/x.pro\n", "x x\\x.vcxproj {X} \n" },
        { "SUBDIRS = y x\ny.subdir = x\ny.depends = x\n", "x x\\x.vcxproj {X} \n" },
        // The value stands for the project for the others.
        { "SUBDIRS = b x y\ny.file = x/x.pro\nb.depends = y\nx.depends = y\n",
            "b b\\b.vcxproj {B} {X}\nx x\\x.vcxproj {X} \n" },
    };
    for (const auto &c : cases) {
        sandbox.write("self/top.pro", std::string("TEMPLATE = vcsubdirs\n") + c.text);
        const VornRun run = vorn("top.pro", "self");
        ASSERT_EQ(run.exitCode, 0) << c.text << run.err;
        const std::string solution = sandbox.read("self/top.sln");
        if (!haveSolutionReader()) {
            EXPECT_EQ(dependencyGuidsOf(solution, "x").find("{X}"), std::string::npos) << solution;
            continue;
        }
        EXPECT_EQ(solutionProjects(solution), c.listed) << c.text << solution;
    }
    if (!haveSolutionReader())
        GTEST_SKIP() << solutionReaderMissing;
}

// --- In process: the state the walk borrows ---

class SolutionWalk : public MakefileFixture
{
protected:
    SolutionWalk()
    {
        globals.spec = globals.xspec = makefilefixture::fromStd(msvcSpec);
        globals.commitCommandLineArguments(cmdLineState);
    }
};

TEST_F(SolutionWalk, RunStateIsGivenBack)
{
    sandbox.write("a/a.pro", "TEMPLATE = vcapp\nTARGET = a\n");
    sandbox.write("a/a.vcxproj", "");
    // A sub-project that fails to read leaves the state as it found it too.
    sandbox.write("broken/broken.pro", "TEMPLATE = vcapp\nbroken = $$join(\n");
    sandbox.write("gone/gone.pro", "TEMPLATE = vcapp\nTARGET = gone\n");
    globals.commandTexts[VornGlobals::PlaceAfter] = ZStringLiteral("X = 1");

    VcprojGenerator *generator
        = bind<VcprojGenerator>("TEMPLATE = vcsubdirs\nSUBDIRS = a broken gone\n", "top.pro");
    Option::dirSeparator = ZStringLiteral("\\");
    const ZString directory = currentDirectory();
    const ZString outputDir = Option::outputDir;
    const int runMode = Option::runMode;
    std::string errors;
    const std::string solution = writeText(
        [&](ZTextStream &t) { errors = capturedStderr([&] { generator->writeSolution(t); }); });

    EXPECT_EQ(toStd(currentDirectory()), toStd(directory));
    EXPECT_EQ(toStd(Option::outputDir), toStd(outputDir));
    EXPECT_EQ(Option::runMode, runMode);
    EXPECT_EQ(toStd(globals.commandTexts[VornGlobals::PlaceAfter]), "X = 1");
    EXPECT_NE(solution.find("= \"a\", \"" + listedPath("a") + "\\a.vcxproj\""), std::string::npos)
        << solution;
    EXPECT_NE(errors.find(
                  "WARNING: Ignored (not found) '" + listedPath(path("gone")) + "\\gone.vcxproj'"),
        std::string::npos)
        << errors;
    EXPECT_EQ(solution.find("broken"), std::string::npos) << solution;
}

// The solution of one sub-project "a" under the project text; stderr in *errors.
class SolutionShapes : public SolutionWalk
{
protected:
    std::string solutionOf(
        const std::string &text, std::string *errors = nullptr, const std::string &extraOfA = "")
    {
        sandbox.write("a/a.pro", "TEMPLATE = vcapp\nTARGET = a\nVORN_UUID = {A}\n" + extraOfA);
        sandbox.write("a/a.vcxproj", "");
        VcprojGenerator *generator = bind<VcprojGenerator>(
            "TEMPLATE = vcsubdirs\nSUBDIRS = a\n" + text, "top" + std::to_string(++reads) + ".pro");
        std::string messages;
        const std::string solution = writeText([&](ZTextStream &t) {
            messages = capturedStderr([&] { EXPECT_TRUE(generator->writeMakefileBody(t)); });
        });
        if (errors)
            *errors = messages;
        return solution;
    }

    int reads = 0;
};

TEST_F(SolutionShapes, HeadersPlatformsAndDeployment)
{
    struct Case
    {
        const char *text;
        const char *header; // up to the first Project line
        const char *solutionPlatform; // "Debug|%s = Debug|%s"
        const char *projectLines; // the entry's configuration lines
    };
    const char *const plainLines = "\t\t{A}.Debug|x64.ActiveCfg = Debug|x64\n"
                                   "\t\t{A}.Debug|x64.Build.0 = Debug|x64\n"
                                   "\t\t{A}.Release|x64.ActiveCfg = Release|x64\n"
                                   "\t\t{A}.Release|x64.Build.0 = Release|x64\n";
    const Case cases[] = {
        { "MSVC_VER = 7.1\n", "Microsoft Visual Studio Solution File, Format Version 8.00\n", "x64",
            plainLines },
        { "MSVC_VER = 8.0\n",
            "Microsoft Visual Studio Solution File, Format Version 9.00\n# Visual Studio 2005\n",
            "x64", plainLines },
        { "MSVC_VER = 15.0\n",
            "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2017\n",
            "x64", plainLines },
        { "VORN_TARGET.arch = i386\n",
            "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2015\n",
            "Win32",
            "\t\t{A}.Debug|Win32.ActiveCfg = Debug|Win32\n"
            "\t\t{A}.Debug|Win32.Build.0 = Debug|Win32\n"
            "\t\t{A}.Release|Win32.ActiveCfg = Release|Win32\n"
            "\t\t{A}.Release|Win32.Build.0 = Release|Win32\n" },
        // A target architecture of its own names both sides, unless the solution
        // is built for the host, which keeps the machine's platform.
        { "VCPROJ_ARCH = ARM\n",
            "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2015\n",
            "ARM",
            "\t\t{A}.Debug|ARM.ActiveCfg = Debug|ARM\n"
            "\t\t{A}.Debug|ARM.Build.0 = Debug|ARM\n"
            "\t\t{A}.Release|ARM.ActiveCfg = Release|ARM\n"
            "\t\t{A}.Release|ARM.Build.0 = Release|ARM\n" },
        { "option(host_build)\nVCPROJ_ARCH = ARM\n",
            "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2015\n",
            "ARM",
            "\t\t{A}.Debug|ARM.ActiveCfg = Debug|x64\n"
            "\t\t{A}.Debug|ARM.Build.0 = Debug|x64\n"
            "\t\t{A}.Release|ARM.ActiveCfg = Release|x64\n"
            "\t\t{A}.Release|ARM.Build.0 = Release|x64\n" },
        { "CONFIG += winrt\n",
            "Microsoft Visual Studio Solution File, Format Version 12.00\n# Visual Studio 2015\n",
            "x64",
            "\t\t{A}.Debug|x64.ActiveCfg = Debug|x64\n"
            "\t\t{A}.Debug|x64.Build.0 = Debug|x64\n"
            "\t\t{A}.Debug|x64.Deploy.0 = Debug|x64\n"
            "\t\t{A}.Release|x64.ActiveCfg = Release|x64\n"
            "\t\t{A}.Release|x64.Build.0 = Release|x64\n"
            "\t\t{A}.Release|x64.Deploy.0 = Release|x64\n" },
    };
    for (const Case &c : cases) {
        const std::string solution = solutionOf(c.text);
        const size_t project = solution.find("Project(");
        ASSERT_NE(project, std::string::npos) << c.text << solution;
        EXPECT_EQ(solution.substr(0, project), c.header) << c.text;
        const std::string platform = c.solutionPlatform;
        EXPECT_NE(solution.find("\t\tDebug|" + platform + " = Debug|" + platform + "\n\t\tRelease|"
                      + platform + " = Release|" + platform + "\n"),
            std::string::npos)
            << c.text << solution;
        EXPECT_NE(
            solution.find("= postSolution\n" + std::string(c.projectLines) + "\tEndGlobalSection"),
            std::string::npos)
            << c.text << solution;
    }

    // An unknown version writes the oldest header and says so.
    std::string errors;
    const std::string solution = solutionOf("MSVC_VER = 13.0\n", &errors);
    EXPECT_EQ(solution.substr(0, solution.find('\n') + 1),
        "Microsoft Visual Studio Solution File, Format Version 7.00\n");
    EXPECT_NE(errors.find("WARNING: Generator: MSVC.NET: Unknown version ("), std::string::npos)
        << errors;
    EXPECT_NE(errors.find(") of MSVC detected for .sln\n"), std::string::npos) << errors;

    // Failed requirements write nothing and still report success.
    EXPECT_EQ(solutionOf("VORN_FAILED_REQUIREMENTS = need\n", &errors), "");
    EXPECT_EQ(errors, "Project file not generated because all requirements not met:\n\tneed\n");
}

TEST_F(SolutionShapes, EntriesFromSubdirsSettings)
{
    // lib.core holds lib.pro; ".file" wins over ".subdir" with a warning; a
    // no_default_target entry is not collected; a GUID the sub-project gives is
    // the one its project file carries, in the stored form; zaxserver projects
    // depend on typgen.exe, which only counts when it is a project here.
    sandbox.write("lib.core/lib.pro",
        "TEMPLATE = vclib\nCONFIG += shared\nTARGET = core\nMSVCPROJ_TARGET = core.dll\n"
        "CONFIG += zaxserver\nGUID = 363e99a9-0647-3a81-ba3e-25717850c26c\n");
    sandbox.write("lib.core/core.vcxproj", "");
    sandbox.write("gen/gen.pro",
        "TEMPLATE = vcapp\nTARGET = typgen\nMSVCPROJ_TARGET = typgen.exe\n"
        "VORN_UUID = {G}\nLIBS += core.lib\n");
    sandbox.write("gen/typgen.vcxproj", "");
    sandbox.write("skip/skip.pro", "TEMPLATE = vcapp\nTARGET = skip\n");
    sandbox.write("skip/skip.vcxproj", "");
    std::string errors;
    const std::string solution
        = solutionOf("SUBDIRS += lib gen skip\nlib.file = lib.core\n"
                     "lib.subdir = nowhere\nskip.CONFIG = no_default_target\n",
            &errors);
    EXPECT_EQ(errors, "WARNING: Cannot assign both file and subdir for subdir lib\n");
    EXPECT_EQ(solution.find("skip"), std::string::npos) << solution;
    const std::string core = "{363E99A9-0647-3A81-BA3E-25717850C26C}";
    EXPECT_NE(
        solution.find("= \"core\", \"" + listedPath("lib.core") + "\\core.vcxproj\", \"" + core
            + "\"\n\tProjectSection(ProjectDependencies) = postProject\n\t\t{G} = {G}\n"
              "\tEndProjectSection\nEndProject\n"),
        std::string::npos)
        << solution;
    // typgen links core.lib, the import library of core.dll.
    EXPECT_NE(solution.find("= \"typgen\", \"" + listedPath("gen")
                  + "\\typgen.vcxproj\", \"{G}\"\n"
                    "\tProjectSection(ProjectDependencies) = postProject\n\t\t"
                  + core + " = " + core + "\n"),
        std::string::npos)
        << solution;
}

// An entry holding "/" has its settings under the entry as written or under its
// dashed form; the solution follows either, as the makefile does.
TEST_F(SolutionShapes, SlashEntrySettingsUnderEitherSpelling)
{
    sandbox.write("src/lib/core.pro", "TEMPLATE = vclib\nTARGET = core\nVORN_UUID = {C}\n");
    sandbox.write("src/lib/core.vcxproj", "");
    const std::string entry
        = "= \"core\", \"" + listedPath("src/lib") + "\\core.vcxproj\", \"{C}\"\n";
    const std::string dependsOnA
        = entry + "\tProjectSection(ProjectDependencies) = postProject\n\t\t{A} = {A}\n";
    const struct
    {
        const char *text;
        std::string expected; // empty: core is not in the solution
    } cases[] = {
        { "SUBDIRS += src/lib\nsrc/lib.file = src/lib/core.pro\n", entry },
        { "SUBDIRS += src/lib\nsrc-lib.file = src/lib/core.pro\n", entry },
        { "SUBDIRS += src/lib\nsrc-lib.file = src/lib/core.pro\nsrc-lib.depends = a\n",
            dependsOnA },
        { "SUBDIRS += src/lib\nsrc/lib.file = src/lib/core.pro\nsrc-lib.depends = a\n",
            dependsOnA },
        { "SUBDIRS += src/lib\nsrc-lib.file = src/lib/core.pro\n"
          "src-lib.CONFIG = no_default_target\n",
            "" },
    };
    for (const auto &c : cases) {
        std::string errors;
        const std::string solution = solutionOf(c.text, &errors);
        EXPECT_EQ(errors, "") << c.text;
        if (c.expected.empty())
            EXPECT_EQ(solution.find("core"), std::string::npos) << c.text << solution;
        else
            EXPECT_NE(solution.find(c.expected), std::string::npos) << c.text << solution;
    }
}

// A ".depends" naming an entry whose directory is not named after its target (the
// folder lib_json holds the library jsoncpp) resolves to that target, whether the
// entry comes before or after the one that names it.
TEST_F(SolutionShapes, DependencyOnEntryWhoseTargetDiffersFromItsName)
{
    sandbox.write("lib_json/lib_json.pro",
        "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = jsoncpp\nVORN_UUID = {J}\n");
    sandbox.write("lib_json/jsoncpp.vcxproj", "");
    for (const char *text : { "SUBDIRS += lib_json\na.depends = lib_json\n",
             "SUBDIRS = lib_json a\na.depends = lib_json\n",
             "SUBDIRS = json a\njson.subdir = lib_json\na.depends = json\n" }) {
        std::string errors;
        const std::string solution = solutionOf(text, &errors);
        EXPECT_EQ(errors, "") << text;
        EXPECT_NE(solution.find("= \"a\", \"" + listedPath("a")
                      + "\\a.vcxproj\", \"{A}\"\n"
                        "\tProjectSection(ProjectDependencies) = postProject\n\t\t{J} = {J}\n"
                        "\tEndProjectSection\nEndProject\n"),
            std::string::npos)
            << text << solution;
    }

    // The same library inside a nested solution that a later entry depends on.
    sandbox.write("libs/libs.pro", "TEMPLATE = vcsubdirs\nSUBDIRS = lib_json\n");
    sandbox.write("libs/lib_json/lib_json.pro",
        "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = jsoncpp\nVORN_UUID = {K}\n");
    sandbox.write("libs/lib_json/jsoncpp.vcxproj", "");
    std::string errors;
    const std::string solution = solutionOf("SUBDIRS = libs a\na.depends = libs\n", &errors);
    EXPECT_EQ(errors, "");
    EXPECT_NE(solution.find("\\a.vcxproj\", \"{A}\"\n"
                            "\tProjectSection(ProjectDependencies) = postProject\n\t\t{K} = {K}\n"
                            "\tEndProjectSection\nEndProject\n"),
        std::string::npos)
        << solution;
}

// A sibling named by ".depends" that the project also links is one dependency.
TEST_F(SolutionShapes, DependencyNamedTwiceIsWrittenOnce)
{
    sandbox.write("lib_json/lib_json.pro",
        "TEMPLATE = vclib\nCONFIG += staticlib\nTARGET = jsoncpp\nVORN_UUID = {J}\n");
    sandbox.write("lib_json/jsoncpp.vcxproj", "");
    std::string errors;
    const std::string solution = solutionOf("SUBDIRS = lib_json a\na.depends = lib_json\n", &errors,
        "LIBS += -L../lib_json -ljsoncpp\n");
    EXPECT_EQ(errors, "");
    EXPECT_NE(solution.find("\\a.vcxproj\", \"{A}\"\n"
                            "\tProjectSection(ProjectDependencies) = postProject\n\t\t{J} = {J}\n"
                            "\tEndProjectSection\nEndProject\n"),
        std::string::npos)
        << solution;
}

} // namespace
