// The generator frame: construction, binding, the base answers of the virtual
// operations that need nothing of the output side, and the small operations every
// generator calls.
#include "generators/makefilegenerator.h"
#include "generators/projectvariables.h"

#include "option.h"
#include "vornproject.h"

#include "zdir.h"
#include "zsavefile.h"
#include "zsystemerror.h"

#include "latin1text.h"

#include <errno.h>
#include <stdio.h>

MakefileGenerator::MakefileGenerator()
    : VornSourceFileInfo(ZString()), noIo(false), targetMode(TargetOther), project(nullptr)
{ }

MakefileGenerator::~MakefileGenerator() { }

void MakefileGenerator::bindProject(VornProject *newProject)
{
    if (project)
        return;
    project = newProject;

    if (configActive("win32"))
        targetMode = TargetWindows;
    else if (configActive("mac"))
        targetMode = TargetMac;
    else
        targetMode = TargetOther;
    pathFixer.bind(project, targetMode == TargetWindows, &foundNames);

    // A target of blanks alone is no name: it is dropped. A name with a blank at
    // either end fails the output: dropping the blank would build, install and
    // remove another file (a user's "lead" for " lead"), and no file system
    // that a Windows build writes to keeps a trailing one.
    ProStringList &target = project->valuesRef(key(Var::TARGET));
    for (int i = target.size() - 1; i >= 0; --i) {
        const ProString trimmed = target.at(i).trimmed();
        if (trimmed.isEmpty())
            target.removeAt(i);
        else if (trimmed.size() != target.at(i).size())
            noteUnwritableName(target.at(i).toZString());
    }

    // The names vorn found on disk, before any name is written.
    if (!noIo)
        noteFoundNames();

    init();

    const bool linkMetaFiles
        = Option::runMode == Option::GenerateMakefile && configActive("link_prl");
    const bool mergeFlags
        = !configActive("no_smart_library_merge") && !configActive("no_lflags_merge");
    resolveLibraries(linkMetaFiles, mergeFlags);
}

bool MakefileGenerator::configActive(const char *value)
{
    const ZString word = ZString::fromLatin1(value);
    return project->isActiveConfig(ZStringRef(&word));
}

// --- Base answers of the virtual operations ---

ZString MakefileGenerator::escapeFilePath(const ZString &path) const
{
    return path;
}

ZString MakefileGenerator::escapeDependencyPath(const ZString &path) const
{
    return escapeFilePath(path);
}

MakeQuoting::Shell MakefileGenerator::commandShell() const
{
    return MakeQuoting::PosixShell;
}

ZString MakefileGenerator::escapeTargetPath(const ZString &path) const
{
    return escapeDependencyPath(path);
}

ZString MakefileGenerator::escapePatternPath(const ZString &path) const
{
    return escapeFilePath(path);
}

ZString MakefileGenerator::escapeRuleText(const ZString &text) const
{
    return escapeDependencyPath(text);
}

ZString MakefileGenerator::projectRuleText(const ZString &text) const
{
    if (MakeQuoting::holdsWildcard(text)) {
        ZString path = text;
        if (ZDir::isRelativePath(path))
            path = Option::outputDir + ZChar('/') + path;
        if (fileExists(path))
            return escapeDependencyPath(text);
    }
    return escapeRuleText(text);
}

ZString MakefileGenerator::fixedFileName(const ZString &path, uchar flags) const
{
    if ((flags & Option::FixPathExpandEnvVars) && referencesOnlyFoundNames(path))
        flags &= ~Option::FixPathExpandEnvVars;
    return Option::fixPathString(path, flags);
}

ZString MakefileGenerator::fixedProjectFileName(const ZString &path, uchar flags) const
{
    if ((flags & Option::FixPathExpandEnvVars)
        && referencesOnlyFoundNames(path, project->projectDir()))
        flags &= ~Option::FixPathExpandEnvVars;
    return Option::fixPathString(path, flags);
}

ZString MakefileGenerator::ruleTargetText(const ZString &reference, const ZString &name) const
{
    if (name.indexOf(ZChar('%')) == -1)
        return reference;
    return escapeTargetPath(name);
}

void MakefileGenerator::noteUnwritableName(const ZString &name) const
{
    if (hasUnwritableName)
        return;
    hasUnwritableName = true;
    unwritableName = name;
}

