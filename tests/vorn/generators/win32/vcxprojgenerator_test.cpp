// The MSBuild generator through the real program with the shipped win32-msvc spec,
// its documents read as Visual Studio reads them: the items of each ".vcxproj" and
// ".filters" document by Mono's xbuild (xbuilditems.h), the project-wide settings
// by xmllint against the MSBuild schema, and the solution by the npm reader
// vssln-parser. A tree of the kind a new user writes (a static library with
// headers, a program that links it), built in its source folders and in a shadow
// build; names that need MSBuild's escapes; the custom build steps of extra
// compilers; the language levels; assembly sources.
#include "../../vornprogram.h"
#include "../makefilefixture.h"
#include "msbuildschema.h"
#include "xbuilditems.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const msvcSpec = VORN_SOURCE_DIR "/mkspecs/win32-msvc";

// A path of this host as the Visual Studio files write it.
std::string backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The real file a name of a document names from the document's folder; empty
// when there is none.
std::string resolved(const std::string &folder, const std::string &name)
{
    char buffer[PATH_MAX];
    if (!realpath((folder + "/" + slashed(name)).c_str(), buffer))
        return std::string();
    return buffer;
}

class VcxprojProgram : public testing::Test
{
protected:
    VornRun vorn(const std::vector<std::string> &args, const std::string &cwd = "")
    {
        std::vector<std::string> all = { "-nocache", "-spec", msvcSpec };
        all.insert(all.end(), args.begin(), args.end());
        return sandbox.run(all, {}, cwd);
    }

    // The items xbuild reads from a document of the sandbox; a failed read fails
    // the test.
    xbuilditems::Listing items(const std::string &relative)
    {
        const xbuilditems::Listing listing = xbuilditems::list(sandbox.dir + "/" + relative);
        EXPECT_TRUE(listing.ok) << relative << "\n" << listing.log;
        return listing;
    }

    void expectSchemaValid(const std::string &relative)
    {
        EXPECT_EQ(msbuildschema::faultsOf(sandbox.read(relative)), "") << relative;
    }

    VornSandbox sandbox;
};

// --- A static library with headers and a program that links it ---

const struct
{
    const char *file;
    const char *text;
} treeFiles[] = {
    { "src/demo.pro", "TEMPLATE = subdirs\nSUBDIRS = greet hello tool\nhello.depends = greet\n" },
    { "src/greet/greet.pro",
        "TEMPLATE = lib\nCONFIG += staticlib\nSOURCES = greet.cpp\n"
        "HEADERS = greet.h detail/impl.h ../common/common.h $$PWD/../common/config.h\n"
        "DISTFILES = README\n" },
    { "src/greet/greet.cpp", "const char *greeting() { return \"Hello\"; }\n" },
    { "src/greet/greet.h", "const char *greeting();\n" },
    { "src/greet/detail/impl.h", "\n" },
    { "src/greet/README", "greet\n" },
    { "src/common/common.h", "\n" },
    { "src/common/config.h", "\n" },
    { "src/hello/hello.pro",
        "SOURCES = main.cpp\nINCLUDEPATH += ../greet $$OUT_PWD/../greet/made\n"
        "LIBS += -L$$OUT_PWD/../greet -lgreet $$OUT_PWD/../greet/extra.lib\nRC_FILE = hello.rc\n" },
    { "src/hello/main.cpp", "int main() { }\n" },
    { "src/hello/hello.rc", "\n" },
    // A program with a version gets a resource script made in its build folder.
    { "src/tool/tool.pro", "SOURCES = tool.cpp\nVERSION = 1.2\n" },
    { "src/tool/tool.cpp", "int main() { }\n" },
};

