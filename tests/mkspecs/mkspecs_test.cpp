// The shipped spec and feature folder "mkspecs": what "vorn -E" shows for
// typical projects when linux-g++ is found with no option and no environment,
// from the build tree and from an installed copy, and when -spec names the
// source tree's linux-g++; and how a missing spec, a spec without
// spec_pre.prf and a spec without MAKEFILE_GENERATOR fail. Every case runs the
// real program in a fresh sandbox.
#include "../corelib/io/fstestutil.h"
#include "../vorn/vornprogram.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

namespace {

const std::string sourceMkspecs = VORN_SOURCE_DIR "/mkspecs";

// The variables of an "-E" dump: name to the text after " = " (empty for "NAME =").
std::map<std::string, std::string> dumpValues(const std::string &dump)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find(" =");
        if (equals == std::string::npos)
            continue;
        values[line.substr(0, equals)] = equals + 3 <= line.size() ? line.substr(equals + 3) : "";
    }
    return values;
}

// One expected variable; a null value means the variable must not be set.
struct Expected
{
    const char *name;
    const char *value;
};

void expectValues(const std::map<std::string, std::string> &values,
    const std::vector<Expected> &expected, const std::string &where)
{
    for (const Expected &e : expected) {
        const auto it = values.find(e.name);
        if (!e.value) {
            EXPECT_TRUE(it == values.end()) << where << ": " << e.name << " = " << it->second;
            continue;
        }
        ASSERT_TRUE(it != values.end()) << where << ": " << e.name << " is not set";
        EXPECT_EQ(it->second, e.value) << where << ": " << e.name;
    }
}

// What the spec itself gives every project, whatever CONFIG holds.
const std::vector<Expected> specValues = {
    { "MAKEFILE_GENERATOR", "UNIX" },
    { "VORN_PLATFORM", "linux unix" },
    { "VORN_DIR_SEP", "/" },
    { "VORN_EXT_CPP", ".cpp .cc .cxx" },
    { "VORN_EXT_C", ".c" },
    { "VORN_EXT_H", ".h .hpp .hh .hxx" },
    { "VORN_EXT_OBJ", ".o" },
    { "VORN_EXT_PRL", ".prl" },
    { "VORN_EXT_LIBTOOL", ".la" },
    { "VORN_EXT_PKGCONFIG", ".pc" },
    { "VORN_EXT_UI", ".ui" },
    { "VORN_EXT_LEX", ".l" },
    { "VORN_EXT_YACC", ".y" },
    { "VORN_EXT_OBJC", ".m" },
    { "VORN_EXT_OBJCXX", ".mm" },
    { "VORN_EXT_CPP_REFLC", ".reflc" },
    { "VORN_H_MOD_REFLC", "reflc_" },
    { "VORN_MOD_LEX", "lex_" },
    { "VORN_CC", "gcc" },
    { "VORN_CXX", "g++" },
    { "VORN_LINK", "g++" },
    { "VORN_AR", "ar cqs" },
    { "VORN_STRIP", "strip" },
    { "VORN_CFLAGS_SHLIB", "-fPIC" },
    { "VORN_CXXFLAGS_SHLIB", "-fPIC" },
    { "VORN_LFLAGS_SHLIB", "-shared" },
    { "VORN_LFLAGS_PLUGIN", "-shared" },
    { "VORN_LFLAGS_SONAME", "-Wl,-soname," },
    { "VORN_LFLAGS_RPATH", "-Wl,-rpath," },
    { "VORN_REL_RPATH_BASE", "$ORIGIN" },
    { "VORN_PREFIX_SHLIB", "lib" },
    { "VORN_PREFIX_STATICLIB", "lib" },
    { "VORN_EXTENSION_SHLIB", "so" },
    { "VORN_EXTENSION_STATICLIB", "a" },
    { "VORN_DEL_FILE", "rm -f" },
    { "VORN_MOVE", "mv -f" },
    { "VORN_COPY", "cp -f" },
    { "VORN_INSTALL_FILE", "install -m 644 -p" },
    { "VORN_INSTALL_PROGRAM", "install -m 755 -p" },
    { "VORN_SYMBOLIC_LINK", "ln -f -s" },
    { "VORN_CHK_DIR_EXISTS", "test -d" },
    { "VORN_MKDIR", "mkdir -p" },
    { "VORN_STREAM_EDITOR", "sed" },
    { "VORN_TAR", "tar -cf" },
    { "VORN_GZIP", "gzip -9f" },
    { "VORN_PCH_OUTPUT_EXT", ".gch" },
    { "VORN_CXXFLAGS_PRECOMPILE", "-x c++-header -c ${VORN_PCH_INPUT} -o ${VORN_PCH_OUTPUT}" },
    { "VORN_CXXFLAGS_USE_PRECOMPILE", "-include ${VORN_PCH_OUTPUT_BASE}" },
    // The generators' own defaults are right for this spec; a value here
    // would replace them (VORN_MKDIR_CMD would drop the check-exists pair).
    { "VORN_MKDIR_CMD", nullptr },
    { "VORN_CHK_EXISTS", nullptr },
    { "VORN_CC_O_FLAG", nullptr },
    { "VORN_LINK_O_FLAG", nullptr },
    { "VORN_RUN_CC", nullptr },
    { "VORN_RUN_CXX", nullptr },
};

