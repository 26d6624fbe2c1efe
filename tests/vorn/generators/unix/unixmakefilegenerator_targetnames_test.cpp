// Unix target names and link flags: the names of applications, static and
// shared libraries, plugins, bundles and frameworks, the HP-UX and AIX forms,
// the soname completed in the spec's soname flag, the default archive and link
// commands, and the template's compile and link flags. Each case is a project
// read with the shipped linux-g++ spec, given the version variables the Unix
// set-up derives, with the names set up once.
#include "../makefilefixture.h"

#include "generators/unix/unixmakefilegenerator.h"

using makefilefixture::toStd;

namespace {

// Runs only the name set-up, on what the project itself gives; remembers how
// many values the flag variables had before.
class TargetNamesGenerator : public UnixMakefileGenerator
{
public:
    // Replaces the base set-up without calling it, so the version parts and the template flags
    // that it would derive have to be given in the project text. This runs inside bind, before the
    // test has the pointer.
    void init() override
    {
        // The dependency flags depend on this member, so it has to be set before setUpTargetNames
        // runs: with gcc_MD_depends, true yields -MD or -MMD and false yields neither.
        includeDepFiles = writesDeps;
        // The sizes must be taken before the names are set up, since that call appends to these
        // same variables.
        for (int i = 0; i < 3; ++i)
            flagsBefore[i] = project->values(ProKey(flagNames[i])).size();
        setUpTargetNames();
    }
    // The values setUpTargetNames appended to VORN_CFLAGS (0), VORN_CXXFLAGS (1)
    // or VORN_LFLAGS (2), joined by "|".
    std::string appendedFlags(int which)
    {
        // Relies on the set-up adding only at the end: with two values before and four now, those
        // at index 2 and 3 are returned. A value inserted at the front would shift the range and
        // show an old flag as new. The index is not checked and must be 0, 1 or 2.
        const ProStringList values = project->values(ProKey(flagNames[which]));
        std::string text;
        // The separator goes before every appended value but the first, so the text never starts
        // with "|".
        for (int i = flagsBefore[which]; i < values.size(); ++i)
            text += (i > flagsBefore[which] ? "|" : "") + toStd(values.at(i).toZString());
        return text;
    }

