// The compile and link phases of the native target: "Compile Sources" with the
// build files of the compiled sources, the search for the libraries and
// frameworks the link flags name (each one found becomes a file reference and a
// build file, and its flag leaves the link line), the "Frameworks" group and the
// "Link Binary With Libraries" phase.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/listedprojectfiles.h"
#include "generators/projectvariables.h"
#include "messages.h"
#include "option.h"
#include "vornmetainfo.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zset.h"
#include "ztextstream.h"

// What the library search carries from one flag to the next and from VORN_LIBS to
// VORN_LIBS_PRIVATE: the directories searched and the references written.
struct ProjectBuilderMakefileGenerator::LibrarySearch
{
    // Kept in search order. It starts with VORN_PBX_LIBPATHS and grows with each -L flag and with
    // the folders of the libraries found.
    ProStringList libraryDirs;
    // Holds the project's folders and those of the -F flags. The two system folders are tried as
    // well but are not stored here.
    ProStringList frameworkDirs;
    // Keys of the file references, which become the children of the "Frameworks" group.
    ProStringList libraries;
    // Keys of the build files, which become the files of the link phase.
    ProStringList buildLibraries;
    // The same keys as in libraries, kept as a set to test whether a reference has been written;
    // an entry in one without the other would break the duplicate check.
    ZSet<ZString> writtenLibraries;
};

