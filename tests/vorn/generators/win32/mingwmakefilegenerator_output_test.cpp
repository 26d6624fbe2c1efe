// The MinGW makefile writers: the whole makefile of an application, the
// include, library and object lines, the object scripts and the command that
// uses them, the target rule for each kind of target, the resource rule, the
// precompiled-header rules, the stub and subdirs makefiles, and the failures.
#include "mingwfixture.h"

#include "../../outputcapture.h"

#include <sys/stat.h>

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

class MingwOutputTest : public MingwFixture
{
protected:
    template <typename Write> std::string part(MingwTestGenerator *generator, Write write)
    {
        return writeText([&](ZTextStream &t) { write(generator, t); });
    }

    // The whole makefile as the output step writes it; the body must succeed.
    std::string makefile(MingwTestGenerator *generator, const std::string &name = "Makefile")
    {
        return writeFile(
            generator, [&](ZTextStream &t) { EXPECT_TRUE(generator->writeMakefileBody(t)); }, name);
    }

    // The lines of the makefile from the one that begins with start up to the
    // next empty line, without it.
    static std::string block(const std::string &text, const std::string &start)
    {
        const size_t at = text.find("\n" + start);
        if (at == std::string::npos)
            return "<no line beginning with " + start + ">";
        const size_t end = text.find("\n\n", at + 1);
        return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }

    // Object names o1.o ... oN.o, as the project's OBJECTS.
    static ZStringList objectNames(int count, const std::string &dir = "")
    {
        ZStringList names;
        for (int i = 1; i <= count; ++i)
            names.append(fromStd(dir + "o" + std::to_string(i) + ".o"));
        return names;
    }
};

const auto includePart = [](MingwTestGenerator *g, ZTextStream &t) { g->writeIncludePathPart(t); };
const auto libsPart = [](MingwTestGenerator *g, ZTextStream &t) { g->writeLibsPart(t); };
const auto rcPart = [](MingwTestGenerator *g, ZTextStream &t) { g->writeRcFilePart(t); };

// The whole makefile of a small application with the shipped spec: every
// section in its place, the MinGW lines with their own blanks, Windows paths.
TEST_F(MingwOutputTest, ApplicationMakefile)
{
    useSpec("win32-g++");
    sandbox.write("main.cpp", "#include \"util.h\"\nint main() { return util(); }\n");
    sandbox.write("util.h", "int util();\n");
    sandbox.write("util.cpp", "int util() { return 0; }\n");
    sandbox.write("app.rc", "\n");
    MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = hello\n"
                                              "SOURCES = main.cpp util.cpp\nHEADERS = util.h\n"
                                              "RC_FILE = app.rc\nLIBS += -lws2_32 libgdi32\n"
                                              "OBJECTS_DIR = obj\n");
    expectWindowsGolden(makefile(generator), "win32/mingw/application.mk");
}

