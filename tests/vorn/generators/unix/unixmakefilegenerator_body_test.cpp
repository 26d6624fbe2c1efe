// The Unix makefile as the generator writes it for a project read with the
// shipped linux-g++ spec: the choice of makefile by template ("-createstub", the
// subdirs makefile, unhandled templates), goldens of whole makefiles and of
// variable blocks, and tables of the lines the variable block, the build rules
// and the library link rules write for particular settings.
#include "../makefilefixture.h"

#include "generators/unix/unixmakefilegenerator.h"

#include "../../outputcapture.h"

using makefilefixture::fromStd;
using makefilefixture::toStd;

namespace {

// Builds one small project per case in a sandbox, has the Unix generator write its makefile, and
// compares the text with a golden file or with lines that must or must not occur. makefile() does
// the whole trip: it writes the sources, drops the cached parse of p.pro, binds a generator and
// collects its output. The static helpers then cut out the part a test is about, so that a match
// elsewhere in the makefile cannot decide the result. Tests that loop over cases clear projects
// and generators before each pass, and Option settings have to be in place before makefile() is
// called.
class UnixBodyTest : public MakefileFixture
{
protected:
    // Writes the sources the project names (empty files) and the project, and
    // returns the makefile the generator writes for it.
    std::string makefile(const std::string &project, const std::vector<std::string> &files = {},
        bool *written = nullptr)
    {
        // Each listed file is overwritten with a single newline on every call. A source that needs
        // content of its own must be written by the test and left out of files, as a.cpp is in
        // DependencyFileWaitsForReflectionSources.
        for (const std::string &file : files)
            sandbox.write(file, "\n");
        // The project file is read afresh: a test may write several versions.
        cache.discardFile(vfs.idForFileName(fromStd(path("p.pro"))));
        // Bound without a file name, the project is read as p.pro, the name whose cached parse has
        // just been discarded.
        UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(project);
        // Set from inside the lambda, because writeFile() hands back the text and not the
        // generator's own return value.
        bool result = false;
        const std::string text = writeFile(
            generator, [&](ZTextStream &t) { result = generator->writeMakefileBody(t); });
        // A caller that passes written judges the result itself, as the test of the unhandled
        // template does. For the others a false result fails the test with the makefile in the
        // message, but the text is still returned.
        if (written)
            *written = result;
        else
            EXPECT_TRUE(result) << text;
        lastGenerator = generator;
        return text;
    }

    // The text from the line that begins with from up to (not including) the
    // line that begins with to; empty when from is missing.
    static std::string section(
        const std::string &text, const std::string &from, const std::string &to)
    {
        // Searched without a leading newline, so a heading on the very first line of the text is
        // found too.
        const size_t start = text.find(from);
        if (start == std::string::npos)
            return std::string();
        // The newline in front of to ties the match to the start of a line, so a mention within a
        // line does not end the section.
        const size_t end = text.find("\n" + to, start);
        // end is the position of the newline itself, and the 1 keeps that newline in the result.
        // With "A\nB\nC", from "A" and to "C", start is 0 and end is 3, so four characters,
        // "A\nB\n", are returned. A to that does not occur leaves end at npos, and the section
        // then runs to the end of the text.
        return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    }

    // The slice reaches as far as the build rules heading, so it also holds the include lines and
    // the default goal "first", which some cases look for here.
    static std::string variableBlock(const std::string &text)
    {
        return section(text, "####### Compiler, tools and options", "####### Build rules");
    }

    // Stops at the rule that remakes the makefile itself. Use rulesToAll() when a case has to see
    // the "all" rule or the housekeeping that follows the link rules.
    static std::string buildRules(const std::string &text)
    {
        return section(text, "####### Build rules", "Makefile: ");
    }

    // The build rules up to and with the "all" rule, before the housekeeping
    // rules that name every kind of target file.
    static std::string rulesToAll(const std::string &text)
    {
        return section(text, "####### Build rules", "dist: distdir");
    }