// Every item of the project names a file of the source tree, and the items are
// exactly these (paths from the source tree's folder); the companion shows them
// in the groups alone, each group declared once.
TEST_F(VcxprojProgram, LibraryAndProgramTreeInSourceAndShadowBuild)
{
    if (!xbuilditems::available())
        GTEST_SKIP() << xbuilditems::missing;
    struct stat info;
    const bool haveSolutionReader = haveTool("node")
        && stat(VORN_TEST_NPM_DIR "/node_modules/vssln-parser/package.json", &info) == 0;
    const struct
    {
        const char *buildFolder; // where vorn runs, below the sandbox
        const char *project; // the top project from there
    } layouts[] = {
        { "src", "demo.pro" },
        { "build", "../src/demo.pro" },
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.buildFolder);
        for (const auto &file : treeFiles)
            sandbox.write(file.file, file.text);
        // A header of the library's name in its build folder, which a header
        // named from the wrong folder would take.
        sandbox.write("build/greet/greet.h", "bystander\n");
        sandbox.makeDirs(layout.buildFolder);
        const VornRun run = vorn({ "-r", "-tp", "vc", layout.project }, layout.buildFolder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string build = std::string(layout.buildFolder) + "/";

        const struct
        {
            const char *project;
            std::vector<std::string> items; // TYPE and the file's path in the sandbox
            std::set<std::string> groups;
        } projects[] = {
            { "greet/greet",
                { "ClCompile src/greet/greet.cpp", "ClInclude src/common/common.h",
                    "ClInclude src/common/config.h", "ClInclude src/greet/detail/impl.h",
                    "ClInclude src/greet/greet.h", "None src/greet/README" },
                // The folders of the project's own folder, in a shadow build too.
                { "Source Files", "Header Files", "Header Files/detail", "Distribution Files" } },
            { "hello/hello",
                { "ClCompile src/hello/main.cpp", "ResourceCompile src/hello/hello.rc" },
                { "Source Files" } },
            { "tool/tool",
                { "ClCompile src/tool/tool.cpp",
                    "ResourceCompile " + build + "tool/tool_resource.rc" },
                { "Source Files" } },
        };
        for (const auto &project : projects) {
            SCOPED_TRACE(project.project);
            const std::string document = build + project.project + ".vcxproj";
            const std::string folder = sandbox.dir + "/" + build
                + std::string(project.project).substr(0, std::string(project.project).find('/'));
            const xbuilditems::Listing listing = items(document);
            std::vector<std::string> named;
            for (const xbuilditems::Item &item : listing.items) {
                const std::string file = resolved(folder, item.identity);
                const std::string sandboxFolder = sandbox.dir + "/";
                EXPECT_EQ(file.compare(0, sandboxFolder.size(), sandboxFolder), 0)
                    << item.identity << " names " << file;
                named.push_back(
                    item.type + " " + file.substr(std::min(sandboxFolder.size(), file.size())));
            }
            std::sort(named.begin(), named.end());
            EXPECT_EQ(named, project.items) << listing.text();
            expectSchemaValid(document);

            // The companion: its groups once each, every item in one of them (xbuild
            // reads the backslashes of an identity as "/", not those of metadata).
            const xbuilditems::Listing filters = items(document + ".filters");
            std::multiset<std::string> declared;
            for (const xbuilditems::Item &item : filters.items) {
                if (item.type == "Filter")
                    declared.insert(item.identity);
            }
            EXPECT_EQ(std::set<std::string>(declared.begin(), declared.end()), project.groups)
                << filters.text();
            EXPECT_EQ(declared.size(), project.groups.size()) << filters.text();
            for (const xbuilditems::Item &item : filters.items) {
                if (item.type == "Filter" || item.type == "ResourceCompile")
                    continue;
                EXPECT_EQ(project.groups.count(slashed(item.value("Filter"))), 1u)
                    << item.identity << " in " << item.value("Filter");
            }
        }

        // The library's folder, made by its project, from the program's folder, and
        // so the folder and the library that the build makes there.
        const std::string program = sandbox.read(build + "hello/hello.vcxproj");
        for (const char *setting : { "<AdditionalLibraryDirectories>..\\greet;",
                 "..\\greet\\extra.lib;", ";..\\greet\\made;" })
            EXPECT_NE(program.find(setting), std::string::npos) << setting << "\n" << program;
        // Nothing names the sandbox: the tree can be moved to another machine.
        for (const char *file :
            { "greet/greet.vcxproj", "greet/greet.vcxproj.filters", "hello/hello.vcxproj",
                "hello/hello.vcxproj.filters", "tool/tool.vcxproj", "demo.sln" }) {
            EXPECT_EQ(sandbox.read(build + file).find(backslashed(sandbox.dir)), std::string::npos)
                << file;
        }

        // The solution names its projects from its own folder.
        if (!haveSolutionReader)
            continue;
        TemporaryTextFile script(
            "const parse = require('vssln-parser');\n"
            "const text = require('fs').readFileSync(process.argv[2], 'utf-8');\n"
            "parse(text, s => { for (const p of s.projects)\n"
            "  console.log(p.name + ' ' + p.path + ' ' +\n"
            "    Object.keys(p.projectDependencies || {}).length); });\n");
        int status = 0;
        const std::string listed = outputOf(
            std::string("NODE_PATH='" VORN_TEST_NPM_DIR "/node_modules' node ") + script.path()
                + " " + shellQuoted(sandbox.dir + "/" + build + "demo.sln") + " 2>&1",
            &status);
        EXPECT_EQ(status, 0) << listed;
        EXPECT_EQ(listed,
            "greet greet\\greet.vcxproj 0\nhello hello\\hello.vcxproj 1\ntool tool\\tool.vcxproj "
            "0\n");
        for (const char *project :
            { "greet/greet.vcxproj", "hello/hello.vcxproj", "tool/tool.vcxproj" })
            EXPECT_NE(resolved(sandbox.dir + "/" + build, project), "") << project;
    }
    if (!haveSolutionReader) {
        GTEST_SKIP() << "the solutions were not read: needs node and the npm package "
                        "vssln-parser in " VORN_TEST_NPM_DIR
                        "/node_modules (scripts/install-npm-oracles BUILD_DIR installs it)";
    }
}

