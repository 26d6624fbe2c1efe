// The ".vcxproj" document of a merged or a single-configuration project: its frame
// (configurations, globals, imports, property sheets, output settings and the
// tool settings of each configuration), the file groups, the Windows Store
// package items, and the ".filters" companion beside it.
#include "vcxprojectwriter.h"

#include "vcconfiguration.h"
#include "vcproject.h"

#include "ioutils.h"
#include "messages.h"
#include "option.h"
#include "vornlimits.h"
#include "writtenfiles.h"

#include "latin1text.h"
#include "zregexp.h"
#include "zsavefile.h"
#include "zset.h"
#include "ztextstream.h"
#include "zversionnumber.h"

#include <stdio.h>

namespace {

// Two write() overloads put out a project document from top to bottom, one for a merged project
// and one for a single configuration, and both pass their XmlOutput through the same helpers.
// Several helpers leave an element open for the caller to fill or close, so the order of calls is
// the structure of the document. The file groups go into the project and its ".filters" companion
// in one pass; the companion is built in memory and then saved. The outcome of that save is kept
// in companionFailed, while the project document is written on to its end.
const char *const projectNamespace = "http://schemas.microsoft.com/developer/msbuild/2003";

// The groups in the order of the companion's Filter entries.
const char *const filterEntryGroups[]
    = { "Form Files", "Generated Files", "Header Files", "LexYacc Files", "Resource Files",
          "Source Files", "Translation Files", "Deployment Files", "Distribution Files" };
// The groups in the order of the file items; the extra compilers' groups follow
// and "Root Files" comes last.
const char *const fileGroups[]
    = { "Source Files", "Header Files", "Generated Files", "LexYacc Files", "Translation Files",
          "Form Files", "Resource Files", "Deployment Files", "Distribution Files" };

XmlItem attr(const char *name, const ZString &value)
{
    return XmlItem::attributeSameLine(latin1(name), value);
}

XmlItem element(const char *name, const ZString &value)
{
    return XmlItem::tagWithValue(latin1(name), value);
}

XmlItem importItem(const char *project)
{
    return XmlItem::import(ZStringLiteral("Project"), latin1(project));
}

// An empty element with one Label attribute.
void emptyLabelled(XmlOutput &xml, const char *tag, const char *label)
{
    xml << XmlItem::openTag(latin1(tag)) << attr("Label", latin1(label)) << XmlItem::close();
}

// A value of environment text, read up to its first zero byte.
ZString environmentText(const char *name)
{
    return ZString::fromUtf8(zGetEnv(name).constData());
}

// The Windows SDK version the project is built against, or nothing.
ZString targetPlatformVersion(const VCProject &project, bool windowsStore)
{
    // A store project takes a version only for SDK "10.0". For any other SDK the empty result
    // makes the caller leave out both platform version elements.
    if (windowsStore) {
        if (project.SdkVersion == ZLatin1String("10.0"))
            return environmentText("UCRTVERSION");
        return ZString();
    }
    // The variable may end in a backslash, which is no part of the version: "10.0.19041.0\"
    // becomes "10.0.19041.0". Text that does not parse as a version, an unset variable included,
    // gives nothing, so it can't reach the project as a bad SDK number.
    ZString version = environmentText("WindowsSDKVersion").trimmed();
    if (version.endsWith(ZChar(u'\\')))
        version.chop(1);
    if (ZVersionNumber::fromString(version).isNull())
        return ZString();
    return version;
}

// Leaves the PropertyGroup open, so that the merged project can add its store and platform version
// elements to the same group. Each caller has to close it.
void writeGlobals(XmlOutput &xml, const ZString &guid, const ZString &name, const ZString &keyword)
{
    xml << XmlItem::openTag(ZStringLiteral("PropertyGroup")) << attr("Label", latin1("Globals"))
        << element("ProjectGuid", guid) << element("RootNamespace", name)
        << element("Keyword", keyword);
}

void writePropertySheets(XmlOutput &xml, const VCConfiguration &config)
{
    // The group applies to one configuration, and the inner condition skips the import when the
    // user has no such sheet; MSBuild reports an import of a missing file as an error.
    xml << XmlItem::openTag(ZStringLiteral("ImportGroup"))
        << attr("Condition", configCondition(config)) << attr("Label", latin1("PropertySheets"))
        << XmlItem::openTag(ZStringLiteral("Import"))
        << attr("Project", latin1("$(UserRootDir)\\Microsoft.Cpp.$(Platform).user.props"))
        << attr("Condition",
               latin1("exists('$(UserRootDir)\\Microsoft.Cpp.$(Platform).user.props')"))
        << XmlItem::close() << XmlItem::close();
}

// One output setting of the configuration: the element with its condition and text.
void conditionalValue(
    XmlOutput &xml, const char *name, const ZString &condition, const XmlItem &value)
{
    // Tested before the tag is opened, because the value is also what closes the element. A None
    // value after openTag would leave it open and nest the following settings inside it.
    if (value.kind == XmlItem::None)
        return;
    xml << XmlItem::openTag(latin1(name)) << attr("Condition", condition) << value;
}

XmlItem textValue(const ZString &text)
{
    // Empty text becomes a None item, so conditionalValue() writes no row and the build tools'
    // default stays in force.
    return text.isEmpty() ? XmlItem() : XmlItem::valueTag(text);
}

// The output settings of one configuration. The single-configuration document
// has no GenerateManifest row.
void writeOutputSettings(XmlOutput &xml, const VCConfiguration &config, bool withManifest)
{
    const ZString cond = configCondition(config);
    conditionalValue(xml, "OutDir", cond, textValue(config.OutputDirectory));
    conditionalValue(xml, "IntDir", cond, textValue(config.IntermediateDirectory));
    conditionalValue(xml, "TargetName", cond, textValue(config.PrimaryOutput));
    conditionalValue(xml, "TargetExt", cond, textValue(config.PrimaryOutputExtension));
    conditionalValue(
        xml, "IgnoreImportLibrary", cond, boolValue(config.linker.IgnoreImportLibrary));
    // Zero means not set and writes no row. Otherwise 2 gives "true" and any other value "false",
    // so 1 is written as an explicit "false" and is not the same as 0.
    if (config.linker.LinkIncremental != 0) {
        conditionalValue(xml, "LinkIncremental", cond,
            boolValue(config.linker.LinkIncremental == 2 ? TriState::Yes : TriState::No));
    }
    if (withManifest)
        conditionalValue(xml, "GenerateManifest", cond, boolValue(config.linker.GenerateManifest));
    // The field says that the event is excluded and the element says that it is used, so the value
    // is turned round: an excluded event gives "false". The other two events follow the same rule.
    conditionalValue(xml, "PreBuildEventUseInBuild", cond,
        boolValue(invertedTriState(config.preBuild.ExcludedFromBuild)));
    conditionalValue(xml, "PreLinkEventUseInBuild", cond,
        boolValue(invertedTriState(config.preLink.ExcludedFromBuild)));
    conditionalValue(xml, "PostBuildEventUseInBuild", cond,
        boolValue(invertedTriState(config.postBuild.ExcludedFromBuild)));
}

// The image files that the package manifest in the output directory names.
ZSet<ZString> manifestImages()
{
    ZSet<ZString> images;
    const ZString manifestPath = Option::outputDir + ZLatin1String("/Package.appxmanifest");
    // A regular file only, opened without a wait: a pipe would keep the read
    // waiting.
    ZByteArray bytes;
    // Required by the read but not reported: a manifest that can't be read just yields no images.
    ZString reason;
    if (IoUtils::readRegularFile(manifestPath, VornLimits::MaxValueSize, &bytes, &reason)
        != IoUtils::ReadFileOk)
        return images;
    const ZString content = ZString::fromUtf8(bytes.constData());
    const ZRegExp image(ZStringLiteral("[\\\\/a-zA-Z0-9_\\-\\!]*\\.(png|jpg|jpeg)"));
    int pos = 0;
    // Each search starts behind the previous match. In "<Logo>Assets\Logo.png</Logo>" the "<" and
    // ">" are outside the character class, so the match is the 15 characters of "Assets\Logo.png".
    // The set keeps an image that is named several times as one item. The step of at least 1
    // guarantees that the loop moves on.
    while ((pos = image.indexIn(content, pos)) != -1) {
        const int length = image.matchedLength();
        images.insert(content.mid(pos, length));
        pos += length > 0 ? length : 1;
    }
    return images;
}

void writePackageItems(XmlOutput &xml)
{
    const ZSet<ZString> images = manifestImages();
    // The manifest item is written even when no images were found or the manifest could not be
    // read; only the Image items depend on its content.
    xml << XmlItem::openTag(ZStringLiteral("ItemGroup"))
        << XmlItem::openTag(ZStringLiteral("AppxManifest"))
        << attr("Include", latin1("Package.appxmanifest")) << XmlItem::close();
    for (const ZString &image : images) {
        xml << XmlItem::openTag(ZStringLiteral("Image")) << attr("Include", image)
            << XmlItem::close();
    }
    xml << XmlItem::close();
}

void writeDocumentStart(XmlOutput &xml, const VCConfiguration &first, bool withTargets)
{
    xml << XmlItem::declaration(ZStringLiteral("1.0"), ZStringLiteral("utf-8"))
        << XmlItem::openTag(ZStringLiteral("Project"));
    // Only the project document names a default target; the companion is written without one
    // because it has nothing to build.
    if (withTargets)
        xml << attr("DefaultTargets", latin1("Build"));
    // The version attribute comes from one configuration and holds for the whole document: "4.0"
    // for compilers before 12.0, nothing from 12.0 on. Project stays open here, since everything
    // that follows is its child.
    xml << toolsVersionAttr(first) << attr("xmlns", latin1(projectNamespace));
}

void writeConfigurationEntry(XmlOutput &xml, const VCConfiguration &config, const ZString &platform)
{
    // configCondition() compares this same Name with "$(Configuration)|$(Platform)". It must
    // therefore be the two child values joined by "|", as in "Release|x64", or none of the
    // conditional settings of this configuration would apply.
    xml << XmlItem::openTag(ZStringLiteral("ProjectConfiguration")) << attr("Include", config.Name)
        << element("Configuration", config.ConfigurationName) << element("Platform", platform)
        << XmlItem::close();
}

// The single-configuration project as a merged project of that one
// configuration, whose extra-compiler groups are named once each.
VCProject projectOf(const VCSingleConfigProject &single)
{
    // Only the configuration and the group names are filled in. Name, GUID and keyword stay unset,
    // so the caller takes those from the single project.
    VCProject project;
    project.SingleProjects.append(single);
    // The list can hold several filters of one name. A name taken twice would make
    // writeFilesAndCompanion() write that group's files twice.
    for (const VCFilter &group : single.ExtraCompilersFiles) {
        if (!project.ExtraCompilers.contains(group.Name))
            project.ExtraCompilers.append(group.Name);
    }
    return project;
}

} // namespace

