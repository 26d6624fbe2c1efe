// VCXProjectWriter: writes the Visual Studio project model as an MSBuild
// ".vcxproj" document through an XmlOutput. It overrides the ".vcproj" writer's
// operations with the MSBuild form of each record: every tool becomes one element
// holding one child element per setting that has a value. Like its base it holds no
// data, keeps no state between calls and never changes the records it is given.
//
// Also here: the element builders the MSBuild elements are made of. Each turns one
// setting into one XmlItem, or into a None item (which XmlOutput ignores) when the
// setting has no value, so that a group can stream every setting unconditionally.
#ifndef VCXPROJECTWRITER_H
#define VCXPROJECTWRITER_H

#include "vcfilter.h"
#include "vcprojectwriter.h"

#include "zglobal.h"
#include "zstring.h"
#include "zstringlist.h"

// A list: None when it has no entries, otherwise the element with the entries
// (escaped for MSBuild, their "$(...)" kept) and the inherited value "%(name)"
// joined with the separator.
XmlItem listElement(const char *name, const ZStringList &values, const char *separator);
// A text: None when it is empty (the null string included).
XmlItem textElement(const char *name, const ZString &value);
// A switch: None when unset, "true" for Yes and "false" for any other value.
XmlItem boolElement(const char *name, TriState value);
// A number in decimal: None when it equals the default.
XmlItem numberElement(const char *name, zint64 value, zint64 defaultValue);
// An enumerated setting: the text that `texts` holds at the value's index, as a
// textElement; None for a value outside the table or at a null entry.
XmlItem enumElement(const char *name, int value, const char *const *texts, int count);
template <int N>
inline XmlItem enumElement(const char *name, int value, const char *const (&texts)[N])
{
    return enumElement(name, value, texts, N);
}
// The text of the innermost open element, which it closes: None when unset,
// "true" for Yes and "false" for any other value.
XmlItem boolValue(TriState value);
// The condition that selects the configuration, for a Condition attribute:
// '$(Configuration)|$(Platform)'=='Debug|Win32'.
ZString configCondition(const VCConfiguration &config);
// The ToolsVersion attribute of the "Project" element, which only project files of
// the versions before 12.0 carry; None from 12.0 on.
XmlItem toolsVersionAttr(const VCConfiguration &config);
// What joins the command lines of build steps and events: a line break, the line
// "if errorlevel 1 goto VCEnd" and a line break, written as character references so
// that the lines survive as one element text.
const ZString &commandSeparator();
// The text of the innermost open element, which it closes: None for an empty list,
// otherwise the entries joined with the separator.
XmlItem joinedValue(const ZStringList &values, const char *separator);
// Like joinedValue, with the inherited value "%(name)" after the entries.
XmlItem conditionalListElement(const ZStringList &values, const char *name, const char *separator);

// The text with MSBuild's escapes for the characters MSBuild reads in an
// Include entry or metadata value ("%", ";", "*", "?", "@", "$" and "'"), so
// that it stands for exactly itself: a file name or a folder of the groups. With
// keepExpansions, "$(", "@(" and "%(" stay, for MSBuild to expand.
ZString msbuildEscaped(const ZString &text, bool keepExpansions = false);
// The file as an item's Include: named as the project file names it (a name
// found on disk keeps its "$(...)" when the generator is given), escaped.
ZString itemInclude(const ZString &path, const VcprojGenerator *names);
// A command or message of a custom build step: every "%" escaped, since
// MSBuild reads "%XX" in a metadata value as an escape; the rest is left to
// MSBuild, which expands its properties there.
ZString msbuildCommandText(const ZString &command);

// Whether the file is a MASM source (".asm" in any case), which the assembler's
// build customisation builds as a MASM item.
bool isMasmSource(const ZString &path);
// Whether a configuration of the project lists a MASM source among its sources.
bool hasMasmSources(const VCProject &project);

// The state of one configuration while one file is written: a scratch copy of the
// configuration's group (whose per-file tools are filled for the file), the file's
// record in it, and whether that configuration builds the file.
struct FileConfigData
{
    VCFilter filter;
    VCFilterFile file;
    bool inBuild = false;
};

class VCXProjectWriter : public VCProjectWriter
{
public:
    using VCProjectWriter::write;

