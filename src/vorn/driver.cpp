// The driver: the install command, the run's objects, the output location, the
// property commands and the walk over the project files with its exit codes.
#include "driver.h"

#include "canonicalpathcache.h"
#include "configfilelocation.h"
#include "generators/metamakefilegenerator.h"
#include "generators/writtenfileregistry.h"
#include "ioutils.h"
#include "latin1text.h"
#include "messages.h"
#include "option.h"
#include "profilecache.h"
#include "runcaches.h"
#include "standardoutput.h"
#include "toolvfs.h"
#include "vornglobals.h"
#include "vorninstall.h"
#include "vornlimits.h"
#include "vornparser.h"
#include "vornproject.h"
#include "vornproperty.h"
#include "workingdirectory.h"
#include "writtenfiles.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zlibraryinfo.h"
#include "zsavefile.h"
#include "zshellcommand.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>

namespace {

// --- Interruption ---

// An interrupted run leaves nothing of its own behind: its commands are ended and
// the files still being written go, then the signal takes its usual course. The
// other signals that end a run are held meanwhile (the handler's mask), so that a
// second one cannot end the run while its commands are still being ended; the
// run then ends by the first.
void removeUnfinishedFilesAndStop(int signalNumber, siginfo_t *info, void *)
{
    // A Ctrl-C typed at the terminal while a command shares the run's job is the
    // command's to take first.
    if (!ZShellCommand::endCommands(signalNumber, info && info->si_code == SI_KERNEL))
        return;
    ZSaveFile::removeUnfinishedFiles();
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, signalNumber);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

// For the signals that end a run, unless the run was started with them ignored.
void handleInterruptions()
{
    struct sigaction action = {};
    action.sa_sigaction = removeUnfinishedFilesAndStop;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : ZSaveFile::InterruptingSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (const int signalNumber : ZSaveFile::InterruptingSignals) {
        struct sigaction previous;
        if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
}

// --- The standard streams ---

// A program started with standard input, output or error closed finds the next
// file it opens on that descriptor (the makefile being written, say), and what it
// prints there would go into that file. Each closed one gets /dev/null, opened
// the other way round (for writing on 0, for reading on 1 and 2), so that using
// it still fails as using a closed one does ("Bad file descriptor"), and no file
// of the run lands there.
void fillClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            ::close(opened);
        }
    }
}

// --- The working directory ---

// True when the system names the working directory. Otherwise says so, with its
// name where getcwd() with a buffer of its own size still finds one (a directory
// deeper than the path limit), and false: every relative path of the run would
// be taken against an empty directory name, that is against the root.
bool workingDirectoryKnown()
{
    if (!currentDirectory().isEmpty())
        return true;
    errno = 0;
    char *name = getcwd(nullptr, 0);
    if (name) {
        fprintf(stderr, "Cannot use the working directory %s: %s\n", name, strerror(ENAMETOOLONG));
        free(name);
    } else {
        fprintf(stderr, "Cannot find the working directory: %s\n", strerror(errno));
    }
    return false;
}

// --- The install-path file ---

// True unless the install-path file exists (or may, below a folder that cannot
// be searched) and cannot be read, which is then reported: read as empty, it
// would give every install path the build's default, and the projects another
// spec.
bool installPathFileReadable()
{
    const ZString location = configFileLocation();
    if (location.isEmpty() || IoUtils::isMissing(location))
        return true;
    // Read as the install-path lookup reads it, without a wait: a pipe there would
    // keep every run waiting, and a pipe or a device is no file of settings.
    ZByteArray bytes;
    ZString reason;
    return IoUtils::readRegularFile(location, VornLimits::MaxValueSize, &bytes, &reason)
        == IoUtils::ReadFileOk
        || reportReadFailure(location, reason);
}

// --- Generation ---

// Has the meta generator set up and write the output of one read project (or, in
// project mode, of the empty project); the entry's exit code, 0 on success.
int generateOutput(VornProject *project, const ZString &entry)
{
    int exitCode = 0;
    bool setUp = true;
    const int refusedBefore = WrittenFileRegistry::refusals();
    const std::unique_ptr<MetaMakefileGenerator> meta
        = MetaMakefileGenerator::createMetaGenerator(project, ZString(), false, &setUp);
    if (!setUp)
        exitCode = 3;
    // A build file left alone because this run wrote it for another project is
    // an output not generated, also when it belongs to a sub-project.
    if (WrittenFileRegistry::refusals() != refusedBefore)
        exitCode = 5;
    if (!meta->write()) {
        if (Option::runMode == Option::GenerateProject)
            fprintf(stderr, "Unable to generate project file.\n");
        else
            fprintf(stderr, "Unable to generate makefile for: %s\n", entry.toLatin1().constData());
        exitCode = 5;
    }
    return exitCode;
}

// --- The install command ---

