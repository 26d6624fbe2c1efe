// The default version resource script: the golden of a small application, an
// unchanged script left alone, the version, language and code-page forms, icons,
// manifests, who gets a script; the compiled resource's name for generated and
// given scripts; the fatal conflicts in a child process; and llvm-rc compiling
// generated scripts with the mingw-w64 windows.h.
#include "win32fixture.h"

#include "../../childprocess.h"

#include <sys/stat.h>
#include <utime.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// Binds small projects and checks what that leaves behind: the resource script on disk and project
// variables such as RC_FILE, RES_FILE and the clean lists. The script is written while bindWin32
// runs, so a test binds first and then reads the results through script() and values(). Settings
// that must end the program are bound in a child process, which lets the test process survive and
// compare the exit code and the error text. The last test goes one step further and feeds
// generated scripts to a real resource compiler.
const char appProject[] = "TEMPLATE = app\nTARGET = app\nVERSION = 1.2\n";

// Tests that do not call useSpec run with the spec the base fixture provides, and so expect names
// ending in "_res.o". Under win32-msvc the same file ends in ".res".
class Win32ResourceTest : public Win32Fixture
{
protected:
    // A missing script comes back as "(none)", which keeps it apart from an empty one and makes a
    // failure message readable.
    std::string script(const std::string &name = "app_resource.rc")
    {
        bool found = false;
        const std::string text = fstest::readFile(path(name), &found);
        return found ? text : std::string("(none)");
    }

    bool exists(const std::string &relative) const
    {
        struct stat st;
        return ::stat(path(relative).c_str(), &st) == 0;
    }

    // Gives 0 for a missing file. A check that the time differs would accept that too, so pair it
    // with a look at the script's text, as UnchangedScriptKeepsItsTime does.
    time_t modificationTime(const std::string &relative) const
    {
        struct stat st;
        return ::stat(path(relative).c_str(), &st) == 0 ? st.st_mtime : 0;
    }

    // Runs the binding in a child process; its exit code and standard error.
    childtest::Outcome bindInChild(
        const std::string &text, const std::function<void(VornProject *)> &adjust = nullptr)
    {
        // The 0 is returned only when the binding comes back; a fatal setting ends the child
        // earlier with its own code. Memory changed in the child is lost to the parent, but files
        // it writes stay in the sandbox, so exists() still works afterwards.
        return childtest::runInChild([&] {
            bindWin32(text, adjust);
            return 0;
        });
    }
};

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(Win32ResourceTest, ApplicationScriptAndCompiledResource)
{
    Win32TestGenerator *generator = bindWin32(appProject);
    expectGolden(script(), "win32/default_app.rc");
    // RC_FILE holds the absolute path of the generated script, while the distclean entry below
    // names it relative to the output directory.
    EXPECT_EQ(values(generator, "RC_FILE"), "[" + path("app_resource.rc") + "]");
    // MinGW's resource extension; no OBJECTS_DIR, so no directory.
    EXPECT_EQ(values(generator, "RES_FILE"), "[app_resource_res.o]");
    EXPECT_EQ(values(generator, "POST_TARGETDEPS"), "[app_resource_res.o]");
    EXPECT_EQ(values(generator, "CLEAN_FILES"), "[app_resource_res.o]");
    // The script is this tool's, not the build's: distclean removes it.
    EXPECT_EQ(values(generator, "VORN_DISTCLEAN"), "[app_resource.rc]");
}

TEST_F(Win32ResourceTest, UnchangedScriptKeepsItsTime)
{
    bindWin32(appProject);
    // st_mtime counts whole seconds, so two bindings within one second would look alike. Setting
    // the file's time far back makes a second write show.
    struct utimbuf old = { 946684800, 946684800 }; // 2000-01-01
    ASSERT_EQ(::utime(path("app_resource.rc").c_str(), &old), 0);
    const std::string first = script();

    bindWin32(appProject);
    EXPECT_EQ(modificationTime("app_resource.rc"), 946684800);
    EXPECT_EQ(script(), first);

    // A changed project does rewrite it.
    bindWin32("TEMPLATE = app\nTARGET = app\nVERSION = 1.3\n");
    EXPECT_NE(modificationTime("app_resource.rc"), 946684800);
    EXPECT_TRUE(contains(script(), "\tFILEVERSION 1,3,0,0\n")) << script();
}

