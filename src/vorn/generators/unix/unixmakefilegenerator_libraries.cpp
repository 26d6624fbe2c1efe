// Unix library resolution: the link lines of VORN_LIBS and VORN_LIBS_PRIVATE with
// repeated directories dropped, the libraries of linked libraries' meta files
// inserted, and repeated options merged in link order.
//
// Two options take their argument from the value after them: a bare "-framework"
// and "-Xarch..." (the next value is the option it applies to). Both passes keep
// such a pair together: nothing is inserted or removed between the two values,
// and an option that stands last, without its argument, stays as written.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/librarysearchindex.h"
#include "generators/makequoting.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zfileinfo.h"
#include "zhash.h"
#include "zstampedhash.h"

namespace {

bool isBareFramework(const ZString &text)
{
    return text == ZLatin1String("-framework");
}

bool isArchOption(const ZString &text)
{
    return text.startsWith(ZLatin1String("-Xarch"));
}

// Whether the library file exists, asked of the file system once per path while
// the file system stays as it was (ZStampedHash): the search tries every
// directory for every library, and a project links the same libraries in both
// of its lists. Most candidates are missing, and the shared file-information
// cache keeps only what exists, so the answers are kept here, both ways; a
// library that a command or a write of this run makes is seen at once.
bool libraryFileExists(const ZString &path)
{
    static ZStampedHash<ZString, bool> libraryFiles;
    ZHash<ZString, bool> &known = libraryFiles.answers();
    // A relative path is only the same file from the same working directory.
    const ZString key = path.startsWith(ZChar('/')) ? path : currentDirectory() + ZChar('/') + path;
    const auto cached = known.constFind(key);
    if (cached != known.constEnd())
        return cached.value();
    const bool exists = ZFileInfo::exists(path);
    known.insert(key, exists);
    return exists;
}

// The options of one architecture as the merge collects them, with the indexes
// that keep the merge linear: where each movable option ("-l", "-pthread") last
// went, which plain values and directories are held, which frameworks are named.
struct ArchitectureOptions
{
    ProStringList values;
    ZVector<bool> removed;
    ZHash<ProString, int> movablePositions;
    ZHash<ProString, bool> held;
    ZHash<ProString, bool> frameworks;

    void append(const ProString &value)
    {
        values.append(value);
        removed.append(false);
    }
    void appendUnlessHeld(const ProString &value)
    {
        if (held.contains(value))
            return;
        held.insert(value, true);
        append(value);
    }
    // The last occurrence survives, so that a library stays behind every library
    // that needs it.
    void moveToEnd(const ProString &value)
    {
        const auto previous = movablePositions.constFind(value);
        if (previous != movablePositions.constEnd())
            removed[previous.value()] = true;
        movablePositions.insert(value, values.size());
        append(value);
    }
    void appendFramework(const ProString &name)
    {
        if (frameworks.contains(name))
            return;
        frameworks.insert(name, true);
        append(ProString("-framework"));
        append(name);
    }
    ProStringList result() const
    {
        ProStringList kept;
        kept.reserve(values.size());
        for (int i = 0; i < values.size(); ++i) {
            if (!removed.at(i))
                kept.append(values.at(i));
        }
        return kept;
    }
};

} // namespace

bool UnixMakefileGenerator::resolveLibraries(bool linkMetaFiles, bool mergeFlags)
{
    // One index for both variables, as the directories are.
    LibrarySearchIndex index(this, libraryExtensions(), true);
    LibrarySearchState state(index);
    const ProStringList defaultDirs = project->values(key(Var::VORN_DEFAULT_LIBDIRS));
    for (const ProString &dir : defaultDirs) {
        const DepFileName libraryDir(dir.toZString());
        index.addDirectory(LibrarySearchState::DefaultRank + state.libraryDirs.size(),
            libraryDir.local() + ZChar('/'), libraryDir.local());
        state.libraryDirs.append(libraryDir);
    }
    state.frameworkDirs.append(DepFileName(latin1("/System/Library/Frameworks")));
    state.frameworkDirs.append(DepFileName(latin1("/Library/Frameworks")));

    static const char *const variables[] = { Var::VORN_LIBS, Var::VORN_LIBS_PRIVATE };
    for (const char *name : variables) {
        const ProKey variable = key(name);
        searchLibraries(variable, linkMetaFiles, state);
        if (mergeFlags)
            mergeLibraries(variable);
    }
    return false;
}

