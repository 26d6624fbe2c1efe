// ZFileSystemMetaData: the facts fetched about one file, with a mask of which of
// them are known. A plain value, copied freely; a new record knows nothing, and
// its size, times and ids mean nothing until the matching flags are known.
//
// Times are kept as milliseconds since 1970-01-01T00:00:00 UTC (0: no time) and
// handed out as those numbers or as local date-times.
#ifndef ZFILESYSTEMMETADATA_P_H
#define ZFILESYSTEMMETADATA_P_H

#include "zabstractfileengine_p.h"
#include "zdatetime.h"
#include "zglobal.h"

#include <dirent.h>
#include <sys/stat.h>

// The whole tree is built with 64-bit file offsets (_FILE_OFFSET_BITS=64), so that
// stat, open and readdir are their large-file forms on the 32-bit targets too:
// the plain ones fail with EOVERFLOW on files over 2 GiB, on inode numbers above
// 32 bits and on 64-bit directory offsets, and such entries would read as missing.
static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8, "build with _FILE_OFFSET_BITS=64");

class ZFileSystemMetaData
{
public:
    enum MetaDataFlag {
        OtherExecutePermission = 0x00000001,
        OtherWritePermission = 0x00000002,
        OtherReadPermission = 0x00000004,
        GroupExecutePermission = 0x00000010,
        GroupWritePermission = 0x00000020,
        GroupReadPermission = 0x00000040,
        UserExecutePermission = 0x00000100,
        UserWritePermission = 0x00000200,
        UserReadPermission = 0x00000400,
        OwnerExecutePermission = 0x00001000,
        OwnerWritePermission = 0x00002000,
        OwnerReadPermission = 0x00004000,

        OtherPermissions = 0x00000007,
        GroupPermissions = 0x00000070,
        UserPermissions = 0x00000700,
        OwnerPermissions = 0x00007000,
        Permissions = 0x00007777,

        LinkType = 0x00010000,
        FileType = 0x00020000,
        DirectoryType = 0x00040000,
        SequentialType = 0x00800000,
        Types = LinkType | FileType | DirectoryType | SequentialType,

        HiddenAttribute = 0x00100000,
        SizeAttribute = 0x00200000,
        ExistsAttribute = 0x00400000,
        WasDeletedAttribute = 0x40000000,

        Times = 0x02000000,
        UserId = 0x10000000,
        GroupId = 0x20000000,
        OwnerIds = UserId | GroupId,

        // Everything one stat call answers.
        PosixStatFlags = OtherPermissions | GroupPermissions | OwnerPermissions | FileType
            | DirectoryType | SequentialType | SizeAttribute | WasDeletedAttribute | Times
            | OwnerIds,

        AllMetaDataFlags = 0x7FFFFFFF
    };
    typedef uint MetaDataFlags;

    ZFileSystemMetaData() = default;

    MetaDataFlags knownFlags() const { return knownFlagsMask; }
    bool hasFlags(MetaDataFlags flags) const { return (knownFlagsMask & flags) == flags; }
    MetaDataFlags missingFlags(MetaDataFlags flags) const { return flags & ~knownFlagsMask; }
    void clear() { knownFlagsMask = 0; }
    void clearFlags(MetaDataFlags flags = AllMetaDataFlags) { knownFlagsMask &= ~flags; }

    bool exists() const { return entryFlags & ExistsAttribute; }
    bool isLink() const { return entryFlags & LinkType; }
    bool isFile() const { return entryFlags & FileType; }
    bool isDirectory() const { return entryFlags & DirectoryType; }
    bool isSequential() const { return entryFlags & SequentialType; }
    bool isHidden() const { return entryFlags & HiddenAttribute; }
    bool wasDeleted() const { return entryFlags & WasDeletedAttribute; }
    zint64 size() const { return size_; }
    // The permission bits, laid out as ZFile::Permissions.
    uint permissions() const { return entryFlags & Permissions; }
    uint userId() const { return userId_; }
    uint groupId() const { return groupId_; }

    // The time of a kind in milliseconds since the epoch; 0 for no time and for an
    // unknown kind.
    zint64 fileTimeMSecs(ZAbstractFileEngine::FileTime kind) const;
    // The same as a local date-time; invalid for no time and for an unknown kind.
    ZDateTime fileTime(ZAbstractFileEngine::FileTime kind) const;

    // Adds the facts of a stat record to entryFlags and sets size, times and ids;
    // the known mask is the caller's business.
    void fillFromStatBuf(const struct stat &statBuffer);
    // Both masks from the type byte of a directory entry.
    void fillFromDirEnt(const struct dirent &entry);

    MetaDataFlags knownFlagsMask = 0;
    MetaDataFlags entryFlags = 0;
    zint64 size_ = -1;
    zint64 accessTime_ = 0;
    zint64 birthTime_ = 0; // the system gives none
    zint64 metadataChangeTime_ = 0;
    zint64 modificationTime_ = 0;
    uint userId_ = uint(-2);
    uint groupId_ = uint(-2);
};

#endif // ZFILESYSTEMMETADATA_P_H