// The ".vcproj" form of the library names the same files from its folder.
TEST_F(VcxprojProgram, VcprojOfShadowBuildNamesTheSourceFiles)
{
    for (const auto &file : treeFiles)
        sandbox.write(file.file, file.text);
    sandbox.write("build/greet.h", "bystander\n");
    sandbox.makeDirs("build");
    const VornRun run
        = vorn({ "-t", "vclib", "-after", "MAKEFILE_GENERATOR=MSVC.NET", "VCPROJ_EXTENSION=.vcproj",
                   "MSVC_VER=9.0", "../src/greet/greet.pro" },
            "build");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string document = sandbox.dir + "/build/greet.vcproj";
    if (!haveTool("xmllint"))
        GTEST_SKIP() << "needs xmllint";
    int status = 0;
    const std::string attributes
        = outputOf("xmllint --xpath '//File/@RelativePath' " + shellQuoted(document), &status);
    ASSERT_EQ(status, 0) << attributes;
    std::vector<std::string> named;
    const std::regex attribute("RelativePath=\"([^\"]*)\"");
    const std::string sources = sandbox.dir + "/src/";
    for (auto it = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
         it != std::sregex_iterator(); ++it) {
        const std::string file = resolved(sandbox.dir + "/build", (*it)[1]);
        EXPECT_EQ(file.compare(0, sources.size(), sources), 0) << (*it)[1] << " names " << file;
        named.push_back(file.substr(std::min(file.size(), sources.size())));
    }
    // Its folders are the groups alone: no ".." and no part of an absolute path.
    const std::string folders
        = outputOf("xmllint --xpath '//Filter/@Name' " + shellQuoted(document), &status);
    EXPECT_EQ(folders,
        " Name=\"Source Files\"\n Name=\"Header Files\"\n Name=\"detail\"\n"
        " Name=\"Distribution Files\"\n");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named,
        (std::vector<std::string> { "common/common.h", "common/config.h", "greet/README",
            "greet/detail/impl.h", "greet/greet.cpp", "greet/greet.h" }))
        << attributes;
}

// --- Names that need MSBuild's escapes ---

