// Reading a file: the search for the configuration and cache files of a tree, the
// base environments kept per build root, the fixed load sequence of a project file
// (command-line texts, default features, the file, CONFIG features) and the file
// evaluations the built-in functions use (include, evaluation into a map).
#include "vornevaluator.h"

#include "ioutils.h"
#include "latin1text.h"
#include "profile.h"
#include "vornevaluator_p.h"
#include "vornglobals.h"
#include "vornlimits.h"
#include "vornparser.h"
#include "vornvfs.h"
#include "zdir.h"
#include "zfileinfo.h"

#include <limits.h>

namespace {

// The path made absolute against the current directory and cleaned, so that an
// upward walk over its parents always reaches the root and two spellings of one
// file compare equal.
ZString absoluteCleanPath(const ZString &path)
{
    if (path.isEmpty())
        return path;
    if (IoUtils::isRelativePath(path))
        return IoUtils::resolvePath(ZDir::currentPath(), path);
    return ZDir::cleanPath(path);
}

// The upward walks of the configuration-file search start from absoluteCleanPath:
// every directory they see is "/" or a clean absolute path, so its parent is the
// text before its last "/", its depth is its count of "/" (0 for the root) and a
// name joins it with one "/".

enum SearchedName { SuperFile, ConfFile, CacheFile, StashFile };

const char *const searchedNames[4] = { ".vorn.super", ".vorn.conf", ".vorn.cache", ".vorn.stash" };

bool isTopDirectory(const ZString &dir)
{
    return dir.size() == 1 && dir.at(0) == ZChar('/');
}

int depthOf(const ZString &dir)
{
    return isTopDirectory(dir) ? 0 : dir.count(ZChar('/'));
}

// The directory levels up from dir.
ZString ancestor(const ZString &dir, int levels)
{
    int end = dir.size();
    for (int i = 0; i < levels; ++i)
        end = dir.lastIndexOf(ZChar('/'), end - 1);
    return end > 0 ? dir.left(end) : ZString(ZChar('/'));
}

ZString fileIn(const ZString &dir, SearchedName name)
{
    return (isTopDirectory(dir) ? ZString() : dir) + ZChar('/')
        + ZLatin1String(searchedNames[name]);
}

// How many levels up from dir the nearest directory holding the file is, or
// "never" (past any depth) when none does.
int levelsUpToFile(VornVfs *fileLayer, const ZString &dir, SearchedName name)
{
    const ZString holder
        = fileLayer->nearestDirectoryHolding(dir, ZLatin1String(searchedNames[name]));
    return holder.isEmpty() ? INT_MAX : depthOf(dir) - depthOf(holder);
}

// How many levels up from dir the other directory is, when it is dir or one of
// the directories above it (as text: the walks compare names); else "never".
int levelsUpTo(const ZString &dir, const ZString &other)
{
    if (other.isEmpty())
        return INT_MAX;
    if (isTopDirectory(other))
        return depthOf(dir);
    if (dir == other)
        return 0;
    if (dir.size() > other.size() && dir.startsWith(other) && dir.at(other.size()) == ZChar('/'))
        return depthOf(dir) - depthOf(other);
    return INT_MAX;
}

void setPwd(VornEvaluator *evaluator, const ZString &dir)
{
    evaluator->valuesRef(ProKey("PWD")) = ProStringList(ProString(dir));
}

} // namespace

// --- Configuration-file discovery ---

