#include "vornvfs.h"

#include "zhash.h"

namespace {

// The two directions of the name-identifier relation and the last identifier given.
ZHash<ZString, int> s_fileIdMap;
ZHash<int, ZString> s_idFileMap;
int s_lastId = 0;

} // namespace

VornVfs::VornVfs()
{
}

int VornVfs::idForFileName(const ZString &fileName, int flags)
{
    const ZHash<ZString, int>::const_iterator it = s_fileIdMap.constFind(fileName);
    if (it != s_fileIdMap.constEnd())
        return it.value();
    if (flags & VfsAccessedOnly)
        return 0;
    const int id = ++s_lastId;
    s_fileIdMap.insert(fileName, id);
    s_idFileMap.insert(id, fileName);
    return id;
}

ZString VornVfs::fileNameForId(int id)
{
    return s_idFileMap.value(id);
}
