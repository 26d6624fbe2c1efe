// The disk side of settings files, over ZFile, ZSaveFile, ZTemporaryFile and
// ZFileInfo, and flock for the lock.
#include "zsettingsdisk_p.h"

#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfilesystementry_p.h"
#include "zsavefile.h"
#include "zsystemerror.h"
#include "ztemporaryfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode bits of the owner, group and others (the current-user bits left out:
// they say what this process may do, not what the file's mode is).
constexpr ZFile::Permissions ModePermissions = 0x7077;

// How many times the lock follows a file that was replaced while it waited for
// it before it gives up; each time another writer finished.
constexpr int LockAttempts = 1000;

// Whether the failure of flock says that the file system has no locks.
bool isLockingUnsupported(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Puts the reason in errorString, when there is one to fill; false.
bool failWith(ZString *errorString, const ZString &reason)
{
    if (errorString)
        *errorString = reason;
    return false;
}

} // namespace

ZSettingsDiskState zSettingsDiskState(const ZString &path)
{
    ZSettingsDiskState state;
    if (path.isEmpty())
        return state;
    // Only a name that leads nowhere is missing. One that cannot be looked at (a
    // loop of links, a folder that may not be searched) is there as far as
    // reading goes, and the read tells why it cannot be read, rather than the
    // settings being taken for empty.
    struct stat status;
    if (::stat(ZFileSystemEntry(path).nativeFilePath().constData(), &status) != 0) {
        state.exists = errno != ENOENT && errno != ENOTDIR;
        return state;
    }
    const ZFileInfo info(path);
    state.exists = true;
    state.size = zint64(status.st_size);
    state.modified = info.lastModified();
    return state;
}

bool zSettingsReadFile(const ZString &path, ZByteArray *bytes, ZString *errorString)
{
    // Opened without a wait and judged by what was opened: a pipe, also one that
    // took the name a moment ago, would keep every run that reads its settings
    // waiting for a writer.
    const int fd = zOpenRetrying(ZFileSystemEntry(path).nativeFilePath().constData(),
        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd == -1)
        return failWith(errorString, ZSystemError::stdString(errno));
    struct stat status;
    ZString reason;
    if (::fstat(fd, &status) != 0)
        reason = ZSystemError::stdString(errno);
    else if (S_ISDIR(status.st_mode))
        reason = ZString::fromLatin1("file to open is a directory");
    else if (!S_ISREG(status.st_mode))
        reason = ZString::fromLatin1("not a regular file");
    ZByteArray result;
    char buffer[65536];
    while (reason.isEmpty()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reason = ZSystemError::stdString(errno);
        if (got <= 0)
            break;
        result.append(buffer, int(got));
    }
    ::close(fd);
    if (!reason.isEmpty())
        return failWith(errorString, reason);
    *bytes = result;
    return true;
}

bool zSettingsCanWrite(const ZString &path, ZString *errorString)
{
    const ZByteArray native = ZFileSystemEntry(path).nativeFilePath();
    struct stat status;
    if (::stat(native.constData(), &status) == 0) {
        const int fd
            = zOpenRetrying(native.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd == -1)
            return failWith(errorString, ZSystemError::stdString(errno));
        ::close(fd);
        return true;
    }
    // A name that is not there because of a loop of links, or a folder that may
    // not be searched, cannot be written either; say why.
    if (errno != ENOENT)
        return failWith(errorString, ZSystemError::stdString(errno));
    // The file is made where the name leads: through a link that leads nowhere
    // too, in the folder of the link's target.
    ZString written;
    if (!ZSaveFile::writtenName(path, &written))
        return failWith(errorString, ZSystemError::stdString(errno));
    const ZString directory = ZFileInfo(written).absolutePath();
    if (!ZDir(directory).exists() && !ZDir().mkpath(directory)) {
        // The folder's name says why when it is there but no folder (a file), or
        // cannot be looked at (a loop of links); else the making failed.
        int reason = errno;
        struct stat folder;
        if (::stat(ZFileSystemEntry(directory).nativeFilePath().constData(), &folder) == 0)
            reason = ENOTDIR;
        else if (errno != ENOENT)
            reason = errno;
        return failWith(errorString, ZSystemError::stdString(reason));
    }
    ZTemporaryFile probe(written);
    return probe.open() || failWith(errorString, probe.errorString());
}

