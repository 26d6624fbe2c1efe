// The native engine, part two: answers about its file (flags, names, owners,
// identity), the path operations the file device forwards, the whole-file clone
// and memory mappings.
#include "zfsfileengine_p.h"

#include "zfilesystemengine_p.h"
#include "zlogging.h"
#include "zsystemerror.h"

#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr zint64 MaxMapOffset = 2147483647;
// The longest length a uint can hold, because maps records the length of a mapping as one.
constexpr zint64 MaxMapSize = 4294967295LL;

ZString errorText(int code)
{
    return ZSystemError::stdString(code);
}

// Scope and code go together: the text is looked up for the pair, not for a bare errno as in
// errorText().
ZString systemErrorText(const ZSystemError &error)
{
    return ZSystemError::string(error.scope(), error.error());
}

} // namespace

// --- Path operations ---

bool ZFSFileEngine::remove()
{
    ZFSFileEnginePrivate *d = d_func();
    ZSystemError error;
    const bool removed = ZFileSystemEngine::removeFile(d->fileEntry, error);
    // Cleared whether or not the removal worked, so that the next doStat() asks the file system
    // again instead of answering from before the attempt.
    d->metaData.clear();
    if (!removed) {
        setError(ZFileDevice::RemoveError, systemErrorText(error));
        return false;
    }
    return true;
}

// Works from the stored path, not from an open descriptor. A failure leaves the system's text in
// the engine's error under CopyError.
bool ZFSFileEngine::copy(const ZString &newName)
{
    ZSystemError error;
    if (ZFileSystemEngine::copyFile(d_func()->fileEntry, ZFileSystemEntry(newName), error))
        return true;
    setError(ZFileDevice::CopyError, systemErrorText(error));
    return false;
}

// This method stores no new name itself: on success it just returns true, and the caller has to
// see to the name the engine goes on with.
bool ZFSFileEngine::rename(const ZString &newName)
{
    ZSystemError error;
    if (ZFileSystemEngine::renameFile(d_func()->fileEntry, ZFileSystemEntry(newName), error))
        return true;
    setError(ZFileDevice::RenameError, systemErrorText(error));
    return false;
}

// Differs from rename() in the file system call alone. Failures of both carry RenameError, so the
// code does not tell a caller which of the two was tried.
bool ZFSFileEngine::renameOverwrite(const ZString &newName)
{
    ZSystemError error;
    if (ZFileSystemEngine::renameOverwriteFile(
            d_func()->fileEntry, ZFileSystemEntry(newName), error))
        return true;
    setError(ZFileDevice::RenameError, systemErrorText(error));
    return false;
}

bool ZFSFileEngine::link(const ZString &newName)
{
    ZSystemError error;
    if (ZFileSystemEngine::createLink(d_func()->fileEntry, ZFileSystemEntry(newName), error))
        return true;
    setError(ZFileDevice::RenameError, systemErrorText(error));
    return false;
}

// The bool is the whole answer: unlike copy() and rename(), no engine error is set when the
// directory cannot be made. The same goes for rmdir().
bool ZFSFileEngine::mkdir(const ZString &dirName, bool createParentDirectories) const
{
    return ZFileSystemEngine::createDirectory(ZFileSystemEntry(dirName), createParentDirectories);
}

bool ZFSFileEngine::rmdir(const ZString &dirName, bool recurseParentDirectories) const
{
    return ZFileSystemEngine::removeDirectory(ZFileSystemEntry(dirName), recurseParentDirectories);
}

bool ZFSFileEngine::setPermissions(uint perms)
{
    ZFSFileEnginePrivate *d = d_func();
    ZSystemError error;
    // An open fd goes first, so the change reaches the file that is held open even if its path has
    // since come to name another one.
    const bool done = d->fd != -1 ? ZFileSystemEngine::setPermissions(d->fd, perms, error)
                                  : ZFileSystemEngine::setPermissions(d->fileEntry, perms, error);
    if (!done) {
        setError(ZFileDevice::PermissionsError, systemErrorText(error));
        return false;
    }
    return true;
}

// Clones between two descriptors, so both engines must be open by the time this is called. A false
// result also covers a target that does not report itself as a local file.
bool ZFSFileEngine::cloneTo(ZAbstractFileEngine *target)
{
    ZFSFileEnginePrivate *d = d_func();
    if (!(target->fileFlags(LocalDiskFlag) & LocalDiskFlag))
        return false;
    return ZFileSystemEngine::cloneFile(d->nativeHandle(), target->handle(), d->metaData);
}

// --- Questions ---