int installCommand(int argc, char **argv)
{
    if (argc == 2) {
        fprintf(stderr, "Error: -install requires further arguments\n");
        return 3;
    }
    if (strcmp(argv[2], "zinstall") != 0) {
        fprintf(stderr, "Error: unrecognized -install subcommand '%s'\n", argv[2]);
        return 3;
    }
    // The options, in this order, then the operands.
    int at = 3;
    const auto option = [&](const char *name) {
        if (at < argc && strcmp(argv[at], name) == 0) {
            ++at;
            return true;
        }
        return false;
    };
    const bool removeFolder = option("-remove-empty");
    const bool remove = !removeFolder && option("-remove");
    const bool executable = !removeFolder && !remove && option("-exe");
    const bool match = !removeFolder && option("-match");
    const auto operand = [&](int i) { return ZString::fromLatin1(argv[at + i]); };
    if (removeFolder && argc - at == 1)
        return removeEmptyFolder(operand(0));
    if (!removeFolder && argc - at == 2) {
        if (remove)
            return match ? removeInstalledMatches(operand(0), operand(1))
                         : removeInstalled(operand(0), operand(1));
        if (match)
            return installMatches(operand(0), operand(1), executable);
        return executable ? installFile(operand(0), operand(1), true)
                          : installPath(operand(0), operand(1));
    }
    fprintf(stderr,
        "Error: usage: [-exe] [-match] source target, -remove [-match] source target or "
        "-remove-empty folder\n");
    return 3;
}

// --- The output location ---

// Whether the run writes build or project files, which go to the output
// directory ("-E" and the property commands write none).
bool writesOutputFiles()
{
    return !Option::preprocessOnly
        && (Option::runMode == Option::GenerateMakefile
            || Option::runMode == Option::GenerateProject
            || Option::runMode == Option::GeneratePrl);
}

// With "-o" naming a directory, or a file in a directory, that directory becomes
// the output directory; a relative one is taken below the starting directory and
// leaves only the last segment as the output name. A name that is an existing
// directory leaves no name at all, so that the generator names the file there
// as it names one in the working directory (MAKEFILE, else "Makefile"); a last
// segment "-" is a file of that name, not standard output. The answer is the
// output directory when it does not exist yet and the run writes files: it is
// made once a project file has been read (see makeOutputDirectory).
ZString settleOutputLocation(const ZString &startDir)
{
    const ZString outputName = Option::outputFile.fileName();
    if (outputName == ZLatin1String("-"))
        return ZString();
    const ZFileInfo info(outputName);
    ZString candidate;
    bool missing = false;
    if (info.isDir()) {
        candidate = outputName;
    } else {
        const ZString dirPart = info.path();
        if (!dirPart.isEmpty() && (ZFileInfo(dirPart).exists() || writesOutputFiles())) {
            candidate = dirPart;
            missing = !ZFileInfo(dirPart).exists();
        }
    }
    if (!candidate.isNull() && candidate != ZLatin1String("."))
        Option::outputDir = candidate;
    if (ZDir::isRelativePath(Option::outputDir)) {
        Option::outputFile.setFileName(info.fileName());
        Option::outputDir.prepend(startDir + ZChar('/'));
    }
    Option::outputDir = ZDir::cleanPath(Option::outputDir);
    if (info.isDir())
        Option::outputFile.setFileName(ZString());
    else if (Option::outputFile.fileName() == ZLatin1String("-"))
        Option::outputFile.setFileName(Option::outputDir + ZLatin1String("/-"));
    return missing ? Option::outputDir : ZString();
}

// Makes the output directory that -o named and that did not exist, before the
// first build file is set up: every path of the project is fixed against the
// output directory, and only an existing one has the canonical form that the
// paths are made relative to, so that the first run writes what a second run
// writes. A failure is told when the build file cannot be opened there.
void makeOutputDirectory(const ZString &directory)
{
    if (!directory.isEmpty() && !ZFileInfo::exists(directory))
        ZDir().mkpath(directory);
}

// --- The walk over the project files ---

