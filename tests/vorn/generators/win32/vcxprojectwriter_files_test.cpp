// The file groups of the MSBuild documents: the folder tree and the flat list, the
// item element each file gets, the per-configuration settings of one file, the
// custom build step and the shipwin targets.
#include "generators/win32/vcproject.h"
#include "generators/win32/vcxprojectwriter.h"

#include "vcxwritertesttools.h"

#include "option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts matches that do not overlap, since the search goes on behind the match just found. The
// text looked for must not be empty: it would match at the current position, and the position
// would never advance.
size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t pos = 0; (pos = text.find(what, pos)) != std::string::npos; pos += what.size())
        ++n;
    return n;
}

// Fixture for tests whose results depend on the static members of Option. They are shared by the
// whole process, so they are set before a test and put back after it; otherwise later tests would
// run with the values chosen here.
class VcxFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        savedSeparator = Option::dirSeparator;
        // The expected paths below are written with backslashes, so the separator is fixed here
        // instead of being taken from the host.
        Option::dirSeparator = ZStringLiteral("\\");
        // The source and header extensions of the shipped specs.
        savedExtensions[0] = Option::cppExtensions;
        savedExtensions[1] = Option::cExtensions;
        savedExtensions[2] = Option::hExtensions;
        // The lists are matched with regard to case: x.H and x.C end in none of these extensions,
        // which is why the generated files of those names are expected as CustomBuild items
        // further down.
        Option::cppExtensions = ZStringList { ".cpp", ".cc", ".cxx" };
        Option::cExtensions = ZStringList { ".c" };
        Option::hExtensions = ZStringList { ".h", ".hpp", ".hh", ".hxx" };
    }
    void TearDown() override
    {
        // TearDown also runs after a failed fatal assertion, so the values are restored when a
        // test stops early.
        Option::dirSeparator = savedSeparator;
        Option::cppExtensions = savedExtensions[0];
        Option::cExtensions = savedExtensions[1];
        Option::hExtensions = savedExtensions[2];
    }

    // Makes a Win32 configuration whose file groups carry their names but hold no files. The full
    // name, such as "Debug|Win32", is the text that later appears in the conditions.
    static VCSingleConfigProject configuration(const char *name)
    {
        VCSingleConfigProject single;
        single.Configuration.Name = ZString::fromLatin1(name) + ZStringLiteral("|Win32");
        single.Configuration.ConfigurationName = ZString::fromLatin1(name);
        // Pairs up with the names below by index, so a group added here needs its name at the same
        // place there. The loop takes its length from this array alone.
        VCFilter *groups[] = { &single.RootFiles, &single.SourceFiles, &single.HeaderFiles,
            &single.GeneratedFiles, &single.FormFiles, &single.DeploymentFiles };
        const char *names[] = { "", "Source Files", "Header Files", "Generated Files", "Form Files",
            "Deployment Files" };
        for (size_t i = 0; i < sizeof groups / sizeof *groups; ++i) {
            groups[i]->Name = ZString::fromLatin1(names[i]);
            groups[i]->Config = &single.Configuration;
        }
        return single;
    }

    // The project document's and the companion's text of one group.
    static void groupTexts(
        const VCProject &project, const char *group, std::string *xmlText, std::string *filtersText)
    {
        // Declared outside the inner block so that they outlive the streams writing into them.
        ZString xmlString;
        ZString filtersString;
        {
            // These four objects end with the inner block, in reverse order: first the XML
            // outputs, then the streams they write to. Only after that are the strings read, so
            // anything written on destruction is included.
            ZTextStream xmlStream(&xmlString, 2);
            ZTextStream filtersStream(&filtersString, 2);
            XmlOutput xml(xmlStream, XmlOutput::XMLConversion);
            XmlOutput filters(filtersStream, XmlOutput::XMLConversion);
            // The expected texts below count on two blanks for each level.
            xml.setIndentString(ZStringLiteral("  "));
            filters.setIndentString(ZStringLiteral("  "));
            // One call fills both documents, so the project's items and the companion's folders
            // come from the same pass over the group.
            VCXProjectWriter::writeFilter(project, xml, filters, ZString::fromLatin1(group));
        }
        *xmlText = latin1(xmlString);
        *filtersText = latin1(filtersString);
    }

    ZString savedSeparator;
    ZStringList savedExtensions[3];
};

