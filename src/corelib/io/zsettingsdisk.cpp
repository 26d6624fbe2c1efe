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
    const ZFileInfo info(path);
    if (!info.exists())
        return state;
    state.exists = true;
    state.size = info.size();
    state.modified = info.lastModified();
    return state;
}

bool zSettingsReadFile(const ZString &path, ZByteArray *bytes, ZString *errorString)
{
    // A pipe would keep every run that reads its settings waiting for a writer.
    const ZFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return failWith(errorString, ZString::fromLatin1("not a regular file"));
    ZFile file(path);
    if (!file.open(ZIODevice::ReadOnly))
        return failWith(errorString, file.errorString());
    const ZByteArray result = file.readAll();
    if (file.error() != ZFileDevice::NoError)
        return failWith(errorString, file.errorString());
    *bytes = result;
    return true;
}

bool zSettingsCanWrite(const ZString &path, ZString *errorString)
{
    if (ZFileInfo::exists(path)) {
        ZFile file(path);
        return file.open(ZIODevice::ReadWrite) || failWith(errorString, file.errorString());
    }
    const ZString directory = ZFileInfo(path).absolutePath();
    if (!ZDir(directory).exists() && !ZDir().mkpath(directory))
        return failWith(errorString, ZSystemError::stdString(errno));
    ZTemporaryFile probe(path);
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
    : nativePath(ZFileSystemEntry(path).nativeFilePath())
{
    for (int attempt = 0; attempt < LockAttempts; ++attempt) {
        made = false;
        descriptor = zOpenRetrying(nativePath.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY, 0);
        if (descriptor == -1 && errno == ENOENT) {
            // Made where the name leads, through a link that leads nowhere too,
            // as the file written later is.
            ZFileInfo::noteCreation();
            descriptor = zOpenRetrying(
                nativePath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
            made = descriptor != -1;
        }
        if (descriptor == -1) {
            reason = ZSystemError::stdString(errno);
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
        struct stat lockedFile;
        struct stat named;
        if (::fstat(descriptor, &lockedFile) == 0 && ::stat(nativePath.constData(), &named) == 0
            && lockedFile.st_dev == named.st_dev && lockedFile.st_ino == named.st_ino) {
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