TEST_F(MingwOutputTest, IncludePath)
{
    const struct
    {
        const char *name;
        const char *systemOption;
        ZStringList includes;
        const char *text;
    } cases[] = {
        { "none", "-isystem", {}, "INCPATH       = \n" },
        { "plain and system", "-isystem", { fromStd("inc"), fromStd("/sys/inc/sub") },
            "INCPATH       = -Iinc -isystem /sys/inc/sub \n" },
        // Without the option a system directory is an ordinary one.
        { "no system option", "", { fromStd("/sys/inc") }, "INCPATH       = -I/sys/inc \n" },
        // The final backslash goes before the system test and the escaping.
        { "trailing backslash", "-isystem", { fromStd("/sys/inc\\"), fromStd("my inc\\") },
            "INCPATH       = -isystem /sys/inc -Imy\\ inc \n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MingwTestGenerator *generator
            = bindMingw("TEMPLATE = app\nVORN_DEFAULT_INCDIRS = /sys/inc\n"
                        "VORN_CFLAGS_ISYSTEM = "
                + std::string(c.systemOption) + "\n");
        // Set after the binding: the set-up adds the spec's directory.
        setValues(generator->boundProject(), "INCLUDEPATH", c.includes);
        EXPECT_EQ(part(generator, includePart), c.text);
    }
}

TEST_F(MingwOutputTest, LibrariesOrArchiver)
{
    MingwTestGenerator *generator
        = bindMingw("TEMPLATE = lib\nCONFIG += staticlib\nVORN_LIB = ar -rcs\n");
    EXPECT_EQ(part(generator, libsPart), "LIB        =        ar -rcs\n");

    // The names are not aligned: the blanks are the writer's own. Library
    // entries are rewritten for the linker, the private ones too.
    generator = bindMingw("TEMPLATE = app\nCONFIG += staticlib\n", [](VornProject *project) {
        setValues(project, "VORN_LFLAGS", { fromStd("-s"), fromStd("-mwindows") });
    });
    setValues(generator->boundProject(), "VORN_LIBS",
        { fromStd("-Lsome/../lib"), fromStd("libfoo"), fromStd("-lbar") });
    setValues(generator->boundProject(), "VORN_LIBS_PRIVATE", { fromStd("my dir/x.a") });
    EXPECT_EQ(part(generator, libsPart),
        "LINKER      =        g++\n"
        "LFLAGS        =        -s -mwindows\n"
        "LIBS        =        -Llib -lfoo -lbar my\\ dir/x.a\n");

    generator = bindMingw("TEMPLATE = lib\nCONFIG += dll\n");
    setValues(generator->boundProject(), "VORN_LIBS", {});
    setValues(generator->boundProject(), "VORN_LFLAGS", {});
    EXPECT_EQ(part(generator, libsPart),
        "LINKER      =        g++\nLFLAGS        =        \nLIBS        =         \n");
}

// When the object list reaches VORN_LINK_OBJECT_MAX the link command names a
// script beside the makefile instead of $(OBJECTS); the objects line is there
// either way.
TEST_F(MingwOutputTest, ObjectScriptThreshold)
{
    const struct
    {
        const char *name;
        const char *maximum; // nullptr: unset
        int objects;
        bool script;
    } cases[] = {
        { "unset", nullptr, 30, false },
        { "exactly the maximum", "10", 10, true },
        { "one below", "10", 9, false },
        { "above", "10", 11, true },
        // A text that is no number counts as 0: even no objects use the script.
        { "not a number", "many", 0, true },
        { "empty value", "", 5, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = app\n");
        VornProject *project = generator->boundProject();
        if (c.maximum)
            setValues(project, "VORN_LINK_OBJECT_MAX", { fromStd(c.maximum) });
        else
            setValues(project, "VORN_LINK_OBJECT_MAX", {});
        setValues(project, "OBJECTS", objectNames(c.objects));
        ::unlink(path("object_script.app").c_str());
        const std::string text = makefile(generator);
        EXPECT_EQ(block(text, "$(DESTDIR_TARGET):"),
            std::string("$(DESTDIR_TARGET):  $(OBJECTS) \n"
                        "\t$(LINKER) $(LFLAGS) -o $(DESTDIR_TARGET) ")
                + (c.script ? "object_script.app" : "$(OBJECTS)") + "  $(LIBS)");
        EXPECT_EQ(sandbox.exists("object_script.app"), c.script);
        EXPECT_EQ(toStd(generator->linkObjectsText), c.script ? "object_script.app" : "$(OBJECTS)");
        EXPECT_NE(text.find("\nOBJECTS       = "), std::string::npos);
        // A script written goes with distclean, as the makefile does.
        EXPECT_EQ(block(text, "distclean:").find("\n\t-$(DEL_FILE) object_script.app\n")
                != std::string::npos,
            c.script)
            << text;
    }
}

TEST_F(MingwOutputTest, ObjectScriptNames)
{
    const struct
    {
        const char *settings;
        const char *script;
    } cases[] = {
        { "", "object_script.app" },
        { "BUILD_NAME = release\nMAKEFILE = Makefile.Release\n",
            "object_script.app.release.Makefile.Release" },
        // Without BUILD_NAME the middle part is missing, not empty.
        { "MAKEFILE = Makefile.Debug\n", "object_script.app.Makefile.Debug" },
        { "VORN_LINK_OBJECT_SCRIPT = objs\nBUILD_NAME = debug\n", "objs.app.debug" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = app\n"
                                                  "VORN_LINK_OBJECT_MAX = 1\n"
            + std::string(c.settings));
        setValues(generator->boundProject(), "OBJECTS", objectNames(2));
        makefile(generator, "Makefile.out");
        EXPECT_EQ(toStd(generator->linkObjectsText), c.script);
        EXPECT_TRUE(sandbox.exists(c.script));
    }

    // The script lies in the output directory; the makefile names it alone, and
    // escaped.
    enter("src", "build dir");
    MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = app\n"
                                              "VORN_LINK_OBJECT_MAX = 1\n"
                                              "VORN_LINK_OBJECT_SCRIPT = my script\n");
    setValues(generator->boundProject(), "OBJECTS", objectNames(1));
    makefile(generator);
    EXPECT_EQ(toStd(generator->linkObjectsText), "my\\ script.app");
    EXPECT_TRUE(sandbox.exists("build dir/my script.app"));
    EXPECT_FALSE(sandbox.exists("src/my script.app"));
}

// The linker script is an input file for ld: relative objects get "./" so that
// ld does not look for them in its library path; absolute ones stay.
TEST_F(MingwOutputTest, LinkerScriptText)
{
    const std::string file = path("script");
    ProStringList objects;
    objects.append(ProString("main.o"));
    objects.append(ProString("obj/util.o"));
    objects.append(ProString("/abs/other.o"));
    ASSERT_TRUE(MingwMakefileGenerator::writeLinkerScript(fromStd(file), objects));
    EXPECT_EQ(sandbox.read("script"), "INPUT(\n./main.o\n./obj/util.o\n/abs/other.o\n);\n");

    ASSERT_TRUE(MingwMakefileGenerator::writeLinkerScript(fromStd(file), ProStringList()));
    EXPECT_EQ(sandbox.read("script"), "INPUT(\n);\n") << "an old text is replaced";
}

// The archiver script creates the archive the makefile builds. "ar -M" puts
// each ADDMOD in front of the members it has, so the objects are listed last
// to first to come out in their order.
TEST_F(MingwOutputTest, ArchiverScriptAndCommand)
{
    const struct
    {
        const char *archiverSetting;
        const char *archiver;
    } cases[] = {
        { "VORN_LIB = ar -rc\n", "ar" },
        { "VORN_LIB = x86_64-w64-mingw32-ar cqs\n", "x86_64-w64-mingw32-ar" },
        { "VORN_LIB =\n", "ar" },
        { "VORN_LIB = \" ar\" -rc\n", "ar" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archiverSetting);
        MingwTestGenerator *generator
            = bindMingw("TEMPLATE = lib\nCONFIG += staticlib\nTARGET = st\nDESTDIR = out\n"
                        "VORN_LINK_OBJECT_MAX = 2\n"
                + std::string(c.archiverSetting));
        setValues(generator->boundProject(), "OBJECTS", objectNames(3, "obj/"));
        const std::string text = makefile(generator);
        EXPECT_EQ(sandbox.read("object_script.libst"),
            "CREATE out/libst.a\nADDMOD obj/o3.o\nADDMOD obj/o2.o\nADDMOD obj/o1.o\nSAVE\n");
        EXPECT_EQ(block(text, "$(DESTDIR_TARGET):"),
            "$(DESTDIR_TARGET):  $(OBJECTS) \n"
            "\t-$(DEL_FILE) $(DESTDIR_TARGET) 2>/dev/null\n\t"
                + std::string(c.archiver) + " -M < object_script.libst ");
    }
}

TEST_F(MingwOutputTest, TargetRules)
{
    const struct
    {
        const char *name;
        const char *project;
        const char *rule;
    } cases[] = {
        { "application", "TEMPLATE = app\nTARGET = app\n",
            "$(DESTDIR_TARGET):  $(OBJECTS) \n"
            "\t$(LINKER) $(LFLAGS) -o $(DESTDIR_TARGET) $(OBJECTS)  $(LIBS)" },
        { "static library", "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = st\n",
            "$(DESTDIR_TARGET):  $(OBJECTS) \n"
            "\t-$(DEL_FILE) $(DESTDIR_TARGET) 2>/dev/null\n"
            "\t$(LIB) $(DESTDIR_TARGET) $(OBJECTS) " },
        { "DLL with link steps and dependencies",
            "TEMPLATE = lib\nCONFIG += dll\nTARGET = d\nVORN_PRE_LINK = echo pre\n"
            "VORN_POST_LINK = echo post\nPRE_TARGETDEPS = first.a\nPOST_TARGETDEPS = \"last x\"\n",
            "$(DESTDIR_TARGET): first.a $(OBJECTS) last\\ x\n\techo pre\n"
            "\t$(LINKER) $(LFLAGS) -o $(DESTDIR_TARGET) $(OBJECTS)  $(LIBS)\n\techo post" },
        { "aux", "TEMPLATE = aux\nVORN_PRE_LINK = echo pre\n", "$(DESTDIR_TARGET):  $(OBJECTS) " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MingwTestGenerator *generator = bindMingw(c.project);
        const std::string text = makefile(generator);
        EXPECT_EQ(block(text, "$(DESTDIR_TARGET):"), c.rule);
        EXPECT_EQ(block(text, "first:"), "first: all\nall: Makefile  $(DESTDIR_TARGET)");
    }

    // DLLDESTDIR copies continue the target rule.
    MingwTestGenerator *generator
        = bindMingw("TEMPLATE = lib\nCONFIG += dll\nTARGET = d\nDLLDESTDIR = bin\n");
    const std::string rule = block(makefile(generator, "Makefile.d"), "$(DESTDIR_TARGET):");
    EXPECT_EQ(rule.substr(0, rule.find("\n\t", rule.find("$(LINKER)"))),
        "$(DESTDIR_TARGET):  $(OBJECTS) \n"
        "\t$(LINKER) $(LFLAGS) -o $(DESTDIR_TARGET) $(OBJECTS)  $(LIBS)");
    EXPECT_NE(rule.find("\n\t-$(COPY_FILE) $(DESTDIR_TARGET) bin"), std::string::npos) << rule;
}

TEST_F(MingwOutputTest, ResourceRule)
{
    const struct
    {
        const char *name;
        const char *settings;
        const char *rule;
    } cases[] = {
        { "no script", "", "" },
        { "in a directory", "RC_FILE = res/app.rc\n",
            "app_res.o: res/app.rc\n"
            "\twindres -i res/app.rc -o app_res.o --include-dir=./res $(DEFINES)\n\n" },
        { "beside the project", "RC_FILE = app.rc\n",
            "app_res.o: app.rc\n\twindres -i app.rc -o app_res.o --include-dir=. $(DEFINES)\n\n" },
        { "include directories and definitions",
            "RC_FILE = app.rc\nRC_INCLUDEPATH = /abs/inc rel\nRC_DEFINES = A B=1\n",
            "app_res.o: app.rc\n\twindres -i app.rc -o app_res.o --include-dir=/abs/inc "
            "--include-dir=./rel --include-dir=. -DA -DB=1\n\n" },
    };
    sandbox.write("res/app.rc", "\n");
    sandbox.write("app.rc", "\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MingwTestGenerator *generator
            = bindMingw("TEMPLATE = app\nTARGET = app\n" + std::string(c.settings));
        EXPECT_EQ(part(generator, rcPart), c.rule);
    }

    // Blanks: the rule's names escaped for make, the command's quoted.
    sandbox.write("my res/a b.rc", "\n");
    MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = app\n"
                                              "RC_FILE = \"my res/a b.rc\"\n");
    EXPECT_EQ(part(generator, rcPart),
        "a\\ b_res.o: my\\ res/a\\ b.rc\n"
        "\twindres -i my\\ res/a\\ b.rc -o a\\ b_res.o --include-dir=./my\\ res "
        "$(DEFINES)\n\n");
}

TEST_F(MingwOutputTest, PrecompiledHeaderRules)
{
    sandbox.write("inc/stable.h", "#include \"base.h\"\n");
    sandbox.write("inc/base.h", "\n");
    MingwTestGenerator *generator = bindMingw(
        "TEMPLATE = app\nTARGET = app\nCONFIG += precompile_header\n"
        "INCLUDEPATH += inc\nPRECOMPILED_HEADER = inc/stable.h\nPRECOMPILED_DIR = pch\n");
    const std::string text = makefile(generator);
    const std::string rules = "pch/stable.h.gch/c: inc/stable.h inc/base.h\n"
                              "\t@test -d pch/stable.h.gch || mkdir -p pch/stable.h.gch\n"
                              "\t$(CC) -x c-header -c $(CFLAGS) $(INCPATH) -o pch/stable.h.gch/c "
                              "inc/stable.h\n\n"
                              "pch/stable.h.gch/c++: inc/stable.h inc/base.h\n"
                              "\t@test -d pch/stable.h.gch || mkdir -p pch/stable.h.gch\n"
                              "\t$(CXX) -x c++-header -c $(CXXFLAGS) $(INCPATH) -o "
                              "pch/stable.h.gch/c++ inc/stable.h\n\n"
                              "####### Compile\n";
    // Right after the standard parts, which end with the clean rules.
    EXPECT_NE(text.find("\n\n\n" + rules), std::string::npos) << text;

    generator = bindMingw("TEMPLATE = app\nTARGET = app\nPRECOMPILED_HEADER = inc/stable.h\n");
    EXPECT_EQ(makefile(generator, "Makefile.2").find(".gch"), std::string::npos);
}

TEST_F(MingwOutputTest, StubMakefile)
{
    Option::doStubMakefile = true;
    MingwTestGenerator *generator = bindMingw("TEMPLATE = app\nTARGET = app\n"
                                              "VORN_EXTRA_TARGETS = one \"two words\"\n"
                                              "VORN_LINK_OBJECT_MAX = 0\n");
    const std::string text = normalised(makefile(generator));
    // The extra targets lead the line of the targets that all rerun vorn.
    EXPECT_NE(text.find("\nVORN     = @VORN@\none two\\ words first all clean install distclean "
                        "uninstall: vorn\nvorn_all:\nMakefile: p.pro "),
        std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 8), "FORCE:\n\n");
    EXPECT_EQ(text.find("####### Build rules"), std::string::npos);
    EXPECT_FALSE(sandbox.exists("object_script.app"));
}

