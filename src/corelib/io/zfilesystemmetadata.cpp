/*
 * Translates stat records and directory entries into one set of flags, and hands stored times back
 * in two forms. A directory entry sets the known mask itself, while a stat record supplies only
 * values, which its caller must mark as known. fileTime builds on fileTimeMSecs, so both agree on
 * what counts as no time.
 */
#include "zfilesystemmetadata_p.h"

static_assert(ZFileSystemMetaData::PosixStatFlags == 0x72A67077, "one stat call's facts");

namespace {

// Widening comes before the multiplication so that the product cannot overflow 32 bits. Fractions
// of a millisecond are dropped: 1 s and 2999999 ns give 1002.
zint64 toMSecs(const struct timespec &time)
{
    return zint64(time.tv_sec) * 1000 + zint64(time.tv_nsec) / 1000000;
}

} // namespace

zint64 ZFileSystemMetaData::fileTimeMSecs(ZAbstractFileEngine::FileTime kind) const
{
    switch (kind) {
    case ZAbstractFileEngine::AccessTime:
        return accessTime_;
    case ZAbstractFileEngine::BirthTime:
        return birthTime_;
    case ZAbstractFileEngine::MetadataChangeTime:
        return metadataChangeTime_;
    case ZAbstractFileEngine::ModificationTime:
        return modificationTime_;
    }
    return 0;
}

ZDateTime ZFileSystemMetaData::fileTime(ZAbstractFileEngine::FileTime kind) const
{
    const zint64 msecs = fileTimeMSecs(kind);
    if (msecs == 0)
        return ZDateTime();
    return ZDateTime::fromMSecsSinceEpoch(msecs);
}

void ZFileSystemMetaData::fillFromStatBuf(const struct stat &statBuffer)
{
    const mode_t mode = statBuffer.st_mode;
    const struct
    {
        mode_t bit;
        MetaDataFlag flag;
    } permissionBits[] = {
        { S_IRUSR, OwnerReadPermission },
        { S_IWUSR, OwnerWritePermission },
        { S_IXUSR, OwnerExecutePermission },
        { S_IRGRP, GroupReadPermission },
        { S_IWGRP, GroupWritePermission },
        { S_IXGRP, GroupExecutePermission },
        { S_IROTH, OtherReadPermission },
        { S_IWOTH, OtherWritePermission },
        { S_IXOTH, OtherExecutePermission },
    };
    // The flags use four bits per class where the mode uses three, so each bit is mapped singly:
    // mode 0644 becomes 0x6044. Bits are only added, so a reused record needs its old entryFlags
    // cleared first; clear() resets just the known mask.
    for (const auto &permission : permissionBits) {
        if (mode & permission.bit)
            entryFlags |= permission.flag;
    }

    if (S_ISREG(mode))
        entryFlags |= FileType;
    else if (S_ISDIR(mode))
        entryFlags |= DirectoryType;
    else if (!S_ISBLK(mode))
        entryFlags |= SequentialType;

    entryFlags |= ExistsAttribute;
    // An open file whose last name was removed can still be queried through its descriptor; it
    // then both exists and was deleted.
    if (statBuffer.st_nlink == 0)
        entryFlags |= WasDeletedAttribute;

    size_ = zint64(statBuffer.st_size);
    accessTime_ = toMSecs(statBuffer.st_atim);
    metadataChangeTime_ = toMSecs(statBuffer.st_ctim);
    modificationTime_ = toMSecs(statBuffer.st_mtim);
    birthTime_ = 0;
    userId_ = uint(statBuffer.st_uid);
    groupId_ = uint(statBuffer.st_gid);
}

void ZFileSystemMetaData::fillFromDirEnt(const struct dirent &entry)
{
    // What a type byte settles: the link, file, directory and sequential types
    // and existence.
    const MetaDataFlags typeFacts
        = LinkType | FileType | DirectoryType | SequentialType | ExistsAttribute;
    switch (entry.d_type) {
    case DT_DIR:
        knownFlagsMask = typeFacts;
        entryFlags = DirectoryType | ExistsAttribute;
        break;
    case DT_REG:
        knownFlagsMask = typeFacts;
        entryFlags = FileType | ExistsAttribute;
        break;
    case DT_BLK:
        knownFlagsMask = typeFacts;
        entryFlags = ExistsAttribute;
        break;
    case DT_CHR:
    case DT_FIFO:
    case DT_SOCK:
        knownFlagsMask = typeFacts;
        entryFlags = SequentialType | ExistsAttribute;
        break;
    // The byte describes the link itself; the type and existence of its target stay unknown until
    // a stat.
    case DT_LNK:
        knownFlagsMask = LinkType;
        entryFlags = LinkType;
        break;
    default:
        knownFlagsMask = 0;
        break;
    }
}
