// The build configurations: Debug and Release at the project and the target
// level, the sorted common settings with the project's custom settings, and the
// project level's compilers, versions, directories, environment references,
// search paths and flags.
#include "xcodefixture.h"

#include <stdlib.h>

namespace {

using makefilefixture::toStd;
using xcodetest::objectText;
using xcodetest::var;

// Runs the generator on small projects and checks the text of the build configuration objects it
// writes. write() generates a project and keeps its text in a member, config() cuts one object out
// of that text, and settingLines() or has() look at its lines. Each write() replaces the text, so
// a test that needs the objects of two projects has to fetch the first ones before it writes
// again.
class XcodeConfigsTest : public XcodeFixture
{
protected:
    // Writes the project (readable keys, no regeneration, no team lookup) and
    // keeps the project file's text.
    TestXcodeGenerator *write(const std::string &project, const std::string &output = "")
    {
        enter("");
        // The CONFIG line is appended straight to the project text, so that text has to end in a
        // newline: without one, "TARGET = app" would run on into "CONFIG". Coming last, it also
        // cannot be undone by a CONFIG line of the project itself. The counter gives c1.pro,
        // c2.pro and so on, a new name for each write in a test.
        TestXcodeGenerator *generator = bindXcode(
            project + "CONFIG += no_pb_munge_key no_autovorn no_xcode_development_team\n",
            "c" + std::to_string(++count) + ".pro");
        text = writeProject(generator, output);
        return generator;
    }
    // The object of one configuration at one level ("PROJECT" or "TARGET").
    std::string config(const char *name, const char *level) const
    {
        // Name and level are joined without a separator, so "Debug" and "PROJECT" ask for
        // VORN_PBX_BUILDCONFIG_DebugPROJECT.
        return objectText(text, std::string("VORN_PBX_BUILDCONFIG_") + name + level);
    }
    // The build-setting lines of the object, in order, without their tabs.
    static std::vector<std::string> settingLines(const std::string &object)
    {
        std::vector<std::string> lines;
        std::istringstream stream(object);
        std::string line;
        while (std::getline(stream, line)) {
            // Exactly four tabs mark a setting. The entries of a list sit deeper and are dropped,
            // so a list shows up only as its opening line, such as "OTHER_CFLAGS = (". For a line
            // of just four tabs, line[4] is the string's terminating null character, which may be
            // read.
            if (line.compare(0, 4, "\t\t\t\t") == 0 && line[4] != '\t')
                lines.push_back(line.substr(4));
        }
        return lines;
    }
    static bool has(const std::string &object, const std::string &line)
    {
        // The tabs in front and the newline behind keep a setting from matching as part of a
        // longer line, so callers pass the whole setting with its closing semicolon.
        return object.find("\t\t\t\t" + line + "\n") != std::string::npos;
    }