void UnixMakefileGenerator::searchLibraries(
    const ProKey &variable, bool linkMetaFiles, LibrarySearchState &state)
{
    const bool macMode = targetMode == TargetMac;
    const ProKey currentPrlLibs = key(Var::VORN_CURRENT_PRL_LIBS);
    int cursor = 0;
    while (cursor < project->values(variable).size()) {
        // The list is asked for again after every step: reading a meta file
        // changes other variables of the project.
        const ZString text = project->values(variable).at(cursor).toZString();
        const int size = project->values(variable).size();
        bool pairArgument = false;

        if (isArchOption(text) || (!macMode && isBareFramework(text))) {
            // The option and the value it applies to stay together; the value is
            // handled as any other, but never removed.
            if (cursor + 1 < size) {
                ++cursor;
                pairArgument = true;
            }
        }
        const ZString value
            = pairArgument ? project->values(variable).at(cursor).toZString() : text;

        if (!value.startsWith(ZChar('-'))) {
            if (linkMetaFiles) {
                ZString library = value;
                readLibraryPrl(library);
            }
        } else if (value.startsWith(ZLatin1String("-L"))) {
            // The "$(...)" of a found folder is part of its name.
            const DepFileName dir = scannedName(value.mid(2));
            if (state.projectDirs.contains(dir.givenName())) {
                if (!pairArgument) {
                    project->valuesRef(variable).remove(cursor);
                    continue;
                }
            } else {
                // A default directory named by the project is searched in its
                // new place as well.
                state.projectDirs.insert(dir.givenName(), true);
                state.index.addDirectory(
                    state.libraryInsertion, dir.local() + ZChar('/'), dir.local());
                state.libraryDirs.insert(state.libraryInsertion++, dir);
            }
        } else if (value.startsWith(ZLatin1String("-l"))) {
            // The search only decides which meta file is read; without meta files
            // it would change nothing.
            if (linkMetaFiles)
                findLibrary(value.mid(2), state);
        } else if (macMode && value.startsWith(ZLatin1String("-F"))) {
            const DepFileName dir = scannedName(value.mid(2));
            bool known = false;
            for (const DepFileName &frameworkDir : state.frameworkDirs) {
                if (frameworkDir.givenName() == dir.givenName()) {
                    known = true;
                    break;
                }
            }
            if (!known)
                state.frameworkDirs.insert(state.frameworkInsertion++, dir);
        } else if (macMode && value.startsWith(ZLatin1String("-framework"))) {
            ZString framework;
            if (isBareFramework(value)) {
                // The name is the next value; a "-framework" that stands last
                // names nothing.
                if (cursor + 1 < size) {
                    ++cursor;
                    framework = project->values(variable).at(cursor).toZString();
                }
            } else {
                framework = value.mid(10).trimmed();
            }
            if (linkMetaFiles && !framework.isEmpty())
                findFramework(framework, state);
        }

        // The libraries the meta file named follow the value that needed them;
        // they are not searched themselves.
        const ProStringList inserted = project->values(currentPrlLibs);
        if (!inserted.isEmpty()) {
            ProStringList &list = project->valuesRef(variable);
            for (int i = 0; i < inserted.size(); ++i)
                list.insert(cursor + 1 + i, inserted.at(i));
            project->valuesRef(currentPrlLibs).clear();
            cursor += inserted.size();
        }
        ++cursor;
    }
}

ZStringList UnixMakefileGenerator::libraryExtensions()
{
    ZStringList extensions;
    extensions.append(project->first(key(Var::VORN_EXTENSION_SHLIB)).toZString());
    extensions.append(latin1("a"));
    return extensions;
}

void UnixMakefileGenerator::findLibrary(const ZString &name, LibrarySearchState &state)
{
    const ZString fileName = project->first(key(Var::VORN_PREFIX_SHLIB)).toZString() + name;
    // The index's extensions are the ones looked for: reading a meta file leaves
    // VORN_EXTENSION_SHLIB as it is.
    const ZStringList &extensions = state.index.extensions();
    ZVector<int> ranks;
    state.index.searchOrder(fileName, fileName, &ranks);
    for (int rank : ranks) {
        if (libraryInDirectory(state.dirOfRank(rank), fileName, extensions, state))
            return;
    }
}