const char releaseConfig[] = "release warn_on link_prl depend_includepath linux unix gcc";
const char debugConfig[] = "warn_on link_prl depend_includepath linux unix gcc";

struct ProjectCase
{
    const char *name;
    const char *project;
    std::vector<std::string> args;
    std::vector<Expected> expected;
};

const std::string rel = releaseConfig;
const std::string dbg = debugConfig;

// The CONFIG strings below outlive the table: they are built once from the two
// prefixes above.
const std::string appConfig = rel;
const std::string staticConfig = rel + " staticlib static";
const std::string sharedConfig = rel + " shared dll";
const std::string debugOnlyConfig = dbg + " debug";
const std::string bothConfig = rel + " debug_and_release";
const std::string passConfig = dbg + " debug_and_release debug Debug build_pass";
const std::string variantsConfig = rel + " warn_off thread exceptions_off c++11 c++17 c99";

const std::vector<ProjectCase> &projectCases()
{
    static const std::vector<ProjectCase> cases = {
        { "app", "SOURCES = main.cpp\n", {},
            { { "TEMPLATE", "app" }, { "CONFIG", appConfig.c_str() },
                { "VORN_CFLAGS", "-pipe -O2 -Wall -Wextra" },
                { "VORN_CXXFLAGS", "-pipe -O2 -Wall -Wextra" }, { "VORN_LFLAGS", "" },
                { "VORN_LFLAGS_THREAD", "" }, { "BUILDS", nullptr } } },
        { "static library", "TEMPLATE = lib\nCONFIG += staticlib\n", {},
            { { "TEMPLATE", "lib" }, { "CONFIG", staticConfig.c_str() },
                { "VORN_CXXFLAGS", "-pipe -O2 -Wall -Wextra" } } },
        // "static" and "shared" both given: the later one decides.
        { "shared library", "TEMPLATE = lib\nVERSION = 1.2.3\nCONFIG += static shared\n", {},
            { { "TEMPLATE", "lib" }, { "VERSION", "1.2.3" }, { "CONFIG", sharedConfig.c_str() },
                { "VORN_CXXFLAGS", "-pipe -O2 -Wall -Wextra" } } },
        { "debug", "CONFIG += debug\n", {},
            { { "CONFIG", debugOnlyConfig.c_str() }, { "VORN_CFLAGS", "-pipe -g -Wall -Wextra" },
                { "VORN_CXXFLAGS", "-pipe -g -Wall -Wextra" } } },
        { "debug_and_release", "CONFIG += debug_and_release\n", {},
            { { "CONFIG", bothConfig.c_str() }, { "VORN_CXXFLAGS", "-pipe -O2 -Wall -Wextra" },
                { "BUILDS", "Release Debug" }, { "Debug.CONFIG", "debug" },
                { "Debug.name", "Debug" }, { "Debug.target", "debug" },
                { "Release.CONFIG", "release" }, { "Release.name", "Release" },
                { "Release.target", "release" }, { "OBJECTS_DIR", nullptr } } },
        // The Debug pass as the build-pass reader evaluates it: the pass's
        // configurations come after the project.
        { "debug pass", "CONFIG += debug_and_release\nOBJECTS_DIR = obj/\n",
            { "-after", "-config", "debug", "-config", "Debug", "-config", "build_pass" },
            { { "CONFIG", passConfig.c_str() }, { "VORN_CXXFLAGS", "-pipe -g -Wall -Wextra" },
                { "OBJECTS_DIR", "obj/debug" }, { "DESTDIR", "debug" }, { "BUILDS", nullptr },
                { "pass_dir", nullptr } } },
        { "flag variants", "CONFIG += warn_off thread exceptions_off c++11 c++17 c99\n", {},
            { { "CONFIG", variantsConfig.c_str() },
                { "VORN_CFLAGS", "-pipe -O2 -w -pthread -std=c99" },
                { "VORN_CXXFLAGS", "-pipe -O2 -w -pthread -fno-exceptions -std=c++17" },
                { "VORN_LFLAGS", "-pthread" }, { "VORN_LFLAGS_THREAD", "-pthread" } } },
    };
    return cases;
}

