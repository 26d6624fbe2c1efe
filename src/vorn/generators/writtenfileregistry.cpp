#include "generators/writtenfileregistry.h"

#include "canonicalpathcache.h"

#include "zdir.h"
#include "zfileinfo.h"
#include "zhash.h"

#include <stdio.h>

namespace {

struct Registry
{
    // Every file written, by the file its name leads to
    // (CanonicalPathCache::writtenFilePath), to the project file it was written
    // for, as that project named it.
    ZHash<ZString, ZString> projectFiles;
    // Every install destination, cleaned and with "/" separators, to the
    // project file that installs it.
    ZHash<ZString, ZString> installers;
    int refusals = 0;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

ZString cleanAbsolute(const ZString &fileName)
{
    return ZDir::cleanPath(ZFileInfo(fileName).absoluteFilePath());
}

} // namespace

bool WrittenFileRegistry::claim(const ZString &fileName, const ZString &projectFile)
{
    Registry &state = registry();
    const ZString key = CanonicalPathCache::writtenFilePath(fileName);
    const auto written = state.projectFiles.constFind(key);
    if (written == state.projectFiles.constEnd()) {
        state.projectFiles.insert(key, projectFile);
        return true;
    }
    // Another name may lead to the same project file.
    if (CanonicalPathCache::sameWrittenFile(written.value(), projectFile))
        return true;
    fprintf(stderr, "Cannot write %s for %s: this run wrote it for %s\n",
        cleanAbsolute(fileName).toLatin1().constData(), projectFile.toLatin1().constData(),
        written.value().toLatin1().constData());
    ++state.refusals;
    return false;
}

bool WrittenFileRegistry::claimInstalled(const ZString &installedPath, const ZString &projectFile)
{
    Registry &state = registry();
    ZString key = installedPath;
    key.replace(ZChar('\\'), ZChar('/'));
    key = ZDir::cleanPath(key);
    const auto installed = state.installers.constFind(key);
    if (installed == state.installers.constEnd()) {
        state.installers.insert(key, projectFile);
        return true;
    }
    if (CanonicalPathCache::sameWrittenFile(installed.value(), projectFile))
        return true;
    fprintf(stderr, "Cannot install %s for %s: this run installs it for %s\n",
        installedPath.toLatin1().constData(), projectFile.toLatin1().constData(),
        installed.value().toLatin1().constData());
    ++state.refusals;
    return false;
}

int WrittenFileRegistry::refusals()
{
    return registry().refusals;
}

void WrittenFileRegistry::clear()
{
    Registry &state = registry();
    state.projectFiles.clear();
    state.installers.clear();
    state.refusals = 0;
}
