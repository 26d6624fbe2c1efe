// Generator initialisation from fixture projects: the template step, the output
// directories, the project defaults (languages, command templates, output flags,
// system include directories, include paths, distclean files) and the order of
// extra compilers.
#include "generatortesttools.h"

#include "../childprocess.h"

#include <sys/stat.h>

namespace {

// A missing path and a plain file both give false, so a true result proves more than
// sandbox.exists() would.
bool isDirectory(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// --- The template step of the makefile generators' init ---

// A generator whose init is the template step alone.
class TemplateStepGenerator : public MakefileGenerator
{
public:
    // Keeps the step's return value, since nothing is left to look at once binding has run init;
    // the test reads it from goesOn afterwards.
    void init() override { goesOn = initTemplateFlag(); }
    // Starts as false, so the rows that expect true also prove that init ran.
    bool goesOn = false;
};

TEST_F(GeneratorTest, TemplateStepFlagsAppsAndLibrariesAndEndsSubdirsSetUp)
{
    const struct
    {
        const char *project;
        const char *appFlag, *libFlag, *makefile;
        // False only for the subdirs rows: their template step finishes the set-up itself and also
        // settles MAKEFILE, with "Makefile" as the default when the project names none.
        bool goesOn;
    } cases[] = {
        { "TEMPLATE = app\n", "1", "", "", true },
        { "TEMPLATE = lib\n", "", "1", "", true },
        // Only the first value counts.
        { "TEMPLATE = lib app\n", "", "1", "", true },
        { "TEMPLATE = aux\n", "", "", "", true },
        { "", "", "", "", true },
        { "TEMPLATE = subdirs\n", "", "", "Makefile", false },
        { "TEMPLATE = subdirs\nMAKEFILE = Sub.mk\n", "", "", "Sub.mk", false },
    };
    for (const auto &c : cases) {
        // The second argument turns file system access off; the template step works on variables
        // alone.
        TemplateStepGenerator *generator = bind<TemplateStepGenerator>(c.project, true);
        EXPECT_EQ(generator->goesOn, c.goesOn) << c.project;
        EXPECT_EQ(var(generator, "VORN_APP_FLAG"), c.appFlag) << c.project;
        EXPECT_EQ(var(generator, "VORN_LIB_FLAG"), c.libFlag) << c.project;
        EXPECT_EQ(var(generator, "MAKEFILE"), c.makefile) << c.project;
    }
}

// --- Output directories ---

TEST_F(GeneratorTest, ObjectDirectoryGivesThePrecompiledDirectoryAndIsMadeOnce)
{
    // Only OBJECTS_DIR is given. PRECOMPILED_DIR takes its value over, and both end in a slash so
    // that file names can be appended directly.
    TestGenerator *generator = bind<>("TARGET = t\nOBJECTS_DIR = obj\n");
    EXPECT_EQ(var(generator, "OBJECTS_DIR"), "obj/");
    EXPECT_EQ(var(generator, "PRECOMPILED_DIR"), "obj/");
    EXPECT_TRUE(isDirectory(path("obj")));
    // Every directory variable exists afterwards, the empty ones too.
    EXPECT_TRUE(generator->boundProject()->variables().contains(ProKey("SUBLIBS_DIR")));
    // Asks for the key itself, because the text of an absent variable and of an empty one would
    // look the same.
    EXPECT_TRUE(
        generator->boundProject()->variables().contains(ProKey("VORN_ABSOLUTE_SOURCE_PATH")));
}

TEST_F(GeneratorTest, OnlyTheFirstValueOfADirectoryVariableIsFixed)
{
    // The first value is cleaned and gets its slash: "./o/../obj" becomes "obj/". The second,
    // "keep/../as/written", passes through untouched, although cleaning would have shortened it to
    // "as/written".
    TestGenerator *generator = bind<>("TARGET = t\nOBJECTS_DIR = ./o/../obj keep/../as/written\n"
                                      "PRECOMPILED_DIR = pch second\nDLLDESTDIR = dll\n");
    EXPECT_EQ(var(generator, "OBJECTS_DIR"), "obj/ keep/../as/written");
    EXPECT_EQ(var(generator, "PRECOMPILED_DIR"), "pch/ second");
    EXPECT_EQ(var(generator, "DLLDESTDIR"), "dll/");
    EXPECT_TRUE(isDirectory(path("pch")));
    EXPECT_TRUE(isDirectory(path("dll")));
    // A further value is neither rewritten nor made into a directory.
    EXPECT_FALSE(sandbox.exists("second"));
}

TEST_F(GeneratorTest, DirectoriesAreMadeRelativeToTheProjectInAShadowBuild)
{
    // The first argument is the project's directory and the second the output directory; with one
    // argument both are the same.
    enter("src", "build");
    sandbox.makeDirs("build");
    // The values stay relative and are resolved from the build directory: "obj" is made as
    // build/obj, and "../bin" as bin beside src and build.
    TestGenerator *generator = bind<>("TARGET = t\nOBJECTS_DIR = obj\nDESTDIR = ../bin\n");
    EXPECT_EQ(var(generator, "OBJECTS_DIR"), "obj/");
    EXPECT_EQ(var(generator, "DESTDIR"), "../bin/");
    EXPECT_TRUE(isDirectory(path("build/obj")));
    EXPECT_TRUE(isDirectory(path("bin")));
    // This is the check that tells the two bases apart, since "../bin" names the same directory
    // from src as from build.
    EXPECT_FALSE(sandbox.exists("src/obj"));
}

TEST_F(GeneratorTest, NoDirectoriesForSubdirsOrWithoutFileSystemAccess)
{
    enter("p");
    // The value is still normalised to "../bin/" for a subdirs project; only making the directory
    // is left out.
    TestGenerator *subdirs = bind<>("TEMPLATE = subdirs\nDESTDIR = ../bin\n");
    EXPECT_EQ(var(subdirs, "DESTDIR"), "../bin/");
    EXPECT_FALSE(sandbox.exists("bin"));

    // Without file access the cleaning of text goes on, so "obj" gets its slash and "./x/../a.y"
    // becomes "a.y", but neither the object directory nor the compiler's output directory is made.
    TestGenerator *quiet = bind<>("TARGET = t\nOBJECTS_DIR = obj\n"
                                  "VORN_EXTRA_COMPILERS = gen\ngen.input = IN\n"
                                  "gen.output = gen/${VORN_FILE_BASE}.c\nIN = ./x/../a.y\n",
        true);
    EXPECT_EQ(var(quiet, "OBJECTS_DIR"), "obj/");
    EXPECT_EQ(var(quiet, "IN"), "a.y");
    EXPECT_FALSE(sandbox.exists("p/obj"));
    EXPECT_FALSE(sandbox.exists("p/gen"));

    // The counter-check: the same DESTDIR in an app project does make the directory, so its
    // absence above is not due to a wrong path. It has to come last, because it creates the bin
    // that the earlier check expects to be missing.
    TestGenerator *app = bind<>("TEMPLATE = app\nTARGET = t\nDESTDIR = ../bin\n");
    EXPECT_EQ(var(app, "DESTDIR"), "../bin/");
    EXPECT_TRUE(isDirectory(path("bin")));
}

TEST_F(GeneratorTest, DestDirThatIsTheOutputDirectoryIsDropped)
{
    // In a build inside the source tree "." is the output directory itself, and the whole key is
    // removed, not just its value.
    TestGenerator *inSource = bind<>("TARGET = t\nDESTDIR = .\n");
    EXPECT_FALSE(inSource->boundProject()->variables().contains(ProKey("DESTDIR")));

    // In a separate build directory the same value names the project's directory.
    enter("src", "build");
    sandbox.makeDirs("build");
    TestGenerator *shadow = bind<>("TARGET = t\nDESTDIR = .\n");
    EXPECT_EQ(var(shadow, "DESTDIR"), "./");
}

TEST_F(GeneratorTest, AbsoluteSourcePath)
{
    // A source path equal to the output directory is reduced to nothing, an empty one stays empty,
    // and a path elsewhere is kept.
    const struct
    {
        const char *assignment;
        const char *expected;
    } cases[] = {
        { "VORN_ABSOLUTE_SOURCE_PATH = $$OUT_PWD_T", "" },
        { "VORN_ABSOLUTE_SOURCE_PATH =", "" },
        { "VORN_ABSOLUTE_SOURCE_PATH = /elsewhere", "/elsewhere" },
    };
    for (const auto &c : cases) {
        // OUT_PWD_T is an ordinary variable of this test holding the sandbox directory. It is
        // defined ahead of the row's assignment, which expands it.
        TestGenerator *generator
            = bind<>("OUT_PWD_T = " + sandbox.dir + "\nTARGET = t\n" + c.assignment + "\n");
        EXPECT_EQ(var(generator, "VORN_ABSOLUTE_SOURCE_PATH"), c.expected) << c.assignment;
    }
}

TEST_F(GeneratorTest, AbsoluteSourcePathFromTheSourceRoot)
{
    // The directory of the cache file is the root of the build tree. The part of the output
    // directory below it, here "sub", is carried over to the source root, which gives src/sub.
    sandbox.write("build/.vorn.cache", "\n");
    sandbox.makeDirs("src/sub");
    enter("src/sub", "build/sub");
    sandbox.makeDirs("build/sub");
    const std::string text = "TARGET = t\nVORN_ABSOLUTE_SOURCE_ROOT = " + sandbox.dir + "/src\n";
    for (bool cacheOn : { true, false }) {
        // With cache files turned off there is no build root to measure from, so the same project
        // yields an empty path.
        globals.useCacheFiles = cacheOn;
        VornProject *project = read(text);
        // Set between reading and binding, because the generator looks at the cache path while it
        // is being bound.
        project->cachePath = fromStd(path("build/.vorn.cache"));
        TestGenerator *generator = bindTo<>(project);
        EXPECT_EQ(var(generator, "VORN_ABSOLUTE_SOURCE_PATH"), cacheOn ? path("src/sub") : "");
    }
    // A mapped directory that does not exist gives nothing.
    globals.useCacheFiles = true;
    // build/other exists but src/other does not, so only the mapped side is missing.
    sandbox.makeDirs("build/other");
    enter("src/sub", "build/other");
    VornProject *project = read(text);
    project->cachePath = fromStd(path("build/.vorn.cache"));
    EXPECT_EQ(var(bindTo<>(project), "VORN_ABSOLUTE_SOURCE_PATH"), "");

    // A build folder beside the cache's whose name only begins the same is not
    // below it: "build2/sub" maps to nothing, not to the bystander "src2/sub".
    sandbox.makeDirs("build2/sub");
    // The bystander has to exist; otherwise the rule about missing directories would give the
    // empty result by itself and hide a wrong match of "build" against "build2".
    sandbox.makeDirs("src2/sub");
    enter("src/sub", "build2/sub");
    project = read(text);
    project->cachePath = fromStd(path("build/.vorn.cache"));
    EXPECT_EQ(var(bindTo<>(project), "VORN_ABSOLUTE_SOURCE_PATH"), "");
}

TEST_F(GeneratorTest, ExtraCompilerInputsAndOutputDirectories)
{
    // One input lies in the source directory and one in the build directory, so both places have
    // to be searched for the names in IN.
    enter("src", "build");
    sandbox.makeDirs("build");
    sandbox.write("src/a.y", "");
    sandbox.write("build/b.y", "");
    TestGenerator *generator
        = bind<>("TARGET = t\n"
                 "VORN_EXTRA_COMPILERS = gen flat vars\n"
                 "gen.input = IN\ngen.output = gen/${VORN_FILE_BASE}.c\n"
                 "flat.input = IN\nflat.output = ${VORN_FILE_BASE}.d\n"
                 "vars.input = IN\nvars.output = ${BUILDDIR}/x/${VORN_FILE_BASE}.e\n"
                 "IN = ../src/./a.y b.y\n");
    // The inputs are relative to the output directory from now on.
    EXPECT_EQ(var(generator, "IN"), "../src/a.y b.y");
    // "gen" has a fixed directory part in its output, and that directory is made in the build
    // tree. The output of "flat" has no directory part and needs none.
    EXPECT_TRUE(isDirectory(path("build/gen")));
    // The output of "vars" begins with ${BUILDDIR}, a variable that is not resolved at this point,
    // so no directory is made for it.
    EXPECT_FALSE(sandbox.exists("build/x"));
    EXPECT_FALSE(sandbox.exists("src/gen"));
}

TEST_F(GeneratorTest, OutputDirectoryFailuresAndTrace)
{
    // A regular file where a parent directory is needed makes the creation fail for every user,
    // root included, which a permission bit would not.
    sandbox.write("plain", "x");
    std::string err = capturedStderr([&] { bind<>("TARGET = t\nOBJECTS_DIR = plain/obj\n"); });
    // One bad value warns twice, because PRECOMPILED_DIR inherits it from OBJECTS_DIR and is then
    // handled as a directory of its own.
    EXPECT_EQ(err,
        "WARNING: OBJECTS_DIR: Cannot access directory 'plain/obj'\n"
        "WARNING: PRECOMPILED_DIR: Cannot access directory 'plain/obj'\n");

    Option::debugLevel = 3;
    err = capturedStderr([&] { bind<>("TARGET = t\nOBJECTS_DIR = o/../obj\n"); });
    // The trace gives the value as written and the cleaned path, without the trailing slash that
    // the variable itself ends up with.
    EXPECT_NE(
        err.find("DEBUG 3: Fixed output_dir OBJECTS_DIR (o/../obj) into obj\n"), std::string::npos)
        << err;
}

// --- Project defaults ---

TEST_F(GeneratorTest, LanguagesAndOutputFlags)
{
    // The three assignments are treated differently: the language name and the list of built-in
    // compilers are overwritten, while the output flag of the project is kept.
    TestGenerator *generator
        = bind<>("TARGET = t\nVORN_LANGUAGE_CXX = other\nVORN_BUILTIN_COMPILERS = X\n"
                 "VORN_CC_O_FLAG = -Fo\n");
    EXPECT_EQ(var(generator, "VORN_BUILTIN_COMPILERS"), "C CXX");
    EXPECT_EQ(var(generator, "VORN_LANGUAGE_C"), "c");
    EXPECT_EQ(var(generator, "VORN_LANGUAGE_CXX"), "c++");
    EXPECT_EQ(var(generator, "VORN_LANGUAGE_OBJC"), "objective-c");
    EXPECT_EQ(var(generator, "VORN_LANGUAGE_OBJCXX"), "objective-c++");
    EXPECT_EQ(var(generator, "VORN_CC_O_FLAG"), "-Fo");
    // The default ends in a blank that belongs to the flag. Joining with a bar shows that it is
    // one value, since "-o" followed by an empty value would read "-o|".
    EXPECT_EQ(joined(generator->boundProject()->values(ProKey("VORN_LINK_O_FLAG")), "|"), "-o ");
}

TEST_F(GeneratorTest, EmptyTargetWarns)
{
    const std::string err = capturedStderr([&] { bind<>("CONFIG = x\n"); });
    EXPECT_EQ(err, "WARNING: TARGET is empty\n");
}

TEST_F(GeneratorTest, CommandTemplates)
{
    // The two templates go together. VORN_CHK_EXISTS counts only when the project also sets
    // VORN_MKDIR_CMD; alone it is ignored (second row), and VORN_MKDIR_CMD alone leaves the check
    // empty (third row).
    const struct
    {
        const char *separator;
        const char *project;
        const char *makeDir;
        // The check is an unfinished command: whoever uses it appends what should run when the
        // file is missing, as in "test -e f || touch f".
        const char *checkExists;
    } cases[] = {
        { "/", "", "test -d %1 || mkdir -p %1", "test -e %1 ||" },
        { "/", "VORN_CHK_EXISTS = mine %1", "test -d %1 || mkdir -p %1", "test -e %1 ||" },
        { "/", "VORN_MKDIR_CMD = md -p %1", "md -p %1", "" },
        { "/", "VORN_MKDIR_CMD = md %1\nVORN_CHK_EXISTS = ex %1 ||", "md %1", "ex %1 ||" },
        { "\\", "", "if not exist %1 mkdir %1 & if not exist %1 exit 1", "if not exist %1" },
    };
    for (const auto &c : cases) {
        // Has to be set before binding, which is when the built-in templates are chosen by the
        // separator.
        Option::dirSeparator = fromStd(c.separator);
        TestGenerator *generator = bind<>(std::string("TARGET = t\n") + c.project + "\n");
        EXPECT_EQ(toStd(generator->makeDirTemplate), c.makeDir) << c.project;
        EXPECT_EQ(toStd(generator->checkExistsTemplate), c.checkExists) << c.project;
    }
}

// The built-in Unix templates work in a real makefile run by make with dash as
// the shell, also when the directory and the file exist already.
TEST_F(GeneratorTest, BuiltInTemplatesRunUnderMake)
{
    TestGenerator *generator = bind<>("TARGET = t\n");
    // The second recipe line becomes "test -e gen/sub/flag || touch gen/sub/flag". It depends on
    // the first, because touch fails when gen/sub is missing.
    const std::string rule = "all:\n\t" + toStd(generator->makeDirCommand(fromStd("gen/sub"), true))
        + "\n\t@" + toStd(generator->checkExistsTemplate.arg(fromStd("gen/sub/flag")))
        + " touch gen/sub/flag\n";
    sandbox.write("Makefile.t", rule);
    // The first run creates the directory and the file; the second finds both, and must still exit
    // with 0.
    for (int run = 0; run < 2; ++run) {
        // A child process is needed because execlp replaces the process that calls it and chdir
        // would move the whole test program. The codes 126 and 127 tell a failed chdir from a
        // failed start of make.
        const childtest::Outcome outcome = childtest::runInChild([&] {
            if (chdir(sandbox.dir.c_str()) != 0)
                return 126;
            // SHELL is passed as an argument because make does not take it from the environment.
            // The cast gives the variadic call a terminator of pointer type.
            execlp("make", "make", "-s", "-f", "Makefile.t", "SHELL=/bin/dash", (char *)nullptr);
            return 127;
        });
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    }
    EXPECT_TRUE(sandbox.exists("gen/sub/flag"));
}

TEST_F(GeneratorTest, SystemIncludeDirectories)
{
    // The using-declaration makes the inherited method callable from the test.
    class Probe : public TestGenerator
    {
    public:
        using VornSourceFileInfo::inSystemIncludeDir;
    };
    Probe *generator = bind<Probe>("TARGET = t\nVORN_DEFAULT_INCDIRS = /usr/include /opt/inc\n");
    EXPECT_TRUE(generator->inSystemIncludeDir(fromStd("/opt/inc/x/y.h")));
    EXPECT_TRUE(generator->inSystemIncludeDir(fromStd("/usr/include/stdio.h")));
    // Shares only "/usr/" with a listed directory. A directory counts when the file lies below the
    // whole listed path.
    EXPECT_FALSE(generator->inSystemIncludeDir(fromStd("/usr/local/include/z.h")));
}

TEST_F(GeneratorTest, IncludePathAdditions)
{
    // The directory does not exist, so it stays absolute in the results and is easy to recognise
    // as the last entry.
    const std::string spec = "/no/such/spec";
    auto includes = [&](const std::string &text) {
        VornProject *project = read(text);
        // The spec directory has to be in place before binding, which appends it to INCLUDEPATH.
        project->specDir = fromStd(spec);
        return var(bindTo<>(project), "INCLUDEPATH");
    };
    sandbox.makeDirs("src");
    sandbox.makeDirs("build");
    enter("src");
    // Existing directories end up relative to the output directory.
    EXPECT_EQ(includes("TARGET = t\nINCLUDEPATH = /inc\n"), "/inc . " + spec);
    enter("src", "build");
    // In a shadow build the output directory "." and the project's directory "../src" are both
    // added, in this order. In the case above they were the same directory and appeared once.
    EXPECT_EQ(includes("TARGET = t\n"), ". ../src " + spec);
    // no_include_pwd drops both of these directories but leaves the spec directory.
    EXPECT_EQ(includes("TARGET = t\nCONFIG += no_include_pwd\n"), spec);
}

TEST_F(GeneratorTest, CacheFilesInTheOutputDirectoryAreDistcleaned)
{
    sandbox.makeDirs("p");
    enter("p");
    // The absolute paths lie in the output directory, so they are appended after the project's own
    // "x", shortened to names relative to it.
    TestGenerator *inside = bind<>("TARGET = t\nVORN_DISTCLEAN = x\n_VORN_STASH_ = " + path("p")
        + "/.vorn.stash\n_VORN_SUPER_CACHE_ = " + path("p") + "/.vorn.super\n");
    EXPECT_EQ(var(inside, "VORN_DISTCLEAN"), "x .vorn.stash .vorn.super");
    // This stash lies one directory above the output directory and so is not this project's to
    // delete.
    TestGenerator *above = bind<>("TARGET = t\n_VORN_STASH_ = " + sandbox.dir + "/.vorn.stash\n");
    EXPECT_EQ(var(above, "VORN_DISTCLEAN"), "");
}

TEST_F(GeneratorTest, ExtraCompilerChainOrder)
{
    const struct
    {
        const char *project;
        // Second row traced: a is taken out of the last place and put in front of b, its reader,
        // so "x b y a" becomes "x a b y" and x and y keep their relative order.
        const char *order;
    } cases[] = {
        // a writes GENSRC, which b reads: a goes before b.
        { "VORN_EXTRA_COMPILERS = b a\na.variable_out = GENSRC\nb.input = GENSRC\n", "a b" },
        // The producer moves to just before its first reader; the rest shift.
        { "VORN_EXTRA_COMPILERS = x b y a\na.variable_out = GENSRC\nb.input = GENSRC\n",
            "x a b y" },
        // A chain of three.
        { "VORN_EXTRA_COMPILERS = c b a\na.variable_out = A_OUT\nb.input = A_OUT\n"
          "b.variable_out = B_OUT\nc.input = B_OUT\n",
            "a b c" },
        // Key presence decides, even without values.
        { "VORN_EXTRA_COMPILERS = b a\na.variable_out = GENSRC\nb.input = GENSRC OTHER\n", "a b" },
        { "VORN_EXTRA_COMPILERS = a b\na.variable_out = GENSRC\nb.input = GENSRC\n", "a b" },
    };
    // Gives every compiler an output and an input. It stands before the row's text, so that a
    // row's "b.input = GENSRC" replaces the default input instead of being extended by it.
    const std::string common = "TARGET = t\nIN = x\n"
                               "a.output = a.o\nb.output = b.o\nc.output = c.o\nx.output = x.o\n"
                               "y.output = y.o\na.input = IN\nx.input = IN\ny.input = IN\n"
                               "c.input += IN\nb.input += IN\n";
    // IN names this file; an input that cannot be found would cause a warning.
    sandbox.write("x", "");
    for (const auto &c : cases) {
        TestGenerator *generator = bind<>(common + c.project);
        EXPECT_EQ(var(generator, "VORN_EXTRA_COMPILERS"), c.order) << c.project;
    }
}

TEST_F(GeneratorTest, ExtraCompilerCycleEnds)
{
    // Declared outside the lambda so that it outlives the capture, which only keeps warnings out
    // of the test output.
    TestGenerator *generator = nullptr;
    capturedStderr([&] {
        generator = bind<>("TARGET = t\nVORN_EXTRA_COMPILERS = a b\n"
                           "a.output = a.o\na.input = B_OUT\na.variable_out = A_OUT\n"
                           "b.output = b.o\nb.input = A_OUT\nb.variable_out = B_OUT\n");
    });
    const std::string order = var(generator, "VORN_EXTRA_COMPILERS");
    // Each of the two reads what the other writes, so no order is right. What counts is that
    // binding returns and that neither compiler is lost or listed twice.
    EXPECT_TRUE(order == "a b" || order == "b a") << order;
}

} // namespace

// --- Compiler inputs, dependency set-up and objects ---

// The fixture tree tests/data/vorn/generators/inputs, copied into the sandbox.
class InputsTest : public GeneratorTest
{
protected:
    // Tests work on a copy because binding creates directories such as obj in the project's
    // directory. If the copy fails, the assertion ends the set-up before the directory is entered.
    void SetUp() override
    {
        const std::string copy
            = "cp -R '" VORN_TEST_DATA_DIR "/vorn/generators/inputs' '" + path("inputs") + "'";
        ASSERT_EQ(system(copy.c_str()), 0);
        enter("inputs");
    }

