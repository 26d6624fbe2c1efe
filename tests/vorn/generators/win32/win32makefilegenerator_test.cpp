// The Windows makefile base's variable processing: target names and extensions
// with both shipped specs, project name and makefile, version numbers, include
// and library directories and the flags chosen by template; and path quoting.
#include "win32fixture.h"

#include "../../outputcapture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// One variable and the text its value list must render to: every value stands in its own brackets,
// so "" means the list is empty while "[]" means it holds one empty value. The version ".5"
// depends on that difference: VER_MAJ must be "[]", not "".
struct Expected
{
    const char *name;
    const char *values; // in Win32Fixture::values form
};

// A project text processed with one spec, and the variables to look at afterwards. Variables that
// are not listed go unchecked, so one that must stay unset has to be listed with "".
struct ProcessingCase
{
    const char *name;
    const char *spec;
    const char *project;
    std::vector<Expected> expected;
};

using Win32ProcessingTest = Win32Fixture;

// Follows a version through the names. With win32-g++ and a DLL, "1.2.3" splits into major 1 and
// minor 2, the major part becomes TARGET_VERSION_EXT, and that lands both in the import library
// (libfoo1.a) and before the extension (1.dll). The static library with the same VERSION gets no
// number: libfoo.a.
TEST_F(Win32ProcessingTest, TargetNamesVersionsAndProjectName)
{
    // Rows that pin down precedence: VER_MAJ = 7 with VERSION = 1.2 gives "[7][1]", because the
    // parsed part is appended, and the first value supplies the version extension. A
    // TARGET_VERSION_EXT of the project's own replaces the derived one, giving libfoox.a. A
    // library with neither "shared" nor "staticlib" in CONFIG is named as a DLL.
    const ProcessingCase cases[] = {
        { "application", "win32-g++", "TEMPLATE = app\nTARGET = foo\n",
            { { "TARGET_EXT", "[.exe]" }, { "TARGET", "[foo]" }, { "LIB_TARGET", "" },
                { "VORN_ORIG_TARGET", "[foo]" }, { "VORN_PROJECT_NAME", "[foo]" },
                { "MAKEFILE", "" } } },
        // The import library is named before the (empty) DLL prefix goes on.
        { "MinGW DLL", "win32-g++",
            "TEMPLATE = lib\nCONFIG += shared\nTARGET = foo\nVERSION = 1.2.3\n",
            { { "VER_MAJ", "[1]" }, { "VER_MIN", "[2]" }, { "TARGET_VERSION_EXT", "[1]" },
                { "LIB_TARGET", "[libfoo1.a]" }, { "TARGET_EXT", "[1.dll]" },
                { "TARGET", "[foo]" } } },
        { "MinGW static library", "win32-g++",
            "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = foo\nVERSION = 1.2.3\n",
            { { "TARGET_EXT", "[.a]" }, { "TARGET", "[libfoo]" },
                { "LIB_TARGET", "[libfoo.a]" } } },
        { "MSVC DLL", "win32-msvc", "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\n",
            { { "LIB_TARGET", "[foo1.lib]" }, { "TARGET_EXT", "[1.dll]" },
                { "TARGET", "[foo]" } } },
        { "MSVC static library", "win32-msvc",
            "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = foo\n",
            { { "TARGET_EXT", "[.lib]" }, { "TARGET", "[foo]" }, { "LIB_TARGET", "[foo.lib]" } } },
        // A preset extension stays first and names the library file.
        { "preset extension", "win32-g++",
            "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = foo\nTARGET_EXT = .x\n",
            { { "TARGET_EXT", "[.x][.a]" }, { "LIB_TARGET", "[libfoo.x]" } } },
        { "library without a name", "win32-g++", "TEMPLATE = lib\nCONFIG += staticlib\nTARGET =\n",
            { { "TARGET", "" }, { "TARGET_EXT", "[.a]" }, { "LIB_TARGET", "[.a]" } } },
        { "aux changes nothing", "win32-g++", "TEMPLATE = aux\nTARGET = foo\nVERSION = 1.2\n",
            { { "VORN_ORIG_TARGET", "" }, { "VORN_PROJECT_NAME", "" }, { "VER_MAJ", "" },
                { "TARGET_EXT", "" }, { "TARGET", "[foo]" } } },
        { "project name for vc templates", "win32-msvc",
            "TEMPLATE = vcapp\nTARGET = foo\nVORN_PROJECT_NAME = bar\n",
            { { "MAKEFILE", "[bar]" }, { "VORN_PROJECT_NAME", "[bar]" } } },
        { "project name for other templates", "win32-msvc",
            "TEMPLATE = app\nTARGET = foo\nVORN_PROJECT_NAME = bar\n",
            { { "MAKEFILE", "" }, { "VORN_PROJECT_NAME", "[bar]" } } },
        { "one-part version", "win32-g++", "TEMPLATE = app\nVERSION = 4\n",
            { { "VER_MAJ", "[4]" }, { "VER_MIN", "" }, { "TARGET_VERSION_EXT", "[4]" } } },
        { "version without a major part", "win32-g++", "TEMPLATE = app\nVERSION = .5\n",
            { { "VER_MAJ", "[]" }, { "VER_MIN", "[5]" }, { "TARGET_VERSION_EXT", "[]" } } },
        { "project's own major version", "win32-g++",
            "TEMPLATE = app\nVER_MAJ = 7\nVERSION = 1.2\n",
            { { "VER_MAJ", "[7][1]" }, { "TARGET_VERSION_EXT", "[7]" } } },
        { "skip_target_version_ext", "win32-g++",
            "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2\nCONFIG += skip_target_version_ext\n",
            { { "TARGET_VERSION_EXT", "" }, { "LIB_TARGET", "[libfoo.a]" },
                { "TARGET_EXT", "[.dll]" } } },
        { "project's own version extension", "win32-g++",
            "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2\nTARGET_VERSION_EXT = x\n",
            { { "TARGET_VERSION_EXT", "[x]" }, { "LIB_TARGET", "[libfoox.a]" } } },
        { "late include directories", "win32-g++",
            "TEMPLATE = app\nINCLUDEPATH = inc\nVORN_INCDIR = a\nVORN_INCDIR_POST = b\n",
            { { "VORN_INCDIR", "[a][b]" }, { "INCLUDEPATH", "[inc][a][b]" } } },
    };
    for (const ProcessingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The spec decides the naming scheme: the same DLL project text apart from "CONFIG +=
        // shared" gives libfoo1.a with win32-g++ and foo1.lib with win32-msvc. It is chosen anew
        // for every row, so no row depends on the spec of the row before.
        useSpec(c.spec);
        Win32TestGenerator *generator = bindWin32(c.project);
        // EXPECT rather than ASSERT: a wrong variable does not hide the remaining ones of its row
        // or the rows after it.
        for (const Expected &e : c.expected)
            EXPECT_EQ(values(generator, e.name), e.values) << e.name;
    }
}

