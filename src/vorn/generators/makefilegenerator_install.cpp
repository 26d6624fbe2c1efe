// Install rules: "install_<set>" and "uninstall_<set>" for every value of
// INSTALLS, the aggregate "install" and "uninstall" targets, and the command that
// installs one library meta file, rewriting its build paths with sed on the way.
//
// Every path a command writes to lies below the generator's install root, so that
// "make install INSTALL_ROOT=<dir>" stages the tree and "make uninstall" with the
// same root removes exactly what was staged. The root's value reaches the shell
// as part of one word whatever it holds (rootedCommandWord).
//
// Uninstall removes a file by its name, and never a folder's contents by the
// folder's name: a folder, a pattern installed when make runs and a name that did
// not exist when the makefile was written are removed by the install tool, which
// lists the source as the copy does and removes only those names below the
// destination, then the folders of the copy that are left empty. The folders the
// install rule made go last, each only when it is empty. A file of the user's in
// or beside a destination stays.
//
// A command that installs a file fails the install when it fails; the commands
// that remove and the strip command ignore failure, and a folder that still holds
// something is no failure.
#include "generators/makefilegenerator.h"

#include "generators/projectvariables.h"
#include "messages.h"
#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zdir.h"
#include "zset.h"
#include "ztextstream.h"

namespace {

bool windowsSeparator()
{
    return Option::dirSeparator == ZLatin1String("\\");
}

// sed takes a backslash as the escape of the next one, and the Windows shell
// passes the pair through: "/" becomes four backslashes, which match one in the
// file.
ZString sedEscape(const ZString &text)
{
    ZString escaped = text;
    escaped.replace(ZChar('/'), latin1("\\\\\\\\"));
    return escaped;
}

// Whether a name of an install set is a pattern: it holds a wildcard of the
// listing that matches install patterns.
bool isInstallPattern(const ZString &name)
{
    return name.indexOf(ZChar('*')) != -1 || name.indexOf(ZChar('?')) != -1
        || name.indexOf(ZChar('[')) != -1;
}

} // namespace

ZString MakefileGenerator::installRootPath(const ZString &root, const ZString &path)
{
    ZString rooted = path;
    if (rooted.size() > 2 && rooted.at(1) == ZChar(':'))
        rooted.insert(2, root);
    else
        rooted.prepend(root);
    while (rooted.endsWith(ZChar('\\')))
        rooted.chop(1);
    return rooted;
}

ZString MakefileGenerator::rootedCommandWord(const ZString &path, bool pattern) const
{
    const auto escaped = [&](const ZString &text) {
        return pattern ? escapePatternPath(text) : escapeFilePath(text);
    };
    const ZString root = installRoot();
    if (commandShell() == MakeQuoting::WindowsShell) {
        // The interpreter takes what stands in double quotes as it is: the root
        // goes inside the quotes of the path, and a plain path gets quotes.
        const ZString word = escaped(installRootPath(root, path));
        if (word.size() >= 2 && word.startsWith(ZChar('"')) && word.endsWith(ZChar('"')))
            return word;
        return ZChar('"') + word + ZChar('"');
    }
    // The root's value in single quotes, inside which the shell reads every
    // character as itself; make writes each quote of the value as '\''.
    const ZString rootWord = latin1("'$(subst ','\\'',") + root + latin1(")'");
    if (path.size() > 2 && path.at(1) == ZChar(':'))
        return escaped(path.left(2)) + rootWord + escaped(path.mid(2));
    return rootWord + escaped(path);
}

ZString MakefileGenerator::removeEmptyFolderCommand(const ZString &folder) const
{
    return latin1("-$(ZINSTALL) -remove-empty ") + rootedCommandWord(folder);
}

ZStringList MakefileGenerator::madeFolderRemovals(
    const ZString &folder, const ZString &destination) const
{
    const ZString &separator = Option::dirSeparator;
    ZStringList commands;
    ZString current = folder;
    while (current.size() > separator.size() && current.endsWith(separator))
        current.chop(separator.size());
    const ZString base = destination.endsWith(separator) ? destination : destination + separator;
    if (current.isEmpty() || current + separator == base)
        return commands;
    if (!current.startsWith(base)) {
        commands.append(removeEmptyFolderCommand(current));
        return commands;
    }
    while (current.size() >= base.size()) {
        commands.append(removeEmptyFolderCommand(current));
        current = current.left(current.lastIndexOf(separator));
    }
    return commands;
}

