// The end of the project file (configuration lists, the project object with its
// target attributes, the root line), the shared scheme and the workspace
// settings; and the whole file of a rich project read by two outside readers,
// with every key used as a value naming an object.
#include "xcodefixture.h"

#include <unistd.h>

namespace {

using makefilefixture::fromStd;
using makefilefixture::toStd;
using xcodetest::objectText;

class XcodeClosureTest : public XcodeFixture
{ };

TEST_F(XcodeClosureTest, ConfigurationListsProjectObjectAndRootLine)
{
    // With no_pb_munge_key the keys are readable names, so whole objects can be written out below.
    // The keys of the two targets have the bundle's path in front; those of the project object,
    // its main group and its configurations do not.
    TestXcodeGenerator *generator
        = bindXcode("TEMPLATE = app\nTARGET = app\nCONFIG += no_pb_munge_key\n", "app.pro");
    const std::string text = writeProject(generator);
    const std::string bundle = toStd(generator->bundle());
    EXPECT_EQ(objectText(text, "VORN_PBX_BUILDCONFIG_LIST_PROJECT"),
        "\t\tVORN_PBX_BUILDCONFIG_LIST_PROJECT = {\n\t\t\tisa = XCConfigurationList;\n"
        "\t\t\tbuildConfigurations = (\n\t\t\t\t\"VORN_PBX_BUILDCONFIG_DebugPROJECT\",\n"
        "\t\t\t\t\"VORN_PBX_BUILDCONFIG_ReleasePROJECT\");\n"
        "\t\t\tdefaultConfigurationIsVisible = 0;\n"
        "\t\t\tdefaultConfigurationName = \"Release\";\n\t\t};\n");
    // Empty attribute lists still give the two dictionaries.
    EXPECT_EQ(objectText(text, "VORN_PBX_ROOT"),
        "\t\tVORN_PBX_ROOT = {\n\t\t\thasScannedForEncodings = 1;\n"
        "\t\t\tcompatibilityVersion = \"Xcode 3.2\";\n\t\t\tisa = PBXProject;\n"
        "\t\t\tmainGroup = \"VORN_PBX_ROOT_GROUP\";\n\t\t\tproductRefGroup = \"Products\";\n"
        "\t\t\tbuildConfigurationList = \"VORN_PBX_BUILDCONFIG_LIST_PROJECT\";\n"
        "\t\t\tprojectDirPath = \"\";\n\t\t\tprojectRoot = \"\";\n\t\t\ttargets = (\n\t\t\t\t\""
            + bundle + "VORN_PBX_AGGREGATE_TARGET\",\n\t\t\t\t\"" + bundle
            + "VORN_PBX_TARGET\");\n\t\t\tattributes = {\n\t\t\t\tTargetAttributes = {\n"
              "\t\t\t\t};\n\t\t\t};\n\t\t};\n");
    // The configuration lists and the project object come last.
    EXPECT_LT(text.find("\t\tVORN_PBX_BUILDCONFIG_ReleaseTARGET = {"),
        text.find("\t\tVORN_PBX_BUILDCONFIG_LIST_PROJECT = {"));
    // The last object's brace is followed at once by the one that closes the objects, then by the
    // root line and the outer brace; nothing may come after the final line break.
    const std::string ending = "\t\t};\n\t};\n\trootObject = \"VORN_PBX_ROOT\";\n}\n";
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
}

TEST_F(XcodeClosureTest, TargetAttributes)
{
    // Attributes come from project variables: one named after the target's key lists the attribute
    // names, and a further one, with "_" and the attribute's name added, holds the value. They are
    // set on the bound project before it is written, since they need the hashed key, which the
    // generator has to supply.
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = app\nTARGET = app\n", "app.pro");
    // The keys are those of the bundle the project is about to get.
    const ZString bundle = fromStd(path("") + "//app.xcodeproj");
    // The double slash is part of the text the key is made from. A cleaned path would give another
    // key, and the attributes would belong to a target the project does not have.
    const ZString target = generator->objectKey(bundle + ZLatin1String("VORN_PBX_TARGET"));
    VornProject *project = generator->boundProject();
    const ZString prefix = ZLatin1String("VORN_PBX_TARGET_ATTRIBUTES_") + target;
    // "Odd name" has a blank and no variable for its value, so it has to come out quoted and with
    // an empty string.
    project->valuesRef(ProKey(prefix))
        = ProStringList { ProString(ZString::fromLatin1("TestTargetID")),
              ProString(ZString::fromLatin1("Odd name")) };
    // Of the two values just the first is written: the expected text has "ABC" and no "x".
    project->valuesRef(ProKey(prefix + ZLatin1String("_TestTargetID")))
        = ProStringList { ProString(ZString::fromLatin1("ABC")),
              ProString(ZString::fromLatin1("x")) };
    const std::string text = writeProject(generator);
    EXPECT_NE(text.find("\t\t\t\tTargetAttributes = {\n\t\t\t\t\t" + toStd(target)
                  + " = {\n\t\t\t\t\t\tTestTargetID = \"ABC\";\n\t\t\t\t\t\t\"Odd name\" = \"\";\n"
                    "\t\t\t\t\t};\n\t\t\t\t};\n"),
        std::string::npos)
        << text;
}

TEST_F(XcodeClosureTest, SchemeAndWorkspaceSettings)
{
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = app\nTARGET = viewer\n", "viewer.pro");
    testing::internal::CaptureStderr();
    writeProject(generator);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string scheme
        = fstest::readFile(bundleFilePath(generator, "xcshareddata/xcschemes/viewer.xcscheme"));
    const std::string targetKey
        = toStd(generator->objectKey(generator->bundle() + ZLatin1String("VORN_PBX_TARGET")));
    // The scheme has to name the test target's key here as well, though the project does not ask
    // for testcase.
    const std::string testKey
        = toStd(generator->objectKey(generator->bundle() + ZLatin1String("VORN_PBX_TEST_TARGET")));
    EXPECT_EQ(scheme.find('@'), std::string::npos) << scheme;
    EXPECT_NE(scheme.find("BlueprintIdentifier = \"" + targetKey + "\""), std::string::npos);
    EXPECT_NE(scheme.find("BlueprintIdentifier = \"" + testKey + "\""), std::string::npos);
    EXPECT_NE(
        scheme.find("ReferencedContainer = \"container:viewer.xcodeproj\""), std::string::npos);
    if (haveTool("xmllint")) {
        int status = 0;
        const std::string lint = xcodetest::capture("xmllint --noout "
                + shellQuoted(bundleFilePath(generator, "xcshareddata/xcschemes/viewer.xcscheme")),
            &status);
        EXPECT_EQ(status, 0) << lint;
    }

    // The workspace settings are the spec's, and a copy in the bundle stays.
    const std::string settings = bundleFilePath(
        generator, "project.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings");
    EXPECT_EQ(fstest::readFile(settings),
        fstest::readFile(mkspecsDir() + "/macx-xcode/WorkspaceSettings.xcsettings"));
    // Both files are altered before a second generation into the same bundle, which treats them
    // differently: the workspace settings stay as edited, while the scheme is written anew.
    // Changes made by hand thus survive in the settings but not in the scheme.
    fstest::writeFileMakingFolders(settings, "edited\n");
    fstest::writeFileMakingFolders(
        bundleFilePath(generator, "xcshareddata/xcschemes/viewer.xcscheme"), "old\n");
    enter("");
    TestXcodeGenerator *again = bindXcode("TEMPLATE = app\nTARGET = viewer\n", "viewer2.pro");
    writeProject(again, "viewer.xcodeproj");
    EXPECT_EQ(fstest::readFile(settings), "edited\n");
    EXPECT_NE(
        fstest::readFile(bundleFilePath(again, "xcshareddata/xcschemes/viewer.xcscheme")), "old\n");
}

// Every blueprint the scheme names is a target of the project file, the unit-test
// bundle's as well as the application's, as the outside reader finds them.
TEST_F(XcodeClosureTest, SchemeBlueprintsAreTargets)
{
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    TestXcodeGenerator *generator
        = bindXcode("TEMPLATE = app\nTARGET = viewer\nCONFIG += testcase\n", "viewer.pro");
    testing::internal::CaptureStderr();
    writeProject(generator);
    testing::internal::GetCapturedStderr();
    const std::string scheme
        = fstest::readFile(bundleFilePath(generator, "xcshareddata/xcschemes/viewer.xcscheme"));
    const xcodetest::PbxReport report = xcodetest::checkPbx(projectFilePath());
    ASSERT_EQ(report.status, 0) << report.output;
    // A set, so a target that the scheme names more than once counts once. Two keys must remain,
    // the application's and the test bundle's.
    std::set<std::string> blueprints;
    const std::string start = "BlueprintIdentifier = \"";
    // The search goes on one character after the last hit, and from skips the opening text, so the
    // part up to the next quote is the bare key.
    for (size_t at = scheme.find(start); at != std::string::npos; at = scheme.find(start, at + 1)) {
        const size_t from = at + start.size();
        blueprints.insert(scheme.substr(from, scheme.find('"', from) - from));
    }
    EXPECT_EQ(blueprints.size(), 2u) << scheme;
    for (const std::string &key : blueprints)
        EXPECT_EQ(report.isaOf.count(key) ? report.isaOf.at(key) : "nothing", "PBXNativeTarget")
            << key;
}

TEST_F(XcodeClosureTest, SchemeTemplateWithoutPlaceholdersIsCopied)
{
    // The lone byte e9 is not valid UTF-8, so decoding the template as UTF-8 and writing it back
    // would change it. @OTHER@ is no placeholder the generator fills in, and VORN_ORIG_TARGET
    // stands without "@" signs; both must come through as they are.
    sandbox.write("data/default.xcscheme", "caf\xe9 @OTHER@ VORN_ORIG_TARGET\n");
    TestXcodeGenerator *generator = bindXcode(
        "TEMPLATE = app\nTARGET = app\nVORN_XCODE_SPECDIR = " + path("data") + "\n", "app.pro");
    testing::internal::CaptureStderr();
    writeProject(generator);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(fstest::readFile(bundleFilePath(generator, "xcshareddata/xcschemes/app.xcscheme")),
        "caf\xe9 @OTHER@ VORN_ORIG_TARGET\n");
    // No workspace settings in that folder: nothing is copied, nothing is said.
    EXPECT_FALSE(sandbox.exists(
        "app.xcodeproj/project.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings"));
}

// A scheme template or workspace settings that open but cannot be read (the
// process's own memory file gives an input/output error at its start), or that are
// a pipe (read without a wait: no writer would ever come), fail the generation, as
// a bundle file that cannot be written does; no part of them is copied.
TEST_F(XcodeClosureTest, UnreadableSpecFilesFailTheGeneration)
{
    // schemeWritten follows from the order of the work: the scheme is made before the workspace
    // settings are read, so bad settings leave a finished scheme behind, while a bad template
    // stops the work before there is one. Both kinds of unreadable file are tried in both places.
    const struct
    {
        const char *unreadable;
        bool schemeWritten;
        bool pipe;
    } cases[]
        = { { "WorkspaceSettings.xcsettings", true, false }, { "default.xcscheme", false, false },
              { "WorkspaceSettings.xcsettings", true, true }, { "default.xcscheme", false, true } };
    int n = 0;
    for (const auto &c : cases) {
        const std::string data = "data-" + std::to_string(++n);
        // Both files start out readable and one is then replaced, so the failure can be laid to
        // that one. It has to be removed first, as neither mkfifo() nor symlink() replaces an
        // existing name.
        sandbox.write(data + "/default.xcscheme", "scheme\n");
        sandbox.write(data + "/WorkspaceSettings.xcsettings", "settings\n");
        const std::string unreadable = path(data) + "/" + c.unreadable;
        ASSERT_EQ(unlink(unreadable.c_str()), 0);
        if (c.pipe)
            ASSERT_EQ(mkfifo(unreadable.c_str(), 0644), 0);
        else
            ASSERT_EQ(symlink("/proc/self/mem", unreadable.c_str()), 0);
        // A name for each case (a1, b2, a3, b4) gives it a bundle of its own; a scheme left by an
        // earlier case could otherwise pass for one written now.
        const std::string name = std::string(c.schemeWritten ? "a" : "b") + std::to_string(n);
        TestXcodeGenerator *generator = bindXcode(
            "TEMPLATE = app\nTARGET = " + name + "\nVORN_XCODE_SPECDIR = " + path(data) + "\n",
            name + ".pro");
        testing::internal::CaptureStderr();
        bool written = true;
        writeProject(generator, "", &written);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written) << c.unreadable;
        EXPECT_EQ(err.rfind("Failure to read file: " + unreadable + ": ", 0), 0u) << err;
        // A missing spec folder gives a warning and leaves the schemes to Xcode, as the next test
        // shows. A file that is there but cannot be read must not take that way.
        EXPECT_EQ(err.find("falling back"), std::string::npos) << err;
        EXPECT_EQ(sandbox.exists(name + ".xcodeproj/xcshareddata/xcschemes/" + name + ".xcscheme"),
            c.schemeWritten)
            << c.unreadable;
        EXPECT_FALSE(sandbox.exists(
            name + ".xcodeproj/project.xcworkspace/xcshareddata/WorkspaceSettings.xcsettings"))
            << c.unreadable;
    }
}

