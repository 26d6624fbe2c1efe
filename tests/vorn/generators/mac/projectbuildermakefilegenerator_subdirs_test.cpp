// The project file of a "subdirs" project: a tree of sub-projects is generated
// bottom up with the real program, then the top; the top's file references only
// the bundles that exist, groups them by directory (or flat), carries Debug and
// Release, and reads back with the outside readers. Cycles end the run; the
// working and output directories come back after every sub-project.
#include "xcodefixture.h"

#include "../../vornprogram.h"
#include "workingdirectory.h"

#include <unistd.h>

#include <set>

namespace {

using makefilefixture::replaceAll;
using makefilefixture::toStd;

// The real program on trees of sub-projects in a fresh sandbox.
class XcodeSubdirsProgramTest : public ::testing::Test
{
protected:
    VornRun run(const std::vector<std::string> &args, const std::string &cwd = "")
    {
        std::vector<std::string> all = { "-nocache", "-spec", "macx-xcode" };
        all.insert(all.end(), args.begin(), args.end());
        return sandbox.run(all, {}, cwd);
    }

    // Writes the sub-project and generates its bundle in its directory.
    void subproject(const std::string &file, const std::string &text)
    {
        sandbox.write(file, text);
        const size_t slash = file.rfind('/');
        const VornRun result = run({ file.substr(slash + 1) }, file.substr(0, slash));
        ASSERT_EQ(result.exitCode, 0) << file << ": " << result.err;
    }

    // A tree with an application whose target differs from its directory, a
    // library, two projects below a (so group a is listed once), a nested
    // "subdirs" project whose relative SUBDIRS are read from its own directory,
    // the .file and .subdir forms, a directory with a dot in its name, a
    // sub-project without a bundle and a value naming nothing. The sub-projects
    // get subExtra as well.
    void writeTree(const std::string &topExtra = "", const std::string &subExtra = "")
    {
        subproject("app/app.pro", "TEMPLATE = app\nTARGET = myapp\n" + subExtra);
        subproject(
            "lib/lib.pro", "TEMPLATE = lib\nTARGET = mylib\nCONFIG += staticlib\n" + subExtra);
        subproject("a/b/b.pro", "TEMPLATE = app\nTARGET = deep\n" + subExtra);
        subproject("a/c/c.pro", "TEMPLATE = lib\nTARGET = deeplib\n" + subExtra);
        subproject("nested/inner/inner.pro", "TEMPLATE = app\nTARGET = inner\n" + subExtra);
        sandbox.write("nested/nested.pro", "TEMPLATE = subdirs\nSUBDIRS = inner\n");
        subproject("odd/special.pro", "TEMPLATE = app\nTARGET = special\n" + subExtra);
        subproject("viasub/viasub.pro", "TEMPLATE = lib\nTARGET = viasub\n" + subExtra);
        subproject("dotted.dir/dotted.pro", "TEMPLATE = app\nTARGET = dotted\n" + subExtra);
        // Never generated: its bundle is missing.
        sandbox.write("missing/missing.pro", "TEMPLATE = app\nTARGET = gone\n");
        sandbox.write("top.pro",
            "TEMPLATE = subdirs\n"
            "SUBDIRS = app lib a/b a/c nested missing nothing_here viasub byfile dotted.dir\n"
            "viasub.subdir = viasub\n"
            "byfile.file = odd/special.pro\n"
            "byfile.subdir = nothing_here\n"
                + topExtra);
    }

    std::string normalised(std::string text) const
    {
        replaceAll(text, sandbox.dir, "@TMP@");
        return text;
    }

    std::string topProject() const { return sandbox.read("top.xcodeproj/project.pbxproj"); }

    VornSandbox sandbox;
};

// Every value of the setting in the text, in order, without its quotes.
std::vector<std::string> settingValues(const std::string &text, const std::string &name)
{
    std::vector<std::string> values;
    const std::string start = "\t" + name + " = ";
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
        const size_t from = at + start.size();
        std::string value = text.substr(from, text.find(";\n", from) - from);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values.push_back(value);
    }
    return values;
}

