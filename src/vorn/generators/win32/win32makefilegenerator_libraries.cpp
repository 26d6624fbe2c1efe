// Windows library options: what an option is, where its library lies, and how the
// linker reads it.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/librarysearchindex.h"
#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

namespace {

// Repeated "-L" options keep their first place; any other repeated option keeps
// its last place, so that a library stays behind every library that needs it.
// Linear: the position of each option's last occurrence is found first.
ProStringList mergedFlags(const ProStringList &flags)
{
    ZHash<ZString, int> lastIndex;
    ZHash<ZString, bool> seenPaths;
    for (int i = 0; i < flags.size(); ++i)
        lastIndex.insert(flags.at(i).toZString(), i);
    ProStringList merged;
    merged.reserve(flags.size());
    for (int i = 0; i < flags.size(); ++i) {
        const ProString &flag = flags.at(i);
        const ZString text = flag.toZString();
        if (text.startsWith(ZLatin1String("-L"))) {
            if (seenPaths.contains(text))
                continue;
            seenPaths.insert(text, true);
            merged.append(flag);
        } else if (lastIndex.value(text) == i) {
            merged.append(flag);
        }
    }
    return merged;
}

} // namespace

LibraryFlagKind Win32MakefileGenerator::classifyLibFlag(const ProString &flag, ProString *argument)
{
    const LibraryFlagKind kind = MakefileGenerator::classifyLibFlag(flag, argument);
    if (kind != LibraryFlagKind::File)
        return kind;
    const ZString text = flag.toZString();
    if (text.startsWith(ZLatin1String("/LIBPATH:"))) {
        *argument = flag.mid(9);
        return LibraryFlagKind::SearchPath;
    }
    if (text.startsWith(ZLatin1String("/L"))) {
        *argument = flag.mid(2);
        return LibraryFlagKind::SearchPath;
    }
    if (text.startsWith(ZLatin1String("/l"))) {
        *argument = flag.mid(2);
        return LibraryFlagKind::Library;
    }
    return LibraryFlagKind::File;
}

ProString Win32MakefileGenerator::fixLibFlag(const ProString &flag)
{
    const ZString text = flag.toZString();
    if (text.startsWith(ZLatin1String("-l")))
        return ProString(escapeFilePath(text.mid(2) + ZLatin1String(".lib")));
    if (text.startsWith(ZLatin1String("-L"))) {
        return ProString(ZString(ZLatin1String("/LIBPATH:"))
            + escapeFilePath(Option::fixPathString(text.mid(2), cleanTargetForm)));
    }
    return ProString(escapeFlag(Option::fixPathString(text, cleanTargetForm)));
}

ProString Win32MakefileGenerator::findLibrary(const ZList<DepFileName> &dirs,
    LibrarySearchIndex &index, const ZString &name, const ProStringList &extensions,
    bool linkMetaFiles, const ProString &flag)
{
    ZString overrideName = ZString(ZLatin1String("VORN_")) + name.toUpper();
    overrideName += ZLatin1String("_VERSION_OVERRIDE");
    const ZString version = project->first(ProKey(overrideName)).toZString();
    // A directory's rank is its place in dirs.
    ZVector<int> ranks;
    index.searchOrder(linkMetaFiles ? name : ZString(), name + version, &ranks);
    ProString found;
    for (int rank : ranks) {
        if (libraryInDirectory(dirs.at(rank), name, version, extensions, linkMetaFiles, &found))
            return found;
    }
    // Not found: left as written, without a message.
    return flag;
}

bool Win32MakefileGenerator::libraryInDirectory(const DepFileName &dir, const ZString &name,
    const ZString &version, const ProStringList &extensions, bool linkMetaFiles, ProString *found)
{
    if (linkMetaFiles) {
        ZString candidate = dir.givenName() + Option::dirSeparator + name;
        if (readLibraryPrl(candidate)) {
            *found = ProString(candidate);
            return true;
        }
    }
    const ZString base = dir.local() + ZChar('/') + name + version;
    for (const ProString &extension : extensions) {
        const ZString suffix = ZChar('.') + extension.toZString();
        if (fileExists(base + suffix)) {
            *found = ProString(dir.givenName() + Option::dirSeparator + name + version + suffix);
            return true;
        }
    }
    return false;
}

bool Win32MakefileGenerator::resolveLibraries(bool linkMetaFiles, bool mergeFlags)
{
    ProStringList extensions = project->values(key(Var::VORN_LIB_EXTENSIONS));
    if (extensions.isEmpty())
        extensions = project->values(key(Var::VORN_EXTENSION_STATICLIB));

    // One list for both variables: the directories of VORN_LIBS are searched for
    // the libraries of VORN_LIBS_PRIVATE too.
    ZList<DepFileName> dirs;
    ZHash<ZString, bool> knownDirs;
    LibrarySearchIndex index(this, extensions.toZStringList(), linkMetaFiles);
    static const char *const variables[] = { Var::VORN_LIBS, Var::VORN_LIBS_PRIVATE };
    for (const char *variable : variables) {
        // A new list is built: removing and inserting in place would be quadratic
        // on long link lines. readLibraryPrl changes other variables, so the list
        // is stored back only at the end.
        const ProStringList input = project->values(key(variable));
        ProStringList flags;
        flags.reserve(input.size());
        for (const ProString &value : input) {
            ProString flag = value;
            ProString argument;
            const LibraryFlagKind kind = classifyLibFlag(value, &argument);
            if (kind == LibraryFlagKind::SearchPath) {
                // The "$(...)" of a found folder is part of its name.
                const DepFileName dir = scannedName(argument.toZString());
                if (knownDirs.contains(dir.givenName()))
                    continue;
                knownDirs.insert(dir.givenName(), true);
                index.addDirectory(
                    dirs.size(), dir.givenName() + Option::dirSeparator, dir.local());
                dirs.append(dir);
                flag = ProString(ZString(ZLatin1String("-L")) + dir.givenName());
            } else if (kind == LibraryFlagKind::Library) {
                flag = findLibrary(
                    dirs, index, argument.toZString(), extensions, linkMetaFiles, value);
            } else if (kind == LibraryFlagKind::File && linkMetaFiles) {
                const ZString file = value.toZString();
                if (!cachedFileInfo(file).isRelative()) {
                    ZString candidate = file;
                    if (readLibraryPrl(candidate))
                        flag = ProString(candidate);
                } else {
                    ZVector<int> ranks;
                    index.searchOrder(file, ZString(), &ranks);
                    for (int rank : ranks) {
                        const DepFileName &dir = dirs.at(rank);
                        ZString candidate = dir.givenName() + Option::dirSeparator + file;
                        if (readLibraryPrl(candidate)) {
                            flag = ProString(candidate);
                            break;
                        }
                    }
                }
            }
            flags.append(flag);

            // The libraries the library's meta file names follow it, unsearched.
            const ProKey currentPrlLibs = key(Var::VORN_CURRENT_PRL_LIBS);
            if (!project->isEmpty(currentPrlLibs)) {
                flags += project->values(currentPrlLibs);
                project->valuesRef(currentPrlLibs).clear();
            }
        }
        if (mergeFlags)
            flags = mergedFlags(flags);
        project->valuesRef(key(variable)) = flags;
    }
    return true;
}
