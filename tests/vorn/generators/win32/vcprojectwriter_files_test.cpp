// The Files section of ".vcproj" documents: the folder tree and the flat layout,
// the groups' order, and the FileConfiguration elements of files that are
// excluded from, or missing in, a configuration.
#include "generators/win32/vcproject.h"
#include "generators/win32/vcprojectwriter.h"

#include "vcprojwritertesttools.h"

#include "option.h"
#include "runcaches.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace vcprojtest;

namespace {

// Paths are written with the Windows separator; the path cache knows nothing of
// a separator change, so it is cleared on both sides.
class VCProjectWriterFiles : public testing::Test
{
protected:
    // The old separator is kept so that TearDown can put it back. The caches are cleared last,
    // with the backslash already in force, so paths resolved under another separator cannot reach
    // the test.
    void SetUp() override
    {
        savedSeparator = Option::dirSeparator;
        Option::dirSeparator = ZStringLiteral("\\");
        clearCaches();
    }
    void TearDown() override
    {
        // Restoring comes before clearing, so that nothing cached with the backslash survives into
        // tests that run later in the same process.
        Option::dirSeparator = savedSeparator;
        clearCaches();
    }

    // A project of the named configurations, each with the given files in its
    // "Source Files" group (a leading "!" marks a file excluded from the build).
    static VCProject projectWithSources(std::initializer_list<const char *> configurations,
        std::initializer_list<const char *> files)
    {
        VCProject project;
        for (const char *name : configurations) {
            VCSingleConfigProject single;
            single.Configuration.Name = ZString::fromLatin1(name);
            single.Configuration.CompilerVersion = MsvcVersion9_0;
            single.SourceFiles.Name = ZStringLiteral("Source Files");
            single.SourceFiles.Filter = ZStringLiteral("cpp;c");
            single.SourceFiles.UniqueIdentifier
                = ZStringLiteral("{4FC737F1-C7A5-4376-A066-2A32D752A2FF}");
            single.SourceFiles.Config = &single.Configuration;
            for (const char *file : files) {
                if (file[0] == '!')
                    single.SourceFiles.Files.append(
                        VCFilterFile(ZString::fromLatin1(file + 1), true));
                else
                    single.SourceFiles.addFile(ZString::fromLatin1(file));
            }
            project.SingleProjects.append(single);
        }
        return project;
    }

    // Writes the one group found by its name across the project's configurations. The
    // well-formedness check is an EXPECT, so the caller's exact comparison still runs after a
    // failure. It is also used for a group that yields no text, so wellFormed has to accept an
    // empty string.
    static std::string sourceFilter(const VCProject &project)
    {
        VCProjectWriter writer;
        const std::string filter = writtenBy([&](XmlOutput &xml) {
            writer.writeFilter(project, xml, ZStringLiteral("Source Files"));
        });
        EXPECT_TRUE(wellFormed(filter));
        return filter;
    }

