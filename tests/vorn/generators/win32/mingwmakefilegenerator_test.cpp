// The MinGW generator's set-up and flags: template flags and the subdirs short
// cut, import libraries, definition files and "-static", the precompiled header
// with its compile commands and source dependencies, library entries as the
// MinGW linker reads them, prerequisite escaping, the install root and the
// manifest name.
#include "mingwfixture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

using MingwSetUpTest = MingwFixture;

TEST_F(MingwSetUpTest, SubdirsRunsOnlyTheBaseSetUp)
{
    ZStringList flagsBefore;
    MingwTestGenerator *generator
        = bindMingw("TEMPLATE = subdirs\nTARGET = t\n", [&](VornProject *project) {
              flagsBefore = project->values(ProKey("VORN_LFLAGS")).toZStringList();
          });
    EXPECT_EQ(values(generator, "MAKEFILE"), "[Makefile]");
    EXPECT_EQ(values(generator, "VORN_APP_FLAG"), "");
    EXPECT_EQ(values(generator, "VORN_LIB_FLAG"), "");
    EXPECT_EQ(values(generator, "TARGET_PRL"), "");
    EXPECT_EQ(values(generator, "VORN_ORIG_TARGET"), "") << "no Windows processing";
    EXPECT_TRUE(
        generator->boundProject()->values(ProKey("VORN_LFLAGS")).toZStringList() == flagsBefore);
    // The base set-up did run.
    EXPECT_EQ(values(generator, "VORN_BUILTIN_COMPILERS"), "[C][CXX]");

    generator = bindMingw("TEMPLATE = subdirs\nMAKEFILE = Makefile.sub\n");
    EXPECT_EQ(values(generator, "MAKEFILE"), "[Makefile.sub]");
}

