// Windows library options: the classification with the linker's own forms, the
// rewriting for the linker, and the resolution of VORN_LIBS and
// VORN_LIBS_PRIVATE against fixture libraries and meta files in the sandbox.
#include "win32fixture.h"

#include "zfileinfo.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class Win32LibrariesTest : public Win32Fixture
{
protected:
    Win32LibrariesTest()
    {
        useSpec("win32-msvc");
        for (const char *file : { "libs/a/foo.lib", "libs/a/foo5.lib", "libs/b/bar.lib",
                 "libs/c/baz.a", "libs/c/baz.lib", "libs/p/foo.lib", "libs/p/bar.lib" })
            sandbox.write(file, "");
        sandbox.write("libs/p/foo.prl", "VORN_PRL_TARGET = foo.lib\nVORN_PRL_LIBS = -lbar\n");
        sandbox.write("libs/p/dep.prl", "VORN_PRL_LIBS = -ldepdep\n");
        sandbox.write("libs/p/dep.lib", "");
        // Nine directories without the libraries, some missing, some holding
        // names that differ only in case: behind them the search takes the
        // directories' merged listings.
        for (int d = 0; d < 9; ++d) {
            const std::string dir = (d % 3 ? "pads/" : "none/") + std::to_string(d);
            if (d % 3) {
                for (const char *file : { "/FOO.LIB", "/Bar.lib", "/foo.prl.old", "/DEP.PRL" })
                    sandbox.write(dir + file, "VORN_PRL_LIBS = -lwrong\n");
            }
            padding += " -L" + dir;
            paddingValues += "[-L" + dir + "]";
        }
        ZFileInfo::noteCreation();
    }

    // The project with the nine directories in front of its LIBS.
    std::string padded(const std::string &project) const
    {
        return project + "LIBS = " + padding + " $$LIBS\n";
    }

    std::string padding;
    std::string paddingValues;
};

TEST_F(Win32LibrariesTest, Classification)
{
    Win32TestGenerator generator;
    const struct
    {
        const char *flag;
        LibraryFlagKind kind;
        const char *argument;
    } cases[] = {
        { "-LC:\\lib", LibraryFlagKind::SearchPath, "C:\\lib" },
        { "-lfoo", LibraryFlagKind::Library, "foo" },
        { "/LIBPATH:C:\\lib", LibraryFlagKind::SearchPath, "C:\\lib" },
        { "/LC:\\lib", LibraryFlagKind::SearchPath, "C:\\lib" },
        { "/lfoo", LibraryFlagKind::Library, "foo" },
        // Only options beginning with "-" are other options.
        { "/NOLOGO", LibraryFlagKind::File, "" },
        { "-Wl,x", LibraryFlagKind::Other, "" },
        { "/libpath:x", LibraryFlagKind::Library, "ibpath:x" },
        { "C:\\x\\foo.lib", LibraryFlagKind::File, "" },
    };
    for (const auto &c : cases) {
        ProString argument;
        EXPECT_EQ(generator.classifyLibFlag(ProString(c.flag), &argument), c.kind) << c.flag;
        EXPECT_EQ(toStd(argument.toZString()), c.argument) << c.flag;
    }
}