TEST_F(Win32ResourceTest, ScriptForms)
{
    // BLOCK joins the language and the code page as four hexadecimal digits each: 1031 is 0x0407
    // and the default 1200 is 0x04b0, giving "040704b0". RC_LANG follows C number prefixes, so
    // 0407 is octal, 4 * 64 + 7 = 263, or 0x0107. In the Translation line the code page is decimal
    // and padded to four places, hence the extra blank before 437.
    const struct
    {
        const char *name;
        const char *project;
        // Fragments that must each occur somewhere in the script; some start in the middle of a
        // line, so indentation is checked only where it is spelled out.
        std::vector<const char *> lines;
    } cases[] = {
        { "empty version part dropped", "TEMPLATE = app\nTARGET = app\nVERSION = 1..2\n",
            { "\tFILEVERSION 1,2,0,0\n", "\tPRODUCTVERSION 1,2,0,0\n",
                "\t\t\t\tVALUE \"FileVersion\", \"1.2.0.0\\0\"\n" } },
        { "five version parts", "TEMPLATE = app\nTARGET = app\nVERSION = 1.2.3.4.5\n",
            { "\tFILEVERSION 1,2,3,4,5\n", "\"ProductVersion\", \"1.2.3.4.5\\0\"\n" } },
        { "hexadecimal language", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_LANG = 0x0407\n",
            { "\t\t\tBLOCK \"040704b0\"\n", "\t\t\tVALUE \"Translation\", 0x0407, 1200\n" } },
        { "decimal language", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_LANG = 1031\n",
            { "\t\t\tBLOCK \"040704b0\"\n" } },
        { "octal language", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_LANG = 0407\n",
            { "\t\t\tBLOCK \"010704b0\"\n", "\"Translation\", 0x0107, 1200\n" } },
        { "code page", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_CODEPAGE = 1252\n",
            { "\t\t\tBLOCK \"040904e4\"\n", "\"Translation\", 0x0409, 1252\n" } },
        { "short code page", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_CODEPAGE = 437\n",
            { "\t\t\tBLOCK \"040901b5\"\n", "\"Translation\", 0x0409,  437\n" } },
        { "largest language", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_LANG = 0xFFFF\n",
            { "\t\t\tBLOCK \"ffff04b0\"\n" } },
        { "descriptive values",
            "TEMPLATE = app\nTARGET = app\nVERSION = 1\nVORN_TARGET_COMPANY = Big  Co\n"
            "VORN_TARGET_DESCRIPTION = A tool\nVORN_TARGET_COPYRIGHT = (c) 2020\n"
            "VORN_TARGET_PRODUCT = Suite\n",
            { "\"CompanyName\", \"Big Co\\0\"\n", "\"FileDescription\", \"A tool\\0\"\n",
                "\"LegalCopyright\", \"(c) 2020\\0\"\n", "\"ProductName\", \"Suite\\0\"\n",
                "\"OriginalFilename\", \"app.exe\\0\"\n" } },
        { "DLL", "TEMPLATE = lib\nTARGET = app\nVERSION = 2\n",
            { "\tFILETYPE VFT_DLL\n", "\"OriginalFilename\", \"app2.dll\\0\"\n" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Versions are padded with zeros to four parts but not cut: "1..2" becomes 1,2,0,0 and
        // five parts stay five. "Big  Co" is read as two values and joined by a single blank. The
        // DLL's file name includes the major version, hence app2.dll.
        bindWin32(c.project);
        const std::string text = script();
        for (const char *line : c.lines)
            EXPECT_TRUE(contains(text, line)) << line << "\nin:\n" << text;
    }
}

TEST_F(Win32ResourceTest, IconsWithTheirAbsoluteEscapedPaths)
{
    // There is no VERSION here: icons alone are enough to get a script, and the version then reads
    // 0,0,0,0.
    Win32TestGenerator *generator
        = bindWin32("TEMPLATE = lib\nTARGET = app\nRC_ICONS = a.ico sub/b.ico\n");
    std::string dir = path("");
    // The script has backslashes as separators, doubled because they stand inside quoted strings.
    // The path is made absolute from the sandbox, so the expected text has to be built at run
    // time.
    makefilefixture::replaceAll(dir, "/", "\\\\");
    const std::string text = script();
    // Icons are numbered from 1 in the order of RC_ICONS and stand between the include and the
    // version block.
    EXPECT_TRUE(contains(text,
        "#include <windows.h>\n\nIDI_ICON1\tICON\tDISCARDABLE\t\"" + dir + "\\\\a.ico\"\n"
            + "IDI_ICON2\tICON\tDISCARDABLE\t\"" + dir + "\\\\sub\\\\b.ico\"\n\nVS_VERSION_INFO"))
        << text;
    EXPECT_TRUE(contains(text, "\tFILEVERSION 0,0,0,0\n")) << text;
    EXPECT_TRUE(contains(text, "\tFILETYPE VFT_DLL\n")) << text;
    EXPECT_EQ(values(generator, "RES_FILE"), "[app_resource_res.o]");
}

TEST_F(Win32ResourceTest, ManifestResourceNameByTemplate)
{
    // The manifest is a field of the generator and not a project variable, so it is set through
    // bindWin32's third argument, in time for the script to be written.
    const auto withManifest
        = [](Win32TestGenerator *generator) { generator->manifest = fromStd("my app.manifest"); };
    // A manifest alone is reason enough for a script.
    bindWin32("TEMPLATE = app\nTARGET = app\n", nullptr, withManifest);
    EXPECT_TRUE(contains(script(),
        "\nCREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"my app.manifest\"\n"
        "VS_VERSION_INFO VERSIONINFO\n"))
        << script();
    // A library gets the isolation-aware resource name in place of the process one.
    bindWin32("TEMPLATE = lib\nTARGET = app\n", nullptr, withManifest);
    EXPECT_TRUE(contains(
        script(), "\nISOLATIONAWARE_MANIFEST_RESOURCE_ID RT_MANIFEST \"my app.manifest\"\n"))
        << script();
}

TEST_F(Win32ResourceTest, TextOutsideLatin1IsWrittenAsQuestionMarks)
{
    bindWin32(appProject, [](VornProject *project) {
        // The script is written as Latin-1, where 0xe9 fits in one byte and stays. U+0100 is the
        // first character beyond that range and is replaced by a question mark.
        ZString company = ZString::fromLatin1("Caf\xe9 ");
        company += ZChar(ushort(0x0100));
        setValues(project, "VORN_TARGET_COMPANY", { company });
    });
    EXPECT_TRUE(contains(script(), "\"CompanyName\", \"Caf\xe9 ?\\0\"\n")) << script();
}

TEST_F(Win32ResourceTest, WhoGetsAScript)
{
    const struct
    {
        const char *name;
        const char *project;
        const char *script; // the script written, or null
        const char *rcFile; // the values RC_FILE ends with, "@" for the script
    } cases[] = {
        { "static library", "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = app\nVERSION = 1\n",
            nullptr, "" },
        { "static library asking for one",
            "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = app\nVERSION = 1\nVORN_WRITE_DEFAULT_RC "
            "= 1\n",
            "libapp_resource.rc", "" },
        { "nothing to describe", "TEMPLATE = app\nTARGET = app\n", nullptr, "" },
        { "no_generated_target_info",
            "TEMPLATE = app\nTARGET = app\nVERSION = 1\nCONFIG += no_generated_target_info\n",
            nullptr, "" },
        { "no_generated_target_info but asked for",
            "TEMPLATE = app\nTARGET = app\nVERSION = 1\nCONFIG += no_generated_target_info\n"
            "VORN_WRITE_DEFAULT_RC = 1\n",
            "app_resource.rc", "" },
        { "own script", "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_FILE = own.rc\n", nullptr,
            "[own.rc]" },
        { "application", "TEMPLATE = app\nTARGET = app\nVERSION = 1\n", "app_resource.rc", "@" },
    };
    // The cases share one sandbox, so both possible scripts are deleted first; one left by an
    // earlier case would otherwise count for the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(path("app_resource.rc").c_str());
        ::unlink(path("libapp_resource.rc").c_str());
        Win32TestGenerator *generator = bindWin32(c.project);
        EXPECT_EQ(exists("app_resource.rc") || exists("libapp_resource.rc"), c.script != nullptr);
        // The script's path depends on the sandbox, so "@" is expanded here. The cases that set
        // VORN_WRITE_DEFAULT_RC expect an empty RC_FILE: the script is written but not made part
        // of the build.
        const std::string expected
            = std::string(c.rcFile) == "@" ? "[" + path("app_resource.rc") + "]" : c.rcFile;
        EXPECT_EQ(values(generator, "RC_FILE"), expected);
        if (c.script) {
            // The static library that asks for a script is expected to have the application file
            // type too, unlike the DLL in ScriptForms.
            EXPECT_TRUE(contains(script(c.script), "\tFILETYPE VFT_APP\n")) << script(c.script);
        }
    }

    // Without a run mode nothing happens at all.
    Option::runMode = Option::ModeUnset;
    ::unlink(path("app_resource.rc").c_str());
    Win32TestGenerator *generator
        = bindWin32("TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_FILE = own.rc\n");
    EXPECT_FALSE(exists("app_resource.rc"));
    // RC_FILE is given, so an empty RES_FILE shows that the whole resource step is skipped, not
    // just the writing of a script.
    EXPECT_EQ(values(generator, "RES_FILE"), "");
}

TEST_F(Win32ResourceTest, CompiledResourceOfAGivenScript)
{
    useSpec("win32-msvc");
    Win32TestGenerator *generator = bindWin32(
        "TEMPLATE = app\nTARGET = app\nVERSION = 1\nRC_FILE = res/app.rc\nOBJECTS_DIR = obj\n");
    // VERSION alone would bring a generated script; the given RC_FILE prevents it.
    EXPECT_FALSE(exists("app_resource.rc"));
    EXPECT_EQ(values(generator, "RC_FILE"), "[res/app.rc]");
    // The script's directory is dropped: res/app.rc compiles to app.res in OBJECTS_DIR.
    EXPECT_EQ(values(generator, "RES_FILE"), "[obj\\app.res]");
    EXPECT_EQ(values(generator, "POST_TARGETDEPS"), "[obj\\app.res]");
    EXPECT_EQ(values(generator, "CLEAN_FILES"), "[obj\\app.res]");

    // A static library's compiled resource goes beside the library.
    generator = bindWin32("TEMPLATE = lib\nCONFIG += staticlib\nTARGET = app\n"
                          "RC_FILE = app.rc\nOBJECTS_DIR = obj\nDESTDIR = out\n");
    // DESTDIR is used here although OBJECTS_DIR is set as well.
    EXPECT_EQ(values(generator, "RES_FILE"), "[out\\app.res]");

    // Only the script's own ".rc" ending becomes the resource's: one inside its name
    // stays, so the resource names no other file.
    generator = bindWin32("TEMPLATE = app\nTARGET = app\nRC_FILE = x.rc.d/x.rcc.rc\n");
    // Replacing the first ".rc" found in "x.rcc.rc" would damage the middle of the name; just the
    // final one is exchanged.
    EXPECT_EQ(values(generator, "RES_FILE"), "[x.rcc.res]");
}

TEST_F(Win32ResourceTest, ScriptNamedAbsolutelyWhenTheOutputIsElsewhere)
{
    // Source and output directories now differ. A relative res/app.rc would not be found from the
    // build directory, so RC_FILE becomes absolute, whereas CompiledResourceOfAGivenScript expects
    // it unchanged.
    enter("src", "build");
    Win32TestGenerator *generator
        = bindWin32("TEMPLATE = app\nTARGET = app\nRC_FILE = res/app.rc\n");
    EXPECT_EQ(values(generator, "RC_FILE"), "[" + path("src/res/app.rc") + "]");
    EXPECT_EQ(values(generator, "RES_FILE"), "[app_res.o]");

    // A generated script lies in the output directory.
    generator = bindWin32("TEMPLATE = app\nTARGET = gen\nVERSION = 1\n");
    EXPECT_EQ(values(generator, "RC_FILE"), "[" + path("build/gen_resource.rc") + "]");
    EXPECT_TRUE(exists("build/gen_resource.rc"));
    EXPECT_EQ(values(generator, "VORN_DISTCLEAN"), "[gen_resource.rc]");
}

TEST_F(Win32ResourceTest, ScriptAndCompiledResourceTogetherEndTheProgram)
{
    // This message has no line end, unlike those for a bad language or code page; the comparison
    // is exact.
    const std::string err
        = "Both rc and res file specified.\nPlease specify one of them, not both.";
    childtest::Outcome outcome = bindInChild("TEMPLATE = app\nRC_FILE = a.rc\nRES_FILE = a.res\n");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, err);
    // Also where a script would have been generated and is not wanted.
    outcome
        = bindInChild("TEMPLATE = lib\nCONFIG += staticlib\nRC_FILE = a.rc\nRES_FILE = a.res\n");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, err);
}