    // "ClCompile": the compiler settings of one configuration.
    void write(XmlOutput &xml, const VCCLCompilerTool &tool) override;
    // "Link": the linker settings of one configuration.
    void write(XmlOutput &xml, const VCLinkerTool &tool) override;
    // "Midl": the interface-compiler settings.
    void write(XmlOutput &xml, const VCMIDLTool &tool) override;
    // "Lib": the librarian settings of a static library.
    void write(XmlOutput &xml, const VCLibrarianTool &tool) override;
    // "ResourceCompile": the resource-compiler settings.
    void write(XmlOutput &xml, const VCResourceCompilerTool &tool) override;
    // One build event, named after it, with its commands and message.
    void write(XmlOutput &xml, const VCEventTool &tool) override;
    // Writes nothing: project files carry no remote deployment step.
    void write(XmlOutput &xml, const VCDeploymentTool &tool) override;
    // The "Configuration" property group of one configuration.
    void write(XmlOutput &xml, const VCConfiguration &config) override;
    // Writes nothing: the document writes its file groups itself.
    void write(XmlOutput &xml, VCFilter &filter) override;
    // The custom build step of one file in one configuration.
    void write(XmlOutput &xml, const VCCustomBuildTool &tool) override;
    // The two targets that run shipwin after linking and deploy what it lists.
    void write(XmlOutput &xml, const VCShipWinTool &tool) override;

    // --- Documents (vcxprojectwriter_document.cpp) ---
    // Both write the ".vcxproj" document into xml, leaving its Project element open
    // for the caller, and the ".filters" companion into the output file's name with
    // ".filters". A companion that cannot be written is reported and makes
    // writeFailed() true.
    void write(XmlOutput &xml, const VCSingleConfigProject &project) override;
    void write(XmlOutput &xml, const VCProject &project) override;
    bool writeFailed() const override { return companionFailed; }
    // UTF-8, as the documents declare.
    ZByteArray encodedDocument(const ZString &text) const override;

    // --- File groups (vcxprojectwriter_files.cpp) ---
    using VCProjectWriter::writeFileConfiguration;
    using VCProjectWriter::writeFileEntry;
    using VCProjectWriter::writeFilter;
    // The Filter entry of the group in the companion, once, when a configuration
    // has files in the group.
    static void writeFilterEntry(
        const VCProject &project, XmlOutput &filters, const ZString &groupName);
    // The group's files over all configurations, as a folder tree or (when the first
    // configuration asks for flat files) one list sorted by file name, into both
    // documents. Nothing when no configuration has a file in the group.
    static void writeFilter(
        const VCProject &project, XmlOutput &xml, XmlOutput &filters, const ZString &groupName);
    // One file's item in both documents with the settings of every configuration
    // that needs its own; closes the item in both.
    static void writeFileEntry(const VCProject &project, XmlOutput &xml, XmlOutput &filters,
        const VCFilterFile &file, const ZString &filterName);
    // One configuration's settings of the file, opening the item first unless
    // itemOpen; whether the item is open on return.
    static bool writeFileConfiguration(FileConfigData &data, XmlOutput &xml, XmlOutput &filters,
        const ZString &path, const ZString &filterName, bool itemOpen, bool hasCustomBuild);
    // Opens the file's plain item element in both documents; names (when given)
    // is the generator whose project names the file.
    static void writeFileItem(XmlOutput &xml, XmlOutput &filters, const ZString &path,
        const ZString &filterName, const VcprojGenerator *names = nullptr);

private:
    // The ItemDefinitionGroup of one configuration: compiler, librarian or linker,
    // MIDL, resources and the events that are set.
    void writeToolSettings(XmlOutput &xml, const VCConfiguration &config, bool staticLibrary);
    // The file groups into the document and the companion, which is then saved.
    void writeFilesAndCompanion(XmlOutput &xml, const VCProject &project);
    // The companion text into its file; false (reported) when that fails.
    bool saveCompanion(const ZString &text) const;
    // The imports of the build customisations (the assembler's, when masm is
    // set) in the ExtensionSettings group, and at the end in ExtensionTargets.
    static void writeExtensionSettings(XmlOutput &xml, bool masm);
    static void writeDocumentEnd(XmlOutput &xml, bool masm);

    bool companionFailed = false; // the last document's companion was not written
};

#endif // VCXPROJECTWRITER_H
