// ZDirPrivate: the record that ZDir values share: the directory path, its
// absolute form once computed, the settings of its own listing and that listing
// once loaded.
//
// A record's path never changes: ZDir::cd makes a new record. The reference count
// is a plain integer; a record made by new starts at 0 until a ZDir takes it.
#ifndef ZDIR_P_H
#define ZDIR_P_H

#include "zabstractfileengine_p.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zfilesystementry_p.h"
#include "zfilesystemmetadata_p.h"
#include "zlist.h"
#include "zstringlist.h"

class ZDirPrivate
{
public:
    explicit ZDirPrivate(const ZString &path);
    // A record for another path with the settings of this one: name filters, sort,
    // filters and metadata; the listing, engine and absolute path start afresh.
    ZDirPrivate(const ZDirPrivate &settings, const ZString &path);
    ~ZDirPrivate();

    // A trailing "/" (one) dropped, the empty path taken as "."; everything
    // derived from the old path is emptied.
    void setPath(const ZString &path);
    // The absolute, cleaned directory path, computed once.
    const ZFileSystemEntry &absoluteEntry() const;
    void clearListing();

    int ref = 0;
    mutable bool listsLoaded = false;
    mutable ZStringList files;
    mutable ZList<ZFileInfo> fileInfos;
    ZStringList nameFilters;
    ZDir::SortFlags sort = ZDir::Name | ZDir::IgnoreCase;
    ZDir::Filters filters = ZDir::AllEntries;
    ZAbstractFileEngine *fileEngine = nullptr;
    ZFileSystemEntry dirEntry;
    mutable ZFileSystemEntry absoluteDirEntry;
    mutable ZFileSystemMetaData metaData;

private:
    Z_DISABLE_COPY(ZDirPrivate)
};

#endif // ZDIR_P_H