ZByteArray VCXProjectWriter::encodedDocument(const ZString &text) const
{
    // The encoding has to agree with the "utf-8" that writeDocumentStart() declares.
    return text.toUtf8();
}

// Writes the companion text into the project file's name with ".filters".
bool VCXProjectWriter::saveCompanion(const ZString &text) const
{
    // The suffix is added to the full name: "app.vcxproj" gets "app.vcxproj.filters".
    ZSaveFile file(Option::outputFile.fileName() + ZLatin1String(".filters"));
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Text))
        return reportOpenFailure(file);
    // A companion that is not whole never takes the place of the old one.
    const ZByteArray bytes = encodedDocument(text);
    file.write(bytes);
    return commitWrittenFile(file);
}

void VCXProjectWriter::write(XmlOutput &xml, const VCProject &project)
{
    // Cleared on entry so that a failure from an earlier document doesn't stick when the writer is
    // used again.
    companionFailed = false;
    // The code below takes the first configuration without asking, so an empty project has to end
    // here, before anything is written.
    if (project.SingleProjects.isEmpty()) {
        warnMessage(WarnLogic, "Generator: .NET: no single project in merge project, no output");
        return;
    }
    xml.setIndentString(ZStringLiteral("  "));
    const VCConfiguration &first = project.SingleProjects.first().Configuration;
    writeDocumentStart(xml, first, true);

    // A project is a Windows Store project when one of its configurations is.
    bool windowsStore = false;
    xml << XmlItem::openTag(ZStringLiteral("ItemGroup"))
        << attr("Label", latin1("ProjectConfigurations"));
    // The loop also settles windowsStore, which the globals, the platform version and the package
    // items depend on, so it has to run before them.
    for (const VCSingleConfigProject &single : project.SingleProjects) {
        writeConfigurationEntry(xml, single.Configuration, single.PlatformName);
        windowsStore = windowsStore || single.Configuration.WinRT;
    }
    xml << XmlItem::close();

    writeGlobals(xml, project.ProjectGUID, project.Name, project.Keyword);
    if (windowsStore) {
        // These land in the Globals group that writeGlobals() left open; the close after the
        // platform version ends it.
        xml << element("MinimumVisualStudioVersion", project.Version)
            << element("DefaultLanguage", latin1("en"))
            << element("AppContainerApplication", latin1("true"))
            << element("ApplicationType", latin1("Windows Store"))
            << element("ApplicationTypeRevision", project.SdkVersion);
    }
    const ZString platformVersion = targetPlatformVersion(project, windowsStore);
    if (!platformVersion.isEmpty()) {
        xml << element("WindowsTargetPlatformVersion", platformVersion)
            << element("WindowsTargetPlatformMinVersion", platformVersion);
    }
    xml << XmlItem::close();

    xml << importItem("$(VCTargetsPath)\\Microsoft.Cpp.Default.props");
    // MSBuild evaluates properties from top to bottom. The properties of each configuration stand
    // between the two imports because Microsoft.Cpp.props reads them, such as the configuration
    // type and the toolset.
    for (const VCSingleConfigProject &single : project.SingleProjects)
        write(xml, single.Configuration);
    xml << importItem("$(VCTargetsPath)\\Microsoft.Cpp.props");
    // Found out once and used for both the props and the targets import, so that the two halves of
    // the MASM customisation are present or absent together.
    const bool masm = hasMasmSources(project);
    writeExtensionSettings(xml, masm);
    for (const VCSingleConfigProject &single : project.SingleProjects)
        writePropertySheets(xml, single.Configuration);
    emptyLabelled(xml, "PropertyGroup", "UserMacros");

    // One group serves all configurations, as each row carries its own condition. It follows the
    // property sheets, so a value set here wins over one from a user's sheet.
    xml << XmlItem::openTag(ZStringLiteral("PropertyGroup"));
    for (const VCSingleConfigProject &single : project.SingleProjects)
        writeOutputSettings(xml, single.Configuration, true);
    xml << XmlItem::close();

    for (const VCSingleConfigProject &single : project.SingleProjects) {
        const VCConfiguration &config = single.Configuration;
        // Type 4 is the static library, which takes librarian settings in place of linker
        // settings.
        writeToolSettings(xml, config, config.ConfigurationType == 4);
        // The deployment targets are children of Project, so they come after the tool settings
        // group has been closed.
        if (!config.shipwin.excluded)
            write(xml, config.shipwin);
    }

    writeFilesAndCompanion(xml, project);
    if (windowsStore)
        writePackageItems(xml);
    writeDocumentEnd(xml, masm);
}