bool ZFSFileEngine::caseSensitive() const
{
    // A fixed answer: the file system that holds the path is not asked.
    return true;
}

bool ZFSFileEngine::isRelativePath() const
{
    const ZString path = d_func()->fileEntry.filePath();
    // An empty path counts as relative, and testing for it first keeps at(0) from reading a
    // character that is not there.
    return path.isEmpty() || path.at(0).unicode() != '/';
}

// Collects the metadata needed for the groups asked for, fetches it with one doStat(), then
// translates it into flags. Within the type group the answer can hold more than was asked: a
// request for FileType alone returns DirectoryType when the path is a directory, so callers must
// test the bit they want.
ZAbstractFileEngine::FileFlags ZFSFileEngine::fileFlags(FileFlags type) const
{
    typedef ZFileSystemMetaData Meta;
    ZFSFileEnginePrivate *d = d_func();
    // Dropping the cached metadata first makes doStat() fetch everything anew, as it fills in just
    // what is lacking.
    if (type & Refresh)
        d->metaData.clear();

    // Set before the stat, so a path that does not exist still reports LocalDiskFlag; cloneTo()
    // asks its target for this flag.
    FileFlags answer = (type & FlagsMask) ? FileFlags(LocalDiskFlag) : 0;

    Meta::MetaDataFlags query = type & Meta::Permissions;
    if (type & TypesMask)
        query |= Meta::LinkType | Meta::FileType | Meta::DirectoryType | Meta::WasDeletedAttribute;
    if (type & FlagsMask)
        query |= Meta::HiddenAttribute | Meta::ExistsAttribute;
    // Wanted whatever the caller asked, because the test after doStat() needs it to tell a link
    // with a missing target from a path with nothing there.
    query |= Meta::LinkType;

    const bool exists = d->doStat(query);
    if (!exists && !d->metaData.isLink())
        return answer;

    if (exists && (type & PermsMask))
        answer |= d->metaData.permissions() & 0x7777;
    if (type & TypesMask) {
        // Separate from the file and directory test below, so a link can carry LinkType together
        // with one of those, while a link with a missing target gets LinkType alone.
        if ((type & LinkType) && d->metaData.isLink())
            answer |= LinkType;
        if (exists) {
            if (d->metaData.isFile())
                answer |= FileType;
            else if (d->metaData.isDirectory())
                answer |= DirectoryType;
        }
    }
    if (type & FlagsMask) {
        if (!d->metaData.wasDeleted())
            answer |= ExistsFlag;
        // The root is reported as root and not also as hidden, whatever the metadata says.
        if (d->fileEntry.isRoot())
            answer |= RootFlag;
        else if (d->metaData.isHidden())
            answer |= HiddenFlag;
    }
    return answer;
}

// With an open fd the identity is that of the held file, not of whatever the path names now.
ZByteArray ZFSFileEngine::id() const
{
    const ZFSFileEnginePrivate *d = d_func();
    if (d->fd != -1)
        return ZFileSystemEngine::id(d->fd);
    return ZFileSystemEngine::id(d->fileEntry);
}

ZString ZFSFileEngine::fileName(FileName file) const
{
    ZFSFileEnginePrivate *d = d_func();
    switch (file) {
    case BaseName:
        return d->fileEntry.fileName();
    case PathName:
        return d->fileEntry.path();
    case AbsoluteName:
        return ZFileSystemEngine::absoluteName(d->fileEntry).filePath();
    case AbsolutePathName:
        return ZFileSystemEngine::absoluteName(d->fileEntry).path();
    case LinkName: {
        // Fetched when lacking, since isLink() says nothing reliable before the link bit has been
        // looked up. A path that is no link gives an empty string.
        if (!d->metaData.hasFlags(ZFileSystemMetaData::LinkType))
            ZFileSystemEngine::fillMetaData(
                d->fileEntry, d->metaData, ZFileSystemMetaData::LinkType);
        if (!d->metaData.isLink())
            return ZString();
        return ZFileSystemEngine::getLinkTarget(d->fileEntry, d->metaData).filePath();
    }
    case CanonicalName:
        return ZFileSystemEngine::canonicalName(d->fileEntry, d->metaData).filePath();
    case CanonicalPathName:
        return ZFileSystemEngine::canonicalName(d->fileEntry, d->metaData).path();
    case EmptyName:
        return ZString();
    case DefaultName:
        break;
    }
    return d->fileEntry.filePath();
}

