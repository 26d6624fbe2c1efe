// The development team (the project's, the preferences' choice of paid over free
// teams, the preferences file read and left alone) and the Info.plist of
// bundles: a fixture template with every marker filled in and read back by
// Python's plistlib and xmllint, the project's own file, and the three warnings.
#include "xcodefixture.h"

#include <unistd.h>

namespace {

using makefilefixture::fromStd;
using makefilefixture::toStd;
using xcodetest::objectText;

// A template holding every marker once.
const char templateText[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<plist version=\"1.0\">\n<dict>\n"
                            "\t<key>Icon</key>\n\t<string>@ICON@</string>\n"
                            "\t<key>Executable</key>\n\t<string>@EXECUTABLE@</string>\n"
                            "\t<key>Library</key>\n\t<string>@LIBRARY@</string>\n"
                            "\t<key>Identifier</key>\n\t<string>@BUNDLEIDENTIFIER@</string>\n"
                            "\t<key>Version</key>\n\t<string>@SHORT_VERSION@</string>\n"
                            "\t<key>Type</key>\n\t<string>@TYPEINFO@</string>\n"
                            "</dict>\n</plist>\n";

// Generates projects and checks what becomes of the development team and the Info.plist. A test
// may first call useFixtureSpec(), which has to happen before write() because it changes the spec
// in the globals; write() then keeps both the project text and the warnings. hasLine() looks a
// setting up in Debug and Release together.
class XcodeInfoPlistTest : public XcodeFixture
{
protected:
    // A spec of the sandbox: the shipped one, with the fixture's templates, in a
    // folder beside the shipped features.
    void useFixtureSpec(bool withTemplates = true)
    {
        // The folder has the shape of the shipped one, with the spec beside a link to the shipped
        // features. If the link is already there, symlink() fails and leaves it as it is.
        sandbox.makeDirs("mkspecs");
        ::symlink((mkspecsDir() + "/features").c_str(), path("mkspecs/features").c_str());
        // Including the shipped configuration by its full path keeps its settings, while the
        // templates are found in the sandbox's own spec folder.
        sandbox.write(
            "mkspecs/xspec/vorn.conf", "include(" + mkspecsDir() + "/macx-xcode/vorn.conf)\n");
        if (withTemplates) {
            sandbox.write("mkspecs/xspec/Info.plist.app", templateText);
            sandbox.write("mkspecs/xspec/Info.plist.lib", templateText);
        }
        globals.spec = globals.xspec = fromStd(path("mkspecs/xspec"));
    }
    TestXcodeGenerator *write(const std::string &project, const std::string &file)
    {
        // Unlike the write() of the configuration tests, this one leaves the team lookup on. The
        // project text again has to end in a newline, because the CONFIG line is appended to it.
        TestXcodeGenerator *generator
            = bindXcode(project + "CONFIG += no_pb_munge_key no_autovorn\n", file);
        // Only writeProject() runs under the capture, so err holds the messages of writing and
        // none from binding the project.
        testing::internal::CaptureStderr();
        text = writeProject(generator);
        err = testing::internal::GetCapturedStderr();
        return generator;
    }
    // True only if the line is in both configurations. A test for absence therefore searches the
    // text instead, since a false result could still mean that one of them has the line.
    bool hasLine(const char *level, const std::string &line) const
    {
        for (const char *configuration : { "Debug", "Release" }) {
            const std::string object
                = objectText(text, std::string("VORN_PBX_BUILDCONFIG_") + configuration + level);
            if (object.find("\t\t\t\t" + line + "\n") == std::string::npos)
                return false;
        }
        return true;
    }
    std::string text;
    std::string err;
};

// The plist's dictionary as Python's plistlib reads it, one "key=value" a line.
std::string readByPlistlib(const std::string &file, int *status)
{
    // The file's name is passed as an argument, sys.argv[1] under "-c", so it needs quoting for
    // the shell only and not for Python. The dictionary keeps the order of the file, which lets
    // the tests compare the output as one string.
    return xcodetest::capture("python3 -c "
            + shellQuoted("import plistlib, sys\n"
                          "with open(sys.argv[1], 'rb') as f:\n"
                          "    for key, value in plistlib.load(f).items():\n"
                          "        print(key + '=' + str(value))\n")
            + " " + shellQuoted(file),
        status);
}

TEST_F(XcodeInfoPlistTest, ApplicationTemplateFilledIn)
{
    if (!haveTool("python3") || !haveTool("xmllint"))
        GTEST_SKIP() << "needs python3 and xmllint (libxml2-utils)";
    useFixtureSpec();
    // The values are longer than what the plist should hold, so that each shortening shows.
    write("TEMPLATE = app\nTARGET = viewer\nICON = res/viewer.icns\nVERSION = 2.3.4\n"
          "VORN_TARGET_BUNDLE_PREFIX = com.acme\nVORN_PKGINFO_TYPEINFO = ABCDE\n",
        "viewer.pro");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(hasLine("PROJECT", "INFOPLIST_FILE = \"Info.plist\";"));
    const std::string plist = path("Info.plist");
    int status = 0;
    // The icon loses its folder, version 2.3.4 is cut to 2.3 and the type ABCDE to its first four
    // characters. @LIBRARY@ stays because an application fills in @EXECUTABLE@ instead; the
    // identifier keeps its ${...} part as it is.
    EXPECT_EQ(readByPlistlib(plist, &status),
        "Icon=viewer.icns\nExecutable=viewer\nLibrary=@LIBRARY@\n"
        "Identifier=com.acme.${PRODUCT_NAME:rfc1034identifier}\nVersion=2.3\nType=ABCD\n");
    EXPECT_EQ(status, 0);
    // With --noout xmllint does not print the document, so empty output and status 0 mean that it
    // parsed.
    EXPECT_EQ(xcodetest::capture("xmllint --noout " + shellQuoted(plist), &status), "");
    EXPECT_EQ(status, 0);
}

TEST_F(XcodeInfoPlistTest, ShippedTemplatesHaveNoMarkerLeft)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    // Numbers the project files and, further down, tells the application (1) from the framework
    // (2).
    int count = 0;
    for (const char *project : { "TEMPLATE = app\nTARGET = viewer\n",
             "TEMPLATE = lib\nTARGET = Kit\nCONFIG += lib_bundle\n" }) {
        // useFixtureSpec() is not called in this test, so the shipped templates are the ones
        // filled in.
        enter("");
        write(project, "s" + std::to_string(++count) + ".pro");
        EXPECT_EQ(err, "") << project;
        const std::string plist = sandbox.read("Info.plist");
        // Any "@" counts as a leftover marker, which holds only as long as the shipped templates
        // have no other use for that character.
        EXPECT_EQ(plist.find('@'), std::string::npos) << plist;
        int status = 0;
        const std::string read = readByPlistlib(path("Info.plist"), &status);
        EXPECT_EQ(status, 0) << read;
        EXPECT_NE(read.find("CFBundleExecutable=" + std::string(count == 1 ? "viewer" : "Kit")),
            std::string::npos)
            << read;
    }
}

TEST_F(XcodeInfoPlistTest, FrameworkTemplateFilledIn)
{
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    useFixtureSpec();
    write(
        "TEMPLATE = lib\nTARGET = Kit\nCONFIG += lib_bundle\nVORN_FRAMEWORK_BUNDLE_NAME = KitFw\n",
        "kit.pro");
    EXPECT_EQ(err, "");
    int status = 0;
    // No icon, the placeholder organisation, the type unknown.
    EXPECT_EQ(readByPlistlib(path("Info.plist"), &status),
        "Icon=\nExecutable=@EXECUTABLE@\nLibrary=KitFw\n"
        "Identifier=org.example.${PRODUCT_NAME:rfc1034identifier}\nVersion=1.0\nType=????\n");
}

TEST_F(XcodeInfoPlistTest, OnlyBundlesGetAnInfoPlist)
{
    useFixtureSpec();
    int count = 0;
    // The second project asks for a bundle, but staticlib overrules lib_bundle.
    for (const char *project : { "TEMPLATE = app\nCONFIG -= app_bundle\n",
             "TEMPLATE = lib\nCONFIG += lib_bundle staticlib\n", "TEMPLATE = lib\n" }) {
        enter("");
        write(std::string(project) + "TARGET = t\n", "n" + std::to_string(++count) + ".pro");
        EXPECT_EQ(text.find("INFOPLIST_FILE"), std::string::npos) << project;
        EXPECT_FALSE(sandbox.exists("Info.plist")) << project;
    }
}

TEST_F(XcodeInfoPlistTest, ProjectsOwnInfoPlist)
{
    useFixtureSpec();
    // The content is no valid plist and holds a marker, so any attempt to fill it in or rewrite it
    // would show in the last check.
    sandbox.write("meta/Own.plist", "@ICON@ stays\n");
    sandbox.makeDirs("build");
    // Building in a folder of its own makes the project's directory and the output directory
    // differ. The setting has to lead from build back to meta, hence the "../" expected below.
    enter("", "build");
    write("TEMPLATE = app\nTARGET = own\nVORN_INFO_PLIST = meta/Own.plist\n", "own.pro");
    EXPECT_EQ(err, "");
    // Relative to the output directory, where Xcode runs.
    EXPECT_TRUE(hasLine("PROJECT", "INFOPLIST_FILE = \"../meta/Own.plist\";")) << text;
    EXPECT_FALSE(sandbox.exists("build/Info.plist"));
    EXPECT_EQ(sandbox.read("meta/Own.plist"), "@ICON@ stays\n");
}

TEST_F(XcodeInfoPlistTest, Warnings)
{
    useFixtureSpec();
    // Each warning comes once per configuration.
    write("TEMPLATE = app\nTARGET = w1\nVORN_INFO_PLIST = missing.plist\n", "w1.pro");
    const std::string unresolved = "WARNING: Could not resolve Info.plist: 'missing.plist'. Check "
                                   "if VORN_INFO_PLIST points to a valid file.\n";
    EXPECT_EQ(err, unresolved + unresolved);
    EXPECT_EQ(text.find("INFOPLIST_FILE"), std::string::npos);

    enter("");
    // A directory with the plist's name makes opening it for writing fail.
    sandbox.makeDirs("Info.plist");
    write("TEMPLATE = app\nTARGET = w2\n", "w2.pro");
    // The doubled slash is part of the message: the warning is compared character by character.
    const std::string unwritable
        = "WARNING: Could not write Info.plist: '" + sandbox.dir + "/" + "/Info.plist'.\n";
    EXPECT_EQ(err, unwritable + unwritable);
    EXPECT_EQ(text.find("INFOPLIST_FILE"), std::string::npos);

    enter("");
    // Passing false only stops the templates from being written again. The application template
    // from the start of the test has to be removed as well.
    useFixtureSpec(false);
    ::remove(path("mkspecs/xspec/Info.plist.app").c_str());
    write("TEMPLATE = app\nTARGET = w3\n", "w3.pro");
    const std::string unopened
        = "WARNING: Could not open Info.plist: 'mkspecs/xspec/Info.plist.app'.\n";
    EXPECT_EQ(err, unopened + unopened);
    // As in the two cases before, a plist that could not be provided is not named in the project
    // either.
    EXPECT_EQ(text.find("INFOPLIST_FILE"), std::string::npos);
}

TEST_F(XcodeInfoPlistTest, TeamOfTheProject)
{
    // Only the first of the two values is used.
    write("TEMPLATE = app\nTARGET = t1\nVORN_DEVELOPMENT_TEAM = ABC123 other\n", "t1.pro");
    EXPECT_TRUE(hasLine("PROJECT", "DEVELOPMENT_TEAM = \"ABC123\";"));
    EXPECT_TRUE(hasLine("TARGET", "DEVELOPMENT_TEAM = \"ABC123\";"));
    // One empty value is the project's answer too: no team.
    enter("");
    write("TEMPLATE = app\nTARGET = t2\nVORN_DEVELOPMENT_TEAM = \"\"\n", "t2.pro");
    EXPECT_EQ(text.find("DEVELOPMENT_TEAM"), std::string::npos);
    enter("");
    // The switch also suppresses a team that the project names itself.
    write("TEMPLATE = app\nTARGET = t3\nVORN_DEVELOPMENT_TEAM = ABC\nCONFIG += "
          "no_xcode_development_team\n",
        "t3.pro");
    EXPECT_EQ(text.find("DEVELOPMENT_TEAM"), std::string::npos);
}

TEST_F(XcodeInfoPlistTest, TeamFromThePreferences)
{
    // The settings store reads the preferences in its own format, in which the
    // team list is no map: the file is read, gives no team and stays as it was.
    const std::string preferences = "[General]\nIDEProvisioningTeams=a@example.org\n";
    sandbox.write("home/Library/Preferences/com.apple.dt.Xcode.plist", preferences);
    // HOME has to stay redirected for the rest of the test, as developmentTeam() is called again
    // below.
    const xcodetest::EnvOverride home("HOME", path("home").c_str());
    TestXcodeGenerator *generator = write("TEMPLATE = app\nTARGET = t\n", "t.pro");
    EXPECT_EQ(text.find("DEVELOPMENT_TEAM"), std::string::npos);
    EXPECT_EQ(toStd(generator->developmentTeam()), "");
    EXPECT_EQ(sandbox.read("home/Library/Preferences/com.apple.dt.Xcode.plist"), preferences);
}

// A null id or a negative flag leaves the key out altogether, which is different from storing an
// empty identifier or a false flag. A flag of 1 is stored as true and 0 as false.
ZVariantMap team(const char *id, int free)
{
    ZVariantMap record;
    if (id)
        record[ZString::fromLatin1("teamID")] = ZVariant(ZString::fromLatin1(id));
    if (free >= 0)
        record[ZString::fromLatin1("isFreeProvisioningTeam")] = ZVariant(free == 1);
    return record;
}

// Calls preferredTeam() directly on maps built here, so neither a project nor a preferences file
// is involved. The order is settled before the identifier is looked at: if the first team has
// none, the result is empty and no later team is tried.
TEST(XcodeTeams, PaidTeamsComeFirst)
{
    // Each team: identifier (null: none) and free flag (-1: none).
    const struct
    {
        // A vector keeps the accounts as listed, for example b@x before a@x. They are copied into
        // a map below, which orders them by name, so FIRST of a@x is chosen although it is listed
        // second.
        std::vector<std::pair<const char *, ZVariantMap>> accounts;
        // The expected identifier, empty when no team should be chosen.
        const char *chosen;
    } cases[] = {
        { {}, "" },
        { { { "a@x", team("FREE1", 1) }, { "b@x", team("PAID1", 0) } }, "PAID1" },
        { { { "a@x", team("PAID1", 0) }, { "b@x", team("FREE1", 1) } }, "PAID1" },
        // Without the flag a team counts as paid.
        { { { "a@x", team("FREE1", 1) }, { "z@x", team("NOFLAG", -1) } }, "NOFLAG" },
        // Teams of one kind keep the order of their account names.
        { { { "b@x", team("SECOND", 0) }, { "a@x", team("FIRST", 0) } }, "FIRST" },
        { { { "a@x", team("F1", 1) }, { "b@x", team("F2", 1) } }, "F1" },
        // A first team without an identifier gives none.
        { { { "a@x", team(nullptr, 0) }, { "b@x", team("PAID2", 0) } }, "" },
    };
    for (const auto &c : cases) {
        ZVariantMap accounts;
        for (const auto &account : c.accounts)
            accounts[ZString::fromLatin1(account.first)] = ZVariant(account.second);
        EXPECT_EQ(toStd(ProjectBuilderMakefileGenerator::preferredTeam(accounts)), c.chosen)
            << c.chosen;
    }
    // A value that is no map is no team.
    ZVariantMap accounts;
    // The account's value is a plain string where a team's record is expected.
    accounts[ZString::fromLatin1("a@x")] = ZVariant(ZString::fromLatin1("text"));
    EXPECT_EQ(toStd(ProjectBuilderMakefileGenerator::preferredTeam(accounts)), "");
}

} // namespace
