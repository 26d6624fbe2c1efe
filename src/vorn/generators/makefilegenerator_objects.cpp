// Object lists: the object file each source compiles to, named the same on every
// call, since the writers ask again for each compile rule.
#include "generators/makefilegenerator.h"

#include "generators/projectvariables.h"
#include "latin1text.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "zdir.h"

ProStringList MakefileGenerator::objectsForSources(const ProStringList &sources)
{
    const ProKey objectsDirKey = key(Var::OBJECTS_DIR);
    const ZString objectsDir
        = project->isEmpty(objectsDirKey) ? ZString() : project->first(objectsDirKey).toZString();
    const ZString &separator = Option::dirSeparator;

    // Asked once: nothing below changes CONFIG.
    const bool parallelToSource = configActive("object_parallel_to_source");

    ProStringList objects;
    objects.reserve(sources.size());
    for (const ProString &source : sources) {
        const ZString sourceText = source.toZString();
        // Only the name is needed: nothing is asked of the system. The "$(...)" of a
        // file vorn found is part of its name, not an environment reference.
        const ZFileInfo info(fixedFileName(sourceText,
            Option::FixPathExpandEnvVars | Option::FixPathClean
                | Option::FixPathToNormalSeparators));
        ZString directory = objectsDir;
        if (parallelToSource) {
            // The source's place below the source directory; a source outside it is
            // placed by its absolute path without the root.
            ZString relative = fixifyPath(sourceText, FixifyFromBuildDir | FixifyToSourceDir, true);
            if (relative.startsWith(ZString(ZLatin1String("..")) + separator))
                relative = fixifyPath(relative, FixifyAbsolute, true);
            if (!ZDir::isRelativePath(relative)) {
                const int root = relative.indexOf(separator);
                relative = relative.mid(root < 0 ? 0 : root + separator.size());
            }
            const int cut = relative.lastIndexOf(separator);
            if (cut >= 0)
                directory += relative.left(cut + separator.size());
            if (!noIo) {
                const ZString made
                    = fixifyPath(directory, FixifyFromBuildDir | FixifyToSourceDir, true);
                if (!ensureNamedDirectory(made))
                    warnMessage(
                        WarnLogic, "Cannot create directory '%s'", made.toLatin1().constData());
            }
        }
        objects.append(ProString(directory + info.completeBaseName() + Option::objExtension));
    }
    return objects;
}