    // What config() searches; CommonSettings also fills it directly, without write().
    std::string text;
    int count = 0;
};

TEST_F(XcodeConfigsTest, DebugAndReleaseAtBothLevels)
{
    TestXcodeGenerator *generator = write("TEMPLATE = app\nTARGET = app\n");
    EXPECT_EQ(var(generator, "VORN_PBX_BUILDCONFIGS_PROJECT"),
        "VORN_PBX_BUILDCONFIG_DebugPROJECT VORN_PBX_BUILDCONFIG_ReleasePROJECT");
    EXPECT_EQ(var(generator, "VORN_PBX_BUILDCONFIGS_TARGET"),
        "VORN_PBX_BUILDCONFIG_DebugTARGET VORN_PBX_BUILDCONFIG_ReleaseTARGET");
    // Written in that order, the project level before the target level.
    const size_t debugProject = text.find("\t\tVORN_PBX_BUILDCONFIG_DebugPROJECT = {");
    // The three positions show that the configuration is the outer step: both levels of Debug are
    // written before Release starts.
    const size_t debugTarget = text.find("\t\tVORN_PBX_BUILDCONFIG_DebugTARGET = {");
    const size_t releaseProject = text.find("\t\tVORN_PBX_BUILDCONFIG_ReleasePROJECT = {");
    EXPECT_LT(debugProject, debugTarget);
    EXPECT_LT(debugTarget, releaseProject);

    // The whole object is compared, so an extra or moved setting fails the test. PRODUCT_NAME is
    // expected twice at the target level: once in its sorted place among the common settings and
    // once more as the last setting.
    EXPECT_EQ(config("Debug", "TARGET"),
        "\t\tVORN_PBX_BUILDCONFIG_DebugTARGET = {\n\t\t\tisa = XCBuildConfiguration;\n"
        "\t\t\tbuildSettings = {\n\t\t\t\tAPPLICATION_EXTENSION_API_ONLY = \"NO\";\n"
        "\t\t\t\tENABLE_BITCODE = \"NO\";\n\t\t\t\tGCC_OPTIMIZATION_LEVEL = \"0\";\n"
        "\t\t\t\tPRODUCT_NAME = \"app\";\n\t\t\t\tSDKROOT = \"macosx\";\n"
        "\t\t\t\tPRODUCT_NAME = \"app\";\n\t\t\t};\n\t\t\tname = \"Debug\";\n\t\t};\n");
    // Release differs from Debug only in its name and in having no GCC_OPTIMIZATION_LEVEL.
    EXPECT_EQ(config("Release", "TARGET"),
        "\t\tVORN_PBX_BUILDCONFIG_ReleaseTARGET = {\n\t\t\tisa = XCBuildConfiguration;\n"
        "\t\t\tbuildSettings = {\n\t\t\t\tAPPLICATION_EXTENSION_API_ONLY = \"NO\";\n"
        "\t\t\t\tENABLE_BITCODE = \"NO\";\n\t\t\t\tPRODUCT_NAME = \"app\";\n"
        "\t\t\t\tSDKROOT = \"macosx\";\n\t\t\t\tPRODUCT_NAME = \"app\";\n\t\t\t};\n"
        "\t\t\tname = \"Release\";\n\t\t};\n");
    EXPECT_TRUE(has(config("Debug", "PROJECT"), "GCC_OPTIMIZATION_LEVEL = \"0\";"));
    EXPECT_FALSE(has(config("Release", "PROJECT"), "GCC_OPTIMIZATION_LEVEL = \"0\";"));
}

TEST_F(XcodeConfigsTest, CommonSettings)
{
    // The two added CONFIG values turn the settings that are "NO" by default into "YES", and
    // removing sdk drops SDKROOT. The profile and the team are set here only to show that neither
    // reaches the output.
    write("TEMPLATE = app\nTARGET = app\nCONFIG += bitcode app_extension_api_only\n"
          "CONFIG -= sdk\nVORN_PROVISIONING_PROFILE = prof\nVORN_DEVELOPMENT_TEAM = T1\n");
    // The team settings are left out under no_xcode_development_team.
    EXPECT_EQ(settingLines(config("Release", "TARGET")),
        (std::vector<std::string> { "APPLICATION_EXTENSION_API_ONLY = \"YES\";",
            "ENABLE_BITCODE = \"YES\";", "PRODUCT_NAME = \"app\";", "PRODUCT_NAME = \"app\";" }));

    // This project is bound without write(), which would add no_xcode_development_team and so
    // suppress the settings under test.
    enter("");
    TestXcodeGenerator *generator = bindXcode("TEMPLATE = app\nTARGET = app\nCONFIG += "
                                              "no_pb_munge_key no_autovorn\nVORN_PROVISIONING_"
                                              "PROFILE = prof\nVORN_DEVELOPMENT_TEAM = T1\n",
        "team.pro");
    text = writeProject(generator);
    const std::vector<std::string> lines = settingLines(config("Debug", "TARGET"));
    // Guards the access to lines[1] below. DEVELOPMENT_TEAM is expected there because it sorts
    // right after APPLICATION_EXTENSION_API_ONLY.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "DEVELOPMENT_TEAM = \"T1\";");
    EXPECT_EQ(lines.back(), "PRODUCT_NAME = \"app\";");
    EXPECT_TRUE(has(config("Debug", "TARGET"), "PROVISIONING_PROFILE_SPECIFIER = \"prof\";"));
}

TEST_F(XcodeConfigsTest, CustomSettings)
{
    // Each listed entry covers one rule: a setting limited to one configuration, whose name is
    // matched without regard to case ("rElEaSe"), an entry without a name, which uses its own as
    // the key, two entries with the same name, overrides of settings the generator writes itself,
    // a key with special characters, and an entry without a value.
    write("TEMPLATE = app\nTARGET = app\n"
          "VORN_MAC_XCODE_SETTINGS = plain onlyRelease onlyDebug unnamed first second bitcode "
          "product ldflags conditional novalue\n"
          "plain.name = ZZ_PLAIN\nplain.value = a b\n"
          "onlyRelease.name = ONLY_RELEASE\nonlyRelease.value = r\nonlyRelease.build = rElEaSe\n"
          "onlyDebug.name = ONLY_DEBUG\nonlyDebug.value = d\nonlyDebug.build = DEBUG\n"
          "unnamed.value = u\n"
          "first.name = TWICE\nfirst.value = one\nsecond.name = TWICE\nsecond.value = two\n"
          "bitcode.name = ENABLE_BITCODE\nbitcode.value = MAYBE\n"
          "product.name = PRODUCT_NAME\nproduct.value = lost\n"
          "ldflags.name = OTHER_LDFLAGS\nldflags.value = -custom\n"
          "conditional.name = CODE_SIGN_IDENTITY[sdk=macosx*]\nconditional.value = -\n"
          "novalue.name = EMPTY_ONE\n");
    const std::vector<std::string> release = settingLines(config("Release", "TARGET"));
    // The later of two equal names wins, so TWICE is "two". The custom ENABLE_BITCODE replaces the
    // default, but the custom PRODUCT_NAME loses to the target's name. Sorting goes by the bare
    // key: the quoted CODE_SIGN_IDENTITY line stands among the C names although a quote sorts
    // before letters, and "unnamed" follows ZZ_PLAIN because lower case sorts after upper case.
    EXPECT_EQ(release,
        (std::vector<std::string> { "APPLICATION_EXTENSION_API_ONLY = \"NO\";",
            "\"CODE_SIGN_IDENTITY[sdk=macosx*]\" = \"-\";", "EMPTY_ONE = \"\";",
            "ENABLE_BITCODE = \"MAYBE\";", "ONLY_RELEASE = \"r\";", "OTHER_LDFLAGS = \"-custom\";",
            "PRODUCT_NAME = \"app\";", "SDKROOT = \"macosx\";", "TWICE = \"two\";",
            "ZZ_PLAIN = \"a b\";", "unnamed = \"u\";", "PRODUCT_NAME = \"app\";" }));
    // The other configuration and the other level: custom settings reach the project level too,
    // and the build limit works in both directions.
    const std::string debug = config("Debug", "PROJECT");
    EXPECT_TRUE(has(debug, "ONLY_DEBUG = \"d\";"));
    EXPECT_FALSE(has(debug, "ONLY_RELEASE = \"r\";"));
    // A custom OTHER_LDFLAGS is written among the map lines and again as the list.
    EXPECT_TRUE(has(debug, "OTHER_LDFLAGS = \"-custom\";"));
    EXPECT_NE(debug.find("\t\t\t\tOTHER_LDFLAGS = (\n"), std::string::npos);
}

TEST_F(XcodeConfigsTest, DefaultConfiguration)
{
    write("TEMPLATE = app\nTARGET = app\n");
    for (const char *list :
        { "VORN_PBX_BUILDCONFIG_LIST_PROJECT", "VORN_PBX_BUILDCONFIG_LIST_TARGET" })
        EXPECT_NE(objectText(text, list).find("\t\t\tdefaultConfigurationName = \"Release\";\n"),
            std::string::npos)
            << list;
    // The second project replaces the text, so the lookups below see only the debug one.
    write("TEMPLATE = app\nTARGET = app\nCONFIG += debug\n");
    for (const char *list :
        { "VORN_PBX_BUILDCONFIG_LIST_PROJECT", "VORN_PBX_BUILDCONFIG_LIST_TARGET" })
        EXPECT_NE(objectText(text, list).find("\t\t\tdefaultConfigurationName = \"Debug\";\n"),
            std::string::npos)
            << list;
    // Debug comes first whichever is the default.
    EXPECT_NE(objectText(text, "VORN_PBX_BUILDCONFIG_LIST_TARGET")
                  .find("buildConfigurations = (\n\t\t\t\t\"VORN_PBX_BUILDCONFIG_DebugTARGET\",\n"
                        "\t\t\t\t\"VORN_PBX_BUILDCONFIG_ReleaseTARGET\");"),
        std::string::npos);
}

TEST_F(XcodeConfigsTest, ProjectLevelOfAnApplication)
{
    // mycc exists, as an empty file, and is expected with its full path. The C++ compiler and the
    // linker are bare names and are expected unchanged.
    sandbox.write("tools/mycc", "");
    const std::string tools = path("tools");
    write("TEMPLATE = app\nTARGET = app\nVORN_CC = " + tools
        + "/mycc\nVORN_CXX = vorn-test-g++\nVORN_LINK = vorn-test-ld\n"
          "VORN_XCODE_GCC_VERSION = 4.2\nDESTDIR = bin\nVERSION = 2.5.1\n"
          "VORN_IOS_DEPLOYMENT_TARGET = 12.0\nVORN_XCODE_CODE_SIGN_IDENTITY = \"Dev ID\"\n"
          "PRECOMPILED_HEADER = pch.h\nINCLUDEPATH = /inc \"/with blank\"\n"
          "VORN_FRAMEWORKPATH = /fw\nVORN_CFLAGS = -g\nVORN_CXXFLAGS = -O1\n"
          "DEFINES = ONE TWO=2\nPRL_EXPORT_DEFINES = EXPORTED\nVORN_LFLAGS = -lz\n"
          "VORN_XCODE_ARCHS =\nZU_ARCH = arm64\nOBJECTS_DIR = obj\n");
    // The expected SYMROOT, CONFIGURATION_BUILD_DIR and INSTALL_DIR all start with the output
    // directory, which is read here once the project has been written.
    const std::string output = toStd(Option::outputDir);
    const std::vector<std::string> lines = settingLines(config("Release", "PROJECT"));
    // The sorted common settings come first, up to SDKROOT, and the project level's own settings
    // follow in a fixed order. Version 2.5.1 gives the compatibility version 2.5, the relative
    // DESTDIR "bin" becomes a full path ending in a slash, and OBJECTS_DIR only gains the slash.
    // With VORN_XCODE_ARCHS empty, ARCHS is taken from ZU_ARCH.
    const std::vector<std::string> expected = { "APPLICATION_EXTENSION_API_ONLY = \"NO\";",
        "ENABLE_BITCODE = \"NO\";", "PRODUCT_NAME = \"app\";", "SDKROOT = \"macosx\";",
        "GCC_VERSION = 4.2;", "CC = \"" + tools + "/mycc\";", "CPLUSPLUS = \"vorn-test-g++\";",
        "LDPLUSPLUS = \"vorn-test-ld\";", "INFOPLIST_FILE = \"Info.plist\";",
        "SYMROOT = \"" + output + "/.xcode\";",
        "CONFIGURATION_BUILD_DIR = \"" + output + "/$(CONFIGURATION)$(EFFECTIVE_PLATFORM_NAME)\";",
        "INSTALL_DIR = \"" + output + "/bin/\";", "DYLIB_CURRENT_VERSION = \"2.5.1\";",
        "DYLIB_COMPATIBILITY_VERSION = \"2.5\";", "MACOSX_DEPLOYMENT_TARGET = \"10.13\";",
        "IPHONEOS_DEPLOYMENT_TARGET = \"12.0\";", "CODE_SIGN_IDENTITY = \"Dev ID\";",
        "GCC_PRECOMPILE_PREFIX_HEADER = \"YES\";", "GCC_PREFIX_HEADER = \"pch.h\";",
        "HEADER_SEARCH_PATHS = (", "LIBRARY_SEARCH_PATHS = (", "FRAMEWORK_SEARCH_PATHS = (",
        "OTHER_CFLAGS = (", "OTHER_CPLUSPLUSFLAGS = (", "OTHER_LDFLAGS = (", "ARCHS = \"arm64\";",
        "OBJROOT = \"obj/\";" };
    EXPECT_EQ(lines, expected);
    // settingLines() left out the entries of the lists, so these are checked in the object's raw
    // text.
    const std::string release = config("Release", "PROJECT");
    // The flags (with the spec's), then the exported defines, then the project's.
    EXPECT_NE(release.find("\t\t\t\tOTHER_CFLAGS = (\n\t\t\t\t\t\"-g\",\n\t\t\t\t\t\"-O2\",\n"
                           "\t\t\t\t\t\"-Wall\",\n\t\t\t\t\t\"-Wextra\",\n"
                           "\t\t\t\t\t\"-DEXPORTED\",\n\t\t\t\t\t\"-DONE\",\n"
                           "\t\t\t\t\t\"-DTWO=2\");\n"),
        std::string::npos)
        << release;
    // The directory, then once more from its "-F" flag, met by the library search.
    EXPECT_NE(release.find("\t\t\t\tFRAMEWORK_SEARCH_PATHS = (\n\t\t\t\t\t\"/fw\",\n"
                           "\t\t\t\t\t\"/fw\");\n"),
        std::string::npos)
        << release;
    // The quoted include path has to stay a single entry despite its blank.
    EXPECT_NE(release.find("\t\t\t\t\t\"/with blank\""), std::string::npos) << release;
    // The entries of OTHER_LDFLAGS are indented by six tabs, one more than those of the compiler
    // flag lists.
    EXPECT_NE(release.find("\t\t\t\tOTHER_LDFLAGS = (\n\t\t\t\t\t\t\"-lz\""), std::string::npos)
        << release;
}

TEST_F(XcodeConfigsTest, EmptyListsAndUnversionedProducts)
{
    // Most values here are chosen to make a setting disappear: version 0.0.0 gives no current
    // version, an empty architecture list without ZU_ARCH gives no ARCHS, and an application
    // without a bundle names no Info.plist. COMPAT_VERSION is still used as given.
    write("TEMPLATE = app\nTARGET = app\nVERSION = 0.0.0\nCOMPAT_VERSION = 3.0\n"
          "VORN_XCODE_ARCHS =\nDESTDIR = /abs/out\nVORN_CXX = clang++-15\nCONFIG -= app_bundle\n");
    const std::string release = config("Release", "PROJECT");
    EXPECT_NE(release.find("\t\t\t\tLIBRARY_SEARCH_PATHS = (\n\t\t\t\t\t);\n"), std::string::npos)
        << release;
    // The two empty search paths are written differently: the library one as a list without
    // entries, the framework one as an empty string.
    EXPECT_TRUE(has(release, "FRAMEWORK_SEARCH_PATHS = \"\";"));
    // An absolute DESTDIR is not put below the output directory.
    EXPECT_TRUE(has(release, "INSTALL_DIR = \"/abs/out/\";"));
    EXPECT_TRUE(has(release, "DYLIB_COMPATIBILITY_VERSION = \"3.0\";"));
    // The equals sign in "CPLUSPLUS =" matters, since the bare name is also part of
    // OTHER_CPLUSPLUSFLAGS.
    for (const char *absent : { "DYLIB_CURRENT_VERSION", "ARCHS =", "CPLUSPLUS =", "INFOPLIST_FILE",
             "INSTALL_PATH", "OBJROOT", "GCC_PREFIX_HEADER" })
        EXPECT_EQ(release.find(absent), std::string::npos) << absent;
}

TEST_F(XcodeConfigsTest, LibraryKinds)
{
    // A static plugin is the mixed case: its style is DYNAMIC, yet like a static library it has no
    // "lib" in its name and no linker flags.
    const struct
    {
        const char *config;
        const char *style;
        const char *product;
        bool linkFlags;
        // Also decides whether an Info.plist is expected.
        bool frameworkVersion;
    } cases[] = {
        { "", "DYNAMIC", "libfoo", true, false },
        { "staticlib", "STATIC", "foo", false, false },
        { "staticlib plugin", "DYNAMIC", "foo", false, false },
        { "plugin", "DYNAMIC", "libfoo", true, false },
        { "lib_bundle", "DYNAMIC", "foo", true, true },
    };
    for (const auto &c : cases) {
        // VORN_FRAMEWORK_VERSION is set for each kind, so its absence from the output depends on
        // the kind alone.
        write(std::string("TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\nCONFIG += ") + c.config
            + "\nVORN_FRAMEWORK_VERSION = A\n");
        const std::string target = config("Debug", "TARGET");
        const std::vector<std::string> lines = settingLines(target);
        // The unsigned size() - 2 below would wrap around for a shorter list.
        ASSERT_GE(lines.size(), 2u) << c.config;
        EXPECT_EQ(lines[lines.size() - 2], std::string("LIBRARY_STYLE = \"") + c.style + "\";")
            << c.config;
        EXPECT_EQ(lines.back(), std::string("PRODUCT_NAME = \"") + c.product + "\";") << c.config;
        const std::string project = config("Debug", "PROJECT");
        // Libraries get an INSTALL_PATH even when it is empty, whereas the application in
        // EmptyListsAndUnversionedProducts has none.
        EXPECT_TRUE(has(project, "INSTALL_PATH = \"\";")) << c.config;
        EXPECT_EQ(project.find("OTHER_LDFLAGS") != std::string::npos, c.linkFlags) << c.config;
        EXPECT_EQ(has(project, "FRAMEWORK_VERSION = \"A\";"), c.frameworkVersion) << c.config;
        // Only a framework is a bundle with an Info.plist.
        EXPECT_EQ(has(project, "INFOPLIST_FILE = \"Info.plist\";"), c.frameworkVersion) << c.config;
    }
}

TEST_F(XcodeConfigsTest, EnvironmentReferences)
{
    // TB and VORN_TEST_UNSET are both given a null value but come out differently: TB is expected
    // as "/usr/bin/", the other as an empty string. The overrides have to be in place before
    // write() resolves the references.
    const xcodetest::EnvOverride tb("TB", nullptr);
    const xcodetest::EnvOverride set("VORN_TEST_REF", "from the environment");
    const xcodetest::EnvOverride unset("VORN_TEST_UNSET", nullptr);
    // TARGET's reference is collected before the configurations; INCLUDEPATH's
    // only while the Debug pass writes its lists.
    TestXcodeGenerator *generator
        = write("TEMPLATE = app\nTARGET = app$(VORN_TEST_REF)\nINCLUDEPATH = $(TB)/inc "
                "$(VORN_TEST_UNSET)/x\n",
            "env");
    const std::string debug = config("Debug", "PROJECT");
    const std::string release = config("Release", "PROJECT");
    EXPECT_TRUE(has(debug, "VORN_TEST_REF = \"from the environment\";")) << debug;
    // Debug's variables are already written when its search paths bring up TB, so the reference
    // first shows in Release, which is written later.
    EXPECT_FALSE(has(debug, "TB = \"/usr/bin/\";"));
    EXPECT_TRUE(has(release, "VORN_TEST_REF = \"from the environment\";"));
    EXPECT_TRUE(has(release, "TB = \"/usr/bin/\";")) << release;
    EXPECT_TRUE(has(release, "VORN_TEST_UNSET = \"\";"));
    // The names stand in the order in which they were met: the target's first, then those of
    // INCLUDEPATH from left to right.
    EXPECT_EQ(var(generator, "VORN_PBX_VARS"), "VORN_TEST_REF TB VORN_TEST_UNSET");
}

} // namespace