TEST_F(XcodeSubdirsProgramTest, ReferencesExistingBundlesInDirectoryGroups)
{
    // Readable keys in the sub-projects too: the proxies name their objects.
    writeTree("CONFIG += no_pb_munge_key\n", "CONFIG += no_pb_munge_key\n");
    const VornRun result = run({ "top.pro" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        result.err, "WARNING: Ignored (not found) '" + sandbox.dir + "/missing/gone.xcodeproj'\n");
    // Nothing but the project file: no makefiles, no scheme.
    EXPECT_FALSE(sandbox.exists("top.xcodeproj/zu_makevorn.mak"));
    EXPECT_FALSE(sandbox.exists("top.xcodeproj/xcshareddata"));

    goldenfile::expectGolden(normalised(topProject()),
        std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/mac/subdirs.pbxproj");
}

TEST_F(XcodeSubdirsProgramTest, FlatModePutsEveryReferenceInTheRootGroup)
{
    writeTree("CONFIG += flat no_pb_munge_key\n");
    const VornRun result = run({ "top.pro" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = normalised(topProject());
    EXPECT_EQ(text.find("VORN_SUBDIR_PBX_HEIR_GROUP"), std::string::npos);
    const std::string rootGroup = xcodetest::objectText(text, "VORN_SUBDIR_PBX_ROOT_GROUP");
    // The nested project's sub-project comes last: nested projects are walked
    // after every value of the top.
    std::string children;
    for (const char *bundle : { "app/myapp", "lib/mylib", "a/b/deep", "a/c/deeplib",
             "viasub/viasub", "odd/special", "dotted.dir/dotted", "nested/inner/inner" })
        children += std::string(children.empty() ? "" : ",") + "\n\t\t\t\t\"@TMP@/" + bundle
            + ".xcodeproj_PROJECTREF\"";
    EXPECT_EQ(rootGroup,
        "\t\tVORN_SUBDIR_PBX_ROOT_GROUP = {\n\t\t\tchildren = (" + children
            + ");\n\t\t\tisa = PBXGroup;\n\t\t\tsourceTree = \"<group>\";\n\t\t};\n");
}

TEST_F(XcodeSubdirsProgramTest, ReadsBackWithTheOutsideReaders)
{
    writeTree();
    const VornRun result = run({ "top.pro" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string file = sandbox.dir + "/top.xcodeproj/project.pbxproj";
    const std::string text = topProject();

    std::string output;
    if (haveTool("plparse")) {
        EXPECT_TRUE(xcodetest::parsesWithPlparse(file, &output)) << output;
    }
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();

    // The proxies name the sub-projects' products, which live in their files.
    std::vector<std::string> remote = settingValues(text, "remoteGlobalIDString");
    ASSERT_EQ(remote.size(), 8u);
    const xcodetest::PbxReport report = xcodetest::checkPbx(file, remote);
    ASSERT_EQ(report.status, 0) << report.output;
    EXPECT_TRUE(report.problems.empty()) << report.output;

    // The references the reader does not check: each names an object of the
    // right kind.
    const struct
    {
        const char *setting;
        const char *isa;
    } references[] = {
        { "containerPortal", "PBXFileReference" },
        { "ProjectRef", "PBXFileReference" },
        { "remoteRef", "PBXContainerItemProxy" },
        { "ProductGroup", "PBXGroup" },
    };
    for (const auto &reference : references) {
        const std::vector<std::string> keys = settingValues(text, reference.setting);
        EXPECT_EQ(keys.size(), 8u) << reference.setting;
        for (const std::string &key : keys)
            EXPECT_EQ(report.isaOf.count(key) ? report.isaOf.at(key) : "missing", reference.isa)
                << reference.setting << " " << key;
    }
    // One reference per bundle.
    const std::vector<std::string> projectRefs = settingValues(text, "ProjectRef");
    EXPECT_EQ(std::set<std::string>(projectRefs.begin(), projectRefs.end()).size(), 8u);

    // Each proxy names its sub-project's product in that project's file, with
    // the product's name and type.
    const xcodetest::PbxTreeReport tree = xcodetest::checkPbxTree(file);
    EXPECT_EQ(tree.status, 0) << tree.output;
    EXPECT_TRUE(tree.bad.empty()) << tree.output;
    EXPECT_EQ(tree.files.size(), 9u) << tree.output;
    EXPECT_EQ(tree.proxies.size(), 8u) << tree.output;
}

TEST_F(XcodeSubdirsProgramTest, DebugAndReleaseConfigurations)
{
    const std::string settings = "CONFIG += sdk no_pb_munge_key\n"
                                 "VORN_MAC_SDK = macosx\n"
                                 "VORN_MAC_XCODE_SETTINGS = every onlyrel renamed\n"
                                 "every.value = a b\n"
                                 "onlyrel.build = RELEASE\n"
                                 "onlyrel.value = r\n"
                                 "renamed.name = OTHER_NAME\n"
                                 "renamed.value = mine\n"
                                 "OTHER_NAME.value = theirs\n";
    const struct
    {
        const char *config;
        const char *defaultName;
    } cases[] = {
        { "CONFIG -= debug\nCONFIG += release\n", "Release" },
        { "CONFIG -= release\nCONFIG += debug\n", "Debug" },
    };
    for (const auto &c : cases) {
        sandbox.write("top.pro", "TEMPLATE = subdirs\n" + settings + c.config);
        const VornRun result = run({ "top.pro" });
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string text = topProject();
        EXPECT_EQ(xcodetest::objectText(text, "VORN_SUBDIR_PBX_BUILDCONFIG_Debug"),
            "\t\tVORN_SUBDIR_PBX_BUILDCONFIG_Debug = {\n\t\t\tisa = XCBuildConfiguration;\n"
            "\t\t\tbuildSettings = {\n"
            "\t\t\t\tOTHER_NAME = \"mine\";\n\t\t\t\tSDKROOT = \"macosx\";\n\t\t\t\tevery = \"a "
            "b\";\n"
            "\t\t\t};\n\t\t\tname = \"Debug\";\n\t\t};\n")
            << c.config;
        EXPECT_EQ(xcodetest::objectText(text, "VORN_SUBDIR_PBX_BUILDCONFIG_Release"),
            "\t\tVORN_SUBDIR_PBX_BUILDCONFIG_Release = {\n\t\t\tisa = XCBuildConfiguration;\n"
            "\t\t\tbuildSettings = {\n"
            "\t\t\t\tOTHER_NAME = \"mine\";\n\t\t\t\tSDKROOT = \"macosx\";\n\t\t\t\tevery = \"a "
            "b\";\n"
            "\t\t\t\tonlyrel = \"r\";\n\t\t\t};\n\t\t\tname = \"Release\";\n\t\t};\n")
            << c.config;
        EXPECT_EQ(xcodetest::objectText(text, "VORN_SUBDIR_PBX_BUILDCONFIG_LIST"),
            std::string("\t\tVORN_SUBDIR_PBX_BUILDCONFIG_LIST = {\n"
                        "\t\t\tisa = XCConfigurationList;\n\t\t\tbuildConfigurations = (\n"
                        "\t\t\t\t\"VORN_SUBDIR_PBX_BUILDCONFIG_Debug\",\n"
                        "\t\t\t\t\"VORN_SUBDIR_PBX_BUILDCONFIG_Release\");\n"
                        "\t\t\tdefaultConfigurationIsVisible = 0;\n"
                        "\t\t\tdefaultConfigurationName = ")
                + c.defaultName + ";\n\t\t};\n")
            << c.config;
    }
}

TEST_F(XcodeSubdirsProgramTest, CyclesEndWithAnErrorNamingThem)
{
    // top -> loop -> top, found when loop's SUBDIRS lead back to the top.
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = loop\n");
    sandbox.write("loop/loop.pro", "TEMPLATE = subdirs\nSUBDIRS = ../top.pro\n");
    VornRun result = run({ "top.pro" });
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_NE(
        result.err.find("Error: SUBDIRS lead back to a project already being read: " + sandbox.dir
            + "/top.pro -> " + sandbox.dir + "/loop/loop.pro -> " + sandbox.dir + "/top.pro\n"),
        std::string::npos)
        << result.err;
    EXPECT_FALSE(sandbox.exists("top.xcodeproj/project.pbxproj"));

    // A project that names its own directory.
    sandbox.write("self/self.pro", "TEMPLATE = subdirs\nSUBDIRS = ../self\n");
    result = run({ "self.pro" }, "self");
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_NE(result.err.find(
                  ": " + sandbox.dir + "/self/self.pro -> " + sandbox.dir + "/self/self.pro\n"),
        std::string::npos)
        << result.err;

    // Two nested projects sharing a sub-project make no cycle.
    subproject("shared/shared.pro", "TEMPLATE = app\nTARGET = shared\n");
    sandbox.write("diamond.pro", "TEMPLATE = subdirs\nSUBDIRS = left right\n");
    sandbox.write("left/left.pro", "TEMPLATE = subdirs\nSUBDIRS = ../shared\n");
    sandbox.write("right/right.pro", "TEMPLATE = subdirs\nSUBDIRS = ../shared\n");
    result = run({ "diamond.pro" });
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_NE(sandbox.read("diamond.xcodeproj/project.pbxproj").find("shared.xcodeproj"),
        std::string::npos);
}

// An entry holding "/" has its settings under the entry as written or under its
// dashed form, the spelling the makefile looks at first.
TEST_F(XcodeSubdirsProgramTest, SlashEntrySettingsUnderEitherSpelling)
{
    subproject("src/lib/core.pro", "TEMPLATE = lib\nTARGET = core\n");
    subproject("deep/x/x.pro", "TEMPLATE = app\nTARGET = ex\n");
    for (const char *settings : { "src/lib.file = src/lib/core.pro\nsrc-x.subdir = deep/x\n",
             "src-lib.file = src/lib/core.pro\nsrc/x.subdir = deep/x\n" }) {
        sandbox.write("top.pro",
            std::string("TEMPLATE = subdirs\nSUBDIRS = src/lib src/x\n") + settings
                + "CONFIG += no_pb_munge_key\n");
        const VornRun result = run({ "top.pro" });
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "") << settings;
        const std::string text = normalised(topProject());
        EXPECT_NE(text.find("path = \"@TMP@/src/lib/core.xcodeproj\";"), std::string::npos)
            << settings << text;
        EXPECT_NE(text.find("path = \"@TMP@/deep/x/ex.xcodeproj\";"), std::string::npos)
            << settings << text;
    }
}

// With -r in a separate build folder, every bundle is named after its project in
// the first run already, and the top project references the bundles of the
// build folder, in the first run as in every later one, also when an older
// bundle is left in the source tree.
TEST_F(XcodeSubdirsProgramTest, RecursionIntoASeparateBuildFolder)
{
    sandbox.write("src/top.pro", "TEMPLATE = subdirs\nSUBDIRS = app lib nested\n");
    sandbox.write("src/app/app.pro", "TEMPLATE = app\nTARGET = myapp\n");
    sandbox.write("src/nested/nested.pro", "TEMPLATE = subdirs\nSUBDIRS = inner\n");
    sandbox.write("src/nested/inner/inner.pro", "TEMPLATE = app\nTARGET = inner\n");
    // An in-source bundle of lib from an earlier run.
    subproject("src/lib/lib.pro", "TEMPLATE = lib\nTARGET = mylib\n");
    sandbox.makeDirs("build");
    const char *const bundles[] = { "app/myapp", "lib/mylib", "nested/inner/inner" };
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const VornRun result = run({ "-r", "../src/top.pro" }, "build");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string text = normalised(sandbox.read("build/top.xcodeproj/project.pbxproj"));
        std::vector<std::string> expected;
        for (const char *bundle : bundles) {
            const std::string folder
                = std::string(bundle).substr(0, std::string(bundle).rfind('/'));
            EXPECT_TRUE(
                sandbox.exists("build/" + std::string(bundle) + ".xcodeproj/project.pbxproj"))
                << bundle;
            EXPECT_FALSE(sandbox.exists("build/" + folder + "/.xcodeproj")) << bundle;
            expected.push_back("@TMP@/build/" + std::string(bundle) + ".xcodeproj");
        }
        std::vector<std::string> paths;
        for (const std::string &value : settingValues(text, "path")) {
            if (value.find(".xcodeproj") != std::string::npos)
                paths.push_back(value);
        }
        EXPECT_EQ(paths, expected) << text;
    }
}

// A sub-project in a folder whose name holds a make reference is that folder's
// project: the bundle of "c$(X)d" is referenced, not one of the bystander in the
// folder the reference would expand to (X is unset here).
TEST_F(XcodeSubdirsProgramTest, SubprojectInAFolderNamedWithAMakeReferenceIsReferenced)
{
    sandbox.write("src/top.pro", "TEMPLATE = subdirs\nSUBDIRS = c$(X)d\n");
    sandbox.write("src/c$(X)d/c$(X)d.pro", "TEMPLATE = app\nSOURCES = m.cpp\n");
    sandbox.write("src/c$(X)d/m.cpp", "int main() { return 0; }\n");
    sandbox.write("src/cd/cd.pro", "TEMPLATE = app\nTARGET = bystander\n");
    sandbox.makeDirs("build");
    const VornRun result = run({ "-r", "../src/top.pro" }, "build");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string text = normalised(sandbox.read("build/top.xcodeproj/project.pbxproj"));
    std::vector<std::string> paths;
    for (const std::string &value : settingValues(text, "path")) {
        if (value.find(".xcodeproj") != std::string::npos)
            paths.push_back(value);
    }
    EXPECT_EQ(paths, std::vector<std::string> { "@TMP@/build/c$(X)d/c$(X)d.xcodeproj" }) << text;
    EXPECT_EQ(text.find("bystander"), std::string::npos) << text;
    EXPECT_FALSE(sandbox.exists("build/cd"));
}

// A tree as a new user writes it, written with -r into a separate build folder:
// a static library with headers in a folder of their own, a versioned shared
// library, a program linking both through their meta files, and a tool built
// without an application bundle. Read back as Xcode would take the files: every
// reference names an object of its kind in the file it points into, each proxy
// claims the product its sub-project builds, the file references name the
// sources and headers where they are, the program links the files its
// libraries' projects build, and the phases' makefiles run with make.
TEST_F(XcodeSubdirsProgramTest, SeparateBuildOfATreeReadsBackWhole)
{
    sandbox.write("src/demo.pro",
        "TEMPLATE = subdirs\nSUBDIRS = greet shout hello tool\nhello.depends = greet shout\n");
    sandbox.write("src/greet/greet.pro",
        "TEMPLATE = lib\nCONFIG += staticlib create_prl\nHEADERS = include/greet.h "
        "$$PWD/extra.h\nSOURCES = greet.cpp\n");
    sandbox.write("src/shout/shout.pro",
        "TEMPLATE = lib\nCONFIG += create_prl\nVERSION = 1.2.3\nHEADERS = shout.h\n"
        "SOURCES = shout.cpp\n");
    sandbox.write("src/hello/hello.pro",
        "CONFIG += link_prl\nSOURCES = main.cpp\nINCLUDEPATH += ../greet/include ../shout\n"
        "LIBS += -L$$OUT_PWD/../greet -lgreet -L$$OUT_PWD/../shout -lshout\n");
    sandbox.write(
        "src/tool/tool.pro", "CONFIG -= app_bundle\nTARGET = mytool\nSOURCES = tool.cpp\n");
    for (const char *file : { "greet/include/greet.h", "greet/extra.h", "greet/greet.cpp",
             "shout/shout.h", "shout/shout.cpp", "hello/main.cpp", "tool/tool.cpp" })
        sandbox.write(std::string("src/") + file, "\n");
    sandbox.makeDirs("build");
    const VornRun result = run({ "-r", "../src/demo.pro" }, "build");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const struct
    {
        const char *folder;
        const char *bundle;
    } projects[] = { { "build", "demo" }, { "build/greet", "greet" }, { "build/shout", "shout" },
        { "build/hello", "hello" }, { "build/tool", "mytool" } };
    std::string output;
    if (haveTool("plparse")) {
        for (const auto &p : projects) {
            const std::string file
                = sandbox.dir + "/" + p.folder + "/" + p.bundle + ".xcodeproj/project.pbxproj";
            EXPECT_TRUE(xcodetest::parsesWithPlparse(file, &output)) << p.bundle << output;
        }
    }

    // The preprocessing phase's make, as the phase runs it.
    if (haveTool("make")) {
        for (const auto &p : projects) {
            if (std::string(p.bundle) == "demo")
                continue;
            for (const char *goal : { "preprocess", "clean" }) {
                int status = -1;
                output = xcodetest::capture("make -C " + shellQuoted(sandbox.dir + "/" + p.folder)
                        + " -f " + p.bundle + ".xcodeproj/zu_preprocess.mak " + goal,
                    &status);
                EXPECT_EQ(status, 0) << p.bundle << " " << goal << ": " << output;
            }
        }
    }

    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    const xcodetest::PbxTreeReport tree
        = xcodetest::checkPbxTree(sandbox.dir + "/build/demo.xcodeproj/project.pbxproj");
    EXPECT_EQ(tree.status, 0) << tree.output;
    EXPECT_EQ(tree.bad, std::vector<std::string>()) << tree.output;
    EXPECT_EQ(tree.files.size(), 5u) << tree.output;

    // What the top project's proxies claim, as the sub-projects build it.
    std::set<std::string> claimed;
    for (const auto &proxy : tree.proxies)
        claimed.insert(proxy.type + " " + proxy.path);
    EXPECT_EQ(claimed,
        (std::set<std::string> { "archive.ar libgreet.a", "compiled.mach-o.dylib libshout.dylib",
            "wrapper.application hello.app", "compiled.mach-o.executable mytool" }))
        << tree.output;
    std::set<std::string> built;
    for (const auto &product : tree.products)
        built.insert(product.type + " " + product.path);
    EXPECT_EQ(built, claimed) << tree.output;

    // The sources and headers, relative or absolute in the project, are the
    // files of the source folder; the program links the files named as its
    // libraries' projects build them.
    std::set<std::string> sources;
    std::set<std::string> linked;
    for (const auto &reference : tree.fileReferences) {
        if (reference.type.compare(0, 11, "sourcecode.") == 0)
            sources.insert(normalised(reference.path));
        else if (reference.file.find("/hello.xcodeproj/") != std::string::npos
            && reference.path.find("/build/") != std::string::npos)
            linked.insert(normalised(reference.path));
    }
    EXPECT_EQ(sources,
        (std::set<std::string> { "@TMP@/src/greet/include/greet.h", "@TMP@/src/greet/extra.h",
            "@TMP@/src/greet/greet.cpp", "@TMP@/src/shout/shout.h", "@TMP@/src/shout/shout.cpp",
            "@TMP@/src/hello/main.cpp", "@TMP@/src/tool/tool.cpp" }))
        << tree.output;
    EXPECT_EQ(linked,
        (std::set<std::string> {
            "@TMP@/build/greet/libgreet.a", "@TMP@/build/shout/libshout.dylib" }))
        << tree.output;
}

// Sub-projects of one folder named through ".file" get a bundle each, and in it
// the one file name Xcode opens.
TEST_F(XcodeSubdirsProgramTest, FileEntriesOfOneFolderGetBundlesXcodeOpens)
{
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = l a\nl.file = l.pro\na.file = a.pro\n");
    sandbox.write("l.pro", "TEMPLATE = lib\nTARGET = l\n");
    sandbox.write("a.pro", "TEMPLATE = app\nTARGET = a\n");
    const VornRun result = run({ "-r", "top.pro" }, "");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char *bundle : { "l", "a", "top" }) {
        const std::string folder = std::string(bundle) + ".xcodeproj";
        EXPECT_TRUE(sandbox.exists(folder + "/project.pbxproj")) << bundle;
        EXPECT_FALSE(sandbox.exists(folder + "/project.pbxproj." + bundle)) << bundle;
    }
}

TEST_F(XcodeSubdirsProgramTest, NothingFoundStillWritesAWholeProject)
{
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = none\nCONFIG += no_pb_munge_key\n");
    const VornRun result = run({ "top.pro" });
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = topProject();
    EXPECT_EQ(text.substr(text.find("\t\tVORN_SUBDIR_PBX_ROOT = {")),
        "\t\tVORN_SUBDIR_PBX_ROOT = {\n\t\t\tbuildSettings = {\n\t\t\t};\n"
        "\t\t\tbuildStyles = (\n\t\t\t\t);\n\t\t\tisa = PBXProject;\n"
        "\t\t\tmainGroup = \"VORN_SUBDIR_PBX_ROOT_GROUP\";\n\t\t\tprojectDirPath = \"\";\n"
        "\t\t\tbuildConfigurationList = \"VORN_SUBDIR_PBX_BUILDCONFIG_LIST\";\n"
        "\t\t\tprojectReferences = (\n\t\t\t);\n\t\t\ttargets = (\n\t\t\t\t);\n\t\t};\n"
        "\t};\n\trootObject = \"VORN_SUBDIR_PBX_ROOT\";\n}\n");
}

// The smallest project file that names a product: a root project listing one
// native target.
const char productProjectFile[]
    = "// !$*UTF8*$!\n{\n\tobjects = {\n"
      "\t\tP = {\n\t\t\tisa = PBXProject;\n\t\t\ttargets = (\"N\");\n\t\t};\n"
      "\t\tN = {\n\t\t\tisa = PBXNativeTarget;\n\t\t\tname = \"a\";\n"
      "\t\t\tproductReference = \"R\";\n\t\t};\n"
      "\t\tR = {\n\t\t\tisa = PBXFileReference;\n\t\t\texplicitFileType = "
      "\"compiled.mach-o.executable\";\n\t\t\tpath = \"a\";\n\t\t};\n"
      "\t};\n\trootObject = \"P\";\n}\n";

// In the process: what the walk leaves behind.
class XcodeSubdirsTest : public XcodeFixture
{ };

TEST_F(XcodeSubdirsTest, DirectoriesComeBackAfterEverySubproject)
{
    sandbox.write("a/a.pro", "TEMPLATE = app\nTARGET = a\n");
    sandbox.write("a/a.xcodeproj/project.pbxproj", productProjectFile);
    sandbox.write("n/n.pro", "TEMPLATE = subdirs\nSUBDIRS = m\n");
    sandbox.write("n/m/m.pro", "TEMPLATE = lib\nTARGET = m\n");
    sandbox.write("locked/locked.pro", "TEMPLATE = app\nTARGET = locked\n");
    ::chmod(path("locked").c_str(), 0600);
    const bool canLock = ::access(path("locked/locked.pro").c_str(), F_OK) != 0;

    TestXcodeGenerator *generator = bindXcode(
        "TEMPLATE = subdirs\nSUBDIRS = a locked n\nCONFIG += no_pb_munge_key\n", "top.pro");
    Option::outputFile.setFileName(ZString());
    ASSERT_TRUE(generator->openOutputFile(Option::outputFile, ZString()));
    const ZString directory = currentDirectory();
    const ZString outputDir = Option::outputDir;
    testing::internal::CaptureStderr();
    bool written;
    {
        ZTextStream t(&Option::outputFile);
        written = generator->writeMakefileBody(t);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    Option::outputFile.close();
    ::chmod(path("locked").c_str(), 0755);

    EXPECT_TRUE(written);
    EXPECT_EQ(toStd(currentDirectory()), toStd(directory));
    EXPECT_EQ(toStd(Option::outputDir), toStd(outputDir));
    // The one bundle that exists is referenced; the missing one is reported.
    EXPECT_EQ(xcodetest::var(generator, "VORN_PBX_SUBDIRS"), path("a/a.xcodeproj"));
    EXPECT_NE(err.find("WARNING: Ignored (not found) '" + path("n/m/m.xcodeproj") + "'\n"),
        std::string::npos)
        << err;
    if (canLock) {
        // Not read from the top directory instead: no warning about its bundle.
        EXPECT_NE(
            err.find("Cannot enter directory: locked: Permission denied\n"), std::string::npos)
            << err;
        EXPECT_EQ(err.find("locked.xcodeproj"), std::string::npos) << err;
    }
}

// A bundle whose project file is missing, is no property list or names no
// product gets no reference (a proxy of it would name nothing), and a warning
// that says why.
TEST_F(XcodeSubdirsTest, BundlesWithoutAProductAreLeftOut)
{
    const struct
    {
        const char *projectFile; // null: the bundle holds none
        const char *reason;
    } cases[] = {
        { nullptr, "its project.pbxproj cannot be opened" },
        { "{\n\tobjects = {\n\t\tP = {\n\t\t\tisa = PBXProject\n",
            "its project.pbxproj line 5: \";\" was expected after a value" },
        { "{ objects = { P = { isa = PBXProject; targets = (\"A\"); }; A = { isa = "
          "PBXAggregateTarget; }; }; rootObject = P; }\n",
            "its project.pbxproj names no product" },
        { productProjectFile, nullptr },
    };
    int count = 0;
    for (const auto &c : cases) {
        const std::string name = "s" + std::to_string(++count);
        SCOPED_TRACE(name);
        enter(name);
        sandbox.write(name + "/a/a.pro", "TEMPLATE = app\nTARGET = a\n");
        sandbox.makeDirs(name + "/a/a.xcodeproj");
        if (c.projectFile)
            sandbox.write(name + "/a/a.xcodeproj/project.pbxproj", c.projectFile);
        TestXcodeGenerator *generator
            = bindXcode("TEMPLATE = subdirs\nSUBDIRS = a\n", name + "/top.pro");
        testing::internal::CaptureStderr();
        const std::string text = writeProject(generator);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string bundle = path(name + "/a/a.xcodeproj");
        if (c.reason) {
            EXPECT_EQ(err, "WARNING: Ignored (" + std::string(c.reason) + ") '" + bundle + "'\n");
            EXPECT_EQ(xcodetest::var(generator, "VORN_PBX_SUBDIRS"), "");
            EXPECT_EQ(text.find("PBXContainerItemProxy"), std::string::npos) << text;
        } else {
            EXPECT_EQ(err, "");
            EXPECT_EQ(xcodetest::var(generator, "VORN_PBX_SUBDIRS"), bundle);
            EXPECT_EQ(
                settingValues(text, "remoteGlobalIDString"), std::vector<std::string> { "R" });
        }
    }
}

} // namespace
