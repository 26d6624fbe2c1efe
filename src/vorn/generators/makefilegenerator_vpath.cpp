// The VPATH search: names of files that are not where the project says are looked
// up in the search path, and what is still missing is matched as a wildcard.
#include "generators/makefilegenerator.h"

#include "generators/listedprojectfiles.h"
#include "generators/makefilegenerator_p.h"
#include "generators/makequoting.h"
#include "generators/projectvariables.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"

ZString MakefileGenerator::wildcardDirectory(const ZString &directory)
{
    // The folder of a pattern the project wrote is named from the project's
    // folder, as its matches are; in a shadow build a folder that lies only
    // below the output directory is listed there.
    const ZString typed = fixifyPath(directory, FixifyToSourceDir, true) + ZChar('/');
    if (Option::outputDir == currentDirectory() || fileExists(typed))
        return typed;
    const ZString built
        = fixifyPath(directory, FixifyFromBuildDir | FixifyToSourceDir, true) + ZChar('/');
    return fileExists(built) ? built : typed;
}

ProStringList MakefileGenerator::searchVpath(
    ProStringList files, int flags, const ZString &searchVariable, const ZString &namedIn)
{
    const bool fixify = !(flags & VpathNoFixify);
    const ZString &separator = Option::dirSeparator;
    // Built when a relative name is first missing; an empty one is built again.
    ZStringList searchPath;

    int position = 0;
    while (position < files.size()) {
        const ZString value = files.at(position).toZString();
        if (value.isEmpty()) {
            ++position;
            continue;
        }
        // The "$(...)" of a name vorn found is part of it, not an environment
        // reference.
        ZString file = fixedFileName(value, Option::FixPathExpandEnvVars);
        if (file.isEmpty()) {
            ++position;
            continue;
        }
        if (fixify)
            file = fixifyPath(file, FixifyFromBuildDir | FixifyToSourceDir, true);
        if (fileExists(file)) {
            ++position;
            continue;
        }

        if (ZDir::isRelativePath(value)) {
            if (searchPath.isEmpty()) {
                if (!searchVariable.isEmpty())
                    searchPath
                        += project->variables().value(ProKey(searchVariable)).toZStringList();
                searchPath += project->variables().value(key(Var::VPATH)).toZStringList();
                searchPath += project->variables()
                                  .value(key(Var::VORN_ABSOLUTE_SOURCE_PATH))
                                  .toZStringList();
                if (Option::outputDir != currentDirectory())
                    searchPath.append(Option::outputDir);
            }
            bool found = false;
            for (const ZString &entry : searchPath) {
                if (!fileExists(fixedProjectFileName(entry, normalForm) + ZChar('/') + value))
                    continue;
                ZString located = entry;
                if (!located.endsWith(separator))
                    located += separator;
                located += value;
                foundNames.add(located);
                noteBackslashInFoundName(located);
                if (fixify)
                    located = fixifyPath(located, FixifyDefault, true);
                if (Option::debugLevel) {
                    debugMessage(1, "Found file through vpath %s -> %s",
                        file.toLatin1().constData(), located.toLatin1().constData());
                }
                files[position] = ProString(located);
                found = true;
                break;
            }
            if (found) {
                ++position;
                continue;
            }
        }

        // Still missing, or absolute: a wildcard pattern in its own directory.
        const int cut = separator.isEmpty() ? -1 : value.lastIndexOf(separator);
        ZString directory;
        ZString pattern = value;
        if (cut != -1) {
            directory = value.left(cut + separator.size());
            pattern = value.mid(cut + separator.size());
            if (fixify)
                directory = wildcardDirectory(directory);
        }
        if (directory.isEmpty() || fileExists(directory)) {
            const ZStringList matches = ZDir(directory).entryList(ZStringList(pattern),
                ZDir::Dirs | ZDir::Files | ZDir::Drives | ZDir::NoDot | ZDir::NoDotDot);
            if (!matches.isEmpty()) {
                files.remove(position);
                for (int i = 0; i < matches.size(); ++i) {
                    ZString match = directory + matches.at(i);
                    foundNames.add(match);
                    noteBackslashInFoundName(match);
                    if (fixify)
                        match = fixifyPath(match, FixifyDefault, true);
                    files.insert(position + i, ProString(match));
                }
                ++position;
                continue;
            }
            if (Option::debugLevel) {
                debugMessage(1, "%s:%d Failure to find %s in vpath (%s)", __FILE__, __LINE__,
                    value.toLatin1().constData(),
                    searchPath.join(ZLatin1String("::")).toLatin1().constData());
            }
        } else if (Option::debugLevel) {
            debugMessage(1, "%s:%d Cannot match %s%s, as %s does not exist.", __FILE__, __LINE__,
                directory.toLatin1().constData(), pattern.toLatin1().constData(),
                directory.toLatin1().constData());
        }

        if (flags & VpathRemoveMissing) {
            files.remove(position);
            continue;
        }
        if (flags & VpathWarnMissing) {
            // The name as the project wrote it, the project and the variable: the
            // form the search holds is relative to a build folder the user may
            // never look into.
            const ZString written = inputsAsWritten.value(value, value);
            if (namedIn.isEmpty()) {
                warnMessage(WarnLogic, "Failure to find: %s", written.toLatin1().constData());
            } else {
                warnProjectOnce(WarnLogic, ListedProjectFiles::projectFileOf(project),
                    "Failure to find %s, named in %s", written.toLatin1().constData(),
                    namedIn.toLatin1().constData());
            }
        }
        ++position;
    }
    return files;
}

