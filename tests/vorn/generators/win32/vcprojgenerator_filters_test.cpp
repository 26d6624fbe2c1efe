// The file groups of a Visual Studio project: the texts and files of the fixed
// groups, the resource group with what a dependency script reports (including a
// resource name that would break out of shell quoting), the extra compilers'
// groups, and the built-in compiler test with the first-output expansion; then the
// real program writing an application's ".vcxproj" and ".filters" files with the
// shipped win32-msvc spec, compared with goldens, and a program whose grammar an
// extra compiler turns into a C source, its documents read back by Python.
#include "generators/win32/vcprojgenerator.h"

#include "../generatortesttools.h"
#include "../makefilefixture.h"
#include "msbuildschema.h"
#include "vcprojwritertesttools.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

namespace {

class VcprojGeneratorFilters : public GeneratorTest
{
protected:
    void SetUp() override
    {
        Option::cppExtensions = ZStringList { ".cpp", ".cc" };
        Option::cExtensions = ZStringList { ".c" };
        Option::dirSeparator = ZStringLiteral("\\");
    }

    VcprojGenerator *generatorFor(const std::string &text)
    {
        VcprojGenerator *generator = nullptr;
        warnings = capturedStderr([&] {
            generator = bind<VcprojGenerator>("OUT_PWD = " + path("")
                + "\nTEMPLATE = vcapp\nTARGET = app\nMSVC_VER = 9.0\n" + text);
        });
        return generator;
    }

    // The generator with its groups filled.
    VcprojGenerator *filledFor(const std::string &text)
    {
        VcprojGenerator *generator = generatorFor(text);
        warnings += capturedStderr([&] { generator->initProject(); });
        return generator;
    }

    static std::string files(const VCFilter &group)
    {
        std::string out;
        for (const VCFilterFile &file : group.Files)
            out += (out.empty() ? "" : " ") + toStd(file.file);
        return out;
    }

    // An executable shell script in the sandbox.
    void writeScript(const std::string &name, const std::string &body)
    {
        sandbox.write(name, "#!/bin/sh\n" + body);
        ::chmod(path(name).c_str(), 0755);
    }

