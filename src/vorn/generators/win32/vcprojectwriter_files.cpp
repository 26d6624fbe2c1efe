// The Files section of a ".vcproj" document: one Filter element per file group,
// its files laid out as a folder tree or as a flat list, and for each file the
// FileConfiguration of every configuration that builds it with settings of its
// own or does not build it.
#include "vcprojectwriter.h"

#include "vcconfiguration.h"
#include "vcproject.h"
#include "vcprojgenerator.h"

#include "option.h"

#include "zmap.h"

namespace {

const uchar relativePathFlags
    = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToTargetSeparators;

XmlItem relativePathAttribute(const VCFilterFile &file)
{
    return xmlAttribute("RelativePath", Option::fixPathString(file.file, relativePathFlags));
}

// The files of one group over all configurations, laid out for writing.
class Node
{
public:
    virtual ~Node() = default;
    virtual void addFile(const ZString &path, const VCFilterFile &file) = 0;
    virtual void removeAll() = 0;
    virtual void writeXml(VCProjectWriter &writer, XmlOutput &xml, const ZString &name,
        const VCProject &project, const ZString &groupName)
        = 0;
    virtual bool hasChildren() const = 0;
};

// A folder (a node with children) or a file (one without) of the folder tree.
// Children are keyed by one path component, both separators counting.
class TreeNode : public Node
{
public:
    explicit TreeNode(const VCFilterFile &file = VCFilterFile()) : info(file) { }
    ~TreeNode() override { removeAll(); }

    void addFile(const ZString &path, const VCFilterFile &file) override
    {
        const int pos = separatorIndex(path);
        const ZString key = pos == -1 ? path : path.left(pos);
        Node *child = children.value(key);
        if (!child) {
            // A node keeps the record that made it; later files only go below it.
            child = new TreeNode(file);
            children.insert(key, child);
        }
        if (pos != -1)
            child->addFile(path.mid(pos + 1), file);
    }

    void removeAll() override
    {
        for (auto it = children.begin(); it != children.end(); ++it) {
            it.value()->removeAll();
            delete it.value();
        }
        children.clear();
    }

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
        // Folders first, then files, each run in key order.
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            if (it.value()->hasChildren())
                it.value()->writeXml(writer, xml, it.key(), project, groupName);
        }
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            if (!it.value()->hasChildren())
                it.value()->writeXml(writer, xml, it.key(), project, groupName);
        }
        if (!name.isEmpty())
            xml << XmlItem::close(ZStringLiteral("Filter"));
    }

    bool hasChildren() const override { return !children.isEmpty(); }

private:
    // The first separator of either kind; -1 for none.
    static int separatorIndex(const ZString &path)
    {
        const int slash = path.indexOf(ZChar(u'/'));
        const int backslash = path.indexOf(ZChar(u'\\'));
        if (slash == -1)
            return backslash;
        if (backslash == -1)
            return slash;
        return slash < backslash ? slash : backslash;
    }

    VCFilterFile info;
    ZMap<ZString, Node *> children;
};

// All files of a group in one list, sorted by file name and then by full path.
class FlatNode : public Node
{
public:
    void addFile(const ZString &path, const VCFilterFile &file) override
    {
        const int pos = separatorIndex(path);
        const ZString fileName = pos == -1 ? path : path.mid(pos + 1);
        // The full path behind the name keeps equal names of different
        // folders apart; the same path again replaces its entry.
        children.insert(fileName + file.file, file);
    }

    void removeAll() override { children.clear(); }

    void writeXml(VCProjectWriter &writer, XmlOutput &xml, const ZString &,
        const VCProject &project, const ZString &groupName) override
    {
        for (auto it = children.cbegin(); it != children.cend(); ++it)
            writer.writeFileEntry(project, xml, it.value(), groupName);
    }

    bool hasChildren() const override { return !children.isEmpty(); }

private:
    // The last separator of either kind; -1 for none.
    static int separatorIndex(const ZString &path)
    {
        const int slash = path.lastIndexOf(ZChar(u'/'));
        const int backslash = path.lastIndexOf(ZChar(u'\\'));
        return slash > backslash ? slash : backslash;
    }

    ZMap<ZString, VCFilterFile> children;
};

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

void VCProjectWriter::writeFilter(
    const VCProject &project, XmlOutput &xml, const ZString &groupName)
{
    Z_ASSERT(!project.SingleProjects.isEmpty());
    Node *root;
    if (project.SingleProjects.first().flatFiles)
        root = new FlatNode;
    else
        root = new TreeNode;

    // The group's texts come from the first configuration that names the group.
    ZString name;
    ZString extensions;
    ZString identifier;
    TriState parseFiles = TriState::Unset;
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        const VCFilter group = single.filterByName(groupName);
        for (const VCFilterFile &file : group.Files)
            root->addFile(file.file, file);
        if (name.isEmpty()) {
            name = group.Name;
            extensions = group.Filter;
            identifier = group.UniqueIdentifier;
            parseFiles = group.ParseFiles;
        }
    }

    if (root->hasChildren()) {
        // The unnamed group (the root files) has no Filter element: its files
        // stand directly in Files.
        if (!name.isEmpty()) {
            xml << XmlItem::openTag(ZStringLiteral("Filter")) << xmlAttribute("Name", name)
                << xmlAttribute("Filter", extensions)
                << xmlAttribute("UniqueIdentifier", identifier)
                << xmlAttribute("ParseFiles", parseFiles);
        }
        root->writeXml(*this, xml, ZString(), project, groupName);
        if (!name.isEmpty())
            xml << XmlItem::close(ZStringLiteral("Filter"));
    }
    delete root;
}

void VCProjectWriter::writeFileEntry(
    const VCProject &project, XmlOutput &xml, const VCFilterFile &file, const ZString &groupName)
{
    xml << XmlItem::openTag(ZStringLiteral("File")) << relativePathAttribute(file);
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
    filter.useCustomBuildTool = false;
    filter.useCompilerTool = false;
    filter.CustomBuildTool = VCCustomBuildTool();
    filter.CompilerTool = unsetCompilerTool();
    filter.CustomBuildTool.config = filter.Config;
    filter.CompilerTool.config = filter.Config;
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
        = filter.Project && filter.Project->writer ? filter.Project->writer : this;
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
        xml << XmlItem::openTag(ZStringLiteral("Filter")) << xmlAttribute("Name", filter.Name)
            << xmlAttribute("Filter", filter.Filter)
            << xmlAttribute("UniqueIdentifier", filter.UniqueIdentifier)
            << xmlAttribute("ParseFiles", filter.ParseFiles);
    }
    // The loop hands the group itself on to be changed, so it walks a copy of
    // the file list.
    const ZList<VCFilterFile> files = filter.Files;
    for (const VCFilterFile &file : files) {
        // The empty text ends the start tag, so every File gets an end tag.
        xml << XmlItem::openTag(ZStringLiteral("File")) << relativePathAttribute(file)
            << XmlItem::textItem(ZString());
        writeFileConfiguration(filter, xml, file.file);
        xml << XmlItem::close(ZStringLiteral("File"));
    }
    if (named)
        xml << XmlItem::close(ZStringLiteral("Filter"));
}