void VCXProjectWriter::write(XmlOutput &xml, const VCSingleConfigProject &single)
{
    companionFailed = false;
    xml.setIndentString(ZStringLiteral("  "));
    const VCConfiguration &config = single.Configuration;
    writeDocumentStart(xml, config, true);

    xml << XmlItem::openTag(ZStringLiteral("ItemGroup"))
        << attr("Label", latin1("ProjectConfigurations"));
    writeConfigurationEntry(xml, config, single.PlatformName);
    xml << XmlItem::close();

    writeGlobals(xml, single.ProjectGUID, single.Name, single.Keyword);
    // Closed at once: this form writes no store or platform version elements.
    xml << XmlItem::close();

    xml << importItem("$(VCTargetsPath)\\Microsoft.Cpp.Default.props");
    write(xml, config);
    xml << importItem("$(VCTargetsPath)\\Microsoft.Cpp.props");
    // Wrapped as a merged project so that the MASM test and the file groups run through the same
    // code as for several configurations.
    const VCProject merged = projectOf(single);
    const bool masm = hasMasmSources(merged);
    writeExtensionSettings(xml, masm);
    writePropertySheets(xml, config);
    emptyLabelled(xml, "PropertyGroup", "UserMacros");

    xml << XmlItem::openTag(ZStringLiteral("PropertyGroup"));
    writeOutputSettings(xml, config, false);
    xml << XmlItem::close();

    // A static library of one configuration is made by the librarian too.
    writeToolSettings(xml, config, config.ConfigurationType == 4);

    writeFilesAndCompanion(xml, merged);
    writeDocumentEnd(xml, masm);
}

