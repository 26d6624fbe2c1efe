// The Windows makefile base: construction, the processing of the project's
// variables that every Windows generator runs once, the target's extension and
// name prefixes, path quoting and the manifest name.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/makequoting.h"
#include "generators/projectvariables.h"

#include "latin1text.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"

namespace {

// Whether one of the values equals the text exactly.
bool holds(const ProStringList &values, const char *text)
{
    return values.contains(ZLatin1String(text));
}

} // namespace

Win32MakefileGenerator::Win32MakefileGenerator() { }

Win32MakefileGenerator::~Win32MakefileGenerator() { }

void Win32MakefileGenerator::processVariables()
{
    // 1. An aux project builds nothing of its own.
    const ZString firstTemplate = project->first(key(Var::TEMPLATE)).toZString();
    if (firstTemplate.endsWith(ZLatin1String("aux")))
        return;

    // 2, 3. The target as the project named it, and the project's name.
    project->valuesRef(key(Var::VORN_ORIG_TARGET)) = project->values(key(Var::TARGET));
    if (project->isEmpty(key(Var::VORN_PROJECT_NAME))) {
        project->valuesRef(key(Var::VORN_PROJECT_NAME))
            = project->values(key(Var::VORN_ORIG_TARGET));
    } else if (firstTemplate.startsWith(ZLatin1String("vc"))) {
        project->valuesRef(key(Var::MAKEFILE)) = project->values(key(Var::VORN_PROJECT_NAME));
    }

    // 4, 5. The spec's late include and library directories.
    project->valuesRef(key(Var::VORN_INCDIR)) += project->values(key(Var::VORN_INCDIR_POST));
    project->valuesRef(key(Var::VORN_LIBDIR)) += project->values(key(Var::VORN_LIBDIR_POST));
    if (!project->isEmpty(key(Var::VORN_INCDIR)))
        project->valuesRef(key(Var::INCLUDEPATH)) += project->values(key(Var::VORN_INCDIR));

    // 6. Major and minor version; values the project gave stay first.
    if (!project->isEmpty(key(Var::VERSION))) {
        const ZStringList parts = project->first(key(Var::VERSION)).toZString().split(ZChar('.'));
        if (!parts.isEmpty())
            project->valuesRef(key(Var::VER_MAJ)).append(ProString(parts.at(0)));
        if (parts.size() > 1)
            project->valuesRef(key(Var::VER_MIN)).append(ProString(parts.at(1)));
    }

    // 7. The version goes into the file name unless the project says otherwise.
    if (!configActive("skip_target_version_ext") && project->isEmpty(key(Var::TARGET_VERSION_EXT))
        && !project->isEmpty(key(Var::VER_MAJ))) {
        project->valuesRef(key(Var::TARGET_VERSION_EXT)).append(project->first(key(Var::VER_MAJ)));
    }

    // 8, 9. The target's extension, and the default resource file.
    fixTargetExtension();
    writeDefaultResourceFile();

    // 10. The library directories as "-L" options, in front of the project's own
    // libraries.
    ProStringList searchFlags;
    const ProStringList libraryDirs = project->values(key(Var::VORN_LIBDIR));
    for (const ProString &value : libraryDirs) {
        ZString dir = value.toZString();
        if (dir.isEmpty())
            continue;
        if (dir.endsWith(ZChar('\\')))
            dir.chop(1);
        searchFlags.append(ProString(ZString(ZLatin1String("-L")) + dir));
    }
    ProStringList &libs = project->valuesRef(key(Var::VORN_LIBS));
    libs += searchFlags;
    libs += project->values(key(Var::LIBS));

    // 11. The private libraries join the link line.
    project->valuesRef(key(Var::VORN_LIBS_PRIVATE)) += project->values(key(Var::LIBS_PRIVATE));

    // 12. Compile and link flags by template.
    const ProStringList templates = project->values(key(Var::TEMPLATE));
    if (holds(templates, "app")) {
        project->valuesRef(key(Var::VORN_CFLAGS)) += project->values(key(Var::VORN_CFLAGS_APP));
        project->valuesRef(key(Var::VORN_CXXFLAGS)) += project->values(key(Var::VORN_CXXFLAGS_APP));
        project->valuesRef(key(Var::VORN_LFLAGS)) += project->values(key(Var::VORN_LFLAGS_APP));
    } else if (holds(templates, "lib") && configActive("dll")) {
        const bool plugin = configActive("plugin");
        if (!plugin || !configActive("plugin_no_share_shlib_cflags")) {
            project->valuesRef(key(Var::VORN_CFLAGS))
                += project->values(key(Var::VORN_CFLAGS_SHLIB));
            project->valuesRef(key(Var::VORN_CXXFLAGS))
                += project->values(key(Var::VORN_CXXFLAGS_SHLIB));
        }
        if (plugin) {
            project->valuesRef(key(Var::VORN_CFLAGS))
                += project->values(key(Var::VORN_CFLAGS_PLUGIN));
            project->valuesRef(key(Var::VORN_CXXFLAGS))
                += project->values(key(Var::VORN_CXXFLAGS_PLUGIN));
            project->valuesRef(key(Var::VORN_LFLAGS))
                += project->values(key(Var::VORN_LFLAGS_PLUGIN));
        } else {
            project->valuesRef(key(Var::VORN_LFLAGS))
                += project->values(key(Var::VORN_LFLAGS_SHLIB));
        }
    }
}

