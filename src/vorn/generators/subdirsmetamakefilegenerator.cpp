#include "generators/subdirsmetamakefilegenerator.h"

#include "canonicalpathcache.h"
#include "generators/buildsmetamakefilegenerator.h"
#include "generators/makefilegenerator.h"
#include "generators/projectvariables.h"
#include "generators/subdirsentrykeys.h"
#include "latin1text.h"
#include "messages.h"
#include "option.h"
#include "runcaches.h"
#include "standardoutput.h"
#include "subprojectscope.h"
#include "vornproject.h"
#include "workingdirectory.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"

#include <stdarg.h>
#include <stdio.h>

namespace {

// The depth of the sub-projects being read: 0 for those of the project on the
// command line, one more for each level below.
int recursionDepth = -1;

// Where the "Reading" lines go: standard output, unless the top project's build
// file is written there ("-o -"), which they would corrupt. Settled when the
// recursion starts at the top, where the output name is still the one given.
bool progressOnStandardError = false;

void printProgress(const char *format, ...) VORN_PRINTF_FORMAT(1, 2);

void printProgress(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (progressOnStandardError)
        vfprintf(stderr, format, args);
    else
        StandardOutput::vprint(format, args);
    va_end(args);
}

// The projects whose sub-projects are being read, outermost first, as canonical
// paths: a SUBDIRS entry that names one of them closes a cycle.
ZStringList &projectsBeingRead()
{
    static ZStringList projects;
    return projects;
}

// The path taken against the cached working directory, so that its absolute
// forms need no getcwd().
ZFileInfo anchoredInfo(const ZString &path)
{
    if (path.isEmpty() || !ZDir::isRelativePath(path))
        return ZFileInfo(path);
    return ZFileInfo(currentDirectory() + ZChar('/') + path);
}

// "a -> b -> a": the projects from the one the entry leads back to, then it again.
ZString cycleText(const ZStringList &projects, const ZString &again)
{
    ZStringList chain = projects.mid(projects.indexOf(again));
    chain.append(again);
    return chain.join(ZLatin1String(" -> "));
}

// Whether the line assigns the variable ("NAME =", "+=", "*=", ...).
bool assigns(const ZString &line, const ZString &name)
{
    const ZString text = line.trimmed();
    if (!text.startsWith(name))
        return false;
    int at = name.size();
    while (at < text.size() && (text.at(at) == ZChar(' ') || text.at(at) == ZChar('\t')))
        ++at;
    if (at < text.size()
        && (text.at(at) == ZChar('+') || text.at(at) == ZChar('-') || text.at(at) == ZChar('*')
            || text.at(at) == ZChar('~')))
        ++at;
    return at < text.size() && text.at(at) == ZChar('=');
}

// The line of the project file that names the SUBDIRS entry where SUBDIRS is
// assigned (the last such line), or else the last line that assigns SUBDIRS; 0
// when the file has none (the entry came from an included file, say).
int subdirsLine(const ZString &projectFile, const ZString &entry)
{
    ZFile file(projectFile);
    if (!file.open(ZIODevice::ReadOnly))
        return 0;
    const ZStringList lines = ZString::fromLocal8Bit(file.readAll()).split(ZChar('\n'));
    int assigning = 0;
    int naming = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!assigns(lines.at(i), key(Var::SUBDIRS).toZString()))
            continue;
        assigning = i + 1;
        if (lines.at(i).indexOf(entry) >= 0)
            naming = i + 1;
    }
    return naming ? naming : assigning;
}

} // namespace

SubdirsMetaMakefileGenerator::SubdirsMetaMakefileGenerator(
    VornProject *project, const ZString &name, bool ownsProject)
    : MetaMakefileGenerator(project, name, ownsProject)
{ }

SubdirsMetaMakefileGenerator::~SubdirsMetaMakefileGenerator() { }

bool SubdirsMetaMakefileGenerator::recursionOn()
{
    const ZString dontRecurse = ZString::fromLatin1("dont_recurse");
    return Option::recursive && !project->isActiveConfig(ZStringRef(&dontRecurse));
}