    // Static because init reads it during bind, when the test has no object yet on which to set a
    // member. It is shared by all generators of this class, so a test that changes it must put it
    // back to false.
    static bool writesDeps;
    // The position of a name here is the index used for flagsBefore and for the argument of
    // appendedFlags, so the order of the three must not change on its own.
    static const char *const flagNames[3];
    int flagsBefore[3] = { 0, 0, 0 };
};

// Static members that are not inline need a definition outside the class; the declaration alone
// would not link.
bool TargetNamesGenerator::writesDeps = false;
const char *const TargetNamesGenerator::flagNames[3]
    = { "VORN_CFLAGS", "VORN_CXXFLAGS", "VORN_LFLAGS" };

// Joins all values of a project variable, so that a check sees how many there are as well as their
// text. An unset variable and one holding a single empty value both give "", and the two cannot be
// told apart here.
std::string value(MakefileGenerator *generator, const char *name)
{
    const ProStringList values = generator->boundProject()->values(ProKey(name));
    std::string text;
    for (int i = 0; i < values.size(); ++i)
        text += (i ? "|" : "") + toStd(values.at(i).toZString());
    return text;
}

struct Expected
{
    const char *name;
    const char *value; // the values joined by "|"; "" for none
};

// The common part of every case: foo, version 1.2.3, and what the rest of the
// set-up leaves before the names are made.
const char versionFoo[] = "TARGET = foo\nVORN_ORIG_TARGET = foo\n"
                          "VER_MAJ = 1\nVER_MIN = 2\nVER_PAT = 3\n"
                          "VORN_EXTENSION_PLUGIN = so\nVORN_LINK_O_FLAG = \"-o \"\n";

using TargetNamesTest = MakefileFixture;

TEST_F(TargetNamesTest, Names)
{
    // VORN_LIB_FLAG and VORN_APP_FLAG are set by hand because the test generator skips the set-up
    // that would do it. The static library rows leave the library flag out, and the aux row has
    // neither.
    const char lib[] = "TEMPLATE = lib\nVORN_LIB_FLAG = 1\n";
    const char app[] = "TEMPLATE = app\nVORN_APP_FLAG = 1\n";
    // The rows show which setting wins. With both platform flags set, the HP-UX form is used; on
    // AIX the file name keeps its version despite unversioned_libname. DESTDIR becomes part of
    // TARGET for an application (bin/foo) but only of TARGETA for a shared library (lib/libfoo.a).
    // In a project's own archive command, $(TARGET) turns into $(TARGETA) in the first value
    // alone. Where no soname is made, the spec's flag stays bare as "-Wl,-soname,".
    const struct
    {
        const char *what;
        // Read after versionFoo, so a row can replace the common values. An emptied VER_MIN keeps
        // its dots: 1, nothing and 3 give libfoo.so.1..3.
        std::string project;
        // Only the variables listed are compared, so a row says nothing about the others; an entry
        // with "" states that the variable must have no value.
        std::vector<Expected> expected;
    } cases[] = {
        { "shared library", std::string(lib) + "DESTDIR = lib/\n",
            { { "TARGET", "libfoo.so.1.2.3" }, { "TARGETA", "lib/libfoo.a" },
                { "TARGET_", "libfoo.so" }, { "TARGET_x", "libfoo.so.1" },
                { "TARGET_x.y", "libfoo.so.1.2" }, { "TARGET_x.y.z", "libfoo.so.1.2.3" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,libfoo.so.1" },
                { "VORN_AR_CMD", "$(AR) $(TARGETA) $(OBJECTS)" },
                { "VORN_LINK_SHLIB_CMD",
                    "$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) $(LIBS) $(OBJCOMP)" },
                { "VORN_FRAMEWORK_VERSION", "1" } } },
        { "version first", std::string(lib) + "CONFIG += lib_version_first\n",
            { { "TARGET", "libfoo.1.2.3.so" }, { "TARGET_x", "libfoo.1.so" },
                { "TARGET_x.y", "libfoo.1.2.so" }, { "TARGET_x.y.z", "libfoo.1.2.3.so" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,libfoo.1.so" } } },
        { "unversioned file name", std::string(lib) + "CONFIG += unversioned_libname\n",
            { { "TARGET", "libfoo.so" }, { "VORN_LFLAGS_SONAME", "-Wl,-soname,libfoo.so.1" } } },
        { "unversioned soname",
            std::string(lib) + "CONFIG += unversioned_soname\nVORN_ORIG_TARGET = orig\n",
            { { "TARGET", "libfoo.so.1.2.3" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,liborig.so" } } },
        { "the project's own TARGET_x stays first", std::string(lib) + "TARGET_x = libmine.so.7\n",
            { { "TARGET_x", "libmine.so.7|libfoo.so.1" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,libmine.so.7" } } },
        { "empty minor version", std::string(lib) + "VER_MIN = \"\"\n",
            { { "TARGET_x.y", "libfoo.so.1." }, { "TARGET_x.y.z", "libfoo.so.1..3" } } },
        { "static library", "TEMPLATE = lib\nCONFIG += staticlib\nDESTDIR = lib/\n",
            { { "TARGET", "libfoo.a" }, { "VORN_AR_CMD", "$(AR) $(DESTDIR)$(TARGET) $(OBJECTS)" },
                { "TARGETA", "" }, { "TARGET_x", "" }, { "VORN_LINK_SHLIB_CMD", "" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname," } } },
        { "archive command of a shared library",
            std::string(lib)
                + "VORN_AR_CMD = \"ar cq $(DESTDIR)$(TARGET) (target)\" \"$(TARGET)\"\n",
            { { "VORN_AR_CMD", "ar cq $(DESTDIR)$(TARGETA) (target)|$(TARGET)" } } },
        { "spec's link command", std::string(lib) + "VORN_LINK_SHLIB_CMD = mylink\n",
            { { "VORN_LINK_SHLIB_CMD", "mylink" } } },
        { "plugin", std::string(lib) + "CONFIG += plugin\n",
            { { "TARGET", "libfoo.so" }, { "TARGET_x.y.z", "libfoo.so" },
                { "TARGET_x", "libfoo.so.1" }, { "TARGET_", "" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,libfoo.so" } } },
        { "plugin, version first", std::string(lib) + "CONFIG += plugin lib_version_first\n",
            { { "TARGET", "libfoo.so" }, { "TARGET_x", "libfoo.1.so" } } },
        { "plugin without prefix",
            std::string(lib)
                + "CONFIG += plugin no_plugin_name_prefix\nVORN_EXTENSION_PLUGIN = mod\n",
            { { "TARGET", "foo.mod" }, { "TARGET_x", "foo.mod.1" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,foo.mod" } } },
        { "HP-UX", std::string(lib) + "VORN_HPUX_SHLIB = 1\nVORN_AIX_SHLIB = 1\n",
            { { "TARGET_", "libfoo.sl" }, { "TARGET_x", "libfoo.1" }, { "TARGET", "libfoo.1" },
                { "TARGET_x.y", "" } } },
        { "HP-UX, version first",
            std::string(lib) + "VORN_HPUX_SHLIB = 1\nCONFIG += lib_version_first\n",
            { { "TARGET_x", "lib1.foo" }, { "TARGET", "lib1.foo" } } },
        { "AIX", std::string(lib) + "VORN_AIX_SHLIB = 1\nCONFIG += unversioned_libname\n",
            { { "TARGET_", "libfoo.a" }, { "TARGET", "libfoo.so.1.2.3" },
                { "TARGET_x", "libfoo.so.1" } } },
        { "framework",
            "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nTARGET = Foo\nVORN_BUNDLE = Foo.framework\n",
            { { "VORN_FRAMEWORK_VERSION", "1" }, { "TARGET_", "Foo.framework/Foo" },
                { "TARGET_x.y", "Foo.framework/Versions/1/Foo" }, { "TARGET", "Foo" },
                { "TARGET_x", "" }, { "TARGETA", "libFoo.a" },
                { "VORN_LFLAGS_SONAME", "-Wl,-soname,Foo.framework/Versions/1/Foo" } } },
        { "shallow framework with its own version",
            "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nTARGET = Foo\nVORN_BUNDLE = Foo.framework\n"
            "CONFIG += shallow_bundle\nVORN_FRAMEWORK_VERSION = A\nVORN_BUNDLE_LOCATION = Lib\n",
            { { "VORN_FRAMEWORK_VERSION", "A" }, { "TARGET_", "Foo.framework/Lib/Foo" },
                { "TARGET_x.y", "Foo.framework/Lib/Foo" } } },
        { "application", std::string(app) + "DESTDIR = bin/\n",
            { { "TARGET", "bin/foo" }, { "TARGETA", "" }, { "VORN_AR_CMD", "" },
                { "VORN_LINK_SHLIB_CMD", "" }, { "VORN_LFLAGS_SONAME", "-Wl,-soname," } } },
        { "application bundle",
            std::string(app)
                + "DESTDIR = bin/\nVORN_BUNDLE = foo.app\nVORN_BUNDLE_LOCATION = Contents/MacOS\n",
            { { "TARGET", "bin/foo.app/Contents/MacOS/foo" } } },
        { "application bundle, location with slashes",
            std::string(app)
                + "DESTDIR = bin/\nVORN_BUNDLE = foo.app\nVORN_BUNDLE_LOCATION = "
                  "/Contents/MacOS/\n",
            { { "TARGET", "bin/foo.app/Contents/MacOS/foo" } } },
        { "application bundle without location",
            std::string(app) + "DESTDIR = bin/\nVORN_BUNDLE = foo.app\n",
            { { "TARGET", "bin/foo.app/foo" } } },
        { "aux", "TEMPLATE = aux\n",
            { { "TARGET", "foo" }, { "VORN_AR_CMD", "" }, { "TARGETA", "" },
                { "VORN_LINK_SHLIB_CMD", "" }, { "VORN_FRAMEWORK_VERSION", "1" } } },
    };
    int n = 0;
    for (const auto &c : cases) {
        // The names are already made when bind returns, so the values can be read straight away. A
        // new file name for each row keeps the projects apart.
        MakefileGenerator *generator = bind<TargetNamesGenerator>(
            versionFoo + c.project, "p" + std::to_string(++n) + ".pro");
        for (const Expected &e : c.expected)
            EXPECT_EQ(value(generator, e.name), e.value) << c.what << ": " << e.name;
    }
}

// Through the whole Unix set-up: the version parts come from VERSION, the
// library kind from the template.
TEST_F(TargetNamesTest, SharedLibraryThroughTheUnixSetUp)
{
    // Uses the real generator class, so its own init runs and versionFoo is not needed: VERSION =
    // 1.2.3 has to be split into its parts before the names are made.
    MakefileGenerator *generator
        = bind<UnixMakefileGenerator>("TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\n");
    const Expected expected[] = {
        { "TARGET", "libfoo.so.1.2.3" },
        { "TARGET_x", "libfoo.so.1" },
        { "TARGET_x.y", "libfoo.so.1.2" },
        { "TARGETA", "libfoo.a" },
        { "VORN_LFLAGS_SONAME", "-Wl,-soname,libfoo.so.1" },
        { "LIB_TARGET", "libfoo.so.1.2.3" },
    };
    for (const Expected &e : expected)
        EXPECT_EQ(value(generator, e.name), e.value) << e.name;
    const std::string lflags = value(generator, "VORN_LFLAGS");
    // The "|" inside the searched text requires -shared and the completed soname flag to be
    // separate, neighbouring values in this order, while other link flags may stand before or
    // after them.
    EXPECT_NE(lflags.find("-shared|-Wl,-soname,libfoo.so.1"), std::string::npos) << lflags;
    EXPECT_NE(value(generator, "VORN_CXXFLAGS").find("-fPIC"), std::string::npos);
}

TEST_F(TargetNamesTest, SonameDirectory)
{
    // Has to be set before the first bind, because target.path is expanded while the names are
    // made. The last argument overwrites a value inherited from the environment.
    setenv("TARGETNAMES_PREFIX", "/opt/env", 1);
    const char lib[] = "TEMPLATE = lib\nVORN_LIB_FLAG = 1\n";
    // With absolute_library_soname the folder is target.path, provided that INSTALLS names target;
    // otherwise it is VORN_SONAME_PREFIX, and without that the bare file name is used. The path is
    // expanded and tidied, so $(TARGETNAMES_PREFIX)/lib/../lib64 becomes /opt/env/lib64, and a
    // path that already ends in a slash does not get a second one. Only the first value of
    // VORN_LFLAGS_SONAME is completed.
    const struct
    {
        const char *what;
        const char *project;
        const char *soname;
    } cases[] = {
        { "installed target path",
            "CONFIG += absolute_library_soname\nINSTALLS = target\n"
            "target.path = $(TARGETNAMES_PREFIX)/lib/../lib64\n",
            "-Wl,-soname,/opt/env/lib64/libfoo.so.1" },
        { "installed target path, separator kept",
            "CONFIG += absolute_library_soname\n"
            "INSTALLS = target\ntarget.path = /usr/lib/\n",
            "-Wl,-soname,/usr/lib/libfoo.so.1" },
        { "no target install set: the prefix",
            "CONFIG += absolute_library_soname\nINSTALLS = docs\ntarget.path = /usr/lib\n"
            "VORN_SONAME_PREFIX = /opt//x/./y\n",
            "-Wl,-soname,/opt/x/y/libfoo.so.1" },
        { "no target install set, no prefix",
            "CONFIG += absolute_library_soname\ntarget.path = /usr/lib\n",
            "-Wl,-soname,libfoo.so.1" },
        // A prefix is not environment-expanded and a loader word not path-fixed.
        { "prefix with a reference", "VORN_SONAME_PREFIX = $(TARGETNAMES_PREFIX)\n",
            "-Wl,-soname,$(TARGETNAMES_PREFIX)/libfoo.so.1" },
        { "loader word", "VORN_SONAME_PREFIX = @rpath/../x\n",
            "-Wl,-soname,@rpath/../x/libfoo.so.1" },
        { "blank in the name", "TARGET = \"my foo\"\n", "-Wl,-soname,libmy\\ foo.so.1" },
        { "no soname flag", "VORN_LFLAGS_SONAME =\n", "" },
        { "later values untouched", "VORN_LFLAGS_SONAME += -extra\n",
            "-Wl,-soname,libfoo.so.1|-extra" },
    };
    int n = 0;
    for (const auto &c : cases) {
        // The case comes last so that its TARGET or soname flag replaces the earlier one. The
        // std::string at the front is needed because two character arrays cannot be added.
        MakefileGenerator *generator = bind<TargetNamesGenerator>(
            std::string(versionFoo) + lib + c.project, "p" + std::to_string(++n) + ".pro");
        EXPECT_EQ(value(generator, "VORN_LFLAGS_SONAME"), c.soname) << c.what;
    }
    // The environment belongs to the whole process, so later tests would still see the variable. A
    // failed EXPECT does not leave the function, so this line is reached even then.
    unsetenv("TARGETNAMES_PREFIX");
}

// The flags each template adds after what the spec and the features gave.
TEST_F(TargetNamesTest, Flags)
{
    // Every variable gets a word of its own, so the result shows which ones were used and in what
    // order. The short soname flag replaces the spec's.
    const char flags[]
        = "VORN_CFLAGS =\nVORN_CXXFLAGS =\nVORN_LFLAGS =\n"
          "VORN_CFLAGS_APP = capp\nVORN_CXXFLAGS_APP = cxxapp\nVORN_LFLAGS_APP = lapp\n"
          "VORN_CFLAGS_SHLIB = cso\nVORN_CXXFLAGS_SHLIB = cxxso\nVORN_LFLAGS_SHLIB = lso\n"
          "VORN_CFLAGS_PLUGIN = cplug\nVORN_CXXFLAGS_PLUGIN = cxxplug\n"
          "VORN_LFLAGS_PLUGIN = lplug\nVORN_LFLAGS_SONAME = -soname=\n";
    // The compatibility version defaults to the first two version parts, 1.2, unless
    // COMPAT_VERSION is given, while the current version has all three, 1.2.3; both stand before
    // the soname. A plugin takes its own link flags instead of the shared library's, but compile
    // flags of both kinds unless plugin_no_share_shlib_cflags is set, and it gets a soname only
    // with plugin_with_soname.
    const struct
    {
        const char *what;
        const char *project;
        // Goes into includeDepFiles. When it is true, gcc_MD_depends adds -MMD, which leaves
        // system headers out of the dependency file, or -MD if VORN_CFLAGS_ISYSTEM is empty.
        bool writesDeps;
        const char *cflags;
        const char *cxxflags;
        const char *lflags;
    } cases[] = {
        { "application", "TEMPLATE = app\nVORN_APP_FLAG = 1\n", false, "capp", "cxxapp", "lapp" },
        { "aux", "TEMPLATE = aux\n", false, "capp", "cxxapp", "lapp" },
        { "shared library", "TEMPLATE = lib\nVORN_LIB_FLAG = 1\n", false, "cso", "cxxso",
            "lso|-soname=libfoo.so.1" },
        { "shared library with version flags",
            "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nVORN_LFLAGS_COMPAT_VERSION = -compat=\n"
            "VORN_LFLAGS_VERSION = -current=\n",
            false, "cso", "cxxso", "lso|-compat=1.2|-current=1.2.3|-soname=libfoo.so.1" },
        { "given compatibility version",
            "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nVORN_LFLAGS_COMPAT_VERSION = -compat=\n"
            "COMPAT_VERSION = 4.5\n",
            false, "cso", "cxxso", "lso|-compat=4.5|-soname=libfoo.so.1" },
        { "plugin", "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nCONFIG += plugin\n", false, "cso|cplug",
            "cxxso|cxxplug", "lplug" },
        { "plugin with soname",
            "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nCONFIG += plugin plugin_with_soname\n", false,
            "cso|cplug", "cxxso|cxxplug", "lplug|-soname=libfoo.so" },
        { "plugin without shared-library compile flags",
            "TEMPLATE = lib\nVORN_LIB_FLAG = 1\nCONFIG += plugin plugin_no_share_shlib_cflags\n",
            false, "cplug", "cxxplug", "lplug" },
        { "static library", "TEMPLATE = lib\nCONFIG += staticlib\n", false, "", "", "" },
        { "dependency files, no system include flag",
            "TEMPLATE = aux\nCONFIG += gcc_MD_depends\nVORN_CFLAGS_ISYSTEM =\n", true, "capp|-MD",
            "cxxapp|-MD", "lapp" },
        { "dependency files", "TEMPLATE = aux\nCONFIG += gcc_MD_depends\n", true, "capp|-MMD",
            "cxxapp|-MMD", "lapp" },
        { "gcc_MD_depends without compiler-written dependencies",
            "TEMPLATE = aux\nCONFIG += gcc_MD_depends\n", false, "capp", "cxxapp", "lapp" },
    };
    int n = 0;
    for (const auto &c : cases) {
        // Must precede bind, which runs init and reads the flag there; setting it afterwards would
        // affect only the next case.
        TargetNamesGenerator::writesDeps = c.writesDeps;
        // Keeps the derived pointer type, since appendedFlags is not a member of the base class.
        TargetNamesGenerator *generator = bind<TargetNamesGenerator>(
            std::string(versionFoo) + flags + c.project, "p" + std::to_string(++n) + ".pro");
        EXPECT_EQ(generator->appendedFlags(0), c.cflags) << c.what;
        EXPECT_EQ(generator->appendedFlags(1), c.cxxflags) << c.what;
        EXPECT_EQ(generator->appendedFlags(2), c.lflags) << c.what;
    }
    // The flag outlives this test, and a generator bound later would otherwise start with the
    // value of the last case.
    TargetNamesGenerator::writesDeps = false;
}

} // namespace