void Win32MakefileGenerator::fixTargetExtension()
{
    if (!project->isEmpty(key(Var::VORN_APP_FLAG))) {
        project->valuesRef(key(Var::TARGET_EXT)).append(ProString(".exe"));
        return;
    }

    const ZString target = project->first(key(Var::TARGET)).toZString();
    const ZString versionExt = project->first(key(Var::TARGET_VERSION_EXT)).toZString();
    const ZString staticPrefix = project->first(key(Var::VORN_PREFIX_STATICLIB)).toZString();
    const ZString staticExt = project->first(key(Var::VORN_EXTENSION_STATICLIB)).toZString();
    // A library without a name keeps none: the base set-up reports the empty
    // TARGET, and no prefix alone is passed off as a name.
    const bool named = !project->isEmpty(key(Var::TARGET));

    // References into the variables are not held across valuesRef calls: a new
    // variable may move the others.
    if (configActive("shared")) {
        // The import library is named before the shared-library prefix goes on.
        project->valuesRef(key(Var::LIB_TARGET))
            .append(ProString(staticPrefix + target + versionExt + ZChar('.') + staticExt));
        const ZString sharedExt = project->first(key(Var::VORN_EXTENSION_SHLIB)).toZString();
        project->valuesRef(key(Var::TARGET_EXT))
            .append(ProString(versionExt + ZChar('.') + sharedExt));
        if (named) {
            const ZString sharedPrefix = project->first(key(Var::VORN_PREFIX_SHLIB)).toZString();
            project->valuesRef(key(Var::TARGET))[0] = ProString(sharedPrefix + target);
        }
    } else {
        project->valuesRef(key(Var::TARGET_EXT)).append(ProString(ZChar('.') + staticExt));
        if (named)
            project->valuesRef(key(Var::TARGET))[0] = ProString(staticPrefix + target);
        const ZString libraryTarget = project->first(key(Var::TARGET)).toZString()
            + project->first(key(Var::TARGET_EXT)).toZString();
        project->valuesRef(key(Var::LIB_TARGET)).append(ProString(libraryTarget));
    }
}

ZString Win32MakefileGenerator::escapeFilePath(const ZString &path) const
{
    if (path.isEmpty())
        return path;
    const ZString result = quotedCommandWord(path, quotingShell(), MakeQuoting::FileWord);
    if (Option::debugLevel) {
        debugMessage(2, "EscapeFilePath: %s -> %s", path.toLatin1().constData(),
            result.toLatin1().constData());
    }
    return result;
}

MakeQuoting::Shell Win32MakefileGenerator::commandShell() const
{
    return recipesMayRunInPosixShell && Option::dirSeparator != ZLatin1String("\\")
        ? MakeQuoting::PosixShell
        : MakeQuoting::WindowsShell;
}

MakeQuoting::Shell Win32MakefileGenerator::quotingShell() const
{
    return commandShell();
}

ZString Win32MakefileGenerator::escapePatternPath(const ZString &path) const
{
    return quotedCommandWord(path, quotingShell(), MakeQuoting::PatternWord);
}

ZString Win32MakefileGenerator::escapeFlag(const ZString &flag) const
{
    return quotedCommandWord(flag, quotingShell(), MakeQuoting::FlagWord);
}

ZString Win32MakefileGenerator::manifestFile() const
{
    return ZString();
}
