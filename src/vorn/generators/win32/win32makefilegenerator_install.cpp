// The install and uninstall commands of the built target of a Windows makefile:
// a library's prl and pkg-config files and import library, and the built file.
// Each destination is one command word with the install root inside it, and
// names each file itself where the make variable holds a quoted name (a quoted
// word cannot take another quote around it). The copies fail the install when
// they fail; that of the import library only where the linker always writes
// one (linkerAlwaysWritesImportLibrary). Uninstall removes the folder made for
// the pkg-config file once it is empty.
#include "generators/win32/win32makefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"
#include "latin1text.h"
#include "option.h"
#include "vornproject.h"

namespace {

// Commands of one rule are separated by "\n\t".
void appendCommand(ZString &commands, const ZString &command)
{
    if (!commands.isEmpty())
        commands += latin1("\n\t");
    commands += command;
}

} // namespace

bool Win32MakefileGenerator::linkerAlwaysWritesImportLibrary() const
{
    return true;
}

ZString Win32MakefileGenerator::defaultInstallCommands(const ZString &installSet)
{
    const ProString templateName = project->first(key(Var::TEMPLATE));
    const bool dllTarget = installSet == latin1("dlltarget");
    if (installSet != latin1("target") && !dllTarget)
        return ZString();
    if (dllTarget && (templateName != "lib" || !configActive("shared")))
        return ZString();
    if (templateName == "subdirs" || templateName == "aux")
        return ZString();

    ZString targetDir = fixifyPath(
        project->first(key(installSet, Var::Member::path)).toZString(), FixifyAbsolute, true);
    if (!targetDir.endsWith(Option::dirSeparator))
        targetDir += Option::dirSeparator;

    const ProKey uninstallKey = key(installSet, Var::Member::uninstall);
    // The uninstall commands travel as values, "\n\t" alone between two.
    const auto addUninstall = [&](const ZString &command) {
        ProStringList &uninstall = project->valuesRef(uninstallKey);
        if (!uninstall.isEmpty())
            uninstall.append(ProString("\n\t"));
        uninstall.append(ProString(command));
    };

    // The destination of a file in the target directory, absolute and cleaned,
    // below the root. The directory is in the target's separators already: seen
    // with "/", so that a backslash path is not taken for a relative one on this
    // machine.
    const auto installedPath = [&](const ZString &file) {
        const ZString path
            = Option::fixPathString(targetDir + file, Option::FixPathToNormalSeparators);
        return fixifyPath(path, FixifyAbsolute, true);
    };
    const auto destinationOf
        = [&](const ZString &file) { return rootedCommandWord(installedPath(file)); };

    ZString commands;
    if (!dllTarget && templateName == "lib") {
        // Only a meta file that was written is installed, from where it was
        // written (relative to the output directory).
        const ProKey prlKey = key(Var::VORN_INTERNAL_PRL_FILE);
        if (!configActive("no_install_prl") && !project->isEmpty(prlKey)) {
            const ZString prl = project->first(prlKey).toZString();
            ZString name = Option::fixPathString(prl, targetForm);
            const int separator = name.lastIndexOf(Option::dirSeparator);
            if (separator != -1)
                name = name.mid(separator + Option::dirSeparator.size());
            const ZString installed = targetDir + name;
            appendCommand(commands,
                installMetaFileCommand(key(Var::VORN_PRL_INSTALL_REPLACE), prl, installed));
            addUninstall(latin1("-$(DEL_FILE) ") + rootedCommandWord(installed));
        }
        const ZString pkgConfigFile
            = project->first(key(Var::VORN_INTERNAL_PKGCONFIG_FILE)).toZString();
        if (!pkgConfigFile.isEmpty()) {
            const ZString name = pkgConfigFilePath(false);
            if (!name.isEmpty()) {
                const ZString installed = targetDir + name;
                // The directory part of a path in the target's separators: seen
                // with "/", or a backslash path would have none on this machine.
                const ZString normal
                    = Option::fixPathString(installed, Option::FixPathToNormalSeparators);
                const ZString dir
                    = Option::fixPathString(cachedFileInfo(normal).path(), cleanTargetForm);
                if (!dir.isEmpty())
                    appendCommand(commands, makeDirCommand(rootedCommandWord(dir), false));
                appendCommand(commands,
                    installMetaFileCommand(
                        key(Var::VORN_PKGCONFIG_INSTALL_REPLACE), pkgConfigFile, installed));
                addUninstall(latin1("-$(DEL_FILE) ") + rootedCommandWord(installed));
                for (const ZString &command : madeFolderRemovals(dir, targetDir))
                    addUninstall(command);
            }
        }
        if (configActive("shared") && !configActive("plugin")) {
            const ZString libraryTarget = project->first(key(Var::LIB_TARGET)).toZString();
            const ZString sourceDir = project->isEmpty(key(Var::DESTDIR))
                ? latin1("$(DESTDIR)")
                : project->first(key(Var::DESTDIR)).toZString();
            // The whole source is escaped, like every other installed file.
            const ZString source = escapeFilePath(sourceDir + libraryTarget);
            const ZString destination = destinationOf(libraryTarget);
            claimInstalledFile(installedPath(libraryTarget));
            appendCommand(commands,
                latin1(linkerAlwaysWritesImportLibrary() ? "$(INSTALL_FILE) " : "-$(INSTALL_FILE) ")
                    + source + ZChar(' ') + destination);
            addUninstall(latin1("-$(DEL_FILE) ") + destination);
        }
    }

    if (dllTarget
        || !project->values(key(installSet, Var::Member::CONFIG))
                .contains(ZLatin1String("no_dll"))) {
        // $(TARGET) holds the name in the command form: a quoted one is named
        // here, as the quotes of the destination cannot hold another pair.
        const ZString targetName = project->first(key(Var::TARGET)).toZString()
            + project->first(key(Var::TARGET_EXT)).toZString();
        const ZString destination = destinationOf(
            escapeFilePath(targetName) == targetName ? latin1("$(TARGET)") : targetName);
        claimInstalledFile(installedPath(targetName));
        appendCommand(commands, latin1("$(INSTALL_FILE) $(DESTDIR_TARGET) ") + destination);
        addUninstall(latin1("-$(DEL_FILE) ") + destination);
    }
    return commands;
}
