// The MinGW generator's set-up and the small operations that decide how its
// makefiles name libraries, escape prerequisites, find the install root and make
// sources depend on the precompiled header.
#include "generators/win32/mingwmakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/makequoting.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zfileinfo.h"

namespace {

// The name NAME of a bare library file "libNAME.EXT" whose extension is one the
// MinGW linker finds through "-lNAME" (an import library before a plain archive:
// "libfoo.dll.a" is foo, not foo.dll); empty for any other text.
ZString linkerLibraryName(const ZString &file)
{
    static const char *const extensions[] = { ".dll.a", ".a", ".lib", ".dll" };
    for (const char *extension : extensions) {
        const ZLatin1String suffix(extension);
        if (file.size() > 3 + suffix.size() && file.endsWith(suffix))
            return file.mid(3, file.size() - 3 - suffix.size());
    }
    return ZString();
}

} // namespace

MingwMakefileGenerator::MingwMakefileGenerator()
{
    recipesMayRunInPosixShell = true;
}

MingwMakefileGenerator::~MingwMakefileGenerator() { }

void MingwMakefileGenerator::init()
{
    // Rule lines name files with "/" (escapeDependencyPath); the commands of a
    // POSIX shell take the same separator, while the command prompt's own commands
    // ("del", "copy") read a "/" as the start of an option and need "\".
    commandFormsWithSlashes = commandShell() == MakeQuoting::PosixShell;

    // 1. The template flag; a subdirs project needs only the base set-up.
    if (!initTemplateFlag())
        return;

    // 2, 3, 4. TARGET_PRL, the Windows variables, and the compiled resource linked
    // like a library.
    project->valuesRef(key(Var::TARGET_PRL)).append(project->first(key(Var::TARGET)));
    processVariables();
    project->valuesRef(key(Var::VORN_LIBS)) += project->values(key(Var::RES_FILE));

    // 5. A DLL's import library, written by the linker beside the DLL.
    if (configActive("dll")) {
        ZString destDir;
        const ZString givenDestDir = project->first(key(Var::DESTDIR)).toZString();
        if (!givenDestDir.isEmpty()) {
            destDir = Option::fixPathString(
                givenDestDir + Option::dirSeparator, Option::FixPathToTargetSeparators);
        }
        project->valuesRef(key(Var::MINGW_IMPORT_LIB))
            .append(ProString(destDir + project->first(key(Var::LIB_TARGET)).toZString()));
        project->valuesRef(key(Var::VORN_LFLAGS))
            .append(ProString(
                latin1("-Wl,--out-implib,") + escapedVariableLine(key(Var::MINGW_IMPORT_LIB))));
    }

    // 6. The module-definition file goes to the linker as an input.
    if (!project->values(key(Var::DEF_FILE)).isEmpty()) {
        const ZString defFile
            = fixifyPath(project->first(key(Var::DEF_FILE)).toZString(), FixifyDefault, true);
        project->valuesRef(key(Var::VORN_LFLAGS))
            .append(ProString(latin1("-Wl,") + escapeFilePath(defFile)));
    }

    // 7. A static library links statically.
    if (buildsStaticLibrary())
        project->valuesRef(key(Var::VORN_LFLAGS)).append(ProString("-static"));

    // 8. Among other things, PRECOMPILED_DIR now ends with the separator.
    MakefileGenerator::init();

    // 9. The precompiled header: a ".gch" directory holding one file per
    // language, which gcc finds through "-include" of the header's name.
    const ZString precompiledHeader = project->first(key(Var::PRECOMPILED_HEADER)).toZString();
    if (!precompiledHeader.isEmpty() && configActive("precompile_header")) {
        const ZString headerBase
            = variableLine(key(Var::PRECOMPILED_DIR)) + ZFileInfo(precompiledHeader).fileName();
        pchOutputDir = headerBase + latin1(".gch");
        ProStringList &clean = project->valuesRef(key(Var::VORN_CLEAN));
        clean.append(ProString(pchOutputDir + Option::dirSeparator + ZChar('c')));
        clean.append(ProString(pchOutputDir + Option::dirSeparator + latin1("c++")));

        const ZString includedHeader = escapeFilePath(headerBase);
        const ZString outputFlag = variableLine(key(Var::VORN_CC_O_FLAG));
        // The C command of the inference rules has two blanks after "$(CC)".
        static const char *const commands[][4] = {
            { Var::VORN_RUN_CC, "$(CC) -c -include ", " $(CFLAGS) $(INCPATH) ", "$obj $src" },
            { Var::VORN_RUN_CC_IMP, "$(CC)  -c -include ", " $(CFLAGS) $(INCPATH) ", "$@ $<" },
            { Var::VORN_RUN_CXX, "$(CXX) -c -include ", " $(CXXFLAGS) $(INCPATH) ", "$obj $src" },
            { Var::VORN_RUN_CXX_IMP, "$(CXX) -c -include ", " $(CXXFLAGS) $(INCPATH) ", "$@ $<" },
        };
        for (const auto &command : commands) {
            const ZString text = latin1(command[1]) + includedHeader + latin1(command[2])
                + outputFlag + latin1(command[3]);
            ProStringList &values = project->valuesRef(key(command[0]));
            values.clear();
            values.append(ProString(text));
        }
    }

    // 10. The import library is cleaned with the DLL.
    if (configActive("dll"))
        project->valuesRef(key(Var::VORN_CLEAN)).append(project->first(key(Var::MINGW_IMPORT_LIB)));
}

