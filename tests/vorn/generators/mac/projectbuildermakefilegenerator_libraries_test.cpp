// The compile and link phases: "Compile Sources", the search for the libraries
// and frameworks of the link flags (directories, ".dylib" before ".a", "-F"
// directories, frameworks, prl files and the library suffix setting), the
// "Frameworks" group and the link phase, with what the search leaves in
// VORN_LIBS, VORN_LIBS_PRIVATE and the search paths.
#include "xcodefixture.h"

#include "../../vornprogram.h"

namespace {

using makefilefixture::toStd;
using xcodetest::objectText;
using xcodetest::var;

class XcodeLibrariesTest : public XcodeFixture
{
protected:
    // Binds the project and gives the two link variables exactly these flags
    // ("@" stands for the sandbox), so the set-up's merging plays no part.
    TestXcodeGenerator *withFlags(const std::string &extra, const std::string &libs,
        const std::string &privateLibs, const std::string &name = "app.pro")
    {
        TestXcodeGenerator *generator
            = bindXcode("TARGET = app\nCONFIG += no_pb_munge_key\n" + extra, name);
        VornProject *project = generator->boundProject();
        project->valuesRef(ProKey("VORN_LIBS")) = flagList(libs);
        project->valuesRef(ProKey("VORN_LIBS_PRIVATE")) = flagList(privateLibs);
        return generator;
    }

    ProStringList flagList(const std::string &flags) const
    {
        ProStringList list;
        std::istringstream words(flags);
        std::string word;
        while (words >> word) {
            makefilefixture::replaceAll(word, "@", sandbox.dir);
            list.append(ProString(makefilefixture::fromStd(word)));
        }
        return list;
    }

    std::string unsandboxed(std::string text) const
    {
        makefilefixture::replaceAll(text, sandbox.dir, "@");
        return text;
    }