    // The extra text follows the project's own, so its assignments act on what app.pro has set.
    // The file has to end in a newline, or the first extra line would run into its last.
    template <typename G = TestGenerator>
    G *bindFixture(const std::string &extra = std::string(), bool noIo = false)
    {
        std::string text = sandbox.read("inputs/app.pro") + extra;
        return bind<G>(text, noIo);
    }
};

TEST_F(InputsTest, CompilerOutputsObjectsAndDependencies)
{
    TestGenerator *generator = nullptr;
    const std::string err = capturedStderr([&] { generator = bindFixture(); });
    // inc.cpp is missing here because main.cpp includes it: a source that another source includes
    // is not compiled on its own. It shows up among the dependencies of main.cpp instead.
    EXPECT_EQ(var(generator, "SOURCES"), "main.cpp util/helper.cpp other/helper.cpp");
    EXPECT_EQ(var(generator, "GENERATED_SOURCES"), "gen_table.cpp");
    EXPECT_EQ(var(generator, "HEADERS"), "ui_form.h");
    EXPECT_EQ(var(generator, "UNUSED_SOURCES"), "doc/readme.html all.txt");
    EXPECT_EQ(var(generator, "PRE_TARGETDEPS"), "ui_form.h doc/readme.html");
    EXPECT_EQ(
        var(generator, "OBJECTS"), "data.o obj/main.o obj/helper.o obj/helper.o obj/gen_table.o");
    // The form compiler's header does not exist, yet it is a dependency; the
    // include under skipped/ is not, and DEPENDS adds the headers of gen/.
    EXPECT_EQ(joined(generator->sourceDependencies(fromStd("main.cpp"))),
        "ui_form.h inc.cpp gen/a.h gen/b.h");
    // Compares the complete error output, so an additional warning fails the test as well as a
    // missing one.
    EXPECT_EQ(err,
        "WARNING: Sources util/helper.cpp and other/helper.cpp both compile to the object "
        "obj/helper.o; only one of them is built (CONFIG object_parallel_to_source keeps them "
        "apart)\n"
        "WARNING: Dependency for [main.cpp]: Not found none/*.h\n");
}

TEST_F(InputsTest, ObjectsParallelToTheSources)
{
    TestGenerator *generator = nullptr;
    const std::string err
        = capturedStderr([&] { generator = bindFixture("CONFIG += object_parallel_to_source\n"); });
    // The directory of the source is kept below obj: util/helper.cpp gives obj/util/helper.o and
    // other/helper.cpp gives obj/other/helper.o, which ends the clash and its warning.
    EXPECT_EQ(var(generator, "OBJECTS"),
        "data.o obj/main.o obj/util/helper.o obj/other/helper.o obj/gen_table.o");
    EXPECT_EQ(err.find("both compile to"), std::string::npos) << err;
    EXPECT_TRUE(isDirectory(path("inputs/obj/util")));
    EXPECT_TRUE(isDirectory(path("inputs/obj/other")));
}

TEST_F(InputsTest, WithoutHeuristicsTheGeneratedHeaderIsNoDependency)
{
    // The heuristics let an include that is not on disk count when it is a compiler's output.
    // Without them ui_form.h drops out, while inc.cpp and the headers from DEPENDS stay.
    Option::doDependencyHeuristics = false;
    TestGenerator *generator = nullptr;
    capturedStderr([&] { generator = bindFixture(); });
    EXPECT_EQ(
        joined(generator->sourceDependencies(fromStd("main.cpp"))), "inc.cpp gen/a.h gen/b.h");
}

TEST_F(InputsTest, WithoutFileSystemAccessNothingIsScannedOrMade)
{
    TestGenerator *generator = nullptr;
    capturedStderr([&] { generator = bindFixture(std::string(), true); });
    // Only reading main.cpp would show that it includes inc.cpp, so inc.cpp stays a source here
    // and gets an object, obj/inc.o.
    EXPECT_EQ(var(generator, "SOURCES"), "main.cpp util/helper.cpp other/helper.cpp inc.cpp");
    EXPECT_EQ(var(generator, "HEADERS"), "");
    EXPECT_EQ(var(generator, "UNUSED_SOURCES"), "");
    EXPECT_EQ(var(generator, "PRE_TARGETDEPS"), "");
    EXPECT_EQ(var(generator, "OBJECTS"), "obj/main.o obj/helper.o obj/helper.o obj/inc.o");
}

TEST_F(InputsTest, ToolPathIsEscaped)
{
    globals.vornPath = fromStd("/opt/my tools/./bin/vorn");
    EscapingGenerator *generator = nullptr;
    capturedStderr([&] { generator = bindFixture<EscapingGenerator>("VORN_VORN = old\n"); });
    // The project's "old" is replaced, "./" is cleaned away and the blank is escaped. A value
    // split at the blank would show a bar.
    EXPECT_EQ(joined(generator->boundProject()->values(ProKey("VORN_VORN")), "|"),
        "/opt/my\\ tools/bin/vorn");
}

TEST_F(GeneratorTest, SourceRecordsAndScanning)
{
    sandbox.write("a.cpp", "#include \"a.h\"\n");
    sandbox.write("a.h", "#include \"b.h\"\n");
    sandbox.write("b.h", "\n");
    sandbox.write("x.in", "#include \"b.h\"\n");
    sandbox.write("y.in", "\n");
    // The two compilers reach the dependency code by different ways: x through its
    // dependency_type, which has its inputs scanned, and y through the CONFIG option that lists
    // its inputs as dependencies of the makefile.
    const std::string project = "TARGET = t\nSOURCES = a.cpp\nXIN = x.in\nYIN = y.in\n"
                                "VORN_EXTRA_COMPILERS = x y\n"
                                "x.input = XIN\nx.output = x.out\nx.CONFIG = no_link\n"
                                "x.dependency_type = TYPE_C\n"
                                "y.input = YIN\ny.output = y.out\ny.CONFIG = no_link "
                                "add_inputs_as_makefile_deps\n";
    // Recursive by default: the header's own include is followed.
    TestGenerator *recursive = bind<>(project);
    EXPECT_EQ(joined(recursive->sourceDependencies(fromStd("a.cpp"))), "a.h b.h");
    // An extra compiler's inputs of a known type are scanned too.
    EXPECT_EQ(joined(recursive->sourceDependencies(fromStd("x.in"))), "b.h");
    EXPECT_NE(var(recursive, "VORN_INTERNAL_INCLUDED_FILES").find("y.in"), std::string::npos);

    // Without dependencies wanted, or with GNUmake, included files are not read.
    VornProject *flatProject = read(project);
    TestGenerator *flat = new TestGenerator;
    generators.emplace_back(flat);
    // Has to be set before bindProject, which does the scanning. That is why this generator is
    // made by hand and not through bind().
    flat->dependenciesWanted = false;
    flat->bindProject(flatProject);
    // a.h is known from reading a.cpp itself; b.h could only be found by opening a.h.
    EXPECT_EQ(joined(flat->sourceDependencies(fromStd("a.cpp"))), "a.h");
    TestGenerator *gnumake = bind<>(project + "CONFIG += GNUmake\n");
    EXPECT_EQ(joined(gnumake->sourceDependencies(fromStd("a.cpp"))), "a.h");

    // no_dependencies wins over add_inputs_as_makefile_deps.
    TestGenerator *neither = bind<>(project + "y.CONFIG += no_dependencies\n");
    EXPECT_EQ(var(neither, "VORN_INTERNAL_INCLUDED_FILES").find("y.in"), std::string::npos);
}

TEST_F(GeneratorTest, DependencySearchDirectoriesAndCacheName)
{
    sandbox.makeDirs("inc");
    Option::debugLevel = 1;
    TestGenerator *generator = nullptr;
    const std::string err = capturedStderr([&] {
        generator
            = bind<>("TARGET = t\nDEPENDPATH = /d1 /d2 /d1\nINCLUDEPATH = /d2 /d3\n"
                     "VORN_ABSOLUTE_SOURCE_PATH = /src\n"
                     "CONFIG += depend_includepath vorn_cache build_pass\nBUILD_PASS = debug\n");
    });
    std::string dirs;
    for (const DepFileName &dir : generator->dependencySearchDirs())
        dirs += toStd(dir.givenName()) + " ";
    // DEPENDPATH comes first, then the source path, then INCLUDEPATH, and a repeated directory
    // keeps its first place. Only these 17 characters are compared, because further include
    // directories follow.
    EXPECT_EQ(dirs.substr(0, 17), "/d1 /d2 /src /d3 ") << dirs;
    // The trace shows the list before duplicates are removed, so /d1 and /d2 appear twice.
    EXPECT_NE(err.find("DEBUG 1: Dependency Directories: /d1 :: /d2 :: /d1 :: /src :: /d2 :: /d3"),
        std::string::npos)
        << err;
    // With no name given a default in the output directory is used, and a build pass adds its own
    // suffix, so that passes do not share a cache file.
    EXPECT_EQ(toStd(generator->cacheFile()), sandbox.dir + "/.vorn.internal.cache.BUILD.debug");

    Option::debugLevel = 0;
    TestGenerator *named
        = bind<>("TARGET = t\nCONFIG += vorn_cache\nVORN_INTERNAL_CACHE_FILE = sub/deps\n");
    // A name with a directory part is taken as written, while a bare name, as in the next case, is
    // placed in the output directory.
    EXPECT_EQ(toStd(named->cacheFile()), "sub/deps");
    TestGenerator *bare
        = bind<>("TARGET = t\nCONFIG += vorn_cache\nVORN_INTERNAL_CACHE_FILE = deps\n");
    EXPECT_EQ(toStd(bare->cacheFile()), sandbox.dir + "/deps");
}

TEST_F(GeneratorTest, TranslationsAndTargetDependencies)
{
    // The variable has to be in the environment while the project is bound, since $(VORN_T_TS) is
    // replaced by its value there.
    setenv("VORN_T_TS", "tr", 1);
    Option::dirSeparator = fromStd("\\");
    TestGenerator *generator = bind<>("TARGET = t\nTRANSLATIONS = $(VORN_T_TS)/x/../a.ts b/c.ts\n"
                                      "PRE_TARGETDEPS = a/b.h a/../c\nPOST_TARGETDEPS = d/e\n");
    unsetenv("VORN_T_TS");
    EXPECT_EQ(var(generator, "TRANSLATIONS"), "tr\\a.ts b\\c.ts");
    // Target dependencies only have their separators changed: "a/../c" keeps its "..", whereas the
    // translation "tr/x/../a.ts" was cleaned to "tr\a.ts".
    EXPECT_EQ(var(generator, "PRE_TARGETDEPS"), "a\\b.h a\\..\\c");
    EXPECT_EQ(var(generator, "POST_TARGETDEPS"), "d\\e");
}

TEST_F(GeneratorTest, ShadowBuildInputsAreFixed)
{
    sandbox.write("src/main.cpp", "\n");
    sandbox.write("src/inc/x.h", "\n");
    sandbox.makeDirs("build");
    enter("src", "build");
    TestGenerator *generator = nullptr;
    const std::string err = capturedStderr([&] {
        generator = bind<>("TARGET = t\nSOURCES = main.cpp missing.cpp\nINCLUDEPATH = inc\n");
    });
    // main.cpp is found in the source directory and rewritten relative to build. missing.cpp is
    // found nowhere, so it keeps its written form, and it still gets an object.
    EXPECT_EQ(var(generator, "SOURCES"), "../src/main.cpp missing.cpp");
    EXPECT_EQ(var(generator, "OBJECTS"), "main.o missing.o");
    // Compares the 11 characters of the first entry and its blank; the default include directories
    // follow it.
    EXPECT_EQ(var(generator, "INCLUDEPATH").substr(0, 11), "../src/inc ");
    EXPECT_EQ(err,
        "WARNING: " + path("src/p1.pro") + ": Failure to find missing.cpp, named in SOURCES\n");
}

// A missing input of an extra compiler is named as the project wrote it, with the
// project and the variable: the search holds it relative to the build folder
// ("../src/data/gone.in"), a folder the user may never look into.
TEST_F(GeneratorTest, MissingInputIsNamedAsTheProjectWroteIt)
{
    sandbox.makeDirs("src");
    sandbox.makeDirs("build");
    enter("src", "build");
    // The same missing file in two spellings, one relative and one absolute through $$PWD.
    for (const char *input : { "data/gone.in", "$$PWD/data/gone.in" }) {
        // The parser expands $$PWD before the generator sees it, so the expected text does the
        // same: the five characters are replaced by the path of src, and "/data/gone.in" stays.
        std::string written = input;
        if (written.compare(0, 5, "$$PWD") == 0)
            written = path("src") + written.substr(5);
        const std::string err = capturedStderr([&] {
            bind<>(std::string("TARGET = t\nTABLES = ") + input
                + "\ngen.input = TABLES\ngen.output = ${VORN_FILE_BASE}.c\n"
                  "gen.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\n"
                  "VORN_EXTRA_COMPILERS += gen\n");
        });
        EXPECT_NE(
            err.find(": Failure to find " + written + ", named in TABLES\n"), std::string::npos)
            << input << "\n"
            << err;
        // The path relative to the build folder must not appear anywhere in the output, not even
        // in a second message.
        EXPECT_EQ(err.find("../src"), std::string::npos) << input << "\n" << err;
    }
}