// The companion's folder entries and items in order, one line each: "F name" for
// a folder, "Element path -> filter" for an item; and the number of ItemGroups.
std::string outline(const std::string &filters, int *itemGroups)
{
    // A scan from tag to tag rather than a parser. A tag is taken to end at the next closing
    // bracket, so an attribute value containing that character would be cut short; the paths used
    // in these tests have none.
    std::string result;
    *itemGroups = 0;
    size_t pos = 0;
    while ((pos = filters.find('<', pos)) != std::string::npos) {
        const size_t end = filters.find('>', pos);
        const std::string tag = filters.substr(pos + 1, end - pos - 1);
        pos = end;
        // The closing tag begins with a slash and does not match, so a group is counted once.
        if (tag == "ItemGroup") {
            ++*itemGroups;
            continue;
        }
        const size_t include = tag.find(" Include=\"");
        // Closing tags and child elements carry no Include attribute and are passed over here.
        if (include == std::string::npos)
            continue;
        const std::string element = tag.substr(0, include);
        // The searched text, from the leading blank to the opening quote, is 10 characters long,
        // so the value starts right behind it.
        const size_t valueStart = include + 10;
        const std::string value = tag.substr(valueStart, tag.find('"', valueStart) - valueStart);
        // With an Include attribute, Filter declares a folder. Without one it is the child that
        // names an item's folder, which is searched for below.
        if (element == "Filter") {
            result += "F " + value + "\n";
            continue;
        }
        result += element + " " + value;
        const size_t filter = filters.find("<Filter>", pos);
        const size_t close = filters.find("</" + element + ">", pos);
        // The folder counts only if it comes before the item's own end tag. Without this test an
        // item that has no folder would be given that of a later item. The 8 is the length of the
        // opening Filter tag, and the name runs from there to the next tag.
        if (filter != std::string::npos && filter < close)
            result
                += " -> " + filters.substr(filter + 8, filters.find('<', filter + 8) - filter - 8);
        result += "\n";
    }
    return result;
}

TEST_F(VcxFiles, TreeAndFlatLayouts)
{
    // A tree comes out depth first: a folder's entry, its subfolders, then its own files. The flat
    // list is sorted by path and has no folder entries. The last number counts the companion's
    // ItemGroups; in a tree a folder entry and a file take one apiece, so the first row has 2
    // folders + 3 files = 5.
    const struct
    {
        bool flat;
        // Given with either slash and with unresolved parts, while the expected paths are cleaned:
        // in sub/../../b.cpp the first step up cancels sub, which leaves ..\b.cpp.
        std::vector<const char *> files;
        const char *expected;
        int itemGroups;
    } cases[] = {
        { false, { "c.cpp", "src\\a.cpp", "src/sub/b.cpp" },
            "F Source Files\\src\nF Source Files\\src\\sub\n"
            "ClCompile src\\sub\\b.cpp -> Source Files\\src\\sub\n"
            "ClCompile src\\a.cpp -> Source Files\\src\nClCompile c.cpp -> Source Files\n",
            5 },
        { true, { "b/x.cpp", "a/x.cpp", "y.cpp" },
            "ClCompile a\\x.cpp -> Source Files\nClCompile b\\x.cpp -> Source Files\n"
            "ClCompile y.cpp -> Source Files\n",
            1 },
        // Case-sensitive folders, upper case first.
        { false, { "src/b.cpp", "Src/a.cpp" },
            "F Source Files\\Src\nClCompile Src\\a.cpp -> Source Files\\Src\n"
            "F Source Files\\src\nClCompile src\\b.cpp -> Source Files\\src\n",
            4 },
        // No folder is named after ".." or a part of an absolute path: a file
        // outside the folder stands in the group itself.
        { false, { "/opt/x.cpp", "C:\\sdk\\y.cpp" },
            "ClCompile \\opt\\x.cpp -> Source Files\nClCompile C:\\sdk\\y.cpp -> Source Files\n",
            2 },
        { false, { "../common/a.cpp", "sub/../../b.cpp", "in/..x/c.cpp" },
            "F Source Files\\in\nF Source Files\\in\\..x\n"
            "ClCompile in\\..x\\c.cpp -> Source Files\\in\\..x\n"
            "ClCompile ..\\common\\a.cpp -> Source Files\n"
            "ClCompile ..\\b.cpp -> Source Files\n",
            5 },
        // A file that is also a folder of another is that folder.
        { false, { "gen", "gen/x.cpp" },
            "F Source Files\\gen\nClCompile gen\\x.cpp -> Source Files\\gen\n", 2 },
    };
    for (const auto &c : cases) {
        VCProject project;
        VCSingleConfigProject single = configuration("Debug");
        single.flatFiles = c.flat;
        for (const char *file : c.files)
            single.SourceFiles.addFile(ZString::fromLatin1(file));
        project.SingleProjects.append(single);
        // A later configuration listing a file again adds no item, and its flag
        // does not change the layout.
        single.flatFiles = !c.flat;
        project.SingleProjects.append(single);
        std::string xml;
        std::string filters;
        groupTexts(project, "Source Files", &xml, &filters);
        int itemGroups = 0;
        EXPECT_EQ(outline(filters, &itemGroups), c.expected) << c.files.front();
        EXPECT_EQ(itemGroups, c.itemGroups) << c.files.front();
        // A tree puts every file in an ItemGroup of its own, a flat list all in one.
        EXPECT_EQ(count(xml, "<ItemGroup>"), c.flat ? 1u : count(c.expected, "ClCompile"));
    }
}

