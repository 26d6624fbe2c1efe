// The MSBuild documents as a whole: a hand-built two-configuration project (nested
// folders, a form file with a custom build step, a Debug-only source, a shipwin
// configuration) against goldens, read by xmllint, the schema and Python; the
// characters that need escaping or UTF-8; the target-platform version from the
// environment; the Windows Store package images; the single-configuration
// document; and a companion that cannot be written.
#include "generators/win32/vcproject.h"
#include "generators/win32/vcprojgenerator.h"
#include "generators/win32/vcxprojectwriter.h"
#include "generators/win32/vcxprojgenerator.h"

#include "msbuildschema.h"
#include "vcxwritertesttools.h"

#include "../../outputcapture.h"
#include "../generatortesttools.h"
#include "../goldenfile.h"
#include "option.h"

#include "zfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the length from the array instead of looking for a terminator, so a zero byte in the
// document would not cut the text short.
std::string bytesOf(const ZByteArray &bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Edits the text in place. The search goes on behind the inserted text, so a replacement that
// contains the searched text is not replaced again. The searched text must not be empty, because
// find would then match at every position and the loop would not end.
void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

// Counts matches that don't overlap: "aa" is found once in "aaa". As in replaceAll, an empty
// search text would keep the loop from ending.
size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size())
        ++n;
    return n;
}

