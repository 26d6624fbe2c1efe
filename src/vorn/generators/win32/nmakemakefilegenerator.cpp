// The NMake generator's construction and set-up: the template flag, the Windows
// variable processing, the linker options for the definition file, the PE
// version and the output, the precompiled-header names, the debug-information
// files, the clean lists and the NDEBUG and _WINDLL defines.
#include "generators/win32/nmakemakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

NmakeMakefileGenerator::NmakeMakefileGenerator() : usePch(false), usePchC(false) { }

NmakeMakefileGenerator::~NmakeMakefileGenerator() { }

ZString NmakeMakefileGenerator::escapeDependencyPath(const ZString &path) const
{
    // The command interpreter reads no rule line: a "%" needs only NMake's
    // doubling.
    return quotedCommandWord(path, MakeQuoting::NmakeRuleShell, MakeQuoting::FileWord);
}

void NmakeMakefileGenerator::init()
{
    // 1. The template flag; a subdirs project only needs the base set-up and a
    // makefile name.
    if (!initTemplateFlag())
        return;

    // 2, 3. The compiled resource is linked like a library.
    processVariables();
    project->valuesRef(key(Var::VORN_LIBS)) += project->values(key(Var::RES_FILE));

    // 4. The module-definition file.
    if (!project->values(key(Var::DEF_FILE)).isEmpty()) {
        const ZString defFile = escapeFilePath(
            fixifyPath(project->first(key(Var::DEF_FILE)).toZString(), FixifyDefault, true));
        project->valuesRef(key(Var::VORN_LFLAGS)).append(ProString(latin1("/DEF:") + defFile));
    }

    // 5. The PE header's version: major and minor only.
    ZString peVersion = project->first(key(Var::VERSION_PE_HEADER)).toZString();
    if (peVersion.isEmpty()) {
        const ZString version = project->first(key(Var::VERSION)).toZString();
        const int firstDot = version.indexOf(ZChar('.'));
        const int secondDot = firstDot == -1 ? -1 : version.indexOf(ZChar('.'), firstDot + 1);
        peVersion = secondDot == -1 ? version : version.left(secondDot);
    }
    if (!peVersion.isEmpty()) {
        project->valuesRef(key(Var::VORN_LFLAGS))
            .append(ProString(latin1("/VERSION:") + peVersion));
    }

    // 6. The spec may name its own output option.
    if (project->isEmpty(key(Var::VORN_LINK_O_FLAG)))
        project->valuesRef(key(Var::VORN_LINK_O_FLAG)).append(ProString("/OUT:"));

    // 7. The base set-up; OBJECTS_DIR and PRECOMPILED_DIR end with the separator
    // afterwards, which the names below rely on.
    MakefileGenerator::init();

    // The compiler builds C and C++ sources only, by the inference rules of their
    // extensions: any other source (assembly: ".S", ".s", ".asm") would get a rule
    // without a command, and the link would miss its object.
    for (const char *variable : { Var::SOURCES, Var::GENERATED_SOURCES }) {
        for (const ProString &value : project->values(key(variable))) {
            const ZString source = value.toZString();
            if (endsWithAny(source, Option::cExtensions)
                || endsWithAny(source, Option::cppExtensions))
                continue;
            noteRefusal(latin1(variable) + latin1(" names ") + source
                + latin1(", which an NMake makefile cannot build: cl compiles C and C++ sources "
                         "only. Build it with an extra compiler."));
            break;
        }
    }

    // 8. Whether precompiled headers are used, for C++ and for C.
    pchHeader = project->first(key(Var::PRECOMPILED_HEADER)).toZString();
    usePch = !pchHeader.isEmpty() && configActive("precompile_header");
    usePchC = !pchHeader.isEmpty() && configActive("precompile_header_c");

    // 9, 10. The precompiled headers' objects and files.
    const ZString target = project->first(key(Var::TARGET)).toZString();
    if (usePch || usePchC) {
        const ZString pchDir = variableLine(key(Var::PRECOMPILED_DIR));
        if (usePch) {
            pchObject = pchDir + target + latin1("_pch") + Option::objExtension;
            pchFile = pchDir + target + latin1("_pch.pch");
            project->valuesRef(key(Var::OBJECTS)).append(ProString(pchObject));
            project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(pchFile));
            project->valuesRef(key(Var::PRECOMPILED_OBJECT)) = ProStringList(ProString(pchObject));
            project->valuesRef(key(Var::PRECOMPILED_PCH)) = ProStringList(ProString(pchFile));
        }
        if (usePchC) {
            pchObjectC = pchDir + target + latin1("_pch_c") + Option::objExtension;
            pchFileC = pchDir + target + latin1("_pch_c.pch");
            project->valuesRef(key(Var::OBJECTS)).append(ProString(pchObjectC));
            project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(pchFileC));
            project->valuesRef(key(Var::PRECOMPILED_OBJECT_C))
                = ProStringList(ProString(pchObjectC));
            project->valuesRef(key(Var::PRECOMPILED_PCH_C)) = ProStringList(ProString(pchFileC));
        }
    }

    // 11, 12. The files the linker leaves beside a DLL.
    const ZString targetBase = project->first(key(Var::DESTDIR)).toZString() + target
        + project->first(key(Var::TARGET_VERSION_EXT)).toZString();
    if (configActive("shared")) {
        project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(targetBase + latin1(".exp")));
        project->valuesRef(key(Var::VORN_DISTCLEAN)).append(ProString(targetBase + latin1(".lib")));
    }

    // 13. Program databases: the linker's beside the target, the compiler's in
    // the objects directory (a static library has only the one).
    if (configActive("debug_info")) {
        const ZString programDatabase = targetBase + latin1(".pdb");
        const ZString compilerDatabase = configActive("staticlib")
            ? programDatabase
            : variableLine(key(Var::OBJECTS_DIR)) + target + latin1(".vc.pdb");
        const ProString option(latin1("/Fd") + escapeFilePath(compilerDatabase));
        project->valuesRef(key(Var::VORN_CFLAGS)).append(option);
        project->valuesRef(key(Var::VORN_CXXFLAGS)).append(option);
        project->valuesRef(key(Var::VORN_CLEAN)).append(ProString(compilerDatabase));
        project->valuesRef(key(Var::VORN_DISTCLEAN)).append(ProString(programDatabase));
    }

    // 14, 15. A debug build's incremental-link and compiler state files are
    // cleaned; any other build defines NDEBUG.
    if (configActive("debug")) {
        ProStringList &clean = project->valuesRef(key(Var::VORN_CLEAN));
        clean.append(ProString(targetBase + latin1(".ilk")));
        clean.append(ProString(targetBase + latin1(".idb")));
    } else {
        appendOnce(project->valuesRef(key(Var::DEFINES)), ProString("NDEBUG"));
    }
    if (project->values(key(Var::VORN_APP_FLAG)).isEmpty() && configActive("dll"))
        appendOnce(project->valuesRef(key(Var::DEFINES)), ProString("_WINDLL"));
}
