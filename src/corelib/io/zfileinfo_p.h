// ZFileInfoPrivate: the record that ZFileInfo values share: the path as given,
// the facts fetched about it so far and the names computed from it.
//
// The facts and the name cache only grow (a failed fact is dropped again by
// ZFileSystemEngine::fillMetaData, so it is asked anew); the path never changes.
// The reference count is a plain integer raised by every ZFileInfo that shares
// the record; a record made by new starts at 0 until a ZFileInfo takes it.
#ifndef ZFILEINFO_P_H
#define ZFILEINFO_P_H

#include "zabstractfileengine_p.h"
#include "zfileinfo.h"
#include "zfilesystementry_p.h"
#include "zfilesystemmetadata_p.h"
#include "zstring.h"

class ZFileInfoPrivate
{
public:
    // The null record.
    ZFileInfoPrivate();
    // A record for the path; the null record when the path is empty.
    explicit ZFileInfoPrivate(const ZString &path);
    // A record that starts with what a directory read already learnt.
    ZFileInfoPrivate(const ZFileSystemEntry &entry, const ZFileSystemMetaData &data);
    ~ZFileInfoPrivate();

    // Makes sure the metadata knows the flags (one fill when some are missing) and
    // answers whether all of them are set.
    bool hasAttributes(ZFileSystemMetaData::MetaDataFlags flags) const;
    // The name of a kind from the cache, computing and storing it first; never null.
    ZString getFileName(ZAbstractFileEngine::FileName kind) const;

    int ref = 0;
    ZFileSystemEntry fileEntry;
    mutable ZFileSystemMetaData metaData;
    // The engine a registered handler made for the path; null for every native
    // path, and the answers below always come from ZFileSystemEngine.
    ZAbstractFileEngine *fileEngine = nullptr;
    // Indexed by ZAbstractFileEngine::FileName; null marks a kind not computed yet.
    mutable ZString fileNames[ZAbstractFileEngine::EmptyName + 1];
    bool isNull = false;

private:
    Z_DISABLE_COPY(ZFileInfoPrivate)
};

#endif // ZFILEINFO_P_H
