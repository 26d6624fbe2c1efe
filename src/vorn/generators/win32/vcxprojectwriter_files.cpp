// The file groups of the MSBuild documents: each group's Filter entries in the
// companion, its files merged over all configurations into a folder tree or a flat
// list, and one item per file in both documents with the settings of every
// configuration that builds the file differently (exclusion, deployment,
// precompiled header, custom build step). Also the custom build step itself and
// the shipwin deployment targets.
#include "vcxprojectwriter.h"

#include "vcconfiguration.h"
#include "vcfilelayout.h"
#include "vcproject.h"
#include "vcprojgenerator.h"

#include "generators/makefilegenerator_p.h"

#include "option.h"

#include "zvarlengtharray.h"

#include <string.h>

namespace {

XmlItem attr(const char *name, const ZString &value)
{
    return XmlItem::attributeSameLine(ZString::fromLatin1(name), value);
}

// One element of the current configuration: opened with its condition, closed by
// its value. Nothing for a None value.
void conditional(XmlOutput &xml, const char *name, const ZString &condition, const XmlItem &value)
{
    if (value.kind == XmlItem::None)
        return;
    xml << XmlItem::openTag(ZString::fromLatin1(name)) << attr("Condition", condition) << value;
}

// The files of one group over all configurations, laid out for writing:
// writeXml(xml, filters, tagName, project, filterName).
class XNode : public VCFileLayoutNode<XmlOutput &, XmlOutput &, const ZString &, const VCProject &,
                  const ZString &>
{ };

class XTreeNode : public VCFileTreeLayout<XNode, XTreeNode>
{
public:
    using VCFileTreeLayout::VCFileTreeLayout;

    void writeXml(XmlOutput &xml, XmlOutput &filters, const ZString &tagName,
        const VCProject &project, const ZString &filterName) override
    {
        if (children.isEmpty()) {
            // Every file stands in an ItemGroup of its own in both documents.
            xml << XmlItem::openTag(ZStringLiteral("ItemGroup"));
            filters << XmlItem::openTag(ZStringLiteral("ItemGroup"));
            VCXProjectWriter::writeFileEntry(project, xml, filters, info, filterName);
            filters << XmlItem::close();
            xml << XmlItem::close();
            return;
        }
        // The group itself (the root, without a name) has its entry already; a
        // folder gets one named by the whole folder path.
        ZString fullName;
        if (!tagName.isEmpty()) {
            fullName = filterName + ZChar(u'\\') + tagName;
            filters << XmlItem::openTag(ZStringLiteral("ItemGroup"))
                    << XmlItem::openTag(ZStringLiteral("Filter"))
                    << attr("Include", msbuildEscaped(fullName)) << XmlItem::close()
                    << XmlItem::close();
        }
        const ZString &innerName = fullName.isEmpty() ? filterName : fullName;
        forEachChild([&](const ZString &key, XNode *child) {
            child->writeXml(xml, filters, key, project, innerName);
        });
    }
};

class XFlatNode : public VCFlatFileLayout<XNode>
{
public:
    void writeXml(XmlOutput &xml, XmlOutput &filters, const ZString &, const VCProject &project,
        const ZString &filterName) override
    {
        if (children.isEmpty())
            return;
        xml << XmlItem::openTag(ZStringLiteral("ItemGroup"));
        filters << XmlItem::openTag(ZStringLiteral("ItemGroup"));
        for (auto it = children.cbegin(); it != children.cend(); ++it)
            VCXProjectWriter::writeFileEntry(project, xml, filters, it.value(), filterName);
        xml << XmlItem::close();
        filters << XmlItem::close();
    }
};

bool startsWith(const ZString &text, const char *prefix)
{
    return text.startsWith(ZLatin1String(prefix));
}

// Opens an item element with its Include in both documents; the companion's gets
// the Filter child unless it is a resource script.
void openItem(XmlOutput &xml, XmlOutput &filters, const char *element, const ZString &path,
    const ZString &filterName, const VcprojGenerator *names, bool withFilter = true)
{
    const ZString name = ZString::fromLatin1(element);
    const ZString include = itemInclude(path, names);
    filters << XmlItem::openTag(name) << attr("Include", include);
    if (withFilter)
        filters << textElement("Filter", msbuildEscaped(filterName));
    xml << XmlItem::openTag(name) << attr("Include", include);
}

// The file list of a custom build step, each file escaped. Its "$(...)" are
// the make and environment references of the extra compiler's settings, which
// MSBuild expands as its properties; they stay.
ZStringList escapedFiles(const ZStringList &files)
{
    ZStringList escaped;
    escaped.reserve(files.size());
    for (const ZString &file : files)
        escaped.append(msbuildEscaped(file, true));
    return escaped;
}

} // namespace