bool VornEvaluator::discoverConfigFiles(const ZString &sourceDir)
{
    // Each search goes up from a directory and ends at the first directory that
    // holds its file, or where a limit stops it; the levels up are counted, so
    // that the file layer answers each upward search as a whole.
    const ZString outDir = absoluteCleanPath(outputDirectory);
    ZString superDir;
    if (globals->useCacheFiles) {
        if (!globals->cacheFile.isEmpty()) {
            projectBuildRoot = ZFileInfo(globals->cacheFile).path();
            confPath = ZString();
            cachePath = ZDir::cleanPath(globals->cacheFile);
        } else if (!outDir.isEmpty()) {
            // The super cache: up from the output directory to the root.
            const int superLevel = levelsUpToFile(fileLayer, outDir, SuperFile);
            if (superLevel != INT_MAX) {
                superDir = ancestor(outDir, superLevel);
                superCachePath = fileIn(superDir, SuperFile);
            }
            // The configuration (up the source directories) and the cache (up the
            // build directories), side by side, the first level holding either;
            // neither is looked for above the super cache's directory or the root.
            const ZString source = absoluteCleanPath(sourceDir);
            if (!source.isEmpty()) {
                int lastLevel
                    = depthOf(source) < depthOf(outDir) ? depthOf(source) : depthOf(outDir);
                if (superLevel < lastLevel)
                    lastLevel = superLevel;
                const int confLevel = levelsUpToFile(fileLayer, source, ConfFile);
                const int cacheLevel = levelsUpToFile(fileLayer, outDir, CacheFile);
                const int level = confLevel < cacheLevel ? confLevel : cacheLevel;
                if (level <= lastLevel) {
                    const ZString sourceAt = ancestor(source, level);
                    const ZString buildAt = ancestor(outDir, level);
                    if (sourceAt != buildAt)
                        projectSourceRoot = sourceAt;
                    projectBuildRoot = buildAt;
                    confPath = confLevel == level ? fileIn(sourceAt, ConfFile) : ZString();
                    cachePath = cacheLevel == level ? fileIn(buildAt, CacheFile) : ZString();
                }
            }
        }
    }

    // Without an output directory there is nothing to walk up from.
    if (outDir.isEmpty())
        return true;
    // The stash: up from the output directory to the first that holds one, or
    // to the directory of the super cache or else of the build root, whose
    // stash it then is whether it exists or not.
    const ZString stopDir = superDir.isEmpty() ? projectBuildRoot : superDir;
    const int stashLevel = levelsUpToFile(fileLayer, outDir, StashFile);
    const int stopLevel = levelsUpTo(outDir, stopDir);
    const int level = stashLevel < stopLevel ? stashLevel : stopLevel;
    if (level != INT_MAX)
        stashPath = fileIn(ancestor(outDir, level), StashFile);
    return true;
}

// --- The load sequence ---

VornEvaluator::VisitReturn VornEvaluator::visitProFile(
    ProFile *pro, EvalFileType type, LoadFlags flags)
{
    if (!pro->isOk())
        return ReturnFalse;

    if (flags & LoadPreFiles) {
        discoverConfigFiles(pro->directoryName());
        forHost = pro->isHostBuild();
        VornBaseEnv *&slot
            = globals->baseEnvironments[VornBaseKey(projectBuildRoot, stashPath, forHost)];
        if (!slot)
            slot = new VornBaseEnv;
        VornBaseEnv *env = slot;
        if (!env->evaluator) {
            env->evaluator.reset(new VornEvaluator(globals, parser, fileLayer, handler));
            VornEvaluator *base = env->evaluator.get();
            base->superCachePath = superCachePath;
            base->confPath = confPath;
            base->cachePath = cachePath;
            base->stashPath = stashPath;
            base->projectSourceRoot = projectSourceRoot;
            base->projectBuildRoot = projectBuildRoot;
            base->forHost = forHost;
            if (!base->loadSpec())
                return ReturnFalse;
        }
        initFrom(env->evaluator.get());
    } else if (!valuesInitialised) {
        loadDefaults();
    }

    handler->aboutToEval(fileStack.isEmpty() ? nullptr : fileStack.last(), pro, type);
    fileStack.append(pro);
    setPwd(this, pro->directoryName());

    VisitReturn result = ReturnTrue;
    if (flags & LoadPreFiles) {
        setupProject();
        evaluateCommand(
            globals->commandTexts[VornGlobals::PlaceEarly], latin1("(command line -early)"));
        for (auto it = callerVariables.constBegin(); it != callerVariables.constEnd(); ++it)
            frames.bottom().insert(it.key(), it.value());
        applyExtraConfigs();
        if (evaluateFeatureFile(latin1("default_pre.prf")) == ReturnError) {
            result = ReturnError;
        } else if (!globals->commandTexts[VornGlobals::PlaceBefore].isEmpty()) {
            evaluateCommand(
                globals->commandTexts[VornGlobals::PlaceBefore], latin1("(command line)"));
            applyExtraConfigs();
        }
    }

    if (result != ReturnError) {
        if (traceLevel)
            traceMessage("visiting file %s", pro->fileName().toLatin1().constData());
        if (visitProBlock(pro, pro->tokPtr()) == ReturnError) {
            result = ReturnError;
        } else if (traceLevel) {
            traceMessage("done visiting file %s", pro->fileName().toLatin1().constData());
        }
    }

    if (result != ReturnError && (flags & LoadPostFiles)) {
        evaluateCommand(
            globals->commandTexts[VornGlobals::PlaceAfter], latin1("(command line -after)"));
        applyExtraConfigs();
        if (evaluateFeatureFile(latin1("default_post.prf")) == ReturnError) {
            result = ReturnError;
        } else {
            evaluateCommand(
                globals->commandTexts[VornGlobals::PlaceLate], latin1("(command line -late)"));
            if (evaluateConfigFeatures() == ReturnError)
                result = ReturnError;
        }
        // What the back ends read of the project fits the bounds: a list whose
        // words share one long text stays within the count of words, but written
        // out word by word it could not be.
        if (result != ReturnError)
            result = checkListTexts(pro);
    }

    fileStack.removeLast();
    ProFile *top = fileStack.isEmpty() ? nullptr : fileStack.last();
    setPwd(this, top ? top->directoryName() : ZString(""));
    handler->doneWithEval(top);
    return result;
}

