// ProFileCache: the parsed files of the run by file identifier, so that a file that
// many projects include is read and parsed once.
//
// The cache holds one counted reference on each ProFile it stores; an entry with a
// null pointer records that reading the file failed. The parser fills the table.
#ifndef PROFILECACHE_H
#define PROFILECACHE_H

#include "zglobal.h"
#include "zhash.h"

class ProFile;

class ProFileCache
{
public:
    ProFileCache() { }
    ~ProFileCache();

    // Drops the entry of the identifier (and the cache's reference on its file).
    void discardFile(int id);

    ZHash<int, ProFile *> parsed_files;

private:
    Z_DISABLE_COPY(ProFileCache)
};

#endif // PROFILECACHE_H
