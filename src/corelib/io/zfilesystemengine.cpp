#include "zfilesystemengine_p.h"

#include "zabstractfileengine_p.h"
#include "zdatetime.h"
#include "zdir.h"
#include "zfileinfo.h"
#include "zfilesystemstamp.h"
#include "zlogging.h"

#include <algorithm>

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <unistd.h>

// The temporary directory when TMPDIR is unset or empty.
#ifndef VORN_DEFAULT_TEMP_DIR
#define VORN_DEFAULT_TEMP_DIR "/tmp/"
#endif

namespace {

// True (after the warning, with errno EINVAL) when the entry has no path at all.
bool refusedEmpty(const ZFileSystemEntry &entry)
{
    if (!entry.isEmpty())
        return false;
    zWarning("Empty filename passed to function");
    errno = EINVAL;
    return true;
}

bool startsWithSlash(const ZString &text)
{
    return !text.isEmpty() && text.at(0).unicode() == '/';
}

bool endsWithSlash(const ZString &text)
{
    return !text.isEmpty() && text.at(text.size() - 1).unicode() == '/';
}

ZByteArray identity(const struct stat &statBuffer)
{
    ZByteArray result = ZByteArray::number(zulonglong(statBuffer.st_dev), 16);
    result += ':';
    result += ZByteArray::number(zulonglong(statBuffer.st_ino));
    return result;
}

// The environment directory of name, "/" or fallback when unset or empty, cleaned.
ZString environmentDirectory(const char *name, const char *fallback)
{
    const ZByteArray value = zGetEnv(name);
    if (value.isEmpty())
        return ZDir::cleanPath(ZString::fromLatin1(fallback));
    return ZDir::cleanPath(ZString::fromLocal8Bit(value));
}

} // namespace

// --- Metadata ---

bool ZFileSystemEngine::fillMetaData(int fd, ZFileSystemMetaData &data)
{
    data.knownFlagsMask |= ZFileSystemMetaData::PosixStatFlags;
    data.entryFlags &= ~ZFileSystemMetaData::PosixStatFlags;
    struct stat statBuffer;
    if (fstat(fd, &statBuffer) != 0)
        return false;
    data.fillFromStatBuf(statBuffer);
    return true;
}

bool ZFileSystemEngine::fillMetaData(const ZFileSystemEntry &entry, ZFileSystemMetaData &data,
    ZFileSystemMetaData::MetaDataFlags what)
{
    typedef ZFileSystemMetaData Meta;
    if (refusedEmpty(entry))
        return false;

    // 1. One stat call answers all the stat facts.
    if (what & Meta::PosixStatFlags)
        what |= Meta::PosixStatFlags;
    data.entryFlags &= ~what;
    const ZByteArray path = entry.nativeFilePath();
    int err = 0;
    bool statNeeded = true;
    struct stat statBuffer;

    // 2. The link type from lstat, which also answers everything for a non-link.
    if (what & Meta::LinkType) {
        if (lstat(path.constData(), &statBuffer) != 0) {
            err = errno;
            data.knownFlagsMask |= Meta::ExistsAttribute | Meta::LinkType;
            data.entryFlags &= ~Meta::ExistsAttribute;
        } else if (S_ISLNK(statBuffer.st_mode)) {
            data.entryFlags |= Meta::LinkType;
            data.knownFlagsMask |= Meta::LinkType;
        } else {
            data.fillFromStatBuf(statBuffer);
            data.knownFlagsMask |= Meta::PosixStatFlags | Meta::ExistsAttribute | Meta::LinkType;
            data.entryFlags |= Meta::ExistsAttribute;
            statNeeded = false;
        }
    }

    // 3. The stat facts, following links.
    if (statNeeded && (what & Meta::PosixStatFlags)) {
        bool statted = false;
        if (err == 0) {
            data.entryFlags &= ~Meta::PosixStatFlags;
            statted = stat(path.constData(), &statBuffer) == 0;
            if (statted)
                data.fillFromStatBuf(statBuffer);
        }
        if (!statted) {
            err = errno;
            data.size_ = 0;
            data.accessTime_ = data.birthTime_ = 0;
            data.metadataChangeTime_ = data.modificationTime_ = 0;
            data.userId_ = data.groupId_ = uint(-2);
            data.entryFlags &= ~Meta::ExistsAttribute;
        }
        data.knownFlagsMask |= Meta::PosixStatFlags | Meta::ExistsAttribute;
    }

    // 4. The current user's rights, and existence when nothing settled it yet.
    if (what & (Meta::UserPermissions | Meta::ExistsAttribute)) {
        const struct
        {
            Meta::MetaDataFlag flag;
            int mode;
        } checks[] = {
            { Meta::UserReadPermission, R_OK },
            { Meta::UserWritePermission, W_OK },
            { Meta::UserExecutePermission, X_OK },
        };
        for (const auto &check : checks) {
            if (err != 0 || !(what & check.flag))
                continue;
            if (access(path.constData(), check.mode) == 0)
                data.entryFlags |= check.flag | Meta::ExistsAttribute;
            else if (errno != EACCES && errno != EROFS)
                err = errno;
        }
        if (err == 0 && !(data.entryFlags & Meta::ExistsAttribute)) {
            if (access(path.constData(), F_OK) == 0)
                data.entryFlags |= Meta::ExistsAttribute;
            else
                err = errno;
        }
        data.knownFlagsMask |= (what & Meta::UserPermissions) | Meta::ExistsAttribute;
    }

    // 5. Hidden: the file name begins with ".".
    if ((what & Meta::HiddenAttribute) && !(data.entryFlags & Meta::HiddenAttribute)) {
        const ZString fileName = entry.fileName();
        if (!fileName.isEmpty() && fileName.at(0).unicode() == '.')
            data.entryFlags |= Meta::HiddenAttribute;
        data.knownFlagsMask |= Meta::HiddenAttribute;
    }

    // 6. A failure forgets what was asked, except a link type learnt from lstat.
    if (err != 0) {
        data.knownFlagsMask &= ~(what & ~Meta::LinkType);
        errno = err;
        return false;
    }
    return true;
}