void VCXProjectWriter::writeToolSettings(
    XmlOutput &xml, const VCConfiguration &config, bool staticLibrary)
{
    xml << XmlItem::openTag(ZStringLiteral("ItemDefinitionGroup"))
        << attr("Condition", configCondition(config));
    write(xml, config.compiler);
    if (staticLibrary)
        write(xml, config.librarian);
    else
        write(xml, config.linker);
    write(xml, config.idl);
    write(xml, config.resource);
    // Unset marks an event that was not set up, and it is skipped. An event set to either Yes or
    // No is written; whether it runs is decided by its UseInBuild row in the output settings.
    if (config.postBuild.ExcludedFromBuild != TriState::Unset)
        write(xml, config.postBuild);
    if (config.preBuild.ExcludedFromBuild != TriState::Unset)
        write(xml, config.preBuild);
    if (config.preLink.ExcludedFromBuild != TriState::Unset)
        write(xml, config.preLink);
    xml << XmlItem::close();
}

void VCXProjectWriter::writeFilesAndCompanion(XmlOutput &xml, const VCProject &project)
{
    // Declared outside the block because the stream writes into it. At the end of the block
    // filters is destroyed first and then the stream, so whatever they still hold is in the text
    // before it is saved.
    ZString text;
    {
        ZTextStream stream(&text, ZIODevice::WriteOnly);
        // The same conversion as the project document: folder and file names are
        // texts of the project and may hold any character.
        XmlOutput filters(stream, XmlOutput::XMLConversion);
        filters.setIndentString(ZStringLiteral("  "));
        // Needs at least one configuration: the merged write() returns early without one, and
        // projectOf() adds exactly one.
        writeDocumentStart(filters, project.SingleProjects.first().Configuration, false);

        // All Filter entries share this one group, ahead of the file items. A group without files
        // in any configuration gets no entry.
        filters << XmlItem::openTag(ZStringLiteral("ItemGroup"));
        for (const char *group : filterEntryGroups)
            writeFilterEntry(project, filters, latin1(group));
        for (const ZString &group : project.ExtraCompilers)
            writeFilterEntry(project, filters, group);
        filters << XmlItem::close();

        // Both group tables hold the same nine names in a different order. A new group has to go
        // into both: missing from the first it has no Filter entry, missing from this one its
        // files are not written at all.
        for (const char *group : fileGroups)
            writeFilter(project, xml, filters, latin1(group));
        for (const ZString &group : project.ExtraCompilers)
            writeFilter(project, xml, filters, group);
        writeFilter(project, xml, filters, ZStringLiteral("Root Files"));
    }
    // A failed save is only recorded. The caller still finishes the project document.
    companionFailed = !saveCompanion(text);
}