// Writes no phase at all when there are no objects. The phase key is appended to the shared list
// of build phases, so the order of the calls decides the order there: this one has to run before
// writeLinkPhase for compiling to stand ahead of linking.
void ProjectBuilderMakefileGenerator::writeCompileSourcesPhase(ZTextStream &t)
{
    const ProKey objectsKey = key(Var::VORN_PBX_OBJ);
    if (project->isEmpty(objectsKey))
        return;
    const ZString phaseKey = objectKey(ZString::fromLatin1("Compile Sources"));
    project->valuesRef(key(Var::VORN_PBX_BUILDPHASES)).append(ProString(phaseKey));
    t << "\t\t" << phaseKey << " = {\n";
    writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
    writeLine(
        t, 3, writeSetting(ZString::fromLatin1("files"), collectVarRefs(objectsKey), List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXSourcesBuildPhase", Bare));
    writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
    writeLine(t, 3, writeSetting("name", "Compile Sources"));
    t << "\t\t};\n";
}

// Walks the link flags from left to right, so a -L or -F flag serves the flags after it and not
// those before it. Flags whose file is found are taken out, and the other flags keep their order.
// The four lists stored at the end feed writeLinkPhase and writeBuildConfigurations, which
// therefore have to run later.
void ProjectBuilderMakefileGenerator::writeLibraryReferences(ZTextStream &t)
{
    // The lists are worked on as copies and stored at the end: recording a
    // build-setting reference may add a project variable, which must not move
    // lists that are being changed.
    LibrarySearch search;
    search.libraryDirs = project->values(key(Var::VORN_PBX_LIBPATHS));
    search.frameworkDirs = project->values(key(Var::VORN_FRAMEWORKPATH));
    search.libraries = project->values(key(Var::VORN_PBX_LIBRARIES));
    search.buildLibraries = project->values(key(Var::VORN_PBX_BUILD_LIBRARIES));
    for (const ProString &library : search.libraries)
        search.writtenLibraries.insert(library.toZString());

    // The search state lives outside this loop, so folders named in VORN_LIBS also serve
    // VORN_LIBS_PRIVATE, but not the other way round.
    for (const char *variable : { Var::VORN_LIBS, Var::VORN_LIBS_PRIVATE }) {
        ProStringList flags = project->values(key(variable));
        int index = 0;
        // The index moves on only when the flag stays, because a removal shifts the next flag into
        // the same position.
        while (index < flags.size()) {
            const ZString flag = flags.at(index).toZString();
            ZString library;
            ZString name;
            bool remove = false;
            if (flag.startsWith(ZLatin1String("-L"))) {
                // The flag itself stays in the list. "-L/opt/lib" adds "/opt/lib" behind the
                // folders known so far, which therefore take precedence.
                search.libraryDirs.append(ProString(collectVarRefs(flag.mid(2))));
            } else if (flag.startsWith(ZLatin1String("-l"))) {
                name = flag.mid(2);
                remove = findLinkedLibrary(search, flag, &library, &name);
                if (!remove)
                    warnProjectOnce(WarnLogic, ListedProjectFiles::projectFileOf(project),
                        "Library '%s' (%s) was not found in the library search paths; it is "
                        "left on the link line.",
                        name.toLatin1().constData(), flag.toLatin1().constData());
            } else if (flag.startsWith(ZLatin1String("-F"))) {
                ZString directory;
                // The folder may be joined to the flag or be the next element. In the second case
                // the index steps onto the folder here and past it at the end of the pass, so both
                // elements stay in the list.
                if (flag.size() == 2) {
                    // A lone "-F" at the end has no directory to read.
                    if (index + 1 >= flags.size())
                        break;
                    directory = flags.at(++index).toZString();
                } else {
                    directory = flag.mid(2);
                }
                if (!directory.isEmpty())
                    search.frameworkDirs.append(ProString(collectVarRefs(directory)));
            } else if (flag == ZLatin1String("-framework")) {
                // With no name after the flag the walk over this list ends; the flag is kept, and
                // the list is still stored below.
                if (index + 1 >= flags.size())
                    break;
                const ZString framework = flags.at(index + 1).toZString();
                // A copy, so that the system folders, tried last, do not end up in
                // FRAMEWORK_SEARCH_PATHS.
                ProStringList candidates = search.frameworkDirs;
                candidates << ProString("/System/Library/Frameworks/")
                           << ProString("/Library/Frameworks/");
                for (const ProString &candidate : candidates) {
                    const ZString directory = candidate.toZString();
                    if (fileExists(directory + ZDir::separator() + framework
                            + ZLatin1String(".framework"))) {
                        library = directory + Option::dirSeparator + framework
                            + ZLatin1String(".framework");
                        // The argument takes the flag's place and goes next.
                        flags.removeAt(index);
                        // Two elements go in two steps: from "-framework", "Foo", "-lz" the
                        // removal above leaves "Foo", "-lz", and the common removal at the end of
                        // the pass leaves "-lz" at the same index.
                        remove = true;
                        break;
                    }
                }
                if (!remove)
                    warnProjectOnce(WarnLogic, ListedProjectFiles::projectFileOf(project),
                        "Framework '%s' was not found in the framework search paths; it is "
                        "left on the link line.",
                        framework.toLatin1().constData());
            } else if (!flag.startsWith(ZChar('-'))) {
                // A plain path to an existing file is linked like a found library. The name stays
                // empty here, so writeFoundLibrary takes it from the file name.
                if (fileExists(flag)) {
                    library = flag;
                    remove = true;
                }
            }

            if (!library.isEmpty())
                writeFoundLibrary(t, search, library, name);
            if (remove)
                flags.removeAt(index);
            else
                ++index;
        }
        // writeBuildConfigurations turns what is left into OTHER_LDFLAGS. A found library whose
        // flag stayed here would be linked a second time through the link phase.
        project->valuesRef(key(variable)) = flags;
    }

    project->valuesRef(key(Var::VORN_PBX_LIBPATHS)) = search.libraryDirs;
    project->valuesRef(key(Var::VORN_FRAMEWORKPATH)) = search.frameworkDirs;
    project->valuesRef(key(Var::VORN_PBX_LIBRARIES)) = search.libraries;
    project->valuesRef(key(Var::VORN_PBX_BUILD_LIBRARIES)) = search.buildLibraries;
}

// On entry name holds the text after "-l", and it may come back without its suffix. The library
// path is set only when something is found, so the caller can test it for being empty.
bool ProjectBuilderMakefileGenerator::findLinkedLibrary(
    const LibrarySearch &search, const ZString &flag, ZString *library, ZString *name)
{
    // Built once, before the loop: applyLibrarySuffixSetting may shorten the name while later
    // folders are still to be searched under the original one.
    const ZString stem = ZLatin1String("lib") + *name;
    const bool linkPrl = configActive("link_prl");
    bool found = false;
    // Every directory is visited: with link_prl a meta file further on replaces a
    // library found before; otherwise the first plain library file wins.
    for (const ProString &directoryValue : search.libraryDirs) {
        const ZString directory = directoryValue.toZString();
        if (linkPrl) {
            const ZString metaFile = VornMetaInfo::findLibraryInfoFile(
                Option::fixPathString(directory + Option::dirSeparator + stem,
                    Option::FixPathExpandEnvVars | Option::FixPathClean
                        | Option::FixPathToNormalSeparators));
            if (!metaFile.isEmpty()) {
                VornMetaInfo info(project);
                const ProKey targetKey = key(Var::VORN_PRL_TARGET);
                // A meta file that cannot be read or names no target does not end the search; the
                // plain library files of the same folder are tried next.
                if (info.readLibrary(metaFile) && !info.isEmpty(targetKey)) {
                    *library = directory + Option::dirSeparator + info.first(targetKey).toZString();
                    debugMessage(1, "pbuilder: Found library (%s) via PRL %s (%s)",
                        flag.toLatin1().constData(), metaFile.toLatin1().constData(),
                        library->toLatin1().constData());
                    found = true;
                    if (configActive("xcode_dynamic_library_suffix"))
                        applyLibrarySuffixSetting(library, name);
                }
            }
        }
        // Also true for a library from an earlier folder. With link_prl active, a plain
        // "/a/libfoo.dylib" still gives way to a meta file for libfoo in "/b", while a second
        // plain file in "/b" is not considered.
        if (found)
            continue;
        // The order prefers a dynamic library to an archive within one folder. The folder counts
        // first, though: "libfoo.a" in the first folder wins over "libfoo.dylib" in the second.
        for (const char *extension : { ".dylib", ".so", ".a" }) {
            const ZString candidate
                = directory + Option::dirSeparator + stem + ZLatin1String(extension);
            if (fileExists(candidate)) {
                *library = candidate;
                found = true;
                debugMessage(1, "pbuilder: Found library (%s) via %s", flag.toLatin1().constData(),
                    library->toLatin1().constData());
                break;
            }
        }
    }
    return found;
}

// Puts a build setting reference into the library's file name, so that Xcode chooses the variant
// at build time. With no suffix the reference is inserted behind the name; otherwise it replaces
// the suffix, which is also cut from the name. Both arguments stay as they are when no setting is
// named or the expected text is not in the file name.
void ProjectBuilderMakefileGenerator::applyLibrarySuffixSetting(ZString *library, ZString *name)
{
    const ZString setting = project->first(key(Var::VORN_XCODE_LIBRARY_SUFFIX_SETTING)).toZString();
    if (setting.isEmpty())
        return;
    const ZString suffix = project->first(key(Var::VORN_XCODE_LIBRARY_SUFFIX)).toZString();
    const ZString reference = ZLatin1String("$(") + setting + ZLatin1String(")");
    // Only the library's own file name takes the setting: the folders above it may
    // hold the name or the suffix too ("/src/libbar-1.2/libbar.dylib").
    const int fileStart = library->lastIndexOf(Option::dirSeparator) + 1;
    if (suffix.isEmpty()) {
        const ZString fileName = library->mid(fileStart);
        // Skipping the prefix keeps a short name from matching inside it: for "libb.dylib" and the
        // name "b" the match is at 3, not at 2.
        const int from = fileName.startsWith(ZLatin1String("lib")) ? 3 : 0;
        const int at = fileName.indexOf(*name, from);
        // With the setting SFX, "/l/libbar.dylib" has its file name at 3 and "bar" at 3 within
        // that, so the reference goes in at 9 and gives "/l/libbar$(SFX).dylib".
        if (at != -1)
            library->insert(fileStart + at + name->size(), reference);
        return;
    }
    // The suffix has to stand directly before a dot, and the last such place counts. With
    // "_debug", "/l/libbar_debug.dylib" becomes "/l/libbar$(SFX).dylib" and the name "bar_debug"
    // becomes "bar".
    int position = library->lastIndexOf(suffix + ZLatin1String("."));
    if (position < fileStart)
        position = -1;
    if (position == -1) {
        warnMessage(WarnLogic, "Failed to find expected suffix '%s' for library '%s'.",
            suffix.toLatin1().constData(), library->toLatin1().constData());
        return;
    }
    library->replace(position, suffix.size(), reference);
    if (name->endsWith(suffix))
        name->chop(suffix.size());
}

// Takes library and name by value, since both are rewritten here. A library already written adds
// nothing, yet the caller still removes its flag, so naming a library twice leaves one reference
// and no flag.
void ProjectBuilderMakefileGenerator::writeFoundLibrary(
    ZTextStream &t, LibrarySearch &search, ZString library, ZString name)
{
    const ZString &separator = Option::dirSeparator;
    const int slash = library.lastIndexOf(separator);
    if (slash != -1) {
        if (name.isEmpty())
            name = library.mid(slash + separator.size());
        const ZString parent = library.left(slash);
        if (!parent.isEmpty()) {
            // Made absolute before the comparison, so that one folder reached through different
            // relative paths is not added again.
            const ProString directory(ZFileInfo(parent).absoluteFilePath());
            if (!search.libraryDirs.contains(directory))
                search.libraryDirs.append(directory);
        }
    }
    // The key below is made from this absolute path, so two flags that lead to the same path share
    // one key and the second is recognised as a duplicate.
    library = fixifyPath(library, FixifyFromBuildDir | FixifyAbsolute, true);

    const ZString fileKey = objectKey(library);
    if (search.writtenLibraries.contains(fileKey))
        return;
    search.writtenLibraries.insert(fileKey);

    t << "\t\t" << fileKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("name"), ProString(name)));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("path"), ProString(library)));
    writeLine(t, 3, writeSetting("refType", ZDir::isRelativePath(library) ? "4" : "0", Bare));
    writeLine(t, 3, writeSetting("sourceTree", "<absolute>"));
    if (library.endsWith(ZLatin1String(".framework")))
        writeLine(t, 3, writeSetting("lastKnownFileType", "wrapper.framework"));
    t << "\t\t};\n";
    search.libraries.append(ProString(fileKey));

    // The ending gives the build file a key different from that of the file reference it points
    // to, although both come from the same path.
    const ZString buildKey = objectKey(library + ZLatin1String(".BUILDABLE"));
    t << "\t\t" << buildKey << " = {\n";
    writeLine(t, 3, writeSetting(ZString::fromLatin1("fileRef"), ProString(fileKey)));
    writeLine(t, 3, writeSetting("isa", "PBXBuildFile", Bare));
    t << "\t\t\tsettings = {\n";
    t << "\t\t\t};\n";
    t << "\t\t};\n";
    search.buildLibraries.append(ProString(buildKey));
}

