// The pkg-config file: its text as goldens, its name and place, the prefix and
// its rewriting, the name, description and Libs forms, a file that cannot be
// written, and pkg-config itself accepting what is written.
#include "makefilefixture.h"
#include "metafiletesttools.h"

#include "../outputcapture.h"
#include "vornpropertysource.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// Answers ZU_INSTALL_PREFIX with a fixed text.
class PrefixProperty : public VornPropertySource
{
public:
    ProString value(const ProKey &name) override
    {
        return name == "ZU_INSTALL_PREFIX" ? ProString(fromStd(prefix)) : ProString();
    }
    void reload() override { }
    std::string prefix;
};

class PkgConfigTest : public MakefileFixture
{
protected:
    PkgConfigTest() { globals.property = &property; }
    ~PkgConfigTest() override { globals.property = nullptr; }

    // Each project under a name of its own: the parser keeps what it read per file.
    BareUnixGenerator *library(const std::string &text)
    {
        ++reads;
        return bind<BareUnixGenerator>(
            text, reads == 1 ? "p.pro" : "p" + std::to_string(reads) + ".pro");
    }
    // The file written for the project.
    std::string written(const std::string &text)
    {
        BareUnixGenerator *generator = library(text);
        EXPECT_TRUE(generator->writePkgConfig()) << text;
        return sandbox.read(toStd(generator->pkgConfigFilePath(true)));
    }
    // The line of the file that begins with the key.
    static std::string line(const std::string &file, const std::string &key)
    {
        const size_t at = file.find("\n" + key);
        if (at == std::string::npos)
            return "(none)";
        return file.substr(at + 1, file.find('\n', at + 1) - at - 1);
    }

    PrefixProperty property;
    int reads = 0;
};

const char sharedFoo[] = "TEMPLATE = lib\n"
                         "CONFIG += shared\n"
                         "VORN_ORIG_TARGET = foo\n"
                         "TARGET = foo\n"
                         "VERSION = 1.2.3\n"
                         "VORN_PKGCONFIG_PREFIX = /opt/foo\n";

// A shared library with defaults only; the file is recorded for "all" and
// "distclean".
TEST_F(PkgConfigTest, SharedLibraryGolden)
{
    BareUnixGenerator *generator = library(sharedFoo);
    ASSERT_TRUE(generator->writePkgConfig());
    expectGolden(sandbox.read("foo.pc"), "pkgconfig/shared.pc");
    EXPECT_EQ(
        toStd(generator->boundProject()->values(ProKey("ALL_DEPS")).join(ZChar(' '))), "foo.pc");
    EXPECT_EQ(toStd(generator->boundProject()->values(ProKey("VORN_DISTCLEAN")).join(ZChar(' '))),
        "foo.pc");
}

// A static library with every field: extra variables (rewritten through the
// prefix only when taken from other variables), the private libraries through
// the generator's flag fixing, defines and flags, and the required packages.
TEST_F(PkgConfigTest, StaticLibraryGolden)
{
    const std::string file = written("TEMPLATE = lib\n"
                                     "CONFIG += staticlib\n"
                                     "VORN_ORIG_TARGET = MyLib\n"
                                     "TARGET = libmylib.a\n"
                                     "VERSION = 3.1\n"
                                     "VORN_PKGCONFIG_PREFIX = /usr\n"
                                     "VORN_PKGCONFIG_LIBDIR = /usr/lib64\n"
                                     "VORN_PKGCONFIG_VARIABLES = plugins data unnamed empty\n"
                                     "plugins.name = plugindir\n"
                                     "plugins.variable = PLUGIN_DIRS\n"
                                     "PLUGIN_DIRS = /usr/lib64/mylib /opt/mylib\n"
                                     "data.name = datadir\n"
                                     "data.value = /usr/share/mylib\n"
                                     "unnamed.value = dropped\n"
                                     "empty.name = nothing\n"
                                     "VORN_PKGCONFIG_REQUIRES = zlib \"libpng >= 1.6\"\n"
                                     "VORN_PKGCONFIG_CFLAGS = -DEXTRA\n"
                                     "PRL_EXPORT_DEFINES = MYLIB_STATIC MYLIB_LEVEL=2\n"
                                     "PRL_EXPORT_CXXFLAGS = -fPIC\n"
                                     "VORN_LIBS = -L/usr/lib64 -lz\n"
                                     "VORN_LIBS_PRIVATE = \"/opt/my libs/libx.a\"\n"
                                     "VORN_LFLAGS_THREAD = -pthread\n");
    expectGolden(file, "pkgconfig/static.pc");
}