// Runs every project case with the program and the extra arguments, and checks
// that the spec and the four features came from the given mkspecs folder.
void checkProjects(const VornSandbox &sandbox, const std::string &program,
    const std::vector<std::string> &specArgs, const std::string &mkspecs)
{
    for (const ProjectCase &c : projectCases()) {
        sandbox.write("p.pro", c.project);
        std::vector<std::string> args = { "-E" };
        args.insert(args.end(), specArgs.begin(), specArgs.end());
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("p.pro");
        const VornRun run = sandbox.run(args, {}, "", program);
        const std::string where = mkspecs + ", " + c.name;
        ASSERT_EQ(run.exitCode, 0) << where << "\n" << run.err;
        EXPECT_EQ(run.err, "") << where;
        const std::map<std::string, std::string> values = dumpValues(run.out);
        expectValues(values, c.expected, where);
        expectValues(values, specValues, where);
        EXPECT_EQ(values.at("VORNSPEC"), dumpedWord(mkspecs + "/linux-g++")) << where;
        const std::string features = mkspecs + "/features/";
        EXPECT_EQ(values.at("VORN_INTERNAL_INCLUDED_FEATURES"),
            dumpedWord(features + "spec_pre.prf") + " " + dumpedWord(features + "spec_post.prf")
                + " " + dumpedWord(features + "default_pre.prf") + " "
                + dumpedWord(features + "default_post.prf"))
            << where;
    }
}

// Runs a host command (never through the target's emulator); its exit code.
int runHostCommand(const std::vector<std::string> &args)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        for (const std::string &arg : args)
            argv.push_back(strdup(arg.c_str()));
        argv.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string buildDirectory()
{
    const std::string program = VORN_PROGRAM;
    const std::string bin = program.substr(0, program.rfind('/'));
    return bin.substr(0, bin.rfind('/'));
}

TEST(Mkspecs, FoundFromTheBuildTree)
{
    VornSandbox sandbox;
    checkProjects(sandbox, VORN_PROGRAM, {}, buildDirectory() + "/share/vorn/mkspecs");
}

TEST(Mkspecs, NamedInTheSourceTree)
{
    VornSandbox sandbox;
    checkProjects(sandbox, VORN_PROGRAM, { "-spec", sourceMkspecs + "/linux-g++" }, sourceMkspecs);
}

// The only case that installs: concurrent installs of one build tree would
// share its install manifest.
TEST(Mkspecs, FoundFromAnInstalledCopy)
{
    // cmake --install writes its manifest into the build directory, which a user
    // other than the builder (the suite's run as nobody) may not write.
    if (access(buildDirectory().c_str(), W_OK) != 0)
        GTEST_SKIP() << "cmake --install cannot write into " << buildDirectory();
    VornSandbox sandbox;
    const std::string prefix = sandbox.root + "/prefix";
    ASSERT_EQ(
        runHostCommand({ VORN_CMAKE_COMMAND, "--install", buildDirectory(), "--prefix", prefix }),
        0);
    checkProjects(sandbox, prefix + "/bin/vorn", {}, prefix + "/share/vorn/mkspecs");

    // The manual page is installed with the program, as it stands in the sources.
    const std::string manual = fstest::readFile(prefix + "/share/man/man1/vorn.1");
    EXPECT_FALSE(manual.empty());
    EXPECT_EQ(manual, fstest::readFile(VORN_SOURCE_DIR "/docs/vorn.1"));
}

