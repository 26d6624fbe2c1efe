// MinGW makefiles that vorn writes, built by GNU make. With the test variant of
// win32-g++ (POSIX tools, "/" as the separator) this machine's gcc builds an
// application, a long application through the linker script, a long static
// library through the archiver script and a project with a precompiled header.
// With the shipped win32-g++ spec and the mingw-w64 cross tool chain the same
// makefiles build real Windows programs: a DLL with its import library and an
// application that links against it.
#include "../../vornprogram.h"
#include "../metafiletesttools.h"
#include "../namedfilesbuild.h"
#include "wineinstalltool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string posixSpec = std::string(VORN_TEST_DATA_DIR) + "/mkspecs/win32-g++-posix";
const std::string shippedSpec = std::string(VORN_SOURCE_DIR) + "/mkspecs/win32-g++";

class MingwBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveProgram("make") || !haveProgram("gcc") || !haveProgram("g++"))
            GTEST_SKIP() << "GNU make, gcc or g++ is not installed";
    }

    // Runs vorn on the project with the spec and the extra arguments
    // (assignments); the run must succeed without a message.
    void generate(const std::string &project, const std::string &spec,
        const std::vector<std::string> &extra = {}, const std::string &makefile = "Makefile")
    {
        std::vector<std::string> args = { "-nocache", "-spec", spec, "-o", makefile, project };
        args.insert(args.end(), extra.begin(), extra.end());
        const VornRun run = sandbox.run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }

    // Runs make on the makefile in the sandbox; its output in *output.
    bool make(const std::string &makefile, std::string *output)
    {
        return commandOutput("cd " + shellQuoted(sandbox.dir) + " && make -f "
                + shellQuoted(makefile) + makeVornVariables() + " 2>&1",
            output);
    }

    // Writes a stand-in for cmd.exe into the sandbox, for make's SHELL: it runs
    // the command with /bin/sh, every backslash read as the folder separator
    // that it is to cmd.exe. The makefile of a shadow build names its sources
    // and folders in the shipped spec's backslashes.
    std::string windowsShell()
    {
        sandbox.write("winsh.sh",
            "#!/bin/sh\n[ \"$1\" = -c ] && shift\n"
            "exec /bin/sh -c \"$(printf '%s' \"$1\" | tr '\\\\' /)\"\n");
        EXPECT_EQ(inSandbox("chmod +x winsh.sh"), "");
        return sandbox.dir + "/winsh.sh";
    }

    // Runs make with the target in the folder below the sandbox through the
    // stand-in shell; its output in *output.
    bool makeIn(const std::string &folder, const std::string &target, std::string *output)
    {
        return commandOutput("cd " + shellQuoted(sandbox.dir + "/" + folder) + " && make SHELL="
                + shellQuoted(windowsShell()) + makeVornVariables(true) + " " + target + " 2>&1",
            output);
    }

    // Runs the command in the sandbox; its output, or "exit N" when it fails.
    std::string inSandbox(const std::string &command)
    {
        std::string output;
        const bool ok = commandOutput("cd " + shellQuoted(sandbox.dir) + " && " + command, &output);
        return ok ? output : output + "[failed]";
    }

    // Sources f1.cpp ... fN.cpp, where fI returns I; their names, blank-separated.
    std::string numberedSources(int count, const std::string &dir = "")
    {
        std::string names;
        for (int i = 1; i <= count; ++i) {
            const std::string name = dir + "f" + std::to_string(i) + ".cpp";
            sandbox.write(
                name, "int f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n");
            names += " " + name;
        }
        return names;
    }

    // A main.cpp whose exit code is the sum of f1 ... fN, printed as well.
    void summingMain(int count)
    {
        std::string declarations;
        std::string sum = "0";
        for (int i = 1; i <= count; ++i) {
            declarations += "int f" + std::to_string(i) + "();\n";
            sum += " + f" + std::to_string(i) + "()";
        }
        sandbox.write("main.cpp",
            "#include <stdio.h>\n" + declarations + "int main() { printf(\"%d\\n\", " + sum
                + "); return 0; }\n");
    }

    VornSandbox sandbox;
};

TEST_F(MingwBuildTest, Application)
{
    numberedSources(2, "src/");
    summingMain(2);
    sandbox.write("app.pro",
        "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp src/f1.cpp src/f2.cpp\n"
        "OBJECTS_DIR = obj\n");
    generate("app.pro", posixSpec);
    std::string output;
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_NE(output.find("-o app.exe obj/main.o obj/f1.o obj/f2.o  \n"), std::string::npos)
        << output;
    EXPECT_FALSE(sandbox.exists("object_script.app"));
    EXPECT_EQ(inSandbox("./app.exe"), "3\n");

    // Nothing left to do: the makefile is not rebuilt and nothing relinks.
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_EQ(output.find("g++"), std::string::npos) << output;
}