TEST_F(PkgConfigTest, FilePath)
{
    const struct
    {
        const char *project;
        const char *bare, *opened;
    } cases[] = {
        { "TARGET = libfoo.so", "foo.pc", "foo.pc" },
        { "TARGET = sub/libbar", "bar.pc", "bar.pc" },
        { "TARGET = foo.so.1.2", "foo.pc", "foo.pc" },
        { "TARGET = foo\nVORN_PKGCONFIG_FILE = mylib", "mylib.pc", "mylib.pc" },
        { "TARGET = foo\nVORN_PKGCONFIG_FILE = my.lib", "my.lib.pc", "my.lib.pc" },
        { "TARGET = foo\nDESTDIR = lib/", "foo.pc", "lib/foo.pc" },
        { "TARGET = foo\nDESTDIR = lib/\nVORN_PKGCONFIG_DESTDIR = pkgconfig", "pkgconfig/foo.pc",
            "lib/pkgconfig/foo.pc" },
        { "TARGET = foo\nVORN_PKGCONFIG_DESTDIR = pkgconfig/", "pkgconfig/foo.pc",
            "pkgconfig/foo.pc" },
        { "TARGET = foo\nDESTDIR = lib/\nVORN_PKGCONFIG_DESTDIR = @ABS@", "@ABS@/foo.pc",
            "@ABS@/foo.pc" },
    };
    const std::string absolute = path("pc");
    for (const auto &entry : cases) {
        std::string project = std::string("TEMPLATE = lib\n") + entry.project;
        std::string bare = entry.bare;
        std::string opened = entry.opened;
        makefilefixture::replaceAll(project, "@ABS@", absolute);
        makefilefixture::replaceAll(bare, "@ABS@", absolute);
        // An absolute path is given relative to the project's directory.
        makefilefixture::replaceAll(opened, "@ABS@/", "pc/");
        BareUnixGenerator *generator = library(project);
        EXPECT_EQ(toStd(generator->pkgConfigFilePath(false)), bare) << project;
        EXPECT_EQ(toStd(generator->pkgConfigFilePath(true)), opened) << project;
    }
}

// The prefix comes from the project, else from the install-prefix property; it
// replaces the start of a path in its folder, and nothing else. Without a prefix no
// path is rewritten.
TEST_F(PkgConfigTest, PrefixRewriting)
{
    const struct
    {
        const char *projectPrefix, *property, *path, *expected;
    } cases[] = {
        { "/usr", "/ignored", "/usr/lib", "${prefix}/lib" },
        { "", "/usr/local", "/usr/local/include", "${prefix}/include" },
        { "/usr", "", "/usr/x/usr/y", "${prefix}/x/usr/y" },
        { "/usr", "", "/opt/usr/lib", "/opt/usr/lib" },
        { "/usr", "", "/usr2/lib", "/usr2/lib" },
        { "/usr", "", "/usr", "${prefix}" },
        { "/usr/", "", "/usr/lib", "${prefix}lib" },
        { "", "", "/lib", "/lib" },
        { "", "", "", "" },
    };
    for (const auto &entry : cases) {
        property.prefix = entry.property;
        BareUnixGenerator *generator = library(std::string("TEMPLATE = lib\n")
            + (*entry.projectPrefix
                    ? std::string("VORN_PKGCONFIG_PREFIX = ") + entry.projectPrefix + "\n"
                    : std::string()));
        EXPECT_EQ(toStd(generator->withPrefixVariable(fromStd(entry.path))), entry.expected)
            << entry.projectPrefix << " / " << entry.property << " / " << entry.path;
    }
}