// Each name is exactly its file by MSBuild's item rules: one Include entry,
// no wildcard, no expansion. xbuild decodes escapes wrongly (see xbuilditems.h),
// so the Include texts are read by itemSpecs, after MSBuild's documented rules.
TEST_F(VcxprojProgram, NamesThatNeedEscapesAreExactlyTheirFiles)
{
    const std::vector<std::string> names = { "k;l.cpp", "p%41.cpp", "s*t.cpp", "w?z.cpp", "a@b.cpp",
        "c$x.cpp", "q'u.cpp", "x$(Platform).cpp" };
    for (const std::string &name : names)
        sandbox.write(name, "\n");
    // The files the names would stand for read wrongly.
    for (const char *bystander : { "k", "l.cpp", "pA.cpp", "sXt.cpp", "wXz.cpp", "x.cpp" })
        sandbox.write(bystander, "\n");
    sandbox.write("app.pro",
        "TEMPLATE = vcapp\nSOURCES = k;l.cpp p%41.cpp s*t.cpp w?z.cpp a@b.cpp c$x.cpp \"q'u.cpp\"\n"
        "SOURCES += $$files(x*(*).cpp)\n"
        // A custom build step whose command names a file with "%".
        "GEN = p%41.in\ngen.input = GEN\ngen.output = gen.txt\n"
        "gen.commands = copy ${VORN_FILE_IN} ${VORN_FILE_OUT}\nVORN_EXTRA_COMPILERS += gen\n");
    sandbox.write("p%41.in", "\n");
    const VornRun run = vorn({ "app.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;

    for (const char *document : { "app.vcxproj", "app.vcxproj.filters" }) {
        SCOPED_TRACE(document);
        std::vector<std::string> listed;
        for (const std::string &include :
            xbuilditems::includesOf(sandbox.read(document), "ClCompile")) {
            const std::vector<std::string> specs = xbuilditems::itemSpecs(include);
            EXPECT_EQ(specs.size(), 1u) << include;
            listed.insert(listed.end(), specs.begin(), specs.end());
        }
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
    }
    // MSBuild decodes the command's escapes once: the command names the file.
    const std::string project = sandbox.read("app.vcxproj");
    const size_t command = project.find("<Command ");
    ASSERT_NE(command, std::string::npos) << project;
    const size_t text = project.find('>', command) + 1;
    EXPECT_EQ(xbuilditems::metadataValue(project.substr(text, project.find('<', text) - text)),
        "copy p%41.in gen.txt");
    expectSchemaValid("app.vcxproj");
}

// --- Extra compilers ---

// Every extra compiler's output is made by a custom build step on its input, also
// when the output is a header, a generated file or a combined one.
TEST_F(VcxprojProgram, ExtraCompilerOutputsAreMadeByCustomBuildSteps)
{
    if (!xbuilditems::available())
        GTEST_SKIP() << xbuilditems::missing;
    const struct
    {
        const char *settings;
        const char *input; // the item that carries the step
        const char *outputs;
    } cases[] = {
        // The guide's table compiler.
        { "tables.output = ${VORN_FILE_IN_BASE}_table.h\ntables.variable_out = HEADERS\n",
            "colours.tab", "colours_table.h" },
        { "tables.output = ${VORN_FILE_IN_BASE}.txt\ntables.variable_out = GENERATED_FILES\n",
            "colours.tab", "colours.txt" },
        { "tables.output = ${VORN_FILE_IN_BASE}.txt\ntables.CONFIG = no_link\n", "colours.tab",
            "colours.txt" },
        // One header of all inputs, as a library's configuration header.
        { "tables.output = config.h\ntables.CONFIG = combine\ntables.variable_out = HEADERS\n",
            "colours.tab", "config.h" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        sandbox.write("colours.tab", "red\n");
        sandbox.write("sizes.tab", "1\n");
        sandbox.write("main.cpp", "int main() { }\n");
        sandbox.write("demo.pro",
            std::string("TEMPLATE = vcapp\nSOURCES = main.cpp\nTABLES = colours.tab sizes.tab\n"
                        "tables.input = TABLES\n"
                        "tables.commands = sh table.sh ${VORN_FILE_IN} ${VORN_FILE_OUT}\n"
                        "VORN_EXTRA_COMPILERS += tables\n")
                + c.settings);
        const VornRun run = vorn({ "demo.pro" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const char *configuration : { "Release", "Debug" }) {
            const xbuilditems::Listing listing
                = xbuilditems::list(sandbox.dir + "/demo.vcxproj", configuration);
            ASSERT_TRUE(listing.ok) << listing.log;
            const xbuilditems::Item *step = listing.find("CustomBuild", c.input);
            ASSERT_NE(step, nullptr) << configuration << "\n" << listing.text();
            EXPECT_NE(step->value("Command").find("sh table.sh colours.tab"), std::string::npos)
                << step->value("Command");
            EXPECT_EQ(step->value("Outputs"), std::string(c.outputs) + ";%(Outputs)");
        }
        expectSchemaValid("demo.vcxproj");

        // The ".vcproj" form carries the same step, in both configurations.
        const VornRun vcproj = vorn({ "-after", "MAKEFILE_GENERATOR=MSVC.NET",
            "VCPROJ_EXTENSION=.vcproj", "MSVC_VER=9.0", "demo.pro" });
        ASSERT_EQ(vcproj.exitCode, 0) << vcproj.err;
        int status = 0;
        const std::string steps = outputOf("xmllint --xpath "
                + shellQuoted(std::string("//File[@RelativePath='") + c.input
                    + "']/FileConfiguration/Tool[@Name='VCCustomBuildTool']/@Outputs")
                + " " + shellQuoted(sandbox.dir + "/demo.vcproj") + " 2>&1",
            &status);
        EXPECT_EQ(
            steps, std::string(" Outputs=\"") + c.outputs + "\"\n Outputs=\"" + c.outputs + "\"\n");
    }
}

// --- Language levels and the kind of program ---

TEST_F(VcxprojProgram, LanguageLevelsAndConsoleReachBothBackEnds)
{
    if (!haveTool("xmllint"))
        GTEST_SKIP() << "needs xmllint";
    const struct
    {
        const char *config;
        const char *cppStandard; // LanguageStandard, once per configuration
        const char *cStandard;
        const char *cxxFlag; // in the NMake makefile's CXXFLAGS ("" for none)
        const char *cFlag;
        const char *definition; // of the kind of program
    } cases[] = {
        { "c++17 console", "stdcpp17", "", "-std:c++17", "", "_CONSOLE" },
        { "c++14 c++20 c11", "stdcpp20", "stdc11", "-std:c++20", "-std:c11", "_WINDOWS" },
        // cl has no switch for these: its own levels hold them.
        { "c++11 c99", "", "", "", "", "_WINDOWS" },
        { "console windows", "", "", "", "", "_WINDOWS" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.config);
        sandbox.write("main.cpp", "int main() { }\n");
        sandbox.write("demo.pro", std::string("SOURCES = main.cpp\nCONFIG += ") + c.config + "\n");
        VornRun run = vorn({ "-t", "vcapp", "demo.pro" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string document = sandbox.dir + "/demo.vcxproj";
        const auto twice = [](const std::string &text) {
            return text.empty() ? std::string() : text + "\n" + text + "\n";
        };
        const std::string settings = "/Project/ItemDefinitionGroup/ClCompile/";
        EXPECT_EQ(
            xbuilditems::xpathTexts(document, settings + "LanguageStandard"), twice(c.cppStandard));
        EXPECT_EQ(
            xbuilditems::xpathTexts(document, settings + "LanguageStandard_C"), twice(c.cStandard));
        const std::string definitions
            = xbuilditems::xpathTexts(document, settings + "PreprocessorDefinitions");
        EXPECT_EQ(std::count(definitions.begin(), definitions.end(), '\n'), 2) << definitions;
        EXPECT_EQ(
            definitions.find(c.definition == std::string("_CONSOLE") ? "_WINDOWS" : "_CONSOLE"),
            std::string::npos)
            << definitions;
        EXPECT_NE(definitions.find(c.definition), std::string::npos) << definitions;
        expectSchemaValid("demo.vcxproj");

        run = vorn({ "-o", "Makefile", "demo.pro" });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string makefile = sandbox.read("Makefile");
        const auto line = [&](const std::string &name) {
            const size_t at = makefile.find("\n" + name + " ");
            return at == std::string::npos
                ? std::string()
                : makefile.substr(at + 1, makefile.find('\n', at + 1) - at - 1);
        };
        for (const auto &flags :
            { std::make_pair("CXXFLAGS", c.cxxFlag), std::make_pair("CFLAGS", c.cFlag) }) {
            const std::string text = line(flags.first);
            if (*flags.second)
                EXPECT_NE(text.find(std::string(" ") + flags.second + " "), std::string::npos)
                    << text;
            else
                EXPECT_EQ(text.find("-std:"), std::string::npos) << text;
        }
    }
}

// --- Assembly sources ---

// cl builds no assembly: a MASM source is the assembler's item, with its build
// customisation imported, and a GNU assembly source is shown only.
TEST_F(VcxprojProgram, AssemblySourcesAreNoCompilerItems)
{
    if (!xbuilditems::available())
        GTEST_SKIP() << xbuilditems::missing;
    for (const char *file : { "main.cpp", "fast.asm", "boot.S", "low.s" })
        sandbox.write(file, "\n");
    sandbox.write("demo.pro", "TEMPLATE = vcapp\nSOURCES = main.cpp fast.asm boot.S low.s\n");
    const VornRun run = vorn({ "demo.pro" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char *document : { "demo.vcxproj", "demo.vcxproj.filters" }) {
        const xbuilditems::Listing listing = items(document);
        EXPECT_EQ(listing.text({ "ClCompile", "MASM", "None" }),
            "ClCompile main.cpp\nMASM fast.asm\nNone boot.S\nNone low.s\n")
            << document;
    }
    const std::string project = sandbox.read("demo.vcxproj");
    for (const char *import : { "masm.props", "masm.targets" }) {
        EXPECT_NE(project.find(std::string("BuildCustomizations\\") + import), std::string::npos)
            << import;
    }
    expectSchemaValid("demo.vcxproj");

    // Without MASM sources nothing of the assembler is imported.
    sandbox.write("demo.pro", "TEMPLATE = vcapp\nSOURCES = main.cpp boot.S\n");
    ASSERT_EQ(vorn({ "demo.pro" }).exitCode, 0);
    EXPECT_EQ(sandbox.read("demo.vcxproj").find("masm"), std::string::npos);
}

} // namespace