// --- Identity and owners ---

ZByteArray ZFileSystemEngine::id(const ZFileSystemEntry &entry)
{
    if (refusedEmpty(entry))
        return ZByteArray();
    const ZByteArray path = entry.nativeFilePath();
    struct stat statBuffer;
    if (stat(path.constData(), &statBuffer) != 0) {
        if (errno != ENOENT)
            zErrnoWarning("stat() failed for '%s'", path.constData());
        return ZByteArray();
    }
    return identity(statBuffer);
}

ZByteArray ZFileSystemEngine::id(int fd)
{
    struct stat statBuffer;
    if (fstat(fd, &statBuffer) != 0) {
        zErrnoWarning("fstat() failed for fd %d", fd);
        return ZByteArray();
    }
    return identity(statBuffer);
}

ZString ZFileSystemEngine::resolveUserName(uint userId)
{
    const struct passwd *user = getpwuid(uid_t(userId));
    return user ? ZString::fromLocal8Bit(ZByteArray(user->pw_name)) : ZString();
}

ZString ZFileSystemEngine::resolveGroupName(uint groupId)
{
    const struct group *group = getgrgid(gid_t(groupId));
    return group ? ZString::fromLocal8Bit(ZByteArray(group->gr_name)) : ZString();
}

// --- Links and path forms ---

ZByteArray zReadLink(const char *path)
{
    int bufferSize = 256;
    for (;;) {
        char *buffer = static_cast<char *>(malloc(size_t(bufferSize)));
        Z_CHECK_PTR(buffer);
        const ssize_t count = readlink(path, buffer, size_t(bufferSize));
        if (count >= 0 && count < bufferSize) {
            ZByteArray text(buffer, int(count));
            free(buffer);
            return text;
        }
        free(buffer);
        if (count < 0)
            return ZByteArray();
        // The text may have been cut: try a larger buffer, up to 4096 bytes.
        if (bufferSize >= 4096) {
            errno = ENAMETOOLONG;
            return ZByteArray();
        }
        bufferSize *= 2;
    }
}

int zOpenRetrying(const char *path, int flags, uint mode)
{
    int fd;
    do {
        fd = ::open(path, flags, mode_t(mode));
    } while (fd == -1 && errno == EINTR);
    return fd;
}

int zNameLimit(const char *folder)
{
    const long limit = ::pathconf(folder, _PC_NAME_MAX);
    return limit > 0 && limit < 4096 ? int(limit) : 255;
}

ZFileSystemEntry ZFileSystemEngine::getLinkTarget(
    const ZFileSystemEntry &link, ZFileSystemMetaData &data)
{
    if (refusedEmpty(link))
        return link;
    const ZByteArray text = zReadLink(link.nativeFilePath().constData());
    if (text.isEmpty())
        return ZFileSystemEntry();
    // Callers expect the record to know whether the link leads to a directory.
    if (!data.hasFlags(ZFileSystemMetaData::DirectoryType))
        fillMetaData(link, data, ZFileSystemMetaData::DirectoryType);

    // A relative link text is relative to the directory that holds the link,
    // whatever the link leads to.
    ZString target = ZString::fromLocal8Bit(text);
    if (!startsWithSlash(target)) {
        ZString directory = absoluteName(link).path();
        if (!endsWithSlash(directory))
            directory += ZChar(ushort('/'));
        target.prepend(directory);
    }
    target = ZDir::cleanPath(target);
    if (target.size() > 1 && endsWithSlash(target))
        target.resize(target.size() - 1);
    return ZFileSystemEntry(target);
}

