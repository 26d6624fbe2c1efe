// The cached working directory: asked from the system once, then kept in step
// with every change the run makes through setCurrentDirectory.
#include "workingdirectory.h"

#include "canonicalpathcache.h"
#include "zdir.h"

#include <errno.h>

namespace {

// Null until first asked for; refreshed by every change of directory.
ZString &cachedCurrentDirectory()
{
    static ZString directory;
    return directory;
}

} // namespace

ZString currentDirectory()
{
    ZString &directory = cachedCurrentDirectory();
    if (directory.isNull()) {
        directory = ZDir::currentPath();
        CanonicalPathCache::noteCanonicalDirectory(directory);
    }
    return directory;
}

bool setCurrentDirectory(const ZString &path)
{
    ZString &directory = cachedCurrentDirectory();
    const ZString previous = directory;
    if (!ZDir::setCurrent(path))
        return false;
    // The system names the new directory in its canonical form: one already
    // known canonical (the directory returned to after a sub-project, with the
    // directories above it) needs no getcwd().
    if (!CanonicalPathCache::knownCanonical(path, &directory)) {
        directory = ZDir::currentPath();
        if (directory.isEmpty()) {
            // Too deep for the system to name: no path could be made from it, so
            // the change fails and the run stays where it was.
            directory = previous;
            ZDir::setCurrent(previous);
            errno = ENAMETOOLONG;
            return false;
        }
        CanonicalPathCache::noteCanonicalDirectory(directory);
    }
    return true;
}
