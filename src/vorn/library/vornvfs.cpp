#include "vornvfs.h"

#include "ioutils.h"
#include "vornlimits.h"
#include "zdir.h"
#include "zfile.h"
#include "zfilesystemstamp.h"
#include "zhash.h"
#include "zsavefile.h"
#include "zstringlist.h"
#include "zsystemerror.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace {

// The two directions of the name-identifier relation and the last identifier given.
ZHash<ZString, int> s_fileIdMap;
ZHash<int, ZString> s_idFileMap;
int s_lastId = 0;

// The answers of exists() by name, with the stamp they were taken at; under the
// null stamp (an entry just made) the answer is asked.
struct RegularFileAnswer
{
    bool regular = false;
    ZFileSystemStamp asked;
};
ZHash<ZString, RegularFileAnswer> s_regularFiles;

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
    // One lookup, asked or not: a name not seen before gets an entry under the
    // null stamp, which every query answers as "may have changed".
    RegularFileAnswer &answer = s_regularFiles[fileName];
    if (answer.regular ? !answer.asked.mayHaveAltered() : !answer.asked.mayHaveMade(fileName))
        return answer.regular;
    // Nothing is there yet in a folder the run has just made.
    if (ZFileSystemStamp::knownMissing(fileName))
        return false;
    const ZFileSystemStamp now = ZFileSystemStamp::current();
    answer.regular = IoUtils::fileType(fileName) == IoUtils::FileTypeRegular;
    answer.asked = now;
    return answer.regular;
}

ZFileVersion VornVfs::fileVersion(int id)
{
    return ZFileVersion::of(fileNameForId(id));
}

ZString VornVfs::nearestDirectoryHolding(const ZString &dir, const ZString &name)
{
    // Up from the directory until a directory that holds the file, one whose
    // answer is known already and still holds, or the root; every directory
    // passed on the way gets the same answer. The searches of nested projects
    // share their upper part, which is then asked once.
    //
    // A kept answer rests on exists() answers for paths of the searched name
    // only: that no such file was there holds while the process makes no path
    // of that name, and that one was there while it also alters nothing.
    ZStringList passed;
    ZString found;
    for (ZString current = dir;;) {
        const ZString key = name + ZChar(0) + current;
        const auto known = m_nearestHolders.constFind(key);
        if (known != m_nearestHolders.constEnd()) {
            const NearestHolder &held = known.value();
            if (!held.asked.mayHaveMadeIn(current, name.constData(), name.size())
                && (held.found.isEmpty() || !held.asked.mayHaveAltered())) {
                found = held.found;
                break;
            }
        }
        passed.append(key);
        const bool top = current.size() == 1;
        if (exists((top ? ZString() : current) + ZChar('/') + name)) {
            found = current;
            break;
        }
        if (top)
            break;
        const int slash = current.lastIndexOf(ZChar('/'));
        current = slash > 0 ? current.left(slash) : ZString(ZChar('/'));
    }
    // Every answer the search gave holds now: the kept one it ended on was
    // checked above, and exists() checks its own.
    const NearestHolder answer = { found, ZFileSystemStamp::current() };
    for (const ZString &key : passed)
        m_nearestHolders.insert(key, answer);
    return found;
}

void VornVfs::forgetSearches()
{
    m_nearestHolders.clear();
    s_regularFiles.clear();
}

ZString VornVfs::canonicalPath(const ZString &path)
{
    return systemCanonicalPath(path);
}

ZString VornVfs::systemCanonicalPath(const ZString &path)
{
    if (path.isEmpty())
        return ZString();
    const ZByteArray name = path.toLatin1();
    char resolved[PATH_MAX];
    if (!realpath(name.constData(), resolved))
        return ZString();
    return ZString::fromLatin1(resolved);
}

