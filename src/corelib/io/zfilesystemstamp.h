// ZFileSystemStamp: where this process stands in its own changes to the file
// system, as ZFileInfo counts them (creationStamp and alterationStamp). An answer
// about the file system taken at one stamp holds while the stamp stays the same:
// the process has made, changed and removed nothing since, and no command ran.
//
// A plain value. The null stamp (default-constructed) equals no stamp current():
// an answer kept under it is always asked anew.
#ifndef ZFILESYSTEMSTAMP_H
#define ZFILESYSTEMSTAMP_H

#include "zfileinfo.h"

class ZFileSystemStamp
{
public:
    ZFileSystemStamp() = default;

    static ZFileSystemStamp current()
    {
        return ZFileSystemStamp(ZFileInfo::creationStamp(), ZFileInfo::alterationStamp());
    }

    bool isNull() const { return !known; }

    bool operator==(const ZFileSystemStamp &other) const
    {
        return known && other.known && creation == other.creation && alteration == other.alteration;
    }
    bool operator!=(const ZFileSystemStamp &other) const { return !operator==(other); }

private:
    ZFileSystemStamp(uint creation, uint alteration)
        : creation(creation), alteration(alteration), known(true)
    { }

    uint creation = 0;
    uint alteration = 0;
    bool known = false;
};

#endif // ZFILESYSTEMSTAMP_H
