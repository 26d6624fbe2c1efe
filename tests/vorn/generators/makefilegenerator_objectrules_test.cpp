// Object rules of the built-in compilers: the base body's compile section as a
// golden for a project read with the shipped spec and set up by the Unix
// generator, the choice of compile command by extension, the pairing of sources
// with objects, and GNU make printing the C++ and C compile commands of such a
// makefile.
#include "externaltools.h"
#include "makefilefixture.h"

#include "generators/unix/unixmakefilegenerator.h"

#include <stdio.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// The base body, whatever the generator's own body is.
std::string baseBody(MakefileGenerator *generator)
{
    return MakefileFixture::writeText(
        [&](ZTextStream &t) { EXPECT_TRUE(generator->MakefileGenerator::writeMakefileBody(t)); });
}

std::string objectRules(MakefileGenerator *generator, const char *variable = "SOURCES")
{
    return MakefileFixture::writeText(
        [&](ZTextStream &t) { generator->writeObjectRules(t, variable); });
}

using ObjectRulesTest = MakefileFixture;

// The base body: the compile section (sources of both languages, one with a
// blank in its name, one with an extension no compiler has, scanned
// dependencies, an objects directory and generated sources), then the install
// section.
TEST_F(ObjectRulesTest, BaseBodyGolden)
{
    sandbox.write("main.cpp", "#include \"main.h\"\n#include \"util.h\"\nint main() { }\n");
    sandbox.write("main.h", "#include \"util.h\"\n");
    sandbox.write("util.h", "\n");
    sandbox.write("util.c", "#include \"util.h\"\n");
    sandbox.write("odd name.cpp", "\n");
    sandbox.write("data.xyz", "\n");
    sandbox.write("upper.C", "\n");
    MakefileGenerator *generator = bind<UnixMakefileGenerator>(
        "TEMPLATE = app\nTARGET = hello\nOBJECTS_DIR = obj\n"
        "SOURCES = main.cpp util.c \"odd name.cpp\" data.xyz upper.C\n"
        "HEADERS = main.h util.h\nGENERATED_SOURCES = gen.cpp\n"
        "docs.files = main.h\ndocs.path = /usr/share/doc/hello\nINSTALLS += docs\n");
    expectGolden(baseBody(generator), "objectrules/base_body.mk");
}

TEST_F(ObjectRulesTest, EmptyListsWriteNothing)
{
    MakefileGenerator *generator
        = bind<UnixMakefileGenerator>("TEMPLATE = app\nTARGET = hello\nSOURCES =\n");
    EXPECT_EQ(objectRules(generator), "");
    EXPECT_EQ(objectRules(generator, "GENERATED_SOURCES"), "");
    EXPECT_EQ(baseBody(generator),
        "####### Compile\n\n####### Install\n\ninstall:  FORCE\n\nuninstall:  FORCE\n\n"
        "FORCE:\n\n");
}

// An empty source value is skipped with its object; the next source keeps its
// own object.
TEST_F(ObjectRulesTest, EmptySourceKeepsThePairing)
{
    sandbox.write("a.c", "\n");
    sandbox.write("b.cpp", "\n");
    MakefileGenerator *generator
        = bind<UnixMakefileGenerator>("TEMPLATE = app\nTARGET = hello\nVORN_RUN_CC = cc $obj "
                                      "$src\nVORN_RUN_CXX = cxx $obj $src\n");
    VornProject *project = generator->boundProject();
    project->valuesRef(ProKey("SOURCES"))
        = ProStringList { ProString("a.c"), ProString(""), ProString("b.cpp") };
    EXPECT_EQ(
        objectRules(generator), "a.o: a.c \n\tcc a.o a.c\n\nb.o: b.cpp \n\tcxx b.o b.cpp\n\n");
}

