// The default section writers of Windows makefiles: the include path, the library
// tool or linker lines, the object list and the rule that compiles the resource
// script. The MinGW generator has its own forms of most of them.
#include "generators/win32/win32makefilegenerator.h"

#include "vornproject.h"

#include "latin1text.h"
#include "zregexp.h"
#include "ztextstream.h"

namespace {

// The values of the list joined by single blanks, empty ones included.
ZString joinedFlags(const ProStringList &flags)
{
    return flags.join(ZChar(' '));
}

} // namespace

void Win32MakefileGenerator::writeIncludePathPart(ZTextStream &t)
{
    t << "INCPATH       = ";
    // One backslash at the end would continue the makefile line.
    const ZRegExp trailingBackslash(ZString(ZLatin1String("\\\\$")), Zu::CaseSensitive);
    const ProStringList includes = project->values(key("INCLUDEPATH"));
    for (const ProString &include : includes) {
        ZString dir = include.toZString();
        dir.replaceRegExp(trailingBackslash, ZString());
        if (!dir.isEmpty())
            t << "-I" << escapeFilePath(dir) << " ";
    }
    t << endl;
}

void Win32MakefileGenerator::writeLibsPart(ZTextStream &t)
{
    if (configActive("staticlib") && project->first(key("TEMPLATE")) == "lib") {
        t << "LIBAPP        = " << variableLine(key("VORN_LIB")) << endl;
        t << "LIBFLAGS      = " << variableLine(key("VORN_LIBFLAGS")) << endl;
    } else {
        t << "LINKER        = " << variableLine(key("VORN_LINK")) << endl;
        t << "LFLAGS        = " << variableLine(key("VORN_LFLAGS")) << endl;
        t << "LIBS          = " << joinedFlags(fixLibFlags(key("VORN_LIBS"))) << " "
          << joinedFlags(fixLibFlags(key("VORN_LIBS_PRIVATE"))) << endl;
    }
}

void Win32MakefileGenerator::writeObjectsPart(ZTextStream &t)
{
    writeTwoFormVariable(t, "OBJECTS       = ", project->values(key("OBJECTS")), true);
}

void Win32MakefileGenerator::writeImplicitRulesPart(ZTextStream &) { }

void Win32MakefileGenerator::writeBuildRulesPart(ZTextStream &) { }

void Win32MakefileGenerator::writeRcFilePart(ZTextStream &t)
{
    if (project->isEmpty(key("RC_FILE")))
        return;
    const ZString resource = project->first(key("RES_FILE")).toZString();
    const ZString script
        = fixifyPath(project->first(key("RC_FILE")).toZString(), FixifyDefault, true);

    ZString includes;
    const ProStringList includeDirs = project->values(key("RC_INCLUDEPATH"));
    for (const ProString &dir : includeDirs) {
        if (!dir.isEmpty())
            includes += ZLatin1String(" /i ") + escapeFilePath(dir.toZString());
    }
    ZString defines = variableGlue(
        key("RC_DEFINES"), ZString(ZLatin1String(" -D")), ZString(ZLatin1String(" -D")), ZString());
    if (defines.isEmpty())
        defines = ZString(ZLatin1String(" $(DEFINES)"));

    t << escapeDependencyPath(resource) << ": " << escapeDependencyPath(script) << "\n\t"
      << variableLine(key("VORN_RC")) << (configActive("debug") ? " -D_DEBUG" : "") << defines
      << includes << " -fo " << escapeFilePath(resource) << " " << escapeFilePath(script) << endl
      << endl;
}
