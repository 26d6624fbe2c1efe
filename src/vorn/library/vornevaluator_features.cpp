// Specs and features: loading a base environment (which spec, found where, and the
// order of the super cache, spec and cache files), the spec and feature search
// paths, loading one feature at most once and loading the features CONFIG names.
#include "vornevaluator.h"

#include "ioutils.h"
#include "latin1text.h"
#include "profile.h"
#include "vornevaluator_p.h"
#include "vornfeaturesearch.h"
#include "vornglobals.h"
#include "vornpropertysource.h"
#include "vornvfs.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zset.h"

#include <sys/stat.h>

namespace {

// True when the path names a file or a directory; a relative path names neither,
// as nothing here resolves against the current directory.
bool pathExists(const ZString &path)
{
    if (path.isEmpty() || IoUtils::isRelativePath(path))
        return false;
    return IoUtils::fileType(path) != IoUtils::FileTypeNone;
}

// True when something of any kind has the name: a feature file that is a pipe or
// a device is found, and reading it then says why it cannot be read, where
// passing it over would say the feature is missing. A relative path names
// nothing.
bool featureFileExists(const ZString &path)
{
    struct stat status;
    return !path.isEmpty() && !IoUtils::isRelativePath(path)
        && ::stat(path.toLatin1().constData(), &status) == 0;
}

ZString hostProperty(VornGlobals *globals, const char *name)
{
    if (!globals->property)
        return ZString();
    return globals->property->value(ProKey(name)).toZString();
}

void appendUnique(ZStringList &list, const ZString &item)
{
    if (!list.contains(item))
        list.append(item);
}

} // namespace

// The values of a search-path variable set by a cache file. A relative entry is
// taken relative to the directory of the file that wrote it, so that the search
// paths hold only absolute directories.
static ZStringList searchEntries(VornEvaluator *evaluator, const char *variable)
{
    ZStringList result;
    const ProStringList words = evaluator->values(ProKey(variable));
    for (const ProString &word : words) {
        const ZString text = word.toZString();
        if (!IoUtils::isRelativePath(text)) {
            result.append(ZDir::cleanPath(text));
            continue;
        }
        const ZString origin = evaluator->fileLayer->fileNameForId(word.sourceFile());
        const ZString base = origin.isEmpty() ? ZDir::currentPath() : ZFileInfo(origin).path();
        result.append(IoUtils::resolvePath(base, text));
    }
    return result;
}

// --- Specs ---

bool VornEvaluator::loadSpec()
{
    ZString spec = globals->expandEnvVars(forHost ? globals->spec : globals->xspec);
    const ZString requested = spec;

    {
        VornEvaluator probe(globals, parser, fileLayer, handler);
        probe.projectSourceRoot = projectSourceRoot;
        probe.projectBuildRoot = projectBuildRoot;
        const ZString files[] = { superCachePath, confPath, cachePath };
        for (const ZString &file : files) {
            if (!file.isEmpty()
                && probe.evaluateFile(file, EvalConfigFile, LoadHidden) != ReturnTrue)
                return false;
        }
        if (spec.isEmpty()) {
            if (!forHost)
                spec = probe.first(ProKey("XVORNSPEC")).toZString();
            if (spec.isEmpty())
                spec = probe.first(ProKey("VORNSPEC")).toZString();
        }
        pathEntries = searchEntries(&probe, "VORNPATH");
        featureEntries = searchEntries(&probe, "VORNFEATURES");
        if (probe.incompleteEvaluation)
            markIncomplete();
    }

    updateMkspecPaths();
    if (spec.isEmpty())
        spec = propertyValue(ProKey(forHost ? "VORN_SPEC" : "VORN_XSPEC")).toZString();
    const ZString shownSpec = requested.isEmpty() ? spec : requested;
    if (IoUtils::isRelativePath(spec)) {
        ZString found;
        for (const ZString &dir : specDirs) {
            const ZString candidate = dir + ZChar('/') + spec;
            if (pathExists(candidate)) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty()) {
            evalError(latin1("Could not find vorn spec '%1' (looked in %2).")
                          .arg(shownSpec, specDirs.join(ZLatin1String(", "))));
            return false;
        }
        spec = found;
    }
    specDir = ZDir::cleanPath(spec);

    if (!superCachePath.isEmpty()) {
        valuesRef(ProKey("_VORN_SUPER_CACHE_")).append(ProString(superCachePath));
        if (evaluateFile(superCachePath, EvalConfigFile, LoadHidden) != ReturnTrue)
            return false;
    }
    if (!loadSpecFiles())
        return false;
    if (!confPath.isEmpty()) {
        valuesRef(ProKey("_VORN_CONF_")).append(ProString(confPath));
        if (evaluateFile(confPath, EvalConfigFile, LoadProOnly) != ReturnTrue)
            return false;
    }
    if (!cachePath.isEmpty()) {
        valuesRef(ProKey("_VORN_CACHE_")).append(ProString(cachePath));
        if (evaluateFile(cachePath, EvalConfigFile, LoadProOnly) != ReturnTrue)
            return false;
    }
    if (!stashPath.isEmpty() && fileLayer->exists(stashPath)) {
        valuesRef(ProKey("_VORN_STASH_")).append(ProString(stashPath));
        return evaluateFile(stashPath, EvalConfigFile, LoadProOnly) == ReturnTrue;
    }
    return true;
}

