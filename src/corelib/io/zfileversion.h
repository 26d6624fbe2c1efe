// ZFileVersion: what tells one state of a file from another, from one stat (links
// followed): its device, inode, size and modification and change times. A reading
// of a file (its text, what it says) can be kept with the version taken before the
// read and used again while the file's version now is still the same: a change
// that leaves all of these alike (within the tick of the file system's time
// stamps, at the same size) is not seen, which is why the run's own rewrites
// are told by the file layer (ZFileSystemStamp::rewroteFile) and not looked for
// here.
//
// A plain value. The null version stands for a path that stat could not answer
// (missing, no right to search); it equals only another null version, and tells
// whether a link that leads nowhere stands there.
#ifndef ZFILEVERSION_H
#define ZFILEVERSION_H

#include "zglobal.h"
#include "zstring.h"

#include <time.h>

struct stat;

class ZFileVersion
{
public:
    ZFileVersion() = default;

    static ZFileVersion of(const ZString &path);
    // The null version of a path that was found missing just now (an open that
    // failed): it tells whether a link that leads nowhere stands there.
    static ZFileVersion ofMissing(const ZString &path);
    // From what stat or fstat told of the file just now.
    static ZFileVersion of(const struct stat &info);

    bool isNull() const { return !known; }
    // The file's identity (0 for the null version).
    zuint64 deviceId() const { return device; }
    zuint64 inodeNumber() const { return inode; }

    bool operator==(const ZFileVersion &other) const;
    bool operator!=(const ZFileVersion &other) const { return !operator==(other); }

    // For a null version: whether a link stands at the path that leads nowhere
    // (yet), which any name that comes to exist may be the target of.
    bool isDanglingLink() const { return danglingLink; }

private:
    zuint64 device = 0;
    zuint64 inode = 0;
    zint64 size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    bool known = false;
    bool danglingLink = false;
};

#endif // ZFILEVERSION_H