TEST_F(MingwSetUpTest, TemplateFlagsAndTargetPrl)
{
    struct Case
    {
        const char *project;
        const char *appFlag;
        const char *libFlag;
        const char *targetPrl;
    } const cases[] = {
        { "TEMPLATE = app\nTARGET = a\n", "[1]", "", "[a]" },
        { "TEMPLATE = lib\nTARGET = b\n", "", "[1]", "[b]" },
        // Only the first value of TEMPLATE counts.
        { "TEMPLATE = aux app\nTARGET = c\n", "", "", "[c]" },
        // The target as the project named it, before the Windows processing.
        { "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = d\n", "", "[1]", "[d]" },
        { "TEMPLATE = app\nTARGET_PRL = own\nTARGET = e\n", "[1]", "", "[own][e]" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        MingwTestGenerator *generator = bindMingw(c.project);
        EXPECT_EQ(values(generator, "VORN_APP_FLAG"), c.appFlag);
        EXPECT_EQ(values(generator, "VORN_LIB_FLAG"), c.libFlag);
        EXPECT_EQ(values(generator, "TARGET_PRL"), c.targetPrl);
    }
}

TEST_F(MingwSetUpTest, ImportLibraryDefinitionFileAndStaticFlag)
{
    // The shipped spec: the import library's path takes the Windows separator.
    useSpec("win32-g++");
    struct Case
    {
        const char *project;
        const char *importLib;
        std::vector<std::string> flags; // each once in VORN_LFLAGS
        std::vector<std::string> cleaned; // each once in VORN_CLEAN
        std::vector<std::string> absentFlags;
    } const cases[] = {
        { "TEMPLATE = lib\nTARGET = foo\nDESTDIR = bin\n", "[bin\\libfoo.a]",
            { "-Wl,--out-implib,bin\\libfoo.a" }, { "bin\\libfoo.a" }, { "-static" } },
        { "TEMPLATE = lib\nTARGET = foo\n", "[libfoo.a]", { "-Wl,--out-implib,libfoo.a" },
            { "libfoo.a" }, {} },
        // A blank in the directory: the option quotes the path.
        { "TEMPLATE = lib\nTARGET = foo\nDESTDIR = \"my bin/\"\n", "[my bin\\\\libfoo.a]",
            { "-Wl,--out-implib,\"my bin\\\\libfoo.a\"" }, { "my bin\\\\libfoo.a" }, {} },
        // The project's own import library stays first and is the one cleaned.
        { "TEMPLATE = lib\nTARGET = foo\nMINGW_IMPORT_LIB = own.a\n", "[own.a][libfoo.a]",
            { "-Wl,--out-implib,own.a libfoo.a" }, { "own.a" }, {} },
        { "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = foo\n", "", { "-static" }, {},
            { "-Wl,--out-implib,libfoo.a" } },
        { "TEMPLATE = app\nCONFIG += staticlib\nTARGET = foo\n", "", {}, {}, { "-static" } },
        { "TEMPLATE = app\nTARGET = foo\nDEF_FILE = src/foo.def other.def\n", "",
            { "-Wl,src\\foo.def" }, {}, { "-Wl,other.def" } },
        // An aux project's import library is the destination directory alone.
        { "TEMPLATE = aux\nCONFIG += dll\nTARGET = foo\nDESTDIR = out\n", "[out\\]",
            { "-Wl,--out-implib,out\\" }, { "out\\" }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project);
        MingwTestGenerator *generator = bindMingw(c.project);
        EXPECT_EQ(values(generator, "MINGW_IMPORT_LIB"), c.importLib);
        for (const std::string &flag : c.flags)
            EXPECT_EQ(count(generator, "VORN_LFLAGS", flag), 1) << flag;
        for (const std::string &file : c.cleaned)
            EXPECT_EQ(count(generator, "VORN_CLEAN", file), 1) << file;
        for (const std::string &flag : c.absentFlags)
            EXPECT_EQ(count(generator, "VORN_LFLAGS", flag), 0) << flag;
    }
}

TEST_F(MingwSetUpTest, CompiledResourceIsLinked)
{
    MingwTestGenerator *generator
        = bindMingw("TEMPLATE = app\nTARGET = a\nLIBS = -lgdi32\nRES_FILE = a_res.o b_res.o\n");
    const std::string libs = values(generator, "VORN_LIBS");
    EXPECT_EQ(libs.substr(libs.size() - std::string("[-lgdi32][a_res.o][b_res.o]").size()),
        "[-lgdi32][a_res.o][b_res.o]");
}

TEST_F(MingwSetUpTest, PrecompiledHeaderCommands)
{
    sandbox.write("src/stable.h", "#include <string>\n");
    sandbox.write("main.cpp", "#include \"src/stable.h\"\nint main() { return 0; }\n");
    MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = a\nSOURCES = main.cpp\n"
                                              "CONFIG += precompile_header\n"
                                              "PRECOMPILED_HEADER = src/stable.h\n"
                                              "PRECOMPILED_DIR = pch\n");
    EXPECT_EQ(toStd(generator->pchOutputDir), "pch/stable.h.gch");
    EXPECT_EQ(count(generator, "VORN_CLEAN", "pch/stable.h.gch/c"), 1);
    EXPECT_EQ(count(generator, "VORN_CLEAN", "pch/stable.h.gch/c++"), 1);
    // Exactly one value each; the C inference command has two blanks after $(CC).
    EXPECT_EQ(values(generator, "VORN_RUN_CC"),
        "[$(CC) -c -include pch/stable.h $(CFLAGS) $(INCPATH) -o $obj $src]");
    EXPECT_EQ(values(generator, "VORN_RUN_CC_IMP"),
        "[$(CC)  -c -include pch/stable.h $(CFLAGS) $(INCPATH) -o $@ $<]");
    EXPECT_EQ(values(generator, "VORN_RUN_CXX"),
        "[$(CXX) -c -include pch/stable.h $(CXXFLAGS) $(INCPATH) -o $obj $src]");
    EXPECT_EQ(values(generator, "VORN_RUN_CXX_IMP"),
        "[$(CXX) -c -include pch/stable.h $(CXXFLAGS) $(INCPATH) -o $@ $<]");

    // Without a PRECOMPILED_DIR the header's output goes to OBJECTS_DIR; a blank
    // in the path is quoted in the commands only.
    generator = bindMingw("TEMPLATE = app\nTARGET = a\nCONFIG += precompile_header\n"
                          "PRECOMPILED_HEADER = src/stable.h\nOBJECTS_DIR = \"o b\"\n"
                          "VORN_CC_O_FLAG = -Fo\n");
    EXPECT_EQ(toStd(generator->pchOutputDir), "o b/stable.h.gch");
    EXPECT_EQ(values(generator, "VORN_RUN_CXX"),
        "[$(CXX) -c -include o\\ b/stable.h $(CXXFLAGS) $(INCPATH) -Fo$obj $src]");
}

TEST_F(MingwSetUpTest, PrecompiledHeaderNeedsTheConfigWord)
{
    sandbox.write("main.cpp", "int main() { return 0; }\n");
    sandbox.write("stable.h", "\n");
    MingwTestGenerator *generator = bindMingw(
        "TEMPLATE = app\nTARGET = a\nSOURCES = main.cpp\nPRECOMPILED_HEADER = stable.h\n");
    EXPECT_EQ(toStd(generator->pchOutputDir), "");
    EXPECT_EQ(toStd(generator->variableLine(ProKey("VORN_RUN_CXX"))),
        "$(CXX) -c $(CXXFLAGS) $(INCPATH) -o $obj $src");
    for (const ZString &dependency : generator->sourceDependencies(fromStd("main.cpp")))
        EXPECT_EQ(dependency.indexOf(ZLatin1String(".gch")), -1) << toStd(dependency);
}