// Reads one project file in its own directory; the entry's exit code (0, 2 or 3).
// The project stays in the facade for generation when the result is 0.
int readProjectFile(VornProject *project, const ZString &entry, const ZString &startDir)
{
    debugMessage(1, "Resetting dir to: %s", startDir.toLatin1().constData());
    setCurrentDirectory(startDir);

    // A file that exists under the name as given is that file: a "$(" in the name
    // of a file found in a folder's listing is no environment reference.
    ZString fileName
        = Option::fixPathString(entry, Option::FixPathClean | Option::FixPathToNormalSeparators);
    bool exists = ZFile::exists(fileName);
    if (!exists) {
        const ZString expanded = Option::fixPathString(entry,
            Option::FixPathExpandEnvVars | Option::FixPathClean
                | Option::FixPathToNormalSeparators);
        if (expanded != fileName) {
            fileName = expanded;
            exists = ZFile::exists(fileName);
        }
    }

    const ZString namedFile = fileName;

    if (!exists) {
        if (IoUtils::isMissing(fileName)) {
            fprintf(stderr, "Cannot find file: %s.\n", fileName.toLatin1().constData());
            return 2;
        }
        // There may well be one, below a folder that cannot be searched: the
        // system says why it cannot be read.
        ZFile file(fileName);
        file.open(ZIODevice::ReadOnly);
        fprintf(stderr, "Cannot read %s: %s\n", fileName.toLatin1().constData(),
            file.errorString().toLatin1().constData());
        fprintf(stderr, "Error processing project file: %s\n", entry.toLatin1().constData());
        return 3;
    }
    const int slash = fileName.lastIndexOf(ZChar('/'));
    if (slash >= 0) {
        // A file directly in the root has an empty directory part: the root.
        ZString dir = fileName.left(slash);
        if (dir.isEmpty())
            dir = ZDir::rootPath();
        debugMessage(1, "Changing dir to: %s", dir.toLatin1().constData());
        if (!setCurrentDirectory(dir)) {
            // Reading the bare name here would read a file of the starting
            // directory instead: skip the entry.
            reportDirectoryNotEntered(dir);
            return 2;
        }
        fileName = fileName.mid(slash + 1);
    }
    // A directory named stands for its project file (the options looked for it):
    // one that has none is not read as a file.
    if (ZFileInfo(fileName).isDir()) {
        fprintf(stderr, "%s\n", noProjectFileText(namedFile).toLatin1().constData());
        return 2;
    }
    Option::prepareProjectDir(fileName);
    if (!project->read(fileName, VornEvaluator::LoadAll)) {
        fprintf(stderr, "Error processing project file: %s\n", entry.toLatin1().constData());
        return 3;
    }
    return 0;
}

int walkProjectFiles(VornProject *project, const ZString &startDir, const ZString &outputDirToMake)
{
    const bool readsFiles = Option::runMode != Option::GenerateProject;
    ZStringList files;
    if (readsFiles)
        files = Option::projectFiles;
    else
        files.append(latin1("(*hack*)"));

    int exitCode = 0;
    for (const ZString &entry : files) {
        if (readsFiles) {
            const int readResult = readProjectFile(project, entry, startDir);
            if (readResult != 0) {
                exitCode = readResult;
                continue;
            }
            if (Option::preprocessOnly) {
                project->dump();
                continue;
            }
        }
        makeOutputDirectory(outputDirToMake);
        const int generated = generateOutput(project, entry);
        if (generated != 0)
            exitCode = generated;
    }
    return exitCode;
}

} // namespace

int runDriver(int argc, char **argv)
{
    fillClosedStandardStreams();
    setvbuf(stdout, nullptr, _IONBF, 0);
    handleInterruptions();

    if (argc >= 2 && strcmp(argv[1], Option::installSwitch) == 0)
        return installCommand(argc, argv);

    // Before anything is read or written: the run resolves relative paths, from
    // the options on, against the working directory.
    if (!workingDirectoryKnown())
        return 2;

    ToolVfs vfs;
    Option::vfs = &vfs;
    VornGlobals globals;
    Option::globals = &globals;
    ZLibraryInfo::setConfigFileLocator(configFileLocation);

    int exitCode = 0;
    const int initResult = Option::init(argc, argv);
    if (initResult != Option::CmdlineOk) {
        exitCode = (initResult & Option::CmdlineError) ? 1 : 0;
    } else {
        const ZString startDir = currentDirectory();
        Option::outputDir = startDir;
        const ZString outputDirToMake = settleOutputLocation(startDir);

        const bool changesProperties
            = Option::runMode == Option::SetProperty || Option::runMode == Option::UnsetProperty;
        const bool queriesProperties = Option::runMode == Option::QueryProperty;
        // Destroyed before the globals, which only point at it; pending settings
        // reach the disk then.
        VornProperty properties;
        if (changesProperties) {
            exitCode = properties.exec() ? 0 : 101;
        } else if (!installPathFileReadable()) {
            exitCode = queriesProperties ? 101 : 3;
        } else if (queriesProperties) {
            exitCode = properties.exec() ? 0 : 101;
        } else {
            globals.property = &properties;
            ProFileCache cache;
            VornParser parser(&cache, &vfs, &Option::evalHandler);
            Option::parser = &parser;
            {
                VornProject project;
                exitCode = walkProjectFiles(&project, startDir, outputDirToMake);
                clearCaches();
            }
            Option::parser = nullptr;
            globals.property = nullptr;
        }
    }

    ZLibraryInfo::setConfigFileLocator(nullptr);
    Option::globals = nullptr;
    Option::vfs = nullptr;

    // What the run printed (a dump, a property, the version) is its result: when
    // it did not all reach standard output, the run failed, in every mode.
    ZString reason;
    if (!StandardOutput::finish(&reason)) {
        reportStandardOutputFailure(reason);
        exitCode = 5;
    }
    return exitCode;
}
