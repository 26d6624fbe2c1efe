// The default section writers of Windows makefiles: the include path, the
// library-tool and linker lines, the object list and the resource rule.
#include "win32fixture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// Checks the makefile text that four section writers produce under the win32-msvc spec, which the
// constructor selects before a test binds anything. A test binds a project from text, from values
// set directly or from both, then hands the generator to one of the section lambdas through
// part(). That helper collects what the writer puts on a stream and returns it as a string. The
// comparisons are exact, so trailing blanks, tabs and line ends are pinned as well.
class Win32PartsTest : public Win32Fixture
{
protected:
    Win32PartsTest() { useSpec("win32-msvc"); }

    // Write is any callable that takes the generator and a stream, so a test names the section it
    // wants by passing one of the constants below.
    template <typename Write> std::string part(Win32TestGenerator *generator, Write write)
    {
        return writeText([&](ZTextStream &t) { write(generator, t); });
    }
};

const auto includePart = [](Win32TestGenerator *g, ZTextStream &t) { g->writeIncludePathPart(t); };
const auto libsPart = [](Win32TestGenerator *g, ZTextStream &t) { g->writeLibsPart(t); };
const auto objectsPart = [](Win32TestGenerator *g, ZTextStream &t) { g->writeObjectsPart(t); };
const auto rcPart = [](Win32TestGenerator *g, ZTextStream &t) { g->writeRcFilePart(t); };

TEST_F(Win32PartsTest, IncludePath)
{
    // Each directory becomes an -I option followed by a blank, which is why "none" has one blank
    // fewer. One trailing backslash is dropped: a lone "\" becomes empty and vanishes, "x\" gives
    // -Ix, and "y" with two backslashes keeps one of them.
    const struct
    {
        const char *name;
        ZStringList includes;
        const char *text;
    } cases[] = {
        { "none", {}, "INCPATH       = \n" },
        { "two", { fromStd("a"), fromStd("C:\\b") }, "INCPATH       = -Ia -IC:\\b \n" },
        { "trailing backslashes", { fromStd("\\"), fromStd("x\\"), fromStd("y\\\\") },
            "INCPATH       = -Ix -Iy\\ \n" },
        { "blank and empty", { fromStd("my inc"), ZString(ZLatin1String("")) },
            "INCPATH       = -I\"my inc\" \n" },
    };
    for (const auto &c : cases) {
        Win32TestGenerator *generator = bindWin32("TEMPLATE = app\n",
            [&](VornProject *project) { setValues(project, "INCLUDEPATH", c.includes); });
        // Set after the binding: processVariables adds the spec's directories.
        setValues(generator->boundProject(), "INCLUDEPATH", c.includes);
        EXPECT_EQ(part(generator, includePart), c.text) << c.name;
    }
}

TEST_F(Win32PartsTest, LibraryToolOrLinker)
{
    sandbox.write("libs/foo.lib", "");
    // A static library gets just the tool and its flags; the exact comparison also shows that no
    // LIBS line follows.
    Win32TestGenerator *generator = bindWin32(
        "TEMPLATE = lib\nCONFIG += staticlib\nVORN_LIB = lib /NOLOGO\nVORN_LIBFLAGS = /X\n");
    EXPECT_EQ(part(generator, libsPart), "LIBAPP        = lib /NOLOGO\nLIBFLAGS      = /X\n");

    // Only a library template uses the library tool.
    generator
        = bindWin32("TEMPLATE = app\nCONFIG += staticlib\nVORN_LFLAGS = /L1\n"
                    "LIBS = -Llibs -lfoo -lbar\nLIBS_PRIVATE = -lpriv \"C:/My Libs/x.lib\"\n");
    // "-lfoo" resolves to libs\foo.lib because the empty file written above lies in the -L
    // directory. bar and priv are found nowhere and stay bare names. The private libraries come
    // after the public ones, and the path with a blank keeps its quotes.
    EXPECT_EQ(part(generator, libsPart),
        "LINKER        = link\nLFLAGS        = /L1\n"
        "LIBS          = /LIBPATH:libs libs\\foo.lib bar.lib priv.lib \"C:\\My Libs\\x.lib\"\n");

    // With nothing to list, LIBS still has two blanks after the equals sign and LFLAGS has one.
    generator = bindWin32("TEMPLATE = app\nVORN_LFLAGS =\nVORN_LIBS =\n");
    EXPECT_EQ(
        part(generator, libsPart), "LINKER        = link\nLFLAGS        = \nLIBS          =  \n");
}

TEST_F(Win32PartsTest, Objects)
{
    // setValues takes each string as one value, so the blank stays inside the second name; in
    // project text it would separate two values.
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\n", [](VornProject *project) {
        setValues(
            project, "OBJECTS", { fromStd("a.obj"), fromStd("obj\\b c.obj"), fromStd("d.obj") });
    });
    // There is one object to a line, continued by a backslash and two tabs; the last has no
    // continuation.
    EXPECT_EQ(part(generator, objectsPart),
        "OBJECTS       = a.obj \\\n\t\t\"obj\\b c.obj\" \\\n\t\td.obj\n");
    generator = bindWin32("TEMPLATE = app\n");
    EXPECT_EQ(part(generator, objectsPart), "OBJECTS       = \n");
}

TEST_F(Win32PartsTest, ResourceRule)
{
    // Without RC_DEFINES the command falls back on $(DEFINES); with it, the listed names replace
    // that reference, and a debug build puts -D_DEBUG first. OBJECTS_DIR moves the compiled file
    // to obj, and the script's own directory "res" is not carried over.
    const struct
    {
        const char *name;
        std::string project;
        const char *text;
    } cases[] = {
        { "no script", "", "" },
        { "plain", "RC_FILE = app.rc\n",
            "app.res: app.rc\n\trc $(DEFINES) -fo app.res app.rc\n\n" },
        { "defines", "RC_FILE = app.rc\nRC_DEFINES = A B=1\n",
            "app.res: app.rc\n\trc -DA -DB=1 -fo app.res app.rc\n\n" },
        { "debug", "RC_FILE = app.rc\nRC_DEFINES = A\nCONFIG += debug\n",
            "app.res: app.rc\n\trc -D_DEBUG -DA -fo app.res app.rc\n\n" },
        { "include directories",
            "RC_FILE = res/app.rc\nRC_INCLUDEPATH = inc res\nOBJECTS_DIR = obj\n",
            "obj\\app.res: res\\app.rc\n\trc $(DEFINES) /i inc /i res -fo obj\\app.res "
            "res\\app.rc\n\n" },
    };
    for (const auto &c : cases) {
        Win32TestGenerator *generator = bindWin32("TEMPLATE = app\nTARGET = app\n" + c.project);
        EXPECT_EQ(part(generator, rcPart), c.text) << c.name;
    }

    // Quoted where the paths have blanks, in the rule's line as well.
    Win32TestGenerator *generator = bindWin32("TEMPLATE = app\n", [](VornProject *project) {
        // The slash in the script's path comes out as a backslash, and the empty second include
        // directory yields no /i option.
        setValues(project, "RC_FILE", { fromStd("my res/app.rc") });
        setValues(project, "RC_INCLUDEPATH", { fromStd("my inc"), ZString(ZLatin1String("")) });
    });
    EXPECT_EQ(part(generator, rcPart),
        "app.res: \"my res\\app.rc\"\n"
        "\trc $(DEFINES) /i \"my inc\" -fo app.res \"my res\\app.rc\"\n\n");
}

} // namespace