bool UnixMakefileGenerator::libraryInDirectory(const DepFileName &dir, const ZString &fileName,
    const ZStringList &extensions, LibrarySearchState &state)
{
    const ZString base = dir.local() + ZChar('/') + fileName;
    if (readMetaFileOnce(base, state))
        return true;
    for (const ZString &extension : extensions) {
        if (libraryFileExists(base + ZChar('.') + extension))
            return true;
    }
    return false;
}

void UnixMakefileGenerator::findFramework(const ZString &text, LibrarySearchState &state)
{
    // "Name,_debug" is the framework Name whose meta file is Name_debug.
    const int comma = text.indexOf(ZChar(','));
    const ZString name = comma == -1 ? text : text.left(comma);
    ZString metaBase = text;
    metaBase.remove(ZChar(','));
    for (const DepFileName &dir : state.frameworkDirs) {
        const ZString frameworkPath
            = dir.local() + ZChar('/') + name + ZLatin1String(".framework/");
        if (readMetaFileOnce(frameworkPath + metaBase + Option::prlExtension, state))
            return;
        if (comma != -1 && readMetaFileOnce(frameworkPath + name + Option::prlExtension, state))
            return;
    }
}

bool UnixMakefileGenerator::readMetaFileOnce(const ZString &path, LibrarySearchState &state)
{
    // Within one resolution the answer for a path cannot change, so a path that
    // gave no meta file is not asked again.
    if (state.noMetaFile.contains(path))
        return false;
    ZString library = path;
    if (readLibraryPrl(library))
        return true;
    state.noMetaFile.insert(path, true);
    return false;
}

void UnixMakefileGenerator::mergeLibraries(const ProKey &variable)
{
    const bool macMode = targetMode == TargetMac;
    const ProStringList values = project->values(variable);
    const ProKey defaultArch("default");
    ZHash<ProKey, ArchitectureOptions> architectures;
    const int size = values.size();

    for (int i = 0; i < size; ++i) {
        ProKey arch = defaultArch;
        ProString option = values.at(i);
        ZString text = option.toZString();

        if (!text.startsWith(ZChar('-'))) {
            if (!text.isNull())
                architectures[arch].appendUnlessHeld(option);
            continue;
        }

        const bool hasNext = i + 1 < size;
        if (macMode && isArchOption(text) && text.size() > 7 && hasNext) {
            // "-Xarch_x86_64 -lz": the next value is an option of that architecture.
            arch = ProKey(option.mid(7));
            option = values.at(++i);
            text = option.toZString();
        } else if ((isArchOption(text) || (!macMode && isBareFramework(text))) && hasNext) {
            // An option this mode does not merge, kept with its argument.
            ArchitectureOptions &options = architectures[arch];
            options.append(option);
            options.append(values.at(++i));
            continue;
        }

        ArchitectureOptions &options = architectures[arch];
        if (text.startsWith(ZLatin1String("-L"))
            || (macMode && text.startsWith(ZLatin1String("-F")))) {
            options.appendUnlessHeld(option);
        } else if (text.startsWith(ZLatin1String("-l")) || text == ZLatin1String("-pthread")) {
            options.moveToEnd(option);
        } else if (macMode && text.startsWith(ZLatin1String("-framework"))) {
            if (text.size() > 10) {
                options.appendFramework(ProString(text.mid(10).trimmed()));
            } else if (i + 1 >= size) {
                options.append(option);
            } else if (!isArchOption(values.at(i + 1).toZString())) {
                options.appendFramework(values.at(++i));
            } else if (i + 2 < size) {
                // "-framework -Xarch_arm64 Name" names the framework Name.
                i += 2;
                options.appendFramework(values.at(i));
            } else {
                options.append(option);
                options.append(values.at(++i));
            }
        } else {
            options.append(option);
        }
    }

    ProStringList merged;
    const auto defaults = architectures.constFind(defaultArch);
    if (defaults != architectures.constEnd())
        merged = defaults.value().result();
    for (auto it = architectures.constBegin(); it != architectures.constEnd(); ++it) {
        if (it.key() == defaultArch)
            continue;
        const ProString marker(latin1("-Xarch_") + it.key().toZString());
        const ProStringList options = it.value().result();
        for (const ProString &option : options) {
            merged.append(marker);
            merged.append(option);
        }
    }
    project->valuesRef(variable) = merged;
}

ProString UnixMakefileGenerator::fixLibFlag(const ProString &flag)
{
    // A flag, not a file: its leading "-" is no reason for "./".
    return ProString(
        quotedCommandWord(flag.toZString(), MakeQuoting::PosixShell, MakeQuoting::FlagWord));
}
