// The canonical forms of paths, as what the run knows of the file system
// (DiskKnowledge) works them out, and the files a write of a name writes.
#include "canonicalpathcache.h"

#include "diskknowledge.h"
#include "workingdirectory.h"
#include "zdir.h"
#include "zfileinfo.h"

namespace {

// Tells where paths really lead by asking the run's one DiskKnowledge, and keeps no state of its
// own. An empty canonical form means a missing path, and writtenFilePath and
// canonicalOrAbsolutePath build their fallbacks on that.
ZString anchored(const ZString &path)
{
    return ZDir::isRelativePath(path) ? currentDirectory() + ZChar('/') + path : path;
}

} // namespace

ZString CanonicalPathCache::canonicalFilePath(const ZString &path)
{
    return DiskKnowledge::run().canonicalFilePath(path);
}

bool CanonicalPathCache::isDirectory(const ZString &path)
{
    return DiskKnowledge::run().isDirectory(path);
}

ZString CanonicalPathCache::writtenFilePath(const ZString &path)
{
    // Anchored first, so that the cuts below can reach the working directory and the folders above
    // it.
    const ZString absolute = anchored(path);
    const ZString canonical = canonicalFilePath(absolute);
    if (!canonical.isEmpty())
        return canonical;
    for (int cut = absolute.lastIndexOf(ZChar('/')); cut > 0;
         cut = absolute.lastIndexOf(ZChar('/'), cut - 1)) {
        // With /a/link leading to /b, which holds no "new", /a/link/new/x.txt is cut to
        // /a/link/new, then to /a/link, and gives /b/new/x.txt.
        const ZString folder = canonicalFilePath(absolute.left(cut));
        if (!folder.isEmpty())
            return ZDir::cleanPath(folder + absolute.mid(cut));
    }
    return ZDir::cleanPath(absolute);
}

bool CanonicalPathCache::sameWrittenFile(const ZString &a, const ZString &b)
{
    return a == b || writtenFilePath(a) == writtenFilePath(b);
}

ZString CanonicalPathCache::canonicalOrAbsolutePath(const ZString &path)
{
    const ZString canonical = canonicalFilePath(path);
    // Anchoring an empty path would name the working directory, so it returns here.
    if (!canonical.isEmpty() || path.isEmpty())
        return canonical;
    return ZDir::cleanPath(ZFileInfo(anchored(path)).absoluteFilePath());
}

void CanonicalPathCache::noteCanonicalDirectory(const ZString &path)
{
    DiskKnowledge::run().noteCanonicalDirectory(path);
}

bool CanonicalPathCache::knownCanonical(const ZString &absolutePath, ZString *canonical)
{
    return DiskKnowledge::run().knownCanonical(absolutePath, canonical);
}
