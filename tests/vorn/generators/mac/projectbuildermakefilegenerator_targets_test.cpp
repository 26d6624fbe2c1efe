// The product reference, the "Products" and root groups, the aggregate target
// "Zu Preprocess" with the dependency on it, and the native target, for the kinds
// of product: tools, application bundles, shared, static and plug-in libraries,
// frameworks and typed bundles.
#include "xcodefixture.h"

namespace {

using makefilefixture::toStd;
using xcodetest::objectText;
using xcodetest::var;

// Each test binds a generator to a short project text, writes the project, then checks two sides
// of the result: the variables left in the generator and single objects cut out of the written
// text by their key. Keys of objects belonging to one product start with generator->bundle(),
// while shared ones such as "Products" do not. The projects set no_pb_munge_key so that these
// readable keys can be looked up.
class XcodeTargetsTest : public XcodeFixture
{ };

// Compares the product reference as a whole object, but only the name and type lines of the native
// target. The rows show which setting wins where several apply: with both lib_bundle and
// staticlib, for example, the product is an archive and not a framework.
TEST_F(XcodeTargetsTest, ProductsAndNativeTargets)
{
    // In the expectations "@T@" stands for the file name part of TARGET as the
    // Unix set-up leaves it; a null explicitFileType means no such line.
    const struct
    {
        // Has to end in a newline, because the loop appends a CONFIG line directly to it, and an
        // application row has to begin with "TEMPLATE = app", because the expected line order is
        // chosen by that prefix.
        const char *project;
        // Follows the bundle name where one is set, not TARGET: "Fancy Viewer" gives "Fancy
        // Viewer.app" while the target is still named viewer. A plain tool keeps its directory, so
        // bin/mytool stays bin/mytool.
        const char *path;
        const char *fileType;
        // Expected for both name and productName. Shared and plug-in libraries carry the lib
        // prefix here (foo becomes libfoo, plug becomes libplug); static libraries and frameworks
        // do not.
        const char *name;
        // A bundle with its own extension still counts as an application unless
        // VORN_PBX_PRODUCT_TYPE says otherwise, as the tool.bundle and Plug.bundle rows show.
        const char *productType;
    } cases[] = {
        { "TEMPLATE = app\nCONFIG -= app_bundle\nTARGET = bin/mytool\n", "bin/mytool",
            "compiled.mach-o.executable", "bin/mytool", "com.apple.product-type.tool" },
        { "TEMPLATE = app\nTARGET = viewer\n", "viewer.app", "wrapper.application", "viewer",
            "com.apple.product-type.application" },
        { "TEMPLATE = app\nTARGET = viewer\nVORN_APPLICATION_BUNDLE_NAME = \"Fancy Viewer\"\n",
            "Fancy Viewer.app", "wrapper.application", "viewer",
            "com.apple.product-type.application" },
        // A shared library's product is its unversioned name, without directory.
        { "TEMPLATE = lib\nTARGET = foo\nTARGET_ = out/libfoo.dylib\n", "libfoo.dylib",
            "compiled.mach-o.dylib", "libfoo", "com.apple.product-type.library.dynamic" },
        { "TEMPLATE = lib\nTARGET = foo\nCONFIG += plugin\n", "@T@", "compiled.mach-o.dylib",
            "libfoo", "com.apple.product-type.library.dynamic" },
        // A static library is an archive, not a Mach-O file.
        { "TEMPLATE = lib\nTARGET = foo\nCONFIG += staticlib\n", "@T@", "archive.ar", "foo",
            "com.apple.product-type.library.static" },
        { "TEMPLATE = lib\nTARGET = Foo\nCONFIG += lib_bundle\n", "Foo.framework",
            "wrapper.framework", "Foo", "com.apple.product-type.framework" },
        { "TEMPLATE = lib\nTARGET = Foo\nCONFIG += lib_bundle\nVORN_FRAMEWORK_BUNDLE_NAME = Bar\n",
            "Bar.framework", "wrapper.framework", "Foo", "com.apple.product-type.framework" },
        { "TEMPLATE = lib\nTARGET = foo\nCONFIG += lib_bundle staticlib\n", "@T@", "archive.ar",
            "foo", "com.apple.product-type.library.static" },
        { "TEMPLATE = app\nTARGET = tool\nCONFIG += bundle\nVORN_BUNDLE_EXTENSION = .bundle\n",
            "tool.bundle", nullptr, "tool", "com.apple.product-type.application" },
        { "TEMPLATE = lib\nTARGET = plug\nCONFIG += bundle plugin\nVORN_BUNDLE_EXTENSION = "
          ".bundle\nVORN_BUNDLE_NAME = Plug\nVORN_PBX_BUNDLE_TYPE = wrapper.cfbundle\n"
          "VORN_PBX_PRODUCT_TYPE = com.apple.product-type.bundle\n",
            "Plug.bundle", "wrapper.cfbundle", "libplug", "com.apple.product-type.bundle" },
        // Without an extension the bundle row does not apply.
        { "TEMPLATE = app\nTARGET = tool\nCONFIG += bundle\n", "tool.app", "wrapper.application",
            "tool", "com.apple.product-type.application" },
    };
    int count = 0;
    for (const auto &c : cases) {
        // The counter is raised before use, so the rows are written as t1.pro, t2.pro and so on,
        // and no row reuses the project file of an earlier one.
        const std::string file = "t" + std::to_string(++count) + ".pro";
        enter("");
        TestXcodeGenerator *generator
            = bindXcode(std::string(c.project) + "CONFIG += no_pb_munge_key no_autovorn\n", file);
        // A target with a directory part has no scheme: its file would go into a
        // folder of the scheme directory that does not exist.
        testing::internal::CaptureStderr();
        const std::string text = writeProject(generator);
        // The text is dropped, but the call is needed: googletest allows one stderr capture at a
        // time, so the next row could not start its own.
        testing::internal::GetCapturedStderr();
        const std::string bundle = toStd(generator->bundle());
        std::string target = var(generator, "TARGET");
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept;
        // "bin/mytool" would become "mytool".
        target = target.substr(target.rfind('/') + 1);
        std::string expectedPath = c.path;
        if (expectedPath == "@T@")
            expectedPath = target;

        std::string reference = "\t\t" + bundle + "VORN_PBX_REFERENCE = {\n"
            + "\t\t\tisa = PBXFileReference;\n\t\t\tincludeInIndex = 0;\n";
        // The null check also guards the concatenation, since adding a null char pointer to a
        // std::string is undefined.
        if (c.fileType)
            reference += std::string("\t\t\texplicitFileType = \"") + c.fileType + "\";\n";
        reference += "\t\t\tpath = \"" + expectedPath
            + "\";\n\t\t\tsourceTree = BUILT_PRODUCTS_DIR;\n\t\t};\n";
        EXPECT_EQ(objectText(text, bundle + "VORN_PBX_REFERENCE"), reference) << c.project;

        const std::string native = objectText(text, bundle + "VORN_PBX_TARGET");
        const std::string named = std::string("\t\t\tname = \"") + c.name + "\";\n"
            + "\t\t\tproductName = \"" + c.name + "\";\n";
        const std::string typed = std::string("\t\t\tproductType = \"") + c.productType + "\";\n";
        // Applications name their product type first, libraries last.
        const bool application = std::string(c.project).find("TEMPLATE = app") == 0;
        // Searching for the joined text checks that the three lines stand next to each other in
        // this order, not merely that each occurs.
        EXPECT_NE(native.find(application ? typed + named : named + typed), std::string::npos)
            << c.project << native;
    }
}

// A target with a directory part and a DESTDIR, with whole objects compared, so a changed order of
// entries or lines fails too.
TEST_F(XcodeTargetsTest, GroupsAndTheTwoTargets)
{
    TestXcodeGenerator *generator = bindXcode(
        "TEMPLATE = app\nTARGET = sub/app\nDESTDIR = out\nCONFIG += no_pb_munge_key\n", "app.pro");
    testing::internal::CaptureStderr();
    const std::string text = writeProject(generator);
    // An exact comparison: the scheme warning has to be the only output, double slash included.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "WARNING: Failed to generate schemes in '" + sandbox.dir
            + "//sub/app.xcodeproj/xcshareddata/xcschemes', falling back to Xcode auto-generated "
              "schemes\n");
    const std::string bundle = toStd(generator->bundle());
    EXPECT_EQ(var(generator, "VORN_PBX_PRODUCTS"), bundle + "VORN_PBX_REFERENCE");
    EXPECT_EQ(var(generator, "VORN_PBX_TARGETS"),
        bundle + "VORN_PBX_AGGREGATE_TARGET " + bundle + "VORN_PBX_TARGET");
    // The native target reaches the aggregate in two steps: its dependencies list names this
    // object, and this object's target names the aggregate. That makes Xcode build the
    // preprocessing first.
    EXPECT_EQ(var(generator, "VORN_PBX_TARGET_DEPENDS"), bundle + "VORN_PBX_AGGREGATE_TARGET_DEP");