bool SubdirsMetaMakefileGenerator::init()
{
    if (initDone)
        return false;
    initDone = true;
    bool result = true;

    ZString basePrefix = currentDirectory();
    if (!basePrefix.endsWith(ZChar('/')))
        basePrefix += ZChar('/');
    const ProStringList subdirs = project->values(key(Var::SUBDIRS));

    // A project that lists itself (a folder's "ls *.pro > all.pro" names all.pro
    // too) would get a makefile whose make runs make in itself without end, with
    // or without -r: none is written, the old one is kept, and the run fails. (The
    // Xcode back end reads every sub-project itself and refuses any cycle.)
    const ZString ownFile = CanonicalPathCache::canonicalOrAbsolutePath(project->projectFile());
    const bool xcode = project->first(key(Var::MAKEFILE_GENERATOR)) == ZLatin1String("XCODE");
    for (const ProString &entry : xcode ? ProStringList() : subdirs) {
        if (CanonicalPathCache::canonicalOrAbsolutePath(subprojectFileOf(entry, basePrefix, nullptr))
            != ownFile)
            continue;
        const int line = subdirsLine(project->projectFile(), entry.toZString());
        const ZString file = anchoredInfo(project->projectFile()).absoluteFilePath();
        const ZString where = line > 0 ? file + ZChar(':') + ZString::number(line) : file;
        fprintf(stderr,
            "%s: SUBDIRS names the project itself (%s): its makefile would run make in "
            "itself without end. No makefile is written.\n",
            where.toLocal8Bit().constData(), entry.toZString().toLocal8Bit().constData());
        return false;
    }

    const bool recurse = recursionOn();
    if (recurse) {
        if (recursionDepth == -1)
            progressOnStandardError = Option::outputFile.fileName() == ZLatin1String("-");
        ++recursionDepth;
        ZStringList &beingRead = projectsBeingRead();
        beingRead.append(CanonicalPathCache::canonicalOrAbsolutePath(project->projectFile()));
        for (const ProString &entry : subdirs) {
            if (!processSubproject(entry, basePrefix))
                result = false;
        }
        beingRead.removeLast();
        --recursionDepth;
        // An entry that leads back to a project being read closes a cycle: this
        // project's makefile would run make in a project whose make comes back
        // here, without end. It is not written (the old one is kept).
        if (closesCycle)
            return false;
    }

    // The own record: the project's own build file, written by write().
    own.inputDir = currentDirectory();
    own.outputDir = Option::outputDir;
    own.outputFile = Option::outputFile.fileName();
    if (recurse
        && (own.outputFile.endsWith(Option::dirSeparator) || ZFileInfo(own.outputFile).isDir()))
        own.outputFile = ZString();
    own.metaGenerator.reset(new BuildsMetaMakefileGenerator(project, name, false));
    // A build pass that cannot be set up leaves no own build file to write: the
    // run fails as it would for a project without sub-projects.
    if (!own.metaGenerator->init())
        result = false;
    return result;
}

ZString SubdirsMetaMakefileGenerator::subprojectFileOf(
    const ProString &entry, const ZString &basePrefix, ZString *subprojectName) const
{
    // Where the sub-project is: the entry itself, or its .file, or its .subdir,
    // looked for under the entry as written first.
    ZString location = entry.toZString();
    const SubdirsEntryKeys keys(project, location, SubdirsEntryKeys::AsWritten);
    const ProString file = project->first(keys.key(Var::Member::file));
    const ProString subdir = project->first(keys.key(Var::Member::subdir));
    if (!file.isEmpty())
        location = file.toZString();
    else if (!subdir.isEmpty())
        location = subdir.toZString();

    // A directory holds a project file named after itself; a file is the project
    // file, and its base name keeps its build files apart from its neighbours'.
    // Asked through the canonical-path cache: the components it looks at serve
    // the sub-project's canonical name.
    ZString subprojectFile;
    if (CanonicalPathCache::isDirectory(location)) {
        const ZString dirName
            = ZFileInfo(ZDir::cleanPath(anchoredInfo(location).absoluteFilePath())).fileName();
        subprojectFile = location;
        if (!subprojectFile.endsWith(ZChar('/')))
            subprojectFile += ZChar('/');
        subprojectFile += dirName + Option::proExtension;
    } else {
        subprojectFile = location;
        if (subprojectName)
            *subprojectName = ZFileInfo(location).baseName();
    }
    if (!ZDir::isRelativePath(subprojectFile) && subprojectFile.startsWith(basePrefix))
        subprojectFile = subprojectFile.mid(basePrefix.size());
    return subprojectFile;
}

