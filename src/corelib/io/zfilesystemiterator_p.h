// ZFileSystemIterator: reads one directory with opendir/readdir and hands out its
// entries one by one, "." and ".." included, in the order the system gives them.
//
// Each entry comes with the type facts that the directory entry carries, so that
// callers tell files from directories without a stat. Nothing is filtered. A
// directory that cannot be opened reads as an empty one (lastError keeps why).
// Owns its directory stream; not copyable.
#ifndef ZFILESYSTEMITERATOR_P_H
#define ZFILESYSTEMITERATOR_P_H

#include "zbytearray.h"
#include "zfilesystementry_p.h"
#include "zfilesystemmetadata_p.h"

#include <dirent.h>

class ZFileSystemIterator
{
public:
    explicit ZFileSystemIterator(const ZFileSystemEntry &entry);
    ~ZFileSystemIterator();

    // The next entry and its type facts (both masks of metaData are replaced);
    // false at the end, after an error, or when the directory is not open.
    bool advance(ZFileSystemEntry &fileEntry, ZFileSystemMetaData &metaData);

    // errno of a failed opendir, or of the read that ended the stream; else 0.
    int lastError() const { return m_lastError; }

private:
    Z_DISABLE_COPY(ZFileSystemIterator)

    ZByteArray m_nativePath; // ends with "/" once the directory is open
    DIR *m_dir;
    struct dirent *m_dirEntry;
    int m_lastError;
};

#endif // ZFILESYSTEMITERATOR_P_H