TEST_F(VcxFiles, EmptyGroupWritesNothing)
{
    VCProject project;
    project.SingleProjects.append(configuration("Debug"));
    std::string xml;
    std::string filters;
    groupTexts(project, "Source Files", &xml, &filters);
    // A name that belongs to no group must leave both documents empty instead of failing.
    groupTexts(project, "No Such Files", &xml, &filters);
    EXPECT_EQ(xml + filters, "");
}

// For Source Files and Header Files the group decides the element, even against the file's
// extension. In Generated Files and Root Files the file name decides. The resource script is
// listed under a folder entry, yet its own item names no folder.
TEST_F(VcxFiles, ItemElementByGroupAndName)
{
    const struct
    {
        const char *group;
        const char *file;
        const char *expected;
    } cases[] = {
        { "Source Files", "a.h", "ClCompile a.h -> Source Files\n" },
        { "Header Files", "a.cpp", "ClInclude a.cpp -> Header Files\n" },
        // Generated sources are compiled, whichever of the spec's extensions
        // they carry; a file of another kind (or case) is only made.
        { "Generated Files", "moc_a.cpp", "ClCompile moc_a.cpp -> Generated Files\n" },
        { "Generated Files", "awkgram.tab.c", "ClCompile awkgram.tab.c -> Generated Files\n" },
        { "Generated Files", "lexer.cxx", "ClCompile lexer.cxx -> Generated Files\n" },
        { "Generated Files", "ui_a.h", "ClInclude ui_a.h -> Generated Files\n" },
        { "Generated Files", "parser.hh", "ClInclude parser.hh -> Generated Files\n" },
        { "Generated Files", "x.H", "CustomBuild x.H -> Generated Files\n" },
        { "Generated Files", "x.C", "CustomBuild x.C -> Generated Files\n" },
        { "Generated Files", "tables.dat", "CustomBuild tables.dat -> Generated Files\n" },
        { "Form Files", "a.res", "CustomBuild a.res -> Form Files\n" },
        { "Root Files", "res/app.rc", "F Root Files\\res\nResourceCompile res\\app.rc\n" },
        { "Root Files", "notes.txt", "None notes.txt -> Root Files\n" },
        { "Deployment Files", "data.bin", "None data.bin -> Deployment Files\n" },
    };
    for (const auto &c : cases) {
        VCProject project;
        VCSingleConfigProject single = configuration("Debug");
        // The lookup returns a reference to const, hence the cast. The file has to be added before
        // the configuration is appended to the project, as the project is what the writer is
        // given.
        const_cast<VCFilter &>(single.filterByName(ZString::fromLatin1(c.group)))
            .addFile(ZString::fromLatin1(c.file));
        project.SingleProjects.append(single);
        std::string xml;
        std::string filters;
        groupTexts(project, c.group, &xml, &filters);
        int itemGroups = 0;
        EXPECT_EQ(outline(filters, &itemGroups), c.expected) << c.group << " " << c.file;
        // Both documents stay balanced whatever the element.
        EXPECT_EQ(count(xml, "<ItemGroup>"), count(xml, "</ItemGroup>")) << xml;
    }
}

