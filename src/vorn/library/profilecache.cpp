#include "profilecache.h"

#include "profile.h"

ProFileCache::~ProFileCache()
{
    for (ZHash<int, ProFile *>::iterator it = parsed_files.begin(); it != parsed_files.end(); ++it)
        if (it.value())
            it.value()->deref();
}

void ProFileCache::discardFile(int id)
{
    ZHash<int, ProFile *>::iterator it = parsed_files.find(id);
    if (it == parsed_files.end())
        return;
    if (it.value())
        it.value()->deref();
    parsed_files.erase(it);
}