TEST_F(XcodeClosureTest, NoSpecDirectoryMeansNoScheme)
{
    TestXcodeGenerator *generator
        = bindXcode("TEMPLATE = app\nTARGET = app\nunset(VORN_XCODE_SPECDIR)\n", "app.pro");
    testing::internal::CaptureStderr();
    // Without the folder there is no template to find, which is a warning and not a failure.
    // written starts as false, so the true expected below has to come from writeProject().
    bool written = false;
    const std::string text = writeProject(generator, "", &written);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(written);
    EXPECT_EQ(err,
        "WARNING: Failed to generate schemes in '" + sandbox.dir
            + "//app.xcodeproj/xcshareddata/xcschemes', falling back to Xcode auto-generated "
              "schemes\n");
    // The folders are made all the same, and the project file is complete.
    EXPECT_TRUE(sandbox.exists("app.xcodeproj/xcshareddata/xcschemes"));
    EXPECT_FALSE(sandbox.exists("app.xcodeproj/xcshareddata/xcschemes/app.xcscheme"));
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

// A rich project with hashed keys, names outside ASCII and quotes, through the
// program: the syntax-only reader takes the whole file, the project-file reader
// finds every key used as a value among the objects.
TEST_F(XcodeClosureTest, WholeProjectFileReadsBack)
{
    // Each reader checks what it can when the other is missing.
    const bool npm = !xcodetest::npmModules().empty();
    const bool plparse = haveTool("plparse");
    if (!npm && !plparse)
        GTEST_SKIP() << xcodetest::npmSkipMessage() << "; " << xcodetest::plparseSkipMessage();
    VornSandbox tree;
    // Two names put the quoting to the test: caf\xe9.cpp holds a byte beyond ASCII and quote\".h a
    // double quote, so the text made from them has to be escaped for the readers to take the file.
    for (const char *file : { "proj/main.cpp", "proj/main.h", "proj/src/gui/window.cpp",
             "proj/src/gui/window.h", "proj/src/gui/dialog.ui", "proj/api.idl", "proj/res/app.icns",
             "proj/caf\xe9.cpp", "proj/quote\".h", "proj/libs/libfoo.a" })
        tree.write(file, "");
    // Several lines feed the counts and settings checked below: SUBLIBS with MAKELIBone gives the
    // sub-library phase, VORN_PRE_LINK and VORN_POST_LINK give one phase each, and ldflags puts a
    // custom OTHER_LDFLAGS beside the generator's own list. main.h is listed twice, and the file
    // still has to read back without problems.
    tree.write("proj/app.pro",
        "TARGET = app\nSOURCES = main.cpp src/gui/window.cpp caf\xe9.cpp\n"
        "HEADERS = main.h src/gui/window.h main.h \"quote\\\".h\"\nICON = res/app.icns\n"
        "FORMS = src/gui/dialog.ui\nIDLS = api.idl\nDEFINES = NAME=\\\\\\\"x\\\\\\\"\n"
        "VORN_EXTRA_COMPILERS += formc idlc\nformc.input = FORMS\n"
        "formc.output = ui_${VORN_FILE_BASE}.h\nformc.commands = formc ${VORN_FILE_IN}\n"
        "formc.CONFIG += no_link\nidlc.input = IDLS\nidlc.output = ${VORN_FILE_BASE}_idl.cpp\n"
        "idlc.commands = idlc ${VORN_FILE_IN}\n"
        "VORN_MAC_XCODE_SETTINGS = sign ldflags\nsign.name = CODE_SIGN_IDENTITY[sdk=macosx*]\n"
        "sign.value = -\nldflags.name = OTHER_LDFLAGS\nldflags.value = -custom\n"
        "INCLUDEPATH += $(SRCROOT)/include\n"
        "LIBS += -L$$PWD/libs -lfoo\nSUBLIBS = one\nMAKELIBone = true\n"
        "VORN_PRE_LINK = echo pre\nVORN_POST_LINK = echo post\n");
    // The three runs write the same app.xcodeproj, so the file has to be checked inside the loop,
    // before the next run replaces it. The extra argument changes the project from the command
    // line, for example from an application to a library.
    for (const char *config : { "", "CONFIG+=debug", "TEMPLATE=lib" }) {
        std::vector<std::string> args = { "-nocache", "-spec", "macx-xcode", "app.pro" };
        if (*config)
            args.push_back(config);
        const VornRun run = tree.run(args, {}, "proj");
        ASSERT_EQ(run.exitCode, 0) << config << run.err;
        const std::string file = tree.dir + "/proj/app.xcodeproj/project.pbxproj";
        if (plparse) {
            std::string said;
            EXPECT_TRUE(xcodetest::parsesWithPlparse(file, &said)) << config << "\n" << said;
        }
        if (!npm)
            continue;
        const xcodetest::PbxReport report = xcodetest::checkPbx(file);
        EXPECT_EQ(report.status, 0) << config << "\n" << report.output;
        EXPECT_TRUE(report.unresolved.empty()) << config << "\n" << report.output;
        EXPECT_TRUE(report.problems.empty()) << config << "\n" << report.output;
        std::map<std::string, int> kinds;
        for (const auto &object : report.isaOf)
            ++kinds[object.second];
        EXPECT_EQ(kinds["PBXProject"], 1) << config;
        // Debug and Release on two levels, the project and its native target, make four
        // configurations in two lists.
        EXPECT_EQ(kinds["XCBuildConfiguration"], 4) << config;
        EXPECT_EQ(kinds["XCConfigurationList"], 2) << config;
        EXPECT_EQ(kinds["PBXNativeTarget"], 1) << config;
        EXPECT_EQ(kinds["PBXAggregateTarget"], 1) << config;
        EXPECT_EQ(kinds["PBXTargetDependency"], 1) << config;
        // Regeneration, preprocessing, sub-libraries, pre-link and post-link.
        EXPECT_EQ(kinds["PBXShellScriptBuildPhase"], 5) << config;
        EXPECT_EQ(kinds["PBXFrameworksBuildPhase"], 1) << config;
        EXPECT_EQ(kinds["PBXSourcesBuildPhase"], 1) << config;
        // Names given twice: a tolerant reader takes the later line.
        int configurations = 0;
        for (const auto &object : report.settingsOf) {
            const std::map<std::string, std::string> &settings = object.second;
            ++configurations;
            EXPECT_EQ(settings.at("CODE_SIGN_IDENTITY[sdk=macosx*]"), "-") << config;
            const bool library = std::string(config) == "TEMPLATE=lib";
            EXPECT_EQ(settings.at("PRODUCT_NAME"), library ? "libapp" : "app") << config;
            // The project level has the list after the custom line.
            const bool projectLevel = settings.count("SYMROOT") != 0;
            // The report shows a list as a value that starts with "list:". At the project level,
            // told by its SYMROOT, the list comes after the custom line and so wins; at the target
            // level the custom string is what the reader finds.
            EXPECT_EQ(settings.at("OTHER_LDFLAGS").compare(0, 5, "list:") == 0, projectLevel)
                << config;
            if (!projectLevel) {
                EXPECT_EQ(settings.at("OTHER_LDFLAGS"), "-custom") << config;
            }
        }
        // Without this count a report that holds no settings would skip the loop and pass.
        EXPECT_EQ(configurations, 4) << config;
    }
    // Reached when plparse alone was there: its syntax checks have run and their failures stand,
    // but the skip tells that the checks of keys, counts and settings were left out.
    if (!npm)
        GTEST_SKIP() << xcodetest::npmSkipMessage() << " (plparse read the files)";
}

} // namespace