TEST_F(VcxFiles, PerConfigurationSettings)
{
    VCProject project;
    VCSingleConfigProject debug = configuration("Debug");
    VCSingleConfigProject release = configuration("Release");
    // Debug only, excluded in Release, deployed in both.
    debug.SourceFiles.addFile(ZStringLiteral("debug.cpp"));
    debug.SourceFiles.addFile(ZStringLiteral("both.cpp"));
    // The second argument marks the file as excluded from the build, which addFile would not do.
    release.SourceFiles.Files.append(VCFilterFile(ZStringLiteral("both.cpp"), true));
    debug.DeploymentFiles.addFile(ZStringLiteral("data.bin"));
    release.DeploymentFiles.addFile(ZStringLiteral("data.bin"));
    project.SingleProjects.append(debug);
    project.SingleProjects.append(release);

    // Conditions stand in attributes, where the writer escapes apostrophes.
    const std::string releaseCondition
        = "Condition=\"&apos;$(Configuration)|$(Platform)&apos;==&apos;Release|Win32&apos;\"";
    std::string xml;
    std::string filters;
    groupTexts(project, "Source Files", &xml, &filters);
    const std::string excluded
        = "    <ExcludedFromBuild " + releaseCondition + ">true</ExcludedFromBuild>\n";
    // The two files reach the same result in different ways: both.cpp is flagged in Release, and
    // debug.cpp is missing from it. Debug builds both and so adds no line. The files come out
    // sorted by name, not in the order they were added.
    EXPECT_EQ(xml,
        "\n<ItemGroup>\n  <ClCompile Include=\"both.cpp\">\n" + excluded
            + "  </ClCompile>\n</ItemGroup>\n<ItemGroup>\n  <ClCompile Include=\"debug.cpp\">\n"
            + excluded + "  </ClCompile>\n</ItemGroup>");

    groupTexts(project, "Deployment Files", &xml, &filters);
    // One item with a conditional child for each configuration, not one item per configuration.
    EXPECT_EQ(count(xml, "<DeploymentContent Condition="), 2u) << xml;
    EXPECT_EQ(count(xml, "<None Include=\"data.bin\">"), 1u) << xml;
}

TEST_F(VcxFiles, CompilerSettingsOfOneFile)
{
    VCSingleConfigProject single = configuration("Debug");
    FileConfigData data;
    // The settings are changed on data's own filter from here on. Its Config is pointed at the
    // configuration that lives until the end of the test, and the name in the conditions is
    // expected from there.
    data.filter = single.SourceFiles;
    data.filter.Config = &single.Configuration;
    data.inBuild = true;
    data.filter.useCompilerTool = true;
    data.filter.CompilerTool.ForcedIncludeFiles = ZStringList { "x.h", "y.h" };
    data.filter.CompilerTool.PrecompiledHeaderThrough = ZStringLiteral("stable.h");
    const struct
    {
        int mode;
        const char *text;
    } modes[] = { { 0, "NotUsing" }, { 1, "Create" }, { 2, "" }, { 3, "Use" } };
    // Only the mode changes between rounds; the lists and the through header stay. Mode 2 still
    // writes the element, with empty text, so an unnamed mode is not the same as an unset one.
    for (const auto &m : modes) {
        data.filter.CompilerTool.UsePrecompiledHeader = m.mode;
        std::string xml = writtenBy([&](XmlOutput &out) {
            // The companion's output is required by the call but not looked at in this test.
            ZString ignored;
            ZTextStream stream(&ignored, 2);
            XmlOutput filters(stream, XmlOutput::XMLConversion);
            EXPECT_TRUE(VCXProjectWriter::writeFileConfiguration(data, out, filters,
                ZStringLiteral("a.cpp"), ZStringLiteral("Source Files"), false, false));
        });
        const std::string cond
            = " Condition=\"&apos;$(Configuration)|$(Platform)&apos;==&apos;Debug|Win32&apos;\">";
        // The forced includes of a single file are written as given, without the inherited entry
        // that the lists of a whole configuration end with.
        EXPECT_EQ(xml,
            "\n<ClCompile Include=\"a.cpp\">\n  <ForcedIncludeFiles" + cond
                + "x.h;y.h</ForcedIncludeFiles>\n  <PrecompiledHeaderFile" + cond
                + "stable.h</PrecompiledHeaderFile>\n  <PrecompiledHeader" + cond + m.text
                + "</PrecompiledHeader>\n</ClCompile>")
            << m.mode;
    }
}