// Checks both the order and the trimming: what VORN_LIBS already held stays first, then come the
// directories as -L options, then the values of LIBS.
TEST_F(Win32ProcessingTest, LibraryDirectoriesGoBetweenTheSpecsAndTheProjectsLibraries)
{
    // The lists are put into the project directly, not parsed from its text, so an empty element
    // and trailing backslashes arrive exactly as written here.
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\n", [](VornProject *project) {
        // The empty element must not become a bare "-L", which would take the next word of the
        // linker's command line as its directory. It is skipped in VORN_LIBS but remains in
        // VORN_LIBDIR.
        setValues(project, "VORN_LIBDIR",
            { fromStd("C:\\libs\\"), ZString(ZLatin1String("")), fromStd("D:/x") });
        // Two backslashes end this path, and just one is dropped: the option is "-LE:\late\". The
        // late directory follows those of VORN_LIBDIR.
        setValues(project, "VORN_LIBDIR_POST", { fromStd("E:\\late\\\\") });
        setValues(project, "VORN_LIBS", { fromStd("-learly") });
        setValues(project, "LIBS", { fromStd("-lfoo") });
        // Private libraries go to VORN_LIBS_PRIVATE alone, without any directory options.
        setValues(project, "LIBS_PRIVATE", { fromStd("-lhidden") });
    });
    EXPECT_EQ(values(generator, "VORN_LIBS"), "[-learly][-LC:\\libs][-LD:/x][-LE:\\late\\][-lfoo]");
    EXPECT_EQ(values(generator, "VORN_LIBS_PRIVATE"), "[-lhidden]");
    // The directory variable itself keeps its values.
    EXPECT_EQ(values(generator, "VORN_LIBDIR"), "[C:\\libs\\][][D:/x][E:\\late\\\\]");
}