VornEvaluator::VisitReturn VornEvaluator::checkListTexts(ProFile *pro)
{
    for (const ProValueMap &frame : frames) {
        for (auto it = frame.constBegin(); it != frame.constEnd(); ++it) {
            if (it.value().joinedSize(0) > VornLimits::MaxListText) {
                currentLocation = Location(pro, 0xffff);
                return boundPassed(latin1("Variable ") + it.key().toZString(), ListTextBound);
            }
        }
    }
    return ReturnTrue;
}

// --- File evaluations ---

VornEvaluator::VisitReturn VornEvaluator::evaluateFile(
    const ZString &fileName, EvalFileType type, LoadFlags flags)
{
    int parseFlags = VornParser::ParseUseCache;
    if (!(flags & LoadSilent))
        parseFlags |= VornParser::ParseReportMissing;
    ProFile *pro = parser->parsedProFile(fileName, parseFlags);
    if (!pro)
        return ReturnFalse;
    // A file with syntax errors is not evaluated, and the caller only learns
    // false (a project may test include() and react); the read fails all the same.
    if (!pro->isOk())
        markIncomplete();
    savedLocations.push(currentLocation);
    const VisitReturn result = visitProFile(pro, type, flags);
    currentLocation = savedLocations.pop();
    pro->deref();
    // A file that was read is a dependency whatever came of it: once it is
    // mended, the build files must be made again.
    if (!(flags & LoadHidden)) {
        ProStringList &included = frames.bottom()[ProKey("VORN_INTERNAL_INCLUDED_FILES")];
        if (!included.contains(fileName))
            included.append(ProString(fileName));
    }
    return result;
}

VornEvaluator::VisitReturn VornEvaluator::evaluateFileChecked(
    const ZString &fileName, EvalFileType type, LoadFlags flags)
{
    if (fileName.isEmpty())
        return ReturnFalse;
    // Names are compared as absolute, cleaned paths, so that no other spelling of
    // a file being evaluated gets past the check.
    const ZString wanted = absoluteCleanPath(fileName);
    int depth = 0;
    for (const VornEvaluator *ev = this; ev; ev = ev->callerEvaluator) {
        for (const ProFile *pro : ev->fileStack) {
            if (absoluteCleanPath(pro->fileName()) == wanted) {
                evalError(latin1("Circular inclusion of %1.").arg(fileName));
                return ReturnFalse;
            }
        }
        depth += ev->fileStack.size();
    }
    if (depth >= MaxFileNesting) {
        evalError(latin1("Files nested more than %1 deep; not evaluating %2.")
                      .arg(ZString::number(int(MaxFileNesting)), fileName));
        return ReturnError;
    }
    return evaluateFile(fileName, type, flags);
}

