/*
 * Overrides one VornVfs lookup by handing the path unchanged to CanonicalPathCache.
 */
#include "toolvfs.h"

#include "canonicalpathcache.h"

ZString ToolVfs::canonicalPath(const ZString &path)
{
    return CanonicalPathCache::canonicalFilePath(path);
}