bool MingwMakefileGenerator::buildsStaticLibrary()
{
    return configActive("staticlib") && project->first(key(Var::TEMPLATE)) == "lib";
}

ZString MingwMakefileGenerator::escapeDependencyPath(const ZString &path) const
{
    return forwardRuleName(path, MakeQuoting::PrerequisiteSide);
}

ZString MingwMakefileGenerator::escapeTargetPath(const ZString &path) const
{
    return forwardRuleName(path, MakeQuoting::TargetSide);
}

ZString MingwMakefileGenerator::escapeRuleText(const ZString &text) const
{
    ZString forward = text;
    forward.replace(ZChar('\\'), ZChar('/'));
    return quotedRuleText(forward, commandShell(), text);
}

MakeQuoting::Shell MingwMakefileGenerator::quotingShell() const
{
    const MakeQuoting::Shell shell = commandShell();
    return shell == MakeQuoting::WindowsShell ? MakeQuoting::WindowsBatchShell : shell;
}

ZString MingwMakefileGenerator::forwardRuleName(const ZString &path, MakeQuoting::Side side) const
{
    ZString forward = path;
    forward.replace(ZChar('\\'), ZChar('/'));
    // A name that cannot be written is named as the project gave it.
    return quotedRuleName(forward, commandShell(), side, path);
}

ZStringList &MingwMakefileGenerator::sourceDependencies(const ZString &file)
{
    ZStringList &dependencies = MakefileGenerator::sourceDependencies(file);
    if (pchOutputDir.isEmpty())
        return dependencies;
    // A name that ends with an extension of both lists depends on both outputs.
    if (endsWithAny(file, Option::cExtensions))
        appendOnce(dependencies, pchOutputDir + Option::dirSeparator + ZChar('c'));
    if (endsWithAny(file, Option::cppExtensions))
        appendOnce(dependencies, pchOutputDir + Option::dirSeparator + latin1("c++"));
    return dependencies;
}

ZString MingwMakefileGenerator::installRoot() const
{
    // The "@msyshack@" that keeps MSYS from rewriting a root given as a POSIX path
    // is dropped. Not by a substitution reference: that works on words, and would
    // fold a run of blanks into one and drop a trailing one.
    return latin1("$(subst @msyshack@,,$(INSTALL_ROOT))");
}

LibraryFlagKind MingwMakefileGenerator::classifyLibFlag(const ProString &flag, ProString *argument)
{
    return MakefileGenerator::classifyLibFlag(flag, argument);
}

ProString MingwMakefileGenerator::fixLibFlag(const ProString &flag)
{
    const ZString text = flag.toZString();
    if (text.startsWith(ZLatin1String("-l")))
        return ProString(latin1("-l") + escapeFilePath(text.mid(2)));
    if (text.startsWith(ZLatin1String("-L"))) {
        return ProString(
            latin1("-L") + escapeFilePath(Option::fixPathString(text.mid(2), cleanTargetForm)));
    }
    // Only a bare name is a library name: "lib/libfoo.a" is a path into the
    // directory "lib", not the library "/libfoo.a". The linker looks for
    // "-lfoo.a" as "libfoo.a.a" and the like, so a library file's extension goes.
    if (text.startsWith(ZLatin1String("lib")) && text.indexOf(ZChar('/')) == -1
        && text.indexOf(ZChar('\\')) == -1) {
        const ZString name = linkerLibraryName(text);
        return ProString(latin1("-l") + escapeFilePath(name.isEmpty() ? text.mid(3) : name));
    }
    return ProString(escapeFlag(Option::fixPathString(text, cleanTargetForm)));
}

ZString MingwMakefileGenerator::manifestFile() const
{
    return project->first(key(Var::VORN_MANIFEST)).toZString();
}