VornEvaluator::VisitReturn VornEvaluator::evaluateFileInto(
    const ZString &fileName, ProValueMap *values, LoadFlags flags)
{
    VornEvaluator visitor(globals, parser, fileLayer, handler);
    visitor.callerEvaluator = this;
    visitor.outputDirectory = outputDirectory;
    visitor.restrictedEvaluation = restrictedEvaluation;
    visitor.setFeatureSearch(featureSearch);
    const VisitReturn result = visitor.evaluateFileChecked(fileName, EvalAuxFile, flags);
    const ProKey includedKey("VORN_INTERNAL_INCLUDED_FILES");
    ProStringList &included = frames.bottom()[includedKey];
    for (const ProString &name : visitor.frames.top().value(includedKey)) {
        if (!included.contains(name))
            included.append(name);
    }
    if (result != ReturnTrue)
        return result;
    *values = visitor.frames.top();
    return ReturnTrue;
}

void VornEvaluator::evaluateCommand(const ZString &cmds, const ZString &where)
{
    if (cmds.isEmpty())
        return;
    ProFile *pro
        = parser->parsedProBlock(ZStringRef(&cmds), 0, where, -1, VornParser::GrammarStatements);
    if (pro->isOk()) {
        savedLocations.push(currentLocation);
        visitProBlock(pro, pro->tokPtr());
        currentLocation = savedLocations.pop();
    }
    pro->deref();
}

void VornEvaluator::applyExtraConfigs()
{
    if (callerConfigs.isEmpty())
        return;
    evaluateCommand(
        latin1("CONFIG += ") + callerConfigs.join(ZChar(' ')), latin1("(extra configs)"));
}

// --- include() and load() ---

// The optional flag arguments of include() and load(): "true" in any case, or a
// decimal number other than 0.
static bool isTrueFlag(const ProString &value)
{
    const ZString text = value.toZString();
    if (!text.compare(latin1("true"), Zu::CaseInsensitive))
        return true;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && number;
}

static bool startsWith(const ProKey &name, const ZString &prefix)
{
    return name.size() >= prefix.size()
        && !ZString::compare(name.constData(), prefix.size(), prefix.constData(), prefix.size());
}

VornEvaluator::VisitReturn VornEvaluator::testInclude(const ProStringList &args)
{
    if (args.size() < 1 || args.size() > 3) {
        evalError(latin1("include(file, [into, [silent]]) requires one, two or three arguments."));
        return ReturnFalse;
    }
    ZString prefix;
    if (args.size() >= 2 && !args.at(1).isEmpty())
        prefix = args.at(1).toZString() + ZChar('.');
    const bool silent = args.size() == 3 && isTrueFlag(args.at(2));
    const LoadFlags flags = silent ? LoadSilent : LoadProOnly;
    const ZString name = absoluteFilePath(globals->expandEnvVars(args.at(0).toZString()));

    VisitReturn result;
    if (prefix.isEmpty()) {
        result = evaluateFileChecked(name, EvalIncludeFile, flags);
    } else {
        ProValueMap included;
        // A restricted evaluation reads the file alone: the spec and the cache
        // files found from its directory would be evaluated unrestricted, into a
        // base environment that later projects share.
        result = evaluateFileInto(name, &included, restrictedEvaluation ? flags : flags | LoadAll);
        if (result == ReturnTrue) {
            // The file's variables replace everything under the prefix; its
            // private ones (a leading ".") stay behind.
            ProValueMap rebuilt;
            const ProValueMap &top = frames.top();
            for (auto it = top.constBegin(); it != top.constEnd(); ++it) {
                if (!startsWith(it.key(), prefix))
                    rebuilt.insert(it.key(), it.value());
            }
            for (auto it = included.constBegin(); it != included.constEnd(); ++it) {
                if (!it.key().size() || it.key().at(0) != ZChar('.'))
                    rebuilt.insert(ProKey(prefix + it.key().toZString()), it.value());
            }
            frames.top() = rebuilt;
        }
    }
    return result == ReturnFalse && silent ? ReturnTrue : result;
}

VornEvaluator::VisitReturn VornEvaluator::testLoad(const ProStringList &args)
{
    if (args.size() < 1 || args.size() > 2) {
        evalError(latin1("load(feature) requires one or two arguments."));
        return ReturnFalse;
    }
    const bool ignoreFailure = args.size() == 2 && isTrueFlag(args.at(1));
    const VisitReturn result
        = evaluateFeatureFile(globals->expandEnvVars(args.at(0).toZString()), ignoreFailure);
    return result == ReturnFalse && ignoreFailure ? ReturnTrue : result;
}
