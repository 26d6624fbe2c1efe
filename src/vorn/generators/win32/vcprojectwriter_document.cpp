// The ".vcproj" document: its skeleton (declaration, VisualStudioProject,
// Platforms, Configurations, Files, Globals) and the Configuration element of one
// build configuration with its tool elements.
#include "vcprojectwriter.h"

#include "vcconfiguration.h"
#include "vcproject.h"

#include "messages.h"

#include "zset.h"

namespace {

// The fixed file groups in the order of the Files section; the extra compilers'
// groups follow them and "Root Files" comes last.
const char *const fixedGroups[]
    = { "Source Files", "Header Files", "Generated Files", "LexYacc Files", "Translation Files",
          "Form Files", "Resource Files", "Deployment Files", "Distribution Files" };

} // namespace

void VCProjectWriter::write(XmlOutput &xml, const VCSingleConfigProject &project)
{
    // The files are written through the same code as a merged project's: a
    // project of this one configuration, whose extra-compiler groups are named
    // once each, in the order they first appear.
    VCProject merged;
    merged.Name = project.Name;
    merged.Version = project.Version;
    merged.ProjectGUID = project.ProjectGUID;
    merged.Keyword = project.Keyword;
    merged.SccProjectName = project.SccProjectName;
    merged.SccLocalPath = project.SccLocalPath;
    merged.PlatformName = project.PlatformName;
    merged.SdkVersion = project.SdkVersion;
    merged.SingleProjects.append(project);
    ZSet<ZString> seen;
    for (const VCFilter &group : project.ExtraCompilersFiles) {
        if (seen.contains(group.Name))
            continue;
        seen.insert(group.Name);
        merged.ExtraCompilers.append(group.Name);
    }
    writeDocument(xml, merged);
}

void VCProjectWriter::write(XmlOutput &xml, const VCProject &project)
{
    if (project.SingleProjects.isEmpty()) {
        warnMessage(WarnLogic, "Generator: .NET: no single project in merge project, no output");
        return;
    }
    writeDocument(xml, project);
}

void VCProjectWriter::writeDocument(XmlOutput &xml, const VCProject &project)
{
    xml << XmlItem::declaration(ZStringLiteral("1.0"), ZStringLiteral("Windows-1252"))
        << XmlItem::openTag(ZStringLiteral("VisualStudioProject"))
        << XmlItem::attribute(ZStringLiteral("ProjectType"), ZStringLiteral("Visual C++"))
        << xmlAttribute("Version", project.Version) << xmlAttribute("Name", project.Name)
        << xmlAttribute("ProjectGUID", project.ProjectGUID)
        << xmlAttribute("Keyword", project.Keyword)
        << xmlAttribute("SccProjectName", project.SccProjectName)
        << xmlAttribute("SccLocalPath", project.SccLocalPath);

    xml << XmlItem::openTag(ZStringLiteral("Platforms"))
        << XmlItem::openTag(ZStringLiteral("Platform"))
        << xmlAttribute("Name", project.PlatformName)
        << XmlItem::close(ZStringLiteral("Platforms"));

    xml << XmlItem::openTag(ZStringLiteral("Configurations"));
    for (const VCSingleConfigProject &single : project.SingleProjects)
        write(xml, single.Configuration);
    xml << XmlItem::close(ZStringLiteral("Configurations"));

    xml << XmlItem::openTag(ZStringLiteral("Files"));
    for (const char *group : fixedGroups)
        writeFilter(project, xml, ZString::fromLatin1(group));
    for (const ZString &group : project.ExtraCompilers)
        writeFilter(project, xml, group);
    writeFilter(project, xml, ZStringLiteral("Root Files"));
    xml << XmlItem::close(ZStringLiteral("Files"));

    // An empty text ends the start tag, so that Globals gets an end tag of its
    // own when the XmlOutput closes it.
    xml << XmlItem::openTag(ZStringLiteral("Globals")) << XmlItem::textItem(ZString());
}

void VCProjectWriter::write(XmlOutput &xml, const VCConfiguration &config)
{
    xml << XmlItem::openTag(ZStringLiteral("Configuration")) << xmlAttribute("Name", config.Name)
        << xmlAttribute("OutputDirectory", config.OutputDirectory)
        << xmlAttribute("ATLMinimizesCRunTimeLibraryUsage", config.ATLMinimizesCRunTimeLibraryUsage)
        << xmlAttribute("BuildBrowserInformation", config.BuildBrowserInformation)
        << xmlAttribute("CharacterSet", config.CharacterSet, 0)
        << xmlAttribute("ConfigurationType", config.ConfigurationType)
        << xmlAttribute("DeleteExtensionsOnClean", config.DeleteExtensionsOnClean)
        << xmlAttribute("ImportLibrary", config.ImportLibrary)
        << xmlAttribute("IntermediateDirectory", config.IntermediateDirectory)
        << xmlAttribute("PrimaryOutput", config.PrimaryOutput)
        << xmlAttribute("ProgramDatabase", config.ProgramDatabase)
        << xmlAttribute("RegisterOutput", config.RegisterOutput)
        << xmlAttribute("UseOfATL", config.UseOfATL, 0) << xmlAttribute("UseOfMfc", config.UseOfMfc)
        << xmlAttribute("WholeProgramOptimization", config.WholeProgramOptimization);

    write(xml, config.compiler);
    // A static library is made by the librarian, everything else by the linker.
    if (config.ConfigurationType == 4)
        write(xml, config.librarian);
    else
        write(xml, config.linker);
    write(xml, config.manifestTool);
    write(xml, config.idl);
    write(xml, config.postBuild);
    write(xml, config.preBuild);
    write(xml, config.preLink);
    write(xml, config.resource);
    write(xml, config.deployment);
    xml << XmlItem::close(ZStringLiteral("Configuration"));
}