TEST_F(MingwOutputTest, SubdirsAndOtherTemplates)
{
    sandbox.write("a/a.pro", "TEMPLATE = app\n");
    MingwTestGenerator *generator = bindMingw("TEMPLATE = subdirs\nSUBDIRS = a\n");
    const std::string text = makefile(generator);
    EXPECT_NE(text.find("\nsub-a: "), std::string::npos) << text;
    EXPECT_EQ(text.find("$(DESTDIR_TARGET)"), std::string::npos);

    // No MinGW makefile for another template: the body says so and writes only
    // the header.
    generator = bindMingw("TEMPLATE = vcapp\n");
    const std::string body
        = writeText([&](ZTextStream &t) { EXPECT_FALSE(generator->writeMakefileBody(t)); });
    EXPECT_EQ(body.find("####### Compiler"), std::string::npos) << body;
}

// A script that cannot be written makes the makefile unusable: the body fails
// after a message that names the script.
TEST_F(MingwOutputTest, UnwritableScriptFailsTheMakefile)
{
    const struct
    {
        const char *project;
        const char *script;
    } cases[] = {
        { "TEMPLATE = app\nTARGET = app\n", "object_script.app" },
        { "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = st\n", "object_script.libst" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.project);
        sandbox.makeDirs(c.script);
        MingwTestGenerator *generator
            = bindMingw(std::string(c.project) + "VORN_LINK_OBJECT_MAX = 1\n");
        setValues(generator->boundProject(), "OBJECTS", objectNames(2));
        bool written = true;
        const std::string err = capturedStderr(
            [&] { writeText([&](ZTextStream &t) { written = generator->writeMakefileBody(t); }); });
        EXPECT_FALSE(written);
        EXPECT_NE(err.find(path(c.script)), std::string::npos) << err;
    }
}