ZFileSystemEntry ZFileSystemEngine::absoluteName(const ZFileSystemEntry &entry)
{
    if (refusedEmpty(entry))
        return entry;
    if (entry.isAbsolute() && entry.isClean())
        return entry;

    const ZByteArray orig = entry.nativeFilePath();
    ZByteArray result;
    if (orig.isEmpty() || !orig.startsWith('/'))
        result = currentPath().nativeFilePath();
    if (!orig.isEmpty() && !(orig.size() == 1 && orig.at(0) == '.')) {
        if (!result.isEmpty() && !result.endsWith('/'))
            result += '/';
        result += orig;
    }
    if (result.size() == 1 && result.at(0) == '/')
        return ZFileSystemEntry(result, ZFileSystemEntry::FromNativePath());

    const bool trailingSlash = result.endsWith('/');
    ZString text
        = ZDir::cleanPath(ZFileSystemEntry(result, ZFileSystemEntry::FromNativePath()).filePath());
    // Keep the trailing "/", but never double the root's.
    if (trailingSlash && !endsWithSlash(text))
        text += ZChar(ushort('/'));
    return ZFileSystemEntry(text);
}

ZFileSystemEntry ZFileSystemEngine::canonicalName(
    const ZFileSystemEntry &entry, ZFileSystemMetaData &data)
{
    typedef ZFileSystemMetaData Meta;
    if (refusedEmpty(entry))
        return entry;
    if (entry.isRoot())
        return entry;
    const auto markMissing = [&data]() {
        errno = ENOENT;
        data.knownFlagsMask |= Meta::ExistsAttribute;
        data.entryFlags &= ~Meta::ExistsAttribute;
        return ZFileSystemEntry();
    };
    // A path already known missing needs no resolving.
    if (data.hasFlags(Meta::ExistsAttribute) && !data.exists())
        return markMissing();

    // realpath() walks every component and fails when one is missing, so a
    // path it resolves exists: the separate existence check is needed only to
    // tell a failure's cause.
    char *buffer = static_cast<char *>(malloc(PATH_MAX + 1));
    Z_CHECK_PTR(buffer);
    const char *resolved = realpath(entry.nativeFilePath().constData(), buffer);
    const int savedErrno = errno;
    if (resolved) {
        const ZString text = ZString::fromLocal8Bit(ZByteArray(resolved));
        free(buffer);
        data.knownFlagsMask |= Meta::ExistsAttribute;
        data.entryFlags |= Meta::ExistsAttribute;
        return ZFileSystemEntry(ZDir::cleanPath(text));
    }
    free(buffer);
    if (!data.hasFlags(Meta::ExistsAttribute))
        fillMetaData(entry, data, Meta::ExistsAttribute);
    if (!data.exists())
        return markMissing();
    errno = savedErrno;
    if (savedErrno == ENOENT)
        return markMissing();
    return entry;
}

// --- Directories of the process ---

ZFileSystemEntry ZFileSystemEngine::currentPath()
{
    char buffer[4096];
    ZFileSystemEntry result;
    if (getcwd(buffer, sizeof buffer))
        result = ZFileSystemEntry(ZByteArray(buffer), ZFileSystemEntry::FromNativePath());
    if (result.isEmpty())
        zWarning("ZFileSystemEngine::currentPath: getcwd() failed");
    return result;
}

bool ZFileSystemEngine::setCurrentPath(const ZFileSystemEntry &entry)
{
    return chdir(entry.nativeFilePath().constData()) >= 0;
}

ZString ZFileSystemEngine::homePath()
{
    return environmentDirectory("HOME", "/");
}

ZString ZFileSystemEngine::rootPath()
{
    return ZString(ZLatin1String("/"));
}

ZString ZFileSystemEngine::tempPath()
{
    return environmentDirectory("TMPDIR", VORN_DEFAULT_TEMP_DIR);
}

ZAbstractFileEngine *ZFileSystemEngine::engineForEntry(ZFileSystemEntry &entry)
{
    ZFileSystemEntry copy = entry;
    ZAbstractFileEngine *engine = zCreateFileEngineFromHandlers(copy.filePath());
    entry = copy;
    return engine;
}