bool VornEvaluator::loadSpecFiles()
{
    if (evaluateFeatureFile(latin1("spec_pre.prf")) != ReturnTrue)
        return false;
    const ZString conf = specDir + latin1("/vorn.conf");
    if (evaluateFile(conf, EvalConfigFile, LoadProOnly) != ReturnTrue) {
        evalError(latin1("Could not read vorn configuration file %1.").arg(conf));
        return false;
    }
    valuesRef(vornEvaluatorStatics.specKey) = ProStringList(ProString(specDir));
    specName = IoUtils::fileName(specDir).toString();
    return evaluateFeatureFile(latin1("spec_post.prf")) == ReturnTrue;
}

void VornEvaluator::updateMkspecPaths()
{
    const ZString suffix = latin1("/mkspecs");
    ZStringList dirs;
    for (const ZString &dir : globals->getPathListEnv(latin1("VORNPATH")))
        appendUnique(dirs, dir + suffix);
    for (const ZString &dir : pathEntries)
        appendUnique(dirs, dir + suffix);
    if (!projectBuildRoot.isEmpty())
        appendUnique(dirs, projectBuildRoot + suffix);
    if (!projectSourceRoot.isEmpty())
        appendUnique(dirs, projectSourceRoot + suffix);
    appendUnique(dirs, hostProperty(globals, "ZU_HOST_DATA/get") + suffix);
    appendUnique(dirs, hostProperty(globals, "ZU_HOST_DATA/src") + suffix);
    if (dirs != specDirs)
        specDirs = dirs;
}

// --- Features ---