// Names holding characters a shell reads specially, one project each, through
// GNU make and a compiler stand-in that records its arguments before it runs
// g++: each name reaches the compiler as one argument, the program links, and a
// second make has nothing to do. (The spec's separator is "/": the makefile is
// written for the POSIX shell that runs it.) Names make cannot hold fail the run.
TEST_F(MingwBuildTest, SpecialCharactersInFileNamesReachTheCompilerAsOneWord)
{
    sandbox.write("cxx.sh",
        "#!/bin/sh\n{ echo '--'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >>args.log\n"
        "exec g++ \"$@\"\n");
    ASSERT_EQ(inSandbox("chmod +x cxx.sh"), "");
    const char *const names[] = { "a b.cpp", "a&b.cpp", "a<b>c.cpp", "a(b)c.cpp", "a^b.cpp",
        "a,b.cpp", "a:b.cpp", "a#b.cpp" };
    int index = 0;
    for (const std::string name : names) {
        const std::string dir = "n" + std::to_string(index++);
        sandbox.write(dir + "/main.cpp", "int f();\nint main() { return f() - 1; }\n");
        sandbox.write(dir + "/" + name, "int f() { return 1; }\n");
        sandbox.write(dir + "/app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = *.cpp\n");
        const VornRun run = sandbox.run({ "-nocache", "-spec", posixSpec, "app.pro" }, {}, dir);
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.err;
        std::string output;
        const std::string makeCommand = "cd " + shellQuoted(sandbox.dir + "/" + dir)
            + " && make CXX=" + shellQuoted(sandbox.dir + "/cxx.sh") + makeVornVariables()
            + " 2>&1";
        ASSERT_TRUE(commandOutput(makeCommand, &output)) << name << "\n" << output;
        const std::string stem = name.substr(0, name.size() - 4);
        EXPECT_NE(sandbox.read(dir + "/args.log").find("\n-o\n" + stem + ".o\n" + name + "\n"),
            std::string::npos)
            << name << "\n"
            << sandbox.read(dir + "/args.log");
        EXPECT_EQ(inSandbox("cd " + shellQuoted(dir) + " && ./app.exe && echo ok"), "ok\n") << name;
        ASSERT_TRUE(commandOutput(makeCommand, &output)) << name << "\n" << output;
        EXPECT_NE(output.find("Nothing to be done"), std::string::npos) << name << "\n" << output;
    }

    for (const std::string name : { "a;b.cpp", "a|b.cpp", "a=b.cpp" }) {
        const std::string dir = "u" + std::to_string(index++);
        sandbox.write(dir + "/main.cpp", "int main() { return 0; }\n");
        sandbox.write(dir + "/" + name, "int f() { return 1; }\n");
        sandbox.write(dir + "/app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = *.cpp\n");
        const VornRun run = sandbox.run({ "-nocache", "-spec", posixSpec, "app.pro" }, {}, dir);
        EXPECT_EQ(run.exitCode, 5) << name;
        EXPECT_NE(run.err.find("app.pro: The file name \"a"), std::string::npos) << run.err;
        EXPECT_FALSE(sandbox.exists(dir + "/Makefile")) << name;
    }
}

// Twelve objects over the spec's threshold of ten: the link command names only
// the linker script, and ld links every object it lists.
TEST_F(MingwBuildTest, LongApplicationLinksThroughTheLinkerScript)
{
    const std::string sources = numberedSources(12);
    summingMain(12);
    sandbox.write("app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp" + sources + "\n");
    generate("app.pro", posixSpec);
    std::string script = "INPUT(\n./main.o\n";
    for (int i = 1; i <= 12; ++i)
        script += "./f" + std::to_string(i) + ".o\n";
    EXPECT_EQ(sandbox.read("object_script.app"), script + ");\n");
    std::string output;
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_NE(output.find("g++  -o app.exe object_script.app  \n"), std::string::npos) << output;
    EXPECT_EQ(inSandbox("./app.exe"), "78\n");
}

// Objects whose names the script readers split: the linker script names them in
// double quotes and ld links them; the archiver script cannot name them at all,
// so a static library of them fails the output with a message.
TEST_F(MingwBuildTest, ObjectScriptsWithSpecialNames)
{
    const char *const special[] = { "a b", "a(b)c", "a@b", "a'b", "a&b" };
    std::string sources = numberedSources(10);
    std::string main = "#include <stdio.h>\nint f1(), f2(), f3(), f4(), f5(), f6(), f7(), f8(), "
                       "f9(), f10();\n";
    for (int i = 0; i < 5; ++i) {
        sandbox.write(std::string("s/") + special[i] + ".cpp",
            "int g" + std::to_string(i) + "() { return 100; }\n");
        main += "int g" + std::to_string(i) + "();\n";
    }
    main += "int main() { printf(\"%d\\n\", f1() + f2() + f3() + f4() + f5() + f6() + f7() + f8() "
            "+ f9() + f10() + g0() + g1() + g2() + g3() + g4()); return 0; }\n";
    sandbox.write("main.cpp", main);
    sandbox.write(
        "app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp s/*.cpp" + sources + "\n");
    generate("app.pro", posixSpec);
    const std::string script = sandbox.read("object_script.app");
    EXPECT_NE(script.find("\n\"./a b.o\"\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\n\"./a(b)c.o\"\n"), std::string::npos) << script;
    EXPECT_NE(script.find("\n./f1.o\n"), std::string::npos) << script;
    std::string output;
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_EQ(inSandbox("./app.exe"), "555\n");

    sandbox.write("st.pro",
        "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = st\nSOURCES = s/*.cpp" + sources + "\n");
    const VornRun run
        = sandbox.run({ "-nocache", "-spec", posixSpec, "-o", "Makefile.st", "st.pro" });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("st.pro: The file name \"a"), std::string::npos) << run.err;
    EXPECT_FALSE(sandbox.exists("Makefile.st"));
}