// Sets an environment variable for the test's lifetime and restores it after.
class EnvironmentValue
{
public:
    // A null value removes the variable for the lifetime of the object, which is how a test gets
    // an unset variable whatever the caller's environment holds. Only the pointer to the name is
    // kept, so the name must outlive the object; a string literal does.
    EnvironmentValue(const char *variable, const char *value) : name(variable)
    {
        const char *old = getenv(variable);
        hadValue = old != nullptr;
        // The old value has to be copied before the variable is changed, since setenv and unsetenv
        // may invalidate the pointer that getenv returned.
        if (old)
            saved = old;
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    ~EnvironmentValue()
    {
        if (hadValue)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char *name;
    std::string saved;
    // Tells a variable that was set to an empty string from one that was not set at all; saved is
    // empty in both cases, but the destructor must restore them differently.
    bool hadValue = false;
};

// Builds projects by hand and gives access to the two texts that come from writing one. The
// project document is returned in memory by document(), while the companion lands on disk beside
// Option::outputFile, so companion() has something to read only after document() has run.
class VcxDocument : public GeneratorTest
{
protected:
    void SetUp() override
    {
        // These are static members of Option, read by the code under test and not passed to it, so
        // they must be in place before a test writes anything.
        Option::cppExtensions = ZStringList { ".cpp" };
        Option::cExtensions = ZStringList { ".c" };
        Option::hExtensions = ZStringList { ".h" };
        Option::dirSeparator = ZStringLiteral("\\");
        // Also decides where the companion goes: its path is this one with .filters added, inside
        // the test's own directory.
        Option::outputFile.setFileName(fromStd(path("app.vcxproj")));
    }

    // A configuration named "name|Win32" whose groups carry their usual names and
    // belong to it.
    static VCSingleConfigProject configuration(const char *name)
    {
        VCSingleConfigProject single;
        single.Name = ZStringLiteral("app");
        single.ProjectGUID = ZStringLiteral("{2A1B7E9C-3D4F-3A5B-8C6D-7E8F9A0B1C2D}");
        single.Keyword = ZStringLiteral("Win32Proj");
        single.PlatformName = ZStringLiteral("Win32");
        single.Version = ZStringLiteral("14.0");
        // A reference into single, so the settings below end up in the object that is returned.
        VCConfiguration &config = single.Configuration;
        config.Name = ZString::fromLatin1(name) + ZStringLiteral("|Win32");
        config.ConfigurationName = ZString::fromLatin1(name);
        config.CompilerVersion = MsvcVersion14_0;
        config.OutputDirectory = ZString::fromLatin1(name) + ZChar(u'\\');
        config.PrimaryOutput = ZStringLiteral("app");
        config.PrimaryOutputExtension = ZStringLiteral(".exe");
        struct
        {
            VCFilter *group;
            const char *name;
            const char *extensions;
        } groups[] = {
            { &single.RootFiles, "", "" },
            { &single.SourceFiles, "Source Files", "cpp;c;cxx;def;odl;idl;hpj;bat;asm;asmx" },
            { &single.HeaderFiles, "Header Files", "h;hpp;hxx;hm;inl;inc;xsd" },
            { &single.GeneratedFiles, "Generated Files", "cpp;c;cxx;moc;h;def;odl;idl;res;" },
            { &single.LexYaccFiles, "Lex / Yacc Files", "l;y" },
            { &single.TranslationFiles, "Translation Files", "ts;xlf" },
            { &single.FormFiles, "Form Files", "ui" },
            { &single.ResourceFiles, "Resource Files", "qrc;*" },
            { &single.DeploymentFiles, "Deployment Files", "" },
            { &single.DistributionFiles, "Distribution Files", "*" },
        };
        for (const auto &entry : groups) {
            entry.group->Name = ZString::fromLatin1(entry.name);
            entry.group->Filter = ZString::fromLatin1(entry.extensions);
            entry.group->Config = &single.Configuration;
        }
        single.SourceFiles.UniqueIdentifier
            = ZStringLiteral("{4FC737F1-C7A5-4376-A066-2A32D752A2FF}");
        single.SourceFiles.ParseFiles = TriState::Yes;
        return single;
    }

    // A generator whose extra compiler "uic" takes form.ui, as the groups of a
    // Visual Studio project see it.
    VcprojGenerator *formCompiler()
    {
        writeFile(path("form.ui"), "<ui/>\n");
        VcprojGenerator *generator
            = bind<VcxprojGenerator>("TARGET = app\nFORMS = form.ui\nVORN_EXTRA_COMPILERS = uic\n"
                                     "uic.input = FORMS\nuic.output = ui_form.h\n"
                                     "uic.commands = uic form.ui -o ui_form.h\n"
                                     "uic.name = UIC form.ui\n");
        // Both maps are emptied first, so that the entry for form.ui inserted below is the only
        // one in extraCompilerInputs, whatever binding the project has put there.
        generator->extraCompilerInputs.clear();
        generator->placeholderInputs.clear();
        // The key is the input file and the value lists the extra compilers that take it, here uic
        // alone.
        generator->extraCompilerInputs.insert(ZStringLiteral("form.ui"), ZStringList { "uic" });
        return generator;
    }

    // The hand-built project of the goldens.
    VCProject twoConfigurations(VcprojGenerator *generator)
    {
        VCProject project;
        project.Name = ZStringLiteral("app");
        project.ProjectGUID = ZStringLiteral("{2A1B7E9C-3D4F-3A5B-8C6D-7E8F9A0B1C2D}");
        project.Keyword = ZStringLiteral("Win32Proj");
        project.PlatformName = ZStringLiteral("Win32");
        project.Version = ZStringLiteral("14.0");
        for (const char *name : { "Debug", "Release" }) {
            VCSingleConfigProject single = configuration(name);
            // The first letter is enough to tell Debug from Release, the only two names in the
            // loop.
            const bool debug = name[0] == 'D';
            VCConfiguration &config = single.Configuration;
            config.linker.LinkIncremental = debug ? 2 : 1;
            config.linker.GenerateManifest = TriState::Yes;
            config.compiler.PreprocessorDefinitions
                = ZStringList { "UNICODE", debug ? "_DEBUG" : "NDEBUG" };
            config.postBuild.ExcludedFromBuild = TriState::No;
            config.postBuild.CommandLine = ZStringList { "copy app.exe ..\\bin", "echo done" };
            config.postBuild.Description = ZStringLiteral("Copying");
            // Paths with either separator, and with both mixed, must be split into folders:
            // src\core/model.cpp belongs in core inside src, next to the gui folder of window.cpp.
            single.SourceFiles.addFiles(
                ZStringList { "main.cpp", "src/gui/window.cpp", "src\\core/model.cpp" });
            // Gives the merged project a file that one of its configurations lacks. It must still
            // appear once among the items of the whole project.
            if (debug)
                single.SourceFiles.addFile(ZStringLiteral("src/debugtools.cpp"));
            single.HeaderFiles.addFiles(ZStringList { "src/gui/window.h", "app.h" });
            single.FormFiles.addFile(ZStringLiteral("form.ui"));
            // Joins the form group to the generator from formCompiler(), whose entry for form.ui
            // leads to the uic commands.
            single.FormFiles.Project = generator;
            single.GeneratedFiles.addFile(ZStringLiteral("ui_form.h"));
            single.RootFiles.addFiles(ZStringList { "app.rc", "README" });
            // Only Release has shipwin switched on, so one merged document covers a configuration
            // with the step and one without it.
            if (!debug) {
                config.shipwin.excluded = false;
                config.shipwin.config = &single.Configuration;
                config.shipwin.ListFile
                    = ZStringLiteral("$(TargetName).shipwin.$(Platform).$(Configuration)");
                config.shipwin.CommandLine = ZStringLiteral(
                    "shipwin \"$(MSBuildProjectDirectory)\\$(OutDir)\\$(TargetName).exe\" > "
                    "$(TargetName).shipwin.$(Platform).$(Configuration)");
            }
            // The order matters: Debug ends up at index 0 and Release at index 1, and the test of
            // the single-configuration document picks Release by that index.
            project.SingleProjects.append(single);
        }
        return project;
    }

    // The project document as the generator writes it, and the companion file.
    template <typename Project>
    std::string document(VCXProjectWriter &writer, const Project &project)
    {
        ZString text;
        {
            // The inner block destroys the XML output first and the stream after it, before text
            // is read. Anything still buffered in the stream has reached text by then.
            ZTextStream stream(&text, ZIODevice::WriteOnly);
            XmlOutput xml(stream, XmlOutput::XMLConversion);
            // The overload follows the type of project: a merged VCProject or one
            // VCSingleConfigProject. This call also writes the companion file.
            writer.write(xml, project);
        }
        // Goes through the writer's own encoding, so the tests compare the bytes of the finished
        // file and not the wide string.
        return bytesOf(writer.encodedDocument(text));
    }
    // The optional found tells a companion that is missing from one that is empty, as the returned
    // text alone may not.
    std::string companion(bool *found = nullptr) const
    {
        return fstest::readFile(path("app.vcxproj.filters"), found);
    }

    // Works on its own copy of the text. The sandbox directory can differ between runs, so it is
    // replaced by a fixed mark before the text is compared with a golden.
    std::string normalised(std::string text) const
    {
        replaceAll(text, sandbox.dir, "@TMP@");
        return text;
    }

    void expectGolden(const std::string &text, const std::string &name) const
    {
        goldenfile::expectGolden(normalised(text),
            std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/win32/vcxproj/" + name);
    }

    // Runs the Python script with the two files' paths as its arguments.
    std::string python(const std::string &script, const std::string &first,
        const std::string &second = std::string())
    {
        // The three files must exist while the command runs, and they do, since they live until
        // the function returns. An empty second text still makes a file, so sys.argv[2] is there
        // for a script that doesn't need it.
        TemporaryTextFile scriptFile(script);
        TemporaryTextFile firstFile(first);
        TemporaryTextFile secondFile(second);
        int status = 0;
        // The script's error output is merged into its standard output, so a Python traceback
        // shows up in the failure message below.
        const std::string output = outputOf(std::string("python3 ") + scriptFile.path() + " "
                + firstFile.path() + " " + secondFile.path() + " 2>&1",
            &status);
        EXPECT_EQ(status, 0) << output;
        return output;
    }
};

TEST_F(VcxDocument, TwoConfigurationsMatchTheGoldensAndReadBack)
{
    VcprojGenerator *generator = formCompiler();
    const VCProject project = twoConfigurations(generator);
    VCXProjectWriter writer;
    // Must come before companion(), because it is this call that creates the file read there.
    const std::string vcxproj = document(writer, project);
    EXPECT_FALSE(writer.writeFailed());
    bool found = false;
    const std::string filters = companion(&found);
    ASSERT_TRUE(found);
    expectGolden(vcxproj, "app.vcxproj");
    expectGolden(filters, "app.vcxproj.filters");

    // Skipping only at this point lets the goldens be compared on machines without the tools; only
    // the checks that follow need them.
    if (!haveTool("xmllint") || !haveTool("python3"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils) and python3";
    // xmllint first shows that the text is well-formed XML, and the schema check then looks at
    // which elements and attributes stand where.
    for (const std::string *text : { &vcxproj, &filters }) {
        TemporaryTextFile file(*text);
        EXPECT_EQ(system((std::string("xmllint --noout ") + file.path()).c_str()), 0) << *text;
        EXPECT_EQ(msbuildschema::faultsOf(*text), "");
    }

    // Every item of the companion stands in the project document with the same
    // element and Include, and the other way round.
    const char *const sameItems = R"(
import sys, xml.etree.ElementTree as ET
ns = '{http://schemas.microsoft.com/developer/msbuild/2003}'
def items(path):
    found = set()
    for group in ET.parse(path).getroot().findall(ns + 'ItemGroup'):
        if group.get('Label') == 'ProjectConfigurations':
            continue
        for item in group:
            if item.get('Include') is not None and item.tag != ns + 'Filter':
                found.add((item.tag[len(ns):], item.get('Include')))
    return found
project, filters = items(sys.argv[1]), items(sys.argv[2])
print(sorted(filters - project), sorted(project - filters), len(filters))
)";
    // Both difference lists must be empty. The ten items are main, window, model and debugtools as
    // sources, window.h and app.h, form.ui, ui_form.h, app.rc and README. The script collects them
    // in sets, so a file that belongs to both configurations counts once.
    EXPECT_EQ(python(sameItems, vcxproj, filters), "[] [] 10\n");
}

// The schema check accepts only the schema's known gaps, each by its kind and the
// element it names: the same kind of error about another element, another kind of
// error about a known element, and the follow-on error of the Project element alone
// are faults.
TEST(MsbuildSchemaCheck, OnlyKnownGapsAreAccepted)
{
    const std::string at = "/tmp/a.vcxproj:7: element ";
    const std::string ns = "{http://schemas.microsoft.com/developer/msbuild/2003}";
    // Builds one report line in the shape xmllint uses, with the bare element name in front and
    // the name with its namespace inside the message.
    const auto line = [&](const std::string &element, const std::string &rest) {
        return at + element + ": Schemas validity error : Element '" + ns + element + "'" + rest
            + "\n";
    };
    const std::string unexpected
        = ": This element is not expected. Expected is one of ( " + ns + "Link, " + ns + "Lib ).";
    const std::string include = ", attribute 'Include': The attribute 'Include' is not allowed.";
    const std::string condition
        = ", attribute 'Condition': The attribute 'Condition' is not allowed.";
    // This error about Project comes along when one of its children was rejected. By the last
    // three rows it is accepted beside a known gap, but not alone, and it does not hide an unknown
    // element reported with it.
    const std::string projectContent = line(
        "Project", ": Missing child element(s). Expected is one of ( " + ns + "ItemGroup ).");
    const struct
    {
        std::string report;
        bool accepted;
    } cases[] = {
        { line("WarningLevel", unexpected), true },
        { line("ClCompile", include), true },
        { line("LinkIncremental", condition), true },
        { "/tmp/a.vcxproj validates\n", true },
        // A misspelt name, though the names it expects hold known ones.
        { line("WarningLevl", unexpected), false },
        { line("ClCompil", include), false },
        { line("WarningLevel", include), false },
        { line("ClCompile", condition), false },
        { line("Filter", condition), false },
        { line("Filter", ": 'x' is not a valid value of the atomic type 'xs:boolean'."), false },
        { "/tmp/a.vcxproj:3: parser error : Opening and ending tag mismatch\n", false },
        { projectContent, false },
        { line("Filter", unexpected) + projectContent, true },
        { line("Filter", unexpected) + line("Optimisation", unexpected) + projectContent, false },
    };
    // An empty result from faultsIn means that the report is accepted; otherwise the text holds
    // the faults.
    for (const auto &c : cases)
        EXPECT_EQ(msbuildschema::faultsIn(c.report).empty(), c.accepted) << c.report;
}

// A document with a misspelt element fails the check, which names it.
TEST_F(VcxDocument, SchemaCheckFindsAMisspeltElement)
{
    bool found = false;
    const std::string golden = fstest::readFile(
        std::string(VORN_TEST_DATA_DIR) + "/vorn/generators/win32/vcxproj/app.vcxproj", &found);
    ASSERT_TRUE(found);
    if (!haveTool("xmllint"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    // The unchanged golden has to pass first, or the faults found below could not be put down to
    // the misspelling.
    EXPECT_EQ(msbuildschema::faultsOf(golden), "");
    // xmllint reports no more errors in an element's content after the first child
    // it does not expect: each misspelt name stands before any known gap of its
    // element. The second holds a known name, WarningLevel, in its own.
    const struct
    {
        const char *right;
        const char *wrong;
        const char *element;
    } cases[] = {
        { "<BrowseInformation>false</BrowseInformation>",
            "<BrowseInformatio>false</BrowseInformatio>", "BrowseInformatio" },
        { "<WarningLevel>0</WarningLevel>", "<WarningLevels>0</WarningLevels>", "WarningLevels" },
    };
    for (const auto &c : cases) {
        std::string wrong = golden;
        // Guards the table against changes of the golden: if the text to be misspelt is no longer
        // there, the test stops instead of checking an unchanged document. Only the first
        // occurrence is replaced.
        const size_t at = wrong.find(c.right);
        ASSERT_NE(at, std::string::npos) << c.right;
        wrong.replace(at, strlen(c.right), c.wrong);
        const std::string faults = msbuildschema::faultsOf(wrong);
        // Looks for the misspelt name in the message and not just for any fault, so that an
        // unrelated error cannot make the row pass.
        EXPECT_NE(faults.find("Element '{http://schemas.microsoft.com/developer/msbuild/2003}"
                      + std::string(c.element) + "': This element is not expected."),
            std::string::npos)
            << c.wrong << ":\n"
            << faults;
    }
}

TEST_F(VcxDocument, EscapedAndNonAsciiTextsReadBackUnchanged)
{
    VCProject project;
    VCSingleConfigProject single = configuration("Debug");
    // One path covers both kinds of character: the & in the folder must be escaped, and the é is
    // two bytes in UTF-8. The folder also turns into a filter name, so the & has to survive in the
    // companion as well.
    single.SourceFiles.addFiles(ZStringList { ZString::fromUtf8("R&D/caf\xc3\xa9.cpp") });
    single.Configuration.postBuild.ExcludedFromBuild = TriState::No;
    single.Configuration.postBuild.CommandLine = ZStringList { "check a<b \"x\"" };
    project.SingleProjects.append(single);
    VCXProjectWriter writer;
    const std::string vcxproj = document(writer, project);
    const std::string filters = companion();
    // UTF-8 as declared: "é" is two bytes, not the Latin-1 byte.
    EXPECT_NE(vcxproj.find("caf\xc3\xa9.cpp"), std::string::npos);
    EXPECT_NE(filters.find("caf\xc3\xa9.cpp"), std::string::npos);

    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    // Parsing undoes the escaping, so the values can be compared with what was put in. The result
    // is written as UTF-8 bytes to the raw buffer, which keeps it independent of the locale's
    // output encoding.
    const char *const readBack = R"(
import sys, xml.etree.ElementTree as ET
ns = '{http://schemas.microsoft.com/developer/msbuild/2003}'
project, filters = ET.parse(sys.argv[1]).getroot(), ET.parse(sys.argv[2]).getroot()
out = [project.find(ns + 'ItemGroup/' + ns + 'ClCompile').get('Include'),
       project.find('.//' + ns + 'PostBuildEvent/' + ns + 'Command').text,
       filters.find('.//' + ns + 'ClCompile/' + ns + 'Filter').text,
       [f.get('Include') for f in filters.iter(ns + 'Filter') if f.get('Include')]]
sys.stdout.buffer.write(repr(out).encode('utf-8'))
)";
    // Backslashes are doubled twice here, once by Python's repr and once by the C++ literal, so
    // four of them stand for one in the document. The path was given with a slash and is written
    // with a backslash.
    EXPECT_EQ(python(readBack, vcxproj, filters),
        "['R&D\\\\caf\xc3\xa9.cpp', 'check a<b \"x\"', 'Source Files\\\\R&D', "
        "['Source Files', 'Source Files\\\\R&D']]");
}

TEST_F(VcxDocument, TargetPlatformVersionFromTheEnvironment)
{
    const struct
    {
        bool windowsStore;
        const char *sdk;
        const char *windowsSdkVersion;
        const char *ucrtVersion;
        const char *expected; // nullptr: no elements
    } cases[] = {
        { false, "", "10.0.17763.0\\ ", "9.9", "10.0.17763.0" },
        { false, "", " 10.0.22000.0", nullptr, "10.0.22000.0" },
        { false, "", "v10.0", "9.9", nullptr },
        { false, "", nullptr, "9.9", nullptr },
        { true, "10.0", "10.0.17763.0", "10.0.10240.0 ", "10.0.10240.0 " },
        { true, "8.1", "10.0.17763.0", "10.0.10240.0", nullptr },
        { true, "10.0", "10.0.17763.0", nullptr, nullptr },
    };
    for (const auto &c : cases) {
        // Both variables are fixed in every round, the unused one too, so that values from the
        // caller's environment cannot get in. They are restored at the end of the round.
        EnvironmentValue sdkVersion("WindowsSDKVersion", c.windowsSdkVersion);
        EnvironmentValue ucrt("UCRTVERSION", c.ucrtVersion);
        VCProject project;
        project.SdkVersion = ZString::fromLatin1(c.sdk);
        VCSingleConfigProject single = configuration("Debug");
        single.Configuration.WinRT = c.windowsStore;
        project.SingleProjects.append(single);
        VCXProjectWriter writer;
        const std::string vcxproj = document(writer, project);
        const std::string label = std::string(c.sdk) + " / "
            + (c.windowsSdkVersion ? c.windowsSdkVersion : "unset") + " / "
            + (c.ucrtVersion ? c.ucrtVersion : "unset");
        // The minimum version has to repeat the version and follow it directly, so one search
        // covers both elements and their order.
        if (c.expected) {
            const std::string value = c.expected;
            EXPECT_NE(vcxproj.find("<WindowsTargetPlatformVersion>" + value
                          + "</WindowsTargetPlatformVersion>\n    <WindowsTargetPlatformMinVersion>"
                          + value + "</WindowsTargetPlatformMinVersion>"),
                std::string::npos)
                << label << vcxproj;
        } else {
            // The shortened name matches both elements, so neither may be present.
            EXPECT_EQ(vcxproj.find("WindowsTargetPlatform"), std::string::npos) << label;
        }
        EXPECT_EQ(count(vcxproj, "<ApplicationType>Windows Store</ApplicationType>"),
            c.windowsStore ? 1u : 0u)
            << label;
    }
}

TEST_F(VcxDocument, ManifestImagesAsPythonFindsThem)
{
    // Holds the cases in which an image could be listed wrongly: a path that appears twice, both
    // kinds of slash, an extension in capitals, which does not count, and a name with a space, of
    // which only y.png is taken.
    const std::string manifest
        = "<Package><Logo>Assets\\Logo.png</Logo><Logo>Assets\\Logo.png</Logo>"
          "<Splash Image=\"Assets/Splash-Screen!.jpg\"/><Big>BIG.PNG</Big>"
          "<Wide>wide_310.jpeg</Wide><Odd>x y.png</Odd></Package>";
    writeFile(path("Package.appxmanifest"), manifest);
    VCProject project;
    for (const char *name : { "Debug", "Release" }) {
        VCSingleConfigProject single = configuration(name);
        // A Windows Store configuration mixed with another: one package group.
        single.Configuration.WinRT = name[0] == 'R';
        project.SingleProjects.append(single);
    }
    VCXProjectWriter writer;
    const std::string vcxproj = document(writer, project);
    EXPECT_EQ(count(vcxproj, "<AppxManifest Include=\"Package.appxmanifest\" />"), 1u);
    EXPECT_EQ(count(vcxproj, "<ApplicationType>"), 1u);

    if (!haveTool("python3"))
        GTEST_SKIP() << "needs python3";
    // Works out the expected names from the manifest with its own pattern and compares them with
    // the Image items of the document. The second result compares the list's length with that of
    // its set, so an image written twice is noticed.
    const char *const images = R"(
import re, sys, xml.etree.ElementTree as ET
ns = '{http://schemas.microsoft.com/developer/msbuild/2003}'
content = open(sys.argv[2], encoding='utf-8').read()
expected = sorted(set(re.findall(r'[\\/a-zA-Z0-9_\-\!]*\.(?:png|jpg|jpeg)', content)))
written = [i.get('Include') for i in ET.parse(sys.argv[1]).getroot().iter(ns + 'Image')]
print(sorted(written) == expected, len(written) == len(set(written)), expected)
)";
    EXPECT_EQ(python(images, vcxproj, manifest),
        "True True ['Assets/Splash-Screen!.jpg', 'Assets\\\\Logo.png', 'wide_310.jpeg', "
        "'y.png']\n");
}

// Leaves Package.appxmanifest out of the sandbox. The item that names it is still expected, but no
// images, as there is no content to find them in.
TEST_F(VcxDocument, MissingManifestKeepsTheManifestItem)
{
    VCProject project;
    VCSingleConfigProject single = configuration("Debug");
    single.Configuration.WinRT = true;
    project.SingleProjects.append(single);
    VCXProjectWriter writer;
    const std::string vcxproj = document(writer, project);
    EXPECT_EQ(count(vcxproj, "<AppxManifest"), 1u);
    EXPECT_EQ(count(vcxproj, "<Image"), 0u);
}

TEST_F(VcxDocument, SingleConfigurationHasOneOfEachGroup)
{
    VcprojGenerator *generator = formCompiler();
    const VCProject merged = twoConfigurations(generator);
    VCSingleConfigProject single = merged.SingleProjects.at(1);
    // A static library still gets its librarian settings, and nothing of
    // deployment, manifests or the SDK.
    single.Configuration.ConfigurationType = 4;
    // In other tests WinRT brings the AppxManifest item and the Windows Store type. It is set here
    // so that their zero counts below say something about a static library and are not just due to
    // a missing setting.
    single.Configuration.WinRT = true;
    single.Configuration.librarian.OutputFile = ZStringLiteral("app.lib");
    EnvironmentValue sdkVersion("WindowsSDKVersion", "10.0.17763.0");
    VCXProjectWriter writer;
    const std::string vcxproj = document(writer, single);
    // Nine filters are expected in it: Source, Header, Generated and Form Files, then src, src\gui
    // and src\core under the sources, and src and src\gui under the headers. Groups without files
    // get none.
    const std::string filters = companion();
    expectGolden(vcxproj, "single.vcxproj");

    // The closing characters of the texts matter. The space in "<ProjectConfiguration " keeps the
    // plural element out of the count, and "<ClCompile>" matches the settings but not the file
    // items, which carry an Include. The last two rows together say that StaticLibrary occurs once
    // as a value and not as an element.
    const struct
    {
        const char *text;
        size_t expected;
    } counts[] = {
        { "<ProjectConfiguration ", 1 },
        { "Label=\"Configuration\"", 1 },
        { "Label=\"PropertySheets\"", 1 },
        { "<ItemDefinitionGroup ", 1 },
        { "<ClCompile>", 1 },
        { "<Lib>", 1 },
        { "<Link>", 0 },
        { "<Target ", 0 },
        { "GenerateManifest", 0 },
        { "WindowsTargetPlatform", 0 },
        { "Windows Store", 0 },
        { "<AppxManifest", 0 },
        { "<StaticLibrary", 0 },
        { "StaticLibrary", 1 },
    };
    for (const auto &c : counts)
        EXPECT_EQ(count(vcxproj, c.text), c.expected) << c.text;
    // The same file groups as the merged document of that configuration.
    EXPECT_EQ(count(filters, "<Filter Include="), 9u) << filters;

    if (!haveTool("xmllint"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils)";
    TemporaryTextFile file(vcxproj);
    EXPECT_EQ(system((std::string("xmllint --noout ") + file.path()).c_str()), 0);
    EXPECT_EQ(msbuildschema::faultsOf(vcxproj), "");
}

TEST_F(VcxDocument, CompanionThatCannotBeWrittenFailsTheWrite)
{
    // The test does not create the directory "missing", so the companion cannot be opened for
    // writing.
    Option::outputFile.setFileName(fromStd(path("missing/app.vcxproj")));
    VCProject project;
    VCSingleConfigProject single = configuration("Debug");
    single.SourceFiles.addFile(ZStringLiteral("main.cpp"));
    project.SingleProjects.append(single);
    VCXProjectWriter writer;
    // The returned text is dropped on purpose: the failure shows in writeFailed() and in the
    // message on stderr, which must name the path.
    const std::string messages = capturedStderr([&] { document(writer, project); });
    EXPECT_TRUE(writer.writeFailed());
    EXPECT_NE(messages.find("Failure to open file: "), std::string::npos) << messages;
    EXPECT_NE(messages.find("missing/app.vcxproj.filters"), std::string::npos) << messages;

    // The next document starts afresh.
    Option::outputFile.setFileName(fromStd(path("app.vcxproj")));
    // Uses the same writer again, so the failure of the previous write must be cleared by the new
    // one and not carried along.
    document(writer, project);
    EXPECT_FALSE(writer.writeFailed());
}

// A merged project without any single project gives a message on stderr, an empty document and no
// companion file.
TEST_F(VcxDocument, EmptyProjectWritesNothing)
{
    VCXProjectWriter writer;
    std::string vcxproj;
    const std::string messages = capturedStderr([&] { vcxproj = document(writer, VCProject()); });
    EXPECT_EQ(vcxproj, "");
    EXPECT_NE(messages.find("no single project in merge project, no output"), std::string::npos);
    // Starts as true, so the check below passes only if the read itself reports the file as
    // missing.
    bool found = true;
    companion(&found);
    EXPECT_FALSE(found);
}

} // namespace