void VCXProjectWriter::writeExtensionSettings(XmlOutput &xml, bool masm)
{
    // The label is written in either case; only the import inside depends on MASM. writeFileItem()
    // gives ".asm" sources a MASM item, which can't be assembled without this customisation.
    if (!masm) {
        emptyLabelled(xml, "ImportGroup", "ExtensionSettings");
        return;
    }
    xml << XmlItem::openTag(ZStringLiteral("ImportGroup"))
        << attr("Label", latin1("ExtensionSettings"))
        << importItem("$(VCTargetsPath)\\BuildCustomizations\\masm.props") << XmlItem::close();
}

void VCXProjectWriter::writeDocumentEnd(XmlOutput &xml, bool masm)
{
    // The targets come after all properties and items, as they work on the values set by then, and
    // the MASM targets follow the C++ ones.
    xml << importItem("$(VCTargetsPath)\\Microsoft.Cpp.targets");
    if (!masm) {
        emptyLabelled(xml, "ImportGroup", "ExtensionTargets");
        return;
    }
    xml << XmlItem::openTag(ZStringLiteral("ImportGroup"))
        << attr("Label", latin1("ExtensionTargets"))
        << importItem("$(VCTargetsPath)\\BuildCustomizations\\masm.targets") << XmlItem::close();
}