// Twelve objects in a static library: "ar -M" reads the archiver script, the
// archive holds exactly the objects in their order, and a program links
// against it.
TEST_F(MingwBuildTest, LongStaticLibraryThroughTheArchiverScript)
{
    const std::string sources = numberedSources(12, "lib/");
    sandbox.write("st.pro",
        "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = st\nDESTDIR = out\n"
        "OBJECTS_DIR = obj\nSOURCES ="
            + sources + "\n");
    generate("st.pro", posixSpec, {}, "Makefile.st");
    std::string output;
    ASSERT_TRUE(make("Makefile.st", &output)) << output;
    EXPECT_NE(output.find("\nar -M < object_script.libst \n"), std::string::npos) << output;
    EXPECT_EQ(inSandbox("ar t out/libst.a"),
        "f1.o\nf2.o\nf3.o\nf4.o\nf5.o\nf6.o\nf7.o\nf8.o\nf9.o\nf10.o\nf11.o\nf12.o\n");

    // A rebuild replaces the archive instead of adding to it.
    sandbox.write("lib/f12.cpp", "int f12() { return 100; }\n");
    ASSERT_TRUE(make("Makefile.st", &output)) << output;
    EXPECT_EQ(inSandbox("ar t out/libst.a | wc -l"), "12\n");

    summingMain(12);
    sandbox.write(
        "app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\nLIBS += -Lout -lst\n");
    generate("app.pro", posixSpec);
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_EQ(inSandbox("./app.exe"), "166\n");
}

// gcc finds the precompiled header through "-include" of the header's name in
// the output directory, where only the ".gch" directory exists: the sources
// compile only if gcc takes the precompiled form for their language.
TEST_F(MingwBuildTest, PrecompiledHeader)
{
    sandbox.write("stable.h",
        "#ifdef __cplusplus\n#include <string>\ninline int fromHeader() { return 7; }\n"
        "#else\nstatic inline int cFromHeader(void) { return 5; }\n#endif\n");
    sandbox.write("util.c", "int util(void) { return cFromHeader(); }\n");
    sandbox.write("main.cpp",
        "#include <stdio.h>\nextern \"C\" int util();\n"
        "int main() { std::string s(\"ab\"); printf(\"%d\\n\", fromHeader() + util() + "
        "int(s.size())); "
        "return 0; }\n");
    sandbox.write("app.pro",
        "TEMPLATE = app\nTARGET = app\nCONFIG += precompile_header\n"
        "PRECOMPILED_HEADER = stable.h\nSOURCES = main.cpp util.c\n"
        "OBJECTS_DIR = obj\n");
    generate("app.pro", posixSpec);
    std::string output;
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_NE(output.find("g++ -x c++-header -c "), std::string::npos) << output;
    EXPECT_NE(output.find("gcc -x c-header -c "), std::string::npos) << output;
    EXPECT_NE(output.find("g++ -c -include obj/stable.h "), std::string::npos) << output;
    EXPECT_TRUE(sandbox.exists("obj/stable.h.gch/c++"));
    EXPECT_TRUE(sandbox.exists("obj/stable.h.gch/c"));
    EXPECT_FALSE(sandbox.exists("obj/stable.h"));
    EXPECT_EQ(inSandbox("./app.exe"), "14\n");

    // A changed header rebuilds its precompiled forms and the sources using them.
    sandbox.write("stable.h",
        "#ifdef __cplusplus\n#include <string>\ninline int fromHeader() { return 70; }\n"
        "#else\nstatic inline int cFromHeader(void) { return 5; }\n#endif\n");
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_EQ(inSandbox("./app.exe"), "77\n");

    // distclean removes them.
    ASSERT_TRUE(commandOutput(
        "cd " + shellQuoted(sandbox.dir) + " && make distclean" + makeVornVariables() + " 2>&1",
        &output))
        << output;
    EXPECT_FALSE(sandbox.exists("obj/stable.h.gch/c++"));
    EXPECT_FALSE(sandbox.exists("obj/stable.h.gch/c"));
}