void MakefileGenerator::writeInstallRules(ZTextStream &t, bool noBuild)
{
    const ZString &separator = Option::dirSeparator;
    const bool buildAll = configActive("build_all");
    const bool strippable = !configActive("debug_info") && !configActive("nostrip");
    const ProKey stripKey = key(Var::VORN_STRIP);

    ZString allInstalls;
    ZString allUninstalls;
    // Both sets are shared by all install sets: a directory is made and removed
    // once per makefile. Both go by the full destination directory, so two sets
    // with the same sub-directory below different destinations each get theirs.
    ZSet<ZString> createdDirectories;
    ZSet<ZString> removedDirectories;

    const ProStringList installs = project->values(key(Var::INSTALLS));
    for (const ProString &set : installs) {
        const ZString setName = set.toZString();
        const ProStringList &flags = project->valuesRef(key(set, Var::Member::CONFIG));
        const bool noPath = flags.contains(ProString("no_path"));
        const bool dummyInstall = flags.contains(ProString("dummy_install"));
        const bool executable = flags.contains(ProString("executable"));
        const ProStringList &paths = project->valuesRef(key(set, Var::Member::path));

        if (!noPath && !dummyInstall && paths.isEmpty()) {
            warnMessage(WarnLogic, "%s is not defined: install target not created\n",
                (setName + latin1(Var::Member::path)).toLatin1().constData());
            continue;
        }

        ZString destination;
        if (!noPath && !dummyInstall) {
            destination = fixifyPath(paths.first().toZString(), FixifyAbsolute, false);
            if (!destination.endsWith(separator))
                destination += separator;
        }
        // Where a path below the destination lies, before the root goes in front.
        // Without a destination the files go straight below the root; the path is
        // never made absolute against the project's directory, where it would name
        // the project's own files (which uninstall and strip would then touch).
        // The path is in target separators already: it is seen with "/", so that
        // a backslash path is not taken for a relative one on this machine.
        auto located = [&](const ZString &below) -> ZString {
            if (!destination.isEmpty())
                return fixifyPath(Option::fixPathString(below, Option::FixPathToNormalSeparators),
                    FixifyAbsolute, false);
            return below.startsWith(separator) ? below : separator + below;
        };
        // The command that makes a directory below the root.
        auto makeRootedDir = [&](const ZString &dir) {
            return makeDirCommand(
                rootedCommandWord(Option::fixPathString(dir, Option::FixPathToTargetSeparators)),
                false);
        };
        // The uninstall commands of one installed name: a file by its name; what
        // the copy of a folder, or of a name not known yet, put there through the
        // install tool, which removes only what the source lists.
        auto removeFile = [&](const ZString &installed) {
            return latin1("-$(DEL_FILE) ") + rootedCommandWord(installed);
        };
        auto removeCopy = [&](const ZString &source, const ZString &installed) {
            return latin1("-$(ZINSTALL) -remove ") + escapeFilePath(source) + ZChar(' ')
                + rootedCommandWord(installed);
        };

        ZStringList installCommands;
        ZStringList uninstallCommands;

        ProStringList commands = project->valuesRef(key(set, Var::Member::extra));
        if (commands.isEmpty())
            commands = project->valuesRef(key(set, Var::Member::commands));
        const bool hasCommands = !commands.isEmpty();
        if (hasCommands)
            installCommands.append(commands.join(ZChar(' ')));

        const ZStringList files = fixifyPaths(
            searchVpath(project->valuesRef(key(set, Var::Member::files)), VpathNoFixify, ZString())
                .toZStringList(),
            FixifyAbsolute, true);

        ZString installText;
        if (files.isEmpty()) {
            installText = hasCommands ? installCommands.join(latin1("\n\t"))
                                      : defaultInstallCommands(setName);
        } else {
            ZString base = project->first(key(set, Var::Member::base)).toZString();
            if (!base.isEmpty()) {
                base = Option::fixPathString(
                    base, Option::FixPathClean | Option::FixPathToTargetSeparators);
                if (!base.endsWith(separator))
                    base += separator;
            }
            const ZString targetPath = fixifyPath(variableLine(key(Var::TARGET)), FixifyAbsolute);

            // The strip command of an installed executable file.
            auto addStrip = [&](const ZFileInfo &info, const ZString &installed) {
                if (strippable && !info.isDir() && info.isExecutable()
                    && !project->isEmpty(stripKey)) {
                    installCommands.append(ZChar('-') + variableLine(stripKey) + ZChar(' ')
                        + rootedCommandWord(located(installed)));
                }
            };

            for (const ZString &file : files) {
                const ZString wild = Option::fixPathString(file, Option::FixPathToTargetSeparators);
                ZString directory = currentDirectory();
                ZString fileName = wild;
                const int cut = separator.isEmpty() ? -1 : wild.lastIndexOf(separator);
                if (cut != -1) {
                    directory = wild.left(cut + separator.size());
                    fileName = wild.mid(cut + separator.size());
                }
                if (!directory.endsWith(separator))
                    directory += separator;

                ZString destinationDir = destination;
                if (!base.isEmpty()) {
                    if (directory.startsWith(base)) {
                        const ZString sub = directory.mid(base.size());
                        destinationDir += sub;
                        if (!sub.isEmpty()) {
                            if (!createdDirectories.contains(destinationDir)) {
                                createdDirectories.insert(destinationDir);
                                ZString made = located(destinationDir);
                                made.chop(1);
                                installCommands.append(makeRootedDir(made));
                            }
                            // Shallowest first, so the reversed uninstall rule
                            // removes the deepest directory first.
                            const ZChar separatorChar = separator.at(0);
                            for (int i = destination.size(); i < destinationDir.size(); ++i) {
                                if (destinationDir.at(i) != separatorChar)
                                    continue;
                                const ZString prefix = destinationDir.left(i);
                                if (removedDirectories.contains(prefix))
                                    continue;
                                removedDirectories.insert(prefix);
                                uninstallCommands.append(removeEmptyFolderCommand(located(prefix)));
                            }
                        }
                    } else {
                        warnMessage(WarnLogic,
                            "File %s in install rule %s does not start with base %s",
                            wild.toLatin1().constData(), setName.toLatin1().constData(),
                            base.toLatin1().constData());
                    }
                }

                // The directory an installed name is put in, below the root.
                auto installDir = [&](bool absolute) {
                    ZString dir;
                    if (destination.isEmpty() || absolute)
                        dir = located(destinationDir);
                    else
                        dir = destinationDir;
                    while (dir.endsWith(ZChar('\\')))
                        dir.chop(1);
                    if (!dir.endsWith(separator))
                        dir += separator;
                    return dir;
                };

                const bool isTarget = wild == targetPath;
                if (isTarget || fileExists(wild)) {
                    const ZFileInfo info = cachedFileInfo(wild);
                    const ZString installed = installDir(false) + info.fileName();
                    const bool folder = !isTarget && info.isDir();
                    const bool program
                        = isTarget || (!folder && (info.isExecutable() || executable));
                    installCommands.append(latin1(program ? "$(ZINSTALL_PROGRAM) " : "$(ZINSTALL) ")
                        + escapeFilePath(wild) + ZChar(' ') + rootedCommandWord(installed));
                    addStrip(info, destinationDir + fileName);
                    const ZString removed = located(destinationDir + fileName);
                    uninstallCommands.append(
                        folder ? removeCopy(wild, removed) : removeFile(removed));
                    continue;
                }

                const ZStringList entries
                    = ZDir(Option::fixPathString(directory,
                               Option::FixPathExpandEnvVars | Option::FixPathClean
                                   | Option::FixPathToNormalSeparators))
                          .entryList(ZStringList(fileName),
                              ZDir::AllEntries | ZDir::NoDot | ZDir::NoDotDot);
                if (entries.isEmpty() && flags.contains(ProString("no_check_exist"))) {
                    const ZString command
                        = latin1(executable ? "$(ZINSTALL_PROGRAM) " : "$(ZINSTALL) ");
                    if (isInstallPattern(fileName)) {
                        // A pattern is matched when make runs, by the install
                        // tool: each match goes into the folder under its own
                        // name, and uninstall removes the names it matches then.
                        installCommands.append(command + latin1("-match ") + escapeFilePath(wild)
                            + ZChar(' ') + rootedCommandWord(installDir(false)));
                        uninstallCommands.append(latin1("-$(ZINSTALL) -remove -match ")
                            + escapeFilePath(wild) + ZChar(' ')
                            + rootedCommandWord(located(destinationDir)));
                    } else {
                        // A name made later: a file or a folder, which only make
                        // will know.
                        installCommands.append(command + escapePatternPath(wild) + ZChar(' ')
                            + rootedCommandWord(installDir(false) + fileName, true));
                        uninstallCommands.append(
                            removeCopy(wild, located(destinationDir + fileName)));
                    }
                }
                for (const ZString &entry : entries) {
                    const ZFileInfo info = cachedFileInfo(directory + entry);
                    const ZString removed = located(destinationDir + entry);
                    uninstallCommands.append(info.isDir() ? removeCopy(directory + entry, removed)
                                                          : removeFile(removed));
                    const ZString installed = installDir(true) + info.fileName();
                    const bool program = !info.isDir() && (info.isExecutable() || executable);
                    installCommands.append(latin1(program ? "$(ZINSTALL_PROGRAM) " : "$(ZINSTALL) ")
                        + escapeFilePath(directory + entry) + ZChar(' ')
                        + rootedCommandWord(installed));
                    addStrip(info, destinationDir + entry);
                }
            }
            installText = installCommands.join(latin1("\n\t"));
        }

        const ZString uninstallExtra
            = project->valuesRef(key(set, Var::Member::uninstall)).join(ZChar(' '));
        if (!uninstallExtra.isEmpty())
            uninstallCommands.append(uninstallExtra);

        if (installText.isEmpty() && !dummyInstall) {
            if (Option::debugLevel >= 1) {
                debugMessage(1, "no definition for install %s: install target not created",
                    setName.toLatin1().constData());
            }
            continue;
        }

        // The rule head, its dependencies and the directories it makes.
        t << "install_" << setName << ':';
        if (!noBuild && !flags.contains(ProString("no_build")))
            t << (buildAll ? " all" : " first");
        const ProStringList &depends = project->valuesRef(key(set, Var::Member::depends));
        for (const ProString &dependency : depends) {
            ZString target = variableLine(key(dependency, Var::Member::target));
            if (target.isEmpty())
                target = dependency.toZString();
            t << ' ' << escapeDependencyPath(target);
        }
        t << " FORCE\n\t";
        for (const ProString &path : paths)
            t << makeRootedDir(fixifyPath(path.toZString(), FixifyAbsolute, false)) << "\n\t";
        t << installText << endl << endl;

        if (!uninstallCommands.isEmpty()) {
            t << "uninstall_" << setName << ": FORCE";
            for (int i = uninstallCommands.size() - 1; i >= 0; --i)
                t << "\n\t" << uninstallCommands.at(i);
            // The folders the rule made, the destination last: each goes once
            // nothing is left in it.
            for (int i = paths.size() - 1; i >= 0; --i) {
                ZString path = fixifyPath(paths.at(i).toZString(), FixifyAbsolute, false);
                if (!path.endsWith(separator))
                    path += separator;
                if (path != destination)
                    t << "\n\t" << removeEmptyFolderCommand(path);
            }
            t << "\n\t" << removeEmptyFolderCommand(destination) << " \n\n";
        }
        t << endl;

        if (!flags.contains(ProString("no_default_install"))) {
            allInstalls += latin1("install_") + setName + ZChar(' ');
            if (!uninstallCommands.isEmpty())
                allUninstalls += latin1("uninstall_") + setName + ZChar(' ');
        }
    }

    t << "install:" << dependencyVariableLine(key(Var::INSTALLDEPS)) << ' ' << allInstalls
      << " FORCE\n\nuninstall: " << allUninstalls << dependencyVariableLine(key(Var::UNINSTALLDEPS))
      << " FORCE\n\n";
}