ZString msbuildEscaped(const ZString &text, bool keepExpansions)
{
    static const char special[] = "%;*?@$'";
    ZString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const ZChar c = text.at(i);
        const ushort unit = c.unicode();
        const bool expansion = keepExpansions && (unit == '$' || unit == '@' || unit == '%')
            && i + 1 < text.size() && text.at(i + 1) == ZChar(u'(');
        if (unit < 128 && unit && strchr(special, char(unit)) && !expansion) {
            static const char digits[] = "0123456789ABCDEF";
            escaped += ZChar(u'%');
            escaped += ZChar(ushort(digits[unit >> 4]));
            escaped += ZChar(ushort(digits[unit & 15]));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool isMasmSource(const ZString &path)
{
    return path.endsWith(ZLatin1String(".asm"), Zu::CaseInsensitive);
}

bool hasMasmSources(const VCProject &project)
{
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        for (const VCFilterFile &file : single.SourceFiles.Files) {
            if (isMasmSource(file.file))
                return true;
        }
    }
    return false;
}

ZString itemInclude(const ZString &path, const VcprojGenerator *names)
{
    return msbuildEscaped(projectFilePath(path, names));
}

ZString msbuildCommandText(const ZString &command)
{
    if (command.indexOf(ZChar(u'%')) == -1)
        return command;
    ZString escaped = command;
    escaped.replace(ZChar(u'%'), ZLatin1String("%25"));
    return escaped;
}

XmlItem joinedValue(const ZStringList &values, const char *separator)
{
    if (values.isEmpty())
        return XmlItem();
    return XmlItem::valueTag(values.join(ZLatin1String(separator)));
}

XmlItem conditionalListElement(const ZStringList &values, const char *name, const char *separator)
{
    if (values.isEmpty())
        return XmlItem();
    ZStringList entries = values;
    entries.append(ZStringLiteral("%(") + ZString::fromLatin1(name) + ZChar(u')'));
    return XmlItem::valueTag(entries.join(ZLatin1String(separator)));
}

void VCXProjectWriter::writeFilterEntry(
    const VCProject &project, XmlOutput &filters, const ZString &groupName)
{
    // One entry per group, with the texts of the first configuration that has
    // files in it: Visual Studio reads a second entry of one name as a second
    // folder.
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        const VCFilter &group = single.filterByName(groupName);
        if (group.Files.isEmpty())
            continue;
        filters << XmlItem::openTag(ZStringLiteral("Filter"))
                << attr("Include", msbuildEscaped(groupName))
                << textElement("UniqueIdentifier", group.UniqueIdentifier)
                << textElement("Extensions", group.Filter)
                << boolElement("ParseFiles", group.ParseFiles) << XmlItem::close();
        return;
    }
}

void VCXProjectWriter::writeFilter(
    const VCProject &project, XmlOutput &xml, XmlOutput &filters, const ZString &groupName)
{
    const std::unique_ptr<XNode> root
        = makeFileLayout<XNode, XTreeNode, XFlatNode>(project, groupName);
    if (root->hasChildren())
        root->writeXml(xml, filters, ZString(), project, groupName);
}

