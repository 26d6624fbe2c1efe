// The Files section of a ".vcproj" document: one Filter element per file group,
// its files laid out as a folder tree or as a flat list, and for each file the
// FileConfiguration of every configuration that builds it with settings of its
// own or does not build it.
#include "vcprojectwriter.h"

#include "vcconfiguration.h"
#include "vcfilelayout.h"
#include "vcproject.h"
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"

#include "option.h"

#include <utility>

namespace {

XmlItem relativePathAttribute(const VCFilterFile &file, const VcprojGenerator *names)
{
    return xmlAttribute("RelativePath", projectFilePath(file.file, names));
}

// The generator whose project names the files of the group, from the first
// configuration that has one.
const VcprojGenerator *namesOf(const VCProject &project, const ZString &groupName)
{
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        const VCFilter &group = single.filterByName(groupName);
        if (group.Project)
            return group.Project;
    }
    return nullptr;
}

// The files of one group over all configurations, laid out for writing:
// writeXml(writer, xml, name, project, groupName).
class Node : public VCFileLayoutNode<VCProjectWriter &, XmlOutput &, const ZString &,
                 const VCProject &, const ZString &>
{ };

class TreeNode : public VCFileTreeLayout<Node, TreeNode>
{
public:
    using VCFileTreeLayout::VCFileTreeLayout;

    void writeXml(VCProjectWriter &writer, XmlOutput &xml, const ZString &name,
        const VCProject &project, const ZString &groupName) override
    {
        if (children.isEmpty()) {
            writer.writeFileEntry(project, xml, info, groupName);
            return;
        }
        // A folder with an empty name (from an empty path component) gets no
        // element: its contents stand in the enclosing folder.
        if (!name.isEmpty()) {
            xml << XmlItem::openTag(ZStringLiteral("Filter"))
                << XmlItem::attribute(ZStringLiteral("Name"), name)
                << XmlItem::attribute(ZStringLiteral("Filter"), ZString());
        }
        forEachChild([&](const ZString &key, Node *child) {
            child->writeXml(writer, xml, key, project, groupName);
        });
        if (!name.isEmpty())
            xml << XmlItem::close(ZStringLiteral("Filter"));
    }
};

class FlatNode : public VCFlatFileLayout<Node>
{
public:
    void writeXml(VCProjectWriter &writer, XmlOutput &xml, const ZString &,
        const VCProject &project, const ZString &groupName) override
    {
        for (auto it = children.cbegin(); it != children.cend(); ++it)
            writer.writeFileEntry(project, xml, it.value(), groupName);
    }
};

// Opens the Filter element of a named file group.
void openGroupFilter(XmlOutput &xml, const ZString &name, const ZString &extensions,
    const ZString &identifier, TriState parseFiles)
{
    xml << XmlItem::openTag(ZStringLiteral("Filter")) << xmlAttribute("Name", name)
        << xmlAttribute("Filter", extensions) << xmlAttribute("UniqueIdentifier", identifier)
        << xmlAttribute("ParseFiles", parseFiles);
}

// The per-file compiler settings start with nothing set, so that a file's
// FileConfiguration shows only what that file needs.
VCCLCompilerTool unsetCompilerTool()
{
    VCCLCompilerTool tool;
    tool.BufferSecurityCheck = TriState::Unset;
    tool.DebugInformationFormat = -1;
    tool.ExceptionHandling = -1;
    tool.GeneratePreprocessedFile = -1;
    tool.Optimization = 5;
    tool.ProgramDataBaseFileName = ZString();
    tool.RuntimeLibrary = -1;
    tool.WarningLevel = -1;
    return tool;
}

} // namespace

ZString projectFilePath(const ZString &path, const VcprojGenerator *names)
{
    return names ? names->projectFileName(path) : Option::fixPathString(path, targetForm);
}

void resetFileTools(VCFilter &filter, VCCLCompilerTool compiler)
{
    filter.useCustomBuildTool = false;
    filter.useCompilerTool = false;
    filter.CustomBuildTool = VCCustomBuildTool();
    filter.CustomBuildTool.config = filter.Config;
    filter.CompilerTool = std::move(compiler);
    filter.CompilerTool.config = filter.Config;
}

