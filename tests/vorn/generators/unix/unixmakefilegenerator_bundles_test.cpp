// The bundle section of a Unix makefile: the rules of PkgInfo, the resource
// file, Info.plist, the icon, the bundle data and the framework links, the files
// they add to ALL_DEPS and VORN_BUNDLED_FILES; and GNU make running the section
// on a property-list template, whose result xmllint must accept.
#include "../../outputcapture.h"
#include "../makefilefixture.h"

#include "generators/unix/unixmakefilegenerator.h"

#include <stdlib.h>

#include <string>

namespace {

class BundleGenerator : public UnixMakefileGenerator
{
public:
    using UnixMakefileGenerator::bundleIdentifier;
    using UnixMakefileGenerator::UnixBodyState;
    using UnixMakefileGenerator::writeBundleRules;
    void writeBundleRules(ZTextStream &t)
    {
        UnixBodyState state;
        writeBundleRules(t, state);
    }
};

class UnixBundleTest : public MakefileFixture
{
protected:
    // A generator bound to the project, read from a file of its own: the parser
    // keeps what it parsed per file name.
    BundleGenerator *bound(const std::string &text)
    {
        return bind<BundleGenerator>(text, "p" + std::to_string(++reads) + ".pro");
    }
    // The bundle section of the project, and the generator that wrote it.
    std::string section(const std::string &text, BundleGenerator **bound = nullptr)
    {
        BundleGenerator *generator = this->bound(text);
        if (bound)
            *bound = generator;
        return writeText([generator](ZTextStream &t) { generator->writeBundleRules(t); });
    }
    static std::string values(MakefileGenerator *generator, const char *name)
    {
        std::string text;
        const ProStringList list = generator->boundProject()->values(ProKey(name));
        for (const ProString &value : list)
            text += (text.empty() ? "" : " ") + makefilefixture::toStd(value.toZString());
        return text;
    }
    int reads = 0;
};

const char *const appBundle = "TEMPLATE = app\nTARGET = foo\nCONFIG += mac app_bundle\n";
const char *const framework = "TEMPLATE = lib\nTARGET = Kit\nCONFIG += mac lib_bundle\n"
                              "VORN_FRAMEWORK_VERSION = A\n";

TEST_F(UnixBundleTest, NoBundleNoRules)
{
    BundleGenerator *generator = nullptr;
    EXPECT_EQ(section("TEMPLATE = app\nTARGET = foo\nCONFIG += app_bundle\n", &generator), "");
    EXPECT_EQ(values(generator, "ALL_DEPS"), "");
}

// An application bundle with its own template, an icon, a data folder and a data
// file that only the build makes.
TEST_F(UnixBundleTest, ApplicationBundle)
{
    sandbox.write("Info.plist.in", "<plist/>\n");
    sandbox.write("icons/app.icns", "icon");
    sandbox.write("docs/readme.txt", "docs");
    BundleGenerator *generator = nullptr;
    const std::string text = section(std::string(appBundle)
            + "VERSION = 1.2.3\nVORN_INFO_PLIST = Info.plist.in\nICON = icons/app.icns\n"
              "VORN_TARGET_BUNDLE_PREFIX = org.vorn.\nVORN_MACOSX_DEPLOYMENT_TARGET = 10.13\n"
              "manual.files = docs made.txt\nmanual.path = Contents/Resources/manual\n"
              "VORN_BUNDLE_DATA += manual\n",
        &generator);
    expectGolden(text, "unix/bundles/application.mk");
    const std::string files = "foo.app/Contents/PkgInfo foo.app/Contents/Resources/empty.lproj "
                              "foo.app/Contents/Info.plist foo.app/Contents/Resources/app.icns "
                              "foo.app/Contents/Resources/manual/docs "
                              "foo.app/Contents/Resources/manual/made.txt";
    EXPECT_EQ(values(generator, "ALL_DEPS"), files);
    EXPECT_EQ(values(generator, "VORN_BUNDLED_FILES"), files);
}

// A versioned framework: its property list inside the version, a versioned data
// folder, and the links at the top of the bundle with Versions/Current.
TEST_F(UnixBundleTest, Framework)
{
    sandbox.write("include/kit.h", "");
    const std::string text = section(std::string(framework)
        + "DESTDIR = lib/\nheaders.files = include/kit.h\nheaders.path = Headers/sub\n"
          "headers.version = Versions\nVORN_BUNDLE_DATA = headers\n");
    expectGolden(text, "unix/bundles/framework.mk");
}

// Variations that drop or change single rules.
TEST_F(UnixBundleTest, Variants)
{
    const struct
    {
        std::string project;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        { std::string(appBundle) + "CONFIG += no_plist\nICON = app.icns\n",
            { "foo.app/Contents/PkgInfo: ", "foo.app/Contents/Resources/empty.lproj: " },
            { "Info.plist", "app.icns" } },
        // No template of the project's own: the spec's, not tested for existence.
        { appBundle,
            { "foo.app/Contents/Info.plist: \n\t@test -d foo.app/Contents || mkdir -p "
              "foo.app/Contents\n\t@$(DEL_FILE) foo.app/Contents/Info.plist\n\t@sed ",
                "@MKSPECS@/linux-g++/Info.plist.app >foo.app/Contents/Info.plist\n",
                "@echo \"APPL????\" > foo.app/Contents/PkgInfo\n" },
            { "Versions" } },
        { std::string(appBundle) + "VORN_PKGINFO_TYPEINFO = abcdef\n",
            { "@echo \"APPLabcd\" > foo.app/Contents/PkgInfo\n", "s,@TYPEINFO@,abcd,g" }, {} },
        { std::string(appBundle) + "VORN_PKGINFO_TYPEINFO = ab\n", { "APPLab\"" }, {} },
        // A bundle without DESTDIR keeps everything relative to the build directory;
        // with a blank in the name every path is escaped.
        { "TEMPLATE = app\nTARGET = \"my app\"\nCONFIG += mac app_bundle\nDESTDIR = out/\n",
            { "out/my\\ app.app/Contents/PkgInfo: \n\t@test -d out/my\\ app.app/Contents ||" },
            {} },
        // The application name for @EXECUTABLE@, the plug-in name (the original
        // target) for ${EXECUTABLE_NAME}.
        { std::string(appBundle) + "VORN_APPLICATION_BUNDLE_NAME = Foo\n",
            { "-e \"s,@EXECUTABLE@,Foo,g\" -e \"s,@LIBRARY@,foo,g\" "
              "-e \"s,\\$${EXECUTABLE_NAME},foo,g\" " },
            {} },
        // A shallow framework: the property list at the top, no versions, no links.
        { std::string(framework) + "CONFIG += shallow_bundle\n",
            { "Kit.framework/Info.plist: \n\t@test -d Kit.framework || mkdir -p Kit.framework\n" },
            { "Versions", "SYMLINK" } },
        // A framework names its library in both spellings.
        { std::string(framework) + "VORN_FRAMEWORK_BUNDLE_NAME = KitName\n",
            { "-e \"s,@LIBRARY@,KitName,g\" -e \"s,\\$${EXECUTABLE_NAME},KitName,g\" " }, {} },
        // Without data the framework's only link is its Resources folder.
        { framework,
            { "Kit.framework/Resources:\n\t@test -d Kit.framework/ || mkdir -p Kit.framework/\n"
              "\t@$(SYMLINK) Versions/Current/Resources Kit.framework/\n",
                "Kit.framework/Versions/Current: $(MAKEFILE)\n" },
            {} },
    };
    for (const auto &c : cases) {
        const std::string text = normalised(section(c.project));
        for (const std::string &piece : c.present)
            EXPECT_NE(text.find(piece), std::string::npos) << c.project << "--\n" << text;
        for (const std::string &piece : c.absent)
            EXPECT_EQ(text.find(piece), std::string::npos) << c.project << "--\n" << text;
    }
}

TEST_F(UnixBundleTest, BundleIdentifier)
{
    const struct
    {
        const char *extra;
        const char *identifier;
    } cases[] = {
        { "VORN_TARGET_BUNDLE_PREFIX = p.q.\nVORN_APPLICATION_BUNDLE_NAME = \"My App\"",
            "p.q.My-App" },
        { "VORN_TARGET_BUNDLE_PREFIX = org.vorn", "org.vorn.foo" },
        { "", "org.example.foo" },
        { "VORN_TARGET_BUNDLE_PREFIX = a_b\nTARGET = x+y", "a-b.x-y" },
    };
    for (const auto &c : cases) {
        BundleGenerator *generator = bound(std::string(appBundle) + c.extra + "\n");
        EXPECT_EQ(makefilefixture::toStd(generator->bundleIdentifier()), c.identifier) << c.extra;
    }
    BundleGenerator *generator = bound(framework);
    EXPECT_EQ(makefilefixture::toStd(generator->bundleIdentifier()), "org.example.Kit");
}

// A template that cannot be found: a warning and no property-list or icon rule;
// the other rules stay.
TEST_F(UnixBundleTest, MissingTemplate)
{
    std::string text;
    const std::string err = capturedStderr([&] {
        text = section(std::string(appBundle) + "VORN_INFO_PLIST = nowhere.plist\nICON = a.icns\n");
    });
    EXPECT_EQ(err,
        "WARNING: Could not resolve Info.plist: 'nowhere.plist'. Check if VORN_INFO_PLIST "
        "points to a valid file.\n");
    EXPECT_EQ(text.find("Info.plist:"), std::string::npos) << text;
    EXPECT_EQ(text.find("a.icns"), std::string::npos) << text;
    EXPECT_NE(text.find("foo.app/Contents/PkgInfo: "), std::string::npos) << text;
}

// GNU make runs the section: the property list has every placeholder replaced and
// is well-formed, and PkgInfo holds the package type.
TEST_F(UnixBundleTest, MakeBuildsTheBundleFiles)
{
    if (system("command -v make >/dev/null 2>&1 && command -v xmllint >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs GNU make and xmllint (libxml2-utils)";
    sandbox.write("Info.plist.in",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <key>CFBundleExecutable</key><string>@EXECUTABLE@</string>\n"
        "  <key>CFBundleName</key><string>${EXECUTABLE_NAME}</string>\n"
        "  <key>CFBundleIdentifier</key><string>@BUNDLEIDENTIFIER@</string>\n"
        "  <key>CFBundleIdentifier2</key><string>${PRODUCT_BUNDLE_IDENTIFIER}</string>\n"
        "  <key>CFBundleShortVersionString</key><string>@SHORT_VERSION@</string>\n"
        "  <key>CFBundleVersion</key><string>${VORN_FULL_VERSION}</string>\n"
        "  <key>CFBundleSignature</key><string>@TYPEINFO@</string>\n"
        "  <key>CFBundlePackageType</key><string>${VORN_PKGINFO_TYPEINFO}</string>\n"
        "  <key>CFBundleIconFile</key><string>@ICON@</string>\n"
        "  <key>Icon2</key><string>${ASSETCATALOG_COMPILER_APPICON_NAME}</string>\n"
        "  <key>LSMinimumSystemVersion</key><string>${MACOSX_DEPLOYMENT_TARGET}</string>\n"
        "</dict>\n</plist>\n");
    sandbox.write("app.icns", "icon");
    BundleGenerator *generator = bound(std::string(appBundle)
        + "VERSION = 2.5.1\nVORN_INFO_PLIST = Info.plist.in\nICON = app.icns\n"
          "VORN_MACOSX_DEPLOYMENT_TARGET = 10.13\n");
    // The section first: it fills ALL_DEPS, which "all" names.
    const std::string rules
        = writeText([generator](ZTextStream &t) { generator->writeBundleRules(t); });
    const std::string makefile = writeText([generator](ZTextStream &t) {
        generator->MakefileGenerator::writeToolVariables(t);
        t << "all:";
        const ProStringList deps = generator->boundProject()->values(ProKey("ALL_DEPS"));
        for (const ProString &dep : deps)
            t << " " << dep.toZString();
        t << "\n\n";
    }) + rules;
    sandbox.write("Makefile", makefile);
    ASSERT_EQ(system(("make -s -C " + sandbox.dir + " >/dev/null").c_str()), 0) << makefile;

    const std::string plist = sandbox.read("foo.app/Contents/Info.plist");
    EXPECT_EQ(plist.find('@'), std::string::npos) << plist;
    EXPECT_EQ(plist.find("${"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<string>org.example.foo</string>"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<string>2.5</string>"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<string>2.5.1</string>"), std::string::npos) << plist;
    EXPECT_NE(plist.find("<string>10.13</string>"), std::string::npos) << plist;
    EXPECT_EQ(
        system(("xmllint --noout " + sandbox.dir + "/foo.app/Contents/Info.plist").c_str()), 0);
    EXPECT_EQ(sandbox.read("foo.app/Contents/PkgInfo"), "APPL????\n");
    EXPECT_EQ(sandbox.read("foo.app/Contents/Resources/app.icns"), "icon");
    EXPECT_TRUE(sandbox.exists("foo.app/Contents/Resources/empty.lproj"));
}

} // namespace
