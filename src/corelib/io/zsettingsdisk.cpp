// The disk side of settings files, over ZFile, ZTemporaryFile and ZFileInfo.
#include "zsettingsdisk_p.h"

#include "zabstractfileengine_p.h"
#include "zdir.h"
#include "zfile_p.h"
#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zsystemerror.h"
#include "ztemporaryfile.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A file whose written bytes can be pushed to the disk: the device buffer goes
// to the engine, then the engine syncs the data (fdatasync).
template <typename File> class SyncedFile : public File
{
public:
    using File::File;

    bool syncData() { return this->flush() && this->ZFile::d_func()->engine()->syncToDisk(); }

    bool writeAndSync(const ZByteArray &bytes)
    {
        return this->write(bytes) == bytes.size() && syncData();
    }
};

// The mode bits of the owner, group and others (the current-user bits left out:
// they say what this process may do, not what the file's mode is).
constexpr ZFile::Permissions ModePermissions = 0x7077;

// Puts the reason in errorString, when there is one to fill; false.
bool failWith(ZString *errorString, const ZString &reason)
{
    if (errorString)
        *errorString = reason;
    return false;
}

// The fallback when no file can be made beside the target (a writable file in a
// directory that is not): rewrite it in place.
bool writeInPlace(const ZString &path, const ZByteArray &text, ZString *errorString)
{
    SyncedFile<ZFile> file(path);
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Truncate))
        return failWith(errorString, file.errorString());
    const bool ok = file.writeAndSync(text);
    file.close();
    if (!ok || file.error() != ZFileDevice::NoError)
        return failWith(errorString, file.errorString());
    return true;
}

// Makes a rename in the directory durable. ZFile opens no directories, so this
// one stays with the system calls.
void syncDirectory(const ZString &directory)
{
    const ZByteArray native = ZFileSystemEntry(directory).nativeFilePath();
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd == -1 && errno == EINTR);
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
    if (!ZDir(directory).exists() && !ZDir().mkpath(directory)) {
        // The mkdir() that failed left its reason; a file in the way of a
        // directory is told as such.
        const int error = errno == EEXIST ? ENOTDIR : errno;
        return failWith(errorString, ZSystemError::stdString(error));
    }
    ZTemporaryFile probe(path);
    return probe.open() || failWith(errorString, probe.errorString());
}

bool zSettingsWriteFile(const ZString &path, const ZByteArray &text, bool existed,
    bool userPermissions, ZString *errorString)
{
    ZString target = path;
    ZFile::Permissions permissions
        = ZFile::newFilePermissions() | ZFile::ReadOwner | ZFile::WriteOwner;
    if (!userPermissions)
        permissions |= ZFile::ReadGroup | ZFile::ReadOther;
    if (existed) {
        // Through a symbolic link to the file it leads to, keeping the link.
        const ZFileInfo info(path);
        const ZString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            target = canonical;
            permissions = ZFileInfo(target).permissions() & ModePermissions;
        }
    }
    const ZString directory = ZFileInfo(target).absolutePath();

    // The explicit placeholder keeps any run of 'X' in the name itself intact.
    SyncedFile<ZTemporaryFile> temporary(target + ZLatin1String(".XXXXXX"));
    if (!temporary.open()) {
        // Only a directory closed to new files justifies the in-place rewrite; on
        // a full disk it would cost the old contents.
        if (existed && !ZFileInfo(directory).isWritable())
            return writeInPlace(target, text, errorString);
        return failWith(errorString, temporary.errorString());
    }
    if (!temporary.setPermissions(permissions) || !temporary.writeAndSync(text))
        return failWith(errorString, temporary.errorString());
    const ZString temporaryName = temporary.fileName();
    if (temporaryName.isEmpty())
        return failWith(errorString, temporary.errorString());
    temporary.close();
    ZSystemError error;
    if (!ZFileSystemEngine::renameOverwriteFile(
            ZFileSystemEntry(temporaryName), ZFileSystemEntry(target), error))
        return failWith(errorString, error.toString());
    temporary.setAutoRemove(false);
    syncDirectory(directory);
    return true;
}
