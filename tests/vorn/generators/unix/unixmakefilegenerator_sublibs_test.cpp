// The sub-library archives and the precompiled-header rules of a Unix makefile,
// in the three naming styles and for several target architectures, with the
// files "clean" deletes for each; and a whole static-library makefile with all
// the closing sections.
#include "../makefilefixture.h"

#include "generators/unix/unixmakefilegenerator.h"

#include <string>

namespace {

// Gives the tests public access to a few base members through using-declarations, so that a single
// section can be written without the rest of the makefile. Nothing is overridden, so the code
// under test is that of UnixMakefileGenerator itself.
class SectionGenerator : public UnixMakefileGenerator
{
public:
    using UnixMakefileGenerator::UnixBodyState;
    using UnixMakefileGenerator::writeCleanRules;
    using UnixMakefileGenerator::writePrecompiledHeaderRules;
    using UnixMakefileGenerator::writeSubLibraryRules;
};

// Each helper reads a project into a fresh generator and returns the text of one section, so a
// test only compares strings.
class UnixSubLibsTest : public MakefileFixture
{
protected:
    // The counter goes up before it is used, so the projects of a test are named p1.pro, p2.pro
    // and so on, and no two of them share a file name. The tests use the returned pointer without
    // deleting it.
    SectionGenerator *bound(const std::string &text)
    {
        return bind<SectionGenerator>(text, "p" + std::to_string(++reads) + ".pro");
    }
    std::string subLibraries(const std::string &text)
    {
        SectionGenerator *generator = bound(text);
        return writeText([&](ZTextStream &t) { generator->writeSubLibraryRules(t); });
    }
    // The precompiled-header rules, and in *clean the line of "clean" that
    // deletes the precompiled files.
    std::string precompiled(
        const std::string &text, std::string *clean = nullptr, const char *compilers = nullptr)
    {
        SectionGenerator *generator = bound(text);
        // The compiler list is replaced after the project has been read and before either writer
        // runs. The list is a reference into the project's values, so clearing and filling it
        // changes what the generator sees; a copy would leave the rules as they were.
        if (compilers) {
            ProStringList &list
                = generator->boundProject()->valuesRef(ProKey("VORN_BUILTIN_COMPILERS"));
            list.clear();
            for (const ZString &name : makefilefixture::fromStd(compilers).split(ZChar(' ')))
                list.append(ProString(name));
        }
        // Both texts come from the same generator, with the clean rules written before the
        // precompiled-header rules.
        if (clean) {
            // The third line of "clean", after the heading and the objects.
            const std::string rules = writeText([&](ZTextStream &t) {
                generator->writeCleanRules(t, SectionGenerator::UnixBodyState());
            });
            // The leading newline ties the match to the start of a line, so "distclean:" is not
            // taken for "clean:". The position found is the newline before the heading. In
            // "\nclean:x\n\tA\n\tB\n" it is 0, the first skip moves to the newline after "clean:x"
            // and the second to the one after "\tA", which leaves "\tB" as the result.
            size_t line = rules.find("\nclean:");
            // The check for npos has to come before each step: npos + 1 wraps round to 0, and the
            // search would start again from the top of the text.
            for (int skip = 0; skip < 2 && line != std::string::npos; ++skip)
                line = rules.find('\n', line + 1);
            *clean = line == std::string::npos
                ? "(no clean rule)"
                : rules.substr(line + 1, rules.find('\n', line + 1) - line - 1);
        }
        return writeText([&](ZTextStream &t) { generator->writePrecompiledHeaderRules(t); });
    }
    // Starts at 0 in every test, because GoogleTest builds a new fixture object for each one.
    int reads = 0;
};

TEST_F(UnixSubLibsTest, SubLibraryArchives)
{
    // The heading is written even without SUBLIBS. Each name is wrapped as lib<name>.a, and its
    // commands come from the variable MAKELIB<name>: "a" becomes tmp/liba.a with the value of
    // MAKELIBa. The folder is tmp/ unless SUBLIBS_DIR gives another.
    const struct
    {
        const char *project;
        const char *rules;
    } cases[] = {
        { "", "####### Sub-libraries\n\n" },
        { "SUBLIBS = a\nMAKELIBa = cd a && $(MAKE)\n",
            "####### Sub-libraries\n\ntmp/liba.a:\n\tcd a && $(MAKE)\n\n" },
        // The folder as given, blanks escaped; a name without commands gets an
        // empty recipe line.
        { "SUBLIBS = a b\nSUBLIBS_DIR = \"my libs/\"\nMAKELIBa = make -C a\n",
            "####### Sub-libraries\n\nmy\\ libs/liba.a:\n\tmake -C a\n\nmy\\ "
            "libs/libb.a:\n\t\n\n" },
    };
    // These cases have no label, so the project text itself identifies a failure.
    for (const auto &c : cases)
        EXPECT_EQ(subLibraries(std::string("TEMPLATE = app\nTARGET = t\n") + c.project), c.rules)
            << c.project;
}

// The lines of a case are appended to this text, so they can override it, as the case that takes
// precompile_header out of CONFIG does. The blank in the header's name makes every rule show its
// escaping.
const char pchProject[] = "TEMPLATE = app\nTARGET = t\nCONFIG += precompile_header\n"
                          "PRECOMPILED_HEADER = \"my pch.h\"\nSOURCES = a.cpp\n";

TEST_F(UnixSubLibsTest, PrecompiledHeaderStyles)
{
    // The header includes base.h so that the dependency scan has something to find: base.h must
    // follow the header in the prerequisites of each rule.
    sandbox.write("my pch.h", "#include \"base.h\"\n");
    sandbox.write("base.h", "\n");
    sandbox.write("a.cpp", "\n");
    // The empty C flags suppress the C rule, which leaves one C++ rule. The ${...} words are
    // filled in when the rule is written: with TARGET = t the output is t.gch, the temporary
    // source t.gch.cpp and the temporary object t.gch.o.
    const std::string icc = "CONFIG += icc_pch_style\nVORN_CFLAGS_PRECOMPILE =\n"
                            "VORN_CXXFLAGS_PRECOMPILE = -pch-create ${VORN_PCH_OUTPUT} "
                            "-include ${VORN_PCH_INPUT} -c ${VORN_PCH_TEMP_SOURCE} "
                            "-o ${VORN_PCH_TEMP_OBJECT}\n";
    const struct
    {
        std::string what;
        // A std::string rather than a literal, because some cases are put together from the icc
        // text and lines of their own.
        std::string project;
        std::string rules;
        // The third line of "clean" with its tab but without its newline. When no compiler has
        // precompile flags the delete command is still there, with no file after it; without
        // precompile_header that line is absent, and the general one for backup and core files
        // moves up into third place.
        std::string clean;
    } cases[] = {
        { "default style: a folder of one file per language", "PRECOMPILED_DIR = pch/\n",
            "###### Precompiled headers\n"
            "pch/t.gch/c: my\\ pch.h base.h\n\t@test -d pch/t.gch/ || mkdir -p pch/t.gch/\n"
            "\t$(CC) $(CFLAGS) $(INCPATH) -x c-header -c my\\ pch.h -o pch/t.gch/c\n\n"
            "pch/t.gch/c++: my\\ pch.h base.h\n\t@test -d pch/t.gch/ || mkdir -p pch/t.gch/\n"
            "\t$(CXX) $(CXXFLAGS) $(INCPATH) -x c++-header -c my\\ pch.h -o pch/t.gch/c++\n\n",
            "\t-$(DEL_FILE) pch/t.gch/c pch/t.gch/c++" },
        { "clang style: the extension on the file, a prefix before the language",
            "CONFIG += clang_pch_style\nVORN_PRECOMP_PREFIX = pre-\nVORN_CFLAGS_PRECOMPILE =\n",
            "###### Precompiled headers\n"
            "t/pre-c++.gch: my\\ pch.h base.h\n\t@test -d t/ || mkdir -p t/\n"
            "\t$(CXX) $(CXXFLAGS) $(INCPATH) -x c++-header -c my\\ pch.h -o t/pre-c++.gch\n\n",
            "\t-$(DEL_FILE) t/pre-c++.gch" },
        { "icc style: one file from a generated source", icc,
            "###### Precompiled headers\n"
            "t.gch: my\\ pch.h base.h\n\techo \"// Automatically generated, do not modify\" > "
            "t.gch.cpp\n\trm -f t.gch\n\t$(CXX) $(CXXFLAGS) $(INCPATH) -pch-create t.gch "
            "-include my\\ pch.h -c t.gch.cpp -o t.gch.o\n\n",
            "\t-$(DEL_FILE) t.gch t.gch.cpp t.gch.o" },
        { "architectures: exported variables and a rule each",
            "PRECOMPILED_DIR = pch-${VORN_PCH_ARCH}/\nVORN_PCH_ARCHS = x86 arm\n"
            "VORN_CFLAGS_PRECOMPILE =\nVORN_CXXFLAGS_PRECOMPILE = -o ${VORN_PCH_OUTPUT}\n",
            "###### Precompiled headers\n"
            "pch-x86/t.gch/c++: EXPORT_ARCH_ARGS = -arch x86\n\n"
            "pch-x86/t.gch/c++: EXPORT_VORN_XARCH_CFLAGS = $(EXPORT_VORN_XARCH_CFLAGS_x86)\n\n"
            "pch-x86/t.gch/c++: EXPORT_VORN_XARCH_LFLAGS = $(EXPORT_VORN_XARCH_LFLAGS_x86)\n\n"
            "pch-x86/t.gch/c++: my\\ pch.h base.h\n"
            "\t@test -d pch-${VORN_PCH_ARCH}/t.gch/ || mkdir -p pch-${VORN_PCH_ARCH}/t.gch/\n"
            "\t$(CXX) $(CXXFLAGS) $(INCPATH) -o pch-x86/t.gch/c++\n\n"
            "pch-arm/t.gch/c++: EXPORT_ARCH_ARGS = -arch arm\n\n"
            "pch-arm/t.gch/c++: EXPORT_VORN_XARCH_CFLAGS = $(EXPORT_VORN_XARCH_CFLAGS_arm)\n\n"
            "pch-arm/t.gch/c++: EXPORT_VORN_XARCH_LFLAGS = $(EXPORT_VORN_XARCH_LFLAGS_arm)\n\n"
            "pch-arm/t.gch/c++: my\\ pch.h base.h\n"
            "\t@test -d pch-${VORN_PCH_ARCH}/t.gch/ || mkdir -p pch-${VORN_PCH_ARCH}/t.gch/\n"
            "\t$(CXX) $(CXXFLAGS) $(INCPATH) -o pch-arm/t.gch/c++\n\n",
            // Without a suffix the architectures name the same file.
            "\t-$(DEL_FILE) pch-${VORN_PCH_ARCH}/t.gch/c++ pch-${VORN_PCH_ARCH}/t.gch/c++" },
        { "icc style per architecture: its own source and object",
            icc + "VORN_PCH_ARCHS = x86 arm\nPRECOMPILED_DIR = ${VORN_PCH_ARCH}/\n",
            "###### Precompiled headers\n"
            "x86/t.gch: EXPORT_ARCH_ARGS = -arch x86\n\n"
            "x86/t.gch: EXPORT_VORN_XARCH_CFLAGS = $(EXPORT_VORN_XARCH_CFLAGS_x86)\n\n"
            "x86/t.gch: EXPORT_VORN_XARCH_LFLAGS = $(EXPORT_VORN_XARCH_LFLAGS_x86)\n\n"
            "x86/t.gch: my\\ pch.h base.h\n\techo \"// Automatically generated, do not modify\" > "
            "x86/t.gch.cpp\n\trm -f x86/t.gch\n\t$(CXX) $(CXXFLAGS) $(INCPATH) -pch-create "
            "x86/t.gch -include my\\ pch.h -c x86/t.gch.cpp -o t.gch.o\n\n"
            "arm/t.gch: EXPORT_ARCH_ARGS = -arch arm\n\n"
            "arm/t.gch: EXPORT_VORN_XARCH_CFLAGS = $(EXPORT_VORN_XARCH_CFLAGS_arm)\n\n"
            "arm/t.gch: EXPORT_VORN_XARCH_LFLAGS = $(EXPORT_VORN_XARCH_LFLAGS_arm)\n\n"
            "arm/t.gch: my\\ pch.h base.h\n\techo \"// Automatically generated, do not modify\" > "
            "arm/t.gch.cpp\n\trm -f arm/t.gch\n\t$(CXX) $(CXXFLAGS) $(INCPATH) -pch-create "
            "arm/t.gch -include my\\ pch.h -c arm/t.gch.cpp -o t.gch.o\n\n",
            // The output base as it stands, then each architecture's source and
            // object.
            "\t-$(DEL_FILE) ${VORN_PCH_ARCH}/t.gch x86/t.gch.cpp t.gch.o ${VORN_PCH_ARCH}/t.gch "
            "arm/t.gch.cpp t.gch.o" },
        { "no compiler with precompile flags: the heading alone",
            "VORN_CFLAGS_PRECOMPILE =\nVORN_CXXFLAGS_PRECOMPILE =\n",
            "###### Precompiled headers\n", "\t-$(DEL_FILE) " },
        { "no precompile_header: nothing", "CONFIG -= precompile_header\n", "",
            "\t-$(DEL_FILE) *~ core *.core" },
    };
    for (const auto &c : cases) {
        std::string clean;
        // This call also fills clean, so it has to stay ahead of the comparison below, which would
        // otherwise see an empty string.
        EXPECT_EQ(precompiled(pchProject + c.project, &clean), c.rules) << c.what;
        EXPECT_EQ(clean, c.clean) << c.what;
    }
}

// Only "C" and "OBJC" are compiled as C; every other compiler, OBJCXX among
// them, as C++. A compiler without a language gets no rule.
TEST_F(UnixSubLibsTest, CompilerKinds)
{
    // A header without includes has no further prerequisites, which is why the expected rules have
    // a blank after h.h and nothing more.
    sandbox.write("h.h", "\n");
    // FORT is given precompile flags as well, so that the absence of its rule can only come from
    // its having no language and not from missing flags.
    const std::string project
        = "TEMPLATE = app\nTARGET = t\nCONFIG += precompile_header\n"
          "PRECOMPILED_HEADER = h.h\nVORN_OBJCFLAGS_PRECOMPILE = objc\n"
          "VORN_OBJCXXFLAGS_PRECOMPILE = objcxx\nVORN_FORTFLAGS_PRECOMPILE = f\n";
    // The list replaces the spec's compilers, so no plain C or C++ rule appears, and the rules
    // follow the order of the names. The null pointer skips the clean part.
    const std::string text = precompiled(project, nullptr, "OBJC OBJCXX FORT");
    EXPECT_EQ(text,
        "###### Precompiled headers\n"
        "t.gch/objective-c: h.h \n\t@test -d t.gch/ || mkdir -p t.gch/\n"
        "\t$(CC) $(CFLAGS) $(INCPATH) objc\n\n"
        "t.gch/objective-c++: h.h \n\t@test -d t.gch/ || mkdir -p t.gch/\n"
        "\t$(CXX) $(CXXFLAGS) $(INCPATH) objcxx\n\n");
}

// A static library with every closing section in use: precompiled header,
// sub-libraries, an extra target, extra clean files.
TEST_F(UnixSubLibsTest, StaticLibraryGolden)
{
    sandbox.write("lib.h", "\n");
    sandbox.write("a.cpp", "\n");
    sandbox.write("b.c", "\n");
    SectionGenerator *generator
        = bound("TEMPLATE = lib\nCONFIG += staticlib precompile_header\nTARGET = bar\n"
                "DESTDIR = lib/\nPRECOMPILED_HEADER = lib.h\nSOURCES = a.cpp b.c\nHEADERS = lib.h\n"
                "SUBLIBS = extra\nMAKELIBextra = $(MAKE) -C extra\nVORN_CLEAN = core.tmp\n"
                "notes.target = notes.txt\nnotes.commands = echo notes > notes.txt\n"
                "VORN_EXTRA_TARGETS = notes\nCLEAN_FILES = notes.txt\n");
    // The expectation inside the lambda does not stop the test, so the text is still compared with
    // the golden file when writeMakefileBody reports failure.
    const std::string text = writeFile(
        generator, [&](ZTextStream &t) { EXPECT_TRUE(generator->writeMakefileBody(t)); });
    // The whole text is compared, so an intended change to any section of the body needs the same
    // change in the golden file.
    expectGolden(text, "unix/sublibs/staticlib.mk");
}

} // namespace
