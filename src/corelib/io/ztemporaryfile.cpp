#include "ztemporaryfile.h"

#include "zfileinfo.h"
#include "zfilesystemengine_p.h"
#include "zfilesystemstamp.h"
#include "zinterruptionsheld_p.h"
#include "zrandom.h"
#include "ztemporaryfile_p.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace {

constexpr int MinPlaceholderLength = 6;
constexpr int NameAttempts = 16;
constexpr uint TemporaryFileMode = 0600;

// Whether the /proc file system is there (linkat of unnamed files needs it);
// asked once per process.
bool procFileSystemAvailable()
{
    static const bool available = ::access("/proc/version", F_OK) == 0;
    return available;
}

// The template with a placeholder of its own: ".XXXXXX" is appended unless the
// last path component holds a run of at least six 'X'.
ZString withPlaceholder(const ZString &templateName)
{
    int count = 0;
    for (int i = templateName.size() - 1; i >= 0; --i) {
        const ushort c = templateName.at(i).unicode();
        if (c == 'X') {
            ++count;
            continue;
        }
        if (count >= MinPlaceholderLength)
            return templateName;
        if (c == '/')
            break;
        count = 0;
    }
    if (count >= MinPlaceholderLength)
        return templateName;
    return templateName + ZLatin1String(".XXXXXX");
}

// The directory that holds path: "/" for a file in the root, "." without a "/".
ZByteArray directoryOf(const ZByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return ZByteArray(".");
    if (slash == 0)
        return ZByteArray("/");
    return path.left(slash);
}

// Runs a step of clean-up after a failure, leaving errno as the failure set it.
template <typename Step> void keepingErrno(Step step)
{
    const int saved = errno;
    step();
    errno = saved;
}

} // namespace

// --- ZTemporaryFileName ---

ZTemporaryFileName::ZTemporaryFileName(const ZString &templateName) : pos(0), length(0)
{
    const ZFileSystemEntry entry(withPlaceholder(templateName));
    path = ZFileSystemEngine::absoluteName(entry).nativeFilePath();

    // The placeholder again, in the bytes: the last run of at least six 'X'.
    int phLength = 0;
    int i = path.size() - 1;
    for (; i >= 0; --i) {
        if (path.at(i) == 'X') {
            ++phLength;
            continue;
        }
        if (phLength >= MinPlaceholderLength)
            break;
        phLength = 0;
    }
    Z_ASSERT(phLength >= 6);
    pos = i + 1;
    length = phLength;
}

ZByteArray ZTemporaryFileName::generateNext()
{
    Z_ASSERT(length != 0);
    Z_ASSERT(pos < path.length());
    Z_ASSERT(length <= path.length() - pos);

    char *const placeholderStart = path.data() + pos;
    char *cursor = placeholderStart + length;
    // Each random word gives three letters, from bits 0-9, 10-19 and 20-29.
    while (cursor != placeholderStart) {
        zuint32 bits = ZRandomGenerator::global()->generate();
        for (int letter = 0; letter < 3 && cursor != placeholderStart; ++letter) {
            const zuint32 k = (52 * (bits & 0x3ff)) >> 10;
            bits >>= 10;
            *--cursor = char(k < 26 ? 'A' + k : 'a' + (k - 26));
        }
    }
    return path;
}

bool ZTemporaryFileName::fitToFolder()
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0 || pos <= slash)
        return false;
    const int saved = errno;
    const int limit = zNameLimit(slash == 0 ? "/" : path.left(slash).constData());
    errno = saved;
    const int excess = path.size() - (slash + 1) - limit;
    if (excess <= 0 || excess > pos - (slash + 1))
        return false;
    path.remove(pos - excess, excess);
    pos -= excess;
    return true;
}

// --- ZTemporaryFileEngine ---