TEST_F(Win32ResourceTest, BadLanguageOrCodePageEndsTheProgram)
{
    // The refused values cover separate ways to fail: no number at all, one past 0xffff, a
    // negative number, trailing letters, and 08, whose leading zero makes it octal where 8 is no
    // digit. The long code page does not fit in 32 bits and must be refused, not wrapped into
    // range.
    const struct
    {
        const char *setting;
        const char *err;
    } cases[] = {
        { "RC_LANG = german", "RC_LANG must be a number from 0 to 0xffff, not \"german\".\n" },
        { "RC_LANG = 0x10000", "RC_LANG must be a number from 0 to 0xffff, not \"0x10000\".\n" },
        { "RC_LANG = -1", "RC_LANG must be a number from 0 to 0xffff, not \"-1\".\n" },
        { "RC_LANG = 12ab", "RC_LANG must be a number from 0 to 0xffff, not \"12ab\".\n" },
        { "RC_LANG = 08", "RC_LANG must be a number from 0 to 0xffff, not \"08\".\n" },
        { "RC_CODEPAGE = 99999999999",
            "RC_CODEPAGE must be a number from 0 to 0xffff, not \"99999999999\".\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        const childtest::Outcome outcome = bindInChild(
            std::string("TEMPLATE = app\nTARGET = app\nVERSION = 1\n") + c.setting + "\n");
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, c.err);
        // The setting is checked before anything is written, so no partial script stays on disk.
        EXPECT_FALSE(exists("app_resource.rc"));
    }
}