    EXPECT_EQ(objectText(text, "Products"),
        "\t\tProducts = {\n\t\t\tchildren = (\n\t\t\t\t\"" + bundle
            + "VORN_PBX_REFERENCE\");\n\t\t\tisa = PBXGroup;\n\t\t\tname = \"Products\";\n"
              "\t\t\tsourceTree = \"<group>\";\n\t\t};\n");
    // The root group takes the target's name as it stands, directory and all.
    EXPECT_EQ(objectText(text, "VORN_PBX_ROOT_GROUP"),
        "\t\tVORN_PBX_ROOT_GROUP = {\n\t\t\tchildren = (\n\t\t\t\t\"Supporting Files\",\n"
        "\t\t\t\t\"Products\");\n\t\t\tisa = PBXGroup;\n\t\t\tname = \"sub/app\";\n"
        "\t\t\tsourceTree = \"<group>\";\n\t\t};\n");
    // Regeneration is on here, so its phase comes before preprocessing. The dependencies are empty
    // because the chain ends at this target.
    EXPECT_EQ(objectText(text, bundle + "VORN_PBX_AGGREGATE_TARGET"),
        "\t\t" + bundle
            + "VORN_PBX_AGGREGATE_TARGET = {\n\t\t\tbuildPhases = (\n"
              "\t\t\t\t\"VORN_PBX_MAKEVORN_BUILDPHASE\",\n"
              "\t\t\t\t\"VORN_PBX_PREPROCESS_TARGET\");\n\t\t\tdependencies = (\n\t\t\t\t);\n"
              "\t\t\tbuildConfigurationList = VORN_PBX_BUILDCONFIG_LIST_TARGET;\n"
              "\t\t\tisa = PBXAggregateTarget;\n\t\t\tbuildRules = (\n);\n"
              "\t\t\tproductName = \"Zu Preprocess\";\n\t\t\tname = \"Zu Preprocess\";\n\t\t};\n");
    EXPECT_EQ(objectText(text, bundle + "VORN_PBX_AGGREGATE_TARGET_DEP"),
        "\t\t" + bundle
            + "VORN_PBX_AGGREGATE_TARGET_DEP = {\n\t\t\tisa = PBXTargetDependency;\n"
              "\t\t\ttarget = \""
            + bundle + "VORN_PBX_AGGREGATE_TARGET\";\n\t\t};\n");
    // DESTDIR = out appears as productInstallPath "out/", with a slash added. Both targets name
    // the same configuration list.
    EXPECT_EQ(objectText(text, bundle + "VORN_PBX_TARGET"),
        "\t\t" + bundle
            + "VORN_PBX_TARGET = {\n\t\t\tbuildPhases = (\n"
              "\t\t\t\t\"Link Binary With Libraries\",\n"
              "\t\t\t\t\"VORN_PBX_TARGET_COPY_PHASE\",\n"
              "\t\t\t\t\"Copy Bundle Resources\",\n\t\t\t\t\"Embed Frameworks\");\n"
              "\t\t\tdependencies = (\n\t\t\t\t\""
            + bundle + "VORN_PBX_AGGREGATE_TARGET_DEP\");\n\t\t\tproductReference = \"" + bundle
            + "VORN_PBX_REFERENCE\";\n"
              "\t\t\tbuildConfigurationList = VORN_PBX_BUILDCONFIG_LIST_TARGET;\n"
              "\t\t\tisa = PBXNativeTarget;\n\t\t\tbuildRules = (\n);\n"
              "\t\t\tproductType = \"com.apple.product-type.application\";\n"
              "\t\t\tname = \"sub/app\";\n\t\t\tproductName = \"sub/app\";\n"
              "\t\t\tproductInstallPath = \"out/\";\n\t\t};\n");
}

TEST_F(XcodeTargetsTest, PreprocessingTargetWithoutRegeneration)
{
    TestXcodeGenerator *generator = bindXcode(
        "TEMPLATE = lib\nTARGET = quiet\nCONFIG += no_pb_munge_key no_autovorn\n", "quiet.pro");
    const std::string text = writeProject(generator);
    const std::string aggregate
        = objectText(text, toStd(generator->bundle()) + "VORN_PBX_AGGREGATE_TARGET");
    // The match starts at the opening of the list, so preprocessing has to be the first phase; a
    // regeneration phase ahead of it would fail the test.
    EXPECT_NE(aggregate.find("\t\t\tbuildPhases = (\n\t\t\t\t\"VORN_PBX_PREPROCESS_TARGET\");\n"),
        std::string::npos)
        << aggregate;
    // A library's target lists no install path without DESTDIR.
    EXPECT_EQ(text.find("productInstallPath"), std::string::npos);
}

} // namespace