void VCProjectWriter::writeFilter(
    const VCProject &project, XmlOutput &xml, const ZString &groupName)
{
    // The group's texts come from the first configuration that names the group.
    ZString name;
    ZString extensions;
    ZString identifier;
    TriState parseFiles = TriState::Unset;
    const std::unique_ptr<Node> root
        = makeFileLayout<Node, TreeNode, FlatNode>(project, groupName, [&](const VCFilter &group) {
              if (name.isEmpty()) {
                  name = group.Name;
                  extensions = group.Filter;
                  identifier = group.UniqueIdentifier;
                  parseFiles = group.ParseFiles;
              }
          });

    if (root->hasChildren()) {
        // The unnamed group (the root files) has no Filter element: its files
        // stand directly in Files.
        if (!name.isEmpty())
            openGroupFilter(xml, name, extensions, identifier, parseFiles);
        root->writeXml(*this, xml, ZString(), project, groupName);
        if (!name.isEmpty())
            xml << XmlItem::close(ZStringLiteral("Filter"));
    }
}

void VCProjectWriter::writeFileEntry(
    const VCProject &project, XmlOutput &xml, const VCFilterFile &file, const ZString &groupName)
{
    xml << XmlItem::openTag(ZStringLiteral("File"))
        << relativePathAttribute(file, namesOf(project, groupName));
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        VCFilter group = single.filterByName(groupName);
        // The shared empty group of names that match no group has no
        // configuration and takes no part.
        if (group.Config)
            writeFileConfiguration(group, xml, file.file);
    }
    xml << XmlItem::close(ZStringLiteral("File"));
}

void VCProjectWriter::writeFileConfiguration(VCFilter &filter, XmlOutput &xml, const ZString &path)
{
    resetFileTools(filter, unsetCompilerTool());
    if (!filter.Config)
        return;

    bool found = false;
    const VCFilterFile file = filter.findFile(path, &found);
    const bool inBuild = found && !file.excludeFromBuild;
    if (inBuild) {
        filter.addCustomBuildForFile(file);
        if (filter.Project && filter.Project->pchEnabled)
            filter.addPrecompiledHeaderStage(file.file);
        if (!filter.useCustomBuildTool && !filter.useCompilerTool)
            return;
    } else if (found) {
        // An excluded file still gets an (empty) compiler stage.
        filter.useCompilerTool = true;
    }

    xml << XmlItem::openTag(ZStringLiteral("FileConfiguration"))
        << XmlItem::attribute(ZStringLiteral("Name"), filter.Config->Name);
    if (!inBuild)
        xml << XmlItem::attribute(ZStringLiteral("ExcludedFromBuild"), ZStringLiteral("true"));

    // The tools go through the generator's own writer, which is this one unless
    // the group was filled for another kind of project file.
    VCProjectWriter *toolWriter
        = filter.Project && filter.Project->writer ? filter.Project->writer.get() : this;
    if (filter.useCustomBuildTool)
        toolWriter->write(xml, filter.CustomBuildTool);
    if (filter.useCompilerTool)
        toolWriter->write(xml, filter.CompilerTool);
    xml << XmlItem::close(ZStringLiteral("FileConfiguration"));
}

void VCProjectWriter::write(XmlOutput &xml, VCFilter &filter)
{
    if (filter.Files.isEmpty())
        return;
    const bool named = !filter.Name.isEmpty();
    if (named) {
        openGroupFilter(
            xml, filter.Name, filter.Filter, filter.UniqueIdentifier, filter.ParseFiles);
    }
    // The loop hands the group itself on to be changed, so it walks a copy of
    // the file list.
    const ZList<VCFilterFile> files = filter.Files;
    for (const VCFilterFile &file : files) {
        // The empty text ends the start tag, so every File gets an end tag.
        xml << XmlItem::openTag(ZStringLiteral("File"))
            << relativePathAttribute(file, filter.Project) << XmlItem::textItem(ZString());
        writeFileConfiguration(filter, xml, file.file);
        xml << XmlItem::close(ZStringLiteral("File"));
    }
    if (named)
        xml << XmlItem::close(ZStringLiteral("Filter"));
}