TEST_F(MingwSetUpTest, SourcesDependOnTheirLanguagesHeader)
{
    sandbox.write("stable.h", "\n");
    MingwTestGenerator *generator
        = bindMingw("TEMPLATE = app\nTARGET = a\nCONFIG += precompile_header\n"
                    "PRECOMPILED_HEADER = stable.h\nPRECOMPILED_DIR = pch\n");
    const std::string c = "pch/stable.h.gch/c";
    const std::string cxx = "pch/stable.h.gch/c++";
    const auto holds = [&](const char *file, const std::string &output) {
        int found = 0;
        for (const ZString &dependency : generator->sourceDependencies(fromStd(file)))
            found += toStd(dependency) == output ? 1 : 0;
        return found;
    };
    EXPECT_EQ(holds("main.cpp", cxx), 1);
    EXPECT_EQ(holds("main.cpp", cxx), 1) << "a second query adds nothing";
    EXPECT_EQ(holds("main.cpp", c), 0);
    EXPECT_EQ(holds("util.c", c), 1);
    EXPECT_EQ(holds("util.c", cxx), 0);
    EXPECT_EQ(holds("stable.h", c) + holds("stable.h", cxx), 0);

    // A name whose extension is in both lists depends on both outputs.
    Option::cExtensions.append(fromStd(".cc"));
    EXPECT_EQ(holds("both.cc", c), 1);
    EXPECT_EQ(holds("both.cc", cxx), 1);
}

TEST_F(MingwSetUpTest, LibraryEntriesAsTheLinkerReadsThem)
{
    MingwTestGenerator generator;
    Option::dirSeparator = fromStd("\\");
    const struct
    {
        const char *flag;
        const char *fixed;
    } cases[] = {
        { "-lws2_32", "-lws2_32" },
        { "-lmy lib", "-l\"my lib\"" },
        { "-Lsome/dir/", "-Lsome\\dir" },
        { "-Lsome/../other dir", "-L\"other dir\"" },
        // A bare library file is the library it holds, by every extension the
        // linker finds through "-l"; the import library's ".dll.a" goes whole.
        { "libfoo.a", "-lfoo" },
        { "libfoo.dll.a", "-lfoo" },
        { "libfoo.lib", "-lfoo" },
        { "libfoo.dll", "-lfoo" },
        { "libmy lib.a", "-l\"my lib\"" },
        { "libbar", "-lbar" },
        // Only a bare name is a library name; with a directory it stays a path.
        { "lib/libfoo.a", "lib\\libfoo.a" },
        { "lib\\sub\\libfoo.a", "lib\\sub\\libfoo.a" },
        { "C:/x/../y/foo.a", "C:\\y\\foo.a" },
        { "some dir/foo.a", "\"some dir\\foo.a\"" },
        { "Lib.a", "Lib.a" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(toStd(generator.fixLibFlag(ProString(c.flag)).toZString()), c.fixed) << c.flag;

    // The generic classification: the Windows linker's forms are files here.
    const struct
    {
        const char *flag;
        LibraryFlagKind kind;
        const char *argument;
    } kinds[] = {
        { "-Lx", LibraryFlagKind::SearchPath, "x" },
        { "-lfoo", LibraryFlagKind::Library, "foo" },
        { "-static", LibraryFlagKind::Other, "" },
        { "/LIBPATH:x", LibraryFlagKind::File, "" },
        { "/lfoo", LibraryFlagKind::File, "" },
        { "/Lx", LibraryFlagKind::File, "" },
        { "libfoo.a", LibraryFlagKind::File, "" },
    };
    for (const auto &c : kinds) {
        ProString argument;
        EXPECT_EQ(generator.classifyLibFlag(ProString(c.flag), &argument), c.kind) << c.flag;
        EXPECT_EQ(toStd(argument.toZString()), c.argument) << c.flag;
    }
}

TEST_F(MingwSetUpTest, DependencyPathsInstallRootAndManifest)
{
    // The shipped spec's makefile is run from the command interpreter, where GNU
    // make reads a drive letter's colon; with "/" as the separator it is a POSIX
    // shell's and the colon is escaped like any other.
    const struct
    {
        const char *spec;
        const char *path;
        const char *escaped;
    } cases[] = {
        { "win32-g++", "C:\\My Files\\a.h", "C:/My\\ Files/a.h" },
        { "win32-g++-posix", "C:\\My Files\\a.h", "C\\:/My\\ Files/a.h" },
        { "win32-g++", "plain/a.h", "plain/a.h" },
        // The backslash put before a blank is not turned into a slash.
        { "win32-g++", "a\\ b", "a/\\ b" },
        { "win32-g++", "two  blanks", "two\\ \\ blanks" },
        { "win32-g++", "", "" },
    };
    for (const auto &c : cases) {
        useSpec(c.spec, std::string(c.spec) != "win32-g++");
        MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = a\n");
        EXPECT_EQ(toStd(generator->escapeDependencyPath(fromStd(c.path))), c.escaped)
            << c.spec << ": " << c.path;
    }
    MingwTestGenerator generator;
    EXPECT_EQ(toStd(generator.installRoot()), "$(subst @msyshack@,,$(INSTALL_ROOT))");

    MingwTestGenerator *bound
        = bindMingw("TEMPLATE = app\nTARGET = a\nVORN_MANIFEST = a.manifest b.manifest\n");
    EXPECT_EQ(toStd(bound->manifestFile()), "a.manifest");
    bound = bindMingw("TEMPLATE = app\nTARGET = a\n");
    EXPECT_EQ(toStd(bound->manifestFile()), "");
}

} // namespace