void VornEvaluator::updateFeaturePaths()
{
    const ZString mkspecs = latin1("/mkspecs");
    const ZString features = latin1("/features/");
    ZStringList roots = globals->getPathListEnv(latin1("VORNFEATURES"));
    roots += featureEntries;
    roots += globals->splitPathList(hostProperty(globals, "VORNFEATURES"));

    ZStringList bases;
    const ZString sideRoots[] = { projectBuildRoot, projectSourceRoot };
    for (const ZString &root : sideRoots) {
        if (root.isEmpty())
            continue;
        bases.append(root + mkspecs);
        bases.append(root);
    }
    for (const ZString &dir : globals->getPathListEnv(latin1("VORNPATH")))
        bases.append(dir + mkspecs);
    for (const ZString &dir : pathEntries)
        bases.append(dir + mkspecs);

    if (!specDir.isEmpty()) {
        roots.append(specDir + features);
        ZDir dir(specDir);
        while (!dir.isRoot() && dir.cdUp()) {
            const ZString path = dir.path();
            if (path.endsWith(mkspecs)) {
                if (pathExists(path + features))
                    bases.append(path);
                break;
            }
        }
    }
    bases.append(hostProperty(globals, "ZU_HOST_DATA/get") + mkspecs);
    bases.append(hostProperty(globals, "ZU_HOST_DATA/src") + mkspecs);

    const ProStringList platforms = values(vornEvaluatorStatics.platformKey);
    for (const ZString &base : bases) {
        for (const ProString &platform : platforms)
            roots.append(base + features + platform.toZString() + ZChar('/'));
        roots.append(base + features);
    }

    // A root that does not exist stays: a folder that a project of the run makes
    // (and a link's target it makes) is searched by the projects after it.
    VornFeatureSearch *search = new VornFeatureSearch;
    for (ZString root : roots) {
        if (!root.endsWith(ZChar('/')))
            root += ZChar('/');
        if (!search->roots.contains(root))
            search->roots.append(root);
    }
    search->lookupCache.dependOnlyOnNamesEndingIn(latin1(".prf"));
    setFeatureSearch(search);
}

VornEvaluator::VisitReturn VornEvaluator::evaluateFeatureFile(const ZString &fileName, bool silent)
{
    ZString fn = fileName;
    if (!fn.endsWith(latin1(".prf")))
        fn += latin1(".prf");
    if (!featureSearch)
        updateFeaturePaths();

    ZString current;
    if (!fileStack.isEmpty() && fileStack.last()) {
        current = fileStack.last()->fileName();
        if (IoUtils::fileName(current) != IoUtils::fileName(fn))
            current = ZString();
    }

    VornFeatureSearch *search = featureSearch;
    ZString &entry = search->lookupCache.answers()[VornFeatureKey(fn, current)];
    if (entry.isNull()) {
        int start = 0;
        if (!current.isEmpty()) {
            const int here = search->roots.indexOf(IoUtils::pathName(current).toString());
            start = here + 1;
        }
        ZString found = ZString::fromLatin1("");
        for (int i = start; i < search->roots.size(); ++i) {
            const ZString candidate = search->roots.at(i) + fn;
            if (featureFileExists(candidate)) {
                found = candidate;
                break;
            }
        }
        entry = found;
    }
    const ZString path = entry;

    if (path.isEmpty()) {
        if (silent)
            return ReturnFalse;
        // A feature of the name being evaluated is looked for after the one that
        // asks: when that is in the search path and none follows it, the file
        // asked for itself.
        if (!current.isEmpty() && search->roots.contains(IoUtils::pathName(current).toString())) {
            evalError(latin1("Circular inclusion of feature %1 (%2 loads itself).")
                          .arg(fileName, current));
        } else {
            evalError(latin1("Cannot find feature %1").arg(fileName));
        }
        return ReturnFalse;
    }
    ProStringList &included = valuesRef(ProKey("VORN_INTERNAL_INCLUDED_FEATURES"));
    if (included.contains(path)) {
        if (!silent)
            message(
                VornHandler::EvalWarnFeature, latin1("Feature %1 already included").arg(fileName));
        return ReturnTrue;
    }
    included.append(ProString(path));
    return evaluateFile(path, EvalFeatureFile, LoadProOnly);
}

VornEvaluator::VisitReturn VornEvaluator::evaluateConfigFeatures()
{
    ZSet<ZString> processed;
    bool restart = true;
    while (restart) {
        restart = false;
        const ProStringList configs = values(vornEvaluatorStatics.configKey);
        for (int i = configs.size() - 1; i >= 0; --i) {
            const ZString name = configs.at(i).toZString().toLower();
            if (processed.contains(name))
                continue;
            processed.insert(name);
            const VisitReturn result = evaluateFeatureFile(name, true);
            if (result == ReturnError)
                return ReturnError;
            if (result == ReturnTrue) {
                restart = true;
                break;
            }
        }
    }
    return ReturnTrue;
}