// Template flags are appended to the general ones. A plugin is also a DLL, yet the two kinds of
// flags differ: its compile flags collect both sets ("[c][cs][cp]"), while its link flags take the
// plugin set in place of the DLL set ("[l][lp]"). plugin_no_share_shlib_cflags leaves out "cs" and
// "xs". With "app lib" the application flags win.
TEST_F(Win32ProcessingTest, FlagsByTemplate)
{
    // Fixed flag values: the spec's release and warning flags are emptied.
    const std::string preamble
        = "VORN_CFLAGS_RELEASE =\nVORN_CFLAGS_WARN_ON =\n"
          "VORN_CXXFLAGS_RELEASE =\nVORN_CXXFLAGS_WARN_ON =\n"
          "VORN_CFLAGS = c\nVORN_CXXFLAGS = x\nVORN_LFLAGS = l\n"
          "VORN_CFLAGS_APP = ca\nVORN_CXXFLAGS_APP = xa\nVORN_LFLAGS_APP = la\n"
          "VORN_CFLAGS_SHLIB = cs\nVORN_CXXFLAGS_SHLIB = xs\n"
          "VORN_LFLAGS_SHLIB = ls\n"
          "VORN_CFLAGS_PLUGIN = cp\nVORN_CXXFLAGS_PLUGIN = xp\n"
          "VORN_LFLAGS_PLUGIN = lp\n";
    const struct
    {
        const char *name;
        const char *project;
        const char *cflags;
        const char *cxxflags;
        const char *lflags;
    } cases[] = {
        { "application", "TEMPLATE = app\n", "[c][ca]", "[x][xa]", "[l][la]" },
        { "application and library", "TEMPLATE = app lib\n", "[c][ca]", "[x][xa]", "[l][la]" },
        { "DLL", "TEMPLATE = lib\nCONFIG += dll\n", "[c][cs]", "[x][xs]", "[l][ls]" },
        { "plugin", "TEMPLATE = lib\nCONFIG += dll plugin\n", "[c][cs][cp]", "[x][xs][xp]",
            "[l][lp]" },
        { "plugin without the DLL compile flags",
            "TEMPLATE = lib\nCONFIG += dll plugin plugin_no_share_shlib_cflags\n", "[c][cp]",
            "[x][xp]", "[l][lp]" },
        { "static library", "TEMPLATE = lib\nCONFIG += staticlib\n", "[c]", "[x]", "[l]" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The preamble comes first, so each row's TEMPLATE and CONFIG lines are read after the
        // flag values are set.
        Win32TestGenerator *generator = bindWin32(preamble + c.project);
        EXPECT_EQ(values(generator, "VORN_CFLAGS"), c.cflags);
        EXPECT_EQ(values(generator, "VORN_CXXFLAGS"), c.cxxflags);
        EXPECT_EQ(values(generator, "VORN_LFLAGS"), c.lflags);
    }
}

// Quoting must not be applied twice and must not break make's own syntax: text already in quotes
// comes back unchanged, and so does the reference $(INSTALL_ROOT), although parentheses in a file
// name call for quotes. A literal "$" is doubled inside the quotes, so make hands a single one on.
TEST_F(Win32ProcessingTest, EscapeFilePathQuotesWhatTheInterpreterReadsSpecially)
{
    // No project is bound: the result is expected to follow from the path alone.
    Win32TestGenerator generator;
    const struct
    {
        const char *path;
        const char *escaped;
    } cases[] = {
        { "", "" },
        { "C:\\Program Files\\x.h", "\"C:\\Program Files\\x.h\"" },
        { "a\tb", "\"a\tb\"" },
        { "C:\\dir\\x.h", "C:\\dir\\x.h" },
        // "#" cannot be written for the interpreter: the text comes back as it is.
        { "a$b#c'd", "a$b#c'd" },
        { "a$b'd", "\"a$$b'd\"" },
        { "a&b(c).h", "\"a&b(c).h\"" },
        { "$(INSTALL_ROOT)\\bin", "$(INSTALL_ROOT)\\bin" },
        { "\"a b\"", "\"a b\"" },
        { "\"ab\"", "\"ab\"" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStd(generator.escapeFilePath(fromStd(c.path))), c.escaped) << c.path;

    // The ProString form reaches the same slot.
    EXPECT_EQ(toStd(generator.escapeFilePath(ProString("a b")).toZString()), "\"a b\"");

    // At level 2 each escaped path is reported, including one that needs no quotes ("ab -> ab").
    Option::debugLevel = 2;
    EXPECT_EQ(capturedStderr([&] { generator.escapeFilePath(fromStd("a b")); }),
        "DEBUG 2: EscapeFilePath: a b -> \"a b\"\n");
    EXPECT_EQ(capturedStderr([&] { generator.escapeFilePath(fromStd("ab")); }),
        "DEBUG 2: EscapeFilePath: ab -> ab\n");
    // A null path produces no message even at level 2.
    EXPECT_EQ(capturedStderr([&] { generator.escapeFilePath(ZString()); }), "");
    // One level lower, the same path that was reported above stays silent.
    Option::debugLevel = 1;
    EXPECT_EQ(capturedStderr([&] { generator.escapeFilePath(fromStd("a b")); }), "");
}

// Uses the base generator itself, not the Win32TestGenerator of the other tests, so the answer is
// the base's own.
TEST_F(Win32ProcessingTest, ManifestFileOfTheBaseIsEmpty)
{
    Win32MakefileGenerator generator;
    EXPECT_TRUE(generator.manifestFile().isEmpty());
}

// A path with a drive letter must be left without the current folder in front of it, on whatever
// system the test runs.
TEST_F(Win32ProcessingTest, DriveLetterPathsAreAbsoluteOnWindowsTargets)
{
    useSpec("win32-msvc");
    // The quotes in target.path keep "C:/Program Files/app" one value despite its blank; the
    // install command at the end needs it whole.
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\nTARGET = app\n"
                                              "target.path = \"C:/Program Files/app\"\n",
        nullptr, [](Win32TestGenerator *g) { g->baseInit = true; });
    // Besides the separators, ".." is resolved and the case of the drive letter kept:
    // "c:/lib/../x.lib" becomes "c:\x.lib". With FixifyDefault a relative path stays relative.
    const struct
    {
        const char *path;
        int flags;
        const char *expected;
    } cases[] = {
        { "C:/lib/x.lib", MakefileGenerator::FixifyAbsolute, "C:\\lib\\x.lib" },
        { "c:/lib/../x.lib", MakefileGenerator::FixifyAbsolute, "c:\\x.lib" },
        { "C:/lib/x.lib", MakefileGenerator::FixifyDefault, "C:\\lib\\x.lib" },
        { "sub/x.lib", MakefileGenerator::FixifyDefault, "sub\\x.lib" },
        // A colon elsewhere is no drive.
        { "ab:/x", MakefileGenerator::FixifyDefault, "ab:\\x" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(toStd(generator->fixifyPath(fromStd(c.path), c.flags, true)), c.expected);
    }
    // A digit is no drive letter, so "1:/x" counts as relative and gets a folder in front. Only
    // the first character is compared: a backslash shows that the result begins at a root, where a
    // path taken for a drive would begin with "1".
    const std::string absolute = toStd(generator->fixifyPath(fromStd("1:/x"), 4, true));
    EXPECT_EQ(absolute.compare(0, 1, "\\"), 0) << absolute;
    // The install root goes after the drive letter.
    EXPECT_EQ(toStd(generator->defaultInstallCommands(fromStd("target"))),
        "$(INSTALL_FILE) $(DESTDIR_TARGET) \"C:$(INSTALL_ROOT)\\Program Files\\app\\$(TARGET)\"");
}

} // namespace
