#include "vornvfs.h"

#include "ioutils.h"
#include "zdir.h"
#include "zfile.h"
#include "zhash.h"

#include <string.h>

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

VornVfs::ReadResult VornVfs::readFile(int id, ZString *contents, ZString *errStr)
{
    ZFile file(fileNameForId(id));
    if (!file.open(ZIODevice::ReadOnly)) {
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
    // The text ends at the first NUL byte.
    const void *nul = memchr(bytes.constData(), 0, size_t(bytes.size()));
    const int length = nul ? int(static_cast<const char *>(nul) - bytes.constData()) : bytes.size();
    *contents = ZString::fromLatin1(bytes.constData(), length);
    return ReadOk;
}

namespace {

const ZFile::Permissions executeBits = ZFile::ExeUser | ZFile::ExeGroup | ZFile::ExeOther;

} // namespace

bool VornVfs::writeFile(
    int id, ZIODevice::OpenMode mode, int flags, const ZString &contents, ZString *errStr)
{
    const ZString fileName = fileNameForId(id);
    const ZString directory = IoUtils::pathName(fileName).toString();
    if (!directory.isEmpty() && !ZDir().mkpath(directory)) {
        *errStr = ZStringLiteral("Cannot create parent directory");
        return false;
    }
    const ZByteArray bytes = contents.toLatin1();
    ZFile file(fileName);
    if (!(mode & ZIODevice::Append) && file.open(ZIODevice::ReadOnly | ZIODevice::Text)) {
        const bool unchanged = file.readAll() == bytes;
        file.close();
        if (unchanged) {
            const ZFile::Permissions permissions = file.permissions();
            file.setPermissions((flags & VfsExecutable) ? (permissions | executeBits)
                                                        : (permissions & ~executeBits));
            return true;
        }
    }
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Text | mode)) {
        *errStr = file.errorString();
        return false;
    }
    file.write(bytes);
    file.close();
    if (file.error() != ZFileDevice::NoError) {
        *errStr = file.errorString();
        return false;
    }
    if (flags & VfsExecutable)
        file.setPermissions(file.permissions() | executeBits);
    return true;
}
