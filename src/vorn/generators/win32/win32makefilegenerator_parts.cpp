// The default section writers of Windows makefiles: the include path, the library
// tool or linker lines, the object list and the rule that compiles the resource
// script. The MinGW generator has its own forms of most of them.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/projectvariables.h"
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
    const ProStringList includes = project->values(key(Var::INCLUDEPATH));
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
    if (configActive("staticlib") && project->first(key(Var::TEMPLATE)) == "lib") {
        t << "LIBAPP        = " << variableLine(key(Var::VORN_LIB)) << endl;
        t << "LIBFLAGS      = " << variableLine(key(Var::VORN_LIBFLAGS)) << endl;
    } else {
        t << "LINKER        = " << variableLine(key(Var::VORN_LINK)) << endl;
        t << "LFLAGS        = " << variableLine(key(Var::VORN_LFLAGS)) << endl;
        t << "LIBS          = " << joinedFlags(fixLibFlags(key(Var::VORN_LIBS))) << " "
          << joinedFlags(fixLibFlags(key(Var::VORN_LIBS_PRIVATE))) << endl;
    }
}

void Win32MakefileGenerator::writeObjectsPart(ZTextStream &t)
{
    writeTwoFormVariable(t, "OBJECTS       = ", project->values(key(Var::OBJECTS)), true);
}

void Win32MakefileGenerator::writeImplicitRulesPart(ZTextStream &) { }

void Win32MakefileGenerator::writeBuildRulesPart(ZTextStream &) { }

void Win32MakefileGenerator::writeRcFilePart(ZTextStream &t)
{
    if (project->isEmpty(key(Var::RC_FILE)))
        return;
    const ZString resource = project->first(key(Var::RES_FILE)).toZString();
    const ZString script
        = fixifyPath(project->first(key(Var::RC_FILE)).toZString(), FixifyDefault, true);

    ZString includes;
    const ProStringList includeDirs = project->values(key(Var::RC_INCLUDEPATH));
    for (const ProString &dir : includeDirs) {
        if (!dir.isEmpty())
            includes += ZLatin1String(" /i ") + escapeFilePath(dir.toZString());
    }
    ZString defines = variableGlue(key(Var::RC_DEFINES), ZString(ZLatin1String(" -D")),
        ZString(ZLatin1String(" -D")), ZString());
    if (defines.isEmpty())
        defines = ZString(ZLatin1String(" $(DEFINES)"));

    t << escapeTargetPath(resource) << ": " << escapeDependencyPath(script) << "\n\t"
      << variableLine(key(Var::VORN_RC)) << (configActive("debug") ? " -D_DEBUG" : "") << defines
      << includes << " -fo " << escapeFilePath(resource) << " " << escapeFilePath(script) << endl
      << endl;
}