bool zSettingsWriteFile(const ZString &path, const ZByteArray &text, bool existed,
    bool userPermissions, ZString *errorString)
{
    // A replaced file keeps its mode (through a link, that of the file it leads to).
    const ZFileInfo info(path);
    ZFile::Permissions permissions;
    if (existed && info.exists()) {
        permissions = info.permissions() & ModePermissions;
    } else {
        permissions = ZFile::newFilePermissions() | ZFile::ReadOwner | ZFile::WriteOwner;
        if (!userPermissions)
            permissions |= ZFile::ReadGroup | ZFile::ReadOther;
    }
    // A new file beside the old one, synced and renamed over it (a link stays and
    // the file it leads to is replaced); only a folder closed to new files has the
    // old file rewritten in place, synced too, with its mode.
    ZSaveFile file(path);
    file.setDurable(true);
    if (!file.open(ZIODevice::WriteOnly) || !file.setPermissions(permissions)
        || file.write(text) != text.size() || !file.commit())
        return failWith(errorString, file.errorString());
    return true;
}

// --- ZSettingsFileLock ---

ZSettingsFileLock::ZSettingsFileLock(const ZString &path)
{
    // The lock is on the file the name leads to, which a link that leads nowhere
    // makes where it leads: so a file made for the lock is known as made, and
    // taking it away again takes that file, not the link.
    ZString written;
    if (!ZSaveFile::writtenName(path, &written)) {
        reason = ZSystemError::stdString(errno);
        return;
    }
    nativePath = ZFileSystemEntry(written).nativeFilePath();
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        made = false;
        // Without a wait: a pipe that took the name is refused below.
        descriptor
            = zOpenRetrying(nativePath.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
        if (descriptor == -1 && errno == ENOENT) {
            ZFileInfo::noteCreation();
            descriptor = zOpenRetrying(nativePath.constData(),
                O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
            made = descriptor != -1;
            // Another writer made it first: lock that one.
            if (descriptor == -1 && errno == EEXIST)
                continue;
        }
        if (descriptor == -1) {
            reason = ZSystemError::stdString(errno);
            return;
        }
        struct stat lockedFile;
        const bool examined = ::fstat(descriptor, &lockedFile) == 0;
        if (!examined || !S_ISREG(lockedFile.st_mode)) {
            reason = examined ? ZString::fromLatin1("not a regular file")
                              : ZSystemError::stdString(errno);
            ::close(descriptor);
            descriptor = -1;
            return;
        }
        int locked;
        do {
            locked = ::flock(descriptor, LOCK_EX);
        } while (locked == -1 && errno == EINTR);
        if (locked == -1) {
            held = isLockingUnsupported(errno);
            if (!held)
                reason = ZSystemError::stdString(errno);
            return;
        }
        // The lock holds only if the name still leads to the file locked: a writer
        // that came first may have put a new file in its place.
        struct stat named;
        if (::stat(nativePath.constData(), &named) == 0 && lockedFile.st_dev == named.st_dev
            && lockedFile.st_ino == named.st_ino) {
            held = true;
            return;
        }
        ::close(descriptor);
        descriptor = -1;
    }
    reason = ZSystemError::stdString(EAGAIN);
}

ZSettingsFileLock::~ZSettingsFileLock()
{
    // Closing the descriptor lets the lock go.
    if (descriptor != -1)
        ::close(descriptor);
}

void ZSettingsFileLock::discardCreated()
{
    struct stat lockedFile;
    struct stat named;
    if (made && descriptor != -1 && ::fstat(descriptor, &lockedFile) == 0 && lockedFile.st_size == 0
        && ::stat(nativePath.constData(), &named) == 0 && lockedFile.st_ino == named.st_ino
        && lockedFile.st_dev == named.st_dev) {
        ZFileInfo::noteRemoval();
        ::unlink(nativePath.constData());
    }
    made = false;
}