TEST_F(Win32ResourceTest, UnwritableScriptEndsTheProgram)
{
    // A plain file in the place of a directory makes the output path impossible to create or open.
    // Taking away permissions would not do, since root ignores them.
    sandbox.write("blocker", "a file where a directory should be\n");
    const childtest::Outcome outcome = bindInChild(appProject, [&](VornProject *project) {
        // OUT_PWD is redirected for this binding, so the script would go below the blocking file.
        setValues(project, "OUT_PWD", { fromStd(path("blocker/out")) });
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "Cannot open for writing: " + path("blocker/out/app_resource.rc"));
}

// A minimal icon: one 1x1 32-bit image.
std::string tinyIcon()
{
    std::string icon;
    // Icon files are little-endian, so the low byte goes first whatever the byte order of the
    // machine.
    const auto put16 = [&](unsigned value) {
        icon += char(value & 0xff);
        icon += char((value >> 8) & 0xff);
    };
    const auto put32 = [&](unsigned value) {
        put16(value & 0xffff);
        put16(value >> 16);
    };
    // 48 bytes: the 40-byte header, one 4-byte pixel, and one mask row, which is padded to 4 bytes
    // although it holds a single bit.
    const unsigned imageSize = 40 + 4 + 4;
    put16(0); // reserved
    put16(1); // icon
    put16(1); // one image
    icon += char(1); // width
    icon += char(1); // height
    icon += char(0); // colours
    icon += char(0);
    put16(1); // planes
    put16(32); // bits per pixel
    put32(imageSize);
    // The 6-byte file header and one 16-byte directory entry come before the image.
    put32(22); // offset of the image
    put32(40); // header size
    put32(1); // width
    put32(2); // height: the image and its mask
    put16(1);
    put16(32);
    put32(0); // no compression
    // The image data without its header: 4 bytes of pixel and 4 of mask.
    put32(8);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0xff0000ff); // the pixel
    put32(0); // the mask row
    return icon;
}