// Reads the lists that writeLibraryReferences stores, so it has to run after it. Without libraries
// the group is left out, but the phase is still written, with an empty file list.
void ProjectBuilderMakefileGenerator::writeLinkPhase(ZTextStream &t)
{
    const ProKey librariesKey = key(Var::VORN_PBX_LIBRARIES);
    if (!project->isEmpty(librariesKey)) {
        const ZString groupKey = objectKey(ZString::fromLatin1("Frameworks"));
        // Recorded so that the group can be placed in the project's group tree; the object written
        // here does not name its parent.
        project->valuesRef(key(Var::VORN_PBX_GROUPS)).append(ProString(groupKey));
        t << "\t\t" << groupKey << " = {\n";
        writeLine(t, 3,
            writeSetting(ZString::fromLatin1("children"), project->values(librariesKey), List, 4));
        writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
        writeLine(t, 3, writeSetting("name", "Frameworks"));
        writeLine(t, 3, writeSetting("sourceTree", "<group>"));
        t << "\t\t};\n";
    }

    const ZString phaseKey = objectKey(ZString::fromLatin1("Link Binary With Libraries"));
    project->valuesRef(key(Var::VORN_PBX_BUILDPHASES)).append(ProString(phaseKey));
    t << "\t\t" << phaseKey << " = {\n";
    writeLine(t, 3, writeSetting("buildActionMask", "2147483647", Bare));
    writeLine(t, 3,
        writeSetting(ZString::fromLatin1("files"),
            project->values(key(Var::VORN_PBX_BUILD_LIBRARIES)), List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXFrameworksBuildPhase", Bare));
    writeLine(t, 3, writeSetting("runOnlyForDeploymentPostprocessing", "0", Bare));
    writeLine(t, 3, writeSetting("name", "Link Binary With Libraries"));
    t << "\t\t};\n";
}
