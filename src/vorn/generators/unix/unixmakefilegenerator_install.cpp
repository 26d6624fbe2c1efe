// The install and uninstall commands of the built target of a Unix makefile: the
// target file or bundle, extra files of the install set, stripping or re-linking,
// the link names of a versioned shared library and the library's meta files.
//
// Commands are joined by "\n\t", one per recipe line of the caller's rule. The
// uninstall commands travel as values of the set's ".uninstall" variable, with a
// value holding "\n\t" alone between two commands. The commands that put a file
// in place fail the install when they fail; removals, strip and the run-path fix
// ignore failure. A folder made for a meta file (pkgconfig below the library's
// folder) is removed by uninstall once it is empty.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zfileinfo.h"
#include "zset.h"

#include <algorithm>

namespace {

// The shell expression of the directory that holds the path (a command word).
// In backquotes the shell would drop the backslash of an escaped "$".
ZString directoryOf(const ZString &path)
{
    return latin1("\"$$(dirname ") + path + latin1(")\"");
}

} // namespace

ZString UnixMakefileGenerator::defaultInstallCommands(const ZString &installSet)
{
    if (installSet != ZLatin1String("target"))
        return ZString();
    const ProString templateName = project->first(key(Var::TEMPLATE));
    if (templateName == "subdirs")
        return ZString();

    const bool aux = templateName == "aux";
    const bool library = templateName == "lib";
    const bool staticLibrary = library && configActive("staticlib");
    const ZString &separator = Option::dirSeparator;
    const ProKey uninstallKey = key(installSet, Var::Member::uninstall);

    ZString text;
    // Before a block of commands: a new recipe line unless it is the first.
    const auto separate = [&text] {
        if (!text.isEmpty())
            text += latin1("\n\t");
    };
    const auto addUninstall = [&](const ZString &command) {
        ProStringList &uninstall = project->valuesRef(uninstallKey);
        if (!uninstall.isEmpty())
            uninstall.append(ProString("\n\t"));
        uninstall.append(ProString(command));
    };
    // The destination directory, below the install root.
    const ZString destinationDir = [&] {
        ZString dir = fixifyPath(
            project->first(key(installSet, Var::Member::path)).toZString(), FixifyAbsolute, true);
        if (!dir.endsWith(separator))
            dir += separator;
        return dir;
    }();
    // Where a file of the destination directory goes, below the root
    // (rootedCommandWord makes that path with the root one command word).
    const auto installed = [&](const ZString &file) {
        return fixifyPath(destinationDir + file, FixifyAbsolute, true);
    };
    const auto fixed
        = [](const ZString &path) { return Option::fixPathString(path, cleanTargetForm); };

    ZString outputDir = project->first(key(Var::DESTDIR)).toZString();
    if (!outputDir.isEmpty() && !outputDir.endsWith(separator))
        outputDir += separator;

    enum BundleKind { NoBundle, SolidBundle, SlicedBundle };
    BundleKind bundle = NoBundle;
    if (!project->isEmpty(key(Var::VORN_BUNDLE)))
        bundle = configActive("sliced_bundle") ? SlicedBundle : SolidBundle;

    ZString target = latin1("$(TARGET)");
    if (bundle != NoBundle)
        target = project->first(key(Var::VORN_BUNDLE)).toZString();
    else if (templateName == "app")
        target = latin1("$(VORN_TARGET)");

    // A shared library is installed with its link names.
    ZStringList links;
    if (library && bundle == NoBundle && !configActive("staticlib") && !configActive("plugin")
        && !configActive("unversioned_libname")) {
        links << latin1("$(TARGET0)");
        if (project->isEmpty(key(Var::VORN_HPUX_SHLIB)))
            links << latin1("$(TARGET1)") << latin1("$(TARGET2)");
    }

    // Extra files of the set go into the destination directory by their names.
    const ProStringList extraFiles = project->valuesRef(key(installSet, Var::Member::targets));
    for (const ProString &value : extraFiles) {
        const ZString file = value.toZString();
        const ZString destination
            = rootedCommandWord(destinationDir + file.section(ZChar('/'), -1));
        separate();
        text += latin1("$(ZINSTALL) ") + escapeFilePath(fixed(file)) + ZChar(' ') + destination;
        addUninstall(latin1("-$(DEL_FILE) ") + destination);
    }

    ZString source = outputDir.isEmpty() ? target : fixed(outputDir + target);
    const ZString plainDestination = installed(target);
    if (!aux)
        claimInstalledFile(installed(installedTargetName()));
    const ZString escapedPlainDestination = rootedCommandWord(plainDestination);
    ZString destination = plainDestination;

    if (bundle != NoBundle) {
        // The file inside the bundle that is copied, stripped or re-linked.
        ZString inside;
        if (!library) {
            inside = ZChar('/') + project->first(key(Var::VORN_BUNDLE_LOCATION)).toZString()
                + latin1("/$(VORN_TARGET)");
        } else {
            if (!configActive("shallow_bundle"))
                inside = latin1("/Versions/")
                    + project->first(key(Var::VORN_FRAMEWORK_VERSION)).toZString();
            inside += latin1("/$(TARGET)");
        }
        destination += inside;
        if (bundle == SolidBundle) {
            // The trailing line break leaves an empty recipe line before the copy.
            separate();
            text += latin1("$(DEL_FILE) -r ") + escapedPlainDestination + latin1("\n\t");
        } else {
            source += inside;
        }
    }
    // The folders a sliced bundle's install makes, the files' own and those
    // between them and the destination directory.
    ZStringList bundleFolders;
    ZSet<ZString> knownFolders;
    const auto addBundleFolders = [&](const ZString &file) {
        ZString folder = file;
        for (int cut = folder.lastIndexOf(separator); cut != -1;
             cut = folder.lastIndexOf(separator)) {
            folder.truncate(cut);
            if (folder.size() < destinationDir.size() || knownFolders.contains(folder))
                break;
            knownFolders.insert(folder);
            bundleFolders.append(folder);
        }
    };
    if (bundle == SlicedBundle)
        addBundleFolders(destination);
    source = escapeFilePath(source);
    destination = rootedCommandWord(destination);

    ZString copy;
    if (bundle == SolidBundle) {
        copy = latin1("$(ZINSTALL) ") + source + ZChar(' ') + escapedPlainDestination;
    } else if (staticLibrary) {
        copy = latin1("$(ZINSTALL) ") + source + ZChar(' ') + destination;
    } else if (!aux) {
        if (bundle == SlicedBundle) {
            separate();
            text += makeDirCommand(directoryOf(destination), false);
        }
        copy = latin1("$(ZINSTALL_PROGRAM) ") + source + ZChar(' ') + destination;
    }

    const bool fixRunPath = library && !configActive("staticlib")
        && project->valuesRef(key(installSet, Var::Member::CONFIG)).contains("fix_rpath");
    if (fixRunPath) {
        if (!text.isEmpty())
            text += latin1("\n\t");
        if (!project->isEmpty(key(Var::VORN_FIX_RPATH))) {
            text += copy + latin1("\n\t-") + variableLine(key(Var::VORN_FIX_RPATH)) + ZChar(' ')
                + destination + ZChar(' ') + destination;
        } else if (!project->isEmpty(key(Var::VORN_LFLAGS_RPATH))) {
            // Linked again with the run path of the destination directory.
            text += latin1("$(LINK) $(LFLAGS) ") + variableLine(key(Var::VORN_LFLAGS_RPATH))
                + escapeFilePath(destinationDir) + latin1(" -o ") + destination
                + latin1(" $(OBJECTS) $(LIBS) $(OBJCOMP)");
        } else {
            text += copy;
        }
    } else if (!copy.isEmpty()) {
        separate();
        text += copy;
    }

    if (!aux) {
        if (staticLibrary) {
            if (!project->isEmpty(key(Var::VORN_RANLIB)))
                text += latin1("\n\t$(RANLIB) ") + destination;
        } else if (!configActive("debug_info") && !configActive("nostrip")
            && !project->isEmpty(key(Var::VORN_STRIP))) {
            text += latin1("\n\t-$(STRIP)");
            if (library && !project->isEmpty(key(Var::VORN_STRIPFLAGS_LIB)))
                text += ZChar(' ') + variableLine(key(Var::VORN_STRIPFLAGS_LIB));
            else if (templateName == "app" && !project->isEmpty(key(Var::VORN_STRIPFLAGS_APP)))
                text += ZChar(' ') + variableLine(key(Var::VORN_STRIPFLAGS_APP));
            text += ZChar(' ') + destination;
        }
    }

    // The target's own uninstall command; for aux the separator stands alone.
    {
        ProStringList &uninstall = project->valuesRef(uninstallKey);
        if (!uninstall.isEmpty())
            uninstall.append(ProString("\n\t"));
        if (bundle == SolidBundle)
            uninstall.append(ProString(latin1("-$(DEL_FILE) -r ") + escapedPlainDestination));
        else if (!aux)
            uninstall.append(ProString(latin1("-$(DEL_FILE) ") + destination));
    }

    if (bundle == SlicedBundle) {
        // The files the makefile copied into the bundle, below the bundle's
        // place in the output directory.
        const int outputDirLength = project->first(key(Var::DESTDIR)).size();
        const ProStringList bundled = project->valuesRef(key(Var::VORN_BUNDLED_FILES));
        for (const ProString &value : bundled) {
            const ZString file = value.toZString();
            const ZString installedPath = installed(file.mid(outputDirLength));
            const ZString installedFile = rootedCommandWord(installedPath);
            separate();
            text += makeDirCommand(directoryOf(installedFile), false) + latin1("\n\t")
                + latin1("-$(DEL_FILE) ") + installedFile + latin1("\n\t") + latin1("$(ZINSTALL) ")
                + escapeFilePath(file) + ZChar(' ') + installedFile;
            addUninstall(latin1("-$(DEL_FILE) ") + installedFile);
            addBundleFolders(installedPath);
        }
        // Deepest first: a folder goes after every folder below it.
        std::stable_sort(bundleFolders.begin(), bundleFolders.end(),
            [](const ZString &a, const ZString &b) { return a.size() > b.size(); });
        for (const ZString &folder : bundleFolders)
            addUninstall(removeEmptyFolderCommand(folder));
    }

    if (targetMode != TargetWindows) {
        for (const ZString &link : links) {
            ZString name = fixed(outputDir + link);
            const int lastSeparator = name.lastIndexOf(separator);
            if (lastSeparator != -1)
                name = name.mid(lastSeparator + separator.size());
            const ZString installedLink = rootedCommandWord(installed(name));
            text += latin1("\n\t$(SYMLINK) $(TARGET) ") + installedLink;
            addUninstall(latin1("-$(DEL_FILE) ") + installedLink);
        }
    }

    if (library) {
        enum MetaKind { Prl, Libtool, PkgConfig };
        static const struct
        {
            MetaKind kind;
            const char *record; // the file as written, relative to the output directory
            const char *replaceRules;
        } metaFiles[] = {
            { Prl, Var::VORN_INTERNAL_PRL_FILE, Var::VORN_PRL_INSTALL_REPLACE },
            { Libtool, Var::VORN_INTERNAL_LIBTOOL_FILE, Var::VORN_LIBTOOL_INSTALL_REPLACE },
            { PkgConfig, Var::VORN_INTERNAL_PKGCONFIG_FILE, Var::VORN_PKGCONFIG_INSTALL_REPLACE },
        };
        for (const auto &meta : metaFiles) {
            // Only a meta file that was written is installed, from where it was
            // written.
            const ZString metaSource = project->first(key(meta.record)).toZString();
            if (metaSource.isEmpty())
                continue;
            ZString name;
            switch (meta.kind) {
            case Prl:
                if (!configActive("no_install_prl"))
                    name = prlFilePath(false);
                break;
            case Libtool:
                name = libtoolFilePath(false);
                break;
            case PkgConfig:
                name = pkgConfigFilePath(false);
                break;
            }
            if (name.isEmpty())
                continue;
            const ZString metaDestination = installed(name);
            addUninstall(latin1("-$(DEL_FILE) ") + rootedCommandWord(metaDestination));
            const ZString metaDir = cachedFileInfo(metaDestination).path();
            for (const ZString &command : madeFolderRemovals(metaDir, destinationDir))
                addUninstall(command);
            if (!metaDir.isEmpty()) {
                separate();
                text += makeDirCommand(rootedCommandWord(Option::fixPathString(
                                           metaDir, Option::FixPathToTargetSeparators)),
                    false);
            }
            separate();
            text += installMetaFileCommand(ProKey(meta.replaceRules), metaSource, metaDestination);
        }
    }
    return text;
}