void MakefileGenerator::resolveThroughVpath(const SourceVariable &variable)
{
    const ProKey key(variable.name);
    project->variables()[key];
    if (initialisedInputs.contains(variable.name))
        return;
    initialisedInputs.insert(variable.name, true);
    if (noIo)
        return;
    const int flags = (variable.flags & SourceVariable::DropMissingFiles) ? VpathRemoveMissing
                                                                          : VpathWarnMissing;
    const ProStringList resolved = searchVpath(project->variables().value(key), flags,
        ZString(ZLatin1String("VPATH_")) + variable.name, variable.name);
    project->variables()[key] = resolved;
}

ProStringList MakefileGenerator::distributionMatches(const ProStringList &values)
{
    ProStringList listed;
    listed.reserve(values.size());
    for (const ProString &value : values) {
        const ZString given = value.toZString();
        // Seen with "/": a Windows target's project may write either separator.
        const ZString normal = Option::fixPathString(given, Option::FixPathToNormalSeparators);
        if (!MakeQuoting::holdsWildcard(normal) || fileExists(normal)) {
            listed.append(value);
            continue;
        }
        // The pattern in its own folder; each match keeps the folder as written.
        const int cut = normal.lastIndexOf(ZChar('/'));
        const ZString folder = cut == -1 ? ZString() : normal.left(cut + 1);
        const ZString folderAsWritten = cut == -1 ? ZString() : given.left(cut + 1);
        const ZStringList matches = folder.isEmpty() || fileExists(folder)
            ? ZDir(folder).entryList(ZStringList(normal.mid(cut + 1)),
                ZDir::Dirs | ZDir::Files | ZDir::NoDot | ZDir::NoDotDot)
            : ZStringList();
        if (matches.isEmpty()) {
            listed.append(value);
            continue;
        }
        for (const ZString &match : matches) {
            foundNames.add(folder + match);
            listed.append(ProString(folderAsWritten + match));
        }
    }
    return listed;
}

ZString MakefileGenerator::distSourceFolder()
{
    // A project folder at or below the build folder is packed from there, its
    // files named as the makefile names them.
    const ZString sourceFolder = ZDir::cleanPath(project->projectDir());
    if (sourceFolder.isEmpty()
        || IoUtils::isAtOrBelow(sourceFolder, ZDir::cleanPath(Option::outputDir)))
        return ZString();
    return sourceFolder;
}