    // The generator of the latest makefile() call, for tests that ask it something after the text
    // is written. It stays null until the first call.
    UnixMakefileGenerator *lastGenerator = nullptr;
};

// The blank in "my util.cpp" makes the golden cover a file name that needs escaping in rules and
// object lists.
const char appProject[] = "TEMPLATE = app\n"
                          "TARGET = hello\n"
                          "DESTDIR = bin/\n"
                          "SOURCES = main.cpp \"my util.cpp\"\n"
                          "HEADERS = util.h\n"
                          "DEFINES += GREETING=1\n"
                          "INCLUDEPATH += include\n";

// A .cpp and a .c source bring in the rules of both languages, and the three-part version brings
// in the numbered names TARGET0 to TARGET2.
const char sharedProject[] = "TEMPLATE = lib\n"
                             "TARGET = foo\n"
                             "VERSION = 1.2.3\n"
                             "DESTDIR = lib/\n"
                             "SOURCES = a.cpp b.c\n";

// --- Whole makefiles ---

TEST_F(UnixBodyTest, ApplicationGolden)
{
    sandbox.makeDirs("include");
    expectGolden(makefile(appProject, { "main.cpp", "my util.cpp", "util.h" }), "unix/body/app.mk");
}

TEST_F(UnixBodyTest, SharedLibraryGolden)
{
    expectGolden(makefile(sharedProject, { "a.cpp", "b.c" }), "unix/body/sharedlib.mk");
}

// The objects of a long list spread over the archive and its sub-archives.
TEST_F(UnixBodyTest, SplitStaticLibraryGolden)
{
    // Thirteen sources are one more than two archives of 6 can hold (2 * 6 = 12), so the list does
    // not divide evenly over the archives.
    std::string project = "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = bar\n"
                          "VORN_MAX_FILES_PER_AR = 6\nSOURCES =";
    std::vector<std::string> files;
    for (int i = 1; i <= 13; ++i) {
        // The same name goes into the list of files to create and into SOURCES, so that every
        // source the project names exists on disk.
        files.push_back("s" + std::to_string(i) + ".c");
        project += " " + files.back();
    }
    expectGolden(buildRules(makefile(project + "\n", files)), "unix/body/staticlib_split.rules");
}

// --- Variable blocks ---

TEST_F(UnixBodyTest, VariableBlockGoldens)
{
    // Each project is paired with the golden of its variable block alone; the rules for building
    // the target are left to other tests.
    const struct
    {
        const char *project;
        const char *golden;
    } cases[] = {
        { "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = bar\nSOURCES = a.cpp\n",
            "unix/body/staticlib.vars" },
        { "TEMPLATE = lib\nCONFIG += plugin GNUmake gcc_MD_depends\nTARGET = plug\n"
          "OBJECTS_DIR = obj/\nSOURCES = a.cpp b.c\n",
            "unix/body/plugin_md.vars" },
        // The compiler writes no dependency files itself: a pattern rule per
        // language, one "-include" per source.
        { "TEMPLATE = app\nCONFIG += GNUmake\nTARGET = app\nOBJECTS_DIR = obj/\n"
          "DEFINES = A\nDEPENDPATH = dep\nSOURCES = a.cpp b.c\n",
            "unix/body/app_depends.vars" },
    };
    for (const auto &c : cases) {
        // Names the golden in any failure below, since the cases share one expectation line.
        SCOPED_TRACE(c.golden);
        // Empties what the fixture collected in the pass before, so that each case works with its
        // own project and generator.
        projects.clear();
        generators.clear();
        expectGolden(variableBlock(makefile(c.project, { "a.cpp", "b.c" })), c.golden);
    }
}

// --- Choice of makefile ---

TEST_F(UnixBodyTest, StubMakefileForTheBuildTemplates)
{
    // A setting shared by the whole program and not part of the project, so it has to be set
    // before the makefile is written.
    Option::doStubMakefile = true;
    const std::string text
        = makefile("TEMPLATE = app\nTARGET = hello\nSOURCES = main.cpp\n", { "main.cpp" });
    expectGolden(text, "unix/body/stub.mk");
    // The stub turns dependencies off whatever doDependencies says; the third case of
    // WantsDependencies checks the same rule with doDependencies on.
    EXPECT_FALSE(lastGenerator->wantsDependencies());
}

TEST_F(UnixBodyTest, SubdirsMakefileAlsoWithCreateStub)
{
    // Both subprojects exist as directories with a project file of the same name, which is how
    // SUBDIRS refers to them.
    sandbox.write("one/one.pro", "TEMPLATE = app\n");
    sandbox.write("two/two.pro", "TEMPLATE = app\n");
    const char project[] = "TEMPLATE = subdirs\nSUBDIRS = one two\n";
    // Written before the stub option is switched on, so this text is the reference for the second
    // run.
    const std::string text = makefile(project);
    expectGolden(text, "unix/body/subdirs.mk");

    // The stub is only for app, lib and aux.
    projects.clear();
    generators.clear();
    Option::doStubMakefile = true;
    // Comparing with the first text, and not with the golden again, shows that the option changes
    // nothing at all for this template.
    EXPECT_EQ(makefile(project), text);
}

TEST_F(UnixBodyTest, UnhandledTemplateWritesTheHeaderOnly)
{
    // Starts as true so that the false expected below can only have come from the generator.
    bool written = true;
    // Template names are case sensitive: "App" is not "app", so no branch takes the project,
    // although its sources and target would do for an application.
    const std::string text = makefile(
        "TEMPLATE = App\nTARGET = hello\nSOURCES = main.cpp\n", { "main.cpp" }, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(text.find("####### Compiler"), std::string::npos) << text;
    // The blank line after the MAKEFILE variable shows that the header was written, even though
    // the body reports failure.
    EXPECT_NE(text.find("MAKEFILE      = Makefile\n\n"), std::string::npos) << text;
}

TEST_F(UnixBodyTest, UnmetRequirementsWinOverStubAndSubdirs)
{
    Option::doStubMakefile = true;
    // No written pointer is passed, so makefile() also checks that the generator returns true
    // here: unmet requirements give a valid makefile that prints a message, not a failed one.
    const std::string text = makefile("TEMPLATE = subdirs\nrequires(false)\nSUBDIRS = one\n");
    EXPECT_NE(text.find("Some of the required modules"), std::string::npos) << text;
    // The project is a subdirs one and the stub option is on, so a wrong order of the checks would
    // let one of those two makefiles through in place of the message.
    EXPECT_EQ(text.find("make_first"), std::string::npos) << text;
}

TEST_F(UnixBodyTest, WantsDependencies)
{
    const std::string project = "TEMPLATE = app\nTARGET = t\n";
    // Dependencies are wanted when doDependencies is on and the stub is off. The columns are those
    // two settings and the expected answer, so { true, true, false } says that the stub wins.
    const struct
    {
        bool doDependencies;
        bool stub;
        bool wanted;
    } cases[] = { { true, false, true }, { false, false, false }, { true, true, false } };
    for (const auto &c : cases) {
        Option::doDependencies = c.doDependencies;
        Option::doStubMakefile = c.stub;
        // The generator is bound directly because no text is needed. The project is the same in
        // every pass, so the parse kept for p.pro does not have to be discarded.
        UnixMakefileGenerator *generator = bind<UnixMakefileGenerator>(project);
        EXPECT_EQ(generator->wantsDependencies(), c.wanted) << c.doDependencies << " " << c.stub;
    }
}

// --- Tool variables ---

TEST_F(UnixBodyTest, DistributionNameAndDirectory)
{
    // The sandbox directory without a closing slash; the expected lines add the slash themselves.
    const std::string dir = path("");
    // The name is the target followed by the version, and a project without VERSION counts as
    // 1.0.0, hence tool1.0.0. OBJECTS_DIR takes the place of .tmp in the directory. VORN_DISTNAME
    // replaces the whole name, with no version added and its blank escaped, while VORN_DISTDIR
    // replaces only the last part of the path. Name and directory are checked as one string, so
    // the two lines must also follow each other directly.
    const struct
    {
        const char *settings;
        std::string lines;
    } cases[] = {
        { "VERSION = 1.2.0\n",
            "DISTNAME      = tool1.2.0\nDISTDIR = " + dir + "/.tmp/tool1.2.0\n" },
        { "VERSION = 1.2.0\nCONFIG += no_dist_version\n",
            "DISTNAME      = tool\nDISTDIR = " + dir + "/.tmp/tool\n" },
        { "OBJECTS_DIR = obj/\n",
            "DISTNAME      = tool1.0.0\nDISTDIR = " + dir + "/obj/tool1.0.0\n" },
        { "VORN_DISTNAME = \"my dist\"\nVORN_DISTDIR = d\n",
            "DISTNAME      = my\\ dist\nDISTDIR = " + dir + "/.tmp/d\n" },
    };
    for (const auto &c : cases) {
        projects.clear();
        generators.clear();
        const std::string text
            = makefile(std::string("TEMPLATE = app\nTARGET = tool\n") + c.settings);
        EXPECT_NE(text.find(c.lines), std::string::npos) << c.settings << "\n" << text;
    }
}

// --- Lines of the variable block and the rules ---

struct LineCase
{
    // Appears only in the failure message, to tell the rows of a table apart.
    const char *what;
    // The settings a test adds to its base project. expectLines() does not read it, so cases that
    // have already made their text leave it empty.
    const char *project;
    // Pieces that must occur, spaces and tabs included. One piece may span several lines.
    std::vector<std::string> present;
    // Pieces that must not occur anywhere in the text that is passed, so how narrow that text is
    // decides how much such a check means.
    std::vector<std::string> absent;
};

// A plain substring search per piece, so the order of the pieces among themselves is not checked.
// Where the order of recipe lines matters they have to stand in one piece, joined by "\n\t". The
// checks go on after a failure, so one run reports every piece that is wrong.
void expectLines(const std::string &text, const LineCase &c)
{
    for (const std::string &line : c.present)
        EXPECT_NE(text.find(line), std::string::npos) << c.what << ": missing\n"
                                                      << line << "\nin\n"
                                                      << text;
    for (const std::string &line : c.absent)
        EXPECT_EQ(text.find(line), std::string::npos) << c.what << ": unexpected\n"
                                                      << line << "\nin\n"
                                                      << text;
}

TEST_F(UnixBodyTest, VariableBlockLines)
{
    sandbox.makeDirs("sys/inc");
    sandbox.makeDirs("inc");
    const LineCase cases[] = {
        { "exported defines first", "TEMPLATE = app\nDEFINES = A B\nPRL_EXPORT_DEFINES = X\n",
            { "DEFINES       = -DX -DA -DB\n" }, {} },
        { "defines alone", "TEMPLATE = app\nDEFINES = A B\n", { "DEFINES       = -DA -DB\n" }, {} },
        { "static library: no link variables or target names",
            "TEMPLATE = lib\nCONFIG += staticlib\n", { "TARGET        = libt.a\n" },
            { "LINK          =", "LFLAGS        =", "LIBS          =", "TARGETA", "TARGETD" } },
        { "no default goal dependencies", "TEMPLATE = app\nCONFIG += no_default_goal_deps\n",
            { "\nfirst:\n" }, { "first: all" } },
        { "no dependency section without GNUmake", "TEMPLATE = app\nSOURCES = a.cpp\n", {},
            { "-include", "###### Dependencies" } },
        { "unversioned library name", "TEMPLATE = lib\nCONFIG += unversioned_libname\n",
            { "TARGET        = libt.so\nTARGETA       = libt.a\n\n" }, { "TARGET0" } },
        { "extra includes", "TEMPLATE = app\nVORN_EXTRA_INCLUDES = extra.mk \"my x.mk\"\n",
            { "include extra.mk\ninclude my\\ x.mk\nfirst: all\n" }, {} },
        { "link libraries escaped",
            "TEMPLATE = app\nLIBS = -lm \"/my lib/libz.a\"\nLIBS_PRIVATE = -ldl\n",
            { "LIBS          = $(SUBLIBS) -lm /my\\ lib/libz.a -ldl\n" }, {} },
    };
    for (const LineCase &c : cases) {
        projects.clear();
        generators.clear();
        // TARGET comes first so that a row only states what it varies; names such as libt.a and
        // libt.so in the table come from this t.
        const std::string text = makefile(std::string("TARGET = t\n") + c.project, { "a.cpp" });
        expectLines(variableBlock(text), c);
    }
}

// A directory below one of VORN_DEFAULT_INCDIRS is the system's; paths inside
// the build tree are made relative and so never count as the system's.
TEST_F(UnixBodyTest, SystemIncludeDirectoriesUseTheSystemFlag)
{
    sandbox.makeDirs("inc");
    // Of the two directories only /usr/include lies below /usr, so one line shows both flags and
    // that the order of INCLUDEPATH is kept.
    const std::string project = "TEMPLATE = app\nTARGET = t\nINCLUDEPATH = inc /usr/include\n"
                                "VORN_DEFAULT_INCDIRS = /usr\n";
    EXPECT_NE(makefile(project).find("INCPATH       = -Iinc -isystem /usr/include -I. "),
        std::string::npos);
    projects.clear();
    generators.clear();
    // With the system flag emptied the directory is not dropped: it falls back to a plain -I in
    // the same place.
    EXPECT_NE(makefile(project + "VORN_CFLAGS_ISYSTEM =\n")
                  .find("INCPATH       = -Iinc -I/usr/include -I. "),
        std::string::npos);
}

TEST_F(UnixBodyTest, IncrementalObjects)
{
    // The pattern is matched against object names: "*b*" picks ab.o and leaves a.o in OBJECTS. A
    // split needs objects on both sides, so when all or none match, everything stays in OBJECTS
    // and no incremental rule is written; those two rows differ only in how the list is laid out.
    // In the object style "ab.o" still picks obj/ab.o without naming the directory, and ld -r
    // joins the objects that did not match into one file that the final link takes along with
    // INCREMENTAL_OBJECTS.
    const LineCase cases[] = {
        { "some objects match",
            "CONFIG += incremental\nVORN_INCREMENTAL = *b*\nSOURCES = a.cpp ab.cpp\n",
            { "OBJECTS       = \\\n\t\ta.o\nINCREMENTAL_OBJECTS = ab.o\n",
                "incremental.so: $(INCREMENTAL_OBJECTS)" },
            {} },
        { "all objects match",
            "CONFIG += incremental\nVORN_INCREMENTAL = *.o\nSOURCES = a.cpp ab.cpp\n",
            { "OBJECTS       = a.o \\\n\t\tab.o\n" }, { "INCREMENTAL_OBJECTS", "_incremental" } },
        { "no object matches",
            "CONFIG += incremental\nVORN_INCREMENTAL = zz\nSOURCES = a.cpp ab.cpp\n",
            { "OBJECTS       = \\\n\t\ta.o\\\n\t\tab.o\n" },
            { "INCREMENTAL_OBJECTS", "_incremental" } },
        { "object style",
            "CONFIG += incremental\nVORN_INCREMENTAL = ab.o\nVORN_INCREMENTAL_STYLE = ld\n"
            "OBJECTS_DIR = obj/\nSOURCES = a.cpp ab.cpp\n",
            { "obj/app_incremental.o: $(OBJECTS)\n\tld -r  -o obj/app_incremental.o "
              "$(OBJECTS)\n",
                "\t$(LINK) $(LFLAGS) -o $(TARGET) $(INCREMENTAL_OBJECTS) "
                "obj/app_incremental.o $(OBJCOMP) $(LIBS)\n",
                "all: obj/app_incremental.o Makefile $(TARGET)\n" },
            {} },
    };
    for (const LineCase &c : cases) {
        projects.clear();
        generators.clear();
        const std::string text = makefile(
            std::string("TEMPLATE = app\nTARGET = app\n") + c.project, { "a.cpp", "ab.cpp" });
        expectLines(text, c);
    }
}

TEST_F(UnixBodyTest, SharedObjectStyleIncrementalApplication)
{
    // The roles are the reverse of the object style: here the matching objects go into a shared
    // library of their own, and the application links OBJECTS directly and that library through -L
    // and -l. "all" names the library before the target, as it does with the joined object file.
    const std::string text = makefile("TEMPLATE = app\nTARGET = app\nCONFIG += incremental\n"
                                      "VORN_INCREMENTAL = *b*\nSOURCES = a.cpp ab.cpp\n",
        { "a.cpp", "ab.cpp" });
    expectLines(text,
        { "shared-object style", "",
            { "libapp_incremental.so: $(INCREMENTAL_OBJECTS)\n\t$(LINK) -shared ",
                "\napp:  $(OBJECTS)  \n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) -L" + path("")
                    + "  -lapp_incremental $(OBJCOMP) $(LIBS)\n",
                "all: libapp_incremental.so Makefile $(TARGET)\n" },
            {} });
}

TEST_F(UnixBodyTest, ApplicationAndStaticLibraryRules)
{
    // Double spaces in the expected rules are the places of empty variables: "$(TARGET):
    // $(OBJECTS)" becomes "$(TARGET): x.a $(OBJECTS)" once PRE_TARGETDEPS is set. With DESTDIR the
    // directory is made first, then come the pre-link step, the link and the post-link step. The
    // static library is deleted before $(AR) runs because ar updates an existing archive, and the
    // object of a source since removed from the project would stay in it.
    const LineCase cases[] = {
        { "plain application", "TEMPLATE = app\n",
            { "####### Build rules\n\n$(TARGET):  $(OBJECTS)  \n\t$(LINK) $(LFLAGS) -o $(TARGET) "
              "$(OBJECTS) $(OBJCOMP) $(LIBS)\n\n" },
            { "mkdir" } },
        { "application with pre- and post-link steps and DESTDIR",
            "TEMPLATE = app\nDESTDIR = \"my bin/\"\nVORN_PRE_LINK = echo pre\n"
            "VORN_POST_LINK = echo post\nPRE_TARGETDEPS = x.a\n",
            { "$(TARGET): x.a $(OBJECTS)  \n\t@test -d my\\ bin/ || mkdir -p my\\ bin/\n\techo "
              "pre\n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) $(OBJCOMP) $(LIBS)\n\techo "
              "post\n\n" },
            {} },
        { "aux project", "TEMPLATE = aux\n",
            { "$(TARGET):  $(OBJECTS)  \n\t\n\n", "all: Makefile $(TARGET)\n" }, { "$(LINK)" } },
        { "static library in DESTDIR", "TEMPLATE = lib\nCONFIG += staticlib\nDESTDIR = lib/\n",
            { "staticlib: lib/$(TARGET)\n\nlib/$(TARGET):  $(OBJECTS) $(OBJCOMP) \n\t@test -d "
              "lib/ || mkdir -p lib/\n\t-$(DEL_FILE) lib/$(TARGET)\n\t$(AR) $(DESTDIR)$(TARGET) "
              "$(OBJECTS)\n\n\n",
                "all: Makefile lib/$(TARGET)\n" },
            {} },
        { "static library with ranlib",
            "TEMPLATE = lib\nCONFIG += staticlib\nVORN_RANLIB = ranlib\n",
            { "\t$(AR) $(DESTDIR)$(TARGET) $(OBJECTS)\n\t$(RANLIB) $(TARGET)\n" }, {} },
        { "sub-library list", "TEMPLATE = app\nSUBLIBS = a b\n",
            { "SUBLIBS       = tmp/liba.a tmp/libb.a \n\n" }, {} },
        { "sub-library directory", "TEMPLATE = app\nSUBLIBS = a\nSUBLIBS_DIR = sub/\n",
            { "SUBLIBS       = sub/liba.a \n\n" }, {} },
        // The meta files as their writers record them.
        { "meta-file rule",
            "TEMPLATE = lib\nCONFIG += create_libtool create_pc\n"
            "VORN_INTERNAL_LIBTOOL_FILE = libt.la\nVORN_INTERNAL_PKGCONFIG_FILE = t.pc\n",
            { "libt.la t.pc: \n\t@$(VORN) -prl p.pro  -nocache\n" }, {} },
        { "no meta-file rule for an application", "TEMPLATE = app\nCONFIG += create_pc\n", {},
            { "-prl" } },
        // "all" names the files: a missing one is written again, as the prl file
        // always was.
        { "meta-file rule without autovorn",
            "TEMPLATE = lib\nCONFIG += create_pc no_autovorn\nVORN_INTERNAL_PKGCONFIG_FILE = "
            "t.pc\n",
            { "t.pc: \n\t@$(VORN) -prl p.pro  -nocache\n" }, {} },
    };
    for (const LineCase &c : cases) {
        projects.clear();
        generators.clear();
        // Cut off before the housekeeping rules, which name the same kinds of files and could
        // satisfy or spoil a check.
        expectLines(rulesToAll(makefile(std::string("TARGET = t\n") + c.project)), c);
    }
}

// Objects past VORN_MAX_FILES_PER_AR times the number of archives (OBJCOMP
// counts in the rules but not in the set-up) go into the last archive.
TEST_F(UnixBodyTest, EveryObjectReachesAnArchive)
{
    // Twelve sources fill exactly two archives of 6, so the set-up plans no third one, and the two
    // OBJCOMP objects are then left over for the rules to place.
    std::string project = "TEMPLATE = lib\nCONFIG += staticlib\nTARGET = bar\n"
                          "VORN_MAX_FILES_PER_AR = 6\nOBJCOMP = x1.o x2.o\nSOURCES =";
    std::vector<std::string> files;
    for (int i = 1; i <= 12; ++i) {
        files.push_back("s" + std::to_string(i) + ".c");
        project += " " + files.back();
    }
    const std::string text = makefile(project + "\n", files);
    // The last archive takes s7 to s12 and then x1 and x2, eight objects in spite of the limit of
    // 6. Without this the two extra objects would be in no archive and their symbols would be
    // lacking at link time.
    EXPECT_NE(text.find("\t$(AR) libbar-tmp1.a s7.o s8.o s9.o s10.o s11.o s12.o x1.o x2.o\n"),
        std::string::npos)
        << text;
    // The sub-archive has to be named by "all", or a plain make would build the main library
    // alone.
    EXPECT_NE(text.find("all: Makefile $(TARGET) libbar-tmp1.a\n"), std::string::npos) << text;
}

TEST_F(UnixBodyTest, PrlDependencyRules)
{
    // Records both a build directory and a target, which is what a rule for remaking the library
    // needs: where to run make and which file comes out of it.
    sandbox.write(
        "dep/libd.prl", "VORN_PRL_BUILD_DIR = " + path("dep") + "\nVORN_PRL_TARGET = libd.a\n");
    // Without a build directory there is no place to run make in, so libn.a must not turn up in
    // any rule.
    sandbox.write("nodir/libn.prl", "VORN_PRL_TARGET = libn.a\n");
    const std::string base = "TEMPLATE = app\nTARGET = t\n"
                             "VORN_PRL_INTERNAL_FILES = dep/libd.prl nodir/libn.prl\n";
    // FORCE makes the depend_prl recipe run on every build and leaves it to the make in the other
    // directory to decide whether there is work. The fast form has no prerequisite at all, so make
    // runs it only while the file does not exist. With neither setting the library is not
    // mentioned in the rules.
    const LineCase cases[] = {
        { "depend_prl", "CONFIG += depend_prl\n",
            { "dep/libd.a: FORCE\n\t@echo \"Creating/updating 'dep/libd.a'\"\n\t(cd " + path("dep")
                    + ";$(MAKE))\n",
                "$(TARGET):  $(OBJECTS)  dep/libd.a \n" },
            { "libn.a" } },
        { "fast_depend_prl", "CONFIG += fast_depend_prl\n",
            { "dep/libd.a:\n\t@echo \"Creating 'dep/libd.a'\"\n" }, { "libn.a" } },
        { "neither", "", {}, { "libd.a" } },
    };
    for (const LineCase &c : cases) {
        projects.clear();
        generators.clear();
        expectLines(buildRules(makefile(base + c.project)), c);
    }
}

// --- Library link rules ---

TEST_F(UnixBodyTest, LibraryLinkRules)
{
    // With version 1.2.3 a library gets three links beside its real file, unless a row changes the
    // naming.
    const std::string base = "TEMPLATE = lib\nTARGET = foo\nVERSION = 1.2.3\n";
    // The library is linked in the build directory and moved to DESTDIR afterwards, once the old
    // copy there is deleted. A plugin has neither links nor a static counterpart, and HP-UX naming
    // has the single link TARGET0. Pre- and post-link steps appear in the static recipe as well as
    // in the shared one. The incremental rows follow the two styles of an application; the static
    // archive must list OBJECTS and INCREMENTAL_OBJECTS, since the split has taken the matching
    // objects out of OBJECTS.
    const LineCase cases[] = {
        { "versioned library", "",
            { "$(TARGET):  $(OBJECTS) $(SUBLIBS) $(OBJCOMP)  \n\t-$(DEL_FILE) $(TARGET) "
              "$(TARGET0) $(TARGET1) $(TARGET2)\n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) "
              "$(LIBS) $(OBJCOMP)\n\t-ln -s $(TARGET) $(TARGET0)\n\t-ln -s $(TARGET) "
              "$(TARGET1)\n\t-ln -s $(TARGET) $(TARGET2)\n\n\n\n"
              "staticlib: $(TARGETA)\n\n$(TARGETA):  $(OBJECTS) $(OBJCOMP) \n\t-$(DEL_FILE) "
              "$(TARGETA) \n\t$(AR) $(TARGETA) $(OBJECTS)\n\n",
                "all: Makefile $(TARGET)\n" },
            {} },
        { "unversioned name in DESTDIR", "CONFIG += unversioned_libname\nDESTDIR = lib/\n",
            { "\t-$(DEL_FILE) $(TARGET)\n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) $(LIBS) "
              "$(OBJCOMP)\n\t-$(DEL_FILE) lib/$(TARGET)\n\t-$(MOVE) $(TARGET)  lib/ \n\n\n\n" },
            { "ln -s", "TARGET0" } },
        { "HP-UX naming", "VORN_HPUX_SHLIB = 1\nDESTDIR = lib/\n",
            { "\t-$(DEL_FILE) $(TARGET) $(TARGET0)\n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) "
              "$(LIBS) $(OBJCOMP)\n\tln -s $(TARGET) $(TARGET0)\n\t-$(DEL_FILE) lib/$(TARGET)\n\t"
              "-$(DEL_FILE) lib/$(TARGET0)\n\t-$(MOVE) $(TARGET)  lib/ \n\t-$(MOVE) $(TARGET0) "
              "lib/ \n\t\n\n\n\n" },
            { "TARGET1" } },
        { "plugin in DESTDIR", "CONFIG += plugin\nDESTDIR = plugins/\n",
            { "plugins/$(TARGET):  $(OBJECTS) $(SUBLIBS) $(OBJCOMP)  \n\t@test -d plugins/ || "
              "mkdir -p plugins/\n\t-$(DEL_FILE) $(TARGET)\n\t$(LINK) $(LFLAGS) -o $(TARGET) "
              "$(OBJECTS) $(LIBS) $(OBJCOMP)\n\t-$(MOVE) $(TARGET) plugins/ \n\n\n\n",
                "all: Makefile plugins/$(TARGET)\n" },
            { "ln -s", "staticlib", "TARGETA" } },
        { "pre- and post-link steps", "VORN_PRE_LINK = echo pre\nVORN_POST_LINK = echo post\n",
            { "$(OBJCOMP)  \n\techo pre\n\t-$(DEL_FILE) $(TARGET) ",
                "$(TARGET2)\n\techo post\n\n\n\n",
                "\n\techo pre\n\t-$(DEL_FILE) $(TARGETA) \n\t$(AR) $(TARGETA) $(OBJECTS)\n\techo "
                "post\n\n" },
            {} },
        { "incremental, object style",
            "CONFIG += incremental\nVORN_INCREMENTAL = ab.o\nVORN_INCREMENTAL_STYLE = ld\n"
            "OBJECTS_DIR = obj/\nSOURCES = a.cpp ab.cpp\n",
            { "obj/foo_incremental.o: $(OBJECTS) \n\tld -r  -o obj/foo_incremental.o $(OBJECTS) \n"
              "$(TARGET):  $(INCREMENTAL_OBJECTS) $(SUBLIBS)  ",
                "\t$(LINK) $(LFLAGS) -o $(TARGET) $(INCREMENTAL_OBJECTS) $(LIBS) "
                "$(OBJCOMP) "
                "obj/foo_incremental.o\n",
                "$(TARGETA):  $(OBJECTS) $(OBJCOMP) $(INCREMENTAL_OBJECTS) \n\t-$(DEL_FILE) "
                "$(TARGETA) \n\t$(AR) $(TARGETA) $(OBJECTS) $(INCREMENTAL_OBJECTS)\n\n",
                "all: obj/foo_incremental.o Makefile $(TARGET)\n" },
            {} },
        { "incremental, shared-object style in DESTDIR",
            "CONFIG += incremental\nVORN_INCREMENTAL = *b*\nDESTDIR = lib/\n"
            "SOURCES = a.cpp ab.cpp\n",
            { "lib/libfoo_incremental.so: $(INCREMENTAL_OBJECTS)\n\t@test -d lib/ || mkdir -p "
              "lib/\n\t$(LINK) -shared  -o lib/libfoo_incremental.so $(INCREMENTAL_OBJECTS)\n"
              "lib/$(TARGET):  $(OBJECTS) $(SUBLIBS)  \n",
                "$(OBJECTS) $(LIBS) $(OBJCOMP)  -Llib/  -lfoo_incremental\n" },
            {} },
    };
    for (const LineCase &c : cases) {
        projects.clear();
        generators.clear();
        // Both sources are created for every row, though only the incremental rows name them in
        // SOURCES.
        expectLines(rulesToAll(makefile(base + c.project, { "a.cpp", "ab.cpp" })), c);
    }
}

// A library bundle, as a mac spec would set it up: the bundle variables given
// by the project, the rest from the set-up.
TEST_F(UnixBodyTest, LibraryBundleRules)
{
    const std::string base = "TEMPLATE = lib\nTARGET = Foo\nCONFIG += mac lib_bundle\n"
                             "VORN_BUNDLE_EXTENSION = .framework\n";
    // The file is linked as $(TARGET) and then moved to $(TARGETD) inside the bundle. That name
    // can contain directories of its own, so the recipe makes the dirname of the full path and not
    // just DESTDIR. The link at the top of the framework points through Versions/Current; a
    // shallow bundle has no versions and therefore no such link.
    const LineCase cases[] = {
        { "framework", "",
            { "Foo.framework/$(TARGET):  $(OBJECTS) $(SUBLIBS) $(OBJCOMP)  \n\t@test -d "
              "Foo.framework/ || mkdir -p Foo.framework/\n\t-$(DEL_FILE) $(TARGET) $(TARGET0) "
              "$(DESTDIR)$(TARGET0)\n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) $(LIBS) "
              "$(OBJCOMP)\n\t@test -d \"`dirname $(DESTDIR)$(TARGETD)`\" || mkdir -p \"`dirname "
              "$(DESTDIR)$(TARGETD)`\"\n\t-$(MOVE) $(TARGET) $(DESTDIR)$(TARGETD)\n\t@test -d "
              "\"`dirname $(DESTDIR)$(TARGET0)`\" || mkdir -p \"`dirname "
              "$(DESTDIR)$(TARGET0)`\"\n\t-ln -s Versions/Current/$(TARGET) "
              "$(DESTDIR)$(TARGET0)\n\t\n\n\n\n" },
            {} },
        { "shallow bundle", "CONFIG += shallow_bundle\n", { "$(DESTDIR)$(TARGET0)`\"\n\t\n\n" },
            { "Versions/Current" } },
    };
    for (const LineCase &c : cases) {
        projects.clear();
        generators.clear();
        // Has to come before VORN_BUNDLED_FILES is read below, because that list is filled while
        // the rules are written.
        const std::string text = makefile(base + c.project);
        // The whole makefile is searched, so for the shallow bundle "Versions/Current" must be
        // absent from the bundle section too and not only from the link recipe.
        expectLines(text, c);
        // The linked file comes first; the bundle rules add the other files.
        EXPECT_EQ(
            toStd(
                generators.back()->boundProject()->first(ProKey("VORN_BUNDLED_FILES")).toZString()),
            "Foo.framework/$(TARGET)")
            << c.what;
    }
}

// A plugin bundle is linked as a plugin into its bundle's directory: the
// plugin recipe wins over the bundle one.
TEST_F(UnixBodyTest, PluginBundleGetsThePluginRecipe)
{
    // No bundle extension is given: .plugin and Contents/MacOS come from the set-up.
    const std::string text
        = makefile("TEMPLATE = lib\nTARGET = Foo\nCONFIG += mac plugin plugin_bundle\n");
    // The first two absent pieces are marks of the library bundle recipe, and "staticlib" would
    // mean that the project was treated as an ordinary library.
    expectLines(text,
        { "plugin bundle", "",
            { "Foo.plugin/Contents/MacOS/$(TARGET):  $(OBJECTS) $(SUBLIBS) $(OBJCOMP)  \n\t@test "
              "-d Foo.plugin/Contents/MacOS/ || mkdir -p "
              "Foo.plugin/Contents/MacOS/\n\t-$(DEL_FILE) "
              "$(TARGET)\n\t$(LINK) $(LFLAGS) -o $(TARGET) $(OBJECTS) $(LIBS) "
              "$(OBJCOMP)\n\t-$(MOVE) "
              "$(TARGET) Foo.plugin/Contents/MacOS/ \n\n\n\n" },
            { "Versions/Current", "$(TARGETD)`", "staticlib" } });
}

// --- Dependency files ---

TEST_F(UnixBodyTest, DependencyFilesAreCleanedAtDistclean)
{
    // When the compiler writes the dependency files they lie beside the objects in obj/; otherwise
    // they get a directory of their own, obj/.deps/. Cleaning has to follow the same choice or the
    // files would be left behind.
    const struct
    {
        const char *config;
        const char *files;
    } cases[] = {
        { "GNUmake gcc_MD_depends", "obj/a.d obj/b.d" },
        { "GNUmake", "obj/.deps/a.d obj/.deps/b.d" },
    };
    for (const auto &c : cases) {
        projects.clear();
        generators.clear();
        // The text is not used. The call is made for what it leaves behind in the project: writing
        // the makefile adds the dependency files to VORN_DISTCLEAN.
        makefile(std::string("TEMPLATE = app\nTARGET = t\nOBJECTS_DIR = obj/\nCONFIG += ")
                + c.config + "\nSOURCES = a.cpp b.c\n",
            { "a.cpp", "b.c" });
        const ProStringList distClean
            = generators.back()->boundProject()->values(ProKey("VORN_DISTCLEAN"));
        std::string names;
        for (const ProString &name : distClean) {
            // Other files may be on the list as well, so only names ending in .d are gathered.
            if (name.toZString().endsWith(ZLatin1String(".d")))
                names += (names.empty() ? "" : " ") + toStd(name.toZString());
        }
        // Joined in list order with single blanks, so a file listed twice or in another order
        // fails just as one left out does.
        EXPECT_EQ(names, c.files) << c.config;
    }
}

// A source whose dependencies include a generated reflection source waits for
// it before its dependency file is made.
TEST_F(UnixBodyTest, DependencyFileWaitsForReflectionSources)
{
    // Written here and not through makefile(), which would replace the include with an empty line.
    // The include is what makes a.reflc a dependency of a.cpp.
    sandbox.write("a.cpp", "#include \"a.reflc\"\n");
    sandbox.write("a.reflc", "\n");
    const std::string text = makefile(
        "TEMPLATE = app\nTARGET = t\nCONFIG += GNUmake\nSOURCES = a.cpp b.c\n", { "b.c" });
    // Each source gets its -include line, but only a.d gets a prerequisite. b.c includes nothing,
    // so a rule line for b.d would mean that the wait was added without a reason.
    expectLines(text,
        { "reflection", "", { ".deps/a.d: a.reflc\n-include .deps/a.d\n-include .deps/b.d\n" },
            { ".deps/b.d:" } });
}

} // namespace