ZTemporaryFileEngine::ZTemporaryFileEngine(const ZString *templateName)
    : templateName(*templateName),
      fileMode(TemporaryFileMode),
      flags(0),
      filePathIsTemplate(true),
      filePathWasTemplate(true),
      unnamedFile(false)
{ }

ZTemporaryFileEngine::~ZTemporaryFileEngine()
{
    reallyClose();
}

bool ZTemporaryFileEngine::reallyClose()
{
    d_func()->unmapAll();
    return ZFSFileEngine::close();
}

void ZTemporaryFileEngine::initialize(const ZString &file, uint mode, bool nameIsTemplate)
{
    Z_ASSERT(!isReallyOpen());
    fileMode = mode;
    filePathIsTemplate = filePathWasTemplate = nameIsTemplate;
    unnamedFile = false;
    if (nameIsTemplate)
        d_func()->fileEntry.clear();
    else
        ZFSFileEngine::setFileName(file);
}

bool ZTemporaryFileEngine::isReallyOpen() const
{
    const ZFSFileEnginePrivate *d = d_func();
    return d->fh || d->fd != -1;
}

bool ZTemporaryFileEngine::isUnnamedFile() const
{
    if (unnamedFile) {
        Z_ASSERT(d_func()->fileEntry.isEmpty());
        Z_ASSERT(filePathIsTemplate);
    }
    return unnamedFile;
}

bool ZTemporaryFileEngine::createUnnamedFile(const ZTemporaryFileName &name, ZSystemError &error)
{
    const ZByteArray directory = directoryOf(name.path);
    const int fd = zOpenRetrying(directory.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
        unnamedFileMode ? unnamedFileMode : fileMode);
    if (fd == -1) {
        error = ZSystemError(errno, ZSystemError::StandardLibraryError);
        return false;
    }
    ZFSFileEnginePrivate *d = d_func();
    d->fd = fd;
    d->fileEntry.clear();
    unnamedFile = true;
    return true;
}