TEST_F(Win32LibrariesTest, FlagsAsTheLinkerReadsThem)
{
    Win32TestGenerator generator;
    Option::dirSeparator = fromStd("\\");
    const struct
    {
        const char *flag;
        const char *fixed;
    } cases[] = {
        { "-lfoo", "foo.lib" },
        // The library name is no path: it is neither cleaned nor converted.
        { "-lsub/../x", "sub/../x.lib" },
        { "-lmy lib", "\"my lib.lib\"" },
        { "-LC:/x/../y", "/LIBPATH:C:\\y" },
        { "-LC:/Program Files/", "/LIBPATH:\"C:\\Program Files\"" },
        { "libs/./a/foo.lib", "libs\\a\\foo.lib" },
        { "/NOLOGO", "\\NOLOGO" },
        { "C:/My Libs/x.lib", "\"C:\\My Libs\\x.lib\"" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStd(generator.fixLibFlag(ProString(c.flag)).toZString()), c.fixed) << c.flag;
}

TEST_F(Win32LibrariesTest, Resolution)
{
    const struct
    {
        const char *name;
        const char *project;
        const char *libs;
        const char *privateLibs;
    } cases[] = {
        { "repeated directory and a found library", "LIBS = -Llibs/a -lfoo -Llibs/a\n",
            "[-Llibs/a][libs/a\\foo.lib]", "" },
        { "version override", "LIBS = -Llibs/a -lfoo\nVORN_FOO_VERSION_OVERRIDE = 5\n",
            "[-Llibs/a][libs/a\\foo5.lib]", "" },
        { "one directory in two forms", "LIBS = /LIBPATH:libs\\\\a -Llibs\\\\a -lfoo\n",
            "[-Llibs\\a][libs\\a\\foo.lib]", "" },
        { "first directory wins", "LIBS = -Llibs/b -Llibs/a -lbar -lfoo\n",
            "[-Llibs/b][-Llibs/a][libs/b\\bar.lib][libs/a\\foo.lib]", "" },
        // The directory of a later option is not searched for an earlier library.
        { "directories in order", "LIBS = -lfoo -Llibs/a\n", "[-lfoo][-Llibs/a]", "" },
        { "not found", "LIBS = -Llibs/a -lnone\n", "[-Llibs/a][-lnone]", "" },
        { "no directories", "LIBS = -lfoo\n", "[-lfoo]", "" },
        { "extension order", "LIBS = -Llibs/c -lbaz\nVORN_LIB_EXTENSIONS = a lib\n",
            "[-Llibs/c][libs/c\\baz.a]", "" },
        { "private libraries",
            "LIBS = -Llibs/a -lbar\nLIBS_PRIVATE = -Llibs/a -Llibs/b -lfoo -lbar\n",
            "[-Llibs/a][-lbar]", "[-Llibs/b][libs/a\\foo.lib][libs/b\\bar.lib]" },
        { "merged", "LIBS = a.lib -lnone b.lib a.lib -lnone\n", "[b.lib][a.lib][-lnone]", "" },
        { "not merged", "LIBS = a.lib -lnone b.lib a.lib\nCONFIG += no_lflags_merge\n",
            "[a.lib][-lnone][b.lib][a.lib]", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Win32TestGenerator *generator = bindWin32(std::string("TEMPLATE = app\n") + c.project);
        EXPECT_EQ(values(generator, "VORN_LIBS"), c.libs);
        EXPECT_EQ(values(generator, "VORN_LIBS_PRIVATE"), c.privateLibs);
        EXPECT_EQ(values(generator, "VORN_CURRENT_PRL_LIBS"), "");
        generator = bindWin32(padded(std::string("TEMPLATE = app\n") + c.project));
        EXPECT_EQ(values(generator, "VORN_LIBS"), paddingValues + c.libs) << "behind nine";
        EXPECT_EQ(values(generator, "VORN_LIBS_PRIVATE"), c.privateLibs) << "behind nine";
    }
}

// Meta files are looked up with the target's separators, which on this machine
// must be "/": the test-only spec keeps the Windows library handling otherwise.
TEST_F(Win32LibrariesTest, MetaFiles)
{
    useSpec("win32-g++-posix", true);
    const std::string options = "VORN_LIB_EXTENSIONS = lib\n";
    const struct
    {
        const char *name;
        std::string project;
        std::string libs;
    } cases[] = {
        // The meta file names the real file and the libraries it needs, which
        // are not searched themselves (libs/p holds bar.lib).
        { "meta file of a library", "LIBS = -Llibs/p -lfoo\n",
            "[-Llibs/p][libs/p/foo.lib][-lbar]" },
        { "meta files not read", "LIBS = -Llibs/p -lfoo\nCONFIG -= link_prl\n",
            "[-Llibs/p][libs/p/foo.lib]" },
        { "meta file of a relative file", "LIBS = -Llibs/p dep.lib\n",
            "[-Llibs/p][libs/p/dep.lib][-ldepdep]" },
        { "relative file alone is not tried", "LIBS = libs/p/dep.lib\n", "[libs/p/dep.lib]" },
        { "meta file of an absolute file", "LIBS = $$PWD/libs/p/dep.lib\n",
            "[" + path("libs/p/dep.lib") + "][-ldepdep]" },
        // Inserted libraries come right behind theirs, before the next option.
        { "insertion place", "LIBS = -Llibs/p dep.lib -lfoo x.lib\n",
            "[-Llibs/p][libs/p/dep.lib][-ldepdep][libs/p/foo.lib][-lbar][x.lib]" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Win32TestGenerator *generator = bindWin32("TEMPLATE = app\n" + options + c.project);
        EXPECT_EQ(values(generator, "VORN_LIBS"), c.libs);
        EXPECT_EQ(values(generator, "VORN_CURRENT_PRL_LIBS"), "");
        generator = bindWin32(padded("TEMPLATE = app\n" + options + c.project));
        EXPECT_EQ(values(generator, "VORN_LIBS"), paddingValues + c.libs) << "behind nine";
    }
}

TEST_F(Win32LibrariesTest, ExtensionsFromTheStaticLibraryExtension)
{
    // The spec gives no VORN_LIB_EXTENSIONS: its static-library extension is used.
    Win32TestGenerator *generator
        = bindWin32("TEMPLATE = app\nLIBS = -Llibs/c -lbaz\nVORN_EXTENSION_STATICLIB = a\n");
    EXPECT_EQ(values(generator, "VORN_LIBS"), "[-Llibs/c][libs/c\\baz.a]");
}

} // namespace
