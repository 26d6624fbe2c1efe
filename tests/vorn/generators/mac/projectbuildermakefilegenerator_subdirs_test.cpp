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
    // sub-project without a bundle and a value naming nothing.
    void writeTree(const std::string &topExtra = "")
    {
        subproject("app/app.pro", "TEMPLATE = app\nTARGET = myapp\n");
        subproject("lib/lib.pro", "TEMPLATE = lib\nTARGET = mylib\nCONFIG += staticlib\n");
        subproject("a/b/b.pro", "TEMPLATE = app\nTARGET = deep\n");
        subproject("a/c/c.pro", "TEMPLATE = lib\nTARGET = deeplib\n");
        subproject("nested/inner/inner.pro", "TEMPLATE = app\nTARGET = inner\n");
        sandbox.write("nested/nested.pro", "TEMPLATE = subdirs\nSUBDIRS = inner\n");
        subproject("odd/special.pro", "TEMPLATE = app\nTARGET = special\n");
        subproject("viasub/viasub.pro", "TEMPLATE = lib\nTARGET = viasub\n");
        subproject("dotted.dir/dotted.pro", "TEMPLATE = app\nTARGET = dotted\n");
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
    writeTree("CONFIG += no_pb_munge_key\n");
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

// In the process: what the walk leaves behind.
class XcodeSubdirsTest : public XcodeFixture
{ };

TEST_F(XcodeSubdirsTest, DirectoriesComeBackAfterEverySubproject)
{
    sandbox.write("a/a.pro", "TEMPLATE = app\nTARGET = a\n");
    sandbox.makeDirs("a/a.xcodeproj");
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

} // namespace
