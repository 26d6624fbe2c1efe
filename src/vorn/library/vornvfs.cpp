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
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // A pipe or a device of the name counts too: reading it then says why it
    // cannot be read, where skipping it would leave a configuration file out
    // without a word.
    struct stat status;
    answer.regular = !fileName.isEmpty() && ::stat(fileName.toLatin1().constData(), &status) == 0
        && !S_ISDIR(status.st_mode);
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

// Opens a file with the flags, without a wait: a pipe would keep the run waiting
// for its other end, and what was opened is judged afterwards (fstat), not a name
// that another file may take meanwhile. Once open, the descriptor waits again.
int openWithoutWait(const ZByteArray &name, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Whether the open regular file holds exactly the bytes: its size first, then its
// bytes a block at a time, so that a large file is never read whole.
bool holdsExactly(int fd, const struct stat &status, const ZByteArray &bytes)
{
    if (status.st_size != off_t(bytes.size()))
        return false;
    char block[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return offset == off_t(bytes.size());
        if (got > off_t(bytes.size()) - offset
            || memcmp(block, bytes.constData() + offset, size_t(got)) != 0)
            return false;
        offset += got;
    }
}

// The mode bits of owner, group and others as permissions.
ZFile::Permissions permissionsOf(mode_t mode)
{
    return ZFile::Permissions(((mode >> 6) & 07) << 12 | ((mode >> 3) & 07) << 4 | (mode & 07));
}

const mode_t executeBits = S_IXUSR | S_IXGRP | S_IXOTH;
const ZFile::Permissions modeExecuteBits = ZFile::ExeOwner | ZFile::ExeGroup | ZFile::ExeOther;

// Writes the whole buffer; false, errno set, on a failure or a write that makes no
// progress. written receives what reached the file.
bool writeAll(int fd, const ZByteArray &bytes, zint64 *written)
{
    *written = 0;
    while (*written < bytes.size()) {
        const ssize_t got
            = ::write(fd, bytes.constData() + *written, size_t(bytes.size() - *written));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        *written += got;
    }
    return true;
}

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

    // Through a symbolic link the file it leads to is looked at; the save file
    // replaces that file and the link stays. Only a regular file is compared: what
    // is not one is written directly. A file that holds these bytes already stays,
    // and only its execute bits follow the flag, the owner's too.
    const bool executable = flags & VfsExecutable;
    const int old = openWithoutWait(fileName.toLatin1(), O_RDONLY);
    struct stat status;
    bool replacing = false;
    if (old >= 0 && ::fstat(old, &status) == 0 && S_ISREG(status.st_mode)) {
        replacing = true;
        if (holdsExactly(old, status, bytes)) {
            const mode_t kept = status.st_mode & 07777;
            const mode_t wanted = executable ? kept | executeBits : kept & ~executeBits;
            const int changed = wanted == kept ? 0 : ::fchmod(old, wanted);
            static_cast<void>(changed);
            ::close(old);
            return true;
        }
    }
    if (old >= 0)
        ::close(old);
    // The save file gives a replaced file its owner, group and mode; only execute
    // bits that the flag changes are set on top, and a new file gets the mode of
    // a file made by open().
    ZSaveFile replacement(fileName);
    bool opened = replacement.open(ZIODevice::WriteOnly);
    if (opened && !replacing) {
        opened = replacement.setPermissions(
            ZFile::newFilePermissions() | (executable ? modeExecuteBits : 0));
    } else if (opened && executable != ((status.st_mode & executeBits) == executeBits)) {
        const ZFile::Permissions kept = permissionsOf(status.st_mode);
        opened = replacement.setPermissions(
            executable ? kept | modeExecuteBits : kept & ~modeExecuteBits);
    }
    if (!opened || replacement.write(bytes) != bytes.size() || !replacement.commit()) {
        *errStr = replacement.errorString();
        return false;
    }
    return true;
}

bool VornVfs::appendToFile(
    const ZString &fileName, int flags, const ZByteArray &bytes, ZString *errStr)
{
    // The file a link leads to is the one appended to, made where it leads when
    // it is missing; so a file made here is known as made, and taken away again
    // after a failure, while the link stays.
    ZString target;
    if (!ZSaveFile::writtenName(fileName, &target)) {
        *errStr = ZSystemError::stdString(errno);
        return false;
    }
    const ZByteArray native = target.toLatin1();
    // One write at the end of the file (O_APPEND), so that the text of a writer
    // that appends at the same time goes before or after it, never over it.
    const int appending = O_WRONLY | O_APPEND;
    bool created = false;
    int fd = openWithoutWait(native, appending);
    if (fd < 0 && errno == ENOENT) {
        // Made here, unless another writer made it meanwhile.
        ZFileSystemStamp::noteAdditionOf(target);
        fd = openWithoutWait(native, appending | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = openWithoutWait(native, appending);
    }
    if (fd < 0) {
        *errStr = ZSaveFile::openFailureReason(errno, target);
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        *errStr = ZSystemError::stdString(errno);
        ::close(fd);
        return false;
    }
    const bool regular = S_ISREG(status.st_mode);
    if (regular)
        ZFileSystemStamp::noteRewriteOf(zuint64(status.st_dev), zuint64(status.st_ino));
    else
        ZFileSystemStamp::noteRewrite();
    if ((flags & VfsExecutable) && regular
        && ::fchmod(fd, (status.st_mode & 07777) | executeBits) != 0) {
        *errStr = ZSystemError::stdString(errno);
        ::close(fd);
        return false;
    }
    zint64 written = 0;
    bool ok = writeAll(fd, bytes, &written);
    const int writeError = errno;
    if (!ok && regular) {
        // A write cut short (a full disk) takes its part back, so that the file
        // holds the whole text or none of it, and a file made for it goes again;
        // unless another writer appended meanwhile, whose text must stay.
        struct stat now;
        if (written > 0 && ::fstat(fd, &now) == 0 && now.st_size == status.st_size + written) {
            const int cut = ::ftruncate(fd, status.st_size);
            static_cast<void>(cut);
        }
        if (created && ::fstat(fd, &now) == 0 && now.st_size == 0) {
            ZFileSystemStamp::noteRemoval();
            ::unlink(native.constData());
        }
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        *errStr = ZSystemError::stdString(errno);
    } else if (!ok) {
        *errStr = ZSystemError::stdString(writeError);
    }
    return ok;
}