void VCXProjectWriter::writeFileEntry(const VCProject &project, XmlOutput &xml, XmlOutput &filters,
    const VCFilterFile &file, const ZString &filterName)
{
    const int separator = filterName.indexOf(ZChar(u'\\'));
    const ZString groupName = separator == -1 ? filterName : filterName.left(separator);

    // Up to 256 configurations keep their records in this frame; only a larger
    // project takes a heap block for them.
    ZVarLengthArray<FileConfigData, 256> data(project.SingleProjects.size());
    bool hasCustomBuild = false;
    int index = 0;
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        FileConfigData &record = data[index++];
        record.filter = single.filterByName(groupName);
        VCFilter &filter = record.filter;
        if (!filter.Config)
            continue;
        resetFileTools(filter, VCCLCompilerTool());
        bool found = false;
        record.file = filter.findFile(file.file, &found);
        record.inBuild = found && !record.file.excludeFromBuild;
        if (record.inBuild && filter.addCustomBuildForFile(record.file))
            hasCustomBuild = true;
    }

    bool itemOpen = false;
    for (int i = 0; i < data.size(); ++i) {
        if (!data[i].filter.Config)
            continue;
        itemOpen = writeFileConfiguration(
                       data[i], xml, filters, file.file, filterName, itemOpen, hasCustomBuild)
            || itemOpen;
    }
    if (!itemOpen) {
        const VcprojGenerator *names = nullptr;
        for (int i = 0; i < data.size() && !names; ++i)
            names = data[i].filter.Project;
        writeFileItem(xml, filters, file.file, filterName, names);
    }
    xml << XmlItem::close();
    filters << XmlItem::close();
}

bool VCXProjectWriter::writeFileConfiguration(FileConfigData &data, XmlOutput &xml,
    XmlOutput &filters, const ZString &path, const ZString &filterName, bool itemOpen,
    bool hasCustomBuild)
{
    VCFilter &filter = data.filter;
    if (data.inBuild && filter.Project && filter.Project->pchEnabled)
        filter.addPrecompiledHeaderStage(path);
    // A file excluded here still gets its (empty) compiler settings.
    if (data.file.excludeFromBuild)
        filter.useCompilerTool = true;

    const bool deployment = startsWith(filter.Name, "Deployment Files");
    if (hasCustomBuild || filter.useCustomBuildTool) {
        if (!itemOpen) {
            openItem(xml, filters, "CustomBuild", path, filterName, filter.Project);
            if (startsWith(filter.Name, "Form Files") || startsWith(filter.Name, "Generated Files")
                || startsWith(filter.Name, "Resource Files") || deployment)
                xml << XmlItem::tagWithValue(
                    ZStringLiteral("FileType"), ZStringLiteral("Document"));
        }
        // The step goes through the writer of the generator that made it, which
        // knows how its kind of project file writes custom build steps.
        if (filter.Project && filter.Project->writer)
            filter.Project->writer->write(xml, filter.CustomBuildTool);
        else
            VCXProjectWriter().write(xml, filter.CustomBuildTool);
    } else if (filter.useCompilerTool) {
        if (!itemOpen)
            writeFileItem(xml, filters, path, filterName, filter.Project);
    } else if (data.inBuild && !deployment) {
        return itemOpen;
    } else if (!itemOpen) {
        writeFileItem(xml, filters, path, filterName, filter.Project);
    }

    const ZString cond = configCondition(*filter.Config);
    if (!data.inBuild)
        conditional(xml, "ExcludedFromBuild", cond, XmlItem::valueTag(ZStringLiteral("true")));
    if (deployment && data.inBuild)
        conditional(xml, "DeploymentContent", cond, XmlItem::valueTag(ZStringLiteral("true")));
    if (filter.useCompilerTool) {
        const VCCLCompilerTool &compiler = filter.CompilerTool;
        // Joined as the project-wide list is, so that both read alike.
        conditional(xml, "ForcedIncludeFiles", cond, joinedValue(compiler.ForcedIncludeFiles, ";"));
        if (!compiler.PrecompiledHeaderThrough.isEmpty()) {
            conditional(xml, "PrecompiledHeaderFile", cond,
                XmlItem::valueTag(compiler.PrecompiledHeaderThrough));
        }
        if (compiler.UsePrecompiledHeader != -1) {
            const int mode = compiler.UsePrecompiledHeader;
            const char *text = mode == 0 ? "NotUsing"
                : mode == 1              ? "Create"
                : mode == 3              ? "Use"
                                         : "";
            conditional(
                xml, "PrecompiledHeader", cond, XmlItem::valueTag(ZString::fromLatin1(text)));
        }
    }
    return true;
}