    std::string warnings;
};

TEST_F(VcprojGeneratorFilters, FixedGroups)
{
    VcprojGenerator *generator = filledFor("SOURCES = main.cpp sub/a.cpp\nHEADERS = a.h\n"
                                           "GENERATED_SOURCES = gen.cpp\nGENERATED_FILES = g.txt\n"
                                           "IDLSOURCES = i.idl\nRES_FILE = app.res\n"
                                           "LEXSOURCES = l.l\nYACCSOURCES = y.y\n"
                                           "TRANSLATIONS = de.ts\nFORMS = f.ui\n"
                                           "RESOURCES = r.zrc\nDISTFILES = README\n");
    const VCSingleConfigProject &single = generator->singleProject;
    struct Case
    {
        const VCFilter &group;
        const char *name;
        const char *extensions;
        const char *identifier;
        TriState parseFiles;
        const char *files;
    };
    const Case cases[] = {
        { single.RootFiles, "", "", "", TriState::Unset, "" },
        { single.SourceFiles, "Source Files", "cpp;c;cxx;def;odl;idl;hpj;bat;asm;asmx",
            "{4FC737F1-C7A5-4376-A066-2A32D752A2FF}", TriState::Unset, "main.cpp sub/a.cpp" },
        { single.HeaderFiles, "Header Files", "h;hpp;hxx;hm;inl;inc;xsd",
            "{93995380-89BD-4b04-88EB-625FBE52EBFB}", TriState::Unset, "a.h" },
        // Without RC_FILE, the compiled resource is a generated file.
        { single.GeneratedFiles, "Generated Files", "cpp;c;cxx;reflc;h;def;odl;idl;res;",
            "{71ED8ED8-ACB9-4CE9-BBE1-E00B30144E11}", TriState::Unset,
            "gen.cpp g.txt i.idl app.res" },
        { single.LexYaccFiles, "Lex / Yacc Files", "l;y", "{E12AE0D2-192F-4d59-BD23-7D3FA58D3183}",
            TriState::No, "l.l y.y" },
        { single.TranslationFiles, "Translation Files", "ts;xlf",
            "{639EADAA-A684-42e4-A9AD-28FC9BCB8F7C}", TriState::No, "de.ts" },
        { single.FormFiles, "Form Files", "ui", "{99349809-55BA-4b9d-BF79-8FDBB0286EB3}",
            TriState::No, "f.ui" },
        { single.ResourceFiles, "Resource Files", "zrc;*", "{D9D6E242-F8AF-46E4-B9FD-80ECBC20BA3E}",
            TriState::No, "r.zrc" },
        { single.DistributionFiles, "Distribution Files", "*",
            "{B83CAF91-C7BF-462F-B76C-EA11631F866C}", TriState::No, "README" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toStd(c.group.Name), c.name);
        EXPECT_EQ(toStd(c.group.Filter), c.extensions);
        EXPECT_EQ(toStd(c.group.UniqueIdentifier), c.identifier);
        EXPECT_EQ(c.group.ParseFiles, c.parseFiles);
        EXPECT_EQ(files(c.group), c.files);
        EXPECT_EQ(c.group.Project, generator);
        EXPECT_EQ(c.group.Config, &single.Configuration);
    }
    EXPECT_TRUE(single.ExtraCompilersFiles.isEmpty());

    // With RC_FILE the script is a root file and its compiled form is no file of
    // the project.
    generator = filledFor("RC_FILE = app.rc\nGENERATED_SOURCES = gen.cpp\n");
    EXPECT_EQ(files(generator->singleProject.RootFiles), "app.rc");
    EXPECT_NE(var(generator, "RES_FILE"), "");
    EXPECT_EQ(files(generator->singleProject.GeneratedFiles), "gen.cpp");

    // The precompiled header: at its place in HEADERS and once more at the end.
    sandbox.write("stable.h", "#include <vector>\n");
    generator = filledFor("CONFIG += precompile_header\nPRECOMPILED_HEADER = stable.h\n"
                          "HEADERS = a.h stable.h b.h\n");
    EXPECT_EQ(files(generator->singleProject.HeaderFiles), "a.h stable.h b.h stable.h");
    generator = filledFor("PRECOMPILED_HEADER = stable.h\nHEADERS = a.h\n");
    EXPECT_EQ(files(generator->singleProject.HeaderFiles), "a.h");
    EXPECT_EQ(warnings, "");
}

TEST_F(VcprojGeneratorFilters, PlaceholdersAreGeneratedFiles)
{
    sandbox.write("app.rc", "1 ICON app.ico\n");
    VcprojGenerator *generator = filledFor("VORN_EXTRA_COMPILERS = rcgen\nRC_INPUTS = app.rc\n"
                                           "rcgen.input = RC_INPUTS\n"
                                           "rcgen.output = gen/${VORN_FILE_IN_BASE}.res\n"
                                           "rcgen.commands = rcgen ${VORN_FILE_IN}\n"
                                           "GENERATED_SOURCES = gen.cpp\n");
    EXPECT_EQ(files(generator->singleProject.GeneratedFiles), "gen.cpp gen\\app.res.cbt");
}

TEST_F(VcprojGeneratorFilters, ResourceDependencies)
{
    // The script runs in the output directory: it logs each argument it gets and
    // reports a file beside the resource and one shared by all.
    sandbox.makeDirs("build");
    writeScript("deps.sh",
        "printf '%s\\n' \"$1\" >> calls.log\n"
        "echo \"$(basename \"$1\" .zrc).png\"\n"
        "echo\n"
        "echo \" ../shared/common.png \"\n");
    enter("", "build");
    const std::string command = "bundc.depend_command = " + path("deps.sh") + " ${VORN_FILE_IN}\n";

    VcprojGenerator *generator = filledFor(command + "RESOURCES = one.zrc sub/two.zrc\n");
    // Every resource's dependencies, relative to the output directory, come before
    // the resources themselves.
    EXPECT_EQ(files(generator->singleProject.ResourceFiles),
        "one.png ..\\shared\\common.png two.png ..\\shared\\common.png one.zrc sub/two.zrc");
    EXPECT_EQ(sandbox.read("build/calls.log"), "one.zrc\nsub/two.zrc\n");

    // Without a command, or with a program that does not exist, or with one that
    // prints nothing: only the resources, and no message.
    writeScript("quiet.sh", "exit 3\n");
    const std::string silent[] = {
        "",
        "bundc.depend_command = " + path("missing.sh") + " ${VORN_FILE_IN}\n",
        "bundc.depend_command = " + path("quiet.sh") + " ${VORN_FILE_IN}\n",
    };
    for (const std::string &text : silent) {
        generator = filledFor(text + "RESOURCES = one.zrc\n");
        EXPECT_EQ(files(generator->singleProject.ResourceFiles), "one.zrc") << text;
        EXPECT_EQ(warnings, "") << text;
    }
}

// The output is read in pieces of 255 bytes, and each counts up to its first NUL
// byte: what follows a NUL in its piece is dropped, the next piece is read again.
TEST_F(VcprojGeneratorFilters, ResourceDependencyPiecesEndAtTheirNulByte)
{
    sandbox.makeDirs("build");
    writeScript(
        "deps.sh", "printf 'a.png\\0hidden'\nprintf '%243s' ''\nprintf ' b.png\\0c.png\\n'\n");
    enter("", "build");
    VcprojGenerator *generator = filledFor(
        "bundc.depend_command = " + path("deps.sh") + " ${VORN_FILE_IN}\nRESOURCES = one.zrc\n");
    EXPECT_EQ(files(generator->singleProject.ResourceFiles), "a.png b.png one.zrc");
}

TEST_F(VcprojGeneratorFilters, ResourceNamesRunNothingButTheScript)
{
    sandbox.makeDirs("build");
    writeScript("deps.sh", "printf '%s\\n' \"$1\" >> calls.log\n");
    enter("", "build");
    ::setenv("VORN_FILTER_TEST_DIR", "env", 1);

    // A quote that ends the quoting followed by a command, a "$" reference, and a
    // "$(NAME)" reference that is expanded before the name is quoted.
    VcprojGenerator *generator
        = generatorFor("bundc.depend_command = " + path("deps.sh") + " ${VORN_FILE_IN}\n");
    ProStringList &resources = generator->boundProject()->valuesRef(ProKey("RESOURCES"));
    resources.append(ProString("o'k; touch marker; echo '$HOME.zrc"));
    resources.append(ProString("$(VORN_FILTER_TEST_DIR)\\a`touch marker`.zrc"));
    generator->initProject();
    ::unsetenv("VORN_FILTER_TEST_DIR");

    EXPECT_EQ(sandbox.read("build/calls.log"),
        "o'k; touch marker; echo '$HOME.zrc\nenv/a`touch marker`.zrc\n");
    struct stat info;
    EXPECT_NE(::stat(path("build/marker").c_str(), &info), 0);
    EXPECT_NE(::stat(path("marker").c_str(), &info), 0);
}

TEST_F(VcprojGeneratorFilters, ExtraCompilerGroups)
{
    for (const char *file : { "a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "x.idef" })
        sandbox.write(file, "x\n");
    const std::string text
        // No name: the entry names the group; a source output taking HEADERS gets
        // a group without files.
        = "VORN_EXTRA_COMPILERS = hdr docs bundle moved idef\n"
          "HEADERS = h.h\nhdr.input = HEADERS\nhdr.output = reflc_${VORN_FILE_IN_BASE}.cpp\n"
          "hdr.commands = reflc ${VORN_FILE_IN}\n"
          // A text output: the inputs of the first input variable only.
          "DOCS = a.txt b.txt\nMORE = c.txt\ndocs.name = Documents\n"
          "docs.input = DOCS MORE\ndocs.output = ${VORN_FILE_IN_BASE}.html\n"
          "docs.commands = doc ${VORN_FILE_IN}\n"
          // Combined: the first input, whose step makes the one output.
          "BUNDLED = d.txt e.txt\n"
          "bundle.input = BUNDLED\nbundle.output = out/all.txt\nbundle.CONFIG = combine\n"
          "bundle.commands = cat ${VORN_FILE_IN}\n"
          // Its output goes into another variable, which lists it: the inputs,
          // which carry the step that makes it.
          "MOVED = f.txt\nmoved.input = MOVED\nmoved.output = ${VORN_FILE_IN_BASE}.dat\n"
          "moved.variable_out = GENERATED_FILES\nmoved.commands = mv ${VORN_FILE_IN}\n"
          // A source output from a variable of its own: its inputs.
          "IDEFS = x.idef\nidef.input = IDEFS\nidef.output = ${VORN_FILE_IN_BASE}_i.c\n"
          "idef.commands = idefc ${VORN_FILE_IN}\n";
    VcprojGenerator *generator = filledFor(text);
    const ZVector<VCFilter> &groups = generator->singleProject.ExtraCompilersFiles;
    struct Expected
    {
        const char *name;
        const char *entry;
        const char *files;
    };
    const Expected expected[] = {
        { "hdr", "hdr", "" },
        { "Documents", "docs", "a.txt b.txt" },
        { "bundle", "bundle", "d.txt" },
        { "moved", "moved", "f.txt" },
        { "idef", "idef", "x.idef" },
    };
    ASSERT_EQ(groups.size(), 5);
    for (int i = 0; i < groups.size(); ++i) {
        const VCFilter &group = groups.at(i);
        const Expected &e = expected[i];
        SCOPED_TRACE(e.entry);
        EXPECT_EQ(toStd(group.Name), e.name);
        EXPECT_EQ(toStd(group.UniqueIdentifier),
            std::string("{E0D8C965-CC5F-43d7-AD63-FAEF0BBC0F85}-") + e.entry);
        EXPECT_EQ(toStd(group.Filter), "");
        EXPECT_EQ(group.ParseFiles, TriState::No);
        EXPECT_EQ(files(group), e.files);
        EXPECT_EQ(group.Project, generator);
        EXPECT_EQ(group.Config, &generator->singleProject.Configuration);
    }
}

// A file that a fixed group lists, in any spelling of its path, or that an
// earlier compiler's group lists, is not listed again by a compiler's group.
TEST_F(VcprojGeneratorFilters, ExtraCompilerGroupsLeaveOutFilesListedBefore)
{
    for (const char *file : { "gram/a.y", "b.y" })
        sandbox.write(file, "%%\n");
    const std::string compilers
        = "GRAMMARS = gram/a.y b.y\n"
          // A source output: the group lists the inputs; a text output: likewise.
          "bison.input = GRAMMARS\nbison.output = ${VORN_FILE_IN_BASE}.tab.c\n"
          "bison.commands = bison ${VORN_FILE_IN}\nbison.variable_out = SOURCES\n"
          "yydoc.input = GRAMMARS\nyydoc.output = ${VORN_FILE_IN_BASE}.html\n"
          "yydoc.commands = yydoc ${VORN_FILE_IN}\n";
    const struct
    {
        const char *text;
        const char *bison; // the files of each group
        const char *yydoc;
    } cases[] = {
        { "VORN_EXTRA_COMPILERS = bison yydoc\n", "gram\\a.y b.y", "" },
        { "VORN_EXTRA_COMPILERS = yydoc bison\n", "", "gram\\a.y b.y" },
        { "VORN_EXTRA_COMPILERS = bison yydoc\nDISTFILES = ./gram/a.y\n", "b.y", "" },
        { "VORN_EXTRA_COMPILERS = yydoc bison\nSOURCES = b.y\nDISTFILES = gram\\a.y\n", "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        VcprojGenerator *generator = filledFor(compilers + c.text);
        std::map<std::string, std::string> listed;
        for (const VCFilter &group : generator->singleProject.ExtraCompilersFiles)
            listed[toStd(group.Name)] = files(group);
        EXPECT_EQ(listed["bison"], c.bison);
        EXPECT_EQ(listed["yydoc"], c.yydoc);
    }
}

TEST_F(VcprojGeneratorFilters, BuiltinCompilerAndFirstOutput)
{
    const struct
    {
        const char *file;
        bool builtin;
    } files[] = {
        { "foo.idl", true },
        { "app.rc", true },
        { "Foo.RC", false },
        { "x.cc", true },
        { "x.c", true },
        { "x.C", false },
        { "a.h", false },
        { "rc", false },
    };
    for (const auto &c : files)
        EXPECT_EQ(VcprojGenerator::hasBuiltinCompiler(ZString::fromLatin1(c.file)), c.builtin)
            << c.file;
    Option::cppExtensions.append(ZStringLiteral(".h"));
    EXPECT_TRUE(VcprojGenerator::hasBuiltinCompiler(ZStringLiteral("a.h")));

    VcprojGenerator *generator
        = generatorFor("EMPTY =\nLATER = p/one.y two.y\nc.input = NONE EMPTY LATER\n"
                       "c.output = ${VORN_FILE_IN_BASE}_parser.cpp\n"
                       "bare.input = NONE\nbare.output = fixed_${VORN_FILE_IN_BASE}.h\n");
    EXPECT_EQ(toStd(generator->firstInputFileName(ProString("c"))), "p/one.y");
    EXPECT_EQ(toStd(generator->firstExpandedOutputFileName(ProString("c"))), "one_parser.cpp");
    EXPECT_TRUE(generator->firstInputFileName(ProString("bare")).isEmpty());
    EXPECT_EQ(toStd(generator->firstExpandedOutputFileName(ProString("bare"))), "fixed_.h");
}

// --- The real program with the shipped spec win32-msvc ---

const char *const msvcSpec = VORN_SOURCE_DIR "/mkspecs/win32-msvc";
const std::string fixtureDir = VORN_TEST_DATA_DIR "/vorn/generators/win32/filters";

// Sets an environment variable while it lives and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *variable, const char *value) : name(variable)
    {
        const char *old = getenv(variable);
        hadValue = old != nullptr;
        if (old)
            saved = old;
        setenv(variable, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (hadValue)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *name;
    std::string saved;
    bool hadValue = false;
};

std::string withBackslashes(std::string path)
{
    for (char &c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

class VcprojGeneratorFiltersProgram : public testing::Test
{
protected:
    // The sandbox lies directly in /tmp: the deployed files are listed by their
    // absolute paths, whose folders become filter folders, so their depth must
    // not depend on the caller's TMPDIR.
    VcprojGeneratorFiltersProgram() : temporaryDir("TMPDIR", "/tmp"), sandbox(new VornSandbox) { }

    // The fixture projects with the dependency script and the (empty) files.
    void writeFixture()
    {
        bool found = false;
        for (const char *name : { "app.pro", "store.pro", "deps.sh" }) {
            sandbox->write(name, fstest::readFile(fixtureDir + "/" + name, &found));
            ASSERT_TRUE(found) << name;
        }
        ::chmod((sandbox->dir + "/deps.sh").c_str(), 0755);
        for (const char *file :
            { "src/main.cpp", "src/core/engine.cpp", "src/ui/window.cpp", "src/core/engine.h",
                "src/ui/window.h", "forms/main.ui", "res/app.zrc", "i18n/app_de.ts", "README.txt",
                "docs/guide.txt", "docs/notes.txt", "images/app.png", "images/common.png" })
            sandbox->write(file, "");
    }

    VornRun vorn(const std::string &projectFile)
    {
        return sandbox->run({ "-nocache", "-spec", msvcSpec, projectFile });
    }

    // The written file against its golden, after the path-dependent texts are
    // replaced by markers.
    void expectGolden(const std::string &written, const std::string &golden)
    {
        std::string text = sandbox->read(written);
        makefilefixture::replaceAll(text, sandbox->root, "@ROOT@");
        makefilefixture::replaceAll(text, withBackslashes(sandbox->root), "@ROOT@");
        // The spec's folder, also as the relative path of a checkout near the
        // sandbox (both under /tmp).
        makefilefixture::replaceRunPath(text, VORN_SOURCE_DIR, "@SRC@", sandbox->dir, '\\');
        const size_t guid = text.find("<ProjectGuid>{");
        if (guid != std::string::npos)
            text.replace(guid + 13, 38, "{GUID}");

        goldenfile::expectGolden(text, fixtureDir + "/" + golden);
    }

    // Well-formed, and valid but for the schema's known gaps.
    void expectWellFormed(const char *file)
    {
        if (haveTool("xmllint")) {
            EXPECT_TRUE(xmllintAccepts((sandbox->dir + "/" + file).c_str())) << file;
            EXPECT_EQ(msbuildschema::faultsOf(sandbox->read(file)), "") << file;
        }
    }

    ScopedEnvironment temporaryDir;
    std::unique_ptr<VornSandbox> sandbox;
};

TEST_F(VcprojGeneratorFiltersProgram, ApplicationProjectMatchesGoldens)
{
    writeFixture();
    const VornRun run = vorn("app.pro");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The script ran in the project's directory, for the one resource file, once
    // for each of the two configurations.
    EXPECT_EQ(sandbox->read("depends.log"), "res/app.zrc\nres/app.zrc\n");

    expectGolden("app.vcxproj", "app.vcxproj");
    expectGolden("app.vcxproj.filters", "app.vcxproj.filters");
    expectWellFormed("app.vcxproj");
    expectWellFormed("app.vcxproj.filters");
}

TEST_F(VcprojGeneratorFiltersProgram, StoreApplicationDeploysItsInstallSets)
{
    writeFixture();
    const VornRun run = vorn("store.pro");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    expectGolden("store.vcxproj", "store.vcxproj");
    expectGolden("store.vcxproj.filters", "store.vcxproj.filters");
    expectWellFormed("store.vcxproj");
    expectWellFormed("store.vcxproj.filters");
}

TEST_F(VcprojGeneratorFiltersProgram, ResourceNameRunsNothingButTheScript)
{
    writeFixture();
    // The name closes the quote it is put in and goes on with a command, and
    // names a shell variable.
    const std::string hostile = "res/o'k; touch marker; echo '$HOME.zrc";
    sandbox->write(hostile, "");
    sandbox->write(
        "hostile.pro", "include(app.pro)\nTARGET = hostile\nRESOURCES += \"" + hostile + "\"\n");
    const VornRun run = vorn("hostile.pro");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Once for each of the two configurations.
    EXPECT_EQ(sandbox->read("depends.log"),
        "res/app.zrc\n" + hostile + "\n" + "res/app.zrc\n" + hostile + "\n");
    EXPECT_FALSE(sandbox->exists("marker"));
    // Listed as exactly that file: its quotes, semicolons and "$" escaped.
    EXPECT_NE(
        sandbox->read("hostile.vcxproj").find("res\\o%27k%3B touch marker%3B echo %27%24HOME.zrc"),
        std::string::npos);
}

// A source named through tens of thousands of folders (no file could lie there,
// but the name is the project's to give) is written: the filter tree stops
// splitting at a bounded depth, so the walks over it neither exhaust the stack
// nor write a document that grows with the square of the depth.
TEST_F(VcprojGeneratorFiltersProgram, DeepSourcePathKeepsTheFilterTreeBounded)
{
    std::string deep;
    for (int i = 0; i < 32000; ++i)
        deep += "a/";
    sandbox->write(
        "deep.pro", "TEMPLATE = vcapp\nTARGET = deep\nSOURCES = main.cpp " + deep + "x.cpp\n");
    sandbox->write("main.cpp", "");
    const VornRun run = vorn("deep.pro");
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 400);
    const std::string filters = sandbox->read("deep.vcxproj.filters");
    EXPECT_LT(filters.size(), 2000000u);
    size_t deepest = 0;
    for (size_t at = filters.find("<Filter Include=\""); at != std::string::npos;
         at = filters.find("<Filter Include=\"", at + 1)) {
        const size_t end = filters.find('"', at + 17);
        deepest = std::max(deepest,
            size_t(std::count(filters.begin() + long(at), filters.begin() + long(end), '\\')));
    }
    EXPECT_GT(deepest, 100u);
    EXPECT_LE(deepest, 256u);
    expectWellFormed("deep.vcxproj.filters");
}

// A C source that an extra compiler makes from a grammar is compiled by MSBuild,
// and the grammar, which two compilers take, is listed once in each document with
// the steps of both, naming the source among their outputs; also when the grammar
// is distributed too, and in the older project format.
TEST_F(VcprojGeneratorFiltersProgram, GeneratedSourceCompiledAndItsInputListedOnce)
{
    bool found = false;
    sandbox->write("yacc.pro", fstest::readFile(fixtureDir + "/yacc.pro", &found));
    ASSERT_TRUE(found);
    sandbox->write("main.c", "int main(void) { return 0; }\n");
    sandbox->write("awkgram.y", "%%\nstart: ;\n");
    sandbox->write("dist.pro", "include(yacc.pro)\nDISTFILES += awkgram.y\n");
    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";

    // Each item of both MSBuild documents with the number of times it is listed,
    // and the command and outputs of each configuration's custom build step.
    const char *const msbuildItems = R"(
import sys, collections, xml.etree.ElementTree as ET
ns = '{http://schemas.microsoft.com/developer/msbuild/2003}'
for path in sys.argv[1:]:
    listed = collections.Counter()
    steps = collections.defaultdict(list)
    for group in ET.parse(path).getroot().findall(ns + 'ItemGroup'):
        if group.get('Label') == 'ProjectConfigurations':
            continue
        for item in group:
            if item.tag == ns + 'Filter' or item.get('Include') is None:
                continue
            name = item.tag[len(ns):] + ' ' + item.get('Include')
            listed[name] += 1
            for command, outputs in zip(item.findall(ns + 'Command'), item.findall(ns + 'Outputs')):
                steps[name].append(command.text.replace('\r\n', ' | ') + ' -> ' + outputs.text)
    for name in sorted(listed):
        print(name, listed[name])
        for step in steps[name]:
            print('  ' + step)
)";
    const std::string step
        = "bison -o awkgram.tab.c awkgram.y | if errorlevel 1 goto VCEnd | "
          "yydoc awkgram.y awkgram.html -> awkgram.tab.c;awkgram.html;%(Outputs)";
    const std::string items
        = "ClCompile awkgram.tab.c 1\nClCompile main.c 1\nCustomBuild awkgram.y 1\n"
        + ("  " + step + "\n") + ("  " + step + "\n");
    const std::string companionItems
        = "ClCompile awkgram.tab.c 1\nClCompile main.c 1\nCustomBuild awkgram.y 1\n";

    // The Files section of a ".vcproj": each file under its group, with the
    // number of times it is listed and its custom build steps.
    const char *const vcprojFiles = R"(
import sys, collections, xml.etree.ElementTree as ET
listed = collections.Counter()
steps = collections.defaultdict(list)
for group in ET.parse(sys.argv[1]).getroot().iter('Filter'):
    for file in group.findall('File'):
        name = group.get('Name') + ': ' + file.get('RelativePath')
        listed[name] += 1
        for tool in file.iter('Tool'):
            if tool.get('Name') == 'VCCustomBuildTool':
                steps[name].append(tool.get('CommandLine').replace('\r\n', ' | ')
                    + ' -> ' + tool.get('Outputs'))
for name in sorted(listed):
    print(name, listed[name])
    for step in steps[name]:
        print('  ' + step)
)";
    const std::string vcprojStep
        = "  bison -o awkgram.tab.c awkgram.y | if errorlevel 1 goto VCReportError | "
          "yydoc awkgram.y awkgram.html -> awkgram.tab.c;awkgram.html\n";
    const std::string compiled = "Generated Files: awkgram.tab.c 1\nSource Files: main.c 1\n";

    const struct
    {
        const char *projectFile;
        std::string vcprojFiles;
    } cases[] = {
        { "yacc.pro", compiled + "bison: awkgram.y 1\n" + vcprojStep + vcprojStep },
        { "dist.pro", "Distribution Files: awkgram.y 1\n" + vcprojStep + vcprojStep + compiled },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.projectFile);
        VornRun run = vorn(c.projectFile);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        expectWellFormed("awk.vcxproj");
        expectWellFormed("awk.vcxproj.filters");
        TemporaryTextFile script(msbuildItems);
        int status = 0;
        const std::string read = outputOf("python3 " + std::string(script.path()) + " "
                + sandbox->dir + "/awk.vcxproj " + sandbox->dir + "/awk.vcxproj.filters 2>&1",
            &status);
        EXPECT_EQ(status, 0) << read;
        EXPECT_EQ(read, items + companionItems);

        run = sandbox->run({ "-nocache", "-spec", msvcSpec, "-after", "MAKEFILE_GENERATOR=MSVC.NET",
            "VCPROJ_EXTENSION=.vcproj", "MSVC_VER=9.0", c.projectFile });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        TemporaryTextFile vcprojScript(vcprojFiles);
        const std::string readVcproj = outputOf(
            "python3 " + std::string(vcprojScript.path()) + " " + sandbox->dir + "/awk.vcproj 2>&1",
            &status);
        EXPECT_EQ(status, 0) << readVcproj;
        EXPECT_EQ(readVcproj, c.vcprojFiles);
    }
}

} // namespace