// The shipped spec with the cross tool chain named on vorn's command line: a DLL
// with its import library, and an application over the object threshold with a
// resource script that links against it; both are Windows programs.
TEST_F(MingwBuildTest, WindowsProgramsWithTheCrossToolChain)
{
    if (!haveProgram("x86_64-w64-mingw32-g++") || !haveProgram("x86_64-w64-mingw32-windres")
        || !haveProgram("x86_64-w64-mingw32-objdump") || !haveProgram("file"))
        GTEST_SKIP() << "the mingw-w64 tool chain or file is not installed";
    const std::vector<std::string> tools
        = { "VORN_CC=x86_64-w64-mingw32-gcc", "VORN_CXX=x86_64-w64-mingw32-g++",
              "VORN_LINK=x86_64-w64-mingw32-g++", "VORN_RC=x86_64-w64-mingw32-windres" };

    sandbox.write("foo.cpp", "__declspec(dllexport) int foo() { return 4; }\n");
    sandbox.write("foo.pro", "TEMPLATE = lib\nCONFIG += dll\nTARGET = foo\nSOURCES = foo.cpp\n");
    generate("foo.pro", shippedSpec, tools, "Makefile.foo");
    std::string output;
    ASSERT_TRUE(make("Makefile.foo", &output)) << output;
    EXPECT_NE(output.find("-shared -Wl,--out-implib,libfoo.a -o foo.dll foo.o"), std::string::npos)
        << output;

    const std::string sources = numberedSources(10);
    sandbox.write("main.cpp",
        "__declspec(dllimport) int foo();\nint f10();\nint main() { return foo() + f10(); }\n");
    sandbox.write("app.rc", "STRINGTABLE { 1, \"hello\" }\n");
    sandbox.write("app.pro",
        "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp" + sources
            + "\nRC_FILE = app.rc\nLIBS += -L. -lfoo\n");
    generate("app.pro", shippedSpec, tools);
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_NE(output.find("-o app.exe object_script.app  -L. -lfoo app_res.o"), std::string::npos)
        << output;

    const std::string types = inSandbox("file -b app.exe foo.dll libfoo.a");
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        size_t from = 0;
        for (size_t end; (end = types.find('\n', from)) != std::string::npos; from = end + 1)
            split.push_back(types.substr(from, end - from));
        return split;
    }();
    ASSERT_EQ(lines.size(), 3u) << types;
    EXPECT_EQ(lines[0].find("PE32+ executable (console) x86-64"), 0u) << types;
    EXPECT_EQ(lines[1].find("PE32+ executable (DLL)"), 0u) << types;
    EXPECT_NE(lines[2].find("ar archive"), std::string::npos) << types;
    const std::string imports = inSandbox("x86_64-w64-mingw32-objdump -p app.exe");
    EXPECT_NE(imports.find("DLL Name: foo.dll"), std::string::npos) << imports;
    EXPECT_NE(inSandbox("x86_64-w64-mingw32-objdump -h app.exe").find(".rsrc"), std::string::npos);
}

// A static library named by its bare file name in LIBS, as a new user writes
// it: the linker is handed "-lNAME", which it finds, and the program links.
TEST_F(MingwBuildTest, BareLibraryFileLinksWithTheCrossToolChain)
{
    if (!haveProgram("x86_64-w64-mingw32-g++") || !haveProgram("x86_64-w64-mingw32-ar"))
        GTEST_SKIP() << "the mingw-w64 tool chain is not installed";
    const std::vector<std::string> tools
        = { "VORN_CC=x86_64-w64-mingw32-gcc", "VORN_CXX=x86_64-w64-mingw32-g++",
              "VORN_LINK=x86_64-w64-mingw32-g++", "VORN_LIB=x86_64-w64-mingw32-ar -rc" };

    sandbox.write("counter.cpp", "int counted() { return 3; }\n");
    sandbox.write("counter.pro",
        "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = counter\nSOURCES = counter.cpp\n");
    generate("counter.pro", shippedSpec, tools, "Makefile.counter");
    std::string output;
    ASSERT_TRUE(make("Makefile.counter", &output)) << output;

    sandbox.write("main.cpp", "int counted();\nint main() { return counted(); }\n");
    sandbox.write(
        "app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\nLIBS += -L. libcounter.a\n");
    generate("app.pro", shippedSpec, tools);
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_NE(output.find(" -L. -lcounter"), std::string::npos) << output;
    EXPECT_EQ(inSandbox("test -f app.exe && echo linked"), "linked\n");
}

// Shadow builds with the shipped spec and the cross tool chain: the static
// library's prl file lands in its build folder, and the program built beside it
// links the library with link_prl, so that the library's own library (ws2_32)
// comes from the prl file and the program links. Nothing is written into the
// project's folders.
TEST_F(MingwBuildTest, LinkPrlAcrossShadowBuildsWithTheCrossToolChain)
{
    if (!haveProgram("x86_64-w64-mingw32-g++") || !haveProgram("file"))
        GTEST_SKIP() << "the mingw-w64 tool chain or file is not installed";
    sandbox.write("s/lib/counter.pro",
        "TEMPLATE = lib\nCONFIG += staticlib create_prl create_pc\nTARGET = counter\n"
        "SOURCES = counter.c\nLIBS += -lws2_32\n");
    sandbox.write("s/lib/counter.c",
        "#include <winsock2.h>\nint counted(void) { return WSAGetLastError(); }\n");
    sandbox.write("s/app/app.pro",
        "TEMPLATE = app\nCONFIG += console link_prl\nTARGET = app\nSOURCES = main.c\n"
        "LIBS += -L$$OUT_PWD/../lib -lcounter\n");
    sandbox.write("s/app/main.c", "int counted(void);\nint main(void) { return counted(); }\n");
    const std::map<std::string, std::string> sources = sandbox.filesBelow("s");

    const std::vector<std::string> tools = { "-nocache", "-spec", shippedSpec,
        "VORN_CC=x86_64-w64-mingw32-gcc", "VORN_CXX=x86_64-w64-mingw32-g++",
        "VORN_LINK=x86_64-w64-mingw32-g++", "VORN_LIB=x86_64-w64-mingw32-ar -rc" };
    std::string output;
    for (const char *project : { "lib/counter.pro", "app/app.pro" }) {
        const std::string folder = std::string("b/") + project;
        const std::string build = folder.substr(0, folder.rfind('/'));
        sandbox.makeDirs(build);
        std::vector<std::string> args = tools;
        args.push_back("../../s/" + std::string(project));
        const VornRun run = sandbox.run(args, {}, build);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(makeIn(build, "", &output)) << output;
    }
    EXPECT_TRUE(sandbox.exists("b/lib/counter.prl"));
    EXPECT_TRUE(sandbox.exists("b/lib/counter.pc"));
    // The prl file names the archive, and what it needs follows it.
    EXPECT_NE(output.find("\\b\\lib\\libcounter.a -lws2_32"), std::string::npos) << output;
    EXPECT_EQ(inSandbox("file -b b/app/app.exe").find("PE32+ executable (console) x86-64"), 0u);
    EXPECT_EQ(sandbox.filesBelow("s"), sources);
}