uint ZFSFileEngine::ownerId(FileOwner owner) const
{
    const ZFSFileEnginePrivate *d = d_func();
    // A failed stat gives uint(-2), that is 4294967294, in place of an id; owner() passes that
    // number on to the name lookup as it is.
    if (!d->doStat(ZFileSystemMetaData::OwnerIds))
        return uint(-2);
    return owner == OwnerGroup ? d->metaData.groupId() : d->metaData.userId();
}

ZString ZFSFileEngine::owner(FileOwner owner) const
{
    const uint ownerNumber = ownerId(owner);
    if (owner == OwnerGroup)
        return ZFileSystemEngine::resolveGroupName(ownerNumber);
    return ZFileSystemEngine::resolveUserName(ownerNumber);
}

// --- Mappings ---

uchar *ZFSFileEnginePrivate::map(zint64 offset, zint64 size, uint flags)
{
    // 1-2. An open file and offsets the mapping call can take.
    if (openMode == ZIODevice::NotOpen) {
        setError(ZFileDevice::PermissionsError, errorText(EACCES));
        return nullptr;
    }
    // The upper bounds come before any arithmetic, so the sums further down stay far inside 64
    // bits.
    if (offset < 0 || offset > MaxMapOffset || size < 0 || size > MaxMapSize) {
        setError(ZFileDevice::UnspecifiedError, errorText(EINVAL));
        return nullptr;
    }

    // 3. Beyond the end works here but not everywhere.
    if (doStat(ZFileSystemMetaData::SizeAttribute) && size > metaData.size() - offset)
        zWarning("ZFSFileEngine::map: Mapping a file beyond its size is not portable");

    // 4. Protection and sharing; a private mapping is a writable copy.
    int protection = 0;
    if (openMode & ZIODevice::ReadOnly)
        protection |= PROT_READ;
    if (openMode & ZIODevice::WriteOnly)
        protection |= PROT_WRITE;
    int sharing = MAP_SHARED;
    // Write access is added even for a file opened read-only: changes to a private mapping go to
    // the process's own pages and do not reach the file.
    if (flags & 0x1) {
        protection |= PROT_WRITE;
        sharing = MAP_PRIVATE;
    }

    // 5-6. The mapping starts on a page boundary.
    const int pageSize = getpagesize();
    // mmap() takes offsets on page boundaries. With 4096-byte pages, offset 5000 gives extra 904:
    // the mapping starts at 4096 and a size of 100 becomes a realSize of 1004.
    const int extra = int(offset % pageSize);
    // Checked again because extra may push a size that passed above over what the uint in maps can
    // hold.
    if (size + extra > MaxMapSize) {
        setError(ZFileDevice::UnspecifiedError, errorText(EINVAL));
        return nullptr;
    }
    const size_t realSize = size_t(size + extra);
    void *mapAddress
        = mmap(nullptr, realSize, protection, sharing, nativeHandle(), off_t(offset - extra));

    // 7-8.
    if (mapAddress == MAP_FAILED) {
        switch (errno) {
        case ENFILE:
        case ENOMEM:
            setError(ZFileDevice::ResourceError, errorText(errno));
            break;
        // A bad descriptor is reported as denied access, the same answer as for a file that is not
        // open.
        case EBADF:
            setError(ZFileDevice::PermissionsError, errorText(EACCES));
            break;
        default:
            setError(ZFileDevice::UnspecifiedError, errorText(errno));
            break;
        }
        return nullptr;
    }
    // The caller gets the byte at its own offset, not the page start. That address is the key
    // unmap() expects back.
    uchar *address = static_cast<uchar *>(mapAddress) + extra;
    maps.insert(address, ZPair<int, uint>(extra, uint(realSize)));
    return address;
}

bool ZFSFileEnginePrivate::unmap(uchar *address)
{
    if (!maps.contains(address)) {
        setError(ZFileDevice::PermissionsError, errorText(EACCES));
        return false;
    }
    // Undoes the shift made by map(): munmap() needs the page start and the whole length, 904
    // bytes lower and 1004 bytes long in the example there.
    const ZPair<int, uint> mapping = maps.value(address);
    if (munmap(address - mapping.first, size_t(mapping.second)) == -1) {
        setError(ZFileDevice::UnspecifiedError, errorText(errno));
        return false;
    }
    // Forgotten after munmap() has succeeded, so a failed attempt leaves the entry in place and
    // can be repeated.
    maps.remove(address);
    return true;
}

void ZFSFileEnginePrivate::unmapAll()
{
    // A copy of the keys, because unmap() removes entries from maps while the loop runs.
    const ZList<uchar *> addresses = maps.keys();
    for (int i = 0; i < addresses.size(); ++i)
        unmap(addresses.at(i));
}
