// The ".vcproj" document: its skeleton for one configuration and for a merged
// project, the Configuration element with its tool elements, and documents that
// xmllint and Python's xml.etree read back.
#include "generators/win32/vcproject.h"
#include "generators/win32/vcprojectwriter.h"

#include "vcprojwritertesttools.h"

#include "../../outputcapture.h"
#include "option.h"

#include <gtest/gtest.h>

#include <string>

using namespace vcprojtest;

namespace {

// Builds a project with heading texts and one configuration but no files. For "Debug" the
// configuration is called "Debug|Win32", the name and platform joined by a bar, while
// ConfigurationName holds the bare "Debug".
VCSingleConfigProject namedProject(const char *configuration)
{
    VCSingleConfigProject project;
    project.Name = ZStringLiteral("app");
    project.Version = ZStringLiteral("9,00");
    project.ProjectGUID = ZStringLiteral("{363E99A9-0647-3A81-BA3E-25717850C26C}");
    project.Keyword = ZStringLiteral("Win32Proj");
    project.SccProjectName = ZString::fromLatin1("", 0);
    project.PlatformName = ZStringLiteral("Win32");
    project.Configuration.Name = ZString::fromLatin1(configuration) + ZStringLiteral("|Win32");
    project.Configuration.ConfigurationName = ZString::fromLatin1(configuration);
    project.Configuration.CompilerVersion = MsvcVersion9_0;
    return project;
}

// The tool elements of a fresh configuration with a linker, at four tabs.
std::string freshTools(const char *linkerOrLibrarian)
{
    // The text starts with a newline and ends without one, so it can follow the configuration's
    // opening tag directly and the caller supplies the break before the closing tag. The linker or
    // librarian element goes in second place, right after the compiler. Comparisons are exact, so
    // even the blank in "Optimization =" has to stay.
    return std::string("\n\t\t\t<Tool\n"
                       "\t\t\t\tName=\"VCCLCompilerTool\"\n"
                       "\t\t\t\tDebugInformationFormat=\"0\"\n"
                       "\t\t\t\tGeneratePreprocessedFile=\"0\"\n"
                       "\t\t\t\tOptimization =\"4\"\n"
                       "\t\t\t\tProgramDataBaseFileName=\"\"\n"
                       "\t\t\t\tRuntimeLibrary=\"0\"\n"
                       "\t\t\t\tWarningLevel=\"0\" />")
        + linkerOrLibrarian
        + "\n\t\t\t<Tool\n"
          "\t\t\t\tName=\"VCManifestTool\" />\n"
          "\t\t\t<Tool\n"
          "\t\t\t\tName=\"VCMIDLTool\"\n"
          "\t\t\t\tDefaultCharType=\"0\"\n"
          "\t\t\t\tEnableErrorChecks=\"1\"\n"
          "\t\t\t\tWarningLevel=\"0\" />\n"
          "\t\t\t<Tool\n"
          "\t\t\t\tName=\"VCPostBuildEventTool\" />\n"
          "\t\t\t<Tool\n"
          "\t\t\t\tName=\"VCPreBuildEventTool\" />\n"
          "\t\t\t<Tool\n"
          "\t\t\t\tName=\"VCPreLinkEventTool\" />\n"
          "\t\t\t<Tool\n"
          "\t\t\t\tName=\"VCResourceCompilerTool\"\n"
          "\t\t\t\tPreprocessorDefinitions=\"NDEBUG\" />";
}

// Starts with a newline and ends without one, like the text it is inserted into. It lists the
// attributes that are written although nothing was set on the linker.
const char freshLinker[] = "\n\t\t\t<Tool\n"
                           "\t\t\t\tName=\"VCLinkerTool\"\n"
                           "\t\t\t\tIgnoreImportLibrary=\"true\"\n"
                           "\t\t\t\tLinkTimeCodeGeneration=\"0\"\n"
                           "\t\t\t\tProgramDatabaseFile=\"\"\n"
                           "\t\t\t\tSubSystem=\"0\" />";

TEST(VCProjectWriterDocument, EmptyProjectSkeleton)
{
    // The document has no newline after its last tag, and a project without files still gets an
    // empty Files element. ConfigurationType 1 and UseOfMfc 0 appear although namedProject sets
    // neither.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
                                 "<VisualStudioProject\n"
                                 "\tProjectType=\"Visual C++\"\n"
                                 "\tVersion=\"9,00\"\n"
                                 "\tName=\"app\"\n"
                                 "\tProjectGUID=\"{363E99A9-0647-3A81-BA3E-25717850C26C}\"\n"
                                 "\tKeyword=\"Win32Proj\">\n"
                                 "\t<Platforms>\n"
                                 "\t\t<Platform\n"
                                 "\t\t\tName=\"Win32\" />\n"
                                 "\t</Platforms>\n"
                                 "\t<Configurations>\n"
                                 "\t\t<Configuration\n"
                                 "\t\t\tName=\"Debug|Win32\"\n"
                                 "\t\t\tConfigurationType=\"1\"\n"
                                 "\t\t\tUseOfMfc=\"0\">"
        + freshTools(freshLinker)
        + "\n\t\t</Configuration>\n"
          "\t</Configurations>\n"
          "\t<Files />\n"
          "\t<Globals>\n"
          "\t</Globals>\n"
          "</VisualStudioProject>";
    EXPECT_EQ(written(namedProject("Debug")), expected);
    // Checks the expected text rather than the output. Since the line above requires both to be
    // equal, this also covers what was written, and it catches a slip in the literal itself.
    EXPECT_TRUE(wellFormed(expected));

    // The merged project of that one configuration reads the same.
    VCProject merged;
    // The heading texts have to be set again here, because a merged project writes its own and
    // does not take them from the single projects it holds.
    merged.Name = ZStringLiteral("app");
    merged.Version = ZStringLiteral("9,00");
    merged.ProjectGUID = ZStringLiteral("{363E99A9-0647-3A81-BA3E-25717850C26C}");
    merged.Keyword = ZStringLiteral("Win32Proj");
    merged.PlatformName = ZStringLiteral("Win32");
    merged.SingleProjects.append(namedProject("Debug"));
    EXPECT_EQ(written(merged), expected);
}

TEST(VCProjectWriterDocument, StaticLibraryTakesTheLibrarian)
{
    struct Case
    {
        int type;
        bool librarian;
    };
    // Of these types, 4 alone selects the librarian; the others, including the default 1, get the
    // linker.
    const Case cases[] = { { 1, false }, { 2, false }, { 4, true }, { 10, false } };
    for (const Case &c : cases) {
        VCConfiguration config;
        config.Name = ZStringLiteral("Release|Win32");
        config.CompilerVersion = MsvcVersion9_0;
        config.ConfigurationType = c.type;
        // Writes a lone Configuration element, without the surrounding document.
        const std::string element = written(config);
        EXPECT_TRUE(wellFormed(element));
        // The quotes are part of the search, so it matches the complete Name value. With the next
        // line it ensures that exactly one of the two tools is present.
        EXPECT_EQ(element.find("\"VCLibrarianTool\"") != std::string::npos, c.librarian) << c.type;
        EXPECT_EQ(element.find("\"VCLinkerTool\"") != std::string::npos, !c.librarian) << c.type;
    }
}

TEST(VCProjectWriterDocument, ConfigurationAttributes)
{
    VCConfiguration config;
    config.CompilerVersion = MsvcVersion8_0;
    config.Name = ZStringLiteral("Release|x64");
    config.OutputDirectory = ZStringLiteral("release\\");
    // A TriState has an unset state besides its two values. No is written as "false", whereas an
    // unset one leaves the attribute out, as the skeleton above shows for this same field.
    config.ATLMinimizesCRunTimeLibraryUsage = TriState::No;
    config.BuildBrowserInformation = TriState::Yes;
    config.CharacterSet = 1;
    // Numbers are written as they stand, with no mapping to a name, so 2 comes out as "2".
    config.ConfigurationType = 2;
    config.DeleteExtensionsOnClean = ZStringLiteral("*.obj");
    config.ImportLibrary = ZStringLiteral("app.lib");
    config.IntermediateDirectory = ZStringLiteral("obj\\");
    config.PrimaryOutput = ZStringLiteral("app");
    config.PrimaryOutputExtension = ZStringLiteral(".dll"); // not an attribute
    config.ConfigurationName = ZStringLiteral("Release"); // not an attribute
    config.ProgramDatabase = ZStringLiteral("app.pdb");
    config.RegisterOutput = TriState::No;
    config.UseOfATL = 2;
    config.UseOfMfc = 1;
    config.WholeProgramOptimization = TriState::Yes;
    const std::string element = written(config);
    // Cuts the element off before its first tool, leaving the opening tag. The literal fixes both
    // the order of the attributes and the absence of further ones, so the two fields marked as no
    // attribute would fail it if they were written.
    EXPECT_EQ(element.substr(0, element.find("\n\t<Tool")),
        "\n<Configuration\n"
        "\tName=\"Release|x64\"\n"
        "\tOutputDirectory=\"release\\\"\n"
        "\tATLMinimizesCRunTimeLibraryUsage=\"false\"\n"
        "\tBuildBrowserInformation=\"true\"\n"
        "\tCharacterSet=\"1\"\n"
        "\tConfigurationType=\"2\"\n"
        "\tDeleteExtensionsOnClean=\"*.obj\"\n"
        "\tImportLibrary=\"app.lib\"\n"
        "\tIntermediateDirectory=\"obj\\\"\n"
        "\tPrimaryOutput=\"app\"\n"
        "\tProgramDatabase=\"app.pdb\"\n"
        "\tRegisterOutput=\"false\"\n"
        "\tUseOfATL=\"2\"\n"
        "\tUseOfMfc=\"1\"\n"
        "\tWholeProgramOptimization=\"true\">");

    // The deployment step comes last, once it has files; the shipwin step never.
    config.deployment.AdditionalFiles = ZStringLiteral("app.dll|$(TargetDir)|.|0");
    // Set so that a shipwin step would have something to write. The last comparison runs to the
    // end of the element, so such a step after the deployment tool would fail it.
    config.shipwin.CommandLine = ZStringLiteral("shipwin");
    const std::string withDeployment = written(config);
    EXPECT_TRUE(wellFormed(withDeployment));
    const size_t deployment = withDeployment.find("\n\t<DeploymentTool");
    // Has to stop the test here, because substr throws when it is given npos as its start.
    ASSERT_NE(deployment, std::string::npos);
    // The missing value after the last tool is the closing tag alone, which pins the deployment
    // step to the end. RegisterOutput is written as the number 0 here, unlike the "false" of the
    // configuration's attribute of that name.
    EXPECT_EQ(withDeployment.substr(deployment),
        "\n\t<DeploymentTool\n\t\tRegisterOutput=\"0\"\n\t\tAdditionalFiles=\"app.dll|$(TargetDir)|"
        ".|0\" />"
        "\n</Configuration>");
}

TEST(VCProjectWriterDocument, MergedProjectWithoutConfigurations)
{
    VCProject merged;
    merged.Name = ZStringLiteral("app");
    std::string document;
    // The document is assigned inside the lambda, so one run yields both the returned text and the
    // message.
    const std::string messages = capturedStderr([&] { document = written(merged); });
    EXPECT_EQ(document, "");
    EXPECT_EQ(
        messages, "WARNING: Generator: .NET: no single project in merge project, no output\n");

    // The mask is shared by the whole program, so it is saved and put back for the tests that
    // follow. The check in between is an EXPECT, which does not leave the function on failure, so
    // the restoring line is still reached.
    const int savedMask = Option::warningMask;
    Option::warningMask = 0;
    EXPECT_EQ(capturedStderr([&] { document = written(merged); }), "");
    Option::warningMask = savedMask;
    EXPECT_EQ(document, "");
}

TEST(VCProjectWriterDocument, MergedProjectTakesItsOwnTextsAndEveryConfiguration)
{
    // The merged texts differ on purpose from those of namedProject: version "8,00" against "9,00"
    // and platform "x64" against "Win32". A value taken from a single project would be noticed.
    VCProject merged;
    merged.Name = ZStringLiteral("merged");
    merged.Version = ZStringLiteral("8,00");
    merged.PlatformName = ZStringLiteral("x64");
    merged.SccLocalPath = ZStringLiteral(".");
    merged.SingleProjects.append(namedProject("Debug"));
    merged.SingleProjects.append(namedProject("Release"));
    const std::string document = written(merged);
    EXPECT_TRUE(wellFormed(document));
    // The search text runs from Name straight to SccLocalPath. The merged project has no GUID or
    // keyword, and those of its single projects must not slip in between.
    EXPECT_NE(document.find("<VisualStudioProject\n"
                            "\tProjectType=\"Visual C++\"\n"
                            "\tVersion=\"8,00\"\n"
                            "\tName=\"merged\"\n"
                            "\tSccLocalPath=\".\">\n"
                            "\t<Platforms>\n"
                            "\t\t<Platform\n"
                            "\t\t\tName=\"x64\" />"),
        std::string::npos)
        << document;
    const size_t debug = document.find("Name=\"Debug|Win32\"");
    const size_t release = document.find("Name=\"Release|Win32\"");
    // Both positions must be known before they are compared. npos is the largest size_t, so a
    // missing Release would otherwise pass as coming after Debug.
    ASSERT_NE(debug, std::string::npos);
    ASSERT_NE(release, std::string::npos);
    // The configurations keep the order in which their projects were appended.
    EXPECT_LT(debug, release);
}

// A project with files in several groups, excluded files, a per-file step and
// awkward characters, read back by xmllint and by Python's xml.etree.
TEST(VCProjectWriterDocument, DocumentsReadBack)
{
    if (!haveTool("xmllint") || !haveTool("python3"))
        GTEST_SKIP() << "needs xmllint (libxml2-utils) and python3";
    VCProject merged;
    // The ampersand and angle brackets have to be escaped in the attribute; unescaped, they would
    // stop the parsers from reading the document.
    merged.Name = ZStringLiteral("a&b <app>");
    merged.PlatformName = ZStringLiteral("Win32");
    // Both projects hold the same files, so the writer has to merge them into one file tree while
    // keeping settings per configuration.
    for (const char *name : { "Debug", "Release" }) {
        VCSingleConfigProject single = namedProject(name);
        // Type 4 takes the librarian, which is why the last check of this test finds no linker
        // tool.
        single.Configuration.ConfigurationType = 4;
        single.SourceFiles.Name = ZStringLiteral("Source Files");
        single.SourceFiles.Filter = ZStringLiteral("cpp;c");
        // Points into the loop's own project, which is gone after this pass. That works because
        // the append stores a copy whose groups refer to the copy's configuration.
        single.SourceFiles.Config = &single.Configuration;
        // The directory in the path becomes a nested filter, so this file is expected under
        // Filter[Source Files]/Filter[src].
        single.SourceFiles.addFile(ZStringLiteral("src\\main.cpp"));
        single.SourceFiles.addFile(ZStringLiteral("\"quoted\" & <odd>.cpp"));
        // Appended directly as a VCFilterFile because the second argument, true, marks the file as
        // excluded.
        single.SourceFiles.Files.append(VCFilterFile(ZStringLiteral("old.cpp"), true));
        single.RootFiles.Config = &single.Configuration;
        // The root group has no name, so its file is expected directly below Files, without a
        // Filter around it.
        single.RootFiles.addFile(ZStringLiteral("app.rc"));
        merged.SingleProjects.append(single);
    }
    const std::string document = written(merged);
    // xmllint is given a path, so the document has to exist on disk; the file object must live
    // until that check is done.
    TemporaryTextFile file(document);
    ASSERT_TRUE(file.isValid());
    EXPECT_TRUE(xmllintAccepts(file.path())) << document;
    const std::string paths = elementPaths(document);
    // The newline at the end of each path closes the match: "VisualStudioProject/Files/File"
    // without it would also be found in the longer path of a FileConfiguration below that file.
    for (const char *path :
        {
            "VisualStudioProject/Platforms/Platform[Win32]\n",
            "VisualStudioProject/Configurations/Configuration[Debug|Win32]/Tool[VCLibrarianTool]\n",
            "VisualStudioProject/Configurations/Configuration[Release|Win32]/"
            "Tool[VCCLCompilerTool]\n",
            "VisualStudioProject/Files/Filter[Source Files]/Filter[src]/File\n",
            "VisualStudioProject/Files/Filter[Source Files]/File/FileConfiguration[Debug|Win32]/"
            "Tool[VCCLCompilerTool]\n",
            "VisualStudioProject/Files/File\n",
            "VisualStudioProject/Globals\n",
        })
        EXPECT_NE(paths.find(path), std::string::npos) << path << "\n" << paths;
    EXPECT_EQ(paths.find("Tool[VCLinkerTool]"), std::string::npos) << paths;
}

} // namespace
