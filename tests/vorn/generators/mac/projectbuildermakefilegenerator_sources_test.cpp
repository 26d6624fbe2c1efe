// The opening of the project file: header, the regeneration makefile and its
// "Zu Vorn" phase, and the file references, build files and groups of sources,
// headers, extra-compiler inputs and included files. The goldens are written
// with CONFIG no_pb_munge_key, so every object is keyed by its readable name.
#include "xcodefixture.h"

namespace {

using makefilefixture::toStd;
using xcodetest::var;

// A project in proj/ built in build/: nested sources, a file in both SOURCES and
// HEADERS and a header listed twice, a file generated into the build tree, one
// outside both trees, an extra compiler that makes headers (no_link) and one that
// makes sources, and an icon. The files are named absolutely, so that how the
// base set-up finds relative names plays no part.
const char fixtureProject[]
    = "TARGET = app\n"
      "CONFIG += no_pb_munge_key\n"
      "SOURCES = $$PWD/main.cpp $$PWD/src/gui/window.cpp $$PWD/src/core/engine.cpp "
      "$$PWD/../shared/util.c $$PWD/notes.txt\n"
      "HEADERS = $$PWD/main.h $$PWD/src/gui/window.h $$PWD/main.h $$PWD/src/core/engine.cpp\n"
      "GENERATED_SOURCES = $$OUT_PWD/gen/version.cpp\n"
      "ICON = $$PWD/res/app.icns\n"
      "FORMS = $$PWD/src/gui/dialog.ui\n"
      "IDLS = $$PWD/api.idl\n"
      "VORN_EXTRA_COMPILERS += formc idlc\n"
      "formc.input = FORMS\n"
      "formc.output = ui_${VORN_FILE_BASE}.h\n"
      "formc.commands = formc ${VORN_FILE_IN} -o ${VORN_FILE_OUT}\n"
      "formc.CONFIG += no_link\n"
      "formc.variable_out = HEADERS\n"
      "idlc.input = IDLS\n"
      "idlc.output = ${VORN_FILE_BASE}_idl.cpp\n"
      "idlc.commands = idlc ${VORN_FILE_IN} > ${VORN_FILE_OUT}\n";

class XcodeSourcesTest : public XcodeFixture
{
protected:
    // Writes the fixture's files and project; the generator, bound in proj/ with
    // build/ as the output directory.
    TestXcodeGenerator *fixture(const std::string &extra = "")
    {
        for (const char *file :
            { "proj/main.cpp", "proj/main.h", "proj/src/gui/window.cpp", "proj/src/gui/window.h",
                "proj/src/core/engine.cpp", "proj/src/gui/dialog.ui", "proj/api.idl",
                "proj/res/app.icns", "proj/notes.txt", "shared/util.c", "build/gen/version.cpp" })
            sandbox.write(file, "");
        enter("proj", "build");
        return bindXcode(fixtureProject + extra, "app.pro");
    }

    // The project file from its first line to the product reference.
    static std::string opening(const std::string &text)
    {
        const size_t product = text.find("VORN_PBX_REFERENCE = {");
        return text.substr(0, text.rfind('\n', product) + 1);
    }

