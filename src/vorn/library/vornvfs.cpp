#include "vornvfs.h"

#include "ioutils.h"
#include "zdir.h"
#include "zfile.h"
#include "zhash.h"
#include "zsavefile.h"

#include <errno.h>
#include <stdio.h>

namespace {

// The two directions of the name-identifier relation and the last identifier given.
ZHash<ZString, int> s_fileIdMap;
ZHash<int, ZString> s_idFileMap;
int s_lastId = 0;

} // namespace

VornVfs::VornVfs() { }

VornVfs::~VornVfs() { }

int VornVfs::idForFileName(const ZString &fileName, int flags)
{
    const ZHash<ZString, int>::const_iterator it = s_fileIdMap.constFind(fileName);
    if (it != s_fileIdMap.constEnd())
        return it.value();
    if (flags & VfsAccessedOnly)
        return 0;
    const int id = ++s_lastId;
    s_fileIdMap.insert(fileName, id);
    s_idFileMap.insert(id, fileName);
    return id;
}

ZString VornVfs::fileNameForId(int id)
{
    return s_idFileMap.value(id);
}

bool VornVfs::exists(const ZString &fileName)
{
    return IoUtils::fileType(fileName) == IoUtils::FileTypeRegular;
}

ZFileVersion VornVfs::fileVersion(int id)
{
    return ZFileVersion::of(fileNameForId(id));
}

VornVfs::ReadResult VornVfs::readFile(int id, ZString *contents, ZString *errStr)
{
    // Read whole in one piece: no read-ahead buffer is needed.
    ZFile file(fileNameForId(id));
    if (!file.open(ZIODevice::ReadOnly | ZIODevice::Unbuffered)) {
        if (!file.exists()) {
            *errStr = ZStringLiteral("No such file or directory");
            return ReadNotFound;
        }
        *errStr = file.errorString();
        return ReadOtherError;
    }
    const ZByteArray bytes = file.readAll();
    if (bytes.startsWith("\xef\xbb\xbf")) {
        *errStr = ZStringLiteral("Unexpected UTF-8 BOM");
        return ReadOtherError;
    }
    // Every byte, NUL bytes too: the parser refuses those at their line, where
    // ending the text there would drop the rest of the file unseen.
    *contents = ZString::fromLatin1(bytes.constData(), bytes.size());
    return ReadOk;
}

namespace {

// The mode bits of owner, group and others; the current user's bits only say what
// this process may do, so they are never written back.
const ZFile::Permissions modeBits = 0x7077;
const ZFile::Permissions modeExecuteBits = ZFile::ExeOwner | ZFile::ExeGroup | ZFile::ExeOther;

} // namespace

bool VornVfs::writeFile(
    int id, ZIODevice::OpenMode mode, int flags, const ZString &contents, ZString *errStr)
{
    const ZString fileName = fileNameForId(id);
    if (fileName.isEmpty()) {
        *errStr = ZStringLiteral("No file name specified");
        return false;
    }
    const ZString directory = IoUtils::pathName(fileName).toString();
    if (!directory.isEmpty() && !ZDir().mkpath(directory)) {
        *errStr = ZStringLiteral("Cannot create parent directory");
        return false;
    }

    // Through a symbolic link the file it leads to is read, its mode taken and
    // kept; the save file replaces that file and the link stays.
    ZByteArray bytes = contents.toLatin1();
    ZFile file(fileName);
    ZFile::Permissions permissions;
    if (file.open(ZIODevice::ReadOnly)) {
        const ZByteArray old = file.readAll();
        file.close();
        permissions = file.permissions() & modeBits;
        if (!(mode & ZIODevice::Append) && old == bytes) {
            // The file stays; only its execute bits follow the flag, the owner's too.
            file.setPermissions((flags & VfsExecutable) ? (permissions | modeExecuteBits)
                                                        : (permissions & ~modeExecuteBits));
            return true;
        }
        if (mode & ZIODevice::Append)
            bytes = old + bytes;
    } else if (file.exists() && (mode & ZIODevice::Append)) {
        // Appending needs the old bytes; without them the file stays as it is.
        *errStr = file.errorString();
        return false;
    } else {
        permissions = ZFile::newFilePermissions();
    }
    if (flags & VfsExecutable)
        permissions |= modeExecuteBits;
    // The bytes take the file's place at once, or not at all.
    ZSaveFile replacement(fileName);
    if (!replacement.open(ZIODevice::WriteOnly) || !replacement.setPermissions(permissions)
        || replacement.write(bytes) != bytes.size() || !replacement.commit()) {
        *errStr = replacement.errorString();
        return false;
    }
    return true;
}