    // The file reference and build file of a library, as the link search writes them.
    static std::string libraryObjects(
        const std::string &path, const std::string &name, bool framework = false)
    {
        return "\t\t" + path + " = {\n\t\t\tisa = PBXFileReference;\n\t\t\tname = \"" + name
            + "\";\n\t\t\tpath = \"" + path
            + "\";\n\t\t\trefType = 0;\n\t\t\tsourceTree = \"<absolute>\";\n"
            + (framework ? "\t\t\tlastKnownFileType = \"wrapper.framework\";\n" : "")
            + "\t\t};\n\t\t" + path + ".BUILDABLE = {\n\t\t\tfileRef = \"" + path
            + "\";\n\t\t\tisa = PBXBuildFile;\n\t\t\tsettings = {\n\t\t\t};\n\t\t};\n";
    }
};

TEST_F(XcodeLibrariesTest, LibrariesFrameworksAndWhatTheFlagsKeep)
{
    for (const char *file : { "a/libfoo.a", "b/libfoo.dylib", "b/libbar.a", "b/libbar.so",
             "b/libbar.dylib", "fw/Baz.framework/Baz", "plain/libplain.a" })
        sandbox.write(file, "");
    // -lfoo before any directory finds nothing; /a comes before /b, so its
    // libfoo.a wins over /b's libfoo.dylib; within /b ".dylib" wins; -lfoo again
    // in the private flags is the same library; -framework Baz is found through
    // the separate "-F" directory; the unknown framework stays, and its name is
    // then tried as a file; a plain file path is a library of its own. What is
    // not found is said once, naming the project.
    TestXcodeGenerator *generator = withFlags("",
        "-lfoo -L@/a -L@/b -lfoo -lbar -F @/fw -framework Baz -framework Nowhere -lmissing",
        "-lfoo @/plain/libplain.a -lmissing -Wl,-x");
    testing::internal::CaptureStderr();
    const std::string text = writeProject(generator);
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(unsandboxed(var(generator, "VORN_LIBS")),
        "-lfoo -L@/a -L@/b -F @/fw -framework Nowhere -lmissing");
    EXPECT_EQ(var(generator, "VORN_LIBS_PRIVATE"), "-lmissing -Wl,-x");
    EXPECT_EQ(unsandboxed(var(generator, "VORN_PBX_LIBPATHS")), "@/a @/b @/fw @/plain");
    EXPECT_EQ(unsandboxed(var(generator, "VORN_FRAMEWORKPATH")), "@/fw");
    const std::string warning = "WARNING: " + path("app.pro") + ": ";
    EXPECT_EQ(err,
        warning
            + "Library 'foo' (-lfoo) was not found in the library search paths; it is left "
              "on the link line.\n"
            + warning
            + "Framework 'Nowhere' was not found in the framework search paths; it is left "
              "on the link line.\n"
            + warning
            + "Library 'missing' (-lmissing) was not found in the library search paths; it "
              "is left on the link line.\n");

    const std::string foo = path("a/libfoo.a");
    const std::string bar = path("b/libbar.dylib");
    const std::string baz = path("fw/Baz.framework");
    const std::string plain = path("plain/libplain.a");
    EXPECT_EQ(var(generator, "VORN_PBX_LIBRARIES"), foo + " " + bar + " " + baz + " " + plain);
    EXPECT_EQ(var(generator, "VORN_PBX_BUILD_LIBRARIES"),
        foo + ".BUILDABLE " + bar + ".BUILDABLE " + baz + ".BUILDABLE " + plain + ".BUILDABLE");
    // The objects follow one another in the order the libraries were found.
    const std::string expected = libraryObjects(foo, "foo") + libraryObjects(bar, "bar")
        + libraryObjects(baz, "Baz.framework", true) + libraryObjects(plain, "libplain.a");
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(objectText(text, "Frameworks"),
        "\t\tFrameworks = {\n\t\t\tchildren = (\n\t\t\t\t\"" + foo + "\",\n\t\t\t\t\"" + bar
            + "\",\n\t\t\t\t\"" + baz + "\",\n\t\t\t\t\"" + plain
            + "\");\n\t\t\tisa = PBXGroup;\n\t\t\tname = \"Frameworks\";\n"
              "\t\t\tsourceTree = \"<group>\";\n\t\t};\n");
    EXPECT_EQ(objectText(text, "Link Binary With Libraries"),
        "\t\tLink Binary With Libraries = {\n\t\t\tbuildActionMask = 2147483647;\n"
        "\t\t\tfiles = (\n\t\t\t\t\""
            + foo + ".BUILDABLE\",\n\t\t\t\t\"" + bar + ".BUILDABLE\",\n\t\t\t\t\"" + baz
            + ".BUILDABLE\",\n\t\t\t\t\"" + plain
            + ".BUILDABLE\");\n\t\t\tisa = PBXFrameworksBuildPhase;\n"
              "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
              "\t\t\tname = \"Link Binary With Libraries\";\n\t\t};\n");
    EXPECT_NE(var(generator, "VORN_PBX_GROUPS").find("Frameworks"), std::string::npos);

    // The configurations search the directories found and link with the flags left.
    const std::string release = objectText(text, "VORN_PBX_BUILDCONFIG_ReleasePROJECT");
    EXPECT_NE(release.find("\t\t\t\tLIBRARY_SEARCH_PATHS = (\n\t\t\t\t\t\"" + path("a")
                  + "\",\n\t\t\t\t\t\"" + path("b") + "\",\n\t\t\t\t\t\"" + path("fw")
                  + "\",\n\t\t\t\t\t\"" + path("plain") + "\");\n"),
        std::string::npos)
        << release;
    EXPECT_EQ(release.find("Baz"), std::string::npos) << release;
    EXPECT_EQ(release.find("-lbar"), std::string::npos) << release;
    EXPECT_NE(release.find("\"-lmissing\""), std::string::npos) << release;
}

TEST_F(XcodeLibrariesTest, FlagsWithoutArgumentEndTheirList)
{
    // A trailing "-F" or "-framework" stops the search of its list; the flags
    // before it keep their result.
    sandbox.write("a/libfoo.a", "");
    TestXcodeGenerator *generator
        = withFlags("", "-L@/a -lfoo -F", "-L@/a -lfoo -framework", "trailing.pro");
    const std::string text = writeProject(generator);
    EXPECT_EQ(unsandboxed(var(generator, "VORN_LIBS")), "-L@/a -F");
    EXPECT_EQ(unsandboxed(var(generator, "VORN_LIBS_PRIVATE")), "-L@/a -framework");
    EXPECT_EQ(var(generator, "VORN_PBX_LIBRARIES"), path("a/libfoo.a"));
    EXPECT_EQ(var(generator, "VORN_FRAMEWORKPATH"), "");
}

TEST_F(XcodeLibrariesTest, PrlFilesAndTheLibrarySuffixSetting)
{
    // The prl file in the later directory replaces the plain file of the first.
    sandbox.write("plain/libfoo_debug.a", "");
    sandbox.write("prl/libfoo_debug.prl", "VORN_PRL_TARGET = libfoo_debug.dylib\n");
    sandbox.write("prl/libbar.prl", "VORN_PRL_TARGET = libbar.dylib\n");
    sandbox.write("prl/libempty.prl", "VORN_PRL_DEFINES = X\n");
    sandbox.write("prl/libempty.a", "");
    const std::string settings = "CONFIG += link_prl xcode_dynamic_library_suffix\n"
                                 "VORN_XCODE_LIBRARY_SUFFIX_SETTING = ZU_SUFFIX\n";
    TestXcodeGenerator *generator = withFlags(settings + "VORN_XCODE_LIBRARY_SUFFIX = _debug\n",
        "-L@/plain -L@/prl -lfoo_debug -lbar -lempty", "", "suffix.pro");
    testing::internal::CaptureStderr();
    const std::string text = writeProject(generator);
    const std::string err = testing::internal::GetCapturedStderr();
    // The suffix goes into the path as the setting; the name loses it.
    const std::string foo = path("prl/libfoo$(ZU_SUFFIX).dylib");
    EXPECT_NE(text.find(libraryObjects(foo, "foo")), std::string::npos) << text;
    // A library without the suffix keeps its path and name, with a warning.
    EXPECT_NE(text.find(libraryObjects(path("prl/libbar.dylib"), "bar")), std::string::npos);
    EXPECT_EQ(err,
        "WARNING: Failed to find expected suffix '_debug' for library '" + path("prl/libbar.dylib")
            + "'.\n");
    // A prl file without a target leaves the plain file to be found.
    EXPECT_EQ(var(generator, "VORN_PBX_LIBRARIES"),
        foo + " " + path("prl/libbar.dylib") + " " + path("prl/libempty.a"));
    EXPECT_EQ(unsandboxed(var(generator, "VORN_LIBS")), "-L@/plain -L@/prl");
    // With an empty suffix the setting follows the library's name.
    TestXcodeGenerator *empty = withFlags(settings, "-L@/prl -lbar", "", "emptysuffix.pro");
    const std::string emptyText = writeProject(empty);
    EXPECT_NE(emptyText.find(libraryObjects(path("prl/libbar$(ZU_SUFFIX).dylib"), "bar")),
        std::string::npos)
        << emptyText;

    // Without link_prl (which the spec switches on) the first plain file wins.
    TestXcodeGenerator *plain
        = withFlags("CONFIG -= link_prl\n", "-L@/plain -L@/prl -lfoo_debug", "", "plain.pro");
    writeProject(plain);
    EXPECT_EQ(var(plain, "VORN_PBX_LIBRARIES"), path("plain/libfoo_debug.a"));
}

// The setting goes into the library's own file name, never into a folder above it
// that holds the name or the suffix too: such a path was broken at every place the
// text occurred ("/home/me/bar$(SETTING)s/...").
TEST_F(XcodeLibrariesTest, SuffixSettingGoesIntoTheFileNameOnly)
{
    sandbox.write("bars/libbar-1.2/libbar.prl", "VORN_PRL_TARGET = libbar.dylib\n");
    sandbox.write("b/libb.prl", "VORN_PRL_TARGET = libb.dylib\n");
    sandbox.write("foo_debug.d/libfoo.prl", "VORN_PRL_TARGET = libfoo.dylib\n");
    sandbox.write("foo_debug.d/libfoo_debug.prl", "VORN_PRL_TARGET = libfoo_debug.dylib\n");
    const std::string settings = "CONFIG += link_prl xcode_dynamic_library_suffix\n"
                                 "VORN_XCODE_LIBRARY_SUFFIX_SETTING = ZU_SUFFIX\n";

    // Without a suffix the setting follows the name in the file name: not in the
    // folders named after the library, not in the "lib" of a one-letter name.
    TestXcodeGenerator *plain
        = withFlags(settings, "-L@/bars/libbar-1.2 -lbar -L@/b -lb", "", "plainname.pro");
    const std::string plainText = writeProject(plain);
    EXPECT_EQ(var(plain, "VORN_PBX_LIBRARIES"),
        path("bars/libbar-1.2/libbar$(ZU_SUFFIX).dylib") + " " + path("b/libb$(ZU_SUFFIX).dylib"));
    EXPECT_NE(plainText.find(path("bars/libbar-1.2/libbar$(ZU_SUFFIX).dylib")), std::string::npos)
        << plainText;

    // With a suffix only the file name's suffix is the setting; a folder that ends
    // in the suffix is no match, and the library keeps its path with the warning.
    TestXcodeGenerator *suffixed = withFlags(settings + "VORN_XCODE_LIBRARY_SUFFIX = _debug\n",
        "-L@/foo_debug.d -lfoo -lfoo_debug", "", "suffixed.pro");
    testing::internal::CaptureStderr();
    writeProject(suffixed);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(var(suffixed, "VORN_PBX_LIBRARIES"),
        path("foo_debug.d/libfoo.dylib") + " " + path("foo_debug.d/libfoo$(ZU_SUFFIX).dylib"));
    EXPECT_EQ(err,
        "WARNING: Failed to find expected suffix '_debug' for library '"
            + path("foo_debug.d/libfoo.dylib") + "'.\n");
}

TEST_F(XcodeLibrariesTest, StaticLibrariesAndProjectsWithoutSources)
{
    sandbox.write("a/libfoo.a", "");
    TestXcodeGenerator *generator
        = withFlags("TEMPLATE = lib\nCONFIG += staticlib\n", "-L@/a -lfoo", "", "static.pro");
    const std::string text = writeProject(generator);
    EXPECT_EQ(unsandboxed(var(generator, "VORN_LIBS")), "-L@/a -lfoo");
    EXPECT_EQ(objectText(text, "Frameworks"), "");
    EXPECT_EQ(text.find("Compile Sources = {"), std::string::npos);
    EXPECT_NE(objectText(text, "Link Binary With Libraries").find("\t\t\tfiles = (\n\t\t\t\t);\n"),
        std::string::npos);
    EXPECT_EQ(var(generator, "VORN_PBX_BUILDPHASES"), "Link Binary With Libraries");
}

TEST_F(XcodeLibrariesTest, CompileSourcesListsTheCompiledBuildFiles)
{
    sandbox.write("main.cpp", "");
    sandbox.write("util.c", "");
    sandbox.write("notes.txt", "");
    TestXcodeGenerator *generator = bindXcode(
        "TARGET = app\nCONFIG += no_pb_munge_key\nSOURCES = main.cpp notes.txt util.c\n",
        "sources.pro");
    const std::string text = writeProject(generator);
    EXPECT_EQ(objectText(text, "Compile Sources"),
        "\t\tCompile Sources = {\n\t\t\tbuildActionMask = 2147483647;\n\t\t\tfiles = (\n"
        "\t\t\t\t\""
            + path("main.cpp") + ".BUILDABLE\",\n\t\t\t\t\"" + path("util.c")
            + ".BUILDABLE\");\n\t\t\tisa = PBXSourcesBuildPhase;\n"
              "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
              "\t\t\tname = \"Compile Sources\";\n\t\t};\n");
    EXPECT_EQ(
        xcodetest::joined(generator->boundProject()->values(ProKey("VORN_PBX_BUILDPHASES")), "|"),
        "Compile Sources|Link Binary With Libraries|Copy Bundle Resources|Embed Frameworks");
}

// A library's meta file names the file its project builds, as the outside
// reader finds the product: a program that links the library through it names
// that file, which the library's project makes (for a versioned library the
// unversioned name; Xcode records the version in the library).
TEST(XcodeLibraryMetaFiles, NameTheProductTheProjectBuilds)
{
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    const struct
    {
        const char *project;
        const char *target;
    } cases[] = {
        { "VERSION = 1.2.3\n", "libx.dylib" },
        { "", "libx.dylib" },
        { "CONFIG += unversioned_libname\nVERSION = 2\n", "libx.dylib" },
        { "CONFIG += staticlib\nVERSION = 1.2.3\n", "libx.a" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        VornSandbox sandbox;
        sandbox.write("x/x.pro",
            std::string("TEMPLATE = lib\nTARGET = x\nCONFIG += create_prl\nSOURCES = x.cpp\n")
                + c.project);
        sandbox.write("x/x.cpp", "\n");
        const VornRun result = sandbox.run({ "-nocache", "-spec", "macx-xcode", "x.pro" }, {}, "x");
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string prl = sandbox.read("x/libx.prl");
        const xcodetest::PbxTreeReport report
            = xcodetest::checkPbxTree(sandbox.dir + "/x/x.xcodeproj/project.pbxproj");
        ASSERT_EQ(report.status, 0) << report.output;
        ASSERT_EQ(report.products.size(), 1u) << report.output;
        EXPECT_EQ(report.products.front().path, c.target);
        EXPECT_NE(prl.find("\nVORN_PRL_TARGET = " + report.products.front().path + "\n"),
            std::string::npos)
            << prl;
    }
}

} // namespace