// A shadow build of a DLL with a version (so a resource script), more objects
// than the object script threshold and its meta files, with the cross tool
// chain: a meta file deleted is written again by make, and "make distclean"
// removes every file vorn and the build wrote, so that the build folder is
// empty again.
TEST_F(MingwBuildTest, DistcleanEmptiesTheShadowBuild)
{
    if (!haveProgram("x86_64-w64-mingw32-g++") || !haveProgram("x86_64-w64-mingw32-windres"))
        GTEST_SKIP() << "the mingw-w64 tool chain is not installed";
    std::string sources;
    for (int i = 1; i <= 11; ++i) {
        const std::string name = "f" + std::to_string(i) + ".c";
        sandbox.write("s/" + name, "int f" + std::to_string(i) + "(void) { return 1; }\n");
        sources += " " + name;
    }
    sandbox.write("s/foo.pro",
        "TEMPLATE = lib\nCONFIG += dll create_prl create_pc\nTARGET = foo\nVERSION = 1.2.3\n"
        "SOURCES ="
            + sources + "\n");
    sandbox.makeDirs("b");
    const VornRun run
        = sandbox.run({ "-nocache", "-spec", shippedSpec, "VORN_CC=x86_64-w64-mingw32-gcc",
                          "VORN_LINK=x86_64-w64-mingw32-g++", "VORN_RC=x86_64-w64-mingw32-windres",
                          "VORN_DEL_FILE=rm -f", "../s/foo.pro" },
            {}, "b");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string output;
    ASSERT_TRUE(makeIn("b", "", &output)) << output;
    for (const char *file : { "foo_resource.rc", "object_script.foo", "foo.prl", "foo.pc" })
        EXPECT_TRUE(sandbox.exists(std::string("b/") + file)) << file;
    // A meta file deleted is written again by the next make.
    for (const char *file : { "foo.prl", "foo.pc" }) {
        const std::string name = std::string("b/") + file;
        const std::string written = sandbox.read(name);
        ASSERT_EQ(::remove((sandbox.dir + "/" + name).c_str()), 0) << file;
        EXPECT_TRUE(makeIn("b", "", &output)) << output;
        EXPECT_EQ(sandbox.read(name), written) << file;
    }
    ASSERT_TRUE(makeIn("b", "distclean", &output)) << output;
    EXPECT_EQ(sandbox.filesBelow("b"), (std::map<std::string, std::string>())) << output;
}

// A MinGW makefile whose spec has "/" as its separator is run by a POSIX shell
// (the cross build from Linux): its names are quoted as that shell reads them.
// One project each through vorn, GNU make, sh and the mingw-w64 cross tool
// chain: the program is a Windows program, a second make does nothing, and no
// step (make -n, make, make clean, make distclean) touches a bystander (a file
// of the name the shell or make would have taken) or runs a command hidden in a
// name.
TEST_F(MingwBuildTest, NamesReachTheCrossBuildsShellAsThoseFiles)
{
    if (!haveProgram("x86_64-w64-mingw32-g++") || !haveProgram("file"))
        GTEST_SKIP() << "the mingw-w64 tool chain or file is not installed";
    const std::vector<std::string> tools = { "VORN_CC=x86_64-w64-mingw32-gcc",
        "VORN_CXX=x86_64-w64-mingw32-g++", "VORN_LINK=x86_64-w64-mingw32-g++" };
    const NamedFilesCase cases[] = {
        // A "$" the shell would expand, a command in backquotes, a leading "-".
        { "a dollar", "d", "SOURCES = main.cpp cost$x.cpp\n", { "cost$x.cpp" }, { "cost.cpp" }, {},
            { "cost$x.o" }, "app.exe" },
        { "a backquote", "b", "SOURCES = main.cpp \"b`touch PWNED`.cpp\"\n",
            { "b`touch PWNED`.cpp" }, {}, { "PWNED" }, { "b`touch PWNED`.o" }, "app.exe" },
        { "a leading dash", "o", "SOURCES = main.cpp -a.cpp\n", { "-a.cpp" }, {}, {}, { "-a.o" },
            "app.exe" },
        { "wildcards", "w", "TARGET = prog\\[1\\]\nSOURCES = main.cpp s\\[1\\].cpp\n",
            { "s[1].cpp" }, { "prog1.exe", "s1.cpp", "s1.o" }, {}, { "s[1].o" }, "prog[1].exe" },
        { "a percent", "p", "TARGET = app%1\nSOURCES = main.cpp f%1.cpp\n", { "f%1.cpp" }, {}, {},
            { "f%1.o" }, "app%1.exe" },
        { "make references in listed names", "l", "SOURCES = main.cpp $$files(*\\$*.cpp)\n",
            { "x$(shell touch PWNED).cpp" }, { "x.cpp" }, { "PWNED" },
            { "x$(shell touch PWNED).o" }, "app.exe" },
        // Built in a folder beside the sources, listed, written out and matched
        // by a wildcard ("?" for the "$").
        { "make references in names, built beside them", "s",
            "SOURCES = main.cpp $$files(x\\$*.cpp) \"y$(shell touch PWNED).cpp\" w?(*.cpp\n",
            { "x$(shell touch PWNED).cpp", "y$(shell touch PWNED).cpp", "w$(touch PWNED).cpp" },
            { "x.cpp", "y.cpp", "w.cpp" }, { "PWNED", "../PWNED" },
            { "x$(shell touch PWNED).o", "y$(shell touch PWNED).o", "w$(touch PWNED).o" },
            "app.exe", "", "build" },
        // An extra compiler's input and the output named after it.
        { "a make reference in an extra compiler's input, built beside it", "c",
            "SOURCES = main.cpp\nGEN = $$files(d\\$*.in)\ngen.input = GEN\n"
            "gen.output = ${VORN_FILE_IN_BASE}_gen.cpp\n"
            "gen.commands = cp ${VORN_FILE_IN} ${VORN_FILE_OUT}\ngen.variable_out = SOURCES\n"
            "VORN_EXTRA_COMPILERS += gen\n",
            { "d$(shell touch PWNED).in" }, { "d.in" }, { "PWNED", "../PWNED", "d_gen.cpp" },
            { "d$(shell touch PWNED)_gen.o" }, "app.exe", "", "build" },
    };
    const auto generate = [&](const NamedFilesCase &c) {
        sandbox.write(std::string(c.dir) + "/app.pro",
            std::string("TEMPLATE = app\nTARGET = app\n") + c.project);
        std::vector<std::string> arguments
            = { "-nocache", "-spec", posixSpec, c.buildDir ? "../app.pro" : "app.pro" };
        arguments.insert(arguments.end(), tools.begin(), tools.end());
        return sandbox.run(arguments, {}, namedFilesBuildDir(c));
    };
    const auto isAWindowsProgram = [&](const NamedFilesCase &c) {
        EXPECT_EQ(inSandbox("cd " + shellQuoted(namedFilesBuildDir(c)) + " && file -b "
                      + shellQuoted(c.program) + " | cut -d, -f1"),
            "PE32+ executable (console) x86-64\n");
    };
    for (const NamedFilesCase &c : cases)
        checkNamedFilesBuild(sandbox, c, generate, isAWindowsProgram);
}

