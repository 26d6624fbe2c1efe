// ProFileCache: the parsed files of the run by file identifier, so that a file that
// many projects include is read and parsed once.
//
// The cache holds one counted reference on each ProFile it stores; an entry with a
// null pointer records that reading the file failed. The parser fills the table.
//
// An entry stands for its file while the run has changed nothing that could touch
// it since the entry was made or last checked (ZFileSystemStamp): no rewrite of
// the file read and no alteration of any path, or, for a file that was missing,
// no creation of its name (of any name, where a link that leads nowhere stood).
// Other changes (the build files and folders of other projects) leave it as it
// is, for the whole run. A file the run rewrote itself is read and parsed again.
// After a change the run cannot name (a command, a rename), the file's version is
// asked once more and the entry is kept only when it is the version taken before
// the read: a file that changed, or came to exist, is read and parsed again.
#ifndef PROFILECACHE_H
#define PROFILECACHE_H

#include "zfilesystemstamp.h"
#include "zfileversion.h"
#include "zglobal.h"
#include "zhash.h"

class ProFile;
class VornVfs;

class ProFileCache
{
public:
    ProFileCache() { }
    ~ProFileCache();

    // Drops the entry of the identifier (and the cache's reference on its file).
    void discardFile(int id);

    // The version of the file of the identifier, taken just before it is read for
    // its new entry.
    void noteRead(int id, const ZFileVersion &version);
    // Whether the entry of the identifier (which the table holds) still stands for
    // its file; the file layer is asked for the version at most once per stamp.
    // An entry without a noted read always does.
    bool isCurrent(int id, VornVfs *fileLayer);

    ZHash<int, ProFile *> parsed_files;

private:
    Z_DISABLE_COPY(ProFileCache)

    struct Reading
    {
        ZFileVersion version;
        ZFileSystemStamp checked;
    };
    ZHash<int, Reading> readings;
};

#endif // PROFILECACHE_H
