// The cache() test function: assignments appended to the cache, super-cache and
// stash files, seen at once by later projects of the run.
#include "vornbuiltins.h"

#include "ioutils.h"
#include "latin1text.h"
#include "standardoutput.h"
#include "vornevaluator.h"
#include "vornglobals.h"
#include "vornlimits.h"
#include "vornvfs.h"
#include "zdir.h"
#include "zfileinfo.h"

namespace {

enum CacheMode { CacheSet, CacheAdd, CacheSub };
enum CacheTarget { TargetCache, TargetSuperCache, TargetStash };

bool sameValues(const ProStringList &a, const ProStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}

// A search-path list as the base environment keeps it: every entry absolute, a
// relative one taken from the directory of the file that wrote it.
ZStringList searchEntries(VornEvaluator *evaluator, const ProStringList &values)
{
    ZStringList result;
    for (const ProString &value : values) {
        const ZString text = value.toZString();
        if (!IoUtils::isRelativePath(text)) {
            result.append(ZDir::cleanPath(text));
            continue;
        }
        const ZString origin = evaluator->fileLayer->fileNameForId(value.sourceFile());
        const ZString base = origin.isEmpty() ? ZDir::currentPath() : ZFileInfo(origin).path();
        result.append(IoUtils::resolvePath(base, text));
    }
    return result;
}

// The assignment line that records the values: "NAME =", "+=" or "-=", then one
// quoted value after a blank, or each of several on a continuation line. A null
// string when the line would be longer than a file read as project text may be:
// the cache would not read again.
ZString assignmentLine(const ProKey &name, CacheMode mode, const ProStringList &values)
{
    const int maxSize = VornLimits::MaxValueSize;
    ZString line = name.toZString();
    line += latin1(mode == CacheSet ? " =" : mode == CacheAdd ? " +=" : " -=");
    for (const ProString &value : values) {
        const ZString quoted = quoteValue(value, maxSize);
        if (quoted.isNull() || line.size() > maxSize)
            return ZString();
        line += values.size() == 1 ? ZString(ZChar(' ')) : latin1(" \\\n    ");
        line += quoted;
    }
    line += ZChar('\n');
    if (line.size() > maxSize)
        return ZString();
    return line;
}

// The configuration file of that name in the output directory, absolute so that
// the file layer can test it.
ZString fileInOutputDirectory(const ZString &outputDirectory, const char *name)
{
    const ZString path = ZDir::cleanPath(outputDirectory + ZChar('/') + latin1(name));
    return IoUtils::isRelativePath(path) ? IoUtils::resolvePath(ZDir::currentPath(), path) : path;
}

// Records the file as one that the evaluator created, telling the user so.
void announce(VornEvaluator *evaluator, const char *kind, const ZString &path, const char *variable)
{
    StandardOutput::print("Info: creating %s file %s\n", kind, path.toLatin1().constData());
    evaluator->valuesRef(ProKey(variable)).append(ProString(path));
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::testCache(const ProKey &func, const ProStringList &args)
{
    Z_UNUSED(func);
    if (args.size() < 1 || args.size() > 3) {
        evalError(latin1("cache(var, [set|add|sub] [transient] [super|stash], [srcvar]) "
                         "requires one to three arguments."));
        return ReturnFalse;
    }

    // 1. Options: later words override earlier ones of the same kind.
    bool persistent = true;
    CacheTarget target = TargetCache;
    CacheMode mode = CacheSet;
    if (args.size() >= 2) {
        const ZString &options = args.at(1).toZString(scratch1);
        for (const ProString &word : splitValueList(ZStringRef(&options))) {
            if (word == "transient") {
                persistent = false;
            } else if (word == "super") {
                target = TargetSuperCache;
            } else if (word == "stash") {
                target = TargetStash;
            } else if (word == "set") {
                mode = CacheSet;
            } else if (word == "add") {
                mode = CacheAdd;
            } else if (word == "sub") {
                mode = CacheSub;
            } else {
                evalError(latin1("cache(): invalid flag %1.").arg(word.toZString()));
                return ReturnFalse;
            }
        }
    }

    // 2. The source variable.
    if (args.size() < 3 && mode != CacheSet) {
        evalError(latin1("cache(): modes other than 'set' require a source variable."));
        return ReturnFalse;
    }
    const ProKey variable(args.at(0));
    const ProKey source(args.size() == 3 && !args.at(2).isEmpty() ? args.at(2) : args.at(0));

    // 3. to 7. Without a variable the call only makes sure that the file exists.
    ZString line;
    if (!variable.isEmpty()) {
        ProValueMap::iterator entry;
        if (!findValues(source, &entry)) {
            evalError(latin1("Variable %1 is not defined.").arg(source.toZString()));
            return ReturnFalse;
        }
        const ProStringList sourceValues = entry.value();

        // 5. The base environments of both host-build flags take the new value.
        bool changed = false;
        for (const bool hostBuild : { false, true }) {
            VornBaseEnv *env = globals->baseEnvironments.value(
                VornBaseKey(projectBuildRoot, stashPath, hostBuild));
            if (!env || !env->evaluator)
                continue;
            VornEvaluator *base = env->evaluator.get();
            const ProStringList oldValues = base->values(variable);
            ProStringList newValues;
            if (mode == CacheSet) {
                newValues = sourceValues;
            } else if (mode == CacheAdd) {
                if (oldValues.size() + zint64(sourceValues.size()) > VornLimits::MaxListSize)
                    return boundPassed(latin1("cache()"), ListBound);
                newValues = oldValues;
                newValues += sourceValues;
            } else {
                newValues = oldValues;
                newValues.removeEach(sourceValues);
            }
            if (sameValues(oldValues, newValues))
                continue;
            changed = true;
            // A stash file that the project does not use is not one later projects
            // read, so their base environment stays as it is.
            if (target == TargetStash && stashPath.isEmpty())
                continue;
            base->valuesRef(variable) = newValues;
            if (target != TargetSuperCache)
                continue;
            if (variable == "VORNPATH") {
                base->pathEntries = searchEntries(base, newValues);
                base->updateMkspecPaths();
                base->updateFeaturePaths();
            } else if (variable == "VORNFEATURES") {
                base->featureEntries = searchEntries(base, newValues);
                base->updateFeaturePaths();
            } else {
                continue;
            }
            if (hostBuild == forHost)
                setFeatureSearch(base->featureSearch);
        }

        // 6. Nothing to write.
        if (!changed || !persistent)
            return ReturnTrue;
        // 7. The line that records the change.
        line = assignmentLine(variable, mode, sourceValues);
        if (line.isNull())
            return boundPassed(latin1("cache()"), ValueBound);
    }

    // 8. The target file, created in the output directory when there is none.
    ZString fileName;
    if (target == TargetCache) {
        if (cachePath.isEmpty()) {
            cachePath = fileInOutputDirectory(outputDirectory, ".vorn.cache");
            announce(this, "cache", cachePath, "_VORN_CACHE_");
        }
        fileName = cachePath;
    } else if (target == TargetSuperCache) {
        if (superCachePath.isEmpty()) {
            superCachePath = fileInOutputDirectory(outputDirectory, ".vorn.super");
            announce(this, "super cache", superCachePath, "_VORN_SUPER_CACHE_");
        }
        fileName = superCachePath;
    } else {
        fileName = stashPath;
        if (fileName.isEmpty())
            fileName = fileInOutputDirectory(outputDirectory, ".vorn.stash");
        if (!fileLayer->exists(fileName))
            announce(this, "stash", fileName, "_VORN_STASH_");
    }

    // 9. The line is appended to the file; without one the file is only made
    // where it is missing.
    return writeTextFile(latin1("cache "), fileName, ZIODevice::Append, 0, line);
}
