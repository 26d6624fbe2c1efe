/*
 * Turns the answer of stat() into a file version and compares two such versions, with lstat() used
 * for paths that stat() cannot answer, to tell a link that leads nowhere from plain absence.
 */
#include "zfileversion.h"

#include "zbytearray.h"

#include <sys/stat.h>

namespace {

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

ZFileVersion ZFileVersion::of(const ZString &path)
{
    if (path.isEmpty())
        return ZFileVersion();
    const ZByteArray native = path.toLatin1();
    struct stat info;
    if (::stat(native.constData(), &info) == 0)
        return of(info);
    ZFileVersion missing;
    // lstat() looks at the link itself, so it can succeed where stat() has just failed on the
    // link's target.
    missing.danglingLink = ::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode);
    return missing;
}

ZFileVersion ZFileVersion::ofMissing(const ZString &path)
{
    ZFileVersion missing;
    struct stat info;
    missing.danglingLink = !path.isEmpty() && ::lstat(path.toLatin1().constData(), &info) == 0
        && S_ISLNK(info.st_mode);
    return missing;
}

ZFileVersion ZFileVersion::of(const struct stat &info)
{
    ZFileVersion version;
    version.known = true;
    version.device = zuint64(info.st_dev);
    version.inode = zuint64(info.st_ino);
    version.size = zint64(info.st_size);
    version.modified = info.st_mtim;
    version.changed = info.st_ctim;
    return version;
}

bool ZFileVersion::operator==(const ZFileVersion &other) const
{
    if (known != other.known)
        return false;
    // Two null versions are equal even when their danglingLink differs; a caller that cares must
    // ask isDanglingLink() too.
    if (!known)
        return true;
    return device == other.device && inode == other.inode && size == other.size
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}
