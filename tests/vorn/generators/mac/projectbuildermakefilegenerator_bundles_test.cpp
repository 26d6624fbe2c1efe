// The copy and bundle phases (the copy into DESTDIR, the bundle-data entries in
// their own phases or among the resources, frameworks and plug-ins of an
// application bundle, code signing on copy) and the unit-test bundle target
// that CONFIG testcase adds to an application bundle.
#include "xcodefixture.h"

namespace {

using makefilefixture::toStd;
using xcodetest::objectText;
using xcodetest::var;

class XcodeBundlesTest : public XcodeFixture
{ };

// Entries for every kind of destination; the phases they end in depend on the
// kind of project and on osx.
const char bundleData[] = "VORN_BUNDLE_DATA = res fw plug plug2 root extra empty nofiles\n"
                          "res.files = data.txt libres.dylib\n"
                          "res.path = Contents/Resources\n"
                          "fw.files = Foo.framework\n"
                          "fw.path = Contents/Frameworks\n"
                          "plug.files = plug.txt\n"
                          "plug.path = Contents/PlugIns/imageformats\n"
                          "plug2.files = two.txt\n"
                          "plug2.path = Contents/PlugIns/imageformats\n"
                          "root.files = top.txt\n"
                          "root.path = Contents/PlugIns\n"
                          "extra.files = e.txt\n"
                          "extra.path = Contents/PlugInsExtra\n"
                          "empty.files = x.txt\n"
                          "nofiles.path = Somewhere\n"
                          "CONFIG += no_pb_munge_key\n";

// The phase keys that follow the link phase, in order.
std::string phasesAfterLink(const std::string &phases)
{
    // Without a link phase the whole list comes back, so the comparison fails and shows it.
    // Otherwise the result starts with the blank that followed the key, which is why the expected
    // lists begin with one.
    const std::string link = "Link Binary With Libraries";
    const size_t at = phases.find(link);
    return at == std::string::npos ? phases : phases.substr(at + link.size());
}

TEST_F(XcodeBundlesTest, PhasesByKindOfProject)
{
    // In an application bundle with osx the path picks the phase: res joins the resources, fw the
    // frameworks, root the plain plug-ins phase, and plug and plug2 share one for imageformats.
    // extra keeps a phase of its own, since Contents/PlugInsExtra merely begins with the same
    // letters as the plug-ins folder, and so do empty and nofiles. Without osx the "Contents/"
    // paths match no bundle folder, and empty, having no path, is the one that moves to the
    // resources. The other kinds of project give the eight entries eight phases.
    const struct
    {
        const char *project;
        const char *phases; // after the link phase
    } cases[] = {
        { "TEMPLATE = app\nCONFIG += app_bundle osx\n",
            " VORN_PBX_BUNDLE_COPY.extra VORN_PBX_BUNDLE_COPY.empty "
            "VORN_PBX_BUNDLE_COPY.nofiles"
            " Copy Bundle Resources Embed Frameworks Embed PlugIns Embed PlugIns "
            "(imageformats)" },
        // Without osx the folders have no "Contents/" and resources have no path.
        { "TEMPLATE = app\nCONFIG += app_bundle\nCONFIG -= osx\n",
            " VORN_PBX_BUNDLE_COPY.res VORN_PBX_BUNDLE_COPY.fw "
            "VORN_PBX_BUNDLE_COPY.plug"
            " VORN_PBX_BUNDLE_COPY.plug2 VORN_PBX_BUNDLE_COPY.root "
            "VORN_PBX_BUNDLE_COPY.extra"
            " VORN_PBX_BUNDLE_COPY.nofiles Copy Bundle Resources Embed Frameworks" },
        { "TEMPLATE = lib\nCONFIG += osx\n",
            " VORN_PBX_BUNDLE_COPY.res VORN_PBX_BUNDLE_COPY.fw "
            "VORN_PBX_BUNDLE_COPY.plug"
            " VORN_PBX_BUNDLE_COPY.plug2 VORN_PBX_BUNDLE_COPY.root "
            "VORN_PBX_BUNDLE_COPY.extra"
            " VORN_PBX_BUNDLE_COPY.empty VORN_PBX_BUNDLE_COPY.nofiles" },
        { "TEMPLATE = app\nCONFIG -= app_bundle\nCONFIG += osx\n",
            " VORN_PBX_BUNDLE_COPY.res VORN_PBX_BUNDLE_COPY.fw "
            "VORN_PBX_BUNDLE_COPY.plug"
            " VORN_PBX_BUNDLE_COPY.plug2 VORN_PBX_BUNDLE_COPY.root "
            "VORN_PBX_BUNDLE_COPY.extra"
            " VORN_PBX_BUNDLE_COPY.empty VORN_PBX_BUNDLE_COPY.nofiles" },
        // Nothing to copy: an application bundle still gets its two phases.
        { "TEMPLATE = app\nCONFIG += app_bundle osx\nVORN_BUNDLE_DATA =\n",
            " Copy Bundle Resources Embed Frameworks" },
    };
    int count = 0;
    for (const auto &c : cases) {
        // The case's lines come after the shared entries so that they can undo them: the last case
        // empties VORN_BUNDLE_DATA, and CONFIG -= acts on what stands before it.
        TestXcodeGenerator *generator = bindXcode(
            std::string(bundleData) + c.project, "k" + std::to_string(++count) + ".pro");
        const std::string text = writeProject(generator);
        EXPECT_EQ(phasesAfterLink(var(generator, "VORN_PBX_BUILDPHASES")), c.phases) << c.project;
        EXPECT_EQ(text.find("VORN_PBX_TARGET_COPY_PHASE"), std::string::npos) << c.project;
        const bool group = text.find("\t\tVORN_PBX_BUNDLE_DATA = {\n") != std::string::npos;
        // The search looks at the case's own text, without the shared entries, and finds the
        // assignment just in the last case. With the list emptied there is no file to show, and
        // the group must be missing.
        EXPECT_EQ(group, std::string(c.project).find("VORN_BUNDLE_DATA =") == std::string::npos)
            << c.project;
    }
}

TEST_F(XcodeBundlesTest, ApplicationBundlePhases)
{
    sandbox.write("icon.icns", "");
    TestXcodeGenerator *generator = bindXcode(std::string(bundleData)
            + "TEMPLATE = app\nTARGET = viewer\nCONFIG += "
              "app_bundle osx\nICON = icon.icns\n",
        "viewer.pro");
    const std::string text = writeProject(generator);
    const std::string dir = sandbox.dir + "/";
    // Gives one line of a files list: the key in quotes, made of the entry's name, a dash and the
    // full path. The separator is left to the caller because the last item is followed by the
    // closing parenthesis on the same line, the others by a comma.
    const auto buildFile = [&](const char *entry, const char *file) {
        return "\t\t\t\t\"VORN_PBX_BUNDLE_DATA_FILE." + std::string(entry) + "-" + dir + file
            + "\"";
    };

    // The resources of the entry, then the icon's build file of the sources.
    EXPECT_EQ(objectText(text, "Copy Bundle Resources"),
        "\t\tCopy Bundle Resources = {\n\t\t\tbuildActionMask = 2147483647;\n"
        "\t\t\tfiles = (\n"
            + buildFile("res", "data.txt") + ",\n" + buildFile("res", "libres.dylib") + ",\n"
            + "\t\t\t\t\"" + dir + "icon.icns.BUILDABLE\");\n"
            + "\t\t\tisa = "
              "PBXResourcesBuildPhase;\n\t\t\trunOnlyForDeploymentPostprocessing = "
              "0;\n"
              "\t\t\tname = \"Copy Bundle Resources\";\n\t\t};\n");
    EXPECT_NE(text.find("\t\t" + dir + "icon.icns.BUILDABLE = {\n"), std::string::npos);
    // dstSubfolderSpec and dstPath work together: the phase for frameworks has 10 and both
    // plug-ins phases have 13, with dstPath holding what is left below that folder.
    // Contents/Frameworks leaves nothing, Contents/PlugIns/imageformats leaves "imageformats".
    EXPECT_EQ(objectText(text, "Embed Frameworks"),
        "\t\tEmbed Frameworks = {\n\t\t\tisa = PBXCopyFilesBuildPhase;\n"
        "\t\t\tbuildActionMask = 2147483647;\n\t\t\tdstPath = \"\";\n"
        "\t\t\tdstSubfolderSpec = 10;\n\t\t\tfiles = (\n"
            + buildFile("fw", "Foo.framework")
            + ");\n\t\t\tname = \"Embed Frameworks\";\n"
              "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t};\n");
    // Two entries of one sub-folder share its phase, in entry order.
    EXPECT_EQ(objectText(text, "Embed PlugIns (imageformats)"),
        "\t\tEmbed PlugIns (imageformats) = {\n\t\t\tisa = "
        "PBXCopyFilesBuildPhase;\n"
        "\t\t\tbuildActionMask = 2147483647;\n\t\t\tdstPath = \"imageformats\";\n"
        "\t\t\tdstSubfolderSpec = 13;\n\t\t\tfiles = (\n"
            + buildFile("plug", "plug.txt") + ",\n" + buildFile("plug2", "two.txt")
            + ");\n\t\t\tname = \"Embed PlugIns (imageformats)\";\n"
              "\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t};\n");
    // The entry root has the plug-ins folder itself as its path, so nothing is left for dstPath,
    // and it gets a phase apart from that of imageformats.
    EXPECT_NE(objectText(text, "Embed PlugIns")
                  .find("\t\t\tdstPath = \"\";\n"
                        "\t\t\tdstSubfolderSpec = 13;\n"),
        std::string::npos);
    // An entry's own phase has 1 as its dstSubfolderSpec and keeps the entry's path whole in
    // dstPath, "Contents/" included.
    EXPECT_EQ(objectText(text, "VORN_PBX_BUNDLE_COPY.extra"),
        "\t\tVORN_PBX_BUNDLE_COPY.extra = {\n\t\t\tname = \"Copy 'extra' "
        "Files to Bundle\";\n"
        "\t\t\tbuildActionMask = 2147483647;\n\t\t\tdstPath = "
        "\"Contents/PlugInsExtra\";\n"
        "\t\t\tdstSubfolderSpec = 1;\n\t\t\tisa = "
        "PBXCopyFilesBuildPhase;\n\t\t\tfiles = (\n"
            + buildFile("extra", "e.txt")
            + ");\n\t\t\trunOnlyForDeploymentPostprocessing = 0;\n\t\t};\n");
    // An entry without files still has its phase.
    EXPECT_NE(objectText(text, "VORN_PBX_BUNDLE_COPY.nofiles")
                  .find("\t\t\tdstPath = \"Somewhere\";\n\t\t\tdstSubfolderSpec = 1;\n"
                        "\t\t\tisa = PBXCopyFilesBuildPhase;\n\t\t\tfiles = "
                        "(\n\t\t\t\t);\n"),
        std::string::npos);

    // Code is signed on copy: frameworks and plug-ins entries, and libraries
    // wherever they go.
    const std::string signedLine
        = "\t\t\tsettings = {ATTRIBUTES = (CodeSignOnCopy, RemoveHeadersOnCopy, ); "
          "};\n";
    // Either the place or the file decides. data.txt and libres.dylib go to the same resources,
    // and just the library is signed; plug.txt and top.txt are no libraries but are signed for
    // going into Contents/PlugIns or below it. e.txt shows again that Contents/PlugInsExtra is not
    // that folder.
    const struct
    {
        const char *entry;
        const char *file;
        bool signedOnCopy;
    } files[] = {
        { "res", "data.txt", false },
        { "res", "libres.dylib", true },
        { "fw", "Foo.framework", true },
        { "plug", "plug.txt", true },
        { "root", "top.txt", true },
        { "extra", "e.txt", false },
        { "empty", "x.txt", false },
    };
    for (const auto &f : files) {
        const std::string key
            = "VORN_PBX_BUNDLE_DATA_FILE." + std::string(f.entry) + "-" + dir + f.file;
        const std::string object = objectText(text, key);
        EXPECT_EQ(object,
            "\t\t" + key + " = {\n\t\t\tfileRef = \"VORN_PBX_BUNDLE_DATA_FILE_REF." + f.entry + "-"
                + dir + f.file + "\";\n\t\t\tisa = PBXBuildFile;\n"
                + (f.signedOnCopy ? signedLine : "") + "\t\t};\n");
    }
    // The build file's fileRef leads to this object. Its path is absolute, which sourceTree has to
    // say for Xcode to read it so; the name is the last part of the path.
    EXPECT_EQ(objectText(text, "VORN_PBX_BUNDLE_DATA_FILE_REF.res-" + dir + "data.txt"),
        "\t\tVORN_PBX_BUNDLE_DATA_FILE_REF.res-" + dir
            + "data.txt = {\n\t\t\tisa = PBXFileReference;\n\t\t\tpath = \"" + dir
            + "data.txt\";\n\t\t\tname = \"data.txt\";\n\t\t\tsourceTree = "
              "\"<absolute>\";\n"
              "\t\t};\n");
    // The group holds every file, in entry order, and joins the root group.
    const std::string group = objectText(text, "VORN_PBX_BUNDLE_DATA");
    EXPECT_NE(group.find("\t\t\tname = \"Bundle Data\";\n"), std::string::npos);
    EXPECT_LT(group.find("res-" + dir + "data.txt"), group.find("empty-" + dir + "x.txt"));
    EXPECT_NE(var(generator, "VORN_PBX_GROUPS").find("VORN_PBX_BUNDLE_DATA"), std::string::npos);
}

TEST_F(XcodeBundlesTest, ProjectCopyIntoDestdir)
{
    // The second folder is quoted in the project because of its blank, which would otherwise split
    // DESTDIR into two values. In the script its path stands in single quotes, as the shell too
    // would split it; the path without a blank stands bare. The relative DESTDIR becomes an
    // absolute path in both cases.
    const struct
    {
        const char *destdir;
        std::string destination; // in the script
    } cases[] = {
        { "out", sandbox.dir + "/out" },
        { "\"out dir\"", "'" + sandbox.dir + "/out dir'" },
    };
    int count = 0;
    for (const auto &c : cases) {
        TestXcodeGenerator *generator = bindXcode(
            std::string("TEMPLATE = app\nDESTDIR = ") + c.destdir + "\nCONFIG += no_pb_munge_key\n",
            "d" + std::to_string(++count) + ".pro");
        const std::string text = writeProject(generator);
        // The script passes through two layers of escapes: \\\" in this C++ text is \" in the
        // project file and a plain quote in the script, which thus runs cp -r
        // "$BUILT_PRODUCTS_DIR/$FULL_PRODUCT_NAME" with the folder after it. The two variables are
        // written unexpanded for the shell to fill in at build time, and the quotes keep a product
        // name with blanks in one piece.
        EXPECT_EQ(objectText(text, "VORN_PBX_TARGET_COPY_PHASE"),
            "\t\tVORN_PBX_TARGET_COPY_PHASE = {\n\t\t\tisa = "
            "PBXShellScriptBuildPhase;\n"
            "\t\t\tname = \"Project Copy\";\n\t\t\tbuildActionMask = 2147483647;\n"
            "\t\t\tfiles = (\n\t\t\t\t);\n\t\t\tinputPaths = (\n\t\t\t\t);\n"
            "\t\t\toutputPaths = "
            "(\n\t\t\t\t);\n\t\t\trunOnlyForDeploymentPostprocessing = 0;\n"
            "\t\t\tshellPath = \"/bin/sh\";\n"
            "\t\t\tshellScript = \"cp -r "
            "\\\"$BUILT_PRODUCTS_DIR/$FULL_PRODUCT_NAME\\\" "
                + c.destination + "\";\n\t\t\tshowEnvVarsInLog = \"0\";\n\t\t};\n")
            << c.destdir;
        // It comes first among this section's phases.
        EXPECT_NE(var(generator, "VORN_PBX_BUILDPHASES")
                      .find("Link Binary With Libraries VORN_PBX_TARGET_COPY_PHASE"),
            std::string::npos);
    }
}

TEST_F(XcodeBundlesTest, UnitTestBundleTarget)
{
    // A test target takes both testcase and app_bundle; the last two cases leave out one of them
    // each. testHost is the program inside the application bundle, which lies below Contents/MacOS
    // with osx and directly in the .app folder without it.
    const struct
    {
        const char *config;
        const char *testHost; // empty: no test target
    } cases[] = {
        { "CONFIG += testcase app_bundle osx",
            "$(BUILT_PRODUCTS_DIR)/tst_foo.app/Contents/MacOS/tst_foo" },
        { "CONFIG += testcase app_bundle\nCONFIG -= osx",
            "$(BUILT_PRODUCTS_DIR)/tst_foo.app/tst_foo" },
        { "CONFIG += testcase\nCONFIG -= app_bundle", "" },
        { "CONFIG += app_bundle", "" },
    };
    int count = 0;
    for (const auto &c : cases) {
        TestXcodeGenerator *generator
            = bindXcode(std::string("TEMPLATE = app\nTARGET = tst_foo\n") + c.config + "\n",
                "t" + std::to_string(++count) + ".pro");
        const std::string text = writeProject(generator);
        // The keys are hashed here, for CONFIG lacks no_pb_munge_key, so they are asked of the
        // generator instead of written out. The bundle's path goes into them, which is why they
        // are formed after writeProject(). The key of the test product is made without that path.
        const std::string targetKey
            = toStd(generator->objectKey(generator->bundle() + ZLatin1String("VORN_PBX_TARGET")));
        const std::string testTargetKey = toStd(
            generator->objectKey(generator->bundle() + ZLatin1String("VORN_PBX_TEST_TARGET")));
        const std::string productKey
            = toStd(generator->objectKey(ZString::fromLatin1("VORN_TEST_BUNDLE_REFERENCE")));
        const std::string targets = var(generator, "VORN_PBX_TARGETS");
        // Without a test target its name, its product and its key in the list of targets must be
        // absent. The remaining checks would have no object to look at, so the case ends here.
        if (!*c.testHost) {
            EXPECT_EQ(text.find("Zu Test"), std::string::npos) << c.config;
            EXPECT_EQ(text.find(productKey), std::string::npos) << c.config;
            EXPECT_EQ(targets.find(testTargetKey), std::string::npos) << c.config;
            continue;
        }
        // The first name in the list is the aggregate target. What follows the first blank must be
        // the application's target and then the test target, with nothing after them.
        EXPECT_EQ(targets.substr(targets.find(' ') + 1), targetKey + " " + testTargetKey);

        const auto key = [&](const char *name) {
            return toStd(generator->objectKey(generator->bundle() + ZLatin1String(name)));
        };
        // The test target has one phase, the dummy sources, and depends on the application's
        // target, so the application is built before the bundle it hosts. productReference holds
        // productKey, the key of the file reference checked below.
        EXPECT_EQ(objectText(text, testTargetKey),
            "\t\t" + testTargetKey + " = {\n\t\t\tbuildPhases = (\n\t\t\t\t\""
                + key("VORN_PBX_DUMMY_SOURCE_BUILD_PHASE")
                + "\");\n\t\t\tdependencies = (\n\t\t\t\t\"" + key("VORN_PBX_PRIMARY_TARGET_DEP")
                + "\");\n\t\t\tbuildConfigurationList = \""
                + key("VORN_PBX_TEST_BUNDLE_BUILDCONFIG_LIST")
                + "\";\n\t\t\tproductType = "
                  "\"com.apple.product-type.bundle.unit-test\";\n"
                  "\t\t\tisa = PBXNativeTarget;\n\t\t\tproductReference = \""
                + productKey + "\";\n\t\t\tname = \"Zu Test\";\n\t\t};\n")
            << c.config;
        // The configuration's name ends the key and is also the name inside the object, so the two
        // have to agree. Debug and Release get the same settings.
        for (const char *configuration : { "Debug", "Release" }) {
            const std::string configKey = toStd(generator->objectKey(generator->bundle()
                + ZLatin1String("VORN_PBX_TEST_BUNDLE_BUILDCONFIG_")
                + ZString::fromLatin1(configuration)));
            EXPECT_EQ(objectText(text, configKey),
                "\t\t" + configKey
                    + " = {\n\t\t\tisa = XCBuildConfiguration;\n\t\t\tbuildSettings = "
                      "{\n"
                      "\t\t\t\tINFOPLIST_FILE = \""
                    + mkspecsDir() + "/macx-xcode/ZuTest.plist\";\n\t\t\t\tOTHER_LDFLAGS = \"\";\n"
                    + "\t\t\t\tTEST_HOST = \"" + c.testHost
                    + "\";\n\t\t\t\tDEBUG_INFORMATION_FORMAT = \"dwarf-with-dsym\";\n"
                      "\t\t\t};\n\t\t\tname = "
                    + configuration + ";\n\t\t};\n")
                << c.config;
        }
        EXPECT_NE(objectText(text, key("VORN_PBX_PRIMARY_TARGET_DEP"))
                      .find("\t\t\ttarget = \"" + targetKey + "\";\n"),
            std::string::npos);
        EXPECT_NE(
            objectText(text, productKey).find("\t\t\texplicitFileType = \"wrapper.cfbundle\";\n"),
            std::string::npos);
        // The application is the bundle's test target, and the scheme tests the
        // bundle's target.
        EXPECT_NE(text.find("\t\t\t\t\t" + testTargetKey + " = {\n\t\t\t\t\t\tTestTargetID = \""
                      + targetKey + "\";\n\t\t\t\t\t};\n"),
            std::string::npos)
            << c.config;
        // The scheme is a file of its own and refers to the target by key, so that key has to be
        // the same text as in the project file for Xcode to find the target.
        const std::string scheme = fstest::readFile(
            bundleFilePath(generator, "xcshareddata/xcschemes/tst_foo.xcscheme"));
        EXPECT_NE(
            scheme.find("BlueprintIdentifier = \"" + testTargetKey + "\""), std::string::npos);
    }
}

TEST_F(XcodeBundlesTest, WholeProjectReadsBack)
{
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    sandbox.write("icon.icns", "");
    std::string project = bundleData;
    // The outside reader cannot take readable keys with blanks in them, so the shared entries are
    // used here with hashed keys. 26 is the length of the removed line with its line break, and
    // has to change along with that line.
    project.replace(project.find("CONFIG += no_pb_munge_key\n"), 26, "");
    TestXcodeGenerator *generator = bindXcode(project
            + "TEMPLATE = app\nTARGET = viewer\nCONFIG += app_bundle osx testcase\n"
              "ICON = icon.icns\nDESTDIR = \"out dir\"\n",
        "viewer.pro");
    writeProject(generator);
    const xcodetest::PbxReport report = xcodetest::checkPbx(projectFilePath());
    EXPECT_EQ(report.status, 0) << report.output;
    EXPECT_TRUE(report.problems.empty()) << report.output;
    // A key that is used as a value but has no object counts as unresolved, for example a build
    // file that a phase lists while the object itself was not written.
    EXPECT_TRUE(report.unresolved.empty()) << report.output;
    const std::string testTarget
        = toStd(generator->objectKey(generator->bundle() + ZLatin1String("VORN_PBX_TEST_TARGET")));
    EXPECT_EQ(report.isaOf.count(testTarget) ? report.isaOf.at(testTarget) : "", "PBXNativeTarget");
    if (haveTool("plparse")) {
        std::string output;
        EXPECT_TRUE(xcodetest::parsesWithPlparse(projectFilePath(), &output)) << output;
    }
}

} // namespace