// A project in a folder whose name holds a make reference, built there and in a
// folder beside it by the cross build's shell and tool chain
// (checkProjectInAFolderNamedWithAReference).
TEST_F(MingwBuildTest, ProjectInAFolderNamedWithAMakeReferenceRebuildsWhatItsHeadersReach)
{
    if (!haveProgram("x86_64-w64-mingw32-g++"))
        GTEST_SKIP() << "the mingw-w64 tool chain is not installed";
    checkProjectInAFolderNamedWithAReference(
        sandbox,
        [&](const std::string &folder, const std::string &project) {
            return sandbox.run(
                { "-nocache", "-spec", posixSpec, project, "VORN_CC=x86_64-w64-mingw32-gcc",
                    "VORN_CXX=x86_64-w64-mingw32-g++", "VORN_LINK=x86_64-w64-mingw32-g++" },
                {}, folder);
        },
        [&](const std::string &folder, const std::string &target, std::string *output) {
            return commandOutput("cd " + shellQuoted(sandbox.dir + "/" + folder) + " && make"
                    + makeVornVariables() + " " + target + " 2>&1",
                output);
        });
}

// A subdirs entry whose folder holds a make reference is that folder for the
// cross build's shell too: the sub-project is built and cleaned there, and the
// makefile of the folder an environment expansion would name (a bystander's)
// never runs.
TEST_F(MingwBuildTest, SubdirsEntryInAFolderNamedWithAMakeReferenceIsBuiltThere)
{
    if (!haveProgram("x86_64-w64-mingw32-g++"))
        GTEST_SKIP() << "the mingw-w64 tool chain is not installed";
    sandbox.write("top.pro", "TEMPLATE = subdirs\nSUBDIRS = \"c$(shell touch PWNED)d\"\n");
    sandbox.write("c$(shell touch PWNED)d/c$(shell touch PWNED)d.pro",
        "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\n");
    sandbox.write("c$(shell touch PWNED)d/main.cpp", "int main() { return 0; }\n");
    sandbox.write(
        "cd/Makefile", "first all clean distclean vorn_all:\n\ttouch PWNED\n\trm -f keep\n");
    sandbox.write("cd/keep", "");
    const VornRun run = sandbox.run(
        { "-nocache", "-r", "-spec", posixSpec, "top.pro", "VORN_CC=x86_64-w64-mingw32-gcc",
            "VORN_CXX=x86_64-w64-mingw32-g++", "VORN_LINK=x86_64-w64-mingw32-g++" });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string output;
    ASSERT_TRUE(make("Makefile", &output)) << output;
    EXPECT_TRUE(sandbox.exists("c$(shell touch PWNED)d/app.exe")) << output;
    EXPECT_EQ(inSandbox("make clean 2>&1 >/dev/null"), "");
    EXPECT_FALSE(sandbox.exists("c$(shell touch PWNED)d/main.o"));
    EXPECT_TRUE(sandbox.exists("cd/keep"));
    EXPECT_FALSE(sandbox.exists("cd/PWNED"));
    EXPECT_FALSE(sandbox.exists("PWNED"));
}

