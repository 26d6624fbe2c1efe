// VCProjectWriter: writes the Visual Studio project model as a ".vcproj" document
// through an XmlOutput. It has one virtual write operation per record type of the
// model; the MSBuild writer derives from it and overrides them to write the same
// model in its own format. The writer holds no state between calls and never
// changes the records it is given.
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
class VCMIDLTool;
class VCResourceCompilerTool;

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

class VCProjectWriter
{
public:
    virtual ~VCProjectWriter() = default;

    // One empty "Tool" element for each tool.
    virtual void write(XmlOutput &xml, const VCCLCompilerTool &tool);
    virtual void write(XmlOutput &xml, const VCLinkerTool &tool);
    virtual void write(XmlOutput &xml, const VCMIDLTool &tool);

    // Records whose ".vcproj" form this writer does not produce yet: nothing is
    // written for them. They are declared here, in the writer's order, so that
    // derived writers can override them.
    virtual void write(XmlOutput &, const VCLibrarianTool &) { }
    virtual void write(XmlOutput &, const VCResourceCompilerTool &) { }
    virtual void write(XmlOutput &, const VCEventTool &) { }
    virtual void write(XmlOutput &, const VCDeploymentTool &) { }
    virtual void write(XmlOutput &, const VCConfiguration &) { }
    // Writing a filter fills its per-file tools, so it takes the filter to change.
    virtual void write(XmlOutput &, VCFilter &) { }
};

#endif // VCPROJECTWRITER_H