bool ZTemporaryFileEngine::createNamedFile(ZTemporaryFileName &name, ZSystemError &error)
{
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const ZByteArray path = name.generateNext();
        // Only ever a new name (O_EXCL).
        ZFileSystemStamp::noteAdditionOf(ZString::fromLatin1(path));
        const int fd
            = zOpenRetrying(path.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, fileMode);
        if (fd != -1) {
            ZFSFileEnginePrivate *d = d_func();
            d->fd = fd;
            d->fileEntry = ZFileSystemEntry(path, ZFileSystemEntry::FromNativePath());
            filePathIsTemplate = false;
            unnamedFile = false;
            return true;
        }
        // Every candidate taken: the failure of the last attempt (EEXIST) is what
        // the caller reads.
        error = ZSystemError(errno, ZSystemError::StandardLibraryError);
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ZTemporaryFileEngine::open(ZIODevice::OpenMode openMode)
{
    Z_ASSERT(!isReallyOpen());
    openMode |= ZIODevice::ReadWrite;
    if (!filePathIsTemplate)
        return ZFSFileEngine::open(openMode);

    ZTemporaryFileName name(templateName);
    ZSystemError error;
    bool created = false;
    bool tryNamed = true;
    if (procFileSystemAvailable()) {
        created = createUnnamedFile(name, error);
        // Only a file system without unnamed files lets the named way follow.
        tryNamed = !created && (error.error() == EOPNOTSUPP || error.error() == EISDIR);
    }
    if (!created && tryNamed)
        created = createNamedFile(name, error);
    if (!created) {
        setError(ZFileDevice::OpenError, error.toString());
        return false;
    }

    ZFSFileEnginePrivate *d = d_func();
    d->openMode = openMode;
    d->closeFileHandle = true;
    d->fh = nullptr;
    d->lastFlushFailed = false;
    d->tried_stat = 0;
    // A file made here is a regular file: no fstat() needs to ask.
    d->is_sequential = 2;
    rewindPending = false;
    return true;
}

bool ZTemporaryFileEngine::close()
{
    // The descriptor stays: the device may be opened again on the same file,
    // from its start (a file that is only moved into place needs no seek).
    rewindPending = true;
    setError(ZFileDevice::UnspecifiedError, ZString());
    return true;
}

void ZTemporaryFileEngine::reopen()
{
    if (rewindPending)
        seek(0);
    rewindPending = false;
}

bool ZTemporaryFileEngine::remove()
{
    reallyClose();
    if (unnamedFile) {
        // Closing the descriptor discarded it.
        unnamedFile = false;
        return true;
    }
    if (!filePathIsTemplate && ZFSFileEngine::remove()) {
        d_func()->fileEntry.clear();
        filePathIsTemplate = filePathWasTemplate;
        return true;
    }
    return false;
}

bool ZTemporaryFileEngine::rename(const ZString &newName)
{
    if (isUnnamedFile()) {
        const bool ok = materializeUnnamedFile(newName, DontOverwrite);
        keepingErrno([this] { reallyClose(); });
        return ok;
    }
    reallyClose();
    ZSystemError error;
    if (ZFileSystemEngine::renameFile(d_func()->fileEntry, ZFileSystemEntry(newName), error))
        return true;
    setError(ZFileDevice::RenameError, error.toString());
    return false;
}

bool ZTemporaryFileEngine::renameOverwrite(const ZString &newName)
{
    if (isUnnamedFile()) {
        const bool ok = materializeUnnamedFile(newName, Overwrite);
        keepingErrno([this] { reallyClose(); });
        return ok;
    }
    // A file whose last bytes did not reach the disk must not take the target's place.
    if (!reallyClose())
        return false;
    ZSystemError error;
    if (ZFileSystemEngine::renameOverwriteFile(
            d_func()->fileEntry, ZFileSystemEntry(newName), error))
        return true;
    setError(ZFileDevice::RenameError, error.toString());
    errno = error.error();
    return false;
}

ZString ZTemporaryFileEngine::fileName(FileName file) const
{
    if (isUnnamedFile()) {
        if (file == LinkName)
            return ZString();
        // Any other name needs a real one: the file is linked under the template.
        const_cast<ZTemporaryFileEngine *>(this)->materializeUnnamedFile(
            templateName, NameIsTemplate);
    }
    return ZFSFileEngine::fileName(file);
}

void ZTemporaryFileEngine::setFileName(const ZString &file)
{
    reallyClose();
    ZFSFileEngine::setFileName(file);
}

bool ZTemporaryFileEngine::linkTo(int descriptor, const ZFileSystemEntry &target)
{
    ZByteArray source("/proc/self/fd/");
    source += ZByteArray::number(descriptor);
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, target.nativeFilePath().constData(),
            AT_SYMLINK_FOLLOW)
        != 0)
        return false;
    filePathIsTemplate = false;
    unnamedFile = false;
    d_func()->fileEntry = target;
    return true;
}

