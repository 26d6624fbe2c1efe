#include "zfileversion.h"

#include <sys/stat.h>

namespace {

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

ZFileVersion ZFileVersion::of(const ZString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(path.toLatin1().constData(), &info) != 0)
        return ZFileVersion();
    return of(info);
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
    // Judged against the time after the stat: a clock that cannot be read
    // settles nothing.
    struct timespec now;
    version.settled = clock_gettime(CLOCK_REALTIME, &now) == 0
        && info.st_ctim.tv_sec < now.tv_sec - SettleSeconds
        && info.st_mtim.tv_sec < now.tv_sec - SettleSeconds;
    return version;
}

bool ZFileVersion::operator==(const ZFileVersion &other) const
{
    if (known != other.known)
        return false;
    if (!known)
        return true;
    return device == other.device && inode == other.inode && size == other.size
        && sameTime(modified, other.modified) && sameTime(changed, other.changed);
}