void VCXProjectWriter::writeFileItem(XmlOutput &xml, XmlOutput &filters, const ZString &path,
    const ZString &filterName, const VcprojGenerator *names)
{
    if (startsWith(filterName, "Source Files")) {
        // An assembly source is no C or C++ source: Visual Studio assembles MASM
        // sources with its build customisation, and has no assembler for the GNU
        // syntax of ".s" and ".S" files, which are only shown.
        if (isMasmSource(path))
            openItem(xml, filters, "MASM", path, filterName, names);
        else if (path.endsWith(ZLatin1String(".s")) || path.endsWith(ZLatin1String(".S")))
            openItem(xml, filters, "None", path, filterName, names);
        else
            openItem(xml, filters, "ClCompile", path, filterName, names);
    } else if (startsWith(filterName, "Header Files")) {
        openItem(xml, filters, "ClInclude", path, filterName, names);
    } else if (startsWith(filterName, "Generated Files") || startsWith(filterName, "Form Files")) {
        // A generated C or C++ source is compiled like the project's own, by the
        // extensions the spec gives them; a file of any other kind is only made.
        if (endsWithAny(path, Option::hExtensions))
            openItem(xml, filters, "ClInclude", path, filterName, names);
        else if (endsWithAny(path, Option::cppExtensions) || endsWithAny(path, Option::cExtensions))
            openItem(xml, filters, "ClCompile", path, filterName, names);
        else
            openItem(xml, filters, "CustomBuild", path, filterName, names);
    } else if (startsWith(filterName, "Root Files") && path.endsWith(ZLatin1String(".rc"))) {
        openItem(xml, filters, "ResourceCompile", path, filterName, names, false);
    } else {
        // Every other file, the root files that are no resource scripts included,
        // is a plain item, so that the caller always has one element to close.
        openItem(xml, filters, "None", path, filterName, names);
    }
}

void VCXProjectWriter::write(XmlOutput &xml, const VCCustomBuildTool &tool)
{
    const ZString cond = tool.config ? configCondition(*tool.config) : ZString();
    // The files are Include entries, the command a value in which MSBuild
    // decodes escapes: both are escaped, so that each stands for exactly itself.
    conditional(xml, "AdditionalInputs", cond,
        conditionalListElement(escapedFiles(tool.AdditionalDependencies), "AdditionalInputs", ";"));
    if (!tool.CommandLine.isEmpty()) {
        conditional(xml, "Command", cond,
            XmlItem::valueTag(msbuildCommandText(tool.CommandLine.join(commandSeparator()))));
    }
    conditional(xml, "Message", cond,
        tool.Description.isEmpty() ? XmlItem()
                                   : XmlItem::valueTag(msbuildCommandText(tool.Description)));
    conditional(
        xml, "Outputs", cond, conditionalListElement(escapedFiles(tool.Outputs), "Outputs", ";"));
}

void VCXProjectWriter::write(XmlOutput &xml, const VCShipWinTool &tool)
{
    // A step that was never prepared has no configuration to name its targets.
    if (!tool.config)
        return;
    const ZString &name = tool.config->Name;
    const ZString cond = configCondition(*tool.config);
    const ZString shipWinTarget = ZStringLiteral("ShipWin_") + name;
    xml << XmlItem::openTag(ZStringLiteral("Target")) << attr("Name", shipWinTarget)
        << attr("Condition", cond) << attr("Inputs", ZStringLiteral("$(OutDir)\\$(TargetName).exe"))
        << attr("Outputs", tool.ListFile) << XmlItem::openTag(ZStringLiteral("Message"))
        << attr("Text", tool.CommandLine) << XmlItem::close()
        << XmlItem::openTag(ZStringLiteral("Exec")) << attr("Command", tool.CommandLine)
        << XmlItem::close() << XmlItem::close();
    xml << XmlItem::openTag(ZStringLiteral("Target"))
        << attr("Name", ZStringLiteral("PopulateShipWinItems_") + name) << attr("Condition", cond)
        << attr("AfterTargets", ZStringLiteral("Link")) << attr("DependsOnTargets", shipWinTarget)
        << XmlItem::openTag(ZStringLiteral("ReadLinesFromFile")) << attr("File", tool.ListFile)
        << XmlItem::openTag(ZStringLiteral("Output"))
        << attr("TaskParameter", ZStringLiteral("Lines"))
        << attr("ItemName", ZStringLiteral("DeploymentItems")) << XmlItem::close()
        << XmlItem::close() << XmlItem::openTag(ZStringLiteral("ItemGroup"))
        << XmlItem::openTag(ZStringLiteral("None"))
        << attr("Include", ZStringLiteral("@(DeploymentItems)"))
        << boolElement("DeploymentContent", TriState::Yes) << XmlItem::close() << XmlItem::close()
        << XmlItem::close();
}
