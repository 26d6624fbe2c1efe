// The disk side of settings files over the POSIX calls.
#include "zsettingsdisk_p.h"

#include "zfilesystemengine_p.h"
#include "zrandom.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openRetrying(const char *path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd == -1 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const ZByteArray &bytes)
{
    const char *data = bytes.constData();
    zint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written == -1 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

bool syncData(int fd)
{
    int result;
    do {
        result = ::fdatasync(fd);
    } while (result == -1 && errno == EINTR);
    return result == 0;
}

ZByteArray directoryOf(const ZByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash == -1)
        return ZByteArray(".");
    if (slash == 0)
        return ZByteArray("/");
    return path.left(slash);
}

// A new file path.XXXXXX (six random letters), created exclusively with the
// default mode; -1 when none can be made.
int createTemporary(const ZByteArray &path, ZByteArray *tempName)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 64; ++attempt) {
        ZByteArray name = path;
        name += '.';
        for (int i = 0; i < 6; ++i)
            name += letters[ZRandomGenerator::global()->generate() % (sizeof letters - 1)];
        const int fd = openRetrying(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd != -1) {
            *tempName = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The file a symbolic link leads to, so that replacing it keeps the link.
ZByteArray resolvedTarget(const ZByteArray &path)
{
    char *real = ::realpath(path.constData(), nullptr);
    if (!real)
        return path;
    ZByteArray resolved(real);
    ::free(real);
    return resolved;
}

// The fallback when no file can be made beside the target (a writable file in a
// directory that is not): rewrite it in place.
bool writeInPlace(const ZByteArray &path, const ZByteArray &text)
{
    const int fd = openRetrying(path.constData(), O_WRONLY | O_TRUNC);
    if (fd == -1)
        return false;
    bool ok = writeAll(fd, text) && syncData(fd);
    ok = ::close(fd) == 0 && ok;
    return ok;
}

void syncDirectory(const ZByteArray &directory)
{
    const int fd = openRetrying(directory.constData(), O_RDONLY | O_DIRECTORY);
    if (fd == -1)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ZSettingsDiskState zSettingsDiskState(const ZString &path)
{
    ZSettingsDiskState state;
    if (path.isEmpty())
        return state;
    ZFileSystemMetaData data;
    ZFileSystemEngine::fillMetaData(ZFileSystemEntry(path), data,
                                    ZFileSystemMetaData::PosixStatFlags);
    if (!data.exists())
        return state;
    state.exists = true;
    state.size = data.size();
    state.modified = ZDateTime::fromMSecsSinceEpoch(
            data.fileTimeMSecs(ZAbstractFileEngine::ModificationTime));
    return state;
}

bool zSettingsReadFile(const ZString &path, ZByteArray *bytes)
{
    const int fd = openRetrying(path.toLatin1().constData(), O_RDONLY);
    if (fd == -1)
        return false;
    ZByteArray result;
    char buffer[16384];
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == -1 && errno == EINTR)
            continue;
        if (count < 0)
            ok = false;
        if (count <= 0)
            break;
        result.append(buffer, int(count));
    }
    ::close(fd);
    if (ok)
        *bytes = result;
    return ok;
}

bool zSettingsCanWrite(const ZString &path)
{
    const ZByteArray nativePath = path.toLatin1();
    if (::access(nativePath.constData(), F_OK) == 0) {
        const int fd = openRetrying(nativePath.constData(), O_RDWR);
        if (fd == -1)
            return false;
        ::close(fd);
        return true;
    }
    const ZByteArray directory = directoryOf(nativePath);
    struct stat statBuffer;
    if (::stat(directory.constData(), &statBuffer) != 0 &&
        !ZFileSystemEngine::createDirectory(
                ZFileSystemEntry(directory, ZFileSystemEntry::FromNativePath()), true))
        return false;
    ZByteArray tempName;
    const int fd = createTemporary(nativePath, &tempName);
    if (fd == -1)
        return false;
    ::close(fd);
    ::unlink(tempName.constData());
    return true;
}

bool zSettingsWriteFile(const ZString &path, const ZByteArray &text, bool existed,
                        bool userPermissions)
{
    ZByteArray target = path.toLatin1();
    mode_t mode = (0666 & ~currentUmask()) | S_IRUSR | S_IWUSR;
    if (!userPermissions)
        mode |= S_IRGRP | S_IROTH;
    if (existed) {
        target = resolvedTarget(target);
        struct stat statBuffer;
        if (::stat(target.constData(), &statBuffer) == 0)
            mode = statBuffer.st_mode & 07777;
    }

    ZByteArray tempName;
    const int fd = createTemporary(target, &tempName);
    if (fd == -1) {
        // Only a directory closed to new files justifies the in-place rewrite; on
        // a full disk it would cost the old contents.
        if (existed && (errno == EACCES || errno == EPERM))
            return writeInPlace(target, text);
        return false;
    }
    ::fchmod(fd, mode);
    bool ok = writeAll(fd, text) && syncData(fd);
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tempName.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    syncDirectory(directoryOf(target));
    return true;
}
