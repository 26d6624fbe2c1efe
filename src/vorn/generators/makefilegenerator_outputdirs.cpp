// The output directories: the shadow-build source path, the object, destination
// and precompiled-header directories in the form the build file uses (relative
// to the output directory, ending in the separator), made on disk, and the
// directories extra compilers write into.
#include "generators/makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "messages.h"
#include "option.h"
#include "vornglobals.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"

void MakefileGenerator::setUpOutputDirs()
{
    const ProKey sourcePathKey = key(Var::VORN_ABSOLUTE_SOURCE_PATH);
    const ProKey sourceRootKey = key(Var::VORN_ABSOLUTE_SOURCE_ROOT);

    // 1. Below a cache file in the top build directory, the output directory of a
    // sub-project maps to the same place below the source root.
    if (!project->variables().contains(sourcePathKey) && project->globals->useCacheFiles
        && !project->cachePath.isEmpty() && project->variables().contains(sourceRootKey)) {
        const ZString root = project->first(sourceRootKey).toZString();
        const ZFileInfo cacheInfo = cachedFileInfo(project->cachePath);
        if (!root.isEmpty() && !cacheInfo.isRelative()) {
            const ZString cacheDir = cacheInfo.path();
            const ZString &outputDir = Option::outputDir;
            if (IoUtils::isAtOrBelow(outputDir, cacheDir)
                && !IoUtils::isAtOrBelow(outputDir, root)) {
                const ZString candidate = root + outputDir.mid(cacheDir.size());
                if (fileExists(candidate))
                    project->variables()[sourcePathKey] = ProStringList(ProString(candidate));
            }
        }
    }

    // 2. A source path equal to the build path means no shadow build.
    {
        ProStringList &sourcePath = project->variables()[sourcePathKey];
        if (!sourcePath.isEmpty()
            && (sourcePath.first().isEmpty() || sourcePath.first() == Option::outputDir))
            sourcePath.clear();
    }

    // 3. Precompiled headers go where the objects go, unless the project names a place.
    if (project->isEmpty(key(Var::PRECOMPILED_DIR)) && !project->isEmpty(key(Var::OBJECTS_DIR)))
        project->variables()[key(Var::PRECOMPILED_DIR)]
            = project->variables().value(key(Var::OBJECTS_DIR));

    // 4. Only the first value is the directory; the others stay as written.
    const bool makeDirectories
        = !noIo && project->first(key(Var::TEMPLATE)) != ZLatin1String("subdirs");
    static const char *const directoryVariables[] = { Var::OBJECTS_DIR, Var::DESTDIR,
        Var::SUBLIBS_DIR, Var::DLLDESTDIR, Var::PRECOMPILED_DIR };
    for (const char *name : directoryVariables) {
        const ProKey variable = key(name);
        if (project->variables()[variable].isEmpty())
            continue;
        const ZString original = project->variables().value(variable).first().toZString();
        ZString fixed = fixifyPath(original, FixifyFromBuildDir, true);
        if (!fixed.endsWith(Option::dirSeparator))
            fixed += Option::dirSeparator;
        project->variables()[variable][0] = ProString(fixed);
        if (!makeDirectories)
            continue;
        const ZString directory = fixifyPath(fixed, FixifyFromBuildDir | FixifyToSourceDir, true);
        if (Option::debugLevel) {
            debugMessage(3, "Fixed output_dir %s (%s) into %s", name,
                original.toLatin1().constData(), directory.toLatin1().constData());
        }
        if (!ensureNamedDirectory(directory)) {
            warnMessage(WarnLogic, "%s: Cannot access directory '%s'", name,
                directory.toLatin1().constData());
        }
    }

    // 5. Extra-compiler inputs are relative to the output directory from now on;
    // the directories their outputs go to are made (not under noIo, which
    // touches no file system).
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        const ZString compilerName = compiler.toZString();
        const ZString output = project->first(key(compilerName, Var::Member::output)).toZString();
        if (output.isEmpty())
            continue;
        const ProStringList inputVariables = project->values(key(compilerName, Var::Member::input));
        for (const ProString &inputVariable : inputVariables) {
            const ProKey inputKey(inputVariable);
            for (int i = 0; i < project->valuesRef(inputKey).size(); ++i) {
                const ZString written = project->valuesRef(inputKey).at(i).toZString();
                const ZString input = fixifyPath(written, FixifyFromBuildDir, true);
                project->valuesRef(inputKey)[i] = ProString(input);
                if (input != written)
                    inputsAsWritten.insert(input, written);
                if (noIo)
                    continue;
                const ZString expanded = fixedFileName(
                    replaceCompilerPlaceholders(output, input, ZString(), QuotingNone), normalForm);
                const int slash = expanded.lastIndexOf(ZChar('/'));
                if (slash < 0)
                    continue;
                const ZString directory = expanded.left(slash);
                if (directory.indexOf(ZLatin1String("${")) >= 0 || directory == ZLatin1String("."))
                    continue;
                if (!ensureNamedDirectory(
                        fixifyPath(directory, FixifyFromBuildDir | FixifyToSourceDir, true))) {
                    warnMessage(WarnLogic, "%s: Cannot access directory '%s'",
                        compiler.toLatin1().constData(), directory.toLatin1().constData());
                }
            }
        }
    }

    // 6. A DESTDIR that is the output directory itself is no DESTDIR.
    const ProKey destDirKey = key(Var::DESTDIR);
    if (!project->isEmpty(destDirKey)) {
        // Taken against the cached working directory: no getcwd().
        const ZString destDir = project->first(destDirKey).toZString();
        const ZString destination = ZDir(destDir.isEmpty() || !ZDir::isRelativePath(destDir)
                ? destDir
                : currentDirectory() + ZChar('/') + destDir)
                                        .absolutePath();
        if (fixedFileName(destination, normalForm) == fixedFileName(Option::outputDir, normalForm))
            project->variables().remove(destDirKey);
    }
}