bool ZTemporaryFileEngine::linkUnderTemplate(int descriptor, const ZString &templateText)
{
    ZTemporaryFileName name(templateText);
    bool fitted = false;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const ZFileSystemEntry candidate(name.generateNext(), ZFileSystemEntry::FromNativePath());
        if (linkTo(descriptor, candidate))
            return true;
        // A name too long for its folder is cut once, before the placeholder.
        if (errno == ENAMETOOLONG && !fitted) {
            fitted = true;
            if (name.fitToFolder())
                continue;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ZTemporaryFileEngine::materializeUnnamedFile(const ZString &newName, MaterializationMode mode)
{
    Z_ASSERT(isUnnamedFile());
    if (mode == NameIsTemplate) {
        if (linkUnderTemplate(d_func()->fd, newName))
            return true;
        setError(ZFileDevice::RenameError, ZSystemError::stdString(errno));
        return false;
    }

    // The file is closed before it gets a name, so that a close that reports lost
    // bytes keeps it from every name; a second descriptor holds it for the link.
    const int source = ::fcntl(d_func()->fd, F_DUPFD_CLOEXEC, 0);
    if (source == -1) {
        setError(ZFileDevice::RenameError, ZSystemError::stdString(errno));
        return false;
    }
    const bool placed = reallyClose() && placeUnder(source, newName, mode == Overwrite);
    // The file has a name now, or it is gone with its last descriptor.
    unnamedFile = false;
    keepingErrno([source] { ::close(source); });
    return placed;
}

bool ZTemporaryFileEngine::placeUnder(int source, const ZString &newName, bool overwrite)
{
    // A target known to exist is not linked to: that link would fail.
    if (!replacing) {
        ZFileSystemStamp::noteAdditionOf(newName);
        if (linkTo(source, ZFileSystemEntry(newName)))
            return true;
        if (errno != EEXIST || !overwrite) {
            setError(ZFileDevice::RenameError, ZSystemError::stdString(errno));
            return false;
        }
    }
    // linkat never replaces: the file is linked under a name of its own beside the
    // target and moved over it. That name lives from the link to the rename, and
    // goes again when the rename fails, with the interruptions held back, so that
    // no handler leaves it behind (a caller that replaces holds them already).
    std::optional<ZInterruptionsHeld> held;
    if (!replacing)
        held.emplace();
    if (!linkUnderTemplate(source, templateName)) {
        setError(ZFileDevice::RenameError, ZSystemError::stdString(errno));
        return false;
    }
    ZSystemError error;
    bool renamed;
    if (replacing) {
        // The name stays and leads to a file again: only that file's bytes are new.
        ZFileSystemStamp::noteRewriteOf(replacedDevice, replacedInode);
        renamed = ::rename(d_func()->fileEntry.nativeFilePath().constData(),
                      ZFileSystemEntry(newName).nativeFilePath().constData())
            == 0;
        if (!renamed)
            error = ZSystemError(errno, ZSystemError::StandardLibraryError);
    } else {
        renamed = ZFileSystemEngine::renameOverwriteFile(
            d_func()->fileEntry, ZFileSystemEntry(newName), error);
    }
    if (renamed)
        return true;
    ::unlink(d_func()->fileEntry.nativeFilePath().constData());
    d_func()->fileEntry.clear();
    filePathIsTemplate = true;
    setError(ZFileDevice::RenameError, error.toString());
    errno = error.error();
    return false;
}

// --- ZTemporaryFilePrivate ---

ZAbstractFileEngine *ZTemporaryFilePrivate::engine() const
{
    if (!fileEngine) {
        fileEngine = new ZTemporaryFileEngine(&templateName);
        resetFileEngine();
    }
    return fileEngine;
}

ZTemporaryFileEngine *ZTemporaryFilePrivate::temporaryEngine() const
{
    return dynamic_cast<ZTemporaryFileEngine *>(fileEngine);
}

void ZTemporaryFilePrivate::resetFileEngine() const
{
    ZTemporaryFileEngine *engine = temporaryEngine();
    if (!engine)
        return;
    if (fileName.isEmpty())
        engine->initialize(templateName, TemporaryFileMode);
    else
        engine->initialize(fileName, TemporaryFileMode, false);
    engine->unnamedFileMode = unnamedFileMode;
}

// --- ZTemporaryFile ---

ZTemporaryFile::ZTemporaryFile(const ZString &templateName) : ZFile(*new ZTemporaryFilePrivate)
{
    d_func()->templateName = templateName;
}

ZTemporaryFile::~ZTemporaryFile()
{
    ZTemporaryFilePrivate *dd = d_func();
    close();
    if (!dd->fileName.isEmpty() && dd->autoRemove)
        remove();
}

ZTemporaryFilePrivate *ZTemporaryFile::d_func() const
{
    return static_cast<ZTemporaryFilePrivate *>(ZFile::d_func());
}

void ZTemporaryFile::setUnnamedFileMode(uint mode)
{
    d_func()->unnamedFileMode = mode;
}

bool ZTemporaryFile::autoRemove() const
{
    return d_func()->autoRemove;
}

void ZTemporaryFile::setAutoRemove(bool b)
{
    d_func()->autoRemove = b;
}

ZString ZTemporaryFile::fileTemplate() const
{
    return d_func()->templateName;
}

void ZTemporaryFile::setFileTemplate(const ZString &name)
{
    d_func()->templateName = name;
}

bool ZTemporaryFile::open(OpenMode mode)
{
    ZTemporaryFilePrivate *dd = d_func();
    ZTemporaryFileEngine *engine = dd->temporaryEngine();
    // Closed only on the surface: switch the device back on.
    if (engine && engine->isReallyOpen()) {
        engine->reopen();
        setOpenMode(mode);
        return true;
    }
    if (dd->fileEngine)
        dd->resetFileEngine();
    if (!ZFile::open(mode))
        return false;
    engine = dd->temporaryEngine();
    if (engine && engine->isUnnamedFile())
        dd->fileName = ZString();
    else
        dd->fileName = dd->fileEngine->fileName(ZAbstractFileEngine::DefaultName);
    return true;
}

ZString ZTemporaryFile::fileName() const
{
    ZTemporaryFilePrivate *dd = d_func();
    ZTemporaryFileEngine *engine = dd->temporaryEngine();
    if (engine && engine->isReallyOpen() && dd->fileName.isEmpty())
        dd->fileName = engine->fileName(ZAbstractFileEngine::DefaultName);
    if (dd->fileName.isEmpty())
        return ZString();
    return dd->engine()->fileName(ZAbstractFileEngine::DefaultName);
}

bool ZTemporaryFile::isNamed() const
{
    ZTemporaryFilePrivate *dd = d_func();
    const ZTemporaryFileEngine *engine = dd->temporaryEngine();
    if (engine && engine->isReallyOpen())
        return !engine->isUnnamedFile();
    return !dd->fileName.isEmpty();
}

bool ZTemporaryFile::rename(const ZString &newName)
{
    return moveTo(newName, false);
}

bool ZTemporaryFile::renameOverwrite(const ZString &newName)
{
    return moveTo(newName, true);
}

bool ZTemporaryFile::replaceExisting(const ZString &newName, zuint64 device, zuint64 inode)
{
    ZTemporaryFileEngine *engine = d_func()->temporaryEngine();
    if (!engine || !engine->isUnnamedFile())
        return moveTo(newName, true);
    engine->replacing = true;
    engine->replacedDevice = device;
    engine->replacedInode = inode;
    const bool moved = moveTo(newName, true);
    engine->replacing = false;
    return moved;
}

bool ZTemporaryFile::moveTo(const ZString &newName, bool overwrite)
{
    ZTemporaryFilePrivate *dd = d_func();
    ZTemporaryFileEngine *engine = dd->temporaryEngine();
    if (!engine || !engine->isReallyOpen() || !engine->filePathWasTemplate) {
        if (!overwrite)
            return ZFile::rename(newName);
        // Not made from a template here: an ordinary file, moved over the target.
        close();
        if (error() != NoError)
            return false;
        ZSystemError systemError;
        if (ZFileSystemEngine::renameOverwriteFile(
                ZFileSystemEntry(fileName()), ZFileSystemEntry(newName), systemError)) {
            setFileName(newName);
            return true;
        }
        dd->setError(RenameError, systemError.toString());
        return false;
    }

    unsetError();
    close();
    if (error() != NoError)
        return false;
    if (overwrite ? engine->renameOverwrite(newName) : engine->rename(newName)) {
        unsetError();
        engine->setFileName(newName);
        dd->fileName = newName;
        return true;
    }
    keepingErrno([&] { dd->setError(RenameError, engine->errorString()); });
    return false;
}