void MakefileGenerator::noteRefusal(const ZString &reason) const
{
    if (hasUnwritableName)
        return;
    hasUnwritableName = true;
    refusalReason = reason;
}

bool MakefileGenerator::reportUnwritableName() const
{
    if (!hasUnwritableName)
        return false;
    if (!refusalReason.isEmpty()) {
        fprintf(stderr, "%s: %s\n", project->projectFile().toLocal8Bit().constData(),
            refusalReason.toLocal8Bit().constData());
        return true;
    }
    if (!unwritableSubject.isEmpty()) {
        fprintf(stderr, "%s: %s holds a line break, which cannot be written into the makefile.\n",
            project->projectFile().toLocal8Bit().constData(),
            unwritableSubject.toLocal8Bit().constData());
        return true;
    }
    // Control characters are shown as escapes, so that the message stays one line.
    ZString shown;
    for (const ZChar c : unwritableName) {
        if (c.unicode() == '\n')
            shown += latin1("\\n");
        else if (c.unicode() == '\r')
            shown += latin1("\\r");
        else
            shown += c;
    }
    fprintf(stderr, "%s: The file name \"%s\" cannot be written into the makefile.\n",
        project->projectFile().toLocal8Bit().constData(), shown.toLocal8Bit().constData());
    return true;
}

bool MakefileGenerator::wantsDependencies()
{
    return Option::doDependencies;
}

ZString MakefileGenerator::defaultInstallCommands(const ZString &)
{
    return ZString();
}

ZString MakefileGenerator::installRoot() const
{
    return ZString(ZLatin1String("$(INSTALL_ROOT)"));
}

bool MakefileGenerator::resolveLibraries(bool, bool)
{
    return true;
}

bool MakefileGenerator::handlesBuildPasses() const
{
    return true;
}

bool MakefileGenerator::canMergeBuilds() const
{
    return false;
}

bool MakefileGenerator::mergeBuildPass(MakefileGenerator *)
{
    return false;
}

// --- Common operations ---

bool MakefileGenerator::ensureDirectory(const ZString &path, ZString *reason, bool expandReferences)
{
    const ZString directory = Option::fixPathString(path,
        (expandReferences ? Option::FixPathExpandEnvVars : 0) | Option::FixPathClean
            | Option::FixPathToNormalSeparators);
    // What the run knows: a directory it removed, or a command may have, is asked
    // again (existingFileInfo).
    if (fileExists(directory))
        return true;
    if (ZDir().mkpath(directory))
        return true;
    // The mkdir() that failed left its reason.
    if (reason)
        *reason = ZSystemError::stdString(errno);
    return false;
}

bool MakefileGenerator::openInDirectory(
    ZSaveFile &file, ZIODevice::OpenMode mode, const ZString &directory) const
{
    ZString reason;
    const bool made = directory.isEmpty() || ensureNamedDirectory(directory, &reason);
    if (file.open(mode))
        return true;
    // Without its folder the file cannot be made: why the folder could not be
    // made is the reason to tell, not that a name in the path is missing.
    if (!made)
        file.setErrorString(reason);
    return false;
}

ZString MakefileGenerator::makeDirCommand(const ZString &directory, bool escape) const
{
    ZString dir = directory;
    if (escape)
        dir = escapeFilePath(Option::fixPathString(dir, Option::FixPathToTargetSeparators));
    return ZString(ZLatin1String("@")) + makeDirTemplate.arg(dir, 0, ZChar(' '));
}

bool MakefileGenerator::commandFileExists(const ZStringList &commandLine, int *index)
{
    for (int i = 0; i < commandLine.size(); ++i) {
        if (commandLine.at(i).indexOf(ZChar('=')) >= 0)
            continue;
        if (index)
            *index = i;
        return fileExists(Option::fixPathString(commandLine.at(i),
            Option::FixPathExpandEnvVars | Option::FixPathClean
                | Option::FixPathToNormalSeparators));
    }
    if (index)
        *index = -1;
    return false;
}

ZString MakefileGenerator::replaceCompilerPlaceholders(
    const ZString &text, const ZString &input, const ZString &output, PlaceholderQuoting quoting)
{
    return replaceCompilerPlaceholders(text, ZStringList(input), ZStringList(output), quoting);
}