// --- Changes ---

namespace {

// The largest count one sendfile call moves.
const size_t SendfileChunk = 2147479552;

bool isDirectory(const ZByteArray &path)
{
    struct stat statBuffer;
    return stat(path.constData(), &statBuffer) == 0 && S_ISDIR(statBuffer.st_mode);
}

// After a mkdir that found the name taken: whether that is a directory. A file in
// the way is told as such (errno ENOTDIR), not as the "File exists" of the mkdir.
bool isExistingDirectory(const ZByteArray &path)
{
    if (isDirectory(path))
        return true;
    errno = ENOTDIR;
    return false;
}

// Makes path after its missing parents, from the top down, starting from the
// errno that a failed mkdir of path left (unless mkdirFirst asks to try it).
bool createDirectoryWithParents(const ZByteArray &path, bool mkdirFirst)
{
    if (mkdirFirst && ::mkdir(path.constData(), 0777) == 0)
        return true;
    if (errno == EEXIST)
        return isExistingDirectory(path);
    if (errno != ENOENT)
        return false;
    const int slash = path.lastIndexOf('/');
    if (slash < 1)
        return false;
    if (!createDirectoryWithParents(path.left(slash), true))
        return false;
    if (::mkdir(path.constData(), 0777) == 0)
        return true;
    return errno == EEXIST && isExistingDirectory(path);
}

bool recordFailure(ZSystemError &error)
{
    error = ZSystemError(errno, ZSystemError::StandardLibraryError);
    return false;
}

bool refusedEitherEmpty(const ZFileSystemEntry &source, const ZFileSystemEntry &target)
{
    return refusedEmpty(source.isEmpty() ? source : target);
}

} // namespace

uint ZFileSystemEngine::toMode(ZFile::Permissions permissions)
{
    uint mode = 0;
    if (permissions & (ZFile::ReadOwner | ZFile::ReadUser))
        mode |= S_IRUSR;
    if (permissions & (ZFile::WriteOwner | ZFile::WriteUser))
        mode |= S_IWUSR;
    if (permissions & (ZFile::ExeOwner | ZFile::ExeUser))
        mode |= S_IXUSR;
    const struct
    {
        uint permission;
        uint bit;
    } others[] = {
        { ZFile::ReadGroup, S_IRGRP },
        { ZFile::WriteGroup, S_IWGRP },
        { ZFile::ExeGroup, S_IXGRP },
        { ZFile::ReadOther, S_IROTH },
        { ZFile::WriteOther, S_IWOTH },
        { ZFile::ExeOther, S_IXOTH },
    };
    for (const auto &other : others) {
        if (permissions & other.permission)
            mode |= other.bit;
    }
    return mode;
}

bool ZFileSystemEngine::createDirectory(const ZFileSystemEntry &entry, bool createParents)
{
    if (refusedEmpty(entry))
        return false;
    ZString name = entry.filePath();
    while (name.size() > 1 && endsWithSlash(name))
        name.chop(1);
    const ZByteArray path = name.toLatin1();
    // An empty folder where nothing was: only its own name came to exist.
    ZFileSystemStamp::noteAdditionOf(name);
    if (::mkdir(path.constData(), 0777) == 0) {
        ZFileSystemStamp::noteFolderMade(name);
        return true;
    }
    if (!createParents)
        return false;
    // Only a missing parent makes the walk create folders (other names); a name
    // that exists or a refusal makes nothing. The walk reads the failure too.
    if (errno == ENOENT) {
        ZFileSystemStamp::noteAddition();
        errno = ENOENT;
    }
    return createDirectoryWithParents(path, false);
}

bool ZFileSystemEngine::removeDirectory(const ZFileSystemEntry &entry, bool removeEmptyParents)
{
    if (refusedEmpty(entry))
        return false;
    ZFileInfo::noteRemoval();
    if (!removeEmptyParents)
        return ::rmdir(entry.filePath().toLatin1().constData()) == 0;

    const ZString path = ZDir::cleanPath(entry.filePath());
    bool first = true;
    // From the asked directory upwards, one "/" at a time, never the root.
    for (int end = path.size(); end > 0; end = path.lastIndexOf(ZChar(ushort('/')), end - 1)) {
        const ZByteArray chunk = path.left(end).toLatin1();
        if (!isDirectory(chunk))
            return false;
        if (::rmdir(chunk.constData()) != 0)
            return !first; // a parent that is not empty ends the walk
        first = false;
    }
    return true;
}

bool ZFileSystemEngine::createLink(
    const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error)
{
    if (refusedEitherEmpty(source, target))
        return false;
    ZFileInfo::noteCreation();
    if (::symlink(source.nativeFilePath().constData(), target.nativeFilePath().constData()) == 0)
        return true;
    return recordFailure(error);
}