bool SubdirsMetaMakefileGenerator::processSubproject(
    const ProString &entry, const ZString &basePrefix)
{
    ZString subprojectName;
    const ZString subprojectFile = subprojectFileOf(entry, basePrefix, &subprojectName);

    const ZFileInfo subprojectInfo(subprojectFile);
    const ZFileInfo absoluteInfo = anchoredInfo(subprojectFile);
    const ZString absoluteFile = absoluteInfo.absoluteFilePath();
    const ZStringList &beingRead = projectsBeingRead();
    const ZString canonicalFile = CanonicalPathCache::canonicalOrAbsolutePath(subprojectFile);
    if (beingRead.contains(canonicalFile)) {
        fprintf(stderr, "Project file(%s) not recursed because of a SUBDIRS cycle: %s\n",
            subprojectFile.toLatin1().constData(),
            cycleText(beingRead, canonicalFile).toLatin1().constData());
        closesCycle = true;
        return false;
    }

    // The working and output directories and the build file's name go back to
    // the parent's when this returns.
    SubprojectScope scope;
    const ZString &parentOutputDir = scope.savedOutputDir();
    std::unique_ptr<VornProject> subproject(new VornProject);
    // One blank in front for each level below the top, in the line's one write:
    // a write per blank would cost as many calls as levels.
    const int indent = recursionDepth;

    const ZString inputDir = absoluteInfo.absolutePath();
    ZString outputDir;
    const bool shadowBuild = parentOutputDir != scope.savedDirectory();
    if (ZDir::isRelativePath(subprojectFile) && shadowBuild) {
        outputDir = parentOutputDir;
        const ZString dirPart = subprojectInfo.path();
        if (dirPart != ZLatin1String("."))
            outputDir += ZChar('/') + dirPart;
        printProgress("%*sReading %s [%s]\n", indent, "", absoluteFile.toLatin1().constData(),
            outputDir.toLatin1().constData());
    } else {
        outputDir = inputDir;
        printProgress("%*sReading %s\n", indent, "", absoluteFile.toLatin1().constData());
    }

    // Reading the bare file name anywhere else would read another project.
    if (!scope.enterDirectory(inputDir)) {
        reportDirectoryNotEntered(inputDir);
        return false;
    }
    Option::outputDir = outputDir;
    // Made before the read: the sub-project's paths are fixed against its output
    // directory, and against one that does not exist yet they would come out
    // otherwise than in the next run.
    if (outputDir != inputDir && !MakefileGenerator::fileExists(outputDir))
        ZDir(inputDir).mkpath(outputDir);

    const bool readOk = subproject->read(subprojectInfo.fileName(), VornEvaluator::LoadAll);

    const ProStringList failedRequirements = subproject->values(key(Var::VORN_FAILED_REQUIREMENTS));
    if (!failedRequirements.isEmpty()) {
        fprintf(stderr, "Project file(%s) not recursed because all requirements not met:\n\t%s\n",
            subprojectFile.toLatin1().constData(),
            failedRequirements.join(ZChar(' ')).toLatin1().constData());
        return true;
    }
    // A project not read, or read with errors (a broken include), would give
    // build files without what it failed to set: none are written, and the ones
    // already there are kept.
    if (!readOk) {
        fprintf(
            stderr, "Error processing project file: %s\n", subprojectFile.toLatin1().constData());
        return false;
    }

    // The sub-project's build files take default names: the output name given to
    // the run is the top project's, and a sub-project's set-up already reads it.
    Option::setOutputFileName(ZString());
    // A sub-project with a "subdirs" template recurses the same way inside here.
    // Its set-up counts like the read: a failure deeper in the tree (a project not
    // read, a cycle) fails the run as it would at the top.
    bool setUp = true;
    std::unique_ptr<MetaMakefileGenerator> metaGenerator
        = createMetaGenerator(subproject.release(), subprojectName, true, &setUp);
    // A build file that could not be written is an output not generated, not a
    // project not read: the run's exit code tells the two apart. A sub-project
    // that was not set up writes nothing either; that is its set-up's failure.
    const bool written = metaGenerator->write();
    if (setUp && !written)
        subprojectWriteFailed = true;
    metaGenerator.reset();
    clearCaches();
    return setUp;
}

bool SubdirsMetaMakefileGenerator::write()
{
    if (!own.metaGenerator)
        return !subprojectWriteFailed;
    // The working and output directories and the build file's name go back
    // afterwards, also when the writing fails.
    SubprojectScope scope;
    scope.enterDirectory(own.inputDir);
    Option::outputDir = ZFileInfo(own.outputDir).absoluteFilePath();
    Option::setOutputFileName(own.outputFile);
    return own.metaGenerator->write() && !subprojectWriteFailed;
}