// A file whose name holds a backslash fails the generation for the cross
// build's makefile too, with the message naming it; make with the makefile of
// the run before still builds with the cross tool chain.
TEST_F(MingwBuildTest, FileNamesWithABackslashFailTheGeneration)
{
    if (!haveProgram("x86_64-w64-mingw32-g++"))
        GTEST_SKIP() << "the mingw-w64 tool chain is not installed";
    const auto generate = [&](const std::string &folder, const std::string &project) {
        return sandbox.run(
            { "-nocache", "-spec", posixSpec, project, "VORN_CC=x86_64-w64-mingw32-gcc",
                "VORN_CXX=x86_64-w64-mingw32-g++", "VORN_LINK=x86_64-w64-mingw32-g++" },
            {}, folder);
    };
    const auto makeIn = [&](const std::string &folder, std::string *output) {
        return commandOutput("cd " + shellQuoted(sandbox.dir + "/" + folder) + " && make"
                + makeVornVariables() + " 2>&1",
            output);
    };
    checkBackslashNamesRefused(sandbox, "in", nullptr, generate, makeIn);
    checkBackslashNamesRefused(sandbox, "beside", "build", generate, makeIn);
}

// A stand-in compiler for the command prompt's runs, built with the cross compiler
// into the sandbox: it copies its inputs, one after the other, to its "-o" output.
bool buildStandInCompiler(VornSandbox &sandbox)
{
    sandbox.write("cc.c",
        "#include <stdio.h>\n#include <string.h>\n"
        "int main(int argc, char **argv)\n{\n"
        "    const char *out = 0;\n    FILE *o;\n    int i;\n"
        "    for (i = 1; i < argc; ++i)\n"
        "        if (!strcmp(argv[i], \"-o\") && i + 1 < argc)\n            out = argv[++i];\n"
        "    if (!out || !(o = fopen(out, \"wb\")))\n        return 2;\n"
        "    for (i = 1; i < argc; ++i) {\n"
        "        char buffer[4096];\n        size_t n;\n        FILE *in;\n"
        "        if (!strcmp(argv[i], \"-o\")) {\n            ++i;\n            continue;\n        "
        "}\n"
        "        if (argv[i][0] == '-')\n            continue;\n"
        "        if (!(in = fopen(argv[i], \"rb\"))) {\n"
        "            fprintf(stderr, \"cannot open %s\\n\", argv[i]);\n            return 3;\n"
        "        }\n"
        "        while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)\n"
        "            fwrite(buffer, 1, n, o);\n        fclose(in);\n    }\n"
        "    return fclose(o) ? 4 : 0;\n}\n");
    std::string output;
    return commandOutput(
               "cd " + shellQuoted(sandbox.dir) + " && x86_64-w64-mingw32-gcc -o cc.exe cc.c 2>&1",
               &output)
        && output.empty();
}