TEST_F(ObjectRulesTest, CommandByExtension)
{
    const struct
    {
        const char *what;
        const char *project;
        const char *rules;
        bool noCCommand = false; // VORN_RUN_CC emptied after the set-up
    } cases[] = {
        { "C and C++", "SOURCES = a.c b.cc c.cxx\n",
            "a.o: a.c \n\tcc a.o a.c\n\n"
            "b.o: b.cc \n\tcxx b.o b.cc\n\n"
            "c.o: c.cxx \n\tcxx c.o c.cxx\n\n" },
        // Extensions compare case-sensitively; the unmatched source is compiled as C.
        { "case of the extension", "SOURCES = d.C e.CPP\n",
            "d.o: d.C \n\tcc d.o d.C\n\ne.o: e.CPP \n\tcc e.o e.CPP\n\n" },
        { "C wins a shared extension",
            "VORN_EXT_C += .both\nVORN_EXT_CPP += .both\nSOURCES = f.both\n",
            "f.o: f.both \n\tcc f.o f.both\n\n" },
        { "no C command", "SOURCES = g.xyz h.cpp\n",
            "g.o: g.xyz \n\nh.o: h.cpp \n\tcxx h.o h.cpp\n\n", true },
        // Every placeholder, the source's first.
        { "placeholders", "VORN_RUN_CXX = x $src $obj $src$obj\nSOURCES = \"my file.cpp\"\n",
            "my\\ file.o: my\\ file.cpp \n\tx my\\ file.cpp my\\ file.o my\\ file.cppmy\\ "
            "file.o\n\n" },
    };
    const char *const files[]
        = { "a.c", "b.cc", "c.cxx", "d.C", "e.CPP", "f.both", "g.xyz", "h.cpp", "my file.cpp" };
    for (const char *file : files)
        sandbox.write(file, "\n");
    int n = 0;
    for (const auto &c : cases) {
        MakefileGenerator *generator = bind<UnixMakefileGenerator>(
            std::string("TEMPLATE = app\nTARGET = hello\nVORN_RUN_CC = cc $obj $src\n"
                        "VORN_RUN_CXX = cxx $obj $src\n")
                + c.project,
            "p" + std::to_string(++n) + ".pro");
        if (c.noCCommand)
            generator->boundProject()->valuesRef(ProKey("VORN_RUN_CC")).clear();
        EXPECT_EQ(objectRules(generator), c.rules) << c.what;
    }
}

// The object rules in a makefile with the compiler variables the Unix writer
// puts before them: make -n prints the C++ and the C compile command.
TEST_F(ObjectRulesTest, MakePrintsTheCompileCommands)
{
    sandbox.write("main.cpp", "#include \"util.h\"\nint main() { return 0; }\n");
    sandbox.write("util.h", "int util();\n");
    sandbox.write("util.c", "int util() { return 1; }\n");
    MakefileGenerator *generator = bind<UnixMakefileGenerator>(
        "TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp util.c\nHEADERS = util.h\n");
    writeFile(generator, [&](ZTextStream &t) {
        generator->writeHeaderBlock(t);
        t << "CC            = " << generator->variableLine(ProKey("VORN_CC")) << "\n";
        t << "CXX           = " << generator->variableLine(ProKey("VORN_CXX")) << "\n";
        t << "CFLAGS        = " << generator->variableLine(ProKey("VORN_CFLAGS")) << "\n";
        t << "CXXFLAGS      = " << generator->variableLine(ProKey("VORN_CXXFLAGS")) << "\n";
        t << "INCPATH       = -I.\n\n";
        generator->MakefileGenerator::writeMakefileBody(t);
    });
    std::string output;
    ASSERT_TRUE(commandOutput(
        "cd '" + sandbox.dir + "' && make -n -f Makefile main.o util.o 2>&1", &output))
        << output;
    EXPECT_EQ(output,
        "g++ -c -pipe -O2 -Wall -Wextra -I. -o main.o main.cpp\n"
        "gcc -c -pipe -O2 -Wall -Wextra -I. -o util.o util.c\n");

    // And the objects build: the commands and the dependencies are real ones.
    ASSERT_TRUE(commandOutput(
        "cd '" + sandbox.dir + "' && make -s -f Makefile main.o util.o 2>&1", &output))
        << output;
    EXPECT_TRUE(sandbox.exists("main.o"));
    EXPECT_TRUE(sandbox.exists("util.o"));
    ASSERT_TRUE(commandOutput(
        "cd '" + sandbox.dir + "' && touch util.h && make -n -f Makefile main.o util.o 2>&1",
        &output))
        << output;
    EXPECT_EQ(output,
        "g++ -c -pipe -O2 -Wall -Wextra -I. -o main.o main.cpp\n"
        "make: 'util.o' is up to date.\n");
}

} // namespace