// A copy of the program in the sandbox finds no mkspecs folder beside itself, so
// only the folder a case writes is seen. (A symbolic link would not do: the
// program finds its installation through it.)
TEST(Mkspecs, SpecFailures)
{
    VornSandbox sandbox;
    ::mkdir((sandbox.root + "/bin").c_str(), 0755);
    const std::string lonely = sandbox.root + "/bin/vorn";
    {
        std::ifstream original(VORN_PROGRAM, std::ios::binary);
        std::ofstream copy(lonely, std::ios::binary);
        copy << original.rdbuf();
        ASSERT_TRUE(original.good() && copy.good());
    }
    ASSERT_EQ(::chmod(lonely.c_str(), 0755), 0);
    sandbox.write("p.pro", "SOURCES = main.cpp\n");
    sandbox.write("bare/vorn.conf", "MAKEFILE_GENERATOR = UNIX\n");
    // Beside the shipped features (found through the build tree's folder), a
    // spec that names no generator.
    sandbox.write("mkspecs/nogen/vorn.conf", "VORN_PLATFORM = unix\n");

    // A spec not found is told with the folders searched, in their order: those
    // of VORNPATH first, then the installation's.
    const std::string built = VORN_PROGRAM;
    const std::string installed = built.substr(0, built.rfind("/bin/")) + "/share/vorn/mkspecs";
    const struct
    {
        const char *name;
        std::string program;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        { "missing spec", VORN_PROGRAM, { "-spec", "nospec" },
            "Could not find vorn spec 'nospec' (looked in " + sandbox.dir + "/first/mkspecs, "
                + sandbox.dir + "/second/mkspecs, " + installed
                + ").\nError processing project file: p.pro\n" },
        { "no spec_pre.prf", lonely, { "-spec", sandbox.dir + "/bare" },
            "Cannot find feature spec_pre.prf\nError processing project file: p.pro\n" },
        { "no default spec", lonely, {},
            "Could not find vorn spec 'linux-g++' (looked in " + sandbox.dir + "/first/mkspecs, "
                + sandbox.dir + "/second/mkspecs, " + sandbox.root
                + "/share/vorn/mkspecs).\nError processing project file: p.pro\n" },
        { "no MAKEFILE_GENERATOR", VORN_PROGRAM, { "-spec", sandbox.dir + "/mkspecs/nogen" },
            "Project ERROR: The spec " + sandbox.dir
                + "/mkspecs/nogen does not set MAKEFILE_GENERATOR.\n"
                  "Error processing project file: p.pro\n" },
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = { "-E" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("p.pro");
        const VornRun run = sandbox.run(args,
            { { "VORNPATH", sandbox.dir + "/first:" + sandbox.dir + "/second" } }, "", c.program);
        EXPECT_EQ(run.exitCode, 3) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

} // namespace

// The Windows specs give what their generators cannot do without: the
// generator, a backslash separator, the compile commands and the file names.
TEST(Mkspecs, WindowsSpecs)
{
    VornSandbox sandbox;
    sandbox.write("p.pro", "TEMPLATE = lib\n");
    const struct
    {
        const char *spec;
        std::vector<Expected> expected;
    } cases[] = {
        { "win32-g++",
            { { "MAKEFILE_GENERATOR", "MINGW" }, { "VORN_PLATFORM", "win32" },
                { "CONFIG",
                    "release warn_on link_prl depend_includepath windows win32 gcc shared dll" },
                { "VORN_DIR_SEP", "\\\\" }, { "VORN_CC", "gcc" }, { "VORN_CXX", "g++" },
                { "VORN_LINK", "g++" }, { "VORN_LIB", "ar -rc" }, { "VORN_RC", "windres" },
                { "VORN_RUN_CC", "$(CC) -c $(CFLAGS) $(INCPATH) -o $obj $src" },
                { "VORN_RUN_CXX_IMP", "$(CXX) -c $(CXXFLAGS) $(INCPATH) -o $@ $<" },
                { "VORN_EXT_OBJ", ".o" }, { "VORN_EXT_RES", "_res.o" }, { "VORN_PREFIX_SHLIB", "" },
                { "VORN_PREFIX_STATICLIB", "lib" }, { "VORN_EXTENSION_SHLIB", "dll" },
                { "VORN_EXTENSION_STATICLIB", "a" }, { "VORN_LFLAGS_SHLIB", "-shared" },
                { "VORN_LFLAGS_PLUGIN", "-shared" }, { "VORN_CFLAGS_SHLIB", "" },
                { "VORN_LINK_OBJECT_MAX", "10" }, { "VORN_LINK_OBJECT_SCRIPT", "object_script" },
                { "VORN_DEL_FILE", "del" }, { "VORN_COPY_DIR", "xcopy /s /q /y /i" },
                { "VORN_CHK_DIR_EXISTS", "if not exist" }, { "VORN_SHELL_NULL_DEVICE", "NUL" },
                { "VORN_MKDIR_CMD", nullptr } } },
        { "win32-msvc",
            { { "MAKEFILE_GENERATOR", "MSBUILD" }, { "MSVC_VER", "14.0" },
                { "CONFIG",
                    "release warn_on link_prl depend_includepath windows embed_manifest_exe "
                    "embed_manifest_dll exceptions win32 msvc shared dll" },
                { "VCPROJ_EXTENSION", ".vcxproj" }, { "VCSOLUTION_EXTENSION", ".sln" },
                { "VORN_TARGET.arch", "x86_64" }, { "VORN_DIR_SEP", "\\\\" }, { "VORN_CC", "cl" },
                { "VORN_LINK", "link" }, { "VORN_LIB", "lib /NOLOGO" }, { "VORN_RC", "rc" },
                { "VORN_CC_O_FLAG", "-Fo" },
                { "VORN_RUN_CC", "$(CC) -c $(CFLAGS) $(INCPATH) -Fo$obj $src" },
                { "VORN_RUN_CXX_IMP_BATCH", "$(CXX) -c $(CXXFLAGS) $(INCPATH) -Fo$@ @<<" },
                { "VORN_EXT_OBJ", ".obj" }, { "VORN_EXT_RES", ".res" },
                { "VORN_EXTENSION_SHLIB", "dll" }, { "VORN_EXTENSION_STATICLIB", "lib" },
                { "VORN_PREFIX_STATICLIB", "" }, { "VORN_LFLAGS_SHLIB", "/DLL" },
                { "VORN_CFLAGS", "-nologo -Zc:wchar_t -O2 -MD -W3" },
                // C++ exceptions are on, as the standard library's headers expect.
                { "VORN_CXXFLAGS", "-nologo -Zc:wchar_t -O2 -MD -W3 -EHsc" },
                // The NMake makefile of a library is a single build.
                { "BUILDS", nullptr }, { "VORN_LFLAGS", "/NOLOGO /DYNAMICBASE /NXCOMPAT" },
                { "VORN_LINK_O_FLAG", nullptr } } },
    };
    for (const auto &c : cases) {
        const VornRun run = sandbox.run({ "-E", "-spec", sourceMkspecs + "/" + c.spec, "p.pro" });
        ASSERT_EQ(run.exitCode, 0) << c.spec << "\n" << run.err;
        expectValues(dumpValues(run.out), c.expected, c.spec);
    }
}

// The Visual Studio templates of win32-msvc carry a Debug and a Release
// configuration by default, the two their solution lists; the NMake makefiles of
// app and lib stay single builds unless the project asks for both.
TEST(Mkspecs, VisualStudioTemplatesBuildDebugAndRelease)
{
    VornSandbox sandbox;
    const char *const both = "Release Debug";
    const struct
    {
        std::vector<std::string> options;
        const char *project;
        const char *builds; // null: no build passes
    } cases[] = {
        { {}, "TEMPLATE = app\n", nullptr },
        { {}, "TEMPLATE = lib\nCONFIG += debug_and_release\n", both },
        { {}, "TEMPLATE = vcapp\n", both },
        { {}, "TEMPLATE = vclib\nCONFIG += debug\n", "Debug Release" },
        { {}, "TEMPLATE = vcapp\nVORN_VC_DEFAULT_CONFIG =\n", nullptr },
        { { "-tp", "vc" }, "TEMPLATE = lib\n", both },
        { { "-tp", "vc" }, "TEMPLATE = app\nCONFIG -= debug_and_release\n", nullptr },
        { { "-t", "vcapp" }, "CONFIG -= debug_and_release\n", nullptr },
        // A solution is no build of its own.
        { { "-tp", "vc" }, "TEMPLATE = subdirs\n", nullptr },
        { {}, "TEMPLATE = vcsubdirs\n", nullptr },
    };
    for (const auto &c : cases) {
        std::string where = c.project;
        for (const std::string &option : c.options)
            where += " " + option;
        sandbox.write("p.pro", c.project);
        std::vector<std::string> args = { "-E", "-spec", sourceMkspecs + "/win32-msvc" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("p.pro");
        const VornRun run = sandbox.run(args);
        ASSERT_EQ(run.exitCode, 0) << where << "\n" << run.err;
        const std::map<std::string, std::string> values = dumpValues(run.out);
        expectValues(values, { { "BUILDS", c.builds } }, where);
        const std::string config = values.count("CONFIG") ? values.at("CONFIG") : "";
        EXPECT_EQ(config.find("debug_and_release") != std::string::npos, c.builds != nullptr)
            << where << ": " << config;
    }
}