// A library's pkg-config file is written with its other meta files, without a
// prl file too, and the makefile's rules name it; one that cannot be written
// fails the output.
TEST_F(MingwOutputTest, PkgConfigFileOfALibrary)
{
    MingwTestGenerator *generator
        = bindMingw("TEMPLATE = lib\nCONFIG += dll create_pc\nTARGET = foo\n");
    EXPECT_TRUE(generator->writeMetaFiles());
    EXPECT_NE(sandbox.read("foo.pc").find("\nLibs: "), std::string::npos) << sandbox.read("foo.pc");
    const std::string text = makefile(generator);
    EXPECT_NE(text.find("\nfoo.pc: \n\t@$(VORN) -prl p.pro "), std::string::npos) << text;
    EXPECT_NE(block(text, "distclean:").find(" foo.pc\n"), std::string::npos) << text;

    sandbox.makeDirs("bar.pc");
    generator = bindMingw("TEMPLATE = lib\nCONFIG += dll create_pc\nTARGET = bar\n");
    bool written = true;
    const std::string err = capturedStderr([&] { written = generator->writeMetaFiles(); });
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("Cannot write library meta file bar.pc"), std::string::npos) << err;
}

// The program: exit code 5, the message naming the script, and no makefile.
TEST_F(MingwOutputTest, ProgramReportsAnUnwritableScript)
{
    sandbox.write("app.pro",
        "TEMPLATE = app\nTARGET = app\nSOURCES = main.cpp\n"
        "VORN_LINK_OBJECT_MAX = 1\n");
    sandbox.write("main.cpp", "int main() { return 0; }\n");
    sandbox.makeDirs("object_script.app");
    const VornRun run
        = sandbox.run({ "-nocache", "-spec", mkspecsDir() + "/win32-g++", "app.pro" });
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_NE(run.err.find("Cannot write object script file " + path("object_script.app")),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(sandbox.exists("Makefile"));
}

} // namespace