bool ZFileSystemEngine::copyFile(
    const ZFileSystemEntry &, const ZFileSystemEntry &, ZSystemError &error)
{
    error = ZSystemError(ENOSYS, ZSystemError::StandardLibraryError);
    return false;
}

bool ZFileSystemEngine::renameFile(
    const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error)
{
    if (refusedEitherEmpty(source, target))
        return false;
    ZFileInfo::noteCreation();
    if (::rename(source.nativeFilePath().constData(), target.nativeFilePath().constData()) == 0)
        return true;
    return recordFailure(error);
}

bool ZFileSystemEngine::renameOverwriteFile(
    const ZFileSystemEntry &source, const ZFileSystemEntry &target, ZSystemError &error)
{
    return renameFile(source, target, error);
}

bool ZFileSystemEngine::removeFile(const ZFileSystemEntry &entry, ZSystemError &error)
{
    if (refusedEmpty(entry))
        return false;
    ZFileInfo::noteRemoval();
    if (::unlink(entry.nativeFilePath().constData()) == 0)
        return true;
    return recordFailure(error);
}

namespace {

void takePermissions(ZFileSystemMetaData *data, ZFile::Permissions permissions)
{
    if (!data)
        return;
    data->entryFlags &= ~uint(ZFileSystemMetaData::Permissions);
    data->entryFlags |= permissions & ZFileSystemMetaData::Permissions;
    data->knownFlagsMask |= ZFileSystemMetaData::Permissions;
}

} // namespace

bool ZFileSystemEngine::setPermissions(const ZFileSystemEntry &entry,
    ZFile::Permissions permissions, ZSystemError &error, ZFileSystemMetaData *data)
{
    if (refusedEmpty(entry))
        return false;
    // What the file allows is part of what is known of it.
    ZFileSystemStamp::noteRewrite();
    if (::chmod(entry.nativeFilePath().constData(), mode_t(toMode(permissions))) != 0)
        return recordFailure(error);
    takePermissions(data, permissions);
    return true;
}

bool ZFileSystemEngine::setPermissions(
    int fd, ZFile::Permissions permissions, ZSystemError &error, ZFileSystemMetaData *data)
{
    if (::fchmod(fd, mode_t(toMode(permissions))) != 0)
        return recordFailure(error);
    takePermissions(data, permissions);
    return true;
}

bool ZFileSystemEngine::setFileTime(
    int, const ZDateTime &newDate, ZAbstractFileEngine::FileTime time, ZSystemError &error)
{
    const bool settable
        = time == ZAbstractFileEngine::AccessTime || time == ZAbstractFileEngine::ModificationTime;
    const int code = newDate.isValid() && settable ? ENOSYS : EINVAL;
    error = ZSystemError(code, ZSystemError::StandardLibraryError);
    return false;
}

bool ZFileSystemEngine::cloneFile(int srcfd, int dstfd, const ZFileSystemMetaData &knownData)
{
    // 1. Only a regular file is cloned; its size comes from what is known.
    zint64 size = -1;
    if (knownData.hasFlags(ZFileSystemMetaData::PosixStatFlags)) {
        if (knownData.isDirectory())
            return false;
        if (knownData.isFile())
            size = knownData.size();
    }
    if (size < 0) {
        struct stat statBuffer;
        if (fstat(srcfd, &statBuffer) != 0 || !S_ISREG(statBuffer.st_mode))
            return false;
        size = zint64(statBuffer.st_size);
    }
    if (size == 0)
        return true;

    // 2. The file system shares the blocks where it can.
    if (::ioctl(dstfd, FICLONE, srcfd) == 0)
        return true;

    // 3. Otherwise the kernel copies. A first transfer that fails moved nothing:
    // the caller copies by itself.
    ssize_t sent = ::sendfile(dstfd, srcfd, nullptr, size_t(std::min(size, zint64(SendfileChunk))));
    if (sent == -1)
        return false;
    for (zint64 remaining = size - sent; remaining != 0; remaining -= sent) {
        sent
            = ::sendfile(dstfd, srcfd, nullptr, size_t(std::min(remaining, zint64(SendfileChunk))));
        if (sent <= 0) {
            // Undo the partial copy so that the caller's own copy starts afresh.
            const int truncated = ::ftruncate(dstfd, 0);
            Z_UNUSED(truncated);
            ::lseek(srcfd, 0, SEEK_SET);
            ::lseek(dstfd, 0, SEEK_SET);
            return false;
        }
    }
    return true;
}