TEST_F(VcxFiles, CustomBuildStep)
{
    VCConfiguration config;
    config.Name = ZStringLiteral("Debug|Win32");
    VCCustomBuildTool tool;
    // The tool only points to its configuration, which must therefore outlive it; the name in the
    // conditions comes from there.
    tool.config = &config;
    // With a configuration but no content, the step writes nothing at all, not even empty
    // elements.
    EXPECT_EQ(written(tool), "");
    tool.AdditionalDependencies = ZStringList { "a.h", "b.h" };
    tool.CommandLine = ZStringList { "cmd1", "cmd2" };
    tool.Description = ZStringLiteral("Running");
    tool.Outputs = ZStringList { "out.cpp" };
    const std::string cond
        = " Condition=\"&apos;$(Configuration)|$(Platform)&apos;==&apos;Debug|Win32&apos;\">";
    // Some fields appear under other names: AdditionalDependencies as AdditionalInputs and
    // Description as Message. The input and output lists end with their inherited entry. The error
    // check stands between the two commands only, not behind the last one.
    EXPECT_EQ(written(tool),
        "\n<AdditionalInputs" + cond + "a.h;b.h;%(AdditionalInputs)</AdditionalInputs>\n<Command"
            + cond
            + "cmd1&#x000D;&#x000A;if errorlevel 1 goto "
              "VCEnd&#x000D;&#x000A;cmd2</Command>\n<Message"
            + cond + "Running</Message>\n<Outputs" + cond + "out.cpp;%(Outputs)</Outputs>");
}

TEST_F(VcxFiles, FileOfACustomBuildInOneConfigurationOnly)
{
    // The step of one configuration makes the file a CustomBuild item; the other,
    // whose step is empty, adds nothing to it.
    VCProject project;
    VCSingleConfigProject debug = configuration("Debug");
    debug.SourceFiles.addFile(ZStringLiteral("a.cpp"));
    project.SingleProjects.append(debug);
    project.SingleProjects.append(configuration("Release"));
    project.SingleProjects.last().SourceFiles.addFile(ZStringLiteral("a.cpp"));
    FileConfigData data;
    data.filter = project.SingleProjects.first().SourceFiles;
    data.inBuild = true;
    std::string xml = writtenBy([&](XmlOutput &out) {
        ZString ignored;
        ZTextStream stream(&ignored, 2);
        XmlOutput filters(stream, XmlOutput::XMLConversion);
        // The last argument, false in the test of compiler settings, is true here and turns the
        // element into CustomBuild although the group is Source Files.
        EXPECT_TRUE(VCXProjectWriter::writeFileConfiguration(data, out, filters,
            ZStringLiteral("a.cpp"), ZStringLiteral("Source Files"), false, true));
    });
    // Neither configuration has any step text, so the item has no children and closes itself.
    EXPECT_EQ(xml, "\n<CustomBuild Include=\"a.cpp\" />");
}

TEST_F(VcxFiles, ShipWinTargets)
{
    VCConfiguration config;
    config.Name = ZStringLiteral("Release|Win32");
    VCShipWinTool tool;
    tool.config = &config;
    // The list file links the two targets: it is the output of the first and is read line by line
    // by the second.
    tool.ListFile = ZStringLiteral("app.list");
    tool.CommandLine = ZStringLiteral("shipwin \"x\" > app.list");
    const std::string cond
        = "Condition=\"&apos;$(Configuration)|$(Platform)&apos;==&apos;Release|Win32&apos;\"";
    // The first target prints and runs the command; its inputs and outputs let MSBuild skip it
    // while the list is newer than the executable. The second runs after linking, depends on the
    // first, and turns the lines of the list into None items marked for deployment. Quotes and
    // apostrophes are escaped in the attributes, but the redirection sign stays as it is.
    EXPECT_EQ(written(tool),
        "\n<Target Name=\"ShipWin_Release|Win32\" " + cond
            + " Inputs=\"$(OutDir)\\$(TargetName).exe\" Outputs=\"app.list\">\n"
              "  <Message Text=\"shipwin &quot;x&quot; > app.list\" />\n"
              "  <Exec Command=\"shipwin &quot;x&quot; > app.list\" />\n"
              "</Target>\n"
              "<Target Name=\"PopulateShipWinItems_Release|Win32\" "
            + cond
            + " AfterTargets=\"Link\" DependsOnTargets=\"ShipWin_Release|Win32\">\n"
              "  <ReadLinesFromFile File=\"app.list\">\n"
              "    <Output TaskParameter=\"Lines\" ItemName=\"DeploymentItems\" />\n"
              "  </ReadLinesFromFile>\n"
              "  <ItemGroup>\n"
              "    <None Include=\"@(DeploymentItems)\">\n"
              "      <DeploymentContent>true</DeploymentContent>\n"
              "    </None>\n"
              "  </ItemGroup>\n"
              "</Target>");
}

} // namespace