VornVfs::ReadResult VornVfs::readFile(
    int id, ZString *contents, ZString *errStr, ZFileVersion *version)
{
    // Project text comes from regular files of a bounded size only: a pipe would
    // keep the read waiting for ever, a device such as /dev/zero never ends.
    // Read whole in one piece.
    ZByteArray bytes;
    // The examination of the open file that gives its size tells the version of
    // what is read too.
    struct stat status;
    const IoUtils::ReadFileResult read = IoUtils::readRegularFile(
        fileNameForId(id), VornLimits::MaxValueSize, &bytes, errStr, &status);
    if (version && read != IoUtils::ReadFileMissing)
        *version = read == IoUtils::ReadFileOk ? ZFileVersion::of(status) : fileVersion(id);
    switch (read) {
    case IoUtils::ReadFileOk:
        break;
    case IoUtils::ReadFileMissing:
        *errStr = ZStringLiteral("No such file or directory");
        return ReadNotFound;
    case IoUtils::ReadFileRefused:
    case IoUtils::ReadFileFailed:
        return ReadOtherError;
    }
    // A UTF-8 byte-order mark that an editor put in front is no text of the
    // file: kept, it would join the first word.
    const int start = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    // Every byte, NUL bytes too: the parser refuses those at their line, where
    // ending the text there would drop the rest of the file unseen.
    *contents = ZString::fromLatin1(bytes.constData() + start, bytes.size() - start);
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
        *errStr
            = ZStringLiteral("Cannot create parent directory: ") + ZSystemError::stdString(errno);
        return false;
    }
    const ZByteArray bytes = contents.toLatin1();
    if (mode & ZIODevice::Append)
        return appendToFile(fileName, flags, bytes, errStr);

    // Through a symbolic link the file it leads to is read, its mode taken and
    // kept; the save file replaces that file and the link stays. Only a regular
    // file is read: a pipe would keep the read waiting, and what is not a regular
    // file is written directly.
    ZFile file(fileName);
    ZFile::Permissions permissions;
    const bool regular = IoUtils::fileType(fileName) == IoUtils::FileTypeRegular;
    if (regular && file.open(ZIODevice::ReadOnly)) {
        const ZByteArray old = file.readAll();
        file.close();
        permissions = file.permissions() & modeBits;
        if (old == bytes) {
            // The file stays; only its execute bits follow the flag, the owner's too.
            file.setPermissions((flags & VfsExecutable) ? (permissions | modeExecuteBits)
                                                        : (permissions & ~modeExecuteBits));
            return true;
        }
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

bool VornVfs::appendToFile(
    const ZString &fileName, int flags, const ZByteArray &bytes, ZString *errStr)
{
    // One write at the end of the file (O_APPEND), so that the text of a writer
    // that appends at the same time goes before or after it, never over it.
    const ZIODevice::OpenMode appending
        = ZIODevice::WriteOnly | ZIODevice::Append | ZIODevice::Unbuffered;
    ZFile file(fileName);
    bool created = false;
    if (!file.open(appending | ZIODevice::ExistingOnly)) {
        // Known to be made here, so that a failure takes it away again; unless
        // another writer made it meanwhile, or it cannot be opened for another
        // reason, which the last open gives. A link that leads nowhere is
        // written through.
        created = file.open(appending | ZIODevice::NewOnly);
        if (!created)
            file.open(appending);
    }
    if (!file.isOpen()) {
        *errStr = file.errorString();
        return false;
    }
    if ((flags & VfsExecutable)
        && !file.setPermissions((file.permissions() & modeBits) | modeExecuteBits)) {
        *errStr = file.errorString();
        return false;
    }
    const zint64 sizeBefore = file.size();
    const zint64 written = bytes.isEmpty() ? 0 : file.write(bytes);
    if (written == bytes.size()) {
        file.close();
        if (file.error() == ZFileDevice::NoError)
            return true;
        *errStr = file.errorString();
        return false;
    }
    *errStr = file.errorString();
    // A write cut short (a full disk) takes its part back, so that the file holds
    // the whole text or none of it, and a file made for it goes again; unless
    // another writer appended meanwhile, whose text must stay.
    if (written > 0 && file.size() == sizeBefore + written)
        file.resize(sizeBefore);
    if (created && file.size() == 0)
        file.remove();
    return false;
}