ZString MakefileGenerator::installMetaFileCommand(
    const ProKey &replaceRules, const ZString &source, const ZString &installed)
{
    claimInstalledFile(installed);
    const ZString destination = rootedCommandWord(installed);
    const ZString copy
        = latin1("$(INSTALL_FILE) ") + escapeFilePath(source) + ZChar(' ') + destination;
    if (project->isEmpty(replaceRules) || configActive("no_sed_meta_install"))
        return copy;

    ZString expressions;
    const ProStringList &rules = project->valuesRef(replaceRules);
    for (const ProString &rule : rules) {
        const ZString match = project->first(key(rule, Var::Member::match)).toZString();
        if (match.isEmpty())
            continue;
        const ZString replace = project->first(key(rule, Var::Member::replace)).toZString();
        expressions += latin1(" -e ")
            + shellQuote(latin1("s,") + match + ZChar(',') + replace + latin1(",g"));
        if (windowsSeparator()
            && project->first(key(rule, Var::Member::CONFIG)).toZString().indexOf(latin1("path"))
                != -1) {
            expressions += latin1(" -e ")
                + shellQuote(latin1("s,") + sedEscape(match) + ZChar(',') + sedEscape(replace)
                    + latin1(",gi"));
        }
    }
    // Rules that all match nothing leave nothing to rewrite: a plain copy, rather
    // than a sed run without an expression (which would take the source for one).
    if (expressions.isEmpty())
        return copy;
    return latin1("$(SED)") + expressions + ZChar(' ') + escapeFilePath(source) + latin1(" > ")
        + destination;
}
