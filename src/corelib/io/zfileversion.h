// ZFileVersion: what tells one state of a file from another, from one stat (links
// followed): its device, inode, size and modification and change times. A reading
// of a file (its text, what it says) can be kept with the version taken before the
// read and used again while the file's version now still matches it.
//
// A plain value. The null version stands for a path that stat could not answer
// (missing, no right to search); it equals only another null version.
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
    // From what stat or fstat told of the file just now.
    static ZFileVersion of(const struct stat &info);

    bool isNull() const { return !known; }
    // The file's identity (0 for the null version).
    zuint64 deviceId() const { return device; }
    zuint64 inodeNumber() const { return inode; }

    bool operator==(const ZFileVersion &other) const;
    bool operator!=(const ZFileVersion &other) const { return !operator==(other); }

    // Whether a reading taken at this version still stands for the file whose
    // version is now. Besides being equal, this version must be settled: the file
    // had not changed in the two seconds before it was taken (the coarsest time
    // stamps of common file systems), since a later change within the same time
    // stamps and size would leave the version alike. A null version is settled:
    // a file that comes to exist has a version of its own.
    bool stillMatches(const ZFileVersion &now) const { return settled && *this == now; }

private:
    enum { SettleSeconds = 2 };

    zuint64 device = 0;
    zuint64 inode = 0;
    zint64 size = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    bool known = false;
    bool settled = true;
};

#endif // ZFILEVERSION_H
