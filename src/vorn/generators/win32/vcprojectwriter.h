// VCProjectWriter: writes the Visual Studio project model as a ".vcproj" document
// through an XmlOutput. It has one virtual write operation per record type of the
// model; the MSBuild writer derives from it and overrides them to write the same
// model in its own format. The writer holds no state between calls and never
// changes the records it is given, except the per-file tools of a file group that
// it is handed to change (write with a VCFilter, writeFileConfiguration).
//
// Also here: the attribute formatters of the ".vcproj" tool elements. Each turns
// one setting into an Attribute item, or into a None item (which writes nothing)
// when the setting is unset.
#ifndef VCPROJECTWRITER_H
#define VCPROJECTWRITER_H

#include "vctoolbase.h"

#include "generators/xmloutput.h"

#include "zglobal.h"
#include "zstringlist.h"

class VCCLCompilerTool;
class VCConfiguration;
class VCDeploymentTool;
class VCEventTool;
class VCFilter;
class VCLibrarianTool;
class VCLinkerTool;
class VCCustomBuildTool;
class VCManifestTool;
class VCMIDLTool;
class VCProject;
class VCResourceCompilerTool;
class VCShipWinTool;
class VCSingleConfigProject;
class VcprojGenerator;
struct VCFilterFile;

// A string: None when empty (the null string included).
XmlItem xmlAttribute(const char *name, const ZString &value);
// A list joined with the separator: None when the list is empty.
XmlItem xmlAttribute(const char *name, const ZStringList &values, const char *separator);
// A number in decimal: None when it equals the unset value.
XmlItem xmlAttribute(const char *name, int value, int unsetValue);
// A number in decimal, always written.
XmlItem xmlAttribute(const char *name, int value);
// A 64-bit number in decimal: None when it equals the unset value.
XmlItem xmlAttribute(const char *name, zint64 value, zint64 unsetValue);
// A switch: None when unset, "true" for Yes, "false" for any other value.
XmlItem xmlAttribute(const char *name, TriState value);
// The compiler's ExceptionHandling: a number from 8.0 on, before that a switch
// ("true" for 1); None when -1.
XmlItem xmlAttribute(int exceptionHandling, int versionCode);

// A file's path as both project forms write it: environment variables expanded,
// cleaned, with the target's separators. With the generator whose project names
// the file, a name found on disk keeps its "$(...)", which is part of the name.
ZString projectFilePath(const ZString &path, const VcprojGenerator *names = nullptr);
// Starts the per-file tools of a file group's scratch copy afresh for one file:
// neither tool in use, an empty custom build step and the given compiler
// settings, both belonging to the group's configuration.
void resetFileTools(VCFilter &filter, VCCLCompilerTool compiler);

// What joins the command lines of custom build steps and build events in ".vcproj"
// files: a line break, the line "if errorlevel 1 goto VCReportError" and a line
// break, written as character references so that XmlOutput passes them unchanged.
const ZString &vcprojCommandSeparator();

class VCProjectWriter
{
public:
    virtual ~VCProjectWriter() = default;

    // --- Documents ---
    // The whole document of one configuration. Leaves Globals and
    // VisualStudioProject open: destroying the XmlOutput ends them.
    virtual void write(XmlOutput &xml, const VCSingleConfigProject &project);
    // The whole document of every configuration of the merged project; nothing
    // (and a warning) when it holds no configuration.
    virtual void write(XmlOutput &xml, const VCProject &project);
    // Whether the last document could not be written in full (a companion file
    // that did not open, for instance); the writer has reported why.
    virtual bool writeFailed() const { return false; }
    // The bytes of a written document in the file's encoding: Latin-1, as the
    // document declares ("?" for what Latin-1 cannot hold).
    virtual ZByteArray encodedDocument(const ZString &text) const { return text.toLatin1(); }

    // --- Tool elements: one empty "Tool" element each, unset settings left out ---
    virtual void write(XmlOutput &xml, const VCCLCompilerTool &tool);
    virtual void write(XmlOutput &xml, const VCLinkerTool &tool);
    virtual void write(XmlOutput &xml, const VCManifestTool &tool);
    virtual void write(XmlOutput &xml, const VCMIDLTool &tool);
    virtual void write(XmlOutput &xml, const VCCustomBuildTool &tool);
    virtual void write(XmlOutput &xml, const VCLibrarianTool &tool);
    virtual void write(XmlOutput &xml, const VCResourceCompilerTool &tool);
    // One operation for the pre-build, pre-link and post-build events.
    virtual void write(XmlOutput &xml, const VCEventTool &tool);
    // The deployment element, named by DeploymentTag; nothing without AdditionalFiles.
    virtual void write(XmlOutput &xml, const VCDeploymentTool &tool);
    // Nothing: the shipwin step has no ".vcproj" form.
    virtual void write(XmlOutput &xml, const VCShipWinTool &tool);

    // --- Parts of a document ---
    // One Configuration element with its tool elements.
    virtual void write(XmlOutput &xml, const VCConfiguration &config);
    // One file group straight from its file list, without a folder tree. Writing a
    // file's configuration fills the group's per-file tools, so it takes the group
    // to change.
    virtual void write(XmlOutput &xml, VCFilter &filter);

    // The Filter element of the named file group over every configuration of the
    // project, its files as a folder tree or, when the first configuration asks for
    // flat files, as one list sorted by file name. Nothing when no configuration
    // has a file in the group. The project must hold a configuration.
    virtual void writeFilter(const VCProject &project, XmlOutput &xml, const ZString &groupName);
    // One File element with a FileConfiguration for each configuration that needs
    // one.
    virtual void writeFileEntry(const VCProject &project, XmlOutput &xml, const VCFilterFile &file,
        const ZString &groupName);
    // The FileConfiguration of the file in the group's configuration, or nothing
    // when the file is built there without settings of its own (or the group
    // belongs to no configuration). It resets and then fills the group's per-file
    // tools, so callers pass a copy.
    virtual void writeFileConfiguration(VCFilter &filter, XmlOutput &xml, const ZString &path);

private:
    // The document of a merged project with at least one configuration.
    void writeDocument(XmlOutput &xml, const VCProject &project);
};

#endif // VCPROJECTWRITER_H