// Runs the command in the directory; its exit code.
int run(const std::vector<std::string> &args, const std::string &dir, std::string *err)
{
    // Changing directory and replacing the program both happen in the child, so the test process
    // keeps its own. 126 means that the directory could not be entered.
    const childtest::Outcome outcome = childtest::runInChild([&] {
        if (::chdir(dir.c_str()) != 0)
            return 126;
        std::vector<char *> argv;
        // The pointers refer to the strings in args, which outlive the call. execvp wants
        // non-const pointers but does not modify the text, hence the cast.
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // Returns only on failure, so 127 means that the program could not be started, as in a
        // shell.
        execvp(argv[0], argv.data());
        return 127;
    });
    *err = outcome.out + outcome.err;
    return outcome.exitCode;
}

TEST_F(Win32ResourceTest, LlvmRcCompilesGeneratedScripts)
{
    const std::string windowsHeaders = "/usr/share/mingw-w64/include";
    struct stat st;
    if (::stat((windowsHeaders + "/windows.h").c_str(), &st) != 0)
        GTEST_SKIP() << "needs windows.h of the mingw-w64 headers (mingw-w64-x86-64-dev)";
    std::string err;
    // Merely asks whether the program starts: 127 alone leads to a skip, and any other exit code
    // of the help call is accepted.
    if (run({ "llvm-rc", "/?" }, path(""), &err) == 127)
        GTEST_SKIP() << "needs llvm-rc (llvm)";

    // "/" as the separator, so that llvm-rc on this machine finds the icon.
    useSpec("win32-g++-posix", true);
    // The icon and the manifest lie in the sandbox directory, which is also where llvm-rc is run.
    sandbox.write("app.ico", tinyIcon());
    sandbox.write("app.manifest",
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"/>\n");
    const auto withManifest
        = [](Win32TestGenerator *generator) { generator->manifest = fromStd("app.manifest"); };
    // An application and a library, so that both manifest resource names are compiled; the first
    // adds an icon, a language and a code page.
    const char *const projects[] = {
        "TEMPLATE = app\nTARGET = app\nVERSION = 1.2.3\nRC_ICONS = app.ico\n"
        "VORN_TARGET_COMPANY = Example Company\nVORN_TARGET_DESCRIPTION = A test program\n"
        "VORN_TARGET_COPYRIGHT = (c) 2020 Example\nRC_LANG = 0x0407\nRC_CODEPAGE = 1252\n",
        "TEMPLATE = lib\nTARGET = lib\nVERSION = 4.5\nVORN_TARGET_PRODUCT = Library\n",
    };
    for (const char *project : projects) {
        SCOPED_TRACE(project);
        Win32TestGenerator *generator = bindWin32(project, nullptr, withManifest);
        const std::string rc
            = toStd(generator->boundProject()->first(ProKey("RC_FILE")).toZString());
        // "--" ends the options. The script's path is absolute and starts with "/", which llvm-rc
        // would otherwise read as the start of an option.
        const int code
            = run({ "llvm-rc", "-I", windowsHeaders, "-fo", "out.res", "--", rc }, path(""), &err);
        EXPECT_EQ(code, 0) << err << "\n" << fstest::readFile(rc);
        const std::string res = fstest::readFile(path("out.res"));
        // The strings are stored in UTF-16: look for "CompanyName" so.
        std::string wide;
        // For ASCII text, little-endian UTF-16 is each character followed by a zero byte. The
        // search still works with zeros inside, because std::string compares by length and does
        // not stop at them.
        for (char c : std::string("CompanyName")) {
            wide += c;
            wide += '\0';
        }
        // The file is removed after this check, so the next project cannot pass on the output of
        // the previous one.
        EXPECT_TRUE(contains(res, wide));
        ::unlink(path("out.res").c_str());
    }
}

} // namespace
