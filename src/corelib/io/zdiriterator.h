// ZDirIterator: walks one directory, and on request its subdirectories depth
// first, delivering each entry that passes the directory filters and the wildcard
// name filters, in the order the directory is read (nothing is sorted).
//
// It reads one matching entry ahead: hasNext() is true while that entry exists.
// The start directory itself is never delivered; "." and ".." are delivered (unless
// filtered) but never entered. With FollowSymlinks a directory already entered
// (by its canonical path) is not entered again, so link loops end. Owns its open
// directories (one per level); not copyable.
#ifndef ZDIRITERATOR_H
#define ZDIRITERATOR_H

#include "zdir.h"
#include "zfileinfo.h"
#include "zstring.h"
#include "zstringlist.h"

class ZDirIteratorPrivate;

class ZDirIterator
{
public:
    enum IteratorFlag { NoIteratorFlags = 0x0, FollowSymlinks = 0x1, Subdirectories = 0x2 };
    typedef int IteratorFlags;

    // The directory's path, name filters and filters.
    explicit ZDirIterator(const ZDir &dir, IteratorFlags flags = NoIteratorFlags);
    // Filters and flags are both plain flag words: the flags come third.
    explicit ZDirIterator(const ZString &path, ZDir::Filters filters = ZDir::NoFilter,
        IteratorFlags flags = NoIteratorFlags);
    // A list containing "*" filters no names.
    ZDirIterator(const ZString &path, const ZStringList &nameFilters,
        ZDir::Filters filters = ZDir::NoFilter, IteratorFlags flags = NoIteratorFlags);
    ~ZDirIterator();

    bool hasNext() const;
    // Moves to the next entry and returns its path; past the end the empty string.
    ZString next();

    // The current entry: the directory path it was read from, "/" and its name.
    ZString filePath() const;
    ZString fileName() const;
    ZFileInfo fileInfo() const;

private:
    Z_DISABLE_COPY(ZDirIterator)

    ZDirIteratorPrivate *d;
};

#endif // ZDIRITERATOR_H