    ZString savedSeparator;
};

// The start tag shared by the expected texts stops right after ">", so what follows must begin
// with a line break. It repeats the texts set in projectWithSources and has to be changed along
// with them.
const char sourceFilterStart[] = "\n<Filter\n"
                                 "\tName=\"Source Files\"\n"
                                 "\tFilter=\"cpp;c\"\n"
                                 "\tUniqueIdentifier=\"{4FC737F1-C7A5-4376-A066-2A32D752A2FF}\">";

TEST_F(VCProjectWriterFiles, TreeLayoutFoldersBeforeFiles)
{
    // Both spellings of the separator must meet in one folder: src/a/x.cpp and src\b.cpp go under
    // src, where the folder a again precedes the file. Folder elements come from path components,
    // so they have an empty Filter and no UniqueIdentifier.
    const VCProject project
        = projectWithSources({ "Debug|Win32" }, { "src/a/x.cpp", "src\\b.cpp", "main.cpp" });
    EXPECT_EQ(sourceFilter(project),
        std::string(sourceFilterStart)
            + "\n\t<Filter\n"
              "\t\tName=\"src\"\n"
              "\t\tFilter=\"\">\n"
              "\t\t<Filter\n"
              "\t\t\tName=\"a\"\n"
              "\t\t\tFilter=\"\">\n"
              "\t\t\t<File\n"
              "\t\t\t\tRelativePath=\"src\\a\\x.cpp\" />\n"
              "\t\t</Filter>\n"
              "\t\t<File\n"
              "\t\t\tRelativePath=\"src\\b.cpp\" />\n"
              "\t</Filter>\n"
              "\t<File\n"
              "\t\tRelativePath=\"main.cpp\" />\n"
              "</Filter>");
}

TEST_F(VCProjectWriterFiles, TreeKeysSortByCodeUnitAndEmptyComponentsVanish)
{
    // "B" sorts before "a"; the empty component of a//c.cpp is a folder without
    // an element, so c.cpp stands in a; the folder Z comes before every file.
    const VCProject project = projectWithSources(
        { "Debug|Win32" }, { "b.cpp", "a//c.cpp", "B.cpp", "Z/z.cpp", "a/d.cpp" });
    // Among the folders Z (0x5A) comes before a (0x61), and among the files B (0x42) before b
    // (0x62); a case-insensitive sort would fail here. The doubled slash is also gone from the
    // written path a\c.cpp.
    EXPECT_EQ(sourceFilter(project),
        std::string(sourceFilterStart)
            + "\n\t<Filter\n"
              "\t\tName=\"Z\"\n"
              "\t\tFilter=\"\">\n"
              "\t\t<File\n"
              "\t\t\tRelativePath=\"Z\\z.cpp\" />\n"
              "\t</Filter>\n"
              "\t<Filter\n"
              "\t\tName=\"a\"\n"
              "\t\tFilter=\"\">\n"
              "\t\t<File\n"
              "\t\t\tRelativePath=\"a\\c.cpp\" />\n"
              "\t\t<File\n"
              "\t\t\tRelativePath=\"a\\d.cpp\" />\n"
              "\t</Filter>\n"
              "\t<File\n"
              "\t\tRelativePath=\"B.cpp\" />\n"
              "\t<File\n"
              "\t\tRelativePath=\"b.cpp\" />\n"
              "</Filter>");
}

TEST_F(VCProjectWriterFiles, FlatLayoutSortsByNameThenPath)
{
    // b/z.cpp is given twice and must come out once. The sort key is the file name with the path
    // appended and nothing between them, so a\x.hpp lands between the two x.h files: after "x.h"
    // the keys go on with d, p and q.
    VCProject project = projectWithSources(
        { "Debug|Win32" }, { "b/z.cpp", "q/x.h", "a/x.hpp", "a/z.cpp", "dir\\x.h", "b/z.cpp" });
    project.SingleProjects.first().flatFiles = true;
    EXPECT_EQ(sourceFilter(project),
        std::string(sourceFilterStart)
            + "\n\t<File\n\t\tRelativePath=\"dir\\x.h\" />" // x.hdir/x.h
              "\n\t<File\n\t\tRelativePath=\"a\\x.hpp\" />" // x.hppa/x.hpp
              "\n\t<File\n\t\tRelativePath=\"q\\x.h\" />" // x.hq/x.h
              "\n\t<File\n\t\tRelativePath=\"a\\z.cpp\" />"
              "\n\t<File\n\t\tRelativePath=\"b\\z.cpp\" />"
              "\n</Filter>");
}

TEST_F(VCProjectWriterFiles, EachPathOnceWithItsConfigurations)
{
    // In Debug, old.cpp is excluded and new.cpp missing; in Release the other
    // way round. main.cpp is listed twice in Debug and built in both.
    const VCProject debugRelease
        = projectWithSources({ "Debug|Win32", "Release|Win32" }, { "main.cpp", "main.cpp" });
    VCProject project = debugRelease;
    VCFilter &debugSources = project.SingleProjects[0].SourceFiles;
    debugSources.Files.append(VCFilterFile(ZStringLiteral("old.cpp"), true));
    VCFilter &releaseSources = project.SingleProjects[1].SourceFiles;
    // Release builds both new.cpp and old.cpp, so neither gets a FileConfiguration for it. new.cpp
    // is in no Debug list, and that absence alone must produce the Debug exclusion, or the file
    // would seem to be built there.
    releaseSources.addFile(ZStringLiteral("new.cpp"));
    releaseSources.addFile(ZStringLiteral("old.cpp"));

    // This Tool child tells the two kinds of exclusion apart: old.cpp, listed in Debug with the
    // flag set, has it, while new.cpp, missing from Debug, gets a FileConfiguration that is closed
    // at once.
    const char excludedCompiler[] = "\t\t\t<Tool\n\t\t\t\tName=\"VCCLCompilerTool\" />\n";
    EXPECT_EQ(sourceFilter(project),
        std::string(sourceFilterStart)
            + "\n\t<File\n"
              "\t\tRelativePath=\"main.cpp\" />\n"
              "\t<File\n"
              "\t\tRelativePath=\"new.cpp\">\n"
              "\t\t<FileConfiguration\n"
              "\t\t\tName=\"Debug|Win32\"\n"
              "\t\t\tExcludedFromBuild=\"true\" />\n"
              "\t</File>\n"
              "\t<File\n"
              "\t\tRelativePath=\"old.cpp\">\n"
              "\t\t<FileConfiguration\n"
              "\t\t\tName=\"Debug|Win32\"\n"
              "\t\t\tExcludedFromBuild=\"true\">\n"
            + excludedCompiler
            + "\t\t</FileConfiguration>\n"
              "\t</File>\n"
              "</Filter>");
}

TEST_F(VCProjectWriterFiles, GroupTextsComeFromTheFirstConfigurationThatNamesIt)
{
    VCProject project = projectWithSources({ "Debug|Win32", "Release|Win32" }, { "a.cpp" });
    VCFilter &debugSources = project.SingleProjects[0].SourceFiles;
    // With a null name the Debug group no longer answers to "Source Files", so Filter and
    // ParseFiles must come from Release. Debug still counts for the files: a.cpp is gone from its
    // list and is written as excluded there.
    debugSources.Name = ZString();
    debugSources.Files.clear();
    VCFilter &releaseSources = project.SingleProjects[1].SourceFiles;
    releaseSources.Filter = ZStringLiteral("cxx");
    releaseSources.ParseFiles = TriState::No;
    EXPECT_EQ(sourceFilter(project),
        "\n<Filter\n"
        "\tName=\"Source Files\"\n"
        "\tFilter=\"cxx\"\n"
        "\tUniqueIdentifier=\"{4FC737F1-C7A5-4376-A066-2A32D752A2FF}\"\n"
        "\tParseFiles=\"false\">\n"
        "\t<File\n"
        "\t\tRelativePath=\"a.cpp\">\n"
        "\t\t<FileConfiguration\n"
        "\t\t\tName=\"Debug|Win32\"\n"
        "\t\t\tExcludedFromBuild=\"true\" />\n"
        "\t</File>\n"
        "</Filter>");

    // No file in any configuration: nothing at all.
    releaseSources.Files.clear();
    // Debug was emptied above, so both lists are now empty. The Release group still has its name,
    // but a name alone must not bring out an empty Filter element.
    EXPECT_EQ(sourceFilter(project), "");
}

TEST_F(VCProjectWriterFiles, GroupsOfTheDocumentInOrder)
{
    VCSingleConfigProject single;
    single.Configuration.Name = ZStringLiteral("Debug|Win32");
    single.Configuration.CompilerVersion = MsvcVersion9_0;
    struct Group
    {
        VCFilter *group;
        const char *name;
        const char *file;
    };
    // Filled in an order unlike the written one; the unnamed root group is
    // written last and without a Filter element.
    const Group groups[] = {
        { &single.RootFiles, "", "app.rc" },
        { &single.DistributionFiles, "Distribution Files", "README" },
        { &single.LexYaccFiles, "Lex / Yacc Files", "p.y" },
        { &single.SourceFiles, "Source Files", "a.cpp" },
        { &single.HeaderFiles, "Header Files", "a.h" },
        { &single.GeneratedFiles, "Generated Files", "moc_a.cpp" },
        { &single.TranslationFiles, "Translation Files", "a.ts" },
        { &single.FormFiles, "Form Files", "a.ui" },
        { &single.ResourceFiles, "Resource Files", "a.zrc" },
        { &single.DeploymentFiles, "Deployment Files", "a.dll" },
    };
    for (const Group &g : groups) {
        g.group->Name = ZString::fromLatin1(g.name);
        g.group->Config = &single.Configuration;
        g.group->addFile(ZString::fromLatin1(g.file));
    }
    // Extra compilers are written in list order, yacc before lex, and not sorted by name. The
    // second yacc checks what happens when two groups share a name.
    for (const char *name : { "yacc", "lex", "yacc" }) {
        VCFilter group;
        group.Name = ZString::fromLatin1(name);
        group.Config = &single.Configuration;
        group.addFile(ZString::fromLatin1(name) + ZStringLiteral(".in"));
        single.ExtraCompilersFiles.append(group);
    }

    const std::string document = written(single);
    EXPECT_TRUE(wellFormed(document));
    // The last entry also pins the end of the section: app.rc is followed directly by the Files
    // end tag, with no Filter end tag between them.
    const char *const expectedOrder[]
        = { "Name=\"Source Files\"", "Name=\"Header Files\"", "Name=\"Generated Files\"",
              "Name=\"Lex / Yacc Files\"", "Name=\"Translation Files\"", "Name=\"Form Files\"",
              "Name=\"Resource Files\"", "Name=\"Deployment Files\"", "Name=\"Distribution Files\"",
              "Name=\"yacc\"", "Name=\"lex\"", "RelativePath=\"app.rc\" />\n\t</Files>" };
    // Starting at the Files tag keeps text before it from matching. Without the tag the ordered
    // search below would have no valid starting point, hence the ASSERT.
    size_t at = document.find("<Files>");
    ASSERT_NE(at, std::string::npos) << document;
    for (const char *text : expectedOrder) {
        // Each search starts where the previous one matched, so an entry written too early is not
        // found. After a miss the position stays put, and the remaining entries are still checked
        // from the last good place.
        const size_t next = document.find(text, at);
        EXPECT_NE(next, std::string::npos) << text << " after " << at << " in\n" << document;
        at = next == std::string::npos ? at : next;
    }
    // The repeated extra compiler is written once, with the first group's file.
    EXPECT_EQ(document.find("Name=\"yacc\""), document.rfind("Name=\"yacc\""));
}

TEST_F(VCProjectWriterFiles, GroupStraightFromItsList)
{
    VCConfiguration config;
    config.Name = ZStringLiteral("Debug|Win32");
    VCFilter group;
    VCProjectWriter writer;
    EXPECT_EQ(writtenBy([&](XmlOutput &xml) { writer.write(xml, group); }), "");

    group.Name = ZStringLiteral("Form Files");
    group.Config = &config;
    group.addFile(ZStringLiteral("ui/b.ui"));
    // The path that would sort first is added last, so a writer that sorted this list would fail
    // the comparison.
    group.Files.append(VCFilterFile(ZStringLiteral("a.ui"), true));
    // In list order, no folders, and every File with an end tag of its own.
    EXPECT_EQ(writtenBy([&](XmlOutput &xml) { writer.write(xml, group); }),
        "\n<Filter\n"
        "\tName=\"Form Files\">\n"
        "\t<File\n"
        "\t\tRelativePath=\"ui\\b.ui\">\n"
        "\t</File>\n"
        "\t<File\n"
        "\t\tRelativePath=\"a.ui\">\n"
        "\t\t<FileConfiguration\n"
        "\t\t\tName=\"Debug|Win32\"\n"
        "\t\t\tExcludedFromBuild=\"true\">\n"
        "\t\t\t<Tool\n"
        "\t\t\t\tName=\"VCCLCompilerTool\" />\n"
        "\t\t</FileConfiguration>\n"
        "\t</File>\n"
        "</Filter>");
    // Writing the excluded a.ui has to leave the flag true. The same group is written again below,
    // and a change made in one call would carry over into the next.
    EXPECT_TRUE(group.useCompilerTool) << "the group's per-file tools are its own to change";

    // A group that belongs to no configuration writes its files bare.
    group.Config = nullptr;
    // Without a name there is no Filter element, and the files move to the outermost level. a.ui
    // keeps its exclusion flag, but with no Config there is no configuration name to write, so its
    // element stays empty.
    group.Name = ZString();
    EXPECT_EQ(writtenBy([&](XmlOutput &xml) { writer.write(xml, group); }),
        "\n<File\n\tRelativePath=\"ui\\b.ui\">\n</File>\n<File\n\tRelativePath=\"a.ui\">\n</File>");
}

} // namespace