// An empty prefix still gives a file pkg-config reads: the directories are
// written as they are.
TEST_F(PkgConfigTest, EmptyPrefix)
{
    const std::string file = written("TEMPLATE = lib\nTARGET = foo\nVORN_ORIG_TARGET = foo\n");
    EXPECT_EQ(file.substr(0, file.find("\n\n")),
        "prefix=\nexec_prefix=${prefix}\nlibdir=/lib\nincludedir=/include");
}

TEST_F(PkgConfigTest, NameAndDescription)
{
    const struct
    {
        const char *project;
        const char *name, *description;
    } cases[] = {
        { "TEMPLATE = lib\nVORN_ORIG_TARGET = fOO", "Name: Foo", "Description: Foo Library" },
        { "TEMPLATE = lib\nCONFIG += plugin\nVORN_ORIG_TARGET = foo", "Name: Foo",
            "Description: Foo Plugin" },
        { "TEMPLATE = app\nVORN_ORIG_TARGET = foo", "Name: Foo", "Description: Foo Application" },
        { "TEMPLATE = aux\nVORN_ORIG_TARGET = foo", "Name: Foo", "Description: Foo" },
        { "TEMPLATE = lib\nVORN_ORIG_TARGET = foo\nVORN_PKGCONFIG_NAME = FooKit\n"
          "VORN_PKGCONFIG_DESCRIPTION = The Foo toolkit",
            "Name: FooKit", "Description: The Foo toolkit" },
    };
    for (const auto &entry : cases) {
        const std::string file = written(std::string(entry.project) + "\nTARGET = foo\n");
        EXPECT_EQ(line(file, "Name:"), entry.name) << entry.project;
        EXPECT_EQ(line(file, "Description:"), entry.description) << entry.project;
    }
}

// The Libs and Cflags lines: directories the compiler searches anyway are left
// out, a shared library's name takes its version extension, an option that needs
// it is quoted, and a Mac library bundle is linked as a framework.
TEST_F(PkgConfigTest, LibsAndCflags)
{
    const struct
    {
        const char *project;
        const char *libs, *cflags;
    } cases[] = {
        { "VORN_PKGCONFIG_PREFIX = /usr\nVORN_DEFAULT_LIBDIRS = /lib /usr/lib\n"
          "VORN_DEFAULT_INCDIRS = /usr/include",
            "Libs: -lfoo ", "Cflags: " },
        { "CONFIG += shared\nTARGET_VERSION_EXT = 5", "Libs: -L${libdir} -lfoo5 ",
            "Cflags: -I${includedir}" },
        { "CONFIG += staticlib\nTARGET_VERSION_EXT = 5", "Libs: -L${libdir} -lfoo ",
            "Cflags: -I${includedir}" },
        { "VORN_ORIG_TARGET = \"my foo\"", "Libs: -L${libdir} '-lmy foo' ",
            "Cflags: -I${includedir}" },
        { "PRL_EXPORT_DEFINES = A B=1\nPRL_EXPORT_CXXFLAGS = -x\nVORN_PKGCONFIG_CFLAGS = -y -z",
            "Libs: -L${libdir} -lfoo ", "Cflags: -DA -DB=1 -x -y -z -I${includedir}" },
        { "CONFIG += mac lib_bundle\nTARGET = Foo.framework", "Libs: -F${libdir} -framework Foo ",
            "Cflags: -I${includedir}" },
        { "CONFIG += mac lib_bundle\nVORN_FRAMEWORK_BUNDLE_NAME = FooKit\n"
          "VORN_PKGCONFIG_LIBDIR = /Library/Frameworks",
            "Libs: -framework FooKit ", "Cflags: -I${includedir}" },
        { "CONFIG += lib_bundle", "Libs: -L${libdir} -lfoo ", "Cflags: -I${includedir}" },
    };
    for (const auto &entry : cases) {
        const std::string file = written(
            std::string("TEMPLATE = lib\nTARGET = foo\nVORN_ORIG_TARGET = foo\n") + entry.project);
        EXPECT_EQ(line(file, "Libs:"), entry.libs) << entry.project;
        EXPECT_EQ(line(file, "Cflags:"), entry.cflags) << entry.project;
    }
}