    // The lists the later sections read, as a golden's trailer.
    static std::string handedOn(TestXcodeGenerator *generator)
    {
        std::string text;
        for (const char *name :
            { "VORN_PBX_PRESCRIPT_BUILDPHASES", "VORN_PBX_GROUPS", "VORN_PBX_OBJ",
                "VORN_PBX_SOURCES", "VORN_PBX_HEADERS", "idlc.input", "formc.input" })
            text += std::string("# ") + name + " = " + var(generator, name) + "\n";
        return text;
    }
};

TEST_F(XcodeSourcesTest, FileReferencesBuildFilesAndFolderGroups)
{
    TestXcodeGenerator *generator = fixture();
    const std::string text = writeProject(generator);
    expectGolden(opening(text) + handedOn(generator), "mac/sources.pbxproj");
}

TEST_F(XcodeSourcesTest, FlatProjectsKeepFilesInTheirGroups)
{
    TestXcodeGenerator *generator = fixture("CONFIG += flat no_autovorn\n");
    const std::string text = writeProject(generator);
    expectGolden(opening(text) + handedOn(generator), "mac/sources-flat.pbxproj");
    bool found = true;
    fstest::readFile(bundleFilePath(generator, "zu_makevorn.mak"), &found);
    EXPECT_FALSE(found);
}

TEST_F(XcodeSourcesTest, EmptyProjectHasOnlySupportingFiles)
{
    TestXcodeGenerator *generator = bindXcode("TARGET = empty\nCONFIG += no_pb_munge_key\n");
    const std::string text = writeProject(generator);
    EXPECT_EQ(var(generator, "VORN_PBX_GROUPS"), "Supporting Files Products");
    EXPECT_EQ(var(generator, "VORN_PBX_OBJ"), "");
    // The project file comes first, made absolute; the spec's files are listed
    // too, since they do not lie below the tool's install prefix.
    const std::string projectFile = path("p.pro");
    EXPECT_EQ(var(generator, "VORN_INTERNAL_INCLUDED_FILES").substr(0, projectFile.size() + 1),
        projectFile + " ");
    EXPECT_NE(text.find("\t\t" + projectFile + " = {\n\t\t\tisa = PBXFileReference;\n"),
        std::string::npos);
}

TEST_F(XcodeSourcesTest, RegenerationMakefileRerunsTheTool)
{
    if (!haveTool("make"))
        GTEST_SKIP() << "needs make";
    sandbox.write("main.cpp", "");
    TestXcodeGenerator *generator = bindXcode("TARGET = app\nSOURCES = main.cpp\n", "app.pro");
    const std::string text = writeProject(generator);
    // The phase runs make in the directory that holds the bundle.
    EXPECT_NE(text.find("\t\t\tname = \"Zu Vorn\";\n\t\t\tshellPath = \"/bin/sh\";\n"
                        "\t\t\tshellScript = \"make -C "
                  + sandbox.dir + "/ -f app.xcodeproj/zu_makevorn.mak\";\n"),
        std::string::npos)
        << text;

    const std::string makefile = bundleFilePath(generator, "zu_makevorn.mak");
    expectGolden(fstest::readFile(makefile), "mac/zu_makevorn.mak");
    int status = 0;
    const std::string dryRun = xcodetest::capture("make -n -C " + shellQuoted(sandbox.dir)
            + " -f app.xcodeproj/zu_makevorn.mak app.xcodeproj/project.pbxproj vorn",
        &status);
    EXPECT_EQ(status, 0) << dryRun;
    // The project file is older than nothing, so only the forced target runs.
    const std::string rerun = runpaths::escapedWord(VORN_PROGRAM)
        + " -o app.xcodeproj/project.pbxproj app.pro -nocache -spec macx-xcode";
    EXPECT_NE(dryRun.find(rerun + "\n"), std::string::npos) << dryRun;
}

TEST_F(XcodeSourcesTest, NoAutoVornWritesNoRegeneration)
{
    TestXcodeGenerator *generator
        = bindXcode("TARGET = app\nCONFIG += no_autovorn no_pb_munge_key\n", "app.pro");
    const std::string text = writeProject(generator);
    EXPECT_EQ(text.find("Zu Vorn"), std::string::npos);
    EXPECT_EQ(var(generator, "VORN_PBX_PRESCRIPT_BUILDPHASES"), "VORN_PBX_PREPROCESS_TARGET");
    bool found = true;
    fstest::readFile(bundleFilePath(generator, "zu_makevorn.mak"), &found);
    EXPECT_FALSE(found);
    // The project file is still the first supporting file.
    EXPECT_EQ(
        var(generator, "VORN_PBX_VORN_INTERNAL_INCLUDED_FILES").substr(0, path("app.pro").size()),
        path("app.pro"));
}

TEST_F(XcodeSourcesTest, RegenerationMakefileThatCannotBeWrittenIsAnError)
{
    TestXcodeGenerator *generator = bindXcode("TARGET = app\n", "app.pro");
    // A directory where the makefile should go.
    sandbox.makeDirs("app.xcodeproj/zu_makevorn.mak");
    testing::internal::CaptureStderr();
    bool written = true;
    writeProject(generator, "", &written);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(written);
    EXPECT_EQ(err,
        "Error: Cannot open the auxiliary makefile " + sandbox.dir
            + "//app.xcodeproj/zu_makevorn.mak for writing.\n");
}

TEST_F(XcodeSourcesTest, FileTypes)
{
    const struct
    {
        const char *file;
        const char *type; // null: no lastKnownFileType line
        bool objectCode;
    } cases[] = {
        { "a.cpp", "sourcecode.cpp.cpp", true },
        { "b.cc", "sourcecode.cpp.cpp", true },
        { "c.c", "sourcecode.c.c", true },
        { "d.hpp", "sourcecode.c.h", false },
        { "e.mm", "sourcecode.cpp.objcpp", true },
        { "f.m", "sourcecode.c.objc", true },
        { "g.framework", "wrapper.framework", false },
        { "h.a", "archive.ar", false },
        { "i.pro", "text", false },
        { "j.zrc", "text", false },
        { "k.txt", nullptr, false },
        { "l.CPP", nullptr, false },
    };
    std::string sources;
    for (const auto &c : cases) {
        sandbox.write(c.file, "");
        sources += std::string(" ") + c.file;
    }
    // A meta file among the sources is left out altogether.
    sandbox.write("m.prl", "");
    TestXcodeGenerator *generator = bindXcode(
        "TARGET = app\nCONFIG += no_pb_munge_key no_autovorn\nSOURCES =" + sources + " m.prl\n");
    const std::string text = writeProject(generator);
    const std::string objects = " " + var(generator, "VORN_PBX_OBJ") + " ";
    for (const auto &c : cases) {
        const std::string file = path(c.file);
        const size_t start = text.find("\t\t" + file + " = {\n");
        ASSERT_NE(start, std::string::npos) << c.file;
        const std::string object = text.substr(start, text.find("\t\t};\n", start) - start);
        const size_t typeLine = object.find("lastKnownFileType = ");
        if (c.type) {
            EXPECT_NE(object.find(std::string("lastKnownFileType = \"") + c.type + "\";"),
                std::string::npos)
                << object;
        } else {
            EXPECT_EQ(typeLine, std::string::npos) << object;
        }
        // Every source gets a build file; only compiled ones produce objects.
        EXPECT_NE(text.find("\t\t" + file + ".BUILDABLE = {\n"), std::string::npos) << c.file;
        EXPECT_EQ(objects.find(" " + file + ".BUILDABLE ") != std::string::npos, c.objectCode)
            << c.file;
    }
    EXPECT_EQ(text.find("m.prl"), std::string::npos);
}

// Relative names in a separate build: the project names its files from its own
// folder, and each file reference names the file there, whether an extra
// compiler reads the list or not, while what a compiler makes into HEADERS is
// the build folder's. The bystanders are the files each name would wrongly
// reach: a header and an icon of the same relative name in the build folder,
// and an old generated header in the project's folder.
TEST_F(XcodeSourcesTest, RelativeNamesInASeparateBuild)
{
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    for (const char *file :
        { "proj/main.cpp", "proj/include/greet.h", "proj/abs.h", "proj/res/app.icns",
            "proj/tables.in", "proj/tables.h", "build/include/greet.h", "build/res/app.icns" })
        sandbox.write(file, "");
    const struct
    {
        const char *label;
        const char *extra;
    } cases[] = {
        { "plain", "" },
        // A compiler over HEADERS rewrites the names of the files it finds.
        { "headers read by a compiler",
            "hdrc.input = HEADERS\nhdrc.output = ${VORN_FILE_BASE}.inc\n"
            "hdrc.commands = hdrc ${VORN_FILE_IN} > ${VORN_FILE_OUT}\nhdrc.CONFIG += no_link\n"
            "hdrc.variable_out = HDRC_OUT\nVORN_EXTRA_COMPILERS += hdrc\n" },
    };
    int count = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        enter("proj", "build");
        TestXcodeGenerator *generator = bindXcode(
            std::string("TARGET = app\nSOURCES = main.cpp\nHEADERS = include/greet.h $$PWD/abs.h\n"
                        "ICON = res/app.icns\nTABLES = tables.in\n"
                        "tab.input = TABLES\ntab.output = ${VORN_FILE_BASE}.h\n"
                        "tab.commands = tab ${VORN_FILE_IN} > ${VORN_FILE_OUT}\n"
                        "tab.CONFIG += no_link\ntab.variable_out = HEADERS\n"
                        "VORN_EXTRA_COMPILERS += tab\n")
                + c.extra,
            "app" + std::to_string(++count) + ".pro");
        writeProject(generator);
        const xcodetest::PbxTreeReport report = xcodetest::checkPbxTree(projectFilePath());
        EXPECT_EQ(report.status, 0) << report.output;
        std::set<std::string> named;
        for (const auto &reference : report.fileReferences) {
            if (reference.path.compare(0, sandbox.dir.size(), sandbox.dir) == 0)
                named.insert(reference.path.substr(sandbox.dir.size() + 1));
        }
        EXPECT_EQ(named,
            (std::set<std::string> { "proj/app" + std::to_string(count) + ".pro", "proj/main.cpp",
                "proj/include/greet.h", "proj/abs.h", "proj/res/app.icns", "proj/tables.in",
                "build/tables.h" }))
            << report.output;
    }
}

TEST_F(XcodeSourcesTest, WrittenFileParses)
{
    if (xcodetest::npmModules().empty())
        GTEST_SKIP() << xcodetest::npmSkipMessage();
    TestXcodeGenerator *generator = fixture("CONFIG -= no_pb_munge_key\n");
    writeProject(generator);
    const xcodetest::PbxReport report = xcodetest::checkPbx(projectFilePath());
    EXPECT_EQ(report.status, 0) << report.output;
    EXPECT_TRUE(report.problems.empty()) << report.output;
    int references = 0;
    for (const auto &object : report.isaOf)
        references += object.second == "PBXFileReference";
    // Eleven files of the project, the project file and the spec's files, and the
    // product.
    EXPECT_GT(references, 12) << report.output;
}

} // namespace
