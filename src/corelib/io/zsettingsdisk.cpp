// The disk side of settings files, over ZFile, ZSaveFile, ZTemporaryFile and
// ZFileInfo.
#include "zsettingsdisk_p.h"

#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zsavefile.h"
#include "zsystemerror.h"
#include "ztemporaryfile.h"

#include <errno.h>

namespace {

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