// Each line GNU make would run for the target in the folder (below the sandbox),
// through the batch rules of wine's command interpreter, the stand-in compiler as
// the compiler and linker, the install root in the sandbox's "stage"; the install
// tool is the program itself, through the stand-in that hands it the words the
// interpreter made of the line. The lines and what they printed go into *trace.
void runThroughTheCommandPrompt(
    VornSandbox &sandbox, const std::string &folder, const std::string &target, std::string *trace)
{
    const std::string stage = winecmd::windowsPath(sandbox.dir + "/stage");
    const std::string compiler = winecmd::windowsPath(sandbox.dir + "/cc.exe");
    std::string lines;
    ASSERT_TRUE(commandOutput("cd " + shellQuoted(sandbox.dir + "/" + folder) + " && make -n -s "
            + target + " CXX=" + shellQuoted(compiler) + " LINKER=" + shellQuoted(compiler)
            + " INSTALL_ROOT=" + shellQuoted(stage)
            + " ZINSTALL=" + shellQuoted(wineinstall::toolCommand())
            + " ZINSTALL_PROGRAM=" + shellQuoted(wineinstall::toolCommand() + " -exe") + " 2>&1",
        &lines))
        << lines;
    size_t from = 0;
    for (size_t end; (end = lines.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = lines.substr(from, end - from);
        if (line.empty() || line.compare(0, 5, "make:") == 0)
            continue;
        const winecmd::Result result = wineinstall::runLine(sandbox, folder, line, true);
        EXPECT_NE(result.exitCode, -1) << line;
        *trace += line + "\n" + result.output;
        if (result.exitCode != 0)
            *trace += "(exit code " + std::to_string(result.exitCode) + ")\n";
    }
}

// The shipped spec's makefile, whose commands the command prompt runs as
// mingw32-make runs them without a POSIX shell: GNU make expands each step's
// recipe lines (make -n), and each line runs as a line of a batch file in wine's
// cmd, a stand-in compiler copying its inputs to its output. Names holding "%"
// (a variable of the interpreter, a batch argument, a lone one, two in a row,
// blanks beside them) are compiled, linked, installed, uninstalled and cleaned as
// those files and folders only: the files of the names the interpreter would
// have made of them are untouched, and none is made.
TEST_F(MingwBuildTest, PercentSignsReachTheCommandPromptAsThemselves)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    ASSERT_TRUE(buildStandInCompiler(sandbox));

    const std::vector<std::string> sources
        = { "a%OS%b.cpp", "f%1.cpp", "c d%OS%e.cpp", "x%.cpp", "p%%q.cpp", "%OS%.cpp" };
    std::string listed;
    for (const std::string &source : sources) {
        sandbox.write("w/" + source, "source " + source + "\n");
        listed += " \"" + source + "\"";
    }
    // What the interpreter would have read in place of the names.
    const std::vector<std::string> bystanders = { "aWindows_NTb.cpp", "aWindows_NTb.o", "f.o",
        "c dWindows_NTe.o", "x.o", "p%q.o", "Windows_NT.o", "appWindows_NT.exe" };
    for (const std::string &name : bystanders)
        sandbox.write("w/" + name, "bystander\n");
    sandbox.write("w/app.pro",
        "TEMPLATE = app\nTARGET = app%OS%\nSOURCES =" + listed
            + "\ntarget.path = \"/inst%OS% dir\"\nINSTALLS += target\n");
    const VornRun run = sandbox.run({ "-nocache", "-spec", shippedSpec, "app.pro" }, {}, "w");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::string trace;
    const auto runStep = [&](const std::string &target) {
        runThroughTheCommandPrompt(sandbox, "w", target, &trace);
    };
    const auto untouched = [&](const char *step) {
        for (const std::string &name : bystanders)
            EXPECT_EQ(sandbox.read("w/" + name), "bystander\n") << step << ": " << name;
        EXPECT_FALSE(sandbox.exists("stage/instWindows_NT dir")) << step << "\n" << trace;
    };

    runStep("");
    untouched("make");
    std::string program;
    for (const std::string &source : sources) {
        const std::string object = source.substr(0, source.rfind(".cpp")) + ".o";
        EXPECT_EQ(sandbox.read("w/" + object), "source " + source + "\n") << object;
        program += "source " + source + "\n";
    }
    EXPECT_EQ(sandbox.read("w/app%OS%.exe"), program) << trace;

    runStep("install");
    untouched("make install");
    EXPECT_EQ(sandbox.read("stage/inst%OS% dir/app%OS%.exe"), program) << trace;
    runStep("uninstall");
    untouched("make uninstall");
    EXPECT_FALSE(sandbox.exists("stage/inst%OS% dir")) << trace;

    runStep("clean");
    untouched("make clean");
    for (const std::string &source : sources) {
        const std::string object = source.substr(0, source.rfind(".cpp")) + ".o";
        EXPECT_FALSE(sandbox.exists("w/" + object)) << object << "\n" << trace;
    }
    EXPECT_TRUE(sandbox.exists("w/app%OS%.exe"));
    runStep("distclean");
    untouched("make distclean");
    EXPECT_FALSE(sandbox.exists("w/app%OS%.exe")) << trace;
    for (const std::string &source : sources)
        EXPECT_TRUE(sandbox.exists("w/" + source)) << source;
}

// A target in a folder of its own (DESTDIR) is made, installed and removed there by
// the command prompt's commands, which read a "/" as the start of an option: a
// "del out//app.exe" found no file, and "make distclean" left the program behind.
TEST_F(MingwBuildTest, TargetInItsFolderReachesTheCommandPromptsCommands)
{
    const std::string reason = wineinstall::unavailableReason();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    ASSERT_TRUE(buildStandInCompiler(sandbox));
    sandbox.write("d/main.cpp", "main\n");
    sandbox.write("d/app.pro",
        "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\nDESTDIR = out\n"
        "target.path = /inst\nINSTALLS += target\n");
    const VornRun run = sandbox.run({ "-nocache", "-spec", shippedSpec, "app.pro" }, {}, "d");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string trace;
    runThroughTheCommandPrompt(sandbox, "d", "", &trace);
    EXPECT_EQ(sandbox.read("d/out/app.exe"), "main\n") << trace;
    runThroughTheCommandPrompt(sandbox, "d", "install", &trace);
    EXPECT_EQ(sandbox.read("stage/inst/app.exe"), "main\n") << trace;
    runThroughTheCommandPrompt(sandbox, "d", "uninstall", &trace);
    EXPECT_FALSE(sandbox.exists("stage/inst/app.exe")) << trace;
    runThroughTheCommandPrompt(sandbox, "d", "distclean", &trace);
    EXPECT_FALSE(sandbox.exists("d/out/app.exe")) << trace;
    EXPECT_FALSE(sandbox.exists("d/main.o")) << trace;
}

// A line break in a value of a variable line fails the generation, as for the
// Unix makefiles: the message names the variable, the earlier makefile stays,
// and make with it runs nothing hidden in the value.
TEST_F(MingwBuildTest, LineBreakInADefineFailsTheGeneration)
{
    sandbox.write("main.cpp", "int main() { return 0; }\n");
    sandbox.write(
        "app.pro", "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\nDEFINES += $$(EVIL)\n");
    const std::vector<std::string> arguments = { "-nocache", "-spec", posixSpec, "app.pro" };
    const VornRun first = sandbox.run(arguments, { { "EVIL", "" } });
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string makefile = sandbox.read("Makefile");

    const VornRun run = sandbox.run(arguments, { { "EVIL", "X\nall: pwn\npwn:\n\ttouch PWNED" } });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("app.pro: The value of DEFINES holds a line break, which cannot be "
                           "written into the makefile.\n"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(sandbox.read("Makefile"), makefile);
    std::string output;
    EXPECT_TRUE(make("Makefile", &output)) << output;
    EXPECT_FALSE(sandbox.exists("PWNED")) << output;
}

} // namespace
