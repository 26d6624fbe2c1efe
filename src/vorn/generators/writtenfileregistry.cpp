#include "generators/writtenfileregistry.h"

#include "canonicalpathcache.h"

#include "zdir.h"
#include "zfileinfo.h"
#include "zhash.h"

#include <stdio.h>

namespace {

// What one written file was written for: the project file as that project named
// it, and the file that name leads to.
struct Writer
{
    ZString projectFile;
    ZString projectIdentity;
};

struct Registry
{
    // Every file written, by the file its name leads to
    // (CanonicalPathCache::writtenFilePath), to the project file it was written for.
    ZHash<ZString, Writer> writers;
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
    const ZString projectIdentity = CanonicalPathCache::writtenFilePath(projectFile);
    const auto written = state.writers.constFind(key);
    if (written == state.writers.constEnd()) {
        state.writers.insert(key, Writer { projectFile, projectIdentity });
        return true;
    }
    if (written.value().projectIdentity == projectIdentity)
        return true;
    fprintf(stderr, "Cannot write %s for %s: this run wrote it for %s\n",
        cleanAbsolute(fileName).toLatin1().constData(), projectFile.toLatin1().constData(),
        written.value().projectFile.toLatin1().constData());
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
    state.writers.clear();
    state.refusals = 0;
}