// Only a static library lists private libraries; its line stands also when every
// library variable is empty.
TEST_F(PkgConfigTest, PrivateLibraries)
{
    EXPECT_EQ(line(written("TEMPLATE = lib\nTARGET = s\nCONFIG += shared\nVORN_LIBS = -lz\n"),
                  "Libs.private"),
        "(none)");
    EXPECT_EQ(line(written("TEMPLATE = lib\nTARGET = e\nCONFIG += staticlib\n"), "Libs.private"),
        "Libs.private:   ");
    EXPECT_EQ(
        line(written("TEMPLATE = lib\nTARGET = i\nCONFIG += staticlib\n"
                     "VORN_INTERNAL_PRL_LIBS = A B\nA = -la\nB = -lb1 -lb2\nVORN_LIBS = -lno\n"),
            "Libs.private"),
        "Libs.private: -la -lb1 -lb2  ");
}

TEST_F(PkgConfigTest, UnwritableFileIsAnError)
{
    sandbox.write("blocker", "a file where the directory should be\n");
    BareUnixGenerator *generator = library("TEMPLATE = lib\nTARGET = foo\nDESTDIR = blocker/\n");
    bool written = true;
    const std::string err = capturedStderr([&] { written = generator->writePkgConfig(); });
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("blocker/foo.pc"), std::string::npos) << err;
    EXPECT_TRUE(generator->boundProject()->values(ProKey("ALL_DEPS")).isEmpty());
}

// pkg-config accepts the files and answers with the flags they hold, the
// directories resolved through the prefix.
TEST_F(PkgConfigTest, PkgConfigReadsTheFiles)
{
    if (!haveProgram("pkg-config"))
        GTEST_SKIP() << "pkg-config is not installed";
    written(std::string(sharedFoo) + "PRL_EXPORT_DEFINES = FOO_SHARED\n");
    written("TEMPLATE = lib\nCONFIG += staticlib\nVORN_ORIG_TARGET = bar\nTARGET = bar\n"
            "VERSION = 2.0\nVORN_PKGCONFIG_REQUIRES = foo\nVORN_LIBS = -lm\n"
            "VORN_PKGCONFIG_PREFIX = /opt/bar\nVORN_PKGCONFIG_VARIABLES = data\n"
            "data.name = datadir\ndata.variable = DATA\nDATA = /opt/bar/share\n");
    written("TEMPLATE = lib\nCONFIG += shared\nVORN_ORIG_TARGET = baz\nTARGET = baz\n"
            "VERSION = 1\nVORN_PKGCONFIG_PREFIX = /opt/baz\n"
            "VORN_PKGCONFIG_INCDIR = /opt/baz-extra/include\n"
            "VORN_PKGCONFIG_LIBDIR = /opt/baz/lib/opt/baz\n");
    const struct
    {
        const char *query, *expected;
    } cases[] = {
        { "--validate foo", "" },
        { "--validate bar", "" },
        { "--libs --cflags foo", "-DFOO_SHARED -I/opt/foo/include -L/opt/foo/lib -lfoo \n" },
        { "--modversion foo", "1.2.3\n" },
        { "--variable=datadir bar", "/opt/bar/share\n" },
        { "--static --libs bar", "-L/opt/bar/lib -lbar -lm -L/opt/foo/lib -lfoo \n" },
        // Another prefix moves the paths in the prefix's folder and no other: not a
        // folder beside it whose name begins the same, not a second "/opt/baz".
        { "--define-variable=prefix=/stage --cflags --libs baz",
            "-I/opt/baz-extra/include -L/stage/lib/opt/baz -lbaz \n" },
    };
    for (const auto &entry : cases) {
        std::string output;
        EXPECT_TRUE(commandOutput("PKG_CONFIG_PATH=" + shellQuoted(sandbox.dir)
                + " PKG_CONFIG_LIBDIR=/nonexistent pkg-config " + entry.query + " 2>&1",
            &output))
            << entry.query << ": " << output;
        EXPECT_EQ(output, entry.expected) << entry.query;
    }
}

} // namespace
